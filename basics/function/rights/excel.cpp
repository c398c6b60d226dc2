// The rights spreadsheet list (see excel.h).
#include "basics/function/rights/excel.h"

#include <string>

#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "basics/function/rights/aktivieren.h"
#include "basics/function/rights/editor_intern.h"
#include "basics/function/rights/firmeneditor.h"
#include "basics/function/rights/firmeneditor_intern.h"
#include "basics/function/rights/rechte_literal.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx {

using lang::Value;

namespace {

Value field(const char* name, int width) {
  return Value::array({Value(name), Value("C"), Value(width), Value(0)});
}

Value structure() {
  return Value::array({field("ART", 1), field("ARTNAME", 30), field("NAME", 30), field("FART", 1), field("BEFEHL", 40),
                       field("ZULETZT", 15), field("GESPERRT", 1), field("NURSICHT", 1), field("UNSICHT", 1)});
}

// Counts bytes: a text already within the width comes back unchanged and unpadded, so
// cut("Suchlisten", 5) gives "Suchl".
std::string cut(std::string s, int width) {
  if (s.size() > static_cast<std::size_t>(width)) s.resize(static_cast<std::size_t>(width));
  return s;
}

Value kinds() {
  Value v;
  // Gives an empty array when the variable is not there or holds something else, so loops over the
  // kinds run zero times instead of failing.
  return lang::tryGetVariable("aBezMaskenArt", v) && v.isArray() ? v : Value::newArray();
}

// Element 2 of the first kind entry with the letter (the first entry when
// none has it).
std::string kindName(const std::string& letter) {
  const Value k = kinds();
  // Each entry is wrapped in a list of its own because groupEntry takes a list and a position;
  // position 1 is then the entry being tested.
  for (const Value& e : k.arr().items)
    if (rights::groupEntry(Value::array({e}), 1, 1) == letter) return rights::groupEntry(Value::array({e}), 1, 2);
  return rights::groupEntry(k, 1, 2);
}

}  // namespace

int Sperr_Excel() {
  table::WorkArea* p = table::areaByAlias("SPPOS");
  table::WorkArea* k = table::areaByAlias("SPKOPF");
  table::WorkArea* g = table::areaByAlias("SPGR");
  std::string file = "SP_EXTMP.DBF";
  // The work table is created only when all three areas are open, since || stops at the first
  // missing one. Either failure ends in the same message.
  if (!p || !k || !g || CreateDBFTemp(file, std::string("SPEXCEL"), structure(), Value("art+name+fart+befehl")) != 0) {
    rights::message("Fehler beim Erstellen der Zwischendatei!");
    return 0;
  }
  table::WorkArea* x = table::areaByAlias("SPEXCEL");
  // The front part of the command rows' key: company, key1 and key2 of the current group or user.
  // With the kind letter added it selects one block, e.g. company " 1", "G", "M" and kind "S".
  const std::string owner = Sperr_Firma() + rights::fieldText(*g, "key1") + rights::fieldText(*g, "key2");
  const Value k2 = kinds();
  for (const Value& entry : k2.arr().items) {
    const std::string key = owner + rights::groupEntry(Value::array({entry}), 1, 1);
    table::selectArea(p->number());
    // The walk below depends on rows with equal company, key1, key2 and art lying together in
    // order 2, because it ends at the first row whose key differs.
    QXSEEK("SPPOS", 2, Value(key), Value(""), 2);
    for (; !p->eof(); p->skip(1)) {
      const std::string rowKey = rights::fieldText(*p, "firma") + rights::fieldText(*p, "key1") +
                                 rights::fieldText(*p, "key2") + rights::fieldText(*p, "art");
      if (rowKey != key) break;
      // satzadd works on the selected area, so the work table must be selected before it. A failed
      // append ends this kind only; the outer loop goes on with the next one.
      table::selectArea(x->number());
      if (!satzadd()) break;
      for (const char* f : {"ART", "NAME", "FART", "ZULETZT", "GESPERRT", "NURSICHT", "UNSICHT"})
        if (p->fieldPos(f)) x->put(f, Value(cut(rights::fieldText(*p, f), satz::fieldLen(*x, f))));
      const std::string art = rights::fieldText(*p, "art");
      x->put("ARTNAME", Value(cut(kindName(art), 30)));
      table::selectArea(p->number());
      // Sperr_KundenText reads the current SPPOS row, so it has to run before the loop skips on.
      x->put("BEFEHL", Value(cut(Sperr_KundenText(), 40)));
      // Seeks the mask head only when SPKOPF is not already on this art and name, which saves a
      // seek for each further command of the same mask.
      if (rights::fieldText(*k, "art") + rights::fieldText(*k, "name") != art + rights::fieldText(*p, "name")) {
        table::selectArea(k->number());
        k->setOrder(1);
        k->seek(Value(art + rights::fieldText(*p, "name")));
      }
      const std::string description = rights::trimmed(rights::fieldText(*k, "bezeich"));
      // After a failed seek SPKOPF is at its end, and the mask name copied from SPPOS stays in
      // NAME; the same holds for a blank description.
      if (!k->eof() && !description.empty()) x->put("NAME", Value(cut(description, 30)));
      x->commit();
      x->unlock();
      table::selectArea(p->number());
    }
  }
  table::selectArea(x->number());
  x->goTop();
  rights::runScreen("QXPROJEKT", {Value("QxProjekt_Sperren_Excel.MSK")});
  // The list reads the work table while the form runs, so it is closed only after runScreen has
  // returned.
  closedbf("SPEXCEL");
  return 0;
}

}  // namespace qx

QX_FUNCTION(Sperr_Excel) { return qx::lang::Value(qx::Sperr_Excel()); }
