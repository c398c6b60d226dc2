// The send run of a mail task (mode SEND): every mail request of the OUT
// folder sent, retried up to ten times or given up, and the small format
// functions of the request files.
//
// Request <name>.INI ([EMAIL] keys), body <name>.TXT, in OUT; the attachment
// list <base>.ATT with its stored files and kept bodies in MSG.  State files:
// <name>.OK (a send in progress; created exclusively, so two runs cannot
// both take the request), <name>.FFF (the failure record with its attempt
// count), <name>.END (the request as sent).

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <system_error>
#include <unordered_map>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/ini/ini.h"
#include "monitor/email/email.h"
#include "monitor/email/senden.h"
#include "monitor/kern/monitor.h"
#include "monitor/kern/texte.h"
#include "monitor/nachrichten/wait.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/dir.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/table/workarea.h"

namespace qx::monitor::email {

namespace {

// A path of this system (drive letter, backslashes) or, with Nativ, one of
// the machine's own.
struct Nativ {
  std::string pfad;
};

os::File oeffnen(const std::string& path, os::Access a, os::Disposition how, std::error_code& ec) {
  return os::File::open(path, a, os::Share::Shared, how, ec);
}
os::File oeffnen(const Nativ& path, os::Access a, os::Disposition how, std::error_code& ec) {
  return os::File::openNative(path.pfad, a, os::Share::Shared, how, ec);
}

template <class Pfad>
std::string lesen(const Pfad& path) {
  std::error_code ec;
  os::File f = oeffnen(path, os::Access::Read, os::Disposition::OpenExisting, ec);
  if (ec || !f.isOpen()) return {};
  const std::int64_t n = f.size();
  std::string s(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) s.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, f.readAt(s.data(), s.size(), 0))));
  return s;
}

template <class Pfad>
bool schreiben(const Pfad& path, const std::string& text, os::Disposition how = os::Disposition::CreateAlways) {
  std::error_code ec;
  os::File f = oeffnen(path, os::Access::ReadWrite, how, ec);
  if (ec || !f.isOpen()) return false;
  const std::int64_t at = how == os::Disposition::OpenAlways ? f.size() : 0;
  return f.writeAt(text.data(), text.size(), at) == static_cast<std::int64_t>(text.size());
}

void loeschen(const std::string& path) {
  std::error_code ec;
  os::deleteFile(path, ec);
}
void loeschen(const Nativ& path) {
  std::error_code ec;
  if (os::existsNative(path.pfad)) os::deleteNative(path.pfad, ec);
}

// The OUT folder during a send pass: its place on the machine found once,
// and the names it held when the pass began, by their upper-case form.  The
// state files of a request (.OK, .FFF) are mostly not there, and to know
// that from a path of the system means reading the whole folder for the
// name in another case, for each of them and each mail.  The pass names
// them in upper case (as the request's path), as every send run does, so a
// state file made meanwhile is found by its exact name; one in another
// case was there at the start and is in the list.
class Ausgang {
 public:
  explicit Ausgang(const std::string& folder) {
    const os::MappedPath m = os::toNativePath(folder);
    if (!m) return;
    ordner_ = m.path.empty() || m.path.back() == '/' ? m.path : m.path + "/";
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(ordner_, ec)) {
      const std::string n = e.path().filename().string();
      auto& bisher = namen_[lang::upperText(n)];
      if (bisher.empty() || n < bisher) bisher = n;
    }
  }
  // The file `name` (upper case, no folder) of the folder.
  Nativ datei(const std::string& name) const {
    if (ordner_.empty()) return {};
    if (os::existsNative(ordner_ + name)) return {ordner_ + name};
    const auto it = namen_.find(name);
    if (it != namen_.end() && os::existsNative(ordner_ + it->second)) return {ordner_ + it->second};
    return {ordner_ + name};
  }

 private:
  std::string ordner_;
  std::unordered_map<std::string, std::string> namen_;
};

