// Test scaffolding of the classic menus: the test installation with the two
// mask tables QXMENU.DBF (alias MENU) and QXEMASK.DBF (alias EMASK) in the
// program folder, with the full record structure and the key index, and
// helpers that append records.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateitest_util.h"
#include "basics/masken/menues/anschluss.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/driver.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/lang/eval.h"
#include "platform/lang/value.h"
#include "platform/table/workarea.h"

// Records are written with designated initializers naming only the fields
// a test needs; the others keep their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace qx::menues::test {

using lang::Value;

// One QXMENU record; unnamed fields stay blank.
struct MSatz {
  std::string art = "M";
  std::string fart;
  std::string menu;
  std::string seite = "1";
  std::string pos;
  std::string text, text1, text2;
  std::string eingabe, eingabe1, eingabe2, ausgabe;
  double flg = 0, x = 0, y = 0, farbe = 0, invY = 0, invLg = 0;
  std::string datum;
};

// One QXEMASK record.
struct ESatz {
  std::string emask;
  std::string seite = "1";
  std::string pos;
  std::string name, pict;
  double flg = 0, nkomma = 0, x = 0, y = 0, farbe = 0, status = 0;
  std::string uprVor, uprNach, uprBeding;
  std::string sayDisp, sayAlias, saySuch;
  double sayNtx = 0, sayX = 0, sayY = 0, sayLg = 0;
};

inline constexpr const char* kMenuStruktur =
    "{{'ART','C',1,0},{'FART','C',1,0},{'MENU','C',15,0},{'SEITE','C',1,0},{'POS','C',3,0},"
    "{'TEXT','C',120,0},{'TEXT1','C',120,0},{'TEXT2','C',120,0},{'FLG','N',3,0},"
    "{'EINGABE','C',60,0},{'EINGABE1','C',60,0},{'EINGABE2','C',60,0},{'AUSGABE','C',60,0},"
    "{'X','N',3,0},{'Y','N',3,0},{'FARBE','N',3,0},{'INV_Y','N',3,0},{'INV_LG','N',3,0},{'DATUM','C',8,0}}";
inline constexpr const char* kEmaskStruktur =
    "{{'ART','C',1,0},{'EMASK','C',15,0},{'SEITE','C',1,0},{'POS','C',3,0},{'NAME','C',60,0},"
    "{'FLG','N',3,0},{'NKOMMA','N',2,0},{'PICT','C',60,0},{'X','N',3,0},{'Y','N',3,0},{'FARBE','N',3,0},"
    "{'STATUS','N',1,0},{'UPR_VOR','C',120,0},{'UPR_NACH','C',120,0},{'UPR_BEDING','C',120,0},"
    "{'NTX_NR','N',2,0},{'NTX_ORDER','N',2,0},{'NTX_FPOS','N',3,0},{'SAY_DISP','C',120,0},"
    "{'SAY_ALIAS','C',10,0},{'SAY_SUCH','C',120,0},{'SAY_NTX','N',2,0},{'SAY_X','N',3,0},{'SAY_Y','N',3,0},"
    "{'SAY_LG','N',3,0}}";

