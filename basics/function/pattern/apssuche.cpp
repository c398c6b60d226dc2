// The pattern search over a catalogue entry: its search definitions ("/0"
// scans the main table itself, "/1" a text table), run once per year pass,
// each word searched through the pattern library and the words combined
// with AND; hits of a text table mapped back to main records.
#include <algorithm>
#include <unordered_set>

#include "basics/function/catalogue/katalog.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/pattern/aps.h"
#include "basics/function/pattern/aps_intern.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx {

using aps::element;
using aps::elementText;
using aps::has;
using aps::truthy;

namespace {

// QXGOTO and QXSEEK report a move that found no record with the text "EOF()"; every other result
// counts as found.
bool isEof(const Value& v) { return v.isText() && v.text() == "EOF()"; }

// An alias without an open area gives 0, the number that stands for "no record" throughout the
// mapping below.
std::uint32_t recnoOf(std::string_view alias) {
  table::WorkArea* a = table::areaByAlias(alias);
  return a ? a->recno() : 0;
}

}  // namespace

// Splits at spaces, but text between double quotes stays one word with its spaces: rot "blau gelb"
// x gives rot, blau gelb and x. Trimming at the start of each round swallows runs of spaces. A
// quote opens a phrase only at the start of a word; inside one it is an ordinary character.
std::vector<std::string> Wort2Array(std::string_view text) {
  std::vector<std::string> words;
  std::string rest(text);
  for (;;) {
    rest = aps::trim(rest);
    if (rest.empty()) break;
    if (rest[0] == '"') {
      rest.erase(0, 1);
      const std::size_t q = rest.find('"');
      if (q == 0) {  // an empty phrase
        rest.erase(0, 1);
        continue;
      }
      // A phrase without a closing quote takes the whole rest of the text, spaces included.
      if (q == std::string::npos) {
        words.push_back(rest);
        break;
      }
      words.push_back(rest.substr(0, q));
      rest.erase(0, q + 1);
      continue;
    }
    const std::size_t b = rest.find(' ');
    if (b == std::string::npos) {
      words.push_back(rest);
      break;
    }
    words.push_back(rest.substr(0, b));
    rest.erase(0, b + 1);
  }
  return words;
}

// Returns the records that contain every word, in ascending order, because the scan moves forward
// and later words only remove numbers. With hits {3, 7, 9} for the first word and {7, 8, 9} for
// the second, {7, 9} is left. A text without words gives an empty list.
std::vector<std::uint32_t> QxVolltextSucheAPS(std::string_view cSuchText, std::string_view cHandle) {
  const std::vector<std::string> words = Wort2Array(cSuchText);
  std::vector<std::uint32_t> result;
  bool firstWord = true;
  std::vector<std::uint32_t> batch;
  for (const std::string& w : words) {
    aps::APSSETPATTERN(cHandle, w);
    std::vector<std::uint32_t> hits;
    // The first call starts at record 1 and later ones go on behind the last hit. A 0 in the batch
    // ends its numbers and means the table is exhausted; a batch without one is full, so another
    // call is needed even if that call then brings nothing.
    for (bool first = true;; first = false) {
      aps::APSMATCHDBF(cHandle, first, batch);
      const auto zero = std::find(batch.begin(), batch.end(), 0u);
      hits.insert(hits.end(), batch.begin(), zero);
      if (zero != batch.end()) break;
    }
    // With AND, one word without hits decides the result, so the remaining words need no scan.
    if (hits.empty()) return {};
    if (firstWord) {
      result = std::move(hits);
      firstWord = false;
    } else {
      const std::unordered_set<std::uint32_t> in(hits.begin(), hits.end());
      std::erase_if(result, [&](std::uint32_t r) { return !in.count(r); });
      if (result.empty()) return {};
    }
  }
  return result;
}

