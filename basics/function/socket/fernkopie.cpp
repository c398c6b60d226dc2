/*
 * Moves whole files between client and server as arguments and results of remote function calls.
 * To fetch, QxSocketCopyFrom sends the text of a Socket_CopyRead call and writes the answer to a
 * local file. To send, QxSocketCopyTO queues two requests per file, COPYINHALT with the bytes and
 * then a Socket_CopyWrite call, and counts the zeros among the results. The two requests share the
 * variable xCopyInhalt, so their order must not change. Writes on both sides end in schreibeDatei,
 * and the QX_FUNCTION entries at the end make the functions callable by name.
 */
#include "basics/function/socket/fernkopie.h"

#include <optional>

#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/socket/frame.h"
#include "basics/function/socket/kommando.h"
#include "basics/function/socket/literal_reader.h"
#include "basics/function/socket/qxsocket.h"
#include "basics/function/socket/zulassung.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"

namespace qx::socket {

using lang::Value;

namespace {

std::string inAnfuehrung(std::string_view name) { return "\"" + std::string(name) + "\""; }

// The result of a FUNCT that the server could not run, or any value that is
// no file content.
bool istInhalt(const Value& v) { return v.isText() && v.text() != kFunctFehler; }

}  // namespace

int schreibeDatei(std::string_view content, std::string_view name, bool append) {
  // Appending goes straight to the target; the detour over a second file below is for files
  // written anew.
  if (append) return strfile(content, name, true);
  const std::string path = QxGetDir(name);
  std::error_code ec;
  const std::string beside = os::writeBeside(path, content, ec);
  if (beside.empty()) return 1;
  if (os::replaceFile(beside, path, ec)) return 0;
  // Reached when the new file could not take the target's place. It is removed so that none stays
  // behind, and its own error code keeps a failed removal from mattering: the result is 1 either
  // way.
  std::error_code del;
  os::deleteFile(beside, del);
  return 1;
}

std::string Socket_CopyRead(std::string_view file) { return QxFileRead(file); }

Value Socket_CopyWrite(std::string_view target, long long size, bool append) {
  Value inhalt;
  std::string bytes;
  if (lang::tryGetVariable("xCopyInhalt", inhalt) && inhalt.isText()) bytes = inhalt.text();
  // Without a text in xCopyInhalt bytes is empty, so a positive size fails here. A size of 0 or
  // the default -1 skips the check and writes what is there, if need be an empty file.
  if (size > 0 && static_cast<long long>(bytes.size()) != size) return Value(std::string(kGroesseFalsch));
  return Value(schreibeDatei(bytes, target, append));
}

bool QxCopyFromWrite(std::string_view request, long long nNr, const Value& results, bool append) {
  // nNr is tested against 1 before the cast, since a negative number would turn into a huge index.
  if (!results.isArray() || nNr < 1 || static_cast<std::size_t>(nNr) > results.arr().items.size()) return false;
  const Value& inhalt = results.arr().items[static_cast<std::size_t>(nNr) - 1];
  // istInhalt accepts an empty text, which QxSocketCopyFrom needs to create an empty file; here an
  // empty result means there is nothing to write, so it is tested separately.
  if (!istInhalt(inhalt) || inhalt.text().empty()) return false;
  // The request names its target as the second argument: the text is read
  // upper-cased, as two literals, never evaluated.
  const std::optional<Aufruf> call = leseAufruf(textutil::upperAscii(request));
  if (!call || call->name != "QXCOPYFROM" || call->args.size() != 2 || !call->args[1].isText()) return false;
  schreibeDatei(inhalt.text(), call->args[1].text(), append);
  return true;
}

bool QxSocketCopyFrom(std::string_view from, std::string_view to) {
  QxIfSocket();
  Value results;
  if (!QxSocketBefehl(Value("Socket_CopyRead(" + inAnfuehrung(from) + ")"), results)) return false;
  const Value first = results.isArray() && !results.arr().items.empty() ? results.arr().items[0] : Value();
  if (!istInhalt(first)) {
    const std::string text = "ERROR: " + std::string(from) + " nicht gelesen";
    setError(4, &text);
    return false;
  }
  schreibeDatei(first.text(), to, false);
  return true;
}

bool QxSocketCopyTO(const Value& from, std::string_view to, const Value& more, std::string_view check) {
  std::vector<Value> requests;
  if (!check.empty()) requests.push_back(Value::array({Value("FUNCT"), Value("Socket_Pruef(" + std::string(check) + ")")}));
  QxIfSocket();
  std::vector<std::pair<std::string, std::string>> paare;
  if (from.isArray()) {
    for (const Value& p : from.arr().items)
      if (p.isArray() && p.arr().items.size() >= 2)
        paare.emplace_back(lang::args::textOr(p.arr().items[0]), lang::args::textOr(p.arr().items[1]));
  } else {
    paare.emplace_back(lang::args::textOr(from), std::string(to));
  }
  // The results that answer a write, by their place in the list.
  std::vector<std::size_t> schreibStellen;
  for (const auto& [von, nach] : paare) {
    // A source that cannot be read whole, or that no frame carries, is not
    // sent: it is not counted as copied.
    const std::int64_t size = QxfileSize(von);
    if (size < 0 || static_cast<std::uint64_t>(size) > kMaxPayload) continue;
    int status = 0;
    std::string bytes = QxFileRead(von, &status);
    // The file may have changed since its size was taken. The size goes into the request and the
    // server compares it with the bytes, so both must agree.
    if (status != 0 || static_cast<std::int64_t>(bytes.size()) != size) continue;
    requests.push_back(Value::array({Value("COPYINHALT"), Value(std::move(bytes))}));
    requests.push_back(Value::array({Value("FUNCT"), Value("Socket_CopyWrite(" + inAnfuehrung(von) + "," +
                                                          inAnfuehrung(nach) + "," + std::to_string(size) + ")")}));
    // Remembers where the answer to this write will stand. With a check and two files the list is
    // check, content, write, content, write, so the places are 2 and 4.
    schreibStellen.push_back(requests.size() - 1);
  }
  if (from.isArray() && more.isArray())
    for (const Value& m : more.arr().items) requests.push_back(m.isText() ? Value::array({Value("FUNCT"), m}) : m);

  long long kopiert = 0;
  if (!requests.empty()) {
    Value results;
    if (!QxSocketBefehl(Value::array(std::move(requests)), results)) return false;
    for (std::size_t i : schreibStellen)
      if (results.isArray() && i < results.arr().items.size()) {
        const Value& r = results.arr().items[i];
        // Only the number 0 counts as written; a 1, the size error and the server's error text do
        // not.
        if (r.isNumber() && r.asInt() == 0) ++kopiert;
      }
  }
  // Compared with the pairs asked for, not with those sent, so a skipped source also makes the
  // call fail. An empty list gives 0 of 0 and succeeds.
  if (kopiert != static_cast<long long>(paare.size())) {
    const std::string text =
        std::string("ERROR: nicht alle Dateien kopiert ") + (kopiert == 0 ? "oder QXFILANZ.DBF noch vorhanden" : "");
    setError(4, &text);
    return false;
  }
  return true;
}

}  // namespace qx::socket

// ---- calls by name ---------------------------------------------------------

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::logicalOr;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(Socket_CopyRead) { return Value(qx::socket::Socket_CopyRead(textOr(args[0]))); }
// Only the source is used here; the second argument of the request text is the target that
// QxCopyFromWrite later reads on the client.
QX_FUNCTION(QxCopyFrom) { return Value(qx::socket::Socket_CopyRead(textOr(args[0]))); }
QX_FUNCTION(Socket_CopyWrite) {
  // args[0], the source name, is not needed for the write. A size that is missing or no number
  // becomes -1, which switches the length check off.
  return qx::socket::Socket_CopyWrite(textOr(args[1]), args[2].isNumber() ? args[2].asInt() : -1,
                                      logicalOr(args[3], false));
}
QX_FUNCTION(QxCopyFromWrite) {
  return Value(qx::socket::QxCopyFromWrite(textOr(args[0]), intOr(args[1]), args[2], logicalOr(args[3], false)));
}
QX_FUNCTION(QxSocketCopyFrom) { return Value(qx::socket::QxSocketCopyFrom(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(QxSocketCopyTO) {
  return Value(qx::socket::QxSocketCopyTO(args[0], textOr(args[1]), args[2], textOr(args[3])));
}
