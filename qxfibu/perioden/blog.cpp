// The retro-dated open-item log: per period a table QXBLOG.DBF beside the
// journal with one line for every journal line that makes, reduces or
// settles an open item of a debtor or creditor, and per calendar year the
// join of that year's period logs, QXBLOG<yy>.DBF in the company folder.
//
// The build is incremental and decided by file dates alone: the first
// period (from the start year on) whose log is missing, older than its
// journal or marked as interrupted (QXBLOG.OK) is rebuilt with every later
// period; the yearly tables of the rebuilt years are deleted and made
// again, and so is any yearly table that is missing.
//
// A period's log gets the last-write time its journal had when the build
// began to read it: a booking made while the build runs leaves the journal
// newer than its log, so the next build takes that period again.  A journal
// that cannot be opened leaves the period marked as interrupted.
//
// Messages go to QXBLOG.LOG in the company folder; any message besides the
// start line turns the night-run status red, and the step is then not
// reported as done.
//
// On a company on the database server the journals are server tables,
// which have no file date: the build cannot tell whether a journal changed
// after its log was made, so every period from the start year on counts as
// stale and is built again.  The logs themselves stay the build's own
// tables in the folders.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "basics/function/catalogue/qxads_server.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "platform/table/bulk.h"
#include "platform/table/error.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/perioden/blog.h"
#include "qxfibu/perioden/intern.h"

namespace qx::fibu::perioden {

namespace {

bool leer(const std::string& s) { return textutil::trim(s).empty(); }
std::string trim(const std::string& s) { return textutil::trim(s); }

int& meldungen() {
  static int n = 0;
  return n;
}

void setzeFallsDa(std::string_view name, Value v) {
  if (lang::variableExists(name)) lang::setVariable(name, std::move(v));
}

std::string nativ(const std::string& p) {
  const os::MappedPath m = os::toNativePath(QxGetDir(p));
  return m.ok() ? m.path : std::string();
}

// The chart's kind of an account ("" when the account is empty or not in
// the chart), asked once per account and build.
class Arten {
 public:
  std::string art(const std::string& konto) {
    if (leer(konto)) return {};
    auto it = bekannt_.find(konto);
    if (it != bekannt_.end()) return it->second;
    std::string a;
    if (table::WorkArea* kto = table::areaByAlias("KTO")) {
      const int ordnung = kto->order();
      const std::uint32_t satz = kto->eof() ? 0 : kto->recno();
      kto->setOrder(1);
      if (kto->seek(Value(konto)) && !kto->eof()) a = feld(*kto, "ART");
      kto->setOrder(ordnung);
      if (satz) kto->goTo(satz);
    }
    bekannt_.emplace(konto, a);
    return a;
  }
  void leeren() { bekannt_.clear(); }

