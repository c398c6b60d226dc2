// The dunning's entry QxMahnung: the settings file QxMahnung.DBI of the
// company folder as privates (read with their defaults, written back in a
// fixed order when a run changed them), the default languages D and E when
// the code table has none, the highest defined level, the work table QXAKTMA
// copied from the template QXMAHN and held exclusively under the alias mahn,
// the side tables, and the dunning form.  A work table another clerk holds
// is neither recreated nor touched: the clerk is told and nothing is run.
#include <cstdlib>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/masken/forms/runner.h"
#include "platform/lang/dates.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/mahnung/factoring.h"
#include "qxfibu/mahnung/mahnung.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;

// A setting of QxMahnung.DBI: section, key, private, number or text, and
// whether it is written back.
struct Einstellung {
  const char* sektion;
  const char* key;
  const char* var;
  // Picks the reader when the settings are loaded: INIFindNum with 0 as fallback, or iniText with
  // an empty text. The write-back ignores it and passes the private's value as it stands.
  bool zahl;
};

// In the order of the write-back; GEBUEREN is read only.
const std::vector<Einstellung>& einstellungen() {
  // QxMahnung walks this table twice, once to declare the privates and once to write them back, so
  // a row added here is both loaded and saved.
  static const std::vector<Einstellung> e = {
      {"SELEKTION", "DRUCK-STUFE", "cBestStufe", false},
      {"SELEKTION", "DRUCK", "cJNDruck", false},
      {"SELEKTION", "SORTIERUNG", "nSort", true},
      {"SELEKTION", "ZINSEN", "cZinsen", false},
      {"SELEKTION", "MAHNSTOP", "cMahnStop", false},
      {"SELEKTION", "FAX", "cFax", false},
      {"SELEKTION", "FACTORING", "cSelectFactoring", false},
      {"SELEKTION", "NURZUMAHNENDE", "cNurZuMahnende", false},
      {"WERTE", "ZINSEN", "nZinsSatz", true},
      {"WERTE", "TAGE", "nJahrTage", true},
      {"WERTE", "LKZ", "cLKZ", false},
      {"WERTE", "GUT-KEINE-ZINSEN", "cGutKeineZinsen", false},
      {"WERTE", "BELASSEN", "cMahnBelassen", false},
      {"WERTE", "AB-MAHNSTUFE-ZINSEN", "cAbStufeMahnZinsen", false},
      {"WERTE", "VERJAEHRUNG", "nMonateVerjaehrung", true},
      {"WERTE", "KEIN-MAHNSTOP", "cKeinMahnstop", false},
      {"DOKU", "DIR", "cDokuDir", false},
      {"DOKU", "EXE", "cDokuExe", false},
      {"DRUCK", "BEDINGUNG", "cBedingungDruck", false},
  };
  return e;
}

// The number a text begins with (VAL): 0 when it holds none.
double zahlText(const std::string& t) {
  const std::string s = textutil::trim(t);
  // strtod stops at the first character that does not belong to a number: " 12.50 EUR" gives 12.5,
  // and a text that starts with a letter gives 0.
  return s.empty() ? 0.0 : std::strtod(s.c_str(), nullptr);
}

std::string iniText(const Value& ini, const char* sektion, const char* key) {
  // A missing or non-text entry becomes an empty text, so the private declared from it is a text
  // in every case.
  const Value v = INIFind(ini, Value(sektion), key);
  return v.isText() ? v.text() : std::string();
}

// The default languages, appended when the code table has no "FS" record.
void sprachenAnlegen(table::WorkArea& info) {
  table::KeepArea keep;
  // satzadd() takes no area and works on the selected one, so INFO is selected first; KeepArea
  // brings the caller's area back on every way out.
  table::selectArea(info.number());
  const int alt = info.order();
  info.setOrder(1);
  // One "FS" record of whatever language is enough to suppress both defaults, so a company that
  // keeps a single dunning language does not get the other one added again.
  const bool da = info.seek(Value("FS"), false);
  info.setOrder(alt);
  if (da) return;
  for (const auto& [k, t] : {std::pair{"D", "Deutsch"}, std::pair{"E", "Englisch"}}) {
    if (!satzadd()) {
      QxError("Mahnwesen: die Mahnsprache " + std::string(k) + " konnte nicht angelegt werden.");
      // A failed append is logged and the loop goes on, so the second language still gets its
      // chance.
      continue;
    }
    text(info, "ART", "FS");
    text(info, "KEY1", k);
    text(info, "TEXT1", t);
    info.commit();
    info.unlock();
  }
}

}  // namespace

