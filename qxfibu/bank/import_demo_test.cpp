// The statement import run through qxeval on a copy of the demo company:
// its two MT940 files of 1200 (CR LF and LF line ends, a reversal, a
// turnover of April) read, their March turnovers taken into 2024/03 beside
// the lines there, the April turnover carried over, the files moved into
// SIC\ and the account's last import stamped; the same files read once
// more add nothing.  A run killed at any of its writes loses nothing and
// doubles nothing once the import is run again.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

// A statement file of these lines (CR LF) in the demo's statement folder.
void staDatei(const fs::path& datei, std::initializer_list<const char*> zeilen) {
  std::string t;
  for (const char* z : zeilen) t += std::string(z) + "\r\n";
  std::ofstream(datei, std::ios::binary) << t;
}

class BankImportDemo : public FibuDemo {
 protected:
  // The statement lines of the days the import brings, the carry-over
  // file's records (python3-dbfread) and where the files lie.
  std::string stand() {
    std::string py;
    const fs::path firma = path("QX5/FIRMA1");
    EXPECT_EQ(os::test::runProgram(
                  {"/usr/bin/python3", "-c",
                   "import sys, os\nfrom dbfread import DBF\n"
                   "for r in DBF(sys.argv[1], encoding='cp850'):\n"
                   "  if r['TAG'] in ('05','12','13','22'):\n"
                   "    print(r['TAG'], r['LFDNR'].strip(), r['AUSZUGNR'], r['VALUTA'], '%.2f' % (r['UMSATZ'] or 0),"
                   " ('%.2f' % r['SALDO']) if r['UMSATZ'] else '-', r['TEXT'].strip())\n"
                   "rest = sys.argv[2] + '/SIC/QXBVZWI.DBF'\n"
                   "if os.path.exists(rest):\n"
                   "  for r in DBF(rest, encoding='cp850'):\n"
                   "    print('rest', r['BUCH_DAT'], '%.2f' % r['UMSATZ'])\n"
                   "print(sorted(f for f in os.listdir(sys.argv[2]) if f.endswith('.STA')),"
                   " sorted(f for f in os.listdir(sys.argv[2] + '/SIC') if f.endswith('.STA'))"
                   " if os.path.isdir(sys.argv[2] + '/SIC') else [])\n",
                   (firma / "202403/QXBVK.DBF").string(), (firma / "BANK").string()},
                  py, true),
              0)
        << py;
    return py;
  }
  // The records of 2024/03's statement lines and of the bank details that
  // are not deleted and wholly blank (python3-dbfread), as "<lines> <banks>".
  std::string leere() {
    std::string py;
    const fs::path firma = path("QX5/FIRMA1");
    os::test::runProgram({"/usr/bin/python3", "-c",
                          "import sys\nfrom dbfread import DBF\n"
                          "print(*(sum(all(v in (None, '') for v in r.values()) for r in DBF(t, encoding='cp850'))"
                          " for t in sys.argv[1:]))\n",
                          (firma / "202403/QXBVK.DBF").string(), (firma / "QXBANK.DBF").string()},
                         py, true);
    return py;
  }
};

const char* const kImport =
    "QXSEEK('INFO', 1, 'P0202403'), cPeriode := '202403', cDirPeriode := cQXLaufwerk + TRIM(INFO->TEXT1), "
    "opendbf('QXBVALLE', 'BVALLE'), BV_IMPORT(2)";
const char* const kKonto =
    "BVALLE->(DBGOTO(1)), LTRIM(STR(BVALLE->L_ANZBUCH)) + '|' + LTRIM(STR(BVALLE->ANZBUCH)) + '|' + "
    "BVALLE->L_PERIODE + '|' + LTRIM(STR(BVALLE->L_SALDO, 14, 2))";

