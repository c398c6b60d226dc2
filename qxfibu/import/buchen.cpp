// BuchExc_Buch: the bookable rows ("B") of the work table ZWIEXC posted
// into one period, chosen in the mask "FI BUCH EXC".  Each row is one
// unit: its journal line (and a PayPal fee's second line), what it settles
// or creates, and its entry in the log of posted rows are written together
// through the posting primitives' follow-ups, so a run killed at any write
// leaves each row posted and logged or neither; its mark "C" follows.
//
// Before a row's first write it is checked again with the open items as
// they stand then (a payment's item locked and read again, a new item's
// key tested under the open-item table's creation lock): two rows that
// pay one invoice beyond its amount, or create the same invoice, post the
// first and give the second back as "A" with the check's text.  Any lock
// mark of the period refuses the run, and the period is closed on that
// path too.  Every posted row is entered, with its line, in the company's
// log of posted import rows (QXIMPLOG) by a digest of file, place and
// content: the work table is the clerk's temporary one, so after a kill
// the file is imported anew, and its rows already posted go back as "A"
// instead of being posted twice; a row a killed clerk left half written
// (its unit waiting for its period's next opening) is finished before any
// importer looks for it in the log, whatever the period (OffeneZeilen).
// A PayPal payment's voucher reference and payment kind stand
// on its payment line, not on the fee's.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>

#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"
#include "platform/server/hints.h"
#include "platform/server/unit.h"
#include "platform/table/error.h"
#include "platform/table/workarea.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/dbfclose.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/erstellsperre.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/sperren.h"
#include "qxfibu/common/updfibu.h"
#include "qxfibu/import/buchimport.h"

namespace qx::fibu::imp {

using lang::Value;

namespace {

void meldung(const std::string& text) { lang::callFunction("meldung", {Value(text)}); }
std::string trim(std::string_view s) { return textutil::trim(s); }
bool nichtDa(const Value& v) { return v.isText() && v.text() == kEofMarker; }
std::string kto(const std::string& konto, const char* f) {
  return leer(konto) ? std::string() : textVon(QXSEEK("KTO", 1, Value(konto), Value(std::string("KTO->") + f)));
}
std::string opKey(const std::string& art, const std::string& nr, const std::string& fart, const std::string& konto) {
  return pad(art, 1) + pad(trim(nr), 15) + pad(fart, 1) + pad(trim(konto), 7);
}
std::string rechText(table::WorkArea& r) {
  return "Rg./Gut " + feld(r, "FART") + " " + feld(r, "NUMMER") + " KTO " + feld(r, "KONTONR");
}
void zurueck(table::WorkArea& z, const std::string& text) {
  table::selectArea(z.number());
  fibu::text(z, "FALSCH", "A");
  fibu::text(z, "FEHLTEXT", text);
}

// The row's tax: side, key and amount (the four cases of the accounts'
// keys and kinds).
void steuer(table::WorkArea& z) {
  const std::string soll = feld(z, "SOLL"), haben = feld(z, "HABEN"), eigen = trim(feld(z, "ST_SCHL"));
  const std::string sSchl = trim(kto(soll, "STEUER")), hSchl = trim(kto(haben, "STEUER"));
  std::string schl = eigen, seite = " ";
  if (!sSchl.empty() && !hSchl.empty()) {
  } else if (!sSchl.empty() || (!eigen.empty() && !leer(kto(soll, "STEUERART")))) {
    schl = eigen.empty() ? sSchl : eigen;
    seite = "S";
  } else if (!hSchl.empty() || (!eigen.empty() && !leer(kto(haben, "STEUERART")))) {
    schl = eigen.empty() ? hSchl : eigen;
    seite = "H";
  }
  varSetzen("cStSchl", Value(schl));
  varSetzen("cStSH", Value(seite));
  varSetzen("nSTBetrag", geldWert(seite == " " ? 0 : ErmSteuer(schl, zahl(z, "BETRAG"))));
}

// One line through buchAdd with the follow-ups given; false, said and
// logged, when it was refused.
bool zeile(const std::string& art, const std::string& soll, const std::string& haben, double betrag,
           const std::string& text, const std::string& seiten) {
  const bool ok = buchAdd(art, soll, haben, betrag, textVar("cStSchl"), varZahl("nSTBetrag"), text, "", 0, seiten);
  return ok;
}

// The row's digest in the log of posted rows: the source file's name, the
// row's place in the work table (one row per source record, in order) and
// its content, as 16 hex digits (64-bit FNV-1a).
std::string zeilenSchluessel(table::WorkArea& z, const std::string& datei) {
  std::uint64_t h = 1469598103934665603ull;
  auto mischen = [&](std::string_view t) {
    for (unsigned char c : t) h = (h ^ c) * 1099511628211ull;
    h = (h ^ 0x1f) * 1099511628211ull;
  };
  mischen(satz::upper(trim(datei)));
  mischen(std::to_string(z.recno()));
  for (const char* f : {"DATUM", "BELEGNR", "SOLL", "HABEN", "BUCH_TEXT", "KONTONR", "GKONTONR", "SPLITT"})
    mischen(trim(feld(z, f)));
  char b[32];
  std::snprintf(b, sizeof b, "%.2f|%.2f", zahl(z, "BETRAG"), zahl(z, "PAYPAL"));
  mischen(b);
  std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(h));
  return b;
}

// Is the row posted already (its digest in the log)?  The log's period then.
// The caller holds the log's creation lock from before this look-up to the
// end of the row's posting (on the server the block's, to its commit): the
// log is the company's, whichever period a file is posted into, so two
// clerks posting one file into two periods at once (each under its own
// period's journal lock) would otherwise both find a row absent and both
// post it.  Every importer takes the log's lock before the journal's.
// (Inside a block on the server the log is read as the block's transaction
// sees it: the block holds that lock from before its first read, so no
// other import can enter a row meanwhile, and its own entries are there;
// read afresh, the row's read named ahead would go for nothing.)
bool schonGebucht(table::WorkArea* log, const std::string& key, std::string& periode) {
  if (!log) return false;
  if (!(log->server() && server::Unit::active())) {
    log->refresh();
    if (table::NtxIndex* i = log->index(1)) i->refresh();
  }
  if (log->order() != 1) log->setOrder(1);
  if (!(log->seek(Value(key)) && !log->eof() && feld(*log, "SCHLUESSEL") == key)) return false;
  periode = feld(*log, "PERIODE");
  return true;
}

// The rows being posted, beside the log of posted rows (QXIMPLOG.INT): a
// row posted row by row notes its period and its log key in a free slot
// before its first write and frees the slot after its last one, all under
// the log's creation lock.  A row's unit is its period's (that period's
// intent file, its new item's note), finished only when the period is
// opened again; so a used slot seen under the lock is a row whose clerk
// was killed in it, and the look-up of the log finishes it first,
// whatever its period (opened for it, the run's own one opened again
// afterwards): the row then stands in the log, or nothing of it stands,
// and is posted once.  A slot is "P" <period 6> " " <key 16> "\n" in 32
// bytes, set by one write inside one page and freed by one of a blank.
class OffeneZeilen {
 public:
  // (nothing noted when the file cannot be opened: then the rows are refused)
  explicit OffeneZeilen(table::WorkArea& log) {
    std::string p = log.path();
    const std::size_t punkt = p.rfind('.');
    if (punkt == std::string::npos) return;
    p = p.substr(0, punkt) + ".INT";
    std::error_code ec;
    f_ = !p.empty() && p[0] == '/'
             ? os::File::openNative(p, os::Access::ReadWrite, os::Share::Shared, os::Disposition::OpenAlways, ec)
             : os::File::open(p, os::Access::ReadWrite, os::Share::Shared, os::Disposition::OpenAlways, ec);
    if (ec) f_.close();
  }
  // Before the row's look-up in the log (the log's lock held): every row
  // left in flight finished in its period (`nachholen`, true when done;
  // a period that could not be finished is tried once a run); false, with
  // the period, when this row is one of those still left (or the file is
  // not usable, period ""): the row is not posted now.
  template <class N>
  bool vorSuche(const std::string& key, std::string& periode, N&& nachholen) {
    periode.clear();
    if (!f_.isOpen()) return false;
    char b[kSlots * kLaenge];
    const std::int64_t n = f_.readOnce(b, sizeof b, 0);  // (one call: the file is a few slots)
    bool frei = true;
    freierSlot_ = -1;
    for (int i = 0; i < kSlots; ++i) {
      const std::string_view s = (i + 1) * kLaenge <= n ? std::string_view(b + i * kLaenge, kLaenge) : std::string_view();
      if (s.empty() || s[0] != 'P' || s[kLaenge - 1] != '\n') {
        if (freierSlot_ < 0) freierSlot_ = i;
        continue;
      }
      const std::string p(s.substr(1, 6));
      const std::string_view k = s.substr(8, 16);
      if (!versucht_.count(i)) {
        if (nachholen(p) && f_.writeAt(" ", 1, i * kLaenge) == 1) {
          if (freierSlot_ < 0) freierSlot_ = i;
          continue;
        }
        versucht_.insert(i);
      }
      if (k == key) frei = false, periode = p;
    }
    return frei;
  }
  // The row begins, in the slot the look-up found free (false: none, or
  // the file not writable).
  bool beginnen(const std::string& periode, const std::string& key) {
    if (freierSlot_ < 0) return false;
    const std::string s = "P" + pad(periode, 6).substr(0, 6) + " " + pad(key, 16).substr(0, 16) + std::string(7, ' ') + "\n";
    if (f_.writeAt(s.data(), s.size(), freierSlot_ * kLaenge) != kLaenge) return false;
    slot_ = std::exchange(freierSlot_, -1);
    return true;
  }
  // The row ended: its slot free again.
  void ende() {
    if (slot_ >= 0 && f_.writeAt(" ", 1, slot_ * kLaenge) == 1) slot_ = -1;
  }
  bool offen() const { return slot_ >= 0; }

