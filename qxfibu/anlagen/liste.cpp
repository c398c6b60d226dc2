// The asset lists (menu L/G, and F6 of the register form): the variants of
// QXLISTEAFA.INI offered in the form QXFIB_LISTEAFA.MSK (QxListeAFA,
// ListeAFA), the print run with its selection mask "FI LISTE AFA", its
// memory QXLISTEAFA.DBI and the fiscal year's dates (ListeAFA_Druck), the
// values of one company's assets in the list table afazwi
// (ListeAFA_LOAD), the split of the lines by cost centre, and the helpers
// the print definition calls (ListeAFA_VorPos, ListeAFA_Bezeich,
// ListeAFA_Designer).
//
// Each line of afazwi carries the asset number SNR and the inventory
// number in its full 15 characters: the line's asset is found by SNR, so
// an asset without an inventory number, or two whose numbers share their
// first ten characters, never reach another asset's record.  Blank asset
// records (assets deleted) are passed over.  The value run reads the
// names of accounts, cost centres and types through aliases of its own
// (ZWIKTO, ZWIINFO), so the chart of accounts and the code table of the
// current company stay in place under KTO and INFO while another company
// of a consolidated list is read.  A list split by cost centre is split
// once, at its end; every company splits the lines it made.
#include <algorithm>
#include <string>
#include <vector>

#include "basics/druck/lilafunktion.h"
#include "basics/druck/stapel.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "basics/masken/forms/runner.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/anlagen/anlagen.h"
#include "qxfibu/anlagen/anlagen_intern.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/lookup.h"
#include "qxfibu/listen/rahmen.h"
#include "qxfibu/stamm/definition/rahmen.h"