// The running balance from the reversed opening balance of 1200 (25,000.00)
// over the demo's lines of days 4, 11, 18 and 28 and the new ones.
const char* const kErwartet =
    "05 1 00012/001 05.03.24 1190.00 26690.00 Mueller GmbH\n05 2   0.00 - RE 2024-001\n"
    "05 3   0.00 - GUTSCHRIFT\n"
    "12 1 00012/001 12.03.24 -250.00 26480.00 Hausverwaltung Nord\n12 2   0.00 - Miete Maerz\n"
    "12 3   0.00 - UEBERWEISUNG\n"
    "13 1 00012/001 13.03.24 250.00 26730.00 Miete Maerz zurueck\n13 2   0.00 - RUECKUEBERWEISUNG\n"
    "22 1 00013/001 22.03.24 500.00 28420.00 zahlung Filiale Innenstadt\n"
    "rest 02.04.24 -12.50\n"
    "[] ['KA0012.STA', 'KA0013.STA']\n";

TEST_F(BankImportDemo, TheDemoStatementsComeInOnceAndTheirFilesGoIntoSic) {
  const auto r = eval({kImport, kKonto});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[0], "10") << output_;
  // four March turnovers (one a reversal, a credit), the balance run over
  // the account's lines; the April fee is carried over
  EXPECT_EQ(r[1], "\"4|4|202403|28407.50\"") << output_;
  EXPECT_EQ(stand(), kErwartet);

  // the same files once more: every turnover is one of a line already
  // there; the stamp of the last import stays, the April fee once
  const fs::path bank = path("QX5/FIRMA1/BANK");
  for (const char* f : {"KA0012.STA", "KA0013.STA"}) fs::rename(bank / "SIC" / f, bank / f);
  const auto z = eval({kImport, kKonto});
  ASSERT_EQ(z.size(), 2u) << output_;
  EXPECT_EQ(z[1], r[1]) << output_;
  EXPECT_EQ(stand(), kErwartet);
}

// Every line of 1200 in 2024/03 in index order, as the statement window
// walks them.
const char* const kListe =
    "opendbf('QXBVK', 'BVK'), cL := '', BVK->(DBGOTOP(), DBEVAL({|| cL := cL + TAG + LFDNR + STR(UMSATZ, 9, 2) + "
    "STR(SALDO, 10, 2) + TRIM(TEXT) + ';'})), cL";

// An old payer table of the company: a payer known from the first import
// (37040044/0532013001, bank details made without an account), one
// unknown, a debtor's bank details and a second entry of the first payer;
// its index file beside it.
const char* const kZahlerTabelle =
    "cF := cQXLaufwerk + cQXVerzeichniss, DBCREATE(cF + 'QXBVAG.DBF', {{'KONTONR', 'C', 7, 0}, "
    "{'AGEBERBANK', 'C', 12, 0}, {'AGEBERKTO', 'C', 24, 0}}), DBUSEAREA(.T., , cF + 'QXBVAG.DBF', 'AG'), "
    "AG->(DBAPPEND(), KONTONR := '10001', AGEBERBANK := '37040044', AGEBERKTO := '0532013001', DBAPPEND(), "
    "KONTONR := '70001', AGEBERBANK := '12345678', AGEBERKTO := '99', DBAPPEND(), KONTONR := '70002', "
    "AGEBERBANK := '20050550', AGEBERKTO := '1234567890', DBAPPEND(), KONTONR := '10009', AGEBERBANK := '37040044', "
    "AGEBERKTO := '0532013001', DBCOMMIT(), DBCLOSEAREA()), LASTREC()";
const char* const kZahlerBanken =
    "cL := '', BANK->(DBGOTOP(), DBEVAL({|| cL := cL + TRIM(KONTONR) + '/' + ART + '/' + TRIM(BLZ) + '/' + "
    "TRIM(BANKKONTO) + '/' + TRIM(VORB_KONTO) + ';'}, {|| TRIM(BLZ) $ '37040044 12345678 20050550'})), cL";

