// The server company of the period tests: the two demo copies of
// ServerKopie (one on its folder, one uploaded to the tests' throwaway
// server), the postings and table listings the tests compare on both.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/server/pg_testcluster.h"
#include "qxfibu/common/server_firma_testutil.h"

namespace qx::fibu::test {

// Postings of one period through the journal writer: revenue with output
// tax, an expense with input tax, a split booking.
inline std::string buchungen(const std::string& p) {
  return "cp_sbnr := '001', cPeriode := '" + p + "', cBuchArt := 'SA ', cBelNr := 'S-1', cBelDat := '" + p +
         "15', cStSH := ' ', cRechNr := '', cKST := '', cSplitNr := '', cKTO_disp := SPACE(7), nKTO_Summe := 0, "
         "cSperre := '', OPENPERIODE(0, 0, '" + p + "'), "
         "cStSH := 'H', l1 := buchAdd('  ', '1400', '8400', 119, '3', 19, 'Erloes', '', 0), "
         "cStSH := 'S', l2 := buchAdd('  ', '4200', '1200', 107, '8', 7, 'Miete', '', 0), "
         "cStSH := ' ', cSplitNr := 'START', l3 := buchAdd(' Y', '4200', '1600', 60, '', 0, 'Teil 1', '', 0, 'S'), "
         "l4 := buchAdd(' Y', '4930', '1600', 40, '', 0, 'Teil 2', '', 0, 'S'), "
         "l5 := buchAdd('  ', '', '1600', 100, '', 0, 'Gegen', '', 0, 'H'), cSplitNr := '', CLOSEPERIODE(), "
         "IF(l1 .AND. l2 .AND. l3 .AND. l4 .AND. l5, 'gebucht', 'abgelehnt')";
}

// Every record of the table open under the alias, in record order, deleted
// ones marked: "NAME=value|..." per record, records joined by "~" (line
// ends of memo texts written as \r and \n, so the whole stays one line).
inline std::string satzliste(const std::string& alias) {
  return "cS := '', " + alias + "->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cS := cS + IF(DELETED(), '*', ' '), "
         "AEVAL(DBSTRUCT(), {|f, i, v| v := FIELDGET(i), cS := cS + f[1] + '=' + "
         "IF(VALTYPE(v) == 'C' .OR. VALTYPE(v) == 'M', STRTRAN(STRTRAN(v, CHR(13), '\\r'), CHR(10), '\\n'), "
         "IF(VALTYPE(v) == 'N', STR(v, 20, 4), IF(VALTYPE(v) == 'D', DTOS(v), "
         "IF(VALTYPE(v) == 'L', IF(v, 'T', 'F'), VALTYPE(v))))) + '|'}), cS := cS + '~'})), cS";
}

// Kill points of a run drawn at random from 1 .. `hoch` (about the number
// of statements the run sends): the generator's seed comes from
// QX_TEST_KILL_SEED when set, else a fresh one, and saat() names it for the
// failure messages.  naechste() is told whether the last point killed the
// run; one that did not lies beyond the run's end, and the points are drawn
// below it from then on.  None (the trial is over) after `anzahl` kills, or
// after four times as many draws.
class ZufallsStellen {
 public:
  explicit ZufallsStellen(int hoch) : hoch_(hoch) {
    const char* s = std::getenv("QX_TEST_KILL_SEED");
    saat_ = s && *s ? static_cast<unsigned>(std::strtoul(s, nullptr, 10)) : std::random_device{}();
    zufall_.seed(saat_);
  }
  std::string saat() const { return "kill points of seed " + std::to_string(saat_) + " (QX_TEST_KILL_SEED)"; }
  std::optional<int> naechste(bool getroffen, int anzahl) {
    if (letzte_ > 0) {
      if (getroffen) ++treffer_;
      else hoch_ = std::max(1, letzte_ - 1);
    }
    if (treffer_ >= anzahl || ++zuege_ > 4 * anzahl) return std::nullopt;
    letzte_ = std::uniform_int_distribution<int>(1, hoch_)(zufall_);
    return letzte_;
  }

 private:
  int hoch_, letzte_ = 0, treffer_ = 0, zuege_ = 0;
  unsigned saat_ = 0;
  std::mt19937 zufall_;
};

// The two copies of the common server fixture, with the period tests'
// comparison of table listings.
class ServerFirma : public ServerKopie {
 protected:
  // Removes every table file (DBF, NTX, DBT, FPT) from the period folders
  // (the six-digit folders) of the company below `firma`; the number removed.
  static std::size_t ohnePeriodenDateien(const std::string& firma) { return ohneDateien(firma); }
  // Compares two table listings (satzliste) record by record and field by
  // field; of the entry time EIN_UHR (the clock's second of each run) only
  // whether it is filled.
  static void gleicheSaetze(const std::string& was, const std::string& ntx, const std::string& srv) {
    auto saetze = [](const std::string& s) {
      std::vector<std::string> out;
      std::string t = s.size() >= 2 && s.front() == '"' ? s.substr(1, s.size() - 2) : s;
      std::size_t a = 0;
      for (std::size_t e; (e = t.find('~', a)) != std::string::npos; a = e + 1) out.push_back(t.substr(a, e - a));
      return out;
    };
    const auto n = saetze(ntx), s = saetze(srv);
    ASSERT_EQ(n.size(), s.size()) << was << ": record counts differ";
    for (std::size_t i = 0; i < n.size(); ++i) {
      std::istringstream fn(n[i]), fs(s[i]);
      for (std::string a, b; std::getline(fn, a, '|');) {
        std::getline(fs, b, '|');
        if (a.rfind("EIN_UHR=", 0) == 0 && b.rfind("EIN_UHR=", 0) == 0) {
          EXPECT_EQ(a.find_first_not_of(' ', 8) == std::string::npos, b.find_first_not_of(' ', 8) == std::string::npos)
              << was << " record " << i + 1 << ": " << a << " / " << b;
          continue;
        }
        EXPECT_EQ(a, b) << was << " record " << i + 1;
      }
    }
  }
};

}  // namespace qx::fibu::test
