// Bar codes drawn into a PDF page, rendered by pdftoppm and read back by
// zbarimg (both independent of this code).
#include "platform/pdf/balken.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "platform/os/os_testutil.h"
#include "platform/pdf/pdf.h"

namespace qx::pdf {
namespace {

class Balken : public ::testing::Test {
 protected:
  void SetUp() override { env_.set("QX_DRIVE_C", tmp_.path()); }
  // The codes zbarimg finds on the page with the bar codes given.
  std::string gelesen(const std::vector<Balkenfeld>& balken) {
    Writer w;
    std::string fehler;
    EXPECT_TRUE(w.open("C:\\B.PDF", Seitenformat{}, fehler)) << fehler;
    std::vector<std::string> zeilen{"Etiketten"};
    for (const Balkenfeld& b : balken) {
      (void)b;
      for (int i = 0; i < 3; ++i) zeilen.emplace_back();
      zeilen.push_back("    " + b.code.klartext);
      zeilen.emplace_back();
    }
    std::vector<Balkenfeld> gesetzt = balken;
    for (std::size_t i = 0; i < gesetzt.size(); ++i) gesetzt[i].zeile = 1 + i * 5;
    w.page(zeilen, gesetzt);
    EXPECT_TRUE(w.close(fehler)) << fehler;
    os::test::shellOutput("pdftoppm -r 200 -png -singlefile '" + tmp_ / "B.PDF" + "' '" + tmp_ / "b" + "' 2>&1");
    return os::test::shellOutput("zbarimg -q '" + tmp_ / "b.png" + "' 2>/dev/null");
  }
  static Balkenfeld feld(Balkencode c) {
    Balkenfeld b;
    b.spalte = 4;
    b.code = std::move(c);
    return b;
  }
  os::test::TempDir tmp_;
  os::test::EnvGuard env_;
};

TEST_F(Balken, Ean13IsReadBackWithItsCheckDigit) {
  // 12 digits get their check digit; 13 digits are taken as they are.
  const Balkencode zwoelf = ean13("400638133393");
  EXPECT_EQ(zwoelf.klartext, "4006381333931");
  EXPECT_EQ(std::accumulate(zwoelf.module.begin(), zwoelf.module.end(), 0), 95);
  const std::string z = gelesen({feld(zwoelf), feld(ean13(" 5901234123457 "))});
  EXPECT_NE(z.find("EAN-13:4006381333931"), std::string::npos) << z;
  EXPECT_NE(z.find("EAN-13:5901234123457"), std::string::npos) << z;
}

TEST_F(Balken, Gs1128IsReadBackWithItsIdentifiers) {
  const Balkencode c = gs1_128("(01)04012345678901(10)AB-12");
  EXPECT_EQ(c.klartext, "(01)04012345678901(10)AB-12");
  const std::string z = gelesen({feld(c), feld(gs1_128("(00)340123450000000018"))});
  // zbar gives the data with the separating FNC1 as GS (29).
  EXPECT_NE(z.find("CODE-128:0104012345678901\x1d" "10AB-12"), std::string::npos) << z;
  EXPECT_NE(z.find("CODE-128:00340123450000000018"), std::string::npos) << z;
}

TEST_F(Balken, AValueThatIsNoCodeGivesNoBars) {
  for (const char* falsch : {"4006381333932", "40063813339", "40063813339A", ""})
    EXPECT_TRUE(ean13(falsch).module.empty()) << falsch;
  EXPECT_TRUE(gs1_128("").module.empty());
  EXPECT_TRUE(gs1_128("Gr\xc3\xb6\xc3\x9f" "e").module.empty());
}

}  // namespace
}  // namespace qx::pdf
