// The catalogue side of the full-text engine: the search command, the build
// of an entry's index files from XFINDER-01 .. XFINDER-10 and the update of
// one record.  Each build and update closes the engine it opened.
#include <cstdio>

#include "basics/function/catalogue/katalog.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/fulltext/engine/qfind.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx {

// Builds a plain-layout search command, where a backslash separates the fields. A text starting
// with "\B" follows "S\1" directly as the expression search, so "\Bhaus OR hof" becomes "S\1\Bhaus
// OR hof". Any other text goes behind an empty field and a 0, so "haus" becomes "S\1\\0\haus", and
// a backslash inside it starts a further term.
int QxVolltextSuche(std::string_view cText, int& nError, std::string& cReturn, int nHandle) {
  if (cText.substr(0, 2) == "\\B") {
    CRTBOX(Value(std::string(cText)));
    return QFINDCALL("S\\1" + std::string(cText), nError, cReturn, nHandle);
  }
  return QFINDCALL("S\\1\\\\0\\" + std::string(cText), nError, cReturn, nHandle);
}

std::string QxVolltextSucheText(std::string_view text) {
  std::string t(text);
  // The order matters: the quotes go first, so two marks they kept apart become a pair and are
  // taken out as well. The text a.'.b turns into a..b and then into ab. A single dot, underscore
  // or colon stays.
  for (std::string_view weg : {"'", "\"", "..", "__", "??", "!!", "::"}) t = katalog::replaceAll(t, weg, "");
  // The character 1 can be the field separator of an engine command, so one left inside a text
  // would split the record's text into further fields.
  for (char& c : t)
    if (c == '\1') c = ' ';
  return t;
}

namespace {

std::string nn(int i) { return katalog::twoDigits(i); }

// The engine handle of a build or an update, closed when it ends.
class EngineHandle {
 public:
  EngineHandle() : h_(QxVolltextSucheINIT()) {}
  ~EngineHandle() {
    // A handle of 0 means that no engine could be made, so there is nothing to close.
    if (h_) QFINDEXIT(h_);
  }
  // Copying is barred because two owners of one handle would close it twice.
  EngineHandle(const EngineHandle&) = delete;
  EngineHandle& operator=(const EngineHandle&) = delete;
  int get() const { return h_; }

 private:
  int h_;
};

std::string element(const Value& a, std::size_t i) {
  // Positions count from 1. The test for 0 must stand before the subtraction, since i is unsigned
  // and 0 - 1 would wrap to a huge index. A missing or non-text element gives "".
  if (!a.isArray() || i == 0 || i > a.arr().items.size()) return {};
  const Value& v = a.arr().items[i - 1];
  return v.isText() ? v.text() : std::string();
}

std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }

// The progress window of the run: the build's own private one or the
// index run's public one.
std::shared_ptr<QxProgress> fenster() {
  // The variable is looked up again at each call, so the walk reports to whichever window is
  // current and simply skips the report when there is none.
  Value w;
  return lang::tryGetVariable("XP_PROGRESSINDEX", w) ? progressOf(w) : nullptr;
}

// The log of a build: the record number (10 wide) and its text.
void protokoll(std::uint32_t recno, const std::string& text) {
  char n[16];
  // The largest 32-bit record number, 4294967295, has ten digits, so number and terminator fit the
  // 16 bytes.
  std::snprintf(n, sizeof n, "%10u", recno);
  strfile(std::string(n) + "\r\n" + text, "QXVOLLTEXTSUCHE.LOG", false);
}

// The walk over the table for one index file; a refused record ends it
// (err holds the engine's value).
void bauen(const std::string& alias, const Value& def, bool lProgress, bool log, int& err, std::string& reply,
           int h) {
  table::selectArea(alias);
  table::WorkArea* a = table::currentArea();
  if (!a) return;
  // Order 0 walks the table in record-number order, without an index that could filter or
  // rearrange the records.
  a->setOrder(0);
  a->goTop();
  while (!a->eof()) {
    if (lProgress)
      if (auto w = fenster()) w->weiter(1);
    const std::uint32_t recno = a->recno();
    // The second element of the definition is an expression. It is evaluated against the record
    // the selected area stands on, so the area must be selected and positioned first; a result
    // that is not text counts as "".
    const std::string text = QxVolltextSucheText(textOf(lang::eval(element(def, 2))));
    if (log) protokoll(recno, text);
    QxVolltextSucheAPPEND(recno, text, err, reply, h);
    // Error and reply are published under their variable names after each record, so code
    // evaluated by name sees the state of the latest append.
    lang::setVariable("uErrCode", Value(static_cast<long long>(err)));
    lang::setVariable("szReturnKey", Value(reply));
    if (err != 0) break;
    // The evaluated expression may have selected another area. Without selecting the table again,
    // the skip could move the wrong one and the loop might not reach the end. The pointer is
    // fetched anew for the same reason.
    table::selectArea(alias);
    a = table::currentArea();
    if (!a) break;
    a->skip(1);
  }
}

}  // namespace

