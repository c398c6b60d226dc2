#include "basics/function/helpers/menusprung.h"

#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/dialogs/dialogs_testutil.h"
#include "basics/function/dialogs/task.h"

#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/ini/ini.h"
#include "basics/function/helpers/param.h"
#include "basics/function/helpers/taskliste.h"
#include "basics/function/helpers/versionen.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::test {
namespace {

using lang::Value;

// The program's main function as the task thread calls it with the command.
std::mutex mainMutex;
// Filled by task threads and read by the test thread, so callers hold mainMutex for as long as
// they use the returned reference.
std::vector<std::string>& mainCalls() {
  static std::vector<std::string> calls;
  return calls;
}

class AltJump : public Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    {
      // The list is static and outlives a test. Clearing it here lets the tests count calls from
      // zero.
      std::lock_guard lock(mainMutex);
      mainCalls().clear();
    }
    lang::registerFunction(
        "Main",
        [](lang::Args& a) {
          std::lock_guard lock(mainMutex);
          mainCalls().push_back(a[0].isText() ? a[0].text() : std::string());
          return Value();
        },
        "QXTEST");
    setPublic("aQxTask", Value::newArray());
    // Each section covers one case: A is complete, B has no menu code, C has a code but neither
    // title nor mask, and D takes its title from the argument cMenu and its function from an
    // unknown variable.
    setPublic("aMenuIni", INIRead("[ALTSPRUNG-A]\r\n"
                                  "PROGRAMM-PUNKT = 'B/1'\r\n"
                                  "TITEL = 'Offene Posten'\r\n"
                                  "FUNKTION = '/X=OP()'\r\n"
                                  "PROGRAMM-ID = 'op.msk'\r\n"
                                  "[ALTSPRUNG-B]\r\n"
                                  "TITEL = 'ohne Punkt'\r\n"
                                  "[ALTSPRUNG-C]\r\n"
                                  "PROGRAMM-PUNKT = 'C/2'\r\n"
                                  "[ALTSPRUNG-D]\r\n"
                                  "PROGRAMM-PUNKT = 'D/1'\r\n"
                                  "TITEL = cMenu\r\n"
                                  "FUNKTION = KEINEVARIABLE\r\n"));
    setPublic("CP_SBSNR", Value("003"));
    setPublic("CP_SBGruppe", Value("U"));
    setPublic("CP_TAB_SPERREN", Value());
  }
  void TearDown() override {
    // Waits for the task threads before the publics are cleared, because a running task could
    // still be using them.
    EXPECT_TRUE(dialogs::test::eventually([] { return dialogs::taskCount() == 0; }));
    setPublic("aQxTask", Value());
    setPublic("aMenuIni", Value());
    setPublic("CP_TAB_SPERREN", Value());
    setPublic("CP_SBGruppe", Value());
    Installation::TearDown();
  }
};

// The jump starts through the task windows: with a mask file of which no
// form is open the command runs in a task thread of its own, where the
// program's main function gets it.
TEST_F(AltJump, StartsTheTaskWithItsStartLine) {
  EXPECT_EQ(ALTSprung(Value(kAltA)), 0);
  // The start returns before the thread has called Main, so the call is awaited. ASSERT is needed,
  // as mainCalls()[0] below would otherwise read an empty list.
  ASSERT_TRUE(dialogs::test::eventually([] {
    std::lock_guard lock(mainMutex);
    return mainCalls().size() == 1u;
  }));
  {
    std::lock_guard lock(mainMutex);
    // The task windows put /TASKNR=1 in front; the rest is the line built by ALTSprung, with the
    // title's blank turned into an underscore.
    EXPECT_EQ(mainCalls()[0],
              "/TASKNR=1/D=K:/S=B/1" + WeitereStartParameter() + "/P=003/F=FIRMA1/X=OP()/T=Offene_Posten");
  }
  EXPECT_TRUE(dialogs::taskStarts().empty()) << "no new process";
  EXPECT_TRUE(dialogs::test::eventually([] { return dialogs::taskCount() == 0; }));
  // The registered function takes the letter as text and reaches the same section as kAltA, hence
  // the second call of Main.
  EXPECT_EQ(lang::callFunction("ALTSprung", {Value("A")}).asInt(), 0);
  EXPECT_TRUE(dialogs::test::eventually([] {
    std::lock_guard lock(mainMutex);
    return mainCalls().size() == 2u;
  }));
}

