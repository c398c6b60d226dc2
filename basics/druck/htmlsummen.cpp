// Page sums, carry-overs and intermediate sums of the HTML print.
//
// The definition's variables whose names begin with SUM are page sums,
// those beginning with ZWI intermediate sums of the level in their fourth
// character (ZWI1 to ZWI7).  Their values are taken when a record's POS part
// is loaded: the SUM values go with the first loaded table of the record
// into its buffer row (position 6 of aHTMLZZ), the ZWI values are added to
// aSumZWI.  When a page is settled the sums of its POS rows are appended to
// aSumSeite, which H_SumGet and H_SumAll read.
#include <algorithm>
#include <cmath>
#include <string>

#include "basics/druck/htmldruck.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx {

using lang::Value;

namespace {

constexpr int kStufen = 7;

// Sums are kept to the millionth, so cents add up exactly; like the
// runtime's addition a sum shows the larger number of decimals of its parts,
// so a count stays a whole number for STR().
Value plus(const Value& a, const Value& b) {
  const double r = std::round(((a.isNumber() ? a.asDouble() : 0) + (b.isNumber() ? b.asDouble() : 0)) * 1e6) / 1e6;
  const int dec = std::max(a.isNumber() ? a.decimals() : 0, b.isNumber() ? b.decimals() : 0);
  if (dec == 0 && r == std::round(r) && std::fabs(r) < 1e15) return Value::integer(std::llround(r), 10);
  return Value::number(r, 11 + dec, dec);
}

lang::Array* liste(std::string_view name) {
  Value v;
  if (!lang::tryGetVariable(name, v) || !v.isArray()) return nullptr;
  return &v.arr();
}

lang::Array& zwischenSummen() {
  lang::Array* a = liste("aSumZWI");
  if (!a) {
    lang::setVariable("aSumZWI", Value::array(std::vector<Value>(kStufen, Value(0LL))));
    a = liste("aSumZWI");
  }
  if (a->items.size() < kStufen) a->items.resize(kStufen, Value(0LL));
  return *a;
}

// Element nNr (from 1) of a sum list; 0 beyond it.
Value* element(Value& summen, long long nNr) {
  if (!summen.isArray() || nNr < 1 || static_cast<std::size_t>(nNr) > summen.arr().items.size()) return nullptr;
  return &summen.arr().items[static_cast<std::size_t>(nNr - 1)];
}

bool posZeile(const Value& zeile) {
  if (!zeile.isArray() || zeile.arr().items.empty() || !zeile.arr().items[0].isText()) return false;
  return lang::upperText(zeile.arr().items[0].text()).starts_with("POS");
}

// The level of an intermediate sum name ("ZWI3" -> 3), 0 outside 1 to 7.
int stufe(std::string_view name) {
  if (name.size() < 4 || name[3] < '1' || name[3] > '0' + kStufen) return 0;
  return name[3] - '0';
}

}  // namespace

Value H_SumLoad(std::string_view cTeil, long long nNr) {
  Value summen = Value::newArray();
  if (nNr != 1 || !lang::upperText(cTeil).starts_with("POS")) return summen;
  lang::Array* namen = liste("aWinVar");
  lang::Array* inhalte = liste("aWinInhalt");
  if (!namen || !inhalte) return summen;
  // Copies: an expression may change the lists while it is evaluated.
  const std::vector<Value> n = namen->items, in = inhalte->items;
  for (std::size_t i = 0; i < n.size() && i < in.size(); ++i) {
    if (!n[i].isText()) continue;
    const std::string name = lang::upperText(n[i].text());
    const bool summe = name.starts_with("SUM");
    const int zwi = name.starts_with("ZWI") ? stufe(name) : 0;
    if (!summe && !name.starts_with("ZWI")) continue;
    const Value wertV = in[i].isText() ? lang::valueOfText(H_Macro(in[i].text())) : Value(0LL);
    if (summe) {
      summen.arr().items.push_back(wertV.isNumber() ? wertV : Value(0LL));
    } else if (zwi > 0) {
      Value& z = zwischenSummen().items[static_cast<std::size_t>(zwi - 1)];
      z = plus(z, wertV);
    }
  }
  return summen;
}

Value htmlSumGet(long long nSeiZae, long long nNr) {
  lang::Array* seiten = liste("aSumSeite");
  Value summe(0LL);
  if (!seiten || nSeiZae < 1 || static_cast<std::size_t>(nSeiZae) > seiten->items.size()) return summe;
  for (long long s = 0; s < nSeiZae; ++s)
    if (Value* e = element(seiten->items[static_cast<std::size_t>(s)], nNr)) summe = plus(summe, *e);
  return summe;
}

Value htmlSumAll(long long nNr) {
  lang::Array* seiten = liste("aSumSeite");
  return seiten ? htmlSumGet(static_cast<long long>(seiten->items.size()), nNr) : Value(0LL);
}

double H_SumGet(long long nSeiZae, long long nNr) { return htmlSumGet(nSeiZae, nNr).asDouble(); }
double H_SumAll(long long nNr) { return htmlSumAll(nNr).asDouble(); }

void H_SumLoesch(long long nNr) {
  if (lang::Array* seiten = liste("aSumSeite"))
    for (Value& s : seiten->items)
      if (Value* e = element(s, nNr)) *e = Value(0LL);
  if (lang::Array* zeilen = liste("aHTMLZZ"))
    for (Value& z : zeilen->items)
      if (posZeile(z) && z.arr().items.size() >= 6)
        if (Value* e = element(z.arr().items[5], nNr)) *e = Value(0LL);
}

Value htmlGetZwiSum(std::string_view cTeil) {
  const int s = stufe(cTeil);
  if (s == 0) return Value(0LL);
  Value& z = zwischenSummen().items[static_cast<std::size_t>(s - 1)];
  const Value wert = z.isNumber() ? z : Value(0LL);
  z = Value(0LL);
  return wert;
}

double H_GetZwiSum(std::string_view cTeil) { return htmlGetZwiSum(cTeil).asDouble(); }

void seitenSummeAnhaengen() {
  Value seite = Value::newArray();
  auto& summen = seite.arr().items;
  if (lang::Array* zeilen = liste("aHTMLZZ"))
    for (const Value& z : zeilen->items) {
      if (!posZeile(z) || z.arr().items.size() < 6 || !z.arr().items[5].isArray()) continue;
      const auto& werte = z.arr().items[5].arr().items;
      if (summen.size() < werte.size()) summen.resize(werte.size(), Value(0LL));
      for (std::size_t i = 0; i < werte.size(); ++i) summen[i] = plus(summen[i], werte[i]);
    }
  if (!liste("aSumSeite")) lang::setVariable("aSumSeite", Value::newArray());
  liste("aSumSeite")->items.push_back(std::move(seite));
}

}  // namespace qx

namespace {
using qx::lang::args::textOr;
using qx::lang::Value;
long long ganz(const Value& v) { return v.isNumber() ? v.asInt() : 0; }
}  // namespace

QX_FUNCTION(H_SumLoad) { return qx::H_SumLoad(textOr(args[0]), ganz(args[1])); }
QX_FUNCTION(H_SumGet) { return qx::htmlSumGet(ganz(args[0]), ganz(args[1])); }
QX_FUNCTION(H_SumAll) { return qx::htmlSumAll(ganz(args[0])); }
QX_FUNCTION(H_SumLoesch) {
  qx::H_SumLoesch(ganz(args[0]));
  return Value("");
}
QX_FUNCTION(H_GetZwiSum) { return qx::htmlGetZwiSum(textOr(args[0])); }
