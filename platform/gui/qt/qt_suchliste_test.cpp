// A classic search list shown by the Qt peers: while the list waits for
// input, a script step grabs its window (saved under screenshots/ for a
// person to look at) and reads the table the browse's peer shows.
#include <QHeaderView>
#include <QDir>
#include <QImage>
#include <QTableWidget>
#include <QWidget>

#include "basics/masken/suchliste/qxsuche.h"
#include "basics/masken/suchliste/suchliste_testutil.h"
#include "platform/gui/driver.h"
#include "platform/gui/qt/qt_backend.h"
#include "platform/lang/error.h"

namespace qx::gui::qt {
namespace {

using lang::Value;

// Results cross from the script step to the test body through the fields: look() runs while
// QXSUCHE is still waiting and fills them, and the test checks them once that call has returned.
class QtSuchliste : public suchliste::test::SuchlisteTest {
 protected:
  void SetUp() override {
    SuchlisteTest::SetUp();
    b = QtBackend::instance();
    ASSERT_NE(b, nullptr);
    // ANTON alone is in group A, so a list of group B holds the other five.
    pw({{"BERTA", "B", "Zell"}, {"ANTON", "A", "Ulm"}, {"DORA", "B", "Mainz"}, {"EMIL", "B", "Aue"},
        {"GUSTAV", "B", "Celle"}, {"IDA", "B", "Bonn"}});
    pwSuche("/T<Personen/T> /K2 /F3 /MSP Q=13 Q=27 ", 11);
    rec("T", "PWSUCHE", 10, 1, 24, "", "", 0, "\"Personen der Gruppe B\"");
    // The block captures this, so TearDown drops the scope before the fixture goes; the script
    // step finds the block by its name bAnsehen.
    scope_ = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("bAnsehen", Value(lang::makeBlock([this](lang::Args&) {
                           look();
                           return Value();
                         })));
  }
  void TearDown() override {
    scope_.reset();
    SuchlisteTest::TearDown();
  }
  // Without a list or a table it returns quietly and the fields keep their defaults, which the
  // test's checks then catch. Rows and headings are appended, so a second call would add to the
  // first one's.
  void look() {
    PartRef liste = driver::find("SUCHLISTE");
    if (!liste) return;
    b->sync();
    image_ = b->grab(liste->topLevel());
    b->runOnQt([&] {
      auto* t = dynamic_cast<QTableWidget*>(b->widget(*liste));
      if (!t) return;
      // A cell without an item reads as empty text, so a row keeps its form "name|place".
      for (int r = 0; r < t->rowCount(); ++r)
        rows_.push_back((t->item(r, 0) ? t->item(r, 0)->text() : QString()).toStdString() + "|" +
                        (t->item(r, 1) ? t->item(r, 1)->text() : QString()).toStdString());
      for (int c = 0; c < t->columnCount(); ++c)
        headings_.push_back(t->horizontalHeaderItem(c) ? t->horizontalHeaderItem(c)->text().toStdString() : "");
      visible_ = t->isVisible();
      QWidget* top = t->window();
      title_ = top ? top->windowTitle().toStdString() : "";
    });
  }
  QString save(const char* name) {
    // QX_GUI_PNG_DIR, when set, replaces the default directory.
    QString dir = qEnvironmentVariable("QX_GUI_PNG_DIR", QStringLiteral(QX_BINARY_DIR "/screenshots"));
    QDir().mkpath(dir);
    return dir + "/" + name;
  }

  QtBackend* b = nullptr;
  std::unique_ptr<lang::PrivateScope> scope_;
  QImage image_;
  std::vector<std::string> rows_, headings_;
  std::string title_;
  bool visible_ = false;
};

TEST_F(QtSuchliste, TheListShowsItsRowsAndHeadings) {
  lang::eval("DBSELECTAREA('PW')");
  area().goTo(1);
  // Queued beforehand because QXSUCHE returns only after the list has closed. The look must
  // precede the 27, which ends the list.
  driver::script(Value::array({Value::array({Value("EVAL"), Value("Eval(bAnsehen)")}), Value(27)}));
  EXPECT_EQ(suchliste::QXSUCHE("PWSUCHE", Value("PW")).asInt(), 0);
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 27);
  ASSERT_FALSE(image_.isNull());
  EXPECT_TRUE(image_.save(save("suchliste.png")));
  EXPECT_TRUE(visible_);
  EXPECT_EQ(title_, "Personen");
  EXPECT_EQ(headings_, (std::vector<std::string>{"Name", "Ort"}));
  // Stops here on a shorter list, as rows_[4] would be read past the end.
  ASSERT_GE(rows_.size(), 5u);
  EXPECT_EQ(rows_[0], "BERTA|Zell");
  EXPECT_EQ(rows_[4], "IDA|Bonn");
  // Something is painted in the list's part of the window.
  int ink = 0;
  // Counts pixels unlike the top left one; a picture of one colour gives 0.
  for (int y = 0; y < image_.height(); ++y)
    for (int x = 0; x < image_.width(); ++x) ink += image_.pixel(x, y) != image_.pixel(0, 0);
  EXPECT_GT(ink, 500);
  EXPECT_TRUE(desktop()->childList().empty());
}

}  // namespace
}  // namespace qx::gui::qt
