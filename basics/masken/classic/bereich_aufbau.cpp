// Building a mask page: the elements of the text, field and button records,
// placed in character cells, and their creation on screen.
//
// Geometry (W cell width, H cell height, R rows of the page; row x and
// column y of a record; positions are lower left corners, y up):
//
//   element                 left                       bottom        width            height
//   background text         5 + y*W                    (R-x-2)*H     (flg+1)*W        H (wide: 1.5*H)
//   variable text           5 + y*W                    (R-x-2)*H     (flg+1)*W        rows*H ("H=")
//   picture, rich text      5 + y*W                    (R-x-2)*H     (flg+1)*W        h*H ("B=hhh")
//   entry field             5 + y*W                    (R-x-2)*H     (flg+1)*W        H (flat: 1.3*H)
//   memo field              5 + y*W                    (R-x-2)*H     flg*W            n*H ("MEMO(nn")
//   side button F7/F8/F6    5 + (y+flg+1.2/2.8/4.5)*W  (R-x-2)*H     1.5*W            1.5*H
//   linked display          5 + (say_y+0.9)*W          (R-say_x-2)*H (say_lg-1)*W     H (flat: 0.9*H)
//   mask button             3 + 1.1*y*W                (R-x-2)*H     (flg+1)*W        H
#include <algorithm>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/param.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/classic/lauf.h"
#include "basics/masken/classic/bereich.h"
#include "basics/masken/classic/bild.h"
#include "basics/masken/classic/farbe.h"
#include "platform/gui/content.h"
#include "platform/gui/event.h"
#include "platform/gui/presspace.h"
#include "platform/gui/window.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::classic {

using lang::Value;

namespace {

bool enthaelt(std::string_view s, std::string_view teil) { return s.find(teil) != std::string_view::npos; }
// A text shorter than the prefix compares as unequal, because substr shortens its result and does
// not throw for a start of 0.
bool beginnt(std::string_view s, std::string_view kopf) { return s.substr(0, kopf.size()) == kopf; }
// Key codes, counts, colour and element numbers are whole numbers without
// decimals (STR() of them gives no ".00"); only a computed position or size
// that is not whole carries decimals.
Value zahl(double d) { return lang::wholeNumberValue(d); }

// The numeric value of characters von..von+n-1 (1-based) of a text.
double wertVon(std::string_view s, std::size_t von, std::size_t n) {
  // Record texts may end before the wanted position, and substr would throw for a start beyond the
  // end, so a short text counts as 0. Example: "B=012" with von 3 and n 3 reads "012" and gives
  // 12; with von 7 it gives 0.
  if (s.size() < von) return 0;
  return lang::valueOfText(s.substr(von - 1, n)).asDouble();
}

// A new element of the class, initialised (not created) in the parent.
template <class T>
std::shared_ptr<T> neu(const char* klasse, const Value& eltern, double x, double y, double w, double h) {
  // The object comes from the class registry by name, so the element classes must be registered
  // before the first record is built. The cast type T has to suit the registered class, since a
  // null pointer ends in the exception below.
  auto p = gui::newOf<T>(klasse);
  if (!p) throw std::logic_error(std::string("class not registered: ") + klasse);
  lang::ArgList a{eltern, Value(), Value::array({zahl(x), zahl(y)}), Value::array({zahl(w), zahl(h)})};
  p->init(a.args());
  return p;
}

// The caption of a text record: the first flg characters of the value.
Value beschriftung(const Value& v, int flg) {
  // A value that is no text, such as a number, passes through unchanged. A negative flg counts as
  // 0 and gives an empty caption; a text shorter than flg stays whole.
  if (!v.isText()) return v;
  return Value(v.text().substr(0, static_cast<std::size_t>(flg < 0 ? 0 : flg)));
}

// The third character of farbe written in three places is "6".
bool ohneRahmen(int farbe) { return std::abs(farbe) % 10 == 6; }

std::string trimmed(std::string_view s) { return textutil::trim(s); }

}  // namespace

// ---- start values ------------------------------------------------------------------------------

void MaskenBereich::aufbauBeginnen(std::string_view cMaske, std::string_view seite, std::string_view parameter,
                                   std::string_view alias, const Zellen& zellen) {
  // The three passes place their elements with zellen_, so this call has to come before them. The
  // element arrays are not emptied here: it starts a new area and does not reset a used one.
  zellen_ = zellen;
  textNummer_ = 0;
  const Value ins = publicValue("CP_Insert");
  // Insert mode is on only when the public variable holds a logical true; a missing or differently
  // typed value turns it off.
  InsertModus = ins.isLogical() && ins.logical();
  cSeite = seite.empty() ? "1" : std::string(seite);
  // The mask name is brought to exactly 15 characters: "ABC" gets 12 blanks, a longer name is cut.
  // Code that builds a key from it, as TextAufbauen does for the picture settings, has to trim it
  // again.
  cEingabeMaske = (std::string(cMaske) + std::string(15, ' ')).substr(0, 15);
  cParameter = std::string(parameter) + " ";
  cAlias = textutil::upperAscii(alias);
  EingabeFeldVorhanden = false;
  SayFeldSeek.clear();
  FeldGesperrt = BeendeEingabemaske = BeendeNachPushButton = NachFolgendeFelderGesperrt = AbbruchPerEsc = false;
  FunktionsTaste = 0;
  nIndexOrder = 0;
  cAltTasten.clear();
  okMV = true;
  cRechteMausTasteZWAblage.clear();
  if (!zellen.schrift.empty()) setFontName(zellen.schrift);
  type = 15;
}

// ---- background pass -----------------------------------------------------------------------------

