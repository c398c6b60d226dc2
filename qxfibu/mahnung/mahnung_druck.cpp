// The dunning window's handler Mahn_wahl (print flag, levels, languages,
// item blocks, the print menu and the dunning list) and the notice print:
// Mahn_DruckEinzel prints the current proposal's notice through
// QXMAHNUNG.INI with the project of its level and language, Mahn_NachPos
// gives the notice its next position.
//
// A notice prints only from a project that exists: a language without one
// is refused by name instead of a generated layout.  A debtor's language
// that is no dunning language falls back to the first one.  The positions
// of a notice printed on paper are kept in the list QXAKTMAP (alias
// mahnpos) and the proposal is marked GEDRUCKT, so that recording the run
// raises exactly what the clerk sent.  The dunning block of an item is
// toggled only between blank and "M": other marks in GESPERRT belong to the
// payments and stay.
#include <string>

#include "basics/druck/lilafunktion.h"
#include "basics/druck/stapel.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "basics/masken/forms/runner.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "basics/function/helpers/winapi.h"
#include "platform/os/path.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/mahnstufe.h"
#include "qxfibu/common/updfibu.h"
#include "qxfibu/mahnung/factoring.h"
#include "qxfibu/mahnung/mahnung.h"
#include "qxfibu/zahlung/rdif.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;

// Does the item stay off the notice?
bool nichtAufMahnung(table::WorkArea& r, MahnWerte& w) {
  // Only "M" in GESPERRT counts here; the payment marks in the same field do not keep an item off
  // the notice.
  if (feld(r, "GESPERRT") == "M" || feld(r, "MSPERRE") == "J") return true;
  const std::string f = textVar("cFactoring");
  // This is a substring test, so cFactoring can hold several codes in one text.
  if (!f.empty() && f.find(feld(r, "ZKODE")) != std::string::npos) return true;
  if (varWahr("tfFactoring") && factoring()) return true;
  if (zahlung::DZ_RDIF(r) == 0) return true;
  // The notice's table is of the items without payment that are due: an
  // invoice due only after the run's cut-off is no overdue item (the
  // notice's sums leave it out as the proposal did).
  if (feld(r, "FART") == "R" && !leer(w.bisFrist) && Mahn_Frist(r) > w.bisFrist) return true;
  // Level 0 means that the item has reached no dunning level; it stays off only when the setting
  // is "J".
  if (textVar("cNurZuMahnende") == "J" && mahnAktStufe(r, w) == 0) return true;
  return false;
}

// Skips from the current item to the next that belongs on the notice of
// the account; true when one is current.
bool positionSuchen(table::WorkArea& r, const std::string& konto, MahnWerte& w) {
  while (!r.eof() && feld(r, "ART") == "D" && feld(r, "KONTONR") == konto && nichtAufMahnung(r, w)) r.skip(1);
  // The loop ends either on a suitable item or behind the last one of the account, so the account
  // test is repeated to tell the two apart. The items of an account must lie together in the
  // active order, as they do in order 2, which the callers use.
  return !r.eof() && feld(r, "ART") == "D" && feld(r, "KONTONR") == konto;
}

// The position of the current item in the list of the notices sent.
void positionMerken(table::WorkArea& r, const std::string& konto) {
  // The archive pass prints the same notices once more; without this return each position would be
  // listed twice.
  if (varWahr("okDokuArchiv")) return;
  table::WorkArea* p = table::areaByAlias("mahnpos");
  if (!p) return;
  table::KeepArea keep;
  table::selectArea(p->number());
  p->append();
  text(*p, "KONTONR", konto);
  // The record number ties the entry to one row of RECH.
  p->put("SATZ", Value(static_cast<double>(r.recno())));
  text(*p, "FART", feld(r, "FART"));
  text(*p, "NUMMER", feld(r, "NUMMER"));
}

// Removes what an earlier print of the account left in the list, so that a notice with three items
// printed twice has three live entries and not six. The whole list is walked, and rows already
// deleted are passed over.
void positionenVergessen(const std::string& konto) {
  table::WorkArea* p = table::areaByAlias("mahnpos");
  if (!p) return;
  table::KeepArea keep;
  table::selectArea(p->number());
  for (p->goTop(); !p->eof(); p->skip(1))
    if (!p->deleted() && feld(*p, "KONTONR") == konto) p->deleteRecord();
}

