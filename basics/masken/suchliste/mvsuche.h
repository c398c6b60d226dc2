// The search-list object (class MVSuche): set-up from the records of a
// search mask, the window with its browse, texts, memo cells and buttons,
// the cell values and colours, and what keys, buttons and clicks do.
//
// Records of a search mask in the classic mask table (alias MENU, order 1
// on art + fart + menu + seite; a search list uses page "1"):
//
//   SI header     x, y, eingabe, ausgabe: the rectangle in character cells;
//                 text: switches of the parameter string
//   SB condition  text: the condition; its comparison gives the seek value
//   ST texts      x row (from the top row), y column, flg width, eingabe
//                 "M" + lines: memo cell, "F"/"P": refresh marks; farbe 99/98;
//                 text: caption expression.  Row nKopf - 1 holds the captions
//   SP columns    y column, flg width, text: the column's expression
//   SM buttons    x, y, flg; eingabe the key ("=" for CHR(242)); ausgabe the
//                 return text; farbe 89: the heading right-click button;
//                 text: caption expression
//
// The object is the list's window itself, a dialog of the GUI layer (class
// "MVSuche" below "GuiDialog"), so the dialog's methods (currentPos, setPos
// ...) answer on it; a list embedded in its caller's window ("/SAY") has no
// window of its own and the dialog is never created.  It is reachable by
// name from the functions its buttons call (the private oSuche): members
// such as cParameter, aMarkierung, aTastaturFolge and beendeMVSuche, the
// range and sort of the navigation, and methods such as DatenLaden,
// PushButton and the navigation moves.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "basics/masken/suchliste/navigation.h"
#include "platform/gui/browse.h"
#include "platform/gui/window.h"
#include "platform/lang/classes.h"

namespace qx::suchliste {

class MVSuche : public gui::Dialog {
 public:
  // The arguments of init, in their order.
  struct Aufbau {
    std::string cSUMask, cAlias, cParameter, cFunktionsAufruf;
    lang::Value oParent;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    lang::Value oOwner, aSUSeek;
    std::string cSort, cSortBeding;
  };

  // A new list object of the registered class, set up (init).
  // REQUIRES: the work area and the mask table (alias MENU) are open.
  static std::shared_ptr<MVSuche> neu(const Aufbau& a);

  void init(const Aufbau& a);
  // Makes the window (kinds 1 and 2), its texts, memo cells and buttons, the
  // browse's area, the browse and its columns.
  void create();
  void DatenLaden(int nPara);
  bool PushButton(bool tfPushButton, long long nTab, std::optional<long long> nColPos = std::nullopt);
  lang::Value SpaltenInhalt(int nSpalte);
  void ChangeHeader();
  void ZusatzFunktion();
  void RechteMausTaste();
  // Builds the cell context menu into oMenu and returns it.
  lang::Value RechteMausMenu();
  void FunctionheaderRbDown(long long nColPos);
  // Destroys the side display, the buttons, the browse, its area and the
  // window; the window that was active when the list was made is active
  // again, unless the user went on to another window meanwhile.
  void zerstoeren();

  Navigation& nav() { return *nav_; }
  const std::shared_ptr<gui::Browse>& browse() const { return browse_; }
  // The list's own window: the object itself, nothing for an embedded list.
  std::shared_ptr<gui::Dialog> fenster() const {
    if (FensterStatus == 0) return nullptr;
    return std::const_pointer_cast<MVSuche>(std::static_pointer_cast<const MVSuche>(shared_from_this()));
  }
  gui::PartRef bereich() const { return bereich_; }
  bool istMemoZelle(const gui::PartRef& p) const;
  // The rows as the browse shows them, one text a row (columns joined by "|").
  std::vector<std::string> zeilenTexte() const;

  // ---- members by name --------------------------------------------------------
  std::string cMenuName, cMenuSeite = "1", cParameter, cFunktionsAufruf, cAlias, cKopfLeiste, cTitel;
  int FensterStatus = 1;
  bool beendeMVSuche = false, PushButtonStatus = true, tfBMP_ICO = false;
  double TPOSSecunden = 0;
  std::string TPOSWerte;
  long long nBrowseBreite = 0, nBrowseHoehe = 0, nDisplaySeite = 0;
  long long nSICRec = 0;  // the entry record, kept with the object
  lang::Value aPushButton = lang::Value::newArray(), aKopf = lang::Value::newArray(),
              aHeader = lang::Value::newArray(), aMLE = lang::Value::newArray(),
              aKopfFunktion = lang::Value::newArray(), aKopfPosition = lang::Value::newArray(),
              aTastaturFolge = lang::Value::newArray(), aMarkierung = lang::Value::newArray(),
              aSpaltenInfo = lang::Value::newArray(), aRowColRechteMausTaste = lang::Value::newArray();
  lang::Value ZusatzAnzeige, oMenu, cFunctionheaderRbDown;

 private:
  // One text, memo cell or button as set-up reads it; made on screen by create.
  void textePass(double H, double W, int nKopf, int nAusen, double capH, double fensterH);
  void spaltenPass();
  void knoepfePass(double H, double W, int nAusen);
  double untenZone(double H, double x, int nAusen) const;
  void spalteBauen(int n, long long rest);
  void typeAhead(long long nTaste);
  void nachFunktion(long long ergebnis, long long taste, int zeileVorher);
  std::vector<std::string> tastenTexte() const;
  void captionsErneuern(const lang::Value& positionen);
  void rechteMausMenu();

  std::unique_ptr<Navigation> nav_;
  gui::PartRef bereich_;
  std::shared_ptr<gui::Browse> browse_;
  std::weak_ptr<gui::Part> aufrufer_;  // the caller's window, active before the list
  std::string schrift_;
  double x1_ = 0, x2_ = 0;
  // The colour of the last array cell fetched per column (code), for its hook.
  std::vector<std::optional<std::string>> zellFarbe_;
  // The cursor as the browse reported it last.
  int zeile_ = 1, spalte_ = 1;
};

std::shared_ptr<MVSuche> alsMVSuche(const lang::Value& v);

}  // namespace qx::suchliste
