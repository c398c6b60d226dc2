// The balance sheet and the profit-and-loss statement from the layouts the
// clerk defines: the layout catalogue (bilanz.cpp), the position editor
// (bilanz_pos.cpp), the computation into ZWIWERTE and ZWIBZPOS
// (bilanz_erm.cpp), the selection and print run (bilanz_druck.cpp), the
// spreadsheet output (bilanz_excel.cpp) and the special entries of the
// commercial and the tax balance (bilanz_son.cpp).
//
// Statement kind cB_G: "B" balance sheet, "G" profit and loss.  Values are
// credit-positive (credit minus debit); the output applies signs and marks.
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx::fibu::listen {

// ---- layout catalogue (menu codes L/7 and L/8) ----
int QxListeBilanz(const std::string& cB_G);
int ListeBZ(long long nBilanzWahl);
int ListeBZ_Kopieren();
bool ListeBZ_Loeschen(const std::string& nr);

// ---- position editor ----
int ListeBZ_einpos(long long code);
int BZ_Radio(const std::string& code);
// Why a position record cannot be stored as it stands ("" when it can): a
// blank or doubled POSITION, or a PASSIVPOS that names no posting position
// of the layout.
std::string bilanzPositionFehler();
// Why TEXT4 of the layout record cannot be stored ("" when it can).
std::string bilanzErgebnisFehler(const std::string& nr, const std::string& text4);

// ---- computation ----
int ListeBZ_Ermitteln(long long nFirma, const std::string& cFirmaName, const std::string& cVerzeich);
int ListeBZ_SonErmitteln(const std::string& art, const std::string& jahr, int spalte);
int ListeBZ_Wechselkonto();
int ListeBZ_Position(const std::string& feld, const std::string& wert, const std::string& ueberschrift);
int ListeBZ_SUMME(const std::string& ergebnis);
std::string ListeBZ_Fehler(const std::string& code);

// ---- selection and output ----
int ListeBZ_Druck();
int ListeBZ_excel();
// The sign the print gives the amount of column 1 or 2 of the current
// ZWIBZPOS line when amounts print without their own sign: -1 for an
// account line whose value runs against its position's (a reduction such
// as a discount granted under the revenues) and for a negative line of the
// accounts without position, else 1.
double ListeBZ_Vorzeichen(int spalte);

// ---- special entries ----
int ListeBZ_SonEingabe();

// A note of the computation about something it could not read (a company,
// a period, a special entry): gathered in the run's private aBZNichtGelesen
// and told once at its end, or told at once outside a run.
void bilanzNotiz(const std::string& text);

}  // namespace qx::fibu::listen
