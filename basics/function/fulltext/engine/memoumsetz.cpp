// The conversion of long texts into numbered records (see memoumsetz.h).
#include "basics/function/fulltext/engine/memoumsetz.h"

#include <cstdio>
#include <string>

#include "basics/function/catalogue/katalog.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/indexrun/indexlauf.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/memokette.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/table/workarea.h"

namespace qx {

namespace {

using lang::Value;

// The conversion walks the main table once, reads each record's chain from the old file under the
// alias DBTALT and writes the text into the new side table under the record's identifier. The side
// table is first opened normally to check its fields, then closed and reopened exclusively, and
// its state at that moment picks the writer for the whole run. The chain field is evaluated in the
// selected work area, so the main table has to be selected again after each record's reads and
// writes.
std::string aliasOf(std::string_view entry) {
  const Value a = katalog::wert(entry, "ALIAS");
  return a.isText() && !textutil::trim(a.text()).empty() ? textutil::trim(a.text()) : std::string(entry);
}

bool hasType(table::WorkArea& a, std::string_view field, char type) { return satz::fieldType(a, field) == type; }

// The value of cFeld on the current record as a number (0 for anything
// else, an expression that fails included).
std::int64_t chainStart(std::string_view cFeld) {
  // The field is evaluated as an expression, so it may be more than a plain name, and it refers to
  // the selected area. A failure gives 0, which the loop treats as a record without text.
  try {
    const Value v = lang::eval(cFeld);
    return v.isNumber() ? static_cast<std::int64_t>(v.asDouble()) : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

int QxDbtUmsetz(std::string_view cNeu, std::string_view cAlt, std::string_view cFeld, std::string_view cOld,
                std::string_view cArt) {
  // Empty arguments mean the defaults here too, so a caller can pass "" for those it does not want
  // to change.
  if (cNeu.empty()) cNeu = "QXTELE_";
  if (cAlt.empty()) cAlt = "QXTELE";
  if (cFeld.empty()) cFeld = "SNRTEXT";
  if (cOld.empty()) cOld = "QXTELE_.OLD";
  const std::string neu = aliasOf(cNeu), alt = aliasOf(cAlt);
  if (opendbf(cNeu).empty() || opendbf(cAlt).empty()) return 0;
  table::WorkArea* side = table::areaByAlias(neu);
  table::WorkArea* main = table::areaByAlias(alt);
  if (!side || !main) return 0;
  const std::shared_ptr<QxProgress> progress =
      progressOf(QxProgressMini(static_cast<double>(main->lastRec()), "DBT-Umsetz " + std::string(cAlt)));
  // Each exit after this point calls it, so the progress display does not stay behind.
  auto ende = [&] {
    if (progress) progress->ende();
  };
  if (!hasType(*side, "MEMOTEXT", 'C') || !hasType(*side, "LG", 'N') || !hasType(*side, "ART", 'C') ||
      !hasType(*side, "ARTKENN", 'C') || !hasType(*side, "KENNUNG", 'C')) {
    ende();
    QxMsgBox(std::string(kUmsetzFalscheDatei) + std::string(cNeu));
    return 0;
  }
  // The shared opening served only for the field check and has to end before the table is opened
  // exclusively.
  closedbf(neu);
  bool leer = false;
  {
    // The guard lasts to the end of this block and so covers both ways of reopening the side
    // table.
    katalog::OpenMode exklusiv(true);
    opendbfOhneIndex(cNeu, std::string_view(neu));
    side = table::areaByAlias(neu);
    // A failed reopening also leaves this false, but then side is null and the check after the
    // block ends the run.
    leer = side && side->lastRec() == 0;
    if (side && !leer) {
      // Texts there already: dbtwrite2 finds an owner's records by the
      // side table's first order, so the table needs its indexes, built
      // afresh: a run stopped halfway appended without them.
      closedbf(neu);
      QxIndex(cNeu, false);
      opendbf(cNeu, neu);
      // Closing ends the work area that side pointed to, so the pointer is fetched again by alias.
      side = table::areaByAlias(neu);
    }
    // The old file by its own name (it need not end in .DBF).
    const std::string alt = cOld.find('\\') == std::string_view::npos ? QxGetDir(cOld, "DBF") : std::string(cOld);
    // An exception is swallowed because the alias lookup below catches every kind of failure and
    // shows the message.
    try {
      table::useArea(true, "DBFNTX", alt, "DBTALT", false);
    } catch (const std::exception&) {
    }
    if (!table::areaByAlias("DBTALT")) QxMsgBox("DBT-Umsetz: " + alt + " kann nicht ge\x94" "ffnet werden !");
  }
  if (!side || !table::areaByAlias("DBTALT")) {
    ende();
    closedbf(neu);
    closedbf("DBTALT");
    return 0;
  }
  // Opening the other tables may have changed the selection, and chainStart needs the main table
  // selected.
  table::selectArea(main->number());
  main->goTop();
  while (!main->eof()) {
    if (progress) progress->weiter();
    const std::int64_t snr = chainStart(cFeld);
    if (snr > 0) {
      if (textutil::trim(satz::valueText(main->get("KENNUNG"))).empty() && satzlock()) {
        char nr[16];
        // Record 3 at 12:34:56 gets "000000312:34:56", 15 characters.
        std::snprintf(nr, sizeof nr, "%07u", main->recno());
        main->put("KENNUNG", Value(std::string(nr) + satz::timeNow()));
        main->runlock(main->recno());
      }
      // The identifier is read back from the record, so the text is keyed by what the field really
      // holds, even if its width cut the value.
      const std::string kennung = textutil::rtrim(satz::valueText(main->get("KENNUNG")));
      const std::string text = DBTRead(snr, "DBTALT");
      // leer was settled before the loop and stays true while records are appended, so a run never
      // switches writers halfway.
      if (leer)
        dbtwrite2exclusive(neu, cArt, kennung, text, "UMSETZ");
      else
        dbtwrite2(neu, cArt, kennung, text, "UMSETZ");
    }
    // Reading the chain and writing the text work on other areas, so the main table is selected
    // again before moving on.
    table::selectArea(main->number());
    main->skip(1);
  }
  ende();
  closedbf(neu);
  closedbf("DBTALT");
  // The index is built last and after closing, since records appended to the table opened without
  // indexes are not in it yet.
  QxIndex(cNeu, false);
  return 0;
}

}  // namespace qx

namespace {

using qx::lang::Value;
using qx::lang::args::textOr;

QX_FUNCTION(QxDbtUmsetz) {
  return Value(qx::QxDbtUmsetz(textOr(args[0], "QXTELE_"), textOr(args[1], "QXTELE"), textOr(args[2], "SNRTEXT"),
                               textOr(args[3], "QXTELE_.OLD"), textOr(args[4], " ")));
}

}  // namespace
