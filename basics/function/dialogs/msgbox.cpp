// The message box as a form (see msgbox.h).
#include "basics/function/dialogs/msgbox.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "basics/function/dialogs/task.h"
#include "basics/function/ini/ini.h"
#include "platform/gui/runtime.h"
#include "platform/lang/format.h"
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
    bool texte = false;
    for (const Value& ele : buttons.arr().items) {
      if (ele.isText()) {
        // A list of captions ({"Ja", "Nein"}): each a button that answers
        // its caption; Return takes the first, Esc answers "" (below).
        const std::string caption = ele.text();
        std::string shown = caption;
        shown.erase(std::remove(shown.begin(), shown.end(), '~'), shown.end());
        const Value c = captionExpression(shown);
        table.push_back(Value::array({captionExpression(caption),
                                      Value::array({Value(static_cast<int>(caption.size()) + 3), Value(touch ? 2.5 : 2.1)}),
                                      Value(), Value(), texte ? Value() : Value(13),
                                      Value("{n_lkey:=13,cRet:=" + c.text() + ",oProjekt:Ende:=.t.}")}));
        texte = true;
        continue;
      }
      if (!ele.isArray()) continue;
      const auto& it = ele.arr().items;
      auto at = [&](std::size_t i) { return i < it.size() ? it[i] : Value(); };
      table.push_back(Value::array({captionExpression(at(0).isText() ? at(0).text() : std::string()),
                                    Value::array({at(1), Value(touch ? 2.5 : 2.1)}), Value(), Value(), at(2),
                                    it.size() > 3 ? at(3) : Value()}));
    }
    if (texte)
      table.push_back(Value::array({Value("\"\""), Value(0), Value(), Value(), Value(27),
                                    Value("{n_lkey:=27,cRet:=\"\",oProjekt:Ende:=.t.}")}));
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

std::vector<std::string> msgBoxLines(const std::string& text, std::size_t screenCells) {
  // The widest line a box takes before it breaks one: about two thirds of a
  // clerk's screen in the box's font; more only to keep a message on three
  // lines, and never more than the screen holds.
  constexpr std::size_t kLine = 76;
  const std::size_t limit = screenCells > 0 ? std::max<std::size_t>(40, screenCells) : std::string::npos;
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
  std::size_t longest = 0;
  for (const std::string& p : pieces) longest = std::max(longest, p.size());
  for (std::size_t width = std::min(kLine, limit);; width = std::min(width + 4, limit)) {
    std::vector<std::string> lines;
    for (const std::string& p : pieces) breakLine(p, width, lines);
    if (lines.size() <= 3 || width >= limit || width >= longest) return lines;
  }
}

int msgBoxScreenCells() {
  gui::PartRef desk = gui::desktop();
  const double px = desk ? desk->rect().w : 0;
  if (px <= 0) return 0;
  // The cell of the box's font (the form font QxProjekt_Touch names, as
  // the form runtime measures it); 8 pixels where none is known.
  double cell = 0;
  if (lang::isFunction("QxProjekt_Touch") && lang::isFunction("Projekt_GetFontInfo")) {
    const Value nr = lang::callFunction("QxProjekt_Touch", {Value("Schrift"), Value(20)});
    Value ap;
    if (nr.isNumber() && lang::tryGetVariable("AP_Projekt", ap) && ap.isArray()) {
      const Value table = INIFind(ap, Value("PARAMETER"), "FONT-TABELLE");
      if (table.isArray() && !table.arr().items.empty()) {
        long long k = std::min<long long>(std::max<long long>(1, nr.asInt()), static_cast<long long>(table.arr().items.size()));
        lang::callFunction("Projekt_GetFontInfo", {Value(k), table});
        const Value entry = table.arr().items[static_cast<std::size_t>(k - 1)];
        if (entry.isArray() && entry.arr().items.size() > 1 && entry.arr().items[1].isArray() &&
            !entry.arr().items[1].arr().items.empty() && entry.arr().items[1].arr().items[0].isNumber())
          cell = entry.arr().items[1].arr().items[0].asDouble();
      }
    }
  }
  if (cell <= 0) cell = 8;
  // the frame, the box's margin inside it and the form runtime's margin to
  // the screen's edges
  return std::max(40, static_cast<int>(px / cell) - 10);
}

