#include "basics/function/socket/frame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/helpers/param.h"
#include "basics/function/helpers/protokoll.h"
#include "basics/function/socket/literal_reader.h"
#include "basics/function/socket/qxsocket.h"
#include "basics/function/socket/zugriff.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/net/tcp.h"

namespace qx::socket {

using lang::Value;

namespace {

// ---- small pieces ----------------------------------------------------------

std::int64_t nowMs() { return lang::clock().nowMs(); }

std::string num(long long n) { return std::to_string(n); }

// One line of the socket error log: date, time, the text, the seconds.
void logTimeout(std::string_view what, int timeoutSeconds) {
  const std::string line = lang::callFunction("DTOC", {lang::callFunction("DATE")}).text() + " " +
                           lang::callFunction("TIME").text() + std::string(what) + num(timeoutSeconds) + "\r\n";
  QxStrfile(line, "QXSOCKET_FEHLER.LOG", true);
}

void setRecvStart(const Value& thread, double seconds) {
  if (thread.isObject() && thread.object()->hasVar("nZeitSpanne"))
    thread.object()->setVar("nZeitSpanne", seconds == 0 ? Value(0) : Value(seconds));
}

void fail(const std::string& text) { setError(3, &text); }

// The installed side's sign of life (see Seite in qxsocket.h).
void lebenszeichen() {
  if (const Seite* s = aktiveSeite(); s && s->lebenszeichen) s->lebenszeichen();
}
void failKeepText() { setError(3, nullptr); }

char typeLetter(const Value& v) {
  switch (v.type()) {
    case lang::Type::Text:
    case lang::Type::Memo: return 'C';
    case lang::Type::Logical: return 'L';
    case lang::Type::Number: return 'N';
    case lang::Type::Array: return 'A';
    case lang::Type::Date: return 'D';
    case lang::Type::Object: return 'O';
    case lang::Type::Block: return 'B';
    case lang::Type::Nil: break;
  }
  return 'U';
}

}  // namespace

// ---- the codec ---------------------------------------------------------------

Encoded encodeValue(const Value& v) {
  Encoded e;
  e.type = typeLetter(v);
  switch (e.type) {
    case 'C': e.payload = v.text(); break;
    case 'L': e.payload = v.logical() ? ".t." : ".f."; break;
    case 'N': e.payload = lang::numberToTrimmedText(v); break;
    case 'A': {
      e.payload = Array2Text(v);
      if (e.payload.size() <= kShortFormMax) break;
      const auto& rows = v.arr().items;
      if (rows.size() > 99999) {
        e.error = "ERROR: zu viele Zeilen " + num(static_cast<long long>(rows.size()));
        break;
      }
      char count[8];
      std::snprintf(count, sizeof count, "%05u", static_cast<unsigned>(rows.size()) % 100000u);
      std::string longForm = "ANZ=" + std::string(count);
      for (const Value& row : rows) {
        const std::string text = Variable2Text(row);
        // The row separator inside a row would cut it in two at the reader.
        if (text.find(kRowEnd) != std::string::npos) {
          e.error = "ERROR: Zeichen 179 in einer Zeile";
          break;
        }
        longForm += text;
        longForm += kRowEnd;
      }
      e.payload = std::move(longForm);
      break;
    }
    default: break;
  }
  if (e.error.empty() && e.payload.size() > kMaxPayload)
    e.error = "ERROR: Wert zu lang " + num(static_cast<long long>(e.payload.size()));
  return e;
}

std::string frameBytes(std::string_view status, char type, std::string_view payload) {
  char lg[16];
  std::snprintf(lg, sizeof lg, "%07u", static_cast<unsigned>(payload.size() % 10000000u));
  std::string body;
  body.reserve(40 + status.size() + payload.size());
  body += kTag;
  body += "/ST=";
  body += status;
  body += "/LG=";
  body += lg;
  body += "/TYPE=";
  body += type;
  body += "/>";
  body += payload;
  return net::le32(static_cast<std::uint32_t>(body.size())) + body;
}

Value decodePayload(std::string_view header, std::string_view payload) {
  if (payload.empty()) return Value(std::string());
  const std::string type = textutil::upperAscii(GetParameterWertVon(header, "/TYPE="));
  const bool hasType = textutil::upperAscii(header).find("/TYPE=") != std::string::npos;
  if (!hasType || type == "C") return Value(std::string(payload));
  if (type == "A" && payload.substr(0, 4) == "ANZ=") {
    lang::Values rows;
    std::string_view rest = payload.size() > 9 ? payload.substr(9) : std::string_view{};
    for (std::size_t cut = rest.find(kRowEnd); cut != std::string_view::npos; cut = rest.find(kRowEnd)) {
      auto row = readLiteral(rest.substr(0, cut));
      rows.push_back(row ? std::move(*row) : Value());
      rest.remove_prefix(cut + 1);
    }
    return Value::array(std::move(rows));
  }
  // Not a literal of the accepted forms: handed on as the text it is.
  auto v = readLiteral(payload);
  return v ? std::move(*v) : Value(std::string(payload));
}

// ---- the transfer loops ----------------------------------------------------------

long long QxSocketSend(int socket, std::string_view bytes, int& error, int timeoutSeconds) {
  error = 0;
  long long sent = 0;
  std::int64_t clockStart = nowMs();
  const long long total = static_cast<long long>(bytes.size());
  while (sent < total && error == 0) {
    int e = 0;
    const long long n = net::sendSome(socket, bytes.data() + sent, static_cast<std::size_t>(total - sent), e);
    if (n < 0) {
      error = e;
      break;
    }
    sent += n;
    if (sent >= total) break;
    if (n > 0) {
      clockStart = nowMs();
      continue;
    }
    net::waitWritable(socket, 50);
    if (nowMs() - clockStart > static_cast<std::int64_t>(timeoutSeconds) * 1000) {
      logTimeout(" Send-Timout sec. ", timeoutSeconds);
      if (error == 0) error = kTimeoutError;
      break;
    }
  }
  return sent;
}

long long QxSocketRecv(int socket, std::string& out, long long want, int& error, const Value& thread,
                       std::string_view step, int timeoutSeconds) {
  // The buffer grows with the bytes that arrived, never ahead of them by
  // more than one piece: an announced length costs nothing until it comes.
  constexpr long long kStueck = 64 * 1024;
  error = 0;
  out.clear();
  QxSocket_StatusMeldung(std::string(step));
  if (want < 0) want = 0;
  long long got = 0;
  std::int64_t clockStart = nowMs();
  while (got < want && error == 0) {
    const long long stueck = std::min(kStueck, want - got);
    if (static_cast<long long>(out.size()) < got + stueck) out.resize(static_cast<std::size_t>(got + stueck));
    int e = 0;
    bool closed = false;
    setRecvStart(thread, lang::clock().secondsSinceMidnight());
    const long long n = net::recvSome(socket, out.data() + got, static_cast<std::size_t>(stueck), e, &closed);
    setRecvStart(thread, 0);
    if (n < 0) {
      error = e;
      break;
    }
    if (n > 0) {
      got += n;
      clockStart = nowMs();
      continue;
    }
    if (closed && abgeschnitten(thread)) {
      error = kAbgeschnitten;
      break;
    }
    // A peer that ended the connection sends nothing more: the receive
    // fails at once, before or in the middle of a piece.
    if (closed) {
      error = kVerbindungBeendet;
      break;
    }
    net::waitReadable(socket, 50);
    if (nowMs() - clockStart > static_cast<std::int64_t>(timeoutSeconds) * 1000) {
      logTimeout(" Receive-Timout sec. ", timeoutSeconds);
      error = kTimeoutError;
      break;
    }
  }
  out.resize(static_cast<std::size_t>(got));
  if (error != 0) {
    const std::string text = "ERROR:" + num(error) + " BYTES RECEIVED:" + num(got);
    setError(-1, &text);
    QxSocket_StatusMeldung(std::string(step) + " *Fehler*");
  } else {
    QxSocket_StatusMeldung(std::string(step) + " ok");
  }
  return got;
}

// ---- sending and receiving frames ---------------------------------------------------

bool QxSocket_Send(std::string_view status, const Value& value, int socket, std::string_view expected, Value* reply,
                   const Value& thread) {
  const Encoded e = encodeValue(value);
  if (!e.error.empty()) {
    // The value cannot travel: nothing is sent, the connection stays usable.
    fail(e.error);
    return false;
  }
  const Seite* seite = aktiveSeite();
  int timeout = 300;
  if (value.isText() && textutil::upperAscii(value.text()).find("EXPORT") != std::string::npos) timeout = 900;
  if (seite) timeout = seite->sendTimeout;
  Qx_TestModus(Value(std::string(status) + e.payload.substr(0, 40)));
  const std::string bytes = frameBytes(status, e.type, e.payload);
  lebenszeichen();
  net::setBlocking(socket, false);
  int error = 0;
  const long long sent = QxSocketSend(socket, bytes, error, timeout);
  net::setBlocking(socket, true);
  lebenszeichen();
  if (error != 0 || sent == 0) {
    closeConnection(socket, thread);
    fail("ERROR:" + num(error) + " BYTES SEND " + num(sent));
    return false;
  }
  if (expected.empty()) return true;
  Value answer;
  std::string header;
  if (!QxSocket_Get(answer, socket, &header, thread, seite ? seite->recvTimeout : timeout)) return false;
  if (reply) *reply = answer;
  const std::string st = GetParameterWertVon(header, "/ST=");
  // "=" of the expression syntax: the status begins with the expected word.
  return st.size() >= expected.size() && st.compare(0, expected.size(), expected) == 0;
}

std::size_t rahmenGrenze(const lang::Value& thread) {
  auto t = thread.isObject() ? std::dynamic_pointer_cast<ClientThread>(thread.object()) : nullptr;
  if (!t || !t->angenommen) return kMaxFrame;
  {
    std::lock_guard lock(t->socketMutex);
    if (t->angemeldet.empty()) return kMaxVorStart;
  }
  const double n = std::atof(socketIniText("RAHMEN-MAX-BYTES").c_str());
  if (n <= 0 || n >= static_cast<double>(kMaxFrame)) return kMaxFrame;
  return std::max(kMaxVorStart, static_cast<std::size_t>(n));
}

bool QxSocket_Get(Value& content, int socket, std::string* header, const Value& thread, int timeoutSeconds) {
  if (timeoutSeconds <= 0) {
    const Seite* seite = aktiveSeite();
    timeoutSeconds = seite ? seite->recvTimeout : empfangsTimeout();
  }
  net::setBlocking(socket, false);
  int error = 0;
  std::string prefix;
  const long long n = QxSocketRecv(socket, prefix, 4, error, thread, "Recv INIT", timeoutSeconds);
  std::string block;
  if (error == 0 && n < 4) {
    const std::string text = "ERROR: nicht gen\x81gend Puffer";
    setError(-1, &text);
    error = 1;
  } else if (error == 0) {
    lebenszeichen();
    const std::uint32_t length = net::fromLe32(prefix);
    if (length > rahmenGrenze(thread)) {
      // No sender of this system makes such a frame (an HTTP request reads
      // as a length of half a gigabyte), nor one this long before its
      // logon: cut without reading it.
      const std::string text = "ERROR: Rahmen zu lang " + num(length);
      setError(-1, &text);
      error = 1;
    } else {
      QxSocketRecv(socket, block, length, error, thread, "Recv Daten ", timeoutSeconds);
      lebenszeichen();
    }
  } else {
    // The length is missing: the data step reports itself failed with 0 bytes.
    QxSocket_StatusMeldung("Recv Daten  *Fehler*");
    const std::string text = "ERROR:" + num(error) + " BYTES RECEIVED:0";
    setError(-1, &text);
  }
  std::string head;
  std::string payload;
  if (error == 0) {
    const std::size_t end = block.find("/>");
    if (block.compare(0, kTag.size(), kTag) != 0 || end == std::string::npos || end < 1) {
      error = 1;
    } else {
      head = block.substr(0, end);
      payload = block.substr(end + 2);
      const std::string lg = GetParameterWertVon(head, "/LG=");
      if (static_cast<long long>(payload.size()) != std::atoll(lg.c_str())) {
        error = 1;
        const std::string text = "ERROR: Textl\x84nge ist falsch ! " + num(static_cast<long long>(payload.size()));
        setError(-1, &text);
      }
    }
  }
  if (error != 0) {
    closeConnection(socket, thread);
    failKeepText();
    return false;
  }
  content = decodePayload(head, payload);
  if (header) *header = head;
  net::setBlocking(socket, true);
  return true;
}

bool QxSocket_Empfang(int socket, Value& value, std::string& lengthBytes, int& error) {
  value = Value(std::string());
  net::setBlocking(socket, false);
  long long n = QxSocketRecv(socket, lengthBytes, 4, error, Value(), "Empf INIT", 300);
  bool ok = error == 0 && n == 4;
  std::string data;
  if (ok) {
    const std::uint32_t length = net::fromLe32(lengthBytes);
    if (length > kMaxFrame) {
      error = 1;
      n = 0;
      ok = false;
    } else {
      n = QxSocketRecv(socket, data, length, error, Value(), "Empf Daten", 300);
      ok = error == 0 && n == static_cast<long long>(length);
    }
  }
  if (!ok) {
    closeConnection(socket, Value());
    const std::string text = "ERROR:" + num(error) + " BYTES RECEIVED:" + num(n);
    setError(3, &text);
    return false;
  }
  auto v = readLiteral(data);
  value = v ? std::move(*v) : Value(data);
  net::setBlocking(socket, true);
  return true;
}

std::string Socket_HostName() { return net::hostName(); }

std::string QxGetIp() {
  const char* env = std::getenv("Computername");
  if (!env) env = std::getenv("COMPUTERNAME");
  const std::string name = env && *env ? std::string(env) : net::hostName();
  const std::vector<std::string> a = net::lookupIPv4(name);
  return a.empty() ? std::string() : a.front();
}

}  // namespace qx::socket

