// The message box as a form (see msgbox.h).
#include "basics/function/dialogs/msgbox.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "basics/function/dialogs/task.h"
#include "platform/gui/runtime.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::dialogs {

namespace {

constexpr long long kF10 = 65657;
const char* const kEndAction = "{n_lkey:=13,oProjekt:Ende:=.t.}";

std::atomic<bool> formBoxSwitch{true};

Value row(const char* caption, int width, long long key, const char* action) {
  return Value::array({Value(caption), Value(width), Value(key), Value(action)});
}

// The built-in button sets as caller rows {caption, width, key, action}.
Value builtIn(const std::string& set) {
  Value ja = row("Ja~J", 10, 'j', "{n_lkey:=asc(\"j\"),cRet:=\"J\",oProjekt:Ende:=.t.}");
  Value nein = row("Nein~N", 10, 'n', "{n_lkey:=asc(\"n\"),cRet:=\"N\",oProjekt:Ende:=.t.}");
  if (set == "JN" || set == "NJ") {
    Value first = set == "JN" ? ja : nein, second = set == "JN" ? nein : ja;
    return Value::array({first, second, row("", 0, kF10, "{n_lkey:=-9,cRet:=\"J\",oProjekt:Ende:=.t.}"),
                         row("", 0, 27, "{n_lkey:=27,cRet:=\"N\",oProjekt:Ende:=.t.}")});
  }
  return Value::array({row("Abbruch~ESC", 14, 27, "{n_lkey:=27,cRet:=\"N\",oProjekt:Ende:=.t.}"),
                       row("Drucken ~RET", 14, 13, "{n_lkey:=13,cRet:=\"D\",oProjekt:Ende:=.t.}"),
                       row("", 0, kF10, "{n_lkey:=-9,cRet:=\"D\",oProjekt:Ende:=.t.}")});
}

// A caption as an expression of its text; "" when no delimiter is free.
Value captionExpression(const std::string& caption) {
  std::optional<std::string> lit = textLiteral(caption);
  return Value(lit ? *lit : std::string("\"\""));
}

bool touchMode() {
  return lang::isFunction("QxProjekt_Touch") &&
         lang::callFunction("QxProjekt_Touch", {Value("TOUCH"), Value(false)}).isTrue();
}

}  // namespace

Value msgBoxButtonTable(const Value& buttonsIn, bool touch) {
  Value buttons = buttonsIn;
  if (buttons.isText() && (buttons.text() == "JN" || buttons.text() == "NJ" || buttons.text() == "DRUCK"))
    buttons = builtIn(buttons.text());
  if (buttons.isText()) {
    const std::string text = buttons.text();
    std::string shown = text;
    shown.erase(std::remove(shown.begin(), shown.end(), '~'), shown.end());
    const int width = static_cast<int>(text.size()) + 3;
    Value size = touch ? Value::array({Value(width), Value(2.5)}) : Value(width);
    return Value::array({Value(""), Value(),
                         Value::array({captionExpression(shown), size, Value(), Value(), Value(27), Value(kEndAction)}),
                         Value::array({Value("\"\""), Value(0), Value(), Value(), Value(13), Value(kEndAction)})});
  }
  lang::Values table{Value("/FIX /H=20"), Value()};
  if (buttons.isArray()) {
    for (const Value& ele : buttons.arr().items) {
      if (!ele.isArray()) continue;
      const auto& it = ele.arr().items;
      auto at = [&](std::size_t i) { return i < it.size() ? it[i] : Value(); };
      table.push_back(Value::array({captionExpression(at(0).isText() ? at(0).text() : std::string()),
                                    Value::array({at(1), Value(touch ? 2.5 : 2.1)}), Value(), Value(), at(2),
                                    it.size() > 3 ? at(3) : Value()}));
    }
  }
  return Value::array(std::move(table));
}

int msgBoxWidth(const std::string& text) {
  std::size_t widest = 40;
  const std::size_t cut = text.find("; ");
  if (cut == std::string::npos) return static_cast<int>(std::max(widest, text.size()));
  const std::string one = text.substr(0, cut);
  std::string two = text.substr(cut + 2), three;
  if (std::size_t again = two.find("; "); again != std::string::npos) {
    three = two.substr(again + 2);
    two = two.substr(0, again);
  }
  return static_cast<int>(std::max({widest, one.size(), two.size(), three.size()}));
}

