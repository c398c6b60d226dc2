#include "platform/gui/qt/qt_backend.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextEdit>
#include <QTextList>
#include <QThread>
#include <QToolBar>
#include <QTreeWidget>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/gui/browse.h"
#include "platform/gui/content.h"
#include "platform/gui/controls.h"
#include "platform/gui/crt.h"
#include "platform/gui/input.h"
#include "platform/gui/lists.h"
#include "platform/gui/menus.h"
#include "platform/gui/presspace.h"
#include "platform/gui/qt/qt_keys.h"
#ifdef QX_HAVE_QT_PDF
#include "platform/gui/qt/qt_pdf.h"
#endif
#include "platform/gui/queue.h"
#include "platform/gui/sysdialogs.h"
#include "platform/gui/window.h"
#include "platform/os/codepage.h"
#include "platform/os/path.h"

namespace qx::gui::qt {

namespace {

// An image file named by a path of this system (drive letters, back slashes).
QImage imageFile(const std::string& windowsPath) {
  if (windowsPath.empty()) return {};
  os::MappedPath m = os::toNativePath(windowsPath);
  return QImage(QString::fromStdString(m.ok() ? m.path : windowsPath));
}

QString qs(const std::string& modelText) { return QString::fromStdString(displayText(modelText)); }

// Captions of statics, buttons and menu items mark their mnemonic letter
// with "~" or "&" before it; "&&" is a plain "&", and a "&" before a blank
// or at the end marks nothing and shows as it is.  plainCaption is the text
// shown without the marks (statics, buttons); mnemonicCaption the text for a
// Qt menu that shows the first marked letter underlined (Qt's own marker
// "&", a plain "&" as Qt's "&&").
struct CaptionPiece {
  QChar c;
  bool marked;
};
std::vector<CaptionPiece> captionPieces(const QString& t) {
  std::vector<CaptionPiece> r;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c == QChar('&') && i + 1 < t.size() && t[i + 1] == QChar('&')) {
      r.push_back({c, false});
      ++i;
    } else if (c == QChar('&') && (i + 1 >= t.size() || t[i + 1].isSpace())) {
      r.push_back({c, false});
    } else if (c == QChar('~') || c == QChar('&')) {
      if (i + 1 < t.size() && t[i + 1] != QChar('~') && t[i + 1] != QChar('&')) r.push_back({t[++i], true});
    } else {
      r.push_back({c, false});
    }
  }
  return r;
}

QString plainCaption(const QString& text) {
  QString r;
  for (const CaptionPiece& p : captionPieces(text)) r += p.c;
  return r;
}
QString plainCaption(const std::string& modelText) { return plainCaption(qs(modelText)); }

QString mnemonicCaption(const std::string& modelText) {
  QString r;
  bool marked = false;
  for (const CaptionPiece& p : captionPieces(qs(modelText))) {
    if (p.c == QChar('&')) r += QStringLiteral("&&");
    else {
      if (p.marked && !marked) {
        r += QChar('&');
        marked = true;
      }
      r += p.c;
    }
  }
  return r;
}

// One menu of a window's menu bar as the Qt bar shows it: the bar's item,
// the submenu's title and items, read once under their locks.
struct MenuBarEntry {
  Menu::Item item;
  lang::Value title;
  std::vector<Menu::Item> items;
};

std::vector<MenuBarEntry> menuBarEntries(const Menu& bar) {
  std::vector<MenuBarEntry> out;
  for (const Menu::Item& it : bar.items()) {
    if (!it.submenu) continue;
    MenuBarEntry e{it, {}, it.submenu->items()};
    {
      std::lock_guard lock(it.submenu->mutex);
      e.title = it.submenu->title;
    }
    out.push_back(std::move(e));
  }
  return out;
}

// What the entries show in the Qt bar: each submenu's title, and of each
// item whether it is a separator, its caption, enabled and checked state.
// Equal shapes of the same submenus (menuBarSubmenus) build the same bar.
std::string menuBarShape(const std::vector<MenuBarEntry>& entries) {
  std::string s;
  auto text = [&s](const lang::Value& v) {
    const std::string t = v.isText() ? v.text() : std::string();
    s += std::to_string(t.size());
    s += ':';
    s += t;
  };
  for (const MenuBarEntry& e : entries) {
    s += 'M';
    text(e.title);
    for (const Menu::Item& si : e.items) {
      if (si.separator) {
        s += '-';
        continue;
      }
      s += 'I';
      s += si.enabled ? 'e' : 'd';
      s += (si.attribute & Menu::kChecked) ? 'c' : 'u';
      text(si.caption);
    }
  }
  return s;
}

// Whether the bar was built from these very submenus (the objects its
// items' picks go to), in this order.
bool menuBarSubmenus(const std::vector<MenuBarEntry>& entries, const std::vector<std::weak_ptr<Menu>>& built) {
  if (entries.size() != built.size()) return false;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (built[i].lock() != entries[i].item.submenu) return false;
  return true;
}

// Texts that carry no mnemonic (window titles, strings drawn in a
// presentation space, headings): only the "~" is not drawn.
QString shown(const std::string& modelText) { return qs(modelText).remove(QChar('~')); }

// The menu bar of the window a widget is in, when it has one with menus.
QMenuBar* menuBarOf(QWidget* w) {
  QWidget* top = w ? w->window() : nullptr;
  if (!top) return nullptr;
  for (QMenuBar* bar : top->findChildren<QMenuBar*>(Qt::FindDirectChildrenOnly))
    if (!bar->actions().isEmpty()) return bar;
  return nullptr;
}

// The title of the window's menu bar whose marked letter Alt plus the key
// names; nullptr when the key is none (then it is the model's).
// The title a window without one shows: the program's, that is the title of
// the outermost of its owners that has one (the main window), where Qt
// would show the program file's name; a blank when no owner has one.
QString programTitle(const Part& p) {
  QString title;
  int hops = 0;
  for (PartRef o = p.owner(); o && hops < 64; o = o->owner(), ++hops) {
    if (o.get() == &p || o == desktop()) break;
    if (!dynamic_cast<Dialog*>(o.get())) continue;
    const std::string c = o->captionText();
    if (!c.empty()) title = shown(c);
  }
  return title.isEmpty() ? QStringLiteral(" ") : title;
}

// The property of a top-level window that holds an F10 typed before the
// window had its menu (see the key filter).
constexpr const char* kMenuKeyWaiting = "qxMenuKeyWaiting";

// The first item of a menu a user can pick (visible, enabled, no separator).
QAction* firstItem(const QList<QAction*>& items) {
  for (QAction* a : items)
    if (a->isVisible() && a->isEnabled() && !a->isSeparator()) return a;
  return nullptr;
}

// Opens a menu of the bar from the keyboard with its first item highlighted,
// so that Enter picks it at once, as the arrows then move from it.
void openFromKeyboard(QMenuBar* bar, QAction* title) {
  bar->setActiveAction(title);
  if (QMenu* m = title->menu(); m && m->isVisible())
    if (QAction* a = firstItem(m->actions())) m->setActiveAction(a);
}

QAction* menuMnemonic(QWidget* w, const QKeyEvent& k) {
  if ((k.modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) return nullptr;
  QMenuBar* bar = menuBarOf(w);
  if (!bar) return nullptr;
  const QKeySequence pressed(static_cast<int>(Qt::ALT) | k.key());
  for (QAction* a : bar->actions())
    if (a->isVisible() && a->isEnabled() && QKeySequence::mnemonic(a->text()) == pressed) return a;
  return nullptr;
}

std::optional<QColor> colourOfValue(const lang::Value& v) {
  if (!v.isNumber()) return std::nullopt;
  auto rgb = colourOf(static_cast<long>(v.asInt()));
  if (!rgb) return std::nullopt;
  return QColor(rgb->r, rgb->g, rgb->b);
}

// The browse's heading and cursor colours, heights and grid on its table.
void showBrowseLook(QTableWidget& t, const BrowseLook& look) {
  QString sheet;
  if (auto bg = colourOfValue(look.headerBG)) sheet += "background-color: " + bg->name() + ";";
  if (auto fg = colourOfValue(look.headerFG)) sheet += "color: " + fg->name() + ";";
  // A section with a border of its own is drawn flat in the colours given.
  if (!sheet.isEmpty()) sheet += "border: none; border-right: 1px solid palette(mid); padding-left: 2px;";
  t.horizontalHeader()->setStyleSheet(sheet.isEmpty() ? QString() : "QHeaderView::section {" + sheet + "}");
  // The heading in the list's own font (its columns line up with the
  // rows'), never set off in bold for the current column.
  t.horizontalHeader()->setFont(t.font());
  t.horizontalHeader()->setHighlightSections(false);
  if (look.headerHeight > 0) t.horizontalHeader()->setFixedHeight(look.headerHeight);
  else t.horizontalHeader()->setFixedHeight(t.horizontalHeader()->sizeHint().height());
  QHeaderView* rows = t.verticalHeader();
  if (look.rowHeight > 0) {
    rows->setMinimumSectionSize(std::min(rows->minimumSectionSize(), look.rowHeight));
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(look.rowHeight);
  }
  t.setShowGrid(look.gridLines);
  QPalette pal = t.palette();
  if (auto fg = colourOfValue(look.cursorFG)) pal.setColor(QPalette::HighlightedText, *fg);
  if (auto bg = colourOfValue(look.cursorBG)) pal.setColor(QPalette::Highlight, *bg);
  t.setPalette(pal);
}

// A picture cell shows the bitmap or icon resource of its number (0: none),
// fitted into the row.
QPixmap browsePicture(const std::string& cellText, QSize fit) {
  int number = std::atoi(cellText.c_str());
  QImage pic = number > 0 ? imageFile(resourcePath(number)) : QImage();
  if (pic.isNull()) return {};
  if (pic.width() > fit.width() || pic.height() > fit.height())
    pic = pic.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return QPixmap::fromImage(pic);
}

// Picture cells of the browse: the picture stands where the column's
// alignment puts it (the plain delegate keeps it at the left).
class BrowseDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QPixmap pic = index.data(Qt::DecorationRole).value<QPixmap>();
    if (pic.isNull()) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    opt.features &= ~QStyleOptionViewItem::HasDecoration;
    opt.icon = QIcon();
    opt.text.clear();
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    auto align = static_cast<Qt::Alignment>(index.data(Qt::TextAlignmentRole).toInt());
    QRect at = QStyle::alignedRect(opt.direction, align, pic.size() / pic.devicePixelRatio(), opt.rect);
    painter->drawPixmap(at.topLeft(), pic);
  }
};

// The browse's table with the list's own vertical scroll bar: the table
// holds only the visible rows, so the bar shows the scroll positions the
// application's hooks tell, and its steps and the released thumb go to the
// model as scroll events.
class BrowseTable : public QTableWidget {
 public:
  BrowseTable(std::weak_ptr<Part> part, QWidget* parent) : QTableWidget(parent), bar(new QScrollBar(Qt::Vertical, this)) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bar->setObjectName("browseScroll");
    bar->setTracking(false);
    bar->hide();
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [part, this](int action) {
      PartRef browse = part.lock();
      int cmd = action == QAbstractSlider::SliderSingleStepSub   ? 1
                : action == QAbstractSlider::SliderSingleStepAdd ? 2
                : action == QAbstractSlider::SliderPageStepSub   ? 3
                : action == QAbstractSlider::SliderPageStepAdd   ? 4
                                                                 : 0;
      if (!browse || !cmd) return;
      // The model moves; the bar shows its position at the next refresh.
      bar->setSliderPosition(bar->value());
      toModel(*browse, cmd, bar->value());
    });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [part, this] {
      if (PartRef browse = part.lock()) toModel(*browse, 6, bar->sliderPosition());
    });
  }
  static void toModel(Part& browse, int cmd, int pos) {
    if (acceptsInput(browse)) browse.post(ev::kScroll, lang::Value::array({lang::Value(pos), lang::Value(cmd)}));
  }
  void showScroll(const Browse::Scroll& s) {
    QSignalBlocker block(bar);
    const bool on = s.last > s.first;
    if (on) {
      bar->setRange(static_cast<int>(s.first), static_cast<int>(s.last));
      bar->setValue(static_cast<int>(s.current));
    }
    if (on != !bar->isHidden()) {
      bar->setVisible(on);
      setViewportMargins(0, 0, on ? bar->sizeHint().width() : 0, 0);
      placeBar();
    }
  }
  QScrollBar* const bar;

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QTableWidget::resizeEvent(e);
    placeBar();
  }

 private:
  void placeBar() {
    const int w = bar->sizeHint().width(), f = frameWidth();
    bar->setGeometry(width() - f - w, f, w, height() - 2 * f);
  }
};

QtBackend* theInstance = nullptr;

}  // namespace

QFont fontOf(const std::string& compound) {
  CompoundFont s = parseCompoundName(compound.empty() ? "8.Helv" : compound);
  QFont f(QString::fromStdString(faceAlias(s.face)));
  // Sizes are points at 96 pixels per inch, as the model's metrics assume.
  f.setPixelSize(std::max(1, (s.pointSize > 0 ? s.pointSize : 8) * 96 / 72));
  f.setBold(s.bold);
  f.setItalic(s.italic);
  f.setUnderline(s.underline);
  f.setStrikeOut(s.strikeOut);
  if (faceAlias(s.face).find("Mono") != std::string::npos) f.setStyleHint(QFont::Monospace);
  return f;
}

