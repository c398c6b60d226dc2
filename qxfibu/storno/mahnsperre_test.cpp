// The dunning block of an item, toggled twice with its two log lines, and
// the voucher view's start of the merchandise program (a script that keeps
// its arguments) by argument vector, a voucher with an apostrophe refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

class Mahnsperre : public FibuDemo {};

TEST_F(Mahnsperre, ToggledTwiceWithTwoLogLines) {
  auto r = eval({"cp_sbnr := '001', RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', RECH->NUMMER := 'R-77', "
                 "RECH->KONTONR := '10000', RECH->(DBUNLOCK()), n := RECH->(RECNO())",
                 "OP_Mahnsperre(), c1 := RECH->MSPERRE", "RECH->(DBGOTO(n)), OP_Mahnsperre(), c2 := RECH->MSPERRE",
                 "'[' + c1 + '][' + c2 + ']'"});
  ASSERT_FALSE(r.empty()) << output_;
  EXPECT_EQ(r.back(), "\"[J][ ]\"") << output_;
  const std::string log = os::test::readFile(path("QX5/FIRMA1/QxMahnsperren.LOG"));
  // the number at its field width, two blanks before the word
  const std::string nummer = "R-77" + std::string(11, ' ') + "  ";
  const std::string kopf = "\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d 001: ";
  const std::regex zeile(kopf + nummer + "gesperrt\r\n" + kopf + nummer + "entsperrt\r\n");
  EXPECT_TRUE(std::regex_match(log, zeile)) << log;
}

// The program gets the voucher in its start switch as one argument; an
// empty company becomes FIRMA1; an apostrophe starts nothing.
TEST_F(Mahnsperre, VoucherViewStartsTheProgramWithItsSwitches) {
  const std::filesystem::path skript = path("QXWIN.SH"), aus = path("ARGS.TXT");
  os::test::writeFile(skript, "#!/bin/sh\nprintf '%s|' \"$@\" > '" + aus.string() + "'\n");
  std::filesystem::permissions(skript, std::filesystem::perms::owner_all);
  os::test::writeFile(path("QX5/FIRMA1/QxOPSichtQxBeleg.INI"),
                      "[PARAMETER]\r\nQXWIN-EXE = \"" + skript.string() + "\"\r\nAUFRUF-SB = \"007\"\r\nAUFRUF-FIRMA = \"\"\r\n");
  auto r = eval({"OP_SichtQxBeleg(\"RE 4711   \", \"K1  \")", "SLEEP(0.5), .T."});
  ASSERT_EQ(r.size(), 2u) << output_;
  for (int i = 0; i < 50 && !std::filesystem::exists(aus); ++i) {
    auto w = eval({"SLEEP(0.1)"});
    (void)w;
  }
  EXPECT_EQ(os::test::readFile(aus), "/S=QxBelegSichtFibu('RE 4711','K1')/F=FIRMA1/PS=007|") << output_;
  std::filesystem::remove(aus);
  r = eval({"GuiTestScript({13}), OP_SichtQxBeleg(\"A') ; X('\", \"K1\")", "SLEEP(0.5), .T."});
  EXPECT_FALSE(std::filesystem::exists(aus));
}

}  // namespace
}  // namespace qx::fibu::test
