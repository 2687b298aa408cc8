#pragma once

namespace orvane {

class ModuloDatiCassa;

// The sums of the cheque rows (AssegniTmp) written into the cash-drawer row
// (CassettoTmp) as its cheque totals, AssegnoLire and AssegnoEuro; no cheque
// gives 0. A drawer without a row gets one. CassettoTmp is left open.
void ScriviTotaliAssegni(ModuloDatiCassa& dati);

} // namespace orvane
