// The open-item search of the list and the booking form: OP_Suche on each
// of its seven fields, OP_Sicht's keys (F1 debtor / creditor items, F4 the
// search mask answered by keys), on four items of the demo company.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

// Two debtor and two creditor items; nR1, nR2, nE1, nE2 their records.
const char* kPosten =
    "bR := {|a, nr, kto, b, kode, frist, sk, fremd| RECH->(DBAPPEND()), RECH->ART := a, RECH->FART := 'R', "
    "RECH->NUMMER := nr, RECH->KONTONR := kto, RECH->BETRAG := b, RECH->SUCHKODE := kode, RECH->FRIST := frist, "
    "RECH->SK_DAT := sk, RECH->FREMDNR := fremd, RECH->(DBUNLOCK()), RECH->(RECNO())}, "
    "nR1 := EVAL(bR, 'D', 'R-1', '10000', 100, 'MEIER', '20240410', '20240320', 'F-1'), "
    "nR2 := EVAL(bR, 'D', 'R-2', '10001', 250, 'SCHULZ', '20240501', '20240401', 'F-2'), "
    "nE1 := EVAL(bR, 'K', 'E-1', '70000', 80, 'LIEFER', '20240415', '20240325', 'X-1'), "
    "nE2 := EVAL(bR, 'K', 'E-2', '70001', 300, 'BAU', '20240601', '20240501', 'X-2'), "
    "bWer := {|n| IF(n == nR1, 'R1', IF(n == nR2, 'R2', IF(n == nE1, 'E1', IF(n == nE2, 'E2', '?'))))}, .T.";

class OpSuche : public OhneBuchungen<FibuDemo> {};

TEST_F(OpSuche, EachFieldSeeksInItsOrder) {
  struct Fall {
    const char* name;
    const char* art;
    int taste;
    int feld;
    const char* setzen;
    const char* erwartet;  // result, then the order and item of xRet, or the order after a miss
  } faelle[] = {
      {"number, exact", "D", 13, 1, "cSuchBelNr := 'R-2'", "9 1 R2"},
      {"number not there: the order as before", "D", 13, 1, "cSuchBelNr := 'R-9'", "1 order 2"},
      {"Enter on an empty field stays", "D", 13, 2, "cSuchKontoNr := SPACE(7)", "0 order 2"},
      {"F10 on an empty field: the first item of the kind", "D", -9, 2, "cSuchKontoNr := SPACE(7)", "9 2 R1"},
      {"amount: the next key in amount order", "D", 13, 4, "nSuchBetrag := 120", "9 4 R2"},
      {"debtor amount beyond the last debtor: the first creditor", "D", 13, 4, "nSuchBetrag := 999", "9 4 E1"},
      {"creditor amount beyond every key: not found", "K", 13, 4, "nSuchBetrag := 999", "1 order 2"},
      {"due date beyond the kind: its first item by due date", "D", 13, 5, "cSuchFrist := '20241231'", "9 5 R1"},
      {"discount date, soft", "K", 13, 6, "cSuchSkonto := '20240401'", "9 6 E2"},
      {"search code, a beginning", "D", 13, 3, "cSuchKode := 'SCH'", "9 3 R2"},
      {"external number", "K", 13, 7, "cSuchFremdb := 'X-2'", "9 7 E2"},
      {"another key: nothing", "D", 27, 1, "cSuchBelNr := 'R-2'", "0 order 2"},
  };
  std::vector<std::string> t = {kPosten};
  for (const Fall& f : faelle) {
    t.push_back(std::string("cOPRechArt := '") + f.art +
                "', cSuchBelNr := SPACE(15), cSuchKontoNr := SPACE(7), cSuchKode := SPACE(15), nSuchBetrag := 0, "
                "cSuchFrist := SPACE(8), cSuchSkonto := SPACE(8), cSuchFremdb := SPACE(15), xRet := 0, " +
                f.setzen + ", RECH->(DBSETORDER(2)), n_lkey := " + std::to_string(f.taste) + ", nE := OP_Suche(" +
                std::to_string(f.feld) + "), LTRIM(STR(nE)) + ' ' + IF(VALTYPE(xRet) == 'A', LTRIM(STR(xRet[2])) + ' ' + "
                "EVAL(bWer, xRet[3]), 'order ' + LTRIM(STR(RECH->(INDEXORD()))))");
  }
  auto r = eval(t);
  ASSERT_EQ(r.size(), std::size(faelle) + 1) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i)
    EXPECT_EQ(r[i + 1], std::string("\"") + faelle[i].erwartet + "\"") << faelle[i].name << "\n" << output_;
}

