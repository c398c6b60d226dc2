// The prima nota of the classic DATEV export on the demo company through
// qxeval: the demo's templates QXDATEVK/P/F.TXT printed through the text
// print into PDF pages (cTextDruckAusgabe "DATEI"), read back with
// pdftotext; the print work file QXLILA.TXT read as it was written.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/stamm/definition/definition_testutil.h"

namespace qx::fibu::test {
namespace {

// The work tables open as the window has them, its folder, the text print
// into PDF files; bN appends a booking {konto, datum, umsatz, vorz}.
const std::string kPnTabellen =
    "AEVAL({{'QXFKONTO','FKONTO'},{'QXFDATEN','DATEN'},{'QXFTXT','TXT'},{'QXFVORL','VORL'},{'QXFUMDEF','UMDEF'}}, "
    "{|t| opendbf(t[1], t[2], t[2], .T., '', .F.)}), c_hwahl := 'Z/8', cp_datum := '15.04.2024', "
    "cQXLw := cQXLaufwerk + cQXVerzeichniss, cTextDruckAusgabe := 'DATEI', "
    "bN := {|k, d, u, v| DATEN->(DBAPPEND()), DATEN->KONTO := k, DATEN->GKONTO := 1200, DATEN->DATUM := d, "
    "DATEN->UMSATZ := u, DATEN->VORZ := v, DATEN->TEXT := 'T' + LTRIM(STR(k)), DATEN->(DBUNLOCK()), .T.}, .T.";

using DatevPrimanota = DefinitionDemo;

std::string lesen(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The booking lines of a work file: those that begin with a running number.
std::vector<std::string> positionen(const std::string& datei) {
  std::vector<std::string> r;
  std::istringstream in(datei);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l.size() > 6 && l.find_first_not_of(' ') < 5 && std::isdigit(static_cast<unsigned char>(l[4]))) r.push_back(l);
  }
  return r;
}

// Runs of blanks made one (pdftotext's layout may widen or narrow them).
std::string eng(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c != ' ' || r.empty() || r.back() != ' ') r += c;
  return r;
}

// The signed sum of QXFDATEN as python3-dbfread reads it.
std::string summeVonDbfread(const std::filesystem::path& dbf) {
  return os::test::shellOutput(
      "/usr/bin/python3 -c \"import dbfread,sys,decimal\n"
      "s=sum((decimal.Decimal(str(r['UMSATZ'])) * (1 if r['VORZ'] == '+' else -1) for r in "
      "dbfread.DBF(sys.argv[1], encoding='cp850')), decimal.Decimal(0))\n"
      "print(('{:,.2f}'.format(s)).replace(',', 'X').replace('.', ',').replace('X', '.'), end='')\" '" +
      dbf.string() + "' 2>&1");
}