 private:
  std::unordered_map<std::string, std::string> bekannt_;
};

Arten& arten() {
  static Arten a;
  return a;
}

bool dk(const std::string& art) { return art == "D" || art == "K"; }

// The amount tests of the rules without the decimal rounding where the
// answer is plain: an amount at least 0.006 from the edge of a cent is
// decided by its sign, the rest as chck decides it.
bool nullBetrag(double b) {
  if (std::fabs(b) >= 0.006) return false;
  if (std::fabs(b) <= 0.004) return true;
  return gleich(b, 0);
}
bool positiv(double b) {
  if (b >= 0.006) return true;
  if (b <= 0.004) return false;
  return chck(b) > 0;
}
// An amount rounded to the cent as chck rounds it; an amount that is a
// whole number of cents already (every journal amount) is that number.
double cents(double b) {
  const double c = b * 100, k = std::nearbyint(c);
  if (k != 0 && std::fabs(c - k) < 1e-6 && std::fabs(b) < 1e12) return k / 100;
  return chck(b);
}

// The field positions (1-based, 0 when missing) of the journal and the log
// one period's build works on, looked up once: the build reads and writes
// a million lines.  Outside a build, or for other tables, the fields are
// taken by their names.
struct Positionen {
  const table::WorkArea* buch = nullptr;
  const table::WorkArea* blog = nullptr;
  int art = 0, soll = 0, haben = 0, betrag = 0, splitNr = 0, rechNr = 0, buchText = 0, buchArt = 0, belNr = 0,
      belDat = 0, periode = 0;
  int lArt = 0, lKonto = 0, lSh = 0, lFart = 0, lBelNr = 0, lBelDat = 0, lPeriode = 0, lSnr = 0, lBetrag = 0;
  int wArt = 0, wKonto = 0, wSh = 0, wFart = 0, wBelNr = 0, wBelDat = 0, wPeriode = 0;
};

Positionen*& positionen() {
  static Positionen* p = nullptr;
  return p;
}

// The positions of the build over `buch` into `blog`, valid while it lives.
class PositionenImBau {
 public:
  PositionenImBau(table::WorkArea& buch, table::WorkArea* blog) {
    p_.buch = &buch;
    for (auto [ziel, name] : {std::pair{&p_.art, "ART"}, {&p_.soll, "SOLL"}, {&p_.haben, "HABEN"},
                              {&p_.betrag, "BETRAG"}, {&p_.splitNr, "SPLITNR"}, {&p_.rechNr, "RECH_NR"},
                              {&p_.buchText, "BUCH_TEXT"}, {&p_.buchArt, "BUCH_ART"}, {&p_.belNr, "BEL_NR"},
                              {&p_.belDat, "BEL_DAT"}, {&p_.periode, "PERIODE"}})
      *ziel = buch.fieldPos(name);
    if (blog) {
      p_.blog = blog;
      for (auto [ziel, breite, name] :
           {std::tuple{&p_.lArt, &p_.wArt, "ART"}, {&p_.lKonto, &p_.wKonto, "KONTONR"}, {&p_.lSh, &p_.wSh, "SH"},
            {&p_.lFart, &p_.wFart, "FART"}, {&p_.lBelNr, &p_.wBelNr, "BEL_NR"}, {&p_.lBelDat, &p_.wBelDat, "BEL_DAT"},
            {&p_.lPeriode, &p_.wPeriode, "PERIODE"}}) {
        *ziel = blog->fieldPos(name);
        *breite = *ziel ? satz::fieldLen(*blog, name) : 0;
      }
      p_.lSnr = blog->fieldPos("BUCH_SNR");
      p_.lBetrag = blog->fieldPos("BETRAG");
    }
    vorher_ = positionen();
    positionen() = &p_;
  }
  ~PositionenImBau() { positionen() = vorher_; }
  PositionenImBau(const PositionenImBau&) = delete;
  PositionenImBau& operator=(const PositionenImBau&) = delete;
  const Positionen& operator*() const { return p_; }

