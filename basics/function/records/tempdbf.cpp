/*
 * Creates a scratch table under a requested name, falling back to numbered variants when that name
 * can't be deleted, created or opened. The structure comes from an open area or an array; the new
 * table is opened exclusively, optionally filled from another file, then indexed. The name
 * actually used goes back through the first argument, so callers must read it after the call. The
 * registered function at the end only converts arguments and writes that name back.
 */
#include "basics/function/records/tempdbf.h"

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/table/bulk.h"
#include "platform/table/error.h"
#include "platform/table/workarea.h"

namespace qx {

namespace {

bool endsWithDbf(std::string_view s) { return s.size() >= 4 && satz::upper(s.substr(s.size() - 4)) == ".DBF"; }

// One attempt: the files of the name deleted, the table created and opened
// exclusively.  nullptr when the name is held by someone else.
table::WorkArea* tryName(const std::string& folder, const std::string& name, const table::Structure& s,
                         const std::string& alias) {
  // The parts are joined without a separator, so the folder must already end in a backslash.
  const std::string base = folder + name;
  QxFErase(base + ".NTX");
  QxFErase(base + ".DBF");
  if (Qxfile(base + ".DBF")) return nullptr;  // could not be deleted
  try {
    table::createTable(base, s);
  } catch (const lang::RuntimeError&) {
    return nullptr;
  } catch (const table::TableError&) {
    return nullptr;
  }
  try {
    return table::useArea(true, "", base, alias.empty() ? name : alias, false, false);
  } catch (const lang::RuntimeError&) {
    return nullptr;
  }
}

}  // namespace

int CreateDBFTemp(std::string& cDatei, std::optional<std::string> cAlias, const Value& aDBF, const Value& xIndex,
                  std::string_view cTempDir, std::string_view cAppendDBF) {
  std::string folder = cTempDir.empty() ? publicText("cQXTemp") : std::string(cTempDir);
  std::string name = cDatei;
  bool hadFolder = false, hadExt = false;
  std::size_t slash = name.rfind('\\');
  if (slash != std::string::npos) {
    folder = name.substr(0, slash + 1);
    name.erase(0, slash + 1);
    hadFolder = true;
  }
  table::Structure structure;
  // Read before the alias is closed below, because the area that supplies the structure may be the
  // one being closed.
  if (aDBF.isText() && satz::upper(aDBF.text()).find(".DBF") == std::string::npos)
    structure = satz::areaOf(aDBF.text(), "CREATEDBFTEMP").structure();
  else
    structure = table::structureFromArray(aDBF);
  if (endsWithDbf(name)) {
    name.resize(name.size() - 4);
    hadExt = true;
  }
  if (cAlias) closedbf(*cAlias);
  // Each attempt erases its target first, which would destroy the append source if both were the
  // same file. TMP with source TMP.DBF in the same folder therefore becomes TMP1.
  if (!cAppendDBF.empty() && satz::upper(folder + name + ".DBF") == satz::upper(cAppendDBF) && Qxfile(cAppendDBF))
    name += "1";

  // Suffixes are added to this stem, so they don't pile up: TMP, TMP_1, TMP_2 and so on to TMP_98,
  // the 99th and last attempt.
  const std::string stem = name;
  table::WorkArea* area = nullptr;
  for (int n = 1; n <= 99; ++n) {
    area = tryName(folder, name, structure, cAlias ? *cAlias : std::string());
    if (area) break;
    if (n == 99) {
      cDatei = name;
      return 1;
    }
    name = stem + "_" + std::to_string(n);
  }
  // A source that is missing or fails the exclusive check is skipped silently; the table stays
  // empty and the result is still 0.
  if (!cAppendDBF.empty() && Qxfile(cAppendDBF) && QxIfFileExclusive(cAppendDBF))
    table::appendFrom(*area, QxGetDir(cAppendDBF), {}, table::Scope{});
  area->unlock();
  // The run makes this table anew each time: its commits need not wait for
  // the disk.
  area->setScratch();

  const std::string base = folder + name;
  if (xIndex.isText() && !xIndex.text().empty()) {
    area->orderCreate(base, xIndex.text(), {}, false);
  } else if (xIndex.isArray()) {
    const auto& keys = xIndex.arr().items;
    for (std::size_t i = 0; i < keys.size(); ++i)
      area->orderCreate(base + std::to_string(i + 1), keys[i].isText() ? keys[i].text() : std::string(), {}, false);
    // The list is rebuilt in key order, so that order 1 is the first key.
    area->orderListClear();
    for (std::size_t i = 0; i < keys.size(); ++i) area->orderListAdd(base + std::to_string(i + 1));
    area->setOrder(1);
    area->goTop();
  }
  // The name returns in the form it was given: X.DBF may become X_1.DBF, without the folder.
  cDatei = (hadFolder ? folder : std::string()) + name + (hadExt ? ".DBF" : "");
  return 0;
}

QX_FUNCTION(CreateDBFTemp) {
  Value& file = args.ref(0);
  std::string name = file.isText() ? file.text() : std::string();
  std::optional<std::string> alias;
  // An empty alias counts as none: no area is closed first, and the table's alias follows the name
  // of each attempt.
  if (args[1].isText() && !args[1].text().empty()) alias = args[1].text();
  int rc = CreateDBFTemp(name, alias, args[2], args[3].isNil() ? Value("") : args[3],
                         args[4].isText() ? args[4].text() : std::string(),
                         args[5].isText() ? args[5].text() : std::string());
  if (args.isByRef(0)) file = Value(name);
  return Value(rc);
}

}  // namespace qx
