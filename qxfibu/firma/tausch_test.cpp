// The key exchange: a debtor renumbered in every table of the demo's
// definition file (chart, addresses, bank details, open items, the journals
// of the period folders) and the pair marked done; cost centres through a
// seek prefix and a condition; each record changed at most once (a value
// that keeps the key, two pairs that swap keys); a pair whose new key is the
// old one refused; only the pairs worked through marked done; the missing
// definition file logged in unattended runs; the checks and the entry of
// pairs.
#include "platform/os/os_testutil.h"
#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::firma::test {
namespace {

using Tausch = fibu::test::OhneBuchungen<FirmaDemo>;

std::string paar(const char* nr, const char* alt, const char* neu) {
  return std::string("TAUSCH->(DBAPPEND()), TAUSCH->NR := \"") + nr + "\", TAUSCH->ALT := \"" + alt +
         "\", TAUSCH->NEU := \"" + neu + "\", TAUSCH->(DBUNLOCK())";
}
const char* kOeffnen = "opendbf(\"QXTAUSCH\")";
const char* kZu = "closedbf(\"TAUSCH\")";
const char* kPaare =
    "opendbf(\"QXTAUSCH\"), TAUSCH->(DBSETORDER(0)), cP := \"\", TAUSCH->(DBEVAL({|| cP := cP + TAUSCH->NR + TRIM(TAUSCH->ALT) + \">\" + "
    "TRIM(TAUSCH->NEU) + \":\" + TAUSCH->ERLEDIGT + LTRIM(STR(TAUSCH->ANZAHL)) + \";\"}, {|| !EMPTY(TAUSCH->NR)})), cP";

TEST_F(Tausch, ADebtorIsRenumberedInEveryListedTableAndThePairIsDone) {
  const char* buchen =
      "DBUSEAREA(.T., \"DBFNTX\", \"R:\\QX5\\FIRMA1\\202401\\QXBUCH.DBF\", \"B1\", .T.), "
      "AEVAL({{\"10000\", \"8400\"}, {\"1200\", \"10000\"}, {\"1200\", \"8400\"}}, {|a| B1->(DBAPPEND()), B1->SOLL := a[1], "
      "B1->HABEN := a[2], B1->BETRAG := 119, B1->(DBUNLOCK())}), B1->(DBCLOSEAREA()), "
      "RECH->(DBAPPEND()), RECH->ART := \"D\", RECH->KONTONR := \"10000\", RECH->NUMMER := \"R-1\", RECH->(DBUNLOCK())";
  auto l = eval({buchen, kOeffnen, paar("01", "10000", "10005"), kZu, "cp_datum := \"15.03.2025\", QxTausch(1)",
                 "QXSEEK(\"KTO\", 1, \"10005\"), TRIM(KTO->KONTOBEZ)",
                 "QXSEEK(\"ADR\", 1, \"10005\") + QXSEEK(\"BANK\", 1, \"10005\") + QXSEEK(\"KTO\", 1, \"10000\")",
                 "cB := \"\", DBUSEAREA(.T., \"DBFNTX\", \"R:\\QX5\\FIRMA1\\202401\\QXBUCH.DBF\", \"B1\", .T.), "
                 "B1->(DBEVAL({|| cB := cB + TRIM(B1->SOLL) + \"/\" + TRIM(B1->HABEN) + \";\"})), B1->(DBCLOSEAREA()), cB",
                 "RECH->(DBGOBOTTOM()), RECH->KONTONR", kPaare,
                 "TAUSCH->(DBGOTOP()), TAUSCH->DATUM + \"|\" + IF(TAUSCH->DATUM_DSC == QxNumDescend(\"20250315\"), "
                 "\"absteigend\", TAUSCH->DATUM_DSC)",
                 "cNachtlaufText"});
  ASSERT_EQ(l.size(), 12u) << output_;
  EXPECT_EQ(l[5], "\"M\xC3\xBCller Maschinenbau GmbH\"") << output_;
  EXPECT_EQ(l[6], "\"EOF()\"") << "the old number is gone, address and bank found under the new";
  EXPECT_EQ(l[7], "\"10005/8400;1200/10005;1200/8400;\"");
  EXPECT_EQ(l[8], "\"10005  \"");
  EXPECT_EQ(l[9], "\"0110000>10005:J6;\"") << output_;
  EXPECT_EQ(l[10], "\"20250315|absteigend\"") << output_;
  EXPECT_EQ(l[11], "\"Tauschlauf: ok\"");
}

TEST_F(Tausch, ACostCentreGoesThroughItsSeekPrefixAndItsCondition) {
  auto l = eval({kOeffnen, paar("02", "100", "350"), kZu, "QxTausch(1)",
                 "QXSEEK(\"INFO\", 1, \"KO350\") + \"|\" + QXSEEK(\"INFO\", 1, \"KO100\")",
                 "QXSEEK(\"KSTDEF\", 1, \"4200   KO350\")", kPaare});
  ASSERT_EQ(l.size(), 7u) << output_;
  EXPECT_EQ(l[4], "\"|EOF()\"") << output_;
  EXPECT_EQ(l[5], "\"\"") << output_;
  EXPECT_EQ(l[6], "\"02100>350:J2;\"") << output_;
}

// A definition of its own: a value expression that keeps the key would
// find the record again and again; two pairs swap two numbers.
TEST_F(Tausch, EachRecordIsChangedAtMostOnce) {
  const std::string ini =
      "[PARAMETER]\r\nARTEN={{\"Konto\",\"KONTONR\",7}}\r\n"
      "DATEI-01={{\"QXKTO\",\"KTO\",1,\"KONTONR\",\"\",0},{\"QXADR\",\"ADR\",1,\"KONTONR\",\"\",0,'ADR->KONTONR'}}\r\n"
      "DATEI-01-EINGABEZWANG=\"AUS\"\r\nCHECK=\"OFF\"\r\n";
  os::test::writeFile(path("QX5/FIRMA1/QXTAUSCH.INI").string(), ini);
  auto l = eval({kOeffnen, paar("01", "10000", "10001"), paar("01", "10001", "10000"), kZu, "QxTausch(1)",
                 "QXSEEK(\"KTO\", 1, \"10000\"), TRIM(KTO->KONTOBEZ)", "QXSEEK(\"KTO\", 1, \"10001\"), TRIM(KTO->KONTOBEZ)",
                 kPaare});
  ASSERT_EQ(l.size(), 8u) << output_;
  EXPECT_EQ(l[5], "\"Schmidt & Partner KG\"") << output_;
  EXPECT_EQ(l[6], "\"M\xC3\xBCller Maschinenbau GmbH\"");
  EXPECT_EQ(l[7], "\"0110000>10001:J2;0110001>10000:J2;\"") << output_;
}

// NEU = ALT: refused by the check even with the checks switched off, and
// never run; a table that cannot be opened and a pair entered during the
// run keep their pairs pending.
TEST_F(Tausch, OnlyThePairsWorkedThroughAreMarkedDone) {
  const std::string ini =
      "[PARAMETER]\r\nARTEN={{\"Konto\",\"KONTONR\",7},{\"Adresse\",\"KONTONR\",7}}\r\n"
      "DATEI-01={{\"QXKTO\",\"KTO\",1,\"KONTONR\",\"\",0,'(nSic := TAUSCH->(RECNO()), IF(TAUSCH->(LASTREC()) < 4, "
      "(TAUSCH->(DBAPPEND()), TAUSCH->NR := \"01\", TAUSCH->ALT := \"70000\", TAUSCH->NEU := \"70005\", "
      "TAUSCH->(DBUNLOCK())), nil), TAUSCH->(DBGOTO(nSic)), TAUSCH->NEU)'}}\r\n"
      "DATEI-02={{\"QXADR\",\"ADR\",1,\"KONTONR\",\"\",0},{\"QXFEHLT.DBF\",\"FEHLT\",0,\"KONTONR\",\"\",0}}\r\n"
      "DATEI-01-EINGABEZWANG=\"AUS\"\r\nCHECK=\"OFF\"\r\n";
  os::test::writeFile(path("QX5/FIRMA1/QXTAUSCH.INI").string(), ini);
  auto l = eval({kOeffnen, paar("01", "10002", "10002"), "Tausch_Neu(\"01\")", paar("01", "10001", "10007"),
                 paar("02", "70001", "70008"), kZu, "QxTausch(1)", kPaare,
                 "QXSEEK(\"ADR\", 1, \"70008\") + \"|\" + QXSEEK(\"KTO\", 1, \"70005\")"});
  ASSERT_EQ(l.size(), 9u) << output_;
  EXPECT_EQ(l[2], "1") << "a new key equal to the old one";
  EXPECT_EQ(l[7], "\"0110002>10002: 0;0110001>10007:J1;0270001>70008: 1;0170000>70005: 0;\"") << output_;
  EXPECT_EQ(l[8], "\"|EOF()\"") << output_;
  EXPECT_NE(lies("QX5/FIRMA1/QXERROR.LOG").find("QXFEHLT.DBF"), std::string::npos);
}

// With the checks off a pair whose new key begins with the old one within
// the key length is not carried out, nor are the pairs of a kind one of
// whose tables is missing: each is named in the error log and left
// pending, and the run does not say "ok".
TEST_F(Tausch, APairNotCarriedOutIsNamedAndTheRunIsNotOk) {
  const std::string ini =
      "[PARAMETER]\r\nARTEN={{\"Konto\",\"KONTONR\",5},{\"Adresse\",\"KONTONR\",7}}\r\n"
      "DATEI-01={{\"QXKTO\",\"KTO\",1,\"KONTONR\",\"\",0}}\r\n"
      "DATEI-02={{\"QXADR\",\"ADR\",1,\"KONTONR\",\"\",0},{\"QXFEHLT.DBF\",\"FEHLT\",0,\"KONTONR\",\"\",0}}\r\n"
      "CHECK=\"OFF\"\r\n";
  os::test::writeFile(path("QX5/FIRMA1/QXTAUSCH.INI").string(), ini);
  auto l = eval({kOeffnen, paar("01", "10001", "100011"), paar("01", "10000", "10009"), paar("02", "70001", "70008"), kZu,
                 "okNachtlaufRot := .F., QxTausch(1)", kPaare, "cNachtlaufText", "okNachtlaufRot"});
  ASSERT_EQ(l.size(), 9u) << output_;
  EXPECT_EQ(l[6], "\"0110001>100011: 0;0110000>10009:J1;0270001>70008: 1;\"") << output_;
  EXPECT_EQ(l[7], "\"Tauschlauf: 2 Paar(e) nicht ausgef\xC3\xBChrt, siehe QXERROR.LOG\"") << output_;
  EXPECT_EQ(l[8], ".t.");
  const std::string log = lies("QX5/FIRMA1/QXERROR.LOG");
  EXPECT_NE(log.find("Tauschlauf: Paar 01 10001 -> 100011 nicht ausgef\x81hrt"), std::string::npos) << log;
  EXPECT_NE(log.find("Tauschlauf: Paar 02 70001 -> 70008 nicht ausgef\x81hrt"), std::string::npos) << log;
  EXPECT_EQ(log.find("10000 -> 10009"), std::string::npos) << log;
}

TEST_F(Tausch, AMissingDefinitionIsLoggedUnattendedAndShownToTheClerk) {
  std::filesystem::remove(path("QX5/FIRMA1/QXTAUSCH.INI"));
  auto l = eval({"QxTausch(1)", "GuiTestLog()", "GuiTestScript({13}), QxTausch()", "GuiTestLog()"});
  ASSERT_EQ(l.size(), 4u) << output_;
  EXPECT_EQ(l[1].find("fehlt"), std::string::npos) << "no box in an unattended run: " << l[1];
  EXPECT_NE(lies("QX5/FIRMA1/QXERROR.LOG").find("QXTAUSCH.INI fehlt ! "), std::string::npos);
  EXPECT_NE(l[3].find("QXTAUSCH.INI fehlt ! "), std::string::npos) << output_;
}

// The field checks of the entry mask, with the mask's keys: the old key
// must exist in the master table, the new one must not; kinds beyond the
// list are refused; cursor up out of an empty field and Esc.
TEST_F(Tausch, TheChecksOfKindOldKeyAndNewKey) {
  struct Fall {
    const char *nr, *alt, *neu, *taste, *pruefung, *erwartet;
  } faelle[] = {{"01", "10000", "", "0", "Tausch_Alt(\"01\")", "0"}, {"01", "10009", "", "0", "Tausch_Alt(\"01\")", "1"},
                {"01", "10000", "10000", "0", "Tausch_Neu(\"01\")", "1"}, {"01", "10000", "20000", "0", "Tausch_Neu(\"01\")", "0"},
                {"03", "10000", "", "0", "Tausch_Arten()", "1"},        {"00", "10000", "", "0", "Tausch_Arten()", "0"},
                {"00", "10000", "", "0", "Tausch_Alt(\"00\")", "1"},    {"01", "", "", "5", "Tausch_Alt(\"01\")", "0"},
                {"01", "10000", "", "27", "Tausch_Alt(\"01\")", "9"},   {"02", "100", "", "0", "Tausch_Alt(\"02\")", "0"}};
  std::vector<std::string> texte = {"QxTauschZumTest := 0", kOeffnen, paar("01", "", ""),
                                    "cQxLW := cQXLaufwerk + cQXVerzeichniss, aTausch := INIRead(cQxLW + \"QXTAUSCH.INI\"), "
                                    "aArten := INIFind(aTausch, \"PARAMETER\", \"ARTEN\")"};
  for (const auto& f : faelle)
    texte.push_back(std::string("TAUSCH->(RLOCK()), TAUSCH->NR := \"") + f.nr + "\", TAUSCH->ALT := \"" + f.alt +
                    "\", TAUSCH->NEU := \"" + f.neu + "\", n_lkey := " + f.taste + ", " + f.pruefung);
  auto l = eval(texte);
  ASSERT_EQ(l.size(), texte.size()) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i)
    EXPECT_EQ(l[4 + i], faelle[i].erwartet) << faelle[i].nr << "/" << faelle[i].alt << "/" << faelle[i].neu << " "
                                            << faelle[i].pruefung;
}

