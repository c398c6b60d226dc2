// The document correspondence: every business partner (customer "K",
// supplier "L", interested party "I") has a list of documents in the
// document table QXWTEXT.DBF (alias WTEXT, notes in its memo side table
// QXWTEXT_, alias DBTWTEXT).  The browser of one partner (QXTEXT) keeps its
// state in privates that definition data reads by name:
//
//   cAnbindung        office binding "WORD", "OPEN" or "OLD"
//   aWText            the template INI as INI array
//   aVorlage          the template list (PARAMETER VORLAGE)
//   cPersAlias, nPersIndex   the partner's person table and its order
//   cWTArt, cWTArtKenn       the partner's kind and key
//   aWTEXTDIR         {save directory, write directory}
//   c_mdat            the alias of the partner's address table
//   aDokuStufe, aDokuStufeFarbe, cDOKUSTUFE, cDokStufe, okStufe  (form mode)
//
// The browser's actions (wtext_funct) declare cWinMemo, Adr, CRLF,
// cWinDoc, cWinVorl, nVorlNr, cTempFile and cLadrPosNr for the template
// INI's expressions and the entry masks.
//
// This header is the folder's own: the functions the parts share in C++.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/textutil.h"
#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::dokumente {

using lang::Value;

// ---- small helpers ----------------------------------------------------------

using textutil::rtrim;
using textutil::trim;
std::string upper(std::string_view s);
// VAL() of a text: the whole number at its start after blanks, 0 when none.
long long val(std::string_view s);
// The value of a variable visible here; nil when there is none.
Value var(std::string_view name);
// Its text; "" when it is missing or no text.
std::string text(std::string_view name);
// Assigns a visible variable, or declares a private of the caller's scope.
void setzen(std::string_view name, Value v);
// A field of the current record as stored (not trimmed); "" when missing.
std::string feld(table::WorkArea& a, std::string_view name);
// The document table (raises the runtime error when WTEXT is not open).
table::WorkArea& wtext();
// A message box.
void meldung(const std::string& t);
// Evaluates "<name>()" when a function of that name exists (the hooks).
void haken(std::string_view name);

// The entry identifier: branch number + digits 6-10 of the 10-digit
// record number + hours and minutes of the time.
std::string kennung(std::uint32_t recno);

// Removes a new entry again: select WTEXT, lock, blank, unlock.
void eintragEntfernen();

// ---- template lookups (browser lookups) --------------------------------------

// The key in the section cAktVorlage, else in PARAMETER.
Value WTIniFind(std::string_view key);
std::string WTIniFindText(std::string_view key);  // "" when no text
std::string WText_GetPers();
int WText_GetPersIndex();
std::string WText_DocWahl(std::string_view wahl);
std::string ConvertToUrl(std::string_view file);
// TRIM(name) + " " + vname of the person p_art + p_artkenn + pos; "" when the
// person is not there.  Leaves the person table where the seek left it.
std::string personName(const std::string& pos, bool* gefunden = nullptr);

// ---- directories -------------------------------------------------------------

Value WTEXT_DefDir();
std::string WTEXT_GetDirWrite(std::string_view name);
std::string WTEXT_GetDirSave(std::string_view name);
bool WTEXT_IfFile(std::string_view name);
std::string WTEXT_GetWTEXTFile(std::string_view name);

// ---- numbering ---------------------------------------------------------------

// Appends an entry of the partner art + artkenn and gives it the next
// running number (the highest posnr of the partner + 1).  The highest number
// is found and the number written while this instance holds the table's
// file lock, so two clerks numbering the same partner at once never get one
// number.  The new entry is current and locked (record lock) afterwards;
// false when the file lock was not granted within its bound (nothing
// appended).
bool nummerierterEintrag(const std::string& art, const std::string& artkenn);

// ---- merge text --------------------------------------------------------------

// The merge pairs of a merge text: from one character before the word
// FELDER, each line holding "=" gives {trimmed name, trimmed value or " "}.
std::vector<std::pair<std::string, std::string>> felderPaare(std::string_view memo);

// The address lines of the template (ADRESSE, ADRESSE-CO, LADR-ADRESSE) into
// Adr with nAdrLen and nDel; false when there are none (no array or empty).
bool adresseHolen(const std::string& aktVorlage);
// Empty lines moved to the end, "<LEER>" lines made blank.
void adresseOptimieren();
// v_dtext := "", cWinMemo := FELDER-INHALT, formatted into v_dtext.
void mergeText();

// ---- office bindings ---------------------------------------------------------

enum class Ergebnis { Ok, KeinProgramm, Fehler };
// Word-processor document from template (tmpl may be empty for none), into
// cWinDoc, with the merge pairs of cWinMemo; mode "WORD" or "OPEN".
Ergebnis officeNeuDokument(const std::string& modus, const std::string& vorlage, const std::string& ziel);
Ergebnis officeNeueTabelle(const std::string& ziel);
Ergebnis officeMerge(const std::string& modus, const std::string& datei);
// The messages of a missing program.
inline constexpr const char* kKeinWord =
    "Word kann nicht geladen werden. Bitte stellen Sie sicher das Word installiert ist.";
inline constexpr const char* kKeinExcel =
    "Excel kann nicht geladen werden. Bitte stellen Sie sicher das Excel installiert ist.";
inline constexpr const char* kKeinOffice =
    "OpenOffice kann nicht initialisiert werden. Bitte pr\xfc" "fen Sie ob OpenOffice korrekt installiert ist.";
// The field-file binding's code-page conversion (32 or 34 characters).
std::string feldDateiWandeln(std::string_view text, bool franzoesisch);
// "OLD": field file, registry value or Word Pro placeholders, program start;
// false when the program is missing (the entry removed).  vonVorlage: a
// new document from cWinVorl; otherwise the copied document itself.
bool feldDateiBindung(const std::string& dokument, bool vonVorlage);
// Starts a program with a parameter text; waits when cp_para holds
// "WINWORD-TASK=off" (or when warten).
void programmStarten(const std::string& programm, const std::string& parameter, bool warten = false);
// Opens a file for the clerk through QxRunStart when it exists.
void zeigen(const std::string& datei);
// The template cache in cQXTemp: cTempFile, copied when missing or changed.
std::string vorlageCache(const std::string& vorlage);

}  // namespace qx::dokumente

namespace qx::dokumente {

// The document of the current new entry (cWinDoc, cWinVorl, cWinMemo,
// v_dtext ... set) made through the binding cAnbindung; false when the
// binding found no program and removed the entry.
bool textDokumentMachen();   // word-processor document from a template
bool tabelleMachen();        // spreadsheet ("OLD": no document)
// Opening an existing document cWinDoc through the binding.
// False after a message (the entry is not stamped).
bool textDokumentOeffnen();
bool tabelleOeffnen();

}  // namespace qx::dokumente
