// The cost booking types and the booking mask's side list.
//
// A booking type is a code-table record "YA" + code (the first three
// characters of KEY1 count): TEXT "J..." makes its bookings allocations,
// TEXT2 is the default reference quantity of an allocation (a number
// text), TEXT5 the type's amount as STR(n, 12, 2).  The booking-type field
// of the mask checks the code (F7 picks it from the list "FI KLR BUCH
// ART", whose buttons keep the types) and sets the mask's nUmlage and
// nBezug.
//
// The side list beside the mask ("FI KLR BUCH 2", in the recurring mode
// "FI KLR BUCH WIE") is drawn into the window that owns new windows while
// the mask runs (oQXHaupt: the mask's own area), at the rectangle of its
// list records; the mask's records leave that part of the area free of
// fields.  It opens once per run of the mask, the redraw after a save or a
// deletion reloads it, and it is destroyed when the mask ends.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/kosten/aufruf.h"
#include "qxfibu/kosten/klr.h"

namespace qx::fibu::kosten {
namespace {

using lang::Value;



// The side lists the mask's run opened (aDisplayObjekte), each an entry
// {"S/noClose", alias, list}.
std::vector<Value> seitenListen() {
  std::vector<Value> listen;
  Value a;
  if (!lang::tryGetVariable("aDisplayObjekte", a) || !a.isArray()) return listen;
  for (const Value& e : a.arr().items)
    if (e.isArray() && e.arr().items.size() >= 3 && e.arr().items[2].isObject()) listen.push_back(e.arr().items[2]);
  return listen;
}

}  // namespace

int KLR_NR_BUCHART() {
  table::WorkArea& info = satz::areaOf("INFO", "KLR_NR_BUCHART");
  if (lkey() == kF7) {
    table::KeepArea keep;
    QXSEEK("INFO", 1, Value("YA"));
    ruf("QXSUCHE", {Value("FI KLR BUCH ART"), Value("INFO")});
    if (lkey() == kEnter && !info.eof() && feld(info, "ART") == "YA")
      varSetzen("cBuchArt", Value(pad(feld(info, "KEY1"), 3).substr(0, 3)));
    lang::setVariable("n_lkey", Value(0LL));
  }
  if (lkey() == kEsc) return 9;
  const std::string art = varText("cBuchArt");
  if (leer(art)) {
    varSetzen("nUmlage", Value(0LL));
    return 3;
  }
  if (QXSEEK("INFO", 1, Value("YA" + pad(art, 3).substr(0, 3))).text() == kEofMarker) return 1;
  const bool umlage = feld(info, "TEXT").rfind("J", 0) == 0;
  varSetzen("nUmlage", Value(umlage ? 1LL : 0LL));
  const double bezug = std::atof(textutil::trim(feld(info, "TEXT2")).c_str());
  if (umlage && bezug != 0 && varZahl("nBezug") == 0) varSetzen("nBezug", Value(bezug));
  return 3;
}

int KLR_BUCHART(long long nKey) {
  table::WorkArea& info = satz::areaOf("INFO", "KLR_BUCHART");
  table::selectArea(info.number());
  // The type's amount, edited by the entry mask in place of the booking
  // mask's own nBetrag while the list runs.
  lang::PrivateScope scope;
  lang::declarePrivate("nBetrag", geldWert(std::atof(textutil::trim(feld(info, "TEXT5")).c_str())));
  auto speichern = [&] {
    text(info, "ART", "YA");
    char b[32];
    std::snprintf(b, sizeof b, "%12.2f", varZahl("nBetrag"));
    text(info, "TEXT5", b);
  };
  if (nKey == kNeu) {
    if (satzadd()) {
      ruf("QXEMASK", {Value("FI KLR BUCH ART"), Value("/ESC=on")});
      if (lkey() != kEsc) speichern();
      info.commit();
      info.unlock();
    }
  } else if (nKey == kAendern) {
    if (!info.eof() && satzlock()) {
      ruf("QXEMASK", {Value("FI KLR BUCH ART"), Value("/ESC=on")});
      speichern();
      info.commit();
      info.unlock();
    }
  } else if (nKey == kLoeschen) {
    const Value antwort = ruf("QXMENU", {Value("LOESCHEN")});
    if (antwort.isText() && antwort.text().rfind("J", 0) == 0 && !info.eof() && satzlock()) {
      delsatz();
      info.unlock();
    }
  }
  return 1;
}

int KLR_VR_BUCHART() {
  Value a;
  if (!lang::tryGetVariable("aDisplayObjekte", a) || !a.isArray() || !a.arr().items.empty()) return 0;
  if (!table::areaByAlias("BUCH") || !lang::isFunction("QXSUCHE")) return 0;
  const bool wiederkehrend = varText("c_hwahl").rfind("Y/8", 0) == 0;
  table::KeepArea keep;
  const Value liste = lang::callFunction(
      "QXSUCHE", {Value(wiederkehrend ? "FI KLR BUCH WIE" : "FI KLR BUCH 2"), Value("BUCH"), Value("/SAY "), Value(""),
                  publicValue("oQXHaupt")});
  if (!liste.isObject()) return 0;
  a.arr().items.push_back(Value::array({Value("S/noClose"), Value("BUCH"), liste}));
  if (!wiederkehrend) {
    QXSEEK("BUCH", 1, Value(satz::publicText("cp_sbnr")));
    KLR_SeitenListenLaden();
  }
  return 0;
}

void KLR_SeitenListenLaden() {
  table::KeepArea keep;
  for (const Value& l : seitenListen()) {
    lang::ArgList args{Value(-99LL)};
    lang::objectCall(l, "DatenLaden", args.args());
  }
}

void KLR_SeitenListenSchliessen() {
  for (const Value& l : seitenListen()) {
    lang::ArgList keine{};
    lang::objectCall(l, "destroy", keine.args());
  }
  Value a;
  if (lang::tryGetVariable("aDisplayObjekte", a) && a.isArray()) a.arr().items.clear();
}

}  // namespace qx::fibu::kosten

namespace {
using qx::lang::Value;
namespace k = qx::fibu::kosten;
}  // namespace

QX_FUNCTION(KLR_NR_BUCHART) { return Value(static_cast<long long>(k::KLR_NR_BUCHART())); }
QX_FUNCTION(KLR_BUCHART) {
  return Value(static_cast<long long>(k::KLR_BUCHART(qx::lang::args::intOr(args[0]))));
}
QX_FUNCTION(KLR_VR_BUCHART) { return Value(static_cast<long long>(k::KLR_VR_BUCHART())); }
