// The audit export for IDEA: its booking records and the values the field
// list QXEXCEL_IDEA.INI calls by name.
//
// The writers work on the run's named values: the output table open as
// EXCEL (<cIDEALaufwerk><cIDEADatei>_<nnn>.DBF, nnn = nDateiNr), its
// structure aExcINI [EXCEL] DBF-STRUKTUR, the field lines aFelder (line k
// gives field k of every booking record, evaluated with EXCEL selected
// while BUCH stands on the booking), nAnzDatenSaetze records per file and
// cMwstBuch.  Besides the fields the lines fill, the writers set KONTONR,
// KONTOBEZ, GKONTO, GKONTOBEZ, BETRAG, STEUERSCHL and STEUERBETR by name.
//
// A booking has a tax line when ST_SCHL is not empty, ST_BETRAG is not 0
// and ST_SH is S or H; its tax account is the tax key's TEXT5 in the
// working company's INFO, named from the exported company's ZWIKTO.
#pragma once

#include <string>

namespace qx::fibu::idea {

// The output file of a number (three digits): <cIDEALaufwerk><cIDEADatei>_<nnn>.DBF.
std::string ideaDatei(long long nummer);
// The name it is built under beside it (QXNEU_ in front of the file name),
// and the one the writers make: that one while the run's lIDEANeben is
// true, which moves the built files over the old ones after the last
// company, so a run killed on the way leaves the old files whole.
std::string ideaNeu(long long nummer);
std::string ideaSchreibDatei(long long nummer);

// The run (menu W/4).
int QxVerarbeitungIDEA();
// The spreadsheet step for the output file of the number (without one:
// the current record of ZWIPOS): the script file SCRIPT-DATEI with the
// USE line and PKOPF, handed to the bridge program; 1 when the file is
// missing.
int IDEA_Excel(long long nDatei);

// The output table of the current nDateiNr made anew from DBF-STRUKTUR
// and opened exclusively as EXCEL (an open EXCEL closed first).
void neueIdeaDatei();

// One company's pass (the current company: number 0, folder ""): its
// records into the open file sequence (the output table made when EXCEL
// is not open yet, else continued); nDateiNr at the file written last,
// EXCEL left open.
int IDEA_Ermitteln(long long nFirmaRec, const std::string& cFirmaName, const std::string& cVerzeich);

// Writes the current BUCH record as one record (and, with cMwstBuch "J",
// its tax as a record of its own).  Begins the next file first when the
// open one holds nAnzDatenSaetze records.
int IDEA_BuchSatz();
// Writes it as a debit view and a credit view, each with its tax record.
int IDEA_2BuchSatz();
// The signed tax amount of the current BUCH record.
double IDEA_Steuer();
// The last day of a period YYYYMM as DD.MM.YYYY (13: the 31st).
std::string LTagDat(const std::string& periode);

}  // namespace qx::fibu::idea
