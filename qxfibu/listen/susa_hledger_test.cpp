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
  // The amounts of a footer line, in their order.
  static std::vector<std::string> betraege(const std::string& pdf, const std::string& titel) {
    std::vector<std::string> r;
    const std::size_t p = pdf.find(titel);
    if (p == std::string::npos) return r;
    std::istringstream in(pdf.substr(p + titel.size(), pdf.find('\n', p) - p - titel.size()));
    for (std::string w; in >> w;) r.push_back(w);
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
}

}  // namespace
}  // namespace qx::fibu::listen
