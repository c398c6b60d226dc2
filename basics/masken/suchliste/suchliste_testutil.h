// Test scaffolding of the search lists: a test installation with a small
// table PW (NAME, GRP of one letter, ORT; index GRP+NAME) and the classic mask table
// MENU, the headless dialogs and GUI left as they were found.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateitest_util.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/driver.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::suchliste::test {

using lang::Value;

struct PwSatz {
  const char* name;
  const char* grp;
  const char* ort;
};

class SuchlisteTest : public qx::test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    dialogs::installHeadless();
    gui::setIdleGraceMs(200);
    kept_ = std::make_unique<qx::test::PublicsKept>(std::vector<std::string>{
        "n_lkey", "nCPx", "nCPy", "cp_para", "CP_SBGruppe", "oQXHaupt", "oWatch", "aMenuIni", "aMenuInfoLocal"});
    setPublic("n_lkey", Value(0));
    setPublic("cp_para", Value(""));
    setPublic("CP_SBGruppe", Value("M"));
    setPublic("oQXHaupt", Value());
    setPublic("oWatch", Value());
    setPublic("nCPx", Value(0));  // declared by the application at start
    setPublic("nCPy", Value(0));
    lang::eval("DBCREATE('K:\\QX5\\FIRMA1\\PW', {{'NAME','C',10,0},{'GRP','C',1,0},{'ORT','C',10,0}})");
    lang::eval("DBUSEAREA(.T., , 'K:\\QX5\\FIRMA1\\PW', 'PW')");
    lang::eval("PW->(ORDCREATE('K:\\QX5\\FIRMA1\\PW', , 'GRP+NAME'))");
    lang::eval("DBCREATE('C:\\QX5\\PROG\\QXMENU', {{'ART','C',1,0},{'FART','C',1,0},{'MENU','C',15,0},"
               "{'SEITE','C',2,0},{'X','N',3,0},{'Y','N',3,0},{'FLG','N',3,0},{'EINGABE','C',10,0},"
               "{'AUSGABE','C',40,0},{'FARBE','N',3,0},{'TEXT','C',120,0},{'TEXT1','C',120,0},"
               "{'TEXT2','C',120,0},{'EINGABE1','C',10,0},{'EINGABE2','C',10,0}})");
    lang::eval("DBUSEAREA(.T., , 'C:\\QX5\\PROG\\QXMENU', 'MENU')");
    lang::eval("MENU->(ORDCREATE('C:\\QX5\\PROG\\QXMENU', , 'ART+FART+MENU+SEITE'))");
    lang::eval("DBSELECTAREA('PW')");
    setPublic("aMenuIni", Value());
    write("k/QX5/FIRMA1/QXMENU.INI",
          "[PARAMETER]\r\nSCHRIFT = '10.Courier'\r\nBREITSCHRIFT = '10.Courier'\r\nZEICHENHOEHE = 16\r\n"
          "ZEICHENBREITE = 8\r\nRECHTS VERSCHIEBEN = 0\r\nHOEHE VERSCHIEBEN = 0\r\nZEILENHOEHE = 16\r\n"
          "SCHRIFTGROESSE = 0\r\n");
  }
  void TearDown() override {
    gui::test::resetGui();
    lang::eval("DBCLOSEALL()");
    kept_.reset();
    Installation::TearDown();
  }

  // Appends the records to PW (record numbers in this order).
  static void pw(const std::vector<PwSatz>& saetze) {
    for (const PwSatz& s : saetze) {
      lang::PrivateScope scope;
      lang::declarePrivate("xN", Value(s.name));
      lang::declarePrivate("xG", Value(s.grp));
      lang::declarePrivate("xO", Value(s.ort));
      lang::evalCommand("PW->(DBAPPEND()), PW->NAME := xN, PW->GRP := xG, PW->ORT := xO, PW->(DBUNLOCK())");
    }
  }

  // One record of the mask table: kind letter S, record kind, mask name,
  // page, x, y, flg, eingabe, ausgabe, farbe, text.
  static void rec(const char* fart, const char* name, int x, int y, int flg, const std::string& eingabe,
                  const std::string& ausgabe, int farbe, const std::string& text, const char* seite = "1") {
    lang::PrivateScope scope;
    lang::declarePrivate("xT", Value(text));
    lang::declarePrivate("xE", Value(eingabe));
    lang::declarePrivate("xA", Value(ausgabe));
    lang::declarePrivate("xM", Value(name));
    lang::declarePrivate("xS", Value(seite));
    lang::evalCommand(std::string("MENU->(DBAPPEND()), MENU->ART := 'S', MENU->FART := '") + fart +
                      "', MENU->MENU := xM, MENU->SEITE := xS, MENU->X := " + std::to_string(x) +
                      ", MENU->Y := " + std::to_string(y) + ", MENU->FLG := " + std::to_string(flg) +
                      ", MENU->EINGABE := xE, MENU->AUSGABE := xA, MENU->FARBE := " + std::to_string(farbe) +
                      ", MENU->TEXT := xT, MENU->(DBUNLOCK())");
  }

  // The mask PWSUCHE over group B of PW: header kopf, two caption rows,
  // columns NAME and ORT, an Enter button on row knopfZeile.
  static void pwSuche(const std::string& kopf, int knopfZeile = 9) {
    rec("I", "PWSUCHE", 2, 5, 0, "14", "30", 0, kopf, "1 ");
    rec("B", "PWSUCHE", 0, 0, 0, "", "", 0, "GRP = \"B\"");
    rec("T", "PWSUCHE", 1, 0, 0, "", "", 0, "\"Name\"");
    rec("T", "PWSUCHE", 1, 12, 0, "", "", 0, "\"Ort\"");
    rec("P", "PWSUCHE", 0, 0, 10, "", "", 0, "PW->NAME");
    rec("P", "PWSUCHE", 0, 12, 10, "", "", 0, "PW->ORT");
    rec("M", "PWSUCHE", knopfZeile, 1, 8, "=13", "=13", 0, "\"Ok\"");
  }

  // A mask over group B of PW with a name column and a picture column (the
  // tick of Def_BMP for every row of the group).
  static void bildMaske(const char* maske, const std::string& kopf) {
    rec("I", maske, 2, 5, 0, "14", "30", 0, kopf, "1 ");
    rec("B", maske, 0, 0, 0, "", "", 0, "GRP = \"B\"");
    rec("T", maske, 1, 0, 0, "", "", 0, "\"Name\"");
    rec("T", maske, 1, 12, 0, "", "", 0, "\"Gruppe B\"");
    rec("P", maske, 0, 0, 10, "", "", 0, "PW->NAME");
    rec("P", maske, 0, 12, 10, "", "", 0, "Def_BMP(IIF(PW->GRP == 'B', 'ja', 'nein'))");
  }

  static table::WorkArea& area() { return *table::areaByAlias("PW"); }
  static long long recno() { return area().recno(); }
  static std::string name() {
    Value v = area().get("NAME");
    std::string s = v.isText() ? v.text() : std::string();
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }

 private:
  std::unique_ptr<qx::test::PublicsKept> kept_;
};

}  // namespace qx::suchliste::test
