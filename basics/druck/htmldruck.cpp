// The HTML print's driver: HTMLDruck prints a list as numbered HTML page
// files.  The caller hands the records over through expressions evaluated
// by name (cPosFunc: is a record there to print; cPosNFunc: is there a next
// one; cZWIFunct: which intermediate-sum parts follow the record, "12" for
// ZWI1 then ZWI2); layout and markers come from the definition file and its
// template.  The phases are switches of cHTMLPara: "/START" opens the print
// window "WIN DRUCK" (public oDruckHtml, with the cancel button), "/WRITE"
// prints, "/ENDE" keeps the wanted page range, links the pages from page 1,
// writes the index page from QXDJOB.HTM and starts the viewer QXHTML.EXE.
// A print is one call with all three, or a call with "/START", calls with
// "/WRITE" (one per document of a batch, the page numbering going on
// through the window) and one with "/ENDE".
//
// Every call makes the run variables afresh as privates, so the functions
// and expressions of the run see them by name.  What the caller may set:
// nVSeite and nBSeite (the wanted page range; nBSeite missing counts as
// 99999), nSeiGes (receives the page counter), and for "/WINWORD" aWin95
// and nHTMLAufruf (the definition taken from the caller's table).
//
// Failures are told and end the call with false: a call without "/START"
// that finds no print window, a print window that cannot be opened, a
// definition without template or output name, a template that cannot be
// read, a page file that cannot be written (the viewer is then not started).
// The viewer gets its arguments as a vector: the definition's options one
// by one, then the page file.
#include <limits>
#include <string>
#include <vector>

#include "basics/druck/htmldruck.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "platform/gui/event.h"
#include "platform/gui/part.h"
#include "platform/gui/queue.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/os/process.h"
#include "platform/text/escape.h"

