// The re-setup of a counterpart (a branch or a laptop): the running site
// writes onto the counterpart's drive a fresh copy of its folders, tables,
// program files, comparison data and company settings, driven by
// QXFILNEU.INI, so that the exchange with this counterpart starts again from
// a common state (see filneu.cpp).
#pragma once

#include "platform/lang/value.h"

namespace qx::filial {

// The whole re-setup for the counterpart FILSYS stands on: nArt 0 with
// the mask "FIL NEUDEF", 1 unattended (from the exchange run), 2 the test
// with the mask "FIL NEUDEF TEST" and at most 1000 records of a large
// table.  Always 0.
int Fil_AufSetz(int nArt);
// One file-copy entry {source folder, mask, target folder, excluded
// endings}: the files copied (missing or different on the target); 0 for
// anything else.
int Fil_AufSetzCopy(const lang::Value& entry);

}  // namespace qx::filial
