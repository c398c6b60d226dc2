// The business evaluations' catalogue: the entry QxListeBWA (menu code
// "L/9", and the unattended start "/BWASTART=" + number), the catalogue
// actions z28_sys (new, open, properties, delete, reorganise, copy, index
// run) on the record under the cursor, and the structure rebuild of the open
// evaluation's lines table z28_felddef.
//
// An evaluation's number is its catalogue record number; the record's lock
// is the evaluation's lock, and its holder opens the family's members
// exclusively.  A deleted evaluation in the middle leaves a record with a
// blank name; only the last record is removed.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/settings.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/table/bulk.h"
#include "qxfibu/bwa/bwa.h"
#include "qxfibu/bwa/bwa_druck.h"
#include "qxfibu/bwa/tabellen_bwa.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/lookup.h"

namespace qx::fibu::bwa {

namespace {

using lang::Value;
using textutil::trim;

// Catalogue records of evaluations open in this program instance: their
// locks outlive the actions that run inside the open evaluation.
std::set<std::uint32_t>& offeneBWA() {
  static std::set<std::uint32_t> s;
  return s;
}


table::WorkArea* katalog() { return table::areaByAlias("BWASYS"); }

void exitCode(int code) {
  if (!lang::variableExists("nQXExitCode")) lang::declarePublic("nQXExitCode", Value(code));
  else lang::setVariable("nQXExitCode", Value(code));
}

// One record's field values, to copy a record between areas of the same
// structure or into a fresh record.
std::vector<Value> satz(table::WorkArea& a) {
  std::vector<Value> v;
  for (int i = 1; i <= a.fieldCount(); ++i) v.push_back(a.get(i));
  return v;
}

void schreibeDatei(const std::string& datei, const std::string& inhalt) {
  std::error_code ec;
  os::File f = os::File::open(datei, os::Access::ReadWrite, os::Share::Shared, os::Disposition::CreateAlways, ec);
  if (ec || !f.isOpen()) return;
  f.writeAt(inhalt.data(), inhalt.size(), 0);
  f.flush();
}

void loescheDateien(const std::string& maske) {
  for (const auto& n : QxADir(datenOrdner() + maske)) QxFileDelete(datenOrdner() + n);
}

// The kind-"Z8" column conditions of evaluation nn in the code table.
std::vector<std::vector<Value>> bedingungen(const std::string& nn) {
  std::vector<std::vector<Value>> r;
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info) return r;
  const int ord = info->order();
  info->setOrder(0);
  for (info->goTop(); !info->eof(); info->skip(1))
    if (!info->deleted() && feld(*info, "ART") == "Z8" && feld(*info, "KEY1").compare(0, 2, nn) == 0)
      r.push_back(satz(*info));
  info->setOrder(ord);
  return r;
}

// Removes evaluation nn's column conditions from the code table.
void bedingungenLoeschen(const std::string& nn) {
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info) return;
  const int ord = info->order();
  info->setOrder(0);
  for (info->goTop(); !info->eof(); info->skip(1))
    if (!info->deleted() && feld(*info, "ART") == "Z8" && feld(*info, "KEY1").compare(0, 2, nn) == 0 &&
        info->rlock(info->recno())) {
      // Blanked, so no seek on the code table finds it again.
      satzLeeren(*info);
      info->runlock(info->recno());
    }
  info->commit();
  info->setOrder(ord);
  info->goTop();
}

// The template's structure (the template lies in the company folder).
table::Structure vorlageStruktur(const Mitglied& m) {
  table::KeepArea keep;
  table::WorkArea* v = oeffne(datenOrdner() + m.vorlage, "Z28VORL", false);
  if (!v) return m.felder;
  table::Structure s = v->structure();
  table::closeArea();
  return s;
}

void mitgliedAnlegen(const std::string& b, const std::string& suffix) {
  const Mitglied& m = mitglied(suffix);
  table::createTable(b + suffix + ".DBF", vorlageStruktur(m));
}

