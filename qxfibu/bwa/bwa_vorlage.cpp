// The standard templates of the business evaluations: z28_STDBWA fills the
// open evaluation from one template of QXBWA.DBF (sections BE, lines NR,
// sum members SU, accounts KT) with heading lines, value lines with their
// accounts and cost centres, group sums, a closing sum per section and
// totals over sections; z28_satzbwa appends one line and counts the
// catalogue's line counter up.
//
// A section's closing sum adds the lines of the section that no group sum
// of the section takes already (the group sums themselves included), so no
// amount is counted twice.  Sum members that name no line made before them
// are listed to the clerk at the end instead of being dropped unseen.  The
// entered values and references of the old lines go with them, so nothing
// attaches to the new lines that happen to get the old numbers.
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "basics/function/helpers/dateiart.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "qxfibu/bwa/bwa.h"
#include "qxfibu/bwa/tabellen_bwa.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::bwa {

using lang::Value;
using textutil::trim;

namespace {

constexpr int kMaxVorlageZeilen = 500;

std::string snr5(long long n) {
  char b[32];
  std::snprintf(b, sizeof b, "%5lld", n);
  return b;
}

struct Vorlage {
  table::WorkArea& v;
  std::string nr;  // the template number padded to the field's width

  std::string f(const char* name) { return feld(v, name); }
  std::string kopf() { return f("NR") + f("ART"); }
  // Positions on the first record whose key begins with the text.
  bool suche(const std::string& schluessel) { return v.seek(Value(schluessel), false); }
  bool beginnt(const std::string& schluessel) {
    if (v.eof()) return false;
    const std::string k = f("NR") + f("ART") + f("BER_NR") + f("BWA_NR") + f("SUM_NR") + f("KONTONR");
    return k.compare(0, schluessel.size(), schluessel) == 0;
  }
};

void zuordnung(table::WorkArea& ze, const std::string& snr, const std::string& art, const std::string& konto,
               const std::string& kst, const std::string& vz) {
  ze.append(false);
  text(ze, "SNR", snr);
  text(ze, "ART", art);
  text(ze, "KONTONR", konto);
  text(ze, "KST", kst);
  text(ze, "ZUORD_VZ", vz);
}

// The number of lines the template gives: per section with lines its
// heading, its lines and its closing sum; per total section its heading.
int zeilenAnzahl(Vorlage& t) {
  int n = 0;
  std::vector<std::pair<std::string, bool>> bereiche;
  for (t.suche(t.nr + "BE"); !t.v.eof() && t.kopf() == t.nr + "BE"; t.v.skip(1))
    bereiche.emplace_back(t.f("BER_NR"), t.f("SUMME_JN") == "J");
  for (const auto& [ber, summe] : bereiche) {
    ++n;
    if (summe) continue;
    const std::string k = t.nr + "NR" + ber;
    for (t.suche(k); t.beginnt(k); t.v.skip(1)) ++n;
    ++n;
  }
  return n;
}

}  // namespace

int z28_satzbwa() {
  table::WorkArea* l = table::areaByAlias("BWA");
  table::WorkArea* sys = table::areaByAlias("BWASYS");
  if (!l || !sys) return 0;
  l->append(false);
  if (sys->isLocked(sys->recno()) || sys->rlock(sys->recno())) {
    sys->put("LFDNR", Value(zahl(*sys, "LFDNR") + 1));
    sys->commit();
  }
  table::selectArea("BWA");
  return 0;
}

