#include "platform/pdf/pdf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/fileops.h"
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

struct Wort {
  double x0, y0, x1, y1;
  std::string text;
};

std::vector<Wort> woerterVon(const std::string& pfad) {
  const std::string boxen = os::test::shellOutput("pdftotext -bbox '" + pfad + "' - 2>&1");
  std::vector<Wort> out;
  for (std::size_t p = boxen.find("<word "); p != std::string::npos; p = boxen.find("<word ", p + 1)) {
    Wort w;
    if (std::sscanf(boxen.c_str() + p, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &w.x0, &w.y0, &w.x1,
                    &w.y1) != 4)
      continue;
    const std::size_t a = boxen.find('>', p) + 1;
    w.text = boxen.substr(a, boxen.find('<', a) - a);
    out.push_back(w);
  }
  return out;
}

// Lines the face sets alone are set from what pango gave for each of their
// characters; a line with a character that needs more (a combining mark, a
// control character) goes through pango's layout whole.  Both kinds stand
// alike: the same words at the same places, the lines one line height
// apart, in the regular and the bold face, at the full size and on a page
// set smaller.
TEST_F(PdfWriter, LinesSetFromTheFacesCharactersStandAsPangoSetsThem) {
  const std::string gemeinsam = "Konto 10000 M\xC3\xBCller Gr\xC3\xB6\xC3\x9F" "e 1.234,50 \xE2\x82\xAC";
  struct Fall {
    const char* name;
    std::string anders;  // a line through pango's layout
    bool fett;
    bool kleiner;
  };
  const Fall faelle[] = {
      {"combining mark", gemeinsam + " e\xCC\x81", false, false},
      {"control character", gemeinsam + " \x07", false, false},
      {"combining mark, bold", gemeinsam + " e\xCC\x81", true, false},
      {"combining mark, page set smaller", gemeinsam + " e\xCC\x81", false, true},
      {"control character, bold, page set smaller", gemeinsam + " \x07", true, true},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.name);
    Writer w;
    std::string error;
    ASSERT_TRUE(w.open("C:\\FACE.PDF", Seitenformat{}, error)) << error;
    std::vector<std::string> zeilen{gemeinsam, fall.anders, gemeinsam, fall.anders, gemeinsam};
    if (fall.kleiner) zeilen.push_back(std::string(200, 'w'));
    std::vector<std::size_t> fett;
    if (fall.fett) fett = {0, 1, 2, 3, 4};
    w.page(zeilen, {}, fett);
    ASSERT_TRUE(w.close(error)) << error;
    const std::vector<Wort> woerter = woerterVon(tmp_ / "FACE.PDF");
    // the five words of the common part, in each of the five lines
    std::vector<std::vector<Wort>> linien;
    for (const Wort& wort : woerter) {
      if (wort.text == "Konto") linien.emplace_back();
      if (!linien.empty() && linien.back().size() < 6) linien.back().push_back(wort);
    }
    ASSERT_EQ(linien.size(), 5u);
    for (std::size_t l = 1; l < linien.size(); ++l) {
      ASSERT_EQ(linien[l].size(), linien[0].size());
      for (std::size_t i = 0; i < linien[l].size(); ++i) {
        EXPECT_EQ(linien[l][i].text, linien[0][i].text);
        EXPECT_NEAR(linien[l][i].x0, linien[0][i].x0, 1e-6) << "line " << l << " word " << linien[l][i].text;
        EXPECT_NEAR(linien[l][i].x1, linien[0][i].x1, 1e-6) << "line " << l << " word " << linien[l][i].text;
        EXPECT_NEAR(linien[l][i].y0 - linien[l - 1][i].y0, linien[1][i].y0 - linien[0][i].y0, 1e-2)
            << "line " << l;
      }
    }
    const double hoehe = linien[1][0].y0 - linien[0][0].y0;
    if (fall.kleiner) EXPECT_LT(hoehe, 9.0);
    else EXPECT_GT(hoehe, 9.0);
    const std::string fonts = os::test::shellOutput("pdffonts '" + (tmp_ / "FACE.PDF") + "' 2>&1");
    EXPECT_EQ(fonts.find("Bold") != std::string::npos, fall.fett) << fonts;
  }
}

TEST_F(PdfWriter, AFileThatCannotBeMadeIsReported) {
  Writer w;
  std::string error;
  EXPECT_FALSE(w.open("C:\\FEHLT\\LISTE.PDF", Seitenformat{}, error));
  EXPECT_FALSE(error.empty());
  std::string e2;
  EXPECT_FALSE(w.close(e2));
}


// The print folder's file is opened again by the writer: a link laid at
// its name since it was made is not followed, and the file it points to
// stays as it was.
TEST_F(PdfWriter, APrintFileReplacedByALinkIsNotWrittenThrough) {
  env_.set("QX_PRINT_DIR", tmp_.path());
  const std::string druck = os::newPrintFile("C:\\", "LISTE");
  ASSERT_EQ(druck, "C:\\LISTE-1.pdf");
  os::test::writeFile(tmp_ / "KONTEN.DBF", "konten");
  std::filesystem::remove(tmp_ / "LISTE-1.pdf");
  std::filesystem::create_symlink(tmp_ / "KONTEN.DBF", tmp_ / "LISTE-1.pdf");
  Writer w;
  std::string error;
  EXPECT_FALSE(w.open(druck, Seitenformat{}, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(os::test::readFile(tmp_ / "KONTEN.DBF"), "konten");
}

}  // namespace
}  // namespace qx::pdf
