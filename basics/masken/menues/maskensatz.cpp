// Reading the records of the classic masks: see maskensatz.h.
#include "basics/masken/menues/maskensatz.h"

#include "basics/function/ini/sprache.h"
#include "basics/function/records/satz.h"
#include "platform/lang/format.h"
#include "platform/lang/textutil.h"
#include "platform/table/workarea.h"

namespace qx::menues {

namespace {

using lang::Value;

// Position 0 or a value that is not text gives "" instead of an error. The text keeps its blank
// padding, which the key comparison in the walk needs to line up with the padded seek key.
std::string textFeld(table::WorkArea& a, int pos) {
  if (pos <= 0) return {};
  const Value v = a.get(pos);
  return v.isText() ? v.text() : std::string();
}
double zahlFeld(table::WorkArea& a, int pos) {
  if (pos <= 0) return 0;
  const Value v = a.get(pos);
  return v.isNumber() ? v.asDouble() : 0;
}

// " 12" gives 12, "13 " gives 13 and an empty text gives 0, which KnopfWert and IndexCode count
// on.
double val(std::string_view text) { return lang::valueOfText(text).asDouble(); }

// The positions of a table's fields, found once per read (0: the table
// lacks the field).
struct MenuFelder {
  int art, fart, menu, seite, pos, text, text1, text2, eingabe, eingabe1, eingabe2, ausgabe, datum, flg, x, y,
      farbe, invY, invLg;
  explicit MenuFelder(const table::WorkArea& a)
      : art(a.fieldPos("ART")), fart(a.fieldPos("FART")), menu(a.fieldPos("MENU")), seite(a.fieldPos("SEITE")),
        pos(a.fieldPos("POS")), text(a.fieldPos("TEXT")), text1(a.fieldPos("TEXT1")), text2(a.fieldPos("TEXT2")),
        eingabe(a.fieldPos("EINGABE")), eingabe1(a.fieldPos("EINGABE1")), eingabe2(a.fieldPos("EINGABE2")),
        ausgabe(a.fieldPos("AUSGABE")), datum(a.fieldPos("DATUM")), flg(a.fieldPos("FLG")), x(a.fieldPos("X")),
        y(a.fieldPos("Y")), farbe(a.fieldPos("FARBE")), invY(a.fieldPos("INV_Y")), invLg(a.fieldPos("INV_LG")) {}