namespace {

// The lines of a message as the box paints them: up to three, split at
// "; " (the third takes the rest).
std::vector<std::string> boxLines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (out.size() < 2) {
    const std::size_t cut = text.find("; ", from);
    if (cut == std::string::npos) break;
    out.push_back(text.substr(from, cut - from));
    from = cut + 2;
  }
  out.push_back(text.substr(from));
  return out;
}

// One line broken into pieces of at most width characters: after the last
// blank (dropped) or folder separator (kept) that fits, whichever comes
// later, else hard.
void breakLine(std::string line, std::size_t width, std::vector<std::string>& out) {
  while (line.size() > width) {
    const std::size_t blank = line.find_last_of(' ', width);
    const std::size_t sep = line.find_last_of("\\/", width - 1);
    std::size_t cut, next;
    if (blank != std::string::npos && blank > 0 && (sep == std::string::npos || blank > sep)) {
      cut = blank;
      next = blank + 1;
    } else if (sep != std::string::npos && sep > 0) {
      cut = next = sep + 1;
    } else {
      cut = next = width;
    }
    out.push_back(line.substr(0, cut));
    line = line.substr(next);
  }
  out.push_back(line);
}

}  // namespace

std::string msgBoxLines(const std::string& text) {
  // The widest line a box takes before it breaks one: about two thirds of a
  // clerk's screen in the box's font.
  constexpr std::size_t kLine = 76;
  const bool breaks = text.find('\n') != std::string::npos;
  bool longLine = false;
  for (const std::string& l : boxLines(text)) longLine = longLine || l.size() > kLine;
  if (!breaks && !longLine) return text;
  // Pieces between the separators and line breaks.
  std::vector<std::string> pieces;
  std::string piece;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n' || (text[i] == ';' && i + 1 < text.size() && text[i + 1] == ' ')) {
      pieces.push_back(piece);
      piece.clear();
      if (text[i] == ';') ++i;
      continue;
    }
    piece += text[i];
  }
  pieces.push_back(piece);
  while (pieces.size() > 1 && pieces.back().empty()) pieces.pop_back();
  // The narrowest box from kLine on whose lines hold the whole message.
  std::size_t total = 0;
  for (const std::string& p : pieces) total += p.size() + 1;
  for (std::size_t width = kLine;; width += 4) {
    std::vector<std::string> lines;
    for (const std::string& p : pieces) breakLine(p, width, lines);
    if (lines.size() <= 3 || width > total) {
      // More than three pieces of their own: the last ones share the third line.
      while (lines.size() > 3) {
        lines[lines.size() - 2] += " " + lines.back();
        lines.pop_back();
      }
      std::string out;
      for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "; " : "") + lines[i];
      return out;
    }
  }
}

const std::string& msgBoxMaskText() {
  static const std::string text = [] {
    const char* const lines[] = {
        "QxMsgBox2",
        "#MACRO StrTran(cWinMemo,\"%funct%\",cMsgWaitFunction)",
        "",
        "[HAUPTMASKE]",
        "Version     = \"2016.01\"",
        "Schrift     = QxProjekt_Touch(\"Schrift\",20)",
        "farbe       = nMsgFarbe",
        "PosSize     = {{0,0},{nBreiteMSK,7.5},\"/V/H/A\"}",
        "",
        ":Tasklist            = .t.",
        ":titleBar            = .f.",
        ":moveWithOwner       = .t.",
        ":MaxButton      = .f.",
        ":MinButton      = .f.",
        "",
        "START  = if(nMsgWaitTime>0, {30,'nMsgRestTime:=nMsgWaitTime-(seconds()-nStartSeconds)',"
        "'if(nMsgRestTime<0,{n_lkey:=27,oProjekt:Ende:=.t.},%funct%)'},\"\")",
        "",
        ":VerAenderbar    = .f.",
        "",
        "RECHTEMAUSMENU = {{\"Proclines\",'CrtBoxProcLine(0)'}}",
        "",
        "[KOPF]",
        "OBJEKT      = \"STATIC\"",
        "PosSize     = {{0,0.5},{0,3},\"|o\"}",
        "farbe       = nMsgFarbe",
        "GRASTRINGAT = {nMsgFarbeSchrift,cMsgText,{{0,0},{0,0},\"/graH /graV\"}}",
        "",
        "[BEFEHLE]",
        "OBJEKT      = \"STATIC\"",
        "PosSize     = {{0,0},{0,2.8},\"|o\"}",
        "Farbe       = nMsgFarbe",
        "GraTabPb    = aMsgButton",
        "",
        "[TEXT]",
        "OBJEKT      = \"STATIC\"",
        "schrift     = \"-2\"",
        "farbe-schrift=nMsgFarbeSchrift",
        "PosSize     = {{0,0},{23,1},\"/U/H\"}",
        "farbe       = nMsgFarbe",
        "Caption     = if(nMsgWaitTime>0,\"Abbruch in \"+alltrim(str(int(nMsgRestTime/60)))+\" Min. \"+"
        "alltrim(str( nMsgRestTime-(int(nMsgRestTime/60)*60),5))+\" Sec.\",\"\")",
        "",
    };
    std::string out;
    for (const char* l : lines) out += std::string(l) + "\r\n";
    return out;
  }();
  return text;
}

