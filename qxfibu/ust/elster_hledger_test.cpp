// The demo company's March 2024 return against an independent ledger: the
// March journal, exported with python3-dbfread as an hledger journal (the
// tax of each line on its key's account, a reverse-charge or acquisition
// key's tax on both of its accounts), gives the balance of the tax
// accounts.  Box 83 of the stored return must differ from it by exactly the
// whole-euro effect of the boxes whose tax the return computes from a cut
// base (81 and 86): the tax booked on those boxes' accounts less the rate
// times the whole-euro box.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/os/os_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/ust/elster_testutil.h"

namespace qx::fibu::listen {
namespace {

// Over the export of hledger_testutil.h; argv: journal file, company
// folder, period.  Prints "SUMME <credit balance of all tax accounts>" and,
// per box with a rate, "KZ <box> <rate> <credit balance of its key's tax
// account>".
constexpr const char* kUvaHledgerPy = R"PY(
firma, p = sys.argv[2], sys.argv[3]
konten, kz = set(), {}
for r in tabelle(firma, 'QXINFO.DBF'):
    if r['ART'] == 'ST':
        konto, zweites = (r['TEXT5'] or '')[:7].strip(), (r['TEXT7'] or '')[:7].strip()
        konten |= {k for k in (konto, zweites) if k}
        satz = Decimal((r['TEXT1'] or '0').strip() or '0')
        if konto and satz and r['KEY2'] == 'M':
            kz[(r['TEXT6'] or '').strip()] = (satz, konto)
hl = hledger_salden(hledger_journal(firma, [p]), sys.argv[1])
print('SUMME %s' % -sum(hl.get('p%s:k%s' % (p, k), Decimal(0)) for k in konten))
for pos, (satz, konto) in sorted(kz.items()):
    print('KZ %s %s %s' % (pos, satz, -hl.get('p%s:k%s' % (p, konto), Decimal(0))))
)PY";

long long uvaCent(const std::string& s) { return std::llround(std::stod(s) * 100); }

using ElsterHledger = test::ElsterDemo;

TEST_F(ElsterHledger, TheDemoMarchBox83IsTheTaxAccountsLessTheWholeEuroEffect) {
  if (!fibu::test::hledgerDa()) GTEST_SKIP() << "no hledger";
  const auto l = eval({"ListeUVA(1), INIWrite(INISet(INISet(INIRead('QXLISTEUVA.DBI'), 'WERTE', 'SPALTE-PERIODE-VON', "
                       "'2024/03'), 'WERTE', 'SPALTE-PERIODE-BIS', '2024/03'), 'QXLISTEUVA.DBI'), "
                       "aDruckListe := {'NEIN', 'NEIN', 'NEIN', 'JA'}, aUVAINI := INIRead(cQXLaufwerk + cQXVerzeichniss + "
                       "'QXLISTEUVA.INI'), GuiTestScript({{'CLICK', 'Speichern'}, {'EVAL', \"cPinEingabe := '123456'\"}, "
                       "{'CLICK', 'Pruefen'}, {'CLICK', 'Senden'}, {'CLICK', 'Speichern'}}), ListeUVA(-5)"});
  const std::string datei = "QX5/FIRMA1/ELSTERUPLOAD/UStVA_2024_03_9198011310010.xml";
  ASSERT_TRUE(std::filesystem::exists(path(datei))) << output_;
  const std::string xml = lies(datei);
  std::map<std::string, std::string> box;
  for (std::size_t p = 0; (p = xml.find("<Kz", p)) != std::string::npos; ++p) {
    const std::size_t gt = xml.find('>', p), e = xml.find("</Kz", p);
    box[xml.substr(p + 3, gt - p - 3)] = xml.substr(gt + 1, e - gt - 1);
  }
  ASSERT_TRUE(box.count("83")) << xml;

  const std::string out = fibu::test::hledgerSkript(kUvaHledgerPy, {path("QX5/FIRMA1").string(), "202403"});
  ASSERT_EQ(out.rfind("SUMME ", 0), 0u) << out;
  long long summe = 0, effekt = 0;
  int boxen = 0;
  std::istringstream in(out);
  for (std::string w; in >> w;) {
    if (w == "SUMME") {
      std::string s;
      in >> s;
      summe = uvaCent(s);
    } else if (w == "KZ") {
      std::string kz, satz, gebucht;
      in >> kz >> satz >> gebucht;
      // The return takes the tax of this box as the rate of the whole-euro
      // base; the journal holds what was booked line by line.
      if (!box.count(kz)) continue;
      ++boxen;
      const long long euro = std::stoll(box[kz]);
      const long long steuerDerBox = std::llround(euro * std::stod(satz));
      effekt += uvaCent(gebucht) - steuerDerBox;
    }
  }
  // Both rates' boxes are filed, the demo's bases have cents, and cutting a
  // base loses less than one euro's tax.
  EXPECT_EQ(boxen, 2) << out << xml;
  EXPECT_NE(effekt, 0) << out;
  EXPECT_GT(effekt, 0) << out;
  EXPECT_LT(effekt, 19 + 7) << out;
  EXPECT_EQ(summe - uvaCent(box["83"]), effekt) << out << xml;
}

}  // namespace
}  // namespace qx::fibu::listen
