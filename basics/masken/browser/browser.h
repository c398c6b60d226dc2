// The form list browser MVBrowser: a controller, not a window part, that
// shows the records of one work area as rows of ordinary form elements.
//
// The mask builds the elements (display area, data area, header row, one row
// element per display line, scroll bars, command bar); their builders bind
// them to the browser created last through Browser_SetMemberVar.  After the
// form is built, Browser_Start wires scroll bars, header and commands and
// loads the first page; Browser_Ende gives the table back its index order.
//
// Files of this module:
//   browser.cpp   the class, its members, Browser_Create/Browser_SetMemberVar
//   bereich.cpp   filter, GoTo, the record range (SeekAnfang, SeekEnde) and
//                 the vertical scroll bar (oVScroll_Range/_CurrentPos/_Go)
//   laden.cpp     Datenladen: set-up, move codes, fill, cursor placement
//   worte.cpp     Datenladen's command words (HOME, GOTO, RESET, FIX ...)
//   zeilen.cpp    cells and rows: RefreshCelle, LinkeMausKlick,
//                 SatzPositionierung, ZeileInverse, Inverse
//   cursor.cpp    CursorNavigation, Steuerung, _CursorNavigation
//   befehle.cpp   Befehle, _Befehle, Gesture
//   start.cpp     Browser_Start, Browser_Ende, refresh, ReFreshPB
//   sortierung.cpp the header sort: SortDisplayReset, SetIndex, RowSeek,
//                 _Sort, sort (order switch, temporary index, column search)
//   maske.cpp     the generated browser sections (Browser_CreateMSK),
//                 Browser_SetSize, Browser_GetDotSchrift, Browser_GetOrdKey
//
// Row buffer aDaten: one entry per display row, {record number, columns};
// record 0 marks an empty row, whose columns are {}.  The columns are the
// value of cSpaltenInfo ("{{expr of cell 1},{expr of cell 2},...}") on the
// row's record.  Cursor position aAktCursorPosition {row, column}; row 0 =
// no cursor row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/backref.h"
#include "platform/lang/classes.h"
#include "platform/lang/value.h"

namespace qx::table {
class WorkArea;
}

namespace qx::browser {

using lang::Value;

// Move codes of Datenladen besides the key codes.
inline constexpr int kRefresh = 0;    // reload the page from its first valid row
inline constexpr int kPosition = -1;  // fill from the current record
inline constexpr int kFilter = -2;    // reread the filter, then refresh
inline constexpr int kRoll = -3;      // roll by nAnzRollSkip records
inline constexpr int kGoRecord = -4;  // show record nAnzRollSkip with the cursor on it
inline constexpr int kEmpty = -5;     // empty all rows
inline constexpr int kDoubleClick = 9999;
// Backward walks over records that do not pass give up after this many steps.
inline constexpr int kMaxBackSteps = 15000;

class MVBrowser : public lang::Object {
 public:
  // Members in declaration order (see the member table of the class).
  Value cRubrik{""}, nRubrikNr{0}, aProjINI, oDisplay, oDisplayDaten, oKopfDaten, oStaticBefehle, oHScroll,
      oVScroll, nVScrollGroesse{0}, nVScrollStart{0}, nVScrollEnde{0}, iVScrollBarAktiv{false}, aObjZeilen,
      aObjZeilenSpalten, aDaten, nAktZeiger, nStartElement{0}, nMaxDisplayZeilen{0}, nMaxCursorZeilen{0},
      nStopZeile{9999}, DeAktiv{false}, aAktCursorPosition, aTastaturFolge, cAlias, cBedingung, cSeek,
      nStartIndexOrder, nIndexOrder{0}, cFilter, nSicRecno, nSicIndexNr, cSicAlias, nStartRecno{0}, nEndeRecno{0},
      aSortSchalter, aSortCaption, cSpaltenInfo, aRefreshCursorObjekte, aBefehle, aKopfSortierung, xfinder{false},
      axFinderInfo, nXfinderIndex{0}, QxIndex{false}, cQxIndex_Feld{""}, cCursorfunktion, aMarkierung,
      okBrowserBalken{true}, aPaint, nNr{0}, nStatus{0}, aInvert, aBalkenFarbe, aLfdNr, aAutoSeek,
      nMaxAnzVscroll{0};
  // The form the browser shows in: the form holds its browsers (aBrowser),
  // so the browser names it without keeping it alive.
  lang::BackReference oProjekt;
  // The element the browser shows in: the element names the browser
  // (oBrowser) and the form holds the element, so the browser names it
  // without keeping it alive.
  lang::BackReference oDialog;