 private:
  Positionen p_;
  Positionen* vorher_ = nullptr;
};

// A text into a field by position, cut to its width, as `fibu::text` writes it.
void textIn(table::WorkArea& a, int pos, int breite, const std::string& t) {
  if (pos && breite > 0) a.put(pos, Value(t.substr(0, static_cast<std::size_t>(breite))));
}

// The last letter of the line's kind.
std::string letzter(const std::string& art) { return art.empty() ? std::string(" ") : art.substr(art.size() - 1); }

// The period's log needs a rebuild: interrupted, missing or older than the
// journal (dates, then times as texts of one day).
bool veraltet(const std::string& dir) {
  if (Qxfile(dir + "QXBLOG.OK") || !Qxfile(dir + "QXBLOG.DBF")) return true;
  // (a journal on the server: its change stamp there; without one it may
  // be newer; a folder file left from before the switch says nothing)
  if (amServer()) return serverJournalNeuer(dir).value_or(true);
  const std::int32_t b = Qxfiledate(dir + "QXBUCH.DBF"), l = Qxfiledate(dir + "QXBLOG.DBF");
  if (b > l) return true;
  return b == l && Qxfiletime(dir + "QXBUCH.DBF") > Qxfiletime(dir + "QXBLOG.DBF");
}

// The period-directory privates of one period folder.
void periodenPrivate(const std::string& dir) {
  for (const char* n : {"cDirPeriode", "cDirOriPeriode"}) lang::declarePrivate(n, Value(dir));
  for (const char* n : {"cDirNachPeriode", "cNachAbschluss", "cNachPeriode"}) lang::declarePrivate(n, Value(""));
}

}  // namespace

const table::Structure& blogStruktur() {
  static const table::Structure s = {{"ART", 'C', 1, 0},     {"KONTONR", 'C', 7, 0}, {"SH", 'C', 1, 0},
                                     {"FART", 'C', 2, 0},    {"BEL_NR", 'C', 15, 0}, {"BEL_DAT", 'C', 8, 0},
                                     {"PERIODE", 'C', 6, 0}, {"BUCH_SNR", 'N', 6, 0}, {"DATUM", 'C', 8, 0},
                                     {"BETRAG", 'N', 12, 2}};
  return s;
}

table::WorkArea* exaktAnlegen(const std::string& datei, const table::Structure& s, const std::string& alias) {
  std::string base = datei;
  if (base.size() > 4 && satz::upper(base.substr(base.size() - 4)) == ".DBF") base.resize(base.size() - 4);
  if (table::areaByAlias(alias)) closedbf(alias);
  if (Qxfile(base + ".DBF")) QxFErase(base + ".DBF");
  if (Qxfile(base + ".DBF")) return nullptr;  // held by someone: never another name
  try {
    table::createTable(base, s);
    table::KeepArea keep;
    return table::useArea(true, "", base, alias, false, false);
  } catch (const lang::RuntimeError&) {
    return nullptr;
  } catch (const table::TableError&) {
    return nullptr;
  }
}

std::optional<bool> serverJournalNeuer(const std::string& dir) {
  const auto log = os::lastWriteTime(QxGetDir(dir + "QXBLOG.DBF"));
  if (!log) return std::nullopt;
  const auto stand = ads::ServerChanged(QxGetDir(dir + "QXBUCH.DBF"));
  if (!stand) return std::nullopt;
  return *stand > std::chrono::duration_cast<std::chrono::seconds>(log->time_since_epoch()).count();
}

void BLOG_Fehler(std::string_view text, bool anhaengen) {
  strfile(std::string(text) + "\r\n", firmenVerzeichnis() + "QXBLOG.LOG", anhaengen);
  if (anhaengen) ++meldungen();
}

std::string BLOG_Get_AbPeriode(std::string_view startJahr) {
  table::WorkArea& info = satz::areaOf("INFO", "BLOG_GET_ABPERIODE");
  table::selectArea(info.number());
  info.setOrder(1);
  const std::string jahr = trim(std::string(startJahr));
  for (info.seek(Value("P0")); !info.eof() && feld(info, "ART") == "P0"; info.skip(1)) {
    const std::string key = feld(info, "KEY1");
    if (key.substr(0, 4) < jahr) continue;
    if (veraltet(periodenVerzeichnis(feld(info, "TEXT1")))) return trim(key);
  }
  return "XXXXXXX";
}

bool BLOG_WriteSatz(std::string art, std::string konto, std::string sh, std::string fart, double betrag,
                    const BlogBeleg& beleg) {
  table::WorkArea& buch = satz::areaOf("BUCH", "BLOG_WRITESATZ");
  table::WorkArea& blog = satz::areaOf("BLOG", "BLOG_WRITESATZ");
  const Positionen* p = positionen();
  if (p && (p->buch != &buch || p->blog != &blog)) p = nullptr;
  auto lies = [&](int pos, const char* name) { return p ? feldAn(buch, pos) : feld(buch, name); };
  const std::string btext = lies(p ? p->buchText : 0, "BUCH_TEXT"), buchArt = trim(lies(p ? p->buchArt : 0, "BUCH_ART"));
  if (btext.rfind("\x9a" "berzahl ohne OP", 0) == 0 && (buchArt == "DS" || buchArt == "KS")) return false;
  if (leer(konto)) {
    const std::size_t p = btext.find(" KTO ");
    if (p == std::string::npos) return false;
    konto = trim(btext.substr(p + 5, 7));
  }
  if (sh == "X") {
    bool gut = false;
    for (const char* t : {"Gut-Ausgleich", "GutAusgleich", "Gut. OP-Lauf", "Zahl-Ausgleich", "R\x81" "ckZah KTO"})
      if (btext.rfind(t, 0) == 0) gut = true;
    sh = gut ? "G" : "R";
  }
  if (leer(art)) art = arten().art(konto);
  if (!dk(art)) return false;
  if (leer(fart)) fart = lies(p ? p->art : 0, "ART");
  std::string nr = beleg.nummer ? *beleg.nummer : lies(p ? p->belNr : 0, "BEL_NR");
  if (leer(nr)) {
    const std::string rechNr = lies(p ? p->rechNr : 0, "RECH_NR");
    nr = !leer(rechNr) ? rechNr : lies(p ? p->belNr : 0, "BEL_NR");
  }
  blog.append();
  if (p) {
    textIn(blog, p->lArt, p->wArt, art);
    textIn(blog, p->lKonto, p->wKonto, konto);
    textIn(blog, p->lSh, p->wSh, sh);
    textIn(blog, p->lFart, p->wFart, fart);
    textIn(blog, p->lBelNr, p->wBelNr, nr);
    textIn(blog, p->lBelDat, p->wBelDat, beleg.datum ? *beleg.datum : feldAn(buch, p->belDat));
    textIn(blog, p->lPeriode, p->wPeriode, beleg.periode ? *beleg.periode : feldAn(buch, p->periode));
    if (p->lSnr) blog.put(p->lSnr, Value::integer(beleg.satz ? *beleg.satz : buch.recno(), 6));
    if (p->lBetrag) blog.put(p->lBetrag, lang::numberValue(cents(betrag), 2));
    blog.unlock();
    return true;
  }
  fibu::text(blog, "ART", art);
  fibu::text(blog, "KONTONR", konto);
  fibu::text(blog, "SH", sh);
  fibu::text(blog, "FART", fart);
  fibu::text(blog, "BEL_NR", nr);
  fibu::text(blog, "BEL_DAT", beleg.datum ? *beleg.datum : feld(buch, "BEL_DAT"));
  fibu::text(blog, "PERIODE", beleg.periode ? *beleg.periode : feld(buch, "PERIODE"));
  blog.put("BUCH_SNR", Value::integer(beleg.satz ? *beleg.satz : buch.recno(), 6));
  perioden::geld(blog, "BETRAG", betrag);
  blog.unlock();
  return true;
}

bool BLOG_WriteSatzSplitt(const std::string& splitNr, std::uint32_t erster, std::uint32_t letzter) {
  table::WorkArea& buch = satz::areaOf("BUCH", "BLOG_WRITESATZSPLITT");
  Arten& a = arten();
  for (buch.goTo(erster); !buch.eof() && feld(buch, "SPLITNR") == splitNr; buch.skip(1)) {
    const std::string soll = feld(buch, "SOLL"), haben = feld(buch, "HABEN"), rechNr = feld(buch, "RECH_NR");
    const double betrag = zahl(buch, "BETRAG");
    BlogBeleg b;
    b.nummer = rechNr;
    if (leer(soll) && leer(haben) && !gleich(betrag, 0) && !leer(rechNr)) {
      BLOG_WriteSatz("", "", "X", "", betrag, b);
    } else if (!leer(soll) && !leer(haben) && !leer(rechNr)) {
      const std::string ks = a.art(soll);
      if (dk(ks)) BLOG_WriteSatz(ks, soll, "S", "", betrag, b);
      else if (const std::string kh = a.art(haben); dk(kh)) BLOG_WriteSatz(kh, haben, "H", "", betrag, b);
    }
  }
  buch.goTo(letzter);
  return true;
}

void BLOG_CreatePeriode() {
  table::WorkArea& buch = satz::areaOf("BUCH", "BLOG_CREATEPERIODE");
  Arten& a = arten();
  const PositionenImBau bau(buch, table::areaByAlias("BLOG"));
  const Positionen& p = *bau;
  table::selectArea(buch.number());
  for (buch.goTop(); !buch.eof(); buch.skip(1)) {
    const std::string split = feldAn(buch, p.splitNr);
    bool okSplit = !leer(split);
    std::uint32_t erster = buch.recno();
    if (okSplit) {
      std::uint32_t letzter = erster;
      int zeilen = 1;
      for (buch.skip(1); !buch.eof() && feldAn(buch, p.splitNr) == split; buch.skip(1)) {
        letzter = buch.recno();
        ++zeilen;
      }
      buch.goTo(letzter);
      okSplit = zeilen > 1;
    }
    lang::setVariable("okSplit", Value(okSplit));
    const std::string art = feldAn(buch, p.art), soll = feldAn(buch, p.soll), haben = feldAn(buch, p.haben);
    const double betrag = zahlAn(buch, p.betrag);
    const std::string ks = a.art(soll), kh = a.art(haben), l = letzter(art);
    BlogBeleg rech;
    rech.nummer = feldAn(buch, p.rechNr);
    if (okSplit && (!leer(soll) || !leer(haben)) && !dk(ks) && !dk(kh)) {
    } else if (!okSplit && nullBetrag(betrag)) {
    } else if ((l == "R" || l == "G") && dk(ks)) {
      BLOG_WriteSatz(ks, soll, "S", l + " ", betrag, {});
    } else if ((l == "R" || l == "G") && dk(kh)) {
      BLOG_WriteSatz(kh, haben, "H", l + " ", betrag, {});
    } else if (!okSplit && art == "DO" && positiv(betrag) && kh == "D") {
      BLOG_WriteSatz("D", haben, "H", "G ", betrag, {});
    } else if (!okSplit && art == "KO" && positiv(betrag) && ks == "K") {
      BLOG_WriteSatz("K", soll, "S", "G ", betrag, {});
    } else if (!okSplit && leer(soll) && leer(haben) && feldAn(buch, p.buchText).find(" KTO ") != std::string::npos) {
      BLOG_WriteSatz("", "", "X", l, betrag, rech);
    } else if (!okSplit && dk(ks)) {
      BLOG_WriteSatz(ks, soll, "S", "", betrag, rech);
    } else if (!okSplit && dk(kh)) {
      BLOG_WriteSatz(kh, haben, "H", "", betrag, rech);
    } else if (okSplit) {
      BLOG_WriteSatzSplitt(split, erster, buch.recno());
    }
    table::selectArea(buch.number());
  }
}

namespace {

// A server journal's records copied to a folder of the clerk's temp folder
// and opened alone as BUCH (no orders); the area closed and the folder
// removed again at the end.
class JournalKopie {
 public:
  JournalKopie() = default;
  JournalKopie(const JournalKopie&) = delete;
  JournalKopie& operator=(const JournalKopie&) = delete;
  ~JournalKopie() {
    if (bereich_) {
      table::WorkArea* a = table::areaByAlias("BUCH");
      if (a && a->number() == bereich_) closedbf("BUCH");
    }
    if (!ordner_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(nativ(ordner_), ec);
    }
  }
  // The folder of the copy ("" before oeffnen).
  const std::string& ordner() const { return ordner_; }
  table::WorkArea* oeffnen(const std::string& dir) {
    ordner_ = satz::publicText("cQXTemp") + "QXBLOGBU\\";
    const std::string ziel = ordner_ + "QXBUCH.DBF";
    try {
      std::error_code ec;
      std::filesystem::remove_all(nativ(ordner_), ec);
      os::makeDirectoriesNative(nativ(ordner_), ec);
      ads::ServerDownload(dir + "QXBUCH.DBF", ziel, false);  // (its only order is the build's own)
      table::WorkArea* a = table::useArea(true, "DBFNTX", ziel, "BUCH", false, false);
      if (a) bereich_ = a->number();
      return a;
    } catch (const lang::RuntimeError& e) {
      BLOG_Fehler(e.what());
    } catch (const table::TableError& e) {
      BLOG_Fehler(e.what());
    }
    return nullptr;
  }

