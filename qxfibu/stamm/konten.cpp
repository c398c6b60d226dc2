// Debtor and creditor accounts: the lists (QxVerwDebitor, QxVerwKreditor),
// the commands on the list's current account (Verw_Deb, Verw_Kredi), the
// payment-code lookup of their masks and the rebate lines of a debtor.  One
// set of functions serves both kinds; the kind picks the aliases (DKTO,
// DADR, DBANK or KKTO, KADR, KBANK), the masks and the forms.
//
// An edit holds the account, its address and its bank record locked for the
// whole mask, which edits them in place; the number is edited in cKontoNr
// and written at the save.  A new number must be free across all kinds; a
// changed number must be free too, and an account that anything refers to
// keeps its number: such a save is refused and the three records get back
// what they held before the mask.
#include "basics/function/helpers/datum.h"
#include "platform/lang/args.h"
#include "qxfibu/common/feldziel.h"
#include "qxfibu/stamm/konto_intern.h"

namespace qx::fibu {
namespace konto {

bool nummerVergeben(table::WorkArea& kto, std::string_view nummer, std::uint32_t selbst) {
  const std::string nr = pad7(nummer);
  if (leer(nr)) return false;
  const std::uint32_t rec = kto.eof() ? 0 : kto.recno();
  const int order = kto.order();
  if (order != 1) kto.setOrder(1);
  bool vergeben = false;
  kto.seek(Value(nr));
  for (; !kto.eof() && feld(kto, "KONTONR") == nr; kto.skip(1))
    if (kto.recno() != selbst) {
      vergeben = true;
      break;
    }
  if (order != 1) kto.setOrder(order);
  kto.goTo(rec);
  return vergeben;
}

std::string umnummernGrund(table::WorkArea& kto, const std::string& roh, const std::string& alt, std::uint32_t selbst) {
  const std::string nr = pad7(roh);
  if (leer(nr) || roh.size() > 7) return "Die Kontonummer muss 1 bis 7 Stellen haben; das Konto bleibt " + textutil::trim(alt) + ".";
  if (nummerVergeben(kto, nr, selbst)) return "Die Kontonummer " + roh + " ist schon vergeben; das Konto bleibt " + textutil::trim(alt) + ".";
  if (kontoVerwendet(alt)) return "Das Konto " + textutil::trim(alt) + " ist in Verwendung und beh\x84lt seine Nummer.";
  return {};
}

void mitnehmen(const std::string& alt, const std::string& neu) {
  if (pad7(alt) == pad7(neu) || leer(alt)) return;
  table::KeepArea keep;
  for (const char* alias : {"RAB", "BZ_KTO"}) {
    table::WorkArea* a = table::areaByAlias(alias);
    if (!a) continue;
    table::selectArea(a->number());
    if (a->order() != 1) a->setOrder(1);
    // Each moved line leaves the old number's key range, so the seek finds
    // the next one.
    while (a->seek(Value(pad7(alt))) && !a->eof() && feld(*a, "KONTONR") == pad7(alt)) {
      if (!satzlock()) break;
      a->put("KONTONR", Value(pad7(neu)));
      a->unlock();
    }
  }
}

void filialMarke(table::WorkArea& a) {
  for (const char* f : {"FIL_UPDSNR", "FIL_UPDSN2"})
    if (a.fieldPos(f)) a.put(f, Value(-1));
}

bool nurAdmin() {
  if (textutil::trim(satz::publicText("CP_SBGruppe")) == "A") return true;
  meldung("Sperren kann nur Admin setzen !");
  return false;
}

void sperreUmschalten(table::WorkArea& kto) {
  table::KeepArea keep;
  table::selectArea(kto.number());
  if (kto.eof() || !satzlock()) return;
  const std::string s = feld(kto, "GRP_SPERRE");
  kto.put("GRP_SPERRE", Value(s.find('*') != std::string::npos ? std::string() : std::string("*")));
  kto.unlock();
}

void sperreGruppen(table::WorkArea& kto, const std::string& alias) {
  table::KeepArea keep;
  table::selectArea(kto.number());
  if (kto.eof() || !satzlock()) return;
  lang::callFunction("GetKontenSperre", {Value(alias + "->GRP_SPERRE")});
  kto.unlock();
}

void positionen(table::WorkArea& kto, const char* alias) {
  lang::PrivateScope scope;
  std::string bg = feld(kto, "B_G");
  if (leer(bg)) bg = "B";
  lang::declarePrivate("cB_G", Value(bg));
  lang::declarePrivate("cKontoNr", Value(feld(kto, "KONTONR")));
  lang::declarePrivate("cKtoAlias", Value(std::string(alias)));
  QXSEEK("INFO", 1, Value("BZ" + bg));
  laufe("QXSUCHE", {Value("FI VERW BZ"), Value("INFO")});
  table::selectArea(kto.number());
}

int nachschlagen(const char* liste, int order, const std::string& key, const std::string& ziel, std::size_t von,
                 std::size_t n) {
  if (lkey() != kF7) return 0;
  table::KeepArea keep;
  QXSEEK("INFO", order, Value(key));
  laufe("QXSUCHE", {Value(liste), Value("INFO")});
  if (lkey() != kEsc) {
    const std::string k = feld(satz::areaOf("INFO", "NACHSCHLAGEN"), "KEY1");
    schreiben(feldZiel(ziel), Value(textutil::rtrim(k.size() > von ? k.substr(von, n) : std::string())));
  }
  setLkey(0);
  return kBleiben;
}

}  // namespace konto

namespace {

using namespace konto;

struct Art {
  std::string art, kto, adr, bank, maske, liste;
};
Art artVon(bool kredi) {
  if (kredi) return {"K", "KKTO", "KADR", "KBANK", "FI VERW KREDI", "QxFib_VerwKreditorBrowser.MSK"};
  return {"D", "DKTO", "DADR", "DBANK", "FI VERW DEBI", "QxFib_VerwDebitorBrowser.MSK"};
}

// The account's position in layout 1: its own entry, else the one shared by
// all accounts of the kind ("D" or "K" and six blanks).
std::string positionEins(const std::string& nr, const std::string& bg, const std::string& art) {
  table::WorkArea* bz = table::areaByAlias("BZ_KTO");
  if (!bz) return {};
  if (bz->order() != 1) bz->setOrder(1);
  const std::string b = pad(bg, 1);
  const std::string eigen = pad7(nr) + b + "1";
  if (bz->seek(Value(eigen)) && !bz->eof() && feld(*bz, "KONTONR") + feld(*bz, "ART") + feld(*bz, "NR") == eigen)
    return feld(*bz, "POSITION");
  bz->seek(Value(art + "      " + b + "1"));
  return bz->eof() ? std::string() : feld(*bz, "POSITION");
}

// The record of the number in a table of one record per account (order 1),
// or a new blank one; the area stays current.
void satzDesKontos(table::WorkArea& a, const std::string& nr) {
  table::selectArea(a.number());
  if (a.order() != 1) a.setOrder(1);
  if (leer(nr) || !a.seek(Value(pad7(nr))) || a.eof() || feld(a, "KONTONR") != pad7(nr)) satzadd();
}

bool sperren(table::WorkArea& a) {
  table::selectArea(a.number());
  return satzlock();
}

void wegwerfen(table::WorkArea& a) {
  table::selectArea(a.number());
  delsatz();
  a.unlock();
}

int bearbeiten(const Art& k, bool neu) {
  table::WorkArea& kto = satz::areaOf(k.kto, "VERW_DEB");
  table::WorkArea& adr = satz::areaOf(k.adr, "VERW_DEB");
  table::WorkArea& bank = satz::areaOf(k.bank, "VERW_DEB");
  table::selectArea(kto.number());
  if (neu) {
    satzadd();
  } else if (kto.eof() || leer(feld(kto, "KONTONR"))) {
    return 6;
  }
  const std::string alt = feld(kto, "KONTONR");
  const std::uint32_t nRec = kto.recno();
  lang::declarePrivate("cKontoNr", Value(alt));
  lang::declarePrivate("nRec", Value(static_cast<long long>(nRec)));
  lang::declarePrivate("cBZPos", Value(positionEins(alt, feld(kto, "B_G"), k.art)));
  satzDesKontos(bank, alt);
  satzDesKontos(adr, alt);
  table::selectArea(kto.number());
  kto.goTo(nRec);
  // a record another clerk holds (the wait ended with Esc): nothing is
  // changed; a record appended for the entry stays blank, as deleted
  if (!sperren(bank) || !sperren(adr) || !sperren(kto)) {
    for (table::WorkArea* a : {&bank, &adr, &kto}) a->unlock();
    table::selectArea(kto.number());
    return 6;
  }
  Bild vorKto(kto), vorAdr(adr), vorBank(bank);
  kto.put("ART", Value(k.art));

  laufe("QXEMASK", {Value(k.maske), Value("/ESC=on")});

  const std::string roh = textutil::trim(textVar("cKontoNr"));
  const std::string nr = pad7(roh);
  kto.goTo(nRec);
  if (neu && (leer(nr) || roh.size() > 7 || nummerVergeben(kto, nr, nRec))) {
    wegwerfen(kto);
    laufe("QXMENU", {Value("FI KTO EXIST")});
    wegwerfen(bank);
    wegwerfen(adr);
    table::selectArea(kto.number());
    return 6;
  }
  if (!neu && nr != pad7(alt)) {
    const std::string grund = umnummernGrund(kto, roh, alt, nRec);
    if (!grund.empty()) {
      for (auto [a, b] : {std::pair{&kto, &vorKto}, {&adr, &vorAdr}, {&bank, &vorBank}}) {
        table::selectArea(a->number());
        b->zurueck();
        a->unlock();
      }
      table::selectArea(kto.number());
      meldung(grund);
      return 6;
    }
  }
  const char* kind = neu ? "N" : "A";
  if (!neu) mitnehmen(alt, nr);
  table::selectArea(kto.number());
  kto.goTo(nRec);
  kto.put("KONTONR", Value(nr));
  filialMarke(kto);
  kto.unlock();

  table::selectArea(bank.number());
  if (leer(feld(bank, "BANKKONTO") + feld(bank, "IBAN"))) {
    delsatz();
  } else {
    bank.put("KONTONR", Value(nr));
    bank.put("ART", Value(k.art));
    updFibu("QXBANK.DBF", kind, nr);
  }
  bank.unlock();

  table::selectArea(adr.number());
  adr.put("KONTONR", Value(nr));
  adr.put("ART", Value(k.art));
  adr.put("ZULETZT", Value(datkurz(satz::publicText("cp_datum"))));
  updFibu("QXADR.DBF", kind, nr);
  adr.unlock();

  table::selectArea(kto.number());
  updFibu("QXKTO.DBF", kind, nr);
  return 6;
}

int rabatte(const Art& k) {
  table::WorkArea& kto = satz::areaOf(k.kto, "VERW_DEB");
  const std::string nr = feld(kto, "KONTONR");
  lang::declarePrivate("cKontoNr", Value(nr));
  table::WorkArea& rab = satz::areaOf("RAB", "VERW_DEB");
  {
    table::KeepArea keep;
    table::selectArea(rab.number());
    if (rab.order() != 1) rab.setOrder(1);
    rab.seek(Value(pad7(nr)));
  }
  laufe("QXSUCHE", {Value("FI DEB RAB"), Value("RAB")});
  table::selectArea(kto.number());
  return 1;
}

int befehl(bool kredi, int nPara) {
  const Art k = artVon(kredi);
  table::WorkArea& kto = satz::areaOf(k.kto, kredi ? "VERW_KREDI" : "VERW_DEB");
  switch (nPara) {
    case 28: return bearbeiten(k, true);
    case -1: return bearbeiten(k, false);
    case -2: return kredi ? 1 : rabatte(k);
    case -3: lang::setVariable("cSuchArt", Value(" D")); return 1;
    case -4:
      Verw_SachLoeschen(feld(kto, "KONTONR"), k.kto);
      table::selectArea(kto.number());
      return 1;
    case -6: positionen(kto, k.kto.c_str()); return 1;
    case -7:
      if (!nurAdmin()) return 0;
      sperreUmschalten(kto);
      return 1;
    case -8:
      if (!nurAdmin()) return 0;
      sperreGruppen(kto, k.kto);
      return 1;
    default: return 1;
  }
}

void liste(bool kredi) {
  const Art k = artVon(kredi);
  if (table::areaByAlias(k.kto)) return;
  lang::PrivateScope scope;
  table::KeepArea keep;
  lang::setVariable("n_lkey", Value(999));
  lang::declarePrivate("cKTOArt", Value(k.art));
  lang::declarePrivate("cFreitextsuche", Value(std::string()));
  lang::declarePrivate("aQxWinDBF", Value::newArray());
  if (kredi) {
    const bool sammel = lang::isFunction("QxSammel") && lang::callFunction("QxSammel", {}).isTrue();
    lang::declarePrivate("tfSammel", Value(sammel));
  } else {
    lang::declarePrivate("aOPDBF", Value::newArray());
  }
  // The list's own tables go first, then the borrowed ones are put back,
  // then what the forms opened; on every way out.
  struct Ende {
    const Art& k;
    Leihen leihen;
    ~Ende() {
      try {
        for (const std::string& a : {k.kto, k.bank, k.adr}) closedbf(a);
        leihen.zurueck();
        for (const char* l : {"aOPDBF", "aQxWinDBF"}) {
          Value v;
          if (lang::tryGetVariable(l, v) && v.isArray()) ifclosedbfAll(v);
        }
      } catch (...) {
      }
    }
  } ende{k, {}};
  for (const auto& [t, a] : {std::pair{"QXKTO", k.kto.c_str()}, {"QXBANK", k.bank.c_str()}, {"QXADR", k.adr.c_str()}})
    opendbf(t, a);
  ende.leihen.oeffne("QXBZKTO", "BZ_KTO");
  ende.leihen.oeffne("QXBZPOS", "BZ_POS");
  ende.leihen.oeffne("QXINFO", "INFO");
  ende.leihen.oeffne("QXRAB", "RAB");
  if (!table::areaByAlias(k.kto)) return;
  QXSEEK(k.kto, 2, Value(k.art));
  table::selectArea(k.kto);
  laufe("QXPROJEKT", {Value(k.liste)});
}

// The payment code's field: F7 lists the codes (the look-up keeps the
// cursor in the field).
int zahlkode(const char* alias) { return nachschlagen("FI VERW DEB ZK", 1, "ZK", std::string(alias) + "->ZKODE"); }

// A rebate line of the debtor in cKontoNr: 28 new, -1 change, -4 delete.
int DEF_RAB(int nPara) {
  table::WorkArea& rab = satz::areaOf("RAB", "DEF_RAB");
  table::selectArea(rab.number());
  if (nPara == 28 || nPara == -1) {
    if (nPara == 28) satzadd();
    else if (rab.eof()) return 6;
    if (!satzlock()) return 6;
    rab.put("KONTONR", Value(pad7(textVar("cKontoNr"))));
    laufe("QXEMASK", {Value("FI DEB RAB"), Value("/ESC=on")});
    table::selectArea(rab.number());
    rab.unlock();
    return 6;
  }
  if (nPara == -4 && !rab.eof() && satzlock()) {
    delsatz();
    rab.unlock();
  }
  return 1;
}

}  // namespace
}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
namespace fibu = qx::fibu;
}  // namespace

QX_FUNCTION(QxVerwDebitor) {
  fibu::liste(false);
  return Value();
}
QX_FUNCTION(QxVerwKreditor) {
  fibu::liste(true);
  return Value();
}
QX_FUNCTION(Verw_Deb) {
  qx::lang::PrivateScope scope;
  return Value(fibu::befehl(false, intOr(args[0], 0)));
}
QX_FUNCTION(Verw_Kredi) {
  qx::lang::PrivateScope scope;
  return Value(fibu::befehl(true, intOr(args[0], 0)));
}
QX_FUNCTION(Verw_DebZk) { return Value(fibu::zahlkode("DKTO")); }
QX_FUNCTION(Verw_KrediZk) { return Value(fibu::zahlkode("KKTO")); }
QX_FUNCTION(DEF_RAB) { return Value(fibu::DEF_RAB(intOr(args[0], 0))); }
