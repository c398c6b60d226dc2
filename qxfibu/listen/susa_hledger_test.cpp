// The totals-and-balances list over the booked demo against an independent
// ledger: the journals of the periods, read with python3-dbfread and summed
// by hledger, must give every row of the list's intermediate table (debits,
// credits, opening and closing balance; the collective accounts as the sums
// of all debtors and of all creditors), for the first company's business
// year and for both companies consolidated in 2025/01.  The printed footer
// sums per kind of account, and the general ledger's sums balance.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::listen {
namespace {

// argv: journal, intermediate table, periods (comma-separated), company
// folders ...  Every account hledger moved must be a row with its sums and
// every row must be such an account (or a collective account); the opening
// balances are the first period's carried balances (E), which hledger adds
// as the journal's opening transaction.
constexpr const char* kSuSaVergleich = R"PY(
ausgabe, liste, perioden, firmen = sys.argv[1], sys.argv[2], sys.argv[3].split(','), sys.argv[4:]
zeilen, art, sammel = [], {}, {}
for f in firmen:
    zeilen += hledger_journal(f, perioden[:1], seiten=True, eroeffnung=True)
    zeilen += hledger_journal(f, perioden[1:], seiten=True)
    for k in tabelle(f, 'QXKTO.DBF'):
        art[k['KONTONR'].strip()] = k['ART']
    for r in tabelle(f, 'QXINFO.DBF'):
        if r['ART'] == 'G0' and r['KEY1'].strip() in ('D', 'K'):
            sammel[r['KEY2'].strip()] = r['KEY1'].strip()
hl = hledger_salden(zeilen, ausgabe)
summe = {}
for name, v in hl.items():
    teile = name.split(':')
    if len(teile) != 3 or not teile[1].startswith('k'):
        continue
    konto, seite = teile[1][1:], teile[2]
    for ziel in [(art.get(konto, '?'), konto)] + [('S', s) for s, a in sammel.items() if a == art.get(konto)]:
        e = summe.setdefault(ziel, {'E': Decimal(0), 'S': Decimal(0), 'H': Decimal(0)})
        e[seite] += v
fehler, n = [], 0
for z in DBF(liste, encoding='cp850'):
    schluessel = (z['ART'], z['KONTONR'].strip())
    e = summe.pop(schluessel, {'E': Decimal(0), 'S': Decimal(0), 'H': Decimal(0)})
    soll = {'E_SALDO': -e['E'], 'SOLL': e['S'], 'HABEN': -e['H'], 'SALDO': -e['E'] - e['S'] - e['H']}
    soll.update({'J_' + k: v for k, v in soll.items()})
    n += 1
    for feld, wert in soll.items():
        if D(z[feld]) != wert:
            fehler.append('%s%s %s %s, hledger %s' % (schluessel[1], schluessel[0], feld, D(z[feld]), wert))
fehler += ['%s%s only in hledger' % (k[1], k[0]) for k, e in summe.items() if any(e.values())]
gesamt = sum((v for k, v in hl.items() if k.endswith(':S')), Decimal(0))
print('OK %d %s' % (n, gesamt) if not fehler else '; '.join(fehler))
)PY";

// argv: intermediate table, accounts as NUMBER+KIND ...: each row as
// "1400S E S H SALDO | J_E J_S J_H J_SALDO" (the list's own fields).
constexpr const char* kSuSaZeilen = R"PY(
zeilen = {z['KONTONR'].strip() + z['ART']: z for z in DBF(sys.argv[2], encoding='cp850')}
for k in sys.argv[3:]:
    z = zeilen.get(k)
    print(k, 'fehlt' if z is None else ' '.join(str(D(z[f])) for f in
          ('E_SALDO', 'SOLL', 'HABEN', 'SALDO')) + ' | ' + ' '.join(str(D(z[f])) for f in
          ('J_E_SALDO', 'J_SOLL', 'J_HABEN', 'J_SALDO')))
)PY";

