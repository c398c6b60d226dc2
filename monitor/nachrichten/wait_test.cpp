// The inbox and its writers: due times of every kind (midnight, leap days),
// the stored form of texts, replacing and withdrawing, the refusals, and
// two writers of one millisecond; python3-dbfread reads the tables.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <set>
#include <thread>

#include "basics/function/records/memokette.h"
#include "monitor/nachrichten/nachrichten_testutil.h"
#include "platform/lang/registry.h"
#include "platform/table/workarea.h"

namespace qx::monitor::test {
namespace {

class Inbox : public NachrichtenInstallation {
 protected:
  // The fields of the inbox's records (deleted ones too), in record order.
  std::vector<std::vector<std::string>> saetze(const std::string& user) {
    std::vector<std::vector<std::string>> r;
    table::KeepArea keep;
    table::WorkArea* a = table::useArea(true, "", "K:\\QX5\\QXWait_" + user + ".DBF", "LESEN", true);
    for (a->goTop(); !a->eof(); a->skip(1)) {
      std::vector<std::string> f;
      for (const char* n : {"KENNUNG", "DATNACHR", "ZEITNACHR", "DATORIG", "ZEITORIG", "ERSTELLER", "DATERST"})
        f.push_back(a->get(n).text());
      f.push_back(a->deleted() ? "*" : "");
      f.push_back(std::to_string(a->get("SNRTEXT").asInt()));
      r.push_back(f);
    }
    table::closeArea();
    return r;
  }
  Value schreibe(const Nachricht& n) { return QxWait_writeMsg(n); }
};

TEST_F(Inbox, DueTimesOfEveryKindAcrossMidnightAndLeapDays) {
  struct Fall {
    const char* art;
    double wert;
    const char* datum;
    const char* zeit;
    const char* datNachr;
    const char* zeitNachr;
    const char* zeitOrig;
  };
  const Fall faelle[] = {
      {"SOFORT", 0, "16.12.2026", "14:30", "20261216", "14:30:00", "14:30:00"},
      {"MIN", 30, "01.03.2024", "00:10:00", "20240229", "23:40:00", "00:10:00"},
      {"MIN", 15, "01.03.2023", "00:10:00", "20230228", "23:55:00", "00:10:00"},
      {"MIN", 0, "05.03.2020", "10:00", "20200305", "10:00:00", "10:00:00"},
      {"STD", 2, "16.12.2026", "09:00:00", "20261216", "07:00:00", "09:00:00"},
      {"STUNDEN", 3, "01.01.2027", "01:00:00", "20261231", "22:00:00", "01:00:00"},
      {"TAG", 5, "03.03.2024", "12:00:00", "20240227", "12:00:00", "12:00:00"},
      {"TAG", 10, "05.03.2020", "08:15:00", "20200224", "08:15:00", "08:15:00"},
      {"UNBEKANNT", 7, "16.12.2026", "11:11:11", "20261216", "11:11:11", "11:11:11"},
      {"", 4, "", "", "20261216", "08:00:00", "08:00:00"},
  };
  for (const Fall& f : faelle) {
    Nachricht n;
    n.user = "008";
    n.art = f.art;
    n.wert = f.wert;
    n.datum = f.datum;
    n.zeit = f.zeit;
    n.text = "x";
    const Value k = schreibe(n);
    ASSERT_TRUE(k.isText()) << f.art;
    const auto r = saetze("008").back();
    EXPECT_EQ(r[0], std::string(k.text()) + std::string(15 - k.text().size(), ' ')) << f.art;
    EXPECT_EQ(r[1], f.datNachr) << f.art << " " << f.datum;
    EXPECT_EQ(r[2], f.zeitNachr) << f.art << " " << f.datum;
    EXPECT_EQ(r[4], f.zeitOrig) << f.art;
    EXPECT_EQ(r[3], std::string(*f.datum ? "" : "20261216") + (*f.datum ? std::string(f.datum).substr(6, 4) +
                                                                               std::string(f.datum).substr(3, 2) +
                                                                               std::string(f.datum).substr(0, 2)
                                                                         : ""));
    EXPECT_EQ(r[5], "007") << "the monitor's user is the sender";
    EXPECT_EQ(r[6], "20261216");
  }
  // An unknown kind is one of "SOFORT": due at the given time; the text
  // block keeps the kind as written.
  const std::string aussen = vonAussen("008");
  EXPECT_NE(aussen.find("Art=\"UNBEKANNT\""), std::string::npos) << aussen;
}

TEST_F(Inbox, TheStoredTextAndItsBlockAsAnOutsideReaderSeesThem) {
  Nachricht n;
  n.user = "008";
  n.text = "Zeile 1\r\nRuf 'bitte' an: http://qx//x";
  n.name = "Lager";
  n.ersteller = "011";
  const Value k = schreibe(n);
  ASSERT_TRUE(k.isText());
  const std::string aussen = vonAussen("008");
  EXPECT_EQ(aussen, k.text() + "|20261216|08:00:00|20261216|08:00:00|011|b'[WAIT]\\r\\nArt=\"SOFORT\"\\r\\nName=\"Lager\""
                                "\\r\\nText=\\'Zeile 1<.>Ruf \\xefbitte\\xef an: http:<\\\\>qx<\\\\>x\\'\\r\\n'\n");
  EXPECT_EQ(nachrichtDekodieren(nachrichtKodieren(n.text)), "Zeile 1\r\nRuf \xEF" "bitte\xEF an: http://qx//x");
  // A text longer than one record of the store runs over a chain.
  n.text = std::string(400, 'a') + "Ende";
  schreibe(n);
  EXPECT_NE(vonAussen("008").find(std::string(400, 'a') + "Ende\\'"), std::string::npos) << vonAussen("008");
}

// Without a name of its own a message takes the monitor's, which comes
// from the users table padded to the field's width: it is stored trimmed,
// so that the display line reads "Buchhaltung: text".
TEST_F(Inbox, TheMonitorsPaddedNameIsStoredTrimmed) {
  set(mon_, "cUserName", Value("Buchhaltung                   "));
  Nachricht n;
  n.user = "008";
  n.text = "Kasse";
  ASSERT_TRUE(schreibe(n).isText());
  EXPECT_NE(vonAussen("008").find("|007|b'[WAIT]\\r\\nArt=\"SOFORT\"\\r\\nName=\"Buchhaltung\"\\r\\nText="),
            std::string::npos)
      << vonAussen("008");
}

TEST_F(Inbox, ReplacingAndWithdrawingLeaveOneVisibleMessage) {
  Nachricht n;
  n.user = "008";
  n.text = "erste";
  n.zeit = "15:00:00";
  const std::string k = schreibe(n).text();
  // 08:00:00 is 28,800,000 ms: one eight-digit count after the record's digits.
  EXPECT_EQ(k, "000000128800000");
  n.kennung = k;
  n.text = "zweite";
  n.zeit = "16:00";
  EXPECT_EQ(schreibe(n).text(), k);
  auto r = saetze("008");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0][0], std::string(15, ' '));
  EXPECT_EQ(r[0][7], "*");
  EXPECT_EQ(r[1][0], k);
  EXPECT_EQ(r[1][7], "");
  EXPECT_EQ(lang::eval("Array2Text(QxWait_getMsgInfo('" + k + "  ', '008'))").text(),
            "{\"" + k + "\",\"16.12.2026\",\"16:00:00\"}");
  EXPECT_EQ(lang::eval("LEN(QxWait_getMsgInfo('gibtsnicht', '008'))").asInt(), 0);
  EXPECT_EQ(lang::eval("QxWait_deleteMsg('" + k + "', '008')").asInt(), 0);
  r = saetze("008");
  EXPECT_EQ(r[1][0], std::string(15, ' '));
  EXPECT_EQ(r[1][7], "*");
  EXPECT_EQ(lang::eval("LEN(QxWait_getMsgInfo('" + k + "', '008'))").asInt(), 0);
  EXPECT_EQ(vonAussen("008"), "");
  // The writers close what they opened and leave the caller's area selected.
  EXPECT_EQ(table::areaByAlias("WAITWR"), nullptr);
  EXPECT_EQ(table::areaByAlias("DBTWAITWR"), nullptr);
}

