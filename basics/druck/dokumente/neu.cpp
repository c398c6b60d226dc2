// The new document of a partner (F1): the numbered entry, its entry mask,
// its file name, the merge data (address lines and merge text) and the
// hand-over to the office binding.
//
// The running number is found and written while this instance holds the
// document table's file lock (nummerierterEintrag), so two clerks adding a
// document for one partner at the same moment get two numbers.
#include <chrono>
#include <thread>

#include "basics/druck/dokumente/aktionen.h"
#include "basics/druck/dokumente/dokumente.h"
#include "basics/druck/textdruck.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::dokumente {

namespace {

// How long a numbering waits for the table's file lock.
constexpr auto kNummerSperreGrenze = std::chrono::seconds(30);

// Right-aligns the number with blanks, so that numbers compared as text keep their numeric order:
// 7 in width 3 gives "  7", which sorts before " 10". A number wider than the field is returned
// whole, not cut.
std::string zahlText(long long n, int breite) {
  std::string s = std::to_string(n);
  return s.size() >= static_cast<std::size_t>(breite) ? s : std::string(breite - s.size(), ' ') + s;
}

// Needs index order 1, in which one partner's entries lie together, because the walk ends at the
// first foreign key. The maximum is taken, so gaps are not refilled: entries 1, 2 and 5 give 5. A
// partner without entries gives 0.
long long hoechsteNummer(table::WorkArea& w, const std::string& schluessel) {
  long long n = 0;
  if (!w.seek(Value(schluessel), false)) return 0;
  for (; !w.eof() && feld(w, "ART") + feld(w, "ARTKENN") == schluessel; w.skip(1)) n = std::max(n, val(feld(w, "POSNR")));
  return n;
}

std::string datkurz() { return lang::callFunction("datkurz", {var("cp_datum")}).text(); }

// Replaces ".DOC" (any case) by the ending.
std::string endungTauschen(const std::string& name, const std::string& endung) {
  // The search runs on the upper-case copy but the pieces come from the original, so the rest of
  // the name keeps its case: "Brief.doc" with ".XLS" becomes "Brief.XLS". This relies on upper()
  // keeping the length.
  std::string u = upper(name), out;
  std::size_t a = 0;
  for (std::size_t p; (p = u.find(".DOC", a)) != std::string::npos; a = p + 4) out += name.substr(a, p - a) + endung;
  return out + name.substr(a);
}

Value adr() { return var("Adr"); }

}  // namespace