QImage rasterise(const std::vector<DrawOp>& ops, int w, int h, const std::string& font, double fontScale) {
  QImage img(std::max(1, w), std::max(1, h), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter g(&img);
  g.setRenderHint(QPainter::Antialiasing, false);
  QFont f = fontOf(font);
  if (fontScale != 1.0 && f.pixelSize() > 0) f.setPixelSize(std::max(1, static_cast<int>(f.pixelSize() * fontScale + 0.5)));
  g.setFont(f);
  // Areas (fills, figures, text, pictures) are placed between pixel edges:
  // y-up edge y is image row edge h - y.  Lines and outlines run through
  // pixels: the point at y-up y is on pixel row y counted from the bottom,
  // which is image row h - 1 - y, so a frame from 0 to h - 1 has its bottom
  // side on the part's bottom row (not below the part).
  auto Y = [h](double y) { return h - y; };
  auto L = [h](double y) { return h - 1 - y; };
  for (const DrawOp& op : ops) {
    auto c = colourOf(op.colour);
    if (!c) continue;
    QColor col(c->r, c->g, c->b);
    g.setPen(col);
    g.setBrush(Qt::NoBrush);
    const auto& k = op.coords;
    if (op.kind == "box" && k.size() >= 4) {
      if (op.fill & 2) g.fillRect(QRectF(QPointF(k[0], Y(k[3])), QPointF(k[2], Y(k[1]))), col);
      if (op.fill & 1) g.drawRect(QRectF(QPointF(k[0], L(k[3])), QPointF(k[2], L(k[1]))));
    } else if (op.kind == "line" && k.size() >= 4) {
      g.drawLine(QPointF(k[0], L(k[1])), QPointF(k[2], L(k[3])));
    } else if (op.kind == "arc" && k.size() >= 3) {
      if (op.fill & 2) g.setBrush(col);
      g.drawEllipse(QPointF(k[0], Y(k[1])), k[2], k[2]);
    } else if (op.kind == "polygon" && k.size() >= 6) {
      QPolygonF poly;
      for (std::size_t i = 0; i + 1 < k.size(); i += 2) poly << QPointF(k[i], Y(k[i + 1]));
      g.setPen(Qt::NoPen);
      g.setBrush(col);
      g.drawPolygon(poly);
    } else if (op.kind == "marker" && k.size() >= 2) {
      g.drawLine(QPointF(k[0] - 2, Y(k[1])), QPointF(k[0] + 2, Y(k[1])));
      g.drawLine(QPointF(k[0], Y(k[1]) - 2), QPointF(k[0], Y(k[1]) + 2));
    } else if (op.kind == "string" && k.size() >= 2) {
      const QString t = shown(op.text);
      double x = k[0];
      if (op.hAlign == 2) x -= g.fontMetrics().horizontalAdvance(t);
      if (op.hAlign == 6) x -= g.fontMetrics().horizontalAdvance(t) / 2.0;
      g.drawText(QPointF(x, Y(k[1])), t);
    } else if (op.kind == "focusrect" && k.size() >= 4) {
      g.setPen(QPen(col, 1, Qt::DotLine));
      g.drawRect(QRectF(QPointF(k[0], Y(k[3])), QPointF(k[2], Y(k[1]))));
    } else if (op.kind == "bitmap" && k.size() >= 4) {
      QImage pic = imageFile(op.text);
      if (!pic.isNull()) g.drawImage(QRectF(QPointF(k[0], Y(k[3])), QPointF(k[2], Y(k[1]))), pic);
    }
  }
  return img;
}

// ---- peers ------------------------------------------------------------------

struct QtBackend::Peer {
  std::weak_ptr<Part> part;
  QPointer<QWidget> outer, client;
  QPointer<QMenuBar> menuBar;
  // What the Qt bar was last built from (see menuBarShape): a refresh of
  // the window with the same menus leaves the bar as it is.
  std::string menuShape;
  std::vector<std::weak_ptr<Menu>> menuSubmenus;
  bool topLevel = false;
  int menuH = 0;
  QImage backing;  // the part's presentation-space drawing
  // A dialog's layer for its drawing above its children (see Overlay).
  QPointer<QWidget> overlay;
  std::vector<std::weak_ptr<TreeItem>> treeItems;
};

namespace {

// A tab page's tab: across the top edge, placed by percent of the width.
QRect tabRect(const QWidget& page, int pre, int post) {
  int tabH = QFontMetrics(page.font()).height() + 6;
  return QRect(page.width() * pre / 100, 0, page.width() * (100 - pre - post) / 100, tabH);
}

// Only the tab of a page behind the others is there: its mask is the tab,
// so the front page's body does not hide the other pages' tabs.
void maskTabPage(QWidget& w, TabPage& t) {
  int pre, post;
  bool minimized;
  {
    std::lock_guard lock(t.mutex);
    pre = t.preOffset;
    post = t.postOffset;
    minimized = t.minimized;
  }
  QRect tab = tabRect(w, pre, post);
  QRegion shape(tab);
  if (!minimized) shape += QRect(0, tab.height(), w.width(), w.height() - tab.height());
  w.setMask(shape);
}

// A dialog's drawing (its presentation space) belongs to its client area,
// which its drawing area and the parts inside it cover.  When the drawing
// area does not clip its children, the drawing shows above them, as on the
// window system the layer models (the frames of the form designer's boxes
// are drawn this way); when it clips them, the drawing stays underneath.
bool drawsOverChildren(Part& p) {
  auto* d = dynamic_cast<Dialog*>(&p);
  if (!d) return false;
  std::shared_ptr<DrawingArea> a = d->drawingArea();
  std::lock_guard lock(a->mutex);
  return !a->clipChildren;
}

// The layer above a dialog's parts that shows the drawing in the first
// case: it lets the mouse through, follows the client area's size and is
// raised above every part placed in the dialog.
class Overlay : public QWidget {
 public:
  Overlay(std::weak_ptr<Part> p, QImage* backing, QWidget* parent)
      : QWidget(parent), part_(std::move(p)), backing_(backing) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(parent->rect());
    parent->installEventFilter(this);
    show();
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == parent()) {
      if (e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
      // A part placed later comes above; the layer goes back on top once
      // the part is made.
      if (e->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(e)->child() != this)
        QMetaObject::invokeMethod(this, [this] { raise(); }, Qt::QueuedConnection);
    }
    return false;
  }
  void paintEvent(QPaintEvent*) override {
    PartRef p = part_.lock();
    if (!p || !backing_ || backing_->isNull() || !drawsOverChildren(*p)) return;
    QPainter g(this);
    g.drawImage(0, 0, *backing_);
  }

 private:
  std::weak_ptr<Part> part_;
  QImage* backing_;
};

// Draws what the model says about a plain part: background colour, the
// static's text, frame or picture, the character cells, the recorded
// drawing, and the focus mark.
class Surface : public QWidget {
 public:
  Surface(std::weak_ptr<Part> p, QImage* backing, QWidget* parent) : QWidget(parent), part_(std::move(p)), backing_(backing) {
    setFocusPolicy(Qt::StrongFocus);
  }
  void setBacking(QImage* b) { backing_ = b; }

 protected:
  void paintEvent(QPaintEvent*) override {
    PartRef p = part_.lock();
    if (!p) return;
    QPainter g(this);
    if (auto bg = colourOfValue(p->colorBG())) g.fillRect(rect(), *bg);
    QColor fg = colourOfValue(p->colorFG()).value_or(QColor(Qt::black));
    g.setFont(fontOf(p->effectiveFont()));
    if (auto* s = dynamic_cast<Static*>(p.get())) drawStatic(g, *s, fg);
    if (auto* crt = dynamic_cast<CrtWindow*>(p.get())) drawCells(g, *crt);
    if (auto* tab = dynamic_cast<TabPage*>(p.get())) drawTab(g, *tab, fg);
    if (backing_ && !backing_->isNull() && !drawsOverChildren(*p)) g.drawImage(0, 0, *backing_);
    if (auto t = p->thread(); t && t->focus() == p) {
      g.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
      g.drawRect(rect().adjusted(0, 0, -1, -1));
    }
  }

  void drawStatic(QPainter& g, Static& s, const QColor& fg) {
    int type, options;
    {
      std::lock_guard lock(s.mutex);
      type = s.type;
      options = s.options;
    }
    QRect r = rect();
    g.setPen(fg);
    if (type == 1) {
      int flags = (options & 2) ? Qt::AlignRight : (options & 1) ? Qt::AlignHCenter : Qt::AlignLeft;
      flags |= (options & 8) ? Qt::AlignBottom : (options & 4) ? Qt::AlignVCenter : Qt::AlignTop;
      if (options & 16) flags |= Qt::TextWordWrap;
      QString text = (options & 64) ? qs(s.captionText()) : plainCaption(s.captionText());
      g.drawText(r, flags, text);
    } else if (type == 3 || type == 5) {
      // A resource number fills the static; a picture file (an
      // installation's logo) keeps its proportions, centred in the static.
      lang::Value c = s.caption();
      if (c.isNumber()) {
        QImage pic = imageFile(resourcePath(static_cast<int>(c.asInt())));
        if (!pic.isNull()) g.drawImage(r, pic);
      } else if (c.isText()) {
        QImage pic = imageFile(c.text());
        if (!pic.isNull() && !r.isEmpty()) {
          QSize fit = pic.size().scaled(r.size(), Qt::KeepAspectRatio);
          QRect at(QPoint(r.x() + (r.width() - fit.width()) / 2, r.y() + (r.height() - fit.height()) / 2), fit);
          g.setRenderHint(QPainter::SmoothPixmapTransform);
          g.drawImage(at, pic);
        }
      }
    } else if (type == 12) {
      // A raised box: light upper-left edges, dark lower-right edges.
      g.fillRect(r, palette().button());
      g.setPen(palette().light().color());
      g.drawLine(r.topLeft(), r.topRight());
      g.drawLine(r.topLeft(), r.bottomLeft());
      g.setPen(palette().dark().color());
      g.drawLine(r.bottomLeft(), r.bottomRight());
      g.drawLine(r.topRight(), r.bottomRight());
    } else if (type == 2 || (type >= 6 && type <= 17)) {
      // Boxes (even types from 6) are filled, frames are outlined.
      bool filled = type >= 6 && type % 2 == 0;
      if (filled) g.fillRect(r, fg);
      else g.drawRect(r.adjusted(0, 0, -1, -1));
    }
  }

  // The page's tab across its top edge, placed by percent of the width;
  // a page in front shows its frame below the tab.
  void drawTab(QPainter& g, TabPage& t, const QColor& fg) {
    int pre, post;
    bool minimized;
    {
      std::lock_guard lock(t.mutex);
      pre = t.preOffset;
      post = t.postOffset;
      minimized = t.minimized;
    }
    QRect tab = tabRect(*this, pre, post);
    int tabH = tab.height();
    g.fillRect(tab, palette().button());
    g.setPen(fg);
    g.drawRect(tab.adjusted(0, 0, -1, 0));
    g.drawText(tab, Qt::AlignCenter, plainCaption(t.captionText()));
    if (!minimized) g.drawRect(QRect(0, tabH, width() - 1, height() - tabH - 1));
  }

  // The sixteen colours of the text window (N B G BG R RB GR W, then bright).
  static QColor textColour(int n) {
    static const QRgb table[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                   0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    return QColor(table[n & 15]);
  }

  void drawCells(QPainter& g, CrtWindow& w) {
    int rows = w.rows(), cols = w.cols();
    if (rows <= 0 || cols <= 0) return;
    QFont f = fontOf(w.effectiveFont());
    f.setStyleHint(QFont::Monospace);
    g.setFont(f);
    FontMetrics m = QtBackend::instance()->metrics(w.effectiveFont());
    int cw = std::max(1, m.width), ch = std::max(1, m.height);
    QFontMetrics fm(f);
    for (int r = 0; r < rows; ++r) {
      std::string text = w.rowText(r), colours = w.rowColours(r);
      for (int c = 0; c < cols && c < static_cast<int>(text.size()); ++c) {
        // rowColours gives two hexadecimal digits (fg, bg) per cell.
        int fgc = 7, bgc = 0;
        if (colours.size() >= static_cast<std::size_t>(2 * c + 2)) {
          fgc = std::stoi(colours.substr(2 * c, 1), nullptr, 16);
          bgc = std::stoi(colours.substr(2 * c + 1, 1), nullptr, 16);
        }
        QRect cell(c * cw, r * ch, cw, ch);
        g.fillRect(cell, textColour(bgc));
        g.setPen(textColour(fgc));
        g.drawText(cell.x(), cell.y() + fm.ascent(), qs(std::string(1, text[static_cast<std::size_t>(c)])));
      }
    }
  }

 private:
  std::weak_ptr<Part> part_;
  QImage* backing_;
};

// The formats of dragged data as the model takes them, in the order of the
// clipboard numbers: text (code page 850, unmappable characters "?"), a
// picture (a bitmap of its PNG bytes), local files (Windows-form paths).  A
// drag of files offers no text: file managers add the names as text too, and
// a mask would take them for a text.
lang::Value dropFormate(const QMimeData& m) {
  using lang::Value;
  Value dateien = Value::newArray();
  if (m.hasUrls())
    for (const QUrl& u : m.urls())
      if (u.isLocalFile())
        if (os::MappedPath w = os::toWindowsPath(u.toLocalFile().toStdString())) dateien.arr().items.emplace_back(w.path);
  Value formate = Value::newArray();
  auto dazu = [&](int format, Value daten) { formate.arr().items.push_back(Value::array({Value(format), std::move(daten)})); };
  if (m.hasText() && dateien.arr().items.empty()) dazu(drop::kText, Value(os::utf8ToCp850(m.text().toStdString())));
  if (m.hasImage()) {
    QByteArray png;
    QBuffer puffer(&png);
    puffer.open(QIODevice::WriteOnly);
    qvariant_cast<QImage>(m.imageData()).save(&puffer, "PNG");
    auto bmp = std::make_shared<Bitmap>();
    bmp->bytes.assign(png.constData(), static_cast<std::size_t>(png.size()));
    bmp->info = imageInfo(bmp->bytes);
    dazu(drop::kBitmap, Value(std::static_pointer_cast<lang::Object>(bmp)));
  }
  if (!dateien.arr().items.empty()) dazu(drop::kFiles, dateien);
  return formate;
}

// Turns Qt input on a peer into the layer's input routines.
class InputFilter : public QObject {
 public:
  explicit InputFilter(QtBackend& b) : b_(b) {}

  void userSize(const PartRef& p, QWidget& w) {
    auto* d = dynamic_cast<Dialog*>(p.get());
    if (!d || d->frameState() != Dialog::kNormal) return;
    FrameMetrics f = d->frame();
    int menuH = d->menuBar() ? kMenuBarHeight : 0;
    int outerW = w.width() + f.left + f.right;
    int outerH = w.height() - menuH + f.top + f.bottom;
    // A drag of the frame resizes the window many times: the model takes
    // the size the drag ends with, once the frame has stood still a moment.
    sizing_ = p;
    sizeW_ = outerW;
    sizeH_ = outerH;
    if (!sizeTimer_) {
      sizeTimer_ = new QTimer(this);
      sizeTimer_->setSingleShot(true);
      QObject::connect(sizeTimer_, &QTimer::timeout, this, [this] {
        PartRef q = sizing_.lock();
        sizing_.reset();
        if (!q) return;
        Rect r = q->rect();
        if (sizeW_ != r.w || sizeH_ != r.h) input::resize(q, sizeW_, sizeH_);
      });
    }
    sizeTimer_->start(kSizeSettleMs);
  }
  std::function<PartRef(QObject*)> partOf;
  std::function<bool(QObject*)> applying;

 private:
  static constexpr int kSizeSettleMs = 120;
  QPointer<QWidget> lastMotionWidget_;
  QPointF lastMotionAt_;
  quint64 lastMotionTime_ = 0;
  QTimer* sizeTimer_ = nullptr;
  std::weak_ptr<Part> sizing_;
  int sizeW_ = 0, sizeH_ = 0;

  // Qt's double click comes as press, release, double click, release: the
  // first press and release made the click already, so the double click
  // adds its own event only and the release after it no second click (the
  // sequence the scripted DBLCLICK gives).
  static void doubleClicked(QWidget* w, const PartRef& p, const lang::Value& at) {
    w->setProperty("qxAfterDouble", true);
    input::doubleClickOnly(p, at);
  }
  static bool afterDoubleClick(QWidget* w) {
    if (!w->property("qxAfterDouble").toBool()) return false;
    w->setProperty("qxAfterDouble", false);
    return true;
  }

  // For a mouse event on a browse's cells or heading: the cell {row, col},
  // or nil beside the cells; nothing for other events.
  static std::optional<lang::Value> browseCell(QWidget* w, QEvent* e) {
    const QEvent::Type t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonDblClick)
      return std::nullopt;
    const QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint();
    auto cell = [](int row, int col) { return lang::Value::array({lang::Value(row), lang::Value(col)}); };
    if (auto* head = qobject_cast<QHeaderView*>(w->parentWidget())) {
      int c = head->logicalIndexAt(at);
      return c < 0 ? lang::Value() : cell(0, c + 1);
    }
    if (auto* table = qobject_cast<QTableWidget*>(w->parentWidget())) {
      QModelIndex i = table->indexAt(at);
      return i.isValid() ? cell(i.row() + 1, i.column() + 1) : lang::Value();
    }
    return std::nullopt;
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    PartRef p = partOf(o);
    if (!p) return false;
    auto* w = static_cast<QWidget*>(o);
    auto pos = [&](const QPointF& at) {
      return lang::Value::array({lang::Value(static_cast<int>(at.x())), lang::Value(modelY(static_cast<int>(at.y()), w->height()))});
    };
    // Entry fields and combo boxes keep Qt's own handling of the mouse too
    // (the caret goes where the click is; the arrow opens the list).
    bool entry = dynamic_cast<Sle*>(p.get()) != nullptr || dynamic_cast<ComboBox*>(p.get()) != nullptr;
    if (dynamic_cast<Browse*>(p.get())) {
      // A browse takes clicks by cell of its grid, {row, col} (row 0: the
      // heading); a click beside the cells does nothing.
      if (auto cell = browseCell(w, e)) {
        if (cell->isNil()) return true;
        auto* m = static_cast<QMouseEvent*>(e);
        if (e->type() == QEvent::MouseButtonPress && m->button() == Qt::RightButton) input::rightClick(p, *cell);
        else if (e->type() == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton && !afterDoubleClick(w))
          input::click(p, *cell);
        else if (e->type() == QEvent::MouseButtonDblClick && m->button() == Qt::LeftButton) doubleClicked(w, p, *cell);
        return true;
      }
    }
    switch (e->type()) {
      case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        // Alt plus a marked letter of the window's menu bar opens that menu;
        // F10 opens the bar's first menu, as a clerk knows it.  The arrows,
        // Enter, Esc and the items' letters then work in the menu.
        if (QAction* title = menuMnemonic(w, *k)) {
          openFromKeyboard(menuBarOf(w), title);
          return true;
        }
        const bool f10 = k->key() == Qt::Key_F10 && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (f10) {
          if (QMenuBar* bar = menuBarOf(w)) {
            if (QAction* a = firstItem(bar->actions())) openFromKeyboard(bar, a);
            return true;
          }
        }
        // An F10 typed ahead, before the window's menu is there (the main
        // window's is built after the login, and a slow start leaves it
        // without one for a moment), opens the menu once it is shown, unless
        // another key or a click came to the window in between.  The key
        // still goes to the program, as to any window without a menu.
        if (QWidget* top = w->window()) top->setProperty(kMenuKeyWaiting, f10);
        int code = keyCode(k->key(), k->modifiers(), k->text());
        if (!code) return true;
        // The model's focus part takes the key when it lives in this window
        // (Qt's focus may sit on a part that takes none, a drawing area).
        PartRef target = input::keyTarget();
        input::keyTo(target && target->topLevel() == p->topLevel() ? target : p, code);
        return true;
      }
      case QEvent::ShortcutOverride: e->accept(); return true;  // every key is the peer's (above)
      case QEvent::ContextMenu: return true;  // swallowed: the model's right click stands for it
      case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (QWidget* top = w->window()) top->setProperty(kMenuKeyWaiting, false);
        if (m->button() == Qt::RightButton) {
          input::rightClick(p, pos(m->position()));
          return true;
        }
        if (m->button() == Qt::LeftButton) input::press(p, pos(m->position()));
        return !entry;
      }
      case QEvent::MouseMove: {
        // Qt reports moves while a button is held (its own grab keeps them
        // on the pressed widget); the model's capture routes them on.
        // A move the widget leaves alone goes on to its parents as the
        // same event: the model takes it once, for the widget under the mouse.
        auto* m = static_cast<QMouseEvent*>(e);
        if (!(m->buttons() & Qt::LeftButton)) return false;
        const bool passedOn = lastMotionAt_ == m->globalPosition() && lastMotionTime_ == m->timestamp() &&
                              lastMotionWidget_ && w->isAncestorOf(lastMotionWidget_);
        if (!passedOn) {
          lastMotionWidget_ = w;
          lastMotionAt_ = m->globalPosition();
          lastMotionTime_ = m->timestamp();
          input::motion(p, pos(m->position()));
        }
        return false;
      }
      case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() != Qt::LeftButton) return true;
        // The release that ends a double click: its button-up only.
        if (afterDoubleClick(w)) p->post(ev::kLbUp, pos(m->position()));
        else input::release(p, pos(m->position()));
        // The marks of the entry field clicked; a combo box's line edit is
        // its entry part's (the peer's part is the combo box itself).
        std::shared_ptr<Sle> marked = std::dynamic_pointer_cast<Sle>(p);
        if (auto* cb = dynamic_cast<ComboBox*>(p.get()); cb && !marked) marked = cb->entry();
        if (auto* le = qobject_cast<QLineEdit*>(w); le && marked) {
          Sle* s = marked.get();
          int start = le->selectionStart(), n = static_cast<int>(le->selectedText().size());
          int cur = le->cursorPosition();
          if (n <= 0) s->setMarked(cur + 1, cur + 1);
          else if (cur == start) s->setMarked(start + n + 1, start + 1);
          else s->setMarked(start + 1, start + n + 1);
        }
        return !entry;
      }
      case QEvent::MouseButtonDblClick: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton) doubleClicked(w, p, pos(m->position()));
        return true;
      }
      case QEvent::Wheel: input::wheel(p, static_cast<QWheelEvent*>(e)->angleDelta().y()); return true;
      case QEvent::Resize:
        // A window sized by the user (the window manager's frame): the model
        // takes the new outer size, then the resize event follows in the
        // owning thread.  The backend's own placing is not spontaneous and
        // matches the model anyway.  Moves are not taken back: window
        // managers shift a window by their frame, and following that would
        // walk the window across the screen.
        if (w->isWindow() && e->spontaneous()) userSize(p, *w);
        return false;
      case QEvent::Close:
        if (w->isWindow()) {
          input::close(p);
          e->ignore();
          return true;
        }
        return false;
      // A drag over a drop zone of the model is the model's; any other part
      // keeps Qt's own handling (an entry field takes dropped text).
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        if (!p->slot(Slot::DropZone).isTrue()) return false;
        auto* d = static_cast<QDropEvent*>(e);
        if (dropFormate(*d->mimeData()).arr().items.empty()) return false;
        d->acceptProposedAction();
        return true;
      }
      case QEvent::Drop: {
        if (!p->slot(Slot::DropZone).isTrue()) return false;
        auto* d = static_cast<QDropEvent*>(e);
        if (!input::dragDrop(p, dropFormate(*d->mimeData()), pos(d->position()))) return false;
        d->acceptProposedAction();
        return true;
      }
      default: return false;
    }
  }

 private:
  QtBackend& b_;
};

