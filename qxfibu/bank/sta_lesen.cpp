// The MT940 reader of the statement import (format in auszug.h): the work
// table, the logical lines of a file, the check that names and passes over
// what it cannot read, and the reading of a statement folder into the work
// table with the carry-over of the last run and the move of every file read
// whole into the backup folder SIC\.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/args.h"
#include "platform/os/codepage.h"
#include "platform/os/latinbase.h"
#include "platform/os/path.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/bank/auszug.h"
#include "qxfibu/bank/bank_intern.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/tabdef.h"

namespace qx::fibu {
// ISO 13616: the registry's length and the check digits (common/iban.cpp).
bool IsValidIBAN(std::string_view iban);

namespace {

using lang::Value;

// The lock file of a statement folder: one import reads the folder at a time.
constexpr const char* kSperrDatei = "QXBVIMP.LCK";
// The highest running number of a day's statement lines (LFDNR is 3 wide).
constexpr int kHoechsteZeile = 999;

// The :86: subfield text being parsed, shared with BV_StaZeile, and the
// position of its next subfield (the text is never copied as it is taken).
thread_local std::string subfelder;
thread_local std::size_t subfeldPos = 0;

std::string teil(std::string_view s, std::size_t von1, std::size_t n = std::string::npos) {
  if (von1 < 1 || von1 > s.size()) return {};
  return std::string(s.substr(von1 - 1, n));
}

bool ziffern(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// YYMMDD at position von1 as "DD.MM.YY".
std::string datumAb(std::string_view zeile, std::size_t von1) {
  return teil(zeile, von1 + 4, 2) + "." + teil(zeile, von1 + 2, 2) + "." + teil(zeile, von1, 2);
}

// A balance field: mark at 6, amount from 16 (positions 16 to 30).
double saldoVon(std::string_view zeile) {
  const std::string betrag = textutil::replaceAll(teil(zeile, 16, 15), ",", ".");
  const double v = std::strtod(betrag.c_str(), nullptr);
  return teil(zeile, 6, 1) == "D" ? -v : v;
}

// A date YYMMDD that is a day of the calendar.
bool tagImKalender(int jahr, int monat, int tag) {
  static const int tage[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (monat < 1 || monat > 12 || tag < 1) return false;
  const bool schalt = jahr % 4 == 0 && (jahr % 100 != 0 || jahr % 400 == 0);
  return tag <= tage[monat - 1] + (monat == 2 && schalt ? 1 : 0);
}
int zahlVon(std::string_view s) { return std::atoi(std::string(s).c_str()); }
bool datumGueltig(std::string_view jjmmtt) {
  return jjmmtt.size() == 6 && ziffern(jjmmtt) &&
         tagImKalender(2000 + zahlVon(jjmmtt.substr(0, 2)), zahlVon(jjmmtt.substr(2, 2)), zahlVon(jjmmtt.substr(4, 2)));
}

// The turnover of a :61: line: the booking date (when the line has one)
// and the rest from the debit/credit mark.
struct Umsatz {
  std::optional<std::string> buchDat;
  std::string jahr;  // the booking date's year, two digits
  std::string rest;
};

Umsatz umsatzTeile(std::string_view zeile) {
  Umsatz u;
  const std::string p11 = teil(zeile, 11, 1);
  if (p11 == "C" || p11 == "D" || p11 == "R") {
    u.rest = teil(zeile, 11);
    return u;
  }
  std::string jahr = teil(zeile, 5, 2);
  if (teil(zeile, 7, 2) == "01" && teil(zeile, 11, 2) == "12") {
    const int j = (std::atoi(jahr.c_str()) + 99) % 100;
    jahr = textutil::rightAligned(j, 2);
    if (jahr[0] == ' ') jahr[0] = '0';
  }
  u.jahr = jahr;
  u.buchDat = teil(zeile, 13, 2) + "." + teil(zeile, 11, 2) + "." + jahr;
  u.rest = teil(zeile, 15);
  return u;
}

// The debit/credit mark at the rest's start: C, D, RC (reversal of a
// credit) or RD (reversal of a debit), then the funds code when the line
// has one (the third letter of the currency code, as in "RDR" or "CR").
// Its length with the funds code; 0 when the rest begins with no mark.
std::size_t markLaenge(std::string_view rest, bool& soll) {
  std::size_t m = 0;
  if (rest.substr(0, 2) == "RC" || rest.substr(0, 2) == "RD") m = 2;
  else if (!rest.empty() && (rest[0] == 'C' || rest[0] == 'D')) m = 1;
  else return 0;
  soll = rest.substr(0, m) == "D" || rest.substr(0, m) == "RC";
  if (m < rest.size() && rest[m] >= 'A' && rest[m] <= 'Z') ++m;
  return m;
}

// The amount part after the mark: digits, the comma, up to two decimals.
// False when it does not begin with digits and the comma.
bool betragLesen(std::string_view rest, double& betrag, std::size_t* stellen = nullptr) {
  const std::size_t komma = rest.find(',');
  if (komma == std::string_view::npos || !ziffern(rest.substr(0, komma))) return false;
  std::string_view ganz = rest.substr(0, komma);
  while (ganz.size() > 1 && ganz[0] == '0') ganz.remove_prefix(1);
  if (stellen) *stellen = ganz.size();
  betrag = std::strtod(std::string(ganz).c_str(), nullptr);
  std::size_t i = komma + 1;
  if (i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i]))) betrag += (rest[i++] - '0') * 0.1;
  if (i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i]))) betrag += (rest[i] - '0') * 0.01;
  betrag = chck(betrag);
  return true;
}

