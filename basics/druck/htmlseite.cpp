// The HTML print's page writer: the rows loaded into the row buffer are
// settled on the page (rows that do not fit move to the next page, rows of
// one record inside a block move together, a table that straddles the page
// end is split between two of its rows), the page's sums are recorded, the
// rest of the page is filled with empty-line rows, the page parts are added
// and the page is written as one HTML file: head, KOPF, UEB2, POS with the
// intermediate sums, UEB1, FUSS, LEERZEILE, SEITE.  Moved rows ("X" in front
// of their part name) start the next page.
//
// A page is composed in memory and written at once; a page file that cannot
// be written is reported once per print and makes the print end with false
// (seitenFehler).
//
// A row that is the first content (POS, ZWI or the part being settled) of
// its page is never moved away whole: on the next page it would stand in the
// same place and not fit either, so the print would write empty pages for
// ever.  Such a row stays and the page runs long.
//
// Tables of one definition table written one after the other are joined
// into one HTML table; a table at a fixed place (FF=, wrapped in its own
// positioned div) is always written whole, its div and table closed.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "basics/druck/htmldruck.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"

namespace qx {

using lang::Value;

namespace {

const std::string kZe = "\r\n";
constexpr std::string_view kZeilenMarke = "<tr AnzZ=";

thread_local bool tSeitenFehler = false;

double zahl(std::string_view name, double sonst = 0) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isNumber() ? v.asDouble() : sonst;
}
// Whole numbers stay whole (STR() of a page number shows no decimals).
void setzen(std::string_view name, double v) {
  const long long g = static_cast<long long>(v);
  lang::setVariable(name, static_cast<double>(g) == v ? Value(g) : Value(v));
}

std::string text(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}

// The run's list of that name (made when it is missing).
lang::Array& liste(std::string_view name) {
  Value v;
  if (!lang::tryGetVariable(name, v) || !v.isArray()) {
    lang::setVariable(name, Value::newArray());
    v = lang::getVariable(name);
  }
  return v.arr();
}

// A buffer row {part, text index, height, record, block, sums, table}.
struct Zeile {
  lang::Array* a;
  std::string& name() const { return a->items[0].text(); }
  bool gueltig() const { return a->items.size() >= 7 && a->items[0].isText(); }
  long long textIndex() const { return a->items[1].isNumber() ? a->items[1].asInt() : 0; }
  double hoehe() const { return a->items[2].isNumber() ? a->items[2].asDouble() : 0; }
  void hoehe(double h) const { a->items[2] = Value(h); }
  double satz() const { return a->items[3].isNumber() ? a->items[3].asDouble() : 0; }
  double block() const { return a->items[4].isNumber() ? a->items[4].asDouble() : 0; }
  long long tabelle() const { return a->items[6].isNumber() ? a->items[6].asInt() : 0; }
};

bool zeileVon(Value& v, Zeile& z) {
  if (!v.isArray()) return false;
  z.a = &v.arr();
  return z.gueltig();
}

bool beginntMit(std::string_view s, std::string_view vorn) { return s.substr(0, vorn.size()) == vorn; }

// The text of a buffer row in aHTMLDruck (nullptr when the index is off).
Value* textVon(const Zeile& z) {
  lang::Array& druck = liste("aHTMLDruck");
  const long long i = z.textIndex();
  if (i < 1 || static_cast<std::size_t>(i) > druck.items.size()) return nullptr;
  return &druck.items[static_cast<std::size_t>(i - 1)];
}

void ersetzeAlle(std::string& s, std::string_view was, std::string_view durch) {
  for (std::size_t p = s.find(was); p != std::string::npos; p = s.find(was, p + durch.size()))
    s.replace(p, was.size(), durch);
}

// Every "<tr AnzZ=" with its six digits and the blank after them becomes
// "<tr"; every "-QxLz-" goes.
std::string ohneZeilenMarken(std::string s) {
  std::string aus;
  aus.reserve(s.size());
  std::size_t ab = 0;
  for (std::size_t p = s.find(kZeilenMarke); p != std::string::npos; p = s.find(kZeilenMarke, ab)) {
    aus.append(s, ab, p - ab);
    aus += "<tr";
    ab = std::min(s.size(), p + kZeilenMarke.size() + 7);
  }
  aus.append(s, ab, std::string::npos);
  ersetzeAlle(aus, "-QxLz-", "");
  return aus;
}

// A table at a fixed place: its text begins (after line ends) with its div.
bool positioniert(std::string_view t) {
  const std::size_t p = t.find_first_not_of("\r\n ");
  return p != std::string_view::npos && t.compare(p, 4, "<div") == 0;
}

std::string ganzText(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%lld", static_cast<long long>(v));
  return b;
}

std::string seitenKopf() {
  const lang::Array& tab = liste("aHTMLTab");
  if (!tab.items.empty() && tab.items[0].isArray() && tab.items[0].arr().items.size() > 2 &&
      tab.items[0].arr().items[2].isText())
    return tab.items[0].arr().items[2].text();
  return {};
}

// Writes a page; an error is told once per print.
bool seiteSchreiben(const std::string& inhalt, const std::string& datei) {
  if (strfile(inhalt, datei, false) == 0) return true;
  if (!tSeitenFehler)
    QxMsgBox("Die Seite " + os::shownPath(datei) + " konnte nicht geschrieben werden !\r\nDer HTML-Druck ist unvollst\xe4ndig.");
  tSeitenFehler = true;
  return false;
}

long long druckfensterSeite() {
  Value w;
  if (!lang::tryGetVariable("oDruckHtml", w) || !w.isObject() || !lang::isMemberVar(w, "HTMLnDSeiteNr")) return 0;
  const Value n = lang::objectGet(w, "HTMLnDSeiteNr");
  return n.isNumber() ? n.asInt() : 0;
}

void druckfensterSeite(long long n) {
  Value w;
  if (lang::tryGetVariable("oDruckHtml", w) && w.isObject() && lang::isMemberVar(w, "HTMLnDSeiteNr"))
    lang::objectSet(w, "HTMLnDSeiteNr", Value(n));
}

// The row's height in the six digits after "<tr AnzZ=".
double zeilenHoehe(std::string_view zeile) {
  const std::size_t p = zeile.find(kZeilenMarke);
  if (p == std::string_view::npos) return 0;
  return lang::valueOfText(zeile.substr(p + kZeilenMarke.size(), 6)).asDouble();
}

// The part of one page writing: every row of the part in buffer order (for
// POS the intermediate sums too), one HTML table per definition table.
std::string teilText(std::string_view cTeil, bool fix) {
  std::string aus;
  Value zz = lang::getVariable("aHTMLZZ");
  if (!zz.isArray()) return aus;
  const bool mitZwi = cTeil == "POS" && !fix;
  bool offen = false;
  long long letzte = -1;
  auto schliessen = [&] {
    if (offen) aus += kZe + "</table>" + kZe;
    offen = false;
  };
  for (Value& v : zz.arr().items) {
    Zeile z{};
    if (!zeileVon(v, z)) continue;
    const std::string& name = z.name();
    if (!beginntMit(name, cTeil) && !(mitZwi && beginntMit(name, "ZWI"))) continue;
    Value* t = textVon(z);
    if (!t || !t->isText() || t->text().empty()) continue;
    std::string s = t->text();
    if (fix) {
      // Cell contents only: what stands before the table (the div start of
      // a table at a fixed place), then each cell's text, then the rest.
      const std::size_t tab = s.find("<table");
      if (tab == std::string::npos) {
        aus += s;
        continue;
      }
      aus.append(s, 0, tab);
      std::string rest = s.substr(tab);
      for (const char* weg : {"</table>", "</td>", "</tr>", "-QxLz-"}) ersetzeAlle(rest, weg, "");
      std::size_t td = rest.find("<td");
      while (td != std::string::npos) {
        const std::size_t zu = rest.find('>', td);
        if (zu == std::string::npos) break;
        const std::size_t naechste = rest.find("<td", zu + 1);
        std::string zelle = rest.substr(zu + 1, naechste == std::string::npos ? std::string::npos : naechste - zu - 1);
        // The row start tags between the cells are table markup too.
        for (std::size_t tr = zelle.find("<tr"); tr != std::string::npos; tr = zelle.find("<tr", tr)) {
          const std::size_t e = zelle.find('>', tr);
          zelle.erase(tr, e == std::string::npos ? std::string::npos : e - tr + 1);
        }
        aus += zelle;
        td = naechste;
      }
      continue;
    }
    if (positioniert(s)) {
      schliessen();
      aus += ohneZeilenMarken(std::move(s));
      letzte = -1;
    } else {
      const std::size_t ende = s.rfind("</table>");
      if (ende != std::string::npos) s.erase(ende);
      if (!offen || z.tabelle() != letzte) {
        schliessen();
        letzte = z.tabelle();
        offen = true;
      } else {
        const std::size_t zu = s.find('>');
        s.erase(0, zu == std::string::npos ? s.size() : zu + 1);
      }
      aus += ohneZeilenMarken(std::move(s));
    }
    *t = Value(std::string());
  }
  schliessen();
  return aus;
}

}  // namespace