class SuSaHledger : public fibu::firma::test::FirmaDemo {
 protected:
  // The memory of the run (periods and companies), variant 01 printed.
  std::string lauf(const std::string& von, const std::string& bis, const std::string& firmen) {
    const std::string nl = " + CHR(13) + CHR(10) + ";
    return "INIWrite(INIRead('[WERTE]'" + nl + "'SPALTE-PERIODE-VON = \"" + von + "\"'" + nl +
           "'SPALTE-PERIODE-BIS = \"" + bis + "\"'" + nl + "'SPALTE-JAHR-VON = \"" + von + "\"'" + nl +
           "'SPALTE-JAHR-BIS = \"" + bis + "\"'" + nl + "'KONSOLDIERT = " + firmen +
           "'), 'QXLISTESUSA.DBI'), nSuSaWahl := -5, cSuSaNr := '01', cSuSaAusgabe := 'DATEI', "
           "aSuSaINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTESUSA.INI'), "
           "GuiTestScript({{'CLICK', 'Speichern'}}), ListeSuSa_Druck()";
  }
  // The run's intermediate table and PDF kept under another name.
  void behalten(const std::string& kopie) {
    for (const char* e : {".DBF", ".PDF"}) {
      std::error_code ec;
      std::filesystem::copy_file(path(std::string("QX5/TEMP/SUSA") + e), path("QX5/TEMP/" + kopie + e),
                                 std::filesystem::copy_options::overwrite_existing, ec);
    }
  }
  std::string pdfText(const char* name) {
    return os::test::shellOutput("pdftotext -layout '" + path(std::string("QX5/TEMP/") + name).string() + "' - 2>&1");
  }
  // The amounts of a footer line, in their order; a balance with its
  // debit/credit mark ("1.725,00 S").
  static std::vector<std::string> betraege(const std::string& pdf, const std::string& titel) {
    std::vector<std::string> r;
    const std::size_t p = pdf.find(titel);
    if (p == std::string::npos) return r;
    std::istringstream in(pdf.substr(p + titel.size(), pdf.find('\n', p) - p - titel.size()));
    for (std::string w; in >> w;) {
      if ((w == "S" || w == "H") && !r.empty()) r.back() += " " + w;
      else r.push_back(w);
    }
    return r;
  }
};

TEST_F(SuSaHledger, TheListOfTheBookedDemoIsWhatTheJournalsSum) {
  if (!fibu::test::hledgerDa()) GTEST_SKIP() << "no python3 or hledger";
  eval({lauf("2024/01", "2024/13", "{}")});
  behalten("SUSA1");
  eval({lauf("2025/01", "2025/01", "{1, 2}")});
  behalten("SUSA12");
  ASSERT_TRUE(std::filesystem::exists(path("QX5/TEMP/SUSA1.DBF"))) << output_;
  ASSERT_TRUE(std::filesystem::exists(path("QX5/TEMP/SUSA12.DBF"))) << output_;
  const std::string f1 = path("QX5/FIRMA1").string(), f2 = path("QX5/FIRMA2").string();
  const std::string r1 = fibu::test::hledgerSkript(
      kSuSaVergleich,
      {path("QX5/TEMP/SUSA1.DBF").string(),
       "202401,202402,202403,202404,202405,202406,202407,202408,202409,202410,202411,202412,202413", f1});
  EXPECT_EQ(r1.substr(0, 3), "OK ") << r1;
  const std::string r12 = fibu::test::hledgerSkript(kSuSaVergleich, {path("QX5/TEMP/SUSA12.DBF").string(), "202501", f1, f2});
  EXPECT_EQ(r12.substr(0, 3), "OK ") << r12;

  // The footer sums per kind: the general ledger (collective accounts
  // included) balances, its debits and credits both what hledger sums over
  // all debit postings of the year.
  const std::string pdf = pdfText("SUSA1.PDF");
  const auto s = betraege(pdf, "Summe Sachkonten"), d = betraege(pdf, "Summe Debitoren"),
             k = betraege(pdf, "Summe Kreditoren");
  ASSERT_EQ(s.size(), 7u) << pdf;
  ASSERT_EQ(d.size(), 7u) << pdf;
  ASSERT_EQ(k.size(), 7u) << pdf;
  auto zahl = [](std::string t) {
    std::string r;
    for (char c : t)
      if (c != '.') r += c == ',' ? '.' : c;
    return r;
  };
  const std::string gesamt = r1.substr(r1.rfind(' ') + 1, r1.find_last_not_of("\n") - r1.rfind(' '));
  EXPECT_EQ(zahl(s[1]), gesamt) << r1 << "\n" << pdf;
  EXPECT_EQ(zahl(s[2]), gesamt) << r1 << "\n" << pdf;
  EXPECT_EQ(zahl(s[3]), "0.00") << pdf;
  // The debtors owe: their balances print as debit balances.
  EXPECT_EQ(d[3].substr(d[3].size() - 2), " S") << pdf;
  EXPECT_EQ(d[6].substr(d[6].size() - 2), " S") << pdf;
}