 private:
  static constexpr int kSlots = 64;
  static constexpr std::int64_t kLaenge = 32;
  os::File f_;
  int slot_ = -1;
  int freierSlot_ = -1;     // the first slot free at the last look-up
  std::set<int> versucht_;  // slots whose row could not be finished this run
};

// Finishes what was left in flight in the period (its bookings and new
// items' notes): the run's own period is open; another is opened for it
// and the run's own one opened again.  True when done.
// (eigene "": no period open)
bool periodeNachholen(const std::string& periode, const std::string& eigene) {
  satz::KeepArea keep;
  if (periode == eigene) return buchAddNachholen();
  lang::PrivateScope scope;
  lang::declarePrivate("cSperre", Value(""));
  CLOSEPERIODE();
  const bool gut = OPENPERIODE(0, 0, periode) == 0 && buchAddNachholen();
  CLOSEPERIODE();
  if (!eigene.empty() && OPENPERIODE(0, 0, eigene) != 0)
    QxError("BuchExc_Buch: die Periode " + eigene + " ist nicht wieder zu oeffnen");
  return gut;
}

// A row's slot among the rows being posted, from its look-up in the log
// to its end: freed on every way out of the row; left by an exception
// only once the period's own bookings left in flight are finished.
struct ZeileImFlug {
  OffeneZeilen* offen;
  int ausnahmen = std::uncaught_exceptions();
  ~ZeileImFlug() {
    if (!offen || !offen->offen()) return;
    try {
      if (std::uncaught_exceptions() > ausnahmen && !buchAddNachholen()) return;
      offen->ende();
    } catch (...) {
    }
  }
};

// Postings made visible to the other instances as they are written and
// written through to the disk once every so many rows and at the end (a
// process killed in between loses nothing; the machine's crash may lose
// the rows since the last commit, with their log entries); the setting
// before is given back.
class Festschreiben {
 public:
  Festschreiben() : vorher_(lang::callFunction("buchAddSync", {Value(false)})) {}
  ~Festschreiben() {
    try {
      jetzt();
      if (vorher_.isLogical()) lang::callFunction("buchAddSync", {vorher_});
    } catch (...) {
    }
  }
  Festschreiben(const Festschreiben&) = delete;
  Festschreiben& operator=(const Festschreiben&) = delete;
  // (a table on the database server has every posting committed by its
  // unit already: its pending write goes, and its record is not read again
  // as the commit of a work area would read it)
  void jetzt() {
    for (const char* a : {"BUCH", "KTOSUM", "KTO_X", "KENN", "BZAHL", "RECH", "SPLIT", "ALTR", "ALTS", "SAMM", "IMPLOG"})
      if (table::WorkArea* w = table::areaByAlias(a)) {
        if (w->server()) w->flush();
        else w->commit();
      }
  }
  void nachZeilen(long long n) {
    if (n % 500 == 0) jetzt();
  }

