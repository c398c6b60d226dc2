// The open-items list's spreadsheet output: op_excel writes the items the
// print run selected (stepped by ListeOp_NPos) into the data table of
// QXEXCEL_OP.INI's section EXCEL, a blank first record and one record per
// item, a blank record at each group end, and the script (VISIBLE, USE,
// KOPF, PKOPF, per group end ZWISCHENSUMME and for sort order 11
// FARBEFAELLIG / ZWISCHENSUMMEFAELLIG, GESAMT, and SAVEAS when unattended),
// every template expanded by ExcelDefZeile for the row it stands on.
// op_excel_Nach_VNRListe runs it once per representative of a list,
// unattended, each workbook saved into the output folder.
//
// The sheet row of data record r is r + 1: the first item stands in row 3,
// a group's first row is the record count at its start + 2.
#include <cstdio>
#include <string>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/helpers/winapi.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/args.h"
#include "platform/lang/dates.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/mahnung/mahnung.h"
#include "qxfibu/mahnung/oplisten.h"
#include "qxfibu/mahnung/oplisten_excel.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;



std::string zahlText(long long n) { return std::to_string(n); }

}  // namespace


// Expects RECH in its sort order and standing where the walk should begin, with the private
// variables of QxListeOpDruck in place. With iVNRListe the workbook stays hidden, is saved by the
// script, and an empty result raises no message, so a series over several representatives is not
// held up.
int op_excel(bool iVNRListe) {
  const std::string pfad = firmenOrdner() + "QXEXCEL_OP.INI";
  if (!Qxfile(pfad)) {
    QxMsgBox("QXEXCEL_OP.INI fehlt ! ");
    return 0;
  }
  table::WorkArea& rech = satz::areaOf("RECH", "OP_EXCEL");

  lang::PrivateScope scope;
  const Value ini = INIRead(pfad);
  lang::declarePrivate("aExcINI", ini);
  lang::declarePrivate("NewLine", Value("\r\n"));
  lang::declarePrivate("cExcDatei", Value(""));
  lang::declarePrivate("cScriptDat", Value(""));
  lang::declarePrivate("nOP", Value(0));
  lang::declarePrivate("nBetrag", Value(0));
  lang::declarePrivate("xWert", Value());
  std::string datei = opExcelLaufwerkPfad(textVon(INIFind(ini, Value("EXCEL"), "DBF-DATEI")));
  const std::string script = opExcelLaufwerkPfad(textVon(INIFind(ini, Value("EXCEL"), "SCRIPT-DATEI")));
  const Value struktur = INIFind(ini, Value("EXCEL"), "DBF-STRUKTUR");
  if (trim(datei).empty() || trim(script).empty() || !struktur.isArray() || struktur.arr().items.empty()) {
    QxMsgBox("QXEXCEL_OP.INI fehlt ! ");
    return 0;
  }
  lang::setVariable("cExcDatei", Value(datei));
  lang::setVariable("cScriptDat", Value(script));
  lang::declarePrivate("aStruktur", struktur);
  if (!lang::variableExists("n_zz")) lang::declarePublic("n_zz", Value(0));

  QxProgressStart("FI LISTE OP", "Offeneposten");
  // Closes the data table and ends the progress display on every later return, including the one
  // after a table that could not be created.
  struct Aufraeumen {
    ~Aufraeumen() {
      closedbf("EXCEL");
      QxProgressENDE();
    }
  } aufraeumen;
  QxProgressSet(static_cast<double>(rech.lastRec()), "Excel-Ausgabe wird vorbereitet. ");

  if (!Qxfile(datei)) {
    if (table::WorkArea* sys = table::areaByAlias("SYSDAT")) {
      const std::string lw = trim(feld(*sys, "LW_QX"));
      if (!lw.empty()) QxDirMake(lw + "EXCEL");
    }
    if (datei.find('\\') != std::string::npos) QxDirMake(datei.substr(0, datei.rfind('\\')));
  }
  // Counted before OFFEN_FW is added, so opExcelFelder is given the number of configured columns
  // only. The extra column is filled separately, and only when a list currency is set.
  const std::size_t n = struktur.arr().items.size();
  const bool liste = !trim(textVar("cFwKode")).empty();
  Value felder = struktur;
  if (liste) felder.arr().items.push_back(Value::array({Value("OFFEN_FW"), Value("N"), Value(14), Value(4)}));
  if (Qxfile(datei)) QxFErase(datei);
  const std::string gewollt = datei;
  // The name is compared as well as the result, because CreateDBFTemp can hand back a different
  // one in datei. The output is then given up, since the table would not stand at the configured
  // path.
  if (CreateDBFTemp(datei, std::string("Excel"), felder) != 0 || satz::upper(datei) != satz::upper(gewollt)) {
    if (table::areaByAlias("EXCEL")) closedbf("EXCEL");
    QxMsgBox(dateiNichtAngelegt(gewollt));
    return 0;
  }
  table::WorkArea& excel = satz::areaOf("EXCEL", "OP_EXCEL");
  excel.append();
  excel.commit();

  // Script lines the run composes end with CR LF; the templates go as
  // ExcelDefZeile expands them for the current record count.
  const auto schreiben = [&](const std::string& t) { strfile(t, script, true); };
  const auto vorlage = [&](const char* key, const std::string& p1 = {}, const std::string& p2 = {}) {
    const std::string t = textVon(INIFind(ini, Value("EXCEL"), key));
    schreiben(textVon(lang::callFunction("ExcelDefZeile", {Value(t), Value(p1), Value(p2)})));
  };
  // This first write starts the script afresh and the later ones append to it, so it has to come
  // before any template; otherwise lines of an earlier run would remain.
  strfile(std::string(iVNRListe ? "VISIBLE OFF" : "VISIBLE ON") + "\r\n", script, false);
  schreiben("USE " + datei + "\r\n");
  vorlage("KOPF");
  vorlage("PKOPF");

  const int sort = static_cast<int>(varZahl("nSort"));
  const bool gruppen = sort == 2 || sort == 8 || sort == 10 || sort == 11;
  const std::string heute = datkurz(satz::publicText("cp_datum"));
  // An item without a due date counts as overdue, one due today does not: on 20240315 the 14th is
  // overdue and the 15th is not.
  const auto faellig = [&] {
    const std::string f = trim(feld(rech, "FRIST"));
    return f.empty() || f < heute;
  };
  const std::string art = textVar("cKTOArt");
  const auto zeilen = [&] { return static_cast<long long>(excel.lastRec()); };

  long long gruppeStart = zeilen() + 2, kontoStart = gruppeStart;
  std::string konto, vnr;
  bool gruppeFaellig = false, gelistet = false, endeBeimUebergehen = false;
  int ende = ListeOp_NPos(0);
  // Sort order 11 lists only the overdue items of an account first: the
  // items not yet due before the first overdue one are passed over.
  const auto uebergehen = [&] {
    while (ende == 0 && !faellig()) ende = ListeOp_NPos(1);
    if (ende != 0) endeBeimUebergehen = true;
  };
  const auto gruppeAnnehmen = [&] {
    konto = feld(rech, "KONTONR");
    vnr = feld(rech, "VNR");
    gruppeFaellig = sort == 11 && faellig();
  };
  // The end of the group that began at gruppeStart; with kontoSchluss the
  // account close of sort order 11 follows.
  const auto gruppenEnde = [&](bool kontoSchluss) {
    // The blank record is added before the template is expanded, so the subtotal falls on its row.
    // With two items in rows 3 and 4 the subtotal stands in row 5, the record count is then 4, and
    // the next group starts in row 4 + 2 = 6.
    excel.append();
    vorlage("ZWISCHENSUMME", zahlText(gruppeStart));
    if (sort == 11) {
      if (gruppeFaellig) vorlage("FARBEFAELLIG", zahlText(gruppeStart));
      if (kontoSchluss) {
        // Unequal starts mean the account was split into an overdue and a not yet due group, and
        // it then gets a further line. With overdue items in rows 3 and 4, their subtotal in row 5
        // and the second group from row 6, the template receives 3 and 6 - 2 = 4.
        if (gruppeStart != kontoStart) {
          excel.append();
          vorlage("ZWISCHENSUMMEFAELLIG", zahlText(kontoStart), zahlText(gruppeStart - 2));
        }
        kontoStart = zeilen() + 2;
      }
    }
    gruppeStart = zeilen() + 2;
  };

  if (sort == 11) uebergehen();
  if (ende == 0) gruppeAnnehmen();
  while (ende == 0 && !rech.eof() && feld(rech, "ART").compare(0, art.size(), art) == 0) {
    QxProgressLauf();
    if (gruppen) {
      const bool andererVertreter = feld(rech, "VNR") != vnr;
      const bool anderesKonto = feld(rech, "KONTONR") != konto;
      // Order 10 groups by representative, and orders 2 and 8 by account. Order 11 also starts a
      // new group inside an account where the items change from overdue to not yet due.
      const bool wechsel = sort == 10   ? andererVertreter
                           : sort == 11 ? andererVertreter || anderesKonto || faellig() != gruppeFaellig
                                        : anderesKonto;
      if (wechsel) {
        const bool kontoSchluss = sort == 11 && (andererVertreter || anderesKonto);
        gruppenEnde(kontoSchluss);
        if (kontoSchluss) {
          uebergehen();
          if (ende != 0) break;
        }
        gruppeAnnehmen();
      }
    }
    opExcelZeileZaehlen();
    const double vorzeichen = feld(rech, "FART") == "R" ? 1.0 : -1.0;
    table::selectArea(rech.number());
    const double bezahlt = lang::callFunction("SumRBuch", {Value("RECH")}).asDouble();
    const double fwBezahlt = lang::callFunction("SumRBuchFwr", {Value("RECH")}).asDouble();
    const double betrag = zahl(rech, "BETRAG");
    // Items whose FART is not "R" count negative: 100 with 30 paid gives 70 for "R" and -70
    // otherwise. Both variables are set before opExcelFelder fills the record, so they belong to
    // the current item by then.
    lang::setVariable("nOP", Value((betrag - bezahlt) * vorzeichen));
    lang::setVariable("nBetrag", Value(betrag * vorzeichen));
    const double offenFw =
        liste ? ListeOp_FwrBetrag(feld(rech, "FW_KODE"), betrag - bezahlt, zahl(rech, "FW_BETRAG") - fwBezahlt) *
                    vorzeichen
              : 0.0;
    table::selectArea(excel.number());
    excel.append();
    opExcelFelder(excel, ini, n);
    if (liste) excel.put("OFFEN_FW", Value(offenFw));
    gelistet = true;
    table::selectArea(rech.number());
    ende = ListeOp_NPos(1);
  }
  // The last group has no following item to close it, so it is closed here. If the walk ended
  // while passing over items, the previous group was already closed at the change, or none was
  // begun, and a second subtotal would be wrong.
  if (gruppen && !(sort == 11 && endeBeimUebergehen)) gruppenEnde(true);
  vorlage("GESAMT");
  if (iVNRListe)
    schreiben("SAVEAS " + textVar("cExcelPath") + "QXLISTEOP_" + pad(textVar("cVNr"), 3) + "\r\n");
  // The table is closed before its name goes to the spreadsheet call, so it is not still held open
  // here at that point.
  closedbf("EXCEL");
  table::selectArea(rech.number());

  if (!opExcelBruecke()) {
    QxMsgBox("EXCEL-Aufruf nicht definiert !  " + dateiErstellt(datei));
  } else if (!gelistet) {
    if (!iVNRListe) QxMsgBox("Keine Daten vorhanden !");
  } else {
    lang::callFunction("QxRunFibuExcel", {Value(datei), Value(script)});
  }
  return 0;
}