// Both companies consolidated over 2024/12 to 2025/01 (2024/13 between):
// each company's opening balance is its first row of the range, debits and
// credits are summed over the three periods and both companies, and the
// year-end carry into 2024/13 (no journal line) moves nothing.
TEST_F(SuSaHledger, BothCompaniesOverThreeSharedPeriodsAreWhatTheirJournalsSum) {
  eval({lauf("2024/12", "2025/01", "{1, 2}")});
  ASSERT_TRUE(std::filesystem::exists(path("QX5/TEMP/SUSA.DBF"))) << output_;
  const std::string liste = path("QX5/TEMP/SUSA.DBF").string();
  if (fibu::test::hledgerDa()) {
    const std::string r = fibu::test::hledgerSkript(
        kSuSaVergleich, {liste, "202412,202413,202501", path("QX5/FIRMA1").string(), path("QX5/FIRMA2").string()});
    EXPECT_EQ(r.substr(0, 3), "OK ") << r;
  }
  // By hand, from the bookings of the demo generator:
  // - 1400, the debtors: company 1 opens December with 12,599.00 owed
  //   (10000 4,641.00 = 4,760.00 - the 119.00 credit note, 10001 1,963.00,
  //   10002 295.00, 10003 4,200.00, 10004 1,500.00), company 2 with nothing;
  //   debits 856.00 + 1,190.00 (company 1) + 1,785.00 + 2,380.00 + 321.00
  //   (company 2), credits 4,760.00 (company 1) + 1,785.00 + 2,332.40 + 47.60
  //   discount (company 2);
  // - 1600, the creditors: company 1 opens with 4,628.00 (70000 107.00,
  //   70001 the 119.00 credit note, 70002 1,840.00, 70003 2,800.00); debits
  //   1,840.00 + 107.00 (company 1) + 952.00 (company 2), credits 952.00 +
  //   1,190.00 (company 2);
  // - 70001, a creditor of both: company 1's credit note, company 2's
  //   purchase of January;
  // - 9000, the carried balances: 26,500.00 and 12,800.00, moved only by the
  //   year-end carry, which the list does not count;
  // - 10001, a debtor of both: company 1's 1,963.00 and its January invoice,
  //   company 2's December invoice paid in December;
  // - and company 1's January items for the payment runs: 1400 8,184.50
  //   more debit (invoices) and 200.00 more credit (the payment item), 1600
  //   178.50 more debit (credit notes) and 2,259.00 more credit, 10001 the
  //   214.00 of its direct-debit invoice;
  // - and 10000's two items on factoring terms: 1400 1,416.00 more debit
  //   (1,190.00 and the split 226.00).
  const std::string r = fibu::test::hledgerSkript(kSuSaZeilen, {liste, "1400S", "1600S", "70001K", "9000S", "10001D"});
  EXPECT_EQ(r,
            "1400S -12599.00 16132.50 9125.00 -19606.50 | -12599.00 16132.50 9125.00 -19606.50\n"
            "1600S 4628.00 3077.50 4401.00 5951.50 | 4628.00 3077.50 4401.00 5951.50\n"
            "70001K -119.00 0.00 1190.00 1071.00 | -119.00 0.00 1190.00 1071.00\n"
            "9000S 39300.00 0.00 0.00 39300.00 | 39300.00 0.00 0.00 39300.00\n"
            "10001D -1963.00 3189.00 1785.00 -3367.00 | -1963.00 3189.00 1785.00 -3367.00\n")
      << output_;
}

}  // namespace
}  // namespace qx::fibu::listen
