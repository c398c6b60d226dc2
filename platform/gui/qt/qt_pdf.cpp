#include "platform/gui/qt/qt_pdf.h"

#include <QLabel>
#include <QPdfDocument>
#include <QPdfPageRenderer>
#include <QPdfView>

#include "platform/gui/content.h"
#include "platform/lang/registry.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"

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
      self.properties["src"] = Value(exists ? path : "");
      return Value(exists);
    };
    c->methods["SetUILanguage"] = [](Component& self, lang::Args& a) {
      self.properties["UILanguage"] = a[0];
      return Value();
    };
    return c;
  });
}

bool isPdfViewer(const ActiveXHost& host) {
  std::lock_guard lock(host.mutex);
  return lang::namesEqual(host.clsid, kPdfViewerClsid) || lang::namesEqual(host.clsid, kPdfViewerProgId);
}

namespace {
// The view renders its pages on a thread of its own page renderer, which
// ends that thread when it goes but never deletes its QThread.  Back in the
// single-threaded mode before the view goes, the renderer deletes it.
class PdfPeer : public QPdfView {
 public:
  using QPdfView::QPdfView;
  ~PdfPeer() override {
    for (auto* renderer : findChildren<QPdfPageRenderer*>())
      renderer->setRenderMode(QPdfPageRenderer::RenderMode::SingleThreaded);
  }
};
}  // namespace

QWidget* makePdfPeer(QWidget* parent) {
  auto* view = new PdfPeer(parent);
  // The document goes after the view: a document deleted as the view's
  // child would signal into the half-destroyed view.
  auto* doc = new QPdfDocument;
  view->setDocument(doc);
  QObject::connect(view, &QObject::destroyed, doc, &QObject::deleteLater);
  return view;
}

void refreshPdfPeer(QWidget* peer, ActiveXHost& host) {
  auto* view = static_cast<QPdfView*>(peer);
  Value src = host.property("src"), layout = host.property("LayoutMode"), zoom = host.property("ZoomFactor");
  view->setPageMode(layout.isNumber() && layout.asInt() >= 2 ? QPdfView::PageMode::MultiPage
                                                              : QPdfView::PageMode::SinglePage);
  if (zoom.isNumber() && zoom.asInt() > 0) {
    view->setZoomMode(QPdfView::ZoomMode::Custom);
    view->setZoomFactor(zoom.asDouble() / 100.0);
  } else {
    view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
  }
  QString native;
  if (src.isText() && !src.text().empty()) {
    os::MappedPath m = os::toNativePath(src.text());
    native = QString::fromStdString(m.ok() ? m.path : src.text());
  }
  QPdfDocument* doc = view->document();
  if (native == doc->property("qxSource").toString()) return;
  doc->setProperty("qxSource", native);
  if (native.isEmpty()) doc->close();
  else doc->load(native);  // a file that is no PDF shows nothing
}

}  // namespace qx::gui::qt