// The notice language of a debtor: its address language when that is a
// dunning language, else the first one; German ("D") is the empty code.
std::string mahnSprache(const std::string& adrSprache) {
  table::WorkArea* info = table::areaByAlias("INFO");
  std::string code = trim(adrSprache);
  if (info) {
    table::KeepArea keep;
    // Mahn_DruckEinzel has placed INFO on the row of the level before it asks for the language.
    // Order and record are put back below, so the level row is still current when the notice
    // prints.
    const int alt = info->order();
    const std::uint32_t satz = info->recno();
    info->setOrder(1);
    // The code is padded to 15 places to match a whole key and not just its beginning. With the
    // languages D and E, an address language "F" is not found, the first row gives "D" and the
    // result is empty; "E" is found and stays. An empty address language skips the fallback and
    // stays empty.
    const bool da = !code.empty() && info->seek(Value("FS" + pad(code, 15)), false);
    if (!da && !code.empty() && info->seek(Value("FS"), false)) code = trim(feld(*info, "KEY1"));
    info->setOrder(alt);
    info->goTo(satz);
  }
  return code == "D" ? std::string() : code;
}

// An answer that is no text becomes an empty string, which equals none of the letters the callers
// compare with.
std::string frage(const char* maske) {
  const Value v = QXMENU(maske);
  return v.isText() ? trim(v.text()) : std::string();
}

// Starts the archive program after an archive pass; an empty cDokuExe means that there is none to
// start.
void archivStarten() {
  const std::string exe = textVar("cDokuExe");
  if (leer(exe)) return;
  // The first blank ends the program path, so the path itself must not contain one. "archiv.exe
  // /X=1" gives the program "archiv.exe " and the arguments " /X=1"; the blank kept on the program
  // is trimmed where the path is used.
  const std::size_t blank = exe.find(' ');
  const std::string programm = blank == std::string::npos ? exe : exe.substr(0, blank + 1);
  std::string argumente = blank == std::string::npos ? std::string() : textutil::rtrim(exe.substr(blank));
  if (blank == std::string::npos || !Qxfile(trim(programm))) {
    QxMsgBox(programm + " nicht Gefunden ! ");
    return;
  }
  // A command that names its own /S= is passed on as entered; otherwise the default call is
  // appended.
  if (argumente.find("/S=") == std::string::npos) argumente += "/P=001/S=QxDoku_FiBuScan()";
  // The arguments are written out before the start, so they can be read there even when the
  // program does not start.
  strfile(argumente, firmenOrdner() + "QXMAHNUNGAUFRUF.LOG", false);
  const os::MappedPath nativ = os::toNativePath(trim(programm));
  const os::ProcessResult r = detail::startProgram(nativ ? nativ.path : trim(programm), {argumente}, true);
  if (!r.started) QxError("Mahnwesen: " + trim(programm) + " nicht gestartet (" + r.error + ")");
}

// Key 28 appends a new level, another key edits the current row. The three numbers travel from
// TEXT1 into private variables, through the mask, and back into TEXT1.
void levelBearbeiten(long long key) {
  table::WorkArea& info = satz::areaOf("INFO", "MAHN_WAHL");
  table::KeepArea keep;
  table::selectArea(info.number());
  // The row is appended or locked before its values are read, so the mask shows what is stored
  // under the lock. Without the lock nothing is opened.
  if (key == 28 ? !satzadd() : !satzlock()) return;
  // The added blanks keep the cuts below inside the text: substr throws when it starts behind the
  // end, which a short or empty TEXT1 would cause.
  const std::string t = feld(info, "TEXT1") + std::string(30, ' ');
  lang::PrivateScope scope;
  lang::declarePrivate("nMinBetrag", Value(std::strtod(trim(t.substr(0, 10)).c_str(), nullptr)));
  lang::declarePrivate("nBetrag", Value(std::strtod(trim(t.substr(10, 10)).c_str(), nullptr)));
  lang::declarePrivate("nPeriode", Value(std::strtod(trim(t.substr(20, 3)).c_str(), nullptr)));
  lang::declarePrivate("cSperre", Value(t.substr(25, 2) == "JA" ? "J" : "N"));
  if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value("FI MAHN DEF"), Value("/ESC=on")});
  // After Esc (27) TEXT1 keeps its old content; the unlock below is reached either way.
  if (lkey() != 27) {
    char buf[40];
    // Writes the same columns that were cut above: 10, 5 and 14 become "     10.00      5.00 14",
    // 23 characters.
    std::snprintf(buf, sizeof buf, "%10.2f%10.2f%3d", varZahl("nMinBetrag"), varZahl("nBetrag"),
                  static_cast<int>(varZahl("nPeriode")));
    text(info, "ART", "MF");
    text(info, "TEXT1", buf);
    info.commit();
  }
  info.unlock();
}

