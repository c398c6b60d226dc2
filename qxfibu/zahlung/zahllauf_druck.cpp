// The print of a payment run: QxBuchKZDruck prepares the work table (lines
// without payment or item removed, SAMMKENN from the item, print order,
// offset check) and runs the kind's print dialog; KZ_Druck is one command
// of it (numbering, a single number, payment media, payment list);
// ErmScheckNr tells the cheque print how many further cheques a payee needs.
//
// The last payment number of a bank is TEXT2 of its QXINFO record "BK" +
// bank account.  The record is made when the bank has none, and the
// numbering reads the last number again, numbers the lines and stores the
// new last number while it holds the record's lock, so two clerks numbering
// payments of one bank never share numbers.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"
#include "qxfibu/zahlung/zahllauf.h"

namespace qx::fibu::zahllauf {

using lang::Value;

namespace {

using textutil::trim;

void menue(const std::string& maske) {
  if (lang::isFunction("QXMENU")) lang::callFunction("QXMENU", {Value(maske)});
}

double nummerVon(const std::string& t) {
  const std::string s = trim(t);
  return s.empty() ? 0 : std::atof(s.c_str());
}

std::string nullen(double n, std::size_t breite) {
  std::string s = std::to_string(static_cast<long long>(n));
  return s.size() >= breite ? s : std::string(breite - s.size(), '0') + s;
}

std::string rechtsbuendig(double n, std::size_t breite) {
  std::string s = std::to_string(static_cast<long long>(n));
  return s.size() >= breite ? s : std::string(breite - s.size(), ' ') + s;
}

// INFO on the bank's "BK" record, made when there is none; false when it
// can be neither found nor made.
bool bankSatz(table::WorkArea& info) {
  const std::string key = "BK" + pad(textVar("cBank"), static_cast<std::size_t>(std::max(satz::fieldLen(info, "KEY1"), 7)));
  auto finden = [&] {
    const Value r = QXSEEK("INFO", 1, Value(key));
    return !(r.isText() && r.text() == kEofMarker) && !info.eof() && feld(info, "ART") + feld(info, "KEY1") == key;
  };
  if (finden()) return true;
  table::KeepArea keep;
  table::selectArea(info.number());
  // made under the table's lock, looked for again there: one record per bank
  if (!info.flock()) return false;
  info.refresh();
  bool ok = finden();
  if (!ok && satzadd()) {
    text(info, "ART", "BK");
    text(info, "KEY1", textVar("cBank"));
    info.unlock();
    info.flush();
    ok = finden();
  }
  info.unlock();
  return ok && finden();
}

bool okDruck() { return varWahr("okDruck"); }

bool vorhanden(const char* name) {
  if (lang::isFunction(name)) return true;
  sepa::meldung(std::string("Funktion ") + name + " nicht vorhanden !");
  return false;
}

// Command 28: the lines from the current one numbered.
int automatisch(table::WorkArea& s) {
  lang::PrivateScope scope;
  table::WorkArea& info = satz::areaOf("INFO", "KZ_DRUCK");
  if (!bankSatz(info)) {
    sepa::meldung("Der Nummernsatz der Bank " + trim(textVar("cBank")) + " ist nicht anzulegen; es wird nicht nummeriert.");
    return 0;
  }
  const std::uint32_t bk = info.recno();
  const double gezeigt = nummerVon(feld(info, "TEXT2"));
  lang::declarePrivate("nKZNummer", Value(gezeigt));
  lang::setVariable("n_lkey", Value(0));
  if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value("FI KZ NR AUTO"), Value("/ESC=on")});
  const double eingabe = varZahl("nKZNummer");
  if (lkey() == 27) return 0;
  // 0 is the last number of a bank that has numbered nothing yet: its
  // numbers start at 1.  A number below 0 numbers nothing.
  if (eingabe < 0) {
    sepa::meldung("Die letzte Nummer kann nicht negativ sein; es wird nicht nummeriert.");
    return 0;
  }
  // read again, numbered and stored under the record's lock
  table::selectArea(info.number());
  info.goTo(bk);
  if (!satzlock()) return 0;
  info.goTo(bk);
  const double gespeichert = nummerVon(feld(info, "TEXT2"));
  // another clerk numbered meanwhile: his numbers are not used again
  double nummer = (eingabe == gezeigt ? gespeichert : std::max(eingabe, gespeichert)) + 1;
  const bool verband = !leer(textVar("cVerband"));
  const double max = varZahl("nMaxScheckPos");
  table::selectArea(s.number());
  std::string payee = feld(s, "KONTONR") + feld(s, "SAMMKENN");
  double anzahl = 0;
  double letzte = nummer;
  while (!s.eof()) {
    if (s.deleted()) {
      s.skip(1);
      continue;
    }
    ++anzahl;
    text(s, "LFDNR", nullen(nummer, 12));
    letzte = nummer;
    s.skip(1);
    if (!verband && !s.eof()) {
      const std::string neu = feld(s, "KONTONR") + feld(s, "SAMMKENN");
      if (neu != payee) {
        payee = neu;
        anzahl = 999;
      }
      if (anzahl >= max) {
        nummer += 1;
        anzahl = 0;
      }
    }
  }
  s.flush();
  table::selectArea(info.number());
  info.goTo(bk);
  text(info, "TEXT2", rechtsbuendig(letzte, 12));
  info.unlock();
  info.flush();
  table::selectArea(s.number());
  s.goTop();
  return 7;
}

