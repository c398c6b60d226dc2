// The balance-sheet position of an account, from the account side: the
// after-input check of the position field (BZ_PosDef, which stores the
// account's assignment for a layout), the display of an account's position
// (BZ_SAYPOS, falling back to the collective entry of the account's kind)
// and the choice of a position from the list of layouts (BZ_GPos).
//
// Assignments QXBZKTO (BZ_KTO, order KONTONR + ART + NR) and positions
// QXBZPOS (BZ_POS, order ART + NR + POSITION); every write locks the single
// assignment it changes.
#include "basics/function/records/satz.h"
#include "basics/masken/suchliste/qxsuche.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/firma/firma.h"

namespace qx::fibu::firma {
namespace {

using lang::Value;

std::string padr(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

bool gefunden(table::WorkArea& a, const std::string& key) {
  table::KeepArea keep;
  table::selectArea(a.number());
  a.setOrder(1);
  return a.seek(Value(key), false) && a.found();
}

bool positionDa(const std::string& art, const std::string& nr, const std::string& pos) {
  table::WorkArea* p = table::areaByAlias("BZ_POS");
  return p && gefunden(*p, art + nr + padr(pos, 10));
}

void zuordnungLoeschen(table::WorkArea& k, const std::string& key) {
  if (!gefunden(k, key)) return;
  table::KeepArea keep;
  table::selectArea(k.number());
  if (satzlock()) {
    delsatz();
    k.unlock();
  }
}

}  // namespace

int BZ_PosDef(const std::string& ktoAlias, const std::string& nr, const Value& vorgabe) {
  table::WorkArea* kto = table::areaByAlias(ktoAlias);
  table::WorkArea* bzKto = table::areaByAlias("BZ_KTO");
  table::WorkArea* bzPos = table::areaByAlias("BZ_POS");
  if (!kto || !bzKto || !bzPos) {
    tabelleFehlt(!kto ? ktoAlias : !bzKto ? std::string("QXBZKTO") : std::string("QXBZPOS"));
    return 1;
  }
  const std::string eigeneArt = feldText(*kto, "B_G");
  std::string konto = feldText(*kto, "KONTONR");
  if (textutil::trim(konto).empty() && lang::variableExists("cKontoNr")) konto = textVar("cKontoNr");
  lang::PrivateScope scope;
  std::string art = eigeneArt;
  if (textutil::trim(art).empty() && vorgabe.isText()) art = vorgabe.text();
  lang::declarePrivate("cKontoNr", Value(konto));
  lang::declarePrivate("cB_G", Value(art));
  std::string pos = textVar("cBZPos");
  if (variablenZahl("n_lkey") == -6 || variablenZahl("ms_button") == 3) {
    table::KeepArea keep;
    table::selectArea(bzPos->number());
    bzPos->setOrder(1);
    if (!(bzPos->seek(Value(art + nr + padr(pos, 10)), false) && bzPos->found())) bzPos->seek(Value(art + nr), true);
    suchliste::QXSUCHE("FI BZ POS DISP", Value("BZ_POS"));
    const long long taste = variablenZahl("n_lkey");
    if (taste != -9 && taste != 27 && !bzPos->eof()) {
      pos = feldText(*bzPos, "POSITION");
      lang::setVariable("cBZPos", Value(pos));
    } else {
      setzeTaste(0);
    }
  }
  if (!textutil::trim(pos).empty() && !positionDa(art, nr, pos)) return 1;
  const std::string key = padr(konto, 7);
  if (textutil::trim(eigeneArt).empty()) {
    zuordnungLoeschen(*bzKto, key + "B" + nr);
    zuordnungLoeschen(*bzKto, key + "G" + nr);
    lang::setVariable("cBZPos", Value(std::string(10, ' ')));
    return 0;
  }
  table::KeepArea keep;
  table::selectArea(bzKto->number());
  if (!gefunden(*bzKto, key + art + nr)) satzadd();
  else if (!satzlock()) return 0;
  bzKto->put("KONTONR", Value(konto));
  bzKto->put("ART", Value(art));
  bzKto->put("NR", Value(nr));
  bzKto->put("POSITION", Value(pos));
  bzKto->unlock();
  return 0;
}

std::string BZ_SAYPOS(const std::string& konto, const std::string& art, const std::string& nr) {
  if (art.size() > 1 || (art.size() == 1 && art != "B" && art != "G")) return std::string(51, ' ');
  table::WorkArea* bzKto = table::areaByAlias("BZ_KTO");
  table::WorkArea* bzPos = table::areaByAlias("BZ_POS");
  if (!bzKto || !bzPos) return std::string(51, ' ');
  std::string position;
  if (gefunden(*bzKto, padr(konto, 7) + art + nr)) {
    position = feldText(*bzKto, "POSITION");
  } else if (table::WorkArea* kto = table::areaByAlias("KTO"); kto && gefunden(*kto, padr(konto, 7))) {
    if (gefunden(*bzKto, feldText(*kto, "ART") + std::string(6, ' ') + art + nr))
      position = feldText(*bzKto, "POSITION");
  }
  if (textutil::trim(position).empty() || !gefunden(*bzPos, art + nr + padr(position, 10)))
    return std::string(11, ' ');
  return feldText(*bzPos, "POSITION") + " " + textutil::ltrim(feldText(*bzPos, "TEXT"));
}

}  // namespace qx::fibu::firma

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
namespace firma = qx::fibu::firma;
}  // namespace

// BZ_PosDef(cKtoAlias, cNr, cVB_G): 1 when the layout has no such position.
QX_FUNCTION(BZ_PosDef) { return Value(firma::BZ_PosDef(textOr(args[0]), textOr(args[1]), args[2])); }
// BZ_SAYPOS(cKontoNr, cB_G, cNr): POSITION + " " + TEXT of the account's position.
QX_FUNCTION(BZ_SAYPOS) { return Value(firma::BZ_SAYPOS(textOr(args[0]), textOr(args[1]), textOr(args[2]))); }
// BZ_GPos(cKtoAlias): the position chosen from the list for the layout INFO stands on.
QX_FUNCTION(BZ_GPos) {
  qx::lang::PrivateScope scope;
  qx::table::WorkArea* k = qx::table::areaByAlias("BZ_KTO");
  qx::table::WorkArea* info = qx::table::areaByAlias("INFO");
  qx::lang::declarePrivate("cBZPos", Value(k ? firma::feldText(*k, "POSITION") : std::string(10, ' ')));
  firma::setzeTaste(-6);
  const std::string key1 = info ? firma::feldText(*info, "KEY1") : std::string();
  firma::BZ_PosDef(textOr(args[0]), key1.size() > 1 ? key1.substr(1, 1) : std::string(" "), Value("B"));
  return Value(0);
}
