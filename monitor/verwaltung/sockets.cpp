// The socket settings file QxSocket.DBI and its editors in the
// administration window: the client ports (QxMo_S_ClientEig.MSK), the list
// of servers (QxMo_S_ServerVerw.MSK, also the picker of a server name), the
// server editor (QxMo_S_ServerEdit.MSK) and the list of the hosts and users
// a server supervises (QxMo_S_SocketControl.MSK, QxMo_S_ControlEdit.MSK).
// They all edit the window's copy aSocketDBI; a write applies only what
// changed since the window loaded the file to the text stored now.
//
// Ports and address lists are typed as texts; they are split here and the
// ports read as decimal numbers.  Nothing typed is ever evaluated.
#include "monitor/verwaltung/sockets.h"

#include <cctype>

#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_dbf.h"
#include "monitor/kern/texte.h"
#include "monitor/verwaltung/einstellungstext.h"
#include "monitor/verwaltung/fenster.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::monitor::sockets {

namespace {
// Compares with the character range itself, so neither the locale nor a negative char value plays
// a part, as they would with std::isdigit.
bool istZiffer(char c) { return c >= '0' && c <= '9'; }
}  // namespace

// At most five digits are read, so n stays at or below 99999 and cannot overflow. "65535" passes,
// "65536" and "1024" fail the range test. A sign, an inner blank or a hex prefix fails at the
// digit test.
bool portTextGueltig(const std::string& port) {
  const std::string p = texte::trim(port);
  if (p.empty() || p.size() > 5) return false;
  long n = 0;
  for (char c : p) {
    if (!istZiffer(c)) return false;
    n = n * 10 + (c - '0');
  }
  return n > 1024 && n < 65536;
}

bool portGueltig(const Value& eintrag) {
  if (!eintrag.isText()) return false;
  const std::string& t = eintrag.text();
  // The split is at the first colon. "srv:5000" leaves "5000"; "a:b:5000" leaves "b:5000", which
  // the digit test refuses because of the second colon. "srv:" leaves an empty text, which is
  // refused too.
  const auto doppelpunkt = t.find(':');
  return portTextGueltig(doppelpunkt == std::string::npos ? t : t.substr(doppelpunkt + 1));
}

std::vector<std::string> kommaListe(const std::string& text) {
  std::vector<std::string> teile;
  std::size_t von = 0;
  for (std::size_t pos; (pos = text.find(',', von)) != std::string::npos; von = pos + 1)
    teile.push_back(text.substr(von, pos - von));
  // The rest after the last comma is added even when it is empty, so "x," gives "x" and "". The
  // result therefore has at least one entry, and callers that check each entry refuse an empty
  // field without a test of their own.
  teile.push_back(text.substr(von));
  return teile;
}

namespace {
// The German umlauts in the DOS code page (stored texts) and in the
// Windows code page (texts typed into a form).
bool istUmlaut(unsigned char c) {
  switch (c) {
    case 0x8E: case 0x99: case 0x9A: case 0x84: case 0x94: case 0x81:  // DOS
    case 0xC4: case 0xD6: case 0xDC: case 0xE4: case 0xF6: case 0xFC:  // Windows
      return true;
    default:
      return false;
  }
}
bool istTrenner(char c) { return c == '.' || c == '-' || c == '_'; }
}  // namespace

bool emailGueltig(const std::string& roh) {
  const std::string a = texte::trim(roh);
  if (a.empty()) return false;
  const auto at = a.find('@');
  if (at == std::string::npos) return false;
  if (a.find('@', at + 1) != std::string::npos) return false;
  const auto punkt = a.rfind('.');
  if (punkt == std::string::npos) return false;
  if (punkt < at + 3) return false;
  const char letztes = a.back();
  if (istTrenner(letztes) || letztes == '@') return false;
  for (char ch : a) {
    const auto c = static_cast<unsigned char>(ch);
    // isalnum may accept more than ASCII depending on the locale, so c < 0x80 limits it to plain
    // letters and digits. Umlauts come in through istUmlaut alone, in either code page.
    if (!(istTrenner(ch) || ch == '@' || (std::isalnum(c) && c < 0x80) || istUmlaut(c))) return false;
  }
  for (std::size_t i = 1; i < a.size(); ++i) {
    if (a[i - 1] == '@' && istTrenner(a[i])) return false;
    if (istTrenner(a[i - 1]) && a[i] == '@') return false;
  }
  return true;
}

}  // namespace qx::monitor::sockets

