// The list of the documents of all partners (F9 in the browser): a copy of
// every template document entry of QXWTEXT with the owning partner's search
// code and number, in the clerk's day table ZWWT<clerk>.DBF in the temp
// folder (alias ZWIWTEXT; orders SUCHKODE+ARTKENN+POSNR, ZUGANG, NAME,
// KD_NR, KENNUNG).  The first call of a day builds it; later calls of the
// day only add the entries whose KENNUNG is not in it yet.  A table of the
// day that cannot be opened (a damaged header) is built again instead.
// The form QXWTEXT_ALLEDOKUMENTE.MSK shows it, with the filter text of
// WText_FilterAlle, the row colours of ZwiWText_Stufe, and the keys of
// WTEXT_FUNCTALLE (F4 search mask, F6 subject filter, Enter copy).
#include "basics/druck/dokumente/aktionen.h"
#include "basics/druck/dokumente/dokumente.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::dokumente {

namespace {

// The position in this list is the order number: the build loop looks entries up by KENNUNG
// through order 5, and the list is shown in order 1. Inserting or moving a key means changing the
// setOrder calls on ZWIWTEXT too.
const char* const kSchluessel[] = {"SUCHKODE+ARTKENN+POSNR", "ZUGANG", "NAME", "KD_NR", "KENNUNG"};

Value schluesselListe() {
  lang::Values v;
  for (const char* k : kSchluessel) v.emplace_back(k);
  return Value::array(std::move(v));
}

// The partner table positioned on the partner of kind art and key kenn;
// nullptr when the partner is not there (or its table not open).
table::WorkArea* partner(const std::string& art, const std::string& kenn) {
  // For K and L the key is the record number in KUNDE or LIEF. With 200 records, "0" or "201"
  // moves the table to 201, past its last record, and gives nullptr, so no earlier partner stays
  // current.
  if (art == "K" || art == "L") {
    table::WorkArea* t = table::areaByAlias(art == "K" ? "KUNDE" : "LIEF");
    if (!t) return nullptr;
    const long long n = val(kenn);
    if (n < 1 || n > static_cast<long long>(t->lastRec())) {
      t->goTo(t->lastRec() + 1);
      return nullptr;
    }
    t->goTo(static_cast<std::uint32_t>(n));
    return t;
  }
  if (art == "I") {
    table::WorkArea* t = table::areaByAlias("IADR");
    if (!t) return nullptr;
    // IADR is searched by key through order 3; the order that was set before is put back whether
    // or not the key is found.
    const int o = t->order();
    t->setOrder(3);
    const bool da = t->seek(Value(kenn), false);
    t->setOrder(o);
    return da ? t : nullptr;
  }
  return nullptr;
}

std::string nummerFeld(const std::string& art) { return art == "K" ? "EXKNR" : art == "L" ? "LNR" : "NUMMER"; }

// auffuellen becomes true only when a table dated today was opened, which tells the caller to add
// missing entries only. In the other cases the table is created from the structure in aZWIDBF,
// which must be declared before this call. False means that creating it failed.
bool tagesTabelleOeffnen(const std::string& datei, bool& auffuellen) {
  auffuellen = false;
  if (Qxfile(datei)) {
    lang::PrivateScope s;
    // The evaluated expression reads the file name through this variable; the private scope
    // removes it again.
    lang::declarePrivate("cZwwtDatei", Value(datei));
    if (lang::eval("Qxfiledate(cZwwtDatei) == DATE()").isTrue() &&
        !usedbf(datei, "ZWIWTEXT", schluesselListe(), "INDEX").empty() && table::areaByAlias("ZWIWTEXT")) {
      auffuellen = true;
      return true;
    }
    // A table that got the alias but was not accepted has to be closed first, because the new
    // table takes the same alias ZWIWTEXT.
    if (table::areaByAlias("ZWIWTEXT")) {
      table::selectArea(std::string_view("ZWIWTEXT"));
      table::closeArea();
    }
  }
  // Must give the same name as the path built by the caller, otherwise the next call of the day
  // would not find the table: a clerk number "7" gives ZWWT7 here and ZWWT7.DBF in the temp folder
  // there.
  std::string name = "ZWWT" + trim(text("cp_sbnr"));
  return CreateDBFTemp(name, std::string("ZWIWTEXT"), var("aZWIDBF"), schluesselListe()) == 0;
}

}  // namespace

