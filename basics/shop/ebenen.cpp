// The catalogue level editors (see ebenen.h).
//
// This file is organised in divisions: the level descriptions and the
// privates; the actions every level has (new, change, delete, open); the
// actions of level 1 (copy, lock, switches, overview); those of level 4
// (titles, layout); the four entry points.
//
// The entry mask QXEMASK, the search list QXSUCHE, the message menu
// QXMENU, the question frage and the form runner QXPROJEKT belong to
// subsystems above this folder and are called by name.
#include "basics/shop/ebenen.h"

#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "basics/shop/ebene.h"
#include "basics/shop/kern.h"
#include "basics/shop/kopie.h"
#include "basics/shop/posnr.h"
#include "basics/shop/syspw.h"
#include "basics/shop/zuordnung.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::shop {

namespace {

// ============================================================================
// levels and privates
// ============================================================================

constexpr int kF1 = 28, kF2 = -1, kF3 = -2, kF4 = -3, kF5 = -4, kF6 = -5, kF7 = -6, kF8 = -7, kF9 = -8;
constexpr int kEnter = 13, kEsc = 27;

// Index n - 1 is the list of level n itself, index n that of the level below. For level 2 these
// are "VELKA OGR" and "VELKA UGR"; level 4 has no list below it.
constexpr const char* kListIds[] = {"VELKA HGR", "VELKA OGR", "VELKA UGR", "VELKA ZGR"};

// A level number with the record that was current when the key was pressed. Alias, mask and parent
// are derived from n on each call, and n must be 1 to 4 because it indexes kListIds.
struct Ebene {
  int n;                 // 1..4
  // Lists, masks and deletions move the record pointer; this number is the way back to the
  // starting element.
  std::uint32_t recno;   // the element current at the call
  std::string alias() const { return "IKAT" + std::to_string(n); }
  std::string digit() const { return std::to_string(n); }
  std::string maskId() const { return kListIds[n - 1]; }
  table::WorkArea& area() const { return shop::area(alias()); }
  // The parent's kennung as stored (the current record of the level above);
  // ten blanks on level 1.
  std::string parentKey() const {
    if (n == 1) return std::string(10, ' ');
    // Read from the level above at the moment of the call, so that area must still stand on the
    // parent when an element is added or renumbered.
    return text(shop::area("IKAT" + std::to_string(n - 1)), "KENNUNG");
  }
};

// Declares the privates that the masks and the actions exchange values through. Each entry point
// opens a PrivateScope first, so they end with the key press.
Ebene begin(int n) {
  table::WorkArea& a = area("IKAT" + std::to_string(n));
  const std::string bez = text(a, "BEZ");
  const char* nameVar[] = {"cHgrBez", "cOgrBez", "cUgrBez", nullptr};
  if (nameVar[n - 1]) lang::declarePrivate(nameVar[n - 1], Value(bez));
  if (n == 1) lang::declarePrivate("cStufe", Value(""));
  lang::declarePrivate("nPosNr", Value(0));
  lang::declarePrivate("cGruppe", Value("E"));
  lang::declarePrivate("cBildname", Value(""));
  if (n == 4) lang::declarePrivate("cLayout", Value("  "));
  return Ebene{n, a.recno()};
}

// Is the area on an element (not at end of file, not a blank record)?
bool onElement(table::WorkArea& a) { return !a.eof() && !trimmed(a, "KENNUNG").empty(); }

// A table without the field FERTIG_JN counts as not closed.
bool closed(table::WorkArea& a) { return hasField(a, "FERTIG_JN") && trimmed(a, "FERTIG_JN") == "J"; }

void renumber(const Ebene& e, const std::string& pos) {
  IS_NeuSort(e.alias(), e.digit(), e.parentKey(), pos);
}

// The mask's position, kind and image written back into the record.
void writeMaskFields(table::WorkArea& a) {
  // As text, "0003Y" sorts after a plain "0003" and before "0004". Callers follow up with
  // IS_NeuSort, passing the digits without the Y.
  a.put("POSNR", Value(pos4(numberVariable("nPosNr")) + "Y"));
  a.put("DISPLAY", Value(textVariable("cGruppe")));
  if (hasField(a, "BILDNAME")) a.put("BILDNAME", Value(textVariable("cBildname")));
}

// ============================================================================
// new, change, delete, open
// ============================================================================

int newElement(const Ebene& e, int key) {
  table::WorkArea& a = e.area();
  // F3 on levels 2 to 4 proposes the current element's own position: standing on "0003" gives 3.
  // F1, level 1 and end of file ask IS_GetPosNr instead. The position is read before satzadd moves
  // to the new record.
  const bool before = key == kF3 && e.n > 1 && !a.eof();
  long long pos = before ? posValue(text(a, "POSNR"))
                         : (e.n == 1 ? IS_GetPosNr(e.alias()) : IS_GetPosNr(e.alias(), e.parentKey()));
  lang::setVariable("nPosNr", Value(pos));
  select(e.alias());
  satzadd();
  lang::callFunction("QXEMASK", {Value(e.maskId())});
  // The mask may leave another area selected, while delsatz below works on the selected one.
  table::selectArea(a.number());
  // The user may have changed the position in the mask, so it is read again before it is stored
  // and used for renumbering.
  pos = numberVariable("nPosNr");
  a.put("KENNUNG", Value(elementKennung(a)));
  if (e.n > 1) a.put("OBER_KENN", Value(e.parentKey()));
  a.put("EBENE", Value(e.digit()));
  writeMaskFields(a);
  // The record was appended before the mask opened, so leaving with Esc or without a name has to
  // blank it again. This comes after the fields are written and before the lock is released.
  if (lastKey() == kEsc || trimmed(a, "BEZ").empty()) delsatz();
  a.runlock(a.recno());
  renumber(e, pos4(pos));
  return key == kF1 ? 1 : 6;
}

int change(const Ebene& e) {
  table::WorkArea& a = e.area();
  if (!onElement(a)) return 1;
  const std::string before = text(a, "BEZ");
  if (e.n == 1 && closed(a)) {
    QxMsgBox(kAendernGesperrt);
    return 6;
  }
  // The privates take the stored values before the mask opens, because writeMaskFields writes them
  // back afterwards; without this the defaults from begin would replace position, kind and image.
  lang::setVariable("nPosNr", Value(posValue(text(a, "POSNR"))));
  lang::setVariable("cGruppe", Value(text(a, "DISPLAY")));
  lang::setVariable("cBildname", Value(text(a, "BILDNAME")));
  // The lock is held while the mask is open and released after the fields are written.
  if (!lockCurrent(a)) return 1;
  lang::callFunction("QXEMASK", {Value(e.maskId())});
  table::selectArea(a.number());
  writeMaskFields(a);
  a.runlock(a.recno());
  // Both names are stored texts of the same field, so padding does not count as a change. The new
  // name goes first, the old one second.
  if (e.n == 1 && text(a, "BEZ") != before) IS_AKatAktualisierung(text(a, "BEZ"), before);
  renumber(e, pos4(numberVariable("nPosNr")));
  return e.n == 2 ? 2 : 1;
}

int remove(const Ebene& e) {
  table::WorkArea& a = e.area();
  if (!onElement(a)) return 1;
  if (!deleteConfirmed()) return 1;
  if (e.n == 1) {
    if (closed(a)) {
      QxMsgBox(kLoeschenGesperrt);
      return 6;
    }
    // Must come before IS_LoeschGruppe, which blanks the record and with it the name needed here.
    IS_AKatLoeschen(text(a, "BEZ"));
  }
  IS_LoeschGruppe(e.n);
  renumber(e, "");
  if (e.n == 2) a.setOrder(1);
  // The deleted record stays in the table as a blank one, so its number can still be reached.
  if (e.n == 2 || e.n == 3) QXGOTO(e.alias(), e.recno);
  select(e.alias());
  return e.n == 4 ? 1 : 6;
}

int open(const Ebene& e) {
  table::WorkArea& a = e.area();
  if (!onElement(a)) return 1;
  const std::string kind = trimmed(a, "DISPLAY");
  // Level 4 has no level below: the test on n keeps both the alias "IKAT5" and an index past the
  // end of kListIds from being used.
  if (kind == "U" && e.n < 4) {
    const std::string next = "IKAT" + std::to_string(e.n + 1);
    QXSEEK(next, 2, Value(text(a, "KENNUNG")), Value(""), 2);
    select(next);
    lang::callFunction("QXSUCHE", {Value(kListIds[e.n])});
    QXGOTO(e.alias(), e.recno);
    select(e.alias());
  } else if (kind == "G" || kind == "E") {
    is_DefArt(kind, e.alias());
    select(e.alias());
  }
  return 1;
}

// ============================================================================
// level 1: copy, lock, switches, overview
// ============================================================================

constexpr const char* kCopyAreas[] = {"IKAT1COPY", "IKAT2COPY", "IKAT3COPY", "IKAT4COPY", "IARTCOPY", "IAGRCOPY"};

// Opens each table a second time under a copy alias, so that copies can be appended while the
// source area keeps its place. The destructor closes whichever areas are open, also after a
// failure part of the way through.
struct CopyAreas {
  bool ok = true;
  CopyAreas() {
    const char* tables[] = {"QXI_KA1", "QXI_KA2", "QXI_KA3", "QXI_KA4", "QXI_ART", "QXI_AGR"};
    // Pairs tables[i] with kCopyAreas[i], so both lists must keep the same order. The first
    // failure ends the loop.
    for (int i = 0; i < 6 && ok; ++i) ok = !opendbf(tables[i], kCopyAreas[i]).empty();
  }
  ~CopyAreas() {
    for (const char* a : kCopyAreas)
      if (table::areaByAlias(a)) closedbf(a);
  }
};

// Appends a copy of the current record of level n to its copy area with a
// new identifier (and the parent key when given), then copies what hangs
// on it.
void copyElement(int n, const std::string* parent) {
  table::WorkArea& src = area("IKAT" + std::to_string(n));
  table::WorkArea& dst = area("IKAT" + std::to_string(n) + "COPY");
  table::selectArea(dst.number());
  satzadd();
  SATZCOPY(src.alias());
  // Must follow SATZCOPY, which brings the source's identifier along. The record stays locked and
  // current, so that the caller can set further fields, release it and copy what hangs below.
  dst.put("KENNUNG", Value(elementKennung(dst)));
  if (parent) dst.put("OBER_KENN", Value(*parent));
}

// Copies the children of the element on which the source and copy areas of level n - 1 stand,
// depth first down to level 4. Those two areas must not move before the call.
void copyChildren(int n) {
  if (n > 4) return;
  table::WorkArea& parentCopy = area("IKAT" + std::to_string(n - 1) + "COPY");
  const std::string parentSrc = text(area("IKAT" + std::to_string(n - 1)), "KENNUNG");
  const std::string newParent = text(parentCopy, "KENNUNG");
  table::WorkArea& src = area("IKAT" + std::to_string(n));
  table::WorkArea& dst = area("IKAT" + std::to_string(n) + "COPY");
  // Blank records have a blank parent key as well, so an empty key would pick up records that
  // belong to no element.
  if (textutil::rtrim(parentSrc).empty()) return;
  src.setOrder(2);
  src.goTop();
  if (!src.seek(Value(parentSrc), false)) return;
  // The copies land in the same table but carry the new parent's key, so they fall outside the
  // range being walked.
  while (!src.eof() && text(src, "OBER_KENN") == parentSrc) {
    copyElement(n, &newParent);
    dst.runlock(dst.recno());
    ArtikelAgrCopy(src.alias(), dst.alias(), text(dst, "DISPLAY"));
    // The recursion moves areas of deeper levels, so src still stands on the copied child when it
    // skips on.
    copyChildren(n + 1);
    table::selectArea(src.number());
    src.skip(1);
  }
}

int copyCatalogue(const Ebene& e) {
  table::WorkArea& a = e.area();
  if (!onElement(a)) return 1;
  const std::string source = trimmed(a, "BEZ");
  // Blanks in the full width of BEZ give the mask an input field as long as the stored name.
  lang::declarePrivate("cNeuHGRBez", Value(std::string(static_cast<std::size_t>(width(a, "BEZ")), ' ')));
  lang::callFunction("QXEMASK", {Value("VELKA COPY")});
  if (lastKey() == kEsc) return 0;
  const std::string name = textutil::rtrim(textVariable("cNeuHGRBez"));
  if (name.empty()) {
    QxMsgBox(kNameLeer);
    return 0;
  }
  if (name == source) {
    QxMsgBox(kNameVorhanden);
    return 0;
  }
  // KatalogKopieren copies whatever record is current, so the area is put back on the starting
  // element after the mask.
  a.goTo(e.recno);
  return KatalogKopieren(name);
}

std::string reopenCode() {
  Value ini;
  if (!lang::tryGetVariable("aIdaten", ini)) return {};
  Value v = INIFind(ini, Value("PARAMETER"), "KATALOG-FREIGABE-CODE");
  return v.isText() ? textutil::rtrim(v.text()) : std::string();
}

int toggle(table::WorkArea& a, std::string_view field) {
  if (!onElement(a) || !hasField(a, field)) return 6;
  if (!lockCurrent(a)) return 6;
  // A blank field becomes "J" and any other content becomes blank. The result is 6 whether or not
  // the field could be changed.
  a.put(field, Value(trimmed(a, field).empty() ? "J" : " "));
  a.runlock(a.recno());
  return 6;
}

int lockOrReopen(const Ebene& e) {
  table::WorkArea& a = e.area();
  if (!onElement(a)) return 1;
  // The code is asked for when a closed catalogue is to be reopened; closing an open one goes
  // straight to toggle. A result of 0 means accepted.
  if (closed(a) && QXSysPw(reopenCode()) != 0) {
    QxMsgBox(kFreigabeVerweigert);
    return 0;
  }
  return toggle(a, "FERTIG_JN");
}

int overview() {
  std::string file = "ZWKATL";
  Value structure = Value::newArray();
  for (const char* f : {"BEZ1", "BEZ2"}) {
    Value field = Value::newArray();
    // Name, type, length and decimals of a column: two text columns of 30 characters.
    field.arr().items = {Value(f), Value("C"), Value(30), Value(0)};
    structure.arr().items.push_back(field);
  }
  if (CreateDBFTemp(file, std::string("ZWI"), structure) != 0) {
    QxMsgBox(verzeichnisNichtBenutzbar(textVariable("cQXTemp") + "ZWKATL.DBF"));
    return 0;
  }
  table::WorkArea& zwi = area("ZWI");
  table::WorkArea& l1 = area("IKAT1");
  table::WorkArea& l2 = area("IKAT2");
  // Each name gets a row of its own, with either BEZ1 or BEZ2 filled: a catalogue with two
  // elements below it gives three rows. The area is selected each time because satzadd appends to
  // the selected one.
  auto add = [&](std::string_view field, const std::string& v) {
    table::selectArea(zwi.number());
    satzadd();
    zwi.put(field, Value(v));
    zwi.unlock();
  };
  l1.setOrder(1);
  for (l1.goTop(); !l1.eof(); l1.skip(1)) {
    if (!onElement(l1) || trimmed(l1, "KATALOG_JN") != "J") continue;
    add("BEZ1", text(l1, "BEZ"));
    const std::string kenn = text(l1, "KENNUNG");
    l2.setOrder(2);
    l2.goTop();
    if (!l2.seek(Value(kenn), false)) continue;
    for (; !l2.eof() && text(l2, "OBER_KENN") == kenn; l2.skip(1)) add("BEZ2", text(l2, "BEZ"));
  }
  table::selectArea(zwi.number());
  // Order 0 is the record order, which keeps the elements beneath their catalogue as they were
  // appended.
  zwi.setOrder(0);
  zwi.goTop();
  lang::callFunction("QXSUCHE", {Value("VELKA KAT UEB"), Value("ZWI"), Value("/T<Katalog-Ebenen \x9A" "bersicht/T>")});
  closedbf("ZWI");
  select("IKAT1").goTop();
  return 6;
}

// ============================================================================
// level 4: titles and layout
// ============================================================================

int titles(const Ebene& e) {
  table::WorkArea& a = e.area();
  if (!onElement(a) || !hasField(a, "HAUPTTITEL")) return 1;
  if (!lockCurrent(a)) return 1;
  lang::callFunction("QXPROJEKT", {Value("QXIKAT4_TITEL.MSK")});
  a.runlock(a.recno());
  return 1;
}

int layout(const Ebene& e) {
  table::WorkArea& a = e.area();
  if (!onElement(a)) return 0;
  if (trimmed(a, "DISPLAY") != "G") {
    QxMsgBox(kLayoutNurGruppen);
    return 0;
  }
  lang::callFunction("QXEMASK", {Value("VELKA LAYOUT"), Value("/T<Layoutzuordnung/T>")});
  const std::string code = textVariable("cLayout");
  if (lastKey() == kEsc || textutil::rtrim(code).empty()) return 0;
  // The question answers 0 for yes; any other number or a result that is not a number leaves the
  // groups unchanged.
  Value yes = lang::callFunction("frage", {Value("Layout " + code + " \x81" "bernehmen ?")});
  if (!yes.isNumber() || yes.asInt() != 0) return 0;
  table::WorkArea& agr = select("IAGR");
  // Padded to the field width, so the comparison in the loop matches whole keys.
  const std::string key = padTo(agr, "IKAT_KENN", elementKey(a));
  agr.setOrder(3);
  agr.goTop();
  if (agr.seek(Value(key), false)) {
    for (; !agr.eof() && text(agr, "IKAT_KENN") == key; agr.skip(1)) {
      // A group that cannot be locked keeps its layout and the loop goes on with the next.
      if (!lockCurrent(agr)) continue;
      agr.put("KATALOG_LA", Value(code));
      agr.runlock(agr.recno());
    }
  }
  select(e.alias());
  return 1;
}

// ============================================================================
// entry points
// ============================================================================

int common(const Ebene& e, int key) {
  switch (key) {
    case kF1:
    case kF3:
      return newElement(e, key);
    case kF2:
      return change(e);
    case kF5:
      return remove(e);
    case kEnter:
      return open(e);
    default:
      return 1;
  }
}

}  // namespace

