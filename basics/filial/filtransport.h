// Handing exchange sets over and fetching them.
//
// A set folder is copied file by file; every file is written under a
// temporary name ("~" + its name) in the target folder and renamed when it
// is complete, and the counts file QXFILANZ.DBF always goes last: a
// receiver that sees QXFILANZ.DBF sees a complete set.
//
// Folders of a counterpart (code = gstelle without trailing blanks):
//   export set folder   Fil_LW(exp_lw) + code + ".TMP\"
//   export save folder  Fil_LW(exp_lw) + code + ".SAV\" + YYYYMMDD[.nnn]
//   transfer directory  Fil_LW(exp_write) + code + "\"
//   import set folder   Fil_LW(imp_lw) + code + ".TMP\"
//   import save folder  Fil_LW(imp_lw) + code + ".SAV\" + YYYYMMDD[.nnn]
//   read directory      Fil_LW(imp_read) + hier + "\", queued sets in its
//                       sub-folders 001 to 020
// Leftover marker: export set folder + "QXERRFILLOG.LFD", the export's log
// record number right-aligned in 10 columns, after a failed hand-over.
// Import marker: import set folder + "QXFILIMP.LFD", the import's log
// record number, while an import applies the set; found at the next fetch
// it means the import was cut off, and the set is applied again first.
//
// Acknowledgement request XXRANTW.INI: an INI text beside the set, written
// from PARAMETER EXP-RUECKANTWORT; the receiver writes the whole file back
// to the path of [WAIT] EXP-DATEI (evaluated at the receiver) when set.
#pragma once

#include <string>
#include <string_view>

namespace qx::filial {

// Copies a folder's files (QXFILANZ.DBF last, also when not listed): 0 all
// copied, 1 the folder is empty or a copy failed.  quiet: no error lines.
int FIL_DCOPY(std::string_view from, std::string_view to, bool quiet = false);
// The same with the import's progress and an error line per failed copy;
// 0 also after failed copies, 1 when the folder is empty.
int FIL_IMP_DCOPY(std::string_view from, std::string_view to);
// The file hook of the folder operations: every name is accepted.
bool FIL_OKFILE(std::string_view name);

// The save folder: dir, else dir + ".001" ... ".999", the first without the
// file; created.  All taken: dir + ".999", nothing created.
std::string LWERK_CREATE(std::string_view dir, std::string_view file);
// 1 when the first folder has no file or one of its files is missing in
// the second folder; else 0.
int LWERK_PRUEF(std::string_view first, std::string_view second);

// Hands the set of the export set folder over: 0 done; 1 save copy failed;
// 2 transport failed; 3 set folder not emptied.
int EXP_TRANS();
// Fetches the counterpart's set into the import set folder: 0 ready for the
// import (also a cut-off import to be applied again); 1 nothing fetched or
// the set refused; else the save copy's result.
int IMP_TRANS();

// The marker of a running import.
std::string importMarker(const std::string& setFolder);
// Writes the import marker of a set folder whole in one step: a cut while it
// is written leaves the old marker or the new one, never an empty file.
void importMarkerWrite(const std::string& setFolder, const std::string& text);

}  // namespace qx::filial
