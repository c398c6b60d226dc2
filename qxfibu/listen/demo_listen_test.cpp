// The lists of the demo's forms (the BROWSER-KOPF and BROWSER-POS keys of
// every mask file in demo/QX5): each column is laid out at the width its
// definition gives, one beside the other, so a value as wide as its column
// touches the next column's value ("23.809" for 23.80 and tax key 9).  The
// check measures what each column shows from its expression (the width of
// the field, of the STR, TRANSFORM, LEFT, date ... it is built with) and
// asks of every list:
// - every column leaves at least one free place behind its widest value,
//   so no two columns run into each other and the last one does not touch
//   the list's edge;
// - no column is narrower than its value, and no voucher, invoice or
//   account number is cut below the width of its field;
// - the headings are as many as the columns, as wide as them, and each
//   fits its column with a free place behind it;
// - the columns fit the list's area (POSSIZE of the section) beside its
//   scroll bar.
// The lists of the booking form (its journal and bank statement tabs), the
// cash book and the split window are held to the same measure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "qxfibu/common/tabdef.h"

namespace qx::fibu::listen {
namespace {

namespace fs = std::filesystem;

std::string trim(std::string s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::string gross(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// ---- the literal arrays of the keys: {{'text', 12}, ...} ------------------

struct Literal {
  std::vector<Literal> items;
  std::string text;
  double number = 0;
  enum { Array, Text, Number, Other } kind = Other;
};

class LiteralParser {
 public:
  explicit LiteralParser(const std::string& s) : s_(s) {}
  std::optional<Literal> parse() {
    Literal l;
    if (!value(l)) return std::nullopt;
    return l;
  }

 private:
  void blanks() {
    while (p_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[p_]))) ++p_;
  }
  bool value(Literal& l) {
    blanks();
    if (p_ >= s_.size()) return false;
    const char c = s_[p_];
    if (c == '{') {
      l.kind = Literal::Array;
      ++p_;
      blanks();
      if (p_ < s_.size() && s_[p_] == '}') return ++p_, true;
      for (;;) {
        Literal e;
        if (!value(e)) return false;
        l.items.push_back(std::move(e));
        blanks();
        if (p_ >= s_.size()) return false;
        if (s_[p_] == ',') {
          ++p_;
          continue;
        }
        if (s_[p_] == '}') return ++p_, true;
        return false;
      }
    }
    if (c == '\'' || c == '"') {
      // a text, or several joined by + (a heading with CHR(...) pieces is
      // kept as its source text)
      const std::size_t start = p_;
      std::size_t depth = 0;
      while (p_ < s_.size()) {
        const char d = s_[p_];
        if (d == '\'' || d == '"') {
          const std::size_t e = s_.find(d, p_ + 1);
          if (e == std::string::npos) return false;
          p_ = e + 1;
          continue;
        }
        if (d == '(') ++depth;
        if (d == ')') --depth;
        if (depth == 0 && (d == ',' || d == '}')) break;
        ++p_;
      }
      l.kind = Literal::Text;
      l.text = trim(s_.substr(start, p_ - start));
      return true;
    }
    const std::size_t start = p_;
    while (p_ < s_.size() && s_[p_] != ',' && s_[p_] != '}') ++p_;
    const std::string t = trim(s_.substr(start, p_ - start));
    try {
      std::size_t used = 0;
      l.number = std::stod(t, &used);
      l.kind = used == t.size() ? Literal::Number : Literal::Other;
    } catch (...) {
      l.kind = Literal::Other;
    }
    l.text = t;
    return true;
  }
  const std::string& s_;
  std::size_t p_ = 0;
};

// The text of a quoted literal: '...' or "..." (the quotes off), or the
// pieces of a +-joined literal with CHR(n) as one character.
std::optional<std::string> literalText(const std::string& src) {
  std::string out;
  std::size_t p = 0;
  const std::string s = trim(src);
  while (p < s.size()) {
    while (p < s.size() && std::isspace(static_cast<unsigned char>(s[p]))) ++p;
    if (p >= s.size()) break;
    if (s[p] == '\'' || s[p] == '"') {
      const std::size_t e = s.find(s[p], p + 1);
      if (e == std::string::npos) return std::nullopt;
      out += s.substr(p + 1, e - p - 1);
      p = e + 1;
    } else if (gross(s.substr(p, 4)) == "CHR(") {
      const std::size_t e = s.find(')', p);
      if (e == std::string::npos) return std::nullopt;
      out += static_cast<char>(std::stoi(s.substr(p + 4, e - p - 4)));
      p = e + 1;
    } else {
      return std::nullopt;
    }
    while (p < s.size() && std::isspace(static_cast<unsigned char>(s[p]))) ++p;
    if (p < s.size() && s[p] == '+') ++p;
  }
  return out;
}

// ---- what a column's expression shows ---------------------------------------

struct Breite {
  int zeichen = 0;      // the widest value
  std::string feld;     // ALIAS->FIELD when the value is (a part of) one field
  int feldLaenge = 0;   // that field's width
};

// The field width by alias, from the accounting's table definitions.
std::optional<int> feldBreite(const std::string& alias, const std::string& feld) {
  for (const TabellenDef& d : tabellen()) {
    if (gross(d.alias) != alias) continue;
    for (const auto& f : d.felder)
      if (gross(f.name) == feld) return f.len;
  }
  return std::nullopt;
}

// The top-level pieces of s split at sep (outside quotes and brackets).
std::vector<std::string> teile(const std::string& s, char sep) {
  std::vector<std::string> out;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      const std::size_t e = s.find(c, i + 1);
      if (e == std::string::npos) break;
      i = e;
      continue;
    }
    if (c == '(' || c == '{' || c == '[') ++depth;
    if (c == ')' || c == '}' || c == ']') --depth;
    // "->" is the alias arrow, not a minus
    if (depth == 0 && c == sep && !(sep == '-' && i + 1 < s.size() && s[i + 1] == '>')) {
      out.push_back(trim(s.substr(start, i - start)));
      start = i + 1;
    }
  }
  out.push_back(trim(s.substr(start)));
  return out;
}

