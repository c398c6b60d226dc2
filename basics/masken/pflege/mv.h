// The maintenance window: QXMV opens a window of class "MV" over one work
// area, runs its event loop, and puts back what it changed.  Everything
// specific to the data is done by the application's hooks, found by
// composed names: SAY_/VSAY_/LP_/ENDE_ + program name, NP_/AP_/NR_/ZK_/
// UNLOCK_/MOUSE_/ENDE_/MVBefehle_ + data name.
//
// A hook that does not exist is skipped; one that raises an error is
// reported (QXERROR.LOG) and the window goes on.
//
// The window's state lives in its members (reachable by name from hooks and
// command texts: oMV:EingabeErlaubt, oMV:oMVEmask ...) and in the privates
// QXMV declares (MV_DNAME, cMVPara, MV_FUSS, MV_PRGNAME, MV_EMASK, cTitel,
// VerschiebeNachRechts, mvSicRec, mvOrder, MV_WAHL, MV_EIN, nFirst,
// cFreiTextSuche, nZeitMax, oSicFocus).
//
// Files: mv.cpp the class and members, set-up and push buttons, tab
// registers, entry switching and the index choice, the dispatcher and its
// commands, the searches; mv_eingabe.cpp new, change and delete with the
// entry loop; mv_lauf.cpp drag and drop, events, QXMV with its loop and its
// end; mv_intern.h / mv_hilfen.cpp the helpers they share.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/gui/window.h"
#include "platform/lang/value.h"

namespace qx::pflege {

using lang::Value;

// The window class.  Its members are the runtime's, by name.
class MV : public gui::Dialog {
 public:
  int zahl(std::string_view name) const;
  bool logisch(std::string_view name) const;

  // ---- set-up and push buttons ----------------------------------------
  // The window over the data name: position, size, presentation and
  // visibility default to the usual ones (NIL); a stored position wins.
  void initMV(std::string_view cMVName, const Value& oParent, const Value& oOwner, std::string_view cTitel,
              const Value& aPos = {}, const Value& aSize = {}, const Value& aPP = {}, const Value& lVisible = {});
  void createMV();
  void DefPushButton(int nSeite, int nGoSeite = 0);
  Value DefTabRegPushButton(int nSeite, const Value& oParent);
  void LoadBefehle(std::string_view cMaske);

  // ---- tab registers, entry, index ----------------------------------------
  void TABRegisterDefinition();
  void TABRegisterBlock(int nNr);
  void TABRegisterSicht(int nNr);
  void TabRegisterAktiv(bool ein);
  int EingabeEnable();
  void EingabeDisable();
  int SetIndex(int nPara);

  // ---- commands -----------------------------------------------------------
  void Steuerung(long long nTaste);
  void SteuerungPruef(long long nTaste);
  Value ProjektSuche(int nPara, const Value& cRefreshObjekt, std::string_view cMVPara);

  // ---- drag and drop, display focus ------------------------------------
  // A drag entering with its format (1 text, 8 bitmap, 14 metafile, 15 file
  // list) and data; a file list is kept for the drop, any other format
  // forgets it.
  void HandleDragEnter(int format, const Value& data);
  void HandleDragDrop(std::string_view cMacro);

  void handleEvent(int code, const Value& mp1, const Value& mp2) override;

  // The entry area of a tab register's slot (item 1, else item 2 when
  // asked), nil when none.
  Value maskeVon(int nRegister, bool auchZweites = false) const;
  // The first push button of the page shown (nullptr when none).
  gui::PartRef ersterKnopf() const;
  // Writes the record number of the work area MV_DNAME to the record-position
  // file (cQXTemp + data name), through a temporary file.
  void satzPositionSchreiben() const;

 private:
  void befehl(long long nTaste);
  void auffrischen();
  void naechsterSatz(bool vor, const gui::PartRef& alterFokus);
  void sucheMaske(const gui::PartRef& alterFokus);
  void sucheListe(const gui::PartRef& alterFokus);
  void indexNachSuche(int ordnungVorher);
  void ende(const gui::PartRef& alterFokus);
  void anwendung(const gui::PartRef& alterFokus);
  // Each returns whether the dispatcher's refresh follows.
  bool neu();
  bool aendern();
  bool loeschen(const gui::PartRef& alterFokus);
  // Runs the entry loop; true for the change variant.  Returns the code of
  // the keyboard event that ended it (0 for others).
  long long eingabeSchleife(bool aendern, double startZeit);
  bool eingabeBeenden(bool aendern);
};

// Shows the browse in the member oBrowse of a page object (the newer runtime
// generation only); nothing for anything else.
void ShowBrowser(const Value& oO);

// Registers the class "MV" once.
void MVRegistrieren();

// The maintenance window.  Always returns 0.
int QXMV(const Value& dname, const Value& cMVPara = {}, const Value& fuss = {}, const Value& prgName = {},
         const Value& emask = {}, const Value& cTitel = {}, const Value& verschiebe = {});

}  // namespace qx::pflege
