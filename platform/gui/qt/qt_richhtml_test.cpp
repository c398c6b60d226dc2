// The rich-text field's HTML files under Qt: read and written through Qt's
// text document, shown with their formatting.
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>

#include <gtest/gtest.h>

#include "platform/gui/content.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/qt/qt_backend.h"
#include "platform/gui/window.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"
#include "platform/text/html.h"

namespace qx::gui::qt {
namespace {

using lang::Value;

// Loads a small HTML file into a rich-text field, checks the model and the Qt peer, edits the
// text, saves it and reads the result back twice. The fixture builds a dialog and creates the
// field through an evaluated command, so the test drives it by the name oRich while rt reaches the
// same object from C++. Model checks run directly; peer checks need settle() first and then run on
// the Qt thread.
class QtRichHtml : public test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    b = QtBackend::instance();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(dir.isValid());
    dlg = test::make<Dialog>("GuiDialog", {}, test::xy(50, 50), test::xy(640, 480));
    dlg->create();
    // The command strings given to run() find the dialog and the directory only under these names,
    // so both must be declared before the first run().
    lang::declarePrivate("oDlg", dlg->self());
    lang::declarePrivate("cDir", Value(dir.path().toStdString()));
    run("oRich := GuiRichText():new(oDlg:drawingArea, , {0, 0}, {300, 200}):create()");
    rt = std::dynamic_pointer_cast<RichText>(partOf(run("oRich")));
    ASSERT_TRUE(rt);
  }
  Value run(const char* text) { return lang::evalCommand(text); }
  std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
  void settle() {
    b->sync();
    test::drain();
    b->sync();
  }
  // Declared first, so it is destroyed last, after rt, dlg and dir.
  lang::PrivateScope scope;
  QTemporaryDir dir;
  QtBackend* b = nullptr;
  std::shared_ptr<Dialog> dlg;
  std::shared_ptr<RichText> rt;
};

TEST_F(QtRichHtml, AnHtmlFileShowsWithBoldAndSavesThroughQt) {
  // The literal is split before the e because a hex escape takes every hex digit that follows:
  // \x9F and e would become one escape.
  os::test::writeFile(path("brief.html"),
                      "<html><body><p align=\"center\">Gr\xC3\xBC\xC3\x9F" "e <b>fett</b></p>"
                      "<ul><li>Punkt</li></ul><p>Zeile<br>zwei</p></body></html>");
  ASSERT_TRUE(run("oRich:LoadFile(cDir + '/brief.html')").logical());
  settle();
  // The model: text in code page 850, bold and alignment and the bullet.
  EXPECT_EQ(rt->text(), "Gr\x81\xE1" "e fett\r\nPunkt\r\nZeile\nzwei");
  std::vector<RichText::Attr> attrs = rt->attrs();
  // One attribute per byte of text, line ends included. This guards the fixed indexes below: 1 is
  // the r of the first word, 7 the e of fett, 14 the n of Punkt.
  ASSERT_EQ(attrs.size(), rt->text().size());
  EXPECT_FALSE(attrs[1].bold);
  EXPECT_TRUE(attrs[7].bold);
  EXPECT_EQ(attrs[0].align, 2);
  EXPECT_TRUE(attrs[14].bullet);
  // The peer shows it so.
  bool plain = false, bold = false, centred = false;
  // If the peer is no QTextEdit, the early return leaves all three flags false and the
  // expectations fail.
  b->runOnQt([&] {
    auto* e = dynamic_cast<QTextEdit*>(b->widget(*rt));
    if (!e) return;
    QTextCursor c(e->document());
    // charFormat() describes the character before the cursor, so position 2 tests index 1 and
    // position 8 index 7.
    c.setPosition(2);
    plain = c.charFormat().fontWeight() < QFont::DemiBold;
    c.setPosition(8);
    bold = c.charFormat().fontWeight() >= QFont::Bold;
    centred = (e->document()->firstBlock().blockFormat().alignment() & Qt::AlignHCenter) != 0;
  });
  EXPECT_TRUE(plain);
  EXPECT_TRUE(bold);
  EXPECT_TRUE(centred);
  // An edited document is written by Qt's document; the model's own reader
  // finds the same text and formatting in it.
  run("oRich:SelStart := Len(oRich:Text), oRich:SelLength := 0, oRich:SelText := '!'");
  ASSERT_TRUE(run("oRich:SaveFile(cDir + '/neu.htm')").logical());
  std::string saved = os::test::readFile(path("neu.htm"));
  EXPECT_NE(saved.find("qrichtext"), std::string::npos) << "written by Qt's document";
  text::Document back = text::readHtml(saved, os::CodePage::Cp850);
  EXPECT_EQ(back.plainText(), "Gr\x81\xE1" "e fett\r\nPunkt\r\nZeile\nzwei!");
  // The br stays a line break inside its paragraph, a bare \n in the text, so four lines make
  // three paragraphs.
  ASSERT_EQ(back.paragraphs.size(), 3u);
  EXPECT_EQ(back.paragraphs[0].align, text::kCentre);
  EXPECT_TRUE(back.paragraphs[1].bullet);
  ASSERT_FALSE(back.paragraphs[0].runs.empty());
  EXPECT_TRUE(back.paragraphs[0].runs.back().format.bold);
  EXPECT_FALSE(back.paragraphs[0].runs.front().format.bold);
  // Read again through Qt: the same model.
  ASSERT_TRUE(run("oRich:LoadFile(cDir + '/neu.htm')").logical());
  EXPECT_EQ(rt->text(), "Gr\x81\xE1" "e fett\r\nPunkt\r\nZeile\nzwei!");
  EXPECT_TRUE(rt->attrs()[7].bold);
  EXPECT_EQ(rt->attrs()[0].align, 2);
}

}  // namespace
}  // namespace qx::gui::qt