  // Rebuilds the part of the index key that MenuSchluessel composes: 1 + 1 + 15 + 1 = 18
  // characters, such as "MPFRAGE JN       1". POS is left out, since the elements of one group
  // differ in it.
  std::string schluessel(table::WorkArea& a) const {
    return textFeld(a, art) + textFeld(a, fart) + textFeld(a, menu) + textFeld(a, seite);
  }
  // REQUIRES: the area is current and stands on the record (the language
  // functions read the other-language fields of MENU's current record).
  MenuSatz lies(table::WorkArea& a) const {
    MenuSatz s;
    s.satzNr = a.recno();
    s.art = textFeld(a, art);
    s.fart = textFeld(a, fart);
    s.menu = textFeld(a, menu);
    s.seite = textFeld(a, seite);
    s.pos = textFeld(a, pos);
    s.text = textFeld(a, text);
    s.text1 = textFeld(a, text1);
    s.text2 = textFeld(a, text2);
    s.eingabe = textFeld(a, eingabe);
    s.eingabe1 = textFeld(a, eingabe1);
    s.eingabe2 = textFeld(a, eingabe2);
    s.ausgabe = textFeld(a, ausgabe);
    s.datum = textFeld(a, datum);
    s.flg = zahlFeld(a, flg);
    s.x = zahlFeld(a, x);
    s.y = zahlFeld(a, y);
    s.farbe = zahlFeld(a, farbe);
    s.invY = zahlFeld(a, invY);
    s.invLg = zahlFeld(a, invLg);
    // Resolved now because a body may move MENU afterwards. With language 1 and text1 "'Yes'",
    // textSprache becomes "'Yes'" while s.text keeps "'Ja'".
    s.textSprache = QxFremdSpracheText(s.text);
    s.ausgabeSprache = QxFremdSpracheBefehl(s.ausgabe);
    return s;
  }
};

// Offers the same schluessel() and lies() as MenuFelder, because the shared walk calls both on
// whichever of the two types it is given.
struct EmaskFelder {
  int art, emask, seite, pos, name, pict, flg, nkomma, x, y, farbe, status, uprVor, uprNach, uprBeding, ntxNr,
      ntxOrder, ntxFpos, sayDisp, sayAlias, saySuch, sayNtx, sayX, sayY, sayLg;
  explicit EmaskFelder(const table::WorkArea& a)
      : art(a.fieldPos("ART")), emask(a.fieldPos("EMASK")), seite(a.fieldPos("SEITE")), pos(a.fieldPos("POS")),
        name(a.fieldPos("NAME")), pict(a.fieldPos("PICT")), flg(a.fieldPos("FLG")), nkomma(a.fieldPos("NKOMMA")),
        x(a.fieldPos("X")), y(a.fieldPos("Y")), farbe(a.fieldPos("FARBE")), status(a.fieldPos("STATUS")),
        uprVor(a.fieldPos("UPR_VOR")), uprNach(a.fieldPos("UPR_NACH")), uprBeding(a.fieldPos("UPR_BEDING")),
        ntxNr(a.fieldPos("NTX_NR")), ntxOrder(a.fieldPos("NTX_ORDER")), ntxFpos(a.fieldPos("NTX_FPOS")),
        sayDisp(a.fieldPos("SAY_DISP")), sayAlias(a.fieldPos("SAY_ALIAS")), saySuch(a.fieldPos("SAY_SUCH")),
        sayNtx(a.fieldPos("SAY_NTX")), sayX(a.fieldPos("SAY_X")), sayY(a.fieldPos("SAY_Y")),
        sayLg(a.fieldPos("SAY_LG")) {}

  std::string schluessel(table::WorkArea& a) const {
    return textFeld(a, art) + textFeld(a, emask) + textFeld(a, seite);
  }
  EmaskSatz lies(table::WorkArea& a) const {
    EmaskSatz s;
    s.satzNr = a.recno();
    s.art = textFeld(a, art);
    s.emask = textFeld(a, emask);
    s.seite = textFeld(a, seite);
    s.pos = textFeld(a, pos);
    s.name = textFeld(a, name);
    s.pict = textFeld(a, pict);
    s.flg = zahlFeld(a, flg);
    s.nkomma = zahlFeld(a, nkomma);
    s.x = zahlFeld(a, x);
    s.y = zahlFeld(a, y);
    s.farbe = zahlFeld(a, farbe);
    s.status = zahlFeld(a, status);
    s.uprVor = textFeld(a, uprVor);
    s.uprNach = textFeld(a, uprNach);
    s.uprBeding = textFeld(a, uprBeding);
    s.ntxNr = zahlFeld(a, ntxNr);
    s.ntxOrder = zahlFeld(a, ntxOrder);
    s.ntxFpos = zahlFeld(a, ntxFpos);
    s.sayDisp = textFeld(a, sayDisp);
    s.sayAlias = textFeld(a, sayAlias);
    s.saySuch = textFeld(a, saySuch);
    s.sayNtx = zahlFeld(a, sayNtx);
    s.sayX = zahlFeld(a, sayX);
    s.sayY = zahlFeld(a, sayY);
    s.sayLg = zahlFeld(a, sayLg);
    return s;
  }
};

// Puts the controlling order of an area back when the read ends.
class OrderKept {
 public:
  explicit OrderKept(table::WorkArea& a) : a_(a), order_(a.order()) {}
  // Runs on a normal end, on an early stop and when an error unwinds the walk. Order 0 is put back
  // like 2.
  ~OrderKept() {
    if (a_.order() != order_) a_.setOrder(order_);
  }
  OrderKept(const OrderKept&) = delete;
  OrderKept& operator=(const OrderKept&) = delete;

