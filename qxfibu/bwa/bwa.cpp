// The business evaluations' shared helpers and the services that the
// evaluation's computation and output would otherwise bring: the index run
// z28_index, the switches of the
// lists "FI $EINGABE UMD" (z28_EingUmd) and "FI $SPALTE SPER" (z28_Sperre),
// the title list's handler z28_titel, and QXOKFILE, the exclusive-use probe
// of the table engine's files (called in C++; the name QxOkFile is the
// watch library's file-ready check).
#include "qxfibu/bwa/bwa.h"

#include <cstdio>
#include <system_error>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "qxfibu/bwa/tabellen_bwa.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::bwa {

using lang::Value;

// A filled cQXLw wins outright; otherwise the folder is cQXLaufwerk and cQXVerzeichniss joined as
// they stand. basisName() appends the file name directly, so the value has to bring its closing
// separator.
std::string datenOrdner() {
  const std::string lw = varText("cQXLw");
  if (!lw.empty()) return lw;
  return varText("cQXLaufwerk") + varText("cQXVerzeichniss");
}

// Pads to at least two digits: 7 gives "07", while 100 stays "100" and makes keys built from it
// one character longer.
std::string nr2(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

bool unbeaufsichtigt() {
  Value h;
  if (!lang::tryGetVariable("aHostingIni", h)) return false;
  return h.isArray() && !h.arr().items.empty();
}

// Without cAktBWANr the number is the record position in BWASYS, so record 3 stands for "03"; "00"
// means that BWASYS is not open either.
std::string bwaNr() {
  const std::string nn = varText("cAktBWANr");
  if (!nn.empty()) return nn;
  table::WorkArea* sys = table::areaByAlias("BWASYS");
  return sys ? nr2(static_cast<int>(sys->recno())) : std::string("00");
}

// Tries the key padded to 15 characters first, then the bare one. On a hit INFO stands on the
// record that bedingungText() can read; order 1 stays selected in either case.
bool bedingungSuchen(table::WorkArea& info, const std::string& spalte) {
  info.setOrder(1);
  return info.seek(Value("Z8" + pad(bwaNr() + spalte, 15)), false) || info.seek(Value("Z8" + bwaNr() + spalte), false);
}

// Each text fills exactly 30 characters, so the result is 120 long and TEXT2 starts at position 31
// even when TEXT1 is short.
std::string bedingungText(table::WorkArea& info) {
  std::string s;
  for (const char* f : {"TEXT1", "TEXT2", "TEXT3", "TEXT8"}) s += pad(feld(info, f).substr(0, 30), 30);
  return s;
}

std::set<std::string> ausgegrenzt(const std::string& t) {
  std::set<std::string> s;
  std::string w;
  // The added comma closes the last word: "A1, B2/A1" gives the set {A1, B2}, and neighbouring
  // separators give no empty entry.
  for (char ch : t + ",") {
    if (ch == ',' || ch == ';' || ch == ' ' || ch == '\t' || ch == '/') {
      if (!w.empty()) s.insert(w);
      w.clear();
    } else {
      w += ch;
    }
  }
  return s;
}

std::string basisName(const std::string& nn) { return datenOrdner() + "QXZ28" + nn; }
std::string basis() { return varText("cBWADatei"); }

table::WorkArea* oeffne(const std::string& datei, const std::string& alias, bool exklusiv) {
  table::WorkArea* a = table::useArea(true, "DBFNTX", datei, alias, !exklusiv);
  return a;
}

void schliesse(const std::string& alias) {
  if (table::areaByAlias(alias)) {
    table::KeepArea keep;
    table::selectArea(alias);
    table::closeArea();
  }
}

// The return value tells only whether the function exists, not how it ended. When it is missing,
// the clerk gets a message and ergebnis keeps its old value.
bool rufeTeil(const std::string& name, std::initializer_list<Value> args, Value* ergebnis) {
  if (!lang::isFunction(name)) {
    meldung("Funktion " + name + " nicht vorhanden !");
    return false;
  }
  const Value r = lang::callFunction(name, args);
  if (ergebnis) *ergebnis = r;
  return true;
}

// The silent counterpart of rufeTeil(): a missing function yields Nil, the same as a function that
// returns Nil.
Value rufe(const std::string& name, std::initializer_list<Value> args) {
  if (!lang::isFunction(name)) return Value();
  return lang::callFunction(name, args);
}

void meldung(const std::string& text) { QxMsgBox(text); }

std::string menu(const std::string& name) {
  const Value v = rufe("QXMENU", {Value(name)});
  return v.isText() ? v.text() : std::string();
}

// A file that does not exist counts as free; one that exists must open for reading and writing
// with no other user, and any error in opening counts as in use.
bool QXOKFILE(const std::string& datei) {
  if (!Qxfile(datei)) return true;
  std::error_code ec;
  os::File f = os::File::open(datei, os::Access::ReadWrite, os::Share::Exclusive, os::Disposition::OpenExisting, ec);
  return !ec && f.isOpen();
}

// Pairs of 1-based positions (old, new) for fields of equal name and type. A field whose type
// changed is left out, one whose length changed is kept.
std::vector<std::pair<int, int>> gleicheFelder(table::WorkArea& alt, table::WorkArea& neu) {
  std::vector<std::pair<int, int>> paare;
  for (int i = 1; i <= neu.fieldCount(); ++i) {
    const int a = alt.fieldPos(neu.fieldName(i));
    if (a > 0 && alt.fields()[a - 1].type == neu.fields()[i - 1].type) paare.emplace_back(a, i);
  }
  return paare;
}

std::uint32_t saetzeKopieren(table::WorkArea& alt, table::WorkArea& neu, const std::vector<std::pair<int, int>>& paare) {
  const int ord = alt.order();
  // Order 0 walks the records by number, independent of any index. The old order is restored at
  // the end, the record position is not: alt is left at its end.
  alt.setOrder(0);
  std::uint32_t n = 0;
  for (alt.goTop(); !alt.eof(); alt.skip(1)) {
    if (alt.deleted()) continue;
    neu.append(false);
    for (auto [a, b] : paare) neu.put(b, alt.get(a));
    ++n;
  }
  neu.commit();
  alt.setOrder(ord);
  return n;
}

void satzLeeren(table::WorkArea& a) {
  for (int i = 1; i <= a.fieldCount(); ++i) a.put(i, a.get(i).isNumber() ? Value(0) : Value(""));
  a.commit();
}

lang::Value strukturWert(const table::Structure& felder) {
  Value s = Value::newArray();
  for (const auto& f : felder) {
    Value e = Value::newArray();
    e.arr().items = {Value(f.name), Value(std::string(1, f.type)), Value(f.len), Value(f.dec)};
    s.arr().items.push_back(e);
  }
  return s;
}

// The sequence of adding fixes the order numbers: 1 is the record-number index, 2 the one on snr.
// The table is opened exclusively under the alias BWA, as in zeilenOeffnen().
table::WorkArea* zeilenTabelle(const std::string& b) {
  table::WorkArea* l = oeffne(b + ".DBF", "BWA", true);
  if (!l) return nullptr;
  l->orderListAdd(b + ".NTX");
  l->orderListAdd(b + "1.NTX");
  l->setOrder(1);
  l->goTop();
  return l;
}

table::WorkArea* zeilenOeffnen(const std::string& b) {
  table::WorkArea* n = oeffne(b + ".DBF", "BWA", true);
  if (!n) return nullptr;
  // The width of 5 right-aligns the number, so that text order equals numeric order: "    9" sorts
  // before "   10".
  n->orderCreate(b + ".NTX", "str(recno(),5)", {}, false);
  n->orderCreate(b + "1.NTX", "snr", {}, false);
  // Clearing and adding again gives the same order numbers as in zeilenTabelle(), whatever list
  // the creation left behind.
  n->orderListClear();
  n->orderListAdd(b + ".NTX");
  n->orderListAdd(b + "1.NTX");
  n->setOrder(1);
  return n;
}

// Collects the lines of kinds 3 to 6 whose first five characters of KST equal snr, each once and
// trimmed, without the line itself. snr is compared untrimmed here, so it must come in the form
// KST holds.
std::vector<std::string> verweisendeZeilen(table::WorkArea& ze, const std::string& snr) {
  std::vector<std::string> r;
  const std::uint32_t rec = ze.recno();
  for (ze.goTop(); !ze.eof(); ze.skip(1)) {
    if (ze.deleted()) continue;
    const std::string art = feld(ze, "ART");
    if (art.size() != 1 || std::string("3456").find(art[0]) == std::string::npos) continue;
    if (leer(feld(ze, "SNR")) || feld(ze, "KST").substr(0, 5) != snr) continue;
    const std::string von = textutil::trim(feld(ze, "SNR"));
    bool schon = false;
    for (const auto& s : r) schon = schon || s == von;
    if (!schon && von != textutil::trim(snr)) r.push_back(von);
  }
  if (rec) ze.goTo(rec);
  return r;
}

namespace {

// Deletes the records with an empty line number and packs the table.
void leereEntfernen(table::WorkArea& a) {
  bool weg = false;
  for (a.goTop(); !a.eof(); a.skip(1))
    if (!a.deleted() && leer(feld(a, "SNR"))) {
      a.deleteRecord();
      weg = true;
    }
  // Packing renumbers the records, so it runs only when this walk has marked one.
  if (weg) a.pack();
}

}  // namespace

// Answers 0 in every case; a member that is missing or cannot be opened exclusively is passed over
// without a message.
int z28_index() {
  const std::string b = basis();
  if (b.empty()) return 0;
  table::KeepArea keep;
  for (const auto& m : mitglieder()) {
    if (m.suffix == "U") continue;  // the completeness check indexes its own list
    const std::string datei = b + m.suffix + ".DBF";
    if (!Qxfile(datei)) continue;
    const std::string alias = "Z28IDX" + (m.suffix.empty() ? std::string("B") : m.suffix);
    table::WorkArea* a = oeffne(datei, alias, true);
    if (!a) continue;
    // Has to come before the indexes are created, since packing changes the record numbers they
    // refer to.
    if (m.suffix == "Z" || m.suffix == "A") leereEntfernen(*a);
    // The main table is never left empty: it gets line "    1", right-aligned to five places, and
    // LFDNR in the current BWASYS record is set to 1 to match.
    if (m.suffix.empty() && a->lastRec() == 0) {
      a->append();
      text(*a, "SNR", "    1");
      text(*a, "NULL", "J");
      text(*a, "D_NULL", "J");
      a->unlock();
      if (table::WorkArea* sys = table::areaByAlias("BWASYS"); sys && !sys->eof()) {
        sys->rlock(sys->recno());
        sys->put("LFDNR", Value(1));
        sys->commit();
      }
    }
    for (const auto& ix : m.indizes) a->orderCreate(b + ix.suffix + ".NTX", ix.schluessel, {}, false);
    a->commit();
    // closeArea() works on the selected area, hence the selection first; keep brings back the
    // caller's area at the end.
    table::selectArea(alias);
    table::closeArea();
  }
  return 0;
}

}  // namespace qx::fibu::bwa