using qx::Value;
using namespace qx::monitor::fenster;
namespace et = qx::monitor::einstellungstext;
namespace so = qx::monitor::sockets;
using qx::lang::declarePrivate;
using qx::monitor::texte::rtrim;
using qx::monitor::texte::trim;

namespace {

constexpr const char* kDatei = "QxSocket.DBI";
// Section name of a new server while its form is open. QxMo_S_AendereServerEnde replaces it on
// saving; a section still called so afterwards was not saved.
constexpr const char* kTemp = "$$TEMP";

// Gives the window's array and creates an empty one on first use, storing it in the variable so
// that later calls work on that same array instead of a fresh one each time.
Value sockets() {
  Value s = var("aSocketDBI");
  if (!s.isArray()) {
    s = Value::newArray();
    qx::lang::setVariable("aSocketDBI", s);
  }
  return s;
}
// Counts 0 for anything that is not an array, so the range checks on 1-based row numbers below
// refuse every row without a separate type test.
std::size_t anzahl(const Value& liste) { return liste.isArray() ? liste.arr().items.size() : 0; }
std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }
// True if the last key was Esc (code 27). Without a variable n_lkey the answer is false.
bool esc() {
  Value k;
  return qx::lang::tryGetVariable("n_lkey", k) && qx::monitor::texte::zahl(k) == 27;
}
// Sets the key back to 0, which esc() does not take for Esc, and creates the variable publicly if
// no key was recorded yet.
void letzteTasteLoeschen() {
  if (qx::lang::variableExists("n_lkey")) {
    qx::lang::setVariable("n_lkey", Value(0));
  } else {
    qx::lang::declarePublic("n_lkey", Value(0));
  }
}

// Stores aSocketDBI.  With aSocketDBIGeladen (the text as the window loaded
// or last stored it) only what changed since is applied to the text stored
// now, so what another administrator stored meanwhile stays.
void schreiben() {
  const Value s = sockets();
  const Value geladen = var("aSocketDBIGeladen");
  // Without the loaded text there is nothing to compare with, so the whole array is written.
  if (!geladen.isArray()) {
    qx::INIWriteDBF(s, kDatei, {}, "MO_DBI", "DBTMO_DBI");
    return;
  }
  const Value gespeichert = et::schreibeAenderungen(kDatei, geladen, s);
  // The baseline for the next write must be a copy of its own. If it shared its sections with
  // aSocketDBI, later edits would change both sides and the next comparison would find no
  // difference.
  qx::lang::setVariable("aSocketDBIGeladen", et::kopie(gespeichert));
  // The editors go on working on the same array: its sections become the
  // stored ones.
  s.arr().items = et::kopie(gespeichert).arr().items;
}

// Gives a fresh empty array for anything but an array, so that a server without a CONTROL entry
// starts with an empty list that can be edited.
Value liste(const Value& v) {
  std::vector<Value> e;
  return v.isArray() ? v : Value::array(std::move(e));
}

Value textListe(const std::vector<std::string>& teile) {
  std::vector<Value> v;
  for (const std::string& t : teile) v.push_back(Value(t));
  return Value::array(std::move(v));
}

// The reverse of splitting with kommaListe: {"a:5001","5002"} becomes "a:5001,5002". An entry that
// is not a text leaves an empty place between its commas, so the positions of the others stay.
std::string verbunden(const Value& a) {
  std::string t;
  if (a.isArray())
    for (std::size_t i = 0; i < a.arr().items.size(); ++i) {
      if (i) t += ",";
      t += textOf(a.arr().items[i]);
    }
  return t;
}

