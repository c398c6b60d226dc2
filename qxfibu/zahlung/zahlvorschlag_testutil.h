// The creditor proposal's claims under two clerks at once, shared by its
// folder and its server tests.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {

// Two clerks' creditor proposals (001 and 002, each into a work table of
// its own) started together over the same creditor, while a third program
// holds the account's first invoice for a while: both walk the items before
// either can claim one.  Each invoice and each credit note then stands in
// one proposal at most, claimed by that proposal's clerk; a proposal holds
// a credit note only beside an invoice of its account, and its total is the
// sum of its lines.
template <class E>
void zweiVorschlaegeZugleich(E&& eval, const std::filesystem::path& qx5) {
  auto posten = [](const char* nr, const char* fart, int betrag, const char* frist) {
    return std::string("RECH->(DBAPPEND()), RECH->ART := 'K', RECH->FART := '") + fart + "', RECH->NUMMER := '" + nr +
           "', RECH->KONTONR := '70000', RECH->BETRAG := " + std::to_string(betrag) + ", RECH->FRIST := '" + frist +
           "', RECH->(DBUNLOCK()), .T.";
  };
  // the work table made in the company folder, the demo's creditor items
  // set aside, three invoices and two credit notes of creditor 70000
  ASSERT_EQ(eval({"QxFibuTabelle('QXSZAHL', 'R:\\QX5\\FIRMA1\\', .T.), RECH->(DBSETORDER(0), DBGOTOP(), "
                  "DBEVAL({|| IF(ART == 'K', (RLOCK(), FIELDPUT(FIELDPOS('ART'), 'X'), DBUNLOCK()), nil)}), "
                  "DBSETORDER(1)), .T.",
                  posten("KA-1", "R", 100, "20250110"), posten("KA-2", "R", 60, "20250112"),
                  posten("KA-3", "R", 40, "20250114"), posten("KG-1", "G", 20, "20250101"),
                  posten("KG-2", "G", 10, "20250102")})
                .size(),
            6u);
  auto lauf = [](const std::string& sb) {
    const std::string dir = "R:\\QX5\\TEMP\\" + sb + "\\";
    return std::vector<std::string>{
        "DBUSEAREA(.T., 'DBFNTX', '" + dir +
            "QXSZAHL.DBF', 'SZAHL', .F.), ORDCREATE('" + dir + "QXSZAHL.NTX', , 'SATZNR'), cp_sbnr := '" + sb +
            "', cp_datum := '15.01.2025', cBelDat := '20250115', cBuchArt := 'KZ', cRechArt := 'K', cRechFArt := 'R', "
            "cFKode := '   ', CP_FWR := 1, cDruckArt := 'D', cBank := '1200   ', cUmlauf := '1360   ', cVerband := '   ', "
            "tfVerband := .F., nGesZahl := 0, nFwGesZahl := 0, cKtoFilter := '', cAZVZahlung := '', cISOLandCode := 'DE', "
            "cDatei := '" + dir + "QXSZAHL', .T.",
        "GuiTestScript({'20250131', {'CLICK', 'Speichern'}, 13}), KZ_AUTO()",
        "cL := '', nS := 0, SZAHL->(DBGOTOP(), DBEVAL({|| cL := cL + TRIM(RECH_NR) + ';', nS := nS + ZAHLUNG}, "
        "{|| !DELETED() .AND. !EMPTY(SATZNR)})), cL + '|' + LTRIM(STR(nS, 14, 2)) + '|' + LTRIM(STR(nGesZahl, 14, 2))"};
  };
  // each clerk's work table a file of its own, made as the run makes it
  for (const char* sb : {"001", "002"}) {
    std::filesystem::create_directories(qx5 / "TEMP" / sb);
    std::filesystem::copy_file(qx5 / "FIRMA1" / "QXSZAHL.DBF", qx5 / "TEMP" / sb / "QXSZAHL.DBF");
  }
  std::string halter, a, b;
  std::thread h([&] {
    qxeval({"QXSEEK('RECH', 1, 'K' + PADR('KA-1', 15)), RECH->(RLOCK())", "SLEEP(800)", "RECH->(DBUNLOCK())"}, halter);
  });
  std::this_thread::sleep_for(std::chrono::seconds(2));
  std::thread ta([&] { qxeval(lauf("001"), a, {.sekunden = 60}); });
  qxeval(lauf("002"), b, {.sekunden = 60});
  ta.join();
  h.join();
  auto zeilen = [](const std::string& out) {
    std::vector<std::string> l;
    std::istringstream in(out);
    for (std::string z; std::getline(in, z);) l.push_back(z);
    return l;
  };
  const auto la = zeilen(a), lb = zeilen(b);
  ASSERT_EQ(la.size(), 4u) << a;
  ASSERT_EQ(lb.size(), 4u) << b;
  EXPECT_EQ(la[2], "7") << a;
  EXPECT_EQ(lb[2], "7") << b;
  const auto halterR = eval({"cH := '', AEVAL({'KA-1', 'KA-2', 'KA-3', 'KG-1', 'KG-2'}, {|x| QXSEEK('RECH', 1, 'K' + "
                             "PADR(x, 15)), cH := cH + x + '=' + TRIM(RECH->RSACHBE) + ';'}), cH"});
  ASSERT_EQ(halterR.size(), 1u);
  const std::string& gehalten = halterR[0];
  // "lines|sum of lines|run total" of each clerk
  std::map<std::string, std::string> bei;
  for (const auto& [sb, l] : {std::pair<std::string, std::string>{"001", la[3]}, {"002", lb[3]}}) {
    SCOPED_TRACE(sb + ": " + l);
    const std::size_t s1 = l.find('|'), s2 = l.rfind('|');
    ASSERT_TRUE(s1 != std::string::npos && s2 > s1) << l;
    EXPECT_EQ(l.substr(s1 + 1, s2 - s1 - 1), l.substr(s2 + 1, l.size() - s2 - 2)) << "total = its lines";
    const std::string zeilenText = l.substr(1, s1 - 1);
    bool rechnung = false, gut = false;
    for (std::size_t p = 0, q; (q = zeilenText.find(';', p)) != std::string::npos; p = q + 1) {
      const std::string nr = zeilenText.substr(p, q - p);
      EXPECT_TRUE(bei.emplace(nr, sb).second) << nr << " in both proposals: " << la[3] << " / " << lb[3];
      EXPECT_NE(gehalten.find(nr + "=" + sb + ";"), std::string::npos) << nr << " not claimed by " << sb << ": " << gehalten;
      (nr.rfind("KA-", 0) == 0 ? rechnung : gut) = true;
    }
    EXPECT_TRUE(rechnung || !gut) << "credit notes without an invoice";
  }
  // every invoice is proposed (the held one once it was free); a credit
  // note in no proposal is free
  for (const char* nr : {"KA-1", "KA-2", "KA-3"}) EXPECT_EQ(bei.count(nr), 1u) << nr << " " << gehalten;
  for (const char* nr : {"KG-1", "KG-2"}) {
    if (!bei.count(nr)) {
      EXPECT_NE(gehalten.find(std::string(nr) + "=;"), std::string::npos) << gehalten;
    }
  }
}

