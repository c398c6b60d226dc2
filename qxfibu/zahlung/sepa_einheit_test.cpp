// The posting of a SEPA transfer killed at every write of the table engine
// (QX_TEST_KILL_AT_WRITE), then run again: a settlement over two items of
// one payee and a payment with its discount.  Each kill point ends, after
// the rerun, exactly as the uninterrupted posting: the same journal lines,
// history lines and items, no line applied twice; and an independent
// reading of the files (python3-dbfread) finds every item's paid parts
// equal to its payment history, every booking line's follow-ups whole and
// the totals equal to the journal (hledger).
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/zahlung/sepa_testutil.h"

namespace qx::fibu::test {
namespace {

// python3-dbfread over the company folder: for each of the three items,
// live in the open items or in the archive of settled items, its paid,
// discount and credited parts against the sums of its history lines; every
// history line refers to a live journal line of the item; no two history
// lines refer to one journal line (python3-dbf, which gives record
// numbers); "OK" or the differences.
const char* kNachrechnen =
    "import sys, dbfread\n"
    "d = sys.argv[1] + '/'\n"
    "def t(n):\n"
    "    return [r for r in dbfread.DBF(n, encoding='cp850')]\n"
    "import dbf\n"
    "j = dbf.Table(d + '202405/QXBUCH.DBF', codepage='cp850')\n"
    "j.open()\n"
    "buch = {dbf.recno(r) + 1: r['rech_nr'] for r in j if not dbf.is_deleted(r)}\n"
    "nums = ['ER-1', 'EG-1', 'ER-2']\n"
    "f = []\n"
    "bz = [r for r in t(d + 'QXBZAHL.DBF') if r['NUMMER'].strip() in nums]\n"
    "refs = [(r['PERIODE'], r['BUCHSNR'].strip()) for r in bz]\n"
    "if len(refs) != len(set(refs)): f.append('history line twice: %s' % refs)\n"
    "for r in bz:\n"
    "    b = buch.get(int(r['BUCHSNR'].strip() or 0))\n"
    "    if b is None or b.strip() != r['NUMMER'].strip(): f.append('history %s refers to no line' % r['NUMMER'])\n"
    "items = [r for r in t(d + 'QXRECH.DBF') + t(d + 'QXALTR.DBF') if r['NUMMER'].strip() in nums and r['ART'] == 'K']\n"
    "if sorted(r['NUMMER'].strip() for r in items) != sorted(nums): f.append('items %s' % [r['NUMMER'] for r in items])\n"
    "for it in items:\n"
    "    h = [r for r in bz if r['NUMMER'] == it['NUMMER'] and r['FART'] == it['FART']]\n"
    "    for a, b in (('BIS_ZAHL', 'BETRAG'), ('BIS_SKONTO', 'SKONTO'), ('BIS_GUT', 'GUTSCHRIFT')):\n"
    "        if round(it[a] - sum(x[b] for x in h), 2) != 0: f.append('%s %s %.2f history %.2f' % (it['NUMMER'].strip(), a, it[a], sum(x[b] for x in h)))\n"
    "print('OK' if not f else '; '.join(f))\n";

class SepaEinheit : public SepaDemo, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  void SetUp() override {
    SepaDemo::SetUp();
    // a period without demo bookings: the checks see the posting alone
    os::test::writeFile(path("QX5/FIRMA1/QXSB_FIRMA1_001.INFO").string(), "[BUCHEN]\r\nAKT-PERIODE=\"202405\"\r\n");
  }
  std::string nachrechnen() {
    os::test::TempDir t;
    { std::ofstream(t.path() + "/n.py") << kNachrechnen; }
    std::string out;
    const int rc = os::test::runProgram({"/usr/bin/python3", t.path() + "/n.py", path("QX5/FIRMA1").string()}, out);
    return rc == 0 ? out : "python3 " + std::to_string(rc) + ": " + out;
  }
};

TEST_P(SepaEinheit, KilledAtEveryWriteTheRerunEndsAsOnePosting) {
  const auto [von, bis] = GetParam();
  const auto r0 = eval(abbruchAuftrag());
  ASSERT_FALSE(r0.empty()) << output_;
  ASSERT_EQ(r0.back(), "\"EG-1=30.00/0.00;ER-1=100.00/0.00;ER-2=196.00/4.00;\"") << output_;
  std::filesystem::copy(path("QX5"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  const std::vector<std::string> rerun = plus({"cp_sbnr := '001', cp_sbname := 'Test', cp_datum := '15.03.2024'", kVerbuchen},
                                              abbruchBefund());
  int getoetet = 0;
  bool durch = false;
  for (int n = von; n < bis && !durch; ++n) {
    SCOPED_TRACE("killed at write " + std::to_string(n));
    std::filesystem::remove_all(path("QX5"));
    std::filesystem::copy(path("VORLAGE"), path("QX5"), std::filesystem::copy_options::recursive);
    std::string out;
    const int rc = qxeval({"cp_sbnr := '001', cp_sbname := 'Test', cp_datum := '15.03.2024'", kVerbuchen}, out,
                          {.umgebung = {"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}});
    if (rc != 137) {
      ASSERT_EQ(rc, 0) << out;
      durch = true;
    } else {
      ++getoetet;
    }
    auto r = eval(rerun);
    ASSERT_GE(r.size(), kGanzGebucht.size()) << output_;
    r.erase(r.begin(), r.end() - static_cast<std::ptrdiff_t>(kGanzGebucht.size()));
    for (std::size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i], kGanzGebucht[i]) << "#" << i << "\n" << output_;
    EXPECT_EQ(nachrechnen(), "OK\n");
    const std::string hl = sepaHledger(path("QX5/FIRMA1").string(), "202405", "1360,70000,70001");
    EXPECT_EQ(hl.substr(0, 2), "OK") << hl;
    if (HasFailure()) break;
  }
  // the range lay inside the posting's writes
  if (von > 1) EXPECT_GT(getoetet, 0);
  else EXPECT_GT(getoetet, 20);
}

// The kill points in parts that each stay short; the last part ends with
// the run that gets through.
INSTANTIATE_TEST_SUITE_P(Schreibstellen, SepaEinheit,
                         ::testing::Values(std::pair{1, 81}, std::pair{81, 161}, std::pair{161, 241}, std::pair{241, 321},
                                           std::pair{321, 1000}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& i) {
                           return "ab" + std::to_string(i.param.first);
                         });

}  // namespace
}  // namespace qx::fibu::test
