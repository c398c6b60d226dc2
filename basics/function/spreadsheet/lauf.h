// The spreadsheet command script and its run.  A script is a text of lines
// (CR LF), each recognised by an upper-case keyword at its start; most
// commands carry an argument array in the expression syntax.  The run
// creates the spreadsheet application, runs the lines one after another
// against it and ends cleanly whether the script succeeded or not.
#pragma once

#include <functional>
#include <string>

#include "platform/lang/value.h"

namespace qx {

namespace spreadsheet {

// Cuts the next line off the remaining script text: up to the first CR LF,
// trailing blanks removed (the last line, without CR LF, as it is).
std::string naechsteZeile(std::string& rest);
// The line without its comment: from the first "//" that stands outside a
// quoted text on.
std::string ohneKommentar(const std::string& zeile);

// One run's state beside the application object.
struct Lauf;

// Runs one line.  The line may be shortened by the command while it parses
// it (the error message shows it as it is then).  false: the command ended
// the run itself (its message is shown).
bool zeileAusfuehren(Lauf& lauf, std::string& zeile);

// The data table a print has just written and closed for the script it
// runs next: this program was its last writer, so a USE of it passes over
// the pause that waits for another writer to finish, as long as the file
// keeps the size and the time of its last change it has now.
void tabelleUebergeben(const std::string& windowsPfad);

}  // namespace spreadsheet

// Runs a spreadsheet command script file (default "QXEXCEL.TXT", read
// through QxMemoRead).  0 when every line ran, -1 when a line failed or the
// run ended early; the function of the name returns the empty text.
int qxexcelausgabe(const std::string& scriptFile = "QXEXCEL.TXT");
// The same for a caller that no one attends: the run's messages (a failing
// line, a table in use, the saved files) go to the sink instead of a box.
int qxexcelausgabe(const std::string& scriptFile, const std::function<void(const std::string&)>& meldung);

}  // namespace qx
