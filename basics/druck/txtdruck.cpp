// Plain-text printing: a print work file (OEM text, CR LF lines, form feeds
// between pages, Epson codes) printed raw to a target, through a batch
// file, or as RTF pages through the report engine, as the caller's section
// of QXLLTXT.INI says.
#include "basics/druck/lilafunktion.h"
#include "basics/druck/rtf.h"
#include "basics/druck/stapel.h"
#include "basics/druck/txtdruck.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "platform/gui/crt.h"
#include "platform/gui/runtime.h"
#include "platform/gui/queue.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/os/process.h"
#include "platform/table/workarea.h"

namespace qx {

using lang::Value;

namespace {

std::string var(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}
bool logisch(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isTrue();
}
bool leer(std::string_view s) { return s.find_first_not_of(" \t\r\n") == std::string_view::npos; }
std::string textVon(const Value& v) { return v.isText() ? v.text() : std::string(); }
std::string trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
std::string ohneDoppelteBackslashes(std::string s) {
  for (std::size_t p; (p = s.find("\\\\")) != std::string::npos;) s.replace(p, 2, "\\");
  return s;
}
std::string dreistellig(int n) {
  std::string s = std::to_string(n);
  return std::string(s.size() < 3 ? 3 - s.size() : 0, '0') + s;
}
int zeilenBei80(const std::string& text) {
  return static_cast<int>(lang::memoLines(text, 80, 4, true).size());
}

// A printer device or share by name: written as it is, never renamed.
bool istGeraet(const std::string& ziel) {
  const std::string g = lang::upperText(ziel);
  if (g.rfind("\\\\", 0) == 0 || g.rfind("/DEV/", 0) == 0) return true;
  std::string n = g;
  if (!n.empty() && n.back() == ':') n.pop_back();
  if (n == "PRN") return true;
  return n.size() == 4 && (n.rfind("LPT", 0) == 0 || n.rfind("COM", 0) == 0) && n[3] >= '1' && n[3] <= '9';
}

// The raw target gets the whole text: a file beside it first, renamed over
// it when written completely, so the target never holds half a print.
void zielSchreiben(const std::string& text, const std::string& ziel) {
  bool ok;
  if (istGeraet(ziel)) {
    ok = strfile(text, ziel, false) == 0;
  } else {
    const std::string neben = ziel + ".$QX";
    ok = strfile(text, neben, false) == 0;
    if (ok && Qxfile(ziel)) ok = QxFileDelete(ziel);
    if (ok) ok = QxfRename(neben, ziel) == 0;
    if (!ok) QxFileDelete(neben);
  }
  if (!ok) QxMsgBox("Ausgabe nach " + os::shownPath(ziel) + " nicht m\x94glich !");
}

// The raw print through the text window (DOS-DRUCKER-CRT on): the print
// file is shown in a text window, made the main window meanwhile, while the
// same bytes go to the target, which is replaced, control codes unchanged.
void textfensterDruck(const std::string& datei, const std::string& ziel) {
  const Value hauptVorher = lang::variableExists("oQXHaupt") ? lang::getVariable("oQXHaupt") : Value();
  gui::GuiThread& thread = gui::GuiThread::current();
  const gui::PartRef appVorher = thread.appWindow();
  auto fenster = gui::newOf<gui::CrtWindow>("GuiCrtWindow");
  lang::ArgList a{gui::desktop()->self(), Value(), Value::array({Value(55), Value(170)})};
  fenster->init(a.args());
  fenster->setGrid(30, 98);
  fenster->setCaption(Value("Etikettendruck Version 2004.01"));
  {
    std::lock_guard lock(fenster->mutex);
    fenster->taskList = true;
    fenster->titleBar = true;
    fenster->border = 2;
  }
  fenster->gridMove = true;
  fenster->create();
  fenster->show();
  // Main window and application window get their values back on every path.
  struct Zurueck {
    std::function<void()> tun;
    ~Zurueck() { tun(); }
  } zurueck{[&] {
    if (lang::variableExists("oQXHaupt")) lang::setVariable("oQXHaupt", hauptVorher);
    if (fenster->status() == 1) fenster->destroy();
    thread.setAppWindow(appVorher);
  }};
  if (lang::variableExists("oQXHaupt")) lang::setVariable("oQXHaupt", fenster->self());
  thread.setAppWindow(fenster);
  fenster->setColour("N/W, W+/B, B/W, R/W, W+/N");
  fenster->clear(0, 0, fenster->rows() - 1, fenster->cols() - 1);
  fenster->setCursor(0, 0);
  gui::logShown("Textfenster: Etikettendruck Version 2004.01");
  const std::string text = QxMemoRead(datei);
  // The window shows the lines as the console would (CR LF breaks a line).
  bool erste = true;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t e = text.find('\n', start);
    if (e == std::string::npos) e = text.size();
    std::string zeile = text.substr(start, e - start);
    if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
    if (erste) fenster->say(0, 0, zeile);
    else fenster->out(zeile);
    erste = false;
    start = e + 1;
  }
  zielSchreiben(text, ziel);
}

}  // namespace

