// A self-signed certificate for the TLS tests' loopback servers (made with
// the openssl command): cert.pem and key.pem in a folder, for 127.0.0.1
// and localhost.  A client trusts it only when given cert.pem as its CA
// file; the system's store does not hold it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qx::net::testing {

// The certificate's path (dir/cert.pem; its key beside it as key.pem), or
// "" when it could not be made.
inline std::string testZertifikat(const std::string& dir) {
  std::filesystem::create_directories(dir);
  const std::string cert = dir + "/cert.pem", key = dir + "/key.pem";
  if (!std::filesystem::exists(cert)) {
    const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -keyout '" + key + "' -out '" + cert +
                            "' -days 36500 -subj /CN=localhost -addext subjectAltName=IP:127.0.0.1,DNS:localhost "
                            ">/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return {};
  }
  return std::filesystem::exists(cert) ? cert : std::string();
}

}  // namespace qx::net::testing
