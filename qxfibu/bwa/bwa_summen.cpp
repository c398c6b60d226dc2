// The period totals of the business evaluations and the column totals made
// from them.
//
// Every period folder keeps QXBWASUM.DBF with its index QXBWASUM.NTX: the
// debit and credit totals of the period's journal per account, per account
// and cost centre, and, with the allocation switched on, cost-centre totals
// spread over their target cost centres.  z28_PeriodenEinzel rebuilds a
// period's totals when they are not current.  The table is built beside
// (QXBWANEU.DBF/.NTX) and put in place when it is complete; the marker
// QXBWASUM.IND exists from before the first write of a rebuild until after
// the last, so a rebuild killed at any point is repeated by the next run.
// Whether the totals are current is judged by the stamp QXBWASUM.STP: the
// journal's size and last-write time read before its first line is read, so
// a posting made while the rebuild reads the journal leaves the totals stale.
// One station at a time rebuilds a period (lock file QXBWASUM.LCK); one that
// waited for it tests again and takes the other's result.
//
// z28_PeriodenGesamt adds the period totals of each period-range column into
// the column totals BWASUM of the temp folder; z28_SUSA computes a cell of
// an account-balance assignment from the periods' QXKTOSUM and Z28_WSUSA
// names an assignment's side code.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/tempdbf.h"
#include "basics/function/rights/rechte_datei.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "platform/table/bulk.h"
#include "qxfibu/bwa/bwa.h"
#include "qxfibu/bwa/bwa_summen.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/lookup.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/tabdef.h"

namespace qx::fibu::bwa {

using lang::Value;
using textutil::trim;

int kstBreite() { return std::max(LaengeKST(), 10); }

std::string kstFeld(const std::string& kst) { return pad(kst, static_cast<std::size_t>(kstBreite())).substr(0, kstBreite()); }

table::Structure summenStruktur() {
  table::Structure s = tabelle("QXBWASUM")->felder;
  for (auto& f : s)
    if (f.name == "KST") f.len = std::max(f.len, kstBreite());
  return s;
}

std::vector<Periode> perioden(const std::string& von, const std::string& bis) {
  std::vector<Periode> r;
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info) return r;
  table::KeepArea keep;
  const std::uint32_t rec = info->recno();
  const int ord = info->order();
  info->setOrder(1);
  const std::string b = pad(bis, 6).substr(0, 6);
  for (info->seek(Value("P0" + pad(von, 6).substr(0, 6)), true);
       !info->eof() && feld(*info, "ART") == "P0" && pad(feld(*info, "KEY1"), 6).substr(0, 6) <= b; info->skip(1))
    if (!info->deleted()) r.push_back({feld(*info, "KEY1").substr(0, 6), periodenVerzeichnis(feld(*info, "TEXT1")), info->recno()});
  info->setOrder(ord);
  if (rec && rec <= info->lastRec()) info->goTo(rec);
  return r;
}

double seitenBetrag(const Buchung& b, char seite) {
  double betrag = b.betrag;
  if (!leer(b.stSchl) && !b.stSh.empty() && b.stSh[0] == seite) betrag -= b.stBetrag;
  return betrag;
}

namespace {

// The code table's answers, asked once per rebuild.
class Codes {
 public:
  Codes() : info_(table::areaByAlias("INFO")) {}

  bool kstDefiniert(const std::string& kst) {
    auto it = ko_.find(kst);
    if (it != ko_.end()) return it->second;
    return ko_[kst] = info_ && gefunden("KO" + kst);
  }

  struct Regel {
    std::string ziel;
    double prozent = 0;
  };
  // The allocation rules of a source cost centre (in the form of the kst
  // field), in their order.
  const std::vector<Regel>& regeln(const std::string& kst) {
    auto it = k1_.find(kst);
    if (it != k1_.end()) return it->second;
    std::vector<Regel>& r = k1_[kst];
    if (!info_) return r;
    const std::string key = "K1" + kst;
    if (!gefunden(key)) return r;
    for (; !info_->eof() && (feld(*info_, "ART") + feld(*info_, "KEY1")).compare(0, key.size(), key) == 0; info_->skip(1)) {
      if (info_->deleted()) continue;
      r.push_back({feld(*info_, "KEY2"), std::atof(pad(feld(*info_, "TEXT1"), 5).substr(0, 5).c_str())});
    }
    return r;
  }

