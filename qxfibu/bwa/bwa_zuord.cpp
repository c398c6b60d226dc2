// The account assignments of a business evaluation's lines and elements:
// the assignment list of a line or cell (z28_zuord), its command handler
// (z28_zuein), the pickers that add and remove assignments (z28_zuok
// accounts, z28_kstok cost centres, z28_sumok summed lines, z28_difok the
// operands of a difference or percentage) and the checks of the kind field
// (z28_VorZuord, z28_NachZuord, z28_NachEle).
//
// Every list shows the assignments whose key begins with cSnr + cSpalte +
// cArt (key snr+spalte+art+kontonr+kst of the assignments table); the
// functions position it there.
#include <string>

#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/bwa/bwa.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/lookup.h"

namespace qx::fibu::bwa {

namespace {

using lang::Value;

constexpr int kCursorRunter = 65576;

// These three pad to the fixed widths 5, 2 and 1, because the parts are joined without separators;
// a short part would shift the rest of the key.
std::string cSnr() { return pad(varText("cSnr"), 5); }
std::string cSpalte() { return pad(varText("cSpalte"), 2); }
std::string cArt() { return pad(varText("cArt"), 1); }
// Line "   50", a blank column and kind "2" give "   50  2", the eight characters that begin each
// key of the list.
std::string schluessel() { return cSnr() + cSpalte() + cArt(); }

// Also selects the table and sets order 1, which the key searches in this file depend on. Null
// when the table is not open.
table::WorkArea* ze() {
  table::WorkArea* z = table::areaByAlias("BWAZE");
  if (z) {
    table::selectArea("BWAZE");
    if (z->orderCount() > 0 && z->order() != 1) z->setOrder(1);
  }
  return z;
}

// Takes the start of a key as well as a longer one: callers pass the list prefix alone, or
// followed by an account, a cost centre or a line number.
bool suche(table::WorkArea& z, const std::string& key) { return z.seek(Value(key), false); }

// The pickers call this after a change; it replaces whatever sequence the variable held.
void runter() {
  if (lang::variableExists("aFuncTastaturFolge"))
    lang::setVariable("aFuncTastaturFolge", Value::array({Value(kCursorRunter)}));
  else
    lang::declarePrivate("aFuncTastaturFolge", Value::array({Value(kCursorRunter)}));
}

// Line, column and kind come from the current variables, so the new record lands in the list that
// schluessel() addresses.
void neu(table::WorkArea& z, const std::string& kontonr, const std::string& kst, const std::string& vz) {
  z.append();
  text(z, "SNR", cSnr());
  text(z, "SPALTE", cSpalte());
  text(z, "ART", cArt());
  text(z, "KONTONR", kontonr);
  text(z, "KST", kst);
  text(z, "ZUORD_VZ", vz);
  z.commit();
  z.unlock();
}

// Without its line number the record no longer matches the list prefix and leaves the list, yet it
// stays in the table until the index run packs it away.
void snrLeeren(table::WorkArea& z) {
  text(z, "SNR", "");
  z.commit();
}


// The chart record of an account, in the chart's order 1.
bool konto(const std::string& nr, bool* kst) {
  table::WorkArea* kto = table::areaByAlias("KTO");
  // Returns before kst is written, so callers must preset their flag to false.
  if (!kto || leer(nr)) return false;
  const int ord = kto->order();
  const std::uint32_t rec = kto->recno();
  kto->setOrder(1);
  const bool da = kto->seek(Value(pad(nr, 7)), false);
  if (kst) *kst = da && feld(*kto, "KST_JN") == "J";
  // The chart may be the table a picker is showing, so its order and record are put back after the
  // search.
  kto->setOrder(ord);
  if (rec && rec <= kto->lastRec()) kto->goTo(rec);
  return da;
}

// Puts the table back on the first assignment of the list after a command may have moved it, and
// passes 7 on as the handler's result.
int ende7(table::WorkArea& z) {
  table::selectArea("BWAZE");
  suche(z, schluessel());
  return 7;
}

}  // namespace

// Tells whether the current line has at least one assignment: 1 for yes, 0 for no, for a kind
// without assignments or for a table that is not open.
int z28_VorZuord() {
  table::WorkArea* l = table::areaByAlias("BWA");
  if (!l || l->eof()) return 0;
  const std::string snr = feld(*l, "SNR"), art = pad(feld(*l, "ART"), 1);
  table::KeepArea keep;
  // Kind 9 keeps its entries in BWAAND, whose key is searched by line and column without a kind.
  if (art == "9") {
    table::WorkArea* a = table::areaByAlias("BWAAND");
    if (!a) return 0;
    if (a->orderCount() > 0) a->setOrder(1);
    return a->seek(Value(snr + "  "), false) ? 1 : 0;
  }
  // The padding above guarantees that art[0] exists even for an empty field.
  if (std::string("A2345678").find(art[0]) == std::string::npos || art == " ") return 0;
  table::WorkArea* z = table::areaByAlias("BWAZE");
  if (!z) return 0;
  if (z->orderCount() > 0) z->setOrder(1);
  // The two blanks are the column of the line itself, so assignments of its cells do not count.
  return z->seek(Value(snr + "  " + art), false) ? 1 : 0;
}

int z28_NachZuord() {
  table::WorkArea* l = table::areaByAlias("BWA");
  // cArt follows the line's field even when no menu is opened below.
  lang::declarePrivate("cArt", Value(l ? feld(*l, "ART") : std::string(" ")));
  if (lkey() == -6) {
    const Value v = rufe("QXMENU", {Value("FI $ZUORD ART")});
    // Esc leaves both the variable and the record as they were; a choice goes into both so that
    // they agree.
    if (lkey() != 27 && v.isText()) {
      lang::setVariable("cArt", v);
      if (l && !l->eof()) {
        text(*l, "ART", v.text());
        l->commit();
      }
    }
    // Clears the key once it has been handled here.
    lang::setVariable("n_lkey", Value(0));
  }
  return 0;
}

// Unlike z28_NachZuord this changes only the variable cArt and writes no record.
int z28_NachEle() {
  if (lkey() == -6) {
    const Value v = rufe("QXMENU", {Value("FI $ZUORD ART")});
    if (lkey() != 27 && v.isText()) lang::setVariable("cArt", v);
    lang::setVariable("n_lkey", Value(0));
  }
  return 0;
}

int z28_zuord(int modus) {
  lang::PrivateScope scope;
  table::WorkArea* l = table::areaByAlias("BWA");
  if (!l) return 0;
  // z28_zuein returns to this record when code -8 stores the line's BUCH_SH.
  lang::declarePrivate("nBWARec", Value(static_cast<double>(l->recno())));
  lang::declarePrivate("cKontoNr", Value(std::string(7, ' ')));
  // Modus 1 takes the kind from the current line; with another modus a cArt set by the caller
  // stands.
  if (modus == 1) {
    if (lang::variableExists("cArt")) lang::setVariable("cArt", Value(feld(*l, "ART")));
    else lang::declarePrivate("cArt", Value(feld(*l, "ART")));
  }
  // Values the caller has set win, which lets a cell open its own list; otherwise the list belongs
  // to the current line with a blank column.
  if (!lang::variableExists("cSnr")) lang::declarePrivate("cSnr", Value(feld(*l, "SNR")));
  if (!lang::variableExists("cSpalte")) lang::declarePrivate("cSpalte", Value("  "));
  const std::string art = cArt();
  // A blank kind and kind 1 have no list.
  if (art == " " || art == "1") return 0;
  const std::uint32_t rec = l->recno();
  if (art == "9") {
    for (const char* v : {"cDir", "cNrFirma", "cNameFirma", "cNRBWA", "cNameBWA"}) lang::declarePrivate(v, Value(""));
    if (table::WorkArea* a = table::areaByAlias("BWAAND")) {
      table::selectArea("BWAAND");
      if (a->orderCount() > 0) a->setOrder(1);
      a->seek(Value(cSnr() + cSpalte()), true);
      rufe("QXSUCHE", {Value("FI $ZUORD 9"), Value("BWAAND")});
    }
    table::selectArea("BWAZE");
  } else {
    table::WorkArea* z = ze();
    if (!z) return 0;
    // Must come before the list opens, so that it starts at the first assignment of this key. Kind
    // "2" then opens "FI $ZUORD 2".
    z->seek(Value(schluessel()), true);
    rufe("QXSUCHE", {Value("FI $ZUORD " + art), Value("BWAZE")});
    table::selectArea("BWA");
    // Commands inside the list can move the line table, as code 10 of z28_zuein does with goTop,
    // so the line is restored.
    if (rec && rec <= l->lastRec()) l->goTo(rec);
  }
  lang::setVariable("n_lkey", Value(0));
  return 0;
}

// Carries out one command of the assignment list, chosen by code and kind. Most branches end in
// ende7, which returns to the start of the list; the others leave the position to their own code.
int z28_zuein(int code) {
  table::WorkArea* z = ze();
  if (!z) return 0;
  const std::string art = cArt();
  // The branches for kinds 0 and A must precede the general ones: code -1 edits a group for kind
  // 0, but switches the "ALLE" entry for the other kinds.
  if ((code == 28 || code == -1) && art == "0") {
    rufe("opendbf", {Value("QXKTO"), Value("SKTO")});
    table::selectArea("BWAZE");
    if (code == 28) {
      // The record exists before the mask opens and gets its key fields only when the mask is left
      // without Esc; until then it is not part of the list.
      z->append();
      z->commit();
    }
    // The mask depends on whether the table has the field KST2.
    const std::string maske = z->fieldPos("KST2") > 0 ? "FI $GRUPPE " : "FI $GRUPPE ALT";
    rufe("QXEMASK", {Value(maske), Value("/ESC=on /T<BWA Gruppe/T>")});
    if (code == 28 && lkey() != 27) {
      text(*z, "SNR", cSnr());
      text(*z, "SPALTE", cSpalte());
      text(*z, "ART", art);
      z->commit();
    }
    rufe("closedbf", {Value("SKTO")});
    return ende7(*z);
  }
  if (code == -4 && art == "0") {
    if (!z->eof() && menu("LOESCHEN").rfind("J", 0) == 0) satzLeeren(*z);
    return ende7(*z);
  }
  if (code == 28 && art == "A") {
    if (table::WorkArea* info = table::areaByAlias("INFO")) {
      table::selectArea("INFO");
      info->setOrder(1);
      info->seek(Value("KO"), true);
      rufe("QXSUCHE", {Value("FI $ZUORD A DEF"), Value("INFO")});
    }
    return ende7(*z);
  }
  if (code == 28) {
    if (table::WorkArea* kto = table::areaByAlias("KTO")) {
      table::selectArea("KTO");
      // This order sorts by account kind and then number, as the search key in z28_zuok shows, so
      // "S" leads to the first account of that kind.
      kto->setOrder(2);
      kto->seek(Value("S"), true);
      rufe("QXSUCHE", {Value("FI $ZUORD " + art + " DEF"), Value("KTO")});
    }
    return ende7(*z);
  }
  if (code == -1 || code == -2) {
    table::selectArea("BWAZE");
    // The search finds either "ALLE" entry, so both codes clear whichever is there. With "ALLE De"
    // present, code -2 empties it, and a second -2 adds "ALLE Kr".
    if (suche(*z, schluessel() + "ALLE")) {
      satzLeeren(*z);
    } else {
      neu(*z, code == -1 ? "ALLE De" : "ALLE Kr", "", "");
    }
    return ende7(*z);
  }
  if (code == -4) {
    // The full prefix is compared because the table may stand on a record behind the end of this
    // list.
    if (!z->eof() && feld(*z, "SNR") + feld(*z, "SPALTE") + pad(feld(*z, "ART"), 1) == schluessel() &&
        menu("LOESCHEN") == "JA") {
      // Read before anything is deleted, since the searches below need it after the record has
      // moved.
      const std::string kontonr = feld(*z, "KONTONR");
      bool kst = false;
      const std::uint32_t rec = z->recno();
      if (konto(kontonr, &kst) && kst) {
        // An account with cost centres also loses its kind K assignments. Each pass searches
        // afresh because the pack renumbers the records.
        while (suche(*z, cSnr() + cSpalte() + "K" + pad(kontonr, 7))) {
          z->deleteRecord();
          z->pack();
        }
      }
      // The assignment itself: found again by its key, as the pack moved it.
      z->goTo(rec <= z->lastRec() ? rec : z->lastRec());
      if (!suche(*z, schluessel() + pad(kontonr, 7))) z->goTo(rec);
      if (!z->eof()) {
        z->deleteRecord();
        z->pack();
      }
    }
    return ende7(*z);
  }
  if (code == -6) {
    if (z->eof()) return 0;
    const std::string kontonr = feld(*z, "KONTONR");
    bool kst = false;
    // Only an account flagged for cost centres can open the nested list.
    if (!konto(kontonr, &kst) || !kst) {
      menu("FI $FALSCHE KST");
      return 0;
    }
    lang::PrivateScope scope;
    const std::uint32_t rec = z->recno();
    lang::declarePrivate("nBWAZeRec", Value(static_cast<double>(rec)));
    const std::string vorher = varText("cArt");
    // While the nested list is open, schluessel() must address kind K, and z28_kstok reads the
    // account from cKontoNr. The former kind is put back afterwards, or the outer list would go on
    // searching for K.
    lang::setVariable("cArt", Value("K"));
    lang::setVariable("cKontoNr", Value(pad(kontonr, 7)));
    z->seek(Value(cSnr() + cSpalte() + "K" + pad(kontonr, 7)), true);
    rufe("QXSUCHE", {Value("FI $ZUORD 2K"), Value("BWAZE")});
    lang::setVariable("cArt", Value(vorher));
    table::selectArea("BWAZE");
    if (rec <= z->lastRec()) z->goTo(rec);
    return 0;
  }
  if (code == -8) {
    table::WorkArea* l = table::areaByAlias("BWA");
    const Value v = rufe("QXMENU", {Value("FI $ZUORD SH")});
    if (l) {
      // The range test covers a record number that no longer fits the table.
      const double nrec = varZahl("nBWARec");
      if (nrec >= 1 && nrec <= l->lastRec()) l->goTo(static_cast<std::uint32_t>(nrec));
      if (!l->eof()) {
        // A menu left without a text blanks the field.
        text(*l, "BUCH_SH", v.isText() ? v.text() : std::string());
        l->commit();
      }
    }
    return ende7(*z);
  }
  if (code == -18) {
    if (!z->eof()) {
      // Switches between minus and blank: an empty or blank sign becomes "-", and any other sign
      // becomes blank.
      text(*z, "ZUORD_VZ", feld(*z, "ZUORD_VZ") == " " || feld(*z, "ZUORD_VZ").empty() ? "-" : " ");
      z->commit();
    }
    return 0;
  }
  if (code == -28) {
    const Value v = rufe("QXMENU", {Value("FI $ZUORD SUSA")});
    if (!z->eof()) {
      text(*z, "ZUORD_VZ", v.isText() ? v.text() : std::string());
      z->commit();
    }
    return 0;
  }
  if (code == 1) {
    if (table::WorkArea* info = table::areaByAlias("INFO")) {
      table::selectArea("INFO");
      info->setOrder(1);
      info->seek(Value("KO"), true);
      rufe("QXSUCHE", {Value("FI $ZUORD 2KDEF"), Value("INFO")});
    }
    table::selectArea("BWAZE");
    return 1;
  }
  if (code == 4) {
    // The account is part of the comparison, so only an assignment of the account whose cost
    // centres are listed can be deleted.
    if (!z->eof() && feld(*z, "SNR") + feld(*z, "SPALTE") + pad(feld(*z, "ART"), 1) + feld(*z, "KONTONR") ==
                         schluessel() + pad(varText("cKontoNr"), 7)) {
      z->deleteRecord();
      z->pack();
    }
    return 1;
  }
  if (code == 10) {
    if (table::WorkArea* l = table::areaByAlias("BWA")) {
      table::selectArea("BWA");
      l->setOrder(1);
      // This moves the line table; z28_zuord goes back to its own line once its list closes.
      l->goTop();
      rufe("QXSUCHE", {Value("FI $ZUORD " + art + " DEF"), Value("BWA")});
    }
    return ende7(*z);
  }
  return ende7(*z);
}

// Code 0 only asks: -1 marks an account that is already assigned, 0 one that is not. The other
// codes change the assignment or the position in the chart.
int z28_zuok(int code) {
  table::WorkArea* kto = table::areaByAlias("KTO");
  table::WorkArea* z = ze();
  if (!kto || !z) return 0;
  const std::string konto = feld(*kto, "KONTONR");
  // A hit leaves BWAZE standing on the assignment, and the removal below relies on that position.
  const bool gefunden = !kto->eof() && suche(*z, schluessel() + pad(konto, 7));
  if (code == 0) {
    table::selectArea("KTO");
    return gefunden ? -1 : 0;
  }
  if (code == -3) {
    lang::PrivateScope scope;
    lang::declarePrivate("cKTOArt", Value("S"));
    // Declared in the inner scope, so the search mask does not overwrite the cKontoNr of the
    // surrounding list.
    lang::declarePrivate("cKontoNr", Value(std::string(7, ' ')));
    rufe("QXEMASK", {Value("FI $ZUORD SUCHE"), Value("/ESC=on /K_UP")});
    table::selectArea("KTO");
    if (lkey() == 27) return 0;
    kto->setOrder(2);
    // The number is trimmed so that its first digits are enough: kind "S" and "12" search for
    // "S12".
    kto->seek(Value(pad(varText("cKTOArt"), 1) + textutil::trim(varText("cKontoNr"))), true);
    return 7;
  }
  if (code == -6 && !gefunden && !kto->eof()) {
    neu(*z, konto, "", "");
    runter();
  } else if ((code == -6 && gefunden) || code == -8) {
    // Code -6 switches the assignment on and off, while -8 only takes it away and does nothing to
    // an unassigned account.
    if (gefunden) snrLeeren(*z);
    runter();
  }
  table::selectArea("KTO");
  return 0;
}

int z28_kstok(int code) {
  table::WorkArea* info = table::areaByAlias("INFO");
  table::WorkArea* z = ze();
  if (!info || !z) return 0;
  const std::string key1 = feld(*info, "KEY1");
  const std::string kst = key1.substr(0, std::min<std::size_t>(key1.size(), static_cast<std::size_t>(LaengeKST())));
  // The cost centre follows the seven-character account in the key; only its first LaengeKST()
  // characters are searched.
  const bool gefunden = !info->eof() && suche(*z, schluessel() + pad(varText("cKontoNr"), 7) + kst);
  if (code == 0) {
    table::selectArea("INFO");
    return gefunden ? -1 : 0;
  }
  if (code == -6) {
    // The same code adds a missing cost centre and removes an assigned one.
    if (!gefunden && !info->eof()) neu(*z, pad(varText("cKontoNr"), 7), key1, "");
    else if (gefunden) snrLeeren(*z);
    runter();
  }
  table::selectArea("INFO");
  return 0;
}

int z28_sumok(int code) {
  table::WorkArea* l = table::areaByAlias("BWA");
  table::WorkArea* z = ze();
  if (!l || !z) return 0;
  const std::string snr = feld(*l, "SNR");
  // A summed line has no account: seven blanks fill that part of the key and the line number takes
  // the place of the cost centre.
  const bool gefunden = !l->eof() && suche(*z, schluessel() + std::string(7, ' ') + snr);
  if (code == 0) {
    table::selectArea("BWA");
    return gefunden ? -1 : 0;
  }
  if ((code == 1 || code == 2) && !l->eof()) {
    // Summing a line into itself would make its value depend on itself.
    if (snr == cSnr()) {
      meldung("Eine Zeile kann sich nicht selbst summieren !");
    } else if (!gefunden) {
      neu(*z, " ", snr, code == 1 ? "+" : "-");
    } else {
      // The other sign turns the entry round, the same sign again removes it. After "+", code 2
      // gives "-", and a second code 2 empties the line number.
      const std::string vz = feld(*z, "ZUORD_VZ");
      if (code == 1 && vz == "-") text(*z, "ZUORD_VZ", "+");
      else if (code == 2 && vz == "+") text(*z, "ZUORD_VZ", "-");
      else text(*z, "SNR", "");
      z->commit();
    }
    // Also runs after the message, so the cursor key is queued in either case.
    runter();
  }
  table::selectArea("BWA");
  return 0;
}

int z28_difok(int code) {
  table::WorkArea* l = table::areaByAlias("BWA");
  table::WorkArea* z = ze();
  if (!l || !z) return 0;
  const std::string snr = feld(*l, "SNR");
  if (code == 0) {
    // The operand digit and six blanks fill the seven characters of the account, then comes the
    // line number. A line is marked when it serves as either operand.
    const bool da = !l->eof() && (suche(*z, schluessel() + "1      " + snr) || suche(*z, schluessel() + "2      " + snr));
    table::selectArea("BWA");
    return da ? -1 : 0;
  }
  if ((code == 1 || code == 2) && !l->eof()) {
    const std::string ziffer = code == 1 ? "1" : "2";
    if (snr == cSnr()) {
      meldung("Eine Zeile kann sich nicht selbst verwenden !");
    } else if (!suche(*z, schluessel() + ziffer)) {
      // The search above leaves out the line number, so it finds whichever line holds this
      // operand. A free operand gets a new record here, a different line replaces the old one, and
      // the same line chosen again is removed.
      neu(*z, ziffer, snr, "");
    } else if (feld(*z, "KST").substr(0, 5) != snr) {
      // Rewrites the record in place, so the operand keeps a single entry.
      text(*z, "KONTONR", ziffer);
      text(*z, "KST", snr);
      z->commit();
    } else {
      snrLeeren(*z);
    }
  }
  table::selectArea("BWA");
  return 0;
}

}  // namespace qx::fibu::bwa

