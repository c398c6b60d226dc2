// The own banks on the demo company, through the classic masks as a clerk
// types them: the companions with the bank details under the bank's record
// number, sought by their whole key; the association stored blank without
// its account; what is refused (an empty or second account of a kind, a
// bank beyond record 9999); a second clerk waiting for the bank loads the
// companions the first one saved; the demo's bank details checked by an
// independent IBAN and BIC checker.
#include <chrono>
#include <thread>

#include "qxfibu/stamm/definition/definition_testutil.h"

namespace qx::fibu::test {
namespace {

using Banken = DefinitionDemo;

std::string tippen(const std::vector<std::string>& werte, const std::string& ende = "{\"CLICK\", \"Speichern\"}") {
  std::string s = "GuiTestScript({";
  for (const std::string& w : werte) s += (w.empty() ? std::string("") : "\"" + w + "\", ") + "13, ";
  return s + ende + "})";
}

// The companion of the bank (kind, account) and its second one, by their
// whole keys, as "name|BLZ|account|holder|TEXT5|BIC|IBAN|KEY2" and
// "name2|street|company no|currency|country".
const char* kBegleiter =
    "bB := {|k, n| IF(INFO->(DBSEEK('BN' + PADR(k, 15))) .AND. TRIM(INFO->KEY1) == k, TRIM(INFO->TEXT1) + '|' + "
    "TRIM(INFO->TEXT4) + '|' + TRIM(INFO->TEXT2) + '|' + TRIM(INFO->TEXT3) + '|' + LEFT(INFO->TEXT5, 10) + '|' + "
    "TRIM(INFO->TEXT6) + '|' + TRIM(INFO->TEXT7) + '|' + TRIM(INFO->KEY2), '-')}, "
    "bNr := {|a, k| IF(QXSEEK('INFO', 1, a + PADR(k, 15)) == 'EOF()', 'XXXX', STRZERO(INFO->(RECNO()), 4))}, nil";

TEST_F(Banken, ANewCreditorBankWritesBothCompanions) {
  auto r = evalM({kBegleiter,
                  tippen({"1810", "D", "1361", "Sparkasse", "37050198", "1234567", "Demo GmbH",
                          "DE89370400440532013000", "COLSDE33XXX", "ABC", "", "Ausland", "Weg 2", "4711", "USD", "US"}),
                  "INFO->(DBGOBOTTOM()), Def_KreditorZahl(28)", "cNr := EVAL(bNr, 'BK', '1810')",
                  "EVAL(bB, cNr)",
                  "INFO->(DBSEEK('BN' + PADR(cNr + '1', 15))), TRIM(INFO->TEXT1) + '|' + TRIM(INFO->TEXT2) + '|' + "
                  "TRIM(INFO->TEXT3) + '|' + TRIM(INFO->TEXT4) + '|' + TRIM(INFO->TEXT5) + '|' + TRIM(INFO->KEY2)"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_NE(r[3], "\"XXXX\"") << output_;
  // An association code without its account is stored as three blanks.
  EXPECT_EQ(r[4], "\"Sparkasse|37050198|1234567|Demo GmbH|          |COLSDE33XXX|DE89370400440532013000|1810\"")
      << output_ << meldungen_;
  EXPECT_EQ(r[5], "\"Ausland|Weg 2|4711|USD|US|1810\"") << output_;
}

// The first companion is sought by its whole key: when only the second
// one is there, the first is made anew and the second keeps its values.
TEST_F(Banken, TheFirstCompanionIsNeverTheSecond) {
  auto r = evalM({kBegleiter, "cNr := EVAL(bNr, 'BK', '1200')",
                  "INFO->(DBSEEK('BN' + PADR(cNr, 15))), INFO->(RLOCK()), INFO->ART := '', INFO->KEY1 := '', "
                  "INFO->(DBUNLOCK()), EVAL(bB, cNr)",
                  "QXSEEK('INFO', 1, 'BK' + PADR('1200', 15)), nil",
                  tippen({"", "", "", "Neue Bank", "", "", "", "", "", "", ""}), "Def_KreditorZahl(-1)",
                  "EVAL(bB, cNr)", "EVAL(bB, cNr + '1')"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[2], "\"-\"") << output_;
  EXPECT_EQ(r[6].rfind("\"Neue Bank|", 0), 0u) << output_;
  EXPECT_EQ(r[7].rfind("\"Demo GmbH Zahlungsverkehr|", 0), 0u) << output_;
}

// Esc in the mask keeps the companions as they were.
TEST_F(Banken, EscKeepsTheCompanions) {
  auto r = evalM({kBegleiter, "cNr := EVAL(bNr, 'BK', '1200')", "EVAL(bB, cNr)",
                  "QXSEEK('INFO', 1, 'BK' + PADR('1200', 15)), nil",
                  tippen({"", "", "", "Andere Bank", "99999999"}, "27"), "Def_KreditorZahl(-1)", "EVAL(bB, cNr)"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[2].rfind("\"Commerzbank K", 0), 0u) << output_;
  EXPECT_EQ(r[6], r[2]) << output_;
}

// What is refused, and leaves the banks of the kind as they were.
TEST_F(Banken, RefusedBanks) {
  const char* zaehlen = "nN := 0, INFO->(DBEVAL({|| nN++}, {|| INFO->ART == 'BK'})), nN";
  struct Fall {
    const char* wie;
    std::string vorher, skript;
    const char* meldung;
  } faelle[] = {
      {"leer", "nil", tippen({"", "D"}), "Bitte einen Kode"},
      {"zweimal", "nil", tippen({"1200"}), "schon vorhanden"},
      {"hinter Satz 9999", "AEVAL(ARRAY(10000 - INFO->(LASTREC())), {|| INFO->(DBAPPEND())}), INFO->(DBUNLOCK())",
       tippen({"1820"}), "9999"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.wie);
    frisch();
    auto r = evalM({zaehlen, f.vorher, f.skript, "INFO->(DBGOBOTTOM()), Def_KreditorZahl(28)", zaehlen});
    ASSERT_EQ(r.size(), 5u) << output_;
    EXPECT_EQ(r[4], r[0]) << output_;
    EXPECT_NE(meldungen_.find(f.meldung), std::string::npos) << meldungen_;
  }
}

// The debtor-payment bank has no companion; every button other than new
// and change asks the delete question; a changed account onto another
// bank's account keeps the old one.
TEST_F(Banken, DebtorPaymentBanks) {
  auto r = evalM({tippen({"1200", "Hausbank"}), "Def_DebitorZahl(28)", tippen({"1210", "Zweitbank"}),
                  "Def_DebitorZahl(28)", "QXSEEK('INFO', 1, 'BD1210'), nil", tippen({"1200"}), "Def_DebitorZahl(-1)",
                  "QXSEEK('INFO', 1, 'BD1210'), TRIM(INFO->TEXT1)", "GuiTestScript({'J'}), Def_DebitorZahl(-6)",
                  "QXSEEK('INFO', 1, 'BD1210')",
                  "nN := 0, INFO->(DBEVAL({|| nN++}, {|| INFO->ART == 'BN' .AND. TRIM(INFO->KEY2) $ '1200,1210'})), nN"});
  ASSERT_EQ(r.size(), 11u) << output_;
  EXPECT_EQ(r[7], "\"Zweitbank\"") << output_ << meldungen_;
  EXPECT_NE(meldungen_.find("schon vorhanden"), std::string::npos) << meldungen_;
  EXPECT_EQ(r[9], "\"EOF()\"") << output_;
  // The companions of the demo's four banks 1200 (the creditor-payment
  // bank and the payment runs' bank BL have two; the credit-note bank BG
  // of the demo bookings one), none of the debtor-payment banks.
  EXPECT_EQ(r[10], "6") << output_;
}

// F7 opens the list designer of the print kind; the report engine refuses
// its designer with its message.
TEST_F(Banken, ListDesignerOfThePrintKind) {
  auto r = evalM({"QXSEEK('INFO', 1, 'BL' + PADR('1200', 15)), INFO->(RLOCK()), INFO->TEXT3 := 'S', "
                  "INFO->(DBUNLOCK()), Def_DebitorLast(-6)"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(meldungen_, "") << "a direct-debit bank not printing to a file opens nothing";
  // The list's print definition is not in the demo: its message and the
  // designer's are confirmed.
  r = evalM({"GuiTestScript({13, 13}), QXSEEK('INFO', 1, 'BK' + PADR('1200', 15)), Def_KreditorZahl(-6)"});
  EXPECT_NE(meldungen_.find("Designer kann nicht Ausgef"), std::string::npos) << meldungen_ << output_;
}

// Clerk A holds the creditor bank 1200 and, once clerk B waits for it,
// changes its bank name and lets go.  B loads the companion after his wait
// and saves without touching it: A's name stays.
TEST_F(Banken, TheSecondClerkLoadsTheCompanionsAfterHisWait) {
  namespace fs = std::filesystem;
  const auto warte = [](const std::function<bool()>& da) {
    for (int i = 0; i < 600 && !da(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return da();
  };
  std::string ausgabeA;
  std::thread a([&] {
    qxeval({"QXSEEK('INFO', 1, 'BK' + PADR('1200', 15)), nRec := INFO->(RECNO()), INFO->(RLOCK()), "
            "QxStrfile('x', 'R:\\A.TXT'), nil",
            "nN := 0, bW := {|| nN++, IF(Qxfile('R:\\GO.TXT') .OR. nN > 600, nil, (SLEEP(5), EVAL(bW)))}, EVAL(bW), nN",
            "INFO->(DBSEEK('BN' + PADR(STRZERO(nRec, 4), 15))), INFO->(DBRLOCK(INFO->(RECNO()))), "
            "INFO->TEXT1 := 'Von A', INFO->(DBUNLOCK()), TRIM(INFO->KEY1)"},
           ausgabeA, {.mitFehlern = true});
  });
  const bool aHaelt = warte([&] { return fs::exists(path("A.TXT")); });
  std::string ausgabeB;
  std::thread b([&] {
    qxeval({"QXSEEK('INFO', 1, 'BK' + PADR('1200', 15)), nil",
            tippen({"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}), "Def_KreditorZahl(-1)"},
           ausgabeB, {.mitFehlern = true});
  });
  // B waits: his lock was refused and noted in the lock log.
  const bool bWartet = aHaelt && warte([&] {
    for (const auto& e : fs::recursive_directory_iterator(dir_.path()))
      if (e.path().filename() == "QXERROR_RLOCK.LOG") return true;
    return false;
  });
  os::test::writeFile(path("GO.TXT"), "go");
  a.join();
  b.join();
  ASSERT_TRUE(aHaelt) << ausgabeA;
  ASSERT_TRUE(bWartet) << ausgabeB;
  auto r = eval({"cNr := STRZERO(QXSEEK('INFO', 1, 'BK' + PADR('1200', 15)) + STR(INFO->(RECNO())), 4), nil",
                 "QXSEEK('INFO', 1, 'BK' + PADR('1200', 15)), INFO->(DBSEEK('BN' + PADR(STRZERO(INFO->(RECNO()), 4), 15))), "
                 "TRIM(INFO->TEXT1) + '|' + TRIM(INFO->KEY2)"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[1], "\"Von A|1200\"") << ausgabeA << ausgabeB;
}

TEST_F(Banken, TheDemoBankDetailsAreValid) {
  std::string out;
  os::test::runProgram({"/usr/bin/python3", "-c",
                        "import dbfread, sys\n"
                        "from stdnum import iban, bic\n"
                        "for r in dbfread.DBF(sys.argv[1], encoding='cp850'):\n"
                        "  if r['ART'] == 'BN' and r['TEXT7'].strip():\n"
                        "    print(r['KEY2'].strip(), iban.is_valid(r['TEXT7']), bic.is_valid(r['TEXT6']))\n",
                        path("QX5/FIRMA1/QXINFO.DBF")},
                       out, false);
  // the banks BK, BS and BL of bank 1200 and the credit-note bank BG the
  // demo bookings add
  EXPECT_EQ(out, "1200 True True\n1200 True True\n1200 True True\n1200 True True\n") << out;
}

}  // namespace
}  // namespace qx::fibu::test
