// The search through the engine's client program: one client run per set
// of terms, the hit lists gathered in a result file in the socket server's
// transfer folder, each hit's record found again by its identifier and
// written into the caller's target table.
#include <cstdio>
#include <unordered_set>

#include "basics/function/catalogue/katalog.h"
#include "basics/function/fulltext/qfinder.h"
#include "basics/function/fulltext/qfinder_intern.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "basics/function/socket/kommando.h"
#include "basics/function/socket/qxsocket.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/os/process.h"
#include "platform/table/workarea.h"

namespace qx {

using namespace qfinder;

namespace {

std::string ohneQuote(std::string s) { return katalog::replaceAll(s, "\"", ""); }

// A search input as a list of searches, each a list of terms; nil for a
// wrong type.
Value suchen(const Value& x) {
  // The first element decides the shape: plain text "Bonn" becomes {{"Bonn"}}, a flat list
  // {"Haupt", "Bonn"} becomes one search with two terms, and a list that already starts with an
  // array passes through unchanged. An empty array becomes one search without terms.
  if (x.isText()) return Value::array({Value::array({x})});
  if (!x.isArray()) return Value();
  if (!x.arr().items.empty() && x.arr().items[0].isArray()) return x;
  return Value::array({x});
}

// Every double quote out of the terms (they could not travel as literals).
Value ohneQuotes(const Value& liste) {
  lang::Values out;
  for (const Value& s : liste.arr().items) {
    // Terms that are not text, such as nil, are copied as they are, so each term keeps its
    // position. QxQFindQuery derives the field number from that position.
    lang::Values terms;
    if (s.isArray())
      for (const Value& t : s.arr().items) terms.push_back(t.isText() ? Value(ohneQuote(t.text())) : t);
    out.push_back(Value::array(std::move(terms)));
  }
  return Value::array(std::move(out));
}

// Used to turn a whole path into a single file name: K:\QX\CARGO\QF_A.TXT becomes
// KQXCARGOQF_A.TXT.
std::string ohne(std::string s, std::string_view chars) {
  std::string out;
  for (char c : s)
    if (chars.find(c) == std::string_view::npos) out += c;
  return out;
}

std::string strzero3(int k) {
  char b[16];
  std::snprintf(b, sizeof b, "%03d", k);
  return b;
}

// The result tells only that the program was started, not that it succeeded. The search therefore
// judges a client run by its output file.
bool starte(const std::string& program, const std::string& params) {
  return os::startProgram(program, os::splitParameterLine(params), true).started;
}

// Appends the record number to the target unless it is there already
// (seek in the target's order 1, keyed by STR(snr, 7)).
void eintragen(table::WorkArea& ziel, std::uint32_t recno, std::unordered_set<std::uint32_t>& bekannt) {
  // The set is asked before the table, so a record hit by several searches costs one seek at most.
  if (bekannt.count(recno)) return;
  bekannt.insert(recno);
  char key[16];
  // The key must match STR(snr, 7) exactly, right-aligned with leading blanks: record 42 is sought
  // as five blanks and "42".
  std::snprintf(key, sizeof key, "%7u", recno);
  if (ziel.orderCount() >= 1) {
    const int alt = ziel.setOrder(1);
    const bool da = ziel.seek(Value(std::string(key)));
    // The caller's order comes back before either way out, whether the record is found or
    // appended.
    ziel.setOrder(alt);
    if (da) return;
  }
  ziel.append();
  ziel.put("SNR", Value(static_cast<long long>(recno)));
  ziel.unlock();
}

// The records already in the target (its snr values).
std::unordered_set<std::uint32_t> imZiel(table::WorkArea& ziel) {
  std::unordered_set<std::uint32_t> out;
  const std::uint32_t alt = ziel.recno();
  // Order 0 walks the records in their natural sequence, independent of any index. The caller's
  // order and position are put back afterwards.
  const int order = ziel.setOrder(0);
  for (ziel.goTop(); !ziel.eof(); ziel.skip(1)) {
    const Value v = ziel.get("SNR");
    if (v.isNumber()) out.insert(static_cast<std::uint32_t>(v.asInt()));
  }
  ziel.setOrder(order);
  if (alt) ziel.goTo(alt);
  return out;
}

}  // namespace

std::string QxQFindQuery(const Value& aTerms) {
  std::string q = "-r";
  if (aTerms.isArray())
    for (std::size_t j = 1; j <= aTerms.arr().items.size(); ++j) {
      const Value& t = aTerms.arr().items[j - 1];
      // A nil term is skipped but still uses up its number, because the number names the field:
      // {"Meier", nil, "Bonn"} gives q1 and q3, with no q2.
      if (t.isNil()) continue;
      q += "&q" + std::to_string(j) + "=" + katalog::replaceAll(t.isText() ? t.text() : std::string(), " ", "+");
    }
  return ohneQuote(q);
}

std::string QxQFind_EXE_QFClient(std::string_view cTable, const Value& aSearches, std::string_view cUser,
                                 std::string_view cNr) {
  const std::string exe = engineDir();
  // The rubric is the first element of the catalogue entry QFINDER-nn, for example KUNDE from
  // {"KUNDE", "KUNDE->KENNUNG", ...}.
  const std::string rubrik = element(katalog::wert(cTable, "QFINDER-" + std::string(cNr)), 1);
  const std::string cargo = INIFindBS(katalog::firmaIni(), Value("SOCKET"), "CARGO_DIR");
  std::string aus;
  // Counts up to the first free name, so result files still waiting to be read are not appended
  // to. User "7  " and table QXKUNDE give QF_QXKUNDE7001.TXT first.
  for (int k = 1;; ++k) {
    aus = cargo + "QF_" + std::string(cTable) + katalog::rtrim(cUser) + strzero3(k) + ".TXT";
    if (!Qxfile(aus)) break;
  }
  const std::string temp = publicText("cQXTemp") + ohne(aus, ":\\");
  const std::string client = exe + "qfclient.exe";
  std::string param;
  if (aSearches.isArray())
    for (const Value& s : aSearches.arr().items) {
      trace(Array2Text(s.isArray() ? s : Value::array({s})));
      const Value vorlage = INIFind(katalog::firmaIni(), Value("QFINDER"), "CLIENT_AUFRUF");
      param = vorlage.isText() ? vorlage.text() : std::string();
      param = katalog::replaceAll(param, "%Outdatei%", temp);
      param = katalog::replaceAll(param, "%Rubrik%", rubrik);
      // The query goes in last, so a term that happens to contain %Rubrik% or %Outdatei% is not
      // replaced itself.
      param = katalog::replaceAll(param, "%Suchfeld%", QxQFindQuery(s));
      // The file's existence is the sign of success below, so a leftover from the search before
      // must be gone first.
      QxFErase(temp);
      starte(client, param);
      trace(client + " " + param);
      if (!Qxfile(temp)) {
        // the engine's service is taken to be down: restart it, try again
        starte(exe + "qfinder_server_start.bat", "");
        trace(exe + "qfinder_server_start.bat");
        // One second for the service to come up before the second and last attempt.
        lang::sleepHundredths(100);
        starte(client, param);
      }
      // Half a second for the client to finish writing. A search without a file after that adds
      // nothing, and the loop goes on with the next one.
      lang::sleepHundredths(50);
      if (Qxfile(temp)) {
        // The extra line end keeps the last identifier of one list apart from the first of the
        // next. The reader skips the empty lines this produces.
        strfile(QxMemoRead(temp) + kCrLf, aus, true);
        trace("Datei erstellt " + temp + " Groesse " + std::to_string(QxfileSize(temp)));
        QxFErase(temp);
      }
    }
  trace("Outdatei erstellt " + aus + " Groesse " + std::to_string(QxfileSize(aus)));
  // Reached without a file only if no search delivered one. The message then shows the parameters
  // of the last search.
  if (!Qxfile(aus)) {
    fehler(11, "ERROR: QFClient Aufruf " + param + " " + exe + "qfclient.exe");
    return {};
  }
  return aus;
}

bool QxQFind_Suche(const Value& xInput, std::string_view cTable, std::string_view cTarget, std::string_view cNr) {
  const std::string lap = laptop();
  const std::string alias = katalog::text(cTable, "ALIAS");
  const Value kennungV = katalog::wert(cTable, "INDEX-KENNUNG");
  // Number of the order in which the engine's identifiers are sought; 0 means the identifiers are
  // record numbers.
  const int kennung = kennungV.isNumber() ? static_cast<int>(kennungV.asInt()) : 0;
  const bool sockel = socket::QxIfSocket();
  trace("Aufruf QxQFind_Suche " + (xInput.isText() ? xInput.text() : Array2Text(xInput)));
  Value liste = suchen(xInput);
  if (liste.isNil()) {
    fehler(12, std::string("Type = ") + xInput.typeLetter());
    return false;
  }
  const std::string sbnr = publicText("cp_sbnr");
  std::string aus;
  if (sockel && left2(lap) != left2(publicText("cQXLaufwerk"))) {
    // The terms travel inside a command text as quoted literals, where a double quote of their own
    // would end the literal early.
    liste = ohneQuotes(liste);
    const std::string q = "\"";
    // The call is resolved by name at the other end, so the order of arguments has to match the
    // QX_FUNCTION wrapper at the end of the file.
    const std::string call = "QxQFind_EXE_QFClient(" + q + std::string(cTable) + q + "," + Array2Text(liste) + "," + q +
                             sbnr + q + "," + q + std::string(cNr) + q + ")";
    trace("Socketaufruf " + call);
    Value antworten;
    if (!socket::QxSocketBefehl(Value::array({Value("FUNCT"), Value(call)}), antworten)) return false;
    aus = antworten.isArray() && !antworten.arr().items.empty() && antworten.arr().items[0].isText()
              ? antworten.arr().items[0].text()
              : std::string();
  } else {
    // Clears the status first, since the checks below would take an error left by an earlier call
    // for one of this search.
    fehler(0, "");
    aus = QxQFind_EXE_QFClient(cTable, liste, sbnr, cNr);
    trace("EXE Aufruf QFinder " + std::string(cTable) + "," + Array2Text(liste) + " " + sbnr + " " + std::string(cNr));
  }
  const std::string text = aus.empty() ? std::string() : QxMemoRead(aus);
  // "Nothing found" is set only when no error stands, so that error 11 from the client run is not
  // overwritten.
  if (fehlerStatus() == 0 && text.empty()) fehler(10, "");
  if (fehlerStatus() > 0 || cTarget.empty() || aus.empty() || text.empty() || alias.empty()) return false;
  QxFErase(aus);
  table::KeepArea keep;
  table::WorkArea* ziel = table::areaByAlias(cTarget);
  if (!ziel) return false;
  std::unordered_set<std::uint32_t> bekannt = imZiel(*ziel);
  std::string zeile;
  // Handles one finished line. It runs for CR and for LF, so the second call of a CRLF pair meets
  // an empty line and returns.
  auto ende = [&] {
    if (katalog::trim(zeile).empty()) {
      zeile.clear();
      return;
    }
    // The seek takes the line untrimmed, while the record number is read from the trimmed text: "
    // 12" goes to record 12, "ABC" to 0.
    if (kennung > 0) QXSEEK(alias, kennung, Value(zeile));
    else QXGOTO(alias, std::atoll(katalog::trim(zeile).c_str()));
    table::WorkArea* t = table::areaByAlias(alias);
    // An identifier whose lookup ends at the end of file is dropped without an error.
    if (t && !t->eof()) eintragen(*ziel, t->recno(), bekannt);
    zeile.clear();
  };
  for (char c : text) {
    if (c == '\r' || c == '\n') ende();
    else if (c != '\'') zeile += c;
  }
  // Takes in a last line that has no line end.
  ende();
  // Counts the whole target, including hits from before this call; error 10 comes only when the
  // table is empty altogether.
  if (ziel->lastRec() == 0) {
    fehler(10, "");
    return false;
  }
  return true;
}

}  // namespace qx

// ---- calls by name ---------------------------------------------------------

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(QxQFind_Suche) {
  return Value(qx::QxQFind_Suche(args[0], textOr(args[1]), textOr(args[2]), textOr(args[3], "01")));
}
QX_FUNCTION(QxQFind_EXE_QFClient) {
  return Value(qx::QxQFind_EXE_QFClient(textOr(args[0]), args[1], textOr(args[2]), textOr(args[3], "01")));
}
