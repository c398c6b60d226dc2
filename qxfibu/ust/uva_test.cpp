// The VAT advance return: the position totals, EU counter positions, moves
// and period codes on their own; the computation into ZWIWERTE over the
// demo company's bookings of 2025/01; the print run with its form read back
// by pdftotext; the settings and print marks; and the faults the return
// must not carry into a filing (lost input-tax cents, the minimum tax,
// unknown keys, unreadable periods, a range that is no filing period).
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/os_testutil.h"
#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/firma/firma_testutil.h"
#include "qxfibu/listen/buchung_testutil.h"
#include "qxfibu/ust/uva.h"

namespace qx::fibu::listen {
namespace {

using UvaSummenListe = std::vector<std::pair<double, double>>;

TEST(UvaSummen, BasesTaxesAndTheRecomputation) {
  struct Fall {
    const char* was;
    std::vector<UvaGruppe> gruppen;
    bool neu, uvaA;
    int pos;
    double basis, steuer;
  };
  const Fall faelle[] = {
      {"revenue 100 at 19 %", {{"81", "3", "N", 100, 19, 19}}, true, false, 81, 100, 19},
      {"whole-euro base", {{"81", "3", "N", 1234.56, 234.57, 19}}, true, false, 81, 1234, 234.46},
      {"booked tax kept with N", {{"81", "3", "N", 1234.56, 234.57, 19}}, false, false, 81, 1234.56, 234.57},
      {"no cut with UVA=A", {{"81", "3", "N", 1234.56, 234.57, 19}}, true, true, 81, 1234.56, 234.5664},
      // Mended: input tax keeps its cents instead of -234.46 from -1234.
      {"input tax kept", {{"66", "9", "N", -1234.56, -234.57, 19, true}}, true, false, 66, -1234.56, -234.57},
      // Mended: cut once per position and rate (151, not 100 + 50).
      {"one cut per rate",
       {{"81", "3", "N", 100.60, 19.11, 19}, {"81", "3B", "N", 50.60, 9.61, 19}},
       true, false, 81, 151, 28.69},
      {"two rates on one position",
       {{"81", "3", "N", 100.60, 19.11, 19}, {"81", "2", "N", 50.60, 3.54, 7}},
       true, false, 81, 150, 22.50},
      // Mended: no minimum tax of one euro.
      {"small tax stays", {{"35", "", "N", 0, 0.40, 0}}, true, false, 35, 0, 0.40},
      {"small negative tax stays", {{"35", "", "N", 0, -0.40, 0}}, true, false, 35, 0, -0.40},
      {"negative base cut towards zero", {{"81", "3", "N", -1234.99, -234.65, 19}}, true, false, 81, -1234, -234.46},
  };
  for (const Fall& f : faelle) {
    const UvaSummenListe a = uvaSummen(f.gruppen, f.neu, f.uvaA);
    ASSERT_EQ(a.size(), 100u);
    EXPECT_NEAR(a[f.pos - 1].first, f.basis, 1e-9) << f.was;
    EXPECT_NEAR(a[f.pos - 1].second, f.steuer, 1e-9) << f.was;
  }
}

TEST(UvaSummen, EuCounterPositionsAndMoves) {
  UvaSummenListe a(100, {0, 0});
  a[88] = {1000, 190};  // 89
  a[92] = {100, 7};     // 93
  a[60] = {0, 55};      // 61: replaced
  uvaEuRundung(a, uvaEuDatenStandard(), -1);
  EXPECT_DOUBLE_EQ(a[60].second, -197);

  // The default table for reverse charge names 54 once: 67 is minus its tax.
  a[53] = {500, 95};
  uvaEuRundung(a, uvaEuKrediDatenStandard(), -1);
  EXPECT_DOUBLE_EQ(a[66].second, -95);

  // A stored table naming 54 twice is reported, and 54 counts once.
  lang::Value doppelt = lang::Value::array(
      {lang::Value::array({lang::Value("a"), lang::Value(54), lang::Value(19.0), lang::Value(67)}),
       lang::Value::array({lang::Value("b"), lang::Value(54), lang::Value(16.0), lang::Value(67)})});
  std::vector<std::string> fehler;
  uvaEuRundung(a, doppelt, -1, &fehler);
  EXPECT_DOUBLE_EQ(a[66].second, -95);
  EXPECT_EQ(fehler, std::vector<std::string>{"EU-Tabelle nennt Position 54 doppelt"});

  // From 2005 on 54 goes to 52, whose tax is copied to 53; 35's tax moves
  // to 36 and is cleared; 46 keeps its tax beside 47's copy.
  a[34] = {10, 2};
  a[45] = {300, 57};
  UvaSummenListe vorher = a;
  uvaUmbuchen(a, "202501");
  EXPECT_DOUBLE_EQ(a[51].first, 500);
  EXPECT_DOUBLE_EQ(a[51].second, 95);
  EXPECT_DOUBLE_EQ(a[52].second, 95);
  EXPECT_DOUBLE_EQ(a[53].first, 0);
  EXPECT_DOUBLE_EQ(a[35].second, 2);
  EXPECT_DOUBLE_EQ(a[34].second, 0);
  EXPECT_DOUBLE_EQ(a[45].second, 57);
  EXPECT_DOUBLE_EQ(a[46].second, 57);
  uvaUmbuchen(vorher, "200412");
  EXPECT_DOUBLE_EQ(vorher[53].first, 500);
  EXPECT_DOUBLE_EQ(vorher[51].first, 0);
}

TEST(UvaPeriodenKodes, MonthQuarterYearAndRangesThatCannotBeFiled) {
  struct Fall {
    const char *von, *bis, *monat, *quartal;
    bool zulaessig;
  };
  const Fall faelle[] = {
      {"202504", "202506", "", "42", true},  {"202505", "202505", "05", "40", true},
      {"202501", "202512", "", "19", true},  {"202510", "202512", "", "44", true},
      {"202501", "202502", "", "40", false}, {"202502", "202506", "", "42", false},
      {"202411", "202501", "", "40", false}, {"202513", "202513", "13", "40", false},
      {"202412", "202503", "", "41", false},
  };
  for (const Fall& f : faelle) {
    const UvaKodes k = uvaPeriodenKodes(f.von, f.bis);
    EXPECT_EQ(k.jahr, std::string(f.von).substr(0, 4)) << f.von;
    EXPECT_EQ(k.monat, f.monat) << f.von << "-" << f.bis;
    EXPECT_EQ(k.quartal, f.quartal) << f.von << "-" << f.bis;
    EXPECT_EQ(k.zulaessig, f.zulaessig) << f.von << "-" << f.bis;
  }
}

TEST(UvaOhnePROG, BaseFolderOfTheInstallation) {
  EXPECT_EQ(uvaOhnePROG("D:\\ACC__NEU\\PROG\\"), "D:\\ACC\\");
  EXPECT_EQ(uvaOhnePROG("C:\\PROG\\ACC\\prog\\"), "C:\\ACC\\");
  EXPECT_EQ(uvaOhnePROG("c:\\daten\\x\\"), "C:\\DATEN\\X\\");
}

using test::mit;

constexpr const char* kUvaVariablen = test::kListenBuchVariablen;

std::string uvaBuche(const char* beleg, const char* stSH, const char* soll, const char* haben, double betrag,
                     const char* schl, double steuer) {
  return test::listenBuchung(beleg, "20250115", stSH, soll, haben, betrag, schl, steuer, beleg);
}

// 2025/01 of FIRMA1: revenue at 19 % with cents, rent with input tax, an EU
// delivery, an EU acquisition, a reverse-charge service, a correction on
// the tax account without tax, and a line whose key QXINFO does not know
// (written directly: the booking function refuses such a key).
const std::vector<std::string> kUvaBuchungen = {
    kUvaVariablen,
    "cPeriode := '202501', OPENPERIODE(2025, 1)",
    uvaBuche("U-1", "H", "1200", "8400", 1469.13, "3", 234.57),
    uvaBuche("V-1", "S", "4200", "1200", 1469.13, "9", 234.57),
    uvaBuche("E-1", "H", "1200", "8400", 800, "EG", 0),
    uvaBuche("E-2", "S", "3400", "1600", 1000, "E19", 0),
    uvaBuche("D-1", "H", "1200", "1776", 5, "3", 0),
    "CLOSEPERIODE()",
    "cDirPeriode := 'R:\\QX5\\FIRMA1\\202501\\', OPENPERIODE(2025, 1), BUCH->(DBAPPEND()), BUCH->ART := 'SA', "
    "BUCH->PERIODE := '202501', BUCH->BEL_NR := 'X-1', BUCH->SOLL := '1200', BUCH->HABEN := '8300', "
    "BUCH->BETRAG := 10, BUCH->ST_SCHL := 'Q7', BUCH->ST_SH := 'H', BUCH->(DBCOMMIT()), nX := BUCH->(RECNO()), "
    "KTO_X->(DBAPPEND()), KTO_X->KONTONR := '8300', KTO_X->PERIODE := '202501', KTO_X->S_H := 'H', "
    "KTO_X->ST_JN := 'N', KTO_X->SATZNR := nX, KTO_X->(DBCOMMIT()), CLOSEPERIODE()"};

// ZWIWERTE in index order: position, account, key, direct, rate, base, tax, new rate.
constexpr const char* kUvaZeilen =
    "aR := {}, ZWIWERTE->(DBGOTOP(), DBEVAL({|| AADD(aR, UVA_POS + '|' + TRIM(KONTONR) + '|' + TRIM(ST_SCHL) + '|' + "
    "DIREKT + '|' + ST_PROZ + '|' + LTRIM(STR(BETRAG, 15, 2)) + '|' + LTRIM(STR(ST_BETRAG, 12, 2)) + '|' + "
    "LTRIM(STR(PROZNEU, 8, 2)))})), aR";

// The computation of January 2025 into ZWIWERTE with the EU rows of the
// settings, then its rows (kUvaZeilen).
const std::vector<std::string> kUvaErmittlung = fibu::test::plus(fibu::test::uvaErmitteln("202501"), {kUvaZeilen});

class Uva : public fibu::test::OhneBuchungen<fibu::firma::test::FirmaDemo> {
 protected:
  // The PDF's text with every run of blanks as one blank.
  std::string pdf(const std::string& name, int seite = 0) {
    const std::string seiten = seite ? " -f " + std::to_string(seite) + " -l " + std::to_string(seite) : "";
    const std::string t =
        os::test::shellOutput("pdftotext -layout" + seiten + " '" + path("QX5/TEMP/" + name).string() + "' - 2>&1");
    std::string r;
    for (char c : t)
      if (c != ' ' || r.empty() || r.back() != ' ') r += c;
    return r;
  }
  // A print run (key -5) for a range, the mask confirmed by the driver.
  std::string lauf(const std::string& von, const std::string& bis, const std::string& marken,
                   const std::string& schritte = "{{'CLICK', 'Speichern'}}", int taste = -5) {
    return "ListeUVA(1), INIWrite(INISet(INISet(INIRead('QXLISTEUVA.DBI'), 'WERTE', 'SPALTE-PERIODE-VON', '" + von +
           "'), 'WERTE', 'SPALTE-PERIODE-BIS', '" + bis + "'), 'QXLISTEUVA.DBI'), aDruckListe := " + marken +
           ", cUVAAusgabe := 'DATEI', GuiTestScript(" + schritte + "), ListeUVA(" + std::to_string(taste) + ")";
  }
};

TEST_F(Uva, TheComputationAssignsEveryLineToThePositionOfItsKey) {
  auto t = mit(kUvaBuchungen,
               kUvaErmittlung);
  const auto l = eval(t);
  ASSERT_GE(l.size(), 1u) << output_;
  // The revenue nets to 1234.56 on 8400 (the 1200 line is not on the tax
  // side); the rent on 4200 is a debit; the EU acquisition turns positive
  // with its EU tax, and 61 takes the counter amounts; the booking on the
  // tax account without tax is a direct row; the unknown key has no position.
  EXPECT_EQ(l.back(),
            "{\"  |8300|Q7|N|  0.00|10.00|0.00|0.00\","
            "\"41|8400|EG|N|  0.00|800.00|0.00|0.00\","
            "\"61|||N| 19.00|-1000.00|-190.00|19.00\","
            "\"66|4200|9|N| 19.00|-1234.56|-234.57|19.00\","
            "\"81|1776|3|J|100.00|0.00|5.00|0.00\","
            "\"81|8400|3|N| 19.00|1234.56|234.57|19.00\","
            "\"89|3400|E19|N| 19.00|1000.00|190.00|19.00\"}")
      << output_;
}

TEST_F(Uva, PrintRunGivesTheFormListsAndRemembersTheSelection) {
  auto t = mit(kUvaBuchungen, {lauf("2025/01", "2025/01", "{'JA', 'JA', 'JA', 'NEIN'}", "{{'CLICK', 'Speichern'}, 13}"),
                            "GuiTestLog()",
                            "INIFind(INIRead('QXLISTEUVA.DBI'), 'WERTE', 'SPALTE-PERIODE-VON')"});
  const auto l = eval(t);
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l.back(), "\"2025/01\"") << output_;
  // One PDF, the pages in print order (the parts are gone).
  EXPECT_EQ(os::test::shellOutput("pdfinfo '" + path("QX5/TEMP/UVA.PDF").string() + "' 2>&1 | sed -n 's/^Pages: *//p'"),
            "4\n");
  EXPECT_FALSE(std::filesystem::exists(path("QX5/TEMP/UVA_FORMULAR1.PDF")));
  EXPECT_FALSE(std::filesystem::exists(path("QX5/TEMP/UVA_01_OHNE.PDF")));
  const std::string f1 = pdf("UVA.PDF", 1);
  // Kz 81: 1234 whole euros (the direct 5.00 has no base) and 234.46 + 5.00,
  // in German notation.
  for (const char* z : {"Jahr 2025 Monat 01", "Kz 41 800,00", "Kz 81 1.234,00 239,46", "Kz 89 1.000,00 190,00"})
    EXPECT_NE(f1.find(z), std::string::npos) << z << "\n" << f1 << output_;
  // The first page holds the fields of the form's first page under the
  // column heads with its print date, none of the second page's.
  for (const char* z : {"Stand ", "Kz Grundlage Steuer"}) EXPECT_NE(f1.find(z), std::string::npos) << z << "\n" << f1;
  for (const char* z : {"Kz 46", "Kz 47", "Kz 61", "Kz 66", "Kz 67", "Kz 83"})
    EXPECT_EQ(f1.find(z), std::string::npos) << z << "\n" << f1;
  auto spalteVon = [&](int seite, const std::string& vorn, const std::string& zahl) {
    const std::string roh = os::test::shellOutput("pdftotext -layout -f " + std::to_string(seite) + " -l " +
                                                  std::to_string(seite) + " '" + path("QX5/TEMP/UVA.PDF").string() +
                                                  "' - 2>&1");
    const std::size_t a = roh.find(vorn);
    if (a == std::string::npos) return std::string::npos;
    const std::size_t zeile = roh.rfind('\n', a) + 1, z = roh.find(zahl, a);
    return z == std::string::npos ? z : z + zahl.size() - zeile;
  };
  // each amount in its column, on both pages
  EXPECT_EQ(spalteVon(1, "Kz 89", "190,00"), spalteVon(1, "Kz 81", "239,46"));
  EXPECT_EQ(spalteVon(2, "Kz 66", "234,57"), spalteVon(1, "Kz 81", "239,46"));
  EXPECT_EQ(spalteVon(2, "Kz 83", "4,89"), spalteVon(1, "Kz 81", "239,46"));
  const std::string f2 = pdf("UVA.PDF", 2);
  // The second page holds each of its fields once, none of the first page's.
  for (const char* z : {"Kz 46", "Kz 47", "Kz 61", "Kz 66", "Kz 67", "Kz 83"}) {
    const std::size_t a = f2.find(z);
    EXPECT_NE(a, std::string::npos) << z << "\n" << f2;
    EXPECT_EQ(f2.find(z, a + 1), std::string::npos) << z << "\n" << f2;
  }
  for (const char* z : {"Kz 41", "Kz 81", "Kz 89"}) EXPECT_EQ(f2.find(z), std::string::npos) << z << "\n" << f2;
  // Input tax with its cents and 61, the EU acquisition's input tax, both
  // deductions printed positive as the filing carries them (Kz 67 empty);
  // Kz 83 still subtracts them: 239.46 + 190.00 - 190.00 - 234.57.
  for (const char* z : {"Kz 61 190,00", "Kz 66 234,57", "Kz 67 0,00", "Kz 83 4,89"})
    EXPECT_NE(f2.find(z), std::string::npos) << z << "\n" << f2;
  EXPECT_EQ(f2.find("Kz 66 -"), std::string::npos) << f2;
  // The two form pages are the form alone: no table of the positions'
  // records after it (a stray "POS", its rule and a position number).
  for (const std::string& seite : {f1, f2}) {
    EXPECT_EQ(seite.find("POS"), std::string::npos) << seite;
    EXPECT_EQ(seite.find("----"), std::string::npos) << seite;
  }
  EXPECT_NE(pdf("UVA.PDF", 3).find("4200"), std::string::npos) << pdf("UVA.PDF", 3);
  const std::string ohne = pdf("UVA.PDF", 4);
  EXPECT_NE(ohne.find("Konten ohne UVA-Position"), std::string::npos) << ohne;
  EXPECT_NE(ohne.find("8300"), std::string::npos) << ohne;
  EXPECT_EQ(ohne.find("4200"), std::string::npos) << ohne;
  // The unknown key is named and the return is refused for filing.
  EXPECT_NE(l[l.size() - 2].find("kann so nicht uebermittelt werden: Steuerschluessel Q7 unbekannt (Konto 8300, "
                                 "Periode 2025/01)"),
            std::string::npos)
      << l[l.size() - 2];
}

// The temp folder may be shared: links laid beforehand at UVA.PDF and at
// the name its new file is written under are not written through (the
// files they point to stay as they were); the joined return takes
// UVA.PDF's place as a file of its own.
TEST_F(Uva, LinksLaidAtTheJoinedFilesNamesAreNotWrittenThrough) {
  os::test::writeFile(path("FREMD.TXT"), "fremd");
  os::test::writeFile(path("FREMD2.TXT"), "fremd2");
  std::filesystem::create_symlink(path("FREMD.TXT"), path("QX5/TEMP/UVA.PDF"));
  std::filesystem::create_symlink(path("FREMD2.TXT"), path("QX5/TEMP/UVA.PDF.qxneu"));
  const auto l = eval(mit(kUvaBuchungen, {lauf("2025/01", "2025/01", "{'JA', 'JA', 'JA', 'NEIN'}",
                                               "{{'CLICK', 'Speichern'}, 13}"),
                                          "GuiTestLog()"}));
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_EQ(os::test::readFile(path("FREMD.TXT")), "fremd");
  EXPECT_EQ(os::test::readFile(path("FREMD2.TXT")), "fremd2");
  EXPECT_FALSE(std::filesystem::is_symlink(path("QX5/TEMP/UVA.PDF")));
  EXPECT_EQ(os::test::shellOutput("pdfinfo '" + path("QX5/TEMP/UVA.PDF").string() + "' 2>&1 | sed -n 's/^Pages: *//p'"),
            "4\n")
      << output_;
  EXPECT_FALSE(std::filesystem::exists(path("QX5/TEMP/UVA.PDF.qxneu")));
  EXPECT_FALSE(std::filesystem::exists(path("QX5/TEMP/UVA_FORMULAR1.PDF")));
}

TEST_F(Uva, FilingIsRefusedForAReverseChargeWithoutEuRowAndForNoFilingPeriod) {
  // The default EU tables (the demo's settings have a row for 46).
  auto t = mit({kUvaVariablen, "cPeriode := '202501', OPENPERIODE(2025, 1)", uvaBuche("R-1", "S", "4200", "1600", 500, "R19", 0),
                "CLOSEPERIODE(), FERASE(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEUVA.DBI')"},
               {lauf("2025/01", "2025/01", "{'NEIN', 'NEIN', 'NEIN', 'JA'}", "{{'CLICK', 'Speichern'}, 13}"),
                "GuiTestLog()"});
  const auto l = eval(t);
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_NE(l.back().find("Position 46 (Steuerschluessel R19) hat keine EU-Zeile"), std::string::npos) << l.back();
  EXPECT_EQ(l.back().find("Programmteil Elster"), std::string::npos) << l.back();
  EXPECT_FALSE(std::filesystem::exists(path("QX5/TEMP/UVA.PDF")));

}

TEST_F(Uva, ACleanMonthReachesTheFilingTwoMonthsDoNot) {
  const auto l =
      eval({kUvaVariablen, "cPeriode := '202501', OPENPERIODE(2025, 1)", uvaBuche("U-1", "H", "1200", "8400", 119, "3", 19),
            "CLOSEPERIODE()", lauf("2025/01", "2025/01", "{'NEIN', 'NEIN', 'NEIN', 'JA'}", "{{'CLICK', 'Speichern'}, 13}"),
            "GuiTestLog()",
            lauf("2024/12", "2025/01", "{'NEIN', 'NEIN', 'NEIN', 'JA'}", "{{'CLICK', 'Speichern'}, 13}"),
            "GuiTestLog()"});
  ASSERT_GE(l.size(), 3u) << output_;
  // The filing is reached (the demo copy has no installation folder with
  // the filing settings).
  EXPECT_NE(l[l.size() - 3].find("Elster-INI nicht vorhanden!"), std::string::npos) << l[l.size() - 3];
  EXPECT_NE(l.back().find("Zeitraum 202412-202501 ist weder Monat noch Quartal noch Jahr"), std::string::npos)
      << l.back();
}

// The month typed into the mask as "01/2025" or "202501" is January 2025
// as "2025/01" is: its return reaches the filing, and the mask's memory
// keeps it as the field shows it.
TEST_F(Uva, APeriodTypedAnyOfTheThreeWaysIsThatMonth) {
  const std::string leeren = "65572, 65582, 65582, 65582, 65582, 65582, 65582, 65582, ";
  for (const char* monat : {"01/2025", "202501"}) {
    SCOPED_TRACE(monat);
    const auto l = eval({kUvaVariablen, "cPeriode := '202501', OPENPERIODE(2025, 1)",
                         uvaBuche("U-1", "H", "1200", "8400", 119, "3", 19), "CLOSEPERIODE()",
                         lauf("2024/06", "2024/06", "{'NEIN', 'NEIN', 'NEIN', 'JA'}",
                              "{" + leeren + "'" + monat + "', 13, " + leeren + "'" + monat + "', {'CLICK', 'Speichern'}, 13}"),
                         "GuiTestLog()", "INIFind(INIRead('QXLISTEUVA.DBI'), 'WERTE', 'SPALTE-PERIODE-BIS')"});
    ASSERT_GE(l.size(), 2u) << output_;
    EXPECT_NE(l[l.size() - 2].find("Elster-INI nicht vorhanden!"), std::string::npos) << l[l.size() - 2];
    EXPECT_EQ(l.back(), "\"2025/01\"") << output_;
  }
}

TEST_F(Uva, AnUnreadablePeriodStopsTheRun) {
  std::filesystem::remove(path("QX5/FIRMA1/202501/QXBUCH.DBF"));
  const auto l =
      eval({lauf("2025/01", "2025/01", "{'JA', 'JA', 'JA', 'JA'}", "{{'CLICK', 'Speichern'}, 13}"), "GuiTestLog()"});
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_NE(l.back().find("Umsatzsteuer-Voranmeldung nicht erstellt: Periode 2025/01"), std::string::npos)
      << l.back() << output_;
  EXPECT_FALSE(std::filesystem::exists(path("QX5/TEMP/UVA.PDF")));
}

TEST_F(Uva, EscInTheMaskAndAnUnusableTempFolder) {
  auto l = eval({lauf("2025/01", "2025/01", "{'JA', 'JA', 'JA', 'NEIN'}", "{27}"),
                 "INIFind(INIRead('QXLISTEUVA.DBI'), 'WERTE', 'DRUCK')"});
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_EQ(l.back(), "\"\"") << output_;
  l = eval({"cQXTemp := 'R:\\QX5\\FEHLT\\'",
            lauf("2025/01", "2025/01", "{'JA', 'JA', 'JA', 'NEIN'}", "{{'CLICK', 'Speichern'}, 13}"),
            "GuiTestLog()", "INIFind(INIRead('QXLISTEUVA.DBI'), 'WERTE', 'DRUCK')"});
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_NE(l[l.size() - 2].find("Verzeichnis " + path("QX5/FEHLT").string() + " nicht benutzbar !"), std::string::npos)
      << l[l.size() - 2];
  // The selection was saved before.
  EXPECT_EQ(l.back(), "{\"JA\",\"JA\",\"JA\",\"NEIN\"}") << output_;
}

TEST_F(Uva, SettingsDefaultsMarksAndTheMissingReportFile) {
  const auto l = eval(
      {"FERASE(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEUVA.DBI'), ListeUVA(1), aD := INIRead('QXLISTEUVA.DBI'), "
       "INIFind(aD, 'DATEN', 'EUKREDIDATEN')[4][2]",
       "INIFind(aD, 'DATEN', 'EUDATEN')[1][2]", "INIFind(aD, 'DATEN', 'STEUER-NEU')",
       "INIFind(aD, 'DATEN', 'LEERE-UVA-POS')",
       // FINANZAMT stored, EUDATEN missing and STEUER-NEU empty.
       "INIWrite(INIRead('[DATEN]' + CHR(13) + CHR(10) + 'FINANZAMT = {\"FA\"}' + CHR(13) + CHR(10) + "
       "'STEUER-NEU = \"\"' + CHR(13) + CHR(10)), 'QXLISTEUVA.DBI'), ListeUVA(1), aD := INIRead('QXLISTEUVA.DBI'), "
       "VALTYPE(INIFind(aD, 'DATEN', 'EUDATEN')) + VALTYPE(INIFind(aD, 'DATEN', 'EUKREDIDATEN')) + "
       "INIFind(aD, 'DATEN', 'STEUER-NEU')",
       "cP := cQXTemp + 'ZP', CreateDBFTemp(@cP, 'ZWIPOS', {{'NR','N',4,0}}), ZWIPOS->(DBAPPEND()), "
       "ZWIPOS->(DBAPPEND()), ZWIPOS->(DBAPPEND()), aDruckListe := {'JA', 'X', 'JA'}, ZWIPOS->(DBGOTO(2)), "
       "ListeUVA(-6), a1 := aDruckListe[2], ListeUVA(-6), ZWIPOS->(DBGOTO(1)), ListeUVA(-6), "
       "ListeUVA(-6), ListeUVA(-6), a2 := aDruckListe[1], ZWIPOS->(DBGOTO(3)), aDruckListe := {'JA'}, "
       "ListeUVA(-6), a1 + '/' + a2 + '/' + aDruckListe[1]",
       "cp_para := 'X UVA=A Y', GuiTestScript({13}), QxListeUVA(), GuiTestLog()"});
  ASSERT_GE(l.size(), 7u) << output_;
  EXPECT_EQ(l[l.size() - 7], "0") << output_;  // the 16 % row names no position
  EXPECT_EQ(l[l.size() - 6], "89");
  EXPECT_EQ(l[l.size() - 5], "\"J\"");
  EXPECT_EQ(l[l.size() - 4], "\"66\"");
  EXPECT_EQ(l[l.size() - 3], "\"CAJ\"");
  // Row 2's "X" becomes "JA"; toggling row 1 three times leaves "NEIN"; a
  // row beyond the marks changes nothing.  With "UVA=A" the variants come
  // from QXLISTEUVA_A.INI, which the demo lacks: the message names the
  // usual file.
  EXPECT_EQ(l[l.size() - 2], "\"JA/NEIN/JA\"") << output_;
  EXPECT_NE(l.back().find("QXListeUVA.INI  fehlt/falsch"), std::string::npos) << l.back();
}

}  // namespace
}  // namespace qx::fibu::listen

