// The payment-file functions through qxeval: the character set of the
// file, the record length, the extension parts of the C record with 1 to
// 20 purpose lines, the control sums, and the records that are refused (a
// template that fails, a file that cannot be written).
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

class ZahlmedienDta : public FibuDemo {
 protected:
  void vorlagen(const std::string& pos) {
    std::ofstream(path("QX5/TEMP/DTAT.INI"), std::ios::binary) << "[DTA]\r\nPOS=" << pos << "\r\n";
  }
  std::string datei(const std::string& rel) {
    std::ifstream in(path(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(ZahlmedienDta, CharacterSetAndRecordLength) {
  struct Fall {
    const char* ausdruck;
    std::string ergebnis;
  } faelle[] = {
      {"DTA_Umlaute('GR' + CHR(154) + 'N & S' + CHR(153) + 'HNE, Nr. 7', 27)", "GRUEN   SOEHNE, NR. 7      "},
      {"DTA_Umlaute('m' + CHR(129) + CHR(132) + CHR(148) + 'x' + CHR(225) + '-1', 12)", "MUEAEOEXSS 1"},
      // the expansions push characters off the end
      {"DTA_Umlaute(CHR(142) + CHR(142) + 'ABC', 5)", "AEAEA"},
      {"DTA_Umlaute('', 3)", "   "},
      {"DTA_Defsatzlen(0)", "0187"},
      {"DTA_Defsatzlen(1)", "0216"},
      {"DTA_Defsatzlen(2)", "0245"},
      {"DTA_Defsatzlen(12)", "0535"},
      {"DTA_Defsatzlen(13)", "0564"},
      {"DTA_Defsatzlen(40)", "0564"},
  };
  std::vector<std::string> t;
  for (const Fall& f : faelle) t.push_back(f.ausdruck);
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  for (std::size_t i = 0; i < t.size(); ++i)
    EXPECT_EQ(r[i], "\"" + faelle[i].ergebnis + "\"") << faelle[i].ausdruck << "\n" << output_;
}

// Line i of a position: "Z" + i, padded to 27.
std::string zweckZeile(int i) {
  std::string s = "Z" + std::to_string(i);
  return s + std::string(27 - s.size(), ' ');
}

TEST_F(ZahlmedienDta, ExtensionPartsOfTheCRecordAndTheSums) {
  // the record: its length, 181 filler characters, the block from position 186
  vorlagen("cSatzLen + REPLICATE('x', 181) + DiVZweck[lxVz]");
  const int anzahl[] = {1, 2, 3, 6, 7, 11, 13, 20};
  std::vector<std::string> t = {
      "aDTAINI := INIRead('R:\\QX5\\TEMP\\DTAT.INI'), cDateiDTA := 'R:\\QX5\\TEMP\\DTAUS0.DTA', nAnzPos := 0, "
      "nSumKTO := 0, nSumBLZ := 0, nSumZahl := 0, nSumAnZahl := 0, cEmpf_BLZ := ' 37040044', "
      "cEmpf_Bankkonto := '0532013000', nZahlung := 10.05, .T."};
  for (int n : anzahl)
    t.push_back("vzweck := {}, AEVAL(ARRAY(" + std::to_string(n) +
                "), {|x, i| AADD(vzweck, PADR('Z' + LTRIM(STR(i)), 27))}), DTA_Pos()");
  t.push_back("STR(nAnzPos) + STR(nSumAnZahl) + STR(nSumKTO, 14) + STR(nSumBLZ, 12) + STR(nSumZahl, 10, 2)");
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(r.back(), "\"         8         8    4256104000   296320352     80.40\"") << output_;
  const std::string f = datei("QX5/TEMP/DTAUS0.DTA");
  std::size_t at = 0;
  for (int n : anzahl) {
    const int k = n > 13 ? 13 : n;
    const std::size_t laenge = n <= 2 ? 256 : n <= 6 ? 384 : n <= 10 ? 512 : 640;
    ASSERT_LE(at + laenge, f.size()) << n;
    const std::string satz = f.substr(at, laenge);
    at += laenge;
    char len[16];
    std::snprintf(len, sizeof len, "%04d", 187 + 29 * k);
    EXPECT_EQ(satz.substr(0, 4), len) << n;
    // the block: count, parts 1 and 2, 11 blanks; then 4 + 12, 4 + 12, 3 + 41
    std::string block = (n == 1 ? std::string("01") : n > 12 ? std::string("13") : (n < 10 ? "0" : "") + std::to_string(n));
    auto teil = [&](int i) { return i <= n ? "02" + zweckZeile(i) : std::string(29, ' '); };
    block += teil(1) + teil(2) + std::string(11, ' ');
    if (n >= 3) block += teil(3) + teil(4) + teil(5) + teil(6) + std::string(12, ' ');
    if (n >= 7) block += teil(7) + teil(8) + teil(9) + teil(10) + std::string(12, ' ');
    if (n >= 11) block += teil(11) + teil(12) + teil(13) + std::string(41, ' ');
    EXPECT_EQ(satz.substr(185), block) << n;
  }
  EXPECT_EQ(at, f.size());
  // lines 14 to 20 do not reach the file
  EXPECT_EQ(f.find("Z14"), std::string::npos);
}

TEST_F(ZahlmedienDta, ARecordThatCannotBeMadeIsNotWritten) {
  struct Fall {
    const char* vorlage;
    const char* datei;
    const char* meldung;
  } faelle[] = {
      {"cSatzLen + nixda", "QX5\\TEMP\\X.DTA", "Vorlage [DTA] POS ist fehlerhaft"},
      {"cSatzLen", "QX5\\FEHLT\\X.DTA", "kann nicht geschrieben werden"},
      {"cSatzLen", "QX5\\TEMP\\X.DTA", nullptr},
  };
  for (const Fall& fall : faelle) {
    vorlagen(fall.vorlage);
    const auto r = eval({"aDTAINI := INIRead('R:\\QX5\\TEMP\\DTAT.INI'), cDateiDTA := 'R:\\" + std::string(fall.datei) +
                             "', vzweck := {PADR('A', 27)}, nZahlung := 1, nAnzPos := 0, nSumKTO := 0, nSumBLZ := 0, nSumZahl := 0, "
                             "nSumAnZahl := 0, GuiTestLog(), DTA_Pos()",
                         "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL + STR(nSumAnZahl)"});
    ASSERT_EQ(r.size(), 2u) << output_;
    const std::string f = datei("QX5/TEMP/X.DTA");
    if (fall.meldung) {
      EXPECT_NE(r[1].find(fall.meldung), std::string::npos) << fall.vorlage << ": " << r[1];
      EXPECT_EQ(f, "") << fall.vorlage;
    } else {
      EXPECT_EQ(r[1].find("Vorlage"), std::string::npos) << r[1];
      EXPECT_EQ(f, "0216");
    }
    std::filesystem::remove(path("QX5/TEMP/X.DTA"));
  }
}

}  // namespace
}  // namespace qx::fibu::test

namespace qx::fibu::test {
namespace {

// A domestic run of the demo company: its own bank, the purpose and list
// expressions, the sums, the demo's templates.
const char* kDtaLauf =
    "QxFibuTabelle('QXSZAHL', 'R:\\QX5\\FIRMA1\\', .T.), "
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSZAHL.DBF', 'SZAHL', .F.), "
    "cp_datum := '15.01.2025', cp_para := '', cBuchArt := 'K', cZahlArt := 'KZ', cVerband := '   ', "
    "cBLZ := '37040044', cBKTO := '532013000', cInhaber := 'Demo M' + CHR(129) + 'ller GmbH', "
    "cMacroVZweck := \"'V' + TRIM(cFremdNr)\", cMacroListeKZ := \"'K|'\", cMacroListeZ := \"TRIM(cFremdNr) + '|'\", "
    "cMacroListeSZ := \"''\", nAnzPos := 0, nSumKTO := 0, nSumBLZ := 0, nSumZahl := 0, nSumAnZahl := 0, "
    "tfDeckBlatt := .F., cVerKontoNr := '', aDTAINI := INIRead('R:\\QX5\\FIRMA1\\QXLISTEDTA.INI'), .T.";

std::string dtaZeile(const char* konto, const char* nr, double zahlung) {
  return std::string("RECH->(DBAPPEND()), RECH->ART := 'K', RECH->FART := 'R', RECH->NUMMER := '") + nr +
         "', RECH->KONTONR := '" + konto + "', RECH->BETRAG := " + std::to_string(zahlung) +
         ", RECH->(DBUNLOCK()), SZAHL->(DBAPPEND()), SZAHL->SATZNR := STR(RECH->(RECNO()), 6), SZAHL->KONTONR := '" +
         konto + "', SZAHL->RECHART := 'K', SZAHL->ZAHLUNG := " + std::to_string(zahlung) +
         ", SZAHL->(DBUNLOCK()), .T.";
}

class ZahlmedienDtaDatei : public ZahlmedienDta {
 protected:
  // The checker's lines for a written file.
  std::string pruefen(const std::string& rel, const std::string& schalter = "") {
    return ausgabe("/usr/bin/python3 " + std::string(QX_SOURCE_DIR) + "/qxfibu/zahlung/dtaus_pruef.py " + schalter +
                   " '" + path(rel).string() + "' 2>&1");
  }
  // What a shell command prints.
  static std::string ausgabe(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[512];
      while (std::fgets(buf, sizeof buf, p)) out += buf;
      pclose(p);
    }
    return out;
  }
};

TEST_F(ZahlmedienDtaDatei, ARunWritesTheDtausFileOfItsPositions) {
  const std::vector<std::string> t = {
      kDtaLauf,
      dtaZeile("70000", "4711", 100),
      dtaZeile("70000", "4712", 50.5),
      dtaZeile("70000", "4713", 20),
      dtaZeile("70001", "4714", 10),
      // Esc in the file-name mask: no file
      "GuiTestScript({27}), DTA_Erstellen()",
      "FILE('R:\\DTAUS0.DTA')",
      "GuiTestLog(), GuiTestScript({{'CLICK', 'Speichern'}}), DTA_Erstellen()",
      "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL",
      "cDateiDTA + '|' + STR(nSumAnZahl, 2) + STR(nSumZahl, 8, 2) + '|' + SZAHL->(STR(RECNO(), 2)) + STR(nAnzPos, 2)",
      "cVerKontoNr",
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(r[5], "1") << output_;
  EXPECT_EQ(r[6], ".f.") << output_;
  EXPECT_EQ(r[7], "0") << output_;
  EXPECT_EQ(r[9], "\"R:\\DTAUS0.DTA| 2  180.50| 5 2\"") << output_;
  // the list went through the positions: the last one's account is left
  EXPECT_EQ(r[10].substr(0, 7), "\"70001 ") << output_;
  const std::string p = pruefen("DTAUS0.DTA");
  EXPECT_EQ(p, "C 17050 3 RG 4711 100,00\nC 1000 1 RG 4714 10,00\nOK\n") << p << output_;
}

// The cover sheet carries what the E record carries (the count, the amount
// total, the sums of the accounts and the bank codes), read from the file
// by the layout's reader; the list's SUMME is the running total up to each
// row, its last row the file's total.
TEST_F(ZahlmedienDtaDatei, TheCoverSheetCarriesTheSumsOfTheERecord) {
  const std::vector<std::string> t = {
      kDtaLauf,
      dtaZeile("70000", "4711", 100),
      dtaZeile("70000", "4712", 50.5),
      dtaZeile("70001", "4714", 10),
      "cDTAAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Speichern'}}), DTA_Erstellen()",
      "cQXTemp",
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  const std::string p = pruefen("DTAUS0.DTA", "--summen");
  ASSERT_NE(p.find("\nOK\n"), std::string::npos) << p;
  const std::size_t e = p.find("E ");
  ASSERT_NE(e, std::string::npos) << p;
  long long anzahl = 0, kto = 0, blz = 0, cent = 0;
  ASSERT_EQ(std::sscanf(p.c_str() + e, "E %lld %lld %lld %lld", &anzahl, &kto, &blz, &cent), 4) << p;
  EXPECT_EQ(anzahl, 2);
  EXPECT_EQ(cent, 16050);
  auto text = [&](const char* name) {
    return ausgabe("pdftotext -layout '" + path("QX5/TEMP/" + std::string(name)).string() + "' - 2>&1");
  };
  const std::string deck = text("DTADECKBLATT.PDF"), liste = text("DTALISTE.PDF");
  auto zeile = [](const std::string& was, long long wert, int breite) {
    char b[64];
    std::snprintf(b, sizeof b, breite ? "%0*lld" : "%*lld", breite ? breite : 17, wert);
    return was + b;
  };
  EXPECT_NE(deck.find("Begleitzettel"), std::string::npos) << deck << r.back();
  // the slip names the file as the system has it, not by a drive letter
  EXPECT_NE(deck.find(path("DTAUS0.DTA").string()), std::string::npos) << deck;
  EXPECT_EQ(deck.find(":\\"), std::string::npos) << deck;
  EXPECT_NE(deck.find(zeile("Anzahl der Zahlungen    ", anzahl, 0)), std::string::npos) << deck;
  EXPECT_NE(deck.find("160,50"), std::string::npos) << deck;
  EXPECT_NE(deck.find(zeile("Kontrollsumme Konten    ", kto, 17)), std::string::npos) << deck;
  EXPECT_NE(deck.find(zeile("Kontrollsumme BLZ       ", blz, 17)), std::string::npos) << deck;
  // the slip lists the payments it counts, and the own account (stored as
  // 532013000) as the file's A record has it, ten digits
  EXPECT_NE(deck.find("37040044 0532013000"), std::string::npos) << deck;
  for (const char* zahlung : {"150,50", "Fischer Logistik AG"})
    EXPECT_NE(deck.find(zahlung), std::string::npos) << zahlung << "\n" << deck;
  // the list: 150,50 on the first position's row, 160,50 on the second's
  const std::size_t erste = liste.find("150,50"), zweite = liste.find("160,50");
  EXPECT_NE(erste, std::string::npos) << liste;
  EXPECT_NE(zweite, std::string::npos) << liste;
  EXPECT_LT(erste, zweite) << liste;
  EXPECT_EQ(liste.find("160,50", zweite + 1), std::string::npos) << liste;
}

TEST_F(ZahlmedienDtaDatei, AFileThatCannotBeMadeLeavesTheOldOneAndNoList) {
  const std::vector<std::string> t = {
      kDtaLauf,
      dtaZeile("70000", "4711", 100),
      "GuiTestScript({{'CLICK', 'Speichern'}}), DTA_Erstellen()",
      // a trailer that does not evaluate: refused, naming the key
      "aDTAINI := INIRead('R:\\QX5\\TEMP\\DTAF.INI'), cVerKontoNr := 'vorher', GuiTestLog(), "
      "GuiTestScript({{'CLICK', 'Speichern'}, 13}), DTA_Erstellen()",
      "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL + cVerKontoNr",
      // a folder that does not exist: the message, no file
      "aDTAINI := INIRead('R:\\QX5\\FIRMA1\\QXLISTEDTA.INI'), QXSEEK('INFO', 1, 'F1K   '), INFO->(RLOCK()), "
      "INFO->TEXT1 := 'R:\\FEHLT\\X.DTA', INFO->(DBUNLOCK()), cVerKontoNr := 'vorher', GuiTestLog(), "
      "GuiTestScript({{'CLICK', 'Speichern'}, 13}), DTA_Erstellen()",
      "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL + cVerKontoNr",
  };
  // the demo's templates with a trailer that does not evaluate
  std::ifstream in(std::string(QX_BINARY_DIR) + "/demo/QX5/FIRMA1/QXLISTEDTA.INI", std::ios::binary);
  std::string ini(std::istreambuf_iterator<char>(in), {});
  const std::size_t fuss = ini.find("FUSS");
  ASSERT_NE(fuss, std::string::npos);
  ini.replace(fuss, ini.find('\n', fuss) - fuss, "FUSS = nixda + 1");
  std::ofstream(path("QX5/TEMP/DTAF.INI"), std::ios::binary) << ini;
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(pruefen("DTAUS0.DTA"), "C 10000 1 RG 4711 100,00\nOK\n") << output_;
  EXPECT_NE(r[4].find("Vorlage [DTA] FUSS ist fehlerhaft"), std::string::npos) << r[4];
  // no list: its position functions never ran
  EXPECT_EQ(r[4].substr(r[4].size() - 7), "vorher\"") << r[4];
  // the file named by its real path
  EXPECT_NE(r[6].find(path("FEHLT/X.DTA").string() + " kann nicht geschrieben werden"), std::string::npos) << r[6];
  EXPECT_EQ(r[6].substr(r[6].size() - 7), "vorher\"") << r[6];
  EXPECT_FALSE(std::filesystem::exists(path("FEHLT")));
}


TEST_F(ZahlmedienDtaDatei, KilledWhileWritingTheOldFileStays) {
  const std::string alt = "C 10000 1 RG 4711 100,00\nOK\n";
  const std::string neu = "C 2500 1 RG 4801 25,00\nC 3000 1 RG 4802 30,00\nOK\n";
  auto r = eval({kDtaLauf, dtaZeile("70000", "4711", 100), "GuiTestScript({{'CLICK', 'Speichern'}}), DTA_Erstellen()"});
  ASSERT_EQ(r.size(), 3u) << output_;
  ASSERT_EQ(pruefen("DTAUS0.DTA"), alt) << output_;
  const std::vector<std::string> lauf = {kDtaLauf, dtaZeile("70000", "4801", 25), dtaZeile("70001", "4802", 30),
                                         "GuiTestScript({{'CLICK', 'Speichern'}}), DTA_Erstellen()"};
  int getoetet = 0;
  for (int n = 1; n < 400; ++n) {
    SCOPED_TRACE("killed at write " + std::to_string(n));
    std::string out;
    const int rc = fibu::test::qxeval(lauf, out, {.umgebung = {"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}});
    const std::string p = pruefen("DTAUS0.DTA");
    if (rc != 137) {
      ASSERT_EQ(rc, 0) << out;
      EXPECT_EQ(p, neu) << out;
      break;
    }
    ++getoetet;
    EXPECT_TRUE(p == alt || p == neu) << p;
    if (HasFailure()) break;
  }
  EXPECT_GT(getoetet, 3) << "the run was not killed at its writes";
}

}  // namespace
}  // namespace qx::fibu::test
