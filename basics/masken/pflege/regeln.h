// The rules of a maintenance window that need no window: which command
// entry a key selects, which built-in command a command text names, which
// push-button page a page change shows and where its buttons go, how wide
// the tabs are, which index choice comes next.  The window (mv.h) carries
// them out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/value.h"

namespace qx::pflege {

using lang::Value;

// Key codes of the GUI runtime that the window tells apart.
namespace taste {
inline constexpr int kF9 = 65656, kF10 = 65657, kF2 = 65649, kF6 = 65653;
inline constexpr int kEsc = 27, kEntryEsc = 65551;  // the entry page's Esc button
inline constexpr int kUp = 65574, kDown = 65576, kPgUp = 65569, kPgDn = 65570;
inline constexpr int kAltA = 327745, kAltZ = 327770;
inline constexpr int kAltF4 = 327795, kAltF11 = 327802, kAltF12 = 327803;
}  // namespace taste

// The character with the old key number's code, the dispatcher's first
// MV_WAHL.  Only the codes 0-255 are characters: a key beyond them (Alt+F1,
// Home, End ...) gives the empty text and so matches only numeric triggers.
std::string WahlZeichen(long long nLkey);

// Does the key go through the command-entry lookup?  Keys with an old
// number above 0, except F1, Page Up, Page Down and the cursor keys.
bool MitBefehlssuche(long long nLkey, long long nTaste);

// The position (0-based) of the first entry of the page shown (or of area
// 10) whose trigger is a text containing cWahl or a number equal to nTaste;
// -1 when none.  An empty cWahl matches no text trigger.
int BefehlSuchen(const Value& tabWerte, int nSeite, std::string_view cWahl, long long nTaste);

// The built-in commands of the dispatcher's table, in the order the rows
// are tested.
enum class Befehl {
  Weiter,        // V
  Zurueck,       // Z
  Letzter,       // >
  Erster,        // <
  Index,         // I
  ProjektSuche,  // S with "/MSK2" or "X=MSK"
  SuchMaske,     // S
  SuchFormular,  // X with "X=MSK"
  SuchListe,     // X
  Neu,           // N
  Aendern,       // Ä (character 142)
  Loeschen,      // L
  Ende,          // E
  Anwendung,     // any other key: the application's ZK_ hook
  Auffrischen,   // the refresh request (key 0): only the refresh
};

// The first row of the command table whose letter matches (exactly, or
// over the letter's length for the prefix rows) and whose switch is not in
// cMVPara.
Befehl BefehlFuer(std::string_view cWahl, std::string_view cMVPara, long long nLkey);

// Which push-button page DefPushButton builds.
struct SeitenWahl {
  int seite;   // the page whose buttons are built (0 the entry page)
  int aktuell; // nAktPushButtonBereich afterwards
};
SeitenWahl SeiteWaehlen(int nSeite, int nGoSeite, int nAkt, int nMax);

// Position and size in pixels of a push button in its area (y up) for row,
// column, width and height in character cells; rows count from the top,
// 1.1 cell heights apart.
struct Knopf {
  double x, y, w, h;
};
Knopf KnopfLage(double zeile, double spalte, double breite, double hoehe, double w, double h);
// The row of an entry: 0 means the row after the previous entry's.
double KnopfZeile(double zeile, double vorherige);

// The tab's share of the page width in percent for that many registers:
// 15, or 100 / n beyond six.
double TabAnteil(int nAnzahlTabRegister);

// The next index choice (1-based): nPara 0 steps on, else nPara; beyond the
// list (or 0) it becomes 1.
int IndexWahl(int nIndexOrder, int nPara, int nAnzahl);

// The lock level of a rights answer: "1" locked, "2" shown disabled, "3"
// invisible, anything else free (0).
int SperrStufe(const Value& antwort);

}  // namespace qx::pflege
