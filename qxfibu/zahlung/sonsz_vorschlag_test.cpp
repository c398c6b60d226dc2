// Old payments and proposals of other payments on the demo company, through
// the selection window as the clerk works it: the takeover of the older
// run's archive is refused while that archive is not there; a template is
// copied into the order with the next number of the order and the head's
// bank account as counter account; proposals get voucher numbers from a
// pattern in the order of marking, are taken over numbered after the
// order's last payment, change their amount with the tax, are deleted after
// the question; a payment is kept as a proposal.
#include <gtest/gtest.h>

#include <fstream>

#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/zahlung/sonsz_testutil.h"

namespace qx::fibu::test {
namespace {

class SonsZVorlagen : public FibuDemoDatei {};

// A proposal on account soll over betrag with tax key 9, a voucher number
// and a remittance line.
std::string vorschlag(const char* such, const char* soll, const char* betrag) {
  return std::string("SEPASONSV->(DBAPPEND()), SEPASONSV->SUCHKODE := '") + such + "', SEPASONSV->SOLL := '" + soll +
         "', SEPASONSV->BETRAG := " + betrag + ", SEPASONSV->ST_SCHL := '9', SEPASONSV->FART := 'G', "
         "SEPASONSV->NAME1 := 'V " + such + "', SEPASONSV->INHABER := 'V " + such + "', "
         "SEPASONSV->IBAN := 'DE02120300000000202051', SEPASONSV->BIC := 'BYLADEM1001', "
         "SEPASONSV->BEL_NR := 'ALT', SEPASONSV->VZWECK1 := 'Text', SEPASONSV->(DBUNLOCK()), ";
}

const char* kVorschlaege =
    "opendbf('QXSEPA_SV', 'SEPASONSV'), cV := '', SEPASONSV->(DBSETORDER(0), DBEVAL({|| cV := cV + "
    "LTRIM(STR(RECNO())) + ' ' + TRIM(SEPASONSV->SUCHKODE) + ' ' + TRIM(SEPASONSV->BEL_NR) + ' ' + "
    "LTRIM(STR(SEPASONSV->BETRAG, 14, 2)) + '/' + LTRIM(STR(SEPASONSV->ST_BETRAG, 14, 2)) + ';'})), "
    "closedbf('SEPASONSV'), cV";

TEST_F(SonsZVorlagen, TheArchiveOfTheOlderRunIsNotThereSoNothingIsTakenOver) {
  auto r = eval({"QxFibuTabelle('QXSEPA_SZ', 'R:\\QX5\\FIRMA1\\', .T.)",
                 auftrag(""), "GuiTestScript({13, {'CLICK', 'Fertig'}, {'CLICK', 'Ja'}}), QxSepa_ZahlungDefSonsZ()",
                 "GuiTestLog()", "opendbf('QXSEPA_SZ', 'SEPASONSZ'), SEPASONSZ->(LASTREC())"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[0], ".t.") << output_;
  // the archive is catalogued, but the company has never posted an other payment
  EXPECT_EQ(r[3].find("Programmteil QXALTSO"), std::string::npos) << r[3];
  EXPECT_EQ(r[4], "0") << output_;
}

// With the older run's archive there (its catalogue entry and table, as the
// payment runs keep them), the first opening on an empty QXSEPA_SZ takes
// every archived payment over as a template: NUMMER "ALT", DATUM a blank and
// the running number, BETRAG the archived ZAHLUNG, the IBAN built from bank
// code and account when none is stored, the BIC from the bank-code register;
// a second opening takes nothing over.
TEST_F(SonsZVorlagen, TheArchivedPaymentsBecomeTemplatesOnce) {
  {
    std::ofstream ini(path("QX5/FIRMA1/QXOPEN_FIBU.INI"), std::ios::app | std::ios::binary);
    ini << "\r\n[QXALTSO]\r\nDATEI=\"QXALTSO.DBF\"\r\nALIAS=\"ALTSO\"\r\nPERMANENT-OFFEN=\"OFF\"\r\n";
  }
  const std::string archiv =
      "CreateDbf('R:\\QX5\\FIRMA1\\QXALTSO.DBF', {{'SOLL','C',7,0},{'HABEN','C',7,0},{'ZAHLUNG','N',14,2},"
      "{'BLZ','C',8,0},{'BANKKONTO','C',10,0},{'NAME1','C',30,0},{'SUCHKODE','C',15,0},{'VZWECK1','C',35,0},"
      "{'IBAN','C',34,0},{'BIC','C',11,0}}), opendbf('QXALTSO', 'ALTSO'), "
      "ALTSO->(DBAPPEND()), ALTSO->SOLL := '4200', ALTSO->ZAHLUNG := 11.5, ALTSO->BLZ := '10070000', "
      "ALTSO->BANKKONTO := '0123456700', ALTSO->SUCHKODE := 'A1', ALTSO->(DBUNLOCK()), "
      "ALTSO->(DBAPPEND()), ALTSO->SOLL := '4930', ALTSO->ZAHLUNG := 22, ALTSO->IBAN := 'DE02120300000000202051', "
      "ALTSO->SUCHKODE := 'A2', ALTSO->(DBUNLOCK()), "
      "ALTSO->(DBAPPEND()), ALTSO->SOLL := '4930', ALTSO->ZAHLUNG := 33, ALTSO->SUCHKODE := 'A3', ALTSO->(DBUNLOCK()), "
      "ALTSO->(DBCOMMIT()), closedbf('ALTSO'), QxFibuTabelle('QXSEPA_SZ', 'R:\\QX5\\FIRMA1\\', .T.)";
  const char* vorlagen =
      "opendbf('QXSEPA_SZ', 'SEPASONSZ'), cT := '', SEPASONSZ->(DBSETORDER(0), DBEVAL({|| cT := cT + "
      "TRIM(SEPASONSZ->NUMMER) + '/' + SEPASONSZ->DATUM + '/' + LTRIM(STR(SEPASONSZ->BETRAG, 14, 2)) + '/' + "
      "TRIM(SEPASONSZ->IBAN) + '/' + TRIM(SEPASONSZ->BIC) + ';'})), closedbf('SEPASONSZ'), cT";
  const char* fertig = "GuiTestScript({{'CLICK', 'Fertig'}, {'CLICK', 'Ja'}}), QxSepa_ZahlungDefSonsZ()";
  auto r = eval({archiv, auftrag(""), fertig, vorlagen, auftrag(""), fertig, vorlagen});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[0], ".t.") << output_;
  EXPECT_EQ(r[3],
            "\"ALT/ 0000001/11.50/DE43100700000123456700/DEUTDEBBXXX;ALT/ 0000002/22.00/DE02120300000000202051/;"
            "ALT/ 0000003/33.00//;\"")
      << output_;
  EXPECT_EQ(r[6], r[3]) << output_;
}

TEST_F(SonsZVorlagen, ATemplateIsCopiedIntoTheOrderWithItsNextNumber) {
  const std::string vorlage =
      "SEPASONSZ->(DBAPPEND()), SEPASONSZ->NUMMER := 'ALT', SEPASONSZ->DATUM := ' 0000001', "
      "SEPASONSZ->SUCHKODE := 'AAA', SEPASONSZ->SOLL := '4200', SEPASONSZ->HABEN := '1360', SEPASONSZ->FART := 'G', "
      "SEPASONSZ->BETRAG := 33.3, SEPASONSZ->NAME1 := 'Vorlage', SEPASONSZ->INHABER := 'Vorlage', "
      "SEPASONSZ->BEL_NR := 'V-1', SEPASONSZ->(DBUNLOCK()), ";
  // the head has no transit account: the copy is booked against the bank
  auto r = eval({auftrag(vorlage + zahlungMitZeile("0003", "4930", "5"), "", ""),
                 "GuiTestScript({{'CLICK', 'ALT'}, {'CLICK', 'UEBERNEHMEN'}, {'CLICK', 'SCHLIESSEN'}, "
                 "{'CLICK', 'Fertig'}}), QxSepa_ZahlungDefSonsZ()",
                 "GuiTestLog()", kSonsZZahlungen, kSonsZZeilen,
                 "opendbf('QXSEPA_SZ', 'SEPASONSZ'), SEPASONSZ->(DBSETORDER(1), DBSEEK('24010001   0004')), "
                 "SEPASONSZ->HABEN + SEPASONSZ->DATUM + SEPASONSZ->SUCHKODE + SEPASONSZ->BEL_NR",
                 "SEPASONSZ->(DBSETORDER(1), DBSEEK('ALT')), SEPASONSZ->HABEN + SEPASONSZ->DATUM + SEPASONSZ->SONSZNR"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[3], "\"0003 4930 5.00 Empf 0003;0004 4200 33.30 Vorlage;\"") << r[2] << output_;
  EXPECT_EQ(r[4], "\"0003 4930 5.00 G;0004 4200 33.30 G;\"") << output_;
  EXPECT_EQ(r[5], "\"1200   20240315AAA            V-1            \"") << output_;
  EXPECT_EQ(r[6], "\"1360    0000001          \"") << output_;  // the template stays as it was
}

TEST_F(SonsZVorlagen, MarkedProposalsGetVoucherNumbersAndAreTakenOverInTheOrderOfMarking) {
  const std::string daten = "opendbf('QXSEPA_SV', 'SEPASONSV'), " + vorschlag("P1", "4200", "10") +
                            vorschlag("P2", "4930", "20") + vorschlag("P3", "4200", "30") + "closedbf('SEPASONSV')";
  auto r = eval({daten, auftrag(zahlungMitZeile("0007", "4930", "1"), "", ""),
                 "GuiTestScript({{'CLICK', 'VORSCHLAG'}, "
                 // nothing marked yet
                 "{'CLICK', 'VZWECK'}, 13, "
                 "{'EVAL', 'oProjekt:aBrowser[1]:aMarkierung := {3, 1, 2}'}, "
                 "{'CLICK', 'BELNR'}, {'EVAL', \"cEMBelNr := 'R###'\"}, {'CLICK', 'OK'}, 13, "
                 "{'CLICK', 'UEBERNAHME'}, 13, {'CLICK', 'SCHLIESSEN'}, {'CLICK', 'Fertig'}}), "
                 "QxSepa_ZahlungDefSonsZ()",
                 "GuiTestLog()", kSonsZZahlungen, kSonsZZeilen, kVorschlaege,
                 "opendbf('QXSEPA_SZ', 'SEPASONSZ'), SEPASONSZ->(DBSETORDER(1), DBSEEK('24010001   0008')), "
                 "SEPASONSZ->HABEN + SEPASONSZ->DATUM + SEPASONSZ->BEL_NR + STR(SEPASONSZ->ST_BETRAG, 6, 2)"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_NE(r[3].find("Keine Zahlungsvorschl\xC3\xA4ge ausgew\xC3\xA4hlt!"), std::string::npos) << r[3];
  EXPECT_NE(r[3].find("3 Zahlungsvorschl\xC3\xA4ge angepasst"), std::string::npos) << r[3];
  EXPECT_NE(r[3].find("3 Zahlungsvorschl\xC3\xA4ge \xC3\xBC""bernommen"), std::string::npos) << r[3];
  EXPECT_EQ(r[4], "\"0007 4930 1.00 Empf 0007;0008 4200 30.00 V P3;0009 4200 10.00 V P1;0010 4930 20.00 V P2;\"")
      << output_;
  EXPECT_EQ(r[5], "\"0007 4930 1.00 G;0008 4200 30.00 G;0009 4200 10.00 G;0010 4930 20.00 G;\"") << output_;
  EXPECT_EQ(r[6], "\"1 P1 R002 10.00/0.00;2 P2 R003 20.00/0.00;3 P3 R001 30.00/0.00;\"") << output_;
  EXPECT_EQ(r[7], "\"1200   20240315R001             0.00\"") << output_;
}

TEST_F(SonsZVorlagen, AProposalIsDeletedAfterTheQuestionAndAPaymentIsKeptAsOne) {
  const std::string daten =
      "opendbf('QXSEPA_SV', 'SEPASONSV'), " + vorschlag("P1", "4200", "10") + "closedbf('SEPASONSV')";
  auto r = eval({daten, auftrag(zahlungMitZeile("0001", "4930", "119")),
                 "GuiTestScript({{'CLICK', 'VORSCHLAG'}, {'CLICK', 'LOESCHEN'}, {'CLICK', 'Nein'}, "
                 "{'CLICK', 'LOESCHEN'}, {'CLICK', 'Ja'}, {'CLICK', 'SCHLIESSEN'}, "
                 "{'CLICK', 'ALSVORSCHLAG'}, 13, {'CLICK', 'Fertig'}}), QxSepa_ZahlungDefSonsZ()",
                 "GuiTestLog()", kVorschlaege});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_NE(r[3].find("Wirklich l\xC3\xB6schen?"), std::string::npos) << r[3];
  EXPECT_NE(r[3].find("Zahlung als Vorschlag \xC3\xBC""bernommen"), std::string::npos) << r[3];
  // the deleted proposal stays as a blank record; the payment's fields came over
  EXPECT_EQ(r[4], "\"1   0.00/0.00;2 EMPF0001 SZ-0001 119.00/0.00;\"") << output_;
}

// The amount of a proposal with a tax key changes its tax as well; Esc in
// the box changes nothing.
TEST_F(SonsZVorlagen, TheAmountOfAProposalChangesItsTax) {
  const std::string daten =
      "opendbf('QXSEPA_SV', 'SEPASONSV'), " + vorschlag("P1", "4200", "10") + "closedbf('SEPASONSV')";
  auto r = eval({daten, auftrag(zahlungMitZeile("0001", "4930", "1")),
                 "GuiTestScript({{'CLICK', 'VORSCHLAG'}, {'CLICK', 'BETRAG'}, '119', 13, "
                 "{'CLICK', 'BETRAG'}, '5', 27, {'CLICK', 'SCHLIESSEN'}, {'CLICK', 'Fertig'}}), "
                 "QxSepa_ZahlungDefSonsZ()",
                 "GuiTestLog()", kVorschlaege});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[4], "\"1 P1 ALT 119.00/19.00;\"") << r[3] << output_;
}

}  // namespace
}  // namespace qx::fibu::test
