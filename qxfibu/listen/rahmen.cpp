/*
 * Drives the account reports from one table whose rows hold the INI file, section prefix, texts
 * and function names of each kind. An entry reads the INI file, opens the tables it needs, counts
 * the variants and runs the shared form over the filtered rows of ZWIPOS. A button of the form
 * reaches the dispatcher, which finds the table row again through the private cArt and calls the
 * run function by name. The steps share state through interpreter variables and the position of
 * ZWIPOS, not through arguments, so cArt must be in scope and ZWIPOS must stand on the chosen row
 * when a button is handled.
 */
#include "qxfibu/listen/rahmen.h"

#include "basics/druck/lilafunktion.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/masken/forms/runner.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/temp.h"

namespace qx::fibu::listen {

namespace {

// The name expressions are evaluated by the interpreter and read the INI array through the private
// named in the same row, so both must change together. A limit above kZeilen would count variants
// that have no row in ZWIPOS.
constexpr Bericht kBerichte[] = {
    {"OP", "QxListeOp", "QXLISTEOP.INI", "OP-", 14, "QXLISTEOP.INI  fehlt/falsch", "ListeOp", "aOpListe",
     "Offene Posten - Liste", "inifind(aOpListe,\"OP-\"+strzero(zwipos->(recno()),2),\"NAME\")"},
    {"KB", "QxListeKBlatt", "QXLISTEKBLATT.INI", "KBLATT-", 11, "QXListeKBlatt.INI  fehlt/falsch", "ListeKBlatt",
     "aKBlattINI", "Kontoblatt", "ListeKBlatt_Name()"},
    {"RG", "QxListeRg", "QXLISTERG.INI", "RG-", 10, "QXLISTERG.INI  fehlt/falsch", "ListeRg", "aRgListe",
     "Rechnungsliste", "inifind(aRgListe,\"RG-\"+strzero(zwipos->(recno()),2),\"NAME\")"},
    {"SUSA", "QxListeSuSa", "QXLISTESUSA.INI", "SUSA-", 10, "QXListeSuSa.INI  fehlt/falsch", "ListeSuSa",
     "aSuSaINI", "Summen & Salden - Liste", "inifind(aSuSaIni,\"SUSA-\"+strzero(zwipos->(recno()),2),\"NAME\")"},
    {"KST", "QxListeKST", "QXLISTEKST.INI", "KST-", 10, "QXListeKST.INI  fehlt/falsch", "ListeKST", "aKSTINI",
     "Kostenstellen / Kostenarten", "inifind(aKSTIni,\"KST-\"+strzero(zwipos->(recno()),2),\"NAME\")"},
    {"PV", "QxListePerVer", "QXLISTEPERVER.INI", "PERVER-", 10, "QXListePerVer.INI  fehlt/falsch", "ListePerVer",
     "aPerVerINI", "Periodenvergleich", "inifind(aPerVerIni,\"PERVER-\"+strzero(zwipos->(recno()),2),\"NAME\")"},
    {"ADR", "QxListeAdresse", "QXLISTEADRESSE.INI", "ADR-", 10, "QXListeAdresse.INI  fehlt/falsch", "ListeAdresse",
     "aAdresseINI", "Konten- / Adress- / Bank-Daten",
     "inifind(aAdresseIni,\"ADR-\"+strzero(zwipos->(recno()),2),\"NAME\")"},
};

// The variants work area has a row per variant of the largest report.
constexpr int kZeilen = 14;

std::string publicText(const char* name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}
// Joined without a separator, so the variables have to bring their own backslashes.
std::string firmaPfad() { return publicText("cQXLaufwerk") + publicText("cQXVerzeichniss"); }

// Gives the number as the INI sections spell it: 3 becomes "03", 14 stays "14".
std::string zweiStellen(long long n) { return (n >= 0 && n < 10 ? "0" : "") + std::to_string(n); }

// ZWIPOS with a record per possible variant; when the program has none
// open, one of its own in the temp folder.
table::WorkArea* zwipos() {
  table::KeepArea keep;
  if (!table::areaByAlias("ZWIPOS")) {
    // The field is never filled; only the record numbers matter, as they are the variant numbers.
    Value feld = Value::array({Value("NR"), Value("N"), Value(4), Value(0)});
    fibu::openTemp("QXZWIPOS", "ZWIPOS", Value::array({feld}));
  }
  table::WorkArea* z = table::areaByAlias("ZWIPOS");
  if (!z) return nullptr;
  // Also tops up a ZWIPOS that was already open. Surplus records do no harm, because the form's
  // filter hides them.
  while (z->lastRec() < kZeilen) {
    z->append();
    z->unlock();
  }
  return z;
}

// A run or print function reached by name; a missing one says so.
Value rufe(const std::string& name, std::initializer_list<Value> args) {
  if (!lang::isFunction(name)) {
    QxMsgBox("Programmteil " + name + " nicht vorhanden");
    return Value(0);
  }
  return lang::callFunction(name, args);
}

// Puts a public (or private) value back when the scope ends, also by error.
class Zurueck {
 public:
  // A variable that does not exist is remembered as nil, so the caller declares it first. Only the
  // pointer to the name is kept, which suits string literals.
  explicit Zurueck(const char* name) : name_(name) { lang::tryGetVariable(name_, wert_); }
  ~Zurueck() { lang::setVariable(name_, wert_); }
  Zurueck(const Zurueck&) = delete;
  Zurueck& operator=(const Zurueck&) = delete;

