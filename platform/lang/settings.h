// Settings of the runtime that belong to one thread.  A new thread starts
// with a copy of the settings of the thread that created it.
#pragma once

#include <map>
#include <string>

#include "platform/lang/value.h"

namespace qx::lang {

struct ThreadSettings {
  std::string dateFormat = "DD.MM.YYYY";  // the system sets the German form at start
  bool century = true;                    // four-digit years
  bool exact = false;                     // never switched on by the system
  bool softSeek = false;
  bool deleted = false;                   // hide deleted records
  bool exclusive = false;                 // default open mode of tables
  int decimals = 2;                       // decimals shown for computed numbers
  std::map<int, Value> numbered;          // SET(n) settings by number
};

// The calling thread's settings.
ThreadSettings& threadSettings();

}  // namespace qx::lang
