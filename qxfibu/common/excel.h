// The spreadsheet bridge program of the installation,
// \QXFIBU\QXEXCEL\QXEXCEL.EXE on the program drive, which runs a command
// script.  Where the installation has no such program, the spreadsheet
// interpreter of this process (qxexcelausgabe) serves as it: it runs the
// script at once and its result stands for the program's exit code.
#pragma once

#include <functional>
#include <string>

namespace qx::fibu {

// The bridge program's path on the program drive.
std::string excelBrueckePfad();

struct ExcelBrueckenLauf {
  bool gestartet = false;
  int exitCode = -1;     // the program's exit code (the interpreter: 0, or 1 when a line failed)
  bool intern = false;   // the interpreter served
  std::string fehler;    // why the program did not start
};

// Runs the script by the bridge program, waiting for it or not; by the
// interpreter when there is no program (always to its end; a missing
// script file is not started).  An unattended caller gives a sink for the
// interpreter's messages, which then show no box.
ExcelBrueckenLauf excelBruecke(const std::string& script, bool warten,
                               const std::function<void(const std::string&)>& meldung = {});

}  // namespace qx::fibu
