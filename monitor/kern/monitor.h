// The monitor object: one per program instance or host instance, in the
// public oQxMonitor.  Its members are held by name (each read or write takes
// the object's own lock), so the cycle, the mail and socket tasks and the
// accounting program's monitor commands may touch them from their threads;
// `mutex` is held over whole changes that replace several members at once
// (a load of the command list) and over the mail queues.
//
// Files of this folder:
//   monitor.cpp       the class, init, AttributeLoad, saveUserDBI,
//                     setzeEinlesenGlobal, BefehlsKatAktiv
//   laden.cpp         BefehleLoad, BefehleRefresh (the command list)
//   zyklus.cpp        Befehle, TaskZyklus, ZeitPlanDef (the cycle)
//   aufzeichnung.cpp  Aufzeichnung, QxMemoReadB2Array, the log displays
//   start.cpp         QxMonitorStart, the host instance and its guard
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/lang/classes.h"
#include "platform/lang/value.h"

namespace qx::os {
class File;
}

namespace qx::monitor {

using lang::Value;

// The program clock's date and time in seconds, for comparing.
long long monitorStempel();

class QxMonitor : public lang::Object {
 public:
  std::recursive_mutex mutex;
  // The target's job lock while this instance holds it (TaskZyklus): the
  // jobs of a clerk or a host run in one instance at a time.
  std::shared_ptr<os::File> jobSperre;
  bool jobSperreGemeldet = false;
  // When this instance began (seconds of the program clock): a start job
  // another instance of the target ran since then counts as run here too.
  long long beginn = monitorStempel();
  // What the target's jobs have done, by job (command, parameters and
  // clause): when (monitorStempel) and the list's date and time texts.
  // The holder of the job lock keeps it in the lock file, where an
  // instance that takes the lock over reads it.
  struct JobStand {
    long long stempel = 0;
    std::string datum, zeit;
  };
  std::map<std::string, JobStand> jobStand;
};

const lang::ClassDef& qxMonitorClass();
// A new monitor object (init run with the run state; nil: 0).
Value newMonitor(const Value& runState = {});
// The monitor of the value, nullptr when it is none.
QxMonitor* asMonitor(const Value& v);

// Member access by name.
Value get(const Value& mon, std::string_view member);
std::string text(const Value& mon, std::string_view member);
void set(const Value& mon, std::string_view member, Value v);

// "QXMONITOR-H-<host>" or "QXMONITOR-U-<user>": the target's name stem.
std::string zielName(const Value& mon);
// The target's command file name in QXMO_DBI: zielName + ".DBI".
std::string befehlsDatei(const Value& mon);

// The methods, also reachable as o:method().
Value AttributeLoad(const Value& mon);
int saveUserDBI(const Value& mon);
int setzeEinlesenGlobal(const Value& mon, bool suspend);
int BefehlsKatAktiv(const Value& mon, const std::string& kat, const Value& state);
Value BefehleLoad(const Value& mon, bool startLoad = true);
Value BefehleRefresh(const Value& mon);
Value Befehle(const Value& mon);
bool TaskZyklus(const Value& mon);
bool ZeitPlanDef(const Value& mon, const Value& plan, const std::string& lastDate, const std::string& lastTime);
int Aufzeichnung(const Value& mon, const std::string& message, int category, bool withDuration = true,
                 bool withHeader = true);

// Appends a log entry to the file, or starts the file with it when it was
// last written on another day than `tag` (YYYYMMDD); the mail tasks' logs
// share the files and their lock.  The duration suffix of an entry for the
// seconds since its job began ("  SS Sek", "  MM Min SS Sek", "  HH Std MM Min").
void logSchreiben(const std::string& file, const std::string& entry, const std::string& tag);
std::string logDauer(int seconds);

// Seconds since midnight of a time text HH:MM:SS or HH:MM ("" gives 0).
int sekunden(std::string_view time);
// The clock's time of day as HH:MM:SS and today's date text.
std::string jetzt();
std::string heuteText();
// The start line of the program (CP_START).
std::string startZeile();

}  // namespace qx::monitor