 private:
  const char* name_;
  Value wert_;
};

// The run function of a report: the key and the variant number (the row of
// ZWIPOS) as privates, the designer on the report INI file for -2, the
// print function for -3 and -5.
int lauf(const Bericht& b, const char* taste, const char* nummer, const std::string& druck, const Value& nKey) {
  lang::PrivateScope scope;
  lang::declarePrivate(taste, nKey);
  table::WorkArea* z = table::areaByAlias("ZWIPOS");
  // Row 2 gives "02". Without ZWIPOS, or past its end, the number is "00", which no variant
  // section has, as they start at 01.
  lang::declarePrivate(nummer, Value(zweiStellen(z && !z->eof() ? static_cast<long long>(z->recno()) : 0)));
  const long long key = nKey.isNumber() ? nKey.asInt() : 0;
  if (key == -2) LiLaDruck(Value(firmaPfad() + b.ini), Value("/DESIGNER"));
  else if (key == -3 || key == -5) rufe(druck, {});
  return 0;
}

}  // namespace

table::WorkArea* rahmenZwipos() { return zwipos(); }

const Bericht* bericht(std::string_view art) {
  for (const Bericht& b : kBerichte)
    if (art == b.art) return &b;
  return nullptr;
}

int variantenZahl(const Value& aIni, std::string_view praefix, int hoechstens) {
  // With names in 01 to 03, a blank one in 04 and a name in 05, the loop stops at n = 3; variant
  // 05 is not reached.
  int n = 0;
  while (n < hoechstens && !INIFind(aIni, Value(std::string(praefix) + zweiStellen(n + 1)), "NAME").empty()) ++n;
  return n;
}

void variantenFormular(const Value& aIni, std::string_view praefix, int hoechstens, const std::string& meldung,
                       const std::function<void()>& formular) {
  const int n = variantenZahl(aIni, praefix, hoechstens);
  // Set before the filter is installed, because the filter block reads nMax by name for each
  // record it tests.
  lang::setVariable("nMax", Value(n));
  if (n == 0) {
    QxMsgBox(meldung);
    return;
  }
  table::WorkArea* z = zwipos();
  if (!z) return;
  table::selectArea("ZWIPOS");
  // The form lists exactly the counted variants, in their order.
  z->setFilter(lang::eval("{|| zwipos->(recno())<=nMax}"), "zwipos->(recno())<=nMax");
  // Looks the area up by its alias again instead of using z, since the form may have closed ZWIPOS
  // in the meantime.
  struct OhneFilter {
    ~OhneFilter() {
      if (table::WorkArea* a = table::areaByAlias("ZWIPOS")) a->clearFilter();
    }
  } ohneFilter;
  // Only after the filter is set, so that the cursor lands on the first visible row.
  z->goTop();
  formular();
}

int listenEingang(const Bericht& b) {
  // Declared before rueckgabe, which holds a reference to it: destruction runs in reverse order,
  // so the tables are closed while the list still exists.
  Value tabellen = Value::newArray();
  lang::PrivateScope scope;
  lang::declarePrivate("nMax", Value(0));
  const Value ini = INIRead(firmaPfad() + b.ini);
  // Declared under the report's own name, because the form's name expression looks for it there
  // while the form is open.
  lang::declarePrivate(b.iniName, ini);
  const bool adresse = std::string_view(b.art) == "ADR";
  if (adresse) {
    ifopendbf(tabellen, "QXBZKTO", "BZ_KTO");
    ifopendbf(tabellen, "QXBZPOS", "BZ_POS");
  } else {
    ifopendbf(tabellen, "QXFIRMA", "FIRMA");
  }
  struct Rueckgabe {
    Value& t;
    bool adresse;
    ~Rueckgabe() {
      if (adresse) {
        ifclosedbf(t, "BZ_KTO");
        ifclosedbf(t, "BZ_POS");
      } else {
        ifclosedbfAll(t);
      }
    }
  } rueckgabe{tabellen, adresse};
  variantenFormular(ini, b.praefix, b.hoechstens, b.meldung, [&] { QxListe_MSK(b.art); });
  return 0;
}

int QxListe_MSK(std::string_view cArt) {
  lang::PrivateScope scope;
  // The dispatcher reads this private to learn which report the form was opened for. An unknown
  // kind still opens the form, with title and name expression left nil.
  lang::declarePrivate("cArt", Value(std::string(cArt)));
  lang::declarePrivate("cTitel", Value());
  lang::declarePrivate("cNamenfeld", Value());
  if (const Bericht* b = bericht(cArt)) {
    lang::setVariable("cTitel", Value(b->titel));
    lang::setVariable("cNamenfeld", Value(b->namenfeld));
  }
  forms::QXPROJEKT(Value("QxFib_Listen.MSK"));
  return 0;
}

Value QxListe_NachEingabe(const Value& nKey) {
  // Has to exist before Zurueck saves it, so that a real value is put back at the end.
  if (!lang::variableExists("IniMacroAufruf")) lang::declarePublic("IniMacroAufruf", Value(false));
  Zurueck macro("IniMacroAufruf");
  const long long key = nKey.isNumber() ? nKey.asInt() : 0;
  // Key -5 and the others leave the switch as the caller had it.
  if (key == -2 || key == -3) lang::setVariable("IniMacroAufruf", Value(false));
  Value art;
  lang::tryGetVariable("cArt", art);
  const Bericht* b = art.isText() ? bericht(art.text()) : nullptr;
  if (!b) return Value(0);
  return rufe(b->lauf, {nKey});
}

}  // namespace qx::fibu::listen

