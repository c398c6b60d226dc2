// The proposal of the direct-debit and credit-note runs (LAST_AUTO): the
// open items of the run's side in due-date order (QXRECH order 5), one
// proposal line per qualifying item, then every account whose lines add up
// to zero or less is taken out again, and the proposal is recounted.
// KZ_1RDIF is the open amount of an item net of the discount the run's
// rule (cSkDef) grants.
//
// An item another clerk holds (RSACHBE) is left out and counted in the
// closing message: a debit must not be collected twice.  Emptying the
// proposal first (cLoeschen "J") frees the items of the removed lines that
// the clerk holds.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <optional>
#include <tuple>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>


#include "basics/function/helpers/datum.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/server/hints.h"
#include "platform/server/unit.h"
#include "platform/table/ntx.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"
#include "qxfibu/zahlung/zahllauf.h"

namespace qx::fibu::zahllauf {

using lang::Value;

namespace {

using textutil::trim;

std::string menueText(const std::string& maske) {
  if (!lang::isFunction("QXMENU")) return {};
  const Value v = lang::callFunction("QXMENU", {Value(maske)});
  return v.isText() ? trim(v.text()) : std::string();
}

bool einzug(const std::string& zkode) {
  return !leer(zkode) && lang::isFunction("ifBank_Einzug") &&
         lang::callFunction("ifBank_Einzug", {Value(zkode)}).isTrue();
}

// Does the discount rule deduct the item's discount?
bool skontoAbziehen(table::WorkArea& r) {
  const std::string def = trim(textVar("cSkDef"));
  if (def == "N") return false;
  if (def == "J" && feld(r, "SK_DAT") < datkurz(textVar("cp_datum"))) return false;
  return true;
}

std::string sechsStellen(std::uint32_t n) {
  std::string s = std::to_string(n);
  return s.size() >= 6 ? s : std::string(6 - s.size(), ' ') + s;
}

// The clerk's hold on the item RECH stands on given up, unless another
// clerk holds it.
void freigeben(table::WorkArea& r, std::uint32_t n) {
  if (n == 0 || n > r.lastRec()) return;
  table::KeepArea keep;
  table::selectArea(r.number());
  r.goTo(n);
  if (r.eof() || !satzlock()) return;
  const std::string h = trim(feld(r, "RSACHBE"));
  if (h.empty() || h == trim(textVar("cp_sbnr"))) text(r, "RSACHBE", " ");
  r.unlock();
}

std::uint32_t satzNr(table::WorkArea& s) {
  const std::string t = trim(feld(s, "SATZNR"));
  const long n = t.empty() ? 0 : std::atol(t.c_str());
  return n > 0 ? static_cast<std::uint32_t>(n) : 0;
}

void indexSatznr(table::WorkArea& s) {
  table::selectArea(s.number());
  lang::callFunction("ORDCREATE", {Value(textVar("cDatei") + ".NTX"), Value(), Value("SATZNR")});
}

// A proposal line for the item RECH stands on, written by the run's
// Zeilenschreiber.
void zeileSchreiben(Zeilenschreiber& z, table::WorkArea& s, table::WorkArea& r, bool gutschriftNegativ) {
  z.anlegen(sechsStellen(r.recno()), false);
  const bool haus = varZahl("CP_FWR") == 0 || leer(feld(r, "FW_KODE")), sk = skontoAbziehen(r);
  if (haus) z.vollHaus(sk);
  else zeileVoll(false, sk);
  if (gutschriftNegativ)
    for (const char* f : {"ZAHLUNG", "SKONTO", "FW_ZAHLUNG", "FW_SKONTO"}) geld(s, f, -zahl(s, f));
  lang::setVariable("nGesZahl", geldWert(chck(varZahl("nGesZahl") + zahl(s, "ZAHLUNG"))));
  lang::setVariable("nFwGesZahl", geldWert(chck(varZahl("nFwGesZahl") + zahl(s, "FW_ZAHLUNG"))));
  s.unlock();
}

bool gesperrt(table::WorkArea& r) {
  const std::string g = feld(r, "GESPERRT");
  return g == "A" || g == "J";
}

bool aufKonto(table::WorkArea& r, const std::string& art, const std::string& konto) {
  return !r.eof() && feld(r, "ART") == pad(art, 1) && pad(feld(r, "KONTONR"), 7) == konto;
}

// The RECH fields the creditor proposal reads for every item, their
// positions looked up once per run (0: the table has no such field, which
// reads as "" or 0 as by name).
struct RechFelder {
  int art, konto, fart, gesperrt, zkode, verband, samm, rsachbe, skDat, skBetrag, frist, betrag, bisZahl, bisSkonto,
      bisGut, bisSons;
  explicit RechFelder(table::WorkArea& r)
      : art(r.fieldPos("ART")), konto(r.fieldPos("KONTONR")), fart(r.fieldPos("FART")),
        gesperrt(r.fieldPos("GESPERRT")), zkode(r.fieldPos("ZKODE")), verband(r.fieldPos("VERBAND")),
        samm(r.fieldPos("SAMMKENN")), rsachbe(r.fieldPos("RSACHBE")), skDat(r.fieldPos("SK_DAT")),
        skBetrag(r.fieldPos("SK_BETRAG")), frist(r.fieldPos("FRIST")), betrag(r.fieldPos("BETRAG")),
        bisZahl(r.fieldPos("BIS_ZAHL")), bisSkonto(r.fieldPos("BIS_SKONTO")), bisGut(r.fieldPos("BIS_GUT")),
        bisSons(r.fieldPos("BIS_SONS")) {}
};

// Blank: nothing but spaces (fibu::leer without a copy).
bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// Is the account text v, cut or filled to 7 places, the account konto (7)?
bool aufSieben(std::string_view v, std::string_view konto) {
  v = v.substr(0, 7);
  return v == konto.substr(0, v.size()) && blank(konto.substr(v.size()));
}

// The proposal's rules as the mask left them, read once per run: the same
// tests as skontoAbziehen, faellig, KZ_RDIF, KZ_1RDIF and lockrech(0) on
// the current item, and the direct-debit terms by code, each code asked once.
// The character fields are read as views of the current record's bytes and
// the numbers straight from them (the values get() gives), on a table file
// as on the server, whose rows the area holds in the same layout.
struct Regeln {
  table::WorkArea& r;
  RechFelder f;
  std::string skDef = trim(textVar("cSkDef")), heute = datkurz(textVar("cp_datum"));
  const bool skDefN = skDef == "N", skDefJ = skDef == "J";
  std::string bisFrist = textVar("cBisFrist"), bisSk = textVar("cBisSkonto"), skFilter = textVar("cSkFilter");
  // (the limits' emptiness, asked of every item, worked out once)
  bool ohneBisFrist = leer(bisFrist), ohneBisSk = leer(bisSk), skFilterB = skFilter == "B";
  std::string sb = trim(textVar("cp_sbnr"));
  std::unordered_map<std::string, bool> einzugNach;
  // The code asked last and its answer: an account's items mostly share
  // their terms, so most items are answered without a look-up.
  std::string letzterKode;
  bool letzterEinzug = false, letzterDa = false;
  // per field position: a character field read from the bytes (its
  // offset and length in the record; a length of 0 for another kind)
  struct Lage {
    std::uint32_t at = 0, len = 0;
  };
  std::vector<Lage> roh;
  mutable std::vector<std::string> wert;

