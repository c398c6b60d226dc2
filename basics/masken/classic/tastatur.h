// Keyboard control of a classic entry field: the edit-buffer state machine.
//
// Every single-line field of a classic entry mask hands each key to one
// handler that edits the field's text by the field's picture, moves the caret
// and the marking, keeps an undo history, completes dates, keeps numbers to
// their table field and decides when the field is left or a button of the
// mask is selected.  This file holds that handler apart from the GUI: it works
// on an `EditFeld` (buffer, marking, undo history) and the key state of the
// mask area (`TastenBereich`), and reports everything that must happen
// outside the buffer (focus, posted keys, beep, clipboard, the last key in the
// old numbering, calendar, hot character, storing) in a `TastenErgebnis`,
// which the mask area carries out.
//
// Positions are 1-based: position p is the place in front of character p.
// Buffers hold code page 850 bytes; key codes are those of the GUI layer
// (printable keys give their Windows-1252 code).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx::classic {

// Key codes the handler needs beyond those of the GUI layer.  Alt with a
// keypad digit d arrives as Alt + 65536 + the keypad's virtual key 0x60 + d,
// far above F12 as the rules require.
namespace taste {
inline constexpr int kCtrlA = 1;
inline constexpr int kCtrlW = 23;
inline constexpr int kCtrlZ = 26;
inline constexpr int kAltKeypad0 = 262144 + 65536 + 0x60;
inline constexpr int kF7 = 65654;
}  // namespace taste

// The values computed once per field from its mask record.
struct TastenKontext {
  std::string cPict;         // working picture, one character per position first
  int nFlg = 0;              // field length
  bool lFestWert = false;    // the picture has a fixed position in 1..nFlg
  bool lNummerisch = false;  // the field's name denotes a numeric value
  int nNachKomma = 0;        // decimals of a numeric field
  bool okDatum = false;      // the picture begins with "99.99.9999"
  std::string cEFeldMacro;   // the field's name expression, trimmed
  // Width and decimals of the numeric table field the name denotes (only when
  // the name holds "->"); the overflow test needs nothing else of it.
  std::optional<std::pair<int, int>> tabellenFeld;
};

// Builds the key context from the record's fields `pict`, `flg`, `name`,
// `nkomma` and `upr_vor`; a numeric "alias->field" name of an open work
// area gives the table field's width and decimals.  `numerisch` tells whether the name denotes a number;
// `passwortExakt` is the company setting PARAMETER/PASSWORT-EXACT = ON.
TastenKontext TastenKontextBauen(std::string_view pict, int flg, std::string_view name, int nkomma,
                                 std::string_view uprVor, bool numerisch, bool passwortExakt);

// The field as the handler sees it.
struct EditFeld {
  std::string puffer;             // the shown text
  int a1 = 1, a2 = 1;             // marked pair; equal members = plain caret
  std::vector<std::string> ctrlZ; // undo history, oldest first, at most 10
  int nummer = 1;                 // sequence number of the element in its area
  std::string bedingung;          // condition expression (aUPRBedingung element 3)
};

// The key state of the mask area that the handler reads and writes.
struct TastenBereich {
  bool insertModus = false;
  std::string cAltTasten;
  int funktionsTaste = 0;
  bool beendeEingabemaske = false;
  bool eingabeFeldVorhanden = true;
  int elementAnzahl = 1;                 // elements numbered 1..elementAnzahl
  std::vector<std::string> buttonTasten; // key text of each mask button, record order
  bool kalenderVorhanden = false;        // the calendar's mask file exists
  int heuteTag = 1, heuteMonat = 1;      // today, for completing dates
};

// What must happen outside the buffer after one key.
struct TastenErgebnis {
  enum class Fokus { Keiner, Element, Knopf };
  std::optional<long long> nLKey;     // new value of the public n_lkey
  std::vector<int> posten;            // key events to post to the field, in order
  Fokus fokus = Fokus::Keiner;
  int fokusNummer = 0;                // element number or button index (1-based)
  std::optional<std::pair<int, int>> beep;  // frequency, duration
  std::optional<std::string> kopiert; // text put into the clipboard
  bool einfuegenUmgeschaltet = false; // insert mode changed: CP_INSERT and marker file
  bool speichern = false;             // store the field's value through its data link
  bool kalender = false;              // run the calendar on the field
  std::optional<char> heissesZeichen; // evaluate the condition with "_" replaced by it
  bool weiterreichen = false;         // hand the key to the edit element's own processing
};

// The clipboard's plain text when it offers one, already in the buffer's code page.
using ZwischenablageLesen = std::optional<std::string> (*)(void* ctx);

// Handles one key pressed in `feld`.  `zwischenablage` is asked only for Ctrl+V.
TastenErgebnis KeyBoardSteuerung(int nKey, const TastenKontext& k, EditFeld& feld, TastenBereich& bereich,
                                 ZwischenablageLesen zwischenablage = nullptr, void* ctx = nullptr);

// True when the number typed in `puffer` does not fit a numeric table field of
// that width and decimals.
bool FeldLaengeUeberschritten(std::string_view puffer, int breite, int nachkomma);

// The buffer of a numeric field normalised: "," and ":" read as ".", the value
// written right-aligned in `flg` characters with `nachkomma` decimals.
std::string NummerNormalisieren(std::string_view puffer, int flg, int nachkomma);

// The old key code written for the button search: three places without
// leading blanks, "***" when it does not fit.
std::string AlterCodeText(long long code);

}  // namespace qx::classic
