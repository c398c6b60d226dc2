// The dot-command text printer mvtextd: reads a memo text (an expression's
// value, or a file with "DAT"), expands each line's markers, carries out
// the dot commands and prints the other lines through the dispatch
// functions of the line print, with page breaks, headers and footers,
// label columns and label repeats.
//
// The text is walked by position: a line is taken from where the last one
// ended, never by cutting the rest off the front, so a long memo costs one
// pass.  The parameters and the print's own variables (c_zeile, rd_zeile,
// nDrArt, fr_tab ...) are privates of the call, visible to the expressions
// of the text; the rest of the text is kept by the running print itself.
//
// Map: helpers; the running print (Druck); the dot commands (labels,
// repeat, include, expression insert); the line loop; the registered names.
#include "basics/druck/textdruck.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/zeilendruck.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx {

using lang::Value;

namespace {

// ---- helpers ----------------------------------------------------------------

constexpr std::string_view kCrLf = "\r\n";

bool hat(std::string_view s, std::string_view teil) { return s.find(teil) != std::string_view::npos; }
bool beginnt(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

std::string rtrim(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && s[e - 1] == ' ') --e;
  return std::string(s.substr(0, e));
}
std::string trim(std::string_view s) {
  std::size_t a = 0;
  while (a < s.size() && s[a] == ' ') ++a;
  return rtrim(s.substr(a));
}

// Columns von .. von + anzahl - 1 (counted from 1) of a line.
std::string spalten(std::string_view s, std::size_t von, std::size_t anzahl = std::string_view::npos) {
  if (von < 1 || von > s.size()) return {};
  return std::string(s.substr(von - 1, anzahl));
}
// The number in those columns (blanks around it ignored; none is 0).
long long zahlIn(std::string_view s, std::size_t von, std::size_t anzahl) {
  const std::string t = trim(spalten(s, von, anzahl));
  return std::atoll(t.c_str());
}

double zahl(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isNumber() ? v.asDouble() : 0;
}
long long ganz(std::string_view name) { return static_cast<long long>(zahl(name)); }
void setze(std::string_view name, long long n) { lang::setVariable(name, Value(n)); }
std::string textVar(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}
void publicWennFehlt(std::string_view name, Value start) {
  if (!lang::variableExists(name)) lang::declarePublic(name, std::move(start));
}

std::string drei(long long n) {
  std::string s = std::to_string(n);
  return s.size() < 3 ? std::string(3 - s.size(), ' ') + s : s;
}

// The console's alternate output file (.DAT), a bare name in the temp
// folder; the screen messages of .DM go there.
thread_local std::string alternativDatei;

// ---- the running print --------------------------------------------------------

struct Druck {
  std::string cMdat, fRund, aFi, para;
  int art = 0;
  std::string text;  // me_text, walked from pos
  std::size_t pos = 0;
  std::string aussen;  // me_1text: the outer text while an include runs
  std::size_t aussenPos = 0;
  bool include = false;
  // The inserts of .MI still running, each as the length of the text that
  // follows it (counted from the end, so inserts in front keep it valid).
  std::vector<std::size_t> inserts, aussenInserts;

