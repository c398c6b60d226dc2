// The payroll booking import (menu W/3): the booking file an outside
// payroll program writes, read into the kind's work table QXZ24<kind>.DBF
// (delimited for kind S_P, fixed columns for the others), every line
// normalised, completed from the parameter record QXZ24.DBF, re-mapped
// through the cost-centre map QXZ24KST.DBF and checked; only when every
// line passes are the bookings written, one journal line per line, and the
// run recorded and the file kept as QXZ24.1 (the two before as .2, .3).
//
// The run is noted in the parameter record (L_LAUF) before its first
// booking and cleared after the last: a run killed while posting leaves
// the note, and the next run refuses to start until the clerk has looked
// at the bookings of that period and cleared the note in the parameter
// mask, so a file is never posted twice by a rerun.  A period that cannot
// be opened (not in the register) is said, not passed over in silence.
// Missing tables are said by name; the map's index is made when missing.
#include <cmath>
#include <memory>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/spreadsheet/hilfen.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/lookup.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/import/buchimport.h"
#include "qxfibu/import/import_intern.h"

namespace qx::fibu::imp {

using lang::Value;

namespace {

std::string trim(std::string_view s) { return textutil::trim(s); }

void menue(const char* key) { lang::callFunction("QXMENU", {Value(key)}); }

std::string teil(const std::string& s, std::size_t von, std::size_t n) {
  return von - 1 < s.size() ? s.substr(von - 1, n) : std::string();
}

// STR(VAL(text), breite) left-trimmed: the number without leading zeros,
// "0" for an empty or non-numeric text, asterisks when it does not fit.
std::string zahlText(const std::string& text, int breite) {
  const Value v = lang::callFunction("VAL", {Value(text)});
  return trim(textVon(lang::callFunction("STR", {v, Value(breite)})));
}
bool istNull(const std::string& text) { return zahlText(text, 10) == "0"; }

std::string ktoFeld(const std::string& konto, const char* f) {
  if (leer(konto)) return {};
  const Value v = QXSEEK("KTO", 1, Value(pad(trim(konto), 7)), Value(std::string("KTO->") + f));
  return textVon(v);
}
bool imKontenplan(const std::string& konto) {
  const Value v = QXSEEK("KTO", 1, Value(pad(trim(konto), 7)));
  return !leer(konto) && !(v.isText() && v.text() == kEofMarker);
}

// A table of the company folder opened exclusively in a new area; nullptr
// with the message said when it is missing ("" when in use: the caller says it).
table::WorkArea* oeffnen(const std::string& datei, const char* alias) {
  if (!Qxfile(datei)) {
    QxMsgBox(dateiNichtVorhanden(datei));
    return nullptr;
  }
  return table::useArea(true, "", datei, alias, false, false);
}

// Is the map's index there?  Made on KSTELLE when missing, and made again
// when a kill left it unreadable while it was made.
void kstIndex(table::WorkArea& k, const std::string& lw) {
  const std::string ntx = lw + "QXZ24KST.NTX";
  k.orderListClear();
  bool da = Qxfile(ntx);
  if (da) {
    try {
      k.orderListAdd(ntx);
    } catch (const std::exception&) {
      k.orderListClear();
      QxFileDelete(ntx);
      da = false;
    }
  }
  if (!da) k.orderCreate(ntx, "KSTELLE", Value(), false);
  k.setOrder(1);
}

void alleSchliessen() {
  for (const char* a : {"LOHNDAT", "LOHNKST", "LOHNPARA"})
    if (table::areaByAlias(a)) closedbf(a);
}

// The line's normalisation in the work table (parameters p).
void normalisieren(table::WorkArea& d, table::WorkArea& p, table::WorkArea* kst, const std::string& art,
                   const std::string& buchDat) {
  text(d, "SOLL", zahlText(feld(d, "SOLL"), 7));
  text(d, "HABEN", zahlText(feld(d, "HABEN"), 7));
  text(d, "KSTELLE", zahlText(feld(d, "KSTELLE"), 10));
  const std::string sh = trim(feld(p, "S_H")), konto = trim(feld(p, "KONTONR"));
  if (trim(feld(d, "SOLL")) == "0" && (sh == "S" || sh == "B") && !konto.empty()) text(d, "SOLL", konto);
  else if (trim(feld(d, "HABEN")) == "0" && (sh == "H" || sh == "B") && !konto.empty()) text(d, "HABEN", konto);
  if (leer(feld(d, "BEL_NR"))) text(d, "BEL_NR", feld(p, "BEL_NR"));
  if (leer(feld(d, "BEL_DAT"))) text(d, "BEL_DAT", teil(buchDat, 7, 2) + teil(buchDat, 5, 2) + teil(buchDat, 3, 2));
  if (istNull(feld(d, "KSTELLE"))) {
    text(d, "KSTELLE", " ");
  } else if (kst) {
    const int breite = satz::fieldLen(*kst, "KSTELLE");
    const std::string key = pad(trim(feld(d, "KSTELLE")), breite > 0 ? static_cast<std::size_t>(breite) : 10);
    if (kst->seek(Value(key)) && !kst->eof() && feld(*kst, "KSTELLE") == key) text(d, "KSTELLE", feld(*kst, "KSTELLENEU"));
  }
  if (ktoFeld(feld(d, "SOLL"), "KST_JN") != "J" && ktoFeld(feld(d, "HABEN"), "KST_JN") != "J") text(d, "KSTELLE", " ");
  if (art == "SOF" && trim(feld(d, "BUCHKENN")) == "H") {
    const std::string s = feld(d, "SOLL");
    text(d, "SOLL", feld(d, "HABEN"));
    text(d, "HABEN", s);
  }
}

// The line's checks; false after the first failing one's message.
bool pruefen(table::WorkArea& d) {
  const std::string soll = trim(feld(d, "SOLL")), haben = trim(feld(d, "HABEN"));
  if (!imKontenplan(soll) || !imKontenplan(haben)) {
    varSetzen("cKontoNr", Value(imKontenplan(soll) ? haben : soll));
    menue("FI FALSCHE KTO");
    return false;
  }
  if (leer(feld(d, "BEL_NR"))) {
    menue("KEIN BELNR");
    return false;
  }
  const std::string k = trim(feld(d, "KSTELLE"));
  if (!k.empty()) {
    const std::string code = k.substr(0, std::min<std::size_t>(static_cast<std::size_t>(std::max(LaengeKST(), 0)), k.size()));
    const Value v = QXSEEK("INFO", 1, Value("KO" + pad(code, 15)));
    if (v.isText() && v.text() == kEofMarker) {
      varSetzen("cKST", Value(feld(d, "KSTELLE")));
      menue("FI LOHN KST");
      return false;
    }
  }
  const std::string st = trim(feld(d, "ST_SCHL"));
  if (!st.empty()) {
    const std::string a = ktoFeld(soll, "STEUERART"), b = ktoFeld(haben, "STEUERART");
    if (a.rfind(st.substr(0, 1), 0) != 0 && b.rfind(st.substr(0, 1), 0) != 0) {
      varSetzen("cSatznr", Value(std::to_string(d.recno())));
      menue("FI LOHN ST_SCHL");
      return false;
    }
  }
  return true;
}

double betrag(table::WorkArea& d, const std::string& art) {
  double b = 0;
  if (art == "S_P") {
    b = zahl(d, "BETRAG");
  } else if (art == "IBM") {
    const std::string t = feld(d, "BETRAG");
    const Value v = lang::callFunction("VAL", {Value(teil(t, 1, 9) + teil(t, 11, 2))});
    b = (v.isNumber() ? std::trunc(v.asDouble()) : 0) * 0.01;
  } else {
    const Value v = lang::callFunction("VAL", {Value(feld(d, "BETRAG"))});
    b = (v.isNumber() ? v.asDouble() : 0) * 0.01;
  }
  if (trim(feld(d, "VZ")) == "-") b = -b;
  return std::round(b * 100) / 100;
}

// The note of a run in the parameter record, written through.
void laufNotieren(table::WorkArea& p, const std::string& notiz) {
  if (!p.fieldPos("L_LAUF")) return;
  table::selectArea(p.number());
  p.goTop();
  text(p, "L_LAUF", notiz);
  p.flush();
  p.commit();
}

}  // namespace

void QxVerarbeitungLohn() {
  letzteTaste();
  lang::PrivateScope scope;
  const std::string lw = satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss");
  lang::declarePrivate("cQXLw", Value(lw));
  if (!Qxfile(lw + "QXZ24.DBF")) {
    QxMsgBox(dateiNichtVorhanden(lw + "QXZ24.DBF"));
    return;
  }
  table::WorkArea* para = table::useArea(true, "", lw + "QXZ24.DBF", "LOHNPARA", false, false);
  if (!para) {
    menue("DATEI IN BENUTZ");
    return;
  }
  if (para->lastRec() == 0) {
    satzadd();
    para->unlock();
  }
  para->goTop();
  for (const char* v : {"cBuchArt", "cBelNr", "cBelDat", "cRechNr", "cStSH", "cStSchl", "cKontoNr", "cSatznr"})
    lang::declarePrivate(v, Value(""));
  lang::declarePrivate("cBuchDat", Value(std::string(8, ' ')));
  lang::declarePrivate("cBisdatum", Value(std::string(8, ' ')));
  lang::declarePrivate("cKST", Value(std::string(3, ' ')));
  lang::declarePrivate("nAnzB", Value(0LL));
  lang::declarePrivate("nFehler", Value(0LL));
  lang::declarePrivate("nStBetrag", Value(0));
  lang::declarePrivate("nBetrag", Value(0));
  lang::declarePrivate("nKTO_Summe", Value(0));
  lang::declarePrivate("cSplitNr", Value(""));
  lang::declarePrivate("cKTO_Disp", Value("x"));
  lang::declarePrivate("cKTO_disp", Value("x"));
  lang::declarePrivate("cSperre", Value(""));
  lang::declarePrivate("tf_ok", Value(true));
  {
    const std::string p = textVon(QXSEEK("INFO", 1, Value("SB" + satz::publicText("cp_sbnr")), Value("TRIM(TEXT1)")));
    lang::declarePrivate("cPeriode", Value(teil(p, 1, 4) + "/" + teil(p, 5, 2)));
  }
  table::selectArea(para->number());
  varSetzen("n_lkey", Value(0LL));
  lang::callFunction("QXEMASK", {Value("FI LOHN"), Value("/Q=-5 /Q=-9 /Q=27")});
  para = table::areaByAlias("LOHNPARA");
  if (!para || lkey() != -5) return alleSchliessen();
  const std::string buchDat = trim(textVar("cBuchDat"));
  if (buchDat.empty()) {
    QxMsgBox("Falsche Eingabe: Datum fehlt !");
    return alleSchliessen();
  }
  para->goTop();
  // a run that did not end: its bookings are to be looked at first
  if (para->fieldPos("L_LAUF") && !leer(feld(*para, "L_LAUF"))) {
    QxMsgBox("Der Lohnimport " + trim(feld(*para, "L_LAUF")) +
             " wurde nicht beendet. Bitte die Buchungen der Periode pr\x81" "fen und den Vermerk in den "
             "Eigenschaften l\x94schen.");
    return alleSchliessen();
  }
  std::string periode = trim(textVar("cPeriode"));
  periode.erase(std::remove(periode.begin(), periode.end(), '/'), periode.end());
  varSetzen("cPeriode", Value(periode));
  if (!leer(textVon(QXSEEK("INFO", 1, Value("P0" + pad(periode, 15)), Value("INFO->TEXT"))))) {
    menue("FI PER GESPERRT");
    return alleSchliessen();
  }
  const std::string art = trim(feld(*para, "LOHNPROG"));
  std::string datei = trim(feld(*para, "DATEI"));
  if (datei.size() < 2 || datei[1] != ':') datei = (datei.find('/') == std::string::npos ? lw : satz::publicText("cQXLaufwerk")) + datei;
  if (trim(feld(*para, "DATEI")).empty() || art.empty() || !Qxfile(datei)) {
    menue("FI LOHN KEIN");
    return alleSchliessen();
  }
  table::WorkArea* dat = oeffnen(lw + "QXZ24" + art + ".DBF", "LOHNDAT");
  if (!dat) {
    if (Qxfile(lw + "QXZ24" + art + ".DBF")) menue("DATEI IN BENUTZ");
    return alleSchliessen();
  }
  // the work table of the last run emptied; one a kill left damaged while
  // it was filled is made anew from its structure
  try {
    dat->zap();
  } catch (const std::exception&) {
    const table::Structure felder = dat->structure();
    closedbf("LOHNDAT");
    table::createTable(lw + "QXZ24" + art + ".DBF", felder);
    dat = oeffnen(lw + "QXZ24" + art + ".DBF", "LOHNDAT");
    if (!dat) return alleSchliessen();
  }
  spreadsheet::QxAppendTXT("LOHNDAT", datei, art == "S_P" ? ";" : "");
  table::selectArea(dat->number());
  if (const std::string sel = trim(feld(*para, "SELEKTION")); !sel.empty()) {
    for (dat->goTop(); !dat->eof(); dat->skip())
      if (!lang::eval(sel).isTrue()) dat->deleteRecord();
    dat->pack();
  }
  if (dat->lastRec() == 0) {
    alleSchliessen();
    menue("KEIN DATENSATZ");
    return;
  }
  table::WorkArea* kst = oeffnen(lw + "QXZ24KST.DBF", "LOHNKST");
  if (!kst) {
    if (Qxfile(lw + "QXZ24KST.DBF")) menue("DATEI IN BENUTZ");
    return alleSchliessen();
  }
  kstIndex(*kst, lw);
  varSetzen("tf_ok", Value(true));
  // the check pass: normalised, completed, mapped; the first failing line stops it
  table::selectArea(dat->number());
  for (dat->goTop(); !dat->eof() && varWahr("tf_ok"); dat->skip()) {
    normalisieren(*dat, *para, kst, art, buchDat);
    table::selectArea(dat->number());
    if (!pruefen(*dat)) varSetzen("tf_ok", Value(false));
    table::selectArea(dat->number());
  }
  dat->flush();
  const Value jahr = lang::valueOfText(teil(periode, 1, 4)), monat = lang::valueOfText(teil(periode, 5, 2));
  const bool offen = varWahr("tf_ok") && OPENPERIODE(jahr.isNumber() ? static_cast<int>(jahr.asDouble()) : 0,
                                                       monat.isNumber() ? static_cast<int>(monat.asDouble()) : 0, "") == 0;
  if (!offen) {
    if (varWahr("tf_ok"))
      QxMsgBox("Die Periode " + teil(periode, 1, 4) + "/" + teil(periode, 5, 2) + " ist nicht angelegt !");
    CLOSEPERIODE();
    alleSchliessen();
    table::selectArea("INFO");
    return;
  }
  // the run noted before its first booking
  laufNotieren(*para, teil(periode, 1, 4) + "/" + teil(periode, 5, 2) + " vom " + datlang(buchDat) + " (" + datei + ")");
  long long anz = 0;
  // the postings visible as they are written, through to the disk at the
  // end (the note keeps a run that did not end from being run again)
  const Value syncVorher = lang::callFunction("buchAddSync", {Value(false)});
  struct SyncZurueck {
    const Value& v;
    ~SyncZurueck() {
      for (const char* a : {"BUCH", "KTOSUM", "KTO_X", "KENN"})
        if (table::WorkArea* w = table::areaByAlias(a)) w->commit();
      if (v.isLogical()) lang::callFunction("buchAddSync", {v});
    }
  };
  auto zurueck = std::make_unique<SyncZurueck>(SyncZurueck{syncVorher});
  table::selectArea(dat->number());
  for (dat->goTop(); !dat->eof(); dat->skip()) {
    const double b = betrag(*dat, art);
    const std::string belDat = feld(*dat, "BEL_DAT");
    varSetzen("nBetrag", geldWert(b));
    varSetzen("cBuchArt", Value(art));
    varSetzen("cBelNr", Value(trim(feld(*dat, "BEL_NR"))));
    varSetzen("cBelDat", Value("20" + teil(belDat, 5, 2) + teil(belDat, 3, 2) + teil(belDat, 1, 2)));
    varSetzen("cRechNr", Value(""));
    varSetzen("cKST", Value(istNull(feld(*dat, "KSTELLE")) ? std::string() : trim(feld(*dat, "KSTELLE"))));
    std::string schl = "   ", seite = " ";
    double steuer = 0;
    varSetzen("nAnzB", Value(++anz));
    const std::string soll = trim(feld(*dat, "SOLL")), haben = trim(feld(*dat, "HABEN"));
    const std::string sSchl = trim(ktoFeld(soll, "STEUER")), hSchl = trim(ktoFeld(haben, "STEUER"));
    if (!sSchl.empty() && !hSchl.empty()) {
    } else if (!sSchl.empty()) {
      schl = sSchl, seite = "S", steuer = ErmSteuer(sSchl, b);
    } else if (!hSchl.empty()) {
      schl = hSchl, seite = "H", steuer = ErmSteuer(hSchl, b);
    }
    varSetzen("cStSchl", Value(schl));
    varSetzen("cStSH", Value(seite));
    varSetzen("nStBetrag", geldWert(steuer));
    if (!buchAdd("B", soll, haben, b, schl, varZahl("nStBetrag"), feld(*dat, "BUCH_TEXT"), "", 0)) {
      // a refused line stops the run; the note stays, for the lines before it stand
      QxMsgBox("Die Lohnbuchung " + trim(feld(*dat, "BEL_NR")) + " wurde nicht gebucht: " + buchAddFehler());
      CLOSEPERIODE();
      alleSchliessen();
      table::selectArea("INFO");
      return;
    }
    table::selectArea(dat->number());
  }
  zurueck.reset();
  menue("FI LOHN OK");
  closedbf("LOHNDAT");
  closedbf("LOHNKST");
  table::selectArea(para->number());
  para->goTop();
  if (satzlock()) {
    text(*para, "L_PERIODE", periode);
    text(*para, "L_DATUM", datkurz(satz::publicText("cp_datum")));
    text(*para, "L_SB", satz::publicText("cp_sbnr"));
    text(*para, "L_BUCHDAT", buchDat);
    if (satz::fieldType(*para, "L_ANZ") == 'N') para->put("L_ANZ", Value(anz));
    else text(*para, "L_ANZ", std::to_string(anz));
    para->flush();
    para->unlock();
  }
  table::selectArea("INFO");
  // the last three files kept
  const std::string k = lw + "QXZ24.";
  if (Qxfile(k + "2")) QXFILECOPY(k + "2", k + "3");
  if (Qxfile(k + "1")) QXFILECOPY(k + "1", k + "2");
  QXFILECOPY(datei, k + "1");
  if (trim(feld(*para, "DATEI_DEL")) == "J") QxFileDelete(datei);
  laufNotieren(*para, "");
  closedbf("LOHNPARA");
  CLOSEPERIODE();
}

int LOHN_EIGENSCHAFT() {
  lang::callFunction("QXEMASK", {Value("FI LOHN EIGEN"), Value("ESC=on")});
  varSetzen("n_lkey", Value(0LL));
  return 0;
}

int LOHN_KST() {
  const std::string lw = satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss");
  table::WorkArea* k = oeffnen(lw + "QXZ24KST.DBF", "LOHNKST");
  if (k) {
    kstIndex(*k, lw);
    k->goTop();
    lang::callFunction("QXSUCHE", {Value("FI LOHN KST"), Value("LOHNKST")});
    closedbf("LOHNKST");
  } else if (Qxfile(lw + "QXZ24KST.DBF")) {
    menue("DATEI IN BENUTZ");
  }
  if (table::areaByAlias("LOHNPARA")) table::selectArea("LOHNPARA");
  varSetzen("n_lkey", Value(0LL));
  return 0;
}

int LOHN_GKST(int nKey) {
  table::WorkArea* k = table::areaByAlias("LOHNKST");
  if (!k) return 6;
  table::selectArea(k->number());
  if (nKey == 28) {
    satzadd();
    k->unlock();
    lang::callFunction("QXEMASK", {Value("FI LOHN KST"), Value("ESC=on")});
  } else if (nKey == -1 && !k->eof()) {
    if (satzlock()) {
      lang::callFunction("QXEMASK", {Value("FI LOHN KST"), Value("ESC=on")});
      k->flush();
      k->unlock();
    }
  } else if (nKey == -4 && !k->eof()) {
    const Value a = lang::callFunction("QXMENU", {Value("LOESCHEN")});
    if (a.isText() && trim(a.text()) == "JA") {
      k->deleteRecord();
      k->pack();
    }
  }
  return 6;
}

int lohn_konto() {
  const Value a = lang::callFunction("F7off", {});
  const Value b = lang::callFunction("KTO_GET", {Value("S"), Value("LOHNPARA->KONTONR"), Value(0)});
  return static_cast<int>((a.isNumber() ? a.asInt() : 0) + (b.isNumber() ? b.asInt() : 0));
}

}  // namespace qx::fibu::imp

namespace {
using qx::lang::Value;
namespace imp = qx::fibu::imp;
QX_FUNCTION(QxVerarbeitungLohn) {
  imp::QxVerarbeitungLohn();
  return Value();
}
QX_FUNCTION(LOHN_EIGENSCHAFT) { return Value(imp::LOHN_EIGENSCHAFT()); }
QX_FUNCTION(LOHN_KST) { return Value(imp::LOHN_KST()); }
QX_FUNCTION(LOHN_GKST) { return Value(imp::LOHN_GKST(static_cast<int>(qx::lang::args::intOr(args[0], 0)))); }
QX_FUNCTION(lohn_konto) { return Value(imp::lohn_konto()); }
}  // namespace
