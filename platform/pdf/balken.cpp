/*
 * Turns a text into the run lengths of a bar code, starting with a bar. The EAN-13 path completes
 * or verifies the check digit, then joins 0/1 patterns through a helper that merges equal
 * neighbours. The GS1-128 path first builds a list of data characters and separators, then symbol
 * numbers with their checksum, and finally looks up ready-made widths. Both report unusable input
 * by returning a result whose module list is empty.
 */
#include "platform/pdf/balken.h"

#include <cctype>

namespace qx::pdf {

namespace {

std::string ohneRand(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return std::string(s.substr(a, b - a));
}

// Appends a pattern of 0/1 modules as widths (it starts with whatever the
// pattern starts with; the runs continue those already there).
void bits(std::vector<int>& w, bool& letzteIstBalken, std::string_view muster) {
  for (char c : muster) {
    const bool balken = c == '1';
    // The flag means nothing while w is empty, so the first module opens a run. After "101", the
    // pattern "0001101" adds the runs 3, 2, 1, 1.
    if (!w.empty() && balken == letzteIstBalken) ++w.back();
    else w.push_back(1);
    letzteIstBalken = balken;
  }
}

constexpr const char* kL[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                "0110001", "0101111", "0111011", "0110111", "0001011"};
constexpr const char* kG[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                                "0111001", "0000101", "0010001", "0001001", "0010111"};
constexpr const char* kR[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                                "1001110", "1010000", "1000100", "1001000", "1110100"};
// Row by the first digit, which gets no bars of its own: it shows only in the choice of L or G for
// the next six.
constexpr const char* kParitaet[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                       "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};

// Code 128 symbols 0..106 (106 the stop) as bar/space widths.
constexpr const char* kCode128[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};
constexpr int kStartB = 104, kStartC = 105, kCodeB = 100, kCodeC = 99, kFnc1 = 102, kStop = 106;

}  // namespace

Balkencode ean13(std::string_view eingabe) {
  Balkencode b;
  std::string d = ohneRand(eingabe);
  if (d.size() != 12 && d.size() != 13) return b;
  for (char c : d)
    if (!std::isdigit(static_cast<unsigned char>(c))) return b;
  int summe = 0;
  for (int i = 0; i < 12; ++i) summe += (d[static_cast<std::size_t>(i)] - '0') * (i % 2 ? 3 : 1);
  // For 400638133393 the weighted sum is 89, which gives 1. The outer remainder turns 10 into 0
  // when the sum is a multiple of ten.
  const char pruef = static_cast<char>('0' + (10 - summe % 10) % 10);
  if (d.size() == 13 && d[12] != pruef) return b;
  if (d.size() == 12) d += pruef;
  bool letzte = false;
  bits(b.module, letzte, "101");
  const char* paritaet = kParitaet[d[0] - '0'];
  for (int i = 1; i <= 6; ++i) {
    const int z = d[static_cast<std::size_t>(i)] - '0';
    bits(b.module, letzte, paritaet[i - 1] == 'L' ? kL[z] : kG[z]);
  }
  bits(b.module, letzte, "01010");
  for (int i = 7; i <= 12; ++i) bits(b.module, letzte, kR[d[static_cast<std::size_t>(i)] - '0']);
  bits(b.module, letzte, "101");
  b.klartext = d;
  b.ruheLinks = 11;
  b.ruheRechts = 7;
  return b;
}

Balkencode gs1_128(std::string_view eingabe) {
  Balkencode b;
  const std::string v = ohneRand(eingabe);
  // The data: parentheses removed; every identifier after the first is
  // preceded by FNC1, which ends a field of variable length (and is allowed
  // after a fixed one).  -1 stands for FNC1.
  std::vector<int> daten;
  bool erstes = true;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(v[i]);
    if (c < 32 || c > 126) return b;
    if (c == '(') {
      // The first identifier needs no separator here because an FNC1 follows the start symbol in
      // any case.
      if (!erstes) daten.push_back(-1);
      erstes = false;
      continue;
    }
    if (c == ')') continue;
    daten.push_back(c);
  }
  if (daten.empty()) return b;
  std::vector<int> symbole;
  // Counts the digits from i on; a separator (-1) ends the run, so a digit pair never spans two
  // fields.
  auto ziffernAb = [&](std::size_t i) {
    std::size_t n = 0;
    while (i + n < daten.size() && daten[i + n] >= '0' && daten[i + n] <= '9') ++n;
    return n;
  };
  char satz = ziffernAb(0) >= 2 ? 'C' : 'B';
  symbole.push_back(satz == 'C' ? kStartC : kStartB);
  symbole.push_back(kFnc1);
  for (std::size_t i = 0; i < daten.size();) {
    if (daten[i] == -1) {
      symbole.push_back(kFnc1);
      ++i;
      continue;
    }
    const std::size_t n = ziffernAb(i);
    // Changing to set C costs a symbol, so from set B it takes four digits, while in set C a pair
    // is enough. A single digit left over goes out in set B.
    if (n >= 2 && (satz == 'C' || n >= 4)) {
      if (satz != 'C') symbole.push_back(kCodeC), satz = 'C';
      symbole.push_back((daten[i] - '0') * 10 + (daten[i + 1] - '0'));
      i += 2;
      continue;
    }
    if (satz != 'B') symbole.push_back(kCodeB), satz = 'B';
    symbole.push_back(daten[i] - 32);
    ++i;
  }
  // The start symbol counts once, and the symbol after it also has weight 1. "(10)A1" gives 105,
  // 102, 10, 100, 33, 17 with the sum 744, so the check symbol is 23.
  int summe = symbole[0];
  for (std::size_t i = 1; i < symbole.size(); ++i) summe += static_cast<int>(i) * symbole[i];
  symbole.push_back(summe % 103);
  symbole.push_back(kStop);
  // Symbols have six widths, bar first and space last, so they join without merging; the stop has
  // a seventh, which ends the code with a bar.
  for (int s : symbole)
    for (const char* p = kCode128[s]; *p; ++p) b.module.push_back(*p - '0');
  b.klartext = v;
  return b;
}

}  // namespace qx::pdf
