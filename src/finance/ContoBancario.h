#pragma once

namespace orvane {

class Table;

// Copies the account that conti stands on into the current bank row of
// FinanziarioTmp: NumeroCC, ABICAB (the ABI text followed by the CAB text)
// and Ragioneria. The bank row is put in edit first; it is not stored.
void ScriviContoBancario(Table& conti, Table& banche);

} // namespace orvane
