// The EC sales list (menu code "L/C"): QxListeZM opens the two work tables
// QXZMPOS and QXZMKOPF of the company exclusively and runs the list's form;
// ListeZM_Wahl computes (ListeZM_Ermitteln per company: the bookings of
// the tax keys of the configured VAT-return positions summed per customer
// account and kind, then one header row per EU country, VAT id and kind),
// prints or opens the entry mask.  ListeZM_XML is the transfer dialog and
// ListeZM_ElsterUebertragung builds the document from the templates of
// ELSTER\INI\QXZM.INI and hands it to the filing library (the stand-in of
// elster_eric.h, which stores a send for a manual upload and fails it).
//
// Kept apart from the plain course: the header keeps the kind letter
// (deliveries blank, else "D" or "S"), a range reaching month 13 is not
// computed, and the transfer refuses header rows whose country is DE or no
// EU country and VAT ids of the wrong form.
#include <regex>

#include "basics/druck/lilafunktion.h"
#include "basics/druck/stapel.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/codepage.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/masken/forms/runner.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/dateien.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/ust/elster.h"
#include "qxfibu/ust/elster_eric.h"
#include "qxfibu/listen/susa_druck.h"
#include "qxfibu/ust/uva.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;

// Line end put after each row text and after the whole document that zmDokument writes.
const std::string kCrLf = "\r\n";

std::string gross(std::string s) { return textutil::upperAscii(s); }
// Turns a period as typed, "2024/03", into the form of the period register, "202403". With a
// four-digit year and a two-digit month, plain text comparison of two such values is also
// comparison by date, which the range checks rely on.
std::string ohneStriche(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c != '/') r += c;
  return r;
}
// Substring with a start counted from 1: teil("2024/03", 6, 2) gives "03". A start behind the end
// gives an empty text instead of an exception, and a text that is too short is cut off where it
// ends.
std::string teil(const std::string& s, std::size_t von, std::size_t n) {
  return von - 1 < s.size() ? s.substr(von - 1, n) : std::string();
}

// Runs a command text with the named texts as privates (no value is ever
// spliced into the text).
Value befehl(const std::string& t, const std::vector<std::pair<const char*, std::string>>& werte = {}) {
  // The scope ends with the call, so names such as cF exist only while the command runs and cannot
  // cover a variable of the caller afterwards.
  lang::PrivateScope scope;
  for (const auto& [n, w] : werte) lang::declarePrivate(n, Value(w));
  return lang::eval(t);
}

// Index 0 is January, so month m is read at m - 1. The umlaut is a single DOS code page byte;
// ListeZM_GetZeitraum compares these texts byte for byte, so both directions must use this one
// table.
const char* const kMonate[] = {"Januar", "Februar", "M\x84rz",  "April",   "Mai",      "Juni",
                               "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

// The countries of the EU (VAT id prefixes) with the form of their VAT ids.
const std::vector<std::pair<std::string, std::string>>& euLaender() {
  // Greece stands here under its VAT prefix EL, so a row that still carries GR is refused. DE is
  // left out on purpose: zmIdFehler answers it before it searches the list. The patterns describe
  // the number without the country prefix.
  static const std::vector<std::pair<std::string, std::string>> l = {
      {"AT", "U[0-9]{8}"},         {"BE", "[01][0-9]{9}"},      {"BG", "[0-9]{9,10}"},
      {"CY", "[0-9]{8}[A-Z]"},     {"CZ", "[0-9]{8,10}"},       {"DK", "[0-9]{8}"},
      {"EE", "[0-9]{9}"},          {"EL", "[0-9]{9}"},          {"ES", "[0-9A-Z][0-9]{7}[0-9A-Z]"},
      {"FI", "[0-9]{8}"},          {"FR", "[0-9A-Z]{2}[0-9]{9}"}, {"HR", "[0-9]{11}"},
      {"HU", "[0-9]{8}"},          {"IE", "[0-9][0-9A-Z+*][0-9]{5}[A-Z]{1,2}"}, {"IT", "[0-9]{11}"},
      {"LT", "[0-9]{9}|[0-9]{12}"}, {"LU", "[0-9]{8}"},         {"LV", "[0-9]{11}"},
      {"MT", "[0-9]{8}"},          {"NL", "[0-9]{9}B[0-9]{2}"}, {"PL", "[0-9]{10}"},
      {"PT", "[0-9]{9}"},          {"RO", "[1-9][0-9]{1,9}"},   {"SE", "[0-9]{12}"},
      {"SI", "[0-9]{8}"},          {"SK", "[0-9]{10}"},         {"XI", "[0-9]{9}|[0-9]{12}|GD[0-9]{3}|HA[0-9]{3}"}};
  return l;
}

// The header rows of the list and the sum of their amounts; the table's
// position is kept.
std::pair<long long, double> zmKopfSumme(table::WorkArea& kopf) {
  // The scan moves the record pointer, so the current record is noted first and restored at the
  // end.
  const std::uint32_t satz = kopf.recno();
  const int betrag = kopf.fieldPos("BETRAG");
  long long zeilen = 0;
  double summe = 0;
  for (kopf.goTop(); !kopf.eof(); kopf.skip(1)) {
    // Rows marked as deleted count neither as a row nor in the sum.
    if (kopf.deleted()) continue;
    ++zeilen;
    // fieldPos gives 0 for a missing field; the rows are then still counted and the sum stays 0.
    const Value b = betrag ? kopf.get(betrag) : Value();
    if (b.isNumber()) summe += b.asDouble();
  }
  // A table that stood at its end, or is empty, has no valid record to return to and is left at
  // the end, where the loop stopped.
  if (satz >= 1 && satz <= kopf.lastRec()) kopf.goTo(satz);
  return {zeilen, lang::roundHalfAway(summe, 2)};
}

}  // namespace

