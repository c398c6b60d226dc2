// The clerk's lock of an item, called by name (see rechte_services.h and
// sperren.cpp).
#include "basics/function/rights/rechte_services.h"

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"

QX_FUNCTION(Passw_Sperre) {
  using qx::lang::args::logicalOr;
  using qx::lang::args::textOr;
  // The count of arguments really given is handed on, so a call by name with four arguments
  // answers " ". A sixth argument left out counts as true, which lets the company rights tables
  // answer where they are in use.
  return qx::lang::Value(qx::Passw_Sperre(textOr(args[0]), textOr(args[1]), textOr(args[2]), args[3], args[4],
                                          static_cast<int>(args.size()), logicalOr(args[5], true)));
}
QX_FUNCTION(Passw_SperreJetzt) {
  using qx::lang::args::logicalOr;
  using qx::lang::args::textOr;
  return qx::lang::Value(qx::Passw_SperreJetzt(textOr(args[0]), textOr(args[1]), textOr(args[2]), args[3], args[4],
                                               static_cast<int>(args.size()), logicalOr(args[5], true)));
}
QX_FUNCTION(Passw_RechteJetzt) {
  // The lookup has no result of its own, so a caller by name gets an empty Value.
  qx::Passw_RechteJetzt();
  return qx::lang::Value();
}
