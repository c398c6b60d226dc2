// The MIME builder over GMime 3.
#include "monitor/email/client/mime.h"

#include <gmime/gmime.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

namespace qx::monitor::email::mime {

namespace {

void gmimeInit() {
  static std::once_flag once;
  std::call_once(once, [] { g_mime_init(); });
}

std::string eindeutig() {
  static std::atomic<unsigned long> n{0};
  gmimeInit();
  char* id = g_mime_utils_generate_message_id("qx.mail");
  std::string s = id ? id : "";
  g_free(id);
  return std::to_string(++n) + "." + s;
}

template <class T>
struct GUnref {
  void operator()(T* p) const {
    if (p) g_object_unref(p);
  }
};
template <class T>
using GPtr = std::unique_ptr<T, GUnref<T>>;

// A GMime part of the content (its related parts hung below it in a
// multipart/related); the caller owns the result.
GMimeObject* teil(const Inhalt& c) {
  GMimeContentType* type = g_mime_content_type_parse(nullptr, c.contentType.c_str());
  GMimePart* part = g_mime_part_new_with_type(g_mime_content_type_get_media_type(type),
                                              g_mime_content_type_get_media_subtype(type));
  g_mime_object_set_content_type(GMIME_OBJECT(part), type);
  g_object_unref(type);
  GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(c.bytes.data(), c.bytes.size()));
  GPtr<GMimeDataWrapper> wrapper(g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
  g_mime_part_set_content(part, wrapper.get());
  g_mime_part_set_content_encoding(part, c.base64 ? GMIME_CONTENT_ENCODING_BASE64
                                                  : GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE);
  for (const auto& [name, value] : c.headers)
    g_mime_object_set_header(GMIME_OBJECT(part), name.c_str(), value.c_str(), nullptr);
  if (!c.dateiname.empty()) {
    g_mime_object_set_disposition(GMIME_OBJECT(part), GMIME_DISPOSITION_ATTACHMENT);
    g_mime_part_set_filename(part, c.dateiname.c_str());
  }
  if (c.related.empty()) return GMIME_OBJECT(part);
  GMimeMultipart* rel = g_mime_multipart_new_with_subtype("related");
  g_mime_multipart_add(rel, GMIME_OBJECT(part));
  g_object_unref(part);
  for (const Inhalt& r : c.related) {
    GMimeObject* o = teil(r);
    g_mime_multipart_add(rel, o);
    g_object_unref(o);
  }
  return GMIME_OBJECT(rel);
}

std::string endung(const std::string& name) {
  const auto p = name.rfind('.');
  std::string e = p == std::string::npos ? std::string() : name.substr(p + 1);
  for (char& ch : e) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return e;
}

std::string typNachName(const std::string& name) {
  static const std::pair<const char*, const char*> typen[] = {
      {"txt", "text/plain"},       {"htm", "text/html"},        {"html", "text/html"},
      {"xml", "text/xml"},         {"csv", "text/csv"},         {"pdf", "application/pdf"},
      {"zip", "application/zip"},  {"gif", "image/gif"},        {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},      {"png", "image/png"},        {"bmp", "image/bmp"},
      {"tif", "image/tiff"},       {"tiff", "image/tiff"},      {"ini", "text/plain"},
      {"doc", "application/msword"}, {"xls", "application/vnd.ms-excel"},
      {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"}};
  const std::string e = endung(name);
  for (const auto& [ext, type] : typen)
    if (e == ext) return type;
  return "application/octet-stream";
}

// The charset a text's bytes are in, as far as they tell.
const char* zeichensatz(const std::string& bytes) {
  bool ascii = true;
  for (unsigned char ch : bytes) ascii = ascii && ch < 0x80;
  if (ascii) return "us-ascii";
  if (g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr)) return "utf-8";
  return "ibm850";
}

}  // namespace

Inhalt Inhalt::quotedPrintable(std::string text, std::string contentType) {
  Inhalt c;
  c.contentType = std::move(contentType);
  c.bytes = std::move(text);
  return c;
}

Inhalt Inhalt::nachName(std::string bytes, const std::string& fileName) {
  Inhalt c;
  c.contentType = typNachName(fileName);
  c.base64 = c.contentType != "text/plain";
  // Plain texts say their charset (markup declares its own).
  if (c.contentType == "text/plain" || c.contentType == "text/csv")
    c.contentType += std::string("; charset=") + zeichensatz(bytes);
  c.bytes = std::move(bytes);
  return c;
}

std::unique_ptr<Inhalt> Inhalt::ausDatei(const std::string& nativePath) {
  std::ifstream in(nativePath, std::ios::binary);
  if (!in) return nullptr;
  std::ostringstream s;
  s << in.rdbuf();
  const auto slash = nativePath.find_last_of("/\\");
  auto c = std::make_unique<Inhalt>(nachName(s.str(), slash == std::string::npos ? nativePath : nativePath.substr(slash + 1)));
  c->base64 = true;
  return c;
}

const std::string& Inhalt::uniqueString() const {
  if (unique_.empty()) unique_ = eindeutig();
  return unique_;
}

void Inhalt::setHeaderValue(std::string name, std::string value) {
  for (auto& h : headers)
    if (g_ascii_strcasecmp(h.first.c_str(), name.c_str()) == 0) {
      h.second = std::move(value);
      return;
    }
  headers.emplace_back(std::move(name), std::move(value));
}

void Inhalt::attachRelated(Inhalt r) { related.push_back(std::move(r)); }

void Nachricht::addHeader(const std::string& name, std::string value) {
  if (g_ascii_strcasecmp(name.c_str(), "BCC") == 0) {
    bcc_.push_back(std::move(value));
    return;
  }
  if (g_ascii_strcasecmp(name.c_str(), "CC") == 0) {
    cc_.push_back(std::move(value));
    return;
  }
  headers_.emplace_back(name, std::move(value));
}

std::string Nachricht::text() const {
  gmimeInit();
  GPtr<GMimeMessage> m(g_mime_message_new(TRUE));
  GMimeObject* o = GMIME_OBJECT(m.get());
  // A display name goes through the library, which quotes, escapes and
  // encodes it as the header needs; the address stays bare.  A name given
  // in the address text loses its blanks and one pair of quotes around it.
  std::string name = fromName_;
  if (!mitName_) {
    const auto lt = from_.rfind('<');
    name = lt == std::string::npos ? std::string() : from_.substr(0, lt);
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(0, 1);
  if (!mitName_ && name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  const std::string absender = bareAddress(from_);
  if (name.empty())
    g_mime_object_set_header(o, "From", from_.c_str(), nullptr);
  else
    g_mime_message_add_mailbox(m.get(), GMIME_ADDRESS_TYPE_FROM, name.c_str(), absender.c_str());
  // The Message-ID under the sender's domain, as mail programs make it.
  const auto at = absender.rfind('@');
  char* id = g_mime_utils_generate_message_id(at == std::string::npos ? "localhost" : absender.substr(at + 1).c_str());
  if (id) g_mime_message_set_message_id(m.get(), id);
  g_free(id);
  for (const std::string& a : to_) g_mime_message_add_mailbox(m.get(), GMIME_ADDRESS_TYPE_TO, nullptr, bareAddress(a).c_str());
  for (const std::string& a : cc_) g_mime_message_add_mailbox(m.get(), GMIME_ADDRESS_TYPE_CC, nullptr, bareAddress(a).c_str());
  // The subject is sent as given (already an encoded word).
  g_mime_object_set_header(o, "Subject", subject_.c_str(), nullptr);
  for (const auto& [n, v] : headers_) g_mime_object_set_header(o, n.c_str(), v.c_str(), nullptr);
  GMimeObject* body = teil(body_);
  if (alternative_) {
    GMimeMultipart* alt = g_mime_multipart_new_with_subtype("alternative");
    g_mime_multipart_add(alt, body);
    g_object_unref(body);
    GMimeObject* html = teil(*alternative_);
    g_mime_multipart_add(alt, html);
    g_object_unref(html);
    body = GMIME_OBJECT(alt);
  }
  if (!mixed_.empty()) {
    GMimeMultipart* mixed = g_mime_multipart_new_with_subtype("mixed");
    g_mime_multipart_add(mixed, body);
    g_object_unref(body);
    for (const Inhalt& c : mixed_) {
      GMimeObject* a = teil(c);
      g_mime_multipart_add(mixed, a);
      g_object_unref(a);
    }
    body = GMIME_OBJECT(mixed);
  }
  g_mime_message_set_mime_part(m.get(), body);
  g_object_unref(body);
  GMimeFormatOptions* fo = g_mime_format_options_clone(nullptr);
  g_mime_format_options_set_newline_format(fo, GMIME_NEWLINE_FORMAT_DOS);
  char* s = g_mime_object_to_string(o, fo);
  g_mime_format_options_free(fo);
  std::string r = s ? s : "";
  g_free(s);
  return r;
}

std::string Nachricht::envelopeFrom() const { return bareAddress(from_); }

std::vector<std::string> Nachricht::envelopeRecipients() const {
  std::vector<std::string> r;
  for (const auto* list : {&to_, &cc_, &bcc_})
    for (const std::string& a : *list) {
      const std::string b = bareAddress(a);
      if (!b.empty()) r.push_back(b);
    }
  return r;
}

std::string bareAddress(const std::string& text) {
  const auto lt = text.rfind('<');
  const auto gt = text.rfind('>');
  std::string a = lt != std::string::npos && gt != std::string::npos && gt > lt ? text.substr(lt + 1, gt - lt - 1) : text;
  const auto b = a.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  a = a.substr(b, a.find_last_not_of(" \t\r\n") - b + 1);
  // A usable address has one part before and after an "@" and no blank.
  const auto at = a.find('@');
  if (at == std::string::npos || at == 0 || at + 1 == a.size() || a.find_first_of(" \t,;<>\"") != std::string::npos)
    return {};
  return a;
}

std::string normalisedAddress(const std::string& text) { return bareAddress(text); }

std::string toBase64(const std::string& bytes) {
  gchar* s = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string r = s ? s : "";
  g_free(s);
  return r;
}

std::string fromBase64(const std::string& text) {
  std::string buf(text.size() * 3 / 4 + 4, '\0');
  gint state = 0;
  guint save = 0;
  const gsize n = g_base64_decode_step(text.data(), text.size(), reinterpret_cast<guchar*>(buf.data()), &state, &save);
  buf.resize(n);
  return buf;
}

// GMime's decoder: "=" with two hex digits is the byte, "=" before a line
// end (CRLF or LF) a soft break, any other "=" stays with what follows.  The
// decoder keeps an "=" or "=" and one byte at the end of its input for the
// next step; there is no next step here, so they are the text's own.
std::string fromQuotedPrintable(const std::string& text) {
  std::string out(text.size() + 3, '\0');
  int state = 0;
  guint32 save = 0;
  std::size_t n = g_mime_encoding_quoted_decode_step(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                                     reinterpret_cast<unsigned char*>(out.data()), &state, &save);
  if (state >= 1) out[n++] = '=';
  if (state == 2) out[n++] = static_cast<char>(save & 0xff);
  out.resize(n);
  return out;
}

}  // namespace qx::monitor::email::mime
