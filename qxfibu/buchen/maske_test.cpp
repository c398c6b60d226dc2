// The booking mask driven as a clerk drives it: the form typed into and
// saved, the period buttons, the start period of a clerk without memory
// and of a register with a single period, the booking memory written at
// the end, and the payment modes that are not there yet.

#include "qxfibu/buchen/buchen_testutil.h"

namespace qx::fibu::test {
namespace {

using Maske = OhneBuchungen<FibuDemoDatei>;

// The fields of the form in their order, each typed and left with Enter
// (the tax key, the outside voucher number, the second cost centre and the
// cost unit are not asked for these bookings; the last text stays for the
// click on Speichern, since Enter on it saves).
std::string felder(const std::vector<std::string>& werte) {
  std::string s;
  for (const std::string& w : werte) s += "\"" + w + "\", 13, ";
  return s;
}
// Notes the text of an expression, evaluated in the running form, in R:\QX5\TEMP\<name>.
std::string notiz(const std::string& name, const std::string& ausdruck) {
  return "{\"EVAL\", \"strfile(" + ausdruck + ", 'R:\\QX5\\TEMP\\" + name + "')\"}, ";
}

TEST_F(Maske, AClerkPostsAnInvoiceAndABookingThroughTheForm) {
  const std::string skript =
      "GuiTestScript({" + notiz("START.TXT", "cPeriode + '|' + cBelDat + '|' + cBuchArt") +
      // an invoice of debtor 10000 over 119.00, the key 3 of 8400 preset (the
      // company does not let it be changed, so its field is left out), terms Z10
      felder({"", "12032024", "10000", "8400", "119", "RE-2024-1", "100", "Rechnung Maschinenteile"}) +
      "{\"CLICK\", \"Speichern\"}, \"Z10\", 13, " +
      notiz("NACH1.TXT", "cSoll + '|' + cBuchArt + '|' + cVSoll + '|' + cVBelNr") +
      // a booking without cost centre on a revenue account that needs one: refused, entries kept
      felder({"", "13032024", "1200", "8400", "50", "K-1", "", "Bar"}) + "{\"CLICK\", \"Speichern\"}, " +
      notiz("NACH2.TXT", "cSoll + '|' + cBelNr + '|' + oProjekt:aStatusZeile[2]:caption") +
      // the cost centre added and saved
      "{\"EVAL\", \"cKST := PADR('100', 8)\"}, {\"CLICK\", \"Speichern\"}, " +
      notiz("NACH3.TXT", "cSoll + '|' + cVSoll + '|' + cVBelNr") + "27})";
  auto r = eval({"cp_sbnr := '001', c_hwahl := ''", skript, "QxBuchMaske('')",
                 "aSb := GetSBBuchInfo(), INIFind(aSb, 'BUCHEN', 'AKT-PERIODE') + '|' + INIFind(aSb, 'BUCHEN', 'SOLL') + '|' "
                 "+ INIFind(aSb, 'BUCHEN', 'BEL-NR') + '|' + INIFind(aSb, 'BUCHEN', 'SCHNELLMODUS') + '|' + "
                 "STR(INIFindNum(aSb, 'BUCHEN', 'BETRAG'), 6, 2)",
                 std::string(kBuchen), kJournal, kSummen,
                 "RECH->(DBGOTOP(), ART + FART + TRIM(NUMMER) + '|' + ZKODE + SK_DAT + FRIST + '|' + STR(SK_BETRAG, 6, 2))"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[2], "0") << output_;
  const std::string start = datei("QX5/TEMP/START.TXT");
  EXPECT_EQ(start.substr(0, 7), "202403|") << start;
  EXPECT_EQ(start.size(), 19u) << start;
  EXPECT_EQ(start.substr(15), "|B  ") << start;
  EXPECT_EQ(datei("QX5/TEMP/NACH1.TXT"), "       |B  |10000  |RE-2024-1      ");
  EXPECT_EQ(datei("QX5/TEMP/NACH2.TXT"), "1200   |K-1            |Kostenstellen fehlt !");
  EXPECT_EQ(datei("QX5/TEMP/NACH3.TXT"), "       |1200   |K-1            ");
  EXPECT_EQ(r[3], "\"202403|1200|K-1|N| 50.00\"");
  EXPECT_EQ(r[5], "\"10000>8400 119.00 3 H 19.00;1200>8400 50.00 3 H 7.98;\"");
  EXPECT_EQ(r[6], "\"10000:119.00/0.00/1;1200:50.00/0.00/1;1776:0.00/26.98/2;8400:0.00/142.02/2;\"");
  EXPECT_EQ(r[7], "\"DRRE-2024-1|Z102024032220240411|  2.38\"");
}


// After a period step the focus is in the first field: the Enter typed next
// goes on to the voucher date (it pressed the button again and stepped one
// period further), and what is typed then is the booking's.
TEST_F(Maske, AfterAPeriodStepTheKeysGoToTheFirstField) {
  // the second run starts where the first one left the clerk (2024/04)
  for (const auto& [knopf, periode] : {std::pair{"Periode >", "202404"}, std::pair{"< Periode", "202403"}}) {
    SCOPED_TRACE(knopf);
    const std::string skript = std::string("GuiTestScript({{\"CLICK\", \"") + knopf + "\"}, \"SA\", 13, " +
                               notiz("NACH.TXT", "cPeriode + '|' + cBuchArt") + notiz("DUMP.TXT", "GuiTestDump()") +
                               "27})";
    auto r = eval({"cp_sbnr := '001', c_hwahl := ''", skript, "QxBuchMaske('')"});
    ASSERT_EQ(r.size(), 3u) << output_;
    EXPECT_EQ(datei("QX5/TEMP/NACH.TXT"), std::string(periode) + "|SA ") << output_;
    // the focus is in the voucher date, the field after the kind
    const std::string dump = datei("QX5/TEMP/DUMP.TXT");
    const std::size_t fokus = dump.find(" focus");
    ASSERT_NE(fokus, std::string::npos) << dump;
    const std::size_t zeile = dump.rfind('\n', fokus) + 1;
    EXPECT_NE(dump.substr(zeile, fokus - zeile).find("#EMASK-BELDAT "), std::string::npos) << dump.substr(zeile, fokus - zeile);
  }
}

// A statement line of another period than the form's is never taken: the
// list's F6 on it says so and leaves the booking fields empty (a line of
// the period is taken as before: buchmaske_bank_test).
TEST_F(Maske, AStatementLineOfAnotherPeriodIsRefused) {
  const std::string skript =
      "GuiTestScript({{\"EVAL\", \"BVK->(DBGOTO(1), RLOCK(), FIELDPUT(FIELDPOS('PERIODE'), '202402'), DBUNLOCK())\"}, "
      "{\"CLICK\", \"BROWSER-2-DISPLAY-DATEN-POS-005\"}, {\"CLICK\", \"BROWSER-2\"}, "
      "{\"EVAL\", \"BVK->(DBGOTO(1))\"}, 65653, " +
      notiz("FREMD.TXT", "cPeriode + '|' + cSoll + '|' + LTRIM(STR(nBetrag, 12, 2)) + '|' + cBelDat") +
      "27, 27})";
  auto r = eval({"cp_sbnr := '001', c_hwahl := ''", skript, "QxBuchMaske('')", "GuiTestLog()"});
  ASSERT_EQ(r.size(), 4u) << output_;
  const std::string fremd = datei("QX5/TEMP/FREMD.TXT");
  EXPECT_EQ(fremd.substr(0, 16), "202403|       |0") << fremd;
  EXPECT_EQ(fremd.find("202402"), std::string::npos) << fremd;
  EXPECT_NE(r[3].find("Die Zeile geh\xc3\xb6rt zur Periode 02/2024, gebucht wird in 03/2024"), std::string::npos) << r[3];
}

// A split typed ahead as a clerk types it, Enter after every field: each
// line's account, its cost centre (the second one and the cost unit are
// not in use, so not shown, also where the line before takes cost
// centres), its tax key, its net amount 100 (the gross follows), the gross
// and the text, Enter on the text saving the line.  The second line's key is preset from its
// account (4200), the third line's account 0420 has no key of its own and
// gets the one typed.  Every line is posted with its key and its text, and
// no text went into the next line's account.
TEST_F(Maske, ASplitTypedAheadReachesEveryFieldInScreenOrder) {
  auto zeile = [](const char* konto, const char* steuer, const char* text) {
    return std::string("\"") + konto + "\", 13, \"100\", 13, " + (*steuer ? std::string("\"") + steuer + "\", " : "") +
           "13, \"100\", 13, 13, \"" + text + "\", 13, ";
  };
  const std::string skript = "GuiTestScript({" + felder({"", "12032024", "", "1200", "357", "B-7"}) +
                             "{\"CLICK\", \"Speichern\"}, " + zeile("4930", "", "Papier") + zeile("4200", "", "Miete") +
                             zeile("0420", "9", "Regal") + "{\"CLICK\", \"Fertig\"}, 27})";
  auto r = eval({"cp_sbnr := '001', c_hwahl := ''", skript, "QxBuchMaske('')", std::string(kBuchen),
                 "cT := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cT := cT + TRIM(SOLL) + '>' + TRIM(HABEN) + ' ' + "
                 "LTRIM(STR(BETRAG, 12, 2)) + ' ' + TRIM(ST_SCHL) + ' ' + LTRIM(STR(ST_BETRAG, 12, 2)) + ' ' + "
                 "TRIM(KST) + ' ' + TRIM(BUCH_TEXT) + ';'})), cT",
                 "GuiTestLog()"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[4], "\"4930>1200 119.00 9 19.00 100 Papier;4200>1200 119.00 9 19.00 100 Miete;"
                  "0420>1200 119.00 9 19.00 100 Regal;>1200 357.00  0.00  ;\"") << r[5];
}

// An account without a key of its own that takes input tax (0420) is
// offered the tax key in the booking form: typed ahead, the key 9 goes into
// it and the booking carries its input tax.
TEST_F(Maske, TheTaxKeyIsOfferedForAnAccountWithoutItsOwnKey) {
  const std::string skript = "GuiTestScript({" + felder({"", "12032024", "0420", "1200", "1190", "9", "B-8", "100", "Regal"}) +
                             "13, 27})";
  auto r = eval({"cp_sbnr := '001', c_hwahl := ''", skript, "QxBuchMaske('')", std::string(kBuchen), kJournal,
                 "GuiTestLog()"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[4], "\"0420>1200 1190.00 9 S 190.00;\"") << r[5];
}

TEST_F(Maske, PeriodButtonsStepThroughTheRegister) {
  const std::string skript = "GuiTestScript({{\"CLICK\", \"Periode >\"}, " + notiz("P1.TXT", "cPeriode") +
                             "{\"CLICK\", \"< Periode\"}, {\"CLICK\", \"< Periode\"}, " + notiz("P2.TXT", "cPeriode") +
                             "{\"EVAL\", \"BuchPBPer('+'), BuchPBPer('x'), BuchPBPer('')\"}, " + notiz("P3.TXT", "cPeriode") +
                             "{\"EVAL\", \"Buch_PBStart()\"}, " + notiz("P4.TXT", "cPeriode + cPeriodeStart") + "27})";
  auto r = eval({"cp_sbnr := '001', c_hwahl := ''", skript, "QxBuchMaske('')",
                 "INIFind(GetSBBuchInfo(), 'BUCHEN', 'AKT-PERIODE')"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(datei("QX5/TEMP/P1.TXT"), "202404");
  EXPECT_EQ(datei("QX5/TEMP/P2.TXT"), "202402");
  EXPECT_EQ(datei("QX5/TEMP/P3.TXT"), "202403");
  EXPECT_EQ(datei("QX5/TEMP/P4.TXT"), "202403202403");
  EXPECT_EQ(r[3], "\"202403\"");
}

// A clerk without booking memory starts in the register's last period; a
// register of a single period opens that one; without any period the mask
// does not start.
TEST_F(Maske, TheStartPeriodWithoutMemory) {
  const std::string merke = "GuiTestScript({" + notiz("P.TXT", "cPeriode") + "27})";
  auto r = eval({"cp_sbnr := '002', c_hwahl := ''", merke, "QxBuchMaske('')"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[2], "0") << output_;
  EXPECT_EQ(datei("QX5/TEMP/P.TXT"), "202501");
  auto e = eval({"cp_sbnr := '002', c_hwahl := ''",
                 "INFO->(DBSETORDER(0), DBEVAL({|| RLOCK(), INFO->ART := 'PX', DBUNLOCK()}, {|| INFO->ART == 'P0' .AND. "
                 "INFO->KEY1 != PADR('202407', 15)}), DBSETORDER(1))",
                 merke, "QxBuchMaske('')",
                 "INFO->(DBSETORDER(0), DBEVAL({|| RLOCK(), INFO->ART := 'PX', DBUNLOCK()}, {|| INFO->ART == 'P0'}), "
                 "DBSETORDER(1)), GuiTestScript({13})",
                 "QxBuchMaske('')", "GuiTestLog()"});
  ASSERT_EQ(e.size(), 7u) << output_;
  EXPECT_EQ(e[3], "0") << output_;
  EXPECT_EQ(datei("QX5/TEMP/P.TXT"), "202407");
  EXPECT_EQ(e[5], "1");
  EXPECT_NE(e[6].find("Fehler: Periode nicht angelegt/benutzbar"), std::string::npos) << e[6];
}

// The payment runs are not there yet: named, nothing posted; the payment
// runs leave the booking memory as it was.  The debtor-payment mode runs
// its mask (left with Esc here) and keeps the last bank and debtor.
// A creditor payment opens its payment run (the bank choice first; Esc
// there ends it), a debtor payment its own mask; neither books anything.
TEST_F(Maske, PaymentKindsOpenTheirOwnWindows) {
  auto r = eval({"cp_sbnr := '001', c_hwahl := '', GuiTestScript({27, 27})", "QxBuchMaske('KZ')", "QxBuchMaske('DZ')",
                 "GuiTestLog()", "INIFind(GetSBBuchInfo(), 'BUCHEN', 'SCHNELLMODUS')", std::string(kBuchen),
                 "BUCH->(LASTREC())", "VALTYPE(INIFind(GetSBBuchInfo(), 'DZ', 'SOLL'))"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[1], "0");
  EXPECT_EQ(r[2], "0");
  EXPECT_EQ(r[3], "{\"Bank w\xc3\xa4hlen (Kreditorzahlung)\",\"Debitorenzahlung\"}");
  EXPECT_EQ(r[4], "\"N\"");  // written by the end steps of the debtor-payment kind only
  EXPECT_EQ(r[6], "0");
  EXPECT_EQ(r[7], "\"C\"");
}


// An invoice typed into the form with the payment terms of the terms form
// and a text with parentheses: it is posted with its text as typed (never
// run: run, the last one would clear the amount and nothing be posted),
// the item carries the terms, and the status line stays empty.
TEST_F(Maske, AnInvoiceWithFactoringTermsAndATextInParenthesesIsPosted) {
  struct Fall {
    const char* terms;
    const char* text;
  };
  for (const Fall& f : {Fall{"N30", "Anlage"}, Fall{"FAC", "Anlage (Factoring)"}, Fall{"FAC", "(nBetrag := 0)"}}) {
    SCOPED_TRACE(std::string(f.terms) + " " + f.text);
    std::filesystem::remove_all(path("QX5/FIRMA1"));
    std::filesystem::copy(demoDaten(true) + "/FIRMA1", path("QX5/FIRMA1"), std::filesystem::copy_options::recursive);
    const std::string skript = "GuiTestScript({" +
                               felder({"", "12032024", "10000", "8400", "119", "RE-2024-1", "100", f.text}) +
                               "{\"CLICK\", \"Speichern\"}, \"" + f.terms + "\", 13, " +
                               notiz("NACH.TXT", "cSoll + '|' + cVBelNr + '|' + oProjekt:aStatusZeile[2]:caption") + "27})";
    auto r = eval({"cp_sbnr := '001', c_hwahl := ''", skript, "QxBuchMaske('')", std::string(kBuchen), kJournal,
                   "BUCH->(DBGOTOP(), TRIM(BUCH_TEXT)) + '|' + RECH->(DBGOTOP(), ART + FART + TRIM(NUMMER) + '|' + ZKODE)"});
    ASSERT_EQ(r.size(), 6u) << output_;
    EXPECT_EQ(datei("QX5/TEMP/NACH.TXT"), "       |RE-2024-1      |");
    EXPECT_EQ(r[4], "\"10000>8400 119.00 3 H 19.00;\"") << output_;
    EXPECT_EQ(r[5], std::string("\"") + f.text + "|DRRE-2024-1|" + f.terms + "\"") << output_;
  }
}

}  // namespace
}  // namespace qx::fibu::test