class MaskenTabellen : public qx::test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    const table::KeepArea keep;
    lang::eval(std::string("DBCREATE('C:\\QX5\\PROG\\QXMENU', ") + kMenuStruktur + ")");
    lang::eval("DBUSEAREA(.T., , 'C:\\QX5\\PROG\\QXMENU', 'MENU', .T.)");
    lang::eval("MENU->(ORDCREATE('C:\\QX5\\PROG\\QXMENU', , 'ART+FART+MENU+SEITE+POS'))");
    lang::eval(std::string("DBCREATE('C:\\QX5\\PROG\\QXEMASK', ") + kEmaskStruktur + ")");
    lang::eval("DBUSEAREA(.T., , 'C:\\QX5\\PROG\\QXEMASK', 'EMASK', .T.)");
    lang::eval("EMASK->(ORDCREATE('C:\\QX5\\PROG\\QXEMASK', , 'ART+EMASK+SEITE+POS'))");
  }
  void TearDown() override {
    for (const char* alias : {"MENU", "EMASK"})
      if (table::selectArea(std::string_view(alias))) table::closeArea();
    Installation::TearDown();
  }

  // Appends the record; returns its record number.
  static std::uint32_t menu(const MSatz& s) {
    const table::KeepArea keep;
    table::WorkArea& a = *table::areaByAlias("MENU");
    table::selectArea(a.number());
    a.append();
    auto t = [&](const char* f, const std::string& v) { a.put(f, Value(v)); };
    auto n = [&](const char* f, double v) { a.put(f, Value(v)); };
    t("ART", s.art), t("FART", s.fart), t("MENU", s.menu), t("SEITE", s.seite), t("POS", s.pos);
    t("TEXT", s.text), t("TEXT1", s.text1), t("TEXT2", s.text2), t("EINGABE", s.eingabe);
    t("EINGABE1", s.eingabe1), t("EINGABE2", s.eingabe2), t("AUSGABE", s.ausgabe), t("DATUM", s.datum);
    n("FLG", s.flg), n("X", s.x), n("Y", s.y), n("FARBE", s.farbe), n("INV_Y", s.invY), n("INV_LG", s.invLg);
    a.commit();
    a.unlock();
    return a.recno();
  }
  static std::uint32_t emask(const ESatz& s) {
    const table::KeepArea keep;
    table::WorkArea& a = *table::areaByAlias("EMASK");
    table::selectArea(a.number());
    a.append();
    auto t = [&](const char* f, const std::string& v) { a.put(f, Value(v)); };
    auto n = [&](const char* f, double v) { a.put(f, Value(v)); };
    t("ART", "P"), t("EMASK", s.emask), t("SEITE", s.seite), t("POS", s.pos), t("NAME", s.name);
    t("PICT", s.pict), t("UPR_VOR", s.uprVor), t("UPR_NACH", s.uprNach), t("UPR_BEDING", s.uprBeding);
    t("SAY_DISP", s.sayDisp), t("SAY_ALIAS", s.sayAlias), t("SAY_SUCH", s.saySuch);
    n("FLG", s.flg), n("NKOMMA", s.nkomma), n("X", s.x), n("Y", s.y), n("FARBE", s.farbe), n("STATUS", s.status);
    n("SAY_NTX", s.sayNtx), n("SAY_X", s.sayX), n("SAY_Y", s.sayY), n("SAY_LG", s.sayLg);
    a.commit();
    a.unlock();
    return a.recno();
  }
};

// The tables and what a classic window needs besides: the menu settings
// (cells of 8 x 16, font "10.Courier"), the menus in front of the headless
// dialogs, a scope for the test's privates, and the GUI as it was found.
class MenuFenster : public MaskenTabellen {
 protected:
  void SetUp() override {
    MaskenTabellen::SetUp();
    write("k/QX5/FIRMA1/QXMENU.INI",
          "[PARAMETER]\r\nSCHRIFT= '10.Courier'\r\nBREITSCHRIFT= '12.Courier'\r\nZEICHENHOEHE= 16\r\n"
          "ZEICHENBREITE= 8\r\nRECHTS VERSCHIEBEN= 0\r\nHOEHE VERSCHIEBEN= 0\r\nZEILENHOEHE= 1\r\n"
          "SCHRIFTGROESSE= 0\r\n");
    for (const char* n : {"aMenuIni", "aMenuInfoLocal", "oQXHaupt", "oWatch", "CP_TAB_SPERREN"}) setPublic(n, Value());
    setPublic("CP_SBGruppe", Value("M"));
    setPublic("n_lkey", Value(0));
    setPublic("cp_para", Value(""));  // not in developer mode unless a test says so
    gui::setIdleGraceMs(200);
    dialogs::installHeadless();
    vorher_ = installMenuHooks();
    scope_ = std::make_unique<lang::PrivateScope>();
  }
  void TearDown() override {
    scope_.reset();
    gui::test::resetGui();
    gui::GuiThread::current().setAppWindow(nullptr);
    installDialogHooks(vorher_);
    MaskenTabellen::TearDown();
  }

  DialogHooks* vorher_ = nullptr;
  std::unique_ptr<lang::PrivateScope> scope_;
  qx::test::PublicsKept kept_{{"aMenuIni", "aMenuInfoLocal", "CP_Insert", "CP_Schrift", "CP_FREMDSPRACHE", "n_lkey",
                               "oQXHaupt", "oWatch", "CP_SBGruppe", "CP_TAB_SPERREN", "ms_button", "cp_datum"}};
};

}  // namespace qx::menues::test
