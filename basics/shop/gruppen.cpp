// Shop article groups (see gruppen.h).  The entry masks QXEMASK, the
// message menus QXMENU, the search lists QXSUCHE, the form runner
// QXPROJEKT, the text editor mvtedit and the finder art_finden (outside the
// system) are called by name.
#include "basics/shop/gruppen.h"

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/memokette.h"
#include "basics/function/records/satz.h"
#include "basics/masken/forms/objekt.h"
#include "basics/shop/artikel.h"
#include "basics/shop/gruppentext.h"
#include "basics/shop/kern.h"
#include "basics/shop/posnr.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::shop {

namespace {

// From F2 on the codes run down by one per key, Fn being 1 - n: F5 is -4, F8 is -7. F1 with 28
// stands outside this row. The same codes are compared with the key handed to IS_GetAGR and with
// lastKey().
constexpr int kF1 = 28, kF2 = -1, kF5 = -4, kF7 = -6, kF8 = -7, kEnter = 13, kEsc = 27;
// The codes of the small letters "t" and "b"; the capitals have other codes and end in the default
// branch of IS_GetAGR, which does nothing.
constexpr int kTexte = 116, kBilder = 98;
constexpr const char* kTextMaske = "QXVELKA_AGR_TEXTEINGABE.MSK";

// The running list's record condition (oSuche:cBedingung) on the current
// record; a list without one admits every record.
bool inListCondition() {
  // A missing oSuche, or one that is no object, sets no limit, so the handler also works when no
  // search list is running.
  Value suche;
  if (!lang::tryGetVariable("oSuche", suche) || !suche.isObject()) return true;
  const Value bedingung = forms::obj::member(suche, "cBedingung");
  if (!bedingung.isText() || textutil::trim(bedingung.text()).empty()) return true;
  // A condition that cannot be evaluated admits nothing: the user then gets the "FALSCHE" menu
  // instead of changing or deleting a record the list may not cover.
  try {
    return lang::eval(bedingung.text()).isTrue();
  } catch (const std::exception&) {
    return false;
  }
}

// Read through the alias, so the result does not depend on which work area is selected.
std::string groupNumber() { return text(area("IAGR"), "AGR"); }

// Draws the number first, then appends the record, runs the mask on it and fills in the keys
// afterwards. Without a number it returns before a record exists; after Esc the appended record is
// dropped again.
int newGroup() {
  // The mask and this function share the position through nAgrPosNr: the proposal goes in here and
  // the value the mask left is read back after it.
  lang::setVariable("nAgrPosNr", Value(IS_AgrPosNr()));
  const std::string nummer = nextGroupNumber();
  if (nummer.empty()) return 1;
  table::WorkArea& iagr = select("IAGR");
  satzadd();
  lang::callFunction("QXEMASK", {Value("VELKA AGR")});
  // The mask may leave another work area selected, and delsatz() is given none, so IAGR is
  // selected again first.
  table::selectArea(iagr.number());
  const long long pos = numberVariable("nAgrPosNr");
  if (lastKey() == kEsc) {
    delsatz();
  } else {
    iagr.put("AGR", Value(nummer));
    iagr.put("IKAT_KENN", Value(textVariable("cIKatKenn")));
    // Position 2 becomes "0002Y", which as text stands behind "0002" and before "0003". The mark
    // is temporary: IS_AgrSort numbers the groups anew below.
    iagr.put("POSNR", Value(pos4(pos) + "Y"));
    if (satz::fieldType(iagr, "KENNUNG") == 'C' && !writeRecordKennung(iagr)) delsatz();
  }
  // The record number is kept because the re-sort may move the record pointer.
  const std::uint32_t r = iagr.recno();
  // AGR is looked at as well as the key, since the record can also be dropped without Esc, when
  // its KENNUNG could not be written.
  const bool kept = lastKey() != kEsc && !text(iagr, "AGR").empty();
  iagr.runlock(r);
  IS_AgrSort(pos4(pos));
  // The list goes on from the group just saved (Enter opens its articles).
  if (kept) iagr.goTo(r);
  return 1;
}

// Takes the lock before the mask opens and holds it until POSNR is written. There is no branch for
// Esc: the position is put back and the groups are re-sorted in that case too.
int changeGroup() {
  table::WorkArea& iagr = select("IAGR");
  if (iagr.eof()) return 1;
  lang::setVariable("nAgrPosNr", Value(posValue(text(iagr, "POSNR"))));
  if (!lockCurrent(iagr)) return 1;
  lang::callFunction("QXEMASK", {Value("VELKA AGR")});
  table::selectArea(iagr.number());
  const long long pos = numberVariable("nAgrPosNr");
  iagr.put("POSNR", Value(pos4(pos) + "Y"));
  // Remembered so that the list stands on the same group after the re-sort, wherever its new
  // position is.
  const std::uint32_t r = iagr.recno();
  iagr.runlock(r);
  IS_AgrSort(pos4(pos));
  iagr.goTo(r);
  return 1;
}

// Deletes the articles first and the group last, because the articles are found by the number that
// the group record still carries.
int deleteGroup() {
  table::WorkArea& iagr = select("IAGR");
  if (iagr.eof()) return 1;
  const std::string agr = groupNumber();
  // A group without number stops here, before the question is asked. Its empty number would
  // otherwise match the articles that hang directly on an element and have an empty AGR.
  if (textutil::rtrim(agr).empty() || !deleteConfirmed("JA")) return 1;
  // Every article of the group; a blanked article no longer has the number.
  table::WorkArea& iart = select("IART");
  const int before = iart.order();
  iart.setOrder(2);
  // Each pass seeks from the start again, since the deleted article has lost the number. Two
  // articles mean two deletions and a third seek that finds nothing.
  while (iart.seek(Value(agr), false) && !iart.eof() && text(iart, "AGR") == agr) {
    deleteCurrent(iart);
    if (text(iart, "AGR") == agr) break;  // the lock was not had: stop rather than spin
  }
  iart.setOrder(before);
  select("IAGR");
  deleteCurrent(iagr);
  // Called without a position, the re-sort only closes the gap: after group 1 is deleted, group 2
  // becomes "0001".
  IS_AgrSort("");
  return 1;
}

// The group source's entries: the list "VELKA KELM" over KDEF, whose keys
// switch articles on and off (is_kelmoran).  DBTALLE holds the sub-groups'
// long texts; it is opened with the source when the catalogue has it.
int groupSource() {
  const std::string kenn = textVariable("cIKatKenn");
  // Remembered so that DBTALLE is closed at the end only when it was opened here; a caller that
  // already had it open keeps it.
  const bool dbtOpen = table::areaByAlias("DBTALLE") != nullptr;
  // All three tables are needed. If one cannot be opened, the list does not start and the three
  // are closed again.
  for (const char* t : {"KDEF", "ABEZ", "AINFO"})
    if (opendbf(t).empty()) {
      for (const char* c : {"AINFO", "KDEF", "ABEZ"}) closedbf(c);
      return 1;
    }
  // DBTALLE is optional: when it cannot be opened the list still runs.
  const bool dbtOpened = !dbtOpen && lang::isFunction("opendbf") && !opendbf("DBTALLE").empty();
  table::WorkArea& kdef = select("KDEF");
  kdef.setOrder(7);
  kdef.seek(Value("S"), true);
  lang::callFunction("QXSUCHE", {Value("VELKA KELM")});
  for (const char* c : {"AINFO", "KDEF", "ABEZ"}) closedbf(c);
  if (dbtOpened) closedbf("DBTALLE");
  // The element's first group: its groups are ordered by element key in
  // order 3 (order 4 begins with the sub-group number).
  table::WorkArea& iagr = select("IAGR");
  const int before = iagr.order();
  iagr.setOrder(3);
  // The key is padded to the width of IKAT_KENN, so that a shorter element key does not match the
  // beginning of a longer one. The former order is set again afterwards, with the pointer left on
  // the group found.
  iagr.seek(Value(padTo(iagr, "IKAT_KENN", kenn)), true);
  iagr.setOrder(before);
  return 1;
}

int groupArticles() {
  QXSEEK("IART", 6, Value(groupNumber()), Value(""), 6);
  select("IART");
  lang::callFunction("QXSUCHE", {Value("VELKA AGR GET A")});
  // The group list that called the handler goes on in IAGR, so its area is selected again after
  // the article list.
  select("IAGR");
  return 1;
}

int groupTexts() {
  lang::declarePrivate("oText1", Value());
  lang::declarePrivate("oText2", Value());
  table::WorkArea& iagr = select("IAGR");
  if (iagr.eof() || !lockCurrent(iagr)) return 1;
  // The form file is preferred when the installation has it; otherwise the entry mask "VELKA AGR
  // T" takes the texts.
  if (Qxfile(QxGetDir(kTextMaske)))
    lang::callFunction("QXPROJEKT", {Value(kTextMaske)});
  else
    lang::callFunction("QXEMASK", {Value("VELKA AGR T")});
  table::selectArea(iagr.number());
  if (lastKey() != kEsc && table::areaByAlias("IDBT")) {
    // SNRHTML is the link to the memo chain, 0 for none. dbtwrite returns the number of the chain
    // it wrote, which must be stored back, or a newly made chain would have no group pointing to
    // it.
    const std::int64_t link = static_cast<std::int64_t>(number(iagr, "SNRHTML"));
    const std::int64_t neu = dbtwrite(link, "IDBT", "IAGR " + text(iagr, "KENNUNG"), IS_AGRHTMLText(1));
    iagr.put("SNRHTML", Value(static_cast<long long>(neu)));
  }
  iagr.runlock(iagr.recno());
  return 1;
}

int groupImages() {
  table::WorkArea* ibild = table::areaByAlias("IBILD");
  if (!ibild) return 0;
  // Read before IBILD is selected and handed to the form as the private cKennung.
  const std::string kennung = text(area("IAGR"), "KENNUNG");
  lang::declarePrivate("cKennung", Value(kennung));
  table::selectArea(ibild->number());
  ibild->setOrder(1);
  ibild->seek(Value(kennung), true);
  lang::callFunction("QXPROJEKT", {Value("QXVELKA_BILDER.MSK")});
  return 1;
}

// The value of a [REPLACE] expression as a text ("" for anything else).
std::string replaceText(const Value& ini, std::string_view key) {
  // A number or a missing key gives "" too, so folded() leaves out such a line together with its
  // line break.
  const Value v = INIFind(ini, Value("REPLACE"), key);
  return v.isText() ? v.text() : std::string();
}

// Lines 2 to 4 each with CR LF when not empty, then the description.
std::string folded(const Value& ini, std::string_view prefix, std::string_view beschreibung) {
  std::string out;
  for (int n = 2; n <= 4; ++n) {
    const std::string v = replaceText(ini, std::string(prefix) + " " + std::to_string(n));
    if (!v.empty()) out += v + "\r\n";
  }
  return out + replaceText(ini, beschreibung);
}

// Tables differ in their columns; a field the table lacks is skipped.
void putText(table::WorkArea& a, std::string_view field, const std::string& v) {
  if (hasField(a, field)) a.put(field, Value(v));
}

}  // namespace

