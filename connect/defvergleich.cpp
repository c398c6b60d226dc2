// The compare definition dialogs: the compare switch of a field, the
// directory definitions (folder, file masks, name; section VERGL of the
// definition INI: VERZ the folder, MASKEN the masks as an array of texts),
// their removal, and the removal of a definition's compare table.
//
// The masks are typed as one text separated by commas ("*.jpg, *.png").
// They are split at the commas and trimmed, never evaluated: a mask is a
// file name pattern, without quotes, braces or folder separators, so a
// text that is none is refused instead of run.  New directory definitions
// are numbered under a lock of the definition table, so two program
// instances cannot take the same number, and past 99 (two digits) none is
// made.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "connect/connect.h"
#include "connect/connect_intern.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/table/workarea.h"

namespace qx::connect {

using intern::textVar;
using intern::feldText;
using intern::esc;
using intern::loeschen;

namespace {




void browserNeu() {
  lang::evalCommand("IIF(TYPE('oProjekt') == 'O' .AND. LEN(oProjekt:aBrowser) >= 1, "
                    "oProjekt:aBrowser[1]:DatenLaden('REFRESH'), NIL)");
}

bool bestaetigt() {
  // The yes/no box ("JN": Ja first).
  const Value a = QxMsgBox("Wirklich l\x94schen?", Value("JN"));
  return a.isText() && a.text() == "J";
}

std::string verglVerz() { return mandantVerz() + "VERGL\\"; }


}  // namespace

bool maskenListe(std::string_view text, std::vector<std::string>& masken) {
  masken.clear();
  std::string teil;
  auto ende = [&] {
    std::string m = textutil::trim(teil);
    teil.clear();
    if (m.empty() || m.find_first_of("\"'{}\\/;") != std::string::npos) return false;
    masken.push_back(m);
    return true;
  };
  for (char c : text) {
    if (c == ',') {
      if (!ende()) return false;
    } else {
      teil += c;
    }
  }
  return ende();
}

int QxCo_DefVergleich() {
  if (!pruefeMandant()) return 0;
  QxCo_PosUpdateLauf();
  lang::callFunction("QXPROJEKT", {Value("QxCo_DefVergleich.MSK")});
  return 0;
}

int QxCo_DefVergleichVerzEdit(bool neu);

int QxCo_DefVergleichEdit() {
  table::WorkArea* k = table::areaByAlias("COKOPF");
  if (!k || k->eof() || textutil::trim(feldText(k, "NAME")).empty()) return 0;
  if (feldText(k, "ART") == "VERZ") return QxCo_DefVergleichVerzEdit(false);
  lang::callFunction("QXPROJEKT", {Value("QxCo_DefVergleichEdit.MSK")});
  return 0;
}

int QxCo_DefVergleichFeldAktiv() {
  table::WorkArea* p = table::areaByAlias("COPOS");
  if (!p || p->eof() || textutil::trim(feldText(p, "NUMMER")).empty()) return 0;
  const int vorher = table::currentAreaNumber();
  table::selectArea(p->number());
  if (!satzlock()) {
    table::selectArea(vorher);
    return 0;
  }
  p->put("VERGLAKTIV", Value(feldText(p, "VERGLAKTIV") == "N" ? " " : "N"));
  p->unlock();
  table::selectArea(vorher);
  browserNeu();
  return 0;
}

bool QxCo_DefVergleichVerzEditMaskenPruef() {
  std::vector<std::string> m;
  return maskenListe(textVar("cEMMaske"), m);
}

int QxCo_DefVergleichVerzEdit(bool neu) {
  lang::PrivateScope scope;
  lang::declarePrivate("cEMVerz", Value(""));
  lang::declarePrivate("cEMMaske", Value("*.*"));
  lang::declarePrivate("cEMName", Value(""));
  table::WorkArea* k = table::areaByAlias("COKOPF");
  table::WorkArea* p = table::areaByAlias("COPOS");
  if (!k || !p) return 0;
  if (!neu) {
    if (k->eof() || textutil::trim(feldText(k, "NAME")).empty()) return 0;
    if (feldText(k, "ART") != "VERZ") {
      QxMsgBox("Es k\x94nnen nur Verzeichnisse ge\x84ndert werden!");
      return 0;
    }
    const Value ini = INIRead(feldText(k, "INI"));
    lang::setVariable("cEMName", Value(feldText(k, "NAME")));
    const Value v = INIFind(ini, Value("VERGL"), "VERZ");
    lang::setVariable("cEMVerz", Value(v.isText() ? v.text() : std::string()));
    std::string masken;
    const Value m = INIFindArray(ini, Value("VERGL"), "MASKEN");
    if (m.isArray())
      for (const Value& x : m.arr().items)
        if (x.isText()) masken += (masken.empty() ? "" : ",") + x.text();
    lang::setVariable("cEMMaske", Value(masken));
  }
  for (;;) {
    lang::callFunction("QXPROJEKT", {Value("QxCo_DefVergleichVerzEdit.MSK")});
    if (esc()) return 0;
    if (QxCo_DefVergleichVerzEditMaskenPruef()) break;
    QxMsgBox("Dateimasken ung\x81ltig!");
  }
  std::vector<std::string> masken;
  maskenListe(textVar("cEMMaske"), masken);
  std::vector<Value> mw;
  for (const std::string& m : masken) mw.push_back(Value(m));
  const int vorher = table::currentAreaNumber();
  table::selectArea(k->number());
  Value ini;
  if (neu) {
    // The number is taken and the records made under the table's lock.
    bool gesperrt = false;
    for (int i = 0; i < 50 && !(gesperrt = k->flock()); ++i) dialogs::Pause(0.1);
    if (!gesperrt) {
      table::selectArea(vorher);
      QxMsgBox("Definitionstabelle in Benutzung - bitte sp\x84ter noch einmal!");
      return 0;
    }
    int hoechste = 0;
    for (std::uint32_t r = 1; r <= k->lastRec(); ++r) {
      k->goTo(r);
      hoechste = std::max(hoechste, std::atoi(feldText(k, "NUMMER").c_str()));
    }
    if (hoechste >= 99) {
      k->unlock();
      table::selectArea(vorher);
      QxMsgBox("Keine Definitionsnummer mehr frei (01 bis 99)!");
      return 0;
    }
    const std::string nummer = (hoechste + 1 < 10 ? "0" : "") + std::to_string(hoechste + 1);
    Value d;
    lang::tryGetVariable("cp_datum", d);
    p->appendFilled({{1, Value(nummer)},
                     {2, Value("001")},
                     {3, Value("VERZ")},
                     {7, Value(datkurz(d.isText() ? d.text() : std::string()))},
                     {8, lang::callFunction("TIME")}});
    table::selectArea(k->number());
    satzadd();
    k->put("NUMMER", Value(nummer));
    k->put("EXPIMP", Value("E"));
    k->put("ART", Value("VERZ"));
    k->put("INAKTIV", Value("N"));
    ini = INIRead("");
  } else {
    if (!satzlock()) {
      table::selectArea(vorher);
      return 0;
    }
    ini = INIRead(feldText(k, "INI"));
  }
  k->put("NAME", Value(textutil::rtrim(textVar("cEMName"))));
  ini = INISet(ini, Value("VERGL"), "VERZ", Value(textVar("cEMVerz")));
  ini = INISet(ini, Value("VERGL"), "MASKEN", Value::array(mw));
  k->put("INI", INIWrite(ini, {}, true));
  k->unlock();
  table::selectArea(vorher);
  return 0;
}

int QxCo_DefVergleichVerzLoesch() {
  table::WorkArea* k = table::areaByAlias("COKOPF");
  if (!k || k->eof() || textutil::trim(feldText(k, "NAME")).empty()) return 0;
  if (feldText(k, "ART") != "VERZ") {
    QxMsgBox("Es k\x94nnen nur Verzeichnisse gel\x94scht werden!");
    return 0;
  }
  if (!bestaetigt()) return 0;
  loeschen(verglVerz() + "VERZ" + feldText(k, "NUMMER") + ".DBF");
  const int vorher = table::currentAreaNumber();
  table::selectArea(k->number());
  if (!satzlock()) {
    table::selectArea(vorher);
    return 0;
  }
  delsatz();
  k->unlock();
  table::selectArea(vorher);
  return 0;
}

int QxCo_DefVergleichDBFLoesch() {
  table::WorkArea* k = table::areaByAlias("COKOPF");
  if (!k || k->eof() || textutil::trim(feldText(k, "NAME")).empty()) return 0;
  if (!bestaetigt()) return 0;
  if (feldText(k, "ART") == "VERZ")
    loeschen(verglVerz() + "VERZ" + feldText(k, "NUMMER") + ".DBF");
  else
    loeschen(verglVerz() + textutil::rtrim(feldText(k, "DATEINAME")));
  return 0;
}

}  // namespace qx::connect

