// The turnover-refund statements: per refund recipient (a one-time address
// of QXSAMM, reached by the item's SAMMKENN) a workbook copied from the
// company's template QXBONUS.XLS into the statement folder ([URV] VERZ) as
// <debtor>.XLS, filled with the address, the bank data and the figures of
// the debtor's value file <debtor>.INI (section WERTE, folder [URV] QXVERZ)
// by a spreadsheet command script (BONUS.SCR in the temp folder), then
// shown or printed.  A statement once made is the debtor's statement: later
// calls show or print it as it is.
//
// The script is run by the bridge program QXEXCEL (outside this system)
// when it is installed, else in this process by the spreadsheet script
// interpreter (qxexcelausgabe), which fills the template's named cells and
// prints to a PDF.  Nobody sees a spreadsheet window in this process, so a
// statement that is only shown is saved into its own workbook (a "SAVE"
// line closes the script there).  When the run in this process fails on a
// new statement, the copied template goes again: a copy never filled would
// later count as the debtor's finished statement.
//
// QxSepa_URVExcel makes the statement of the current item of the selection
// work table SEPAOP; QxSepa_URVExcelStapeldruck prints those of every item
// line of the order cNummer, after passing over nUspring lines.
#include <cstdio>
#include <string>

#include "basics/druck/wandel.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/spreadsheet/lauf.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/os/process.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"