// Moves the window to the next language and wraps round at the end. With D and E, an empty
// cSprache goes to "E", and from there back to the empty code of German.
void spracheWeiter() {
  table::WorkArea& info = satz::areaOf("INFO", "MAHN_WAHL");
  table::KeepArea keep;
  info.setOrder(1);
  std::string s = textVar("cSprache");
  // German is the empty code in cSprache but has the key "D" in the table, so it is translated
  // before the seek and back again below.
  if (leer(s)) s = "D";
  if (!info.seek(Value("FS" + pad(s, 15)), false)) {
    info.seek(Value("FS"), false);
  } else {
    info.skip(1);
    if (info.eof() || feld(info, "ART") != "FS") info.seek(Value("FS"), false);
  }
  // With no language row in the table, both variables keep their values.
  if (!info.eof() && feld(info, "ART") == "FS") {
    const std::string k = trim(feld(info, "KEY1"));
    lang::setVariable("cSprache", Value(k == "D" ? std::string() : k));
    lang::setVariable("cSpracheTxt", Value(trim(feld(info, "TEXT1"))));
  }
  // The language rows share INFO with the levels, and the window takes its level from the current
  // INFO row. Left on a language row, the delete key would find no level; the first level becomes
  // current instead.
  info.seek(Value("MF"), false);
}

void sperreUmschalten() {
  table::WorkArea& rech = satz::areaOf("RECH", "MAHN_WAHL");
  table::KeepArea keep;
  table::selectArea(rech.number());
  if (rech.eof() || !satzlock()) return;
  // The mark is read under the lock, so the toggle starts from the stored value.
  const std::string g = feld(rech, "GESPERRT");
  if (g != "M" && !leer(g)) {
    // The lock is released before the message, so it is not held while the box waits for the
    // clerk.
    rech.unlock();
    QxMsgBox("Der Posten " + trim(feld(rech, "NUMMER")) + " traegt die Zahlungsmarke \"" + g +
             "\"; die Mahnsperre bleibt unveraendert.");
    return;
  }
  text(rech, "GESPERRT", g == "M" ? " " : "M");
  updFibu("QXRECH.DBF", "A",
          "Gesperrt " + feld(rech, "FART") + " " + feld(rech, "NUMMER") + " KTO " + feld(rech, "KONTONR"));
  rech.commit();
  rech.unlock();
}

// Prints the proposals in one pass, then repeats the pass for the archive when an archive folder
// is set.
void alleDrucken() {
  table::WorkArea& mahn = satz::areaOf("mahn", "MAHN_WAHL");
  QxProgressStart("FI MAHN PROG", "Druck");
  // The destructor runs on every way out, an exception included. If okDokuArchiv stayed true,
  // later paper prints would neither list their positions nor set GEDRUCKT.
  struct Ende {
    ~Ende() {
      lang::setVariable("okDokuArchiv", Value(false));
      QxProgressENDE();
    }
  } ende;
  QxProgressSet(static_cast<double>(mahn.lastRec()), "Drucke Mahnungen");
  const Value ini = INIRead(firmenOrdner() + "QXMAHNUNG.INI");
  // With VORSCHAU set to ON, the paper pass is bracketed as one batch; the archive pass runs
  // outside it.
  const bool stapel = textutil::upperAscii(trim(INIFindUpper(ini, Value("PARAMETER"), "VORSCHAU"))) == "ON";
  auto durchlauf = [&]() {
    table::selectArea(mahn.number());
    for (mahn.goTop(); !mahn.eof(); mahn.skip(1)) {
      QxProgressLauf();
      // Printing a notice selects other work areas and may move the proposal table. Area and
      // record are restored before the loop skips, or proposals could be left out or repeated.
      const std::uint32_t satz = mahn.recno();
      Mahn_DruckEinzel(feld(mahn, "DRUCK"));
      table::selectArea(mahn.number());
      mahn.goTo(satz);
    }
  };
  if (stapel) LiLaDruckStapelStart();
  durchlauf();
  if (stapel) LiLaDruckStapelEnde(Value(firmenOrdner() + "QXMAHNUNG.INI"), Value(false));
  if (!leer(textVar("cDokuDir"))) {
    QxProgressSet(static_cast<double>(mahn.lastRec()), "Archiviere Mahnungen");
    lang::setVariable("okDokuArchiv", Value(true));
    durchlauf();
    lang::setVariable("okDokuArchiv", Value(false));
    // The program is started once after the whole pass, not once per notice.
    archivStarten();
  }
}

