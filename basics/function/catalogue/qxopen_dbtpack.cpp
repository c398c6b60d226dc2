// The memo side-table pack: an owner table and its memo side table are
// copied into fresh tables with every text rewritten as a gapless chain,
// and both files are then replaced together.
//
// Both fresh tables are written in full (into the target folders, under
// staging names) before either original is touched; then the four (or
// more, with memo files) renames put them in place, and a failing rename
// puts the originals back.  So the owner's head numbers and the side
// table's records are always replaced as a pair: after a failure both
// originals stay as they were.
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/catalogue/katalog.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/os/fileops.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx {

using namespace katalog;

namespace {

std::string ohneDbf(const std::string& path) {
  std::string p = path;
  if (up(p).size() >= 4 && up(p).substr(p.size() - 4) == ".DBF") p.resize(p.size() - 4);
  return p;
}

// The file of a catalogue table the pack replaces.
std::string zielDatei(const std::string& entry, const std::string& dir) {
  std::string d = text(entry, "DATEI");
  if (d.find('\\') == std::string::npos) d = dir + d;
  if (!(d.size() > 1 && d[1] == ':')) d = publicText("cQXLaufwerk") + d;
  return d;
}

// The files of a table: its data file and the memo file beside it.
std::vector<std::string> dateienVon(const std::string& base) {
  std::vector<std::string> out{base + ".DBF"};
  for (const char* ext : {".DBT", ".FPT"})
    if (os::exists(base + ext)) out.push_back(base + ext);
  return out;
}

void loesche(const std::string& path) {
  std::error_code ec;
  if (os::exists(path)) os::deleteFile(path, ec);
}

struct Umbenennung {
  std::string von, nach;
};

// Puts staged tables in place: every target file is moved aside first, the
// staged file takes its name; on any failure everything done is undone.
bool tausche(const std::vector<std::pair<std::string, std::string>>& tabellen) {
  std::vector<Umbenennung> getan;
  std::vector<std::string> alte;
  auto rueckgaengig = [&] {
    std::error_code ec;
    for (auto it = getan.rbegin(); it != getan.rend(); ++it) os::renameFile(it->nach, it->von, ec);
  };
  for (const auto& [stage, ziel] : tabellen) {
    // Memo files of the target that the fresh table does not have stay.
    for (const std::string& s : dateienVon(stage)) {
      const std::string ext = s.substr(s.size() - 4);
      const std::string z = ziel + ext;
      const std::string alt = ziel + "$ALT" + ext;
      std::error_code ec;
      loesche(alt);
      if (os::exists(z)) {
        if (!os::renameFile(z, alt, ec)) {
          rueckgaengig();
          return false;
        }
        getan.push_back({z, alt});
        alte.push_back(alt);
      }
      if (!os::renameFile(s, z, ec)) {
        rueckgaengig();
        return false;
      }
      getan.push_back({s, z});
    }
  }
  for (const std::string& a : alte) loesche(a);
  return true;
}

// Closes the pack's work areas and removes its scratch files, whatever way
// the pack ends.
struct Aufraeumen {
  std::vector<std::string> aliase;
  std::vector<std::string> dateien;
  ~Aufraeumen() {
    for (const std::string& a : aliase) {
      try {
        schliesse(a);
      } catch (...) {
      }
    }
    for (const std::string& d : dateien)
      for (const std::string& f : dateienVon(ohneDbf(d))) loesche(f);
  }
};

}  // namespace

int QxDbtPack(std::string_view cAlias, std::string_view cRubrik, std::string_view cDBTAlias,
              std::string_view cRubrikDBT, std::string_view cFeld, bool tfMeldung) {
  const std::string temp = publicText("cQXTemp") + trim(publicText("cQXFirma"));
  const std::string neuBT = temp + "BT.DBF";
  const std::string neuBF = temp + "BF.DBF";
  const std::string rubrik = up(cRubrik), rubrikDBT = up(cRubrikDBT);

  const bool wiederOeffnen = table::areaByAlias(cAlias) != nullptr;
  if (wiederOeffnen) {
    schliesse(cAlias);
    schliesse(cDBTAlias);
  }
  auto oeffneWieder = [&] {
    if (!wiederOeffnen) return;
    opendbf(rubrik);
    opendbf(rubrikDBT);
  };

  std::string dirF, dirT;
  {
    OpenMode exklusiv(true);
    dirF = opendbf(rubrik, "PackDBF");
    if (table::WorkArea* a = table::areaByAlias("PackDBF"); a && !dirF.empty()) a->orderListClear();
    dirT = opendbf(rubrikDBT, "PackDBT");
  }
  if (dirF.empty() || dirT.empty() || table::netErr()) {
    if (tfMeldung) meldung("Datei in Benutzung");
    return 1;
  }

  int ergebnis = 2;
  {
    Aufraeumen auf;
    auf.aliase = {"NEUDBF", "NEUDBT", "PackDBF", "PackDBT"};
    auf.dateien = {neuBT, neuBF};
    table::WorkArea* packF = table::areaByAlias("PackDBF");
    table::WorkArea* packT = table::areaByAlias("PackDBT");
    const std::string zielT = ohneDbf(zielDatei(rubrikDBT, dirT));
    const std::string zielF = ohneDbf(zielDatei(rubrik, dirF));
    const std::string stageT = zielT + "$NEU.DBF", stageF = zielF + "$NEU.DBF";
    auf.dateien.push_back(stageT);
    auf.dateien.push_back(stageF);

    const bool geschrieben = unterFalle([&] {
      table::copyStructure(*packT, neuBT);
      table::copyStructure(*packF, neuBF);
      table::WorkArea* neuT = table::useArea(true, packT->engine().name, neuBT, "NEUDBT", false);
      table::WorkArea* neuF = table::useArea(true, packF->engine().name, neuBF, "NEUDBF", false);
      if (!neuT || !neuF) lang::raiseError(lang::kGenOpen, "Fresh table not available", "QxDbtPack");
      const std::uint32_t n = packF->lastRec();
      for (std::uint32_t r = 1; r <= n; ++r) {
        packF->goTo(r);
        table::selectArea(neuF->number());
        if (!neuF->append()) lang::raiseError(lang::kGenAppendLock, "Append failed", "QxDbtPack");
        for (int i = 1; i <= neuF->fieldCount(); ++i) {
          const int src = packF->fieldPos(neuF->fieldName(i));
          if (src > 0) neuF->put(i, packF->get(src));
        }
        const Value kopf = neuF->get(cFeld);
        if (kopf.isNumber() && kopf.asInt() > 0) {
          // By name: the memo chains are the record folder's, above the catalogue.
          const Value text = lang::callFunction("DBTRead", {kopf, Value("PackDBT")});
          const Value neu = lang::callFunction("dbtwrite", {Value(0), Value("NEUDBT"), Value(""), text});
          table::selectArea(neuF->number());
          neuF->put(cFeld, neu);
        }
      }
      neuF->unlock();
      neuT->unlock();
      table::exportTo(*neuT, stageT, neuT->engine().name);
      table::exportTo(*neuF, stageF, neuF->engine().name);
    });
    for (const char* a : {"NEUDBF", "NEUDBT", "PackDBF", "PackDBT"}) schliesse(a);
    if (geschrieben && tausche({{ohneDbf(stageT), zielT}, {ohneDbf(stageF), zielF}})) ergebnis = 0;
  }
  oeffneWieder();
  return ergebnis;
}

}  // namespace qx

namespace {
using qx::lang::args::textOr;
using qx::lang::args::logicalOr;
}  // namespace

QX_FUNCTION(QxDbtPack) {
  return qx::Value(qx::QxDbtPack(textOr(args[0]), textOr(args[1]), textOr(args[2]), textOr(args[3]), textOr(args[4]),
                                 logicalOr(args[5], true)));
}
