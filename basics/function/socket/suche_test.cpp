// The search over open tables into the result table of the cargo folder.
#include "basics/function/socket/suche.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "basics/function/ini/ini.h"
#include "basics/function/records/satz_testutil.h"
#include "basics/function/socket/qxsocket.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"

namespace qx::socket {
namespace {

using lang::Value;

// Six KUNDE records, indexed on NAME, stand ready for each search, and the result tables land in
// the folder that CARGO_DIR names.
class UniSuche : public test::RecordTables {
 protected:
  void SetUp() override {
    RecordTables::SetUp();
    std::filesystem::create_directories(native("c/QX5/TEMP"));
    std::filesystem::create_directories(native("k/QX5/CARGO"));
    setPublic("cQXTemp", Value("C:\\QX5\\TEMP\\"));
    // The number carries blanks on both sides, while the first test expects the table name
    // ZWSOC007 without them.
    setPublic("cp_sbnr", Value(" 007 "));
    setPublic("aINIFirma", INIRead("[SOCKET]\r\nCARGO_DIR=\"K:\\QX5\\CARGO\"\r\n"));
    lang::declarePublic("XP_SocketServer", newQxSocket());
    table::WorkArea& k = makeTable("KUNDE", {{"NAME", 'C', 20, 0}, {"ORT", 'C', 10, 0}}, {"NAME"});
    // Record numbers follow this order and the expected lines use them: MEIER is 1, MUELLER 2, MU
    // 3, MUENCH 4, MUESLI 5 and SCHMIDT 6.
    fill(k, {{Value("MEIER"), Value("Berlin")},
             {Value("MUELLER"), Value("Berlin")},
             {Value("MU"), Value("Berlin")},
             {Value("MUENCH"), Value("Hamburg")},
             {Value("MUESLI"), Value("Berlin")},
             {Value("SCHMIDT"), Value("Berlin")}});
  }
  void TearDown() override {
    lang::declarePublic("XP_SocketServer", Value());
    RecordTables::TearDown();
  }
  // The result table as "SNR:SUCHE" lines, read by an outside reader.
  std::string ergebnis(const std::string& name) {
    return os::test::shellOutput("/usr/bin/python3 -c \"import dbfread,sys\nfor r in dbfread.DBF(sys.argv[1]): "
                                 "print('%d:%s' % (r['SNR'], r['SUCHE']))\" '" +
                                 native("k/QX5/CARGO/" + name + ".DBF") + "'");
  }
  static Value eintrag(const char* wert, const char* bedingung, const char* text) {
    return Value::array({Value("KUNDE"), Value(1LL), Value(wert), Value(bedingung), Value(text)});
  }
};

TEST_F(UniSuche, EachRecordOnceWithTheTextOfTheFirstEntryThatFoundIt) {
  // MUE reaches records 2, 4 and 5, but 4 lies in Hamburg and is left for the second entry. M then
  // matches all five names with that letter and adds just 1 and 3, since the others have their
  // line already.
  const Value suche = Value::array({eintrag("MUE", "ORT='Berlin'", "TRIM(NAME)+' '+ORT"),
                                    eintrag("MUENCH", ".T.", "'zwei '+NAME"), eintrag("M", ".T.", "'drei'")});
  const std::string name = QxUniSuche(suche);
  EXPECT_EQ(name, "ZWSOC007");
  // MU is shorter than MUE and is not found by it; MUENCH fails the first
  // condition and comes with the second entry.
  EXPECT_EQ(ergebnis(name), "2:MUELLER Berlin\n5:MUESLI Berlin\n4:zwei MUENCH\n1:drei\n3:drei\n");
  // The search must leave no working variable behind and must end with the table current that was
  // current before.
  EXPECT_FALSE(lang::variableExists("nSuchGefunden"));
  EXPECT_EQ(lang::eval("ALIAS()").text(), "KUNDE");
}

TEST_F(UniSuche, OneEntryAndAConditionThatNeverHolds) {
  // A single entry may be passed without an outer array. The condition sees the running hit count,
  // still 0 at MUELLER and MUENCH, so record 5 gets in by its number.
  EXPECT_EQ(ergebnis(QxUniSuche(eintrag("MUE", "nSuchGefunden > 0 .OR. RECNO() = 5", "cAliasSuche+NAME"))),
            "5:TELEMUESLI\n");
  EXPECT_EQ(ergebnis(QxUniSuche(eintrag("M", ".F.", "NAME"))), "");
}

TEST_F(UniSuche, TenThousandHitsInAllAndNoMore) {
  table::WorkArea& v = makeTable("VIELE", {{"NAME", 'C', 10, 0}}, {"NAME"});
  std::vector<std::vector<Value>> rows;
  for (int i = 0; i < 10005; ++i) rows.push_back({Value("A" + std::to_string(100000 + i))});
  fill(v, rows);
  // All 10005 names begin with A, so the first entry alone reaches the limit. The second would
  // find MEIER, which shows that the limit holds across entries.
  const Value suche = Value::array({Value::array({Value("VIELE"), Value(1LL), Value("A"), Value(".T."), Value("NAME")}),
                                    eintrag("M", ".T.", "NAME")});
  const std::string out = ergebnis(QxUniSuche(suche));
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 10000);
  EXPECT_EQ(out.find("MEIER"), std::string::npos);
}

}  // namespace
}  // namespace qx::socket