void MaskenBereich::TextAufbauen(const MenueSatz& s) {
  const Zellen& z = zellen_;
  const double links = z.links(s.y), unten = z.unten(s.x);
  // The "H=" and "M=" commands are searched in both columns joined together, so a record may carry
  // them in either one. The "F=", "I=", "B=" and "R=" commands count only at the start of a
  // column.
  const std::string beide = s.eingabe + s.ausgabe;
  const std::string text = trimmed(s.text);
  // The counter has to match the element's 1-based place in aHinterGrundText, because the index
  // entries below refer to texts by it. Pictures and rich-text areas get no entry there and take
  // the step back.
  ++textNummer_;
  gui::PartRef element;
  // Colour 99 wins over the commands: such a record becomes a wide text even when its input column
  // starts with "B=" or "R=".
  const bool bild = s.farbe != 99 && beginnt(s.eingabe, "B=");
  const bool rtf = s.farbe != 99 && beginnt(s.eingabe, "R=");
  if (s.farbe == 99) {
    auto h = neu<Hintergrund>("Hintergrund", self(), links, unten, (s.flg + 1) * z.breite, 1.5 * z.hoehe);
    if (!z.breiteSchrift.empty()) h->setFontName(z.breiteSchrift);
    h->setCaption(beschriftung(lang::eval(text), s.flg));
    h->options = 4;
    element = h;
  } else if (bild || rtf) {
    --textNummer_;
    // Characters 3 to 5 of the command give the height in rows. With a cell height of 16, "B=012"
    // makes an area 12 * 16 = 192 pixels high.
    Value groesse = Value::array({zahl((s.flg + 1) * z.breite), zahl(wertVon(s.eingabe, 3, 3) * z.hoehe)});
    Value lage = Value::array({zahl(links), zahl(unten)});
    if (bild) {
      // The company settings can replace size and position, with the trimmed mask name as part of
      // the key. A setting counts only when it is an array, otherwise the record's geometry stays.
      // The key names the mask and not the picture, so all pictures of a mask share it. Rich-text
      // areas do not look here.
      const Value firma = publicValue("aINIFirma");
      const Value g = INIFind(firma, Value("PARAMETER"), "BILD-SIZE-" + trimmed(cEingabeMaske));
      if (g.isArray()) groesse = g;
      const Value p = INIFind(firma, Value("PARAMETER"), "BILD-POS-" + trimmed(cEingabeMaske));
      if (p.isArray()) lage = p;
    }
    // Places 1 to 3 stay empty until erzeugen fills them. Then follow the source expression,
    // position, size, border code and title bar flag. The code is character 7 plus 1, and the
    // title bar is on when character 8 is "0". Example: "B=012,31" gives code 4 without a title
    // bar, while the short "B=012" gives code 1, also without one. bildLaden, rtfLaden and
    // erzeugen read these places by index, so their order must stay.
    Value eintrag = Value::array({Value(), Value(), Value(), Value(text), lage, groesse,
                                  zahl(wertVon(s.eingabe, 7, 1) + 1), Value(s.eingabe.size() >= 8 && s.eingabe[7] == '0'),
                                  Value()});
    (bild ? aBilder : aRTF).arr().items.push_back(eintrag);
  } else if (enthaelt(text, "(")) {
    // Three characters after "H=" give the height in rows, so "H=2.5" makes the text two and a
    // half rows high. Without the command it is one row.
    const std::size_t hPos = beide.find("H=");
    const double zeilen = hPos == std::string::npos ? 1 : lang::valueOfText(beide.substr(hPos + 2, 3)).asDouble();
    auto v = neu<VarHintergrund>("VarHintergrund", self(), links, unten, (s.flg + 1) * z.breite, zeilen * z.hoehe);
    const Value wert = lang::eval(text);
    // The value's type at build time decides what the static becomes. A number turns it into type
    // 5 with the number itself as caption, sized automatically unless "H=" fixes the height. Any
    // other value gets the text options and, if given, a colour rule.
    if (wert.isNumber()) {
      v->type = 5;
      v->setCaption(wert);
      v->autoSize = hPos == std::string::npos;
    } else {
      v->setCaption(beschriftung(lang::eval(text), s.flg));
      v->options = 4;
      // Both columns must start with "F=" for a colour rule. The rule is stored as two expression
      // texts and not as colours, so PruefHintergrund can evaluate them afresh at each display:
      // the first gives the foreground, the second the background.
      if (beginnt(s.eingabe, "F=") && beginnt(s.ausgabe, "F=")) {
        v->setVar("aFarbe", Value::array({Value::array({zahl(0), zahl(0)}),
                                          Value::array({Value("Emask_HFarbe(\"" + s.eingabe + "\",.t.)"),
                                                        Value("Emask_HFarbe(\"" + s.ausgabe + "\",.f.)")})}));
      }
      if (zeilen == 1.5 && !z.breiteSchrift.empty()) v->setFontName(z.breiteSchrift);
    }
    element = v;
  } else {
    auto h = neu<Hintergrund>("Hintergrund", self(), links, unten, (s.flg + 1) * z.breite, z.hoehe);
    h->setCaption(beschriftung(lang::eval(text), s.flg));
    h->options = 4;
    element = h;
  }
  // A picture or rich-text record leaves element empty and adds nothing here, which keeps places
  // and textNummer_ in step.
  if (element) aHinterGrundText.arr().items.push_back(element->self());

  const std::size_t m = beide.find("M=");
  if (m != std::string::npos) {
    const std::string aktion = beide.substr(m + 2);
    if (bild) {
      // A picture has no object yet at this point, so its double-click entry is a pair of number
      // and action. The entry was appended just above, which makes the current size its 1-based
      // number. Text elements are listed as objects and carry the action as cargo, so readers of
      // albdblclick meet both forms.
      albdblclick.arr().items.push_back(Value::array({zahl(static_cast<double>(aBilder.arr().items.size())), Value(aktion)}));
    } else if (element) {
      // A rich-text area has no text object: its "M=" attaches to nothing.
      element->setCargo(Value(aktion));
      albdblclick.arr().items.push_back(element->self());
    }
  }
  if (element) {
    // Anzeige keeps the expression behind the caption. PruefHintergrund evaluates it again for
    // variable texts, so it must hold the expression and not its value.
    element->setVar("nMenuSatzNr", zahl(static_cast<double>(s.recno)));
    element->setVar("Anzeige", Value(text));
  }
  if (beginnt(s.eingabe, "I=")) {
    // Characters 3 and 4 are the place in aIndex, characters 6 and 7 the second number of the
    // entry. The list is filled up with {0, 0} pairs first, so records may come in any order.
    // Example: "I=03,12" on the fifth text lengthens the list to three entries and makes the third
    // {5, 12}. A place of 0 is ignored.
    const int n = static_cast<int>(wertVon(s.eingabe, 3, 2));
    if (n > 0) {
      auto& idx = aIndex.arr().items;
      while (static_cast<int>(idx.size()) < n) idx.push_back(Value::array({zahl(0), zahl(0)}));
      idx[static_cast<std::size_t>(n - 1)] = Value::array({zahl(textNummer_), zahl(wertVon(s.eingabe, 6, 2))});
    }
  }
}