  explicit Regeln(table::WorkArea& a) : r(a), f(a) {
    const std::vector<table::Field>& fs = a.fields();
    roh.assign(fs.size() + 1, Lage{});
    wert.resize(fs.size() + 1);
    for (std::size_t i = 0; i < fs.size(); ++i)
      if (fs[i].type == 'C' && fs[i].len > 0)
        roh[i + 1] = {static_cast<std::uint32_t>(fs[i].offset), static_cast<std::uint32_t>(fs[i].len)};
  }
  std::string_view text(int pos) const {
    if (!pos) return {};
    const Lage l = roh[static_cast<std::size_t>(pos)];
    if (l.len) return std::string_view(r.recordBytes() + l.at, l.len);
    return wertVon(pos);
  }
  // (a field of another kind, its value's text)
  [[gnu::noinline]] std::string_view wertVon(int pos) const {
    return wert[static_cast<std::size_t>(pos)] = feldAn(r, pos);
  }
  double zahl(int pos) const { return r.numberIn(r.recordBytes(), pos); }
  bool gesperrt() const {
    const std::string_view g = text(f.gesperrt);
    return g == "A" || g == "J";
  }
  bool skontoAbziehen() const {
    if (skDefN) return false;
    return !(skDefJ && text(f.skDat) < heute);
  }
  double offen() const {
    return chck(zahl(f.betrag) - (zahl(f.bisZahl) + zahl(f.bisSkonto) + zahl(f.bisGut) + zahl(f.bisSons)));
  }
  double offenNetto() const { return skontoAbziehen() ? chck(offen() - zahl(f.skBetrag)) : offen(); }
  // another clerk holds the item
  bool fremd() const {
    const std::string_view h = text(f.rsachbe);
    return !blank(h) && textutil::rtrimView(textutil::ltrimView(h)) != sb;
  }
  bool einzugKode(std::string_view zkode) {
    if (letzterDa && zkode == letzterKode) return letzterEinzug;
    auto it = einzugNach.find(std::string(zkode));
    if (it == einzugNach.end()) it = einzugNach.emplace(std::string(zkode), einzug(std::string(zkode))).first;
    letzterKode.assign(zkode);
    letzterEinzug = it->second;
    letzterDa = true;
    return letzterEinzug;
  }
  // Is the creditor item due under the proposal's date limits?  first:
  // for the account's value (OP_BERECH), second: for a line of its own.
  std::pair<bool, bool> faelligBeide() const {
    bool spaetSk = false;
    if (!ohneBisSk) {
      const std::string_view skDat = text(f.skDat);
      if (!blank(skDat) && skDat <= bisSk && (skFilterB || zahl(f.skBetrag) > 0)) return {true, true};
      spaetSk = skDat > bisSk;
    }
    const bool fristOk = !ohneBisFrist && text(f.frist) <= bisFrist;
    return {fristOk && !(spaetSk && zahl(f.skBetrag) > 0), fristOk && !spaetSk};
  }
  bool faellig(bool fuerWert) const {
    const std::pair<bool, bool> b = faelligBeide();
    return fuerWert ? b.first : b.second;
  }
};

// Sorts v by less, in few steps where v is nearly in order already (the
// items of an account as the file holds them, mostly written in the
// order of their numbers): the entries that go on from the largest so far
// stay where they are, the others are sorted apart and merged in.
template <class T, class Less>
void sortiertFast(std::vector<T>& v, const Less& less) {
  if (std::is_sorted(v.begin(), v.end(), less)) return;
  std::vector<T> lauf, rest;
  lauf.reserve(v.size());
  for (T& x : v) {
    if (lauf.empty() || !less(x, lauf.back())) lauf.push_back(std::move(x));
    else rest.push_back(std::move(x));
  }
  std::sort(rest.begin(), rest.end(), less);
  v.clear();
  std::merge(std::make_move_iterator(lauf.begin()), std::make_move_iterator(lauf.end()),
             std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()), std::back_inserter(v), less);
}

// Can the walk over the side's items along order 2 read them in the
// file's order instead and put them in the order's order after?  On a
// table file whose order 2 holds every record (no FOR condition) under a
// key that begins with the item's kind and account, so that an account's
// items are one run of the order, for a kind of one letter.
bool inDateiFolge(table::WorkArea& r, const std::string& art) {
  if (r.server() || art.size() != 1 || r.orderCount() < 2) return false;
  const table::NtxIndex* idx = r.index(2);
  if (!idx || !leer(idx->forExpr())) return false;
  std::string k;
  for (const char c : r.orderKey(2))
    if (c != ' ') k += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return k.rfind("ART+KONTONR", 0) == 0 && (k.size() == 11 || k[11] == '+');
}

// OP_BERECH over the account cVerKTO with the run's rules read once.
double kontoWert(Regeln& g, const std::string& art, const std::string& konto) {
  table::WorkArea& r = g.r;
  const int ord = r.order();
  table::selectArea(r.number());
  r.setOrder(2);
  r.seek(Value(pad(art, 1) + konto));
  const std::string a1 = pad(art, 1);
  double wert = 0;
  for (; !r.eof() && g.text(g.f.art) == a1 && aufSieben(g.text(g.f.konto), konto); r.skip(1)) {
    if (g.gesperrt() || g.fremd()) continue;
    if (g.text(g.f.fart) != "R") {
      wert -= g.offen();
      continue;
    }
    const double netto = g.offenNetto();
    if (netto <= 0 || g.einzugKode(g.text(g.f.zkode))) continue;
    if (g.faellig(true)) wert += netto;
  }
  r.setOrder(ord);
  return wert;
}

}  // namespace

double OP_BERECH() {
  Regeln g(satz::areaOf("RECH", "OP_BERECH"));
  return kontoWert(g, textVar("cRechArt"), pad(textVar("cVerKTO"), 7));
}

namespace {

// The line that sets the credit note RECH stands on off against the
// account's payments (OP_GUT), made anew or renewed.
void gutschriftZeile(table::WorkArea& r, table::WorkArea& s) {
  lang::setVariable("nAnzDat", Value(varZahl("nAnzDat") + 1));
  const std::string nr = sechsStellen(r.recno());
  table::selectArea(s.number());
  s.seek(Value(nr));
  if (s.eof() || feld(s, "SATZNR") != nr) zeileAnlegen(false);
  lang::setVariable("nGesZahl", geldWert(chck(varZahl("nGesZahl") - zahl(s, "ZAHLUNG"))));
  lang::setVariable("nFwGesZahl", geldWert(chck(varZahl("nFwGesZahl") - zahl(s, "FW_ZAHLUNG"))));
  const bool sk = skontoAbziehen(r);
  const double offen = KZ_RDIF();
  geld(s, "ZAHLUNG", sk ? -chck(offen - zahl(r, "SK_BETRAG")) : -offen);
  geld(s, "SKONTO", sk ? -zahl(r, "SK_BETRAG") : 0);
  text(s, "BANK_KTO", textVar("cBank"));
  text(s, "UML_KTO", textVar("cUmlauf"));
  s.unlock();
  lang::setVariable("nGesZahl", geldWert(chck(varZahl("nGesZahl") + zahl(s, "ZAHLUNG"))));
  lang::setVariable("nFwGesZahl", geldWert(chck(varZahl("nFwGesZahl") + zahl(s, "FW_ZAHLUNG"))));
  table::selectArea(r.number());
}

}  // namespace

int OP_GUT(const std::string& sammKenn) {
  table::WorkArea& r = satz::areaOf("RECH", "OP_GUT");
  table::WorkArea& s = satz::areaOf("SZAHL", "OP_GUT");
  const std::string art = textVar("cRechArt"), konto = pad(textVar("cVerKTO"), 7);
  const bool verband = varWahr("tfVerband");
  table::selectArea(r.number());
  r.setOrder(2);
  r.seek(Value(pad(art, 1) + konto));
  for (; aufKonto(r, art, konto); r.skip(1)) {
    if (gesperrt(r) || feld(r, "FART") == "R" || feld(r, "SAMMKENN") != sammKenn ||
        (verband && feld(r, "VERBAND") != textVar("cVerband")))
      continue;
    gutschriftZeile(r, s);
  }
  return 0;
}

