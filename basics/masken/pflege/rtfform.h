// The rich-text editor window of the classic entry masks' rich-text fields:
// a toolbar (open, save, print; bold, italic, underline; left, centred,
// right; bullets; the outside editor; component information), a font-name
// and a font-size box, the rich-text control (the GUI layer's rich-text
// field, documents through platform/text) and a status line with the
// caret's line and column and the key states.
//
// Two classes: "_RtfForm" lays the parts out, "RtfForm" adds the behaviour.
// The control member oRTF is what the mask loads and saves through.
//
// Through the GUI layer: the file dialogs (a cancelled open or a name that
// does not exist shows "File does not exist", a cancelled save gives an
// empty name; an empty name is never loaded or saved) and printing (the
// document as a PDF file; where the layer has no printer the failure is
// logged).  Outside the system: the outside editor ("C:\WordPad.exe",
// started with the file as its one argument and waited for; when it fails
// the file is not loaded again and the failure logged).
#pragma once

#include <memory>
#include <string>

#include "platform/gui/content.h"
#include "platform/gui/window.h"
#include "platform/lang/value.h"

namespace qx::pflege {

using lang::Value;

class RtfForm : public gui::Dialog {
 public:

  // _RtfForm:init / :create with (oParent, oOwner, aPos, aSize, aPP, lVisible).
  void formInit(lang::Args& a);
  void formCreate(lang::Args& a);
  // RtfForm:Init / :Create.  Create returns the object, or nil when the
  // rich-text control cannot be made.
  void Init(lang::Args& a);
  Value Create(lang::Args& a);
  std::string GetFileName(bool lOpen);
  void Refresh();
  std::string LoadFile(const std::string& cFile);
  void Resize(int w, int h);
  void ToolbarResize(int altH, int neuH);
  void ToolButtonClick(const std::string& key);

  std::shared_ptr<gui::RichText> rtf() const;
  // The toggle state the form shows for a button: 0 released, 1 pressed,
  // 2 mixed (the layer's toolbar shows pressed group buttons only).
  int knopfZustand(const std::string& key) const;

 private:
  void zustand(const std::string& key, int z);
};

// Registers "_RtfForm" and "RtfForm" once.
void RtfFormRegistrieren();

}  // namespace qx::pflege
