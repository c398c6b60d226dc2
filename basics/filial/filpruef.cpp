// The exchange log check.  Per counterpart it gathers its finished log
// lines (ok "J"), newest first, one more than PRUEF-MAX-DATEN, and reports
// an export without acknowledgement that an import followed, and a last
// import or export older than PRUEF-MAX-IMPORT / PRUEF-MAX-EXPORT hours.
#include "basics/filial/filpruef.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "basics/filial/filexport.h"
#include "basics/filial/filhilfe.h"
#include "basics/function/dialogs/gui_boxes.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/gui/controls.h"
#include "platform/gui/queue.h"
#include "platform/gui/window.h"
#include "platform/lang/args.h"
#include "platform/lang/dates.h"
#include "platform/lang/error.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"

namespace qx::filial {

using textutil::trim;

namespace {

// A limit from the definitions' PARAMETER section. A missing or non-numeric entry falls back to
// the given default, so PRUEF-MAX-IMPORT="viel" still checks against 24 hours.
double grenze(std::string_view key, double vorgabe) {
  const Value v = INIFind(filDaten(), Value("PARAMETER"), key);
  return v.isNumber() ? v.asDouble() : vorgabe;
}

// The date and time forms shared by the head line and the run notes; fractions of a second are cut
// off before formatting.
std::string heute() { return datlang(lang::dtos(lang::clock().todayJulian())); }
std::string jetzt() { return lang::timeOfDayText(std::floor(lang::clock().secondsSinceMidnight())); }

// One finished log line with its fields already trimmed. The order matters, because Fil_LogPruef
// fills it by position: kind ("E" or "I"), acknowledgement date, date as yyyymmdd, time as
// hh:mm:ss.
struct Zeile {
  std::string art, antwort, datum, uhr;
};

// Hours between a log line and now: whole days times 24 plus the
// difference of the hours of the day (minutes do not count).
long stunden(const Zeile& z) {
  // With the clock at 17.12. 10:30, a line of 16.12. 04:00 gives 24 + 10 - 4 = 30, and one of
  // 16.12. 10:59 gives 24 + 10 - 10 = 24. A line dated in the future turns negative and so stays
  // below a positive limit.
  const long tage = lang::clock().todayJulian() - lang::stod(z.datum);
  const int jetztStunde = static_cast<int>(lang::clock().secondsSinceMidnight() / 3600);
  const int stunde = std::atoi(z.uhr.substr(0, 2).c_str());
  return tage * 24 + jetztStunde - stunde;
}

// Right-aligned in five columns so the hour figures line up in the report; a longer number widens
// the text and is not cut.
std::string fuenf(long n) {
  char b[32];
  std::snprintf(b, sizeof b, "%5ld", n);
  return b;
}

std::string wann(const Zeile& z) { return " vom " + datlang(z.datum) + "/" + z.uhr; }

}  // namespace

// Moves the record pointers of both FILSYS and FILLOG and leaves FILSYS at its end, so a caller
// that needs a certain counterpart must position it again afterwards.
void Fil_LogPruef() {
  const std::string datei = varText("cQXLW") + "QXFIL_PRUEF_ALL.LOG";
  const double maxDaten = grenze("PRUEF-MAX-DATEN", 20);
  // The literal is split after \x81 because the following "f" is a hex digit and would otherwise
  // be read as part of the escape. The last argument false starts the report afresh; the later
  // writes pass true and append.
  strfile("\r\nPr\x81" "flauf am " + heute() + "/" + jetzt() + "\r\n", datei, false);
  table::WorkArea& fs = satz::areaOf("FILSYS", "Fil_LogPruef");
  table::WorkArea& log = satz::areaOf("FILLOG", "Fil_LogPruef");
  int befunde = 0;
  for (fs.goTop(); !fs.eof(); fs.skip(1)) {
    const std::string stelle = feldText(fs, "GSTELLE");
    if (trim(stelle).empty()) continue;
    std::vector<Zeile> zeilen;
    // Walking the record numbers downwards gives newest first, as new log lines are appended at
    // the end. The counter is unsigned, so the test r >= 1 ends the loop before it could wrap; an
    // empty log is not entered at all.
    for (std::uint32_t r = log.lastRec(); r >= 1 && zeilen.size() <= maxDaten; --r) {
      log.goTo(r);
      if (trim(feldText(log, "GSTELLE")) != trim(stelle) || trim(feldText(log, "OK")) != "J") continue;
      zeilen.push_back({trim(feldText(log, "EXP_IMP")), trim(feldText(log, "ANTW_DATUM")), trim(feldText(log, "DATUM")),
                        trim(feldText(log, "UHR"))});
    }
    std::string fehler;
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
      // Only exports with an empty acknowledgement date are candidates.
      if (zeilen[i].art != "E" || !zeilen[i].antwort.empty()) continue;
      // Smaller indexes are newer lines, so this looks from the export towards the present. With
      // an import at index 0 and the export at index 1 the export is reported; an export at index
      // 0 has nothing newer and stays silent. The break keeps it to one message per export.
      for (std::size_t j = i; j-- > 0;)
        if (zeilen[j].art == "I") {
          fehler += "*FEHLER* Export " + stelle + wann(zeilen[i]) + " ohne Check-In\r\n";
          break;
        }
    }
    // The first hit is the newest line of that kind. The pointer leads into zeilen, which must not
    // change while it is in use; nullptr means none among the gathered lines, and then no age is
    // checked.
    auto letzte = [&](const char* art) -> const Zeile* {
      for (const Zeile& z : zeilen)
        if (z.art == art) return &z;
      return nullptr;
    };
    // All missing acknowledgements of one counterpart count as a single finding; the counter just
    // decides whether the closing "Keine Fehler" line is written.
    if (!fehler.empty()) {
      strfile(fehler, datei, true);
      ++befunde;
    }
    // The comparison is strict: exactly 24 hours at a limit of 24 is still in order.
    if (const Zeile* imp = letzte("I"); imp && stunden(*imp) > grenze("PRUEF-MAX-IMPORT", 24)) {
      strfile("*FEHLER*  Import " + stelle + wann(*imp) + " vor" + fuenf(stunden(*imp)) + " Std.\r\n", datei, true);
      ++befunde;
    }
    if (const Zeile* exp = letzte("E"); exp && stunden(*exp) > grenze("PRUEF-MAX-EXPORT", 24)) {
      strfile("*ACHTUNG* Letzter Export " + stelle + wann(*exp) + " vor" + fuenf(stunden(*exp)) + " Std.\r\n", datei,
              true);
      ++befunde;
    }
  }
  if (befunde == 0) strfile(" Keine Fehler !", datei, true);
}

