// The closing run's rebuild of one period's totals in a single pass over
// its journal.
//
// The period's journal BUCH is held exclusively by the run, the totals
// QXKTOSUM (debit and credit set to zero, the opening balances kept) and
// the fresh cross-reference lines QXKTO_X with it, so nobody else can post
// while the run sums.  Instead of posting line by line through the totals
// primitive (a seek, a record lock and a write per posting), every line is
// split into the same postings the primitive makes (debit account, credit
// account, the tax accounts of its tax key, the EU tax of its account),
// summed per account in memory with the same rounding after every
// addition, and each totals row is written once at the end; the
// cross-reference lines are appended in journal order, as the primitive
// appends them.  Accounts without a row get one, in the order of their
// first posting, as the primitive would have appended them.
#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "basics/function/helpers/fortschritt.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/error.h"
#include "platform/lang/format.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/server/hints.h"
#include "platform/table/table.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/perioden/intern.h"
#include "qxfibu/perioden/perioden.h"

namespace qx::fibu::perioden {

namespace {

// What the posting of one account needs of its chart record.
using KontoInfo = Kontenplan::Konto;

// The accounts of a tax key (TEXT5: the tax account, TEXT7: a second
// account and its rate for a key that posts without a tax amount).
struct SteuerInfo {
  bool da = false;
  std::string konto, text7;
};

// Sums in cents: every amount posted is a cent amount (a field of two
// decimals or a rounded tax), so the sum in cents is what rounding after
// every addition gives.
struct Summe {
  long long soll = 0, haben = 0, fwSoll = 0, fwHaben = 0;
  long long anzahl = 0;
};

long long cent(double v) { return std::llround(v * 100); }
double betragAus(long long c) { return static_cast<double>(c) / 100; }

// A cross-reference line as the primitive writes it.
struct Verweis {
  std::uint32_t summe;  // index into the accounts in order of first posting
  std::string_view sh;  // "S", "H" or a text the Summierer keeps
  char art;
  std::uint32_t satz;
  double euBetrag;
};

// A blank record in the area's layout.
std::string leererSatz(const table::WorkArea& a) {
  std::size_t laenge = 1;
  for (const auto& f : a.fields())
    laenge = std::max(laenge, static_cast<std::size_t>(f.offset) + static_cast<std::size_t>(f.len));
  std::string rec(laenge, ' ');
  for (const auto& f : a.fields()) table::blankField(f, rec.data());
  return rec;
}

class Summierer {
 public:
  explicit Summierer(Kontenplan* kontenplan) : kontenplan_(kontenplan ? *kontenplan : eigener_) {
    if (table::WorkArea* s = table::areaByAlias("SYSDAT")) heim_ = feld(*s, "FW_AKTFW");
  }

  // One journal line, with the sides VerwPer_BUCH gives it.
  void zeile(std::string_view seiten, std::uint32_t satz, std::string_view stSchl, std::string_view stSH,
             std::string_view lineFw, double betrag, double stBetrag, double fwBetrag, std::string_view soll,
             std::string_view haben) {
    satz_ = satz;
    lineFw_ = lineFw;
    fwBetrag_ = fwBetrag;
    stSchl_ = stSchl;
    steuerArt_.clear();
    if (!leerText(stSchl)) {
      const std::string seite = pad(stSH == "S" ? soll : haben, 7);
      if (!leerText(seite)) steuerArt_ = konto(seite).steuerArt;
    }
    const bool mitSteuer = !leerText(stSchl);
    if (seiten.find('S') != std::string_view::npos)
      posten(soll, "S", betragAus(cent(betrag) - (stSH == "S" && mitSteuer ? cent(stBetrag) : 0)), 'N');
    if (seiten.find('H') != std::string_view::npos)
      posten(haben, "H", betragAus(cent(betrag) - (stSH == "H" && mitSteuer ? cent(stBetrag) : 0)), 'N');
    steuer(stSH, stBetrag, betrag);
  }

  const std::vector<std::string>& konten() const { return konten_; }
  const std::vector<Summe>& summen() const { return summen_; }
  const std::vector<Verweis>& verweise() const { return verweise_; }
  // Room for the cross-reference lines of about `zeilen` journal lines.
  void reserve(std::size_t zeilen) { verweise_.reserve(2 * zeilen); }