InputFilter* filter = nullptr;

// The peer of a combo box: Qt's combo box, whose drop-down list opens and
// closes with the model's (listBoxFocus).  A click on the arrow opens it as
// Qt does, and a close by Qt (an entry clicked, a click beside the list)
// closes the model's too, so both always agree.  While the list is open
// the keyboard is Qt's list's: its keys are the model's all the same
// (the field steps, takes and cancels), so they go to the combo box.
class ComboPeer : public QComboBox {
 public:
  ComboPeer(std::weak_ptr<Part> part, QWidget* host) : QComboBox(host), part_(std::move(part)) {}
  void showPopup() override {
    QComboBox::showPopup();
    tell(true);
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    tell(false);
  }
  bool popupShown() const { return view() && view()->window() != window() && view()->window()->isVisible(); }
  // Set while the backend shows the model: what it opens or closes is the
  // model's state already.
  bool applying = false;

 private:
  void tell(bool open) {
    if (applying) return;
    if (auto cb = std::dynamic_pointer_cast<ComboBox>(part_.lock())) cb->setListBoxFocus(open);
  }
  std::weak_ptr<Part> part_;
};

// Keys typed into the open drop-down list go to the combo box part, before
// Qt's list and its popup see them.
class PopupKeys : public QObject {
 public:
  explicit PopupKeys(std::weak_ptr<Part> part, QObject* parent) : QObject(parent), part_(std::move(part)) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::ShortcutOverride) {
      e->accept();
      return true;
    }
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const int code = keyCode(k->key(), k->modifiers(), k->text());
    if (PartRef p = part_.lock(); p && code) input::keyTo(p, code);
    return true;
  }

 private:
  std::weak_ptr<Part> part_;
};

void watch(QWidget* w, int id) {
  w->setProperty("qxId", id);
  w->setAcceptDrops(true);  // the filter passes drags on parts that are no drop zone to Qt
  w->installEventFilter(filter);
}

