// TCP sockets over POSIX: the operations the socket server and client need.
//
// A socket is a number (the file descriptor; 0 or less is no socket).  Every
// operation reports failures in the error codes of the desktop platform the
// system was written for (its socket library's numbers), which callers show
// and test:
//
//   10035 would block        10038 not a socket        10048 address in use
//   10049 address not local  10051 network unreachable 10053 aborted
//   10054 reset by peer      10057 not connected       10060 timed out
//   10061 refused            10065 host unreachable    11001 host not found
//   10022 anything else (invalid argument)
//
// Sending never raises SIGPIPE.  Non-blocking send and receive give 0 with
// error 0 when nothing can move now; a receive tells an orderly close by the
// peer apart through `peerClosed`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qx::net {

inline constexpr int kErrWouldBlock = 10035;
inline constexpr int kErrNotSocket = 10038;
inline constexpr int kErrInvalid = 10022;
inline constexpr int kErrAddrInUse = 10048;
inline constexpr int kErrAddrNotAvail = 10049;
inline constexpr int kErrNetUnreachable = 10051;
inline constexpr int kErrAborted = 10053;
inline constexpr int kErrReset = 10054;
inline constexpr int kErrNotConnected = 10057;
inline constexpr int kErrTimedOut = 10060;
inline constexpr int kErrRefused = 10061;
inline constexpr int kErrHostUnreachable = 10065;
inline constexpr int kErrHostNotFound = 11001;

// The platform code for an errno value.
int errorFromErrno(int err) noexcept;

// A listening socket on address:port ("" listens on loopback only, 127.0.0.1;
// port 0 takes a free port, see localPort).  -1 with `error` on failure.
int listenTcp(std::string_view address, int port, int& error);

// Waits for a connection on a listening socket; the connection's socket, or
// -1 when the listening socket was shut down or closed (error set).
int acceptTcp(int listenSocket, int& error);

// Connects to host:port (a name or a dotted address), waiting at most
// timeoutMs; the socket (blocking) or -1 with `error` (10061 refused).
int connectTcp(std::string_view host, int port, int& error, int timeoutMs = 30000);
// The same for an address already resolved (a socket address of `family`,
// as a library that resolves names itself hands it over): the socket
// (blocking) or -1 with `error` (10060 when timeoutMs ran out).
int connectAddress(const void* address, unsigned addressLength, int family, int socktype, int protocol, int& error,
                   int timeoutMs);

bool setBlocking(int socket, bool blocking);

// Sends up to len bytes: the count accepted (0 when the socket would block).
// -1 with `error` on failure.
long long sendSome(int socket, const void* data, std::size_t len, int& error);

// Receives up to len bytes: the count read; 0 when nothing waits (error 0)
// or the peer closed the connection (peerClosed set); -1 with `error`.
long long recvSome(int socket, void* buffer, std::size_t len, int& error, bool* peerClosed = nullptr);

// Waits until the socket has bytes to read (or is closed), at most timeoutMs.
bool waitReadable(int socket, int timeoutMs);
// Waits until the socket can take bytes, at most timeoutMs.
bool waitWritable(int socket, int timeoutMs);

// Ends both directions of a connection without giving up the socket: a
// thread blocked in a receive or accept on it returns.  The owner closes it.
void shutdownBoth(int socket);
void closeSocket(int socket);

// The port a socket is bound to (0 when none).
int localPort(int socket);
// The peer's address as dotted text ("" when none).
std::string peerAddress(int socket);
// This computer's host name ("" when the platform gives none).
std::string hostName();
// The IPv4 addresses of a host name, as dotted texts (empty: not found).
std::vector<std::string> lookupIPv4(std::string_view host);

// A number as four little-endian bytes and back.
std::string le32(std::uint32_t n);
std::uint32_t fromLe32(std::string_view four);

}  // namespace qx::net
