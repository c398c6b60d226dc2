// The report frame of the account reports: the entries of the menu codes
// "L/5", "L/D" and "L/E" count the variants of their report INI file, the
// shared selection form QxFib_Listen.MSK lists them over the rows of
// ZWIPOS, and its buttons hand the key (-2 designer, -3 spreadsheet, -5
// print) through the dispatcher to the report's run function, which runs
// the designer on the report INI file or the report's print function.
// Every function is registered by its name; the run and print functions
// are reached by name, so a report not yet there says so.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::fibu::listen {

using lang::Value;

// The reports of the frame, one row per kind.
struct Bericht {
  const char* art;        // "SUSA", "PV", "ADR", ...
  const char* eingang;    // the entry of its menu code
  const char* ini;        // its report INI file in the company folder
  const char* praefix;    // the variant sections' prefix
  int hoechstens;         // most variants
  const char* meldung;    // when it has no variant
  const char* lauf;       // its run function
  const char* iniName;    // the private that holds its INI array
  const char* titel;      // the form's title
  const char* namenfeld;  // the form's name expression of a row
};
const Bericht* bericht(std::string_view art);

// The entry of a report: 0.
int listenEingang(const Bericht& b);
// The shared selection form for a kind: 0.
int QxListe_MSK(std::string_view cArt);
// The form's buttons: the run function's result, 0 for any other kind.
Value QxListe_NachEingabe(const Value& nKey);

// ZWIPOS with a row per possible variant (a scratch table of its own in
// the temp folder when the program has none open); nullptr when it fails.
table::WorkArea* rahmenZwipos();

// The number of variants of a report INI array: consecutive sections from
// 01 on with a NAME, at most hoechstens.
int variantenZahl(const Value& aIni, std::string_view praefix, int hoechstens);

// The variant choice of a report: counts the variants into nMax (a private
// of the caller), tells meldung when there is none, otherwise runs formular
// with ZWIPOS selected, standing on its first row and filtered to the
// counted variants; the filter is cleared again however formular ends.
void variantenFormular(const Value& aIni, std::string_view praefix, int hoechstens, const std::string& meldung,
                       const std::function<void()>& formular);

}  // namespace qx::fibu::listen
