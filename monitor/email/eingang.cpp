// Received mail sets and the id table.
#include "monitor/email/eingang.h"

#include <chrono>
#include <cstdio>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/ini/ini.h"
#include "monitor/email/email.h"
#include "monitor/email/senden.h"
#include "monitor/kern/monitor.h"
#include "platform/lang/dates.h"
#include "platform/lang/format.h"
#include "platform/lang/thread.h"
#include "platform/os/dir.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx::monitor::email {

namespace {

// Replaces whatever the file held. A short write counts as failure, so true means that the whole
// text was taken.
bool neu(const std::string& path, const std::string& text) {
  std::error_code ec;
  os::File f = os::File::open(path, os::Access::ReadWrite, os::Share::Shared, os::Disposition::CreateAlways, ec);
  return !ec && f.isOpen() && f.writeAt(text.data(), text.size(), 0) == static_cast<std::int64_t>(text.size());
}

// Creates the file when it is missing and writes at its present end, so the attachment list grows
// by one entry a call.
bool anhaengen(const std::string& path, const std::string& text) {
  std::error_code ec;
  os::File f = os::File::open(path, os::Access::ReadWrite, os::Share::Shared, os::Disposition::OpenAlways, ec);
  return !ec && f.isOpen() && f.writeAt(text.data(), text.size(), f.size()) == static_cast<std::int64_t>(text.size());
}

// A side file stored through the attachment list's layout; false when the
// list entry or the file could not be written.
bool seitendatei(EmpfangeneMail& m, const std::string& dir, const std::string& stem, const std::string& name,
                 const std::string& inhalt) {
  // The number follows from the entries already in m.anhaenge: with two of them the next file is
  // E<stem>.3. The entry is added only after both writes succeeded; on false the caller has to
  // remove what was written so far.
  const std::string stored = "E" + stem + "." + std::to_string(m.anhaenge.size() + 1);
  if (!anhaengen(dir + "E" + stem + ".ATT", "[" + stored + "]\r\nName = '" + name + "'\r\n")) return false;
  if (!neu(dir + stored, inhalt)) return false;
  m.anhaenge.emplace_back(name, stored);
  return true;
}

// Zero-padded to ten digits, 42 giving 0000000042; zaehlLesen cuts the numbers out by position and
// depends on this width.
std::string zehn(long long n) {
  char b[32];
  std::snprintf(b, sizeof b, "%010lld", n);
  return b;
}

}  // namespace

// Finds a free stem and reserves it by creating its empty E<stem>.TXT. The stem is two characters
// of cp_datum and the milliseconds since midnight in eight digits: half a second past one o'clock
// gives 03600500.
std::string mailStamm(const std::string& inDir) {
  const std::string tag = publicText("cp_datum").substr(0, 2);
  long long ms = static_cast<long long>(lang::clock().secondsSinceMidnight() * 1000.0);
  for (int versuch = 0; versuch < 100000; ++versuch, ++ms) {
    char b[16];
    std::snprintf(b, sizeof b, "%08lld", ms % 100000000);
    const std::string stem = tag + b;
    std::error_code ec;
    // CreateNew fails on an existing file, so two tasks in the same millisecond cannot get the
    // same stem; the loser tries the next number.
    os::File f = os::File::open(inDir + "E" + stem + ".TXT", os::Access::ReadWrite, os::Share::Shared,
                                os::Disposition::CreateNew, ec);
    if (!ec && f.isOpen()) return stem;
  }
  // Empty when no try could create a file, for instance because the folder is missing.
  return {};
}

std::string idBasis(const std::string& inDir, const std::string& konto) {
  std::string dir = inDir;
  if (!dir.empty() && dir.back() == '\\') dir.pop_back();
  const auto p = dir.rfind('\\');
  dir = p == std::string::npos ? std::string() : dir.substr(0, p + 1);
  std::string k = konto;
  std::erase(k, '.');
  return dir + "ID_" + k;
}

std::string zaehlText(long long anzahl, long long groesse) { return "Anzahl    (" + zehn(anzahl) + "/" + zehn(groesse) + ")"; }