namespace {

using qx::lang::Value;
namespace listen = qx::fibu::listen;

// Dereferenced without a check, which holds as long as each key used here has its row in
// kBerichte.
QX_FUNCTION(QxListeSuSa) { return Value(listen::listenEingang(*listen::bericht("SUSA"))); }
QX_FUNCTION(QxListePerVer) { return Value(listen::listenEingang(*listen::bericht("PV"))); }
QX_FUNCTION(QxListeAdresse) { return Value(listen::listenEingang(*listen::bericht("ADR"))); }
QX_FUNCTION(QxListeKST) { return Value(listen::listenEingang(*listen::bericht("KST"))); }
QX_FUNCTION(QxListe_MSK) { return Value(listen::QxListe_MSK(qx::lang::args::textOr(args[0]))); }
QX_FUNCTION(QxListe_NachEingabe) { return listen::QxListe_NachEingabe(args[0]); }
// The two names become the privates in which the print function finds the key and the variant
// number, so they must match what that function reads.
QX_FUNCTION(ListeSuSa) {
  return Value(listen::lauf(*listen::bericht("SUSA"), "nSuSaWahl", "cSuSaNr", "ListeSuSa_Druck", args[0]));
}
QX_FUNCTION(ListePerVer) {
  return Value(listen::lauf(*listen::bericht("PV"), "nPerVerWahl", "cPerVerNr", "ListePerVer_Druck", args[0]));
}
QX_FUNCTION(ListeKST) {
  return Value(listen::lauf(*listen::bericht("KST"), "nKSTWahl", "cKSTNr", "ListeKST_Druck", args[0]));
}
QX_FUNCTION(ListeAdresse) {
  return Value(listen::lauf(*listen::bericht("ADR"), "nAdresseWahl", "cAdresseNr", "ListeAdresse_Druck", args[0]));
}

}  // namespace
