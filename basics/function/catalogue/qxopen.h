// Table access by logical name: the table catalogue QXOPEN.INI (public
// aINIQxDateien), the directory of an entry, opening a table by its name,
// the start of table access of a program instance, opening by path and
// creating tables, tables of another company, the server queries, the data
// dictionaries, the copy and replication runs, descending keys, the memo
// side-table pack and the mixed-engine session.
//
// Every function here is also registered for calls by name.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

using lang::Value;

// ---- the catalogue ---------------------------------------------------------

// The lock of the table-access state of the process: the catalogue, the
// company INI and the directory publics while they are read, loaded or
// exchanged, and the monitor's list of session objects.  Recursive: the
// openers call each other under it.
std::recursive_mutex& KatalogMutex();

// The logical name of an entry: the name itself when it has DATEI, else the
// entry whose ALIAS is the name (never for names beginning with QX); "" when
// not defined.
std::string KatalogEintrag(std::string_view name, bool byAlias = true);
// The raw directory of an entry (before the last step) and its file name
// (DATEI without directory, upper case).  callerDir counts unless DATEI has
// its own directory.
std::string KatalogVerzeichnis(std::string_view entry, std::string_view callerDir, std::string* fileName = nullptr);

std::string DirDbf(std::string_view cOpenDatei);
std::string QxOpenPruefDir(std::string_view cDir);
bool QxFOXNTX();

// ---- opening by logical name -----------------------------------------------

std::string opendbf(std::string_view cOpenDatei, std::string_view cAlias = {}, std::string_view cClose = {},
                    bool tfFehlerMeldung = true, std::string_view cDir = {}, std::optional<bool> tfShared = {},
                    std::string_view cNeuDBFDatei = {});
std::string opendbfOhneIndex(std::string_view cOpenDatei, std::optional<std::string_view> cAlias = {},
                             std::string_view cClose = {}, bool tfShared = true, bool tfReadonly = false,
                             int* nStatus = nullptr, std::string_view cVia = {}, std::string_view cDir = {},
                             std::string_view cNeuDBFDatei = {});
bool openNTX(std::string_view cOpenDatei, std::string_view cAlias = {});
std::string opendbfCheck(std::string_view cOpenDatei, std::string_view cAlias = {}, std::string_view cClose = {},
                         bool tfFehlerMeldung = false, std::string_view cDir = {}, std::optional<bool> tfShared = {},
                         std::string_view cNeuDBFDatei = {});

// ---- start of table access -------------------------------------------------

std::string qxopen(std::string_view cINI = "QXOPEN.INI", std::string_view cPara = "LOAD");
std::string qxopen1(std::string_view cINI, std::string_view cPara);
std::string qxopenMonitor(std::string_view cINI, std::string_view cPara);

// ---- server queries --------------------------------------------------------

std::string QxADSGetLockUsername(std::string_view cAlias, std::uint32_t nRecno);
bool QxIsLocked(std::string_view cAlias = {}, std::optional<std::uint32_t> nRecno = {});
Value QXAdsBenutzerAuslesen();
int QXAdsBenutzer();
bool QxIFADS(std::optional<std::string_view> cAlias = {});
bool QxADSCloseData();
bool QxADSGetListeAnwesend(Value& aAnwesend, std::string& cAnWesend);
Value ADSOffeneDateienErmitteln(bool ptfIndexLauf = false);

// ---- opening by path and creating tables -----------------------------------

std::string usedbf(std::string_view cDBF, std::string_view cAlias, const Value& aIndex = {},
                   std::string_view cPara = {}, bool tfFehler = false, std::string_view cPack = {},
                   std::string_view cADS = {}, std::string_view cRubrik = "QXUSEDBF");
bool CreateDbf(std::string_view cDBF, const Value& xStruktur, const Value& xVia = {});
bool QxIfADSFile(std::string_view cFile);
bool QxXFile(std::string_view cFile);
// Does the server hold the table (the file's full path as QxGetDir gives
// it)?  One question to the server's catalogue, without opening the table:
// a table another session holds alone is there too.  Raises when the
// server cannot be asked.
bool QxServerHatTabelle(std::string_view cFile);

// ---- data dictionaries -----------------------------------------------------

// 0 when the dictionaries were made; otherwise the failing call's result
// code (the run stops there; what was made stays on the server).
int DataDictionaryErstellen();
// "" when the table was added or was already there; a text beginning
// "FEHLER:" when a server call failed.
std::string DictionaryErweitern(std::string_view pcDBFDatei);
std::string WriteAlleDir(std::string_view cLogName = {});
// The administrator of the server dictionaries, a setting of the
// installation: the environment variables QX_ADS_DD_USER and
// QX_ADS_DD_PASSWORD unless set here.  Empty: no dictionary work.
void setDictionaryAdmin(std::string user, std::string password);

// ---- tables of another company ---------------------------------------------

std::string opendbfFirma(std::string_view cFirma, std::string_view cRubrik, std::string_view cAlias = {});

// ---- copy and replication runs ---------------------------------------------

void QXDBFCOPYLISTE();
void QXDBFREPLICATE();
int QXDBFREPLICATEPOS(std::string_view cRubrik, std::string_view cDBF, std::string_view cLogDatei, bool okAdditiv,
                      int& nAnzcopy);

// ---- descending keys -------------------------------------------------------

std::string QxNumDescend(std::string_view cWert);
Value qxdescend(const Value& v);

// ---- memo side-table pack --------------------------------------------------

// 0 after a completed pack, 1 when the two tables are not both opened
// exclusively, 2 when the fresh tables could not be written or put in
// place (both original files are then kept as they were).

int QxDbtPack(std::string_view cAlias, std::string_view cRubrik, std::string_view cDBTAlias,
              std::string_view cRubrikDBT, std::string_view cFeld, bool tfMeldung = true);

// ---- mixed-engine session --------------------------------------------------

bool opendbfMix(std::string_view cDBFDatei, std::optional<std::string_view> cAlias = {});

}  // namespace qx
