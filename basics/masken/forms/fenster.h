// What the form runtime needs of the window layer, declared here and
// installed by that layer (the form runtime never includes it).
//
// Until a layer is installed forms are read and set up, but no window can be
// built: the runner then reports that and gives the failure result 0.
#pragma once

#include <functional>
#include <string>

#include "platform/lang/value.h"

namespace qx::forms {

using lang::Value;

class MVProjekt;
struct FormRun;

// The desktop as the layout files record it.
struct Desktop {
  int width = 0;
  int height = 0;
  int pixelsPerInch = 96;
};

// A form window as the layout writer reads it at the form's end.
struct WindowState {
  double x = 0, y = 0, width = 0, height = 0;
  int frameState = 3;         // 1 minimised, 2 maximised, 3 normal
  bool verAenderbar = true;   // false: the window keeps no layout
};

struct WindowLayer {
  // The desktop window object, parent and owner where none is given.
  std::function<Value()> desktopWindow;
  // Does the value hold a window object of the layer?
  std::function<bool(const Value&)> isWindow;
  std::function<Desktop()> desktop;
  std::function<WindowState(const Value& window)> windowState;
  std::function<void(const Value& window, int frameState)> setFrameState;
  // Builds the main window of the form from its section HAUPTMASKE (at the
  // given section position, 0 when missing) and fills aPosSize.
  std::function<Value(MVProjekt& form, std::size_t position, const Value& parent, const Value& owner,
                      Value& aPosSize)>
      mainWindow;
  // Builds the form's elements and shows the window (the form's create).
  std::function<void(MVProjekt& form, const Value& parent, const Value& owner)> create;
  // The start actions that need the window: modality and owner, the main
  // window switch, tool tips, the frame and size snapshots, the start key.
  std::function<void(FormRun& run)> start;
  // The event loop until the form ends, the ending and the layout write;
  // gives the form's result.
  std::function<Value(FormRun& run)> loop;
};

// Installs the layer (an empty one removes it).
void installWindowLayer(WindowLayer layer);
// The installed layer; a copy, empty functions where nothing is installed.
WindowLayer windowLayer();

}  // namespace qx::forms