TEST_F(BankImportDemo, ThePayerTableBecomesPreAssignmentsOnce) {
  ASSERT_EQ(eval({kImport}).size(), 1u) << output_;
  ASSERT_EQ(eval({kZahlerTabelle}).size(), 1u) << output_;
  std::ofstream(path("QX5/FIRMA1/QXBVAG.NTX").string()) << "index";
  const auto z = eval({kImport, kZahlerBanken});
  ASSERT_EQ(z.size(), 2u) << output_;
  // the known payer pre-assigned (kind "O": it has no account) and not
  // changed by a later entry of the same bank details, the unknown one
  // made with kind "O", a debtor's bank details pre-assigned; the index
  // file gone
  EXPECT_EQ(z[1],
            "\"/O/37040044/0532013001/10001;/O/12345678/99/70001;10000/D/20050550/1234567890/70002;"
            "1200/S/37040044/0532013000/;\"")
      << output_;
  EXPECT_FALSE(fs::exists(path("QX5/FIRMA1/QXBVAG.NTX")));
}

// "QXBVAG-LOESCHEN" "OFF" in the company INI (in any case): the payer
// table is not taken over, no bank details change and its index file stays.
TEST_F(BankImportDemo, WithQxbvagLoeschenOffThePayerTableStaysUntouched) {
  for (const char* wert : {"OFF", "off"}) {
    SCOPED_TRACE(wert);
    fs::remove_all(path("QX5"));
    SetUp();
    const fs::path ini = path("QX5/FIRMA1/QXFIRMA.INI");
    std::string text = os::test::readFile(ini);
    const std::size_t p = text.find("[PARAMETER]\r\n");
    ASSERT_NE(p, std::string::npos) << text;
    text.insert(p + 13, std::string("QXBVAG-LOESCHEN=\"") + wert + "\"\r\n");
    os::test::writeFile(ini, text);
    ASSERT_EQ(eval({kImport}).size(), 1u) << output_;
    const auto vorher = eval({kZahlerTabelle, kZahlerBanken});
    ASSERT_EQ(vorher.size(), 2u) << output_;
    std::ofstream(path("QX5/FIRMA1/QXBVAG.NTX").string()) << "index";
    const auto z = eval({kImport, kZahlerBanken});
    ASSERT_EQ(z.size(), 2u) << output_;
    EXPECT_EQ(z[1], vorher[1]);
    EXPECT_EQ(z[1], "\"/ /37040044/0532013001/;10000/D/20050550/1234567890/;1200/S/37040044/0532013000/;\"")
        << output_;
    EXPECT_TRUE(fs::exists(path("QX5/FIRMA1/QXBVAG.NTX")));
  }
}

// argv: journal, company folder, period, account.  The account's head lines
// of the period (python3-dbfread, in the order of the statement index: day,
// then number) as hledger transactions on top of the start balance, the
// reversed opening balance of the period totals; hledger's running total
// after each line must be the SALDO the balance run wrote into it.
// "OK <lines> <end balance>" or the lines that differ.
constexpr const char* kSaldenHledger = R"PY(
firma, periode, konto = sys.argv[2], sys.argv[3], sys.argv[4]
jahr, monat = periode[:4], periode[4:]
start = -sum((D(s['E_SALDO']) for s in tabelle(firma, periode + '/QXKTOSUM.DBF') if s['KONTONR'].strip() == konto),
             Decimal(0))
zeilen = sorted((r for r in tabelle(firma, periode + '/QXBVK.DBF')
                 if r['PERIODE'] == periode and r['KONTONR'].strip() == konto and D(r['UMSATZ']) != 0),
                key=lambda r: (r['TAG'], r['LFDNR']))
j = ['%s/%s/01 Anfang' % (jahr, monat), '    bank  %s' % start, '    anfang', '']
for r in zeilen:
    j += ['%s/%s/%s %s' % (jahr, monat, r['TAG'], r['LFDNR'].strip()), '    bank  %s' % D(r['UMSATZ']),
          '    gegen:%s' % (r['GKONTONR'].strip() or 'offen'), '']