std::string msgBoxMaskText(std::size_t rows) {
  if (rows < 1) rows = 1;
  // The head holds three lines at least; each line of the message is a
  // static of its own (its caption the line as it stands, "~" and "&"
  // included: nothing of a message is markup or runs as code), the lines
  // share the head evenly.  Below the head the button bar: its buttons
  // (2 cells, 2.5 in touch mode) with half a cell above and below, the
  // height the bar takes when it is built, so it covers no line of the
  // head; below it the row of the countdown.  The box: the frame's half
  // cell, the head's half cell above its first line, the head, the bar and
  // the countdown's row.
  const std::size_t head = std::max<std::size_t>(3, rows);
  const char* const touch = "IF(QxProjekt_Touch(\"TOUCH\",.F.),0.5,0)";
  const std::string height = lang::numberToTrimmedText(Value(5 + static_cast<double>(head))) + "+" + touch;
  const std::string bar = std::string("3+") + touch;
  const std::string rowHeight = lang::numberToTrimmedText(Value(static_cast<double>(head) / static_cast<double>(rows)));
  std::vector<std::string> lines = {
      "QxMsgBox2",
      "#MACRO StrTran(cWinMemo,\"%funct%\",cMsgWaitFunction)",
      "",
      "[HAUPTMASKE]",
      "Version     = \"2016.01\"",
      "Schrift     = QxProjekt_Touch(\"Schrift\",20)",
      "farbe       = nMsgFarbe",
      "PosSize     = {{0,0},{nBreiteMSK," + height + "},\"/V/H/A\"}",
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
  };
  for (std::size_t i = 1; i <= rows; ++i) {
    const std::string n = std::to_string(i);
    lines.push_back("[KOPF" + n + "]");
    lines.push_back("OBJEKT      = \"STATIC\"");
    lines.push_back("PosSize     = {{0," + std::string(i == 1 ? "0.5" : "0") + "},{0," + rowHeight + "},\"|o\"}");
    lines.push_back("farbe       = nMsgFarbe");
    lines.push_back("farbe-schrift=nMsgFarbeSchrift");
    lines.push_back("AUSRICHTUNG = {2,5,8}");
    lines.push_back("Caption     = aMsgZeilen[" + n + "]");
    lines.push_back("");
  }
  lines.push_back("[BEFEHLE]");
  lines.push_back("OBJEKT      = \"STATIC\"");
  lines.push_back("PosSize     = {{0,0},{0," + bar + "},\"|o\"}");
  for (const char* l : {"Farbe       = nMsgFarbe",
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
                        ""})
    lines.push_back(l);
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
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
  // The box shows the message line by line, each on its own row: line
  // breaks and "; " separate them, a line too long for the screen is
  // broken (the log keeps the text as given).
  const std::string given = cMsgText.isText() ? cMsgText.text() : std::string();
  // The lines leave the box's margin of a cell on either side free.
  const int zellen = msgBoxScreenCells();
  const std::vector<std::string> zeilen = msgBoxLines(given, static_cast<std::size_t>(zellen > 2 ? zellen - 2 : 0));
  lang::Values zeilenWerte;
  std::size_t breite = 0;
  for (const std::string& z : zeilen) {
    zeilenWerte.push_back(Value(z));
    breite = std::max(breite, z.size());
  }
  lang::declarePrivate("cMsgText", cMsgText);
  lang::declarePrivate("aMsgZeilen", Value::array(std::move(zeilenWerte)));
  lang::declarePrivate("aMsgButton", msgBoxButtonTable(aMsgButton, touchMode()));
  lang::declarePrivate("nMsgFarbe", nMsgFarbe);
  lang::declarePrivate("nMsgFarbeSchrift", nMsgFarbeSchrift);
  lang::declarePrivate("nMsgWaitTime", nMsgWaitTime);
  lang::declarePrivate("cMsgWaitFunction", cMsgWaitFunction);
  // a cell of margin on either side of the widest line
  lang::setVariable("nBreiteMSK", Value(static_cast<int>(std::max<std::size_t>(40, breite + 2))));
  ensureLastKeyPublic();
  ActiveWindowBack activeBack;
  gui::logShown("QxMsgBox: " + given);
  BoxFormRun modal;
  lang::callFunction("QXPROJEKT", {Value(msgBoxMaskText(zeilen.size()))});  // by name: the form runtime lives above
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
