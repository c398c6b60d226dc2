// The booking form's later fields driven as a clerk drives them (B/1 on
// the demo company): the tax key and its tax line, the cost centre asked
// only when an account needs one and picked from the account's list (the
// list's buttons for the first and second cost centre and its column), a
// short code of a booking text expanded, Enter on the second text saving;
// a booking without cost centre or tax hides those fields; a cost centre
// completed with F6 that the account may not carry is refused by the save
// with every entry kept; the form ends with its button Ende.

#include "qxfibu/buchen/buchen_testutil.h"

namespace qx::fibu::test {
namespace {

using BuchMaskeFelder = OhneBuchungen<FibuDemoDatei>;

// The state of the form's entry fields: "name:shown/editable" for each.
const char* kZustand =
    "aE := oProjekt:oEmask:aEingabeFelder, cZ := '', AEVAL(aE, {|e| cZ := cZ + SUBSTR(e:cRubrik, 7) + ':' + "
    "IF(e:isVisible(), IF(e:editable, 'E', 'S'), 'H') + ' '}), cZ";

constexpr const char* kF6 = "65653, ";
constexpr const char* kF7 = "65654, ";

TEST_F(BuchMaskeFelder, ABookingWithCostCentreTaxKeyAndTextsThroughTheForm) {
  const std::string skript =
      "GuiTestScript({13, \"14032024\", 13, \"4930\", 13, \"1200\", 13, \"119\", 13, " +
      // the tax key of 4930 is preset and may be changed (input tax), its line beside it
      notizSchritt("STEUER.TXT", "cSteuer + '|' + DispSteuer()") + notizSchritt("Z1.TXT", kZustand) + "13, \"B-7\", 13, " +
      // the cost centre is asked, since 4930 needs one: F7 lists the cost
      // centres; 1 and 2 pick the row as first and second, Enter takes it
      kF7 + "\"1\", \"2\", " + notizSchritt("LISTE.TXT", "GuiTestDump()") + "13, " + notizSchritt("KST.TXT", "cKST + '|' + cKST2") + "13, " +
      // the short code BUERO in the text; Enter on the second text saves
      "\"BUERO\", 13, " + notizSchritt("TEXT.TXT", "cBuchText") + "\"Papier\", 13, " +
      notizSchritt("NACH1.TXT", "cSoll + '|' + cVSoll + '|' + cKST") +
      // cash into the bank: no tax, no cost centre
      "13, \"15032024\", 13, \"1000\", 13, \"1200\", 13, \"50\", 13, " + notizSchritt("Z2.TXT", kZustand) +
      notizSchritt("STEUER2.TXT", "'[' + DispSteuer() + ']'") + "\"K-8\", 13, \"MIETE\", 13, 13, " +
      // rent on 4200, which may carry cost centre 100 only: 2 completed with F6 to 200
      "13, \"16032024\", 13, \"4200\", 13, \"1200\", 13, \"300\", 13, 13, \"K-9\", 13, \"2\", " + kF6 +
      notizSchritt("KST3.TXT", "cKST") + "13, \"Miete Maerz\", 13, 13, " +
      notizSchritt("NACH3.TXT", "cSoll + '|' + cKST + '|' + TRIM(cBuchText) + '|' + oProjekt:aStatusZeile[2]:caption") + "{\"CLICK\", \"Ende\"}})";
  // The bookings in the order they were made: the booking memory's index
  // puts the newer entry first only when a second passed between the two.
  auto r = eval({"cp_sbnr := '001', c_hwahl := ''", skript, "QxBuchMaske('')", std::string(kBuchen),
                 "cJ := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cJ := cJ + TRIM(SOLL) + '>' + TRIM(HABEN) + ' ' + "
                 "LTRIM(STR(BETRAG, 14, 2)) + ' ' + TRIM(ST_SCHL) + ' ' + LTRIM(STR(ST_BETRAG, 14, 2)) + ' ' + TRIM(KST) + "
                 "'/' + TRIM(KST2) + ' ' + TRIM(BUCH_TEXT) + '|' + TRIM(BUCH_2TEXT) + ';'})), cJ"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[2], "0") << output_;
  EXPECT_EQ(datei("QX5/TEMP/STEUER.TXT"), "9  |Vorsteuer 19      19,00  19,00 %");
  EXPECT_EQ(datei("QX5/TEMP/Z1.TXT"),
            "BUCHART:E BELDAT:E SOLL:E HABEN:E BETRAG:E OPBELEGNR:H STEUER:E BELNR:E FREMDBELNR:H KST:E KST2:H KTRAEGER:H "
            "BUCHTEXT:E BUCHTEXT2:E ");
  const std::string liste = datei("QX5/TEMP/LISTE.TXT");
  EXPECT_NE(liste.find("caption=\"100        Verwaltung B\x81ro                1          1+2\""), std::string::npos) << liste;
  EXPECT_EQ(datei("QX5/TEMP/KST.TXT"), "100     |100     ");
  EXPECT_EQ(datei("QX5/TEMP/TEXT.TXT"), "B\x81robedarf                    ");
  EXPECT_EQ(datei("QX5/TEMP/NACH1.TXT"), "       |4930   |        ");
  EXPECT_EQ(datei("QX5/TEMP/Z2.TXT"),
            "BUCHART:E BELDAT:E SOLL:E HABEN:E BETRAG:E OPBELEGNR:H STEUER:H BELNR:E FREMDBELNR:H KST:H KST2:H KTRAEGER:H "
            "BUCHTEXT:E BUCHTEXT2:E ");
  EXPECT_EQ(datei("QX5/TEMP/STEUER2.TXT"), "[" + std::string(50, ' ') + "]");
  EXPECT_EQ(datei("QX5/TEMP/KST3.TXT"), "200     ");
  EXPECT_EQ(datei("QX5/TEMP/NACH3.TXT"), "4200   |200     |Miete Maerz|Kostenstellen fehlt !");
  EXPECT_EQ(r[4],
            "\"4930>1200 119.00 9 19.00 100/100 B\xC3\xBCrobedarf|Papier;"
            "1000>1200 50.00  0.00 / Miete laut Vertrag|;\"");
}

// A payment from debtor 10000 to the bank asks for the open item it settles;
// a number that is no open item of the debtor is refused and the field keeps
// the focus with the number typed.
TEST_F(BuchMaskeFelder, APaymentAsksForItsOpenItem) {
  const std::string skript =
      "GuiTestScript({13, \"14032024\", 13, \"1200\", 13, \"10000\", 13, \"119\", 13, " + notizSchritt("Z.TXT", kZustand) +
      "\"XX-99\", 13, " +
      notizSchritt("OP.TXT", "cOPBelNr + '|' + IF(VALTYPE(nOPFehler) == 'A', nOPFehler[1], 'kein Fehler') + '|' + "
                      "oProjekt:oEmask:oLastFocus:cRubrik") +
      "27, 27})";
  auto r = eval({"cp_sbnr := '001', c_hwahl := ''", skript, "QxBuchMaske('')"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(datei("QX5/TEMP/Z.TXT"),
            "BUCHART:E BELDAT:E SOLL:E HABEN:E BETRAG:E OPBELEGNR:E STEUER:H BELNR:E FREMDBELNR:H KST:H KST2:H "
            "KTRAEGER:H BUCHTEXT:E BUCHTEXT2:E ");
  EXPECT_EQ(datei("QX5/TEMP/OP.TXT"), "XX-99          |Falsche Rechnungsnr.|EMASK-OPBELEGNR");
}


// A voucher number typed ahead into the tax key ("KA-") is refused with a
// message naming it and the field keeps the focus; a date typed with its
// dots is that date, and one outside the period is taken only when the
// clerk confirms it.
TEST_F(BuchMaskeFelder, AnUnknownTaxKeyAndDatesTypedWithDots) {
  const std::string fokus = "oProjekt:oEmask:oLastFocus:cRubrik";
  const std::string skript =
      "GuiTestScript({13, \"06.03.2024\", 13, " + notizSchritt("DAT.TXT", "cBelDat") + "\"4930\", 13, \"1200\", 13, \"119\", 13, "
      "\"KA-\", 13, 13, " + notizSchritt("BOX.TXT", "GuiTestDump()") + notizSchritt("ST.TXT", "cSteuer + '|' + " + fokus) +
      "27, 27})";
  auto r = eval({"cp_sbnr := '001', c_hwahl := ''", skript, "QxBuchMaske('')", "GuiTestLog()"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(datei("QX5/TEMP/DAT.TXT"), "20240306");
  EXPECT_EQ(datei("QX5/TEMP/ST.TXT"), "KA-|EMASK-STEUER");
  EXPECT_NE(r[3].find("FI FALSCHE ST"), std::string::npos) << r[3];
  // the tax line shows no rate for the unknown key
  const std::string box = datei("QX5/TEMP/BOX.TXT");
  EXPECT_NE(box.find("#EMASK-STEUER pos=192,173 size=48x19 focus fg=1 bg=0 font=10.Fixedsys buffer=\"KA-\""), std::string::npos) << box;
  EXPECT_NE(box.find("#EMASK-STEUERZEILE pos=248,176 size=336x16 caption=\"\""), std::string::npos) << box;

  // the 6th of May in the March period: not taken unless confirmed
  const std::string mai =
      "GuiTestScript({13, \"06.05.2024\", 13, " + notizSchritt("FRAGE.TXT", "GuiTestDump()") + "{\"CLICK\", \"Nein\"}, " +
      notizSchritt("MAI1.TXT", "cBelDat + '|' + " + fokus) +
      "\"06.05.2024\", 13, {\"CLICK\", \"Ja\"}, " + notizSchritt("MAI2.TXT", "cBelDat + '|' + " + fokus) + "27, 27})";
  r = eval({"cp_sbnr := '001', c_hwahl := ''", mai, "QxBuchMaske('')", "GuiTestLog()"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(datei("QX5/TEMP/MAI1.TXT"), "20240506|EMASK-BELDAT");
  EXPECT_EQ(datei("QX5/TEMP/MAI2.TXT"), "20240506|EMASK-SOLL");
  EXPECT_NE(r[3].find("FRAGE JN"), std::string::npos) << r[3];
  // the question shows the date and the period whole, none of its lines cut
  const std::string frage = datei("QX5/TEMP/FRAGE.TXT");
  EXPECT_NE(frage.find("caption=\"Das Belegdatum 06.05.2024 liegt nicht in der Periode\""), std::string::npos) << frage;
  EXPECT_NE(frage.find("caption=\"03/2024. Trotzdem mit diesem Datum buchen ?\""), std::string::npos) << frage;
}

// The tax key comes preset from the account that carries one, whatever the
// counter account: office supplies paid in cash (4930/1000) as from the
// bank (4930/1200), revenue on either side; each row: the accounts, the key.
TEST_F(BuchMaskeFelder, TheTaxKeyIsPresetFromTheAccountForEveryCounterAccount) {
  struct Fall {
    const char *soll, *haben, *schluessel;
  } faelle[] = {{"4930", "1000", "9  "}, {"4930", "1200", "9  "}, {"8400", "10000", "3  "}, {"1000", "8300", "2  "}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::string(f.soll) + "/" + f.haben);
    const std::string skript = std::string("GuiTestScript({13, \"14032024\", 13, \"") + f.soll + "\", 13, \"" + f.haben +
                               "\", 13, \"119\", 13, " + notizSchritt("ST.TXT", "cSteuer") + "{\"CLICK\", \"Ende\"}})";
    auto r = eval({"cp_sbnr := '001', c_hwahl := ''", skript, "QxBuchMaske('')"});
    ASSERT_EQ(r.size(), 3u) << output_;
    EXPECT_EQ(datei("QX5/TEMP/ST.TXT"), f.schluessel);
  }
}

}  // namespace
}  // namespace qx::fibu::test