bool htmlSeitenFehler() { return tSeitenFehler; }
void htmlSeitenFehlerZuruecksetzen() { tSeitenFehler = false; }

bool H_Aufteil(std::string_view cTab, double nRaum, std::string& cErst, std::string& cZweit, double& nErst,
               double& nZweit) {
  const double abstand = zahl("nTabAbstand", 1);
  nErst = nZweit = abstand;
  const std::size_t start = cTab.find("<tr");
  const std::string_view kopf = cTab.substr(0, start);
  std::string erst, zweit;
  std::size_t ab = start;
  bool zweiter = false;
  std::size_t letztesEnde = start == std::string_view::npos ? cTab.size() : start;
  while (ab != std::string_view::npos) {
    const std::size_t tr = cTab.find("<tr", ab);
    const std::size_t ende = tr == std::string_view::npos ? tr : cTab.find("</tr>", tr);
    if (tr == std::string_view::npos || ende == std::string_view::npos) break;
    const std::string_view zeile = cTab.substr(ab, ende + 5 - ab);
    const double h = zeilenHoehe(zeile);
    nRaum -= h;
    if (!zweiter && nRaum > 0) {
      erst += zeile;
      nErst += h;
    } else {
      zweiter = true;
      zweit += zeile;
      nZweit += h;
    }
    ab = ende + 5;
    letztesEnde = ab;
  }
  const std::string_view schluss = cTab.substr(std::min(letztesEnde, cTab.size()));
  cErst = std::string(kopf) + erst + std::string(schluss);
  cZweit = std::string(kopf) + zweit + std::string(schluss);
  return true;
}

