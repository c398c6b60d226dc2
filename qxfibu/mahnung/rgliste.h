// The invoice list: entry, button handler, run, collection and tax of an
// item (rgliste.cpp), and its spreadsheet output (rgliste_excel.cpp).
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx::fibu::listen {

int QxListeRg();
int ListeRg(const lang::Value& nKey);
// The run of the chosen variant: -3 the spreadsheet, else the print.  0.
int ListeRg_Druck(long long nRgWahl);
// Appends one company's open and settled items to ZWIWERTE (nFirma 0 and an
// empty folder: the current company).
void ListeRg_Ermitteln(long long nFirma, const std::string& cFirma, const std::string& cDir);
// The tax of the current ZWIRECH item: the stored amount, or when it is 0
// the tax of its split lines.
double ListeRg_Steuer(double nSteuer);
int ListeRg_excel();

}  // namespace qx::fibu::listen
