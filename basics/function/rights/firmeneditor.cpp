// The company rights editor: opening, the dispatcher's frame and the
// commands on masks, command texts, export and test start (see
// firmeneditor.h).
#include "basics/function/rights/firmeneditor.h"

#include <cstdio>
#include <mutex>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "basics/function/rights/aktivieren.h"
#include "basics/function/rights/anmeldung.h"
#include "basics/function/rights/editor_intern.h"
#include "basics/function/rights/firmeneditor_intern.h"
#include "basics/function/rights/import.h"
#include "basics/function/rights/rechte_literal.h"
#include "basics/function/rights/uebernahme.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/process.h"
#include "platform/table/workarea.h"

namespace qx {

using lang::Value;
using rights::trimmed;

namespace rights {

bool maskAccepted(std::string_view mask) {
  // The last key is cleared first so that a -9 left over from earlier input cannot pass for an
  // acceptance. Any other key at the end, such as Esc (27), counts as a refusal.
  setLastKey(0);
  runScreen("QXEMASK", {Value(std::string(mask))});
  return lastKey() == -9;
}

bool putLocked(table::WorkArea& a, std::string_view field, const Value& v) {
  // satzlock works on the selected area, hence the select, which stays in effect for the caller.
  // When the lock is refused nothing is written and the result is false.
  table::selectArea(a.number());
  if (!satzlock()) return false;
  a.put(field, v);
  a.commit();
  a.unlock();
  return true;
}

void blankLocked(table::WorkArea& a) {
  table::selectArea(a.number());
  // A row that cannot be locked stays as it is, and the caller gets no sign of it.
  if (!satzlock()) return;
  delsatz();
  a.unlock();
}

// Works in two passes: first all matching rows are read into memory, then they are appended.
// Appending during the scan would lengthen the table being read, and the scan could meet its own
// copies. If select takes 6 of 18 rows, the table ends with 24.
void copyCommandRows(const std::function<bool(table::WorkArea&)>& select,
                     const std::function<void(table::WorkArea&)>& change, bool clearFlags,
                     const std::function<void()>& before) {
  table::WorkArea* p = table::areaByAlias("SPPOS");
  if (!p) return;
  table::selectArea(p->number());
  p->setOrder(0);
  std::vector<Row> rows;
  const int fields = p->fieldCount();
  for (p->goTop(); !p->eof(); p->skip(1)) {
    if (!select(*p)) continue;
    Row r;
    // Work area fields count from 1 and the elements of a Row from 0, so field i comes back from
    // r[i - 1] below.
    for (int i = 1; i <= fields; ++i) r.push_back(p->get(i));
    rows.push_back(std::move(r));
  }
  // Runs after the last read and before the first append, so it may remove or alter even the rows
  // just collected without losing their contents.
  if (before) before();
  // The callback may have selected another area, and satzadd appends to the selected one.
  table::selectArea(p->number());
  for (const Row& r : rows) {
    // A failed append ends the copying; the rows appended up to then stay.
    if (!satzadd()) break;
    for (int i = 1; i <= fields; ++i) p->put(i, r[static_cast<std::size_t>(i - 1)]);
    // change sees the complete copy and sets what differs. The change note and, with clearFlags,
    // the three flags are emptied after it, so values it puts there do not last.
    change(*p);
    if (p->fieldPos("zuletzt")) p->put("zuletzt", Value(""));
    if (clearFlags)
      for (const char* f : {"gesperrt", "unsicht", "nursicht"}) p->put(f, Value(" "));
    p->commit();
    p->unlock();
  }
}

}  // namespace rights

namespace {

// ---- the running form (form services, by name: they sit above this folder) ----

// Calls DatenLaden(mode) on list n of the running form.
void listCall(long long n, const char* mode) {
  Value form = rights::variable("oProjekt");
  if (!form.isObject()) return;
  Value lists = lang::objectGet(form, "aBrowser");
  // Lists count from 1. A number of 0, which Sperr_Eingabe gets for a missing argument, therefore
  // means no list, and the call does nothing.
  if (!lists.isArray() || n < 1 || n > static_cast<long long>(lists.arr().items.size())) return;
  Value m(mode);
  Value* slots[] = {&m};
  lang::Args a(slots, 1);
  lang::objectCall(lists.arr().items[static_cast<std::size_t>(n - 1)], "DatenLaden", a);
}

void callIfThere(const char* name, std::initializer_list<Value> args) {
  // A function that is not registered is passed over, so the commands also run where the form
  // services are not linked in.
  if (lang::isFunction(name)) lang::callFunction(name, args);
}

// ---- the test start ---------------------------------------------------------------

std::mutex gStartMutex;
ProgramStart gStart;

bool startProgram(const std::vector<std::string>& args) {
  ProgramStart s;
  {
    // The start function is copied under the lock and called after its release. Were it called
    // under the lock, a start function that itself calls setProgramStart would block on the mutex.
    std::lock_guard<std::mutex> g(gStartMutex);
    s = gStart;
  }
  return s ? s(args) : os::restartProgram(args, false).started;
}

std::string recordNumber(std::uint32_t n) {
  char buf[16];
  // Pads to at least three digits without cutting longer numbers: 7 gives "007", 1234 gives
  // "1234".
  std::snprintf(buf, sizeof buf, "%03u", n);
  return buf;
}

// The user-table row whose trimmed sbnr is the number; 0 when none.
std::uint32_t userRecord(const std::string& nr) {
  table::WorkArea* pw = table::areaByAlias("pw");
  if (!pw) return 0;
  // The scan moves the cursor of the user table, so its position is noted here and restored before
  // returning.
  const std::uint32_t at = pw->recno();
  std::uint32_t found = 0;
  for (pw->goTop(); !pw->eof() && !found; pw->skip(1))
    if (trimmed(rights::fieldText(*pw, "sbnr")) == trimmed(nr)) found = pw->recno();
  if (at) pw->goTo(at);
  return found;
}

// Builds one command line for a second instance, e.g. "/F=FIRMA2/D=C:/P=007/GRUPPE=M" with the
// proof appended. Refusals after a message return true, so Sperr_Eingabe still refreshes the
// lists; false comes only when SPGR is not open.
bool testStart() {
  table::WorkArea* g = table::areaByAlias("SPGR");
  table::WorkArea* f = table::areaByAlias("FIRMA");
  if (!g) return false;
  std::string line;
  if (!publicText("cQXFirma").empty() && f) line = "/F=FIRMA" + std::to_string(f->recno());
  const std::string key1 = rights::fieldText(*g, "key1"), key2 = rights::fieldText(*g, "key2");
  const bool user = key1 == "U";
  // The identifier goes into the new instance's command line: only digits
  // and capital letters, so a table row cannot add switches of its own.
  if (!user && trimmed(key2).find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos) {
    rights::message("Gruppe " + key2 + ": ung\x81ltige Kennung, kein Testaufruf");
    return true;
  }
  // For a user row the new instance runs as that user; for a group it runs as the current user,
  // with /GRUPPE naming the group.
  const std::uint32_t rec = userRecord(user ? key2 : publicText("cp_sbnr"));
  std::string record, group;
  if (rec == 0) {
    // Drops a company part already in the line, because the empty line is the sign for "not found"
    // tested below.
    line.clear();
  } else {
    record = recordNumber(rec);
    line += "/D=" + publicText("cQXLaufwerk") + "/P=" + record;
    if (!user) {
      group = trimmed(key2);
      line += "/GRUPPE=" + group;
    }
  }
  if (line.empty()) {
    rights::message("Gruppe/Sachbearbeiter " + key2 + " " + trimmed(rights::fieldText(*g, "name")) + " nicht gefunden !");
    return true;
  }
  // The activation runs before the start, so the new instance comes up after the changes were
  // exported. The row number brings SPGR back to the chosen row afterwards.
  const std::uint32_t at = g->recno();
  Sperr_Aktivieren("ExportAenderungen");
  QXGOTO("SPGR", at);
  const std::string proof = Passw_Uebergabe(record, "", group);
  // Without a proof no program is started.
  if (proof.empty()) {
    rights::message("Testaufruf nicht m\x94glich: der \x9A" "bergabenachweis kann nicht angelegt werden");
    return true;
  }
  startProgram({line + proof});
  return true;
}

// ---- commands on masks and texts ------------------------------------------------------

bool changeCommandText() {
  table::WorkArea* p = table::areaByAlias("SPPOS");
  if (!p || p->eof()) return false;
  table::selectArea(p->number());
  const std::string shown = Sperr_KundenText();
  lang::PrivateScope scope;
  // The mask edits this private; it ends with the scope, so the typed text is read before the
  // function returns.
  lang::declarePrivate("cBefehlUmdef", Value(shown));
  bool accepted = false;
  // When the row cannot be locked the mask is not shown, and the command counts as refused.
  if (satzlock()) {
    accepted = rights::maskAccepted("SPERR AEN BEFEH");
    table::selectArea(p->number());
    p->unlock();
  }
  const std::string typed = rights::variableText("cBefehlUmdef");
  // A text that differs only in outer blanks is no change.
  if (!accepted || trimmed(typed) == trimmed(shown)) return false;
  Value count = rights::variable("nAnzBefehle");
  // Counts the changes not yet saved. The eleventh writes the file and sets the count to 0; what
  // remains when the form closes is written by Sperr_Definition.
  const long long n = (count.isNumber() ? count.asInt() : 0) + 1;
  lang::setVariable("nAnzBefehle", Value(n));
  Value texts = rights::variable("aKundenText");
  if (!texts.isArray()) return true;
  // Section and key must be built as in Sperr_KundenText, or the text is not found again. Command
  // NEU of mask FI BUCH is kept under section "S-M-FI BUCH", key "NEU".
  const std::string section = rights::fieldText(*p, "art") + "-" + rights::fieldText(*p, "fart") + "-" +
                              trimmed(rights::fieldText(*p, "name"));
  INISet(texts, Value(section), trimmed(rights::fieldText(*p, "befehl")), Value(typed));
  if (n > 10) {
    INIWrite(texts, "QXPROJEKT_SPERREN.ADM");
    lang::setVariable("nAnzBefehle", Value(0));
  }
  return true;
}

bool changeMask() {
  table::WorkArea* k = table::areaByAlias("SPKOPF");
  // The current mask row must belong to the kind chosen in the form; otherwise the dialog would
  // edit a mask of another kind.
  if (!k || k->eof() || rights::fieldText(*k, "art") != rights::variableText("Pc_MaskenArt")) {
    rights::message("Bitte vorher Maske w\x84hlen ");
    return false;
  }
  table::selectArea(k->number());
  if (!satzlock()) return false;
  const bool accepted = rights::maskAccepted("SPERR AEN MASKE");
  // The row stays locked while the dialog is open. The area is selected again before unlocking,
  // since the dialog may have changed the selection.
  table::selectArea(k->number());
  k->unlock();
  return accepted;
}

bool removeMask() {
  if (!rights::maskAccepted("SPERR LOESCH MA")) return false;
  table::WorkArea* k = table::areaByAlias("SPKOPF");
  table::WorkArea* p = table::areaByAlias("SPPOS");
  if (!k || !p || k->eof()) return true;  // no mask row: nothing to remove
  // Only art, fart and name are compared below, so the command rows of the mask go for all
  // companies, groups and users.
  const std::string mask = rights::fieldText(*k, "art") + rights::fieldText(*k, "fart") + rights::fieldText(*k, "name");
  table::selectArea(p->number());
  // Record order is used because blanking a row can change its index key and so move it within an
  // ordered scan.
  p->setOrder(0);
  Value progress = QxProgressMini(static_cast<double>(p->lastRec()), trimmed(rights::fieldText(*k, "name")) + " wird gel\x94scht");
  lang::setVariable("oProgress", progress);
  for (p->goTop(); !p->eof(); p->skip(1)) {
    weiterIn("oProgress");
    if (rights::fieldText(*p, "art") + rights::fieldText(*p, "fart") + rights::fieldText(*p, "name") == mask)
      rights::blankLocked(*p);
  }
  // The mask row goes last: if the scan breaks off, it is still there and the removal can be
  // repeated.
  rights::blankLocked(*k);
  table::selectArea(p->number());
  if (progress.isObject()) {
    lang::Args none(nullptr, 0);
    lang::objectCall(progress, "ENDE", none);
  }
  return true;
}

bool refreshAll() {
  table::WorkArea* k = table::areaByAlias("SPKOPF");
  if (!k) return true;
  // The record numbers are collected first because the import may move the SPKOPF cursor, which
  // would upset a running scan. Rows with a blank name are left out.
  std::vector<std::uint32_t> rows;
  for (k->goTop(); !k->eof(); k->skip(1))
    if (!trimmed(rights::fieldText(*k, "name")).empty()) rows.push_back(k->recno());
  for (std::uint32_t r : rows) {
    k->goTo(r);
    Sperr_ImportMaske(Value(rights::fieldText(*k, "art")), Value(rights::fieldText(*k, "fart")),
                      Value(rights::fieldText(*k, "name")));
  }
  return true;
}

// A text shorter than the word does not match, since substr gives just what is there.
bool startsWith(std::string_view text, std::string_view word) { return text.substr(0, word.size()) == word; }

// Runs the command; false when it was refused or aborted.
bool runCommand(const std::string& c) {
  // Commands are matched by their beginning, with case. No word here begins another, so the order
  // of the tests is free; a new command that begins with an existing word must be tested before
  // it.
  if (startsWith(c, "Run")) return testStart();
  if (startsWith(c, "AendernBefehl")) return changeCommandText();
  if (startsWith(c, "Export")) {
    // The whole command is passed on, so that the part after "Export", as in "ExportAenderungen",
    // reaches Sperr_Aktivieren.
    Sperr_Aktivieren(c);
    return true;
  }
  if (startsWith(c, "NeuGruppe")) return rights::newGroupOrUser(false);
  if (startsWith(c, "AendernGruppe")) return rights::changeGroupOrUser(false);
  if (startsWith(c, "LoeschenGruppe")) return rights::removeGroupOrUser(false);
  if (startsWith(c, "NeuUser")) return rights::newGroupOrUser(true);
  if (startsWith(c, "AendernUser")) return rights::changeGroupOrUser(true);
  if (startsWith(c, "LoeschenUser")) return rights::removeGroupOrUser(true);
  if (startsWith(c, "AendernMaske")) return changeMask();
  if (startsWith(c, "LoeschenMaske")) return removeMask();
  if (startsWith(c, "NeuFirma")) return rights::newCompany();
  if (startsWith(c, "LoeschenFirma")) return rights::removeCompany();
  if (startsWith(c, "RefreshAll")) return refreshAll();
  // An unknown command counts as run, so the lists are refreshed all the same.
  return true;
}

}  // namespace

void setProgramStart(ProgramStart start) {
  std::lock_guard<std::mutex> g(gStartMutex);
  // Affects later test starts only; an empty function brings back the default.
  gStart = std::move(start);
}

std::string Sperr_KundenText() {
  table::WorkArea* p = table::areaByAlias("SPPOS");
  if (!p) return {};
  Value texts = rights::variable("aKundenText");
  if (texts.isArray()) {
    const std::string section = rights::fieldText(*p, "art") + "-" + rights::fieldText(*p, "fart") + "-" +
                                trimmed(rights::fieldText(*p, "name"));
    Value t = INIFind(texts, Value(section), trimmed(rights::fieldText(*p, "befehl")));
    // A missing or blank customer text falls through to the caption and then to the command
    // itself. The text found is returned with its outer blanks.
    if (t.isText() && !trimmed(t.text()).empty()) return t.text();
  }
  const std::string caption = rights::fieldText(*p, "befehltext");
  return trimmed(caption).empty() ? rights::fieldText(*p, "befehl") : caption;
}

// Makes the active list current, runs the command and then refreshes the form. The refresh follows
// the command because it has to show the changed rows; a refused command returns 0 before it,
// leaving the lists as they are.
Value Sperr_Eingabe(std::string_view command, long long activeList, long long resetList) {
  table::WorkArea* g = table::areaByAlias("SPGR");
  const std::uint32_t groupRow = g ? g->recno() : 0;
  listCall(activeList, "AKTBROWSER");
  callIfThere("Projekt_RefreshBrowserRecno", {});
  lang::PrivateScope scope;
  // Declared here so that the progress object a command stores in oProgress disappears with this
  // call.
  lang::declarePrivate("oProgress");
  if (!runCommand(std::string(command))) return Value(0);
  if (table::WorkArea* p = table::areaByAlias("SPPOS")) {
    table::selectArea(p->number());
    // Commands such as removeMask leave SPPOS in record order; the lists need order 2 again.
    if (p->orderCount() >= 2) p->setOrder(2);
  }
  callIfThere("Projekt_RefreshBrowserRecno", {});
  listCall(resetList, "RESET");
  callIfThere("Projekt_RefreshObjekt", {Value("KOPF-MASKE")});
  if (resetList != activeList) listCall(activeList, "AKTBROWSER");
  // Comes last, since the commands and the refreshing may move SPGR; the cursor returns to the row
  // it had at the start.
  if (groupRow) QXGOTO("SPGR", groupRow);
  return {};
}

Value Sperr_Definition(const Value& art, const Value& fart, const Value& name, const Value& page,
                       const Value& commands, const Value& alias) {
  const std::string before = table::currentArea() ? table::currentArea()->alias() : std::string();
  lang::PrivateScope scope;
  lang::declarePrivate("Pc_MaskenArt", Value(art.isText() ? art.text() : std::string("M")));
  lang::declarePrivate("Pc_MaskenFArt", Value(fart.isText() ? fart.text() : std::string("M")));
  lang::declarePrivate("Pc_MaskenName", Value(name.isText() ? name.text() : std::string("KUNDE")));
  lang::declarePrivate("Pc_Seite", page);
  lang::declarePrivate("Pa_TabBefehle", commands);
  lang::declarePrivate("Pa_cDateiAlias", alias);
  // An open SPGR is taken as the sign that the four tables are open already.
  if (!table::areaByAlias("SPGR"))
    for (const char* t : {"QXFIRMA", "QXSP_K", "QXSP_P", "QXSP_GR"}) opendbf(t);
  Value kinds = INIFind(INIRead("QXPROJEKT_SPERREN.MSK"), Value("HAUPTMASKE"), "TAB_MASKEN");
  // Without the mask kinds the editor has nothing to show: it ends here
  // rather than index an empty kind table.
  if (!kinds.isArray() || kinds.arr().items.empty()) {
    rights::message("QXPROJEKT_SPERREN.MSK: keine Maskenarten (TAB_MASKEN)");
    return Value(0);
  }
  // Counts from 1 and stays 1 when no entry's letter begins with the wanted kind. If the second
  // entry has it, i is 1 and the number becomes 2.
  lang::declarePrivate("nNrMaskenArt", Value(1));
  lang::declarePrivate("aBezMaskenArt", kinds);
  lang::declarePrivate("nStartRecno", Value(0));
  lang::declarePrivate("okNavigationsBefehle", Value(true));
  lang::declarePrivate("aKundenText", INIRead("QXPROJEKT_SPERREN.INI"));
  lang::declarePrivate("nAnzBefehle", Value(0));
  const std::string kind = rights::variableText("Pc_MaskenArt");
  for (std::size_t i = 0; i < kinds.arr().items.size(); ++i) {
    const Value& e = kinds.arr().items[i];
    if (e.isArray() && !e.arr().items.empty() && e.arr().items[0].isText() &&
        e.arr().items[0].text().starts_with(kind)) {
      lang::setVariable("nNrMaskenArt", Value(static_cast<long long>(i + 1)));
      break;
    }
  }
  table::WorkArea* k = table::areaByAlias("SPKOPF");
  table::WorkArea* g = table::areaByAlias("SPGR");
  if (!k || !g) return Value(0);
  std::string padded = rights::variableText("Pc_MaskenName");
  // The index key joins fields of fixed width, so the name must fill its field: with a width of
  // 10, "FI BUCH" gets three blanks and the key is "SFI BUCH   M". A longer name is cut.
  padded.resize(static_cast<std::size_t>(satz::fieldLen(*k, "name")), ' ');
  lang::setVariable("Pc_MaskenName", Value(padded));
  // The import of the old rights runs only while the group table has no row at all.
  if (g->lastRec() == 0) {
    Sperr_AltImport();
    CRTBOXClose();
  }
  const std::string key = kind + padded + rights::variableText("Pc_MaskenFArt");
  table::selectArea(k->number());
  k->setOrder(1);
  if (!k->seek(Value(key))) {
    // An unknown mask is imported and sought again. Area and order are set anew because the import
    // may change them; if the mask is still missing, the form starts on the first mask.
    Sperr_ImportMaske(Value(kind), Value(rights::variableText("Pc_MaskenFArt")), Value(padded),
                      page.isText() ? page : Value("1"));
    table::selectArea(k->number());
    k->setOrder(1);
    if (!k->seek(Value(key))) k->goTop();
  }
  lang::setVariable("nStartRecno", Value(static_cast<long long>(k->recno())));
  rights::runScreen("QXPROJEKT", {Value("QXPROJEKT_SPERREN.MSK")});
  // Gives the caller back the area that was selected before the editor opened.
  if (!before.empty()) table::selectArea(before);
  Value count = rights::variable("nAnzBefehle");
  // Saves the text changes made since the last write, which are ten at most.
  if (count.isNumber() && count.asInt() > 0) INIWrite(rights::variable("aKundenText"), "QXPROJEKT_SPERREN.ADM");
  return {};
}

Value Sperr() { return Sperr_Definition(); }

}  // namespace qx

QX_FUNCTION(Sperr) { return qx::Sperr(); }
QX_FUNCTION(Sperr_Definition) {
  // Arguments not passed become nil, for which Sperr_Definition puts its defaults for art, fart
  // and name.
  auto opt = [&](std::size_t i) { return args.size() > i ? args[i] : qx::lang::Value(); };
  return qx::Sperr_Definition(opt(0), opt(1), opt(2), opt(3), opt(4), opt(5));
}
QX_FUNCTION(Sperr_Eingabe) {
  using qx::lang::args::numberOr;
  return qx::Sperr_Eingabe(qx::lang::args::textOr(args[0]), static_cast<long long>(numberOr(args[1], 0)),
                           static_cast<long long>(numberOr(args[2], 0)));
}
QX_FUNCTION(Sperr_KundenText) { return qx::lang::Value(qx::Sperr_KundenText()); }
