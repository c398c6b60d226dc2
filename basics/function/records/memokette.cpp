/*
 * Splits long texts over the fixed-width records of a side table and joins them again. dbtwrite
 * and DBTRead look at the side table's fields first and pass on to dbtwrite2 and dbtread2 when it
 * keeps numbered records; otherwise they follow the links themselves. dbtwrite2 and
 * dbtwrite2exclusive share writeParts and differ in how the next record is obtained. Helpers such
 * as satzadd take no table argument, so the writers select the side table before using them. A
 * KeepArea object in the readers and writers brings the caller's work area back; DBTRec has none.
 */
#include "basics/function/records/memokette.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <deque>
#include <unordered_set>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/table/workarea.h"

namespace qx {

namespace {

std::int64_t num(const Value& v) { return v.isNumber() ? v.asInt() : 0; }

using qx::lang::args::textOr;

// The result has exactly n characters: longer text is cut, shorter text is filled with blanks.
std::string pad(std::string_view s, std::size_t n) {
  std::string r(s.substr(0, std::min(s.size(), n)));
  r.resize(n, ' ');
  return r;
}

void reportDamage(std::string_view alias, std::int64_t head) {
  // The literal is split after \x84 because a hex escape takes in every hex digit that follows,
  // and the "d" of "digt" is one.
  QxError("Memo-Kette besch\x84" "digt (Verkettung im Kreis): Datei " + std::string(alias) + "  Satz " +
          std::to_string(head));
}

// Does the side table keep numbered records (a character field MEMOTEXT)?
bool numbered(table::WorkArea& side) { return satz::fieldType(side, "MEMOTEXT") == 'C'; }

// The owner's kennung for the numbered form: the owner alias comes from the
// caller or from LINK of the catalogue entry whose ALIAS is the side table's.
std::string ownerKennung(std::string_view sideAlias, std::string dbfAlias) {
  // An alias given by the caller skips the catalogue. Otherwise the first entry whose ALIAS
  // matches decides, compared in capitals and without outer blanks, so "wtext" matches "WTEXT".
  // The kennung comes from the owner's current record, so the caller must have positioned that
  // table.
  if (dbfAlias.empty()) {
    Value cat = publicValue("aINIQxDateien");
    if (cat.isArray()) {
      const std::string want = satz::upper(satz::rtrim(sideAlias));
      const std::size_t n = cat.arr().items.size();
      // The search starts at the second entry and never looks at the first.
      for (std::size_t i = 2; i <= n; ++i) {
        Value a = INIFind(cat, Value(static_cast<long long>(i)), "ALIAS");
        std::string s = satz::upper(textOr(a));
        std::size_t b = s.find_first_not_of(' ');
        s = b == std::string::npos ? std::string() : satz::rtrim(s.substr(b));
        if (s == want) {
          dbfAlias = textOr(INIFind(cat, Value(static_cast<long long>(i)), "LINK"));
          break;
        }
      }
    }
  }
  if (dbfAlias.empty())
    lang::raiseError(lang::kGenNoAlias, "No owner table for the text table", "DBTWRITE", {Value(sideAlias)});
  return satz::valueText(satz::areaOf(dbfAlias, "DBTWRITE").get("kennung"));
}

// Locks, changes and releases one record of the side table.
template <class F>
void change(table::WorkArea& side, std::uint32_t recno, F f) {
  // The lock call names no table, so the side table must already be the selected area here.
  if (side.recno() != recno) side.goTo(recno);
  satzlockOderAbbruch();
  f();
  side.runlock(recno);
}

}  // namespace

std::string StringFehler(std::string_view s, int n) {
  const std::size_t len = static_cast<std::size_t>(n > 0 ? n : 0);
  // Text that counts as blank, such as " \t\r\n", becomes plain blanks, so no line ends survive
  // from it.
  if (satz::blankText(s)) return std::string(len, ' ');
  std::size_t end = s.size();
  while (end > 0) {
    unsigned char c = static_cast<unsigned char>(s[end - 1]);
    // Control characters are stripped only from the very end, and CR and LF stay. "ab\x01\x02" at
    // length 5 gives "ab" and three blanks, but in "ab\x01 " the closing blank stops the loop and
    // the \x01 remains.
    if (c < 32 && c != '\r' && c != '\n')
      --end;
    else
      break;
  }
  return pad(s.substr(0, end), len);
}

std::int64_t dbtwrite(std::int64_t nSatznr, std::string_view cAlias, std::string_view cInfo, std::string_view cString,
                      std::string_view cDBFAlias, std::string_view cArt) {
  satz::KeepArea keep;
  // A blank text without a record number creates no chain. With a number the call goes on, because
  // an existing chain has to be emptied.
  if (nSatznr == 0 && satz::blankText(cString)) return 0;
  table::WorkArea& side = satz::areaOf(cAlias, "DBTWRITE");
  if (numbered(side))
    return dbtwrite2(cAlias, cArt, ownerKennung(cAlias, std::string(cDBFAlias)), cString, cInfo);

  const int w = satz::fieldLen(side, "INHALT");
  // The first 20 characters of the head hold label and length; at width 40 this leaves 20 for
  // text.
  const std::size_t headRoom = static_cast<std::size_t>(w > 20 ? w - 20 : 0);
  side.commit();
  table::selectArea(side.number());
  const std::uint32_t last = side.lastRec();
  std::unordered_set<std::uint32_t> chain;  // the records of the new chain
  bool damaged = false;

  bool fresh = nSatznr <= 0 || nSatznr > static_cast<std::int64_t>(last);
  if (!fresh) {
    side.goTo(static_cast<std::uint32_t>(nSatznr));
    // Only a record with DATSZUR -1 is a head. Any other number, such as that of a continuation
    // record, starts a new chain and leaves that record untouched.
    if (num(side.get("DATSZUR")) != -1) fresh = true;
  }
  if (fresh) {
    satzadd();
    nSatznr = side.recno();
    side.put("DATSZUR", Value(-1));
  } else {
    if (!satzlock()) return nSatznr;
  }
  const std::uint32_t head = static_cast<std::uint32_t>(nSatznr);
  chain.insert(head);

  std::string rest(cString);
  char lenText[16];
  // The length is that of the whole text, not of the head's part. DBTRead relies on it to cut off
  // the padding of the last record.
  std::snprintf(lenText, sizeof lenText, "%10zu", rest.size());
  side.put("INHALT", Value(pad(cInfo, 10) + lenText + StringFehler(rest.substr(0, std::min(rest.size(), headRoom)),
                                                                     static_cast<int>(headRoom))));
  // A blank text clears the head including its length, so it reads back as empty. The rest is not
  // shortened here: 45 blanks still go through the loop below and take two continuation records of
  // width 40.
  if (satz::blankText(rest))
    side.put("INHALT", Value(""));
  else
    rest.erase(0, std::min(rest.size(), headRoom));
  side.runlock(head);

  // At the start of each pass the side table stands on the record written last. Its DATSVOR still
  // holds the old link, which offers the next record for reuse.
  while (!rest.empty()) {
    const std::uint32_t pred = side.recno();
    const std::int64_t next = num(side.get("DATSVOR"));
    std::uint32_t here;
    if (next > 0 && next <= static_cast<std::int64_t>(side.lastRec()) &&
        !chain.count(static_cast<std::uint32_t>(next))) {
      here = static_cast<std::uint32_t>(next);  // an old record of the chain, reused
    } else {
      // A link to a record already used in this run means a circle. Following it would overwrite
      // text just written, so a new record is appended instead.
      if (next > 0 && chain.count(static_cast<std::uint32_t>(next))) damaged = true;
      satzadd();
      here = side.recno();
      side.put("DATSZUR", Value(static_cast<long long>(pred)));
      side.runlock(here);
    }
    chain.insert(here);
    // The predecessor is linked before the new part is written, and the second change leaves the
    // table on the new record, as the next pass expects.
    change(side, pred, [&] { side.put("DATSVOR", Value(static_cast<long long>(here))); });
    change(side, here, [&] {
      const std::size_t take = std::min(rest.size(), static_cast<std::size_t>(w));
      side.put("INHALT", Value(StringFehler(rest.substr(0, take), w)));
      rest.erase(0, take);
    });
  }

  std::int64_t oldRest = 0;
  const std::uint32_t lastWritten = side.recno();
  // The old link has to be read before -1 replaces it; it is the only way to the records the text
  // no longer needs.
  change(side, lastWritten, [&] {
    oldRest = num(side.get("DATSVOR"));
    side.put("DATSVOR", Value(-1));
  });
  // Clears the old tail: when 90 characters shrink to 15 at width 40, records 2 and 3 are emptied.
  // The loop ends at a link of 0 or -1, beyond the last record, or at a record already visited.
  while (oldRest > 0) {
    const std::uint32_t r = static_cast<std::uint32_t>(oldRest);
    if (oldRest > static_cast<std::int64_t>(side.lastRec())) break;
    if (chain.count(r)) {  // the old links run back into the chain
      damaged = true;
      break;
    }
    chain.insert(r);
    change(side, r, [&] {
      // The next link is picked up before it is set to 0. With DATSZUR 0 the freed record cannot
      // pass for a head.
      oldRest = num(side.get("DATSVOR"));
      side.put("DATSVOR", Value(0));
      side.put("DATSZUR", Value(0));
      side.put("INHALT", Value(""));
    });
  }
  if (damaged) reportDamage(cAlias, nSatznr);
  side.goTop();
  side.commit();
  return nSatznr;
}

std::string DBTRead(std::int64_t nSatznr, std::string_view cAlias, std::string_view cDBFAlias, std::string_view cArt) {
  satz::KeepArea keep;
  table::WorkArea& side = satz::areaOf(cAlias, "DBTREAD");
  if (numbered(side)) return dbtread2(cAlias, cArt, ownerKennung(cAlias, std::string(cDBFAlias)));
  if (nSatznr < 1) return {};
  side.commit();
  table::selectArea(side.number());
  side.goTop();
  // A number too large for the record type is turned into record 0 instead of being cut to some
  // other valid record.
  side.goTo(nSatznr <= 0xffffffffLL ? static_cast<std::uint32_t>(nSatznr) : 0);
  if (side.eof() || num(side.get("DATSZUR")) != -1) return {};
  const std::string inhalt = textOr(side.get("INHALT"));
  // Characters 11 to 20 hold the length. A blank or negative value gives 0, and with it an empty
  // text.
  const std::size_t length =
      inhalt.size() > 10 ? static_cast<std::size_t>(std::max(0LL, std::atoll(inhalt.substr(10, 10).c_str()))) : 0;
  std::string out = inhalt.size() > 20 ? inhalt.substr(20) : std::string();
  // A sound chain visits each record once: more steps than records mean the
  // links run in a circle.
  std::uint64_t steps = 0;
  const std::uint64_t bound = side.lastRec();
  // Ends at the -1 of the last record, and equally at 0.
  for (std::int64_t next = num(side.get("DATSVOR")); next > 0; next = num(side.get("DATSVOR"))) {
    if (++steps > bound) {
      reportDamage(cAlias, nSatznr);
      break;
    }
    side.goTo(static_cast<std::uint32_t>(std::min<std::int64_t>(next, 0xffffffffLL)));
    if (side.eof()) break;
    out += textOr(side.get("INHALT"));
  }
  // The parts arrive with their padding: a text of 70 characters at width 40 is gathered as 20 +
  // 40 + 40 = 100 and cut back to 70. The same cut removes what a circle added.
  if (out.size() > length) out.resize(length);
  return out;
}

// Gives the first line of a text as far as the head holds it, without following the chain. The
// text ends at the first CR and loses its trailing blanks. Whether the record is a head is not
// checked, and the side table stays on that record.
std::string DBTRec(std::int64_t nSatznr, std::string_view cIAlias) {
  table::WorkArea& side = satz::areaOf(cIAlias, "DBTREC");
  if (nSatznr < 1 || nSatznr > static_cast<std::int64_t>(side.lastRec())) return {};
  side.goTo(static_cast<std::uint32_t>(nSatznr));
  std::string inhalt = textOr(side.get("INHALT"));
  std::string first = inhalt.size() > 20 ? inhalt.substr(20) : std::string();
  first = satz::rtrim(first);
  std::size_t cr = first.find('\r');
  if (cr != std::string::npos) first.resize(cr);
  return first;
}

// ---- numbered records ----------------------------------------------------------

namespace {

// An empty kind becomes one blank, so the search key keeps its fixed layout of one letter plus
// identifier.
std::string kindLetter(std::string_view art) { return art.empty() ? std::string(" ") : std::string(1, art[0]); }

// The identifier padded to the width of artkenn (shorter ones would never
// match the exact comparison).
std::string fullKenn(table::WorkArea& t, std::string_view kenn) {
  std::string k(kenn);
  const int w = satz::fieldLen(t, "ARTKENN");
  if (w > 0 && k.size() < static_cast<std::size_t>(w)) k.resize(static_cast<std::size_t>(w), ' ');
  return k;
}

// Both fields are compared with their padding, which is why the wanted text must be built with
// fullKenn.
bool sameText(table::WorkArea& t, const std::string& want) {
  return textOr(t.get("ART")) + textOr(t.get("ARTKENN")) == want;
}

// Joins FIL_NR, a time part and the end of the record number. With a KENNUNG width of 19, n is 10
// and all ten digits are kept; at width 15 only the last six would be. The table must already
// stand on the record being written.
std::string newKennung(table::WorkArea& t) {
  char rec[16];
  std::snprintf(rec, sizeof rec, "%010u", t.recno());
  std::string r(rec);
  const int n = satz::fieldLen(t, "KENNUNG") - 9;
  std::string tail = n <= 0 ? std::string() : (static_cast<std::size_t>(n) >= r.size() ? r : r.substr(r.size() - n));
  return satz::valueText(satz::areaOf("SYSDAT", "DBTWRITE2").get("FIL_NR")) + satz::millis8() + tail;
}

std::string removeAll(std::string s, std::string_view what) {
  // An empty search text is found at position 0 every time, so without this line the loop would
  // never end.
  if (what.empty()) return s;
  // Each search starts from the beginning, so matches formed by a removal go too: taking "ab" out
  // of "aabb" leaves nothing.
  for (std::size_t p; (p = s.find(what)) != std::string::npos;) s.erase(p, what.size());
  return s;
}

}  // namespace

namespace {

// The header of a text's first record: date, "/", hh:mm, the clerk, the
// label without the owner's key and "->".  The reader drops everything up
// to the first "->": a label that holds one itself would cut the text, so
// it is kept out of the label; the header must end inside the first
// record, so a label too long for that is cut.
std::string textHeader(std::string_view cInfo, std::string_view cArtKenn, std::size_t m) {
  std::string info = removeAll(std::string(cInfo), cArtKenn);
  // Only the ">" is dropped, so "KUNDE->KNR" becomes "KUNDE-KNR".
  for (std::size_t p; (p = info.find("->")) != std::string::npos;) info.erase(p + 1, 1);
  const std::string stem =
      datkurz(satz::dateNow()) + "/" + satz::timeNow().substr(0, 5) + " " + satz::publicText("cp_sbnr") + " ";
  // The 2 stands for the closing "->". With m = 60 and a stem of 19 characters, the label may have
  // up to 39.
  if (stem.size() + info.size() + 2 > m) info.resize(m > stem.size() + 2 ? m - stem.size() - 2 : 0);
  return stem + info + "->";
}

// Writes the text as numbered records of the owner into the selected side
// table t; `next` puts the table on the record for the next part (locked).
// Parts of at most m characters end after their last blank unless that
// leaves a part shorter than a fifth of m plus five (then a hard cut).
// Returns the first record's number, 0 for an empty text.
template <class Next>
std::int64_t writeParts(table::WorkArea& t, const std::string& art, const std::string& kenn,
                        const std::string& header, std::string_view cString, Next next) {
  // A width of at least 1 makes sure that each pass takes something off the text.
  const std::size_t m = static_cast<std::size_t>(std::max(1, satz::fieldLen(t, "MEMOTEXT")));
  std::string rest(cString);
  int pos = 1;
  std::int64_t first = 0;
  // The test comes before a record is fetched, so an empty text takes none, and a remainder of
  // blanks is not stored.
  while (!satz::blankText(rest)) {
    next();
    char posnr[16];
    std::snprintf(posnr, sizeof posnr, "%4d", pos);
    t.put("ART", Value(art));
    t.put("ARTKENN", Value(kenn));
    t.put("POSNR", Value(std::string(posnr)));
    t.put("KENNUNG", Value(newKennung(t)));
    if (pos == 1) {
      // The header is added only after the text has proved not to be blank. StringFehler gets the
      // text's own length, so it just turns control characters at the end into blanks.
      rest = header + StringFehler(rest, static_cast<int>(rest.size()));
      first = t.recno();
    }
    std::string chunk;
    if (rest.size() > m) {
      chunk = rest.substr(0, m);
      // With m = 60 a fifth is 12 and the limit is 17. A last blank at position 17 ends the part
      // there; one at position 16 is too early, and the part is cut at 60.
      const double fifth = 0.2 * static_cast<double>(m);
      while (static_cast<double>(chunk.size()) > fifth && chunk.back() != ' ') chunk.pop_back();
      // A break inside the header line would separate its "->" from the
      // first record: the first record breaks only behind the header.
      if (static_cast<double>(chunk.size()) < fifth + 5 || (pos == 1 && chunk.size() < header.size()))
        chunk = rest.substr(0, m);
    } else {
      chunk = rest;
    }
    t.put("MEMOTEXT", Value(chunk));
    // LG counts the blank a part ends with. The reader needs it to tell such a blank from the
    // field's padding.
    t.put("LG", Value(static_cast<long long>(chunk.size())));
    rest.erase(0, chunk.size());
    t.runlock(t.recno());
    ++pos;
  }
  return first;
}

}  // namespace

std::int64_t dbtwrite2(std::string_view cAlias, std::string_view cArt, std::string_view cArtKenn,
                       std::string_view cString, std::string_view cInfo) {
  satz::KeepArea keep;
  // Without an identifier the records could not be assigned to an owner, so a message appears and
  // nothing is written.
  if (cArtKenn.empty()) {
    QxMsgBox("DBTWRITE2-Funktion Fehler: ArtKenn ist leer ! " + std::string(cAlias));
    return 0;
  }
  const std::string art = kindLetter(cArt);
  table::WorkArea& t = satz::areaOf(cAlias, "DBTWRITE2");
  table::selectArea(t.number());
  const std::size_t m = static_cast<std::size_t>(std::max(1, satz::fieldLen(t, "MEMOTEXT")));
  const std::string kenn = fullKenn(t, cArtKenn);
  const std::string want = art + kenn;

  // The numbers of the old records are collected before the first write, because writing changes
  // ART, ARTKENN and POSNR, by which the walk finds its way.
  std::deque<std::uint32_t> old;
  QXSEEK(cAlias, 1, Value(want), Value(), 1);
  // The bound ends the walk after as many steps as the table has records, even if the order never
  // leads out of the matching ones.
  for (std::uint32_t steps = 0, bound = t.lastRec(); !t.eof() && sameText(t, want) && steps < bound; ++steps) {
    old.push_back(t.recno());
    t.skip(1);
  }
  // Old records are taken from the front, so the new parts follow the old position order; once
  // they run out, records are appended.
  const std::int64_t first = writeParts(t, art, kenn, textHeader(cInfo, cArtKenn, m), cString, [&] {
    if (!old.empty()) {
      QXGOTO(cAlias, old.front());
      old.pop_front();
      satzlockOderAbbruch();
    } else {
      satzadd();
    }
  });
  // Old records left over after a shorter text are given up one by one. An empty text writes no
  // part, so all its old records end up here.
  for (std::uint32_t r : old) {
    QXGOTO(cAlias, r);
    satzlockOderAbbruch();
    delsatz();
    t.runlock(r);
  }
  t.commit();
  return first;
}

// Does no search for old records. If the owner already had some, they would stay and their
// position numbers would occur twice.
std::int64_t dbtwrite2exclusive(std::string_view cAlias, std::string_view cArt, std::string_view cArtKenn,
                                std::string_view cText, std::string_view cInfo) {
  satz::KeepArea keep;
  table::WorkArea& t = satz::areaOf(cAlias, "DBTWRITE2EXCLUSIVE");
  table::selectArea(t.number());
  const std::size_t m = static_cast<std::size_t>(std::max(1, satz::fieldLen(t, "MEMOTEXT")));
  const std::int64_t first = writeParts(t, kindLetter(cArt), fullKenn(t, cArtKenn), textHeader(cInfo, cArtKenn, m),
                                        cText, [] { satzadd(); });
  t.commit();
  return first;
}

std::string dbtread2(std::string_view cAlias, std::string_view cArt, std::string_view cArtKenn) {
  satz::KeepArea keep;
  if (cArtKenn.empty() || cAlias.empty()) return {};
  table::WorkArea& t = satz::areaOf(cAlias, "DBTREAD2");
  table::selectArea(t.number());
  // Kind and identifier are padded as in dbtwrite2, so both look for the same key.
  const std::string want = kindLetter(cArt) + fullKenn(t, cArtKenn);
  QXSEEK(cAlias, 1, Value(want), Value(), 1);
  std::string out;
  bool firstRecord = true;
  for (std::uint32_t steps = 0, bound = t.lastRec(); !t.eof() && sameText(t, want) && steps < bound; ++steps) {
    std::string memo = textOr(t.get("MEMOTEXT"));
    const std::size_t lg = static_cast<std::size_t>(std::max<std::int64_t>(0, num(t.get("LG"))));
    // Cuts the field's padding but keeps blanks that belong to the text, so words on both sides of
    // a break stay apart.
    if (memo.size() > lg) memo.resize(lg);
    if (firstRecord) {
      std::size_t p = memo.find("->");
      // Only the first record loses its header; a "->" in a later record is text and stays.
      if (p != std::string::npos) memo.erase(0, p + 2);
      firstRecord = false;
    }
    out += memo;
    t.skip(1);
  }
  return out;
}

// ---- calls by name ------------------------------------------------------------------

QX_FUNCTION(dbtwrite) {
  // A record number that is not numeric counts as 0, so text that is not blank starts a new chain.
  // The kind defaults to one blank.
  return Value(static_cast<long long>(dbtwrite(num(args[0]), textOr(args[1]), textOr(args[2]), textOr(args[3]),
                                               textOr(args[4]), textOr(args[5], " "))));
}
QX_FUNCTION(DBTRead) {
  return Value(DBTRead(num(args[0]), textOr(args[1]), textOr(args[2]), textOr(args[3], " ")));
}
QX_FUNCTION(DBTRec) { return Value(DBTRec(num(args[0]), textOr(args[1]))); }
QX_FUNCTION(StringFehler) {
  return Value(StringFehler(textOr(args[0]), static_cast<int>(num(args[1]))));
}
QX_FUNCTION(dbtwrite2) {
  // The kind has no default here; kindLetter turns an empty one into a blank.
  return Value(static_cast<long long>(
      dbtwrite2(textOr(args[0]), textOr(args[1]), textOr(args[2]), textOr(args[3]), textOr(args[4]))));
}
QX_FUNCTION(dbtwrite2exclusive) {
  return Value(static_cast<long long>(
      dbtwrite2exclusive(textOr(args[0]), textOr(args[1]), textOr(args[2]), textOr(args[3]), textOr(args[4]))));
}
QX_FUNCTION(dbtread2) { return Value(dbtread2(textOr(args[0]), textOr(args[1]), textOr(args[2]))); }

}  // namespace qx
