// What the payment tests share: the check that every item's paid parts
// equal its payment history, the refusals, and the run killed at each of
// its writes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {

// QXRECH and QXALTR of the company folder against QXBZAHL, read by
// dbfread: "OK" when every item's paid parts (BIS_ZAHL, BIS_SKONTO,
// BIS_GUT, BIS_SONS) equal the sums of its history lines, else the items
// that differ, then "OK".
inline std::string historieAbweichung(const std::string& firma) {
  const std::string skript =
      "from dbfread import DBF\nimport sys, collections\n"
      "d = sys.argv[1]\nh = collections.defaultdict(lambda: [0.0] * 4)\n"
      "for r in DBF(d + '/QXBZAHL.DBF', encoding='cp850'):\n"
      "    k = (r['ART'], r['FART'], r['NUMMER'].strip(), r['KONTONR'].strip())\n"
      "    for i, f in enumerate(('BETRAG', 'SKONTO', 'GUTSCHRIFT', 'SONSTIGES')): h[k][i] += r[f] or 0\n"
      "for t in ('QXRECH', 'QXALTR'):\n"
      "    for r in DBF(d + '/' + t + '.DBF', encoding='cp850'):\n"
      "        if not r['NUMMER'].strip() or r['FART'] == 'Z': continue\n"
      "        k = (r['ART'], r['FART'], r['NUMMER'].strip(), r['KONTONR'].strip())\n"
      "        p = [r[f] or 0 for f in ('BIS_ZAHL', 'BIS_SKONTO', 'BIS_GUT', 'BIS_SONS')]\n"
      "        if any(abs(a - b) > 0.004 for a, b in zip(p, h[k])): print(t, k, p, h[k])\n"
      "print('OK')\n";
  std::string out;
  os::test::runProgram({"/usr/bin/python3", "-c", skript, firma}, out, false);
  return out;
}

// Inside a form's EVAL step: the rebates the dialog computed for the row
// (ds_rabatt before it) into cZ, "total|account:amount|...".
inline const std::string kRabatteGelesen =
    "go_zwi(), cZ := LTRIM(STR(ZWI->RABATT, 10, 2)), RGRT->(DBGOTOP(), DBEVAL({|| cZ := cZ + \"|\" + "
    "TRIM(RAB_KTONR) + \":\" + LTRIM(STR(RAB_BETRAG, 10, 2))}))";

// A posting the payment forms refuse: nothing is written.
struct Abweisung {
  const char* name;
  const char* vorher;    // after the booking's variables are set (bBuchung)
  const char* skript;    // the form's steps
  const char* ergebnis;  // the posting's answer / nBetrag (and what the test adds)
  const char* meldung;   // a text of the dialogs shown
};

// The texts of a refusal's run: the context, the items and the booking
// (anlegen, then f.vorher), the form's steps with the posting whose answer
// `ergebnis` gives, the texts of the dialogs shown, and `zustand`.
inline std::vector<std::string> abweisungLauf(const std::string& kontext, const std::string& anlegen,
                                              const Abweisung& f, const std::string& ergebnis,
                                              const std::string& zustand) {
  return {kontext, anlegen + (std::string(f.vorher).empty() ? std::string(".T.") : std::string(f.vorher)),
          std::string("GuiTestLog(), GuiTestScript({") + f.skript + "}), " + ergebnis,
          "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL", zustand};
}

// The refusal's results (abweisungLauf's texts, each result line quoted or
// not): its answer, its message, and `zustand` as before the run.
inline void abweisungPruefen(const std::vector<std::string>& r, const Abweisung& f, const std::string& zustand,
                             const std::string& ausgabe) {
  auto ohneQuotes = [](const std::string& t) {
    return t.size() >= 2 && t.front() == '"' && t.back() == '"' ? t.substr(1, t.size() - 2) : t;
  };
  ASSERT_EQ(r.size(), 5u) << ausgabe;
  EXPECT_EQ(ohneQuotes(r[2]), f.ergebnis) << ausgabe;
  EXPECT_NE(r[3].find(f.meldung), std::string::npos) << r[3];
  EXPECT_EQ(ohneQuotes(r[4]), zustand) << ausgabe;
}

// The run killed before its n-th write (QX_TEST_KILL_AT_WRITE) for n = von,
// von + schritt, ... below bis, the company folder put back from the copy
// `vorlage` before each; after each run `danach()` checks what the next
// start finds.  It stops at the first failure and after the run that gets
// through (exit 0; an exit other than 0 or the kill's 137 is a failure).
// The number of runs killed.
template <class Danach>
int anJederSchreibstelle(const std::filesystem::path& firma, const std::filesystem::path& vorlage,
                         const std::vector<std::string>& lauf, int von, int bis, int schritt, Danach danach) {
  int getoetet = 0;
  for (int n = von; n < bis; n += schritt) {
    SCOPED_TRACE("killed at write " + std::to_string(n));
    std::filesystem::remove_all(firma);
    std::filesystem::copy(vorlage, firma, std::filesystem::copy_options::recursive);
    std::string out;
    const int rc = qxeval(lauf, out, {.umgebung = {"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}});
    if (rc != 137 && rc != 0) {
      ADD_FAILURE() << "exit " << rc << "\n" << out;
      break;
    }
    if (rc == 137) ++getoetet;
    danach();
    if (rc == 0 || ::testing::Test::HasFailure()) break;
  }
  return getoetet;
}
}  // namespace qx::fibu::test