void LLTxTRohDruck(const std::string& datei, const std::string& ziel, bool textfenster) {
  if (textfenster) textfensterDruck(datei, ziel);
  else zielSchreiben(QxMemoRead(datei), ziel);
}

std::string LLTxTFehlendeTeil() {
  const std::string crlf = "\r\n";
  return "[PARAMETER]" + crlf + "Datei                  = cQXLaufwerk+cQXVerzeichniss+\"\\qxlltxt.lst\"" + crlf +
         "LLVERSION              = \"11\"" + crlf + "FUNCTION NACH POSITION = 1" + crlf +
         "Vorschau               = \"ON\"" + crlf + crlf + "[POS]" + crlf + "DruckFeld          = cRTFSeite" + crlf +
         "[DEFINITION]" + crlf + "DruckFeld          = {\"RTF\",10,0,\"XX\"}" + crlf;
}

Value LLTxTDruck(const std::string& datei, const std::string& sektion) {
  const Value a = INIRead("QXLLTXT.INI");
  const Value s(sektion);
  std::string drucker = textVon(INIFind(a, s, "DOS-DRUCKER"));
  const std::string header = textVon(INIFind(a, s, "HEADER"));
  const std::string pfad = var("cQXLaufwerk") + var("cQXVerzeichniss") + "QXLLTXT.INI";
  if (!Qxfile(pfad)) {
    QxMsgBox("Datei: " + os::shownPath(pfad) + " nicht vorhanden. !");
    return Value();
  }
  if (const std::size_t p = drucker.find("\r\n"); p != std::string::npos) drucker = trimmed(drucker.substr(0, p));
  const bool batch = !leer(drucker) && lang::upperText(drucker).find(".BAT") != std::string::npos;
  if (batch) {
    // The batch file gets the file names as arguments, not through a shell.
    const std::string n = ohneDoppelteBackslashes(datei);
    if (logisch("tfEtiDruck")) {
      os::startProgram(drucker, {n, var("cQXLaufwerk") + var("cQXVerzeichniss") + "QXMS" + var("cEtiNr") + ".RIP"}, true);
      return Value(0);
    }
    os::startProgram(drucker, {n}, true);
    if (!logisch("tfLabelDruck")) return Value(0);
  } else if (!leer(drucker)) {
    if (!Qxfile(datei)) {
      QxMsgBox("Datei: " + os::shownPath(datei) + " nicht vorhanden !");
      return Value(0);
    }
    const std::string crt = lang::upperText(textVon(INIFind(a, s, "DOS-DRUCKER-CRT")));
    LLTxTRohDruck(datei, drucker, !crt.empty() && std::string_view("EIN,ON").find(crt) != std::string_view::npos);
    return Value(0);
  }

  lang::PrivateScope scope;
  auto schrift = [&](const char* name, const char* key, bool punkte) {
    std::string v = lang::upperText(textVon(INIFind(a, s, key)));
    if (punkte)
      for (char& c : v)
        if (c == '.') c = ' ';
    lang::declarePrivate(name, Value(v));
  };
  schrift("cLSTSchrift20", "SCHRIFT-20", false);
  schrift("cLSTSchrift17", "SCHRIFT-17", false);
  schrift("cLSTSchrift15", "SCHRIFT-15", false);
  schrift("cLSTSchriftBreit", "SCHRIFT-BREIT", false);
  schrift("cLSTSchriftArt", "SCHRIFT-ART", false);
  schrift("cLSTEuro", "EURO-ZEICHEN", false);
  schrift("cLSTSchrift12", "SCHRIFT-12", false);
  schrift("cLSTSchrift10", "SCHRIFT-10", true);
  std::string rtfDatei = textVon(INIFind(a, s, "RTF-DATEI"));
  rtfDatei.erase(std::remove(rtfDatei.begin(), rtfDatei.end(), ' '), rtfDatei.end());
  lang::declarePrivate("cRTFDatei", Value(rtfDatei));
  lang::declarePrivate("cRTFSeite", Value(""));
  std::string font = "\\plain\\f2\\fs" + var("cLSTSchrift12");
  std::string druckText = QxMemoRead(datei);
  lang::declarePrivate("nAkt", Value(0));
  lang::declarePrivate("nCount", Value(zeilenBei80(druckText)));
  lang::declarePrivate("cDruckTxt", Value(druckText));
  lang::declarePrivate("cZeile", Value(""));
  lang::declarePrivate("cD1", Value(""));
  const std::string crlf = "\r\n";
  std::string r;
  int akt = 0;
  // The text is taken line by line from the front (read from an offset, so
  // a long text is not moved for every line).
  std::size_t bei = 0;
  while (!leer(std::string_view(druckText).substr(bei))) {
    const std::size_t p = druckText.find("\r\n", bei);
    std::string zeile;
    if (p == std::string::npos) {
      zeile = druckText.substr(bei);
      bei = druckText.size();
      if (!zeile.empty() && zeile.back() == '\x0c') zeile.pop_back();
    } else {
      zeile = druckText.substr(bei, p - bei);
      bei = p + 2;
    }
    lang::setVariable("cZeile", Value(zeile));
    r += "\\par\\plain\\f2\\fs" + var("cLSTSchrift10") + " " + Epson2Rtf(DOS2RTF(zeile), font) + crlf;
    lang::setVariable("nAkt", Value(++akt));
  }
  druckText.erase(0, bei);
  lang::setVariable("cDruckTxt", Value(druckText));
  std::string definition = QxMemoRead("QXLLTXT.INI");
  if (textVon(INIFind(a, Value("PARAMETER"), "DATEI")).empty()) definition = LLTxTFehlendeTeil() + crlf + definition;
  const bool stapel = INIFindUpper(a, Value("PARAMETER"), "TXT-STAPELDRUCK") != "OFF";
  if (stapel) LiLaDruckStapelStart();
  int seite = 1;
  lang::setVariable("nAkt", Value(seite));
  const bool testModus = var("CP_START").find("/TEST") != std::string::npos;
  // The pages are cut from the front of the RTF lines, read from an offset.
  std::size_t ab = 0;
  while (ab < r.size()) {
    std::string d1;
    const std::size_t ff = r.find('\x0c', ab);
    if (ff == std::string::npos) {
      d1 = r.substr(ab);
      ab = r.size();
    } else {
      d1 = r.substr(ab, ff - ab);
      ab = ff + 1;
      // A form feed followed by nothing but blanks and line ends ends the
      // last page without an empty one after it.
      if (leer(std::string_view(r).substr(ab))) ab = r.size();
    }
    lang::setVariable("cD1", Value(d1));
    std::string seiteRtf = !leer(header)
                               ? header
                               : "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset238 Arial;}"
                                 "{\\f1\\froman\\fcharset2 Symbol;}{\\f2\\fmodern\\fprq1 " +
                                     var("cLSTSchriftArt") + ";}{\\f3\\froman Times New Roman;}}" + crlf +
                                     "{\\colortbl\\red0\\green0\\blue0;}" + crlf + "\\deflang1031\\pard\\plain\\f2\\fs" +
                                     var("cLSTSchrift10") + " ";
    seiteRtf += crlf + d1 + "\\par }";
    lang::setVariable("cRTFSeite", Value(seiteRtf));
    if (testModus)
      strfile(seiteRtf + crlf, var("cQXTemp") + "RTF" + trimmed(var("cp_sbnr")) + dreistellig(seite), false);
    // The page's definition prints from its variables alone: no work area of
    // the caller is walked.
    table::WorkArea* vorher = table::currentArea();
    table::selectArea(0);
    LiLaDruck(Value(definition), Value());
    if (vorher) table::selectArea(vorher->number());
    lang::setVariable("nAkt", Value(++seite));
  }
  if (INIFindUpper(a, Value("PARAMETER"), "TXT-STAPELDRUCK") != "OFF" && stapel) LiLaDruckStapelEnde(Value(), Value());
  return Value();
}

QX_FUNCTION(LLTxTDruck) { return LLTxTDruck(lang::args::textOr(args[0]), lang::args::textOr(args[1])); }
QX_FUNCTION(LLTxTFehlendeTeil) { return Value(LLTxTFehlendeTeil()); }

}  // namespace qx