// Opens one member exclusively with its index files.
bool mitgliedOeffnen(const std::string& b, const std::string& suffix) {
  const Mitglied& m = mitglied(suffix);
  table::WorkArea* a = oeffne(b + suffix + ".DBF", m.alias, true);
  if (!a) return false;
  for (const auto& ix : m.indizes) a->orderListAdd(b + ix.suffix + ".NTX");
  if (a->orderCount() > 0) a->setOrder(1);
  a->goTop();
  return true;
}

void mitgliederSchliessen() {
  for (const char* alias : {"BWA", "BWAZE", "BWASP", "BWATIT", "BWAAND", "BWALE"}) schliesse(alias);
}

void epilog(std::uint32_t start) {
  table::selectArea("BWASYS");
  table::WorkArea* sys = katalog();
  if (!sys) return;
  if (start && start <= sys->lastRec()) sys->goTo(start);
  for (std::uint32_t r : sys->lockList())
    if (!offeneBWA().count(r)) sys->runlock(r);
}

// Open an evaluation (the catalogue stands on its record, which is locked).
void oeffnen(table::WorkArea& sys) {
  const std::uint32_t rec = sys.recno();
  const std::string nn = nr2(static_cast<int>(rec));
  const std::string b = basisName(nn);
  lang::setVariable("cAktBWANr", Value(nn));
  lang::setVariable("cBWADatei", Value(b));
  lang::setVariable("cM", Value(std::string(1, '\xb3')));
  bool neu = false;
  if (!Qxfile(b + ".DBF")) {
    for (const char* s : {"", "S", "Z", "T"}) mitgliedAnlegen(b, s);
    neu = true;
  }
  if (!Qxfile(b + "L.DBF")) {
    mitgliedAnlegen(b, "L");
    mitgliedAnlegen(b, "A");
    neu = true;
  }
  // A family made just now never takes index files a deleted evaluation of
  // the same number may have left.
  bool indexFehlt = false;
  for (const auto& m : mitglieder())
    for (const auto& ix : m.indizes)
      if (m.suffix != "U" && !Qxfile(b + ix.suffix + ".NTX")) indexFehlt = true;
  if (neu || indexFehlt || Qxfile(b + ".IND")) {
    table::selectArea("BWASYS");
    z28_index();
  }
  schreibeDatei(b + ".IND", varText("cp_datum"));
  offeneBWA().insert(rec);
  // However the work inside ends (an error included), the members are
  // closed, the marker goes and the lock is released.
  struct Schluss {
    table::WorkArea& sys;
    std::uint32_t rec;
    std::string b;
    ~Schluss() {
      mitgliederSchliessen();
      QxFileDelete(b + ".IND");
      offeneBWA().erase(rec);
      table::selectArea("BWASYS");
      if (rec <= sys.lastRec()) {
        sys.goTo(rec);
        sys.runlock(rec);
      }
    }
  } schluss{sys, rec, b};
  bool ok = true;
  for (const char* s : {"Z", "S", "T", "L", "A", ""}) ok = ok && mitgliedOeffnen(b, s);
  if (ok) {
    for (const char* v : {"cBWAPos", "cBWAKopf", "cBWAKopf1", "cBWAKopf2"}) lang::setVariable(v, Value(""));
    lang::setVariable("nBWAAb", Value(0));
    rufe("bwakdisp");
    table::selectArea("BWA");
    table::areaByAlias("BWA")->goTop();
    if (unbeaufsichtigt()) {
      z28_druck();
    } else {
      char t[8];
      std::snprintf(t, sizeof t, "%2u", rec);
      rufe("QXSUCHE", {Value("FI $BWA"), Value("BWA"),
                       Value("/T<BWA: " + std::string(t) + ".  " + trim(feld(sys, "BWA_NAME")) + "/T>")});
    }
  } else if (!unbeaufsichtigt()) {
    meldung("BWA in Benutzung !");
  }
}

