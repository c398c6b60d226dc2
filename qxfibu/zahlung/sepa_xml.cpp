// The SEPA file's text mapping, value forms, blocks, value checks and writer
// (see sepa_xml.h).  The by-name functions QxSepa_Text2XML,
// QxSepa_DatErst_FormatDatum, GetTimeBias and QxSepa_DatErst_WriteXML give
// the same to command texts.
#include "qxfibu/zahlung/sepa_xml.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "basics/function/helpers/codepage.h"
#include "platform/lang/args.h"
#include "platform/lang/dates.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/clock.h"
#include "platform/os/codepage.h"
#include "platform/os/latinbase.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"

namespace qx::fibu {
// ISO 13616: the registry's length and the check digits (common/iban.cpp).
bool IsValidIBAN(std::string_view iban);
}  // namespace qx::fibu

namespace qx::fibu::sepaxml {

namespace {

// One table for the walk: what each code page 850 code becomes in the file.
// A character of the German SEPA set (letters, digits, blank, the signs
// $ % & ' ( ) * + , - . / : ? and the umlauts and ß) is itself; any other
// letter its base Latin letters (os::latinBase: "C" for Ç, "e" for é, "AE"
// for Æ), anything else a blank.  & and ' are escaped.  `eins` is a code's
// one character, 0 where it becomes a longer text (`lang`).
struct ZeichenTabelle {
  std::array<char, 256> eins{};
  std::array<std::string_view, 256> lang{};
};
const ZeichenTabelle& zeichenTabelle() {
  static const ZeichenTabelle t = [] {
    ZeichenTabelle z;
    for (int i = 0; i < 256; ++i) {
      const bool bleibt = (i > 35 && i < 59) || (i > 64 && i < 91) || (i > 96 && i < 123) || i == 32 || i == 63 ||
                          i == 225 || i == 142 || i == 153 || i == 154 || i == 132 || i == 148 || i == 129;
      const std::size_t k = static_cast<std::size_t>(i);
      if (bleibt) {
        z.eins[k] = static_cast<char>(i);
        continue;
      }
      const std::string_view basis =
          i < 128 ? std::string_view() : os::latinBase(os::toUnicode(os::CodePage::Cp850, static_cast<unsigned char>(i)));
      if (basis.size() == 1) z.eins[k] = basis[0];
      else if (basis.empty()) z.eins[k] = ' ';
      else z.lang[k] = basis;
    }
    z.eins['&'] = z.eins['\''] = 0;
    z.lang['&'] = "&amp;";
    z.lang['\''] = "&apos;";
    return z;
  }();
  return t;
}

bool istZiffer(char c) { return c >= '0' && c <= '9'; }
bool istGross(char c) { return c >= 'A' && c <= 'Z'; }
bool istAlnum(char c) { return istZiffer(c) || istGross(c) || (c >= 'a' && c <= 'z'); }

std::string_view rtrimView(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0')) --n;
  return s.substr(0, n);
}
std::string rtrim(std::string_view s) { return std::string(rtrimView(s)); }

// An identifier from a fixed-width field (the order number stands right
// aligned in its field) without the blanks that pad it on either side.
std::string_view idOhneRand(std::string_view s) {
  s = rtrimView(s);
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

// [A-Z]{2}[0-9]{2}[a-zA-Z0-9]{1,30}
bool ibanMuster(std::string_view s) {
  if (s.size() < 5 || s.size() > 34) return false;
  if (!istGross(s[0]) || !istGross(s[1]) || !istZiffer(s[2]) || !istZiffer(s[3])) return false;
  for (std::size_t i = 4; i < s.size(); ++i)
    if (!istAlnum(s[i])) return false;
  return true;
}

// The countries of the SEPA schemes by the IBAN's country code: the EU and
// the EEA, Switzerland, the United Kingdom and Gibraltar, Monaco, San
// Marino, Andorra, the Vatican City, Albania, Moldova, Montenegro, North
// Macedonia and Serbia (the territories that use the IBAN of their state,
// such as the French overseas departments, with it).
bool sepaLand(std::string_view iban) {
  static constexpr std::string_view kLaender[] = {
      "AD", "AL", "AT", "BE", "BG", "CH", "CY", "CZ", "DE", "DK", "EE", "ES", "FI", "FR", "GB", "GI", "GR", "HR",
      "HU", "IE", "IS", "IT", "LI", "LT", "LU", "LV", "MC", "MD", "ME", "MK", "MT", "NL", "NO", "PL", "PT", "RO",
      "RS", "SE", "SI", "SK", "SM", "VA"};
  const std::string_view land = iban.substr(0, 2);
  return std::find(std::begin(kLaender), std::end(kLaender), land) != std::end(kLaender);
}

// [A-Z]{6}[A-Z2-9][A-NP-Z0-9]([A-Z0-9]{3}){0,1}
bool bicMuster(std::string_view s) {
  if (s.size() != 8 && s.size() != 11) return false;
  for (int i = 0; i < 6; ++i)
    if (!istGross(s[static_cast<std::size_t>(i)])) return false;
  if (!(istGross(s[6]) || (s[6] >= '2' && s[6] <= '9'))) return false;
  if (!((istGross(s[7]) && s[7] != 'O') || istZiffer(s[7]))) return false;
  for (std::size_t i = 8; i < s.size(); ++i)
    if (!(istGross(s[i]) || istZiffer(s[i]))) return false;
  return true;
}

bool idZeichen(char c, bool blank) {
  if (istAlnum(c)) return true;
  switch (c) {
    case '+': case '?': case '/': case '-': case ':': case '(': case ')': case '.': case ',': case '\'':
      return true;
    case ' ':
      return blank;
    default:
      return false;
  }
}

// RestrictedIdentificationSEPA1 (blanks admitted) and ...SEPA2 (none),
// of the text a + b (an identifier made of two stored parts).
bool idMuster(std::string_view a, std::string_view b, bool blank) {
  if (a.size() + b.size() == 0 || a.size() + b.size() > 35) return false;
  for (std::string_view s : {a, b})
    for (char c : s)
      if (!idZeichen(c, blank)) return false;
  return true;
}
bool idMuster(std::string_view s, bool blank) { return idMuster(s, {}, blank); }

// The creditor identifier: two letters, two check digits, three business
// code characters, 1 to 28 characters of the national identifier.
bool ciMuster(std::string_view s) {
  if (s.size() < 8 || s.size() > 35) return false;
  auto buchstabe = [](char c) { return istGross(c) || (c >= 'a' && c <= 'z'); };
  if (!buchstabe(s[0]) || !buchstabe(s[1]) || !istZiffer(s[2]) || !istZiffer(s[3])) return false;
  for (std::size_t i = 4; i < s.size(); ++i)
    if (!idZeichen(s[i], false)) return false;
  return true;
}

// ISO 7064 MOD 97-10 over the national identifier followed by the country
// letters and the check digits (the business code takes no part), letters
// as 10 to 35: the remainder is 1.  Separators the shape admits are passed
// over.
bool ciPruefziffernGut(std::string_view s) {
  if (s.size() < 8) return false;
  int rest = 0;
  const auto an = [&rest](char c) {
    if (istZiffer(c)) {
      rest = (rest * 10 + (c - '0')) % 97;
    } else {
      const char g = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      if (!istGross(g)) return;
      rest = (rest * 100 + (g - 'A' + 10)) % 97;
    }
  };
  for (std::size_t i = 7; i < s.size(); ++i) an(s[i]);
  for (std::size_t i = 0; i < 4; ++i) an(s[i]);
  return rest == 1;
}

bool datumGueltig(std::string_view d) { return d.size() == 8 && lang::stod(d) != 0; }

// "DD.MM.YYYY" of a YYYYMMDD date.
std::string datumAnzeige(std::string_view d) {
  return d.size() == 8 ? std::string(d.substr(6, 2)) + "." + std::string(d.substr(4, 2)) + "." + std::string(d.substr(0, 4))
                       : std::string(d);
}

// Characters of a text as the file will hold them (the escapes count as the
// one character they stand for, a letter spelled out as its letters).
std::size_t zeichenLaenge(std::string_view s) {
  const ZeichenTabelle& t = zeichenTabelle();
  std::size_t n = 0;
  for (const char c : s) {
    const auto b = static_cast<unsigned char>(c);
    n += t.eins[b] != 0 || c == '&' || c == '\'' ? 1 : t.lang[b].size();
  }
  return n;
}

// A line of the file appended to s: blanks, the text, CR LF; an element
// on a line of its own.
void zeileAn(std::string& s, int blanks, std::string_view text) {
  s.append(static_cast<std::size_t>(blanks), ' ').append(text).append("\r\n");
}
void elementAn(std::string& s, int blanks, std::string_view tag, std::string_view wert) {
  s.append(static_cast<std::size_t>(blanks), ' ');
  s.append("<").append(tag).append(">").append(wert).append("</").append(tag).append(">\r\n");
}
std::string zeile(int blanks, std::string_view text) {
  std::string z;
  zeileAn(z, blanks, text);
  return z;
}
std::string element(int blanks, std::string_view tag, std::string_view wert) {
  std::string z;
  elementAn(z, blanks, tag, wert);
  return z;
}

std::string zahl(std::int64_t n) { return std::to_string(n); }
// The amount's text in buf (its end), as the view answered.
std::string_view centZeichen(std::int64_t cent, char (&buf)[32]) {
  const bool neg = cent < 0;
  std::uint64_t a = neg ? 0 - static_cast<std::uint64_t>(cent) : static_cast<std::uint64_t>(cent);
  // the digits from the back: two decimals, the point, the whole part
  char* p = buf + sizeof buf;
  *--p = static_cast<char>('0' + a % 10);
  a /= 10;
  *--p = static_cast<char>('0' + a % 10);
  a /= 10;
  *--p = '.';
  do {
    *--p = static_cast<char>('0' + a % 10);
    a /= 10;
  } while (a);
  if (neg) *--p = '-';
  return std::string_view(p, static_cast<std::size_t>(buf + sizeof buf - p));
}
std::string centText(std::int64_t cent) {
  char buf[32];
  return std::string(centZeichen(cent, buf));
}

const char* kXsi = "http://www.w3.org/2001/XMLSchema-instance";

}  // namespace

void Text2XMLAn(std::string& out, std::string_view text) {
  const ZeichenTabelle& t = zeichenTabelle();
  const std::size_t anfang = out.size();
  out.resize(anfang + text.size());
  char* z = out.data() + anfang;
  std::size_t mehr = 0;  // what the longer texts add
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    z[i] = t.eins[c];
    if (z[i] == 0) mehr += t.lang[c].size() - 1;
  }
  if (mehr == 0) return;
  // the longer texts from the back, so each mapped byte moves once
  const std::size_t n = text.size();
  out.resize(anfang + n + mehr);
  char* b = out.data() + anfang;
  for (std::size_t von = n, nach = n + mehr; von-- > 0;) {
    const auto c = static_cast<unsigned char>(text[von]);
    if (t.eins[c] != 0) {
      b[--nach] = t.eins[c];
    } else {
      nach -= t.lang[c].size();
      std::memcpy(b + nach, t.lang[c].data(), t.lang[c].size());
    }
  }
}

std::string Text2XML(std::string_view text) {
  std::string out;
  Text2XMLAn(out, text);
  return out;
}

namespace {
// YYYY-MM-DD of the date's first 8 characters (blanks for missing ones) in buf.
std::string_view datumZeichen(std::string_view dat, char (&buf)[10]) {
  char d[8];
  for (std::size_t i = 0; i < 8; ++i) d[i] = i < dat.size() ? dat[i] : ' ';
  std::memcpy(buf, d, 4);
  buf[4] = '-';
  std::memcpy(buf + 5, d + 4, 2);
  buf[7] = '-';
  std::memcpy(buf + 8, d + 6, 2);
  return std::string_view(buf, 10);
}
}  // namespace

std::string FormatDatum(std::string_view dat) {
  char buf[10];
  return std::string(datumZeichen(dat, buf));
}

std::string TimeBiasText(int minutes) {
  const int a = minutes < 0 ? -minutes : minutes;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c%02d:%02d", minutes < 0 ? '-' : '+', (a / 60) % 100, a % 60);
  return buf;
}

std::string GetTimeBias() {
  const lang::Ymd d = lang::ymdFromJulian(lang::today());
  const double s = lang::clock().secondsSinceMidnight();
  const int hh = static_cast<int>(s / 3600), mm = static_cast<int>(std::fmod(s, 3600) / 60);
  os::UtcOffset o = os::utcOffsetAt(d.year, d.month, d.day, hh, mm);
  if (!o.valid) {
    const os::LocalDateTime n = os::localNow();
    o = os::utcOffsetAt(n.year, n.month, n.day, n.hour, n.minute);
  }
  return TimeBiasText(o.minutes);
}

std::int64_t Cent(double betrag) { return static_cast<std::int64_t>(std::llround(betrag * 100.0)); }

std::string Betrag(double betrag) { return centText(Cent(betrag)); }

std::string Kompakt(std::string_view text) {
  std::string out(text.size(), '\0');
  std::size_t n = 0;
  for (char c : text) {
    if (c == ' ' || c == '\0' || c == '\t') continue;
    out[n++] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  out.resize(n);
  return out;
}

namespace {

// What each stored byte becomes in the file: the letter goes to the Windows
// code page and back to 850 (what the desktop's ANSI-to-OEM step did), then
// to UTF-8.  Each step maps byte by byte, so the chain is worked out once
// per byte; a chunk is then one lookup a byte.
struct Utf8Folge {
  char b[4];
  unsigned char n;
};
const std::array<Utf8Folge, 256>& utf8Tabelle() {
  static const std::array<Utf8Folge, 256> t = [] {
    std::array<Utf8Folge, 256> out{};
    for (int i = 0; i < 256; ++i) {
      const char c = static_cast<char>(i);
      const std::string u = os::cp850ToUtf8(os::cp1252ToCp850(DOS2OEM(std::string_view(&c, 1))));
      Utf8Folge& f = out[static_cast<std::size_t>(i)];
      f.n = static_cast<unsigned char>(std::min<std::size_t>(u.size(), sizeof f.b));
      for (std::size_t k = 0; k < f.n; ++k) f.b[k] = u[k];
    }
    return out;
  }();
  return t;
}

}  // namespace

void ChunkUtf8Anhaengen(std::string& out, std::string_view chunk850) {
  const std::array<Utf8Folge, 256>& t = utf8Tabelle();
  std::size_t i = 0;
  while (i < chunk850.size()) {
    // runs of plain ASCII, the most of a file, go in whole
    std::size_t j = i;
    // eight bytes at a time while none of them has its high bit set
    for (std::uint64_t w; j + 8 <= chunk850.size(); j += 8) {
      std::memcpy(&w, chunk850.data() + j, 8);
      if (w & 0x8080808080808080ULL) break;
    }
    while (j < chunk850.size() && static_cast<unsigned char>(chunk850[j]) < 0x80) ++j;
    out.append(chunk850.data() + i, j - i);
    if (j == chunk850.size()) break;
    const Utf8Folge& f = t[static_cast<unsigned char>(chunk850[j])];
    out.append(f.b, f.n);
    i = j + 1;
  }
}

std::string ChunkUtf8(std::string_view chunk850) {
  std::string out;
  ChunkUtf8Anhaengen(out, chunk850);
  return out;
}

// ---- blocks ----------------------------------------------------------------

std::string GruppenKopf(const Kopf& k, std::int64_t anzahl, std::int64_t cent) {
  const char* urn = k.lastschrift ? "urn:iso:std:iso:20022:tech:xsd:pain.008.003.02"
                                  : "urn:iso:std:iso:20022:tech:xsd:pain.001.003.03";
  const char* xsd = k.lastschrift ? "pain.008.003.02.xsd" : "pain.001.003.03.xsd";
  std::string s;
  s.reserve(900);
  s += zeile(0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  s += zeile(0, std::string("<Document xmlns=\"") + urn + "\" xmlns:xsi=\"" + kXsi + "\" xsi:schemaLocation=\"" + urn +
                    " " + xsd + "\">");
  s += zeile(2, k.lastschrift ? "<CstmrDrctDbtInitn>" : "<CstmrCdtTrfInitn>");
  s += zeile(4, "<GrpHdr>");
  s += element(6, "MsgId", idOhneRand(k.nummer));
  s += element(6, "CreDtTm", k.erstellt);
  s += element(6, "NbOfTxs", zahl(anzahl));
  s += element(6, "CtrlSum", centText(cent));
  s += zeile(6, "<InitgPty>");
  s += element(8, "Nm", Text2XML(rtrimView(k.inhaber)));
  s += zeile(6, "</InitgPty>");
  s += zeile(4, "</GrpHdr>");
  return s;
}

namespace {

// The pieces both kinds of file share; rolle is the party a piece belongs
// to, "Cdtr" or "Dbtr", and the tags are built from it.  Each piece is
// appended to the text s of its block, line by line as zeile and element
// build them (the transactions are the bulk of a file).

// blanks, then the tag <rolle suffix> (schluss: </rolle suffix>), CR LF
void tagZeile(std::string& s, int ind, bool schluss, std::string_view rolle, std::string_view suffix) {
  s.append(static_cast<std::size_t>(ind), ' ').append(schluss ? "</" : "<").append(rolle).append(suffix).append(">\r\n");
}

// <rolle><Nm>name</Nm></rolle>, the name in the file's form (Text2XML)
void partei(std::string& s, int ind, std::string_view rolle, std::string_view nameXml) {
  tagZeile(s, ind, false, rolle, "");
  elementAn(s, ind + 2, "Nm", nameXml);
  tagZeile(s, ind, true, rolle, "");
}

// <rolle suffix><innen><tag>wert</tag></innen></rolle suffix>
void zweiStufen(std::string& s, int ind, std::string_view rolle, std::string_view suffix, std::string_view innen,
                std::string_view tag, std::string_view wert) {
  tagZeile(s, ind, false, rolle, suffix);
  tagZeile(s, ind + 2, false, innen, "");
  elementAn(s, ind + 4, tag, wert);
  tagZeile(s, ind + 2, true, innen, "");
  tagZeile(s, ind, true, rolle, suffix);
}

// <rolleAcct><Id><IBAN>iban</IBAN></Id></rolleAcct>
void konto(std::string& s, int ind, std::string_view rolle, std::string_view iban) {
  zweiStufen(s, ind, rolle, "Acct", "Id", "IBAN", iban);
}

// <rolleAgt><FinInstnId><BIC>bic</BIC></FinInstnId></rolleAgt>
void institut(std::string& s, int ind, std::string_view rolle, std::string_view bic) {
  zweiStufen(s, ind, rolle, "Agt", "FinInstnId", "BIC", bic);
}

// The opening of a payment block up to the service level; PmtTpInf stays
// open for the debit's instrument and sequence.
std::string blockAnfang(const Kopf& k, const char* seq, const char* methode, std::int64_t anzahl, std::int64_t cent) {
  std::string s;
  s += zeile(4, "<PmtInf>");
  s += element(6, "PmtInfId", std::string(idOhneRand(k.nummer)) + seq);
  s += element(6, "PmtMtd", methode);
  s += element(6, "BtchBookg", k.einzelbuch ? "false" : "true");
  s += element(6, "NbOfTxs", zahl(anzahl));
  s += element(6, "CtrlSum", centText(cent));
  s += zeile(6, "<PmtTpInf>");
  s += zeile(8, "<SvcLvl>");
  s += zeile(10, "<Cd>SEPA</Cd>");
  s += zeile(8, "</SvcLvl>");
  return s;
}

// After the date: the own account's holder, account and bank (the
// creditor of a debit, the debtor of a transfer), and the charges.
std::string blockKonto(const Kopf& k, std::string_view rolle) {
  std::string s;
  partei(s, 6, rolle, Text2XML(rtrimView(k.inhaber)));
  konto(s, 6, rolle, k.iban);
  institut(s, 6, rolle, k.bic);
  zeileAn(s, 6, "<ChrgBr>SLEV</ChrgBr>");
  return s;
}

// ---- transactions ----------------------------------------------------------
// A transaction is built from its values in the forms the file holds them
// (the holes below).  The fixed text between the holes is the same for
// every transaction of a kind: it is built once per kind by the same line
// builders (transaktion, with a marker byte for each hole) and cut into the
// pieces between the holes (Vorlage), so a transaction is its pieces and
// its values appended in turn.

// The holes of a transaction, in no particular order of the text.
enum Loch { kEndToEnd, kBetrag, kBic, kName, kIban, kZweck, kMandat, kUnterschrift, kLoecher };

// A transaction of the kind (lastschrift: a debit) from its values w.
void transaktion(std::string& s, bool lastschrift, const std::string_view (&w)[kLoecher]) {
  const std::string_view rolle = lastschrift ? "Dbtr" : "Cdtr", tag = lastschrift ? "DrctDbtTxInf" : "CdtTrfTxInf";
  tagZeile(s, 6, false, tag, "");
  zeileAn(s, 8, "<PmtId>");
  elementAn(s, 10, "EndToEndId", w[kEndToEnd]);
  zeileAn(s, 8, "</PmtId>");
  auto betragZeile = [&](int ind) {
    s.append(static_cast<std::size_t>(ind), ' ').append("<InstdAmt Ccy=\"EUR\">").append(w[kBetrag]).append("</InstdAmt>\r\n");
  };
  if (lastschrift) {
    betragZeile(8);
    zeileAn(s, 8, "<DrctDbtTx>");
    zeileAn(s, 10, "<MndtRltdInf>");
    elementAn(s, 12, "MndtId", w[kMandat]);
    elementAn(s, 12, "DtOfSgntr", w[kUnterschrift]);
    zeileAn(s, 10, "</MndtRltdInf>");
    zeileAn(s, 8, "</DrctDbtTx>");
  } else {
    zeileAn(s, 8, "<Amt>");
    betragZeile(10);
    zeileAn(s, 8, "</Amt>");
  }
  // the payee or payer: bank, name, account; the remittance text
  institut(s, 8, rolle, w[kBic]);
  partei(s, 8, rolle, w[kName]);
  konto(s, 8, rolle, w[kIban]);
  zeileAn(s, 8, "<RmtInf>");
  elementAn(s, 10, "Ustrd", w[kZweck]);
  zeileAn(s, 8, "</RmtInf>");
  tagZeile(s, 6, true, tag, "");
}

// The fixed text of a kind's transaction cut at its holes: each piece is
// followed by the value of its hole (the last piece by none).
class Vorlage {
 public:
  explicit Vorlage(bool lastschrift) {
    // marker bytes 1 to 8 for the holes (the fixed text is plain ASCII)
    std::string marke[kLoecher];
    std::string_view w[kLoecher];
    for (int i = 0; i < kLoecher; ++i) {
      marke[i] = std::string(1, static_cast<char>(1 + i));
      w[i] = marke[i];
    }
    std::string t;
    transaktion(t, lastschrift, w);
    std::size_t von = 0;
    for (std::size_t i = 0; i < t.size(); ++i)
      if (static_cast<unsigned char>(t[i]) >= 1 && static_cast<unsigned char>(t[i]) <= kLoecher) {
        teile_.push_back({t.substr(von, i - von), t[i] - 1});
        von = i + 1;
      }
    teile_.push_back({t.substr(von), -1});
  }
  // The transaction appended to s; wert(s, loch) appends a hole's value.
  template <class F>
  void an(std::string& s, F&& wert) const {
    for (const Teil& t : teile_) {
      s.append(t.text);
      if (t.loch >= 0) wert(static_cast<Loch>(t.loch));
    }
  }

 private:
  struct Teil {
    std::string text;
    int loch;
  };
  std::vector<Teil> teile_;
};

const Vorlage& vorlage(bool lastschrift) {
  static const Vorlage zahlung(false), einzug(true);
  return lastschrift ? einzug : zahlung;
}

// A position's values as the checks and the file take them, each formed once.
// The end-to-end id is the order's number and the position's, each without
// its field's padding blanks, as MsgId and PmtInfId hold the number.
struct Formen {
  std::int64_t cent = 0;
  std::string iban, bic;             // Kompakt
  std::string_view inhaber, mannr;   // without trailing blanks
  std::string_view nummer, posnr;    // without blanks at either end
  explicit Formen(const Posten& p)
      : cent(Cent(p.betrag)), iban(Kompakt(p.iban)), bic(Kompakt(p.bic)), inhaber(rtrimView(p.inhaber)),
        mannr(rtrimView(p.mannr)), nummer(idOhneRand(p.nummer)), posnr(idOhneRand(p.posnr)) {}
};

// The message of the first check the position fails, "" when it passes.
std::string pruefe(const Posten& p, const Formen& f, bool lastschrift, std::string_view einzug, std::string_view heute) {
  // the message of a position that fails (built only then)
  auto fehler = [&p](const std::string& was) { return "Position " + rtrim(p.posnr) + ": " + was; };
  if (f.cent < 1 || f.cent > 99999999999LL) return fehler("Betrag " + centText(f.cent) + " ist nicht zul\x84ssig!");
  if (!idMuster(f.nummer, f.posnr, true)) return fehler("Positionsnummer ist in der SEPA-Datei nicht zul\x84ssig!");
  if (!ibanMuster(f.iban) || !IsValidIBAN(f.iban)) return fehler("IBAN " + rtrim(p.iban) + " ung\x81ltig!");
  if (!sepaLand(f.iban)) return fehler("IBAN " + rtrim(p.iban) + ": " + f.iban.substr(0, 2) + " ist kein SEPA-Land!");
  if (!bicMuster(f.bic)) return fehler("BIC " + rtrim(p.bic) + " ung\x81ltig!");
  if (f.inhaber.empty()) return fehler("Kontoinhaber fehlt!");
  if (zeichenLaenge(f.inhaber) > 70) return fehler("Kontoinhaber ist l\x84nger als 70 Zeichen!");
  if (rtrimView(p.vzweck).empty()) return fehler("Verwendungszweck fehlt!");
  if (zeichenLaenge(p.vzweck) > 140) return fehler("Verwendungszweck ist l\x84nger als 140 Zeichen!");
  if (lastschrift) {
    if (!idMuster(f.mannr, false)) return fehler("Mandatsnummer " + std::string(f.mannr) + " ung\x81ltig!");
    if (!datumGueltig(p.udat)) return fehler("Unterschriftsdatum des Mandats fehlt oder ist ung\x81ltig!");
    // a mandate must be signed before its money is collected
    if (datumGueltig(einzug) && p.udat > einzug)
      return fehler("Mandat " + std::string(f.mannr) + " erst am " + datumAnzeige(p.udat) +
                    " unterschrieben, nach dem Einzugsdatum " + datumAnzeige(einzug) + "!");
    if (datumGueltig(heute) && p.udat > heute)
      return fehler("Mandat " + std::string(f.mannr) + " erst am " + datumAnzeige(p.udat) +
                    " unterschrieben, nach dem Tag der Datei " + datumAnzeige(heute) + "!");
  }
  return {};
}

// The position's transaction appended to s.
void baue(std::string& s, const Posten& p, const Formen& f, bool lastschrift) {
  vorlage(lastschrift).an(s, [&](Loch loch) {
    switch (loch) {
      case kEndToEnd:
        s.append(f.nummer).append(f.posnr);
        break;
      case kBetrag: {
        char buf[32];
        s.append(centZeichen(f.cent, buf));
        break;
      }
      case kBic:
        s.append(f.bic);
        break;
      case kName:
        Text2XMLAn(s, f.inhaber);
        break;
      case kIban:
        s.append(f.iban);
        break;
      case kZweck:
        Text2XMLAn(s, p.vzweck);
        break;
      case kMandat:
        s.append(f.mannr);
        break;
      case kUnterschrift: {
        char buf[10];
        s.append(datumZeichen(p.udat, buf));
        break;
      }
      case kLoecher:
        break;
    }
  });
}

}  // namespace

std::string ZahlungsKopfLastschrift(const Kopf& k, int nArt, std::int64_t anzahl, std::int64_t cent) {
  const char* seq = nArt == 0 ? "FRST" : "RCUR";
  const char* lcl = k.zart == 1 ? "B2B" : k.zart == 4 ? "COR1" : "CORE";
  std::string s;
  s.reserve(1500);
  s += blockAnfang(k, seq, "DD", anzahl, cent);
  s += zeile(8, "<LclInstrm>");
  s += element(10, "Cd", lcl);
  s += zeile(8, "</LclInstrm>");
  s += element(8, "SeqTp", seq);
  s += zeile(6, "</PmtTpInf>");
  s += element(6, "ReqdColltnDt", FormatDatum(k.abdatum));
  s += blockKonto(k, "Cdtr");
  s += zeile(6, "<CdtrSchmeId>");
  s += zeile(8, "<Id>");
  s += zeile(10, "<PrvtId>");
  s += zeile(12, "<Othr>");
  s += element(14, "Id", k.ci);
  s += zeile(14, "<SchmeNm>");
  s += zeile(16, "<Prtry>SEPA</Prtry>");
  s += zeile(14, "</SchmeNm>");
  s += zeile(12, "</Othr>");
  s += zeile(10, "</PrvtId>");
  s += zeile(8, "</Id>");
  s += zeile(6, "</CdtrSchmeId>");
  return s;
}

std::string ZahlungsKopfZahlung(const Kopf& k, std::int64_t anzahl, std::int64_t cent) {
  std::string s;
  s.reserve(1000);
  s += blockAnfang(k, "FRST", "TRF", anzahl, cent);
  s += zeile(6, "</PmtTpInf>");
  s += element(6, "ReqdExctnDt", FormatDatum(k.abdatum));
  s += blockKonto(k, "Dbtr");
  return s;
}

void LastschriftAn(std::string& s, const Posten& p) { baue(s, p, Formen(p), true); }

void ZahlungAn(std::string& s, const Posten& p) { baue(s, p, Formen(p), false); }

std::string Lastschrift(const Posten& p) {
  std::string s;
  s.reserve(1000);
  LastschriftAn(s, p);
  return s;
}

std::string Zahlung(const Posten& p) {
  std::string s;
  s.reserve(900);
  ZahlungAn(s, p);
  return s;
}

std::string BlockEnde() { return zeile(4, "</PmtInf>"); }

std::string DokumentEnde(bool lastschrift) {
  return zeile(2, lastschrift ? "</CstmrDrctDbtInitn>" : "</CstmrCdtTrfInitn>") + "</Document>";
}

// ---- checks ------------------------------------------------------------------

std::string PruefeKopf(const Kopf& k, std::string_view heute) {
  const std::string_view id = idOhneRand(k.nummer);
  if (!idMuster(id, true) || !idMuster(id, "FRST", true))
    return "Auftragsnummer " + rtrim(k.nummer) + " ist in der SEPA-Datei nicht zul\x84ssig!";
  const std::string name = rtrim(k.inhaber);
  if (name.empty() || zeichenLaenge(rtrimView(k.inhaber)) > 70) return "KontoInhaber Bank ung\x81ltig!";
  if (!ibanMuster(k.iban) || !IsValidIBAN(k.iban)) return "IBAN Bank ung\x81ltig!";
  if (!sepaLand(k.iban)) return "IBAN Bank: " + k.iban.substr(0, 2) + " ist kein SEPA-Land!";
  if (!bicMuster(k.bic)) return "BIC Bank ung\x81ltig!";
  if (!datumGueltig(k.abdatum))
    return k.lastschrift ? "Einzugsdatum fehlt oder ist ung\x81ltig!" : "Ausf\x81hrungsdatum fehlt oder ist ung\x81ltig!";
  if (k.lastschrift) {
    if (!heute.empty() && k.abdatum < heute) return "Einzugsdatum liegt in der Vergangenheit!";
    if (!CiGueltig(k.ci)) return "Creditor Identifier " + rtrim(k.ci) + " ung\x81ltig!";
    if (k.zart < 1 || k.zart > 4) return "Lastschriftart ung\x81ltig!";
  }
  return {};
}

std::string PruefePosten(const Posten& p, bool lastschrift, std::string_view einzug, std::string_view heute) {
  return pruefe(p, Formen(p), lastschrift, einzug, heute);
}

bool CiGueltig(std::string_view ci) { return ciMuster(ci) && ciPruefziffernGut(ci); }

// ---- file --------------------------------------------------------------------

XmlDatei::XmlDatei(std::string windowsPath) : ziel_(std::move(windowsPath)) { temp_ = ziel_ + ".TMP"; }

XmlDatei::~XmlDatei() {
  if (offen_) verwerfen();
}

bool XmlDatei::oeffnen() {
  std::error_code ec;
  datei_ = os::File::open(temp_, os::Access::ReadWrite, os::Share::Exclusive, os::Disposition::CreateAlways, ec);
  if (!datei_.isOpen()) {
    fehler_ = "Datei " + os::shownPath(ziel_) + " kann nicht angelegt werden: " + ec.message();
    return false;
  }
  offen_ = true;
  pos_ = 0;
  puffer_.clear();
  return true;
}

bool XmlDatei::flush() {
  if (puffer_.empty()) return true;
  std::size_t done = 0;
  while (done < puffer_.size()) {
    const std::int64_t n = datei_.writeAt(puffer_.data() + done, puffer_.size() - done, pos_);
    if (n <= 0) {
      fehler_ = "Datei " + os::shownPath(ziel_) + " konnte nicht geschrieben werden!";
      return false;
    }
    done += static_cast<std::size_t>(n);
    pos_ += n;
  }
  puffer_.clear();
  return true;
}

bool XmlDatei::schreibe(std::string_view chunk850) {
  if (!offen_ || !fehler_.empty()) return false;
  ChunkUtf8Anhaengen(puffer_, chunk850);
  if (puffer_.size() >= 64 * 1024) return flush();
  return true;
}

bool XmlDatei::abschliessen() {
  if (!offen_ || !fehler_.empty()) {
    verwerfen();
    return false;
  }
  if (!flush() || !datei_.flush()) {
    if (fehler_.empty()) fehler_ = "Datei " + os::shownPath(ziel_) + " konnte nicht geschrieben werden!";
    verwerfen();
    return false;
  }
  datei_.close();
  offen_ = false;
  std::error_code ec;
  if (!os::replaceFile(temp_, ziel_, ec)) {
    fehler_ = "Datei " + os::shownPath(ziel_) + " kann nicht ersetzt werden: " + ec.message();
    std::error_code ec2;
    os::deleteFile(temp_, ec2);
    return false;
  }
  return true;
}

void XmlDatei::verwerfen() {
  datei_.close();
  if (offen_) {
    std::error_code ec;
    os::deleteFile(temp_, ec);
  }
  offen_ = false;
}

}  // namespace qx::fibu::sepaxml

using qx::lang::Value;
using qx::lang::args::textOr;

QX_READING_FUNCTION(QxSepa_Text2XML) { return Value(qx::fibu::sepaxml::Text2XML(textOr(args[0]))); }
QX_FUNCTION(QxSepa_DatErst_FormatDatum) { return Value(qx::fibu::sepaxml::FormatDatum(textOr(args[0]))); }
QX_FUNCTION(GetTimeBias) { return Value(qx::fibu::sepaxml::GetTimeBias()); }