// Why a header row's country and VAT id cannot be filed ("" when they can).
std::string zmIdFehler(const std::string& land, const std::string& id) {
  const std::string l = gross(trim(land)), i = gross(trim(id));
  // ListeZM_XML compares its result with exactly this text to recognise the company's own German
  // number, so a change of wording here has to be made there too.
  if (l == "DE") return "Inlandskunde (DE) in der ZM";
  for (const auto& [code, muster] : euLaender()) {
    if (code != l) continue;
    // regex_match asks for the whole number to fit, so alternatives such as 9 or 12 digits need no
    // anchors, and 10 digits fail. Only the pattern of the matching country is compiled.
    if (!std::regex_match(i, std::regex(muster))) return "Ust.Id.Nummer " + l + i + " hat nicht die Form von " + l;
    return {};
  }
  return "Land " + (l.empty() ? std::string("(leer)") : l) + " ist kein EU-Land";
}

// Takes the two-digit months of start and end. "04" and "06" give "2. Quartal", "03" and "03" give
// the name of March. A range that is no calendar quarter, and month 13, give an empty text.
std::string ListeZM_Zeitraum(const std::string& von, const std::string& bis) {
  if (von != bis) {
    if (von == "01" && bis == "03") return "1. Quartal";
    if (von == "04" && bis == "06") return "2. Quartal";
    if (von == "07" && bis == "09") return "3. Quartal";
    if (von == "10" && bis == "12") return "4. Quartal";
    return "";
  }
  for (int m = 1; m <= 12; ++m) {
    char k[4];
    std::snprintf(k, sizeof k, "%02d", m);
    if (von == k) return kMonate[m - 1];
  }
  return "";
}

// Turns the text of ListeZM_Zeitraum into a code: "3. Quartal" gives "3", another range of several
// periods "5", and a single month 20 plus its number, so March gives "23". The quarters must be
// tested before the two periods are compared, because the start and end of a quarter differ as
// well.
std::string ListeZM_GetZeitraum(const std::string& zeitraum) {
  for (int q = 1; q <= 4; ++q)
    if (zeitraum == std::to_string(q) + ". Quartal") return std::to_string(q);
  if (textVar("cVPeriode") != textVar("cBPeriode")) return "5";
  for (int m = 1; m <= 12; ++m)
    if (zeitraum == kMonate[m - 1]) return std::to_string(20 + m);
  return "";
}

// Translates a country code through a table of pairs (from, to), ignoring case and outer blanks in
// the search. The first matching pair wins. Without a match the default is returned, or the code
// itself when the default is no text; the result is in upper case in either case.
std::string ListeZM_EUTabelle(const Value& aTabelle, const std::string& cLKZ, const Value& cDefault) {
  std::string code = cLKZ;
  while (!code.empty() && code.back() == ' ') code.pop_back();
  code = gross(trim(code));
  if (aTabelle.isArray()) {
    for (const Value& paar : aTabelle.arr().items) {
      // Entries that are no pair are passed over, so a damaged line in the INI table does not stop
      // the search.
      if (!paar.isArray() || paar.arr().items.size() < 2) continue;
      std::string a = textVon(paar.arr().items[0]);
      while (!a.empty() && a.back() == ' ') a.pop_back();
      if (gross(trim(a)) == code) return gross(textVon(paar.arr().items[1]));
    }
  }
  return gross(cDefault.isText() ? cDefault.text() : cLKZ);
}

