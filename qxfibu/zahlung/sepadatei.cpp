// The SEPA file run of an order (QxSepa_DatErst), called by name by the
// order window while the order head is the current record of SEPAKOPF; the
// window keeps SEPAKOPF, SEPAPOS, SEPASPLIT and BANK open and its privates
// cBuchArt, nVerband, nURV visible.  The settings are read from their file
// by the run itself, never taken from the window.
//
// The run checks the order and the own bank account, locks the order head
// (one attempt: a second clerk is told at once), has the positions rebuilt
// by the order's position run, asks for the path, checks every position
// against what the bank's schema admits and the head's totals against the
// positions, and only then writes the file: under a temporary name, every
// write checked, renamed into place at the end.  Only a file that is
// complete sets ERSTDAT/ERSTZEIT/ERSTSB on the head and, for direct
// debits, the mandates' last-debit dates (SP_LDAT1 for B2B, SP_LDAT2
// otherwise), which the position runs read to tell first from recurring
// debits.  A second run of an order already written asks first.
//
// The functions of the order subsystem (position runs, remittance texts,
// item and IBAN checks, the order kind's name) are called by name; one that
// is missing refuses the run before anything is written.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"
#include "qxfibu/zahlung/sepa_xml.h"

namespace qx::fibu::sepaxml {

namespace {

using lang::Value;

// The file of the run in progress on this thread: the block writers called
// by name and QxSepa_DatErst_WriteXML add their chunks to it.
thread_local XmlDatei* tLaufDatei = nullptr;

// The remittance texts of the run's positions by record number, when they
// are asked by name: the check before the file fetches each one, the writer
// takes it from here.
using VZwecke = std::unordered_map<std::uint32_t, std::string>;
thread_local VZwecke* tVZwecke = nullptr;

// The texts of an other-payments order gathered in one pass by position
// number (sepa::sonstigeZwecke) for the check before the file and the
// writer, and the record of the last position the check took one for: that
// one is then asked by name once more, which leaves the tables as the calls
// by name would.
struct SonstigeZwecke {
  sepa::Zwecke texte;
  std::uint32_t letzte = 0;
};
thread_local SonstigeZwecke* tSonstige = nullptr;

std::string trimR(std::string_view s) { return textutil::rtrim(s); }

bool fehlt(std::string_view name) {
  if (lang::isFunction(name)) return false;
  QxMsgBox("Funktion " + std::string(name) + " nicht vorhanden !");
  return true;
}

std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }

table::WorkArea* area(std::string_view alias) { return table::areaByAlias(alias); }

// BANK on the first record of the account (the fields read empty at the end).
void bankAuf(std::string_view konto) { QXSEEK("BANK", 1, Value(std::string(konto))); }

std::string bankFeld(std::string_view name) {
  table::WorkArea* b = area("BANK");
  if (!b || b->eof()) return {};
  return feld(*b, name);
}

bool aufAuftrag(table::WorkArea& pos, const std::string& nummer) {
  return !pos.eof() && feld(pos, "NUMMER") == nummer;
}
// The same with the field's place looked up before the walk.
bool aufAuftrag(table::WorkArea& pos, const sepa::Feld& nr, const std::string& nummer) {
  return !pos.eof() && nr.text(pos) == nummer;
}

// The order's values the header blocks take, from SEPAKOPF and the BANK
// record of the own account.
Kopf kopfWerte(table::WorkArea& k, const std::string& erstellt, const std::string& ci, bool einzel) {
  Kopf w;
  w.lastschrift = varText("cBuchArt") == "LD" || feld(k, "ART") == "LD";
  w.nummer = feld(k, "NUMMER");
  w.erstellt = erstellt;
  w.inhaber = bankFeld("INHABER");
  w.iban = Kompakt(bankFeld("IBAN"));
  w.bic = Kompakt(bankFeld("BIC"));
  w.zart = static_cast<int>(zahl(k, "ZART"));
  w.abdatum = feld(k, "ABDATUM");
  w.ci = trimR(ci);
  w.einzelbuch = einzel;
  return w;
}

// The position table's fields a file run reads for every position, their
// places looked up once per pass (0: the table has no such field, which
// reads as "" or 0 as by name).
struct PosFelder {
  sepa::Feld nummer, posnr, betrag, iban, bic, inhaber, mannr, udat, manart;
  explicit PosFelder(table::WorkArea& p)
      : nummer(p, "NUMMER"), posnr(p, "POSNR"), betrag(p, "BETRAG"), iban(p, "IBAN"), bic(p, "BIC"),
        inhaber(p, "INHABER"), mannr(p, "SP_MANNR"), udat(p, "SP_UDAT"), manart(p, "SP_MANART") {}
};

// The current position's values into w (the room of its texts reused from
// one position to the next); the remittance text through the order
// subsystem (its one-line form), once per position in a file run.
void postenWerte(table::WorkArea& p, const PosFelder& f, Posten& w) {
  f.nummer.textNach(p, w.nummer);
  f.posnr.textNach(p, w.posnr);
  w.betrag = f.betrag.zahl(p);
  f.iban.textNach(p, w.iban);
  f.bic.textNach(p, w.bic);
  f.inhaber.textNach(p, w.inhaber);
  if (f.mannr.pos) f.mannr.textNach(p, w.mannr);
  else w.mannr.clear();
  if (f.udat.pos) f.udat.textNach(p, w.udat);
  else w.udat.clear();
  if (tSonstige) {
    if (const std::string* t = sepa::zweckVon(tSonstige->texte, w.posnr)) w.vzweck = *t;
    else w.vzweck.clear();
    tSonstige->letzte = p.recno();
    return;
  }
  const std::uint32_t satzNr = p.recno();
  if (tVZwecke) {
    const auto it = tVZwecke->find(satzNr);
    if (it != tVZwecke->end()) {
      w.vzweck = it->second;
      return;
    }
  }
  {
    satz::KeepArea keep;
    w.vzweck = textOf(lang::callFunction("QxSepa_VZweckErmitteln", {Value(2)}));
  }
  if (tVZwecke) tVZwecke->emplace(satzNr, w.vzweck);
}

// The progress window's count of transactions written (nAnz2 of the
// private oProgress, when it holds one), looked up once a pass: nothing a
// pass runs between two transactions changes the variable.
class Fortschritt {
 public:
  Fortschritt() {
    if (!lang::tryGetVariable("oProgress", o_) || !o_.isObject()) o_ = Value();
  }
  void plus() const {
    if (!o_.isObject()) return;
    const Value n = lang::objectGet(o_, "nAnz2");
    lang::objectSet(o_, "nAnz2", Value(static_cast<long long>((n.isNumber() ? n.asInt() : 0) + 1)));
  }

