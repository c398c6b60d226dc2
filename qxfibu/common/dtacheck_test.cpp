// The payment file checker on files made here: a well-formed file of a
// header, a single payment and a trailer, and the framing faults.
#include <filesystem>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using DtaCheck = FibuDemo;

// A record of the length, kind and content; the rest blanks.
std::string satz(int laenge, char art, const std::string& ab6 = {}) {
  // Length and kind fill positions 1 to 5, so ab6 starts at position 6. The resize pads short
  // content with blanks and would cut longer content, which keeps the record at its stated length.
  char kopf[8];
  std::snprintf(kopf, sizeof kopf, "%04d", laenge);
  std::string s = std::string(kopf) + art + ab6;
  s.resize(static_cast<std::size_t>(laenge), ' ');
  return s;
}

// Splits at CR LF and keeps empty lines, which the section counts below rely on. Text after the
// last CR LF is dropped.
std::vector<std::string> zeilenOf(const std::string& t) {
  std::vector<std::string> z;
  for (std::size_t a = 0, p; (p = t.find("\r\n", a)) != std::string::npos; a = p + 2) z.push_back(t.substr(a, p - a));
  return z;
}

TEST_F(DtaCheck, WellFormedFileListsEveryField) {
  std::filesystem::create_directories(path("QX5/TEMP/ZV.2025"));
  std::string t = satz(768, 'T', "37040044");
  // The IBAN replaces as many characters as it has, 22, so the record keeps its 768 bytes and the
  // trailer starts where that length puts it.
  t.replace(420, 22, "DE89370400440532013000");  // IBAN at 421
  os::test::writeFile(path("QX5/TEMP/ZV.2025/AZV.DTA").string(),
                      satz(256, 'Q', "37040044") + t + satz(256, 'Z', "000000000001234"));
  auto r = eval({"QxDTACheck(\"R:\\QX5\\TEMP\\ZV.2025\\AZV.DTA\")"});
  ASSERT_EQ(r.size(), 1u) << output_;
  const auto z = zeilenOf(os::test::readFile(path("QX5/TEMP/ZV.2025/AZV_DTA.INI").string()));
  ASSERT_GE(z.size(), 2u);
  EXPECT_EQ(z[0], "[START]");
  // 256 + 768 + 256 bytes, right-aligned in seven places.
  EXPECT_EQ(z[1], "Laenge Datei :   1280");
  std::vector<std::size_t> sektionen;
  for (std::size_t i = 0; i < z.size(); ++i)
    if (z[i].rfind("[SATZ-", 0) == 0) sektionen.push_back(i);
  ASSERT_EQ(sektionen.size(), 3u);
  EXPECT_EQ(z[sektionen[0]], "[SATZ-Q]  // AZV Vorsatz");
  EXPECT_EQ(z[sektionen[1]], "[SATZ-T]  // AZV Einzelzahlungssatz");
  EXPECT_EQ(z[sektionen[2]], "[SATZ-Z]  // AZV Nachsatz");
  // Minus 2 takes off the section's own header and the empty line before the next one. After the
  // last section no empty line follows, so only 1 is taken off there.
  EXPECT_EQ(sektionen[1] - sektionen[0] - 2, 15u) << "one empty line before each section";
  EXPECT_EQ(sektionen[2] - sektionen[1] - 2, 36u);
  EXPECT_EQ(z.size() - sektionen[2] - 1, 5u);
  const std::string q1 = z[sektionen[0] + 1];
  // The part up to the closing quote has 17 characters and is filled to 55, so the label starts in
  // column 56.
  EXPECT_EQ(q1, "Feld  1  = \"0256\"" + std::string(55 - 17, ' ') + "//SatzL\x84nge");
  EXPECT_EQ(z[sektionen[0] + 5], "Feld  5  = \"" + std::string(35, ' ') + "\"" + std::string(55 - 48, ' ') +
                                     "//Auftraggebrdaten");
  EXPECT_EQ(z[sektionen[0] + 6], "Feld  5  = \"" + std::string(35, ' ') + "\"") << "further parts plain";
  // One line further back than the empty line: the last field of the Q record.
  EXPECT_EQ(z[sektionen[1] - 2], "Feld 12  = space(68)" + std::string(55 - 20, ' ') + "//Reserve");
  bool iban = false;
  for (const auto& l : z) iban |= l.rfind("Feld 12  = \"DE89370400440532013000             \"", 0) == 0;
  EXPECT_TRUE(iban);
  EXPECT_EQ(z[sektionen[2] + 3], "Feld  3  = \"000000000001234\"" + std::string(55 - 28, ' ') +
                                     "//Summe aller Betr\x84ge Vorkomma");
}

