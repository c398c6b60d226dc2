// A classic search list shown by the Qt peers: while the list waits for
// input, a script step grabs its window (saved under screenshots/ for a
// person to look at) and reads the table the browse's peer shows.
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QTableWidget>
#include <QWidget>

#include <functional>

#include "basics/masken/suchliste/qxsuche.h"
#include "basics/masken/suchliste/suchliste_testutil.h"
#include "platform/gui/driver.h"
#include "platform/gui/qt/qt_backend.h"
#include "platform/gui/graphics.h"
#include "platform/lang/error.h"

namespace qx::gui::qt {
namespace {

using lang::Value;

// Runs the search list QXSUCHE on a small table of persons and checks what its Qt widgets show and
// how they react to the mouse. QXSUCHE returns only when the list ends, so the work happens in
// script steps that evaluate private blocks declared in SetUp. One block calls look(), which
// copies the table's state into members; the others send mouse events through maus() or move the
// scroll bar. The tests compare those members, the key in n_lkey and the current record after
// QXSUCHE has returned.
class QtSuchliste : public suchliste::test::SuchlisteTest {
 protected:
  void SetUp() override {
    SuchlisteTest::SetUp();
    b = QtBackend::instance();
    ASSERT_NE(b, nullptr);
    // The columns are name, group and place. ANTON alone is in group A, so a list of group B holds
    // BERTA, DORA, EMIL, GUSTAV and IDA; the tests rely on this order.
    pw({{"BERTA", "B", "Zell"}, {"ANTON", "A", "Ulm"}, {"DORA", "B", "Mainz"}, {"EMIL", "B", "Aue"},
        {"GUSTAV", "B", "Celle"}, {"IDA", "B", "Bonn"}});
    pwSuche("/T<Personen/T> /K2 /F3 /MSP Q=13 Q=27 ", 11);
    rec("T", "PWSUCHE", 10, 1, 24, "", "", 0, "\"Personen der Gruppe B\"");
    scope_ = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("bAnsehen", Value(lang::makeBlock([this](lang::Args&) {
                           look();
                           return Value();
                         })));
    // A user's double-click on the first cell of the third row.
    lang::declarePrivate("bDoppel", Value(lang::makeBlock([this](lang::Args&) {
                           maus([](QTableWidget& t) -> std::pair<QWidget*, QPointF> {
                             // Without a third row the null widget makes maus() send nothing, and
                             // the test then fails on its result.
                             if (!t.item(2, 0)) return {nullptr, {}};
                             // visualItemRect is in viewport coordinates, so the viewport has to
                             // be the receiver. The list spells out a full double-click: press,
                             // release, double-click, release.
                             return {t.viewport(), t.visualItemRect(t.item(2, 0)).center()};
                           }, Qt::LeftButton, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                               QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease});
                           return Value();
                         })));
    // A user's right click on the second heading.
    lang::declarePrivate("bKopfRechts", Value(lang::makeBlock([this](lang::Args&) {
                           maus([](QTableWidget& t) -> std::pair<QWidget*, QPointF> {
                             QHeaderView* h = t.horizontalHeader();
                             // The middle of section 1 in the header viewport's coordinates: a
                             // section that starts at 120 and is 80 wide gives x = 160.
                             return {h->viewport(), QPointF(h->sectionViewportPosition(1) + h->sectionSize(1) / 2.0,
                                                            h->height() / 2.0)};
                           }, Qt::RightButton, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease});
                           return Value();
                         })));
    // A click on the scroll bar's down arrow, as a user makes it.
    lang::declarePrivate("bRunter", Value(lang::makeBlock([this](lang::Args&) {
                           PartRef liste = driver::find("SUCHLISTE");
                           if (!liste) return Value();
                           b->sync();
                           b->runOnQt([&] {
                             auto* t = dynamic_cast<QTableWidget*>(b->widget(*liste));
                             // triggerAction goes through the slider's own step handling, as a
                             // click on the arrow does. The bar is found by its object name, so
                             // renaming it in the peer turns this step into a no-op.
                             if (auto* bar = t ? t->findChild<QScrollBar*>("browseScroll") : nullptr)
                               bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
                           });
                           return Value();
                         })));
  }
  void TearDown() override {
    // The blocks hold this, so they go before the fixture's base is torn down.
    scope_.reset();
    SuchlisteTest::TearDown();
  }
  // Takes a snapshot of the open list. Rows and headings are appended, the other members
  // overwritten, so a test that looks more than once cannot compare rows_ from the start.
  void look() {
    PartRef liste = driver::find("SUCHLISTE");
    if (!liste) return;
    b->sync();
    image_ = b->grab(liste->topLevel());
    b->runOnQt([&] {
      auto* t = dynamic_cast<QTableWidget*>(b->widget(*liste));
      if (!t) return;
      // The first two columns joined by a bar, such as "BERTA|Zell"; a cell without an item counts
      // as empty text.
      for (int r = 0; r < t->rowCount(); ++r)
        rows_.push_back((t->item(r, 0) ? t->item(r, 0)->text() : QString()).toStdString() + "|" +
                        (t->item(r, 1) ? t->item(r, 1)->text() : QString()).toStdString());
      for (int c = 0; c < t->columnCount(); ++c)
        headings_.push_back(t->horizontalHeaderItem(c) ? t->horizontalHeaderItem(c)->text().toStdString() : "");
      visible_ = t->isVisible();
      grid_ = t->showGrid();
      if (auto* bar = t->findChild<QScrollBar*>("browseScroll"))
        scroll_ = {bar->isVisible(), bar->minimum(), bar->maximum(), bar->value()};
      rowHeight_ = t->rowCount() ? t->rowHeight(0) : 0;
      headerHeight_ = t->horizontalHeader()->height();
      // The first heading cell.
      QHeaderView* h = t->horizontalHeader();
      header_ = h->grab(QRect(0, 0, h->sectionSize(0), h->height())).toImage();
      // A cell without a decoration yields a null image, which is how the text columns are told
      // from picture columns. With no such cell at all the member keeps its earlier value.
      if (t->rowCount() && t->columnCount() > 1 && t->item(0, 1))
        picture_ = t->item(0, 1)->data(Qt::DecorationRole).value<QPixmap>().toImage();
      // Reads the second row's cell from the painted viewport, so it tests where the picture is
      // drawn and not merely that the item has one.
      if (t->rowCount() > 1 && t->columnCount() > 1 && t->item(1, 1))
        cellCentre_ = t->viewport()->grab().toImage().pixelColor(t->visualItemRect(t->item(1, 1)).center());
      QWidget* top = t->window();
      title_ = top ? top->windowTitle().toStdString() : "";
    });
  }
  // Mouse events of the button, as Qt delivers them, at the place that
  // wo() finds in the list's table.
  void maus(std::function<std::pair<QWidget*, QPointF>(QTableWidget&)> wo, Qt::MouseButton button,
            std::initializer_list<QEvent::Type> types) {
    PartRef liste = driver::find("SUCHLISTE");
    if (!liste) return;
    b->sync();
    b->runOnQt([&] {
      auto* t = dynamic_cast<QTableWidget*>(b->widget(*liste));
      if (!t) return;
      auto [v, at] = wo(*t);
      if (!v) return;
      for (QEvent::Type type : types) {
        // The double-click counts as a press here. Qt's button state names the buttons held after
        // the event, so a release carries none.
        const bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent m(type, at, v->mapToGlobal(at), button, down ? button : Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack.
        QApplication::sendEvent(v, &m);
      }
    });
  }
  QString save(const char* name) {
    QString dir = qEnvironmentVariable("QX_GUI_PNG_DIR", QStringLiteral(QX_BINARY_DIR "/screenshots"));
    QDir().mkpath(dir);
    return dir + "/" + name;
  }

  QtBackend* b = nullptr;
  std::unique_ptr<lang::PrivateScope> scope_;
  QImage image_;
  std::vector<std::string> rows_, headings_;
  std::string title_;
  bool visible_ = false, grid_ = true;
  int rowHeight_ = 0, headerHeight_ = 0;
  QImage header_, picture_;
  QColor cellCentre_;
  // look() fills this with a braced list, so the order of the fields must stay visible, min, max,
  // value.
  struct {
    bool visible = false;
    int min = 0, max = 0, value = 0;
  } scroll_;
};

TEST_F(QtSuchliste, TheListShowsItsRowsAndHeadings) {
  lang::eval("DBSELECTAREA('PW')");
  area().goTo(1);
  // look() must run before 27, which ends the list; the same 27 is then expected in n_lkey.
  driver::script(Value::array({Value::array({Value("EVAL"), Value("Eval(bAnsehen)")}), Value(27)}));
  EXPECT_EQ(suchliste::QXSUCHE("PWSUCHE", Value("PW")).asInt(), 0);
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 27);
  ASSERT_FALSE(image_.isNull());
  EXPECT_TRUE(image_.save(save("suchliste.png")));
  EXPECT_TRUE(visible_);
  EXPECT_EQ(title_, "Personen");
  EXPECT_EQ(headings_, (std::vector<std::string>{"Name", "Ort"}));
  // ASSERT, because the lines below index up to rows_[4].
  ASSERT_GE(rows_.size(), 5u);
  EXPECT_EQ(rows_[0], "BERTA|Zell");
  EXPECT_EQ(rows_[4], "IDA|Bonn");
  // Something is painted in the list's part of the window.
  int ink = 0;
  // Counts pixels that differ from the top left corner, so a window painted in one colour gives 0.
  for (int y = 0; y < image_.height(); ++y)
    for (int x = 0; x < image_.width(); ++x) ink += image_.pixel(x, y) != image_.pixel(0, 0);
  EXPECT_GT(ink, 500);
  EXPECT_TRUE(desktop()->childList().empty());
}