 private:
  Value o_;
};

bool schreiben(std::string_view chunk) { return tLaufDatei && tLaufDatei->schreibe(chunk); }

// The other-payments table of an SZ order, closed on every way out.
struct SonstigeTabelle {
  bool offen = false;
  void oeffnen() {
    satz::KeepArea keep;
    offen = !opendbf("QXSEPA_SZ", "SEPASONSZ").empty() || area("SEPASONSZ") != nullptr;
  }
  ~SonstigeTabelle() {
    if (offen && area("SEPASONSZ")) closedbf("SEPASONSZ");
  }
};

// The head lock of the run, released on every way out.
struct KopfSperre {
  table::WorkArea* k = nullptr;
  std::uint32_t satz = 0;
  bool gesperrt = false;
  bool sperren(table::WorkArea& a) {
    k = &a;
    satz = a.recno();
    gesperrt = a.rlock(satz);
    return gesperrt;
  }
  ~KopfSperre() {
    if (gesperrt && k) k->runlock(satz);
  }
};

struct LaufDatei {
  explicit LaufDatei(XmlDatei& d) { tLaufDatei = &d; }
  ~LaufDatei() { tLaufDatei = nullptr; }
};

}  // namespace

// ---- block writers ---------------------------------------------------------

bool ZahlungsKopfLastschriftSchreiben(int nArt, std::int64_t anz, std::int64_t cent) {
  table::WorkArea* k = area("SEPAKOPF");
  if (!k) return false;
  bankAuf(feld(*k, "KONTONR"));
  return schreiben(ZahlungsKopfLastschrift(kopfWerte(*k, "", varText("cCI"), varWahr("tfEinzelBuch")), nArt, anz, cent));
}

