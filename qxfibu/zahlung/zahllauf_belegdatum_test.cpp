// The voucher date of a creditor payment run posted from the demo's menu
// into May: the posting mask offers the clerk's working date where it lies
// in May, else May's day nearest it (the 31st on the working date
// 03.06.2024), a date typed there is the journal's, and a date typed
// outside the period is posted only when the clerk confirms it; a text that
// is no date is refused.  The SEPA posting shares the mask: it offers the
// order's execution date there.
#include <gtest/gtest.h>

#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/zahlung/zahllauf_testutil.h"

namespace qx::fibu::test {
namespace {

using ZahllaufBelegdatum = FibuProgramm;

// The journal of 2024/05 as dbfread reads it: "kind|voucher date|number;".
std::string maiJournal(const std::string& firma) {
  std::string out;
  os::test::runProgram({"/usr/bin/python3", "-c",
                        "from dbfread import DBF\nimport sys\n"
                        "print(''.join('%s|%s|%s;' % (r['ART'], r['BEL_DAT'], r['BEL_NR'].strip()) for r in "
                        "DBF(sys.argv[1] + '/202405/QXBUCH.DBF', encoding='cp850')), end='')\n",
                        firma},
                       out, false);
  return out;
}

TEST_F(ZahllaufBelegdatum, TheRunsMaskOffersTheDateAndADateOutsideThePeriodIsAskedFor) {
  struct Fall {
    const char* name;
    const char* heute;     // the working date, the computer's day at the start
    const char* angebot;   // the voucher date the mask offers
    std::string schritte;  // after the voucher number
    std::string journal;
    const char* meldung;  // in the log, "" none
  };
  const char* frage = "Belegdatum 03.06.2024 liegt au\xE1" "erhalb der Periode 2024/05. Trotzdem buchen?";
  const Fall faelle[] = {
      {"typed", "20240603", "20240531", "13, \"20240530\", {\"CLICK\", \"Speichern\"}, ",
       "KB|20240530|KZ-2024-05;KA|20240530|KZ-2024-05;KZ|20240530|KZ-2024-05;", ""},
      // the working date after May: May's last day, posted without a question
      {"left, after May", "20240603", "20240531", "{\"CLICK\", \"Speichern\"}, ",
       "KB|20240531|KZ-2024-05;KA|20240531|KZ-2024-05;KZ|20240531|KZ-2024-05;", ""},
      // the working date in May: itself
      {"left, in May", "20240520", "20240520", "{\"CLICK\", \"Speichern\"}, ",
       "KB|20240520|KZ-2024-05;KA|20240520|KZ-2024-05;KZ|20240520|KZ-2024-05;", ""},
      {"outside, no", "20240603", "20240531", "13, \"20240603\", {\"CLICK\", \"Speichern\"}, {\"CLICK\", \"Nein\"}, ", "",
       frage},
      {"outside, yes", "20240603", "20240531", "13, \"20240603\", {\"CLICK\", \"Speichern\"}, {\"CLICK\", \"Ja\"}, ",
       "KB|20240603|KZ-2024-05;KA|20240603|KZ-2024-05;KZ|20240603|KZ-2024-05;", frage},
      // no day of the calendar: refused, nothing posted
      {"no date", "20240603", "20240531", "13, \"20240532\", {\"CLICK\", \"Speichern\"}, 13, ", "",
       "Belegdatum 20240532 ist kein g\x81ltiges Datum (JJJJMMTT) !"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    demoFirma();
    std::string out;
    ASSERT_EQ(qxeval({kMaiRechnung70000}, out), 0) << out;
    // the clerk's period May; the run, its proposal for 70000 by
    // 15.06.2024, F10 and the mask; the mask's dump; the messages
    const std::string script =
        "GuiTestClock(36000, '" + std::string(f.heute) + "')\nGuiTestScript({\"demo\", 13, "
        "{\"MENUBAR\", \"Buchen\", \"Buchungserfassung\"}, {\"CLICK\", \"Periode >\"}, {\"CLICK\", \"Periode >\"}, "
        "{\"CLICK\", \"Ende\"}, {\"MENUBAR\", \"Buchen\", \"Kreditorenzahlung\"}, 13, 65652, \"20240615\", 13, "
        "\"20240615\", 13, 13, 13, \"70000\", 13, \"70000\", 65657, 13, "
        // the payment's number, as the print gives it (no posting without it)
        "{\"EVAL\", \"SZAHL->(DBEVAL({|| RLOCK(), FIELDPUT(FIELDPOS('LFDNR'), '000000000001'), DBUNLOCK()}))\"}, "
        "65657, \"KZ-2024-05\", "
        "{\"EVAL\", \"QxStrfile(GuiTestDump(), 'R:\\MASKE.TXT', .F.), GuiTestLog()\"}, " + f.schritte +
        "{\"EVAL\", \"QxStrfile(Variable2Text(GuiTestLog()), 'R:\\LOG.TXT', .F.)\"}, 27, "
        "{\"MENUBAR\", \"System\", \"Ende\"}})\n";
    ASSERT_EQ(qxfwin(script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const std::string maske = read("MASKE.TXT");
    EXPECT_NE(maske.find("caption=\"Belegdatum (JJJJMMTT)\""), std::string::npos) << maske;
    EXPECT_NE(maske.find("buffer=\"" + std::string(f.angebot) + "\""), std::string::npos) << maske;
    EXPECT_EQ(maiJournal(dir_ / "QX5/FIRMA1"), f.journal) << read("LOG.TXT");
    const std::string log = read("LOG.TXT");
    if (*f.meldung) EXPECT_NE(log.find(f.meldung), std::string::npos) << log;
    else EXPECT_EQ(log.find("Belegdatum"), std::string::npos) << log;
  }
}

}  // namespace
}  // namespace qx::fibu::test