// The rich-text field's text with its character attributes: runs of equal
// attributes as character formats, a paragraph's alignment and bullet from
// its first character; the selection as the cursor's.
void showRichText(QTextEdit* e, RichText& rt) {
  std::string text = rt.text();
  std::vector<RichText::Attr> attrs = rt.attrs();
  QSignalBlocker block(e);
  e->clear();
  QTextCursor cur(e->document());
  auto charFormat = [](const RichText::Attr& a) {
    QTextCharFormat f;
    f.setFontFamilies({QString::fromStdString(faceAlias(a.font))});
    f.setFontPointSize(a.size > 0 ? a.size : 10);
    f.setFontWeight(a.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(a.italic);
    f.setFontUnderline(a.underline);
    return f;
  };
  auto blockFormat = [](const RichText::Attr& a) {
    QTextBlockFormat f;
    f.setAlignment(a.align == 1   ? Qt::AlignRight
                   : a.align == 2 ? Qt::AlignHCenter
                   : a.align == 3 ? Qt::AlignJustify
                                  : Qt::AlignLeft);
    return f;
  };
  bool blockStart = true;
  std::size_t i = 0;
  while (i < text.size()) {
    RichText::Attr a = i < attrs.size() ? attrs[i] : RichText::Attr{};
    if (blockStart) {
      cur.setBlockFormat(blockFormat(a));
      if (a.bullet) cur.createList(QTextListFormat::ListDisc);
      blockStart = false;
    }
    if (text[i] == '\r' || text[i] == '\n') {
      // A line break: CR LF (or a lone CR or LF) starts the next paragraph.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      ++i;
      cur.insertBlock();
      blockStart = true;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && text[j] != '\r' && text[j] != '\n' && (j < attrs.size() ? attrs[j] : RichText::Attr{}) == a) ++j;
    cur.insertText(qs(text.substr(i, j - i)), charFormat(a));
    i = j;
  }
  // Model positions count bytes with CR LF as two; the document counts a
  // paragraph break as one.
  auto docPos = [&](int modelPos) {
    int pos = 0;
    for (int k = 0; k < modelPos && k < static_cast<int>(text.size()); ++k)
      if (!(text[static_cast<std::size_t>(k)] == '\r' && k + 1 < static_cast<int>(text.size()) && text[static_cast<std::size_t>(k) + 1] == '\n')) ++pos;
    return pos;
  };
  QTextCursor sel(e->document());
  sel.setPosition(docPos(rt.selStart()));
  sel.setPosition(docPos(rt.selStart() + rt.selLength()), QTextCursor::KeepAnchor);
  e->setTextCursor(sel);
}

// HTML of the rich-text field through Qt's text document: a page is read by
// setHtml and walked block by block into the model; the model is built with
// a cursor and written by toHtml.  Texts of the model are in code page 850.
constexpr os::CodePage kRichCodePage = os::CodePage::Cp850;

text::Document documentFromHtml(const std::string& utf8) {
  QTextDocument d;
  d.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
  d.setHtml(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
  text::Document doc;
  doc.paragraphs.clear();
  for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
    text::Paragraph p;
    Qt::Alignment al = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    p.align = (al & Qt::AlignRight) ? text::kRight
              : (al & Qt::AlignHCenter) ? text::kCentre
              : (al & Qt::AlignJustify) ? text::kJustify
                                        : text::kLeft;
    p.bullet = b.textList() != nullptr;
    doc.paragraphs.push_back(std::move(p));
    for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
      QTextFragment fr = it.fragment();
      if (!fr.isValid()) continue;
      QTextCharFormat cf = fr.charFormat();
      text::CharFormat f;
      QStringList families = cf.fontFamilies().toStringList();
      if (!families.isEmpty() && !families.front().isEmpty())
        f.font = os::fromUtf8(kRichCodePage, families.front().toStdString());
      if (cf.fontPointSize() > 0) f.halfPoints = std::max(1, static_cast<int>(cf.fontPointSize() * 2 + 0.5));
      f.bold = cf.fontWeight() >= QFont::DemiBold;
      f.italic = cf.fontItalic();
      f.underline = cf.fontUnderline();
      // Line breaks within the paragraph are "\n" in the model; images and
      // other objects have no place there.
      QString t = fr.text();
      t.replace(QChar::LineSeparator, QChar('\n'));
      t.remove(QChar::ObjectReplacementCharacter);
      std::string bytes = os::fromUtf8(kRichCodePage, t.toStdString());
      if (!bytes.empty()) doc.append(bytes, f);
    }
  }
  if (doc.paragraphs.empty()) doc.paragraphs.emplace_back();
  return doc;
}

std::string htmlFromDocument(const text::Document& doc) {
  QTextDocument d;
  d.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
  QTextCursor cur(&d);
  QTextList* list = nullptr;
  bool first = true;
  for (const text::Paragraph& p : doc.paragraphs) {
    QTextBlockFormat bf;
    bf.setAlignment(p.align == text::kRight    ? Qt::AlignRight
                    : p.align == text::kCentre  ? Qt::AlignHCenter
                    : p.align == text::kJustify ? Qt::AlignJustify
                                                : Qt::AlignLeft);
    if (first) cur.setBlockFormat(bf);
    else cur.insertBlock(bf);
    first = false;
    if (!p.bullet) list = nullptr;
    else if (list) list->add(cur.block());
    else list = cur.createList(QTextListFormat::ListDisc);
    for (const text::Run& r : p.runs) {
      QTextCharFormat cf;
      cf.setFontFamilies({QString::fromStdString(os::toUtf8(kRichCodePage, r.format.font))});
      cf.setFontPointSize(r.format.halfPoints / 2.0);
      cf.setFontWeight(r.format.bold ? QFont::Bold : QFont::Normal);
      cf.setFontItalic(r.format.italic);
      cf.setFontUnderline(r.format.underline);
      QString t = QString::fromStdString(os::toUtf8(kRichCodePage, r.text));
      t.replace(QChar('\n'), QChar::LineSeparator);
      cur.insertText(t, cf);
    }
  }
  return d.toHtml().toStdString();
}

// The window thread's object the commands are queued to.  A wake-up for the
// queued calls is a plain event of its own kind: posting it makes only the
// event, which Qt delivers and deletes, and this object runs the calls
// without reading anything the posting thread wrote outside the posting
// lock.  (A queued functor's captures would be read before that lock is
// taken, ordered only by Qt's own queue lock, which the thread checker
// cannot see, so it reported a race where there is none.)
class CommandTarget : public QObject {
 public:
  explicit CommandTarget(std::function<void()> wake) : wake_(std::move(wake)) {}

 protected:
  void customEvent(QEvent*) override { wake_(); }

 private:
  std::function<void()> wake_;  // set on the window thread, before any wake-up
};
constexpr QEvent::Type kRunPosted = QEvent::User;

}  // namespace

// ---- the backend ----------------------------------------------------------------

QtBackend::QtBackend() {
  theInstance = this;
  ctx_ = new CommandTarget([this] { runPosted(); });
  filter = new InputFilter(*this);
  filter->partOf = [this](QObject* o) -> PartRef {
    QVariant v = o->property("qxId");
    if (!v.isValid()) return nullptr;
    Peer* p = peerOf(v.toInt());
    return p ? p->part.lock() : nullptr;
  };
#ifdef QX_HAVE_QT_PDF
  registerPdfViewer();
#endif
  installSystemDialogs();
  // The rich-text field converts HTML through Qt's document, on Qt's thread.
  HtmlConverter html;
  html.read = [this](const std::string& utf8) {
    text::Document doc;
    runOnQt([&] { doc = documentFromHtml(utf8); });
    return doc;
  };
  html.write = [this](const text::Document& doc) {
    std::string out;
    runOnQt([&] { out = htmlFromDocument(doc); });
    return out;
  };
  setHtmlConverter(std::move(html));
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    deskW_ = s->size().width();
    deskH_ = s->size().height();
    ppi_ = static_cast<int>(s->logicalDotsPerInch() + 0.5);
  }
  // QX_GUI_PPI poses as a screen of that many pixels per inch (the offscreen
  // platform knows 96 only): the program takes the layouts of that screen,
  // while the fonts keep their measured pixels.
  if (const char* ppi = std::getenv("QX_GUI_PPI"); ppi && std::atoi(ppi) > 0) ppi_ = std::atoi(ppi);
}

QtBackend::~QtBackend() {
  if (theInstance == this) {
    theInstance = nullptr;
    setHtmlConverter({});
    setSystemDialogs(nullptr);
  }
}

QtBackend* QtBackend::instance() { return theInstance; }

// Qt's fonts and the font library under them (fontconfig) are used by the
// window thread all the time (painting, laying out); they are not made to be
// used by a second thread at once.  So every measure is taken on the window
// thread: an application thread that finds no cached cell posts the measure
// there and waits for the answer.  The window thread waits for no
// application thread (it takes a part's lock only for the moment of a read,
// and no caller measures while it holds one), so the wait ends as soon as the
// window thread reaches the request.  Once its loop has ended (the process
// ends), the application object and the font database go with it, at a
// moment no other thread knows: from then on no thread touches Qt's fonts,
// and a size not measured before gets the fixed cell of the headless
// metrics at once (a thread still working, such as the monitor's, lays out
// nothing any more that anybody sees).
FontMetrics QtBackend::metrics(const std::string& compound) {
  {
    std::lock_guard lock(metricsMutex_);
    if (auto it = metrics_.find(compound); it != metrics_.end()) return it->second;
  }
  if (loopEnded_) return fontMetrics(compound);
  if (QThread::currentThread() == ctx_->thread()) return measure(compound);
  struct Answer {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    FontMetrics v;
  };
  auto answer = std::make_shared<Answer>();
  postToQt([this, answer, compound] {
    FontMetrics v = measure(compound);
    std::lock_guard lk(answer->m);
    answer->v = v;
    answer->done = true;
    answer->cv.notify_all();
  });
  std::unique_lock lk(answer->m);
  // The loop's end drops the posted measure unrun.
  while (!answer->cv.wait_for(lk, std::chrono::milliseconds(50), [&] { return answer->done; }))
    if (loopEnded_) return fontMetrics(compound);
  return answer->v;
}

FontMetrics QtBackend::measure(const std::string& compound) {
  {
    std::lock_guard lock(metricsMutex_);
    if (auto it = metrics_.find(compound); it != metrics_.end()) return it->second;
  }
  const QFont font = fontOf(compound);
  QFontMetrics fm(font);
  QFontInfo info(font);
  FontMetrics m;
  m.width = fm.averageCharWidth();
  m.height = fm.height();
  m.fixedPitch = info.fixedPitch();
  const std::string face = parseCompoundName(compound.empty() ? "8.Helv" : compound).face;
  bool firstOfFace;
  {
    std::lock_guard lock(metricsMutex_);
    metrics_[compound] = m;
    firstOfFace = loggedFaces_.insert(face).second;
  }
  // The face's alias and the cell of its first size measured, for whoever
  // reads the log: once a face, when the program first uses it.
  if (firstOfFace)
    std::fprintf(stderr, "GUI font %s -> %s (%s): cell %dx%d at %s\n", face.c_str(), faceAlias(face).c_str(),
                 info.family().toStdString().c_str(), m.width, m.height, compound.c_str());
  return m;
}

void QtBackend::notify(Part& p, const std::string& what) {
  // After the loop's end no peer shows anything, and the drawing's
  // rasterising would use Qt's fonts without the application.
  if (loopEnded_) return;
  std::weak_ptr<Part> weak = std::static_pointer_cast<Part>(p.weak_from_this().lock());
  int id = p.id;
  if (what == "draw") {
    // The drawing is rasterised on the Qt thread, the one thread that uses
    // Qt's fonts (its texts); the peer only shows the image.  The drawing
    // thread hands over what it drew, its size and font, read now.  While a
    // rasterising of the part is posted and not begun, a newer drawing
    // replaces the one it will rasterise: a part drawn many times in a row
    // (a tab page's texts one by one) is rasterised once, as it ends up.
    const Rect r = p.rect();
    DrawDue due{p.drawOps(), r.w, r.h, p.effectiveFont()};
    {
      std::lock_guard lock(drawMutex_);
      auto [it, first] = drawsDue_.try_emplace(id);
      it->second = std::move(due);
      if (!first) return;
    }
    postToQt([this, id] { showDrawing(id); });
    return;
  }
  // A menu's change is shown by a refresh of its window, which builds the
  // window's menu bar anew from the menus as they are then.  While such a
  // refresh of the window is posted and has not begun, it shows this change
  // too: no second one is posted (the main menu's hundred items, added one
  // by one, were each a refresh of the main window and its whole bar).
  if (what != "destroy" && what != "create" && dynamic_cast<Menu*>(&p)) {
    if (PartRef top = p.topLevel()) {
      const int topId = top->id;
      {
        std::lock_guard lock(menuMutex_);
        if (!menuBarsDue_.insert(topId).second) return;
      }
      std::weak_ptr<Part> weakTop = top;
      postToQt([this, topId, weakTop] {
        {
          std::lock_guard lock(menuMutex_);
          menuBarsDue_.erase(topId);
        }
        PartRef t = weakTop.lock();
        if (Peer* tp = t ? peerOf(topId) : nullptr) refresh(*tp, *t);
      });
      return;
    }
  }
  postToQt([this, id, weak, what] { apply(id, weak.lock(), what); });
}

// Qt thread: the part's drawing as it was last handed over, rasterised into
// its peer's backing image.
void QtBackend::showDrawing(int id) {
  DrawDue due;
  {
    std::lock_guard lock(drawMutex_);
    auto it = drawsDue_.find(id);
    if (it == drawsDue_.end()) return;
    due = std::move(it->second);
    drawsDue_.erase(it);
  }
  Peer* peer = peerOf(id);
  if (!peer) return;
  peer->backing = rasterise(due.ops, due.w, due.h, due.font);
  if (peer->client) peer->client->update();
  if (peer->overlay) peer->overlay->update();
}

