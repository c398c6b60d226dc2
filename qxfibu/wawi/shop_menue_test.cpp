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


// The group-text form ("t" in the group list): the description as RTF and
// HTML files beside each other; Speichern stores the HTML file as the
// group's HTML text (QXI_DBT_, linked from SNRHTML), Abbruch stores
// nothing.
TEST_F(ShopMenue, TheGroupTextFormStoresTheHtmlText) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    const std::string gruppe =
        "{\"MENUBAR\", \"Verarbeitung\", \"Shop-Katalog\"}, {\"CLICK\", \"Neu\"}, \"Herbst\", 13, 13, \"G\", "
        "{\"CLICK\", \"Speichern\"}, 13, {\"CLICK\", \"Neu\"}, \"Winter\", 13, \"1001\", 13, {\"CLICK\", \"Nein\"}, "
        "{\"CLICK\", \"Speichern\"}, ";
    ASSERT_EQ(alsSachbearbeiter(gruppe + "116, " + bildSchritt("SHOP_TEXTE") + ", {\"CLICK\", \"Abbruch\"}, 27, 27"), 0)
        << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const std::string skript =
        "from dbfread import DBF\nimport sys\n"
        "d = sys.argv[1]\n"
        "for r in DBF(d + '/QXI_AGR.DBF', encoding='cp850'):\n"
        "    if r['AGR'].strip(): print(r['AGR'], int(r['SNRHTML'] or 0) > 0, sep='|')\n"
        "print(''.join(r['INHALT'] for r in DBF(d + '/QXI_DBT_.DBF', encoding='cp850')).count('Beschreibung von Artikel 1'))\n";
    std::string out;
    os::test::runProgram({"/usr/bin/python3", "-c", skript, dir_ / "QX5/FIRMA1"}, out, false);
    EXPECT_EQ(out, "0000000010|False\n0\n") << "Abbruch stores nothing";
    EXPECT_NE(read("QX5/FIRMA1/SHOP/TEXTE/0000000010.RTF").find("Beschreibung von Artikel 1"), std::string::npos);
    const std::string html = read("QX5/FIRMA1/SHOP/TEXTE/0000000010.HTML");
    EXPECT_NE(html.find("Beschreibung von Artikel 1"), std::string::npos) << html;
    EXPECT_EQ(read("SHOT/SHOP_TEXTE.TXT"), std::string(gui) == "qt" ? "{}" : "");
    if (std::string(gui) == "qt") bilderBehalten("shop", {"SHOP_TEXTE"});
    // Again from the demo company as it ships, and Speichern.
    demoFirma();
    ASSERT_EQ(alsSachbearbeiter(gruppe + "116, {\"CLICK\", \"HTML neu\"}, {\"CLICK\", \"Speichern\"}, 27, 27"), 0)
        << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    out.clear();
    os::test::runProgram({"/usr/bin/python3", "-c", skript, dir_ / "QX5/FIRMA1"}, out, false);
    EXPECT_EQ(out, "0000000010|True\n1\n") << output_;
  }
}


// The images form ("b" in the group list): F1 offers the master article's
// images from the merchandise image table, Enter takes one for the group
// (the second, then the first); F5 with Ja removes the marked one.
TEST_F(ShopMenue, TheImagesFormTakesAnImageOfTheMasterArticle) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    const std::string schritte =
        "{\"MENUBAR\", \"Verarbeitung\", \"Shop-Katalog\"}, {\"CLICK\", \"Neu\"}, \"Herbst\", 13, 13, \"G\", "
        "{\"CLICK\", \"Speichern\"}, 13, {\"CLICK\", \"Neu\"}, \"Winter\", 13, \"1001\", 13, {\"CLICK\", \"Nein\"}, "
        "{\"CLICK\", \"Speichern\"}, 98, 65648, 65576, " + bildSchritt("SHOP_BILDWAHL") + ", 13, 65648, 13, " +
        bildSchritt("SHOP_BILDER") + ", 65652, {\"CLICK\", \"Ja\"}, 27, 27, 27";
    ASSERT_EQ(alsSachbearbeiter(schritte), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const std::string skript =
        "from dbfread import DBF\nimport sys\n"
        "d = sys.argv[1]\n"
        "k = [r['KENNUNG'] for r in DBF(d + '/QXI_AGR.DBF', encoding='cp850') if r['AGR'].strip()]\n"
        "print(len(k))\n"
        "for r in DBF(d + '/QXI_BLD.DBF', encoding='cp850'):\n"
        "    if r['KENNUNG'].strip(): print(r['KENNUNG'] == k[0], r['DATEINAME'].strip(), sep='|')\n";
    std::string out;
    os::test::runProgram({"/usr/bin/python3", "-c", skript, dir_ / "QX5/FIRMA1"}, out, false);
    EXPECT_EQ(out, "1\nTrue|ART0001.JPG\n") << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    for (const char* n : {"SHOP_BILDWAHL", "SHOP_BILDER"})
      EXPECT_EQ(read(std::string("SHOT/") + n + ".TXT"), std::string(gui) == "qt" ? "{}" : "") << n;
    if (std::string(gui) == "qt") bilderBehalten("shop", {"SHOP_BILDWAHL", "SHOP_BILDER"});
  }
}


// The titles form of a level-4 element (Titel in the element list) writes
// the element's HAUPTTITEL.
TEST_F(ShopMenue, TheTitleOfALevelFourElement) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    std::string schritte = "{\"MENUBAR\", \"Verarbeitung\", \"Shop-Katalog\"}";
    for (const char* name : {"Herbst", "Damen", "Jacken"})
      schritte += std::string(", {\"CLICK\", \"Neu\"}, \"") + name + "\", 13, 13, \"U\", {\"CLICK\", \"Speichern\"}, 13";
    schritte += ", {\"CLICK\", \"Neu\"}, \"Wolle\", {\"CLICK\", \"Speichern\"}, {\"CLICK\", \"Titel\"}, "
                "\"Wolljacken f\x81r den Winter\", " + bildSchritt("SHOP_TITEL") + ", {\"CLICK\", \"Speichern\"}, 27, 27, 27, 27";
    ASSERT_EQ(alsSachbearbeiter(schritte), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    std::string out;
    os::test::runProgram({"/usr/bin/python3", "-c",
                          "from dbfread import DBF\nimport sys\n"
                          "for r in DBF(sys.argv[1] + '/QXI_KA4.DBF', encoding='cp850'):\n"
                          "    print(r['BEZ'].strip(), r['HAUPTTITEL'].strip(), sep='|')\n",
                          dir_ / "QX5/FIRMA1"},
                         out, false);
    EXPECT_EQ(out, "Wolle|Wolljacken f\xc3\xbcr den Winter\n") << output_;
    EXPECT_EQ(read("SHOT/SHOP_TITEL.TXT"), std::string(gui) == "qt" ? "{}" : "");
    if (std::string(gui) == "qt") bilderBehalten("shop", {"SHOP_TITEL"});
  }
}

}  // namespace
}  // namespace qx::fibu::test