namespace {

namespace b = qx::fibu::bwa;
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;

QX_FUNCTION(z28_index) { return Value(b::z28_index()); }

// The current line of kind "2" switches between entered values ("J") and
// assignments (" "); other kinds are told "FI $KEIN UMDEF".
QX_FUNCTION(z28_EingUmd) {
  qx::table::WorkArea* l = qx::table::areaByAlias("BWA");
  if (!l || l->eof()) return Value(0);
  if (qx::fibu::feld(*l, "ART") == "2") {
    // Anything other than "J" turns into "J", a blank field included.
    qx::fibu::text(*l, "EINGABE", qx::fibu::feld(*l, "EINGABE") == "J" ? " " : "J");
    l->commit();
  } else {
    b::menu("FI $KEIN UMDEF");
  }
  return Value(0);
}

// The current column is locked ("J") or free (" ").
QX_FUNCTION(z28_Sperre) {
  qx::table::WorkArea* s = qx::table::areaByAlias("BWASP");
  if (!s || s->eof()) return Value(0);
  qx::fibu::text(*s, "GESPERRT", qx::fibu::feld(*s, "GESPERRT") == "J" ? " " : "J");
  s->commit();
  return Value(0);
}

// The title list: F1 appends a title and edits it, F2 edits the current one,
// F5 deletes it without a question.
QX_FUNCTION(z28_titel) {
  qx::table::WorkArea* t = qx::table::areaByAlias("BWATIT");
  if (!t) return Value(1);
  qx::table::selectArea("BWATIT");
  switch (intOr(args[0], 0)) {
    case 28:
      t->append();
      t->unlock();
      b::rufe("QXEMASK", {Value("FI $TITEL")});
      break;
    case -1:
      if (!t->eof()) b::rufe("QXEMASK", {Value("FI $TITEL")});
      break;
    case -4:
      if (!t->eof() && t->lastRec() > 0) {
        t->deleteRecord();
        t->pack();
        t->goTop();
      }
      break;
    default:
      break;
  }
  // The mask may have changed the selected area, so the list gets its own back.
  qx::table::selectArea("BWATIT");
  return Value(1);
}

}  // namespace