// From the window: the determination, then button 3 with the order "1".
// The PDF shows the head with the header record's values, the 24
// bookings of March (the four of the demo's cost reports among them) and the foot whose sum is QXFDATEN's signed sum; the
// header record is marked printed.
TEST_F(DatevPrimanota, TheWindowPrintsTheDeterminedBookingsWithTheirSum) {
  auto r = evalM({"c_hwahl := 'Z/8', cp_datum := '15.04.2024', cTextDruckAusgabe := 'DATEI', "
                  "GuiTestScript({'2', 'J', 65657, '3', '1', 65657, 'E'}), QxZusatzpaketeDatev(), "
                  "opendbf('QXFVORL', 'V2'), cX := V2->PNDRUCK, closedbf('V2'), cX"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(r[0], "\"J\"") << output_;
  const std::string pdf = eng(os::test::shellOutput("pdftotext -layout '" +
                                                    path("QX5/TEMP/TEXTDRUCK1.PDF").string() + "' - 2>&1"));
  EXPECT_NE(pdf.find("DATEV-Primanota Berater 1234567 Mandant 12345 Abrechnung 240001 Periode 03/2024 Seite 1"),
            std::string::npos)
      << pdf;
  const std::string summe = summeVonDbfread(path("QX5/FIRMA1/QXFDATEN.DBF"));
  ASSERT_FALSE(summe.empty());
  EXPECT_NE(pdf.find("Summe der Buchungen " + summe + " Anzahl 24"),
            std::string::npos)
      << summe << "\n" << pdf;
  EXPECT_NE(pdf.find("Ersatzteile"), std::string::npos) << pdf;
  const auto pos = positionen(lesen(path("QX5/TEMP/QXLILA.TXT")));
  ASSERT_EQ(pos.size(), 24u);
  // By receipt number.
  std::vector<long long> belege;
  for (const std::string& p : pos) belege.push_back(std::atoll(p.substr(43, 8).c_str()));
  EXPECT_TRUE(std::is_sorted(belege.begin(), belege.end())) << lesen(path("QX5/TEMP/QXLILA.TXT"));
}

// Order "2" sorts by the account in seven places, so six-digit accounts
// (the tax prefixes 90xxxx) follow the shorter ones; then by date.  A
// booking with "-" lowers the sum, one of 0.00 is printed.  Afterwards
// DATEN has no index.
TEST_F(DatevPrimanota, TheAccountOrderHoldsLongAccountNumbers) {
  auto r = evalM({kPnTabellen, "DATEN->(__DBZAP()), EVAL(bN, 903400, '0103', 10, '+'), EVAL(bN, 8401, '0203', 2.5, '-'), "
                               "EVAL(bN, 70001, '0103', 0, '+'), EVAL(bN, 8401, '0103', 100, '+'), .T.",
                  "GuiTestScript({'2', 65657}), DatevPrimaNota(), STR(DATEN->(INDEXORD()), 1) + VORL->PNDRUCK"});
  ASSERT_GE(r.size(), 2u) << output_;
  EXPECT_EQ(r.back(), "\"0J\"");
  const std::string datei = lesen(path("QX5/TEMP/QXLILA.TXT"));
  const auto pos = positionen(datei);
  ASSERT_EQ(pos.size(), 4u) << datei;
  const char* konten[] = {"T8401", "T8401", "T70001", "T903400"};
  const char* tage[] = {"01.03.", "02.03.", "01.03.", "01.03."};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NE(pos[i].find(konten[i]), std::string::npos) << pos[i];
    EXPECT_NE(pos[i].find(tage[i]), std::string::npos) << pos[i];
  }
  // An amount of 0 shows as blanks, as every amount column of the system.
  EXPECT_EQ(pos[2].substr(5, 19), std::string(17, ' ') + "+ ") << pos[2];
  EXPECT_NE(datei.find("Summe der Buchungen          107,50   Anzahl 4"), std::string::npos) << datei;
}

// Escape in the mask prints nothing and leaves the header record; an empty
// work table prints only the foot (no head, sum 0); a head without a page
// length gives every booking a page of its own, each head with its page
// number and the running number of its booking.
TEST_F(DatevPrimanota, EscapeAnEmptyTableAndAHeadWithoutPageLength) {
  const std::filesystem::path arbeit = path("QX5/TEMP/QXLILA.TXT");
  auto r = evalM({kPnTabellen, "VORL->(RLOCK()), VORL->PNDRUCK := ' ', VORL->(DBUNLOCK()), DATEN->(__DBZAP()), .T.",
                  "GuiTestScript({27}), DatevPrimaNota(), VORL->PNDRUCK + '|' + STR(LEN(DIRECTORY(cQXTemp + 'QXLILA.TXT')), 1)",
                  "GuiTestScript({'1', 65657}), DatevPrimaNota(), VORL->PNDRUCK"});
  ASSERT_GE(r.size(), 3u) << output_;
  EXPECT_EQ(r[r.size() - 2], "\" |0\"");
  EXPECT_EQ(r.back(), "\"J\"");
  const std::string leer = lesen(arbeit);
  EXPECT_EQ(leer.find("DATEV-Primanota"), std::string::npos) << leer;
  EXPECT_NE(leer.find("Summe der Buchungen" + std::string(19, ' ') + "Anzahl 0"), std::string::npos) << leer;

  std::filesystem::rename(path("QX5/FIRMA1/QXDATEVK.TXT"), path("QX5/FIRMA1/QXDATEVK.ALT"));
  {
    std::ofstream k(path("QX5/FIRMA1/QXDATEVK.TXT"), std::ios::binary);
    k << "Kopf Seite <#LTRIM(STR(n_sz))#> ab Nr <#LTRIM(STR(n_lfdnr))#>\r\n";
  }
  r = evalM({kPnTabellen, "EVAL(bN, 1000, '0103', 1, '+'), EVAL(bN, 1001, '0203', 2, '+'), EVAL(bN, 1002, '0303', 3, '+')",
             "GuiTestScript({'3', 65657}), DatevPrimaNota(), .T."});
  ASSERT_GE(r.size(), 2u) << output_;
  const std::string seiten = lesen(arbeit);
  EXPECT_EQ(std::count(seiten.begin(), seiten.end(), '\x0c'), 2) << seiten;
  for (const char* kopf : {"Kopf Seite 1 ab Nr 1", "Kopf Seite 2 ab Nr 2", "Kopf Seite 3 ab Nr 3"})
    EXPECT_NE(seiten.find(kopf), std::string::npos) << seiten;
}

}  // namespace
}  // namespace qx::fibu::test
