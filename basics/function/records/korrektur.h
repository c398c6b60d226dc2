// Maintenance runs over the merchandise tables: articles without a stock
// record for one of the first warehouses (Artikel_LagerPruef, listed in
// C:\TEST.TXT), price records whose marker is not unique
// (PreisKennungKorrigieren, each change journalled), and three small
// developer tests of table access.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

using lang::Value;

std::string Artikel_LagerPruef(int nNr = 1);
int PreisKennungKorrigieren();
Value Testart();
int testdbf();
// The test table needs the FoxPro compound engine with compound indexes,
// which this platform does not have: the run reports that and stops.
int testdb(std::string_view cDatei = {});

}  // namespace qx
