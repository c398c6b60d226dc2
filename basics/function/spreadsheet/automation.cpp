// The automation objects over the workbook model.
#include "basics/function/spreadsheet/automation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>

#include "basics/function/helpers/dateiart.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "platform/os/process.h"
#include "platform/os/system.h"

namespace qx::spreadsheet {

using lang::Value;
using Werte = std::vector<Value>;

namespace {

// Works byte by byte. The cast to unsigned char is needed because toupper is undefined for
// negative values, and texts here can hold bytes above 0x7F, such as the \x84 in the error
// messages.
std::string gross(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Compares without regard to case, which lets "Autofit" match "AutoFit". The sizes are compared
// first because std::equal reads as many characters of b as a has.
bool ist(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// A missing argument reads as NIL, so members can test optional arguments without checking the
// count first. The reference points into the caller's vector or to the static NIL and must not
// outlive the vector.
const Value& arg(const Werte& a, std::size_t i) {
  static const Value nil;
  return i < a.size() ? a[i] : nil;
}

// Numbers pass as they are. A text must be a number from its first to its last character: "12"
// gives 12, while "12a" and "" raise the type error, as do NIL and dates.
double zahl(const Value& v, std::string_view op) {
  if (v.isNumber()) return v.asDouble();
  if (v.isLogical()) return v.logical() ? -1 : 0;  // true is -1 in automation
  if (v.isText()) {
    char* e = nullptr;
    const double d = std::strtod(v.text().c_str(), &e);
    if (e && *e == '\0' && !v.text().empty()) return d;
  }
  autoFehler(op, "Typen unvertr\x84glich");
}

// lround rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int ganz(const Value& v, std::string_view op) { return static_cast<int>(std::lround(zahl(v, op))); }

// Anything that is not a logical goes through zahl, so 0 and the text "0" are false, other numbers
// are true, and a text without a number raises the error.
bool logisch(const Value& v, std::string_view op) {
  if (v.isLogical()) return v.logical();
  return zahl(v, op) != 0;
}

// Up to 15 significant digits without trailing zeros: 12.0 becomes "12" and 0.1 becomes "0.1".
// Logicals, dates and NIL raise the type error.
std::string text(const Value& v, std::string_view op) {
  if (v.isText()) return v.text();
  if (v.isNumber()) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", v.asDouble());
    return buf;
  }
  autoFehler(op, "Typen unvertr\x84glich");
}

// The end of the lookup for a member nobody knows. It does not return, so functions that end in it
// need no return value.
[[noreturn]] void unbekannt(std::string_view art, std::string_view name) {
  lang::raiseError(lang::kGenNoMethod, "No exported method", std::string(art) + ":" + std::string(name));
}

// ---- the expression side: one class for every automation object -------------

struct AutoObjekt : lang::Object {
  // The node that does the work. Several objects may share one node, and it lives as long as the
  // last of them.
  std::shared_ptr<Knoten> k;
};

// Builds the class once, on the first call, and hands out the same definition afterwards. Its
// members only translate: they take the name and the arguments and pass them to the node's get,
// set or call, so what a name means is decided by the node and not here.
const lang::ClassDef& klasse() {
  static const lang::ClassDef& def = [] () -> const lang::ClassDef& {
    lang::ClassBuilder<AutoObjekt> b("QXAUTOMATION");
    // Copies the arguments from position ab on: getProperty("Range", "A1") takes them from 1 and
    // passes {"A1"}, while setProperty has name and value in front and takes them from 2.
    auto werte = [](lang::Args& a, std::size_t ab) {
      Werte w;
      for (std::size_t i = ab; i < a.size(); ++i) w.push_back(a[i]);
      return w;
    };
    b.method("getProperty", [werte](AutoObjekt& o, lang::Args& a) {
      return o.k->get(lang::args::textOr(a[0]), werte(a, 1));
    });
    b.method("setProperty", [werte](AutoObjekt& o, lang::Args& a) {
      o.k->set(lang::args::textOr(a[0]), a[1], werte(a, 2));
      return Value();
    });
    b.method("callMethod", [werte](AutoObjekt& o, lang::Args& a) {
      return o.k->call(lang::args::textOr(a[0]), werte(a, 1));
    });
    // These names can be written directly, as in o:Range("A1"), and are registered for every kind
    // of node; a node that lacks one raises the error itself. Names outside this list and the next
    // are reached through callMethod, getProperty and setProperty. The lambdas keep the bare
    // pointer m, which is fine for literals.
    for (const char* m : {"Range", "Cells", "Sheets", "Worksheets", "Workbooks", "Columns", "Rows", "Charts",
                          "Borders", "SeriesCollection", "Axes", "Item", "Open", "Add", "Select", "Activate",
                          "Close", "Save", "SaveAs", "Quit", "Insert", "Delete", "Cut", "AutoFit", "PrintOut"})
      b.method(m, [m, werte](AutoObjekt& o, lang::Args& a) { return o.k->call(m, werte(a, 0)); });
    for (const char* p : {"Value", "Text", "Formula", "Name", "Visible", "ActiveWorkbook", "ActiveSheet",
                          "ActiveWindow", "ActiveChart", "Selection", "Font", "Interior", "NumberFormat",
                          "PageSetup", "UsedRange", "Count", "Row", "Column", "Saved", "Version"})
      b.property(p, [p](AutoObjekt& o) { return o.k->get(p, {}); },
                 [p](AutoObjekt& o, const Value& v) { o.k->set(p, v, {}); });
    return b.build();
  }();
  return def;
}

// Sub-objects that keep the settings they do not model.
class Beutel : public Knoten {
 public:
  using Knoten::Knoten;
  // A remembered setting wins; a name that was not set before on this object falls through to
  // Knoten::get and raises the error.
  Value get(std::string_view name, const Werte& args) override {
    auto it = werte_.find(gross(name));
    if (it != werte_.end()) return it->second;
    return Knoten::get(name, args);
  }
  // Takes any name and any value without an error. The key is in upper case so that get finds it
  // however the name is written.
  void set(std::string_view name, const Value& v, const Werte&) override { werte_[gross(name)] = v; }

 protected:
  // Belongs to this one node. Reading Font or PageSetup again makes a new node with an empty map,
  // so a remembered value is visible only through the object it was set on.
  std::map<std::string, Value> werte_;
};

}  // namespace

// Raises an error that carries the description and the operation, such as "Range:Value". It does
// not return, and callers rely on that when they go on with a pointer they have just checked.
[[noreturn]] void autoFehler(std::string_view operation, const std::string& beschreibung) {
  lang::raiseError(lang::kGenUnsupported, beschreibung, std::string(operation));
}

// The base knows no properties. Derived classes handle their own names first and come here with
// the rest.
Value Knoten::get(std::string_view name, const Werte&) { unbekannt(art(), name); }
void Knoten::set(std::string_view name, const Value&, const Werte&) { unbekannt(art(), name); }
// Many derived classes also send unknown names from get to call. A class that does so must
// override call and let it end in unbekannt, forwarding to get only names that get answers itself;
// otherwise the two would call each other without end.
Value Knoten::call(std::string_view name, const Werte& args) {
  // A property read with arguments is a call as well (Range("A1")).
  return get(name, args);
}

// Wraps a node into a new object of the common class. Two wraps of the same node are different
// objects, but changes made through one show in the other.
Value alsWert(std::shared_ptr<Knoten> k) {
  lang::ObjectRef o = klasse().instantiate();
  static_cast<AutoObjekt&>(*o).k = std::move(k);
  return Value(o);
}

// Gives null for a value that is not an object and for an object of another class. Callers make
// use of this: a chart series takes a range object or a text, and SetSourceData turns the null
// into its own error.
std::shared_ptr<Knoten> knotenVon(const Value& v) {
  if (!v.isObject()) return nullptr;
  auto* o = dynamic_cast<AutoObjekt*>(v.object().get());
  return o ? o->k : nullptr;
}

namespace {
// The entry check for autoGet, autoSet and autoCall: a value that is no automation object raises
// an error naming the member asked for.
std::shared_ptr<Knoten> pruefe(const Value& o, std::string_view name) {
  auto k = knotenVon(o);
  if (!k) lang::raiseError(lang::kGenNoMethod, "No exported method", std::string(name));
  return k;
}
}  // namespace

Value autoGet(const Value& o, std::string_view name, const Werte& args) { return pruefe(o, name)->get(name, args); }
void autoSet(const Value& o, std::string_view name, const Value& v, const Werte& args) {
  pruefe(o, name)->set(name, v, args);
}
Value autoCall(const Value& o, std::string_view name, const Werte& args) { return pruefe(o, name)->call(name, args); }

// ---- ranges ----------------------------------------------------------------------

Value blattWert(const std::shared_ptr<Anwendung>& app, const std::shared_ptr<Mappe>& m, Blatt* b);

namespace {

class BereichK;
class BlattK;
class DiagrammK;

// The cells a reference covers, whole columns and rows cut to the used part.
struct Flaeche {
  int r1, c1, r2, c2;
};
// A range made by EntireColumn has row1 = 1 and row2 = 0; on a sheet with 20 used rows the result
// runs from row 1 to 20. At least one row or column remains, so an empty sheet still gives an area
// to walk over.
Flaeche flaeche(const Blatt& b, const Bezug& z) {
  Flaeche f{z.row1, z.col1, z.row2, z.col2};
  if (z.ganzeSpalten) f.r2 = std::max(1, b.zeilenAnzahl());
  if (z.ganzeZeilen) f.c2 = std::max(1, b.spaltenAnzahl());
  return f;
}

// Moves the relative references of a German formula by rows and columns
// (what the spreadsheet does when one formula is written into a range).
std::string verschieben(const std::string& f, int dr, int dc) {
  // Example: "=A1+$B$2" moved by one row and two columns becomes "=C2+$B$2". The text is read once
  // from left to right; string literals, function names and sheet names are copied, and only words
  // shaped like a cell reference are changed.
  if (dr == 0 && dc == 0) return f;
  std::string out;
  std::size_t i = 0;
  while (i < f.size()) {
    const char c = f[i];
    // A string literal is copied whole, so "A1" inside quotes is not moved. A doubled quote needs
    // no care of its own: it ends one literal and starts the next, and both are copied. Without a
    // closing quote the rest of the formula counts as literal.
    if (c == '"') {
      const std::size_t e = f.find('"', i + 1);
      const std::size_t ende = e == std::string::npos ? f.size() : e + 1;
      out.append(f, i, ende - i);
      i = ende;
      continue;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '$') {
      // Takes the longest run of letters, digits, "$", "_" and ".", so "$A$1" is judged as one
      // word and a longer name is not taken for the reference it begins with.
      std::size_t e = i;
      while (e < f.size() && (std::isalnum(static_cast<unsigned char>(f[e])) || f[e] == '$' || f[e] == '_' || f[e] == '.'))
        ++e;
      const std::string w = f.substr(i, e - i);
      // What follows the word decides: LOG10( is a function and AB1! a sheet name, though both
      // look like cells.
      const bool funktion = e < f.size() && f[e] == '(';
      const bool vorBlatt = e < f.size() && f[e] == '!';
      // A cell reference: [$]letters[$]digits.
      std::size_t p = 0;
      const bool colAbs = p < w.size() && w[p] == '$';
      if (colAbs) ++p;
      const std::size_t la = p;
      while (p < w.size() && std::isalpha(static_cast<unsigned char>(w[p]))) ++p;
      const std::size_t le = p;
      const bool rowAbs = p < w.size() && w[p] == '$';
      if (rowAbs) ++p;
      const std::size_t da = p;
      while (p < w.size() && std::isdigit(static_cast<unsigned char>(w[p]))) ++p;
      // One to three letters, at least one digit and nothing left over: "AB12" and "$C$4" qualify,
      // while "Summe1" has too many letters and "A1B" a remainder.
      if (!funktion && !vorBlatt && le > la && le - la <= 3 && p > da && p == w.size()) {
        int col = spaltenNummer(w.substr(la, le - la));
        int row = std::atoi(w.substr(da).c_str());
        if (!colAbs) col += dc;
        if (!rowAbs) row += dr;
        // A reference pushed off the top or left edge turns into the German text of the reference
        // error instead of a cell that does not exist.
        if (col < 1 || row < 1) {
          out += "#BEZUG!";
        } else {
          out += (colAbs ? "$" : "") + spaltenBuchstaben(col) + (rowAbs ? "$" : "") + std::to_string(row);
        }
      } else {
        out += w;
      }
      i = e;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

// A cell that was never written (null) and an empty one both read as NIL. For a formula,
// formelText says which field holds the last computed result, formelWert for a text or zahl for a
// number.
Value zellWert(const Zelle* z) {
  if (!z) return Value();
  switch (z->art) {
    case Zelle::Art::Leer: return Value();
    case Zelle::Art::Text: return Value(z->text);
    case Zelle::Art::Zahl: return Value(z->zahl);
    case Zelle::Art::Logisch: return Value(z->zahl != 0);
    case Zelle::Art::Formel: return z->formelText ? Value(z->formelWert) : Value(z->zahl);
  }
  return Value();
}

// A cell's value as the spreadsheet hands it out: a number shown with a
// date format (not a time alone) is a date.
Value zellWert(const Blatt& b, int row, int col) {
  const Zelle* z = b.zelle(row, col);
  // Numbers below 1 have no day part and stay numbers, so 0.5 is not turned into a date.
  if (z && z->art == Zelle::Art::Zahl && z->zahl >= 1) {
    const std::string fmt = zahlenformatVon(b, row, col);
    const std::string g = gross(fmt);
    // The letters of day (T) or year (J) in the German format separate dates from times:
    // "TT.MM.JJJJ" gives a date, "hh:mm" the plain number.
    if (istDatumsformat(fmt) && (g.find('T') != std::string::npos || g.find('J') != std::string::npos))
      return Value::date(julianTag(z->zahl));
  }
  return zellWert(z);
}

// Writes a value into a cell as if it had been typed in: "=A1" becomes a formula and keeps its
// "=", a lone "=" is text, "'=A1" is the text "=A1", and "" or NIL empties the cell.
void zellSetzen(Zelle& z, const Value& v, std::string_view op) {
  // The cell is reset completely so that no formula result or text of the old content remains; the
  // format number is carried over, since writing a value does not change the look.
  const int format = z.format;
  z = Zelle{};
  z.format = format;
  if (v.isNil()) return;
  if (v.isText()) {
    if (v.text().empty()) return;
    if (v.text()[0] == '=' && v.text().size() > 1) {
      z.art = Zelle::Art::Formel;
      z.text = v.text();
    } else if (v.text()[0] == '\'') {
      // The spreadsheet's text prefix: what follows is text as it stands,
      // a leading "=" too.
      z.art = Zelle::Art::Text;
      z.text = v.text().substr(1);
      if (z.text.empty()) z.art = Zelle::Art::Leer;
    } else {
      z.art = Zelle::Art::Text;
      z.text = v.text();
    }
  } else if (v.isLogical()) {
    z.art = Zelle::Art::Logisch;
    // Stored as 1 although zahl turns true into -1: inside the workbook a logical is 0 or 1, and
    // -1 belongs to the conversion of arguments.
    z.zahl = v.logical() ? 1 : 0;
  } else if (v.isNumber()) {
    z.art = Zelle::Art::Zahl;
    z.zahl = v.asDouble();
  } else if (v.isDate()) {
    // Three outcomes: an empty date (day number 0) empties the cell, a day the system can count
    // becomes its number, and a day without a number is stored as text.
    const std::optional<double> tag = v.julian() ? tagNummer(v.julian()) : std::optional<double>(0);
    z.art = !v.julian() ? Zelle::Art::Leer : tag ? Zelle::Art::Zahl : Zelle::Art::Text;
    z.zahl = tag ? *tag : 0;
    // a day the 1900 system has no number for stays its text
    if (!tag) z.text = datumAlsText(v.julian());
  } else {
    autoFehler(op, "Typen unvertr\x84glich");
  }
}

// A format member applied to every cell of a range (or to its columns or
// rows when the range is whole columns or rows).
template <class F>
void formatieren(Blatt& b, const Bezug& z, F f) {
  // Whole columns keep one format per column in spaltenFormat, an index into formate, so cells
  // that have no format need not be created. The callback receives row 0 as the mark for the
  // column itself.
  if (z.ganzeSpalten) {
    for (int c = z.col1; c <= z.col2; ++c) {
      auto it = b.spaltenFormat.find(c);
      if (it == b.spaltenFormat.end()) {
        // The index is taken before emplace_back, so it names the new entry. An index is stored
        // and not a pointer, because growing the vector moves its elements.
        b.spaltenFormat[c] = static_cast<int>(b.formate.size());
        b.formate.emplace_back();
        it = b.spaltenFormat.find(c);
      }
      f(b.formate[static_cast<std::size_t>(it->second)], 0, c);
      // Cells with formats of their own get the setting as well.
      for (int r = 1; r <= b.zeilenAnzahl(); ++r)
        if (b.formatVon(r, c)) f(b.formatSchreiben(r, c), r, c);
    }
    return;
  }
  // The same for whole rows: one format per row, column 0 as the mark, and after that the cells of
  // the row that have a format of their own, as far as the row is filled.
  if (z.ganzeZeilen) {
    for (int r = z.row1; r <= z.row2; ++r) {
      auto it = b.zeilenFormat.find(r);
      if (it == b.zeilenFormat.end()) {
        b.zeilenFormat[r] = static_cast<int>(b.formate.size());
        b.formate.emplace_back();
        it = b.zeilenFormat.find(r);
      }
      f(b.formate[static_cast<std::size_t>(it->second)], r, 0);
      const auto* zeile = r <= b.zeilenAnzahl() ? &b.zeilen[static_cast<std::size_t>(r - 1)] : nullptr;
      if (zeile)
        for (int c = 1; c <= static_cast<int>(zeile->size()); ++c)
          if (b.formatVon(r, c)) f(b.formatSchreiben(r, c), r, c);
    }
    return;
  }
  // For a plain rectangle every cell gets a format of its own, empty cells included, so borders
  // and fills also show where there is no value.
  for (int r = z.row1; r <= z.row2; ++r)
    for (int c = z.col1; c <= z.col2; ++c) f(b.formatSchreiben(r, c), r, c);
}

// A rectangle on one sheet, and the object behind Range, Cells, Rows, Columns and Selection. It
// must be held by a shared_ptr before Font, Interior or Borders are read, because these nodes keep
// the range through shared_from_this.
class BereichK : public Knoten, public std::enable_shared_from_this<BereichK> {
 public:
  BereichK(std::shared_ptr<Anwendung> app, std::shared_ptr<Mappe> m, Blatt* b, Bezug z)
      : Knoten(std::move(app)), mappe(std::move(m)), blatt(b), bezug(z) {}
  std::string_view art() const override { return "Range"; }
  Value get(std::string_view name, const Werte& args) override;
  void set(std::string_view name, const Value& v, const Werte& args) override;
  Value call(std::string_view name, const Werte& args) override;

  // Keeps the workbook alive while the range exists. The sheet is a bare pointer into it and stays
  // valid as long as the sheet remains in that workbook.
  std::shared_ptr<Mappe> mappe;
  Blatt* blatt;
  Bezug bezug;
  int zaehlen = 0;  // Count: 0 the cells, 1 the rows, 2 the columns
  // The reference as charts store it: 'Tabelle1'!B3 for one cell, 'Tabelle1'!A1:B5 for a block,
  // 'Tabelle1'!A:C for whole columns and 'Tabelle1'!2:4 for whole rows. The sheet name is quoted
  // in each case.
  std::string refText() const {
    std::string s = spaltenBuchstaben(bezug.col1) + (bezug.ganzeSpalten ? "" : std::to_string(bezug.row1));
    if (bezug.ganzeZeilen) s = std::to_string(bezug.row1);
    const bool eine = bezug.row1 == bezug.row2 && bezug.col1 == bezug.col2;
    if (!eine || bezug.ganzeSpalten || bezug.ganzeZeilen) {
      if (bezug.ganzeZeilen) s += ":" + std::to_string(bezug.row2);
      else s += ":" + spaltenBuchstaben(bezug.col2) + (bezug.ganzeSpalten ? "" : std::to_string(bezug.row2));
    }
    return "'" + blatt->name + "'!" + s;
  }
  // Clears the flag behind Workbook.Saved; members that change cells or formats call it before
  // they do.
  void geaendert() { mappe->gespeichert = false; }
};

// Turns a reference text or a defined name into a range. The text may name another sheet, so the
// result lies on ziel, which need not be the sheet b the search started from.
std::shared_ptr<BereichK> bereich(const std::shared_ptr<Anwendung>& app, const std::shared_ptr<Mappe>& m, Blatt* b,
                                  const Value& ref, std::string_view op) {
  if (!ref.isText()) autoFehler(op, "Bezug ist kein Text");
  Bezug z;
  Blatt* ziel = nullptr;
  // bezugLesen sets the rows last: a reference read whose sheet is missing
  if (!bezugOderName(*m, b, ref.text(), ziel, z))
    autoFehler(op, z.row1 && !z.blatt.empty() ? "Blatt fehlt: " + z.blatt : "Bezug ung\x81ltig: " + ref.text());
  return std::make_shared<BereichK>(app, m, ziel, z);
}

// Font, interior and the borders of a range.
class FormatK : public Beutel {
 public:
  // One class serves the three parts, and teil_ decides which names are understood. kante_ matters
  // for the borders alone and is 0 for the other two.
  enum class Teil { Schrift, Innen, Rand };
  FormatK(std::shared_ptr<BereichK> r, Teil t, int kante) : Beutel(r->appRef()), r_(std::move(r)), teil_(t), kante_(kante) {}
  std::string_view art() const override { return teil_ == Teil::Schrift ? "Font" : teil_ == Teil::Innen ? "Interior" : "Border"; }
  // Answers from the top left cell for the whole range, even where the cells differ. Without a
  // setting it gives fixed defaults: not bold, not italic, size 10, Arial, and -4142 for no fill.
  // Other names come from the remembered settings.
  Value get(std::string_view name, const Werte& args) override {
    const Format* f = r_->blatt->formatVon(r_->bezug.row1, r_->bezug.col1);
    if (teil_ == Teil::Schrift) {
      if (ist(name, "Bold")) return Value(f && f->bold.value_or(false));
      if (ist(name, "Italic")) return Value(f && f->italic.value_or(false));
      if (ist(name, "Size")) return Value(f && f->size ? *f->size : 10.0);
      if (ist(name, "Name")) return Value(f && f->font ? *f->font : std::string("Arial"));
    }
    if (teil_ == Teil::Innen && ist(name, "ColorIndex")) return Value(f && f->fillIndex ? *f->fillIndex : -4142);
    return Beutel::get(name, args);
  }
  // Each lambda converts the value in its capture, before the first cell is visited, so a value of
  // the wrong type raises the error with no cell changed. Names handled here return at once; the
  // others are remembered by Beutel::set.
  void set(std::string_view name, const Value& v, const Werte& args) override {
    const std::string op = std::string(art()) + ":" + std::string(name);
    r_->geaendert();
    if (teil_ == Teil::Schrift) {
      if (ist(name, "Bold")) return alle([b = logisch(v, op)](Format& f, int, int) { f.bold = b; });
      if (ist(name, "Italic")) return alle([b = logisch(v, op)](Format& f, int, int) { f.italic = b; });
      // A logical is taken as it is; as a number, -4142 means no underline and every other value
      // underlines.
      if (ist(name, "Underline"))
        return alle([b = v.isLogical() ? v.logical() : zahl(v, op) != -4142](Format& f, int, int) { f.underline = b; });
      if (ist(name, "Size")) return alle([s = zahl(v, op)](Format& f, int, int) { f.size = s; });
      if (ist(name, "Name")) return alle([s = text(v, op)](Format& f, int, int) { f.font = s; });
      if (ist(name, "ColorIndex")) return alle([i = ganz(v, op)](Format& f, int, int) { f.colorIndex = i; });
      if (ist(name, "Color")) return alle([i = std::lround(zahl(v, op))](Format& f, int, int) { f.color = i; });
    } else if (teil_ == Teil::Innen) {
      if (ist(name, "ColorIndex"))
        return alle([i = ganz(v, op)](Format& f, int, int) {
          // Taking the fill away clears both the palette index and the direct colour, so a colour
          // set earlier through Color does not show again.
          if (i == -4142) f.fillIndex.reset(), f.fill.reset();
          else f.fillIndex = i;
        });
      if (ist(name, "Color")) return alle([i = std::lround(zahl(v, op))](Format& f, int, int) { f.fill = i; });
    } else {
      const bool stil = ist(name, "LineStyle"), staerke = ist(name, "Weight"), farbe = ist(name, "ColorIndex");
      if (stil || staerke || farbe) {
        const int wert = ganz(v, op);
        // Borders go cell by cell through randSetzen instead of formatieren, because which edge is
        // written depends on where the cell lies in the range.
        randSetzen(kante_, [&](Format::Rand& r) {
          if (stil) r.lineStyle = wert;
          else if (staerke) r.weight = wert;
          else r.colorIndex = wert;
        });
        return;
      }
    }
    Beutel::set(name, v, args);
  }
  // The edges of a border index on a range: 7 left, 8 top, 9 bottom, 10
  // right of the outline; 11 the vertical and 12 the horizontal lines
  // inside; 0 every edge of every cell.
  template <class F>
  void randSetzen(int kante, F f) {
    // Example: index 12 on A1:A3 sets the bottom edge of rows 1 and 2 and the top edge of rows 2
    // and 3, so both neighbours of an inner line agree.
    Blatt& b = *r_->blatt;
    const Flaeche a = flaeche(b, r_->bezug);
    for (int r = a.r1; r <= a.r2; ++r)
      for (int c = a.c1; c <= a.c2; ++c) {
        // The four edges 7 to 10 lie at 0 to 3 in the array. The indices 5 and 6, which Borders
        // lets through, reach the default branch and change nothing.
        auto rand = [&](int e) { f(b.formatSchreiben(r, c).rand[e - 7]); };
        switch (kante) {
          case 7: if (c == a.c1) rand(7); break;
          case 8: if (r == a.r1) rand(8); break;
          case 9: if (r == a.r2) rand(9); break;
          case 10: if (c == a.c2) rand(10); break;
          case 11: if (c < a.c2) rand(10); if (c > a.c1) rand(7); break;
          case 12: if (r < a.r2) rand(9); if (r > a.r1) rand(8); break;
          case 0: for (int e = 7; e <= 10; ++e) rand(e); break;
          default: break;
        }
      }
  }

 private:
  template <class F>
  void alle(F f) { formatieren(*r_->blatt, r_->bezug, f); }
  std::shared_ptr<BereichK> r_;
  Teil teil_;
  int kante_;
};

// Names are tried in turn, and what is not found goes on to call. Members that give a part of the
// range build a new BereichK and leave this one as it is.
Value BereichK::get(std::string_view name, const Werte& args) {
  const std::string op = "Range:" + std::string(name);
  Blatt& b = *blatt;
  if (ist(name, "Value") || ist(name, "Value2")) {
    // One cell gives its plain value. Any larger range, and whole columns or rows even with a
    // single used cell, gives an array of rows, so callers index it as [row][column].
    if (bezug.row1 == bezug.row2 && bezug.col1 == bezug.col2 && !bezug.ganzeSpalten && !bezug.ganzeZeilen) {
      berechnen(*mappe, b, bezug.row1, bezug.col1, bezug.row1, bezug.col1);
      return zellWert(b, bezug.row1, bezug.col1);
    }
    const Flaeche f = flaeche(b, bezug);
    // Formulas in the area are computed before reading; without this the cells would still hold
    // the result of the last calculation.
    berechnen(*mappe, b, f.r1, f.c1, f.r2, f.c2);
    Value rows = Value::newArray();
    for (int r = f.r1; r <= f.r2; ++r) {
      Value row = Value::newArray();
      for (int c = f.c1; c <= f.c2; ++c) row.arr().items.push_back(zellWert(b, r, c));
      rows.arr().items.push_back(row);
    }
    return rows;
  }
  if (ist(name, "Text")) {
    // The text as displayed, for the top left cell alone, computed first like the value.
    berechnen(*mappe, b, bezug.row1, bezug.col1, bezug.row1, bezug.col1);
    return Value(zellText(b, bezug.row1, bezug.col1));
  }
  // Formulas are stored in German; Formula translates them on the way out and FormulaLocal gives
  // the stored text. A cell without a formula gives its raw value, so a date comes out as its
  // number here, unlike under Value.
  if (ist(name, "Formula") || ist(name, "FormulaLocal")) {
    const Zelle* z = b.zelle(bezug.row1, bezug.col1);
    if (z && z->art == Zelle::Art::Formel) return Value(ist(name, "Formula") ? formelEnglisch(z->text) : z->text);
    return zellWert(z);
  }
  if (ist(name, "NumberFormat") || ist(name, "NumberFormatLocal")) {
    const Format* f = b.formatVon(bezug.row1, bezug.col1);
    return Value(f && f->numberFormat ? *f->numberFormat : std::string("Standard"));
  }
  if (ist(name, "Font")) return alsWert(std::make_shared<FormatK>(shared_from_this(), FormatK::Teil::Schrift, 0));
  if (ist(name, "Interior")) return alsWert(std::make_shared<FormatK>(shared_from_this(), FormatK::Teil::Innen, 0));
  if (ist(name, "Borders")) {
    // Without an index the border node covers every edge of every cell (0).
    const int kante = args.empty() || arg(args, 0).isNil() ? 0 : ganz(arg(args, 0), op);
    if (kante != 0 && (kante < 5 || kante > 12)) autoFehler(op, "Rand ung\x81ltig");
    return alsWert(std::make_shared<FormatK>(shared_from_this(), FormatK::Teil::Rand, kante));
  }
  if (ist(name, "Row")) return Value(static_cast<double>(bezug.row1));
  if (ist(name, "Column")) return Value(static_cast<double>(bezug.col1));
  if (ist(name, "Count")) {
    const Flaeche f = flaeche(b, bezug);
    const int zeilen = f.r2 - f.r1 + 1, spalten = f.c2 - f.c1 + 1;
    // For B2:D5 the plain count is 12; a view made by Rows counts 4 and one made by Columns counts
    // 3.
    return Value(static_cast<double>(zaehlen == 1 ? zeilen : zaehlen == 2 ? spalten : zeilen * spalten));
  }
  if (ist(name, "ColumnWidth")) return Value(b.breiten.count(bezug.col1) ? b.breiten[bezug.col1] : 8.43);
  if (ist(name, "RowHeight")) return Value(b.hoehen.count(bezug.row1) ? b.hoehen[bezug.row1] : 12.75);
  if (ist(name, "Address")) return Value(refText().substr(refText().find('!') + 1));
  if (ist(name, "Rows") || ist(name, "Columns")) {
    const Flaeche f = flaeche(b, bezug);
    // Without an argument the result covers the same cells and differs only in what Count counts.
    if (args.empty()) {
      auto sicht = std::make_shared<BereichK>(app_, mappe, blatt, bezug);
      sicht->zaehlen = ist(name, "Rows") ? 1 : 2;
      return alsWert(sicht);
    }
    const int n = ganz(arg(args, 0), op);
    Bezug z = bezug;
    // The number counts from the start of the range: Rows(2) of B2:D5 is B3:D3. The flag of the
    // other direction is cleared because the result is bounded that way now.
    if (ist(name, "Rows")) z.row1 = z.row2 = f.r1 + n - 1, z.ganzeSpalten = false;
    else z.col1 = z.col2 = f.c1 + n - 1, z.ganzeZeilen = false;
    return alsWert(std::make_shared<BereichK>(app_, mappe, blatt, z));
  }
  if (ist(name, "Cells")) {
    // Also relative to the top left cell: Cells(2, 3) of B2:D5 is D3. A missing column means 1.
    // The result may lie outside the range.
    const int r = ganz(arg(args, 0), op), c = args.size() > 1 ? ganz(arg(args, 1), op) : 1;
    Bezug z{"", bezug.row1 + r - 1, bezug.col1 + c - 1, bezug.row1 + r - 1, bezug.col1 + c - 1};
    return alsWert(std::make_shared<BereichK>(app_, mappe, blatt, z));
  }
  if (ist(name, "EntireColumn")) {
    Bezug z = bezug;
    // row2 = 0 is no usable end; it is the flag ganzeSpalten that makes flaeche put the last used
    // row there. EntireRow does the same with the columns.
    z.row1 = 1, z.row2 = 0, z.ganzeSpalten = true, z.ganzeZeilen = false;
    return alsWert(std::make_shared<BereichK>(app_, mappe, blatt, z));
  }
  if (ist(name, "EntireRow")) {
    Bezug z = bezug;
    z.col1 = 1, z.col2 = 0, z.ganzeZeilen = true, z.ganzeSpalten = false;
    return alsWert(std::make_shared<BereichK>(app_, mappe, blatt, z));
  }
  if (ist(name, "HorizontalAlignment")) {
    const Format* f = b.formatVon(bezug.row1, bezug.col1);
    return Value(static_cast<double>(f && f->hAlign ? *f->hAlign : 1));
  }
  if (ist(name, "Worksheet") || ist(name, "Parent")) return call("Worksheet", args);
  return call(name, args);
}

// The workbook is marked as changed before the name is looked at. Values go through zellSetzen
// cell by cell, formats through formatieren, and names that nobody handles end in the error of
// Knoten::set.
void BereichK::set(std::string_view name, const Value& v, const Werte& args) {
  const std::string op = "Range:" + std::string(name);
  Blatt& b = *blatt;
  geaendert();
  if (ist(name, "Value") || ist(name, "Value2") || ist(name, "Formula") || ist(name, "FormulaLocal")) {
    const Flaeche f = flaeche(b, bezug);
    // The array decides how much is written, not the size of the range. An element that is an
    // array fills a row of its own; plain elements run to the right in the first row, so {1, 2, 3}
    // on A1 fills A1, B1 and C1. Formulas inside the array are written as given, without moving
    // their references.
    if (v.isArray()) {  // an array of rows fills the range from its top left
      const auto& rows = v.arr().items;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].isArray()) {
          const auto& cells = rows[i].arr().items;
          for (std::size_t j = 0; j < cells.size(); ++j)
            zellSetzen(b.zelleSchreiben(f.r1 + static_cast<int>(i), f.c1 + static_cast<int>(j)), cells[j], op);
        } else {
          zellSetzen(b.zelleSchreiben(f.r1, f.c1 + static_cast<int>(i)), rows[i], op);
        }
      }
      return;
    }
    for (int r = f.r1; r <= f.r2; ++r)
      for (int c = f.c1; c <= f.c2; ++c) {
        Zelle& z = b.zelleSchreiben(r, c);
        zellSetzen(z, v, op);
        // The formula is meant for the first cell and adjusted for the others: "=A1*2" written
        // into B1:B3 becomes "=A1*2", "=A2*2" and "=A3*2".
        if (z.art == Zelle::Art::Formel) z.text = verschieben(z.text, r - f.r1, c - f.c1);
      }
    return;
  }
  if (ist(name, "NumberFormat") || ist(name, "NumberFormatLocal")) {
    const std::string t = text(v, op);
    formatieren(b, bezug, [&](Format& f, int, int) { f.numberFormat = t; });
    return;
  }
  if (ist(name, "HorizontalAlignment")) {
    const int a = ganz(v, op);
    formatieren(b, bezug, [&](Format& f, int, int) { f.hAlign = a; });
    return;
  }
  if (ist(name, "VerticalAlignment")) {
    const int a = ganz(v, op);
    formatieren(b, bezug, [&](Format& f, int, int) { f.vAlign = a; });
    return;
  }
  if (ist(name, "WrapText")) {
    const bool w = logisch(v, op);
    formatieren(b, bezug, [&](Format& f, int, int) { f.wrap = w; });
    return;
  }
  if (ist(name, "ColumnWidth")) {
    const double w = zahl(v, op);
    // Whole rows made by EntireRow have col2 = 0, in which case col1 alone is set. A fixed width
    // and the automatic one exclude each other, so setting one removes the other; Autofit does the
    // reverse.
    for (int c = bezug.col1; c <= (bezug.col2 ? bezug.col2 : bezug.col1); ++c) b.breiten[c] = w, b.autoBreite.erase(c);
    return;
  }
  if (ist(name, "RowHeight")) {
    const double h = zahl(v, op);
    const Flaeche f = flaeche(b, bezug);
    for (int r = f.r1; r <= f.r2; ++r) b.hoehen[r] = h;
    return;
  }
  if (ist(name, "Bold") || ist(name, "Italic") || ist(name, "Size")) {  // font shortcuts
    // A font node made for this one call; it understands the same names and writes to the same
    // cells.
    FormatK(shared_from_this(), FormatK::Teil::Schrift, 0).set(name, v, args);
    return;
  }
  if (ist(name, "ColorIndex")) {
    FormatK(shared_from_this(), FormatK::Teil::Innen, 0).set(name, v, args);
    return;
  }
  if (ist(name, "MergeCells") || ist(name, "IndentLevel") || ist(name, "Orientation") || ist(name, "ShrinkToFit") ||
      ist(name, "Locked"))
    return;  // settings the written workbook does not carry
  Knoten::set(name, v, args);
}

// Runs from the last row upwards so that each cell is read before another lands on it: with n = 2,
// row 5 goes to 7 before row 3 goes to 5. Row r1 and those below are emptied as they move.
void zeilenVerschieben(Blatt& b, const Flaeche& f, int n) {
  // Cells of columns c1..c2 from row r1 on move n rows down.
  for (int r = b.zeilenAnzahl(); r >= f.r1; --r)
    for (int c = f.c1; c <= f.c2; ++c) {
      const Zelle* q = b.zelle(r, c);
      if (!q) continue;
      // Copied before the write, because writing below the used part can make the sheet grow and
      // leave q pointing at old storage.
      Zelle kopie = *q;
      b.zelleSchreiben(r + n, c) = kopie;
      b.zelleSchreiben(r, c) = Zelle{};
    }
}

Value BereichK::call(std::string_view name, const Werte& args) {
  const std::string op = "Range:" + std::string(name);
  Blatt& b = *blatt;
  Anwendung& a = *app_;
  // Selecting a range also makes its workbook and its sheet the active ones. The selection is held
  // in the application, where Selection, FreezePanes and Charts.Add look for it.
  if (ist(name, "Select") || ist(name, "Activate")) {
    a.auswahlMappe = mappe, a.auswahlBlatt = blatt, a.auswahl = bezug, a.hatAuswahl = true;
    for (std::size_t i = 0; i < a.mappen.size(); ++i)
      if (a.mappen[i] == mappe) a.aktiv = static_cast<int>(i);
    for (std::size_t i = 0; i < mappe->blaetter.size(); ++i)
      if (mappe->blaetter[i].get() == blatt) mappe->aktiv = static_cast<int>(i);
    return Value(true);
  }
  if (ist(name, "Insert")) {
    geaendert();
    // Without a direction whole columns push to the right and everything else downwards. Of the
    // two numbers, -4161 is the one that moves cells right.
    const int richtung = args.empty() || arg(args, 0).isNil() ? (bezug.ganzeSpalten ? -4161 : -4121) : ganz(arg(args, 0), op);
    if (a.hatAusschnitt && a.ausschnittBlatt == blatt && a.ausschnitt.ganzeSpalten && bezug.ganzeSpalten) {
      // Inserting cut columns: they move in front of the target.
      const int von = a.ausschnitt.col1, bis = a.ausschnitt.col2, breite = bis - von + 1;
      std::vector<std::vector<Zelle>> teile;
      // The cut columns are copied out of each row before spaltenLoeschen removes them. Rows that
      // end earlier are padded with empty cells, so each piece has the full width.
      for (auto& zeile : b.zeilen) {
        std::vector<Zelle> t;
        for (int c = von; c <= bis; ++c)
          t.push_back(c <= static_cast<int>(zeile.size()) ? zeile[static_cast<std::size_t>(c - 1)] : Zelle{});
        teile.push_back(std::move(t));
      }
      b.spaltenLoeschen(von, bis);
      // Deleting the cut columns shifts a target on their right: with B:C cut and an insert at F
      // (6), F is column 4 afterwards and the cells go in there. A target on the left keeps its
      // number.
      int ziel = bezug.col1 > bis ? bezug.col1 - breite : bezug.col1;
      for (std::size_t r = 0; r < b.zeilen.size(); ++r) {
        auto& zeile = b.zeilen[r];
        // A short row is lengthened up to the column before the target, because insert needs a
        // position inside the row.
        if (static_cast<int>(zeile.size()) < ziel - 1) zeile.resize(static_cast<std::size_t>(ziel - 1));
        zeile.insert(zeile.begin() + (ziel - 1), teile[r].begin(), teile[r].end());
      }
      // The cut is used up, so the next Insert makes empty columns again.
      a.hatAusschnitt = false;
      return Value(true);
    }
    const Flaeche f = flaeche(b, bezug);
    if (bezug.ganzeZeilen) {
      b.zeilenEinfuegen(f.r1, f.r2 - f.r1 + 1);
    } else if (bezug.ganzeSpalten || richtung == -4161) {
      if (bezug.ganzeSpalten) {
        b.spaltenEinfuegen(f.c1, f.c2 - f.c1 + 1);
      } else {
        // Rows below the used part, and rows that end before the first column of the range, have
        // nothing to push and are left alone.
        for (int r = f.r1; r <= f.r2 && r <= b.zeilenAnzahl(); ++r) {
          auto& zeile = b.zeilen[static_cast<std::size_t>(r - 1)];
          if (f.c1 <= static_cast<int>(zeile.size()))
            zeile.insert(zeile.begin() + (f.c1 - 1), static_cast<std::size_t>(f.c2 - f.c1 + 1), Zelle{});
        }
      }
    } else {
      // Makes room for as many rows as the range has, in its columns only; cells to the left and
      // right stay where they are.
      zeilenVerschieben(b, f, f.r2 - f.r1 + 1);
    }
    return Value(true);
  }
  if (ist(name, "Delete")) {
    geaendert();
    const Flaeche f = flaeche(b, bezug);
    if (bezug.ganzeSpalten) {
      b.spaltenLoeschen(f.c1, f.c2);
    } else if (bezug.ganzeZeilen) {
      // Limits the end to the rows that exist; a range wholly below them deletes nothing.
      const int bis = std::min(f.r2, b.zeilenAnzahl());
      if (f.r1 <= bis) b.zeilen.erase(b.zeilen.begin() + (f.r1 - 1), b.zeilen.begin() + bis);
    } else {  // cells: those below move up
      // Goes from top to bottom, so each cell is read before it is overwritten: deleting A2:A3
      // brings A4 to A2 and A5 to A3. Where nothing lies n rows below, the cell becomes empty.
      const int n = f.r2 - f.r1 + 1;
      for (int r = f.r1; r <= b.zeilenAnzahl(); ++r)
        for (int c = f.c1; c <= f.c2; ++c) {
          const Zelle* q = b.zelle(r + n, c);
          b.zelleSchreiben(r, c) = q ? *q : Zelle{};
        }
    }
    return Value(true);
  }
  // Only remembers the range. Cells move when Insert is called on whole columns of the same sheet
  // and the cut was of whole columns too.
  if (ist(name, "Cut")) {
    a.ausschnittMappe = mappe, a.ausschnittBlatt = blatt, a.ausschnitt = bezug, a.hatAusschnitt = true;
    return Value(true);
  }
  if (ist(name, "Autofit")) {
    const Flaeche f = flaeche(b, bezug);
    if (bezug.ganzeZeilen) return Value(true);  // row heights follow their fonts
    // Marks the column for an automatic width and removes a fixed one, which would otherwise still
    // be reported by ColumnWidth.
    for (int c = f.c1; c <= f.c2; ++c) b.autoBreite[c] = true, b.breiten.erase(c);
    return Value(true);
  }
  if (ist(name, "AutoFormat")) {
    // The format kinds of the spreadsheet: a bold head row and borders.
    geaendert();
    const Flaeche f = flaeche(b, bezug);
    for (int c = f.c1; c <= f.c2; ++c) b.formatSchreiben(f.r1, c).bold = true;
    return Value(true);
  }
  if (ist(name, "BorderAround")) {
    geaendert();
    FormatK k(shared_from_this(), FormatK::Teil::Rand, 0);
    // Missing or NIL arguments fall back to line style 1 and weight 2; the colour is written only
    // when one is given, so an existing one stays.
    const int stil = args.empty() || arg(args, 0).isNil() ? 1 : ganz(arg(args, 0), op);
    const int staerke = args.size() > 1 && !arg(args, 1).isNil() ? ganz(arg(args, 1), op) : 2;
    std::optional<int> farbe;
    if (args.size() > 2 && !arg(args, 2).isNil()) farbe = ganz(arg(args, 2), op);
    // Edges 7 to 10 give the outline alone; edge 0 would draw the inner lines as well.
    for (int e = 7; e <= 10; ++e)
      k.randSetzen(e, [&](Format::Rand& r) {
        r.lineStyle = stil, r.weight = staerke;
        if (farbe) r.colorIndex = farbe;
      });
    return Value(true);
  }
  if (ist(name, "ClearContents") || ist(name, "Clear")) {
    geaendert();
    const Flaeche f = flaeche(b, bezug);
    for (int r = f.r1; r <= std::min(f.r2, b.zeilenAnzahl()); ++r)
      for (int c = f.c1; c <= f.c2; ++c)
        if (b.zelle(r, c)) {
          // ClearContents carries the old format number over and Clear sets -1 instead. The number
          // is read before the cell is replaced. Cells that were never written are skipped, so
          // clearing does not enlarge the sheet.
          const int fmt = ist(name, "Clear") ? -1 : b.zelle(r, c)->format;
          b.zelleSchreiben(r, c) = Zelle{};
          b.zelleSchreiben(r, c).format = fmt;
        }
    return Value(true);
  }
  if (ist(name, "Worksheet")) {
    return blattWert(app_, mappe, blatt);
  }
  // Properties that may also be called with arguments. Each name here must be answered in get
  // itself, since get passes unknown names back to call.
  if (ist(name, "Value") || ist(name, "Text") || ist(name, "Font") || ist(name, "Interior") || ist(name, "Borders") ||
      ist(name, "Cells") || ist(name, "Rows") || ist(name, "Columns") || ist(name, "Formula") || ist(name, "Count") ||
      ist(name, "NumberFormat") || ist(name, "EntireColumn") || ist(name, "EntireRow") || ist(name, "Row") ||
      ist(name, "Column") || ist(name, "Address"))
    return get(name, args);
  unbekannt("Range", name);
}

// ---- sheets -------------------------------------------------------------------------

class SeiteK : public Beutel {
 public:
  SeiteK(std::shared_ptr<Anwendung> app, std::shared_ptr<Mappe> m, Blatt* b) : Beutel(std::move(app)), m_(std::move(m)), b_(b) {}
  std::string_view art() const override { return "PageSetup"; }
  // A known name is written to the page settings of the sheet, and every name is remembered as
  // well, so reading it through the same object gives back what was set. Unknown names are
  // therefore accepted without an error.
  void set(std::string_view name, const Value& v, const Werte& args) override {
    const std::string op = "PageSetup:" + std::string(name);
    Seite& s = b_->seite;
    m_->gespeichert = false;
    auto t = [&] { return v.isText() ? v.text() : text(v, op); };
    if (ist(name, "Orientation")) s.orientation = ganz(v, op);
    else if (ist(name, "LeftMargin")) s.left = zahl(v, op);
    else if (ist(name, "RightMargin")) s.right = zahl(v, op);
    else if (ist(name, "TopMargin")) s.top = zahl(v, op);
    else if (ist(name, "BottomMargin")) s.bottom = zahl(v, op);
    else if (ist(name, "HeaderMargin")) s.header = zahl(v, op);
    else if (ist(name, "FooterMargin")) s.footer = zahl(v, op);
    else if (ist(name, "CenterHeader")) s.centerHeader = t();
    else if (ist(name, "LeftHeader")) s.leftHeader = t();
    else if (ist(name, "RightHeader")) s.rightHeader = t();
    else if (ist(name, "CenterFooter")) s.centerFooter = t();
    else if (ist(name, "LeftFooter")) s.leftFooter = t();
    else if (ist(name, "RightFooter")) s.rightFooter = t();
    else if (ist(name, "PrintTitleRows")) s.printTitleRows = t();
    else if (ist(name, "Zoom")) {
      // A logical changes nothing: Zoom = .F. leaves the stored zoom as it was. The two page
      // counts below treat logicals the same way.
      if (v.isNumber()) s.zoom = ganz(v, op);
    } else if (ist(name, "FitToPagesWide")) {
      if (v.isNumber()) s.fitWide = ganz(v, op);
    } else if (ist(name, "FitToPagesTall")) {
      if (v.isNumber()) s.fitTall = ganz(v, op);
    } else if (ist(name, "PaperSize")) s.paperSize = ganz(v, op);
    Beutel::set(name, v, args);
  }

