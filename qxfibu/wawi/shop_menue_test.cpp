// The shop catalogue as a clerk works it in qxfwin: Verarbeitung /
// Shop-Katalog, a catalogue of kind "U" with an element of kind "G", a
// group there whose designation comes from the master article typed in
// its mask, two articles added to the group, and a third switched in from
// the group source.  Headless and under Qt (offscreen, or on the X server
// of its ctest entry, which keeps the pictures); python3-dbfread reads the
// shop tables.
#include <gtest/gtest.h>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::test {
namespace {

class ShopMenue : public MenueProgramm<OhneBuchungen<FibuProgramm>> {};

const char* const kBilder[] = {"SHOP_GRUPPEN", "SHOP_GRUPPE", "SHOP_ARTIKEL", "SHOP_QUELLE"};

TEST_F(ShopMenue, AGroupWithTwoArticlesIsBuiltFromTheMenu) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    const std::string schritte =
        "{\"MENUBAR\", \"Verarbeitung\", \"Shop-Katalog\"}, {\"CLICK\", \"Neu\"}, \"Herbst\", 13, 13, \"U\", "
        "{\"CLICK\", \"Speichern\"}, 13, {\"CLICK\", \"Neu\"}, \"Jacken\", 13, 13, \"G\", {\"CLICK\", \"Speichern\"}, 13, " +
        bildSchritt("SHOP_GRUPPEN") + ", {\"CLICK\", \"Neu\"}, \"Winter\", 13, \"1001\", 13, {\"CLICK\", \"Nein\"}, " +
        bildSchritt("SHOP_GRUPPE") + ", {\"CLICK\", \"Speichern\"}, 13, {\"CLICK\", \"Neu\"}, \"1002\", 13, "
        "{\"CLICK\", \"Speichern\"}, {\"CLICK\", \"Neu\"}, \"1003\", 13, {\"CLICK\", \"Speichern\"}, " +
        bildSchritt("SHOP_ARTIKEL") + ", 27, 65655, 65576, 65576, 13, " + bildSchritt("SHOP_QUELLE") +
        ", 27, 27, 27, 27";
    ASSERT_EQ(alsSachbearbeiter(schritte), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const std::string skript =
        "from dbfread import DBF\nimport sys\n"
        "d = sys.argv[1]\n"
        "for r in DBF(d + '/QXI_AGR.DBF', encoding='cp850'):\n"
        "    if r['AGR'].strip(): print(r['AGR'], r['ARTGRBEZ'].strip(), r['POSNR'].strip(), r['KELMORAN'].strip(), sep='|')\n"
        "for r in DBF(d + '/QXI_ART.DBF', encoding='cp850'):\n"
        "    if r['AGR'].strip(): print(r['ARTNR'].strip(), r['AGR'], r['POSNR'].strip(), sep='|')\n";
    std::string out;
    os::test::runProgram({"/usr/bin/python3", "-c", skript, dir_ / "QX5/FIRMA1"}, out, false);
    EXPECT_EQ(out,
              "0000000010|Artikel 1|0001|\n0000000020|Regenjacken||20\n"
              "1002|0000000010|0001\n1003|0000000010|0002\n1003|0000000020|\n")
        << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    for (const char* n : kBilder) EXPECT_EQ(read(std::string("SHOT/") + n + ".TXT"), std::string(gui) == "qt" ? "{}" : "") << n;
    if (std::string(gui) == "qt") bilderBehalten("shop", kBilder);
  }
}

}  // namespace
}  // namespace qx::fibu::test
