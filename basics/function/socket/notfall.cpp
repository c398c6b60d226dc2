#include "basics/function/socket/notfall.h"

#include <cctype>
#include <optional>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/kundcode.h"
#include "basics/function/records/memokette.h"
#include "basics/function/records/satz.h"
#include "basics/function/socket/kommando.h"
#include "basics/function/socket/texte.h"
#include "basics/function/socket/verzeichnis.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/settings.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/os/fileops.h"
#include "platform/table/exchange.h"
#include "platform/table/ntx.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx::socket {

using lang::Value;

namespace {

constexpr const char* kInBenutzung = "QXWIN in Benutzung !";
constexpr const char* kNichtsUeberspielt = "Keine Daten \x81" "berspielt !";

std::string ordner(std::string_view dir) {
  std::string d(dir);
  if (!d.empty() && d.back() != '\\') d += '\\';
  return d;
}

bool gibtEs(const std::string& windowsPath) { return Qxfile(windowsPath); }

// The tables' default open mode of this thread, set for a stretch of code.
class OeffnungsArt {
 public:
  explicit OeffnungsArt(bool exklusiv) : alt_(lang::threadSettings().exclusive) {
    lang::threadSettings().exclusive = exklusiv;
  }
  ~OeffnungsArt() { lang::threadSettings().exclusive = alt_; }
  OeffnungsArt(const OeffnungsArt&) = delete;
  OeffnungsArt& operator=(const OeffnungsArt&) = delete;

