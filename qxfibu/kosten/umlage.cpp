// Allocation bookings: the amount of a booking whose type asks for an
// allocation is spread over receivers (cost type, cost centre, cost unit)
// in the rows of the work table QXZWIKLR (alias ZWI), entered in the list
// "FI KLR UMLAGE" and its entry mask of the same name.  A row's share is
// typed as an amount, or derived from its reference quantity in proportion
// to the booking's (the row being entered takes a rounding rest of up to
// six cents).  Once the rows add up, one line per row and the booking's own
// line are posted as one group (see vermerk.h): the receivers' lines first,
// the own line last, all with the first line's record number as SPLITNR,
// each line carrying the booking's sign.
//
// The routines work on the booking mask's privates (nBetrag, nBezug,
// cBuchArt, cBelNr, cBeldat, cSoll, cKST, cKTraeger, cBuchText,
// c2BuchText, cSplitNr) and on the privates the allocation declares
// (nGesBetrag, nGesBezug: the sums of the rows taken into the totals).
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "basics/function/helpers/zahltext.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/masken/classic/emaske.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/server/hints.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/kosten/aufruf.h"
#include "qxfibu/common/temp.h"
#include "qxfibu/kosten/klr.h"

namespace qx::fibu::kosten {
namespace {

using lang::Value;



Value struktur() {
  auto f = [](const char* n, const char* t, int l, int d) {
    return Value::array({Value(std::string(n)), Value(std::string(t)), Value(l), Value(d)});
  };
  return Value::array({f("KOART", "C", 7, 0), f("KOSTELLE", "C", 8, 0), f("KOTRAEGER", "C", 10, 0),
                       f("BETRAG", "N", 14, 2), f("BEZUG", "N", 7, 1), f("TEXT", "C", 30, 0),
                       f("TEXT2", "C", 30, 0)});
}

table::WorkArea& zwi() { return satz::areaOf("ZWI", "KLR_UMLAGE"); }

// The booking's amount without its sign.
double umlageBetrag() { return std::fabs(varZahl("nBetrag")); }

void summen(double betrag, double bezug) {
  varSetzen("nGesBetrag", geldWert(chck(varZahl("nGesBetrag") + betrag)));
  varSetzen("nGesBezug", Value(lang::roundHalfAway(varZahl("nGesBezug") + bezug, 1)));
}

// Keys the list presses once the action is back (its aFuncTastaturfolge).
void tasteFolgt(long long taste) {
  Value folge;
  if (lang::tryGetVariable("aFuncTastaturfolge", folge) && folge.isArray()) folge.arr().items.push_back(Value(taste));
}

void zeileWeg(table::WorkArea& z) {
  z.deleteRecord();
  z.pack();
  z.goTop();
}

bool stimmt() { return chck(umlageBetrag()) == chck(varZahl("nGesBetrag")); }

// The receivers' entry mask is built anew for every row the clerk types,
// and on a company on the database server each build read its records
// (header, change-log switch, texts, fields, buttons of QXMENU and
// QXEMASK) in eight round trips.  While the allocation's list runs
// (`Lauf`), the mask records its thread reads are kept and handed out
// again, so typing a row reads nothing from the server, as long as the
// thread's session has changed neither table since (the designer, Alt+F12
// in the mask, writes them, and the mask is then built from what it
// wrote).  Another workstation's change of a mask is seen from the next
// allocation on, as one is seen by a mask already open.  On folder tables,
// on other threads and outside the list the records are read as before.
//
// The source is installed for the process (a mask run takes the source
// once and uses it to its end, on whatever thread it runs), so it is one
// object that never goes; what it keeps is the thread's own.
class GemerkteMasken final : public classic::MaskenQuelle {
 public:
  class Lauf {
   public:
    Lauf() {
      GemerkteMasken& g = einzige();
      const std::lock_guard<std::mutex> sperre(g.m_);
      if (g.laeufe_++ == 0) {
        if (classic::MaskenQuelle* q = classic::maskenQuelle(); q != &g) g.vorher_ = q;
        classic::MaskenQuelleSetzen(&g);
      }
      ++t_.tiefe;
    }
    ~Lauf() {
      if (--t_.tiefe == 0) t_ = Gemerkt{};
      GemerkteMasken& g = einzige();
      const std::lock_guard<std::mutex> sperre(g.m_);
      if (--g.laeufe_ == 0 && classic::maskenQuelle() == &g) classic::MaskenQuelleSetzen(g.vorher_);
    }
    Lauf(const Lauf&) = delete;
    Lauf& operator=(const Lauf&) = delete;
  };

