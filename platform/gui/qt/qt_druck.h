// The Qt backend's printing and PDF viewing live in libqxguiqtdruck.so
// (druck/qt_druck.cpp), loaded by name at their first use.  These reach
// its functions; each runs on the Qt thread.
#pragma once

#include <QString>
#include <string>

class QWidget;

namespace qx::gui {
struct PrintJob;
class ActiveXHost;
}  // namespace qx::gui

namespace qx::gui::qt {

// The function `name` of the library; nullptr with the reason in error
// when the library cannot be loaded.
void* druckFunktion(const char* name, std::string& error);

}  // namespace qx::gui::qt