namespace qx {

using lang::Value;

namespace {

const std::string kZe = "\r\n";

std::string variablenText(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}
double zahl(std::string_view name, double sonst = 0) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isNumber() ? v.asDouble() : sonst;
}
// Whole numbers stay whole (STR() of a page number shows no decimals).
void setzen(std::string_view name, double v) {
  const long long g = static_cast<long long>(v);
  lang::setVariable(name, static_cast<double>(g) == v ? Value(g) : Value(v));
}
bool hat(std::string_view text, std::string_view was) { return text.find(was) != std::string_view::npos; }

// The print window, when there is one.
Value fenster() {
  Value w;
  if (lang::tryGetVariable("oDruckHtml", w) && w.isObject() && lang::isMemberVar(w, "HTMLnDSeiteNr")) return w;
  return {};
}
Value fensterWert(const char* member) {
  const Value w = fenster();
  return w.isNil() ? Value() : lang::objectGet(w, member);
}
void fensterSetzen(const char* member, Value v) {
  const Value w = fenster();
  if (!w.isNil()) lang::objectSet(w, member, std::move(v));
}
bool fensterOffen(const Value& w) {
  const gui::PartRef p = gui::partOf(w);
  return p && p->status() == 1;
}
void fensterSchliessen() {
  const Value w = fenster();
  if (w.isNil() || !fensterOffen(w)) return;
  lang::ArgList keine{};
  lang::objectCall(w, "destroy", keine.args());
}

// Is the part the print window or one of its parts?
bool imFenster(gui::PartRef p, const Value& w) {
  const gui::PartRef f = gui::partOf(w);
  for (int tiefe = 0; p && f && tiefe < 64; ++tiefe, p = p->parent())
    if (p == f) return true;
  return false;
}

long long seitenNr() {
  const Value n = fensterWert("HTMLnDSeiteNr");
  return n.isNumber() ? n.asInt() : 0;
}

bool wahr(std::string_view ausdruck) { return lang::eval(ausdruck).isTrue(); }

void melden(const std::string& s) { QxMsgBox("HTML-Druck: " + s); }

// A file of the print named in the definition: without a path it lies in
// the company's data folder.
std::string datenPfad(const std::string& name) {
  if (hat(name, ":") || (!name.empty() && name[0] == '\\')) return name;
  return variablenText("cQXLaufwerk") + variablenText("cQXVerzeichniss") + name;
}

std::string seitenDatei(const std::string& basis, long long n) { return basis + std::to_string(n) + ".HTM"; }

// The definition record from the caller's table aWin95, row nHTMLAufruf.
bool winwordDefinition(Value& aINI) {
  Value tab, zeile;
  const long long n = static_cast<long long>(zahl("nHTMLAufruf"));
  if (!lang::tryGetVariable("aWin95", tab) || !tab.isArray() || n < 1 ||
      static_cast<std::size_t>(n) > tab.arr().items.size() || !(zeile = tab.arr().items[n - 1]).isArray()) {
    melden("Die Druckdefinition (aWin95, Zeile " + std::to_string(n) + ") fehlt !");
    return false;
  }
  const auto& e = zeile.arr().items;
  auto el = [&](std::size_t i) { return i <= e.size() ? e[i - 1] : Value(); };
  aINI = Value::array({el(3), Value(""), el(5), el(6), el(7)});
  if (const Value para = el(9); para.isText())
    lang::setVariable("cHTMLPara", Value(variablenText("cHTMLPara") + para.text()));
  return true;
}

void teilLaden(const char* teil) { H_TabLoad(teil); }

// The page is full: written as not the last one; the next one begins with
// its head.
void seitenWechsel() {
  H_Write(false);
  teilLaden("KOPF");
  setzen("nSeitePos", 0);
}

bool schreiben(const Value& aINI) {
  const auto& f = aINI.arr().items;
  const std::string vorlage = f.size() > 3 && f[3].isText() ? textutil::trim(f[3].text()) : std::string();
  if (vorlage.empty()) {
    melden("Die Definition nennt keine HTML-Vorlage (HTMLDATEI IN) !");
    return false;
  }
  if (variablenText("cHTMLDateiNameLauf").empty()) {
    melden("Die Definition nennt keine Ausgabedatei (HTMLDATEI OUT) !");
    return false;
  }
  std::string inhalt;
  if (!ReadWholeFile(datenPfad(vorlage), inhalt)) {
    melden("Die HTML-Vorlage " + os::shownPath(datenPfad(vorlage)) + " fehlt !");
    return false;
  }
  H_DefHTML(inhalt);
  h_prcode();
  setzen("nSeiMax", zahl("nSeiMax") * zahl("nZHoehe"));
  setzen("nSeiAbMax", zahl("nSeiAbMax") * zahl("nZHoehe"));

  const std::string posFunc = variablenText("cPosFunc"), posNFunc = variablenText("cPosNFunc"),
                    zwiFunc = variablenText("cZWIFunct");
  Value fussV;
  bool druckOk = true;
  while (druckOk && H_DruckAbb()) {
    if (zahl("nSeiZae") == 1 && zahl("nZeiZae") == 0) {
      teilLaden("KOPF");
      setzen("nSeitePos", 0);
    }
    if (zahl("nSeiZae") > 1 && zahl("nSeiAbMax") > 0) setzen("nSeiMax", zahl("nSeiAbMax"));
    setzen("nPos", zahl("nPos") + 1);
    setzen("nSeitePos", zahl("nSeitePos") + 1);
    druckOk = wahr(posFunc);
    if (druckOk) {
      teilLaden("POS");
      druckOk = wahr(posNFunc);
      if (!zwiFunc.empty()) {
        const Value teile = lang::eval(zwiFunc);
        if (teile.isText())
          for (const char c : teile.text())
            if (H_TabLoad("ZWI" + std::string(1, c)) == 1) seitenWechsel();
      }
    }
    if (!druckOk && lang::tryGetVariable("lFuss", fussV) && fussV.isTrue()) teilLaden("FUSS");
    if (zahl("nZeiZae") > zahl("nSeiMax")) seitenWechsel();
    Value bis;
    if (lang::tryGetVariable("nBSeite", bis) && bis.isNumber() && bis.asDouble() + 2 < static_cast<double>(seitenNr()))
      break;
  }
  if (lang::tryGetVariable("lFuss", fussV) && !fussV.isTrue()) teilLaden("FUSS");
  // The last page; carried rows make more.  When carrying makes no progress
  // (a head that sends itself to the next page) the rest goes on one page.
  double vorher = std::numeric_limits<double>::infinity();
  while (!H_Write(true)) {
    const double getragen = zahl("nZeiZae");
    teilLaden("KOPF");
    if (getragen >= vorher) {
      H_Write(true, true);
      break;
    }
    vorher = getragen;
  }
  return true;
}

}  // namespace

