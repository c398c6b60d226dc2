// TLS of the clients (SMTP and POP3 of the mail gateway, FTP of the
// uploads): the kinds a setting chooses; curl_tls.h applies them.
//
// The kinds, as mail and FTP providers offer them:
//   STARTTLS   the plain port, then TLS before anything else is sent
//              (STARTTLS, STLS, AUTH TLS); a server that does not offer
//              it is refused: no login goes out in the clear
//   TLS        TLS from the first byte (implicit: 465, 995, 990)
//   AUS        no TLS at all
// Without a setting: TLS on the implicit port, otherwise STARTTLS where a
// login is sent, otherwise STARTTLS when the server offers it.  The
// server's certificate is always checked, against the system's store or a
// CA file the setting names (an office's own server).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/os/path.h"

namespace qx::net {

enum class TlsArt {
  Starttls,   // required
  Implizit,   // from the first byte
  Keine,      // plain
  Angeboten,  // STARTTLS when the server offers it (no login is sent)
};

struct TlsEinstellung {
  std::optional<TlsArt> art;  // none: by port and login (above)
  std::string caDatei;        // PEM file of the accepted CAs; empty: the system's store
};

// The kind a setting text names ("STARTTLS", "TLS", "AUS", in any case);
// none for an empty text.  An unknown text is taken as STARTTLS, the kind
// that never sends a login in the clear.
inline std::optional<TlsArt> tlsArtAusText(std::string_view text) {
  std::string t;
  for (char c : text)
    if (c != ' ' && c != '\t') t += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (t.empty()) return std::nullopt;
  if (t == "TLS" || t == "SSL" || t == "IMPLIZIT") return TlsArt::Implizit;
  if (t == "AUS" || t == "KEINE" || t == "NEIN" || t == "OFF") return TlsArt::Keine;
  return TlsArt::Starttls;
}

// The TLS of two setting texts: the kind (above) and the CA file as a path
// of the system (empty: the system's store).  A CA file that cannot be
// mapped vouches for nothing: no server passes.
inline TlsEinstellung tlsAusEinstellung(std::string_view art, std::string_view caDatei) {
  TlsEinstellung t;
  t.art = tlsArtAusText(art);
  if (!caDatei.empty()) {
    const os::MappedPath p = os::toNativePath(caDatei);
    t.caDatei = p.ok() ? p.path : "/nonexistent/" + std::string(caDatei);
  }
  return t;
}

// The kind a connection uses: the setting's, else by port and login.
inline TlsArt tlsArt(const TlsEinstellung& e, int port, int impliziterPort, bool anmeldung) {
  if (e.art) return *e.art;
  if (port == impliziterPort) return TlsArt::Implizit;
  return anmeldung ? TlsArt::Starttls : TlsArt::Angeboten;
}

// The URL scheme of the kind ("smtp" gives "smtps" for implicit TLS).
inline std::string tlsSchema(const std::string& schema, TlsArt art) {
  return art == TlsArt::Implizit ? schema + "s" : schema;
}

}  // namespace qx::net
