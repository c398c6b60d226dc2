// The cell grid TabBrowser: a rectangle of painted cells inside an area of a
// running form, row groups times columns, each cell a QxStatic of its own.
// What the cells show comes from callbacks named in the grid's members (load,
// start, caption, colour, command, after-cursor), evaluated by name with the
// grid's private variables (oTab, aDaten, nTabNr, nAnzZeilen, aCargo ...).
//
// The area builder makes a grid at "TABBROWSER-NR" (TabBrowser_Create), its
// "VAR-n" keys set members, "TABBROWSER-START" computes the layout (Start),
// "TABBROWSER-LOADSTRUKTUR" the cell records (LoadStruktur), and once the
// area exists DisplayStruktur shows cells, data and cursor.
//
// Cell record (one per row and column of aStruktur):
//   1 status (0 shown, 1 shown split/merged, 2 covered, 9 inactive)
//   2 head flag (1 head row of a row group, 2 follow row)
//   3 element   4 current geometry ({} = take 5)   5 base geometry
//   6 .F.       7 texts of the unsplit display (head rows only)
//
// Files: tabbrowser.cpp (class, layout, structure), anzeige.cpp (data
// display, cell elements, cursor frame), geometrie.cpp (splitting and
// merging of row groups, geometry for masks), navigation.cpp (cursor keys,
// commands, SetVertical, UhrZeit, Termin_Sync_Alle).
#pragma once

#include "platform/lang/backref.h"
#include "platform/lang/classes.h"
#include "platform/lang/value.h"

namespace qx::tabbrowser {

using lang::Value;

class TabBrowser : public lang::Object {
 public:
  Value aStruktur, cRubrik, aProjINI, nNr, oTabBrowser, nZeilen, aSpalten, nSpaltenAbstand,
      nZeilenAbstand, nZeilenAbstandGruppe, nRand, nZeilenGruppe, aSchrift, nKopfZeilen, aPosSize, aDaten,
      aUpdate, cFunctionLoad, cFunctionStart, cFunctionBefehl, cFunctionCaption, cFunctionFarbe,
      cFunctionSetCursor, DeAktiv, BefehleAktiv, aAktCursorPosition, nStopZeile, nStopSpalte, oCursor,
      aCursorLast, nCursorGroesse, cCursor, LinienDeaktiv, cElement, aElementNr, OhneAufteilung, nHoehe, aHoehe,
      aSpaltePosSize, aSperren, aPlusAbstand, nurPaint, nVariableBreite;
  // The form, the area that holds the grid (its oTabBrowser) and the parent
  // of the cells: each holds the grid, so the grid names them weakly.
  lang::BackReference oDialog, oParent, oProjekt;

  // Nesting of the edge wrap and of SetCursor's walk up: a grid in which no
  // cell accepts the cursor ends the walk instead of calling itself again.
  int wrapDepth = 0, setCursorDepth = 0;
  // Mask faults already logged (each once per grid).
  bool cursorSectionMissing = false;

  void init();
};

TabBrowser* gridOf(const Value& v);
void ensureTabBrowserClass();

// ---- shared by the grid's files ---------------------------------------------------
double num(const Value& v, double otherwise = 0);
int inum(const Value& v, int otherwise = 0);
Value arr(std::initializer_list<Value> v);
Value copyOf(const Value& v);  // deep copy of arrays
Value at(const Value& a, std::size_t i);
std::size_t len(const Value& v);
Value& slot(Value& a, std::size_t i);  // element i (1-based), grown with NIL
// Cell record (r, c), NIL when there is none.
Value cell(TabBrowser& t, int r, int c);
int rowCount(TabBrowser& t);
int columnCount(TabBrowser& t);
Value grid(TabBrowser& t);
void maskFault(TabBrowser& t, const std::string& what);

// The row-group helpers (geometrie.cpp).
bool TabBrowser_Aufteilen(TabBrowser& t, int nSp, int nZe, int nLg);
void TabBrowser_Groesse(TabBrowser& t, int nSp, int nZe, int nBis);
bool TabBrowser_Hide(TabBrowser& t, int nSp, int nVon, int nBis);
int TabBrowser_ElementLuecke(TabBrowser& t, int nVon, int nBis, int nSp, int nLastBis);
// The cell element (anzeige.cpp).
void TabBrowser_ElementCreate(TabBrowser& t, int nZe, int nSp, int nStatus);

// Methods (anzeige.cpp, navigation.cpp).
void DisplayDaten(TabBrowser& t, bool okLoeschen, bool okAktuelleSpalte);
void DisplayDatenOhneAufteilung(TabBrowser& t, bool nurPaint);
void DisplayDatenCelle(TabBrowser& t, const Value& aCelle);
void ResetCursor(TabBrowser& t);
int SetCursor(TabBrowser& t);
int CursorNavigation(TabBrowser& t, long long key, const Value& target, bool okNeuPos, const Value& oObj);
bool CursorNavigationNachOben(TabBrowser& t, int nMinus);
bool CursorNavigationNachUnten(TabBrowser& t, int nPlus);
int ErsterAktiverGruppenElement(TabBrowser& t);
bool CursorErmitteln(TabBrowser& t);
Value lbDblClick(TabBrowser& t, long long key, const Value& oObj, const Value& nTabNr2);
Value Info(TabBrowser& t, int nZei, int nSp, int nEleNr);
void SetVertical(const Value& oObj, const Value& oV, bool okOben);

}  // namespace qx::tabbrowser