void op_excel_Nach_VNRListe() {
  std::string liste = textutil::rtrim(textVar("cVnrListe"));
  if (liste.empty() || liste.back() != ',') liste += ',';
  std::string ordner = trim(textVar("cExcelPath"));
  // Only a path with a drive letter and a backslash is accepted, which rules out network paths
  // beginning with two backslashes. Writing and finding OK.TXT then proves that the folder exists
  // and can be written to.
  if (ordner.empty() || ordner.find('\\') == std::string::npos || ordner.size() < 2 || ordner[1] != ':') {
    QxMsgBox("Laufwerk/Verzeichnis  falsch !");
    return;
  }
  ordner = PruefBackSlash(ordner);
  QxDirMake(ordner);
  strfile("ok", ordner + "OK.TXT", false);
  if (!Qxfile(ordner + "OK.TXT")) {
    QxMsgBox("Laufwerk/Verzeichnis  falsch !");
    return;
  }
  QxFErase(ordner + "OK.TXT");
  // Stored back with its closing backslash, because op_excel puts the file name directly behind
  // cExcelPath.
  lang::setVariable("cExcelPath", Value(ordner));
  const int sort = static_cast<int>(varZahl("nSort"));
  const std::string art = textVar("cKTOArt");
  while (!liste.empty()) {
    const std::size_t k = liste.find(',');
    const std::string teil = trim(liste.substr(0, k));
    // Blank entries are skipped, so "01, 02,,05," gives three workbooks, for 01, 02 and 05.
    liste = k == std::string::npos ? std::string() : textutil::rtrim(liste.substr(k + 1));
    if (teil.empty()) continue;
    const std::string vnr = pad(teil, 3);
    // ListeOp_NPos filters by cVNr, so setting it limits the next pass to one representative. The
    // file erased below is the one named by SAVEAS in op_excel, so both must build the name from
    // the same padded number.
    lang::setVariable("cVNr", Value(vnr));
    QxFErase(ordner + "QXLISTEOP_" + vnr + ".XLS");
    table::WorkArea& rech = satz::areaOf("RECH", "OP_EXCEL_NACH_VNRLISTE");
    table::selectArea(rech.number());
    // The previous pass has moved RECH on, so order and start are set again for each
    // representative. From 7 upwards the order built by QxListeOpDruck is the only one in the list
    // and has number 1.
    rech.setOrder(sort >= 7 ? 1 : (sort <= rech.orderCount() ? sort : 1));
    rech.seek(Value(art), true);
    op_excel(true);
  }
  QxFileCall(Value(ordner), Value(), Value(), Value("explore"));
}

}  // namespace qx::fibu::listen

namespace {
using qx::lang::Value;
namespace listen = qx::fibu::listen;
QX_FUNCTION(op_excel) { return Value(listen::op_excel(args.size() > 0 && args[0].isTrue())); }
QX_FUNCTION(op_excel_Nach_VNRListe) {
  listen::op_excel_Nach_VNRListe();
  return Value();
}
}  // namespace