// Saves the position and order of WTEXT, opens or builds the day table, fills it in one pass over
// WTEXT, runs the form on it and then restores WTEXT and the partner. The privates declared first
// stay visible to the functions that run while the form is open, such as WText_FilterAlle.
long long WText_AlleDokumenteAnzeigen() {
  table::WorkArea& w = wtext();
  lang::PrivateScope scope;
  lang::declarePrivate("nRecNo", Value(static_cast<long long>(w.recno())));
  lang::declarePrivate("nIndOrd", Value(static_cast<long long>(w.order())));
  lang::declarePrivate("cWTextSucheBetreff", Value(std::string()));
  lang::declarePrivate("cWTextFilterSuche", Value(std::string()));
  lang::declarePrivate("ok_Filter", Value(false));
  lang::declarePrivate("tfOpenIadr", Value(false));
  lang::Values struktur;
  // The day table takes over the whole structure of WTEXT and adds the partner's SUCHKODE and
  // KD_NR, so a new field in WTEXT is carried along without a change here.
  for (const table::Field& f : w.fields())
    struktur.push_back(Value::array({Value(f.name), Value(std::string(1, f.type)), Value(static_cast<long long>(f.len)),
                                     Value(static_cast<long long>(f.dec))}));
  table::WorkArea* kunde = table::areaByAlias("KUNDE");
  // The search code gets the width it has in KUNDE, or 10 when that table or field is not there.
  const long long breite = kunde && kunde->fieldPos("SUCHKODE") ? satz::fieldLen(*kunde, "SUCHKODE") : 10;
  struktur.push_back(Value::array({Value("SUCHKODE"), Value("C"), Value(breite), Value(0LL)}));
  struktur.push_back(Value::array({Value("KD_NR"), Value("C"), Value(10LL), Value(0LL)}));
  lang::declarePrivate("aZWIDBF", Value::array(std::move(struktur)));
  const std::uint32_t satzNr = w.recno();
  const int ordnung = w.order();
  // Each return after this point must call it, since the build loop moves WTEXT and changes its
  // order.
  auto zurueck = [&] {
    table::selectArea(std::string_view("WTEXT"));
    w.setOrder(ordnung);
    w.goTo(satzNr);
  };
  // The flag is set only if this call opened IADR itself, so that a table which was already open
  // is left open at the end.
  if (!table::areaByAlias("IADR") && !opendbf("QXIADR").empty() && table::areaByAlias("IADR"))
    lang::setVariable("tfOpenIadr", Value(true));
  table::selectArea(std::string_view("WTEXT"));
  const std::string datei = text("cQXTemp") + "ZWWT" + trim(text("cp_sbnr")) + ".DBF";
  bool auffuellen = false;
  if (!tagesTabelleOeffnen(datei, auffuellen)) {
    meldung("Datei kann nicht erzeugt werden!");
    zurueck();
    return 0;
  }
  table::WorkArea& z = *table::areaByAlias("ZWIWTEXT");
  const std::string marke = text("cQXTemp") + "QXWTEXT.NUM";
  // The marker holds a WTEXT record number, padded with blanks by WTextMarkieren. Without the file
  // the value is 0, which no record number matches.
  const long long markiert = Qxfile(marke) ? val(trim(QxMemoRead(marke))) : 0;
  const Value fortschritt = QxProgressMini(w.lastRec(), "Dokumente aufbereiten");
  const auto prog = progressOf(fortschritt);
  std::uint32_t start = 0;
  w.setOrder(1);
  // The seek for an existing KENNUNG in the loop depends on this order.
  z.setOrder(5);
  std::string letzter = "\x01";
  table::WorkArea* p = nullptr;
  const int nrArt = w.fieldPos("ART"), nrFart = w.fieldPos("FART"), nrKenn = w.fieldPos("ARTKENN");
  const int nrKennung = w.fieldPos("KENNUNG");
  // The fields both tables have, by position.
  std::vector<std::pair<int, int>> felder;
  // fieldPos gives 0 for a name the day table does not have, and such a field is left out.
  // Resolving the positions once spares a lookup by name for each record.
  for (int i = 1; i <= w.fieldCount(); ++i)
    if (const int j = z.fieldPos(w.fieldName(i))) felder.emplace_back(i, j);
  const int nrSuch = z.fieldPos("SUCHKODE"), nrKdNr = z.fieldPos("KD_NR");
  // The day table is the clerk's own: its indexes take the rows in runs.
  table::IndexBatch stapel(&z, 4096);
  for (w.goTop(); !w.eof(); w.skip(1)) {
    if (prog) prog->weiter();
    const Value fart = w.get(nrFart);
    const std::string art = w.get(nrArt).text();
    // Kinds without a number, such as EX, SO and TX, are skipped, as are partner kinds other than
    // K, L and I. The length test is needed because find would also accept an empty text or "KL".
    if (val(fart.text()) == 0 || art.size() != 1 || std::string("KLI").find(art) == std::string::npos) continue;
    if (auffuellen && z.seek(w.get(nrKennung), false)) {
      // The seek has just placed the day table on the row of this entry, so its record number can
      // serve as the start row.
      if (static_cast<long long>(w.recno()) == markiert) start = z.recno();
      continue;
    }
    const std::string kenn = w.get(nrKenn).text();
    // Neighbouring entries of one partner reuse the position found for the first of them; p may
    // also be nullptr for the whole run.
    if (art + kenn != letzter) {
      p = partner(art, kenn);
      letzter = art + kenn;
    }
    // satzadd is given no table, so the day table has to be the selected one.
    table::selectArea(std::string_view("ZWIWTEXT"));
    stapel.step();
    satzadd();
    for (const auto& [i, j] : felder) z.put(j, w.get(i));
    // An entry whose partner is not found still gets its row, with search code and number empty.
    z.put(nrSuch, Value(p ? feld(*p, "SUCHKODE") : std::string()));
    z.put(nrKdNr, Value(p ? feld(*p, nummerFeld(art)) : std::string()));
    z.unlock();
    if (static_cast<long long>(w.recno()) == markiert) start = z.recno();
  }
  stapel.end();
  if (prog) prog->ende();
  z.setOrder(1);
  z.goTop();
  // Without a marked document in the table, start is 0 and the list begins on its first row.
  if (start > 0) z.goTo(start);
  table::selectArea(std::string_view("ZWIWTEXT"));
  if (lang::isFunction("QXPROJEKT")) lang::callFunction("QXPROJEKT", {Value("QXWTEXT_ALLEDOKUMENTE.MSK")});
  lang::callFunction("closedbf", {Value("ZWIWTEXT")});
  if (var("tfOpenIadr").isTrue()) lang::callFunction("closedbf", {Value("IADR")});
  // Called for its side effect: the build loop moved the partner tables, and this puts the
  // browser's own partner back as the current one.
  partner(text("p_art"), text("p_artkenn"));
  zurueck();
  return 0;
}

