// Message files into inboxes:
// - QxWait_ImportFromWatch fills a new inbox from the message files that an
//   outside program leaves in the scan folder (<user>.<any extension>) and
//   from the user's save file (<scan folder>SAVE\<user>.INI); a file whose
//   KENNUNG matches a "K-" section of the save file takes its place.
// - QxWait_ImportFromDatei queues every section of a breaking-news file and
//   deletes the file, but keeps it when a message could not be queued.
// Values of these files are literals: they are read, never evaluated.
#include <system_error>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/memokette.h"
#include "basics/function/records/satz.h"
#include "monitor/kern/monitor.h"
#include "monitor/nachrichten/wait.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/dates.h"
#include "platform/lang/registry.h"
#include "platform/lang/settings.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/dir.h"
#include "platform/table/workarea.h"

namespace qx::monitor {

namespace {

using textutil::rtrim;

// An undefined variable and one that holds no text both give an empty string, so callers test only
// for empty.
std::string publicText(const char* name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}

std::string mitBackslash(std::string p) {
  // An empty path stays empty; a backslash added to it would name the root of the drive.
  if (!p.empty() && p.back() != '\\') p += '\\';
  return p;
}

// The section under another name, its lines kept ({name, line, ...}).
Value umbenannt(const Value& s, const std::string& name) {
  // Works on a copy of the lines, so the section passed in keeps its name. The section must have
  // at least its name entry; the caller checks this through abschnittName.
  std::vector<Value> items = s.arr().items;
  items[0] = Value(name);
  return Value::array(std::move(items));
}

std::string abschnittName(const Value& s) {
  return s.isArray() && !s.arr().items.empty() && s.arr().items[0].isText() ? s.arr().items[0].text() : std::string();
}

}  // namespace

// The monitor's own cTemp wins if it is a non-empty text; otherwise the public cQXTemp is used,
// which may be empty.
std::string monitorTemp() {
  Value mon;
  if (lang::tryGetVariable("oQxMonitor", mon) && mon.isObject() && lang::isMemberVar(mon, "cTemp")) {
    const Value t = lang::objectGet(mon, "cTemp");
    if (t.isText() && !t.text().empty()) return t.text();
  }
  return publicText("cQXTemp");
}

// Only a path with exactly one leading backslash gets the drive: with cQXLaufwerk "K:",
// "\QX5\EMAIL" becomes "K:\QX5\EMAIL". Paths starting with two backslashes, a drive letter or a
// folder name are returned as they are.
std::string mitLaufwerk(const std::string& path) {
  if (path.size() >= 1 && path[0] == '\\' && (path.size() < 2 || path[1] != '\\')) return publicText("cQXLaufwerk") + path;
  return path;
}

// Takes SCAN-DIR if it is set, else derives the folder from the company's directory, else uses the
// fixed path on the drive. The result ends in a backslash in each case, and QxWait_ImportFromWatch
// depends on that when it builds the save folder's name.
std::string scanOrdner() {
  std::string dir = literalText(INIFindOhne(INIRead("QxMonitor.INI"), "QXWAIT", "SCAN-DIR"));
  if (dir.empty()) {
    const std::string firma = publicText("cQXFirma");
    const std::string verzeichnis = publicText("cQXVerzeichnis");
    if (rtrim(firma).empty() || verzeichnis.empty()) {
      dir = publicText("cQXLaufwerk") + "\\QX5\\EMAIL\\WAIT\\";
    } else {
      // Both sides are put in upper case so that their spelling need not agree. Company "Demo" in
      // "K:\QX5\Demo\" gives "K:\QX5\EMAIL\WAIT\".
      dir = textutil::replaceAll(lang::upperText(verzeichnis), lang::upperText(rtrim(firma)),
                                       "EMAIL\\WAIT");
    }
  }
  return mitBackslash(mitLaufwerk(dir));
}

// Works in two passes: first the sections of the save file and the scan files are merged into one
// list, then each section becomes a record with its memo text. The scan files themselves are left
// in place.
int QxWait_ImportFromWatch(const std::string& userIn, const std::string& aliasIn) {
  const std::string user = rtrim(userIn);
  const std::string alias = aliasIn.empty() ? "WAIT" : aliasIn;
  const std::string dbt = "DBT" + alias;
  table::KeepArea keep;
  lang::PrivateScope scope;
  lang::declarePrivate("cp_sbnr", Value(user));
  opendbf("QXWAITDBT", dbt);
  opendbf("QXWAIT", alias);
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a || !table::areaByAlias(dbt)) {
    // Both are closed even if only one could be opened, so no half-open pair is left behind.
    closedbf(dbt);
    closedbf(alias);
    return 0;
  }
  table::selectArea(alias);
  const std::string ordner = scanOrdner();
  std::error_code ec;
  const auto dateien = os::listDirectory(ordner, user + ".*", false, ec);
  // The final backslash is cut before "SAVE" is added: "K:\QX5\EMAIL\WAIT\" leads to
  // "K:\QX5\EMAIL\WAITSAVE\009.INI" for user 009.
  const std::string sicherung = ordner.substr(0, ordner.size() - 1) + "SAVE\\" + user + ".INI";
  Value liste = FileOhneGetdir(sicherung) ? INIRead(sicherung) : Value::newArray();
  if (!liste.isArray()) liste = Value::newArray();
  for (const os::DirEntry& d : dateien) {
    // Only <user>.<extension>: a name with a further dot belongs to no user.
    if (d.name.find('.') != user.size()) continue;
    const Value ini = INIRead(ordner + d.name);
    // A file without a named first section is passed over, which also keeps out files that are no
    // INI text. Of the others only the first section is used.
    if (!ini.isArray() || ini.arr().items.empty() || abschnittName(ini.arr().items[0]).empty()) continue;
    const Value erster = ini.arr().items[0];
    const std::string kennung = literalText(rohWert(erster, "KENNUNG"));
    if (kennung.empty()) {
      // Without a KENNUNG there is nothing to match, so the section is simply added at the end.
      liste.arr().items.push_back(erster);
      continue;
    }
    const std::string neu = "K-" + kennung;
    const Value s = umbenannt(erster, neu);
    bool ersetzt = false;
    for (Value& alt : liste.arr().items) {
      if (lang::upperText(abschnittName(alt)).rfind(lang::upperText(neu), 0) == 0) {
        // Replaced in place, so the list keeps its order. Sections taken from earlier scan files
        // are in the list too: if 009.INI and 009.TXT share a KENNUNG, the one listed later
        // remains.
        alt = s;
        ersetzt = true;
        break;
      }
    }
    if (!ersetzt) liste.arr().items.push_back(s);
  }
  Value datum;
  lang::tryGetVariable("cp_datum", datum);
  // cp_datum, when filled, stands in for today as the creation date; the due date and the original
  // date come from the section.
  const std::string erstellt = datkurz(datum.isText() && !rtrim(datum.text()).empty() ? datum.text() : heuteLang());
  int ergebnis = 0;
  for (const Value& s : liste.arr().items) {
    const std::string datumText = literalText(rohWert(s, "DATUM"));
    const std::string uhr = literalText(rohWert(s, "UHR"));
    const std::string art = literalText(rohWert(s, "ART"));
    const Value wertV = literalWert(rohWert(s, "WERT"));
    const double wert = wertV.isNumber() ? wertV.asDouble() : 0;
    // Gives the moment the message is due, while the section's own date and time are stored as the
    // original ones. ART "TAG" with WERT 1 on 16.12.2026 at 10:00 is due on 15.12.2026 at 10:00. A
    // WERT that is no number counts as 0.
    const auto [dat, zeit] = faelligkeit(art, datkurz(datumText), uhr, wert, false);
    // The file lock is held from the search for a free KENNUNG until the record is filled, so that
    // no other program can add the same one in between.
    if (!a->flock()) {
      ergebnis = 0;
      break;
    }
    std::string kennung;
    bool frei = false;
    {
      lang::threadSettings().deleted = true;
      for (int versuch = 1; versuch <= 10 && !frei; ++versuch) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%08lld", static_cast<long long>(a->recno()) * versuch);
        const std::string acht = buf;
        // Four digits from the record number times the attempt, then the milliseconds. At record
        // 12 the first attempt starts with "0012". The search stops on the record that already has
        // the value, so if that is record 5, the second attempt starts with "0010".
        kennung = acht.substr(acht.size() - 4) + std::to_string(millisekunden());
        frei = true;
        a->goTop();
        while (!a->eof()) {
          if (rtrim(a->get("KENNUNG").text()) == kennung) {
            frei = false;
            break;
          }
          a->skip(1);
        }
      }
      lang::threadSettings().deleted = false;
    }
    if (!frei) {
      // Unlocked before the message box, which may stand open for a while and would otherwise
      // block other users of the inbox. Records added so far remain.
      a->unlock();
      lang::callFunction("QxMsgBox", {Value("Fehler beim Erstellen der Nachricht!")});
      return 0;
    }
    // The values are put in quotes as plain text, so a TEXT of QUIT() arrives as the words
    // 'QUIT()' and is not run.
    const std::string block = "[WAIT]\r\nArt=\"" + art + "\"\r\nName=\"" + literalText(rohWert(s, "NAME")) +
                              "\"\r\nText='" + literalText(rohWert(s, "TEXT")) + "'\r\n";
    // The record has to exist before the memo is written, because the memo's key contains its
    // record number; SNRTEXT then takes the number that leads to the text.
    satzadd();
    a->put("KENNUNG", Value(kennung));
    a->put("DATNACHR", Value(dat));
    a->put("ZEITNACHR", Value(zeit));
    a->put("DATORIG", Value(datkurz(datumText)));
    a->put("ZEITORIG", Value(uhr));
    a->put("ERSTELLER", Value(literalText(rohWert(s, "SBNR"))));
    a->put("DATERST", Value(erstellt));
    a->put("ZEITERST", Value(jetzt()));
    a->commit();
    a->put("SNRTEXT", Value(static_cast<double>(dbtwrite(0, dbt, "WAIT" + std::to_string(a->recno()), block))));
    a->unlock();
  }
  closedbf(dbt);
  closedbf(alias);
  return ergebnis;
}