open(sys.argv[1], 'w').write('\n'.join(j) + '\n')
out = subprocess.run(['hledger', '-f', sys.argv[1], 'register', 'bank', '-O', 'csv'], capture_output=True, text=True)
if out.returncode != 0:
    print('hledger:', out.stderr.strip()); sys.exit(1)
summen = [Decimal(row[6].replace(',', '')) for row in list(csv.reader(io.StringIO(out.stdout)))[2:]]
fehler = ['%s/%s %s != %s' % (r['TAG'], r['LFDNR'].strip(), D(r['SALDO']), s)
          for r, s in zip(zeilen, summen) if D(r['SALDO']) != s]
if len(summen) != len(zeilen):
    fehler.append('%d lines, %d in hledger' % (len(zeilen), len(summen)))
print('OK %d %s' % (len(zeilen), summen[-1] if summen else start) if not fehler else '; '.join(fehler))
)PY";

// The balances of the lines after the import (the demo's lines and the
// imported ones, a reversal among them) are hledger's running totals, and
// the end balance stamped on the account is hledger's last.
TEST_F(BankImportDemo, TheRunningBalancesAreHledgersTotalsOfTheStatement) {
  if (!hledgerDa()) GTEST_SKIP() << "python3 or hledger missing";
  const auto r = eval({kImport, kKonto});
  ASSERT_EQ(r.size(), 2u) << output_;
  const std::string hl = hledgerSkript(kSaldenHledger, {path("QX5/FIRMA1").string(), "202403", "1200"});
  EXPECT_EQ(hl, "OK 8 28407.50\n") << hl;
  EXPECT_EQ(r[1], "\"4|4|202403|28407.50\"") << output_;
}

// The MT940 checker of this folder (written from the published layout,
// not from the import) over the statement files in SIC\, QXBVK of 2024/03
// and the carry-over file: its lines, "OK" or the fault.
std::string mt940Pruefen(const fs::path& firma) {
  const fs::path sic = firma / "BANK/SIC";
  std::string out;
  os::test::runProgram({"/usr/bin/python3", std::string(QX_SOURCE_DIR) + "/qxfibu/bank/mt940_pruef.py",
                        (firma.parent_path() / "QXBVALLE.DBF").string(), (firma / "202403/QXBVK.DBF").string(),
                        (sic / "QXBVZWI.DBF").string(), (sic / "KA0012.STA").string(), (sic / "KA0013.STA").string()},
                       out, true);
  return out;
}

// One record of QXBVK changed through python3-dbf: the field of the head
// line with the given statement number and amount set to a new value.
void bvkAendern(const fs::path& dbf, const char* auszug, const char* umsatz, const char* feldname,
                const char* wert) {
  std::string out;
  ASSERT_EQ(os::test::runProgram(
                {"/usr/bin/python3", "-c",
                 "import sys, dbf\nt = dbf.Table(sys.argv[1], codepage='cp850')\nt.open(dbf.READ_WRITE)\nn = 0\n"
                 "for r in t:\n"
                 "  if r.auszugnr.strip() == sys.argv[2] and '%.2f' % r.umsatz == sys.argv[3]:\n"
                 "    with r:\n"
                 "      setattr(r, sys.argv[4].lower(), float(sys.argv[5]) if sys.argv[4] == 'UMSATZ' else sys.argv[5])\n"
                 "    n += 1\n"
                 "t.close()\nprint(n)\n",
                 dbf.string(), auszug, umsatz, feldname, wert},
                out, true),
            0)
      << out;
  ASSERT_EQ(out, "1\n");
}

const char* const kMt940Zeilen =
    "1200 00012/001 05.03.24 1190.00\n1200 00012/001 12.03.24 -250.00\n1200 00012/001 13.03.24 250.00\n"
    "1200 00012/001 02.04.24 -12.50\n1200 00013/001 22.03.24 500.00\nOK\n";