 private:
  const KontoInfo& konto(const std::string& nr) { return kontenplan_.konto(nr); }

  // The line's key: the code under the tax kind of the account on the tax
  // side, else the code alone (as the posting finds it).
  const SteuerInfo& schluessel(const std::string& code) {
    const std::string art = steuerArt_;
    auto it = st_.find(code + "|" + art);
    if (it != st_.end()) return it->second;
    SteuerInfo s;
    if ((!leerText(art) && steuerSuchen(code, art)) || steuerSuchen(code)) {
      table::WorkArea& info = satz::areaOf("INFO", "SUMSTEUER");
      s.da = true;
      s.konto = feld(info, "TEXT5").substr(0, 7);
      s.text7 = feld(info, "TEXT7");
    }
    return st_.emplace(code + "|" + art, std::move(s)).first->second;
  }

  // Does the line's key name a second tax account of its own?
  bool eigeneEuSteuer() {
    const SteuerInfo& s = schluessel(stSchl_);
    return s.da && !leerText(s.text7.substr(0, 7));
  }

  // The side as the cross-reference line keeps it: "S" and "H" as they
  // are, another text (from a line's ST_SH) kept once.
  std::string_view seite(std::string_view sh) {
    if (sh == "S") return "S";
    if (sh == "H") return "H";
    return *andereSeiten_.emplace(sh).first;
  }

  // The posting of one amount to one account (the primitive SumKonto).
  void posten(std::string_view kontoText, std::string_view sh, double betrag, char art) {
    const std::string nr = pad(kontoText, 7);
    if (leerText(nr)) return;
    // one lookup for an account posted before; its chart record was read then
    auto it = index_.find(nr);
    if (it == index_.end()) {
      const KontoInfo& neu = konto(nr);
      it = index_.emplace(nr, static_cast<std::uint32_t>(konten_.size())).first;
      konten_.push_back(nr);
      summen_.emplace_back();
      info_.push_back(&neu);
    }
    const KontoInfo& k = *info_[it->second];
    Summe& s = summen_[it->second];
    const bool soll = sh == "S";
    if (soll) s.soll += cent(betrag);
    else s.haben += cent(betrag);
    if (!leerText(k.fwKode) && k.fwKode == lineFw_ && k.fwKode != pad(heim_, k.fwKode.size())) {
      if (soll) s.fwSoll += cent(fwBetrag_);
      else s.fwHaben += cent(fwBetrag_);
    }
    ++s.anzahl;
    verweise_.push_back({it->second, seite(sh), art, satz_, art == 'I' ? betrag : 0.0});
    // (as the posting: only EU fields that name accounts of the chart)
    // (and none for a key that posts the acquisition's taxes itself)
    if (k.da && !leerText(stSchl_) && art != 'I' && !leerText(k.euSoll) && !leerText(k.euHaben) && k.euSatz != 0 &&
        konto(pad(k.euSoll, 7)).da && konto(pad(k.euHaben, 7)).da && !eigeneEuSteuer()) {
      const double e = chck(betrag * k.euSatz / 100);
      const std::string euSoll = k.euSoll, euHaben = k.euHaben;
      posten(euSoll, soll ? "S" : "H", e, 'I');
      posten(euHaben, soll ? "H" : "S", e, 'I');
    }
  }

  // The tax of the line (the primitive SumSteuer).
  void steuer(std::string_view stSH, double stBetrag, double betrag) {
    if (leerText(stSchl_)) return;
    const SteuerInfo& s = schluessel(stSchl_);
    if (!s.da) return;
    if (stBetrag != 0) {
      posten(s.konto, stSH, stBetrag, 'J');
      return;
    }
    const std::string zweites = s.text7.substr(0, 7);
    if (leerText(zweites)) return;
    const double satz = std::strtod(s.text7.size() > 7 ? s.text7.substr(7, 7).c_str() : "", nullptr);
    const double x = chck(betrag * satz / 100);
    const bool soll = stSH == "S";
    const std::string konto = s.konto;
    posten(konto, soll ? "S" : "H", x, 'I');
    posten(zweites, soll ? "H" : "S", x, 'I');
  }

