// The account, address and bank list on the demo company: the accounts a
// selection prints (kind, range, the two sorts), read back from the PDF by
// pdftotext, the spreadsheet rows read by openpyxl, Esc, and a range
// without an account of the kind, which prints no account.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/os/os_testutil.h"
#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::listen {
namespace {

class AdressListe : public fibu::test::OhneBuchungen<fibu::firma::test::FirmaDemo> {
 protected:
  // The print run of a variant; the steps fill the mask (from, Return, to,
  // Return, sort) and save it.
  std::vector<std::string> lauf(const char* variante, int taste, const std::string& schritte) {
    return eval({std::string("nAdresseWahl := ") + std::to_string(taste) + ", cAdresseNr := '" + variante +
                     "', aAdresseINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEADRESSE.INI'), "
                     "cAdresseAusgabe := 'DATEI', GuiTestScript(" + schritte + "), ListeAdresse_Druck()",
                 "KTO->(DBFILTER())", "GuiTestLog()"});
  }
  std::string pdf() {
    const auto p = path("QX5/TEMP/ADRESSE.PDF");
    if (!std::filesystem::exists(p)) return "(kein PDF)";
    return os::test::shellOutput("pdftotext -layout '" + p.string() + "' - 2>&1");
  }
  // The printed account numbers in order.
  std::vector<std::string> reihe() {
    const std::string t = pdf();
    std::vector<std::pair<std::size_t, std::string>> v;
    for (const char* k : {"1000", "1200", "1400", "8400", "10000", "10001", "10002", "70000", "70001", "70002"}) {
      const auto p = t.find(std::string("\n") + k + " ");
      if (p != std::string::npos) v.emplace_back(p, k);
    }
    std::sort(v.begin(), v.end());
    std::vector<std::string> r;
    for (auto& [p, k] : v) r.push_back(k);
    return r;
  }
};

struct Fall {
  const char* variante;
  const char* schritte;
  std::vector<std::string> konten;
};

TEST_F(AdressListe, KindRangeAndSortSelectTheAccounts) {
  const Fall faelle[] = {
      // Debtors, no range: every debtor in number order, with its address.
      {"01", "{{'CLICK', 'Speichern'}}", {"10000", "10001", "10002"}},
      // Only the start: exactly that account.
      {"01", "{'10001', {'CLICK', 'Speichern'}}", {"10001"}},
      // Only the end: from the first debtor up to it.
      {"01", "{13, '10001', {'CLICK', 'Speichern'}}", {"10000", "10001"}},
      // No debtor at or after 10005: the seek lands on a creditor, which is
      // not printed.
      {"01", "{'10005', 13, '10009', {'CLICK', 'Speichern'}}", {}},
      // Sort 2 (kind and search code) with a range: ACME (70002) is outside,
      // FISCHER (70001) before SCHNEIDER (70000).
      {"02", "{'70000', 13, '70001', 13, '2', {'CLICK', 'Speichern'}}", {"70001", "70000"}},
      // Sort 2 without a start and an end of 70001: ACME (70002) comes first
      // in that order and is above it, so the list ends at once.
      {"02", "{13, '70001', 13, '2', {'CLICK', 'Speichern'}}", {}},
  };
  for (const Fall& f : faelle) {
    std::filesystem::remove(path("QX5/TEMP/ADRESSE.PDF"));
    const auto l = lauf(f.variante, -5, f.schritte);
    ASSERT_EQ(l.size(), 3u) << output_;
    EXPECT_EQ(reihe(), f.konten) << f.schritte << "\n" << pdf() << output_;
    // The filter of the chart of accounts is cleared again.
    EXPECT_EQ(l[1], "\"\"") << f.schritte;
  }
}

TEST_F(AdressListe, ThePositionShowsTheAddressAndBankOfItsAccount) {
  const auto l = lauf("01", -5, "{'10000', {'CLICK', 'Speichern'}}");
  ASSERT_EQ(l.size(), 3u) << output_;
  const std::string t = pdf();
  EXPECT_NE(t.find("Konten- / Adressliste Debitoren"), std::string::npos) << t;
  EXPECT_NE(t.find("20457 Hamburg"), std::string::npos) << t;
  EXPECT_NE(t.find("DE34200505501234567890"), std::string::npos) << t;
  EXPECT_NE(t.find("Ende der Konten- / Adressliste"), std::string::npos) << t;
}

TEST_F(AdressListe, AllKindsWithoutARangeListTheWholeChart) {
  const auto l = lauf("04", -5, "{{'CLICK', 'Speichern'}}");
  ASSERT_EQ(l.size(), 3u) << output_;
  const auto r = reihe();
  // Kind and number order: debtors, creditors, then the general ledger.
  EXPECT_EQ(r, (std::vector<std::string>{"10000", "10001", "10002", "70000", "70001", "70002", "1000", "1200", "1400",
                                         "8400"}))
      << pdf();
}

TEST_F(AdressListe, TheSpreadsheetHasARowPerListedAccount) {
  const auto l = lauf("02", -3, "{{'CLICK', 'Speichern'}, 13, 13, 13, 13, 13}");
  ASSERT_EQ(l.size(), 3u) << output_;
  const std::string xlsx = os::test::shellOutput(
      "/usr/bin/python3 -c \"import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).active; "
      "print(ws.max_row, [ws.cell(r, 1).value for r in range(2, ws.max_row + 1)])\" '" +
      path("QX5/FIRMA1/EXCEL.XLSX").string() + "' 2>&1");
  // The heading, the spreadsheet output's blank first row, one row per
  // creditor, and the bold sums row (no sums in a list of texts).
  EXPECT_EQ(xlsx, "6 [None, '70000', '70001', '70002', None]\n") << xlsx << output_;
}

TEST_F(AdressListe, TheMenuEntryPrintsTheChosenVariant) {
  // The second row of the shared form (creditors), Return prints it; the
  // mask is saved as it stands, Esc closes the form.
  const auto l = eval({"GuiTestScript({65576, 13, {'CLICK', 'Speichern'}, 27})",
                       "cAdresseAusgabe := 'DATEI', QxListeAdresse()", "GuiTestLog()"});
  ASSERT_EQ(l.size(), 3u) << output_;
  EXPECT_EQ(reihe(), (std::vector<std::string>{"70000", "70001", "70002"})) << pdf() << output_;
  EXPECT_NE(pdf().find("Konten- / Adressliste Kreditoren"), std::string::npos) << pdf();
}

TEST_F(AdressListe, TheDesignerKeyGoesToTheEnginesDesignerWithoutTheMask) {
  const auto l = eval({"GuiTestScript({27, 27, 27})",
                       "aAdresseINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEADRESSE.INI'), ListeAdresse(-2)",
                       "GuiTestLog()"});
  ASSERT_EQ(l.size(), 3u) << output_;
  // The engine here has no designer and refuses it; no selection mask was
  // shown and nothing positioned or printed.
  EXPECT_EQ(l.back(), "{\"QxMsgBox: Designer kann nicht Ausgef\xC3\xBChrt werden. Fehler         -1\"}") << output_;
  EXPECT_FALSE(std::filesystem::exists(path("QX5/TEMP/ADRESSE.PDF")));
}

TEST_F(AdressListe, EscPrintsNothing) {
  const auto l = lauf("01", -5, "{27}");
  ASSERT_EQ(l.size(), 3u) << output_;
  EXPECT_FALSE(std::filesystem::exists(path("QX5/TEMP/ADRESSE.PDF")));
}

}  // namespace
}  // namespace qx::fibu::listen