void druckMenue() {
  lang::setVariable("n_lkey", Value(0));
  if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value("FI MAHN DRUCK"), Value("Q=27 Q=-7 Q=-8 Q=-9 ")});
  const int k = lkey();
  if (k == -9) {
    alleDrucken();
  } else if (k == -8) {
    table::WorkArea& mahn = satz::areaOf("mahn", "MAHN_WAHL");
    const std::uint32_t satz = mahn.recno();
    // The empty flag is not "N", so the current notice prints even when its DRUCK field is "N".
    Mahn_DruckEinzel("");
    if (!leer(textVar("cDokuDir"))) {
      lang::setVariable("okDokuArchiv", Value(true));
      mahn.goTo(satz);
      Mahn_DruckEinzel("");
      lang::setVariable("okDokuArchiv", Value(false));
      archivStarten();
    }
    table::selectArea(mahn.number());
    mahn.goTo(satz);
  } else if (k == -7) {
    Mahn_excel();
  }
}

void mahnListe() {
  table::WorkArea& mahn = satz::areaOf("mahn", "MAHN_WAHL");
  // A work table without the field STUFE1 asks no question; art stays empty and the list prints in
  // the present order.
  const std::string art = mahn.fieldPos("STUFE1") > 0 ? frage("FI MAHN LISTE") : std::string();
  lang::setVariable("cDruckArt", Value(art));
  if (art == "E") return;
  table::selectArea(mahn.number());
  const std::string datei = textVar("cDatei");
  // Both sort orders use the same index file, so the order list is cleared before the file is
  // built again. After the print the order by account is restored.
  if (art == "3") {
    mahn.orderListClear();
    mahn.orderCreate(datei + ".NTX", "vnr+kontonr", {}, false);
  }
  mahn.goTop();
  LiLaDruck(Value(firmenOrdner() + "QXLISTEMAHNUNG.INI"), Value(""));
  table::selectArea(mahn.number());
  if (art == "3") {
    mahn.orderListClear();
    mahn.orderCreate(datei + ".NTX", "kontonr", {}, false);
  }
  mahn.goTop();
}

}  // namespace

