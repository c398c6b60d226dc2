/*
 * Prints lines either into a buffered work file or into the collected text v_dtext, steered by
 * variables of the calling program. PR, PR1 and PRL write to the file whose handle stands in
 * CP_WORK; d_pr, d_pr1 and d_prl first look at nDrArt and then call them or collect. A work file
 * is created, written through its handle and closed, and the close reports the first error met on
 * the way. The line count n_zz advances even for lines outside the chosen pages.
 */
#include "basics/function/helpers/zeilendruck.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "basics/function/helpers/dateiart.h"
#include "platform/gui/queue.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"

namespace qx {

using lang::Value;

namespace {

// ---- the print work files ----------------------------------------------------

// One open print work file: written through a buffer, the first failure kept.
struct DruckDatei {
  // Guards the buffer, position and error of this one file; the table of open files has its own
  // mutex.
  std::mutex mutex;
  os::File file;
  std::string name;
  std::string puffer;
  std::int64_t pos = 0;
  std::string fehler;  // empty while every write succeeded

  static constexpr std::size_t kPuffer = 1 << 16;

  // The caller must hold the mutex. pos moves on only after a complete write, and the buffer is
  // emptied even after a failure, so it cannot keep growing.
  void leeren() {
    if (puffer.empty()) return;
    if (fehler.empty()) {
      const std::int64_t put = file.writeAt(puffer.data(), puffer.size(), pos);
      if (put < 0 || static_cast<std::size_t>(put) != puffer.size())
        fehler = "Schreibfehler in der Druckdatei " + name;
      else
        pos += put;
    }
    puffer.clear();
  }
};

struct Dateien {
  std::mutex mutex;
  // Shared ownership keeps a file object alive for a writer that has already looked it up while a
  // close removes it from the table.
  std::map<long long, std::shared_ptr<DruckDatei>> offen;
  // Handles start at 1 because 0 stands for no open file, and they are counted up without being
  // reused.
  long long next = 1;
};

Dateien& dateien() {
  static Dateien* d = new Dateien;  // outlives static destructors of other units
  return *d;
}

// The table lock is released on return, before the caller locks the file, so a slow write does not
// block access to other files.
std::shared_ptr<DruckDatei> finde(long long h) {
  Dateien& d = dateien();
  std::lock_guard lock(d.mutex);
  auto it = d.offen.find(h);
  return it == d.offen.end() ? nullptr : it->second;
}

// ---- the state variables -------------------------------------------------------

double zahl(std::string_view name, double dflt = 0) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isNumber() ? v.asDouble() : dflt;
}
long long ganz(std::string_view name, long long dflt = 0) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isNumber() ? lang::args::wholeNumber(v, dflt) : dflt;
}
void setzeGanz(std::string_view name, long long n) { lang::setVariable(name, Value(n)); }
void zaehle(long long n) { setzeGanz("n_zz", ganz("n_zz") + n); }

int drArt() { return static_cast<int>(ganz("nDrArt")); }

std::string rand(long long n) { return n > 0 ? std::string(static_cast<std::size_t>(n), ' ') : std::string(); }

void schreibe(std::string_view bytes) {
  // The handle is read from CP_WORK for each write; with handle 0 the bytes are dropped silently.
  if (const long long h = druckDateiHandle()) druckDateiSchreiben(h, bytes);
}

// Appends to the caller's v_dtext in place (a long collected text is not
// copied for every line).
void sammle(std::string_view text) {
  if (Value* v = lang::variableSlot("v_dtext")) {
    if (!v->isText()) *v = Value("");
    v->text().append(text);
  } else {
    lang::setVariable("v_dtext", Value(std::string(text)));
  }
}

std::string winkel(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    // The cast is needed where char is signed: there these bytes are negative and would not equal
    // 174 or 175.
    if (static_cast<unsigned char>(c) == 174) c = '<';
    else if (static_cast<unsigned char>(c) == 175) c = '>';
  }
  return out;
}

}  // namespace

long long druckDateiAnlegen(std::string_view name) {
  auto d = std::make_shared<DruckDatei>();
  d->name = std::string(name);
  std::error_code ec;
  d->file = os::File::open(name, os::Access::ReadWrite, os::Share::Shared, os::Disposition::CreateAlways, ec);
  // A failed open still yields a handle. The error stays in the entry, later writes are ignored,
  // and druckDateiSchliessen returns the text.
  if (!d->file.isOpen())
    d->fehler = "Die Druckdatei " + d->name + " kann nicht angelegt werden" + (ec ? " (" + ec.message() + ")" : "");
  Dateien& all = dateien();
  std::lock_guard lock(all.mutex);
  const long long h = all.next++;
  all.offen.emplace(h, std::move(d));
  return h;
}

void druckDateiSchreiben(long long handle, std::string_view bytes) {
  auto d = finde(handle);
  if (!d) return;
  std::lock_guard lock(d->mutex);
  if (!d->fehler.empty()) return;
  d->puffer.append(bytes);
  // The buffer may pass the limit before it is written: 65530 bytes plus a line of 10 make 65540,
  // which go out in one write.
  if (d->puffer.size() >= DruckDatei::kPuffer) d->leeren();
}

bool druckDateiSchliessen(long long handle, std::string& grund) {
  std::shared_ptr<DruckDatei> d;
  {
    Dateien& all = dateien();
    std::lock_guard lock(all.mutex);
    auto it = all.offen.find(handle);
    if (it == all.offen.end()) {
      grund = "Es ist keine Druckdatei offen";
      return false;
    }
    d = it->second;
    // Once removed, the handle is unknown to new writes and a second close reports that no file is
    // open.
    all.offen.erase(it);
  }
  std::lock_guard lock(d->mutex);
  // The rest of the buffer must go out before the flush and close. A failed flush counts as a
  // write error, since the data may not have reached the disk.
  d->leeren();
  if (d->file.isOpen()) {
    if (d->fehler.empty() && !d->file.flush()) d->fehler = "Schreibfehler in der Druckdatei " + d->name;
    d->file.close();
  }
  grund = d->fehler;
  return d->fehler.empty();
}