 private:
  std::string ordner_;
  int bereich_ = 0;
};

}  // namespace

void BLOG_CreateWerte(std::string_view erstePeriode) {
  table::WorkArea& info = satz::areaOf("INFO", "BLOG_CREATEWERTE");
  const std::string firma = firmenVerzeichnis(), erste = trim(std::string(erstePeriode));
  table::selectArea(info.number());
  info.setOrder(1);
  lang::PrivateScope scope;
  lang::declarePrivate("cPeriode", Value(""));
  lang::declarePrivate("cBLOGJahr", Value(""));
  lang::declarePrivate("okSplit", Value(false));
  for (info.seek(Value("P0")); !info.eof() && feld(info, "ART") == "P0"; info.skip(1)) {
    const std::string periode = trim(feld(info, "KEY1"));
    if (periode < erste) continue;
    const std::uint32_t satz = info.recno();
    lang::setVariable("cPeriode", Value(periode));
    const std::string jahr = firma + "QXBLOG" + periode.substr(2, 2) + ".DBF";
    lang::setVariable("cBLOGJahr", Value(jahr));
    if (Qxfile(jahr)) {
      QxFErase(jahr);
      if (Qxfile(jahr)) BLOG_Fehler("Datei " + os::shownPath(jahr) + " konnte nicht gel\x94scht werden !");
    }
    const std::string dir = periodenVerzeichnis(feld(info, "TEXT1"));
    lang::PrivateScope periodenScope;
    periodenPrivate(dir);
    // the marker first: a period whose log is not complete stays marked
    strfile(satz::dateNow() + " " + satz::timeNow(), dir + "QXBLOG.OK", false);
    std::error_code ec;
    // the journal's date as the build begins to read it (on the server its
    // change stamp, and whether any later change must move it)
    const bool server = amServer();
    const std::string journal = nativ(dir + "QXBUCH.DBF");
    const auto stand = server ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(journal, ec);
    bool serverFest = false;
    const std::optional<std::int64_t> serverStand =
        server ? ads::ServerChanged(QxGetDir(dir + "QXBUCH.DBF"), &serverFest) : std::nullopt;
    if (ec) {
      BLOG_Fehler(dir + "QXBUCH.DBF kann nicht gelesen werden !");
      table::selectArea(info.number());
      info.goTo(satz);
      continue;
    }
    if (!exaktAnlegen(dir + "QXBLOG.DBF", blogStruktur(), "BLOG")) {
      BLOG_Fehler(dir + "QXBLOG.DBF kann nicht angelegt werden !");
      table::selectArea(info.number());
      info.goTo(satz);
      continue;
    }
    if (table::areaByAlias("BUCH")) closedbf("BUCH");
    table::WorkArea* buch = nullptr;
    // On the server the journal is read from a copy of its records in the
    // clerk's temp folder, which gets the build's order: an order made on
    // the server would stay a server order of the journal, kept up to date
    // by every clerk's writes.  The copy keeps the record numbers the log
    // names; it goes when the period is done, also when the build fails.
    JournalKopie kopie;
    {
      table::KeepArea keep;
      if (server) buch = kopie.oeffnen(dir);
      else if (!opendbf("QXBUCH", "BUCH").empty()) buch = table::areaByAlias("BUCH");
    }
    if (!buch) {
      BLOG_Fehler(dir + "QXBUCH.DBF kann nicht ge\x94" "ffnet werden !");
      closedbf("BLOG");
      table::selectArea(info.number());
      info.goTo(satz);
      continue;
    }
    {
      table::KeepArea keep;
      table::selectArea(buch->number());
      const std::string ordnung = (server ? kopie.ordner() : dir) + "TESTBLOG";
      buch->orderCreate(ordnung, "fil_nr+splitnr", {}, false);
      buch->orderListClear();
      buch->orderListAdd(ordnung);
      buch->setOrder(1);
    }
    QxFErase(dir + "QXBLOG.LOG");
    arten().leeren();
    BLOG_CreatePeriode();
    closedbf("BUCH");
    closedbf("BLOG");
    if (!server) std::filesystem::last_write_time(nativ(dir + "QXBLOG.DBF"), stand, ec);
    // A stamp of the current minute may stay through a later change of
    // that minute: the log is then left a second older, so it counts as
    // stale until a build reads a settled stamp.
    if (serverStand)
      os::setLastWriteTime(QxGetDir(dir + "QXBLOG.DBF"),
                           os::FileTime(std::chrono::seconds(*serverStand - (serverFest ? 0 : 1))), ec);
    QxFErase(dir + "QXBLOG.OK");
    table::selectArea(info.number());
    info.setOrder(1);
    info.goTo(satz);
  }
}

void BLOG_CreateJahre(std::string_view startJahr) {
  table::WorkArea& info = satz::areaOf("INFO", "BLOG_CREATEJAHRE");
  const std::string firma = firmenVerzeichnis(), start = trim(std::string(startJahr));
  table::selectArea(info.number());
  info.setOrder(1);
  lang::PrivateScope scope;
  lang::declarePrivate("cBLOGJahr", Value(""));
  info.seek(Value("P0"));
  while (!info.eof() && feld(info, "ART") == "P0") {
    const std::string key = trim(feld(info, "KEY1")), jahr = key.substr(0, 4);
    if (jahr < start) {
      info.skip(1);
      continue;
    }
    const std::string name = "QXBLOG" + key.substr(2, 2);
    lang::setVariable("cBLOGJahr", Value(name));
    const bool fehlt = !Qxfile(firma + name + ".DBF");
    table::WorkArea* ziel = fehlt ? exaktAnlegen(firma + name + ".DBF", blogStruktur(), "BLOG") : nullptr;
    if (fehlt && !ziel) BLOG_Fehler(firma + name + ".DBF kann nicht angelegt werden !");
    for (; !info.eof() && feld(info, "ART") == "P0" && feld(info, "KEY1").substr(0, 4) == jahr; info.skip(1)) {
      if (!ziel) continue;
      const std::string dir = periodenVerzeichnis(feld(info, "TEXT1"));
      if (Qxfile(dir + "QXBLOG.DBF") && !Qxfile(dir + "QXBLOG.OK")) {
        try {
          table::appendFrom(*ziel, QxGetDir(dir + "QXBLOG.DBF"), {}, table::Scope{});
        } catch (const lang::RuntimeError&) {
          BLOG_Fehler(dir + "QXBLOG.DBF kann nicht gelesen werden !");
        } catch (const table::TableError&) {
          BLOG_Fehler(dir + "QXBLOG.DBF kann nicht gelesen werden !");
        }
      } else {
        BLOG_Fehler(dir + "QXBLOG.DBF Existiert nicht");
      }
    }
    if (ziel) closedbf("BLOG");
  }
}

void BLOG_Create(std::string_view startJahrArg) {
  const std::string startJahr = leer(std::string(startJahrArg)) ? std::string("2005") : trim(std::string(startJahrArg));
  table::WorkArea& info = satz::areaOf("INFO", "BLOG_CREATE");
  const std::uint32_t vorher = info.eof() ? 0 : info.recno();
  BLOG_Fehler("START " + startJahr + " " + satz::dateNow() + "/" + satz::timeNow(), false);
  meldungen() = 0;
  const std::string erste = BLOG_Get_AbPeriode(startJahr);
  setzeFallsDa("okNachtlaufRot", Value(false));
  setzeFallsDa("cNachtlaufText", Value("R\x81" "ck-OP Werte ermitteln: "));
  if (erste != "XXXXXXX") BLOG_CreateWerte(erste);
  // every missing yearly table is made, the ones just deleted among them
  BLOG_CreateJahre(erste != "XXXXXXX" ? erste.substr(0, 4) : startJahr);
  table::selectArea(info.number());
  info.setOrder(1);
  if (vorher) info.goTo(vorher);
  const std::string status = textVar("cNachtlaufText");
  if (meldungen() == 0) {
    setzeFallsDa("cNachtlaufText", Value(status + " ab " + startJahr + " ok"));
  } else {
    setzeFallsDa("okNachtlaufRot", Value(true));
    setzeFallsDa("cNachtlaufText", Value(status + " ab " + startJahr + " " + std::to_string(meldungen()) +
                                         " Fehler, siehe QXBLOG.LOG"));
  }
}

int blogMeldungen() { return meldungen(); }

void copyallbuch() {
  table::WorkArea& info = satz::areaOf("INFO", "COPYALLBUCH");
  const std::string firma = firmenVerzeichnis();
  table::selectArea(info.number());
  info.setOrder(1);
  table::WorkArea* neu = nullptr;
  for (info.seek(Value("P0")); !info.eof() && feld(info, "ART") == "P0"; info.skip(1)) {
    if (feld(info, "KEY1").rfind("2008", 0) != 0) continue;
    const std::string dir = periodenVerzeichnis(feld(info, "TEXT1"));
    lang::PrivateScope scope;
    periodenPrivate(dir);
    const std::uint32_t satz = info.recno();
    if (!neu) {
      table::Structure s;
      {
        table::KeepArea keep;
        if (opendbf("QXBUCH", "ALLBUCH").empty() || !table::areaByAlias("ALLBUCH")) continue;
        s = table::areaByAlias("ALLBUCH")->structure();
        closedbf("ALLBUCH");
      }
      neu = exaktAnlegen(firma + "BUCHALL.DBF", s, "NEUB");
      if (!neu) return;
    }
    // (the journal through the company's engine: on the server a server table)
    table::appendFrom(*neu, QxGetDir(dir + "QXBUCH.DBF"), {}, table::Scope{}, periodenEngine());
    if (lang::isFunction("CRTBOX"))
      lang::callFunction("CRTBOX", {Value(lang::formatNumber(static_cast<double>(neu->lastRec()), 10, 0) + " " + dir)});
    table::selectArea(info.number());
    info.goTo(satz);
  }
  if (neu) closedbf("NEUB");
}

}  // namespace qx::fibu::perioden