bool H_SWECHSEL(std::string_view cTeil) {
  Value zz = lang::getVariable("aHTMLZZ");
  if (!zz.isArray()) return true;
  lang::Array& puffer = zz.arr();
  const double seiMax = zahl("nSeiMax");
  double zeiZae = zahl("nZeiZae");
  const std::size_t anzahl = puffer.items.size();
  auto betroffen = [&](const std::string& n) { return beginntMit(n, cTeil) || beginntMit(n, "ZWI"); };
  // The first content row of the page: never moved away whole.
  std::size_t erste = anzahl;
  for (std::size_t i = 0; i < anzahl; ++i) {
    Zeile z{};
    if (zeileVon(puffer.items[i], z) && (betroffen(z.name()) || beginntMit(z.name(), "POS"))) {
      erste = i;
      break;
    }
  }
  double blockSatz = -1;
  std::vector<Value> neu;
  for (std::size_t k = anzahl; k-- > 0;) {
    Zeile z{};
    if (!zeileVon(puffer.items[k], z) || !betroffen(z.name())) continue;
    const double h = z.hoehe();
    const bool voll = zeiZae > seiMax;
    auto verschieben = [&] {
      zeiZae -= h;
      z.name() = "X" + z.name();
    };
    if (z.block() > 0 && z.satz() == blockSatz) {
      if (k != erste) verschieben();
    } else if (z.block() > 0 && voll) {
      blockSatz = z.satz();
      if (k != erste) verschieben();
    } else if (zeiZae - h > seiMax) {
      if (k != erste) verschieben();
      blockSatz = -1;
    } else if (voll) {
      Value* t = textVon(z);
      if (!t || !t->isText()) continue;
      std::string erst, zweit;
      double hErst = 0, hZweit = 0;
      H_Aufteil(t->text(), h - (zeiZae - seiMax), erst, zweit, hErst, hZweit);
      // Nothing of the table fits: the first content row of the page stays
      // whole, any other moves whole, its record's sums with it.
      if (erst.find("<tr") == std::string::npos) {
        if (k != erste) verschieben();
        continue;
      }
      // Nothing to carry: the row stays as it is.
      if (zweit.find("<tr") == std::string::npos) continue;
      *t = Value(erst);
      zeiZae += hErst - h;
      z.hoehe(hErst);
      lang::Array& druck = liste("aHTMLDruck");
      druck.items.emplace_back(zweit);
      const Value& orig = puffer.items[k];
      const auto& o = orig.arr().items;
      neu.push_back(Value::array({Value("X" + z.name()), Value(static_cast<long long>(druck.items.size())),
                                  Value(hZweit), o[3], o[4], Value::array(std::vector<Value>(9, Value(0LL))), o[6]}));
    }
  }
  for (Value& v : neu) puffer.items.push_back(std::move(v));
  setzen("nZeiZae", zeiZae);
  return true;
}