std::string H_DateiName() {
  const Value n = fensterWert("HTMLDateiName");
  const std::string name = n.isText() ? n.text() : variablenText("cHTMLDateiNameLauf");
  if (lang::upperText(name).find(".HTM") != std::string::npos) return name;
  return name + H_DateiNr() + ".HTM";
}

std::string H_DateiNr() {
  if (fenster().isNil()) return "0";
  return std::to_string(seitenNr());
}

bool H_DruckAbb() {
  const Value w = fenster();
  if (w.isNil()) return true;
  if (fensterOffen(w)) {
    lang::ArgList keine{};
    lang::objectCall(w, "configure", keine.args());
  }
  const Value r = lang::objectGet(w, "cReturnWert");
  if (r.isText() && !r.text().empty() && r.text()[0] == 'E') {
    lang::objectSet(w, "HTMLAbbruch", Value(true));
    return false;
  }
  // One waiting event is handled (a click on the cancel button); an empty
  // queue is not waited on.  Keys typed in the print window work its
  // buttons as in a menu (Enter on the button, its letter); Esc cancels.
  gui::GuiThread& t = gui::GuiThread::current();
  if (t.pending() > 0) {
    const gui::Event e = t.fetch(1);
    if (e.code != 0) gui::dispatch(e);
    if (e.code == gui::ev::kKeyboard && e.mp1.isNumber() && imFenster(e.target, w)) {
      if (e.mp1.asInt() == gui::key::kEsc) {
        lang::objectSet(w, "cReturnWert", Value("E"));
      } else {
        lang::ArgList taste{Value(false), e.mp1};
        lang::objectCall(w, "PushButton", taste.args());
      }
    }
  }
  return true;
}

bool h_prcode() {
  Value v;
  if (!lang::tryGetVariable("pr_code", v) || !v.isArray()) {
    if (lang::variableExists("pr_code")) lang::setVariable("pr_code", Value::newArray());
    else lang::declarePublic("pr_code", Value::newArray());
    v = lang::getVariable("pr_code");
  }
  auto& codes = v.arr().items;
  if (codes.size() < 99) codes.resize(99, Value(""));
  for (Value& c : codes) c = Value("");
  auto tag = [](const char* t) { return Value("\xae" + std::string(t) + "\xaf"); };
  const char* tags[] = {"B",    "/B",          "U",     "/U",          "FONT SIZE=5", "/FONT",      "I", "/I",
                        "FONT SIZE=0", "/FONT", "FONT SIZE=0", "/FONT", "FONT SIZE=3", "FONT SIZE=2", "FONT SIZE=1"};
  for (std::size_t i = 0; i < std::size(tags); ++i) codes[50 + i] = tag(tags[i]);
  return true;
}

