// Takeover of the classic rights (see uebernahme.h).
#include "basics/function/rights/uebernahme.h"

#include <string>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "basics/function/rights/editor_intern.h"
#include "basics/function/rights/rechte_literal.h"
#include "basics/function/rights/rechte_services.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx {

using lang::Value;

namespace {

// The current company's number from its folder name, right-aligned in two
// characters (company 1 when the name holds no number); "" when it does
// not fit.
std::string companyNumber() {
  std::string folder = lang::upperText(publicText("cQXFirma"));
  // Only the first "FIRMA" is cut out: FIRMA10 leaves 10, while DEMO holds no number and falls to
  // company 1 below.
  if (std::size_t p = folder.find("FIRMA"); p != std::string::npos) folder.erase(p, 5);
  long n = static_cast<long>(lang::valueOfText(rights::trimmed(folder)).asDouble());
  if (n <= 0) n = 1;
  if (n > 99) return {};
  std::string t = std::to_string(n);
  // The result is two characters wide, " 1" or "10", because it opens the key that flagRow seeks.
  return std::string(2 - t.size(), ' ') + t;
}

// Takes the width from the length of the value read in the current record; 0 when the field is
// missing or does not hold text.
int fieldWidth(table::WorkArea& a, std::string_view field) {
  if (a.fieldPos(field) == 0) return 0;
  Value v = a.get(field);
  return v.isText() ? static_cast<int>(v.text().size()) : 0;
}

void appendGroups(table::WorkArea& g, const Value& groups) {
  if (!groups.isArray()) return;
  table::selectArea(g.number());
  for (const Value& pair : groups.arr().items) {
    // Entries that are not a pair with a text code are passed over, so one odd entry does not stop
    // the rest.
    if (!pair.isArray() || pair.arr().items.size() < 2 || !pair.arr().items[0].isText()) continue;
    if (pair.arr().items[0].text() == "A") continue;
    g.append();
    g.put("key1", Value("G"));
    g.put("key2", pair.arr().items[0]);
    g.put("name", pair.arr().items[1]);
    g.commit();
    g.unlock();
  }
  g.goTop();
}

// Sets the flags of the command row found for one classic lock.
void flagRow(table::WorkArea& p, const std::string& key, const Value& lock) {
  // A lock is a pair of command and kinds: {"5","13"} sets GESPERRT and UNSICHT on the row of
  // command 5, {"7","2"} only NURSICHT.
  const auto& e = lock.arr().items;
  if (e.empty() || !e[0].isText()) return;
  // satzlock() is given no area, so SPPOS has to be the selected one before the seek and the lock.
  table::selectArea(p.number());
  p.setOrder(1);
  if (!p.seek(Value(key + e[0].text())) || !satzlock()) return;
  std::string kinds = e.size() > 1 && e[1].isText() ? e[1].text() : std::string();
  // Flags are only set here, never cleared; a "J" that is already in the row stays.
  if (kinds.find('1') != std::string::npos) p.put("gesperrt", Value("J"));
  if (kinds.find('2') != std::string::npos) p.put("nursicht", Value("J"));
  if (kinds.find('3') != std::string::npos) p.put("unsicht", Value("J"));
  p.commit();
  p.unlock();
}

}  // namespace

