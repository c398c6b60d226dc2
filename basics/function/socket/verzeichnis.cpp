/*
 * Copies files between this machine and a socket server from a list of elements, each a folder
 * with a file mask that may hold placeholders for years. A run expands an element, sends its
 * commands through befehl and shows the step in the window that Lauf keeps open; at the end
 * serverFehler turns an error status of the server object into text. Fetching hands a whole
 * element to the server in one command, while sending lists the files here and copies them one by
 * one. A copy command that fails ends the run, and what was copied before stays.
 */
#include "basics/function/socket/verzeichnis.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/winapi.h"
#include "basics/function/socket/kommando.h"
#include "basics/function/socket/qxsocket.h"
#include "basics/function/socket/texte.h"
#include "basics/function/socket/transfer.h"
#include "platform/lang/args.h"
#include "platform/lang/dates.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"

namespace qx::socket {

using lang::Value;
using lang::args::textOr;

namespace {

// The search goes on behind the inserted text, so a replacement that contains the searched text,
// such as FIRMA1 to FIRMA12, does not loop. `what` must not be empty.
void ersetzeAlle(std::string& text, std::string_view what, const std::string& with) {
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + with.size()))
    text.replace(p, what.size(), with);
}

std::string vierstellig(int year) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", year);
  return buf;
}

int diesesJahr() {
  const std::string heute = datumHeute();
  // The date reads DD.MM.YYYY, so the year is its last four characters.
  return std::atoi(heute.substr(heute.size() - 4).c_str());
}

std::string zeitstempel() { return datumHeute() + " " + zeitHeute().substr(0, 5); }

// Only the beginning counts and case matters: "ok" with more text behind it passes, "OK" does not.
bool beginntMitOk(const Value& v) { return v.isText() && v.text().rfind("ok", 0) == 0; }

std::string textVon(const Value& v) { return textOr(v); }

// Answers may carry their counts as numbers or as text; text that does not start with a number
// gives 0.
double zahlVon(const Value& v) {
  if (v.isNumber()) return v.asDouble();
  return std::atof(textVon(v).c_str());
}

std::string zahlText(double n, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, n);
  return buf;
}

// The folder part of an element: up to, not including, its last backslash.
std::string ordnerVon(std::string_view element) {
  // "DATEN\*.DBF" gives "DATEN"; an element without a backslash has an empty folder part.
  const std::size_t p = element.rfind('\\');
  return p == std::string_view::npos ? std::string() : std::string(element.substr(0, p));
}

// A single text counts as a list of one only when the caller allows it. Anything else that is not
// an array gives an empty list, and the run copies nothing.
std::vector<std::string> elemente(const Value& aCopy, bool textAllowed) {
  std::vector<std::string> out;
  if (aCopy.isText() && textAllowed) out.push_back(aCopy.text());
  if (aCopy.isArray())
    for (const Value& v : aCopy.arr().items) out.push_back(textVon(v));
  return out;
}

// The run's progress window with the common start of every copy run.
class Lauf {
 public:
  // Opens the window and switches okPruef on for as long as the object lives. The destructor
  // undoes both, so a run may leave its loop or return anywhere without closing things itself.
  explicit Lauf(const char* version) {
    // cQXTemp stands for the whole group: when it exists, the other three are taken as set up and
    // are not touched.
    if (!lang::isPublic("cQXTemp")) {
      // A program instance that did not set up the base library's publics.
      lang::declarePublic("cQXTemp", Value("C:\\QXTEMP\\"));
      const Value desktop = lang::isFunction("GuiDesktop") ? lang::callFunction("GuiDesktop") : Value();
      lang::declarePublic("oQXHaupt", desktop);
      lang::declarePublic("oQXOwner", desktop);
      lang::declarePublic("XP_SocketServer", Value());
    }
    p_ = NewQxProgress("SERVERCOPY", QxGetComputername(), version, true);
    // There may be no progress object behind the value; each use asks progressOf again and does
    // without the window then.
    if (auto o = progressOf(p_)) {
      o->start(miniMaskText());
      o->waitAnzeige();
    }
    pruefen(true);
  }
  ~Lauf() {
    if (auto o = progressOf(p_)) o->ende();
    pruefen(false);
  }
  void schritt(const std::string& text) {
    if (auto o = progressOf(p_)) o->wechsel(Value(0LL), Value(text), true, Value());
  }
  void zeige(const std::string& text) {
    schritt(text);
    // Five seconds to read the text, as the window closes when the run ends shortly after.
    lang::sleepHundredths(500);
  }

