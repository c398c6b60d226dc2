// DatevDatenErstellen: the classic DATEV data carrier (button 4 of the
// export window): the master data file (DatevDebi) and the booking data
// file (DatevRech) as DE001./DE002., then the control file DV01. that
// describes them, all in QXFKONTO's DNAME.
//
// The master data are taken from the merchandise program's customer table
// QXKUNDE under the alias KUNDE, opened here when it is not open already.
//
// The values every record of the carrier repeats are private variables of
// the run (cDtrNr ... nKLastBuch), read and updated by the writers.  Every
// one is checked against its place before anything is written.  The
// control file of an earlier run is removed when the start is confirmed
// and written again only after every data file is on disk, and QXFVORL
// DATEV becomes "J" only then: a run that fails half way leaves a folder
// without DV01 and a header record that still shows the carrier unwritten.
//
// DV01 (64-byte records): the label record (carrier number 3, 3 blanks,
// consultant 7, consultant name 9, restart mark, file count and last file
// number as 2-byte integers, 37 blanks), then one control record per data
// file, master data first (application "13"), with its block count and the
// position of the last used byte in its last block.
#include <cmath>
#include <string>
#include <system_error>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/datev/klassisch.h"

namespace qx::fibu::datev {

using lang::Value;

namespace {

Value menue(const char* name) {
  return lang::isFunction("QXMENU") ? lang::callFunction("QXMENU", {Value(name)}) : Value();
}

// A text blank-padded and cut to n.
std::string breite(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// A whole number with leading zeros in n places; a negative one or one
// wider than n is refused.
std::string nullen(double wert, int n, const char* was) {
  const long long z = std::llround(wert);
  const std::string s = std::to_string(z);
  if (z < 0)
    lang::raiseError(lang::kGenDataWidth, std::string("Data width error: ") + was + " " + s + " is below 0",
                     "DatevDatenErstellen", {Value(was), Value(s)});
  if (static_cast<int>(s.size()) > n) zuBreit(was, s, n);
  return std::string(static_cast<std::size_t>(n) - s.size(), '0') + s;
}

// A run value as a signed 2-byte integer, low byte first.
std::string zweiByte(const char* var) {
  const long long n = std::llround(varZahl(var));
  if (n < -32768 || n > 32767) zuBreit(var, std::to_string(n), 5);
  const auto u = static_cast<unsigned>(n & 0xFFFF);
  return std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}

std::string ordner(table::WorkArea& fkonto) {
  const std::string d = textutil::rtrim(feld(fkonto, "DNAME"));
  return d.empty() ? d : PruefBackSlash(d);
}

std::string kennsatz() {
  return platz("cDtrNr", 3) + "   " + platz("cKennBerNr", 7) + platz("cBerName", 9) + platz("cRestartKZ", 1) +
         zweiByte("nDatAnz") + zweiByte("nLetztDat") + std::string(37, ' ');
}

// The control record of the master data file (stamm) or the booking file.
std::string verwSatz(bool stamm) {
  std::string s = platz("cVerarbKZ", 1) + zweiByte(stamm ? "nKDateiNr" : "nRDateiNr") +
                  (stamm ? std::string("13") : platz("cAnwendNr", 2)) + platz("cNameKurz", 2) +
                  platz("cVerwBerNr", 7) + platz("cMandantNr", 5) +
                  (stamm ? platz("cKtoAbrNr", 6) : platz("cAbrechNr", 6)) + "0000" +
                  (stamm ? std::string(12, ' ') : platz("cDatumVon", 6) + platz("cDatumBis", 6)) +
                  platz("cPrimaPage", 3) + platz("cPasswort", 4) + zweiByte(stamm ? "nKAnzBuch" : "nRAnzBuch") +
                  zweiByte(stamm ? "nKLastBuch" : "nRLastBuch") + zweiByte("nLetztPage") + std::string(8, ' ') +
                  platz("cKorrKZ", 1) + platz("cAnwendung", 1);
  return s;
}

std::string steuerDatei() {
  std::string s = kennsatz();
  if (DatevKuJN() == 0) s += verwSatz(true);
  if (DatevReJN() == 0) s += verwSatz(false);
  return s;
}

void privat(const char* name, Value v) { lang::declarePrivate(name, std::move(v)); }

}  // namespace

int DatevReJN() {
  table::WorkArea* vorl = table::areaByAlias("VORL");
  if (!vorl) return 1;
  const std::string art = feld(*vorl, "ART");
  return art.find_first_of("RE") != std::string::npos || feld(*vorl, "NUR_SALDO") == "J" ? 0 : 1;
}

int DatevKuJN() {
  table::WorkArea* vorl = table::areaByAlias("VORL");
  if (!vorl) return 1;
  return feld(*vorl, "ART").find_first_of("TD") != std::string::npos ? 0 : 1;
}

int DatevVerw() { return dateiSchreiben(varText("cVerwDatei"), steuerDatei()) ? 0 : 1; }

void DatevDatenErstellen() {
  table::WorkArea& vorl = satz::areaOf("VORL", "DatevDatenErstellen");
  table::WorkArea& fkonto = satz::areaOf("FKONTO", "DatevDatenErstellen");
  table::WorkArea& daten = satz::areaOf("DATEN", "DatevDatenErstellen");
  table::WorkArea& txt = satz::areaOf("TXT", "DatevDatenErstellen");
  table::KeepArea keep;
  lang::PrivateScope scope;
  const std::string abrech = nullen(zahl(vorl, "ABRNR"), 6, "ABRNR");
  const double jahr = zahl(vorl, "PER_JAHR");
  privat("cDtrNr", Value(breite(feld(vorl, "DTRNR"), 3)));
  privat("cKennBerNr", Value(feld(vorl, "BERNRNEU")));
  privat("cBerName", Value(breite(feld(vorl, "BERNAME"), 9)));
  privat("cRestartKZ", Value(" "));
  privat("nDatAnz", Value(0LL));
  privat("nLetztDat", Value(0LL));
  privat("cKennsatz", Value(""));
  privat("cVerarbKZ", Value("V"));
  privat("nKDateiNr", Value(1LL));
  privat("nRDateiNr", Value(DatevKuJN() == 0 ? 2LL : 1LL));
  {
    const std::string a = std::to_string(std::llround(zahl(vorl, "ANWNR")));
    privat("cAnwendNr", Value(a.size() < 2 ? std::string(2 - a.size(), ' ') + a : a));
  }
  privat("cNameKurz", Value(breite(feld(vorl, "DFV"), 2)));
  privat("cVerwBerNr", Value(feld(vorl, "BERNRNEU")));
  privat("cMandantNr", Value(nullen(zahl(vorl, "MANNR"), 5, "MANNR")));
  privat("cAbrechNr", Value(abrech));
  privat("cKtoAbrNr", Value("0189" + abrech.substr(4, 2)));
  privat("cDatumVon", Value("01" + nullen(zahl(vorl, "PER_MONAT"), 2, "PER_MONAT") +
                            nullen(jahr, 4, "PER_JAHR").substr(2, 2)));
  privat("cDatumBis", Value(DatevDatBis()));
  privat("cPrimaPage", Value(nullen(zahl(vorl, "PRIMA"), 3, "PRIMA")));
  privat("cPasswort", Value(breite(feld(vorl, "PASSWORT"), 4)));
  privat("nLetztPage", Value(1LL));
  privat("cKorrKZ", Value(" "));
  privat("cAnwendung", Value("1"));
  privat("cVerwSatz", Value(""));
  privat("cVerwDatei", Value(ordner(fkonto) + "DV01."));
  privat("nRAnzBuch", Value(static_cast<long long>(daten.lastRec())));
  privat("nRLastBuch", Value(0LL));
  privat("nKAnzBuch", Value(static_cast<long long>(txt.lastRec())));
  privat("nKLastBuch", Value(0LL));
  // Every value at its place before anything is asked or written (the
  // counts are checked again when the control file is written).
  steuerDatei();
  const bool stamm = DatevKuJN() == 0, buchungen = DatevReJN() == 0;
  if ((buchungen && daten.lastRec() == 0) || (stamm && txt.lastRec() == 0)) {
    menue("FI DATEV BUCH");
    return;
  }
  // The master data come from the merchandise program's customers: the
  // window leaves their table to the run, which opens it (shared) when no
  // one has it open and closes it again when done.
  struct Kunden {
    bool selbst = false;
    ~Kunden() {
      if (selbst && table::areaByAlias("KUNDE")) closedbf("KUNDE");
    }
  } kunden;
  if (stamm && !table::areaByAlias("KUNDE")) {
    // (quietly: a company without the merchandise program's customers is
    // told so once, and nothing is written)
    kunden.selbst = !opendbf("QXKUNDE", "KUNDE", "KUNDE", false, "", true).empty();
    if (!table::areaByAlias("KUNDE")) {
      QxMsgBox("QXKUNDE konnte nicht ge\x94" "ffnet werden !");
      return;
    }
  }
  if (textVon(menue("FI DATEV START")) != "J") return;
  const std::string steuer = varText("cVerwDatei");
  std::error_code ec;
  if (os::exists(steuer) && !os::deleteFile(steuer, ec)) {
    menue("FI DATEV DOS");
    return;
  }
  bool alle = true;
  if (stamm) {
    varSetzen("nDatAnz", Value(varZahl("nDatAnz") + 1));
    varSetzen("nLetztDat", Value(varZahl("nLetztDat") + 1));
    alle = DatevDebi() == 0;
  }
  if (buchungen && alle) {
    varSetzen("nDatAnz", Value(varZahl("nDatAnz") + 1));
    varSetzen("nLetztDat", Value(varZahl("nLetztDat") + 1));
    alle = DatevRech() == 0;
  }
  if (!alle || DatevVerw() != 0) return;
  table::selectArea(vorl.number());
  if (!satzlock()) return;
  vorl.put("DATEV", Value("J"));
  vorl.unlock();
  vorl.commit();
  if (os::exists(steuer)) menue("FI DATEV OK");
}

}  // namespace qx::fibu::datev

namespace {
namespace dv = qx::fibu::datev;
QX_FUNCTION(DatevDatenErstellen) {
  dv::DatevDatenErstellen();
  return qx::lang::Value();
}
QX_FUNCTION(DatevVerw) {
  dv::DatevVerw();
  return qx::lang::Value(0LL);
}
QX_FUNCTION(DatevReJN) { return qx::lang::Value(static_cast<long long>(dv::DatevReJN())); }
QX_FUNCTION(DatevKuJN) { return qx::lang::Value(static_cast<long long>(dv::DatevKuJN())); }
}  // namespace
