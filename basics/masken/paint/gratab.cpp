// The painted tab push-button bar: a bar definition from a mask key
// ("GRATABP...") becomes a row of painted statics, one generated mask
// section each, with their key bindings in the form's key list (or, for a
// list browser's bar, its command list).
//
// Button entry, by position: 1 caption expression (or {arrow number[, part
// values]}), 2 width (or {width, height}), 3 key label expression, 4 key
// label width, 5 key (code or name), 6 command, 7 browser value, 8 tool
// tip, 9 status expression, 10 text colour, 11 fill colour.
//
// A key binding is built as a value {key code, command text}, never as
// quoted source text, so a command holding both kinds of quotes binds too.
// A button locked at level "2" (by its key code or by its "/SRR-" switch)
// is shown in colour 7 with no command and no key binding.
#include <cstdio>

#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/ini/ini.h"
#include "basics/function/rights/rechte_services.h"
#include "basics/masken/forms/schrift.h"
#include "basics/masken/paint/gra.h"
#include "basics/masken/paint/gratab.h"
#include "basics/masken/paint/gra_intern.h"
#include "platform/lang/classes.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx {

using gra::at;
using gra::contains;
using lang::Value;

namespace {

// The placeholders are filled by Projekt_GraTabPushButton_MSK. The %Status expression picks look
// and action: 0 lets a click run the command, 1 draws the text in colour 7, 2 fills the box with
// %Farbe. The width adds caption and label, so widths 12 and 3 give 15 cells.
const char* const kTextTemplate =
    "   [%Rubrik]\r\n"
    "   OBJEKT      = \"STATIC\"\r\n"
    "   Caption     = \"\"\r\n"
    "   Schrift     = %Schrift\r\n"
    "   Farbe       = 6\r\n"
    "   PosSize     = {{1,0.2},{%1Laenge+%2Laenge,%PBHoehe},\"<~\"}\r\n"
    "   GRABOX      = {if(\"/PUSH=on\"$oGra:caption,7,-1),0}\r\n"
    "   GRARAHMEN   = 1\r\n"
    "   GRASTRINGAT = {if(\"/PUSH=on\"$oGra:caption,6,if(%Status=1,7,%SchriftFarbe)),%1Caption,{{0,0},{0,0},\"/graV/graH\"}}\r\n"
    "   GRACLICK    = if(%Status=0,%Befehl,-1)\r\n"
    "   GRABOX      = {if(%Status=2,%Farbe,-1),0}\r\n";

// Here the width is %1Laenge alone, and the key label is a string of its own in the small font
// instead of a "~" suffix on the caption.
const char* const kArrowTemplate =
    "   [%Rubrik]\r\n"
    "   OBJEKT      = \"STATIC\"\r\n"
    "   Caption     = \"\"\r\n"
    "   Schrift     = %Schrift\r\n"
    "   Farbe       = 6\r\n"
    "   PosSize     = {{1,0.2},{%1Laenge,%PBHoehe},\"<~\"}  //%PBHoehe\r\n"
    "   GRABOX      = {if(\"/PUSH=on\"$oGra:caption,7,-1),0}\r\n"
    "   GRARAHMEN   = 1\r\n"
    "   GRAPFEIL    = {if(\"/PUSH=on\"$oGra:caption,6,if(%Status=1,7,%SchriftFarbe)),%1Caption,%TeilWerte}\r\n"
    "   GRASTRINGAT = {if(\"/PUSH=on\"$oGra:caption,6,10),\"%2Caption\",{{0,0},{0,0},\"/graO/graR\"},,%KleineSchrift}\r\n"
    "   GRACLICK    = if(%Status=0,%Befehl,-1)\r\n"
    "   GRABOX      = {if(%Status=2,%Farbe,-1),0}\r\n";

// Holds placeholders itself, so it must enter the template before the widths and the height are
// replaced. With label width 3 and height 2 it becomes {{3*-0.3,0},{2*0.8,2*0.6},"/V/H"}.
const char* const kDefaultParts = "{{%2Laenge*-0.3,0},{%PBHoehe*0.8,%PBHoehe*0.6},\"/V/H\"}";
const char* const kMissingCommand = "QxMsgBox(\"Befehl Fehlt !\")";

// The search resumes behind the inserted text, so a replacement that contains the searched word is
// not expanded again and the loop ends.
std::string replaceAll(std::string text, std::string_view what, std::string_view by) {
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + by.size()))
    text.replace(p, what.size(), by);
  return text;
}

