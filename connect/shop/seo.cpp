// Web paths of the shop pre-run: the cleaning of a name into a path
// segment, the uniqueness of a path over the category and article rows of
// the pass, and the test whether an article's category was prepared.
//
// The lower-case step lowers A to Z and the three capital umlauts of the
// DOS code page (Ä 142, Ö 153, Ü 154) to their small forms, so that the
// spelling-out step catches them too and no raw umlaut byte reaches a path.
// Other bytes pass unchanged.
#include <openssl/evp.h>

#include <stdexcept>
#include <string>

#include "basics/function/records/satz.h"
#include "connect/shop/shop.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/table/workarea.h"

namespace qx::connect::shop {

namespace {

char klein(char c) {
  switch (static_cast<unsigned char>(c)) {
    case 142: return static_cast<char>(132);  // Ä
    case 153: return static_cast<char>(148);  // Ö
    case 154: return static_cast<char>(129);  // Ü
    default: return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  }
}

std::string ersetze(const std::string& s, std::string_view von, std::string_view zu) {
  return textutil::replaceAll(s, von, zu);
}

// The record and order of an area, put back after the seeks.
struct Stand {
  table::WorkArea* a;
  int order;
  std::uint32_t recno;
  bool eof;
  explicit Stand(table::WorkArea& w) : a(&w), order(w.order()), recno(w.recno()), eof(w.eof()) {}
  void zurueck() const {
    table::selectArea(a->number());
    a->setOrder(order);
    if (eof)
      a->goTo(a->lastRec() + 1);
    else
      a->goTo(recno);
  }
};

std::string eindeutig(std::string_view path, int orderKat, int orderArt) {
  table::WorkArea& kat = satz::areaOf("ZWIIKAT", "QXSEEK");
  table::WorkArea& art = satz::areaOf("ZWIIART", "QXSEEK");
  const int vorher = table::currentAreaNumber();
  const Stand sk(kat), sa(art);
  std::string kandidat;
  for (int n = 1; n <= 1000; ++n) {
    kandidat = std::string(path) + (n == 1 ? std::string() : std::to_string(n - 1));
    const Value key(kandidat.substr(0, kSeoSchluesselLaenge));
    if (QXSEEK("ZWIIKAT", orderKat, key).text() != kEofMarker) continue;
    if (QXSEEK("ZWIIART", orderArt, key).text() != kEofMarker) continue;
    break;
  }
  sk.zurueck();
  sa.zurueck();
  table::selectArea(vorher);
  return kandidat;
}

}  // namespace

std::string QxCo_VorlaufSeoTextSonderzeichen(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = klein(c);
  s = ersetze(s, "\xe1", "ss");
  s = ersetze(s, "\x84", "ae");
  s = ersetze(s, "\x94", "oe");
  s = ersetze(s, "\x81", "ue");
  s = ersetze(s, "/", "");
  for (const char* z : {"\n", "\r", "\t"}) s = ersetze(s, z, "-");
  for (const char* z : {"\\'", "+", "#", "*", "$", "!", "\"", "'", ".", ",", ":", "?", "(", ")", "/", "`"})
    s = ersetze(s, z, "");
  s = ersetze(s, "  ", " ");
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  s = s.substr(a, s.find_last_not_of(' ') - a + 1);
  return ersetze(s, " ", "-");
}

std::string QxCo_VorlaufSeoTextVorhanden(std::string_view path, std::string_view sprache) {
  const bool deutsch = sprache.empty() || sprache == "D";
  return eindeutig(path, deutsch ? 2 : 4, deutsch ? 2 : 3);
}

std::string QxCo_VorlaufShopwareSeoTextVorhanden(std::string_view path) { return eindeutig(path, 2, 2); }

int QxCo_VorlaufArtikelKategorieVorhanden() {
  table::WorkArea& iart = satz::areaOf("IART", "QXSEEK");
  const Value kenn = iart.get(std::string_view("IKAT_KENN"));
  return QXSEEK("ZWIIKAT", 1, kenn).text() == kEofMarker ? 1 : 0;
}

std::string seoMd5(std::string_view path) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(path.data(), path.size(), digest, &len, EVP_md5(), nullptr) != 1)
    throw std::runtime_error("MD5 digest failed");
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * len);
  for (unsigned int i = 0; i < len; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

}  // namespace qx::connect::shop

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
namespace s = qx::connect::shop;
QX_FUNCTION(QxCo_VorlaufSeoTextSonderzeichen) { return Value(s::QxCo_VorlaufSeoTextSonderzeichen(textOr(args[0]))); }
QX_FUNCTION(QxCo_VorlaufShopwareSeoTextSonderzeichen) {
  return Value(s::QxCo_VorlaufSeoTextSonderzeichen(textOr(args[0])));
}
QX_FUNCTION(QxCo_VorlaufSeoTextVorhanden) {
  return Value(s::QxCo_VorlaufSeoTextVorhanden(textOr(args[0]), textOr(args[1], "D")));
}
QX_FUNCTION(QxCo_VorlaufShopwareSeoTextVorhanden) {
  return Value(s::QxCo_VorlaufShopwareSeoTextVorhanden(textOr(args[0])));
}
QX_FUNCTION(QxCo_VorlaufArtikelKategorieVorhanden) {
  return Value(static_cast<long long>(s::QxCo_VorlaufArtikelKategorieVorhanden()));
}
}  // namespace
