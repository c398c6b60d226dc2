/*
 * Wraps POSIX stream sockets in free functions that work on plain descriptors and report failures
 * as kErr codes instead of errno. A descriptor comes from listenTcp, acceptTcp or one of the
 * connect functions and belongs to the caller, who ends it with closeSocket. sendSome and recvSome
 * move what the socket takes or has at the moment; on a non-blocking socket the caller pairs them
 * with waitWritable and waitReadable. Host names resolve to IPv4 only, while connectAddress takes
 * a ready address of the family it is given.
 */
#include "platform/net/tcp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qx::net {

int errorFromErrno(int err) noexcept {
  switch (err) {
    case 0: return 0;
    // EWOULDBLOCK has the same value on Linux, so a label of its own would be a duplicate case.
    case EAGAIN: return kErrWouldBlock;
    case EBADF:
    case ENOTSOCK: return kErrNotSocket;
    case EADDRINUSE: return kErrAddrInUse;
    case EADDRNOTAVAIL: return kErrAddrNotAvail;
    case ENETUNREACH: return kErrNetUnreachable;
    case ECONNABORTED: return kErrAborted;
    case ECONNRESET:
    case EPIPE: return kErrReset;
    case ENOTCONN: return kErrNotConnected;
    case ETIMEDOUT: return kErrTimedOut;
    case ECONNREFUSED: return kErrRefused;
    case EHOSTUNREACH: return kErrHostUnreachable;
    default: return kErrInvalid;
  }
}

namespace {

// Reads errno, so it must run before any other call that may change it, close() included. The -1
// lets callers write "return fail(error)".
int fail(int& error) {
  error = errorFromErrno(errno);
  return -1;
}

// The first IPv4 address of a host (dotted or a name).
bool resolve(std::string_view host, int port, sockaddr_in& out) {
  std::memset(&out, 0, sizeof out);
  out.sin_family = AF_INET;
  out.sin_port = htons(static_cast<std::uint16_t>(port));
  const std::string h(host);
  // A dotted address is taken as it is, without asking the resolver.
  if (::inet_pton(AF_INET, h.c_str(), &out.sin_addr) == 1) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  if (::getaddrinfo(h.c_str(), nullptr, &hints, &res) != 0 || !res) return false;
  // The cast holds because the hints ask for AF_INET alone.
  out.sin_addr = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr;
  ::freeaddrinfo(res);
  return true;
}

}  // namespace

// An empty address means loopback, so only this machine can connect. With port 0 the kernel picks
// a free one, which localPort() then tells.
int listenTcp(std::string_view address, int port, int& error) {
  error = 0;
  sockaddr_in addr;
  if (!resolve(address.empty() ? std::string_view("127.0.0.1") : address, port, addr)) {
    error = kErrHostNotFound;
    return -1;
  }
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return fail(error);
  const int on = 1;
  ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(s, SOMAXCONN) != 0) {
    fail(error);
    ::close(s);
    return -1;
  }
  return s;
}

// A connection that was aborted while queued is skipped and the next one awaited. On a
// non-blocking listener an empty queue returns -1 with kErrWouldBlock.
int acceptTcp(int listenSocket, int& error) {
  error = 0;
  for (;;) {
    const int c = ::accept4(listenSocket, nullptr, nullptr, SOCK_CLOEXEC);
    if (c >= 0) {
      const int on = 1;
      ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      return c;
    }
    if (errno == EINTR || errno == ECONNABORTED) continue;
    return fail(error);
  }
}

namespace {

// Connects the non-blocking socket s to the address, waiting at most
// timeoutMs; s made blocking, with TCP_NODELAY, or closed and -1 (error
// 10060 when the time ran out).
int connectSocket(int s, const sockaddr* addr, socklen_t addrLength, int& error, int timeoutMs) {
  if (::connect(s, addr, addrLength) != 0) {
    // EINPROGRESS is the normal answer of a non-blocking connect; other errors are final.
    if (errno != EINPROGRESS) {
      fail(error);
      ::close(s);
      return -1;
    }
    pollfd p{s, POLLOUT, 0};
    int r;
    do r = ::poll(&p, 1, timeoutMs);
    while (r < 0 && errno == EINTR);
    int soError = 0;
    socklen_t len = sizeof soError;
    // A writable socket may also be one whose connect failed, so the result is read from SO_ERROR:
    // a refused connection wakes poll() and yields ECONNREFUSED there.
    if (r == 0) soError = ETIMEDOUT;
    else if (r < 0) soError = errno;
    else ::getsockopt(s, SOL_SOCKET, SO_ERROR, &soError, &len);
    if (soError != 0) {
      error = errorFromErrno(soError);
      ::close(s);
      return -1;
    }
  }
  setBlocking(s, true);
  const int on = 1;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return s;
}

}  // namespace

// timeoutMs bounds the connect, not the name lookup before it.
int connectTcp(std::string_view host, int port, int& error, int timeoutMs) {
  error = 0;
  sockaddr_in addr;
  if (!resolve(host, port, addr)) {
    error = kErrHostNotFound;
    return -1;
  }
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (s < 0) return fail(error);
  return connectSocket(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr, error, timeoutMs);
}