// The whole digits a statement line's amount or balance may have: UMSATZ
// and SALDO of the statement lines are 12 wide with 2 decimals, a debit's
// sign takes one of them.
constexpr std::size_t kGanzHaben = 9, kGanzSoll = 8;

bool grossBuchstaben(std::string_view s) {
  for (char c : s)
    if (c < 'A' || c > 'Z') return false;
  return !s.empty();
}

// bic -> [A-Z]{6} [A-Z0-9]{2} ([A-Z0-9]{3})?
bool bicForm(std::string_view s) {
  if (s.size() != 8 && s.size() != 11) return false;
  if (!grossBuchstaben(s.substr(0, 6))) return false;
  for (char c : s.substr(6))
    if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'A' || c > 'Z')) return false;
  return true;
}

// A whole IBAN (its check digits right), a currency code after it taken
// off into waehrung.
bool ibanAb(std::string& t, std::string& waehrung) {
  if (bank::istIban(t) && IsValidIBAN(bank::ibanText(t))) return true;
  if (t.size() < 4 || !grossBuchstaben(std::string_view(t).substr(t.size() - 3))) return false;
  const std::string ohne = t.substr(0, t.size() - 3);
  if (!bank::istIban(ohne) || !IsValidIBAN(bank::ibanText(ohne))) return false;
  waehrung = t.substr(t.size() - 3);
  t = ohne;
  return true;
}

bool beginnt(std::string_view s, std::string_view p);

}  // namespace

AuszugsKonto auszugsKonto(const std::string& inhalt, const EigeneKonten& eigene) {
  AuszugsKonto k;
  std::string t = textutil::rtrim(inhalt);
  const std::size_t s = t.find('/');
  std::string iban = s == std::string::npos ? t : t.substr(s + 1);
  const bool istIban = (s == std::string::npos || bicForm(t.substr(0, s))) && ibanAb(iban, k.waehrung);
  if (istIban) {
    iban = bank::ibanText(iban);
    k.name = iban;
    std::string blz, kto;
    if (bank::deutscheIbanTeile(iban, blz, kto)) k.blz = blz, k.nummer = kto;
    else k.nummer = iban;
    for (const EigenesKonto& e : eigene.konten)
      if (bank::ibanGleich(e.iban, iban) && !e.nummer.empty()) {
        k.nummer = e.nummer;
        return k;
      }
  } else if (s != std::string::npos) {
    k.blz = t.substr(0, s);
    k.nummer = textutil::replaceAll(t.substr(s + 1), "DEM", "");
    // a currency code after the account's last digit
    if (k.nummer.size() > 3 && grossBuchstaben(std::string_view(k.nummer).substr(k.nummer.size() - 3)) &&
        std::isdigit(static_cast<unsigned char>(k.nummer[k.nummer.size() - 4]))) {
      k.waehrung = k.nummer.substr(k.nummer.size() - 3);
      k.nummer.resize(k.nummer.size() - 3);
    }
    k.name = k.nummer;
  } else {
    k.nummer = k.name = t;
  }
  if (eigene.liste) {
    k.bekannt = false;
    for (const EigenesKonto& e : eigene.konten) k.bekannt = k.bekannt || (!e.nummer.empty() && e.nummer == k.nummer);
  }
  return k;
}

