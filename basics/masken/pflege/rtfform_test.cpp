#include "basics/masken/pflege/rtfform.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/ini/ini.h"
#include "platform/gui/driver.h"
#include "platform/gui/event.h"
#include "platform/gui/lists.h"
#include "platform/gui/menus.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/gui/sysdialogs.h"
#include "platform/lang/classes.h"
#include "platform/lang/vars.h"

namespace qx::pflege {
namespace {

class RtfEditor : public qx::test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    dialogs::installHeadless();
    std::filesystem::create_directories(native("c/QX5/TEMP"));
    RtfFormRegistrieren();
  }
  void TearDown() override {
    for (const gui::PartRef& w : gui::desktop()->childList()) w->destroy();
    auto& t = gui::GuiThread::current();
    while (t.pending() > 0) t.fetch(1);
    t.setFocus(nullptr);
    Installation::TearDown();
  }
  // A form as the classic mask makes it: new with a size, visible, Create.
  std::shared_ptr<RtfForm> neu() {
    lang::ArgList a{Value(), Value(), Value::array({Value(0), Value(0)}), Value::array({Value(600), Value(395)}),
                    Value(), Value(true)};
    const Value o = lang::findClass("RtfForm")->newObject(a.args());
    lang::ArgList keine{};
    const Value r = lang::objectCall(o, "Create", keine.args());
    EXPECT_TRUE(r.isObject());
    return std::dynamic_pointer_cast<RtfForm>(gui::partOf(o));
  }
  // The user moves the caret or the selection: the control reports it.
  static void waehle(gui::RichText& r, int start, int laenge) {
    r.setSel(start, laenge);
    r.post(gui::ev::kSelected);
  }
  // Lets the selection reports of the control arrive.
  static void verteilen() {
    auto& t = gui::GuiThread::current();
    while (t.pending() > 0) gui::dispatch(t.fetch(1));
  }
  static std::string panel(RtfForm& f) {
    auto s = std::dynamic_pointer_cast<gui::StatusBar>(gui::partOf(f.var("oStatusbar")));
    return s->panelCaption(1).text();
  }
  static std::shared_ptr<gui::ComboBox> box(RtfForm& f, const char* name) {
    return std::dynamic_pointer_cast<gui::ComboBox>(gui::partOf(f.var(name)));
  }
  qx::test::PublicsKept kept_{{"c_hwahl", "aINIFirma"}};
};

std::vector<std::string> schluessel(RtfForm& f) {
  std::vector<std::string> k;
  for (const auto& b : std::dynamic_pointer_cast<gui::ToolBar>(gui::partOf(f.var("oToolbar")))->buttons())
    k.push_back(b.key.empty() ? std::to_string(b.style) : b.key);
  return k;
}

// Toolbar, boxes and status line as the form builds them; the outside
// editor's buttons only when its program lies in the temp folder.
TEST_F(RtfEditor, BuildsToolbarListsAndStatusLine) {
  auto f = neu();
  EXPECT_EQ(schluessel(*f), (std::vector<std::string>{"Open", "Save", "Print", "3", "4", "3", "4", "3", "Bold",
                                                       "Italic", "Underline", "3", "Left", "Center", "Right", "3",
                                                       "Bullet", "INFO"}));
  EXPECT_EQ(panel(*f), "Line: 1   Column: 1");
  EXPECT_EQ(std::dynamic_pointer_cast<gui::StatusBar>(gui::partOf(f->var("oStatusbar")))->count(), 4);
  auto groessen = box(*f, "oFontSize")->list()->items();
  ASSERT_EQ(groessen.size(), 16u);
  EXPECT_EQ(groessen.front(), "6");
  EXPECT_EQ(groessen.back(), "72");
  auto namen = box(*f, "oFontName")->list()->items();
  EXPECT_TRUE(std::is_sorted(namen.begin(), namen.end()));
  EXPECT_EQ(f->captionText(), "Formatierter Text");

  write("c/QX5/TEMP/WordPad.exe", "");
  auto mitEditor = neu();
  EXPECT_EQ(schluessel(*mitEditor).size(), 20u);
  EXPECT_EQ(schluessel(*mitEditor)[18], "WordPad");
}