  // The temporary sort index this browser added to its work area as an
  // extra order (its bag file), "" when none: removed again at the next
  // order switch and at the end, so the caller's own indexes stay as they were.
  std::string tempOrderBag;
  // The file of the result table this browser created last (its name may
  // carry a number the creation added): what the form's end records.
  std::string resultFile;
  // Keys a command function queued in aFuncTastaturfolge, fed to Steuerung
  // after the command.
  std::vector<Value> functionKeys_;

  // init: every member to its initial value; aInvert from BROWSER-INVERT.
  void init();

  // ---- bereich.cpp
  table::WorkArea* area() const;  // the work area of cAlias, nullptr when none
  bool passes();                  // filter(): the current record passes cFilter
  Value filterValue();
  void GoTo(const Value& recno);
  bool condition();  // cBedingung on the current record of cAlias
  bool atEof();
  bool atBof();
  std::uint32_t recno();
  void skip(std::int64_t n);
  void SeekAnfang(bool okRefreshScrollbar);
  double SeekEnde();
  double oVScroll_Range();
  double oVScroll_CurrentPos();
  int oVScroll_Go(double nSkip);

  // ---- laden.cpp and worte.cpp
  Value Datenladen(Value nPara, Value& nNeueCursorPosition, Value& nAnzRollSkip, bool okRefreshObjekte);
  Value load(const Value& nPara, double cursor = 0, const Value& roll = Value(0), bool refresh = false);
  Value columnsOf();  // cSpaltenInfo on the current record
  int cursorRow() const;
  int stopRow() const;
  // Refreshes the objects of aRefreshCursorObjekte (a nil entry: the
  // browser itself).
  void refreshCursorObjects();
  int displayRows() const;
  std::uint32_t rowRecno(int row) const;  // 0 outside or for an empty row

  // ---- zeilen.cpp
  int RefreshCelle(const Value& oObj, int x1, int y1, bool okNichtDarstellen);
  void LinkeMausKlick(const Value& oObj, int nZeile, int nSpalte);
  // The keyboard to the list after a click on a row (its element focused).
  void keysToList();
  Value SatzPositionierung(bool iPosUnverAendert);
  int ZeileInverse(const Value& InVerse, const Value& nZeile, const Value& nStatus);
  int Inverse(const Value& oObj, bool InVerse, const Value& nColorBG, const Value& nColorFG, const Value& nBG,
              const Value& nFG, const Value& nBZeile, const Value& nWhite);
  void redrawRow(int row, bool empty);

  // ---- cursor.cpp
  int CursorNavigation(Value nTastaturCode, Value aNeueCursorPosition, Value nScrollBefehl);
  void Steuerung(const Value& nTastaturCode);

  // ---- befehle.cpp
  int Befehle(lang::Args& a);
  void Gesture();

  // ---- sortierung.cpp
  void SortDisplayReset();
  bool SetIndex();
  bool RowSeek(const Value& nNr, const Value& cSuchByte);
  int sort(lang::Args& a);
  void dropTempOrder();

  // The form this browser belongs to.
  Value form() const { return oProjekt; }
  Value self() { return Value(shared_from_this()); }
};

// Browser_Create(nNr, oProjekt, cRubrik, oObj): the number actually used.
Value Browser_Create(const Value& nNr, const Value& oProjekt, const Value& cRubrik, const Value& oObj);
// Browser_SetMemberVar(cMember, xInhalt, oProjekt, okAdd default .T.).
void Browser_SetMemberVar(const Value& cMember, const Value& xInhalt, const Value& oProjekt, const Value& okAdd);
void Browser_Start(const Value& oProjekt, const Value& nVonNr);
void Browser_Ende(const Value& oProjekt);

// The browser behind a value (nullptr for anything else).
MVBrowser* browserOf(const Value& v);
// Makes the class known (idempotent); the class function MVBrowser does it too.
void ensureBrowserClass();

// QxOkDateiname: a usable name for a temporary file (0 as given, 1 a
// numbered variant put into cDatei, 2 none).
int QxOkDateiname(std::string& cDatei);

// ---- maske.cpp
void Browser_CreateMSK(const Value& cRubrik, const Value& okBefehleAktiv, const Value& cBefehle, const Value& cKopf,
                       const Value& cPos, const Value& cKopfSort, const Value& aProjINI, const Value& nTabPos,
                       const Value& nBrowserPosHoehe, const Value& nBrowserNr, const Value& nBrowserKopfHoehe);
void Browser_SetSize(const Value& oBr);
double Browser_GetOrdKey(const Value& cAlias, const Value& nMinus);
double Browser_GetDotSchrift(double nBreite, double nHoehe);

}  // namespace qx::browser