// Adds the bookings of one company to ZMPOS and then rebuilds ZMKOPF from all rows of ZMPOS. ZMPOS
// and ZMKOPF must already be open, and ZMPOS must have been emptied by the caller before the first
// company. The periods come as YYYYMM.
int ListeZM_Ermitteln(long long nFirma, const std::string& cName, const std::string& cDir, const std::string& cVon,
                      const std::string& cBis) {
  const Value tabelle = INIFind(varWert("aZMIni"), Value("EU-TABELLE"), "TABELLE");
  const std::string lw = textVar("cQXLaufwerk");
  std::string dir = cDir.empty() ? lw + textVar("cQXVerzeichniss") : cDir;
  // A directory with neither a drive letter nor a leading double backslash gets the program's
  // drive: "\DATEN\" on drive "C:" becomes "C:\DATEN\". Network paths stay as they are.
  if (!(dir.size() > 1 && dir[1] == ':') && dir.rfind("\\\\", 0) != 0) dir = lw + dir;
  table::WorkArea* pos = table::areaByAlias("ZMPOS");
  table::WorkArea* kopf = table::areaByAlias("ZMKOPF");
  if (!pos || !kopf) return 0;
  // Declared before the first table is opened, so that the early returns close whatever is open by
  // then. ZMPOS and ZMKOPF are not in the list because QxListeZM owns them.
  struct Zu {
    ~Zu() {
      for (const char* a : {"ZMINFO", "ZMADR", "ZMKTO", "BUCH"}) closedbf(a);
    }
  } zu;
  if (opendbf("QXKTO", "ZMKTO", {}, true, dir).empty() || opendbf("QXINFO", "ZMINFO", {}, true, dir).empty())
    return 0;
  table::WorkArea& kto = *table::areaByAlias("ZMKTO");
  table::WorkArea& info = *table::areaByAlias("ZMINFO");

  // The tax keys of the configured positions with their kind.
  const std::string positionen = textVar("cEUDaten");
  // Maps a tax key, three characters of KEY1, to the one-letter kind in the third character of
  // TEXT8. Only keys whose position in TEXT6 occurs in cEUDaten get in, so the map is also the
  // filter for the bookings below.
  std::map<std::string, std::string> schluessel;
  info.setOrder(1);
  info.seek(Value("ST"), true);
  // The loop tests ART itself, so it ends at once when there is no ST row and stops at the first
  // row of another kind.
  while (!info.eof() && feld(info, "ART") == "ST") {
    const std::string p = teil(feld(info, "TEXT6"), 1, 2);
    if (!trim(p).empty() && p.size() == 2 && positionen.find(p) != std::string::npos)
      schluessel[teil(feld(info, "KEY1"), 1, 3)] = teil(feld(info, "TEXT8"), 3, 1);
    info.skip(1);
  }

  // Three characters wide, because the keys below and FIRMANR rely on this width.
  const std::string firma = lang::formatInteger(nFirma, 3);
  lang::PrivateScope scope;
  lang::declarePrivate("cPeriode", Value(""));
  lang::declarePrivate("cDirPeriode", Value(""));
  // The register is walked from the start period upwards. For 202401 to 202403 the rows P0202401
  // to P0202403 are taken; a period without a row is simply absent. The upper limit is a text
  // comparison, which holds because the periods all have six digits.
  info.seek(Value("P0" + cVon), true);
  while (!info.eof() && feld(info, "ART") == "P0" && teil(feld(info, "KEY1"), 1, 6) <= cBis) {
    const std::string periode = teil(feld(info, "KEY1"), 1, 6);
    // Opening and closing the booking table may disturb the position in the register, so the
    // record is noted here and restored before the skip at the end of the loop.
    const std::uint32_t registerSatz = info.recno();
    lang::setVariable("cPeriode", Value(periode));
    // Set before QXBUCH is opened, since that call, unlike those for the other tables, is given no
    // directory.
    lang::setVariable("cDirPeriode", Value(lw + trim(feld(info, "TEXT1"))));
    closedbf("BUCH");
    if (!opendbf("QXBUCH", "BUCH", {}, true).empty() && table::areaByAlias("BUCH")) {
      table::WorkArea& buch = *table::areaByAlias("BUCH");
      // Order 0 reads the bookings in their physical sequence; the whole table is needed and the
      // map does the sorting.
      buch.setOrder(0);
      QxProgressSet(buch.lastRec(), cName + " Periode " + periode.substr(0, 4) + "/" + periode.substr(4, 2));
      const std::string monat = "M" + periode.substr(4, 2);
      // Field positions looked up once; the sums of the period per
      // position kept in memory and written once at the period's end.
      const int bSoll = buch.fieldPos("SOLL"), bHaben = buch.fieldPos("HABEN"), bBetrag = buch.fieldPos("BETRAG"),
                bSchl = buch.fieldPos("ST_SCHL"), bStSh = buch.fieldPos("ST_SH");
      // Reads a text field by its position and gives an empty text for a missing field or a value
      // that is no text, so the loop needs no further checks.
      auto tx = [&](int p) {
        if (!p) return std::string();
        const Value v = buch.get(p);
        return v.isText() ? v.text() : std::string();
      };
      // The width comes from the second column of ZMPOS, so KONTONR has to stay there. Keys are
      // padded to this width, and the account is cut out of them again by it.
      const std::size_t ktoBreite = static_cast<std::size_t>(pos->structure()[1].len);
      std::map<std::string, double> summen;
      for (buch.goTop(); !buch.eof(); buch.skip(1)) {
        const std::string soll = tx(bSoll), haben = tx(bHaben);
        if (trim(soll).empty() || trim(haben).empty()) continue;
        const Value bv = bBetrag ? buch.get(bBetrag) : Value();
        const double betrag = bv.isNumber() ? bv.asDouble() : 0.0;
        if (betrag == 0) continue;
        // The key is trimmed and padded to three characters to match the form of the map keys;
        // bookings with other tax keys are skipped.
        auto k = schluessel.find(pad(trim(tx(bSchl)), 3));
        if (k == schluessel.end()) continue;
        QxProgressSet(-1, {});
        const bool h = tx(bStSh) == "H";
        // The key is company, account and kind. With "H" in ST_SH the debit account is the
        // customer and the amount counts positive, otherwise the credit account with a negative
        // amount. An invoice of 1000 with "H" and a credit note of 200 without it, both on account
        // 10000, leave 800.
        summen[firma + pad(h ? soll : haben, ktoBreite) + pad(k->second, 1)] += h ? betrag : -betrag;
      }
      // A period without a month column of its own, such as month 13, adds nothing.
      if (pos->fieldPos(monat)) {
        pos->setOrder(1);
        for (const auto& [key, summe] : summen) {
          if (!pos->seek(Value(key), false)) {
            pos->append();
            pos->put("FIRMANR", Value(key.substr(0, 3)));
            pos->put("KONTONR", Value(key.substr(3, ktoBreite)));
            pos->put("EUKZ", Value(key.substr(3 + ktoBreite, 1)));
          }
          // Added to what the column already holds, not written over it, and rounded to cents.
          pos->put(monat, lang::numberValue(zahl(*pos, monat) + summe, 2));
          pos->unlock();
        }
      }
    }
    closedbf("BUCH");
    info.goTo(registerSatz);
    info.skip(1);
  }

  // The header rows from all positions so far.
  befehl("ZMKOPF->(ORDLISTCLEAR(), __DBZAP(), ORDCREATE(cF, , 'LKZ+id_nr+hinweis'))",
         {{"cF", textVar("cQXLw") + "QXZMKOPF"}});
  // The header rows are built only when the address table opens, since country and VAT id come
  // from it; otherwise ZMKOPF stays empty.
  if (!opendbf("QXADR", "ZMADR", {}, true, dir).empty() && table::areaByAlias("ZMADR")) {
    table::WorkArea& adr = *table::areaByAlias("ZMADR");
    adr.setOrder(1);
    kto.setOrder(1);
    QxProgressSet(pos->lastRec(), "Summieren");
    // fieldPos counts from 1 and structure() from 0, hence the minus 1.
    const std::size_t idBreite = static_cast<std::size_t>(kopf->structure()[kopf->fieldPos("ID_NR") - 1].len);
    pos->setOrder(1);
    for (pos->goTop(); !pos->eof(); pos->skip(1)) {
      QxProgressSet(-1, {});
      // Addresses and accounts are those of the current company, so only its rows get them. Rows
      // of companies computed earlier keep their data but still go into the header below.
      if (feld(*pos, "FIRMANR") == firma) {
        const std::string konto = feld(*pos, "KONTONR");
        const bool aDa = adr.seek(Value(konto), false), kDa = kto.seek(Value(konto), false);
        // LKZ2 goes before LKZ when the table has the field and it is filled.
        std::string lkz2 = aDa && adr.fieldPos("LKZ2") ? feld(adr, "LKZ2") : "";
        const std::string lkz = trim(lkz2).empty() ? (aDa ? feld(adr, "LKZ") : "") : lkz2;
        std::string eulkz = ListeZM_EUTabelle(tabelle, lkz, Value());
        std::string id = aDa ? feld(adr, "ID_NR") : "";
        // Cuts the country prefix off the VAT id: country AT and "ATU12345678" leave "U12345678",
        // the form zmIdFehler expects. The test for a blank country keeps substr(2) away from an
        // empty id.
        if (gross(teil(eulkz, 1, 2)) == gross(teil(id, 1, 2)) && !trim(teil(eulkz, 1, 2)).empty())
          id = trim(id.substr(2));
        pos->put("EULKZ", Value(eulkz));
        pos->put("LKZ", Value(lkz));
        pos->put("ID_NR", Value(id));
        pos->put("KONTOBEZ", Value(kDa ? feld(kto, "KONTOBEZ") : ""));
        pos->unlock();
      }
      const std::string art = feld(*pos, "EUKZ");
      // The kind letter is kept: deliveries blank, triangular "D", services "S".
      const std::string hinweis = (trim(art).empty() || art == "L") ? " " : art;
      const std::size_t lkzBreite = static_cast<std::size_t>(kopf->structure()[0].len);
      // Each part has the full width of its column, as in the index; a shorter part would shift
      // the rest and the row would not be found. The width of LKZ is taken from the first column
      // of ZMKOPF.
      const std::string schl = pad(feld(*pos, "EULKZ"), lkzBreite) + pad(trim(feld(*pos, "ID_NR")), idBreite) + hinweis;
      double summe = 0;
      for (int m = 1; m <= 12; ++m) {
        char f[4];
        std::snprintf(f, sizeof f, "M%02d", m);
        summe += zahl(*pos, f);
      }
      kopf->setOrder(1);
      // Customers with the same country, VAT id and kind share one header row: accounts with 1000
      // and 500 give one row of 1500. The first of them supplies the account name, later ones only
      // add their amount.
      if (!kopf->seek(Value(schl), false)) {
        kopf->append();
        kopf->put("LKZ", Value(feld(*pos, "EULKZ")));
        kopf->put("ID_NR", Value(trim(feld(*pos, "ID_NR"))));
        kopf->put("KONTOBEZ", Value(feld(*pos, "KONTOBEZ")));
        kopf->put("JAHR", Value(cVon.substr(0, 4)));
        // cZeitraum is a private variable that ListeZM_Wahl sets before the computation starts.
        kopf->put("ZEITRAUM", Value(textVar("cZeitraum")));
        kopf->put("HINWEIS", Value(hinweis));
      }
      kopf->put("BETRAG", lang::numberValue(zahl(*kopf, "BETRAG") + summe, 2));
      kopf->unlock();
    }
  }
  // Rows that cancel out, such as 500 and -500, are removed from the table. This can only happen
  // after the loop, because a sum may pass through zero on the way.
  befehl("ZMKOPF->(DBEVAL({|| DBDELETE()}, {|| BETRAG == 0}), __DBPACK())");
  // Sorts by country, which is known only now that the loop above has filled EULKZ.
  befehl("ZMPOS->(ORDLISTCLEAR(), ORDCREATE(cF, , 'eulkz+firmanr+kontonr'))", {{"cF", textVar("cQXLw") + "QXZMPOS"}});
  return 0;
}