// ---- field pass ------------------------------------------------------------------------------------

void MaskenBereich::FeldAufbauen(const FeldSatz& s, std::string_view sperre) {
  const Zellen& z = zellen_;
  const std::string bedingungsText = trimmed(s.upr_beding);
  // The condition is evaluated once while building. An empty condition counts as 0 and so does a
  // result that is no number.
  const long long bedingung = bedingungsText.empty() ? 0 : ergebnisCode(lang::eval(bedingungsText));
  // Code 1 leaves out the whole record, its linked display included. A variable field (status 3)
  // is built all the same, because its condition can change while the mask is open.
  if (s.status != 3 && bedingung == 1) return;
  const double links = z.links(s.y), unten = z.unten(s.x);
  const std::string name = trimmed(s.name), pict = trimmed(s.pict), vor = trimmed(s.upr_vor),
                    nach = trimmed(s.upr_nach);
  // CreateEingabeFeld reads these three by place: status, code, condition text.
  const Value bedingungsFeld = Value::array({zahl(s.status), zahl(static_cast<double>(bedingung)), Value(bedingungsText)});
  // Without an entry field the record can still get its linked display, which is built after this
  // block on the strength of say_disp alone.
  const bool gebaut = s.status != 2 && sperre != "1" && sperre != "3";
  if (gebaut) {
    gui::PartRef feld;
    // get stays empty for a memo field. The later test of it keeps side buttons to single-line
    // entry fields.
    std::shared_ptr<XbpGet> get;
    if (beginnt(pict, "MEMO(")) {
      // A memo is exactly flg cells wide, without the extra cell of other fields. Characters 6 and
      // 7 of the picture give its rows: "MEMO(05" is 5 * 16 = 80 pixels high at a cell height of
      // 16.
      auto mle = neu<gui::Mle>("GuiMle", self(), links, unten, s.flg * z.breite, wertVon(pict, 6, 2) * z.hoehe);
      mle->horizScroll = false;
      // Only a variable field arrives here with code 1; the others have left above.
      if (bedingung == 1) mle->editable = false;
      feld = mle;
    } else if (beginnt(pict, "CHECKBOX(")) {
      auto box = neu<QxCheckBox>("QxCheckBox", self(), links, unten, (s.flg + 1) * z.breite, z.hoehe);
      // The box joins aEingabeFeld before the rest is set, because the selection and the rubric
      // below need its number.
      const int nr = elementAnhaengen(box);
      box->setVar("xFeld", Value(name));
      box->setVar("aUPRBedingung", bedingungsFeld);
      box->setSlot(gui::Slot::Keyboard, _CheckBoxTastatur());
      box->setSlot(gui::Slot::SetInputFocus, _VorCheckBox(vor));
      box->setSlot(gui::Slot::KillInputFocus, _NachCheckBox(nach));
      box->setCaption(Value(""));
      box->setSelection(CheckBoxStatus(zahl(nr)));
      std::weak_ptr<MaskenBereich> w = schwach();
      box->setSlot(gui::Slot::Selected, Value(lang::makeBlock([w](lang::Args& a) -> Value {
                     auto b = w.lock();
                     auto cb = std::dynamic_pointer_cast<gui::CheckBox>(gui::partOf(a.size() > 2 ? a[2] : Value()));
                     if (b && cb) b->CheckBoxGet(*cb);
                     return Value();
                   })));
      box->setRubric(std::to_string(nr));
      return;  // no abort entry, no side buttons, no linked display
    } else {
      const bool flach = s.farbe == 99;
      get = neu<XbpGet>("xbpGET", self(), links, unten, (s.flg + 1) * z.breite, flach ? 1.3 * z.hoehe : z.hoehe);
      if (flach) {
        if (!z.breiteSchrift.empty()) get->setFontName(z.breiteSchrift);
        get->setVar("border", Value(false));
      } else if (s.farbe == 97) {
        get->setColorFG(zahl(MaskenFarbe(4)));
      }
      // The buffer takes flg characters while the control is one cell wider.
      get->setBufferLength(s.flg);
      get->autoKeyboard = false;
      get->setSlot(gui::Slot::Keyboard, _KeyBoardSteuerung());
      const Value firma = publicValue("aINIFirma");
      const bool exakt = firma.isArray() && INIFindUpper(firma, Value("PARAMETER"), "PASSWORT-EXACT") == "ON";
      // A field counts as numeric by the type of its expression now, so the variables or tables it
      // names must be available while the page is built. A field without a name is not numeric.
      const bool numerisch = !name.empty() && lang::typeOf(name) == "N";
      get->kontext = TastenKontextBauen(s.pict, s.flg, s.name, s.nkomma, s.upr_vor, numerisch, exakt);
      get->setVar("aUPRBedingung", bedingungsFeld);
      feld = get;
    }
    const int nr = elementAnhaengen(feld);
    // Memo and entry field both have to be gui::Sle, as the pointer is used below without a test.
    // Check boxes, which are not, have already returned.
    auto* sle = dynamic_cast<gui::Sle*>(feld.get());
    // A field is display only by its own status, by lock "2", or by view mode. "/SICHT+" contains
    // "/SICHT" as well and therefore has to be excluded explicitly: with it the field stays
    // editable.
    const bool nurAnzeige = s.status == 1 || sperre == "2" ||
                            (enthaelt(cParameter, "/SICHT") && !enthaelt(cParameter, "/SICHT+"));
    if (nurAnzeige) {
      sle->editable = false;
    } else {
      // Only editable fields get the block for leaving the field, so a display-only field neither
      // stores nor runs its post-expression. EingabeFeldVorhanden thus tells whether the page has
      // at least one editable memo or entry field; check boxes do not set it.
      feld->setSlot(gui::Slot::KillInputFocus, _NachFeld(nach, !trimmed(s.say_disp).empty(), pict));
      EingabeFeldVorhanden = true;
      // The value is taken now, before anything can be typed, together with the field's expression
      // and element number. Entries exist only with "ESC=on" in the parameters or with a name in
      // cLogEmask.
      if (enthaelt(cParameter, "ESC=on") || !cLogEmask.empty())
        aAbbruch.arr().items.push_back(Value::array({Value(name), lang::eval(name), zahl(nr)}));
    }
    if (ohneRahmen(s.farbe)) feld->setVar("border", Value(false));
    DatenLink link;
    link.cMacro = name;
    link.nFlg = s.flg;
    link.nNachKomma = s.nkomma;
    link.cPict = pict;
    // The link is set for display-only fields too, since they also read their text through it.
    sle->dataLink = _LesenSpeichern(link);
    feld->setRubric(std::to_string(nr));
    feld->setSlot(gui::Slot::SetInputFocus, _VorFeld(vor));
    if (enthaelt(pict, "P()")) sle->unReadable = true;
    // Side buttons need a field that can be edited by status and lock; status 1 and lock "2" get
    // none.
    if (get && (s.status == 0 || s.status == 3) && sperre != "2") {
      const std::string gross = textutil::upperAscii(vor);
      struct Art {
        const char* wort;
        double abstand;
        int taste;
        const char* mitglied;
      } arten[] = {{"F7ON(", 1.2, -6, "NrF7PushButton"}, {"F8ON(", 2.8, -7, "NrF8PushButton"}, {"F6ON(", 4.5, -5, "NrF6PushButton"}};
      // The words are looked for in the upper-cased pre-expression, and one field may have all
      // three buttons. The distances put them side by side to the right of the field. Example: y
      // 4, flg 10 and cell width 8 end the field at 125 pixels; the F7 button starts at 5 + 15.2 *
      // 8 = 126.6, F8 at 139.4 and F6 at 153.
      for (const Art& a : arten) {
        if (!enthaelt(gross, a.wort)) continue;
        auto knopf = neu<SeitenKnopf>("F7PushButton", self(), z.links(s.y + s.flg + a.abstand), unten, 1.5 * z.breite,
                                      1.5 * z.hoehe);
        aF7PushButton.arr().items.push_back(knopf->self());
        knopf->setCaption(Value(" "));
        knopf->type = 1;
        knopf->autoSize = true;
        knopf->addMember("nTaste", zahl(a.taste));
        knopf->setSlot(gui::Slot::LbClick, _F7PushButton(nach, vor, nr, !trimmed(s.say_such).empty(), a.taste));
        // The button was appended above, so the size is its 1-based number in aF7PushButton. The
        // field keeps it under a separate member for each key.
        get->setVar(a.mitglied, zahl(static_cast<double>(aF7PushButton.arr().items.size())));
      }
    }
    const std::size_t m = pict.find("M=");
    if (m != std::string::npos) {
      feld->setCargo(Value(trimmed(pict.substr(m + 2))));
      albdblclick.arr().items.push_back(feld->self());
    }
  }
  // The linked display is an element of its own with its own number, directly after the field if
  // one was built. It has no post-processing and no condition, and its data link makes the lookup.
  if (!trimmed(s.say_disp).empty()) {
    const bool flach = s.farbe == 98 || ohneRahmen(s.farbe);
    auto say = neu<XbpGet>("xbpGET", self(), z.links(s.say_y + 0.9), z.unten(s.say_x), (s.say_lg - 1) * z.breite,
                           flach ? 0.9 * z.hoehe : z.hoehe);
    const int nr = elementAnhaengen(say);
    if (flach) say->setVar("border", Value(false));
    say->setBufferLength(s.say_lg);
    say->editable = false;
    say->setRubric(std::to_string(nr));
    say->setSlot(gui::Slot::SetInputFocus, _VorFeld(""));
    say->dataLink = _SayFelder(trimmed(s.say_alias), s.say_ntx, trimmed(s.say_such), trimmed(s.say_disp));
  }
}