int IS_GetAGR(int nKey) {
  // Ends the privates declared here and in the handlers below (oText1, oText2, cKennung) when the
  // key is done.
  lang::PrivateScope scope;
  lang::declarePrivate("nAgrPosNr", Value(0));
  // Ten blanks give the entry field its width. is_nr_agr trims them, so an untouched field counts
  // as empty.
  lang::declarePrivate("cAgrArtNr", Value(std::string(10, ' ')));
  // A new group and the group source need no current record, so they come before the check of the
  // list condition and also work in an empty list.
  if (nKey == kF1) return newGroup();
  if (nKey == kF8) return groupSource();
  if (!inListCondition()) {
    lang::callFunction("QXMENU", {Value("FALSCHE")});
    return 1;
  }
  switch (nKey) {
    case kF2:
      return changeGroup();
    case kF5:
      return deleteGroup();
    case kEnter:
      return groupArticles();
    case kTexte:
      return groupTexts();
    case kBilder:
      return groupImages();
    default:
      return 1;
  }
}

int is_nr_agr() {
  if (lastKey() == kF7 && lang::isFunction("art_finden")) {
    lang::callFunction("art_finden", {Value(textVariable("cAgrArtNr")), Value(1)});
    // After Esc in the finder the number typed before stays and is checked as usual.
    if (lastKey() != kEsc)
      if (table::WorkArea* art = table::areaByAlias("ART")) lang::setVariable("cAgrArtNr", Value(text(*art, "ARTNR")));
  }
  const std::string nummer = textutil::rtrim(textVariable("cAgrArtNr"));
  if (nummer.empty()) {
    select("IAGR");
    return 0;
  }
  if (!findMasterArticle(nummer, articleIndex())) return 1;
  is_read_agrart();
  // The check hands back the area of the element level named in cIKatAlias, not ART or IAGR, which
  // the take-over used.
  if (table::WorkArea* level = table::areaByAlias(textVariable("cIKatAlias"))) table::selectArea(level->number());
  return 3;
}