  std::optional<classic::KopfSatz> kopf(std::string_view maske) override {
    return gemerkt(&Gemerkt::koepfe, std::string(maske), [&](MaskenQuelle& q) { return q.kopf(maske); });
  }
  std::string logSchalter(std::string_view maske) override {
    return gemerkt(&Gemerkt::schalter, std::string(maske), [&](MaskenQuelle& q) { return q.logSchalter(maske); });
  }
  std::vector<classic::MenueSatz> texte(std::string_view maske, std::string_view seite) override {
    return gemerkt(&Gemerkt::texte, schluessel(maske, seite), [&](MaskenQuelle& q) { return q.texte(maske, seite); });
  }
  std::vector<classic::FeldSatz> felder(std::string_view maske, std::string_view seite) override {
    return gemerkt(&Gemerkt::felder, schluessel(maske, seite),
                   [&](MaskenQuelle& q) { return q.felder(maske, seite); });
  }
  std::vector<classic::MenueSatz> knoepfe(std::string_view maske, std::string_view seite) override {
    return gemerkt(&Gemerkt::knoepfe, schluessel(maske, seite),
                   [&](MaskenQuelle& q) { return q.knoepfe(maske, seite); });
  }

 private:
  using Stand = std::pair<std::uint64_t, std::uint64_t>;
  // What a thread keeps while its allocation's list runs.
  struct Gemerkt {
    int tiefe = 0;
    std::optional<Stand> stand;
    std::map<std::string, std::optional<classic::KopfSatz>> koepfe;
    std::map<std::string, std::string> schalter;
    std::map<std::string, std::vector<classic::MenueSatz>> texte;
    std::map<std::string, std::vector<classic::FeldSatz>> felder;
    std::map<std::string, std::vector<classic::MenueSatz>> knoepfe;
  };
  static thread_local Gemerkt t_;

  GemerkteMasken() = default;
  static GemerkteMasken& einzige() {
    static GemerkteMasken* g = new GemerkteMasken;  // never destroyed: a run may hold it
    return *g;
  }

  static std::string schluessel(std::string_view maske, std::string_view seite) {
    return std::string(maske) + '\x01' + std::string(seite);
  }

  // The thread's session's own changes of QXMENU and QXEMASK as the server
  // engine counts them; nothing when either is not a server table.
  static std::optional<Stand> stand() {
    server::SeekHints* menu = nullptr;
    server::SeekHints* emask = nullptr;
    if (table::WorkArea* a = table::areaByAlias("MENU")) menu = server::seekHints(a->server());
    if (table::WorkArea* a = table::areaByAlias("EMASK")) emask = server::seekHints(a->server());
    if (!menu || !emask) return std::nullopt;
    return Stand{menu->ownChanges(), emask->ownChanges()};
  }

  template <class T, class Lesen>
  T gemerkt(std::map<std::string, T> Gemerkt::*art, const std::string& schluessel, Lesen lesen) {
    classic::MaskenQuelle* quelle = nullptr;
    {
      const std::lock_guard<std::mutex> sperre(m_);
      quelle = vorher_;
    }
    const std::optional<Stand> jetzt = t_.tiefe > 0 ? stand() : std::nullopt;
    if (!jetzt) return lesen(*quelle);
    if (jetzt != t_.stand) {
      const int tiefe = t_.tiefe;
      t_ = Gemerkt{};
      t_.tiefe = tiefe;
      t_.stand = jetzt;
    }
    std::map<std::string, T>& gemerkte = t_.*art;
    if (const auto it = gemerkte.find(schluessel); it != gemerkte.end()) return it->second;
    T gelesen = lesen(*quelle);
    if (stand() == jetzt) gemerkte.emplace(schluessel, gelesen);
    return gelesen;
  }

