// The developer's command box (see debugbox.h).
#include "basics/function/dialogs/debugbox.h"

#include <string>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/helpers/versionen.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"

namespace qx::dialogs {

using lang::Value;

namespace {

// Anything that isn't text counts as empty text, so a NIL in a variable or a check's result adds
// nothing.
std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }

// The output text of a result.
std::string shown(const Value& v) {
  if (v.isLogical()) return v.logical() ? ".t." : ".f.";
  // Trimmed, so 1+1 shows "2" without leading blanks.
  if (v.isNumber()) return lang::numberToTrimmedText(v);
  if (v.isArray()) return Array2Text(v);
  if (v.isText()) return v.text();
  return "*Return ist valtype->" + std::string(1, v.typeLetter());
}

}  // namespace

// Works only through the variables cBefehl and cAusgabe, which QXDebugBox declares before its
// loop; a caller without the mask has to declare them itself.
int QXDebugBox_Befehl() {
  // Trailing blanks go first, so a field of blanks counts as empty and cAusgabe stays untouched.
  const std::string command = textutil::rtrim(textOf(lang::getVariable("cBefehl")));
  if (command.empty()) return 0;
  std::string block = "Eingabe: " + command + "\r\n";
  if (textutil::upperAscii(command).starts_with("DBFCOPYCHECK ")) {
    std::string rest = textutil::trim(command.substr(13));
    bool ads = false;
    // The added blank lets ADS match as the last word too; the blanks on both sides keep a name
    // that merely contains "ads" from matching.
    const std::string probe = textutil::upperAscii(rest + " ");
    if (const std::size_t at = probe.find(" ADS "); at != std::string::npos) {
      ads = true;
      // Cut from the upper-case copy, so with ADS the names arrive in capitals: "fehlt.dbf ads" is
      // found at 9 and leaves "FEHLT.DBF".
      rest = textutil::trim(probe.substr(0, at) + probe.substr(at + 4));
    }
    const std::size_t blank = rest.find(' ');
    const std::string flag = ads ? ".t." : ".f.";
    // One name calls DBFCHECK, two call DBFCOPYCHECK. Variable2Text turns the names into literals
    // of the expression.
    const std::string call =
        blank == std::string::npos
            ? "DBFCHECK(" + Variable2Text(Value(rest)) + "," + flag + ")"
            : "DBFCOPYCHECK(" + Variable2Text(Value(rest.substr(0, blank))) + "," +
                  Variable2Text(Value(textutil::trim(rest.substr(blank + 1)))) + "," + flag + ")";
    block += textOf(INIMacro(call, false)) + "\r\n";
  } else {
    block += "Ausgabe: " + shown(INIMacro(command, false)) + "\r\n";
  }
  block += std::string(32, '-') + "\r\n";
  // The old output is read after the command has run, so a change the command made to cAusgabe is
  // kept below the new block.
  lang::setVariable("cAusgabe", Value(block + textOf(lang::getVariable("cAusgabe"))));
  return 3;
}

Value QXDebugBox() {
  // The utility library only from the program folder.
  const std::string folder = publicText("cQXExeLaufwerk") + publicText("cQXExeVerzeichnis");
  const std::string library = folder + "QXVYKDBU" + Version2txt() + ".DLL";
  // The order matters: DBU_START can be looked up only once the library is loaded. If one step
  // fails, the mask takes over.
  if (os::MappedPath native = os::toNativePath(library); native && lang::loadLibrary(native.path) &&
                                                            lang::isFunction("DBU_START")) {
    lang::callFunction("DBU_START", {});
    return Value();
  }
  lang::PrivateScope scope;
  for (const char* n : {"cBefehl", "cAusgabe", "cDirPeriode"}) lang::declarePrivate(n, Value(""));
  // The classic entry masks live above this folder.
  if (!lang::isFunction("QXEMASK")) return Value();
  for (;;) {
    lang::callFunction("QXEMASK", {Value("DEBUGBOX")});
    Value key;
    // Tested before the command runs, so leaving with key 27 doesn't execute what is still in
    // cBefehl.
    if (lang::tryGetVariable("n_lkey", key) && key.isNumber() && key.asInt() == 27) return Value();
    QXDebugBox_Befehl();
  }
}

}  // namespace qx::dialogs

QX_FUNCTION(QXDebugBox) { return qx::dialogs::QXDebugBox(); }
QX_FUNCTION(QXDebugBox_Befehl) { return qx::lang::Value(qx::dialogs::QXDebugBox_Befehl()); }