// Carries out a menu choice of the list: 28 computes, -1 opens the entry mask, -5 prints cover
// sheet and header rows, -6 the positions. It returns 6 only after a computation and 0 in all
// other cases, including a cancelled one.
int ListeZM_Wahl(long long nWahl) {
  lang::PrivateScope scope;
  const Value konso = INIFind(varWert("aListeZM"), Value("WERTE"), "KONSOLDIERT");
  lang::declarePrivate("oKTOList", Value());
  lang::declarePrivate("aKonsoldiert", konso.isArray() ? konso : Value::newArray());
  lang::declarePrivate("oKonsoldiert", Value());
  Value adr = INIFind(INIRead("QXLISTEUVA.DBI"), Value("DATEN"), "ADRESSE");
  // Without a stored address seven empty texts take its place, so aFirmaAdr is an array in either
  // case.
  if (!adr.isArray()) {
    adr = Value::newArray();
    for (int i = 0; i < 7; ++i) adr.arr().items.push_back(Value(""));
  }
  lang::declarePrivate("aFirmaAdr", adr);
  lang::declarePrivate("cDruckWahl", Value(""));
  lang::declarePrivate("cZMWerte", Value(""));
  const std::string zm = firmaVerzeichnis() + "QXLISTEZM.INI";
  if (nWahl == 28) {
    // Cleared before the mask so that an Esc pressed earlier is not taken for one in this mask; 27
    // is the code of Esc.
    lang::setVariable("n_lkey", Value(0));
    if (lang::isFunction("QXEMASK"))
      lang::callFunction("QXEMASK", {Value("FI LISTE ZM"), Value("/ESC=on /T<Zusammenfassende Meldung (Werte ermitteln)/T>")});
    if (lkey() == 27 || trim(textVar("cVPeriode")).empty()) return 0;
    periodenFelderLesen({"cVPeriode", "cBPeriode"});
    // An empty end period means that only the start period is reported.
    if (trim(textVar("cBPeriode")).empty()) lang::setVariable("cBPeriode", Value(textVar("cVPeriode")));
    const std::string von = textVar("cVPeriode"), bis = textVar("cBPeriode");
    lang::setVariable("cZeitraum", Value(ListeZM_Zeitraum(teil(von, 6, 2), teil(bis, 6, 2))));
    // The positions have months 01 to 12 only: a closing period is no
    // reporting period.
    if (teil(von, 6, 2) == "13" || teil(bis, 6, 2) == "13" || ohneStriche(von) > ohneStriche(bis)) {
      QxMsgBox("Zusammenfassende Meldung: Zeitraum " + von + " - " + bis +
               " nicht zul\x84ssig (Monat 13 oder Beginn nach dem Ende)");
      return 0;
    }
    Value memo = varWert("aListeZM");
    memo = INISet(memo, Value("WERTE"), "KONSOLDIERT", varWert("aKonsoldiert"));
    memo = INISet(memo, Value("WERTE"), "PERIODE-VON", Value(von));
    memo = INISet(memo, Value("WERTE"), "PERIODE-BIS", Value(bis));
    lang::setVariable("aListeZM", memo);
    // Written before the computation to the file QxListeZM reads when it opens, so the periods and
    // companies are offered again next time.
    INIWrite(memo, textVar("cQXLw") + "QxListeZM.DBI");
    // Emptied once per run, here and not in ListeZM_Ermitteln, so that the companies of a
    // consolidated list add up in the same table.
    befehl("ZMPOS->(ORDLISTCLEAR(), __DBZAP(), ORDCREATE(cF, , 'firmanr+kontonr+eukz'))",
           {{"cF", textVar("cQXLw") + "QXZMPOS"}});
    QxProgressStart("PROGRESS", "Zusammenfassende Meldung");
    // The destructor ends the progress display on each way out, also when a computation throws.
    struct Ende {
      ~Ende() { QxProgressENDE(); }
    } ende;
    const Value k = varWert("aKonsoldiert");
    // With a selection of companies each is computed from its own directory. Without one there is
    // a single pass with number 0, where the empty directory makes ListeZM_Ermitteln use the
    // current company's.
    if (k.isArray() && !k.arr().items.empty()) {
      for (const KonsoFirma& f : susaKonsoFirmen(k))
        ListeZM_Ermitteln(f.satz, trim(f.name), trim(f.verzeich), ohneStriche(von), ohneStriche(bis));
    } else {
      ListeZM_Ermitteln(0, "", "", ohneStriche(von), ohneStriche(bis));
    }
    table::selectArea("ZMKOPF");
    if (table::WorkArea* kopf = table::areaByAlias("ZMKOPF")) kopf->goTop();
    return 6;
  }
  if (nWahl == -1) {
    if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value("FI LISTE ZM EIN"), Value("/ESC=on")});
    return 0;
  }
  if (nWahl == -5 || nWahl == -6) {
    const std::string w = trim(textVon(QXMENU("FI DRUCK START")));
    lang::setVariable("cDruckWahl", Value(w));
    if (w != "J" && w != "D") return 0;
    if (nWahl == -5) {
      // Cover sheet, list and positions are all printed from the same INI file; cZMWerte, set
      // before each print, is what tells them apart.
      lang::setVariable("cZMWerte", Value("DeckBlatt"));
      table::WorkArea* kopf = table::areaByAlias("ZMKOPF");
      if (!kopf) return 0;
      // The cover sheet sums up the list: its rows and their total.
      lang::PrivateScope deckblatt;
      const auto [zeilen, summe] = zmKopfSumme(*kopf);
      lang::declarePrivate("nZMZeilen", Value(zeilen));
      lang::declarePrivate("nZMSumme", Value::number(summe, 15, 2));
      // Selected by number before each print, since the print works on the current area and may
      // leave another one selected.
      table::selectArea(kopf->number());
      if (w == "D") {
        LiLaDruck(Value(zm), Value("/DESI"));
        return 0;
      }
      LiLaDruckStapelStart();
      kopf->goBottom();
      LiLaDruck(Value(zm), Value(""));
      table::selectArea(kopf->number());
      kopf->goTop();
      lang::setVariable("cZMWerte", Value(""));
      LiLaDruck(Value(zm), Value(""));
      // The batch is finished only if something was collected; otherwise cLiLaStapelDruck is
      // cleared here directly.
      const Value anzahl = varWert("nLiLaStapelAnzahl");
      if (anzahl.isNumber() && anzahl.asInt() > 0) LiLaDruckStapelEnde(Value(), Value());
      else lang::setVariable("cLiLaStapelDruck", Value(""));
    } else {
      lang::setVariable("cZMWerte", Value("Werte"));
      table::WorkArea* pos = table::areaByAlias("ZMPOS");
      if (!pos) return 0;
      table::selectArea(pos->number());
      pos->goTop();
      LiLaDruck(Value(zm), Value(w == "D" ? "/DESI" : ""));
    }
  }
  return 0;
}