  std::mutex m_;
  classic::MaskenQuelle* vorher_ = nullptr;  // guarded by m_
  int laeufe_ = 0;                           // guarded by m_
};

thread_local GemerkteMasken::Gemerkt GemerkteMasken::t_;

}  // namespace

int QxKLRBUCHUmlage() {
  const double vorzeichen = varZahl("nBetrag") < 0 ? -1 : 1;
  lang::PrivateScope scope;
  lang::declarePrivate("nGesBetrag", geldWert(0));
  lang::declarePrivate("nGesBezug", Value(0.0));
  lang::declarePrivate("cUmKoArt", Value(std::string(7, ' ')));
  lang::declarePrivate("cUmKoST", Value(std::string(8, ' ')));
  lang::declarePrivate("cUmKoTr", Value(std::string(10, ' ')));
  if (openTemp("QXZWIKLR", "ZWI", struktur()).empty()) {
    varSetzen("nBetrag", geldWert(0));
    return 1;
  }
  table::WorkArea& z = zwi();
  {
    const GemerkteMasken::Lauf masken;
    for (;;) {
      table::selectArea(z.number());
      z.goTop();
      ruf("QXSUCHE", {Value("FI KLR UMLAGE"), Value("ZWI")});
      if (varZahl("nBetrag") != 0 && stimmt() && lkey() != kEsc) break;
      const Value antwort = ruf("QXMENU", {Value("FI SPLIT ABBRUCH")});
      // Without the question nobody can go on: the allocation is abandoned.
      if (!antwort.isText() || antwort.text() == "JA") {
        varSetzen("nBetrag", geldWert(0));
        break;
      }
    }
  }
  lang::setVariable("n_lkey", Value(0LL));
  if (varZahl("nBetrag") != 0) {
    std::vector<KostenZeile> zeilen;
    z.setOrder(0);
    for (z.goTop(); !z.eof(); z.skip(1)) {
      if (leer(feld(z, "KOART")) || chck(zahl(z, "BETRAG")) == 0) continue;
      zeilen.push_back({varText("cBuchArt"), varText("cBelNr"), varText("cBeldat"), feld(z, "KOART"), "",
                        feld(z, "KOSTELLE"), feld(z, "KOTRAEGER"), chck(zahl(z, "BETRAG") * vorzeichen),
                        zahl(z, "BEZUG"), feld(z, "TEXT"), feld(z, "TEXT2")});
    }
    // The booking's own line last: a group that has it is whole.
    zeilen.push_back({varText("cBuchArt"), varText("cBelNr"), varText("cBeldat"), varText("cSoll"), "",
                      varText("cKST"), varText("cKTraeger"), varZahl("nBetrag"), varZahl("nBezug"),
                      varText("cBuchText"), varText("c2BuchText")});
    std::string split = "START";
    varSetzen("cSplitNr", Value(split));
    KLR_buchAddGruppe(zeilen, split);
  }
  varSetzen("cSplitNr", Value(""));
  closedbf("ZWI");
  if (table::WorkArea* buch = table::areaByAlias("BUCH")) {
    table::selectArea(buch->number());
    buch->commit();
  }
  return 0;
}

int KLR_Umlage(long long nKey) {
  table::WorkArea& z = zwi();
  table::selectArea(z.number());
  if (nKey == kNeu) {
    z.append();
    ruf("QXEMASK", {Value("FI KLR UMLAGE"), Value("/ESC=on")});
    table::selectArea(z.number());
    if (lkey() == kEsc || zahl(z, "BETRAG") == 0) {
      zeileWeg(z);
      return 1;
    }
  } else if (nKey == kAendern) {
    if (z.eof()) return 1;
    summen(-zahl(z, "BETRAG"), -zahl(z, "BEZUG"));
    ruf("QXEMASK", {Value("FI KLR UMLAGE"), Value("/ESC=on")});
    table::selectArea(z.number());
  } else if (nKey == kLoeschen) {
    if (z.eof()) return 1;
    summen(-zahl(z, "BETRAG"), -zahl(z, "BEZUG"));
    zeileWeg(z);
    return 1;
  }
  if (leer(feld(z, "KOART"))) {
    ruf("QXMENU", {Value("FALSCHE")});
    zeileWeg(z);
    return 1;
  }
  const double betrag = std::fabs(zahl(z, "BETRAG")), bezug = std::fabs(zahl(z, "BEZUG"));
  geld(z, "BETRAG", betrag);
  z.put("BEZUG", Value(bezug));
  z.commit();
  summen(betrag, bezug);
  if (stimmt()) {
    tasteFolgt(kF10);
    return 9;
  }
  lang::setVariable("n_lkey", Value(0LL));
  tasteFolgt(kNeu);
  return 1;
}

int KLR_Umlage_NR_Betrag() {
  table::WorkArea& z = zwi();
  const double bezug = varZahl("nBezug");
  if (zahl(z, "BETRAG") != 0 && bezug > 0)
    z.put("BEZUG", Value(lang::roundHalfAway(div(zahl(z, "BETRAG"), div(umlageBetrag(), bezug)), 1)));
  return 3;
}

int KLR_Umlage_NR_Bezug() {
  table::WorkArea& z = zwi();
  const double bezug = varZahl("nBezug");
  if (zahl(z, "BETRAG") == 0 && bezug > 0) {
    double betrag = chck(div(umlageBetrag(), bezug) * zahl(z, "BEZUG"));
    // A rounding rest of up to six cents either way goes into this row.
    const double rest = chck(umlageBetrag() - varZahl("nGesBetrag") - betrag);
    if (std::fabs(rest) >= 0.01 - 1e-9 && std::fabs(rest) <= 0.06 + 1e-9) betrag = chck(betrag + rest);
    geld(z, "BETRAG", betrag);
  }
  return 3;
}

}  // namespace qx::fibu::kosten

namespace {
using qx::lang::Value;
namespace k = qx::fibu::kosten;
}  // namespace

QX_FUNCTION(QxKLRBUCHUmlage) { return Value(static_cast<long long>(k::QxKLRBUCHUmlage())); }
QX_FUNCTION(KLR_Umlage) { return Value(static_cast<long long>(k::KLR_Umlage(qx::lang::args::intOr(args[0])))); }
QX_FUNCTION(KLR_Umlage_NR_Betrag) { return Value(static_cast<long long>(k::KLR_Umlage_NR_Betrag())); }
QX_FUNCTION(KLR_Umlage_NR_Bezug) { return Value(static_cast<long long>(k::KLR_Umlage_NR_Bezug())); }
