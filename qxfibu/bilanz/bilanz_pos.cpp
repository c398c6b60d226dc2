// The position editor of a layout: the list "FI LISTE BZ POS" over BZ_POS
// and its commands (new, change, duplicate, delete, the accounts of a
// position, the positions of the debtor and creditor collective entries,
// the balance-sheet result position of the layout), and the attribute
// switch BZ_Radio of the position mask and the print selection.
//
// A position is stored only with a POSITION of its own in the layout and a
// PASSIVPOS that names a posting position of it; a mask left with Esc
// leaves everything as it was.
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/bilanz/bilanz.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;

// Searches in whatever order is active, so callers set order 1 first; it moves the record pointer
// of the area and leaves it moved.
bool gefunden(table::WorkArea& a, const std::string& key) { return a.seek(Value(key), false) && a.found(); }

// Whether the layout art + nr has a posting position (sum level blank or
// "0") of that number; the pointer of BZ_POS is put back.
bool buchungsPosition(const std::string& artNr, const std::string& position) {
  // A missing table or a blank number answers false before the pointer or the order has been
  // touched.
  table::WorkArea* p = table::areaByAlias("BZ_POS");
  if (!p || leer(position)) return false;
  const std::uint32_t satz = p->recno();
  const int alt = p->order();
  p->setOrder(1);
  bool ok = false;
  // Padding the number to 10 characters keeps "A.B" from being met by "A.B.II", which merely
  // starts alike.
  if (gefunden(*p, artNr + pad(position, 10))) {
    const std::string s = feld(*p, "SUMSTELLE");
    // In the demo's B1, for example, A.Z carries sum level 2 and is refused, while P.A.V with "0"
    // is accepted.
    ok = leer(s) || s == "0";
  }
  p->setOrder(alt);
  p->goTo(satz);
  return ok;
}

// Takes the current record as a list in field order, so that a change the mask wrote straight into
// the record can be undone by satzZurueck.
std::vector<Value> satzWerte(table::WorkArea& a) {
  std::vector<Value> r;
  for (int i = 1; i <= a.fieldCount(); ++i) r.push_back(a.get(i));
  return r;
}
// Fields count from 1 and the list from 0. The record of the snapshot must still be current and
// locked, which is why the caller restores before it unlocks.
void satzZurueck(table::WorkArea& a, const std::vector<Value>& w) {
  for (int i = 1; i <= a.fieldCount() && i <= static_cast<int>(w.size()); ++i) a.put(i, w[i - 1]);
}

// Runs a mask with "/ESC=on" until it is left with Esc or the check has no
// objection; true when it was left with a storable input.
template <class Pruefung>
bool maskeBisRichtig(const std::string& maske, Pruefung pruefung) {
  // The bound ends the loop even when the check objects every time; giving up returns false, which
  // the callers treat like Esc and therefore store nothing.
  for (int versuch = 0; versuch < 100; ++versuch) {
    lang::callFunction("QXEMASK", {Value(maske), Value("/ESC=on")});
    // Esc is looked at before the check runs, so a mask with invalid input can still be left.
    if (lkey() == 27) return false;
    const std::string fehler = pruefung();
    if (fehler.empty()) return true;
    QxMsgBox(fehler);
  }
  return false;
}

// Toggles a part in a text variable: removed when present, else appended.
void teilUmschalten(const std::string& name, const std::string& teil) {
  // Works on substrings, so the parts stand in the order they were switched on: "" becomes "S W",
  // then "S WD" with "D" added, and "D" once "S W" is switched off again.
  std::string t = textVar(name);
  const std::size_t p = t.find(teil);
  if (p != std::string::npos) t.erase(p, teil.size());
  else t += teil;
  lang::setVariable(name, Value(t));
}

}  // namespace

