// TLS of the clients over libcurl: the kinds of tls.h applied to a
// connection, and failures in words.  Header only, so that the TCP
// component needs no libcurl; the including client links it.
#pragma once

#include <curl/curl.h>

#include <string>

#include "platform/net/tls.h"

namespace qx::net {

inline void tlsSetzen(CURL* c, TlsArt art, const TlsEinstellung& e) {
  long stufe = CURLUSESSL_ALL;
  if (art == TlsArt::Keine) stufe = CURLUSESSL_NONE;
  if (art == TlsArt::Angeboten) stufe = CURLUSESSL_TRY;
  curl_easy_setopt(c, CURLOPT_USE_SSL, stufe);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!e.caDatei.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, e.caDatei.c_str());
}

// A failure in words a clerk or an office's IT can act on.
inline std::string tlsFehlerText(CURLcode rc, const char* details) {
  const std::string mehr = details && *details ? std::string(" (") + details + ")" : std::string();
  switch (rc) {
    case CURLE_USE_SSL_FAILED:
      return "Der Server bietet kein STARTTLS an: ohne TLS wird keine Anmeldung gesendet" + mehr;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
      return "Das Zertifikat des Servers ist nicht vertrauensw\x81rdig" + mehr;
    case CURLE_SSL_CONNECT_ERROR:
      return "Keine TLS-Verbindung zum Server" + mehr;
    default:
      return std::string(curl_easy_strerror(rc)) + mehr;
  }
}

}  // namespace qx::net
