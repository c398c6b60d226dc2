// Consolidation numbers: the code records of kind "SO" (KEY1 the number,
// TEXT1 its description), the check and the F7 choice of an account's
// KONSONR in the debtor and creditor masks, the small catalogue of numbers
// (new, description, delete) over its forms, and the import that sets
// number and area of many accounts from a KTODEF.DBF.  No journal lines.
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/os/path.h"
#include "qxfibu/common/feldziel.h"
#include "qxfibu/stamm/konto_intern.h"

namespace qx::fibu {
namespace {

using namespace konto;

table::WorkArea& info(const char* op) { return satz::areaOf("INFO", op); }

// Is the number itself (not only a number that begins with it) a record?
bool nummerDa(const std::string& nr) {
  table::WorkArea& a = info("VERW_NRKONSONR");
  table::KeepArea keep;
  const std::uint32_t rec = a.eof() ? 0 : a.recno();
  const bool da = QXSEEK("INFO", 1, Value("SO" + pad(nr, 10))).text() != kEofMarker && feld(a, "ART") == "SO" &&
                  textutil::rtrim(feld(a, "KEY1")) == textutil::rtrim(nr);
  a.goTo(rec);
  return da;
}

// The seek of the confirm: any number that begins with the entered text
// (without the blanks the form pads it with).
bool beginntSo(const std::string& nr) {
  table::WorkArea& a = info("VERW_NRKONSONRAENDERN");
  table::KeepArea keep;
  const std::uint32_t rec = a.eof() ? 0 : a.recno();
  const bool da = QXSEEK("INFO", 1, Value("SO" + textutil::rtrim(nr))).text() != kEofMarker;
  a.goTo(rec);
  return da;
}

int Verw_NRKonsoNr(std::string_view art) {
  const std::string alias = art == "K" ? "KKTO" : "DKTO";
  table::WorkArea& kto = satz::areaOf(alias, "VERW_NRKONSONR");
  // F7: the catalogue's form; the number taken (or the old one, after Esc)
  // is shown and the cursor stays in the field (kBleiben), as after every
  // look-up of the account masks.
  if (lkey() == kF7) {
    table::KeepArea keep;
    laufe("QXPROJEKT", {Value("QxFib_Konso.MSK")});
    if (lkey() != kEsc) {
      table::WorkArea& a = info("VERW_NRKONSONR");
      if (!a.eof()) schreiben(feldZiel(alias + "->KONSONR"), Value(textutil::rtrim(feld(a, "KEY1"))));
    }
    setLkey(0);
    return kBleiben;
  }
  const std::string nr = feld(kto, "KONSONR");
  return !leer(nr) && !nummerDa(nr) ? 1 : 0;
}

void formular(bool neu, const std::string& nr, const std::string& bez) {
  lang::declarePrivate("tfNeu", Value(neu));
  lang::declarePrivate("cEMKonsoNr", Value(nr));
  lang::declarePrivate("cEMBez", Value(bez));
  laufe("QXPROJEKT", {Value("QxFib_KonsoAendern.MSK")});
}

int Verw_KonsoNrNeu() {
  lang::PrivateScope scope;
  table::KeepArea keep;
  formular(true, std::string(), std::string());
  if (lkey() == kEsc) return 0;
  const std::string nr = textVar("cEMKonsoNr");
  table::WorkArea& a = info("VERW_KONSONRNEU");
  table::selectArea(a.number());
  // Another clerk may have added the number since the form's check.
  if (beginntSo(nr)) {
    meldung("Konsolidierungsnummer bereits in Verwendung");
    return 0;
  }
  satzadd();
  a.put("ART", Value("SO"));
  schreiben(feldZiel("INFO->KEY1"), Value(nr));
  schreiben(feldZiel("INFO->TEXT1"), Value(textVar("cEMBez")));
  a.unlock();
  return 0;
}

int Verw_KonsoNrAendern() {
  lang::PrivateScope scope;
  table::KeepArea keep;
  table::WorkArea& a = info("VERW_KONSONRAENDERN");
  if (a.eof() || feld(a, "ART") != "SO") return 0;
  const std::uint32_t rec = a.recno();
  formular(false, feld(a, "KEY1"), feld(a, "TEXT1"));
  if (lkey() == kEsc) return 0;
  table::selectArea(a.number());
  a.goTo(rec);
  if (feld(a, "ART") != "SO" || !satzlock()) return 0;
  schreiben(feldZiel("INFO->TEXT1"), Value(textVar("cEMBez")));
  a.unlock();
  return 0;
}

int Verw_NRKonsoNrAendern() {
  Value neu;
  if (lang::tryGetVariable("tfNeu", neu) && neu.isTrue() && beginntSo(textVar("cEMKonsoNr"))) {
    meldung("Konsolidierungsnummer bereits in Verwendung");
    return 0;
  }
  setLkey(-9);
  Value form;
  if (lang::tryGetVariable("oProjekt", form) && form.isObject()) lang::objectSet(form, "Ende", Value(true));
  return 0;
}

int Verw_KonsoNrLoeschen() {
  table::WorkArea& a = info("VERW_KONSONRLOESCHEN");
  if (a.eof() || feld(a, "ART") != "SO") return 0;
  if (frage("LOESCHEN").rfind("J", 0) != 0) return 0;
  table::KeepArea keep;
  table::selectArea(a.number());
  if (satzlock()) {
    delsatz();
    a.unlock();
  }
  return 0;
}

int QxZusatzpaketeKonzern_KonsoImport(std::string_view ordner) {
  const std::string pfad =
      satz::publicText("cQXLaufwerk") + "\\QXFIBU\\UPDATE\\" + std::string(ordner) + "\\KTODEF.DBF";
  if (!Qxfile(pfad)) {
    meldung("Datei " + os::shownPath(pfad) + " nicht vorhanden");
    return 0;
  }
  table::WorkArea& kto = satz::areaOf("KTO", "QXZUSATZPAKETEKONZERN_KONSOIMPORT");
  table::KeepArea keep;
  if (usedbf(pfad, "IMPORT").empty() && !table::areaByAlias("IMPORT")) {
    meldung("Datei " + os::shownPath(pfad) + " nicht vorhanden");
    return 0;
  }
  struct Zu {
    ~Zu() {
      try {
        closedbf("IMPORT");
      } catch (...) {
      }
    }
  } zu;
  table::WorkArea& imp = satz::areaOf("IMPORT", "QXZUSATZPAKETEKONZERN_KONSOIMPORT");
  if (kto.order() != 1) kto.setOrder(1);
  for (imp.goTop(); !imp.eof(); imp.skip(1)) {
    const std::string nr = pad7(feld(imp, "KONTONR"));
    if (leer(nr) || !kto.seek(Value(nr)) || kto.eof() || feld(kto, "KONTONR") != nr) continue;
    table::selectArea(kto.number());
    if (satzlock()) {
      schreiben(feldZiel("KTO->KONSOBER"), Value(textutil::rtrim(feld(imp, "KONSOBER"))));
      schreiben(feldZiel("KTO->KONSONR"), Value(textutil::rtrim(feld(imp, "KONSONR"))));
      kto.unlock();
    }
    table::selectArea(imp.number());
  }
  return 0;
}

}  // namespace
}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
namespace fibu = qx::fibu;
}  // namespace

QX_FUNCTION(Verw_NRKonsoNr) { return Value(fibu::Verw_NRKonsoNr(textOr(args[0]))); }
QX_FUNCTION(Verw_KonsoNrNeu) { return Value(fibu::Verw_KonsoNrNeu()); }
QX_FUNCTION(Verw_KonsoNrAendern) { return Value(fibu::Verw_KonsoNrAendern()); }
QX_FUNCTION(Verw_NRKonsoNrAendern) { return Value(fibu::Verw_NRKonsoNrAendern()); }
QX_FUNCTION(Verw_KonsoNrLoeschen) { return Value(fibu::Verw_KonsoNrLoeschen()); }
QX_FUNCTION(QxZusatzpaketeKonzern_KonsoImport) {
  return Value(fibu::QxZusatzpaketeKonzern_KonsoImport(textOr(args[0])));
}