using qx::lang::Value;
namespace args = qx::lang::args;

QX_FUNCTION(BLOG_Create) {
  qx::fibu::perioden::BLOG_Create(args::textOr(args[0]));
  return Value();
}
QX_FUNCTION(BLOG_Get_AbPeriode) { return Value(qx::fibu::perioden::BLOG_Get_AbPeriode(args::textOr(args[0]))); }
QX_FUNCTION(BLOG_CreateWerte) {
  qx::fibu::perioden::BLOG_CreateWerte(args::textOr(args[0]));
  return Value();
}
QX_FUNCTION(BLOG_CreatePeriode) {
  qx::fibu::perioden::BLOG_CreatePeriode();
  return Value();
}
QX_FUNCTION(BLOG_WriteSatz) {
  qx::fibu::perioden::BlogBeleg b;
  if (args[5].isText()) b.nummer = args[5].text();
  if (args[6].isText()) b.datum = args[6].text();
  if (args[7].isText()) b.periode = args[7].text();
  if (args[8].isNumber()) b.satz = static_cast<std::uint32_t>(args[8].asInt());
  double betrag;
  if (args[4].isNumber()) betrag = args[4].asDouble();
  else betrag = qx::fibu::zahl(qx::satz::areaOf("BUCH", "BLOG_WRITESATZ"), "BETRAG");
  return Value(qx::fibu::perioden::BLOG_WriteSatz(args::textOr(args[0]), args::textOr(args[1]), args::textOr(args[2]),
                                                  args::textOr(args[3]), betrag, b));
}
QX_FUNCTION(BLOG_WriteSatzSplitt) {
  return Value(qx::fibu::perioden::BLOG_WriteSatzSplitt(args::textOr(args[0]), static_cast<std::uint32_t>(args::intOr(args[1])),
                                                        static_cast<std::uint32_t>(args::intOr(args[2]))));
}
QX_FUNCTION(BLOG_CreateJahre) {
  qx::fibu::perioden::BLOG_CreateJahre(args::textOr(args[0]));
  return Value();
}
QX_FUNCTION(BLOG_Fehler) {
  qx::fibu::perioden::BLOG_Fehler(args::textOr(args[0]), args[1].isLogical() ? args[1].logical() : true);
  return Value();
}
QX_FUNCTION(copyallbuch) {
  qx::fibu::perioden::copyallbuch();
  return Value();
}