namespace {

namespace b = qx::fibu::bwa;
using qx::lang::Value;
using qx::lang::args::intOr;

// The list definitions name each function with its code.
int letzterCode(qx::lang::Args& args) { return intOr(args[0], 0); }

// Without an argument modus 1 applies, and the kind comes from the current line.
QX_FUNCTION(z28_zuord) { return Value(b::z28_zuord(intOr(args[0], 1))); }
QX_FUNCTION(z28_zuein) { return Value(b::z28_zuein(letzterCode(args))); }
// For the four pickers a missing code counts as 0, the plain question whether the record is
// assigned.
QX_FUNCTION(z28_zuok) { return Value(b::z28_zuok(letzterCode(args))); }
QX_FUNCTION(z28_kstok) { return Value(b::z28_kstok(letzterCode(args))); }
QX_FUNCTION(z28_sumok) { return Value(b::z28_sumok(letzterCode(args))); }
QX_FUNCTION(z28_difok) { return Value(b::z28_difok(letzterCode(args))); }
QX_FUNCTION(z28_VorZuord) { return Value(b::z28_VorZuord()); }
QX_FUNCTION(z28_NachZuord) { return Value(b::z28_NachZuord()); }
QX_FUNCTION(z28_NachEle) { return Value(b::z28_NachEle()); }

}  // namespace
