// The entry fields of the demo's forms (the :cPict keys of every mask file
// in demo/QX5): a field that holds an amount or a rate with decimals shows
// and takes it in the German notation ("1.234,50"), as the booking form's
// amount does, so a clerk never reads "1234.50" in one field beside
// "1.234,50" in the list below it.  A picture of digits with a decimal
// point but without "@E" shows the English notation; "@X" (free format of
// every position, so a sign can be typed) is left to the clerk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace qx::fibu::listen {
namespace {

namespace fs = std::filesystem;

// The entry pictures in the English notation a mask text holds, each as
// "file: picture".
std::vector<std::string> englischeFelder(const std::string& name, const std::string& text) {
  std::vector<std::string> out;
  static const std::regex pict(R"re(^:cPict\s*=\s*"([^"]*)")re", std::regex::icase);
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, pict)) continue;
    const std::string p = m[1];
    if (p.find("@E") != std::string::npos || p.find("@X") != std::string::npos) continue;
    static const std::regex mitKomma(R"(9+[.,]9+)");
    if (std::regex_search(p, mitKomma)) out.push_back(name + ": " + p);
  }
  return out;
}

TEST(DemoEingaben, TheCheckFindsAnEnglishDecimalPicture) {
  EXPECT_EQ(englischeFelder("A", ":cPict      = \"99999999999.99\"\r\n").size(), 1u);
  EXPECT_EQ(englischeFelder("A", ":cPict      = \"999.99\"\r\n:nFlg = 14\r\n").size(), 1u);
  EXPECT_EQ(englischeFelder("A", ":cPict      = \"@E\"\r\n").size(), 0u);
  EXPECT_EQ(englischeFelder("A", ":cPict      = \"@X 99999999999.99\"\r\n").size(), 0u);
  EXPECT_EQ(englischeFelder("A", ":cPict      = \"99999\"\r\n:cPict = \"@!\"\r\n").size(), 0u);
}

TEST(DemoEingaben, DecimalFieldsOfTheFormsAreGerman) {
  const fs::path dir = fs::path(QX_SOURCE_DIR) / "demo" / "QX5";
  std::vector<std::string> englisch;
  int masken = 0;
  for (const auto& f : fs::directory_iterator(dir)) {
    std::string ext = f.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ext != ".MSK") continue;
    ++masken;
    std::ifstream in(f.path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    for (const std::string& e : englischeFelder(f.path().filename().string(), s.str())) englisch.push_back(e);
  }
  EXPECT_GT(masken, 50);
  std::string liste;
  for (const std::string& e : englisch) liste += "\n  " + e;
  EXPECT_TRUE(englisch.empty()) << "fields in the English notation:" << liste;
}

}  // namespace
}  // namespace qx::fibu::listen
