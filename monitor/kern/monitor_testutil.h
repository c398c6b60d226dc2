// The monitor's tests: an installation on drive K: with the monitor's
// table QXMO_DBI and its memo side table in K:\QX5\, the company's system
// table, the catalogue entries of both, a clerk 007 and a virtual clock
// standing at 08:00:00 on Wednesday 16.12.2026.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_dbf.h"
#include "monitor/kern/monitor.h"
#include "platform/lang/dates.h"
#include "platform/lang/eval.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx::monitor::test {

// What a command (an outside checker: python3 with dbfread, zipfile, the
// mail reader) writes to its output.
inline std::string befehlsAusgabe(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t k;
    while ((k = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, k);
    pclose(p);
  }
  return out;
}

class MonitorInstallation : public qx::test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    table::closeAll();
    std::filesystem::create_directories(tmp_ / "k/QX5/EMAIL/LOG");
    std::filesystem::create_directories(tmp_ / "c/QX5/TEMP");
    lang::setClock(&clock_);
    setPublic("cQXHauptVerzeichnis", Value("\\QX5\\"));
    setPublic("cQXVerzeichnis", Value("\\QX5\\FIRMA1\\"));
    setPublic("cQXExeVerzeichnis", Value("\\QX5\\PROG\\"));
    setPublic("cp_datum", Value("16.12.2026"));
    setPublic("CP_SBGruppe", Value(""));
    setPublic("oQXHaupt", Value());
    setPublic("oProjekt", Value());
    setPublic("oQxMonitor", Value());
    setPublic("aINIFirma", INIRead("[PARAMETER]\r\nADS=\"OFF\"\r\n"));
    setPublic("aINIQxDateien",
              INIRead("[PARAMETER]\r\n"
                      "[QXMO_DBI]\r\nDATEI=\"QXMO_DBI.DBF\"\r\nALIAS=\"MO_DBI\"\r\nDIR=\"\\QX5\\\"\r\n"
                      "INDEX-01={\"QXMO_DBI.NTX\",\"NAME\"}\r\n"
                      "[QXMO_DBI_]\r\nDATEI=\"QXMO_DBI_.DBF\"\r\nALIAS=\"DBTMO_DBI\"\r\nDIR=\"\\QX5\\\"\r\n"
                      "[QXSYSDAT]\r\nDATEI=\"QXSYSDAT.DBF\"\r\nALIAS=\"SYSDAT\"\r\nDIR=\"\\QX5\\FIRMA1\\\"\r\n"
                      "[QXWAIT]\r\nDATEI=\"QXWait_\" + cp_sbnr + \".DBF\"\r\nALIAS=\"WAIT\"\r\nDIR=\"\\QX5\\\"\r\n"
                      "[QXWAITDBT]\r\nDATEI=\"QxWait_\" + cp_sbnr + \"_.DBF\"\r\nALIAS=\"DBTWAIT\"\r\nDIR=\"\\QX5\\\"\r\n"
                      "[QXFILSYS]\r\nDATEI=\"QXFILSYS.DBF\"\r\nALIAS=\"FILSYS\"\r\nDIR=\"\\QX5\\\"\r\n"));
    table::createTable("K:\\QX5\\QXMO_DBI.DBF", {{"NAME", 'C', 40, 0}, {"SNRTEXT", 'N', 10, 0}});
    table::createTable("K:\\QX5\\QXMO_DBI_.DBF", {{"DATSVOR", 'N', 10, 0}, {"DATSZUR", 'N', 10, 0}, {"INHALT", 'C', 64, 0}});
    table::WorkArea* a = table::useArea(true, "", "K:\\QX5\\QXMO_DBI.DBF", "MKIDX", false);
    a->orderCreate("K:\\QX5\\QXMO_DBI.NTX", "NAME", Value(), false);
    table::closeArea();
    table::createTable("K:\\QX5\\FIRMA1\\QXSYSDAT.DBF", {{"FIL_NR", 'C', 3, 0}});
    table::WorkArea* s = table::useArea(true, "", "K:\\QX5\\FIRMA1\\QXSYSDAT.DBF", "MKSYS", false);
    s->append();
    s->put("FIL_NR", Value("07 "));
    s->unlock();
    table::closeArea();
  }
  void TearDown() override {
    table::closeAll();
    setPublic("oQxMonitor", Value());
    lang::setClock(nullptr);
    Installation::TearDown();
  }

  // Stores an INI text in QXMO_DBI under the name, as the compiler does.
  void speichere(const std::string& name, const std::string& text) {
    lang::callFunction("opendbf", {Value("QXMO_DBI")});
    lang::callFunction("opendbf", {Value("QXMO_DBI_")});
    INIWriteDBF(INIRead(text), name, {}, "MO_DBI", "DBTMO_DBI");
    lang::callFunction("closedbf", {Value("MO_DBI")});
    lang::callFunction("closedbf", {Value("DBTMO_DBI")});
  }
  // A command file of the clerk 007 with the command lines (CR LF each)
  // in [BEFEHLE], the [ADMIN] keys given and the rest of the text after.
  void befehle(const std::string& lines, const std::string& admin = "", const std::string& rest = "") {
    speichere("QXMONITOR-U-007.DBI", "[ADMIN]\r\n" + admin + "[BEFEHLE]\r\n" + lines + rest);
  }
  // A monitor of the clerk with its list loaded.
  Value geladen() {
    Value m = newMonitor();
    setPublic("oQxMonitor", m);
    BefehleLoad(m);
    return m;
  }
  // The clock to a time of the day (seconds after midnight).
  void uhr(int h, int m, int s = 0) {
    const std::int64_t target = (static_cast<std::int64_t>(tag_) * 86400 + h * 3600 + m * 60 + s) * 1000;
    clock_.advanceTo(target - start_ * 1000);
  }
  // The next day (the clock moves past midnight to the given time).
  void naechsterTag(int h, int m, int s = 0) {
    ++tag_;
    uhr(h, m, s);
  }
  // The entry of the command list whose command is `cmd`.
  static Value eintrag(const Value& mon, const std::string& cmd) {
    for (const Value& e : get(mon, "aBefehle").arr().items)
      if (e.arr().items[0].text() == cmd) return e;
    return Value();
  }
  std::string log(const std::string& file) { return has("c/QX5/TEMP/" + file) ? read("c/QX5/TEMP/" + file) : ""; }

  static constexpr int start_ = 8 * 3600;
  int tag_ = 0;
  // Kept for the process, as the runtime keeps its clocks: a thread that
  // still looks at the clock after the test (a progress window's) finds it.
  // They stay reachable from one list, so the leak checker does not count
  // them as lost.
  static lang::VirtualClock& neueUhr() {
    static std::mutex m;
    static auto* alle = new std::vector<std::unique_ptr<lang::VirtualClock>>;
    std::lock_guard lk(m);
    alle->push_back(std::make_unique<lang::VirtualClock>(8 * 3600.0, lang::julianFromYmd(2026, 12, 16)));
    return *alle->back();
  }
  lang::VirtualClock& clock_ = neueUhr();
};

}  // namespace qx::monitor::test