// ---- calls by name ---------------------------------------------------------

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(QxSocket_Send) {
  Value reply;
  const bool r = qx::socket::QxSocket_Send(textOr(args[0]), args[1], intOr(args[2]), textOr(args[3]), &reply, args[5]);
  if (args.isByRef(4)) args.ref(4) = reply;
  return Value(r);
}

QX_FUNCTION(QxSocket_Get) {
  Value content;
  std::string header;
  const bool r = qx::socket::QxSocket_Get(content, intOr(args[1]), &header, args[3], intOr(args[4], 0));
  if (args.isByRef(0)) args.ref(0) = content;
  if (args.isByRef(2)) args.ref(2) = Value(header);
  return Value(r);
}

QX_FUNCTION(QxSocketSend) {
  int error = 0;
  const long long n = qx::socket::QxSocketSend(intOr(args[0]), textOr(args[1]), error, intOr(args[3], 300));
  if (args.isByRef(2)) args.ref(2) = Value(error);
  return Value(n);
}

QX_FUNCTION(QxSocketRecv) {
  int error = 0;
  std::string out;
  const long long n = qx::socket::QxSocketRecv(intOr(args[0]), out, intOr(args[2]), error, args[4], textOr(args[5]),
                                               intOr(args[6], 300));
  if (args.isByRef(1)) args.ref(1) = Value(out);
  if (args.isByRef(3)) args.ref(3) = Value(error);
  return Value(n);
}

QX_FUNCTION(QxSocket_Empfang) {
  Value v;
  std::string length;
  int error = 0;
  const bool r = qx::socket::QxSocket_Empfang(intOr(args[0]), v, length, error);
  if (args.isByRef(1)) args.ref(1) = v;
  if (args.isByRef(2)) args.ref(2) = Value(length);
  if (args.isByRef(3)) args.ref(3) = Value(error);
  return Value(r);
}

QX_FUNCTION(Socket_HostName) { return Value(qx::socket::Socket_HostName()); }
QX_FUNCTION(QxGetIp) { return Value(qx::socket::QxGetIp()); }
QX_FUNCTION(Socket_Pruef) { return args[0]; }
