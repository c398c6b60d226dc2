// IBAN check and construction after ISO 13616: the country code and check
// digits moved to the end, letters as two digits (A = 10 ... Z = 35), the
// remainder modulo 97 taken digit by digit (never a large number) must be
// 1.  A German IBAN is built from bank code and account number with the
// check digits 98 - (n mod 97), n the converted IBAN with check digits 00:
// exactly one pair from 02 to 98 passes.  A text with anything but digits
// and letters, a country code that is no country of the IBAN registry, or
// a length other than the one the registry gives its country, is no IBAN.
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
    {"BI", 27}, {"BR", 29}, {"BY", 28}, {"CH", 21}, {"CR", 22}, {"CY", 28}, {"CZ", 24}, {"DE", 22}, {"DJ", 27},
    {"DK", 18}, {"DO", 28}, {"EE", 20}, {"EG", 29}, {"ES", 24}, {"FI", 18}, {"FO", 18}, {"FR", 27}, {"GB", 22},
    {"GE", 22}, {"GI", 23}, {"GL", 18}, {"GR", 27}, {"GT", 28}, {"HR", 21}, {"HU", 28}, {"IE", 22}, {"IL", 23},
    {"IQ", 23}, {"IS", 26}, {"IT", 27}, {"JO", 30}, {"KW", 30}, {"KZ", 20}, {"LB", 28}, {"LC", 32}, {"LI", 21},
    {"LT", 20}, {"LU", 20}, {"LV", 21}, {"LY", 25}, {"MC", 27}, {"MD", 24}, {"ME", 22}, {"MK", 19}, {"MR", 27},
    {"MT", 31}, {"MU", 30}, {"NL", 18}, {"NO", 15}, {"PK", 24}, {"PL", 28}, {"PS", 29}, {"PT", 25}, {"QA", 29},
    {"RO", 24}, {"RS", 22}, {"RU", 33}, {"SA", 24}, {"SC", 31}, {"SD", 18}, {"SE", 24}, {"SI", 19}, {"SK", 24},
    {"SM", 27}, {"ST", 25}, {"SV", 28}, {"TL", 23}, {"TN", 24}, {"TR", 26}, {"UA", 29}, {"VA", 22}, {"VG", 24},
    {"XK", 20},
};
// The registry's length of the country's IBANs; 0 for a code not in it.
std::size_t laengeDesLandes(std::string_view code) {
  for (const Land& l : kLaender)
    if (code.size() == 2 && code[0] == l.code[0] && code[1] == l.code[1]) return l.laenge;
  return 0;
}

}  // namespace

// The IBAN from position 5 on followed by its first four characters, each
// letter as two digits; false (and the argument only trimmed and upper
// case) for a text longer than 34 characters or one with other characters
// than digits and letters A to Z.
// (Registered as _NormalizeIBAN and _CheckModularArithmeticModulus; a C++
// name may not begin with an underscore and a capital.)
bool NormalizeIBAN(std::string& iban) {
  iban = textutil::trim(iban);
  for (char& c : iban)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (iban.size() > 34) return false;
  const std::string r = iban.size() > 4 ? iban.substr(4) + iban.substr(0, 4) : iban;
  std::string d;
  for (char c : r) {
    if (c >= '0' && c <= '9') d += c;
    else if (c >= 'A' && c <= 'Z') d += std::to_string(c - 55);
    else return false;
  }
  iban = d;
  return true;
}

// The remainder of the number the digits write, divided by m, taken digit
// by digit; a character that is no digit counts 0.  REQUIRES: m >= 1.
int CheckModularArithmeticModulus(std::string_view ziffern, int m) {
  int r = 0;
  for (char c : ziffern) r = (r * 10 + (c >= '0' && c <= '9' ? c - '0' : 0)) % m;
  return r;
}

namespace {

// The converted IBAN as digits, or "" when the text cannot be one.
std::string umgestellt(std::string_view roh) {
  std::string t = textutil::trim(roh);
  for (char& c : t)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (t.size() < 5 || t.size() != laengeDesLandes(std::string_view(t).substr(0, 2))) return {};
  if (t[2] < '0' || t[2] > '9' || t[3] < '0' || t[3] > '9') return {};
  return NormalizeIBAN(t) ? t : std::string();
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

// The same test as the remainder of umgestellt's digits, taken as the
// characters are read (no text is built: the position runs test every
// payee's IBAN).
bool IsValidIBAN(std::string_view iban) {
  const std::string_view t = textutil::rtrimView(textutil::ltrimView(iban));
  auto gross = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  if (t.size() < 5) return false;
  const char land[2] = {gross(t[0]), gross(t[1])};
  if (t.size() != laengeDesLandes(std::string_view(land, 2))) return false;
  if (t[2] < '0' || t[2] > '9' || t[3] < '0' || t[3] > '9') return false;
  int r = 0;
  auto weiter = [&](char c) {
    c = gross(c);
    if (c >= '0' && c <= '9') r = (r * 10 + (c - '0')) % 97;
    else if (c >= 'A' && c <= 'Z') r = (r * 100 + (c - 55)) % 97;  // a letter is two digits, 10 to 35
    else return false;
    return true;
  };
  for (std::size_t i = 4; i < t.size(); ++i)
    if (!weiter(t[i])) return false;
  for (std::size_t i = 0; i < 4; ++i)
    if (!weiter(t[i])) return false;
  return r == 1;
}

// Country + check digits + bank code (8 digits) + account number (10
// digits): 0 and the IBAN; 1 when none can be built (a bank code of more
// than 8 or an account number of more than 10 digits, a country code that
// is not two letters or has no registry length of 22).  The check digits
// are 98 - (n mod 97) for n the converted text with "00": from 02 to 98,
// the one pair that leaves the remainder 1 (00, 01 and 99 are never check
// digits).  The IBAN built goes to kandidaten when given.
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
  const int pruef = 98 - CheckModularArithmeticModulus(basis, 97);  // 2 to 98
  iban = cc + static_cast<char>('0' + pruef / 10) + static_cast<char>('0' + pruef % 10) + bban;
  if (kandidaten) kandidaten->push_back(iban);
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

// _NormalizeIBAN(@cIban)
QX_FUNCTION_AS(qx_fn_NormalizeIBAN, "_NormalizeIBAN") {
  std::string t(textOr(args[0]));
  const bool ok = qx::fibu::NormalizeIBAN(t);
  args.ref(0) = Value(t);
  return Value(ok);
}
// _CheckModularArithmeticModulus(cZiffern, nModul)
QX_FUNCTION_AS(qx_fn_CheckModularArithmeticModulus, "_CheckModularArithmeticModulus") {
  const std::int64_t m = args[1].isNumber() ? args[1].asInt() : 0;
  if (m < 1 || m > 100000) return Value(0);
  return Value(qx::fibu::CheckModularArithmeticModulus(textOr(args[0]), static_cast<int>(m)));
}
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
  zeigen(std::string(kMusterUmgestellt) + " modulo 97 = " + std::to_string(qx::fibu::CheckModularArithmeticModulus(kMusterUmgestellt, 97)));
  return Value();
}
QX_FUNCTION(iban) {
  std::string iban;
  const int r = qx::fibu::GetIbanNr("DE", "37040044", "532013000", iban);
  zeigen("BLZ 37040044 Konto 532013000: " + (r == 0 ? iban : "keine IBAN (" + std::to_string(r) + ")"));
  return Value();
}
