// The entry mask runner QXEMASK and the mask window (class "MVEmask").
//
// A run: the mask's header record gives its rectangle in character cells,
// the window is made at the remembered position, the display area builds
// page 1 from the records, and the runner's own event loop dispatches
// events until the area's handlers end the mask.  The outcome for the
// caller is the public n_lkey and the values the fields have written.
// After the loop: restore on abort ("ESC=on" and Esc), or the change-log
// call, or the rich texts are saved; then oQXHaupt, the modal state, the
// main window's drop zones and the work area are put back, on every way
// out, errors included.
//
// The records come from a MaskenQuelle: by default the mask record reader
// over the work areas MENU (QXMENU.DBF) and EMASK (QXEMASK.DBF); a caller
// may install another source (records held in memory).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "basics/masken/classic/bereich.h"
#include "platform/gui/window.h"
#include "platform/lang/value.h"

namespace qx::classic {

// The header record of a mask (kind "EI", page 1).
struct KopfSatz {
  int x = 0, y = 0;               // top row, left column
  std::string eingabe, ausgabe;   // bottom row, right column (as texts)
  std::string text;               // switches; a title after "/T<"
};

// Where the runner and the area read the records of a mask page, in key order.
class MaskenQuelle {
 public:
  virtual ~MaskenQuelle() = default;
  virtual std::optional<KopfSatz> kopf(std::string_view maske) = 0;
  // The text of the first "EN" record of the mask (any page); "" for none.
  virtual std::string logSchalter(std::string_view maske) = 0;
  virtual std::vector<MenueSatz> texte(std::string_view maske, std::string_view seite) = 0;
  virtual std::vector<FeldSatz> felder(std::string_view maske, std::string_view seite) = 0;
  virtual std::vector<MenueSatz> knoepfe(std::string_view maske, std::string_view seite) = 0;
};

// Installs a record source (nullptr: the tables again).  It must outlive
// every run.
void MaskenQuelleSetzen(MaskenQuelle* quelle) noexcept;
// The installed source, else the reader of the tables.
MaskenQuelle* maskenQuelle() noexcept;

// The mask window.
class MVEmask : public gui::Dialog {};

// The cell metrics of a mask from the menu settings (INIMENU "E").
Zellen ZellenDerMaske(std::string_view cMaske, double zeilen);

// Builds page cSeite of the mask into the area (the passes of texts, fields
// and, when asked, buttons; the rights locks of the fields; the change-log
// switch; the special lock), before the area is created.
void SeiteAufbauen(MaskenBereich& bereich, MaskenQuelle& quelle, std::string_view cMaske, std::string_view cSeite,
                   std::string_view cParameter, std::string_view cAlias, bool mitKnoepfen, const Zellen& zellen);

// MVEmask_AnzeigeBereich:init (what new runs): the fifteen parameters mask
// name, page ("1"), parent (the desktop), parameter text (""), alias (""),
// build the mask's buttons (.F.), owner, position and size (both replaced:
// the parent's position and client size, or its size), presentation,
// visible (.T.), three numbers taking part in nothing, and the page's height
// in rows (23.3).  Initialises the area's static and builds the page from
// the records; create follows.
void BereichInit(MaskenBereich& bereich, lang::Args& a);

// The parameter string of a run: "Q=27 Q=-9 K_DOWN" appended when it names
// no "Q=", " ESC=on" when the public cp_para holds "ESC=ON" in any case.
std::string LaufParameter(std::string_view cEMPara);

// Runs the mask.  0 after a run; with "/SAY" {window, area}, built and
// left to the caller.  hookEreignis(object, event, mp1) runs after each
// dispatched event (1 skips the runner's handling); hookErzeugt(area,
// window) once after the build.
lang::Value QXEMASK(std::string_view cEMask, std::string_view cEMPara = {}, bool modal = true,
                    const lang::Value& hookEreignis = {}, const lang::Value& hookErzeugt = {});

// Registers "MVEmask" and the area's classes once.
void MaskenFensterRegistrieren();

}  // namespace qx::classic