namespace {

// The main record number of text-table record nRecno, or 0.
std::int64_t hauptRecno(std::uint32_t nRecno, const Value& aScan, const std::string& cScanAlias,
                        const std::string& cScan2Filter, const std::string& cHauptAlias) {
  // The text record must be the current one of its table before the filter and the key expression
  // are evaluated, since both read its fields. The elements of a definition are counted from 1.
  if (isEof(QXGOTO(cScanAlias, nRecno))) return 0;
  if (!cScan2Filter.empty()) {
    table::selectArea(cScanAlias);
    if (!truthy(lang::eval(cScan2Filter))) return 0;
  }
  const Value& e3 = element(aScan, 3);
  const std::string e4 = elementText(aScan, 4);
  // A positive number in element 3 is the order of the main table in which the key from element 4
  // is sought. Otherwise element 4 must itself evaluate to the main record number.
  if (e3.isNumber() && e3.asInt() > 0) {
    table::selectArea(cScanAlias);
    const Value key = lang::eval(e4);
    // A blank key is turned away before the seek, as it could otherwise land on a main record
    // whose own key is blank.
    if (key.isNil() || (key.isText() && aps::trim(key.text()).empty())) return 0;
    if (isEof(QXSEEK(cHauptAlias, static_cast<int>(e3.asInt()), key))) return 0;
  } else {
    table::selectArea(cScanAlias);
    const Value n = lang::eval(e4);
    if (!n.isNumber() || isEof(QXGOTO(cHauptAlias, n.asInt()))) return 0;
  }
  return recnoOf(cHauptAlias);
}

// One search definition; nil for one that is neither "/0" nor "/1".
Value suchLauf(const Value& aScan, const std::string& cDatei, const std::string& cHauptAlias,
               std::string_view cSuchText, Value& aGefunden, const Value& aifDBF) {
  const std::string opt = elementText(aScan, 1);
  // The condition of a "/0" definition filters its own hits only.
  std::string file, cScanAlias, cScan2Filter, cScanFilter;
  // Says how scanned record numbers become main record numbers: 0 takes them as they are, 1 goes
  // through hauptRecno, 2 evaluates the expression in element 3 for each hit.
  int mode = 0;
  const std::size_t n = aScan.isArray() ? aScan.arr().items.size() : 0;
  std::vector<std::uint32_t> aRec;
  try {
    if (has(opt, "/0")) {
      file = cDatei;
      cScanAlias = cHauptAlias;
      // The alias prefix binds the condition to the scanned table: PREIS > 5 on alias KAT becomes
      // KAT->(PREIS > 5).
      if (n > 1 && element(aScan, 2).isText()) cScanFilter = cScanAlias + "->(" + elementText(aScan, 2) + ")";
    } else if (has(opt, "/1")) {
      const std::string e2 = elementText(aScan, 2);
      if (has(katalog::up(e2), ".DBF")) {
        std::string name = e2;
        const std::string jahr = lang::getVariable("cAPSJahr").isText() ? lang::getVariable("cAPSJahr").text() : "";
        // Every asterisk in the name gives way to the year of the running pass: T*.DBF becomes
        // T2003.DBF for 2003, and T.DBF in a pass without a year.
        for (std::size_t p; (p = name.find('*')) != std::string::npos;) name.replace(p, 1, jahr);
        file = QxGetDir(name);
        cScanAlias = "APSDBF";
        // The alias APSDBF is shared by all definitions that name a file directly, so the table of
        // an earlier one has to go first.
        closedbf("APSDBF");
        usedbf(file, "APSDBF");
      } else {
        file = katalog::text(e2, "DATEI");
        cScanAlias = katalog::text(e2, "ALIAS");
        // Entered in aifDBF, so that ifclosedbfAll at the end of qxXseekAPS closes the table or
        // puts it back on its old record.
        ifopendbf(aifDBF, e2, cScanAlias);
      }
      if (element(aScan, 3).isText()) {
        mode = 2;
      } else {
        mode = 1;
        if (n >= 5 && element(aScan, 5).isText()) cScan2Filter = cScanAlias + "->(" + elementText(aScan, 5) + ")";
      }
    } else {
      return Value();
    }
    // A handle of "0" means the file could not be read; aRec then stays empty and the definition
    // has no hits.
    const std::string handle = aps::APSOPENDBF(QxGetDir(file));
    if (std::atol(handle.c_str()) > 0) {
      aRec = QxVolltextSucheAPS(cSuchText, handle);
      aps::APSCLOSEDBF(handle);
    }
  } catch (const lang::BreakSignal&) {
    // A BreakSignal goes on to the caller; other standard exceptions end just this definition.
    throw;
  } catch (const std::exception&) {
    // the definition's search ends; what was gathered stays
    return Value(false);
  }
  std::vector<std::int64_t> mapped(aRec.begin(), aRec.end());
  if (mode == 1) {
    for (auto& r : mapped) r = hauptRecno(static_cast<std::uint32_t>(r), aScan, cScanAlias, cScan2Filter, cHauptAlias);
  } else if (mode == 2) {
    const std::string expr = elementText(aScan, 3);
    for (auto& r : mapped) {
      // The expression reads the hit's record number from dwRecno. A result that is not a number
      // becomes 0 and is dropped below.
      lang::setVariable("dwRecno", Value(static_cast<long long>(r)));
      const Value v = lang::eval(expr);
      r = v.isNumber() ? v.asInt() : 0;
    }
  }
  auto& items = aGefunden.arr().items;
  // AND adds nothing: entries this run did not hit are set to 0 in place, and the list keeps its
  // length. From {5, 8, 12} and hits {8, 20} comes {0, 8, 0}, so readers of the list must expect
  // zeros.
  if (has(opt, "AND")) {
    const std::unordered_set<std::int64_t> in(mapped.begin(), mapped.end());
    for (Value& v : items)
      if (!v.isNumber() || v.asInt() == 0 || !in.count(v.asInt())) v = Value(0);
    return Value(true);
  }
  // Several text records can lead to the same main record, so numbers already in the list or added
  // in this run are not entered again.
  std::unordered_set<std::int64_t> known;
  for (const Value& v : items)
    if (v.isNumber()) known.insert(v.asInt());
  for (std::int64_t r : mapped) {
    if (r <= 0 || known.count(r)) continue;
    if (!cScanFilter.empty()) {
      table::selectArea(cScanAlias);
      if (isEof(QXGOTO(cScanAlias, r))) continue;
      table::selectArea(cScanAlias);
      if (!truthy(lang::eval(cScanFilter))) continue;
    }
    items.emplace_back(static_cast<long long>(r));
    known.insert(r);
  }
  return Value(true);
}

}  // namespace

