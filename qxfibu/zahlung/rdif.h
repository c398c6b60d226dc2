// The open amount of an open item, as the payment allocation and the
// dunning read it: DZ_RDIF in home currency (BETRAG less the paid parts,
// rounded to the cent) and FwDZ_RDIF in the item's foreign currency
// (FW_BETRAG less the foreign paid parts, not rounded).
#pragma once

#include "platform/table/workarea.h"

namespace qx::fibu::zahlung {

double DZ_RDIF(table::WorkArea& rech);
double FwDZ_RDIF(table::WorkArea& rech);

}  // namespace qx::fibu::zahlung