// Empty or all-blank text gives "", since no first non-blank is found.
std::string trimmed(const Value& v) {
  if (v.isNumber()) return lang::numberToTrimmedText(v);
  std::string t = gra::displayText(v);
  std::size_t a = t.find_first_not_of(' '), b = t.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
}

// A function of a neighbour by name; nil, and found false, when it is not
// there.
Value callIfThere(std::string_view name, std::initializer_list<Value> args, bool* found = nullptr) {
  const lang::FunctionEntry* f = lang::findFunction(name);
  if (found) *found = f != nullptr;
  if (!f) return Value();
  lang::ArgList a(args);
  return lang::callEntry(*f, a.args());
}

// The code of a key given as a number or a key name.
Value keyCode(const Value& key) {
  if (key.isNumber()) return key;
  if (!key.isText()) return Value();
  bool found = false;
  Value code = callIfThere("PROJEKT_keyboard", {key}, &found);
  if (!found) QxBefehlok(key.text(), &code);
  return code;
}

bool touchMode() {
  Value v = forms::QxProjekt_Touch("TOUCH", Value(false));
  return v.isTrue();
}

// Compares source text, quotes included, because the font is pasted into the mask text as an
// expression.
std::string smallFont(const std::string& fontText) {
  if (fontText == "\"+1\"" || fontText == "\"+2\"") return "\"\"";
  return "\"-1\"";
}

// The value of "/HOEHE=" in the options: up to the next "/", blanks kept.
bool heightOption(const std::string& options, std::string& out) {
  std::size_t p = options.find("/HOEHE=");
  if (p == std::string::npos) return false;
  p += 7;
  std::size_t e = options.find('/', p);
  out = options.substr(p, e == std::string::npos ? std::string::npos : e - p);
  return true;
}

// Forces the text to exactly width characters: "F10" at width 5 gains two blanks, at width 2 it
// becomes "F1", and width 0 empties it.
std::string padCut(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Gives nil when the form has no aKeyboard member. A member that is not yet an array is replaced
// by a new one stored in the form, because the caller binds keys by appending to the returned
// list.
Value formKeyList(const Value& form) {
  if (!form.isObject() || !lang::isMemberVar(form, "aKeyboard")) return Value();
  Value list = lang::objectGet(form, "aKeyboard");
  if (!list.isArray()) {
    list = Value::newArray();
    lang::objectSet(form, "aKeyboard", list);
  }
  return list;
}

// Numbers compare by value and texts exactly. A number never equals a text, and two nils do not
// count as the same key.
bool sameKey(const Value& a, const Value& b) {
  return a.isNumber() && b.isNumber() ? a.asDouble() == b.asDouble() : a.isText() && b.isText() && a.text() == b.text();
}

// An undeclared variable counts as off. The setting chooses the lock check: off, the bar asks by
// key code; on, the "/SRR-" switch in the caption is followed.
bool maskLocksInForce() {
  Value v;
  return lang::tryGetVariable("okSRR_MaskenSperren", v) && v.isTrue();
}

}  // namespace

