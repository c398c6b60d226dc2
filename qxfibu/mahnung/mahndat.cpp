// The one-off repair of a dunning run (mahndat): every open item whose
// dunning date is the given date gets level and date back from the older
// copy ALTRECH of the company folder, its address the date from ALTADR.
// The date is the argument (the run it repairs; "20131126" when none is
// given); the log MAHNDAT.LOG lies in the company folder.
#include <cstdio>
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/mahnstufe.h"
#include "qxfibu/mahnung/mahnung.h"

namespace qx::fibu::listen {

using lang::Value;

// Returns the number 0 when ALTRECH cannot be opened, otherwise a text with the count, so callers
// must expect both types.
Value mahndat(const std::string& datum) {
  const std::string ordner = firmenOrdner();
  table::KeepArea keep;
  table::WorkArea* alt = nullptr;
  try {
    alt = table::useArea(true, "DBFNTX", ordner + "altrech.DBF", "altrech", true);
  } catch (const lang::RuntimeError&) {
    alt = nullptr;
  }
  if (!alt) {
    // The literal is split after \x94 because the following f would otherwise be read as another
    // hex digit.
    QxMsgBox("ALTRECH konnte nicht ge\x94" "ffnet werden");
    return Value(0);
  }
  // The index expression must build the same text as the key sought in the loop below: ART, FART
  // and NUMMER at full field width.
  alt->orderCreate(ordner + "altrech.NTX", "art+fart+nummer", {}, false);
  table::WorkArea* altAdr = nullptr;
  try {
    altAdr = table::useArea(true, "DBFNTX", ordner + "altadr.DBF", "altadr", true);
  } catch (const lang::RuntimeError&) {
    altAdr = nullptr;
  }
  // ALTADR is optional: without it the items are still restored, but none is counted.
  if (altAdr) altAdr->orderCreate(ordner + "altadr.NTX", "kontonr", {}, false);
  const std::string log = ordner + "MAHNDAT.LOG";
  // Starts the log afresh with the working date; the misses are appended after the loop.
  QxStrfile(satz::publicText("cp_datum") + "\r\n", log, false);

  table::WorkArea& rech = satz::areaOf("RECH", "MAHNDAT");
  table::WorkArea* adr = table::areaByAlias("ADR");
  const int altOrder = rech.order();
  // Walks in record order, so writing fields during the loop cannot move a record within the order
  // being followed.
  rech.setOrder(0);
  long long anzahl = 0;
  std::string zeilen;
  for (rech.goTop(); !rech.eof(); rech.skip(1)) {
    if (feld(rech, "MAHN_DAT") != datum) continue;
    const std::string key = feld(rech, "ART") + feld(rech, "FART") + feld(rech, "NUMMER");
    if (!alt->seek(Value(key), false)) {
      zeilen += key + " nicht in ALTRECH\r\n";
      continue;
    }
    // satzlock takes no area and works on the selected one, so RECH must be selected again for
    // each item, since the address step below selects ADR.
    table::selectArea(rech.number());
    if (!satzlock()) continue;
    mahnStufeSetzen(rech, mahnStufe(*alt));
    text(rech, "MAHN_DAT", feld(*alt, "MAHN_DAT"));
    rech.commit();
    rech.unlock();
    const std::string konto = feld(rech, "KONTONR");
    bool ok = false;
    if (altAdr && adr && altAdr->seek(Value(konto), false)) {
      adr->setOrder(1);
      if (adr->seek(Value(konto), false)) {
        table::selectArea(adr->number());
        if (satzlock()) {
          text(*adr, "MAHN_DAT", feld(*altAdr, "MAHN_DAT"));
          adr->commit();
          adr->unlock();
          ok = true;
        }
      }
    }
    // Counts items whose address was restored as well. An item found in ALTRECH whose account is
    // not in ALTADR has its level and date back but adds a log line instead of one to the count.
    if (ok) ++anzahl;
    else zeilen += konto + " nicht in ALTADR\r\n";
  }
  if (!zeilen.empty()) QxStrfile(zeilen, log, true);
  rech.setOrder(altOrder);
  closedbf("altrech");
  closedbf("altadr");
  // Closing RECH ends the life of the area behind rech, so the reference must not be used from
  // here on. Reopening through the catalogue leaves RECH open for the caller.
  closedbf("RECH");
  opendbf("QXRECH", "RECH");
  char b[32];
  std::snprintf(b, sizeof b, "%10lld", anzahl);
  return Value(std::string(b) + " Ersetz !");
}

}  // namespace qx::fibu::listen

namespace {
QX_FUNCTION(mahndat) {
  // A blank or non-text argument counts as none given, and surrounding blanks are cut because the
  // date is compared as exact text.
  const std::string d = args.size() > 0 && args[0].isText() && !qx::textutil::trim(args[0].text()).empty()
                            ? qx::textutil::trim(args[0].text())
                            : std::string("20131126");
  return qx::fibu::listen::mahndat(d);
}
}  // namespace
