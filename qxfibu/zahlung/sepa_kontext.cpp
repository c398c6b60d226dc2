// The order window's context and the small services every part of the
// order module shares: the settings file, the order number, the tables, the
// names of the order kinds, the document number of a remittance text.
//
// QxSepa(cBuchArt, nZusatz) declares the window's privates in their order
// (a later one may read an earlier one) and runs the order window form.
// The order number YYFFNNNN is drawn under the order table's creation lock:
// the settings are re-read, the year's running number raised and written
// back before another clerk can draw, so no number is given out twice.
#include <cstdio>
#include <memory>
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_dbf.h"
#include "basics/function/records/satz.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/masken/forms/runner.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/dates.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/erstellsperre.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"

namespace qx::fibu::sepa {

using lang::Value;

// Each company has its own settings file: a cQXFirma of "FIRMA1" gives "QxSepa_FIRMA1.DBI".
std::string einstellungsDatei() { return "QxSepa_" + textutil::trim(textVar("cQXFirma")) + ".DBI"; }

Value einstellungenLesen() {
  // Anything but an array becomes an empty one, so callers can search and extend the result
  // without checking it.
  Value a = INIReadDBF(einstellungsDatei());
  return a.isArray() ? a : Value::array({});
}

void einstellungenSchreiben(const Value& aIni) { INIWriteDBF(aIni, einstellungsDatei()); }

// The digits after the fifth character, cut to their last two: "FIRMA1" gives "01", "FIRMA123"
// gives "23". A name of five characters or fewer gives "00", so the result fills its place in the
// order number.
std::string firmenNummer(std::string_view firma) {
  const std::string f = textutil::trim(firma);
  const int n = f.size() > 5 ? std::atoi(f.substr(5).c_str()) : 0;
  char b[24];
  std::snprintf(b, sizeof b, "%02d", n % 100);
  return b;
}

// The working date cp_datum, or the system date when that is blank or converts to no day. The
// order number takes its year from here, so it follows the working date and not the clock.
std::string arbeitsDatum() {
  const std::string d = datkurz(textVar("cp_datum"));
  if (!leer(d) && lang::stod(d) > 0) return d;
  return lang::dtos(lang::today());
}

bool tabellenOeffnen(bool archiv) {
  const char* live[][2] = {{"QXSEPA_K", "SEPAKOPF"}, {"QXSEPA_P", "SEPAPOS"}, {"QXSEPA_S", "SEPASPLIT"}};
  const char* alt[][2] = {{"QXALTSE_K", "SEPAALTK"}, {"QXALTSE_P", "SEPAALTP"}, {"QXALTSE_S", "SEPAALTS"}};
  satz::KeepArea keep;
  // (a posting killed in the middle of a record's copy or blanking is made
  // whole by the table engine as the tables are opened)
  auto oeffnen = [](const char* datei, const char* alias) {
    // An alias already open is left alone, which lets the other functions call this each time they
    // need the tables.
    if (!table::areaByAlias(alias)) opendbf(datei, alias);
  };
  for (auto& t : live) oeffnen(t[0], t[1]);
  if (archiv)
    for (auto& t : alt) oeffnen(t[0], t[1]);
  // Success is judged by the aliases being there afterwards; the archive tables count only when
  // they were asked for.
  for (auto& t : live)
    if (!table::areaByAlias(t[1])) return false;
  if (archiv)
    for (auto& t : alt)
      if (!table::areaByAlias(t[1])) return false;
  return true;
}

// Returns "" when the tables do not open or the year's numbers are used up; callers must test for
// that. With a working date in March 2024, company FIRMA1 and a stored counter of 41, the result
// is "24" + "01" + "0042" = "24010042".
std::string naechsteNummer() {
  if (!tabellenOeffnen()) return {};
  table::WorkArea* kopf = table::areaByAlias("SEPAKOPF");
  const std::string jahr = arbeitsDatum().substr(0, 4);
  ErstellSperre sperre(*kopf);
  Value ini = einstellungenLesen();
  // The key carries the year, so a working date in 2025 counts under LFDNR-2025 and leaves
  // LFDNR-2024 untouched.
  const std::string key = "LFDNR-" + jahr;
  const long long lfd = static_cast<long long>(INIFindNum(ini, Value("PARAMETER"), key).asDouble()) + 1;
  // Stands before the write, so a refused draw does not raise the stored counter.
  if (lfd > kMaxPositionen) return {};
  ini = INISet(ini, Value("PARAMETER"), key, Value(lfd));
  einstellungenSchreiben(ini);
  // The window's private copy is replaced too; functions that prefer it to the file, such as
  // fristDatum, would otherwise go on with the old state.
  if (lang::variableExists("aSepaDBI")) lang::setVariable("aSepaDBI", ini);
  char b[24];
  std::snprintf(b, sizeof b, "%04lld", lfd);
  return jahr.substr(2, 2) + firmenNummer(textVar("cQXFirma")) + b;
}

// f gets the settings as just read from the file and must return the whole array, since its result
// replaces the file's content. It should work from its argument and not from aSepaDBI, whose
// counter may be older than the one naechsteNummer last wrote.
void einstellungenAendern(const std::function<Value(Value)>& f) {
  tabellenOeffnen();
  table::WorkArea* kopf = table::areaByAlias("SEPAKOPF");
  // Held by pointer so that the lock taken inside the if lasts until after the write.
  std::unique_ptr<ErstellSperre> sperre;
  if (kopf) sperre = std::make_unique<ErstellSperre>(*kopf);
  const Value neu = f(einstellungenLesen());
  einstellungenSchreiben(neu);
  if (lang::variableExists("aSepaDBI")) lang::setVariable("aSepaDBI", neu);
}

bool kontoGueltig(std::string_view art, std::string_view konto) {
  if (leer(konto) || !table::areaByAlias("KTO")) return false;
  // The key is the kind followed by the account filled to 7 places, "D" + "19901  " for example.
  // Only the end-of-file marker means not found.
  const Value r = lang::callFunction("qxseekpruef", {Value("KTO"), Value(2.0), Value(std::string(art) + pad(textutil::trim(konto), 7))});
  return !(r.isText() && r.text() == kEofMarker);
}

// Counts from the system date, unlike arbeitsDatum, which prefers the working date.
std::string heutePlus(int tage) { return lang::dtos(lang::today() + tage); }

// The due date of a direct debit kind: today plus one of two day counts, chosen by whether the
// kind's cut-off time has come. With BLZEIT "12:00", kind 2 uses BLTAGEVOR at 11:59 and BLTAGENACH
// from 12:00 on. A kind outside 1 to 4 is treated as 1.
std::string fristDatum(int zart) {
  static const char* praefix[] = {"FL", "BL", "BL1", "CL"};
  const char* p = praefix[(zart >= 1 && zart <= 4 ? zart : 1) - 1];
  Value ini;
  if (!lang::tryGetVariable("aSepaDBI", ini) || !ini.isArray()) ini = einstellungenLesen();
  const Value z = INIFind(ini, Value("FRISTEN"), std::string(p) + "ZEIT");
  const std::string jetzt = satz::timeNow().substr(0, 5);
  // Compared as text, which needs two-digit hours in the setting. Without a cut-off time the text
  // is empty and the later count applies.
  const bool nach = jetzt >= (z.isText() ? z.text() : std::string());
  const int tage = static_cast<int>(INIFindNum(ini, Value("FRISTEN"), std::string(p) + (nach ? "TAGENACH" : "TAGEVOR")).asDouble());
  return heutePlus(tage);
}

void formEnde() {
  Value p;
  if (lang::tryGetVariable("oProjekt", p) && p.isObject() && lang::isMemberVar(p, "ende"))
    lang::objectSet(p, "ende", Value(true));
}

// Does nothing when the form function is not registered, so callers need not know whether a window
// is there.
void auffrischen(const char* rubrik) {
  if (lang::isFunction("Projekt_RefreshObjekt")) lang::callFunction("Projekt_RefreshObjekt", {Value(rubrik)});
}

// True says that the form was run, not how the user left it.
bool formular(const std::string& maske) {
  if (!Qxfile(maske)) {
    meldung("Datei " + maske + " nicht vorhanden !");
    return false;
  }
  forms::QXPROJEKT(Value(maske));
  return true;
}

void tasteRunter() {
  Value haupt = publicValue("oQXHaupt");
  if (haupt.isObject() && lang::isMemberVar(haupt, "aTastaturFolge")) {
    Value folge = lang::objectGet(haupt, "aTastaturFolge");
    // Nothing sets the array back into the object: the push relies on folge sharing the object's
    // own array.
    if (folge.isArray()) folge.arr().items.push_back(Value(65576));
  }
}

// Form 0 and 1 give texts for display, 2 and above names without blanks or umlauts. For "LD", form
// 1 ignores zart, and from form 2 on kinds 2 and 3 share one name, so the kind cannot be read back
// from it. Unknown kinds give "".
std::string zartName(std::string_view art, double verband, double urv, int zart, int form) {
  if (form < 2) {
    if (art == "KZ") return verband == 0 ? "Zahlung Kreditor" : "Verbandszahlung Kreditor";
    // The literal is split because the "c" after \x81 would otherwise be read as another hex
    // digit.
    if (art == "GD") return urv == 0 ? "Gutschrift Debitor" : "Umsatzr\x81" "ckverg\x81tung";
    if (art == "SZ") return "Sonstige Zahlungen";
    if (art == "LD") {
      if (form != 0) return "Lastschrift Debitor";
      switch (zart) {
        case 1: return "Firmenlastschrift";
        case 2: return "Basislastschrift";
        case 3: return "1.Basislastschrift";
        case 4: return "Core1 Eillastschrift (Nur DE)";
        default: return {};
      }
    }
    return {};
  }
  if (art == "KZ") return verband == 0 ? "Kreditorzahlung" : "Verbandszahlung";
  if (art == "GD") return urv == 0 ? "DebitorGutschrift" : "Umsatzrueckverguetung";
  if (art == "SZ") return "SonstigeZahlung";
  if (art == "LD") {
    switch (zart) {
      case 1: return "Firmenlastschrift";
      case 2:
      case 3: return "Basislastschrift";
      case 4: return "COR1Eillastschrift";
      default: return {};
    }
  }
  return {};
}

// Names the first function that is not registered; "" means all are there, so the result serves as
// both test and message.
std::string fehlendesProgramm(std::initializer_list<const char*> namen) {
  for (const char* n : namen)
    if (!lang::isFunction(n)) return std::string("Funktion ") + n + " nicht vorhanden !";
  return {};
}

void meldung(const std::string& text) { QxMsgBox(text); }

bool frage(const std::string& titel, const std::string& text) {
  const Value a = QxMsgBox(titel.empty() ? text : titel + "\r\n" + text, Value("JN"));
  // Any answer other than "J", including one that is not text, counts as no.
  return a.isText() && textutil::trim(a.text()) == "J";
}

}  // namespace qx::fibu::sepa