// Copies the current catalogue with everything below it under a new name. Returns 6 when done, 1
// when IKAT1 is not on an element and 0 when a copy area could not be opened.
int KatalogKopieren(std::string_view cName) {
  table::WorkArea& a = area("IKAT1");
  if (!onElement(a)) return 1;
  const std::uint32_t source = a.recno();
  CopyAreas areas;
  if (!areas.ok) return 0;
  const long long pos = IS_GetPosNr("IKAT1");
  // Finding the position may have moved the area, and copyElement copies the current record.
  table::selectArea(a.number());
  a.goTo(source);
  copyElement(1, nullptr);
  table::WorkArea& dst = area("IKAT1COPY");
  dst.put("BEZ", Value(std::string(cName)));
  dst.put("POSNR", Value(pos4(pos) + "Y"));
  // Released once name and position have replaced the copied ones; the area stays on the new
  // record, where copyChildren reads the parent key.
  dst.runlock(dst.recno());
  ArtikelAgrCopy("IKAT1", "IKAT1COPY", text(dst, "DISPLAY"));
  copyChildren(2);
  a.goTo(source);
  IS_NeuSort("IKAT1", "1", std::string(10, ' '), pos4(pos));
  select("IKAT1");
  return 6;
}

int IS_GetHGR(int nTaste) {
  lang::PrivateScope scope;
  Ebene e = begin(1);
  switch (nTaste) {
    case kF4:
      return copyCatalogue(e);
    case kF6:
      return lockOrReopen(e);
    case kF7:
      return toggle(e.area(), "UEB_JN");
    case kF8:
      return toggle(e.area(), "KATALOG_JN");
    case kF9:
      return overview();
    default:
      return common(e, nTaste);
  }
}