// Runs each definition of the chosen list for each year and gathers main record numbers in
// aGefunden, which may already hold hits from the caller. An entry without a definition list
// returns it without searching.
Value qxXseekAPS(std::string_view cEintrag, std::string_view cSuchText, int nMax, Value aGefunden, Value aJahre,
                 bool lProgress) {
  (void)nMax;  // handed down by the callers; it limits nothing
  (void)lProgress;
  std::string nn = katalog::text(cEintrag, "APS-AKTUELL");
  if (aps::trim(nn).empty()) nn = "01";
  const std::string cDatei = katalog::text(cEintrag, "DATEI");
  const std::string cHauptAlias = katalog::text(cEintrag, "ALIAS");
  table::WorkArea* vorher = table::currentArea();
  const std::string altAlias = vorher ? vorher->alias() : std::string();
  if (!aGefunden.isArray()) aGefunden = Value::newArray();
  // Without years there is still one pass, with an empty year.
  if (!aJahre.isArray() || aJahre.arr().items.empty()) aJahre = Value::array({Value("")});
  Value liste = katalog::wert(cEintrag, "APS-" + aps::trim(nn));
  if (!liste.isArray()) return aGefunden;
  // An entry may hold a single definition instead of a list of them; {"/0", ...} is wrapped to
  // {{"/0", ...}}.
  if (!liste.arr().items.empty() && !liste.arr().items[0].isArray() && !liste.arr().items[0].isNil())
    liste = Value::array({liste});
  lang::PrivateScope scope;
  lang::declarePrivate("cAPSJahr", Value(""));
  // A dwRecno that already exists is used and overwritten; one declared here ends with the scope.
  if (!lang::variableExists("dwRecno")) lang::declarePrivate("dwRecno", Value(0));
  Value aifDBF = Value::newArray();
  // Both lists are copied, so an evaluated expression that changes the arrays cannot upset the
  // loops.
  const std::vector<Value> jahre = aJahre.arr().items;
  const std::vector<Value> defs = liste.arr().items;
  for (std::size_t i = 0; i < jahre.size(); ++i) {
    lang::setVariable("cAPSJahr", jahre[i].isText() ? jahre[i] : Value(""));
    for (const Value& d : defs) {
      if (d.isNil() || !d.isArray()) continue;
      // The main table does not depend on the year, so later passes run only definitions with an
      // element that is exactly "/1".
      if (i > 0) {
        bool jaehrlich = false;
        for (const Value& e : d.arr().items) jaehrlich = jaehrlich || (e.isText() && e.text() == "/1");
        if (!jaehrlich) continue;
      }
      // The result is not looked at: a definition that fails or is not recognised does not stop
      // the next one.
      suchLauf(katalog::tiefeKopie(d), cDatei, cHauptAlias, cSuchText, aGefunden, aifDBF);
    }
    closedbf("APSDBF");
  }
  // Closing and restoring tables selects other areas, so the caller's area is selected last.
  ifclosedbfAll(aifDBF);
  if (!altAlias.empty()) table::selectArea(altAlias);
  return aGefunden;
}

}  // namespace qx

// ---- calls by name ---------------------------------------------------------

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;

Value numbers(const std::vector<std::uint32_t>& v) {
  qx::lang::Values items;
  for (std::uint32_t n : v) items.emplace_back(static_cast<long long>(n));
  return Value::array(std::move(items));
}
}  // namespace

QX_FUNCTION(Wort2Array) {
  qx::lang::Values items;
  for (std::string& w : qx::Wort2Array(textOr(args[0]))) items.emplace_back(std::move(w));
  return Value::array(std::move(items));
}

// The handle may come as a number or as text; the library takes text.
QX_FUNCTION(QxVolltextSucheAPS) {
  const Value& h = args[1];
  return numbers(qx::QxVolltextSucheAPS(textOr(args[0]), h.isNumber() ? std::to_string(h.asInt()) : textOr(h)));
}

// The third argument is not read; arrays that are no arrays are replaced inside the function.
QX_FUNCTION(qxXseekAPS) {
  return qx::qxXseekAPS(textOr(args[0]), textOr(args[1]), intOr(args[3], 10000), args[4], args[5],
                        args[6].isLogical() ? args[6].logical() : true);
}
