/*
 * Copies the content behind one journal entry into the exchange set, either a table record or a
 * memo text. Both writers bump a counter in the FILANZ record of the running table and put the
 * place of the copy into SNR of the ZWIKENN entry, which is how an entry finds its content again.
 * The caller must have FILANZ, ZWIKENN and the source area on the right records and the export's
 * variables set. Record copies go to ZWIDATEI, which is renewed for each table, memo texts to
 * ZWIDBTDATEI, which is kept open across calls.
 */
#include "basics/filial/filsatz.h"

#include "basics/filial/filhilfe.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/records/memokette.h"
#include "basics/function/records/satz.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx::filial {

namespace {

}  // namespace

// Creates the XX file on demand, appends a copy and then records its number. The source record
// itself is not changed here.
int EXP_REC() {
  table::WorkArea& filanz = satz::areaOf("FILANZ", "EXP_REC");
  table::WorkArea& zwikenn = satz::areaOf("ZWIKENN", "EXP_REC");
  table::WorkArea& src = satz::areaOf(varText("cOriAlias"), "EXP_REC");
  const std::string tmp = varText("cFilTMP");
  table::KeepArea keep;
  // A count of 0 marks the table's first record, where ZWIDATEI may still belong to the previous
  // table; it is therefore closed below before the new file is created.
  if (feldZahl(filanz, "ANZ_DSATZ") == 0 || !table::areaByAlias("ZWIDATEI")) {
    const std::string nur = varText("cNurFelder"), ex = varText("cExFelder");
    table::Structure kept;
    for (const table::Field& f : src.fields())
      if (feldBleibt(f.name, nur, ex)) kept.push_back(f);
    const std::string path = tmp + "XX" + varText("cNrDatei");
    closeAlias("ZWIDATEI");
    table::createTable(path, kept);
    if (!table::useArea(true, varText("cFilVia"), path, "ZWIDATEI", false))
      lang::raiseError(lang::kGenOpen, "Set table cannot be opened", path);
  }
  table::WorkArea& zwi = satz::areaOf("ZWIDATEI", "EXP_REC");
  // satzadd and SATZCOPY work on the selected area, so the target must be selected first and the
  // source is named by its alias.
  table::selectArea(zwi.number());
  satzadd();
  SATZCOPY(src.alias());
  zwi.unlock();
  // Raised after the copy, since the test above needs to see 0 at the first record.
  filanz.put("ANZ_DSATZ", Value(feldZahl(filanz, "ANZ_DSATZ") + 1));
  zwikenn.put("SNR", Value::integer(zwi.recno()));
  const std::string nach = varText("cSatzNach");
  // Runs after the copy while ZWIDATEI is still selected and on the new record, so the expression
  // can adjust the copied fields.
  if (!textutil::trim(nach).empty()) lang::eval(nach);
  return 0;
}

// Finds the memo pair {field name, memo alias} that REF_MACRO names and copies its text as a new
// chain.
int EXP_DBTREC() {
  Value dbt;
  if (!lang::tryGetVariable("aDBT", dbt) || !dbt.isArray() || dbt.arr().items.empty()) return 3;
  table::WorkArea& filanz = satz::areaOf("FILANZ", "EXP_DBTREC");
  table::WorkArea& zwikenn = satz::areaOf("ZWIKENN", "EXP_DBTREC");
  // Counts each T entry, including those whose text turns out empty.
  filanz.put("ANZ_DBT", Value(feldZahl(filanz, "ANZ_DBT") + 1));
  const std::string tmp = varText("cFilTMP");
  const std::string path = tmp + "XXDBT.DBF";
  table::KeepArea keep;
  // Created when the file is not there yet; later texts are added to the same table.
  if (!Qxfile(path)) {
    // The structure of the common memo side table; where that is not open,
    // of the first pair's memo table, which keeps the same chain form.
    table::WorkArea* alle = table::areaByAlias("DBTALLE");
    if (!alle) {
      const Value& p = dbt.arr().items[0];
      if (p.isArray() && p.arr().items.size() > 1 && p.arr().items[1].isText())
        alle = table::areaByAlias(textutil::trim(p.arr().items[1].text()));
    }
    if (!alle) lang::raiseError(lang::kGenNoTable, "Memo table DBTALLE is not open", "EXP_DBTREC");
    closeAlias("ZWIDBTDATEI");
    table::copyStructure(*alle, path);
  }
  if (!table::areaByAlias("ZWIDBTDATEI") && !table::useArea(true, varText("cFilVia"), path, "ZWIDBTDATEI", false))
    lang::raiseError(lang::kGenOpen, "Set table cannot be opened", path);
  table::WorkArea& src = satz::areaOf(varText("cOriAlias"), "EXP_DBTREC");
  // The field name is evaluated as an expression below, which reads the field from the selected
  // area.
  table::selectArea(src.number());
  const std::string ref = textutil::upperAscii(textutil::rtrim(satz::valueText(zwikenn.get("REF_MACRO"))));
  for (const Value& p : dbt.arr().items) {
    if (!p.isArray() || p.arr().items.size() < 2 || !p.arr().items[0].isText()) continue;
    const std::string name = p.arr().items[0].text();
    if (textutil::upperAscii(textutil::rtrim(name)) != ref) continue;
    // The field holds the number of the text's first record in the memo table; 0, a negative
    // number or a non-number means there is no text.
    Value first = lang::eval(name);
    const std::int64_t n = first.isNumber() ? static_cast<std::int64_t>(first.asDouble()) : 0;
    const std::string memo = satz::valueText(p.arr().items[1]);
    const std::string text = n > 0 ? DBTRead(n, textutil::trim(memo)) : std::string();
    if (text.empty()) {
      zwikenn.put("SNR", Value::integer(0));
    } else {
      zwikenn.put("SNR", Value::integer(dbtwrite(0, "ZWIDBTDATEI", "", text)));
    }
    // The first matching pair settles the entry.
    break;
  }
  return 0;
}

}  // namespace qx::filial

QX_FUNCTION(EXP_REC) { return qx::lang::Value(qx::filial::EXP_REC()); }
QX_FUNCTION(EXP_DBTREC) { return qx::lang::Value(qx::filial::EXP_DBTREC()); }
