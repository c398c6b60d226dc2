// The mail task object: its members, the constructor that reads one
// account of the monitor's loaded settings, and the mailbox folders of a
// company.
#include "monitor/email/email.h"

#include <algorithm>
#include "monitor/email/senden.h"
#include "monitor/email/transfer.h"

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/rights/passwort.h"
#include "monitor/kern/monitor.h"
#include "monitor/kern/start.h"
#include "monitor/kern/texte.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"

namespace qx::monitor::email {

namespace {

// The members in declaration order: 37 internal ones, then the 7 public
// counters of the runs (from nAktuelleEmail).
const char* const kMembers[] = {
    "nThreadNr", "cKontoName", "aSMTPDaten", "aPOP3Daten", "cEmailMainDir", "cEmailInDir", "cEmailOutDir",
    "cEmailMsgDir", "nEinstellungenEmailLoeschen", "nEinstellungenTextGroesse", "nEinstellungenMaxImport",
    "nEinstellungenSendMaxAnz", "tfEinstellungenAusgang", "tfEinstellungenOutlook", "tfEinstellungenSBNamen",
    "tfEinstellungenMultipleSB", "nEinstellungenAutoSendMaxSize", "tfEinstellungenAutoSendZip",
    "nEinstellungenEmailGroesse", "tfEinstellungenKeineWaitNachricht", "cEinstellungenEmailBCC",
    "tfEinstellungenImportDeaktiv", "cKontoInhaber", "cDefaultSender", "aProgressbar", "aProgressOrigSize",
    "cTemp", "cHost", "tfLogEreignisAktiv", "tfLogServerAktiv", "cLogDir", "cLogDirLocal", "aLog",
    "cTextKonto", "cLetzterFehler", "nFirma", "tfPWKonto",
    // public
    "nAktuelleEmail", "nAnzZuVerarbeiten", "nSizeZuVerarbeiten", "nSizeVerarbeitet", "nProgressFarbe",
    "cProgressCaption", "cTaskTime"};

// The methods in the order of the class's method table; the run methods of
// the later parts of the gateway join this table under their names.
const char* const kMethods[] = {"init",         "brecheTaskAb",   "getMimeContent",    "SMTPSend",
                                "SMTPSendAttachmentWrapper", "leseEmailsEin", "Transfer", "holeEmails_",
                                "sendeEmails_", "write",          "refreshProgress",   "resetProgress",
                                "holeEmails",   "sendeEmails",    "sendeEmailsAuto",   "sendeEmailsIfFile",
                                "getKontoName", "getFirma",       "setVerzeichnisse",  "Aufzeichnung"};

Value monitorIni() {
  const Value mon = publicValue("oQxMonitor");
  if (!mon.isObject()) return Value::newArray();
  const Value ini = lang::objectGet(mon, "aUserDBI");
  return ini.isArray() ? ini : Value::newArray();
}

std::string iniText(const Value& ini, const Value& section, std::string_view key) {
  const Value v = INIFind(ini, section, key);
  return v.isText() ? v.text() : std::string();
}
double iniZahl(const Value& ini, const Value& section, std::string_view key) {
  const Value v = INIFindNum(ini, section, key);
  return v.isNumber() ? v.asDouble() : 0;
}

// A stored password back in plain form: "..\" and then ".\" mark the
// converted form; both tests run in this order on the current value.
std::string passwortLesen(std::string pw) {
  if (pw.substr(0, 3) == "..\\") pw = qxkonvert(pw.substr(3), 0);
  if (pw.substr(0, 2) == ".\\") pw = qxkonvert(pw.substr(2), 0);
  return pw;
}

int kontoPosition(const Value& ini, const std::string& konto) {
  int n = 0;
  for (const Value& s : ini.arr().items) {
    ++n;
    if (s.isArray() && !s.arr().items.empty() && s.arr().items[0].isText() && s.arr().items[0].text() == konto)
      return n;
  }
  return 0;
}

Value logKategorien(const std::string& konto) {
  const std::string rows[][2] = {{"Protokoll", "QxMonitor_Protokoll"},
                                 {"Posteingang", "QxMonitor_PostEin"},
                                 {"Postausgang", "QxMonitor_PostAus"},
                                 {"Fehlerliste", "QxMonitor_Fehler"},
                                 {"Ereignisse", "QxMonitor_" + konto},
                                 {"Mail-Servermeldung", "QxMonitor_" + konto + "Server"}};
  Value a = Value::newArray();
  for (const auto& r : rows) a.arr().items.push_back(Value::array({Value(r[0]), Value(r[1])}));
  return a;
}

// The default log folder of host instances: EMAIL\LOG beside the company
// folders.
std::string standardLogDir() {
  const std::string firma = lang::upperText(publicText("cQXFirma"));
  if (firma.empty()) return publicText("cQXLaufwerk") + "\\QX5\\EMAIL\\LOG\\";
  std::string dir = lang::upperText(publicText("cQXVerzeichnis"));
  const auto at = dir.find(firma);
  if (at != std::string::npos) dir.replace(at, firma.size(), "EMAIL\\LOG");
  return publicText("cQXLaufwerk") + dir;
}

Value callMethodOf(const Value& o, std::string_view name, lang::Args& a) { return lang::objectCall(o, name, a); }

void init(const Value& self, const std::string& konto, const std::string& host, int nr) {
  const Value ini = monitorIni();
  const int p = kontoPosition(ini, konto);
  set(self, "nThreadNr", Value(nr));
  set(self, "cTaskTime", Value(jetzt()));
  if (!host.empty()) {
    // The task form running in this thread (a private of its thread).
    Value form;
    lang::tryGetVariable("oProjekt", form);
    Value bar = Value::newArray();
    for (const char* r : {"PROGRESS-ANZAHL", "PROGRESS-BAR-BALKEN", "PROGRESS-CAPTION"}) {
      Value e;
      if (form.isObject() && lang::isFunction("Projekt_SucheObjekt")) {
        // The form runtime builds no element of a mask section whose name
        // holds "-": the task forms name them with "_" in its place.
        std::string unterstrich(r);
        std::replace(unterstrich.begin(), unterstrich.end(), '-', '_');
        for (const std::string& name : {std::string(r), unterstrich}) {
          e = lang::callFunction("Projekt_SucheObjekt", {form, Value(name)});
          // A search gives the list of finds: the first one is the element.
          if (e.isArray()) e = e.arr().items.empty() ? Value() : e.arr().items[0];
          if (e.isObject()) break;
        }
      }
      bar.arr().items.push_back(e);
    }
    set(self, "aProgressbar", bar);
    Value size = Value::array({Value(0), Value(0)});
    const Value balken = bar.arr().items[1];
    if (balken.isObject()) {
      lang::Args none(nullptr, 0);
      const Value s = callMethodOf(balken, "CurrentSize", none);
      if (s.isArray() && s.arr().items.size() >= 2) size = Value::array({s.arr().items[0], s.arr().items[1]});
    }
    set(self, "aProgressOrigSize", size);
  }
  resetProgress(self);
  if (p == 0) return;
  const Value sec(p);
  set(self, "cKontoName", Value(konto));
  set(self, "cTextKonto", Value(konto));
  set(self, "cKontoInhaber", Value(iniText(ini, sec, "KONTO-INHABER")));
  set(self, "cDefaultSender", Value(iniText(ini, sec, "DEFAULT-SENDER")));
  const std::string smtpPw = passwortLesen(iniText(ini, sec, "SMTPPASSWORD"));
  set(self, "aSMTPDaten", Value::array({Value(iniText(ini, sec, "SMTPSERVERNAME")), Value(iniText(ini, sec, "SMTPUSER")),
                                        Value(smtpPw), Value(iniZahl(ini, sec, "SMTPPORT"))}));
  double timeout = iniZahl(ini, sec, "POP3TIMEOUT");
  if (timeout == 0) timeout = 1000;
  set(self, "aPOP3Daten",
      Value::array({Value(iniText(ini, sec, "POP3SERVERNAME")), Value(iniText(ini, sec, "USER")),
                    Value(passwortLesen(iniText(ini, sec, "PASSWORD"))), Value(iniZahl(ini, sec, "POPPORT")),
                    Value(timeout)}));
  const Value pop = get(self, "aPOP3Daten"), smtp = get(self, "aSMTPDaten");
  auto pw = [](const Value& a, int i) { return texte::rtrim(a.arr().items[i].text()) == "PW"; };
  set(self, "tfPWKonto", Value(pw(pop, 2) && pw(pop, 1) && pw(smtp, 2) && pw(smtp, 1)));
  double loeschen = iniZahl(ini, sec, "EMAIL-LOESCHEN");
  set(self, "nEinstellungenEmailLoeschen", Value(loeschen == 0 ? 10.0 : loeschen));
  set(self, "nEinstellungenTextGroesse", Value(iniZahl(ini, sec, "TEXT-GROESSE")));
  double groesse = iniZahl(ini, sec, "EMAIL-GROESSE");
  if (groesse == 0) groesse = iniZahl(ini, Value("EMAIL"), "EMAIL-GROESSE");
  set(self, "nEinstellungenEmailGroesse", Value(groesse));
  setVerzeichnisse(self, 0);
  set(self, "nEinstellungenMaxImport", Value(iniZahl(ini, sec, "MAX-IMPORT")));
  auto ja = [&](std::string_view key) { return Value(iniText(ini, sec, key) == "J"); };
  set(self, "tfEinstellungenAusgang", ja("AUSGANG"));
  set(self, "tfEinstellungenOutlook", ja("OUTLOOK-WEITERLEITUNG"));
  set(self, "tfEinstellungenSBNamen", ja("SBNAMEN"));
  set(self, "tfEinstellungenKeineWaitNachricht", ja("WAIT-OFF"));
  set(self, "tfEinstellungenMultipleSB", ja("MULTIPLE-SB"));
  set(self, "cEinstellungenEmailBCC", Value(iniText(ini, sec, "BCC")));
  set(self, "nEinstellungenAutoSendMaxSize", Value(iniZahl(ini, sec, "AUTO-MAX-SIZE")));
  set(self, "tfEinstellungenAutoSendZip", Value(!texte::startsWith(iniText(ini, sec, "AUTO-ZIP"), "OFF")));
  set(self, "tfEinstellungenImportDeaktiv",
      Value(texte::startsWith(INIFindUpper(ini, Value("EMAIL"), "IMPORT-DEAKTIV"), "J")));
  set(self, "cHost", Value(host));
  double anz = iniZahl(ini, Value("EMAIL"), "EMAIL-SEND-ANZ");
  set(self, "nEinstellungenSendMaxAnz", Value(anz == 0 ? 100.0 : anz));
  std::string temp = iniText(ini, Value("EMAIL"), "TEMP");
  temp = temp.empty() ? std::string() : PruefBackSlash(temp);
  if (temp.empty() || !os::isDirectory(temp)) temp = publicText("cQXTemp");
  set(self, "cTemp", Value(temp));
  const Value admin("ADMIN");
  set(self, "tfLogEreignisAktiv", Value(texte::startsWith(iniText(ini, admin, "LOG-EREIGNIS-AKTIV"), "J")));
  set(self, "tfLogServerAktiv", Value(texte::startsWith(iniText(ini, admin, "LOG-SERVER-AKTIV"), "J")));
  std::string logDir = iniText(ini, admin, "LOG-DIR");
  if (logDir.empty()) {
    logDir = standardLogDir();
    if (!os::isDirectory(logDir)) QxDirMake(logDir);
  }
  set(self, "cLogDir", Value(logDir));
  const std::string lokal = iniText(ini, admin, "LOG-DIR-LOCAL");
  set(self, "cLogDirLocal", Value(lokal.empty() ? publicText("cQXTemp") : lokal));
  set(self, "aLog", logKategorien(konto));
  set(self, "cLetzterFehler", Value(""));
}

Value selfOf(QxEmail& e) { return Value(lang::ObjectRef(e.shared_from_this())); }

std::string argText(lang::Args& a, std::size_t i) { return a[i].isText() ? a[i].text() : std::string(); }
bool argFlag(lang::Args& a, std::size_t i, bool standard) { return a[i].isLogical() ? a[i].logical() : standard; }

void build() {
  lang::ClassBuilder<QxEmail> b("QxEmail");
  for (const char* name : kMembers) b.var(name);
  b.method("init", [](QxEmail& e, lang::Args& a) {
    init(selfOf(e), argText(a, 0), argText(a, 1), static_cast<int>(lang::args::intOr(a[2], 1)));
    return selfOf(e);
  });
  b.method("brecheTaskAb", [](QxEmail& e, lang::Args&) { return Value(brecheTaskAb(selfOf(e))); });
  b.method("leseEmailsEin", [](QxEmail& e, lang::Args& a) { return Value(leseEmailsEin(selfOf(e), a[0].isTrue())); });
  b.method("SMTPSend", [](QxEmail& e, lang::Args& a) {
    SendDaten d;
    d.empfaenger = a[0];
    d.cc = a[1];
    d.betreff = argText(a, 2);
    d.text = argText(a, 3);
    d.sender = argText(a, 4);
    d.bcc = a[5];
    d.htmlDir = argText(a, 6);
    d.lesebest = a[7].isText() ? a[7].text() : "N";
    d.senderName = argText(a, 9);
    d.passwort = argText(a, 10);
    Value att = a[8].isArray() ? a[8] : Value::newArray();
    return Value(SMTPSend(selfOf(e), d, att));
  });
  b.method("SMTPSendAttachmentWrapper", [](QxEmail& e, lang::Args& a) {
    return Value(SMTPSendAttachmentWrapper(selfOf(e), a[0], argText(a, 1)));
  });
  b.method("sendeEmails_", [](QxEmail& e, lang::Args& a) {
    return Value(sendeEmails_(selfOf(e), a[0].isText() ? a[0].text() : "*.INI", argText(a, 1), a[2].isTrue()));
  });
  b.method("sendeEmails", [](QxEmail& e, lang::Args& a) {
    return Value(sendeEmails(selfOf(e), a[0].isText() ? a[0].text() : "*.INI", argText(a, 1), a[2].isTrue()));
  });
  b.method("holeEmails", [](QxEmail& e, lang::Args& a) { return Value(holeEmails(selfOf(e), a[0].isTrue())); });
  b.method("holeEmails_", [](QxEmail& e, lang::Args& a) { return Value(holeEmails_(selfOf(e), a[0].isTrue())); });
  b.method("sendeEmailsIfFile", [](QxEmail& e, lang::Args& a) {
    return Value(sendeEmailsIfFile(selfOf(e), a[0], a[1], a[1].isNil() ? (a[0].isNil() ? 0 : 1) : 2));
  });
  b.method("sendeEmailsAuto", [](QxEmail& e, lang::Args& a) {
    return Value(sendeEmailsAuto(selfOf(e), argText(a, 0), argText(a, 1), argText(a, 2), argText(a, 3),
                                 argText(a, 4), argText(a, 5), static_cast<int>(lang::args::intOr(a[6], 0))));
  });
  // Transfer(aAnhaenge, cBetreff, @cText, cIn, cArbeit, lKopiert, cVon): the
  // attachments as {name, stored file} pairs; the start request as
  // {parameters, program, .F.} or an empty list.
  b.method("Transfer", [](QxEmail& e, lang::Args& a) {
    std::vector<std::pair<std::string, std::string>> anhaenge;
    if (a[0].isArray())
      for (const Value& p : a[0].arr().items)
        if (p.isArray() && p.arr().items.size() >= 2 && p.arr().items[0].isText() && p.arr().items[1].isText())
          anhaenge.emplace_back(p.arr().items[0].text(), p.arr().items[1].text());
    std::string t = argText(a, 2);
    const StartAnfrage r =
        Transfer(selfOf(e), anhaenge, argText(a, 1), t, argText(a, 3), argText(a, 4), a[5].isTrue(), argText(a, 6));
    if (a.isByRef(2)) a.ref(2) = Value(t);
    return r.leer() ? Value::newArray() : Value::array({Value(r.parameter), Value(r.programm), Value(false)});
  });
  b.method("write", [](QxEmail& e, lang::Args& a) { return write(selfOf(e), argText(a, 0), a[1].isTrue()); });
  b.method("refreshProgress", [](QxEmail& e, lang::Args& a) { return refreshProgress(selfOf(e), a[0].isTrue()); });
  b.method("resetProgress", [](QxEmail& e, lang::Args&) { return resetProgress(selfOf(e)); });
  b.method("getKontoName", [](QxEmail& e, lang::Args&) { return get(selfOf(e), "cKontoName"); });
  b.method("getFirma", [](QxEmail& e, lang::Args&) { return get(selfOf(e), "nFirma"); });
  b.method("setVerzeichnisse", [](QxEmail& e, lang::Args& a) {
    return setVerzeichnisse(selfOf(e), static_cast<int>(lang::args::intOr(a[0], 0)));
  });
  b.method("Aufzeichnung", [](QxEmail& e, lang::Args& a) {
    return Value(Aufzeichnung(selfOf(e), argText(a, 0), static_cast<int>(lang::args::intOr(a[1], 1)),
                              argFlag(a, 2, true), argFlag(a, 3, true)));
  });
  b.build();
}

}  // namespace

const lang::ClassDef& qxEmailClass() {
  static const lang::ClassDef& def = (build(), *lang::findClass("QxEmail"));
  return def;
}

namespace {
const bool registered = (qxEmailClass(), true);
}

bool kontoNameZulaessig(const std::string& konto) {
  return !konto.empty() && konto.find_first_of("/\\'\"<>:;|") == std::string::npos && konto.find("..") == std::string::npos;
}

Value neuesEmail(const std::string& konto, const std::string& host, int nr) {
  // The account name becomes part of log, table and folder names.
  if (!kontoNameZulaessig(konto)) return Value();
  lang::ArgList a{Value(konto), Value(host), Value(nr)};
  Value o = qxEmailClass().newObject(a);
  return text(o, "cKontoName").empty() ? Value() : o;
}

QxEmail* asEmail(const Value& v) { return v.isObject() ? dynamic_cast<QxEmail*>(v.object().get()) : nullptr; }

Value get(const Value& o, std::string_view member) { return lang::objectGet(o, member); }
std::string text(const Value& o, std::string_view member) {
  const Value v = get(o, member);
  return v.isText() ? v.text() : std::string();
}
double zahl(const Value& o, std::string_view member) { return texte::zahl(get(o, member)); }
bool wahr(const Value& o, std::string_view member) { return get(o, member).isTrue(); }
void set(const Value& o, std::string_view member, Value v) { lang::objectSet(o, member, std::move(v)); }

Verzeichnisse QxMo_GetEmailVerzeichnisse(int firma) {
  std::string f = publicText("cQXFirma");
  if (firma < 0) {
    std::string n = lang::upperText(f);
    if (n.rfind("FIRMA", 0) == 0) n = n.substr(5);
    firma = std::atoi(n.c_str());
  }
  if (firma != 0) f = "FIRMA" + std::to_string(firma);
  const Value ini = monitorIni();
  std::string v = INIFindOhne(ini, Value("BEFEHLE-" + f), "QxMo_EmailDir");
  if (v.empty()) v = INIFindOhne(ini, Value("BEFEHLE"), "QxMo_EmailDir");
  const std::string laufwerk = publicText("cQXLaufwerk");
  Verzeichnisse d;
  if (texte::trim(v).empty()) {
    const std::string basis = laufwerk + publicText("cQXHauptVerzeichnis");
    d = {basis + "EMAIL\\", basis + "EMAIL\\IN\\", basis + "EMAIL\\OUT\\", basis + "EMAIL\\MSG\\"};
    return d;
  }
  const std::string nummer = firma > 2 ? std::to_string(firma) : std::string();
  for (std::size_t p = v.find('?'); p != std::string::npos; p = v.find('?', p + nummer.size()))
    v.replace(p, 1, nummer);
  for (const char* marke : {"<<>>", "[]"})
    for (std::size_t p = v.find(marke); p != std::string::npos; p = v.find(marke)) v.erase(p, std::string(marke).size());
  // The override is read as literals only: a list of four texts.  Anything
  // else (a call, a variable) is not run and leaves the folder empty.
  const Value liste = nurLiterale(texte::trim(v)) ? INIMacro("{" + v + "}", false) : Value();
  std::string* ziele[] = {&d.haupt, &d.in, &d.out, &d.msg};
  if (liste.isArray())
    for (std::size_t i = 0; i < 4 && i < liste.arr().items.size(); ++i) {
      const Value& e = liste.arr().items[i];
      if (!e.isText()) continue;
      std::string t = e.text();
      if (t.size() < 2 || t[1] != ':') t = laufwerk + t;
      *ziele[i] = t;
    }
  return d;
}

std::string kontoWert(const Value& o, std::string_view key) {
  const Value ini = monitorIni();
  const int p = kontoPosition(ini, text(o, "cKontoName"));
  return p == 0 ? std::string() : iniText(ini, Value(p), key);
}

net::TlsEinstellung kontoTls(const Value& o, std::string_view key) {
  return net::tlsAusEinstellung(kontoWert(o, key), kontoWert(o, "TLS-CA-DATEI"));
}

Value setVerzeichnisse(const Value& o, int firma) {
  const Verzeichnisse d = QxMo_GetEmailVerzeichnisse(firma);
  set(o, "cEmailInDir", Value(d.in));
  set(o, "cEmailOutDir", Value(d.out));
  set(o, "cEmailMsgDir", Value(d.msg));
  set(o, "nFirma", Value(firma));
  return o;
}

}  // namespace qx::monitor::email

namespace em = qx::monitor::email;
using qx::lang::Value;

// QxMo_GetEmailVerzeichnisse(@cMain, @cIn, @cOut, @cMsg, [nFirma]): 0.
QX_FUNCTION(QxMo_GetEmailVerzeichnisse) {
  const em::Verzeichnisse d =
      em::QxMo_GetEmailVerzeichnisse(args[4].isNumber() ? static_cast<int>(args[4].asDouble()) : -1);
  const std::string* werte[] = {&d.haupt, &d.in, &d.out, &d.msg};
  for (std::size_t i = 0; i < 4; ++i)
    if (args.isByRef(i)) args.ref(i) = Value(*werte[i]);
  return Value(0);
}
