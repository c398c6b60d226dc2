// The Alt+letter jump (see menusprung.h).
#include "basics/function/helpers/menusprung.h"

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/inimenu.h"
#include "basics/function/helpers/param.h"
#include "basics/function/helpers/versionen.h"
#include "basics/function/rights/rechte_services.h"
#include "platform/lang/argconv.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx {

using lang::Value;

namespace {

using qx::lang::argconv::textOr;

// The rights lookup: the rights subsystem's when it is registered by name.
std::string lockOf(const std::string& menuCode) {
  return Passw_Sperre("H", "P", "QXWAHL.INI", Value("1"), Value(menuCode));
}

}  // namespace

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
    letter = std::string(1, static_cast<char>('A' + (nAltTaste.asInt() - kAltA)));
  } else {
    return 1;
  }

  if (!publicValue("aMenuIni").isArray()) INIMENU("x", "xx", "");
  if (publicText("cp_sbnr").empty() || publicText("CP_START").find("/X=") != std::string::npos) return 1;

  const Value menuIni = publicValue("aMenuIni");
  const Value section("ALTSPRUNG-" + letter);
  const std::string code = textOr(INIFind(menuIni, section, "PROGRAMM-PUNKT"));
  if (code.empty()) return 1;

  const std::string lock = lockOf(code);
  if (lock.find('2') != std::string::npos) {
    QXMENU("GESPERRT");
    return 1;
  }
  if (lock.find_first_not_of(' ') != std::string::npos) return 1;

  std::string title = textOr(INIFind(menuIni, section, "TITEL"));
  for (char& c : title)
    if (c == ' ') c = '_';
  std::string function = textOr(INIFind(menuIni, section, "FUNKTION"));
  if (function == kIniVariableMarker) function.clear();
  const std::string mask = INIFindUpper(menuIni, section, "PROGRAMM-ID");

  if (!title.empty() || !mask.empty()) {
    std::string start = "/D=" + publicText("cQXLaufwerk") + "/S=" + code + WeitereStartParameter() +
                        "/P=" + publicText("CP_SBSNR") + "/F=" + publicText("cQXFirma") + function + "/T=" + title;
    QxTaskCreate(start, ProgramFile(), true, mask);
  }
  return 0;
}

}  // namespace qx

QX_FUNCTION(ALTSprung) { return qx::Value(qx::ALTSprung(args[0], args[1], args[2], args[3], args[4], args[5])); }
