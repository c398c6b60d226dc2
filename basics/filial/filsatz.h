// The exchange set and its record writers.
//
// A set is one folder of dBase tables (and whole-file copies):
//   QXKENN.DBF    the journal extract: one entry per record and kind of
//                 content still to apply; SNR names the copy (N, A, "?":
//                 record of XX<nnn>.DBF; T: first record of the text chain
//                 in XXDBT.DBF, 0 for an empty text).
//   QXFILANZ.DBF  one record per exported table (DATEI, ANZ_DSATZ,
//                 ANZ_LOESCH, ANZ_DBT; whole-file copies DATEINAME); record
//                 1 also carries the set head (GSTELLE, DATUM, SACHBE,
//                 LOGNR, BISDATUM, QXVERSION, FILINFO); acknowledgement
//                 records (LOGNR, DATUM, SACHBE) follow the last table.
//   XX<nnn>.DBF   the copied records of the table of QXFILANZ record nnn,
//                 with the source's fields less the excluded ones.
//   XXDBT.DBF     the memo texts as record chains (structure of DBTALLE).
//   XX<nnnnnn>    a whole file, byte for byte, named by the QXFILANZ record.
// A set is complete when QXFILANZ.DBF and QXKENN.DBF are there and an XX
// file for every QXFILANZ record with ANZ_DSATZ > 0.
//
// Both writers work on the running export's privates (cFilTMP, cFilVia,
// cOriAlias, cNrDatei, cNurFelder, cExFelder, cSatzNach, aDBT) and the work
// areas FILANZ (on the table's record) and ZWIKENN (on the journal entry).
#pragma once

namespace qx::filial {

// Copies the current record of cOriAlias into the table's XX file (created
// at the table's first record); 0.
int EXP_REC();
// Copies the memo text the current T entry names into XXDBT.DBF; 3 when
// the table has no memo pairs (nothing done), else 0.
int EXP_DBTREC();

}  // namespace qx::filial