  std::string rest() const { return pos < text.size() ? text.substr(pos) : std::string(); }
  void beenden() { pos = text.size(); }
};

thread_local std::vector<Druck*> laufend;

Druck* aktuell() { return laufend.empty() ? nullptr : laufend.back(); }

struct Laufend {
  explicit Laufend(Druck* d) { laufend.push_back(d); }
  ~Laufend() { laufend.pop_back(); }
};

std::string paraAktuell() {
  if (Druck* d = aktuell()) return d->para;
  return textVar("me_para");
}
int artAktuell() {
  if (Druck* d = aktuell()) return d->art;
  return static_cast<int>(ganz("nDrArt"));
}

// Reads the text as at the start: the value of the expression (or the file
// with DAT) and the part ZWI names.  False when there is nothing to print.
bool textLesen(Druck& d) {
  if (hat(d.para, "DAT")) {
    d.text = QxMemoRead(d.fRund);
  } else {
    const Value v = lang::eval(d.fRund);
    d.text = v.isText() ? v.text() : std::string();
    d.text += kCrLf;
    if (rtrim(d.text).size() < 3) return false;
  }
  d.pos = 0;
  if (const std::size_t z = d.para.find("ZWI"); z != std::string::npos) {
    const std::string marke = ".ZWI" + d.para.substr(z + 3, 1);
    const std::size_t p = d.text.find(marke);
    if (p == std::string::npos) {
      d.text.clear();
    } else {
      // The part begins with the line after its marker.
      const std::size_t e = d.text.find(kCrLf, p);
      d.text.erase(0, e == std::string::npos ? d.text.size() : e + 2);
    }
  }
  d.text = attributeWandeln(d.text, d.art);
  return true;
}

void neueSeite(Druck&) {
  fr_druck("N");
  setze("n_zz", 0);
  setze("n_sz", ganz("n_sz") + 1);
  qxdkey("P");
  fr_druck("V");
}

// ---- labels ---------------------------------------------------------------------

std::string etikettZeileName(long long n) { return "t_d" + std::to_string(n); }

void etikettenSpalten(const std::string& zeile) {
  if (ganz("t_spanz") == 0) {
    lang::declarePublic("t_spanz", Value(zahlIn(zeile, 5, 2)));
    lang::declarePublic("t_spLG", Value(zahlIn(zeile, 8, 2)));
    lang::declarePublic("t_spZL", Value(zahlIn(zeile, 11, 2)));
    lang::declarePublic("t_spSZ", Value(1));
    lang::declarePublic("t_spZZ", Value(1));
    publicWennFehlt("nEtikNr", Value(1));
    for (int i = 1; i <= 9; ++i) lang::declarePublic(etikettZeileName(i), Value(""));
    return;
  }
  if (ganz("t_spSZ") >= ganz("t_spanz")) {
    // A full row: its label lines are printed (at most nine exist).
    const long long zeilen = std::min<long long>(ganz("t_spZL"), 9);
    for (long long i = 1; i <= zeilen; ++i) d_pr(textVar(etikettZeileName(i)));
    for (int i = 1; i <= 9; ++i) lang::setVariable(etikettZeileName(i), Value(""));
    memokopf();
    setze("t_spSZ", 1);
    setze("t_spZZ", 1);
  } else {
    setze("t_spSZ", ganz("t_spSZ") + 1);
    setze("t_spZZ", 1);
  }
}

void etikettZeile(const std::string& zeile) {
  const long long zz = ganz("t_spZZ");
  if (zz >= 10 || zz < 1) return;
  const long long breite = std::max<long long>(ganz("t_spLG"), 0);
  std::string z = zeile.substr(0, static_cast<std::size_t>(std::min<long long>(breite, zeile.size())));
  z.resize(static_cast<std::size_t>(breite), ' ');
  lang::setVariable(etikettZeileName(zz), Value(textVar(etikettZeileName(zz)) + z));
  setze("t_spZZ", zz + 1);
}

// .EL / .ELX: the whole text once more while repeats are left.
void etikettWiederholung(Druck& d, const std::string& rd) {
  setze("n_zz", 0);
  setze("nm_maxzz", 1);
  if (ganz("me_danz") == -1 && beginnt(rd, ".ELX")) {
    setze("me_danz", 0);
    if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value("TEXTE ANZ DRUCK")});
  }
  const long long n = ganz("me_danz");
  if (n > 0) {
    setze("me_danz", n - 1);
    setze("n_sz", 1);
    if (!textLesen(d)) d.text.clear();
    d.include = false;
    d.aussen.clear();
  }
}

// ---- include and expression insert ------------------------------------------------

