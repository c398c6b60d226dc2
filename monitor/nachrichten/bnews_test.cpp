// Breaking news and message files: the news queued for every recipient and
// written for branch users, the file read in on the other side, the file
// kept when a message could not be queued, a file name that would leave
// the export folder, and scan-folder files that are no INI text.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <tuple>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "monitor/nachrichten/nachrichten_testutil.h"
#include "platform/lang/registry.h"
#include "platform/table/workarea.h"

namespace qx::monitor::test {
namespace {

class BNews : public NachrichtenInstallation {
 protected:
  void SetUp() override {
    NachrichtenInstallation::SetUp();
    std::filesystem::create_directories(native("k/QX5/EMAIL/BNEWS"));
    std::filesystem::create_directories(native("k/QX5/EMAIL/WAIT"));
    std::filesystem::create_directories(native("k/QX5/EMAIL/WAITSAVE"));
    ini("\"BNEWS_\" + cGStelleNr + \"_\" + cSBNR + \".INI\"");
    table::createTable("K:\\QX5\\QXFILSYS.DBF", {{"SBNR", 'C', 5, 0}, {"GSTELLE_NR", 'C', 3, 0}, {"AKTIV", 'C', 1, 0}});
    table::WorkArea* f = table::useArea(true, "", "K:\\QX5\\QXFILSYS.DBF", "FILFUELLEN", true);
    for (const auto& [sb, nr, aktiv] : std::vector<std::tuple<const char*, const char*, const char*>>{
             {"050", "5", "J"}, {"060", "6", "N"}, {"070", "7", ""}}) {
      f->append();
      f->put("SBNR", Value(sb));
      f->put("GSTELLE_NR", Value(nr));
      f->put("AKTIV", Value(aktiv));
      f->unlock();
    }
    table::closeArea();
  }
  void ini(const std::string& datei) {
    QxStrfile("[QXWAIT]\r\nSCAN-DIR=\"\\QX5\\EMAIL\\WAIT\\\"\r\n[BNEWS]\r\nEXPORT-PFAD=\"\\QX5\\EMAIL\\BNEWS\"\r\nEXPORT-DATEI=" +
                  datei + "\r\n",
              QxGetDir("QxMonitor.INI"), false);
  }
  std::string datei(const std::string& rel) { return has(rel) ? read(rel) : std::string("<fehlt>"); }
  std::string textVon(const std::string& user, bool letzte = true) {
    table::KeepArea keep;
    if (QxWait_OpenDBF(user, "LIES") != 0) return "<keine>";
    table::WorkArea* a = table::areaByAlias("LIES");
    if (letzte) a->goBottom();
    const std::string r = a->eof() ? "<leer>" : lang::eval("DBTRead(LIES->SNRTEXT, 'DBTLIES')").text();
    lang::callFunction("closedbf", {Value("LIES")});
    lang::callFunction("closedbf", {Value("DBTLIES")});
    return r;
  }
};

TEST_F(BNews, TheNewsIsQueuedForEveryoneAndWrittenForActiveBranchesThenReadInThere) {
  const Value r = lang::eval(
      "QxWait_WriteBNews({'008', '050', '060', '070'}, 'Server steht' + CHR(13) + CHR(10) + 'Bitte \"nicht\" "
      "//neu starten' + CHR(39) + 's', '007', 'Zentrale')");
  EXPECT_EQ(lang::eval("Array2Text(QxWait_WriteBNews('008', 'eins'))").text(), "{0}");
  ASSERT_TRUE(r.isArray());
  EXPECT_EQ(lang::callFunction("Array2Text", {r}).text(), "{0,0,0,0}");
  for (const char* u : {"008", "050", "060", "070"})
    EXPECT_NE(textVon(u, false).find("Art=\"BNEWS-NEWS\""), std::string::npos) << u;
  // Branch 6 is inactive; 5 and 7 get their files, each block after an
  // empty line.
  EXPECT_FALSE(has("k/QX5/EMAIL/BNEWS/BNEWS_6_060.INI"));
  const std::string f5 = datei("k/QX5/EMAIL/BNEWS/BNEWS_5_050.INI");
  EXPECT_EQ(f5,
            "\r\n[BNEWS]\r\nDATUM   = '16.12.2026'\r\nUHR     = '08:00:00'\r\nART     = 'BNEWS-NEWS'\r\nWERT    = 0\r\n"
            "TEXT    = 'Server steht<.>Bitte \"nicht\" <\\>neu starten\xEFs'\r\nAN      = '050'\r\nVON     = '007'\r\n"
            "VONNAME = 'Zentrale'\r\n");
  EXPECT_TRUE(has("k/QX5/EMAIL/BNEWS/BNEWS_7_070.INI"));
  // A second call appends a second readable section.
  lang::eval("QxWait_WriteBNews('050', 'zweite', '007', 'Zentrale')");
  const std::string datei5 = "K:\\QX5\\EMAIL\\BNEWS\\BNEWS_5_050.INI";
  EXPECT_EQ(lang::eval("LEN(INIRead('" + datei5 + "'))").asInt(), 2);
  // The branch reads the file in: one message per section, the file goes.
  // (Both sides share this installation: the branch's inbox holds the two
  // queued messages already.)
  auto anzahl = [] { return lang::eval("QxWait_OpenDBF('050', 'Z'), Z->(LASTREC())").asInt(); };
  const long long vorher = anzahl();
  lang::eval("closedbf('Z'), closedbf('DBTZ')");
  EXPECT_EQ(lang::eval("QxWait_ImportFromDatei('" + datei5 + "')").asInt(), 0);
  EXPECT_FALSE(has("k/QX5/EMAIL/BNEWS/BNEWS_5_050.INI"));
  EXPECT_EQ(anzahl(), vorher + 2);
  lang::eval("closedbf('Z'), closedbf('DBTZ')");
  EXPECT_NE(textVon("050").find("Text='zweite'"), std::string::npos);
  // The scan on the branch side shows the text as it was written.
  set(mon_, "aUserDBI", INIRead("[PARAMETER]\r\nWAIT-DEAKTIV=\"J\"\r\n"));
  set(mon_, "cUserNr", Value("050"));
  ASSERT_EQ(QxWait_OpenDBF("050"), 0);
  set(mon_, "nBNewsStatus", Value(2));
  QxWait_Scan();
  EXPECT_NE(text(mon_, "cMsgText").find("Server steht\r\nBitte \"nicht\" //neu starten\xEFs"), std::string::npos)
      << text(mon_, "cMsgText");
  // Missing or empty files.
  EXPECT_EQ(QxWait_ImportFromDatei("K:\\QX5\\EMAIL\\BNEWS\\FEHLT.INI"), -1);
  QxStrfile("", "K:\\QX5\\EMAIL\\BNEWS\\LEER.INI", false);
  EXPECT_EQ(QxWait_ImportFromDatei("K:\\QX5\\EMAIL\\BNEWS\\LEER.INI"), -1);
}

TEST_F(BNews, AFileWhoseMessageCouldNotBeQueuedIsKept) {
  QxStrfile("[BNEWS]\r\nDATUM='16.12.2026'\r\nUHR='08:00:00'\r\nART='SOFORT'\r\nWERT=0\r\nTEXT='gut'\r\nAN='008'\r\n"
            "[BNEWS]\r\nDATUM='16.12.2026'\r\nUHR='08:00:00'\r\nART='SOFORT'\r\nWERT=0\r\nTEXT='ohne'\r\nAN=''\r\n",
            "K:\\QX5\\EMAIL\\BNEWS\\TEIL.INI", false);
  EXPECT_EQ(QxWait_ImportFromDatei("K:\\QX5\\EMAIL\\BNEWS\\TEIL.INI"), -1);
  EXPECT_TRUE(has("k/QX5/EMAIL/BNEWS/TEIL.INI"));
  EXPECT_NE(textVon("008").find("Text='gut'"), std::string::npos);
}

TEST_F(BNews, AFileNameThatLeavesTheExportFolderIsRefused) {
  for (const char* name : {"\"..\\\\BOESE.INI\"", "\"C:\\\\BOESE.INI\"", "\"sub\\\\\" + cSBNR", "123"}) {
    ini(name);
    const Value r = lang::eval("QxWait_WriteBNews('050', 'x', '007', 'Zentrale')");
    EXPECT_EQ(lang::callFunction("Array2Text", {r}).text(), "{-1}") << name;
  }
  EXPECT_FALSE(has("k/QX5/EMAIL/BOESE.INI"));
  EXPECT_FALSE(has("c/BOESE.INI"));
  // The message itself is queued in any case.
  EXPECT_NE(textVon("050").find("BNEWS-NEWS"), std::string::npos);
}

// The scan folder: files of the user with any extension (also .TXT), not
// those of others, not a file that is no INI text; a file's KENNUNG
// replaces the "K-" section of the save file, two files of one KENNUNG
// leave the later.
TEST_F(BNews, TheScanFolderFillsANewInbox) {
  QxStrfile("[A]\r\nKENNUNG=\"K1\"\r\nDATUM=\"16.12.2026\"\r\nUHR=\"09:00:00\"\r\nART=\"MIN\"\r\nWERT=15\r\nNAME=\"Eins\"\r\n"
            "TEXT=\"erste Fassung\"\r\nSBNR=\"011\"\r\n",
            "K:\\QX5\\EMAIL\\WAIT\\009.INI", false);
  QxStrfile("[B]\r\nKENNUNG=\"K1\"\r\nDATUM=\"16.12.2026\"\r\nUHR=\"09:00:00\"\r\nART=\"SOFORT\"\r\nNAME=\"Eins\"\r\n"
            "TEXT=\"zweite Fassung\"\r\nSBNR=\"011\"\r\n",
            "K:\\QX5\\EMAIL\\WAIT\\009.TXT", false);
  QxStrfile("[C]\r\nDATUM=\"16.12.2026\"\r\nUHR=\"10:00:00\"\r\nART=\"TAG\"\r\nWERT=1\r\nNAME=\"Drei\"\r\nTEXT=QUIT()\r\n",
            "K:\\QX5\\EMAIL\\WAIT\\009.ABC", false);
  QxStrfile(std::string("\x00\x01\x02 kein INI", 11), "K:\\QX5\\EMAIL\\WAIT\\009.BIN", false);
  QxStrfile("[X]\r\nTEXT=\"fremd\"\r\n", "K:\\QX5\\EMAIL\\WAIT\\0091.INI", false);
  QxStrfile("[X]\r\nTEXT=\"fremd\"\r\n", "K:\\QX5\\EMAIL\\WAIT\\008.INI", false);
  QxStrfile("[K-K1]\r\nDATUM=\"01.12.2026\"\r\nTEXT=\"alt\"\r\n[Z]\r\nDATUM=\"02.12.2026\"\r\nUHR=\"07:00:00\"\r\n"
            "TEXT=\"gesichert\"\r\n",
            "K:\\QX5\\EMAIL\\WAITSAVE\\009.INI", false);
  ASSERT_EQ(QxWait_OpenDBF("009"), 0);
  const std::string aussen = vonAussen("009");
  // Save file order: K-K1 (replaced by the later file, .TXT after .INI),
  // then Z, then the file without KENNUNG.
  std::istringstream in(aussen);
  std::vector<std::string> z;
  for (std::string l; std::getline(in, l);) z.push_back(l);
  ASSERT_EQ(z.size(), 3u) << aussen;
  EXPECT_NE(z[0].find("|20261216|09:00:00|20261216|09:00:00|011|b'[WAIT]\\r\\nArt=\"SOFORT\"\\r\\nName=\"Eins\"\\r\\n"
                      "Text=\\'zweite Fassung\\'"),
            std::string::npos)
      << z[0];
  EXPECT_NE(z[1].find("|20261202|07:00:00|20261202|07:00:00|"), std::string::npos) << z[1];
  EXPECT_NE(z[2].find("|20261215|10:00:00|20261216|10:00:00||b'[WAIT]\\r\\nArt=\"TAG\"\\r\\nName=\"Drei\"\\r\\n"
                      "Text=\\'QUIT()\\'"),
            std::string::npos)
      << z[2];
  EXPECT_EQ(aussen.find("fremd"), std::string::npos);
  // The identifications: four digits of the record and the milliseconds.
  EXPECT_EQ(z[0].substr(0, z[0].find('|')).size(), 12u) << z[0];
  EXPECT_TRUE(has("k/QX5/EMAIL/WAIT/009.INI"));
}

}  // namespace
}  // namespace qx::monitor::test