 private:
  Value vorher_;
};

// The one-time address of a new item of a collective account: the address
// of the row's address account with the row's bank details, found by that
// account as search code (updated, keeping its identifier) or appended
// whole under the table's creation lock after a second look, with the
// identifier the booking mask gives one; the item points at it.
void einmalAdresse(table::WorkArea& z, table::WorkArea& rech, const std::string& art) {
  const std::string adrKto = feld(z, "ADR_KTONR");
  if (leer(adrKto) || nichtDa(QXSEEK("KTO", 2, Value(pad(art, 1) + pad(trim(adrKto), 7).substr(0, 7))))) return;
  table::WorkArea* s = table::areaByAlias("SAMM");
  table::WorkArea* adr = table::areaByAlias("ADR");
  if (!s || !adr) return;
  const std::string heute = datkurz(satz::publicText("cp_datum"));
  const int breite = satz::fieldLen(*s, "SUCHKODE");
  const std::string code = pad(trim(adrKto), breite > 0 ? static_cast<std::size_t>(breite) : 15);
  if (adr->order() != 1) adr->setOrder(1);
  const bool adrDa = adr->seek(Value(pad(trim(adrKto), 7))) && !adr->eof();
  auto a = [&](const char* f) { return adrDa ? feld(*adr, f) : std::string(); };
  std::vector<std::pair<std::string, Value>> werte = {
      {"NAME1", Value(a("NAME1"))},
      {"NAME2", Value(a("NAME2"))},
      {"STRASSE", Value(a("STR"))},
      {"PLZORT", Value(textutil::rtrim(a("PLZ")) + " " + a("ORT"))},
      {"BLZ", Value(feld(z, "BLZ"))},
      {"BANKKONTO", Value(feld(z, "BANKKONTO"))},
      {"BANKNAME", Value(feld(z, "BANKNAME"))},
      {"IBAN", Value(feld(z, "IBAN"))},
      {"BIC", Value(feld(z, "BIC"))},
      {"ZULETZT", Value(heute)}};
  table::selectArea(s->number());
  if (s->order() != 2) s->setOrder(2);
  auto gefunden = [&] { return s->seek(Value(code)) && !s->eof() && feld(*s, "SUCHKODE") == code; };
  std::string kennung;
  bool da = gefunden();
  if (!da) {
    ErstellSperre sperre(*s);
    s->refresh();
    for (int o = 1; o <= 2; ++o)
      if (table::NtxIndex* i = s->index(o)) i->refresh();
    da = gefunden();
    if (!da) {
      kennung = sammel::neueKennung(s->lastRec() + 1);
      werte.insert(werte.begin(), {{"SUCHKODE", Value(trim(adrKto))}, {"ZUGANG", Value(heute)}, {"KENNUNG", Value(kennung)}});
      std::vector<std::pair<int, Value>> felder;
      for (const auto& [n, v] : werte)
        if (const int p = s->fieldPos(n)) felder.emplace_back(p, v);
      satzaddMit(felder);
    }
  }
  if (da) {
    if (!satzlock()) return;
    for (const auto& [n, v] : werte) fibu::text(*s, n, v.text());
    kennung = feld(*s, "KENNUNG");
    s->flush();
    s->unlock();
  }
  table::selectArea(rech.number());
  fibu::text(rech, "SAMMKENN", kennung);
}

// A row of a server block as its block's reads see it ahead: its accounts,
// its own tax key, cost centre and terms of payment, and its item's
// account (kind and account; "" for a row that makes no item).
struct BlockZeile {
  std::string soll, haben, stSchl, kst, zkode, postenKonto;
};

// The codes a block's rows look up beside their accounts (the code table
// INFO: the tax keys, "ST", their items' terms of payment, "ZK", their cost
// centres, "KO") and the tax accounts their tax keys post to, as the run
// has found them in the chart and the codes so far.  The run's blocks name
// them with their first reads; what is learnt here only says what to read
// ahead: the postings read everything themselves, so a code or account
// changed since costs a round trip, nothing else.
class BlockKodes {
 public:
  // The keys of the code table a row's checks and posting may seek.
  std::vector<std::string> schluessel(const BlockZeile& z) const {
    std::vector<std::string> keys;
    auto dazu = [&](std::string k) {
      if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(std::move(k));
    };
    const std::size_t len = schluesselLaenge();
    std::vector<std::string> arten{" "};
    for (const std::string& nr : {z.soll, z.haben})
      if (auto k = konten_.find(pad(nr, 7));
          k != konten_.end() && std::find(arten.begin(), arten.end(), k->second.art) == arten.end())
        arten.push_back(k->second.art);
    for (const std::string& code : steuerSchluessel(z)) {
      dazu("ST" + pad(code, len));
      for (const std::string& art : arten) dazu("ST" + pad(code, len) + art);
    }
    std::string zkode = trim(z.zkode);
    if (zkode.empty() && !z.postenKonto.empty())
      if (auto k = zkodes_.find(z.postenKonto); k != zkodes_.end()) zkode = k->second;
    if (!zkode.empty()) dazu("ZK" + pad(zkode, len));
    if (const std::string kst = trim(z.kst); !kst.empty()) dazu("KO" + pad(kst, 15));
    return keys;
  }
  // The tax accounts (7 characters) of the row's tax keys, as far as known.
  std::vector<std::string> steuerKonten(const BlockZeile& z) const {
    std::vector<std::string> nr;
    for (const std::string& code : steuerSchluessel(z))
      if (auto k = steuerKonten_.find(code); k != steuerKonten_.end())
        for (const std::string& n : k->second)
          if (std::find(nr.begin(), nr.end(), n) == nr.end()) nr.push_back(n);
    return nr;
  }
  // The chart's accounts (7 characters) and items' accounts (kind and
  // account, KTO order 2) not known yet, read where the block has read
  // them already (the chart's area is moved).
  void kontenLernen(const std::vector<std::string>& nummern, const std::vector<Value>& postenKonten) {
    table::WorkArea* kto = table::areaByAlias("KTO");
    if (!kto) return;
    for (const std::string& nr : nummern) {
      if (konten_.count(nr)) continue;
      Konto k;
      if (!nichtDa(QXSEEK("KTO", 1, Value(nr))) && feld(*kto, "KONTONR") == nr) {
        k.steuer = trim(feld(*kto, "STEUER"));
        k.art = pad(trim(feld(*kto, "STEUERART")).substr(0, 1), 1);
      }
      konten_.emplace(nr, std::move(k));
    }
    for (const Value& v : postenKonten) {
      const std::string key = v.text();
      if (zkodes_.count(key)) continue;
      const bool da = !nichtDa(QXSEEK("KTO", 2, v)) && pad(feld(*kto, "ART"), 1) + feld(*kto, "KONTONR") == key;
      zkodes_.emplace(key, da ? trim(feld(*kto, "ZKODE")) : std::string());
    }
  }
  // The tax accounts of the tax keys among these keys of the code table
  // (read by the block already) not known yet (the code table's area is
  // moved).
  void steuerLernen(const std::set<std::string>& keys) {
    table::WorkArea* info = table::areaByAlias("INFO");
    if (!info) return;
    const std::size_t len = schluesselLaenge();
    std::map<std::string, std::vector<std::string>> neu;
    for (const std::string& key : keys) {
      if (key.rfind("ST", 0) != 0 || key.size() < 2 + len) continue;
      const std::string code = trim(key.substr(2, len));
      if (steuerKonten_.count(code)) continue;
      std::vector<std::string>& konten = neu[code];
      if (nichtDa(QXSEEK("INFO", 1, Value(key))) || feld(*info, "ART") != "ST" || trim(feld(*info, "KEY1")) != code)
        continue;
      for (const char* f : {"TEXT5", "TEXT7"})
        if (const std::string nr = trim(feld(*info, f).substr(0, 7));
            !nr.empty() && std::find(konten.begin(), konten.end(), pad(nr, 7)) == konten.end())
          konten.push_back(pad(nr, 7));
    }
    steuerKonten_.merge(neu);
  }