std::optional<int> zahl(const std::string& s) {
  const std::string t = trim(s);
  if (t.empty() || !std::all_of(t.begin(), t.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return std::nullopt;
  return std::stoi(t);
}

std::optional<Breite> breite(std::string e);

std::optional<Breite> aufruf(const std::string& name, const std::vector<std::string>& a) {
  const auto feldTeil = [&](int n) -> std::optional<Breite> {
    Breite b{n, "", 0};
    if (auto inner = breite(a[0]); inner && !inner->feld.empty()) {
      b.feld = inner->feld;
      b.feldLaenge = inner->feldLaenge;
    }
    return b;
  };
  if ((name == "LEFT" || name == "PADR" || name == "PADL" || name == "RIGHT") && a.size() == 2) {
    if (auto n = zahl(a[1])) return feldTeil(*n);
  } else if (name == "SUBSTR" && a.size() == 3) {
    if (auto n = zahl(a[2])) {
      // a piece further in does not show the field's beginning: no cut of it
      if (zahl(a[1]) == 1) return feldTeil(*n);
      return Breite{*n, "", 0};
    }
  } else if ((name == "STR" && (a.size() == 2 || a.size() == 3)) || (name == "STRZERO" && a.size() >= 2)) {
    if (auto n = zahl(a[1])) return Breite{*n, "", 0};
  } else if (name == "SPACE" && a.size() == 1) {
    if (auto n = zahl(a[0])) return Breite{*n, "", 0};
  } else if (name == "TRANSFORM" && a.size() == 2) {
    if (auto pic = literalText(a[1])) {
      std::string p = *pic;
      if (!p.empty() && p[0] == '@') {
        const std::size_t blank = p.find(' ');
        p = blank == std::string::npos ? std::string() : p.substr(blank + 1);
      }
      if (!p.empty()) return Breite{static_cast<int>(p.size()), "", 0};
    }
  } else if ((name == "DATLANG" || name == "DTOC") && a.size() == 1) {
    return Breite{10, "", 0};
  } else if ((name == "IF" || name == "IIF") && a.size() == 3) {
    auto x = breite(a[1]), y = breite(a[2]);
    if (!x || !y) return std::nullopt;
    Breite b = x->zeichen >= y->zeichen ? *x : *y;
    b.zeichen = std::max(x->zeichen, y->zeichen);
    return b;
  }
  return std::nullopt;
}

std::optional<Breite> breite(std::string e) {
  e = trim(e);
  if (e.empty()) return std::nullopt;
  if (auto l = literalText(e)) return Breite{static_cast<int>(l->size()), "", 0};
  // (a, b, c): the last expression's value, when the brackets enclose the
  // whole expression
  if (e.front() == '(' && e.back() == ')') {
    int depth = 0;
    bool ganz = true;
    for (std::size_t i = 0; i + 1 < e.size(); ++i) {
      if (e[i] == '(') ++depth;
      if (e[i] == ')') --depth;
      if (depth == 0) ganz = false;
    }
    if (ganz) return breite(teile(e.substr(1, e.size() - 2), ',').back());
  }
  if (const auto plus = teile(e, '+'); plus.size() > 1) {
    Breite sum;
    for (const auto& p : plus) {
      auto b = breite(p);
      if (!b) return std::nullopt;
      sum.zeichen += b->zeichen;
    }
    return sum;
  }
  // ALIAS->FIELD
  if (const std::size_t arrow = e.find("->"); arrow != std::string::npos) {
    const std::string alias = gross(trim(e.substr(0, arrow))), feld = gross(trim(e.substr(arrow + 2)));
    const auto ident = [](const std::string& s) {
      return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
      });
    };
    if (ident(alias) && ident(feld)) {
      if (auto n = feldBreite(alias, feld)) return Breite{*n, alias + "->" + feld, *n};
      return std::nullopt;
    }
  }
  const std::size_t open = e.find('(');
  if (open != std::string::npos && e.back() == ')') {
    const std::string name = gross(trim(e.substr(0, open)));
    if (std::all_of(name.begin(), name.end(),
                    [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; })) {
      const std::string args = e.substr(open + 1, e.size() - open - 2);
      // the brackets of the call must close at the end
      int depth = 0;
      for (std::size_t i = open; i < e.size(); ++i) {
        if (e[i] == '(') ++depth;
        if (e[i] == ')' && --depth == 0 && i + 1 != e.size()) return std::nullopt;
      }
      return aufruf(name, teile(args, ','));
    }
  }
  return std::nullopt;
}

