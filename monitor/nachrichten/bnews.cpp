// Breaking news: QxWait_WriteBNews queues one message of the kind
// "BNEWS-NEWS" per recipient and appends, for a recipient that stands for
// an active branch, a block to the branch's breaking-news file in the
// export folder; QxWait_DisplayBNews is the click on the banners.
//
// The file name comes from the expression [BNEWS] EXPORT-DATEI over
// cGStelleNr and cSBNR; a name that would leave the export folder (a
// folder part, "..", a drive) is refused and counts as not written.
#include <algorithm>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "monitor/kern/monitor.h"
#include "monitor/nachrichten/wait.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::monitor {

namespace {

using textutil::replaceAll;
using textutil::rtrim;

// Yields an empty Value when oQxMonitor is undefined or holds no object, so callers need only one
// isObject() test before they read or set members.
Value monitorObjekt() {
  Value m;
  if (!lang::tryGetVariable("oQxMonitor", m) || !m.isObject()) return {};
  return m;
}

// The news text in its stored form for the file: CR LF, then "//", then
// the apostrophe.
std::string gespeichert(const std::string& t) {
  // Keeps the text on one line and free of apostrophes, since it is written between apostrophes in
  // the file. "a", CR LF, "b//c's" becomes "a<.>b<\>c\xEFs". No replacement creates a new match,
  // so a text already in this form passes unchanged.
  return replaceAll(replaceAll(replaceAll(t, "\r\n", "<.>"), "//", "<\\>"), "'", "\xEF");
}

// Any backslash, slash or colon refuses the name, which covers folder parts, "..\X.INI" and
// "C:\X.INI" alike. An empty name is refused too, and the caller relies on that when the
// expression gave no text.
bool sichererName(const std::string& n) {
  if (n.empty() || n.find_first_of("\\/:") != std::string::npos) return false;
  return n != "." && n != "..";
}

}  // namespace

// Returns one status per recipient in the order given: 0, or -1 when a branch file was due but not
// written. The status speaks of the file alone. Recipients that are neither text nor array give an
// empty array.
Value QxWait_WriteBNews(const Value& recipients, const std::string& text, const Value& userNr, const Value& userName) {
  // Taken once, so that all messages and file blocks of one call carry the same date and time.
  const std::string datum = heuteLang(), uhr = jetzt();
  const Value ini = INIRead("QxMonitor.INI");
  std::string ordner = mitLaufwerk(literalText(INIFindOhne(ini, Value("BNEWS"), "EXPORT-PFAD")));
  // An empty folder stays empty instead of becoming "\"; the test before writing then turns every
  // branch file into -1.
  if (!ordner.empty() && ordner.back() != '\\') ordner += '\\';
  // Kept as an unevaluated expression, because its variables differ for each recipient.
  const std::string ausdruck = INIFindOhne(ini, Value("BNEWS"), "EXPORT-DATEI");
  std::vector<Value> liste;
  if (recipients.isText())
    liste.push_back(recipients);
  else if (recipients.isArray())
    liste = recipients.arr().items;
  const Value mon = monitorObjekt();
  const std::string von =
      userNr.isText() ? userNr.text() : mon.isObject() ? monitor::text(mon, "cUserNr") : std::string();
  const std::string vonName =
      userName.isText() ? userName.text() : mon.isObject() ? monitor::text(mon, "cUserName") : std::string();
  std::vector<std::pair<std::string, std::string>> filialen;
  {
    table::KeepArea keep;
    opendbf("QXFILSYS", "FILSYSBN");
    if (table::WorkArea* f = table::areaByAlias("FILSYSBN")) {
      // Only "N" makes a branch inactive; an empty AKTIV counts as active. The list is held in
      // memory, so the table is closed again before the first message is queued.
      for (f->goTop(); !f->eof(); f->skip(1))
        if (f->get("AKTIV").text() != "N") filialen.emplace_back(f->get("SBNR").text(), f->get("GSTELLE_NR").text());
    }
    closedbf("FILSYSBN");
  }
  const std::string stored = gespeichert(text);
  Value ergebnis = Value::newArray();
  for (const Value& e : liste) {
    const std::string an = e.isText() ? e.text() : std::string();
    int status = 0;
    Nachricht n;
    n.user = an;
    n.text = stored;
    n.art = "BNEWS-NEWS";
    n.datum = datum;
    n.zeit = uhr;
    n.ersteller = von;
    n.name = vonName;
    // Queued before the file is tried and whatever the recipient is, so a refused file name or a
    // failed write does not cost the message.
    QxWait_writeMsg(n);
    // (the field's padding is no part of the number)
    const auto fil =
        std::find_if(filialen.begin(), filialen.end(), [&](const auto& p) { return rtrim(p.first) == rtrim(an); });
    if (fil != filialen.end()) {
      // The scope lives for one recipient, so no branch's values reach the next evaluation. With
      // GSTELLE_NR "5" and recipient "050", an expression joining "BNEWS_", cGStelleNr, "_", cSBNR
      // and ".INI" gives BNEWS_5_050.INI.
      lang::PrivateScope scope;
      lang::declarePrivate("cGStelleNr", Value(rtrim(fil->second)));
      lang::declarePrivate("cSBNR", Value(lang::upperText(rtrim(an))));
      std::string name;
      try {
        const Value v = lang::eval(ausdruck);
        // An expression that throws or yields something other than text, such as the number 123,
        // leaves the name empty and ends in status -1.
        if (v.isText()) name = rtrim(v.text());
      } catch (const std::exception&) {
      }
      // The leading line break keeps the section header on a line of its own when the block is
      // appended to a file that already has content.
      const std::string block = "\r\n[BNEWS]\r\nDATUM   = '" + datum + "'\r\nUHR     = '" + uhr +
                                "'\r\nART     = 'BNEWS-NEWS'\r\nWERT    = 0\r\nTEXT    = '" + stored +
                                "'\r\nAN      = '" + an + "'\r\nVON     = '" + von + "'\r\nVONNAME = '" + vonName +
                                "'\r\n";
      bool geschrieben = false;
      if (sichererName(name) && !ordner.empty()) {
        // Five attempts at most, with a pause before each one but the first; the loop ends at the
        // first write that returns 0.
        for (int versuch = 0; versuch < 5 && !geschrieben; ++versuch) {
          if (versuch > 0) lang::sleepHundredths(100);
          geschrieben = QxStrfile(block, ordner + name, true) == 0;
        }
      }
      if (!geschrieben) status = -1;
    }
    ergebnis.arr().items.push_back(Value(status));
  }
  return ergebnis;
}

