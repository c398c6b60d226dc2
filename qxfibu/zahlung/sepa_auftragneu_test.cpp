// The order form of a new SEPA order as the clerk fills it, through the
// scripted driver: the entry fields take what is typed (bank account,
// transit account, date; the association and its account in the
// association variant), Speichern writes the head with them, Esc writes
// nothing.  Headless and under Qt offscreen, where the screen check of each
// form finds nothing cut, covered or outside its window.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "qxfibu/zahlung/sepa_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

// Under Qt the screen check of the window in front, its faults into
// R:\SHOT\<name>.TXT and its picture beside them; headless it answers nil.
std::string bild(const std::string& name) {
  return "{'EVAL', \"aF := GuiTestScreen(NIL, 'R:\\SHOT\\" + name +
         ".PNG'), QxStrfile(IF(VALTYPE(aF) == 'A', Variable2Text(aF), '{}'), 'R:\\SHOT\\" + name + ".TXT', .F.)\"}, ";
}

// The focused field emptied before typing: Home, then Del over its width.
const char* kLeeren = "65572, 65582, 65582, 65582, 65582, 65582, 65582, 65582, 65582, 65582, 65582, ";

class SepaAuftragNeu : public SepaDemo {
 protected:
  std::string read(const std::string& rel) { return fs::exists(path(rel)) ? datei(rel) : std::string(); }
  bool qtDa() const { return fs::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so"); }
  void bilderAufheben(const std::vector<std::string>& namen) {
    const char* png = std::getenv("QX_GUI_PNG_DIR");
    const fs::path keep = fs::path(png && *png ? png : std::string(QX_BINARY_DIR) + "/screenshots") / "sepa_auftrag";
    fs::create_directories(keep);
    for (const auto& n : namen) {
      const fs::path f = path("SHOT/" + n + ".PNG");
      if (fs::exists(f)) fs::copy_file(f, keep / f.filename(), fs::copy_options::overwrite_existing);
    }
  }
};

// The head as the positions window holds it after Speichern, into R:\SHOT\<name>.TXT.
std::string kopfNotiz(const std::string& name) {
  return "{'EVAL', \"QxStrfile(SEPAKOPF->ART + ' ' + TRIM(SEPAKOPF->KONTONR) + ' ' + TRIM(SEPAKOPF->UMLKONTO) + ' ' + "
         "SEPAKOPF->ABDATUM + ' ' + TRIM(SEPAKOPF->VERBAND) + ' ' + TRIM(SEPAKOPF->VERBANDKTO), 'R:\\SHOT\\" +
         name + ".TXT', .F.)\"}, ";
}
const char* kKoepfe = "opendbf('QXSEPA_K', 'SEPAKOPF'), LTRIM(STR(SEPAKOPF->(LASTREC())))";
const char* kStart = "cp_sbnr := '001', cp_sbname := 'Test', cp_datum := '15.03.2024'";

TEST_F(SepaAuftragNeu, TheClerkTypesTheOrderAndSavesItEscWritesNothing) {
  fs::create_directories(path("SHOT"));
  for (const char* gui : {"headless", "qt"}) {
    if (std::string(gui) == "qt" && !qtDa()) continue;
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    env_.set("QT_QPA_PLATFORM", "offscreen");
    fs::remove(path("SHOT/KOPF.TXT"));
    const std::vector<std::string> t = {
        kStart, kKoepfe,
        // Esc after typing: no order
        "GuiTestScript({{'CLICK', 'Neu'}, " + std::string(kLeeren) + "'1200', 13, 27, {'CLICK', 'Ende'}}), QxSepa('KZ')",
        kKoepfe,
        // typed, each field's check after Enter, then saved
        "GuiTestScript({{'CLICK', 'Neu'}, " + bild("NEU") + kLeeren + "'1200', 13, " + kLeeren + "'1360', 13, " +
            kLeeren + "'20240318', 13, " + bild("NEU_GETIPPT") +
            "{'EVAL', \"QxStrfile(cEMBankKontoNr + '|' + cEMUmlKonto + '|' + cEMABDatum, 'R:\\SHOT\\WERTE.TXT', .F.)\"}, "
            "{'CLICK', 'Speichern'}, " + kopfNotiz("KOPF") + "{'CLICK', 'Ende'}, {'CLICK', 'Ende'}}), QxSepa('KZ')",
        "GuiTestLog()"};
    const auto r = eval(t);
    ASSERT_EQ(r.size(), t.size()) << output_;
    EXPECT_EQ(r[3], r[1]) << "Esc wrote an order\n" << output_;
    EXPECT_EQ(read("SHOT/WERTE.TXT"), "1200   |1360   |20240318") << r[5];
    EXPECT_EQ(read("SHOT/KOPF.TXT"), "KZ 1200 1360 20240318  ") << r[5];
    if (std::string(gui) == "qt") {
      for (const char* n : {"NEU", "NEU_GETIPPT"}) EXPECT_EQ(read(std::string("SHOT/") + n + ".TXT"), "{}") << n;
    }
  }
  bilderAufheben({"NEU", "NEU_GETIPPT"});
}

// A direct-debit order: the date the clerk types stays when the kind of
// debit is changed after it (only a date the form proposed follows the kind).
TEST_F(SepaAuftragNeu, TheTypedCollectionDateStaysWhenTheKindChanges) {
  fs::create_directories(path("SHOT"));
  const std::vector<std::string> t = {
      kStart,
      "GuiTestScript({{'CLICK', 'Neu'}, " + std::string(kLeeren) + "'1200', 13, " + kLeeren + "'1360', 13, " + kLeeren +
          "'20240628', 13, 65654, 65576, 13, "
          "{'EVAL', \"QxStrfile(cEMABDatum + '|' + STR(nEMZArt, 1), 'R:\\SHOT\\WERTE.TXT', .F.)\"}, "
          "{'CLICK', 'Speichern'}, " + kopfNotiz("KOPF") + "{'CLICK', 'Ende'}, {'CLICK', 'Ende'}}), QxSepa('LD')",
      "GuiTestLog()"};
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(read("SHOT/WERTE.TXT"), "20240628|2") << r[2];
  EXPECT_EQ(read("SHOT/KOPF.TXT").substr(0, 17), "LD 1200 1360 2024") << r[2];
  EXPECT_NE(read("SHOT/KOPF.TXT").find(" 20240628 "), std::string::npos) << read("SHOT/KOPF.TXT");
}

// The kind of a direct debit is a choice list naming the four kinds (no
// more "(1-4)" to remember): F7 opens it, Down and Enter take the core
// debit, which the order keeps; Esc in the form writes nothing.  Under Qt
// the screen check finds nothing cut or covered, with the list open too.
TEST_F(SepaAuftragNeu, TheDebitKindIsChosenFromTheKindsByName) {
  fs::create_directories(path("SHOT"));
  for (const char* gui : {"headless", "qt"}) {
    if (std::string(gui) == "qt" && !qtDa()) continue;
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    env_.set("QT_QPA_PLATFORM", "offscreen");
    for (const char* n : {"VOR.TXT", "Z.TXT", "SHOT/KOPF.TXT", "SHOT/ZART.TXT"}) fs::remove(path(n));
    const std::vector<std::string> t = {
        kStart, kKoepfe,
        // Esc in the form after choosing: no order
        "GuiTestScript({{'CLICK', 'Neu'}, " + std::string(kLeeren) + "'1200', 13, " + kLeeren + "'1360', 13, " +
            kLeeren + "'20240628', 13, 65654, 65576, 13, 27, {'CLICK', 'Ende'}}), QxSepa('LD')",
        kKoepfe,
        "GuiTestScript({{'CLICK', 'Neu'}, " + std::string(kLeeren) + "'1200', 13, " + kLeeren + "'1360', 13, " +
            kLeeren + "'20240628', 13, {'EVAL', \"QxStrfile(GuiTestDump(), 'R:\\VOR.TXT', .F.)\"}, " + bild("LSART") +
            "65654, " + bild("LSART_LISTE") + "65576, 13, " + bild("LSART_GEWAEHLT") +
            "{'EVAL', \"QxStrfile(STR(nEMZArt, 1), 'R:\\Z.TXT', .F.)\"}, {'CLICK', 'Speichern'}, " + kopfNotiz("KOPF") +
            "{'EVAL', \"QxStrfile(STR(SEPAKOPF->ZART, 1), 'R:\\SHOT\\ZART.TXT', .F.)\"}, "
            "{'CLICK', 'Ende'}, {'CLICK', 'Ende'}}), QxSepa('LD')"};
    const auto r = eval(t);
    ASSERT_EQ(r.size(), t.size()) << output_;
    EXPECT_EQ(r[3], r[1]) << "Esc wrote an order\n" << output_;
    const std::string vor = read("VOR.TXT");
    for (const char* n :
         {"1 Firmenlastschrift", "2 Basislastschrift", "3 1.Basislastschrift", "4 Core1 Eillastschrift (Nur DE)"})
      EXPECT_NE(vor.find(n), std::string::npos) << n << "\n" << vor;
    EXPECT_EQ(vor.find("(1-4)"), std::string::npos) << vor;
    EXPECT_EQ(read("Z.TXT"), "2") << output_;
    EXPECT_EQ(read("SHOT/KOPF.TXT").substr(0, 17), "LD 1200 1360 2024") << output_;
    EXPECT_EQ(read("SHOT/ZART.TXT"), "2") << output_;
    if (std::string(gui) == "qt") {
      for (const char* n : {"LSART", "LSART_LISTE", "LSART_GEWAEHLT"})
        EXPECT_EQ(read(std::string("SHOT/") + n + ".TXT"), "{}") << n;
    }
  }
  bilderAufheben({"LSART", "LSART_LISTE", "LSART_GEWAEHLT"});
}

// The kind chosen from the keyboard alone, as a clerk without the mouse
// does it in "Lastschriftart" after the date: a typed digit takes its
// kind, Alt+Down or F4 open the list where Down or a digit moves and Enter
// takes, Esc closes the list and keeps the kind shown before; the saved
// order carries the kind chosen.  Headless and under Qt offscreen, where
// Qt's drop-down list opens and closes with the field's.
TEST_F(SepaAuftragNeu, TheDebitKindIsChosenFromTheKeyboardAlone) {
  struct Fall {
    const char* name;
    const char* tasten;
    const char* art;
  } const faelle[] = {
      {"the digit 3 typed", "'3'", "3"},
      {"Alt+Down, Down, Enter", "327720, 65576, 13", "2"},
      {"F4, the digit 3, Enter", "65651, '3', 13", "3"},
      {"F4, Down, Esc", "65651, 65576, 27", "1"},
  };
  fs::create_directories(path("SHOT"));
  for (const char* gui : {"headless", "qt"}) {
    if (std::string(gui) == "qt" && !qtDa()) continue;
    env_.set("QX_GUI", gui);
    env_.set("QT_QPA_PLATFORM", "offscreen");
    for (const Fall& f : faelle) {
      SCOPED_TRACE(std::string(gui) + ": " + f.name);
      fs::remove(path("SHOT/ZART.TXT"));
      const std::vector<std::string> t = {
          kStart,
          "GuiTestScript({{'CLICK', 'Neu'}, " + std::string(kLeeren) + "'1200', 13, " + kLeeren + "'1360', 13, " +
              kLeeren + "'20240628', 13, " + f.tasten +
              ", {'CLICK', 'Speichern'}, "
              "{'EVAL', \"QxStrfile(SEPAKOPF->ART + STR(SEPAKOPF->ZART, 1), 'R:\\SHOT\\ZART.TXT', .F.)\"}, "
              "{'CLICK', 'Ende'}, {'CLICK', 'Ende'}}), QxSepa('LD')"};
      const auto r = eval(t);
      ASSERT_EQ(r.size(), t.size()) << output_;
      EXPECT_EQ(read("SHOT/ZART.TXT"), std::string("LD") + f.art) << output_;
    }
  }
}

// The association variant: the association and its account typed as well;
// the account must belong to the association.
TEST_F(SepaAuftragNeu, TheAssociationOrderTakesItsAssociationAndAccount) {
  fs::create_directories(path("SHOT"));
  for (const char* gui : {"headless", "qt"}) {
    if (std::string(gui) == "qt" && !qtDa()) continue;
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    env_.set("QT_QPA_PLATFORM", "offscreen");
    fs::remove(path("SHOT/VBKOPF.TXT"));
    const std::vector<std::string> t = {
        std::string(kStart) + ", cp_para := 'VERBAND=on'",
        "KTO->(DBSETORDER(2), DBSEEK('K' + PADR('70000', 7)), RLOCK(), FIELDPUT(FIELDPOS('VERBAND'), 'V1'), DBUNLOCK()), "
        "KTO->VERBAND",
        "GuiTestScript({{'CLICK', 'Neu'}, " + bild("VB") + kLeeren + "'1200', 13, " + kLeeren + "'1360', 13, " +
            kLeeren + "'20240318', 13, " + kLeeren + "'V1', 13, " + kLeeren + "'70000', 13, " + bild("VB_GETIPPT") +
            "{'CLICK', 'Speichern'}, " + kopfNotiz("VBKOPF") + "{'CLICK', 'Ende'}, {'CLICK', 'Ende'}}), QxSepa('KZ', 1)",
        "GuiTestLog()"};
    const auto r = eval(t);
    ASSERT_EQ(r.size(), t.size()) << output_;
    EXPECT_EQ(read("SHOT/VBKOPF.TXT"), "KZ 1200 1360 20240318 V1 70000") << r[3];
    if (std::string(gui) == "qt") {
      for (const char* n : {"VB", "VB_GETIPPT"}) EXPECT_EQ(read(std::string("SHOT/") + n + ".TXT"), "{}") << n;
    }
  }
  bilderAufheben({"VB", "VB_GETIPPT"});
}

}  // namespace
}  // namespace qx::fibu::test