int z28_STDBWA() {
  table::WorkArea* l = table::areaByAlias("BWA");
  table::WorkArea* ze = table::areaByAlias("BWAZE");
  table::WorkArea* sys = table::areaByAlias("BWASYS");
  table::WorkArea* kto = table::areaByAlias("KTO");
  if (!l || !ze || !sys) return 0;
  lang::PrivateScope scope;
  lang::declarePrivate("cBWANr", Value("1"));
  if (l->lastRec() > 2) {
    menu("FI $STDBWA");
    return 0;
  }
  rufe("QXEMASK", {Value("FI $STDBWA"), Value("/ESC=on")});
  if (lkey() == 27) return 0;
  const std::string ordner = datenOrdner();
  if (!Qxfile(ordner + "QXBWA.DBF")) {
    meldung("Die Vorlagen " + os::shownPath(ordner + "QXBWA.DBF") + " fehlen !");
    return 0;
  }
  table::KeepArea keep;
  table::WorkArea* v = oeffne(ordner + "QXBWA.DBF", "STDBWA", false);
  if (!v) {
    meldung("Die Vorlagen " + os::shownPath(ordner + "QXBWA.DBF") + " sind in Benutzung !");
    return 0;
  }
  v->orderListAdd(ordner + "QXBWA.NTX");
  v->orderListAdd(ordner + "QXBWA1.NTX");
  v->setOrder(1);
  const int breite = v->fieldPos("NR") > 0 ? v->fields()[v->fieldPos("NR") - 1].len : 1;
  Vorlage t{*v, pad(trim(varText("cBWANr")), static_cast<std::size_t>(breite))};
  const int anzahl = zeilenAnzahl(t);
  if (anzahl > kMaxVorlageZeilen) {
    schliesse("STDBWA");
    meldung("Die Vorlage " + trim(t.nr) + " ergibt " + std::to_string(anzahl) + " Zeilen; h\x94" "chstens " +
            std::to_string(kMaxVorlageZeilen) + " sind m\x94glich !");
    return 0;
  }

  if (!sys->isLocked(sys->recno())) sys->rlock(sys->recno());
  sys->put("LFDNR", Value(0));
  sys->commit();
  l->zap();
  ze->zap();
  // The old lines' entered values and references would otherwise belong to
  // the new lines of the same numbers.
  for (const char* alias : {"BWALE", "BWAAND"})
    if (table::WorkArea* a = table::areaByAlias(alias)) a->zap();

  std::map<std::string, long long> bersnr;  // ber_nr -> closing sum line
  std::vector<std::string> offen;           // sum members that named no line
  // As z28_satzbwa, with the catalogue's counter written once at the end.
  long long lfdnr = 0;
  auto neueZeile = [&]() -> std::string {
    l->append(false);
    const std::string snr = snr5(++lfdnr);
    text(*l, "SNR", snr);
    return snr;
  };

  std::vector<std::uint32_t> bereiche;
  for (t.suche(t.nr + "BE"); !v->eof() && t.kopf() == t.nr + "BE"; v->skip(1)) bereiche.push_back(v->recno());
  for (const std::uint32_t nRec : bereiche) {
    v->goTo(nRec);
    const std::string ber = t.f("BER_NR"), bertext = t.f("TEXT");
    const bool gesamt = t.f("SUMME_JN") == "J";
    const std::string seite = t.f("SEITE_JN") == "J" ? "N" : " ";
    const std::string kopfSnr = neueZeile();
    text(*l, "ART", " ");
    text(*l, "BEZEICH", bertext);
    text(*l, "NULL", "J");
    text(*l, "D_NULL", "J");
    text(*l, "SCHRIFT", "H");
    text(*l, "D_SCHRIFT", "F");
    text(*l, "BUCH_SH", "SALDO");
    text(*l, "D_NSEITE", seite);
    if (gesamt) {
      text(*l, "ART", "3");
      text(*l, "BUCH_SH", "");
      const std::string k = t.nr + "SU" + ber + std::string(5, ' ');
      if (!t.suche(k)) text(*l, "ART", " ");
      for (; t.beginnt(k); v->skip(1)) {
        const auto it = bersnr.find(t.f("SUM_NR"));
        if (it == bersnr.end()) {
          offen.push_back(trim(bertext) + ": " + trim(t.f("SUM_NR")));
          continue;
        }
        zuordnung(*ze, kopfSnr, "3", "", snr5(it->second), t.f("VZ"));
      }
      continue;
    }
    // A section with lines: ber_nr + bwa_nr -> line number of this section.
    std::map<std::string, long long> grsnr;
    std::set<std::string> inGruppe;  // bwa_nr of lines a group sum takes
    std::vector<std::uint32_t> zeilenSaetze;
    const std::string nrKey = t.nr + "NR" + ber;
    for (t.suche(nrKey); t.beginnt(nrKey); v->skip(1)) zeilenSaetze.push_back(v->recno());
    for (const std::uint32_t nBerRec : zeilenSaetze) {
      v->goTo(nBerRec);
      const std::string gr = t.f("BWA_NR"), zeilentext = t.f("TEXT");
      const bool gruppe = t.f("SUMME_JN") == "J";
      const std::string snr = neueZeile();
      text(*l, "ART", "2");
      text(*l, "BEZEICH", zeilentext);
      text(*l, "NULL", "N");
      text(*l, "D_NULL", "N");
      text(*l, "BUCH_SH", "SALDO");
      l->put("ER", Value(5));
      grsnr[ber + gr] = lfdnr;
      if (gruppe) {
        text(*l, "ART", "3");
        text(*l, "BUCH_SH", "");
        text(*l, "SCHRIFT", "H");
        l->put("ER", Value(10));
        const std::string k = t.nr + "SU" + ber + gr;
        if (!t.suche(k)) text(*l, "ART", " ");
        for (; t.beginnt(k); v->skip(1)) {
          const auto it = grsnr.find(ber + t.f("SUM_NR"));
          if (it == grsnr.end() || t.f("SUM_NR") == gr) {
            offen.push_back(trim(zeilentext) + ": " + trim(t.f("SUM_NR")));
            continue;
          }
          inGruppe.insert(t.f("SUM_NR"));
          zuordnung(*ze, snr, "3", "", snr5(it->second), t.f("VZ"));
        }
      } else {
        const std::string k = t.nr + "KT" + ber + gr;
        if (!t.suche(k)) text(*l, "ART", " ");
        while (t.beginnt(k)) {
          const std::string konto = t.f("KONTONR");
          const bool daSach = kto && (kto->setOrder(2), kto->seek(Value("S" + konto), false));
          const std::string ver = t.f("NR") + t.f("ART") + t.f("BER_NR") + t.f("BWA_NR") + t.f("SUM_NR") + konto;
          if (!daSach) {
            v->skip(1);
            continue;
          }
          zuordnung(*ze, snr, "2", konto, "", "");
          for (; t.beginnt(ver); v->skip(1))
            if (!leer(t.f("KST"))) zuordnung(*ze, snr, "K", konto, t.f("KST"), "");
        }
      }
    }
    v->goTo(nRec);
    const std::string summe = neueZeile();
    text(*l, "ART", "3");
    text(*l, "BEZEICH", "Summe " + trim(bertext));
    text(*l, "NULL", "N");
    text(*l, "D_NULL", "N");
    text(*l, "SCHRIFT", "H");
    text(*l, "D_SCHRIFT", "FU");
    l->put("ER", Value(5));
    text(*l, "D_NSEITE", seite);
    bersnr[ber] = lfdnr;
    for (const std::uint32_t nBerRec : zeilenSaetze) {
      v->goTo(nBerRec);
      const std::string gr = t.f("BWA_NR");
      if (inGruppe.count(gr)) continue;
      const auto it = grsnr.find(ber + gr);
      if (it != grsnr.end()) zuordnung(*ze, summe, "3", "", snr5(it->second), t.f("VZ"));
    }
  }
  l->commit();
  ze->commit();
  sys->put("LFDNR", Value(static_cast<double>(lfdnr)));
  sys->commit();
  schliesse("STDBWA");
  table::selectArea("BWA");
  l->goTop();
  if (!offen.empty()) {
    std::string s = "Summenglieder ohne Zeile (nicht \x81" "bernommen): ";
    for (std::size_t i = 0; i < offen.size(); ++i) s += (i ? ", " : "") + offen[i];
    meldung(s);
  }
  return 7;
}

}  // namespace qx::fibu::bwa

namespace {

namespace b = qx::fibu::bwa;
using qx::lang::Value;

QX_FUNCTION(z28_STDBWA) { return Value(b::z28_STDBWA()); }
QX_FUNCTION(z28_satzbwa) { return Value(b::z28_satzbwa()); }

}  // namespace