std::string firmenOrdner() {
  std::string v = satz::publicText("cQXVerzeichniss");
  // The private is looked up under two spellings; the second counts only when the first is empty.
  if (v.empty()) v = satz::publicText("cQXVerzeichnis");
  return satz::publicText("cQXLaufwerk") + v;
}

Value listenTeil(const std::string& name, std::initializer_list<Value> args) {
  if (!lang::isFunction(name)) {
    QxMsgBox("Funktion " + name + " nicht vorhanden !");
    return Value();
  }
  return lang::callFunction(name, args);
}

bool listenKursDa() {
  // The rate function runs before nFwKurs is tested below. When it is not registered, the test
  // uses whatever rate the private already holds.
  if (lang::isFunction("FwrErmKurs")) {
    table::KeepArea keep;
    lang::callFunction("FwrErmKurs", {});
  }
  const std::string kode = textutil::trim(textVar("cFwKode"));
  std::string haus;
  // Without SYSDAT the house currency stays empty, and every non-blank cFwKode then counts as
  // foreign.
  if (table::WorkArea* sys = table::areaByAlias("SYSDAT")) haus = textutil::trim(feld(*sys, "FW_AKTFW"));
  // With cFwKode "USD", house currency "EUR" and nFwKurs 0 the list is refused. A blank code or
  // the house currency passes whatever the rate is.
  if (!kode.empty() && kode != haus && varZahl("nFwKurs") == 0) {
    QxMsgBox("F\x81r die W\x84hrung " + kode + " gibt es zum " + satz::publicText("cp_datum") +
             " keinen Kurs: die Liste wird nicht erstellt.");
    return false;
  }
  return true;
}

std::array<MahnStufe, 10> mahnStufen() {
  // Value-initialised, so a level without a record, or the whole array when INFO is not open,
  // reads as undefined with zero amounts.
  std::array<MahnStufe, 10> s{};
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info) return s;
  // The seeks below move INFO and need order 1; order and record are put back at the end so that
  // the caller's position survives.
  const int alt = info->order();
  const std::uint32_t satz = info->recno();
  info->setOrder(1);
  for (int n = 1; n <= 9; ++n) {
    if (!info->seek(Value("MF" + std::to_string(n)), false)) continue;
    // KEY1 must be exactly the digit: a found record with KEY1 "10" does not define level 1.
    if (textutil::trim(feld(*info, "KEY1")) != std::to_string(n)) continue;
    // TEXT1 holds three fixed columns: minimum in 0-9, fee in 10-19, days in 20-22. "     10.00
    // 5.00 14" gives 10, 5 and 14. The 30 blanks keep substr from throwing on a short text, whose
    // missing columns then count 0.
    const std::string t = feld(*info, "TEXT1") + std::string(30, ' ');
    s[n].da = true;
    s[n].minimum = zahlText(t.substr(0, 10));
    s[n].gebuehr = zahlText(t.substr(10, 10));
    s[n].tage = static_cast<int>(zahlText(t.substr(20, 3)));
  }
  info->setOrder(alt);
  info->goTo(satz);
  return s;
}