// Command -1: a number of the line's own.
int einzeln(table::WorkArea& s) {
  lang::PrivateScope scope;
  double vorschlag = nummerVon(feld(s, "LFDNR"));
  if (vorschlag == 0) {
    lang::setVariable("nLFDNR", Value(varZahl("nLFDNR") + 1));
    vorschlag = varZahl("nLFDNR");
  }
  lang::declarePrivate("nKZNummer", Value(vorschlag));
  lang::setVariable("n_lkey", Value(0));
  if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value("FI KZ NR EINZ"), Value("/ESC=on")});
  if (lkey() == 27) return 0;
  const double n = varZahl("nKZNummer");
  table::selectArea(s.number());
  text(s, "LFDNR", n == 0 ? std::string(" ") : nullen(n, 5));
  s.flush();
  if (!okDruck()) menue("FI KZ FEHL 2");
  return 0;
}

}  // namespace

int QxBuchKZDruck() {
  table::WorkArea& s = satz::areaOf("SZAHL", "QXBUCHKZDRUCK");
  table::WorkArea& r = satz::areaOf("RECH", "QXBUCHKZDRUCK");
  const std::uint32_t vorher = r.eof() ? 0 : r.recno();
  lang::PrivateScope scope;
  lang::declarePrivate("nLFDNR", Value(0));
  table::selectArea(s.number());
  s.setOrder(0);
  for (s.goTop(); !s.eof(); s.skip(1)) {
    if (s.deleted()) continue;
    lang::callFunction("go_krech", {});
    if (chck(zahl(s, "ZAHLUNG")) == 0 || r.eof() || leer(feld(r, "NUMMER")) || feld(s, "KONTONR") != feld(r, "KONTONR")) {
      s.deleteRecord();
      continue;
    }
    text(s, "SAMMKENN", leer(feld(r, "SAMMKENN")) ? std::string(" ") : feld(r, "SAMMKENN"));
  }
  s.pack();
  Value firma;
  lang::tryGetVariable("aINIFirma", firma);
  const Value sort = firma.isArray() ? INIFind(firma, Value("ZAHLUNGEN"), "SORTIERUNG") : Value();
  const bool nachSuchkode = s.fieldPos("SUCHKODE") && !(sort.isText() && trim(sort.text()) == "KONTONR");
  const std::string datei = textVar("cDatei");
  lang::callFunction("ORDCREATE", {Value(datei + ".NTX"), Value(),
                                   Value(nachSuchkode ? "SUCHKODE+KONTONR+SAMMKENN" : "KONTONR+SAMMKENN")});
  table::selectArea(s.number());
  lang::declarePrivate("okDruck", Value(PruefAusgleich()));
  s.goTop();
  const std::string art = trim(textVar("cBuchArt")), azv = textVar("cAZVZahlung");
  if (art == "LD") {
    if (vorhanden("QXSUCHE")) lang::callFunction("QXSUCHE", {Value("FI DRUCK " + art + " " + azv), Value("SZAHL")});
  } else {
    sepa::formular("QxFib_Druck" + art + azv + ".MSK");
  }
  table::selectArea(s.number());
  lang::callFunction("ORDCREATE", {Value(datei + ".NTX"), Value(), Value("SATZNR")});
  table::selectArea(r.number());
  if (vorher) r.goTo(vorher);
  return 1;
}

int KZ_Druck(int code) {
  table::WorkArea& s = satz::areaOf("SZAHL", "KZ_DRUCK");
  if (code == 28) return automatisch(s);
  if (code == -1) return einzeln(s);
  if (code != -6 && code != -7) return 0;
  if (!okDruck()) {
    menue("FI KZ FEHL 2");
    return 0;
  }
  if (code == -6) {
    if (!vorhanden("qxListeZTraeger")) return 0;
    const Value bank = varWert("nInfoBankRecno");
    if (textVar("cp_para").find("VERBAND=on") != std::string::npos && !leer(textVar("cVerband"))) {
      lang::callFunction("qxListeZTraeger", {bank, Value(), varWert("cVerband"), varWert("cKTOVerband")});
    } else {
      if (textVar("cScheckUebertrag") == "J" && vorhanden("ScheckUebertrag")) lang::callFunction("ScheckUebertrag", {});
      lang::callFunction("qxListeZTraeger", {bank});
    }
    return 0;
  }
  if (!vorhanden("QxListeKZ")) return 0;
  lang::callFunction("QxListeKZ", {});
  table::selectArea(s.number());
  s.goTop();
  return 1;
}

int ErmScheckNr() {
  if (textVar("cDruckArt") != "S") return 0;
  if (!leer(textVar("cVerband"))) return 1;
  table::WorkArea& s = satz::areaOf("SZAHL", "ERMSCHECKNR");
  const std::uint32_t pos = s.eof() ? 0 : s.recno();
  const std::string payee = textVar("cVKontonr");
  double n = 0;
  for (; !s.eof() && feld(s, "KONTONR") + feld(s, "SAMMKENN") == payee; s.skip(1))
    if (!s.deleted()) ++n;
  if (pos) s.goTo(pos);
  const double max = varZahl("nMaxScheckPos");
  return max == 0 ? 0 : static_cast<int>(n / max);
}

}  // namespace qx::fibu::zahllauf

namespace {
namespace zl = qx::fibu::zahllauf;
namespace args = qx::lang::args;
}  // namespace

QX_FUNCTION(QxBuchKZDruck) { return qx::lang::Value(zl::QxBuchKZDruck()); }
QX_FUNCTION(KZ_Druck) { return qx::lang::Value(zl::KZ_Druck(args::intOr(args[0]))); }
QX_FUNCTION(ErmScheckNr) { return qx::lang::Value(zl::ErmScheckNr()); }
