/*
 * Writes change records to the journal table KENN and gives a changed record an identifier in
 * KENNUNG when it has none. The entry points work on the current area, read the branch from
 * SYSDAT, settle the key and hand a JournalRecord to writeJournal, which selects the caller's area
 * again. upd passes memo changes of kind T to updT. Order matters: upd fills KENNUNG before it
 * checks branch, switch and KENN, so it can return false and still have changed the record.
 * PreisKennungKorrigieren shows the expected use: lock, change, upd, unlock.
 */
#include "basics/function/records/journal.h"

#include <cstdio>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/os/clock.h"

namespace qx {

namespace journal {

namespace {

// The record number as 10 digits with leading zeros.
std::string recno10(std::uint32_t n) { return satz::zeroPadded(n, 10); }

// Cuts from the left and never pads: four digits of "0000000012" give "0012", and a shorter text
// comes back whole. Zero or a negative count gives an empty text, which the width arithmetic in
// generatedKennung can produce.
std::string lastDigits(const std::string& s, int n) {
  if (n <= 0) return {};
  if (static_cast<std::size_t>(n) >= s.size()) return s;
  return s.substr(s.size() - static_cast<std::size_t>(n));
}

using qx::textutil::trim;

// A field the table lacks adds nothing to an identifier instead of raising an error.
std::string fieldText(table::WorkArea& a, std::string_view name) {
  if (!a.fieldPos(name)) return {};
  return satz::valueText(a.get(name));
}

}  // namespace

// The value keeps the field's trailing blanks: branch 1 in a field of three is "1  ". Layouts that
// must not contain the blanks trim it themselves.
std::string branchNumber() {
  table::WorkArea& s = satz::areaOf("SYSDAT", "FIL_NR");
  return satz::valueText(s.get("FIL_NR"));
}

// Builds the identifier for the file name passed in, not for the area's own name. The two special
// layouts need a minimum width; narrower fields fall through to the general ones. For QXPOS.DBF,
// "1  " + "RE" + "0012" + "  7" + "0003" fills 16 characters.
std::string generatedKennung(table::WorkArea& a, std::string_view file, const std::string& branch, int width) {
  const std::string f = satz::upper(trim(file));
  const std::string rec = recno10(a.recno());
  if (f == "QXPOS.DBF" && width >= 16)
    return branch + fieldText(a, "FART") + fieldText(a, "NUMMER") + fieldText(a, "POSNR") + lastDigits(rec, 4);
  if (f == "QXRECH.DBF" && width >= 15)
    return branch + fieldText(a, "FART") + fieldText(a, "NUMMER") + lastDigits(rec, 6);
  // The general layouts count with the trimmed length, so a shorter branch leaves more room for
  // digits.
  const std::string b = satz::rtrim(branch);
  const int bl = static_cast<int>(b.size());
  // Width 10, branch 1 and record 3 give "1" + "00003" + the last 10 - 5 - 1 = 4 clock digits.
  if (width <= 10) return b + lastDigits(rec, 5) + lastDigits(satz::millis8(), width - 5 - bl);
  // Width 14 and branch 1 leave 14 - 8 - 1 = 5 record digits. Width 20 would leave 11, but the
  // record number has ten, so the text ends at 19 characters.
  return b + satz::millis8() + lastDigits(rec, width - 8 - bl);
}

// The branch goes in untrimmed: "1  ", record 3 and 14:05 give "1  000031405". A KENNUNG field of
// ten characters keeps "1  0000314" of it.
std::string hourKennung(table::WorkArea& a, const std::string& branch) {
  os::LocalDateTime t = os::localNow();
  char hm[8];
  std::snprintf(hm, sizeof hm, "%02d%02d", t.hour, t.minute);
  return branch + lastDigits(recno10(a.recno()), 5) + hm;
}

}  // namespace journal

namespace {

// Is [PARAMETER] <key> of the company INI "OFF"?
bool switchedOff(std::string_view key) {
  // Without a loaded INI the journal counts as switched on.
  Value ini = publicValue("aINIFirma");
  if (!ini.isArray()) return false;
  return INIFindUpper(ini, Value("PARAMETER"), key) == "OFF";
}

// The field KENNUNG of the current record, generated when empty.
template <class Make>
std::string kennungOf(table::WorkArea& a, const Make& make) {
  // The maker runs just for a blank field. The value is read again after the put because the field
  // cuts or pads it, and the journal must carry what the record really holds.
  std::string k = satz::valueText(a.get("KENNUNG"));
  if (satz::blankText(k)) {
    a.put("KENNUNG", Value(make()));
    k = satz::valueText(a.get("KENNUNG"));
  }
  return k;
}

// Appends the journal record to KENN and fills it; the caller's area is
// selected again afterwards.
struct JournalRecord {
  std::string kennung, art, datei, info;
  // Not set means REF_MACRO is left alone; an empty text is still written.
  std::optional<std::string> refMacro;
  std::string dbtArt;
};

// DATUM of a journal record: the session's date (cp_datum) in the stored
// form, converted again only when that date has changed.
const std::string& journalDate() {
  thread_local std::string shown, stored;
  // Needed because an empty session date equals the initial empty cache and would otherwise never
  // be converted.
  thread_local bool known = false;
  std::string now = satz::publicText("cp_datum");
  if (!known || now != shown) {
    stored = datkurz(now);
    shown = std::move(now);
    known = true;
  }
  return stored;
}

// The record goes in whole: append, fields and release in one step.
void writeJournal(table::WorkArea& kenn, const JournalRecord& r) {
  std::vector<std::pair<int, Value>> values;
  auto set = [&](std::string_view field, std::string text) {
    // Names become positions before anything is appended, so a missing field raises its error
    // without leaving a half-filled record in KENN.
    const int pos = kenn.fieldPos(field);
    if (!pos) lang::raiseError(lang::kGenNoVar, "Field does not exist", std::string(field));
    values.emplace_back(pos, Value(std::move(text)));
  };
  set("KENNUNG", r.kennung);
  set("DATUM", journalDate());
  set("SB", satz::publicText("cp_sbnr"));
  set("ART", r.art);
  set("DATEI", r.datei);
  set("INFO", r.info);
  if (r.refMacro) set("REF_MACRO", *r.refMacro);
  // DBT_ART is the one optional field: a KENN without it still gets the record, just without the
  // memo kind.
  if (!r.dbtArt.empty() && kenn.fieldPos("DBT_ART")) set("DBT_ART", r.dbtArt);
  // Restores the caller's area on leaving, also when the append raises an error as an exception;
  // satzaddMit takes no area, so KENN must be selected first.
  satz::KeepArea keep;
  table::selectArea(kenn.number());
  satzaddMit(values);
}

}  // namespace

bool updT(std::string_view file, std::string_view key, std::string_view memoField, std::string_view memoKind) {
  table::WorkArea& a = satz::current("UPDT");
  const std::string branch = journal::branchNumber();
  // Checked before KENNUNG is touched, so unlike upd this leaves the record as it was.
  if (satz::blankText(branch) || switchedOff("UPDT")) return false;
  std::string k(key);
  if (a.fieldPos("KENNUNG")) {
    // Runs even when a key was passed: the record gets its identifier, while the journal takes the
    // passed key.
    std::string own = kennungOf(a, [&] { return journal::hourKennung(a, branch); });
    if (k.empty()) k = own;
  }
  table::WorkArea* kenn = table::areaByAlias("KENN");
  if (!kenn) return false;  // nothing written: the journal table is not open
  writeJournal(*kenn, {k, "T", std::string(file), "", satz::upper(memoField), std::string(memoKind)});
  return true;
}

namespace {
// Shared body of upd in C++ and in the registered function; handOverT tells whether kind T may go
// to updT.
bool updImpl(std::string_view file, std::string_view kind, std::string_view info, std::optional<std::string> reference,
             std::optional<std::string> memoKind, bool handOverT) {
  table::WorkArea& a = satz::current("UPD");
  const std::string branch = journal::branchNumber();
  // For kind T the info text becomes the key and the reference names the memo field. With a blank
  // branch the call goes on below, where KENNUNG is still filled before false is returned.
  if (kind == "T" && handOverT && !satz::blankText(branch))
    return updT(file, info, reference ? *reference : "SNRTEXT", memoKind ? *memoKind : "");
  std::string key;
  if (a.fieldPos("KENNUNG")) {
    const int width = satz::fieldLen(a, "KENNUNG");
    key = kennungOf(a, [&] { return journal::generatedKennung(a, file, branch, width); });
    // This test stands after kennungOf on purpose of order: the identifier is made even when
    // nothing is journalled.
    if (satz::blankText(branch)) return false;
  } else {
    if (satz::blankText(branch)) return false;
    const std::string f = satz::upper(file);
    if (f == "QXKUNDE.DBF")
      key = satz::valueText(satz::areaOf("KUNDE", "UPD").get("EXKNR"));
    else if (f == "QXART.DBF")
      key = satz::valueText(satz::areaOf("ART", "UPD").get("ARTNR"));
    else {
      char buf[16];
      // Record 3 becomes nine blanks and a 3, a key of ten characters.
      std::snprintf(buf, sizeof buf, "%10u", a.recno());
      key = buf;
    }
  }
  // A customer or article with an empty number has no usable key and is not journalled.
  if (satz::blankText(key) || switchedOff("UPD")) return false;
  table::WorkArea* kenn = table::areaByAlias("KENN");
  if (!kenn) return false;  // nothing written: the journal table is not open
  writeJournal(*kenn, {key, std::string(kind), std::string(file), std::string(info), reference, ""});
  return true;
}
}  // namespace

bool upd(std::string_view file, std::string_view kind, std::string_view info, std::optional<std::string> reference,
         std::optional<std::string> memoKind) {
  return updImpl(file, kind, info, std::move(reference), std::move(memoKind), true);
}

// Returns false when branch, KENNUNG or KENN is missing, the number 1 when the alias is not
// registered, and true after writing.
Value FIL_UPD(std::string_view kind) {
  table::WorkArea& a = satz::current("FIL_UPD");
  const std::string branch = journal::branchNumber();
  table::WorkArea* kenn = table::areaByAlias("KENN");
  if (satz::blankText(branch) || !a.fieldPos("KENNUNG") || !kenn) return Value(false);
  std::string info;
  if (!a.orderKey().empty()) {
    // The index expression names fields without an alias, so its own area must be selected while
    // it is evaluated. With order NR the info becomes "0007", for example.
    table::AreaScope scope(a.number());
    info = satz::valueText(lang::eval(a.orderKey()));
  }
  // Registered aliases are compared at eight characters: WTEXT is looked up as "WTEXT   ".
  std::string padded = satz::upper(a.alias());
  padded.resize(8, ' ');
  Value aliases = publicValue("aDbfAlias"), files = publicValue("dbftab");
  // The position found in aDbfAlias is also the index into dbftab, so both arrays must keep the
  // same order.
  std::size_t pos = 0;
  bool found = false;
  if (aliases.isArray()) {
    const auto& items = aliases.arr().items;
    for (; pos < items.size(); ++pos)
      if (items[pos].isText() && items[pos].text() == padded) {
        found = true;
        break;
      }
  }
  if (!found) return Value(1);
  std::string file;
  if (files.isArray() && pos < files.arr().items.size() && files.arr().items[pos].isText()) {
    const std::string& e = files.arr().items[pos].text();
    // The name follows four leading characters: "0002qxwtext " gives "qxwtext ", and then
    // QXWTEXT.DBF.
    if (e.size() > 4) file = e.substr(4, 8);
  }
  file = satz::upper(satz::rtrim(file)) + ".DBF";
  // Made after the alias was found, so the return of 1 leaves the record unchanged.
  std::string key = kennungOf(a, [&] { return journal::hourKennung(a, branch); });
  writeJournal(*kenn, {key, std::string(kind), file, info, std::nullopt, ""});
  return Value(true);
}

namespace {
using qx::lang::args::textOr;
// Keeps a missing or nil argument apart from an empty text, which upd treats as a given value.
std::optional<std::string> optText(lang::Args& args, std::size_t i) {
  if (i >= args.size() || args[i].isNil()) return std::nullopt;
  return textOr(args[i]);
}
}  // namespace

QX_FUNCTION(upd) {
  // Kind T hands over to updT only when a third argument was passed.
  return Value(updImpl(textOr(args[0]), textOr(args[1]), textOr(args[2]), optText(args, 3), optText(args, 4),
                       args.size() > 2));
}
QX_FUNCTION(updT) {
  std::string field = textOr(args[2], "SNRTEXT");
  return Value(updT(textOr(args[0]), textOr(args[1]), field, textOr(args[3])));
}
QX_FUNCTION(FIL_UPD) { return FIL_UPD(textOr(args[0])); }

}  // namespace qx
