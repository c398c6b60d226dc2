// The screen-dump watcher MXPRINTSCREEN (class "MxPrintScreen"): a thread
// that waits for the Print Screen key, takes the picture the window system
// put on the clipboard, saves it as a bitmap file and, when asked, prints
// it.  printscreenCreate starts one watcher for one picture of the whole
// screen and presses Print Screen itself; the screen hardcopy takes the
// desktop's picture that way.  Print_Window presses the key.
//
// The watcher polls the key every 2 hundredths of a second (it never spins
// without pause), writes each picture beside its target and renames it into
// place, so a reader never finds half a file, and printscreenCreate waits
// up to five seconds for the picture before it returns; a watcher that has
// taken none by then is told to end.
#include "basics/druck/hardcopy/bildschirm.h"

#include <cctype>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "basics/function/helpers/dialog_hooks.h"
#include "platform/gui/controls.h"
#include "platform/gui/keyboard.h"
#include "platform/gui/presspace.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/classes_deferred.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"

namespace qx {

using lang::Value;

namespace {

namespace fs = std::filesystem;

// The stamp of a file: its last-write date and time as YYYYMMDDHHMMSS.
long long stempel(const fs::path& p) {
  std::error_code ec;
  const fs::file_time_type t = fs::last_write_time(p, ec);
  if (ec) return 0;
  const std::time_t s = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(t)));
  std::tm tm{};
  localtime_r(&s, &tm);
  return (tm.tm_year + 1900LL) * 10000000000LL + (tm.tm_mon + 1LL) * 100000000LL + tm.tm_mday * 1000000LL +
         tm.tm_hour * 10000LL + tm.tm_min * 100LL + tm.tm_sec;
}

bool istDumpName(const std::string& n) {
  // "ScrnDmp?.bmp": any one character in place of the question mark.
  if (n.size() != 12) return false;
  auto gleich = [](const std::string& a, const char* b) {
    for (std::size_t i = 0; b[i]; ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
  };
  return gleich(n.substr(0, 7), "ScrnDmp") && gleich(n.substr(8), ".bmp");
}

}  // namespace

std::string ScrnDmpName(const std::string& ordner) {
  std::vector<fs::path> dateien;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(ordner.empty() ? fs::current_path(ec) : fs::path(ordner), ec))
    if (istDumpName(e.path().filename().string())) dateien.push_back(e.path());
  if (dateien.size() < 9) return "ScrnDmp" + std::to_string(dateien.size() + 1) + ".bmp";
  std::size_t kandidat = 8;
  for (std::size_t i = 8; i-- > 0;)
    if (stempel(dateien[i]) < stempel(dateien[kandidat])) kandidat = i;
  return dateien[kandidat].filename().string();
}

namespace {

// Writes the picture's bytes beside the file, then renames them into place.
bool dumpSchreiben(const std::string& ziel, const std::string& bytes) {
  std::string nativ = ziel;
  if (ziel.find(':') != std::string::npos || ziel.find('\\') != std::string::npos) {
    const os::MappedPath m = os::toNativePath(ziel);
    if (!m) return false;
    nativ = m.path;
  }
  const std::string temp = nativ + ".tmp";
  std::error_code ec;
  if (!os::writeFileNative(temp, bytes, ec)) {
    fs::remove(temp, ec);
    return false;
  }
  fs::remove(nativ, ec);
  fs::rename(temp, nativ, ec);
  if (ec) fs::remove(temp, ec);
  return !ec;
}

class MxPrintScreen : public lang::Thread {
 public:
  void init() {
    lang::ArgList keine{};
    Value clip = lang::findClass("GuiClipBoard")->newObject(keine.args());
    lang::ArgList keine2{};
    lang::objectCall(clip, "create", keine2.args());
    setVar("oClipboard", clip);
    setVar("ExitAfterDump", Value(true));
    setVar("FileName", Value(std::string()));
    setVar("SaveDump", Value(true));
    setVar("PrintDump", Value(false));
    setVar("FileFormat", Value(512LL));
    setVar("Terminate", Value(false));
    setWatcher(true);
  }

  void clip(const char* methode) {
    lang::ArgList keine{};
    lang::objectCall(var("oClipboard"), methode, keine.args());
  }
  std::vector<long long> formate() {
    lang::ArgList keine{};
    const Value f = lang::objectCall(var("oClipboard"), "queryFormats", keine.args());
    std::vector<long long> r;
    if (f.isArray())
      for (const Value& v : f.arr().items)
        if (v.isNumber()) r.push_back(v.asInt());
    return r;
  }
  bool bildDa() {
    for (long long f : formate())
      if (f == 8) return true;
    return false;
  }