void einfuegen(Druck& d, const std::string& zeile) {
  table::WorkArea* a = table::areaByAlias(d.aFi);
  const long long n = zahlIn(zeile, 5, 3);
  if (!a) return;
  table::selectArea(a->number());
  if (n < 1 || n > static_cast<long long>(a->lastRec())) return;
  a->goTo(static_cast<std::uint32_t>(n));
  const Value t = a->get("TEXT");
  d.aussen = std::move(d.text);
  d.aussenPos = d.pos;
  d.aussenInserts = std::move(d.inserts);
  d.inserts.clear();
  d.include = true;
  d.text = attributeWandeln((t.isText() ? t.text() : std::string()) + std::string(kCrLf), d.art);
  d.pos = 0;
}

// How deep .MI values may insert further .MI lines: a value that inserts
// itself would print without end.
constexpr std::size_t kMaxInserts = 16;

void ausdruckEinfuegen(Druck& d, const std::string& rd) {
  const std::size_t rest = d.text.size() - d.pos;
  while (!d.inserts.empty() && d.inserts.back() >= rest) d.inserts.pop_back();
  if (d.inserts.size() >= kMaxInserts) {
    d_pr(kZeilenFehler);
    return;
  }
  const std::string ausdruck = spalten(rd, 5);
  const long long einzug = static_cast<long long>(ausdruck.find_first_not_of(' ') == std::string::npos
                                                      ? ausdruck.size()
                                                      : ausdruck.find_first_not_of(' '));
  std::string wert;
  {
    lang::ErrorBlockScope fang(Value(lang::makeBlock([](lang::Args& a) -> Value { throw lang::BreakSignal(a[0]); })));
    try {
      const Value v = lang::eval(ausdruck);
      wert = v.isText() ? v.text() : std::string(kZeilenFehler);
    } catch (const lang::RuntimeError&) {
      wert = std::string(kZeilenFehler);
    } catch (const lang::BreakSignal&) {
      wert = std::string(kZeilenFehler);
    }
  }
  if (const std::size_t e = lang::upperText(wert).find(".ENDE"); e != std::string::npos) wert.resize(e);
  if (wert.empty()) return;
  const long long rand = ganz("n_rand");
  wert.erase(0, wert.find_first_not_of(' ') == std::string::npos ? wert.size() : wert.find_first_not_of(' '));
  std::string vorn = ".lr" + drei(einzug + rand) + std::string(kCrLf) + wert + std::string(kCrLf) + ".lr" +
                     drei(rand) + std::string(kCrLf);
  d.inserts.push_back(rest);
  d.text = attributeWandeln(vorn, d.art) + d.rest();
  d.pos = 0;
}

void alternativAnlegen(const std::string& zeile) {
  std::string name = lang::upperText(trim(spalten(zeile, 6, 50)));
  // Only a bare name, in the temp folder: a memo text cannot name a path.
  const std::size_t cut = name.find_last_of("\\/:");
  if (cut != std::string::npos) name.erase(0, cut + 1);
  if (name.empty() || name == "." || name == "..") return;
  alternativDatei = textVar("cQXTemp") + name;
  strfile("", alternativDatei, false);
}

// ---- the line loop -------------------------------------------------------------------

