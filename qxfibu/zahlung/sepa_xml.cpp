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
#include "platform/os/fileops.h"

namespace qx::fibu::sepaxml {

namespace {

// One table for the fold and the walk: what each code page 850 code becomes.
const std::array<char, 256>& zeichenTabelle() {
  static const std::array<char, 256> t = [] {
    std::array<unsigned char, 256> fold{};
    for (int i = 0; i < 256; ++i) fold[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
    static const unsigned char paare[][2] = {
        {131, 'a'}, {133, 'a'}, {182, 'A'}, {183, 'A'}, {136, 'e'}, {138, 'e'}, {210, 'E'}, {212, 'E'}, {140, 'i'},
        {141, 'i'}, {215, 'I'}, {222, 'I'}, {147, 'o'}, {226, 'O'}, {150, 'u'}, {151, 'u'}, {234, 'U'}, {235, 'U'},
    };
    for (const auto& p : paare) fold[p[0]] = p[1];
    std::array<char, 256> out{};
    for (int i = 0; i < 256; ++i) {
      const int n = fold[static_cast<std::size_t>(i)];
      const bool bleibt = (n > 35 && n < 59) || (n > 64 && n < 91) || (n > 96 && n < 123) || n == 32 || n == 63 ||
                          n == 225 || n == 142 || n == 153 || n == 154 || n == 132 || n == 148 || n == 129;
      out[static_cast<std::size_t>(i)] = bleibt ? static_cast<char>(n) : ' ';
    }
    return out;
  }();
  return t;
}

bool istZiffer(char c) { return c >= '0' && c <= '9'; }
bool istGross(char c) { return c >= 'A' && c <= 'Z'; }
bool istAlnum(char c) { return istZiffer(c) || istGross(c) || (c >= 'a' && c <= 'z'); }

std::string rtrim(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0')) --n;
  return std::string(s.substr(0, n));
}

// [A-Z]{2}[0-9]{2}[a-zA-Z0-9]{1,30}
bool ibanMuster(std::string_view s) {
  if (s.size() < 5 || s.size() > 34) return false;
  if (!istGross(s[0]) || !istGross(s[1]) || !istZiffer(s[2]) || !istZiffer(s[3])) return false;
  for (std::size_t i = 4; i < s.size(); ++i)
    if (!istAlnum(s[i])) return false;
  return true;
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

// RestrictedIdentificationSEPA1 (blanks admitted) and ...SEPA2 (none).
bool idMuster(std::string_view s, bool blank) {
  if (s.empty() || s.size() > 35) return false;
  for (char c : s)
    if (!idZeichen(c, blank)) return false;
  return true;
}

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

bool datumGueltig(std::string_view d) { return d.size() == 8 && lang::stod(d) != 0; }

// Characters of a text as the file will hold them (the escapes count as the
// one character they stand for).
std::size_t zeichenLaenge(std::string_view s) { return s.size(); }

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
std::string centText(std::int64_t cent) {
  const bool neg = cent < 0;
  std::uint64_t a = neg ? 0 - static_cast<std::uint64_t>(cent) : static_cast<std::uint64_t>(cent);
  // the digits from the back: two decimals, the point, the whole part
  char buf[32];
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
  return std::string(p, static_cast<std::size_t>(buf + sizeof buf - p));
}

const char* kXsi = "http://www.w3.org/2001/XMLSchema-instance";

}  // namespace

std::string Text2XML(std::string_view text) {
  const auto& t = zeichenTabelle();
  std::string out(text);
  std::size_t amp = 0, apos = 0;
  for (char& c : out) {
    c = t[static_cast<unsigned char>(c)];
    if (c == '&') ++amp;
    else if (c == '\'') ++apos;
  }
  if (amp == 0 && apos == 0) return out;
  std::string esc;
  esc.reserve(out.size() + amp * 4 + apos * 5);
  for (char c : out) {
    if (c == '&') esc.append("&amp;");
    else if (c == '\'') esc.append("&apos;");
    else esc.push_back(c);
  }
  return esc;
}

std::string FormatDatum(std::string_view dat) {
  std::string d(dat.substr(0, std::min<std::size_t>(8, dat.size())));
  d.resize(8, ' ');
  return d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2);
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
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == ' ' || c == '\0' || c == '\t') continue;
    out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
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
  s += element(6, "MsgId", k.nummer);
  s += element(6, "CreDtTm", k.erstellt);
  s += element(6, "NbOfTxs", zahl(anzahl));
  s += element(6, "CtrlSum", centText(cent));
  s += zeile(6, "<InitgPty>");
  s += element(8, "Nm", Text2XML(k.inhaber));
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

// <rolle><Nm>name</Nm></rolle>
void partei(std::string& s, int ind, std::string_view rolle, std::string_view name) {
  tagZeile(s, ind, false, rolle, "");
  elementAn(s, ind + 2, "Nm", Text2XML(name));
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
  s += element(6, "PmtInfId", k.nummer + seq);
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
  partei(s, 6, rolle, k.inhaber);
  konto(s, 6, rolle, k.iban);
  institut(s, 6, rolle, k.bic);
  zeileAn(s, 6, "<ChrgBr>SLEV</ChrgBr>");
  return s;
}

// A transaction's payee or payer (bank, name, account) and its remittance
// text, and the transaction's end tag.
void transaktionsEnde(std::string& s, const Posten& p, std::string_view rolle, std::string_view tag) {
  institut(s, 8, rolle, Kompakt(p.bic));
  partei(s, 8, rolle, rtrim(p.inhaber));
  konto(s, 8, rolle, Kompakt(p.iban));
  zeileAn(s, 8, "<RmtInf>");
  elementAn(s, 10, "Ustrd", Text2XML(p.vzweck));
  zeileAn(s, 8, "</RmtInf>");
  tagZeile(s, 6, true, tag, "");
}

void transaktionsAnfang(std::string& s, const Posten& p, std::string_view tag) {
  tagZeile(s, 6, false, tag, "");
  zeileAn(s, 8, "<PmtId>");
  elementAn(s, 10, "EndToEndId", p.nummer + p.posnr);
  zeileAn(s, 8, "</PmtId>");
}

// <InstdAmt Ccy="EUR">betrag</InstdAmt>
void betragZeile(std::string& s, int ind, double betrag) {
  s.append(static_cast<std::size_t>(ind), ' ').append("<InstdAmt Ccy=\"EUR\">").append(Betrag(betrag)).append("</InstdAmt>\r\n");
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

void LastschriftAn(std::string& s, const Posten& p) {
  transaktionsAnfang(s, p, "DrctDbtTxInf");
  betragZeile(s, 8, p.betrag);
  zeileAn(s, 8, "<DrctDbtTx>");
  zeileAn(s, 10, "<MndtRltdInf>");
  elementAn(s, 12, "MndtId", rtrim(p.mannr));
  elementAn(s, 12, "DtOfSgntr", FormatDatum(p.udat));
  zeileAn(s, 10, "</MndtRltdInf>");
  zeileAn(s, 8, "</DrctDbtTx>");
  transaktionsEnde(s, p, "Dbtr", "DrctDbtTxInf");
}

void ZahlungAn(std::string& s, const Posten& p) {
  transaktionsAnfang(s, p, "CdtTrfTxInf");
  zeileAn(s, 8, "<Amt>");
  betragZeile(s, 10, p.betrag);
  zeileAn(s, 8, "</Amt>");
  transaktionsEnde(s, p, "Cdtr", "CdtTrfTxInf");
}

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
  if (!idMuster(k.nummer, true) || !idMuster(k.nummer + "FRST", true))
    return "Auftragsnummer " + rtrim(k.nummer) + " ist in der SEPA-Datei nicht zul\x84ssig!";
  const std::string name = rtrim(k.inhaber);
  if (name.empty() || zeichenLaenge(k.inhaber) > 70) return "KontoInhaber Bank ung\x81ltig!";
  if (!ibanMuster(k.iban)) return "IBAN Bank ung\x81ltig!";
  if (!bicMuster(k.bic)) return "BIC Bank ung\x81ltig!";
  if (!datumGueltig(k.abdatum))
    return k.lastschrift ? "Einzugsdatum fehlt oder ist ung\x81ltig!" : "Ausf\x81hrungsdatum fehlt oder ist ung\x81ltig!";
  if (k.lastschrift) {
    if (!heute.empty() && k.abdatum < heute) return "Einzugsdatum liegt in der Vergangenheit!";
    if (!ciMuster(k.ci)) return "Creditor Identifier ung\x81ltig!";
    if (k.zart < 1 || k.zart > 4) return "Lastschriftart ung\x81ltig!";
  }
  return {};
}

std::string PruefePosten(const Posten& p, bool lastschrift) {
  // the message of a position that fails (built only then)
  auto fehler = [&p](const std::string& was) { return "Position " + rtrim(p.posnr) + ": " + was; };
  const std::int64_t c = Cent(p.betrag);
  if (c < 1 || c > 99999999999LL) return fehler("Betrag " + Betrag(p.betrag) + " ist nicht zul\x84ssig!");
  if (!idMuster(p.nummer + p.posnr, true)) return fehler("Positionsnummer ist in der SEPA-Datei nicht zul\x84ssig!");
  if (!ibanMuster(Kompakt(p.iban))) return fehler("IBAN " + rtrim(p.iban) + " ung\x81ltig!");
  if (!bicMuster(Kompakt(p.bic))) return fehler("BIC " + rtrim(p.bic) + " ung\x81ltig!");
  const std::string name = rtrim(p.inhaber);
  if (name.empty()) return fehler("Kontoinhaber fehlt!");
  if (name.size() > 70) return fehler("Kontoinhaber ist l\x84nger als 70 Zeichen!");
  if (rtrim(p.vzweck).empty()) return fehler("Verwendungszweck fehlt!");
  if (p.vzweck.size() > 140) return fehler("Verwendungszweck ist l\x84nger als 140 Zeichen!");
  if (lastschrift) {
    if (!idMuster(rtrim(p.mannr), false)) return fehler("Mandatsnummer " + rtrim(p.mannr) + " ung\x81ltig!");
    if (!datumGueltig(p.udat)) return fehler("Unterschriftsdatum des Mandats fehlt oder ist ung\x81ltig!");
  }
  return {};
}

// ---- file --------------------------------------------------------------------

XmlDatei::XmlDatei(std::string windowsPath) : ziel_(std::move(windowsPath)) { temp_ = ziel_ + ".TMP"; }

XmlDatei::~XmlDatei() {
  if (offen_) verwerfen();
}

bool XmlDatei::oeffnen() {
  std::error_code ec;
  datei_ = os::File::open(temp_, os::Access::ReadWrite, os::Share::Exclusive, os::Disposition::CreateAlways, ec);
  if (!datei_.isOpen()) {
    fehler_ = "Datei " + ziel_ + " kann nicht angelegt werden: " + ec.message();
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
      fehler_ = "Datei " + ziel_ + " konnte nicht geschrieben werden!";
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
    if (fehler_.empty()) fehler_ = "Datei " + ziel_ + " konnte nicht geschrieben werden!";
    verwerfen();
    return false;
  }
  datei_.close();
  offen_ = false;
  std::error_code ec;
  if (!os::replaceFile(temp_, ziel_, ec)) {
    fehler_ = "Datei " + ziel_ + " kann nicht ersetzt werden: " + ec.message();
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
