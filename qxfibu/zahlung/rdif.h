// The open amount of an open item, as the payment allocation and the
// dunning read it: DZ_RDIF in home currency (BETRAG less the paid parts,
// rounded to the cent) and FwDZ_RDIF in the item's foreign currency
// (FW_BETRAG less the foreign paid parts, not rounded); the settled parts
// themselves as DZ_BEZ and FwDZ_BEZ.
#pragma once

#include "platform/table/workarea.h"

namespace qx::fibu::zahlung {

double DZ_RDIF(table::WorkArea& rech);
double FwDZ_RDIF(table::WorkArea& rech);
// What has settled the item so far: DZ_BEZ in home currency (not rounded),
// FwDZ_BEZ in its foreign currency.  Offered by name to the expressions of
// masks and print definitions.
double DZ_BEZ(table::WorkArea& rech);
double FwDZ_BEZ(table::WorkArea& rech);

}  // namespace qx::fibu::zahlung
