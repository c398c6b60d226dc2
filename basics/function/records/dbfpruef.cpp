/*
 * Reads a table record by record, looks for text values containing the byte 0 and collects a
 * report line for each record that has one. One check empties the fields in the source under
 * record locks; the other writes every record it visits to a new table and leaves the source as it
 * is. Both strip the extension, open the source through the same helper, and on reaching the end
 * close what they opened and select area 1. Content lines are read through the alias, so they must
 * be built while the source is open and still on the faulty record.
 */
#include "basics/function/records/dbfpruef.h"

#include <cstdio>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/records/satz.h"
#include "basics/function/catalogue/qxopen.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx {

namespace {

// Removes the extension wherever it occurs and in any letter case, so "qxart.dbf" and "QXART" both
// become "QXART". The callers append ".DBF" themselves when they look for the file.
std::string withoutDbf(std::string s) {
  s = satz::upper(s);
  for (std::size_t p; (p = s.find(".DBF")) != std::string::npos;) s.erase(p, 4);
  return s;
}

using qx::textutil::replaceAll;

using qx::textutil::rightAligned;

// The progress display, when the dialogs provide one.
void progress(const char* name, std::initializer_list<lang::Value> args) {
  // Without a registered function of that name the call does nothing, so the checks also run where
  // no dialogs are loaded.
  if (lang::isFunction(name)) lang::callFunction(name, args);
}

bool faulty(const lang::Value& v) { return v.isText() && v.text().find('\0') != std::string::npos; }
bool isNumberField(const table::Field& f) { return f.type == 'N' || f.type == 'F'; }

// Opens the source: a catalogue name through opendbf (record order), a
// path in a new work area.  nullptr when a path names no file.
table::WorkArea* openSource(const std::string& von, bool okAds) {
  // The backslash alone decides: "QXART" is looked up in the catalogue, "F:\QX5\QXART" is taken as
  // a path.
  if (von.find('\\') == std::string::npos) {
    opendbf(von, "VCOPY");
    table::WorkArea* a = table::areaByAlias("VCOPY");
    if (a) {
      // Order 0 switches the index off. The loop then runs in record order, and emptying a key
      // field cannot move the record within the order being walked.
      table::selectArea(a->number());
      a->setOrder(0);
      a->goTop();
    }
    return a;
  }
  if (!Qxfile(von + ".DBF")) return nullptr;
  return table::useArea(true, okAds ? "ADSDBE" : "", von, "vCopy", std::nullopt, false);
}

// For 2 records with 1 faulty the line ends in "2 Datensätze geprüft davon", the 1 right-aligned
// to 10 places, and "Datensätze fehlerhaft". The literal is split after \x81 because the following
// f would otherwise be read as a further hex digit.
std::string summary(long long count, bool copy, long long bad) {
  return "\r\n" + satz::publicText("cp_datum") + " " + std::to_string(count) +
         (copy ? " Datens\x84tze kopiert davon " : " Datens\x84tze gepr\x81" "ft davon ") + rightAligned(bad, 10) +
         " Datens\x84tze fehlerhaft";
}

}  // namespace

// Works on the current record of the named area and does not move it. The separator stands before
// each field, so the line begins with one and an empty last field leaves one at the end.
std::string SATZINHALT(std::string_view cDatei, std::string_view cTrenn, std::string_view cTrenn2) {
  table::WorkArea& a = satz::areaOf(cDatei, "SATZINHALT");
  std::string out;
  for (int i = 1; i <= a.fieldCount(); ++i) {
    const lang::Value v = a.get(a.fieldName(i));
    std::string piece;
    // Numbers and texts give content; a value of another type, such as a date, gives an empty
    // piece but keeps its separator, so the field positions stay countable.
    if (v.isNumber()) {
      piece = lang::numberToTrimmedText(v);
    } else if (v.isText()) {
      const std::string& t = v.text();
      std::size_t b = t.find_first_not_of(' ');
      piece = b == std::string::npos ? std::string() : satz::rtrim(t.substr(b));
    }
    // A separator inside a value is exchanged, or it would look like a field boundary: "A;B"
    // becomes "A,B".
    out += std::string(cTrenn) + replaceAll(piece, cTrenn, cTrenn2);
  }
  return out;
}

