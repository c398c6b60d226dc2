// The transfer from the merchandise program (menu W/2).  This folder holds:
//
//   tabellen_wawi.cpp  the merchandise program's tables (QXKUNDE, QXLIEF,
//                      QXDRECH ... QXKABU), one definition each that every
//                      reader of the accounting shares, the transfer
//                      journal QXWAWIJR and the transfer log QXLOG;
//   auswahl.cpp        the invoice selection run U1_BuchLauf;
//   adressen.cpp       accounts, addresses and bank records from the
//                      customers (U1_UPDKTO, SCHN_AdressDaten) and the
//                      balance from the period totals (DebiOPausFibu);
//   rechnung.cpp       the invoice posting NEU_RECH and the transfer
//                      journal QXWAWIJR;
//   zahlung.cpp        payments and settled items back into the merchandise
//                      tables, the archive and the removal of archived
//                      invoices, the dunning data;
//   kasse.cpp          the cash run U1KASSE over the cash book QXKABU;
//   sonstige.cpp       the other bookings U1SONSBUCH;
//   pruefung.cpp       the open-item return U1ROP and the check run U1QXPruef;
//   druck.cpp          the print of a run's lists from the log form;
//   vertreter.cpp      representative numbers and repair runs (vertreter,
//                      BBsetVNR, LaufwerkDowGemDaten, SetFact_Quenbrat,
//                      SetVnr_Dowelmar, SetVnr_LaufDowelmar);
//   zahlkond.cpp       the payment terms handed over in QXZAHLKODE.DBI;
//   datum.cpp          the date forms of the merchandise tables (DatCheck,
//                      DatKCheck, np_fdatum, datjtlang) and bRuecksetz;
//   protokoll.cpp      the lists of a run (U1_WRITE, U1_WriteSatz) and its
//                      log record (SCHN_LogEintrag);
//   einstellungen.cpp  the settings file QxVerarbeitungSchnittstelleQx.DBI
//                      and its dialogue (SCHN_EinSt, SCHN_MacroCheck,
//                      QxArrayIndex);
//   lauf.cpp           the window and run frame QxVerarbeitungSchnittstelleQx
//                      with SCHN_Set and SCHN_Logdatei, and the side drivers
//                      QXU1QX (customers) and qxu1qxk (suppliers);
//   wawi_demo.cpp      the demo company's masks (QxWawiDemo) and a
//                      merchandise data set (QxWawiDemoDaten).
//
// A run keeps its state in private variables of QxVerarbeitungSchnittstelleQx
// (cBisDatum, cBuchArt, nFehler, cKST, cPeriode, nGesRg, nGesGut, nGesZahl,
// cQX_JN, cSplitNr, cQxLw, cKTO_Disp, the fourteen settings, tfRechKnrOff,
// CP_ALTJJ, cFDatum, cFirmaKST, cQXFirma, nIndexOrdKNR, nAnzRg, nAnzGut,
// nAnzZahl, nAnzADR, cDDir, tfArchiv, cOpPeriode, cDirPeriode, cSperre).
// The steps of a side and the definition data (masks, the log form, the
// print definition QXLISTELOGEINTRAG.INI) read and change them by name, so
// these names are their interface.
//
// A side's log record stays locked by its run from its start to its end, so
// two clerks starting at once never share a log record or a lines file.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::fibu::wawi {

// ---- dates and marks ----------------------------------------------------

// A merchandise date text (YYYYMMDD, YYMMDD, DD.MM.YYYY) as YYYYMMDD; any
// other text unchanged.
std::string DatCheck(std::string_view cDat);
// A YYYYMMDD date for a mark field of nLenDat characters (6: YYMMDD).
std::string DatKCheck(std::string_view cDat, int nLenDat);
// Takes back the transfer marks that the refused posting of the current
// receipt (cRechNr) set: the DBUCH lines whose record numbers the posting
// noted in its private aFibDatGesetzt.  Lines marked by earlier runs keep
// their marks.  0.
int bRuecksetz();