int IS_GetOGR(int nTaste) {
  lang::PrivateScope scope;
  return common(begin(2), nTaste);
}

int IS_GetUGR(int nTaste) {
  lang::PrivateScope scope;
  return common(begin(3), nTaste);
}

int IS_GetZGR(int nTaste) {
  lang::PrivateScope scope;
  Ebene e = begin(4);
  // F6 and F7 are taken before common sees them and differ from level 1, where they close the
  // catalogue and switch UEB_JN.
  if (nTaste == kF6) return titles(e);
  if (nTaste == kF7) return layout(e);
  return common(e, nTaste);
}

}  // namespace qx::shop

namespace {

using qx::lang::Value;
using qx::lang::args::intOr;

// The script passes the key code as the first argument and gets the action's result back as a
// number.
QX_FUNCTION(IS_GetHGR) { return Value(qx::shop::IS_GetHGR(intOr(args[0]))); }
QX_FUNCTION(IS_GetOGR) { return Value(qx::shop::IS_GetOGR(intOr(args[0]))); }
QX_FUNCTION(IS_GetUGR) { return Value(qx::shop::IS_GetUGR(intOr(args[0]))); }
QX_FUNCTION(IS_GetZGR) { return Value(qx::shop::IS_GetZGR(intOr(args[0]))); }

}  // namespace
