// Received mail sets in the IN folder and the account's id table, on the
// monitor's test installation; python3-dbfread reads the id table.
#include "monitor/email/eingang.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "basics/function/ini/ini.h"
#include "monitor/email/email.h"
#include "monitor/kern/monitor_testutil.h"
#include "platform/table/workarea.h"

namespace qx::monitor::email::test {
namespace {

using monitor::test::MonitorInstallation;

// Each test gets an IN folder, a monitor published as oQxMonitor and a mail object for the account
// POST.EINGANG. The order in SetUp matters: neuesEmail looks the account up in the monitor's
// loaded settings, so both must be in place first.
class Eingang : public MonitorInstallation {
 protected:
  void SetUp() override {
    MonitorInstallation::SetUp();
    std::filesystem::create_directories(native("k/QX5/EMAIL/IN"));
    mon_ = newMonitor();
    setPublic("oQxMonitor", mon_);
    set(mon_, "aUserDBI", INIRead("[EMAIL]\r\n[ADMIN]\r\n[POST.EINGANG]\r\nAUSGANG = \"J\"\r\nKONTO-INHABER = \"Anna\"\r\n"));
    o_ = neuesEmail("POST.EINGANG", "", 2);
    ASSERT_FALSE(o_.isNil());
  }
  std::string in(const std::string& f) { return read("k/QX5/EMAIL/IN/" + f); }
  Value mon_, o_;
};

TEST_F(Eingang, StemsOfOneMillisecondAreAllDifferent) {
  std::set<std::string> stems;
  for (int i = 0; i < 50; ++i) stems.insert(mailStamm("K:\\QX5\\EMAIL\\IN\\"));  // the clock stands still
  EXPECT_EQ(stems.size(), 50u);
  EXPECT_EQ(stems.begin()->substr(0, 2), "16");
  EXPECT_EQ(stems.begin()->size(), 10u);
  EXPECT_EQ(*stems.begin(), "1628800000");
}

TEST_F(Eingang, APlainMailGivesItsFourFilesWithTheINILast) {
  const std::string base = idBasis("K:\\QX5\\EMAIL\\IN\\", "POST.EINGANG");
  EXPECT_EQ(base, "K:\\QX5\\EMAIL\\ID_POSTEINGANG");
  EmpfangeneMail m;
  m.kennung = "uid-1";
  m.sender = "kunde@example.org";
  // 450 characters, which the INI spreads over keys of 200 characters: EMPFAENGER and EMPFAENGER-2
  // take 400, EMPFAENGER-3 the last 50 with the z.
  m.empfaenger = std::string(449, 'a') + "z";
  m.datum = "Wed, 16 Dec 2026 08:00:00 +0100";
  m.betreff = "Angebot \"Sommer\"";
  m.text = "Hallo";
  // One name carries its colon and the other does not; the header file must show both as
  // name=value without it.
  m.kopfzeilen = {{"From:", "kunde@example.org"}, {"Subject", "Angebot"}};
  const std::string stem = mailStamm("K:\\QX5\\EMAIL\\IN\\");
  ASSERT_TRUE(schreibeSet(o_, m, stem, base));
  EXPECT_EQ(in("E" + stem + ".ATT"), "[E" + stem + ".1]\r\nName = 'HTML-HEADER-INFO.TXT'\r\n");
  EXPECT_EQ(in("E" + stem + ".1"),
            "[HEADER]\r\nID=uid-1\r\nID-DBF=K:\\QX5\\EMAIL\\ID_POSTEINGANG\r\nFrom=kunde@example.org\r\nSubject=Angebot\r\n");
  EXPECT_EQ(in("E" + stem + ".TXT"), "Von     : kunde@example.org\r\nAn      : " + m.empfaenger +
                                         "\r\nDatum   : Wed, 16 Dec 2026 08:00:00 +0100\r\nBetreff : Angebot \"Sommer\"\r\n\r\nHallo");
  const Value ini = INIRead("K:\\QX5\\EMAIL\\IN\\E" + stem + ".INI");
  EXPECT_EQ(INIFind(ini, Value("EMAIL"), "KONTO").text(), "POST.EINGANG");
  EXPECT_EQ(INIFind(ini, Value("EMAIL"), "EMPFAENGER").text(), std::string(200, 'a'));
  EXPECT_EQ(INIFind(ini, Value("EMAIL"), "EMPFAENGER-3").text(), std::string(49, 'a') + "z");
  EXPECT_EQ(INIFind(ini, Value("EMAIL"), "BETREFF").text(), "Angebot \"Sommer\"");
  EXPECT_EQ(INIFind(ini, Value("EMAIL"), "AUSGANG").text(), "J");
  EXPECT_EQ(INIFind(ini, Value("EMAIL"), "THREAD").asDouble(), 2);
  // INIFind returns the subject with its outer quotes resolved, so the raw text is needed to see
  // that a value containing double quotes is stored in single ones, and that the default LESEBEST
  // "N" writes no key.
  const std::string roh = in("E" + stem + ".INI");
  EXPECT_NE(roh.find("'Angebot \"Sommer\"'"), std::string::npos) << roh;
  EXPECT_LT(roh.find("EMPFAENGER-2"), roh.find("BETREFF"));
  EXPECT_EQ(roh.find("LESEBEST"), std::string::npos);
}

TEST_F(Eingang, LongTextAndHtmlBecomeSideFilesInOrder) {
  set(o_, "nEinstellungenTextGroesse", Value(5));
  EmpfangeneMail m;
  m.kennung = "uid-2";
  // The attachments hold numbers 1 and 2, so the text becomes .3, the HTML .4 and the header file
  // .5. The text of 10 characters exceeds the limit of 5: the text file keeps 01234 and a pointer,
  // the side file the whole text.
  m.anhaenge = {{"A.PDF", "Ex.1"}, {"B.PDF", "Ex.2"}};
  m.text = "0123456789";
  m.html = "<p>x</p>";
  const std::string stem = mailStamm("K:\\QX5\\EMAIL\\IN\\");
  ASSERT_TRUE(schreibeSet(o_, m, stem, "K:\\QX5\\EMAIL\\ID_X"));
  EXPECT_EQ(in("E" + stem + ".3"), "0123456789");
  EXPECT_EQ(in("E" + stem + ".4"), "<p>x</p>");
  EXPECT_NE(in("E" + stem + ".5").find("[HEADER]"), std::string::npos);
  EXPECT_NE(in("E" + stem + ".TXT").find("\r\n\r\n01234\r\nREST IM ANHANG QXBODYTEXT.TXT !"), std::string::npos);
}

TEST_F(Eingang, ASideFileThatCannotBeWrittenStopsTheMailAndRemovesItsSet) {
  EmpfangeneMail m;
  m.kennung = "uid-3";
  m.html = "<p>x</p>";
  // mailStamm has already created E<stem>.TXT, so a failed set has to take that claim away too,
  // not only what schreibeSet wrote.
  const std::string stem = mailStamm("K:\\QX5\\EMAIL\\IN\\");
  // The side file's name is taken by a folder.
  std::filesystem::create_directories(native("k/QX5/EMAIL/IN/E" + stem + ".1"));
  EXPECT_FALSE(schreibeSet(o_, m, stem, "K:\\QX5\\EMAIL\\ID_X"));
  EXPECT_FALSE(has("k/QX5/EMAIL/IN/E" + stem + ".INI"));
  EXPECT_FALSE(has("k/QX5/EMAIL/IN/E" + stem + ".TXT"));
  EXPECT_FALSE(has("k/QX5/EMAIL/IN/E" + stem + ".ATT"));
}

TEST_F(Eingang, TheIdTableStartsWithItsHeaderRecordAndRecordsMails) {
  const std::string base = idBasis("K:\\QX5\\EMAIL\\IN\\", "POST.EINGANG");
  table::WorkArea* id = idTabelleOeffnen(base);
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(id->recno(), 1u);
  EXPECT_EQ(zaehlText(0, 0), "Anzahl    (0000000000/0000000000)");
  long long n = -1, s = -1;
  zaehlLesen(zaehlText(12, 3456), n, s);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(s, 3456);
  // The key is cut from 120 to 100 characters, so a search has to use the cut form.
  mailErfassen(*id, std::string(120, 'k'), 7);
  EXPECT_TRUE(id->seek(Value(std::string(100, 'k'))));
  // The areas are closed before another process reads the table; id must not be used after this.
  table::closeAll();
  EXPECT_TRUE(has("k/QX5/EMAIL/ID_POSTEINGANG.NTX"));
  const std::string cmd = "/usr/bin/python3 -c \"import dbfread,sys; [print('|'.join(r[f] for f in "
                          "('KEY','LFDNR','DATUM','UHR','GELOESCHT'))) for r in dbfread.DBF(sys.argv[1])]\" " +
                          native("k/QX5/EMAIL/ID_POSTEINGANG.DBF");
  // The header record has only key and date, hence its empty fields; the number 7 comes out
  // right-aligned in six places.
  const std::string out = monitor::test::befehlsAusgabe(cmd);
  EXPECT_EQ(out, "Anzahl    (0000000000/0000000000)||20261216||\n" + std::string(100, 'k') + "|     7|20261216|08:00|N\n");
}

}  // namespace
}  // namespace qx::monitor::email::test