// The text begins with ".and." because it is meant to follow another condition. It names
// cWTextSucheBetreff instead of containing its value, so the subject is read when the filter is
// evaluated.
std::string WText_FilterAlle() {
  std::string f = ".and.!empty(zwiwtext->art)";
  if (!text("cWTextSucheBetreff").empty())
    f += ".and.upper(alltrim(cWTextSucheBetreff))$UPPER(ZWIWTEXT->NAME)";
  const Value ok = var("okStufe");
  const Value a = var("aDokuStufe");
  // The highest stage means no limit: with the four stages set in QXTEXT, "3" equals 4 - 1 and
  // adds nothing, while "2" keeps the rows up to stage 2.
  if (ok.isLogical() && ok.logical() && a.isArray() &&
      val(text("cDOKUSTUFE")) != static_cast<long long>(a.arr().items.size()) - 1)
    f += ".and.ZWIWTEXT->STUFE<=cDOKUSTUFE";
  return f;
}

long long ZwiWText_Stufe() {
  if (lang::typeOf("WTEXT->STUFE") != "C") return 10;
  table::WorkArea* z = table::areaByAlias("ZWIWTEXT");
  const Value a = var("aDokuStufe"), f = var("aDokuStufeFarbe");
  if (!z || !a.isArray() || !f.isArray()) return 10;
  const long long n = val(feld(*z, "STUFE"));
  // The last stage gets no colour of its own: with four stages and the colours 2, 28, 4 and so on,
  // stages 1 to 3 give 2, 28 and 4, and stage 0 or 4 gives the default 10.
  if (n == 0 || n >= static_cast<long long>(a.arr().items.size()) || n > static_cast<long long>(f.arr().items.size()))
    return 10;
  const Value& c = f.arr().items[static_cast<std::size_t>(n - 1)];
  return c.isNumber() ? c.asInt() : 10;
}