bool ZahlungsKopfZahlungSchreiben(std::int64_t anz, std::int64_t cent) {
  table::WorkArea* k = area("SEPAKOPF");
  if (!k) return false;
  return schreiben(ZahlungsKopfZahlung(kopfWerte(*k, "", varText("cCI"), varWahr("tfEinzelBuch")), anz, cent));
}

// The transactions of one debit block (the positions whose SP_MANART is the
// digit of nArt) or of the credit-transfer block (every position), in the
// order of index 1 (order number and position number).  The positions of a
// debit block are picked from the order's positions rather than sought by
// an index on the sequence kind, so the file does not depend on which
// further index orders the position table carries.
bool TransaktionenSchreiben(bool lastschrift, int nArt) {
  table::WorkArea* pos = area("SEPAPOS");
  if (!pos) return false;
  const std::string nummer = varText("cAuftragsnummer");
  const std::string ziffer = std::to_string(nArt);
  table::selectArea(pos->number());
  QXSEEK("SEPAPOS", 1, Value(nummer));
  const PosFelder f(*pos);
  const Fortschritt fortschritt;
  std::string chunk;
  Posten p;
  for (; aufAuftrag(*pos, f.nummer, nummer); pos->skip(1)) {
    if (lastschrift && f.manart.text(*pos) != ziffer) continue;
    postenWerte(*pos, f, p);
    chunk.clear();
    if (lastschrift) LastschriftAn(chunk, p);
    else ZahlungAn(chunk, p);
    if (!schreiben(chunk)) return false;
    fortschritt.plus();
    table::selectArea(pos->number());
  }
  return true;
}

