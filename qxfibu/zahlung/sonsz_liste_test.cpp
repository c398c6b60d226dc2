// The list of an SZ order's other payments and its mail to the recipients
// on the demo company: the mail program is a stub that notes the arguments
// it was started with, one line per start, so the tests see exactly what
// reached it: three recipients get three starts, each with its own account,
// and a clerk number holding quotes and a semicolon arrives as one argument
// without starting anything else.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "platform/os/os_testutil.h"
#include "qxfibu/buchen/buchen_testutil.h"

namespace qx::fibu::test {
namespace {

// An SZ order 24010001 of the own bank 1200: two payments to 4930, one to
// 4200, one to 4300 and one of amount 0 to 4400.
std::string zahlung(const char* nr, const char* soll, const char* betrag, const char* name) {
  return std::string("SEPASONSZ->(DBAPPEND()), SEPASONSZ->NUMMER := '24010001', SEPASONSZ->SONSZNR := '") + nr +
         "', SEPASONSZ->SOLL := '" + soll + "', SEPASONSZ->HABEN := '1360', SEPASONSZ->BETRAG := " + betrag +
         ", SEPASONSZ->NAME1 := '" + name + "', SEPASONSZ->IBAN := 'DE02120300000000202051', "
         "SEPASONSZ->VZWECK1 := 'Zahlung " + nr + "', SEPASONSZ->(DBUNLOCK()), ";
}

class SonsZListe : public FibuDemoDatei {
 protected:
  void SetUp() override {
    FibuDemoDatei::SetUp();
    std::filesystem::create_directories(path("QX5/TEMP"));
    log_ = path("QX5/TEMP/mail.log").string();
    os::test::writeFile(path("QX5/TEMP/mail.sh").string(),
                        "#!/bin/sh\nl=''\nfor a in \"$@\"; do l=\"$l$a|\"; done\nprintf '%s\\n' \"$l\" >> '" + log_ +
                            "'\n");
    std::filesystem::permissions(path("QX5/TEMP/mail.sh"), std::filesystem::perms::owner_all);
  }
  // The order, the settings (mail program and its clerk number) and the run
  // driven by the script steps.
  std::vector<std::string> lauf(const std::string& exe, int sbpos, const std::string& schritte,
                                bool nullBetraege = false, const std::string& sbnr = "'007'") {
    const char* b = nullBetraege ? "0" : nullptr;
    const std::string daten =
        std::string("cp_sbnr := ") + sbnr + ", cBuchArt := 'SZ', cSonsZAusgabe := 'DATEI', aSepaDBI := {}, " +
        "INIWriteDBF(INISet(INISet({}, 'PARAMETER-SZ', 'EXE', '" +
        exe + "'), 'PARAMETER-SZ', 'SBPOS', " + std::to_string(sbpos) +
        "), 'QxSepa_' + TRIM(cQXFirma) + '.DBI'), "
        "opendbf('QXSEPA_K', 'SEPAKOPF'), opendbf('QXSEPA_SZ', 'SEPASONSZ'), "
        "SEPAKOPF->(DBAPPEND()), SEPAKOPF->NUMMER := '24010001', SEPAKOPF->ART := 'SZ', "
        "SEPAKOPF->KONTONR := '1200', SEPAKOPF->(DBUNLOCK()), " +
        zahlung("0001", "4930", b ? b : "100.50", "MUELLER") + zahlung("0002", "4200", b ? b : "19.99", "OBRIEN") +
        zahlung("0003", "4930", b ? b : "7.00", "MUELLER") + zahlung("0004", "4300", b ? b : "30.00", "SCHULZ") +
        zahlung("0005", "4400", "0", "NULL") + "SEPASONSZ->(DBCOMMIT()), SEPAKOPF->(DBCOMMIT()), closedbf('SEPASONSZ'), " +
        "SEPAKOPF->(DBSEEK('SZ')), SEPAKOPF->NUMMER";
    return eval({daten, "GuiTestScript(" + schritte + "), QxSepa_SonsZDruckListe()", "GuiTestLog()",
                 "SELECT('SEPASONSZ')"});
  }
  // The starts the stub noted, once n of them have arrived (the run does
  // not wait for the mail program).
  std::vector<std::string> starts(std::size_t n) {
    std::vector<std::string> z;
    for (int i = 0; i < 200; ++i) {
      z.clear();
      std::istringstream in(os::test::readFile(log_));
      for (std::string l; std::getline(in, l);) z.push_back(l);
      if (z.size() >= n) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::sort(z.begin(), z.end());
    return z;
  }
  std::string pdf() {
    const auto p = path("QX5/TEMP/SONSZ.PDF");
    if (!std::filesystem::exists(p)) return "(kein PDF)";
    return os::test::shellOutput("pdftotext -layout '" + p.string() + "' - 2>&1");
  }
  std::string log_;
  const std::string exe_ = "R:\\QX5\\TEMP\\mail.sh";
};

TEST_F(SonsZListe, MailToAllStartsTheProgramOncePerAccountWithAnArgumentVector) {
  auto r = lauf(exe_, 7, "{{'CLICK', 'E-Mail an alle'}}");
  ASSERT_EQ(r.size(), 4u) << output_;
  const std::string datei = "R:\\QX5\\TEMP\\SONSZ.PDF";
  const auto z = starts(3);
  const std::vector<std::string> erwartet = {
      "/P=007|/S=QxLief_FibuEmailaufruf('4200','007')|" + datei + "|",
      "/P=007|/S=QxLief_FibuEmailaufruf('4300','007')|" + datei + "|",
      "/P=007|/S=QxLief_FibuEmailaufruf('4930','007')|" + datei + "|",
  };
  EXPECT_EQ(z, erwartet) << r[2] << output_;
  // the account with only a zero payment (4400) is not mailed; the table is closed again
  EXPECT_EQ(r[3], "0");
  // the last print is the last account's ordinary list: only its payments
  const std::string t = pdf();
  EXPECT_NE(t.find("MUELLER"), std::string::npos) << t;
  EXPECT_EQ(t.find("OBRIEN"), std::string::npos) << t;
}

TEST_F(SonsZListe, AClerkNumberWithQuotesAndASemicolonStaysOneArgument) {
  auto r = lauf(exe_, 12, "{{'CLICK', 'E-Mail an Konto'}}", false, "\"1');touch x;('\"");
  ASSERT_EQ(r.size(), 4u) << output_;
  const auto z = starts(1);
  ASSERT_EQ(z.size(), 1u) << r[2] << output_;
  // F9 without an account typed mails the first payment's account
  EXPECT_EQ(z[0], "/P=012|/S=QxLief_FibuEmailaufruf('4930','1');touch x;('')|R:\\QX5\\TEMP\\SONSZ.PDF|");
  EXPECT_FALSE(std::filesystem::exists(path("x")));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "x"));
  const std::string t = pdf();
  EXPECT_NE(t.find("MUELLER"), std::string::npos) << t;
  EXPECT_EQ(t.find("SCHULZ"), std::string::npos) << t;
}

TEST_F(SonsZListe, RefusalsAndTheOrdinaryList) {
  struct Fall {
    const char* exe;
    int sbpos;
    const char* schritte;
    bool null;
    const char* meldung;  // nullptr: none
    bool gedruckt;
    std::size_t mails;
  } faelle[] = {
      {"R:\\QX5\\TEMP\\fehlt.sh", 7, "{{'CLICK', 'E-Mail an alle'}}", false, "fehlt.sh nicht Gefunden ! ", false, 0},
      {"", 7, "{{'CLICK', 'E-Mail an alle'}}", false, " nicht Gefunden ! ", false, 0},
      {"R:\\QX5\\TEMP\\mail.sh", 0, "{{'CLICK', 'E-Mail an alle'}}", false, "Sachbearbeiter nicht Gefunden ! ", false, 0},
      // F9 without a mail program: printed (twice), nothing sent, no message
      {"", 0, "{{'CLICK', 'E-Mail an Konto'}}", false, nullptr, true, 0},
      {"R:\\QX5\\TEMP\\mail.sh", 7, "{{'CLICK', 'Drucken'}}", true, "Keine Daten vorhanden !", false, 0},
      {"R:\\QX5\\TEMP\\mail.sh", 7, "{{'CLICK', 'Abbruch'}}", false, nullptr, false, 0},
  };
  for (const Fall& f : faelle) {
    std::filesystem::remove(log_);
    std::filesystem::remove(path("QX5/TEMP/SONSZ.PDF"));
    // the order tables afresh
    for (const auto& e : std::filesystem::directory_iterator(demoDaten(ohneBuchungen_) + "/FIRMA1"))
      if (e.path().filename().string().rfind("QXSEPA", 0) == 0)
        std::filesystem::copy_file(e.path(), path("QX5/FIRMA1") / e.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    auto r = lauf(f.exe, f.sbpos, f.schritte, f.null);
    ASSERT_EQ(r.size(), 4u) << f.schritte << output_;
    if (f.meldung) EXPECT_NE(r[2].find(f.meldung), std::string::npos) << f.schritte << r[2];
    else EXPECT_EQ(r[2].find("Gefunden"), std::string::npos) << f.schritte << r[2];
    EXPECT_EQ(std::filesystem::exists(path("QX5/TEMP/SONSZ.PDF")), f.gedruckt) << f.schritte;
    EXPECT_FALSE(std::filesystem::exists(log_)) << f.schritte;
  }
  // the ordinary list prints every paid payment of the order, not the zero one
  std::filesystem::remove(path("QX5/TEMP/SONSZ.PDF"));
  auto r = lauf(exe_, 7, "{{'CLICK', 'Drucken'}}");
  const std::string t = pdf();
  for (const char* n : {"MUELLER", "OBRIEN", "SCHULZ"}) EXPECT_NE(t.find(n), std::string::npos) << n << t;
  EXPECT_EQ(t.find("NULL"), std::string::npos) << t;
}

}  // namespace
}  // namespace qx::fibu::test
