// The cost centres allowed on a general-ledger account (KSTDEF: "KO" single
// cost centres, "KH" whole main cost centres) and the business-evaluation
// groups (code-table kind "$0", the account's BWA_GRUPPE).  The lists and
// masks are definition data of the installation and are run by name.
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/feldziel.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/stamm/konto_intern.h"

namespace qx::fibu {
namespace {

using lang::Value;

void laufe(const char* runner, std::initializer_list<Value> a) {
  if (lang::isFunction(runner)) lang::callFunction(runner, a);
}
Value frage(const char* maske) {
  return lang::isFunction("QXMENU") ? lang::callFunction("QXMENU", {Value(maske)}) : Value(std::string());
}

std::string kontoNr() { return pad(feldStreng(satz::areaOf("SKTO", "VERW_SACH"), "KONTONR"), 7); }

void kstDefAufKonto() { QXSEEK("KSTDEF", 1, Value(kontoNr())); }

// Adds the cost centre (art "KO") or main cost centre ("KH") INFO stands on
// to the account, or removes it when it is there.
int umschalten(const char* art) {
  table::WorkArea& info = satz::areaOf("INFO", "VERW_SACH");
  table::WorkArea& def = satz::areaOf("KSTDEF", "VERW_SACH");
  const std::string konto = kontoNr();
  const std::string key = pad(feldStreng(info, "KEY1").substr(0, 15), 15);
  {
    table::KeepArea keep;
    table::selectArea(def.number());
    if (def.order() != 1) def.setOrder(1);
    if (!textutil::trim(key).empty() && def.seek(Value(konto + art + key)) && !def.eof() &&
        feldStreng(def, "KONTONR") + feldStreng(def, "ART") + feldStreng(def, "KEY") == konto + art + key) {
      if (!satzlock()) return 0;
      delsatz();
      def.unlock();
    } else if (!textutil::trim(key).empty()) {
      satzadd();
      def.put("ART", Value(std::string(art)));
      def.put("KEY", Value(key));
      def.put("KONTONR", Value(konto));
      def.unlock();
    }
  }
  table::selectArea("INFO");
  return 1;
}

int auswahl(const char* maske) {
  laufe("QXPROJEKT", {Value(maske)});
  Value rec;
  if (lang::tryGetVariable("nRec", rec) && rec.isNumber()) QXGOTO("SKTO", rec.asInt());
  kstDefAufKonto();
  return 7;
}

}  // namespace

// The commands of the account's cost-centre lists (codes -5, 0, 1, 2, 5, 7,
// 8 of Verw_Sach).
int Verw_SachKst(int nPara) {
  switch (nPara) {
    case -5: {
      table::WorkArea& skto = satz::areaOf("SKTO", "VERW_SACH");
      if (feldStreng(skto, "KST_JN") != "J") {
        laufe("QXMENU", {Value("FI FALSCHE KST")});
        return 0;
      }
      kstDefAufKonto();
      laufe("QXPROJEKT", {Value("QxFib_VerwSachKontoKSTDef.MSK")});
      table::selectArea("SKTO");
      return 0;
    }
    case 0: {
      const std::string art = feldStreng(satz::areaOf("KSTDEF", "VERW_SACH"), "ART");
      if (art == "KO") return Verw_SachKst(1);
      if (art == "KH") return Verw_SachKst(2);
      return 1;
    }
    case 1: return auswahl("QxFib_VERWSACHKONTOKST.MSK");
    case 2: return auswahl("QxFib_VERWSACHKONTOHAUPTKST.MSK");
    case 5: {
      Value a = frage("LOESCHEN");
      if (a.isText() && textutil::trim(a.text()) == "JA") {
        table::KeepArea keep;
        table::selectArea("KSTDEF");
        if (satzlock()) {
          delsatz();
          satz::areaOf("KSTDEF", "VERW_SACH").unlock();
        }
        return 1;
      }
      table::selectArea("SKTO");
      return 1;
    }
    case 7: return umschalten("KO");
    case 8: return umschalten("KH");
    default: return 1;
  }
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;
namespace fibu = qx::fibu;
namespace satz = qx::satz;
}  // namespace


// BWAGruppe(cFeld): on F7 the group list; the chosen group's key (7
// characters) into the field unless the list was left with Esc, the cursor
// kept in the field (konto_intern.h).
QX_FUNCTION(BWAGruppe) {
  return Value(fibu::konto::nachschlagen("FI VERW BWA", 1, "$0", textOr(args[0]), 0, 7));
}

// BWAGruppeGet(nPara): the group list's commands (28 new, -1 change, -4
// delete, -7 the group's accounts) and the account list's toggle (9).
QX_FUNCTION(BWAGruppeGet) {
  const int n = intOr(args[0], 0);
  qx::table::WorkArea& info = satz::areaOf("INFO", "BWAGRUPPEGET");
  qx::table::selectArea(info.number());
  const std::uint32_t infoRec = info.recno();
  switch (n) {
    case 28:
    case -1:
      if (n == 28) qx::satzadd();
      else if (!qx::satzlock()) break;
      fibu::laufe("QXEMASK", {Value("FI VERW BWA"), Value("/ESC=on /K_UP /T<BWA-Gruppen Definition/T>")});
      if (fibu::lkey() != 27) info.put("ART", Value("$0"));
      info.unlock();
      break;
    case -4:
      if (qx::satzlock()) {
        qx::delsatz();
        info.unlock();
      }
      break;
    case -7: {
      qx::lang::declarePublic("cSicKey", Value(fibu::feldStreng(info, "KEY1").substr(0, 7)));
      qx::QXSEEK("KTO", 2, Value("S"));
      fibu::laufe("QXSUCHE", {Value("FI VERW BWA KTO"), Value("KTO")});
      qx::QXGOTO("INFO", infoRec);
      break;
    }
    case 9: {
      qx::table::WorkArea& kto = satz::areaOf("KTO", "BWAGRUPPEGET");
      qx::table::selectArea(kto.number());
      Value key;
      qx::lang::tryGetVariable("cSicKey", key);
      const bool leer = qx::textutil::trim(fibu::feldStreng(kto, "BWA_GRUPPE")).empty();
      const Value neu = leer ? (key.isText() ? key : Value(std::string())) : Value(std::string());
      qx::table::WorkArea* skto = qx::table::areaByAlias("SKTO");
      if (skto && fibu::feldStreng(*skto, "KONTONR") == fibu::feldStreng(kto, "KONTONR")) {
        kto.put("BWA_GRUPPE", neu);
      } else if (qx::satzlock()) {
        kto.put("BWA_GRUPPE", neu);
        kto.unlock();
      }
      Value haupt = qx::publicValue("oQXHaupt");
      if (haupt.isObject() && qx::lang::isMemberVar(haupt, "aTastaturFolge")) {
        Value folge = qx::lang::objectGet(haupt, "aTastaturFolge");
        if (folge.isArray()) folge.arr().items.push_back(Value(65576));
      }
      break;
    }
    default: break;
  }
  return Value(1);
}