void FIL_LetzterExport_Import(std::string_view art) {
  table::WorkArea& fs = satz::areaOf("FILSYS", "FIL_LetzterExport_Import");
  const std::string basis = varText("cQXLW") + "QXFIL_" + trim(feldText(fs, "GSTELLE")) + "_";
  strfile("Letzter " + std::string(art) + " am " + heute() + "/" + jetzt() + "\r\n", basis + std::string(art) + ".LOG",
          false);
  std::string alles;
  // The joining order is fixed, whichever kind was just noted: export, import, check log. A file
  // that cannot be read is left out, so a counterpart without an import yet still gets its message
  // file.
  for (const std::string& f : {basis + "EXPORT.LOG", basis + "IMPORT.LOG", varText("cQXLW") + "QXFIL_PRUEF_ALL.LOG"}) {
    std::string inhalt;
    if (ReadWholeFile(f, inhalt)) alles += inhalt;
  }
  QxStrfile(alles, "QXFIL_MELDUNG.LOG", false);
}

// Judged solely by the absence of QXKENN.DBF in the transfer folder of the current FILSYS record,
// so the answer is also true when no set was ever put there.
bool Fil_Abgeholt() {
  table::WorkArea& fs = satz::areaOf("FILSYS", "Fil_Abgeholt");
  return !os::exists(Fil_LW(feldText(fs, "EXP_WRITE")) + trim(feldText(fs, "GSTELLE")) + "\\QXKENN.DBF");
}