// Handles one expanded line; the tests run in this order, the first that
// holds decides.
void zeileBehandeln(Druck& d, const std::string& c, const std::string& rd) {
  const std::string& p = d.para;
  const int art = d.art;
  if (hat(p, "FUSS") || hat(p, "KOPF")) {
    if ((beginnt(rd, ".FUSS") && hat(p, "FUSS")) || (beginnt(rd, ".KOPF") && hat(p, "KOPF")))
      d_pr(rtrim(spalten(c, 6)));
    return;
  }
  if (beginnt(rd, ".KOPF") || beginnt(rd, ".FUSS")) return;
  if (trim(c).empty() && ganz("t_spanz") == 0) {
    d_prl(1);
    memokopf();
    return;
  }
  if (beginnt(rd, ".FI") && !d.include) return einfuegen(d, c);
  if (beginnt(rd, ".PAUSE") && art < 2) {
    QXMENU("PRINT PAUSE");
    return;
  }
  if (beginnt(rd, ".LR") && art != 2) {
    setze("n_rand", ganz("n_dkey") == 4 ? 0 : zahlIn(c, 5, 2));
    return;
  }
  if ((beginnt(rd, ".PA") || c == "\x0c") && art < 2) return neueSeite(d);
  if (beginnt(rd, ".ENDE") || beginnt(rd, ".ZWI")) return d.beenden();
  if (beginnt(c, ".*")) {
    if (trim(c).size() > 2) {
      d_pr(rtrim(spalten(c, 3)));
      memokopf();
    }
    return;
  }
  if (beginnt(rd, ".PL")) return setze("nm_maxzz", zahlIn(c, 4, 4));
  if (beginnt(rd, ".K")) {
    if (ganz("n_zz") == zahlIn(c, 3, 2) - 1) d_pr(rtrim(spalten(c, 6)));
    return;
  }
  if (beginnt(rd, ".LZ") || beginnt(rd, ".FE")) {
    d_prl(zahlIn(c, 5, 2));
    return;
  }
  if (beginnt(rd, ".FF") && art != 3) {
    const long long n = zahlIn(c, 5, 3) - ganz("n_zz") - 1;
    d_prl(n > 0 ? n : 0);
    return;
  }
  if (beginnt(rd, ".EL") && art != 3) return etikettWiederholung(d, rd);
  if (beginnt(rd, ".DM")) {
    if (!alternativDatei.empty()) strfile(spalten(c, 6) + std::string(kCrLf), alternativDatei, true);
    return;
  }
  if (beginnt(rd, ".LPT")) {
    qxdkey("D");
    setze("n_dkey", 0);
    return;
  }
  if (beginnt(rd, ".DAT ")) return alternativAnlegen(c);
  if (beginnt(rd, ".SP ")) return etikettenSpalten(c);
  if (!beginnt(rd, ".") && ganz("t_spanz") > 0) return etikettZeile(c);
  if (beginnt(rd, ".MI")) return ausdruckEinfuegen(d, rd);
  if (beginnt(rd, ".")) return me_pvar();
  if (beginnt(c, ";")) {
    d_pr1(hat(p, "SPACE") ? spalten(c, 2) : rtrim(spalten(c, 2, 255)));
    memokopf();
    return;
  }
  d_pr(rtrim(c));
  memokopf();
}

// The work area INFO keeps its order and record over a print.
struct InfoZurueck {
  int area = 0, ordnung = 0;
  std::uint32_t satz = 0;
  InfoZurueck() {
    if (table::WorkArea* i = table::areaByAlias("INFO")) {
      area = i->number();
      ordnung = i->order();
      satz = i->recno();
    }
  }
  ~InfoZurueck() {
    if (!area) return;
    if (table::WorkArea* i = table::areaAt(area)) {
      i->setOrder(ordnung);
      i->goTo(satz);
    }
  }
};

}  // namespace

void mvtextd(const std::string& cMdat, const std::string& fRund, const std::string& aFi, const std::string& mePara) {
  InfoZurueck info;
  Druck d;
  d.cMdat = cMdat;
  d.fRund = fRund;
  d.aFi = aFi;
  d.para = mePara;
  d.art = !hat(mePara, "DR=") ? 0 : hat(mePara, "DR=2") ? 2 : hat(mePara, "DR=3") ? 3 : 1;
  if (ganz("n_dkey") == -999) return;
  lang::PrivateScope scope;
  lang::declarePrivate("c_mdat", Value(cMdat));
  lang::declarePrivate("f_rund", Value(fRund));
  lang::declarePrivate("A_FI", Value(aFi));
  lang::declarePrivate("me_para", Value(mePara));
  lang::declarePrivate("nDrArt", Value(static_cast<long long>(d.art)));
  lang::declarePrivate("c_zeile", Value(""));
  lang::declarePrivate("rd_zeile", Value(""));
  lang::declarePrivate("me_st", Value(""));
  lang::declarePrivate("n_st", Value(0));
  publicWennFehlt("t_spanz", Value(0));
  publicWennFehlt("me_danz", Value(-1));
  setze("druck_rec", 0);
  if (!hat(mePara, "PL=no")) setze("nm_maxzz", 0);
  Laufend lauf(&d);
  if (!textLesen(d)) return;
  lang::declarePrivate("fr_tab", Value::array(std::vector<Value>(20, Value(0))));
  for (;;) {
    if (ganz("n_dkey") == -999) return;
    std::size_t e = d.text.find(kCrLf, d.pos);
    if (e == std::string::npos) {
      if (!d.include) break;
      d.text = std::move(d.aussen);
      d.pos = d.aussenPos;
      d.inserts = std::move(d.aussenInserts);
      d.aussen.clear();
      d.include = false;
      continue;
    }
    const std::string_view roh = std::string_view(d.text).substr(d.pos, e - d.pos);
    d.pos = e + 2;
    std::string c = zeileErweitern(roh, d.art);
    std::string rd = lang::upperText(c);
    lang::setVariable("c_zeile", Value(c));
    lang::setVariable("rd_zeile", Value(rd));
    zeileBehandeln(d, c, rd);
  }
  fr_druck("L");
}