// Fields whose values are numbers a clerk reads in full: voucher, invoice,
// item and account numbers.
bool nummernFeld(const std::string& feld) {
  const std::string f = feld.substr(feld.find("->") + 2);
  return f == "NUMMER" || f == "BEL_NR" || f == "RECH_NR" || f == "KONTONR" || f == "GKONTONR" || f == "SOLL" ||
         f == "HABEN";
}

// ---- the lists of the demo's masks ---------------------------------------------

struct Liste {
  std::string datei, sektion;
  std::string kopf, pos, possize;
};

std::vector<Liste> demoListen() {
  std::vector<Liste> out;
  const fs::path dir = fs::path(QX_SOURCE_DIR) / "demo" / "QX5";
  std::vector<fs::path> files;
  for (const auto& f : fs::directory_iterator(dir))
    if (gross(f.path().extension().string()) == ".MSK") files.push_back(f.path());
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::string line, sektion;
    Liste cur;
    const auto ende = [&] {
      if (!cur.pos.empty()) out.push_back(cur);
      cur = Liste{};
    };
    while (std::getline(in, line)) {
      line = trim(line);
      if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
        ende();
        cur.datei = f.filename().string();
        cur.sektion = line.substr(1, line.size() - 2);
        continue;
      }
      const std::size_t eq = line.find('=');
      if (eq == std::string::npos || line.rfind("//", 0) == 0) continue;
      const std::string key = gross(trim(line.substr(0, eq)));
      if (key == "BROWSER-KOPF") cur.kopf = trim(line.substr(eq + 1));
      if (key == "BROWSER-POS") cur.pos = trim(line.substr(eq + 1));
      if (key == "POSSIZE") cur.possize = trim(line.substr(eq + 1));
    }
    ende();
  }
  return out;
}

