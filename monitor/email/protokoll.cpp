// The mail task's logs and the progress display of its task form.
//
// Log file: <folder><prefix><DD>.LOG, DD the day of the working date; the
// folder is cLogDir in a host instance, cLogDirLocal in a user instance.
// Categories 1-4 share their files with the monitor's own log; 5 and 6
// (events, server messages) have files per account and are written only
// when switched on in [ADMIN].
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/datum.h"
#include "monitor/email/email.h"
#include "monitor/kern/monitor.h"
#include "platform/lang/args.h"
#include "platform/lang/dates.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "basics/function/helpers/dateiart.h"

namespace qx::monitor::email {

namespace {

// kat counts from 1, so category 5 reads the fifth row of aLog and takes its second element. A
// category out of range or a row of another shape gives an empty prefix, and the log name is then
// just folder, day and ".LOG".
std::string prefix(const Value& o, int kat) {
  const Value a = get(o, "aLog");
  if (!a.isArray() || kat < 1 || static_cast<std::size_t>(kat) > a.arr().items.size()) return {};
  const Value& row = a.arr().items[kat - 1];
  return row.isArray() && row.arr().items.size() >= 2 && row.arr().items[1].isText() ? row.arr().items[1].text()
                                                                                     : std::string();
}

// The search resumes where the last match was cut out, so adjacent copies all go. was must not be
// empty: an empty text matches everywhere and the loop would not end.
void entfernen(std::string& t, std::string_view was) {
  for (std::size_t p = t.find(was); p != std::string::npos; p = t.find(was, p)) t.erase(p, was.size());
}

Value element(const Value& o, std::size_t i) {
  const Value bar = get(o, "aProgressbar");
  return bar.isArray() && bar.arr().items.size() > i ? bar.arr().items[i] : Value();
}

// element() gives an empty Value when the form has no such part, and the call is then skipped.
void aufrufen(const Value& e, std::string_view method, Value arg) {
  if (!e.isObject()) return;
  lang::ArgList a{std::move(arg)};
  lang::objectCall(e, method, a);
}

// The cast drops the fraction, so 3.0 becomes "3", where a double would print as "3.000000".
std::string ohneNull(double n) { return std::to_string(static_cast<long long>(n)); }

}  // namespace

std::string dauerZusatz(int s) {
  // Both times count from midnight, so a task running past it gives a negative difference: start
  // 86390, now 10 gives -86380, corrected to 20 seconds.
  if (s < 0) s += 86400;
  return s == 0 ? std::string() : logDauer(s);
}

// Without mitDatum the message is written as it stands: no stamp, no added line end, and mitDauer
// has no effect.
int Aufzeichnung(const Value& o, const std::string& message, int kat, bool mitDauer, bool mitDatum) {
  if (kat == 5 && !wahr(o, "tfLogEreignisAktiv")) return 0;
  if (kat == 6 && !wahr(o, "tfLogServerAktiv")) return 0;
  const int e = static_cast<int>(lang::clock().secondsSinceMidnight()) - sekunden(text(o, "cTaskTime"));
  const std::string datum = publicText("cp_datum");
  const std::string file = text(o, text(o, "cHost").empty() ? "cLogDirLocal" : "cLogDir") + prefix(o, kat) +
                           datum.substr(0, 2) + ".LOG";
  std::string t = message;
  if (mitDatum) {
    const std::int32_t heute = lang::today();
    t = lang::dayName(heute).substr(0, 2) + " " + lang::dateToText(heute) + "  " + jetzt() + "  " + message +
        (mitDauer ? dauerZusatz(e) : std::string());
    // A line break anywhere in the message, not just at its end, suppresses the added one.
    if (message.find('\n') == std::string::npos) t += "\r\n";
  }
  logSchreiben(file, t, datkurz(datum));
  if (kat == 4) set(o, "cLetzterFehler", Value(t));
  return 0;
}

Value write(const Value& o, const std::string& message, bool ereignis) {
  if (message.empty()) return o;
  std::string t = message;
  const std::string nr = "(" + ohneNull(zahl(o, "nThreadNr")) + ") ";
  if (ereignis) {
    entfernen(t, ":ENDE: ");
    Aufzeichnung(o, nr + t, 5, false);
  } else {
    // Aufzeichnung ends a line itself only when the message holds no "\n", so the pairs are
    // removed first to keep one entry on one line.
    entfernen(t, "\r\n");
    Aufzeichnung(o, nr + t, 6, false);
  }
  return o;
}

Value refreshProgress(const Value& o, bool alle) {
  if (text(o, "cHost").empty()) return o;
  const Value orig = get(o, "aProgressOrigSize");
  const double w0 = orig.isArray() && orig.arr().items.size() >= 2 ? orig.arr().items[0].asDouble() : 0;
  const Value h0 = orig.isArray() && orig.arr().items.size() >= 2 ? orig.arr().items[1] : Value(0);
  const double total = zahl(o, "nSizeZuVerarbeiten");
  // The bar grows in proportion to the bytes done: full width 200, total 1000 and 250 done give
  // 50. A total of 0 gives width 0 instead of a division by zero.
  const double w = total == 0 ? 0 : w0 / total * zahl(o, "nSizeVerarbeitet");
  aufrufen(element(o, 1), "setSize", Value::array({Value(w), h0}));
  if (alle) {
    aufrufen(element(o, 0), "setCaption",
             Value(ohneNull(zahl(o, "nAktuelleEmail")) + "/" + ohneNull(zahl(o, "nAnzZuVerarbeiten"))));
    aufrufen(element(o, 1), "setColorBG", get(o, "nProgressFarbe"));
    aufrufen(element(o, 2), "setCaption", Value(text(o, "cProgressCaption")));
  }
  return o;
}

Value resetProgress(const Value& o) {
  for (const char* n : {"nAktuelleEmail", "nAnzZuVerarbeiten", "nSizeZuVerarbeiten", "nSizeVerarbeitet"})
    set(o, n, Value(0));
  set(o, "nProgressFarbe", Value(12));
  set(o, "cProgressCaption", Value("Inaktiv"));
  // The fields must be set before this call, which draws from them: "0/0" and a bar of width 0.
  return refreshProgress(o, true);
}

}  // namespace qx::monitor::email

using qx::lang::Value;

// StatusMessage(cText): appends the text to the file cStatusFile when the
// caller's cStatus is "ON".  Returns "".
QX_FUNCTION(StatusMessage) {
  Value status, file;
  qx::lang::tryGetVariable("cStatus", status);
  qx::lang::tryGetVariable("cStatusFile", file);
  // The comparison is exact, so "on" writes nothing.
  if (status.isText() && status.text() == "ON" && file.isText())
    qx::QxStrfile(qx::lang::args::textOr(args[0]) + "\r\n", file.text(), true);
  return Value("");
}
