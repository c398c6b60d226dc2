// The export run: a catalogue table's records as the engine's text file
// (full) or update file (the records appended since the last run), then the
// rubric's definition and the engine's index update.
#include <cstdio>

#include "basics/function/catalogue/katalog.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/fulltext/qfinder.h"
#include "basics/function/fulltext/qfinder_intern.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx {

using namespace qfinder;

std::string QxQFindFilterTXT(std::string_view text) {
  std::string t(text);
  // The semicolon ends a field in the export line, so one inside a value would shift the fields
  // after it. It becomes a blank before the trimming, so that semicolons at the end vanish:
  // "Haus;" gives "Haus".
  for (char& c : t)
    if (c == ';') c = ' ';
  t = katalog::rtrim(t);
  // A line break inside a value would end the record's line early. "A" and "B" on two lines become
  // "A,B"; a lone CR or LF is left in place.
  t = katalog::replaceAll(t, "\r\n", ",");
  // end-of-file marks, the last one first; after eleven the rest decides
  int removed = 0;
  for (std::size_t q; (q = t.rfind('\x1A')) != std::string::npos;) {
    const long long p = static_cast<long long>(q) + 1, len = static_cast<long long>(t.size());
    // p counts from 1. A mark in the last two positions cuts off the rest of the text with it: in
    // a text of 5 characters a mark at 4 also removes character 5, while a mark at 3 is taken out
    // alone.
    if (p > len - 2) t.erase(q);
    else if (p == 1) t.erase(0, 1);
    else t.erase(q, 1);
    if (++removed == 11) {
      // After eleven removals the text is kept only up to the first mark still left; it becomes
      // empty when no mark is left or when the text starts with one. This bounds the work on
      // binary content.
      const std::size_t first = t.find('\x1A');
      t = first != std::string::npos && first > 0 ? t.substr(0, first) : std::string();
      break;
    }
  }
  return t;
}

// Evaluates the expressions in the selected area, starting at the second element because the first
// is the file's base name. A value that is not text still gets its ";", so later fields keep their
// place. The values "12" and "A;B" give "12;A B;" and a line end.
std::string QxQFindLine(const Value& aDef) {
  std::string line;
  const std::size_t n = aDef.isArray() ? aDef.arr().items.size() : 0;
  for (std::size_t i = 2; i <= n; ++i) {
    const Value v = lang::eval(element(aDef, i));
    line += QxQFindFilterTXT(v.isText() ? v.text() : std::string()) + ";";
  }
  return line + kCrLf;
}

void QxQFindWriteRecord(std::string_view cFile, const Value& aDef) { strfile(QxQFindLine(aDef), cFile, true); }

namespace {

std::shared_ptr<QxProgress> fenster() { return progressOf(publicValue("XP_PROGRESSINDEX")); }

// The lines of the run go out in pieces of about a megabyte.
class Schreiber {
 public:
  explicit Schreiber(std::string file) : file_(std::move(file)) {}
  // The rest of the buffer reaches the file only here, so the object must go out of scope before
  // anything else uses the file.
  ~Schreiber() { flush(); }
  void add(const std::string& line) {
    buf_ += line;
    // The size is tested after adding, so a piece can exceed 1048576 bytes by part of a line, but
    // a line is not split between two pieces.
    if (buf_.size() > (1u << 20)) flush();
  }
  void flush() {
    if (!buf_.empty()) strfile(buf_, file_, true);
    buf_.clear();
  }

 private:
  std::string file_;
  std::string buf_;
};

std::string str10(std::uint32_t n) {
  char b[16];
  std::snprintf(b, sizeof b, "%10u", n);
  return b;
}

}  // namespace

