// The batch payment of the booking mask: a debtor payment (kind DS) or a
// creditor payment (KS) spread over any number of the account's open items.
//
// QxBuchStapelZahlung collects one allocation line per touched item in the
// work table ZWI (QXZWISP in the clerk's temp folder), lets the clerk fill
// the lines in the form QxFib_DZahl_Stapel.MSK (DZAHLUNG, DGAusgl,
// DZ_VORSCH, DS_Uzahl, ds_text), checks that they add up and hands them to
// the posting StpZahl_verbuch.  The booking mask writes the payment's own
// journal line afterwards, into the split the posting began.
//
// The posting keeps the allocation in the company folder before its first
// write (stapel_datei.cpp): each line is booked as one unit with its item's
// settlement and its mark in that file, so a posting cut short is completed
// at the next start of the booking mask and no line is booked twice.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"
#include "qxfibu/buchen/buchung.h"

namespace qx::fibu {

// The structure of the allocation work table (QXZWISP): SATZNR of
// `satzBreite` positions; the batch payment's with KURSDIF2 and the three
// orders SATZNR, KONTONR, VERBAND; the returned debit's (width 8) without
// KURSDIF2 and ordered by SATZNR alone.
lang::Value zwiStruktur(int satzBreite, bool batch);
// Creates it anew as ZWI in the temp folder (file QXZWISP, or `datei`);
// false when it cannot be created.
bool zwiAnlegen(int satzBreite, bool batch, const std::string& datei = "QXZWISP");

// ---- the allocation (stapel_zuordnung.cpp) ----
int QxBuchStapelZahlung();
lang::Value DZAHLUNG(int nAktion);
// Open amount of the item RECH stands on after the line ZWI stands on.
double DZ_OP();
double FwDZ_OP();
// Positions ZWI on the line of the item RECH stands on (at its end when
// there is none); true when there is one.
bool go_zwi();

// ---- field checks and displays (stapel_pruef.cpp) ----
int DZahlPruef(double nWert);
int FwDZahlPruef(double nWert, int nSeite);
int FwGausglPruef(double nWert, int nSeite);
int FwSkontoPruef(double nWert, int nSeite);
double FwDKursDif();
std::string SayProz(double nBasis, double nAnteil);

// ---- clearing and proposal (stapel_ausgleich.cpp) ----
int DGAusgl();
int DZ_VORSCH();

// ---- rebates (stapel_rabatt.cpp) ----
int ds_rabatt(const std::string& gruppe);
int DEF_RGRT(int nKey);
int VR_RabKST();
int NR_RabKST();
int NR_RabProz();
int NR_FwRabBetr();

// ---- posting (stapel_buchen.cpp) ----
// False when the posting was refused before anything was written (an
// item no longer open for its line, no free over-payment number, the
// allocation not to be kept); the run then shows the form again.
bool StpZahl_verbuch();
int DS_Uzahl();
int ds_text();
std::string zahl_sonstiges();
// Completes the postings of the company that a killed program left
// unfinished: their remaining lines and the payment line.  The number of
// allocations completed.
int QxStapelNachholen();
// Books the journal lines of one item in their order (each answers whether
// it wrote), the item's follow-ups (made by `folgen` when needed, RECH
// positioned by it) given to the last line; when no line took them (none
// there, or the last one refused) they are written on their own, referring
// to the journal line BUCH stands on.  The caller holds the item's lock
// and a BuchungsGruppe; cKST is empty afterwards.
void zeilenMitFolgen(const std::vector<std::function<bool()>>& zeilen, const std::function<BuchungsFolgen()>& folgen,
                     table::WorkArea& rech, table::WorkArea& buch);

// The demo's items, booking types, masks and form of the batch payment.
void QxStapelZahlungDemo();

}  // namespace qx::fibu