namespace {

// The most items one part of a proposal's claims on the server takes:
// each claim is a record written, and so is its line where the work table
// is on the server too (a record a unit writes stays locked to its commit,
// see server::kRecordsPerUnit).
std::size_t postenJeTeil(const table::WorkArea& s) {
  return std::max<std::size_t>(1, server::kRecordsPerUnit / (s.server() ? 2 : 1));
}

// A part's items read together at the start of its unit and, where the run
// claims or gives them up record by record (not under the file lock), those
// among them that the clerk halter holds (RSACHBE, field position rsachbe;
// "": the free ones, to claim them) locked together.  Nothing where the
// open items are not on the server.  RECH is left on the part's last item.
void teilLesen(table::WorkArea& r, int rsachbe, const std::vector<std::uint32_t>& saetze, bool mitSperren,
               const std::string& halter = "") {
  server::SeekHints* hinweise = r.server() ? server::seekHints(r.server()) : nullptr;
  if (!hinweise) return;
  hinweise->willRead(saetze);
  if (!mitSperren || rsachbe <= 0) return;
  const table::Field& fd = r.fields()[static_cast<std::size_t>(rsachbe - 1)];
  std::vector<std::uint32_t> sperren;
  for (const std::uint32_t n : saetze) {
    r.goTo(n);
    if (!r.eof() && textutil::rtrimView(textutil::ltrimView(std::string_view(
                        r.recordBytes() + fd.offset, static_cast<std::size_t>(fd.len)))) == halter)
      sperren.push_back(n);
  }
  hinweise->willLockRecords(sperren);
}

// A part's items read again together for their lines after the part's
// commit, in a read snapshot that `lesen` holds (they are the clerk's
// now).  Nothing inside a unit (the part's own reads serve) or where the
// open items are not on the server.
void nachDerEinheitLesen(table::WorkArea& r, const std::vector<std::uint32_t>& saetze,
                         std::optional<server::Snapshot>& lesen) {
  if (!r.server() || server::Unit::active() || saetze.empty()) return;
  lesen.emplace();
  teilLesen(r, 0, saetze, false);
}

// The lines of a part whose unit the server refused go again (blanked for
// the table's next line; where the work table is on the server they went
// with the unit).
void zeilenWeg(table::WorkArea& s, const std::vector<std::uint32_t>& zeilen) {
  table::KeepArea keep;
  table::selectArea(s.number());
  for (const std::uint32_t z : zeilen) {
    s.goTo(z);
    if (!s.eof() && !s.deleted()) delsatz();
  }
  s.flush();
}

// Takes back what a proposal made (an account's in KZ_AUTO, the accounts
// of zero or less in LAST_AUTO): the lines go first, then the items claimed
// are free again (the clerk's claims, sb, in the field RSACHBE at position
// rsachbe), on the server in units of at most server::kRecordsPerUnit
// records; a run cut off meanwhile leaves claims without lines, never a
// line whose item is free.  dateiSperre: the run holds RECH's file lock,
// under which a claim is given up without a record lock.  False with the
// reason when a unit's commit was refused.
bool zuruecknehmen(table::WorkArea& r, table::WorkArea& s, const std::string& sb, int rsachbe, bool dateiSperre,
                   const std::vector<std::uint32_t>& zeilen, const std::vector<std::uint32_t>& beansprucht,
                   std::string& grund) {
  const bool amServer = r.server() != nullptr || s.server() != nullptr;
  std::optional<server::Unit> einheit;
  std::size_t drin = 0;
  bool ok = true;
  // (room for one more record in the unit; true when it began a unit)
  auto platz = [&] {
    if (!amServer) return false;
    if (einheit && drin >= server::kRecordsPerUnit) {
      if (!einheit->commit(grund)) ok = false;
      einheit.reset();
    }
    const bool neu = !einheit;
    if (neu) {
      einheit.emplace();
      drin = 0;
    }
    ++drin;
    return neu;
  };
  {
    table::KeepArea keep;
    table::selectArea(s.number());
    for (const std::uint32_t z : zeilen) {
      platz();
      s.goTo(z);
      if (!s.eof() && !s.deleted() && satzlock()) {
        delsatz();
        s.unlock();
      }
    }
    s.flush();
  }
  for (std::size_t i = 0; i < beansprucht.size(); ++i) {
    const std::uint32_t n = beansprucht[i];
    if (platz() || i == 0) {
      // the claims the unit has room for read together, the clerk's locked together
      const std::size_t bis = std::min(beansprucht.size(), i + server::kRecordsPerUnit + 1 - drin);
      teilLesen(r, rsachbe, std::vector<std::uint32_t>(beansprucht.begin() + static_cast<std::ptrdiff_t>(i),
                                                        beansprucht.begin() + static_cast<std::ptrdiff_t>(bis)),
                !dateiSperre, sb);
    }
    if (!dateiSperre) {
      freigeben(r, n);
      continue;
    }
    r.goTo(n);
    if (!r.eof() && trim(feld(r, "RSACHBE")) == sb) r.put(rsachbe, Value(" "));
  }
  if (einheit && !einheit->commit(grund)) ok = false;
  return ok;
}

}  // namespace

