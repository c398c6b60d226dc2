// File dialogs, starting programs and documents, and two installation
// queries.
//
// Programs and documents are started with an argument vector, never through
// a shell: a program (.BAT, .EXE, .COM that exists) is started directly
// without waiting, a document is handed to the desktop's opener, which
// starts the program registered for its type.  A start that fails is noted
// in the error log.
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/winapi.h"
#include "basics/function/records/satz.h"
#include "platform/gui/sysdialogs.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/os/path.h"
#include "qxfibu/common/dateien.h"

namespace qx::fibu {
namespace {

using lang::Value;

bool istProgramm(std::string_view pfad) {
  if (pfad.size() < 4) return false;
  const std::string ext = satz::upper(pfad.substr(pfad.size() - 4));
  return (ext == ".BAT" || ext == ".EXE" || ext == ".COM") && Qxfile(pfad);
}

}  // namespace

// The file dialog in save-as (saveAs) or open form; the pattern is the name
// proposed.  Several files: an array of the paths chosen; cancelled: "".
Value FileBrowser_Save(const std::string& muster, const std::string& titel, bool mehrere, bool speichern) {
  gui::FileDialogRequest r;
  r.open = !speichern;
  r.title = titel;
  r.fileName = muster;
  const std::optional<std::string> antwort = gui::runFileDialog(r);
  if (!antwort || antwort->empty()) return Value(std::string());
  if (!mehrere) return Value(*antwort);
  Value a = Value::newArray();
  a.arr().items.push_back(Value(*antwort));
  return a;
}

Value FileBrowser_Open(const std::string& muster, const std::string& titel, bool mehrere) {
  Value a = FileBrowser_Save(muster, titel, mehrere, false);
  if (!mehrere && a.isArray() && !a.arr().items.empty()) return a.arr().items.front();
  return a;
}

// Starts a program or opens a document; false (and a line in the error log)
// when nothing could be started.
bool QxRunStart(const std::string& pfad) {
  if (istProgramm(pfad)) {
    const std::string programm = textutil::rtrim(pfad);
    const os::ProcessResult r = detail::startProgram(programm, {}, false);
    if (!r.started) QxError("QxRunStart: " + programm + " nicht gestartet (" + r.error + ")");
    return r.started;
  }
  const std::string dokument = textutil::rtrim(pfad);
  const os::MappedPath native = os::toNativePath(dokument);
  if (!native) {
    QxError("QxRunStart: " + dokument + " nicht ge\x94" "ffnet (" + native.error + ")");
    return false;
  }
  const os::ProcessResult r = detail::startProgram("xdg-open", {native.path}, true);
  if (!r.started || r.exitCode != 0) {
    QxError("QxRunStart: " + dokument + " nicht ge\x94" "ffnet (" +
            (r.started ? "Fehler " + std::to_string(r.exitCode) : r.error) + ")");
    return false;
  }
  return true;
}

std::string LaufwerkFirma1() {
  const std::string laufwerk = satz::publicText("cQXLaufwerk");
  if (satz::upper(satz::publicText("cQXVerzeichniss")).find("FIRMA") != std::string::npos)
    return laufwerk + "\\QX5\\FIRMA1\\";
  return laufwerk + "\\QX5\\EURO\\";
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
namespace fibu = qx::fibu;

bool logischOr(const Value& v, bool d) { return v.isLogical() ? v.isTrue() : d; }
std::string textOder(const Value& v, const char* d) { return v.isText() ? v.text() : std::string(d); }
}  // namespace

QX_FUNCTION(FileBrowser_Save) {
  return fibu::FileBrowser_Save(textOder(args[0], "*.*"), textOder(args[1], "Datei-Auswahl"), logischOr(args[2], true),
                                logischOr(args[3], true));
}
QX_FUNCTION(FileBrowser_Open) {
  return fibu::FileBrowser_Open(textOder(args[0], "*.*"), textOder(args[1], "Datei-Auswahl"), logischOr(args[2], true));
}
QX_FUNCTION(QxRunStart) {
  fibu::QxRunStart(textOr(args[0]));
  return Value();
}
QX_FUNCTION(LaufwerkFirma1) { return Value(fibu::LaufwerkFirma1()); }
QX_FUNCTION(QxLaptopVersJN) { return Value(1); }