int ListeZM_Link() {
  const std::string adresse = trim(textVon(INIFind(varWert("aZMIni"), Value("LINK"), "BZST-ADRESSE")));
  if (!adresse.empty()) QxRunStart(adresse);
  return 0;
}

// Prepares the private variables that ListeZM_Wahl and ListeZM_XML read, opens the work tables and
// stays in the form until it is closed. The variables and tables last as long as this call. It
// returns 1 when a work table cannot be opened.
int QxListeZM() {
  lang::PrivateScope scope;
  lang::declarePrivate("cQXLw", Value(firmaVerzeichnis()));
  lang::declarePrivate("cQXExeVerzeichnisOhnePROG", Value(uvaOhnePROG(uvaProgrammVerzeichnis())));
  const Value memo = INIRead(firmaVerzeichnis() + "QxListeZM.DBI");
  lang::declarePrivate("aListeZM", memo.isArray() ? memo : Value::newArray());
  std::string eu;
  if (table::WorkArea* info = table::areaByAlias("INFO")) {
    // The company's own VAT id from the EU row of the code table; ListeZM_XML checks it before a
    // transfer.
    info->setOrder(1);
    if (info->seek(Value("EU"), false)) eu = feld(*info, "TEXT3");
  }
  lang::declarePrivate("cEUID_NR", Value(eu));
  const Value ini = INIRead(elsterOrdner() + "INI\\QXZM.INI");
  lang::declarePrivate("aZMIni", ini);
  lang::declarePrivate("cEUDaten", Value(textVon(INIFind(ini, Value("PARAMETER"), "UVA"))));
  lang::declarePrivate("cVPeriode", Value(textVon(INIFind(memo, Value("WERTE"), "PERIODE-VON"))));
  lang::declarePrivate("cBPeriode", Value(textVon(INIFind(memo, Value("WERTE"), "PERIODE-BIS"))));
  // The periods last used go first, then the general list period; the end falls back to the start.
  if (trim(textVar("cVPeriode")).empty()) lang::setVariable("cVPeriode", Value(listenPeriode()));
  if (trim(textVar("cBPeriode")).empty()) lang::setVariable("cBPeriode", Value(textVar("cVPeriode")));
  lang::declarePrivate("cZeitraum", Value(ListeZM_Zeitraum(teil(textVar("cVPeriode"), 6, 2), teil(textVar("cBPeriode"), 6, 2))));
  // Position 41 applies when the INI names none.
  if (trim(textVar("cEUDaten")).empty()) lang::setVariable("cEUDaten", Value("41"));

  Value tabellen = Value::newArray();
  ifopendbf(tabellen, "QXFIRMA", "FIRMA");
  // Holds a reference to tabellen and is declared after it, so it is destroyed first and the array
  // still exists when the tables are closed.
  struct Zu {
    Value& t;
    ~Zu() {
      closedbf("ZMPOS");
      closedbf("ZMKOPF");
      ifclosedbfAll(t);
    }
  } zu{tabellen};
  for (const auto& [datei, alias, schluessel] :
       {std::tuple<const char*, const char*, const char*>{"QXZMPOS", "ZMPOS", "eulkz+firmanr+kontonr"},
        {"QXZMKOPF", "ZMKOPF", "LKZ"}}) {
    table::WorkArea* a = nullptr;
    try {
      // Exclusive use is a condition for the later zap and pack, which do not work on a shared
      // table.
      a = table::useArea(true, "", firmaVerzeichnis() + datei + ".DBF", alias, false, false);
    } catch (const lang::RuntimeError&) {
      // An exception and an empty result mean the same here: the table is not available. On the
      // return below, zu also closes a first table that was already open.
      a = nullptr;
    }
    if (!a) {
      QXMENU("DATEI IN BENUTZ");
      return 1;
    }
    befehl(std::string(alias) + "->(ORDCREATE(cF, , cK))", {{"cF", firmaVerzeichnis() + datei}, {"cK", schluessel}});
  }
  table::selectArea("ZMKOPF");
  table::areaByAlias("ZMKOPF")->goTop();
  forms::QXPROJEKT(Value("QxFib_ListeZM.MSK"));
  return 0;
}

