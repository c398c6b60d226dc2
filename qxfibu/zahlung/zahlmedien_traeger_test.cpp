// The payment carriers through qxeval on the demo company: cheques split
// at their numbers and printed with the amount in words (pdftotext), the
// checks of a foreign run before its file, the deletion of a printed
// proposal and the classic print's negative sum.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

// The demo's creditor bank (QXINFO record 48, "BK" 1200) with print kind
// `druckArt` and federal state `land`; the run's proposal table.
std::string traegerLauf(const char* druckArt, const char* land, const char* azv) {
  // Only builds the text of one comma expression, which eval runs later. It has to come first in a
  // test's list, since the lines from traegerZeile append to the SZAHL alias it opens. INFO and
  // SYSDAT are written between RLOCK and DBUNLOCK, and the closing .T. gives the step a fixed
  // result.
  return std::string(
             "QxFibuTabelle('QXSZAHL', 'R:\\QX5\\FIRMA1\\', .T.), "
             "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSZAHL.DBF', 'SZAHL', .F.), cDatei := 'R:\\QX5\\FIRMA1\\QXSZAHL', "
             "cp_datum := '15.01.2025', cp_para := '', cp_sbnr := '001', cBuchArt := 'K', cAZVZahlung := '") +
         azv + "', cZTraegerAusgabe := 'DATEI', cDTAAusgabe := 'DATEI', "
               "INFO->(DBGOTO(48)), INFO->(RLOCK()), INFO->TEXT3 := '" + druckArt + "', INFO->TEXT6 := '" + land +
         "', INFO->(DBUNLOCK()), SYSDAT->(RLOCK()), SYSDAT->FW_AKTFW := 'EUR', SYSDAT->(DBUNLOCK()), .T.";
}

// An item of the account, marked for clerk 001, and its proposal line with cheque number lfdnr.
std::string traegerZeile(const char* konto, const char* nr, double zahlung, const char* lfdnr) {
  // The item is appended first because SATZNR ties the proposal line to it by RECH's current
  // record number, right-aligned in six places. std::to_string writes six decimals, so 50.5 enters
  // the expression as 50.500000.
  return std::string("RECH->(DBAPPEND()), RECH->ART := 'K', RECH->FART := 'R', RECH->NUMMER := '") + nr +
         "', RECH->KONTONR := '" + konto + "', RECH->BETRAG := " + std::to_string(zahlung) +
         ", RECH->RSACHBE := '001', RECH->(DBUNLOCK()), SZAHL->(DBAPPEND()), SZAHL->SATZNR := STR(RECH->(RECNO()), 6), "
         "SZAHL->KONTONR := '" + konto + "', SZAHL->RECHART := 'K', SZAHL->ZAHLUNG := " + std::to_string(zahlung) +
         ", SZAHL->LFDNR := '" + lfdnr + "', SZAHL->(DBUNLOCK()), .T.";
}

// The payee's reporting data of kind art; a service report (W) with its
// document kind, code number and text.
std::string traegerMelde(const char* konto, const char* art) {
  // The INISet calls are nested, each taking the array the inner one returns, starting from {}.
  // The text stays an open expression, so that the entries for W can be wrapped round it before
  // INIWrite.
  std::string e = std::string("INISet(INISet(INISet(INISet({}, 'PARAMETER', 'ZAHLART', '00'), 'PARAMETER', 'ENTGELD', "
                              "'00'), 'PARAMETER', 'MELDE-ART', '") +
                  art + "'), 'PARAMETER', 'WR', 'EUR')";
  if (std::string(art) == "W")
    e = "INISet(INISet(INISet(" + e +
        ", 'DATENSATZ-W', 'F03-BELEGART', '2'), 'DATENSATZ-W', 'F04-KENNZAHL', '500'), 'DATENSATZ-W', "
        "'F10-TEXT-LEISTUNG', 'Montage')";
  // The account is part of the file name, 70002 giving QXBANK_AZV_70002.DBI, so each payee has its
  // own file.
  return "INIWrite(" + e + ", 'R:\\QX5\\FIRMA1\\QXBANK_AZV_" + konto + ".DBI'), .T.";
}

// Joins the log's entries into one text, so a message can be searched for without knowing its
// position.
const char* kTraegerLog = "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL";

