// The field functions of a document entry's masks ("WTEXT K/L/I/EX"): the
// contact-person, template, delivery-address and cost-centre pickers, each
// offering its search list on F7 (n_lkey -6) and answering with the field
// code of the classic entry mask (0 accept, 1 wrong, 2 wrong without a
// further message, 3 accept and show all fields again); and the
// current-document marker QXWTEXT.NUM that the all-documents list starts on.
#include "basics/druck/dokumente/aktionen.h"
#include "basics/druck/dokumente/dokumente.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::dokumente {

namespace {

// Reads the key anew on each call, so after a search list it tells how the list was left; 27 is
// Escape.
long long taste() {
  const Value k = var("n_lkey");
  return k.isNumber() ? k.asInt() : 0;
}
// The third argument is passed only if it is not empty; otherwise QXSUCHE gets just two.
void suche(const std::string& maske, const std::string& alias, const std::string& para = {}) {
  lang::Values a{Value(maske), Value(alias)};
  if (!para.empty()) a.emplace_back(para);
  lang::ArgList args(std::move(a));
  lang::callFunction("QXSUCHE", args.args());
}

}  // namespace

// Answers 3 in each case, so the entry is never refused here. The choice n = 1 fills PERS1 and
// PERS1NAME, n = 2 fills PERS2 and PERS2NAME; after Escape or with another n the fields stay as
// they were.
long long nr_wtpers(long long n) {
  if (taste() != -6) return 3;
  setzen("cperskenn", Value(std::string(65, ' ')));
  const std::string alias = text("cPersAlias");
  QXSEEK(alias, static_cast<int>(var("nPersIndex").asInt()), Value(text("p_art") + text("p_artkenn")));
  suche("WTEXT " + alias, alias);
  table::selectArea(std::string_view("WTEXT"));
  if (taste() == 27 || (n != 1 && n != 2)) return 3;
  table::WorkArea* p = table::areaByAlias(alias);
  if (!p || p->eof()) return 3;
  const std::string nr = n == 1 ? "1" : "2";
  wtext().put("PERS" + nr, Value(feld(*p, "POS")));
  wtext().put("PERS" + nr + "NAME", Value(rtrim(feld(*p, "NAME")) + " " + feld(*p, "VNAME")));
  return 3;
}

long long nr_wtvorl() {
  if (taste() == -6) {
    table::selectArea(std::string_view("ZWIPOS"));
    QXGOTO("ZWIPOS", 1);
    suche("WTEXT VORLAGEN", "ZWIPOS");
    // The record number in ZWIPOS is the template number, so its records must stand in the order
    // of aVorlage. A number outside the list is not taken over.
    const std::uint32_t r = table::areaByAlias("ZWIPOS") ? table::areaByAlias("ZWIPOS")->recno() : 0;
    table::selectArea(std::string_view("WTEXT"));
    if (taste() != 27 && r >= 1 && static_cast<long long>(r) <= vorlagenAnzahl())
      lang::setVariable("nVorlNr", Value(static_cast<long long>(r)));
  }
  const Value n = var("nVorlNr");
  // With five templates, 6 is refused, while 5 and also 0 are accepted.
  return n.isNumber() && n.asInt() > vorlagenAnzahl() ? 1 : 3;
}

std::string WT_dispVorl(long long n) { return vorlageName(n); }

// The list is positioned by the customer number in RECH, but the check below uses the one in
// KUNDE. Both tables must stand on the same customer for a picked address to pass.
long long WText_LadrWahl() {
  if (taste() == -6) {
    table::WorkArea* rech = table::areaByAlias("RECH");
    QXSEEK("LADR", 2, Value("K" + (rech ? feld(*rech, "KNR") : std::string())), Value(), 2);
    suche("WTEXT LADR", "LADR");
    if (taste() != 27) {
      if (table::WorkArea* l = table::areaByAlias("LADR"))
        lang::setVariable("cLadrPosNr", Value(feld(*l, "POSNR").substr(0, 4)));
    }
    // Clears the key that ended the list, so it is not taken for a fresh key press afterwards.
    lang::setVariable("n_lkey", Value(0LL));
  }
  const std::string nr = text("cLadrPosNr");
  // A blank number is allowed and means no check.
  if (!trim(nr).empty()) {
    table::WorkArea* kunde = table::areaByAlias("KUNDE");
    const Value r = QXSEEK("LADR", 2, Value("K" + (kunde ? feld(*kunde, "KNR") : std::string()) + nr.substr(0, 4)));
    if (r.isText() && r.text() == kEofMarker) {
      meldung("Lieferadresse " + nr + " bei diesem Kunden nicht vorhanden !");
      // 2 instead of 1, since the message has already been shown here.
      return 2;
    }
  }
  return 3;
}

long long WText_KstWahl() {
  table::WorkArea& w = wtext();
  // An empty cost centre opens the list without F7. Leaving it with Escape keeps the field empty,
  // and the answer is then 1.
  if (trim(feld(w, "KST")).empty() || taste() == -6) {
    table::selectArea(std::string_view("INFO"));
    if (table::WorkArea* info = table::areaByAlias("INFO")) {
      info->setOrder(2);
      info->seek(Value("5"), true);
      suche("RECH KST", "INFO", "/T<Kostenstelle/T>");
      if (taste() != 27) w.put("KST", info->get("ARTNR"));
    }
  }
  return trim(feld(w, "KST")).empty() ? 1 : 0;
}

// Entries without a file name leave the former marker in place.
long long WTextMarkieren() {
  table::WorkArea* w = table::areaByAlias("WTEXT");
  if (!w || w->eof() || trim(feld(*w, "DATEINAME")).empty()) return 0;
  std::string n = std::to_string(w->recno());
  // Pads to ten places on the left: record 57 becomes eight blanks and "57". A longer number is
  // kept whole.
  n = std::string(n.size() < 10 ? 10 - n.size() : 0, ' ') + n;
  QxStrfile(n, text("cQXTemp") + "QXWTEXT.NUM", false);
  return 0;
}

}  // namespace qx::dokumente

namespace {

using qx::lang::Value;
namespace d = qx::dokumente;
// Turns an argument that is not a number into 0, which the pickers treat as no valid choice.
long long zahl(const Value& v) { return v.isNumber() ? v.asInt() : 0; }

QX_FUNCTION(nr_wtpers) { return Value(d::nr_wtpers(zahl(args[0]))); }
QX_FUNCTION(nr_wtvorl) { return Value(d::nr_wtvorl()); }
QX_FUNCTION(WT_dispVorl) { return Value(d::WT_dispVorl(zahl(args[0]))); }
QX_FUNCTION(WText_LadrWahl) { return Value(d::WText_LadrWahl()); }
QX_FUNCTION(WText_KstWahl) { return Value(d::WText_KstWahl()); }
QX_FUNCTION(WTextMarkieren) { return Value(d::WTextMarkieren()); }

}  // namespace