// Prepares everything the print reads: the level row in INFO, the private variables and the first
// item in RECH. LiLaDruck then prints, and Mahn_NachPos supplies the further items. The work area
// and records may have moved afterwards, so a caller that walks the proposals must restore its own
// place.
void Mahn_DruckEinzel(const std::string& flag) {
  if (flag == "N") return;
  table::WorkArea& mahn = satz::areaOf("mahn", "MAHN_DRUCKEINZEL");
  const bool archiv = varWahr("okDokuArchiv");
  const std::string bedingung = textVar("cBedingungDruck");
  if (!archiv && !leer(bedingung)) {
    // The condition is evaluated with the proposal table selected, so that its bare field names
    // refer to the current proposal. The archive pass does not ask it again.
    table::selectArea(mahn.number());
    if (!lang::eval(bedingung).isTrue()) return;
  }
  const std::string konto = feld(mahn, "KONTONR");
  const std::string stufe = trim(feld(mahn, "MAHN_STUFE"));
  table::WorkArea* adr = table::areaByAlias("ADR");
  std::string adrSprache;
  if (adr) {
    adr->setOrder(1);
    if (adr->seek(Value(konto), false)) adrSprache = feld(*adr, "SPRACHE");
  }
  std::string fwKode;
  if (table::WorkArea* kto = table::areaByAlias("KTO")) {
    kto->setOrder(2);
    if (kto->seek(Value("D" + konto), false)) fwKode = feld(*kto, "FW_KODE");
  }
  const auto stufen = mahnStufen();
  // The first character gives the index: "3" becomes 3 and an empty level 0. A character that is
  // no digit falls outside 0 to 9 and gets a default MahnStufe instead of a read outside the
  // table.
  const int s = stufe.empty() ? 0 : stufe[0] - '0';
  const MahnStufe st = s >= 0 && s <= 9 ? stufen[static_cast<std::size_t>(s)] : MahnStufe{};
  if (table::WorkArea* info = table::areaByAlias("INFO")) {
    info->setOrder(1);
    info->seek(Value("MF" + stufe), false);
  }
  const std::string sprache = mahnSprache(adrSprache);
  // Level 2 gives QXMAHNUNG2E.LST for "E" and QXMAHNUNG2.LST for German, whose code is empty.
  const std::string projekt = "QXMAHNUNG" + stufe + sprache + ".LST";
  // The form is checked before anything is recorded, so a refused notice leaves the position list
  // and GEDRUCKT as they were.
  if (!Qxfile(firmenOrdner() + projekt)) {
    QxError("Mahnwesen: Konto " + trim(konto) + " nicht gemahnt, das Mahnformular " + projekt + " fehlt.");
    QxMsgBox("Das Mahnformular " + projekt + " fehlt: keine Mahnung fuer Konto " + trim(konto) + ".");
    return;
  }

  // The variables below live until this function returns, which covers the print. The private
  // cSprache hides the language chosen in the window, so the notice uses the debtor's own.
  lang::PrivateScope scope;
  lang::declarePrivate("nMahnBetrag", Value(st.gebuehr));
  lang::declarePrivate("nMahnTage", Value(st.tage));
  lang::declarePrivate("cSprache", Value(sprache));
  lang::declarePrivate("cMahnStufe", Value(stufe));
  const std::string datum = datkurz(satz::publicText("cp_datum"));
  lang::declarePrivate("cSicFwDatum", Value(datum));
  lang::declarePrivate("cFwKode", Value(fwKode));
  lang::declarePrivate("nFwKurs", Value(0));
  lang::declarePrivate("nFwFaktor", Value(0));
  lang::declarePrivate("nFwEinheit", Value(0));
  lang::declarePrivate("cFwDatum", Value(datum));
  // The rate function is called without arguments, after the currency variables have been
  // declared.
  if (lang::isFunction("FwrErmKurs")) {
    table::KeepArea keep;
    lang::callFunction("FwrErmKurs", {});
  }

  table::WorkArea& rech = satz::areaOf("RECH", "MAHN_DRUCKEINZEL");
  table::selectArea(rech.number());
  rech.setOrder(2);
  rech.seek(Value("D" + konto), false);
  MahnWerte w = MahnWerte::lesen();
  // When no item of the account belongs on the notice, nothing is printed, listed or marked.
  if (!positionSuchen(rech, konto, w)) return;
  // The old entries must go before the first new one is added, or the new one would be deleted
  // with them. The archive pass leaves the list of the paper print alone.
  if (!archiv) positionenVergessen(konto);
  positionMerken(rech, konto);
  LiLaDruck(Value(firmenOrdner() + "QXMAHNUNG.INI"), Value(""));
  if (!archiv) {
    table::selectArea(mahn.number());
    text(mahn, "GEDRUCKT", "J");
    mahn.commit();
  }
}

// Returns 0 with RECH on the next item and 1 at the end of the account. It keeps nothing between
// calls: the current rows of RECH and of the proposal table carry the state.
int Mahn_NachPos() {
  table::WorkArea& rech = satz::areaOf("RECH", "MAHN_NACHPOS");
  table::WorkArea& mahn = satz::areaOf("mahn", "MAHN_NACHPOS");
  const std::string konto = feld(mahn, "KONTONR");
  table::selectArea(rech.number());
  // Steps off the item just printed, which the search would otherwise find again. If the next item
  // is blocked and the one after it is not, the search moves on to that one and the result is 0.
  rech.skip(1);
  MahnWerte w = MahnWerte::lesen();
  if (!positionSuchen(rech, konto, w)) return 1;
  positionMerken(rech, konto);
  return 0;
}