TEST_F(QtSuchliste, ADoubleClickOnACellTakesItsRow) {
  lang::eval("DBSELECTAREA('PW')");
  area().goTo(1);
  // No key follows the double-click, so the click itself has to end the list; the 13 in n_lkey
  // comes from /DCLICKL=13.
  driver::script(Value::array({Value::array({Value("EVAL"), Value("Eval(bDoppel)")})}));
  EXPECT_EQ(suchliste::QXSUCHE("PWSUCHE", Value("PW"), Value("/DCLICKL=13 ")).asInt(), 0);
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 13);
  EXPECT_EQ(name(), "EMIL") << "the third row of group B, not a row counted from the pixel position";
}

TEST_F(QtSuchliste, ARightClickOnAHeadingSortsByItsColumn) {
  setPublic("aINIFirma", Value::newArray());
  lang::eval("DBSELECTAREA('PW')");
  area().goTo(1);
  // 13 takes the row the list stands on after sorting. Without the sort that would be BERTA, the
  // starting record, and not EMIL.
  driver::script(Value::array({Value::array({Value("EVAL"), Value("Eval(bKopfRechts)")}), Value(13)}));
  EXPECT_EQ(suchliste::QXSUCHE("PWSUCHE", Value("PW"), Value("SORT=on ")).asInt(), 0);
  setPublic("aINIFirma", Value());
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 13);
  EXPECT_EQ(name(), "EMIL") << "ascending by Ort, Aue comes first";
}