int connectAddress(const void* address, unsigned addressLength, int family, int socktype, int protocol, int& error,
                   int timeoutMs) {
  error = 0;
  const int s = ::socket(family, socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, protocol);
  if (s < 0) return fail(error);
  return connectSocket(s, static_cast<const sockaddr*>(address), static_cast<socklen_t>(addressLength), error,
                       timeoutMs);
}

bool setBlocking(int socket, bool blocking) {
  const int flags = ::fcntl(socket, F_GETFL, 0);
  if (flags < 0) return false;
  // Changes the one bit and keeps the other status flags; the second fcntl is skipped when nothing
  // changes.
  const int want = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
  return want == flags || ::fcntl(socket, F_SETFL, want) == 0;
}

// May take less than len: if 600 of 1000 bytes go out, the caller sends the other 400 itself. 0
// with error 0 means the send buffer is full.
long long sendSome(int socket, const void* data, std::size_t len, int& error) {
  error = 0;
  for (;;) {
    // Without MSG_NOSIGNAL a closed peer would raise SIGPIPE and by default end the process; this
    // way it becomes kErrReset.
    const ssize_t n = ::send(socket, data, len, MSG_NOSIGNAL);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    return fail(error);
  }
}

// 0 with error 0 means either no data yet or the peer's end of stream; only peerClosed tells them
// apart.
long long recvSome(int socket, void* buffer, std::size_t len, int& error, bool* peerClosed) {
  error = 0;
  if (peerClosed) *peerClosed = false;
  // recv() with length 0 can return 0 as well, which would pass for a closed peer below.
  if (len == 0) return 0;
  for (;;) {
    const ssize_t n = ::recv(socket, buffer, len, 0);
    if (n > 0) return n;
    if (n == 0) {
      if (peerClosed) *peerClosed = true;
      return 0;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    return fail(error);
  }
}

namespace {
bool waitFor(int socket, short events, int timeoutMs) {
  pollfd p{socket, events, 0};
  int r;
  do r = ::poll(&p, 1, timeoutMs);
  while (r < 0 && errno == EINTR);
  // Also true on a hang-up or socket error, which the next send or receive then reports. A
  // time-out and a failed poll both give false.
  return r > 0;
}
}  // namespace

bool waitReadable(int socket, int timeoutMs) { return waitFor(socket, POLLIN, timeoutMs); }
bool waitWritable(int socket, int timeoutMs) { return waitFor(socket, POLLOUT, timeoutMs); }

// The descriptor stays valid and still needs closeSocket(). In both functions 0 and negative
// values count as no socket, so a failed connect's -1 may be passed.
void shutdownBoth(int socket) {
  if (socket > 0) ::shutdown(socket, SHUT_RDWR);
}

void closeSocket(int socket) {
  if (socket > 0) ::close(socket);
}

int localPort(int socket) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (::getsockname(socket, reinterpret_cast<sockaddr*>(&a), &len) != 0 || a.sin_family != AF_INET) return 0;
  return ntohs(a.sin_port);
}

std::string peerAddress(int socket) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (::getpeername(socket, reinterpret_cast<sockaddr*>(&a), &len) != 0 || a.sin_family != AF_INET) return {};
  char buf[INET_ADDRSTRLEN] = {};
  return ::inet_ntop(AF_INET, &a.sin_addr, buf, sizeof buf) ? std::string(buf) : std::string();
}

std::string hostName() {
  char buf[256] = {};
  // The last byte stays 0, since a truncated name need not be terminated.
  if (::gethostname(buf, sizeof buf - 1) != 0) return {};
  return buf;
}

// Keeps the resolver's order and drops repeats; a failed lookup gives an empty list, with no error
// code.
std::vector<std::string> lookupIPv4(std::string_view host) {
  std::vector<std::string> out;
  if (host.empty()) return out;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  if (::getaddrinfo(std::string(host).c_str(), nullptr, &hints, &res) != 0) return out;
  for (addrinfo* a = res; a; a = a->ai_next) {
    char buf[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr, buf, sizeof buf)) {
      std::string t(buf);
      bool seen = false;
      for (const std::string& o : out) seen = seen || o == t;
      if (!seen) out.push_back(t);
    }
  }
  ::freeaddrinfo(res);
  return out;
}

// Lowest byte first on any machine: 0x12345678 becomes 78 56 34 12.
std::string le32(std::uint32_t n) {
  std::string b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
  return b;
}

// Missing bytes count as 0 and those past the fourth are ignored: 01 02 gives 513. The cast to
// unsigned char stops a byte such as FF from being sign-extended over the higher bits.
std::uint32_t fromLe32(std::string_view four) {
  std::uint32_t n = 0;
  for (std::size_t i = 0; i < 4 && i < four.size(); ++i)
    n |= static_cast<std::uint32_t>(static_cast<unsigned char>(four[i])) << (8 * i);
  return n;
}

}  // namespace qx::net