TEST_F(DtaCheck, FramingFaultsAndOtherFormats) {
  std::string w = satz(256, 'W', "2");
  w.replace(41, 140, std::string(140, 'x'));  // a long one-line field
  // The trailer states 256 bytes but only 100 are there, which gives the 356 bytes expected below.
  os::test::writeFile(path("QX5/TEMP/A.DTA").string(), w + satz(256, 'Z').substr(0, 100));
  os::test::writeFile(path("QX5/TEMP/B.DTA").string(), "ABCD0128Q");
  os::test::writeFile(path("QX5/TEMP/C.DTA").string(), satz(128, 'A') + satz(187, 'C') + satz(128, 'E'));
  auto r = eval({"QxDTACheck(\"R:\\QX5\\TEMP\\A.DTA\"), QxDTACheck(\"R:\\QX5\\TEMP\\B.DTA\"), "
                 "QxDTACheck(\"R:\\QX5\\TEMP\\C.DTA\"), QxDTACheck(\"R:\\QX5\\TEMP\\FEHLT.DTA\")"});
  ASSERT_EQ(r.size(), 1u) << output_;
  const auto a = zeilenOf(os::test::readFile(path("QX5/TEMP/A_DTA.INI").string()));
  bool lang = false;
  // 11 characters before the value and 142 with its quotes make 153, so the label follows the
  // quote without blanks.
  for (const auto& l : a) lang |= l == "Feld 10  = \"" + std::string(140, 'x') + "\"//N\x84here Angaben";
  EXPECT_TRUE(lang) << "a line past 55 characters is not cut";
  ASSERT_GE(a.size(), 3u);
  EXPECT_EQ(a[1], "Laenge Datei :    356");
  const auto fehler = std::find(a.begin(), a.end(), "**Fehler** Laenge falsch");
  ASSERT_NE(fehler, a.end());
  EXPECT_EQ(*(fehler + 2), "[SATZ-Z]  // AZV Nachsatz") << "the short rest is still listed";
  const auto b = zeilenOf(os::test::readFile(path("QX5/TEMP/B_DTA.INI").string()));
  // With no length in front, the report ends after the message and one line showing the 9 bytes.
  ASSERT_EQ(b.size(), 4u);
  EXPECT_EQ(b[2], "**Fehler** Datei falsch, die ersten 4 Stellen m\x81ssen die L\x84nge angeben");
  EXPECT_EQ(b[3], "9 ->ABCD0128Q");
  // 128 + 187 + 128 = 443: this format gets its length reported, but no section and no fault.
  EXPECT_EQ(zeilenOf(os::test::readFile(path("QX5/TEMP/C_DTA.INI").string())),
            (std::vector<std::string>{"[START]", "Laenge Datei :    443"}));
  // A missing file still gets a report, with length 0.
  EXPECT_EQ(zeilenOf(os::test::readFile(path("QX5/TEMP/FEHLT_DTA.INI").string())),
            (std::vector<std::string>{"[START]", "Laenge Datei :      0"}));
}

}  // namespace
}  // namespace qx::fibu::test