int loeschen(table::WorkArea* sys, std::uint32_t start) {
  if (menu("LOESCHEN") != "JA") return -1;
  const std::string nn = nr2(static_cast<int>(start));
  const std::string b = basisName(nn);
  rufe("closedbf", {Value("BWASYS")});
  if (!QXOKFILE(datenOrdner() + "QXZ28SYS.DBF")) {
    meldung("Ein anderer User ist eingeloggt. F\x81r L\x94schen m\x81ssen alle BWA verlassen !");
    rufe("opendbf", {Value("QXBWASYS")});
    return 10;
  }
  rufe("opendbf", {Value("QXBWASYS")});
  sys = katalog();
  if (!sys) return 10;
  table::selectArea("BWASYS");
  sys->goTo(start);
  sys->rlock(start);
  for (const char* s : {"", "Z", "S"}) QXFILECOPY(b + s + ".DBF", b + s + ".ALT");
  loescheDateien("QXZ28" + nn + "*.DBF");
  // Nothing of the deleted evaluation may serve a later one of its number:
  // its index files, its open marker, its column conditions and its hosting
  // jobs go with it (the backups stay).
  loescheDateien("QXZ28" + nn + "*.NTX");
  loescheDateien("QXZ28" + nn + "_*.DBI");
  QxFileDelete(b + ".IND");
  bedingungenLoeschen(nn);
  table::selectArea("BWASYS");
  sys->goTo(start);
  text(*sys, "BWA_NAME", " ");
  sys->commit();
  if (start == sys->lastRec()) {
    sys->deleteRecord();
    sys->commit();
    rufe("closedbf", {Value("BWASYS")});
    const bool vorher = lang::threadSettings().exclusive;
    lang::threadSettings().exclusive = true;
    const Value r = rufe("opendbf", {Value("QXBWASYS")});
    lang::threadSettings().exclusive = vorher;
    if (table::WorkArea* ex = katalog()) {
      ex->pack();
      rufe("closedbf", {Value("BWASYS")});
    }
    (void)r;
    rufe("opendbf", {Value("QXBWASYS")});
    if (table::WorkArea* s2 = katalog()) {
      table::selectArea("BWASYS");
      s2->goBottom();
    }
    return 10;
  }
  return 1;
}

void kopieren(table::WorkArea& sys, std::uint32_t start) {
  const std::string nn = nr2(static_cast<int>(start));
  const std::string quelle = basisName(nn);
  if (!Qxfile(quelle + ".DBF")) return;
  // The first free record (a gap), else a new one at the end.
  std::uint32_t ziel = 0;
  for (std::uint32_t r = 1; r <= sys.lastRec() && !ziel; ++r) {
    sys.goTo(r);
    if (!sys.deleted() && r != start && leer(feld(sys, "BWA_NAME"))) ziel = r;
  }
  if (!ziel && sys.lastRec() >= static_cast<std::uint32_t>(kMaxBWA)) {
    sys.goTo(start);
    meldung("Es sind h\x94" "chstens 99 BWA m\x94glich !");
    return;
  }
  const std::vector<std::vector<Value>> z8 = bedingungen(nn);
  sys.goTo(start);
  const std::vector<Value> quellSatz = satz(sys);
  if (!ziel) {
    sys.append(false);
    ziel = sys.recno();
  } else {
    sys.goTo(ziel);
    if (!sys.rlock(ziel)) {
      sys.goTo(start);
      meldung("BWA wird bereits benutz !");
      return;
    }
  }
  for (std::size_t i = 0; i < quellSatz.size(); ++i) sys.put(static_cast<int>(i + 1), quellSatz[i]);
  sys.commit();
  const std::string neuNr = nr2(static_cast<int>(ziel));
  const std::string b = basisName(neuNr);
  lang::setVariable("cBWACopy", Value(b));
  // What a deleted evaluation of the target number left is not taken over.
  loescheDateien("QXZ28" + neuNr + "*.NTX");
  for (const char* s : {"", "Z", "S", "T", "U", "A", "L", "E"})
    if (Qxfile(quelle + s + ".DBF")) QXFILECOPY(quelle + s + ".DBF", b + s + ".DBF");
  table::selectArea("BWASYS");
  rufe("QXEMASK", {Value("FI $SYS")});
  sys.runlock(ziel);
  lang::setVariable("cBWADatei", Value(b));
  // The copy's conditions replace whatever the target number had.
  bedingungenLoeschen(neuNr);
  if (table::WorkArea* info = table::areaByAlias("INFO")) {
    for (const auto& s : z8) {
      info->append();
      for (std::size_t i = 0; i < s.size(); ++i) info->put(static_cast<int>(i + 1), s[i]);
      const std::string key = feld(*info, "KEY1");
      text(*info, "KEY1", neuNr + (key.size() > 2 ? key.substr(2) : std::string()));
      info->unlock();
    }
    info->commit();
  }
  table::selectArea("BWASYS");
  sys.goTo(ziel);
  z28_index();
  table::selectArea("BWASYS");
  sys.goTop();
}

}  // namespace

