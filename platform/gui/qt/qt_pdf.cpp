/*
 * Keeps the PDF viewer's state as component properties and leaves the display to two library
 * functions looked up by name at run time. The component's methods change only properties;
 * refreshPdfPeer then hands the host to the library. Without the library the component still
 * answers, with a label as peer.
 */
#include "platform/gui/qt/qt_pdf.h"

#include <QLabel>

#include <cstdio>

#include "platform/gui/content.h"
#include "platform/gui/qt/qt_druck.h"
#include "platform/lang/registry.h"
#include "platform/os/fileops.h"

namespace qx::gui::qt {

using lang::Value;

void registerPdfViewer() {
  registerComponent(kPdfViewerProgId, kPdfViewerClsid, [] {
    auto c = std::make_shared<Component>();
    c->properties = {{"src", Value("")}, {"LayoutMode", Value(1)}, {"ViewerOptions", Value(0)},
                     {"ZoomFactor", Value(0)}, {"UILanguage", Value("")}};
    c->methods["LoadFile"] = [](Component& self, lang::Args& a) {
      std::string path = a[0].isText() ? a[0].text() : "";
      bool exists = !path.empty() && os::exists(path);
      // A missing file, an empty path or a non-text argument clears src, so the document loaded
      // before is not kept.
      self.set("src", Value(exists ? path : ""));
      return Value(exists);
    };
    c->methods["SetUILanguage"] = [](Component& self, lang::Args& a) {
      self.set("UILanguage", a[0]);
      return Value();
    };
    return c;
  });
}

bool isPdfViewer(const ActiveXHost& host) {
  std::lock_guard lock(host.mutex);
  return lang::namesEqual(host.clsid, kPdfViewerClsid) || lang::namesEqual(host.clsid, kPdfViewerProgId);
}

// The peer is a Qt PDF view made in libqxguiqtdruck.so; without that
// library the host shows an empty label (the reason goes to standard error
// once).
namespace {
using MakePeer = QWidget* (*)(QWidget*);
using Refresh = void (*)(QWidget*, ActiveXHost&);

// F must match the named function's real signature, since the cast checks nothing.
template <typename F>
F viewerFunction(const char* name) {
  std::string error;
  auto f = reinterpret_cast<F>(druckFunktion(name, error));
  static bool told = false;
  if (!f && !told) {
    told = true;
    std::fprintf(stderr, "GUI: no PDF viewer (%s)\n", error.c_str());
  }
  return f;
}
}  // namespace

QWidget* makePdfPeer(QWidget* parent) {
  // Looked up on the first call only; a null result is kept too, so later peers are labels as
  // well.
  static const MakePeer make = viewerFunction<MakePeer>("qx_qt_pdf_peer");
  if (!make) return new QLabel(parent);
  return make(parent);
}

void refreshPdfPeer(QWidget* peer, ActiveXHost& host) {
  static const Refresh refresh = viewerFunction<Refresh>("qx_qt_pdf_zeigen");
  // A label is the substitute from makePdfPeer, so the library never receives it.
  if (refresh && !qobject_cast<QLabel*>(peer)) refresh(peer, host);
}

}  // namespace qx::gui::qt
