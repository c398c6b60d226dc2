// The message check of the monitor cycle: QxWait_Check scans the monitor
// user's inbox when it has new records or the next message of the day is
// due; QxWait_Scan takes every due message into the collected text
// cMsgText (newest first), marks it read, plays the sound and opens or
// refreshes the message window, a task of its own (QXWait_Display).
// Breaking news become banners over all windows instead.
//
// The scan (monitor thread) and the window (its task thread) share
// cMsgText and nMSGAnzahl: both change them only under
// nachrichtenMutex(), and the window takes and clears them in one step.
#include <algorithm>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/param.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/memokette.h"
#include "basics/function/records/satz.h"
#include "monitor/kern/monitor.h"
#include "monitor/nachrichten/wait.h"
#include "platform/gui/event.h"
#include "platform/gui/part.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/dates.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/settings.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::monitor {

namespace {

using textutil::rtrim;
using textutil::trim;

const std::string kTrenner = std::string(74, '*') + "\r\n";
// Both strings are run by the window itself: fensterAuffrischen posts them as user events to its
// main dialog.
const char* const kRefresh = "FUNCTION=Projekt_RefreshObjekt(\"*\")";
const char* const kTitel = "FUNCTION=oProjekt:HauptDialog:Settitle(inifind(oProjekt:aProjINI,\"HAUPTMASKE\",\":TITLE\"))";

Value monitorObjekt() {
  Value m;
  if (!lang::tryGetVariable("oQxMonitor", m) || !m.isObject()) return {};
  return m;
}

// The value comes back in upper case, so "j" and "J" both pass the callers' test against "J".
// Without an aUserDBI array the result is empty and the switch counts as not set.
std::string schalter(const Value& mon, const char* key) {
  const Value ini = get(mon, "aUserDBI");
  if (!ini.isArray()) return {};
  return lang::upperText(literalText(INIFindOhne(ini, Value("PARAMETER"), key)));
}

// The keys ART, NAME, RANTWORT and TEXT of the first section of a text block.
struct Block {
  std::string art, name, rantwort, text;
};
// Only the first section is read. A block without a section gives four empty strings, which the
// callers treat as an ordinary message. The type is put in upper case because the callers compare
// it with "BNEWS-" and "EMAIL".
Block lesen(const std::string& block) {
  Block b;
  const Value ini = INIRead(block);
  if (!ini.isArray() || ini.arr().items.empty()) return b;
  const Value& s = ini.arr().items[0];
  b.art = lang::upperText(literalText(rohWert(s, "ART")));
  b.name = literalText(rohWert(s, "NAME"));
  b.rantwort = literalText(rohWert(s, "RANTWORT"));
  b.text = nachrichtDekodieren(literalText(rohWert(s, "TEXT")));
  return b;
}

// The entry in front of the collected text, CR LF after it; a breaking news
// text gets the separator line when the text is not empty.
std::string davor(const std::string& eintrag, const std::string& bisher, bool trenner) {
  // Entries are put in front while the records are read from first to last, which makes the text
  // newest first: "A" and then "B" give "B", CR LF, "A", CR LF.
  return (trenner && !bisher.empty() ? kTrenner : std::string()) + eintrag + "\r\n" + bisher;
}

// Deleted records are seen by the scan (it tells read from unread itself);
// the thread's setting is given back afterwards.
class GeloeschteSehen {
 public:
  GeloeschteSehen() : alt_(lang::threadSettings().deleted) { lang::threadSettings().deleted = false; }
  ~GeloeschteSehen() { lang::threadSettings().deleted = alt_; }
  GeloeschteSehen(const GeloeschteSehen&) = delete;
  GeloeschteSehen& operator=(const GeloeschteSehen&) = delete;