 private:
  std::shared_ptr<Mappe> m_;
  Blatt* b_;
};

// A sheet of a workbook. As with a range, the shared pointer keeps the workbook alive and the
// sheet itself is a bare pointer into it.
class BlattK : public Knoten {
 public:
  BlattK(std::shared_ptr<Anwendung> app, std::shared_ptr<Mappe> m, Blatt* b) : Knoten(std::move(app)), mappe(std::move(m)), blatt(b) {}
  std::string_view art() const override { return "Worksheet"; }
  Value get(std::string_view name, const Werte& args) override {
    const std::string op = "Worksheet:" + std::string(name);
    if (ist(name, "Name")) return Value(blatt->name);
    if (ist(name, "Range")) {
      if (args.size() > 1) {  // Range(cell1, cell2)
        const auto a = bereich(app_, mappe, blatt, arg(args, 0), op), b = bereich(app_, mappe, blatt, arg(args, 1), op);
        // The smallest rectangle holding both references, whatever their order: "C5" and "A2" give
        // A2:C5.
        Bezug z{"", std::min(a->bezug.row1, b->bezug.row1), std::min(a->bezug.col1, b->bezug.col1),
                std::max(a->bezug.row2, b->bezug.row2), std::max(a->bezug.col2, b->bezug.col2)};
        return alsWert(std::make_shared<BereichK>(app_, mappe, blatt, z));
      }
      return alsWert(bereich(app_, mappe, blatt, arg(args, 0), op));
    }
    if (ist(name, "Cells")) {
      if (args.empty()) {
        Bezug z;
        // The full size of an XLSX sheet. The whole-row and whole-column flags stay off, so
        // flaeche does not cut this range to the used part.
        z.row1 = 1, z.row2 = 1048576, z.col1 = 1, z.col2 = 16384;
        return alsWert(std::make_shared<BereichK>(app_, mappe, blatt, z));
      }
      const int r = ganz(arg(args, 0), op), c = args.size() > 1 ? ganz(arg(args, 1), op) : 1;
      if (r < 1 || c < 1) autoFehler(op, "Zelle ung\x81ltig");
      return alsWert(std::make_shared<BereichK>(app_, mappe, blatt, Bezug{"", r, c, r, c}));
    }
    if (ist(name, "Rows") || ist(name, "Columns")) {
      // A number or a single name is first made into a reference: Rows(3) reads "3:3", Columns(2)
      // reads "B:B" and Columns("C") reads "C:C".
      Value ref = arg(args, 0);
      if (ref.isNumber()) {
        const int n = ganz(ref, op);
        ref = Value(ist(name, "Rows") ? std::to_string(n) + ":" + std::to_string(n)
                                      : spaltenBuchstaben(n) + ":" + spaltenBuchstaben(n));
      } else if (ref.isText() && ref.text().find(':') == std::string::npos) {
        ref = Value(ref.text() + ":" + ref.text());
      }
      auto r = bereich(app_, mappe, blatt, ref, op);
      // bereich accepts any valid reference, so the kind is checked afterwards: Columns("3:4") is
      // refused although it can be read.
      if (ist(name, "Rows") && !r->bezug.ganzeZeilen) autoFehler(op, "keine Zeilen: " + ref.text());
      if (ist(name, "Columns") && !r->bezug.ganzeSpalten) autoFehler(op, "keine Spalten: " + ref.text());
      return alsWert(r);
    }
    if (ist(name, "UsedRange")) {
      // Starts at A1 even when the first rows are empty; an empty sheet gives the single cell A1.
      Bezug z{"", 1, 1, std::max(1, blatt->zeilenAnzahl()), std::max(1, blatt->spaltenAnzahl())};
      return alsWert(std::make_shared<BereichK>(app_, mappe, blatt, z));
    }
    if (ist(name, "PageSetup")) return alsWert(std::make_shared<SeiteK>(app_, mappe, blatt));
    if (ist(name, "Index")) {
      for (std::size_t i = 0; i < mappe->blaetter.size(); ++i)
        if (mappe->blaetter[i].get() == blatt) return Value(static_cast<double>(i + 1));
    }
    return call(name, args);
  }
  void set(std::string_view name, const Value& v, const Werte& args) override {
    if (ist(name, "Name")) {
      const std::string n = text(v, "Worksheet:Name");
      Blatt* anderes = mappe->blatt(n);
      // A name must have 1 to 31 bytes, none of the listed characters, and must not belong to
      // another sheet. Setting a sheet's present name again passes, because the sheet found is
      // this one.
      if (n.empty() || n.size() > 31 || (anderes && anderes != blatt) || n.find_first_of(":\\/?*[]") != std::string::npos)
        autoFehler("Worksheet:Name", "Blattname ung\x81ltig: " + n);
      blatt->name = n;
      mappe->gespeichert = false;
      return;
    }
    // Accepted without effect, so programs that hide or show a sheet go on without an error.
    if (ist(name, "Visible")) return;
    Knoten::set(name, v, args);
  }
  Value call(std::string_view name, const Werte& args) override {
    // Makes the sheet and its workbook active. Unlike Select on a range it leaves the remembered
    // selection alone.
    if (ist(name, "Activate") || ist(name, "Select")) {
      for (std::size_t i = 0; i < mappe->blaetter.size(); ++i)
        if (mappe->blaetter[i].get() == blatt) mappe->aktiv = static_cast<int>(i);
      for (std::size_t i = 0; i < app_->mappen.size(); ++i)
        if (app_->mappen[i] == mappe) app_->aktiv = static_cast<int>(i);
      return Value(true);
    }
    if (ist(name, "Calculate")) {
      berechnen(*mappe);
      return Value(true);
    }
    if (ist(name, "Range") || ist(name, "Cells") || ist(name, "Rows") || ist(name, "Columns") ||
        ist(name, "UsedRange") || ist(name, "PageSetup") || ist(name, "Name") || ist(name, "Index"))
      return get(name, args);
    unbekannt("Worksheet", name);
  }
  std::shared_ptr<Mappe> mappe;
  Blatt* blatt;
};

}  // namespace

// Lets the range code above hand out its sheet although BlattK is defined only after it.
Value blattWert(const std::shared_ptr<Anwendung>& app, const std::shared_ptr<Mappe>& m, Blatt* b) {
  return alsWert(std::make_shared<BlattK>(app, m, b));
}

namespace {

// ---- charts ----------------------------------------------------------------------

class DiagrammTeilK : public Beutel {
 public:
  // One class stands for all parts of a chart, and the kind decides which names have an effect. n_
  // is the number of the series for the three Reihe kinds and the number of the axis for Achse.
  enum class Teil { Titel, Legende, Achse, Beschriftung, Reihe, ReiheRand, ReiheInnen, Reihen };
  DiagrammTeilK(std::shared_ptr<Anwendung> app, std::shared_ptr<Diagramm> d, Teil t, int n = 0)
      : Beutel(std::move(app)), d_(std::move(d)), teil_(t), n_(n) {}
  std::string_view art() const override { return "Chart part"; }
  // The number is checked on each access and not just when the part is made, because the series
  // may have been deleted in the meantime.
  Diagramm::Reihe& reihe() {
    if (n_ < 1 || n_ > static_cast<int>(d_->reihen.size())) autoFehler("SeriesCollection", "Reihe fehlt");
    return d_->reihen[static_cast<std::size_t>(n_ - 1)];
  }
  Value get(std::string_view name, const Werte& args) override {
    if (teil_ == Teil::Reihe) {
      if (ist(name, "Border")) return alsWert(std::make_shared<DiagrammTeilK>(app_, d_, Teil::ReiheRand, n_));
      if (ist(name, "Interior")) return alsWert(std::make_shared<DiagrammTeilK>(app_, d_, Teil::ReiheInnen, n_));
      if (ist(name, "Name")) return Value(reihe().name);
    }
    if (teil_ == Teil::Achse && ist(name, "TickLabels"))
      return alsWert(std::make_shared<DiagrammTeilK>(app_, d_, Teil::Beschriftung, n_));
    if (teil_ == Teil::Titel && (ist(name, "Text") || ist(name, "Caption"))) return Value(d_->titel);
    if (teil_ == Teil::Reihen && ist(name, "Count")) return Value(static_cast<double>(d_->reihen.size()));
    return Beutel::get(name, args);
  }
  void set(std::string_view name, const Value& v, const Werte& args) override {
    const std::string op = "Chart:" + std::string(name);
    if (teil_ == Teil::Titel && (ist(name, "Text") || ist(name, "Caption"))) d_->titel = text(v, op);
    else if (teil_ == Teil::Legende && ist(name, "Position")) d_->legendePos = ganz(v, op);
    else if (teil_ == Teil::Achse && ist(name, "MajorUnit")) d_->hauptEinheit = zahl(v, op);
    else if (teil_ == Teil::Achse && ist(name, "MinimumScale")) d_->minimum = zahl(v, op), d_->hatMinimum = true;
    else if (teil_ == Teil::Reihe) {
      Diagramm::Reihe& r = reihe();
      if (ist(name, "XValues") || ist(name, "Values")) {
        // Accepts a range object or a text. A range is stored as its full reference, such as
        // 'Tabelle1'!A2:A5; for a text knotenVon gives null, so the cast does too and the text is
        // taken over.
        auto k = knotenVon(v);
        auto* b = dynamic_cast<BereichK*>(k.get());
        const std::string ref = b ? b->refText() : text(v, op);
        (ist(name, "XValues") ? r.kategorien : r.werte) = ref;
      } else if (ist(name, "Name")) {
        r.name = v.isText() ? v.text() : text(v, op);
      }
    } else if (teil_ == Teil::ReiheRand && ist(name, "LineStyle")) {
      // -4142 hides the series, through its line or its fill alike. Other line styles are only
      // remembered, and nothing here makes a hidden series visible again.
      if (ganz(v, op) == -4142) reihe().unsichtbar = true;
    } else if (teil_ == Teil::ReiheInnen && ist(name, "ColorIndex")) {
      const int i = ganz(v, op);
      if (i == -4142) reihe().unsichtbar = true;
      else reihe().farbe = i;
    }
    Beutel::set(name, v, args);
  }
  Value call(std::string_view name, const Werte& args) override {
    if (ist(name, "Delete")) {
      if (teil_ == Teil::Legende) d_->legendeGeloescht = true, d_->hatLegende = false;
      else if (teil_ == Teil::Reihe) {
        // Called for its check alone, so a number out of range raises the error before erase sees
        // it. After the removal the later series move up by one: a part made for series 3 then
        // means the former series 4.
        reihe();
        d_->reihen.erase(d_->reihen.begin() + (n_ - 1));
      } else if (teil_ == Teil::Titel) d_->hatTitel = false;
      return Value(true);
    }
    if (teil_ == Teil::Reihen && ist(name, "NewSeries")) {
      d_->reihen.emplace_back();
      // The new series stands last, so its number is the new count.
      return alsWert(std::make_shared<DiagrammTeilK>(app_, d_, Teil::Reihe, static_cast<int>(d_->reihen.size())));
    }
    if (teil_ == Teil::Reihen && ist(name, "Item")) {
      const int n = ganz(arg(args, 0), "SeriesCollection");
      if (n < 1 || n > static_cast<int>(d_->reihen.size())) autoFehler("SeriesCollection", "Reihe fehlt");
      return alsWert(std::make_shared<DiagrammTeilK>(app_, d_, Teil::Reihe, n));
    }
    // Ends safely for unknown names: get of this class does not come back to call but goes on to
    // Beutel, which raises the error.
    return get(name, args);
  }