std::string DBFCHECK(std::optional<std::string> cVonIn, bool okAds) {
  if (!cVonIn) return "Fehler !  Aufruf-Beispiel: dbfcheck f:\\qx5\\firma1\\qxart.dbf  oder QXART   (ADS) ";
  const std::string von = withoutDbf(*cVonIn);
  table::WorkArea* a = openSource(von, okAds);
  if (!a) return "Fehler ! Datei " + von + " nicht vorhanden !";
  const std::string alias = a->alias();
  const long long count = a->lastRec();
  progress("QxProgressStart", {lang::Value("PROGRESS"), lang::Value("DBFCheck")});
  progress("QxProgressSet", {lang::Value(count), lang::Value(std::to_string(count) + " Datens\x84tze")});
  const auto& fields = a->fields();
  std::string list;
  long long bad = 0;
  for (a->goTop(); !a->eof(); a->skip(1)) {
    progress("QxProgressLauf", {});
    bool hit = false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (!faulty(a->get(static_cast<int>(i + 1)))) continue;
      // Set before the lock is tried, so a record that cannot be locked is still counted and
      // listed.
      hit = true;
      if (satzlock()) {
        a->put(static_cast<int>(i + 1), lang::Value(""));
        a->unlock();
      }
    }
    if (!hit) continue;
    ++bad;
    // Second pass, for faulty records only: number fields reading as 0 are written as 1 and then
    // as 0, so the stored value really changes before it ends at 0. Other numbers, such as 12.5,
    // are not touched.
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const int pos = static_cast<int>(i + 1);
      if (!isNumberField(fields[i]) || a->get(pos).asDouble() != 0) continue;
      if (satzlock()) {
        a->put(pos, lang::Value(1));
        a->put(pos, lang::Value(0));
        a->unlock();
      }
    }
    // Built after the repair, so the list shows the emptied fields and not the former content.
    list += "\r\n" + rightAligned(a->recno(), 7) + "  " + SATZINHALT(alias);
  }
  progress("QxProgressENDE", {});
  // closeArea works on the current area, so the source is selected by number first.
  table::selectArea(a->number());
  table::closeArea();
  table::selectArea(1);
  // Each counted record adds a line, so an empty list means no fault was found, and the report
  // file is not written.
  if (list.empty()) return std::to_string(count) + " Datens\x84tze ohne Fehler";
  list += summary(count, false, bad);
  strfile("\r\nPr\x81" "flauf am " + satz::publicText("cp_datum") + list, "c:\\dbfcheck.txt", true);
  return "\r\n" + rightAligned(bad, 10) + " Fehler ! Liste ist unter c:\\dbfcheck.txt abgelegt";
}

std::string DBFCOPYCHECK(std::optional<std::string> cVonIn, std::optional<std::string> cNachIn, bool okAds) {
  if (!cVonIn || !cNachIn)
    return "Fehler !  Aufruf-Beispiel: dbfcopycheck f:\\qx5\\firma1\\qxart.dbf c:\\qxart.dbf (ADS)";
  const std::string nach = withoutDbf(*cNachIn), von = withoutDbf(*cVonIn);
  // Checked before anything is opened or created: an existing target is kept, and this return
  // leaves no work area behind.
  if (Qxfile(nach + ".DBF")) return "Fehler ! Datei " + nach + " bereits vorhanden !";
  table::WorkArea* src = openSource(von, okAds);
  if (!src) return "Fehler ! Datei " + von + " nicht vorhanden !";
  const std::string alias = src->alias();
  // The target takes the structure of the source, which is why one field position serves both
  // tables in the loops below.
  table::createTable(nach, src->structure());
  table::WorkArea* dst = table::useArea(true, "", nach, "nCopy", false, false);
  const long long count = src->lastRec();
  progress("QxProgressStart", {lang::Value("PROGRESS"), lang::Value("DBFCopyCheck")});
  progress("QxProgressSet", {lang::Value(count), lang::Value(std::to_string(count) + " Datens\x84tze")});
  const auto& fields = src->fields();
  std::string list;
  long long bad = 0;
  for (src->goTop(); !src->eof(); src->skip(1)) {
    progress("QxProgressLauf", {});
    // Appended before the fields are examined, so faulty records reach the copy as well.
    dst->append();
    bool hit = false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const int pos = static_cast<int>(i + 1);
      lang::Value v = src->get(pos);
      if (faulty(v)) {
        // Only the value in hand is emptied; the source field is not written.
        v = lang::Value("");
        hit = true;
      }
      dst->put(pos, v);
    }
    if (!hit) continue;
    ++bad;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const int pos = static_cast<int>(i + 1);
      // The zero test reads the source, the two writes go to the copy.
      if (!isNumberField(fields[i]) || src->get(pos).asDouble() != 0) continue;
      dst->put(pos, lang::Value(1));
      dst->put(pos, lang::Value(0));
    }
    // The alias is that of the source, so this list shows the content before the repair, including
    // the byte 0.
    list += "\r\n" + rightAligned(src->recno(), 7) + "  " + SATZINHALT(alias);
  }
  progress("QxProgressENDE", {});
  table::selectArea(src->number());
  table::closeArea();
  table::selectArea(dst->number());
  table::closeArea();
  table::selectArea(1);
  if (list.empty()) return std::to_string(count) + " Datens\x84tze ohne Fehler kopiert";
  list += summary(count, true, bad);
  strfile("\r\nCopyCheck-Lauf am " + satz::publicText("cp_datum") + list, "c:\\dbfcopycheck.txt", true);
  return rightAligned(bad, 10) + " Fehler ! Liste ist unter c:\\dbfcopycheck.txt abgelegt";
}

namespace {
// A missing or nil argument gives nullopt and leads to the usage text. A value of another type
// counts as given and becomes an empty text.
std::optional<std::string> optText(lang::Args& args, std::size_t i) {
  if (i >= args.size() || args[i].isNil()) return std::nullopt;
  return args[i].isText() ? args[i].text() : std::string();
}
}  // namespace

QX_FUNCTION(DBFCHECK) { return lang::Value(DBFCHECK(optText(args, 0), args[1].isTrue())); }
QX_FUNCTION(DBFCOPYCHECK) { return lang::Value(DBFCOPYCHECK(optText(args, 0), optText(args, 1), args[2].isTrue())); }
QX_FUNCTION(SATZINHALT) {
  return lang::Value(SATZINHALT(args[0].isText() ? args[0].text() : std::string(),
                                args[1].isText() ? args[1].text() : std::string(";"),
                                args[2].isText() ? args[2].text() : std::string(",")));
}

}  // namespace qx