// ---- invoice posting ----------------------------------------------------

// One merchandise invoice (DRECH) with its booking lines (DBUCH) posted:
// the journal lines, the open item, its split lines and payments, the mark;
// false after an error-list line when it is refused.
bool NEU_RECH();
// The selection run of one side ("D"/"K") and kind ("R"/"G").
int U1_BuchLauf(std::string_view seite, std::string_view kind);
// A step of a side called by its name; a step this installation lacks is
// named once per side's run in the error list.
void schrittRufen(const char* name, std::initializer_list<lang::Value> args = {});

// ---- accounts, addresses and payment state -------------------------------

// The account cKontonr (KTO, ADR, BANK) from the customer KUNDE stands on,
// the customer's transfer date, the list line.  0.
int U1_UPDKTO();
// The address pass of a side over the new and changed customers.  0.
int SCHN_AdressDaten(std::string_view seite);
// With "OP-FIBU" the account's balance from the period totals, else nOffen.
double DebiOPausFibu(double nOffen, std::string_view cOpKontoNr);

// The settled item archived in the merchandise tables (bez_rech), a partly
// paid one's payment state (teil_rech), the archive tables of the
// invoice's year (ArchivDaten), archived invoices removed (U1_RLOESCH),
// the dunning data of the side that dunned last (u1_mahndat), an invoice
// with a negative amount (MinusRG).
int bez_rech();
int teil_rech();
int ArchivDaten();
int U1_RLOESCH(std::string_view kind);
int u1_mahndat();
bool MinusRG();
// The payment terms of QXZAHLKODE.DBI in the folder cDir into the code
// table, the file consumed.  0.
int SCHN_ZahlKond(std::string_view cDir);
// The cash run over the merchandise cash book QXKABU.  True.
bool U1KASSE();
// The other bookings (DBUCH kind "B") into the journal and open items.  True.
bool U1SONSBUCH();
// The returned debits of QXROP back into the merchandise invoices (U1ROP)
// and the check run over a side's open items (U1QXPruef).  0.
int U1ROP();
int U1QXPruef(std::string_view seite);

// ---- lists and log ------------------------------------------------------

int U1_WRITE(std::string_view cWas, std::string_view cArt);
int U1_WriteSatz(std::string_view text, std::string_view cArt, bool weiter);
int SCHN_LogEintrag(int phase, std::string_view seite);
// The lists of the log record LOGDATEI stands on printed through
// QXLISTELOGEINTRAG.INI ("R" transfer list, "FF" error list; a cash run
// prints its cash list for all but "FF"); 1 when its lines file is missing.
int SCHN_Druck(std::string_view cDruckArt);
// Column nSpalte of a list line (columns end at two blanks or more).
std::string SCHN_Druck_GetFeldFromString(std::string_view zeile, int spalte);
// Representative numbers and repair runs called by name (vertreter.cpp).
bool vertreter(std::string_view cNr);
int BBsetVNR();
std::string LaufwerkDowGemDaten();
int SetFact_Quenbrat(bool melden);
int SetVnr_LaufDowelmar();
int SetVnr_Dowelmar();
// The lines file of the current log record: cQxLw + "QXLOGnnn" (no
// extension).
std::string logWerteDatei();

// ---- settings -----------------------------------------------------------

// The settings file into aINIEigenschaften and the fourteen run variables
// (declared as privates of the caller's scope).
void einstellungenLesen();
int SCHN_EinSt();
int SCHN_MacroCheck(std::string_view ausdruck);
lang::Value QxArrayIndex(std::string_view name);

// ---- window and drivers ---------------------------------------------------

void QxVerarbeitungSchnittstelleQx();
int SCHN_Set(std::string_view buchstabe);
int SCHN_Logdatei();
void QXU1QX();
void qxu1qxk();

}  // namespace qx::fibu::wawi