namespace {

using qx::lang::Value;
using namespace qx::fibu;
namespace args = qx::lang::args;

// The privates of the order window, in their order.
void kontextDeklarieren(const std::string& art, double zusatz) {
  using qx::lang::declarePrivate;
  declarePrivate("cBuchArt", Value(art));
  declarePrivate("cOPArt", Value(art == "KZ" ? "K" : "D"));
  declarePrivate("cRechFArt", Value(art == "GD" ? "G" : "R"));
  const Value ini = sepa::einstellungenLesen();
  declarePrivate("aSepaDBI", ini);
  // The one extra number means something different per kind: nVerband for "KZ", nURV for "GD". For
  // other kinds both stay 0.
  declarePrivate("nVerband", Value(art == "KZ" ? zusatz : 0.0));
  declarePrivate("nURV", Value(art == "GD" ? zusatz : 0.0));
  const Value konto = qx::INIFind(ini, Value("URV"), "KONTO");
  declarePrivate("cURVKonto", Value(qx::textutil::rtrim(konto.isText() ? konto.text() : std::string())));
  declarePrivate("tfFremdBelNr", Value(textVar("cp_para").find("QX-FREMDNR=on") != std::string::npos));
  const Value fk = qx::INIFind(ini, Value("PARAMETER"), "FIRMAKTOINH");
  declarePrivate("tfFirmaAlsKontoInh", Value(fk.isText() && fk.text() == "J"));
  declarePrivate("aFavoriten", qx::INIFindArray(ini, Value("PARAMETER"), "SONSTIGEZAHLUNGEN_FAVORITEN"));
}

}  // namespace