// The status line follows the caret; the toggle states follow the selection
// (mixed when it is partly set) and a click makes the whole selection bold.
TEST_F(RtfEditor, StatusLineAndTogglesFollowTheSelection) {
  auto f = neu();
  auto r = f->rtf();
  r->setText("eins\r\nzwei\r\ndrei");
  waehle(*r, 12, 0);
  verteilen();
  EXPECT_EQ(panel(*f), "Line: 3   Column: 1");
  r->setSel(0, 2);
  r->setSelAttr(gui::RichText::Field::Bold, Value(true));
  waehle(*r, 0, 4);
  verteilen();
  EXPECT_EQ(f->knopfZustand("Bold"), 2);
  f->ToolButtonClick("Bold");
  EXPECT_TRUE(r->selAttr(gui::RichText::Field::Bold).isTrue());
  f->ToolButtonClick("Center");
  EXPECT_EQ(r->selAttr(gui::RichText::Field::Align).asInt(), 2);
  r->setSelAttr(gui::RichText::Field::Size, Value(10.5));
  waehle(*r, 0, 4);
  verteilen();
  EXPECT_EQ(box(*f, "oFontSize")->entry()->editBuffer(), "10");
  box(*f, "oFontSize")->userPick(5);  // "12"
  verteilen();
  EXPECT_DOUBLE_EQ(r->selAttr(gui::RichText::Field::Size).asDouble(), 12.0);
}

// Loads, edits and saves through the document model; LoadFile keeps the
// name.  A cancelled open loads nothing and an empty name is never saved.
TEST_F(RtfEditor, LoadEditSaveAndRefuseEmptyNames) {
  write("k/QX5/FIRMA1/BRIEF.RTF", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Hallo \\b Welt\\b0\\par}");
  auto f = neu();
  EXPECT_EQ(f->LoadFile("K:\\QX5\\FIRMA1\\BRIEF.RTF"), "K:\\QX5\\FIRMA1\\BRIEF.RTF");
  auto r = f->rtf();
  EXPECT_EQ(r->text().substr(0, 10), "Hallo Welt");
  r->setSel(0, 5);
  r->setSelText("Guten Tag");
  ASSERT_TRUE(r->saveFile("K:\\QX5\\FIRMA1\\NEU.RTF"));
  auto zweite = neu();
  zweite->LoadFile("K:\\QX5\\FIRMA1\\NEU.RTF");
  EXPECT_EQ(zweite->rtf()->text().substr(0, 14), "Guten Tag Welt");
  zweite->rtf()->setSel(10, 4);
  EXPECT_TRUE(zweite->rtf()->selAttr(gui::RichText::Field::Bold).isTrue());

  const std::string vorher = r->text();
  gui::driver::script(Value::array({Value::array({Value("FILE")})}));
  f->ToolButtonClick("Open");
  EXPECT_EQ(r->text(), vorher);
  EXPECT_EQ(f->var("cFileName").text(), "");
  ASSERT_EQ(dialogs::messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs::messageBoxes()[0].text, "File does not exist");
  gui::driver::script(Value::array({Value::array({Value("FILE")})}));
  f->ToolButtonClick("Save");
  EXPECT_EQ(dialogs::messageBoxes().size(), 1u);  // a cancelled save says nothing
  EXPECT_EQ(gui::driver::stepsLeft(), 0);
}

// The toolbar's open and save go through the file dialog: the chosen file
// is loaded, the document saved under the chosen name; a chosen name that
// does not exist loads nothing.
TEST_F(RtfEditor, OpenAndSaveThroughTheFileDialog) {
  write("k/QX5/FIRMA1/BRIEF.RTF", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Hallo \\b Welt\\b0\\par}");
  auto f = neu();
  auto r = f->rtf();
  auto schritt = [](const char* pfad) { return Value::array({Value("FILE"), Value(pfad)}); };
  gui::driver::script(Value::array({schritt("K:\\QX5\\FIRMA1\\BRIEF.RTF"), schritt("K:\\QX5\\FIRMA1\\KOPIE.RTF"),
                                    schritt("K:\\QX5\\FIRMA1\\FEHLT.RTF")}));
  f->ToolButtonClick("Open");
  EXPECT_EQ(r->text().substr(0, 10), "Hallo Welt");
  EXPECT_EQ(f->var("cFileName").text(), "K:\\QX5\\FIRMA1\\BRIEF.RTF");
  r->setSel(0, 5);
  r->setSelText("Guten Tag");
  f->ToolButtonClick("Save");
  EXPECT_EQ(f->var("cFileName").text(), "K:\\QX5\\FIRMA1\\KOPIE.RTF");
  auto zweite = neu();
  zweite->LoadFile("K:\\QX5\\FIRMA1\\KOPIE.RTF");
  EXPECT_EQ(zweite->rtf()->text().substr(0, 14), "Guten Tag Welt");
  EXPECT_TRUE(dialogs::messageBoxes().empty());
  f->ToolButtonClick("Open");
  EXPECT_EQ(r->text().substr(0, 14), "Guten Tag Welt");
  EXPECT_EQ(f->var("cFileName").text(), "");
  ASSERT_EQ(dialogs::messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs::messageBoxes()[0].text, "File does not exist");
  EXPECT_EQ(gui::driver::stepsLeft(), 0);
}