 private:
  std::shared_ptr<Diagramm> d_;
  Teil teil_;
  int n_;
};

// A chart of a workbook. Settings live in the shared Diagramm, so the sheet, the application's
// active chart and the objects handed out see the same state.
class DiagrammK : public Knoten {
 public:
  DiagrammK(std::shared_ptr<Anwendung> app, std::shared_ptr<Mappe> m, std::shared_ptr<Diagramm> d)
      : Knoten(std::move(app)), mappe_(std::move(m)), d_(std::move(d)) {}
  std::string_view art() const override { return "Chart"; }
  Value get(std::string_view name, const Werte& args) override {
    if (ist(name, "ChartType")) return Value(static_cast<double>(d_->typ));
    if (ist(name, "HasTitle")) return Value(d_->hatTitel);
    if (ist(name, "HasLegend")) return Value(d_->hatLegende);
    if (ist(name, "ChartTitle")) return alsWert(std::make_shared<DiagrammTeilK>(app_, d_, DiagrammTeilK::Teil::Titel));
    if (ist(name, "Legend")) return alsWert(std::make_shared<DiagrammTeilK>(app_, d_, DiagrammTeilK::Teil::Legende));
    if (ist(name, "SeriesCollection")) {
      auto reihen = std::make_shared<DiagrammTeilK>(app_, d_, DiagrammTeilK::Teil::Reihen);
      if (args.empty()) return alsWert(reihen);
      // SeriesCollection(2) is short for SeriesCollection():Item(2) and gets the same range check.
      return reihen->call("Item", args);
    }
    if (ist(name, "Axes")) {
      return alsWert(std::make_shared<DiagrammTeilK>(app_, d_, DiagrammTeilK::Teil::Achse,
                                                     args.empty() ? 1 : ganz(arg(args, 0), "Axes")));
    }
    return call(name, args);
  }
  void set(std::string_view name, const Value& v, const Werte& args) override {
    const std::string op = "Chart:" + std::string(name);
    mappe_->gespeichert = false;
    if (ist(name, "ChartType")) d_->typ = ganz(v, op);
    else if (ist(name, "HasTitle")) d_->hatTitel = logisch(v, op);
    else if (ist(name, "HasLegend")) d_->hatLegende = logisch(v, op);
    else Knoten::set(name, v, args);
  }
  Value call(std::string_view name, const Werte& args) override {
    const std::string op = "Chart:" + std::string(name);
    if (ist(name, "SetSourceData")) {
      auto k = knotenVon(arg(args, 0));
      auto* b = dynamic_cast<BereichK*>(k.get());
      if (!b) autoFehler(op, "kein Bereich");
      d_->datenBlatt = b->blatt->name;
      // The part after the "!" is the bare address; the sheet is kept separately. Series made
      // before are dropped, because the source now describes the data.
      d_->quelle = b->refText().substr(b->refText().find('!') + 1);
      d_->reihen.clear();
      return Value(true);
    }
    if (ist(name, "Location")) {
      // 2 asks for a place on an existing sheet, named by the second argument; other numbers ask
      // for a chart sheet of its own.
      const int wo = ganz(arg(args, 0), op);
      // The chart leaves its chart sheet and sits on the named sheet.
      Blatt* quelle = nullptr;
      for (auto& b : mappe_->blaetter)
        for (auto& d : b->diagramme)
          if (d == d_) quelle = b.get();
      Blatt* ziel = wo == 2 ? mappe_->blatt(text(arg(args, 1), op)) : nullptr;
      if (!ziel && quelle && quelle->diagrammBlatt && args.size() > 1) {
        // No sheet of that name (or a new sheet asked for): the chart keeps
        // its chart sheet, which takes the name.
        const std::string n = text(arg(args, 1), op);
        if (n.empty() || n.size() > 31 || mappe_->blatt(n)) autoFehler(op, "Blattname ung\x81ltig: " + n);
        quelle->name = n;
      } else if (wo == 2) {
        if (!ziel) autoFehler(op, "Blatt fehlt: " + text(arg(args, 1), op));
        // A chart already on the target sheet stays as it is; moving it would add it a second
        // time.
        if (quelle != ziel) {
          if (quelle) {
            auto& v = quelle->diagramme;
            v.erase(std::remove(v.begin(), v.end(), d_), v.end());
          }
          ziel->diagramme.push_back(d_);
          // A chart sheet that has lost its last chart is removed. This frees the sheet, so quelle
          // must not be used from here on.
          if (quelle && quelle->diagrammBlatt && quelle->diagramme.empty()) {
            auto& bl = mappe_->blaetter;
            for (std::size_t i = 0; i < bl.size(); ++i)
              if (bl[i].get() == quelle) {
                bl.erase(bl.begin() + static_cast<long>(i));
                break;
              }
          }
          // The position is looked up only now, since the removal above can shift the sheets.
          for (std::size_t i = 0; i < mappe_->blaetter.size(); ++i)
            if (mappe_->blaetter[i].get() == ziel) mappe_->aktiv = static_cast<int>(i);
        }
      }
      app_->aktivesDiagramm = d_;
      return alsWert(std::make_shared<DiagrammK>(app_, mappe_, d_));
    }
    if (ist(name, "ApplyDataLabels")) {
      d_->beschriftung = true;
      return Value(true);
    }
    if (ist(name, "Activate") || ist(name, "Select")) {
      app_->aktivesDiagramm = d_;
      return Value(true);
    }
    if (ist(name, "ChartTitle") || ist(name, "Legend") || ist(name, "SeriesCollection") || ist(name, "Axes") ||
        ist(name, "ChartType") || ist(name, "HasTitle") || ist(name, "HasLegend"))
      return get(name, args);
    unbekannt("Chart", name);
  }