// Judges the record that BZ_POS stands on, not variables, and returns the message to show or an
// empty text when nothing is wrong. No table or end of file counts as no objection.
std::string bilanzPositionFehler() {
  table::WorkArea* p = table::areaByAlias("BZ_POS");
  if (!p || p->eof()) return {};
  const std::string artNr = feld(*p, "ART") + feld(*p, "NR");
  const std::string position = feld(*p, "POSITION");
  if (leer(position)) return "Position fehlt !";
  const std::uint32_t satz = p->recno();
  const std::string passiv = feld(*p, "PASSIVPOS");
  p->commit();
  const int alt = p->order();
  p->setOrder(1);
  int gleiche = 0;
  // Walks the run of equal keys in order 1 and counts the records other than the edited one. A
  // fresh copy of A.A meets its original there, giving 1, and is refused until it gets another
  // number.
  for (p->seek(Value(artNr + pad(position, 10)), false); !p->eof(); p->skip(1)) {
    if (feld(*p, "ART") + feld(*p, "NR") + pad(feld(*p, "POSITION"), 10) != artNr + pad(position, 10)) break;
    if (p->recno() != satz) ++gleiche;
  }
  // Order and record go back before any return, because the mask may reopen on this very record.
  p->setOrder(alt);
  p->goTo(satz);
  if (gleiche > 0) return "Position " + trim(position) + " ist schon vorhanden !";
  if (!leer(passiv) && !buchungsPosition(artNr, passiv))
    return "Passiv-Position " + trim(passiv) + " ist keine Buchungsposition dieser Gliederung !";
  return {};
}

// The number comes without its kind; "B" is put in front here. With nr "1" the input "A.Z" is
// looked up as B1 plus A.Z, a sum, and is refused; a blank input passes, so a layout may have no
// result position.
std::string bilanzErgebnisFehler(const std::string& nr, const std::string& text4) {
  if (leer(text4) || buchungsPosition("B" + nr, pad(text4, 10))) return {};
  return "Ergebnis-Position " + trim(text4) + " ist keine Buchungsposition dieser Gliederung !";
}