// The save dialog proposes the current name, the open dialog "*.rtf".
TEST_F(RtfEditor, TheDialogsProposeTheirNames) {
  struct Fragen : gui::SystemDialogs {
    std::vector<gui::FileDialogRequest> gefragt;
    std::optional<std::string> fileDialog(const gui::FileDialogRequest& r) override {
      gefragt.push_back(r);
      return std::nullopt;
    }
    bool printPdf(const gui::PrintJob&, const std::string&, std::string& e) override {
      e = "none";
      return false;
    }
  } fragen;
  gui::setSystemDialogs(&fragen);
  gui::setUserPresent(true);
  auto f = neu();
  f->LoadFile("K:\\QX5\\FIRMA1\\ALT.RTF");
  f->ToolButtonClick("Save");
  f->ToolButtonClick("Open");
  gui::setUserPresent(false);
  gui::setSystemDialogs(nullptr);
  ASSERT_EQ(fragen.gefragt.size(), 2u);
  EXPECT_FALSE(fragen.gefragt[0].open);
  EXPECT_EQ(fragen.gefragt[0].fileName, "K:\\QX5\\FIRMA1\\ALT.RTF");
  EXPECT_EQ(gui::partOf(fragen.gefragt[0].parent->self()), f);
  EXPECT_TRUE(fragen.gefragt[1].open);
  EXPECT_EQ(fragen.gefragt[1].fileName, "*.rtf");
}

// Print hands the document to the layer's printer; where there is none the
// failure is logged, never taken for a print.
TEST_F(RtfEditor, PrintHandsTheDocumentOverAndLogsAFailure) {
  gui::takePrintedJobs();
  auto f = neu();
  f->rtf()->setText("Rechnung 4711");
  f->ToolButtonClick("Print");
  const std::vector<gui::PrintJob> jobs = gui::takePrintedJobs();
  ASSERT_EQ(jobs.size(), 1u);
  ASSERT_TRUE(jobs[0].hasDocument);
  EXPECT_EQ(jobs[0].document.plainText().substr(0, 13), "Rechnung 4711");
  EXPECT_NE(read("k/QX5/FIRMA1/QXERROR.LOG").find("not printed: kein Drucker"), std::string::npos);
}

// The outside editor runs only for menu code 5/1; when it cannot run, the
// document is not loaded again and the failure is logged.
TEST_F(RtfEditor, OutsideEditorOnlyForItsMenuCodeAndNotReloadedOnFailure) {
  auto f = neu();
  auto r = f->rtf();
  r->setText("Artikeltext");
  setPublic("aINIFirma", INIRead("[PARAMETER]\r\nART-RTF-TEXT = \"K:\\QX5\\FIRMA1\\ART.RTF\"\r\n"));
  setPublic("c_hwahl", Value("4/1"));
  f->ToolButtonClick("WordPad");
  EXPECT_FALSE(has("k/QX5/FIRMA1/ART.RTF"));
  setPublic("c_hwahl", Value("5/1 "));
  f->ToolButtonClick("WordPad");
  EXPECT_TRUE(has("k/QX5/FIRMA1/ART.RTF"));  // handed over
  EXPECT_NE(read("k/QX5/FIRMA1/QXERROR.LOG").find("outside editor failed"), std::string::npos);
  EXPECT_EQ(r->text(), "Artikeltext");
}

// Widening keeps the toolbar's height and stretches toolbar, status line and
// control; a change of the toolbar's width alone lays nothing out.
TEST_F(RtfEditor, ResizeStretchesTheParts) {
  auto f = neu();
  f->setSize(800, 395);
  f->Resize(800, 395);
  auto leiste = gui::partOf(f->var("oToolbar"));
  gui::Rect innen = f->calcClientRect({0, 0, 800, 395});
  EXPECT_EQ(leiste->rect().w, innen.w);
  EXPECT_EQ(leiste->rect().h, 40);
  EXPECT_EQ(gui::partOf(f->var("oStatusbar"))->rect().w, innen.w);
  EXPECT_EQ(f->rtf()->rect().w, innen.w);
  EXPECT_EQ(f->rtf()->rect().h, innen.h - 40 - 28);
}

}  // namespace
}  // namespace qx::pflege