 private:
  std::shared_ptr<Mappe> mappe_;
  std::shared_ptr<Diagramm> d_;
};

// ---- workbooks -----------------------------------------------------------------------

class MappeK;

class SammlungK : public Knoten {  // Sheets, Worksheets, Charts of a workbook
 public:
  // Sheets and Worksheets share the first kind. Both kinds look at the same list of sheets; they
  // differ in what Add creates and in what Item hands out.
  enum class Art { Blaetter, Diagramme };
  SammlungK(std::shared_ptr<Anwendung> app, std::shared_ptr<Mappe> m, Art a) : Knoten(std::move(app)), m_(std::move(m)), art_(a) {}
  std::string_view art() const override { return art_ == Art::Blaetter ? "Sheets" : "Charts"; }
  Value get(std::string_view name, const Werte& args) override {
    if (ist(name, "Count")) return Value(static_cast<double>(m_->blaetter.size()));
    return call(name, args);
  }
  Value call(std::string_view name, const Werte& args) override {
    const std::string op = std::string(art()) + ":" + std::string(name);
    if (ist(name, "Add")) {
      m_->gespeichert = false;
      Anwendung& a = *app_;
      // The new sheet stands before the active one and becomes active.
      auto neu = std::make_unique<Blatt>();
      if (art_ == Art::Diagramme) {
        // Takes the lowest free number: with Diagramm1 and Diagramm3 present the new sheet becomes
        // Diagramm2. Tables are numbered in the same way.
        int n = 1;
        while (m_->blatt("Diagramm" + std::to_string(n))) ++n;
        neu->name = "Diagramm" + std::to_string(n);
        neu->diagrammBlatt = true;
        auto d = std::make_shared<Diagramm>();
        // The spreadsheet makes a first series from the selection.
        if (a.hatAuswahl && a.auswahlMappe == m_) {
          Diagramm::Reihe r;
          // A range made only to get the reference text. It is not held by a shared_ptr, so
          // members that need shared_from_this must not be called on it.
          BereichK sel(app_, m_, a.auswahlBlatt, a.auswahl);
          r.werte = sel.refText();
          d->reihen.push_back(r);
          d->datenBlatt = a.auswahlBlatt->name;
        }
        neu->diagramme.push_back(d);
        a.aktivesDiagramm = d;
      } else {
        int n = 1;
        while (m_->blatt("Tabelle" + std::to_string(n))) ++n;
        neu->name = "Tabelle" + std::to_string(n);
      }
      // The pointer is taken before the move; moving the unique_ptr changes the owner and leaves
      // the sheet where it is.
      Blatt* b = neu.get();
      // With three sheets and the second active (index 1) the new one takes index 1 and the old
      // one moves to 2. The clamp keeps the position valid when no sheet is active.
      const int pos = std::clamp(m_->aktiv, 0, static_cast<int>(m_->blaetter.size()));
      m_->blaetter.insert(m_->blaetter.begin() + pos, std::move(neu));
      m_->aktiv = pos;
      if (art_ == Art::Diagramme) return alsWert(std::make_shared<DiagrammK>(app_, m_, b->diagramme.front()));
      return alsWert(std::make_shared<BlattK>(app_, m_, b));
    }
    if (ist(name, "Item") || ist(name, "Sheets") || ist(name, "Worksheets") || ist(name, "Charts")) {
      const Value& w = arg(args, 0);
      Blatt* b = nullptr;
      // A number counts the sheets from 1, a text is looked up as a name; a number out of range,
      // an unknown name or another type raises the error.
      if (w.isNumber()) {
        const int i = ganz(w, op);
        if (i >= 1 && i <= static_cast<int>(m_->blaetter.size())) b = m_->blaetter[static_cast<std::size_t>(i - 1)].get();
      } else if (w.isText()) {
        b = m_->blatt(w.text());
      }
      if (!b) autoFehler(op, "Blatt fehlt: " + (w.isText() ? w.text() : std::string("?")));
      if (art_ == Art::Diagramme) {
        // Under Charts the sheet found must hold a chart, and its first one is handed out.
        if (b->diagramme.empty()) autoFehler(op, "kein Diagramm");
        return alsWert(std::make_shared<DiagrammK>(app_, m_, b->diagramme.front()));
      }
      return alsWert(std::make_shared<BlattK>(app_, m_, b));
    }
    if (ist(name, "Count")) return get(name, args);
    unbekannt(art(), name);
  }

