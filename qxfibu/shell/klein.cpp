// Small functions of the shell that menus, masks and other subsystems reach
// by name: the version check of the classic mask tables and the version
// window, the rich-text information, the group-consolidation switch, the
// main window's title with the clerk's open entries (and the one-time
// command channel it uses), the processor-core choice of /KERNEL=, the
// quick-search hooks of the merchandise tables, and the hooks that do
// nothing in this program.
#include <sched.h>

#include <mutex>
#include <thread>

#include "basics/function/dialogs/gui_boxes.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/versionen.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/gui/part.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/shell/shell.h"
#include "qxfibu/shell/shell_intern.h"

namespace qx::shell {

namespace {

bool has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Only the digits of this text take part in the check against the mask tables, so the letter can
// change freely. New digits need matching stamps in MENU and EMASK, or QxVersion warns.
constexpr const char* kVersion = "2018.03b";
constexpr const char* kCrLf = "\r\n";

// The main window registered by QXHAUPT, for code of any thread.
std::mutex gHauptMutex;
// Held weakly, so registering the window does not keep it alive. Once it is gone, lock() gives
// null and hauptFenster returns NIL.
std::weak_ptr<lang::Object> gHaupt;

// Reduces a version to its digits, so punctuation, quotes and letters do not matter: "V2018.03b",
// "2018-03" and "2018.03" all become "201803".
std::string digitsOf(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

// A version stamp: the field of the QXVERSION record of a mask table, "" when
// the table is not open or has no such record.
std::string stamp(const char* alias, const std::string& key, const char* field) {
  // An area that is not open is caught before the seek. The fourth argument of QXSEEK names the
  // field wanted, and anything but text counts as no stamp.
  if (!table::areaByAlias(alias)) return "";
  const Value v = QXSEEK(alias, 1, Value(key), Value(std::string(field)));
  return v.isText() ? textutil::rtrim(v.text()) : std::string();
}
// The blanks belong to the key: prefix and mask name fill 17 columns before the "1", the same
// layout that showClassicMask builds for its own lookup.
std::string menuStamp() { return stamp("MENU", "ETQXVERSION      1  1", "TEXT"); }
std::string maskStamp() { return stamp("EMASK", "PQXVERSION      1  1", "NAME"); }

std::string withoutQuotes(std::string s) { return textutil::replaceAll(s, "\"", ""); }

// Lets a subsystem be absent: a function that is not registered gives empty text instead of a
// failing call.
Value optionalText(const char* function) {
  return lang::isFunction(function) ? lang::callFunction(function) : Value("");
}

}  // namespace

// Anything but an object, such as NIL, clears the registration. The lock is needed because
// hauptFenster may read the pointer from another thread.
void registerHaupt(const Value& window) {
  std::lock_guard lock(gHauptMutex);
  gHaupt = window.isObject() ? window.object() : nullptr;
}

// The window held by oWatch wins over the registered one. The registered window serves when oWatch
// is no object, lacks the member oQXHaupt or holds no object there. Callers must expect NIL.
Value hauptFenster() {
  const Value watch = publicValue("oWatch");
  if (watch.isObject() && lang::isMemberVar(watch, "oQXHaupt")) {
    const Value h = lang::objectGet(watch, "oQXHaupt");
    if (h.isObject()) return h;
  }
  std::lock_guard lock(gHauptMutex);
  if (auto o = gHaupt.lock()) return Value(lang::ObjectRef(o));
  return Value();
}

// Returns true when a command was pending, even a blank one, which is cleared without being
// evaluated. NIL in the member means that nothing is pending.
bool runEinmalFunction() {
  const Value haupt = hauptFenster();
  if (!haupt.isObject() || !lang::isMemberVar(haupt, "EinmalFunction")) return false;
  const Value once = lang::objectGet(haupt, "EinmalFunction");
  if (once.isNil()) return false;
  // The member is cleared only after the command has returned.
  if (once.isText() && !textutil::trim(once.text()).empty()) lang::evalCommand(once.text());
  // While the command runs the member is still not NIL, so a QxAnzahlEmail call made meanwhile
  // queues nothing.
  lang::objectSet(haupt, "EinmalFunction", Value());
  return true;
}

// ---- version -------------------------------------------------------------------

std::string QxGetVersion() { return kVersion; }

// Returns "" only when both stamps are present and each has the digits of kVersion. Two stamps
// that agree with each other but not with the program still give the warning.
std::string versionWarning(const std::string& menu, const std::string& mask) {
  const std::string m = digitsOf(menu), e = digitsOf(mask), p = digitsOf(kVersion);
  if (!menu.empty() && !mask.empty() && m == p && e == p) return "";
  // The mask stamp is added only if its digits differ from the menu's. Menu "2018.03b" with mask
  // "2017.11" shows "(2018.03b2017.11)", while "2017.11" in both shows "(2017.11)" once.
  return std::string(44, ' ') + "!WARNUNG!" + kCrLf + kCrLf + "Version von QXWIN.EXE (" + kVersion +
         ") ist ungleich Version der Masken (" + menu + (m != e ? mask : std::string()) + ")";
}

// Returns the version text, but on a mismatch the user must first confirm the warning, so the call
// can end the program.
std::string QxVersion() {
  const std::string text = versionWarning(menuStamp(), maskStamp());
  if (!text.empty()) {
    // OK and Cancel; only OK lets the program go on.
    lang::PrivateScope scope;
    const Value buttons = Value::array(
        {Value::array({Value("OK"), Value(8), Value(13), Value("cRet := 1, oProjekt:Ende := .T.")}),
         Value::array({Value("Abbrechen"), Value(10), Value(27), Value("cRet := 2, oProjekt:Ende := .T.")})});
    // The box text uses ";" as its line separator, hence the exchange of each CR LF.
    const Value answer = dialogs::runMessageBox("Versions-Check;" + textutil::replaceAll(text, kCrLf, ";"), buttons);
    // Every answer other than the number 1 ends the program, including a result that is no number.
    if (!(answer.isNumber() && answer.asInt() == 1)) QuitProgram(1);
  }
  return std::string("Version ") + kVersion;
}

// Gives the first 16 characters of the log's last memo line, just enough for a stamp such as
// DD.MM.YYYY HH:MM. If the last entry is longer than 80 columns it wraps, and the result is the
// start of its last piece instead.
std::string LastIndex() {
  const std::string file = publicText("cQXLaufwerk") + publicText("cQXVerzeichniss") + "\\QXINDEX.LOG";
  if (!Qxfile(file)) return "Datei QXINDEX.LOG nicht vorhanden";
  const std::string text = QxMemoRead(file);
  // The last memo line of width 80 (long lines wrap), filled to its width.
  const Value count = lang::callFunction("MLCOUNT", {Value(text), Value(80)});
  const Value line = lang::callFunction("MEMOLINE", {Value(text), Value(80), count});
  std::string l = line.isText() ? line.text() : std::string();
  // Padding first guarantees 16 characters even for a short or missing line, which then come out
  // as blanks.
  l.resize(80, ' ');
  return l.substr(0, 16);
}

std::string versionText() {
  std::string t;
  auto line = [&t](const char* label, const std::string& v) { t += std::string(label) + v + kCrLf; };
  line("Laufwerk              : ", publicText("cQXLaufwerk"));
  line("Verzeichnis Daten     : ", publicText("cQXVerzeichniss"));
  line("Verzeichnis EXE-File  : ", publicText("cQXExeVerzeichniss"));
  line("Verzeichnis Temp      : ", publicText("cQXTemp"));
  t += kCrLf;
  line("Version Qx5Win32      : ", textutil::replaceAll(std::string("Version ") + kVersion, "Version ", ""));
  t += kCrLf;
  line("        Menu/Suche    : ", withoutQuotes(menuStamp()));
  line("        Eingabemaske  : ", withoutQuotes(maskStamp()));
  line("        Basic's       : ", Basics_Version());
  // Either function may be missing or return something other than text. The line then keeps its
  // label and an empty value.
  const Value email = optionalText("QxEmailVersion"), termin = optionalText("QxTerminVersion");
  line("        E-Mail        : ", email.isText() ? email.text() : std::string());
  line("        Terminkalender: ", termin.isText() ? termin.text() : std::string());
  t += kCrLf;
  t += "Letzter Indexlauf     : " + LastIndex();
  return t;
}

void QxSayVersion() {
  lang::PrivateScope scope;
  // Must be declared before showClassicMask, which reads cVersionText by name when it falls back
  // to a message box. The scope object removes it when the function returns.
  lang::declarePrivate("cVersionText", Value(versionText()));
  showClassicMask("QXVERSION");
}

void QXRTFInformation() {
  lang::PrivateScope scope;
  // The download address and password are settings of the installation
  // (company INI, section PARAMETER); nothing is built in.
  const Value firma = publicValue("aINIFirma");
  const Value url = INIFind(firma, Value("PARAMETER"), "RTF-DOWNLOAD-URL");
  const Value pw = INIFind(firma, Value("PARAMETER"), "RTF-DOWNLOAD-PASSWORT");
  const std::string u = url.isText() ? url.text() : std::string();
  // A password may arrive from the INI as text or as a number; the number is turned into trimmed
  // text. Any other value shows as empty.
  const std::string p = pw.isText() ? pw.text() : pw.isNumber() ? lang::numberToTrimmedText(pw) : std::string();
  lang::declarePrivate("cURL", Value(u));
  // \x81 and \x94 are single bytes for the umlauts in the DOS code page. A hex escape swallows
  // every hex digit after it, so this works only because "r" and "t" are none. The std::string
  // around kCrLf is needed because two character pointers cannot be added.
  std::string t = "Die f\x81r die QXWIN-RTF-Schnittstelle ben\x94tigten Dateien und" + std::string(kCrLf);
  t += "finden Sie auf unserer Internetseite unter Downloads im" + std::string(kCrLf);
  t += "Punkt 'QXWIN-RTF-Schnittstelle!" + std::string(kCrLf) + kCrLf;
  t += "Internetseite        : " + u + kCrLf + kCrLf;
  t += "Passwort f\x81r Download: " + p + kCrLf + kCrLf;
  lang::declarePrivate("cVersionText", Value(t));
  showClassicMask("QXRTF");
}

bool IfKonzernBilanz() {
  // rfind with position 0 is a prefix test: the setting counts as on when its upper-case value
  // begins with "ON", whatever follows.
  return INIFindUpper(publicValue("aINIFirma"), Value("PARAMETER"), "KONZERN-AUSWERTUNG").rfind("ON", 0) == 0;
}

void showClassicMask(const std::string& mask) {
  // The masks are records of the installation's mask tables; where they
  // are missing the text is shown in a message box.
  std::string head = "EI" + mask;
  // Pads the name to the fixed key width: "EIQXVERSION" has 11 characters, gets six blanks, and
  // the "1" follows in column 18.
  head.resize(17, ' ');
  // A seek result must be text and differ from kEofMarker. The area test comes first so that no
  // seek runs on a table that is not open.
  const bool present = table::areaByAlias("MENU") && QXSEEK("MENU", 1, Value(head + "1")).isText() &&
                       QXSEEK("MENU", 1, Value(head + "1")).text() != kEofMarker;
  if (!present) {
    Value text;
    lang::tryGetVariable("cVersionText", text);
    message(textutil::replaceAll(text.isText() ? text.text() : std::string(), kCrLf, ";"));
    return;
  }
  lang::callFunction("QXEMASK", {Value(mask), Value("/SICHT")});
}

// ---- title bar -------------------------------------------------------------------

std::string QxAnzahlEmail() {
  const Value haupt = hauptFenster();
  // The refresh is queued only into an empty member. A command already waiting is kept, and
  // several requests before the next runEinmalFunction lead to one refresh.
  if (haupt.isObject() && lang::isMemberVar(haupt, "EinmalFunction") && lang::objectGet(haupt, "EinmalFunction").isNil())
    lang::objectSet(haupt, "EinmalFunction", Value("QXDispHauptTitel()"));
  return "";
}

namespace {

// The clerk's open entries of QXTELE, at most 300.
int openEntries() {
  // Opening and closing QXTELE can change the current work area, so its number is kept and
  // selected again at the end if that area still exists.
  const int remembered = table::currentAreaNumber();
  int count = 0;
  if (!lang::callFunction("opendbf", {Value("QXTELE"), Value("ERTELE")}).text().empty() || table::areaByAlias("ERTELE")) {
    table::WorkArea* a = table::areaByAlias("ERTELE");
    const Value width = lang::eval("LEN(ERTELE->SB_ERL)");
    std::string key = publicText("cp_sbnr") + "  ";
    // The clerk's number is padded or cut to the width of SB_ERL, then one blank is added for an
    // empty ERLEDIGT. With clerk "001" and a width of 5 the key is "001" and three blanks.
    key.resize(width.isNumber() ? static_cast<std::size_t>(width.asInt()) : key.size(), ' ');
    key += " ";
    QXSEEK("ERTELE", 2, Value(key), Value(""), 2);
    // Counts forward from the record found and stops at the first different key, so matching
    // entries must lie next to each other in the index order. The limit bounds the walk for clerks
    // with many entries.
    while (a && !a->eof() && count < 300) {
      const Value k = lang::eval("ERTELE->SB_ERL + ERTELE->ERLEDIGT");
      if (!k.isText() || k.text() != key) break;
      ++count;
      a->skip(1);
    }
    lang::callFunction("closedbf", {Value("ERTELE")});
  }
  if (remembered > 0 && table::areaAt(remembered)) table::selectArea(remembered);
  return count;
}

}  // namespace

std::string hauptTitel(std::string base, const std::string& name, int count, bool withTime) {
  // Cuts off the suffix of an earlier call, along with any time behind it, so suffixes do not pile
  // up. "T  (Anna E-Mail 7)." with a count of 8 becomes "T  (Anna E-Mail 8).".
  const auto p = base.find("  (" + name);
  if (p != std::string::npos) base = base.substr(0, p);
  // openEntries stops at 300, so that value means "300 or more" and is shown as ">299".
  std::string title =
      base + "  (" + name + " E-Mail " + (count >= 300 ? std::string(">299") : std::to_string(count)) + ").";
  return withTime ? title + timeText() : title;
}

void QxDispHauptTitel() {
  const Value haupt = hauptFenster();
  if (!haupt.isObject()) return;
  const bool test = has(publicText("CP_START"), "/TES");
  // QxGetHauptTitel, where registered, may take over the title by returning true. With "/TES" in
  // CP_START it is not asked, and the title also carries the time.
  if (!test && lang::isFunction("QxGetHauptTitel") && lang::callFunction("QxGetHauptTitel").isTrue()) return;
  auto window = gui::partOf(haupt);
  const std::string base = window && window->caption().isText() ? window->captionText() : std::string();
  const int count = openEntries();
  if (window) window->setCaption(Value(hauptTitel(base, textutil::rtrim(publicText("cp_sbname")), count, test)));
}

// ---- processor core ------------------------------------------------------------------

int QxSetzeCPUKern(long long nKern) {
  const long long processors = std::thread::hardware_concurrency();
  const int core = nKern <= 0 || nKern > processors ? 0 : static_cast<int>(nKern - 1);
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(core, &set);
  // Process id 0 means the calling thread. Threads it starts later inherit the choice, but threads
  // already running keep theirs, so the call belongs early in the start. A failure is only logged
  // and the result stays 0.
  if (sched_setaffinity(0, sizeof set, &set) != 0) logLine("/KERNEL=: Prozessorkern " + std::to_string(core + 1) + " nicht gesetzt");
  return 0;
}

// ---- quick-search hooks of the merchandise tables ---------------------------------

namespace {

// One row per searchable table: its alias, the definition name given to xFind_werte, the value of
// c_hwahl under which the display is refreshed, and the function called with oMV for that.
struct QuickSearch {
  const char* alias;
  const char* definition;
  const char* menuCode;
  const char* refresh;
};

bool recordWindowOpen() {
  Value mv;
  return lang::tryGetVariable("oMV", mv) && mv.isObject();
}

bool choiceIs(const char* code) {
  Value w;
  return lang::tryGetVariable("c_hwahl", w) && w.isText() && w.text() == code;
}

// The full-text search belongs to the spreadsheet and search library; where
// it is not there, nothing is searched (one line in the log) and the table
// stays where it was.
void fullTextSearch(const QuickSearch& q) {
  if (!lang::isFunction("xFind_werte")) {
    logLine("Programmteil xFind_werte nicht vorhanden");
    return;
  }
  lang::callFunction("xFind_werte", {Value(q.alias), Value(1), Value(q.definition)});
}

// The record number for the position hooks. It is 0 when PosXFind is missing or returns no number,
// and going to 0 leaves the table at its end.
long long hit() {
  if (!lang::isFunction("PosXFind")) {
    logLine("Programmteil PosXFind nicht vorhanden");
    return 0;
  }
  const Value v = lang::callFunction("PosXFind");
  return v.isNumber() ? v.asInt() : 0;
}

void refresh(const QuickSearch& q, bool select) {
  // The display is touched only while the matching menu choice is active and oMV holds an object,
  // since oMV is passed on below.
  if (!choiceIs(q.menuCode) || !recordWindowOpen()) return;
  if (select && table::areaByAlias(q.alias)) lang::callFunction("DBSELECTAREA", {Value(q.alias)});
  lang::callFunction(q.refresh, {lang::getVariable("oMV")});
}

const QuickSearch kKunde{"KUNDE", "QXKUNDE", "4/1", "Say_Kunde"};
const QuickSearch kPers{"PERS", "QXPERS", "4/1", "Say_Kunde"};
const QuickSearch kArt{"ART", "QXART", "5/1", "Say_Art"};
const QuickSearch kLief{"LIEF", "QXLIEF", "6/1", "Say_Lief"};

int search(const QuickSearch& q, bool resetKey, bool setSuchWert) {
  fullTextSearch(q);
  // Compares addresses, not contents, so the row must be passed as kPers itself and never as a
  // copy. A personnel search selects KUNDE, not PERS, before the display is refreshed.
  if (&q == &kPers) {
    if (choiceIs("4/1") && recordWindowOpen()) {
      if (table::areaByAlias("KUNDE")) lang::callFunction("DBSELECTAREA", {Value("KUNDE")});
      lang::callFunction("Say_Kunde", {lang::getVariable("oMV")});
    }
  } else {
    refresh(q, true);
  }
  // Takes the article number from the record on which ART stands after the search. Without an open
  // ART, cSuchWert keeps its value.
  if (setSuchWert && table::areaByAlias("ART")) lang::setVariable("cSuchWert", lang::eval("ART->ARTNR"));
  if (resetKey) lang::setVariable("n_lkey", Value(0));
  return 9;
}

std::string position(const QuickSearch& q) {
  QXGOTO(q.alias, hit());
  refresh(q, false);
  return "";
}

}  // namespace

int KD_XSUCHE() { return search(kKunde, true, false); }
// Unlike the other three searches, this one leaves n_lkey as it was.
int PERS_XSUCHE() { return search(kPers, false, false); }
int A_XSUCHE() { return search(kArt, true, true); }
int L_XSUCHE() { return search(kLief, true, false); }
std::string KD_XPOS() { return position(kKunde); }
std::string A_XPOS() { return position(kArt); }
std::string L_XPOS() { return position(kLief); }
// Positions PERS first, because the customer number handed to QxGoKnrKunde is read from the record
// reached. KUNDE then follows that number.
std::string PERS_XPOS() {
  QXGOTO("PERS", hit());
  lang::callFunction("QxGoKnrKunde", {Value("KUNDE"), lang::eval("PERS->KNR")});
  return "";
}

}  // namespace qx::shell

using qx::lang::Value;

QX_FUNCTION(QxVersion) { return Value(qx::shell::QxVersion()); }
QX_FUNCTION(QxGetVersion) { return Value(qx::shell::QxGetVersion()); }
QX_FUNCTION(QxSayVersion) {
  qx::shell::QxSayVersion();
  return Value(true);
}
QX_FUNCTION(LastIndex) { return Value(qx::shell::LastIndex()); }
QX_FUNCTION(QXRTFInformation) {
  qx::shell::QXRTFInformation();
  return Value(true);
}
QX_FUNCTION(IfKonzernBilanz) { return Value(qx::shell::IfKonzernBilanz()); }
// The hooks where a quick search has positioned, and where a hardcopy or a
// branch transfer would file a note for a clerk: nothing to do here.
QX_FUNCTION(Say_Kunde) { return Value(0); }
QX_FUNCTION(Say_Art) { return Value(0); }
QX_FUNCTION(Say_Lief) { return Value(0); }
QX_FUNCTION(tele_eintrag) { return Value(); }
QX_FUNCTION(tele_eintrag2) { return Value(); }
QX_FUNCTION(QxAnzahlEmail) { return Value(qx::shell::QxAnzahlEmail()); }
QX_FUNCTION(QxDispHauptTitel) {
  qx::shell::QxDispHauptTitel();
  return Value();
}
// The fallback 0 leads to the first core.
QX_FUNCTION(QxSetzeCPUKern) { return Value(qx::shell::QxSetzeCPUKern(qx::lang::args::intOr(args[0], 0))); }
QX_FUNCTION(KD_XSUCHE) { return Value(qx::shell::KD_XSUCHE()); }
QX_FUNCTION(PERS_XSUCHE) { return Value(qx::shell::PERS_XSUCHE()); }
QX_FUNCTION(A_XSUCHE) { return Value(qx::shell::A_XSUCHE()); }
QX_FUNCTION(L_XSUCHE) { return Value(qx::shell::L_XSUCHE()); }
QX_FUNCTION(KD_XPOS) { return Value(qx::shell::KD_XPOS()); }
QX_FUNCTION(PERS_XPOS) { return Value(qx::shell::PERS_XPOS()); }
QX_FUNCTION(A_XPOS) { return Value(qx::shell::A_XPOS()); }
QX_FUNCTION(L_XPOS) { return Value(qx::shell::L_XPOS()); }