TEST_F(Inbox, AMessageAtOneInTheMorningHasAFourteenCharacterIdentification) {
  naechsterTag(1, 0, 0);
  Nachricht n;
  n.user = "008";
  n.datum = "17.12.2026";
  const std::string k = schreibe(n).text();
  EXPECT_EQ(k, "00000013600000");
  EXPECT_EQ(QxWait_getMsgInfo(k, "008").arr().items.size(), 3u);
  n.kennung = k;
  n.text = "neu";
  EXPECT_EQ(schreibe(n).text(), k);
  EXPECT_EQ(vonAussen("008").find("neu") != std::string::npos, true);
}

TEST_F(Inbox, RefusalsEmptyRecipientNoFreeIdentificationAndNoFileName) {
  EXPECT_EQ(lang::eval("QxWait_writeMsg('', '', 'x')").asInt(), 1);
  EXPECT_EQ(lang::eval("QxWait_writeMsg('', '  ', 'x')").asInt(), 1);
  EXPECT_FALSE(has("k/QX5/QXWait_.DBF"));
  // Ten records whose identifications are the ten attempts of this
  // millisecond: record r clashes, so attempt r + 1 starts from it.
  ASSERT_EQ(QxWait_OpenDBF("008", "VORBEREITUNG"), 0);
  table::WorkArea* a = table::areaByAlias("VORBEREITUNG");
  for (long long p : {1, 2, 6, 12, 20, 30, 42, 56, 72, 90}) {
    a->append();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%07lld", p);
    a->put("KENNUNG", Value(std::string(buf) + "28800000"));
    a->unlock();
  }
  lang::callFunction("closedbf", {Value("VORBEREITUNG")});
  lang::callFunction("closedbf", {Value("DBTVORBEREITUNG")});
  table::useArea(true, "", "K:\\QX5\\QXMO_DBI.DBF", "VORHER", true);
  EXPECT_EQ(lang::eval("QxWait_writeMsg('', '008', 'x')").asInt(), 0);
  EXPECT_EQ(saetze("008").size(), 10u);
  ASSERT_FALSE(dialogs::messageBoxes().empty());
  EXPECT_EQ(dialogs::messageBoxes().back().text, "Fehler beim Erstellen der Nachricht!");
  EXPECT_EQ(table::currentArea()->alias(), "VORHER");
  EXPECT_EQ(table::areaByAlias("WAITWR"), nullptr);
  // A later millisecond is free again.
  clock_.advance(10);
  EXPECT_TRUE(lang::eval("QxWait_writeMsg('', '008', 'x')").isText());
  // A user number that would leave the folder makes no inbox.
  EXPECT_EQ(QxWait_OpenDBF("..\\007"), -1);
  EXPECT_EQ(lang::eval("QxWait_writeMsg('', '../x', 'x')").asInt(), 0);
}