bool H_RUN(const Value& aINI) {
  const Value name = fensterWert("HTMLDateiName");
  const std::string cDName = name.isText() ? name.text() : variablenText("cHTMLDateiNameLauf");
  lang::setVariable("cRunDatei",
                    Value(variablenText("cQXLaufwerk") + variablenText("cQXExeVerzeichniss") + "QXHTML.EXE"));
  const std::string lauf = variablenText("cRunDatei");
  std::string c1DName = cDName;
  if (const std::string temp = variablenText("cQXTemp"); !temp.empty())
    for (std::size_t p = c1DName.find(temp); p != std::string::npos; p = c1DName.find(temp, p)) c1DName.erase(p, temp.size());

  long long n = seitenNr();
  // Pages written into one named file (a name with ".HTM") have no page
  // files of their own to keep, rename or link.
  const bool eineDatei = lang::upperText(cDName).find(".HTM") != std::string::npos;
  Value von;
  if (!eineDatei && lang::tryGetVariable("nVSeite", von) && von.isNumber() && von.asDouble() > 0 && n > 1) {
    Value bisV;
    const long long vSeite = von.asInt();
    const long long bSeite = lang::tryGetVariable("nBSeite", bisV) && bisV.isNumber() ? bisV.asInt() : 99999;
    if (bSeite < n) {
      for (long long k = std::max(1LL, bSeite + 1); k <= n; ++k) QxFErase(seitenDatei(cDName, k));
      n = std::max(0LL, bSeite);
      fensterSetzen("HTMLnDSeiteNr", Value(n));
    }
    if (vSeite > 1 && vSeite <= n) {
      for (long long k = 1; k < vSeite; ++k) QxFErase(seitenDatei(cDName, k));
      long long nnLx = 0;
      for (long long k = vSeite; k <= n; ++k) QxfRename(seitenDatei(cDName, k), seitenDatei(cDName, ++nnLx));
      n = nnLx;
      fensterSetzen("HTMLnDSeiteNr", Value(n));
    }
  }
  if (n > 1 && !eineDatei) {
    // The href names the page file, escaped as any attribute value: a name
    // cannot end the attribute or open a tag, and a control byte in it
    // (which no document may hold) is left out.
    std::string links = "<html>" + kZe + "<body>" + kZe;
    for (long long k = 2; k <= n; ++k)
      links += "<a href=\"" + text::markupEscaped(seitenDatei(cDName, k)) + "\"></a>" + kZe;
    links += "</body>" + kZe + "</html>" + kZe;
    if (strfile(links, seitenDatei(cDName, 1), true) != 0) {
      melden("Die Seite " + os::shownPath(seitenDatei(cDName, 1)) + " konnte nicht geschrieben werden !");
      return false;
    }
  }
  if (!Qxfile(lauf)) {
    lang::callFunction("QXMENU", {Value("FALSCHE RUNDAT")});
    return false;
  }
  std::vector<std::string> argumente;
  const auto& f = aINI.isArray() ? aINI.arr().items : std::vector<Value>{};
  const std::string para = f.size() > 1 && f[1].isText() ? f[1].text() : std::string();
  for (std::size_t p = para.find_first_not_of(' '); p != std::string::npos; p = para.find_first_not_of(' ', p)) {
    const std::size_t e = para.find(' ', p);
    argumente.push_back(para.substr(p, e == std::string::npos ? std::string::npos : e - p));
    p = e;
  }
  std::string index;
  if (ReadWholeFile(variablenText("cQXLaufwerk") + variablenText("cQXVerzeichniss") + "QXDJOB.HTM", index)) {
    for (std::size_t p = index.find("<DATEI>"); p != std::string::npos; p = index.find("<DATEI>", p + c1DName.size()))
      index.replace(p, 7, c1DName);
    const std::string letzte = std::to_string(n);
    for (std::size_t p = index.find("<LSEITE>"); p != std::string::npos; p = index.find("<LSEITE>", p + letzte.size()))
      index.replace(p, 8, letzte);
    if (strfile(index, cDName + ".HTM", false) != 0) {
      melden("Die Indexseite " + cDName + ".HTM konnte nicht geschrieben werden !");
      return false;
    }
    argumente.push_back(cDName + ".HTM");
  } else {
    argumente.push_back("/S" + std::to_string(n));
    argumente.push_back(cDName);
  }
  const os::ProcessResult r = os::startProgram(lauf, argumente, false);
  if (!r.started) {
    melden("Das Anzeigeprogramm " + lauf + " startet nicht: " + r.error);
    return false;
  }
  return true;
}