// The entry of a pair through its mask: a valid pair stays pending and the
// next new pair proposes its kind; Esc leaves no pair, the blanked record is
// taken again; a done pair is not deleted.
TEST_F(Tausch, NewPairsThroughTheMaskLeaveNothingBehindWhenCancelled) {
  auto l = eval({"cQxLW := cQXLaufwerk + cQXVerzeichniss, aTausch := INIRead(cQxLW + \"QXTAUSCH.INI\"), "
                 "aArten := INIFind(aTausch, \"PARAMETER\", \"ARTEN\"), cAktNr := \"02\"",
                 kOeffnen, "GuiTestScript({\"01\", 13, \"10000\", 13, \"10005\", 65657}), Tausch_up(28)",
                 "cAktNr + \"|\" + STR(TAUSCH->(LASTREC()), 1)", "GuiTestScript({13, \"10001\", 27}), Tausch_up(28)",
                 "STR(TAUSCH->(LASTREC()), 1)", "GuiTestScript({27}), Tausch_up(28)", "STR(TAUSCH->(LASTREC()), 1)",
                 "TAUSCH->(DBGOTO(1)), TAUSCH->(RLOCK()), TAUSCH->ERLEDIGT := \"J\", TAUSCH->(DBUNLOCK()), "
                 "TAUSCH->(DBGOTO(1)), Tausch_up(-4)",
                 kPaare});
  ASSERT_EQ(l.size(), 10u) << output_;
  EXPECT_EQ(l[2], "7");
  EXPECT_EQ(l[3], "\"01|1\"") << output_;
  EXPECT_EQ(l[5], "\"2\"") << output_;
  EXPECT_EQ(l[7], "\"2\"") << "the blanked record is reused";
  EXPECT_EQ(l[9], "\"0110000>10005:J0;\"") << output_;
}

