// The file dialog and printing of the GUI layer.
//
// File dialog: open or save-as, with a title, filters, a start folder and a
// proposed name; the answer is a path of this system (Windows form) or
// nothing when the dialog was cancelled.  With a person at the screen and a
// backend that has system dialogs (Qt), the backend's dialog runs while the
// calling application thread waits.  Otherwise the dialog is open in the
// model and waits like every other input wait of the calling thread: the
// scripted driver's {"FILE", cPath} step answers it and {"FILE"} cancels
// it; with no step left the wait ends with the runtime error "GUI waits for
// input".  Events that reach the thread's queue meanwhile are kept and stay
// queued after the dialog, in order (the thread is blocked in the dialog).
//
// Printing: a print job holds a rich-text document or recorded drawing
// operations (page coordinates in 0.1 mm, y up from the lower-left corner of
// an A4 page, 2100 x 2970).  Every job is recorded (takePrintedJobs).  A
// backend with a printer writes it as a PDF file; without one the job is
// not printed and the call reports the failure, never success.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/graphics.h"
#include "platform/gui/part.h"
#include "platform/text/rtf.h"

namespace qx::gui {

struct FileDialogRequest {
  bool open = true;  // open an existing file, or save as
  std::string title;
  // {description, patterns separated by ";"}, e.g. {"Rich text", "*.rtf"}.
  std::vector<std::pair<std::string, std::string>> filters;
  std::string folder;    // start folder, a path of this system (may be empty)
  std::string fileName;  // proposed name or pattern ("*.rtf")
  PartRef parent;
};

// Runs the dialog in the calling thread; nullopt when cancelled.
std::optional<std::string> runFileDialog(const FileDialogRequest& r);

// The driver's side: is a file dialog waiting, and answering it (nullopt
// cancels).  False when none is open.
bool fileDialogOpen();
std::optional<FileDialogRequest> openFileDialog();
bool answerFileDialog(std::optional<std::string> windowsPath);

struct PrintJob {
  std::string title;
  bool hasDocument = false;
  text::Document document;  // texts in code page 850
  std::vector<DrawOp> ops;  // page coordinates in 0.1 mm, y up
  std::string font;         // the compound font name of the drawing
  static constexpr int kPageW = 2100, kPageH = 2970;
};

struct PrintResult {
  bool ok = false;
  std::string path;   // the PDF file written (a path of this system)
  std::string error;  // why nothing was printed
};

// Prints the job to a PDF file: the given path of this system, or when
// empty a new file "<title>-<n>.pdf" in the print folder (QX_PRINT_DIR, a
// path of this system, else the temp folder).
PrintResult printJob(const PrintJob& job, const std::string& windowsPath = {});
// Prints the rich-text field's document (titled by its caption, else
// "Document").
class RichText;
PrintResult printRichText(const RichText& t, const std::string& windowsPath = {});
// Every job handed to printJob since the last call, in order.
std::vector<PrintJob> takePrintedJobs();

// What a backend with system dialogs and a printer provides; installed by
// that backend (nullptr: none, the headless case).
class SystemDialogs {
 public:
  virtual ~SystemDialogs() = default;
  // Runs the system's file dialog; blocks the calling thread until the user
  // answers.  nullopt when cancelled.
  virtual std::optional<std::string> fileDialog(const FileDialogRequest& r) = 0;
  // Writes the job as a PDF file at the native path; the reason on failure.
  virtual bool printPdf(const PrintJob& job, const std::string& nativePath, std::string& error) = 0;
};
void setSystemDialogs(SystemDialogs* d);
SystemDialogs* systemDialogs();

}  // namespace qx::gui