int QxMahnung() {
  const std::string ordner = firmenOrdner();
  const std::string dbi = ordner + "QxMahnung.DBI";
  Value aMahnung = INIRead(dbi);
  // Without a readable settings file an empty array takes its place, so each lookup below falls
  // back to its default.
  if (!aMahnung.isArray()) aMahnung = Value::newArray();

  // The privates live until this function returns. The form and the functions it calls by name
  // read them, so they have to be declared before the form runs, and the write-back has to happen
  // inside this scope.
  lang::PrivateScope scope;
  lang::declarePrivate("aMahnung", aMahnung);
  for (const auto& e : einstellungen()) {
    if (e.zahl) {
      const Value n = INIFindNum(aMahnung, Value(e.sektion), e.key);
      lang::declarePrivate(e.var, Value(n.isNumber() ? n.asDouble() : 0.0));
    } else {
      lang::declarePrivate(e.var, Value(iniText(aMahnung, e.sektion, e.key)));
    }
  }
  lang::declarePrivate("cGebuehren", Value(iniText(aMahnung, "SELEKTION", "GEBUEREN")));
  // Defaults for a blank setting: levels 1 to 3 selected, padded to 13 characters, and a year of
  // 365 days.
  if (leer(textVar("cBestStufe"))) lang::setVariable("cBestStufe", Value("123" + std::string(10, ' ')));
  if (varZahl("nJahrTage") == 0) lang::setVariable("nJahrTage", Value(365));

  lang::declarePrivate("cDatei", Value(ordner + "QXAKTMA"));
  lang::declarePrivate("cBisFrist", Value(datkurz(satz::publicText("cp_datum"))));
  lang::declarePrivate("cVKontonr", Value(std::string(7, ' ')));
  lang::declarePrivate("cBKontonr", Value(std::string(7, ' ')));
  lang::declarePrivate("cVernr", Value(std::string(3, ' ')));
  lang::declarePrivate("cObjnr", Value(std::string(8, ' ')));
  lang::declarePrivate("cGut_immer_Offen", Value("N"));
  lang::declarePrivate("cSelSprache", Value(" "));
  lang::declarePrivate("cSprache", Value(""));
  lang::declarePrivate("cSpracheTxt", Value("Deutsch"));
  lang::declarePrivate("tfFactoring", Value(firmaParameter("GD-FACTORING") == "ON"));
  lang::declarePrivate("cFactoring", Value(""));
  lang::declarePrivate("cZahlungBis", Value(lang::dtos(lang::today() - 1)));
  lang::declarePrivate("okDokuArchiv", Value(false));
  // The settings are written back at the end only if this has become true during the run.
  lang::declarePrivate("WerteGeaendert", Value(false));
  lang::declarePrivate("CP_FWR", Value(0));
  lang::declarePrivate("nMaxStufe", Value(0));
  lang::declarePrivate("aMahnDBF", Value::newArray());

  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info) {
    opendbf("QXINFO", "INFO");
    info = table::areaByAlias("INFO");
  }
  // cFactoring stays empty unless the setting is "J" and the function exists. The recording
  // searches it for an item's ZKODE and skips the item on a hit; an empty text excludes nothing.
  if (textVar("cSelectFactoring") == "J" && lang::isFunction("ZkodeFactoring")) {
    table::KeepArea keep;
    const Value f = lang::callFunction("ZkodeFactoring", {});
    lang::setVariable("cFactoring", Value(f.isText() ? f.text() : std::string()));
  }
  if (info) {
    sprachenAnlegen(*info);
    const auto stufen = mahnStufen();
    // Ascending, so the last defined level wins: with levels 1, 2 and 4 defined nMaxStufe becomes
    // 4, and with none it stays 0.
    for (int n = 1; n <= 9; ++n)
      if (stufen[n].da) lang::setVariable("nMaxStufe", Value(n));
  }

  // The work table: another clerk holding it keeps it as it is.
  const std::string datei = textVar("cDatei");
  bool frei = true;
  const bool vorhanden = Qxfile(datei + ".DBF");
  if (vorhanden) {
    table::KeepArea keep;
    // An exclusive open under a separate alias tests whether someone holds the table. It must come
    // before createTable, which would replace the file, and it is closed at once so that the table
    // can be recreated and reopened below.
    table::WorkArea* probe = table::useArea(true, "DBFNTX", datei + ".DBF", "MAHNPROBE", false);
    if (probe) table::closeArea();
    else frei = false;
  }
  table::WorkArea* mahn = nullptr;
  if (frei) {
    // Proposals of an earlier run survive only when the file exists and cMahnBelassen is "J".
    if (!vorhanden || textVar("cMahnBelassen") != "J") {
      table::KeepArea keep;
      opendbf("QXMAHN", "MAHNVORLAGE");
      if (table::WorkArea* v = table::areaByAlias("MAHNVORLAGE")) {
        // Only the template's structure is taken over, so the new work table starts empty.
        table::createTable(datei + ".DBF", v->structure());
        closedbf("MAHNVORLAGE");
      }
    }
    // The positions of the printed notices live and go with the proposals.
    if (!vorhanden || textVar("cMahnBelassen") != "J" || !Qxfile(datei + "P.DBF"))
      table::createTable(datei + "P.DBF", mahnPosStruktur());
    mahn = table::useArea(true, "DBFNTX", datei + ".DBF", "mahn", false);
  }
  // Opened only once mahn is held; if this open fails, mahn is closed again below and the run ends
  // before the form.
  table::WorkArea* pos = mahn ? table::useArea(true, "DBFNTX", datei + "P.DBF", "mahnpos", false) : nullptr;
  if (!mahn || !pos) {
    if (mahn) closedbf("mahn");
    QxMsgBox("Datei wird bereits benutz !");
    return 0;
  }

  Value liste = lang::getVariable("aMahnDBF");
  if (!table::areaByAlias("ADR")) ifopendbf(liste, "QXADR", "ADR");
  std::vector<std::string> eigene;
  // Opens a table only when its alias is not in use yet and remembers it in eigene, so the end
  // closes what was opened here and leaves the caller's tables open.
  auto still = [&](const char* name, const char* alias) {
    if (!table::areaByAlias(alias) && stillOeffnen(name, alias)) eigene.push_back(alias);
  };
  if (varWahr("tfFactoring")) still("QXDRECH", "DRECH");
  still("QXKUNDE", "KUNDE");
  still("QXPERS", "PERS");
  still("QXDINFO", "DINFO");

  table::selectArea(mahn->number());
  mahn->orderCreate(datei + ".NTX", "KONTONR", {}, false);
  mahn->goTop();

  // The form comes back until there is a reason to leave: no proposals left, proposals to be kept,
  // or the question answered with "JA" or not at all. Another answer, such as "NEIN", shows the
  // form again from the first proposal.
  for (;;) {
    forms::QXPROJEKT(Value("QxFib_Mahn.MSK"));
    // Looked up again after each round, because code run from the form may have closed the table.
    table::WorkArea* m = table::areaByAlias("mahn");
    if (!m || m->lastRec() == 0 || textVar("cMahnBelassen") == "J") break;
    const Value antwort = QXMENU("FI MAHN LOESCH");
    const std::string a = antwort.isText() ? textutil::trim(antwort.text()) : std::string();
    if (a == "JA") {
      table::selectArea(m->number());
      m->zap();
      if (table::WorkArea* p = table::areaByAlias("mahnpos")) {
        table::selectArea(p->number());
        // The kept positions belong to the proposals, so both tables are emptied together;
        // otherwise a later recording could match old positions to new proposals by account.
        p->zap();
      }
      break;
    }
    // A question nobody can answer (no mask, no input) leaves the proposals
    // as they are instead of bringing the form back without end.
    if (a.empty()) {
      QxError("Mahnwesen: die Frage FI MAHN LOESCH blieb ohne Antwort; die Vorschlaege bleiben stehen.");
      break;
    }
    table::selectArea(m->number());
    m->goTop();
  }

  closedbf("mahn");
  closedbf("mahnpos");
  ifclosedbfAll(liste);
  for (const auto& a : eigene) closedbf(a);

  if (varWahr("WerteGeaendert")) {
    // Starts from the array that was read, so entries outside the table, such as GEBUEREN, are
    // carried along.
    Value ini = lang::getVariable("aMahnung");
    for (const auto& e : einstellungen()) {
      Value v;
      lang::tryGetVariable(e.var, v);
      ini = INISet(ini, Value(e.sektion), e.key, v);
    }
    INIWrite(ini, dbi);
  }
  return 0;
}

}  // namespace qx::fibu::listen

namespace {
QX_FUNCTION(QxMahnung) { return qx::lang::Value(qx::fibu::listen::QxMahnung()); }
}  // namespace