namespace {
std::mutex& postMutex() {
  static std::mutex m;
  return m;
}
}  // namespace

// The calls for the window thread wait in posted_ and run in their order.
// Only the first call queued while the window thread has not begun on the
// queue posts a wake-up (an event that runs them all): a window or a form
// built by the program is a few hundred calls, which were as many posted
// events and wake-ups of the window thread before, each its own write to
// the thread's event file and its own turn of the loop.  Qt's queue is
// guarded by a lock the thread checker cannot see (a futex inside Qt Core);
// ours is a mutex it sees: the poster queues under it and the window thread
// takes the queue under it, so what the poster wrote for a call (the call
// itself, its captures) happens before the call, for the checker too.
// The wake-up has Qt's low priority, the priority of a widget's repaint
// (its update request): Qt puts an event of higher priority before the
// lower ones already waiting, and a pass over its queue ends at the events
// there when it began, so a wake-up of normal priority posted while the
// window thread ran a batch pushed the waiting repaint out of that pass,
// and out of every later one while the program posted again during each
// batch.  On a busy machine the program's commands come faster than the
// window thread runs them: windows stayed black or unchanged for good while
// they took keys (input is not a posted event).  Of equal priority the
// events keep their order, so a repaint waiting before a wake-up runs
// before its batch.
void QtBackend::postToQt(std::function<void()> f) {
  std::unique_lock lk(postMutex());
  if (loopEnded_) {
    // Nothing runs the call any more: it goes now, outside the lock (its
    // captures may end a waiting runOnQt).
    lk.unlock();
    f = nullptr;
    return;
  }
  const bool wake = posted_.empty();
  posted_.push_back(std::move(f));
  if (!wake) return;
  ++postWakeUps_;
  QCoreApplication::postEvent(ctx_, new QEvent(kRunPosted), Qt::LowEventPriority);
}

// The calls queued up to now; those they queue in turn wait for the next
// wake-up, so Qt's own events (painting, input) come between the batches.
// A batch runs for a limited time (kBatchLimit): what is left of it goes
// back before the calls queued meanwhile and waits for the next wake-up.
// When the program's commands come faster than the window thread runs them
// (a busy machine leaves it a fraction of a processor), one batch grew with
// everything queued while it ran, and no paint came between the batches
// until the program stopped: a window stayed black while it was built and
// longer.
void QtBackend::runPosted() {
  std::vector<std::function<void()>> calls;
  {
    std::lock_guard lk(postMutex());
    calls.swap(posted_);
  }
  const auto until = std::chrono::steady_clock::now() + kBatchLimit;
  std::size_t done = 0;
  while (done < calls.size()) {
    calls[done]();
    calls[done] = nullptr;  // its captures go as each call is done, as before
    ++done;
    if (done < calls.size() && std::chrono::steady_clock::now() >= until) break;
  }
  if (done == calls.size()) return;
  std::unique_lock lk(postMutex());
  if (loopEnded_) {
    lk.unlock();
    calls.clear();  // dropped unrun, outside the lock, as postToQt drops them
    return;
  }
  const bool wake = posted_.empty();
  posted_.insert(posted_.begin(), std::make_move_iterator(calls.begin() + static_cast<std::ptrdiff_t>(done)),
                 std::make_move_iterator(calls.end()));
  if (!wake) return;
  ++postWakeUps_;
  QCoreApplication::postEvent(ctx_, new QEvent(kRunPosted), Qt::LowEventPriority);
}

void QtBackend::loopEnded() {
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard lk(postMutex());
    loopEnded_ = true;
    dropped.swap(posted_);
  }
}

void QtBackend::runOnQt(const std::function<void()>& f) {
  if (QThread::currentThread() == ctx_->thread()) {
    f();
    return;
  }
  // Queued as every command is (postToQt: what this thread wrote before
  // happens before the call, for the thread checker too), and waited for on
  // a condition of our own: Qt's own wait (a semaphore on a futex) is
  // invisible to the checker.  The call's last copy, gone after the call
  // ran or when Qt dropped it unrun (the window thread ended), ends the
  // wait; what f wrote (on this thread's stack too) is this thread's to
  // read then.
  struct Done {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
  };
  auto state = std::make_shared<Done>();
  std::shared_ptr<Done> token(state.get(), [state](Done*) {
    std::lock_guard lk(state->m);
    state->done = true;
    state->cv.notify_all();
  });
  postToQt([token, &f] { f(); });
  token.reset();
  std::unique_lock lk(state->m);
  state->cv.wait(lk, [&] { return state->done; });
}

void QtBackend::sync() {
  runOnQt([] {});
}

// What the commands applied so far posted in turn (the drawing layer's
// raise above a new part, a peer's layout and polish) is handled before a
// reader looks at the widgets: the first round delivers what was posted
// before the reader came, the next ones what those events posted.
void QtBackend::settle() {
  for (int round = 0; round < 3; ++round) QCoreApplication::sendPostedEvents();
}

QtBackend::Peer* QtBackend::peerOf(int id) {
  if (auto a = aliases_.find(id); a != aliases_.end()) id = a->second;
  auto it = peers_.find(id);
  return it == peers_.end() || !it->second->outer ? nullptr : it->second.get();
}

QWidget* QtBackend::widget(const Part& p) const {
  auto it = peers_.find(p.id);
  return it == peers_.end() ? nullptr : it->second->outer.data();
}

QImage QtBackend::grab(const PartRef& p) {
  QImage out;
  runOnQt([&] {
    settle();
    Peer* peer = peerOf(p->topLevel()->id);
    if (!peer || !peer->outer) return;
    out = peer->outer->grab().toImage();
  });
  return out;
}

bool QtBackend::convertPicture(const std::string& bytes, int formatCode, std::string& out) {
  const char* format = formatCode == kSaveJpeg ? "JPEG" : formatCode == kSaveBmp ? "BMP" : nullptr;
  if (!format) return false;
  // QImage needs no event loop: converted on the calling thread.
  QImage pic;
  if (!pic.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()))) return false;
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  if (!pic.save(&buffer, format, 90)) return false;
  out = buffer.data().toStdString();
  return true;
}

std::optional<std::string> QtBackend::desktopClipboardText() {
  std::optional<std::string> text;
  runOnQt([&] {
    if (QClipboard* c = QGuiApplication::clipboard()) text = c->text().toStdString();
  });
  return text;
}

bool QtBackend::setDesktopClipboardText(const std::string& utf8) {
  bool ok = false;
  runOnQt([&] {
    if (QClipboard* c = QGuiApplication::clipboard()) {
      if (utf8.empty())
        c->clear();
      else
        c->setText(QString::fromStdString(utf8));
      ok = true;
    }
  });
  return ok;
}

