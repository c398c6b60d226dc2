// An FTP client for uploads: made with the server, the user and the
// password, connected once, given any number of files (a remote name and
// the file's content) and disconnected.  One connection serves every
// upload between connect() and disconnect().
//
// The server text is a host name or address, optionally followed by
// ":port" (an IPv6 address in brackets); anything else is refused at
// connect().  A remote name is a path relative to the login folder, or
// absolute with a leading "/"; it is sent as it stands (no change of
// folder first).  A name with a control character, an empty name, one
// ending in "/" and one with a "." or ".." segment are refused, so a name
// never reaches outside the folder it names.  Passive mode, binary
// transfers; a server that stops answering ends the step after its
// time-out.  The password goes to the server's login only, and only over
// TLS unless the setting says none (setTls): no message of the client
// holds it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/net/tls.h"

namespace qx::net {

class FtpClient {
 public:
  FtpClient(std::string server, std::string user, std::string password);
  ~FtpClient();
  FtpClient(const FtpClient&) = delete;
  FtpClient& operator=(const FtpClient&) = delete;

  // Logs in; true when the server accepted the login.
  bool connect();
  // Stores the content under the remote name; true when the server
  // confirmed the file.  False when not connected.
  bool put(std::string_view remote, std::string_view content);
  // Ends the session (QUIT); connect() may be called again afterwards.
  void disconnect();
  bool connected() const { return connected_; }
  // The reason of the last failure (the library's or the server's words).
  const std::string& lastError() const { return fehler_; }

  // Is the text a server the client accepts (host, host:port, [v6]:port)?
  static bool serverOk(std::string_view server);
  // Is the remote name one the client sends (see above)?
  static bool remoteOk(std::string_view remote);

  // Seconds before a connection attempt or a silent server gives up.
  void setTimeout(long seconds) { timeout_ = seconds; }
  // TLS of the session (FTPS, tls.h): without a kind, implicit on port 990,
  // else AUTH TLS required (the login always goes), data channels
  // protected as well; the certificate checked against the system's store
  // or the CA file.
  void setTls(TlsEinstellung t) { tls_ = std::move(t); }

 private:
  bool perform(const std::string& url, bool upload, std::string_view content);
  std::string server_, user_, password_;
  std::string fehler_;
  void* curl_ = nullptr;
  bool connected_ = false;
  long timeout_ = 30;
  TlsEinstellung tls_;
  TlsArt art_ = TlsArt::Starttls;
  std::string schema_ = "ftp";
};

}  // namespace qx::net