int KZ_AUTO() {
  table::WorkArea& r = satz::areaOf("RECH", "KZ_AUTO");
  table::WorkArea& s = satz::areaOf("SZAHL", "KZ_AUTO");
  lang::PrivateScope scope;
  for (const char* n : {"cBisFrist", "cBisSkonto"}) lang::declarePrivate(n, Value(std::string(8, ' ')));
  lang::declarePrivate("nVBetrag", Value(0));
  lang::declarePrivate("nBBetrag", Value(0));
  lang::declarePrivate("cVKontonr", Value(std::string(7, ' ')));
  lang::declarePrivate("cBKontonr", Value(std::string(7, ' ')));
  lang::declarePrivate("nMaxBetrag", Value(0));
  lang::declarePrivate("cSkDef", Value(std::string("J")));
  lang::declarePrivate("cSkFilter", Value(std::string(" ")));
  lang::declarePrivate("nAnzDat", Value(0));
  lang::declarePrivate("cSatznr", Value(std::string()));
  lang::setVariable("n_lkey", Value(0));
  if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value("FI KZ AUTO")});
  if (lkey() == 27) {
    if (menueText("FI KZ LOESCH").rfind('J', 0) == 0) {
      // The lines go first, then their items are free again (a run cut off
      // between leaves claims without lines, which the next proposal takes,
      // never a line whose item is free).
      std::vector<std::uint32_t> weg, posten;
      table::selectArea(s.number());
      for (s.goTop(); !s.eof(); s.skip(1))
        if (!s.deleted()) {
          weg.push_back(s.recno());
          if (const std::uint32_t n = satzNr(s)) posten.push_back(n);
        }
      std::string grund;
      if (!zuruecknehmen(r, s, trim(textVar("cp_sbnr")), r.fieldPos("RSACHBE"), false, weg, posten, grund))
        sepa::meldung("Zahlungsvorschlag: Die Posten des geleerten Vorschlags k\x94nnen auf dem Server nicht "
                      "freigegeben werden: " + grund);
      lang::setVariable("nGesZahl", geldWert(0));
      lang::setVariable("nFwGesZahl", geldWert(0));
    }
    return 1;
  }
  if (leer(textVar("cBisFrist") + textVar("cBisSkonto") + textVar("cVKontonr") + textVar("cBKontonr")) &&
      chck(varZahl("nVBetrag") + varZahl("nBBetrag") + varZahl("nMaxBetrag")) == 0)
    return 0;
  if (leer(textVar("cBKontonr"))) lang::setVariable("cBKontonr", Value(textVar("cVKontonr")));
  lang::declarePrivate("cFilter", Value(filterBauen()));
  lang::declarePrivate("cVerKTO", Value(std::string()));
  lang::declarePrivate("cSammKenn", Value(std::string()));
  lang::declarePrivate("nOPRec", Value(0));
  lang::declarePrivate("nOP", Value(0));
  const std::string art = textVar("cRechArt"), druck = textVar("cDruckArt"), filter = textVar("cFilter");
  const std::string vk = pad(textVar("cVKontonr"), 7), bk = pad(textVar("cBKontonr"), 7);
  const bool mitKontoBereich = !leer(vk);
  const std::string skFilter = textVar("cSkFilter");
  const bool verband = varWahr("tfVerband"), azv = textVar("cAZVZahlung") == "AZV";
  const double vBetrag = varZahl("nVBetrag"), bBetrag = varZahl("nBBetrag"), maxBetrag = varZahl("nMaxBetrag");
  // Accounts with due items that were not proposed because their credit
  // notes outweigh the invoices: the clerk is told when nothing came of it.
  std::vector<std::pair<std::string, double>> ohneWert;
  const double anzVorher = varZahl("nAnzDat");
  // Per item the rules are read from the run's copy (Regeln); what depends
  // on the payee alone (bank details, the filter, which reads the account
  // and the one-time address only, as filterBauen makes it) is worked out
  // once per account and one-time address.  RECH is placed on the item
  // again only after a step that moved it.
  Regeln g(r);
  const RechFelder& f = g.f;
  const std::string art1 = pad(art, 1);
  const bool druckBank = druck == "D" || druck == "U";
  struct Empfaenger {
    bool bankDa = false, ohneBank = false, filterOk = true;
  };
  lang::ExprRef filterAusdruck;  // compiled at the first payee
  // The payee's facts for the item RECH stands on: its bank details (by
  // account) and the filter (the filter's account and one-time address).
  auto empfaengerVon = [&](const std::string& konto) {
    Empfaenger e;
    if (table::WorkArea* bank = table::areaByAlias("BANK")) {
      const Value v = QXSEEK("BANK", 1, Value(konto));
      e.bankDa = !(v.isText() && v.text() == kEofMarker) && !bank->eof();
      const bool inland = leer(feld(*bank, "BANKNAME")) || leer(feld(*bank, "BANKKONTO")) || leer(feld(*bank, "BLZ"));
      const bool sepaLeer = leer(feld(*bank, "BIC")) || leer(feld(*bank, "IBAN"));
      e.ohneBank = (druckBank && inland && sepaLeer) || (azv && sepaLeer);
    }
    if (!leer(filter)) {
      table::KeepArea keep;
      table::selectArea(r.number());
      if (!filterAusdruck) filterAusdruck = lang::compile(filter);
      e.filterOk = filterAusdruck->eval().isTrue();
    }
    return e;
  };
  // The run holds the open items under one file lock when it can have it:
  // each item it proposes is then claimed inside that lock instead of under
  // a record lock of its own (lockrech(1)); the claims are written with the
  // records and the lock is given up at the end.  When another clerk holds
  // a lock the items are claimed one by one.
  table::selectArea(r.number());
  struct DateiSperre {
    table::WorkArea& r;
    bool an;
    ~DateiSperre() {
      if (an) r.unlock();
    }
  } sperre{r, r.flock()};
  const int rsachbeLen = f.rsachbe ? r.fields()[static_cast<std::size_t>(f.rsachbe - 1)].len : 0;
  const Value sbWert(g.sb.substr(0, static_cast<std::size_t>(std::max(rsachbeLen, 0))));
  auto beanspruchen = [&] {
    if (!sperre.an) return lockrech(1);
    if (g.fremd()) return false;
    if (rsachbeLen > 0 && blank(g.text(f.rsachbe)) && !r.eof()) r.putText(f.rsachbe, sbWert.text());
    return true;
  };
  // The lines are written with the field positions looked up once; the
  // counts and totals of the run are kept here and given to their
  // variables after each account's lines (before anything that reads them).
  Zeilenschreiber zeilen(s, r);
  // A work table opened for this clerk alone that held no line when the run
  // began cannot hold a line of an invoice before the run writes it (each
  // invoice is taken once): it is not searched for one.
  const bool ohneAlteZeilen = !s.shared() && !s.server() && s.lastRec() == 0;
  const std::string cVerband = textVar("cVerband");
  const bool ohneVerband = leer(cVerband);
  // One walk over the side's items, account by account: each account's
  // value (as OP_BERECH counts it), the items the rules take and the
  // credit notes OP_GUT would set off, in the account's order.  The walk
  // is not broken off for an account's lines and claims: they follow it,
  // account by account in the same order, so that on the server the items
  // are read once, in one run of ever larger windows (a walk begun again
  // at the next account would read again what its last window had read).
  // A claim changes only its own account's items, which the walk has left.
  // On a table file the walk reads the items in the file's order and puts
  // them in the order's order after (see below).
  // (an item's one-time address: len bytes at `at` in its account's
  // `adressen`)
  struct Kandidat {
    std::uint32_t rec;
    std::uint32_t at, len;
  };
  struct Konto {
    std::string konto;
    double wert = 0;
    std::vector<Kandidat> kandidaten, gutschriften;
    std::string adressen;
    const std::string* pool = nullptr;  // the addresses' text when not adressen (the walk's pool)
  };
  const auto sammVon = [](const Konto& kt, const Kandidat& k) {
    return std::string_view(kt.pool ? *kt.pool : kt.adressen).substr(k.at, k.len);
  };
  // What the item RECH stands on gives its account: a credit note OP_GUT
  // would set off, its part of the account's value (OP_BERECH), a line of
  // its own.  kontoVon() gives its account (as 7 places), empfaenger()
  // its payee's facts; both are asked only for an item that may be
  // proposed.
  struct Befund {
    bool gutschrift = false, wertDa = false, kandidat = false;
    double beitrag = 0;
  };
  auto befund = [&](const auto& kontoVon, const auto& empfaenger) {
    Befund b;
    const bool rechnung = g.text(f.fart) == "R";
    // An invoice due neither for the account's value nor for a line adds
    // nothing, whoever holds it: most of a large office's items are not
    // due yet, and are passed over on their dates alone.
    std::pair<bool, bool> faellig{false, false};
    if (rechnung) {
      faellig = g.faelligBeide();
      if (!faellig.first && !faellig.second) return b;
    }
    const bool gesperrt = g.gesperrt(), fremd = g.fremd();
    const bool imVerband = !verband || g.text(f.verband) == cVerband;
    b.gutschrift = !gesperrt && !rechnung && imVerband;
    // Is the invoice due, for the account's value and for a line of its
    // own?  Its open amount net of the discount the rule grants, and
    // whether its terms are a direct debit, are asked only where it
    // counts: most of a large office's items are not due yet.
    const bool frei = !gesperrt && !fremd;
    bool faelligWert = false, faelligZeile = false;
    if (frei && rechnung) std::tie(faelligWert, faelligZeile) = faellig;
    faelligZeile = faelligZeile && imVerband;
    const double netto = faelligWert || faelligZeile ? g.offenNetto() : 0;
    if (frei) {
      if (!rechnung) {
        b.wertDa = true;
        b.beitrag = -g.offen();
      } else if (faelligWert && netto > 0 && !g.einzugKode(g.text(f.zkode))) {
        b.wertDa = true;
        b.beitrag = netto;
      }
    }
    // the item rules (an invoice, free, of the association, due)
    if (!faelligZeile || netto < 0) return b;
    const Empfaenger& empf = empfaenger();
    if ((!empf.bankDa && druckBank) || g.einzugKode(g.text(f.zkode))) return b;
    if (mitKontoBereich && (kontoVon() < vk || kontoVon() > bk)) return b;
    if (!empf.filterOk) return b;
    const double skBetrag = g.zahl(f.skBetrag);
    if ((skFilter == "M" && skBetrag != 0) || (skFilter == "O" && skBetrag == 0)) return b;
    if (empf.ohneBank) return b;
    b.kandidat = true;
    return b;
  };
  std::vector<Konto> konten;
  std::string walkPool;  // (the file-order walk's keys and addresses; konten point into it)
  if (inDateiFolge(r, art)) {
    // The items in the file's order, each block of the table read once
    // (the accounts' items lie mixed in the file: a walk account by
    // account along the order read the file again for every account),
    // then each account's items that count put in the order's order (by
    // their key, equal keys by record number, as the order has them) and
    // the accounts in the order's order: what the walk along the order
    // gives, in the same order.  The payee's facts are worked out once
    // per account and one-time address.
    // (an item's key, as wide as the order's keys, and its one-time address
    // behind it in the walk's pool)
    struct Eintrag {
      std::uint32_t at;  // the key at pool[at], the address (sammLen bytes) behind it
      std::uint32_t rec, sammLen;
      Befund b;
    };
    // The entries of all accounts and their keys and addresses go into one
    // array and one text, their room taken at once for every record of the
    // table: untouched room costs nothing, and the pages come as they are
    // written, once (grown by doubling, each account's entries were copied
    // into fresh memory again and again).  An account keeps the numbers of
    // its entries.
    std::vector<Eintrag> alle;
    std::string& pool = walkPool;
    const std::size_t keyLen = static_cast<std::size_t>(r.index(2)->keySize());
    alle.reserve(r.lastRec());
    pool.reserve(static_cast<std::size_t>(r.lastRec()) * (keyLen + (f.samm ? static_cast<std::size_t>(r.fields()[static_cast<std::size_t>(f.samm - 1)].len) : 0)));
    struct Sammlung {
      std::string konto;
      std::vector<std::uint32_t> eintraege;  // in alle
      std::unordered_map<std::string, Empfaenger> empf;  // by one-time address
      const std::string* letzteSamm = nullptr;             // the address asked last and its facts
      const Empfaenger* letzterEmpf = nullptr;
    };
    std::deque<Sammlung> sammlungen;  // (its elements stay where they are: they point into themselves)
    std::unordered_map<std::string, std::size_t> nachKonto;
    // The accounts met last, tried before the map: the items of a few
    // accounts at a time lie mixed in the file.
    constexpr std::size_t kZuletzt = 4;
    std::size_t zuletzt[kZuletzt];
    std::size_t zuletztDa = 0;
    auto sammlung = [&](std::string_view feldKonto) -> Sammlung& {
      for (std::size_t i = 0; i < zuletztDa; ++i) {
        Sammlung& sm = sammlungen[zuletzt[i]];
        if (aufSieben(feldKonto, sm.konto)) {
          if (i) std::swap(zuletzt[i], zuletzt[i - 1]);
          return sm;
        }
      }
      std::string konto = pad(feldKonto, 7);
      const auto [it, neu] = nachKonto.try_emplace(konto, sammlungen.size());
      if (neu) sammlungen.push_back({std::move(konto), {}, {}, nullptr, nullptr});
      if (zuletztDa < kZuletzt) ++zuletztDa;
      std::move_backward(zuletzt, zuletzt + zuletztDa - 1, zuletzt + zuletztDa);
      zuletzt[0] = it->second;
      return sammlungen[it->second];
    };
    r.setOrder(0);
    // (each record as the cache holds it: recordBytes() and exprRecno() give it)
    r.walkRecords([&] {
      if (g.text(f.art) != art1) return;
      Sammlung* konto = nullptr;  // (looked up where it counts)
      const auto zuKonto = [&]() -> Sammlung& {
        if (!konto) konto = &sammlung(g.text(f.konto));
        return *konto;
      };
      const std::string_view samm = g.text(f.samm);
      const Befund b = befund([&]() -> const std::string& { return zuKonto().konto; }, [&]() -> const Empfaenger& {
        Sammlung& sm = zuKonto();
        if (!sm.letzteSamm || *sm.letzteSamm != samm) {
          auto e = sm.empf.find(std::string(samm));
          if (e == sm.empf.end()) e = sm.empf.emplace(std::string(samm), empfaengerVon(sm.konto)).first;
          sm.letzteSamm = &e->first;
          sm.letzterEmpf = &e->second;
        }
        return *sm.letzterEmpf;
      });
      if (!(b.gutschrift || b.wertDa || b.kandidat)) return;
      Sammlung& sm = zuKonto();
      const std::uint32_t rec = r.exprRecno();
      const std::string key = r.keyOf(2, r.recordBytes(), rec);
      sm.eintraege.push_back(static_cast<std::uint32_t>(alle.size()));
      alle.push_back({static_cast<std::uint32_t>(pool.size()), rec, static_cast<std::uint32_t>(samm.size()), b});
      pool.append(key, 0, keyLen).append(keyLen - std::min(keyLen, key.size()), ' ').append(samm);
    });
    r.setOrder(2);
    std::vector<Sammlung*> folge;
    for (Sammlung& sm : sammlungen) {
      if (sm.eintraege.empty()) continue;
      // by key, equal keys by record number (the order's order)
      const char* p = pool.data();
      const Eintrag* a = alle.data();
      const auto vor = [p, a, keyLen](std::uint32_t i, std::uint32_t j) {
        const Eintrag &x = a[i], &y = a[j];
        const int c = std::memcmp(p + x.at, p + y.at, keyLen);
        return c < 0 || (c == 0 && x.rec < y.rec);
      };
      sortiertFast(sm.eintraege, vor);
      folge.push_back(&sm);
    }
    // (an account's items are one run of the order: its first key places it)
    std::sort(folge.begin(), folge.end(), [&](const Sammlung* x, const Sammlung* y) {
      return std::memcmp(pool.data() + alle[x->eintraege.front()].at, pool.data() + alle[y->eintraege.front()].at, keyLen) < 0;
    });
    for (Sammlung* sm : folge) {
      Konto kt{sm->konto, 0, {}, {}, {}, &pool};
      kt.kandidaten.reserve(sm->eintraege.size());  // (at most one each: not grown by doubling)
      for (const std::uint32_t i : sm->eintraege) {
        const Eintrag& e = alle[i];
        const std::uint32_t at = e.at + static_cast<std::uint32_t>(keyLen);
        if (e.b.gutschrift) kt.gutschriften.push_back({e.rec, at, e.sammLen});
        if (e.b.wertDa) kt.wert += e.b.beitrag;
        if (e.b.kandidat) kt.kandidaten.push_back({e.rec, at, e.sammLen});
      }
      if (!kt.kandidaten.empty()) konten.push_back(std::move(kt));
    }
  } else {
    r.setOrder(2);
    r.seek(Value(art));
    bool empfDa = false;
    std::string empfKonto, empfSamm;
    Empfaenger empf;
    while (!r.eof() && g.text(f.art) == art1) {
      Konto kt{pad(g.text(f.konto), 7), 0, {}, {}, {}, nullptr};
      const std::string& konto = kt.konto;
      for (; !r.eof() && g.text(f.art) == art1 && aufSieben(g.text(f.konto), konto); r.skip(1)) {
        const std::uint32_t rec = r.recno();
        const std::string_view samm = g.text(f.samm);
        const Befund b = befund([&]() -> const std::string& { return konto; }, [&]() -> const Empfaenger& {
          if (!empfDa || empfKonto != konto || empfSamm != samm) {
            empfDa = true;
            empfKonto = konto;
            empfSamm = samm;
            empf = empfaengerVon(konto);
          }
          return empf;
        });
        if (b.gutschrift || b.kandidat) {
          const Kandidat k{rec, static_cast<std::uint32_t>(kt.adressen.size()), static_cast<std::uint32_t>(samm.size())};
          kt.adressen.append(samm);
          if (b.gutschrift) kt.gutschriften.push_back(k);
          if (b.kandidat) kt.kandidaten.push_back(k);
        }
        if (b.wertDa) kt.wert += b.beitrag;
      }
      if (!kt.kandidaten.empty()) konten.push_back(std::move(kt));
    }
  }
  for (Konto& kt : konten) {
    const std::string& konto = kt.konto;
    const std::vector<Kandidat>& kandidaten = kt.kandidaten;
    const std::vector<Kandidat>& gutschriften = kt.gutschriften;
    const double wert = kt.wert;
    // the account step, at the account's first item taken
    const Kandidat& erster = kandidaten.front();
    const std::string_view ersteSamm = sammVon(kt, erster);
    lang::setVariable("cSammKenn", Value(std::string(ersteSamm)));
    lang::setVariable("cVerKTO", Value(konto));
    std::string zahlart;
    if (table::WorkArea* adr = table::areaByAlias("ADR")) {
      const Value v = QXSEEK("ADR", 1, Value(konto));
      if (!(v.isText() && v.text() == kEofMarker) && !adr->eof()) zahlart = trim(feld(*adr, "ZAHLART"));
    }
    lang::setVariable("nOPRec", Value(static_cast<double>(erster.rec)));
    const double op = chck(wert);
    lang::setVariable("nOP", geldWert(op));
    bool nehmen = !((op <= 0 && ohneVerband) || zahlart == "K" ||
                    (maxBetrag > 0 && maxBetrag < varZahl("nGesZahl") + op));
    if (nehmen && !zahlart.empty()) nehmen = zahlart == trim(druck);
    else if (nehmen) nehmen = !((vBetrag > 0 && op < vBetrag) || (bBetrag > 0 && op > bBetrag));
    if (op <= 0 && ohneVerband) ohneWert.emplace_back(trim(konto), op);
    if (nehmen) {
      // The account's claims: its credit notes of the payee first, then
      // its invoices.  On the server, where the run claims record by
      // record, they go in parts, each one unit of at most
      // server::kRecordsPerUnit records written (an item's claim, and its
      // line where the work table is on the server as well): a record
      // locked and written in a unit stays locked to its commit, and the
      // server's lock table holds only some thousands at its default
      // settings.  Under the open items' file lock no record is locked,
      // and the account's claims are one unit: one read of its items, its
      // claims written in blocks of the unit's queue, one commit.  A part's
      // items are read together at its start and, where the run claims
      // record by record, locked together; its claims reach the server with
      // its commit, and the lines of a part follow its commit where the
      // work table is in the folder.  A run cut off between parts and
      // started again goes on where it stopped (an item with its line is
      // passed over; one the clerk claimed but that has no line gets it).
      std::vector<std::pair<std::uint32_t, bool>> posten;  // (item, credit note?)
      for (const Kandidat& k : gutschriften)
        if (sammVon(kt, k) == ersteSamm) posten.emplace_back(k.rec, true);
      for (const Kandidat& k : kandidaten) posten.emplace_back(k.rec, false);
      const bool amServer = r.server() != nullptr;
      const std::size_t jeTeil = amServer && !sperre.an ? postenJeTeil(s) : posten.size();
      table::selectArea(r.number());
      r.setOrder(2);
      // The credit notes are claimed as the invoices are (RSACHBE), so that
      // two clerks' proposals never both set off the same one: one another
      // clerk holds is left out.  Should none of the account's invoices
      // come into the proposal after all (each taken by another clerk
      // meanwhile), the credit notes claimed and the lines made for them
      // here go again, and the run's count and totals are as before them.
      const Value anzVor = lang::getVariable("nAnzDat"), gesVor = lang::getVariable("nGesZahl"),
                  fwGesVor = lang::getVariable("nFwGesZahl");
      // what the account's parts claimed and made (committed ones) and
      // what the current part did
      std::vector<std::uint32_t> beansprucht, gemacht, teilBeansprucht, teilGemacht;
      if (!amServer) {
        // (one part: at most one claim and one line per item)
        teilBeansprucht.reserve(posten.size());
        teilGemacht.reserve(posten.size());
      }
      double anzahl = 0, ges = 0, fwGes = 0;
      bool gezaehlt = false;  // (anzahl, ges and fwGes taken from the variables)
      std::string nr, grund;
      bool rechnungDa = false;  // an invoice of the account is in the proposal
      bool abgelehnt = false;   // a part's commit was refused
      for (std::size_t von = 0; von < posten.size() && !abgelehnt; von += jeTeil) {
        const std::size_t bis = std::min(posten.size(), von + jeTeil);
        std::optional<server::Unit> einheit;
        if (amServer) einheit.emplace();
        if (amServer) {
          std::vector<std::uint32_t> saetze;
          for (std::size_t i = von; i < bis; ++i) saetze.push_back(posten[i].first);
          teilLesen(r, rsachbeLen > 0 ? f.rsachbe : 0, saetze, !sperre.an);
        }
        teilBeansprucht.clear();
        teilGemacht.clear();
        // Each item claimed gets its line (a credit note's, or an invoice's
        // without one).  On the server with the work table in the folder the
        // part's lines follow its commit, so that no line stands there for an
        // item whose claim the server did not take (a line keeps its item out
        // of the next run): an invoice's line is written from what it takes of
        // the item at its claim, a credit note's (which reads the item through
        // the run's functions) from the item read again.  Elsewhere the line
        // follows the claim at once.
        const bool nachDemCommit = einheit && !s.server();
        struct MitZeile {
          std::uint32_t rec;
          bool gutschrift;
          Zeilenschreiber::Vorlage v;  // (an invoice's)
        };
        std::vector<MitZeile> mitZeile;
        // (the line of item rec, RECH on it unless v gives an invoice's line)
        const auto zeileMachen = [&](std::uint32_t rec, bool gutschrift, const Zeilenschreiber::Vorlage* v) {
          if (gutschrift) {
            const std::uint32_t zeilenVor = s.lastRec();
            gutschriftZeile(r, s);
            if (s.lastRec() > zeilenVor) teilGemacht.push_back(s.lastRec());
            return;
          }
          if (!gezaehlt) {
            // (the run's count and totals as the credit notes' lines left them)
            anzahl = varZahl("nAnzDat");
            ges = varZahl("nGesZahl");
            fwGes = varZahl("nFwGesZahl");
            gezaehlt = true;
          }
          ++anzahl;
          if (v) {
            zeilen.schreiben(sechsStellen(rec), true, *v);
          } else {
            zeilen.anlegen(sechsStellen(rec), true);
            zeilen.vollHaus(g.skontoAbziehen());
          }
          teilGemacht.push_back(s.recno());
          s.unlock();
          ges = chck(ges + zeilen.zahlung());
          fwGes = chck(fwGes + zeilen.fwZahlung());
        };
        for (std::size_t i = von; i < bis; ++i) {
          const std::uint32_t rec = posten[i].first;
          table::selectArea(r.number());
          r.goTo(rec);
          const bool frei = rsachbeLen > 0 && blank(g.text(f.rsachbe));
          if (posten[i].second) {
            if (!beanspruchen()) continue;
            if (frei) teilBeansprucht.push_back(rec);
            if (nachDemCommit) mitZeile.push_back({rec, true, {}});
            else zeileMachen(rec, true, nullptr);
            continue;
          }
          nr = sechsStellen(rec);
          bool da = false;
          if (!ohneAlteZeilen) {
            table::KeepArea keep;
            table::selectArea(s.number());
            s.seek(Value(nr));
            da = !s.eof() && feld(s, "SATZNR") == nr;
          }
          rechnungDa = rechnungDa || da;
          if (da || !beanspruchen()) continue;
          if (frei) teilBeansprucht.push_back(rec);
          rechnungDa = true;
          if (nachDemCommit) mitZeile.push_back({rec, false, zeilen.vorlage(g.skontoAbziehen())});
          else zeileMachen(rec, false, nullptr);
        }
        // (under the file lock the last claim is still the current record's
        // change: written now, in the unit)
        if (einheit) r.flush();
        if (einheit && !einheit->commit(grund)) {
          // Nothing of the part reached the server: its lines go again
          // here, and the account's earlier parts are taken back below.
          zeilenWeg(s, teilGemacht);
          abgelehnt = true;
          break;
        }
        if (nachDemCommit) {
          std::vector<std::uint32_t> gutschriften;
          for (const MitZeile& z : mitZeile)
            if (z.gutschrift) gutschriften.push_back(z.rec);
          std::optional<server::Snapshot> lesen;
          nachDerEinheitLesen(r, gutschriften, lesen);
          for (const MitZeile& z : mitZeile) {
            if (z.gutschrift) {
              table::selectArea(r.number());
              r.goTo(z.rec);
            }
            zeileMachen(z.rec, z.gutschrift, z.gutschrift ? nullptr : &z.v);
          }
        }
        beansprucht.insert(beansprucht.end(), teilBeansprucht.begin(), teilBeansprucht.end());
        gemacht.insert(gemacht.end(), teilGemacht.begin(), teilGemacht.end());
      }
      if (abgelehnt || (!rechnungDa && !(beansprucht.empty() && gemacht.empty()))) {
        // (a part refused: the account is proposed whole or not at all)
        if (!zuruecknehmen(r, s, g.sb, f.rsachbe, sperre.an, gemacht, beansprucht, grund)) abgelehnt = true;
        anzahl = anzVor.asDouble();
        ges = gesVor.asDouble();
        fwGes = fwGesVor.asDouble();
        if (abgelehnt) nr.clear();
      } else if (!gezaehlt) {
        anzahl = varZahl("nAnzDat");
        ges = varZahl("nGesZahl");
        fwGes = varZahl("nFwGesZahl");
      }
      if (abgelehnt)
        sepa::meldung("Zahlungsvorschlag: Die Posten des Kontos " + trim(konto) +
                      " k\x94nnen auf dem Server nicht vorgemerkt werden (nicht vorgeschlagen): " + grund);
      if (!nr.empty()) lang::setVariable("cSatznr", Value(nr));
      lang::setVariable("nAnzDat", Value(anzahl));
      lang::setVariable("nGesZahl", geldWert(ges));
      lang::setVariable("nFwGesZahl", geldWert(fwGes));
    }
  }
  if (sperre.an) {
    r.unlock();
    sperre.an = false;
  }
  table::selectArea(r.number());
  r.setOrder(5);
  r.seek(Value(art));
  if (varZahl("nAnzDat") == anzVorher && !ohneWert.empty()) {
    std::string t = "Kein Posten vorgeschlagen: ";
    for (std::size_t i = 0; i < ohneWert.size(); ++i) {
      char b[32];
      std::snprintf(b, sizeof b, "%.2f", ohneWert[i].second);
      std::string betrag = b;
      std::replace(betrag.begin(), betrag.end(), '.', ',');
      t += (i ? ", " : "") + std::string("Konto ") + ohneWert[i].first + " offen " + betrag;
    }
    sepa::meldung(t + " (Gutschriften \x81" "bersteigen die Rechnungen)");
    return 7;
  }
  menueText("FI KZ ZAHL");
  return 7;
}