int z28_sys(int nKey) {
  table::WorkArea* sys = katalog();
  if (!sys) return 0;
  lang::PrivateScope scope;
  const std::uint32_t start = sys->eof() ? 0 : sys->recno();
  const std::string nn = nr2(static_cast<int>(start));
  lang::declarePrivate("cAktBWANr", Value(nn));
  lang::declarePrivate("aBWAIni", INIRead("QXEXCEL_BWA.INI"));
  lang::declarePrivate("cBWADatei", Value(basisName(nn)));
  Value dbi = INIRead("QXLISTEBWA.DBI");
  const Value ausg = INIFind(dbi, Value("EINSTELLUNG"), "AUSGEGRENZTE-KONTEN");
  if (!dbi.isArray() || dbi.arr().items.empty()) {
    dbi = Value::newArray();
    INISet(dbi, Value("EINSTELLUNG"), "AUFTEIL",
           Value(varText("cp_para").find("BWA-AUFTEIL") != std::string::npos ? "J" : "N"));
    INISet(dbi, Value("EINSTELLUNG"), "KST-FILTER-" + nn, Value(std::string(LaengeKST(), ' ')));
  }
  lang::declarePrivate("aBWADBI", dbi);
  lang::declarePrivate("cAusgKonten", Value(ausg.isText() ? ausg.text() : std::string()));
  lang::declarePrivate("cBWALogStopUhr", Value(""));
  lang::declarePrivate("cM", Value(std::string(1, '\xb3')));
  for (const char* v : {"cBWAPos", "cBWAKopf", "cBWAKopf1", "cBWAKopf2", "cBWACopy"}) lang::declarePrivate(v, Value(""));
  lang::declarePrivate("nBWAAb", Value(0));
  table::selectArea("BWASYS");
  if (nKey != 28) {
    if (!start) return 1;
    if (!offeneBWA().count(start) && !sys->rlock(start)) {
      if (!unbeaufsichtigt()) meldung("BWA wird bereits benutz !");
      return 0;
    }
  }
  int ergebnis = 1;
  switch (nKey) {
    case 28:
      if (sys->lastRec() >= static_cast<std::uint32_t>(kMaxBWA)) {
        meldung("Es sind h\x94" "chstens 99 BWA m\x94glich !");
        break;
      }
      sys->append(false);
      text(*sys, "BWA_NAME", "");
      sys->commit();
      rufe("QXEMASK", {Value("FI $SYS")});
      oeffnen(*sys);
      epilog(start);
      return 1;
    case -1:
      oeffnen(*sys);
      break;
    case -2:
      rufe("QXEMASK", {Value("FI $SYS")});
      break;
    case -4: {
      const int r = loeschen(sys, start);
      if (r == 10) return 10;
      break;
    }
    case -5:
      if (QXOKFILE(basisName(nn) + ".DBF")) {
        z28_index();
        meldung("Reorg/Indexlauf erstellt !");
      } else {
        meldung("BWA in Benutzung !");
      }
      break;
    case -6:
      kopieren(*sys, start);
      break;
    case -8:
      z28_index();
      break;
    default:
      break;
  }
  epilog(start);
  return ergebnis;
}