 private:
  // Does nothing when the program has no oWatch object.
  static void pruefen(bool on) {
    Value watch;
    if (lang::tryGetVariable("oWatch", watch) && watch.isObject()) watch.object()->setVar("okPruef", Value(on));
  }
  Value p_;
};

// The error text of a run whose last client call left an error status:
// "ERROR: Servername <name>"; "" when there is none.
std::string serverFehler() {
  Value s;
  if (!lang::tryGetPublic("XP_SocketServer", s) || !s.isObject()) return {};
  const Value st = s.object()->var("nFehlerStatus");
  if (!st.isNumber() || st.asInt() == 0) return {};
  const std::string text = "ERROR: Servername " + textVon(s.object()->var("cServerName"));
  // Left in the server object too, because SocketDateiCopyFrom does not return the text to its
  // caller.
  s.object()->setVar("cFehlerText", Value(text));
  return text;
}

// The one way to the server in these runs, so QxIfSocket comes before each command.
bool befehl(const Value& commands, Value& results, bool fenster) {
  QxIfSocket();
  return QxSocketBefehl(commands, results, fenster);
}

Value liste(std::initializer_list<Value> items) { return Value::array(std::vector<Value>(items)); }

// A missing result or one that is not an array becomes an empty array, so callers need only test
// the number of fields.
Value ergebnis(const Value& results, std::size_t i) {
  if (!results.isArray() || i >= results.arr().items.size()) return Value::newArray();
  const Value& r = results.arr().items[i];
  return r.isArray() ? r : Value::newArray();
}

// With an error the count stays in front: "3 Dateien Kopiert ERROR: Servername ...".
std::string zaehlText(long long n, const std::string& message) {
  return std::to_string(n) + " Dateien Kopiert " + message;
}

}  // namespace

// For 2026, JJJJ becomes 2026, VJJJ 2025, VVJJ 2024 and VVVJ 2023. The years go in first, so an
// expression evaluated afterwards already contains them.
std::string kopierElement(std::string_view element, int year) {
  std::string e(element);
  ersetzeAlle(e, "JJJJ", vierstellig(year));
  ersetzeAlle(e, "VJJJ", vierstellig(year - 1));
  ersetzeAlle(e, "VVJJ", vierstellig(year - 2));
  ersetzeAlle(e, "VVVJ", vierstellig(year - 3));
  // Only text that starts with a quote and has both brackets is taken as an expression; a plain
  // file name with brackets stays as it is.
  if (!e.empty() && e[0] == '"' && e.find('(') != std::string::npos && e.find(')') != std::string::npos) {
    const Value v = lang::eval(e);
    e = textVon(v);
  }
  return e;
}