// Runs lauf() while a program of another clerk holds the open items' first
// record (a demo item the proposal leaves alone) from before lauf's start
// to its end: a proposal then cannot have the open items' file lock and
// claims record by record.  r: the company copy's folder (drive R:);
// zehntel: the longest the holder waits for lauf's end, in tenths of a
// second.
template <class L>
void ersterGehalten(const std::filesystem::path& r, L&& lauf, int zehntel = 1200) {
  const std::filesystem::path gesperrt = r / "GESPERRT.TXT", ende = r / "ENDE.TXT";
  std::filesystem::remove(gesperrt);
  std::filesystem::remove(ende);
  std::string halter;
  // (it holds the lock until the run is over)
  std::thread h([&] {
    qxeval({"RECH->(DBSETORDER(0), DBGOTO(1), RLOCK()), QxStrfile('x', 'R:\\GESPERRT.TXT', .F.), "
            "AEVAL(ARRAY(" + std::to_string(zehntel) + "), {|| IF(FILE('R:\\ENDE.TXT'), nil, SLEEP(10))}), "
            "RECH->(DBUNLOCK()), .T."},
           halter, {.sekunden = zehntel / 10 + 60});
  });
  for (int i = 0; i < 600 && !std::filesystem::exists(gesperrt); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (std::filesystem::exists(gesperrt)) lauf();
  else ADD_FAILURE() << "the other clerk's program did not lock the record: " << halter;
  { std::ofstream(ende) << "x"; }
  h.join();
}

// The items of side `art` free again and the work table of the company
// folder emptied: a proposal's trial begins as the set-up left them.
inline std::string vorschlagFrei(const std::string& art) {
  return "RECH->(DBSETORDER(0), DBEVAL({|| (RLOCK(), FIELDPUT(FIELDPOS('RSACHBE'), ' '), DBUNLOCK())}, "
         "{|| ART == '" + art + "' .AND. !EMPTY(RSACHBE)})), "
         "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSZAHL.DBF', 'SZAHL', .F.), SZAHL->(__DBZAP()), "
         "SZAHL->(DBCLOSEAREA()), .T.";
}

// What a proposal cut off left in its work table (SZAHL, opened again),
// for the items of side `art` (RECH's ART): the lines whose item clerk 001
// does not hold (a line without its claim), the items with more than one
// line, the lines (a line blanked for the table's next one not counted).
inline std::string befundNachKill(const std::string& art) {
  return "nO := 0, nD := 0, nL := 0, cV := '', SZAHL->(DBSETORDER(1), DBGOTOP(), DBEVAL({|| nL := nL + 1, "
         "nD := nD + IF(SZAHL->SATZNR == cV, 1, 0), cV := SZAHL->SATZNR, RECH->(DBGOTO(VAL(SZAHL->SATZNR))), "
         "nO := nO + IF(RECH->ART == '" + art + "' .AND. TRIM(RECH->RSACHBE) == '001', 0, 1)}, "
         "{|| !DELETED() .AND. !EMPTY(SATZNR)})), "
         "LTRIM(STR(nO)) + ' ' + LTRIM(STR(nD)) + ' ' + LTRIM(STR(nL))";
}

// Runs the proposal's texts l killed before each changing statement of the
// server and before writes to files at spread points (doubling), each
// trial after vor(); right after each kill nachKill() gives what
// befundNachKill counts, which must show no line without its claim and no
// item with two lines; then nach() runs.  The count of kills and of those
// after which lines stood.
template <class Vor, class NachKill, class Nach>
std::pair<int, int> vorschlagGetoetet(const std::vector<std::string>& l, Vor vor, NachKill nachKill, Nach nach) {
  int kills = 0, mitZeilen = 0;
  for (const char* variable : {"QX_TEST_KILL_AT_STATEMENT", "QX_TEST_KILL_AT_WRITE"}) {
    const bool schreiben = std::string(variable) == "QX_TEST_KILL_AT_WRITE";
    for (long n = 1; n < 100000; n = schreiben ? n * 2 : n + 1) {
      SCOPED_TRACE(std::string("killed at ") + variable + "=" + std::to_string(n));
      vor();
      std::string out;
      const int rc = qxeval(l, out, {.sekunden = 600, .umgebung = {variable + std::string("=") + std::to_string(n)}});
      if (rc != 137) {
        EXPECT_EQ(rc, 0) << out;
        break;
      }
      ++kills;
      const std::string k = nachKill();
      EXPECT_EQ(k.rfind("\"0 0 ", 0), 0u) << "lines without their claim, items with two lines: " << k;
      if (k != "\"0 0 0\"") ++mitZeilen;
      nach();
      if (::testing::Test::HasFailure()) return {kills, mitZeilen};
    }
  }
  return {kills, mitZeilen};
}

// The creditor proposal's work table of the company folder (on either
// side of a server copy, as the payment run's are) emptied, with the run's
// variables for a proposal of clerk 001 on 15.01.2025 through bank 1200;
// then the proposal itself, due by 31.01.2025.
inline const std::string kKzArbeitstabelle =
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSZAHL.DBF', 'SZAHL', .F.), SZAHL->(__DBZAP()), "
    "ORDCREATE('R:\\QX5\\FIRMA1\\QXSZAHL.NTX', , 'SATZNR'), cp_sbnr := '001', cp_datum := '15.01.2025', "
    "cBelDat := '20250115', cBuchArt := 'KZ', cRechArt := 'K', cRechFArt := 'R', cFKode := '   ', CP_FWR := 1, "
    "cDruckArt := 'D', cBank := '1200   ', cUmlauf := '1360   ', cVerband := '   ', tfVerband := .F., nGesZahl := 0, "
    "nFwGesZahl := 0, cKtoFilter := '', cAZVZahlung := '', cISOLandCode := 'DE', cDatei := 'R:\\QX5\\FIRMA1\\QXSZAHL', "
    ".T.";
inline const std::string kKzLauf = "GuiTestScript({'20250131', {'CLICK', 'Speichern'}, 13}), KZ_AUTO()";

}  // namespace qx::fibu::test
