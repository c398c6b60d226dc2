// A customer record edited in a form whose entry fields are bound to its
// fields, and the ways a clerk leaves the form: shared by the headless
// test of the entry-mask controller and its run under the Qt backend.
#pragma once

#include <string>
#include <vector>

#include "platform/lang/dates.h"
#include "platform/lang/format.h"
#include "platform/lang/value.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx::emask::test {

using lang::Value;

// The table in the installation's company folder (K:\QX5\FIRMA1\), and its
// file below the test's folder.
inline constexpr const char* kCustomerTable = "K:\\QX5\\FIRMA1\\KUNDE";
inline constexpr const char* kCustomerFile = "k/QX5/FIRMA1/KUNDE.DBF";

// Name, amount and date (a date text, as the system keeps dates), the second record edited (the first and the third
// show that no other record is touched); the edited record is locked, as a
// caller locks it before it runs the form, and current in the work area
// KUNDE.
inline void makeCustomerTable() {
  table::createTable(kCustomerTable, {{"NAME", 'C', 10, 0}, {"MENGE", 'N', 8, 2}, {"DATUM", 'C', 8, 0}});
  table::WorkArea* a = table::useArea(true, "", kCustomerTable, "KUNDE", true);
  for (const char* name : {"ALT", "MEIER", "NACH"}) {
    a->append();
    a->put(1, Value(name));
    a->put(2, lang::valueOfText("12.50"));
    a->put(3, Value("20240101"));
    a->unlock();
  }
  a->goTo(2);
  a->rlock();
}

// The form: three entry fields on the record's fields, Speichern (-9) and
// Abbruch (27).
inline std::string customerMask() {
  return "[HAUPTMASKE]\n"
         "POSSIZE     = {{5,5},{44,9}}\n"
         ":Title      = \"Kunde\"\n"
         "F10         = \"ON\"\n"
         "[NAME]\n"
         "OBJEKT      = \"EM_SLE\"\n"
         "POSSIZE     = {{14,1},{12,1},\"/O\"}\n"
         "EINGABEFELD = KUNDE->NAME\n"
         "OBJ-L       = \"'Name'\"\n"
         "[MENGE]\n"
         "OBJEKT      = \"EM_SLE\"\n"
         "POSSIZE     = {{14,2},{10,1},\"/O\"}\n"
         "EINGABEFELD = KUNDE->MENGE\n"
         "OBJ-L       = \"'Menge'\"\n"
         ":cPict      = \"99999.99\"\n"
         "[DATUM]\n"
         "OBJEKT      = \"EM_SLE\"\n"
         "POSSIZE     = {{14,3},{10,1},\"/O\"}\n"
         "EINGABEFELD = KUNDE->DATUM\n"
         "OBJ-L       = \"'Datum'\"\n"
         ":cPict      = \"D()\"\n"
         "[SPEICHERN]\n"
         "OBJEKT      = \"PUSHBUTTON\"\n"
         "POSSIZE     = {{4,6},{14,1.5},\"/O\"}\n"
         "CAPTION     = \"Speichern\"\n"
         "GEDRUECKT   = -9\n"
         "[ABBRUCH]\n"
         "OBJEKT      = \"PUSHBUTTON\"\n"
         "POSSIZE     = {{22,6},{14,1.5},\"/O\"}\n"
         "CAPTION     = \"Abbruch\"\n"
         "GEDRUECKT   = 27\n";
}

struct AbortCase {
  const char* how;
  Value leave;       // the step that leaves the form
  int fieldsLeft;    // fields the clerk typed into and left with Tab
  long long lastKey; // n_lkey after the form
  bool saves;
};

inline Value click(const char* caption) { return Value::array({Value("CLICK"), Value(caption)}); }

inline std::vector<AbortCase> abortCases() {
  return {
      {"Esc in the first field", Value(27), 0, 27, false},
      {"Esc after every field", Value(27), 3, 27, false},
      {"Abbruch after two fields", click("Abbruch"), 2, 27, false},
      {"the close box after one field", Value::array({Value("CLOSE")}), 1, 27, false},
      {"Speichern after every field", click("Speichern"), 3, -9, true},
  };
}

// What the clerk types into the fields, in focus order, then the leave.
inline Value abortSteps(const AbortCase& c) {
  const char* typed[] = {"NEU", "7", "02022024"};
  std::vector<Value> steps;
  for (int i = 0; i < 3; ++i) {
    steps.push_back(Value(typed[i]));
    if (i >= c.fieldsLeft) break;
    steps.push_back(Value(9));
  }
  steps.push_back(c.leave);
  return Value::array(std::move(steps));
}

// The file without the date of its last change (header bytes 1 to 3) and
// its change mark.
inline std::string withoutDate(std::string file) {
  if (file.size() > 4) file.replace(1, 3, "...");
  // the header's change mark (bytes 16..23) moves with every write, also of
  // a record written back as it was
  if (file.size() > 24) file.replace(16, 8, "........");
  return file;
}

// The second record as Speichern stores what abortSteps typed.
inline constexpr const char* kCustomerTyped = " NEU           7.0020240202";

// The second record's bytes (deletion mark and fields) of a file.
inline std::string customerRecord(const std::string& file) {
  if (file.size() < 12) return {};
  const std::size_t header = static_cast<unsigned char>(file[8]) | static_cast<unsigned char>(file[9]) << 8;
  const std::size_t length = static_cast<unsigned char>(file[10]) | static_cast<unsigned char>(file[11]) << 8;
  return file.size() < header + 2 * length ? std::string() : file.substr(header + length, length);
}

}  // namespace qx::emask::test