// Fetches each element and adds up the server's counts. The returned text is empty on all paths:
// the outcome is in the log, in the window and, for an error status, in cFehlerText of the server
// object.
std::string SocketDateiCopyFrom(const Value& aCopy, std::string_view lwVon, std::string_view lwNach,
                                std::string_view logDatei, std::string_view serverLog, std::string_view copyPara) {
  const int year = diesesJahr();
  const std::vector<std::string> list = elemente(aCopy, true);
  const std::string log(logDatei), slog(serverLog);
  long long nAnzKopiert = 0, nAnzGesamt = 0;
  double nGesamtByte = 0;
  bool okNeuStart = false, okAbbruch = false;
  std::string cFehlerText;
  if (!log.empty()) {
    // A log not written today is started anew, otherwise the run is appended. Without a local log
    // this stays false, and the server's log is appended to as well.
    okNeuStart = Qxfiledate(log) != lang::clock().todayJulian();
    QxStrfile(zeitstempel() + " Start\r\n", log, !okNeuStart);
  }
  Lauf lauf("2009.2a");
  const std::string para = textutil::rtrim(std::string(copyPara));
  const std::string wort = "DIR_COPYFROMZIP " + para;
  // Kept outside the loop because the closing message to the server depends on the last answer.
  Value letztes = Value::newArray();
  for (const std::string& roh : list) {
    const std::string element = kopierElement(roh, year);
    lauf.schritt(element);
    const Value anfrage = liste({Value(wort), Value(element), Value(std::string(lwVon)), Value(std::string(lwNach))});
    Value results;
    if (!slog.empty()) {
      // With a server log two commands travel in one call, the log's name and then the copy, so
      // the copy's answer is result 1; without a log it is result 0.
      if (!befehl(liste({liste({Value(okNeuStart ? "LOG-DATEI-DEL" : "LOG-DATEI"), Value(slog)}), anfrage}), results,
                  false)) {
        okAbbruch = true;
        break;
      }
      // Only the first element may delete the server's old log, or each further one would wipe the
      // lines before it.
      okNeuStart = false;
      letztes = ergebnis(results, 1);
      const auto& r = letztes.arr().items;
      // Fields of an answer as used here: 0 status, 1 files found, 2 files copied, 4 amount of
      // data, which may be absent.
      if (r.size() > 3 && beginntMitOk(r[0])) {
        Value egal;
        const std::string zeile = element + " " + textVon(r[2]) + " von " + textVon(r[1]) + " kopiert";
        // The log is named again because this is a call of its own.
        if (!befehl(liste({liste({Value("LOG-DATEI"), Value(slog)}), liste({Value("LOG-WRITE"), Value(zeile)})}),
                    egal, false)) {
          okAbbruch = true;
          break;
        }
      }
    } else {
      if (!befehl(anfrage, results, false)) {
        okAbbruch = true;
        break;
      }
      letztes = ergebnis(results, 0);
    }
    const auto& r = letztes.arr().items;
    if (r.size() > 3) {
      if (!log.empty())
        QxStrfile(zeitstempel() + " " + element + " " + textVon(r[0]) + " " + textVon(r[2]) + " von " + textVon(r[1]) +
                      " Byte " + (r.size() > 4 ? textVon(r[4]) : std::string()) + " kopiert\r\n",
                  log);
      // Added before the status is looked at, so what a failing element did copy is still in the
      // totals.
      nAnzKopiert += static_cast<long long>(zahlVon(r[2]));
      nAnzGesamt += static_cast<long long>(zahlVon(r[1]));
      if (r.size() > 4) nGesamtByte += zahlVon(r[4]);
    }
    // A status other than ok ends the run, and its text becomes the error text; too short an
    // answer has no usable status and gets a fixed one.
    if (r.size() < 3 || !beginntMitOk(r[0])) {
      cFehlerText = r.size() < 3 ? "RETURN-Wert ist kein ARRAY oder L\x84nge ist falsch !" : textVon(r[0]);
      lauf.zeige(cFehlerText);
      okAbbruch = true;
      break;
    }
  }
  // When a command itself fails the loop ends without a text, so the reason can only come from the
  // server object here.
  const std::string server = serverFehler();
  if (!server.empty()) {
    cFehlerText += server;
    lauf.zeige(cFehlerText);
  }
  // Written before the total, which follows in the log after an abort as well.
  if (okAbbruch && !log.empty()) QxStrfile(zeitstempel() + " ABBRUCH " + cFehlerText + "\r\n", log);
  const std::string cTextKopie = "Gesamtanzahl Kopie " + std::to_string(nAnzKopiert) + " von " +
                                 std::to_string(nAnzGesamt) + " Dateie(n) " + zahlText(nGesamtByte, 1) + " Mb\r\n";
  if (!log.empty()) QxStrfile(zeitstempel() + " " + cTextKopie, log);
  const auto& r = letztes.arr().items;
  // The server's log gets a success line only if data was moved, both logs are in use and the last
  // answer was ok.
  if (nGesamtByte > 0 && !log.empty() && !slog.empty() && r.size() > 3 && beginntMitOk(r[0])) {
    Value egal;
    befehl(liste({liste({Value("LOG-DATEI"), Value(slog)}),
                  liste({Value("LOG-WRITE"), Value("ERFOLGREICH KOPIERT" + cTextKopie)})}),
           egal, true);
  }
  return {};
}

