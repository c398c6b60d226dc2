// The emergency copy of one company's merchandise tables from a socket
// server: the articles and customers appended on the server since the local
// tables last grew (judged by record number), every document of kind "B"
// (heads, positions and the positions' texts, which replace the local ones)
// and the system record.
//
//   NotfallGetDBF   client: asks the server for the export (a FUNCT of
//                   NotfallExport), fetches KOP_*.DBF packed, imports them
//                   and appends one line to NOTFALL_<company>.LOG in the
//                   local folder.  1 when the local article table cannot be
//                   opened or the server request fails, else "".
//   NotfallExport   server: writes KOP_ART, KOP_KUNDE (each at most 10000
//                   records from the given record number on), KOP_RECH,
//                   KOP_POS (kind "B"), KOP_DBT_ (the positions' texts as
//                   new chains) and KOP_SYS (the system record); 0.
//   NotfallImport   reads the KOP_ files of a folder into the company's
//                   tables: "QXWIN in Benutzung !", "Keine Daten
//                   überspielt !" or "Artikel n  Kunden n  Aufträge n".
//
// The company is a company folder's name (letters, digits, "_" and "-");
// anything else is refused before a table is opened.
//
// Interruptions: the documents are not deleted from the live tables and
// appended again; new heads and positions tables are built beside the old
// ones (the local documents of other kinds, then the copies) and exchanged
// for them in one step of the table engine's exchange, so a run killed at
// any point leaves the old documents or the new ones.  The copy files are
// erased only when their part is done: a run killed before that is simply
// run again (articles are sought by number, customers go to their record
// number, documents are replaced as a whole).  When the document tables are
// busy elsewhere the copy files are kept for the next run.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::socket {

inline constexpr long long kNotfallMaxSaetze = 10000;

lang::Value NotfallGetDBF(std::string_view firma, std::string_view serverDir, std::string_view lokalDir);
// The same over another client: `exportieren` runs the export call text on
// the server (true when it ran), `holen` fetches KOP_*.DBF of the server
// folder into the local one.
struct NotfallWeg {
  std::function<bool(const std::string& befehl)> exportieren;
  std::function<void(const std::string& serverDir, const std::string& lokalDir)> holen;
};
lang::Value NotfallGetDBF(std::string_view firma, std::string_view serverDir, std::string_view lokalDir,
                          const NotfallWeg& weg);
long long NotfallExport(std::string_view firma, std::string_view dir, long long ersterArtikel,
                        long long ersterKunde);
std::string NotfallImport(std::string_view firma, std::string_view dir);

// Is the text a company folder's name the copy may open?
bool notfallFirmaGueltig(std::string_view firma);

}  // namespace qx::socket
