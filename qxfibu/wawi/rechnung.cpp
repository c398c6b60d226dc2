// NEU_RECH: one invoice or credit note of the merchandise program into the
// accounting: the checks and the scan of its booking lines (revenue lines
// into ErlTab, payments booked with it into ZahlTab), its journal lines
// (one line, or a split booking with one line per revenue row and one for
// the whole amount), its split lines, the open item with its payments, and
// the invoice's transfer mark.
//
// Every refusal comes before anything is posted: an error-list line, the
// marks of the booking lines this call set taken back (bRuecksetz), false.
// A receipt with more revenue rows than ErlTab holds (800) or more payment
// rows than ZahlTab holds (100) is refused in the same way.
//
// What the posting writes is one booking unit (BuchungsGruppe, QXBUCH.INT
// beside the journal): the journal lines, the open item, its split lines
// and the mark of the merchandise invoice.  The unit is noted before its
// first write and a kill at any write leaves it whole or not at all: a
// unit left in flight is finished by the next booking (buchAddNachholen),
// marks included, so the next run finds the invoice transferred and never
// posts it twice; a unit not noted yet leaves the invoice unmarked and it is
// posted by the next run.  The payment terms and the archiving of an item
// its payments settle follow the unit; both can be made again.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/wawi/wawi.h"

namespace qx::fibu::wawi {

using lang::Value;

namespace {

constexpr std::size_t kErlZeilen = 800, kZahlZeilen = 100;

using textutil::trim;
bool hat(table::WorkArea& a, const char* f) { return a.fieldPos(f) > 0; }
double zahlOderText(table::WorkArea& a, const char* f) {
  const Value v = a.get(f);
  return v.isNumber() ? v.asDouble() : std::atof(textVon(v).c_str());
}

struct Erl {
  std::string konto;
  double netto = 0, steuer = 0;
  std::string schluessel;
  double satz = 0;
  std::string kst, text, fwKode;
  double fwBetrag = 0;
  std::string kst2;
};
struct Zahl {
  std::string konto;
  double netto = 0, steuer = 0;
  std::string schluessel;
  double satz = 0;
  std::string text;
};

Value erlTabWert(const std::vector<Erl>& erl) {
  Value t = Value::newArray();
  for (const Erl& e : erl) {
    Value r = Value::newArray();
    r.arr().items = {Value(e.konto), geldWert(e.netto), geldWert(e.steuer), Value(e.schluessel), Value(e.satz),
                     Value(e.kst),   Value(e.text),     Value(e.fwKode),    geldWert(e.fwBetrag), Value(e.kst2)};
    t.arr().items.push_back(r);
  }
  return t;
}

bool infoDa(const std::string& key) { return QXSEEK("INFO", 1, Value(key)).text() != kEofMarker; }

void melde(const char* was) {
  table::KeepArea keep;
  U1_WRITE(was, "FF");
}

// A refusal: the error line with DBUCH on the offending line, the marks of
// this call taken back.
bool ablehnen(const char* was, table::WorkArea* dbuch) {
  if (dbuch) table::selectArea(dbuch->number());
  melde(was);
  bRuecksetz();
  return false;
}

void setzen(const char* n, Value v) { varSetzen(n, std::move(v)); }
void sicher(const char* n, Value v) {
  if (!lang::variableExists(n)) lang::declarePrivate(n, std::move(v));
}



// The transfer journal (QXWAWIJR): the note of one invoice whose posting is
// under way, locked by its run from before the posting's unit until the
// invoice carries its mark.
class Notiz {
 public:
  Notiz(table::WorkArea& drech, const std::string& schluessel, const std::string& marke) {
    table::KeepArea keep;
    if (!table::areaByAlias("WAWIJR")) opendbf("QXWAWIJR", "WAWIJR", "WAWIJR", false);
    j_ = table::areaByAlias("WAWIJR");
    if (!j_) return;
    table::selectArea(j_->number());
    // a blank note is taken again, else one is appended
    std::uint32_t frei = 0;
    for (std::uint32_t r = 1; r <= j_->lastRec() && !frei; ++r) {
      j_->goTo(r);
      if (leer(feld(*j_, "TABELLE")) && j_->rlock(r)) {
        j_->goTo(r);
        if (leer(feld(*j_, "TABELLE"))) frei = r;
        else j_->runlock(r);
      }
    }
    if (!frei) {
      j_->append(false);
      frei = j_->recno();
    }
    satz_ = frei;
    text(*j_, "TABELLE", tabelleVon(drech));
    j_->put("SATZ", Value(static_cast<long long>(drech.recno())));
    text(*j_, "SCHLUESSEL", schluessel);
    text(*j_, "FIB_DAT", marke);
    j_->commit();
  }
  ~Notiz() {
    if (j_ && satz_) j_->runlock(satz_);
  }
  bool da() const { return j_ && satz_; }
  void erledigt() {
    if (!da()) return;
    table::KeepArea keep;
    table::selectArea(j_->number());
    j_->goTo(satz_);
    delsatz();
    j_->commit();
  }
  static std::string tabelleVon(table::WorkArea& drech) {
    std::string p = drech.path();
    const auto s = p.find_last_of("\\/");
    if (s != std::string::npos) p.erase(0, s + 1);
    for (char& c : p) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return p;
  }

