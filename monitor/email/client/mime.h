// MIME messages of outgoing mail, built with GMime: a message whose body is
// a quoted-printable text part, an HTML alternative with related pictures,
// and attachments as mixed parts.  Envelope recipients (To, CC, BCC) are
// kept beside the message: BCC addresses never become a header.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace qx::monitor::email::mime {

// One part: its content type, the bytes, the encoding and extra headers.
class Inhalt {
 public:
  // A text part encoded quoted-printable ("text/plain", "text/html", ...).
  static Inhalt quotedPrintable(std::string text, std::string contentType);
  // A part whose type and encoding follow the file name (Base64 for all
  // but plain texts).  A plain text (or CSV) says its charset: US-ASCII or
  // UTF-8 when its bytes are such, else the system's code page 850 (the
  // bytes go as they are: a file arrives unchanged).
  static Inhalt nachName(std::string bytes, const std::string& fileName);
  // A picture read from a file (nothing when it cannot be read).
  static std::unique_ptr<Inhalt> ausDatei(const std::string& nativePath);
  // A text unique per content, for Content-IDs (made when first asked:
  // most parts never need one).
  const std::string& uniqueString() const;
  void setHeaderValue(std::string name, std::string value);
  void attachRelated(Inhalt related);

  std::string contentType, bytes;
  // An attachment's file name (UTF-8): the part goes as attachment with
  // this name, encoded for the headers as the format asks.
  std::string dateiname;
  bool base64 = false;
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<Inhalt> related;

 private:
  mutable std::string unique_;
};

class Nachricht {
 public:
  explicit Nachricht(Inhalt body) : body_(std::move(body)) {}
  // The sender: an address, or "\"Name\" <address>" with the name in UTF-8.
  void setFrom(std::string address) { from_ = std::move(address); }
  // The sender with a display name (UTF-8) of any characters: the library
  // quotes and escapes it as the header needs.
  void setFrom(std::string name, std::string address) {
    fromName_ = std::move(name);
    from_ = std::move(address);
    mitName_ = true;
  }
  // The subject as it goes into the header (ASCII: encoded words).
  void setSubject(std::string subject) { subject_ = std::move(subject); }
  void addRecipient(std::string address) { to_.push_back(std::move(address)); }
  // "CC" and "BCC" add envelope recipients (BCC only there); other names
  // become headers.
  void addHeader(const std::string& name, std::string value);
  void attachAlternative(Inhalt c) { alternative_ = std::make_unique<Inhalt>(std::move(c)); }
  void attachMixed(Inhalt c) { mixed_.push_back(std::move(c)); }

  // The message as sent (CR LF line ends), with a Message-ID of its own
  // under the sender's domain.
  std::string text() const;
  // The envelope: the sender's bare address and every recipient.
  std::string envelopeFrom() const;
  std::vector<std::string> envelopeRecipients() const;

 private:
  Inhalt body_;
  std::unique_ptr<Inhalt> alternative_;
  std::vector<Inhalt> mixed_;
  std::string from_, fromName_, subject_;
  bool mitName_ = false;
  std::vector<std::string> to_, cc_, bcc_;
  std::vector<std::pair<std::string, std::string>> headers_;
};

// The bare address of an address text ("Name <a@b>" gives a@b); with
// normalise, the address as a header would carry it, empty when unusable.
std::string bareAddress(const std::string& text);
std::string normalisedAddress(const std::string& text);

// Base64 (RFC 2045) and quoted-printable.
std::string toBase64(const std::string& bytes);
std::string fromBase64(const std::string& text);
std::string fromQuotedPrintable(const std::string& text);

}  // namespace qx::monitor::email::mime

namespace qx::monitor::email::mime {

// One part of a received message, as the decoding walks it.
struct Teil {
  bool multipart = false;
  std::vector<Teil> teile;       // of a multipart
  bool hatName = false;
  std::string dateiname;         // the part's file name
  std::string typ;               // the content type, "type/subtype; params"
  std::string typKopf;           // the Content-Type header's value
  std::string contentId;         // the Content-ID header's value
  std::string inhalt;            // the decoded content
};

// A received message: sender address, raw subject, the headers {name,
// value} in order, the top part; ok false when the text is no message.
struct Empfangen {
  bool ok = false;
  std::string von, betreff;
  std::vector<std::pair<std::string, std::string>> kopf;
  std::vector<Teil> teile;
  // The value of the header (any case); false when the message has none.
  bool header(const std::string& name, std::string& wert) const;
};
Empfangen lesen(const std::string& raw);

// A header text with its encoded words decoded, whatever charset each
// declares, as UTF-8; bytes outside encoded words are read as UTF-8 when
// they form it, else as Windows-1252.
std::string kopfText(const std::string& raw);

}  // namespace qx::monitor::email::mime
