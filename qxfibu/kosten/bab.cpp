// The cost-allocation sheet definitions (menu "Y/E"): a head per sheet
// (QXK_BABK, alias BABKOPF) and its positions (QXK_BABP, BABPOS): the
// columns, cost centres (ART "S"), and the rows, cost types ("A"), each
// (definition, kind, number) at most once.  The list "FI KLR BAB" keeps
// the heads (KLRBab_Wahl); its pickers "FI KLR BAB S" over the cost
// centres and "FI KLR BAB A" over the cost types toggle a position (F7),
// search (F4) or add the members of a group (F9).
#include <cstdio>
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/kosten/aufruf.h"

namespace qx::fibu::kosten {

using lang::Value;

namespace {

// What sets the two pickers apart.
struct Auswahl {
  const char* alias;   // the master table of the picker
  // The same letter opens the key in three tables: the positions (BABPOS), the groups (KOGRUPPE)
  // and the members of a group (ZUORD).
  const char* art;     // the positions' kind and the groups' kind
  const char* suche;   // the search variable
  std::size_t breite;  //   and its width
  const char* maske;   // the search mask
  const char* gruppen; // the list of the groups of the kind
};
constexpr Auswahl kSpalten{"KOSTELLE", "S", "cKSTSuche", 8, "FI KLR BAB S", "FI KLR BAB SG"};
constexpr Auswahl kZeilen{"KOART", "A", "cKoArtSuche", 7, "FI KLR BAB A", "FI KLR BAB AG"};

table::WorkArea& babKopf() { return satz::areaOf("BABKOPF", "KLRBAB_WAHL"); }
table::WorkArea& babPos() { return satz::areaOf("BABPOS", "KLRBAB_WAHL"); }

// The trimmed answer, or an empty text when QXMENU is absent or returns no text. KLRBab_Wahl
// deletes only on an answer beginning with "J", so a question that could not be asked counts as a
// no.
std::string babFrage(const char* name) {
  const Value v = ruf("QXMENU", {Value(name)});
  return v.isText() ? textutil::trim(v.text()) : std::string();
}

// Right-aligned in three places so that POSNR compares as text the way its numbers do: "  9"
// stands before " 10", while an unpadded "9" would follow "10".
std::string babRechts3(long n) {
  char b[24];
  std::snprintf(b, sizeof b, "%3ld", n);
  return b;
}
long babZahl(const std::string& s) { return std::atol(textutil::trim(s).c_str()); }

// The position's key: the definition, the kind, the number.
std::string babSchluessel(const std::string& art, const std::string& nummer) {
  return feld(babKopf(), "KENNUNG") + art + nummer;
}

bool babPositionDa(const std::string& art, const std::string& nummer) {
  return QXSEEK("BABPOS", 1, Value(babSchluessel(art, nummer))).text() != kEofMarker;
}

void babPositionDazu(const std::string& art, const std::string& nummer) {
  table::WorkArea& p = babPos();
  // satzadd takes no area and works on the selected one, so BABPOS is selected first. It stays
  // selected, and callers that need another table select it again.
  table::selectArea(p.number());
  satzadd();
  text(p, "NUMMER", nummer);
  text(p, "BABKENN", feld(babKopf(), "KENNUNG"));
  text(p, "ART", art);
  p.unlock();
  p.commit();
}

void babMaske() {
  ruf("QXEMASK", {Value("FI KLR BAB"), Value("/ESC=on /T<KLR BAB Definition/T>")});
  table::selectArea(babKopf().number());
}

void babNeu() {
  table::WorkArea& k = babKopf();
  table::selectArea(k.number());
  k.goBottom();
  const long n = (k.eof() ? 0 : babZahl(feld(k, "POSNR"))) + 1;
  satzadd();
  const std::uint32_t satzNr = k.recno();
  std::string uhr;
  // KENNUNG joins the three-digit number and the digits of the time: number 4 at "10:23:45" gives
  // "004102345". The positions carry this text as their key, so the later alignment of the number
  // touches POSNR alone.
  const Value zeit = lang::eval("TIME()");
  for (char ch : zeit.isText() ? zeit.text() : std::string())
    if (ch >= '0' && ch <= '9') uhr += ch;
  char nr[24];
  std::snprintf(nr, sizeof nr, "%03ld", n);
  text(k, "POSNR", babRechts3(n));
  text(k, "KENNUNG", nr + uhr);
  babMaske();
  // Back to the new record by its number, wherever the mask left the pointer. POSNR is then
  // aligned again, as the mask may have changed it.
  k.goTo(satzNr);
  text(k, "POSNR", babRechts3(babZahl(feld(k, "POSNR"))));
  text(k, "ZUGANG", datkurz(satz::publicText("cp_datum")));
  text(k, "SACHBE", satz::publicText("cp_sbnr"));
  // The record was added before the mask opened, so leaving the mask with Esc has to delete it
  // again.
  if (lkey() == kEsc) delsatz();
  k.unlock();
  k.commit();
}

// The head and its positions; the blank heads removed when nobody else has
// the table open.
void babLoeschen() {
  table::WorkArea& p = babPos();
  const std::string kennung = feld(babKopf(), "KENNUNG");
  table::selectArea(p.number());
  p.setOrder(1);
  // Each pass seeks the key afresh instead of skipping, so the loop does not depend on where a
  // deletion leaves the pointer. The test of kennung keeps a head without an identifier from
  // matching positions.
  for (p.seek(Value(kennung), false); !leer(kennung) && !p.eof() && feld(p, "BABKENN") == kennung;
       p.seek(Value(kennung), false)) {
    if (!satzlock()) break;
    delsatz();
    p.unlock();
  }
  p.commit();
  table::WorkArea& k = babKopf();
  table::selectArea(k.number());
  if (satzlock()) {
    delsatz();
    k.unlock();
    k.commit();
  }
  closedbf("BABKOPF");
  // pack needs the table exclusively, hence the close and this second opening; if it fails, the
  // blank heads simply stay. The reference k belongs to the closed area and must not be used any
  // more, so the area is fetched again.
  if (!opendbf("QXK_BABK", "BABKOPF", "", false, {}, false).empty() && table::areaByAlias("BABKOPF")) {
    table::WorkArea& x = babKopf();
    bool weg = false;
    for (x.goTop(); !x.eof(); x.skip(1))
      if (!x.deleted() && leer(feld(x, "POSNR")) && leer(feld(x, "BEZEICH"))) {
        x.deleteRecord();
        weg = true;
      }
    if (weg) x.pack();
    closedbf("BABKOPF");
  }
  opendbf("QXK_BABK", "BABKOPF");
  if (table::WorkArea* k2 = table::areaByAlias("BABKOPF")) k2->goTop();
}

void babPicker(const Auswahl& a) {
  table::WorkArea& m = satz::areaOf(a.alias, "KLRBAB_WAHL");
  table::selectArea(m.number());
  m.goTop();
  ruf("QXSUCHE", {Value(a.maske), Value(a.alias)});
  table::selectArea(babKopf().number());
}

Value babAuswaehlen(const Auswahl& a, long long nKey) {
  table::WorkArea& m = satz::areaOf(a.alias, "BAB_AUSW");
  const std::string nummer = feld(m, "NUMMER");
  switch (nKey) {
    case 2:
      return Value(babPositionDa(a.art, nummer) ? "ok" : "");
    case -3: {
      // The search variable lives only for this search. It is created blank at its full width, 8
      // characters for cost centres and 7 for cost types, because the mask edits it by name.
      lang::PrivateScope scope;
      lang::declarePrivate(a.suche, Value(std::string(a.breite, ' ')));
      ruf("QXEMASK", {Value(a.maske), Value("/ESC=on")});
      if (lkey() != kEsc) {
        table::selectArea(m.number());
        m.setOrder(1);
        // The trimmed text is sought, so the beginning of a number is enough. A miss leaves the
        // table at its end; after the message the list returns to the top.
        m.seek(Value(textutil::trim(textVar(a.suche))), false);
        if (m.eof()) {
          babFrage("FALSCHE");
          m.goTop();
        }
      }
      return Value(7LL);
    }
    case kF7: {
      table::WorkArea& p = babPos();
      table::selectArea(p.number());
      // A missing position is added, an existing one deleted. The search leaves BABPOS on the
      // record it found, which is the one satzlock and delsatz then act on.
      if (QXSEEK("BABPOS", 1, Value(babSchluessel(a.art, nummer))).text() == kEofMarker) {
        babPositionDazu(a.art, nummer);
      } else {
        if (!satzlock()) return Value(1LL);
        delsatz();
        p.unlock();
        p.commit();
      }
      table::selectArea(m.number());
      return Value(1LL);
    }
    case -8: {
      table::WorkArea& g = satz::areaOf("KOGRUPPE", "BAB_AUSW");
      table::selectArea(g.number());
      g.setOrder(1);
      g.seek(Value(std::string(a.art)), false);
      ruf("QXSUCHE", {Value(a.gruppen), Value("KOGRUPPE")});
      if (lkey() != kEnter) {
        table::selectArea(m.number());
        return Value(0LL);
      }
      // The group number keeps its full field width here, because the loop compares it with the
      // whole of KEY1; trimmed, it would match no member.
      const std::string gruppe = std::string(a.art) + feld(g, "NUMMER");
      table::WorkArea& zu = satz::areaOf("ZUORD", "BAB_AUSW");
      table::selectArea(zu.number());
      zu.setOrder(1);
      for (zu.seek(Value(gruppe), false); !zu.eof() && feld(zu, "ART") + feld(zu, "KEY1") == gruppe; zu.skip(1)) {
        const std::string mitglied = feld(zu, "KEY2");
        // A member already chosen is left alone, so adding a group twice, or two groups that share
        // a member, still gives one position per number.
        if (!babPositionDa(a.art, mitglied.substr(0, 10))) babPositionDazu(a.art, mitglied);
        table::selectArea(zu.number());
      }
      table::selectArea(m.number());
      m.goTop();
      return Value(7LL);
    }
    default:
      return Value(1LL);
  }
}

}  // namespace

int QxKLRBaB() {
  Value liste = Value::newArray();
  ifopendbf(liste, "QXFIRMA", "FIRMA");
  for (const char* name : {"QXK_BABP", "QXK_BABK"})
    if (const TabellenDef* d = tabelle(name)) tabelleAnlegen(*d, firmaVerzeichnis());
  opendbf("QXK_BABP", "BABPOS");
  opendbf("QXK_BABK", "BABKOPF");
  if (table::areaByAlias("BABKOPF") && table::areaByAlias("BABPOS")) {
    table::WorkArea& k = babKopf();
    table::selectArea(k.number());
    k.goTop();
    ruf("QXSUCHE", {Value("FI KLR BAB"), Value("BABKOPF")});
  }
  ifclosedbfAll(liste);
  closedbf("BABPOS");
  closedbf("BABKOPF");
  return 0;
}

int KLRBab_Wahl(long long nKey) {
  table::WorkArea& k = babKopf();
  table::selectArea(k.number());
  // On an empty list, or on a head without an identifier, only the key for a new head has an
  // effect: positions added under an empty KENNUNG would belong to no definition.
  const bool da = !k.eof() && !leer(feld(k, "KENNUNG"));
  switch (nKey) {
    case kNeu:
      babNeu();
      break;
    case kAendern:
      if (da && satzlock()) {
        babMaske();
        if (lkey() != kEsc) text(k, "POSNR", babRechts3(babZahl(feld(k, "POSNR"))));
        k.unlock();
        k.commit();
      }
      break;
    case kLoeschen:
      if (da && babFrage("LOESCHEN").rfind("J", 0) == 0) babLoeschen();
      break;
    case kF7:
      if (da) babPicker(kSpalten);
      break;
    // F8 in the numbering of aufruf.h, where F7 is -6: the picker of the rows, next to that of the
    // columns.
    case -7:
      if (da) babPicker(kZeilen);
      break;
    default:
      break;
  }
  return 1;
}

}  // namespace qx::fibu::kosten

namespace {
namespace k = qx::fibu::kosten;
}  // namespace

QX_FUNCTION(QxKLRBaB) { return qx::lang::Value(k::QxKLRBaB()); }
QX_FUNCTION(KLRBab_Wahl) { return qx::lang::Value(k::KLRBab_Wahl(qx::lang::args::intOr(args[0], 0))); }
QX_FUNCTION(Bab_AuswKST) { return k::babAuswaehlen(k::kSpalten, qx::lang::args::intOr(args[0], 0)); }
QX_FUNCTION(Bab_AuswKoArt) { return k::babAuswaehlen(k::kZeilen, qx::lang::args::intOr(args[0], 0)); }