std::string iniText(const Value& ini, std::string_view key) {
  const Value v = INIFind(ini, Value("EMAIL"), key);
  return v.isText() ? v.text() : std::string();
}

bool istOn(const std::string& v) { return v.rfind("ON", 0) == 0; }

// The files of a folder matching the mask, in the folder's listing order.
std::vector<std::string> liste(const std::string& dir, const std::string& maske) {
  std::vector<std::string> r;
  const Value files = lang::callFunction("DIRECTORY", {Value(dir + maske)});
  if (files.isArray())
    for (const Value& e : files.arr().items)
      if (e.isArray() && !e.arr().items.empty() && e.arr().items[0].isText()) r.push_back(e.arr().items[0].text());
  return r;
}

bool abbruchGewuenscht() {
  const Value s = aufgabenSlot();
  return s.isArray() && s.arr().items[0].isTrue();
}

// A user message through the message box of the monitor.
void nachricht(const std::string& user, const std::string& meldung) {
  if (texte::trim(user).empty()) return;
  Nachricht n;
  n.user = user;
  n.text = meldung;
  QxWait_writeMsg(n);
}

// The marker of a send in progress: false when another run holds a fresh
// one (at most 600 seconds from now) or creates it at the same moment.  Its
// age alone counts: a marker written a minute before midnight is as fresh
// just after it (by the calendar day it would have expired at midnight and
// the mail gone out twice), and one a few seconds ahead, from a machine
// whose clock runs early, is fresh too.
bool markieren(const Nativ& ok) {
  std::error_code ec;
  const auto zeit = ok.pfad.empty() ? std::filesystem::file_time_type() : std::filesystem::last_write_time(ok.pfad, ec);
  if (!ok.pfad.empty() && !ec) {
    const std::time_t then = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(zeit)),
                      now = std::time(nullptr);
    if (now - then <= 600 && then - now <= 600) return false;
    loeschen(ok);  // an expired marker of a run that did not end
  }
  return !ok.pfad.empty() && schreiben(ok, "ok", os::Disposition::CreateNew);
}

int versuch(const Nativ& fff) {
  const std::string t = lesen(fff);
  const auto p = t.find("ANZAHL-VERSUCHE");
  if (p == std::string::npos) return 1;
  return std::atoi(texte::trim(t.substr(p + 15, 3)).c_str()) + 1;
}

std::string ersterEmpfaenger(const Value& ini) {
  const Value v = INIFind(ini, Value("EMAIL"), "EMPFAENGER");
  if (v.isArray()) return v.arr().items.empty() || !v.arr().items[0].isText() ? std::string() : v.arr().items[0].text();
  return v.isText() ? v.text() : std::string();
}

void beenden() { QuitProgram(0); }

}  // namespace

std::string QXMAIL_FCREATE(int& count, const std::string& dir, const std::string& stem, const std::string& fileName,
                           const std::string& data) {
  ++count;
  const std::string name = "E" + stem + "." + std::to_string(count);
  schreiben(dir + "E" + stem + ".ATT", "[" + name + "]\r\nName = '" + fileName + "'\r\n", os::Disposition::OpenAlways);
  schreiben(dir + name, data);
  return name;
}

std::string ExtrEmailAdr(const std::string& t) {
  const auto at = t.find('@');
  if (at == std::string::npos) return {};
  auto trenner = [](char c) {
    return c == '(' || c == ')' || c == '[' || c == ']' || c == '*' || c == '<' || c == '>' || c == '~' ||
           c == '\'' || c == ' ' || c == '\r' || c == '\n';
  };
  std::size_t b = at, e = at + 1;
  while (b > 0 && !trenner(t[b - 1])) --b;
  while (e < t.size() && !trenner(t[e])) ++e;
  return t.substr(b, e - b);
}

std::string EMailEmpfaengerAuslesen(const std::string& list) {
  std::string rest = list, r;
  for (char& c : rest)
    if (c == ',') c = ';';
  std::string_view v(rest);
  while (!v.empty()) {
    const auto p = v.find(';');
    const std::string teil(v.substr(0, p));
    const std::string a = texte::trim(ExtrEmailAdr(teil));
    if (!a.empty()) r += "," + a;
    if (p == std::string_view::npos) break;
    v.remove_prefix(p + 1);
  }
  return r;
}