namespace {

// The mandates' last-debit dates of the positions of a written debit file.
void MandateVermerken(table::WorkArea& kopf) {
  table::WorkArea* pos = area("SEPAPOS");
  table::WorkArea* bank = area("BANK");
  if (!pos || !bank) return;
  const std::string nummer = varText("cAuftragsnummer");
  const std::string feldName = zahl(kopf, "ZART") == 1 ? "SP_LDAT1" : "SP_LDAT2";
  const std::string datum = feld(kopf, "ABDATUM");
  table::selectArea(pos->number());
  QXSEEK("SEPAPOS", 1, Value(nummer));
  for (; aufAuftrag(*pos, nummer); pos->skip(1)) {
    const std::string konto = feld(*pos, "KONTONR");
    {
      satz::KeepArea keep;
      bankAuf(konto);
      table::selectArea(bank->number());
      if (bank->eof() || feld(*bank, "KONTONR") != konto) {
        QxError("SEPA-Datei " + trimR(nummer) + ": Konto " + trimR(konto) +
                " hat keine Bankverbindung mehr; das Datum der letzten Lastschrift wurde nicht vermerkt.");
        continue;
      }
      if (satzlock()) {
        text(*bank, feldName, datum);
        bank->unlock();
      }
    }
    table::selectArea(pos->number());
  }
}

// The positions of the order: every one checked, counted and summed (per
// sequence kind for debits).  Empty text when all pass.
struct Summen {
  std::int64_t anz = 0, cent = 0, anz0 = 0, cent0 = 0, anz1 = 0, cent1 = 0;
};
std::string PositionenDurchgehen(table::WorkArea* pos, bool lastschrift, const std::string& nummer, Summen& s,
                                 const std::string& heute);

// The remittance texts of a run: gathered in one pass when they can be,
// else asked by name once each (kept by record number); in place from the
// check pass to the end of the write pass.
struct LaufTexte {
  VZwecke texte;
  SonstigeZwecke sonstige;
  LaufTexte() {
    bool gesammelt;
    {
      satz::KeepArea keep;
      gesammelt = sepa::sonstigeZwecke(sonstige.texte);
    }
    if (gesammelt) tSonstige = &sonstige;
    else tVZwecke = &texte;
  }
  ~LaufTexte() {
    tSonstige = nullptr;
    tVZwecke = nullptr;
  }
};

std::string PositionenPruefen(bool lastschrift, const std::string& nummer, Summen& s, SonstigeZwecke& sonstige,
                             const std::string& heute) {
  table::WorkArea* pos = area("SEPAPOS");
  if (!pos) return "Positionen des Auftrags nicht ge\x94" "ffnet!";
  const std::string f = PositionenDurchgehen(pos, lastschrift, nummer, s, heute);
  if (sonstige.letzte) {
    const std::uint32_t jetzt = pos->recno();
    pos->goTo(sonstige.letzte);
    {
      satz::KeepArea keep;
      lang::callFunction("QxSepa_VZweckErmitteln", {Value(2)});
    }
    pos->goTo(jetzt);
    table::selectArea(pos->number());
  }
  return f;
}

// The walk of PositionenPruefen over the order's positions.
std::string PositionenDurchgehen(table::WorkArea* pos, bool lastschrift, const std::string& nummer, Summen& s,
                                 const std::string& heute) {
  table::WorkArea* kopf = area("SEPAKOPF");
  const std::string einzug = kopf && !kopf->eof() ? feld(*kopf, "ABDATUM") : std::string();
  table::selectArea(pos->number());
  QXSEEK("SEPAPOS", 1, Value(nummer));
  const PosFelder pf(*pos);
  Posten p;
  for (; aufAuftrag(*pos, pf.nummer, nummer); pos->skip(1)) {
    postenWerte(*pos, pf, p);
    table::selectArea(pos->number());
    const std::string f = PruefePosten(p, lastschrift, einzug, heute);
    if (!f.empty()) return f;
    const std::int64_t c = Cent(p.betrag);
    if (lastschrift) {
      const std::string art = pf.manart.text(*pos);
      if (art == "0") ++s.anz0, s.cent0 += c;
      else if (art == "1") ++s.anz1, s.cent1 += c;
      else return "Position " + trimR(p.posnr) + ": Lastschriftfolge fehlt (weder Erst- noch Folgelastschrift)!";
    }
    ++s.anz;
    s.cent += c;
  }
  return {};
}

std::string centAnzeige(std::int64_t c) { return Betrag(static_cast<double>(c) / 100.0); }

}  // namespace

// ---- the run -----------------------------------------------------------------