std::string ersetze(std::string t, const std::string& von, const std::string& nach) {
  // The search goes on behind the inserted text, so a replacement is not searched again and the
  // loop ends even if nach contains von.
  for (std::size_t pos = 0; (pos = t.find(von, pos)) != std::string::npos; pos += nach.size()) t.replace(pos, von.size(), nach);
  return t;
}

// The port stands in the file as typed (the socket server reads it so); a
// value written as a quoted text is shown without its quotes.
std::string portLesen(const Value& s, const std::string& rubrik) {
  std::string p = trim(qx::INIFindOhne(s, Value(rubrik), "PORT"));
  if (p.size() >= 2 && p.front() == '"' && p.back() == '"') p = p.substr(1, p.size() - 2);
  return p;
}

void listeNeu(std::size_t n) {
  et::zwiposZeilen(n);
  laden(1, "REFRESH");
}

}  // namespace

QX_FUNCTION(QxMo_S_PortCheck) { return Value(so::portGueltig(args[0])); }

// The ports are edited as one comma-separated text in the private variable cEMPorts, which
// QxMo_S_ClientEigenschaftenEnde reads while this scope is still open.
QX_FUNCTION(QxMo_S_ClientEigenschaften) {
  qx::lang::PrivateScope scope;
  declarePrivate("cEMPorts", Value(verbunden(qx::INIFindArray(sockets(), Value("PARAMETER"), "CLIENT-PORTS"))));
  qx::lang::callFunction("QXPROJEKT", {Value("QxMo_S_ClientEig.MSK")});
  return Value(0);
}

QX_FUNCTION(QxMo_S_ClientEigenschaftenEnde) {
  const std::vector<std::string> teile = so::kommaListe(text("cEMPorts"));
  // All entries are checked before anything is changed, so one bad port leaves aSocketDBI and the
  // file as they were. An empty field gives one empty entry and is refused. Blanks around a port
  // pass the check and are stored with it.
  for (const std::string& t : teile)
    if (!so::portGueltig(Value(t))) return meldung("Portangabe ung\x81ltig"), Value(0);
  qx::lang::setVariable("aSocketDBI", qx::INISet(sockets(), Value("PARAMETER"), "CLIENT-PORTS", textListe(teile)));
  schreiben();
  et::formEnde();
  return Value(0);
}

// Runs the server list, as a picker if the argument is true, and returns the text the list gave as
// its result. The write after the list happens in both modes.
QX_FUNCTION(QxMo_S_Server) {
  qx::lang::PrivateScope scope;
  const bool wahl = args[0].isTrue();
  declarePrivate("ptfWahl", Value(wahl));
  Value s = sockets();
  et::defaultVorne(s);
  qx::lang::setVariable("aSocketDBI", s);
  const std::string ergebnis = et::listeLaufen("QxMo_S_ServerVerw.MSK", "aSocketDBI", wahl);
  schreiben();
  return Value(ergebnis);
}

QX_FUNCTION(QxMo_S_ServerEnde) {
  et::listeEnde("aSocketDBI", "Default-Konto kann nicht gew\x84hlt werden!");
  return Value(0);
}

