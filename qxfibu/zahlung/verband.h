// The association payment of the booking mask (booking kind DSG): one
// amount an association (or a factoring company) pays for invoices of
// many member debtors, less its charges, spread over those items.
//
// QxBuchVerbandZahlung finds the association's definition (code table BA,
// TEXT4 the settlement account), lists every open debtor item of its
// members (or every factored item, INFOTEXT "FACT...") in ZWIRECH and runs
// the form QxFib_BuchVerband.MSK: DSGZAHLUNG allocates an item, DSG_Uzahl
// enters an over-payment, DSG_Belast keeps the charge table aBelast.  Once
// the allocation adds up (payment + charges = allocated + over-payment),
// DSG_verbuch writes the whole payment as one booking unit.
//
// The run's variables are privates of QxBuchVerbandZahlung, reached by
// name from the form and the functions it calls: cKontoNr, nGesGut,
// nGesZahl, nUZahl, nGesBelast, nFwGesGut, nFwGesZahl, nFwUZahl, nKursdif,
// cRechArt, cUzahlKTO, aBelast, cVerGruppe, okFactoring.
#pragma once

#include "platform/lang/value.h"

namespace qx::fibu {

// ---- selection and allocation (verband_zuordnung.cpp) ----
int QxBuchVerbandZahlung();
int DSGZAHLUNG(int nAktion);
// Open amount of the item RECH stands on after the line ZWI stands on,
// the lines of credit notes and payments counted with their sign.
double DSG_OP();
double FwDSG_OP();
int DSG_Uzahl();

// ---- charges (verband_belast.cpp) ----
int DSG_Belast();
int DSG_DefBelast(int nKey);
int Check_BelastKST();
int NR_BelastKST();
int Check_BelastBelNr();
// The total of the charge rows that count (an account and an amount).
double belastSumme();

// ---- posting (verband_buchen.cpp) ----
// False when the posting was refused before anything was written (an item
// no longer open for its row or held by a payment run); the run then
// shows the form again.  A unit the journal refuses whole is reported and
// the run ends.
bool DSG_verbuch();

// The demo's association, its members, masks and messages.
void QxVerbandZahlungDemo();

}  // namespace qx::fibu