// Works in a fixed sequence: read the fields, choose the template, form command and binding, apply
// locks, bind the key, fill the placeholders. Locks come before the binding so that a locked
// button never reaches the key list.
std::string Projekt_GraTabPushButton_MSK(std::string T, const std::string& O, const Value& E, const std::string& S,
                                         int i, const std::string& G, int B, Value& K, std::string_view level) {
  if (!E.isArray() || gra::lengthOf(E) < 5) return "";
  auto pos = [&](std::size_t n) -> const Value& { return at(E, n); };
  // Taken before the default command is appended, so it counts the entry as written, while pos
  // reads the entry live and sees each later change.
  const std::size_t len = gra::lengthOf(E);
  // Key label, status, colours and widths.
  std::string labelWidth = pos(4).isNumber() ? trimmed(pos(4)) : "0";
  std::string label;
  // The label is evaluated now, not when painted. Without a positive width in field 4 it is cut to
  // nothing, whatever the expression gives.
  if (pos(3).isText()) {
    Value v;
    QxBefehlok(pos(3).text(), &v);
    label = padCut(gra::displayText(v.isNil() ? Value("") : v),
                   pos(4).isNumber() && pos(4).asDouble() > 0 ? static_cast<std::size_t>(pos(4).asDouble()) : 0);
  }
  // Kept as source text, so a status expression is pasted into the section and can be evaluated
  // there. The default "0" leaves the button active.
  std::string status = len >= 9 && pos(9).isText() ? pos(9).text() : "0";
  std::string textColour = len >= 10 && !pos(10).isNil() ? trimmed(pos(10)) : "1";
  std::string fillColour = len >= 11 && !pos(11).isNil() ? trimmed(pos(11)) : "6";
  std::string width;
  if (pos(2).isNumber()) width = trimmed(pos(2));
  else if (pos(2).isArray()) width = trimmed(at(pos(2), 1));
  else if (pos(2).isText()) width = trimmed(lang::valueOfText(pos(2).text()));
  std::string height;
  // The entry's own height wins, then the bar's "/HOEHE=", then the default for touch or normal
  // mode.
  if (pos(2).isArray()) height = trimmed(at(pos(2), 2));
  else if (!heightOption(O, height)) height = touchMode() ? "2.5" : "2";

  // The default command stores the key and ends the form: key 27 gives
  // {n_lkey:=27,oProjekt:ende:=.t.}. The entry then has six elements, so a second call does not
  // append again.
  if (len == 5) E.arr().items.push_back(Value("{n_lkey:=" + trimmed(pos(5)) + ",oProjekt:ende:=.t.}"));

  const bool arrow = pos(1).isArray();
  if (arrow) {
    // Copied because slot 1 of the entry is overwritten below while the arrow values are still
    // taken from here.
    const Value caption = pos(1);
    std::string parts = gra::lengthOf(caption) > 1 ? Array2Text(at(caption, 2)) : kDefaultParts;
    char num[32];
    std::snprintf(num, sizeof num, "%10s", trimmed(at(caption, 1)).c_str());
    gra::put(E, 1, Value(std::string(num)));
    T = replaceAll(kArrowTemplate, "%TeilWerte", parts);
  } else if (T.size() < 30) {
    // Text under 30 characters, such as the "" of a mask without STRUKTUR, does not count as a
    // template.
    T = kTextTemplate;
  } else {
    // A template from the mask marks its line breaks with "cr". Each lower-case "cr" is turned,
    // even inside a word.
    T = replaceAll(T, "cr", "\r\n");
  }

  std::string command;
  // In a browser's bar the click calls the browser with the key code; for browser 1 and code 27
  // the command is oProjekt:aBrowser[ 1]:Befehle(27,,,,,.f.). The entry's own command travels in K
  // instead, for the command list. Without a numeric code both stay empty.
  if (B > 0) {
    Value code = pos(5).isNumber() ? pos(5) : pos(5).isText() ? callIfThere("AlteFunktionsTasten", {keyCode(pos(5))}) : Value();
    if (code.isNumber()) {
      char head[32];
      std::snprintf(head, sizeof head, "%2d", B);
      command = std::string("oProjekt:aBrowser[") + head + "]:Befehle(" + trimmed(code) + ",,,,,.f.)";
      K = Value::array({code, pos(6), pos(7), Value(status)});
    } else {
      K = Value::newArray();
    }
  } else if (pos(6).isText()) {
    command = pos(6).text();
    if (pos(5).isText() || pos(5).isNumber()) {
      bool found = false;
      // A key name is resolved by keyCode. A number goes through NeueFunktionsTasten, or stays as
      // it is when that function is not registered.
      Value code = pos(5).isText() ? keyCode(pos(5)) : callIfThere("NeueFunktionsTasten", {pos(5)}, &found);
      if (pos(5).isNumber() && !found) code = pos(5);
      K = Value::array({code, Value(command)});
    }
  } else {
    command = kMissingCommand;
  }

  // Rights: the level the bar found by key code, or the caption's switch.
  std::string lock(level);
  bool locked = lock == "2";
  if (!locked && maskLocksInForce() && pos(1).isText() && contains(pos(1).text(), "/SRR-")) {
    const std::string code = pos(1).text().substr(pos(1).text().find("/SRR-") + 5);
    Value caption = pos(1), lvl;
    Value* slots[] = {&caption, &lvl};
    // Both slots are passed so that the function can write to them: the caption and the level are
    // read back after the call.
    lang::Args a(slots, 2, 0b11);
    if (const lang::FunctionEntry* f = lang::findFunction("Projekt_Gesperrt")) {
      locked = lang::callEntry(*f, a).isTrue();
      gra::put(E, 1, caption);
      lock = lvl.isText() ? lvl.text() : "";
    }
    // A service that tells only whether the item is locked: the level from
    // the rights of the form's mask, as it asked them.
    if (locked && lvl.isNil()) {
      const Value form = gra::runningForm();
      const Value mask = form.isObject() ? lang::objectGet(form, "cProjINIDateiName") : Value();
      lock = Passw_Sperre("P", "F", gra::textOr(mask), Value(""), Value(code));
    }
  }
  if (locked) {
    K = Value::newArray();
    // Only a level containing "2" keeps a locked button visible. With any other level it
    // disappears, and its key stays unbound.
    if (lock.find('2') == std::string::npos) return "";
    textColour.assign(1, '7');  // (a literal assignment trips g++ 12's -Wrestrict at -O3)
    command.clear();
  }

  // The binding goes into the form's key list once per key code.
  const Value form = gra::runningForm();
  // The first binding of a key code wins: a later button with the same key is still drawn, but
  // adds no second entry. "/KEYBOARD=OFF" leaves the list alone.
  if (B == 0 && gra::lengthOf(K) > 0 && !contains(O, "/KEYBOARD=OFF")) {
    Value keys = formKeyList(form);
    bool known = false;
    for (std::size_t n = 1; n <= gra::lengthOf(keys); ++n) known = known || sameKey(at(at(keys, n), 1), at(K, 1));
    if (keys.isArray() && !known) keys.arr().items.push_back(K);
  }

  char rubric[16];
  // Zero-padded to three digits: section BEFEHLE and position 3 give BEFEHLE-GRATABPUSHBUTTON003,
  // the name by which the element can be found.
  std::snprintf(rubric, sizeof rubric, "%03d", i);
  std::string caption = gra::textOr(pos(1));
  if (!arrow && !label.empty()) {
    std::string shown = label;
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    // The caption is an expression, so the label is joined on as source: "Abbruch" with label ESC
    // becomes "Abbruch"+"~ESC". The painter sets the part behind "~" at the top right.
    caption += "+\"~" + shown + "\"";
  }
  // The order matters. Inserted text may carry placeholders that a later step fills, and
  // %SchriftFarbe must go before %Schrift, which would otherwise match its beginning.
  T = replaceAll(T, "%Rubrik", S + "-GRATABPUSHBUTTON" + rubric);
  T = replaceAll(T, "%1Caption", caption);
  T = replaceAll(T, "%2Caption", label);
  T = replaceAll(T, "%1Laenge", width);
  T = replaceAll(T, "%2Laenge", labelWidth);
  T = replaceAll(T, "%Tooltip", len >= 8 && pos(8).isText() ? pos(8).text() : "");
  T = replaceAll(T, "%Farbe", fillColour);
  T = replaceAll(T, "%SchriftFarbe", textColour);
  T = replaceAll(T, "%Schrift", G);
  T = replaceAll(T, "%KleineSchrift", smallFont(G));
  T = replaceAll(T, "%Befehl", command);
  T = replaceAll(T, "%PBHoehe", height);
  if (len >= 8 && pos(8).isText()) T += ":TooltipText= if(%Status=0,\"" + pos(8).text() + "\",\"\")\r\n";
  // Comes last because the tooltip line just added uses %Status too.
  T = replaceAll(T, "%Status", status);
  const Value& shownCaption = pos(1);
  // An empty caption literal gives no section, but the key was already bound above, which makes a
  // key without a visible button possible.
  if (shownCaption.isText() && (shownCaption.text() == "\"\"" || shownCaption.text() == "''")) return "";
  return T;
}

