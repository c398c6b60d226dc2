// The booking text and counter accounts of the open item on RECH, read from
// the journal of its period (QXBUCH of the period folder, opened as BZWI in
// its order ART + RECH_NR): RechBuchText, OpText, RechGKonten, InfoBuchText.
// The period folder comes from the register ("P0", also "P1") by the item's
// period, else by its document month; without a journal the results are
// empty.  RECH keeps its record; the caller's work area is selected again.
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;

// Values copied from RECH up front, so the searches below can move between work areas without
// reading the item again.
struct Posten {
  std::string art, fart, nummer, konto, periode, datum, info;
};

Posten postenLesen(table::WorkArea& r) {
  return {feld(r, "ART"), feld(r, "FART"), feld(r, "NUMMER"), feld(r, "KONTONR"),
          feld(r, "PERIODE"), feld(r, "DATUM"), feld(r, "INFOTEXT")};
}

// The journal of the item's period open as BZWI in order 2; false when
// there is none.  The caller's privates cAlias, cDatei, cDirPeriode are set.
bool journal(const Posten& p, bool mitP1) {
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info) return false;
  std::string dir;
  bool da = false;
  {
    // INFO is shared with the caller, so its order and record are noted here and put back after
    // the lookups; the selected area is kept as well.
    table::KeepArea keep;
    const int alt = info->order();
    const std::uint32_t satz = info->recno();
    info->setOrder(1);
    // The first hit wins: once da is set, later calls do nothing, so the order of the calls below
    // is their priority. A period of fewer than six characters is not looked up. An item of period
    // 202411 gives the key "P0202411".
    auto suche = [&](const std::string& art, const std::string& periode) {
      if (da || trim(periode).size() < 6) return;
      if (info->seek(Value(art + periode.substr(0, 6)), false)) {
        dir = trim(feld(*info, "TEXT1"));
        da = true;
      }
    };
    suche("P0", p.periode);
    if (mitP1) suche("P1", p.periode);
    // Fallback on the document month: 20240115 gives "P0202401". mitP1 governs only the lookup by
    // the item's own period; here both kinds are tried for either caller.
    suche("P0", p.datum.substr(0, std::min<std::size_t>(6, p.datum.size())));
    suche("P1", p.datum.substr(0, std::min<std::size_t>(6, p.datum.size())));
    info->setOrder(alt);
    info->goTo(satz);
  }
  if (!da) return false;
  const std::string datei = satz::publicText("cQXLaufwerk") + dir + "QXBUCH";
  lang::setVariable("cDirPeriode", Value(dir));
  lang::setVariable("cDatei", Value(datei));
  // A path that begins with the file name has neither drive nor folder, so it names no period's
  // journal and is turned down before the file check.
  if (datei.rfind("QXBUCH", 0) == 0 || !Qxfile(datei + ".DBF")) return false;
  lang::setVariable("cDirPeriode", Value(satz::publicText("cQXLaufwerk") + dir));
  table::selectArea(0);
  opendbf("QXBUCH", "BZWI");
  table::WorkArea* b = table::areaByAlias("BZWI");
  if (!b) return false;
  b->setOrder(2);
  return true;
}

// A registered BuchText function takes precedence over the two text fields. It is given the alias
// BZWI, so b must be that area, standing on the row wanted.
std::string buchText(table::WorkArea& b) {
  if (lang::isFunction("BuchText")) {
    const Value v = lang::callFunction("BuchText", {Value("BZWI")});
    if (v.isText()) return v.text();
  }
  return feld(b, "BUCH_TEXT") + feld(b, "BUCH_2TEXT");
}

// The row's key as order 2 sorts it. Equal keys lie together there, so a loop after a seek can
// stop at the first row whose key differs.
std::string ref(table::WorkArea& b) { return feld(b, "ART") + feld(b, "RECH_NR"); }

// The end of a call: BZWI closed, RECH and then the caller's area selected.
struct Ende {
  // Taken at construction, so an Ende must exist before journal() selects another area. The
  // destructor then covers every return path, including those where no journal was opened.
  int alias = table::currentAreaNumber();
  ~Ende() {
    closedbf("BZWI");
    table::selectArea("RECH");
    if (alias > 0) table::selectArea(alias);
  }
};

std::string suchArt(const Posten& p) { return p.fart == "Z" ? std::string("O") : p.fart; }

}  // namespace