int SMTPSendAttachmentWrapper(const Value& o, const Value& ini, const std::string& fileName) {
  const std::string sender = iniText(ini, "SENDER");
  const std::string anhangDbf = iniText(ini, "ANHANG-DBF");
  Value att = Value::newArray();
  std::string base = iniText(ini, "KOPIE");
  if (base.empty()) {
    base = fileName;
    if (base.size() >= 4 && lang::upperText(base.substr(base.size() - 4)) == ".INI") base.resize(base.size() - 4);
  }
  const std::string out = text(o, "cEmailOutDir"), msg = text(o, "cEmailMsgDir"), temp = text(o, "cTemp");
  std::string body = lesen(out + base + ".TXT");
  if (body.empty()) body = lesen(msg + base + ".TXT");
  for (std::size_t p = body.find("<\\>"); p != std::string::npos; p = body.find("<\\>", p + 2)) body.replace(p, 3, "//");
  std::string htmlDir;
  // The copies of the listed attachments in the temp folder, removed after
  // a successful send (only there: never a file outside the temp folder).
  std::vector<std::string> kopien;
  if (anhangDbf.empty()) {
    const std::string attFile = msg + base + ".ATT";
    if (os::exists(attFile)) {
      const Value liste = INIRead(lesen(attFile));
      for (const std::string& f : versandlisteDateien(msg, base)) {
        const Value n = INIFind(liste, Value(f), "Name");
        const std::string name = n.isText() ? texte::trim(n.text()) : std::string();
        if (name.empty() || name.find_first_of("\\/") != std::string::npos || name.find("..") != std::string::npos)
          continue;
        if (QxWatchSichCopy(msg + f, temp + name)) {
          att.arr().items.emplace_back(temp + name);
          kopien.push_back(temp + name);
        }
      }
    }
  } else {
    if (!lang::isFunction("Watch_AnhangExportAlle")) {
      Aufzeichnung(o, text(o, "cTextKonto") + " Anhangs-Datenbank " + temp + anhangDbf +
                          " konnte nicht ge\x94" "ffnet werden! (Programmteil Watch_AnhangExportAlle fehlt)",
                   4);
      return 1;
    }
    Value dirRef("");
    Value attRef = att;
    Value argv[] = {Value(anhangDbf), Value(temp), ini, attRef, Value(""), dirRef, Value(publicText("cQXTemp"))};
    Value* slots[7];
    for (int i = 0; i < 7; ++i) slots[i] = &argv[i];
    lang::Args a(slots, 7, (1u << 3) | (1u << 5));
    const Value ok = lang::callFunction("Watch_AnhangExportAlle", a);
    if (!ok.isTrue()) {
      Aufzeichnung(o, text(o, "cTextKonto") + " Anhangs-Datenbank " + temp + anhangDbf + " konnte nicht ge\x94" "ffnet werden!", 4);
      return 1;
    }
    att = argv[3].isArray() ? argv[3] : att;
    htmlDir = argv[5].isText() ? argv[5].text() : std::string();
    const std::string b = iniText(ini, "BODY");
    if (b.empty() || std::string("HB").find(b) == std::string::npos) htmlDir.clear();
  }
  SendDaten d;
  d.empfaenger = INIFind(ini, Value("EMAIL"), "EMPFAENGER");
  d.cc = INIFind(ini, Value("EMAIL"), "CC");
  d.betreff = iniText(ini, "BETREFF");
  d.text = body;
  d.sender = sender.empty() ? text(o, "cDefaultSender") : sender;
  d.bcc = INIFind(ini, Value("EMAIL"), "BCC");
  d.htmlDir = htmlDir;
  d.lesebest = iniText(ini, "LESEBEST");
  d.senderName = iniText(ini, "NAME");
  d.passwort = iniText(ini, "PW");
  if (d.empfaenger.isText() && d.empfaenger.text().empty()) d.empfaenger = Value();
  if (d.cc.isText() && d.cc.text().empty()) d.cc = Value();
  const int r = SMTPSend(o, d, att);
  if (r == 0) {
    if (!anhangDbf.empty() && istOn(iniText(ini, "ANHANG-DBF-DELETE"))) loeschen(anhangDbf);
    for (const std::string& k : kopien) loeschen(k);
  }
  return r;
}