// ---- the bar ---------------------------------------------------------------------------

Value Projekt_GraTabPushButton(const std::string& S, const Value& F, const Value& P, const Value& M, const Value& N,
                               const Value& D) {
  if (!D.isArray() || D.arr().items.empty()) {
    gra::maskError("Knopfleiste ohne Knoepfe", S);
    return Value();
  }
  Value structure = INIFind(M, Value(S), "STRUKTUR");
  const std::string T = structure.isText() ? structure.text() : "";
  std::string G = INIFindOhne(M, N, "SCHRIFT");
  if (G.empty()) G = "\"\"";
  // A definition either starts directly with button entries, or has an option text first, a
  // browser number or nil second, and entries from position 3.
  const bool browserDef = at(D, 1).isText() && at(D, 1).text().rfind("BROWSER", 0) == 0;
  const int B = browserDef && at(D, 2).isNumber() ? static_cast<int>(at(D, 2).asDouble()) : 0;
  Value L = Value::array({Value("BROWSER"), at(D, 2)});
  Value K = Value::newArray();
  std::string O = at(D, 1).isText() ? at(D, 1).text() : "";
  const std::size_t first = at(D, 1).isArray() ? 1 : 3;
  // Replaces the parent's drawing list by one with a single nil entry.
  if (P.isObject()) lang::objectSet(P, "aPaint", Value::array({Value()}));
  Value previous;
  const bool browserBar = O.rfind("BROWSER", 0) == 0;
  for (std::size_t i = first; i <= gra::lengthOf(D); ++i) {
    const Value entry = at(D, i);
    // A skipped entry still counts in i, so the section numbers follow the position in the
    // definition and may have gaps.
    if (entry.isNil()) continue;
    if (!entry.isArray() || gra::lengthOf(entry) < 5) {
      gra::maskError("Knopf ohne Taste", S);
      continue;
    }
    std::string level = " ";
    if (!maskLocksInForce() && at(entry, 5).isNumber() && F.isObject()) {
      char code[16];
      // The rights are asked with the key code as seven digits: key 27 becomes "0000027".
      std::snprintf(code, sizeof code, "%07lld", static_cast<long long>(at(entry, 5).asDouble()));
      level = Passw_Sperre("P", "F", gra::textOr(lang::objectGet(F, "cProjINIDateiName")),
                           lang::objectGet(F, "cSeite"), Value(code));
      // Levels 1 and 3 drop the button before its key is bound; level 2 is passed on, and the
      // button is shown without a command.
      if (level.find('1') != std::string::npos || level.find('3') != std::string::npos) continue;
    }
    // An entry without caption, or of width 0, is a command only: it enters the browser's list
    // with an empty array in place of the element.
    if (browserBar && (at(entry, 1).isNil() || (at(entry, 2).isNumber() && at(entry, 2).asDouble() == 0))) {
      L.arr().items.push_back(Value::array({Value::newArray(), at(entry, 5), at(entry, 6), at(entry, 7), Value()}));
      continue;
    }
    const std::string text = Projekt_GraTabPushButton_MSK(T, O, entry, S, static_cast<int>(i), G, B, K, level);
    Value A = text.empty() ? Value::newArray() : INIRead(text);
    Value created;
    if (gra::lengthOf(A) > 0 && F.isObject()) {
      lang::ArgList a{A, Value(1), P, previous};
      created = lang::objectCall(F, "createObjekte", a.args());
    }
    // Moves on only when something was created, so after a hidden button the next one is still
    // handed the last element really built.
    if (gra::lengthOf(created) > 0) previous = at(created, 1);
    if (browserBar && gra::lengthOf(K) > 0) {
      if (gra::lengthOf(created) == 0) {
        // A button without an element keeps its command in the list, with nil in the element's
        // place.
        L.arr().items.push_back(Value::array({Value(), at(K, 1), at(K, 2), at(K, 3), at(K, 4)}));
      } else {
        for (const Value& c : created.arr().items)
          L.arr().items.push_back(Value::array({c, at(K, 1), at(K, 2), at(K, 3), at(K, 4)}));
      }
    }
  }
  // The blank belongs to the searched text. "/FIX /HOEHE=2" has no alignment and no "/OBEN=", so
  // outside touch mode it becomes "/FIX /HOEHE=2 /M /OBEN=0.5".
  if (!contains(O, "/L ") && !contains(O, "/R ")) O += " /M ";
  if (!contains(lang::upperText(O), "/OBEN=")) O += touchMode() ? "/UNTEN=0.01 /OBEN=0.1" : "/OBEN=0.5";
  callIfThere("Projekt_OrdneElementeNeu", {P, Value(O)});
  // The method is looked up first because not every parent class need have a refresh.
  if (P.isObject() && P.object()->classDef() && P.object()->classDef()->findMethod("refresh")) {
    lang::Args none(nullptr, 0);
    lang::objectCall(P, "refresh", none);
  }
  if (browserBar && F.isObject()) {
    Value commands = lang::objectGet(F, "aBefehle");
    if (!commands.isArray()) {
      commands = Value::newArray();
      lang::objectSet(F, "aBefehle", commands);
    }
    // The bar is appended as one nested list, headed by "BROWSER" and the browser's number.
    commands.arr().items.push_back(L);
  }
  return Value();
}