int QxSepa_DatErst() {
  table::WorkArea* kopf = area("SEPAKOPF");
  if (!kopf || !area("SEPAPOS") || !area("BANK") || kopf->eof()) {
    QxMsgBox("Kein SEPA-Auftrag ausgew\x84hlt!");
    return 0;
  }
  const std::string art = feld(*kopf, "ART");
  const std::string buchArt = lang::variableExists("cBuchArt") ? varText("cBuchArt") : art;
  const bool verband = varZahl("nVerband") != 0, urv = varZahl("nURV") != 0;
  const bool lastschrift = buchArt == "LD";
  const char* lauf = art == "SZ"           ? "QxSepa_PosLaufSonsZ"
                     : buchArt == "GD" && urv ? "QxSepa_PosLaufURV"
                     : !verband             ? "QxSepa_PosLauf"
                                            : "QxSepa_PosLaufVerband";
  for (const char* name : {"QxSepa_GetZArtName", lauf, "QxSepa_VZweckErmitteln", "okIbanNr", "QXPROJEKT"})
    if (fehlt(name)) return 0;
  if (art != "SZ" && (fehlt("Qxsepa_SplitPruef") || (!verband && !(buchArt == "GD" && urv) && fehlt("Qxsepa_IbanPruef"))))
    return 0;

  // 1. settings, read afresh from the file: what the window loaded may be
  // stale (another clerk removed the creditor identifier meanwhile)
  const Value ini = sepa::einstellungenLesen();
  const std::string ci = trimR(textOf(INIFind(ini, Value("PARAMETER"), "CI")));
  const bool einzel = trimR(textOf(INIFind(ini, Value("PARAMETER"), "EINZELBUCH"))) == "J";
  const std::string verz = trimR(textOf(INIFind(ini, Value(std::string("PARAMETER-") + (verband ? "VB" : buchArt)), "VERZ")));

  // 2. creation time: the working date with the time of day now
  const std::string heute = datkurz(satz::publicText("cp_datum"));
  const std::string erstellt =
      FormatDatum(heute) + "T" + lang::timeOfDayText(lang::clock().secondsSinceMidnight()) + GetTimeBias();

  // 3., 4. default path and the run's privates
  const std::string name = textOf(lang::callFunction("QxSepa_GetZArtName", {Value(""), Value(2)})) + "_" +
                           trimR(feld(*kopf, "NUMMER")) + ".XML";
  lang::PrivateScope scope;
  const std::string nummer = feld(*kopf, "NUMMER");
  lang::declarePrivate("cAuftragsnummer", Value(nummer));
  lang::declarePrivate("tfErstellt", Value(!leer(feld(*kopf, "ERSTDAT"))));
  lang::declarePrivate("cCI", Value(ci));
  lang::declarePrivate("cEMSepaXMLPfad", Value(PruefBackSlash(verz) + name));
  lang::declarePrivate("tfEinzelBuch", Value(einzel));
  lang::declarePrivate("oProgress", Value());

  // 5. the other payments of an SZ order
  SonstigeTabelle sonst;
  if (art == "SZ") sonst.oeffnen();

  // 6.-9. order and own bank
  bankAuf(feld(*kopf, "KONTONR"));
  if (zahl(*kopf, "ABANZAHL") == 0) {
    QxMsgBox("Keine Zahlungen vorhanden!");
    return 0;
  }
  const std::string iban = Kompakt(bankFeld("IBAN"));
  if (iban.empty() || !lang::callFunction("okIbanNr", {Value(iban)}).isTrue()) {
    QxMsgBox("IBAN Bank ung\x81ltig!");
    return 0;
  }
  if (leer(bankFeld("BIC"))) {
    QxMsgBox("BIC Bank ung\x81ltig!");
    return 0;
  }
  if (leer(bankFeld("INHABER"))) {
    QxMsgBox("KontoInhaber Bank ung\x81ltig!");
    return 0;
  }
  if (lastschrift && ci.empty()) {
    QxMsgBox("Creditor Identifier nicht definiert!");
    return 0;
  }

  // a file written before is written again only when the clerk says so
  if (varWahr("tfErstellt")) {
    const std::string e = feld(*kopf, "ERSTDAT");
    const std::string wann = e.size() >= 8 ? e.substr(6, 2) + "." + e.substr(4, 2) + "." + e.substr(0, 4) : e;
    const std::string zeit = trimR(feld(*kopf, "ERSTZEIT"));
    if (QxMsgBox("Die SEPA-Datei dieses Auftrags wurde am " + wann + (zeit.empty() ? "" : " um " + zeit) +
                     " bereits erstellt. Noch einmal erstellen?",
                 Value("JN"))
            .textView() != "J")
      return 0;
  }

  // the head is locked before the positions are rebuilt
  KopfSperre sperre;
  table::selectArea(kopf->number());
  if (!sperre.sperren(*kopf)) {
    QxMsgBox("Auftrag befindet sich in Bearbeitung!");
    return 0;
  }

  // 10.-12. positions
  {
    satz::KeepArea keep;
    const Value r = lang::callFunction(lauf);
    if (r.isNumber() && r.asDouble() != 0) {
      QxMsgBox("Auftrag enth\x84lt ung\x81ltige Zahlungen!" + sepa::abgelehntePositionen());
      return 0;
    }
  }
  if (art != "SZ") {
    {
      satz::KeepArea keep;
      const std::string f = textOf(lang::callFunction("Qxsepa_SplitPruef", {Value(nummer)}));
      if (!trimR(f).empty()) {
        QxMsgBox(f);
        return 0;
      }
    }
    if (!verband && !(buchArt == "GD" && urv)) {
      satz::KeepArea keep;
      const std::string f = textOf(lang::callFunction("Qxsepa_IbanPruef", {Value(nummer)}));
      if (!trimR(f).empty()) {
        QxMsgBox("Auftrag enth\x84lt abweichende Ibans: " + f);
        return 0;
      }
    }
  }

  // 13. the path
  // (the form's own flag tells a confirmed path: a form run without a main
  // window keeps its last key to itself)
  lang::setVariable("n_lkey", Value(0));
  lang::declarePrivate("lSepaPfadOk", Value(false));
  lang::setVariable("cEMSepaXMLPfad", Value(pad(varText("cEMSepaXMLPfad"), 200)));
  lang::callFunction("QXPROJEKT", {Value("QxFib_Sepa_DatErst.MSK")});
  if (lkey() == 27 || !varWahr("lSepaPfadOk")) return 0;
  const std::string pfad = trimR(varText("cEMSepaXMLPfad"));

  // every position checked and summed before anything is written
  LaufTexte texte;
  Summen s;
  const std::string f = PositionenPruefen(lastschrift, nummer, s, texte.sonstige, heute);
  if (!f.empty()) {
    QxMsgBox(f);
    return 0;
  }
  table::selectArea(kopf->number());
  bankAuf(feld(*kopf, "KONTONR"));
  const Kopf k = kopfWerte(*kopf, erstellt, ci, einzel);
  const std::string fk = PruefeKopf(k, lastschrift ? heute : std::string());
  if (!fk.empty()) {
    QxMsgBox(fk);
    return 0;
  }
  // a transfer dated back is executed by the bank at once: written only
  // when the clerk says so (a collection dated back is refused above)
  if (!lastschrift && k.abdatum < heute &&
      QxMsgBox("Ausf\x81hrungsdatum " + k.abdatum.substr(6, 2) + "." + k.abdatum.substr(4, 2) + "." +
                   k.abdatum.substr(0, 4) + " liegt in der Vergangenheit.\r\nSEPA-Datei trotzdem erstellen?",
               Value("JN"))
              .textView() != "J")
    return 0;
  // a collection of the core scheme due on the working day itself cannot
  // reach the debtor's bank in time: written only when the clerk says so
  if (lastschrift && k.zart >= 2 && k.zart <= 4 && k.abdatum == heute &&
      QxMsgBox("Einzugsdatum " + k.abdatum.substr(6, 2) + "." + k.abdatum.substr(4, 2) + "." + k.abdatum.substr(0, 4) +
                   " ist heute: eine Basislastschrift muss der Bank vor dem F\x84lligkeitstag vorliegen.\r\n"
                   "SEPA-Datei trotzdem erstellen?",
               Value("JN"))
              .textView() != "J")
    return 0;
  // a file without a payment is no payment file (the schema wants one)
  if (s.anz == 0) {
    QxMsgBox("Keine Zahlungen vorhanden!\r\nDie SEPA-Datei wurde nicht erstellt.");
    return 0;
  }
  if ((Cent(zahl(*kopf, "ABBETRAG")) != s.cent || static_cast<std::int64_t>(zahl(*kopf, "ABANZAHL")) != s.anz)) {
    QxMsgBox("Auftragssumme " + Betrag(zahl(*kopf, "ABBETRAG")) + " (" +
             std::to_string(static_cast<long long>(zahl(*kopf, "ABANZAHL"))) + " Zahlungen) weicht von den Positionen " +
             centAnzeige(s.cent) + " (" + std::to_string(s.anz) + " Zahlungen) ab!");
    return 0;
  }

  // 15. progress
  table::WorkArea* pos = area("SEPAPOS");
  const Value progress = QxProgressMini(static_cast<double>(pos->lastRec()), "SEPA-Datei erstellen");
  lang::setVariable("oProgress", progress);
  // The progress window closes before the run's last message, so it never
  // covers the box (nor counts on while the box waits).
  struct Ende {
    Value p;
    void jetzt() {
      if (p.isObject()) {
        lang::Args keine(nullptr, 0);
        lang::objectCall(p, "ende", keine);
      }
      p = Value();
    }
    ~Ende() { jetzt(); }
  } ende{progress};

  // 19. the file
  XmlDatei datei(pfad);
  if (!datei.oeffnen()) {
    ende.jetzt();
    QxMsgBox(datei.fehler());
    return 0;
  }
  bool ok;
  {
    LaufDatei laufend(datei);
    table::selectArea(kopf->number());
    bankAuf(feld(*kopf, "KONTONR"));
    ok = schreiben(GruppenKopf(k, s.anz, s.cent));
    if (lastschrift) {
      if (ok && s.anz0 > 0)
        ok = ZahlungsKopfLastschriftSchreiben(0, s.anz0, s.cent0) && TransaktionenSchreiben(true, 0) && schreiben(BlockEnde());
      if (ok && s.anz1 > 0)
        ok = ZahlungsKopfLastschriftSchreiben(1, s.anz1, s.cent1) && TransaktionenSchreiben(true, 1) && schreiben(BlockEnde());
    } else if (ok) {
      bankAuf(feld(*kopf, "KONTONR"));
      ok = ZahlungsKopfZahlungSchreiben(s.anz, s.cent) && TransaktionenSchreiben(false, 0) && schreiben(BlockEnde());
    }
    ok = ok && schreiben(DokumentEnde(lastschrift));
  }
  ende.jetzt();
  if (!ok || !datei.abschliessen()) {
    const std::string grund = datei.fehler().empty() ? "Datei " + os::shownPath(pfad) + " konnte nicht geschrieben werden!" : datei.fehler();
    datei.verwerfen();
    QxMsgBox(grund + "\r\nDie SEPA-Datei wurde nicht erstellt.");
    return 0;
  }

  // the file is complete: mandates and head
  if (lastschrift) MandateVermerken(*kopf);
  table::selectArea(kopf->number());
  text(*kopf, "ERSTDAT", heute);
  text(*kopf, "ERSTZEIT", lang::timeOfDayText(lang::clock().secondsSinceMidnight()));
  text(*kopf, "ERSTSB", satz::publicText("cp_sbnr"));
  kopf->commit();
  QxMsgBoxHinweis("SEPA-Datei " + os::shownPath(pfad) + " wurde erstellt");
  return 0;
}

