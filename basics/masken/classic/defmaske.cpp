// Changing the texts of a running mask: the background texts and buttons
// are taken one after the other, the current one shown highlighted, its
// text expression edited in the set-up mask "S-UP DEFMASKE 1" and written
// into the element's QXMENU.DBF record.  Only clerks of group "A" may.
//
// The state lives in private variables of QXDefMaske, so the set-up mask's
// expressions and the step functions share it:
//   cFArt cMenu cSeite aHintergrundFelder aPushButton   the arguments
//   nFeldNr nPushButton cEinText cEinText2 nFeldArt     the edit
//   mvBefehlAufruf aAtrib nZeichenhoehe nZeichenBreite
// and the caller provides lSprache2 (edit text2) and aFelder.
//
// Step codes of QxDefM_Get (the moving codes are F1 to F4):
//   1 start   0 cancel   2 finish   28 next   -1 previous
//   -2 background texts   -3 buttons   other: store, stay
#include "basics/masken/classic/defmaske.h"

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/inimenu.h"
#include "basics/function/records/satz.h"
#include "basics/masken/classic/emaske.h"
#include "platform/gui/part.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::classic {

using lang::Value;

namespace {

// Key codes, counts, colour and element numbers are whole numbers without
// decimals (STR() of them gives no ".00"); only a computed position or size
// that is not whole carries decimals.
Value zahl(double d) { return lang::wholeNumberValue(d); }
Value var(const char* n) { return lang::getVariable(n); }
int ganz(const char* n) {
  const Value v = lang::getVariable(n);
  return v.isNumber() ? static_cast<int>(v.asInt()) : 0;
}
std::string text(const char* n) {
  const Value v = lang::getVariable(n);
  return v.isText() ? v.text() : std::string();
}
bool zweiteSprache() {
  Value v;
  return lang::tryGetVariable("lSprache2", v) && v.isTrue();
}

// The element 1 of entry n of a list, or the entry itself.
gui::PartRef eintrag(const Value& liste, int n) {
  if (!liste.isArray() || n < 1 || n > static_cast<int>(liste.arr().items.size())) return nullptr;
  const Value& e = liste.arr().items[static_cast<std::size_t>(n - 1)];
  if (e.isArray()) return e.arr().items.empty() ? nullptr : gui::partOf(e.arr().items[0]);
  return gui::partOf(e);
}

int satzNummer(const gui::Part& p) {
  const Value n = p.var("nMenuSatzNr");
  return n.isNumber() ? static_cast<int>(n.asInt()) : 0;
}

// The record of the element made current in work area menu; false when it
// no longer exists.
bool aufSatz(const gui::Part& p) {
  const Value r = QXGOTO("MENU", satzNummer(p));
  return !(r.isText() && r.text() == kEofMarker);
}

std::string feldText(table::WorkArea& a, const char* feld) {
  const Value v = a.get(feld);
  return v.isText() ? v.text() : std::string();
}

}  // namespace

gui::PartRef QxDefM_AktFeld(int& nMaxAnz) {
  const Value liste = ganz("nFeldArt") == 2 ? var("aPushButton") : var("aHintergrundFelder");
  nMaxAnz = liste.isArray() ? static_cast<int>(liste.arr().items.size()) : 0;
  return eintrag(liste, ganz("nFeldNr"));
}

void QxDefM_Say(int nPara, gui::Part& feld) {
  const Value anzeige = feld.var("Anzeige");
  if (anzeige.isText()) feld.setCaption(lang::eval(anzeige.text()));
  if (!feld.caption().isText()) return;
  if (nPara == 1) {
    feld.setColorBG(zahl(0));
    feld.setColorFG(zahl(2));
  } else {
    feld.setColorFG(zahl(1));
  }
  feld.invalidate();
}

