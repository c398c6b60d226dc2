// libqxguiqtdruck.so: the Qt backend's printing and PDF viewing, with Qt
// PrintSupport and Qt PDF (and Qt Network behind it).  The backend loads
// it at the first print to a PDF file or the first PDF viewer shown (see
// qt_druck.h), so a start that does neither does not load those libraries.
// The functions run on the Qt thread.
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

#include "platform/gui/qt/qt_backend.h"
#include "platform/gui/qt/qt_druck.h"
#include "platform/gui/sysdialogs.h"
#include "platform/os/codepage.h"
#include "platform/text/html.h"

#ifdef QX_HAVE_QT_PDF
#include <QPdfDocument>
#include <QPdfPageRenderer>
#include <QPdfView>

#include "platform/gui/content.h"
#include "platform/os/path.h"
#endif

using namespace qx;
using namespace qx::gui;

extern "C" __attribute__((visibility("default"))) void qx_qt_pdf_drucken(const PrintJob& job, const QString& file,
                                                                          const QString& title, std::string& error) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setDocName(title);
  if (job.hasDocument) {
    QTextDocument doc;
    doc.setHtml(QString::fromStdString(text::writeHtml(job.document, os::CodePage::Cp850)));
    doc.print(&printer);
    return;
  }
  printer.setFullPage(true);
  QPainter g;
  if (!g.begin(&printer)) {
    error = "der Drucker kann die Datei " + file.toStdString() + " nicht schreiben";
    return;
  }
  // The drawing in 0.1 mm onto the whole page.
  const QRectF page = printer.pageLayout().fullRectPixels(printer.resolution());
  // The page is 0.1 mm a dot (254 per inch): its fonts are scaled from
  // the screen's 96, so a 10 point text is 10 points on paper.
  QImage img = gui::qt::rasterise(job.ops, PrintJob::kPageW, PrintJob::kPageH, job.font, 254.0 / 96.0);
  g.drawImage(QRectF(0, 0, page.width(), page.height()), img);
  g.end();
}

#ifdef QX_HAVE_QT_PDF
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

extern "C" __attribute__((visibility("default"))) QWidget* qx_qt_pdf_peer(QWidget* parent) {
  auto* view = new PdfPeer(parent);
  // The document goes after the view: a document deleted as the view's
  // child would signal into the half-destroyed view.
  auto* doc = new QPdfDocument;
  view->setDocument(doc);
  QObject::connect(view, &QObject::destroyed, doc, &QObject::deleteLater);
  return view;
}

extern "C" __attribute__((visibility("default"))) void qx_qt_pdf_zeigen(QWidget* peer, ActiveXHost& host) {
  using lang::Value;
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
#endif