TEST_F(BankImportDemo, AnIndependentMt940ReaderAgreesWithTheImportAndTheSecondImport) {
  const fs::path firma = path("QX5/FIRMA1");
  ASSERT_EQ(eval({kImport}).size(), 1u) << output_;
  EXPECT_EQ(mt940Pruefen(firma), kMt940Zeilen);
  // the files once more: nothing added, the reader agrees again
  const fs::path bank = firma / "BANK";
  for (const char* f : {"KA0012.STA", "KA0013.STA"}) fs::rename(bank / "SIC" / f, bank / f);
  ASSERT_EQ(eval({kImport}).size(), 1u) << output_;
  EXPECT_EQ(mt940Pruefen(firma), kMt940Zeilen);
}

// Statements written by hand from the published layout, in ISO-8859-1 as
// German banks send them: the account as an IBAN, turnovers without entry
// date as the first, a middle and the last of a statement and in the
// file's second statement, a reversal of a debit with its funds code
// ("RDR"), payers' names with umlauts.  The independent reader finds every
// turnover of March as a statement line of 2024/03 (none left in the
// carry-over), each with the payer's name as the file spells it.
TEST_F(BankImportDemo, HandWrittenStatementsComeInWholeAsAnIndependentReaderReadsThem) {
  const fs::path bank = path("QX5/FIRMA1/BANK");
  staDatei(bank / "HAND.STA",
           {":20:HAND1", ":25:DE89370400440532013000", ":28C:00020/001", ":60F:C240301EUR1000,00",
            ":61:240306C100,00NTRFNONREF", ":86:166?00GUTSCHRIFT?20RE 77?32M\xFCller K\xF6ln",
            ":61:2403070307D20,00NMSCNONREF", ":86:805?00ENTGELT?20Geb\xFChr", ":61:240308C30,00NTRFNONREF",
            ":86:166?20RE 78?32Stra\xDF" "enbau Ost", ":61:2403250325RDR20,00NMSCNONREF", ":86:159?20Storno",
            ":61:240309C40,00NTRFNONREF", ":62F:C240326EUR1170,00", "-", ":20:HAND2", ":25:37040044/0532013000",
            ":28C:00021/001", ":60F:C240326EUR1170,00", ":61:240327D70,00NTRFNONREF",
            ":86:177?20Miete?32B\xE4" "ckerei Sch\xF6n", ":62F:C240328EUR1100,00", "-"});
  const auto r = eval({kImport});
  ASSERT_EQ(r.size(), 1u) << output_;
  ASSERT_TRUE(fs::exists(bank / "SIC/HAND.STA")) << output_;
  const fs::path firma = path("QX5/FIRMA1"), sic = bank / "SIC";
  std::string out;
  os::test::runProgram({"/usr/bin/python3", std::string(QX_SOURCE_DIR) + "/qxfibu/bank/mt940_pruef.py", "--periode",
                        "2403", (firma.parent_path() / "QXBVALLE.DBF").string(), (firma / "202403/QXBVK.DBF").string(),
                        (sic / "QXBVZWI.DBF").string(), (sic / "KA0012.STA").string(), (sic / "KA0013.STA").string(),
                        (sic / "HAND.STA").string()},
                       out, true);
  EXPECT_NE(out.find("1200 00020/001 25.03.24 20.00\n"), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() >= 3 ? out.size() - 3 : 0), "OK\n") << out;
  // the turnovers without entry date on their statement's closing day
  std::string tage;
  os::test::runProgram({"/usr/bin/python3", "-c",
                        "import sys\nfrom dbfread import DBF\n"
                        "print(' '.join(r['TAG'] + ':' + '%.2f' % r['UMSATZ'] for r in DBF(sys.argv[1], encoding='cp850')"
                        " if r['AUSZUGNR'].strip() in ('00020/001', '00021/001') and r['UMSATZ']))\n",
                        (firma / "202403/QXBVK.DBF").string()},
                       tage, true);
  EXPECT_EQ(tage, "07:-20.00 25:20.00 26:100.00 26:30.00 26:40.00 28:-70.00\n");
}

