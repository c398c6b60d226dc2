// The clerk's lock of an item, called by name (see rechte_services.h and
// sperren.cpp).
#include "basics/function/rights/rechte_services.h"

#include "platform/lang/argconv.h"
#include "platform/lang/registry.h"

QX_FUNCTION(Passw_Sperre) {
  using qx::lang::argconv::logicalOr;
  using qx::lang::argconv::textOr;
  return qx::lang::Value(qx::Passw_Sperre(textOr(args[0]), textOr(args[1]), textOr(args[2]), args[3], args[4],
                                          static_cast<int>(args.size()), logicalOr(args[5], true)));
}
