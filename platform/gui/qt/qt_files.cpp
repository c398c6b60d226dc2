// The Qt backend's system dialogs: QFileDialog for a file choice and
// QPrinter writing a print job as a PDF file (in libqxguiqtdruck.so,
// qt_druck.h).  Both run on the Qt thread while the calling application
// thread waits.
#include <QFileDialog>
#include <QFileInfo>

#include "platform/gui/controls.h"
#include "platform/gui/qt/qt_backend.h"
#include "platform/gui/qt/qt_druck.h"
#include "platform/lang/library_function.h"
#include "platform/gui/sysdialogs.h"
#include "platform/os/file.h"
#include "platform/os/path.h"

namespace qx::gui::qt {

namespace {

QString qs(const std::string& modelText) { return QString::fromStdString(displayText(modelText)); }

class QtSystemDialogs : public SystemDialogs {
 public:
  std::optional<std::string> fileDialog(const FileDialogRequest& r) override {
    QtBackend* b = QtBackend::instance();
    if (!b) return std::nullopt;
    std::string native;
    b->runOnQt([&] {
      QWidget* parent = r.parent ? b->widget(*r.parent->topLevel()) : nullptr;
      QFileDialog dlg(parent, qs(r.title));
      dlg.setAcceptMode(r.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
      dlg.setFileMode(r.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
      QStringList filters;
      for (const auto& [what, patterns] : r.filters)
        filters << qs(what) + " (" + qs(patterns).replace(';', ' ') + ")";
      if (!filters.isEmpty()) dlg.setNameFilters(filters);
      std::string folder = r.folder, name = r.fileName;
      // A proposed name with a folder opens that folder.
      if (std::size_t cut = name.rfind('\\'); cut != std::string::npos) {
        if (folder.empty()) folder = name.substr(0, cut + 1);
        name = name.substr(cut + 1);
      }
      if (!folder.empty())
        if (os::MappedPath m = os::toNativePath(folder)) dlg.setDirectory(QString::fromStdString(m.path));
      if (name.find_first_of("*?") != std::string::npos) {
        if (filters.isEmpty()) dlg.setNameFilter(qs(name));
      } else if (!name.empty()) {
        dlg.selectFile(qs(name));
      }
      if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        native = dlg.selectedFiles().front().toStdString();
    });
    if (native.empty()) return std::nullopt;
    os::MappedPath w = os::toWindowsPath(native);
    if (!w) return std::nullopt;
    return w.path;
  }

  bool printPdf(const PrintJob& job, const std::string& nativePath, std::string& error) override {
    QtBackend* b = QtBackend::instance();
    if (!b) {
      error = "die Druckausgabe l\x84uft nicht";
      return false;
    }
    using Print = void (*)(const PrintJob&, const QString&, const QString&, std::string&);
    const auto print = reinterpret_cast<Print>(druckFunktion("qx_qt_pdf_drucken", error));
    if (!print) return false;
    // Qt opens the file by its name: it is given this open file's own
    // name in /proc, which names the file opened here whatever is laid at
    // the path meanwhile (a print file claimed in a shared folder opens
    // only as the file made for it, os/file.h).
    std::error_code ec;
    const os::File target =
        os::File::openNative(nativePath, os::Access::ReadWrite, os::Share::Shared, os::Disposition::OpenAlways, ec);
    if (!target.isOpen()) {
      error = "die Druckdatei " + nativePath + " ist nicht schreibbar: " + ec.message();
      return false;
    }
    const QString file = QString::fromStdString("/proc/self/fd/" + std::to_string(target.fd()));
    b->runOnQt([&] { print(job, file, qs(job.title), error); });
    if (!error.empty()) {
      if (const std::size_t at = error.find(file.toStdString()); at != std::string::npos)
        error.replace(at, static_cast<std::size_t>(file.size()), nativePath);  // the name the clerk knows
      return false;
    }
    const QFileInfo written(file);
    if (!written.exists() || written.size() == 0) {
      error = "keine PDF-Datei geschrieben: " + nativePath;
      return false;
    }
    return true;
  }
};

}  // namespace

void* druckFunktion(const char* name, std::string& error) {
  return lang::libraryFunction("QXGUIQTDRUCK", name, &error);
}

void installSystemDialogs() {
  static QtSystemDialogs dialogs;
  setSystemDialogs(&dialogs);
}

}  // namespace qx::gui::qt
