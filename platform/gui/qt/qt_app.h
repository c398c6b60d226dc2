// Running a program beside the Qt event loop.
#pragma once

#include <functional>

#include "platform/gui/qt/qt_backend.h"

namespace qx::gui::qt {

// What runQtApp does once its loop has ended: puts the application away
// and returns, or (a program's process entry) ends the process with the
// program's code at once where the teardown would leave nothing behind.
enum class AfterLoop { Return, EndProcess };

// Makes the QApplication and the Qt backend on the calling (first) thread,
// runs program on a second thread and the Qt event loop until it returns;
// returns its result (or ends the process, see AfterLoop).
int runQtApp(int argc, char** argv, const std::function<int()>& program, AfterLoop end = AfterLoop::Return);

// On an X server: the keyboard's states and key events go through the
// server (keyboard.h); elsewhere the process's model stays.
void installWindowSystemKeyboard();

}  // namespace qx::gui::qt