TEST_F(Inbox, OpeningANewInboxMakesBothTablesAndAgainOnlyOpensThem) {
  EXPECT_EQ(lang::eval("QxWait_OpenDBF('009  ')").asInt(), 0);
  EXPECT_EQ(table::currentArea()->alias(), "WAIT");
  ASSERT_NE(table::areaByAlias("DBTWAIT"), nullptr);
  const std::string bau = python(
      "import dbfread,sys\nfor f in sys.argv[1:]: print([(x.name,x.type,x.length,x.decimal_count) for x in "
      "dbfread.DBF(f).fields])",
      native("k/QX5/QXWait_009.DBF") + " " + native("k/QX5/QxWait_009_.DBF"));
  EXPECT_EQ(bau,
            "[('KENNUNG', 'C', 15, 0), ('DATNACHR', 'C', 8, 0), ('ZEITNACHR', 'C', 8, 0), ('DATORIG', 'C', 8, 0), "
            "('ZEITORIG', 'C', 8, 0), ('ERSTELLER', 'C', 3, 0), ('DATERST', 'C', 8, 0), ('ZEITERST', 'C', 8, 0), "
            "('SNRTEXT', 'N', 7, 0)]\n[('DATSVOR', 'N', 7, 0), ('DATSZUR', 'N', 7, 0), ('INHALT', 'C', 140, 0)]\n");
  // A message written meanwhile is still there after opening again.
  lang::eval("QxWait_writeMsg('', '009', 'bleibt')");
  table::closeAll();
  EXPECT_EQ(QxWait_OpenDBF("009"), 0);
  EXPECT_EQ(table::areaByAlias("WAIT")->lastRec(), 1u);
  // The public cp_sbnr is the clerk's again.
  EXPECT_EQ(lang::eval("cp_sbnr").text(), "007");
}