// Edits one section, or a new one if the argument is true. The form works on the private variables
// declared here, and QxMo_S_AendereServerEnde checks and stores them before the scope ends.
// cSuchRubrik keeps the section's name as it was when the form opened.
QX_FUNCTION(QxMo_S_AendereServer) {
  qx::lang::PrivateScope scope;
  const bool neu = args[0].isTrue();
  declarePrivate("tfNeu", Value(neu));
  declarePrivate("cEingabeServerName", Value(""));
  declarePrivate("cSuchRubrik", Value(""));
  declarePrivate("cEMAdresse", Value(""));
  Value s = sockets();
  if (neu) {
    // et::finde counts from 1 and gives 0 for no match, hence d - 1. A new server starts with the
    // rows of DEFAULT, or with a name row alone if there is no such section. The row list is
    // copied first, so setting the name in zeilen[0] does not rename DEFAULT itself.
    const std::size_t d = et::finde(s, "DEFAULT");
    std::vector<Value> zeilen = d ? s.arr().items[d - 1].arr().items : std::vector<Value>{Value("DEFAULT")};
    zeilen[0] = Value(kTemp);
    s.arr().items.push_back(Value::array(std::move(zeilen)));
    qx::lang::setVariable("cSuchRubrik", Value(kTemp));
  } else {
    const std::size_t z = et::zwiposZeile();
    // PARAMETER holds the client's ports and is no server, so it cannot be opened here. DEFAULT
    // can, since its values are the template for new servers.
    if (z < 1 || z > anzahl(s) || et::name(s, z) == "PARAMETER") return Value(0);
    const std::string n = et::name(s, z);
    qx::lang::setVariable("cEingabeServerName", Value(n));
    qx::lang::setVariable("cSuchRubrik", Value(trim(n)));
    qx::lang::setVariable("cEMAdresse", Value(portLesen(s, trim(n))));
  }
  qx::lang::callFunction("QXPROJEKT", {Value("QxMo_S_ServerEdit.MSK")});
  // Read again, because saving in the form may have put another value into aSocketDBI.
  s = sockets();
  // If the last section still has the temporary name, the form was left without saving and the
  // section is taken out again. After a save it carries the typed name and stays.
  if (neu && anzahl(s) && et::name(s, anzahl(s)) == kTemp) s.arr().items.pop_back();
  listeNeu(anzahl(s));
  return Value(0);
}

// Checks everything first and changes the array afterwards, so a refused entry leaves the section
// untouched and the form open. The name is stored in upper case.
QX_FUNCTION(QxMo_S_AendereServerEnde) {
  Value s = sockets();
  const std::string eingabe = rtrim(text("cEingabeServerName"));
  if (trim(eingabe).empty() || !et::nameZulaessig(eingabe)) return meldung("Servername ung\x81ltig!"), Value(0);
  const std::string n = qx::lang::upperText(eingabe);
  qx::lang::setVariable("cEingabeServerName", Value(n));
  const bool neu = var("tfNeu").isTrue();
  // A new server is the last section, where QxMo_S_AendereServer appended it; otherwise the
  // selected row is the section being edited.
  const std::size_t zeile = neu ? anzahl(s) : et::zwiposZeile();
  const std::size_t gefunden = et::finde(s, n);
  // Finding the edited section itself is no clash: saving row 3 under its old name gives gefunden
  // 3 and zeile 3. For a new server every match is a clash.
  if (gefunden && (neu || gefunden != zeile)) return meldung("Servername bereits in Benutzung!"), Value(0);
  // The text goes into the file as typed; the trimmed copy in port serves the check alone.
  const std::string adresse = text("cEMAdresse");
  const std::string port = trim(adresse);
  const auto doppelpunkt = port.find(':');
  if (port.empty() || !so::portTextGueltig(doppelpunkt == std::string::npos ? port : port.substr(doppelpunkt + 1)))
    return meldung("Portangabe ung\x81ltig"), Value(0);
  if (zeile < 1 || zeile > anzahl(s)) return Value(0);
  // The port has to be set before the renaming in the next step, because cSuchRubrik holds the old
  // name (or the temporary one) and the section is looked up by it.
  s = qx::INISetOhne(s, text("cSuchRubrik"), "PORT", adresse);
  s.arr().items[zeile - 1].arr().items[0] = Value(n);
  qx::lang::setVariable("aSocketDBI", s);
  schreiben();
  et::formEnde();
  return Value(0);
}

QX_FUNCTION(QxMo_S_LoescheServer) {
  et::listeLoeschen("aSocketDBI", "Default-Socket kann nicht gel\x94scht werden", "Socket wirklich l\x94schen?");
  return Value(0);
}

// The name is compared in upper case without trailing blanks, so "srv1 " finds SRV1. DEFAULT is
// refused because it is the template, and an empty name before any search.
QX_FUNCTION(QxMo_S_Check) {
  const std::string n = qx::lang::upperText(rtrim(textOf(args[0])));
  return Value(n != "DEFAULT" && !n.empty() && et::finde(sockets(), n) != 0);
}

// ---- the supervised hosts and users of a server ----------------------------

