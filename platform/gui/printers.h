// The printers the programs can choose.  Printing writes PDF files (see
// sysdialogs.h: the print folder); the installed printers are names for
// that output, "PDF" unless a test sets others (GuiTestPrinters, an empty
// list for a machine without printers).
//
// Expressions see the class "GuiPrinter": create(cName) binds the object
// to an installed printer (nil: the first; an unknown name gives nil),
// list() the installed printers' names, paperSize() the page and its
// printable area in tenths of a millimetre with the origin at the lower
// left: {width, height, left, bottom, right, top}; devName the bound
// printer, cargo a free slot.
#pragma once

#include <string>
#include <vector>

#include "platform/lang/classes.h"

namespace qx::gui {

std::vector<std::string> installedPrinters();
void setInstalledPrinters(std::vector<std::string> names);

class Printer : public lang::Object {
 public:
  std::string name;  // empty until bound
  lang::Value cargo;
  // A4 with a margin of 5 mm all round.
  static constexpr int kWidth = 2100, kHeight = 2970, kMargin = 50;
};

}  // namespace qx::gui