// Runs one command of the list by its code: 28 new, -1 change, -2 duplicate, -4 delete, -6
// accounts of the position, -7 collective entries, -8 result position. An unknown code does
// nothing; the return is 1 in every case.
int ListeBZ_einpos(long long code) {
  table::WorkArea* p = table::areaByAlias("BZ_POS");
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!p) return 1;
  // satzadd, dupliz, satzlock and delsatz are given no table and work on the selected one, so
  // BZ_POS must be selected first.
  table::selectArea(p->number());
  const std::string bg = textVar("cB_G"), nr = textVar("cNr");

  if (code == 28 || code == -1 || code == -2) {
    if (code == -1 && p->eof()) return 1;
    if (code == -2 && p->eof()) return 1;
    std::vector<Value> vorher;
    if (code == 28) {
      // KEY1 of the layout record holds kind and number in its first two characters: "B1" gives
      // ART "B" and NR "1". If it is shorter, cB_G and cNr are used instead.
      const std::string key1 = info ? feld(*info, "KEY1") : std::string();
      satzadd();
      p->put("ART", Value(key1.size() >= 2 ? key1.substr(0, 1) : bg));
      p->put("NR", Value(key1.size() >= 2 ? key1.substr(1, 1) : nr));
    } else if (code == -2) {
      dupliz();
    } else {
      vorher = satzWerte(*p);
    }
    // Without the lock a record just added or copied is deleted again, so that no half-made
    // position stays in the layout.
    if (!satzlock()) {
      if (code != -1) delsatz();
      return 1;
    }
    const bool gespeichert = maskeBisRichtig("FI LISTE BZ POS", [] { return bilanzPositionFehler(); });
    table::selectArea(p->number());
    if (!gespeichert) {
      // Esc: a new position or a copy goes again, a change is undone.
      if (code == -1) satzZurueck(*p, vorher);
      else delsatz();
    }
    p->unlock();
    p->commit();
    return 1;
  }
  if (code == -4) {
    if (p->eof()) return 1;
    // Only an answer beginning with "J" deletes, and the lock is not tried before that answer.
    const Value a = QXMENU("LOESCHEN");
    if (a.isText() && a.text().rfind("J", 0) == 0 && satzlock()) {
      delsatz();
      p->unlock();
      p->commit();
    }
    return 1;
  }
  if (code == -6) {
    table::WorkArea* k = table::areaByAlias("BZ_KTO");
    if (!k || p->eof()) return 1;
    {
      table::KeepArea keep;
      table::selectArea(k->number());
      // Order 2 runs by kind, number and position, so the list opens at the accounts of this
      // position. Order 1 is put back afterwards.
      k->setOrder(2);
      k->seek(Value(feld(*p, "ART") + feld(*p, "NR") + pad(feld(*p, "POSITION"), 10)), true);
      lang::callFunction("QXSUCHE", {Value("FI LISTE BZ KTO"), Value("BZ_KTO")});
      k->setOrder(1);
    }
    table::selectArea(p->number());
    return 1;
  }
  if (code == -7) {
    table::WorkArea* k = table::areaByAlias("BZ_KTO");
    if (!k || p->eof() || feld(*p, "ART") != "B") return 1;
    const std::string artNr = bg + nr;
    // A collective entry is a BZ_KTO record whose account is just "D" or "K". In order 1 the
    // account fills 7 characters before kind and number, hence the six blanks: "D      B2".
    // Without an entry the mask starts with ten blanks.
    auto stelle = [&](const char* art) {
      k->setOrder(1);
      return gefunden(*k, std::string(art) + std::string(6, ' ') + artNr) ? pad(feld(*k, "POSITION"), 10)
                                                                          : std::string(10, ' ');
    };
    lang::PrivateScope scope;
    lang::declarePrivate("cDebPos", Value(stelle("D")));
    lang::declarePrivate("cKrePos", Value(stelle("K")));
    const bool ok = maskeBisRichtig("FI LISTE BZ DEF", [&] {
      for (const char* v : {"cDebPos", "cKrePos"}) {
        const std::string s = textVar(v);
        if (!leer(s) && !buchungsPosition(artNr, s))
          return "Position " + trim(s) + " ist keine Buchungsposition dieser Gliederung !";
      }
      return std::string();
    });
    if (ok) {
      table::KeepArea keep;
      table::selectArea(k->number());
      for (const auto& [art, var] : {std::pair<const char*, const char*>{"D", "cDebPos"}, {"K", "cKrePos"}}) {
        k->setOrder(1);
        // An existing entry is overwritten, a missing one appended. If one is locked elsewhere,
        // only that one is skipped and the other is still written. A blank input is stored as a
        // blank position.
        if (!gefunden(*k, std::string(art) + std::string(6, ' ') + artNr)) satzadd();
        else if (!satzlock()) continue;
        k->put("ART", Value(bg));
        k->put("NR", Value(nr));
        k->put("POSITION", Value(textVar(var)));
        k->put("KONTONR", Value(art));
        k->unlock();
      }
      k->commit();
    }
    table::selectArea(p->number());
    return 1;
  }
  if (code == -8) {
    if (!info || p->eof() || feld(*p, "ART") != "B") return 1;
    const std::string posNr = feld(*p, "NR");
    lang::PrivateScope scope;
    lang::declarePrivate("cNR", Value(posNr));
    const std::uint32_t satz = info->recno();
    const int alt = info->order();
    info->setOrder(1);
    // The layouts are INFO records with the key "BZ" + kind + number, here "BZB1" for balance
    // sheet 1.
    if (gefunden(*info, "BZB" + posNr)) {
      table::selectArea(info->number());
      // The mask edits a copy of TEXT4: Esc leaves the record as it was.
      lang::declarePrivate("cBZErgebnis", Value(pad(feld(*info, "TEXT4"), 10)));
      if (satzlock()) {
        const std::uint32_t layout = info->recno();
        const bool ok = maskeBisRichtig("FI LISTE BZ DE2",
                                        [&] { return bilanzErgebnisFehler(posNr, textVar("cBZErgebnis")); });
        // The mask or its check may have moved INFO; returning to the locked record keeps TEXT4
        // from landing in another one.
        info->goTo(layout);
        if (ok) info->put("TEXT4", Value(textVar("cBZErgebnis")));
        info->unlock();
      }
    }
    info->setOrder(alt);
    info->goTo(satz);
    table::selectArea(p->number());
    return 1;
  }
  return 1;
}

