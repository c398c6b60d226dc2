// A list drawn into a window of the caller ("/SAY"): it stays inside the
// window's client area (fewer rows where the window is lower than the
// list's rows, moved in from an edge), and the caller's destroy by name
// takes its parts out of the window again.
#include <gtest/gtest.h>

#include "basics/masken/suchliste/mvsuche.h"
#include "basics/masken/suchliste/qxsuche.h"
#include "basics/masken/suchliste/suchliste_testutil.h"

namespace qx::suchliste::test {
namespace {

const std::vector<PwSatz> kSaetze = {{"BERTA", "B", "Zell"}, {"DORA", "B", "Mainz"}, {"EMIL", "B", "Aue"},
                                     {"GUSTAV", "B", "Celle"}, {"IDA", "B", "Bonn"}};

class SayListe : public SuchlisteTest {
 protected:
  void SetUp() override {
    SuchlisteTest::SetUp();
    pw(kSaetze);
  }
  // A window of the caller with a client area of about w x h pixels.
  static std::shared_ptr<gui::Dialog> fenster(int w, int h) {
    auto f = gui::newOf<gui::Dialog>("GuiDialog");
    lang::ArgList init{Value(), Value(), Value::array({Value(10), Value(10)}), Value::array({Value(w), Value(h)})};
    f->init(init.args());
    f->create();
    return f;
  }
};

TEST_F(SayListe, TheListStaysInsideTheCallersWindow) {
  // rows 2 to 14 of the 24-row screen: 12 rows of 16 pixels and more; with
  // two header rows, one, or none (the area is lowest then)
  struct Fall {
    const char* kopf;
    int w, h;
  } faelle[] = {{"/K2 ", 640, 420}, {"/K2 ", 640, 160}, {"/K2 ", 200, 420}, {"/K1 ", 640, 420},
                {"", 640, 420},     {"", 640, 160},     {"/A1 ", 640, 420}};
  int nr = 0;
  for (const Fall& f : faelle) {
    // a mask of its own per case: PWSUCHE's records with this header text
    const std::string maske = "SAY" + std::to_string(++nr);
    rec("I", maske.c_str(), 2, 5, 0, "14", "30", 0, f.kopf, "1 ");
    rec("B", maske.c_str(), 0, 0, 0, "", "", 0, "GRP = \"B\"");
    rec("T", maske.c_str(), 1, 0, 0, "", "", 0, "\"Name\"");
    rec("P", maske.c_str(), 0, 0, 10, "", "", 0, "PW->NAME");
    rec("P", maske.c_str(), 0, 12, 10, "", "", 0, "PW->ORT");
    auto eltern = fenster(f.w, f.h);
    int pw = 0, ph = 0;
    eltern->clientSize(pw, ph);
    const std::size_t vorher = eltern->childList().size();
    lang::eval("DBSELECTAREA('PW')");
    const Value o = QXSUCHE(maske, Value("PW"), Value("/SAY"), Value(""), eltern->self());
    ASSERT_TRUE(o.isObject()) << f.kopf << f.w << "x" << f.h;
    ASSERT_EQ(eltern->childList().size(), vorher + 1);
    const gui::PartRef bereich = eltern->childList().back();
    const gui::Rect r = bereich->rect();
    EXPECT_GE(r.x, 0) << f.kopf << f.w << "x" << f.h;
    EXPECT_GE(r.y, 0) << f.w << "x" << f.h;
    EXPECT_LE(r.x + r.w, pw) << f.w << "x" << f.h;
    EXPECT_LE(r.y + r.h, ph) << f.w << "x" << f.h;
    for (const gui::PartRef& k : bereich->childList()) {
      const gui::Rect kr = k->rect();
      const std::string fall = std::string("the browse inside its area, '") + f.kopf + "' " + std::to_string(f.w) +
                               "x" + std::to_string(f.h);
      EXPECT_GE(kr.x, 0) << fall;
      EXPECT_GE(kr.y, 0) << fall;
      EXPECT_LE(kr.x + kr.w, r.w) << fall;
      EXPECT_LE(kr.y + kr.h, r.h) << fall;
    }
    lang::ArgList keine{};
    lang::objectCall(o, "destroy", keine.args());
    EXPECT_EQ(bereich->status(), 0) << "destroyed with the list";
    eltern->destroy();
  }
}

}  // namespace
}  // namespace qx::suchliste::test
