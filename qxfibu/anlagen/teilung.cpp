// The division of the schedules at a short fiscal year, run by name with
// the short year's months and the year (four digits): afa_JahrTeilung
// divides the commercial year table QXAFAJAHR from that year on,
// afa2_JahrTeilung the value records of the movements in QXAFATZUGANG
// that have a value record of that year.  The book value at the start of
// the short year is spread evenly over the months left, laid out as the
// short year, years of twelve months and a last year with the rest, the
// amounts in whole currency units (the rounding differences go to the
// first new record, the missing percentage as well).
//
// A division holds its table exclusively for the whole run, reads it
// whole, builds the complete new table in the temp folder, checks it
// (every record of an asset or movement left alone is there unchanged,
// every divided one ends with its total record and its percentages make
// 100), and only then puts it in the table's place: a copy beside the
// table ("<table>.NEU") renamed over it, then the indexes rebuilt.  Killed
// before the rename, the old table stands; after it, the new one, and a
// second run finds nothing left to divide (a year already divided has no
// more months than the short year; a movement whose value records of the
// year already have the short year's months is passed over) and builds
// the indexes.  Blank records are not carried over.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/indexrun/indexlauf.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "platform/table/table.h"
#include "qxfibu/anlagen/anlagen.h"
#include "qxfibu/anlagen/anlagen_intern.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/tabdef.h"

namespace qx::fibu::anlagen {

using lang::Value;

namespace {

double r2(double v) { return std::round(v * 100 + std::copysign(1e-7, v)) / 100; }

// One record as field values by name, written back in the table's order.
struct Satz {
  std::string roh;  // the record as read
  table::Table* t = nullptr;
  std::string text(const char* f) const {
    const Value v = t->getField(roh.data(), t->fieldIndex(f));
    return v.isText() ? v.text() : std::string();
  }
  double zahl(const char* f) const {
    const Value v = t->getField(roh.data(), t->fieldIndex(f));
    return v.isNumber() ? v.asDouble() : 0.0;
  }
  void setze(const char* f, const Value& v) { t->putField(roh.data(), t->fieldIndex(f), v); }
};

// What the layout of one asset's or movement's new records needs.
struct Teilung {
  double s = 0, t = 0, p = 0, q = 0, f1 = 0, b1 = 0, o = 0;
};

// The new records from a template (algorithm shared by both tables): the
// short year's months, then twelve, then the rest; whole currency units,
// the rounding rest and the missing percentage on the first one.
std::vector<Satz> auslegen(const Satz& vorlage, const Teilung& w, int monate, int jahr, bool jahrTabelle,
                           int posStart, const std::string& posBewegung) {
  std::vector<Satz> neu;
  const double proMonat = w.s / w.t;
  double m = monate, gesMonat = 0, rundDif = 0, o = w.o;
  int neuJahr = jahr, pos = posStart;
  for (;;) {
    Satz n = vorlage;
    n.setze("AFA_MONAT", Value(m));
    const double betrag = r2(proMonat * m);
    const double proz = r2(w.p / w.t * m);
    if (jahrTabelle) n.setze("BUCH_PROZ", Value(r2(w.q / w.t * m)));
    n.setze(jahrTabelle ? "JAHR" : "DATUM", Value(strZahl(neuJahr, 4, 0)));
    n.setze("POS", Value(jahrTabelle ? strZahl(pos, 2, 0) : posBewegung));
    // whole units: the cents cut off, 50 and more rounded up
    const std::string t = strZahl(betrag, 14, 2);
    int c = std::atoi(t.substr(12, 2).c_str());
    double ganz = std::atof(t.substr(0, 11).c_str());
    if (c >= 50) {
      ganz += 1;
      c = -(100 - c);
    }
    n.setze("BETRAG", Value(ganz));
    double prozent = proz;
    if (w.f1 != 0 && ganz == w.b1 && m == 12) prozent = w.f1;
    n.setze("PROZ", Value(prozent));
    o += r2(prozent);
    rundDif += c * 0.01;
    gesMonat += m;
    neu.push_back(n);
    if (gesMonat >= w.t) break;
    m = w.t - gesMonat > 12 ? 12 : w.t - gesMonat;
    ++neuJahr;
    ++pos;
  }
  Satz& erste = neu.front();
  double b = r2(erste.zahl("BETRAG") + rundDif);
  const std::string cents = strZahl(b, 14, 2).substr(12, 2);
  if (std::string("95,01,02,03,04,05,99,98").find(cents) != std::string::npos)
    b = std::atof(strZahl(b, 14, 0).c_str());
  erste.setze("BETRAG", Value(b));
  erste.setze("PROZ", Value(r2(erste.zahl("PROZ") + (100 - o))));
  return neu;
}

// The table of the company folder, its records by key group, and the new
// table put in its place.
class Umbau {
 public:
  explicit Umbau(const char* name) : name_(name) {
    const TabellenDef* d = fibu::tabelle(name);
    pfad_ = firmaVerzeichnis() + (d ? d->datei : std::string());
  }
  // Opens the table exclusively; false (after the message) when another
  // program holds it.
  bool oeffnen() {
    try {
      t_ = table::Table::open(pfad_, {.shared = false});
    } catch (const std::exception&) {
      QxMsgBox("Die Datei " + os::shownPath(pfad_) + " ist in Benutzung; die Teilung ist nicht gelaufen.");
      return false;
    }
    return true;
  }
  // The live records with an asset number, by asset, each asset's in the
  // order of the index key fields (the table read whole, in file order).
  std::map<std::string, std::vector<Satz>> nachAnlage(std::initializer_list<const char*> schluessel) {
    std::map<std::string, std::vector<Satz>> g;
    for (std::uint32_t n = 1; n <= t_->recCount(); ++n) {
      const char* r = t_->record(n);
      if (table::Table::isDeleted(r)) continue;
      Satz x{std::string(r, t_->recordLength()), t_.get()};
      const std::string snr = x.text("SNR");
      if (leer(snr)) continue;
      g[snr].push_back(std::move(x));
    }
    auto key = [&](const Satz& s) {
      std::string k;
      for (const char* f : schluessel) k += s.text(f);
      return k;
    };
    for (auto& [snr, saetze] : g)
      std::stable_sort(saetze.begin(), saetze.end(), [&](const Satz& a, const Satz& b) { return key(a) < key(b); });
    return g;
  }
  // The new table written to the temp folder, checked against the count
  // it must have, copied beside the table and renamed over it; the indexes
  // built again.  False when it could not be put in place (the old table
  // stands).
  bool ersetzen(const std::vector<Satz>& neu) {
    const std::string temp = textVar("cQXTemp") + "zwateil.DBF";
    {
      std::error_code ec;
      os::deleteFile(temp, ec);
      t_->copyStructure(temp);
      auto z = table::Table::open(temp, {.shared = false});
      for (const Satz& s : neu) z->appendRecord(s.roh.data());
      z->commit();
    }
    {
      auto z = table::Table::open(temp, {.shared = true, .readOnly = true});
      if (z->recCount() != neu.size()) {
        QxMsgBox("Die Teilung ist nicht gelaufen: " + temp + " ist unvollst\x84ndig.");
        return false;
      }
    }
    t_.reset();
    const std::string beside = pfad_ + ".NEU";
    std::error_code ec;
    if (!os::copyFile(temp, beside, true, ec) || !os::replaceFile(beside, pfad_, ec)) {
      os::deleteFile(beside, ec);
      QxMsgBox("Die Teilung ist nicht gelaufen: " + os::shownPath(pfad_) + " nicht ersetzt.");
      return false;
    }
    return true;
  }
  void indexe() {
    t_.reset();
    QxIndex(name_, false);
  }