 private:
  struct Konto {
    std::string steuer, art = " ";
  };
  static std::size_t schluesselLaenge() {
    table::WorkArea* info = table::areaByAlias("INFO");
    const int len = info ? satz::fieldLen(*info, "KEY1") : 0;
    return len > 0 ? static_cast<std::size_t>(len) : 15;
  }
  // The row's own tax key and those of its accounts (the one the posting
  // takes is among them).
  std::vector<std::string> steuerSchluessel(const BlockZeile& z) const {
    std::vector<std::string> codes;
    auto dazu = [&](const std::string& c) {
      if (!c.empty() && std::find(codes.begin(), codes.end(), c) == codes.end()) codes.push_back(c);
    };
    dazu(trim(z.stSchl));
    for (const std::string& nr : {z.soll, z.haben})
      if (auto k = konten_.find(pad(nr, 7)); k != konten_.end()) dazu(k->second.steuer);
    return codes;
  }
  std::map<std::string, Konto> konten_;                           // account -> its tax key and tax kind
  std::map<std::string, std::string> zkodes_;                     // item account -> its terms of payment
  std::map<std::string, std::vector<std::string>> steuerKonten_;  // tax key -> its tax accounts
};

// On a company whose tables live on the database server the rows go in
// blocks: each block of rows is one server transaction, from its first
// row's first read to its commit.  Each row is a part of it of its own
// (one savepoint, the journal opens none inside it), from its first write
// on: its new item with its one-time address, if any, else its lines with
// their follow-ups; so a row refused anywhere on the way is taken back
// whole and the block goes on; a kill or a lost connection before the block's commit
// leaves nothing of its rows, after it all of them (the work table's marks
// "C" follow the commit).  Inside the transaction the engine keeps what it
// read, so the accounts, codes and items the rows look at are read once a
// block, and the reads a row and its posting are about to make go together
// in one round trip; the codes the rows look up and their tax accounts, as
// the run's earlier blocks found them, go with a block's first reads
// (BlockKodes).  A block takes the creation locks of the log of posted
// rows and of the journal once, as it begins, and the open items' once, as it begins or at its first new item (both outside
// the rows' parts, whose rollback would give them up), and holds them and
// its rows' totals rows to its commit, so it is kept short.  Where one of
// the tables stays in a folder each row is written as before.
//
// A block is first posted whole, without a part for each row: nothing then
// waits for a row's verdict, so the rows' writes go on queued and reach the
// server together (the journal's, the cross-references', the log's in one
// statement each for many rows) instead of a round trip a row.  Such a
// block stands or falls whole: should one of its rows be refused once it
// has begun to write, or the server refuse the block (a statement or the
// commit), it is taken back and posted again from its first row, this time
// each row in its part as above, so that the refused row alone is given
// back and the others stand.
class ServerBloecke {
 public:
  explicit ServerBloecke(bool amServer) : an_(amServer) {}
  bool aktiv() const { return an_; }
  // The rows one block holds at most.
  static constexpr std::size_t kZeilen = 100;
  // A row begins: the block's transaction, when none is open, with the
  // log's and the journal's creation locks for the whole block (taken
  // once, outside the rows' parts); true when the row begins a block.
  bool zeileBeginnen() {
    postenVorher_ = posten_.has_value();
    if (!an_ || block_) return false;
    block_.emplace();
    // (the log's lock first, then the journal's: every importer of the
    // company takes them in this order)
    if (table::WorkArea* log = table::areaByAlias("IMPLOG")) log_.emplace(*log);
    journal_.emplace(satz::areaOf("BUCH", "BuchExc_Buch"));
    return true;
  }
  // Is the open block posted whole (its rows without parts of their own)?
  bool ganz() const { return block_ && !teile_; }
  // The open block taken back whole (a block posted whole, to be posted
  // again row by row: the next block is given parts for its rows).
  void verwerfen() {
    zeile_.reset();
    posten_.reset();
    journal_.reset();
    log_.reset();
    block_.reset();
    teile_ = true;
  }
  // Before a row's new item: the open items' creation lock for the rest
  // of the block (taken once, outside the rows' parts: as the block begins
  // when its rows may make items, see blockVorauslesen, else at the first
  // new item); false outside a block, where the row takes it itself.
  bool postenSperre(table::WorkArea& rech) {
    if (!block_) return false;
    if (!posten_) posten_.emplace(rech);
    return true;
  }
  // Did the block hold that lock before the row's reads were made (so they
  // show every item there is, and need not be made again)?
  bool postenGelesenUnterSperre() const { return postenVorher_; }
  // The row's part of the block, from its first write on (a new item's,
  // else its lines'): the savepoint a refused row is taken back by.
  void zeileSichern() {
    if (block_ && teile_ && !zeile_) zeile_.emplace();
  }
  // The row's reads named beforehand (keys as the checks and the posting
  // seek them): the chart by account and by kind and account, the log of
  // posted rows, the open items a payment or a new item is tested against.
  void vorauslesen(table::WorkArea& z, const std::string& logKey) {
    if (!block_) return;
    auto hinweis = [](const char* alias, int order, const std::vector<Value>& keys) {
      table::WorkArea* a = table::areaByAlias(alias);
      if (server::SeekHints* h = a ? server::seekHints(a->server()) : nullptr) h->willSeek(a->orderName(order), keys);
    };
    const std::string soll = feld(z, "SOLL"), haben = feld(z, "HABEN"), konto = feld(z, "KONTONR");
    const std::string art = feld(z, "ART"), fart = feld(z, "FART"), belegnr = feld(z, "BELEGNR");
    std::vector<Value> konten;
    for (const std::string& k : {soll, haben})
      if (!leer(k)) konten.emplace_back(k);
    hinweis("KTO", 1, konten);
    if (!leer(art)) hinweis("KTO", 2, {Value(pad(art, 1) + konto)});
    hinweis("IMPLOG", 1, {Value(logKey)});
    // (the item of a customer payment is its credit account's, which the
    // checks made the row's item account: its key is the new item's, and
    // a row whose item account is its debit one is no payment)
    if (!leer(art)) {
      hinweis("RECH", 1, {Value(opKey(art, belegnr, fart, konto))});
      hinweis("ALTR", 1, {Value(opKey(art, belegnr, fart, konto))});
    }
    // and the posting's: the codes, the chart and the totals rows of its line
    buchungVorauslesen(textVar("cPeriode"), soll, haben, feld(z, "ST_SCHL"));
  }
  // As a block begins (its row the work table stands on): the log keys of
  // the block's rows, and the keys of the items they may make, looked up
  // together, so that a key not there (a row not posted before, an item
  // not made yet) costs its row's seek no trip.  That holds for the block:
  // it holds the log's creation lock, and takes the open items' now
  // (as it would at its first new item), so that no other posting adds
  // such a key before its commit.  The work table stands on the row again
  // afterwards.
  void blockVorauslesen(table::WorkArea& z, const std::string& quelle, table::WorkArea& rech) {
    if (!block_) return;
    std::vector<Value> logKeys, opKeys, konten, summen, postenKonten;
    std::vector<std::string> nummern;
    std::vector<BlockZeile> zeilen;
    const std::string periode = pad(textVar("cPeriode"), 6);
    const std::uint32_t satzNr = z.recno();
    auto nummerDazu = [&](const std::string& nr) {
      if (!nr.empty() && nr.size() <= 7 && std::find(nummern.begin(), nummern.end(), pad(nr, 7)) == nummern.end())
        nummern.push_back(pad(nr, 7));
    };
    for (std::size_t n = 0; !z.eof() && n < kZeilen; z.skip()) {
      if (feld(z, "FALSCH") != "B") continue;
      ++n;
      logKeys.emplace_back(zeilenSchluessel(z, quelle));
      BlockZeile zeile{trim(feld(z, "SOLL")), trim(feld(z, "HABEN")), feld(z, "ST_SCHL"),
                       feld(z, "KST"),        feld(z, "ZKODE"),         {}};
      if (const std::string art = feld(z, "ART"); !leer(art)) {
        zeile.postenKonto = pad(art, 1) + feld(z, "KONTONR");
        if (std::none_of(postenKonten.begin(), postenKonten.end(),
                         [&](const Value& v) { return v.text() == zeile.postenKonto; }))
          postenKonten.emplace_back(zeile.postenKonto);
        if (feld(z, "SPLITT").rfind("S", 0) != 0)
          opKeys.emplace_back(opKey(art, feld(z, "BELEGNR"), feld(z, "FART"), feld(z, "KONTONR")));
      }
      nummerDazu(zeile.soll);
      nummerDazu(zeile.haben);
      zeilen.push_back(std::move(zeile));
    }
    z.goTo(satzNr);
    auto hinweise = [](const char* alias) {
      table::WorkArea* a = table::areaByAlias(alias);
      return a ? server::seekHints(a->server()) : nullptr;
    };
    auto nachschlagen = [&](const char* alias, const std::vector<Value>& keys) {
      if (server::SeekHints* h = hinweise(alias)) h->willLookUp(table::areaByAlias(alias)->orderName(1), keys);
    };
    nachschlagen("IMPLOG", logKeys);
    if (!opKeys.empty()) {
      postenSperre(rech);
      // (the row's reads, made from now on, show every item there is)
      postenVorher_ = true;
      nachschlagen("RECH", opKeys);
      nachschlagen("ALTR", opKeys);
    }
    // The tables every posted row appends to, and the open items where its
    // rows may make some, taken for the block's appends (the first append
    // of each then costs no trip of its own); the count of the voucher
    // numbers; the first row's own reads.
    for (const char* alias : {"BUCH", "KTO_X", "IMPLOG"})
      if (server::SeekHints* h = hinweise(alias)) h->willAppendInUnit();
    if (!opKeys.empty())
      if (server::SeekHints* h = hinweise("RECH")) h->willAppendInUnit();
    if (server::SeekHints* h = hinweise("KENN")) h->willSeek("", {});
    vorauslesen(z, zeilenSchluessel(z, quelle));
    // The codes the rows' postings look up (their tax keys, their items'
    // terms of payment, their cost centres) and the tax accounts those
    // keys post to, as earlier blocks found them in the chart and the
    // codes: named with this block's first reads, so that its rows read
    // none of them in a trip of their own.  What the chart says now is
    // learnt below, once it is read, and named in the block's next trip.
    server::SeekHints* info = hinweise("INFO");
    std::set<std::string> infoGenannt;
    auto infoNennen = [&] {
      std::vector<Value> keys;
      for (const BlockZeile& zeile : zeilen)
        for (std::string& k : kodes_.schluessel(zeile))
          if (infoGenannt.insert(k).second) keys.emplace_back(std::move(k));
      if (info && !keys.empty()) info->willSeek(table::areaByAlias("INFO")->orderName(1), keys);
    };
    infoNennen();
    for (const BlockZeile& zeile : zeilen)
      for (const std::string& nr : kodes_.steuerKonten(zeile)) nummerDazu(nr);
    // The chart's accounts of the rows and their totals rows read, one
    // statement a table, all of it in one round trip with the creation
    // locks and the look-ups above; then the totals rows locked together
    // (the block holds them to its commit anyway): a row whose account is
    // new to the block costs no trip of its own for its totals row's read
    // and lock.
    server::SeekHints* kto = hinweise("KTO");
    server::SeekHints* ktosum = hinweise("KTOSUM");
    if (kto && !postenKonten.empty()) kto->willSeek(table::areaByAlias("KTO")->orderName(2), postenKonten);
    if (!kto || !ktosum || nummern.size() < 2) {
      if (kto) kto->sendHints();
      return;
    }
    for (const std::string& nr : nummern) {
      konten.emplace_back(nr);
      summen.emplace_back(periode + nr);
    }
    kto->willSeek(table::areaByAlias("KTO")->orderName(1), konten);
    ktosum->willSeek(table::areaByAlias("KTOSUM")->orderName(1), summen);
    ktosum->sendHints();
    // (the chart as read now: the codes its accounts name, read with the
    // totals rows' locks)
    kodes_.kontenLernen(nummern, postenKonten);
    infoNennen();
    ktosum->willLock(table::areaByAlias("KTOSUM")->orderName(1), summen);
    // (the tax accounts of codes new to the run: read and locked too, so
    // that no row of this block or the next ones locks one in a trip of
    // its own)
    kodes_.steuerLernen(infoGenannt);
    std::vector<Value> steuerKonten, steuerSummen;
    for (const BlockZeile& zeile : zeilen)
      for (const std::string& nr : kodes_.steuerKonten(zeile))
        if (std::find(nummern.begin(), nummern.end(), nr) == nummern.end()) {
          nummern.push_back(nr);
          steuerKonten.emplace_back(nr);
          steuerSummen.emplace_back(periode + nr);
        }
    if (steuerKonten.empty()) return;
    kto->willSeek(table::areaByAlias("KTO")->orderName(1), steuerKonten);
    ktosum->willSeek(table::areaByAlias("KTOSUM")->orderName(1), steuerSummen);
    ktosum->sendHints();
    ktosum->willLock(table::areaByAlias("KTOSUM")->orderName(1), steuerSummen);
  }
  // Before the row's part is kept: the next bookable row's reads named
  // now, so that they go with the trip that sends this row's writes and
  // ends its savepoint (not across the block's end, whose commit ends its
  // reads).  The work table stands on the row again afterwards.
  void naechsteVorauslesen(table::WorkArea& z, const std::string& quelle, std::size_t imBlock) {
    if (!zeile_ || imBlock + 1 >= kZeilen) return;
    const std::uint32_t satzNr = z.recno();
    for (z.skip(); !z.eof(); z.skip())
      if (feld(z, "FALSCH") == "B") {
        vorauslesen(z, zeilenSchluessel(z, quelle));
        break;
      }
    z.goTo(satzNr);
  }
  // The row posted: its part (if any) kept for the block's commit; false
  // with the server's reason when it was refused (and nothing of the row
  // stays).
  bool zeileAbschliessen(std::string& grund) {
    if (!zeile_) return true;
    const bool gut = zeile_->commit(grund);
    zeile_.reset();
    return gut;
  }
  // A row not posted: its part taken back (nothing when it was kept).
  void zeileZuruecknehmen() { zeile_.reset(); }
  // Commits the block; false with the server's reason when it could not
  // be committed (and nothing of its rows stays).
  // (A block posted whole that could not be committed is to be posted
  // again row by row: the next block is given parts for its rows.)
  bool blockAbschliessen(std::string& grund) {
    zeile_.reset();
    if (!block_) return true;
    const bool gut = block_->commit(grund);
    posten_.reset();
    journal_.reset();
    log_.reset();
    block_.reset();
    teile_ = !gut && !teile_;
    return gut;
  }

