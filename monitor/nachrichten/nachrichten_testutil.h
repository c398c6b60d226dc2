// The message box's tests: the monitor's test installation with the
// clerk 007 "Buchhaltung" as the monitor's user, the inbox catalogue
// entries, and python3-dbfread to read inboxes from outside.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "basics/function/dialogs/dialogs.h"
#include "monitor/kern/monitor_testutil.h"
#include "monitor/nachrichten/wait.h"
#include "platform/lang/settings.h"

namespace qx::monitor::test {

class NachrichtenInstallation : public MonitorInstallation {
 protected:
  void SetUp() override {
    MonitorInstallation::SetUp();
    dialogs::reset();
    setPublic("cp_sbnr", Value("007"));
    setPublic("cp_sbname", Value("Buchhaltung"));
    setPublic("cQXLaufwerk", Value("K:"));
    setPublic("cQXFirma", Value("FIRMA1"));
    mon_ = newMonitor();
    set(mon_, "cUserNr", Value("007"));
    set(mon_, "cUserName", Value("Buchhaltung"));
    setPublic("oQxMonitor", mon_);
    klangAufnehmen(true);
    klangProtokoll();
  }
  void TearDown() override {
    lang::threadSettings().deleted = false;
    MonitorInstallation::TearDown();
  }
  static std::string python(const std::string& script, const std::string& args) {
    return befehlsAusgabe("/usr/bin/python3 -c \"" + script + "\" " + args + " 2>&1");
  }
  // The live (not deleted) records of a user's inbox as python3-dbfread
  // reads them: KENNUNG|DATNACHR|ZEITNACHR|DATORIG|ZEITORIG|ERSTELLER and
  // the text chain followed through the text store, one line each.
  std::string vonAussen(const std::string& user) {
    static const char* script =
        "import dbfread,sys\n"
        "t=list(dbfread.DBF(sys.argv[2],raw=True))\n"
        "def kette(n):\n"
        "  if n<=0: return b''\n"
        "  r=t[n-1]; h=r['INHALT']; L=int(h[10:20]); s=h[20:]; nx=int(r['DATSVOR'])\n"
        "  while nx>0 and len(s)<L:\n"
        "    r=t[nx-1]; s+=r['INHALT']; nx=int(r['DATSVOR'])\n"
        "  return s[:L]\n"
        "for r in dbfread.DBF(sys.argv[1],encoding='latin-1'):\n"
        "  print('|'.join([r[f] for f in ('KENNUNG','DATNACHR','ZEITNACHR','DATORIG','ZEITORIG','ERSTELLER')]+"
        "[repr(kette(int(r['SNRTEXT'])))]))\n";
    return python(script, native("k/QX5/QXWait_" + user + ".DBF") + " " + native("k/QX5/QxWait_" + user + "_.DBF"));
  }
  Value mon_;
};

}  // namespace qx::monitor::test
