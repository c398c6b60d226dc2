// The SEPA file's text mapping, value forms, blocks and writer without an
// order: files built from the blocks pass xmllint against the bank's schema
// and the Python reader's sums; the checks refuse what the schema refuses;
// a failed write leaves the old file and no partial one.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/zahlung/sepadatei_testutil.h"
#include "qxfibu/zahlung/sepa_xml.h"

namespace qx::fibu::sepaxml {
namespace {

TEST(SepaXmlText, MapsEachCharacterAsTheFileAdmits) {
  struct Fall {
    std::string ein, aus;
  };
  const std::vector<Fall> faelle = {
      {"Meier GmbH 12-34/5:6.7,8+9()?$%*  ", "Meier GmbH 12-34/5:6.7,8+9()?$%*  "},
      {"Schmidt & Sohn", "Schmidt &amp; Sohn"},
      {"O'Neill", "O&apos;Neill"},
      {"A&B's", "A&amp;B&apos;s"},
      {"Caf\x82 #1;", "Cafe  1 "},
      {"info@firma", "info firma"},
      {"H\x93tel", "Hotel"},
      {"\xe3sterreich", "Osterreich"},
      {"\x83\x85\xb6\xb7\x88\x8a\xd2\xd4\x8c\x8d\xd7\xde\x93\xe2\x96\x97\xea\xeb", "aaAAeeEEiiIIoOuuUU"},
      {"\x81\x84\x8e\x94\x99\x9a\xe1", "\x81\x84\x8e\x94\x99\x9a\xe1"},
      {"a_b\\c[d]e{f}g\"h!i<j>k=l^m|n~o`p\t", "a b c d e f g h i j k l m n o p "},
      // a letter outside the set as its base Latin letters, a blank where it has none
      {"\xa4\x87\xa0\xa1\xa2\xa3\x95\xe3", "ncaiouoO"},
      {"\x80" "af\x82 \xa5o\xa4o", "Cafe Nono"},
      {"\x9b\x9d\x98\x90\xd0\xd1", "oOyEdD"},
      {"\x92rger & \x91on's \xe8\xe7", "AErger &amp; aeon&apos;s THth"},
      {"5 \x9e 3 \xe6m \xf5 \xa8", "5   3  m    "},
      {"", ""},
  };
  for (const Fall& f : faelle) EXPECT_EQ(Text2XML(f.ein), f.aus) << f.ein;
}

TEST(SepaXmlText, FormsDatesOffsetsAndAmounts) {
  EXPECT_EQ(FormatDatum("20181018"), "2018-10-18");
  EXPECT_EQ(FormatDatum("        "), "    -  -  ");
  EXPECT_EQ(TimeBiasText(330), "+05:30");
  EXPECT_EQ(TimeBiasText(-210), "-03:30");
  EXPECT_EQ(TimeBiasText(0), "+00:00");
  EXPECT_EQ(TimeBiasText(60), "+01:00");
  EXPECT_EQ(TimeBiasText(120), "+02:00");
  EXPECT_EQ(Betrag(7.5), "7.50");
  EXPECT_EQ(Betrag(1234567.25), "1234567.25");
  EXPECT_EQ(Betrag(-0.5), "-0.50");
  EXPECT_EQ(Betrag(0.1 + 0.2), "0.30");
  EXPECT_EQ(Betrag(0), "0.00");
  EXPECT_EQ(Betrag(0.05), "0.05");
  EXPECT_EQ(Betrag(-12.3), "-12.30");
  EXPECT_EQ(Betrag(999999999.99), "999999999.99");
  EXPECT_EQ(Kompakt(" de89 3704 0044 0532 0130 00 "), "DE89370400440532013000");
  EXPECT_EQ(ChunkUtf8("M\x81ller \x84\x94\x8e\x99\x9a\xe1 x"), "M\xc3\xbcller \xc3\xa4\xc3\xb6\xc3\x84\xc3\x96\xc3\x9c\xc3\x9f x");
  // letters behind and inside long runs of plain characters (read eight at a time)
  EXPECT_EQ(ChunkUtf8("0123456789abcdefg\x81" "012345678\x84" "01234567"),
            "0123456789abcdefg\xc3\xbc" "012345678\xc3\xa4" "01234567");
  EXPECT_EQ(ChunkUtf8("01234567\x94"), "01234567\xc3\xb6");
  EXPECT_EQ(ChunkUtf8("\xe1" "0123456789abcdef"), "\xc3\x9f" "0123456789abcdef");
}

Kopf kopf(bool ld) {
  Kopf k;
  k.lastschrift = ld;
  k.nummer = "       1234";
  k.erstellt = "2024-03-15T10:20:30+01:00";
  k.inhaber = std::string("Demo GmbH & Co. KG M\x81nchen") + std::string(40, ' ');
  k.iban = "DE89370400440532013000";
  k.bic = "COBADEFFXXX";
  k.zart = 2;
  k.abdatum = "20240320";
  k.ci = "DE98ZZZ09999999999";
  return k;
}
Posten posten(int i, double betrag, const char* manart = "0") {
  Posten p;
  p.nummer = "       1234";
  char nr[8];
  std::snprintf(nr, sizeof nr, "%04d", i);
  p.posnr = nr;
  p.betrag = betrag;
  p.iban = i % 2 ? "de02 1203 0000 0000 2020 51" : "DE12500105170648489890";
  p.bic = i % 2 ? "byladem1001" : "GENODEF1S04";
  p.inhaber = std::string("Lieferant ") + std::to_string(i) + " O'Brien & Partner" + std::string(20, ' ');
  p.mannr = std::string("MAND-") + manart + "-" + std::to_string(i) + "   ";
  p.udat = "20230101";
  p.vzweck = "Rechnung R-" + std::to_string(i) + " vom 01.03.2024 Gr\x81\xe1" + " Caf\x82";
  return p;
}

// A transaction's text line by line: its fixed lines, and each value in its
// file form at its place (the end-to-end id of the order number and the
// position number without their padding blanks, the amount, IBAN and
// BIC compact, name and remittance text mapped and escaped, the mandate
// without its trailing blanks, the signature date).
TEST(SepaXmlText, ATransactionIsItsLinesWithEachValueInItsPlace) {
  const std::string zahlung =
      "      <CdtTrfTxInf>\r\n"
      "        <PmtId>\r\n"
      "          <EndToEndId>12340003</EndToEndId>\r\n"
      "        </PmtId>\r\n"
      "        <Amt>\r\n"
      "          <InstdAmt Ccy=\"EUR\">12.50</InstdAmt>\r\n"
      "        </Amt>\r\n"
      "        <CdtrAgt>\r\n"
      "          <FinInstnId>\r\n"
      "            <BIC>BYLADEM1001</BIC>\r\n"
      "          </FinInstnId>\r\n"
      "        </CdtrAgt>\r\n"
      "        <Cdtr>\r\n"
      "          <Nm>Lieferant 3 O&apos;Brien &amp; Partner</Nm>\r\n"
      "        </Cdtr>\r\n"
      "        <CdtrAcct>\r\n"
      "          <Id>\r\n"
      "            <IBAN>DE02120300000000202051</IBAN>\r\n"
      "          </Id>\r\n"
      "        </CdtrAcct>\r\n"
      "        <RmtInf>\r\n"
      "          <Ustrd>Rechnung R-3 vom 01.03.2024 Gr\x81\xe1 Cafe</Ustrd>\r\n"
      "        </RmtInf>\r\n"
      "      </CdtTrfTxInf>\r\n";
  EXPECT_EQ(Zahlung(posten(3, 12.5)), zahlung);
  const std::string lastschrift =
      "      <DrctDbtTxInf>\r\n"
      "        <PmtId>\r\n"
      "          <EndToEndId>12340004</EndToEndId>\r\n"
      "        </PmtId>\r\n"
      "        <InstdAmt Ccy=\"EUR\">7.00</InstdAmt>\r\n"
      "        <DrctDbtTx>\r\n"
      "          <MndtRltdInf>\r\n"
      "            <MndtId>MAND-1-4</MndtId>\r\n"
      "            <DtOfSgntr>2023-01-01</DtOfSgntr>\r\n"
      "          </MndtRltdInf>\r\n"
      "        </DrctDbtTx>\r\n"
      "        <DbtrAgt>\r\n"
      "          <FinInstnId>\r\n"
      "            <BIC>GENODEF1S04</BIC>\r\n"
      "          </FinInstnId>\r\n"
      "        </DbtrAgt>\r\n"
      "        <Dbtr>\r\n"
      "          <Nm>Lieferant 4 O&apos;Brien &amp; Partner</Nm>\r\n"
      "        </Dbtr>\r\n"
      "        <DbtrAcct>\r\n"
      "          <Id>\r\n"
      "            <IBAN>DE12500105170648489890</IBAN>\r\n"
      "          </Id>\r\n"
      "        </DbtrAcct>\r\n"
      "        <RmtInf>\r\n"
      "          <Ustrd>Rechnung R-4 vom 01.03.2024 Gr\x81\xe1 Cafe</Ustrd>\r\n"
      "        </RmtInf>\r\n"
      "      </DrctDbtTxInf>\r\n";
  EXPECT_EQ(Lastschrift(posten(4, 7, "1")), lastschrift);
  // appended behind what the text holds, the same again
  std::string s = "x";
  ZahlungAn(s, posten(3, 12.5));
  EXPECT_EQ(s, "x" + zahlung);
}

class SepaXmlDatei : public ::testing::Test {
 protected:
  std::string win(const std::string& name) {
    std::string p = "C:" + dir_.path() + "/" + name;
    for (char& c : p)
      if (c == '/') c = '\\';
    return p;
  }
  std::string nativ(const std::string& name) { return dir_.path() + "/" + name; }
  os::test::TempDir dir_;
};

TEST_F(SepaXmlDatei, CreditTransferFileValidatesWithItsSums) {
  XmlDatei d(win("UEB.XML"));
  ASSERT_TRUE(d.oeffnen()) << d.fehler();
  const Kopf k = kopf(false);
  const std::vector<double> betraege = {7.5, 1000, 0.01, 12345.67};
  std::int64_t cent = 0;
  for (double b : betraege) cent += Cent(b);
  ASSERT_TRUE(d.schreibe(GruppenKopf(k, 4, cent)));
  ASSERT_TRUE(d.schreibe(ZahlungsKopfZahlung(k, 4, cent)));
  for (std::size_t i = 0; i < betraege.size(); ++i) {
    const Posten p = posten(static_cast<int>(i + 1), betraege[i]);
    ASSERT_EQ(PruefePosten(p, false), "");
    ASSERT_TRUE(d.schreibe(Zahlung(p)));
  }
  ASSERT_TRUE(d.schreibe(BlockEnde()));
  ASSERT_TRUE(d.schreibe(DokumentEnde(false)));
  ASSERT_TRUE(d.abschliessen()) << d.fehler();
  EXPECT_FALSE(std::filesystem::exists(nativ("UEB.XML.TMP")));
  EXPECT_EQ(test::sepaSchemaPruefung(nativ("UEB.XML"), false), "OK");
  EXPECT_EQ(test::sepaSummen(nativ("UEB.XML")), "n=4 sum=13353.18 blocks=TRF");
  const std::string x = os::test::readFile(nativ("UEB.XML"));
  EXPECT_EQ(x.substr(x.size() - 13), "\r\n</Document>");
  EXPECT_NE(x.find("<Nm>Demo GmbH &amp; Co. KG M\xc3\xbcnchen</Nm>"), std::string::npos);
  EXPECT_NE(x.find("<Nm>Lieferant 1 O&apos;Brien &amp; Partner</Nm>"), std::string::npos);
  EXPECT_NE(x.find("<Ustrd>Rechnung R-1 vom 01.03.2024 Gr\xc3\xbc\xc3\x9f Cafe</Ustrd>"), std::string::npos);
  EXPECT_NE(x.find("<IBAN>DE02120300000000202051</IBAN>"), std::string::npos);
  EXPECT_NE(x.find("<BIC>BYLADEM1001</BIC>"), std::string::npos);
  EXPECT_NE(x.find("<EndToEndId>12340001</EndToEndId>"), std::string::npos);
  EXPECT_NE(x.find("<PmtInfId>1234FRST</PmtInfId>"), std::string::npos);
  EXPECT_NE(x.find("<BtchBookg>true</BtchBookg>"), std::string::npos);
  // every line but the last ends in CR LF
  std::size_t lf = 0, crlf = 0;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (x[i] == '\n') {
      ++lf;
      if (i > 0 && x[i - 1] == '\r') ++crlf;
    }
  EXPECT_EQ(lf, crlf);
}

TEST_F(SepaXmlDatei, DirectDebitFileHasFirstBeforeRecurringBlock) {
  for (int zart : {1, 2, 3, 4}) {
    XmlDatei d(win("LS.XML"));
    ASSERT_TRUE(d.oeffnen());
    Kopf k = kopf(true);
    k.zart = zart;
    k.einzelbuch = true;
    ASSERT_EQ(PruefeKopf(k, "20240315"), "");
    std::vector<Posten> frst = {posten(1, 10), posten(2, 20.5)}, rcur = {posten(3, 30.25, "1")};
    ASSERT_TRUE(d.schreibe(GruppenKopf(k, 3, 6075)));
    ASSERT_TRUE(d.schreibe(ZahlungsKopfLastschrift(k, 0, 2, 3050)));
    for (const Posten& p : frst) ASSERT_TRUE(d.schreibe(Lastschrift(p)));
    ASSERT_TRUE(d.schreibe(BlockEnde()));
    ASSERT_TRUE(d.schreibe(ZahlungsKopfLastschrift(k, 1, 1, 3025)));
    for (const Posten& p : rcur) ASSERT_EQ(PruefePosten(p, true), "");
    for (const Posten& p : rcur) ASSERT_TRUE(d.schreibe(Lastschrift(p)));
    ASSERT_TRUE(d.schreibe(BlockEnde()));
    ASSERT_TRUE(d.schreibe(DokumentEnde(true)));
    ASSERT_TRUE(d.abschliessen()) << d.fehler();
    EXPECT_EQ(test::sepaSchemaPruefung(nativ("LS.XML"), true), "OK") << zart;
    EXPECT_EQ(test::sepaSummen(nativ("LS.XML")), "n=3 sum=60.75 blocks=FRST,RCUR");
    const std::string x = os::test::readFile(nativ("LS.XML"));
    const char* lcl = zart == 1 ? "B2B" : zart == 4 ? "COR1" : "CORE";
    EXPECT_NE(x.find(std::string("<Cd>") + lcl + "</Cd>"), std::string::npos) << zart;
    EXPECT_NE(x.find("<MndtId>MAND-1-3</MndtId>"), std::string::npos);
    EXPECT_NE(x.find("<BtchBookg>false</BtchBookg>"), std::string::npos);
    EXPECT_LT(x.find("<PmtInfId>1234FRST</PmtInfId>"), x.find("<PmtInfId>1234RCUR</PmtInfId>"));
  }
}

// The order number and the own holder come from fixed-width fields: the
// file's identifiers and names stand without the blanks that pad them, in
// both kinds of file, and the file still passes the schema.
TEST_F(SepaXmlDatei, TheHeadersIdentifiersAndNamesStandWithoutTheirFieldsPadding) {
  struct Fall {
    const char* nummer;
    const char* inhaber;
    const char* id;
  };
  const std::vector<Fall> faelle = {
      {"       1234", "Demo GmbH                          ", "1234"},
      {"24018888   ", "Demo GmbH", "24018888"},
      {"  A-7 B    ", "Demo GmbH  ", "A-7 B"},
      {"12345678901", "Demo GmbH", "12345678901"},
  };
  for (bool ld : {false, true})
    for (const Fall& f : faelle) {
      Kopf k = kopf(ld);
      k.nummer = f.nummer;
      k.inhaber = f.inhaber;
      ASSERT_EQ(PruefeKopf(k, "20240315"), "") << f.nummer;
      XmlDatei d(win("ID.XML"));
      ASSERT_TRUE(d.oeffnen()) << d.fehler();
      const Posten p = posten(1, 10);
      ASSERT_TRUE(d.schreibe(GruppenKopf(k, 1, 1000)));
      ASSERT_TRUE(d.schreibe(ld ? ZahlungsKopfLastschrift(k, 0, 1, 1000) : ZahlungsKopfZahlung(k, 1, 1000)));
      ASSERT_TRUE(d.schreibe(ld ? Lastschrift(p) : Zahlung(p)));
      ASSERT_TRUE(d.schreibe(BlockEnde()));
      ASSERT_TRUE(d.schreibe(DokumentEnde(ld)));
      ASSERT_TRUE(d.abschliessen()) << d.fehler();
      EXPECT_EQ(test::sepaSchemaPruefung(nativ("ID.XML"), ld), "OK") << f.nummer;
      const std::string x = os::test::readFile(nativ("ID.XML"));
      const std::string id = f.id;
      EXPECT_NE(x.find("<MsgId>" + id + "</MsgId>"), std::string::npos) << x;
      EXPECT_NE(x.find("<PmtInfId>" + id + "FRST</PmtInfId>"), std::string::npos) << x;
      const std::string name = "<Nm>Demo GmbH</Nm>";
      // the initiating party and the own account's holder
      const std::size_t erst = x.find(name);
      EXPECT_NE(erst, std::string::npos) << x;
      EXPECT_NE(x.find(name, erst + 1), std::string::npos) << x;
    }
  // an order number of blanks alone gives no identifier: refused
  Kopf k = kopf(false);
  k.nummer = "           ";
  EXPECT_NE(PruefeKopf(k, "20240315"), "");
}

TEST(SepaXmlPruefung, RefusesWhatTheSchemaRefusesAndNamesThePosition) {
  struct Fall {
    void (*aendern)(Posten&);
    bool ld;
    const char* meldung;
  };
  const Fall faelle[] = {
      {[](Posten& p) { p.betrag = 0; }, false, "Position 0007: Betrag 0.00 ist nicht zul\x84ssig!"},
      {[](Posten& p) { p.betrag = -5; }, false, "Position 0007: Betrag -5.00 ist nicht zul\x84ssig!"},
      {[](Posten& p) { p.betrag = 1e9; }, false, "Position 0007: Betrag 1000000000.00 ist nicht zul\x84ssig!"},
      {[](Posten& p) { p.iban = "DE89-3704"; }, false, "Position 0007: IBAN DE89-3704 ung\x81ltig!"},
      {[](Posten& p) { p.iban = ""; }, false, "Position 0007: IBAN  ung\x81ltig!"},
      {[](Posten& p) { p.bic = "COBADEFF1"; }, false, "Position 0007: BIC COBADEFF1 ung\x81ltig!"},
      {[](Posten& p) { p.bic = "COBADEFO"; }, false, "Position 0007: BIC COBADEFO ung\x81ltig!"},
      {[](Posten& p) { p.inhaber = "   "; }, false, "Position 0007: Kontoinhaber fehlt!"},
      {[](Posten& p) { p.inhaber = std::string(71, 'x'); }, false,
       "Position 0007: Kontoinhaber ist l\x84nger als 70 Zeichen!"},
      // (a letter spelled out counts as its letters, an escape as one)
      {[](Posten& p) { p.inhaber = std::string(69, 'x') + "\x92"; }, false,
       "Position 0007: Kontoinhaber ist l\x84nger als 70 Zeichen!"},
      {[](Posten& p) { p.inhaber = std::string(68, '&') + "\x92"; }, false, ""},
      {[](Posten& p) { p.vzweck = std::string(141, 'v'); }, false,
       "Position 0007: Verwendungszweck ist l\x84nger als 140 Zeichen!"},
      {[](Posten& p) { p.vzweck = ""; }, false, "Position 0007: Verwendungszweck fehlt!"},
      {[](Posten& p) { p.posnr = "00#7"; }, false,
       "Position 00#7: Positionsnummer ist in der SEPA-Datei nicht zul\x84ssig!"},
      {[](Posten& p) { p.mannr = "MAND 7"; }, true, "Position 0007: Mandatsnummer MAND 7 ung\x81ltig!"},
      {[](Posten& p) { p.mannr = ""; }, true, "Position 0007: Mandatsnummer  ung\x81ltig!"},
      {[](Posten& p) { p.udat = "20230231"; }, true,
       "Position 0007: Unterschriftsdatum des Mandats fehlt oder ist ung\x81ltig!"},
      {[](Posten& p) { p.mannr = "MAND 7"; }, false, ""},
      {[](Posten& p) { p.vzweck = std::string(140, 'v'); p.inhaber = std::string(70, 'x'); }, false, ""},
  };
  for (const Fall& f : faelle) {
    Posten p = posten(7, 12.34);
    f.aendern(p);
    EXPECT_EQ(PruefePosten(p, f.ld), f.meldung);
  }
  struct KopfFall {
    void (*aendern)(Kopf&);
    const char* meldung;
  };
  const KopfFall kopfFaelle[] = {
      {[](Kopf& k) { k.abdatum = "        "; }, "Einzugsdatum fehlt oder ist ung\x81ltig!"},
      {[](Kopf& k) { k.abdatum = "20240314"; }, "Einzugsdatum liegt in der Vergangenheit!"},
      {[](Kopf& k) { k.ci = "DE98 ZZZ"; }, "Creditor Identifier DE98 ZZZ ung\x81ltig!"},
      {[](Kopf& k) { k.ci = "DE99ZZZ09999999999"; }, "Creditor Identifier DE99ZZZ09999999999 ung\x81ltig!"},
      {[](Kopf& k) { k.iban = "DE89"; }, "IBAN Bank ung\x81ltig!"},
      {[](Kopf& k) { k.bic = ""; }, "BIC Bank ung\x81ltig!"},
      {[](Kopf& k) { k.inhaber = ""; }, "KontoInhaber Bank ung\x81ltig!"},
      // the holder as the file holds it: a letter spelled out counts as its
      // letters, the field's padding not at all
      {[](Kopf& k) { k.inhaber = std::string(69, 'x') + "\x92" + std::string(10, ' '); }, "KontoInhaber Bank ung\x81ltig!"},
      {[](Kopf& k) { k.inhaber = std::string(68, 'x') + "\x92" + std::string(10, ' '); }, ""},
      {[](Kopf& k) { k.nummer = "12_4"; }, "Auftragsnummer 12_4 ist in der SEPA-Datei nicht zul\x84ssig!"},
      {[](Kopf& k) { k.abdatum = "20240315"; }, ""},
  };
  for (const KopfFall& f : kopfFaelle) {
    Kopf k = kopf(true);
    f.aendern(k);
    EXPECT_EQ(PruefeKopf(k, "20240315"), f.meldung);
  }
  // a credit transfer needs no creditor identifier and may be dated back
  Kopf k = kopf(false);
  k.ci = "";
  k.abdatum = "20240101";
  EXPECT_EQ(PruefeKopf(k, "20240315"), "");
}

// The creditor identifier's check digits, each case judged by
// python-stdnum's rule for the identifier as well: the business code takes
// no part, letters count as 10 to 35, lower case as upper.
TEST(SepaXmlPruefung, TheCreditorIdentifiersCheckDigitsAgreeWithStdnum) {
  const std::vector<std::string> ids = {"DE98ZZZ09999999999", "DE99ZZZ09999999999", "DE98ABC09999999999",
                                        "DE97ZZZ09999999999", "ES23ZZZ47690558N",   "ES24ZZZ47690558N",
                                        "es23zzz47690558n",   "NL97ZZZ123456780001", "NL98ZZZ123456780001",
                                        "AT61ZZZ01234567890", "IT66ZZZA1B2C3D4E5F6G7H8", "FR72ZZZ123456",
                                        "DE89ZZZ09999999998", "DE98ZZZ0999999999"};
  std::string liste;
  for (const std::string& id : ids) liste += id + "\n";
  std::string out;
  ASSERT_EQ(os::test::runProgram({"/usr/bin/python3", "-c",
                                  "import sys\nfrom stdnum.eu import at_02\n"
                                  "for z in sys.argv[1].split():\n  print(1 if at_02.is_valid(z) else 0, end='')\n",
                                  liste},
                                 out, true),
            0)
      << out;
  ASSERT_EQ(out.size(), ids.size()) << out;
  int gut = 0;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(CiGueltig(ids[i]), out[i] == '1') << ids[i];
    gut += out[i] == '1';
  }
  // both answers occur
  EXPECT_GT(gut, 2);
  EXPECT_LT(gut, static_cast<int>(ids.size()) - 2);
  EXPECT_FALSE(CiGueltig(""));
  EXPECT_FALSE(CiGueltig("DE98 ZZZ09999999999"));
}

// A position's IBAN passes by its check digits (python-stdnum's IBAN rule
// judges each case as well) and only of a country of the SEPA schemes: a
// well-formed IBAN with wrong check digits, or a valid Turkish or Brazilian
// one, is refused naming it.
TEST(SepaXmlPruefung, AnIbanPassesByItsCheckDigitsAndOnlyOfASepaCountry) {
  const struct {
    const char* iban;
    bool sepa;  // the country is one of the SEPA schemes
  } faelle[] = {{"DE89370400440532013000", true},      {"DE88370400440532013000", true},
                {"FR7630006000011234567890189", true}, {"FR7630006000011234567890188", true},
                {"CH9300762011623852957", true},       {"GB29NWBK60161331926819", true},
                {"NO9386011117947", true},             {"SM86U0322509800000000270100", true},
                {"TR330006100519786457841326", false}, {"BR1800360305000010009795493C1", false},
                {"SA0380000000608010167519", false},   {"DE8937040044053201300", true}};
  std::string liste;
  for (const auto& f : faelle) liste += std::string(f.iban) + "\n";
  std::string out;
  ASSERT_EQ(os::test::runProgram({"/usr/bin/python3", "-c",
                                  "import sys\nfrom stdnum import iban\n"
                                  "for z in sys.argv[1].split():\n  print(1 if iban.is_valid(z) else 0, end='')\n",
                                  liste},
                                 out, true),
            0)
      << out;
  ASSERT_EQ(out.size(), std::size(faelle)) << out;
  for (std::size_t i = 0; i < std::size(faelle); ++i) {
    Posten p = posten(7, 12.34);
    p.iban = faelle[i].iban;
    const std::string m = PruefePosten(p, false);
    const bool gueltig = out[i] == '1';
    std::string erwartet;
    if (!gueltig) erwartet = "Position 0007: IBAN " + std::string(faelle[i].iban) + " ung\x81ltig!";
    else if (!faelle[i].sepa)
      erwartet = "Position 0007: IBAN " + std::string(faelle[i].iban) + ": " + std::string(faelle[i].iban, 2) +
                 " ist kein SEPA-Land!";
    EXPECT_EQ(m, erwartet) << faelle[i].iban;
  }
  // the own account as well
  Kopf k = kopf(false);
  k.iban = "DE88370400440532013000";
  EXPECT_EQ(PruefeKopf(k, "20240315"), "IBAN Bank ung\x81ltig!");
  k.iban = "TR330006100519786457841326";
  EXPECT_EQ(PruefeKopf(k, "20240315"), "IBAN Bank: TR ist kein SEPA-Land!");
}

// A mandate signed after the collection date, or after the day the file
// is made, is refused with the reason; signed on either day it passes.
TEST(SepaXmlPruefung, AMandateSignedAfterTheCollectionOrTheFilesDayIsRefused) {
  const struct {
    const char* udat;
    const char* einzug;
    const char* heute;
    const char* meldung;
  } faelle[] = {
      {"20240321", "20240320", "20240315",
       "Position 0007: Mandat MAND-0-7 erst am 21.03.2024 unterschrieben, nach dem Einzugsdatum 20.03.2024!"},
      {"20240318", "20240320", "20240315",
       "Position 0007: Mandat MAND-0-7 erst am 18.03.2024 unterschrieben, nach dem Tag der Datei 15.03.2024!"},
      {"20240320", "20240320", "20240320", ""},
      {"20240315", "20240320", "20240315", ""},
      {"20230101", "20240320", "20240315", ""},
  };
  for (const auto& f : faelle) {
    Posten p = posten(7, 12.34);
    p.udat = f.udat;
    EXPECT_EQ(PruefePosten(p, true, f.einzug, f.heute), f.meldung) << f.udat;
    // a credit transfer has no mandate
    EXPECT_EQ(PruefePosten(p, false, f.einzug, f.heute), "");
  }
}

// A rename that cannot take place (a folder holds the name) and a write that
// fails (the file size limit) leave no temporary file and the target as it
// was.
TEST_F(SepaXmlDatei, AFailedWriteLeavesTheOldFileAndNoPartialFile) {
  os::test::writeFile(nativ("ALT.XML"), "old content");
  {
    XmlDatei d(win("ALT.XML"));
    ASSERT_TRUE(d.oeffnen());
    ASSERT_TRUE(d.schreibe(GruppenKopf(kopf(false), 1, 100)));
    // the run stops before the end: the destructor discards the temporary file
  }
  EXPECT_EQ(os::test::readFile(nativ("ALT.XML")), "old content");
  EXPECT_FALSE(std::filesystem::exists(nativ("ALT.XML.TMP")));

  std::filesystem::create_directory(nativ("ORDNER.XML"));
  XmlDatei r(win("ORDNER.XML"));
  ASSERT_TRUE(r.oeffnen());
  ASSERT_TRUE(r.schreibe(DokumentEnde(false)));
  EXPECT_FALSE(r.abschliessen());
  // (the notices name the file as this system has it, not as "C:\\...")
  EXPECT_EQ(r.fehler().rfind("Datei " + std::string(nativ("ORDNER.XML")) + " kann nicht ersetzt werden", 0), 0u)
      << r.fehler();
  EXPECT_FALSE(std::filesystem::exists(nativ("ORDNER.XML.TMP")));

  XmlDatei ohne(win("FEHLT\\X.XML"));
  EXPECT_FALSE(ohne.oeffnen());
  EXPECT_NE(ohne.fehler().find("kann nicht angelegt werden"), std::string::npos);

  // checked writes: past the size limit the write fails and nothing replaces the old file
  struct rlimit alt;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &alt), 0);
  auto* altSignal = signal(SIGXFSZ, SIG_IGN);
  struct rlimit klein = alt;
  klein.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &klein), 0);
  bool ok = true;
  std::string fehler;
  {
    XmlDatei w(win("ALT.XML"));
    ok = w.oeffnen();
    for (int i = 1; ok && i <= 200; ++i) ok = w.schreibe(Zahlung(posten(i, i)));
    if (ok) ok = w.abschliessen();
    fehler = w.fehler();
  }
  setrlimit(RLIMIT_FSIZE, &alt);
  signal(SIGXFSZ, altSignal);
  EXPECT_FALSE(ok);
  EXPECT_EQ(fehler, "Datei " + std::string(nativ("ALT.XML")) + " konnte nicht geschrieben werden!");
  EXPECT_EQ(os::test::readFile(nativ("ALT.XML")), "old content");
  EXPECT_FALSE(std::filesystem::exists(nativ("ALT.XML.TMP")));
}

}  // namespace
}  // namespace qx::fibu::sepaxml