 private:
  bool an_;
  // (the row's part ends before the block's locks, and they before the block)
  std::optional<server::Unit> block_;
  std::optional<ErstellSperre> log_;
  std::optional<JournalBlock> journal_;
  std::optional<ErstellSperre> posten_;
  std::optional<server::Unit> zeile_;
  bool postenVorher_ = false;
  BlockKodes kodes_;  // the codes and tax accounts the run's blocks read ahead
  bool teile_ = false;  // the open block's rows have parts of their own
};

// The row's part of the block taken back on every way out of the row but
// its commit.
struct ZeileZuruecknehmen {
  ServerBloecke& bloecke;
  ~ZeileZuruecknehmen() { bloecke.zeileZuruecknehmen(); }
};

// The borrowed tables of these aliases that were open before the run and
// stand on the record and order they stood on then, taken off the list of
// borrowed tables: the run has not touched them (the caller says so), and
// putting them back would only read their record again, a round trip or
// two on the database server.
void unberuehrtLassen(Value& geliehen, std::initializer_list<std::string_view> aliase) {
  if (!geliehen.isArray()) return;
  std::erase_if(geliehen.arr().items, [&](const Value& e) {
    if (!e.isArray() || e.arr().items.size() < 3) return false;
    const auto& teile = e.arr().items;
    const std::string alias = teile[0].isText() ? satz::upper(teile[0].text()) : std::string();
    if (std::find(aliase.begin(), aliase.end(), alias) == aliase.end()) return false;
    const table::WorkArea* a = table::areaByAlias(alias);
    return a && teile[1].isNumber() && teile[1].asInt() >= 0 && teile[2].isNumber() &&
           static_cast<long long>(a->recno()) == teile[1].asInt() && a->order() == teile[2].asInt();
  });
}

// Do the tables a row writes all live on the database server?
bool alleAmServer() {
  for (const char* a : {"BUCH", "KTOSUM", "KTO_X", "RECH", "SPLIT", "ALTR", "ALTS", "BZAHL", "SAMM", "IMPLOG"}) {
    table::WorkArea* w = table::areaByAlias(a);
    if (!w || !w->server()) return false;
  }
  return true;
}

}  // namespace

void importZeilenNachholen() {
  if (table::areaByAlias("BUCH")) return;  // (a period open: the posting's look-up does it)
  Value geliehen = Value::newArray();
  ifopendbf(geliehen, "QXIMPLOG", "IMPLOG");
  if (table::WorkArea* log = table::areaByAlias("IMPLOG"); log && !log->server()) {
    ErstellSperre sperre(*log);
    OffeneZeilen laufend(*log);
    std::string periode;
    laufend.vorSuche("", periode, [](const std::string& p) { return periodeNachholen(p, ""); });
  }
  ifclosedbfAll(geliehen);
}