int QxSepa_DatErst_Pruef() {
  // a Linux path is taken in its Windows form (the folder a drive holds)
  const std::string pfad = os::systemPathText(trimR(varText("cEMSepaXMLPfad")));
  lang::setVariable("cEMSepaXMLPfad", Value(pfad));
  const std::size_t bs = pfad.find_last_of("\\/");
  const std::string ordner = bs == std::string::npos ? std::string() : pfad.substr(0, bs + 1);
  if (ordner.empty() || !os::isDirectory(ordner)) {
    QxMsgBox("Ung\x81ltige Pfadangabe!");
    return 0;
  }
  if (bs + 1 >= pfad.size()) {
    QxMsgBox("Ung\x81ltige Dateiangabe!");
    return 0;
  }
  lang::setVariable("n_lkey", Value(13));
  if (lang::variableExists("lSepaPfadOk")) lang::setVariable("lSepaPfadOk", Value(true));
  Value p;
  if (lang::tryGetVariable("oProjekt", p) && p.isObject() && lang::isMemberVar(p, "ende"))
    lang::objectSet(p, "ende", Value(true));
  return 0;
}

// A chunk of the file: inside a run into the run's file; otherwise straight
// into cEMSepaXMLPfad (created or appended), every write checked.  0 when
// written, -1 when not (the error log names why).
int QxSepa_DatErst_WriteXML(std::string_view text, bool append) {
  if (tLaufDatei) return tLaufDatei->schreibe(text) ? 0 : -1;
  const std::string pfad = trimR(varText("cEMSepaXMLPfad"));
  std::error_code ec;
  os::File f = os::File::open(pfad, os::Access::ReadWrite, os::Share::Exclusive,
                              append ? os::Disposition::OpenAlways : os::Disposition::CreateAlways, ec);
  if (!f.isOpen()) {
    QxError("SEPA-Datei " + os::shownPath(pfad) + " kann nicht ge\x94" "ffnet werden: " + ec.message());
    return -1;
  }
  const std::string bytes = ChunkUtf8(text);
  std::int64_t at = append ? f.size() : 0;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::int64_t n = f.writeAt(bytes.data() + done, bytes.size() - done, at);
    if (n <= 0) {
      QxError("SEPA-Datei " + os::shownPath(pfad) + " konnte nicht geschrieben werden.");
      return -1;
    }
    done += static_cast<std::size_t>(n);
    at += n;
  }
  if (!f.flush()) {
    QxError("SEPA-Datei " + os::shownPath(pfad) + " konnte nicht geschrieben werden.");
    return -1;
  }
  return 0;
}

}  // namespace qx::fibu::sepaxml

