// The output dialog of an evaluation.
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx::fibu::bwa {

// The columns to put out (aDruckSpalte): every column with a name, for the
// print without those marked "J".
lang::Value druckSpalten(bool fuerExcel);
// Print, designer, spreadsheet or hosting set-up of the open evaluation.  0.
int z28_druck();
// The periods of the columns put out, as the print's head names them.
std::string BWA_DruckPerioden();
// The settings dialog from the output mask; 3 (show the mask's fields again).
int z28_DruckEinstell();

}  // namespace qx::fibu::bwa