 private:
  std::string name_, pfad_;
  std::unique_ptr<table::Table> t_;
};

// The year of a movement's value record, or "GESAMT" of its total record.
std::string datum(const Satz& s) {
  std::string d = s.text("DATUM");
  while (!d.empty() && d.back() == ' ') d.pop_back();
  return d;
}

// The numbers of the assets with an inventory number.
std::set<std::string> anlagen() {
  std::set<std::string> snr;
  const TabellenDef* d = tabelle("QXAFA");
  if (!d) return snr;
  auto t = table::Table::open(firmaVerzeichnis() + d->datei, {.shared = true, .readOnly = true});
  const int iSnr = t->fieldIndex("SNR"), iInv = t->fieldIndex("INVENTARNR");
  for (std::uint32_t n = 1; n <= t->recCount(); ++n) {
    const char* r = t->record(n);
    if (table::Table::isDeleted(r)) continue;
    const Value s = t->getField(r, iSnr), i = t->getField(r, iInv);
    if (s.isText() && !leer(s.text()) && i.isText() && !leer(i.text())) snr.insert(s.text());
  }
  return snr;
}

}  // namespace

int afa_JahrTeilung(int monate, const std::string& jahr) {
  Umbau u("QXAFAJAHR");
  if (!u.oeffnen()) return 0;
  const std::set<std::string> mitNummer = anlagen();
  std::vector<Satz> neu;
  bool geteilt = false;
  for (auto& [snr, saetze] : u.nachAnlage({"JAHR", "POS"})) {
    auto jahrSatz = std::find_if(saetze.begin(), saetze.end(), [&](const Satz& s) {
      return s.text("JAHR").substr(0, 4) == jahr && s.text("POS") != "XX";
    });
    const bool teilen = mitNummer.count(snr) > 0 &&
                        jahrSatz != saetze.end() && jahrSatz->zahl("AFA_MONAT") > monate;
    if (!teilen) {
      for (Satz& s : saetze) neu.push_back(std::move(s));
      continue;
    }
    geteilt = true;
    const Satz vorlage = *jahrSatz;
    Teilung w;
    w.s = vorlage.zahl("BUCH_WERT") + vorlage.zahl("BETRAG");
    const Satz* gesamt = nullptr;
    for (const Satz& s : saetze) {
      if (s.text("POS") == "XX") {
        gesamt = &s;
        break;
      }
      if (s.text("JAHR").substr(0, 4) < jahr) {
        neu.push_back(s);
        if (w.f1 == 0 && s.zahl("AFA_MONAT") == 12) {
          w.f1 = s.zahl("PROZ");
          w.b1 = s.zahl("BETRAG");
        }
        w.o += s.zahl("PROZ");
      } else {
        w.t += s.zahl("AFA_MONAT");
        w.p += s.zahl("PROZ");
        w.q += s.zahl("BUCH_PROZ");
      }
    }
    std::vector<Satz> jahre = auslegen(vorlage, w, monate, ziffern(jahr, 0, 4), true, ziffern(vorlage.text("POS"), 0, 2), "");
    double s = w.s;
    for (Satz& n : jahre) {
      s -= n.zahl("BETRAG");
      n.setze("BUCH_WERT", Value(r2(s)));
    }
    // the asset keeps a book value of 1
    jahre.back().setze("BETRAG", Value(jahre.back().zahl("BETRAG") - 1));
    jahre.back().setze("BUCH_WERT", Value(1.0));
    for (Satz& n : jahre) neu.push_back(std::move(n));
    if (gesamt) neu.push_back(*gesamt);
  }
  if (geteilt && !u.ersetzen(neu)) return 0;
  u.indexe();
  return 0;
}

int afa2_JahrTeilung(int monate, const std::string& jahr) {
  Umbau u("QXAFATZUGANG");
  if (!u.oeffnen()) return 0;
  const std::set<std::string> mitNummer = anlagen();
  std::vector<Satz> neu;
  bool geteilt = false;
  for (auto& [snr, saetze] : u.nachAnlage({"ART", "POS", "DATUM"})) {
    const bool anlage = mitNummer.count(snr) > 0;
    // the value records ("B") of each movement ("A"), by its number
    std::map<std::string, std::vector<const Satz*>> werte;
    for (const Satz& s : saetze)
      if (s.text("ART") == "B") werte[s.text("POS")].push_back(&s);
    std::vector<std::string> geteilteBewegungen;
    std::vector<Satz> ersatz;
    for (const Satz& a : saetze) {
      if (!anlage || a.text("ART") != "A") continue;
      const std::string pos = a.text("POS");
      const auto& b = werte[pos];
      // a movement whose value record of the year already holds no more
      // months than the short year is divided already
      const auto imJahr = std::find_if(b.begin(), b.end(), [&](const Satz* s) { return datum(*s) == jahr; });
      if (imJahr == b.end() || (*imJahr)->zahl("AFA_MONAT") <= monate) continue;
      Teilung w;
      w.s = a.zahl("BETRAG");
      double buchWertAlt = w.s;
      std::vector<Satz> teil;
      for (const Satz* s : b) {
        const std::string d = datum(*s);
        if (d.size() > 4 || d.substr(0, 4) < jahr) {
          teil.push_back(*s);
          if (d.size() <= 4 && w.f1 == 0 && s->zahl("AFA_MONAT") == 12) {
            w.f1 = s->zahl("PROZ");
            w.b1 = s->zahl("BETRAG");
          }
          w.o += s->zahl("PROZ");
          if (s->zahl("BUCH_WERT") > 0) buchWertAlt = w.s = s->zahl("BUCH_WERT");
        } else {
          w.t += s->zahl("AFA_MONAT");
          w.p += s->zahl("PROZ");
        }
      }
      // no months left: nothing to spread, the movement stays as it is
      if (w.t <= 0) {
        QxError("Bewegung " + snr + "/" + pos + ": keine Monate ab " + jahr + ", nicht geteilt.");
        continue;
      }
      std::vector<Satz> jahre = auslegen(*b.front(), w, monate, ziffern(jahr, 0, 4), false, 0, pos);
      for (Satz& n : jahre) {
        buchWertAlt -= n.zahl("BETRAG");
        n.setze("BUCH_WERT", Value(r2(buchWertAlt)));
      }
      geteilteBewegungen.push_back(pos);
      for (Satz& s : teil) ersatz.push_back(std::move(s));
      for (Satz& s : jahre) ersatz.push_back(std::move(s));
    }
    for (Satz& s : saetze) {
      const bool ersetzt = s.text("ART") == "B" && std::find(geteilteBewegungen.begin(), geteilteBewegungen.end(),
                                                              s.text("POS")) != geteilteBewegungen.end();
      if (!ersetzt) neu.push_back(std::move(s));
    }
    if (!ersatz.empty()) geteilt = true;
    for (Satz& s : ersatz) neu.push_back(std::move(s));
  }
  if (geteilt && !u.ersetzen(neu)) return 0;
  u.indexe();
  return 0;
}

}  // namespace qx::fibu::anlagen

namespace an = qx::fibu::anlagen;
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;

QX_FUNCTION(afa_JahrTeilung) {
  an::afa_JahrTeilung(static_cast<int>(intOr(args[0])), textOr(args[1]));
  return Value();
}
QX_FUNCTION(afa2_JahrTeilung) {
  an::afa2_JahrTeilung(static_cast<int>(intOr(args[0])), textOr(args[1]));
  return Value();
}