void is_read_agrart() {
  lang::PrivateScope scope;
  lang::declarePrivate("cBild", Value(""));
  // Searched again although is_nr_agr has just done it, because this function can be called by
  // name on its own. If nothing is found, no question is asked and the group stays as it is.
  if (!findMasterArticle(textVariable("cAgrArtNr"), articleIndex())) return;
  const Value ini = shopSettings();
  // The [REPLACE] expressions read fields such as ART->ARTBEZ1, so ART has to stand on the article
  // found above.
  table::WorkArea& art = area("ART");
  table::WorkArea& iagr = select("IAGR");
  const bool zweit = hasField(iagr, "EARTGRBEZ");
  const Value antwort =
      lang::callFunction("frage", {Value("Artikelbezeichnung in Beschreibung \x81" "bernehmen ?")});
  // The answer 0 means yes; any other number, or a result that is no number, counts as no.
  const bool ja = antwort.isNumber() && antwort.asInt() == 0;
  if (ja) {
    putText(iagr, "ARTGRBEZ", replaceText(ini, "ARTBEZ 1"));
    for (const char* f : {"ARTGRBEZ2", "ARTGRBEZ3", "ARTGRBEZ4", "ARTGRBEZ5"}) putText(iagr, f, "");
    putText(iagr, "ARTGRTEXT", folded(ini, "ARTBEZ", "BESCHREIBUNG"));
    if (zweit) {
      putText(iagr, "EARTGRBEZ", replaceText(ini, "E_ARTBEZ 1"));
      for (const char* f : {"EARTGRBEZ2", "EARTGRBEZ3", "EARTGRBEZ4", "EARTGRBEZ5"}) putText(iagr, f, "");
      putText(iagr, "EARTGRTEXT", folded(ini, "E_ARTBEZ", "E_BESCHREIBUNG"));
    }
  } else {
    static const std::pair<const char*, const char*> kZeilen[] = {
        {"ARTGRBEZ", "ARTBEZ 1"},  {"ARTGRBEZ2", "ARTBEZ 2"}, {"ARTGRBEZ3", "ARTBEZ 3"},
        {"ARTGRBEZ4", "ARTBEZ 4"}, {"ARTGRBEZ5", "ARTBEZ 5"}, {"ARTGRTEXT", "BESCHREIBUNG"}};
    for (const auto& [field, key] : kZeilen) assignReplace(iagr, ini, field, key);
    if (zweit) {
      static const std::pair<const char*, const char*> kZweit[] = {{"EARTGRBEZ", "E_ARTBEZ 1"},
                                                                   {"EARTGRBEZ2", "E_ARTBEZ 2"},
                                                                   {"EARTGRBEZ3", "E_ARTBEZ 3"},
                                                                   {"EARTGRBEZ4", "E_ARTBEZ 4"},
                                                                   {"EARTGRTEXT", "E_BESCHREIBUNG"}};
      for (const auto& [field, key] : kZweit) assignReplace(iagr, ini, field, key);
    }
  }
  assignReplace(iagr, ini, "BILDNAME", "BILD GROSS");
  assignReplace(iagr, ini, "ZEICHNAME", "TECHZEICH");
  const Value kopieren = INIFind(ini, Value("PARAMETER"), "BILDER-KOPIEREN");
  // Only the first letter counts, in either case: "J", "ja" and "Ja" copy the image, while an
  // empty or missing setting does not.
  if (kopieren.isText() && textutil::upperAscii(kopieren.text()).rfind("J", 0) == 0) copyMasterImage(iagr, art, ini);
}