 private:
  bool gefunden(const std::string& key) {
    info_->setOrder(1);
    return info_->seek(Value(key), false) && !info_->eof();
  }
  table::WorkArea* info_;
  std::unordered_map<std::string, bool> ko_;
  std::unordered_map<std::string, std::vector<Regel>> k1_;
};

// The error lines of one rebuild, written to BWAFEHLER.TXT at its end.
struct Fehler {
  std::string text;
  void dazu(const std::string& zeile) { text += zeile + "\r\n"; }
  void schreiben() {
    if (!text.empty()) anhaengen(fehlerDatei(), text);
    text.clear();
  }
};

// The cost-centre key of one addition: the account total's empty key, the
// cost centre filled to the field's width, or "UNDEF" for an empty or
// undefined one (named in the error lines, the run's tfKSTUndef set).
std::string kstSchluessel(const std::string& konto, const std::string& kst, char art, Codes& codes, Fehler& f,
                          const std::string& periode) {
  if (art != 'J') return kstFeld("");
  const std::string k = kstFeld(kst);
  if (!leer(k) && codes.kstDefiniert(k)) return k;
  f.dazu(periode + "  " + konto + "  " + (leer(k) ? std::string("leer") : k));
  varSetzen("tfKSTUndef", Value(true));
  return kstFeld("UNDEF");
}

struct Zeile {
  std::string konto, kst;
  double soll = 0, haben = 0;
  bool leer = false;  // blanked by the allocation
};

// The totals of one period in the order their keys first occur.
struct Summen {
  std::vector<Zeile> zeilen;
  std::unordered_map<std::string, std::size_t> wo;
  void add(const std::string& konto, const std::string& kst, char seite, double betrag) {
    const std::string key = konto + kst;
    auto it = wo.find(key);
    std::size_t i;
    if (it == wo.end()) {
      i = zeilen.size();
      wo.emplace(key, i);
      zeilen.push_back({konto, kst});
    } else {
      i = it->second;
    }
    (seite == 'S' ? zeilen[i].soll : zeilen[i].haben) += betrag;
  }
};

bool zweiteKst(table::WorkArea& buch) {
  const std::string para = varText("cp_para");
  return para.find("KST2=on") != std::string::npos && para.find("KST2BWA=off") == std::string::npos &&
         buch.fieldPos("KST2") > 0;
}

// Reads the journal's lines of the period into the totals.
void journalLesen(const std::string& dir, const std::string& periode, Summen& s, Codes& codes, Fehler& f) {
  table::WorkArea* buch = oeffne(dir + "QXBUCH.DBF", "BUCH", false);
  if (!buch) return;
  table::WorkArea* kto = table::areaByAlias("KTO");
  std::unordered_map<std::string, bool> kstJa;
  auto mitKst = [&](const std::string& konto) {
    auto it = kstJa.find(konto);
    if (it != kstJa.end()) return it->second;
    bool ja = false;
    if (kto) {
      table::KeepArea keep;
      const std::uint32_t rec = kto->recno();
      const int ord = kto->order();
      kto->setOrder(1);
      ja = kto->seek(Value(konto), false) && feld(*kto, "KST_JN") == "J";
      kto->setOrder(ord);
      if (rec && rec <= kto->lastRec()) kto->goTo(rec);
    }
    return kstJa[konto] = ja;
  };
  const int pS = buch->fieldPos("SOLL"), pH = buch->fieldPos("HABEN"), pB = buch->fieldPos("BETRAG"),
            pP = buch->fieldPos("PERIODE"), pK = buch->fieldPos("KST"), pSS = buch->fieldPos("ST_SCHL"),
            pSH = buch->fieldPos("ST_SH"), pSB = buch->fieldPos("ST_BETRAG");
  const int pK2 = zweiteKst(*buch) ? buch->fieldPos("KST2") : 0;
  QxProgressSet(static_cast<double>(buch->lastRec()), "Periode: " + periode);
  auto text = [&](int p) { return p ? buch->get(p).text() : std::string(); };
  auto zahlF = [&](int p) { return p ? buch->get(p).asDouble() : 0.0; };
  buch->setOrder(0);
  for (buch->goTop(); !buch->eof(); buch->skip(1)) {
    if (buch->deleted()) continue;
    const std::string soll = text(pS), haben = text(pH);
    if (leer(soll) || leer(haben) || text(pP) != periode) continue;
    QxProgressLauf();
    const Buchung b{zahlF(pB), text(pSS), text(pSH), zahlF(pSB)};
    const bool jS = mitKst(soll), jH = mitKst(haben);
    const double bS = seitenBetrag(b, 'S'), bH = seitenBetrag(b, 'H');
    s.add(soll, kstFeld(""), 'S', bS);
    s.add(haben, kstFeld(""), 'H', bH);
    std::vector<std::string> ksts = {text(pK)};
    if (pK2 && !leer(text(pK2))) ksts.push_back(text(pK2));
    for (const auto& k : ksts) {
      if (jS) s.add(soll, kstSchluessel(soll, k, 'J', codes, f, periode), 'S', bS);
      if (jH) s.add(haben, kstSchluessel(haben, k, 'J', codes, f, periode), 'H', bH);
    }
  }
  schliesse("BUCH");
}

// Spreads the cost-centre totals that have allocation rules over their
// targets: each share rounded to the cent, the last rule of a source takes
// the rest, so the shares add up to the source exactly; a source whose
// percentages do not add up to 100 is named in the error lines.
void aufteilen(const std::string& periode, Summen& s, Codes& codes, Fehler& f) {
  const std::size_t n = s.zeilen.size();
  std::set<std::string> genannt;
  for (std::size_t i = 0; i < n; ++i) {
    const Zeile z = s.zeilen[i];
    if (leer(z.kst)) continue;
    const auto& alle = codes.regeln(z.kst);
    if (alle.empty() || leer(alle.front().ziel)) continue;
    std::vector<Codes::Regel> r;
    double summe = 0;
    for (const auto& x : alle)
      if (!leer(x.ziel)) {
        r.push_back(x);
        summe += x.prozent;
      }
    if (std::fabs(summe - 100) > 0.0001 && genannt.insert(z.kst).second) {
      char b[32];
      std::snprintf(b, sizeof b, "%.2f", summe);
      f.dazu(periode + "  K1 " + trim(z.kst) + "  Aufteilung " + b + " %");
    }
    double restS = z.soll, restH = z.haben;
    for (std::size_t j = 0; j < r.size(); ++j) {
      const bool letzte = j + 1 == r.size();
      const double ts = letzte ? chck(restS) : chck(z.soll * 0.01 * r[j].prozent);
      const double th = letzte ? chck(restH) : chck(z.haben * 0.01 * r[j].prozent);
      restS -= ts;
      restH -= th;
      s.zeilen.push_back({z.konto, kstFeld(r[j].ziel), ts, th});
    }
    s.zeilen[i] = Zeile{"", "", 0, 0, true};
  }
}

std::string stempel(const std::string& datei) {
  const std::int64_t groesse = os::fileSize(datei);
  const auto t = os::lastWriteTime(datei);
  const long long ns = t ? static_cast<long long>(
                               std::chrono::duration_cast<std::chrono::nanoseconds>(t->time_since_epoch()).count())
                         : 0;
  return std::to_string(groesse) + " " + std::to_string(ns);
}

bool aktuell(const std::string& dir) {
  if (!Qxfile(dir + "QXBWASUM.DBF") || !Qxfile(dir + "QXBWASUM.NTX") || Qxfile(dir + "QXBWASUM.IND")) return false;
  return QxMemoRead(dir + "QXBWASUM.STP") == stempel(dir + "QXBUCH.DBF");
}

// Puts the new file in the place of the old one; a reader holding the old
// one open is waited for a while.
bool ersetzen(const std::string& von, const std::string& nach) {
  for (int i = 0; i < 100; ++i) {
    std::error_code ec;
    if (!Qxfile(nach) ? os::renameFile(von, nach, ec) : os::replaceFile(von, nach, ec)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void loeschen(const std::string& datei) {
  std::error_code ec;
  if (Qxfile(datei)) os::deleteFile(datei, ec);
}

int neuBauen(const std::string& dir, const std::string& periode) {
  BWA_ZeitStop(0, "Summe Periode " + dir);
  schliesse("BWASUM");
  const table::Structure struktur = summenStruktur();
  const std::string marke = dir + "QXBWASUM.IND";
  {
    // The marker exists before the rebuild writes anything.
    std::error_code ec;
    os::File m = os::File::open(marke, os::Access::ReadWrite, os::Share::Shared, os::Disposition::OpenAlways, ec);
  }
  table::createTable(marke, struktur);
  const std::string stamp = stempel(dir + "QXBUCH.DBF");
  Codes codes;
  Fehler fehler;
  Summen s;
  journalLesen(dir, periode, s, codes, fehler);
  BWA_ZeitStop(1);
  if (trim(textVon(INIFind(varWert("aBWADBI"), Value("EINSTELLUNG"), "AUFTEIL"))) == "J") {
    BWA_ZeitStop(0, "KST-Aufteilung Periode " + dir);
    aufteilen(periode, s, codes, fehler);
    BWA_ZeitStop(1);
  }
  const std::string neu = dir + "QXBWANEU";
  loeschen(neu + ".DBF");
  loeschen(neu + ".NTX");
  table::createTable(neu + ".DBF", struktur);
  table::WorkArea* a = oeffne(neu + ".DBF", "BWASUM", true);
  if (!a) {
    fehler.dazu(periode + "  " + neu + ".DBF nicht erstellt");
    fehler.schreiben();
    return 0;
  }
  const int fP = a->fieldPos("PERIODE"), fK = a->fieldPos("KONTONR"), fC = a->fieldPos("KST"),
            fS = a->fieldPos("SOLL"), fH = a->fieldPos("HABEN");
  for (const auto& z : s.zeilen) {
    a->append(false);
    a->put(fP, Value(z.leer ? std::string() : periode));
    a->put(fK, Value(z.konto));
    a->put(fC, Value(z.kst));
    a->put(fS, geldWert(z.soll));
    a->put(fH, geldWert(z.haben));
  }
  a->commit();
  a->orderCreate(neu + ".NTX", "periode+kontonr+kst", {}, false);
  schliesse("BWASUM");
  fehler.schreiben();
  std::error_code ec;
  const std::string stp = os::writeBeside(dir + "QXBWASUM.STP", stamp, ec);
  if (!ersetzen(neu + ".DBF", dir + "QXBWASUM.DBF") || !ersetzen(neu + ".NTX", dir + "QXBWASUM.NTX") ||
      stp.empty() || !os::replaceFile(stp, dir + "QXBWASUM.STP", ec)) {
    // The old totals are still in use: the marker stays and the next run
    // builds them again.
    fehler.dazu(periode + "  QXBWASUM.DBF in Benutzung");
    fehler.schreiben();
    return 0;
  }
  QxFileDelete(marke);
  return 0;
}

}  // namespace

int z28_PeriodenEinzel(bool immer) {
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info || info->eof()) return 1;
  const std::string dir = periodenVerzeichnis(feld(*info, "TEXT1"));
  const std::string periode = pad(feld(*info, "KEY1"), 6).substr(0, 6);
  varSetzen("cDirPeriode", Value(dir));
  varSetzen("cPeriode", Value(periode));
  int r = 1;
  if (immer || !aktuell(dir)) {
    rights::RightsFileLock sperre(dir + "QXBWASUM");
    // A station that waited for another's rebuild takes its result.
    if (immer || !aktuell(dir)) r = neuBauen(dir, periode);
  }
  table::selectArea("INFO");
  return r;
}

int z28_add(const std::string& konto, const std::string& seite, const std::string& kst, const std::string& art) {
  table::WorkArea* buch = table::areaByAlias("BUCH");
  table::WorkArea* sum = table::areaByAlias("BWASUM");
  if (!buch || !sum || buch->eof()) return 0;
  const std::string periode = varText("cPeriode");
  Codes codes;
  Fehler f;
  const std::string k = kstSchluessel(konto, kst, art.empty() ? 'G' : art[0], codes, f, periode);
  f.schreiben();
  const Buchung b{zahl(*buch, "BETRAG"), feld(*buch, "ST_SCHL"), feld(*buch, "ST_SH"), zahl(*buch, "ST_BETRAG")};
  const double betrag = seitenBetrag(b, seite.empty() ? 'H' : seite[0]);
  table::KeepArea keep;
  const std::string key = periode + pad(konto, 7).substr(0, 7) + k;
  if (!sum->seek(Value(key), false)) {
    sum->append();
    text(*sum, "PERIODE", periode);
    text(*sum, "KONTONR", konto);
    text(*sum, "KST", k);
  }
  const char* f2 = seite == "S" ? "SOLL" : "HABEN";
  geld(*sum, f2, zahl(*sum, f2) + betrag);
  sum->commit();
  return 0;
}

int z28_PeriodenGesamt() {
  table::WorkArea* sp = table::areaByAlias("BWASP");
  std::string datei = varText("cQXTemp") + "BWASUM";
  QxProgressSet(sp ? static_cast<double>(sp->lastRec()) : 0, "Spalten-Summen ermitteln");
  schliesse("BWASUM");
  const int n = kstBreite();
  const Value struktur = strukturWert(
      {{"SPALTE", 'C', 2, 0}, {"KONTONR", 'C', 7, 0}, {"KST", 'C', n, 0}, {"SOLL", 'N', 14, 2}, {"HABEN", 'N', 14, 2}});
  Value keys = Value::newArray();
  keys.arr().items = {Value("spalte+kontonr+kst"), Value("spalte+kst+kontonr")};
  if (CreateDBFTemp(datei, std::string("BWASUM"), struktur, keys) != 0) {
    meldung("FEHLER: Datei " + os::shownPath(datei));
    return 1;
  }
  table::WorkArea* ziel = table::areaByAlias("BWASUM");
  if (!ziel || !sp) return 0;
  struct Summe {
    std::string spalte, konto, kst;
    double soll = 0, haben = 0;
  };
  std::vector<Summe> zeilen;
  std::unordered_map<std::string, std::size_t> wo;
  const std::uint32_t spRec = sp->recno();
  for (sp->goTop(); !sp->eof(); sp->skip(1)) {
    QxProgressLauf();
    if (sp->deleted() || feld(*sp, "ART") != "2") continue;
    const std::string spalte = pad(feld(*sp, "SPALTE"), 2).substr(0, 2);
    for (const auto& p : perioden(pad(feld(*sp, "VONART"), 6).substr(0, 6), pad(feld(*sp, "BISART"), 6).substr(0, 6))) {
      if (!Qxfile(p.dir + "QXBWASUM.DBF") || !Qxfile(p.dir + "QXBWASUM.NTX")) continue;
      table::WorkArea* w = oeffne(p.dir + "QXBWASUM.DBF", "WSUM", false);
      if (!w) continue;
      const int fP = w->fieldPos("PERIODE"), fK = w->fieldPos("KONTONR"), fC = w->fieldPos("KST"),
                fS = w->fieldPos("SOLL"), fH = w->fieldPos("HABEN");
      for (w->goTop(); !w->eof(); w->skip(1)) {
        if (w->deleted() || !fP || w->get(fP).text() != p.periode) continue;
        const std::string konto = fK ? w->get(fK).text() : std::string();
        const std::string kst = kstFeld(fC ? w->get(fC).text() : std::string());
        const std::string key = spalte + konto + kst;
        auto it = wo.find(key);
        std::size_t i;
        if (it == wo.end()) {
          i = zeilen.size();
          wo.emplace(key, i);
          zeilen.push_back({spalte, konto, kst});
        } else {
          i = it->second;
        }
        zeilen[i].soll += fS ? w->get(fS).asDouble() : 0;
        zeilen[i].haben += fH ? w->get(fH).asDouble() : 0;
      }
      schliesse("WSUM");
    }
  }
  if (spRec && spRec <= sp->lastRec()) sp->goTo(spRec);
  ziel->beginIndexBatch();
  for (const auto& z : zeilen) {
    ziel->append(false);
    ziel->put("SPALTE", Value(z.spalte));
    ziel->put("KONTONR", Value(z.konto));
    ziel->put("KST", Value(z.kst));
    ziel->put("SOLL", geldWert(z.soll));
    ziel->put("HABEN", geldWert(z.haben));
  }
  ziel->commit();
  ziel->endIndexBatch();
  ziel->setOrder(1);
  ziel->goTop();
  table::selectArea("BWASUM");
  return 0;
}

std::optional<double> saldoWert(char art, const std::string& code, double e, double s, double h) {
  if (art == '7') return code == "-" ? -(e + h - s) : e + h - s;
  if (code.empty() || code == " ") return h - s;
  switch (code[0]) {
    case '-': return s - h;
    case 'S': return s;
    case 's': return -s;
    case 'H': return h;
    case 'h': return -h;
    case 'W':
      if (e + h - s < 0) return s - h - e;
      return std::nullopt;
    case 'w':
      if (e + h - s > 0) return e + h - s;
      return std::nullopt;
    default: return std::nullopt;
  }
}

std::string Z28_WSUSA(const std::string& code) {
  if (code.empty() || code == " ") return "SALDO";
  static const std::map<std::string, std::string> texte = {{"-", "- SALDO"}, {"S", "SOLL"},    {"s", "- SOLL"},
                                                           {"H", "HABEN"},   {"h", "- HABEN"}, {"W", "Saldo S"},
                                                           {"w", "Saldo H"}};
  auto it = texte.find(code.substr(0, 1));
  return it == texte.end() ? std::string() : it->second;
}

double z28_SUSA(int /*modus*/) {
  double ergebnis = 0;
  table::WorkArea* bwa = table::areaByAlias("BWA");
  table::WorkArea* sp = table::areaByAlias("BWASP");
  table::WorkArea* ze = table::areaByAlias("BWAZE");
  if (!bwa || !sp || !ze || bwa->eof() || sp->eof()) {
    table::selectArea("BWA");
    return 0;
  }
  const std::string art = pad(varText("cArt"), 1).substr(0, 1);
  const std::string spalte = pad(varText("cSpalte"), 2).substr(0, 2);
  std::vector<Periode> ps = perioden(pad(feld(*sp, "VONART"), 6).substr(0, 6), pad(feld(*sp, "BISART"), 6).substr(0, 6));
  if (art == "7" && !ps.empty()) ps = {ps.back()};
  // The cell's assignments.
  struct Zuord {
    std::string konto, code;
  };
  std::vector<Zuord> zs;
  {
    table::KeepArea keep;
    const std::string key = pad(feld(*bwa, "SNR"), 5).substr(0, 5) + spalte + art;
    const int ord = ze->order();
    ze->setOrder(1);
    for (ze->seek(Value(key), false); !ze->eof() && (feld(*ze, "SNR") + feld(*ze, "SPALTE") + feld(*ze, "ART")) == key;
         ze->skip(1))
      zs.push_back({feld(*ze, "KONTONR"), feld(*ze, "ZUORD_VZ")});
    ze->setOrder(ord);
  }
  table::WorkArea* kto = table::areaByAlias("KTO");
  for (const auto& p : ps) {
    varSetzen("cPeriode", Value(p.periode));
    varSetzen("cDirPeriode", Value(p.dir));
    table::WorkArea* ks = oeffne(p.dir + "QXKTOSUM.DBF", "KTOSUM", false);
    if (!ks) continue;
    if (Qxfile(p.dir + "QXKTOSUM.NTX")) {
      ks->orderListAdd(p.dir + "QXKTOSUM.NTX");
      ks->setOrder(1);
    } else {
      ks->orderCreate(varText("cQXTemp") + "KTOSUMZ.NTX", "PERIODE+KONTONR", {}, false);
    }
    auto wertVon = [&](const std::string& konto, const std::string& code, bool mitW) {
      if (!ks->seek(Value(p.periode + pad(konto, 7).substr(0, 7)), false)) return 0.0;
      if (!mitW && !code.empty() && (code[0] == 'W' || code[0] == 'w')) return 0.0;
      return saldoWert(art[0], code, zahl(*ks, "E_SALDO"), zahl(*ks, "SOLL"), zahl(*ks, "HABEN")).value_or(0.0);
    };
    for (const auto& z : zs) {
      double wert = 0;
      if (z.konto.compare(0, 4, "ALLE") == 0) {
        const std::string kontoArt = z.konto.size() > 5 ? z.konto.substr(5, 1) : std::string();
        if (kto) {
          table::KeepArea keep;
          const std::uint32_t rec = kto->recno();
          for (kto->goTop(); !kto->eof(); kto->skip(1))
            if (!kto->deleted() && feld(*kto, "ART") == kontoArt) wert += wertVon(feld(*kto, "KONTONR"), z.code, false);
          if (rec && rec <= kto->lastRec()) kto->goTo(rec);
        }
      } else {
        wert = wertVon(z.konto, z.code, true);
      }
      ergebnis += wert;
    }
    schliesse("KTOSUM");
  }
  table::selectArea("BWA");
  return ergebnis;
}

}  // namespace qx::fibu::bwa

namespace {

namespace b = qx::fibu::bwa;
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;

QX_FUNCTION(z28_PeriodenEinzel) { return Value(b::z28_PeriodenEinzel(args[0].isLogical() && args[0].logical())); }

QX_FUNCTION(z28_add) {
  return Value(b::z28_add(textOr(args[0]), textOr(args[1]), textOr(args[2]), textOr(args[3], "G")));
}

QX_FUNCTION(z28_PeriodenGesamt) { return Value(b::z28_PeriodenGesamt()); }

QX_FUNCTION(z28_SUSA) { return qx::fibu::geldWert(b::z28_SUSA(intOr(args[0], 0))); }

QX_FUNCTION(Z28_WSUSA) {
  qx::table::WorkArea* ze = qx::table::areaByAlias("BWAZE");
  return Value(ze && !ze->eof() ? b::Z28_WSUSA(qx::fibu::feld(*ze, "ZUORD_VZ")) : std::string("SALDO"));
}

}  // namespace