// Sends file by file and keeps the folder: with "DATEN\*.DBF", "C:\" and "K:\", the file
// C:\DATEN\A.DBF goes to K:\DATEN\A.DBF. Unlike the fetch it accepts only an array of elements.
std::string SocketDateiCopyTo(const Value& aCopy, std::string_view lwVon, std::string_view lwNach, bool okZip,
                              bool okLoesch) {
  const int year = diesesJahr();
  const std::string wort = okZip ? "COPYZIP" : "COPY";
  Lauf lauf("2010.2c");
  long long anzahl = 0;
  for (const std::string& roh : elemente(aCopy, false)) {
    const std::string element = kopierElement(roh, year);
    lauf.schritt(element);
    const std::string dir = ordnerVon(element);
    const Value files = getdir(std::string(lwVon) + element);
    bool abbruch = false;
    for (const Value& f : files.arr().items) {
      const std::string name = textVon(f);
      const std::string quelle = std::string(lwVon) + dir + "\\" + name;
      Value results;
      if (!befehl(liste({Value(wort), Value(quelle), Value(std::string(lwNach) + dir + "\\" + name)}), results,
                  false)) {
        abbruch = true;
        break;
      }
      if (okLoesch) QxFErase(quelle);
      ++anzahl;
    }
    // Leaves the outer loop as well; the files sent so far still appear in the returned count.
    if (abbruch) break;
  }
  std::string message = serverFehler();
  if (!message.empty()) lauf.zeige(message);
  return zaehlText(anzahl, message);
}

std::string SocketDateiCopyFromDelete(const Value& aCopy, std::string_view lwVon, std::string_view lwNach, bool okZip,
                                      bool okLoesch) {
  // The server answers no unpacked directory fetch; sending one would end
  // the connection at the first element.
  if (!okZip) return zaehlText(0, "ERROR: DIR_COPYFROM ohne ZIP wird vom Server nicht unterst\x81tzt");
  const int year = diesesJahr();
  Lauf lauf("2010.2c");
  long long anzahl = 0;
  for (const std::string& roh : elemente(aCopy, false)) {
    const std::string element = kopierElement(roh, year);
    lauf.schritt(element);
    const std::string dir = ordnerVon(element);
    Value results;
    // A failed fetch leaves here, before the server's files of this element come up for deletion.
    if (!befehl(liste({Value("DIR_COPYFROMZIP"), Value(element), Value(std::string(lwVon)),
                       Value(std::string(lwNach))}),
                results, false))
      break;
    if (okLoesch) {
      // Only server files whose copy here is now the same: the server's
      // listing (name, size, date, time) against the file here.
      Value listing;
      // The listing is requested as a function call written out as text; its rows arrive as the
      // first result.
      const std::string call = "SOCKETDIRECTORY(\"" + std::string(lwVon) + element + "\",\"\")";
      if (befehl(Value(call), listing, false)) {
        const Value rows = ergebnis(listing, 0);
        for (const Value& row : rows.arr().items) {
          if (!row.isArray() || row.arr().items.size() < 4) continue;
          const auto& e = row.arr().items;
          const std::string name = textVon(e[0]);
          const std::string local = std::string(lwNach) + dir + "\\" + name;
          // Existence, size, date and time must all agree. The type tests stand before the reads
          // they protect, so a row with other types counts as different and its file stays on the
          // server.
          const bool gleich = Qxfile(local) && e[1].isNumber() &&
                              QxfileSize(local) == static_cast<std::int64_t>(e[1].asDouble()) && e[2].isDate() &&
                              Qxfiledate(local) == e[2].julian() && PruefTime(Qxfiletime(local), textVon(e[3]));
          if (!gleich) continue;
          Value egal;
          // The answer is not looked at: if the erase fails, the run simply goes on to the next
          // file.
          befehl(liste({Value("FUNCT"), Value("ferase(\"" + std::string(lwVon) + dir + "\\" + name + "\")")}),
                 egal, true);
        }
      }
    }
    ++anzahl;
  }
  std::string message = serverFehler();
  if (!message.empty()) lauf.zeige(message);
  return zaehlText(anzahl, message);
}

