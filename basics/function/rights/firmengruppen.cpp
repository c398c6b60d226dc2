// The company rights editor's commands on groups, single users and
// companies: new ones copied from a group or company, changed, removed
// (see firmeneditor.h).  Group identifiers, user numbers and company
// numbers that do not fit their fields are refused with a message, never
// cut to a number of another group, user or company.
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/records/satz.h"
#include "basics/function/rights/aktivieren.h"
#include "basics/function/rights/editor_intern.h"
#include "basics/function/rights/firmeneditor_intern.h"
#include "basics/function/rights/rechte_literal.h"
#include "platform/lang/classes.h"
#include "platform/lang/format.h"
#include "platform/lang/settings.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::rights {

using lang::Value;

namespace {

// Pads with blanks to the field width, so "Z" with width 3 becomes "Z  " and compares equal to the
// stored key. resize also cuts, which is why newGroupOrUser measures the typed identifier before
// it gets here.
std::string fitted(std::string s, std::size_t width) {
  s.resize(width, ' ');
  return s;
}

// The fallback serves both a table without the field and a reported length of zero, so callers can
// cast the result to an unsigned size.
int width(table::WorkArea& a, std::string_view field, int fallback) {
  const int w = a.fieldPos(field) ? satz::fieldLen(a, field) : 0;
  return w > 0 ? w : fallback;
}

// The progress object lives in the variable oProgress, because weiterIn and progressEnd find it by
// that name.
void progress(double max, const std::string& text) { lang::setVariable("oProgress", QxProgressMini(max, text)); }

// Does nothing when the variable is missing or holds no object, so a progress display that was not
// created is no error here.
void progressEnd() {
  Value p;
  if (!lang::tryGetVariable("oProgress", p) || !p.isObject()) return;
  lang::Args none(nullptr, 0);
  lang::objectCall(p, "ENDE", none);
}

// Besides answering, this selects the area, switches it to order 1 and moves its record pointer.
// On a hit the found row is current, and newGroupOrUser reads key2 from it.
bool existsIn(table::WorkArea& g, const std::string& key) {
  table::selectArea(g.number());
  g.setOrder(1);
  return g.seek(Value(key));
}

// A blank is allowed from the second character on only, because the identifier arrives padded: "Z
// " passes, while lower case fails in any position.
bool allowedCharacter(char c, bool first) {
  const std::string_view allowed = first ? "1234567890ABCDEFGHIJKLMNOPUQRSTUVWXYZ" : " 1234567890ABCDEFGHIJKLMNOPUQRSTUVWXYZ";
  return allowed.find(c) != std::string_view::npos;
}

// The company number right-aligned in the width; "" when it does not fit.
std::string companyNumber(long long n, std::size_t w) {
  // With width 2, 3 gives " 3" and 100 gives the empty string, which newCompany takes as a
  // refusal.
  std::string t = std::to_string(n);
  if (t.size() > w) return {};
  return std::string(w - t.size(), ' ') + t;
}

}  // namespace