// ---- the transfer ----------------------------------------------------------------------------

namespace {

// The data document from the templates of QXZM.INI, written to
// QXLISTEZMDATEN.XML.
void zmDokument() {
  table::WorkArea* kopf = table::areaByAlias("ZMKOPF");
  const Value ini = varWert("aZMIni");
  std::string pos;
  varSetzen("cPosDaten", Value(""));
  // ZMKOPF is selected because the templates are looked up by the INI functions without any area
  // being passed.
  if (kopf) {
    table::selectArea(kopf->number());
    if (kopf->orderCount() > 0) kopf->setOrder(1);
    for (kopf->goTop(); !kopf->eof(); kopf->skip(1)) {
      if (zahl(*kopf, "BETRAG") == 0) continue;
      // The template is looked up anew on each row; a lookup moved out of the loop would give all
      // rows one and the same text. Rows with amount 0 are not filed.
      pos += textVon(INIFind(ini, Value("XML"), "XML-STRUKTUR-POS-NEU")) + kCrLf;
    }
    kopf->goTop();
  }
  // Must be set before the next lookup, because cPosDaten is the only way the rows reach the
  // document template. The code page is converted once, on the finished document.
  varSetzen("cPosDaten", Value(pos));
  const std::string dok = DOS2OEM(textVon(INIFind(ini, Value("XML"), "XML-STRUKTUR-NEU"))) + kCrLf;
  varSetzen("cXMLInhalt", Value(dok));
  QxStrfile(dok, firmaVerzeichnis() + "QXLISTEZMDATEN.XML", false);
}

}  // namespace

