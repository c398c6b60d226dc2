// The key exchange: old keys replaced by new ones in every table field that
// the definition file QXTAUSCH.INI of the company names for their kind, for
// the pending pairs of the pair table QXTAUSCH (alias TAUSCH); the entry of
// the pairs from the list "TAUSCH" (Tausch_up and the field checks); the
// definition check, which reports company tables with a kind's field that
// the file does not mention.
//
// A run changes each record of a table at most once (a record that an
// earlier replacement left under the sought key, or that another pair of
// the kind already changed, is passed over), and a pair whose new key is its
// old one is refused.  Only the pairs the run worked through every table of
// their kind are marked done: pairs entered meanwhile, and the pairs of a
// kind one of whose tables could not be opened, stay pending; a pair of the
// run left pending is named in the error log, and the run does not report
// "ok" then.  Unattended
// runs (the night run, the closing launcher) never wait on a message: they
// write it to the error log.
#include <set>
#include <system_error>

#include "basics/function/catalogue/katalog.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/journal.h"
#include "basics/function/records/satz.h"
#include "basics/masken/classic/emaske.h"
#include "basics/masken/suchliste/qxsuche.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/dir.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/temp.h"
#include "qxfibu/firma/firma.h"

namespace qx::fibu::firma {
namespace {

using lang::Value;

// The cast to unsigned char matters: std::toupper is undefined for negative values, which a plain
// char holding an umlaut byte can have.
std::string oben(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
// Gives exactly n characters: longer text is cut, shorter text filled up with blanks. links("100",
// 7) is "100" and four blanks, links("100011", 5) is "10001". Keys are compared and sought in this
// form, so two values that differ only behind place n count as the same key.
std::string links(const std::string& s, std::size_t n) {
  std::string r = s.substr(0, std::min(n, s.size()));
  if (r.size() < n) r.resize(n, ' ');
  return r;
}
// Builds the kind number as the parameter names and the field NR carry it: kind 3 gives "03" and
// so "DATEI-03".
std::string zwei(long long n) {
  char b[24];
  std::snprintf(b, sizeof b, "%02lld", n);
  return b;
}
// Counts from 1, like the definition file's arrays. A value that is no array, or an index outside
// it, gives the static nil, so nested calls such as at(at(x, 1), 3) need no checks between them.
// The reference points into a, so use or copy it while that array lives.
const Value& at(const Value& a, std::size_t i) {
  static const Value nil;
  return a.isArray() && i >= 1 && i <= a.arr().items.size() ? a.arr().items[i - 1] : nil;
}
std::size_t laenge(const Value& a) { return a.isArray() ? a.arr().items.size() : 0; }
std::string text(const Value& v) { return v.isText() ? v.text() : std::string(); }
long long zahl(const Value& v) { return v.isNumber() ? v.asInt() : 0; }

// An unknown variable reads as an empty Value. Outside a QxTausch call, or a caller that sets
// aTausch and aArten itself, the list of kinds is therefore empty and kind numbers fail the range
// checks.
Value variable(const char* n) {
  Value v;
  return lang::tryGetVariable(n, v) ? v : Value();
}
Value tauschIni() { return variable("aTausch"); }
Value parameter(const std::string& key) { return INIFind(tauschIni(), Value("PARAMETER"), key); }
Value arten() { return variable("aArten"); }
std::size_t artenZahl() { return laenge(arten()); }
// The key length is the third element of the kind's entry in ARTEN: {"Konto","KONTONR",7} gives 7.
// A missing, zero or negative length gives 0; links then makes an empty key, which
// schluesselPruefen refuses unless EINGABEZWANG is "AUS".
std::size_t schluesselLaenge(long long art) {
  const long long n = zahl(at(at(arten(), static_cast<std::size_t>(art)), 3));
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

bool unbeaufsichtigt(int para) { return para == 1 || QxOhneBenutzer(); }
void melden(const std::string& t, bool still) {
  if (still) QxError(t);
  else QxMsgBox(t);
}

table::WorkArea* tausch() { return table::areaByAlias("TAUSCH"); }

// ---- the key checks ----------------------------------------------------------

// 0 accepted, 1 refused, 9 leave the mask.  mitTaste: the mask's keys count.
int schluesselPruefen(const std::string& cNr, bool neu, bool mitTaste) {
  table::WorkArea* t = tausch();
  if (!t) return 1;
  const std::string feld = feldText(*t, neu ? "NEU" : "ALT");
  // With EINGABEZWANG "AUS" no table is searched: the old key passes as it is, the new one is
  // refused only if it equals a non-blank old key. The whole fields are compared here, not the
  // first n places, so with length 5 the pair 10001 -> 100011 passes and is caught later in
  // artLauf.
  if (oben(text(parameter("DATEI-" + cNr + "-EINGABEZWANG"))) == "AUS") {
    if (!neu) return 0;
    return textutil::trim(feld) == textutil::trim(feldText(*t, "ALT")) && !textutil::trim(feld).empty() ? 1 : 0;
  }
  if (mitTaste) {
    const long long taste = variablenZahl("n_lkey");
    // Key 5 out of an empty field is let through, so that the clerk can go back without entering a
    // key first.
    if (taste == 5 && textutil::trim(feld).empty()) return 0;
    if (taste == 27) return 9;
  }
  const long long art = std::atoll(cNr.c_str());
  // std::atoll gives 0 for text that is no number, so blank and malformed kinds are refused here,
  // before the number is used as an index.
  if (art <= 0 || static_cast<std::size_t>(art) > artenZahl()) return 1;
  const Value dateien = parameter("DATEI-" + cNr);
  const std::string verboten = text(parameter("LOESCHEN-" + cNr));
  const std::size_t n = schluesselLaenge(art);
  const std::string key = links(feld, n);
  if (textutil::trim(key).empty() || laenge(dateien) == 0) return 1;
  // The trimmed key is sought as a plain substring of the LOESCHEN text; a hit refuses it as old
  // key and as new key alike.
  if (!verboten.empty() && verboten.find(textutil::trim(key)) != std::string::npos) return 1;
  // Compares in key length, the same measure artLauf uses to leave a pair out.
  if (neu && key == links(feldText(*t, "ALT"), n)) return 1;
  // The first table of the kind's list serves as its master table. It has to be open under its
  // alias already: the check opens nothing itself and refuses the key otherwise.
  const Value erste = at(dateien, 1);
  const std::string alias = text(at(erste, 2));
  if (!table::areaByAlias(alias)) return 1;
  const Value r = QXSEEK(alias, static_cast<int>(zahl(at(erste, 3))), Value(text(at(erste, 5)) + key));
  const bool gefunden = !(r.isText() && r.text() == kEofMarker);
  // The two directions are opposite: the old key must exist, the new one must not. If 10000 is in
  // the table, it gives 0 as old key and 1 as new key.
  return neu ? (gefunden ? 1 : 0) : (gefunden ? 0 : 1);
}

// ---- one replacement -------------------------------------------------------------

int ersetzen(const std::string& tabelle, table::WorkArea& a, const std::string& eintragsAlias, const std::string& feld,
             std::size_t n, long long journal, const std::string& wertAusdruck) {
  // TAUSCH must be open and stand on the pair, and a on the record to change; both positions are
  // the input here. satzlock, upd and delsatz take no area, so a is selected before they are
  // called.
  table::WorkArea& t = *tausch();
  const std::uint32_t satz = a.recno();
  QxProgressLauf();
  const std::string info = "TAUSCH: " + feldText(t, "ALT") + feldText(t, "NEU");
  table::KeepArea keep;
  table::selectArea(a.number());
  // Here the new key may already have a record of its own. Renaming would give two records with
  // one key, so the old record is deleted instead and the existing one stays.
  if (oben(eintragsAlias) == "ART" && oben(feld) == "ARTNR") {
    const int ord = a.order();
    a.setOrder(1);
    const bool da = a.seek(Value(links(feldText(t, "NEU"), n)), false) && a.found();
    // The seek moved the record pointer and needed order 1. Both are put back before the lock, or
    // the delete would hit the record found under the new key.
    a.setOrder(ord);
    a.goTo(satz);
    if (da) {
      if (satzlock()) {
        // The journal entry is written before delsatz, while the record still has its contents.
        if (journal == 1) upd(tabelle + ".DBF", "L", info);
        delsatz();
        a.unlock();
      }
      return 1;
    }
  }
  if (!satzlock()) return 0;
  // Without an expression the new key goes in without trailing blanks. An expression is evaluated
  // with a selected and TAUSCH on the pair, so it can use fields of both; 'ADR->KONTONR' would put
  // back the record's own value.
  if (wertAusdruck.empty()) a.put(feld, Value(textutil::rtrim(feldText(t, "NEU"))));
  else a.put(feld, lang::eval(wertAusdruck));
  if (journal == 1) upd(tabelle + ".DBF", "A", info);
  a.unlock();
  return 0;
}

// ---- the run ---------------------------------------------------------------------

struct Eintrag {
  // One concrete table to work through. ordner is empty for a plain entry and names the folder
  // when the table comes from an entry's expression.
  std::string name, alias, ordner;
};

// An entry stands for one table, or, if its eighth element holds an expression, for the tables
// that expression returns as {name, alias, folder}, the shape Tausch_MehrDateien builds. An empty
// result means no table to change; it does not count as a table that failed to open.
std::vector<Eintrag> tabellenListe(const Value& entry) {
  std::vector<Eintrag> l;
  const std::string liste = text(at(entry, 8));
  if (!textutil::trim(liste).empty()) {
    const Value v = lang::eval(liste);
    for (std::size_t i = 1; i <= laenge(v); ++i)
      l.push_back({text(at(at(v, i), 1)), text(at(at(v, i), 2)), text(at(at(v, i), 3))});
  } else {
    l.push_back({text(at(entry, 1)), text(at(entry, 2)), ""});
  }
  return l;
}

// Opens a table of an entry; the alias it is open under, "" when it could
// not be opened.  eigen: opened here (to be closed afterwards).
std::string oeffnen(const Eintrag& e, int ordnung, bool indexSuche, bool& eigen) {
  // Set first, so that the early returns below leave it false: the caller closes or gives a
  // temporary index only to an area opened here.
  eigen = false;
  // A name with .DBF in it, or one for which the catalogue has no file, is opened by its path;
  // other names go through the catalogue.
  const bool alsDatei = oben(e.name).find(".DBF") != std::string::npos || katalog::text(e.name, "DATEI").empty();
  (void)indexSuche;
  // Without a folder, an open area under the alias is the wanted table and is used as it stands.
  // With a folder it may be the same table of another folder, so it is not taken over.
  if (e.ordner.empty() && table::areaByAlias(e.alias)) return e.alias;
  // A new area under the entry's alias (its expressions name it), or under
  // one of the run's own when that alias is open for another folder.
  const std::string alias = table::areaByAlias(e.alias) ? std::string("TAUSCHZW") : e.alias;
  // Frees the spare alias in case an earlier table still holds it.
  closedbf("TAUSCHZW");
  table::KeepArea keep;
  try {
    if (alsDatei) {
      std::string pfad = e.ordner + e.name;
      if (oben(pfad).find(".DBF") == std::string::npos) pfad += ".DBF";
      // The path is tried as given first, then below the company directory in cQxLW.
      if (!os::exists(pfad) && !os::exists(textVar("cQxLW") + pfad)) return {};
      if (!os::exists(pfad)) pfad = textVar("cQxLW") + pfad;
      if (!table::useArea(true, "DBFNTX", pfad, alias, true)) return {};
    } else if (ordnung == 0) {
      opendbfOhneIndex(e.name, std::string_view(alias), {}, true, false, nullptr, {}, e.ordner);
    } else {
      opendbf(e.name, alias, {}, false, e.ordner);
    }
  } catch (...) {
    // An exception becomes "" like the other failures, so one table that cannot be opened does not
    // end the run; artLauf logs it and goes on.
    return {};
  }
  // The opening calls may also fail without an exception, so the alias decides whether the table
  // is there.
  if (!table::areaByAlias(alias)) return {};
  eigen = true;
  return alias;
}

// The pair TAUSCH stands on as the log names it: kind, old key, new key.
std::string paarText(table::WorkArea& t) {
  return feldText(t, "NR") + " " + textutil::trim(feldText(t, "ALT")) + " -> " + textutil::trim(feldText(t, "NEU"));
}

// A pair of the run left pending: named in the error log, counted.
void nichtAusgefuehrt(table::WorkArea& t, std::uint32_t p, const std::string& grund, int& anzahl) {
  // paarText reads the current record, so TAUSCH has to be moved to the pair first.
  t.goTo(p);
  QxError("Tauschlauf: Paar " + paarText(t) + " nicht ausgef\x81hrt (" + grund + ")");
  ++anzahl;
}

// The pairs of the kind worked through every table go to bearbeitet; each
// pair the run leaves pending is named in the error log and counted in
// offen.
bool artLauf(long long art, bool indexSuche, std::set<std::uint32_t>& bearbeitet, int& offen) {
  const std::string cArt = zwei(art);
  const Value dateien = parameter("DATEI-" + cArt);
  table::WorkArea& t = *tausch();
  // Order 1 starts with ERLEDIGT and NR. The pending pairs of kind 1 therefore stand together
  // under " 01", and the loop below ends at the first record that does not begin so.
  t.setOrder(1);
  if (laenge(dateien) == 0 || !(t.seek(Value(" " + cArt), false) && t.found())) return true;
  // The pairs of the kind pending when the kind starts are the pairs of this run.
  std::vector<std::uint32_t> paare;
  for (; !t.eof() && feldText(t, "ERLEDIGT") + feldText(t, "NR") == " " + cArt; t.skip(1)) paare.push_back(t.recno());
  const std::size_t n = schluesselLaenge(art);
  QxProgressSet(0, "QX-Tauschlauf " + textutil::trim(table::areaByAlias("SYSDAT")
                                                          ? feldText(*table::areaByAlias("SYSDAT"), "FIRMA_NAME")
                                                          : std::string()) +
                       "  " + text(at(at(arten(), static_cast<std::size_t>(art)), 1)));
  bool vollstaendig = true;
  std::set<std::uint32_t> unbearbeitet;  // pairs refused on the way (new key = old key)
  for (std::size_t i = 1; i <= laenge(dateien); ++i) {
    const Value entry = at(dateien, i);
    const int ordnung = static_cast<int>(zahl(at(entry, 3)));
    const std::string feld = text(at(entry, 4)), fuenf = text(at(entry, 5));
    const long long journal = zahl(at(entry, 6));
    const std::string wert = text(at(entry, 7));
    for (const Eintrag& e : tabellenListe(entry)) {
      bool eigen = false;
      const std::string alias = oeffnen(e, ordnung, indexSuche, eigen);
      table::WorkArea* a = alias.empty() ? nullptr : table::areaByAlias(alias);
      if (!a) {
        QxError("Tauschlauf: Datei " + os::shownPath(e.ordner + e.name) + " kann nicht ge\x94" "ffnet werden.");
        // The remaining tables are still worked through, so a pending pair may have changed
        // records. In the test 70001 -> 70008 changes one record of ADR, shows ANZAHL 1 and stays
        // open because the second table is missing.
        vollstaendig = false;
        continue;
      }
      // Kept for areas that were open before the run; they get this order back at the end.
      const int vorher = a->order();
      const std::string tempIndex = textVar("cQxLW") + "ZWTAUSCH.NTX";
      // A temporary index only on an area of the run's own: an area the
      // company works with keeps its orders and is searched record by record.
      const bool tempSuche = ordnung == 0 && indexSuche && eigen;
      // ordnung decides what the fifth element means: with an order of the table it is a prefix of
      // the seek key, with order 0 it is an expression the record must satisfy.
      bool mitIndex = ordnung > 0;
      if (tempSuche) {
        a->orderCreate(tempIndex, feld, Value(), false);
        mitIndex = true;
      } else if (ordnung > 0) {
        a->setOrder(ordnung);
      }
      QxProgressSet(static_cast<double>(a->lastRec()), feld + " " + e.ordner + e.name + ".DBF ");
      std::set<std::uint32_t> geaendert;  // each record at most once per table and run
      for (std::uint32_t p : paare) {
        if (a->lastRec() == 0) break;
        t.goTo(p);
        // Read again for each table, since the record may have been changed or marked done after
        // its number was collected.
        if (t.eof() || feldText(t, "ERLEDIGT") != " " || feldText(t, "NR") != cArt) continue;
        const std::string alt = links(feldText(t, "ALT"), n);
        // Old and new key are compared in the first n places. With n = 5, 10001 -> 100011 gives
        // "10001" twice, so the pair is set aside and logged after the last table.
        if (alt == links(feldText(t, "NEU"), n)) {
          unbearbeitet.insert(p);
          continue;
        }
        long long anzahl = 0;
        if (mitIndex) {
          // For example, with prefix "KO" the old key "100" is sought as "KO100", filled up with
          // blanks to the key length. With the temporary index, which is built on the field alone,
          // the prefix is left out and the fifth element becomes bedingung.
          const std::string key = (ordnung > 0 ? fuenf : std::string()) + alt;
          const std::string bedingung = ordnung == 0 ? fuenf : std::string();
          // Starts a new seek after each replacement instead of skipping on: the changed field is
          // normally part of the index key, so the record has moved and its neighbour is no longer
          // the next match.
          for (;;) {
            table::KeepArea keep;
            table::selectArea(a->number());
            if (!(a->seek(Value(key), false) && a->found())) break;
            // Records changed already, or that do not pass the condition, are passed over.
            while (!a->eof() && (geaendert.count(a->recno()) ||
                                 (!bedingung.empty() && !lang::eval(bedingung).isTrue()))) {
              a->skip(1);
              const Value k = a->orderKeyVal();
              // The skip may have left the range of the sought key. Going behind the last record
              // sets eof, which ends the outer loop too; otherwise a record with another key would
              // be changed.
              if (a->eof() || !k.isText() || k.text().compare(0, key.size(), key) != 0) {
                a->goTo(a->lastRec() + 1);
                break;
              }
            }
            if (a->eof()) break;
            // Entered before the attempt. A record that could not be locked, or whose value
            // expression keeps the old key, would otherwise be found by the next seek again and
            // again. It also makes swaps work: after 10000 -> 10001, the pair 10001 -> 10000
            // passes over the record just renamed.
            geaendert.insert(a->recno());
            ersetzen(e.name, *a, e.alias, feld, n, journal, wert);
            ++anzahl;
          }
        } else {
          // With n = 7 and field KONTONR this is "KONTONR = left(tausch->alt,7)". A fifth element
          // replaces the whole comparison, so it has to refer to the pair itself. Either way the
          // expression reads the pair TAUSCH stands on.
          const std::string locate =
              !fuenf.empty() ? fuenf : feld + " = left(tausch->alt," + std::to_string(n) + ")";
          table::KeepArea keep;
          table::selectArea(a->number());
          for (a->goTop(); !a->eof(); a->skip(1)) {
            QxProgressLauf();
            if (geaendert.count(a->recno()) || !lang::eval(locate).isTrue()) continue;
            geaendert.insert(a->recno());
            ersetzen(e.name, *a, e.alias, feld, n, journal, wert);
            ++anzahl;
          }
        }
        // A value expression may have moved TAUSCH, so the pair is sought out again before its
        // count is written.
        t.goTo(p);
        table::KeepArea keep;
        table::selectArea(t.number());
        if (satzlock()) {
          // Added to the stored number, so ANZAHL sums up over the tables of the kind: one record
          // in KTO and one in ADR give 2. A pair that stays pending keeps its count and adds to it
          // in the next run.
          t.put("ANZAHL", Value(zahl(t.get("ANZAHL")) + anzahl));
          t.unlock();
        }
      }
      if (tempSuche) {
        // The area is closed first, because it holds the index file open until then.
        closedbf(alias);
        std::error_code ec;
        os::deleteFile(tempIndex, ec);
      } else if (eigen) {
        closedbf(alias);
      } else {
        a->setOrder(vorher);
      }
    }
  }
  for (std::uint32_t p : paare) {
    // Decided after the last table, since a later table can still fail. Equal keys are tested
    // first, so such a pair gets its own reason even when a table was missing too.
    if (unbearbeitet.count(p))
      nichtAusgefuehrt(t, p,
                       "der neue Schl\x81ssel gleicht dem alten in den ersten " + std::to_string(n) + " Stellen", offen);
    else if (!vollstaendig)
      nichtAusgefuehrt(t, p, "nicht jede Datei der Art konnte ge\x94" "ffnet werden", offen);
    else
      bearbeitet.insert(p);
  }
  return vollstaendig;
}

// Works by record number, because setting ERLEDIGT to "J" takes the record out of the pending
// range of order 1, and walking that order would lose its place.
void erledigen(const std::set<std::uint32_t>& paare) {
  table::WorkArea& t = *tausch();
  table::KeepArea keep;
  table::selectArea(t.number());
  // datkurz turns the date into the form with the year first: "15.03.2025" is stored as
  // "20250315".
  const std::string datum = datkurz(publicText("cp_datum"));
  for (std::uint32_t p : paare) {
    t.goTo(p);
    // A pair that is no longer pending is left as it is; one that cannot be locked stays pending
    // and is taken up by the next run.
    if (t.eof() || feldText(t, "ERLEDIGT") != " " || !satzlock()) continue;
    t.put("ERLEDIGT", Value("J"));
    t.put("DATUM", Value(datum));
    t.put("DATUM_DSC", Value(QxNumDescend(datum)));
    t.unlock();
  }
}

}  // namespace

// The variant for the entry mask, where the last key pressed counts, so that 9 is possible besides
// 0 and 1.
int schluesselPruefenFuer(const std::string& cNr, bool neu) { return schluesselPruefen(cNr, neu, true); }

// Replaces in the one record that alias stands on, with the pair TAUSCH stands on; it neither
// searches nor counts. 1 says that the new key was already there, in the ART/ARTNR case; 0 also
// covers a missing area or one at its end.
int TAUSCH_SET(const std::string& tabelle, const std::string& alias, const std::string& feld, std::size_t n,
               long long journal, const std::string& wert) {
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a || !tausch() || a->eof()) return 0;
  return ersetzen(tabelle, *a, alias, feld, n, journal, wert);
}

void Tausch_Pruef(bool still);

void Tausch_Lauf(int para) {
  table::WorkArea* t = tausch();
  if (!t) return;
  const bool still = unbeaufsichtigt(para);
  const bool indexSuche = oben(text(parameter("INDEXSUCHE"))) == "EIN";
  const std::string pruef = oben(text(parameter("PRUEF")));
  if (pruef == "EIN" || pruef == "ON") Tausch_Pruef(still);
  // Any value other than "OFF" leaves the check on, a missing parameter included.
  if (oben(text(parameter("CHECK"))) != "OFF") {
    table::KeepArea keep;
    table::selectArea(t->number());
    // Goes by record number, as delsatz blanks the record: under order 1 it would move in the
    // index while the loop walks along it.
    t->setOrder(0);
    for (t->goTop(); !t->eof(); t->skip(1)) {
      if (feldText(*t, "ERLEDIGT") != " " || textutil::trim(feldText(*t, "NR")).empty()) continue;
      const std::string nr = feldText(*t, "NR");
      // The pairs are checked against the tables as they are before the run. With 10000 -> 10001
      // and 10001 -> 10002 both pending, the first is deleted, because 10001 still exists. Chains
      // and swaps therefore need CHECK "OFF", or EINGABEZWANG "AUS" for the kind.
      if (schluesselPruefen(nr, false, false) == 0 && schluesselPruefen(nr, true, false) == 0) continue;
      if (satzlock()) {
        delsatz();
        t->unlock();
      }
    }
    t->setOrder(1);
  }
  int offen = 0;  // pairs of the run left pending
  for (std::size_t art = 1; art <= artenZahl(); ++art) {
    std::set<std::uint32_t> paare;
    artLauf(static_cast<long long>(art), indexSuche, paare, offen);
    // Marked kind by kind, so the finished pairs of one kind are already recorded when the next
    // kind starts.
    erledigen(paare);
  }
  t->setOrder(1);
  const std::string ende = text(parameter("ENDETEXT"));
  // This way ends the program with the tables closed first, so the status below is set only when
  // the run returns to its caller.
  if (para != 1 && !still && !textutil::trim(ende).empty()) {
    QxMsgBox(ende + "\n" + "Programm wird beendet !");
    table::closeAll();
    QuitProgram(0);
  }
  // A run that left pairs pending does not say "ok": the night run shows
  // the count in red.
  const Value status = Value(offen == 0 ? std::string("Tauschlauf: ok")
                                        : "Tauschlauf: " + std::to_string(offen) + " Paar(e) nicht ausgef\x81hrt, siehe QXERROR.LOG");
  // An existing variable of the caller is filled. Otherwise a public one is declared, which
  // outlives the private scope of QxTausch.
  if (lang::variableExists("cNachtlaufText")) lang::setVariable("cNachtlaufText", status);
  else lang::declarePublic("cNachtlaufText", status);
  // Set only to true and only if the variable exists; a good run does not take back a red mark set
  // earlier.
  if (offen > 0 && lang::variableExists("okNachtlaufRot")) lang::setVariable("okNachtlaufRot", Value(true));
}

void Tausch_Pruef(bool still) {
  const std::string lw = qx::fibu::textVar("cQxLW");
  std::error_code ec;
  const auto dateien = os::listDirectory(lw, "QX*.DBF", false, ec);
  const std::string kopf = "TAUSCHLAUF: Nicht definierte Dateien   " + publicText("cp_datum") + "/" + timeText() +
                           "\r\n\r\n";
  std::string txt = kopf, zwi = kopf;
  int anzahl = 0;
  for (const auto& d : dateien) {
    std::string name = oben(d.name);
    // Takes off ".DBF", since the definition names catalogue tables without it.
    if (name.size() > 4) name.resize(name.size() - 4);
    for (std::size_t art = 1; art <= artenZahl(); ++art) {
      const std::string cArt = zwei(static_cast<long long>(art));
      const Value liste = parameter("DATEI-" + cArt), nicht = parameter("NICHT-" + cArt);
      // A table is known for the kind if DATEI- lists it as first element of an entry or NICHT-
      // excludes it by name. The test is made per kind, so one table can be reported for several
      // kinds.
      bool bekannt = false;
      for (std::size_t i = 1; i <= laenge(liste) && !bekannt; ++i) bekannt = oben(text(at(at(liste, i), 1))) == name;
      for (std::size_t i = 1; i <= laenge(nicht) && !bekannt; ++i) bekannt = oben(text(at(nicht, i))) == name;
      if (bekannt) continue;
      const std::string feld = text(at(at(arten(), art), 2));
      table::KeepArea keep;
      table::WorkArea* p = nullptr;
      try {
        p = table::useArea(true, "DBFNTX", lw + d.name, "TPRUEF", true, true);
      } catch (...) {
        p = nullptr;
      }
      if (!p) continue;
      // Being unlisted is not enough: the table is reported only if it really has the kind's
      // field.
      if (!feld.empty() && p->fieldPos(feld)) {
        txt += name + ".DBF  Feld " + feld + "\r\n";
        // Writes an entry ready to be copied into the definition. The proposed alias is the name
        // without its first two characters: QXRAB gives {"QXRAB","RAB",0,"KONTONR","",0}, with
        // order 0 and no condition.
        zwi += std::string(11, ' ') + "{\"" + name + "\",\"" + name.substr(std::min<std::size_t>(2, name.size())) +
               "\",0,\"" + feld + "\",\"\",0};\r\n";
        ++anzahl;
      }
      closedbf("TPRUEF");
    }
  }
  // Both files are written even when nothing was found and then hold just the heading; only the
  // message depends on the count.
  QxStrfile(txt, lw + "QXTAUSCH.TXT", false);
  QxStrfile(zwi, lw + "QXTAUSCH.ZWI", false);
  if (anzahl) melden("ANZEIGE nur VYKOTRA   Datei: QXTAUSCH.TXT\r\n\r\n" + txt, still);
}

int QxTausch(int para) {
  // The variables declared below belong to this scope and vanish when the function returns. The
  // parameter lookups, the run and the entry functions read them by name, so they must be set
  // before any of these is called.
  lang::PrivateScope scope;
  const std::string lw = publicText("cQXLaufwerk") + publicText("cQXVerzeichniss");
  lang::declarePrivate("cQxLW", Value(lw));
  const Value ini = INIRead(lw + "QXTAUSCH.INI");
  lang::declarePrivate("aTausch", ini);
  lang::declarePrivate("cAktNr", Value("01"));
  lang::declarePrivate("aArten", INIFind(ini, Value("PARAMETER"), "ARTEN"));
  if (laenge(ini) == 0 || artenZahl() == 0) {
    melden("QXTAUSCH.INI fehlt ! ", unbeaufsichtigt(para));
    return 0;
  }
  // Remembers whether the caller had TAUSCH open already, so that only a table opened here is
  // closed at the end.
  const bool offen = tausch() != nullptr;
  if (!offen) opendbf("QXTAUSCH", "TAUSCH");
  if (!tausch()) return 0;
  tausch()->setOrder(1);
  if (para == 1) {
    Tausch_Lauf(1);
  } else {
    table::selectArea("TAUSCH");
    tausch()->goTop();
    suchliste::QXSUCHE("TAUSCH", Value("TAUSCH"));
  }
  if (!offen) closedbf("TAUSCH");
  return 0;
}

// ---- the entry of pairs --------------------------------------------------------------

int Tausch_up(long long taste) {
  table::WorkArea* t = tausch();
  if (!t) return 7;
  table::selectArea(t->number());
  if (taste == 28) {
    t->setOrder(1);
    // Three blanks are the key of a record with neither mark nor kind, as delsatz leaves it. Such
    // a record is used again before a new one is added.
    if (!(t->seek(Value("   "), false) && t->found())) satzadd();
    else if (!satzlock()) return 7;
    t->put("NR", Value(textVar("cAktNr")));
    t->put("SB", Value(publicText("cp_sbnr")));
    classic::QXEMASK("TAUSCH", "/ESC=on");
    // The mask may have selected another area, and delsatz below works on the selected one.
    table::selectArea(t->number());
    const std::string nr = feldText(*t, "NR");
    const bool leer = textutil::trim(feldText(*t, "ALT")).empty() || textutil::trim(feldText(*t, "NEU")).empty() ||
                      textutil::trim(nr).empty();
    // The record exists before the mask opens, so a cancelled, incomplete or refused entry has to
    // be deleted again. The checks run without the mask's keys, because the key that closed the
    // mask must not influence them.
    if (variablenZahl("n_lkey") == 27 || leer || schluesselPruefen(nr, false, false) != 0 ||
        schluesselPruefen(nr, true, false) != 0) {
      delsatz();
    } else {
      // The next new pair proposes this kind; a cancelled entry leaves the proposal as it was.
      lang::setVariable("cAktNr", Value(nr));
    }
    t->unlock();
  } else if (taste == -4) {
    // Done pairs stay as a record of what was exchanged; only pending ones can be deleted.
    if (!t->eof() && feldText(*t, "ERLEDIGT") == " " && satzlock()) {
      delsatz();
      t->unlock();
    }
  } else if (taste == -6) {
    // Without the QXMENU function the answer is empty, and the run does not start.
    const Value antwort = lang::isFunction("QXMENU") ? lang::callFunction("QXMENU", {Value("TAUSCH LAUF JN")}) : Value();
    if (textutil::trim(text(antwort)) == "J") Tausch_Lauf(0);
  }
  table::selectArea(t->number());
  t->goTop();
  return 7;
}

int Tausch_Arten() {
  table::WorkArea* t = tausch();
  if (!t) return 1;
  if (variablenZahl("n_lkey") == -6) {
    table::KeepArea keep;
    if (!table::areaByAlias("ZWIPOS")) {
      Value feld = Value::newArray(), liste = Value::newArray();
      for (Value v : {Value("NR"), Value("N"), Value(4), Value(0)}) feld.arr().items.push_back(v);
      liste.arr().items.push_back(feld);
      openTemp("QXZWIPOS", "ZWIPOS", liste);
    }
    if (table::WorkArea* z = table::areaByAlias("ZWIPOS")) {
      // One record per kind is needed, because the record number itself serves as the kind number.
      // The table may already hold more, so the choice is checked against the number of kinds
      // below.
      while (z->lastRec() < artenZahl()) {
        z->append();
        z->unlock();
      }
      z->goTo(1);
      table::selectArea(z->number());
      if (lang::isFunction("QXSUCHE")) lang::callFunction("QXSUCHE", {Value("TAUSCH ARTEN"), Value("ZWIPOS")});
      if (variablenZahl("n_lkey") != 27 && !z->eof() && z->recno() <= artenZahl()) {
        table::selectArea(t->number());
        // The third record gives "03". The pair's record is expected to be locked already, as
        // Tausch_up does before it opens the mask.
        t->put("NR", Value(zwei(z->recno())));
      }
    }
    // Clears the key, so that the checks that follow do not see -6 again.
    setzeTaste(0);
  }
  const long long nr = std::atoll(feldText(*t, "NR").c_str());
  // Refuses only numbers beyond the list. Blank or "00" passes here and is refused by the key
  // checks later.
  return nr > 0 && static_cast<std::size_t>(nr) > artenZahl() ? 1 : 0;
}

// The name of the kind for display, the first element of its entry; empty text for a number
// outside the list.
std::string Tausch_Say(const std::string& cNr) {
  const long long n = std::atoll(cNr.c_str());
  if (n <= 0 || static_cast<std::size_t>(n) > artenZahl()) return {};
  return text(at(at(arten(), static_cast<std::size_t>(n)), 1));
}

// Meant for the eighth element of an entry: returns one {name, alias, folder} for each file that
// fits the pattern, all under the same alias. tabellenListe reads them in this order.
Value Tausch_MehrDateien(const std::string& muster, const std::string& alias, const std::string& ordner) {
  Value l = Value::newArray();
  std::error_code ec;
  for (const auto& d : os::listDirectory(ordner, muster + ".DBF", false, ec)) {
    std::string name = oben(d.name);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".DBF") == 0) name.resize(name.size() - 4);
    Value e = Value::newArray();
    e.arr().items = {Value(name), Value(alias), Value(ordner)};
    l.arr().items.push_back(e);
  }
  return l;
}

}  // namespace qx::fibu::firma

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;
namespace firma = qx::fibu::firma;
}  // namespace