// ---- button pass -------------------------------------------------------------------------------------

void MaskenBereich::KnopfAufbauen(const MenueSatz& s) {
  const Zellen& z = zellen_;
  const std::string text = s.text;
  if (s.flg <= 1) return;
  const Value wert = lang::eval(text);
  // A button whose expression gives no text or only blanks is left out and uses up no number.
  // Numbers therefore count the buttons built, not the records.
  if (!wert.isText() || textutil::trim(wert.text()).empty()) return;
  const double links = 3 + 1.1 * s.y * z.breite, unten = z.unten(s.x);
  const double breite = (s.flg + 1) * z.breite, hoehe = z.hoehe;
  const Value caption(textutil::trim(beschriftung(lang::eval(text), s.flg).text()));
  // The number is fixed before the entry is appended and must equal its later place, as the blocks
  // below are bound to it.
  const int n = static_cast<int>(aPushButton.arr().items.size()) + 1;
  const Value eingabe(textutil::trim(s.eingabe)), ausgabe(textutil::trim(s.ausgabe));
  if (s.farbe == 99) {
    auto r = neu<gui::RadioButton>("GuiRadioButton", self(), links, unten, breite, hoehe);
    // A radio button's entry has a fourth place with the caption expression; check and push
    // buttons have three. The first three mean the same for all: object, input text, return text.
    aPushButton.arr().items.push_back(Value::array({r->self(), eingabe, ausgabe, Value(text)}));
    r->setCaption(caption);
    r->setSlot(gui::Slot::Selected, _RadioButton(n));
    // The colour lookup is optional: it runs only when the function exists in the running program,
    // and its result is used only as an array of at least two colours.
    if (enthaelt(textutil::upperAscii(s.eingabe), "FARBE") && lang::isFunction("MVSucheFarbe")) {
      const Value paar = lang::callFunction("MVSucheFarbe", {eingabe});
      if (paar.isArray() && paar.arr().items.size() >= 2) {
        r->setColorFG(paar.arr().items[0]);
        r->setColorBG(paar.arr().items[1]);
      }
    }
    if (enthaelt(cParameter, "/WAHL=" + std::to_string(n))) r->setSelection(true);
  } else if (s.farbe == 98) {
    auto c = neu<gui::CheckBox>("GuiCheckBox", self(), links, unten, breite, hoehe);
    aPushButton.arr().items.push_back(Value::array({c->self(), eingabe, ausgabe}));
    c->setCaption(caption);
    c->setSlot(gui::Slot::Selected, _CheckButton(n));
  } else {
    auto p = neu<MaskenKnopf>("PushButton", self(), links, unten, breite, hoehe);
    // A caption expression starting with the literal "*" makes a hidden button. It still takes a
    // number and keeps its block.
    if (text.substr(0, 3) == "\"*\"") p->hide();
    aPushButton.arr().items.push_back(Value::array({p->self(), eingabe, ausgabe}));
    p->setCaption(caption);
    p->setSlot(gui::Slot::Activate, _PushButton(n));
    p->setVar("nMenuSatzNr", zahl(static_cast<double>(s.recno)));
    p->setVar("Anzeige", Value(textutil::trim(text)));
  }
}