bool H_TeilWrite(std::string_view cTeil, std::string& seite) {
  seite += teilText(cTeil, text("cHTMLPara").find("/TABFIX") != std::string::npos);
  return true;
}

bool H_FIXWrite(std::string_view cTeil, std::string& seite) {
  seite += teilText(cTeil, true);
  return true;
}

bool H_Write(bool tfEnde, bool erzwingen) {
  Value zz = lang::getVariable("aHTMLZZ");
  if (!zz.isArray()) {
    lang::setVariable("aHTMLZZ", Value::newArray());
    zz = lang::getVariable("aHTMLZZ");
  }
  Value fussV;
  const bool lFuss = !lang::tryGetVariable("lFuss", fussV) || fussV.isTrue();
  const std::string zaehlend = std::string("KOPF POS ZWI1 ZWI2 ZWI3 ZWI4 ") + (lFuss ? "FUSS" : "");
  // A last page that must take everything: carried rows are its own.
  if (erzwingen)
    for (Value& v : zz.arr().items) {
      Zeile z{};
      if (zeileVon(v, z) && beginntMit(z.name(), "X")) z.name().erase(0, 1);
    }
  double hoehe = 0;
  for (Value& v : zz.arr().items) {
    Zeile z{};
    if (zeileVon(v, z) && zaehlend.find(z.name().substr(0, 4)) != std::string::npos) hoehe += z.hoehe();
  }
  setzen("nZeiZae", hoehe);
  if (!erzwingen && text("cHTMLPara").find("/SW=off") == std::string::npos) {
    if (lFuss) H_SWECHSEL("FUSS");
    H_SWECHSEL("POS");
  }
  seitenSummeAnhaengen();
  for (Value& v : zz.arr().items) {
    Zeile z{};
    if (zeileVon(v, z) && beginntMit(z.name(), "X")) tfEnde = false;
  }

  druckfensterSeite(druckfensterSeite() + 1);
  const std::string datei = H_DateiName();
  std::string seite = seitenKopf() + kZe;
  const double lRand = zahl("nLRand");
  if (lRand > 0)
    seite += "<div style=\"position:absolute; top:0px; left:" +
             ganzText(std::min(99999.0, lRand * zahl("nZBreite", 6))) + "px;\">";

  const double seiMax = zahl("nSeiMax");
  while (zahl("nZeiZae") < seiMax) {
    const double vorher = zahl("nZeiZae");
    H_TabLoad("LEERZEILE");
    if (zahl("nZeiZae") == vorher) break;
  }
  H_TabLoad("SEITE");
  if (!tfEnde) H_TabLoad("UEB1");
  if (zahl("nSeiZae") > 1) H_TabLoad("UEB2");

  if (text("CP_START").find("/TEST") != std::string::npos) {
    const std::string temp = text("cQXTemp");
    Test1Write(lang::getVariable("aHTMLZZ"), temp + "TEST1.TXT");
    TestWrite(lang::getVariable("aHTMLTab"), temp + "TEST2.TXT");
  }

  setzen("nZeiZae", 0);
  for (const char* teil : {"KOPF", "UEB2", "POS", "UEB1", "FUSS", "LEERZEILE", "SEITE"}) H_TeilWrite(teil, seite);
  if (lRand > 0) seite += "</div>" + kZe;
  seite += "</body>" + kZe + "</html>" + kZe;
  seiteSchreiben(seite, datei);

  setzen("nZeiZae", 0);
  setzen("nSeiZae", zahl("nSeiZae") + 1);
  std::vector<Value> bleibt;
  double getragen = 0;
  for (Value& v : zz.arr().items) {
    Zeile z{};
    if (!zeileVon(v, z) || !beginntMit(z.name(), "X")) continue;
    z.name().erase(0, 1);
    getragen += z.hoehe();
    bleibt.push_back(v);
  }
  zz.arr().items = std::move(bleibt);
  setzen("nZeiZae", getragen);
  return tfEnde;
}

