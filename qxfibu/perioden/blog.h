// The retro-dated open-item log and the open items at a past date rebuilt
// from it (shared by the balance confirmations and the night run).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/table/workarea.h"

namespace qx::fibu::perioden {

// The fields of a log line that default to the current journal line.
struct BlogBeleg {
  std::optional<std::string> nummer, datum, periode;
  std::optional<std::uint32_t> satz;
};

// The structure of the period and yearly log tables.
const table::Structure& blogStruktur();
// A table created under exactly this name (".DBF" optional) and opened
// alone under the alias; nullptr when the name is held by someone (it is
// never replaced by another name).
table::WorkArea* exaktAnlegen(const std::string& datei, const table::Structure& s, const std::string& alias);

// On a server company: is the period folder's journal changed since its
// log QXBLOG.DBF was built?  Its change stamp on the server against the
// log's file time (which the build sets to the stamp it read); nullopt
// when the journal keeps no stamp or there is no log.
std::optional<bool> serverJournalNeuer(const std::string& dir);

void BLOG_Fehler(std::string_view text, bool anhaengen = true);
// The number of messages since the last start line of QXBLOG.LOG.
int blogMeldungen();
std::string BLOG_Get_AbPeriode(std::string_view startJahr);
bool BLOG_WriteSatz(std::string art, std::string konto, std::string sh, std::string fart, double betrag,
                    const BlogBeleg& beleg);
bool BLOG_WriteSatzSplitt(const std::string& splitNr, std::uint32_t erster, std::uint32_t letzter);
void BLOG_CreatePeriode();
void BLOG_CreateWerte(std::string_view erstePeriode);
void BLOG_CreateJahre(std::string_view startJahr);
void BLOG_Create(std::string_view startJahr);
void copyallbuch();

// Open items of one kind as they stood at the end of cBPeriode, into
// OPKONSOL.DBF in the temp folder; 0 filled, 1 failed.
int BLOG_CreateOp(const std::string& vPeriode, const std::string& bPeriode, const std::string& ktoArt,
                  const std::string& roDifferenz);
int BLOG_CreateGesamt(const std::string& vPeriode, const std::string& bPeriode, const std::string& ktoArt);
int BLOG_CreateOPBelege(const std::string& vPeriode, const std::string& bPeriode, const std::string& roDifferenz);

}  // namespace qx::fibu::perioden