QX_FUNCTION(QxTausch) { return Value(firma::QxTausch(static_cast<int>(intOr(args[0], 0)))); }
QX_FUNCTION(Tausch_Lauf) {
  firma::Tausch_Lauf(static_cast<int>(intOr(args[0], 0)));
  return Value(0);
}
QX_FUNCTION(Tausch_Pruef) {
  firma::Tausch_Pruef(qx::QxOhneBenutzer());
  return Value();
}
// Returns true, so the call can be joined to a condition with "and" without changing its result.
QX_FUNCTION(Tausch_progress) {
  qx::QxProgressLauf();
  return Value(true);
}
QX_FUNCTION(Tausch_up) { return Value(firma::Tausch_up(intOr(args[0], 0))); }
QX_FUNCTION(Tausch_Arten) { return Value(firma::Tausch_Arten()); }
QX_FUNCTION(Tausch_Say) { return Value(firma::Tausch_Say(textOr(args[0]))); }
QX_FUNCTION(Tausch_Alt) { return Value(firma::schluesselPruefenFuer(textOr(args[0]), false)); }
QX_FUNCTION(Tausch_Neu) { return Value(firma::schluesselPruefenFuer(textOr(args[0]), true)); }
// TAUSCH_SET(cTable, cAlias, nOrder, cField, cPrefix, nKeyLen, nJournal,
// cValueExpr): the pair of TAUSCH's record replaced in cAlias's record.
QX_FUNCTION(TAUSCH_SET) {
  // A negative length is turned into 0 before the conversion; as an unsigned size it would become
  // a huge number, and links would try to fill a key up to it.
  const long long n = intOr(args[5], 0);
  return Value(firma::TAUSCH_SET(textOr(args[0]), textOr(args[1]), textOr(args[3]), n > 0 ? static_cast<std::size_t>(n) : 0,
                                 intOr(args[6], 0), textOr(args[7])));
}
QX_FUNCTION(Tausch_MehrDateien) {
  // The company directory is the default folder, and "MDATZWI" the alias when none is given.
  const std::string lw = qx::fibu::textVar("cQxLW");
  return firma::Tausch_MehrDateien(textOr(args[0]), args[1].isText() ? args[1].text() : "MDATZWI",
                                   args[2].isText() ? args[2].text() : lw);
}