// Without a mask file the task is a new program process: its clerk switch
// carries the one-time login proof.
TEST_F(AltJump, ArgumentsAreVisibleAndFailedValuesCountAsEmpty) {
  // kAltA + 3 is 'D'. Its title expression reads cMenu and yields KONTEN, while KEINEVARIABLE
  // fails and leaves nothing between /F=FIRMA1 and /T=.
  EXPECT_EQ(ALTSprung(Value(kAltA + 3), Value("E"), Value("KONTEN")), 0);
  auto tasks = dialogs::taskStarts();
  ASSERT_EQ(tasks.size(), 1u);
  const std::string line = "/D=K:/S=D/1" + WeitereStartParameter() + "/P=003/F=FIRMA1/T=KONTEN";
  // Only the front part can be compared literally. The /UEB= value differs from start to start, so
  // its form alone is checked: 32 hex digits.
  EXPECT_EQ(tasks[0].startLine.substr(0, line.size()), line);
  EXPECT_TRUE(std::regex_match(tasks[0].startLine.substr(line.size()), std::regex("/UEB=[0-9a-f]{32}")))
      << tasks[0].startLine;
  EXPECT_EQ(tasks[0].program, "C:\\QX5\\PROG\\QXFWIN.EXE");
  EXPECT_TRUE(tasks[0].noWait);
  // The private variables end with the call, so the argument names do not leak into later
  // expressions.
  EXPECT_FALSE(lang::variableExists("cFArt"));
}

TEST_F(AltJump, NothingStarted) {
  EXPECT_EQ(ALTSprung(Value("B")), 1);  // no menu code
  EXPECT_EQ(ALTSprung(Value("C")), 0);  // neither title nor mask file
  EXPECT_EQ(ALTSprung(Value(kAltZ)), 1);
  EXPECT_EQ(ALTSprung(Value(13)), 1);
  setPublic("CP_START", Value("/X=QXUPDATE(2)"));
  EXPECT_EQ(ALTSprung(Value("A")), 1);
  // Reset before the clerk is emptied, so that the last call fails for the missing clerk alone and
  // not for the /X= start.
  setPublic("CP_START", Value(""));
  setPublic("cp_sbnr", Value(""));
  EXPECT_EQ(ALTSprung(Value("A")), 1);
  EXPECT_TRUE(dialogs::taskStarts().empty());
}

// Section A leads to code B/1 with lock '2', which shows the GESPERRT mask; D leads to D/1 with
// lock '1', which refuses without a mask.
TEST_F(AltJump, LockedItems) {
  setPublic("CP_TAB_SPERREN", INIRead("[SACHBEARBEITER]\r\nCHECK = 'J'\r\n"
                                      "[MASKE-H-P]\r\nQXWAHL.INI U = {{'B/1','2'},{'D/1','1'}}\r\n"));
  // The table in memory is the current clerk's (another clerk's would be read again from the file).
  qx::test::PublicsKept kept({"CP_SBZuletz"});
  Value clerk;
  setPublic("CP_SBZuletz", lang::tryGetVariable("cp_sbnr", clerk) ? clerk : Value(""));
  EXPECT_EQ(ALTSprung(Value("A")), 1);
  EXPECT_EQ(dialogs::menuMasks(), std::vector<std::string>{"GESPERRT"});
  EXPECT_EQ(ALTSprung(Value("D")), 1);
  EXPECT_EQ(dialogs::menuMasks().size(), 1u);  // other lock kinds are silent
  EXPECT_TRUE(dialogs::taskStarts().empty());
  setPublic("CP_SBGruppe", Value("A"));  // the administrators are never locked
  EXPECT_EQ(ALTSprung(Value("A")), 0);
}

TEST_F(Installation, TaskWriteEmptiesTheListOfLoadedPrograms) {
  setPublic("aPublicGeladeneProgramme", Value::array({Value("X")}));
  EXPECT_EQ(QxTaskWrite(), 0);
  EXPECT_TRUE(publicValue("aPublicGeladeneProgramme").arr().items.empty());
}

// The accounting program's transfer-file writer as far as the commands use it.
struct TransferStub : lang::Object {};

// The class goes into a registry that outlives the test, so the flag keeps a repeated call from
// declaring it twice.
void declareTransferClass() {
  static bool done = false;
  if (done) return;
  done = true;
  lang::ClassBuilder<TransferStub>("QxTransfer")
      .var("cRubrik", Value(""))
      .var("aRubrik", Value())
      .var("nSet", Value(0))
      .method("init",
              [](TransferStub& o, lang::Args& a) {
                o.setVar("cRubrik", a[0]);
                o.setVar("aRubrik", a[1]);
                return Value();
              })
      .method("SetRubrik",
              [](TransferStub& o, lang::Args&) {
                // Counts the calls, which lets the test see that a command selects its rubric
                // first.
                Value n;
                o.getVar("nSet", n);
                o.setVar("nSet", Value(n.asInt() + 1));
                return Value(o.shared_from_this());
              })
      .method("WriteRec",
              [](TransferStub& o, lang::Args& a) {
                Value r;
                o.getVar("cRubrik", r);
                // Returns rubric and argument count, so the test can tell which object ran and
                // whether empty arguments were kept.
                return Value(r.text() + ":" + std::to_string(a.size()));
              })
      .build();
}