QX_FUNCTION(QxMo_S_Control) {
  qx::lang::PrivateScope scope;
  qx::table::WorkArea* zw = qx::table::areaByAlias("ZWIPOS");
  // The row number doubles as the 1-based index of the section. No ZWIPOS area or its end gives 0,
  // which the range check below turns away.
  const std::uint32_t zeile = zw && !zw->eof() ? zw->recno() : 0;
  const Value s = sockets();
  if (zeile < 1 || zeile > anzahl(s) || et::name(s, zeile) == "DEFAULT") return Value(0);
  const std::string rubrik = text("cSuchRubrik");
  declarePrivate("aSocketControl", liste(qx::INIFindArray(s, Value(rubrik), "CONTROL")));
  et::listeLaufen("QxMo_S_SocketControl.MSK", "aSocketControl", false);
  // Puts the edited list back into the window's array only; it reaches the file with the next
  // schreiben().
  qx::lang::setVariable("aSocketDBI", qx::INISet(sockets(), Value(rubrik), "CONTROL", var("aSocketControl")));
  // The inner list uses ZWIPOS for its own rows, so the area is looked up anew and set back to the
  // server's row. The server editor still open underneath depends on that row when it saves.
  if ((zw = qx::table::areaByAlias("ZWIPOS"))) {
    qx::table::selectArea("ZWIPOS");
    zw->goTo(zeile);
  }
  return Value(0);
}

QX_FUNCTION(QxMo_S_ControlAendere) {
  qx::lang::PrivateScope scope;
  const bool neu = args[0].isTrue();
  // Stays without a number for a new entry, which is how QxMo_S_ControlAendereEnde knows that it
  // has to append.
  declarePrivate("nArrayNr");
  declarePrivate("tfNeu", Value(neu));
  declarePrivate("cEMUser", Value(""));
  declarePrivate("tfHost", Value(true));
  declarePrivate("nEMIntervall", Value(30));
  declarePrivate("nEMTimeOut", Value(60));
  declarePrivate("cEingabeKonto", Value(""));
  declarePrivate("cEMEmailAdressen", Value(""));
  declarePrivate("cEMEmailBetreff", Value(""));
  declarePrivate("cEMEmailText", Value(""));
  if (!neu) {
    const Value c = var("aSocketControl");
    const std::size_t z = et::zwiposZeile();
    if (z < 1 || z > anzahl(c)) return Value(0);
    const Value eintrag = c.arr().items[z - 1];
    // An entry is a list by position: 0 target, 1 interval, 2 timeout, 3 account, 4 address list,
    // 5 subject, 6 mail text, 7 host flag. A position missing from a short entry reads as an empty
    // value instead of reaching past the end.
    const auto el = [&](std::size_t i) { return eintrag.isArray() && eintrag.arr().items.size() > i ? eintrag.arr().items[i] : Value(); };
    qx::lang::setVariable("nArrayNr", Value(static_cast<double>(z)));
    qx::lang::setVariable("cEMUser", Value(textOf(el(0))));
    // A value that is not a number is shown as 0, which the save refuses, so a valid one has to be
    // typed.
    qx::lang::setVariable("nEMIntervall", el(1).isNumber() ? el(1) : Value(0));
    qx::lang::setVariable("nEMTimeOut", el(2).isNumber() ? el(2) : Value(0));
    qx::lang::setVariable("cEingabeKonto", Value(textOf(el(3))));
    qx::lang::setVariable("cEMEmailAdressen", Value(verbunden(el(4))));
    qx::lang::setVariable("cEMEmailBetreff", Value(textOf(el(5))));
    // The text is kept on one line with <CR> for each line break; saving turns the breaks back.
    qx::lang::setVariable("cEMEmailText", Value(ersetze(textOf(el(6)), "<CR>", "\r\n")));
    qx::lang::setVariable("tfHost", Value(el(7).isTrue()));
  }
  // A key left from an earlier form must not read as this form's Esc.
  letzteTasteLoeschen();
  qx::lang::callFunction("QXPROJEKT", {Value("QxMo_S_ControlEdit.MSK")});
  et::zwiposZeilen(anzahl(var("aSocketControl")));
  laden(1, "REFRESH");
  return Value(0);
}

