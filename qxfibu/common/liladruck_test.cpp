// The print front end on the demo's period register: the default hooks
// walked as the print function walks them, and a call whose print
// definition is new (copied from the sample, test mode) while the report
// engine's print function is not there.
#include <filesystem>

#include "platform/lang/registry.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using LilaDruck = FibuDemo;

// The print function's loop: before-hook, position, after-hook, until a
// hook ends the list.
const char* kSchleife =
    "cP := \"\", lEnde := .F., AEVAL(ARRAY(30), {|| IF(lEnde, nil, IF(LilaDruck_VPos() == 0, (cP := cP + "
    "LEFT(INFO->KEY1, 6) + \",\", lEnde := LilaDruck_NPos() == 1), lEnde := .T.))}), cP";

TEST_F(LilaDruck, DefaultHooksWalkConditionAndExclusion) {
  auto r = eval({"cLilaDruAlias := \"INFO\", cLilaDruBedingung := \"INFO->ART == 'P0'\", cLilaDruSelektion := "
                 "\"'13' $ INFO->KEY1\", cLilaDruDatSeek1 := \"nS := nS + 1\", cLilaDruDatSeek2 := \"\", "
                 "cLilaDruDatSeek3 := \"\", cLilaDruDatSeek4 := \"\", tfLilaDruTest := .F., nS := 0, "
                 "QXSEEK(\"INFO\", 1, \"P0\"), DBSELECTAREA(\"KTO\"), " + std::string(kSchleife),
                 "STR(nS, 3) + ALIAS()",
                 "cLilaDruSelektion := \"INFO->ART == 'P0'\", QXSEEK(\"INFO\", 1, \"P0\"), " + std::string(kSchleife),
                 "cLilaDruSelektion := \"\", QXSEEK(\"INFO\", 1, \"P0202412\"), cLilaDruBedingung := "
                 "\"LEFT(INFO->KEY1, 4) == '2024'\", " + std::string(kSchleife)});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[0], "\"202401,202402,202403,202404,202405,202406,202407,202408,202409,202410,202411,202412,202501,\"");
  EXPECT_EQ(r[1], "\" 26INFO\"") << "related tables positioned on entry and for each accepted record";
  EXPECT_EQ(r[2], "\"\"") << "an exclusion that holds everywhere leaves no position";
  EXPECT_EQ(r[3], "\"202412,202413,\"");
}

// The missing definition is copied from the sample (the existing project
// is kept) and the call runs in test mode: the self test evaluates each
// expression after its message, so an invalid one stops the call there,
// before anything is printed.
TEST_F(LilaDruck, NewDefinitionFromTheSampleStopsAtAnInvalidExpression) {
  os::test::writeFile(path("QX5/FIRMA1/KTOLISTE.LST").string(), "eigenes Projekt");
  auto r = eval({"nS := 0, GuiTestScript({13, 13, 13, 13}), QxLilaDruck(\"KTOLISTE.INI\", \"KTOLISTE.LST\", \"INFO\", 1, "
                 "\"'P0'\", \"\", \"\", \"INFO->ART == \", \"\", \"\", \"nS := nS + 1\", \"\", \"\", \"\", \"\", \"\", .F.)",
                 "STR(nS, 2)"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[0].rfind("Error:", 0), 0u) << r[0];
  EXPECT_EQ(r[1], "\" 1\"");
  EXPECT_EQ(os::test::readFile(path("QX5/FIRMA1/KTOLISTE.INI").string()),
            os::test::readFile(path("QX5/FIRMA1/QXMUSTER.INI").string()));
  EXPECT_EQ(os::test::readFile(path("QX5/FIRMA1/KTOLISTE.LST").string()), "eigenes Projekt");
}

}  // namespace
}  // namespace qx::fibu::test