// Runs in a fixed order: certificate and PIN present, library started, document built, certificate
// and public key loaded, transfer header added, then two processing passes. It returns 3 when the
// certificate, key or header fails and 0 otherwise, so 0 does not mean that the document was
// accepted.
int ListeZM_ElsterUebertragung() {
  const std::string programm = textVar("cQXExeLaufwerk") + uvaProgrammVerzeichnis();
  if (trim(textVar("cZertifikatPfad")).empty()) {
    // The text is split after \x9A because the b that follows is itself a hexadecimal digit and
    // would be read as part of the escape.
    lang::callFunction("meldung", {Value("ZM-Meldung kann nicht ohne Zertifikat abgegeben werden!"),
                                   Value("\x9A" "bertragung abgebrochen!")});
    return 0;
  }
  if (trim(textVar("cPinEingabe")).empty()) {
    lang::callFunction("meldung", {Value("PIN-Eingabe unvollst\x84ndig!"), Value("\x9A" "bertragung abgebrochen!")});
    return 0;
  }
  Value h;
  if (!ElsterInit(h)) {
    QxMsgBox("Elster kann nicht initialisiert werden!");
    return 0;
  }
  varSetzen("hDLL", h);
  varSetzen("tfElsterCheck", Value(true));
  // Declared only after a successful start, so the library is closed on each later return but not
  // when it never started.
  struct Schliessen {
    ~Schliessen() { Elsterclose(); }
  } schliessen;
  zmDokument();
  varSetzen("cReturnText", Value(""));
  eric::EricEinstellungSetzen("basis.log_dir", programm);
  {
    const Value memo = varWert("aListeZM");
    auto p = [&](const char* k) { return trim(textVon(INIFind(memo, Value("PROXY"), k))); };
    // Proxy settings are passed only with a host, and a password only together with a user name.
    if (!p("HOST").empty()) {
      eric::EricEinstellungSetzen("http.proxy_host", p("HOST"));
      if (!p("PORT").empty()) eric::EricEinstellungSetzen("http.proxy_port", p("PORT"));
      if (!p("USERNAME").empty()) {
        eric::EricEinstellungSetzen("http.proxy_username", p("USERNAME"));
        eric::EricEinstellungSetzen("http.proxy_password", p("PASSWORD"));
      }
    }
  }
  eric::PufferPaar puffer;
  // References into the pair, so the same names still lead to the current buffers after
  // puffer.erneuern().
  int& antwort = puffer.antwort;
  const int& ergebnis = puffer.ergebnis;
  varSetzen("cPublicKey", Value(""));
  int handle = 0, pinSupport = 0;
  if (eric::EricGetHandleToCertificate(handle, pinSupport, trim(textVar("cZertifikatPfad"))) != eric::kOk) {
    QxMsgBox("Zertifikat konnte nicht geladen werden!");
    return 3;
  }
  varSetzen("nZertifikatToken", Value(handle));
  eric::Krypto krypto;
  krypto.zertifikat = handle;
  krypto.pin = trim(textVar("cPinEingabe"));
  // The public key goes into the transfer header, so it has to be read before EricCreateTH is
  // called. The PIN is used here for the first time.
  if (const int c = eric::EricGetPublicKey(krypto, antwort); c != eric::kOk) {
    if (const std::string e = elsterZertifikatFehler(c); !e.empty()) elsterBericht(e);
    return 3;
  }
  varSetzen("cPublicKey", Value(eric::EricRueckgabepufferInhalt(antwort)));
  // The content is copied into cPublicKey before the buffer is released, and a new buffer replaces
  // it for the later calls.
  eric::EricRueckgabepufferFreigeben(antwort);
  antwort = eric::EricRueckgabepufferErzeugen();
  const Value ini = INIRead(elsterOrdner() + "INI\\QXELSTER.INI");
  auto hersteller = [&](const char* k) { return trim(textVon(INIFind(ini, Value("HERSTELLER"), k))); };
  const bool test = textVar("cTestModus") == "J";
  // Wraps the data document in the transfer header; the test mark is passed only in test mode,
  // otherwise nullptr. The result replaces cXMLInhalt, so both passes below work on the complete
  // document.
  if (eric::EricCreateTH(textVar("cXMLInhalt"), "ElsterExtern", "ZMDO", "send-Auth", test ? "700000004" : nullptr,
                         hersteller("ID"), hersteller("NAME"), hersteller("PRODUKT"), textVar("cPublicKey"),
                         ergebnis) != eric::kOk) {
    elsterBericht("(1) ****Fehler****");
    return 3;
  }
  varSetzen("cXMLInhalt", Value(eric::EricRueckgabepufferInhalt(ergebnis)));
  QxStrfile(textVar("cXMLInhalt"), firmaVerzeichnis() + "QXLISTEZMKOMPLETT.XML", false);
  std::string pdf;
  // The library gets the path with each backslash doubled; the file calls further down use the
  // plain path.
  for (char c : programm + "ElsterPrint.pdf") pdf += c == '\\' ? std::string("\\\\") : std::string(1, c);
  eric::Druck druck{pdf, ""};
  puffer.erneuern();
  const std::string abruf;
  // First pass, without print settings. If it fails, its message is read from the result buffer,
  // tfElsterCheck becomes false and the second pass does not take place.
  int r = eric::EricBearbeiteVorgang(textVar("cXMLInhalt"), "ZMDO", 2, nullptr, &krypto, &abruf, ergebnis, antwort);
  if (r != eric::kOk) {
    const std::string a = elsterAntwort(eric::EricRueckgabepufferInhalt(ergebnis));
    varSetzen("cReturnText", Value(a));
    elsterBericht("(2) ****Fehler****" + (a.empty() ? std::string() : kCrLf + a));
    varSetzen("tfElsterCheck", Value(false));
    return 0;
  }
  // An old PDF is removed first, so a file found after the second pass comes from this transfer.
  QxFErase(programm + "ElsterPrint.pdf");
  varSetzen("cReturnText", Value(""));
  r = eric::EricBearbeiteVorgang(textVar("cXMLInhalt"), "ZMDO", 38, &druck, &krypto, &abruf, ergebnis, antwort);
  if (r == eric::kOk) {
    elsterBericht(std::string(test ? "Testmodus: " : "") + "Daten erfolgreich transferiert");
    if (Qxfile(programm + "ElsterPrint.pdf")) QxRunStart(programm + "ElsterPrint.pdf");
  } else {
    // After the second pass the message comes from the answer buffer, not from the result buffer
    // as above.
    const std::string a = elsterAntwort(eric::EricRueckgabepufferInhalt(antwort));
    varSetzen("cReturnText", Value(a));
    elsterBericht("(3) ****Fehler****" + kCrLf + "Code " + std::to_string(r) + " " + (a.empty() ? "" : kCrLf + a));
    varSetzen("tfElsterCheck", Value(false));
  }
  return 0;
}