struct Befund {
  std::vector<std::string> fehler;
  int gemessen = 0, spalten = 0;
};

Befund pruefe(const Liste& l) {
  Befund b;
  const std::string wo = l.datei + " [" + l.sektion + "] ";
  const auto pos = LiteralParser(l.pos).parse();
  if (!pos || pos->kind != Literal::Array) {
    b.fehler.push_back(wo + "BROWSER-POS not a literal array");
    return b;
  }
  std::vector<std::pair<std::string, int>> spalten;
  for (const Literal& s : pos->items) {
    if (s.kind != Literal::Array || s.items.size() < 2 || s.items[1].kind != Literal::Number) {
      b.fehler.push_back(wo + "column without {expression, width}");
      return b;
    }
    spalten.emplace_back(literalText(s.items[0].text).value_or(s.items[0].text), static_cast<int>(s.items[1].number));
  }
  b.spalten = static_cast<int>(spalten.size());
  // The area's width, when POSSIZE gives it as a number: the columns and
  // the vertical scroll bar (two places) fit in it.
  static const std::regex flaeche(R"re(^\{\{\s*[\d.]+\s*,\s*[\d.]+\s*\}\s*,\s*\{\s*([\d.]+)\s*,)re");
  std::smatch f;
  if (std::regex_search(l.possize, f, flaeche)) {
    int summe = 0;
    for (const auto& sp : spalten) summe += sp.second;
    const double breite = std::stod(f[1].str());
    if (summe + 2 > breite)
      b.fehler.push_back(wo + "columns of " + std::to_string(summe) + " places in an area of " + f[1].str());
  }
  for (std::size_t i = 0; i < spalten.size(); ++i) {
    const auto& [ausdruck, w] = spalten[i];
    const bool letzte = i + 1 == spalten.size();
    const auto m = breite(ausdruck);
    if (!m) continue;
    ++b.gemessen;
    const std::string s = wo + "column " + std::to_string(i + 1) + " " + ausdruck + " (width " + std::to_string(w) +
                          ", value " + std::to_string(m->zeichen) + ")";
    // the last column too: its value would touch the list's edge, and
    // digits are wider than the average character the width counts
    if (m->zeichen > w) b.fehler.push_back(s + ": value cut by its column");
    else if (m->zeichen >= w) b.fehler.push_back(s + (letzte ? ": touches the list's edge" : ": runs into the next column"));
    if (!m->feld.empty() && nummernFeld(m->feld) && m->zeichen < m->feldLaenge)
      b.fehler.push_back(s + ": " + m->feld + " of " + std::to_string(m->feldLaenge) + " cut");
  }
  if (l.kopf.empty()) return b;
  const auto kopf = LiteralParser(l.kopf).parse();
  if (!kopf || kopf->kind != Literal::Array) {
    b.fehler.push_back(wo + "BROWSER-KOPF not a literal array");
    return b;
  }
  if (kopf->items.size() != spalten.size()) {
    b.fehler.push_back(wo + std::to_string(kopf->items.size()) + " headings for " + std::to_string(spalten.size()) +
                       " columns");
    return b;
  }
  for (std::size_t i = 0; i < spalten.size(); ++i) {
    const Literal& k = kopf->items[i];
    if (k.kind != Literal::Array || k.items.size() < 2 || k.items[1].kind != Literal::Number) continue;
    const int w = static_cast<int>(k.items[1].number);
    const std::string wo2 = wo + "heading " + std::to_string(i + 1);
    if (w != spalten[i].second)
      b.fehler.push_back(wo2 + " width " + std::to_string(w) + ", column " + std::to_string(spalten[i].second));
    // the heading's caption is an expression in a text: '"Konto"'
    const auto quelle = literalText(k.items[0].text);
    const auto text = quelle ? literalText(*quelle) : std::nullopt;
    if (!text) continue;
    const int n = static_cast<int>(text->size());
    if (n >= w)
      b.fehler.push_back(wo2 + " \"" + *text + "\" (" + std::to_string(n) + ") does not fit width " +
                         std::to_string(w));
  }
  return b;
}

