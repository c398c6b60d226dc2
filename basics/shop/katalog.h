// The entry of the shop catalogue: reads QXI_SHOP.INI, opens the shop
// tables and shows the list of the first catalogue level "VELKA HGR",
// from whose buttons everything else is reached.
//
// Privates alive while the catalogue runs: aIdaten (QXI_SHOP.INI as INI
// array) and the four level labels cTextHgr, cTextOgr, cTextUgr, cTextZgr
// ([PARAMETER] BEZEICHNUNG HAUPTGRUPPE/OBERGRUPPE/UNTERGRUPPE/ELEMENT).
#pragma once

#include <string>

namespace qx::shop {

// The required tables, in the order they are opened, and the optional
// ones (opened only when their file exists).
inline constexpr const char* kPflichtTabellen[] = {"QXI_SYS", "QXI_AGR", "QXI_ART", "QXI_KA1",
                                                   "QXI_KA2", "QXI_KA3", "QXI_KA4"};
inline constexpr const char* kWahlTabellen[] = {"QXKALAY", "QXI_BLD", "QXI_DBT_"};

// Opens the shop tables as the entry does (without the list); false when a
// required table could not be opened (opendbf has said why; what was opened
// is closed again).
bool openShopTables();
// Closes the shop tables (the optional ones only when open).
void closeShopTables();
// Reads QXI_SHOP.INI into the private aIdaten and the labels into their
// privates.  REQUIRES: a private scope of the caller.
void declareShopSettings();

int QXI_SHOP();
std::string QXI_SHOP_VERSION();

}  // namespace qx::shop