// Before the run the pending pairs are checked again: one whose old key is
// not in the chart, one whose new key is taken, one of a kind beyond the
// list are deleted and change nothing; with CHECK "off" they stay.
TEST_F(Tausch, InvalidPendingPairsAreDeletedBeforeTheRun) {
  for (const char* check : {"", "off"}) {
    if (*check) {
      std::string ini = lies("QX5/FIRMA1/QXTAUSCH.INI");
      ini.replace(ini.find("CHECK=\"ON\""), 10, std::string("CHECK=\"") + check + "\"");
      os::test::writeFile(path("QX5/FIRMA1/QXTAUSCH.INI").string(), ini);
    }
    auto l = eval({"FERASE(\"R:\\QX5\\FIRMA1\\QXTAUSCH.DBF\"), FERASE(\"R:\\QX5\\FIRMA1\\QXTAUSCH.NTX\"), "
                   "QxFibuTabelle(\"QXTAUSCH\", cQXLaufwerk + cQXVerzeichniss, .T.)",
                   kOeffnen, paar("01", "10009", "10010"), paar("01", "10001", "10002"), paar("03", "10000", "10011"), kZu,
                   "QxTausch(1)", kPaare});
    ASSERT_EQ(l.size(), 8u) << output_;
    EXPECT_EQ(l[7], *check ? "\"0110009>10010:J0;0110001>10002:J3;0310000>10011: 0;\"" : "\"\"") << check << output_;
  }
}

