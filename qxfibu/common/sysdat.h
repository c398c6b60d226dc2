// The company's settings file: QXSYSDAT_<company>.DBI in the data folder
// (an INI text kept in a table), or the shared QXSYSDAT.DBI when the
// company has none.  Every accounting function that reads a setting
// ([BUCH] DATUM-CHECK, [VERW] KTRAEGER-LAENGE, [SKONTO] MIT-KST ...) takes
// it from here, in every program that links the accounting.
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx::fibu {

// The settings as an INI array (empty when neither file exists).  dir is
// the folder of the files (empty: the current data folder), firma the
// company folder name (nil: cQXFirma).  Declares CP_FAKODE, the company's
// colour code [MSK] TITLE, when it is not declared yet.
lang::Value SysDatIniReadDBF(const std::string& dir = {}, const lang::Value& firma = {});

}  // namespace qx::fibu
