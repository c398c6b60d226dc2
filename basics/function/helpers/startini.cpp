// Start INI, company and clerk names, icon number and helpers (see
// startini.h).
#include "basics/function/helpers/startini.h"

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/ini_hooks.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/helpers/pfad.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/process.h"

namespace qx {

namespace {

using qx::textutil::trim;

using qx::textutil::rtrim;

Value section(std::initializer_list<Value> items) { return Value::array(lang::Values(items)); }

}  // namespace

Value QXINIDefaults() {
  return Value::array({
      section({Value("S-ALLE"), Value(21), Value(8), Value(10), Value(1), Value(15), Value("13.Fixedsys"), Value(0)}),
      section({Value("S-ALLE2"), Value(16), Value(8), Value(0), Value(0), Value(12), Value("13.Fixedsys"), Value(0)}),
      section({Value("FONT-ALLE"), Value("13.Fixedsys"), Value("8.Courier")}),
  });
}

Value QXINI(std::string_view fileName) {
  std::string text = QxMemoRead(fileName);
  if (text.empty()) return QXINIDefaults();
  lang::Values result;
  lang::Values current;
  std::size_t pos = 0;
  while (text.size() - pos > 10) {
    std::size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) break;  // a last line without line end is not read
    std::string line = trim(std::string_view(text).substr(pos, end - pos));
    pos = end + 2;
    if (std::size_t c = line.find("//"); c != std::string::npos) line = trim(line.substr(0, c));
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      if (!current.empty()) result.push_back(Value::array(std::move(current)));
      current.clear();
      current.emplace_back(line.substr(1, line.size() - 2));
      continue;
    }
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string value = trim(line.substr(eq + 1));
    if (!value.empty() && value.front() == '"') {
      Value v;
      try {
        v = lang::eval(value);
      } catch (const std::exception&) {
        v = Value("");
      }
      current.push_back(std::move(v));
    } else {
      current.push_back(lang::valueOfText(value));
    }
  }
  if (!current.empty()) result.push_back(Value::array(std::move(current)));
  return Value::array(std::move(result));
}

Value QXIniSuche(std::string_view kind, std::string_view windowName, std::string_view options) {
  Value ini;
  if (!lang::tryGetVariable("aQXINI", ini)) {
    ini = QXINI("QX5.INI");
    lang::declarePublic("aQXINI", ini);
  }
  if (!ini.isArray()) return Value::newArray();
  auto find = [&ini](const std::string& name) -> Value {
    for (const Value& s : ini.arr().items) {
      if (s.isArray() && !s.arr().items.empty() && s.arr().items[0].isText() && s.arr().items[0].text() == name)
        return s;
    }
    return Value();
  };
  Value found = find(std::string(kind) + "-" + rtrim(windowName));
  if (found.isArray()) return found;
  std::string dflt = std::string(kind) + "-ALLE";
  if (options.find("/SAY") != std::string_view::npos) dflt += "2";
  found = find(dflt);
  return found.isArray() ? found : Value::newArray();
}

namespace {
std::string companyField() {
  Value v = lang::eval("SYSDAT->FIRMA_NAME");
  return v.isText() ? v.text() : std::string();
}
}  // namespace

std::string FirmaName() {
  std::string name = trim(companyField());
  if (name.size() < 30) name.insert(0, 30 - name.size(), ' ');
  return name.substr(0, 30);
}

std::string Firma1Name(int length, std::string_view alignment) {
  const std::string field = companyField();
  const std::string name = trim(field);
  const std::size_t len = length > 0 ? static_cast<std::size_t>(length) : 0;
  if (upperPath(alignment).compare(0, 2, "RB") == 0 && len > name.size()) {
    return std::string(len - name.size(), ' ') + name;
  }
  std::string out = field.substr(0, len);
  out.resize(len, ' ');
  return out;
}

std::string GetSbName(std::string_view clerkNumber) {
  std::string result(clerkNumber);
  const bool wasOpen = lang::typeOf("PW->(RECNO())") == "N";
  if (!wasOpen) {
    // By name: opening tables is the catalogue's, above the helpers.
    if (!lang::isFunction("opendbf")) return result;
    lang::callFunction("opendbf", {Value("PW")});
    if (lang::typeOf("PW->(RECNO())") != "N") return result;
  }
  // A sequential search from the top in the table's order; SBNR compares
  // under the dialect's rule (the field begins with the number).
  const std::string saved = lang::numberToTrimmedText(lang::eval("PW->(RECNO())"));
  const std::string test = "PW->SBNR = " + Variable2Text(Value(result));
  lang::eval("PW->(DBGOTOP())");
  while (!lang::eval("PW->(EOF())").logical()) {
    if (lang::eval(test).logical()) {
      Value n = lang::eval("PW->NAME");
      if (n.isText()) result = n.text();
      break;
    }
    lang::eval("PW->(DBSKIP(1))");
  }
  lang::eval("PW->(DBGOTO(" + saved + "))");
  if (!wasOpen && lang::isFunction("closedbf")) lang::callFunction("closedbf", {Value("PW")});
  return result;
}