// The definition check: a company table with a kind's field that the file
// neither lists nor excludes is reported, with a proposed entry; unattended
// the report goes to the error log and the run goes on.
TEST_F(Tausch, TheDefinitionCheckReportsTablesTheFileDoesNotName) {
  std::string ini = lies("QX5/FIRMA1/QXTAUSCH.INI");
  ini.replace(ini.find("CHECK=\"ON\""), 10, "PRUEF=\"ON\"");
  os::test::writeFile(path("QX5/FIRMA1/QXTAUSCH.INI").string(), ini);
  auto l = eval({kOeffnen, paar("01", "10000", "10005"), kZu, "QxTausch(1)", "GuiTestLog()", kPaare});
  ASSERT_EQ(l.size(), 6u) << output_;
  EXPECT_EQ(l[5], "\"0110000>10005:J3;\"") << output_;
  EXPECT_EQ(l[4].find("VYKOTRA"), std::string::npos) << l[4];
  const std::string txt = lies("QX5/FIRMA1/QXTAUSCH.TXT"), zwi = lies("QX5/FIRMA1/QXTAUSCH.ZWI");
  EXPECT_EQ(txt.rfind("TAUSCHLAUF: Nicht definierte Dateien   ", 0), 0u) << txt;
  EXPECT_NE(txt.find("\r\nQXRAB.DBF  Feld KONTONR\r\n"), std::string::npos) << txt;
  EXPECT_EQ(txt.find("QXKTO.DBF  Feld KONTONR"), std::string::npos) << txt;
  EXPECT_NE(zwi.find("           {\"QXRAB\",\"RAB\",0,\"KONTONR\",\"\",0};\r\n"), std::string::npos) << zwi;
  EXPECT_NE(lies("QX5/FIRMA1/QXERROR.LOG").find("QXRAB.DBF  Feld KONTONR"), std::string::npos);
}

