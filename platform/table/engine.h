// Table engines by name.
//
// An engine is what a work area opens a table with.  Components serve one
// side of the work: a data engine reads and writes the table file (DBFDBE:
// dBase III tables with DBT memos, FOXDBE: FoxPro tables with FPT memos,
// ADSDBE: the database server), an order engine keeps the index files
// (NTXDBE), a text engine reads and writes text files in copies and appends
// (SDFDBE fixed-width, DELDBE delimited).  A compound engine joins a data and an order engine under a
// name of its own (DBFNTX = DBFDBE + NTXDBE, FOXNTX = FOXDBE + NTXDBE,
// ADSMIX = ADSDBE + NTXDBE).
//
// At start "DBFDBE", "NTXDBE" and "DBFNTX" are loaded and "DBFNTX" is the
// default engine.  Other components must be loaded (dbeLoad) and compound
// engines built (dbeBuild) before a table can be opened with them.
// "ODBCDBE" (the ODBC engine, platform/odbc) opens no files: the work areas
// of its sessions' statement results carry its name.  "CDXDBE"
// (compound index files) is not provided: loading it fails.
//
// Tables of "ADSDBE" and of compounds built on it ("ADSMIX") live on the
// database server (server_data.h): a work area opens them through the
// opener the connected server session installs; without one the open
// fails with an open error that says so.
//
// The engine list is one per process and guarded by a lock.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/value.h"
#include "platform/table/dbf_format.h"

namespace qx::table {

// Components of an engine, as numbered by dbeInfo.
inline constexpr int kComponentData = 1;
inline constexpr int kComponentOrder = 2;
inline constexpr int kComponentRelation = 3;
inline constexpr int kComponentDictionary = 4;

// Engine information item: the table type of a component (1: DBF with NTX
// indexes, 2: FoxPro-compatible tables).  Settable for the server engines;
// the local engines report the type they write.
inline constexpr int kDbeTableType = 1003;

// What a work area needs to know of the engine it opens with.
struct EngineUse {
  std::string name;       // upper case
  Flavor flavor = Flavor::DBase3;
  bool server = false;    // data through the database server
  bool sql = false;       // ODBCDBE: result sets of SQL statements only
};

// Loads a component engine ("DBFDBE", "FOXDBE", "NTXDBE", "ADSDBE"); a
// hidden engine serves only as a component of a compound engine and cannot
// become the default.  Loading a loaded engine succeeds.  False for a name
// this platform does not have.
bool dbeLoad(std::string_view name, bool hidden = false);

// Builds a compound engine from loaded components: a data engine and an
// order engine (relation and dictionary components may be named; they must
// be loaded engines too).  False when a component is not loaded, the data
// component keeps no data or the order component no indexes, or the name is
// taken by a component.  Building an existing compound name again with the
// same components succeeds.
bool dbeBuild(std::string_view name, std::string_view data, std::string_view order,
              std::string_view relation = {}, std::string_view dictionary = {});

// Makes a loaded, visible engine the default; returns the previous default
// name.  With an empty name only returns the default.  An unknown or hidden
// name leaves the default unchanged (the result is still the old name).
std::string dbeSetDefault(std::string_view name = {});

// Engine information of the default engine: the value of an item of one
// component; with newValue (not nil) the item is set and the old value is
// returned.  Unknown items give nil.
lang::Value dbeInfo(int component, int item, const lang::Value& newValue = {});

// Names of the loaded engines (with their hidden flags), in load order.
struct DbeEntry {
  std::string name;
  bool hidden = false;
};
std::vector<DbeEntry> dbeList();

// Resolves the engine for an open or a create: the given name or, when
// empty, the default.  Throws TableError(Open) for an engine that is not
// loaded or built or that keeps no table data.
EngineUse resolveEngine(std::string_view name);

// Back to the state at start (for tests).
void resetEngines();

}  // namespace qx::table