namespace qx::fibu::anlagen {

using lang::Value;

namespace {

// The limit handed to the variant count, and the number of records ZWIPOS is filled up to. The two
// belong together, because the record number in ZWIPOS is the number of the variant's section.
constexpr int kVarianten = 20;

std::string trimR(std::string_view s) { return textutil::rtrim(s); }
std::string trimA(std::string_view s) { return textutil::trim(s); }
// Two digits for section names and months: 7 becomes "07", and a negative number counts as 0.
std::string zwei(long long n) { return satz::zeroPadded(static_cast<std::uint64_t>(n < 0 ? 0 : n), 2); }

// A missing key, or a value that is not text, reads as an empty string, so callers need no type
// check.
std::string iniText(const Value& ini, const std::string& section, const char* key) {
  const Value v = INIFind(ini, Value(section), key);
  return v.isText() ? v.text() : std::string();
}

std::string firmaDatei(const char* name) { return textVar("cQXLaufwerk") + textVar("cQXVerzeichniss") + name; }

// The fields of the list table, in their order.
Value zwiStruktur() {
  auto f = [](const char* n, const char* t, int l, int d) {
    return Value::array({Value(n), Value(t), Value(l), Value(d)});
  };
  // LaengeKST() may give 0, and a character field needs a width of at least 1.
  const int kst = std::max(1, LaengeKST());
  // afazwi and the split table are both made from this structure, which lets SATZCOPY carry a line
  // from one to the other. A field added here reaches both tables.
  return Value::array({f("KONTONR", "C", 7, 0),    f("KONTOBEZ", "C", 30, 0),   f("KST", "C", kst, 0),
                       f("KSTBEZ", "C", 30, 0),    f("AFA_ART", "C", 10, 0),    f("AFA_ARTBEZ", "C", 30, 0),
                       f("INVENTARNR", "C", 15, 0), f("BEZEICH1", "C", 30, 0),  f("BEZEICH2", "C", 30, 0),
                       f("BEZEICH3", "C", 30, 0),  f("BEZEICH4", "C", 30, 0),   f("PREIS", "N", 15, 2),
                       f("ZUGANG", "N", 15, 2),    f("TZUGANG", "N", 15, 2),    f("ABGANG", "N", 15, 2),
                       f("ABSCHR", "N", 15, 2),    f("ABKUM", "N", 15, 2),      f("BUCHWERT", "N", 15, 2),
                       f("BUCHWERTVJ", "N", 15, 2), f("ABBETRAG", "N", 15, 2),  f("ZEIT_AFA", "N", 15, 2),
                       f("ZEIT_BWERT", "N", 15, 2), f("L_D", "C", 1, 0),        f("PROZ", "N", 7, 2),
                       f("SNR", "C", 5, 0)});
}

bool gefunden(const Value& r) { return !(r.isText() && r.text() == kEofMarker); }

// The record an index seek reached, when its key begins with key.
bool sucheAuf(const char* alias, int order, const std::string& key, const char* felder) {
  table::WorkArea* a = table::areaByAlias(alias);
  // A table that is not open counts as "not found", just like a failed seek.
  if (!a || !gefunden(QXSEEK(alias, order, Value(key)))) return false;
  if (a->eof()) return false;
  // The index fields are evaluated in the table's own area and compared with the key, so a seek
  // that comes to rest on a neighbouring record is refused. The comparison covers the length of
  // the key: SNR alone accepts the first of the asset's year records.
  const Value k = lang::eval(std::string(alias) + "->(" + felder + ")");
  return k.isText() && k.text().compare(0, key.size(), key) == 0;
}

// The day before a date YYYYMMDD.
std::string vortag(const std::string& d) {
  // Taking one day off may need the month and the year as well: 20200701 gives 20200630, 20210101
  // gives 20201231, and 20240301 gives 20240229 because 2024 is a leap year.
  int j = ziffern(d, 0, 4), m = ziffern(d, 4, 2), t = ziffern(d, 6, 2) - 1;
  if (t < 1) {
    if (--m < 1) {
      m = 12;
      --j;
    }
    static const int tage[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    t = tage[m - 1] + (m == 2 && ((j % 4 == 0 && j % 100 != 0) || j % 400 == 0) ? 1 : 0);
  }
  return satz::zeroPadded(static_cast<std::uint64_t>(j), 4) + zwei(m) + zwei(t);
}

// AFAJJ on the record of the year table in force; empty = none.
bool jahrSatz(const std::string& snr, const std::string& jahr) {
  // jahr is a year such as "2024" or "GESA" for the total record. The key is a prefix, so the four
  // characters are enough for the longer JAHR field.
  return sucheAuf("AFAJJ", 1, snr + jahr, "SNR + JAHR");
}

// BUCH_WERT + the movements' book values - the special book value of the
// year record AFAJJ stands on (0 at its end); the movement totals of that
// year set first.
double buchwert(table::WorkArea& jj) {
  if (jj.eof()) {
    // Without a year record tzu_erm is not called, so the six totals are cleared here. Otherwise
    // those of the record read before would stay in force.
    for (const char* t : {"nTZuGesamt", "nTZuAfa", "nTZuBWert", "nTAbGesamt", "nTAbAfa", "nTAbBWert"})
      varSetzen(t, Value(0LL));
    return 0;
  }
  tzu_erm();
  return zahl(jj, "BUCH_WERT") + varZahl("nTZuBWert") - varZahl("nTAbBWert") - zahl(jj, "SON_BWERT");
}

// The year table of a valuation under AFAJJ, from the company's folder.
void jahrTabelle(const std::string& dir, bool steuer) {
  // Both valuations use the alias AFAJJ, so the code that reads year records need not know which
  // one is open. cLastBilanzArt must change together with the table, as it records which one that
  // is.
  opendbf(steuer ? "QXAFA2JAHR" : "QXAFAJAHR", "AFAJJ", "", true, dir);
  varSetzen("cLastBilanzArt", Value(steuer ? "S" : "H"));
}

bool imBereich(const std::string& wert, const char* von, const char* bis) {
  const std::string v = textVar(von), b = textVar(bis);
  // A blank lower bound switches the whole test off, whatever the upper bound holds. Otherwise
  // both ends belong to the range and are compared as text.
  if (trimA(v).empty()) return true;
  return !(wert < v || wert > b);
}

// The split of the lines recs of afazwi (the ones this company made) by
// cost centre, appended to the split table afakstzwi.
void kstAufteilen(const std::vector<std::uint32_t>& recs) {
  table::WorkArea& zwi = satz::areaOf("AFAZWI", "ListeAFA_LOAD");
  // The first company to be split creates the table and later ones append to it. If it cannot be
  // created, a message appears and the list stays unsplit.
  if (!table::areaByAlias("AFAKSTZWI")) {
    std::string datei = textVar("cQXTemp") + "AFAAUFTEIL";
    satz::KeepArea keep;
    if (CreateDBFTemp(datei, std::string("AFAKSTZWI"), zwiStruktur()) != 0) {
      QxMsgBox(verzeichnisNichtBenutzbar(textVar("cQXTemp")));
      return;
    }
    varSetzen("cAfaAufteilDatei", Value(datei));
  }
  table::WorkArea& ziel = satz::areaOf("AFAKSTZWI", "ListeAFA_LOAD");
  const std::string kv = trimA(textVar("cKSTVon")), kb = trimA(textVar("cKSTBis"));
  // The same rule as imBereich, but on trimmed values, since the bounds and the KST fields may
  // differ in width.
  auto kstDrin = [&](const std::string& k) { return kv.empty() || !(trimA(k) < kv || trimA(k) > kb); };
  // The new record has to be added with the split table selected. SATZCOPY then fills it from the
  // line afazwi stands on, and the caller overwrites the fields that differ.
  auto zeile = [&]() {
    table::selectArea(ziel.number());
    satzadd();
    SATZCOPY("AFAZWI");
  };
  table::selectArea(zwi.number());
  for (zwi.goTop(); !zwi.eof(); table::selectArea(zwi.number()), zwi.skip(1)) {
    // The lines of companies read earlier are in afazwi too, but AFA and AFAKST now belong to the
    // present company. Looking those lines up here could hit another company's asset with the same
    // SNR.
    if (std::find(recs.begin(), recs.end(), zwi.recno()) == recs.end()) continue;
    const std::string snr = feld(zwi, "SNR");
    if (!sucheAuf("AFA", 3, snr, "SNR")) continue;
    table::WorkArea& afa = satz::areaOf("AFA", "ListeAFA_LOAD");
    if (!sucheAuf("AFAKST", 1, snr, "SNR")) {
      // An asset without split lines goes in full to its own cost centre. If that is blank or
      // outside the range, it gets no line in the split table.
      const std::string k = feld(afa, "KST");
      if (leer(k) || !kstDrin(k)) continue;
      zeile();
      text(ziel, "KST", k);
      geld(ziel, "PROZ", 100);
      ziel.unlock();
      continue;
    }
    table::WorkArea& kst = satz::areaOf("AFAKST", "ListeAFA_LOAD");
    double summe = 0, prozente = 0;
    std::uint32_t letzte = 0;
    int anzahl = 0;
    const double abschr = zahl(zwi, "ABSCHR");
    for (; !kst.eof() && feld(kst, "SNR") == snr; kst.skip(1)) {
      // Shares outside the range are left out of summe and prozente as well. The percentages then
      // usually stay below 100, and the rest is not pushed onto the last share printed.
      if (!kstDrin(feld(kst, "KST"))) continue;
      ++anzahl;
      zeile();
      text(ziel, "KST", feld(kst, "KST"));
      geld(ziel, "PROZ", zahl(kst, "PROZ"));
      geld(ziel, "ABSCHR", abschr * 0.01 * zahl(kst, "PROZ"));
      // Only the depreciation is divided. The other amounts stay on the asset's first share and
      // are zero on the following ones, so that a total over the list counts them once.
      if (anzahl > 1)
        for (const char* f : {"PREIS", "ZUGANG", "ABGANG", "BUCHWERT", "BUCHWERTVJ", "ABKUM"}) geld(ziel, f, 0);
      // The stored amount is read back because the field has rounded it to two decimals. Shares of
      // 33.33, 33.33 and 33.34 % of 10.00 are stored as 3.33 each, which makes 9.99, and the last
      // one is then raised by 0.01 to 3.34.
      summe += zahl(ziel, "ABSCHR");
      prozente += zahl(kst, "PROZ");
      letzte = ziel.recno();
      ziel.unlock();
      table::selectArea(kst.number());
    }
    // The last share takes the rounding rest when the shares make 100 %.
    if (letzte > 0 && chck(summe) != chck(abschr) && chck(prozente) == 100) {
      table::selectArea(ziel.number());
      ziel.goTo(letzte);
      if (satzlock()) {
        geld(ziel, "ABSCHR", zahl(ziel, "ABSCHR") + abschr - summe);
        ziel.unlock();
      }
    }
  }
}

// The temp table datei (closed under alias alt) opened again exclusively
// under alias neu and indexed on key into the index file ntx.
void neuOeffnen(const char* alt, const std::string& datei, const char* neu, const std::string& key,
                const std::string& ntx) {
  // The table must be closed under its old alias before it can be opened exclusively.
  closedbf(alt);
  lang::PrivateScope scope;
  // The expression below names these privates instead of containing their values, so quotes in a
  // path or a sort key cannot break it. The scope drops them on return.
  lang::declarePrivate("cAfaDatei", Value(datei + ".DBF"));
  lang::declarePrivate("cAfaNtx", Value(ntx));
  lang::declarePrivate("cAfaKey", Value(key));
  lang::eval(std::string("DBUSEAREA(.T., 'DBFNTX', cAfaDatei, '") + neu + "', .F.), ORDCREATE(cAfaNtx, , cAfaKey)");
  satz::areaOf(neu, "ListeAFA_Druck").goTop();
}

// The split table in place of afazwi, indexed on the sort expression.
void aufteilungEinsetzen(std::string& zwiDatei) {
  // Without a split table afazwi stays as it is, and zwiDatei keeps its name.
  if (!table::areaByAlias("AFAKSTZWI")) return;
  // The caller's file name has to follow the exchange, because for print kind "6" ListeAFA_Druck
  // opens this file again under AFA2ZWI.
  zwiDatei = textVar("cAfaAufteilDatei");
  closedbf("AFAZWI");
  // The index file takes the split table's name: for print kind "6" the
  // first valuation's split table stays open (AFA2ZWI) with its index
  // while the second is made under another name.
  neuOeffnen("AFAKSTZWI", textVar("cAfaAufteilDatei"), "AFAZWI", textVar("cSortierung"), textVar("cAfaAufteilDatei"));
}

// The selection values of a list run, declared in their order: the
// variant's keys, the ranges blank, the first inventory number of an
// inventory sheet, the remembered year (or, arbeitsjahr, the working
// date's when none is remembered), heading, substitute date and companies.
void auswahlWerte(const Value& aIni, const Value& memo, const std::string& nr, const std::string& art, bool arbeitsjahr) {
  // No PrivateScope is opened here: the values belong to the scope of the caller, where the mask,
  // the value run and the print definition can still read them.
  const std::string section = "AFA-" + nr;
  lang::declarePrivate("cSortierung", Value(iniText(aIni, section, "SORTIERUNG")));
  lang::declarePrivate("cZwischensumme", Value(iniText(aIni, section, "ZWISCHENSUMME")));
  lang::declarePrivate("cErsteDruckspalte", Value(iniText(aIni, section, "ERSTEDRUCKSPALTE")));
  lang::declarePrivate("cGruppenUeberschrift", Value(iniText(aIni, section, "GRUPPEN-UEBERSCHRIFT")));
  for (const auto& [n, w] : {std::pair{"cKTOVon", 7}, {"cKTOBis", 7}, {"cKSTVon", 8}, {"cKSTBis", 8},
                             {"cAfaVon", 10}, {"cAfaBis", 10}})
    lang::declarePrivate(n, Value(std::string(static_cast<std::size_t>(w), ' ')));
  // For an inventory sheet the number of the register's asset becomes the lower bound. The upper
  // one is blank at first, and if it remains so ListeAFA_Druck copies the lower one into it, which
  // makes a list of that one number.
  lang::declarePrivate("cVInvNr", Value(art == "4" ? pad(textVar("cInventarnr"), 15) : std::string(15, ' ')));
  lang::declarePrivate("cBInvNr", Value(std::string(15, ' ')));
  const Value jahr = INIFindNum(memo, Value("EINGABE"), "JAHR");
  // A remembered year that is missing or not a number counts as 0. With arbeitsjahr the last four
  // characters of cp_datum then replace it, so "15.04.2024" gives 2024.
  long long nJahr = jahr.isNumber() ? jahr.asInt() : 0;
  if (nJahr == 0 && arbeitsjahr) {
    const std::string d = satz::publicText("cp_datum");
    nJahr = ziffern(d, d.size() >= 4 ? d.size() - 4 : 0, 4);
  }
  lang::declarePrivate("nAfaJahr", Value(nJahr));
  // The heading is remembered per variant, under a key such as UEBERSCHRIFT-03. The year, the
  // substitute date and the companies are shared by all variants.
  lang::declarePrivate("cUeberschrift", Value(textVon(INIFind(memo, Value("EINGABE"), "UEBERSCHRIFT-" + nr))));
  lang::declarePrivate("cErsatzDatum", Value(textVon(INIFind(memo, Value("EINGABE"), "ERSATZDATUM"))));
  lang::declarePrivate("oKonsoldiert", Value());
  lang::declarePrivate("aKonsoldiert", INIFind(memo, Value("EINGABE"), "KONSOLDIERT"));
  lang::declarePrivate("cKSTAufgeteilt", Value("N"));
  lang::declarePrivate("nVMonat", Value(0LL));
  lang::declarePrivate("nBMonat", Value(0LL));
  lang::declarePrivate("okSteuerBilanz", Value(false));
}

}  // namespace

// Puts AFA on the asset of the current list line and selects afazwi again. The result is 0 whether
// or not the asset was found, so a caller that depends on it must test AFA itself, as the
// inventory sheet does with eof().
int ListeAFA_VorPos() {
  table::WorkArea* zwi = table::areaByAlias("AFAZWI");
  if (!zwi || zwi->eof()) return 0;
  QXSEEK("AFA", 3, Value(feld(*zwi, "SNR")));
  table::selectArea(zwi->number());
  return 0;
}

std::string ListeAFA_Bezeich() {
  table::WorkArea* afa = table::areaByAlias("AFA");
  if (!afa) return {};
  std::string b[4];
  for (int i = 0; i < 4; ++i) b[i] = trimR(feld(*afa, "BEZEICH" + std::to_string(i + 1)));
  // Empty lines are dropped at the end but kept in between: "A", "", "C", "" becomes three lines,
  // the second one empty. The first line stays even when it is empty.
  int n = 4;
  while (n > 1 && b[n - 1].empty()) --n;
  std::string s = b[0];
  for (int i = 1; i < n; ++i) s += "\n" + b[i];
  return s;
}

// Answers the print definition's questions about the group of the current line: KOPF is its
// heading, on its first line only, and TEXT the same heading on any line. ENDE and LETZTE tell
// whether the group or the list ends here. SUMME is the total of feldName within the group up to
// this line, and GESAMT that of the whole list. The type of the result depends on was alone, so a
// missing or finished table yields 0, "" or false.
Value ListeAFA_Gruppe(const std::string& was, const std::string& feldName) {
  const bool zahlWert = was == "SUMME" || was == "GESAMT", textWert = was == "KOPF" || was == "TEXT";
  const Value nichts = zahlWert ? Value(0.0) : textWert ? Value("") : Value(false);
  table::WorkArea* zwi = table::areaByAlias("AFAZWI");
  if (!zwi || zwi->eof()) return nichts;
  satz::KeepArea keep;
  table::selectArea(zwi->number());
  const std::uint32_t rec = zwi->recno();
  // The print walks through afazwi itself, so on every way out the table must stand on the line it
  // stood on at the call.
  struct Zurueck {
    table::WorkArea& a;
    std::uint32_t r;
    ~Zurueck() { a.goTo(r); }
  } zurueck{*zwi, rec};
  const std::string gruppe = trimA(textVar("cZwischensumme")), kopf = trimA(textVar("cGruppenUeberschrift"));
  // Numbers, dates and other values become text, so that group values can be compared whatever
  // their type. The expression is evaluated in the selected area, which is afazwi here.
  auto wert = [](const std::string& e) {
    const Value v = lang::eval(e);
    return v.isText() ? v.text() : satz::valueText(v);
  };
  const std::string hier = gruppe.empty() ? std::string() : wert(gruppe);
  // The line step lines away in the index order (false beyond either end),
  // its group value into w.
  auto nachbar = [&](int step, std::string* w) {
    // The step starts from rec, so calls do not build on one another. The table is left on the
    // neighbour, hence the goTo(rec) before an expression of the current line is evaluated.
    zwi->goTo(rec);
    zwi->skip(step);
    if (zwi->eof() || zwi->bof() || zwi->recno() == rec) return false;
    if (w) *w = gruppe.empty() ? std::string() : wert(gruppe);
    return true;
  };
  std::string w;
  if (was == "KOPF") {
    if (kopf.empty()) return nichts;
    // Without a grouping expression the whole list is one group, and only its first line carries
    // the heading.
    const bool beginnt = !nachbar(-1, &w) || (!gruppe.empty() && w != hier);
    zwi->goTo(rec);
    return beginnt ? Value(trimR(wert(kopf))) : nichts;
  }
  if (was == "ENDE") return Value(!gruppe.empty() && (!nachbar(1, &w) || w != hier));
  if (was == "LETZTE") return Value(!nachbar(1, nullptr));
  if (was == "TEXT") {
    zwi->goTo(rec);
    return Value(trimA(kopf.empty() ? hier : wert(kopf)));
  }
  if (!zahlWert) return nichts;
  double summe = 0;
  if (was == "GESAMT") {
    for (zwi->goTop(); !zwi->eof(); zwi->skip(1)) summe = chck(summe + zahl(*zwi, feldName));
    return Value(summe);
  }
  // The lines of the group up to this one, back to where its value began.
  zwi->goTo(rec);
  // Walks back from this line until the group value changes or the table begins. This relies on
  // the index keeping the lines of a group together. With 100 and 50 in group A followed by 70 in
  // group B, the three lines give 100, 150 and 70. Without grouping it is a running total from the
  // top.
  for (;;) {
    summe = chck(summe + zahl(*zwi, feldName));
    const std::uint32_t r = zwi->recno();
    zwi->skip(-1);
    if (zwi->bof() || zwi->eof() || zwi->recno() == r || (gruppe.empty() ? false : wert(gruppe) != hier)) break;
  }
  return Value(summe);
}

// Adds one company's assets to the afazwi already open. For an asset it applies the selection,
// fixes the valuation, works out the values of the list year and adds them to the line with the
// same sort key. It expects the dates, years and ranges that ListeAFA_Druck has set as privates.
// Order matters inside, because helpers such as tzu_erm return their results in shared variables.
int ListeAFA_LOAD(int /*nFirma*/, const std::string& cFirmaName, const std::string& cVerzeichIn) {
  std::string dir = cVerzeichIn;
  // A folder with a drive letter or a leading double backslash is used as it stands, and any other
  // gets the program's drive in front. An empty one stays empty and is passed on as such to
  // opendbf.
  if (!dir.empty() && !(dir.size() > 1 && dir[1] == ':') && dir.rfind("\\\\", 0) != 0)
    dir = textVar("cQXLaufwerk") + dir;
  if (!dir.empty() && dir.back() != '\\') dir += '\\';
  opendbf("QXKTO", "ZWIKTO", "", true, dir);
  opendbf("QXINFO", "ZWIINFO", "", true, dir);
  for (const char* v : {"nPreis1", "nZugang1", "nAbgang1", "nAbschr1", "nAbKum1", "nBWert1", "nBWertV1", "nTZuGesamt",
                        "nTZuAfa", "nTZuBWert", "nTAbGesamt", "nTAbAfa", "nTAbBWert", "nTZugang"})
    if (!lang::variableExists(v)) lang::declarePrivate(v, Value(0LL));
  opendbf("QXAFA", "AFA", "", true, dir);
  jahrTabelle(dir, false);
  opendbf("QXAFATZUGANG", "TZUGANG", "", true, dir);
  opendbf("QXAFAKST", "AFAKST", "", true, dir);
  table::WorkArea& afa = satz::areaOf("AFA", "ListeAFA_LOAD");
  table::WorkArea& zwi = satz::areaOf("AFAZWI", "ListeAFA_LOAD");
  QxProgressSet(afa.lastRec(), trimA(cFirmaName) + " AFA-Werte werden ermittelt");

  const std::string art = textVar("cDruckArt");
  const bool steuerWahl = textVar("cBilanzArt") == "S";
  const std::string vd = textVar("cVDatum"), bd = textVar("cBDatum"), ld = textVar("cLDatum");
  const std::string jj = textVar("cAfaJJ"), vjj = textVar("cAfaVJJ");
  const std::string vinv = textVar("cVInvNr"), binv = textVar("cBInvNr");
  // Both bounds name the same number: the asset can be sought directly, and the loop ends after
  // the first line written.
  const bool eineNummer = !trimA(vinv).empty() && vinv == binv;
  const std::string sort = textVar("cSortierung");
  const bool zeitWerte = varZahl("nBMonat") != 0;
  bool steuerOffen = false;
  std::vector<std::uint32_t> neu;

  table::selectArea(afa.number());
  afa.setOrder(0);
  afa.goTop();
  if (eineNummer) {
    QXSEEK("AFA", 1, Value(vinv));
    // The seek needs order 1, while the loop runs in record order from the record that was found.
    afa.setOrder(0);
  }
  for (; !afa.eof(); table::selectArea(afa.number()), afa.skip(1)) {
    const std::string snr = feld(afa, "SNR");
    if (leer(snr)) continue;
    const std::string zu = feld(afa, "ZUGANG"), ab = feld(afa, "ABGANG");
    // Both ends of the fiscal year count. The dates are YYYYMMDD, so comparing them as text puts
    // them in the right order.
    const bool abImJahr = !leer(ab) && vd <= ab && ab <= bd;
    // Kind "5" takes assets with a disposal in the year, whole or partial. The other kinds except
    // "4" drop assets without cost, those disposed of before the year and those acquired after it.
    // For 2024 a disposal on 20231215 is left out, and one on 20240310 stays in.
    if (art == "5") {
      if (!abImJahr && tzu_akt("A", vd, bd) == 0) continue;
    } else if (art != "4") {
      if (zahl(afa, "BETRAG") == 0 || (!leer(ab) && ab < vd) || zu > bd) continue;
    }
    // The valuation: the tax schedule where the asset has one.
    bool steuer = false;
    if (steuerWahl) {
      // The tax table has to be open under AFAJJ before the asset can be looked up in it. If it
      // has no records there, the commercial table takes its place again, so that all later reads
      // use one valuation. steuerOffen saves the reopening after an asset that had a tax schedule.
      if (!steuerOffen) jahrTabelle(dir, true);
      steuerOffen = true;
      steuer = sucheAuf("AFAJJ", 1, snr, "SNR");
      if (!steuer) {
        jahrTabelle(dir, false);
        steuerOffen = false;
      }
    }
    varSetzen("okSteuerBilanz", Value(steuer));
    table::selectArea(afa.number());
    const std::string typ = feld(afa, steuer ? "AFA_2ART" : "AFA_ART");
    if (!imBereich(feld(afa, "KONTONR"), "cKTOVon", "cKTOBis") || !imBereich(feld(afa, "KST"), "cKSTVon", "cKSTBis") ||
        !imBereich(feld(afa, "INVENTARNR"), "cVInvNr", "cBInvNr") || !imBereich(typ, "cAfaVon", "cAfaBis"))
      continue;

    // The values of the asset.
    table::WorkArea& jt = satz::areaOf("AFAJJ", "ListeAFA_LOAD");
    const double betrag = zahl(afa, "BETRAG");
    // The cost plus the net partial additions up to the list year: 12,000.00 with an addition of
    // 2,400.00 gives 14,400.00.
    double preis = betrag + afa_KAbschr(jj, 1);
    double zugang = (vd <= zu && zu <= bd ? betrag : 0) + tzu_akt("Z", vd, bd);
    double abgang = (abImJahr ? zahl(afa, "ABBETRAG") : 0) + tzu_akt("A", vd, bd);
    std::string ld1;
    double abschr = 0;
    if (jahrSatz(snr, jj)) {
      ld1 = feld(jt, "LINEAR");
      table::selectArea(jt.number());
      tzu_erm();
      abschr = zahl(jt, "BETRAG") + varZahl("nTZuAfa") - varZahl("nTAbAfa") + zahl(jt, "SON_BETRAG");
    } else {
      for (const char* t : {"nTZuGesamt", "nTZuAfa", "nTZuBWert", "nTAbGesamt", "nTAbAfa", "nTAbBWert"})
        varSetzen(t, Value(0LL));
    }
    // Taken now, because the calls below run tzu_erm for other years and overwrite nTZuGesamt.
    const double tZugang = varZahl("nTZuGesamt");
    double abkum = afa_KAbschr(jj, 0);
    double bwert = 0, bwertV = 0;
    if (jahrSatz(snr, jj)) {
      bwert = buchwert(jt);
    } else if (jahrSatz(snr, "GESA")) {
      // The list year lies outside the schedule, so the total record supplies the book value. L_D
      // comes from the record before it, provided that one is still the same asset's, and AFAJJ
      // must be back on the total record before buchwert reads it.
      if (trimA(ld1).empty()) {
        const std::uint32_t gesa = jt.recno();
        jt.skip(-1);
        if (!jt.bof() && feld(jt, "SNR") == snr) ld1 = feld(jt, "LINEAR");
        jt.goTo(gesa);
      }
      bwert = buchwert(jt);
    }
    // An asset acquired within the year keeps 0 as its previous book value. For an older one the
    // total record stands in when the previous year has no record.
    if (zu < vd) {
      if (jahrSatz(snr, vjj) || jahrSatz(snr, "GESA")) bwertV = buchwert(jt);
    }
    varSetzen("nPreis1", Value(preis));
    varSetzen("nZugang1", Value(zugang));
    varSetzen("nAbgang1", Value(abgang));
    varSetzen("nAbschr1", Value(abschr));
    varSetzen("nAbKum1", Value(abkum));
    varSetzen("nBWert1", Value(bwert));
    varSetzen("nBWertV1", Value(bwertV));
    table::selectArea(afa.number());
    if (ganzzahl(afa, "AFA_JAHRE", 0) == 0) {
      // tzu_OhneAFA hands its results back in the privates set above, so the local values are read
      // again from there.
      tzu_OhneAFA(vd, bd);
      preis = varZahl("nPreis1");
      bwert = varZahl("nBWert1");
      bwertV = varZahl("nBWertV1");
    } else if (sucheAuf("AFAJJ", 1, snr, "SNR") && feld(jt, "JAHR").rfind("GESA", 0) == 0 && abschr == 0) {
      table::selectArea(afa.number());
      // The first year record is already the total record, so there are no yearly lines to take
      // values from. They come from the cost less abzug_vkost at each date. A cost of 10,000
      // acquired in the year with nothing to deduct gives a price and book value of 10,000, a
      // previous value of 0 and an addition of 10,000.
      preis = betrag - abzug_vkost(zu, bd);
      bwert = preis;
      bwertV = zu > ld ? 0 : betrag - abzug_vkost(zu, ld);
      zugang = bwert - bwertV;
    }
    table::selectArea(afa.number());
    if (abImJahr) {
      // A disposal in the year replaces the scheduled figures. The depreciation is the one entered
      // by hand if ABMAN_JN is "J", and the accumulated one restarts from the previous year. With
      // 5,000 at the last year end, 600 depreciation and no addition, the disposal is 4,400 and
      // the book value 0.
      abschr = feld(afa, "ABMAN_JN") == "J" ? zahl(afa, "ABMAN_AFA") : zahl(afa, "ABAFA");
      abkum = abschr + afa_KAbschr(vjj, 0);
      bwert = 0;
      abgang = bwertV - abschr + zugang;
    }
    varSetzen("nAbschr1", Value(abschr));
    varSetzen("nBWert1", Value(bwert));

    // The line of the asset's key.
    table::selectArea(afa.number());
    // The sort expression is evaluated on AFA here but was used to index afazwi, so it must
    // consist of field names that both tables have. Assets with equal keys share one line.
    const Value key = lang::eval(sort);
    table::selectArea(zwi.number());
    if (!(key.isText() && zwi.seek(key) && !zwi.eof())) {
      satzadd();
      // Only lines created in this run are noted, which is what lets kstAufteilen tell this
      // company's lines from the others.
      neu.push_back(zwi.recno());
    } else {
      satzlockOderAbbruch();
    }
    // On a shared line the text fields, SNR and ABBETRAG are those of the asset added last, while
    // the amounts below are summed.
    for (const char* f : {"KONTONR", "KST", "INVENTARNR", "BEZEICH1", "BEZEICH2", "BEZEICH3", "BEZEICH4", "SNR"})
      text(zwi, f, feld(afa, f));
    geld(zwi, "ABBETRAG", zahl(afa, "ABBETRAG"));
    text(zwi, "AFA_ART", typ);
    text(zwi, "L_D", ld1);
    geld(zwi, "PREIS", zahl(zwi, "PREIS") + preis);
    geld(zwi, "ABSCHR", zahl(zwi, "ABSCHR") + abschr);
    geld(zwi, "ABKUM", zahl(zwi, "ABKUM") + abkum);
    geld(zwi, "BUCHWERTVJ", zahl(zwi, "BUCHWERTVJ") + bwertV);
    const std::string konto = feld(afa, "KONTONR"), kst = feld(afa, "KST");
    // A name that cannot be found leaves the field blank and does not stop the list.
    text(zwi, "KONTOBEZ", sucheAuf("ZWIKTO", 1, konto, "KONTONR") ? feld(satz::areaOf("ZWIKTO", "ListeAFA_LOAD"), "KONTOBEZ") : "");
    text(zwi, "KSTBEZ", !leer(kst) && sucheAuf("ZWIINFO", 1, "KO" + trimR(kst), "ART + KEY1")
                            ? feld(satz::areaOf("ZWIINFO", "ListeAFA_LOAD"), "TEXT1") : "");
    text(zwi, "AFA_ARTBEZ", !leer(typ) && sucheAuf("ZWIINFO", 1, "AF" + trimR(typ), "ART + KEY1")
                                ? feld(satz::areaOf("ZWIINFO", "ListeAFA_LOAD"), "TEXT1") : "");
    if (art == "5") {
      // For a disposal of 4,000 in ABBETRAG with a previous value of 5,000 and 600 depreciation,
      // BUCHWERT becomes 4,400, ABGANG 4,000 and ZUGANG -5,000 + 600 + 4,000 = -400, the
      // difference between ABBETRAG and the remaining value.
      double bw = zahl(zwi, "BUCHWERT") + tZugang;
      geld(zwi, "TZUGANG", zahl(zwi, "TZUGANG") + tZugang);
      // The remaining value comes from the first case that fits: a partial disposal, last year's
      // value less depreciation, or, with no value last year, the price less accumulated
      // depreciation.
      if (leer(ab) && abgang > 0) bw += abgang;
      else if (bwertV - abschr > 0) bw += bwertV - abschr;
      else if (bwertV == 0 && preis > 0 && preis - abkum > 0) bw += preis - abkum;
      geld(zwi, "BUCHWERT", bw);
      geld(zwi, "ABGANG", zahl(zwi, "ABGANG") + zahl(afa, "ABBETRAG"));
      // Acquired and disposed of in the same year, there is no previous value to start from.
      // BUCHWERT must already be stored at this point, as it is read back here.
      if (vd <= zu && zu <= bd && abImJahr) geld(zwi, "ZUGANG", zahl(afa, "ABBETRAG") - zahl(zwi, "BUCHWERT"));
      else geld(zwi, "ZUGANG", zahl(zwi, "ZUGANG") - bwertV + abschr + zahl(afa, "ABBETRAG"));
    } else {
      geld(zwi, "ZUGANG", zahl(zwi, "ZUGANG") + zugang);
      geld(zwi, "ABGANG", zahl(zwi, "ABGANG") + abgang);
      geld(zwi, "BUCHWERT", zahl(zwi, "BUCHWERT") + bwert);
    }
    // The line is unlocked before afa_Zeit runs, so its record number is kept to return to it and
    // lock it again.
    const std::uint32_t zeile = zwi.recno();
    zwi.unlock();

    // The time-based values.
    table::selectArea(afa.number());
    const auto z = afa_Zeit(static_cast<int>(varZahl("nVMonat")), static_cast<int>(varZahl("nBMonat")), jj, abschr);
    table::selectArea(zwi.number());
    zwi.goTo(zeile);
    if (zeitWerte && satzlock()) {
      geld(zwi, "ZEIT_AFA", zahl(zwi, "ZEIT_AFA") + z[0]);
      // Near zero, up to 1.5, the sum is not stored: a book value of exactly 1 adds 1 and any
      // other adds 0. Above that, a book value of 4,400 with 300 in z[2] adds 4,700.
      if (zahl(zwi, "BUCHWERT") + z[2] <= 1.5)
        geld(zwi, "ZEIT_BWERT", zahl(zwi, "ZEIT_BWERT") + (bwert == 1 ? 1 : 0));
      else
        geld(zwi, "ZEIT_BWERT", zahl(zwi, "ZEIT_BWERT") + bwert + z[2]);
      zwi.unlock();
    }
    if (eineNummer) break;
  }
  // The split has to happen while this company's AFA and AFAKST are open, so it cannot wait until
  // all companies have been read. Inventory sheets are not split.
  if (textVar("cKSTAufgeteilt") == "J" && art != "4") kstAufteilen(neu);
  table::selectArea(zwi.number());
  return 0;
}

// Runs one list from the selection mask to the output: ask, remember the entries, derive the
// fiscal year, fill afazwi and print or export it. The result is 0 on every way out, including a
// cancelled mask and a temp table that could not be made.
int ListeAFA_Druck() {
  const Value memo = INIRead("QXLISTEAFA.DBI");
  const Value aIni = varWert("aAFAINI");
  const std::string nr = textVar("cAFANr"), art = textVar("cDruckArt");
  lang::PrivateScope scope;
  auswahlWerte(aIni, memo, nr, art, true);
  for (const char* n : {"cAfaJJ", "cAfaVJJ", "cVDatum", "cBDatum", "cLDatum", "cAfaAufteilDatei"})
    lang::declarePrivate(n, Value(""));

  definition::laufe("QXEMASK", {Value("FI LISTE AFA"), Value("/ESC=on /T<AFA/T>")});
  // Leaving with ESC comes before the first write, so the remembered entries stay as they were.
  if (lkey() == 27) return 0;

  Value m = memo.isArray() ? memo : Value::newArray();
  m = INISet(m, Value("EINGABE"), "JAHR", Value(static_cast<long long>(varZahl("nAfaJahr"))));
  m = INISet(m, Value("EINGABE"), "UEBERSCHRIFT-" + nr, Value(textVar("cUeberschrift")));
  m = INISet(m, Value("EINGABE"), "ERSATZDATUM", Value(textVar("cErsatzDatum")));
  m = INISet(m, Value("EINGABE"), "KONSOLDIERT", varWert("aKonsoldiert"));
  INIWrite(m, "QXLISTEAFA.DBI");
  // A blank upper bound takes the lower one, so entering just account 0420 selects that account.
  // If both are blank the range stays open.
  for (const auto& [bis, von] : {std::pair{"cKTOBis", "cKTOVon"}, {"cKSTBis", "cKSTVon"}, {"cAfaBis", "cAfaVon"},
                                 {"cBInvNr", "cVInvNr"}})
    if (trimA(textVar(bis)).empty()) varSetzen(bis, Value(textVar(von)));

  // The fiscal year named by the list year.
  const long long j = static_cast<long long>(varZahl("nAfaJahr"));
  const std::string aj = strZahl(static_cast<double>(j), 4, 0), avj = strZahl(static_cast<double>(j - 1), 4, 0);
  std::string vd = aj + "0101", bd = aj + "1231", ld = avj + "1231";
  const int letzter = afaLetzterMonat();
  // The list year names the year in which the fiscal year ends. With June as the last month, 2021
  // runs from 20200701 to 20210630, and the previous year ends on 20200630. With December it is
  // the calendar year.
  if (letzter < 12) {
    const std::string mm = zwei(letzter + 1);
    vd = avj + mm + "01";
    ld = vortag(vd);
    bd = vortag(aj + mm + "01");
    const Value firma = varWert("aINIFirma");
    const std::string andere = textVon(INIFind(firma, Value("PARAMETER"), "ANDERE-EINGABE-MASKE"));
    // For list year 2009 with this setting, the previous year ends on 31 December and not on the
    // day before the fiscal year. The blank in front of VOP is part of the comparison.
    if (aj == "2009" && andere.rfind(" VOP", 0) == 0) ld = avj + "1231";
  }
  varSetzen("cAfaJJ", Value(aj));
  varSetzen("cAfaVJJ", Value(avj));
  varSetzen("cVDatum", Value(vd));
  varSetzen("cBDatum", Value(bd));
  varSetzen("cLDatum", Value(ld));
  if (art == "6") varSetzen("cBilanzArt", Value("S"));

  struct Schliessen {
    // Runs on every return from here on and closes the register's own tables as well, which is why
    // afa_druck opens them again. Tables not opened in this run are passed over.
    ~Schliessen() {
      for (const char* a : {"AFAZWI", "AFA2ZWI", "AFAKSTZWI", "AFA", "AFAJJ", "TZUGANG", "AFAKST", "ZWIKTO", "ZWIINFO"})
        if (table::areaByAlias(a)) closedbf(a);
    }
  } schliessen;
  std::string zwiDatei;
  auto anlegen = [&](std::string datei) {
    const bool ok = CreateDBFTemp(datei, std::string("AFAZWI"), zwiStruktur(), Value(textVar("cSortierung"))) == 0;
    zwiDatei = datei;
    if (!ok) {
      QxMsgBox(verzeichnisNichtBenutzbar(textVar("cQXTemp")));
      return false;
    }
    return true;
  };
  auto werte = [&]() {
    const Value konso = varWert("aKonsoldiert");
    if (konso.isArray() && !konso.arr().items.empty()) {
      for (const Value& f : konso.arr().items) {
        // The remembered companies are record numbers of the table FIRMA, and all of them add to
        // the same afazwi.
        QXGOTO("FIRMA", f.isNumber() ? f.asInt() : 0);
        table::WorkArea& firma = satz::areaOf("FIRMA", "ListeAFA_Druck");
        ListeAFA_LOAD(static_cast<int>(firma.recno()), trimA(feld(firma, "NAME")), trimA(feld(firma, "VERZEICH")));
      }
    } else {
      table::WorkArea* sys = table::areaByAlias("SYSDAT");
      ListeAFA_LOAD(0, sys ? feld(*sys, "FIRMA_NAME") : std::string(), "");
    }
    // The split table takes the place of afazwi after the last company, since ListeAFA_LOAD still
    // adds to both until then.
    aufteilungEinsetzen(zwiDatei);
  };
  if (!anlegen(textVar("cQXTemp") + "AFA")) return 0;
  QxProgressStart("FI LISTE AFA", "AFA");
  werte();
  if (art == "6") {
    // The tax valuation stays under AFA2ZWI, indexed by inventory number
    // and account; the commercial one is computed into a new afazwi.
    varSetzen("cBilanzArt", Value("H"));
    // The first table must give up the alias AFAZWI before the second one is created, and the
    // added "2" keeps the new file apart from the one still open.
    neuOeffnen("AFAZWI", zwiDatei, "AFA2ZWI", "INVENTARNR + KONTONR", zwiDatei);
    if (!anlegen(zwiDatei + "2")) {
      QxProgressENDE();
      return 0;
    }
    werte();
  }
  QxProgressENDE();
  table::WorkArea& zwi = satz::areaOf("AFAZWI", "ListeAFA_Druck");
  table::selectArea(zwi.number());
  zwi.goTop();
  const long long wahl = static_cast<long long>(varZahl("nAFAWahl"));
  if (wahl == -3 && art == "3") {
    definition::laufe("ListeAFA_excel_Inventarliste", {});
  } else if (wahl == -3) {
    definition::laufe("ListeAFA_excel", {});
  } else if (art == "4") {
    QxProgressStart("FI LISTE AFA", "Inventarblatt");
    QxProgressSet(zwi.lastRec(), trimR(feld(zwi, "INVENTARNR")) + " " + trimR(feld(zwi, "BEZEICH1")));
    LiLaDruckStapelStart();
    // All sheets go into one print batch. A sheet selects other tables while it works, so afazwi
    // is selected again before the loop moves on.
    for (; !zwi.eof(); zwi.skip(1)) {
      QxProgressLauf();
      definition::laufe("ListeAFA_Inventarblatt", {});
      table::selectArea(zwi.number());
    }
    LiLaDruckStapelEnde(Value(firmaDatei("QXLISTEAFA.INI")), Value(false));
    QxProgressENDE();
  } else {
    LiLaDruck(Value(firmaDatei("QXLISTEAFA.INI")), Value(""));
  }
  return 0;
}

// Opens the print definition in the designer with the values of a normal run, but without the mask
// or any data. The dates are those of the calendar year.
int ListeAFA_Designer() {
  const Value memo = INIRead("QXLISTEAFA.DBI");
  const Value aIni = varWert("aAFAINI");
  const std::string nr = textVar("cAFANr");
  // INIMacroAufruf is switched off while the designer runs and then gets its old value back.
  // Declaring it when missing gives that save and restore something to work on.
  if (!lang::variableExists("INIMacroAufruf")) lang::declarePublic("INIMacroAufruf", Value(false));
  const Value makro = varWert("INIMacroAufruf");
  lang::setVariable("INIMacroAufruf", Value(false));
  {
    lang::PrivateScope scope;
    auswahlWerte(aIni, memo, nr, textVar("cDruckArt"), false);
    const long long j = static_cast<long long>(varZahl("nAfaJahr"));
    const std::string aj = strZahl(static_cast<double>(j), 4, 0), avj = strZahl(static_cast<double>(j - 1), 4, 0);
    lang::declarePrivate("cAfaJJ", Value(aj));
    lang::declarePrivate("cAfaVJJ", Value(avj));
    lang::declarePrivate("cVDatum", Value(aj + "0101"));
    lang::declarePrivate("cBDatum", Value(aj + "1231"));
    lang::declarePrivate("cLDatum", Value(avj + "1231"));
    LiLaDruck(Value(firmaDatei("QXLISTEAFA.INI")), Value("/DESIGNER"));
  }
  lang::setVariable("INIMacroAufruf", makro);
  return 0;
}

int ListeAFA(int nAFAWahl) {
  lang::PrivateScope scope;
  lang::declarePrivate("nAFAWahl", Value(static_cast<long long>(nAFAWahl)));
  table::WorkArea* z = table::areaByAlias("ZWIPOS");
  // The record the form stands on selects the variant: record 3 reads section AFA-03. Without a
  // current record the number is "00".
  const std::string nr = zwei(z && !z->eof() ? static_cast<long long>(z->recno()) : 0);
  lang::declarePrivate("cAFANr", Value(nr));
  const std::string art = iniText(varWert("aAFAINI"), "AFA-" + nr, "ART");
  lang::declarePrivate("cDruckArt", Value(art));
  // -2 opens the designer, -3 exports to Excel and -5 prints. Other values do nothing, except for
  // kind "6".
  if (nAFAWahl == -2) {
    ListeAFA_Designer();
  } else if (nAFAWahl == -3 && art == "4") {
    QxMsgBox("Excel nicht M\x94glich");
  } else if (nAFAWahl == -3 || art == "6") {
    // Kind "6" is exported for any choice but the designer, so nAFAWahl is set to -3 for
    // ListeAFA_Druck, which reads it to choose the output.
    varSetzen("nAFAWahl", Value(-3LL));
    ListeAFA_Druck();
  } else if (nAFAWahl == -5) {
    ListeAFA_Druck();
  }
  // The refresh runs only where the function is registered, so the list also works without that
  // form environment.
  if (lang::isFunction("Projekt_RefreshObjekt")) lang::callFunction("Projekt_RefreshObjekt", {Value("KOPF-*")});
  return 0;
}

// The privates declared here stay alive while the form runs, and ListeAFA and what it calls depend
// on them. The valuation starts as "H".
int QxListeAFA(const std::string& cInventarnr) {
  Value tabellen = Value::newArray();
  lang::PrivateScope scope;
  lang::declarePrivate("cInventarnr", Value(cInventarnr));
  lang::declarePrivate("nMax", Value(0LL));
  const Value ini = INIRead(firmaDatei("QXLISTEAFA.INI"));
  lang::declarePrivate("aAFAINI", ini);
  lang::declarePrivate("cBilanzArt", Value("H"));
  lang::declarePrivate("cLastBilanzArt", Value("H"));
  ifopendbf(tabellen, "QXFIRMA", "FIRMA");
  struct Zurueck {
    Value& t;
    ~Zurueck() {
      // An exception leaving a destructor would end the program, so a failure while closing the
      // tables is swallowed.
      try {
        ifclosedbfAll(t);
      } catch (...) {
      }
    }
  } zurueck{tabellen};
  const int n = listen::variantenZahl(ini, "AFA-", kVarianten);
  varSetzen("nMax", Value(static_cast<long long>(n)));
  if (n == 0) {
    QxMsgBox("QXListeAFA.INI  fehlt/falsch");
    return 0;
  }
  table::WorkArea* z = listen::rahmenZwipos();
  if (!z) return 0;
  table::selectArea(z->number());
  // Existing records are kept and the missing ones added, so that each possible variant has its
  // record for ListeAFA to number.
  while (z->lastRec() < static_cast<std::uint32_t>(kVarianten)) {
    satzadd();
    z->unlock();
  }
  z->goTop();
  forms::QXPROJEKT(Value("QXFIB_LISTEAFA.MSK"));
  return 0;
}

int afa_druck() {
  table::WorkArea* afa = table::areaByAlias("AFA");
  // Both numbers are copied before the call, because a print run closes AFA and its record is gone
  // afterwards.
  const std::string inr = afa && !afa->eof() ? feld(*afa, "INVENTARNR") : std::string();
  const std::string snr = afa && !afa->eof() ? feld(*afa, "SNR") : std::string();
  QxListeAFA(inr);
  // The register's tables again, where the lists closed them, the year
  // table of the valuation in force, the register on its asset.
  Value liste = varWert("aAFADBF");
  if (!liste.isArray()) liste = Value::newArray();
  const bool steuer = bewertungInKraft() == "S";
  ifopendbf(liste, "QXAFASYS", "AFASYS");
  ifopendbf(liste, "QXAFA", "AFA");
  ifopendbf(liste, steuer ? "QXAFA2JAHR" : "QXAFAJAHR", "AFAJJ");
  ifopendbf(liste, "QXAFATZUGANG", "TZUGANG");
  ifopendbf(liste, "QXAFAKST", "AFAKST");
  varSetzen("cLastBilanzArt", Value(steuer ? "S" : "H"));
  if (!snr.empty()) {
    table::WorkArea& a = satz::areaOf("AFA", "afa_druck");
    // Order 3 is needed for the search by SNR. The register's own order is then restored without
    // leaving the asset.
    const int ord = a.order();
    QXSEEK("AFA", 3, Value(snr));
    a.setOrder(ord);
    table::selectArea(a.number());
  }
  return 0;
}

}  // namespace qx::fibu::anlagen

namespace an = qx::fibu::anlagen;
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;

// Called without an argument, the inventory number is empty, and an inventory sheet list starts
// with an open range.
QX_FUNCTION(QxListeAFA) { return Value(static_cast<long long>(an::QxListeAFA(args.size() == 0 ? std::string() : textOr(args[0])))); }
QX_FUNCTION(ListeAFA) { return Value(static_cast<long long>(an::ListeAFA(static_cast<int>(intOr(args[0]))))); }
QX_FUNCTION(ListeAFA_Druck) { return Value(static_cast<long long>(an::ListeAFA_Druck())); }
QX_FUNCTION(ListeAFA_LOAD) {
  return Value(static_cast<long long>(
      an::ListeAFA_LOAD(static_cast<int>(intOr(args[0])), textOr(args[1]), textOr(args[2]))));
}
QX_FUNCTION(ListeAFA_VorPos) { return Value(static_cast<long long>(an::ListeAFA_VorPos())); }
QX_FUNCTION(ListeAFA_Bezeich) { return Value(an::ListeAFA_Bezeich()); }
QX_FUNCTION(ListeAFA_Designer) { return Value(static_cast<long long>(an::ListeAFA_Designer())); }
QX_FUNCTION(ListeAFA_Gruppe) { return an::ListeAFA_Gruppe(textOr(args[0]), textOr(args[1])); }
QX_FUNCTION(afa_druck) { return Value(static_cast<long long>(an::afa_druck())); }