// Gives kind and search code of the current entry, "K-" plus the code for a customer. If the
// partner is missing only "K-" remains; other kinds give an empty text. The lookup moves the
// partner table.
std::string WText_Suchkode() {
  table::WorkArea* w = table::areaByAlias("WTEXT");
  if (!w) return {};
  const std::string art = feld(*w, "ART");
  if (art != "K" && art != "L" && art != "I") return {};
  table::WorkArea* p = partner(art, feld(*w, "ARTKENN"));
  return art + "-" + (p ? feld(*p, "SUCHKODE") : std::string());
}

Value WTEXT_FUNCTALLE(long long taste) {
  if (taste == -3) {
    lang::PrivateScope s;
    lang::declarePrivate("c1Such", Value(std::string()));
    lang::declarePrivate("c2Such", Value(std::string()));
    // The search mask runs with mv_dname naming the day table; the former value is put back
    // afterwards.
    const Value vorher = var("mv_dname");
    setzen("mv_dname", Value("ZWIWTEXT"));
    lang::callFunction("QXEMASK", {Value("WTEXT SUCHE")});
    lang::setVariable("mv_dname", vorher);
    return Value(0LL);
  }
  if (taste == -5) {
    lang::callFunction("QXEMASK", {Value("WTEXT FREITEXT")});
    // Escape drops the subject and switches the filter off; another key switches it on. Both ways
    // answer "FILTER".
    if (var("n_lkey").isNumber() && var("n_lkey").asInt() == 27) {
      lang::setVariable("cWTextSucheBetreff", Value(std::string()));
      lang::setVariable("ok_Filter", Value(false));
      if (lang::isFunction("Projekt_RefreshObjekt")) lang::callFunction("Projekt_RefreshObjekt", {Value("KOPF-FILTER")});
    } else {
      lang::setVariable("ok_Filter", Value(true));
    }
    return Value("FILTER");
  }
  if (taste == 13) return Value(WText_KopieAufPartner());
  return Value(0LL);
}

}  // namespace qx::dokumente

namespace {

using qx::lang::Value;
namespace d = qx::dokumente;

QX_FUNCTION(WText_AlleDokumenteAnzeigen) { return Value(d::WText_AlleDokumenteAnzeigen()); }
QX_FUNCTION(WText_FilterAlle) { return Value(d::WText_FilterAlle()); }
QX_FUNCTION(ZwiWText_Stufe) { return Value(d::ZwiWText_Stufe()); }
QX_FUNCTION(WText_Suchkode) { return Value(d::WText_Suchkode()); }
// An argument that is not a number counts as key 0, which does nothing.
QX_FUNCTION(WTEXT_FUNCTALLE) { return d::WTEXT_FUNCTALLE(args[0].isNumber() ? args[0].asInt() : 0); }

}  // namespace