// The share of the image's pixels in the colour.
double anteil(const QImage& img, QColor farbe) {
  // Only exact matches count, so smoothed edges of letters are left out: 900 grey pixels in a 100
  // by 16 heading give 0.5625. A null image gives 0 and avoids a division by zero.
  long n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) == farbe;
  return img.isNull() ? 0 : static_cast<double>(n) / (img.width() * img.height());
}

TEST_F(QtSuchliste, HeadingColourGridRowHeightsAndPictureCells) {
  // The tick bitmap 510 as a resource: a green block larger than a row.
  QImage tick(38, 38, QImage::Format_RGB32);
  tick.fill(QColor(0, 200, 0));
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(native("k/RES"))));
  ASSERT_TRUE(tick.save(QString::fromStdString(native("k/RES/510.png"))));
  setResourceDir("K:\\RES");
  // A destructor resets the resource directory, so it also happens when an ASSERT leaves the test
  // early.
  struct Zurueck {
    ~Zurueck() { setResourceDir(""); }
  } zurueck;

  struct Case {
    const char* maske;
    const char* kopf;
    bool dunklerKopf, gitter, bild;
  } cases[] = {
      {"DUNKEL", "/K2 /MSP /K=DARK /L=OFF ", true, false, false},
      {"HELL", "/K2 /MSP /K=WHITE ", false, true, false},
      {"BILD", "/K2 /BMP /K=DARK ", true, true, true},
  };
  for (const Case& c : cases) {
    bildMaske(c.maske, c.kopf);
    // Emptied for each case, so that an image from the case before cannot pass as this one's.
    header_ = picture_ = QImage();
    lang::eval("DBSELECTAREA('PW')");
    area().goTo(1);
    // The snapshot comes before the arrow step, so scroll_.value is still 1 although the list ends
    // on DORA, the second row.
    driver::script(Value::array({Value::array({Value("EVAL"), Value("Eval(bAnsehen)")}),
                                 Value::array({Value("EVAL"), Value("Eval(bRunter)")}), Value(27)}));
    EXPECT_EQ(suchliste::QXSUCHE(c.maske, Value("PW")).asInt(), 0) << c.maske;
    EXPECT_TRUE(scroll_.visible) << c.maske;
    EXPECT_EQ(scroll_.min, 1);
    EXPECT_EQ(scroll_.max, 5) << "the five records of group B";
    EXPECT_EQ(scroll_.value, 1);
    EXPECT_EQ(name(), "DORA") << "the scroll bar's arrow moved the list one row down";
    ASSERT_FALSE(header_.isNull()) << c.maske;
    EXPECT_TRUE(image_.save(save((std::string("suchliste_") + c.maske + ".png").c_str())));
    const double grau = anteil(header_, QColor(128, 128, 128)), weiss = anteil(header_, QColor(255, 255, 255));
    // More than half is enough, since the heading's text takes up some of the cell.
    if (c.dunklerKopf) EXPECT_GT(grau, 0.5) << c.maske;
    else EXPECT_GT(weiss, 0.5) << c.maske;
    EXPECT_EQ(grid_, c.gitter) << c.maske;
    if (c.bild) {
      EXPECT_EQ(picture_.isNull(), false) << "the tick of a 'ja' row";
      // The bitmap is 38 pixels high, so this holds only if it was scaled down to the row.
      EXPECT_LE(picture_.height(), rowHeight_) << "fitted into the row";
      EXPECT_EQ(picture_.pixelColor(picture_.width() / 2, picture_.height() / 2), QColor(0, 200, 0));
      EXPECT_EQ(cellCentre_, QColor(0, 200, 0)) << "the picture stands in the middle of its centred cell";
    } else {
      EXPECT_EQ(rowHeight_, 16) << "the row height setting of QXMENU.INI";
      EXPECT_EQ(headerHeight_, 16);
      EXPECT_TRUE(picture_.isNull()) << "a text column shows no picture";
    }
  }
}

}  // namespace
}  // namespace qx::gui::qt