 private:
  table::WorkArea* j_ = nullptr;
  std::uint32_t satz_ = 0;
};


// The notes of postings a killed run left: a unit still in flight is
// finished first (buchAddNachholen); an invoice whose open item is there
// then gets its mark, and its note goes; a note without its item means the
// unit was never written, and the invoice is posted again as new.  Notes
// that another clerk's run holds are passed over.
void notizenNachholen(table::WorkArea& drech) {
  table::KeepArea keep;
  if (!table::areaByAlias("WAWIJR")) opendbf("QXWAWIJR", "WAWIJR", "WAWIJR", false);
  table::WorkArea* j = table::areaByAlias("WAWIJR");
  if (!j || j->lastRec() == 0) return;
  const std::string tab = Notiz::tabelleVon(drech);
  bool offen = false;
  for (std::uint32_t r = 1; r <= j->lastRec() && !offen; ++r) {
    j->goTo(r);
    offen = trim(feld(*j, "TABELLE")) == tab;
  }
  if (!offen) return;
  buchAddNachholen();
  const std::uint32_t zurueck = drech.eof() ? 0 : drech.recno();
  table::selectArea(j->number());
  for (std::uint32_t r = 1; r <= j->lastRec(); ++r) {
    j->goTo(r);
    if (trim(feld(*j, "TABELLE")) != tab || !j->rlock(r)) continue;
    j->goTo(r);
    if (trim(feld(*j, "TABELLE")) == tab) {
      const std::string key = feld(*j, "SCHLUESSEL");
      const std::string k = key.substr(0, std::min<std::size_t>(key.size(), 24));
      const bool gebucht = QXSEEK("RECH", 1, Value(k)).text() != kEofMarker ||
                           (table::areaByAlias("ALTR") && QXSEEK("ALTR", 1, Value(k)).text() != kEofMarker);
      if (gebucht) {
        drech.goTo(static_cast<std::uint32_t>(zahl(*j, "SATZ")));
        table::selectArea(drech.number());
        if (!drech.eof() && leer(feld(drech, "FIB_DAT")) && satzlock()) {
          text(drech, "FIB_DAT", feld(*j, "FIB_DAT").substr(0, static_cast<std::size_t>(satz::fieldLen(drech, "FIB_DAT"))));
          drech.unlock();
          drech.commit();
        }
        table::selectArea(j->number());
      }
      delsatz();
      j->commit();
    }
    j->runlock(r);
  }
  if (zurueck) drech.goTo(zurueck);
}

// Phases 2 and 3: the journal lines, split lines, open item, payments and
// the invoice's mark as one unit; then the item's terms, its listing and,
// when its payments settle it, its archiving.
bool rechnungBuchen(const std::vector<Erl>& erl, const std::vector<Zahl>& zahlungen, double brutto, double steuerSumme,
                    double zahlSumme) {
  const std::string art = varText("cRechArt"), fart = varText("cRechFArt"), rechNr = varText("cRechNr");
  const std::string konto = varText("cKontoNr"), para = varText("cp_para");
  const bool debitor = art == "D";
  table::WorkArea& drech = *table::areaByAlias("DRECH");
  table::WorkArea& kunde = *table::areaByAlias("KUNDE");
  table::WorkArea& kto = *table::areaByAlias("KTO");
  table::WorkArea& rech = *table::areaByAlias("RECH");
  table::WorkArea* split = table::areaByAlias("SPLIT");
  table::WorkArea* buch = table::areaByAlias("BUCH");
  if (!buch || !split) return false;
  const bool skontoKst = varWahr("tfSkontoKst");
  const double f = chck(brutto) < 0 && fart == "G" ? -1 : 1;
  const std::string grund = fart == "R" ? "Rg." : "Gut";
  std::string ustId;
  if (para.find("QX-USTID=on") != std::string::npos && hat(kunde, "ID_NR") && !leer(feld(kunde, "ID_NR")))
    ustId = " USt.-IdNr.: " + feld(kunde, "ID_NR");

  // 13. the personal account brought up to date
  {
    table::KeepArea keep;
    const bool fehlt = QXSEEK("KTO", 1, Value(pad(konto, 7))).text() == kEofMarker;
    const std::string fib = feld(kunde, "FIB_DAT");
    const bool geaendert = fehlt || leer(fib) || (hat(kunde, "ZULETZT") && !(DatCheck(feld(kunde, "ZULETZT")) < DatCheck(fib)));
    if (geaendert && (!hat(kunde, "FIB_SAMMEL") || leer(feld(kunde, "FIB_SAMMEL"))) && lang::isFunction("U1_UPDKTO"))
      lang::callFunction("U1_UPDKTO", {});
    QXSEEK("KTO", 1, Value(pad(konto, 7)));
  }
  const bool ktoDa = !kto.eof() && trim(feld(kto, "KONTONR")) == trim(konto);

  // the split lines of the item, gathered by key
  struct Split {
    std::string st, kst;
    double betrag = 0;
  };
  std::vector<Split> splits;
  std::string spSchl;
  auto splitDazu = [&](const std::string& st, const std::string& kst, double betrag) {
    for (Split& sp : splits)
      if (sp.st == st && sp.kst == kst) {
        sp.betrag += betrag;
        return;
      }
    splits.push_back({st, kst, betrag});
  };

  // 14-24. the open item's values
  std::vector<std::pair<std::string, Value>> posten;
  std::string gkonto, steuer;
  double stBetrag = steuerSumme;
  if (erl.size() == 1) {
    gkonto = erl[0].konto;
    steuer = erl[0].schluessel;
  } else {
    gkonto = std::string(7, ' ');
    steuer = std::string(3, ' ');
    stBetrag = 0;
  }

  BuchungsGruppe gruppe;
  BuchungsFolgen folgen;
  table::selectArea(buch->number());
  varSetzen("nFwBetrag", Value(0LL));
  double fwSumme = 0;
  auto zeile = [&](const std::string& kind, const std::string& soll, const std::string& haben, double betrag,
                   const std::string& st, double stB, const std::string& text, const std::string& fw, double fwB,
                   const char* seiten) {
    table::selectArea(buch->number());
    return buchAdd(kind, soll, haben, betrag, st, stB, text, fw, fwB, seiten);
  };
  bool gut = true;
  // the unit's follow-ups go with its first line: built ahead, given now
  const auto nachher = [&] {
    // 22. one tax key in a split booking: the item carries it
    std::string stSchl = steuer;
    double stB = stBetrag;
    std::vector<Split> bleiben = splits;
    if (erl.size() > 1 && spSchl.size() <= 3) {
      for (auto it = bleiben.begin(); it != bleiben.end(); ++it)
        if (it->st == spSchl) {
          stSchl = spSchl;
          stB = zahl(drech, "MWST");
          if (leer(it->kst)) bleiben.erase(it);
          break;
        }
    }
    double betrag = brutto;
    if (betrag < 0) {
      betrag = -betrag;
      stB = std::fabs(stB);
    }
    const std::string zkode = feld(drech, "ZKODE");
    posten = {{"ART", Value(art)},
              {"FART", Value(fart)},
              {"KONTONR", Value(konto)},
              {"NUMMER", Value(rechNr)},
              {"DATUM", Value(varText("cBelDat"))},
              {"SACHBE", Value(varText("cp_sbnr"))},
              {"BETRAG", geldWert(betrag)},
              {"ZKODE", Value(zkode)},
              {"ST_BETRAG", geldWert(stB)},
              {"SUCHKODE", Value(ktoDa ? feld(kto, "SUCHKODE") : std::string())},
              {"GKONTONR", Value(gkonto)},
              {"ST_SCHL", Value(stSchl)},
              {"PERIODE", Value(varText("cPeriode"))}};
    if (ktoDa && !leer(zkode) && lang::isFunction("ifBank_Einzug") &&
        lang::callFunction("ifBank_Einzug", {Value(zkode)}).isTrue())
      posten.push_back({"BANKEINZUG", Value(feld(kto, "BANKEINZUG"))});
    std::string vnr;
    if (hat(drech, "VERNR")) vnr = feld(drech, "VERNR");
    if (hat(drech, "VNR")) vnr = feld(drech, "VNR");
    if (debitor && varText("cDebiKtoVnr") == "J" && ktoDa) vnr = feld(kto, "VNR");
    posten.push_back({"VNR", Value(vnr)});
    std::string valuta;
    if (hat(drech, "VALDAT")) valuta = DatCheck(feld(drech, "VALDAT"));
    if (hat(drech, "VALUTA")) valuta = DatCheck(feld(drech, "VALUTA"));
    posten.push_back({"VALUTA", Value(valuta)});
    if (hat(drech, "OBJNR")) posten.push_back({"OBJNR", Value(feld(drech, "OBJNR"))});
    std::string info;
    if (hat(drech, "URV_JN") && feld(drech, "URV_JN") == "J") info = "URV";
    if (hat(drech, "FACT") && feld(drech, "FACT") == "J") info = "FACT";
    if (!info.empty()) posten.push_back({"INFOTEXT", Value(info)});
    if (hat(drech, "FW_KODE") && !leer(feld(drech, "FW_KODE"))) {
      const std::string fw = feld(drech, "FW_KODE");
      table::WorkArea* sys = table::areaByAlias("SYSDAT");
      const bool heim = sys && trim(feld(*sys, "FW_AKTKODE")) == trim(fw);
      if (!heim && table::areaByAlias("KURS") && QXSEEK("KURS", 1, Value(fw)).text() != kEofMarker) {
        posten.push_back({"FW_KODE", Value(fw)});
        posten.push_back({"FW_BETRAG", geldWert(zahlOderText(drech, "FW_AUFWERT"))});
      }
    }
    if (!debitor && varWahr("tfVerband")) posten.push_back({"VERBAND", Value(feld(kunde, "VB"))});
    if (!debitor && fart == "R" && varWahr("tfKRgSperre") && hat(drech, "KSUM_OK"))
      posten.push_back({"GESPERRT", Value(feld(drech, "KSUM_OK") == "J" ? " " : "A")});
    if (!debitor)
      posten.push_back({"FREMDNR", Value(para.find("QX-FREMDNR=on") != std::string::npos ? feld(drech, "NUMMER")
                                                                                      : feld(drech, "LRECHNR"))});
    if (!zahlungen.empty()) posten.push_back({"BIS_ZAHL", geldWert(zahlSumme)});
    folgen.anhaengen(rech, posten, "QXRECH.DBF", "N", "QX Rg./Gut " + fart + " " + rechNr + " KTO " + konto);
    for (const Split& sp : bleiben)
      folgen.anhaengen(*split,
                       {{"ART", Value(art)}, {"FART", Value(fart)}, {"NUMMER", Value(rechNr)}, {"ST_SCHL", Value(sp.st)},
                        {"BETRAG", geldWert(sp.betrag)}, {"KST", Value(sp.kst)}},
                       "QXSPLIT.DBF", "N", "QX Splitt " + fart + " " + rechNr);
  };

  // The lines are planned first (the group keeps them), the follow-ups
  // built from what the lines decided, then given to the group's last line.
  std::vector<std::function<bool()>> zeilen;
  if (erl.size() == 1) {
    const Erl& e = erl[0];
    varSetzen("cGKontoNr", Value(e.konto));
    varSetzen("cSteuer", Value(e.schluessel));
    varSetzen("cKST", Value(e.kst));
    varSetzen("cKST2", Value(e.kst2));
    varSetzen("cBuchArt", Value(art + fart));
    const std::string text = (leer(e.text) ? grund : textutil::rtrim(e.text)) + ustId;
    if (skontoKst && !leer(e.kst)) splitDazu(e.schluessel, e.kst, chck(brutto * f));
    zeilen.push_back([&, e, text] {
      return zeile(art + fart, debitor ? konto : e.konto, debitor ? e.konto : konto, brutto, e.schluessel, e.steuer, text,
                   e.fwKode, e.fwBetrag, "SH");
    });
  } else {
    varSetzen("cSplitNr", Value("START"));
    for (const Erl& e : erl) {
      fwSumme += e.fwBetrag;
      const std::string kind = art + (fart == "R" ? "U" : "Y");
      const std::string text = (leer(e.text) ? "Splittbuchung " + grund : textutil::rtrim(e.text)) + ustId;
      splitDazu(e.schluessel, skontoKst ? e.kst : std::string(), chck((e.netto + e.steuer) * f));
      if (spSchl.find(e.schluessel) == std::string::npos) spSchl += e.schluessel;
      zeilen.push_back([&, e, kind, text] {
        varSetzen("cBuchArt", Value(kind));
        varSetzen("cKST", Value(e.kst));
        varSetzen("cKST2", Value(e.kst2));
        return zeile(kind, debitor ? konto : e.konto, debitor ? e.konto : konto, chck(e.netto + e.steuer), e.schluessel,
                     e.steuer, text, e.fwKode, e.fwBetrag, debitor ? "H" : "S");
      });
    }
    zeilen.push_back([&, fwSumme] {
      varSetzen("nFwBetrag", geldWert(fwSumme));
      varSetzen("cGKontoNr", Value(std::string(7, ' ')));
      varSetzen("nStBetrag", Value(0LL));
      varSetzen("cSteuer", Value(std::string(3, ' ')));
      varSetzen("cBuchArt", Value(art + fart));
      return zeile(art + fart, debitor ? konto : "", debitor ? "" : konto, brutto, "", 0, grund, erl[0].fwKode, fwSumme,
                   debitor ? "S" : "H");
    });
  }
  varSetzen("cSP_StSchl", Value(spSchl));
  // 27. the payments booked with the invoice
  for (const Zahl& z : zahlungen)
    zeilen.push_back([&, z] {
      varSetzen("cStSH", Value(z.steuer != 0 ? "S" : ""));
      varSetzen("cGKontoNr", Value(z.konto));
      varSetzen("cSteuer", Value(z.schluessel));
      return zeile(art + "Z", z.konto, konto, chck(z.netto + z.steuer), z.schluessel, z.steuer, z.text, "", 0, "SH");
    });
  // the invoice noted in the transfer journal before the unit is written
  const std::string marke = DatKCheck(datkurz(varText("cp_datum")), satz::fieldLen(drech, "FIB_DAT"));
  Notiz notiz(drech, art + rechNr + fart + pad(konto, 7), marke);
  if (!notiz.da()) return false;
  nachher();
  for (std::size_t i = 0; i < zeilen.size() && gut; ++i) {
    if (i + 1 == zeilen.size()) folgenGeben(std::move(folgen));
    gut = zeilen[i]();
  }
  if (!gut) folgenZurueck();
  gut = gut && gruppe.schreiben();
  varSetzen("cStSH", Value(debitor ? "H" : "S"));
  if (!gut) {
    bRuecksetz();
    return false;
  }
  // 29. the invoice's mark, in the width of its field; then the note goes
  table::selectArea(drech.number());
  if (satzlock()) {
    text(drech, "FIB_DAT", marke);
    drech.unlock();
    drech.commit();
  }
  notiz.erledigt();
  // the item as the unit wrote it: its listing, terms and archiving
  table::selectArea(rech.number());
  if (QXSEEK("RECH", 1, Value(art + rechNr + fart + pad(konto, 7))).text() == kEofMarker) return true;
  table::selectArea(rech.number());
  U1_WRITE("POS", "RG");
  if (erl.size() > 1 && (debitor ? varText("cDebiBEinzel") : varText("cKrediBEinzel")) == "J")
    for (std::size_t i = 1; i <= erl.size(); ++i) {
      varSetzen("nAktNr", Value(static_cast<long long>(i)));
      U1_WRITE("SPLIT", "RG");
    }
  table::selectArea(rech.number());
  if (satzlock()) {
    DefZkode();
    if (feld(rech, "ZKODE") == "M  ") text(rech, "FRIST", DatCheck(feld(drech, "FRIST")));
    rech.unlock();
  }
  if (!zahlungen.empty() && lang::isFunction("DZ_RDIF") && lang::callFunction("DZ_RDIF", {}).asDouble() == 0 &&
      lang::isFunction("delrech")) {
    table::selectArea(rech.number());
    lang::callFunction("delrech", {Value("DEL")});
  }
  return true;
}

}  // namespace

bool NEU_RECH() {
  lang::PrivateScope scope;
  const std::string art = varText("cRechArt"), fart = varText("cRechFArt");
  const bool debitor = art == "D";
  std::string rechNr = varText("cRechNr");
  const std::string konto = varText("cKontoNr"), para = varText("cp_para");
  const std::size_t rgLen = static_cast<std::size_t>(std::max(0.0, varZahl("nRGLen")));
  table::WorkArea* dbuch = table::areaByAlias("DBUCH");
  table::WorkArea* drech = table::areaByAlias("DRECH");
  table::WorkArea* kunde = table::areaByAlias("KUNDE");
  table::WorkArea* kto = table::areaByAlias("KTO");
  if (!dbuch || !drech || !kunde || !kto || !table::areaByAlias("RECH") || !table::areaByAlias("INFO")) return false;
  // the tables the list writer and the later phases read while the call lasts
  for (const char* n : {"nAnz", "nZahlAnz", "nBetrag", "nQXBetrag", "nStBetrag", "nZahl", "nZahlSt", "nStSatz"})
    lang::declarePrivate(n, Value(0LL));
  lang::declarePrivate("cStSchl", Value(""));
  lang::declarePrivate("ErlTab", Value::newArray());
  lang::declarePrivate("ZahlTab", Value::newArray());
  lang::declarePrivate("aFibDatGesetzt", Value::newArray());
  for (const char* n : {"cKST2", "cGKontoNr", "cSteuer", "cSP_StSchl"}) sicher(n, Value(""));
  sicher("nKTO_Summe", Value(0LL));
  sicher("nFwBetrag", Value(0LL));

  notizenNachholen(*drech);
  // 1. an item of that key, open or settled
  const std::string schluessel = art + rechNr + fart + pad(konto, 7);
  if (QXSEEK("RECH", 1, Value(schluessel)).text() != kEofMarker ||
      (table::areaByAlias("ALTR") && QXSEEK("ALTR", 1, Value(schluessel)).text() != kEofMarker)) {
    melde("RG VORH");
    return false;
  }
  // 3. the receipt's booking lines
  const std::string beleg = rechNr.substr(0, std::min(rechNr.size(), rgLen));
  table::selectArea(dbuch->number());
  dbuch->setOrder(1);
  dbuch->seek(Value(beleg));
  if (dbuch->eof()) {
    melde("BUCH PRUEF");
    return false;
  }
  std::vector<Erl> erl;
  std::vector<Zahl> zahlungen;
  double brutto = 0, steuerSumme = 0, zahlSumme = 0, zahlSteuer = 0;
  const double s = fart == "G" ? -1 : 1;
  const std::string marke = datkurz(varText("cp_datum"));
  Value gesetzt = varWert("aFibDatGesetzt");
  const std::string leerSt = debitor ? varText("cDebiLeereST_SCHL") : varText("cKrediLeereST_SCHL");
  auto markieren = [&] {
    text(*dbuch, "FIB_DAT", marke);
    gesetzt.arr().items.push_back(Value(static_cast<long long>(dbuch->recno())));
  };
  for (; !dbuch->eof() && feld(*dbuch, "BELEGNR").substr(0, beleg.size()) == beleg; dbuch->skip()) {
    const std::string soll = feld(*dbuch, "SOLL"), haben = feld(*dbuch, "HABEN"), bart = feld(*dbuch, "ART");
    if (leer(soll) || leer(haben)) return ablehnen("SOLL/HABEN", dbuch);
    const std::string tk = trim(konto);
    const bool erloes = ((debitor && trim(soll) == tk) || (!debitor && trim(haben) == tk)) &&
                        (bart.empty() || std::string(" G").find(bart) != std::string::npos);
    if (erloes) {
      const std::string sach = debitor ? haben : soll;
      if (QXSEEK("KTO", 2, Value("S" + pad(trim(sach), 7))).text() == kEofMarker) return ablehnen("SOLL/HABEN", dbuch);
      std::string kst;
      if (hat(*dbuch, "KST")) kst = feld(*dbuch, "KST");
      if (hat(*dbuch, "KSTELLE")) kst = feld(*dbuch, "KSTELLE");
      setzen("cKst", Value(kst));
      if (feld(*kto, "KST_JN") == "J" && (leer(kst) || !infoDa("KO" + trim(kst)))) {
        if (debitor && !leer(varText("cDebiKoStelle")) && leer(kst)) {
          kst = varText("cDebiKoStelle");
        } else {
          table::selectArea(dbuch->number());
          return ablehnen("KST/FALSCH", dbuch);
        }
      }
      std::string st = feld(*dbuch, "MWST_IBM");
      double satz = zahl(*dbuch, "MWST_SATZ");
      if (leer(st) && leerSt == "J") {
        st = feld(*kto, "STEUER");
        satz = 0;
        if (QXSEEK("INFO", 1, Value("ST" + pad(trim(st), 15))).text() != kEofMarker)
          satz = std::atof(feld(*table::areaByAlias("INFO"), "TEXT1").c_str());
      }
      setzen("cStSchl", Value(st));
      setzen("nStSatz", Value(satz));
      if (leer(st) || QXSEEK("INFO", 1, Value("ST" + pad(trim(st), 15))).text() == kEofMarker)
        return ablehnen("STEUER", dbuch);
      table::selectArea(dbuch->number());
      const double umsatz = zahl(*dbuch, "UMSATZ");
      if (umsatz == 0) continue;
      if (erl.size() >= kErlZeilen) return ablehnen("ERL VOLL", dbuch);
      if (!satzlock()) return ablehnen("SOLL/HABEN", dbuch);
      // the tax with the line's own rate, also where the key came from the account
      const double mwst = zahl(*dbuch, "MWST_SATZ");
      const double steuer = chck(umsatz - (mwst + 100 == 0 ? 0 : umsatz / (mwst + 100)) * 100);
      brutto += umsatz;
      steuerSumme += steuer;
      Erl e{sach, chck(umsatz - steuer), steuer, st, satz, kst, feld(*dbuch, "TEXT"),
            hat(*dbuch, "FW_KODE") ? feld(*dbuch, "FW_KODE") : std::string(),
            hat(*dbuch, "FW_UMSATZ") ? zahlOderText(*dbuch, "FW_UMSATZ")
            : hat(*dbuch, "FW_AUFWERT") ? zahlOderText(*dbuch, "FW_AUFWERT") : 0.0,
            hat(*dbuch, "KST2") ? feld(*dbuch, "KST2") : std::string()};
      if (leer(e.kst) && !leer(varText("cFirmaKST"))) e.kst = varText("cFirmaKST");
      erl.push_back(e);
      markieren();
      dbuch->unlock();
      continue;
    }
    const double umsatz = zahl(*dbuch, "UMSATZ");
    if (debitor && trim(haben).substr(0, tk.size()) == tk && umsatz != 0 &&
        para.find("U1ZAHL=" + bart) != std::string::npos && !bart.empty()) {
      if (zahlungen.size() >= kZahlZeilen) return ablehnen("ZAHL VOLL", dbuch);
      if (!satzlock()) return ablehnen("SOLL/HABEN", dbuch);
      const double mwst = zahl(*dbuch, "MWST_SATZ");
      const double steuer = chck(umsatz - (mwst + 100 == 0 ? 0 : umsatz / (mwst + 100)) * 100);
      zahlSumme += umsatz;
      zahlSteuer += steuer;
      zahlungen.push_back({soll, chck((umsatz - steuer) * s), chck(steuer * s), feld(*dbuch, "MWST_IBM"), mwst,
                           feld(*dbuch, "TEXT")});
      markieren();
      dbuch->unlock();
    }
  }
  setzen("ErlTab", erlTabWert(erl));
  setzen("nAnz", Value(static_cast<long long>(erl.size())));
  setzen("nBetrag", geldWert(brutto));
  setzen("nQXBetrag", geldWert(brutto));
  setzen("nStBetrag", geldWert(steuerSumme));
  setzen("nZahlAnz", Value(static_cast<long long>(zahlungen.size())));
  setzen("nZahl", geldWert(zahlSumme));
  setzen("nZahlSt", geldWert(zahlSteuer));
  // 5. the sum check
  const bool ohneSumme = !debitor && hat(*kunde, "VB") && para.find("QX-KRECH-" + feld(*kunde, "VB") + "=off") != std::string::npos;
  if (!ohneSumme && chck(std::fabs(brutto)) != chck(std::fabs(zahl(*drech, "AUFWERT")))) {
    table::selectArea(drech->number());
    return ablehnen("SUMME", nullptr);
  }
  setzen("cSP_StSchl", Value(""));
  setzen("cSplitNr", Value(""));
  // 7. the supplier's own number
  const std::string fremd = varText("cFremdBelNr");
  if (para.find("QX-FREMDNR=on") != std::string::npos && !debitor && !leer(fremd)) {
    rechNr = fremd;
    setzen("cRechNr", Value(fremd));
    setzen("cBelNr", Value(fremd));
  }
  // 8. paid in cash
  const std::string kasse = "AUTOBUCHKASSE-" + textutil::rtrim(feld(*drech, "ZKODE")) + "=";
  if (const auto p = para.find(kasse); p != std::string::npos) {
    zahlungen = {{para.substr(p + kasse.size(), 5), chck(brutto * s), 0, "", 0, "ZE Kasse"}};
    zahlSumme = brutto;
  }
  if (erl.empty()) {
    table::selectArea(drech->number());
    return ablehnen("KEIN BUCH", nullptr);
  }
  return rechnungBuchen(erl, zahlungen, brutto, steuerSumme, zahlSumme);
}

}  // namespace qx::fibu::wawi

QX_FUNCTION(NEU_RECH) { return qx::lang::Value(qx::fibu::wawi::NEU_RECH()); }