Value Sperr_AltImport() {
  lang::PrivateScope scope;
  lang::declarePrivate("CP_SBZuletz", Value(publicText("cp_sbnr")));
  lang::declarePrivate("tfAlteForm", Value(false));
  lang::declarePrivate("cAktNr", Value(""));
  lang::declarePrivate("c_1HWahl", Value(""));
  lang::declarePrivate("cAktBrowser", Value("1"));
  lang::declarePrivate("okEmailAlle", Value(true));
  lang::declarePrivate("okEmailProjekt", Value(false));
  lang::declarePrivate("xWerte", Value());

  table::WorkArea *k = table::areaByAlias("SPKOPF"), *p = table::areaByAlias("SPPOS"),
                  *g = table::areaByAlias("SPGR"), *f = table::areaByAlias("FIRMA");
  if (!k || !p || !g || !f) return {};
  const std::string firma = companyNumber();
  if (firma.empty()) {
    // Message box: the dialogs sit above this folder.
    lang::callFunction("QxMsgBox", {Value("Firmennummer von " + publicText("cQXFirma") + " hat mehr als 2 Stellen.")});
    return {};
  }
  // Has to run before CP_TAB_SPERREN is read: the test fixture empties that variable, and the
  // file's groups are found after this call.
  Passw_Sperre("X", "X", "XX", Value("1"), Value("XXX"), 6, false);
  Value table = publicValue("CP_TAB_SPERREN");
  // The row count makes the groups a one-time step, while the flags further down are set on every
  // run.
  if (g->lastRec() == 0) appendGroups(*g, rights::rightsValue(table, "SACHBEARBEITER", "GRUPPEN"));
  if (f->lastRec() == 0) {
    table::selectArea(f->number());
    f->append();
    f->commit();
    f->unlock();
  }
  // Tested only now, so an empty FIRMA gets its first row even when there is no rights table.
  if (!table.isArray()) return {};
  const int nameWidth = fieldWidth(*k, "name");
  Value nav("");
  Value kinds;
  if (lang::tryGetVariable("aBezMaskenArt", kinds) && kinds.isArray() && kinds.arr().items.size() >= 2 &&
      kinds.arr().items[1].isArray() && kinds.arr().items[1].arr().items.size() >= 3 &&
      kinds.arr().items[1].arr().items[2].isText())
    nav = Value(kinds.arr().items[1].arr().items[2].text() + ",");

  const auto& sections = table.arr().items;
  // Starts at 1, as do the lines below: section 0 is not taken over, and item 0 of a section is
  // its name.
  for (std::size_t s = 1; s < sections.size(); ++s) {
    if (!sections[s].isArray() || sections[s].arr().items.empty() || !sections[s].arr().items[0].isText()) continue;
    const std::string& sname = sections[s].arr().items[0].text();
    if (sname.size() < 3) continue;
    // The section name gives both codes: "MASKE-S-M" has kind "S" third from the end and sub "M"
    // at the end.
    const std::string kind(1, sname[sname.size() - 3]), sub(1, sname.back());
    const auto& lines = sections[s].arr().items;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      if (!lines[i].isText()) continue;
      std::string key = rights::trimmed(INIWertLinks(lines[i].text()));
      if (lang::isFunction("CRTBOX"))
        lang::callFunction("CRTBOX", {Value::array({Value("Einmalige \x9A" "bernahme Maske: " + key + " "), Value(kind),
                                                    Value(sub)})});
      if (key.size() < 2) continue;
      const std::string group(1, key.back());
      // "FI BUCH M" splits into group "M" and mask "FI BUCH". The mask is then padded or cut to
      // the width of NAME, because the parts behind it in the seek key must stand at their fixed
      // places.
      std::string mask = key.substr(0, key.size() - 2) + std::string(100, ' ');
      mask.resize(static_cast<std::size_t>(nameWidth > 0 ? nameWidth : 0));
      std::optional<Value> values = rights::parseRightsLiteral(INIWertRechts(lines[i].text()));
      // Set even when the line cannot be read, so xWerte does not keep the list of the line
      // before.
      lang::setVariable("xWerte", values ? *values : Value());
      if (!values || !values->isArray()) continue;
      // The mask import, by name so a test can put its own in its place.
      Value imported = rights::callPreferred(
          "Sperr_ImportMaske", {Value(kind), Value(sub), Value(mask), Value(), kind == "M" ? nav : Value("")});
      // Flags are set only after the import answered with a logical true; any other result skips
      // the line.
      if (!imported.isLogical() || !imported.logical()) continue;
      // Items that are not arrays, such as a plain text, are skipped. The key joins company, "G",
      // the group with two blanks, kind, mask and sub; flagRow adds the command.
      for (const Value& lock : values->arr().items)
        if (lock.isArray()) flagRow(*p, firma + "G" + group + "  " + kind + mask + sub, lock);
    }
  }
  return {};
}

}  // namespace qx

QX_FUNCTION(Sperr_AltImport) { return qx::Sperr_AltImport(); }