// The element and key numbers together select the action, and a pair without a branch does
// nothing. The result is 1, except after a change of language, which returns 10.
int Mahn_wahl(long long element, long long key) {
  if (lang::variableExists("WerteGeaendert")) lang::setVariable("WerteGeaendert", Value(true));
  if (element == -1 && key == 0) {
    table::WorkArea& mahn = satz::areaOf("mahn", "MAHN_WAHL");
    if (!mahn.eof()) {
      // A value other than "J" turns into "J", so a blank field is switched on by the first click.
      text(mahn, "DRUCK", feld(mahn, "DRUCK") == "J" ? "N" : "J");
      mahn.commit();
    }
  } else if (element == -2 && key == 0) {
    forms::QXPROJEKT(Value("QxFib_MahnEigenschaften.MSK"));
  } else if (element == -2 && (key == 28 || key == -1)) {
    levelBearbeiten(key);
  } else if (element == -2 && key == -4) {
    table::WorkArea& info = satz::areaOf("INFO", "MAHN_WAHL");
    // The question is asked only when a level row is current, because the tests run from left to
    // right.
    if (info.eof() || feld(info, "ART") != "MF" || frage("LOESCHEN") != "J") return 1;
    const std::string stufe = trim(feld(info, "KEY1"));
    lang::setVariable("cMahnStufe", Value(stufe));
    // Only the form of this level in the language chosen in the window is erased; its forms in
    // other languages stay.
    QxFErase(firmenOrdner() + "QXMAHNUNG" + stufe + textVar("cSprache") + ".LST");
    table::KeepArea keep;
    table::selectArea(info.number());
    if (satzlock()) {
      delsatz();
      info.commit();
      info.unlock();
    }
  } else if (element == -2 && key == -5) {
    table::WorkArea& info = satz::areaOf("INFO", "MAHN_WAHL");
    lang::setVariable("cMahnStufe", Value(trim(feld(info, "KEY1"))));
    // The variable is declared if missing, then held at false while the designer is open and set
    // to true afterwards.
    if (!lang::variableExists("INIMacroAufruf")) lang::declarePublic("INIMacroAufruf", Value(true));
    lang::setVariable("INIMacroAufruf", Value(false));
    LiLaDruck(Value(firmenOrdner() + "QXMAHNUNG.INI"), Value("/DESI"));
    lang::setVariable("INIMacroAufruf", Value(true));
  } else if (element == -2 && key == -6) {
    spracheWeiter();
    return 10;
  } else if (element == -2 && key == -7) {
    if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value("FI MAHN ERWEI"), Value("/ESC=on")});
  } else if (element == -3 && key == 0) {
    // The scope removes cOpRechArt again when the window for the blocks closes.
    lang::PrivateScope scope;
    lang::declarePrivate("cOpRechArt", Value("D"));
    table::WorkArea& rech = satz::areaOf("RECH", "MAHN_WAHL");
    rech.setOrder(2);
    rech.seek(Value("D"), true);
    forms::QXPROJEKT(Value("QxFib_MahnSperren.MSK"));
  } else if (element == -3 && key == -6) {
    sperreUmschalten();
  } else if (element == -5 && key == 0) {
    table::WorkArea& rech = satz::areaOf("RECH", "MAHN_WAHL");
    table::WorkArea& mahn = satz::areaOf("mahn", "MAHN_WAHL");
    rech.setOrder(2);
    // Places RECH at the account of the current proposal before the view opens.
    rech.seek(Value("D" + feld(mahn, "KONTONR")), true);
    forms::QXPROJEKT(Value("QxFib_MahnRGSicht.MSK"));
  } else if (element == -6 && key == 0) {
    druckMenue();
  } else if (element == -8 && key == 0) {
    mahnListe();
  }
  return 1;
}

}  // namespace qx::fibu::listen

namespace {
using qx::lang::Value;
namespace listen = qx::fibu::listen;
// A missing argument or one that is no number counts as 0; Mahn_wahl has no branch for element 0
// and just returns 1.
long long zahlArg(const qx::lang::Args& args, std::size_t i) {
  return args.size() > i && args[i].isNumber() ? args[i].asInt() : 0;
}
QX_FUNCTION(Mahn_wahl) { return Value(listen::Mahn_wahl(zahlArg(args, 0), zahlArg(args, 1))); }
QX_FUNCTION(Mahn_DruckEinzel) {
  // Without a text argument the flag is empty, which prints the notice; only "N" suppresses it.
  listen::Mahn_DruckEinzel(args.size() > 0 && args[0].isText() ? args[0].text() : std::string());
  return Value();
}
QX_FUNCTION(Mahn_NachPos) { return Value(listen::Mahn_NachPos()); }
// The dunning list's next position: the next proposal of the work table in
// its current order (0), or the end (1).
QX_FUNCTION(Mahn_ListeNPos) {
  // mahnListe has set the order and the first row before the print, so this only needs to step on.
  qx::table::WorkArea& mahn = qx::satz::areaOf("mahn", "MAHN_LISTENPOS");
  mahn.skip(1);
  return Value(mahn.eof() ? 1 : 0);
}
}  // namespace