  std::string heim_;
  std::uint32_t satz_ = 0;
  std::string lineFw_, stSchl_, steuerArt_;
  double fwBetrag_ = 0;
  Kontenplan eigener_{"SUMKONTO"};
  Kontenplan& kontenplan_;  // eigener_ or the run's
  std::unordered_map<std::string, SteuerInfo> st_;
  std::unordered_map<std::string, std::uint32_t> index_;
  std::vector<const KontoInfo*> info_;  // by index_: the chart record of each (the chart's entries stay put)
  std::set<std::string, std::less<>> andereSeiten_;
  std::vector<std::string> konten_;
  std::vector<Summe> summen_;
  std::vector<Verweis> verweise_;
};

// ART of the part lines of a split booking, whose side follows ST_SH.
bool splitArt(std::string_view art) {
  return art == " Y" || art == "Y " || art == "DU" || art == "DY" || art == "KU" || art == "KY";
}


// The totals of the period on the database server, written at once:
// every row as it stands in record order (the deleted ones too), its
// debit, credit, currency totals and movements set to zero or, for the
// first row of a posted account, to its account's sums, written in place
// (a row left as it was is not written), the accounts without a row
// appended after them, as in a folder.  The rows are read by number in one
// statement (the caller reads them before the cross-reference lines go)
// and their writes go in blocks inside the period's unit; a
// table the run carried into in the period before has room on its pages
// for the rows' new versions (willRewrite), so the server keeps their index
// entries.  The period's totals before the run stand in for the zeroing a
// folder's run makes before it sums.
bool summenNeuAufServer(table::WorkArea& sum, const std::string& periode, const Summierer& summierer) {
  const Textfeld kp = textfeld(sum, "PERIODE"), kk = textfeld(sum, "KONTONR");
  std::uint32_t anzahl = alleVorlesen(sum);
  if (anzahl == 0) anzahl = sum.lastRec();
  auto pos = [&](const char* name) { return sum.fieldPos(name); };
  const int pSoll = pos("SOLL"), pHaben = pos("HABEN"), pFwSoll = pos("FW_SOLL"), pFwHaben = pos("FW_HABEN"),
            pAnzahl = pos("BEW_ANZ");
  table::KeepArea keep;
  table::selectArea(sum.number());
  // the first row of each period and account, as a seek of its key finds it
  std::unordered_map<std::string, std::uint32_t> zeilen;
  for (std::uint32_t n = 1; n <= anzahl; ++n) {
    sum.goTo(n);
    const char* rec = sum.recordBytes();
    zeilen.try_emplace(std::string(kp.von(rec)) + std::string(kk.von(rec)), n);
  }
  const std::string pp = pad(periode, 6);
  std::vector<const Summe*> ziel(static_cast<std::size_t>(anzahl) + 1, nullptr);
  std::vector<std::size_t> ohneZeile;  // accounts without a row, in the order of their first posting
  for (std::size_t i = 0; i < summierer.konten().size(); ++i) {
    auto it = zeilen.find(pp + summierer.konten()[i]);
    if (it != zeilen.end()) ziel[it->second] = &summierer.summen()[i];
    else ohneZeile.push_back(i);
  }
  const Value null = lang::numberValue(chck(0), 2);
  auto setze = [&](int p, const Value& v) {
    if (p) sum.put(p, v);
  };
  for (std::uint32_t n = 1; n <= anzahl; ++n) {
    sum.goTo(n);
    if (const Summe* s = ziel[n]) {
      setze(pSoll, geldWert(betragAus(s->soll)));
      setze(pHaben, geldWert(betragAus(s->haben)));
      setze(pFwSoll, geldWert(betragAus(s->fwSoll)));
      setze(pFwHaben, geldWert(betragAus(s->fwHaben)));
      setze(pAnzahl, Value(s->anzahl));
    } else {
      for (int p : {pSoll, pHaben, pFwHaben, pFwSoll, pAnzahl}) setze(p, null);
    }
  }
  sum.unlock();
  const auto& felder = sum.fields();
  auto feldDef = [&](const char* name) -> const table::Field* {
    const int p = sum.fieldPos(name);
    return p > 0 ? &felder[static_cast<std::size_t>(p - 1)] : nullptr;
  };
  auto kodiere = [](std::string& rec, const table::Field* f, const Value& v) {
    if (f) table::encodeField(*f, rec.data(), v);
  };
  const std::string leer = leererSatz(sum);
  for (std::size_t i : ohneZeile) {
    const Summe& s = summierer.summen()[i];
    std::string rec = leer;
    kodiere(rec, feldDef("PERIODE"), Value(pp));
    kodiere(rec, feldDef("KONTONR"), Value(summierer.konten()[i]));
    for (const char* f : {"E_SALDO", "FW_E_SALDO"}) kodiere(rec, feldDef(f), geldWert(0));
    kodiere(rec, feldDef("SOLL"), geldWert(betragAus(s.soll)));
    kodiere(rec, feldDef("HABEN"), geldWert(betragAus(s.haben)));
    kodiere(rec, feldDef("FW_SOLL"), geldWert(betragAus(s.fwSoll)));
    kodiere(rec, feldDef("FW_HABEN"), geldWert(betragAus(s.fwHaben)));
    kodiere(rec, feldDef("BEW_ANZ"), Value(s.anzahl));
    sum.appendBytes(rec.data());
  }
  schreibenBeenden(sum);
  return true;
}
}  // namespace

bool summenAusJournal(table::WorkArea& buch, table::WorkArea& info, const std::string& dir,
                      const std::string& periode, bool bewertung, bool fest, int& unveraendert,
                      std::vector<std::uint32_t>& frei, BuchungsPruefung* pruefung, Kontenplan* kontenplan) {
  unveraendert = 0;
  frei.clear();
  const table::WorkArea& t = buch;
  const Textfeld fPeriode = textfeld(t, "PERIODE"), fFibDat = textfeld(t, "FIB_DAT"), fArt = textfeld(t, "ART"),
                 fFwKode = textfeld(t, "FW_KODE"), fSoll = textfeld(t, "SOLL"), fHaben = textfeld(t, "HABEN"),
                 fStSchl = textfeld(t, "ST_SCHL"), fStSH = textfeld(t, "ST_SH");
  const int iBetrag = t.fieldPos("BETRAG"), iStBetrag = t.fieldPos("ST_BETRAG"), iFwBetrag = t.fieldPos("FW_BETRAG");
  Summierer summierer(kontenplan);
  summierer.reserve(buch.lastRec());
  // the removal date of a currency's revaluation lines, per currency
  std::map<std::string, bool, std::less<>> fwWeg;
  const std::string p6 = pad(periode, static_cast<std::size_t>(fPeriode.len > 0 ? fPeriode.len : 6));

  table::selectArea(buch.number());
  // The bar moves once per kSchritt lines of the period (a step costs a
  // few lookups by name in the progress objects, per line that was a
  // sixth of the run); its maximum is counted in the same steps.
  constexpr std::uint32_t kSchritt = 1000;
  QxProgressSet((buch.lastRec() + kSchritt - 1) / kSchritt, "Periode: " + periode);
  std::uint32_t gezaehlt = 0;
  // One line: blanked, left or posted; then checked as it now stands.
  auto eineZeile = [&] {
    const char* rec = buch.recordBytes();
    if (fPeriode.von(rec) != p6) return;
    if (gezaehlt++ % kSchritt == 0) QxProgressLauf();
    bool weg = fFibDat.von(rec).substr(0, 6) == "LOESCH";
    const std::string art(fArt.von(rec));
    if (weg && fest) {  // kept in the committed journal, not counted
      ++unveraendert;
      return;
    }
    if (!weg && bewertung && art == "FW" && !fest) {
      const std::string kode(fFwKode.von(rec));
      auto it = fwWeg.find(kode);
      if (it == fwWeg.end()) {
        table::KeepArea keep;
        const std::uint32_t vorher = info.recno();
        const int ordnung = info.order();
        info.setOrder(1);
        bool w = false;
        if (info.seek(Value("FW" + kode)) && !info.eof() && feld(info, "ART") == "FW") {
          const std::string ab = feld(info, "TEXT6").substr(0, 6);
          w = !leer(ab) && ab <= periode;
        }
        info.setOrder(ordnung);
        info.goTo(vorher);
        it = fwWeg.emplace(kode, w).first;
      }
      weg = it->second;
      if (weg) frei.push_back(buch.recno());
    }
    if (weg) {
      table::selectArea(buch.number());
      delsatz();
      return;
    }
    const std::string_view soll = fSoll.von(rec), haben = fHaben.von(rec);
    const bool s = !leerText(soll), h = !leerText(haben);
    if (!s && !h) return;
    std::string seiten;
    if (splitArt(art)) seiten = fStSH.von(rec) == "H" ? "H" : "S";
    else if (s && h) seiten = "SH";
    else seiten = h ? "H" : "S";
    const double betrag = t.numberIn(rec, iBetrag), stBetrag = t.numberIn(rec, iStBetrag),
                 fwBetrag = t.numberIn(rec, iFwBetrag);
    const std::uint32_t satz = buch.recno();
    // (the tax key's lookup moves INFO; the caller puts it back)
    summierer.zeile(seiten, satz, fStSchl.von(rec), fStSH.von(rec), fFwKode.von(rec), betrag, stBetrag, fwBetrag,
                    soll, haben);
  };
  for (buch.goTop(); !buch.eof(); buch.skip(1)) {
    eineZeile();
    if (pruefung) pruefung->zeile(buch);
  }
  if (!fest) buch.commit();

  // The totals, opened alone under the catalogue's alias.  On the database
  // server the exclusive open itself says whether another clerk uses them;
  // in a folder the file is asked first.
  const bool amServer = buch.server() != nullptr;
  auto summenOeffnen = [&]() -> table::WorkArea* {
    if (table::areaByAlias("KTOSUM")) closedbf("KTOSUM");
    if (!amServer && !QxIfOpenExclusive(dir + "QXKTOSUM.DBF")) return nullptr;
    table::KeepArea keep;
    try {
      return table::useArea(true, amServer ? buch.engine().name : std::string("DBFNTX"), dir + "QXKTOSUM.DBF",
                            "KTOSUM", false);
    } catch (const lang::RuntimeError&) {
      return nullptr;
    }
  };
  // (on the server the totals' rows are read before the cross-reference
  // lines go: once those are in, the server builds their indexes while the
  // run works out the totals' writes from the rows it has)
  table::WorkArea* sum = nullptr;
  if (amServer) {
    sum = summenOeffnen();
    if (!sum) return false;
    alleVorlesen(*sum);
  }

  // the cross-reference lines, in the order of the postings
  table::WorkArea* ktox = table::areaByAlias("KTO_X");
  if (!ktox) return false;
  {
    table::WorkArea& x = *ktox;
    // field positions from 1, 0 when the table has no such field
    const int iKonto = x.fieldPos("KONTONR"), iPeriode = x.fieldPos("PERIODE"), iSH = x.fieldPos("S_H"),
              iStJn = x.fieldPos("ST_JN"), iSatz = x.fieldPos("SATZNR"), iEu = x.fieldPos("EUBETRAG");
    auto feldDef = [&](int pos) -> const table::Field& { return x.fields()[static_cast<std::size_t>(pos - 1)]; };
    const bool euZahl = iEu > 0 && feldDef(iEu).type == 'N';
    auto schneiden = [&](int pos, std::string_view s) {
      return Value(std::string(s.substr(0, static_cast<std::size_t>(feldDef(pos).len))));
    };
    auto setze = [&](std::string& rec, int pos, const Value& v) { table::encodeField(feldDef(pos), rec.data(), v); };
    // Per account the blank line with its account and period, made at
    // its first line; the fields that vary are written over a copy of it.
    std::string leer = leererSatz(x);
    if (iPeriode > 0) setze(leer, iPeriode, schneiden(iPeriode, periode));
    std::vector<std::string> vorlagen(summierer.konten().size());
    const Value vSoll = iSH > 0 ? schneiden(iSH, "S") : Value(), vHaben = iSH > 0 ? schneiden(iSH, "H") : Value();
    const Value vNein = Value(std::string("N")), vJa = Value(std::string("J"));
    // The line number right-aligned in a field without decimals, as the
    // field's encoding writes a whole number; other layouts through it.
    auto satzNr = [&](std::string& rec, std::uint32_t satz) {
      const table::Field& f = feldDef(iSatz);
      char ziffern[16];
      const auto [ende, ec] = std::to_chars(ziffern, ziffern + sizeof ziffern, satz);
      const std::size_t n = static_cast<std::size_t>(ende - ziffern);
      if (f.type == 'N' && f.dec == 0 && ec == std::errc() && n <= static_cast<std::size_t>(f.len)) {
        char* p = rec.data() + f.offset;
        std::memset(p, ' ', static_cast<std::size_t>(f.len) - n);
        std::memcpy(p + f.len - n, ziffern, n);
      } else {
        setze(rec, iSatz, Value(static_cast<long long>(satz)));
      }
    };
    // (nearly every line carries no EU amount: its value made once)
    const Value euNull = geldWert(0.0);
    std::string rec;
    std::size_t angehaengt = 0;
    // (on the server the lines go in parts while the rest are made)
    if (server::SeekHints* h = server::seekHints(x.server())) h->willAppend(summierer.verweise().size());
    for (const Verweis& v : summierer.verweise()) {
      std::string& vorlage = vorlagen[v.summe];
      if (vorlage.empty()) {
        vorlage = leer;
        if (iKonto > 0) setze(vorlage, iKonto, schneiden(iKonto, summierer.konten()[v.summe]));
      }
      rec = vorlage;
      if (iSH > 0) setze(rec, iSH, v.sh == "S" ? vSoll : v.sh == "H" ? vHaben : schneiden(iSH, v.sh));
      if (iStJn > 0) setze(rec, iStJn, v.art == 'N' ? vNein : v.art == 'J' ? vJa : Value(std::string(1, v.art)));
      if (iSatz > 0) satzNr(rec, v.satz);
      if (euZahl) setze(rec, iEu, v.euBetrag == 0 ? euNull : geldWert(v.euBetrag));
      x.appendBytes(rec.data());
      // Each appended record counts as locked until the locks are given
      // up; in the table held alone nobody waits for them, and two million
      // of them made every append search a large set.
      if (++angehaengt % 1024 == 0 && !x.server()) x.unlock();
    }
    // (on the server the table's indexes are sent now, and the server
    // builds them while the run works out the totals' writes)
    schreibenBeenden(x);
    if (server::SeekHints* h = server::seekHints(x.server())) h->appended();
  }

  // each totals row written once
  if (!amServer) sum = summenOeffnen();
  if (!sum) return false;
  if (amServer) {
    const bool ok = summenNeuAufServer(*sum, periode, summierer);
    closedbf("KTOSUM");
    return ok;
  }
  std::unordered_map<std::string, std::uint32_t> zeilen;
  {
    const Textfeld kp = textfeld(*sum, "PERIODE"), kk = textfeld(*sum, "KONTONR");
    // every row by its number, the deleted ones too (as the file keeps them)
    table::KeepArea keepSum;
    table::selectArea(sum->number());
    const std::uint32_t anzahl = sum->lastRec();
    for (std::uint32_t n = 1; n <= anzahl; ++n) {
      sum->goTo(n);
      const char* rec = sum->recordBytes();
      zeilen.try_emplace(std::string(kp.von(rec)) + std::string(kk.von(rec)), n);
    }

  }
  const std::string pp = pad(periode, 6);
  table::KeepArea keep;
  table::selectArea(sum->number());
  for (std::size_t i = 0; i < summierer.konten().size(); ++i) {
    const std::string& nr = summierer.konten()[i];
    const Summe& s = summierer.summen()[i];
    auto it = zeilen.find(pp + nr);
    if (it != zeilen.end()) {
      sum->goTo(it->second);
    } else {
      satzadd();
      fibu::text(*sum, "PERIODE", pp);
      fibu::text(*sum, "KONTONR", nr);
      for (const char* f : {"E_SALDO", "SOLL", "HABEN", "BEW_ANZ", "FW_E_SALDO", "FW_SOLL", "FW_HABEN"})
        if (sum->fieldPos(f)) fibu::geld(*sum, f, 0);
    }
    fibu::geldFallsDa(*sum, "SOLL", betragAus(s.soll));
    fibu::geldFallsDa(*sum, "HABEN", betragAus(s.haben));
    fibu::geldFallsDa(*sum, "FW_SOLL", betragAus(s.fwSoll));
    fibu::geldFallsDa(*sum, "FW_HABEN", betragAus(s.fwHaben));
    if (sum->fieldPos("BEW_ANZ")) sum->put("BEW_ANZ", Value(s.anzahl));
    sum->unlock();
  }
  sum->commit();
  closedbf("KTOSUM");
  return true;
}

}  // namespace qx::fibu::perioden