namespace {
using qx::lang::Value;
QX_FUNCTION(QxCo_DefVergleich) { return Value(static_cast<long long>(qx::connect::QxCo_DefVergleich())); }
QX_FUNCTION(QxCo_DefVergleichEdit) { return Value(static_cast<long long>(qx::connect::QxCo_DefVergleichEdit())); }
QX_FUNCTION(QxCo_DefVergleichFeldAktiv) {
  return Value(static_cast<long long>(qx::connect::QxCo_DefVergleichFeldAktiv()));
}
QX_FUNCTION(QxCo_DefVergleichVerzEdit) {
  const bool neu = args.size() > 0 && args[0].isLogical() && args[0].isTrue();
  return Value(static_cast<long long>(qx::connect::QxCo_DefVergleichVerzEdit(neu)));
}
QX_FUNCTION(QxCo_DefVergleichVerzEditMaskenPruef) { return Value(qx::connect::QxCo_DefVergleichVerzEditMaskenPruef()); }
QX_FUNCTION(QxCo_DefVergleichVerzLoesch) {
  return Value(static_cast<long long>(qx::connect::QxCo_DefVergleichVerzLoesch()));
}
QX_FUNCTION(QxCo_DefVergleichDBFLoesch) {
  return Value(static_cast<long long>(qx::connect::QxCo_DefVergleichDBFLoesch()));
}
}  // namespace