// F1 switches between creditor and debtor items (twice: back to debtors)
// and stands on the first item of the kind; F4 runs the search mask, whose
// item number typed and Enter close it with the list's command.
TEST_F(OpSuche, KeysOfTheList) {
  auto r = eval({kPosten, "cOpRechArt := 'D', RECH->(DBSETORDER(2)), n1 := OP_Sicht(28)",
                 "c1 := cOpRechArt + EVAL(bWer, RECH->(RECNO()))", "n2 := OP_Sicht(28)",
                 "c2 := cOpRechArt + EVAL(bWer, RECH->(RECNO()))", "n3 := OP_Sicht(-5)",
                 "GuiTestScript({'R-2', 13}), x := OP_Sicht(-3)",
                 "LTRIM(STR(n1)) + c1 + LTRIM(STR(n2)) + c2 + LTRIM(STR(n3)) + '|' + IF(VALTYPE(x) == 'A', x[1] + "
                 "LTRIM(STR(x[2])) + EVAL(bWer, x[3]), VALTYPE(x))"});
  EXPECT_EQ(r.empty() ? std::string() : r.back(), "\"10KE110DR10|SETINDEX1R2\"") << output_;
}

// The view form as the booking form opens it, headless and under Qt
// offscreen: the debtor items first, F1 the creditor items, the screen
// check of the form; Esc (no choice: n_lkey stays) leaves every booking
// field as it was.
class OpSichtForm : public FibuDemo {
 protected:
  void pruefen(const char* gui) {
    env_.set("QX_GUI", gui);
    env_.set("QT_QPA_PLATFORM", "offscreen");
    const std::string out = last(
        {kPosten, "cSoll := '4711   ', cHaben := SPACE(7), cOpBelNr := SPACE(15), c1 := '', c2 := '', cF := '', n_lkey := 0",
         "GuiTestClock(36000), GuiTestScript({{'EVAL', 'c1 := GuiTestDump()'}, 65648, {'EVAL', 'c2 := GuiTestDump(), "
         "aF := GuiTestScreen(NIL, cQXTemp + \"OPSICHT.PNG\"), cF := IF(VALTYPE(aF) == \"A\", Variable2Text(aF), \"\")'}, "
         "27}), OP_SichtDef()",
         "IF('R-1' $ c1 .AND. !('E-1' $ c1), 'debtors', c1) + '|' + IF('E-1' $ c2 .AND. !('R-1' $ c2), "
         "'creditors', c2) + '|' + cF + '|' + TRIM(cSoll) + '|' + LTRIM(STR(n_lkey))"});
    EXPECT_EQ(out, std::string("\"debtors|creditors|") + (std::string(gui) == "qt" ? "{}" : "") + "|4711|999\"")
        << output_;
  }
};

TEST_F(OpSichtForm, DebtorsCreditorsAndEscHeadless) { pruefen("headless"); }
TEST_F(OpSichtForm, DebtorsCreditorsAndEscUnderQt) {
  if (!std::filesystem::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so")) GTEST_SKIP() << "no Qt backend";
  pruefen("qt");
}

}  // namespace
}  // namespace qx::fibu::test