 private:
  std::shared_ptr<Mappe> m_;
  Art art_;
};

class MappeK : public Knoten {
 public:
  MappeK(std::shared_ptr<Anwendung> app, std::shared_ptr<Mappe> m) : Knoten(std::move(app)), m_(std::move(m)) {}
  std::string_view art() const override { return "Workbook"; }
  Value get(std::string_view name, const Werte& args) override {
    if (ist(name, "Saved")) return Value(m_->gespeichert);
    if (ist(name, "Name")) {
      // The part after the last separator. A new workbook such as "Mappe1" has no folder yet and
      // gives its whole name.
      const std::size_t p = m_->datei.find_last_of("\\/:");
      return Value(p == std::string::npos ? m_->datei : m_->datei.substr(p + 1));
    }
    if (ist(name, "FullName")) return Value(m_->datei);
    if (ist(name, "ActiveSheet")) return alsWert(std::make_shared<BlattK>(app_, m_, &m_->aktivesBlatt()));
    if (ist(name, "Sheets") || ist(name, "Worksheets") || ist(name, "Charts")) {
      auto s = std::make_shared<SammlungK>(app_, m_, ist(name, "Charts") ? SammlungK::Art::Diagramme : SammlungK::Art::Blaetter);
      if (args.empty()) return alsWert(s);
      return s->call("Item", args);
    }
    if (ist(name, "ActiveChart")) {
      if (!app_->aktivesDiagramm) autoFehler("ActiveChart", "kein Diagramm");
      return alsWert(std::make_shared<DiagrammK>(app_, m_, app_->aktivesDiagramm));
    }
    return call(name, args);
  }
  void set(std::string_view name, const Value& v, const Werte& args) override {
    if (ist(name, "Saved")) {
      m_->gespeichert = logisch(v, "Workbook:Saved");
      return;
    }
    Knoten::set(name, v, args);
  }
  Value call(std::string_view name, const Werte& args) override {
    const std::string op = "Workbook:" + std::string(name);
    Anwendung& a = *app_;
    if (ist(name, "SaveAs")) {
      // mappeSpeichern may change the extension, so the name it returns is taken and not the one
      // asked for: "K:\L\A.XLS" can become "K:\L\A.XLSX".
      const std::string ziel = mappeSpeichern(a, *m_, text(arg(args, 0), op));
      m_->datei = ziel;
      return Value(true);
    }
    if (ist(name, "Save")) {
      mappeSpeichern(a, *m_, m_->datei);
      return Value(true);
    }
    if (ist(name, "Close")) {
      // Closes without saving and without a question, whatever the Saved flag says.
      schliessen(a, m_);
      return Value(true);
    }
    if (ist(name, "Activate") || ist(name, "activate")) {
      for (std::size_t i = 0; i < a.mappen.size(); ++i)
        if (a.mappen[i] == m_) a.aktiv = static_cast<int>(i);
      return Value(true);
    }
    if (ist(name, "PrintOut") || ist(name, "Printout")) {
      drucken(a, *m_);
      return Value(true);
    }
    if (ist(name, "Sheets") || ist(name, "Worksheets") || ist(name, "Charts") || ist(name, "ActiveSheet") ||
        ist(name, "Saved") || ist(name, "Name") || ist(name, "ActiveChart") || ist(name, "FullName"))
      return get(name, args);
    unbekannt("Workbook", name);
  }
  // Takes a workbook off the list; one that is not on it any more is ignored, so closing twice
  // does no harm. Objects the program still holds keep their workbook alive through their own
  // pointers.
  static void schliessen(Anwendung& a, const std::shared_ptr<Mappe>& m) {
    auto& v = a.mappen;
    const auto it = std::find(v.begin(), v.end(), m);
    if (it == v.end()) return;
    const int i = static_cast<int>(it - v.begin());
    v.erase(it);
    // Keeps the index on the same workbook: with index 2 active, closing 0 makes it 1. If the
    // active one is closed, its successor takes over, or the new last one; after the last workbook
    // the index is -1.
    if (a.aktiv >= i) a.aktiv = std::min(a.aktiv > i ? a.aktiv - 1 : a.aktiv, static_cast<int>(v.size()) - 1);
    // Selection and cut hold the workbook by a shared pointer and the sheet by a bare one. Both
    // are dropped together, so neither is used after the workbook is closed.
    if (a.auswahlMappe == m) a.hatAuswahl = false, a.auswahlMappe.reset(), a.auswahlBlatt = nullptr;
    if (a.ausschnittMappe == m) a.hatAusschnitt = false, a.ausschnittMappe.reset(), a.ausschnittBlatt = nullptr;
  }
  static void drucken(Anwendung& a, Mappe& m) {
    // The file name without folder and extension: "K:\L\Liste.XLSX" gives "Liste". It names the
    // print file, with EXCEL as the substitute for an empty name.
    const std::string base = [&] {
      std::string n = m.datei.substr(m.datei.find_last_of("\\/:") == std::string::npos ? 0 : m.datei.find_last_of("\\/:") + 1);
      const std::size_t p = n.rfind('.');
      return p == std::string::npos ? n : n.substr(0, p);
    }();
    Value temp;
    lang::tryGetVariable("cQXTemp", temp);
    const std::string datei = os::newPrintFile(temp.isText() ? temp.text() : std::string(), base.empty() ? "EXCEL" : base);
    std::string fehler;
    if (datei.empty() || !druckePdf(m, datei, fehler)) autoFehler("PrintOut", "Druck nicht m\x94glich " + fehler);
    // Noted only after the PDF was written, so the list holds finished prints.
    a.gedruckt.push_back(datei);
  }