Value Projekt_GraTabPBSet(const std::string& S, const Value& F, const Value& P, const Value& aProjINI,
                          const Value& nTabPos, const Value& E) {
  (void)F;
  (void)P;
  std::string G = INIFindOhne(aProjINI, nTabPos, "SCHRIFT");
  if (G.empty()) G = "\"\"";
  // A first element of -1 means no button: the section stays as it is.
  if (!E.isArray() || (at(E, 1).isNumber() && at(E, 1).asDouble() == -1)) return Value();
  Value K = Value::newArray();
  // Built as a single button outside a browser, with the built-in template and no lock level. The
  // call also binds the key in the running form.
  const std::string text = Projekt_GraTabPushButton_MSK("", "", E, S, 1, G, 0, K, " ");
  // A button that shows nothing has no section to copy; its key is bound.
  if (text.empty()) return Value();
  Value A = INIRead(text);
  const Value section = at(A, 1);
  const Value target = at(aProjINI, static_cast<std::size_t>(gra::numberOr(nTabPos, 0)));
  if (!target.isArray()) return Value();
  // Starts at 2, since the generated section's first element is not copied into the target, which
  // has its own.
  for (std::size_t n = 2; n <= gra::lengthOf(section); ++n) {
    const std::string line = gra::textOr(at(section, n));
    const std::string head = lang::upperText(line.substr(0, 5));
    // Five characters are enough to recognise both keys: "PosSize" gives "POSSI", which is found
    // in the list. The element thus keeps its own type and position. An empty line is found as
    // well and dropped.
    if (std::string_view("OBJEKT,POSSIZE").find(head) != std::string_view::npos) continue;
    target.arr().items.push_back(Value(line));
  }
  return Value();
}

}  // namespace qx

QX_FUNCTION(Projekt_GraTabPushButton) {
  return qx::Projekt_GraTabPushButton(qx::gra::textOr(args[0]), args[1], args[2], args[3], args[4], args[5]);
}
QX_FUNCTION(Projekt_GraTabPBSet) {
  return qx::Projekt_GraTabPBSet(qx::gra::textOr(args[0]), args[1], args[2], args[3], args[4], args[5]);
}
QX_FUNCTION(Projekt_GraTabPushButton_MSK) {
  // Taken by reference so that the script caller receives the key binding.
  qx::Value& K = args.ref(7);
  return qx::Value(qx::Projekt_GraTabPushButton_MSK(
      qx::gra::textOr(args[0]), qx::gra::textOr(args[1]), args[2], qx::gra::textOr(args[3]),
      static_cast<int>(qx::gra::numberOr(args[4], 1)), qx::gra::textOr(args[5]),
      static_cast<int>(qx::gra::numberOr(args[6], 0)), K, args[8].isText() ? args[8].text() : std::string(" ")));
}
