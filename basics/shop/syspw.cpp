// QXSysPw: the system-password mask.  The mask runner (QXEMASK) lives in
// the classic masks above this folder and is called by name.
#include "basics/shop/syspw.h"

#include <string>

#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::shop {

using lang::Value;

int QXSysPw(std::string_view cCode) {
  if (!lang::isFunction("QXEMASK")) return 1;
  lang::PrivateScope scope;
  lang::declarePrivate("cSysPw", Value(std::string(10, ' ')));
  lang::setVariable("n_lkey", Value(0LL));
  lang::callFunction("QXEMASK", {Value("SYSTEMPASSWORT")});
  Value taste, eingabe;
  const bool esc = lang::tryGetVariable("n_lkey", taste) && taste.isNumber() && taste.asInt() == 27;
  lang::tryGetVariable("cSysPw", eingabe);
  const std::string text = eingabe.isText() ? textutil::rtrim(eingabe.text()) : std::string();
  const std::string code(cCode);
  if (esc || text.empty() || code.empty() || text != code) return 1;
  return 0;
}

}  // namespace qx::shop

namespace {
QX_FUNCTION(QXSysPw) { return qx::lang::Value(static_cast<long long>(qx::shop::QXSysPw(qx::lang::args::textOr(args[0])))); }
}  // namespace