bool QtBackend::grabScreen(bool activeWindowOnly, std::string& bmp, std::string& error) {
  const PartRef active = activeWindowOnly ? activeWindow() : PartRef();
  const int activeId = active && active->topLevel() ? active->topLevel()->id : -1;
  bool ok = false;
  runOnQt([&] {
    settle();
    QImage pic;
    if (activeId >= 0) {
      if (Peer* peer = peerOf(activeId)) pic = peer->outer->grab().toImage();
    }
    if (pic.isNull() && activeId < 0 && QGuiApplication::platformName() != "offscreen") {
      if (QScreen* screen = QGuiApplication::primaryScreen()) pic = screen->grabWindow(0).toImage();
    }
    if (pic.isNull() && activeId < 0) {
      pic = QImage(deskW_, deskH_, QImage::Format_RGB32);
      pic.fill(Qt::white);
      QPainter g(&pic);
      for (const auto& [id, peer] : peers_) {
        if (!peer->topLevel || !peer->outer || !peer->outer->isVisible()) continue;
        g.drawImage(peer->outer->geometry().topLeft(), peer->outer->grab().toImage());
      }
    }
    if (pic.isNull()) {
      error = "no window to grab";
      return;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ok = pic.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP");
    if (ok) bmp = buffer.data().toStdString();
    else error = "picture not written";
  });
  return ok;
}

bool QtBackend::capture(Part& window, const Rect& r, const std::string& windowsPath, int formatCode,
                        std::string& error) {
  const char* format = formatCode == kSaveJpeg ? "JPEG" : formatCode == kSaveBmp ? "BMP" : nullptr;
  if (!format) {
    error = "unknown picture format";
    return false;
  }
  if (r.w <= 0 || r.h <= 0) {
    error = "empty rectangle";
    return false;
  }
  PartRef top = window.topLevel();
  if (!top) {
    error = "no window";
    return false;
  }
  auto* d = dynamic_cast<Dialog*>(top.get());
  const Rect outer = top->rect();
  const FrameMetrics f = d ? d->frame() : FrameMetrics{};
  const std::string title = top->captionText();
  os::MappedPath m = os::toNativePath(windowsPath);
  const QString path = QString::fromStdString(m.ok() ? m.path : windowsPath);
  bool ok = false;
  runOnQt([&] {
    settle();
    Peer* peer = peerOf(top->id);
    if (!peer || !peer->outer) {
      error = "window not shown";
      return;
    }
    const QImage client = peer->outer->grab().toImage();
    // The picture's top-left corner in the window's y-down coordinates.
    const int left = r.x, upper = outer.h - (r.y + r.h);
    QImage pic(r.w, r.h, QImage::Format_RGB32);
    pic.fill(Qt::white);
    QPainter g(&pic);
    g.translate(-left, -upper);
    const QRect whole(0, 0, outer.w, outer.h);
    g.fillRect(whole, peer->outer->palette().window());
    g.setPen(peer->outer->palette().dark().color());
    g.drawRect(whole.adjusted(0, 0, -1, -1));
    const int titleH = std::max(0, f.top - peer->menuH);
    if (titleH > 0) {
      const QRect bar(f.left, std::max(0, titleH - kTitleBarHeight), std::max(0, outer.w - f.left - f.right),
                      std::min(titleH, kTitleBarHeight));
      g.fillRect(bar, peer->outer->palette().highlight());
      g.setPen(peer->outer->palette().highlightedText().color());
      g.drawText(bar.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, qs(title));
    }
    g.drawImage(f.left, titleH, client);
    g.end();
    ok = pic.save(path, format, 90);
    if (!ok) error = "cannot write " + path.toStdString();
  });
  return ok;
}

namespace {

// A part as a fault line names it: its class and its rubric or caption.
std::string faultName(const Part& p) {
  std::string n(p.className());
  const std::string r = p.rubric();
  const std::string c = p.captionText();
  if (!r.empty()) n += " #" + r;
  else if (!c.empty()) n += " \"" + displayText(c) + "\"";
  return n;
}

std::string rectText(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

}  // namespace

bool QtBackend::screenCheck(Part& window, const std::string& nativePngPath, std::vector<std::string>& faults,
                            std::string& error) {
  PartRef top = window.topLevel();
  if (!top) {
    error = "no window";
    return false;
  }
  sync();
  bool ok = false;
  runOnQt([&] {
    settle();
    Peer* peer = peerOf(top->id);
    if (!peer || !peer->outer) {
      error = "window not shown";
      return;
    }
    const QImage shot = peer->outer->grab().toImage();
    if (!nativePngPath.empty() && !shot.save(QString::fromStdString(nativePngPath), "PNG")) {
      error = "cannot write " + nativePngPath;
      return;
    }
    // The window itself lies on the screen, frame included (the model's
    // outer rectangle, y-up on the desktop).
    const Rect r = top->rect();
    if (r.x < 0 || r.y < 0 || r.x + r.w > deskW_ || r.y + r.h > deskH_)
      faults.push_back(faultName(*top) + ": " + std::to_string(r.w) + "x" + std::to_string(r.h) + " at " +
                       std::to_string(r.x) + "," + std::to_string(r.y) + " outside the screen's " +
                       std::to_string(deskW_) + "x" + std::to_string(deskH_));
    checkChildren(*top, faults);
    ok = true;
  });
  return ok;
}

namespace {

// The relative luminance of a colour (sRGB channels linearised).
double luminance(QRgb c) {
  auto lin = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}

}  // namespace

double QtBackend::textContrast(Part& part) {
  sync();
  double ratio = 0;
  runOnQt([&] {
    settle();
    Peer* peer = peerOf(part.id);
    PartRef top = part.topLevel();
    Peer* window = top ? peerOf(top->id) : nullptr;
    if (!peer || !peer->outer || !peer->outer->isVisible() || !window || !window->outer) return;
    // Cut from the window's picture, so what lies behind the part shows.
    const QRect where(peer->outer->mapTo(window->outer, QPoint(0, 0)), peer->outer->size());
    const QImage img = window->outer->grab(where).toImage();
    if (img.isNull() || img.width() == 0 || img.height() == 0) return;
    // The background is the colour most of the part shows.
    std::map<QRgb, int> count;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) ++count[img.pixel(x, y) | 0xff000000u];
    QRgb back = count.begin()->first;
    for (const auto& [c, n] : count)
      if (n > count[back]) back = c;
    const double lb = luminance(back);
    double ink = lb;
    for (const auto& [c, n] : count)
      if (std::fabs(luminance(c) - lb) > std::fabs(ink - lb)) ink = luminance(c);
    ratio = (std::max(lb, ink) + 0.05) / (std::min(lb, ink) + 0.05);
  });
  return ratio;
}

// Qt thread: the checks of the screen check, for the children of a part
// (the top-level window's, then each child's own, depth first).
void QtBackend::checkChildren(const Part& p, std::vector<std::string>& faults) {
  const std::vector<PartRef> children = p.childList();
  for (const PartRef& c : children) {
    if (!c->visibleFlag() || c->status() != 1) continue;
    // a part its owner's widget draws (a combo box's entry and list) has no
    // place of its own on the screen
    if (aliases_.count(c->id)) continue;
    Peer* cp = peerOf(c->id);
    if (!cp || !cp->outer || cp->topLevel) continue;
    QWidget* o = cp->outer;
    const std::string name = faultName(*c);
    if (!o->isVisible()) {
      faults.push_back(name + ": hidden on the screen");
      continue;
    }
    QWidget* host = o->parentWidget();
    const QRect g = o->geometry();
    // An area of no extent without a text or parts of its own (the area
    // that holds the window's menu bar, which Qt draws in the frame, has
    // the bar's place in the client area: none) shows nothing anywhere.
    if (g.isEmpty() && c->captionText().empty() && !dynamic_cast<Static*>(c.get())) {
      bool holdsNothing = true;
      for (const PartRef& inner : c->childList())
        if (!dynamic_cast<DrawingArea*>(inner.get()) || !inner->childList().empty()) holdsNothing = false;
      if (holdsNothing) continue;
    }
    if (host) {
      // Inside what its parent shows.
      if (!host->rect().contains(g))
        faults.push_back(name + ": " + rectText(g) + " outside its parent's " + rectText(host->rect()));
      // Where the model has it: top = parent height - (y + h).
      const Rect m = c->rect();
      const QRect want(m.x, host->height() - (m.y + m.h), m.w, m.h);
      if (want != g && !dynamic_cast<DrawingArea*>(c.get()))
        faults.push_back(name + ": " + rectText(g) + " on the screen, " + rectText(want) + " in the model");
      // No sibling drawn above it covers it (Qt draws later children on top).
      bool above = false;
      for (QObject* sib : host->children()) {
        if (sib == o) {
          above = true;
          continue;
        }
        auto* sw = qobject_cast<QWidget*>(sib);
        if (!above || !sw || !sw->isVisible() || sw->isWindow() || !sw->geometry().intersects(g)) continue;
        if (dynamic_cast<DrawingArea*>(c.get())) continue;
        // The dialog's drawing above its parts is lines and boxes drawn over
        // them, like a frame: it covers nothing.
        if (dynamic_cast<Overlay*>(sw)) continue;
        QVariant id = sw->property("qxId");
        Peer* sp = id.isValid() ? peerOf(id.toInt()) : nullptr;
        PartRef sibling = sp ? sp->part.lock() : nullptr;
        // A frame or group box drawn around others covers nothing of them,
        // nor does an empty text; the drawing area is the window's backdrop.
        if (auto* st = dynamic_cast<Static*>(sibling.get())) {
          int type, drawMode;
          {
            std::lock_guard lock(st->mutex);
            type = st->type;
            drawMode = st->drawMode;
          }
          if (type == 2 || (type >= 7 && type % 2 == 1)) continue;
          if (type == 1 && drawMode == 0 && st->captionText().empty() && st->childList().empty()) continue;
        }
        // A container without a text of its own is covered only where it
        // shows one of its parts.
        if (c->captionText().empty() && !dynamic_cast<Browse*>(c.get())) {
          bool showsPart = false;
          for (const PartRef& inner : c->childList()) {
            Peer* ip = inner->visibleFlag() ? peerOf(inner->id) : nullptr;
            if (ip && ip->outer && ip->outer->isVisible() &&
                QRect(o->mapTo(host, ip->outer->geometry().topLeft()), ip->outer->size()).intersects(sw->geometry()))
              showsPart = true;
          }
          if (!showsPart && !c->childList().empty()) continue;
        }
        faults.push_back(name + ": covered by " + (sibling ? faultName(*sibling) : std::string("a widget")));
      }
    }
    // The text it shows fits, measured in the font it is drawn with.
    if (auto* b = qobject_cast<QAbstractButton*>(o)) {
      const QString text = plainCaption(b->text());
      const int need = QFontMetrics(b->font()).horizontalAdvance(text) + (qobject_cast<QPushButton*>(o) ? 6 : 20);
      if (!text.isEmpty() && need > g.width())
        faults.push_back(name + ": text needs " + std::to_string(need) + " pixels, has " + std::to_string(g.width()));
    } else if (auto* st = dynamic_cast<Static*>(c.get())) {
      int type, options;
      {
        std::lock_guard lock(st->mutex);
        type = st->type;
        options = st->options;
      }
      if (type == 1 && !(options & 16) && st->drawMode == 0) {
        const QString text = (options & 64) ? qs(st->captionText()) : plainCaption(st->captionText());
        const QFontMetrics fm(fontOf(c->effectiveFont()));
        const int need = fm.horizontalAdvance(text.trimmed());
        if (!text.trimmed().isEmpty() && (need > g.width() || fm.height() > g.height() + 2))
          faults.push_back(name + ": text needs " + std::to_string(need) + "x" + std::to_string(fm.height()) +
                           " pixels, has " + std::to_string(g.width()) + "x" + std::to_string(g.height()));
      }
    }
    // The texts painted on it lie inside it, measured as the drawing lays
    // them out (a message painted centred on a box too narrow for it loses
    // both ends).
    {
      const std::vector<DrawOp> ops = c->drawOps();
      const QFontMetrics fm(fontOf(c->effectiveFont()));
      const int pw = c->rect().w;
      for (const DrawOp& op : ops) {
        if (op.kind != "string" || op.coords.size() < 2) continue;
        const QString t = shown(op.text);
        const int adv = fm.horizontalAdvance(t);
        double x = op.coords[0];
        if (op.hAlign == 2) x -= adv;
        if (op.hAlign == 6) x -= adv / 2.0;
        if (!t.trimmed().isEmpty() && (x < -1 || x + adv > pw + 1)) {
          faults.push_back(name + ": painted text \"" + displayText(op.text) + "\" needs " + std::to_string(adv) +
                           " pixels from " + std::to_string(static_cast<int>(x)) + ", has " + std::to_string(pw));
          break;
        }
      }
    }
    // A list shows its rows and heading at the model's heights.
    if (auto* br = dynamic_cast<Browse*>(c.get())) {
      if (auto* t = qobject_cast<QTableWidget*>(o)) {
        const BrowseLook look = br->look();
        if (look.headerHeight > 0 && t->horizontalHeader()->height() != look.headerHeight)
          faults.push_back(name + ": heading " + std::to_string(t->horizontalHeader()->height()) +
                           " pixels high, the model's " + std::to_string(look.headerHeight));
        for (int r = 0; r < t->rowCount(); ++r)
          if (look.rowHeight > 0 && t->rowHeight(r) != look.rowHeight) {
            faults.push_back(name + ": row " + std::to_string(r + 1) + " " + std::to_string(t->rowHeight(r)) +
                             " pixels high, the model's " + std::to_string(look.rowHeight));
            break;
          }
        if (t->rowCount() != static_cast<int>(br->cells().size()))
          faults.push_back(name + ": " + std::to_string(t->rowCount()) + " rows on the screen, " +
                           std::to_string(br->cells().size()) + " in the model");
      }
    }
    checkChildren(*c, faults);
  }
}

bool QtBackend::rectInWindow(const PartRef& p, int& x, int& y, int& w, int& h) {
  bool ok = false;
  runOnQt([&] {
    settle();
    Peer* peer = peerOf(p->id);
    Peer* top = peerOf(p->topLevel()->id);
    if (!peer || !top || !peer->outer || !top->outer) return;
    QPoint at = peer->outer->mapTo(top->outer, QPoint(0, 0));
    x = at.x();
    y = at.y();
    w = peer->outer->width();
    h = peer->outer->height();
    ok = true;
  });
  return ok;
}

void QtBackend::apply(int id, const PartRef& p, const std::string& what) {
  if (what == "destroy" || !p) {
    destroyPeer(id);
    return;
  }
  if (what == "create") {
    create(p);
    return;
  }
  Peer* peer = peerOf(id);
  if (dynamic_cast<Menu*>(p.get())) {
    // A menu's items are shown by its window's menu bar.
    PartRef top = p->topLevel();
    if (Peer* tp = top ? peerOf(top->id) : nullptr) refresh(*tp, *top);
    return;
  }
  if (!peer) {
    if (what == "parent" && p->status() == 1) create(p);
    return;
  }
  if (aliases_.count(id)) {
    // An inner part (the combo box's entry and list): the owner shows it.
    if (PartRef owner = p->parent()) refresh(*peer, *owner);
    return;
  }
  if (what == "geometry") {
    place(*peer, *p);
    placeChildren(*p);
    if (auto* tab = dynamic_cast<TabPage*>(p.get())) maskTabPage(*peer->outer, *tab);
  } else if (what == "visible") {
    showPeer(*peer, *p);
  } else if (what == "enabled") {
    peer->outer->setEnabled(p->isEnabled());
  } else if (what == "front") {
    if (!peer->topLevel || QGuiApplication::platformName() != "offscreen") peer->outer->raise();
    if (PartRef parent = p->parent())
      if (Peer* pp = peerOf(parent->id); pp && pp->overlay) pp->overlay->raise();
    if (dynamic_cast<TabPage*>(p.get()))
      if (PartRef parent = p->parent())
        for (const PartRef& sibling : parent->childList())
          if (Peer* sp = dynamic_cast<TabPage*>(sibling.get()) ? peerOf(sibling->id) : nullptr) refresh(*sp, *sibling);
    if (peer->topLevel) peer->outer->activateWindow();
  } else if (what == "back") {
    peer->outer->lower();
  } else if (what == "parent") {
    destroyPeer(id);
    create(p);
  } else if (what == "framestate") {
    // Minimized windows are the window system's; a maximized window got the
    // desktop's rectangle in the model, a restored one its old rectangle.
    auto* d = dynamic_cast<Dialog*>(p.get());
    if (peer->topLevel && d) {
      if (d->frameState() == Dialog::kMinimized) {
        peer->outer->showMinimized();
      } else {
        if (peer->outer->isMinimized()) peer->outer->showNormal();
        place(*peer, *p);
        placeChildren(*p);
      }
    } else {
      place(*peer, *p);
      placeChildren(*p);
    }
  } else if (what == "focus") {
    // The part that now has its thread's focus gets Qt's focus too, and its
    // window becomes the active one when another is (a dialog that went
    // leaves the window of the part the model gave the focus back to, not
    // whichever window the window system picked, to take the keys).
    GuiThreadRef t = p->thread();
    const bool focused = t && t->focus() == p;
    if (peer->client && focused) {
      QWidget* top = peer->client->window();
      if (top && top->isVisible() && QApplication::activeWindow() != top) top->activateWindow();
    }
    if (peer->client) peer->client->setFocus(Qt::OtherFocusReason);
    // The field left loses its highlight, the field entered shows its marks.
    if (dynamic_cast<Sle*>(p.get())) refresh(*peer, *p);
    if (peer->outer) peer->outer->update();
  } else {
    refresh(*peer, *p);
  }
}

void QtBackend::destroyPeer(int id) {
  auto it = peers_.find(id);
  if (it == peers_.end()) return;
  const QPointer<QWidget> gone = it->second->outer;
  peers_.erase(it);
  // Peers of children go with their widgets.  The widget is deleted later,
  // so they are dropped now: a new peer of the part (a part moved to
  // another parent) makes its children's peers again.
  for (auto c = peers_.begin(); c != peers_.end();)
    c = !c->second->outer || (gone && gone->isAncestorOf(c->second->outer)) ? peers_.erase(c) : std::next(c);
  for (auto a = aliases_.begin(); a != aliases_.end();)
    a = peers_.count(a->second) ? std::next(a) : aliases_.erase(a);
  if (gone) {
    gone->hide();
    gone->deleteLater();
  }
}

void QtBackend::create(const PartRef& p) {
  if (peers_.count(p->id) || aliases_.count(p->id) || p->status() != 1) return;
  PartRef parent = p->parent();
  bool top = !parent || parent == desktop();
  Peer* parentPeer = top ? nullptr : peerOf(parent->id);
  if (!top && !parentPeer) return;  // the parent has no peer (yet)
  if (parentPeer && dynamic_cast<ComboBox*>(parent.get())) {
    aliases_[p->id] = parent->id;
    return;
  }
  if (dynamic_cast<Menu*>(p.get())) {
    // Menus are shown by their menu bar's window or as pop-ups.
    if (Peer* tp = peerOf(p->topLevel()->id)) {
      PartRef t = p->topLevel();
      refresh(*tp, *t);
    }
    return;
  }
  auto peer = std::make_unique<Peer>();
  peer->part = p;
  QWidget* host = parentPeer ? parentPeer->client.data() : nullptr;
  Part* part = p.get();
  int id = p->id;
  QWidget* w = nullptr;
  if (auto* d = dynamic_cast<Dialog*>(part)) {
    if (top) {
      w = new QWidget(nullptr, Qt::Window);
      peer->topLevel = true;
      if (d->menuBar()) {
        peer->menuBar = new QMenuBar(w);
        peer->menuH = kMenuBarHeight;
      }
    } else {
      // Border styles: 1 none, 2 raised, 3 recessed, 4 a fixed dialog frame,
      // 5 a sizing frame, the others lines and boxes.
      auto* f = new QFrame(host);
      int border;
      {
        std::lock_guard lock(d->mutex);
        border = d->border;
      }
      f->setFrameStyle(border == 1   ? QFrame::NoFrame
                       : border == 3 ? QFrame::Panel | QFrame::Sunken
                       : border == 2 || border == 5 ? QFrame::Panel | QFrame::Raised
                                                    : QFrame::Box | QFrame::Plain);
      w = f;
    }
    auto* c = new Surface(p, &peer->backing, w);
    peer->client = c;
    watch(c, id);
    peer->overlay = new Overlay(p, &peer->backing, c);
  } else if (dynamic_cast<PushButton*>(part)) {
    w = new QPushButton(host);
  } else if (dynamic_cast<RadioButton*>(part)) {
    auto* r = new QRadioButton(host);
    r->setAutoExclusive(false);  // the model decides
    w = r;
  } else if (dynamic_cast<CheckBox*>(part)) {
    w = new QCheckBox(host);
  } else if (dynamic_cast<Mle*>(part)) {
    auto* e = new QPlainTextEdit(host);
    e->setContextMenuPolicy(Qt::NoContextMenu);
    watch(e->viewport(), id);
    w = e;
  } else if (dynamic_cast<Sle*>(part)) {
    auto* e = new QLineEdit(host);
    e->setContextMenuPolicy(Qt::NoContextMenu);
    w = e;
  } else if (auto* sb = dynamic_cast<ScrollBar*>(part)) {
    auto* s = new QScrollBar(sb->type == 2 ? Qt::Vertical : Qt::Horizontal, host);
    std::weak_ptr<Part> weak = p;
    QObject::connect(s, &QAbstractSlider::actionTriggered, s, [weak, s](int action) {
      PartRef bar = weak.lock();
      if (!bar) return;
      int cmd = 0;
      switch (action) {
        case QAbstractSlider::SliderSingleStepSub: cmd = 1; break;
        case QAbstractSlider::SliderSingleStepAdd: cmd = 2; break;
        case QAbstractSlider::SliderPageStepSub: cmd = 3; break;
        case QAbstractSlider::SliderPageStepAdd: cmd = 4; break;
        case QAbstractSlider::SliderMove:
        case QAbstractSlider::SliderToMinimum:
        case QAbstractSlider::SliderToMaximum: cmd = 5; break;
        default: return;
      }
      // Line and page steps are the owner's to make: the slider goes back
      // to the model's position, which the owner's setData moves.
      if (cmd != 5) s->setSliderPosition(s->value());
      input::scroll(bar, cmd, s->sliderPosition());
    });
    QObject::connect(s, &QAbstractSlider::sliderReleased, s, [weak, s] {
      if (PartRef bar = weak.lock()) input::scroll(bar, 6, s->sliderPosition());
    });
    w = s;
  } else if (dynamic_cast<ListBox*>(part)) {
    auto* l = new QListWidget(host);
    std::weak_ptr<Part> weak = p;
    auto pick = [weak, l](const QPoint& at, bool dbl) {
      PartRef lb = weak.lock();
      QListWidgetItem* it = l->itemAt(at);
      if (lb && it) input::selectItem(lb, l->row(it) + 1, dbl);
    };
    struct ListFilter : QObject {
      std::function<void(const QPoint&, bool)> pick;
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
          auto* m = static_cast<QMouseEvent*>(e);
          if (m->button() == Qt::LeftButton) pick(m->position().toPoint(), e->type() == QEvent::MouseButtonDblClick);
          return true;
        }
        return e->type() == QEvent::MouseButtonRelease;
      }
    };
    auto* lf = new ListFilter;
    lf->setParent(l);
    lf->pick = pick;
    l->viewport()->installEventFilter(lf);
    w = l;
  } else if (auto* cb = dynamic_cast<ComboBox*>(part)) {
    std::weak_ptr<Part> weak = p;
    auto* c = new ComboPeer(weak, host);
    c->setEditable(cb->type != 3);
    QObject::connect(c, &QComboBox::activated, c, [weak](int index) {
      if (PartRef combo = weak.lock()) input::selectItem(combo, index + 1);
    });
    // Made now (view() makes Qt's list and its popup), so this filter comes
    // after Qt's own on the list and sees the keys first.
    c->view()->installEventFilter(new PopupKeys(weak, c));
    if (c->lineEdit()) {
      if (auto e = cb->entry()) {
        aliases_[e->id] = id;
        c->lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
        // Keys typed into the entry go to the entry part.
        c->lineEdit()->setProperty("qxId", e->id);
        c->lineEdit()->installEventFilter(filter);
      }
    }
    if (auto l = cb->list()) aliases_[l->id] = id;
    w = c;
  } else if (dynamic_cast<TreeView*>(part)) {
    auto* t = new QTreeWidget(host);
    t->setHeaderHidden(true);
    std::weak_ptr<Part> weak = p;
    Peer* raw = peer.get();
    QObject::connect(t, &QTreeWidget::itemClicked, t, [weak, raw](QTreeWidgetItem* it, int) {
      auto tree = std::dynamic_pointer_cast<TreeView>(weak.lock());
      int n = it->data(0, Qt::UserRole).toInt();
      if (!tree || n < 0 || n >= static_cast<int>(raw->treeItems.size()) || !acceptsInput(*tree)) return;
      if (auto item = raw->treeItems[static_cast<std::size_t>(n)].lock()) {
        if (auto th = tree->thread()) th->setFocus(tree);
        tree->markItem(item);
      }
    });
    w = t;
  } else if (dynamic_cast<Browse*>(part)) {
    auto* t = new BrowseTable(p, host);
    t->setItemDelegate(new BrowseDelegate(t));
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    watch(t->viewport(), id);
    watch(t->horizontalHeader()->viewport(), id);
    w = t;
  } else if (dynamic_cast<ToolBar*>(part)) {
    w = new QToolBar(host);
  } else if (dynamic_cast<StatusBar*>(part)) {
    auto* s = new QStatusBar(host);
    s->setSizeGripEnabled(false);
    w = s;
  } else if (dynamic_cast<HtmlView*>(part)) {
    w = new QTextBrowser(host);
  } else if (dynamic_cast<RichText*>(part)) {
    auto* t = new QTextEdit(host);
    t->setContextMenuPolicy(Qt::NoContextMenu);
    watch(t->viewport(), id);
    w = t;
#ifdef QX_HAVE_QT_PDF
  } else if (auto* ax = dynamic_cast<ActiveXHost*>(part); ax && isPdfViewer(*ax)) {
    w = makePdfPeer(host);
#endif
  } else {
    // Drawing areas, statics, tab pages and the layer's other plain parts.
    w = new Surface(p, &peer->backing, host);
  }
  peer->outer = w;
  if (!peer->client) peer->client = w;
  watch(w, id);
  Peer& ref = *peer;
  peers_[id] = std::move(peer);
  place(ref, *p);
  refresh(ref, *p);
  if (p->isEnabled() != w->isEnabled()) w->setEnabled(p->isEnabled());
  // Children made before this peer (a whole tree handed over at once).
  for (const PartRef& c : p->childList()) create(c);
  showPeer(ref, *p);
}