int QxDefM_Get(int nPara) {
  int anzahl = 0;
  gui::PartRef feld = QxDefM_AktFeld(anzahl);
  if (!feld) return 3;
  const bool sprache2 = zweiteSprache();
  const std::string ein = text("cEinText"), ein2 = text("cEinText2");
  feld->setVar("Anzeige", Value(sprache2 && !textutil::trim(ein2).empty() ? ein2 : ein));
  // A text that cannot be evaluated is shown as an error text and not stored.
  bool fehler = false;
  const Value anz = feld->var("Anzeige");
  Value wert = INIMacro(anz.isText() ? anz.text() : std::string());
  if (wert.isText() && wert.text().rfind("*Var", 0) == 0) {
    QXMENU("FALSCHE");
    fehler = true;
    std::string ohne = textutil::trim(feld->var("Anzeige").text());
    ohne = textutil::replaceAll(ohne, "'", "");
    const std::string fehlerText = "'Fehler > " + ohne + "'";
    lang::setVariable("cEinText", Value(fehlerText));
    feld->setVar("Anzeige", Value(fehlerText));
    wert = lang::eval(fehlerText);
  }
  feld->setCaption(wert);

  table::WorkArea* menu = table::areaByAlias("MENU");
  if (menu && nPara != 1 && nPara != 0 && !fehler && aufSatz(*feld)) {
    table::selectArea(menu->number());
    const Value flgAlt = menu->get("FLG");
    Value flg = flgAlt;
    if (menu->rlock(menu->recno())) {
      const std::string alt = textutil::trim(feldText(*menu, "TEXT"));
      if (!sprache2 && alt != textutil::trim(ein)) {
        if (alt.size() != textutil::trim(ein).size()) {
          const Value v = lang::eval(ein);
          flg = zahl(v.isText() ? static_cast<double>(v.text().size()) : 0);
        }
        menu->put("TEXT", Value(ein));
      }
      const std::string alt2 = textutil::trim(feldText(*menu, "TEXT2"));
      if (sprache2 && alt2 != textutil::trim(ein2)) {
        if (alt.size() != textutil::trim(ein2).size()) {
          const Value v = lang::eval(ein2);
          flg = zahl(v.isText() ? static_cast<double>(v.text().size()) : 0);
        }
        menu->put("TEXT2", Value(ein2));
      }
      if (flg.isNumber() && (!flgAlt.isNumber() || flg.asDouble() != flgAlt.asDouble())) menu->put("FLG", flg);
      menu->unlock();
    }
    if (flg.isNumber() && (!flgAlt.isNumber() || flg.asDouble() != flgAlt.asDouble())) {
      const gui::Rect r = feld->rect();
      QxDefM_Say(0, *feld);
      feld->setSize((flg.asDouble() + 1) * var("nZeichenBreite").asDouble(), r.h);
    }
  }

  auto wechseln = [&](int nr, int art) {
    QxDefM_Say(0, *feld);
    lang::setVariable("nFeldNr", zahl(nr));
    lang::setVariable("nFeldArt", zahl(art));
    feld = QxDefM_AktFeld(anzahl);
    if (feld) QxDefM_Say(1, *feld);
  };
  const int nr = ganz("nFeldNr"), art = ganz("nFeldArt");
  switch (nPara) {
    case 1: QxDefM_Say(1, *feld); break;
    case 0:
    case 2: QxDefM_Say(0, *feld); break;
    case 28: wechseln(nr >= anzahl ? 1 : nr + 1, art); break;
    case -1: wechseln(nr <= 1 ? anzahl : nr - 1, art); break;
    case -2: wechseln(1, 1); break;
    case -3:
      if (var("aPushButton").isObject()) {
        lang::setVariable("mvBefehlAufruf", Value(true));
        return 9;
      }
      wechseln(1, 2);
      break;
    default: break;
  }
  if (feld && menu && aufSatz(*feld)) {
    lang::setVariable("cEinText", menu->get("TEXT"));
    if (sprache2) lang::setVariable("cEinText2", menu->get("TEXT2"));
  }
  return 3;
}

int QXDefMaske(const Value& cFArt, const Value& cMenu, const Value& cSeite, const Value& aHintergrundFelder,
               const Value& aPushButton) {
  lang::PrivateScope scope;
  lang::declarePrivate("cFArt", cFArt);
  lang::declarePrivate("cMenu", cMenu);
  lang::declarePrivate("cSeite", cSeite);
  lang::declarePrivate("aHintergrundFelder", aHintergrundFelder);
  lang::declarePrivate("aPushButton", aPushButton);
  lang::declarePrivate("nFeldNr", zahl(1));
  lang::declarePrivate("nPushButton", zahl(1));
  lang::declarePrivate("cEinText2", Value(std::string(80, ' ')));
  // The start text: the record of element nFeldNr of the caller's aFelder.
  Value start("");
  Value felder;
  if (lang::tryGetVariable("aFelder", felder))
    if (gui::PartRef p = eintrag(felder, 1); p && table::areaByAlias("MENU") && aufSatz(*p))
      start = table::areaByAlias("MENU")->get("TEXT");
  lang::declarePrivate("cEinText", start);
  lang::declarePrivate("nFeldArt", zahl(1));
  lang::declarePrivate("mvBefehlAufruf", Value(false));
  const Value atrib = INIMENU("E", cMenu.isText() ? cMenu.text() : std::string(), "");
  lang::declarePrivate("aAtrib", atrib);
  const auto element = [&](std::size_t i) {
    return atrib.isArray() && atrib.arr().items.size() > i ? atrib.arr().items[i] : zahl(0);
  };
  lang::declarePrivate("nZeichenhoehe", element(2));
  lang::declarePrivate("nZeichenBreite", element(3));
  if (publicText("CP_SBGruppe") != "A" || !aHintergrundFelder.isArray()) return 0;
  QxDefM_Get(1);
  QXEMASK("S-UP DEFMASKE 1", "/Q=27 /Q=-9");
  const Value n = publicValue("n_lkey");
  QxDefM_Get(n.isNumber() && n.asDouble() == 27 ? 0 : 2);
  setPublic("n_lkey", zahl(0));
  return 0;
}

QX_FUNCTION(QXDefMaske) {
  auto a = [&](std::size_t i) { return args.size() > i ? args[i] : Value(); };
  return zahl(QXDefMaske(a(0), a(1), a(2), a(3), a(4)));
}

QX_FUNCTION(QxDefM_Get) {
  return zahl(QxDefM_Get(static_cast<int>(lang::args::optInt("QxDefM_Get", args, 0, 0))));
}

QX_FUNCTION(QxDefM_Say) {
  gui::PartRef p = gui::partOf(args.size() > 1 ? args[1] : Value());
  if (p) QxDefM_Say(static_cast<int>(lang::args::optInt("QxDefM_Say", args, 0, 0)), *p);
  return Value();
}

QX_FUNCTION(QxDefM_AktFeld) {
  int n = 0;
  gui::PartRef p = QxDefM_AktFeld(n);
  if (args.isByRef(0)) args.ref(0) = zahl(n);
  return p ? p->self() : Value();
}

}  // namespace qx::classic