bool newGroupOrUser(bool user) {
  table::WorkArea* g = table::areaByAlias("SPGR");
  if (!g) return false;
  const std::size_t idWidth = static_cast<std::size_t>(width(*g, "key2", 3));
  const std::string kind = user ? "U" : "G";
  lang::PrivateScope scope;
  // The source is preset from the current row only when that row is a group; on a user row it
  // stays blank.
  const std::string current = fieldText(*g, "key1") == "G" ? fieldText(*g, "key2") : std::string(3, ' ');
  lang::declarePrivate(user ? "cNeuUser" : "cNeuGruppe", Value(std::string(3, ' ')));
  lang::declarePrivate(user ? "cNeuUserName" : "cNeuGruppeName",
                       Value(std::string(static_cast<std::size_t>(width(*g, "name", 20)), ' ')));
  lang::declarePrivate("cKopieGruppe", Value(current));
  if (!maskAccepted(user ? "SPERR NEU USER" : "SPERR NEU GR")) return false;
  const std::string typed = trimmed(variableText(user ? "cNeuUser" : "cNeuGruppe"));
  const std::string name = variableText(user ? "cNeuUserName" : "cNeuGruppeName");
  const std::string source = trimmed(variableText("cKopieGruppe"));
  if (typed.size() > idWidth) {
    message(std::string(user ? "Sachbearbeiternummer " : "Gruppenkennung ") + typed + " hat mehr als " +
            std::to_string(idWidth) + " Stellen");
    return false;
  }
  const std::string id = fitted(typed, idWidth);
  // Applies to groups only and comes before the general checks, so "AB" gets this message instead
  // of "Falsche Eingabe !".
  if (!user && typed.starts_with("A")) {
    message("A ist f\x81r Administrator reserviert, bitte andere Buchstaben verwenden !");
    return false;
  }
  // Keys are kind plus padded identifier, so a group and a user may share the same identifier. The
  // source is looked up as a group even for a new user.
  bool wrong = typed.empty() || trimmed(name).empty() || existsIn(*g, kind + id) ||
               (!source.empty() && !existsIn(*g, "G" + fitted(source, idWidth)));
  if (!wrong && !user) {
    wrong = !allowedCharacter(id[0], true);
    for (std::size_t i = 1; i < id.size() && !wrong; ++i) wrong = !allowedCharacter(id[i], false);
  }
  if (wrong) {
    message("Falsche Eingabe !");
    return false;
  }
  std::string from = fitted(source, idWidth);
  const bool clearFlags = source.empty();
  if (source.empty()) {
    // Without a source, the bare "G" finds the first group in key order; its rows are copied with
    // the lock flags cleared. If there is no group at all, from stays empty and no rows are
    // copied.
    from = existsIn(*g, "G") ? fieldText(*g, "key2") : std::string();
  }
  progress(1, (user ? std::string() : std::string("Gruppe  ")) + trimmed(name) + " wird erstellt");
  if (!from.empty())
    copyCommandRows([&](table::WorkArea& p) { return fieldText(p, "key1") == "G" && fieldText(p, "key2") == from; },
                    [&](table::WorkArea& p) {
                      p.put("key1", Value(kind));
                      p.put("key2", Value(id));
                    },
                    clearFlags);
  // satzadd appends to the selected area, so the group table must be selected again after the
  // command rows were copied.
  table::selectArea(g->number());
  if (satzadd()) {
    g->put("key1", Value(kind));
    g->put("key2", Value(id));
    g->put("name", Value(name));
    if (!user && g->fieldPos("geaendert")) g->put("geaendert", Value("J"));
    g->commit();
    g->unlock();
  }
  progressEnd();
  return true;
}

bool changeGroupOrUser(bool user) {
  table::WorkArea* g = table::areaByAlias("SPGR");
  if (!g || fieldText(*g, "key1") != (user ? "U" : "G")) {
    message(user ? "Bitte vorher User w\x84hlen " : "Bitte vorher Gruppe w\x84hlen ");
    return false;
  }
  table::selectArea(g->number());
  // The row stays locked for as long as the mask is open and is released whether the mask was
  // accepted or aborted.
  if (!satzlock()) return false;
  const bool accepted = maskAccepted(user ? "SPERR AEN USER" : "SPERR AEN GR");
  table::selectArea(g->number());
  g->unlock();
  return accepted;
}

bool removeGroupOrUser(bool user) {
  table::WorkArea* g = table::areaByAlias("SPGR");
  table::WorkArea* p = table::areaByAlias("SPPOS");
  if (!g || !p) return false;
  const std::string kind = user ? "U" : "G";
  lang::PrivateScope scope;
  lang::declarePrivate(user ? "cLoeschUser" : "cLoeschGruppe", Value(fieldText(*g, "key2")));
  if (fieldText(*g, "key1") != kind) {
    message(user ? "Bitte vorher User w\x84hlen " : "Bitte vorher Gruppe w\x84hlen ");
    return false;
  }
  if (!maskAccepted(user ? "SPERR LOESCH US" : "SPERR LOESCH GR")) return false;
  const std::string id = fieldText(*g, "key2");
  table::selectArea(p->number());
  // The walk uses record order, since blanking changes key fields and would move rows within an
  // index while the loop runs over it.
  p->setOrder(0);
  progress(static_cast<double>(p->lastRec()), id + " " + trimmed(fieldText(*g, "name")) + " wird gel\x94scht");
  for (p->goTop(); !p->eof(); p->skip(1)) {
    weiterIn("oProgress");
    if (fieldText(*p, "key1") == kind && fieldText(*p, "key2") == id) blankLocked(*p);
  }
  // The group row is kept, not deleted: key1 turns from "G" to "1" or from "U" to "2", so group
  // "GM" becomes "1M" and lookups by kind no longer find it.
  putLocked(*g, "key1", Value(user ? "2" : "1"));
  table::selectArea(p->number());
  progressEnd();
  return true;
}

