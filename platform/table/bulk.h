// Bulk operations of the table engine: creating tables from structures,
// copying records into new tables or text files, appending from tables or
// text files, sorting into a new table and exporting a work area.
//
// Fields are matched by name (any case).  A field list names the fields to
// take, in that order; an empty list takes all of them.  The scope (FOR,
// WHILE, NEXT, RECORD, REST) selects the records of the work area the pass
// runs over, in its controlling order, honouring its filter and the deleted
// setting; a pass leaves the area where it ended.
//
// Text forms:
//   SDF        every record one line of its fields at their widths (numbers
//              right aligned, dates YYYYMMDD, logicals T/F), CR LF after each
//              line, 0x1A at the end of the file; memo fields are left out.
//   delimited  fields separated by commas, texts enclosed in the delimiter
//              (default '"') with trailing blanks cut, numbers without
//              leading blanks, dates YYYYMMDD, logicals T/F; with the
//              delimiter "BLANK" fields are separated by one blank and not
//              enclosed.
// The engine names "SDFDBE" and "DELDBE" given to a copy or an append mean
// the SDF and the delimited text form.
// Every failure raises the runtime error of its general code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::table {

// {{name, type, len, dec}, ...} <-> a structure.  A malformed array raises
// the argument error.
Structure structureFromArray(const lang::Value& a);
lang::Value structureToArray(const Structure& s);

// Creates a table (extension .DBF when none) with the engine's table form;
// engine "" = the default engine.
void createTable(std::string_view file, const Structure& s, std::string_view engine = {});

// COPY STRUCTURE: an empty table with the area's structure (or the fields named).
void copyStructure(WorkArea& a, std::string_view file, const std::vector<std::string>& fields = {});

// COPY TO: a new table with the fields named and the records of the scope.
// Returns the number of records copied.
std::uint64_t copyTo(WorkArea& a, std::string_view file, const std::vector<std::string>& fields,
                     const Scope& scope, std::string_view engine = {});

struct TextForm {
  bool sdf = false;
  std::string delimiter;  // "" = '"'; "BLANK" = blank separated
};
std::uint64_t copyToText(WorkArea& a, std::string_view file, const std::vector<std::string>& fields,
                         const Scope& scope, const TextForm& form);

// APPEND FROM a table: the source is opened read-only in a work area of its
// own; the scope's conditions are evaluated for the source's records.  Each
// record is appended to the area (locked) with the fields of equal name and
// compatible type.  Returns the number of records appended.
std::uint64_t appendFrom(WorkArea& a, std::string_view file, const std::vector<std::string>& fields,
                         const Scope& scope, std::string_view engine = {});
// The same with a session of the database server as the engine: COPY TO
// makes the new table on the server (replacing one of that name) and
// writes each record in one server transaction (its memo texts in a
// second); APPEND FROM reads the source table from the server.  Without a
// server client both fail with an open error.
std::uint64_t copyToSession(WorkArea& a, const lang::Value& session, std::string_view file,
                            const std::vector<std::string>& fields, const Scope& scope);
std::uint64_t appendFromSession(WorkArea& a, const lang::Value& session, std::string_view file,
                                const std::vector<std::string>& fields, const Scope& scope);
// APPEND FROM a text file: each line becomes a record; the text's columns
// fill the fields named (or all non-memo fields) in order.  The scope's
// FOR and WHILE conditions see the line's values as the area's fields
// before the record is appended; NEXT counts lines.
std::uint64_t appendFromText(WorkArea& a, std::string_view file, const std::vector<std::string>& fields,
                             const TextForm& form, const Scope& scope = {});

// SORT TO: keys are field names with options "/A" ascending (default),
// "/D" descending, "/C" ignoring case (e.g. "NAME/DC").  The new table has
// the area's structure; equal keys keep their order.
std::uint64_t sortTo(WorkArea& a, std::string_view file, const std::vector<std::string>& keys,
                     const Scope& scope);

// Export: all records of the area in its current order into a table file of
// the same structure (replacing one of that name).
std::uint64_t exportTo(WorkArea& a, std::string_view file, std::string_view engine = {});

}  // namespace qx::table
