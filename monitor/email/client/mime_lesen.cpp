// Received messages parsed with GMime 3 into plain parts.
#include <gmime/gmime.h>

#include <mutex>

#include "monitor/email/client/mime.h"

namespace qx::monitor::email::mime {

namespace {

void gmimeInit() {
  static std::once_flag once;
  std::call_once(once, [] { g_mime_init(); });
}

std::string trim(std::string s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// A header value with its folded lines joined (the blank of the next line
// kept).
std::string entfaltet(std::string v) {
  std::erase(v, '\r');
  std::erase(v, '\n');
  return trim(v);
}

std::string rohKopf(GMimeObject* o, const char* name) {
  GMimeHeaderList* list = g_mime_object_get_header_list(o);
  GMimeHeader* h = list ? g_mime_header_list_get_header(list, name) : nullptr;
  const char* v = h ? g_mime_header_get_raw_value(h) : nullptr;
  return v ? entfaltet(v) : std::string();
}

std::string inhaltVon(GMimeObject* o) {
  GMimeStream* mem = g_mime_stream_mem_new();
  if (GMIME_IS_PART(o)) {
    GMimeDataWrapper* w = g_mime_part_get_content(GMIME_PART(o));
    if (w) g_mime_data_wrapper_write_to_stream(w, mem);
  } else if (GMIME_IS_MESSAGE_PART(o)) {
    GMimeMessage* m = g_mime_message_part_get_message(GMIME_MESSAGE_PART(o));
    if (m) g_mime_object_write_to_stream(GMIME_OBJECT(m), nullptr, mem);
  }
  GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(mem));
  std::string r = bytes ? std::string(reinterpret_cast<const char*>(bytes->data), bytes->len) : std::string();
  g_object_unref(mem);
  return r;
}

Teil teil(GMimeObject* o) {
  Teil t;
  GMimeContentType* ct = g_mime_object_get_content_type(o);
  if (ct) {
    char* s = g_mime_content_type_encode(ct, nullptr);
    t.typ = s ? trim(s) : std::string();
    g_free(s);
  }
  t.typKopf = rohKopf(o, "Content-Type");
  t.contentId = rohKopf(o, "Content-ID");
  if (GMIME_IS_MULTIPART(o)) {
    t.multipart = true;
    GMimeMultipart* mp = GMIME_MULTIPART(o);
    for (int i = 0; i < g_mime_multipart_get_count(mp); ++i) t.teile.push_back(teil(g_mime_multipart_get_part(mp, i)));
    return t;
  }
  if (GMIME_IS_PART(o)) {
    const char* name = g_mime_part_get_filename(GMIME_PART(o));
    t.hatName = name != nullptr;
    t.dateiname = name ? name : "";
  }
  t.inhalt = inhaltVon(o);
  return t;
}

}  // namespace

std::string kopfText(const std::string& raw) {
  gmimeInit();
  GMimeParserOptions* po = g_mime_parser_options_new();
  const char* fallback[] = {"UTF-8", "windows-1252", nullptr};
  g_mime_parser_options_set_fallback_charsets(po, fallback);
  char* s = g_mime_utils_header_decode_text(po, raw.c_str());
  g_mime_parser_options_free(po);
  std::string r = s ? s : "";
  g_free(s);
  return r;
}

bool Empfangen::header(const std::string& name, std::string& wert) const {
  for (const auto& [n, v] : kopf)
    if (g_ascii_strcasecmp(n.c_str(), name.c_str()) == 0) {
      wert = v;
      return true;
    }
  return false;
}

Empfangen lesen(const std::string& raw) {
  gmimeInit();
  Empfangen e;
  GMimeStream* s = g_mime_stream_mem_new_with_buffer(raw.data(), raw.size());
  GMimeParser* p = g_mime_parser_new_with_stream(s);
  GMimeMessage* m = g_mime_parser_construct_message(p, nullptr);
  g_object_unref(p);
  g_object_unref(s);
  if (!m) return e;
  e.ok = true;
  GMimeObject* o = GMIME_OBJECT(m);
  InternetAddressList* from = g_mime_message_get_from(m);
  if (from && internet_address_list_length(from) > 0) {
    InternetAddress* a = internet_address_list_get_address(from, 0);
    if (INTERNET_ADDRESS_IS_MAILBOX(a)) {
      const char* addr = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a));
      e.von = addr ? addr : "";
    }
  }
  e.betreff = rohKopf(o, "Subject");
  GMimeHeaderList* list = g_mime_object_get_header_list(o);
  for (int i = 0; list && i < g_mime_header_list_get_count(list); ++i) {
    GMimeHeader* h = g_mime_header_list_get_header_at(list, i);
    const char* raw = g_mime_header_get_raw_value(h);
    e.kopf.emplace_back(g_mime_header_get_name(h), raw ? entfaltet(raw) : std::string());
  }
  if (GMimeObject* body = g_mime_message_get_mime_part(m)) e.teile.push_back(teil(body));
  g_object_unref(m);
  return e;
}

}  // namespace qx::monitor::email::mime