// ---- drop zone ---------------------------------------------------------------------------------------

void MaskenBereich::HandleDragEnter(const Value& oData) {
  // Drag data is accepted only as an object with both methods, so the calls below cannot meet an
  // unknown method. Anything else leaves currdata untouched.
  const lang::ClassDef* klasse = oData.isObject() ? oData.object()->classDef() : nullptr;
  if (!klasse || !klasse->findMethod("QueryGetFormat") || !klasse->findMethod("GetData")) return;
  auto bietet = [&](int format) {
    lang::ArgList a{Value(format)};
    return lang::objectCall(oData, "QueryGetFormat", a.args()).isTrue();
  };
  static constexpr std::pair<int, const char*> kMeldungen[] = {
      {gui::drop::kText, "TEXT"}, {gui::drop::kBitmap, "BITMAP"}, {gui::drop::kMetafile, "METAFILE"}};
  // The order decides when several formats are offered: data with both text and files counts as
  // text, and its file list is not fetched.
  for (const auto& [format, wort] : kMeldungen) {
    if (!bietet(format)) continue;
    // A drop of this data has no files: the list of an earlier drag must
    // not be handed to the command again.
    currdata = Value();
    QxMsgBox(wort);
    return;
  }
  if (!bietet(gui::drop::kFiles)) return;
  lang::ArgList a{Value(gui::drop::kFiles)};
  const Value liste = lang::objectCall(oData, "GetData", a.args());
  if (liste.isArray()) currdata = liste;
}

void MaskenBereich::ablageEinrichten() {
  // Without a command the area does not become a drop zone at all.
  const std::string befehl = GetParameterWertVon(cParameter, "/DRAGDROP=");
  if (textutil::trim(befehl).empty()) return;
  std::weak_ptr<MaskenBereich> w = schwach();
  setSlot(gui::Slot::DropZone, Value(true));
  setSlot(gui::Slot::DragEnter, Value(lang::makeBlock([w](lang::Args& a) -> Value {
            if (auto b = w.lock()) b->HandleDragEnter(a.size() > 1 ? a[1] : Value());
            return Value();
          })));
  // The command is copied into the block and stays as it was when the area was set up. The file
  // list is read from the area at the moment of the drop, so it is the one left by the latest drag
  // enter.
  setSlot(gui::Slot::DragDrop, Value(lang::makeBlock([w, befehl](lang::Args&) -> Value {
            if (auto b = w.lock()) HandleDragDrop(b->currdata, befehl);
            return Value();
          })));
}

// ---- rich-text areas -----------------------------------------------------------------------------------

namespace {

// The area's rich-text control as the loader sees it.
class RtfTeil : public RtfSteuerung {
 public:
  // The adapter only refers to the control and is meant to live for a single call; rtfLaden and
  // rtfSpeichern each make one on the stack.
  explicit RtfTeil(gui::RichText& rt) : rt_(rt) {}
  void ladeDatei(const std::string& pfad) override { rt_.loadFile(pfad); }
  void speichereDatei(const std::string& pfad) override { rt_.saveFile(pfad, gui::RichText::FileKind::Rtf); }

