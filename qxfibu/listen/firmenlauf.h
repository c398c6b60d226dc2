// The course of one company in a list computation that sums several
// companies (account sheets, the advance VAT return): the company's folder,
// its chart and code table opened as ZWIKTO and ZWIINFO, and the walk over
// its periods in the register, each period's tables open while it is
// computed.
#pragma once

#include <functional>
#include <string>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::fibu::listen {

// A period as the masks show it (YYYY/MM) without its "/" (YYYYMM).
std::string ohneStriche(const std::string& s);
// A field of a structure array: {name, type, width, decimals}.
lang::Value feldDef(const char* n, const char* t, int l, int d);

// The company folder: the given one, or the current company's
// (cQXLaufwerk + cQXVerzeichniss) when it is empty; below the data drive
// cQXLaufwerk unless it names a drive ("K:...") or a share ("\\...").
std::string firmenOrdner(const std::string& ordner);

// The company's chart QXKTO as ZWIKTO and code table QXINFO as ZWIINFO from
// its folder; false when one of them does not open.
bool firmaOeffnen(const std::string& ordner);

// Closes what the company's course opened, however it ends: the period open
// last, ZWIKTO and ZWIINFO.
struct FirmaSchliessen {
  FirmaSchliessen() = default;
  FirmaSchliessen(const FirmaSchliessen&) = delete;
  FirmaSchliessen& operator=(const FirmaSchliessen&) = delete;
  ~FirmaSchliessen();
};

// The periods vP to bP (YYYYMM) of the period register (the "P0" records of
// the code table `info`, order 1), in order: for each the caller's privates
// cPeriode and cDirPeriode set and the period's tables opened, then
// `offen(periode)` when they opened and `nichtOffen(periode)` when not.
// The period is closed after either, and the walk goes on from the
// period's register entry, wherever the calls left `info`.
void periodenDurchlaufen(table::WorkArea& info, const std::string& vP, const std::string& bP,
                         const std::function<void(const std::string&)>& offen,
                         const std::function<void(const std::string&)>& nichtOffen);

}  // namespace qx::fibu::listen