// QxSepa(cBuchArt, nZusatz): the order window of the kind.
QX_FUNCTION(QxSepa) {
  const std::string art = args::textOr(args[0]);
  const double zusatz = args::numberOr(args[1]);
  // Must stand before the declarations, so that the privates belong to this call and end with it
  // on every return.
  qx::lang::PrivateScope scope;
  kontextDeklarieren(art, zusatz);
  // Needs nVerband, hence after the declarations; without VERBAND=on in cp_para the call ends with
  // no message.
  if (varZahl("nVerband") != 0 && textVar("cp_para").find("VERBAND=on") == std::string::npos) return Value(0);
  sepa::tabellenOeffnen();
  const std::string maske = "QxFib_SEPA_Auftraege.MSK";
  if (!qx::Qxfile(maske)) {
    sepa::meldung("Datei " + maske + " nicht vorhanden !");
    return Value(0);
  }
  qx::forms::QXPROJEKT(Value(maske));
  return Value(0);
}

QX_FUNCTION(QxSepa_GetZArtName) {
  int zart = 0;
  // A number passed in wins, even 0; otherwise the current SEPAKOPF record decides, and with that
  // table closed the kind stays 0.
  if (args[0].isNumber()) zart = args::intOr(args[0]);
  else if (qx::table::WorkArea* k = qx::table::areaByAlias("SEPAKOPF")) zart = static_cast<int>(zahl(*k, "ZART"));
  const int form = args::intOr(args[1]);
  return Value(sepa::zartName(textVar("cBuchArt"), varZahl("nVerband"), varZahl("nURV"), zart, form));
}

QX_FUNCTION(QxSepa_FremdNr) {
  const std::string bel = args::textOr(args[0]), fremd = args::textOr(args[1]);
  // The first number is returned when tfFremdBelNr is set or the second is blank; otherwise the
  // second is returned unchanged.
  if (varWahr("tfFremdBelNr") || leer(fremd)) return Value(bel);
  return Value(fremd);
}