 private:
  bool alt_;
};

void schliesse(std::string_view alias) {
  if (table::areaByAlias(alias)) closedbf(alias);
}

// Opens a table of the company through its catalogue; null when that failed
// (a runtime error of the open is caught: the table is in use or missing).
table::WorkArea* oeffneFirma(std::string_view firma, std::string_view rubrik, std::string_view alias) {
  std::string dir;
  const bool ok = unterFalle([&] { dir = opendbfFirma(firma, rubrik, alias); });
  table::WorkArea* a = table::areaByAlias(alias);
  if (ok && !dir.empty() && a) return a;
  schliesse(alias);
  return nullptr;
}

// The export's open: a table that cannot be opened ends the export with a
// runtime error, which the server's command handling reports.
table::WorkArea& oeffnePflicht(std::string_view firma, std::string_view rubrik, std::string_view alias) {
  const std::string dir = opendbfFirma(firma, rubrik, alias);
  table::WorkArea* a = table::areaByAlias(alias);
  if (dir.empty() || !a) {
    schliesse(alias);
    lang::raiseError(lang::kGenOpen, "cannot open the table", std::string(rubrik));
  }
  return *a;
}

// Opens a table file of the copy folder under an alias; null when it is held
// elsewhere or cannot be read.
table::WorkArea* oeffneDatei(const std::string& path, std::string_view alias, bool exklusiv) {
  table::WorkArea* a = nullptr;
  unterFalle([&] { a = table::useArea(true, "", path, alias, !exklusiv, false); });
  if (a && !table::netErr()) return a;
  schliesse(alias);
  return nullptr;
}

// For each field of the target, the source's field of the same name (0: none).
std::vector<int> feldZuordnung(table::WorkArea& ziel, table::WorkArea& quelle) {
  std::vector<int> z;
  for (int i = 1; i <= ziel.fieldCount(); ++i) z.push_back(quelle.fieldPos(ziel.fieldName(i)));
  return z;
}

std::vector<std::pair<int, Value>> werte(table::WorkArea& quelle, const std::vector<int>& zuordnung) {
  std::vector<std::pair<int, Value>> v;
  for (std::size_t i = 0; i < zuordnung.size(); ++i)
    if (zuordnung[i] > 0) v.emplace_back(static_cast<int>(i) + 1, quelle.get(zuordnung[i]));
  return v;
}

void uebertrage(table::WorkArea& ziel, const std::vector<std::pair<int, Value>>& v) {
  for (const auto& [pos, wert] : v) ziel.put(pos, wert);
}

// Creates a new table with the source's structure and opens it exclusively.
table::WorkArea* neueTabelle(table::WorkArea& quelle, const std::string& path, std::string_view alias) {
  schliesse(alias);
  table::Table::create(path, quelle.structure());
  table::WorkArea* a = table::useArea(true, "", path, alias, false, false);
  if (!a) lang::raiseError(lang::kGenOpen, "cannot open the new table", path);
  return a;
}

// Copies records of the source (in record-number order, from `ab` on, those
// `nimm` keeps, at most `hoechstens`) into a new table.
template <class Nimm>
void kopiereInNeu(table::WorkArea& quelle, const std::string& path, std::uint32_t ab, long long hoechstens,
                  Nimm nimm) {
  table::WorkArea& ziel = *neueTabelle(quelle, path, "NOTFALLKOP");
  const std::vector<int> zuordnung = feldZuordnung(ziel, quelle);
  quelle.orderListClear();
  long long n = 0;
  const std::uint32_t last = quelle.lastRec();
  for (std::uint32_t r = std::max<std::uint32_t>(ab, 1); r <= last && n < hoechstens; ++r) {
    quelle.goTo(r);
    if (!nimm(quelle)) continue;
    ziel.appendFilled(werte(quelle, zuordnung));
    ++n;
  }
  ziel.commit();
  schliesse("NOTFALLKOP");
}

bool istB(table::WorkArea& a) {
  const Value f = a.get("FART");
  return f.isText() && textutil::rtrim(f.text()) == "B";
}

std::int64_t zahl(const Value& v) { return v.isNumber() ? v.asInt() : 0; }

std::string kennung(table::WorkArea& a) {
  return "POS " + lang::args::textOr(a.get("FART")) + satz::valueText(a.get("NUMMER")) +
         satz::valueText(a.get("POSNR"));
}

std::string beside(const std::string& path, std::string_view ext) {
  return path.substr(0, path.size() - 4) + std::string(ext);
}

// Rebuilds the indexes of a company table when it can be had alone now.
// Each index is built beside its file and put in its place, so a run
// stopped meanwhile leaves the old file, which still opens.
void indexNeu(std::string_view firma, std::string_view rubrik, std::string_view alias) {
  OeffnungsArt exklusiv(true);
  table::WorkArea* a = oeffneFirma(firma, rubrik, alias);
  if (!a) return;
  struct Ordnung {
    std::string bag;
    table::IndexSpec spec;
  };
  std::vector<Ordnung> ordnungen;
  for (int i = 1; i <= a->orderCount(); ++i)
    if (table::NtxIndex* x = a->index(i)) ordnungen.push_back({a->orderBag(i), x->spec()});
  unterFalle([&] {
    a->orderListClear();
    for (const Ordnung& o : ordnungen) {
      const std::string neu = beside(o.bag, ".NFX");
      table::IndexCondition bedingung;
      if (!o.spec.forExpr.empty()) {
        bedingung.forText = o.spec.forExpr;
        bedingung.forBlock = Value(lang::compileBlock("{||" + o.spec.forExpr + "}"));
      }
      a->orderCreate(neu, o.spec.keyExpr, Value(lang::compileBlock("{||" + o.spec.keyExpr + "}")), o.spec.unique,
                     bedingung);
      a->orderListClear();
      std::error_code ec;
      os::replaceFile(neu, o.bag, ec);
    }
  });
  schliesse(alias);
}

std::string zahlText(long long n) { return std::to_string(n); }

// ---- import parts ------------------------------------------------------------

long long importiereArtikel(table::WorkArea& art, const std::string& datei) {
  table::WorkArea* kop = oeffneDatei(datei, "KOP", true);
  if (!kop) return 0;
  const std::vector<int> zuordnung = feldZuordnung(art, *kop);
  art.setOrder(1);
  long long n = 0;
  const std::uint32_t last = kop->lastRec();
  for (std::uint32_t r = 1; r <= last; ++r) {
    kop->goTo(r);
    const Value artnr = kop->get("ARTNR");
    art.setOrder(1);
    const auto v = werte(*kop, zuordnung);
    table::selectArea(art.number());
    const bool da = art.seek(artnr);
    if (da) {
      if (!satzlock()) continue;
      uebertrage(art, v);
      art.unlock();
    } else {
      art.appendFilled(v);
    }
    ++n;
  }
  art.commit();
  schliesse("KOP");
  return n;
}

long long importiereKunden(table::WorkArea& kunde, const std::string& datei) {
  table::WorkArea* kop = oeffneDatei(datei, "KOP", true);
  if (!kop) return 0;
  const std::vector<int> zuordnung = feldZuordnung(kunde, *kop);
  long long n = 0;
  const std::uint32_t last = kop->lastRec();
  for (std::uint32_t r = 1; r <= last; ++r) {
    kop->goTo(r);
    const std::int64_t soll = AscKnr2Rec(textutil::rtrim(lang::args::textOr(kop->get("KNR"))));
    // Blank records fill the gap up to the customer's own record number.
    while (soll > 0 && static_cast<std::int64_t>(kunde.lastRec()) < soll) kunde.appendFilled({});
    if (soll < 1 || soll > static_cast<std::int64_t>(kunde.lastRec())) continue;
    table::selectArea(kunde.number());
    kunde.goTo(static_cast<std::uint32_t>(soll));
    if (!satzlock()) continue;
    uebertrage(kunde, werte(*kop, zuordnung));
    kunde.unlock();
    ++n;
  }
  kunde.commit();
  schliesse("KOP");
  return n;
}

// The four document tables, open exclusively.
struct Dokumente {
  table::WorkArea *rech = nullptr, *pos = nullptr, *dbt = nullptr, *sys = nullptr, *kopDbt = nullptr;
};

std::optional<Dokumente> oeffneDokumente(std::string_view firma, const std::string& kopDbt) {
  OeffnungsArt exklusiv(true);
  Dokumente d;
  if (!(d.rech = oeffneFirma(firma, "QXRECH", "RECH"))) return std::nullopt;
  if (!(d.pos = oeffneFirma(firma, "QXPOS", "POS"))) return std::nullopt;
  if (!(d.dbt = oeffneFirma(firma, "QXDBT_", "DBTALLE"))) return std::nullopt;
  if (!(d.sys = oeffneFirma(firma, "QXSYSDAT", "SYSDAT"))) return std::nullopt;
  if (!(d.kopDbt = oeffneDatei(kopDbt, "KOPDBT", true))) return std::nullopt;
  return d;
}

// Replaces the documents of kind "B": the new heads and positions tables are
// built beside the live ones (the records of other kinds, then the copies,
// the positions' texts moved into the company's memo table) and exchanged
// for them in one step.  The number of heads added.
long long ersetzeDokumente(Dokumente& d, const std::string& dir) {
  table::WorkArea* kopRech = oeffneDatei(dir + "KOP_RECH.DBF", "KOPRECH", true);
  table::WorkArea* kopPos = kopRech ? oeffneDatei(dir + "KOP_POS.DBF", "KOPPOS", true) : nullptr;
  if (!kopRech || !kopPos) {
    schliesse("KOPRECH");
    return -1;
  }
  const std::string rechPfad = d.rech->path(), posPfad = d.pos->path();
  const std::string rechNeu = beside(rechPfad, ".NFN"), posNeu = beside(posPfad, ".NFN");

  auto baue = [&](table::WorkArea& live, table::WorkArea& kop, const std::string& neu, bool texte) {
    table::WorkArea& ziel = *neueTabelle(live, neu, "NOTFALLNEU");
    const std::vector<int> eigene = feldZuordnung(ziel, live), kopie = feldZuordnung(ziel, kop);
    live.orderListClear();
    for (std::uint32_t r = 1, last = live.lastRec(); r <= last; ++r) {
      live.goTo(r);
      if (live.deleted() || istB(live)) continue;
      ziel.appendFilled(werte(live, eigene));
    }
    long long n = 0;
    const int snrText = ziel.fieldPos("SNRTEXT");
    for (std::uint32_t r = 1, last = kop.lastRec(); r <= last; ++r) {
      kop.goTo(r);
      if (kop.deleted()) continue;
      auto v = werte(kop, kopie);
      if (texte && snrText > 0) {
        const std::int64_t link = zahl(kop.get("SNRTEXT"));
        if (link > 0) {
          const std::string text = DBTRead(link, "KOPDBT");
          const std::int64_t neuLink = dbtwrite(0, "DBTALLE", kennung(kop), text);
          for (auto& [pos, wert] : v)
            if (pos == snrText) wert = Value(static_cast<long long>(neuLink));
        }
      }
      ziel.appendFilled(v);
      ++n;
    }
    ziel.commit();
    schliesse("NOTFALLNEU");
    return n;
  };

  baue(*d.pos, *kopPos, posNeu, true);
  const long long auftraege = baue(*d.rech, *kopRech, rechNeu, false);
  d.dbt->commit();
  schliesse("KOPRECH");
  schliesse("KOPPOS");

  // The live tables are closed for the exchange and their memo files go
  // with them; the indexes are rebuilt afterwards.
  schliesse("RECH");
  schliesse("POS");
  std::vector<table::FileSwap> swaps;
  for (const auto& [live, neu] : {std::pair{rechPfad, rechNeu}, std::pair{posPfad, posNeu}}) {
    swaps.push_back({live, beside(live, ".NFA"), neu, true});
    for (const char* memo : {".DBT", ".FPT"})
      if (gibtEs(beside(neu, memo))) swaps.push_back({beside(live, memo), beside(live, memo) + "A", beside(neu, memo), true});
  }
  const table::ExchangeResult r = table::exchangeFiles(swaps[0].current, swaps, true);
  if (!r.ok) lang::raiseError(lang::kGenWrite, "cannot exchange the document tables", rechPfad);
  return auftraege;
}

void uebernimmSystemsatz(table::WorkArea& sys, const std::string& datei) {
  table::WorkArea* kop = oeffneDatei(datei, "KOPSYS", true);
  if (!kop) return;
  if (kop->lastRec() >= 1 && sys.lastRec() >= 1) {
    kop->goTo(1);
    sys.goTo(1);
    uebertrage(sys, werte(*kop, feldZuordnung(sys, *kop)));
    sys.commit();
  }
  schliesse("KOPSYS");
}

}  // namespace

