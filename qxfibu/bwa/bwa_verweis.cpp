// References of kind-"9" lines to lines of other evaluations, of this or
// another company: the key function z28_getAnd of the reference lists
// ("FI $ZUORD 9" of one line, "FI $ZUORD 9ALLE" of the whole evaluation)
// and the mark function z28_And of the referenced evaluation's line list.
//
// A line may not take its own value: marking the referring line itself in
// the open evaluation is refused.  Pointing the references to another
// evaluation number takes only those of the company and evaluation of the
// reference under the cursor, and names the referenced lines the new
// evaluation does not have.
#include <cstdio>
#include <string>
#include <vector>

#include "basics/function/helpers/dateiart.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/bwa/bwa.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::bwa {

using lang::Value;
using textutil::trim;

namespace {

table::WorkArea* verweise() { return table::areaByAlias("BWAAND"); }

// Right-aligned to at least three places, so record 7 gives "  7". The text goes into cNrFirma and
// from there into the search key, where the leading blanks count.
std::string str3(long long n) {
  char b[16];
  std::snprintf(b, sizeof b, "%3lld", n);
  return b;
}

std::string upper(std::string s) { return lang::upperText(s); }

// A file name for comparing: upper case, one backslash between folders.
std::string vergleichbar(const std::string& s) {
  std::string r;
  for (char ch : upper(trim(s))) {
    if (ch == '/') ch = '\\';
    // The slash has been turned before this test, so mixed runs collapse too: "c:/f1\\/x" and
    // "C:\F1\X" compare equal.
    if (ch == '\\' && !r.empty() && r.back() == '\\') continue;
    r += ch;
  }
  return r;
}

// The base name of a referenced evaluation from its stored bwa_datei.
std::string basisAus(const std::string& gespeichert) {
  const std::string lw = upper(varText("cQXLaufwerk"));
  std::string d = upper(trim(gespeichert));
  // An empty drive text would be found at position 0 again and again without d getting shorter, so
  // the loop would not end.
  if (!lw.empty())
    for (std::size_t p; (p = d.find(lw)) != std::string::npos;) d.erase(p, lw.size());
  // The drive goes in front exactly once, whether or not the stored path still had it: with drive
  // "C:", both "\F1\QXZ2802" and "C:\F1\QXZ2802" give "C:\F1\QXZ2802".
  return varText("cQXLaufwerk") + d;
}

void gemeinsamesEnde() {
  table::selectArea("BWAAND");
  if (table::WorkArea* a = verweise()) {
    if (a->orderCount() > 0) a->setOrder(1);
    // Only the first two parts of the key z28_And builds, so the cursor lands on the first
    // reference of this line and column, whatever it points to.
    a->seek(Value(varText("cSnr") + varText("cSpalte")), false);
  }
}

// The company record n: its folder, number and name into the dialog's
// variables; false when there is none.
bool firmaSetzen(table::WorkArea& f) {
  if (f.eof()) return false;
  std::string ordner = trim(feld(f, "VERZEICH"));
  if (ordner.empty() || ordner.back() != '\\') ordner += "\\";
  lang::setVariable("cDir", Value(varText("cQXLaufwerk") + ordner));
  // The record number serves as the company number; umhaengen relies on this when it goes back to
  // the record by the stored FIRMA_NR.
  lang::setVariable("cNrFirma", Value(str3(f.recno())));
  lang::setVariable("cNameFirma", Value(pad(feld(f, "NAME"), 10)));
  return true;
}

// The referenced lines table cDir opened shared as ZWIBWA with its index
// files; nullptr when another program holds it exclusively.
table::WorkArea* zwibwaOeffnen(const std::string& dir, bool beideIndizes) {
  table::WorkArea* z = oeffne(dir + ".DBF", "ZWIBWA", false);
  if (!z) return nullptr;
  // With both indexes, order 1 is the one of dir.NTX. Without the first, dir1.NTX moves up to
  // order 1, and that is the order umhaengen needs to seek by SNR.
  if (beideIndizes) z->orderListAdd(dir + ".NTX");
  z->orderListAdd(dir + "1.NTX");
  z->setOrder(1);
  z->goTop();
  return z;
}

void zeilenWiederOeffnen(std::uint32_t rec) {
  table::WorkArea* l = zeilenOeffnen(basis());
  // rec is 0 when the lines were not open before; a number past the end of the reopened table is
  // passed over as well.
  if (l && rec && rec <= l->lastRec()) l->goTo(rec);
}

// Company, evaluation, column and lines are chosen one after the other. Each choice is left in
// variables (cDir, cNrFirma, cNrBWA, cBWASpalte), from which z28_And later writes the reference.
// Breaking off one of the first three gives the message FALSCHE and 0.
int neuerVerweis() {
  table::KeepArea keep;
  rufe("opendbf", {Value("QXFIRMA"), Value("FIRMA")});
  table::WorkArea* f = table::areaByAlias("FIRMA");
  bool ok = false;
  if (f) {
    table::selectArea("FIRMA");
    rufe("QXSUCHE", {Value("FI $FIRMA"), Value("FIRMA")});
    // Key 27 is Esc. It is tested first, so a list left by Esc does not change the company
    // variables.
    ok = lkey() != 27 && firmaSetzen(*f);
    rufe("closedbf", {Value("FIRMA")});
  }
  if (!ok || !Qxfile(varText("cDir") + "QXZ28SYS.DBF")) {
    menu("FALSCHE");
    return 0;
  }
  table::WorkArea* kat = oeffne(varText("cDir") + "QXZ28SYS.DBF", "ZWIBWA", false);
  if (!kat) {
    menu("DATEI IN BENUTZ");
    return 0;
  }
  table::selectArea("ZWIBWA");
  kat->goTop();
  rufe("QXSUCHE", {Value("FI $BWA WAHL"), Value("ZWIBWA")});
  const bool bwaOk = lkey() != 27 && !kat->eof();
  if (bwaOk) {
    // The evaluation's number is its record number in the catalogue, so it has to be read before
    // ZWIBWA is closed.
    lang::setVariable("cNrBWA", Value(nr2(static_cast<int>(kat->recno()))));
    lang::setVariable("cNameBWA", Value(pad(feld(*kat, "BWA_NAME"), 30)));
  }
  schliesse("ZWIBWA");
  if (!bwaOk) {
    menu("FALSCHE");
    return 0;
  }
  // From here on cDir is no longer a folder but the base name of the evaluation's tables: "C:\F1\"
  // with number 02 becomes "C:\F1\QXZ2802", to which "S.DBF" or ".DBF" is added.
  lang::setVariable("cDir", Value(varText("cDir") + "QXZ28" + varText("cNrBWA")));
  // Blank unless a column is chosen below, so that no column of an earlier reference is carried
  // into this one.
  lang::setVariable("cBWASpalte", Value(" "));
  bool esc = false;
  if (!leer(varText("cSpalte"))) {
    table::WorkArea* sp = table::areaByAlias("BWASP");
    const std::uint32_t rec = sp ? sp->recno() : 0;
    // The evaluation chosen may be the open one, whose column table is then the same file. It is
    // closed for the time of the choice, and rec keeps its position.
    schliesse("BWASP");
    if (table::WorkArea* zsp = oeffne(varText("cDir") + "S.DBF", "ZWIBWASP", false)) {
      table::selectArea("ZWIBWASP");
      zsp->goTop();
      rufe("QXSUCHE", {Value("FI $SPALTE ART9"), Value("ZWIBWASP")});
      esc = lkey() == 27 || zsp->eof();
      if (!esc) lang::setVariable("cBWASpalte", Value(feld(*zsp, "SPALTE")));
      schliesse("ZWIBWASP");
    } else {
      esc = true;
    }
    // Comes before the test of esc, so the open evaluation's columns are reopened after a
    // broken-off choice too.
    if (table::WorkArea* n = oeffne(basis() + "S.DBF", "BWASP", true); n && rec && rec <= n->lastRec()) n->goTo(rec);
  }
  if (esc || !Qxfile(varText("cDir") + ".DBF")) {
    menu("FALSCHE");
    return 0;
  }
  table::WorkArea* l = table::areaByAlias("BWA");
  const std::uint32_t rec = l ? l->recno() : 0;
  // The line table gives way in the same manner, but only after the last check that can return
  // early, so zeilenWiederOeffnen is reached on both branches.
  schliesse("BWA");
  if (table::WorkArea* z = zwibwaOeffnen(varText("cDir"), true)) {
    (void)z;
    table::selectArea("ZWIBWA");
    rufe("QXSUCHE", {Value("FI $ZUORD 9 DEF"), Value("ZWIBWA")});
  } else {
    menu("DATEI IN BENUTZ");
  }
  schliesse("ZWIBWA");
  zeilenWiederOeffnen(rec);
  return 7;
}

// Fills the variables neuerVerweis gets by choice from the stored reference instead, then opens
// the same line list, so z28_And builds its key there in the same way.
int zeigen() {
  table::WorkArea* a = verweise();
  if (!a || a->eof() || leer(feld(*a, "SNR"))) return 7;
  lang::setVariable("cSnr", Value(feld(*a, "SNR")));
  lang::setVariable("cSpalte", Value(feld(*a, "SPALTE")));
  lang::setVariable("cNrFirma", Value(feld(*a, "FIRMA_NR")));
  lang::setVariable("cNameFirma", Value(feld(*a, "FIRMA_NAME")));
  lang::setVariable("cNrBWA", Value(feld(*a, "BWA_NR")));
  lang::setVariable("cNameBWA", Value(feld(*a, "BWA_NAME")));
  lang::setVariable("cBWASpalte", Value(feld(*a, "BWA_SPALTE")));
  const std::string dir = basisAus(feld(*a, "BWA_DATEI"));
  lang::setVariable("cDir", Value(dir));
  if (!Qxfile(dir + ".DBF")) {
    menu("FALSCHE");
    return 0;
  }
  table::KeepArea keep;
  if (zwibwaOeffnen(dir, true)) {
    table::selectArea("ZWIBWA");
    rufe("QXSUCHE", {Value("FI $ZUORD 9 DEF"), Value("ZWIBWA")});
  } else {
    menu("DATEI IN BENUTZ");
  }
  schliesse("ZWIBWA");
  return 7;
}

int drucken() {
  table::WorkArea* a = verweise();
  if (!a) return 7;
  // Both print functions are looked for before the first is called, so a print is not begun that
  // could not be carried on.
  for (const char* teil : {"qxdkey", "mvtextd"})
    if (!lang::isFunction(teil)) {
      rufeTeil(teil, {});
      return 7;
    }
  lang::PrivateScope scope;
  lang::setVariable("n_zz", Value(0));
  lang::setVariable("n_sz", Value(0));
  lang::callFunction("qxdkey", {Value("D")});
  lang::declarePrivate("m_txtK", rufe("QxMemoRead", {Value("QXL_Z8VK.TXT")}));
  lang::declarePrivate("m_txtP", rufe("QxMemoRead", {Value("QXL_Z8VP.TXT")}));
  // Above the limit of 65, so the first reference already brings out the page heading.
  lang::setVariable("n_zz", Value(999));
  lang::setVariable("n_sz", Value(0));
  lang::declarePrivate("NM_MAXZZ", Value(65));
  if (a->orderCount() > 0) a->setOrder(1);
  for (a->goTop(); !a->eof(); a->skip(1)) {
    if (leer(feld(*a, "SNR"))) continue;
    if (table::WorkArea* l = table::areaByAlias("BWA")) {
      const int ord = l->order();
      // The seek by SNR puts BWA on the referring line before its text is put out; the order set
      // before is restored at once.
      l->setOrder(2);
      l->seek(Value(feld(*a, "SNR")), false);
      l->setOrder(ord);
    }
    if (varZahl("n_zz") > 65) {
      // No page change before the first page: n_sz is still 0 there and becomes 1 below, so "P" is
      // called from the second heading on.
      if (varZahl("n_sz") > 0) lang::callFunction("qxdkey", {Value("P")});
      lang::setVariable("n_sz", Value(varZahl("n_sz") + 1));
      lang::setVariable("n_zz", Value(0));
      lang::callFunction("mvtextd", {Value("ADR"), Value("M_TXTK"), Value("DMEMO"), Value("PL=no PA=no")});
    }
    lang::callFunction("mvtextd", {Value("ADR"), Value("M_TXTP"), Value("DMEMO"), Value("PA=no PL=no")});
  }
  lang::callFunction("qxdkey", {Value("E")});
  a->goTop();
  return 7;
}

int umhaengen() {
  table::WorkArea* a = verweise();
  if (!a || a->eof() || leer(feld(*a, "SNR"))) return 0;
  // Kept before the mask and the rewriting, because the loop below overwrites BWA_NR in the very
  // records it selects by it.
  const std::string altFirma = feld(*a, "FIRMA_NR"), altNr = feld(*a, "BWA_NR");
  rufe("QXEMASK", {Value("FI $BWA NR"), Value("/ESC=on")});
  if (lkey() == 27) return 0;
  // Text that is no number gives 0, which the range check on the catalogue refuses.
  const int neu = std::atoi(trim(varText("cNrBWA")).c_str());
  lang::setVariable("cNrBWA", Value(nr2(neu)));
  table::KeepArea keep;
  rufe("opendbf", {Value("QXFIRMA"), Value("FIRMA")});
  table::WorkArea* f = table::areaByAlias("FIRMA");
  bool ok = false;
  if (f) {
    const int n = std::atoi(trim(altFirma).c_str());
    if (n >= 1 && static_cast<std::uint32_t>(n) <= f->lastRec()) {
      f->goTo(static_cast<std::uint32_t>(n));
      ok = firmaSetzen(*f);
    }
    rufe("closedbf", {Value("FIRMA")});
  }
  std::string dir = varText("cDir");
  if (ok && Qxfile(dir + "QXZ28SYS.DBF")) {
    ok = false;
    if (table::WorkArea* kat = oeffne(dir + "QXZ28SYS.DBF", "ZWIBWA", false)) {
      if (neu >= 1 && static_cast<std::uint32_t>(neu) <= kat->lastRec()) {
        kat->goTo(static_cast<std::uint32_t>(neu));
        lang::setVariable("cNameBWA", Value(pad(feld(*kat, "BWA_NAME"), 30)));
        // A catalogue record with a blank name does not count as an evaluation, even if the number
        // is within range.
        ok = !leer(feld(*kat, "BWA_NAME"));
      }
      schliesse("ZWIBWA");
    }
  } else {
    ok = false;
  }
  dir += "QXZ28" + nr2(neu);
  lang::setVariable("cDir", Value(dir));
  if (!ok || !Qxfile(dir + ".DBF")) {
    menu("FALSCHE");
    table::selectArea("BWAAND");
    return 0;
  }
  table::WorkArea* z = zwibwaOeffnen(dir, false);
  if (!z) {
    menu("DATEI IN BENUTZ");
    table::selectArea("BWAAND");
    return 0;
  }
  std::vector<std::string> fehlen;
  // Stored without the first two characters, "C:\F1\QXZ2803" as "\F1\QXZ2803"; basisAus puts the
  // current drive in front again.
  const std::string datei = dir.size() > 2 ? dir.substr(2) : dir;
  // Record order, because BWA_NR is part of the key z28_And seeks in order 1. Changing it while
  // walking that order would move the record, and the loop could miss or repeat some.
  a->setOrder(0);
  for (a->goTop(); !a->eof(); a->skip(1)) {
    if (leer(feld(*a, "SNR")) || feld(*a, "FIRMA_NR") != altFirma || feld(*a, "BWA_NR") != altNr) continue;
    const bool da = z->seek(Value(feld(*a, "BWA_SNR")), false);
    if (!da) fehlen.push_back(trim(feld(*a, "BWA_SNR")));
    text(*a, "BWA_NR", nr2(neu));
    // A reference whose line is missing is moved all the same, but with a blank description, and
    // its line number goes into the closing message.
    text(*a, "BWA_BEZEIC", da ? feld(*z, "BEZEICH") : "");
    text(*a, "BWA_DATEI", datei);
    text(*a, "BWA_NAME", varText("cNameBWA"));
    a->commit();
  }
  schliesse("ZWIBWA");
  table::selectArea("BWAAND");
  a->setOrder(1);
  a->goTop();
  if (!fehlen.empty()) {
    std::string s = "In BWA " + nr2(neu) + " fehlen die Zeilen: ";
    for (std::size_t i = 0; i < fehlen.size(); ++i) s += (i ? ", " : "") + fehlen[i];
    meldung(s);
  }
  return 7;
}

}  // namespace

