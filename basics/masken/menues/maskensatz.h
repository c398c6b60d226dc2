// The records of the classic masks: QXMENU.DBF and QXEMASK.DBF.
//
// Every classic push-button menu, message box, entry mask, search list and
// display window is a set of records read at run time.  QXMENU.DBF (work
// area MENU) holds one header per mask and page and one record per text,
// static, button, column and function entry; QXEMASK.DBF (work area EMASK)
// one record per entry field of an entry mask.  Both are opened through the
// table catalogue; this module only reads them.
//
// Keys.  A QXMENU record is found by
//
//   art (1) + fart (1) + menu (15) + seite (1)      e.g. "MP" "FRAGE JN       " "1"
//
// and a QXEMASK record by "P" + emask (15) + seite (1).  The mask name is the
// caller's name followed by 15 blanks and cut to 15 (so "FRAGE JN" and
// "FRAGE JN  " name the same mask and a longer name is cut); a caller that
// names no page means "1".  A reader seeks the key in the table's first
// index order (whose expression begins with the key fields) and reads
// forward while the record's key fields still begin with the key.  That
// order is the order of the elements: the tab order of fields, the order of
// buttons, and the first button read is a menu's default.  The header of a
// search list and its condition, and the change-log switch of an entry mask,
// are read without a page: from the first page found (`MenuErsterSatz`).
//
// QXMENU fields (widths of the text fields are the installation's):
//
//   field     type  meaning
//   art       C 1   mask type: M menu/message box, E entry mask, S search list,
//                   D display window, T the designer's text collection
//   fart      C 1   record kind within the mask (see SatzRolle)
//   menu      C 15  mask name
//   seite     C 1   page "1".."9"
//   pos       C 3   running number within the kind, right-aligned ("  1")
//   text      C     the element's text as an expression; header: switches
//   text1/2   C     text in the first/second other language
//   flg       N     width in character cells
//   eingabe   C     header: bottom row; button: its key; text: codes F= B= R= I= H= M=
//   eingabe1/2 C    the button value in the other languages
//   ausgabe   C     header: right column; button: its value; text: background F=, H=, M=
//   x, y      N     header: top row, left column; element: offsets in the mask
//   farbe     N     display code (see the code functions below)
//   inv_y     N     1-based position of a button's shortcut character, 0 none
//   inv_lg    N     length of the shortcut marking (only 1 marks one)
//   datum     C 8   header: date of the last change, YYYYMMDD
//
// Languages.  The public CP_FREMDSPRACHE (0 the default, 1, 2) selects text1 /
// text2 and eingabe1 / eingabe2 where they are not empty; the reader resolves
// them (QxFremdSpracheText, QxFremdSpracheBefehl) while the work area stands
// on the record, into `textSprache` and `ausgabeSprache`.
//
// The table the readers need must be open under its alias; a missing alias
// is the runtime error of an alias that does not exist.  Readers select the
// work area while they read and select the caller's area again when done
// (also when an error leaves them).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx::menues {

inline constexpr std::string_view kMenuAlias = "MENU";
inline constexpr std::string_view kEmaskAlias = "EMASK";
inline constexpr std::size_t kNamensLaenge = 15;
// The character that, followed by an old key number, stands for a key in
// key texts and button values (242 in the DOS code page).
inline constexpr char kTastenZeichen = '\xF2';

// ---- keys -------------------------------------------------------------------

// The mask name as stored: the name followed by 15 blanks, cut to 15.
std::string MaskenName(std::string_view name);
// The page: its first character, "1" when none is named.
std::string MaskenSeite(std::string_view seite);
// art + fart + padded name + page; without a page (nullopt) the key of
// MenuErsterSatz.
std::string MenuSchluessel(std::string_view art, std::string_view fart, std::string_view name,
                           std::optional<std::string_view> seite = std::string_view("1"));
// "P" + padded name + page.
std::string EmaskSchluessel(std::string_view name, std::string_view seite = "1");

// ---- records ----------------------------------------------------------------

// One record of QXMENU.DBF.  Texts are as stored (not trimmed); a field the
// table lacks reads as "" or 0.
struct MenuSatz {
  std::uint32_t satzNr = 0;
  std::string art, fart, menu, seite, pos;
  std::string text, text1, text2;
  std::string eingabe, eingabe1, eingabe2, ausgabe;
  std::string datum;
  double flg = 0, x = 0, y = 0, farbe = 0, invY = 0, invLg = 0;
  // `text` and `ausgabe` in the current language.
  std::string textSprache, ausgabeSprache;
};

// One record of QXEMASK.DBF.
struct EmaskSatz {
  std::uint32_t satzNr = 0;
  std::string art, emask, seite, pos;
  std::string name, pict;
  double flg = 0, nkomma = 0, x = 0, y = 0, farbe = 0, status = 0;
  std::string uprVor, uprNach, uprBeding;
  double ntxNr = 0, ntxOrder = 0, ntxFpos = 0;
  std::string sayDisp, sayAlias, saySuch;
  double sayNtx = 0, sayX = 0, sayY = 0, sayLg = 0;
};