namespace qx::fibu::listen {
namespace {

TEST_F(Uva, TheSettingsDialogSavesOnlyWhenConfirmed) {
  // On an empty settings file (the demo ships one).
  const auto l = eval({"FERASE(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEUVA.DBI'), GuiTestScript({27}), ListeUVA(-8), "
                       "VALTYPE(INIFind(INIRead('QXLISTEUVA.DBI'), 'DATEN', 'FINANZAMT'))",
                       "GuiTestScript({{'CLICK', 'Speichern'}}), ListeUVA(-8), "
                       "aD := INIRead('QXLISTEUVA.DBI'), INIFind(aD, 'DATEN', 'STEUER-NEU') + '/' + "
                       "LTRIM(STR(LEN(INIFind(aD, 'DATEN', 'FINANZAMT')))) + '/' + "
                       "LTRIM(STR(INIFind(aD, 'DATEN', 'EUDATEN')[2][2]))",
                       "GuiTestLog()"});
  ASSERT_GE(l.size(), 3u) << output_;
  EXPECT_EQ(l[l.size() - 3], "\"C\"") << output_;
  EXPECT_EQ(l[l.size() - 2], "\"J/7/93\"") << output_;
}

}  // namespace
}  // namespace qx::fibu::listen

namespace qx::fibu::listen {
namespace {

TEST_F(Uva, TheSpreadsheetHasTheRowsWithAPosition) {
  const auto l = eval(mit(kUvaBuchungen, {lauf("2025/01", "2025/01", "{'JA', 'JA', 'JA', 'JA'}",
                                               "{{'CLICK', 'Speichern'}, 13, 13, 13, 13}", -3),
                                          "GuiTestLog()"}));
  ASSERT_GE(l.size(), 1u) << output_;
  const std::string xlsx = os::test::shellOutput(
      "/usr/bin/python3 -c \"import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).active; "
      "print([(ws.cell(r, 1).value, ws.cell(r, 2).value) for r in range(2, ws.max_row + 1)], [c.value for c in ws[ws.max_row]])\" '" +
      path("QX5/FIRMA1/EXCEL.XLSX").string() + "' 2>&1");
  // The spreadsheet output's blank first row, one row per ZWIWERTE row with
  // a position and the sums of base and tax; the spreadsheet run neither
  // prints nor files.
  EXPECT_EQ(xlsx,
            "[(None, None), ('41', '8400'), ('61', None), ('66', '4200'), ('81', '1776'), ('81', '8400'), "
            "('89', '3400'), (None, None)] [None, None, None, None, None, None, '=SUM(G2:G8)', '=SUM(H2:H8)']\n")
      << xlsx << output_;
  EXPECT_FALSE(std::filesystem::exists(path("QX5/TEMP/UVA.PDF")));
  EXPECT_EQ(l.back().find("Programmteil Elster"), std::string::npos) << l.back();
}

}  // namespace
}  // namespace qx::fibu::listen