void QtBackend::showPeer(Peer& peer, Part& p) {
  bool on = p.visibleFlag();
  if (!peer.topLevel) {
    peer.outer->setVisible(on);
    return;
  }
  if (on && !peer.outer->isVisible()) {
    // The window system learns the window it stays above before it maps
    // the window (a window manager reads it then).
    peer.outer->winId();
    setTransientParent(peer, p);
    peer.outer->show();
    setTransientParent(peer, p);
    if (QGuiApplication::platformName() != "offscreen") peer.outer->raise();
    peer.outer->activateWindow();
  } else if (!on) {
    peer.outer->hide();
  }
}

void QtBackend::setTransientParent(Peer& peer, Part& p) {
  // An owned window stays above its owner (the window system's part of
  // ownership; moving with the owner is the model's); a window without an
  // owner above the window it was opened from, so a click into the main
  // window does not bury a dialog that waits.
  PartRef owner = p.owner();
  if (!owner || owner == desktop()) owner = p.shownOver();
  // An owner the window system does not show as a window of its own (a
  // menu bar, as the program's owner of its windows is once its menus are
  // made) stands for the window it belongs to.
  if (owner && !peerOf(owner->id) && owner != desktop())
    if (PartRef top = owner->topLevel(); top && top != desktop()) owner = top;
  Peer* op = owner ? peerOf(owner->id) : nullptr;
  QWindow* mine = peer.outer ? peer.outer->windowHandle() : nullptr;
  QWindow* theirs = op && op->outer ? op->outer->window()->windowHandle() : nullptr;
  if (mine && mine->transientParent() != theirs) mine->setTransientParent(theirs);
}