// The first character names the attribute. A trailing "T" only asks, answering 0 for set and 1 for
// not set; without it the attribute is toggled and the result is 0. With SUMSTELLE "3", "3T" gives
// 0 and "4T" gives 1.
int BZ_Radio(const std::string& code) {
  if (code.empty()) return 0;
  const char c = code[0];
  const bool frage = code.size() > 1 && code.back() == 'T';
  table::WorkArea* p = table::areaByAlias("BZ_POS");
  auto gesetzt = [&]() -> bool {
    if (c >= '1' && c <= '9') return p && !p->eof() && feld(*p, "SUMSTELLE") == std::string(1, c);
    if (c == 'S') return p && !p->eof() && feld(*p, "NEUESEITE") == "J";
    if (std::string("-FBULD").find(c) != std::string::npos)
      return p && !p->eof() && feld(*p, "DRUCKART").find(c) != std::string::npos;
    if (c == '?') return trim(textVar("cSH")) == "J";
    if (c == 'V') return trim(textVar("cVorzeichen")) == "J";
    if (c == ':') return textVar("cKAuflist").find("S W") != std::string::npos;
    if (c == '<') return textVar("cKAuflist").find('D') != std::string::npos;
    if (c == '>') return textVar("cKAuflist").find('K') != std::string::npos;
    return false;
  };
  if (frage) return gesetzt() ? 0 : 1;
  if (c >= '1' && c <= '9') {
    // The levels exclude each other: pressing 3 on level 5 gives "3", pressing 3 again gives "0",
    // which makes it a posting position again.
    if (p && !p->eof()) p->put("SUMSTELLE", Value(gesetzt() ? std::string("0") : std::string(1, c)));
  } else if (c == 'S') {
    if (p && !p->eof()) p->put("NEUESEITE", Value(gesetzt() ? " " : "J"));
  } else if (std::string("-FBULD").find(c) != std::string::npos) {
    if (p && !p->eof()) {
      // Print attributes add up in one text: "B" toggled with F gives "BF", once more "B".
      // Trimming first puts the new letter directly behind the others and not behind the field's
      // padding.
      std::string d = trim(feld(*p, "DRUCKART"));
      const std::size_t i = d.find(c);
      if (i != std::string::npos) d.erase(i, 1);
      else d += c;
      p->put("DRUCKART", Value(d));
    }
  } else if (c == '?' || c == 'V') {
    const char* name = c == '?' ? "cSH" : "cVorzeichen";
    lang::setVariable(name, Value(trim(textVar(name)) == "J" ? "N" : "J"));
  } else if (c == ':') {
    teilUmschalten("cKAuflist", "S W");
  } else if (c == '<') {
    teilUmschalten("cKAuflist", "D");
  } else if (c == '>') {
    teilUmschalten("cKAuflist", "K");
  }
  return 0;
}

}  // namespace qx::fibu::listen

namespace {

namespace listen = qx::fibu::listen;
using qx::lang::Value;
using qx::lang::args::textOr;

// An argument that is no number becomes 0, which matches no command.
QX_FUNCTION(ListeBZ_einpos) { return Value(listen::ListeBZ_einpos(args[0].isNumber() ? args[0].asInt() : 0)); }
QX_FUNCTION(BZ_Radio) { return Value(listen::BZ_Radio(textOr(args[0]))); }

}  // namespace
