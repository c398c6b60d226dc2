// The Alt+letter jump (see menusprung.h).
#include "basics/function/helpers/menusprung.h"

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/ini_hooks.h"
#include "basics/function/helpers/param.h"
#include "basics/function/helpers/versionen.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx {

using lang::Value;

namespace {

using qx::lang::args::textOr;

// The rights lookup, by name: the rights sit above the helpers.  Without it
// nothing is locked.
std::string lockOf(const std::string& menuCode) {
  // A blank means unlocked, also when the lookup returns something other than text.
  if (!lang::isFunction("Passw_Sperre")) return " ";
  const Value lock = lang::callFunction(
      "Passw_Sperre", {Value("H"), Value("P"), Value("QXWAHL.INI"), Value("1"), Value(menuCode)});
  return lock.isText() ? lock.text() : std::string(" ");
}

}  // namespace

// The result tells whether the letter had an unlocked jump, not whether a task was started: with
// neither title nor mask, or without a registered QxTaskCreate, it is still 0.
int ALTSprung(const Value& nAltTaste, const Value& cFArt, const Value& cMenu, const Value& cSeite,
              const Value& aFelder, const Value& aPushButton) {
  // The menu INI's expressions may read the arguments by name.
  lang::PrivateScope scope;
  lang::declarePrivate("nAltTaste", nAltTaste);
  lang::declarePrivate("cFArt", cFArt);
  lang::declarePrivate("cMenu", cMenu);
  lang::declarePrivate("cSeite", cSeite);
  lang::declarePrivate("aFelder", aFelder);
  lang::declarePrivate("aPushButton", aPushButton);

  std::string letter;
  if (nAltTaste.isText()) {
    letter = nAltTaste.text();
  } else if (nAltTaste.isNumber() && nAltTaste.asInt() >= kAltA && nAltTaste.asInt() <= kAltZ) {
    // The key codes are consecutive, so the distance from kAltA picks the letter: kAltA + 3 gives
    // 'D' and section ALTSPRUNG-D. A letter passed as text is used unchanged.
    letter = std::string(1, static_cast<char>('A' + (nAltTaste.asInt() - kAltA)));
  } else {
    return 1;
  }

  // Has to come before aMenuIni is read below, since the call is made for its effect on that
  // public.
  if (!publicValue("aMenuIni").isArray()) iniHooks().menu("x", "xx", "");
  if (publicText("cp_sbnr").empty() || publicText("CP_START").find("/X=") != std::string::npos) return 1;

  const Value menuIni = publicValue("aMenuIni");
  const Value section("ALTSPRUNG-" + letter);
  const std::string code = textOr(iniHooks().find(menuIni, section, "PROGRAMM-PUNKT"));
  if (code.empty()) return 1;

  const std::string lock = lockOf(code);
  // Tested before the general lock check, which would also catch a '2' but return without showing
  // the GESPERRT mask.
  if (lock.find('2') != std::string::npos) {
    QXMENU("GESPERRT");
    return 1;
  }
  if (lock.find_first_not_of(' ') != std::string::npos) return 1;

  std::string title = textOr(iniHooks().find(menuIni, section, "TITEL"));
  for (char& c : title)
    if (c == ' ') c = '_';
  std::string function = textOr(iniHooks().find(menuIni, section, "FUNKTION"));
  // An expression that could not be evaluated, such as an unknown variable, arrives as this marker
  // and must not end up in the start line.
  if (function == kIniVariableMarker) function.clear();
  const std::string mask = iniHooks().findUpper(menuIni, section, "PROGRAMM-ID");

  if (!title.empty() || !mask.empty()) {
    // The function text follows the company without a switch of its own, so the INI entry has to
    // bring one, as in '/X=OP()'. The title has its blanks replaced: 'Offene Posten' becomes
    // /T=Offene_Posten.
    std::string start = "/D=" + publicText("cQXLaufwerk") + "/S=" + code + WeitereStartParameter() +
                        "/P=" + publicText("CP_SBSNR") + "/F=" + publicText("cQXFirma") + function + "/T=" + title;
    // The task windows sit above the helpers: by name.
    if (lang::isFunction("QxTaskCreate"))
      lang::callFunction("QxTaskCreate", {Value(start), Value(ProgramFile()), Value(true), Value(), Value(mask)});
  }
  return 0;
}

}  // namespace qx

QX_FUNCTION(ALTSprung) { return qx::Value(qx::ALTSprung(args[0], args[1], args[2], args[3], args[4], args[5])); }
