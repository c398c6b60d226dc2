// The cost-centre hierarchy and the cost-centre kinds in the code table.
//
// Three levels of QXINFO records: main groups "Y1" (KEY1 2 digits),
// sub-groups "Y2" (the main group's key + 3 digits) and cost centres "Y3"
// (the sub-group's key + 3 digits, 8 characters: a hierarchy cost centre's
// number).  An entry belongs to the one above whose key begins its own.
// The clerk browses them in a chain of three lists ("FI KOST HGR", "FI KOST
// UGR1", "FI KOST UGR2"), each with its handler: new, change (renumber and
// rename, its branch moving along), delete (its branch with it), Enter one
// level deeper; Enter on a cost centre takes it (KostStFibu_Ueb), into the
// cost-centre record or, under a cost-accounting report, into cKst.
// The cost-centre kinds ("YK") are kept with the other small code tables
// (codetabellen.cpp).
//
// A renumbering tests every level of the branch before it changes any, and
// the branch itself is no conflict (a name changed under the same key).
#include <cstdlib>
#include <string>
#include <vector>

#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/kosten/aufruf.h"

namespace qx::fibu::kosten {
namespace {

using lang::Value;



table::WorkArea& info() { return satz::areaOf("INFO", "KOSTENSTFIBU"); }

// One level of the chain.
struct Ebene {
  const char* art;
  const char* liste;  // list and entry mask
  const char* key;
  const char* text;
  std::size_t ziffern;
  int start;  // where the part of an old key that stays begins (1-based)
};
constexpr Ebene kEbenen[] = {{"Y1", "FI KOST HGR", "cHGRKey1", "cHGRText1", 2, 3},
                             {"Y2", "FI KOST UGR1", "cUGRKey1", "cUGRText1", 3, 6},
                             {"Y3", "FI KOST UGR2", "cUGR2Key1", "cUGR2Text1", 3, 9}};

std::string trim(std::string_view s) { return textutil::trim(s); }

// The key of the entry above a new one of this level.
std::string elternKey(int ebene) {
  if (ebene == 1) return "";
  const std::string h = varText("cHGRKey1");
  if (ebene == 2) return h;
  const std::string u = varText("cUGRKey1");
  return h + (u.size() > 2 ? u.substr(2, 3) : std::string());
}

// n digits with leading zeros of a typed key read as a whole number; n
// zeros for a key that is no number.
std::string ziffern(const std::string& getippt, std::size_t n) {
  const std::string t = trim(getippt);
  char* ende = nullptr;
  const long wert = t.empty() ? 0 : std::strtol(t.c_str(), &ende, 10);
  if (t.empty() || (ende && *ende) || wert < 0) return std::string(n, '0');
  std::string s = std::to_string(wert);
  return s.size() >= n ? s.substr(s.size() - n) : std::string(n - s.size(), '0') + s;
}

bool gibt(const std::string& art, const std::string& key) {
  return QXSEEK("INFO", 1, Value(art + key)).text() != kEofMarker;
}

// The records of kind art whose key begins with prefix.
std::vector<std::uint32_t> unter(const std::string& art, const std::string& prefix) {
  std::vector<std::uint32_t> nrs;
  table::WorkArea& i = info();
  if (QXSEEK("INFO", 1, Value(art + prefix)).text() == kEofMarker) return nrs;
  for (; !i.eof() && feld(i, "ART") == art && feld(i, "KEY1").rfind(prefix, 0) == 0; i.skip(1)) nrs.push_back(i.recno());
  return nrs;
}

// A mask result that is dropped: no name, or Esc with no key.
bool verworfen(const Ebene& e) {
  return leer(varText(e.text)) || (lkey() == kEsc && leer(varText(e.key)));
}

}  // namespace

int Kostenstelle_Loeschen(int ebene) {
  table::WorkArea& i = info();
  const std::string k = trim(feld(i, "KEY1"));
  table::selectArea(i.number());
  for (int stufe = std::max(1, ebene); stufe <= 3; ++stufe) {
    const std::string art = "Y" + std::to_string(stufe);
    while (QXSEEK("INFO", 1, Value(art + k)).text() != kEofMarker) {
      table::selectArea(i.number());
      if (!satzlock()) break;
      delsatz();
      i.unlock();
    }
  }
  return 0;
}

int Kostenstelle_Aendern(int ebene, int start, const std::string& neu, const std::string& name) {
  table::WorkArea& i = info();
  const std::string k = trim(feld(i, "KEY1"));
  table::selectArea(i.number());
  // Every level first: an entry under the new key that is not of the
  // branch itself refuses the whole renumbering.
  for (int stufe = std::max(1, ebene); stufe <= 3; ++stufe) {
    const std::string art = "Y" + std::to_string(stufe);
    for (std::uint32_t nr : unter(art, neu)) {
      i.goTo(nr);
      if (feld(i, "KEY1").rfind(k, 0) != 0) {
        ruf("meldung", {Value("Kostenstelle wurde bereits definiert. !")});
        return 0;
      }
    }
  }
  for (int stufe = std::max(1, ebene); stufe <= 3; ++stufe) {
    const std::string art = "Y" + std::to_string(stufe);
    for (std::uint32_t nr : unter(art, k)) {
      i.goTo(nr);
      table::selectArea(i.number());
      if (!satzlock()) continue;
      const std::string alt = trim(feld(i, "KEY1"));
      text(i, "KEY1", neu + (static_cast<std::size_t>(start - 1) < alt.size() ? alt.substr(start - 1) : std::string()));
      if (stufe == ebene) text(i, "TEXT1", name);
      i.unlock();
    }
  }
  return 0;
}

namespace {

int ebeneBehandeln(int ebene, long long nKey) {
  const Ebene& e = kEbenen[ebene - 1];
  table::WorkArea& i = info();
  const std::uint32_t vorher = i.recno();
  lang::PrivateScope scope;
  lang::declarePrivate(e.key, Value(std::string()));
  lang::declarePrivate(e.text, Value(std::string()));
  const std::string p = elternKey(ebene);
  auto ergebnis = [&]() -> int { return ebene == 3 ? 1 : static_cast<int>(varZahl("nReturn")); };
  if (nKey == kNeu) {
    table::selectArea(i.number());
    ruf("QXEMASK", {Value(e.liste)});
    if (verworfen(e)) return 0;
    const std::string key = p + ziffern(varText(e.key), e.ziffern);
    if (gibt(e.art, key)) {
      ruf("meldung", {Value("Kostenstelle wurde bereits angelegt. !")});
      i.goTo(vorher);
      return 1;
    }
    i.goTo(vorher);
    table::selectArea(i.number());
    if (satzadd()) {
      text(i, "ART", e.art);
      text(i, "KEY1", key);
      text(i, "TEXT1", trim(varText(e.text)));
      i.unlock();
    }
    return 1;
  }
  if (nKey == kAendern) {
    if (i.eof() || feld(i, "ART") != e.art) return ergebnis();
    table::selectArea(i.number());
    const std::string key = trim(feld(i, "KEY1"));
    varSetzen(e.key, Value(ebene == 1 ? key : key.substr(std::min(key.size(), static_cast<std::size_t>(e.start - e.ziffern - 1)), e.ziffern)));
    varSetzen(e.text, Value(trim(feld(i, "TEXT1"))));
    ruf("QXEMASK", {Value(e.liste)});
    if (verworfen(e)) return 0;
    i.goTo(vorher);
    Kostenstelle_Aendern(ebene, e.start, p + ziffern(varText(e.key), e.ziffern), trim(varText(e.text)));
    return ergebnis();
  }
  if (nKey == kLoeschen) {
    const Value antwort = ruf("QXMENU", {Value("LOESCHEN")});
    if (antwort.isText() && antwort.text().rfind("JA", 0) == 0 && !i.eof() && feld(i, "ART") == e.art) {
      Kostenstelle_Loeschen(ebene);
      return 6;
    }
    return ergebnis();
  }
  if (nKey == kEnter && ebene < 3) {
    if (i.eof() || feld(i, "ART") != e.art) return ergebnis();
    table::selectArea(i.number());
    const std::string key = trim(feld(i, "KEY1"));
    varSetzen(e.key, Value(key));
    varSetzen(e.text, Value(trim(feld(i, "TEXT1"))));
    const Ebene& tiefer = kEbenen[ebene];
    QXSEEK("INFO", 1, Value(tiefer.art + key));
    const Value r = ruf("QXSUCHE", {Value(tiefer.liste), Value("INFO")});
    varSetzen("nReturn", Value(r.isNumber() ? r.asInt() : 0LL));
    QXGOTO("INFO", vorher);
    if (varWahr("tfAuswahl")) varSetzen("nReturn", Value(3LL));
    return static_cast<int>(varZahl("nReturn"));
  }
  return ergebnis();
}

}  // namespace

int KostenStFibu_GetHGR(long long nKey) { return ebeneBehandeln(1, nKey); }
int KostStFibu_GetUGR1(long long nKey) { return ebeneBehandeln(2, nKey); }
int KostStFibu_GetUGR2(long long nKey) { return ebeneBehandeln(3, nKey); }

int KostenStFibu() {
  lang::PrivateScope scope;
  lang::declarePrivate("nReturn", Value(0LL));
  lang::declarePrivate("tfAuswahl", Value(false));
  if (lkey() == kF7) {
    table::KeepArea keep;
    QXSEEK("INFO", 1, Value("Y1"));
    ruf("QXSUCHE", {Value("FI KOST HGR"), Value("INFO")});
    return 3;
  }
  table::WorkArea& kst = satz::areaOf("KOSTELLE", "KOSTENSTFIBU");
  const std::string nummer = trim(feld(kst, "NUMMER"));
  table::KeepArea keep;
  if (!nummer.empty() && gibt("Y3", nummer)) {
    table::WorkArea& i = info();
    text(kst, "NUMMER", trim(feld(i, "KEY1")));
    text(kst, "BEZEICH", trim(feld(i, "TEXT1")));
  }
  return 3;
}

int KostStFibu_Ueb() {
  table::WorkArea& i = info();
  const std::string hwahl = varText("c_hwahl");
  const std::string key = trim(feld(i, "KEY1"));
  if (!trim(hwahl).empty() && std::string("Y/C Y/D Y/E").find(trim(hwahl)) != std::string::npos) {
    varSetzen("cKst", Value(key));
  } else {
    table::WorkArea& kst = satz::areaOf("KOSTELLE", "KOSTSTFIBU_UEB");
    text(kst, "NUMMER", key);
    text(kst, "BEZEICH", trim(feld(i, "TEXT1")));
  }
  varSetzen("tfAuswahl", Value(true));
  return 3;
}

std::string GetKstBez(int ebene) {
  table::KeepArea keep;
  table::WorkArea* kst = table::areaByAlias("KOSTELLE");
  if (!kst) return "";
  const std::string nummer = feld(*kst, "NUMMER");
  const std::size_t laenge = ebene == 1 ? 2 : ebene == 2 ? 5 : 8;
  const std::string teil = trim(nummer.substr(0, std::min(laenge, nummer.size())));
  if (teil.size() < laenge) return "";
  if (!gibt("Y" + std::to_string(ebene), teil)) return "";
  return trim(feld(info(), "TEXT1"));
}

int KLR_OK_BEZEICH() {
  table::WorkArea& i = info();
  const std::uint32_t vorher = i.recno();
  table::WorkArea* kst = table::areaByAlias("KOSTELLE");
  const std::string nummer = kst ? trim(feld(*kst, "NUMMER")) : std::string();
  const bool da = !nummer.empty() && gibt("Y3", nummer);
  QXGOTO("INFO", vorher);
  return da ? 2 : 0;
}

}  // namespace qx::fibu::kosten

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;
namespace k = qx::fibu::kosten;
Value zahl(int n) { return Value(static_cast<long long>(n)); }
}  // namespace

