#pragma once

#include "suite/ControlliArchivio.h"

namespace orvane {

// What each cash-desk program needs of the archive before it starts: the
// locations it works on, whether the agency record must be complete, and the
// tables it uses, so that a table only another program uses never stops it.
RequisitiArchivio RequisitiVellor();
RequisitiArchivio RequisitiRastin();
RequisitiArchivio RequisitiQuenbo();

} // namespace orvane
