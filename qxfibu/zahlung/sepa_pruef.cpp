// The checks of the order module: a single IBAN (the ISO 13616 check of the
// booking's okIbanNr) and BIC (its form), and the two order checks the SEPA
// file writer makes before it writes: do the positions' IBANs still agree
// with the accounts' bank records, and does every item line still have its
// open item once.  None writes a record or shows anything.
//
// An IBAN is valid exactly when okIbanNr accepts it: blanks around it and
// lower-case letters pass (the file writer writes it compacted and upper-
// cased), inner blanks fail; the position run stores IBANs upper-cased and
// without inner blanks, so a bank record written "de89 3704 ..." gives a
// valid position.
#include <cstdint>
#include <string>
#include <vector>

#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"

namespace qx::fibu {
bool IsValidIBAN(std::string_view iban);
}

namespace qx::fibu::sepa {

std::string ibanNormal(std::string_view iban) {
  std::string s;
  for (char c : iban) {
    if (c == ' ') continue;
    s += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return s;
}

bool ibanGueltig(std::string_view iban) { return IsValidIBAN(iban); }

bool bicGueltig(std::string_view roh) {
  std::string b = textutil::rtrim(roh);
  for (char& c : b)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (b.size() != 8 && b.size() != 11) return false;
  for (int i = 0; i < 6; ++i)
    if (b[i] < 'A' || b[i] > 'Z') return false;
  if (std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZ23456789").find(b[6]) == std::string_view::npos) return false;
  if (std::string_view("ABCDEFGHIJKLMNPQRSTUVWXYZ123456789").find(b[7]) == std::string_view::npos) return false;
  return true;
}

namespace {

std::string ibanPruef(const std::string& nr) {
  table::WorkArea* pos = table::areaByAlias("SEPAPOS");
  table::WorkArea* bank = table::areaByAlias("BANK");
  if (!pos || !bank) return {};
  std::string r;
  table::selectArea(pos->number());
  pos->setOrder(1);
  pos->seek(Value(nr));
  for (; !pos->eof() && feld(*pos, "NUMMER") == nr; pos->skip(1)) {
    const std::string konto = feld(*pos, "KONTONR");
    QXSEEK("BANK", 1, Value(konto));
    if (bank->eof() || feld(*bank, "KONTONR") != konto) {
      r += konto + ", ";
      continue;
    }
    if (feld(*bank, "IBAN") != feld(*pos, "IBAN") &&
        ibanNormal(textutil::rtrim(feld(*bank, "IBAN"))) != textutil::rtrim(feld(*pos, "IBAN")))
      r += konto + ", ";
  }
  if (r.size() >= 2) r.resize(r.size() - 2);
  return r;
}

// Whether a live line of another order than nr holds the open item key
// (ART+BEL_NR+FART+KONTONR, order 2 of the item lines).  Archived and
// deleted orders leave blanked, deleted records behind: not live.  The
// walk stays in order 2, where the lines of one item are neighbours (the
// caller sets its order 3 again).
bool anderswoGehalten(table::WorkArea& split, const std::string& key, const std::string& nr) {
  const Value g = QXSEEK("SEPASPLIT", 2, Value(key), Value(""), 2);
  if (g.isText() && g.text() == kEofMarker) return false;
  for (; !split.eof(); split.skip(1)) {
    if (feld(split, "ART") + feld(split, "BEL_NR") + feld(split, "FART") + feld(split, "KONTONR") != key) break;
    if (!split.deleted() && !leer(feld(split, "NUMMER")) && feld(split, "NUMMER") != nr) return true;
  }
  return false;
}

// One line per finding: an item line without its open item, and a line
// whose item is held twice, in this order (neighbours in order 3) or by a
// live line of any other order, so that one item is never paid twice.
std::string splitPruef(const std::string& nr) {
  table::WorkArea* split = table::areaByAlias("SEPASPLIT");
  table::WorkArea* rech = table::areaByAlias("RECH");
  if (!split || !rech) return {};
  const std::string opArt = textVar("cOPArt");
  std::string r, vorher;
  table::selectArea(split->number());
  split->setOrder(3);
  split->seek(Value(nr));
  std::vector<std::uint32_t> zeilen;
  for (; !split->eof() && feld(*split, "NUMMER") == nr; split->skip(1)) zeilen.push_back(split->recno());
  const std::uint32_t dahinter = split->eof() ? split->lastRec() + 1 : split->recno();
  for (std::uint32_t z : zeilen) {
    split->setOrder(3);
    split->goTo(z);
    const std::string bel = feld(*split, "BEL_NR"), fart = feld(*split, "FART"), konto = feld(*split, "KONTONR");
    const std::string art = feld(*split, "ART");
    const std::string zeile = "Belegnr.: " + opArt + " " + bel + " Kontonr.: " + konto;
    const Value g = QXSEEK("RECH", 1, Value(pad(opArt, 1) + pad(bel, 15) + pad(fart, 1) + pad(konto, 7)));
    if (g.isText() && g.text() == kEofMarker) r += zeile + " OP nicht gefunden!\r\n";
    const std::string key = konto + fart + bel;
    if (key == vorher || anderswoGehalten(*split, art + bel + fart + konto, nr)) r += zeile + " doppelt vorhanden!\r\n";
    vorher = key;
  }
  table::selectArea(split->number());
  split->setOrder(3);
  split->goTo(dahinter);
  return r;
}

}  // namespace
}  // namespace qx::fibu::sepa

namespace {
using qx::lang::Value;
namespace args = qx::lang::args;
namespace sepa = qx::fibu::sepa;
}  // namespace

QX_FUNCTION(QxSepa_IbanCheck) { return Value(sepa::ibanGueltig(args::textOr(args[1]))); }
QX_FUNCTION(QxSepa_BICCHeck) { return Value(sepa::bicGueltig(args::textOr(args[0]))); }
QX_FUNCTION(Qxsepa_IbanPruef) { return Value(sepa::ibanPruef(args::textOr(args[0]))); }
QX_FUNCTION(Qxsepa_SplitPruef) { return Value(sepa::splitPruef(args::textOr(args[0]))); }
