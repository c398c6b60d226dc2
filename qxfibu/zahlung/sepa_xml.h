// The SEPA XML file of a payment order: the text mapping of stored texts,
// the value forms, the blocks of the file line by line, the checks of the
// values the bank's schema admits, and the file writer.
//
// A direct-debit order (kind LD) becomes a pain.008.003.02 message, every
// other order a pain.001.003.03 message.  The blocks are built from plain
// values (the order head, the own bank, one position at a time), so a file
// can be written one transaction at a time.  Stored texts are code page
// 850; the writer converts each chunk to UTF-8 as it writes it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os/file.h"

namespace qx::fibu::sepaxml {

// The text (code page 850) reduced to the characters a SEPA file admits
// (a letter outside the set as its base Latin letters, Ç "C", é "e",
// Æ "AE"; any other character outside it a blank) and escaped for XML
// (& and ').
std::string Text2XML(std::string_view text);
// The same appended to out.
void Text2XMLAn(std::string& out, std::string_view text);
// YYYY-MM-DD of an 8-character date YYYYMMDD (blanks stay blanks).
std::string FormatDatum(std::string_view dat);
// The offset text of a UTC offset in minutes: "+05:30", "-03:30", "+00:00".
std::string TimeBiasText(int minutes);
// The offset of local time from UTC now (the program's clock), as TimeBiasText.
std::string GetTimeBias();
// An amount with a point and two decimals, no blanks: 7.5 -> "7.50".
std::string Betrag(double betrag);
// IBAN and BIC compact (no blanks) and upper case.
std::string Kompakt(std::string_view text);
// The bytes a chunk is written as: code page 850 to UTF-8 (the ANSI round
// trip of the stored letters first).
std::string ChunkUtf8(std::string_view chunk850);
// The same appended to out.
void ChunkUtf8Anhaengen(std::string& out, std::string_view chunk850);

// The order's values the header blocks take.
struct Kopf {
  bool lastschrift = false;  // LD: pain.008
  std::string nummer;        // order number as stored
  std::string erstellt;      // creation time YYYY-MM-DDThh:mm:ss+hh:mm
  std::string inhaber;       // own bank holder as stored (850)
  std::string iban, bic;     // own bank account
  int zart = 0;              // debit kind: 1 B2B, 2 CORE, 3 first CORE, 4 COR1
  std::string abdatum;       // collection / execution date YYYYMMDD
  std::string ci;            // creditor identifier
  bool einzelbuch = false;   // the bank books every payment singly
};

// One payment.
struct Posten {
  std::string nummer, posnr;  // as stored
  double betrag = 0;
  std::string iban, bic, inhaber;  // payee or debtor (850)
  std::string mannr, udat;         // mandate id and signature date YYYYMMDD
  std::string vzweck;              // one-line remittance text (850)
};

// Block 1: XML declaration, Document, group header.
std::string GruppenKopf(const Kopf& k, std::int64_t anzahl, std::int64_t cent);
// Block 2a: payment-information header of a debit block (nArt 0 first, 1 recurring).
std::string ZahlungsKopfLastschrift(const Kopf& k, int nArt, std::int64_t anzahl, std::int64_t cent);
// Block 2b: payment-information header of a credit-transfer block.
std::string ZahlungsKopfZahlung(const Kopf& k, std::int64_t anzahl, std::int64_t cent);
// Block 3a / 3b: one transaction.
std::string Lastschrift(const Posten& p);
std::string Zahlung(const Posten& p);
// The same appended to s.
void LastschriftAn(std::string& s, const Posten& p);
void ZahlungAn(std::string& s, const Posten& p);
// Block 4 and block 5.
std::string BlockEnde();
std::string DokumentEnde(bool lastschrift);

// The checks of the values the schema admits; an empty text when all pass,
// else the message naming the value (and for a position its number).
// heute = the working date YYYYMMDD (a debit's collection date may not lie
// before it).
// A debit's mandate signed after the collection date einzug, or after the
// day the file is made (heute), is refused (either may be empty: not checked).
std::string PruefeKopf(const Kopf& k, std::string_view heute);
std::string PruefePosten(const Posten& p, bool lastschrift, std::string_view einzug = {}, std::string_view heute = {});
// A creditor identifier of the admitted shape whose check digits (ISO 7064
// MOD 97-10) are right.
bool CiGueltig(std::string_view ci);

// Amount in cents, rounded half away from zero.
std::int64_t Cent(double betrag);

// Writes the file under a temporary name in the target's folder and puts it
// in the target's place only when every chunk was written: a failed run
// leaves an existing file of that name as it was and no partial file.
class XmlDatei {
 public:
  // windowsPath: the target path as the program holds it.
  explicit XmlDatei(std::string windowsPath);
  ~XmlDatei();  // discards an unfinished temporary file
  XmlDatei(const XmlDatei&) = delete;
  XmlDatei& operator=(const XmlDatei&) = delete;

  bool oeffnen();
  bool schreibe(std::string_view chunk850);  // converted to UTF-8
  bool abschliessen();                       // flush, close, rename
  void verwerfen();
  const std::string& fehler() const { return fehler_; }
  std::int64_t bytes() const { return pos_; }

 private:
  std::string ziel_, temp_;
  os::File datei_;
  std::int64_t pos_ = 0;
  std::string puffer_;
  std::string fehler_;
  bool offen_ = false;
  bool flush();
};

}  // namespace qx::fibu::sepaxml
