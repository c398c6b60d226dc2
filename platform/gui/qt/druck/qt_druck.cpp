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
#include <QAbstractScrollArea>
#include <QPaintEvent>
#include <QPdfDocument>
#include <QScrollBar>
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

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
// The PDF viewer's peer: the document's pages one below the other
// (LayoutMode 2 and more) or the first page alone, fitted to the width or
// at a zoom factor, on a dark ground.  A page is rendered on the Qt thread
// by the paint that shows it, so whatever shows the window (the screen, a
// picture of the window) shows its pages.  Qt's own PDF view renders on a
// thread of its own and paints an empty white page until that thread is
// done: a preview looked at right after it opened showed a blank page.
class PdfPeer : public QAbstractScrollArea {
 public:
  explicit PdfPeer(QWidget* parent) : QAbstractScrollArea(parent), doc_(new QPdfDocument(this)) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);  // fitting to the width does not make the bar come and go
    setFocusPolicy(Qt::StrongFocus);
    QObject::connect(doc_, &QPdfDocument::statusChanged, this, [this] { neu(); });
  }
  // The document's last signals (it closes as it goes) must not reach this
  // half-destroyed view.
  ~PdfPeer() override { QObject::disconnect(doc_, nullptr, this, nullptr); }

  QPdfDocument* document() const { return doc_; }
  // Several pages below each other, or one; zoom 0 fits the page's width.
  void einstellen(bool mehrseitig, double zoom) {
    if (mehrseitig == mehrseitig_ && zoom == zoom_) return;
    mehrseitig_ = mehrseitig;
    zoom_ = zoom;
    neu();
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter g(viewport());
    g.fillRect(e->rect(), palette().dark());
    const QPoint ab(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    for (const auto& [seite, platz] : seiten()) {
      const QRect hier = platz.translated(ab);
      if (!hier.intersects(e->rect())) continue;
      g.fillRect(hier, Qt::white);
      g.drawImage(hier.topLeft(), bild(seite, hier.size()));
    }
  }
  void resizeEvent(QResizeEvent* e) override {
    QAbstractScrollArea::resizeEvent(e);
    neu();
  }
  void scrollContentsBy(int, int) override { viewport()->update(); }

 private:
  static constexpr int kRand = 6, kAbstand = 4;

  // The pages shown and where they stand in the whole picture.
  std::vector<std::pair<int, QRect>> seiten() const {
    std::vector<std::pair<int, QRect>> l;
    if (doc_->status() != QPdfDocument::Status::Ready) return l;
    const int n = mehrseitig_ ? doc_->pageCount() : std::min(doc_->pageCount(), 1);
    double breitest = 0;
    for (int i = 0; i < n; ++i) breitest = std::max(breitest, doc_->pagePointSize(i).width());
    if (breitest <= 0) return l;
    const int frei = std::max(1, viewport()->width() - 2 * kRand);
    const double mass = zoom_ > 0 ? zoom_ * logicalDpiX() / 72.0 : frei / breitest;
    const int ganz = qRound(breitest * mass) + 2 * kRand;
    int y = kRand;
    for (int i = 0; i < n; ++i) {
      const QSize s = (doc_->pagePointSize(i) * mass).toSize().expandedTo(QSize(1, 1));
      const int x = std::max(kRand, (std::max(ganz, viewport()->width()) - s.width()) / 2);
      l.emplace_back(i, QRect(QPoint(x, y), s));
      y += s.height() + kAbstand;
    }
    return l;
  }
  // The scroll ranges after a change of document, size or zoom.
  void neu() {
    bilder_.clear();
    int w = 0, h = 0;
    for (const auto& [seite, platz] : seiten()) {
      w = std::max(w, platz.right() + 1 + kRand);
      h = platz.bottom() + 1 + kRand;
    }
    const QSize vp = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, w - vp.width()));
    horizontalScrollBar()->setPageStep(vp.width());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, std::max(0, h - vp.height()));
    verticalScrollBar()->setPageStep(vp.height());
    verticalScrollBar()->setSingleStep(20);
    viewport()->update();
  }
  // A page at a size, rendered once; a handful are kept.
  const QImage& bild(int seite, const QSize& groesse) {
    auto it = bilder_.find(seite);
    if (it != bilder_.end() && it->second.size() == groesse) return it->second;
    if (bilder_.size() >= 8) bilder_.clear();
    return bilder_[seite] = doc_->render(seite, groesse);
  }

  QPdfDocument* doc_;
  bool mehrseitig_ = false;
  double zoom_ = 0;
  std::map<int, QImage> bilder_;
};
}  // namespace

extern "C" __attribute__((visibility("default"))) QWidget* qx_qt_pdf_peer(QWidget* parent) {
  return new PdfPeer(parent);
}

extern "C" __attribute__((visibility("default"))) void qx_qt_pdf_zeigen(QWidget* peer, ActiveXHost& host) {
  using lang::Value;
  auto* view = static_cast<PdfPeer*>(peer);
  Value src = host.property("src"), layout = host.property("LayoutMode"), zoom = host.property("ZoomFactor");
  view->einstellen(layout.isNumber() && layout.asInt() >= 2,
                   zoom.isNumber() && zoom.asInt() > 0 ? zoom.asDouble() / 100.0 : 0);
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