// The index run of every evaluation of the company that no other program
// instance has open (the company's full index run calls it).
int QxBWAIndexGesamt() {
  table::KeepArea keep;
  lang::PrivateScope scope;
  lang::declarePrivate("cBWADatei", Value(""));
  const std::string ordner = datenOrdner();
  if (!Qxfile(ordner + "QXZ28SYS.DBF")) return 0;
  const bool offen = katalog() != nullptr;
  table::WorkArea* sys = offen ? katalog() : oeffne(ordner + "QXZ28SYS.DBF", "BWASYS", false);
  if (!sys) return 0;
  const std::uint32_t rec = sys->recno();
  for (std::uint32_t r = 1; r <= sys->lastRec(); ++r) {
    sys->goTo(r);
    const std::string b = basisName(nr2(static_cast<int>(r)));
    if (leer(feld(*sys, "BWA_NAME")) || !Qxfile(b + ".DBF") || !QXOKFILE(b + ".DBF")) continue;
    lang::setVariable("cBWADatei", Value(b));
    table::selectArea("BWASYS");
    z28_index();
  }
  if (offen) {
    if (rec && rec <= sys->lastRec()) sys->goTo(rec);
  } else {
    schliesse("BWASYS");
  }
  return 0;
}

int QxListeBWA() {
  lang::PrivateScope scope;
  lang::declarePrivate("cQXLw", Value(varText("cQXLaufwerk") + varText("cQXVerzeichniss")));
  lang::declarePrivate("aHostingIni", Value(""));
  lang::declarePrivate("oSicHaupt", lang::variableExists("oQXHaupt") ? lang::getVariable("oQXHaupt") : Value());
  rufe("opendbf", {Value("QXBWASYS")});
  const std::string start = varText("CP_START");
  const auto p = start.find("/BWASTART=");
  if (p != std::string::npos) {
    const std::string nn = start.substr(p + 10, 2);
    const std::string job = "QXZ28" + nn + "_" + trim(varText("CP_SBNR")) + ".DBI";
    const Value ini = INIRead(job);
    lang::setVariable("aHostingIni", ini);
    table::WorkArea* sys = katalog();
    if (!ini.isArray() || ini.arr().items.empty()) {
      // Nothing to run: said in the status file and by the exit code.
      if (sys) {
        const int n = std::atoi(nn.c_str());
        if (n >= 1 && static_cast<std::uint32_t>(n) <= sys->lastRec()) {
          table::selectArea("BWASYS");
          sys->goTo(static_cast<std::uint32_t>(n));
          BWA_Hosting_CRT("FEHLER Kein Hosting-Auftrag " + job);
        }
      }
      exitCode(2);
    } else if (sys) {
      const Value go = INIFind(ini, Value("START"), "GO");
      const int rec = go.isNumber() ? static_cast<int>(go.asDouble()) : std::atoi(go.isText() ? go.text().c_str() : "0");
      table::selectArea("BWASYS");
      if (rec < 1 || static_cast<std::uint32_t>(rec) > sys->lastRec()) {
        exitCode(2);
      } else {
        sys->goTo(static_cast<std::uint32_t>(rec));
        BWA_Hosting_CRT("START");
        if (z28_sys(-1) == 0) {
          BWA_Hosting_CRT("FEHLER BWA wird bereits benutz !");
          exitCode(2);
        }
      }
    }
  } else {
    rufe("QXPROJEKT", {Value("QxFib_ListeBWA.MSK")});
  }
  rufe("closedbf", {Value("BWASYS")});
  return 0;
}