// Reverses zaehlText: the text up to the bracket takes 11 characters, so the count stands at 11 to
// 20 and the size, after the slash, at 22 to 31. A key too short for a number gives -1 for it,
// which differs from a real zero.
void zaehlLesen(const std::string& key, long long& anzahl, long long& groesse) {
  anzahl = key.size() >= 21 ? std::atoll(key.substr(11, 10).c_str()) : -1;
  groesse = key.size() >= 32 ? std::atoll(key.substr(22, 10).c_str()) : -1;
}

table::WorkArea* idTabelleOeffnen(const std::string& basis) {
  const std::string dbf = basis + ".DBF", ntx = basis + ".NTX";
  // The alias ID may still be taken by an earlier table; it is closed before this one opens under
  // the same name.
  if (table::WorkArea* alt = table::areaByAlias("ID")) {
    table::selectArea("ID");
    (void)alt;
    table::closeArea();
  }
  if (!os::exists(dbf)) {
    table::createTable(dbf, {{"KEY", 'C', 100, 0}, {"LFDNR", 'C', 6, 0}, {"DATUM", 'C', 8, 0}, {"UHR", 'C', 5, 0},
                             {"GELOESCHT", 'C', 1, 0}});
    table::WorkArea* a = table::useArea(true, "", dbf, "IDNEU", false);
    if (!a) return nullptr;
    // The counter goes in before any mail, which makes it record 1 of a new table.
    a->append();
    a->put("KEY", Value(zaehlText(0, 0)));
    a->put("DATUM", Value(lang::dtos(lang::today())));
    a->unlock();
    table::closeArea();
  }
  table::WorkArea* a = table::useArea(true, "", dbf, "ID", true);
  if (!a) return nullptr;
  if (!os::exists(ntx))
    a->orderCreate(ntx, "KEY", Value(), false);
  else
    a->orderListAdd(ntx);
  // Leaves the caller on the counter record, whatever the key order would put first.
  a->goTo(1);
  return a;
}

void mailErfassen(table::WorkArea& id, const std::string& kennung, int nummer) {
  char nr[16];
  std::snprintf(nr, sizeof nr, "%6d", nummer);
  id.append();
  // Cut to the width of the KEY field; a look-up of a longer id has to cut it the same way.
  id.put("KEY", Value(kennung.substr(0, 100)));
  id.put("LFDNR", Value(std::string(nr)));
  id.put("DATUM", Value(lang::dtos(lang::today())));
  id.put("UHR", Value(jetzt().substr(0, 5)));
  id.put("GELOESCHT", Value("N"));
  id.unlock();
  id.commit();
}

// Takes every file of the stem, from the text and the list to the numbered side files. A file that
// cannot be deleted does not stop the others.
void entferneSet(const std::string& inDir, const std::string& stem) {
  const Value files = lang::callFunction("DIRECTORY", {Value(inDir + "E" + stem + ".*")});
  if (!files.isArray()) return;
  for (const Value& e : files.arr().items)
    if (e.isArray() && !e.arr().items.empty() && e.arr().items[0].isText()) {
      std::error_code ec;
      os::deleteFile(inDir + e.arr().items[0].text(), ec);
    }
}

// Clears away sets left without their E<stem>.INI, and returns how many it tried to remove.
int entferneUnvollstaendige(const std::string& inDir, int alterSekunden) {
  int n = 0;
  const Value files = lang::callFunction("DIRECTORY", {Value(inDir + "E*.TXT")});
  if (!files.isArray()) return 0;
  const auto jetzt = std::chrono::system_clock::now();
  for (const Value& e : files.arr().items) {
    if (!e.isArray() || e.arr().items.empty() || !e.arr().items[0].isText()) continue;
    const std::string name = e.arr().items[0].text();
    // A bare E.TXT would give an empty stem.
    if (name.size() < 6) continue;
    // Drops the leading E and the four characters of .TXT.
    const std::string stem = name.substr(1, name.size() - 5);
    if (os::exists(inDir + "E" + stem + ".INI")) continue;
    const auto t = os::lastWriteTime(inDir + name);
    // A set in the making has no INI yet either, so only age tells it from an abandoned one.
    // Without a readable time it stays.
    if (!t || jetzt - *t < std::chrono::seconds(alterSekunden)) continue;  // perhaps still being written
    entferneSet(inDir, stem);
    ++n;
  }
  return n;
}

