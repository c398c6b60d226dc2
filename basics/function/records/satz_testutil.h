// Test scaffolding of the record helpers: the temporary installation of the
// file helpers' tests plus small tables made from structures, opened shared
// under an alias with their index files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateitest_util.h"
#include "platform/lang/settings.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx::test {

class RecordTables : public Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    lang::threadSettings().softSeek = false;
    lang::threadSettings().deleted = false;
    lang::threadSettings().exclusive = false;
    setPublic("CP_SATZLOCK_ERRORSYSMELDUNGEN", lang::Value(""));
    setPublic("cp_datum", lang::Value("17.12.2026"));
    setPublic("aINIFirma", lang::Value::newArray());
    setPublic("aINIQxDateien", lang::Value::newArray());
  }
  void TearDown() override {
    table::closeAll();
    setPublic("CP_SATZLOCK_ERRORSYSMELDUNGEN", lang::Value(""));
    lang::threadSettings().softSeek = false;
    Installation::TearDown();
  }

  // Windows path of a table in the company's data folder.
  static std::string dataPath(const std::string& name) { return "K:\\QX5\\FIRMA1\\" + name; }

  // Creates the table (and one index file per key expression, named
  // <name><n>.NTX) and opens it shared in a new work area under the alias.
  table::WorkArea& makeTable(const std::string& name, const table::Structure& s,
                             const std::vector<std::string>& keys = {}, std::string alias = {}) {
    if (alias.empty()) alias = name;
    table::createTable(dataPath(name), s);
    table::WorkArea* a = table::useArea(true, "", dataPath(name), alias, true);
    EXPECT_NE(a, nullptr);
    for (std::size_t i = 0; i < keys.size(); ++i)
      a->orderCreate(dataPath(name + std::to_string(i + 1)), keys[i], {}, false);
    if (!keys.empty()) {
      a->orderListClear();
      for (std::size_t i = 0; i < keys.size(); ++i) a->orderListAdd(dataPath(name + std::to_string(i + 1)));
      a->setOrder(1);
    }
    return *a;
  }

  // Appends records with the given values in field order, unlocked.
  static void fill(table::WorkArea& a, const std::vector<std::vector<lang::Value>>& rows) {
    for (const auto& r : rows) {
      ASSERT_TRUE(a.append());
      for (std::size_t i = 0; i < r.size(); ++i) a.put(static_cast<int>(i + 1), r[i]);
    }
    a.unlock();
    a.goTop();
  }

  // A file of the source tree with CR LF line ends, as installed.
  static std::string readSource(const std::string& rel) {
    std::string raw = os::test::readFile(std::string(QX_SOURCE_DIR) + "/" + rel), out;
    for (char c : raw) {
      if (c == '\n' && (out.empty() || out.back() != '\r')) out += '\r';
      out += c;
    }
    return out;
  }

  static std::string field(table::WorkArea& a, const std::string& name) {
    lang::Value v = a.get(name);
    return v.isText() ? v.text() : std::string();
  }
  static std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
};

}  // namespace qx::test