std::string RechBuchText() {
  table::WorkArea& rech = satz::areaOf("RECH", "RECHBUCHTEXT");
  const Posten p = postenLesen(rech);
  Ende ende;
  lang::PrivateScope scope;
  lang::declarePrivate("cAlias", Value(static_cast<long long>(ende.alias)));
  lang::declarePrivate("cDatei", Value(""));
  lang::declarePrivate("cDirPeriode", Value(""));
  // What the caller gets when nothing is found is thirty blanks, not an empty string; InfoBuchText
  // trims them away.
  const std::string leerText(30, ' ');
  if (!journal(p, true)) return leerText;
  table::WorkArea& b = satz::areaOf("BZWI", "RECHBUCHTEXT");
  const std::string k = suchArt(p);
  // Two characters of kind, then the number padded to 15: invoice R-A of a debtor is searched as
  // "DR" and "R-A" with twelve blanks. The O key is tried only if the first is not found.
  const std::string a1 = p.art + k + pad(p.nummer, 15), a2 = p.art + "O" + pad(p.nummer, 15);
  const std::string konto = trim(p.konto);
  if (!b.seek(Value(a1), false)) b.seek(Value(a2), false);
  for (; !b.eof() && (ref(b) == a1 || ref(b) == a2); b.skip(1)) {
    const std::string t = buchText(b);
    // A row counts only if it has a text and names the account on either side or within the
    // booking text.
    if (!leer(t) && (feld(b, "SOLL") + feld(b, "HABEN") + feld(b, "BUCH_TEXT")).find(konto) != std::string::npos)
      return t;
  }
  // For kind O the rows may carry the item's number as document number instead. No order used here
  // serves that, so the whole journal is read in record order.
  if (k == "O") {
    b.setOrder(0);
    for (b.goTop(); !b.eof(); b.skip(1))
      if (feld(b, "ART") == pad(p.art + "O", 2) && feld(b, "BEL_NR") == p.nummer &&
          (feld(b, "SOLL") + feld(b, "HABEN")).find(p.konto) != std::string::npos && !leer(feld(b, "BUCH_TEXT")))
        return buchText(b);
  }
  return leerText;
}

// Builds one line per journal row, parted by "\r": counter account, amount, ST_SCHL and booking
// text. It searches in three stages, each run only if the ones before gave no line.
std::string RechGKonten() {
  table::WorkArea& rech = satz::areaOf("RECH", "RECHGKONTEN");
  const Posten p = postenLesen(rech);
  Ende ende;
  lang::PrivateScope scope;
  lang::declarePrivate("cAlias", Value(static_cast<long long>(ende.alias)));
  lang::declarePrivate("cDatei", Value(""));
  lang::declarePrivate("cDirPeriode", Value(""));
  if (!journal(p, false)) return {};
  table::WorkArea& b = satz::areaOf("BZWI", "RECHGKONTEN");
  std::string r;
  auto zeile = [&]() {
    // The counter account is the side that is not the item's: with 10000 in SOLL and 8400 in
    // HABEN, the line for 10000 begins with 8400.
    const std::string gegen = feld(b, "SOLL") == p.konto ? feld(b, "HABEN") : feld(b, "SOLL");
    char betrag[32];
    std::snprintf(betrag, sizeof betrag, "%12.2f", zahl(b, "BETRAG"));
    r += "\r" + gegen + " " + betrag + " " + feld(b, "ST_SCHL") + " " + trim(buchText(b));
  };
  auto alle = [&](const std::string& key) {
    if (!b.seek(Value(key), false)) return false;
    for (; !b.eof() && ref(b) == key; b.skip(1)) zeile();
    return true;
  };
  const std::string nr = pad(p.nummer, 15), k = suchArt(p);
  // The first key with rows ends the search. A credit note G-A of a debtor looks under "DY" and
  // then "DG", an invoice under "DU" and then "DR"; rows of the two are not mixed.
  const bool gefunden = (p.fart == "G" && alle(p.art + "Y" + nr)) || (p.fart == "R" && alle(p.art + "U" + nr)) ||
                        alle(p.art + k + nr);
  // Used by the wider searches, which can meet rows of other accounts: both sides must be filled
  // and one must hold the item's account.
  auto passt = [&]() {
    return (feld(b, "SOLL") + feld(b, "HABEN")).find(p.konto) != std::string::npos && !leer(feld(b, "SOLL")) &&
           !leer(feld(b, "HABEN"));
  };
  if (!gefunden || r.empty()) {
    const std::string a1 = p.art + k + nr, a2 = p.art + "O" + nr;
    if (!b.seek(Value(a1), false)) b.seek(Value(a2), false);
    for (; !b.eof() && (ref(b) == a1 || ref(b) == a2); b.skip(1))
      if (passt()) zeile();
  }
  if (r.empty()) {
    b.setOrder(0);
    for (b.goTop(); !b.eof(); b.skip(1))
      if (feld(b, "BEL_NR") == p.nummer && passt()) zeile();
  }
  // Drops the "\r" that zeile() puts before the first line. The test for empty is needed because
  // substr(1) throws on an empty string.
  return r.empty() ? r : r.substr(1);
}

// Joins whichever of the two texts is not blank, as in "B: Miete I: Objekt 4"; with one blank, its
// label is left out too.
std::string InfoBuchText() {
  const std::string b = trim(RechBuchText());
  table::WorkArea& rech = satz::areaOf("RECH", "INFOBUCHTEXT");
  const std::string i = trim(feld(rech, "INFOTEXT"));
  if (!b.empty() && !i.empty()) return "B: " + b + " I: " + i;
  if (!b.empty()) return "B: " + b;
  if (!i.empty()) return "I: " + i;
  return {};
}

}  // namespace qx::fibu::listen

namespace {
using qx::lang::Value;
namespace listen = qx::fibu::listen;
QX_FUNCTION(RechBuchText) { return Value(listen::RechBuchText()); }
QX_FUNCTION(OpText) { return Value(listen::RechBuchText()); }
QX_FUNCTION(RechGKonten) { return Value(listen::RechGKonten()); }
QX_FUNCTION(InfoBuchText) { return Value(listen::InfoBuchText()); }
}  // namespace
