// The members of the cost groups (ZUORD: kind, group number, member
// number, each number padded to 15): KLR_OkZuOrd shows and toggles
// whether the member on which the table cp_alias stands belongs to the
// group on which KOGRUPPE stands, with the kind cp_art ("A" cost types,
// "S" cost centres).  The lists "FI KLR ZUORD" (the members of a group)
// and "FI KLR KOST ZU" (the groups of a member) call it for each row and
// on their toggle button.
//
// A toggle looks for the pair and adds or removes it under the table lock
// of ZUORD, reading the table afresh, so two clerks toggling one pair at
// the same moment take turns and never leave it twice.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::kosten {
namespace {

using lang::Value;

std::string fuenfzehn(const std::string& s) { return pad(s, 15).substr(0, 15); }

struct Paar {
  std::string art, gruppe, mitglied;
  std::string schluessel() const { return art + fuenfzehn(gruppe) + fuenfzehn(mitglied); }
};

Paar paar() {
  Paar p;
  p.art = varText("cp_art");
  if (table::WorkArea* g = table::areaByAlias("KOGRUPPE")) p.gruppe = feld(*g, "NUMMER");
  if (table::WorkArea* m = table::areaByAlias(varText("cp_alias"))) p.mitglied = feld(*m, "NUMMER");
  return p;
}

// The records of the pair, read from the file in record order.
std::vector<std::uint32_t> paarSaetze(table::WorkArea& zu, const Paar& p) {
  std::vector<std::uint32_t> nrs;
  const int ordnung = zu.setOrder(0);
  for (zu.goTop(); !zu.eof(); zu.skip(1))
    if (feld(zu, "ART") == p.art && fuenfzehn(feld(zu, "KEY1")) == fuenfzehn(p.gruppe) &&
        fuenfzehn(feld(zu, "KEY2")) == fuenfzehn(p.mitglied))
      nrs.push_back(zu.recno());
  zu.setOrder(ordnung);
  return nrs;
}

}  // namespace

Value KLR_OkZuOrd(long long modus) {
  const Paar p = paar();
  if (modus == 0) return Value(QXSEEK("ZUORD", 1, Value(p.schluessel())).text() == kEofMarker ? "N" : "J");
  if (modus != 1) return Value(0LL);
  table::WorkArea& zu = satz::areaOf("ZUORD", "KLR_OKZUORD");
  table::selectArea(zu.number());
  bool gesperrt = false;
  for (int i = 0; i < 3000 && !(gesperrt = zu.flock()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (!gesperrt) return Value(1LL);
  zu.refresh();
  const std::vector<std::uint32_t> da = paarSaetze(zu, p);
  if (da.empty()) {
    if (zu.append(false)) {
      text(zu, "ART", p.art);
      text(zu, "KEY1", p.gruppe);
      text(zu, "KEY2", p.mitglied);
    }
  } else {
    // Every record of the pair goes (a pair left twice before is mended).
    for (std::uint32_t nr : da) {
      zu.goTo(nr);
      delsatz();
    }
  }
  zu.unlock();
  zu.setOrder(1);
  return Value(1LL);
}

}  // namespace qx::fibu::kosten

QX_FUNCTION(KLR_OkZuOrd) { return qx::fibu::kosten::KLR_OkZuOrd(qx::lang::args::intOr(args[0])); }
