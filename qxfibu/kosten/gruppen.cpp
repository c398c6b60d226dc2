// The members of the cost groups (ZUORD: kind, group number, member
// number, each number padded to 15): KLR_OkZuOrd shows and toggles
// whether the member on which the table cp_alias stands belongs to the
// group on which KOGRUPPE stands, with the kind cp_art ("A" cost types,
// "S" cost centres).  The lists "FI KLR ZUORD" (the members of a group)
// and "FI KLR KOST ZU" (the groups of a member) call it for each row and
// on their toggle button.
//
// The group window (menu "Y/4" cost-type groups, "Y/5" cost-centre groups)
// shows one kind only: its command hook ZK_KOGRUPPE steps, searches and
// opens the member list within the kind cp_art, on KOGRUPPE's order 1
// (kind, then number).
//
// A toggle looks for the pair and adds or removes it under the table lock
// of ZUORD, reading the table afresh, so two clerks toggling one pair at
// the same moment take turns and never leave it twice.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "basics/function/records/satz.h"
#include "qxfibu/kosten/aufruf.h"
#include "qxfibu/kosten/stammpflege.h"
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

// Stands on the first group of the kind; past the end when it has none.
void ersteGruppe(table::WorkArea& gr, const std::string& art) { gr.seek(Value(art), false); }

bool andereArt(table::WorkArea& gr, const std::string& art) { return gr.eof() || feld(gr, "ART") != art; }

// Stands on the last group of the kind: the soft seek of `bis` (a key
// behind every group of the kind) and one step back; past the end when
// the kind has no groups.
void letzteGruppe(table::WorkArea& gr, const std::string& art, const std::string& bis) {
  gr.seek(Value(bis), true);
  gr.skip(-1);
  if (andereArt(gr, art)) ersteGruppe(gr, art);
}

// The member list: the member table from its first numbered record (the
// blanked deleted ones sort first), the list "FI KLR ZUORD" over it.
void mitgliederListe(const Value& oMV) {
  const std::string alias = varText("CP_ALIAS");
  table::WorkArea& m = satz::areaOf(alias, "ZK_KOGRUPPE");
  table::selectArea(m.number());
  for (m.goTop(); !m.eof() && leer(feld(m, "NUMMER")); m.skip(1)) {
  }
  ruf("QXSUCHE", {Value("FI KLR ZUORD")});
  stammAnzeigen(oMV, "KOGRUPPE");
}

}  // namespace

long long ZK_KOGRUPPE(const Value& oMV) {
  table::WorkArea& gr = satz::areaOf("KOGRUPPE", "ZK_KOGRUPPE");
  table::selectArea(gr.number());
  gr.setOrder(1);
  const std::string art = varText("CP_ART").substr(0, 1);
  const std::string wahl = varText("MV_WAHL");
  if (wahl == "1" || wahl == "|") return registerEins(oMV, "KOGRUPPE");
  if (art.empty()) return 0;
  if (wahl == "X") {
    const std::string prg = varText("MV_PRGNAME");
    ruf("QXSUCHE", {Value(prg + " X" + std::to_string(gr.order())), Value(prg), Value("/DIALOG"),
                    Value("SAY_" + varText("MV_DNAME") + "(oMV)"), Value(), Value(false)});
    table::selectArea(gr.number());
    // A group of the other kind chosen: the window shows none (no key
    // begins with "xxx").
    if (!gr.eof() && feld(gr, "ART") != art) gr.seek(Value("xxx"), false);
  } else if (wahl == "V") {
    gr.skip(1);
    if (andereArt(gr, art)) ersteGruppe(gr, art);
  } else if (wahl == "<") {
    ersteGruppe(gr, art);
  } else if (wahl == ">") {
    letzteGruppe(gr, art, std::string(1, static_cast<char>(art[0] + 1)));
  } else if (wahl == "Z") {
    gr.skip(-1);
    if (gr.bof() || andereArt(gr, art)) letzteGruppe(gr, art, art + "xxx");
  } else if (gr.eof()) {
    ruf("QXMENU", {Value("MV KEINDAT")});
  } else if (wahl == "D") {
    mitgliederListe(oMV);
  }
  return 0;
}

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
QX_FUNCTION(ZK_KOGRUPPE) {
  return qx::lang::Value(qx::fibu::kosten::ZK_KOGRUPPE(args[0]));
}
