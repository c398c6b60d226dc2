// The socket frame: every message between a socket client and server.
//
//   offset  width  content
//   0       4      length of what follows (header + payload), unsigned
//                  32-bit little-endian
//   4       6      tag "Qx5Win" (case-sensitive)
//   10      var    "/ST=" + status word (a request word such as START, FUNCT,
//                  COPY, or the reply word "Ret"; holds no "/")
//           11     "/LG=" + the payload length as exactly 7 digits
//           7      "/TYPE=" + the type letter of the value sent
//           2      "/>" end of the header
//           LG     payload
//
// Example: status "Ret" with the text "ok" is 39 bytes:
//   23 00 00 00 "Qx5Win/ST=Ret/LG=0000002/TYPE=C/>" "ok"
//
// Payload by type: C the text; L ".t."/".f."; N the number's text without
// blanks; A the array literal ("{...}"), or, when that is longer than 50000
// characters, the long form "ANZ=" + 5-digit row count + each row's literal
// followed by character 179; any other type its letter (D, U, O, B) with an
// empty payload.  Header keys are read in any letter case, each value up to
// the next "/".
//
// The reader takes nothing on trust: a length prefix above the largest
// frame the connection may send (rahmenGrenze, qxsocket.h) is refused
// before anything is read, the buffer grows only with the bytes that
// arrived, a peer that closed is noticed at once, the block must
// begin with the tag and its payload must have LG bytes, and payloads of a
// type other than C are read as literals only (literal_reader.h), never
// evaluated.
//
// The transfer loops run the socket non-blocking and wait at most 5
// hundredths of a second at a time when nothing moves; their time-outs are
// idle time-outs (300 s, 900 s for texts holding "EXPORT") that start again
// whenever a byte moves.  A time-out is error 99 and a line in
// QXSOCKET_FEHLER.LOG.  Failures set nFehlerStatus 3 and cFehlerText of
// XP_SocketServer and close the socket (through its owner's record, see
// qxsocket.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::socket {

inline constexpr std::string_view kTag = "Qx5Win";
inline constexpr std::size_t kMaxPayload = 9'999'999;
inline constexpr std::size_t kShortFormMax = 50000;
// The longest frame a sender of this system makes: the payload and a
// header with a status word of up to 64 characters.
inline constexpr std::size_t kMaxFrame = kMaxPayload + 128;
// The longest frame a connection of the server may send before its logon:
// a START frame (clerk, name, computer, proof) with room to spare.
inline constexpr std::size_t kMaxVorStart = 1024;
inline constexpr int kTimeoutError = 99;
// A receive on a connection that another thread shut down (the supervision,
// a newer logon of the same clerk): the platform's "connection aborted".
inline constexpr int kAbgeschnitten = 10053;
// A receive on a connection the peer had ended before the piece began: the
// platform's "connection reset".
inline constexpr int kVerbindungBeendet = 10054;
inline constexpr char kRowEnd = '\xB3';

// A value as payload and type letter; `error` set when the value cannot
// travel (a long-form row holding character 179, too many rows, too long).
struct Encoded {
  char type = 'C';
  std::string payload;
  std::string error;
};
Encoded encodeValue(const lang::Value& v);

// The whole frame: length prefix, header, payload.
std::string frameBytes(std::string_view status, char type, std::string_view payload);

// The value a received payload stands for (see the top of this file).
lang::Value decodePayload(std::string_view header, std::string_view payload);

// ---- the functions of the frame ------------------------------------------------------

// Sends all bytes, polling; the count sent.  error: 0, 99 time-out, or the
// platform's socket error.
long long QxSocketSend(int socket, std::string_view bytes, int& error, int timeoutSeconds);

// Receives exactly `want` bytes into `out` (fewer on failure); the count.
// `thread` (any object with the member nZeitSpanne) records when a receive
// call began; `step` is reported to the access list.
long long QxSocketRecv(int socket, std::string& out, long long want, int& error, const lang::Value& thread,
                       std::string_view step, int timeoutSeconds);

// Sends one frame; with an expected status reads the reply into `reply` and
// tells whether its status begins with the expected one.
bool QxSocket_Send(std::string_view status, const lang::Value& value, int socket, std::string_view expected = {},
                   lang::Value* reply = nullptr, const lang::Value& thread = {});

// Reads one frame: the decoded value and the header (tag up to the "/>").
// Without a time-out (0) the idle time-out is empfangsTimeout() (qxsocket.h).
bool QxSocket_Get(lang::Value& content, int socket, std::string* header = nullptr, const lang::Value& thread = {},
                  int timeoutSeconds = 0);

// Reads one length-prefixed value (prefix: 4 bytes little-endian; the value
// as its literal text, see literal_reader.h).
bool QxSocket_Empfang(int socket, lang::Value& value, std::string& lengthBytes, int& error);

std::string Socket_HostName();
// The first IPv4 address of the computer named by the environment variable
// "Computername" (the host name when it is not set); "" when none.
std::string QxGetIp();

}  // namespace qx::socket