namespace qx::fibu::sepa {

using lang::Value;

namespace {

std::string bruecke() { return textVar("cQXLaufwerk") + "\\QXFIBU\\QXEXCEL\\QXEXCEL.EXE"; }

std::string urvWert(const char* key) {
  Value ini;
  if (!lang::tryGetVariable("aSepaDBI", ini) || !ini.isArray()) return {};
  const Value v = INIFind(ini, Value("URV"), key);
  return v.isText() ? v.text() : std::string();
}

// A folder with one trailing backslash and the data drive in front unless
// it names its own drive.
std::string ordner(const std::string& roh) {
  std::string o = PruefBackSlash(textutil::rtrim(roh));
  if (o.size() < 2 || o[1] != ':') o = textVar("cQXLaufwerk") + o;
  return o;
}

void zeile(const std::string& pfad, const std::string& text, bool neu) { QxStrfile(text + "\r\n", pfad, !neu); }

// A value line.  The value goes in as a text literal of the script's
// expression syntax, whatever quotes it holds; a line break in it becomes
// a blank, as a value cannot span script lines.
std::string zelle(const std::string& name, std::string wert) {
  for (char& c : wert)
    if (c == '\r' || c == '\n') c = ' ';
  return "RANGE CHECK {\"" + name + "\",\"VALUE\"," + Variable2Text(Value(wert)) + "}";
}

std::string zahlText(double v, int stellen) {
  char b[40];
  std::snprintf(b, sizeof b, "%12.*f", stellen, v);
  std::string t = textutil::trim(b);
  for (char& c : t)
    if (c == '.') c = ',';
  return t;
}

// Runs the script through the bridge program and waits for it, or runs it
// in this process (a script that neither prints nor closes saving the
// workbook at its end).  false when the run in this process failed.
bool ausfuehren(const std::string& script, bool drucken) {
  if (Qxfile(bruecke())) {
    const os::ProcessResult r = os::startProgram(bruecke(), {script}, true);
    if (!r.started) meldung(bruecke() + " nicht gestartet: " + script);
    return true;
  }
  if (!drucken) zeile(script, "SAVE", false);
  return qxexcelausgabe(script) == 0;
}

}  // namespace

std::string urvDebitor(std::string_view nummer) {
  std::string d = textutil::rtrim(nummer.substr(0, std::min<std::size_t>(7, nummer.size())));
  if (const auto p = d.find('-'); p != std::string::npos) d.resize(p);
  return d;
}

std::string urvOrdner(const std::string& roh) { return ordner(roh); }

int urvStatement(const std::string& nummer, const std::string& sammkenn, bool drucken, const std::string& f,
                 const std::string& w) {
  const std::string script = textVar("cQXTemp") + "BONUS.SCR";
  const std::string d = urvDebitor(nummer);
  table::WorkArea* samm = table::areaByAlias("SAMM");
  if (!samm) opendbf("QXSAMM", "SAMM"), samm = table::areaByAlias("SAMM");
  bool da = false;
  if (samm && !leer(sammkenn)) {
    samm->setOrder(1);
    da = samm->seek(Value(sammkenn), false) && !samm->eof() &&
         textutil::trim(feld(*samm, "KENNUNG")) == textutil::trim(sammkenn);
  }
  if (!da) return meldung("Nicht als Einmal-Beleg definiert oder Adresse fehlt !"), 0;
  const std::string xls = f + d + ".XLS";
  auto anfang = [&] {
    if (drucken) zeile(script, "VISIBLE OFF", true);
    zeile(script, "USE " + xls, !drucken);
  };
  if (Qxfile(xls)) {
    anfang();
    if (drucken) {
      zeile(script, "PRINTOUT ", false);
      zeile(script, "CLOSE", false);
    }
    ausfuehren(script, drucken);
    return 0;
  }
  const std::string vorlage = textVar("cQXLaufwerk") + textVar("cQXVerzeichniss") + "QXBONUS.XLS";
  if (!Qxfile(vorlage)) return meldung("Datei: " + os::shownPath(vorlage) + " existiert nicht !"), 0;
  const std::string werte = w + d + ".INI";
  if (!Qxfile(werte)) return meldung("Datei: " + os::shownPath(werte) + " existiert nicht !"), 0;
  QXFILECOPY(vorlage, xls);
  if (!Qxfile(xls)) return meldung("Datei: " + os::shownPath(xls) + " konnte nicht erstellt werden !"), 0;
  anfang();
  auto s = [&](const char* name, const char* feldName, bool wandeln) {
    const std::string v = feld(*samm, feldName);
    zeile(script, zelle(name, wandeln ? ll_dos2oem(v) : v), false);
  };
  s("name1", "NAME1", true);
  s("name2", "NAME2", true);
  s("strasse", "STRASSE", true);
  s("plzort", "PLZORT", true);
  s("blz", "BLZ", false);
  s("bankkonto", "BANKKONTO", false);
  s("bankname", "BANKNAME", true);
  s("iban", "IBAN", false);
  s("bic", "BIC", false);
  s("lkz", "LKZ", true);
  zeile(script, zelle("datum", textVar("cp_datum")), false);
  const Value ini = INIRead(werte);
  auto t = [&](const std::string& name, const std::string& key) {
    const Value v = INIFind(ini, Value("WERTE"), key);
    zeile(script, zelle(name, v.isText() ? v.text() : std::string()), false);
  };
  t("jahr", "JAHR");
  t("schecknummer", "SCHECKNUMMER");
  t("kundennummer", "KUNDENNUMMER");
  for (int i = 1; i <= 15; ++i) {
    char k[16];
    std::snprintf(k, sizeof k, "SAMMELKD-%02d", i);
    t("kdid" + std::to_string(i), k);
  }
  t("steuernummer", "STEUERNUMMER");
  for (int i = 1; i <= 3; ++i) {
    char k[24];
    std::snprintf(k, sizeof k, "%02d", i);
    const Value u = INIFindNum(ini, Value("WERTE"), "BONUSUMSATZ-" + std::string(k));
    zeile(script, zelle("bonusumsatz" + std::string(k), zahlText(u.isNumber() ? u.asDouble() : 0, 2)), false);
  }
  for (int i = 1; i <= 3; ++i) {
    char k[24];
    std::snprintf(k, sizeof k, "%02d", i);
    const Value p = INIFindNum(ini, Value("WERTE"), "PROZENTSATZ-" + std::string(k));
    zeile(script, zelle("prozentsatz" + std::string(k), zahlText((p.isNumber() ? p.asDouble() : 0) / 100, 4)), false);
  }
  if (drucken) {
    zeile(script, "PRINTOUT ", false);
    zeile(script, "SAVE", false);
  }
  if (!ausfuehren(script, drucken)) QxFErase(xls);
  return 0;
}

int urvExcel(bool drucken) {
  table::WorkArea* op = table::areaByAlias("SEPAOP");
  if (!op || op->eof()) return meldung("Nicht als Einmal-Beleg definiert oder Adresse fehlt !"), 0;
  return urvStatement(feld(*op, "NUMMER"), feld(*op, "SAMMKENN"), drucken, ordner(urvWert("VERZ")),
                      ordner(urvWert("QXVERZ")));
}

int urvStapeldruck() {
  lang::PrivateScope scope;
  lang::declarePrivate("nUspring", Value(0));
  lang::callFunction("QXEMASK", {Value("FI URV DRUCK"), Value("Q=27 Q=-9")});
  if (lkey() != -9) return 0;
  table::WorkArea* s = table::areaByAlias("SEPASPLIT");
  table::WorkArea* rech = table::areaByAlias("RECH");
  if (!s || !rech) return 0;
  QxProgressStart("FI KZ PROGRESS", "Druck URV");
  QxProgressSet(static_cast<double>(s->lastRec()), "Druck URV \x81" "ber Excel");
  const std::string nr = textVar("cNummer");
  table::selectArea(s->number());
  QXSEEK("SEPASPLIT", 1, Value(nr), Value(""), 1);
  table::selectArea(s->number());
  int uspring = static_cast<int>(varZahl("nUspring"));
  for (; !s->eof() && feld(*s, "NUMMER") == nr; s->skip(1)) {
    QxProgressLauf();
    if (uspring > 0) {
      --uspring;
      continue;
    }
    const std::string key = pad(textVar("cOPArt"), 1) + pad(feld(*s, "BEL_NR"), 15) + pad(feld(*s, "FART"), 1) +
                            pad(feld(*s, "KONTONR"), 7);
    const Value g = QXSEEK("RECH", 1, Value(key));
    const bool da = !(g.isText() && g.text() == kEofMarker) && !rech->eof();
    urvStatement(da ? feld(*rech, "NUMMER") : std::string(), da ? feld(*rech, "SAMMKENN") : std::string(), true,
                 ordner(urvWert("VERZ")), ordner(urvWert("QXVERZ")));
    table::selectArea(s->number());
  }
  QxProgressENDE();
  return 0;
}

}  // namespace qx::fibu::sepa

QX_FUNCTION(QxSepa_URVExcel) {
  return qx::lang::Value(qx::fibu::sepa::urvExcel(args[0].isLogical() && args[0].logical()));
}
QX_FUNCTION(QxSepa_URVExcelStapeldruck) { return qx::lang::Value(qx::fibu::sepa::urvStapeldruck()); }