QX_FUNCTION(KostenStFibu) { return zahl(k::KostenStFibu()); }
QX_FUNCTION(KostenStFibu_GetHGR) { return zahl(k::KostenStFibu_GetHGR(intOr(args[0]))); }
QX_FUNCTION(KostStFibu_GetUGR1) { return zahl(k::KostStFibu_GetUGR1(intOr(args[0]))); }
QX_FUNCTION(KostStFibu_GetUGR2) { return zahl(k::KostStFibu_GetUGR2(intOr(args[0]))); }
QX_FUNCTION(KostStFibu_Ueb) { return zahl(k::KostStFibu_Ueb()); }
QX_FUNCTION(Kostenstelle_Loeschen) { return zahl(k::Kostenstelle_Loeschen(intOr(args[0], 1))); }
// Kostenstelle_Aendern(nEbene, nStart, cNeuKey, cName)
QX_FUNCTION(Kostenstelle_Aendern) {
  return zahl(k::Kostenstelle_Aendern(intOr(args[0], 1), intOr(args[1], 3), textOr(args[2]), textOr(args[3])));
}
QX_FUNCTION(GetKstBez1) { return Value(k::GetKstBez(1)); }
QX_FUNCTION(GetKstBez2) { return Value(k::GetKstBez(2)); }
QX_FUNCTION(GetKstBez3) { return Value(k::GetKstBez(3)); }
QX_FUNCTION(KLR_OK_BEZEICH) { return zahl(k::KLR_OK_BEZEICH()); }
