// The write-off of the open-item record editor (Tool_OP(-6)) on a company
// whose tables live on the database server, killed before each statement
// that changes the server's tables (QX_TEST_KILL_AT_STATEMENT) and apart
// from that before each write to a file (QX_TEST_KILL_AT_WRITE: the unit
// file beside the period's journal and the log stay in the company's
// folders), with the company's database and folder put back before each
// run: after the next opening of the period the history line, the item's
// settled part and its move into the archive with its split lines stand
// as after one uninterrupted write-off, or none of them; the log line
// comes after them, once.  The write-off's writes on the server are one
// transaction: a kill at a statement leaves none of them, a kill at a file
// write (after the commit) all of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/common/server_firma_testutil.h"
#include "qxfibu/kasse/kasse_testutil.h"

namespace qx::fibu::test {
namespace {

class OpToolServer : public ServerKopie, public ::testing::WithParamInterface<const char*> {};

TEST_P(OpToolServer, AWriteOffKilledAtEachStepStandsWholeOrNotAtAll) {
  const std::string variable = GetParam();
  ASSERT_GT(ohneDateien(srv_.path()), 10u);
  aufServer([&] {
    ASSERT_EQ(last({kRatenRechnungen}), "1") << output_;
    const std::string vorher = last({kAbschreibStand});
    ASSERT_EQ(vorher.find("A "), std::string::npos) << vorher;
    ASSERT_NE(vorher.find("R 0.00;S2 A0"), std::string::npos) << vorher;
    standMerken();
    const std::vector<std::string> abschreiben = {
        "cp_sbnr := '001', cp_datum := '15.03.2024', cOPRechArt := 'D', CP_FWR := 1, "
        "cQXLw := cQXLaufwerk + cQXVerzeichniss, RECH->(DBSETORDER(1)), RECH->(DBSEEK('DAR-2024-021'))",
        "GuiTestScript({65657}), Tool_OP(-6)"};
    auto ausb = [&] { return abschreibZeilen(srvDatei("QX5/FIRMA1/QXTOOL_OP.LOG")); };
    auto r = eval(abschreiben);
    ASSERT_EQ(r.size(), 2u) << output_;
    ASSERT_EQ(r[1], "1") << output_;
    const std::string nachher = last({kAbschreibStand});
    ASSERT_EQ(nachher.substr(0, nachher.find(" K")),
              "\"Z AR-2024-021 345.00 202403 20240315;A 345.00 0.00         ;S0 A2")
        << output_;
    ASSERT_EQ(ausb(), 1u);

    killVersucheMit(
        variable, [&] { standZurueck(); }, abschreiben, 400, [&] {
          const std::string ist = last({kAbschreibStand});
          const bool ganz = ist == nachher;
          if (!ganz) {
            EXPECT_EQ(ist, vorher) << output_;
          }
          EXPECT_LE(ausb(), ganz ? 1u : 0u);
          return ganz;
        },
        variable == "QX_TEST_KILL_AT_STATEMENT" ? KillFolge::Nichts : KillFolge::Ganz);
  });
}

INSTANTIATE_TEST_SUITE_P(Stellen, OpToolServer, ::testing::Values("QX_TEST_KILL_AT_STATEMENT", "QX_TEST_KILL_AT_WRITE"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           return i.index == 0 ? std::string("Anweisungen") : std::string("Dateien");
                         });

}  // namespace
}  // namespace qx::fibu::test