bool QXSprache2() {
  return publicText("cp_para").find("SPRACHE=2") != std::string::npos && lang::typeOf("MENU->TEXT2") == "C";
}

int QxVykotraIcon() {
  Value v;
  if (lang::tryGetVariable("CP_QxVykotraIcon", v) && v.isNumber()) return static_cast<int>(v.asInt());
  int icon;
  Value ini = publicValue("aINIFirma");
  Value n = ini.isArray() ? iniHooks().findNum(ini, Value("PARAMETER"), "ICON") : Value(0);
  if (n.isNumber() && n.asDouble() > 0) {
    icon = 99 + static_cast<int>(n.asInt());
  } else if (upperPath(publicText("cQXLaufwerk")).compare(0, 2, "C:") == 0) {
    icon = 103;
  } else {
    std::string firma = publicText("cQXFirma");
    icon = 99 + (firma.empty() ? 0 : static_cast<int>(lang::valueOfText(firma.substr(firma.size() - 1)).asInt()));
  }
  setPublic("CP_QxVykotraIcon", Value(icon));
  return icon;
}

std::string LWSUCH(std::string_view fileName) {
  const std::string name(fileName);
  const std::string exeDir = publicText("cQXExeVerzeichniss");
  const std::string drive = publicText("cQXLaufwerk");
  std::string full;
  for (const std::string& candidate :
       {"C:\\QXWIN\\" + name, publicText("cQXTemp") + name, "C:" + exeDir + name, drive + exeDir + name}) {
    if (Qxfile(candidate)) {
      full = candidate;
      break;
    }
  }
  if (full.empty()) full = drive + publicText("cQXVerzeichniss") + name;
  if (upperPath(full).find(".BAT") == std::string::npos) return full;
  std::string text = QxMemoRead(full);
  std::string word = text.substr(0, text.find(' '));
  return word.substr(0, word.find("\r\n"));
}

int FPAGE(std::string_view page) {
  lang::PrivateScope scope;
  const std::string editor = LWSUCH("FPAGE.BAT");
  lang::declarePrivate("cRunDatei", Value(editor));
  if (!editor.empty() && Qxfile(editor)) {
    const std::string dataDir = publicText("cQXLaufwerk") + publicText("cQXVerzeichniss");
    const std::string name(page);
    std::string full = name.find(".HTM") != std::string::npos ? dataDir + name : dataDir + "QX" + name + ".HTM";
    // The page is the editor's one argument; no shell sees it.
    os::startProgram(editor, {full}, false);
  } else {
    QXMENU("FRONTPAGE");
  }
  return 0;
}

std::string QXSTOR(std::string_view expression, std::string_view variableName) {
  lang::eval(std::string(variableName) + " := (" + std::string(expression) + ")");
  return {};
}

int FilAutoJN() { return 1; }

}  // namespace qx

namespace {
using qx::Value;
using qx::lang::args::textOr;
using qx::lang::args::intOr;
}  // namespace

QX_FUNCTION(QXINI) { return qx::QXINI(textOr(args[0])); }
QX_FUNCTION(QXIniSuche) { return qx::QXIniSuche(textOr(args[0]), textOr(args[1]), textOr(args[2])); }
QX_FUNCTION(FirmaName) { return Value(qx::FirmaName()); }
QX_FUNCTION(Firma1Name) {
  return Value(qx::Firma1Name(intOr(args[0], 0), textOr(args[1])));
}
QX_FUNCTION(GetSbName) { return Value(qx::GetSbName(textOr(args[0]))); }
QX_FUNCTION(QXSprache2) { return Value(qx::QXSprache2()); }
QX_FUNCTION(QxVykotraIcon) { return Value(qx::QxVykotraIcon()); }
QX_FUNCTION(FPAGE) { return Value(qx::FPAGE(textOr(args[0]))); }
QX_FUNCTION(LWSUCH) { return Value(qx::LWSUCH(textOr(args[0]))); }
QX_FUNCTION(QXSTOR) { return Value(qx::QXSTOR(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(FilAutoJN) { return Value(qx::FilAutoJN()); }