// On true, WTEXT is selected and stands on the new entry, and the caller has to release the record
// lock. On false the user has been told and the table is unchanged.
bool nummerierterEintrag(const std::string& art, const std::string& artkenn) {
  table::selectArea(std::string_view("WTEXT"));
  table::WorkArea& w = wtext();
  const auto ende = std::chrono::steady_clock::now() + kNummerSperreGrenze;
  // Tries again every 20 ms until the limit has passed. The steady clock keeps a change of the
  // system time from shortening or stretching the wait.
  while (!w.flock()) {
    if (std::chrono::steady_clock::now() > ende) {
      meldung("Datei QXWTEXT ist gesperrt !");
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const int ordnung = w.order();
  w.setOrder(1);
  // Must be read under the file lock and before satzadd, which moves the table to the new record.
  // The first entry of a partner gets 0 + 1 = 1.
  const long long n = hoechsteNummer(w, art + artkenn);
  w.setOrder(ordnung);
  satzadd();
  w.put("ART", Value(art));
  w.put("ARTKENN", Value(artkenn));
  w.put("POSNR", Value(zahlText(n + 1, satz::fieldLen(w, "POSNR"))));
  // The file lock is exchanged for a lock on this one record, so that other clerks can number
  // their entries while this one is still being filled in. The record number leads back to the
  // entry after the unlock.
  const std::uint32_t neu = w.recno();
  w.unlock();
  w.goTo(neu);
  w.rlock();
  return true;
}

// Turns the lines from "FELDER" to the end of the memo into name and value pairs. "[FELDER]",
// "NAME=Muster" and "ORT=" give ("NAME", "Muster") and ("ORT", " "); the heading drops out because
// it has no equals sign. Only the first equals sign splits, so "A=B=C" gives "A" and "B=C".
std::vector<std::pair<std::string, std::string>> felderPaare(std::string_view memo) {
  std::vector<std::pair<std::string, std::string>> out;
  const std::size_t f = memo.find("FELDER");
  if (f == std::string_view::npos) return out;
  // Starts one character earlier to take in a bracket before the word. At position 0 the
  // subtraction would wrap around and substr would throw.
  std::string_view rest = memo.substr(f == 0 ? 0 : f - 1);
  while (!rest.empty()) {
    const std::size_t e = rest.find("\r\n");
    const std::string_view zeile = rest.substr(0, e);
    rest = e == std::string_view::npos ? std::string_view() : rest.substr(e + 2);
    const std::size_t gl = zeile.find('=');
    if (gl == std::string_view::npos) continue;
    std::string wert = trim(zeile.substr(gl + 1));
    out.emplace_back(trim(zeile.substr(0, gl)), wert.empty() ? std::string(" ") : wert);
  }
  return out;
}

// The delivery address wins over the other two as soon as cLadrPosNr is filled, even if its INI
// value is missing, and the result is then false. The C/O address replaces the normal one only
// when it exists. On false, Adr, nAdrLen and nDel keep their former values.
bool adresseHolen(const std::string& aktVorlage) {
  Value a = WTIniFind("ADRESSE");
  if (upper(aktVorlage).find("C/O") != std::string::npos) {
    const Value co = WTIniFind("ADRESSE-CO");
    if (!co.empty()) a = co;
  }
  if (!trim(text("cLadrPosNr")).empty()) a = WTIniFind("LADR-ADRESSE");
  if (!a.isArray() || a.arr().items.empty()) return false;
  // A copy: the lines are changed in place below.
  std::vector<Value> zeilen = a.arr().items;
  setzen("Adr", Value::array(std::move(zeilen)));
  setzen("nAdrLen", Value(static_cast<long long>(a.arr().items.size())));
  setzen("nDel", Value(0LL));
  return true;
}

// Closes the gaps in the address and fills up at the end: "Firma", "", "Ort" becomes "Firma",
// "Ort", " " with nDel 1. Needs adresseHolen first for Adr and nAdrLen. With the INI switch "OFF"
// no line is removed.
void adresseOptimieren() {
  // Nothing is stored back into Adr at the end, so the function depends on z being the very array
  // that the variable holds.
  Value a = adr();
  auto& z = a.arr().items;
  const std::size_t laenge = static_cast<std::size_t>(var("nAdrLen").asInt());
  const bool optimieren = INIFindUpper(var("aWText"), Value("PARAMETER"), "LEERZEICHEN-OPTIMIERUNG") != "OFF";
  auto leer = [](const Value& v) { return v.isNil() || (v.isText() && trim(v.text()).empty()); };
  long long entfernt = 0;
  if (optimieren) {
    for (std::size_t i = 0; i < z.size();) {
      if (leer(z[i])) {
        z.erase(z.begin() + static_cast<std::ptrdiff_t>(i));
        ++entfernt;
      } else {
        ++i;
      }
    }
  }
  // Comes after the removal above, so a line marked this way is not counted in nDel.
  for (Value& v : z)
    if (v.isText() && upper(v.text()) == "<LEER>") v = Value(" ");
  for (long long i = 0; i < entfernt; ++i) z.emplace_back(" ");
  while (z.size() < laenge) z.emplace_back(" ");
  if (optimieren) {
    // ADEL leaves the last place missing, AADD appends a blank behind it;
    // the place is not tested again.
    for (std::size_t i = 0; i < laenge && i < z.size(); ++i) {
      // Each blank found here makes the array one place longer, so it can end up with more than
      // nAdrLen places. The first nAdrLen places hold no nil afterwards.
      if (leer(z[i])) {
        z.erase(z.begin() + static_cast<std::ptrdiff_t>(i));
        z.emplace_back();
        z.emplace_back(" ");
      }
      if (leer(z[i])) z[i] = Value(" ");
    }
  }
  lang::setVariable("nDel", Value(entfernt));
}

// Both variables are set anew on each call, so no text of an earlier document is left in them. An
// INI value that is not text counts as empty.
void mergeText() {
  setzen("v_dtext", Value(std::string()));
  const Value m = WTIniFind("FELDER-INHALT");
  lang::setVariable("cWinMemo", m.isText() ? m : Value(std::string()));
  mvtextd(text("c_mdat"), "cWinMemo", "DMEMO", "PA=no DR=2");
}

// The entry is written before its mask opens, so each exit from there up to the hand-over has to
// call eintragEntfernen, or an entry without a document would stay in the list.
void neuesDokument() {
  lang::PrivateScope scope;
  std::string wahl = "1";
  if (INIFindUpper(var("aINIFirma"), Value("PARAMETER"), "WORD-ERWEITERT") == "ON") {
    const Value a = lang::callFunction("QXMENU", {Value("WTEXT WAHL")});
    // An answer that is not text becomes "" and so leads to kind 1. "E" leaves before a number has
    // been taken.
    wahl = a.isText() ? trim(a.text()) : std::string();
    if (wahl == "E") return;
  }
  const int art = wahl == "2" ? 2 : wahl == "3" ? 3 : 1;
  for (const char* n : {"nLfdNr", "cAktVorlage", "tfPersAnr", "cWinFeld", "cWinMacro", "cRunDatei", "nAdrLen", "nDel",
                        "nRest", "nI", "v_dtext"})
    lang::declarePrivate(n, Value());
  const std::string pArt = text("p_art"), pArtkenn = text("p_artkenn");
  if (!nummerierterEintrag(pArt, pArtkenn)) return;
  table::WorkArea& w = wtext();
  lang::setVariable("nLfdNr", Value(val(feld(w, "POSNR")) - 1));
  const std::string heute = datkurz();
  w.put("ZUGANG", Value(heute));
  w.put("ZUGANG_SB", var("cp_sbnr"));
  // " 1" is only the starting value; the template chosen in the mask replaces it further down.
  w.put("FART", Value(art == 1 ? std::string(" 1") : WText_DocWahl(wahl)));
  w.put("ZULETZT", Value(heute));
  w.put("ZULETZT_SB", var("cp_sbnr"));
  std::string pers1;
  if (art == 1) {
    const std::string alias = text("cPersAlias");
    const Value r = QXSEEK(alias, static_cast<int>(var("nPersIndex").asInt()), Value(pArt + pArtkenn),
                           Value(alias + "->pos"));
    if (r.isText() && r.text() != kEofMarker) pers1 = r.text();
  }
  w.put("PERS1", Value(pers1));
  w.put("KENNUNG", Value(kennung(w.recno())));
  if (lang::typeOf("WTEXT->STUFE") == "C") {
    const Value s = var("cDokStufe");
    if (s.isText()) w.put("STUFE", s);
  }
  const Value apartner = INIFind(var("aINIFirma"), Value("PARAMETER"), "WINWORD-APARTNER");
  const Value eintragen = INIFind(var("aWText"), Value("PARAMETER"), "PERS-EINTRAGEN");
  // Either switch set to "OFF" clears the person proposed just above.
  if ((apartner.isText() && apartner.text() == "OFF") || (eintragen.isText() && eintragen.text() == "OFF"))
    w.put("PERS1", Value("  "));
  if (art == 1) lang::setVariable("nVorlNr", Value(val(feld(w, "FART"))));
  const std::string maske = art == 1 ? "WTEXT " + pArt : "WTEXT EX";
  for (;;) {
    lang::callFunction("QXEMASK", {Value(maske), Value("/Q=-9 /Q=27 /Q=13")});
    const long long k = var("n_lkey").isNumber() ? var("n_lkey").asInt() : 0;
    // Only the keys -9 and 13 accept the mask. Key 27 also closes it but discards the entry, as
    // does a key value that is not a number.
    if (k != -9 && k != 13) {
      eintragEntfernen();
      return;
    }
    const Value nv = var("nVorlNr");
    // Without a template the mask opens again on the same entry, which keeps its number and its
    // lock. Tables and plain texts need no template number.
    if (art == 1 && (!nv.isNumber() || nv.asInt() == 0)) {
      meldung("Bitte Dokumenten-Vorlage ausw\xe4hlen!");
      continue;
    }
    break;
  }
  table::selectArea(std::string_view("WTEXT"));
  bool gefunden = false;
  std::string name = personName(feld(w, "PERS1"), &gefunden);
  if (gefunden) w.put("PERS1NAME", Value(name));
  name = personName(feld(w, "PERS2"), &gefunden);
  if (gefunden) w.put("PERS2NAME", Value(name));
  if (feld(w, "PERS1") == feld(w, "PERS2")) w.put("PERS2", Value(" "));
  lang::callFunction("upd", {Value("QXWTEXT.DBF"), Value("N"), Value("Text # " + feld(w, "POSNR"))});
  const std::string fart = feld(w, "FART");
  const bool text1 = fart != "EX" && fart != "TX";
  const long long nVorl = var("nVorlNr").isNumber() ? var("nVorlNr").asInt() : 0;
  lang::setVariable("cAktVorlage", Value(text1 ? vorlageName(nVorl) : fart));
  lang::setVariable("tfPersAnr", Value(WTIniFindText("PERS-ANREDE") != "OFF"));
  const Value dn = WTIniFind("DATEI-NAME");
  std::string dateiname = dn.isText() ? dn.text() : std::string();
  if (art == 2) dateiname = endungTauschen(dateiname, ".XLS");
  if (art == 3) dateiname = endungTauschen(dateiname, ".TXT");
  w.put("DATEINAME", Value(dateiname));
  // Stored right-aligned like the starting value: template 3 in a field of width 2 gives " 3".
  if (art == 1) w.put("FART", Value(zahlText(nVorl, satz::fieldLen(w, "FART"))));
  // The entry is complete here, so the lock is not held while the document is being produced.
  w.unlock();

  // The merge data.
  QXSEEK(text("cPersAlias"), static_cast<int>(var("nPersIndex").asInt()), Value(pArt + pArtkenn + feld(w, "PERS1")));
  lang::setVariable("cWinDoc", Value(WTEXT_GetDirWrite(trim(feld(w, "DATEINAME")))));
  lang::setVariable("cWinVorl", Value(WTIniFindText("DOT-VORLAGE")));
  lang::setVariable("cWinFeld", Value(WTIniFindText("FELDER-DATEI")));
  lang::setVariable("cWinMacro", Value(WTIniFindText("MACRO")));
  lang::setVariable("cRunDatei", Value(WTIniFindText("EXE-AUFRUF")));
  const Value alias = INIFind(var("aWText"), Value("PARAMETER"), "ALIAS");
  if (alias.isText() && !trim(alias.text()).empty()) table::selectArea(std::string_view(trim(alias.text())));
  const bool hatAdresse = adresseHolen(text("cAktVorlage"));
  if (!hatAdresse) {
    // adresseHolen leaves an older address in place when it fails, so it is cleared here. The
    // failure is reported only after the template check: if both are missing, the user sees the
    // message about the template.
    setzen("Adr", Value());
  }
  const std::string schreib = WTEXT_GetDirWrite("");
  if (!schreib.empty() && !QxIsDir(schreib)) QxDirMake(schreib);
  const std::string fart2 = feld(w, "FART");
  const bool wortDokument = fart2 != "EX" && fart2 != "TX";
  if (wortDokument && !Qxfile(text("cWinVorl"))) {
    meldung("Vorlage nicht vorhanden.\r\nErstellung wird abgebrochen.");
    eintragEntfernen();
    return;
  }
  if (!hatAdresse) {
    meldung("[" + text("cAktVorlage") + "] oder Wert ADRESSE nicht in INI vorhanden !");
    eintragEntfernen();
    return;
  }
  adresseOptimieren();
  mergeText();

  if (wortDokument) {
    if (!textDokumentMachen()) return;
    haken("QXDoku_Word");
  } else if (fart2 == "EX") {
    // The menu choice decided the name, but the entry's kind decides this branch, so a path may
    // still contain .DOC. The replacement turns the whole path into upper case.
    if (upper(text("cWinDoc")).find(".DOC") != std::string::npos)
      lang::setVariable("cWinDoc", Value(lang::eval("STRTRAN(UPPER(cWinDoc), '.DOC', '.XLS')").text()));
    if (!tabelleMachen()) return;
    haken("QXDoku_Excel");
  } else {
    if (upper(text("cWinDoc")).find(".DOC") != std::string::npos)
      lang::setVariable("cWinDoc", Value(lang::eval("STRTRAN(UPPER(cWinDoc), '.DOC', '.TXT')").text()));
    // A plain text starts as an empty file, so that there is something to open in the next step.
    strfile("", text("cWinDoc"), false);
    zeigen(text("cWinDoc"));
    haken("QXDoku_Text");
  }
}

}  // namespace qx::dokumente