  void atStart() {
    // A picture left from earlier is not taken for a new dump.
    clip("open");
    if (bildDa()) clip("clear");
    clip("close");
  }

  void execute() {
    bool weiter = true;
    while (weiter && !var("Terminate").isTrue()) {
      if (!gui::asyncKeyDown(gui::kVkSnapshot)) {
        lang::sleepHundredths(2);
        continue;
      }
      clip("open");
      if (bildDa()) {
        lang::ArgList acht{Value(8LL)};
        const Value bild = lang::objectCall(var("oClipboard"), "getBuffer", acht.args());
        if (var("PrintDump").isTrue() && lang::isFunction("PrintWindow")) lang::callFunction("PrintWindow", {bild});
        if (var("SaveDump").isTrue()) speichern(bild);
        clip("clear");
        if (var("ExitAfterDump").isTrue()) weiter = false;
      }
      clip("close");
      lang::sleepHundredths(20);
    }
  }

  void atEnd() {
    lang::ArgList keine{};
    lang::objectCall(var("oClipboard"), "destroy", keine.args());
  }

 private:
  void speichern(const Value& bild) {
    const Value name = var("FileName");
    const std::string ziel = name.isText() && !name.text().empty() ? name.text() : ScrnDmpName({});
    const auto* b = bild.isObject() ? dynamic_cast<const gui::Bitmap*>(bild.object().get()) : nullptr;
    const Value format = var("FileFormat");
    // The picture comes as a Windows bitmap; other formats cannot be
    // written without a converter, and fail as a save that failed.
    const bool ok = b && format.isNumber() && format.asInt() == gui::kSaveBmp &&
                    b->info.format == gui::ImageFormat::Bmp && dumpSchreiben(ziel, b->bytes);
    if (ok) return;
    // Waiting for the user's answer the thread no longer only watches.
    setWatcher(false);
    QxMsgBox("Couldn't Save Bitmap File " + ziel);
    setWatcher(true);
  }
};

bool klasse() {
  lang::ClassBuilder<MxPrintScreen> b("MxPrintScreen");
  b.parent("Thread");
  for (const char* n : {"oClipboard", "PrintDump", "SaveDump", "FileName", "FileFormat", "ExitAfterDump", "Terminate"})
    b.var(n);
  b.method("init", [](MxPrintScreen& t, lang::Args&) { t.init(); return Value(t.shared_from_this()); });
  b.method("execute", [](MxPrintScreen& t, lang::Args&) { t.execute(); });
  b.method("atStart", [](MxPrintScreen& t, lang::Args&) { t.atStart(); });
  b.method("atEnd", [](MxPrintScreen& t, lang::Args&) { t.atEnd(); });
  b.classMethod("initClass", [](lang::Args&) { return Value(); });
  b.build();
  return true;
}
// (built when first asked for)
const bool kKlasse = (lang::deferClasses({"MxPrintScreen"}, [] { klasse(); }), true);

}  // namespace

// Presses Print Screen after half a second: scan code 0 (nMode empty) for
// the whole screen, 1 for the active window; no release follows.
void Print_Window(const Value& nMode) {
  const int scan = nMode.isNil() || (nMode.isNumber() && nMode.asInt() == 0) ? 0 : 1;
  lang::sleepHundredths(50);
  gui::keyEvent(gui::kVkSnapshot, scan, 0);
}

std::string printscreenCreate(const Value& cFile) {
  std::string datei = cFile.isText() ? cFile.text() : std::string();
  if (datei.empty()) {
    const Value temp = lang::variableExists("cQXTemp") ? lang::getVariable("cQXTemp") : Value(std::string());
    datei = (temp.isText() ? temp.text() : std::string()) + "MyDump.BMP";
  }
  lang::ArgList keine{};
  Value w = lang::findClass("MxPrintScreen")->newObject(keine.args());
  auto* watcher = dynamic_cast<MxPrintScreen*>(w.object().get());
  watcher->setVar("FileName", Value(datei));
  watcher->start(Value(), {});
  Print_Window(Value());
  lang::sleepHundredths(50);
  // The picture is there when the watcher has ended; one that has taken
  // none after five seconds is told to end.
  if (!watcher->wait(500)) {
    watcher->setVar("Terminate", Value(true));
    watcher->wait(100);
  }
  return datei;
}

QX_FUNCTION(Print_Window) {
  Print_Window(args[0]);
  return Value();
}

QX_FUNCTION(printscreenCreate) { return Value(printscreenCreate(args[0])); }

}  // namespace qx