double KZ_1RDIF() {
  table::WorkArea& r = satz::areaOf("RECH", "KZ_1RDIF");
  return skontoAbziehen(r) ? chck(KZ_RDIF() - zahl(r, "SK_BETRAG")) : KZ_RDIF();
}

int LAST_AUTO() {
  table::WorkArea& r = satz::areaOf("RECH", "LAST_AUTO");
  table::WorkArea& s = satz::areaOf("SZAHL", "LAST_AUTO");
  const std::uint32_t vorher = r.eof() ? 0 : r.recno();
  lang::PrivateScope scope;
  lang::declarePrivate("cBisDat", Value(std::string(8, ' ')));
  lang::declarePrivate("cDatArt", Value(std::string("F")));
  lang::declarePrivate("cSkDef", Value(std::string("J")));
  lang::declarePrivate("cGUT_JN", Value(std::string("N")));
  lang::declarePrivate("cVKontonr", Value(std::string(7, ' ')));
  lang::declarePrivate("cBKontonr", Value(std::string(7, ' ')));
  lang::declarePrivate("nMaxBetrag", Value(0));
  lang::declarePrivate("cLoeschen", Value(std::string("N")));
  lang::declarePrivate("nAnzDat", Value(0));
  lang::setVariable("n_lkey", Value(0));
  if (lang::isFunction("QXEMASK"))
    lang::callFunction("QXEMASK", {Value("FI LD AUTO " + trim(textVar("cRechFArt"))), Value("/ESC=on")});
  if (lkey() == 27) return 0;
  // The proposal emptied first; the items of its lines are free again
  // (after the lines are gone: a run cut off between leaves claims without
  // lines, which the next run proposes again, never a line whose item is
  // free).
  if (trim(textVar("cLoeschen")) == "J") {
    std::vector<std::uint32_t> posten;
    table::selectArea(s.number());
    for (s.goTop(); !s.eof(); s.skip(1))
      if (!s.deleted()) posten.push_back(satzNr(s));
    table::selectArea(s.number());
    s.zap();
    indexSatznr(s);
    s.flush();
    lang::setVariable("nGesZahl", geldWert(0));
    lang::setVariable("nFwGesZahl", geldWert(0));
    std::string grund;
    if (!zuruecknehmen(r, s, trim(textVar("cp_sbnr")), r.fieldPos("RSACHBE"), false, {}, posten, grund))
      sepa::meldung("Zahlungsvorschlag: Die Posten des geleerten Vorschlags k\x94nnen auf dem Server nicht "
                    "freigegeben werden: " + grund);
  }
  if (leer(textVar("cBKontonr"))) lang::setVariable("cBKontonr", Value(textVar("cVKontonr")));
  const std::string vk = pad(textVar("cVKontonr"), 7), bk = pad(textVar("cBKontonr"), 7);
  const std::string rechArt = textVar("cRechArt"), rechFArt = textVar("cRechFArt");
  const std::string bisDat = textVar("cBisDat"), datArt = trim(textVar("cDatArt")), gut = trim(textVar("cGUT_JN"));
  const std::string fakt = textVar("cFactoring");
  const double maxBetrag = varZahl("nMaxBetrag");
  const std::string sb = trim(textVar("cp_sbnr"));
  long fremd = 0;
  Zeilenschreiber schreiber(s, r);
  // The items the walk takes are claimed and given their lines in parts
  // (the KZ_AUTO machinery): on the server each part is one unit of at
  // most postenJeTeil items, whose items are read and the free ones
  // locked together at its start and whose claims reach the server with
  // its commit; in a folder each item is a part of its own, claimed and
  // given its line before the walk goes on.  Where the work table is on
  // the server as well, the part's lines are written in its unit; where it
  // is in the folder, they are written after the commit, so that no line
  // stands in the work table for an item whose claim the server did not
  // take.  A run cut off after a commit and before the part's lines leaves
  // the clerk's claims without lines, which the next run takes (an item
  // the clerk holds is his to propose) and writes; an item with its line
  // is passed over.
  const int rsachbe = r.fieldPos("RSACHBE");
  const std::size_t jeTeil = r.server() ? postenJeTeil(s) : 1;
  struct Posten {
    std::uint32_t rec;
    bool gutschrift;
  };
  std::vector<Posten> offen;  // taken by the walk, not yet claimed
  const auto hausWaehrung = [&] { return varZahl("CP_FWR") == 0 || leer(feld(r, "FW_KODE")); };
  const auto teil = [&] {
    if (offen.empty()) return;
    std::optional<server::Unit> einheit;
    if (r.server()) {
      einheit.emplace();
      std::vector<std::uint32_t> saetze;
      for (const Posten& p : offen) saetze.push_back(p.rec);
      teilLesen(r, rsachbe, saetze, true);
    }
    // the claims, each against the highest amount with the lines of the
    // items claimed before it (a line's payment worked out from its item
    // as the line gets it; an item of a foreign currency under a highest
    // amount is a part of its own, see below)
    const Value gesVor = lang::getVariable("nGesZahl"), fwGesVor = lang::getVariable("nFwGesZahl");
    double ges = varZahl("nGesZahl");
    std::vector<Posten> beansprucht;
    for (const Posten& p : offen) {
      table::selectArea(r.number());
      r.goTo(p.rec);
      if (maxBetrag > 0 && maxBetrag < ges + KZ_1RDIF()) continue;
      // the item reserved under its lock (a clerk who took it meanwhile keeps it)
      if (!lockrech(1)) {
        ++fremd;
        continue;
      }
      beansprucht.push_back(p);
      if (maxBetrag > 0 && hausWaehrung()) {
        const double z = schreiber.zahlungHaus(skontoAbziehen(r));
        ges = chck(ges + (p.gutschrift ? -z : z));
      }
    }
    const std::size_t imTeil = offen.size();
    offen.clear();
    std::vector<std::uint32_t> gemacht;
    const auto zeilen = [&] {
      // (after the commit the part's items are read again together, in a
      // read snapshot: they are the clerk's now)
      std::vector<std::uint32_t> saetze;
      for (const Posten& p : beansprucht) saetze.push_back(p.rec);
      std::optional<server::Snapshot> lesen;
      nachDerEinheitLesen(r, saetze, lesen);
      for (const Posten& p : beansprucht) {
        table::selectArea(r.number());
        r.goTo(p.rec);
        zeileSchreiben(schreiber, s, r, p.gutschrift);
        gemacht.push_back(s.recno());
      }
    };
    if (!einheit || s.server()) zeilen();
    std::string grund;
    if (einheit && !einheit->commit(grund)) {
      // Nothing of the part reached the server: its lines go again (made
      // in the unit, they are gone with it on the server) and the run's
      // totals are as before them.
      zeilenWeg(s, gemacht);
      lang::setVariable("nGesZahl", gesVor);
      lang::setVariable("nFwGesZahl", fwGesVor);
      sepa::meldung("Zahlungsvorschlag: " + std::to_string(imTeil) +
                    " Posten k\x94nnen auf dem Server nicht vorgemerkt werden (nicht vorgeschlagen): " + grund);
      return;
    }
    if (einheit && !s.server()) zeilen();
  };
  // the first pass over the side's items by due date
  table::selectArea(r.number());
  r.setOrder(5);
  r.seek(Value(rechArt));
  for (; !r.eof() && feld(r, "ART") == pad(rechArt, 1); r.skip(1)) {
    const std::string konto = pad(feld(r, "KONTONR"), 7);
    if (!leer(vk) && (konto < vk || konto > bk)) continue;
    const std::uint32_t rec = r.recno();
    {
      table::KeepArea keep;
      table::selectArea(s.number());
      s.seek(Value(sechsStellen(rec)));
      if (!s.eof() && feld(s, "SATZNR") == sechsStellen(rec)) continue;
    }
    const std::string zkode = feld(r, "ZKODE");
    if (varWahr("tfFactoring") && lang::isFunction("factoring")) {
      const bool verkauft = lang::callFunction("factoring", {}).isTrue();
      table::selectArea(r.number());
      r.goTo(rec);
      if (verkauft) continue;
    }
    if (!leer(fakt) && !leer(zkode) && fakt.find(trim(zkode)) != std::string::npos) continue;
    if (datArt == "F" && !leer(bisDat) && feld(r, "FRIST") > bisDat) break;
    if (datArt == "S" && (leer(feld(r, "SK_DAT")) || (!leer(bisDat) && feld(r, "SK_DAT") > bisDat))) continue;
    const std::string fart = feld(r, "FART");
    if (gut == "M" && fart == "G" && !einzug(zkode)) continue;
    if ((gut == "J" || gut == "M") && fart == "R" && !einzug(zkode)) continue;
    if ((gut == "J" || gut == "M") && fart != "R" && fart != "G") continue;
    if (gut != "J" && gut != "M" && (fart != pad(rechFArt, 1) || !einzug(zkode))) continue;
    if (feld(r, "GESPERRT") == "J" || KZ_1RDIF() <= 0) continue;
    // an item another clerk holds is his: collected twice otherwise
    const std::string halter = trim(feld(r, "RSACHBE"));
    if (!halter.empty() && halter != sb) {
      ++fremd;
      continue;
    }
    const bool gutschrift = fart == "G" && (gut == "J" || gut == "M");
    if (leer(feld(r, "SAMMKENN")) && !gutschrift && bankDatenFehlen("BANK", Value(konto))) {
      table::selectArea(r.number());
      r.goTo(rec);
      if (menueText("FI KEIN BANK") == "E") {
        // (what the walk took before is proposed)
        teil();
        table::selectArea(s.number());
        if (vorher) r.goTo(vorher);
        return 6;
      }
      continue;
    }
    // (RECH placed on the item again only where a step moved it: on the
    // server a move reads the record again)
    table::selectArea(r.number());
    if (r.recno() != rec) r.goTo(rec);
    // Under a highest amount, the line of an item of a foreign currency
    // (its payment converted as the line is made) is known only once it is
    // written: the items before it are claimed and given their lines
    // first, and it is a part of its own.
    const bool einzeln = maxBetrag > 0 && !hausWaehrung();
    if (einzeln) teil();
    offen.push_back({rec, gutschrift});
    if (einzeln || offen.size() >= jeTeil) {
      teil();
      table::selectArea(r.number());
      r.goTo(rec);
    }
  }
  teil();
  // the second pass: accounts of zero or less go, and lines without item
  // (those the accounts leave blank too)
  table::selectArea(s.number());
  s.setOrder(0);
  std::vector<std::pair<std::string, std::uint32_t>> zeilen;
  for (s.goTop(); !s.eof(); s.skip(1))
    if (!s.deleted() && !leer(feld(s, "SATZNR"))) zeilen.emplace_back(feld(s, "VERBAND") + feld(s, "KONTONR"), s.recno());
  std::stable_sort(zeilen.begin(), zeilen.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // (their lines go first, then their items are free again, see
  // zuruecknehmen)
  std::vector<std::uint32_t> wegZeilen, wegPosten;
  for (std::size_t i = 0; i < zeilen.size();) {
    std::size_t j = i;
    double summe = 0;
    for (; j < zeilen.size() && zeilen[j].first == zeilen[i].first; ++j) {
      s.goTo(zeilen[j].second);
      summe = chck(summe + zahl(s, "ZAHLUNG"));
    }
    if (summe <= 0)
      for (std::size_t k = i; k < j; ++k) {
        s.goTo(zeilen[k].second);
        wegZeilen.push_back(zeilen[k].second);
        wegPosten.push_back(satzNr(s));
      }
    i = j;
  }
  if (!wegZeilen.empty()) {
    std::string grund;
    if (!zuruecknehmen(r, s, sb, rsachbe, false, wegZeilen, wegPosten, grund))
      sepa::meldung("Zahlungsvorschlag: Die Posten der Konten ohne Betrag k\x94nnen auf dem Server nicht "
                    "freigegeben werden: " + grund);
  }
  table::selectArea(s.number());
  for (s.goTop(); !s.eof(); s.skip(1))
    if (!s.deleted() && leer(feld(s, "SATZNR"))) s.deleteRecord();
  s.pack();
  indexSatznr(s);
  double ges = 0, fwGes = 0;
  long anzahl = 0;
  s.setOrder(1);
  for (s.goTop(); !s.eof(); s.skip(1)) {
    if (s.deleted()) continue;
    ++anzahl;
    ges += zahl(s, "ZAHLUNG");
    fwGes += zahl(s, "FW_ZAHLUNG");
  }
  s.goTop();
  lang::setVariable("nAnzDat", Value(static_cast<double>(anzahl)));
  lang::setVariable("nGesZahl", geldWert(chck(ges)));
  lang::setVariable("nFwGesZahl", geldWert(chck(fwGes)));
  lang::declarePrivate("nKZFremd", Value(static_cast<double>(fremd)));
  menueText("FI KZ ZAHL");
  if (fremd > 0)
    sepa::meldung(fremd == 1 ? std::string("1 Posten wird von einem anderen Sachbearbeiter gehalten und wurde nicht "
                                           "vorgeschlagen.")
                             : std::to_string(fremd) +
                                   " Posten werden von einem anderen Sachbearbeiter gehalten und wurden nicht vorgeschlagen.");
  if (vorher) r.goTo(vorher);
  return 7;
}

}  // namespace qx::fibu::zahllauf

namespace {
namespace zl = qx::fibu::zahllauf;
}  // namespace

QX_FUNCTION(KZ_1RDIF) { return qx::fibu::geldWert(zl::KZ_1RDIF()); }
QX_FUNCTION(LAST_AUTO) { return qx::lang::Value(zl::LAST_AUTO()); }
QX_FUNCTION(KZ_AUTO) { return qx::lang::Value(zl::KZ_AUTO()); }
QX_FUNCTION(OP_BERECH) { return qx::lang::Value(zl::OP_BERECH()); }
// OP_GUT([cSammKenn]): without it the current item's one-time-address key.
QX_FUNCTION(OP_GUT) {
  const std::string k = args[0].isText() ? args[0].text()
                                         : qx::fibu::feld(qx::satz::areaOf("RECH", "OP_GUT"), "SAMMKENN");
  return qx::lang::Value(zl::OP_GUT(k));
}