long long druckDateiHandle() {
  Value cp;
  // The handle is the fifth element, hence the size test. It may be a number or a text, and a text
  // without leading digits gives 0.
  if (!lang::tryGetVariable("CP_WORK", cp) || !cp.isArray() || cp.arr().items.size() < 5) return 0;
  const Value& h = cp.arr().items[4];
  if (h.isNumber()) return h.asInt();
  return h.isText() ? std::atoll(h.text().c_str()) : 0;
}

bool seiteImBereich() {
  const double sz = zahl("n_sz");
  // Both limits are included: from 2 to 4 prints pages 2, 3 and 4. Without the variables the range
  // is 0 to 99999.
  return zahl("nVSeite", 0) <= sz && zahl("nBSeite", 99999) >= sz;
}

bool PR(std::string_view zeile) {
  if (seiteImBereich()) {
    std::string z = rand(ganz("n_rand"));
    z.append(zeile);
    z += "\r\n";
    schreibe(z);
  }
  // Counted outside the if, so n_zz does not depend on the page range.
  zaehle(1);
  return true;
}

bool PR1(std::string_view text) {
  // With n_dkey 10 the text goes to the file named in cDatei, and the page range is not checked.
  if (ganz("n_dkey") == 10) {
    Value datei;
    if (lang::tryGetVariable("cDatei", datei) && datei.isText()) strfile(text, datei.text(), true);
    return true;
  }
  if (seiteImBereich()) schreibe(text);
  return true;
}

bool PRL(long long anzahl) {
  if (anzahl <= 0) return true;
  if (seiteImBereich()) {
    std::string z;
    z.reserve(static_cast<std::size_t>(anzahl) * 2);
    for (long long i = 0; i < anzahl; ++i) z += "\r\n";
    schreibe(z);
  }
  zaehle(anzahl);
  return true;
}

bool d_pr(std::string_view zeile) {
  const std::string z = winkel(zeile);
  // Modes 2 and 3 collect regardless of the page range, and 3 adds the margin. PR counts its own
  // line, so zaehle is called just where PR is not. A missing nDrArt reads as 0 and takes the
  // default branch.
  switch (drArt()) {
    case 1:
      if (seiteImBereich()) PR(z);
      else zaehle(1);
      break;
    case 2:
      sammle(z + "\r\n");
      zaehle(1);
      break;
    case 3:
      sammle(rand(ganz("n_rand")) + z + "\r\n");
      zaehle(1);
      break;
    default:
      PR(z);
  }
  return true;
}

bool d_pr1(std::string_view text) {
  const std::string t = winkel(text);
  switch (drArt()) {
    case 1:
      if (seiteImBereich()) PR1(t);
      break;
    // Both collecting modes act alike here, because a partial text gets neither margin nor line
    // count.
    case 2:
    case 3:
      sammle(t);
      break;
    default:
      PR1(t);
  }
  return true;
}

bool d_prl(long long anzahl) {
  switch (drArt()) {
    case 1:
      if (seiteImBereich()) PRL(anzahl);
      else if (anzahl > 0) zaehle(anzahl);
      break;
    case 2:
    case 3:
      // PRL checks for counts of 0 or less itself; the branches that bypass it have to do so here.
      if (anzahl > 0) {
        std::string z;
        for (long long i = 0; i < anzahl; ++i) z += "\r\n";
        sammle(z);
        zaehle(anzahl);
      }
      break;
    default:
      PRL(anzahl);
  }
  return true;
}

bool DruckAbb() {
  // -999 marks a print already cancelled, so the message below is written once however often the
  // loop asks.
  if (ganz("n_dkey") == -999) return false;
  Value anzeige;
  if (lang::tryGetVariable("oDisplay", anzeige) && anzeige.isObject() &&
      lang::isMemberVar(anzeige, "cReturnWert")) {
    const Value w = lang::objectGet(anzeige, "cReturnWert");
    if (w.isText() && w.text() == "E") {
      PRL(1);
      PR("** Druck Abbgebrochen ! **");
      setzeGanz("n_dkey", -999);
      return false;
    }
  }
  // One waiting event is handled (a click on the cancel button); an empty
  // queue is not waited on, the printing loop goes on at once.
  gui::GuiThread& t = gui::GuiThread::current();
  // Handled after the check above, so a cancel set by this event takes effect at the next call;
  // the printing loop has to call this function repeatedly.
  if (t.pending() > 0) {
    const gui::Event e = t.fetch(1);
    if (e.code != 0) gui::dispatch(e);
  }
  return true;
}

QX_FUNCTION(PR) { return Value(PR(lang::args::textOr(args[0], ""))); }
QX_FUNCTION(PR1) { return Value(PR1(lang::args::textOr(args[0], ""))); }
QX_FUNCTION(PRL) { return Value(PRL(lang::args::wholeNumber(args[0], 0))); }
QX_FUNCTION(d_pr) { return Value(d_pr(lang::args::textOr(args[0], ""))); }
QX_FUNCTION(d_pr1) { return Value(d_pr1(lang::args::textOr(args[0], ""))); }
QX_FUNCTION(d_prl) { return Value(d_prl(lang::args::wholeNumber(args[0], 0))); }
QX_FUNCTION(DruckAbb) { return Value(DruckAbb()); }

}  // namespace qx
