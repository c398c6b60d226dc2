// The application shell of the accounting program: the start-up hooks and
// start modes (Main), the menu dispatcher QXWAHL, the menu bar from
// QXWAHL.INI, the option toggles, the main window QXHAUPT with its event
// loop and exit, and the program's runtime error handler.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/sysdialogs.h"
#include "platform/lang/error.h"
#include "platform/lang/value.h"

namespace qx::shell {

using lang::Value;

// ---- start-up (start.cpp) ----------------------------------------------------

// The four start-up hooks, in the order the program calls them.
void ErrorSys();
void dbeSys();
void AppSys();
// The start function: the whole program run for the outermost call; task
// threads and monitor commands call it again with one command text.
// Returns the exit code the program ends with.
int Main(const std::string& cpStart, const std::string& cpStart1 = {}, const std::string& cpStart2 = {});

// The function call of a /X= switch: from "/X=" (any case) to the ")" that
// balances the first "(" (brackets inside quotes do not count); "" when
// there is none or it never closes.
std::string callOfX(std::string_view start);
// The menu code of a /S= switch: a task command line of the dispatcher
// carries a function call percent-encoded behind the marker /SK=1; other
// codes are three characters ("B/1") or a call up to its balancing ")".
std::string codeOfS(std::string_view start);
// The /T= title of a task command line (decoded, "_" as blanks).
std::string titleOfT(std::string_view start);

// Percent-encoding of a text for a command line: everything but letters,
// digits, '.', '-' and '*' becomes %XX, so no "/", blank, quote or bracket
// is left to cut it.
std::string percentEncode(std::string_view text);
std::string percentDecode(std::string_view text);
// The marker switch of an encoded /S= and /T= pair.
inline constexpr std::string_view kEncodedMarker = "/SK=1";

// ---- the dispatcher (wahl.cpp) ------------------------------------------------

// One row of the dispatcher's code table: the code's three characters, the
// target function and its fixed arguments, and what else the target works
// with that its own part provides: the hooks it calls by name and the work
// areas (by alias) it selects.  An item whose target, hooks or work areas
// are not there is not available.
struct WahlZiel {
  std::string code;
  std::string function;
  std::vector<Value> args;
  std::vector<std::string> hooks;
  std::vector<std::string> tables;
};
// What keeps an item from running: the first missing name (the target, a
// hook or a work area), "" when everything is there.
std::string wahlFehlt(const WahlZiel& ziel);
// The target of a code (first match in table order); nullptr for none.
const WahlZiel* wahlZiel(std::string_view code);
// The whole code table in its order (for the menu file's vocabulary test).
const std::vector<WahlZiel>& wahlTabelle();

void QXWAHL(const std::string& cWahl, const Value& oMenu, const Value& nItem, const std::string& cTitel);
// The command line of a choice started as a new task.
std::string taskCommandLine(const std::string& code, const std::string& title);

// The company settings, read by the accounting (SysDatIniReadDBF, by name).
Value companySettings();
int QXLgOrtJN();
int nfrage(const std::string& text1, const std::string& text2 = {});
int userupd_Ende();

// ---- the menu bar and toggles (menu.cpp) ------------------------------------

void CreateMenuSystem(const Value& oMenuBar);
Value MenuElementWahl(const Value& aWert);
// The toggles: cModus "PRUEF..." asks for the state, else flips it and sets
// the check mark of item nItem of oMenu.
Value LL_DateiAusgabe(const std::string& cModus, const Value& oMenu, const Value& nItem);
Value ExcelHosting(const std::string& cModus, const Value& oMenu, const Value& nItem);
Value QXProjektAlternierend(const std::string& cModus, const Value& oMenu, const Value& nItem);
Value XPDesign(const std::string& cModus, const Value& oMenu, const Value& nItem);
Value SchriftArt(const std::string& cModus, const Value& oMenu, const Value& nItem);
// The keys of the list of print definitions: 28 F1, -1 F2, -4 F5, -6 F7,
// 13 Enter, 0 the designer state (1 on, 2 off).
int S1Wahl(long long nKey);

// ---- the main window, loop and exit (haupt.cpp) ----------------------------

// Builds and creates the main window and makes it the application window.
Value QXHAUPT();
// Runs the interactive session: main window, login, menu bar, loop, exit.
// Returns the exit code.
int interactiveSession();

// ---- small functions reached by name (klein.cpp) ------------------------------

// The program version "2018.03b", and the check that the classic mask tables
// carry the same digits (a refused mismatch ends the program).
std::string QxGetVersion();
// The warning of a version mismatch ("" when both stamps have the
// program's digits).
std::string versionWarning(const std::string& menuStamp, const std::string& maskStamp);
std::string QxVersion();
// The first 16 characters of the last 80-column line of QXINDEX.LOG.
std::string LastIndex();
// The text of the version window, and the window itself.
std::string versionText();
void QxSayVersion();
void QXRTFInformation();
bool IfKonzernBilanz();
// The one-time command channel: the main window of the process (the watch
// component's oQXHaupt when there is one), the request of a title refresh,
// the refresh, and the loop's run of a pending command (true when one ran).
void registerHaupt(const Value& window);
Value hauptFenster();
std::string QxAnzahlEmail();
// The title with the clerk's suffix "  (<name> E-Mail <count>)." in place of
// an earlier one (">299" from 300 on; the time behind it in a test run).
std::string hauptTitel(std::string base, const std::string& name, int count, bool withTime);
void QxDispHauptTitel();
bool runEinmalFunction();
// Binds the process to processor core n (counted from 1; 0 or beyond the
// machine's cores: the first).
int QxSetzeCPUKern(long long nKern);
// The quick-search hooks of the merchandise tables: search (9) and
// position ("").
int KD_XSUCHE();
int PERS_XSUCHE();
int A_XSUCHE();
int L_XSUCHE();
std::string KD_XPOS();
std::string PERS_XPOS();
std::string A_XPOS();
std::string L_XPOS();

// ---- the screen hardcopy (hardcopy.cpp) ----------------------------------------

// The rectangle of a window's picture relative to its drawing origin, by
// the class of the window (w, h its size).
struct CaptureRect {
  int x, y, w, h;
};
CaptureRect captureRect(std::string_view className, int w, int h);
// Is a window of this class captured?
bool capturedClass(std::string_view className);
// The print of a window on an A4 page in its proportions, with the
// hardcopy's heading and the clerk's note: the window's picture (a file)
// when there is one, else drawn from its parts (frames and captions, cut
// to the window; pictures left blank).
gui::PrintJob hardcopyJob(const gui::PartRef& window, const std::string& note, const std::string& picture = {});
// The file a hardcopy prints into: QXHARDCOPY-<n>.pdf in QX_PRINT_DIR, else
// in the program's temp folder.
std::string hardcopyPrintFile();
// The window's picture for the hardcopy: its rectangle by class, written as
// a JPEG by the backend's capture.  A failure (no pixels headless, a file
// that cannot be written) is noted in the error log and answers false.
bool hardcopyWindowImage(const gui::PartRef& window, const std::string& jpg);
Value GraSaveScreen(const Value& oSourcePS, const Value& aPos, const Value& aSize);
// The hardcopy; "J" (the default) shows the form QXHARDCOPY.MSK.  Always 0.
int qxhardc(const std::string& abfrage);

// ---- the error handler (fehler.cpp) ------------------------------------------

// The handler, asked when an error is raised: a division by zero gets 0, a
// sharing violation or append lock with a default outcome gets false (the
// default); every other error has its message composed with the call stack
// and is thrown on as RuntimeError, for a local trap or the program's top.
Value QxStandardEH(const lang::ErrorRef& err);
// What the top does with an error nothing caught: the error log, the
// comment step and the report files, then the end with exit code 1.
[[noreturn]] void reportError(const lang::ErrorRef& err);
std::string ErrorMessage(const lang::ErrorInfo& e);
// The developers' handler (start switch /ERRORSYS): a message box whose
// buttons follow the error's options (the captions, in order); Retry
// answers true, Ignore false, Cancel throws the error on, OK and Abort end
// the program with exit code 1.  It writes no error log.
std::vector<std::string> classicButtons(bool canDefault, bool canRetry);
Value StandardEH(const lang::ErrorRef& err);
std::string LineSplit(std::string_view text, std::size_t width);
std::string DefFehlerText(const Value& x1, const Value& x2 = {}, const Value& x3 = {}, bool lineEnd = true);
// The call stack of an error: procedure names and lines, innermost first.
using CallStack = std::vector<std::pair<std::string, int>>;
// Builds the error log text with the call stack taken when the error was
// raised, and the entries of the open work areas of the thread.
std::string errorLogText(const lang::ErrorInfo& e, const std::string& message, const CallStack& stack);
// The error log of an error handed over by a handler: the call stack is
// the one now, without its innermost nStack levels (this function's own
// and the handler's, so it begins where the error arose).  Then, as at the
// program's top: the loop guard aErrorLOOP (unless there is one), the
// tables closed, the comment step, and the end with exit code 1.
[[noreturn]] void QxErrorLog(const lang::ErrorRef& err, int nStack, const std::string& message);
// The entry of one open work area appended to cText: alias, record number,
// index order and key, " EOF()", the held locks and the table's file name;
// " Fehler im Fehler-Report" when the entry cannot be built.
std::string ErrorLog_Rlock(const std::string& cAlias, const Value& nOrder, const Value& nRec, std::string cText);
// The comment step: writes the runtime error log, the numbered copy, the
// report file and its mail request.  With a person at the screen it first
// shows the comment dialog with its count-down; without one it waits for
// nothing.  Returns the report text written.
std::string QxErrorLogKommentar(const std::string& fehlerText, const std::string& message);

}  // namespace qx::shell