using qx::lang::Value;
namespace sepa = qx::fibu::sepaxml;
namespace args = qx::lang::args;

QX_FUNCTION(QxSepa_DatErst) { return Value(sepa::QxSepa_DatErst()); }
QX_FUNCTION(QxSepa_DatErst_Pruef) { return Value(sepa::QxSepa_DatErst_Pruef()); }
QX_FUNCTION(QxSepa_DatErst_WriteXML) {
  return Value(sepa::QxSepa_DatErst_WriteXML(args::textOr(args[0]), args[1].isTrue()));
}
QX_FUNCTION(QxSepa_DatErst_ZahlungsKopfLastschrift) {
  sepa::ZahlungsKopfLastschriftSchreiben(static_cast<int>(args::numberOr(args[0])),
                                         static_cast<std::int64_t>(args::numberOr(args[1])),
                                         sepa::Cent(args::numberOr(args[2])));
  return Value(0);
}
QX_FUNCTION(QxSepa_DatErst_ZahlungenLastschrift) {
  sepa::TransaktionenSchreiben(true, static_cast<int>(args::numberOr(args[0])));
  return Value(0);
}
QX_FUNCTION(QxSepa_DatErst_ZahlungsKopfZahlung) {
  sepa::ZahlungsKopfZahlungSchreiben(static_cast<std::int64_t>(args::numberOr(args[0])),
                                     sepa::Cent(args::numberOr(args[1])));
  return Value(0);
}
QX_FUNCTION(QxSepa_DatErst_ZahlungenZahlung) {
  sepa::TransaktionenSchreiben(false, 0);
  return Value(0);
}