// Checks all header rows and the own VAT id, shows the dialog, starts the transfer and stores the
// entries. Any failed check ends it before the dialog, so one wrong row holds back the whole
// report.
int ListeZM_XML() {
  lang::PrivateScope scope;
  const Value firma = varWert("aINIFirma");
  const Value exakt = firma.isArray() ? INIFind(firma, Value("PARAMETER"), "PASSWORT-EXACT") : Value("");
  const Value memo = varWert("aListeZM");
  auto x = [&](const char* k) { return Value(textVon(INIFind(memo, Value("XML"), k))); };
  // Each pair is a private variable and its key in the XML section. The table is used for loading
  // and again for storing at the end, so a new pair takes part in both.
  const char* const kSchluessel[][2] = {
      {"cUname", "Uname"},       {"cUart", "Uart"},     {"cUstrasse", "Ustrasse"}, {"cUhausnr", "Uhausnr"},
      {"cUplz", "Uplz"},         {"cUort", "Uort"},     {"cUtelefon", "Utelefon"}, {"cUemail", "Uemail"},
      {"cHname", "Hname"},       {"cHart", "Hart"},     {"cHstrasse", "Hstrasse"}, {"cHhausnr", "Hhausnr"},
      {"cHplz", "Hplz"},         {"cHort", "Hort"},     {"cHtelefon", "Htelefon"}, {"cHemail", "Hemail"},
      {"cTeilnnum", "zlnr"},     {"cXMLDatei", "Datei"}};
  for (const auto& k : kSchluessel) lang::declarePrivate(k[0], x(k[1]));
  if (trim(textVar("cXMLDatei")).empty()) lang::setVariable("cXMLDatei", Value("C:\\ZM_MELDUNG.XML"));
  lang::declarePrivate("cZertifikatPfad", Value(textVon(INIFind(memo, Value("ELSTER"), "ZERTIFIKAT"))));
  // The PIN starts as 20 blanks, the width of the entry, and is not among the values stored at the
  // end.
  lang::declarePrivate("cPinEingabe", Value(std::string(20, ' ')));
  lang::declarePrivate("cBerichtigung", Value(" "));
  lang::declarePrivate("cAnzeige", Value(" "));
  lang::declarePrivate("cWiderruf", Value(" "));
  // Test mode is preset; a real transfer requires changing it in the dialog.
  lang::declarePrivate("cTestModus", Value("J"));
  lang::declarePrivate("tfTransferTestdaten", Value(false));
  lang::declarePrivate("mReport", Value(""));
  // Declared here so that what the transfer sets in them ends with this dialog.
  for (const char* n : {"hDLL", "tfElsterModul", "tfElsterCheck", "cXMLInhalt", "cPosDaten", "cPublicKey",
                        "nZertifikatToken", "nPinEingabe", "cReturnText", "cAbrufCode"})
    lang::declarePrivate(n, Value());

  table::WorkArea* kopf = table::areaByAlias("ZMKOPF");
  if (kopf) {
    table::selectArea(kopf->number());
    for (kopf->goTop(); !kopf->eof(); kopf->skip(1)) {
      if (trim(feld(*kopf, "ID_NR")).empty()) {
        lang::callFunction("meldung", {Value("Achtung: Leere Ust.Id.Nummer vorhanden!"),
                                       Value("Konto: " + trim(feld(*kopf, "KONTOBEZ")))});
        return 0;
      }
      // Domestic customers, countries outside the EU and VAT ids of the
      // wrong form are not filed.
      if (const std::string f = zmIdFehler(feld(*kopf, "LKZ"), feld(*kopf, "ID_NR")); !f.empty()) {
        lang::callFunction("meldung", {Value("Achtung: " + f + "!"), Value("Konto: " + trim(feld(*kopf, "KONTOBEZ")))});
        return 0;
      }
    }
    kopf->goTop();
  }
  // The own id must be German. The message of zmIdFehler for DE serves as the test of the country,
  // and the pattern then asks for DE and nine digits, as in DE123456789.
  if (zmIdFehler(teil(textVar("cEUID_NR"), 1, 2), teil(textVar("cEUID_NR"), 3, 20)) != "Inlandskunde (DE) in der ZM" ||
      !std::regex_match(trim(textVar("cEUID_NR")), std::regex("DE[0-9]{9}"))) {
    lang::callFunction("meldung", {Value("Achtung: eigene Ust.Id.Nummer fehlt oder ist falsch!"),
                                   Value("Codetabelle EU: " + trim(textVar("cEUID_NR")))});
    return 0;
  }

  lang::setVariable("n_lkey", Value(0));
  // Puts the former PASSWORT-EXACT back on each way out, whether by Esc, by an exception or
  // normally. The old value was read at the start, before it is switched to ON below.
  struct Zurueck {
    Value e;
    ~Zurueck() {
      if (Value* s = lang::variableSlot("aINIFirma"); s && s->isArray())
        *s = INISet(*s, Value("PARAMETER"), "PASSWORT-EXACT", e);
    }
  } zurueck{exakt};
  if (Value* s = lang::variableSlot("aINIFirma"); s && s->isArray())
    *s = INISet(*s, Value("PARAMETER"), "PASSWORT-EXACT", Value("ON"));
  if (lang::isFunction("QXEMASK"))
    lang::callFunction("QXEMASK", {Value("FI LISTE XML"), Value("/ESC=on /T<ZM \x81" "bertragen/T>")});
  // Esc leaves without a transfer and without storing the entries.
  if (lkey() == 27) return 0;
  lang::setVariable("mReport", Value(""));
  ListeZM_ElsterUebertragung();
  if (!trim(textVar("mReport")).empty()) QxMsgBox(textVar("mReport"));
  // The entries are stored whatever the outcome of the transfer, so they need not be typed again
  // after a failure.
  Value m = varWert("aListeZM");
  for (const auto& k : kSchluessel) m = INISet(m, Value("XML"), k[1], Value(textVar(k[0])));
  m = INISet(m, Value("ELSTER"), "ZERTIFIKAT", Value(textVar("cZertifikatPfad")));
  lang::setVariable("aListeZM", m);
  INIWrite(m, textVar("cQXLw") + "QxListeZM.DBI");
  return 0;
}

}  // namespace qx::fibu::listen

namespace {

using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;
namespace listen = qx::fibu::listen;

QX_FUNCTION(QxListeZM) { return Value(listen::QxListeZM()); }
// Registers the functions under their names for command texts. A missing number becomes 0, which
// matches no choice in ListeZM_Wahl.
QX_FUNCTION(ListeZM_Wahl) { return Value(listen::ListeZM_Wahl(intOr(args[0], 0))); }
QX_FUNCTION(ListeZM_Zeitraum) { return Value(listen::ListeZM_Zeitraum(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(ListeZM_GetZeitraum) { return Value(listen::ListeZM_GetZeitraum(textOr(args[0]))); }
QX_FUNCTION(ListeZM_Link) { return Value(listen::ListeZM_Link()); }
QX_FUNCTION(ListeZM_EuKto) { return Value(0); }
// The third argument is optional; without it an unknown country code comes back as it was given,
// in upper case.
QX_FUNCTION(ListeZM_EUTabelle) {
  return Value(listen::ListeZM_EUTabelle(args[0], textOr(args[1]), args.size() > 2 ? args[2] : Value()));
}
QX_FUNCTION(ListeZM_Ermitteln) {
  return Value(listen::ListeZM_Ermitteln(intOr(args[0], 0), textOr(args[1]), textOr(args[2]), textOr(args[3]),
                                         textOr(args[4])));
}
QX_FUNCTION(ListeZM_XML) { return Value(listen::ListeZM_XML()); }
QX_FUNCTION(ListeZM_ElsterUebertragung) { return Value(listen::ListeZM_ElsterUebertragung()); }

}  // namespace
