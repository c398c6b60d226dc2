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