std::vector<std::string> versandlisteDateien(const std::string& msg, const std::string& base) {
  return liste(msg, base + ".*");
}

int sendeEmails_(const Value& o, const std::string& maske, const std::string& filter, bool ende) {
  lang::PrivateScope scope;
  lang::declarePrivate("nAnzSend", Value(0));
  int gesendet = 0;
  const std::string konto = text(o, "cKontoName");
  set(o, "cTextKonto", Value("QxMo_EmailSend: " + konto + " (" +
                             std::to_string(static_cast<long long>(zahl(o, "nThreadNr"))) + ") "));
  const std::string prefix = text(o, "cTextKonto");
  set(o, "nAktuelleEmail", Value(0));
  const std::string out = text(o, "cEmailOutDir"), msg = text(o, "cEmailMsgDir");
  if (out.empty()) {
    Aufzeichnung(o, prefix + "Email-OUT-Verzeichnis nicht definiert!", 4);
    if (ende) beenden();
    return 1;
  }
  const std::vector<std::string> files = liste(out, maske.empty() ? "*.INI" : maske);
  if (files.empty()) {
    Aufzeichnung(o, prefix + "Keine Emails zu versenden", 1);
    if (ende) beenden();
    return 1;
  }
  const Ausgang ausgang(out);
  set(o, "nAnzZuVerarbeiten", Value(static_cast<double>(files.size())));
  set(o, "cProgressCaption", Value("Versand " + konto));
  for (const std::string& f : files) {
    if (abbruchGewuenscht()) {
      brecheTaskAb(o);
      return 0;
    }
    set(o, "nAktuelleEmail", Value(zahl(o, "nAktuelleEmail") + 1));
    set(o, "nSizeZuVerarbeiten", Value(0));
    set(o, "nSizeVerarbeitet", Value(0));
    refreshProgress(o, true);
    const std::string pfad = lang::upperText(out + f);
    const std::string name = pfad.substr(0, pfad.size() - 4);
    const std::string fname = f.substr(0, f.size() >= 4 ? f.size() - 4 : 0);
    if (!os::exists(pfad) || !QxOkFile(pfad, 10)) continue;
    const std::string inhalt = lesen(pfad);
    if (lang::upperText(inhalt).find("[EMAIL]") == std::string::npos) continue;
    Value ini = INIRead(inhalt);
    if (!filter.empty() && lang::upperText(iniText(ini, "SENDER")).rfind(lang::upperText(filter), 0) != 0) continue;
    const std::string stamm = lang::upperText(fname);
    const Nativ ok = ausgang.datei(stamm + ".OK"), fff = ausgang.datei(stamm + ".FFF");
    if (!markieren(ok)) continue;
    const int r = SMTPSendAttachmentWrapper(o, ini, f);
    if (r == 0) {
      loeschen(msg + fname + ".TXT");
      loeschen(msg + fname + ".INI");
      loeschen(pfad);
      loeschen(name + ".TXT");
      loeschen(fff);
      if (istOn(iniText(ini, "VERSENDET-DAT"))) {
        ini = INISet(ini, Value("EMAIL"), "VERSDAT", Value(datkurz(publicText("cp_datum"))));
        ini = INISet(ini, Value("EMAIL"), "VERSZEIT", Value(jetzt()));
        INIWrite(ini, name + ".END");
      }
      ++gesendet;
      nachricht(iniText(ini, "RANTWORT-VERSENDET"), "E-Mail versendet ! " + iniText(ini, "BETREFF"));
    } else if (r == 1) {
      const int n = versuch(fff);
      if (n > 10) {
        nachricht(iniText(ini, "KUERZEL-SENDER"),
                  "E-Mail konnte nicht versendet werden !\r\n" + ersterEmpfaenger(ini) + "  " + iniText(ini, "BETREFF"));
        std::error_code ec;
        os::copyFile(name + ".FFF", msg + fname + ".FFF", true, ec);
        loeschen(fff);
        loeschen(pfad);
        loeschen(name + ".TXT");
      } else {
        char zahl3[16];
        std::snprintf(zahl3, sizeof zahl3, "%3d", n);
        schreiben(fff, text(o, "cLetzterFehler") + "\r\n\r\nANZAHL-VERSUCHE" + zahl3 + "  " +
                                     datkurz(publicText("cp_datum")) + "/" + jetzt());
      }
    }
    loeschen(ok);
  }
  resetProgress(o);
  if (ende) beenden();
  Aufzeichnung(o, prefix + std::to_string(gesendet) + " Email's gesendet", 1);
  return 1;
}