 private:
  std::shared_ptr<Mappe> m_;
};

class MappenK : public Knoten {  // Workbooks
 public:
  using Knoten::Knoten;
  std::string_view art() const override { return "Workbooks"; }
  Value get(std::string_view name, const Werte& args) override {
    if (ist(name, "Count")) return Value(static_cast<double>(app_->mappen.size()));
    return call(name, args);
  }
  Value call(std::string_view name, const Werte& args) override {
    const std::string op = "Workbooks:" + std::string(name);
    Anwendung& a = *app_;
    if (ist(name, "Open")) {
      auto m = mappeOeffnen(a, text(arg(args, 0), op));
      return alsWert(std::make_shared<MappeK>(app_, m));
    }
    if (ist(name, "Add")) {
      auto m = std::make_shared<Mappe>();
      // Counts the open workbooks whose name starts with "Mappe": with Mappe1 open the next is
      // Mappe2.
      int n = 1;
      for (const auto& x : a.mappen)
        if (x->datei.rfind("Mappe", 0) == 0) ++n;
      m->datei = "Mappe" + std::to_string(n);
      // A new workbook gets a sheet at once, so that ActiveSheet has something to give.
      m->neuesBlatt();
      a.mappen.push_back(m);
      a.aktiv = static_cast<int>(a.mappen.size()) - 1;
      return alsWert(std::make_shared<MappeK>(app_, m));
    }
    if (ist(name, "Close")) {
      while (!a.mappen.empty()) MappeK::schliessen(a, a.mappen.front());
      // The list is empty by now; the index says that no workbook is active.
      a.aktiv = -1;
      return Value(true);
    }
    if (ist(name, "Item")) {
      const Value& w = arg(args, 0);
      for (std::size_t i = 0; i < a.mappen.size(); ++i) {
        const auto& m = a.mappen[i];
        const std::string n = m->datei.substr(m->datei.find_last_of("\\/:") == std::string::npos ? 0 : m->datei.find_last_of("\\/:") + 1);
        // A number counts from 1 in the order of opening. A text is compared with the file name
        // without its folder, in any case of letters.
        if ((w.isNumber() && ganz(w, op) == static_cast<int>(i + 1)) || (w.isText() && gross(n) == gross(w.text())))
          return alsWert(std::make_shared<MappeK>(app_, m));
      }
      autoFehler(op, "Arbeitsmappe fehlt");
    }
    if (ist(name, "Count")) return get(name, args);
    unbekannt("Workbooks", name);
  }
};

// Has no window of its own: each access works on the workbook and sheet active at that moment,
// which need not be those of the time when the object was made.
class FensterK : public Beutel {  // ActiveWindow
 public:
  using Beutel::Beutel;
  std::string_view art() const override { return "Window"; }
  void set(std::string_view name, const Value& v, const Werte& args) override {
    const std::string op = "Window:" + std::string(name);
    Anwendung& a = *app_;
    Mappe* m = a.aktiveMappe();
    if (!m) autoFehler(op, "kein Fenster");
    Blatt& b = m->aktivesBlatt();
    m->gespeichert = false;
    if (ist(name, "FreezePanes")) {
      if (logisch(v, op)) {
        // Frozen above and left of the selected cell.
        if (!a.hatAuswahl || a.auswahlBlatt != &b) {
          b.fixZeile = b.fixSpalte = 0;
        } else {
          // With C3 selected two rows and two columns are frozen. With the whole column C only the
          // two columns to its left are, as a whole column has no row to freeze above.
          b.fixZeile = a.auswahl.ganzeSpalten ? 0 : a.auswahl.row1 - 1;
          b.fixSpalte = a.auswahl.ganzeZeilen ? 0 : a.auswahl.col1 - 1;
        }
      } else {
        b.fixZeile = b.fixSpalte = 0;
      }
    } else if (ist(name, "DisplayZeros")) {
      b.nullwerte = logisch(v, op);
    }
    Beutel::set(name, v, args);
  }
  Value get(std::string_view name, const Werte& args) override {
    Mappe* m = app_->aktiveMappe();
    if (m && ist(name, "DisplayZeros")) return Value(m->aktivesBlatt().nullwerte);
    if (m && ist(name, "FreezePanes")) return Value(m->aktivesBlatt().fixZeile || m->aktivesBlatt().fixSpalte);
    return Beutel::get(name, args);
  }
};

// The top object. Apart from a few settings of its own it passes requests on to the active
// workbook, sheet or selection, looked up afresh each time.
class AnwendungK : public Knoten {
 public:
  using Knoten::Knoten;
  std::string_view art() const override { return "Application"; }
  // Raises the error when no workbook is open. Members call it first, some of them for this check
  // alone, before they use the active workbook.
  Mappe& mappe(std::string_view op) {
    Mappe* m = app_->aktiveMappe();
    if (!m) autoFehler(op, "keine Arbeitsmappe offen");
    return *m;
  }
  Value aktivesBlatt(std::string_view op) {
    mappe(op);
    return blattWert(app_, app_->aktiveMappeRef(), &app_->aktiveMappe()->aktivesBlatt());
  }
  Value get(std::string_view name, const Werte& args) override {
    const std::string op = "Application:" + std::string(name);
    Anwendung& a = *app_;
    if (ist(name, "Visible")) return Value(a.sichtbar);
    if (ist(name, "Version")) return Value("16.0");
    if (ist(name, "Name")) return Value("Microsoft Excel");
    if (ist(name, "Workbooks")) {
      auto w = std::make_shared<MappenK>(app_);
      // A NIL argument counts as none and gives the collection; anything else picks one workbook.
      if (args.empty() || arg(args, 0).isNil()) return alsWert(w);
      return w->call("Item", args);
    }
    if (ist(name, "ActiveWorkbook")) {
      mappe(op);
      return alsWert(std::make_shared<MappeK>(app_, a.aktiveMappeRef()));
    }
    if (ist(name, "ActiveSheet")) return aktivesBlatt(op);
    if (ist(name, "ActiveWindow")) {
      mappe(op);
      return alsWert(std::make_shared<FensterK>(app_));
    }
    if (ist(name, "ActiveChart")) {
      mappe(op);
      if (!a.aktivesDiagramm) autoFehler(op, "kein Diagramm");
      return alsWert(std::make_shared<DiagrammK>(app_, a.aktiveMappeRef(), a.aktivesDiagramm));
    }
    if (ist(name, "Selection")) {
      if (!a.hatAuswahl) autoFehler(op, "keine Auswahl");
      return alsWert(std::make_shared<BereichK>(app_, a.auswahlMappe, a.auswahlBlatt, a.auswahl));
    }
    if (ist(name, "Sheets") || ist(name, "Worksheets") || ist(name, "Charts")) {
      mappe(op);
      return MappeK(app_, a.aktiveMappeRef()).get(name, args);
    }
    if (ist(name, "Range") || ist(name, "Cells") || ist(name, "Rows") || ist(name, "Columns")) {
      // Range or Cells without a sheet mean the active sheet, the same as going through
      // ActiveSheet.
      return autoGet(aktivesBlatt(op), name, args);
    }
    // An inch has 72 points, so 2.54 centimetres give 72 as well.
    if (ist(name, "InchesToPoints")) return Value(zahl(arg(args, 0), op) * 72.0);
    if (ist(name, "CentimetersToPoints")) return Value(zahl(arg(args, 0), op) * 72.0 / 2.54);
    if (ist(name, "DisplayAlerts") || ist(name, "ScreenUpdating")) return Value(true);
    return call(name, args);
  }
  void set(std::string_view name, const Value& v, const Werte& args) override {
    const std::string op = "Application:" + std::string(name);
    if (ist(name, "Visible")) {
      app_->sichtbar = logisch(v, op);
      return;
    }
    // Settings without a counterpart here are accepted and ignored, so programs that switch them
    // need no change.
    if (ist(name, "DisplayAlerts") || ist(name, "ScreenUpdating") || ist(name, "Interactive") ||
        ist(name, "Calculation") || ist(name, "WindowState"))
      return;
    Knoten::set(name, v, args);
  }
  Value call(std::string_view name, const Werte& args) override {
    // Drops the workbooks without saving and sets beendet. The application state itself stays,
    // since this node and others share it.
    if (ist(name, "Quit")) {
      app_->mappen.clear();
      app_->aktiv = -1;
      app_->beendet = true;
      return Value(true);
    }
    if (ist(name, "Calculate")) {
      for (auto& m : app_->mappen) berechnen(*m);
      return Value(true);
    }
    if (ist(name, "Visible") || ist(name, "Version") || ist(name, "Workbooks") || ist(name, "ActiveWorkbook") ||
        ist(name, "ActiveSheet") || ist(name, "ActiveWindow") || ist(name, "ActiveChart") || ist(name, "Selection") ||
        ist(name, "Sheets") || ist(name, "Worksheets") || ist(name, "Charts") || ist(name, "Range") ||
        ist(name, "Cells") || ist(name, "Rows") || ist(name, "Columns") || ist(name, "InchesToPoints") ||
        ist(name, "CentimetersToPoints") || ist(name, "Name"))
      return get(name, args);
    unbekannt("Application", name);
  }
};

}  // namespace

// Makes a fresh state and shares it with the caller, who can read from it what was saved, printed
// or ended while the program drives the object.
Value neueAnwendung(std::shared_ptr<Anwendung>& state) {
  state = std::make_shared<Anwendung>();
  return alsWert(std::make_shared<AnwendungK>(state));
}

// ---- opening and saving files ----------------------------------------------------------

std::string dateiPfad(const Anwendung& app, const std::string& datei) {
  // A bare name goes to the folder of the last save: after saving "K:\L\A.XLSX", "B.XLSX" is
  // looked for as "K:\L\B.XLSX". A name with a separator, or one asked for before any save, stays
  // as it is.
  if (datei.find_first_of("\\:/") != std::string::npos || app.ordner.empty()) return datei;
  return app.ordner + datei;
}

namespace {

std::string endung(const std::string& pfad) {
  // The extension in upper case with its dot. A dot that stands before the last separator belongs
  // to a folder: "K:\V1.2\LISTE" has no extension.
  const std::size_t p = pfad.rfind('.');
  const std::size_t s = pfad.find_last_of("\\/");
  if (p == std::string::npos || (s != std::string::npos && p < s)) return {};
  return gross(pfad.substr(p));
}

bool nativDa(const std::string& windowsPfad, std::string& nativ) {
  const os::MappedPath m = os::toNativePath(windowsPfad);
  if (!m) return false;
  // Set as soon as the path can be mapped, even when no file is there; the return value alone says
  // whether the file exists.
  nativ = m.path;
  std::error_code ec;
  return std::filesystem::is_regular_file(nativ, ec);
}

}  // namespace

// Builds the workbook completely before the application hears of it: each failure raises an error
// ahead of the push_back, so the list and the active index stay as they were.
std::shared_ptr<Mappe> mappeOeffnen(Anwendung& app, const std::string& name) {
  const std::string datei = dateiPfad(app, name);
  const std::string ext = endung(datei);
  auto m = std::make_shared<Mappe>();
  m->datei = datei;
  std::string fehler, nativ;
  bool ok = false;
  if (ext == ".DBF") {
    ok = ladeDbf(*m, datei, fehler);
  } else if (ext == ".CSV") {
    if (!nativDa(datei, nativ)) autoFehler("Workbooks:Open", datei + " nicht gefunden");
    // The file name without folder and extension, passed to the CSV reader along with the path.
    std::string basis = datei.substr(datei.find_last_of("\\/:") + 1);
    basis = basis.substr(0, basis.rfind('.'));
    ok = ladeCsv(*m, nativ, basis, fehler);
  } else {
    // An XLS name whose file this stand-in saved as XLSX opens that file.
    if (!nativDa(datei, nativ) && ext == ".XLS") {
      std::string x;
      if (nativDa(datei + "X", x)) nativ = x, m->datei = datei + "X";
      else autoFehler("Workbooks:Open", datei + " nicht gefunden");
    } else if (nativ.empty()) {
      autoFehler("Workbooks:Open", datei + " nicht gefunden");
    }
    // The file's kind by its first bytes, whatever its extension: a zip
    // archive is XLSX; an old binary workbook (a compound file) goes
    // through LibreOffice; anything else is no workbook.
    FILE* f = std::fopen(nativ.c_str(), "rb");
    unsigned char kopf[4] = {};
    // A file that cannot be opened counts as zero bytes read and, like one shorter than four
    // bytes, is reported as no workbook.
    const std::size_t n = f ? std::fread(kopf, 1, 4, f) : 0;
    if (f) std::fclose(f);
    const bool binaer = n == 4 && kopf[0] == 0xD0 && kopf[1] == 0xCF && kopf[2] == 0x11 && kopf[3] == 0xE0;
    if (n == 4 && kopf[0] == 'P' && kopf[1] == 'K') {
      ok = ladeXlsx(*m, nativ, fehler);
    } else if (!binaer) {
      fehler = "keine Arbeitsmappe";
    } else {
      // A trial run first, so that a machine without LibreOffice gets a message of its own instead
      // of a failed conversion.
      const os::ProcessResult probe = os::startProgram("soffice", {"--version"}, true, os::Output::Discard);
      if (!probe.started || probe.exitCode != 0)
        autoFehler("Workbooks:Open", datei + ": ohne LibreOffice nicht lesbar");
      // Process number and count of open workbooks make the name, which keeps conversions of
      // different processes apart.
      const std::filesystem::path tmp = std::filesystem::temp_directory_path() /
                                        ("qxxls-" + std::to_string(os::processId()) + "-" + std::to_string(app.mappen.size()));
      std::error_code tmpEc;
      os::makeDirectoriesNative(tmp.string(), tmpEc);
      // A profile of its own: with the clerk's LibreOffice open the
      // conversion would go to that instance and not happen.
      const os::ProcessResult r = os::startProgram(
          "soffice",
          {"-env:UserInstallation=file://" + (tmp / "profil").string(), "--headless", "--convert-to", "xlsx", "--outdir",
           tmp.string(), nativ},
          true, os::Output::Discard);
      const std::filesystem::path stamm = std::filesystem::path(nativ).stem();
      // The converter names its result after the source: "Liste.xls" becomes "Liste.xlsx" in the
      // folder given with --outdir.
      const std::string aus = (tmp / (stamm.string() + ".xlsx")).string();
      if (r.started && r.exitCode == 0) ok = ladeXlsx(*m, aus, fehler);
      else fehler = "LibreOffice: " + r.error;
      std::error_code ec;
      // Runs after a failed conversion too. The error code keeps a problem with deleting from
      // hiding the result.
      std::filesystem::remove_all(tmp, ec);
    }
  }
  if (!ok) autoFehler("Workbooks:Open", datei + ": " + fehler);
  // A file without sheets gets an empty one, as the rest of the code expects an active sheet.
  if (m->blaetter.empty()) m->neuesBlatt();
  app.mappen.push_back(m);
  app.aktiv = static_cast<int>(app.mappen.size()) - 1;
  return m;
}

// Writes the workbook and gives back the path really used, which can differ from the name passed
// in. Flag, list of saved files and remembered folder change only after a successful write.
std::string mappeSpeichern(Anwendung& app, Mappe& m, const std::string& name) {
  std::string ziel = name.find_first_of("\\:") == std::string::npos ? QxGetDir(name) : name;
  const std::string ext = endung(ziel);
  // A workbook read from an XLSX file under an .XLS name goes back into
  // that file: its kind is its content, not its extension.
  const bool zurueck = m.ooxml && ext == ".XLS" && gross(ziel) == gross(m.datei);
  // "Liste" and "Liste.XLS" both become "Liste.XLSX"; CSV and XLSX names stay. ext still holds the
  // extension asked for, which is enough below, where only CSV is told apart.
  if (ext != ".CSV" && ext != ".XLSX" && !zurueck)
    ziel = (ext.empty() ? ziel : ziel.substr(0, ziel.size() - ext.size())) + ".XLSX";
  const os::MappedPath p = os::toNativePath(ziel);
  if (!p) autoFehler("SaveAs", ziel + ": " + p.error);
  std::string fehler;
  const bool ok = ext == ".CSV" ? speichereCsv(m, p.path, fehler) : speichereXlsx(m, p.path, fehler);
  if (!ok) autoFehler("SaveAs", ziel + " kann nicht geschrieben werden: " + fehler);
  m.gespeichert = true;
  app.gespeichert.push_back(ziel);
  const std::size_t ende = ziel.find_last_of("\\:");
  // Remembers the folder with its trailing separator, ready for dateiPfad to put a bare name
  // behind it.
  if (ende != std::string::npos) app.ordner = ziel.substr(0, ende + 1);
  return ziel;
}

}  // namespace qx::spreadsheet
