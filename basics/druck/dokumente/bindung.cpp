// The three office bindings of the correspondence.
//
// "WORD" and "OPEN" both reach the office suite (LibreOffice here) through
// one small bridge script, QXUNO.PY beside the program, started with an
// argument vector (never a shell):
//
//   <python> QXUNO.PY <pipe> NEU <mode> <template url or ""> <target url> <filter> {name value}...
//   <python> QXUNO.PY <pipe> TABELLE <target url>
//   <python> QXUNO.PY <pipe> MERGE <mode> <file url> {name value}...
//
// <python> is the interpreter that has the suite's UNO module (python()).
// <pipe> is the name of the pipe on which a running office instance
// accepts connections (environment QX_OFFICE_PIPE, default "qxoffice");
// <mode> "OPEN" fills the user fields FieldMaster.User.<name> (names
// compared in upper case, the first pair wins), "WORD" also the document's
// user-defined properties, then every field is updated.  The script ends
// with 0 (stored), 2 (no office instance to connect to: the binding's
// "not available" message) or another code (an error of the suite, raised
// as a runtime error, which ends the action through its error trap).
//
// "OLD" writes the formatted merge text into the field file, leaves its
// path in the registry value "VarDatei" and starts the program of the
// template INI with an argument vector.
#include <cstdlib>

#include "basics/druck/dokumente/aktionen.h"
#include "basics/druck/dokumente/dokumente.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/xbpreg.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/codepage.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "platform/os/process.h"

