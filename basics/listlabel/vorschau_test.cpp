// The preview window, driven by the scripted driver headless.
#include <gtest/gtest.h>

#include <filesystem>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/listlabel/binding.h"
#include "platform/gui/runtime.h"
#include "platform/lang/eval.h"
#include "platform/pdf/pdf.h"

namespace qx {
namespace {

using lang::Value;

class VorschauFensterTest : public test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    std::filesystem::create_directories(native("c/QX5/TEMP"));
    pdf::Writer w;
    std::string fehler;
    ASSERT_TRUE(w.open("C:\\QX5\\TEMP\\LISTE-VORSCHAU.PDF", pdf::Seitenformat{}, fehler)) << fehler;
    w.page({"Kontenliste", "1200 Bank"});
    ASSERT_TRUE(w.close(fehler));
  }
};

TEST_F(VorschauFensterTest, TheScriptZoomsSavesAndClosesIt) {
  VorschauFenster zeige = vorschauFenster();
  ASSERT_NE(zeige, nullptr) << "the window is installed at load";
  // Nobody to answer: the preview closes at once.
  zeige("C:\\QX5\\TEMP\\LISTE-VORSCHAU.PDF", "K:\\QX5\\FIRMA1\\LISTE.LST");
  EXPECT_EQ(lang::eval("GuiTestLog()").arr().items.size(), 0u);
  lang::eval(
      "GuiTestScript({{'CLICK', 'Vergr\x94\xe1" "ern'}, {'CLICK', 'Speichern'}, 13, {'CLICK', 'Schlie\xe1" "en'}})");
  zeige("C:\\QX5\\TEMP\\LISTE-VORSCHAU.PDF", "K:\\QX5\\FIRMA1\\LISTE.LST");
  const Value log = lang::eval("GuiTestLog()");
  bool gezeigt = false;
  for (const Value& z : log.arr().items) gezeigt |= z.isText() && z.text() == "Vorschau: LISTE.LST";
  EXPECT_TRUE(gezeigt) << lang::eval("Variable2Text(GuiTestLog())").text();
  // The copy in the print folder (here the temp folder).
  EXPECT_TRUE(has("c/QX5/TEMP/LISTE-1.pdf"));
  ASSERT_FALSE(dialogs::messageBoxes().empty());
  // Told as the file lies on this system, in the box for notices.
  EXPECT_EQ(dialogs::messageBoxes().back().text, "Gespeichert als\r\n" + native("c/QX5/TEMP/LISTE-1.pdf"));
  EXPECT_EQ(dialogs::messageBoxes().back().colour.asInt(), kHinweisFarbe);
  const gui::PartRef aktiv = gui::activeWindow();
  EXPECT_TRUE(!aktiv || aktiv->captionText().rfind("Vorschau", 0) != 0) << "the window is gone";
}

}  // namespace
}  // namespace qx