bool newCompany() {
  table::WorkArea* f = table::areaByAlias("FIRMA");
  table::WorkArea* p = table::areaByAlias("SPPOS");
  if (!f || !p) return false;
  const std::size_t w = static_cast<std::size_t>(width(*p, "firma", 2));
  lang::PrivateScope scope;
  lang::declarePrivate("cKopieFirma", Value(Sperr_Firma()));
  if (!maskAccepted("SPERR NEU FA")) return false;
  // A company's number is its record number in FIRMA, so the next one is the row count plus one.
  const std::string number = companyNumber(static_cast<long long>(f->lastRec()) + 1, w);
  const long long sourceNr = lang::valueOfText(trimmed(variableText("cKopieFirma"))).asInt();
  // Source 0 stands for no source: company 1 is copied and, through the flag passed below, its
  // locks are cleared.
  const std::string source = sourceNr == 0 ? companyNumber(1, w) : companyNumber(sourceNr, w);
  // Checked before anything is written. With 99 companies and width 2 the new number 100 does not
  // fit, and both tables stay unchanged.
  if (number.empty() || source.empty()) {
    message("Firmennummer " + std::to_string(number.empty() ? f->lastRec() + 1 : sourceNr) + " hat mehr als " +
            std::to_string(w) + " Stellen: keine neue Firma");
    return false;
  }
  progress(1, "Firma" + number + " wird erstellt");
  copyCommandRows([&](table::WorkArea& r) { return fieldText(r, "firma") == source; },
                  [&](table::WorkArea& r) { r.put("firma", Value(number)); }, sourceNr == 0, [&] {
                    // The company row is appended blank, since its position alone gives the
                    // number; this runs once the source rows are read.
                    table::selectArea(f->number());
                    if (satzadd()) {
                      f->commit();
                      f->unlock();
                    }
                  });
  progressEnd();
  return true;
}

bool removeCompany() {
  table::WorkArea* f = table::areaByAlias("FIRMA");
  table::WorkArea* p = table::areaByAlias("SPPOS");
  if (!f || !p) return false;
  const std::string number = Sperr_Firma();
  lang::PrivateScope scope;
  lang::declarePrivate("cLoeschFirma", Value(number));
  const bool accepted = maskAccepted("SPERR LOESCH FA");
  const long long n = lang::valueOfText(trimmed(number)).asInt();
  if (n == 1) {
    message("Firma 1 kann nicht gel\x94scht werden !");
    return false;
  }
  // Packing renumbers the records behind a removed one, so taking out a middle company would leave
  // the command rows of later companies under wrong numbers.
  if (n != static_cast<long long>(f->lastRec())) {
    message("Sie k\x94nnen immer nur die letzte Firma l\x94schen !");
    return false;
  }
  if (!accepted || n == 0) return false;
  // pack needs the table exclusively. The setting belongs to the whole thread, so it is switched
  // back right after this one opening.
  lang::threadSettings().exclusive = true;
  opendbf("QXFIRMA", "FIRMA", {}, false);
  lang::threadSettings().exclusive = false;
  // The area is fetched again because the table was reopened; the earlier pointer must not be
  // relied on.
  f = table::areaByAlias("FIRMA");
  if (!f || f->shared()) {
    message("L\x94schen nicht M\x94glich ! QXFIRMA.DBF kann nicht exclusiv ge\x94""ffnet werden.");
    opendbf("QXFIRMA", "FIRMA");
    return false;
  }
  table::selectArea(p->number());
  progress(static_cast<double>(p->lastRec()), "Firma" + number + " wird gel\x94scht");
  p->setOrder(1);
  // Each pass seeks anew: blanking a row takes it out of this company's keys, so the same seek
  // then finds the next remaining row.
  while (p->seek(Value(number)) && !p->eof()) {
    weiterIn("oProgress");
    if (fieldText(*p, "firma") != number) break;
    blankLocked(*p);
  }
  table::selectArea(f->number());
  // The count is compared again on the reopened table, so the record is deleted only while it is
  // still the last one.
  if (f->lastRec() == static_cast<std::uint32_t>(n)) {
    f->goTo(static_cast<std::uint32_t>(n));
    f->deleteRecord();
    f->pack();
  }
  // Opens the table again without the exclusive setting, so that it can be shared as before.
  opendbf("QXFIRMA", "FIRMA");
  table::selectArea(p->number());
  progressEnd();
  return true;
}

}  // namespace qx::rights