// Runs `body` for every QXMENU record of the kind, mask and page, in the
// first index order.  While `body` runs, work area MENU is selected and
// stands on the record; whatever `body` does to MENU's position, the reader
// goes on after that record.  REQUIRES: QXMENU open as MENU.
void JederMenuSatz(std::string_view art, std::string_view fart, std::string_view name, std::string_view seite,
                   const std::function<void(const MenuSatz&)>& body);
// The same records collected.
std::vector<MenuSatz> MenuSaetze(std::string_view art, std::string_view fart, std::string_view name,
                                 std::string_view seite = "1");
// The first record of the kind and mask on any page (search-list header and
// condition, the change-log switch of an entry mask); MENU is left on it.
std::optional<MenuSatz> MenuErsterSatz(std::string_view art, std::string_view fart, std::string_view name);
// The header (kind "I") of a mask and page; MENU is left on it.
std::optional<MenuSatz> MenuKopf(std::string_view art, std::string_view name, std::string_view seite = "1");

// Every QXEMASK field record of the mask and page, in the first index order;
// EMASK is selected and stands on the record while `body` runs.
// REQUIRES: QXEMASK open as EMASK.
void JederEmaskSatz(std::string_view name, std::string_view seite, const std::function<void(const EmaskSatz&)>& body);
std::vector<EmaskSatz> EmaskSaetze(std::string_view name, std::string_view seite = "1");

// ---- the header -------------------------------------------------------------

// The rectangle of a mask on the designer's text screen and its switches:
// x top row, y left column, VAL(eingabe) bottom row, VAL(ausgabe) right column.
struct MaskenRechteck {
  double oben = 0, links = 0, unten = 0, rechts = 0;
};
MaskenRechteck Rechteck(const MenuSatz& kopf);

// ---- record kinds per mask type ---------------------------------------------

// What a record of that type and kind becomes at run time.
enum class SatzRolle {
  Kopf,           // I: header of every mask type
  Static,         // MF: static with a live caption, or progress bar
  Text,           // MT fixed text; ET background text, picture, rich text; ST column or head text
  Knopf,          // MP push button; EM button (push, radio, check); SM push button
  Zeilenteil,     // SP: part of the search list's row
  Anzeigefeld,    // DP: display field of a display window
  Bedingung,      // SB: the search list's condition
  Funktion,       // function records (MV MN MW, EV EN ER, SV SN SR); only EN is read
  Designertext,   // TT: the designer's collection of texts
  NichtGelesen,   // MM: drawn by the designer, not read
  Unbekannt,
};
SatzRolle Rolle(std::string_view art, std::string_view fart);

// The kinds the designer draws on its screen for a mask type ("PTMF" for
// menus, "TM" for entry masks besides their fields, "PTM" for search lists,
// "P" for display windows) and the function kinds it keeps at most once per
// mask and page ("VNW", "VNR", "VNRB"); "" for other types.
std::string_view GezeichneteArten(std::string_view art);
std::string_view FunktionsArten(std::string_view art);

// ---- display codes (farbe) and text codes -----------------------------------

// An EM record's button: 99 radio, 98 check, any other push.
enum class KnopfArt { Push, Radio, Check };
KnopfArt EmKnopfArt(double farbe);

// An ET record: farbe 99 first, then "B=" / "R=" at the start of eingabe,
// then a text (in the current language) holding "(", else a plain text.
enum class TextArt { GrosserText, Bild, RichText, VariablerText, Text };
TextArt EtTextArt(const MenuSatz& satz);

// A field's display code: 99 large without border in the wide font; 97 fixed
// foreground colour; 98 or a last digit 6 (of the code written in three
// places: 6, 16, 26 ...) a flat linked display; a last digit 6 also a field
// without border.
struct FeldDarstellung {
  bool gross = false;
  bool festeFarbe = false;
  bool ohneRahmen = false;
  bool anzeigeFlach = false;
};
FeldDarstellung FeldCodes(double farbe);

// ST colours: 99 gives {3, 15}, 98 {3, 0} (foreground, background); none else.
std::optional<std::pair<int, int>> StFarben(double farbe);
// SM 89: the button run by a right click on a column head.
bool SmRechtsklick(double farbe);

// The text behind a code ("M=", "H=") in eingabe followed by ausgabe, as
// stored up to the end (trimmed); nullopt when the code is absent.
std::optional<std::string> TextCode(const MenuSatz& satz, std::string_view code);

// An ET "I=" record: entry n (characters 3 to 4 of eingabe, above 0) of the
// mask's index list with the index order in characters 6 to 7.
struct IndexEintrag {
  int nummer = 0;
  int order = 0;
};
std::optional<IndexEintrag> IndexCode(const MenuSatz& satz);

// ---- buttons ----------------------------------------------------------------

// A button's value as a menu returns it: trimmed; a value beginning with the
// character 242 or "=" stands for the one character whose code is the number
// in the three characters after the first ("=27" Esc, "=" alone code 0).
std::string KnopfWert(std::string_view wert);

// Does a menu button's key text (trimmed `eingabe`) answer the old key
// number?  It does when it begins with the key's character, upper-cased, or
// with the character 242 followed by the number written without blanks.
bool MenuTasteTrifft(std::string_view tastenText, long long alteTaste);

}  // namespace qx::menues