// Returns 7 after the common seek or a successful umhaengen, and 0 when a step was broken off or
// only the column mask was shown.
int z28_getAnd(int nKey) {
  table::WorkArea* a = verweise();
  if (!a) return 0;
  table::selectArea("BWAAND");
  int r = 7;
  switch (nKey) {
    case 28:
      r = neuerVerweis();
      break;
    case -1:
      r = zeigen();
      break;
    case -2:
      if (!a->eof()) rufe("QXEMASK", {Value("FI $SPALTE VER"), Value("/ESC=on")});
      table::selectArea("BWAAND");
      return 0;
    case -4:
      if (!a->eof()) satzLeeren(*a);
      break;
    case -5:
      r = drucken();
      break;
    case -6:
      r = umhaengen();
      // Leaves without gemeinsamesEnde, so the cursor stays on the first record, where umhaengen
      // put it.
      if (r == 0) return 0;
      table::selectArea("BWAAND");
      return r;
    default:
      break;
  }
  if (r == 0) return 0;
  gemeinsamesEnde();
  return 7;
}

// nArt 0 only reports the mark of the line under the cursor and writes nothing; 1 marks with plus,
// other values with minus. Marking returns an empty text.
std::string z28_And(int nArt) {
  table::WorkArea* a = verweise();
  table::WorkArea* z = table::areaByAlias("ZWIBWA");
  if (!a || !z || z->eof()) return "";
  const std::string zsnr = feld(*z, "SNR");
  // Referring line, column, company, evaluation and referenced line together identify a reference,
  // so the same line can be referred to separately from each column.
  const std::string key = varText("cSnr") + varText("cSpalte") + varText("cNrFirma") + varText("cNrBWA") + zsnr;
  if (a->orderCount() > 0) a->setOrder(1);
  const bool da = a->seek(Value(key), false);
  if (nArt == 0) {
    if (!da) return "";
    return feld(*a, "ZUORD_VZ") == "-" ? "-MINUS" : "+PLUS";
  }
  // The referring line itself in the open evaluation.
  if (!da && zsnr == varText("cSnr") && vergleichbar(varText("cDir")) == vergleichbar(basis())) {
    meldung("Eine Zeile kann nicht auf sich selbst verweisen !");
    return "";
  }
  table::KeepArea keep;
  table::selectArea("BWAAND");
  // A marked line is cleared whichever sign is asked for: minus on a "+" line removes the mark,
  // and does not turn it into "-".
  if (da && !leer(feld(*a, "ZUORD_VZ"))) {
    satzLeeren(*a);
    return "";
  }
  // A record found without a sign is filled again instead of adding a second one with the same
  // key.
  if (!da) a->append(false);
  text(*a, "SNR", varText("cSnr"));
  text(*a, "SPALTE", varText("cSpalte"));
  text(*a, "FIRMA_NR", varText("cNrFirma"));
  text(*a, "FIRMA_NAME", varText("cNameFirma"));
  text(*a, "BWA_NR", varText("cNrBWA"));
  text(*a, "BWA_SNR", zsnr);
  text(*a, "BWA_BEZEIC", feld(*z, "BEZEICH"));
  const std::string dir = varText("cDir");
  text(*a, "BWA_DATEI", dir.size() > 2 ? dir.substr(2) : dir);
  text(*a, "BWA_NAME", varText("cNameBWA"));
  text(*a, "BWA_SPALTE", varText("cBWASpalte"));
  text(*a, "ZUORD_VZ", nArt == 1 ? "+" : "-");
  a->commit();
  return "";
}

}  // namespace qx::fibu::bwa

namespace {

namespace b = qx::fibu::bwa;
using qx::lang::Value;
using qx::lang::args::intOr;

QX_FUNCTION(z28_getAnd) { return Value(b::z28_getAnd(intOr(args[0], 0))); }
// With the fallback 0, z28_And only reports and changes no reference.
QX_FUNCTION(z28_And) { return Value(b::z28_And(intOr(args[0], 0))); }

}  // namespace