namespace qx::dokumente {

namespace {

constexpr const char* kRegSchluessel = "HKEY_LOCAL_MACHINE\\Software\\Vykotra\\Word";
constexpr const char* kSystemPython = "/usr/bin/python3";

// The interpreter that has the suite's UNO module: QX_OFFICE_PYTHON where
// it names one (a Linux path, or a name looked up in PATH), else the
// system's own /usr/bin/python3, where Debian's python3-uno puts the
// module.  Not the first python3 in PATH: a pyenv or conda interpreter
// there has no uno.  Only without a system interpreter is PATH asked.
std::string python() {
  if (const char* p = std::getenv("QX_OFFICE_PYTHON"); p && *p) return p;
  if (os::existsNative(kSystemPython)) return kSystemPython;
  return "python3";
}

// Runs the bridge script under that interpreter and waits for its end.
os::ProcessResult startPython(const std::vector<std::string>& args) {
  const std::string p = python();
  if (p.find('/') == std::string::npos) return os::startProgram(p, args, true);
  return os::startNativeProgram(p, args, true);
}

std::string pipeName() {
  const char* p = std::getenv("QX_OFFICE_PIPE");
  return p && *p ? p : "qxoffice";
}

// The URL of a file as the suite gets it: the file's own path on this
// machine (the system's path texts are mapped first), in UTF-8.
std::string url(const std::string& datei) {
  if (datei.empty()) return {};
  const os::MappedPath n = os::toNativePath(datei);
  if (!n) return {};
  const std::string p = os::cp1252ToUtf8(n.path);
  return ConvertToUrl(p.substr(0, 1) == "/" ? p.substr(1) : p);
}

std::vector<std::string> paare(const std::string& memo) {
  std::vector<std::string> a;
  for (const auto& [name, wert] : felderPaare(memo)) {
    a.push_back(os::cp850ToUtf8(name));
    a.push_back(os::cp850ToUtf8(wert));
  }
  return a;
}

Ergebnis bruecke(std::vector<std::string> args) {
  const std::string skript = text("cQXExeLaufwerk") + text("cQXExeVerzeichniss") + "QXUNO.PY";
  const os::MappedPath n = os::toNativePath(skript);
  if (!n || !Qxfile(skript)) return Ergebnis::KeinProgramm;
  args.insert(args.begin(), {n.path, pipeName()});
  const os::ProcessResult r = startPython(args);
  if (!r.started) return Ergebnis::KeinProgramm;
  if (r.exitCode == 0) return Ergebnis::Ok;
  if (r.exitCode == 2) return Ergebnis::KeinProgramm;
  lang::raiseError(lang::kGenWrite, "Office-Automation fehlgeschlagen (" + std::to_string(r.exitCode) + ")",
                   args.size() > 2 ? args[2] : std::string());
}

bool franzoesisch() { return upper(text("cp_para")).find("SPRACHE=FRENCH") != std::string::npos; }
bool warten() { return text("cp_para").find("WINWORD-TASK=off") != std::string::npos; }

}  // namespace

bool feldDateiBindung(const std::string& dokument, bool vonVorlage) {
  strfile(feldDateiWandeln(text("v_dtext"), franzoesisch()), text("cWinFeld"), false);
  const std::string programm = text("cRunDatei");
  if (programm.empty() || !Qxfile(programm)) {
    meldung("Datei " + os::shownPath(programm) + " nicht gefunden");
    eintragEntfernen();
    return false;
  }
  const std::string u = upper(dokument);
  const std::string endung = u.size() >= 3 ? u.substr(u.size() - 3) : u;
  if (endung == "MWP" || endung == "LWP") {
    std::string t = QxMemoRead(vonVorlage ? trim(text("cWinVorl")) : dokument);
    const Value wp = INIFind(var("aWText"), Value("PARAMETER"), "WORDPRO");
    if (wp.isArray()) {
      for (const Value& paar : wp.arr().items) {
        if (!paar.isArray() || paar.arr().items.size() < 2 || !paar.arr().items[0].isText()) continue;
        const std::string platz = paar.arr().items[0].text();
        if (platz.empty()) continue;
        const Value& w = paar.arr().items[1];
        std::string wert = (w.isText() ? w.text() : std::string()) + std::string(100, ' ');
        wert = wert.substr(0, platz.size());
        for (std::size_t p = 0; (p = t.find(platz, p)) != std::string::npos; p += wert.size()) t.replace(p, platz.size(), wert);
      }
    }
    QxMemoWrite(t, trim(dokument));
    programmStarten(programm, trim(dokument), !vonVorlage);
  } else if (endung == "SXW") {
    programmStarten(programm, " -n " + (vonVorlage ? trim(text("cWinVorl")) : trim(dokument)));
  } else {
    XbpReg reg(kRegSchluessel, true);
    reg.SetValue("VarDatei", Value(text("cWinFeld")));
    programmStarten(programm, rtrim(" " + text("cWinMacro")));
  }
  return true;
}

std::string feldDateiWandeln(std::string_view t, bool fr) {
  // The characters of the field file's table, as Unicode code points.
  static const char32_t tabelle[] = {0xB0, 0xB2, 0xB3, U'~', 0xB5, 0xE2, 0xEA, 0xEE, 0xFB, 0xC2, 0xCA, 0xCE,
                                     0xDB, 0xE0, 0xE8, 0xEC, 0xF9, 0xC0, 0xC8, 0xCC, 0xD9, 0xF4, 0xD4, 0xF8,
                                     0xA7, 0xF6, 0xFC, 0xE4, 0xD6, 0xDC, 0xC4, 0xDF, 0xE9, 0xE7};
  const std::size_t anzahl = fr ? 34 : 32;
  std::string out(t);
  for (char& c : out) {
    const char32_t u = os::toUnicode(os::CodePage::Cp850, static_cast<unsigned char>(c));
    for (std::size_t i = 0; i < anzahl; ++i) {
      if (tabelle[i] == u) {
        c = static_cast<char>(os::fromUnicode(os::CodePage::Cp1252, u));
        break;
      }
    }
  }
  return out;
}

void programmStarten(const std::string& programm, const std::string& parameter, bool immerWarten) {
  std::vector<std::string> args;
  std::string par = trim(parameter);
  // A parameter that names a file goes to the program as this machine's
  // path of the file.
  if (!par.empty() && Qxfile(par))
    if (const os::MappedPath n = os::toNativePath(par)) par = n.path;
  if (!par.empty()) args.push_back(par);
  // (the program path is mapped by the start itself)
  os::startProgram(programm, args, immerWarten || warten());
}

void zeigen(const std::string& datei) {
  if (lang::isFunction("QxRunStart")) lang::callFunction("QxRunStart", {Value(datei), Value(true)});
}

std::string vorlageCache(const std::string& vorlage) {
  const std::size_t s = vorlage.find_last_of('\\');
  const std::string kopie = text("cQXTemp") + (s == std::string::npos ? vorlage : vorlage.substr(s + 1));
  setzen("cTempFile", Value(kopie));
  if (!Qxfile(kopie) || Qxfiletime(kopie) != Qxfiletime(vorlage) || Qxfiledate(kopie) != Qxfiledate(vorlage))
    QXFILECOPY(vorlage, kopie);
  return Qxfile(kopie) ? kopie : vorlage;
}

Ergebnis officeNeuDokument(const std::string& modus, const std::string& vorlage, const std::string& ziel) {
  std::vector<std::string> a{"NEU", modus, url(vorlage), url(ziel), "MS Word 97"};
  for (std::string& s : paare(text("cWinMemo"))) a.push_back(std::move(s));
  return bruecke(std::move(a));
}
Ergebnis officeNeueTabelle(const std::string& ziel) { return bruecke({"TABELLE", url(ziel)}); }
Ergebnis officeMerge(const std::string& modus, const std::string& datei) {
  std::vector<std::string> a{"MERGE", modus, url(datei)};
  for (std::string& s : paare(text("cWinMemo"))) a.push_back(std::move(s));
  return bruecke(std::move(a));
}

bool textDokumentMachen() {
  const std::string b = text("cAnbindung");
  const std::string doc = text("cWinDoc");
  if (b == "OLD") return feldDateiBindung(doc, true);
  const std::string vorl = trim(text("cWinVorl"));
  lang::setVariable("cWinVorl", Value(vorl));
  // The office objects the hooks may read: none here, declared empty.
  for (const char* n : {"oWord", "oSM", "oDesk", "oDoc", "oText", "oProperty", "oTextFieldMasters", "oTextField"})
    setzen(n, Value());
  if (officeNeuDokument(b == "OPEN" ? "OPEN" : "WORD", vorlageCache(vorl), doc) == Ergebnis::KeinProgramm) {
    meldung(b == "OPEN" ? kKeinOffice : kKeinWord);
    eintragEntfernen();
    return false;
  }
  zeigen(doc);
  return true;
}

bool tabelleMachen() {
  const std::string b = text("cAnbindung");
  if (b == "OLD") return true;
  for (const char* n : {"oExcel", "oSM", "oDesk", "oDoc", "oProperty"}) setzen(n, Value());
  if (officeNeueTabelle(text("cWinDoc")) == Ergebnis::KeinProgramm) {
    meldung(b == "OPEN" ? kKeinOffice : kKeinExcel);
    eintragEntfernen();
    return false;
  }
  zeigen(text("cWinDoc"));
  return true;
}

// Opening: the suite only shows the document, which here is the clerk's
// program started on it (QxRunStart); without an office the message.
namespace {
bool officeDa() {
  const std::string skript = text("cQXExeLaufwerk") + text("cQXExeVerzeichniss") + "QXUNO.PY";
  if (!Qxfile(skript)) return false;
  const os::MappedPath n = os::toNativePath(skript);
  const os::ProcessResult r = startPython({n.path, pipeName(), "PRUEFEN"});
  return r.started && r.exitCode == 0;
}
}  // namespace

bool textDokumentOeffnen() {
  const std::string b = text("cAnbindung");
  const std::string doc = text("cWinDoc");
  if (b == "OLD") {
    const long long n = val(feld(wtext(), "FART"));
    setzen("cAktVorlage", Value(vorlageName(n)));
    const std::string programm = WTIniFindText("EXE-AUFRUF");
    if (programm.empty() || !Qxfile(programm) || !Qxfile(doc)) {
      meldung(programm + " oder " + doc + " Datei nicht gefunden");
      return false;
    }
    programmStarten(programm, doc);
    return true;
  }
  if (!officeDa()) {
    meldung(b == "OPEN" ? kKeinOffice : kKeinWord);
    return false;
  }
  zeigen(doc);
  return true;
}

bool tabelleOeffnen() {
  const std::string b = text("cAnbindung");
  if (b == "OLD") return true;
  if (!officeDa()) {
    meldung(b == "OPEN" ? kKeinOffice : kKeinExcel);
    return false;
  }
  zeigen(text("cWinDoc"));
  return true;
}

}  // namespace qx::dokumente