// Returns true when the form is done, by Esc or by a save, and false after a refused entry. The
// list changes only once the checks that refuse an entry have passed.
QX_FUNCTION(QxMo_S_ControlAendereEnde) {
  if (esc()) return Value(true);
  Value c = var("aSocketControl");
  if (!c.isArray()) c = Value::newArray();
  const bool host = var("tfHost").isTrue();
  const std::string art = host ? "Host" : "User";
  const std::string ziel = rtrim(text("cEMUser"));
  const Value nr = var("nArrayNr");
  // 1-based position of the entry being edited, 0 for a new one.
  const std::size_t eigene = nr.isNumber() ? static_cast<std::size_t>(nr.asDouble()) : 0;
  for (std::size_t i = 0; i < anzahl(c); ++i) {
    const Value& e = c.arr().items[i];
    // Hosts and users share one list and the flag is not compared, so a name counts as taken
    // whichever kind uses it. Meeting the entry's own position is allowed: entry 2 is found at i =
    // 1.
    if (e.isArray() && !e.arr().items.empty() && textOf(e.arr().items[0]) == ziel) {
      if (i + 1 != eigene) return meldung(art + " bereits vorhanden!"), Value(false);
      break;
    }
  }
  if (!qx::monitor::QxMo_pruefeUser(pad20(ziel))) return meldung(art + " nicht definiert!"), Value(false);
  const double intervall = qx::monitor::texte::zahl(var("nEMIntervall"));
  const double timeout = qx::monitor::texte::zahl(var("nEMTimeOut"));
  if (intervall == 0) return meldung("Ung\x81ltiges Intervall"), Value(false);
  // The timeout may equal the interval but not be shorter: 30 and 60 pass, 30 and 20 do not.
  if (timeout == 0 || timeout < intervall) return meldung("Ung\x81ltiges TimeOut"), Value(false);
  const std::string konto = rtrim(text("cEingabeKonto"));
  if (!qx::lang::callFunction("QxMo_Kt_Check", {Value(konto)}).isTrue()) meldung("Ung\x81ltige Kontoangabe");
  // An empty field yields one empty address, which emailGueltig refuses, so at least one address
  // is required.
  const std::vector<std::string> adressen = so::kommaListe(rtrim(text("cEMEmailAdressen")));
  for (const std::string& a : adressen)
    if (!so::emailGueltig(a)) return meldung("Email-Adressen ung\x81ltig!"), Value(false);
  const std::string betreff = text("cEMEmailBetreff");
  if (trim(betreff).empty()) return meldung("Kein Betreff angegeben!"), Value(false);
  const std::string koerper = ersetze(rtrim(text("cEMEmailText")), "\r\n", "<CR>");
  Value eintrag = Value::array({Value(ziel), var("nEMIntervall"), var("nEMTimeOut"), Value(konto), textListe(adressen),
                                Value(betreff), Value(koerper), Value(host)});
  // A known position is overwritten in place and keeps its order in the list; anything else is
  // appended.
  if (eigene >= 1 && eigene <= anzahl(c)) {
    c.arr().items[eigene - 1] = std::move(eintrag);
  } else {
    c.arr().items.push_back(std::move(eintrag));
  }
  qx::lang::setVariable("aSocketControl", c);
  return Value(true);
}

// Removes the selected row from aSocketControl; row 3 is index 2. QxMo_S_Control puts the
// shortened list back into the server's section when its list closes.
QX_FUNCTION(QxMo_S_ControlLoesche) {
  Value c = var("aSocketControl");
  const std::size_t z = et::zwiposZeile();
  if (!c.isArray() || z < 1 || z > anzahl(c)) return Value(0);
  c.arr().items.erase(c.arr().items.begin() + static_cast<std::ptrdiff_t>(z - 1));
  laden(1, "REFRESH");
  return Value(0);
}

QX_FUNCTION(QxMo_PruefEMail) { return Value(so::emailGueltig(textOf(args[0]))); }