// Writes the side files, then the text, then the INI; after a failure the later files are skipped
// and the whole set is removed. m is changed on the way: its text may be cut and its attachment
// list grows.
bool schreibeSet(const Value& o, EmpfangeneMail& m, const std::string& stem, const std::string& idBase) {
  const std::string in = text(o, "cEmailInDir");
  const double grenze = zahl(o, "nEinstellungenTextGroesse");
  bool ok = true;
  // A limit of 0 means none. With a limit of 1000, a text of 5000 bytes goes whole into the side
  // file and the mail text keeps its first 1000 bytes and the note.
  if (grenze > 0 && static_cast<double>(m.text.size()) > grenze) {
    ok = seitendatei(m, in, stem, "QXBODYTEXT.TXT", m.text);
    m.text = m.text.substr(0, static_cast<std::size_t>(grenze)) + "\r\nREST IM ANHANG QXBODYTEXT.TXT !";
  }
  if (ok && !m.html.empty()) ok = seitendatei(m, in, stem, "HTML-QXBODYTEXT.HTML", m.html);
  std::string kopf = "Von     : " + m.sender + "\r\nAn      : " + m.empfaenger + "\r\n";
  if (!m.cc.empty()) kopf += "CC      : " + m.cc + "\r\n";
  kopf += "Datum   : " + m.datum + "\r\nBetreff : " + m.betreff + "\r\n\r\n";
  if (ok) ok = neu(in + "E" + stem + ".TXT", kopf + m.text);
  std::string info = "[HEADER]\r\nID=" + m.kennung + "\r\nID-DBF=" + idBase + "\r\n";
  for (const auto& [name, wert] : m.kopfzeilen) {
    std::string n = name;
    // The name becomes the key of an INI line, so its colon has to go.
    std::erase(n, ':');
    info += n + "=" + wert + "\r\n";
  }
  if (ok) ok = seitendatei(m, in, stem, "HTML-HEADER-INFO.TXT", info);
  if (ok) {
    Value ini = INIRead("[EMAIL]\r\n");
    auto setze = [&](const char* key, Value v) { ini = INISet(ini, Value("EMAIL"), key, std::move(v)); };
    setze("ID", Value(m.kennung));
    setze("KONTO", Value(text(o, "cKontoName")));
    setze("KONTO-INHABER", Value(text(o, "cKontoInhaber")));
    setze("SENDER", Value(m.sender));
    setze("EMPFAENGER", Value(m.empfaenger.substr(0, 200)));
    if (m.lesebest == "J") setze("LESEBEST", Value("J"));
    // Long recipient lists are split into pieces of 200 bytes: 450 bytes fill EMPFAENGER,
    // EMPFAENGER-2 and, with the last 50, EMPFAENGER-3.
    for (std::size_t at = 200, n = 2; at < m.empfaenger.size(); at += 200, ++n)
      setze(("EMPFAENGER-" + std::to_string(n)).c_str(), Value(m.empfaenger.substr(at, 200)));
    setze("BETREFF", Value(m.betreff));
    setze("DATUM", Value(m.datum));
    if (wahr(o, "tfEinstellungenAusgang")) setze("AUSGANG", Value("J"));
    if (wahr(o, "tfEinstellungenOutlook")) setze("OUTLOOK-WEITERLEITUNG", Value("J"));
    if (wahr(o, "tfEinstellungenKeineWaitNachricht")) setze("WAIT-NACHRICHT", Value("OFF"));
    if (wahr(o, "tfEinstellungenMultipleSB")) setze("MULTIPLE-SB", Value("ON"));
    setze("THREAD", get(o, "nThreadNr"));
    // The received mail file last: a set with E<stem>.INI is complete.
    ok = INIWrite(ini, in + "E" + stem + ".INI").isTrue() || os::exists(in + "E" + stem + ".INI");
  }
  // This also deletes the text file that mailStamm created to reserve the stem.
  if (!ok) entferneSet(in, stem);
  return ok;
}

}  // namespace qx::monitor::email