// Returns 0 only when every section was queued and the file was handed to deletion. An empty name,
// a missing file, a file without sections or a message that failed gives -1.
int QxWait_ImportFromDatei(const std::string& file) {
  if (file.empty() || !Qxfile(file)) return -1;
  const Value ini = INIRead(file);
  if (!ini.isArray() || ini.arr().items.empty()) return -1;
  bool alleGeschrieben = true;
  for (const Value& s : ini.arr().items) {
    Nachricht n;
    n.datum = literalText(rohWert(s, "DATUM"));
    n.zeit = literalText(rohWert(s, "UHR"));
    n.art = literalText(rohWert(s, "ART"));
    const Value w = literalWert(rohWert(s, "WERT"));
    n.wert = w.isNumber() ? w.asDouble() : 0;
    n.text = literalText(rohWert(s, "TEXT"));
    n.user = literalText(rohWert(s, "AN"));
    n.ersteller = literalText(rohWert(s, "VON"));
    n.name = literalText(rohWert(s, "VONNAME"));
    const Value r = QxWait_writeMsg(n);
    // (The text is in its stored form already; storing it again changes
    // nothing, as it holds no line break, apostrophe or "//".)
    if (!r.isText()) alleGeschrieben = false;
  }
  // A file whose messages were not all queued stays for the next run.
  if (!alleGeschrieben) return -1;
  QxFErase(file);
  return 0;
}

}  // namespace qx::monitor

using qx::lang::args::textOr;

// The alias is "WAIT" if the argument is missing; the function itself does the same for an empty
// one.
QX_FUNCTION(QxWait_ImportFromWatch) {
  return qx::Value(qx::monitor::QxWait_ImportFromWatch(textOr(args[0]), textOr(args[1], "WAIT")));
}

QX_FUNCTION(QxWait_ImportFromDatei) { return qx::Value(qx::monitor::QxWait_ImportFromDatei(textOr(args[0]))); }