// A SEPA statement as banks send them: a payment from the French debtor
// (?30 BIC, ?31 its IBAN), one from a debtor whose bank details hold only
// a German IBAN, a statement whose one turnover cannot be read and a
// statement of an account no statement bank account names.  The run
// without a window asks nothing: the French and the German payer are
// their debtors (no new bank details), the unreadable statement gives no
// line of 0.00 (the file stays in the folder: it was not read whole), the
// other account's statement is passed over and named in the error log (it
// stays with its file, not in the carry-over), and no lock file stays in
// the statement folder.
TEST_F(BankImportDemo, ForeignIbansPayersByIbanAndUnknownAccountsComeInWithoutABox) {
  const fs::path bank = path("QX5/FIRMA1/BANK");
  staDatei(bank / "SEPA.STA",
           {":20:SEPA1", ":25:37040044/0532013000", ":28C:00030/001", ":60F:C240301EUR0,00",
            ":61:240311C50,00NTRFNONREF", ":86:166?00GUTSCHRIFT?20RE 99?30AGRIFRPPXXX?31FR7630006000011234567890189?32Dupont",
            ":61:240312C20,00NTRFNONREF", ":86:166?00GUTSCHRIFT?20RE 98?30BYLADEM1001?31DE02120300000000202051?32Neukunde",
            ":62F:C240312EUR70,00", "-", ":20:SEPA2", ":25:37040044/0532013000", ":28C:00031/001",
            ":60F:C240314EUR70,00", ":61:240230C5,00NTRFNONREF", ":86:166?20kaputt", ":62F:C240331EUR70,00", "-",
            ":20:SEPA3", ":25:37040044/9999999", ":28C:00001/001", ":60F:C240301EUR0,00", ":61:240315C8,00NTRFNONREF",
            ":86:166?20fremd", ":62F:C240315EUR8,00", "-"});
  // bank details without an owner for the two payers of SEPA.STA
  const char* banken =
      "opendbf('QXBANK'), nB := 0, BANK->(DBEVAL({|| nB := nB + 1}, {|| EMPTY(KONTONR) .AND. "
      "(TRIM(BLZ) $ '12030000 AGRIFRPP BYLADEM1' .OR. 'FR76' $ BANKKONTO + IBAN)})), LTRIM(STR(nB))";
  const auto vorher = eval({"opendbf('QXBANK'), BANK->(DBAPPEND(), KONTONR := '10002', ART := 'D', "
                            "IBAN := 'DE02120300000000202051', DBUNLOCK(), DBCOMMIT())",
                            banken});
  ASSERT_EQ(vorher.size(), 2u) << output_;
  const auto r = eval({kImport, banken, "GuiTestLog()"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(vorher[1], "\"0\"") << output_;
  EXPECT_EQ(r[1], "\"0\"") << "bank details made for a known payer";
  EXPECT_EQ(r[2].find("Kontoausz"), std::string::npos) << r[2];
  std::string out;
  const fs::path firma = path("QX5/FIRMA1");
  os::test::runProgram(
      {"/usr/bin/python3", "-c",
       "import sys, glob\nfrom dbfread import DBF\n"
       "for r in DBF(sys.argv[1], encoding='cp850'):\n"
       "  if r['AUSZUGNR'].strip() in ('00030/001', '00031/001') and (r['UMSATZ'] or r['LFDNR'].strip() == '1'):\n"
       "    print(r['AUSZUGNR'].strip(), r['TAG'], '%.2f' % r['UMSATZ'], r['GKONTONR'].strip(), r['TEXT'].strip())\n"
       "for r in DBF(sys.argv[2] + '/SIC/QXBVZWI.DBF', encoding='cp850'):\n"
       "  print('rest', r['BANKKTO'].strip(), '%.2f' % r['UMSATZ'])\n"
       "import os\nprint(sorted(f for f in os.listdir(sys.argv[2]) if not os.path.isdir(sys.argv[2] + '/' + f)))\n"
       "log = ''.join(open(f, encoding='cp850').read() for f in glob.glob(sys.argv[3] + '/**/QXERROR.LOG', recursive=True))\n"
       "print('Konto 9999999 geh\\u00f6rt zu keinem Bankkonto' in log, 'SEPA.STA nicht ganz eingelesen' in log)\n",
       (firma / "202403/QXBVK.DBF").string(), bank.string(), path("QX5").string()},
      out, true);
  EXPECT_EQ(out,
            "00030/001 12 50.00 10003 Dupont\n00030/001 12 20.00 10002 Neukunde\n"
            "rest 0532013000 -12.50\n['SEPA.STA']\nTrue True\n")
      << out << output_;
}

// One line's amount or value date changed in QXBVK: the reader refuses.
TEST_F(BankImportDemo, TheMt940ReaderRefusesALineChangedInQxbvk) {
  struct Fall {
    const char* feld;
    const char* wert;
    const char* fehlt;
    const char* mehr;
  };
  const Fall faelle[] = {{"UMSATZ", "-205", "FEHLT 1200 00012/001 12.03.24 -250.00 (1 mal)",
                          "MEHR 1200 00012/001 12.03.24 -205.00 (1 mal)"},
                         {"VALUTA", "11.03.24", "FEHLT 1200 00012/001 12.03.24 -250.00 (1 mal)",
                          "MEHR 1200 00012/001 11.03.24 -250.00 (1 mal)"}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.feld);
    fs::remove_all(path("QX5"));
    SetUp();
    ASSERT_EQ(eval({kImport}).size(), 1u) << output_;
    const fs::path firma = path("QX5/FIRMA1");
    ASSERT_EQ(mt940Pruefen(firma), kMt940Zeilen);
    ASSERT_NO_FATAL_FAILURE(bvkAendern(firma / "202403/QXBVK.DBF", "00012/001", "-250.00", f.feld, f.wert));
    const std::string out = mt940Pruefen(firma);
    EXPECT_NE(out.find(f.fehlt), std::string::npos) << out;
    EXPECT_NE(out.find(f.mehr), std::string::npos) << out;
    EXPECT_NE(out.find("FEHLER Import und Auszugsdateien weichen ab"), std::string::npos) << out;
    EXPECT_EQ(out.find("\nOK\n"), std::string::npos) << out;
  }
}

TEST_F(BankImportDemo, ARunKilledAtAnyWriteLosesAndDoublesNothingOnceRunAgain) {
  const auto ganz = eval({kImport, kListe});
  ASSERT_EQ(ganz.size(), 2u) << output_;
  const std::string dateien = stand();
  int schreibStellen = 0;
  for (int n = 1; n < 3000; ++n) {
    // a fresh copy of the demo company for each kill point
    fs::remove_all(path("QX5"));
    SetUp();
    std::string out;
    const int rc = qxeval({kImport}, out, {.umgebung = {"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}});
    if (rc != 137) {
      schreibStellen = n;
      break;
    }
    const auto r = eval({kImport, kListe});
    ASSERT_EQ(r.size(), 2u) << "killed at write " << n << "\n" << output_;
    EXPECT_EQ(r[1], ganz[1]) << "killed at write " << n;
    // the carry-over and the files as after the whole run
    const std::string s = stand();
    EXPECT_EQ(s.substr(s.find("rest ")), dateien.substr(dateien.find("rest "))) << "killed at write " << n;
    // no empty record that a reader of the tables would find
    EXPECT_EQ(leere(), "0 0\n") << "killed at write " << n;
  }
  EXPECT_GT(schreibStellen, 8);
  std::printf("import killed at each of its %d writes\n", schreibStellen - 1);
}

}  // namespace
}  // namespace qx::fibu::test
