// What every monitor command of the accounting program shares: the monitor
// object of the instance (public oQxMonitor), its log, its lock, and the
// arguments' defaults.  The accounting reaches the monitor library by name
// only: the object's members and methods are looked up at run time.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/lang/registry.h"
#include "platform/lang/value.h"

namespace qx::fibu::befehle {

using lang::Value;

// The public oQxMonitor; nil when the instance runs no monitor.
Value monitorObjekt();
// oQxMonitor:Aufzeichnung(text, category, withDuration); false without monitor.
bool aufzeichnen(const std::string& text, int kategorie, bool mitDauer = true);
// Runs fn under the monitor object's lock (the lock its load and its mail
// tasks hold while they change the queues).  Without a monitor fn runs alone.
void unterSperre(const Value& mon, const std::function<void()>& fn);

// Argument i as text / number / logical; nil (or another type) gives the default.
std::string textArg(lang::Args& a, std::size_t i, std::string_view dflt = {});
double zahlArg(lang::Args& a, std::size_t i, double dflt = 0);
bool logischArg(lang::Args& a, std::size_t i, bool dflt);

// A value as a log line shows it: texts as they are, nil empty, numbers
// without leading blanks, the rest as its literal.
std::string alsText(const Value& v);
// A whole number without decimals ("%.0f").
std::string zahlText(double n);

// Element i (0-based) of an array value; nil beyond its end or for a
// value that is no array.
Value element(const Value& a, std::size_t i);

}  // namespace qx::fibu::befehle