std::string Fil_SichtLOG(const std::string& datei, int breite, int hoehe) {
  const gui::PartRef app = gui::GuiThread::current().appWindow();
  const gui::Rect r = app ? app->rect() : gui::Rect{};
  // The box is made once per program instance, on the main window, and
  // stays bound to the file of that first call.
  // (The spreadsheet hosting's watch keeps its file time in a public of
  // the same name: whether the box stands is told by the box itself.)
  if (!lang::isPublic("oFilCrtBox")) {
    // Emptying the remembered time makes the comparison below see a change, so a time left by the
    // other user of this public does not suppress the first fetch.
    if (!lang::isPublic("cLetzteFileTime")) lang::declarePublic("cLetzteFileTime", Value(""));
    else setPublic("cLetzteFileTime", Value(""));
    // The block outlives this call, so it needs its own copy of the name and not the reference.
    const std::string gebunden = datei;
    auto box = dialogs::newPart<gui::Mle>("GuiMle", publicValue("oQXHaupt"),
                                          r.w - breite - 10, r.h - hoehe - 80,
                                          breite, hoehe);
    Value boxWert;
    if (box) {
      // The link gives the file's text on every fetch and ignores what is
      // written back.
      box->dataLink = Value(lang::makeBlock([gebunden](lang::Args&) { return Value(QxMemoRead(gebunden)); }));
      box->show();
      boxWert = box->self();
    }
    // Declared even when no box came about; later calls then do not try again and leave at the
    // null check below.
    lang::declarePublic("oFilCrtBox", boxWert);
  }
  const std::string zeit = Qxfiletime(datei);
  // Tested for equality, not for newer, so a file replaced by an older one is fetched too.
  if (zeit == publicText("cLetzteFileTime")) return "";
  setPublic("cLetzteFileTime", Value(zeit));
  auto box = std::dynamic_pointer_cast<gui::Mle>(gui::partOf(publicValue("oFilCrtBox")));
  if (!box) return "";
  lang::ArgList keine{};
  lang::Args a = keine.args();
  // Called without a value, setData makes the box fetch through its dataLink; the search for
  // "*FEHLER*" below needs the buffer filled by this.
  box->setData(a);
  if (app) {
    // A dialog is covered by its drawing area, so the colour goes there; other windows are
    // coloured themselves.
    gui::PartRef flaeche = app;
    if (auto* dlg = dynamic_cast<gui::Dialog*>(app.get()))
      if (auto area = dlg->drawingArea()) flaeche = area;
    flaeche->setColorBG(Value(box->editBuffer().find("*FEHLER*") != std::string::npos ? 3 : 0));
  }
  return "";
}

}  // namespace qx::filial

using qx::lang::args::textOr;

QX_FUNCTION(Fil_LogPruef) {
  qx::filial::Fil_LogPruef();
  return {};
}
QX_FUNCTION(FIL_LetzterExport_Import) {
  qx::filial::FIL_LetzterExport_Import(textOr(args[0]));
  return qx::lang::Value("");
}
QX_FUNCTION(Fil_Abgeholt) { return qx::lang::Value(qx::filial::Fil_Abgeholt()); }
// Missing sizes count as 0; a missing file name becomes an empty text.
QX_FUNCTION(Fil_SichtLOG) {
  return qx::lang::Value(qx::filial::Fil_SichtLOG(textOr(args[0]), qx::lang::args::intOr(args[1], 0),
                                                  qx::lang::args::intOr(args[2], 0)));
}
