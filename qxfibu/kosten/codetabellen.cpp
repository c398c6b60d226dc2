// The cost accounting's small code tables in QXINFO and the field functions
// of the master masks that use them: cost-type groups "YG" and types "YT"
// (lists "FI KLR GRUPPE", "FI KLR TYPE"), cost-centre kinds "YK" (list "FI
// KLR KTYPE"); a record stores the first four characters of a code's KEY1.
// Each list's buttons keep its kind through one editor (new, change,
// delete); each picker runs the list on F7 and puts the chosen code into
// the field its argument names.  The cost type's number check takes a
// primary cost type's name from its ledger account.
#include <algorithm>
#include <string>

#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/kosten/aufruf.h"

namespace qx::fibu::kosten {
namespace {

using lang::Value;

table::WorkArea& info() { return satz::areaOf("INFO", "KLR_CODE"); }

// F7: the list of the kind from its first record; Enter puts the first
// four characters of the chosen code into the field named (a field with
// its alias or a variable; the name is the mask's, the code goes in as a
// value).  3 in every case.
int codeWaehlen(const char* art, const char* liste, const std::string& ziel) {
  if (lkey() != kF7) return 3;
  table::KeepArea keep;
  table::WorkArea& i = info();
  QXSEEK("INFO", 1, Value(art));
  ruf("QXSUCHE", {Value(liste), Value("INFO")});
  if (lkey() == kEnter && !i.eof() && feld(i, "ART") == art && !ziel.empty()) {
    lang::PrivateScope scope;
    lang::declarePrivate("cKLRCodeWert", Value(pad(feld(i, "KEY1"), 4).substr(0, 4)));
    lang::eval(ziel + " := cKLRCodeWert");
  }
  lang::setVariable("n_lkey", Value(0LL));
  return 3;
}

// The list's buttons: a new record (abandoned with Esc it stays blank, as
// a deleted one), a change (the kind written also after Esc), a deletion
// after "LOESCHEN" answered with J.  1 in every case.
int codeBearbeiten(const char* art, const char* maske, const char* parameter, long long nKey) {
  table::WorkArea& i = info();
  table::selectArea(i.number());
  if (nKey == kNeu) {
    if (satzadd()) {
      ruf("QXEMASK", {Value(maske), Value(parameter)});
      if (lkey() != kEsc) text(i, "ART", art);
      i.unlock();
    }
  } else if (nKey == kAendern) {
    if (!i.eof() && satzlock()) {
      ruf("QXEMASK", {Value(maske), Value(parameter)});
      text(i, "ART", art);
      i.unlock();
    }
  } else if (nKey == kLoeschen) {
    const Value antwort = ruf("QXMENU", {Value("LOESCHEN")});
    if (antwort.isText() && antwort.text().rfind("J", 0) == 0 && !i.eof() && satzlock()) {
      delsatz();
      i.unlock();
    }
  }
  return 1;
}

constexpr const char* kTypMaske = "FI KLR TYPE";
constexpr const char* kTypParameter = "/ESC=on /T<Type-Eingabemaske";

}  // namespace

int KLR_NR_KOART() {
  table::WorkArea& art = satz::areaOf("KOART", "KLR_NR_KOART");
  if (feld(art, "PRI_SEK") != "P") return 0;
  if (lkey() == kF7) ruf("KTO_GET", {Value("S"), Value("KOART->NUMMER"), Value(0LL)});
  const std::string nummer = textutil::trim(feld(art, "NUMMER"));
  if (nummer.empty()) {
    text(art, "BEZEICH", "");
    return 3;
  }
  // The account of exactly this number ("42" is not 4200).
  table::WorkArea& kto = satz::areaOf("KTO", "KLR_NR_KOART");
  const std::size_t breite = static_cast<std::size_t>(std::max(1, satz::fieldLen(kto, "KONTONR")));
  if (nummer.size() > breite || QXSEEK("KTO", 2, Value("S" + pad(nummer, breite))).text() == kEofMarker) return 1;
  table::KeepArea keep;
  QXSEEK("KTO", 2, Value("S" + pad(nummer, breite)));
  text(art, "BEZEICH", feld(kto, "KONTOBEZ"));
  return 3;
}

int KLR_GRUPPE_GET(const std::string& ziel) { return codeWaehlen("YG", "FI KLR GRUPPE", ziel); }
int KLR_TYPE_GET(const std::string& ziel) { return codeWaehlen("YT", "FI KLR TYPE", ziel); }
int KLR_KTYPE_GET(const std::string& ziel) { return codeWaehlen("YK", "FI KLR KTYPE", ziel); }
int KLR_GRUPPE(long long nKey) {
  return codeBearbeiten("YG", "FI KLR GRUPPE", "/ESC=on /T<Gruppe-Eingabemaske", nKey);
}
int KLR_TYPE(long long nKey) { return codeBearbeiten("YT", kTypMaske, kTypParameter, nKey); }
int KLR_KTYPE(long long nKey) { return codeBearbeiten("YK", kTypMaske, kTypParameter, nKey); }

}  // namespace qx::fibu::kosten

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;
namespace k = qx::fibu::kosten;
Value zahl(int n) { return Value(static_cast<long long>(n)); }
}  // namespace

QX_FUNCTION(KLR_NR_KOART) { return zahl(k::KLR_NR_KOART()); }
QX_FUNCTION(KLR_GRUPPE_GET) { return zahl(k::KLR_GRUPPE_GET(textOr(args[0]))); }
QX_FUNCTION(KLR_TYPE_GET) { return zahl(k::KLR_TYPE_GET(textOr(args[0]))); }
QX_FUNCTION(KLR_KTYPE_GET) { return zahl(k::KLR_KTYPE_GET(textOr(args[0]))); }
QX_FUNCTION(KLR_GRUPPE) { return zahl(k::KLR_GRUPPE(intOr(args[0]))); }
QX_FUNCTION(KLR_TYPE) { return zahl(k::KLR_TYPE(intOr(args[0]))); }
QX_FUNCTION(KLR_KTYPE) { return zahl(k::KLR_KTYPE(intOr(args[0]))); }