 private:
  gui::RichText& rt_;
};

}  // namespace

// n is 1-based and must name an existing entry. Without a control in place 2 nothing happens, so
// erzeugen has to store the control before it calls this.
void MaskenBereich::rtfLaden(int n) {
  const auto& e = aRTF.arr().items[static_cast<std::size_t>(n - 1)].arr().items;
  auto rt = std::dynamic_pointer_cast<gui::RichText>(gui::partOf(e[1]));
  if (!rt) return;
  while (static_cast<int>(rtf_.size()) < n) rtf_.push_back(std::make_unique<RtfBereich>());
  RtfTeil teil(*rt);
  // The loader object stays in rtf_ between calls, and rtfSpeichern saves through the same one.
  // The list grows on demand, so its places match those of aRTF.
  rtf_[static_cast<std::size_t>(n - 1)]->LoadRTFDatei(teil, e[3].isText() ? e[3].text() : std::string());
  aRTF.arr().items[static_cast<std::size_t>(n - 1)].arr().items[2] = Value(rtf_[static_cast<std::size_t>(n - 1)]->geladen());
}

void MaskenBereich::rtfSpeichern() {
  // The loop stops at the shorter list: entries beyond rtf_ have not been loaded and are not
  // written. An entry without a control is passed over as well.
  for (std::size_t i = 0; i < aRTF.arr().items.size() && i < rtf_.size(); ++i) {
    const auto& e = aRTF.arr().items[i].arr().items;
    auto rt = std::dynamic_pointer_cast<gui::RichText>(gui::partOf(e[1]));
    if (!rt) continue;
    RtfTeil teil(*rt);
    rtf_[i]->SaveRTFDatei(teil, e[3].isText() ? e[3].text() : std::string());
  }
}

// ---- creation -------------------------------------------------------------------------------------------

void MaskenBereich::PruefHintergrund(gui::Part& text) {
  // The old caption is read before anything changes it, because it tells below whether the text
  // was hidden by its value.
  const Value vorher = text.caption();
  if (text.className() != "VarHintergrund") return;
  const Value anzeige = text.var("Anzeige");
  if (!anzeige.isText() || anzeige.text().empty()) return;
  const Value wert = lang::eval(anzeige.text());
  // A text counts by its first two characters, a number only when it is exactly -1.
  auto verborgen = [](const Value& v) {
    return (v.isNumber() && v.asDouble() == -1) || (v.isText() && v.text().rfind("-1", 0) == 0);
  };
  if (verborgen(wert)) {
    // The hiding value is stored as caption, so the next call recognises the hidden state and
    // shows the text again once the value changes.
    text.setCaption(wert);
    text.hide();
    return;
  }
  if (verborgen(vorher) || !text.visibleFlag()) text.show();
  const Value farbe = text.var("aFarbe");
  // The colour rule applies only to text values. A blank text gets a fixed background in place of
  // the rule, and a text without a rule falls through to the last branch, which sets just the
  // caption.
  if (wert.isText() && farbe.isArray()) {
    text.setCaption(wert);
    if (textutil::trim(wert.text()).empty()) {
      text.setColorBG(zahl(-2));
    } else if (farbe.arr().items.size() >= 2 && farbe.arr().items[1].isArray() &&
               farbe.arr().items[1].arr().items.size() >= 2) {
      const auto& regel = farbe.arr().items[1].arr().items;
      if (regel[0].isText()) text.setColorFG(lang::eval(regel[0].text()));
      if (regel[1].isText()) text.setColorBG(lang::eval(regel[1].text()));
    }
  } else if (wert.isNumber() && (wert.asDouble() == 0 || wert.asDouble() == 501)) {
    // No picture: the static shows none.
    text.setCaption(zahl(0));
  } else {
    text.setCaption(wert);
  }
  text.invalidate();
}

// ---- pictures ---------------------------------------------------------------------------------------

namespace {

// Frame styles of the border codes 1..10.
int rahmenStil(int code) {
  // Codes outside 1 to 10 get style 5, so the table is not read beyond its ends. Example: code 3
  // gives style 2, code 11 gives style 5.
  static const int stile[] = {5, 1, 2, 4, 7, 9, 11, 5, 5, 5};
  return code >= 1 && code <= 10 ? stile[code - 1] : 5;
}

// A sub-window of the area for a picture or a rich-text area.
std::shared_ptr<gui::Dialog> rahmen(MaskenBereich& b, const Value& lage, const Value& groesse, int stil, bool titel) {
  // The frame is a child of the area, so its position counts from the area's lower left corner.
  // Border, title bar and buttons are set before create.
  auto d = gui::newOf<gui::Dialog>("GuiDialog");
  lang::ArgList a{b.self(), Value(), lage, groesse};
  d->init(a.args());
  d->border = stil;
  d->titleBar = titel;
  d->maxButton = d->minButton = false;
  d->taskList = false;
  d->create();
  if (auto f = d->drawingArea()) f->clipChildren = true;
  return d;
}

}  // namespace