std::string is_Agrdispbes(int nZeile) {
  table::WorkArea* iagr = table::areaByAlias("IAGR");
  if (!iagr || iagr->eof()) return {};
  // MEMOLINE breaks the description at 79 characters, so nZeile counts displayed lines, not the
  // paragraphs of the stored text.
  const Value line = lang::callFunction("MEMOLINE", {iagr->get("ARTGRTEXT"), Value(79), Value(nZeile)});
  return line.isText() ? line.text() : std::string();
}

int is_AGRTEXT() {
  table::WorkArea* iagr = table::areaByAlias("IAGR");
  if (!iagr || iagr->eof() || !lang::isFunction("mvtedit")) return 3;
  const Value neu = lang::callFunction("mvtedit", {iagr->get("ARTGRTEXT")});
  // An editor result that is no text leaves the description unchanged. No lock is taken here.
  if (neu.isText()) iagr->put("ARTGRTEXT", neu);
  return 3;
}

}  // namespace qx::shop

namespace {

using qx::lang::Value;
using qx::lang::args::intOr;

QX_FUNCTION(IS_GetAGR) { return Value(qx::shop::IS_GetAGR(intOr(args[0]))); }
QX_FUNCTION(is_nr_agr) { return Value(qx::shop::is_nr_agr()); }
// The take-over has no result, so the caller gets an empty Value.
QX_FUNCTION(is_read_agrart) {
  qx::shop::is_read_agrart();
  return Value();
}
QX_FUNCTION(is_Agrdispbes) { return Value(qx::shop::is_Agrdispbes(intOr(args[0]))); }
QX_FUNCTION(is_AGRTEXT) { return Value(qx::shop::is_AGRTEXT()); }

}  // namespace