class ZahlmedienTraeger : public FibuDemo {
 protected:
  // A missing PDF yields a text and no failure here; the caller's searches then fail and print it.
  // -layout keeps a printed row on one text line, which the cheque test needs to cut out a single
  // cheque.
  std::string pdf(const char* datei) {
    const auto p = path(std::string("QX5/TEMP/") + datei);
    if (!std::filesystem::exists(p)) return "(kein PDF)";
    return os::test::shellOutput("pdftotext -layout '" + p.string() + "' - 2>&1");
  }
  std::string pruefen(const char* skript, const char* datei) {
    return os::test::shellOutput("/usr/bin/python3 " + std::string(QX_SOURCE_DIR) + "/qxfibu/zahlung/" + skript + " '" +
                                 path(datei).string() + "' 2>&1");
  }
};

TEST_F(ZahlmedienTraeger, ChequesEndWhereTheNumberChangesAndCarryTheAmountInWords) {
  // Results are matched by position: 1 to 4 are the lines, 5 the print, 6 the TYPE check, where U
  // stands for a name without a variable. Inserting a step shifts the indexes used below.
  const std::vector<std::string> t = {
      traegerLauf("S", "", ""),
      traegerZeile("70000", "4711", 100, "000000000501"),
      traegerZeile("70000", "4712", 50.5, "000000000501"),
      traegerZeile("70000", "4713", 1234, "000000000502"),
      traegerZeile("70001", "4714", 20, "000000000503"),
      "qxListeZTraeger(48)",
      "TYPE('nAnzPos') + TYPE('cEmpf_Name') + TYPE('cBSatznr')",
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(r[5], "0") << output_;
  // the run's variables were the call's own
  EXPECT_EQ(r[6], "\"UUU\"") << output_;
  const std::string p = pdf("ZTRAEGER.PDF");
  EXPECT_NE(p.find("Schecks Commerzbank"), std::string::npos) << p;
  EXPECT_NE(p.find("Demo GmbH"), std::string::npos) << p;
  EXPECT_NE(p.find("15.01.2025"), std::string::npos) << p;
  // Cheques 501 and 502 are cut out from their number to the end of the text line, so the
  // positions must be known to be valid before substr uses them.
  const std::size_t a = p.find("000000000501"), b = p.find("000000000502"), c = p.find("000000000503");
  ASSERT_TRUE(a != std::string::npos && b != std::string::npos && c != std::string::npos) << p;
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  // 501 pays two invoices, 502 the third of the same payee
  const std::string z501 = p.substr(a, p.find('\n', a) - a), z502 = p.substr(b, p.find('\n', b) - b);
  // 100 and 50.5 add up to 150,50 on one cheque. The words spell the digits of the whole euros (1,
  // 5, 0), leave out the cents and are filled up with X.
  EXPECT_NE(z501.find("150,50"), std::string::npos) << z501;
  EXPECT_NE(z501.find("eins/f\xC3\xBC" "nf/null/XXX"), std::string::npos) << z501;
  EXPECT_NE(z501.find("RG 4711 4712"), std::string::npos) << z501;
  EXPECT_NE(z502.find("1.234,00"), std::string::npos) << z502;
  EXPECT_NE(z502.find("eins/zwei/drei/vier/XX"), std::string::npos) << z502;
  EXPECT_EQ(z502.find("4711"), std::string::npos) << z502;
  EXPECT_EQ(p.find("1234.00"), std::string::npos) << p;
}

TEST_F(ZahlmedienTraeger, AForeignRunIsCheckedForItsReportingDataBeforeItsFile) {
  struct Fall {
    const char* name;
    const char* land;
    std::vector<const char*> arten;  // report kind of 70002, 70003 ("" no file)
    const char* meldung;             // nullptr: the file is written
    const char* weiterleitung;       // Q record: reports passed on, federal state, company number
  } faelle[] = {
      {"no file for 70003", "05", {"W", ""}, "Konto 70003", nullptr},
      {"a report without the federal state", "", {"W", "K"},
       "ISO-Code Bundesland oder Firmennummer (Bundesbank)  nicht definiert !", nullptr},
      {"no report needs neither", "", {"K", "K"}, nullptr, "N0000012345"},
      {"a report with both", "05", {"K", "W"}, nullptr, "J0500012345"},
  };
  // The case without a file for 70003 has to run first: later cases write that account's file and
  // nothing in the loop removes it again.
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    // A file left by an earlier case would break the check that none was written, or be taken for
    // this case's output.
    std::filesystem::remove(path("AZV.DTA"));
    std::vector<std::string> t = {traegerLauf("D", f.land, "AZV"), traegerZeile("70002", "GB-1", 300, ""),
                                  traegerZeile("70003", "NL-1", 400, "")};
    const char* konten[] = {"70002", "70003"};
    for (int i = 0; i < 2; ++i)
      if (*f.arten[static_cast<std::size_t>(i)]) t.push_back(traegerMelde(konten[i], f.arten[static_cast<std::size_t>(i)]));
    t.push_back("GuiTestLog(), GuiTestScript({{'CLICK', 'Speichern'}}), qxListeZTraeger(48)");
    t.push_back(kTraegerLog);
    const auto r = eval(t);
    ASSERT_EQ(r.size(), t.size()) << output_;
    if (f.meldung) {
      EXPECT_NE(r.back().find(f.meldung), std::string::npos) << r.back();
      if (std::string(f.meldung) == "Konto 70003") {
        EXPECT_NE(r.back().find(" Melde-Daten nicht definiert !"), std::string::npos) << r.back();
      }
      EXPECT_FALSE(std::filesystem::exists(path("AZV.DTA")));
      continue;
    }
    const std::string p = pruefen("dtazv_pruef.py", "AZV.DTA");
    EXPECT_NE(p.find("T 300,000 EUR 00 00 GB29NWBK60161331926819"), std::string::npos) << p << output_;
    EXPECT_EQ(p.substr(p.size() - 3), "OK\n") << p;
    std::ifstream in(path("AZV.DTA"), std::ios::binary);
    std::string d(std::istreambuf_iterator<char>(in), {});
    // Guards the substr below, which reads bytes 177 to 187. J0500012345 splits into J for reports
    // passed on, state 05 and company number 00012345; without a report it is N, 00 and the same
    // number.
    ASSERT_GE(d.size(), 256u);
    EXPECT_EQ(d.substr(177, 11), f.weiterleitung);
  }
}