namespace qx::fibu::listen {
namespace {

// A tax key without tax side counts both lines of the booking (they cancel
// out in the key's position): the return names the booking and is not filed.
TEST_F(Uva, ABookingWithoutTaxSideIsNotFiled) {
  const auto l = eval({kUvaVariablen, "cPeriode := '202501', OPENPERIODE(2025, 1)",
                       uvaBuche("L-1", " ", "1200", "8400", 800, "EG", 0), "CLOSEPERIODE()",
                       lauf("2025/01", "2025/01", "{'NEIN', 'NEIN', 'NEIN', 'JA'}", "{{'CLICK', 'Speichern'}, 13}"),
                       "GuiTestLog()"});
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_NE(l.back().find("Buchung L-1 (Periode 2025/01, Steuerschluessel EG) hat keine Steuerseite"),
            std::string::npos)
      << l.back() << output_;
  EXPECT_EQ(l.back().find("Elster-INI"), std::string::npos) << l.back();
}

// An EU acquisition whose account names the EU tax accounts (EU_SOLL input
// tax 1574, EU_HABEN output tax 1774, EU_STSATZ 19) under a key of
// position 89 without accounts of its own: the posting puts 19 % on both
// tax accounts, the totals agree with hledger, and the return shows the
// base with the tax the accounts carry (89) and that tax again as input
// tax (61), so the acquisition costs no tax.
TEST_F(Uva, AnEuAcquisitionPostsBothTaxesAndReachesTheReturn) {
  const std::vector<std::string> buchungen = {
      kUvaVariablen, "cPeriode := '202501', OPENPERIODE(2025, 1)",
      fibu::test::kEuErwerbKonto,
      "INFO->(DBAPPEND()), INFO->ART := 'ST', INFO->KEY1 := 'E0', INFO->KEY2 := 'V', INFO->TEXT1 := '  0.00', "
      "INFO->TEXT2 := 'Erwerb', INFO->TEXT6 := '89', INFO->(DBUNLOCK())",
      uvaBuche("E-3", "S", "3400", "1600", 1000, "E0", 0),
      "cS := '', KTOSUM->(DBGOTOP(), DBEVAL({|| cS := cS + TRIM(KONTONR) + ':' + LTRIM(STR(SOLL, 14, 2)) + '/' + "
      "LTRIM(STR(HABEN, 14, 2)) + ';'}, {|| TRIM(KONTONR) == '1574' .OR. TRIM(KONTONR) == '1774'})), cS",
      "CLOSEPERIODE()"};
  auto t = mit(buchungen,
               kUvaErmittlung);
  const auto l = eval(t);
  ASSERT_EQ(l.size(), t.size()) << output_;
  EXPECT_EQ(l[4], ".t.") << output_;
  EXPECT_EQ(l[5], "\"1574:190.00/0.00;1774:0.00/190.00;\"") << output_;
  EXPECT_NE(l.back().find("\"89|3400|E0|N| 19.00|1000.00|190.00|19.00\""), std::string::npos) << l.back();
  EXPECT_NE(l.back().find("\"61|||N| 19.00|-1000.00|-190.00|19.00\""), std::string::npos) << l.back();
  const std::string h = fibu::test::hledgerVergleich(path("QX5/FIRMA1").string(), "202501");
  EXPECT_EQ(h.substr(0, 2), "OK") << h;
}

}  // namespace
}  // namespace qx::fibu::listen
