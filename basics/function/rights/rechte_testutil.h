// The company rights tables as the tests make them: the fields the code
// reads, in widths of a usual installation.
#pragma once

#include "platform/table/table.h"

namespace qx::test {

inline table::Structure spKopfFields() {
  return {{"ART", 'C', 1, 0}, {"FART", 'C', 1, 0}, {"NAME", 'C', 20, 0}, {"BEZEICH", 'C', 30, 0}};
}

inline table::Structure spPosFields() {
  return {{"FIRMA", 'C', 2, 0}, {"KEY1", 'C', 1, 0},   {"KEY2", 'C', 3, 0},     {"ART", 'C', 1, 0},
          {"NAME", 'C', 20, 0}, {"FART", 'C', 1, 0},   {"BEFEHL", 'C', 10, 0},  {"GESPERRT", 'C', 1, 0},
          {"NURSICHT", 'C', 1, 0}, {"UNSICHT", 'C', 1, 0}, {"BEFEHLTEXT", 'C', 30, 0}, {"ZULETZT", 'C', 15, 0},
          {"SORT", 'C', 3, 0},     {"NAVIBEFEHL", 'C', 1, 0}};
}

inline table::Structure spGrFields() {
  return {{"KEY1", 'C', 1, 0}, {"KEY2", 'C', 3, 0}, {"NAME", 'C', 20, 0}, {"GEAENDERT", 'C', 1, 0}};
}

}  // namespace qx::test