void MaskenBereich::bildLaden(int n) {
  // n is 1-based. The first three places are filled by erzeugen; until then the call returns
  // without effect.
  auto& eintrag = aBilder.arr().items[static_cast<std::size_t>(n - 1)].arr().items;
  auto frame = std::dynamic_pointer_cast<gui::Dialog>(gui::partOf(eintrag[0]));
  auto ps = std::dynamic_pointer_cast<gui::PresSpace>(eintrag[1].isObject() ? eintrag[1].object() : nullptr);
  auto bmp = std::dynamic_pointer_cast<gui::Bitmap>(eintrag[2].isObject() ? eintrag[2].object() : nullptr);
  if (!frame || !ps || !bmp) return;
  // An entry without an expression evaluates an empty literal, and a result that is no text gives
  // an empty path.
  const Value datei = lang::eval(eintrag[3].isText() ? eintrag[3].text() : std::string("''"));
  const std::string pfad = datei.isText() ? textutil::trim(datei.text()) : std::string();
  const gui::Rect vorher = frame->rect();
  frame->setCaption(Value(pfad));
  // The frame's present size is the fallback for drawing when the file cannot be loaded or has no
  // extent.
  double w = vorher.w, h = vorher.h;
  if (bmp->loadFile(pfad) && bmp->info.width > 0 && bmp->info.height > 0) {
    // The fitting works with outer sizes: the picture's size is first widened to the frame around
    // it, then handed to BildZiel with the entry's largest size and the zoom setting.
    const gui::Rect aussen = frame->calcFrameRect(gui::Rect{0, 0, bmp->info.width, bmp->info.height});
    double fw = 0, fh = 0;
    gui::readPair(eintrag[5], fw, fh);
    const Value zoom = INIFind(publicValue("aINIFirma"), Value("PARAMETER"), "BILD-ZOOM");
    const BildGroesse ziel = BildZiel(aussen.w, aussen.h, BildGroesse{fw, fh}, zoom.isText() ? zoom.text() : "");
    w = ziel.breite;
    h = ziel.hoehe;
  }
  // The cargo is how the size reaches the paint block, which reads it at each painting. The frame
  // itself is not resized here.
  frame->setCargo(Value::array({zahl(0), zahl(0), zahl(w), zahl(h)}));
  std::weak_ptr<gui::PresSpace> wps = ps;
  std::weak_ptr<gui::Part> wframe = frame;
  // Each load installs a new block with the new path. The block hangs on the frame's own drawing
  // area, so a strong reference to the frame would keep both alive for good; it therefore holds
  // weak ones and draws nothing once either object is gone.
  frame->drawingArea()->setSlot(gui::Slot::Paint, Value(lang::makeBlock([wps, wframe, pfad](lang::Args&) -> Value {
    auto p = wps.lock();
    auto f = wframe.lock();
    if (!p || !f) return Value();
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const Value c = f->cargo();
    if (c.isArray() && c.arr().items.size() >= 4) {
      x2 = c.arr().items[2].asDouble();
      y2 = c.arr().items[3].asDouble();
    }
    p->lock();
    p->bitmap(pfad, x1, y1, x2, y2);
    p->unlock();
    return Value();
  })));
  frame->drawingArea()->invalidate();
}

bool AltImageDef(gui::Dialog& frame, const std::shared_ptr<gui::PresSpace>& ps, gui::Bitmap& bmp,
                 const std::string& datei, double maxBreite, double maxHoehe) {
  frame.setCaption(Value(datei));
  bmp.loadFile(datei);
  if (Qxfile(datei)) {
    // The frame follows the picture, between 16 pixels and the largest size.
    const int bw = static_cast<int>(std::clamp<double>(bmp.info.width, 16, std::max(16.0, maxBreite)));
    // The upper bound is raised to at least 16, because std::clamp is undefined when it lies below
    // the lower bound. Example: with a largest height of 10 the picture height becomes 16, and the
    // comparison below then selects the largest size.
    const int bh = static_cast<int>(std::clamp<double>(bmp.info.height, 16, std::max(16.0, maxHoehe)));
    const gui::Rect aussen = frame.calcFrameRect(gui::Rect{0, 0, bw, bh});
    // Both sides are decided together. If the frame adds a border, a picture of 100 x 500 with
    // limits of 400 x 300 is cut to 300 high, exceeds the limit with its border, and the frame
    // becomes 400 x 300 and not 100 wide.
    if (aussen.w <= maxBreite && aussen.h <= maxHoehe) frame.setSize(aussen.w, aussen.h);
    else frame.setSize(maxBreite, maxHoehe);
  }
  // The picture stretches over the whole drawing area, whatever its size.
  std::weak_ptr<gui::PresSpace> wps = ps;
  std::weak_ptr<gui::Part> wflaeche = frame.drawingArea();
  frame.drawingArea()->setSlot(gui::Slot::Paint, Value(lang::makeBlock([wps, wflaeche, datei](lang::Args&) -> Value {
    auto p = wps.lock();
    auto f = wflaeche.lock();
    if (!p || !f) return Value();
    // The area's size is read at each painting, so the picture follows a later change of the
    // frame.
    const gui::Rect r = f->rect();
    p->lock();
    p->bitmap(datei, 0, 0, r.w, r.h);
    p->unlock();
    return Value();
  })));
  // The main window is repainted too, provided the public variable holds a part.
  if (gui::PartRef haupt = gui::partOf(publicValue("oQXHaupt"))) haupt->invalidate();
  return true;
}

void MaskenBereich::CreateEingabeFeld(gui::Part& feld) {
  int status = 0, zustand = 0;
  std::string text;
  const Value b = feld.var("aUPRBedingung");
  // Only single-line fields with a condition triple are looked at. Memos, check boxes and linked
  // displays go straight to the plain create at the end.
  if (feld.className() == "xbpGET" && b.isArray() && b.arr().items.size() >= 3) {
    status = b.arr().items[0].isNumber() ? static_cast<int>(b.arr().items[0].asInt()) : 0;
    zustand = b.arr().items[1].isNumber() ? static_cast<int>(b.arr().items[1].asInt()) : 0;
    text = b.arr().items[2].isText() ? b.arr().items[2].text() : std::string();
    if (status == 3) {
      auto& sle = dynamic_cast<gui::Sle&>(feld);
      // For a variable field, code 1 means read-only without a border and code 2 read-only with
      // it. Both are set before the control is created.
      if (zustand == 1 || zustand == 2) sle.editable = false;
      if (zustand == 1) feld.setVar("border", Value(false));
      feld.create();
      // The condition is evaluated again, since its result may have changed since the field was
      // built. Code 4 is noted in the triple and hides the field, which must exist by then.
      if (!text.empty() && ergebnisCode(lang::eval(text)) == 4) {
        b.arr().items[1] = zahl(4);
        feld.hide();
      }
      return;
    }
  }
  feld.create();
}