bool notfallFirmaGueltig(std::string_view firma) {
  if (firma.empty() || firma.size() > 64) return false;
  for (char c : firma)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

long long NotfallExport(std::string_view firma, std::string_view dirIn, long long ersterArtikel,
                        long long ersterKunde) {
  if (!notfallFirmaGueltig(firma)) lang::raiseError(lang::kGenArg, "no company folder name", std::string(firma));
  const std::string dir = ordner(dirIn);
  QxDirMake(dir);
  table::KeepArea keep;
  auto exportiere = [&](const char* rubrik, const char* alias, const char* datei, std::uint32_t ab,
                        long long hoechstens, bool nurB) {
    kopiereInNeu(oeffnePflicht(firma, rubrik, alias), dir + datei, ab, hoechstens,
                 [&](table::WorkArea& q) { return !nurB || istB(q); });
    schliesse(alias);
  };
  auto ab = [](long long n) { return static_cast<std::uint32_t>(std::clamp<long long>(n, 1, 0xFFFFFFFFLL)); };
  exportiere("QXART", "ART", "KOP_ART.DBF", ab(ersterArtikel), kNotfallMaxSaetze, false);
  exportiere("QXKUNDE", "KUNDE", "KOP_KUNDE.DBF", ab(ersterKunde), kNotfallMaxSaetze, false);
  exportiere("QXRECH", "RECH", "KOP_RECH.DBF", 1, 0x7FFFFFFFFFFFLL, true);
  exportiere("QXPOS", "POS", "KOP_POS.DBF", 1, 0x7FFFFFFFFFFFLL, true);

  // The positions' texts as new chains of a memo table of the copy's own.
  neueTabelle(oeffnePflicht(firma, "QXDBT_", "DBTALLE"), dir + "KOP_DBT_.DBF", "DBTKOP");
  table::WorkArea* kopPos = oeffneDatei(dir + "KOP_POS.DBF", "KOPPOS", true);
  if (!kopPos) lang::raiseError(lang::kGenOpen, "cannot open", dir + "KOP_POS.DBF");
  const int snr = kopPos->fieldPos("SNRTEXT");
  for (std::uint32_t r = 1, last = kopPos->lastRec(); snr > 0 && r <= last; ++r) {
    kopPos->goTo(r);
    const std::int64_t link = zahl(kopPos->get(snr));
    std::int64_t neu = 0;
    if (link > 0) neu = dbtwrite(0, "DBTKOP", kennung(*kopPos), DBTRead(link, "DBTALLE"));
    kopPos->put(snr, Value(static_cast<long long>(neu)));
  }
  kopPos->commit();

  // The system record: the one the table stands on after opening.
  table::WorkArea& sys = oeffnePflicht(firma, "QXSYSDAT", "SYSDAT");
  table::WorkArea& kopSys = *neueTabelle(sys, dir + "KOP_SYS.DBF", "KOPSYS");
  if (!sys.eof()) kopSys.appendFilled(werte(sys, feldZuordnung(kopSys, sys)));
  kopSys.commit();
  for (const char* a : {"KOPSYS", "SYSDAT", "KOPPOS", "DBTKOP", "DBTALLE"}) schliesse(a);
  return 0;
}

std::string NotfallImport(std::string_view firma, std::string_view dirIn) {
  if (!notfallFirmaGueltig(firma)) return kInBenutzung;
  const std::string dir = ordner(dirIn);
  QxDirMake(dir);
  table::KeepArea keep;
  long long artikel = 0, kunden = 0, auftraege = 0;

  table::WorkArea* art = oeffneFirma(firma, "QXART", "ART");
  if (!art) return kInBenutzung;
  if (gibtEs(dir + "KOP_ART.DBF")) {
    // An index that lacks keys of its table (a run stopped between a record
    // and its key) is built again first, so every article is found.
    if (art->orderCount() > 0 && art->keyCount(1) != art->lastRec()) {
      schliesse("ART");
      indexNeu(firma, "QXART", "ART");
      if (!(art = oeffneFirma(firma, "QXART", "ART"))) return kInBenutzung;
    }
    artikel = importiereArtikel(*art, dir + "KOP_ART.DBF");
    schliesse("ART");
    indexNeu(firma, "QXART", "ART");
    lang::sleepHundredths(100);
    QxFErase(dir + "KOP_ART.DBF");
  }
  schliesse("ART");

  if (gibtEs(dir + "KOP_KUNDE.DBF")) {
    if (table::WorkArea* kunde = oeffneFirma(firma, "QXKUNDE", "KUNDE")) {
      kunden = importiereKunden(*kunde, dir + "KOP_KUNDE.DBF");
      schliesse("KUNDE");
      indexNeu(firma, "QXKUNDE", "KUNDE");
      lang::sleepHundredths(100);
      QxFErase(dir + "KOP_KUNDE.DBF");
    }
  }

  const std::vector<std::string> dokDateien = {dir + "KOP_POS.DBF", dir + "KOP_RECH.DBF", dir + "KOP_SYS.DBF",
                                               dir + "KOP_DBT_.DBF"};
  bool alle = true;
  for (const std::string& f : dokDateien) alle = alle && gibtEs(f);
  if (alle) {
    std::optional<Dokumente> d = oeffneDokumente(firma, dir + "KOP_DBT_.DBF");
    bool fertig = false;
    if (d) {
      const long long n = ersetzeDokumente(*d, dir);
      if (n >= 0) {
        auftraege = n;
        uebernimmSystemsatz(*d->sys, dir + "KOP_SYS.DBF");
        fertig = true;
      }
    }
    for (const char* a : {"RECH", "SYSDAT", "POS", "KOPDBT", "KOPSYS", "DBTALLE"}) schliesse(a);
    if (fertig) {
      indexNeu(firma, "QXRECH", "RECH");
      indexNeu(firma, "QXPOS", "POS");
      lang::sleepHundredths(100);
      // Erased only once the documents are in: a run that stops before
      // is run again from the same files.
      for (const std::string& f : dokDateien) QxFErase(f);
    }
  }

  if (artikel == 0 && kunden == 0 && auftraege == 0) return kNichtsUeberspielt;
  return "Artikel " + zahlText(artikel) + "  Kunden " + zahlText(kunden) + "  Auftr\x84ge " + zahlText(auftraege);
}

Value NotfallGetDBF(std::string_view firma, std::string_view serverDirIn, std::string_view lokalDirIn) {
  NotfallWeg weg;
  weg.exportieren = [](const std::string& befehl) {
    Value antwort = Value::array({});
    return QxSocketBefehl(Value(befehl), antwort, true);
  };
  weg.holen = [](const std::string& serverDir, const std::string& lokalDir) {
    const std::string ohneLw = serverDir.size() > 2 && serverDir[1] == ':' ? serverDir.substr(2) : serverDir;
    SocketDateiCopyFrom(Value::array({Value(ohneLw + "KOP_*.DBF")}), serverDir.substr(0, 2), lokalDir.substr(0, 2),
                        {}, {}, "/FZIP=RAR");
  };
  return NotfallGetDBF(firma, serverDirIn, lokalDirIn, weg);
}

Value NotfallGetDBF(std::string_view firma, std::string_view serverDirIn, std::string_view lokalDirIn,
                    const NotfallWeg& weg) {
  if (!notfallFirmaGueltig(firma)) return Value(1LL);
  const std::string serverDir = ordner(serverDirIn), lokalDir = ordner(lokalDirIn);
  table::KeepArea keep;
  auto ersterSatz = [&](const char* rubrik, const char* alias) -> std::optional<long long> {
    table::WorkArea* a = oeffneFirma(firma, rubrik, alias);
    if (!a) return std::nullopt;
    const long long n = static_cast<long long>(a->lastRec()) + 1;
    schliesse(alias);
    return n;
  };
  const std::optional<long long> artikel = ersterSatz("QXART", "ART");
  if (!artikel) return Value(1LL);
  const std::optional<long long> kunde = ersterSatz("QXKUNDE", "KUNDE");
  if (!kunde) return Value(1LL);

  // The request text: literals only, so the server reads it as one call.
  const std::string befehl = "NotfallExport(" + Variable2Text(Value(std::string(firma))) + "," +
                             Variable2Text(Value(serverDir)) + "," + std::to_string(*artikel) + "," +
                             std::to_string(*kunde) + ")";
  if (!weg.exportieren(befehl)) return Value(1LL);
  weg.holen(serverDir, lokalDir);

  const std::string ergebnis = NotfallImport(firma, lokalDir);
  const std::string zeit = zeitHeute().substr(0, 5);
  QxStrfile(datumHeute() + " " + zeit + " " + ergebnis + "\r\n", lokalDir + "NOTFALL_" + std::string(firma) + ".LOG",
            true);
  return Value("");
}

}  // namespace qx::socket

// ---- calls by name ---------------------------------------------------------

namespace {
using qx::lang::Value;
using qx::lang::args::numberOr;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(NotfallGetDBF) { return qx::socket::NotfallGetDBF(textOr(args[0]), textOr(args[1]), textOr(args[2])); }
QX_FUNCTION(NotfallExport) {
  return Value(qx::socket::NotfallExport(textOr(args[0]), textOr(args[1]),
                                         static_cast<long long>(numberOr(args[2], 1)),
                                         static_cast<long long>(numberOr(args[3], 1))));
}
QX_FUNCTION(NotfallImport) { return Value(qx::socket::NotfallImport(textOr(args[0]), textOr(args[1]))); }