// Returns the number of index files whose build was started, not the number of records. The
// definitions are taken from 01 upwards and the first one that is no array ends the run, so with
// 01, 02 and 04 defined only two are built.
int QxVolltextSucheCreate(std::string_view cDatei, bool lProgress) {
  table::WorkArea* vorher = table::currentArea();
  const std::string altAlias = vorher ? vorher->alias() : std::string();
  const bool log = katalog::beginsWith(INIFindUpper(katalog::firmaIni(), Value("PARAMETER"), "QFINDER-LOG"), "ON");
  if (!katalog::wert(cDatei, "XFINDER-01").isArray()) return 0;

  // The scope is declared before the engine, so at the end the engine is closed first and the
  // private variables go after it.
  lang::PrivateScope scope;
  EngineHandle engine;
  const int h = engine.get();
  lang::declarePrivate("lpXFind", Value(static_cast<long long>(h)));
  lang::declarePrivate("uErrCode", Value(0LL));
  lang::declarePrivate("szReturnKey", Value(""));
  std::shared_ptr<QxProgress> eigen;
  // A window is opened only when the caller has none. Keeping it in eigen marks it as this run's
  // own, and just that one is ended below.
  if (lProgress && !fenster()) {
    lang::declarePrivate("XP_PROGRESSINDEX", QxProgressMini(100, "XFinder " + std::string(cDatei)));
    eigen = progressOf(lang::getVariable("XP_PROGRESSINDEX"));
  }
  const std::string cAlias = katalog::text(cDatei, "ALIAS");
  lang::setVariable("cAlias", Value(cAlias));
  // The value is dropped; the entry is read for what its evaluation does before the table is used.
  katalog::wert(cDatei, "XFINDER-OPEN");
  bool geoeffnet = false;
  // A table the caller already has open is used as it is and stays open at the end.
  if (!table::areaByAlias(cAlias)) {
    opendbf(cDatei);
    geoeffnet = true;
  }
  int count = 0;
  int err = 0;
  std::string reply;
  for (int i = 1; i <= 10; ++i) {
    const Value def = katalog::wert(cDatei, "XFINDER-" + nn(i));
    if (!def.isArray()) break;
    table::WorkArea* a = table::areaByAlias(cAlias);
    if (lProgress)
      if (auto w = fenster())
        w->wechsel(Value(static_cast<long long>(a ? a->lastRec() : 0)),
                   Value("XFinder " + std::string(cDatei) + " " + nn(i)), false, Value());
    const std::string datei = QxGetDir(element(def, 1), "WRT");
    QxVolltextSucheNew(datei, err, reply, h);
    lang::setVariable("uErrCode", Value(static_cast<long long>(err)));
    // A file that could not be started is not counted, and the run goes on with the next
    // definition.
    if (err != 0) continue;
    ++count;
    bauen(cAlias, def, lProgress, log, err, reply, h);
    // The end of the build reports into a variable of its own, so its success cannot cover an
    // earlier failure: a walk that ended with 6 and a build end with 0 leave err at 6.
    int endErr = 0;
    QxVolltextSucheBUILD(endErr, reply, h);
    if (err == 0) err = endErr;
    lang::setVariable("uErrCode", Value(static_cast<long long>(err)));
  }
  katalog::wert(cDatei, "XFINDER-CLOSE");
  if (geoeffnet) closedbf(cAlias);
  // The caller's area is selected last, after the close, so that closing the table cannot disturb
  // the selection.
  if (!altAlias.empty()) table::selectArea(altAlias);
  if (eigen) eigen->ende();
  // The caller gets the error value only if it has a variable nStatus; the return value carries
  // the count alone.
  if (lang::variableExists("nStatus")) lang::setVariable("nStatus", Value(static_cast<long long>(err)));
  return count;
}

// Works on the record the table stands on, so the caller must have the table open and positioned.
// It returns 1 before any engine is opened when the definition or the open table is missing,
// otherwise the result of the insert.
int QxVolltextSucheUpdate(std::string_view cDatei, std::string_view cNr) {
  const Value def = katalog::wert(cDatei, "XFINDER-" + std::string(cNr));
  if (!def.isArray()) return 1;
  const std::string alias = katalog::text(cDatei, "ALIAS");
  table::KeepArea keep;
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a) return 1;
  table::selectArea(alias);
  const long long recno = a->recno();
  const std::string text = textOf(lang::eval(element(def, 2)));
  const std::string datei = QxGetDir(element(def, 1), "WRT");
  EngineHandle engine;
  const int h = engine.get();
  int err = 0;
  std::string reply;
  QxVolltextSucheOPEN(datei, err, reply, h);
  // The old text of the record is taken out before the new one goes in under the same number, so
  // searches do not find words the record no longer has.
  QxVolltextSucheDelete(recno, err, reply, h);
  const int r = QxVolltextSucheInsert(recno, text, err, reply, h);
  // The index is closed while the handle is still valid; the engine itself is closed afterwards,
  // when the function returns.
  QxVolltextSucheCLOSE(err, reply, h);
  return r;
}

}  // namespace qx

// ---- calls by name ---------------------------------------------------------

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(QxVolltextSucheCreate) {
  // A second argument that is not logical, or is left out, counts as true and shows the progress
  // window.
  return Value(static_cast<long long>(
      qx::QxVolltextSucheCreate(textOr(args[0], "QXDOK_K"), args[1].isLogical() ? args[1].logical() : true)));
}

QX_FUNCTION(QxVolltextSucheUpdate) {
  return Value(static_cast<long long>(qx::QxVolltextSucheUpdate(textOr(args[0], "QXDOK_K"), textOr(args[1], "01"))));
}
