#include "platform/gui/sysdialogs.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/gui/content.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/lang/error.h"
#include "platform/os/dir.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"

namespace qx::gui {

namespace {

std::atomic<SystemDialogs*> theDialogs{nullptr};

// The one file dialog open in the model (a thread blocked in a dialog opens
// no second one; another thread's dialog waits its turn).
struct OpenDialog {
  std::mutex mutex;
  std::condition_variable free;
  bool open = false, answered = false;
  FileDialogRequest request;
  std::optional<std::string> answer;
  GuiThreadRef thread;
};
OpenDialog& openOne() {
  static auto* d = new OpenDialog;
  return *d;
}

std::mutex printMutex;
std::vector<PrintJob>& printed() {
  static auto* v = new std::vector<PrintJob>;
  return *v;
}

// The model's own dialog: open until the driver answers it.
std::optional<std::string> waitForAnswer(const FileDialogRequest& r) {
  OpenDialog& d = openOne();
  GuiThread& t = GuiThread::current();
  {
    std::unique_lock lock(d.mutex);
    d.free.wait(lock, [&] { return !d.open; });
    d.open = true;
    d.answered = false;
    d.answer.reset();
    d.request = r;
    d.thread = GuiThread::currentRef();
  }
  logShown((r.open ? "File open: " : "File save as: ") + r.title);
  std::vector<Event> held;
  struct Close {
    OpenDialog& d;
    GuiThread& t;
    std::vector<Event>& held;
    ~Close() {
      {
        std::lock_guard lock(d.mutex);
        d.open = false;
        d.thread.reset();
      }
      d.free.notify_all();
      for (Event& e : held) t.post(std::move(e));
    }
  } close{d, t, held};
  for (;;) {
    {
      std::lock_guard lock(d.mutex);
      if (d.answered) return d.answer;
    }
    // Waits without limit: the idle rule runs the next script step here, or
    // ends the wait with "GUI waits for input".
    Event e = t.fetch(0);
    if (e.code != ev::kNone || e.target) held.push_back(std::move(e));
  }
}

std::string safeName(const std::string& title) {
  std::string s;
  for (char c : title)
    s += (c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
          c == '|' || static_cast<unsigned char>(c) < 32)
             ? '_'
             : c;
  while (!s.empty() && (s.back() == ' ' || s.back() == '.')) s.pop_back();
  return s.empty() ? std::string("Print") : s;
}

// A new file in the print folder.
std::string newPrintFile(const std::string& title) { return os::newPrintFile(os::tempDirectory(), safeName(title)); }

}  // namespace

void setSystemDialogs(SystemDialogs* d) { theDialogs.store(d); }
SystemDialogs* systemDialogs() { return theDialogs.load(); }

std::optional<std::string> runFileDialog(const FileDialogRequest& r) {
  // The system's dialog only for a person at the screen: a scripted or
  // offscreen run answers the model's dialog through the driver.
  if (SystemDialogs* s = systemDialogs(); s && userPresent()) {
    logShown((r.open ? "File open: " : "File save as: ") + r.title);
    return s->fileDialog(r);
  }
  return waitForAnswer(r);
}

bool fileDialogOpen() {
  OpenDialog& d = openOne();
  std::lock_guard lock(d.mutex);
  return d.open && !d.answered;
}

std::optional<FileDialogRequest> openFileDialog() {
  OpenDialog& d = openOne();
  std::lock_guard lock(d.mutex);
  if (!d.open || d.answered) return std::nullopt;
  return d.request;
}

bool answerFileDialog(std::optional<std::string> windowsPath) {
  OpenDialog& d = openOne();
  GuiThreadRef t;
  {
    std::lock_guard lock(d.mutex);
    if (!d.open || d.answered) return false;
    d.answered = true;
    d.answer = std::move(windowsPath);
    t = d.thread;
  }
  // Wakes the waiting thread (an event of no kind and no target).
  if (t) t->post(Event{});
  return true;
}

PrintResult printJob(const PrintJob& job, const std::string& windowsPath) {
  {
    std::lock_guard lock(printMutex);
    printed().push_back(job);
  }
  PrintResult res;
  SystemDialogs* s = systemDialogs();
  if (!s) {
    res.error = "kein Drucker: ohne Bildschirm wird nicht gedruckt";
    logShown("Print: " + job.title + ": " + res.error);
    return res;
  }
  res.path = windowsPath.empty() ? newPrintFile(job.title) : windowsPath;
  const os::MappedPath native = os::toNativePath(res.path);
  if (res.path.empty() || !native) {
    res.error = "die Druckdatei hat keinen Platz: " + (res.path.empty() ? std::string("kein Druckordner") : native.error);
    res.path.clear();
    logShown("Print: " + job.title + ": " + res.error);
    return res;
  }
  res.ok = s->printPdf(job, native.path, res.error);
  if (!res.ok) res.path.clear();
  logShown("Print: " + job.title + (res.ok ? " -> " + res.path : ": " + res.error));
  return res;
}

PrintResult printRichText(const RichText& t, const std::string& windowsPath) {
  PrintJob job;
  const std::string caption = t.captionText();
  job.title = caption.empty() ? std::string("Document") : caption;
  job.hasDocument = true;
  job.document = t.document();
  return printJob(job, windowsPath);
}

std::vector<PrintJob> takePrintedJobs() {
  std::lock_guard lock(printMutex);
  std::vector<PrintJob> v;
  v.swap(printed());
  return v;
}

}  // namespace qx::gui
