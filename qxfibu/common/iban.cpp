// IBAN check and construction after ISO 13616: the country code and check
// digits moved to the end, letters as two digits (A = 10 ... Z = 35), the
// remainder modulo 97 taken digit by digit (never a large number) must be
// 1.  A German IBAN is built from bank code and account number by trying
// the check digits 00 to 99; it is built only when exactly one pair
// passes.  A text with anything but digits and letters, a
// country code that is no country of the IBAN registry, or a length other
// than the one the registry gives its country, is no IBAN.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"

namespace qx::fibu {
namespace {

using lang::Value;

// The IBAN lengths of the countries of the IBAN registry (ISO 13616).
struct Land {
  char code[3];
  unsigned char laenge;
};
constexpr Land kLaender[] = {
    {"AD", 24}, {"AE", 23}, {"AL", 28}, {"AT", 20}, {"AZ", 28}, {"BA", 20}, {"BE", 16}, {"BG", 22}, {"BH", 22},
    {"BR", 29}, {"BY", 28}, {"CH", 21}, {"CR", 22}, {"CY", 28}, {"CZ", 24}, {"DE", 22}, {"DK", 18}, {"DO", 28},
    {"EE", 20}, {"EG", 29}, {"ES", 24}, {"FI", 18}, {"FO", 18}, {"FR", 27}, {"GB", 22}, {"GE", 22}, {"GI", 23},
    {"GL", 18}, {"GR", 27}, {"GT", 28}, {"HR", 21}, {"HU", 28}, {"IE", 22}, {"IL", 23}, {"IQ", 23}, {"IS", 26},
    {"IT", 27}, {"JO", 30}, {"KW", 30}, {"KZ", 20}, {"LB", 28}, {"LC", 32}, {"LI", 21}, {"LT", 20}, {"LU", 20},
    {"LV", 21}, {"MC", 27}, {"MD", 24}, {"ME", 22}, {"MK", 19}, {"MR", 27}, {"MT", 31}, {"MU", 30}, {"NL", 18},
    {"NO", 15}, {"PK", 24}, {"PL", 28}, {"PS", 29}, {"PT", 25}, {"QA", 29}, {"RO", 24}, {"RS", 22}, {"SA", 24},
    {"SC", 31}, {"SE", 24}, {"SI", 19}, {"SK", 24}, {"SM", 27}, {"ST", 25}, {"SV", 28}, {"TL", 23}, {"TN", 24},
    {"TR", 26}, {"UA", 29}, {"VA", 22}, {"VG", 24}, {"XK", 20},
};
// The registry's length of the country's IBANs; 0 for a code not in it.
std::size_t laengeDesLandes(std::string_view code) {
  for (const Land& l : kLaender)
    if (code.size() == 2 && code[0] == l.code[0] && code[1] == l.code[1]) return l.laenge;
  return 0;
}

// The converted IBAN as digits, or "" when the text cannot be one.
std::string umgestellt(std::string_view roh) {
  std::string t = textutil::trim(roh);
  if (t.size() < 5 || t.size() > 34) return {};
  for (char& c : t)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (t.size() != laengeDesLandes(std::string_view(t).substr(0, 2))) return {};
  if (t[2] < '0' || t[2] > '9' || t[3] < '0' || t[3] > '9') return {};
  const std::string r = t.substr(4) + t.substr(0, 4);
  std::string d;
  for (char c : r) {
    if (c >= '0' && c <= '9') d += c;
    else if (c >= 'A' && c <= 'Z') d += std::to_string(c - 55);
    else return {};
  }
  return d;
}

int rest97(const std::string& ziffern) {
  int r = 0;
  for (char c : ziffern) r = (r * 10 + (c - '0')) % 97;
  return r;
}

// The numeric value of a text written with n digits; "" when it has more.
std::string ziffern(std::string_view s, std::size_t n) {
  const std::string t = textutil::trim(s);
  std::string d;
  for (char c : t) {
    if (c < '0' || c > '9') break;
    d += c;
  }
  const auto erste = d.find_first_not_of('0');
  d = erste == std::string::npos ? std::string() : d.substr(erste);
  if (d.size() > n) return {};
  return std::string(n - d.size(), '0') + d;
}

}  // namespace

int rest97Von(const std::string& ziffern) { return rest97(ziffern); }

bool IsValidIBAN(std::string_view iban) {
  const std::string d = umgestellt(iban);
  return !d.empty() && rest97(d) == 1;
}

// Every check-digit pair 00 to 99 is tried on country + digits + bank code
// (8 digits) + account number (10 digits): 0 and the IBAN when exactly one
// passes the check; 1 when none does (a bank code of more than 8 or an
// account number of more than 10 digits, a country code that is not two
// letters); 2 when two pass (the pairs 00/97, 01/98 and 02/99 leave the same
// remainder), since then the right one cannot be known.  The candidates
// that pass go to kandidaten when given.
int GetIbanNr(std::string_view land, std::string_view blz, std::string_view konto, std::string& iban,
              std::vector<std::string>* kandidaten) {
  iban.clear();
  if (kandidaten) kandidaten->clear();
  std::string cc = textutil::trim(land);
  for (char& c : cc)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (cc.size() != 2 || cc[0] < 'A' || cc[0] > 'Z' || cc[1] < 'A' || cc[1] > 'Z') return 1;
  const std::string b = ziffern(blz, 8), k = ziffern(konto, 10);
  if (b.empty() || k.empty()) return 1;
  const std::string bban = b + k;
  const std::string basis = umgestellt(cc + "00" + bban);
  if (basis.empty()) return 1;
  // the remainder with "00" decides: pair p passes when (r + p) % 97 == 1
  const int r = rest97(basis);
  std::vector<std::string> gut;
  for (int p = 0; p <= 99; ++p) {
    if ((r + p) % 97 != 1) continue;
    char d[4];
    std::snprintf(d, sizeof d, "%02d", p);
    gut.push_back(cc + d + bban);
  }
  if (kandidaten) *kandidaten = gut;
  if (gut.empty()) return 1;
  if (gut.size() > 1) return 2;
  iban = gut.front();
  return 0;
}

int GetIbanNr(std::string_view land, std::string_view blz, std::string_view konto, std::string& iban) {
  return GetIbanNr(land, blz, konto, iban, nullptr);
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(IsValidIBAN) { return Value(qx::fibu::IsValidIBAN(textOr(args[0]))); }
QX_FUNCTION(okIbanNr) { return Value(qx::fibu::IsValidIBAN(textOr(args[0]))); }
// GetIbanNr(cLand, cBLZ, cKonto, @cIban, @aKandidaten)
QX_FUNCTION(GetIbanNr) {
  std::string iban;
  std::vector<std::string> gut;
  const int r = qx::fibu::GetIbanNr(textOr(args[0]), textOr(args[1]), textOr(args[2]), iban, &gut);
  args.ref(3) = Value(iban);
  Value kandidaten = Value::newArray();
  for (const std::string& g : gut) kandidaten.arr().items.push_back(Value(g));
  args.ref(4) = kandidaten;
  return Value(r);
}

// The developer's test entries, not offered to clerks: the remainder modulo
// 97 of the converted sample IBAN DE89 3704 0044 0532 0130 00 (it must be
// 1), and the IBAN built from that sample's bank code and account number;
// each shown in a message box.
namespace {
constexpr const char* kMusterUmgestellt = "370400440532013000131489";
void zeigen(const std::string& text) {
  if (qx::lang::isFunction("QxMsgBox")) qx::lang::callFunction("QxMsgBox", {Value(text)});
}
}  // namespace

QX_FUNCTION(ibantest) {
  zeigen(std::string(kMusterUmgestellt) + " modulo 97 = " + std::to_string(qx::fibu::rest97Von(kMusterUmgestellt)));
  return Value();
}
QX_FUNCTION(iban) {
  std::string iban;
  const int r = qx::fibu::GetIbanNr("DE", "37040044", "532013000", iban);
  zeigen("BLZ 37040044 Konto 532013000: " + (r == 0 ? iban : "keine IBAN (" + std::to_string(r) + ")"));
  return Value();
}