// ENDETEXT: the night run never sees it and goes on; the clerk's run from
// the list, confirmed by "J", ends the program after the text.
TEST_F(Tausch, TheEndTextEndsOnlyTheClerksRun) {
  std::string ini = lies("QX5/FIRMA1/QXTAUSCH.INI");
  ini += "ENDETEXT=\"Bitte jetzt den Indexlauf starten.\"\r\n";
  os::test::writeFile(path("QX5/FIRMA1/QXTAUSCH.INI").string(), ini);
  auto l = eval({kOeffnen, paar("01", "10000", "10005"), kZu, "QxTausch(1)", "GuiTestLog()", "cNachtlaufText",
                 "cQxLW := cQXLaufwerk + cQXVerzeichniss, aTausch := INIRead(cQxLW + \"QXTAUSCH.INI\"), "
                 "aArten := INIFind(aTausch, \"PARAMETER\", \"ARTEN\")",
                 kOeffnen + std::string(", ") + paar("01", "10005", "10000"),
                 "GuiTestScript({\"J\", 13}), Tausch_up(-6)", "\"noch da\""});
  ASSERT_GE(l.size(), 6u) << output_;
  EXPECT_EQ(l[4].find("Indexlauf"), std::string::npos) << l[4];
  EXPECT_EQ(l[5], "\"Tauschlauf: ok\"");
  EXPECT_EQ(output_.find("noch da"), std::string::npos) << output_;
  auto k = eval({"QXSEEK(\"KTO\", 1, \"10000\"), TRIM(KTO->KONTOBEZ)"});
  ASSERT_FALSE(k.empty()) << output_;
  EXPECT_EQ(k.back(), "\"M\xC3\xBCller Maschinenbau GmbH\"") << "the clerk's run renumbered back before the end";
}

}  // namespace
}  // namespace qx::fibu::firma::test
