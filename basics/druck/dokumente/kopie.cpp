// A document of the all-documents list copied onto the partner whose
// browser is open (Enter in the list): a new numbered entry that takes over
// the listed entry's data, its own copy of the note text, a file name of the
// template, the file copied into the write directory, and the current
// partner's data merged into the copy through the office binding.
#include "basics/druck/dokumente/aktionen.h"
#include "basics/druck/dokumente/dokumente.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/memokette.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"

namespace qx::dokumente {

namespace {

// For K and L the identifier is a record number and is jumped to directly. For other kinds it is a
// key sought in IADR. A work area that is not open leaves everything where it stands, without a
// message.
void partnerPositionieren(const std::string& art, const std::string& kenn) {
  if (art == "K" || art == "L") {
    if (table::WorkArea* t = table::areaByAlias(art == "K" ? "KUNDE" : "LIEF")) t->goTo(static_cast<std::uint32_t>(val(kenn)));
  } else if (table::WorkArea* t = table::areaByAlias("IADR")) {
    // The seek needs index order 3. The order found here is put back afterwards, so whoever else
    // uses IADR keeps the sequence they had set.
    const int o = t->order();
    t->setOrder(3);
    t->seek(Value(kenn), false);
    t->setOrder(o);
  }
}

// The extension of a path with its dot, in upper case; "" without one.
std::string endung(const std::string& pfad) {
  // Searching for the dot and the backslash together keeps a dot in a directory name from counting
  // as an extension. "C:\a.b\brief" stops at the backslash and gives "", while "C:\a.b\brief.xls"
  // gives ".XLS".
  const std::size_t p = pfad.find_last_of(".\\");
  if (p == std::string::npos || pfad[p] != '.') return {};
  return upper(pfad.substr(p));
}

}  // namespace

// Returns 0 on every early exit and 9 once the merge step has been run. The private variables
// declared here, cAktVorlage above all, are read by WTextDokumentenKopieErstellen, so that call
// must stay inside this scope.
long long WText_KopieAufPartner() {
  setzen("MVS_ein", Value(28LL));
  lang::PrivateScope scope;
  const std::string pArt = text("p_art"), pArtkenn = text("p_artkenn");
  lang::declarePrivate("cBereich", Value(pArt == "K" ? "Kunden" : pArt == "L" ? "Lieferanten" : "Interessenten"));
  lang::declarePrivate("cAktVorlage", Value(std::string()));
  const Value antwort = lang::callFunction("frage", {Value("Dokument auf aktuellen " + text("cBereich") + " kopieren?")});
  // Only the numeric answer 0 goes on. Another number or a value that is no number ends the copy
  // before anything is written.
  if (!(antwort.isNumber() && antwort.asInt() == 0)) return 0;
  partnerPositionieren(pArt, pArtkenn);
  table::WorkArea* z = table::areaByAlias("ZWIWTEXT");
  if (!z || z->eof()) return 0;
  const std::string altDatei = WTEXT_GetDirWrite(trim(feld(*z, "DATEINAME")));
  lang::declarePrivate("cAltWinDoc", Value(altDatei));
  // On success WTEXT stands on the new entry with its record locked, and the puts below rely on
  // that until an unlock. On failure no entry was added, so there is nothing to take back.
  if (!nummerierterEintrag(pArt, pArtkenn)) return 0;
  table::WorkArea& w = wtext();
  // The number is kept because SATZCOPY brings in the listed entry's fields. ART, ARTKENN and
  // POSNR are written again right after it, otherwise the copy would carry the source's partner
  // and number.
  const std::string posnr = feld(w, "POSNR");
  // One less than the entry's own number: POSNR "  4" gives 3.
  lang::declarePrivate("nLfdNr", Value(val(posnr) - 1));
  SATZCOPY("ZWIWTEXT");
  w.put("ART", Value(pArt));
  w.put("ARTKENN", Value(pArtkenn));
  w.put("POSNR", Value(posnr));
  const std::string fart = feld(w, "FART");
  std::string pers1;
  // The kinds EX, TX and SO get no contact person. For the others the first person found under the
  // partner's key is proposed, and an end-of-file answer leaves the field empty.
  if (fart != "EX" && fart != "TX" && fart != "SO") {
    const std::string alias = text("cPersAlias");
    const Value r = QXSEEK(alias, static_cast<int>(var("nPersIndex").asInt()), Value(pArt + pArtkenn),
                           Value(alias + "->pos"));
    if (r.isText() && r.text() != kEofMarker) pers1 = r.text();
  }
  w.put("PERS1", Value(pers1));
  w.put("PERS2", Value(" "));
  w.put("ZUGANG", lang::callFunction("datkurz", {var("cp_datum")}));
  w.put("ZUGANG_SB", var("cp_sbnr"));
  // The copy's own note: a chain shared with the listed entry would change
  // with the other entry's note.
  if (w.fieldPos("SNRTEXT") && table::areaByAlias("DBTWTEXT")) {
    const Value quelle = w.get("SNRTEXT");
    const std::int64_t n = quelle.isNumber() ? quelle.asInt() : 0;
    if (n > 0) {
      const std::string notiz = DBTRead(n, "DBTWTEXT");
      table::selectArea(std::string_view("WTEXT"));
      // Passing 0 as the chain number makes dbtwrite start a new chain instead of overwriting the
      // source's. An empty note stores 0 and writes no chain.
      w.put("SNRTEXT", Value(static_cast<long long>(notiz.empty() ? 0 : dbtwrite(0, "DBTWTEXT", "", notiz))));
    }
  }
  table::selectArea(std::string_view("WTEXT"));
  const std::string maske = fart != "EX" && fart != "TX" && fart != "SO" ? "WTEXT KOP P " + pArt : "WTEXT KOPIE";
  lang::callFunction("QXEMASK", {Value(maske)});
  table::selectArea(std::string_view("WTEXT"));
  bool da = false;
  std::string name = personName(feld(w, "PERS1"), &da);
  // The names came along from the source entry, so a person who is not found must have the name
  // blanked, not just left alone.
  w.put("PERS1NAME", Value(da ? name : std::string()));
  name = personName(feld(w, "PERS2"), &da);
  w.put("PERS2NAME", Value(da ? name : std::string()));
  if (feld(w, "PERS1") == feld(w, "PERS2")) {
    w.put("PERS2", Value(" "));
    w.put("PERS2NAME", Value(std::string()));
  }
  // Key 27 in the mask means cancel. The entry already exists by then and is deleted while its
  // lock is still held; no file has been copied yet.
  if (var("n_lkey").isNumber() && var("n_lkey").asInt() == 27) {
    delsatz();
    w.unlock();
    meldung("Vorgang wurde abgebrochen!");
    return 0;
  }
  if (lang::typeOf("WTEXT->STUFE") == "C" && var("cDokStufe").isText()) w.put("STUFE", var("cDokStufe"));
  // Built from the new record's number, replacing the value copied from the source.
  w.put("KENNUNG", Value(kennung(w.recno())));
  const long long n = val(fart);
  // A kind that is a number from 1 to vorlagenAnzahl() selects that template's name; otherwise the
  // kind itself, such as "EX", serves as the name. It has to be set before the INI lookups that
  // follow.
  lang::setVariable("cAktVorlage", Value(n >= 1 && n <= vorlagenAnzahl() ? vorlageName(n) : fart));
  std::string neu = WTIniFindText("DATEI-NAME");
  // The source's extension with its dot in place of ".DOC".
  const std::string ext = endung(altDatei);
  if (ext != ".DOC" && !ext.empty()) {
    const std::string u = upper(neu);
    std::string out;
    std::size_t a = 0;
    // With the source extension ".XLS", "Brief1.doc" becomes "BRIEF1.XLS". The pieces are cut from
    // the upper-case copy, so a name that passes through here ends up in upper case.
    for (std::size_t p; (p = u.find(".DOC", a)) != std::string::npos; a = p + 4) out += u.substr(a, p - a) + ext;
    neu = out + u.substr(a);
  }
  lang::declarePrivate("cNeuWinDoc", Value(neu));
  // A listed document whose file is missing gives no entry without a file.
  if (!Qxfile(altDatei)) {
    delsatz();
    w.unlock();
    meldung("Datei " + os::shownPath(altDatei) + " nicht gefunden");
    return 0;
  }
  w.put("DATEINAME", Value(neu));
  w.unlock();
  QXFILECOPY(altDatei, WTEXT_GetDirWrite(neu));
  WTextDokumentenKopieErstellen();
  return 9;
}

// Works on the entry WTEXT stands on and expects p_art, p_artkenn, cPersAlias, nPersIndex and
// cAktVorlage to be set by the caller. Returns an empty text when it ran through and 1 when it
// stopped early.
Value WTextDokumentenKopieErstellen() {
  lang::PrivateScope scope;
  lang::declarePrivate("cWinVorl", Value(std::string()));
  lang::declarePrivate("tfPersAnr", Value(WTIniFindText("PERS-ANREDE") != "OFF"));
  for (const char* n : {"cWinFeld", "cWinMacro", "cRunDatei", "nAdrLen", "nDel", "v_dtext"}) lang::declarePrivate(n, Value());
  for (const char* n : {"oWord", "oSM", "oDesk", "oDoc", "oText", "oProperty", "oTextFieldMasters", "oTextField"})
    lang::declarePrivate(n, Value());
  table::WorkArea& w = wtext();
  const std::string pArt = text("p_art"), pArtkenn = text("p_artkenn");
  QXSEEK(text("cPersAlias"), static_cast<int>(var("nPersIndex").asInt()), Value(pArt + pArtkenn + feld(w, "PERS1")));
  const std::string doc = WTEXT_GetDirWrite(trim(feld(w, "DATEINAME")));
  setzen("cWinDoc", Value(doc));
  lang::setVariable("cWinFeld", Value(WTIniFindText("FELDER-DATEI")));
  lang::setVariable("cWinMacro", Value(WTIniFindText("MACRO")));
  lang::setVariable("cRunDatei", Value(WTIniFindText("EXE-AUFRUF")));
  const Value alias = INIFind(var("aWText"), Value("PARAMETER"), "ALIAS");
  // This may move the selection away from WTEXT. The reference w still means the document table.
  if (alias.isText() && !trim(alias.text()).empty()) table::selectArea(std::string_view(trim(alias.text())));
  auto entfernen = [] {
    eintragEntfernen();
    return Value(1LL);
  };
  if (!adresseHolen(text("cAktVorlage"))) {
    meldung("[" + text("cAktVorlage") + "] oder Wert ADRESSE nicht in INI vorhanden !");
    return entfernen();
  }
  adresseOptimieren();
  mergeText();
  const std::string b = text("cAnbindung");
  if (b == "OLD") {
    if (!feldDateiBindung(doc, false)) return Value(1LL);
  } else if (b == "WORD" || b == "OPEN") {
    // Only a missing office program takes the entry back. Other results go on to show the
    // document.
    if (officeMerge(b, doc) == Ergebnis::KeinProgramm) {
      meldung(b == "OPEN" ? kKeinOffice : kKeinWord);
      return entfernen();
    }
    zeigen(doc);
  }
  haken("QXDoku_Word");
  return Value(std::string());
}

}  // namespace qx::dokumente

namespace {
QX_FUNCTION(WTextDokumentenKopieErstellen) { return qx::dokumente::WTextDokumentenKopieErstellen(); }
}  // namespace
