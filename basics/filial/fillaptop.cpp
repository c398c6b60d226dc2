// A laptop installation starts as a copy of the central data with the
// generic folder word "LAPTOP0" in its exchange folders; SetLapTop gives it
// its own number.
#include "basics/filial/fillaptop.h"

#include "basics/filial/filhilfe.h"
#include "basics/filial/filsocket.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"

namespace qx::filial {

using textutil::trim;

namespace {

std::string ersetzen(std::string s, std::string_view von, std::string_view nach) {
  if (von.empty()) return s;
  for (std::size_t p = 0; (p = s.find(von, p)) != std::string::npos; p += nach.size()) s.replace(p, von.size(), nach);
  return s;
}

// Opens a table by its catalogue name unless its alias is open; true when
// it was opened here.
bool oeffnenWennNoetig(const char* name, const char* alias) {
  if (table::areaByAlias(alias)) return false;
  katalogOeffnen(name);
  return table::areaByAlias(alias) != nullptr;
}

}  // namespace

void AngebotsNummerErmitteln() {
  table::KeepArea keep;
  const bool sysHier = oeffnenWennNoetig("QXSYSDAT", "SYSDAT");
  bool angkHier = false;
  if (!table::areaByAlias("ANGK")) {
    try {
      usedbf("QXANGK", "ANGK", Value("INDEX=QXANGK"), "INDEX EXCLUSIVE");
    } catch (const std::exception&) {
    }
    angkHier = table::areaByAlias("ANGK") != nullptr;
  }
  privat("tfOpenAngk", Value(angkHier));
  std::string nummer;
  // The walk needs the offers' order 1 (kind and number); a table opened
  // without it gives no number.
  if (table::WorkArea* angk = table::areaByAlias("ANGK"); angk && angk->orderCount() > 0) {
    table::selectArea(angk->number());
    angk->setOrder(1);
    for (angk->seek(Value("A"), true); !angk->eof() && trim(feldText(*angk, "FART")) == "A"; angk->skip(1)) {
      const std::string n = trim(feldText(*angk, "NUMMER"));
      if (!n.empty() && n != nummer) nummer = n;
    }
  }
  // An installation without the merchandise system keeps no offer number:
  // its system record has no field for it, and the switch goes on.
  table::WorkArea* sys = table::areaByAlias("SYSDAT");
  if (sys && sys->fieldPos("LFDNR_A") > 0) {
    table::selectArea(sys->number());
    sys->goTo(1);
    if (satzlock()) {
      sys->put("LFDNR_A", Value::integer(std::atoll(nummer.c_str()) + 1));
      sys->unlock();
    }
  }
  if (angkHier) closeAlias("ANGK");
  if (sysHier) closeAlias("SYSDAT");
  CRTBOX(Value("Angebotsnummer wurde ermittelt!"));
  dialogs::Pause(0.5);
}

void SetLapTop(std::string_view laptopArg, std::string_view alt) {
  const std::string laptop = textutil::upperAscii(std::string(laptopArg));
  table::KeepArea keep;
  oeffnenWennNoetig("QXSYSDAT", "SYSDAT");
  table::WorkArea* sys = table::areaByAlias("SYSDAT");
  if (!sys) return;
  table::selectArea(sys->number());
  sys->goTo(1);
  if (trim(feldText(*sys, "FIL_NR")) == "Z" || trim(laptop).empty()) return;
  if (!satzlock()) return;
  sys->put("FIL_NR", Value(laptop));
  sys->unlock();
  AngebotsNummerErmitteln();

  const bool fsHier = oeffnenWennNoetig("FILSYS", "FILSYS");
  if (table::WorkArea* fs = table::areaByAlias("FILSYS")) {
    table::selectArea(fs->number());
    fs->goTo(1);
    if (!satzlock()) {
      if (fsHier) closeAlias("FILSYS");
      return;
    }
    const std::string neu = "LAPTOP" + laptop;
    fs->put("HIER", Value(neu));
    for (const char* f : {"EXP_LW", "EXP_WRITE", "IMP_LW", "IMP_READ"})
      fs->put(f, Value(ersetzen(textutil::upperAscii(feldText(*fs, f)), alt, neu)));
    const int pos = fs->fieldPos("ABEXPNEUJN");
    if (pos > 0 && fs->fields()[static_cast<std::size_t>(pos - 1)].type == 'C') {
      const Value dbi = INIRead("QxFilSys.DBI");
      const Value sektion("LAPTOP-" + laptop);
      fs->put("ABEXPNEUJN", Value(satz::valueText(INIFind(dbi, sektion, "NEUER-EXPORT"))));
      if (fs->fieldPos("SBNR")) fs->put("SBNR", Value(satz::valueText(INIFind(dbi, sektion, "SBNR"))));
      std::string wert;
      if (trim(feldText(*fs, "ABEXPNEUJN")) == "J" &&
          !QxIfMonitorParameter(trim(feldText(*fs, "SBNR")), "QXMO_SOCKETDATEICOPYFROM", wert))
        QxMsgBox("Neuer Transfer aktiv, aber nicht in Monitor definiert!");
    }
    fs->unlock();
    if (fsHier) closeAlias("FILSYS");
  }
  if (lang::isFunction("SetLaptopZusatz")) lang::callFunction("SetLaptopZusatz", {Value(std::string(alt))});
  CRTBOX(Value("Laptop " + laptop + "  umgestellt !"));
  dialogs::Pause(5);
}

}  // namespace qx::filial

using qx::lang::args::textOr;

QX_FUNCTION(SetLapTop) {
  qx::filial::SetLapTop(textOr(args[0]), args.size() > 1 && args[1].isText() ? args[1].text() : "LAPTOP0");
  return {};
}
QX_FUNCTION(AngebotsNummerErmitteln) {
  qx::filial::AngebotsNummerErmitteln();
  return qx::lang::Value("");
}