void QtBackend::placeTopLevel(Peer& peer, Part& p) {
  auto* d = dynamic_cast<Dialog*>(&p);
  Rect r = p.rect();
  FrameMetrics f = d ? d->frame() : FrameMetrics{};
  int cw = std::max(1, r.w - f.left - f.right);
  int ch = std::max(1, r.h - f.top - f.bottom);
  int left = r.x + f.left;
  int clientTop = deskH_ - (r.y + r.h) + f.top;
  // A fixed frame keeps the window at the model's size: the window manager
  // offers no border to drag.
  if (d && !d->userSizable()) {
    peer.outer->setFixedSize(cw, ch + peer.menuH);
  } else if (peer.outer->minimumSize() == peer.outer->maximumSize()) {
    peer.outer->setMinimumSize(0, 0);
    peer.outer->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  peer.outer->setGeometry(left, clientTop - peer.menuH, cw, ch + peer.menuH);
  if (peer.client != peer.outer) peer.client->setGeometry(0, peer.menuH, cw, ch);
  if (peer.menuBar) peer.menuBar->setGeometry(0, 0, cw, peer.menuH);
}

void QtBackend::place(Peer& peer, Part& p) {
  if (peer.topLevel) {
    placeTopLevel(peer, p);
    return;
  }
  PartRef parent = p.parent();
  if (!parent) return;
  int pw = 0, ph = 0;
  parent->clientSize(pw, ph);
  Rect r = p.rect();
  peer.outer->setGeometry(r.x, ph - (r.y + r.h), std::max(0, r.w), std::max(0, r.h));
  if (peer.client != peer.outer) {
    if (auto* d = dynamic_cast<Dialog*>(&p)) {
      FrameMetrics f = d->frame();
      peer.client->setGeometry(f.left, f.top, std::max(1, r.w - f.left - f.right), std::max(1, r.h - f.top - f.bottom));
    }
  }
}

void QtBackend::placeChildren(Part& p) {
  // Children keep their distance to the parent's bottom edge.
  for (const PartRef& c : p.childList()) {
    if (Peer* cp = peerOf(c->id); cp && !aliases_.count(c->id)) {
      place(*cp, *c);
      placeChildren(*c);
    }
  }
}

void QtBackend::refresh(Peer& peer, Part& p) {
  QWidget* w = peer.outer;
  if (!w) return;
  w->setFont(fontOf(p.effectiveFont()));
  QPalette pal = w->palette();
  if (auto bg = colourOfValue(p.colorBG())) {
    pal.setColor(QPalette::Base, *bg);
    pal.setColor(QPalette::Button, *bg);
  }
  if (auto fg = colourOfValue(p.colorFG())) {
    pal.setColor(QPalette::Text, *fg);
    pal.setColor(QPalette::WindowText, *fg);
    pal.setColor(QPalette::ButtonText, *fg);
  }
  w->setPalette(pal);
  w->setToolTip(p.toolTipValue.isText() ? qs(p.toolTipValue.text()) : QString());
  QString caption = shown(p.captionText());
  if (auto* d = dynamic_cast<Dialog*>(&p)) {
    if (peer.topLevel) {
      ++windowRefreshes_;
      w->setWindowTitle(caption.isEmpty() ? programTitle(p) : caption);
      bool title, tasks, maxB, minB;
      double opacity;
      {
        std::lock_guard lock(d->mutex);
        title = d->titleBar;
        tasks = d->taskList;
        maxB = d->maxButton;
        minB = d->minButton;
        opacity = d->opacity;
      }
      // A window above another (its owner's, or the one it was shown over)
      // is a dialog to the window system, so it stays above that one; a
      // window outside the task list a tool window.
      PartRef owner = p.owner();
      const bool above = (owner && owner != desktop()) || p.shownOver();
      Qt::WindowFlags fl = (tasks ? (above ? Qt::Dialog : Qt::Window) : Qt::Tool) | Qt::CustomizeWindowHint;
      if (title) fl |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      else fl |= Qt::FramelessWindowHint;
      if (maxB) fl |= Qt::WindowMaximizeButtonHint;
      if (minB) fl |= Qt::WindowMinimizeButtonHint;
      if (w->windowFlags() != fl) {
        bool vis = w->isVisible();
        w->setWindowFlags(fl);
        if (vis) w->show();
      }
      w->setWindowOpacity(opacity);
      setTransientParent(peer, p);
      // A menu bar given to the window after its peer was made (the main
      // window gets it after the login) needs its Qt bar now.
      if (d->menuBar() && !peer.menuBar) {
        peer.menuBar = new QMenuBar(w);
        peer.menuH = kMenuBarHeight;
        peer.menuBar->show();
        placeTopLevel(peer, p);
        // The client area lost the bar's height: its parts keep their
        // distance to its bottom edge, as the model placed them.
        placeChildren(p);
      }
      auto bar = peer.menuBar ? std::dynamic_pointer_cast<Menu>(d->menuBar()) : nullptr;
      std::vector<MenuBarEntry> entries = bar ? menuBarEntries(*bar) : std::vector<MenuBarEntry>{};
      std::string shape = peer.menuBar ? menuBarShape(entries) : std::string();
      if (peer.menuBar && (shape != peer.menuShape || !menuBarSubmenus(entries, peer.menuSubmenus))) {
        peer.menuShape = std::move(shape);
        peer.menuSubmenus.clear();
        for (const MenuBarEntry& e : entries) peer.menuSubmenus.push_back(e.item.submenu);
        // The menus of the bar built before go with their actions (a menu
        // made by addMenu belongs to the bar, which clear() keeps).
        for (QAction* a : peer.menuBar->actions())
          if (QMenu* old = a->menu()) old->deleteLater();
        peer.menuBar->clear();
        if (bar) {
          for (const MenuBarEntry& e : entries) {
            const Menu::Item& it = e.item;
            const lang::Value& title = e.title;
            QMenu* m = peer.menuBar->addMenu(mnemonicCaption(title.isText() ? title.text() : ""));
            std::weak_ptr<Menu> sub = it.submenu;
            int n = 0;
            for (const Menu::Item& si : e.items) {
              ++n;
              if (si.separator) {
                m->addSeparator();
                continue;
              }
              QAction* a = m->addAction(mnemonicCaption(si.caption.isText() ? si.caption.text() : ""));
              a->setEnabled(si.enabled);
              a->setCheckable((si.attribute & Menu::kChecked) != 0);
              a->setChecked((si.attribute & Menu::kChecked) != 0);
              std::weak_ptr<Part> win = d->weak_from_this().lock() ? std::static_pointer_cast<Part>(d->weak_from_this().lock()) : nullptr;
              QObject::connect(a, &QAction::triggered, a, [sub, n, win] {
                auto s = sub.lock();
                PartRef wnd = win.lock();
                if (!s || !wnd || !acceptsInput(*wnd)) return;
                GuiThreadRef t = s->thread();
                if (!t) t = wnd->thread();
                if (t) t->post(Event{ev::kItemSelected, lang::Value(n), {}, s});
              });
            }
          }
        }
      }
    }
    // An F10 that came before the menu opens it now.
    if (QWidget* top = peer.outer ? peer.outer->window() : nullptr; top && top->property(kMenuKeyWaiting).toBool()) {
      if (QMenuBar* mb = menuBarOf(top)) {
        if (QAction* a = firstItem(mb->actions())) {
          top->setProperty(kMenuKeyWaiting, false);
          openFromKeyboard(mb, a);
        }
      }
    }
    if (peer.client) peer.client->update();
    return;
  }
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    QSignalBlocker block(b);
    // The button shows its caption without marks; Qt's own mnemonic would
    // press the peer past the model.
    b->setText(plainCaption(p.captionText()).replace(QChar('&'), QStringLiteral("&&")));
    if (auto* c = dynamic_cast<CheckBox*>(&p)) b->setChecked(c->selection());
  } else if (auto* cb = dynamic_cast<ComboBox*>(&p)) {
    auto* c = static_cast<ComboPeer*>(w);
    QSignalBlocker block(c);
    c->applying = true;
    // The entries are built anew only when they changed: the open list
    // shows Qt's entries, which a rebuild would take away under it.
    auto l = cb->list();
    QStringList items;
    for (const std::string& s : l->items()) items << qs(s);
    bool same = items.size() == c->count();
    for (int i = 0; same && i < c->count(); ++i) same = c->itemText(i) == items[i];
    if (!same) {
      c->clear();
      c->addItems(items);
    }
    const std::vector<int> marks = l->marked();
    if (!marks.empty() && marks.front() >= 1 && marks.front() <= c->count() && c->currentIndex() != marks.front() - 1)
      c->setCurrentIndex(marks.front() - 1);
    if (auto e = cb->entry(); e && c->lineEdit()) c->lineEdit()->setText(qs(e->editBuffer()));
    // The model's list open or closed; a hidden combo box opens none.
    const bool open = cb->listBoxFocus() && c->isVisible();
    if (open && !c->popupShown()) c->showPopup();
    else if (!open && c->popupShown()) c->hidePopup();
    c->applying = false;
  } else if (auto* m = dynamic_cast<Mle*>(&p)) {
    auto* e = static_cast<QPlainTextEdit*>(w);
    QString text = qs(m->editBuffer());
    if (e->toPlainText() != text) e->setPlainText(text);
    e->setReadOnly(!m->editable);
    int a = 1, z = 1;
    m->marks(a, z);
    QTextCursor cur = e->textCursor();
    cur.setPosition(std::clamp(a - 1, 0, static_cast<int>(text.size())));
    cur.setPosition(std::clamp(z - 1, 0, static_cast<int>(text.size())), QTextCursor::KeepAnchor);
    e->setTextCursor(cur);
  } else if (auto* s = dynamic_cast<Sle*>(&p)) {
    auto* e = static_cast<QLineEdit*>(w);
    QSignalBlocker block(e);
    QString text = qs(s->editBuffer());
    if (e->text() != text) e->setText(text);
    e->setEchoMode(s->unReadable ? QLineEdit::Password : QLineEdit::Normal);
    e->setReadOnly(!s->editable);
    e->setAlignment(s->align == 2 ? Qt::AlignRight : s->align == 1 ? Qt::AlignHCenter : Qt::AlignLeft);
    int a = 1, z = 1;
    s->marks(a, z);
    // A field shows its marked text while it has the focus only, as an edit
    // field of the window system does: a field the clerk has left keeps its
    // marks (queryMarked) without a highlight.
    GuiThreadRef t = s->thread();
    const bool focused = t && t->focus().get() == s;
    if (a == z || !focused) e->setCursorPosition(z - 1);
    else e->setSelection(a - 1, z - a);
  } else if (auto* sb = dynamic_cast<ScrollBar*>(&p)) {
    auto* s = static_cast<QScrollBar*>(w);
    QSignalBlocker block(s);
    s->setRange(sb->rangeMin(), sb->rangeMax());
    s->setValue(sb->position());
    int page;
    {
      std::lock_guard lock(sb->mutex);
      page = sb->scrollBoxSize;
    }
    if (page > 0) s->setPageStep(page);
  } else if (auto* lb = dynamic_cast<ListBox*>(&p)) {
    auto* l = static_cast<QListWidget*>(w);
    QSignalBlocker block(l);
    std::vector<std::string> items = lb->items();
    l->clear();
    for (const std::string& s : items) l->addItem(qs(s));
    for (int n : lb->marked())
      if (n >= 1 && n <= l->count()) l->item(n - 1)->setSelected(true);
  } else if (auto* tv = dynamic_cast<TreeView*>(&p)) {
    auto* t = static_cast<QTreeWidget*>(w);
    QSignalBlocker block(t);
    t->clear();
    peer.treeItems.clear();
    auto marked = tv->marked();
    std::function<void(const std::shared_ptr<TreeItem>&, QTreeWidgetItem*)> add =
        [&](const std::shared_ptr<TreeItem>& item, QTreeWidgetItem* into) {
          for (const auto& c : item->children()) {
            auto* q = into ? new QTreeWidgetItem(into) : new QTreeWidgetItem(t);
            q->setText(0, shown(c->caption.isText() ? c->caption.text() : ""));
            q->setData(0, Qt::UserRole, static_cast<int>(peer.treeItems.size()));
            peer.treeItems.push_back(c);
            add(c, q);
            q->setExpanded(c->expanded());
            if (c == marked) q->setSelected(true);
          }
        };
    if (auto root = tv->rootItem()) add(root, nullptr);
  } else if (auto* br = dynamic_cast<Browse*>(&p)) {
    auto* t = static_cast<QTableWidget*>(w);
    int cols = br->colCount();
    auto rows = br->cells();
    const BrowseLook look = br->look();
    showBrowseLook(*t, look);
    t->setColumnCount(cols);
    t->setRowCount(static_cast<int>(rows.size()));
    if (look.rowHeight > 0)
      for (int r = 0; r < t->rowCount(); ++r) t->setRowHeight(r, look.rowHeight);
    FontMetrics fm = metrics(p.effectiveFont());
    std::vector<int> kinds(static_cast<std::size_t>(cols), 1);
    std::vector<Qt::Alignment> aligns(static_cast<std::size_t>(cols), Qt::AlignLeft | Qt::AlignVCenter);
    for (int c = 1; c <= cols; ++c) {
      auto col = br->column(c);
      if (!col) continue;
      lang::Value head;
      int width;
      {
        std::lock_guard lock(col->mutex);
        head = col->heading;
        width = col->width;
        kinds[static_cast<std::size_t>(c - 1)] = col->kind;
        aligns[static_cast<std::size_t>(c - 1)] =
            (col->align == 1 ? Qt::AlignHCenter : col->align == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
      }
      auto* h = new QTableWidgetItem(head.isText() ? shown(head.text()) : QString());
      h->setTextAlignment(aligns[static_cast<std::size_t>(c - 1)]);
      t->setHorizontalHeaderItem(c - 1, h);
      t->setColumnWidth(c - 1, width * std::max(1, fm.width));
    }
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (std::size_t c = 0; c < rows[r].size() && static_cast<int>(c) < cols; ++c) {
        auto* item = new QTableWidgetItem();
        item->setTextAlignment(aligns[c]);
        if (kinds[c] == 1) item->setText(qs(rows[r][c].text));
        else item->setData(Qt::DecorationRole, browsePicture(rows[r][c].text, QSize(t->columnWidth(static_cast<int>(c)), t->rowHeight(static_cast<int>(r)) - 2)));
        const lang::Value& pair = rows[r][c].colours;
        if (pair.isArray() && pair.arr().items.size() >= 2) {
          if (auto f = colourOfValue(pair.arr().items[0])) item->setForeground(*f);
          if (auto b = colourOfValue(pair.arr().items[1])) item->setBackground(*b);
        }
        t->setItem(static_cast<int>(r), static_cast<int>(c), item);
      }
    static_cast<BrowseTable*>(t)->showScroll(br->scroll());
    int row = br->rowPos(), col = br->colPos();
    if (row >= 1 && row <= static_cast<int>(rows.size())) {
      if (br->cursorMode == 1) t->selectRow(row - 1);
      else if (br->cursorMode == 2) t->setCurrentCell(row - 1, col - 1);
    }
  } else if (auto* tb = dynamic_cast<ToolBar*>(&p)) {
    auto* bar = static_cast<QToolBar*>(w);
    bar->clear();
    std::weak_ptr<Part> weak = p.weak_from_this().lock() ? std::static_pointer_cast<Part>(p.weak_from_this().lock()) : nullptr;
    for (const ToolBar::Button& b : tb->buttons()) {
      // Styles: 1 button, 2 one of a group, 3 separator, 4 placeholder.
      if (b.style == 3 || b.style == 4) {
        bar->addSeparator();
        continue;
      }
      QAction* a = bar->addAction(shown(b.caption.empty() ? b.key : b.caption));
      if (b.image.isNumber()) {
        QImage pic = imageFile(resourcePath(static_cast<int>(b.image.asInt())));
        if (!pic.isNull()) a->setIcon(QIcon(QPixmap::fromImage(pic)));
      }
      a->setEnabled(b.enabled);
      a->setCheckable(b.style == 2);
      a->setChecked(b.pressed);
      std::string key = b.key;
      QObject::connect(a, &QAction::triggered, a, [weak, key] {
        if (PartRef t = weak.lock()) input::toolButton(t, key);
      });
    }
  } else if (auto* st = dynamic_cast<StatusBar*>(&p)) {
    auto* bar = static_cast<QStatusBar*>(w);
    QStringList parts;
    for (int i = 1; i <= st->count(); ++i) {
      lang::Value c = st->panelCaption(i);
      parts << (c.isText() ? qs(c.text()) : QString());
    }
    bar->showMessage(parts.join("  |  "));
  } else if (auto* hv = dynamic_cast<HtmlView*>(&p)) {
    auto* b = static_cast<QTextBrowser*>(w);
    std::string loc = hv->location();
    if (!loc.empty() && loc != "about:blank") {
      // A file of this system by its path, else an address.
      os::MappedPath m = os::toNativePath(loc);
      b->setSource(m.ok() && loc.find("://") == std::string::npos ? QUrl::fromLocalFile(QString::fromStdString(m.path))
                                                                   : QUrl::fromUserInput(QString::fromStdString(loc)));
    }
    else b->setHtml(qs(hv->html()));
  } else if (auto* rt = dynamic_cast<RichText*>(&p)) {
    showRichText(static_cast<QTextEdit*>(w), *rt);
#ifdef QX_HAVE_QT_PDF
  } else if (auto* ax = dynamic_cast<ActiveXHost*>(&p); ax && isPdfViewer(*ax)) {
    refreshPdfPeer(w, *ax);
#endif
  } else {
    if (auto* tab = dynamic_cast<TabPage*>(&p)) maskTabPage(*w, *tab);
    w->update();
  }
}

}  // namespace qx::gui::qt
