// The compare run over the directory definitions: per active directory
// export definition, the files of its folder (definition INI, section
// VERGL: VERZ the folder, MASKEN the file masks) that are new or changed
// since their last upload, copied into EXPORT\VERZ<nummer>\ for the
// directory transfer.  The compare table VERGL\VERZ<nummer>.DBF (NAME C 50,
// GROESSE N 12, AENDDAT C 8, AENDZEIT C 8: one record per file uploaded)
// only loses the records of files that are gone; the transfer adds them.
#include <cstdlib>
#include <string>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "connect/connect.h"
#include "connect/connect_intern.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx::connect {

using intern::textVar;
using intern::feldText;

namespace {



int sekunden(const std::string& hhmmss) {
  if (hhmmss.size() < 8) return -1;
  return std::atoi(hhmmss.substr(0, 2).c_str()) * 3600 + std::atoi(hhmmss.substr(3, 2).c_str()) * 60 +
         std::atoi(hhmmss.substr(6, 2).c_str());
}

}  // namespace

const table::Structure& verzVerglStruktur() {
  static const table::Structure s = {{"NAME", 'C', 50, 0}, {"GROESSE", 'N', 12, 0}, {"AENDDAT", 'C', 8, 0},
                                     {"AENDZEIT", 'C', 8, 0}};
  return s;
}

bool dateiGeaendert(table::WorkArea* vergl, bool gefunden, double groesse, const std::string& datum,
                    const std::string& zeit) {
  if (!gefunden) return true;
  const Value g = vergl->get(std::string_view("GROESSE"));
  if (!g.isNumber() || g.asDouble() != groesse) return true;
  if (feldText(vergl, "AENDDAT") != datum) return true;
  const std::string alt = feldText(vergl, "AENDZEIT");
  if (alt == zeit) return false;
  // A shift of exactly one hour is the summer time of another file system.
  return std::abs(sekunden(alt) - sekunden(zeit)) != 3600;
}

int QxCo_LaufVergleichVerz() {
  const std::string verz = textVar("cMandantVerz");
  const std::string stufe = textVar("cStufe");
  table::WorkArea* k = table::areaByAlias("COKOPF");
  if (!k) return 0;
  const int vorher = table::currentAreaNumber();
  table::selectArea(k->number());
  QXSEEK("COKOPF", 1, Value("EVERZ"), Value(""), 1);
  for (; !k->eof() && feldText(k, "ART") == "VERZ" && feldText(k, "EXPIMP") == "E";
       table::selectArea(k->number()), k->skip(1)) {
    Value p;
    if (lang::tryGetVariable("oProgress", p))
      if (auto pr = progressOf(p)) pr->weiter(1);
    if (feldText(k, "INAKTIV") == "J") continue;
    if (stufe != "0" && stufe != feldText(k, "STUFE")) continue;
    const Value ini = INIRead(feldText(k, "INI"));
    const Value v = INIFind(ini, Value("VERGL"), "VERZ");
    const std::string ordner = PruefBackSlash(textutil::rtrim(v.isText() ? v.text() : std::string()));
    const Value masken = INIFindArray(ini, Value("VERGL"), "MASKEN");
    const std::string nummer = feldText(k, "NUMMER");
    const std::string exportVerz = verz + "EXPORT\\VERZ" + nummer + "\\";
    if (ordner.empty() || !os::isDirectory(ordner)) {
      QxCo_LogEintrag("QXCO_FEHLER", ordner + ": Verzeichnis nicht vorhanden!");
      continue;
    }
    const std::string tabelle = verz + "VERGL\\VERZ" + nummer + ".DBF";
    if (!os::exists(tabelle)) table::createTable(tabelle, verzVerglStruktur(), "DBFNTX");
    // Records of files that are gone are removed.
    {
      table::WorkArea* a = table::useArea(true, "DBFNTX", tabelle, "VERGL", false);
      for (a->goTop(); !a->eof(); a->skip(1))
        if (!os::exists(ordner + textutil::rtrim(feldText(a, "NAME")))) a->deleteRecord();
      a->pack();
      closedbf("VERGL");
    }
    table::WorkArea* vergl = table::useArea(true, "DBFNTX", tabelle, "VERGL", true);
    vergl->orderCreate(verz + "VERGL\\VERZ" + nummer + ".NTX", "upper(name)", Value(), false);
    if (!os::isDirectory(exportVerz)) QxDirMake(exportVerz);
    else QxDirDelete(exportVerz, "*.*");
    if (masken.isArray())
      for (const Value& m : masken.arr().items) {
        if (!m.isText()) continue;
        const Value liste = lang::callFunction("DIRECTORY", {Value(ordner + textutil::rtrim(m.text())), Value("")});
        if (!liste.isArray()) continue;
        for (const Value& e : liste.arr().items) {
          const auto& x = e.arr().items;
          const std::string name = x[0].text();
          if (x.size() > 4 && x[4].isText() && x[4].text().find('S') != std::string::npos) continue;
          const bool gefunden = vergl->seek(Value(textutil::upperAscii(name)), false);
          const std::string datum = lang::callFunction("DTOS", {x[2]}).text();
          if (dateiGeaendert(vergl, gefunden, x[1].asDouble(), datum, x[3].text()))
            QXFILECOPY(ordner + name, exportVerz + name);
        }
      }
    closedbf("VERGL");
  }
  table::selectArea(vorher);
  return 0;
}

}  // namespace qx::connect

namespace {
using qx::lang::Value;
QX_FUNCTION(QxCo_LaufVergleichVerz) { return Value(static_cast<long long>(qx::connect::QxCo_LaufVergleichVerz())); }
}  // namespace