int BuchExc_Buch() {
  lang::PrivateScope scope;
  const Value sb = lang::callFunction("GetSBBuchInfo", {});
  lang::declarePrivate("cPeriode", Value(textVon(INIFind(sb, Value("BUCHEN"), "AKT-PERIODE"))));
  lang::declarePrivate("cKenn", Value());
  lang::declarePrivate("cKTO_Disp", Value("x"));
  lang::declarePrivate("nKTO_Summe", Value(0));
  lang::declarePrivate("nAnzB", Value(0LL));
  lang::declarePrivate("cSperre", Value(GetPeriodenSperre()));
  if (leer(textVar("cPeriode")))
    varSetzen("cPeriode", QXSEEK("INFO", 1, Value("SB" + satz::publicText("cp_sbnr")), Value("trim(text1)")));
  {
    const std::string p = textVar("cPeriode");
    varSetzen("cPeriode", Value(p.size() >= 6 ? p.substr(0, 4) + "/" + p.substr(4, 2) : p));
  }
  if (!lang::variableExists("n_lkey")) lang::declarePublic("n_lkey", Value(0));
  varSetzen("n_lkey", Value(0LL));
  lang::callFunction("QXEMASK", {Value("FI BUCH EXC"), Value("/ESC=on /T<Excel-Buchungen verbuchen/T>")});
  if (lkey() == 27 || leer(textVar("cPeriode"))) return 0;
  std::string periode = trim(textVar("cPeriode"));
  periode.erase(std::remove(periode.begin(), periode.end(), '/'), periode.end());
  varSetzen("cPeriode", Value(periode));
  const Value jahr = lang::valueOfText(periode.substr(0, 4)), monat = lang::valueOfText(periode.substr(4, 2));
  const int offen = OPENPERIODE(jahr.isNumber() ? static_cast<int>(jahr.asDouble()) : 0,
                                monat.isNumber() ? static_cast<int>(monat.asDouble()) : 0, "");
  // any lock mark of the period refuses it
  if (offen != 0 || !leer(textVar("cSperre"))) {
    if (offen == 0) CLOSEPERIODE();
    meldung("Periode Gesperrt/Falsch");
    return 0;
  }
  // the one-time addresses and the addresses, borrowed when not open
  Value geliehen = Value::newArray();
  ifopendbf(geliehen, "QXSAMM", "SAMM");
  ifopendbf(geliehen, "QXADR", "ADR");
  // the log of posted rows: a file posted again posts none of them twice
  ifopendbf(geliehen, "QXIMPLOG", "IMPLOG");
  table::WorkArea* log = table::areaByAlias("IMPLOG");
  const std::string quelle = textVar("cExcelDatei");
  lang::declarePrivate("cSplitNr", Value(""));
  for (const char* v : {"cBuchArt", "cBelNr", "cBelDat", "cWrg", "cRechNr", "cKST", "cKST2", "cStSchl", "cStSH",
                        "cZkode", "cKTraeger", "cRechArt", "cRechFart", "cKontoNr", "cGKontoNr"})
    lang::declarePrivate(v, Value(""));
  lang::declarePrivate("nSTBetrag", Value(0));
  table::selectArea("ZWIEXC");
  table::WorkArea& z = satz::areaOf("ZWIEXC", "BuchExc_Buch");
  table::WorkArea& rech = satz::areaOf("RECH", "BuchExc_Buch");
  z.setOrder(0);
  long long gebucht = 0;
  std::vector<std::string> nichtGebucht;  // the document numbers of refused rows
  std::string offeneGruppe;               // the split booking whose line was refused
  Festschreiben festschreiben;
  bool adressenBenutzt = false;  // a one-time address written (SAMM, ADR read)
  ServerBloecke bloecke(alleAmServer());
  // the rows being posted row by row, each noted from its look-up in the
  // log to its end (a server block is one transaction and needs none)
  std::optional<OffeneZeilen> laufend;
  if (log && !bloecke.aktiv()) laufend.emplace(*log);
  // the rows posted in the open block (record, voucher): their marks "C"
  // are written once it is committed
  std::vector<std::pair<std::uint32_t, std::string>> imBlock;
  // Where the open block began and what the run held then, with the marks
  // of the rows it has gone through as they were: a block posted whole
  // that is taken back starts again from there (`nochmal`, the record the
  // loop goes on with).
  struct BlockAnfang {
    std::uint32_t satz = 0;
    long long gebucht = 0;
    std::size_t nichtGebucht = 0;
    std::string offeneGruppe;
    Value splitNr, hwahl;
    std::vector<std::tuple<std::uint32_t, std::string, std::string>> marken;
  } anfang;
  std::uint32_t nochmal = 0;
  // A row the journal refused in a block posted whole, which is being
  // posted again: its refusal as it was given (its text, the split
  // booking's number the journal left), so that the row is not posted a
  // second time, nor its refusal logged twice.
  struct Verweigert {
    std::uint32_t satz = 0;
    std::string fehler;
    Value splitNr;
  };
  std::optional<Verweigert> verweigert;
  // a row refused: it says why and the next one follows
  auto abweisen = [&](const std::string& fehler, const std::string& belegnr, const std::string& marke, bool ohneMarke,
                      bool schluss) {
    zurueck(z, trim(fehler).substr(0, 60));
    nichtGebucht.push_back(trim(belegnr));
    if (!ohneMarke && !schluss) offeneGruppe = trim(marke.substr(1));
    if (schluss) varSetzen("cSplitNr", Value(""));
  };
  auto blockNochmal = [&] {
    table::selectArea(z.number());
    for (auto m = anfang.marken.rbegin(); m != anfang.marken.rend(); ++m) {
      z.goTo(std::get<0>(*m));
      fibu::text(z, "FALSCH", std::get<1>(*m));
      fibu::text(z, "FEHLTEXT", std::get<2>(*m));
      z.flush();
    }
    imBlock.clear();
    gebucht = anfang.gebucht;
    nichtGebucht.resize(anfang.nichtGebucht);
    offeneGruppe = anfang.offeneGruppe;
    varSetzen("cSplitNr", anfang.splitNr);
    if (lang::variableExists("c_hwahl")) varSetzen("c_hwahl", anfang.hwahl);
    varSetzen("nAnzB", Value(gebucht));
    nochmal = anfang.satz;
  };
  // The open block ended: committed, its rows marked "C"; true when it was
  // posted whole and could not be committed (to be posted again row by row).
  auto blockSchliessen = [&] {
    std::string grund;
    const bool ganz = bloecke.ganz();
    const bool gut = bloecke.blockAbschliessen(grund);
    if (!gut && ganz) {
      blockNochmal();
      return true;
    }
    table::selectArea(z.number());
    for (const auto& [nr, beleg] : imBlock) {
      z.goTo(nr);
      if (gut) {
        fibu::text(z, "FALSCH", "C");
        z.flush();
      } else {
        zurueck(z, ("Die Buchung ist auf dem Server nicht abzuschlie\xe1" "en: " + grund).substr(0, 60));
        nichtGebucht.push_back(beleg);
        --gebucht;
      }
    }
    imBlock.clear();
    varSetzen("nAnzB", Value(gebucht));
    return false;
  };
  auto weiter = [&] {
    if (nochmal) z.goTo(std::exchange(nochmal, 0));
    else z.skip();
  };
  for (z.goTop();; weiter()) {
    if (z.eof()) {
      if (blockSchliessen()) continue;
      break;
    }
    if (feld(z, "FALSCH") != "B") continue;
    const std::uint32_t satzNr = z.recno();
    const std::string schluessel = zeilenSchluessel(z, quelle);
    const bool blockBeginn = bloecke.zeileBeginnen();
    if (blockBeginn)
      anfang = {satzNr, gebucht, nichtGebucht.size(), offeneGruppe, lang::getVariable("cSplitNr"),
                lang::variableExists("c_hwahl") ? lang::getVariable("c_hwahl") : Value(), {}};
    if (bloecke.ganz()) anfang.marken.emplace_back(satzNr, feld(z, "FALSCH"), feld(z, "FEHLTEXT"));
    ZeileZuruecknehmen zeileZuruecknehmen{bloecke};
    // (row by row, outside the server's blocks: the log's creation lock
    // from the look-up to the end of the row's unit, before the journal's)
    std::optional<ErstellSperre> logSperre;
    if (log && !bloecke.aktiv()) logSperre.emplace(*log);
    ZeileImFlug imFlug{laufend ? &*laufend : nullptr};
    try {
      if (blockBeginn) bloecke.blockVorauslesen(z, quelle, rech);
      bloecke.vorauslesen(z, schluessel);
      const std::string marke = feld(z, "SPLITT");
      const bool teil = marke.rfind("S", 0) == 0, schluss = marke.rfind("E", 0) == 0, ohneMarke = leer(marke);
      // a row another clerk's program left half written finished first,
      // whatever its period, so that the log shows it if it stands
      if (std::string wo; laufend && !laufend->vorSuche(schluessel, wo, [&](const std::string& p) {
            festschreiben.jetzt();
            return periodeNachholen(p, periode);
          })) {
        table::selectArea(z.number());
        abweisen(wo.empty() ? "QXIMPLOG.INT ist nicht beschreibbar" : "Zeile unterbrochen (Periode " + wo + ")",
                 feld(z, "BELEGNR"), marke, ohneMarke, schluss);
        continue;
      }
      if (std::string wann; schonGebucht(log, schluessel, wann)) {
        table::selectArea(z.number());
        zurueck(z, "Zeile bereits gebucht (Periode " + trim(wann) + ")");
        continue;
      }
      if (laufend && !laufend->beginnen(periode, schluessel)) {
        table::selectArea(z.number());
        abweisen("QXIMPLOG.INT ist nicht beschreibbar", feld(z, "BELEGNR"), marke, ohneMarke, schluss);
        continue;
      }
      // the rest of a split booking whose line was refused is not posted
      if (!offeneGruppe.empty() && !ohneMarke && trim(marke.substr(1)) == offeneGruppe) {
        zurueck(z, "Splittbuchung nicht gebucht");
        if (schluss) offeneGruppe.clear(), varSetzen("cSplitNr", Value(""));
        continue;
      }
      const std::string soll = feld(z, "SOLL"), haben = feld(z, "HABEN"), belegnr = feld(z, "BELEGNR");
      const std::string art = feld(z, "ART"), fart = feld(z, "FART");
      if (verweigert && verweigert->satz == satzNr) {
        varSetzen("cSplitNr", verweigert->splitNr);
        abweisen(std::exchange(verweigert, std::nullopt)->fehler, belegnr, marke, ohneMarke, schluss);
        continue;
      }
      const double betrag = zahl(z, "BETRAG"), paypal = zahl(z, "PAYPAL");
      const std::string artS = pad(kto(soll, "ART"), 1), artH = pad(kto(haben, "ART"), 1);
      // checked again with the open items as they stand now
      if (ohneMarke) {
        text(z, "FALSCH", " ");
        BuchExc_PruefSatz(artS, artH, true, true);
        table::selectArea(z.number());
        if (feld(z, "FALSCH") != "B") continue;
      }
      varSetzen("cBuchArt", Value("B"));
      varSetzen("cBelNr", Value(belegnr));
      varSetzen("cBelDat", Value(trim(feld(z, "DATUM"))));
      varSetzen("cWrg", Value("EUR"));
      varSetzen("cRechNr", Value(""));
      varSetzen("cKST", Value(feld(z, "KST")));
      varSetzen("cKST2", Value(feld(z, "KST2")));
      varSetzen("cZkode", Value(feld(z, "ZKODE")));
      varSetzen("cKTraeger", Value(feld(z, "KTRAEGER")));
      varSetzen("cRechArt", Value(art));
      varSetzen("cRechFart", Value(fart));
      varSetzen("cKontoNr", Value(feld(z, "KONTONR")));
      varSetzen("cGKontoNr", Value(feld(z, "GKONTONR")));
      if (teil && leer(textVar("cSplitNr"))) varSetzen("cSplitNr", Value("START"));
      steuer(z);
      const std::string text = feld(z, "BUCH_TEXT");
      std::string hwahl;
      const bool paypalZeile = feld(z, "AKTIV") == "P";
      if (paypalZeile) {
        hwahl = textVar("c_hwahl");
        varSetzen("c_hwahl", Value("PAYPAL"));
      }
      BuchungsFolgen f;
      if (log)
        f.anhaengen(*log,
                    {{"SCHLUESSEL", Value(schluessel)},
                     {"DATEI", Value(satz::upper(trim(quelle)))},
                     {"SATZ", Value(static_cast<double>(satzNr))},
                     {"PERIODE", Value(periode)},
                     {"BELEGNR", Value(belegnr)},
                     {"BETRAG", geldWert(betrag)},
                     {"DATUM", Value(datkurz(satz::publicText("cp_datum")))},
                     {"SACHBE", Value(satz::publicText("cp_sbnr"))},
                     {"BUCHSNR", BuchungsFolgen::satzNummer()}});
      std::uint32_t gesperrt = 0;
      std::string artZeile = pad(art, 1) + pad(fart, 1);
      // a customer payment: the item locked, read again and tested again
      const std::string key = opKey("D", belegnr, fart, haben);
      const bool zahlung = ohneMarke && !leer(art) && artS + artH == "SD" && !nichtDa(QXSEEK("RECH", 1, Value(key)));
      bool ok = true;
      if (zahlung) {
        table::selectArea(rech.number());
        const std::uint32_t r = rech.recno();
        if (!rech.rlock(r)) {
          ok = false;
        } else {
          gesperrt = r;
          rech.goTo(r);
          const double bezahlt = SumRBuch("RECH");
          const std::string stand =
              feld(rech, "ART") + feld(rech, "NUMMER") + feld(rech, "FART") + feld(rech, "KONTONR");
          if (rech.deleted() || stand != key || chck(std::fabs(betrag)) > chck(zahl(rech, "BETRAG") - bezahlt)) {
            ok = false;
          } else {
            f.aendern(rech,
                      {{"BIS_ZAHL", geldWert(chck(zahl(rech, "BIS_ZAHL") + std::fabs(betrag)))},
                       {"BIS_SONS", geldWert(chck(zahl(rech, "BIS_SONS") + paypal))}},
                      "QXRECH.DBF", "A", "Zahl/Skon " + rechText(rech));
            f.historie(betrag, 0, 0, 0, belegnr);
            if (!(chck(zahl(rech, "BETRAG")) > chck(bezahlt + std::fabs(betrag) + paypal)))
              f.verschieben(rech, satz::areaOf("SPLIT", "BuchExc_Buch"), satz::areaOf("ALTR", "BuchExc_Buch"),
                            satz::areaOf("ALTS", "BuchExc_Buch"), true);
            varSetzen("cRechNr", Value(belegnr));
            artZeile = pad(art, 1) + (betrag < 0 ? "J" : "Z");
          }
        }
        if (!ok) {
          if (gesperrt) rech.runlock(gesperrt);
          if (paypalZeile) varSetzen("c_hwahl", Value(hwahl));
          zurueck(z, "Betrag ist gr\x94sser als OP-Betrag");
          continue;
        }
      }
      // a new open item, appended under the creation lock after its key is tested there
      std::unique_ptr<NeuerPosten> einheit;
      const std::string konto = feld(z, "KONTONR");
      const bool neu = !zahlung && !teil && !leer(art) && !nichtDa(QXSEEK("KTO", 2, Value(pad(art, 1) + konto)));
      if (neu) {
        const bool blockSperre = bloecke.postenSperre(rech);
        bloecke.zeileSichern();
        table::WorkArea& k = satz::areaOf("KTO", "BuchExc_Buch");
        const std::string ktoZkode = feld(k, "ZKODE"), suchkode = feld(k, "SUCHKODE"), vnr = feld(k, "VNR");
        const bool sammelKonto = feld(k, "SAMMEL") == "J";
        einheit = std::make_unique<NeuerPosten>();
        bool doppelt = false, ohneNotiz = false;
        const std::string nkey = opKey(art, belegnr, fart, konto);
        {
          table::selectArea(rech.number());
          std::optional<ErstellSperre> sperre;
          if (!blockSperre) sperre.emplace(rech);
          if (!bloecke.postenGelesenUnterSperre()) {
            rech.refresh();
            if (table::NtxIndex* i = rech.index(1)) i->refresh();
          }
          doppelt = !nichtDa(QXSEEK("RECH", 1, Value(nkey))) || !nichtDa(QXSEEK("ALTR", 1, Value(nkey)));
          if (!doppelt) ohneNotiz = !NeuerPosten::notieren(rech, rech.lastRec() + 1, art, belegnr, fart, konto);
          if (!doppelt && !ohneNotiz) {
            table::selectArea(rech.number());
            satzadd();
            fibu::text(rech, "ART", art);
            fibu::text(rech, "FART", fart);
            fibu::text(rech, "KONTONR", konto);
            fibu::text(rech, "NUMMER", belegnr);
            rech.flush();
          }
        }
        if (doppelt || ohneNotiz) {
          einheit.reset();
          if (paypalZeile) varSetzen("c_hwahl", Value(hwahl));
          zurueck(z, doppelt ? "Rg./Gut existiert bereits" : "QXRECH.NEU ist nicht beschreibbar");
          continue;
        }
        fibu::text(rech, "FREMDNR", feld(z, "FREMDNR"));
        fibu::text(rech, "DATUM", textVar("cBelDat"));
        fibu::text(rech, "SACHBE", satz::publicText("cp_sbnr"));
        fibu::text(rech, "ZKODE", leer(textVar("cZkode")) ? ktoZkode : textVar("cZkode"));
        fibu::text(rech, "SUCHKODE", suchkode);
        fibu::text(rech, "GKONTONR", textVar("cGKontoNr"));
        fibu::text(rech, "ST_SCHL", textVar("cStSchl"));
        fibu::text(rech, "PERIODE", periode);
        geldFallsDa(rech, "BETRAG", std::fabs(betrag));
        geldFallsDa(rech, "ST_BETRAG", std::fabs(varZahl("nSTBetrag")));
        fibu::text(rech, "VNR", leer(feld(z, "VNR")) ? vnr : feld(z, "VNR"));
        fibu::text(rech, "FRIST", trim(feld(z, "FRIST")));
        geldFallsDa(rech, "BIS_ZAHL", zahl(z, "BIS_ZAHL"));
        if (!leer(feld(z, "SK_DAT")) && zahl(z, "SK_PROZ") != 0 && leer(feld(rech, "ZKODE"))) {
          fibu::text(rech, "ZKODE", "M");
          fibu::text(rech, "SK_DAT", trim(feld(z, "SK_DAT")));
          geldFallsDa(rech, "SK_PROZ", zahl(z, "SK_PROZ"));
        }
        lang::callFunction("DefZkode", {});
        if (sammelKonto) adressenBenutzt = true, einmalAdresse(z, rech, art);
        table::selectArea(rech.number());
        updFibu("QXRECH.DBF", "N", rechText(rech));
        rech.unlock();
        table::selectArea(z.number());
      }
      // the split line of a cost centre
      const bool splitZeile = !leer(textVar("cKST")) && (teil || (neu && ohneMarke && varWahr("tfSkontoKst")));
      if (splitZeile) {
        const double b = teil ? std::fabs(betrag) : std::fabs(betrag);
        f.anhaengen(satz::areaOf("SPLIT", "BuchExc_Buch"),
                    {{"ART", Value(art)},
                     {"FART", Value(fart)},
                     {"NUMMER", Value(belegnr)},
                     {"ST_SCHL", Value(textVar("cStSchl"))},
                     {"BETRAG", geldWert(fart == "R" ? b : -b)},
                     {"KST", Value(textVar("cKST"))}},
                    "QXSPLIT.DBF", "N", "QX Splitt " + fart + " " + belegnr);
      }
      {
        // (on the server the row's part holds its lines: the journal opens
        // no savepoint of its own, and a refused row is taken back at once)
        bloecke.zeileSichern();
        ImTeilDesAufrufers imTeil;
        BuchungsGruppe gruppe;
        folgenGeben(std::move(f));
        const std::string kind = teil ? pad(art, 1) + "U" : artZeile;
        table::selectArea(satz::areaOf("BUCH", "BuchExc_Buch").number());
        ok = zeile(kind, soll, haben, betrag, text, ohneMarke ? std::string("SH") : feld(z, "SH"));
        if (ok && paypal != 0) {
          varSetzen("cKST", Value(feld(z, "PAY_KST")));
          varSetzen("cRechNr", Value(""));
          varSetzen("cStSchl", Value(""));
          varSetzen("nSTBetrag", Value(0));
          ok = buchAdd(pad(art, 1) + pad(fart, 1), feld(z, "PAY_KTONR"), haben, paypal, "", 0, text, "", 0);
        }
        if (folgenZurueck()) ok = false;
        if (ok) ok = gruppe.schreiben();
        if (!ok) bloecke.zeileZuruecknehmen();
      }
      if (einheit) einheit->abschliessen();
      if (gesperrt) rech.runlock(gesperrt);
      if (paypalZeile) varSetzen("c_hwahl", Value(hwahl));
      std::string fehler;
      if (ok) bloecke.naechsteVorauslesen(z, quelle, imBlock.size());
      if (!ok) fehler = buchAddFehler();
      else if (std::string grund; !bloecke.zeileAbschliessen(grund))
        ok = false, fehler = "Die Buchung ist auf dem Server nicht abzuschlie\xe1" "en: " + grund;
      table::selectArea(z.number());
      z.goTo(satzNr);
      if (!ok && bloecke.ganz()) {
        // refused in a block posted whole: the block again, row by row, up
        // to this row, refused as it was, and on
        // (only where the journal refused it: a statement the server
      // refused, which spoiled the block, may be another row's)
      if (server::Unit::spoiled()) verweigert.reset();
      else verweigert = Verweigert{satzNr, fehler, lang::getVariable("cSplitNr")};
        bloecke.verwerfen();
        blockNochmal();
        continue;
      }
      if (!ok) {
        // (a row before the one refused in the block posted whole refused
        // now: what follows it no longer stands as it did then)
        verweigert.reset();
        abweisen(fehler, belegnr, marke, ohneMarke, schluss);
        continue;
      }
      // the mark of the clerk's own work table after the unit (on the server
      // after its block's commit): a program that finishes a killed one's
      // booking cannot open that table, and the log of posted rows keeps the
      // row from being posted again
      if (bloecke.aktiv()) {
        imBlock.emplace_back(satzNr, trim(belegnr));
      } else {
        fibu::text(z, "FALSCH", "C");
        z.flush();
      }
      if (schluss) varSetzen("cSplitNr", Value(""));
      ++gebucht;
      varSetzen("nAnzB", Value(gebucht));
      if (imBlock.size() >= ServerBloecke::kZeilen) {
        if (blockSchliessen()) continue;
        z.goTo(satzNr);
      }
      festschreiben.nachZeilen(gebucht);
    } catch (const std::exception& e) {
      // (a statement of a block posted whole refused by the server, which
      // the row's next round trip reports: the block again, row by row,
      // where it is the row's own part that is refused)
      const bool vomServer =
          dynamic_cast<const table::TableError*>(&e) || dynamic_cast<const lang::RuntimeError*>(&e);
      if (!bloecke.ganz() || !vomServer) throw;
      verweigert.reset();
      bloecke.verwerfen();
      blockNochmal();
    }
  }
  festschreiben.jetzt();
  char zahlText[32];
  std::snprintf(zahlText, sizeof zahlText, "%4lld", gebucht);
  meldung(std::string(zahlText) + ". Buchungen erstellt !");
  if (!nichtGebucht.empty()) {
    std::string liste;
    for (const std::string& b : nichtGebucht) liste += (liste.empty() ? "" : ", ") + b;
    meldung(std::to_string(nichtGebucht.size()) + " Zeile(n) nicht gebucht (Fehlertext der Zeile): " + liste);
  }
  {
    // (on the server the closed tables' locks go together, in one statement)
    table::CloseRun zusammen;
    CLOSEPERIODE();
    if (!adressenBenutzt) unberuehrtLassen(geliehen, {"SAMM", "ADR"});
    ifclosedbfAll(geliehen);
  }
  table::selectArea("ZWIEXC");
  z.setOrder(1);
  z.goTop();
  return 7;
}

}  // namespace qx::fibu::imp

namespace {
using qx::lang::Value;
QX_FUNCTION(BuchExc_Buch) { return Value(static_cast<long long>(qx::fibu::imp::BuchExc_Buch())); }
}  // namespace