TEST_F(ZahlmedienTraeger, DeletingThePrintedProposalFreesItsItems) {
  // Nein returns 0 and leaves both lines and both marked items; Ja then returns 7, and neither a
  // line nor a mark of clerk 001 remains. The script is set before each zahl_loesch call, as it
  // supplies the answer to the question.
  const std::vector<std::string> t = {
      traegerLauf("D", "", ""),
      traegerZeile("70000", "4711", 100, ""),
      traegerZeile("70001", "4714", 20, ""),
      "ORDCREATE('R:\\QX5\\FIRMA1\\QXSZAHL.NTX', , 'KONTONR'), GuiTestScript({{'CLICK', 'Nein'}}), zahl_loesch()",
      "nF := 0, RECH->(DBEVAL({|| nF := nF + 1}, {|| TRIM(RSACHBE) == '001'})), STR(SZAHL->(LASTREC()), 2) + STR(nF, 2)",
      "GuiTestScript({{'CLICK', 'Ja'}}), zahl_loesch()",
      "nL := 0, SZAHL->(DBEVAL({|| nL := nL + 1})), nF := 0, RECH->(DBEVAL({|| nF := nF + 1}, {|| TRIM(RSACHBE) == '001'})), STR(nL, 2) + STR(nF, 2)",
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(r[3], "0") << output_;
  EXPECT_EQ(r[4], "\" 2 2\"") << output_;
  EXPECT_EQ(r[5], "7") << output_;
  EXPECT_EQ(r[6], "\" 0 0\"") << output_;
}

TEST_F(ZahlmedienTraeger, TheClassicPrintsNegativeSumOfAnAccount) {
  const std::vector<std::string> t = {
      traegerLauf("D", "", ""),
      traegerZeile("70000", "A", -100, ""),
      traegerZeile("70000", "B", 50, ""),
      traegerZeile("70000", "C", -20, ""),
      traegerZeile("70001", "D", -7, ""),
      "SELECT('SZAHL'), DBGOTOP(), cVerKTO := SZAHL->KONTONR, STR(DruDBerech(), 8, 2) + STR(SZAHL->(RECNO()), 2)",
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  // Only the negative amounts of account 70000 count: 100 + 20 = 120, with the 50 not set off and
  // the -7 of 70001 left out. The 4 is the record reached, the first line of the next account;
  // RECNO stands to the right of DruDBerech so that it is read after the call.
  EXPECT_EQ(r[5], "\"  120.00 4\"") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
