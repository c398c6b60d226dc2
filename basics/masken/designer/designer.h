// The form designer: one mask file (*.MSK) shown as element boxes placed as
// at run time, a focus that walks them, a property window in a form thread
// of its own that edits the focused element's keys, the fixed key order of
// an edited section, the colour picker and the browser wizard.
//
// Map of the folder (new code goes into the file of its division):
//   dialog.cpp        the box class DesgDialog, the designer session (the
//                     lock on the edited mask, the clone, the save file,
//                     read-only state) and the small shared helpers
//   fokus.cpp         Desg_SetFocus, Desg_NextObjekt, Desg_SeekObjekt,
//                     Desg_POS, Desg_PosSize
//   feld.cpp          Desg_Feld: one section becomes one box
//   anzeige.cpp       QXPROJEKT_DESIGNER and its loop, the display walk and
//                     the three rebuilds, Desg_Einstellungen
//   ordnung.cpp       Desg_SortINI, Desg_SortINIOrdnung
//   farben.cpp        FarbenLoadTabelle, FarbenBefehl
//   eigenschaften.cpp Desg_GetWert, Desg_Refresh_Eigenschaften, the save
//   assistent.cpp     the browser wizard Desg_CreateBrowser ...
//
// Threads.  The designer's loop and every display function run in the
// thread that called QXPROJEKT_DESIGNER; the property window runs in its
// form thread.  Both touch the one edited mask (aDesignINI): every walk of
// it and every change to it holds the session's lock, so the property
// thread never changes the array while the designer thread walks it.  The
// array object is never replaced: a reload puts the file's sections into
// the same array, so the reference the property window holds stays the
// designed mask.  The property thread finds the session through the
// designer's form object (oThread:oAufruf).
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/gui/window.h"
#include "platform/lang/value.h"

namespace qx::designer {

using lang::Value;

// The element box: a dialog window of the GUI layer whose class name is
// "DesgDialog" (the focus and refresh code recognises boxes by it).
struct DesgDialog : gui::Dialog {};

// The class, built on first use (exported by name as DESGDIALOG).
const lang::ClassDef& desgDialogClass();
// The box behind a value, nullptr for anything else.
std::shared_ptr<DesgDialog> boxOf(const Value& v);
bool isBox(const Value& v);

// What both threads of one designer run share.
struct Session {
  std::recursive_mutex mutex;  // guards the items of `ini` and `clone`
  Value ini;                   // aDesignINI (the same array object for the whole run)
  Value clone;                 // aDesignINIClone
  std::string file;            // the designed mask as named
  std::string saveFile;        // where Save writes
  bool readOnly = false;       // Save refuses
  std::string readOnlyReason;  // why (shown by Save)
};
using SessionRef = std::shared_ptr<Session>;

// The session of a designer form object (nullptr when it has none).
SessionRef sessionOf(const Value& designerForm);
void attachSession(const Value& designerForm, SessionRef s);
void detachSession(const Value& designerForm);

// Puts the sections of `from` into the array `into` in place (the reload).
void replaceSections(const Value& into, const Value& from);

// The first line of the mask text that the INI reader cannot take as a
// section head, a key line or a directive: its number from 1 and the line;
// 0 when every line reads.
int unreadableLine(const std::string& text, std::string& line);

// Mask colour number to colour code (nil outside the table).
Value maskColourValue(int number);

// The designer's private variables, when declared (nil otherwise).
Value privateOrNil(const char* name);

// Functions of the divisions, also registered by name.
Value Desg_SetFocus(const Value& box, const Value& propertyFlag);
long long Desg_NextObjekt(long long key);
bool Desg_SeekObjekt(const Value& parent, const std::string& rubric, Value& found);
bool Desg_POS(const Value& box, const std::string& key, const std::string& value, Value& posSize);
Value Desg_Feld(const Value& aINI, const Value& rubrik, const Value& parent, const Value& index,
                const Value& previous, const Value& form, const Value& kind, const Value& fieldNr);
bool Desg_SortINI(const Value& aINI, const std::string& rubrik);
std::string Desg_SortINIOrdnung(const std::string& line, std::size_t nMax);
Value QXPROJEKT_DESIGNER(const Value& file);
void Desg_Maske_Refresh(const Value& focusNr, const Value& reload);
void Desg_Maske_RefreshBereich(const Value& area, const Value& keepFocus, const Value& propertyFlag);
void Desg_Display(const Value& aINI, const Value& parent);
void Desg_Refresh();
Value Desg_Einstellungen();
// Desg_DisplayElement and Desg_PosAndSize for calls by name.
Value displayElementByName(const Value& ini, std::size_t& idx, const Value& parent, const Value& previous,
                           long long ordinal);
void posAndSizeByName(const Value& box, double w, double h);
// Writes the edited mask to the session's save file; false (with a
// message) when it could not be written.
bool saveDesign(Session& s);
Value Desg_GetWert(const std::string& cWas);
Value FarbenLoadTabelle();
Value FarbenBefehl(const Value& key, const Value& cellValue);
// The browser wizard (assistent.cpp); the imports work on the wizard state
// of the calling thread.
Value Desg_CreateBrowser(const Value& name, const Value& import);
Value Desg_CreateBrowser_Def(const std::string& cWas);
bool BrowserImportMuster();
bool BrowserImportMSK();
bool BrowserImportMenu(const std::string& cMenu);

}  // namespace qx::designer
