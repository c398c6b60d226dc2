// Test scaffolding of the index run: a small company (K:\QX5\FIRMA1\) with a
// catalogue, its system table and tables made from structures, the
// progress window's mask beside the program, and helpers to read the run's
// report and log files.
#pragma once

#include <regex>
#include <string>
#include <vector>

#include "basics/function/helpers/fortschritt.h"
#include "basics/function/indexrun/indexlauf.h"
#include "basics/function/catalogue/qxopen_testutil.h"
#include "platform/lang/settings.h"

namespace qx::test {

class IndexLaufTest : public KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    kept_ = std::make_unique<PublicsKept>(std::vector<std::string>{
        "XP_PROGRESSINDEX", "XP_PROGRESSMINI", "c_hwahl", "oQXHaupt", "n_lkey", "CP_START1", "CP_START2",
        "CP_SATZLOCK_ERRORSYSMELDUNGEN", "aSeq", "nZ", "oCRTBox"});
    setPublic("XP_PROGRESSINDEX", lang::Value());
    setPublic("c_hwahl", lang::Value("MENU/1"));
    setPublic("aSeq", lang::Value::newArray());
    setOhneBenutzer(true);
    fortschritt::reset();
    maske(true);
    table::createTable(kDaten + std::string("QXSYSDAT.DBF"), {{"FIRMA_DISP", 'C', 20, 0}});
    table::WorkArea* a = table::useArea(true, "DBFNTX", kDaten + std::string("QXSYSDAT.DBF"), "MKSYS", false);
    a->append();
    a->put("FIRMA_DISP", lang::Value("Muster GmbH"));
    a->unlock();
    table::closeArea();
  }
  void TearDown() override {
    setOhneBenutzer(std::nullopt);
    fortschritt::reset();
    KatalogTest::TearDown();
    kept_.reset();
  }

  static constexpr const char* kDaten = "K:\\QX5\\FIRMA1\\";

  // The progress window's mask beside the program, or none.
  void maske(bool da) {
    if (da) {
      write("c/QX5/PROG/QXINDEX.MSK", "[MASKE]\r\n");
    } else {
      std::filesystem::remove(native("c/QX5/PROG/QXINDEX.MSK"));
    }
  }
  // A catalogue: the PARAMETER and QXSYSDAT sections, then the text.
  void katalogMit(const std::string& entries, const std::string& parameter = {}) {
    katalog("[PARAMETER]\n" + parameter + "[QXSYSDAT]\nDATEI=\"QXSYSDAT.DBF\"\nALIAS=\"SYSDAT\"\n" + entries);
  }
  // A company table of NR (N 5) and NAME (C 10).
  void tab(const std::string& file, const std::vector<std::string>& names) { tabelle(kDaten + file, names); }
  std::string datei(const std::string& name) const { return read("k/QX5/FIRMA1/" + name); }
  bool gibt(const std::string& name) const { return has("k/QX5/FIRMA1/" + name); }
  static std::vector<std::string> zeilen(const std::string& text) {
    std::vector<std::string> out;
    std::size_t p = 0;
    while (p < text.size()) {
      std::size_t e = text.find("\r\n", p);
      if (e == std::string::npos) e = text.size();
      out.push_back(text.substr(p, e - p));
      p = e + 2;
    }
    return out;
  }
  static std::vector<std::string> seq() {
    std::vector<std::string> out;
    for (const lang::Value& v : publicValue("aSeq").arr().items) out.push_back(v.text());
    return out;
  }
  static std::uint32_t anzahl(const std::string& file) {
    table::WorkArea* a = table::useArea(true, "DBFNTX", std::string(kDaten) + file, "ZAEHL", true, true);
    const std::uint32_t n = a->lastRec();
    table::closeArea();
    return n;
  }
  // The report text of the progress window of a full run.
  static std::string fensterLog() {
    auto w = progressOf(publicValue("XP_PROGRESSINDEX"));
    return w ? w->cLog.text() : std::string();
  }

 private:
  std::unique_ptr<PublicsKept> kept_;
};

}  // namespace qx::test
