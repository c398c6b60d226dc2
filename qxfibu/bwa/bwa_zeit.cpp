// The evaluation's timing log and the clerk's hosting files: the base name
// of the hosting files (BWA_Hosting_Datei), the status line of the status
// file (BWA_Hosting_CRT), the phases of the timing log QXBWA<nnn>.LOG
// (BWA_ZeitStop) and the error list BWAFEHLER.TXT of the temp folder that
// the computation appends to.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/versionen.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/dir.h"
#include "platform/os/file.h"
#include "qxfibu/bwa/bwa.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::bwa {

using lang::Value;
using textutil::trim;

namespace {

// Seconds since midnight of an "HH:MM:SS" text; -1 when it is none.
int sekunden(const std::string& t) {
  // Only the length and the two colons are tested, so an empty text gives -1, which BWA_ZeitStop
  // takes as "no start known".
  if (t.size() < 8 || t[2] != ':' || t[5] != ':') return -1;
  // "10:01:05" gives 36000 + 60 + 5 = 36065.
  return std::atoi(t.substr(0, 2).c_str()) * 3600 + std::atoi(t.substr(3, 2).c_str()) * 60 +
         std::atoi(t.substr(6, 2).c_str());
}

// The inverse of sekunden for 0 to 86399: 65 becomes "00:01:05".
std::string uhrzeit(int s) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
  return b;
}


// The evaluation's number: the open one's cAktBWANr, else the catalogue's
// current record.
int bwaNummer() {
  const std::string nn = trim(varText("cAktBWANr"));
  if (!nn.empty()) return std::atoi(nn.c_str());
  table::WorkArea* sys = table::areaByAlias("BWASYS");
  // 0 stands for a catalogue that is closed or past its last record; the log is then QXBWA000.LOG.
  return sys && !sys->eof() ? static_cast<int>(sys->recno()) : 0;
}

std::string logDatei() {
  std::string lw = varText("cQxLW");
  if (lw.empty()) lw = datenOrdner();
  char b[8];
  // The remainder keeps the name at three digits, so 1 gives "001", and evaluations 1 and 1001
  // share a log.
  std::snprintf(b, sizeof b, "%03d", bwaNummer() % 1000);
  return lw + "QXBWA" + b + ".LOG";
}

// With neu an existing file is emptied; otherwise it is created when missing and the text goes to
// its end. True means that every byte was written.
bool schreiben(const std::string& datei, const std::string& text, bool neu) {
  std::error_code ec;
  os::File f = os::File::open(datei, os::Access::ReadWrite, os::Share::Shared,
                              neu ? os::Disposition::CreateAlways : os::Disposition::OpenAlways, ec);
  if (ec || !f.isOpen()) return false;
  const std::int64_t ende = neu ? 0 : f.size();
  const bool ok = f.writeAt(text.data(), text.size(), ende < 0 ? 0 : ende) == static_cast<std::int64_t>(text.size());
  f.flush();
  return ok;
}

}  // namespace

bool anhaengen(const std::string& datei, const std::string& text) { return schreiben(datei, text, false); }

std::string fehlerDatei() { return varText("cQXTemp") + "BWAFEHLER.TXT"; }

// Puts the program's path on the drive in cQXLaufwerk and swaps the file name for the hosting
// base, as in R:\QX5\HOSTING\BWA_001. Callers add the extension.
std::string BWA_Hosting_Datei() {
  std::string p = ProgramFile();
  const std::string lw = varText("cQXLaufwerk");
  if (p.size() >= 2) p = p.substr(2);
  // A drive text that ends in a backslash would double the one the path starts with.
  if (!lw.empty() && lw.back() == '\\' && !p.empty() && p.front() == '\\') p.erase(0, 1);
  p = lw + p;
  const auto s = p.rfind('\\');
  p = s == std::string::npos ? std::string() : p.substr(0, s + 1);
  return p + "HOSTING\\BWA_" + trim(varText("cp_sbnr"));
}

bool BWA_Hosting_CRT(const std::string& textZeile) {
  table::WorkArea* sys = table::areaByAlias("BWASYS");
  const std::string nn = nr2(sys && !sys->eof() ? static_cast<int>(sys->recno()) : 0);
  const std::string name = sys && !sys->eof() ? trim(feld(*sys, "BWA_NAME")) : std::string();
  // A date of 15.03.2025 and a clock of 10:07:30 shorten to "15.03 10:07".
  const std::string zeile = pad(varText("cp_datum"), 5).substr(0, 5) + " " + timeText().substr(0, 5) + " " +
                            textZeile + " " + trim(varText("cQXFirma")) + " BWA " + nn + " " + name + "\r\n";
  const std::string datei = BWA_Hosting_Datei() + ".CRT";
  const auto s = datei.rfind('\\');
  std::error_code ec;
  // A failure here is not reported by itself; it shows when the append below returns false.
  if (s != std::string::npos) os::makeDirectories(datei.substr(0, s), ec);
  return anhaengen(datei, zeile);
}

// Works in pairs: modus 0 notes the start in cBWALogStopUhr and writes the phase without a line
// break; any other modus adds the duration and ends that line. Leaving out the second call would
// run two phases together.
void BWA_ZeitStop(int modus, const std::string& text, bool anhaengenJa) {
  const std::string jetzt = timeText();
  if (modus == 0) {
    varSetzen("cBWALogStopUhr", Value(jetzt));
    schreiben(logDatei(), jetzt + " " + text, !anhaengenJa);
    if (unbeaufsichtigt()) BWA_Hosting_CRT("STATUS " + text);
    return;
  }
  const int von = sekunden(varText("cBWALogStopUhr")), bis = sekunden(jetzt);
  // From 23:59:50 to 00:00:20 this gives 20 - 86390 = -86370, and the day added below makes it 30.
  // An unreadable time counts as a duration of 0.
  int d = von < 0 || bis < 0 ? 0 : bis - von;
  if (d < 0) d += 86400;  // the phase ran over midnight
  schreiben(logDatei(), " Dauer " + uhrzeit(d) + "\r\n", false);
}

}  // namespace qx::fibu::bwa

namespace {

namespace b = qx::fibu::bwa;
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;

QX_FUNCTION(BWA_Hosting_Datei) { return Value(b::BWA_Hosting_Datei()); }

QX_FUNCTION(BWA_Hosting_CRT) { return Value(b::BWA_Hosting_CRT(textOr(args[0]))); }

QX_FUNCTION(BWA_ZeitStop) {
  // A missing or non-logical third argument appends; only an explicit false starts a fresh log.
  const bool anhaengen = args.size() > 2 && args[2].isLogical() ? args[2].logical() : true;
  b::BWA_ZeitStop(intOr(args[0], 0), textOr(args[1]), anhaengen);
  return Value();
}

}  // namespace
