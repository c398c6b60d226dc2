// The payroll booking import (menu W/3) on the demo company: the sample
// file of kind S_P posted through the mask "FI LOHN" (accounts without
// leading zeros, the default account on the credit side, the cost-centre
// map, the voucher number and date of the parameters, the sign, the run
// recorded, the files kept), the amounts of the fixed-column kinds, the
// checks that stop the run before anything is booked, the refusals, and a
// run killed at every write whose rerun never books a line twice.
#include <filesystem>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/import/import_testutil.h"

namespace qx::fibu::test {
namespace {

class LohnImport : public ImportDemo {
 protected:
  // The parameter record changed before the run (assignments to its fields, P->...).
  static std::string param(const std::string& zuweisungen) {
    return "DBUSEAREA(.T., 'DBFNTX', cQXLaufwerk + cQXVerzeichniss + 'QXZ24.DBF', 'P', .F.), " + zuweisungen +
           ", P->(DBCLOSEAREA())";
  }
  // The run through the mask with the period and booking date, then the
  // answers to the messages.
  static std::string lauf(const std::string& periode = "2024/03", const std::string& antworten = "") {
    return "cp_sbnr := '001', cp_datum := '15.04.2024', GuiTestClock(36000, '20240415'), GuiTestScript({13, 13, '" + periode +
           "', 13, '20240331', 13, {'CLICK', 'Import'}" + (antworten.empty() ? "" : ", " + antworten) +
           "}), QxVerarbeitungLohn()";
  }
  // The journal lines of kind S_P/IBM after record nB: "debit>credit amount kst voucher date kind;".
  static std::string journal() {
    return "OPENPERIODE(2024, 3), cJ := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cJ += TRIM(SOLL) + '>' + "
           "TRIM(HABEN) + ' ' + LTRIM(STR(BETRAG, 12, 2)) + ' ' + TRIM(KST) + ' ' + TRIM(BEL_NR) + ' ' + BEL_DAT + ' ' + "
           "TRIM(BUCH_ART) + ' ' + TRIM(ST_SCHL) + ST_SH + ';'}, {|| RECNO() > nB})), CLOSEPERIODE(), cJ";
  }
  static constexpr const char* kVorher = "nB := (OPENPERIODE(2024, 3), BUCH->(LASTREC())), CLOSEPERIODE(), nB";
  static std::string parameterText() {
    return "(DBUSEAREA(.T., 'DBFNTX', cQXLaufwerk + cQXVerzeichniss + 'QXZ24.DBF', 'P', .F.), "
           "cP := P->L_PERIODE + '|' + P->L_DATUM + '|' + TRIM(P->L_SB) + '|' + P->L_BUCHDAT + '|' + "
           "LTRIM(STR(P->L_ANZ)) + '|' + TRIM(P->L_LAUF), P->(DBCLOSEAREA()), cP)";
  }
};

// The demo's sample file: 0004120 is booked on 4120 against the default
// credit account 1200; cost centre 0001 becomes 1 and the map makes it 100;
// the second line takes the parameters' voucher number and the booking
// date, its sign makes it negative and its cost centre 0 is none.  The run
// is recorded, the file kept as QXZ24.1; after three runs the last three
// files are QXZ24.1 to QXZ24.3.  hledger agrees with the totals.
TEST_F(LohnImport, TheSampleFileIsPostedAndTheRunRecorded) {
  auto r = eval({kVorher, lauf("2024/03", "13"), "GuiTestLog()", journal(), parameterText()});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(output_.find("Error"), std::string::npos) << output_;
  EXPECT_NE(r[2].find("FI LOHN OK"), std::string::npos) << r[2];
  EXPECT_EQ(r[3], "\"4120>1200 2500.00 100 L-2403 20240331 S_P  ;4120>1200 -180.50  LOHN 20240331 S_P  ;\"") << output_;
  EXPECT_EQ(r[4], "\"202403|20240415|001|20240331|2|\"") << output_;
  EXPECT_EQ(lies("QX5/FIRMA1/QXZ24.1"), lies("QX5/FIRMA1/LOHN_S_P.TXT"));
  if (hledgerDa()) {
    const std::string out = hledgerVergleich(path("QX5/FIRMA1").string(), "202403", Eroeffnung::ausDenSummen);
    EXPECT_EQ(out.substr(0, 3), "OK ") << out;
  }
  // two more runs with other files: the last three kept, the newest first
  for (const char* n : {"2", "3"}) {
    os::test::writeFile(firma(std::string("L") + n + ".TXT"), std::string("4120;1200;;L-") + n + ";310324;;1.00;;x\r\n");
    r = eval({param(std::string("P->DATEI := 'L") + n + ".TXT'"), lauf("2024/03", "13")});
    ASSERT_EQ(r.size(), 2u) << output_;
  }
  EXPECT_EQ(lies("QX5/FIRMA1/QXZ24.1"), lies("QX5/FIRMA1/L3.TXT"));
  EXPECT_EQ(lies("QX5/FIRMA1/QXZ24.2"), lies("QX5/FIRMA1/L2.TXT"));
  EXPECT_EQ(lies("QX5/FIRMA1/QXZ24.3"), lies("QX5/FIRMA1/LOHN_S_P.TXT"));
}

// The fixed columns of kind IBM: characters 1-9 and 11-12 of the amount are
// cents (000012345,67 is 12345.67), the sign "-" makes it negative; a
// selection drops the lines it rejects, and one that rejects all ends with
// "KEIN DATENSATZ".  With the file deleted after the run it is gone.
TEST_F(LohnImport, TheFixedColumnKindReadsCentsAndTheSelectionDrops) {
  auto zeile = [](const std::string& soll, const std::string& betrag, const std::string& vz, const std::string& t) {
    auto f = [](std::string s, std::size_t n) { return s.substr(0, n) + std::string(n - std::min(n, s.size()), ' '); };
    return f(soll, 8) + f("00001200", 8) + f("000000", 6) + f("I-1", 10) + f("310324", 6) + f("", 2) + f(betrag, 12) +
           f(vz, 1) + f(t, 30) + "\r\n";
  };
  os::test::writeFile(firma("IBM.TXT"), zeile("00004120", "000012345,67", " ", "plus") +
                                           zeile("00004120", "000000100,05", "-", "minus") +
                                           zeile("00004120", "000000001,00", " ", "weg"));
  auto r = eval({kVorher,
                 param("P->DATEI := 'IBM.TXT', P->LOHNPROG := 'IBM', P->SELEKTION := \"TRIM(BUCH_TEXT) <> 'weg'\", "
                       "P->DATEI_DEL := 'J'"),
                 lauf("2024/03", "13"), journal()});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[3], "\"4120>1200 12345.67  I-1 20240331 IBM  ;4120>1200 -100.05  I-1 20240331 IBM  ;\"") << output_;
  EXPECT_FALSE(std::filesystem::exists(firma("IBM.TXT")));
  os::test::writeFile(firma("IBM.TXT"), zeile("00004120", "000000001,00", " ", "weg"));
  r = eval({kVorher, lauf("2024/03", "13"), "GuiTestLog()", journal()});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_NE(r[2].find("KEIN DATENSATZ"), std::string::npos) << r[2];
  EXPECT_EQ(r[3], "\"\"");
}

// The checks stop the run at the first failing line, before anything is
// booked (the first line, which passed, is not booked either), and the
// file is neither kept nor the run recorded: an account of eight digits,
// a cost centre the code table lacks, a tax key that fits neither account,
// a line without voucher number.  The refusals before the checks: no
// booking date, a locked period, a missing file; a period missing from
// the register is said after the checks.
TEST_F(LohnImport, ChecksAndRefusalsBookNothing) {
  struct Fall {
    const char* zeilen;
    const char* param;
    const char* periode;
    const char* meldung;
  } faelle[] = {
      {"4120;1200;;A;310324;;1.00;;gut\r\n12345678;1200;;A;310324;;1.00;;acht\r\n", "", "2024/03", "FI FALSCHE KTO"},
      {"4120;1200;77;A;310324;;1.00;;kst\r\n", "", "2024/03", "FI LOHN KST"},
      {"4120;1200;;A;310324;M;1.00;;steuer\r\n", "", "2024/03", "FI LOHN ST_SCHL"},
      {"4120;1200;;;310324;;1.00;;beleg\r\n", "P->BEL_NR := ''", "2024/03", "KEIN BELNR"},
      {"4120;1200;;A;310324;;1.00;;x\r\n", "", "2031/05", "Die Periode 2031/05 ist nicht angelegt !"},
      {"4120;1200;;A;310324;;1.00;;x\r\n", "P->DATEI := 'FEHLT.TXT'", "2024/03", "FI LOHN KEIN"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.meldung);
    os::test::writeFile(firma("F.TXT"), f.zeilen);
    const std::string p = std::string("P->DATEI := 'F.TXT'") + (*f.param ? std::string(", ") + f.param : "");
    auto r = eval({kVorher, param(p), lauf(f.periode, "13"), "GuiTestLog()", journal(), parameterText(),
                   "cKontoNr := '', FILE(cQXLaufwerk + cQXVerzeichniss + 'QXZ24.1')"});
    ASSERT_EQ(r.size(), 7u) << output_;
    EXPECT_NE(r[3].find(f.meldung), std::string::npos) << r[3];
    EXPECT_EQ(r[4], "\"\"") << output_;
    EXPECT_EQ(r[5], "\"      |        ||        |0|\"") << output_;
    EXPECT_EQ(r[6], ".f.");
  }
  // the account the message shows
  os::test::writeFile(firma("F.TXT"), "12345678;1200;;A;310324;;1.00;;acht\r\n");
  auto r = eval({param("P->DATEI := 'F.TXT'"),
                 "cp_datum := '15.04.2024', GuiTestScript({13, 13, '2024/03', 13, '20240331', 13, {'CLICK', 'Import'}, "
                 "{'EVAL', \"QxStrfile(cKontoNr, 'R:\\QX5\\TEMP\\K.TXT', .F.)\"}, 13}), QxVerarbeitungLohn()"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(lies("QX5/TEMP/K.TXT"), "*******");
  // a locked period and a missing date
  r = eval({"INFO->(DBSEEK('P0' + PADR('202403', 15)), RLOCK()), INFO->TEXT := 'J', INFO->(DBUNLOCK())",
            lauf("2024/03", "13"), "GuiTestLog()",
            "GuiTestScript({13, 13, '2024/03', 13, {'CLICK', 'Import'}, 13}), QxVerarbeitungLohn()", "GuiTestLog()"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_NE(r[2].find("FI PER GESPERRT"), std::string::npos) << r[2];
  EXPECT_NE(r[4].find("Falsche Eingabe: Datum fehlt !"), std::string::npos) << r[4];
}

// A run noted as not ended (a kill while it posted) is refused with a
// message and books nothing; killed before each of its writes, the run
// leaves whole journal lines, and the next run either books the file once
// (nothing was booked) or refuses (the note stands): a line is never
// booked twice.
TEST_F(LohnImport, AnUnfinishedRunIsRefusedAndARerunNeverBooksTwice) {
  auto r = eval({kVorher, param("P->L_LAUF := '2024/03 vom 31.03.2024'"), lauf("2024/03", "13"), "GuiTestLog()",
                 journal()});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_NE(r[3].find("Der Lohnimport 2024/03 vom 31.03.2024 wurde nicht beendet"), std::string::npos) << r[3];
  EXPECT_EQ(r[4], "\"\"");
  eval({param("P->L_LAUF := ''")});

  std::filesystem::copy(path("QX5"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  const std::string ganz = "\"4120>1200 2500.00 100 L-2403 20240331 S_P  ;4120>1200 -180.50  LOHN 20240331 S_P  ;\"";
  const std::string nB = "nB := " + eval({kVorher})[0];
  killVersuche(path("QX5"), path("VORLAGE"), {lauf("2024/03", "13")}, 400, [&] {
    auto n = eval({nB, journal(), parameterText()});
    EXPECT_EQ(n.size(), 3u) << output_;
    if (n.size() != 3) return false;
    const bool fertig = n[1] == ganz;
    const bool notiert = n[2].find("2024/03 vom") != std::string::npos;
    // whole lines only: none, the first, or both
    EXPECT_TRUE(n[1] == "\"\"" || fertig || n[1] == ganz.substr(0, ganz.find(';') + 1) + "\"") << n[1];
    // lines booked without a note only when the run ended
    if (n[1] != "\"\"" && !notiert) {
      EXPECT_NE(n[2].find("|2|"), std::string::npos) << n[2];
    }
    auto w = eval({nB, lauf("2024/03", "13"), "GuiTestLog()", journal()});
    EXPECT_EQ(w.size(), 4u) << output_;
    if (w.size() != 4) return false;
    if (notiert) {
      EXPECT_NE(w[2].find("wurde nicht beendet"), std::string::npos) << w[2];
      EXPECT_EQ(w[3], n[1]);
    } else if (n[1] == "\"\"") {
      EXPECT_EQ(w[3], ganz);
    }
    return fertig;
  });
}

}  // namespace
}  // namespace qx::fibu::test