// The measure itself: a table of expressions and what they show.
TEST(DemoListen, ColumnValuesAreMeasuredFromTheirExpressions) {
  struct Fall {
    const char* ausdruck;
    int zeichen;
    const char* feld;
  };
  const Fall faelle[] = {
      {"RECH->NUMMER", 15, "RECH->NUMMER"},
      {"LEFT(BUCH->BEL_NR, 10)", 10, "BUCH->BEL_NR"},
      {"SUBSTR(INFO->TEXT1, 11, 10)", 10, ""},
      {"STR(RECH->BETRAG - SumRBuch(), 12, 2)", 12, ""},
      {"TRANSFORM(BWAZWI->SUMME, \"@E 999,999,999.99\")", 14, ""},
      {"TRANSFORM(RECH->BETRAG, \"9999,999.99\")", 11, ""},
      {"datlang(SEPAOP->FRIST)", 10, ""},
      {"IF(KASBU->VZ == \"-\", SPACE(11), STR(KASBU->BETRAG, 11, 2))", 11, ""},
      {"SPACE(1) + BVK->GKONTONR", 8, ""},
      {"(BUCH->(DBGOTO(KTO_X->SATZNR)), BUCH->BEL_DAT)", 8, "BUCH->BEL_DAT"},
      {"LEFT(QXSEEK(\"KTO\", 1, SALDENB->KONTONR, \"KTO->KONTOBEZ\"), 32)", 32, ""},
      {"DisplayZahlung()", -1, ""},
      {"SepaOP_DisplaySperrInfo() + BUCH->SOLL", -1, ""},
  };
  for (const Fall& f : faelle) {
    const auto b = breite(f.ausdruck);
    if (f.zeichen < 0) {
      EXPECT_FALSE(b.has_value()) << f.ausdruck;
      continue;
    }
    ASSERT_TRUE(b.has_value()) << f.ausdruck;
    EXPECT_EQ(b->zeichen, f.zeichen) << f.ausdruck;
    EXPECT_EQ(b->feld, f.feld) << f.ausdruck;
  }
}

TEST(DemoListen, NoColumnRunsIntoTheNextAndNoNumberIsCut) {
  const auto listen = demoListen();
  ASSERT_GE(listen.size(), 50u);
  std::vector<std::string> fehler;
  std::set<std::string> dateien;
  int gemessen = 0, spalten = 0;
  for (const Liste& l : listen) {
    const Befund b = pruefe(l);
    gemessen += b.gemessen;
    spalten += b.spalten;
    dateien.insert(l.datei);
    fehler.insert(fehler.end(), b.fehler.begin(), b.fehler.end());
  }
  std::ostringstream text;
  for (const auto& f : fehler) text << f << "\n";
  EXPECT_TRUE(fehler.empty()) << text.str();
  // most columns are measured: the check cannot pass by measuring nothing
  EXPECT_GE(gemessen * 10, spalten * 7) << gemessen << " of " << spalten;
  // the lists of the booking form, the cash book and the split window are
  // among those checked
  for (const char* d : {"QXFIB_BUCHMASKE.MSK", "QxFib_Zusatzpakete_Kassenbuch.MSK", "QxFib_Splitbuchmaske.MSK"})
    EXPECT_TRUE(dateien.count(d)) << d;
}

}  // namespace
}  // namespace qx::fibu::listen