void memokopf() {
  const long long max = ganz("nm_maxzz");
  const std::string para = paraAktuell();
  if (max < 2 || ganz("n_zz") <= max || hat(para, "PA=no")) return;
  if (hat(para, "PA=REST")) {
    Druck* d = aktuell();
    lang::setVariable("ME_REST", Value(d ? d->rest() : std::string()));
    if (d) d->beenden();
    return;
  }
  setze("n_sz", ganz("n_sz") + 1);
  fr_druck("N");
  d_pr1("\x0c");
  fr_druck("V");
  setze("n_zz", 0);
}

bool fr_druck(std::string_view art) {
  Value tab;
  const std::string para = paraAktuell();
  if (!lang::tryGetVariable("fr_tab", tab) || !tab.isArray() || tab.arr().items.size() < 14) return false;
  const auto& t = tab.arr().items;
  auto element = [&](std::size_t n) { return t[n - 1].isNumber() ? t[n - 1].asInt() : 0; };
  const int drArt = artAktuell();
  if (element(1) == 0 || drArt == 2 || drArt == 3 || hat(para, "FR=no")) return false;
  const bool erste = ganz("n_sz") == 1;
  long long satz = 0;
  if (art == "V") satz = element(erste ? 10 : 12);
  else if (art == "N") satz = element(erste ? 11 : 13);
  else if (art == "L") satz = element(14);
  if (satz <= 0) return false;
  const long long zz = ganz("n_zz"), sz = ganz("n_sz"), max = ganz("nm_maxzz");
  table::WorkArea* memo = table::areaByAlias("DMEMO");
  if (memo && satz <= static_cast<long long>(memo->lastRec())) {
    memo->goTo(static_cast<std::uint32_t>(satz));
    setze("nm_maxzz", 9999);
    Druck* d = aktuell();
    mvtextd(d ? d->cMdat : textVar("c_mdat"), "DMEMO->TEXT", d ? d->aFi : textVar("A_FI"),
            std::string("PL=no PA=no FR=no") + (hat(para, "DR=1") ? " DR=1" : ""));
  }
  setze("n_zz", zz);
  setze("n_sz", sz);
  setze("nm_maxzz", max);
  return true;
}

// mvtedit(cTextFeld): the text edited in the classic mask "WIN TEXT EDIT";
// after Esc the text as it was.
QX_FUNCTION(mvtedit) {
  const Value vorher = args[0];
  lang::PrivateScope scope;
  lang::declarePrivate("cTextFeld", vorher);
  if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value("WIN TEXT EDIT")});
  Value nach = lang::getVariable("cTextFeld");
  const long long taste = ganz("n_lkey");
  lang::setVariable("n_lkey", Value(0));
  return taste == 27 ? vorher : nach;
}

QX_FUNCTION(mvtextd) {
  mvtextd(lang::args::textOr(args[0]), lang::args::textOr(args[1]), lang::args::textOr(args[2]),
          lang::args::textOr(args[3]));
  return Value();
}
QX_FUNCTION(memokopf) {
  memokopf();
  return Value();
}
QX_FUNCTION(fr_druck) { return Value(fr_druck(lang::args::textOr(args[0]))); }

}  // namespace qx
