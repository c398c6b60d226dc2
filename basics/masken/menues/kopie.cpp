// Copying masks between table pairs: see kopie.h.
#include "basics/masken/menues/kopie.h"

#include <string>
#include <tuple>

#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/records/satz.h"
#include "basics/masken/menues/maskensatz.h"
#include "basics/masken/menues/menues_intern.h"
#include "basics/masken/menues/mvmenu.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/os/path.h"
#include "platform/table/workarea.h"

namespace qx::menues {

using lang::Value;

namespace {

// Copies masks, given as a list of type, name, page and new name, from one directory's pair of
// tables to another's. The four tables stay open under these aliases for the whole call, and the
// helpers select an area before they work, because the locking, blanking, appending and copying
// routines act on the selected one. For each entry the source is checked first, then the target's
// old records are blanked, and only then are the source records written. Lookups compare the start
// of a key, so one key covers all records of a page.
constexpr char kVMenu[] = "VMENU", kVEmask[] = "VEMASK", kNMenu[] = "NMENU", kNEmask[] = "NEMASK";

std::string text(const Value& v) { return v.isText() ? v.text() : std::string(); }
// A field the table lacks, or one that holds no text, reads as empty, so the key comparisons
// simply fail instead of raising an error.
std::string feld(table::WorkArea& a, const char* name) {
  const int pos = a.fieldPos(name);
  return pos > 0 ? text(a.get(pos)) : std::string();
}
// Has to follow the field order of the index, up to the page. The position is left out so that all
// records of a page share this beginning.
std::string menuSchluessel(table::WorkArea& a) {
  return feld(a, "ART") + feld(a, "FART") + feld(a, "MENU") + feld(a, "SEITE");
}
std::string emaskSchluessel(table::WorkArea& a) { return feld(a, "ART") + feld(a, "EMASK") + feld(a, "SEITE"); }

// The four work areas of one copy: a directory's tables on the database
// server when the company's server serves them (the installation's mask
// tables of a company on the server), else its files.
void oeffneTabellen(EigeneBereiche& b, const std::string& von, const std::string& nach) {
  for (auto [dir, name, alias] : {std::tuple{&von, "QXMENU", kVMenu}, {&von, "QXEMASK", kVEmask},
                                  {&nach, "QXMENU", kNMenu}, {&nach, "QXEMASK", kNEmask}})
    b.imOrdner(*dir, std::string(name) + ".DBF", alias, std::string(name) + ".NTX", "KopieQxMo_Menu");
}

// Selecting is part of the job: callers rely on the area staying selected after the return.
table::WorkArea& bereich(const char* alias) {
  table::selectArea(std::string_view(alias));
  return satz::areaOf(alias, "KopieQxMo_Menu");
}

// Seeks the key in the area (selected); true when a record's key begins with it.
bool finde(table::WorkArea& a, const std::string& key, bool emask) {
  a.seek(Value(key));
  // The key is compared again because a seek may also stop on a later record; only a real match
  // counts.
  return !a.eof() && (emask ? emaskSchluessel(a) : menuSchluessel(a)).starts_with(key);
}

// The record kind stands between type and name in the key, so no single beginning covers a whole
// mask. The kinds A to Z are tried one by one.
bool menuMaskeDa(const char* alias, const std::string& typ, const std::string& name, const std::string& seite) {
  table::WorkArea& a = bereich(alias);
  for (char k = 'A'; k <= 'Z'; ++k)
    if (finde(a, typ + k + name + seite, false)) return true;
  return false;
}

// Blanks every record of the key (delsatz under a lock), seeking again
// after each: the blanked record has left the key.
void entferne(const char* alias, const std::string& key, bool emask) {
  table::WorkArea& a = bereich(alias);
  while (finde(a, key, emask)) {
    // Without the lock the record would keep its key and the loop would find it again for ever, so
    // the rest is left as it is.
    if (!satzlock()) return;
    delsatz();
    a.unlock();
  }
}

// Writes every source record of the key into free or appended target
// records under the new name; returns how many headers were written.
int schreibe(const char* von, const char* nach, const std::string& key, const char* namensFeld,
             const std::string& neuerName, bool emask) {
  int koepfe = 0;
  table::WorkArea& q = bereich(von);
  bool weiter = finde(q, key, emask);
  while (weiter) {
    // The target is selected and searched in between, so the place in the source is noted and
    // taken up again by record number.
    const std::uint32_t quelle = q.recno();
    table::WorkArea& z = bereich(nach);
    // Blanked records have blank keys and are used again before the file grows. If there is none,
    // or another user holds it, a new record is appended.
    if (!finde(z, std::string(16, ' '), emask) || !z.rlock(z.recno())) satzadd();
    SATZCOPY(von);
    // Must follow SATZCOPY, which brings the old name along with the other fields.
    z.put(namensFeld, Value(neuerName));
    if (!emask && feld(z, "FART") == "I") ++koepfe;
    z.unlock();
    table::WorkArea& q2 = bereich(von);
    q2.goTo(quelle);
    q2.skip(1);
    weiter = !q2.eof() && (emask ? emaskSchluessel(q2) : menuSchluessel(q2)).starts_with(key);
  }
  return koepfe;
}

std::string nativ(const std::string& dir) {
  const os::MappedPath p = os::toNativePath(dir);
  // A path that cannot be mapped is compared as it was written.
  return p.ok() ? p.path : dir;
}

}  // namespace

int KopieQxMo_Menu(std::string_view cVon, std::string_view cNach, const Value& aMenu, bool ptfFrage) {
  if (!aMenu.isArray() || aMenu.arr().items.empty()) return 0;
  const std::string von = PruefBackSlash(textutil::rtrim(cVon));
  const std::string nach = PruefBackSlash(textutil::rtrim(cNach));
  // Compared as native paths, so two spellings of one directory count as the same tables.
  const bool gleicheTabellen = nativ(von) == nativ(nach);
  EigeneBereiche tabellen;
  oeffneTabellen(tabellen, von, nach);
  int anzahl = 0;
  // The list is read again before every entry: "*" entries add to it.
  for (std::size_t i = 0; i < aMenu.arr().items.size(); ++i) {
    // A copy, not a reference: the "*" branch appends to the same list, which may move its
    // elements.
    const Value eintrag = aMenu.arr().items[i];
    if (!eintrag.isArray()) continue;
    const auto& e = eintrag.arr().items;
    auto at = [&](std::size_t n) { return n < e.size() ? text(e[n]) : std::string(); };
    const std::string typ = at(0);
    const std::string name = MaskenName(at(1));
    // The page is 1 only when the entry has no third element; one that is given but empty makes
    // the entry be skipped below.
    const std::string seite = e.size() > 2 ? at(2) : std::string("1");
    const std::string neuerName = e.size() > 3 && !at(3).empty() ? MaskenName(at(3)) : name;
    if (typ.empty() || textutil::trim(at(1)).empty() || seite.empty()) continue;

    // Stands for every header whose name begins with the given text and whose page begins with the
    // given page. Each is appended with its own type, name and page to the caller's list, and the
    // outer loop reaches it later.
    if (typ == "*") {
      table::WorkArea& v = bereich(kVMenu);
      for (v.goTop(); !v.eof(); v.skip(1)) {
        if (feld(v, "FART") != "I" || !feld(v, "MENU").starts_with(at(1)) || !feld(v, "SEITE").starts_with(seite))
          continue;
        aMenu.arr().items.push_back(Value::array({Value(feld(v, "ART")), Value(feld(v, "MENU")), Value(feld(v, "SEITE"))}));
      }
      continue;
    }
    // Without this test the target's records would be blanked first, and they would be the very
    // source still to be read.
    if (gleicheTabellen && neuerName == name) {
      QxMsgBox("Maske " + typ + " " + textutil::rtrim(name) + " Seite " + seite +
               ": Quelle und Ziel sind dieselbe Maske, nichts kopiert !");
      continue;
    }
    // Entry masks also have fields in the second table, stored there under the type P instead of
    // E.
    const bool eingabe = typ == "E";
    if (eingabe) {
      table::WorkArea& ve = bereich(kVEmask);
      if (!finde(ve, "P" + name + seite, true)) {
        QxMsgBox("QUELLE: Eingabefeld-Eingabemaske existiert nicht !" + name + " " + seite + " Neu " + neuerName);
        continue;
      }
    } else if (!menuMaskeDa(kVMenu, typ, name, seite)) {
      QxMsgBox("Quell-Menu/Suchemaske existiert nicht !" + typ + name);
      continue;
    }
    if (ptfFrage) {
      const bool da = eingabe ? finde(bereich(kNEmask), "P" + neuerName + seite, true)
                              : menuMaskeDa(kNMenu, typ, neuerName, seite);
      // An existing target is replaced only on the answer 0; any other leaves it and goes on with
      // the next entry. The literal is split because the b behind \x9A would be read as another
      // hex digit.
      if (da && frage(typ + " " + neuerName + " existiert bereits. \x9A" "berschreiben J/N ?") != 0) continue;
    }
    // Before the writing, or the new records would be blanked as well; the records freed here can
    // be filled again straight away.
    for (char k = 'A'; k <= 'Z'; ++k) entferne(kNMenu, typ + k + neuerName + seite, false);
    if (eingabe) entferne(kNEmask, "P" + neuerName + seite, true);
    // Only menu headers enter the result, so texts, items and entry fields are copied without
    // being counted.
    for (char k = 'A'; k <= 'Z'; ++k) anzahl += schreibe(kVMenu, kNMenu, typ + k + name + seite, "MENU", neuerName, false);
    if (eingabe) schreibe(kVEmask, kNEmask, "P" + name + seite, "EMASK", neuerName, true);
  }
  return anzahl;
}

}  // namespace qx::menues

QX_FUNCTION(KopieQxMo_Menu) {
  using qx::lang::args::textOr;
  // The question before overwriting is asked only if the fourth argument is true.
  return qx::lang::Value(qx::menues::KopieQxMo_Menu(textOr(args[0]), textOr(args[1]), args[2], args[3].isTrue()));
}