bool HTMLDruck(std::string_view cINIDatei, std::string_view cPosFunc, std::string_view cPosNFunc,
               std::string_view cKopfFunc, std::string_view cHTMLPara, std::string_view cZWIFunct,
               std::string_view cSeiteFunct) {
  lang::PrivateScope scope;
  const std::string para = cHTMLPara.empty() ? std::string("/START /WRITE /ENDE") : std::string(cHTMLPara);
  lang::declarePrivate("cINIDatei", Value(std::string(cINIDatei)));
  lang::declarePrivate("cPosFunc", Value(std::string(cPosFunc)));
  lang::declarePrivate("cPosNFunc", Value(std::string(cPosNFunc)));
  lang::declarePrivate("cKopfFunc", Value(std::string(cKopfFunc)));
  lang::declarePrivate("cHTMLPara", Value(para));
  lang::declarePrivate("cZWIFunct", Value(std::string(cZWIFunct)));
  lang::declarePrivate("cSeiteFunct", Value(std::string(cSeiteFunct)));
  const std::pair<const char*, long long> zahlen[] = {
      {"nPos", 0},    {"nSeitePos", 0}, {"nSeiZae", 1},     {"nZeiZae", 0},     {"nSeiMax", 60},
      {"nSeiAbMax", 0}, {"nZHoehe", 20}, {"nZBreite", 6},   {"nLRand", 0},      {"nTabAbstand", 1},
      {"nEleAbstand", 1}};
  for (const auto& [n, v] : zahlen) lang::declarePrivate(n, Value(v));
  lang::declarePrivate("lFuss", Value(true));
  lang::declarePrivate("aSumSeite", Value::newArray());
  lang::declarePrivate("aSumZWI", Value::array(std::vector<Value>(7, Value(0LL))));
  for (const char* n : {"aHTMLDruck", "aHTMLZZ", "aHTMLTab"}) lang::declarePrivate(n, Value::newArray());
  lang::declarePrivate("aINI", Value());
  lang::declarePrivate("cRunDatei", Value(""));
  // The output name of this call (the window keeps it between calls).
  lang::declarePrivate("cHTMLDateiNameLauf", Value(""));

  const bool winword = hat(para, "/WINWORD") && cINIDatei.empty();
  Value aINI;
  if (winword) {
    if (!winwordDefinition(aINI)) return false;
  } else {
    lang::declarePrivate("aWinVar", Value::newArray());
    lang::declarePrivate("aWinInhalt", Value::newArray());
    aINI = H_DEFINI(variablenText("cQXLaufwerk") + variablenText("cQXVerzeichniss") + std::string(cINIDatei));
  }
  lang::setVariable("aINI", aINI);
  const auto& f = aINI.arr().items;
  const Value ausgabe = f.size() > 4 ? f[4] : Value();

  if (hat(para, "/START")) {
    htmlSeitenFehlerZuruecksetzen();
    if (!lang::variableExists("oDruckHtml")) lang::declarePublic("oDruckHtml", Value());
    fensterSchliessen();
    const Value haupt = [] {
      Value h;
      return lang::tryGetVariable("oQXHaupt", h) ? h : Value();
    }();
    const Value w = lang::callFunction("QXMENU", {Value("WIN DRUCK"), Value("/OBJ"), haupt, haupt,
                                                  Value("Druck  (QX5-Win32)")});
    if (!w.isObject() || !lang::isMemberVar(w, "HTMLnDSeiteNr")) {
      lang::setVariable("oDruckHtml", Value());
      melden("Das Druckfenster (Maske WIN DRUCK) fehlt !");
      return false;
    }
    lang::setVariable("oDruckHtml", w);
    lang::objectSet(w, "HTMLDateiName", ausgabe.isText() ? ausgabe : Value(""));
  } else {
    const Value w = fenster();
    if (w.isNil()) {
      melden("Der Druck wurde nicht mit /START begonnen: es gibt kein Druckfenster !");
      return false;
    }
    if (lang::objectGet(w, "HTMLAbbruch").isTrue()) return false;
  }
  {
    const Value n = fensterWert("HTMLDateiName");
    lang::setVariable("cHTMLDateiNameLauf", n.isText() ? n : Value(""));
  }

  bool ok = true;
  if (hat(para, "/WRITE")) ok = schreiben(aINI);
  if (hat(para, "/ENDE")) {
    if (ok && !htmlSeitenFehler()) H_RUN(aINI);
    fensterSetzen("HTMLnDSeiteNr", Value(0));
    fensterSchliessen();
  } else if (hat(para, "/WINWORD")) {
    fensterSchliessen();
  }
  if (lang::variableExists("nSeiGes")) lang::setVariable("nSeiGes", lang::getVariable("nSeiZae"));
  return ok && !htmlSeitenFehler();
}

}  // namespace qx

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
std::string arg(qx::lang::Args& a, std::size_t i) { return textOr(a[i], ""); }
}  // namespace

QX_FUNCTION(HTMLDruck) {
  return Value(qx::HTMLDruck(arg(args, 0), arg(args, 1), arg(args, 2), arg(args, 3), arg(args, 4), arg(args, 5),
                             arg(args, 6)));
}
QX_FUNCTION(H_RUN) { return Value(qx::H_RUN(args[0])); }
QX_FUNCTION(H_DateiName) { return Value(qx::H_DateiName()); }
QX_FUNCTION(H_DateiNr) { return Value(qx::H_DateiNr()); }
QX_FUNCTION(H_DruckAbb) { return Value(qx::H_DruckAbb()); }
QX_FUNCTION(H_Abbruch) { return Value(false); }
QX_FUNCTION(h_prcode) { return Value(qx::h_prcode()); }