 private:
  table::WorkArea& a_;
  int order_;
};

// The walk every reader shares: seek `key` in the first order of the alias's
// area and hand each record whose key fields begin with it to `body`, with
// the area selected and on the record.  `body` returns false to stop.
template <class Felder, class Body>
void lese(std::string_view alias, const std::string& key, Body body) {
  // Declared before the selection changes, so it remembers the caller's area. Being destroyed
  // last, it selects that area again after OrderKept has put the order back.
  const table::KeepArea keep;
  // An alias that is not open raises its runtime error here, before order or selection has been
  // touched.
  table::WorkArea& a = satz::areaOf(alias, "Maskensatz");
  const OrderKept order(a);
  table::selectArea(a.number());
  if (a.order() != 1) a.setOrder(1);
  const Felder felder(a);
  // The key is shorter than the index expression, which goes on with POS, so this lands on the
  // lowest POS of the group. If nothing matches, the loop condition fails at once and `body` does
  // not run.
  a.seek(Value(key));
  while (!a.eof() && felder.schluessel(a).starts_with(key)) {
    const std::uint32_t recno = a.recno();
    // Stopping leaves before the skip, so the area stays on the record just delivered, as
    // MenuErsterSatz and MenuKopf promise. The two guards then put back order and selection.
    if (!body(felder.lies(a))) return;
    // The body may have moved the area or selected another one.
    table::selectArea(a.number());
    // `body` may also have changed the order, and skip(1) follows whichever one is set.
    if (a.order() != 1) a.setOrder(1);
    // Without this, a body that went to the last record would end the walk after one element.
    if (a.recno() != recno || a.eof()) a.goTo(recno);
    a.skip(1);
  }
}

std::string kopfOderLeer(std::string_view text, std::size_t n) {
  std::string s(text.substr(0, std::min(n, text.size())));
  return s;
}

}  // namespace

// ---- keys -------------------------------------------------------------------

std::string MaskenName(std::string_view name) {
  // Cut first, then padded. The blanks close the name: without them the key for "FRAGE" would also
  // match "FRAGE JN".
  std::string s = kopfOderLeer(name, kNamensLaenge);
  s.resize(kNamensLaenge, ' ');
  return s;
}

std::string MaskenSeite(std::string_view seite) { return seite.empty() ? std::string("1") : kopfOderLeer(seite, 1); }

std::string MenuSchluessel(std::string_view art, std::string_view fart, std::string_view name,
                           std::optional<std::string_view> seite) {
  // An empty page and no page differ: "" adds "1" for an 18-character key, while nullopt stops at
  // 17 and so matches the mask on whatever page it has.
  std::string key = kopfOderLeer(art, 1) + kopfOderLeer(fart, 1) + MaskenName(name);
  if (seite) key += MaskenSeite(*seite);
  return key;
}

std::string EmaskSchluessel(std::string_view name, std::string_view seite) {
  return "P" + MaskenName(name) + MaskenSeite(seite);
}

// ---- records ----------------------------------------------------------------

void JederMenuSatz(std::string_view art, std::string_view fart, std::string_view name, std::string_view seite,
                   const std::function<void(const MenuSatz&)>& body) {
  // Returning true carries the walk to the end of the group. The record passed to `body` is a
  // temporary, so what is needed later has to be copied.
  lese<MenuFelder>(kMenuAlias, MenuSchluessel(art, fart, name, seite), [&](const MenuSatz& s) {
    body(s);
    return true;
  });
}

std::vector<MenuSatz> MenuSaetze(std::string_view art, std::string_view fart, std::string_view name,
                                 std::string_view seite) {
  std::vector<MenuSatz> out;
  JederMenuSatz(art, fart, name, seite, [&](const MenuSatz& s) { out.push_back(s); });
  return out;
}

std::optional<MenuSatz> MenuErsterSatz(std::string_view art, std::string_view fart, std::string_view name) {
  std::optional<MenuSatz> out;
  // Returning false stops at the first hit. As the key ends before the page, that is the lowest
  // page present: with headers on pages 2 and 3 it is page 2.
  lese<MenuFelder>(kMenuAlias, MenuSchluessel(art, fart, name, std::nullopt), [&](const MenuSatz& s) {
    out = s;
    return false;
  });
  return out;
}

// Does not fall back to another page: nullopt comes back even if the mask has a header elsewhere.
// An empty page still means "1".
std::optional<MenuSatz> MenuKopf(std::string_view art, std::string_view name, std::string_view seite) {
  std::optional<MenuSatz> out;
  lese<MenuFelder>(kMenuAlias, MenuSchluessel(art, "I", name, seite), [&](const MenuSatz& s) {
    out = s;
    return false;
  });
  return out;
}

void JederEmaskSatz(std::string_view name, std::string_view seite, const std::function<void(const EmaskSatz&)>& body) {
  lese<EmaskFelder>(kEmaskAlias, EmaskSchluessel(name, seite), [&](const EmaskSatz& s) {
    body(s);
    return true;
  });
}

std::vector<EmaskSatz> EmaskSaetze(std::string_view name, std::string_view seite) {
  std::vector<EmaskSatz> out;
  JederEmaskSatz(name, seite, [&](const EmaskSatz& s) { out.push_back(s); });
  return out;
}

MaskenRechteck Rechteck(const MenuSatz& kopf) { return {kopf.x, kopf.y, val(kopf.eingabe), val(kopf.ausgabe)}; }

// ---- record kinds -----------------------------------------------------------

namespace {

// type, kinds drawn by the designer, function kinds kept once per page
struct TypArten {
  char art;
  std::string_view gezeichnet;
  std::string_view funktionen;
};
constexpr TypArten kTypen[] = {
    {'M', "PTMF", "VNW"},
    {'E', "TM", "VNR"},
    {'S', "PTM", "VNRB"},
    {'D', "P", ""},
};

// Looks at the first character alone; Rolle therefore checks the length itself beforehand.
const TypArten* typ(std::string_view art) {
  if (art.empty()) return nullptr;
  for (const TypArten& t : kTypen)
    if (t.art == art[0]) return &t;
  return nullptr;
}

}  // namespace

SatzRolle Rolle(std::string_view art, std::string_view fart) {
  if (art.size() != 1 || fart.size() != 1) return SatzRolle::Unbekannt;
  const char a = art[0], f = fart[0];
  // Ahead of typ(), which does not know T and would make the designer's texts unknown.
  if (a == 'T') return f == 'T' ? SatzRolle::Designertext : SatzRolle::Unbekannt;
  if (!typ(art)) return SatzRolle::Unbekannt;
  if (f == 'I') return SatzRolle::Kopf;
  switch (a) {
    case 'M':
      if (f == 'F') return SatzRolle::Static;
      if (f == 'T') return SatzRolle::Text;
      if (f == 'P') return SatzRolle::Knopf;
      if (f == 'M') return SatzRolle::NichtGelesen;
      if (f == 'V' || f == 'N' || f == 'W') return SatzRolle::Funktion;
      break;
    case 'E':
      if (f == 'T') return SatzRolle::Text;
      if (f == 'M') return SatzRolle::Knopf;
      if (f == 'V' || f == 'N' || f == 'R') return SatzRolle::Funktion;
      break;
    case 'S':
      if (f == 'T') return SatzRolle::Text;
      if (f == 'P') return SatzRolle::Zeilenteil;
      if (f == 'M') return SatzRolle::Knopf;
      if (f == 'B') return SatzRolle::Bedingung;
      if (f == 'V' || f == 'N' || f == 'R') return SatzRolle::Funktion;
      break;
    case 'D':
      if (f == 'P') return SatzRolle::Anzeigefeld;
      break;
  }
  return SatzRolle::Unbekannt;
}

std::string_view GezeichneteArten(std::string_view art) {
  const TypArten* t = typ(art);
  return t ? t->gezeichnet : std::string_view();
}

std::string_view FunktionsArten(std::string_view art) {
  const TypArten* t = typ(art);
  return t ? t->funktionen : std::string_view();
}

// ---- display and text codes -------------------------------------------------

KnopfArt EmKnopfArt(double farbe) {
  if (farbe == 99) return KnopfArt::Radio;
  if (farbe == 98) return KnopfArt::Check;
  return KnopfArt::Push;
}

TextArt EtTextArt(const MenuSatz& satz) {
  // The tests run by precedence: a record with farbe 99 and eingabe "B=003 0" is a large text, not
  // a picture.
  if (satz.farbe == 99) return TextArt::GrosserText;
  if (satz.eingabe.starts_with("B=")) return TextArt::Bild;
  if (satz.eingabe.starts_with("R=")) return TextArt::RichText;
  // Judged on the resolved text, so the same record can be variable in one language and plain in
  // another.
  if (satz.textSprache.find('(') != std::string::npos) return TextArt::VariablerText;
  return TextArt::Text;
}

FeldDarstellung FeldCodes(double farbe) {
  // Three places without decimals put the last digit at the end: 6 gives "  6" and 106 gives
  // "106", while 60 ends in 0.
  const std::string drei = lang::numberToText(Value(farbe), 3, 0);
  const bool letzte6 = !drei.empty() && drei.back() == '6';
  FeldDarstellung d;
  d.gross = farbe == 99;
  d.festeFarbe = farbe == 97;
  d.ohneRahmen = letzte6;
  d.anzeigeFlach = farbe == 98 || letzte6;
  return d;
}

std::optional<std::pair<int, int>> StFarben(double farbe) {
  if (farbe == 99) return std::make_pair(3, 15);
  if (farbe == 98) return std::make_pair(3, 0);
  return std::nullopt;
}

bool SmRechtsklick(double farbe) { return farbe == 89; }

std::optional<std::string> TextCode(const MenuSatz& satz, std::string_view code) {
  // Joined because a text may begin in one field and end in the other: "F=03 M=Zeige(" and "1) "
  // give "Zeige(1)" for "M=".
  const std::string beide = satz.eingabe + satz.ausgabe;
  const std::size_t at = beide.find(code);
  if (at == std::string::npos) return std::nullopt;
  return textutil::trim(std::string_view(beide).substr(at + code.size()));
}

std::optional<IndexEintrag> IndexCode(const MenuSatz& satz) {
  if (!satz.eingabe.starts_with("I=")) return std::nullopt;
  const std::string_view e = satz.eingabe;
  // For "I=02 03" this reads "02", and the order below reads "03" after the separator. The prefix
  // guarantees two characters, so substr(2) is in range; a bare "I=" gives 0 and is turned down.
  const int n = static_cast<int>(val(e.substr(2, 2)));
  if (n <= 0) return std::nullopt;
  // The length test keeps substr(5) within the text; "I=02" gets order 0.
  const int order = e.size() > 5 ? static_cast<int>(val(e.substr(5, 2))) : 0;
  return IndexEintrag{n, order};
}

// ---- buttons ----------------------------------------------------------------

std::string KnopfWert(std::string_view wert) {
  const std::string w = textutil::trim(wert);
  if (!w.empty() && (w[0] == kTastenZeichen || w[0] == '=')) {
    const long long code = static_cast<long long>(val(std::string_view(w).substr(1, 3)));
    // The detour over unsigned and the mask reduces the code to one byte, so 300 becomes 44. Code
    // 0 gives a string of length 1, not an empty one.
    return std::string(1, static_cast<char>(static_cast<unsigned long long>(code) & 0xFF));
  }
  return w;
}

bool MenuTasteTrifft(std::string_view tastenText, long long alteTaste) {
  if (tastenText.empty()) return false;
  const char zeichen = static_cast<char>(static_cast<unsigned long long>(alteTaste) & 0xFF);
  // The key is upper-cased, the text is not: "JA" answers 'j', "ja" does not.
  if (tastenText[0] == lang::upperText(std::string_view(&zeichen, 1))[0]) return true;
  // The number is right-aligned in three places, so -9 arrives as " -9"; without ltrim it would
  // not match the stored "-9" after the mark.
  const std::string nummer = textutil::ltrim(lang::numberToText(Value(alteTaste), 3, 0));
  return tastenText.starts_with(std::string(1, kTastenZeichen) + nummer);
}

}  // namespace qx::menues