// Two instances of one clerk started at the same moment (two processes let
// go together) both find the inbox missing: both open it, one made it.
TEST_F(Inbox, TwoProcessesOpeningANewInboxAtOnceBothOpenIt) {
  for (const char* user : {"021", "022", "023", "024", "025"}) {
    int tor[2];
    ASSERT_EQ(pipe(tor), 0);
    pid_t kinder[2];
    for (pid_t& k : kinder) {
      k = fork();
      if (k == 0) {
        close(tor[1]);
        char c;
        const bool los = ::read(tor[0], &c, 1) == 0;  // the parent closed the gate
        int r = 1;
        try {
          r = los && QxWait_OpenDBF(user) == 0 ? 0 : 1;
          table::closeAll();
        } catch (...) {
        }
        _exit(r);
      }
    }
    close(tor[0]);
    close(tor[1]);
    for (pid_t k : kinder) {
      int st = -1;
      // Each child ends by itself within the inbox's wait for the lock.
      for (int i = 0; i < 600 && waitpid(k, &st, WNOHANG) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (waitpid(k, &st, WNOHANG) == 0) {
        kill(k, SIGKILL);
        waitpid(k, &st, 0);
      }
      EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << user;
    }
    EXPECT_EQ(QxWait_OpenDBF(user), 0) << user;
    table::closeAll();
  }
}

// Two writers of one millisecond (the clock stands still): without one
// lock over the free-identification test and the append both would take
// the same identification.
TEST_F(Inbox, TwoWritersOfOneMillisecondNeverShareAnIdentification) {
  ASSERT_EQ(QxWait_OpenDBF("008"), 0);
  table::closeAll();
  auto schreiber = [&](const char* von) {
    for (int i = 0; i < 4; ++i) {
      Nachricht n;
      n.user = "008";
      n.text = std::string(von) + std::to_string(i);
      n.ersteller = von;
      EXPECT_TRUE(QxWait_writeMsg(n).isText());
    }
    table::closeAll();
  };
  std::thread t1(schreiber, "001"), t2(schreiber, "002");
  t1.join();
  t2.join();
  std::set<std::string> ids;
  const auto r = saetze("008");
  ASSERT_EQ(r.size(), 8u);
  for (const auto& s : r) ids.insert(s[0]);
  EXPECT_EQ(ids.size(), 8u);
}

// A writer stopped between the record and its text leaves a record whose
// text chain is 0: it reads as an empty text.
TEST_F(Inbox, ARecordWithoutItsTextReadsAsEmpty) {
  ASSERT_EQ(QxWait_OpenDBF("008", "X"), 0);
  table::WorkArea* a = table::areaByAlias("X");
  a->append();
  a->put("KENNUNG", Value("halb"));
  a->unlock();
  EXPECT_EQ(DBTRead(static_cast<std::int64_t>(a->get("SNRTEXT").asInt()), "DBTX"), "");
  EXPECT_EQ(lang::eval("Array2Text(QxWait_getMsgInfo('halb', '008'))").text(), "{\"halb           \",\"          \",\"        \"}");
}

}  // namespace
}  // namespace qx::monitor::test
