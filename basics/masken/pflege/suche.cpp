/*
 * Looks up a value entered in a mask in the table named by MV_DNAME, and repositions parts of a
 * mask window for tall sizes. Lang code reaches both through the wrappers at the end. The search
 * reads the last key from n_lkey and leaves nMVIndexNr, and sometimes cFunctSuche, behind as
 * variables.
 */
#include "basics/masken/pflege/suche.h"

#include <cstdlib>
#include <string>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/records/satz.h"
#include "platform/gui/part.h"
#include "platform/gui/queue.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::pflege {

namespace {

// A missing or non-numeric n_lkey counts as 0, so neither key test in the search matches.
long long lkey() {
  Value v;
  return lang::tryGetVariable("n_lkey", v) && v.isNumber() ? v.asInt() : 0;
}

void zeigeEof() { lang::callFunction("QXMENU", {Value("EOF")}); }

// The user leaves the mask through a cancel button: its caption, in upper
// case, holds "ABBRUCH".
bool verlaesstMitAbbruch() {
  gui::PartRef fokus = gui::GuiThread::current().focus();
  return fokus && textutil::upperAscii(fokus->captionText()).find("ABBRUCH") != std::string::npos;
}

}  // namespace

int NR_MVSUCHE(int nPara, const Value& cSuchWert, std::string_view cAddSuchWert, std::string_view cfunct,
               const Value& nWert) {
  // Set before the early returns, so it is updated even when no search runs.
  lang::setVariable("nMVIndexNr", nWert.isNil() ? Value(1) : nWert);
  if (lkey() == 27) return 9;
  // An opening bracket means cfunct is only stored here, not run, and the table stays untouched.
  if (cfunct.find('(') != std::string_view::npos) {
    lang::setVariable("cFunctSuche", Value(std::string(cfunct)));
    return 9;
  }
  if (cSuchWert.empty()) return 0;
  if (lkey() == 5) {
    // Clears the key so that a later search does not stop on the same key press.
    lang::setVariable("n_lkey", Value(0));
    return 0;
  }
  const std::string alias = publicText("MV_DNAME");
  table::selectArea(alias);
  table::WorkArea& a = table::requireArea("NR_MVSUCHE");
  // Taken before the search moves the record pointer; a miss returns to this record.
  const std::uint32_t alt = a.recno();
  a.setOrder(nPara);
  const std::string wert = cSuchWert.isText() ? cSuchWert.text() : std::string();
  if (nPara == 0) {
    // Order 0 takes the value as a record number: "12" goes to record 12 if lastRec() is at least
    // 12.
    const double nr = cSuchWert.isNumber() ? cSuchWert.asDouble() : std::atof(wert.c_str());
    if (nr > 0 && nr <= a.lastRec()) a.goTo(static_cast<std::uint32_t>(nr));
    else zeigeEof();
  } else {
    a.seek(Value(textutil::rtrim(std::string(cAddSuchWert) + wert)));
  }
  if (a.eof()) {
    QXGOTO(alias, alt);
    // Leaving through a cancel button suppresses the message and yields 9 instead of 2.
    if (!verlaesstMitAbbruch()) {
      zeigeEof();
      return 2;
    }
  }
  return 9;
}

bool MvSetPos(const Value& aNewSize, const Value& oObj) {
  double breite = 0, hoehe = 0;
  if (!oObj.isObject() || !gui::readPair(aNewSize, breite, hoehe) || hoehe < 600) return false;
  if (gui::PartRef bereich = gui::partOf(lang::objectGet(oObj, "PushButtonBereich")))
    bereich->setPos(bereich->rect().x, 200);
  const Value tabs = lang::objectGet(oObj, "TabRegister");
  if (tabs.isArray())
    for (const Value& t : tabs.arr().items)
      if (gui::PartRef p = gui::partOf(t)) p->setPos(0, 200);
  if (gui::PartRef fenster = gui::partOf(oObj)) fenster->show();
  // False comes back after a move too, so the result does not tell whether anything moved.
  return false;
}

QX_FUNCTION(NR_MVSUCHE) {
  auto text = [&](std::size_t i) { return args[i].isText() ? std::string_view(args[i].text()) : std::string_view(); };
  // A non-numeric first argument becomes 0 and so selects the record-number search.
  return Value(NR_MVSUCHE(args[0].isNumber() ? static_cast<int>(args[0].asInt()) : 0, args[1], text(2), text(3),
                          args[4].isNil() ? Value(1) : args[4]));
}

QX_FUNCTION(MvSetPos) { return Value(MvSetPos(args[1], args[2])); }

}  // namespace qx::pflege