bool Test1Write(const Value& aTab, std::string_view cDat) {
  std::string aus = "Tabelle AHTMLZZ " + kZe;
  std::function<void(const Value&)> werte = [&](const Value& w) {
    if (w.isArray()) {
      for (const Value& e : w.arr().items) werte(e);
      return;
    }
    std::string t;
    if (w.isNumber()) {
      char b[32];
      std::snprintf(b, sizeof b, "%7.2f", w.asDouble());
      t = b;
    } else if (w.isText()) {
      t = w.text();
    } else if (w.isLogical()) {
      t = w.logical() ? ".t." : ".f.";
    } else {
      return;
    }
    for (char& c : t)
      if (c == '\r' || c == '\n') c = ' ';
    aus += t + " ";
  };
  if (aTab.isArray()) {
    const auto& e = aTab.arr().items;
    for (std::size_t i = 0; i < e.size(); ++i) {
      if (e[i].isNil()) continue;
      std::string nr = std::to_string(i + 1);
      if (nr.size() < 3) nr.insert(0, 3 - nr.size(), ' ');
      aus += kZe + "Zeile " + nr + "  ";
      werte(e[i]);
    }
  }
  strfile(aus, cDat, false);
  return true;
}

bool TestWrite(const Value& aTab, std::string_view cDat) {
  std::string aus = "Start" + kZe;
  if (aTab.isArray()) {
    const auto& e = aTab.arr().items;
    for (std::size_t i = 0; i < e.size(); ++i) {
      if (e[i].isNil()) continue;
      aus += "**Zeile" + std::to_string(i + 1) + kZe;
      if (!e[i].isArray()) continue;
      const auto& w = e[i].arr().items;
      for (std::size_t j = 0; j < w.size(); ++j) {
        if (w[j].isText()) aus += "****Element" + std::to_string(j + 1) + " " + w[j].text() + kZe;
        else if (w[j].isNumber()) aus += "****Element" + std::to_string(j + 1) + " " + lang::numberToText(w[j]) + kZe;
      }
    }
  }
  strfile(aus, cDat, false);
  return true;
}

}  // namespace qx

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(H_Write) { return Value(qx::H_Write(args[0].isTrue())); }
QX_FUNCTION(H_SWECHSEL) { return Value(qx::H_SWECHSEL(textOr(args[0]))); }
QX_FUNCTION(H_Aufteil) {
  std::string erst, zweit;
  double h1 = 0, h2 = 0;
  qx::H_Aufteil(textOr(args[0]), args[1].isNumber() ? args[1].asDouble() : 0, erst, zweit, h1, h2);
  args.ref(2) = Value(erst);
  args.ref(3) = Value(zweit);
  args.ref(4) = Value(h1);
  args.ref(5) = Value(h2);
  return Value(true);
}
QX_FUNCTION(H_TeilWrite) {
  // By name the part is appended to the current page file.
  std::string teil;
  qx::H_TeilWrite(textOr(args[0]), teil);
  qx::strfile(teil, qx::H_DateiName(), true);
  return Value(true);
}
QX_FUNCTION(H_FIXWrite) {
  std::string teil;
  qx::H_FIXWrite(textOr(args[0]), teil);
  qx::strfile(teil, qx::H_DateiName(), true);
  return Value(true);
}
QX_FUNCTION(TestWrite) { return Value(qx::TestWrite(args[0], textOr(args[1]))); }
QX_FUNCTION(Test1Write) { return Value(qx::Test1Write(args[0], textOr(args[1]))); }
