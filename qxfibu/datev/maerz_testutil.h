// The run variables of the DATEV CSV export of the demo's March into the
// company folder's DATEV folder, as the export's run sets them, for the
// tests and the benches that run its steps by name.
#pragma once

namespace qx::fibu::test {

inline const char* kDatevMaerz =
    "cp_datum := '15.04.2024', cVPeriode := '202403', cBPeriode := '202403', cKat := 'BUCHUNGEN', "
    "cDatevLaufwerk := cQXLaufwerk + cQXVerzeichniss + 'DATEV\\', cDatevDatei := 'B_BUCH', nDateiNr := 1, "
    "nAnzDatenSaetze := 99999, nAnzDateien := 0, cLetzterExport := '', nBeraterNr := 1234567, "
    "nMandantenNr := 12345, cJahresBeginn := '20240101', nLngSachkonten := 4, cOhneBuchText := '', "
    "QxDirMake(cDatevLaufwerk), aExcINI := INIRead('QxDATEV.INI'), "
    "aFelder := aExcINI[ASCAN(aExcINI, {|s| s[1] == 'BUCHUNGEN-FELDER'})]";

}  // namespace qx::fibu::test