// Returns the plain file names of a mask and, on the side, hands the subfolders below it to the
// variable aSubDir.
Value getdir(std::string_view mask) {
  const Value listing = lang::callFunction("DIRECTORY", {Value(std::string(mask))});
  lang::Values names;
  if (listing.isArray())
    for (const Value& row : listing.arr().items)
      if (row.isArray() && !row.arr().items.empty()) {
        // The fifth field holds the attributes and a D in it marks a folder; an entry without that
        // field counts as a file.
        const std::string attr = row.arr().items.size() > 4 ? textVon(row.arr().items[4]) : std::string();
        if (attr.find('D') == std::string::npos) names.push_back(row.arr().items[0]);
      }
  const Value sub = lang::callFunction("DIRECTORY", {Value(std::string(mask) + "\\*.*"), Value("D")});
  // Set only where the caller already has such a variable, so none is created here.
  if (lang::variableExists("aSubDir")) lang::setVariable("aSubDir", sub);
  return Value::array(std::move(names));
}

// Gives the current path for another company number: drive "K:", folder "\QX5\Firma1\" and "2"
// make K:\QX5\FIRMA2\. Upper case comes first so that the search finds FIRMA1 in any spelling; the
// drive is left as it is.
std::string LwTausch(std::string_view firma) {
  Value drive, dir;
  lang::tryGetVariable("cQXLaufwerk", drive);
  lang::tryGetVariable("cQXVerzeichniss", dir);
  std::string d = textutil::upperAscii(textVon(dir));
  ersetzeAlle(d, "FIRMA1", "FIRMA" + std::string(firma));
  return textVon(drive) + d;
}

}  // namespace qx::socket

// ---- calls by name ---------------------------------------------------------

namespace {
using qx::lang::Value;
using qx::lang::args::logicalOr;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(SocketDateiCopyFrom) {
  return Value(qx::socket::SocketDateiCopyFrom(args[0], textOr(args[1]), textOr(args[2]), textOr(args[3]),
                                               textOr(args[4]), textOr(args[5])));
}
// A second name for SocketDateiCopyFrom with the same arguments.
QX_FUNCTION(SocketDateiCopy) {
  return Value(qx::socket::SocketDateiCopyFrom(args[0], textOr(args[1]), textOr(args[2]), textOr(args[3]),
                                               textOr(args[4]), textOr(args[5])));
}
QX_FUNCTION(SocketDateiCopyTo) {
  const std::string von = textOr(args[1]);
  // If the third argument is not a text, the target prefix equals the source. Left out, packing is
  // on and deleting the source is off.
  return Value(qx::socket::SocketDateiCopyTo(args[0], von, args[2].isText() ? args[2].text() : von,
                                             logicalOr(args[3], true), logicalOr(args[4], false)));
}
QX_FUNCTION(SocketDateiCopyFromDelete) {
  const std::string von = textOr(args[1]);
  // Same defaults as SocketDateiCopyTo, so files on the server are erased only when the caller
  // asks for it.
  return Value(qx::socket::SocketDateiCopyFromDelete(args[0], von, args[2].isText() ? args[2].text() : von,
                                                     logicalOr(args[3], true), logicalOr(args[4], false)));
}
QX_FUNCTION(getdir) { return qx::socket::getdir(textOr(args[0])); }
QX_FUNCTION(LwTausch) { return Value(qx::socket::LwTausch(textOr(args[0]))); }