std::string QxQFindCreateDatei(std::string_view cTable, std::string_view cNr, bool lUpdate) {
  const std::string exeDir = publicText("cQXEXELaufWerk") + publicText("cQXExeVerzeichniss");
  const Value socketIni = INIRead(exeDir + "QXSOCKET.MSK");
  const std::string server = serverLocal();
  const std::string daten = netzDaten();
  // Both folders are needed, the server's for the engine and the network's for the files. The
  // check stands before any table or window is opened, so this return has nothing to undo.
  if (server.empty() || daten.empty()) return "QFINDER nicht in QXSOCKET.MSK definiert !";
  const std::string alias = katalog::text(cTable, "ALIAS");
  table::WorkArea* offen = table::areaByAlias(alias);
  const bool warOffen = offen != nullptr;
  table::WorkArea* cur = table::currentArea();
  const std::string altAlias = cur ? cur->alias() : std::string();
  const Value def = katalog::wert(cTable, "QFINDER-" + std::string(cNr));
  if (!def.isArray()) return "QFINDER-" + std::string(cNr) + " nicht definiert !";
  bool eigen = false;
  if (!fenster()) {
    setPublic("XP_PROGRESSINDEX", QxProgressMini(100, "QFinder"));
    eigen = true;
  }
  // The main definition has to exist before QxQFind_Def_Rubrik appends the rubric's include line
  // to it.
  QxQFind_Def_QF(socketIni);
  const std::string basis = daten + element(def, 1);
  const std::string text = basis + ".TXT";

  lang::PrivateScope scope;
  lang::declarePrivate("cDokuDir", Value(""));
  lang::declarePrivate("aDokuDir", Value::newArray());
  katalog::wert(cTable, "QFINDER-OPEN");
  if (!warOffen) opendbfOhneIndex(cTable);
  table::selectArea(alias);
  table::WorkArea* a = table::currentArea();
  if (a) {
    // Without orders the walk follows the record numbers. The update run depends on this, as it
    // takes everything behind a stored record number as new.
    a->orderListClear();
    a->goTop();
  }
  std::string ziel = text;
  bool schreiben = true;
  bool voll = true;
  // An update adds to an existing index, so it needs the text file and both index files; if one is
  // missing, the run falls back to a full export.
  if (lUpdate && a && Qxfile(text) && Qxfile(basis + ".@00") && Qxfile(basis + ".#00")) {
    const long long n = std::atoll(katalog::trim(QxMemoRead(basis + ".lastrec")).c_str());
    // With 100 stored and 103 records in the table, the walk starts at 101 and writes three lines.
    // Only appended records are found this way; a change to an older record reaches the engine
    // with a full export.
    if (n > 0 && n < static_cast<long long>(a->lastRec())) {
      ziel.clear();
      // Takes the first free number, so update files still lying there are not overwritten: with
      // .!upd1 and .!upd2 present the lines go to .!upd3.
      for (int k = 1; k <= 100 && ziel.empty(); ++k)
        if (!Qxfile(basis + ".!upd" + std::to_string(k))) ziel = basis + ".!upd" + std::to_string(k);
      // all hundred update files still there: the engine has not taken
      // them; a full export starts over instead of losing the new records
      if (!ziel.empty()) {
        voll = false;
        a->goTo(static_cast<std::uint32_t>(n + 1));
      }
    } else {
      // nothing new: the text file stays as it is
      voll = false;
      schreiben = false;
      a->goBottom();
      a->skip(1);
    }
  }
  if (voll) {
    const std::size_t cut = basis.rfind('\\');
    const std::string ordner = basis.substr(0, cut + 1);
    // Removes everything with this base name, including the index, waiting update files and the
    // rubric's definition. QxQFind_Def_Rubrik therefore writes the definition anew further down,
    // and changes in the catalogue entry take effect with a full export.
    for (const std::string& f : QxADir(basis + ".*")) QxFErase(ordner + f);
    // The index update below must be told of a full run too, even if the caller asked for an
    // update.
    lUpdate = false;
    ziel = text;
    if (a) a->goTop();
  }
  if (schreiben) {
    // The file is created empty first because Schreiber only appends; a table without records thus
    // leaves an empty file rather than none.
    strfile("", ziel, false);
    Schreiber out(ziel);
    while (a && !a->eof()) {
      if (auto w = fenster()) w->weiter(1);
      out.add(QxQFindLine(def));
      // An expression in the definition may have changed the selected area, so the table is
      // selected again before the skip.
      table::selectArea(alias);
      a = table::currentArea();
      if (a) a->skip(1);
    }
  }
  a = table::areaByAlias(alias);
  // The stored count is the starting point of the next update run. It is written only after the
  // lines are out, since the inner block has closed the writer by then.
  strfile(str10(a ? a->lastRec() : 0), basis + ".lastrec", false);
  katalog::wert(cTable, "QFINDER-CLOSE");
  // Runs while the table is still open, because it evaluates the identifier expression to measure
  // its width.
  QxQFind_Def_Rubrik(cTable, socketIni, def, cNr);
  QxQFind_EXE_QfUpdate(server, element(def, 1), lUpdate);
  // The walk dropped the orders of a table the caller had open, so it is opened again with its
  // indexes under the same alias.
  if (warOffen) opendbf(cTable, alias, alias);
  if (!altAlias.empty()) table::selectArea(altAlias);
  if (eigen) {
    if (auto w = fenster()) w->ende();
    // Clearing the variable lets the next run see that there is no window and open its own.
    setPublic("XP_PROGRESSINDEX", Value());
  }
  return "";
}

int QxQFindCreate(std::string_view cTable, bool lUpdate) {
  bool eigen = false;
  // Opened here, the window is found by each QxQFindCreateDatei call, so one window serves the
  // whole run instead of one per definition.
  if (!fenster()) {
    setPublic("XP_PROGRESSINDEX", QxProgressMini(100, "QFinder"));
    eigen = true;
  }
  int count = 0;
  for (int i = 1; i <= 10; ++i) {
    if (auto w = fenster()) {
      table::WorkArea* a = table::currentArea();
      w->wechsel(Value(static_cast<long long>(a ? a->lastRec() : 0)), Value(std::string(cTable) + " Qfinder"), false,
                 Value());
    }
    if (!katalog::wert(cTable, "QFINDER-" + katalog::twoDigits(i)).isArray()) break;
    // Counts the definitions that were run; the reason text a single run may return is not looked
    // at.
    ++count;
    QxQFindCreateDatei(cTable, katalog::twoDigits(i), lUpdate);
  }
  if (eigen) {
    if (auto w = fenster()) w->ende();
    setPublic("XP_PROGRESSINDEX", Value());
  }
  return count;
}

}  // namespace qx

// ---- calls by name ---------------------------------------------------------

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(QxQFindCreate) {
  return Value(static_cast<long long>(
      qx::QxQFindCreate(textOr(args[0], "QXDOK_K"), args[1].isLogical() ? args[1].logical() : true)));
}
QX_FUNCTION(QxQFindCreateDatei) {
  // Here the update must be asked for: without a logical true the export is full, whereas
  // QxQFindCreate called by name defaults to an update.
  return Value(qx::QxQFindCreateDatei(textOr(args[0], "QXDOK_K"), textOr(args[1], "01"),
                                      args[2].isLogical() && args[2].logical()));
}
QX_FUNCTION(QxQFindWriteRecord) {
  qx::QxQFindWriteRecord(textOr(args[0]), args[1]);
  return Value();
}
QX_FUNCTION(QxQFindFilterTXT) { return Value(qx::QxQFindFilterTXT(textOr(args[0]))); }