// The status is 2 while the banners are removed. It stays 2 when the configured function takes
// over, and goes back to 0 before the message window is opened.
int QxWait_DisplayBNews() {
  const Value mon = monitorObjekt();
  if (!mon.isObject()) return 0;
  set(mon, "nBNewsStatus", Value(2));
  set(mon, "aBrNewsEinstellungen", Value::array({Value(""), Value(0), Value(0)}));
  lang::callFunction("DelAllBreakingNews", {});
  if (get(mon, "tfBrNewsEigFct").isTrue()) {
    const std::string f = INIFindOhne(INIRead("QxMonitor.INI"), Value("BNEWS"), "FUNKTION");
    try {
      lang::eval(f);
    } catch (const std::exception&) {
    }
    return 0;
  }
  set(mon, "nBNewsStatus", Value(0));
  Value task;
  // A result of 0 means a new task, which is remembered in oMSGTask; 1 means a window is there
  // already and is only refreshed, through the stored task if none was handed back.
  const int nRet = fensterOeffnen(task);
  if (nRet == 0)
    set(mon, "oMSGTask", task);
  else if (nRet == 1)
    fensterAuffrischen(task.isObject() ? task : get(mon, "oMSGTask"));
  // Read from the member again, so that a newly opened and an already open window are brought to
  // the front the same way.
  const Value form = taskFormular(get(mon, "oMSGTask"));
  if (form.isObject()) lang::callFunction("WinToFront", {lang::objectGet(form, "HauptDialog")});
  return 0;
}

}  // namespace qx::monitor

// Sender number and name are passed on as raw values, so the function can tell a missing one and
// take the monitor's user instead.
QX_FUNCTION(QxWait_WriteBNews) {
  return qx::monitor::QxWait_WriteBNews(args[0], qx::lang::args::textOr(args[1]), args[2], args[3]);
}

QX_FUNCTION(QxWait_DisplayBNews) { return qx::Value(qx::monitor::QxWait_DisplayBNews()); }