 private:
  bool alt_;
};

// The delete mark is the read mark: QxWait_Scan skips deleted records and QxWait_Gelesene lists
// them. satzlock takes no area, so the inbox has to be selected first; callers that need their own
// selection keep it with KeepArea.
void sperrenUndLoeschen(table::WorkArea& a) {
  table::selectArea(a.number());
  if (!satzlock()) return;
  a.deleteRecord();
  a.unlock();
}

bool aktiv(const Value& task) {
  if (!task.isObject()) return false;
  try {
    return lang::objectGet(task, "active").isTrue();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// The result is empty as long as the task has no form yet, also when reading the member throws.
// fensterOeffnen relies on this when it polls for the form.
Value taskFormular(const Value& task) {
  if (!task.isObject()) return {};
  try {
    return lang::objectGet(task, "oProjekt");
  } catch (const std::exception&) {
    return {};
  }
}

void fensterAuffrischen(const Value& task) {
  const Value form = taskFormular(task);
  if (!form.isObject()) return;
  Value fenster;
  try {
    fenster = lang::objectGet(form, "HauptDialog");
  } catch (const std::exception&) {
    return;
  }
  // The events are posted rather than the dialog called directly, because the caller runs in the
  // monitor's thread and the window in its own.
  if (gui::PartRef p = gui::partOf(fenster)) {
    p->post(gui::ev::kUser, Value(kRefresh), Value());
    p->post(gui::ev::kUser, Value(kTitel), Value());
  }
}

// Returns 0 when a new task was started, 1 when the caller should refresh the window already
// there, and -1 when QxTaskCreate gives no number.
int fensterOeffnen(Value& task) {
  Value slots[7] = {Value("QxWait_Display()"), Value(), Value(), Value(), Value("QXMO_MSGDISPLAY.MSK"), Value(), Value()};
  Value* ptr[7];
  for (int i = 0; i < 7; ++i) ptr[i] = &slots[i];
  // Bit 6 of the mask stands for slots[6], the one argument passed by reference; the new task is
  // read from it after the call.
  lang::Args a(ptr, 7, 1u << 6);
  const Value nRet = lang::callFunction("QxTaskCreate", a);
  task = slots[6];
  if (!nRet.isNumber()) return -1;
  const int r = static_cast<int>(nRet.asInt());
  if (r == 0)
    // The task's form appears within ten seconds, or the task is kept without.
    for (int i = 0; i < 100 && task.isObject() && !taskFormular(task).isObject(); ++i) lang::sleepHundredths(10);
  return r;
}

std::recursive_mutex& nachrichtenMutex() {
  static std::recursive_mutex m;
  return m;
}

// Text and count are read and reset under one lock, so a message that the scan adds from its
// thread cannot fall between reading and clearing. Without a monitor the result is an empty text
// and 0.
std::pair<std::string, int> nachrichtenNehmen() {
  const Value mon = monitorObjekt();
  if (!mon.isObject()) return {};
  std::lock_guard<std::recursive_mutex> l(nachrichtenMutex());
  std::pair<std::string, int> r{text(mon, "cMsgText"), static_cast<int>(get(mon, "nMSGAnzahl").asInt())};
  set(mon, "cMsgText", Value(""));
  set(mon, "nMSGAnzahl", Value(0));
  return r;
}

// For example 20261216, 09:30:00, 002, Kalender and a text give "Mi 16.12./09:30 002 Kalender: "
// and the text. A date that yields day number 0 gets two blanks for the weekday, which keeps the
// width.
std::string anzeigeZeile(const std::string& datorig, const std::string& zeitorig, const std::string& ersteller,
                         const std::string& name, const std::string& text) {
  const std::int32_t tag = lang::stod(datorig);
  const std::string wochentag = tag ? lang::dayName(tag).substr(0, 2) : std::string("  ");
  return wochentag + " " + datlang(datorig).substr(0, 6) + "/" + zeitorig.substr(0, std::min<std::size_t>(5, zeitorig.size())) +
         " " + ersteller + " " + name + ": " + text;
}

int QxWait_Check() {
  const Value mon = monitorObjekt();
  if (!mon.isObject()) return 0;
  if (!table::areaByAlias("WAIT")) {
    table::KeepArea keep;
    if (QxWait_OpenDBF(rtrim(text(mon, "cUserNr"))) == -1) return 0;
  }
  table::WorkArea* w = table::areaByAlias("WAIT");
  if (!w) return 0;
  const std::uint32_t n = w->lastRec();
  const std::string naechste = text(mon, "cNaechsteNachricht");
  // Times are compared as text, which works because they are fixed-width hours, minutes and
  // seconds: a next message at 09:15:00 is due once jetzt() gives 09:20:00. An empty
  // cNaechsteNachricht means that nothing more is waiting today.
  if (get(mon, "nLastRecWait").asInt() != static_cast<long long>(n) || (!naechste.empty() && naechste <= jetzt())) {
    set(mon, "nLastRecWait", Value::integer(n));
    // n was read before the scan, so a record appended to this inbox during it makes the counts
    // differ and the next check scans again.
    QxWait_Scan();
  }
  if (get(mon, "nBNewsStatus").asInt() == 1) {
    const Value e = get(mon, "aBrNewsEinstellungen");
    // Counts from 1; an element beyond the end, or settings that are no array, give an empty
    // value.
    auto el = [&](std::size_t i) {
      return e.isArray() && e.arr().items.size() >= i ? e.arr().items[i - 1] : Value();
    };
    Value text = el(1);
    if (text.isText() && text.text().empty()) text = Value();
    lang::callFunction("SetAllBreakingNews", {text, Value("QxWait_DisplayBNews()"), el(2), el(3)});
  }
  return 0;
}

std::string QxWait_Scan() {
  const Value mon = monitorObjekt();
  table::WorkArea* w = table::areaByAlias("WAIT");
  if (!mon.isObject() || !w) return "MSG Scan *keine vorhanden*";
  table::KeepArea keep;
  const Value ini = INIRead("QxMonitor.INI");
  set(mon, "cNaechsteNachricht", Value(""));
  // Date and time are taken once, so all records of this pass are measured against the same
  // moment.
  const std::string heute = heuteKurz(), jetztZeit = jetzt();
  const bool eigeneFunktion = get(mon, "tfBrNewsEigFct").isTrue();
  const bool emailAus = schalter(mon, "WAIT-EMAIL") == "J";
  int normal = 0, news = 0;
  std::string naechste;
  GeloeschteSehen sehen;
  for (w->goTop(); !w->eof(); w->skip(1)) {
    if (w->deleted()) continue;
    const std::string dat = w->get("DATNACHR").text();
    // Dates are year, month, day as text, so comparing the text compares the dates. Messages for
    // later days do not enter cNaechsteNachricht, which holds a time of today only.
    if (dat > heute) continue;
    const std::string zeit = w->get("ZEITNACHR").text();
    if (dat == heute && zeit > jetztZeit) {
      // Keeps the earliest time still to come: at 09:00:00, records for 10:05:00 and 09:15:00
      // leave 09:15:00, whatever their order.
      if (naechste.empty() || naechste > zeit) naechste = zeit;
      continue;
    }
    const Block b = lesen(DBTRead(w->get("SNRTEXT").asInt(), "DBTWAIT"));
    const std::string ersteller = w->get("ERSTELLER").text();
    if (!trim(b.rantwort).empty() && !trim(ersteller).empty()) {
      // The reply goes back to the sender: who read it, and when.
      Nachricht r;
      r.user = trim(ersteller);
      r.art = "RUECK";
      r.ersteller = trim(text(mon, "cUserNr"));
      r.name = rtrim(text(mon, "cUserName"));
      r.text = heuteLang() + " " + jetzt().substr(0, 5) + "  " + b.name + " " + ersteller + " " + b.rantwort;
      // Writing the reply may move the record pointer, so the position is noted and restored; the
      // steps below still read and delete the current record.
      const std::uint32_t hier = w->recno();
      QxWait_writeMsg(r);
      w->goTo(hier);
    }
    // With nBNewsStatus 2 breaking news are not set apart but run on below as ordinary messages,
    // counted and shown in the window.
    if (b.art.rfind("BNEWS-", 0) == 0 && get(mon, "nBNewsStatus").asInt() != 2) {
      set(mon, "aBrNewsEinstellungen", [&] {
        // The rest of the type after "BNEWS-" is the key in the section BNEWS. A value that is no
        // array becomes an empty one, so QxWait_Check then passes empty settings.
        const Value v = literalWert(INIFindOhne(ini, Value("BNEWS"), b.art.substr(6)));
        return v.isArray() ? v : Value::newArray();
      }());
      ++news;
      // With tfBrNewsEigFct set, the text is neither collected nor the record marked read here.
      if (!eigeneFunktion) {
        {
          std::lock_guard<std::recursive_mutex> l(nachrichtenMutex());
          set(mon, "cMsgText", Value(davor(b.text, text(mon, "cMsgText"), true)));
        }
        sperrenUndLoeschen(*w);
      }
      set(mon, "nBNewsStatus", Value(1));
      continue;
    }
    // With WAIT-EMAIL at "J", e-mail notices are marked read without being shown or counted;
    // QxWait_Gelesene still lists them.
    if (!(emailAus && b.art == "EMAIL")) {
      const std::string zeile =
          anzeigeZeile(w->get("DATORIG").text(), w->get("ZEITORIG").text(), ersteller, b.name, b.text);
      ++normal;
      std::lock_guard<std::recursive_mutex> l(nachrichtenMutex());
      set(mon, "cMsgText", Value(davor(zeile, text(mon, "cMsgText"), false)));
    }
    sperrenUndLoeschen(*w);
  }
  set(mon, "cNaechsteNachricht", Value(naechste));
  {
    // The count is added to, not replaced, because messages not yet cleared by the window are
    // still in the text: 3 waiting and 1 new give 4.
    std::lock_guard<std::recursive_mutex> l(nachrichtenMutex());
    set(mon, "nMSGAnzahl", Value::integer(get(mon, "nMSGAnzahl").asInt() + normal));
  }
  if (normal == 0 && news == 0) return "MSG Scan *keine vorhanden*";
  // WAIT-DEAKTIV holds back sound and window only; text and count have already been updated above.
  if (normal > 0 && schalter(mon, "WAIT-DEAKTIV") != "J") {
    // With a WAV file the player sleeps for the play time, so the window opens after that wait.
    if (schalter(mon, "WAIT-STUMM") != "J") QxWait_Player();
    Value task;
    const int nRet = fensterOeffnen(task);
    if (nRet == 0) {
      set(mon, "oMSGTask", task);
      // The form is checked again because fensterOeffnen also returns 0 when it did not appear in
      // time.
      if (taskFormular(task).isObject() && schalter(mon, "WAIT-HINTERGRUND") != "J")
        lang::callFunction("WinToFront", {lang::objectGet(taskFormular(task), "HauptDialog")});
    } else if (nRet == 1) {
      // If the call handed back no task object, the one remembered from the last opening is used.
      fensterAuffrischen(task.isObject() ? task : get(mon, "oMSGTask"));
    }
  } else if (normal == 0 && news > 0 && !eigeneFunktion && aktiv(get(mon, "oMSGTask"))) {
    fensterAuffrischen(get(mon, "oMSGTask"));
  }
  return "WAIT Scan";
}

Value QXWait_Display() {
  lang::PrivateScope scope;
  // The form leaves the user's choice in this private variable, so it must exist before the form
  // runs and be read before the scope ends.
  lang::declarePrivate("cLoopPara", Value(""));
  lang::callFunction("QXPROJEKT", {Value("QXMO_MSGDISPLAY.MSK")});
  // Called only to clear the collected text and count once the form has returned; the result is
  // not needed.
  nachrichtenNehmen();
  Value loop;
  lang::tryGetVariable("cLoopPara", loop);
  const std::string wahl = loop.isText() ? lang::upperText(rtrim(loop.text())) : std::string();
  auto publicText = [](const char* n) {
    Value v;
    return lang::tryGetVariable(n, v) && v.isText() ? v.text() : std::string();
  };
  if (wahl == "EMAIL") {
    std::string befehl = "/D=" + publicText("cQXLaufwerk") + "/S=E/1/P=";
    Value snr;
    if (lang::tryGetVariable("cp_sbsnr", snr)) befehl += snr.isText() ? snr.text() : lang::callFunction("StrTrim", {snr}).text();
    befehl += WeitereStartParameter() + "/TAG=" + publicText("cp_datum");
    // The company is passed on only if this program was itself started with a /F= parameter.
    if (lang::upperText(publicText("CP_START")).find("/F=") != std::string::npos) befehl += "/F=" + publicText("cQXFirma");
    lang::callFunction("QxTaskCreate", {Value(befehl), Value(), Value(), Value(), Value("QXEMAIL_BROWSER.MSK")});
  } else if (wahl == "SENDEN") {
    QxWait_Send();
  }
  return Value();
}

int QxWait_Gelesene() {
  lang::callFunction("Passw_Sperre", {Value("X"), Value("X"), Value("X"), Value("X"), Value("X")});
  lang::PrivateScope scope;
  lang::declarePrivate("cNachrichtenText", Value(""));
  lang::declarePrivate("nAnzNachrichten", Value(0));
  Value sbnr;
  lang::tryGetVariable("cp_sbnr", sbnr);
  QxWait_OpenDBF(sbnr.isText() ? sbnr.text() : std::string());
  const Value mon = monitorObjekt();
  const bool eigeneFunktion = mon.isObject() && get(mon, "tfBrNewsEigFct").isTrue();
  std::string gesamt;
  int anzahl = 0;
  if (table::WorkArea* w = table::areaByAlias("WAIT")) {
    // Ends with this block, so the thread's own setting is back before the form opens.
    GeloeschteSehen sehen;
    for (w->goTop(); !w->eof(); w->skip(1)) {
      // The reverse of the scan's test: only records marked read count, and those with a blank
      // KENNUNG are left out.
      if (!w->deleted() || rtrim(w->get("KENNUNG").text()).empty()) continue;
      const Block b = lesen(DBTRead(w->get("SNRTEXT").asInt(), "DBTWAIT"));
      std::string eintrag;
      if (b.art.rfind("BNEWS-", 0) == 0) {
        if (eigeneFunktion) continue;
        gesamt = davor(b.text, gesamt, true);
      } else {
        gesamt = davor(anzeigeZeile(w->get("DATORIG").text(), w->get("ZEITORIG").text(), w->get("ERSTELLER").text(),
                                    b.name, b.text),
                       gesamt, false);
      }
      ++anzahl;
    }
  }
  // Drops the CR LF after the oldest entry; with no entries the text is empty and stays so.
  if (gesamt.size() >= 2) gesamt.resize(gesamt.size() - 2);
  lang::setVariable("cNachrichtenText", Value(gesamt));
  lang::setVariable("nAnzNachrichten", Value(anzahl));
  lang::callFunction("QXPROJEKT", {Value("QxMo_AltMsgDisplay.MSK")});
  return 0;
}

}  // namespace qx::monitor

QX_FUNCTION(QxWait_Check) { return qx::Value(qx::monitor::QxWait_Check()); }
QX_FUNCTION(QxWait_Scan) { return qx::Value(qx::monitor::QxWait_Scan()); }
// fensterOeffnen gives this function to QxTaskCreate by name, as text, so a new name has to be
// changed there too.
QX_FUNCTION(QXWait_Display) { return qx::monitor::QXWait_Display(); }
QX_FUNCTION(QxWait_Gelesene) { return qx::Value(qx::monitor::QxWait_Gelesene()); }
