// The business evaluations' tables, each defined once: the catalogue
// QXBWASYS (QXZ28SYS.DBF) and the members of the family QXZ28<nn> of one
// evaluation (lines, columns, assignments, titles, entered values,
// references, undefined list), each with its file suffix, its alias while
// the evaluation is open, its index files (suffix and key expression) and the
// structure of the template it is made from.  The templates (QXZ28.DBF,
// QXZ28S.DBF ... QXZ28U.DBF) and the field list qxz28.txt of the company
// folder are made from these definitions; every reader of a member positions
// by the keys given here.
#pragma once

#include <string>
#include <vector>

#include "platform/table/dbf_format.h"

namespace qx::fibu::bwa {

struct MitgliedIndex {
  std::string suffix;      // index file: base name + suffix + ".NTX"
  std::string schluessel;  // key expression
};

struct Mitglied {
  std::string suffix;    // "" lines, "S" columns, "Z", "T", "L", "A", "U"
  std::string alias;     // alias while the evaluation is open ("" none)
  std::string vorlage;   // template file in the company folder
  table::Structure felder;
  std::vector<MitgliedIndex> indizes;
};

// The members in the order of the table of the family.
const std::vector<Mitglied>& mitglieder();
const Mitglied& mitglied(const std::string& suffix);

// The fixed fields of the lines table (the field list qxz28.txt holds them).
const table::Structure& zeilenFesteFelder();
// The number of value fields a new lines table has (F01 ...) and the length
// of a new columns table's sumspalte, the step by which the column editor
// widens both, and the most columns / evaluations.
constexpr int kAnfangsSpalten = 20;
constexpr int kWertfelderBlock = 10;
constexpr int kMaxSpalten = 99;
constexpr int kMaxBWA = 99;

// A value field F<spalte>: numeric 15 with 2 decimals.
table::FieldDef wertFeld(const std::string& spalte);

// The text of the field list file qxz28.txt: one line per fixed field,
// name, type, length and decimals separated by commas.
std::string feldListeText();

}  // namespace qx::fibu::bwa
