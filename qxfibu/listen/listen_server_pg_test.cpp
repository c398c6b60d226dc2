// The lists on a company on the database server whose folders hold no
// table files, against the same list of the folder company: the entry
// journal's booking copy gets the journal's fields from the server (the
// company's journal template QXBUCH is not in its folder); the invoice
// list reads the open and settled items and their split lines there, the
// ageing list the open items.
#include <gtest/gtest.h>

#include <filesystem>

#include "qxfibu/common/server_firma_testutil.h"

namespace qx::fibu::test {
namespace {

// Every record of the booking copy in record order: "NAME=value|..." per
// record, records joined by "~"; first the field list.
const char* kKopie =
    "DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'ZWIBUCH', 'ZB', .T.), cS := '', "
    "AEVAL(ZB->(DBSTRUCT()), {|f| cS := cS + f[1] + f[2] + STR(f[3], 3) + STR(f[4], 2) + ','}), cS := cS + '#', "
    "ZB->(DBEVAL({|| AEVAL(DBSTRUCT(), {|f, i, v| v := FIELDGET(i), cS := cS + f[1] + '=' + "
    "IF(VALTYPE(v) == 'C' .OR. VALTYPE(v) == 'M', v, IF(VALTYPE(v) == 'N', STR(v, 20, 4), IF(VALTYPE(v) == 'D', "
    "DTOS(v), IF(VALTYPE(v) == 'L', IF(v, 'T', 'F'), VALTYPE(v))))) + '|'}), cS := cS + '~'})), "
    "STR(ZB->(LASTREC()), 5) + '#' + cS";

TEST_F(ServerKopie, TheEntryJournalCopiesTheJournalsFieldsFromTheServer) {
  ASSERT_GT(ohneDateien(srv_.path(), {"QXBUCH.DBF", "QXBUCH.NTX"}), 10u);
  ASSERT_FALSE(std::filesystem::exists(srv_.path() + std::string("/QX5/FIRMA1/QXBUCH.DBF")));
  const std::vector<std::string> lauf = {
      "INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'PERIODE-VON = \"2024/11\"' + CHR(13) + CHR(10) + "
      "'PERIODE-BIS = \"2024/12\"' + CHR(13) + CHR(10)), 'QXLISTEJOURNAL.DBI')",
      "nJOURNWahl := -5, cJOURNNr := '03', aJOURNINI := INIRead(cQXLaufwerk + cQXVerzeichniss + "
      "'QXLISTEJOURNAL.INI'), cJournAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Speichern'}}), ListeJOURN_Druck()",
      "GuiTestLog()", kKopie};
  auto r = beide(lauf);
  ASSERT_EQ(r.first.size(), lauf.size()) << ntxAusgabe_;
  ASSERT_EQ(r.second.size(), lauf.size()) << output_;
  EXPECT_EQ(r.second[2], r.first[2]) << output_;
  EXPECT_EQ(r.second[2].find("nicht benutzbar"), std::string::npos) << output_;
  // the demo's bookings of the two periods, every field of the journal
  // and the payment code
  EXPECT_GT(std::atoi(r.first[3].c_str() + 1), 5) << ntxAusgabe_;
  EXPECT_NE(r.first[3].find("BUCH_TEXTC"), std::string::npos) << ntxAusgabe_;
  EXPECT_NE(r.first[3].find("ZKODEC  3 0,#"), std::string::npos) << ntxAusgabe_;
  EXPECT_EQ(r.second[3], r.first[3]) << output_;
}

// Items of the test's own, open and settled, with split lines for a tax
// worked out from them (as the invoice list's own tests post them).
std::string posten(const char* alias, const char* art, const char* fart, const char* nummer, const char* konto,
                   const char* datum, double betrag, double steuer = 0) {
  const std::string a = alias;
  return a + "->(DBAPPEND()), " + a + "->ART := '" + art + "', " + a + "->FART := '" + fart + "', " + a +
         "->NUMMER := '" + nummer + "', " + a + "->KONTONR := '" + konto + "', " + a + "->SUCHKODE := 'S" + konto +
         "', " + a + "->DATUM := '" + datum + "', " + a + "->BETRAG := " + std::to_string(betrag) + ", " + a +
         "->ST_BETRAG := " + std::to_string(steuer) + ", " + a + "->(DBCOMMIT()), " + a + "->(DBUNLOCK())";
}

std::string split(const char* fart, const char* nummer, const char* schl, double betrag) {
  return std::string("SPLIT->(DBAPPEND()), SPLIT->ART := 'D', SPLIT->FART := '") + fart + "', SPLIT->NUMMER := '" +
         nummer + "', SPLIT->ST_SCHL := '" + schl + "', SPLIT->BETRAG := " + std::to_string(betrag) +
         ", SPLIT->(DBCOMMIT()), SPLIT->(DBUNLOCK())";
}

TEST_F(ServerKopie, TheInvoiceListReadsTheItemsOnTheServer) {
  ASSERT_GT(ohneDateien(srv_.path(), {"QXRECH.DBF", "QXRECH.NTX", "QXALTR.DBF", "QXALTR1.NTX", "QXALTR2.NTX",
                                      "QXSPLIT.DBF", "QXSPLIT.NTX", "QXALTS.DBF", "QXALTS.NTX"}),
            10u);
  const std::vector<std::string> lauf = {
      "GuiTestClock(36000, STOD('20240315')), cp_datum := '15.03.2024'",
      "INFO->(DBAPPEND()), INFO->ART := 'ST', INFO->KEY1 := 'X19', INFO->TEXT1 := '19', INFO->TEXT3 := 'N', "
      "INFO->(DBAPPEND()), INFO->ART := 'ST', INFO->KEY1 := 'X07', INFO->TEXT1 := '7', INFO->(DBUNLOCK())",
      posten("RECH", "D", "R", "T-R1", "10000", "20240110", 119, 19) + ", " +
          posten("RECH", "D", "G", "T-G1", "10000", "20240205", 207) + ", " + split("G", "T-G1", "X19", 100) + ", " +
          split("G", "T-G1", "X07", 107) + ", " + posten("ALTR", "D", "R", "T-A1", "10002", "20240120", 200, 38),
      "QxStrfile('[WERTE]' + CHR(13) + CHR(10) + 'VON-DATUM = \"20240101\"' + CHR(13) + CHR(10), cQXLaufwerk + "
      "cQXVerzeichniss + 'QXLISTERG.DBI', .F.)",
      "GuiTestScript({{'CLICK', 'Excel'}, {'CLICK', 'Speichern'}, 13, 13, 27}), QxListeRg(), GuiTestLog()",
      "aR := {}, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'RGXLS\\RGEXC', 'XL', .T.), "
      "XL->(DBEVAL({|| AADD(aR, FIRMANR + '|' + TRIM(KONTONR) + '|' + TRIM(NUMMER) + '|' + FART + '|' + DATUM + "
      "'|' + LTRIM(STR(BETRAG, 12, 2)) + '|' + LTRIM(STR(STEUER, 12, 2)) + '|' + OP)})), XL->(DBCLOSEAREA()), aR"};
  auto r = beide(lauf);
  ASSERT_EQ(r.first.size(), lauf.size()) << ntxAusgabe_;
  ASSERT_EQ(r.second.size(), lauf.size()) << output_;
  // the test's items among the demo's, the tax of G1 from its split lines
  for (const char* z : {"|10002|T-A1|R|20.01.2024|200.00|38.00| ", "|10000|T-G1|G|05.02.2024|-207.00|-26.00|J",
                        "|10000|T-R1|R|10.01.2024|119.00|19.00|J"})
    EXPECT_NE(r.first[5].find(z), std::string::npos) << z << "\n" << ntxAusgabe_;
  EXPECT_EQ(r.second[4], r.first[4]) << output_;
  EXPECT_EQ(r.second[5], r.first[5]) << output_;
}

TEST_F(ServerKopie, TheAgeingListAgesTheOpenItemsOnTheServer) {
  ASSERT_GT(ohneDateien(srv_.path(), {"QXRECH.DBF", "QXRECH.NTX"}), 10u);
  auto frist = [](const char* nummer, const char* konto, const char* frist, double betrag) {
    return "RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', RECH->NUMMER := '" + std::string(nummer) +
           "', RECH->KONTONR := '" + konto + "', RECH->DATUM := '20240101', RECH->FRIST := '" + frist +
           "', RECH->BETRAG := " + std::to_string(betrag) + ", RECH->(DBCOMMIT()), RECH->(DBUNLOCK())";
  };
  const std::vector<std::string> lauf = {
      "GuiTestClock(36000, STOD('20240315')), cp_datum := '15.03.2024'",
      frist("T-A1", "10000", "20240214", 1000) + ", " + frist("T-A2", "10000", "20240315", 500),
      "GuiTestScript({{'CLICK', 'Excel'}, {'CLICK', 'Speichern'}, 13, 27}), QxListeFor(), GuiTestLog()",
      "aR := {}, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'FOREXC', 'XL', .T.), "
      "XL->(DBEVAL({|| cZ := TRIM(FIELDGET(1)) + ':' + TRIM(FIELDGET(2)), "
      "AEVAL(ARRAY(FCOUNT()), {|x, i| IIF(LEFT(FIELDNAME(i), 1) == 'F', cZ += '|' + LTRIM(STR(FIELDGET(i), 12, 2)), "
      "nil)}), AADD(aR, cZ)})), XL->(DBCLOSEAREA()), aR"};
  auto r = beide(lauf);
  ASSERT_EQ(r.first.size(), lauf.size()) << ntxAusgabe_;
  ASSERT_EQ(r.second.size(), lauf.size()) << output_;
  // 30 days overdue, and due today
  EXPECT_NE(r.first[3].find("\"T-A1:10000|0.00|1000.00|0.00|0.00|0.00|1000.00|1000.00\""), std::string::npos)
      << ntxAusgabe_;
  EXPECT_NE(r.first[3].find("\"T-A2:10000|500.00|0.00|0.00|0.00|0.00|0.00|500.00\""), std::string::npos)
      << ntxAusgabe_;
  // (the notice names the workbook in each copy's own folder)
  auto ohneOrdner = [](std::string t, const std::string& ordner) {
    for (std::size_t i; (i = t.find(ordner)) != std::string::npos;) t.replace(i, ordner.size(), "<Kopie>");
    return t;
  };
  EXPECT_EQ(ohneOrdner(r.second[2], srv_.path()), ohneOrdner(r.first[2], ntx_)) << output_;
  EXPECT_NE(r.first[2].find("Excel-Ausgabe gespeichert: " + ntx_), std::string::npos) << r.first[2];
  EXPECT_EQ(r.second[3], r.first[3]) << output_;
}

}  // namespace
}  // namespace qx::fibu::test