TEST_F(Installation, TransferCommandsRunOnTheRubricsObject) {
  declareTransferClass();
  setPublic("aQxTransfer", Value::newArray());
  setPublic("oQxTransfer", Value());
  setPublic("aINIFirma", INIRead("[PARAMETER]\r\nQXTRANSFER = {'QXBUCH'}\r\n"));
  Value obj = QxTransfer_Befehl("", "QXBUCH");
  ASSERT_TRUE(obj.isObject());
  EXPECT_EQ(lang::objectGet(obj, "cRubrik").text(), "QXBUCH");
  EXPECT_EQ(publicValue("aQxTransfer").arr().items.size(), 1u);
  Value r = QxTransfer_Befehl("WriteRec(.f.,.f.,.f.,.t.,,.t.,.t.)", "QXBUCH");
  // The seven include the empty fifth argument between the two commas, which must not be dropped
  // or the later ones would move up.
  EXPECT_EQ(r.text(), "QXBUCH:7");
  EXPECT_EQ(lang::objectGet(obj, "nSet").asInt(), 1);
  // Still one entry: the second call found the existing object for the rubric instead of creating
  // another.
  EXPECT_EQ(publicValue("aQxTransfer").arr().items.size(), 1u);

  // A rubric the object does not write for gets its object, the command is not run.
  Value other = QxTransfer_Befehl("WriteRec()", "QXKONTO");
  ASSERT_TRUE(other.isObject());
  EXPECT_EQ(publicValue("aQxTransfer").arr().items.size(), 2u);
  setPublic("aQxTransfer", Value::newArray());
  setPublic("oQxTransfer", Value());
}

TEST_F(Installation, TransfersSwitchedOffStayOff) {
  setPublic("aQxTransfer", Value::newArray());
  setPublic("oQxTransfer", Value());
  setPublic("aINIFirma", INIRead("[PARAMETER]\r\nQXTRANSFER = 'nein'\r\n"));
  EXPECT_TRUE(QxTransfer_Befehl("", "QXBUCH").isNil());
  // The number 1 in place of an object marks transfers as switched off. It is looked at before the
  // INI, so the list set next has no effect until the public is cleared.
  EXPECT_EQ(publicValue("oQxTransfer").asInt(), 1);
  setPublic("aINIFirma", INIRead("[PARAMETER]\r\nQXTRANSFER = {'QXBUCH'}\r\n"));
  EXPECT_TRUE(QxTransfer_Befehl("", "QXBUCH").isNil());
  setPublic("oQxTransfer", Value());
}

TEST(Versions, ListOfLibraries) {
  std::string list = GetAllDLLVersion();
  // The list opens with a line break, so the rows start at position 2 and each one ends with its
  // own \r\n.
  ASSERT_EQ(list.rfind("\r\n", 0), 0u);
  std::vector<std::string> rows;
  for (std::size_t p = 2; p < list.size();) {
    std::size_t e = list.find("\r\n", p);
    rows.push_back(list.substr(p, e - p));
    p = e + 2;
  }
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_EQ(rows[0], "QXVYKBASICS.dll     = " + GetDLLVersion("QXVYKBASICS.DLL"));
  EXPECT_FALSE(GetDLLVersion("QXVYKBASICS.DLL").empty());
  // Names are padded to 20 characters: QXVYKBASICS.dll has 15 and gets 5 blanks before the equals
  // sign.
  for (const auto& r : rows) EXPECT_EQ(r.substr(20, 2), "= ") << r;
  EXPECT_EQ(GetDLLVersion("C:\\WINDOWS\\SYSTEM32\\KERNEL32.DLL"), "");
  // Neither the directory nor the trailing 20 in the file name changes which library is meant.
  EXPECT_EQ(GetDLLVersion("C:\\QX5\\PROG\\QXVYKBASICS20.DLL"), GetDLLVersion("QXVYKBASICS.DLL"));
}

TEST(Versions, UpdateLibraryMissingIsNotLookedAt) { EXPECT_EQ(QxUpdate(Value(2)), 0); }

}  // namespace
}  // namespace qx::test