Value QxMsgBoxForm(Value cMsgText, Value aMsgButton, Value nMsgFarbe, Value nMsgFarbeSchrift, Value nMsgWaitTime,
                   Value cMsgWaitFunction) {
  lang::PrivateScope scope;
  lang::declarePrivate("cRet", Value(""));
  lang::declarePrivate("nMsgRestTime", Value(0));
  lang::declarePrivate("nBreiteMSK", Value(40));
  if (cMsgText.isNil()) cMsgText = Value("Bitte Warten Sie bis das Programm beendet wird !");
  if (aMsgButton.isNil()) aMsgButton = Value("  ok  ");
  if (nMsgFarbe.isNil()) nMsgFarbe = Value(1);
  if (nMsgFarbeSchrift.isNil()) nMsgFarbeSchrift = Value(6);
  if (nMsgWaitTime.isNil()) nMsgWaitTime = Value(0);
  if (cMsgWaitFunction.isNil()) cMsgWaitFunction = Value("nil");
  // The box paints the message on three lines of its width: line breaks
  // and overlong lines are laid out for it (the log keeps the text as given).
  const std::string given = cMsgText.isText() ? cMsgText.text() : std::string();
  if (cMsgText.isText()) cMsgText = Value(msgBoxLines(given));
  lang::declarePrivate("cMsgText", cMsgText);
  lang::declarePrivate("aMsgButton", msgBoxButtonTable(aMsgButton, touchMode()));
  lang::declarePrivate("nMsgFarbe", nMsgFarbe);
  lang::declarePrivate("nMsgFarbeSchrift", nMsgFarbeSchrift);
  lang::declarePrivate("nMsgWaitTime", nMsgWaitTime);
  lang::declarePrivate("cMsgWaitFunction", cMsgWaitFunction);
  lang::setVariable("nBreiteMSK", Value(msgBoxWidth(cMsgText.isText() ? cMsgText.text() : std::string())));
  ensureLastKeyPublic();
  ActiveWindowBack activeBack;
  gui::logShown("QxMsgBox: " + given);
  BoxFormRun modal;
  lang::callFunction("QXPROJEKT", {Value(msgBoxMaskText())});  // by name: the form runtime lives above
  return lang::getVariable("cRet");
}

namespace {
thread_local bool boxFormAnnounced = false;
}  // namespace

BoxFormRun::BoxFormRun() { boxFormAnnounced = true; }
BoxFormRun::~BoxFormRun() { boxFormAnnounced = false; }

bool takeBoxFormRun() {
  const bool was = boxFormAnnounced;
  boxFormAnnounced = false;
  return was;
}

ActiveWindowBack::ActiveWindowBack() : before_(gui::activeWindow()) {}

ActiveWindowBack::~ActiveWindowBack() {
  gui::PartRef now = gui::activeWindow();
  if (before_ && before_->status() == 1 && (!now || now->status() != 1 || gui::activeWindowByDefault()))
    gui::setActiveWindow(before_);
}

void ensureLastKeyPublic() {
  if (!lang::variableExists("n_lkey")) lang::declarePublic("n_lkey", Value(0));
  if (!lang::variableExists("c_hwahl")) lang::declarePublic("c_hwahl", Value(""));
}

void setFormBoxes(bool on) { formBoxSwitch = on; }

bool formBoxes() { return formBoxSwitch.load() && lang::isFunction("QXPROJEKT"); }

}  // namespace qx::dialogs