void MaskenBereich::erzeugen() {
  // The area has to exist before its children; one that is already created is not created twice.
  if (status() != 1) create();
  // The loops run over copies of the lists, so an expression or handler that changes a list
  // meanwhile does not invalidate the iteration.
  for (const Value& t : std::vector<Value>(aHinterGrundText.arr().items))
    if (gui::PartRef p = gui::partOf(t)) p->create();
  for (const Value& t : std::vector<Value>(aHinterGrundText.arr().items))
    if (gui::PartRef p = gui::partOf(t)) PruefHintergrund(*p);
  // This one copy serves both field loops. All fields are created before the first is loaded, so
  // loading one finds the others on screen.
  const std::vector<Value> felder = aEingabeFeld.arr().items;
  for (const Value& f : felder)
    if (gui::PartRef p = gui::partOf(f)) CreateEingabeFeld(*p);
  const bool escape = enthaelt(cParameter, "ESC=on");
  for (const Value& f : felder)
    if (gui::PartRef p = gui::partOf(f)) SetDataEingabeFeld(*p, true, escape);
  // Side buttons and mask buttons stand in the area's parent, beside the
  // area, at the positions computed for the area.
  gui::PartRef eltern = parent();
  // The buttons were placed relative to the area, so the area's own position is added when they
  // move to its parent. Example: an area at (10, 40) and a button at (85, 120) give (95, 160).
  // Without a parent they stay in the area.
  const gui::Rect r = rect();
  auto umsetzen = [&](const gui::PartRef& p) {
    if (!eltern) {
      p->create();
      return;
    }
    const gui::Rect e = p->rect();
    // Position and parent are changed before create, so the control first appears in its final
    // place.
    p->setPos(r.x + e.x, r.y + e.y);
    p->setParent(eltern);
    p->create();
  };
  for (const Value& k : std::vector<Value>(aF7PushButton.arr().items))
    if (gui::PartRef p = gui::partOf(k)) umsetzen(p);
  for (const Value& k : std::vector<Value>(aPushButton.arr().items)) {
    if (!k.isArray() || k.arr().items.empty()) continue;
    gui::PartRef p = gui::partOf(k.arr().items[0]);
    if (!p) continue;
    umsetzen(p);
    auto* box = dynamic_cast<gui::CheckBox*>(p.get());
    // The input text of a check button is an expression for its first state: the number 0 selects
    // it. ergebnisCode also gives 0 for values that are no number, hence the extra type test.
    // Radio buttons are excluded, as they may pass the check-box cast too; theirs comes from
    // "/WAHL=".
    const std::string ausdruck = k.arr().items.size() > 1 && k.arr().items[1].isText() ? k.arr().items[1].text() : "";
    if (box && !dynamic_cast<gui::RadioButton*>(p.get()) && !ausdruck.empty())
      box->setSelection(ergebnisCode(lang::eval(ausdruck)) == 0 && lang::eval(ausdruck).isNumber());
  }
  // Pictures: a frame of the entry's border and title bar, a presentation
  // space on its drawing area, a bitmap, and the picture fitted in.
  for (std::size_t i = 0; i < aBilder.arr().items.size(); ++i) {
    auto& e = aBilder.arr().items[i].arr().items;
    auto frame = rahmen(*this, e[4], e[5], rahmenStil(static_cast<int>(e[6].asInt())), e[7].isTrue());
    frame->drawingArea()->setColorBG(zahl(0));
    auto ps = std::make_shared<gui::PresSpace>();
    // The drawing area exists here because rahmen has already created the frame.
    ps->setDevice(frame->drawingArea());
    e[0] = frame->self();
    e[1] = Value(std::static_pointer_cast<lang::Object>(ps));
    e[2] = Value(std::static_pointer_cast<lang::Object>(std::make_shared<gui::Bitmap>()));
    // The picture is loaded only after frame, presentation space and bitmap are in the entry,
    // because bildLaden returns if one is missing.
    bildLaden(static_cast<int>(i + 1));
  }
  // Rich-text areas: a frame (border code 2, no title bar) holding a
  // rich-text control, loaded from the area's source.
  for (std::size_t i = 0; i < aRTF.arr().items.size(); ++i) {
    auto& e = aRTF.arr().items[i].arr().items;
    auto frame = rahmen(*this, e[4], e[5], rahmenStil(2), false);
    double w = 0, h = 0;
    gui::readPair(e[5], w, h);
    auto rt = gui::newOf<gui::RichText>("GuiRichText");
    // Without a control the entry's places stay empty, and rtfSpeichern passes over it.
    if (!rt) continue;
    lang::ArgList a{frame->drawingArea()->self(), Value(), Value::array({zahl(0), zahl(0)}), Value::array({zahl(w), zahl(h)})};
    rt->init(a.args());
    rt->create();
    e[0] = frame->self();
    // Place 2 holds the control here, whereas a picture entry keeps its presentation space there.
    // It must be set before rtfLaden, which looks for it.
    e[1] = rt->self();
    e[2] = Value("");
    rtfLaden(static_cast<int>(i + 1));
  }
}

}  // namespace qx::classic