// Rebuilds the open evaluation's lines table: the fixed fields of the field
// list qxz28.txt, then one value field per column.  The new table is built
// beside the old one, every record copied field by field and compared, and
// only then put in its place; any difference leaves the old table as it was.
int z28_felddef() {
  const std::string b = basis();
  table::WorkArea* l = table::areaByAlias("BWA");
  table::WorkArea* sp = table::areaByAlias("BWASP");
  if (b.empty() || !l || !sp) return 0;
  const std::string liste = varText("cQXLaufwerk") + varText("cQXVerzeichniss") + "qxz28.txt";
  meldung(liste);
  const std::string inhalt = QxReadFile(liste);
  table::Structure s;
  std::set<std::string> namen;
  std::size_t pos = 0;
  while (pos < inhalt.size()) {
    std::size_t e = inhalt.find('\n', pos);
    if (e == std::string::npos) e = inhalt.size();
    std::string zeile = inhalt.substr(pos, e - pos);
    pos = e + 1;
    std::vector<std::string> teile;
    std::string t;
    for (char ch : zeile) {
      if (ch == ',') {
        teile.push_back(trim(t));
        t.clear();
      } else if (ch != '"' && ch != '\r') {
        t += ch;
      }
    }
    teile.push_back(trim(t));
    if (teile.size() < 4 || teile[0].empty()) continue;
    table::FieldDef f{lang::upperText(teile[0]), teile[1].empty() ? 'C' : static_cast<char>(toupper(teile[1][0])),
                      std::atoi(teile[2].c_str()), std::atoi(teile[3].c_str())};
    if (f.len <= 0 || !namen.insert(f.name).second) continue;
    s.push_back(f);
  }
  if (s.empty() || !namen.count("SNR")) {
    meldung("Feldliste " + liste + " fehlt oder ist falsch !");
    return 0;
  }
  for (sp->goTop(); !sp->eof(); sp->skip(1)) {
    const std::string spalte = feld(*sp, "SPALTE");
    if (leer(spalte) || !namen.insert("F" + spalte).second) continue;
    s.push_back(wertFeld(spalte));
  }
  table::KeepArea keep;
  const std::string neu = b + "X.DBF";
  table::createTable(neu, s);
  table::WorkArea* x = oeffne(neu, "BWAX", true);
  if (!x) return 0;
  const auto paare = gleicheFelder(*l, *x);
  const std::uint32_t anzahl = saetzeKopieren(*l, *x, paare);
  const int ord = l->order();
  l->setOrder(0);
  bool gleich = x->lastRec() == anzahl;
  x->goTop();
  for (l->goTop(); gleich && !l->eof(); l->skip(1)) {
    if (l->deleted()) continue;
    for (auto [a, n] : paare) {
      const Value va = l->get(a), vn = x->get(n);
      if (va.isText() && vn.isText() ? trim(va.text()) != trim(vn.text())
                                     : (va.isNumber() && vn.isNumber() && va.asDouble() != vn.asDouble()))
        gleich = false;
    }
    x->skip(1);
  }
  table::selectArea("BWAX");
  table::closeArea();
  if (!gleich) {
    QxFileDelete(neu);
    l->setOrder(ord);
    meldung("Zeilentabelle " + b + ".DBF nicht umgebaut: die Kopie weicht ab.");
    return 0;
  }
  schliesse("BWA");
  std::error_code ec;
  if (!os::replaceFile(neu, b + ".DBF", ec)) {
    QxFileDelete(neu);
    meldung("Zeilentabelle " + b + ".DBF nicht umgebaut: sie ist in Benutzung.");
  }
  table::WorkArea* n = zeilenOeffnen(b);
  if (!n) return 0;
  n->goTop();
  return 0;
}

}  // namespace qx::fibu::bwa

namespace {

using qx::lang::Value;
using qx::lang::args::intOr;

QX_FUNCTION(QxListeBWA) { return Value(qx::fibu::bwa::QxListeBWA()); }
QX_FUNCTION(z28_sys) { return Value(qx::fibu::bwa::z28_sys(intOr(args[0], 0))); }
QX_FUNCTION(z28_felddef) { return Value(qx::fibu::bwa::z28_felddef()); }
QX_FUNCTION(QxBWAIndexGesamt) { return Value(qx::fibu::bwa::QxBWAIndexGesamt()); }

}  // namespace
