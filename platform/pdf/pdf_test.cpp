#include "platform/pdf/pdf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/os/os_testutil.h"

namespace qx::pdf {
namespace {

class PdfWriter : public ::testing::Test {
 protected:
  void SetUp() override { env_.set("QX_DRIVE_C", tmp_.path()); }
  os::test::TempDir tmp_;
  os::test::EnvGuard env_;
};

TEST_F(PdfWriter, PagesComeOutAsTheyWereGiven) {
  Writer w;
  std::string error;
  Seitenformat f;
  f.titel = "Kontenliste";
  ASSERT_TRUE(w.open("C:\\LISTE.PDF", f, error)) << error;
  for (int s = 1; s <= 3; ++s) {
    std::vector<std::string> zeilen{"Kopf Seite " + std::to_string(s), "1200    Bank         1.234,50",
                                    "Größe übrig"};
    // A line far wider than the page is set smaller, not cut.
    if (s == 2) zeilen.push_back(std::string(180, 'x') + "ENDE");
    w.page(zeilen);
  }
  ASSERT_TRUE(w.close(error)) << error;
  EXPECT_EQ(w.pages(), 3);
  const std::string pfad = tmp_ / "LISTE.PDF";
  const std::string info = os::test::shellOutput("pdfinfo '" + pfad + "' 2>&1");
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  EXPECT_NE(info.find("Kontenliste"), std::string::npos) << info;
  const std::string text = os::test::shellOutput("pdftotext -layout '" + pfad + "' - 2>&1");
  EXPECT_NE(text.find("Kopf Seite 1"), std::string::npos) << text;
  EXPECT_NE(text.find("1200    Bank         1.234,50"), std::string::npos) << text;
  EXPECT_NE(text.find("Größe übrig"), std::string::npos) << text;
  EXPECT_NE(text.find("xENDE"), std::string::npos) << text;
  // Pages are separated by form feeds in pdftotext's output.
  EXPECT_LT(text.find("Kopf Seite 1"), text.find('\f'));
  EXPECT_GT(text.find("Kopf Seite 3"), text.rfind('\f', text.find("Kopf Seite 3")));
}

// A page taller and wider than the room between the margins is set smaller
// as a whole: every line stays on its page, in its order, inside the
// margins, and the lines named bold are set in the bold face.
TEST_F(PdfWriter, APageTooTallAndTooWideIsSetSmallerWithinTheMargins) {
  Writer w;
  std::string error;
  Seitenformat f;
  ASSERT_TRUE(w.open("C:\\GROSS.PDF", f, error)) << error;
  std::vector<std::string> zeilen;
  for (int i = 1; i <= 150; ++i) zeilen.push_back("Z" + std::to_string(i) + " " + std::string(i == 77 ? 160 : 20, 'y'));
  w.page(zeilen, {}, {0, 149});
  w.page({"klein"});
  ASSERT_TRUE(w.close(error)) << error;
  const std::string pfad = tmp_ / "GROSS.PDF";
  const std::string text = os::test::shellOutput("pdftotext -f 1 -l 1 -raw '" + pfad + "' - 2>&1");
  std::size_t bei = 0;
  for (int i = 1; i <= 150; ++i) {
    const std::size_t n = text.find("Z" + std::to_string(i) + " y", bei);
    ASSERT_NE(n, std::string::npos) << "line " << i << " missing or out of order:\n" << text;
    bei = n;
  }
  // every word's box lies within the page's margins (15 mm = 42.5 pt on 595 x 842 pt)
  const std::string boxen = os::test::shellOutput("pdftotext -f 1 -l 1 -bbox '" + pfad + "' - 2>&1");
  int woerter = 0;
  for (std::size_t p = boxen.find("<word "); p != std::string::npos; p = boxen.find("<word ", p + 1)) {
    double x0, y0, x1, y1;
    ASSERT_EQ(std::sscanf(boxen.c_str() + p, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &x0, &y0,
                          &x1, &y1), 4);
    EXPECT_GE(x0, 42.0);
    EXPECT_GE(y0, 42.0);
    EXPECT_LE(x1, 595.3 - 42.0);
    EXPECT_LE(y1, 841.9 - 42.0);
    ++woerter;
  }
  EXPECT_EQ(woerter, 300);
  const std::string fonts = os::test::shellOutput("pdffonts '" + pfad + "' 2>&1");
  EXPECT_NE(fonts.find("Bold"), std::string::npos) << fonts;
}

TEST_F(PdfWriter, AFileThatCannotBeMadeIsReported) {
  Writer w;
  std::string error;
  EXPECT_FALSE(w.open("C:\\FEHLT\\LISTE.PDF", Seitenformat{}, error));
  EXPECT_FALSE(error.empty());
  std::string e2;
  EXPECT_FALSE(w.close(e2));
}

}  // namespace
}  // namespace qx::pdf
