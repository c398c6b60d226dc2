// The booking import's tests on the demo company: a file of the company
// folder by name, and a file of the test's drive read back ("<fehlt>" when
// it is not there).
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {

class ImportDemo : public FibuDemo {
 protected:
  std::string firma(const std::string& name) const { return path("QX5/FIRMA1/" + name).string(); }
  std::string lies(const std::string& rel) const {
    return std::filesystem::exists(path(rel)) ? os::test::readFile(path(rel).string()) : std::string("<fehlt>");
  }
};

// Two clerks posting one file into two periods at once (ZweiPerioden):
// the file of four general-ledger rows, a new debtor invoice among them
// (so that a block on the server takes the open items' creation lock
// after its look-up of the log), and the run from the main form that
// imports it and posts it into the period ("2024/03"), its count said.
inline std::string zweiPeriodenDatei() {
  return "DATUM;BELEGNR;SOLL;HABEN;BETRAG;BUCH_TEXT;KST\r\n"
         "15.03.2024;L-1;1360;1200;11,00;eins;\r\n"
         "15.03.2024;L-2;1000;1360;12,00;zwei;\r\n"
         "15.03.2024;L-3;10000;8400;119,00;Rechnung;100\r\n"
         "15.03.2024;L-4;1360;1200;14,00;vier;\r\n";
}
inline std::string zweiPeriodenLauf(const std::string& periode) {
  return "GuiTestClock(36000, '20240415'), cp_datum := '15.04.2024', c_hwahl := 'W/5', "
         "GuiTestScript({{\"CLICK\", \"IMPORT\"}, {\"CLICK\", \"IMPORTIEREN\"}, {\"CLICK\", \"BUCHEN\"}, \"" +
         periode + "\", {\"CLICK\", \"Verbuchen\"}, 13, {\"CLICK\", \"Beenden\"}}), QxVerarbeitungExcel()";
}
// The file's journal lines of both periods, "voucher@period" each, in
// voucher order, and the log's entries alike.
inline std::vector<std::string> zweiPeriodenBefund() {
  auto journal = [](const char* jahrMonat, const char* periode) {
    return std::string("OPENPERIODE(") + jahrMonat + "), BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| AADD(aJ, " +
           "TRIM(BEL_NR) + '@" + periode + "')}, {|| LEFT(BEL_NR, 2) == 'L-' .AND. !DELETED()})), CLOSEPERIODE()";
  };
  return {"aJ := {}", journal("2024, 3", "202403"), journal("2024, 5", "202405"),
          "cJ := '', AEVAL(ASORT(aJ), {|x| cJ += x + ';'}), cJ",
          "opendbf('QXIMPLOG', 'IMPLOG'), aL := {}, IMPLOG->(DBEVAL({|| AADD(aL, TRIM(BELEGNR) + '@' + PERIODE)}, "
          "{|| LEFT(BELEGNR, 2) == 'L-' .AND. !DELETED()})), cL := '', AEVAL(ASORT(aL), {|x| cL += x + ';'}), cL"};
}

// Both runs ended with their count, and each voucher of the file is in
// the journals once, in the period its one log entry names (`befund`: the
// result lines of zweiPeriodenBefund).
inline void zweiPeriodenEinmal(const std::vector<std::string>& befund, const std::string& ausA, const std::string& ausB) {
  EXPECT_NE(ausA.find("Buchungen erstellt !"), std::string::npos) << ausA;
  EXPECT_NE(ausB.find("Buchungen erstellt !"), std::string::npos) << ausB;
  for (const char* v : {"L-1", "L-2", "L-3", "L-4"}) {
    const std::size_t a = befund[3].find(std::string(v) + "@"), b = befund[3].rfind(std::string(v) + "@");
    EXPECT_NE(a, std::string::npos) << v << " not posted: " << befund[3];
    EXPECT_EQ(a, b) << v << " posted twice: " << befund[3] << "\n" << ausA << "\n" << ausB;
  }
  EXPECT_EQ(befund[4], befund[3]) << "the log of posted rows against the journals";
}

// The two runs of ZweiPerioden: `b` started first, into its period, and
// held (by the test, which takes a lock `b` waits on once it has looked
// for its first row in the log: `halten`, released by `loslassen`); when
// `b` waits, `a` started into the other period; when `a` has ended or
// waits too (`wartet`), the lock given up; both awaited.  Each run's
// result is its output; false (with the failure reported) when `b` never
// came to wait.
struct ZweiPerioden {
  std::function<void(std::string&)> a, b;
  std::function<bool()> bWartet, aWartet;
  std::function<void()> loslassen;
  bool laufen(std::string& ausA, std::string& ausB) {
    std::atomic<bool> aFertig = false, bFertig = false;
    std::thread tb([&] { b(ausB); bFertig = true; });
    auto warten = [](const std::function<bool()>& bis) {
      for (int i = 0; i < 3000; ++i) {
        if (bis()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      return false;
    };
    const bool bHaelt = warten([&] { return bWartet() || bFertig; }) && !bFertig;
    std::thread ta;
    if (bHaelt) {
      ta = std::thread([&] { a(ausA); aFertig = true; });
      EXPECT_TRUE(warten([&] { return aFertig || aWartet(); })) << "the second run neither ended nor waited";
    }
    loslassen();
    tb.join();
    if (ta.joinable()) ta.join();
    EXPECT_TRUE(bHaelt) << "the first run did not come to wait on the lock held";
    return bHaelt;
  }
};

// The blocked lock requests in /proc/locks on one of the files (by their
// inodes): the lines "n: -> OFDLCK ADVISORY WRITE pid maj:min:inode ...".
inline int wartendeSperren(const std::vector<std::string>& dateien) {
  std::set<std::string> inodes;
  for (const std::string& d : dateien) {
    struct stat st {};
    if (::stat(d.c_str(), &st) == 0) inodes.insert(std::to_string(st.st_ino));
  }
  int n = 0;
  std::ifstream in("/proc/locks");
  for (std::string zeile; std::getline(in, zeile);) {
    std::istringstream w(zeile);
    std::vector<std::string> t;
    for (std::string x; w >> x;) t.push_back(x);
    if (t.size() < 7 || t[1] != "->") continue;
    const std::string inode = t[6].substr(t[6].find_last_of(':') + 1);
    n += static_cast<int>(inodes.count(inode));
  }
  return n;
}

}  // namespace qx::fibu::test