namespace {

bool beginnt(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool saldoTag(std::string_view z) { return beginnt(z, ":62F:") || beginnt(z, ":60M:") || beginnt(z, ":62M:"); }

// subfield -> "|" code(2) value ; the value runs to the next "|" or the end
// of the text, which then continues at that "|" (or is empty)
std::string naechstesSubfeld() {
  const std::string& t = subfelder;
  const std::size_t von = subfeldPos;
  if (von >= t.size()) return {};
  const std::size_t bis = von + 3 < t.size() ? t.find('|', von + 3) : std::string::npos;
  std::string wert = von + 3 >= t.size() ? std::string() : t.substr(von + 3, bis == std::string::npos ? std::string::npos : bis - von - 3);
  subfeldPos = bis == std::string::npos ? t.size() : bis;
  return wert;
}
// The subfield text of a :86: line: "?" (or ">" when the text begins with
// it) as "|".
std::string subfeldText(std::string_view l) {
  return teil(l, 8, 1) == ">" ? textutil::replaceAll(teil(l, 8), ">", "|") : textutil::replaceAll(teil(l, 8), "?", "|");
}
bool subfelderLeer() { return subfeldPos >= subfelder.size(); }
void subfelderSetzen(std::string t) {
  subfelder = std::move(t);
  subfeldPos = 0;
}

// ---- the work table ------------------------------------------------------------

table::WorkArea& zwi() {
  table::WorkArea* a = table::areaByAlias("BVZWI");
  if (!a) lang::raiseError(lang::kGenNoAlias, "Alias does not exist", "BVZWI", {});
  return *a;
}

void setzeText(table::WorkArea& a, const char* f, std::string_view s) { text(a, f, s); }
void setzeZahl(table::WorkArea& a, const char* f, double v) { a.put(f, Value(v)); }

// The statement bank accounts of QXBVALLE, when it is open (the import
// run): each one's number and the IBAN of its company's bank record under
// its account.  QXBVALLE stays on its record.
EigeneKonten eigeneKonten() {
  EigeneKonten e;
  table::WorkArea* alle = table::areaByAlias("BVALLE");
  if (!alle) return e;
  e.liste = true;
  table::KeepArea keep;
  const std::uint32_t stand = alle->recno();
  std::map<std::string, std::map<std::string, std::string>> ibans;  // per company folder: account -> IBAN
  for (std::uint32_t n = 1; n <= alle->lastRec(); ++n) {
    alle->goTo(n);
    const std::string dirbank = textutil::trim(feld(*alle, "DIRBANK"));
    if (alle->deleted() || dirbank.empty()) continue;
    auto [firma, neu] = ibans.try_emplace(dirbank);
    if (neu) {
      std::string ordner = PruefBackSlash(dirbank);
      if (ordner.size() < 2 || ordner[1] != ':') ordner = varText("cQXLaufwerk") + ordner;
      if (Qxfile(ordner + "QXBANK.DBF"))
        if (table::WorkArea* b = table::useArea(true, "DBFNTX", ordner + "QXBANK.DBF", "BVIBANK", true, true)) {
          for (b->goTop(); !b->eof(); b->skip(1))
            if (!leer(feld(*b, "KONTONR")) && !leer(feld(*b, "IBAN")))
              firma->second.try_emplace(textutil::trim(feld(*b, "KONTONR")), textutil::trim(feld(*b, "IBAN")));
          table::selectArea(b->number());
          table::closeArea();
        }
    }
    const auto iban = firma->second.find(textutil::trim(feld(*alle, "KONTONR")));
    e.konten.push_back({textutil::trim(feld(*alle, "BANKKTO")), iban == firma->second.end() ? std::string() : iban->second});
  }
  alle->goTo(stand);
  return e;
}

// Writes one checked file into the work table.
class StaLeser {
 public:
  StaLeser(table::WorkArea& z, const EigeneKonten& eigene) : z_(z), eigene_(eigene) {}

  void zeile(const StaZeile& zl) {
    const std::string& l = zl.text;
    if (beginnt(l, ":25:")) konto(l);
    else if (beginnt(l, ":28C:")) auf([&] { setzeText(z_, "AUSZUG", letzte(textutil::rtrim(teil(l, 6)), 10)); });
    else if (beginnt(l, ":60F:")) auf([&] {
        setzeZahl(z_, "ANF_SALDO", saldoVon(l));
        setzeText(z_, "AUSZUG_DAT", datumAb(l, 7));
      });
    else if (saldoTag(l)) schluss(l);
    else if (beginnt(l, ":61:")) umsatz(zl);
    else if (beginnt(l, ":86:")) auf([&] { info(l); });
  }

 private:
  static std::string letzte(const std::string& s, std::size_t n) { return s.size() > n ? s.substr(s.size() - n) : s; }

  template <class F>
  void auf(F f) {
    z_.goTo(aktuell_);
    f();
    z_.flush();
  }

  void konto(const std::string& l) {
    z_.append();
    aktuell_ = z_.recno();
    anzahl_ = 0;
    auszug_.assign(1, aktuell_);
    const AuszugsKonto k = auszugsKonto(teil(l, 5), eigene_);
    if (!k.blz.empty()) setzeText(z_, "BANKBLZ", k.blz);
    setzeText(z_, "BANKKTO", k.nummer);
    z_.flush();
  }

  void schluss(const std::string& l) {
    const double saldo = saldoVon(l);
    const std::string datum = datumAb(l, 7);
    z_.goTo(aktuell_);
    setzeZahl(z_, "END_SALDO", saldo);
    setzeText(z_, "AUSZUG_DAT", datum);
    z_.flush();
    // the statement's earlier records without balance or booking date take
    // this one's: every record of the statement, by its number
    for (const std::uint32_t n : auszug_) {
      z_.goTo(n);
      if (chck(zahl(z_, "END_SALDO")) == 0) setzeZahl(z_, "END_SALDO", saldo);
      if (leer(feld(z_, "BUCH_DAT"))) setzeText(z_, "BUCH_DAT", datum);
      z_.flush();
    }
    z_.goTo(aktuell_);
  }

  void umsatz(const StaZeile& zl) {
    const std::string& l = zl.text;
    z_.goTo(aktuell_);
    if (anzahl_ > 0) {
      const std::string blz = feld(z_, "BANKBLZ"), kto = feld(z_, "BANKKTO"), auszug = feld(z_, "AUSZUG");
      if (zahl(z_, "END_SALDO") == 0) setzeZahl(z_, "END_SALDO", chck(zahl(z_, "ANF_SALDO") + zahl(z_, "UMSATZ")));
      const double anfang = zahl(z_, "ANF_SALDO");
      z_.flush();
      z_.append();
      aktuell_ = z_.recno();
      auszug_.push_back(aktuell_);
      setzeText(z_, "BANKBLZ", blz);
      setzeText(z_, "BANKKTO", kto);
      setzeText(z_, "AUSZUG", auszug);
      setzeZahl(z_, "ANF_SALDO", anfang);
    }
    ++anzahl_;
    umsatzZeilen_.emplace_back(aktuell_, zl.zeile);
    setzeText(z_, "VALUTA", datumAb(l, 5));
    Umsatz u = umsatzTeile(l);
    if (u.buchDat) setzeText(z_, "BUCH_DAT", *u.buchDat);
    bool soll = false;
    const std::size_t m = markLaenge(u.rest, soll);
    double betrag = 0;
    betragLesen(std::string_view(u.rest).substr(std::min(m, u.rest.size())), betrag);
    setzeZahl(z_, "UMSATZ", chck(soll ? -betrag : betrag));
    z_.flush();
  }

 public:
  // The work records of the file's turnovers and the line of each.
  const std::vector<std::pair<std::uint32_t, int>>& umsatzZeilen() const { return umsatzZeilen_; }

 private:
  void info(const std::string& l) {
    int vz = 2;
    setzeText(z_, "G_CODE", teil(l, 5, 3));
    subfelderSetzen(subfeldText(l));
    while (!subfelderLeer()) {
      const std::string code = subfelder.substr(subfeldPos, 3);
      const std::string wert = naechstesSubfeld();
      if (code == "|00") setzeText(z_, "BUCHTEXT", wert);
      else if (code == "|10") setzeZahl(z_, "PNNR", std::strtod(letzte(textutil::rtrim(wert), 6).c_str(), nullptr));
      else if (code == "|30") setzeText(z_, "AGEBERBANK", wert);
      else if (code == "|31") {
        // a German IBAN gives bank code and account; any other value (a
        // foreign IBAN among them) is the payer's account as it stands
        std::string blz, kto;
        if (wert.size() > 20 && bank::deutscheIbanTeile(wert, blz, kto)) {
          setzeText(z_, "AGEBERBANK", blz);
          setzeText(z_, "AGEBERKTO", kto);
        } else {
          setzeText(z_, "AGEBERKTO", bank::istIban(wert) ? bank::ibanText(wert) : wert);
        }
      } else if (code == "|32") setzeText(z_, "AGEBER", wert);
      else if (code == "|33") setzeText(z_, "AGEBER2", wert);
      else if (code == "|34") {
      } else if (code == "|20") setzeText(z_, "VZWECK", wert);
      else if (vz <= 19) setzeText(z_, ("VZ" + std::to_string(vz++)).c_str(), wert);
      else subfelderSetzen(std::string());
    }
  }

  table::WorkArea& z_;
  const EigeneKonten& eigene_;
  std::uint32_t aktuell_ = 0;
  int anzahl_ = 0;
  std::vector<std::uint32_t> auszug_;  // the current statement's records
  std::vector<std::pair<std::uint32_t, int>> umsatzZeilen_;
};

// What one import run has taken up: the statement files read (moved into
// SIC\ only at the run's end, once their records are statement lines or in
// the carry-over file), the carry-over files read back (replaced at the
// end), and the lock of every statement folder it reads.
struct Sperre {
  std::string dir;
  os::File datei;
};
struct LaufStand {
  std::vector<std::pair<std::string, std::string>> gelesen;  // folder, name
  std::vector<std::pair<std::string, std::string>> dateien;  // read whole
  std::vector<std::string> uebertraege;
  std::vector<std::string> getragen;  // the carried records, field by field
  std::vector<Sperre> sperren;
};
thread_local LaufStand lauf;

// A work record's values, field by field.
std::string inhalt(table::WorkArea& z) {
  std::string s;
  for (const table::Field& f : z.fields()) s += satz::valueText(z.get(f.name)) + '\x01';
  return s;
}

bool gemerkt(const std::vector<std::string>& l, const std::string& s) {
  return std::find(l.begin(), l.end(), s) != l.end();
}

// The folder's lock for this run; false when another run holds it.  A
// run removes its lock file at its end while it still holds the lock: a
// lock taken on a file that is no longer the folder's is taken again on
// the folder's file.
bool ordnerSperren(const std::string& dir) {
  for (const Sperre& s : lauf.sperren)
    if (s.dir == dir) return true;
  for (int versuch = 0; versuch < 5; ++versuch) {
    std::error_code ec;
    Sperre s{dir, os::File::open(dir + kSperrDatei, os::Access::ReadWrite, os::Share::Shared,
                                 os::Disposition::OpenAlways, ec)};
    // a folder the lock file cannot be made in (read only) is read unlocked
    if (!s.datei.isOpen()) return true;
    if (!s.datei.lock(0, 1, os::LockKind::Write, false)) return false;
    if (!s.datei.isStillAt(s.datei.nativePath())) continue;
    lauf.sperren.push_back(std::move(s));
    return true;
  }
  return false;
}

// The copy in SIC\ equals the file byte for byte.
bool kopieGleich(const std::string& quelle, const std::string& ziel) {
  return QxfileSize(ziel) == QxfileSize(quelle) && QxMemoRead(ziel) == QxMemoRead(quelle);
}

// Moves the file into the backup folder: deleted from the statement folder
// only once its copy is there whole.
bool sichern(const std::string& dir, const std::string& name, const std::string& sicBasis) {
  const std::string sic = sicBasis + "SIC";
  if (!QxIsDir(sic)) lang::callFunction("FilDirMake", {Value(sic), Value(false)});
  const std::string quelle = dir + name, ziel = sic + "\\" + name;
  if (!QXFILECOPY(quelle, ziel) || !kopieGleich(quelle, ziel)) {
    bank::importHinweis("Kontoauszug " + os::shownPath(quelle) + " konnte nicht nach " + os::shownPath(sic) +
                        " kopiert werden; er bleibt im Ordner.");
    return false;
  }
  return QxFileDelete(quelle);
}

// The work table's records (without those marked deleted) as a new table
// beside the carry-over file, then renamed over it: a crash leaves the old
// file or the new one whole.
bool uebertragSchreiben(table::WorkArea& z, const std::string& ziel) {
  const std::string neu = ziel.substr(0, ziel.size() - 4) + ".NEU";
  QxFileDelete(neu);
  table::createTable(neu, tabelle("QXBVZWI")->felder);
  {
    table::KeepArea keep;
    table::WorkArea* n = table::useArea(true, "DBFNTX", neu, "BVZWINEU", true);
    if (!n) return false;
    for (z.goTop(); !z.eof(); z.skip(1)) {
      if (z.deleted()) continue;
      n->append();
      for (const table::Field& f : z.fields()) n->put(f.name, z.get(f.name));
    }
    n->flush();
    table::selectArea(n->number());
    table::closeArea();
  }
  std::error_code ec;
  if (!(Qxfile(ziel) ? os::replaceFile(neu, ziel, ec) : os::renameFile(neu, ziel, ec))) {
    bank::importHinweis("Die Restdaten " + os::shownPath(ziel) + " konnten nicht geschrieben werden (" + ec.message() + ").");
    return false;
  }
  return true;
}

// The currency of the statement lines: the books' (home currency of the
// company's system record, EUR when it names none).
std::string kontoWaehrung() {
  table::WorkArea* sys = table::areaByAlias("SYSDAT");
  const std::string w = sys && sys->fieldPos("FW_AKTFW") > 0 && !sys->eof() ? textutil::trim(feld(*sys, "FW_AKTFW")) : "";
  return w.empty() ? std::string("EUR") : w;
}

// The code page of the statement files (company INI), upper case.
std::string zeichensatzEinstellung() {
  const Value ini = varWert("aINIFirma");
  return ini.isArray() ? textutil::upperAscii(textutil::trim(INIFindUpper(ini, Value("PARAMETER"), "MT940-ZEICHENSATZ")))
                       : std::string();
}

// The text has a byte above 127 and is valid UTF-8 throughout.
bool utf8Text(std::string_view t) {
  bool hoch = false;
  for (std::size_t i = 0; i < t.size();) {
    if (static_cast<unsigned char>(t[i]) < 0x80) {
      ++i;
      continue;
    }
    hoch = true;
    const std::size_t von = i;
    // a malformed sequence gives U+FFFD, as the character itself (EF BF BD) does
    if (os::decodeUtf8(t, i) == 0xFFFD && t.substr(von, 3) != "\xEF\xBF\xBD") return false;
  }
  return hoch;
}

// The file's text in the tables' code page, an end-of-file mark dropped:
// from UTF-8 when the file is valid UTF-8 (a file in an 8-bit set with any
// letter beyond ASCII hardly is), else from the bank's 8-bit set (the
// company INI's, Windows-1252 when it names none).
// A letter the tables' code page lacks becomes its base Latin letters
// (os::latinBase: "L" for Ł, "z" for ź), any other character it lacks a
// blank, never "?", which would begin a subfield of the :86:.
std::string dateiText(std::string t, const std::string& zeichensatz) {
  while (!t.empty() && (t.back() == '\x1A' || t.back() == '\0')) t.pop_back();
  const bool utf8 = utf8Text(t);
  if (!utf8 && (zeichensatz == "850" || zeichensatz == "437")) return t;
  std::string r;
  r.reserve(t.size());
  for (std::size_t i = 0; i < t.size();) {
    const char32_t c = utf8 ? os::decodeUtf8(t, i) : os::toUnicode(os::CodePage::Cp1252, static_cast<unsigned char>(t[i++]));
    if (c < 0x80) r += static_cast<char>(c);
    else if (os::hasCharacter(os::CodePage::Cp850, c)) r += static_cast<char>(os::fromUnicode(os::CodePage::Cp850, c));
    else if (const std::string_view basis = os::latinBase(c); !basis.empty()) r += basis;
    else r += ' ';
  }
  return r;
}

// The first line (of the file) whose turnover makes one day of one account
// need more statement lines than the day's numbering holds; 0 when none.
int tagZuVoll(table::WorkArea& z, const std::vector<std::pair<std::uint32_t, int>>& umsaetze) {
  std::map<std::string, int> tage;
  for (const auto& [satz, zeile] : umsaetze) {
    z.goTo(satz);
    int& n = tage[feld(z, "BANKBLZ") + feld(z, "BANKKTO") + feld(z, "BUCH_DAT")];
    n += bank::zeilenFuerText(BV_GetText());
    if (n > kHoechsteZeile) return zeile;
  }
  return 0;
}

}  // namespace

// ---- logical lines ---------------------------------------------------------------

// logical line -> physical line { physical line } ; a line ends at CR LF,
// the logical line before a tag line, the end line "-" or the end of text
std::vector<StaZeile> staZeilen(std::string_view inhalt) {
  std::string t = textutil::replaceAll(textutil::replaceAll(inhalt, "\r\n", "\n"), "\n", "\r\n");
  std::vector<StaZeile> zeilen;
  std::size_t pos = 0;
  int physisch = 0;
  while (pos < t.size()) {
    StaZeile z;
    z.zeile = physisch + 1;
    for (;;) {
      const std::size_t ende = t.find("\r\n", pos);
      const std::string_view stueck =
          std::string_view(t).substr(pos, ende == std::string::npos ? std::string::npos : ende - pos);
      // a :86: keeps its longest content; what follows is read over
      const std::size_t grenze = beginnt(z.text, ":86:") || (z.text.empty() && beginnt(stueck, ":86:"))
                                     ? 4 + kInfoInhalt
                                     : std::string::npos;
      if (grenze != std::string::npos && z.text.size() + stueck.size() > grenze) {
        z.text += stueck.substr(0, grenze - std::min(grenze, z.text.size()));
        z.gekuerzt = true;
      } else {
        z.text += stueck;
      }
      pos = ende == std::string::npos ? t.size() : ende + 2;
      ++physisch;
      if (pos >= t.size() || z.text == "-") break;
      const std::string_view rest = std::string_view(t).substr(pos);
      if (rest[0] == ':' && rest.substr(1, 5).find(':') != std::string_view::npos) break;
      if (beginnt(rest, "-\r\n")) break;
    }
    zeilen.push_back(std::move(z));
  }
  return zeilen;
}

namespace {

bool saldoLesbar(std::string_view l) {
  double b = 0;
  std::size_t stellen = 0;
  const std::string mark = teil(l, 6, 1);
  return (mark == "C" || mark == "D") && datumGueltig(teil(l, 7, 6)) && betragLesen(teil(l, 16), b, &stellen) &&
         stellen <= (mark == "D" ? kGanzSoll : kGanzHaben);
}

// "" when the turnover can be read, else why not.
std::string umsatzFehler(std::string_view l) {
  if (!ziffern(teil(l, 5, 6))) return "Valuta nicht lesbar";
  if (!datumGueltig(teil(l, 5, 6))) return "Valuta " + teil(l, 5, 6) + " ist kein Datum";
  const Umsatz u = umsatzTeile(l);
  if (u.buchDat) {
    if (!ziffern(teil(l, 11, 4))) return "Buchungsdatum nicht lesbar";
    if (!datumGueltig(u.jahr + teil(l, 11, 4))) return "Buchungsdatum " + teil(l, 11, 4) + " ist kein Datum";
  }
  bool soll = false;
  const std::size_t m = markLaenge(u.rest, soll);
  double b = 0;
  std::size_t stellen = 0;
  if (m == 0 || u.rest.size() <= m || !betragLesen(std::string_view(u.rest).substr(m), b, &stellen))
    return "Betrag nicht lesbar";
  if (stellen > (soll ? kGanzSoll : kGanzHaben)) return "Betrag zu gro\xE1";
  return {};
}

// The width of a field of the work table.
std::size_t feldBreite(std::string_view name) {
  const table::FieldDef* f = feld("QXBVZWI", name);
  return f ? static_cast<std::size_t>(f->len) : 0;
}

// What the reader puts into AGEBERKTO from the :86: line's subfield 31
// (nothing for a German IBAN, which becomes bank code and account).
std::string zahlerKonto(std::string_view l) {
  std::string wert;
  subfelderSetzen(subfeldText(l));
  while (!subfelderLeer()) {
    const std::string code = subfelder.substr(subfeldPos, 3);
    std::string w = naechstesSubfeld();
    if (code == "|31") wert = std::move(w);
  }
  subfelderSetzen(std::string());
  std::string blz, kto;
  if (wert.size() > 20 && bank::deutscheIbanTeile(wert, blz, kto)) return {};
  return textutil::rtrim(bank::istIban(wert) ? bank::ibanText(wert) : wert);
}

bool auszugsFeld(std::string_view l) {
  return beginnt(l, ":28C:") || beginnt(l, ":60F:") || saldoTag(l) || beginnt(l, ":61:") || beginnt(l, ":86:");
}

}  // namespace

StaPlan staPruefen(const std::vector<StaZeile>& zeilen, const std::string& waehrung, const EigeneKonten& eigene) {
  StaPlan plan;
  plan.lesen.assign(zeilen.size(), false);
  const auto fehler = [&](std::size_t i, const std::string& grund) { plan.fehler.push_back({zeilen[i].zeile, grund}); };
  // one statement: its :25: at von, its lines up to bis
  const auto auszug = [&](std::size_t von, std::size_t bis) {
    // a statement of no bank account of the run is not taken: its file
    // stays until the clerk has the account (or takes it away)
    const AuszugsKonto k = auszugsKonto(teil(zeilen[von].text, 5), eigene);
    if (!k.bekannt) {
      fehler(von, "Konto " + k.name + " geh\x94rt zu keinem Bankkonto der Kontoausz\x81ge");
      return;
    }
    // an account the work table cannot hold whole is not taken cut
    if (k.nummer.size() > feldBreite("BANKKTO")) {
      fehler(von, "Konto " + k.nummer + " l\x84nger als " + std::to_string(feldBreite("BANKKTO")) + " Zeichen");
      return;
    }
    for (std::size_t i = von + 1; i < bis; ++i) {
      const std::string& l = zeilen[i].text;
      if ((beginnt(l, ":60F:") || saldoTag(l)) && !saldoLesbar(l)) {
        fehler(i, "Saldo nicht lesbar");
        return;
      }
      // the currency after the account is the balances'
      if ((beginnt(l, ":60F:") || saldoTag(l)) && !k.waehrung.empty() && teil(l, 13, 3) != k.waehrung) {
        fehler(i, "Auszug in " + textutil::rtrim(teil(l, 13, 3)) + ", das Konto " + k.name + " in " + k.waehrung);
        return;
      }
      // the statement lines hold the account's currency
      if ((beginnt(l, ":60F:") || saldoTag(l)) && teil(l, 13, 3) != waehrung) {
        fehler(i, "Auszug in " + textutil::rtrim(teil(l, 13, 3)) + ", das Konto f\x81hrt " + waehrung);
        return;
      }
    }
    bool umsatzGut = true;
    std::size_t umsatz = bis;  // the statement's last turnover
    for (std::size_t i = von; i < bis; ++i) {
      const std::string& l = zeilen[i].text;
      if (beginnt(l, ":61:")) {
        const std::string grund = umsatzFehler(l);
        umsatzGut = grund.empty();
        umsatz = i;
        if (!umsatzGut) fehler(i, grund);
      } else if (saldoTag(l) || beginnt(l, ":60F:")) {
        umsatzGut = true;
      }
      // the :86: of a turnover not read goes with it
      plan.lesen[i] = umsatzGut || !beginnt(l, ":86:");
      if (beginnt(l, ":61:")) plan.lesen[i] = umsatzGut;
      // a payer's account (an IBAN) wider than its field: the turnover is
      // not taken with it cut, which could name another payer
      if (beginnt(l, ":86:") && plan.lesen[i]) {
        const std::string kto = zahlerKonto(l);
        if (kto.size() > feldBreite("AGEBERKTO")) {
          fehler(i, "Auftraggeber-Konto " + kto + " l\x84nger als " + std::to_string(feldBreite("AGEBERKTO")) + " Zeichen");
          plan.lesen[i] = false;
          if (umsatz < bis) plan.lesen[umsatz] = false;
          umsatzGut = false;
        }
      }
    }
    plan.auszuege = true;
  };
  for (const StaZeile& z : zeilen)
    if (z.gekuerzt)
      plan.hinweise.push_back({z.zeile, ":86: l\x84nger als 6 x 65 Zeichen, nach " + std::to_string(kInfoInhalt) +
                                            " Zeichen gek\x81rzt"});
  std::size_t start = zeilen.size();
  bool begonnen = false;
  for (std::size_t i = 0; i <= zeilen.size(); ++i) {
    const bool ende = i == zeilen.size();
    const std::string& l = ende ? std::string() : zeilen[i].text;
    const bool neu = !ende && beginnt(l, ":25:");
    if (ende || neu || l == "-" || beginnt(l, ":20:")) {
      if (start < i) auszug(start, i);
      start = neu ? i : zeilen.size();
      begonnen = begonnen || neu;
      continue;
    }
    if (start == zeilen.size() && auszugsFeld(l)) fehler(i, l.substr(0, l.find(':', 1) + 1) + " vor dem ersten :25:");
  }
  if (!begonnen) plan.fehler.insert(plan.fehler.begin(), {zeilen.empty() ? 1 : zeilen.front().zeile, "kein Kontoauszug"});
  return plan;
}

namespace {
std::string zeilenText(const std::vector<StaFehler>& l) {
  std::string t;
  for (const StaFehler& f : l) t += (t.empty() ? "" : "; ") + std::string("Zeile ") + std::to_string(f.zeile) + ": " + f.grund;
  return t;
}
}  // namespace

std::string StaPlan::text() const { return zeilenText(fehler); }
std::string StaPlan::hinweisText() const { return zeilenText(hinweise); }

std::string BV_StaZeile() { return naechstesSubfeld(); }

std::string datkkurz(std::string_view d) {
  if (leer(d)) return std::string(6, ' ');
  return teil(d, 7, 2) + teil(d, 4, 2) + teil(d, 1, 2);
}

// ---- the work table and the folder -----------------------------------------------

void BV_CREATEZWI() {
  const TabellenDef* d = tabelle("QXBVZWI");
  std::string datei = "BVZWI";
  if (CreateDBFTemp(datei, std::string("BVZWI"), table::structureToArray(d->felder),
                    Value(d->ordnungen[0].schluessel)) != 0)
    lang::raiseError(lang::kGenOpen, "Create error", "BVZWI", {});
}

void BV_STAREAD(const std::string& dirArg) {
  if (dirArg.empty()) return;
  std::string dir = textutil::replaceAll(upperPath(textutil::trim(dirArg)), "*.STA", "");
  dir = PruefBackSlash(dir);
  if (dir.size() < 2 || dir[1] != ':') dir = varText("cQXLaufwerk") + dir;
  const auto ende = [] {
    if (table::WorkArea* a = table::areaByAlias("BVALLE")) table::selectArea(a->number());
  };
  if (!ordnerSperren(dir)) {
    bank::importHinweis("Die Kontoausz\x81" "ge in " + os::shownPath(dir) + " werden gerade von einem anderen Import eingelesen; " +
             "der Ordner wird diesmal \x81" "bergangen.");
    ende();
    return;
  }
  if (leer(varText("cSicDirSta"))) varSetzen("cSicDirSta", Value(dir));
  table::WorkArea& z = zwi();

  // the records the last run did not place (the file stays until the run
  // has written the new one)
  const std::string rest = dir + "SIC\\QXBVZWI.DBF";
  if (Qxfile(rest) && !gemerkt(lauf.uebertraege, rest)) {
    const std::uint32_t vorher = z.lastRec();
    table::KeepArea keep;
    table::WorkArea* alt = table::useArea(true, "DBFNTX", rest, "BVZWIALT", false);
    if (alt) {
      for (alt->goTop(); !alt->eof(); alt->skip(1)) {
        z.append();
        for (const table::Field& f : alt->fields())
          if (z.fieldPos(f.name) > 0) z.put(f.name, alt->get(f.name));
        z.flush();
      }
      table::selectArea(alt->number());
      table::closeArea();
      lauf.uebertraege.push_back(rest);
      for (std::uint32_t n = vorher + 1; n <= z.lastRec(); ++n) {
        z.goTo(n);
        lauf.getragen.push_back(inhalt(z));
      }
    }
  }

  const std::string zeichensatz = zeichensatzEinstellung();
  const EigeneKonten eigene = eigeneKonten();
  for (const std::string& name : QxADir(dir + "*.STA")) {
    const auto datei = std::make_pair(dir, name);
    if (std::find(lauf.gelesen.begin(), lauf.gelesen.end(), datei) != lauf.gelesen.end()) continue;
    lauf.gelesen.push_back(datei);
    std::vector<StaZeile> zeilen = staZeilen(dateiText(QxMemoRead(dir + name), zeichensatz));
    for (StaZeile& l : zeilen)
      for (char& c : l.text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    QxProgressLauf();
    const StaPlan plan = staPruefen(zeilen, kontoWaehrung(), eigene);
    if (!plan.auszuege) {
      bank::importHinweis("Kontoauszug " + os::shownPath(dir + name) + " nicht eingelesen, " + plan.text());
      continue;
    }
    if (!plan.hinweise.empty()) bank::importHinweis("Kontoauszug " + os::shownPath(dir + name) + ": " + plan.hinweisText());
    const std::uint32_t vorher = z.lastRec();
    StaLeser leser(z, eigene);
    for (std::size_t i = 0; i < zeilen.size(); ++i)
      if (plan.lesen[i]) leser.zeile(zeilen[i]);
    // a day of an account whose turnovers need more statement lines than
    // the day's numbering holds: nothing of the file is taken
    if (const int zuViel = tagZuVoll(z, leser.umsatzZeilen()); zuViel > 0) {
      for (std::uint32_t n = vorher + 1; n <= z.lastRec(); ++n) {
        z.goTo(n);
        z.deleteRecord();
      }
      z.unlock();
      bank::importHinweis("Kontoauszug " + os::shownPath(dir + name) + " nicht eingelesen, Zeile " + std::to_string(zuViel) +
               ": mehr Ums\x84tze an einem Tag, als " + std::to_string(kHoechsteZeile) + " Auszugszeilen fassen");
      continue;
    }
    // a turnover that came back from the carry-over file is the same
    // turnover read again (its file was read in a run that ended before
    // the file was moved, or could not be read whole): each carried record
    // answers for one only
    for (std::uint32_t n = vorher + 1; n <= z.lastRec(); ++n) {
      z.goTo(n);
      const auto it = std::find(lauf.getragen.begin(), lauf.getragen.end(), inhalt(z));
      if (it == lauf.getragen.end()) continue;
      it->clear();
      z.deleteRecord();
    }
    z.unlock();
    if (plan.fehler.empty()) {
      lauf.dateien.push_back(datei);
    } else {
      bank::importHinweis("Kontoauszug " + os::shownPath(dir + name) + " nicht ganz eingelesen, " + plan.text() +
               "; die Datei bleibt im Ordner.");
    }
  }
  ende();
}

void importAbschliessen() {
  table::WorkArea& z = zwi();
  const std::string basis = varText("cSicDirSta");
  bool gesichert = true;
  if (!leer(basis)) {
    const std::string sic = basis + "SIC";
    if (!QxIsDir(sic)) lang::callFunction("FilDirMake", {Value(sic), Value(false)});
    const std::string ziel = sic + "\\QXBVZWI.DBF";
    gesichert = uebertragSchreiben(z, ziel);
    if (gesichert)
      for (const std::string& alt : lauf.uebertraege)
        if (upperPath(alt) != upperPath(ziel)) QxFileDelete(alt);
  }
  // only now do the files read leave their folders: their records are
  // statement lines or in the carry-over file
  if (gesichert)
    for (const auto& [dir, name] : lauf.dateien) sichern(dir, name, basis);
  importVerwerfen();
}

void importVerwerfen() {
  // the lock file goes before its lock is released (see ordnerSperren)
  for (Sperre& s : lauf.sperren) {
    if (s.datei.isStillAt(s.datei.nativePath())) os::removeNative(s.datei.nativePath());
    s.datei.unlock(0, 1);
    s.datei.close();
  }
  lauf = LaufStand();
}

namespace {
// Whether the running import has a window to show its notices in.
thread_local bool ohneFenster = false;
}  // namespace

bool bank::importOhneFenster(bool an) { return std::exchange(ohneFenster, an); }

void bank::importHinweis(const std::string& text) {
  if (ohneFenster) QxError("Kontoauszug-Import: " + text);
  else QxMsgBox(text);
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(datkkurz) { return Value(qx::fibu::datkkurz(textOr(args[0]))); }
QX_FUNCTION(BV_CREATEZWI) {
  qx::fibu::BV_CREATEZWI();
  return Value();
}
QX_FUNCTION(BV_STAREAD) {
  qx::fibu::BV_STAREAD(textOr(args[0]));
  return Value();
}
QX_FUNCTION(BV_StaZeile) { return Value(qx::fibu::BV_StaZeile()); }
