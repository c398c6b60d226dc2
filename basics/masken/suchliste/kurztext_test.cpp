// The short-text picker (QxKurzT) on the real search list "KURZT 03".
#include "basics/function/ini/kurztext.h"
#include "basics/masken/suchliste/suchliste_testutil.h"
#include "platform/gui/event.h"
#include "platform/lang/registry.h"

namespace qx::suchliste::test {
namespace {

// Drives the short-text picker against tables built for the test. SetUp creates the text table,
// its index and its memo file, writes three texts and then the menu records of the list "KURZT
// 03". The test scripts key presses, calls QxKurzT and compares the returned text, the unused
// steps and the selected area.
class KurzTextListe : public SuchlisteTest {
 protected:
  void SetUp() override {
    SuchlisteTest::SetUp();
    lang::eval("DBCREATE('K:\\QX5\\FIRMA1\\QXKURZT', {{'ART','C',1,0},{'ARTKENN','C',15,0},{'POS','C',10,0},"
               "{'BEZEICH','C',30,0},{'SNRTEXT','N',10,0},{'KENNUNG','C',10,0}})");
    lang::eval("DBCREATE('K:\\QX5\\FIRMA1\\QXKURZT_', {{'DATSVOR','N',10,0},{'DATSZUR','N',10,0},"
               "{'INHALT','C',40,0}})");
    lang::eval("DBUSEAREA(.T., , 'K:\\QX5\\FIRMA1\\QXKURZT_', 'DBTKURZT')");
    lang::eval("DBUSEAREA(.T., , 'K:\\QX5\\FIRMA1\\QXKURZT', 'KURZT')");
    lang::eval("KURZT->(ORDCREATE('K:\\QX5\\FIRMA1\\QXKURZT', , 'ART+ARTKENN+POS'))");
    write("k/QX5/FIRMA1/QXKURZT.INI", "[VARIABLE]\r\n<FIRMA> = 'Muster GmbH'\r\n");
    text("1", "Gruss", "Mit freundlichen Gruessen");
    text("2", "Firma", "Ihre <FIRMA>");
    text("3", "Ende", "Bis bald");
    // The list of the texts of one clerk: the key range comes from the condition.
    rec("I", "KURZT 03", 3, 10, 0, "15", "50", 0, "/T<Kurztexte/T> /K1 /MSP Q=13 Q=27 ", "1 ");
    // The left side is the leading part of the index key ART+ARTKENN+POS, so the records that meet
    // the condition stand together in the index, ordered by POS.
    rec("B", "KURZT 03", 0, 0, 0, "", "", 0, "KURZT->ART+KURZT->ARTKENN = cKurzTArt+cKurzTUser");
    rec("T", "KURZT 03", 0, 0, 0, "", "", 0, "\"Bezeichnung\"");
    rec("P", "KURZT 03", 0, 0, 30, "", "", 0, "KURZT->BEZEICH");
    rec("M", "KURZT 03", 9, 1, 8, "=13", "=13", 0, "\"Ok\"");
    gui::driver::useVirtualClock(36000);
  }
  // Adds one record. The values travel in private variables, so quotes in them need no escaping
  // inside the command text. The memo is written first, and the number dbtwrite returns goes into
  // SNRTEXT.
  static void text(const char* pos, const char* titel, const char* inhalt) {
    lang::PrivateScope scope;
    // Nine blanks and one digit fill the ten characters of POS, so the index orders the texts 1,
    // 2, 3.
    lang::declarePrivate("xP", Value(std::string(9, ' ') + pos));
    lang::declarePrivate("xB", Value(titel));
    lang::declarePrivate("xI", Value(inhalt));
    lang::evalCommand("KURZT->(DBAPPEND()), KURZT->ART := 'T', KURZT->ARTKENN := SPACE(15), KURZT->POS := xP, "
                      "KURZT->BEZEICH := xB, "
                      "KURZT->SNRTEXT := dbtwrite(0, 'DBTKURZT', 'KENNUNG ' + xP, xI), KURZT->(DBUNLOCK())");
  }
};

TEST_F(KurzTextListe, PickingTakesTheChosenTextWithItsVariables) {
  struct Case {
    std::vector<Value> steps;
    const char* text;
  } cases[] = {
      {{Value(gui::key::kDown), Value(13)}, "Ihre Muster GmbH"},
      {{Value(13)}, "Mit freundlichen Gruessen"},
      {{Value(gui::key::kDown), Value(27)}, ""},
  };
  for (const Case& c : cases) {
    // Selecting another area before each case gives the last check something to prove: the picker
    // has to put PW back after working on KURZT.
    lang::eval("DBSELECTAREA('PW')");
    gui::driver::script(Value::array(c.steps));
    EXPECT_EQ(QxKurzT(), c.text);
    EXPECT_EQ(gui::driver::stepsLeft(), 0);
    EXPECT_EQ(table::currentArea()->alias(), "PW") << "the caller's area comes back";
  }
}

}  // namespace
}  // namespace qx::suchliste::test