void jeZugang(const Value& o, const char* daten, const std::function<void()>& lauf) {
  if (!wahr(o, "tfPWKonto")) {
    lauf();
    return;
  }
  // opendbf answers the table's folder ("" when it failed); the table
  // stands in the work area of its catalogue alias PW.
  const bool offen = !opendbf("QXPW").empty();
  const std::string alias = "PW";
  table::WorkArea* pw = offen ? table::areaByAlias(alias) : nullptr;
  if (!pw || pw->fieldPos("emailuser") == 0) {
    if (offen) lang::callFunction("closedbf", {Value(alias)});
    lauf();
    return;
  }
  const std::string konto = text(o, "cKontoName");
  const bool bcc = konto == "BCC";
  // The user records are read first: a run may open and close tables.
  std::vector<std::pair<std::string, std::string>> zugaenge;
  auto feld = [&](const char* n) {
    const Value v = pw->get(n);
    return v.isText() ? texte::rtrim(v.text()) : std::string();
  };
  for (pw->goTop(); !pw->eof(); pw->skip()) {
    if (bcc) {
      if (!feld("bccemail").empty()) zugaenge.emplace_back(feld("bccuser"), feld("bccpw"));
    } else if (feld("emailkonto") == konto) {
      zugaenge.emplace_back(feld("emailuser"), feld("emailpw"));
    }
  }
  lang::callFunction("closedbf", {Value(alias)});
  const Value d = get(o, daten);
  for (const auto& [user, passwort] : zugaenge) {
    if (d.isArray() && d.arr().items.size() >= 3) {
      d.arr().items[1] = Value(user);
      d.arr().items[2] = Value(passwort);
    }
    lauf();
  }
}

int sendeEmails(const Value& o, const std::string& maske, const std::string& filter, bool ende) {
  jeZugang(o, "aSMTPDaten", [&] { sendeEmails_(o, maske, filter, ende); });
  return 0;
}

}  // namespace qx::monitor::email

namespace em = qx::monitor::email;
using qx::lang::Value;
using qx::lang::args::textOr;

// QXMAIL_FCREATE(@nCount, cDir, cStem, cFileName, cData): the stored name.
QX_FUNCTION(QXMAIL_FCREATE) {
  int n = args[0].isNumber() ? static_cast<int>(args[0].asDouble()) : 0;
  const std::string r = em::QXMAIL_FCREATE(n, textOr(args[1]), textOr(args[2]), textOr(args[3]), textOr(args[4]));
  if (args.isByRef(0)) args.ref(0) = Value(n);
  return Value(r);
}
QX_FUNCTION(ExtrEmailAdr) { return Value(em::ExtrEmailAdr(textOr(args[0]))); }
QX_FUNCTION(EMailEmpfaengerAuslesen) { return Value(em::EMailEmpfaengerAuslesen(textOr(args[0]))); }
