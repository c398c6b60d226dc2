// The monitor object: its members, init and the settings read from the
// target's command file.
#include "monitor/kern/monitor.h"
#include "monitor/kern/texte.h"

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/param.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_dbf.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/lang/dates.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::monitor {

namespace {

// The log categories: {category name, file prefix}; the row number is the
// category number the callers of Aufzeichnung pass.
Value logKategorien() {
  // Row 1 is the protocol log and row 4 the error list that AttributeLoad writes to, so a new
  // category goes at the end: inserted earlier, it would shift the numbers the callers pass.
  static const char* const rows[][2] = {{"Protokoll", "QxMonitor_Protokoll"},
                                        {"Posteingang", "QxMonitor_PostEin"},
                                        {"Postausgang", "QxMonitor_PostAus"},
                                        {"Fehlerliste", "QxMonitor_Fehler"},
                                        {"Ereignisse", "QxMonitor_Ereignis"},
                                        {"Mail-Servermeldung", "QxMonitor_Server"},
                                        {"Outlook-Debug Meldungen", "QxMonitor_Debug"},
                                        {"Im Zugriff", "QxMonitor_Netfile"},
                                        {"Webkanal", "QxMonitor_Webkanal"},
                                        {"Socket", "QxMonitor_Socket"},
                                        {"Transfer", "QxMonitor_Transfer"}};
  Value a = Value::newArray();
  for (const auto& r : rows) a.arr().items.push_back(Value::array({Value(r[0]), Value(r[1])}));
  return a;
}

// Elements nobody has filled are nil, which the loops over mail slots take as "slot not in use".
Value leere(std::size_t n) { return Value::newArray(n); }

// The members in declaration order with the value a new object holds
// before init runs.
const char* const kMembers[] = {
    "oQXHaupt",       "oProjekt",           "Ende",
    "nSeconds",       "cAktLaufTitel",      "dStartDate",
    "cStartTime",     "dCheckDate",         "cCheckTime",
    "cUserNr",        "cUserName",          "cUserGruppe",
    "cHost",          "aUserDBI",           "aBefehle",
    "cTime",          "cDBIFileTime",       "okHost",
    "cLetzteEmailFehler", "cTextKonto",     "aEmail",
    "nEmailEinlesenAllgThread", "aLog",     "cLogDir",
    "cLogDirLocal",   "tfLogServerAktiv",   "tfLogEreignisAktiv",
    "aSocketThreads", "oAktiverSocket",     "nAktiverSocket",
    "nSocketTimeOut", "aPruefSocketServer", "cNaechsteNachricht",
    "oMSGTask",       "cMsgText",           "nMSGAnzahl",
    "nLastRecWait",   "tfBrNewsEigFct",     "aBrNewsEinstellungen",
    "nBNewsStatus",   "tfEigenschaftenGesperrt", "tfMenuEigenschaften",
    "cCommDatei",     "aADS",               "oOutLook",
    "nAktiv",         "tfQxAdmin",          "aUserVars",
    "aKategorien"};

// A switch that is absent gives "", and init relies on that to fall back to the login's values.
// From "/HOST=lager/USERNR=012" the key "/HOST=" gives "lager".
std::string startWert(std::string_view key) { return GetParameterWertVon(startZeile(), key); }

// aBefehle is not set here and stays nil until the command list is loaded. The folders and the
// command file stay empty until AttributeLoad fills them.
void init(const Value& self, const Value& runState) {
  const Value state = runState.isNumber() ? runState : Value(0);
  set(self, "oProjekt", Value());
  set(self, "Ende", Value(false));
  set(self, "nSeconds", Value(static_cast<int>(lang::clock().secondsSinceMidnight())));
  set(self, "cAktLaufTitel", Value(""));
  set(self, "dStartDate", Value::date(lang::today()));
  set(self, "cStartTime", Value(jetzt()));
  set(self, "dCheckDate", Value::date(lang::today()));
  set(self, "cCheckTime", Value(""));
  set(self, "cDBIFileTime", Value(""));
  set(self, "cUserNr", Value(startWert("/USERNR=")));
  set(self, "cUserName", Value(startWert("/USERNAME=")));
  set(self, "cUserGruppe", publicValue("CP_SBGruppe"));
  set(self, "cHost", Value(startWert("/HOST=")));
  set(self, "oMSGTask", Value());
  set(self, "cMsgText", Value(""));
  set(self, "nMSGAnzahl", Value(0));
  set(self, "oQXHaupt", publicValue("oQXHaupt"));
  set(self, "cLetzteEmailFehler", Value(""));
  set(self, "cNaechsteNachricht", Value(""));
  set(self, "nBNewsStatus", Value(0));
  set(self, "tfBrNewsEigFct", Value(false));
  set(self, "aEmail", leere(5));
  set(self, "nEmailEinlesenAllgThread", Value(0));
  set(self, "aSocketThreads", leere(5));
  set(self, "oAktiverSocket", Value());
  set(self, "nAktiverSocket", Value(0));
  set(self, "nSocketTimeOut", Value(0));
  set(self, "tfMenuEigenschaften", Value(false));
  set(self, "tfEigenschaftenGesperrt", Value(false));
  set(self, "cCommDatei", Value(""));
  set(self, "nAktiv", state);
  set(self, "tfQxAdmin", Value(false));
  set(self, "aUserVars", leere(0));
  set(self, "aKategorien", leere(0));
  // The start switch wins over the login. Only the fallback is put in upper case: cp_sbnr "abc"
  // becomes "ABC", while a number given by /USERNR= is kept as written. The result goes into the
  // command file's name.
  if (text(self, "cUserNr").empty()) set(self, "cUserNr", Value(lang::upperText(publicText("cp_sbnr"))));
  if (text(self, "cUserName").empty()) set(self, "cUserName", publicValue("cp_sbname"));
  set(self, "aADS", leere(0));
  set(self, "aUserDBI", leere(0));
  set(self, "cLogDir", Value(""));
  set(self, "cLogDirLocal", Value(""));
  set(self, "aLog", logKategorien());
  set(self, "cTextKonto", Value(""));
  set(self, "nLastRecWait", Value(0));
  set(self, "aPruefSocketServer", leere(0));
}

// The value shares the object, it is no copy. shared_from_this needs an object already owned by a
// shared pointer, so this cannot be used from a constructor.
Value selfOf(QxMonitor& m) { return Value(lang::ObjectRef(m.shared_from_this())); }


// A missing key and a value that is not text both give "", so callers need only test for empty.
std::string iniText(const Value& ini, std::string_view section, std::string_view key) {
  const Value v = INIFind(ini, Value(std::string(section)), key);
  return v.isText() ? v.text() : std::string();
}

// The folder of the central log files when [ADMIN] LOG-DIR names none:
// EMAIL\LOG beside the company folders.
std::string standardLogDir() {
  const std::string firma = lang::upperText(publicText("cQXFirma"));
  // Without a company the search below must not run: an empty name matches at position 0 and would
  // put EMAIL\LOG in front of the path.
  if (firma.empty()) return publicText("cQXLaufwerk") + "\\QX5\\EMAIL\\LOG\\";
  std::string dir = lang::upperText(publicText("cQXVerzeichnis"));
  if (dir.empty()) dir = lang::upperText(publicText("cQXVerzeichniss"));
  const auto at = dir.find(firma);
  if (at != std::string::npos) dir.replace(at, firma.size(), "EMAIL\\LOG");
  return publicText("cQXLaufwerk") + dir;
}

// Makes the members and methods reachable by name. Each lambda only turns the argument list into
// the parameters of the free function and supplies the defaults, so C++ callers and callers by
// name run the same code.
void build() {
  lang::ClassBuilder<QxMonitor> b("QxMonitor");
  for (const char* name : kMembers) b.var(name);
  b.method("init", [](QxMonitor& m, lang::Args& a) {
    init(selfOf(m), a[0]);
    return selfOf(m);
  });
  b.method("Befehle", [](QxMonitor& m, lang::Args&) { return Befehle(selfOf(m)); });
  b.method("AttributeLoad", [](QxMonitor& m, lang::Args&) { return AttributeLoad(selfOf(m)); });
  // Only an explicit .F. asks for a load that is not the start load; a missing argument or one of
  // another type counts as true.
  b.method("BefehleLoad", [](QxMonitor& m, lang::Args& a) {
    return BefehleLoad(selfOf(m), !a[0].isLogical() || a[0].logical());
  });
  b.method("BefehleRefresh", [](QxMonitor& m, lang::Args&) { return BefehleRefresh(selfOf(m)); });
  b.method("TaskZyklus", [](QxMonitor& m, lang::Args&) { return Value(TaskZyklus(selfOf(m))); });
  // A message that is not text is logged as an empty one, the category defaults to 1, and both
  // switches are on unless .F. is passed.
  b.method("Aufzeichnung", [](QxMonitor& m, lang::Args& a) {
    const std::string msg = a[0].isText() ? a[0].text() : std::string();
    return Value(Aufzeichnung(selfOf(m), msg, static_cast<int>(lang::args::intOr(a[1], 1)),
                              !a[2].isLogical() || a[2].logical(), !a[3].isLogical() || a[3].logical()));
  });
  b.method("ZeitPlanDef", [](QxMonitor& m, lang::Args& a) {
    return Value(ZeitPlanDef(selfOf(m), a[0], a[1].isText() ? a[1].text() : std::string(),
                             a[2].isText() ? a[2].text() : std::string()));
  });
  b.method("setzeEinlesenGlobal", [](QxMonitor& m, lang::Args& a) {
    return Value(setzeEinlesenGlobal(selfOf(m), a[0].isTrue()));
  });
  // Runs a block under the object's lock: callers by name (the monitor commands that fill the mail queues) take the lock the load and the mail tasks hold.
  b.method("Gesperrt", [](QxMonitor& m, lang::Args& a) { std::lock_guard lk(m.mutex); lang::Args none(nullptr, 0); return a[0].isBlock() ? a[0].block()->call(none) : Value(); });
  b.method("saveUserDBI", [](QxMonitor& m, lang::Args&) { return Value(saveUserDBI(selfOf(m))); });
  // The state is handed on unchanged because a value that is not logical has a meaning of its own
  // there: it toggles the category.
  b.method("BefehlsKatAktiv", [](QxMonitor& m, lang::Args& a) {
    return Value(BefehlsKatAktiv(selfOf(m), a[0].isText() ? a[0].text() : std::string(), a[1]));
  });
  b.build();
}

}  // namespace

// The static local makes build run once, at the first call, even with several threads. The name
// looked up must be the one build registers, as the result is dereferenced unchecked.
const lang::ClassDef& qxMonitorClass() {
  static const lang::ClassDef& def = (build(), *lang::findClass("QxMonitor"));
  return def;
}

namespace {
// Forces the registration during static initialization, so that the class can be found by name
// before any C++ code has asked for it.
const bool registered = (qxMonitorClass(), true);
}

// A nil state is passed as no argument at all, and init then takes 0.
Value newMonitor(const Value& runState) {
  Value v[1] = {runState};
  Value* slots[1] = {&v[0]};
  lang::Args a(slots, runState.isNil() ? 0 : 1);
  return qxMonitorClass().newObject(a);
}

// The pointer is borrowed: the caller must hold the value for as long as it uses the pointer.
QxMonitor* asMonitor(const Value& v) {
  return v.isObject() ? dynamic_cast<QxMonitor*>(v.object().get()) : nullptr;
}

Value get(const Value& mon, std::string_view member) { return lang::objectGet(mon, member); }
std::string text(const Value& mon, std::string_view member) {
  const Value v = get(mon, member);
  return v.isText() ? v.text() : std::string();
}
void set(const Value& mon, std::string_view member, Value v) { lang::objectSet(mon, member, std::move(v)); }

std::string startZeile() { return publicText("CP_START"); }

std::string jetzt() { return lang::timeOfDayText(lang::clock().secondsSinceMidnight()); }
std::string heuteText() { return lang::dateToText(lang::today()); }

// Reads two digits each at the fixed positions 0, 3 and 6 and skips other characters, so "08:30"
// gives 8 * 3600 + 30 * 60 = 30600 and " 9:05" gives 32700.
int sekunden(std::string_view t) {
  auto part = [&](std::size_t at) {
    int n = 0;
    for (std::size_t i = at; i < at + 2 && i < t.size(); ++i)
      if (t[i] >= '0' && t[i] <= '9') n = n * 10 + (t[i] - '0');
    return n;
  };
  if (t.empty()) return 0;
  return part(0) * 3600 + (t.size() > 3 ? part(3) * 60 : 0) + (t.size() > 6 ? part(6) : 0);
}

// A host name takes precedence over the user number. The stem names both the command file and the
// .COMM file, so user 007 has QXMONITOR-U-007.DBI and QXMONITOR-U-007.COMM.
std::string zielName(const Value& mon) {
  const std::string host = text(mon, "cHost");
  return "QXMONITOR-" + (host.empty() ? "U-" + texte::trim(text(mon, "cUserNr")) : "H-" + host);
}
std::string befehlsDatei(const Value& mon) { return zielName(mon) + ".DBI"; }

// ---- AttributeLoad -----------------------------------------------------------

namespace {

// An installation whose catalogue has no QXMO_DBI keeps no monitor texts:
// the command file is then looked for as a file.
bool moDbiImKatalog() { return !KatalogEintrag("QXMO_DBI").empty(); }

// Opens the table quietly: the monitor runs in every program instance,
// unattended in a host, and must not stop at a box.  False when it is in
// the catalogue and did not open (the caller logs it).
bool oeffneMoDbi() {
  // True here means "nothing to report", not "open": a caller that needs the table must also check
  // its alias.
  if (!moDbiImKatalog()) return true;
  // The second table is tried even when the first failed, because its call stands before "&& ok";
  // the result is true only when both opened.
  const bool ok = !opendbf("QXMO_DBI", {}, {}, false).empty();
  return !opendbf("QXMO_DBI_", {}, {}, false).empty() && ok;
}
void schliesseMoDbi() {
  lang::callFunction("closedbf", {Value("MO_DBI")});
  lang::callFunction("closedbf", {Value("DBTMO_DBI")});
}

}  // namespace

// Reads the command file while the tables are open, closes them, and then derives the members from
// the array in memory. BefehlsZeile entries are not touched here.
Value AttributeLoad(const Value& mon) {
  std::string dir = iniText(publicValue("aINIQxDateien"), "QXMO_DBI", "DIR");
  if (dir.empty()) dir = iniText(publicValue("aINIFirma"), "QXMO_DBI", "DIR");
  const std::string ntxDir = QxGetDir(dir, "NTX");
  // The index has to exist before the tables are opened below. It is built only when the NTX file
  // is missing, the DBF is there and a QxIndex function is registered.
  if (moDbiImKatalog() && iniText(publicValue("aINIFirma"), "PARAMETER", "ADS-RECHTE") != "ON" &&
      !Qxfile(ntxDir + "QXMO_DBI.NTX") && Qxfile(DirDbf("QXMO_DBI") + "QXMO_DBI.DBF") && lang::isFunction("QxIndex"))
    lang::callFunction("QxIndex", {Value("QXMO_DBI"), Value(false)});
  const bool offen = oeffneMoDbi();
  Value ini = INIReadDBF(befehlsDatei(mon), {}, "MO_DBI", "DBTMO_DBI");
  const bool host = !text(mon, "cHost").empty();
  // The alias is checked besides "offen" because that is also true when the catalogue has no such
  // table. A table that failed to open must not pass for a user without a command file.
  if (!host && offen && table::areaByAlias("MO_DBI") && (!ini.isArray() || ini.arr().items.empty())) {
    // A user without a command file gets one compiled now; the
    // administration side builds it (absent, the user runs without one).
    ini = lang::isFunction("QxMo_CreateUser") ? lang::callFunction("QxMo_CreateUser", {get(mon, "cUserNr")})
                                              : Value();
    if (!ini.isArray()) ini = Value::newArray();
  }
  // With this switch the mail accounts file replaces whatever was read or compiled above.
  if (startZeile().find("MO-EMAIL") != std::string::npos)
    ini = INIReadDBF("QxMKonten.DBI", {}, "MO_DBI", "DBTMO_DBI");
  // From here on aUserDBI is an array, possibly empty, and readers may loop over it without a type
  // check.
  if (!ini.isArray()) ini = Value::newArray();
  set(mon, "aUserDBI", ini);
  schliesseMoDbi();

  set(mon, "tfBrNewsEigFct", Value(!iniText(INIRead("QxMonitor.INI"), "BNEWS", "Funktion").empty()));
  set(mon, "tfLogEreignisAktiv", Value(iniText(ini, "ADMIN", "LOG-EREIGNIS-AKTIV").rfind('J', 0) == 0));
  set(mon, "tfLogServerAktiv", Value(iniText(ini, "ADMIN", "LOG-SERVER-AKTIV").rfind('J', 0) == 0));
  set(mon, "cCommDatei", Value(publicText("cQXLaufwerk") + publicText("cQXHauptVerzeichnis") + zielName(mon) + ".COMM"));
  // Here the value must be exactly "J", while the two log switches above look at the first letter
  // only: "JA" turns a log on but does not open the properties menu.
  if (text(mon, "cUserGruppe") == "A" || iniText(ini, "ADMIN", "EIGENSCHAFTEN") == "J")
    set(mon, "tfMenuEigenschaften", Value(true));
  std::string logDir = iniText(ini, "ADMIN", "LOG-DIR");
  // Only the default folder is created when missing; one named by LOG-DIR is taken as it stands.
  if (logDir.empty()) {
    logDir = standardLogDir();
    if (!Qxfile(logDir)) QxDirMake(logDir);
  }
  set(mon, "cLogDir", Value(logDir));
  std::string local = iniText(ini, "ADMIN", "LOG-DIR-LOCAL");
  set(mon, "cLogDirLocal", Value(local.empty() ? publicText("cQXTemp") : local));
  // Logged last, once both log folders are set, in category 4, the error list. The literal is
  // split after \x94 because the following "ff" would otherwise be read as more hex digits.
  if (!offen) Aufzeichnung(mon, "QXMO_DBI ist nicht zu \x94" "ffnen: " + DirDbf("QXMO_DBI") + "QXMO_DBI.DBF", 4);
  return mon;
}

// ---- saveUserDBI, setzeEinlesenGlobal, BefehlsKatAktiv ------------------------

int saveUserDBI(const Value& mon) {
  oeffneMoDbi();
  // The stored file may have been recompiled since this monitor read it:
  // only the personal section is ours, the rest is taken as it is now.
  Value ini = get(mon, "aUserDBI");
  // When nothing is stored under this name, the array in memory is written as it is.
  Value stored = INIReadDBF(befehlsDatei(mon), {}, "MO_DBI", "DBTMO_DBI");
  if (stored.isArray() && !stored.arr().items.empty() && ini.isArray()) {
    // Example: memory holds the command 'alt' and WAIT-WAVAKTIV=N, the stored file meanwhile has
    // 'neu'. The stored sections without PARAMETER are taken, then the own PARAMETER section is
    // appended, so 'neu' and N are written.
    Value merged = INIDel(stored, "PARAMETER");
    for (const Value& s : ini.arr().items)
      if (s.isArray() && !s.arr().items.empty() && s.arr().items[0].isText() &&
          lang::upperText(s.arr().items[0].text()) == "PARAMETER")
        merged.arr().items.push_back(s);
    ini = merged;
    set(mon, "aUserDBI", ini);
  }
  INIWriteDBF(ini, befehlsDatei(mon), {}, "MO_DBI", "DBTMO_DBI");
  schliesseMoDbi();
  return 0;
}

int setzeEinlesenGlobal(const Value& mon, bool suspend) {
  // The lock covers the slots because the mail tasks use them too. The third element of a slot is
  // its suspend flag; unused slots are nil and are passed over.
  if (QxMonitor* m = asMonitor(mon)) {
    std::lock_guard lk(m->mutex);
    const Value slots = get(mon, "aEmail");
    if (slots.isArray())
      for (const Value& s : slots.arr().items)
        if (s.isArray() && s.arr().items.size() >= 3) s.arr().items[2] = Value(suspend);
  }
  // The form is refreshed after the lock has been released, so its code does not run while other
  // threads wait for the mutex. oProjekt may hold something other than an object, and then there
  // is nothing to refresh.
  const Value form = get(mon, "oProjekt");
  if (form.isObject() && lang::isFunction("Projekt_RefreshObjekt"))
    lang::callFunction("Projekt_RefreshObjekt", {Value("TASKBEREICH-*"), form});
  return 0;
}

// Returns 0 when the category was switched and -1 when the value is no monitor, no categories are
// held or the name is unknown. The name is compared exactly, including case.
int BefehlsKatAktiv(const Value& mon, const std::string& kat, const Value& state) {
  QxMonitor* m = asMonitor(mon);
  if (!m) return -1;
  std::lock_guard lk(m->mutex);
  const Value kats = get(mon, "aKategorien");
  if (!kats.isArray()) return -1;
  // Points into the array that kats keeps alive; nothing may be appended to that array while the
  // pointer is in use.
  Value* entry = nullptr;
  for (Value& k : kats.arr().items)
    if (k.isArray() && k.arr().items.size() >= 2 && k.arr().items[0].isText() && k.arr().items[0].text() == kat) {
      entry = &k;
      break;
    }
  if (!entry) return -1;
  // Without a logical state the category toggles: SOCKET at .T. goes to .F., and a second call
  // brings it back.
  const bool on = state.isLogical() ? state.logical() : !entry->arr().items[1].isTrue();
  entry->arr().items[1] = Value(on);
  // Each entry carries its own copy of the flag in element 5 and its category name in element 6,
  // so both places must change together. The entries are altered in place, which leaves their last
  // run times as they were.
  const Value list = get(mon, "aBefehle");
  if (list.isArray())
    for (const Value& e : list.arr().items)
      if (e.isArray() && e.arr().items.size() >= 7 && e.arr().items[6].isText() && e.arr().items[6].text() == kat)
        e.arr().items[5] = Value(on);
  return 0;
}

}  // namespace qx::monitor
