// The values of one line of the open evaluation in every column, from the
// column totals BWASUM: z28_DefWerte decides per column what feeds the line
// (a BWA group, single accounts with or without cost-centre split, all that
// is booked on a cost centre, account-balance values, lines of other
// evaluations) and fills the line's value field; z28_setz adds the totals
// of one account, or of one account and cost centre, under the column's
// condition.
//
// A column's condition ("Z8") is evaluated with the totals row as current
// record and may name only the row's fields, literals, operators and a few
// text and number functions; anything else, or an error while evaluating
// it, is named once in BWAFEHLER.TXT and counts as false.  A column's own
// cost centre is compared with the row's directly.  A reference to another
// evaluation is followed only to a line table QXZ28<nn> below the data
// drive; during an unattended run a referenced table in use is written to
// the status file instead of being shown.
#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/lexer.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/bwa/bwa.h"
#include "qxfibu/bwa/bwa_formeln.h"
#include "qxfibu/bwa/bwa_summen.h"
#include "qxfibu/bwa/bwa_werte.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/lookup.h"

namespace qx::fibu::bwa {

using lang::Value;
using textutil::trim;

// The rule is trimmed first because BUCH_SH comes blank-padded from the table. With 300 debit and
// 0 credit, "" gives -300 and "-SALDO" gives 300. An unknown rule returns no value instead of 0,
// and the callers then pass over the row.
std::optional<double> seitenRegel(const std::string& buchSh, double soll, double haben) {
  const std::string r = trim(buchSh);
  if (r.empty() || r == "SALDO") return haben - soll;
  if (r == "HABEN") return haben;
  if (r == "SOLL") return soll;
  if (r == "-SALDO") return soll - haben;
  return std::nullopt;
}

// Checks tokens only and evaluates nothing, so gilt can call it before compiling. KST = '1'
// passes; FERASE('x') = 0 is refused at its first name; SOLL > 'a' passes here and fails only when
// it is evaluated.
bool nurZeilenfelder(const std::string& text) {
  static const std::set<std::string> felder = {"SPALTE", "KONTONR", "KST", "SOLL", "HABEN"};
  static const std::set<std::string> funktionen = {"LEFT", "RIGHT", "SUBSTR", "TRIM", "RTRIM", "LTRIM", "ALLTRIM",
                                                   "UPPER", "LOWER", "VAL", "STR", "ABS", "INT", "ROUND", "EMPTY",
                                                   "LEN", "AT", "PADR", "PADL", "MAX", "MIN"};
  using lang::detail::Tok;
  std::vector<lang::detail::Token> t;
  std::string fehler;
  std::size_t pos = 0;
  if (!lang::detail::tokenize(text, t, fehler, pos)) return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    switch (t[i].kind) {
      case Tok::Ident: {
        std::string n(t[i].text);
        for (auto& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The token after a name decides which list applies: before an opening parenthesis it must
        // be a listed function, otherwise a listed field. LEFT without parentheses is therefore
        // refused, and so is SOLL(1).
        const bool aufruf = i + 1 < t.size() && t[i + 1].kind == Tok::LParen;
        if (!(aufruf ? funktionen.count(n) : felder.count(n))) return false;
        break;
      }
      // These tokens would allow macros, alias access, code blocks, arrays or assignments, which
      // could reach beyond the totals row or change something. Token kinds not listed here, such
      // as literals and comparisons, fall through to the default and pass.
      case Tok::MacroName:
      case Tok::MacroParen:
      case Tok::Arrow:
      case Tok::Colon:
      case Tok::At:
      case Tok::LBrace:
      case Tok::RBrace:
      case Tok::Pipe:
      case Tok::LBracket:
      case Tok::RBracket:
      case Tok::Assign:
      case Tok::PlusAssign:
      case Tok::MinusAssign:
      case Tok::MulAssign:
      case Tok::DivAssign:
      case Tok::ModAssign:
      case Tok::PowAssign:
      case Tok::Inc:
      case Tok::Dec:
        return false;
      default:
        break;
    }
  }
  return true;
}

// With the drive "R:", the stored path r:\qx5\firma1\qxz2809.dbf becomes R:\QX5\FIRMA1\QXZ2809.
// The comparison runs in upper case, while the drive is put back in front as the variable spells
// it.
std::string referenzPfad(const std::string& gespeichert) {
  const std::string lw = varText("cQXLaufwerk");
  std::string lwGross = lw, rest = trim(gespeichert);
  for (auto& c : lwGross) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (auto& c : rest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // An empty drive has to be skipped: find would match it at position 0 each time, erase would
  // remove nothing and the loop would not end. The search restarts from the front after each
  // removal, so an occurrence formed by joining the remaining parts goes too.
  if (!lwGross.empty())
    for (auto p = rest.find(lwGross); p != std::string::npos; p = rest.find(lwGross)) rest.erase(p, lwGross.size());
  // Only a line table of an evaluation below the data drive.
  if (rest.find(':') != std::string::npos || rest.find("..") != std::string::npos || rest.rfind("\\\\", 0) == 0)
    return "";
  std::string name = rest.substr(rest.rfind('\\') == std::string::npos ? 0 : rest.rfind('\\') + 1);
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".DBF") == 0) name.erase(name.size() - 4);
  // The length test keeps out the sibling tables of an evaluation: QXZ2807S and QXZ2807Z have
  // eight characters, a line table such as QXZ2807 has seven.
  if (name.size() != 7 || name.compare(0, 5, "QXZ28") != 0 || !std::isdigit(static_cast<unsigned char>(name[5])) ||
      !std::isdigit(static_cast<unsigned char>(name[6])))
    return "";
  // The extension is dropped because ausVerweisen appends both ".DBF" and "1.NTX" to the result.
  const std::string ohne = rest.size() > 4 && rest.compare(rest.size() - 4, 4, ".DBF") == 0 ? rest.substr(0, rest.size() - 4) : rest;
  return lw + ohne;
}

namespace {

// A text shorter than the prefix does not match; an empty prefix matches everything, so callers
// must rule out blank keys themselves where that matters.
bool beginntMit(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

// The "=" of the dialect: the left text over the length of the right one.
bool gleich(const std::string& links, const std::string& rechts) {
  return pad(links, rechts.size()).substr(0, rechts.size()) == rechts;
}

// One set for the whole process, filled by gilt with evaluation number, column and condition text.
// A condition whose text is changed counts as new and is named again.
std::set<std::string>& gemeldet() {
  static std::set<std::string> s;
  return s;
}

// What a column lets through: its "Z8" condition and cost-centre group, or
// its own cost centre.
struct Bedingung {
  // At most one of the three restrictions is filled: the group is read only when the condition
  // text is empty, and a cost centre of the column clears both.
  std::string text, gruppe;
  std::optional<std::string> kst;
  std::string spalte;
  // The group is left out on purpose of this test: setzen checks it separately, and kstZeilen does
  // not apply it.
  bool gesetzt() const { return kst || !text.empty(); }
};

// The KST field is optional in the column table; a table without it behaves like one with a blank
// cost centre.
std::optional<std::string> spaltenKst(table::WorkArea& sp) {
  if (sp.fieldPos("KST") <= 0) return std::nullopt;
  const std::string k = feld(sp, "KST");
  if (leer(k)) return std::nullopt;
  return k;
}

// Works on the current record of the column table, so the caller must have positioned it on the
// column being computed.
Bedingung bedingungDerSpalte(table::WorkArea& sp) {
  Bedingung b;
  b.spalte = pad(feld(sp, "SPALTE"), 2).substr(0, 2);
  if (table::WorkArea* info = table::areaByAlias("INFO")) {
    table::KeepArea keep;
    // The search moves INFO and may change its order, so both are noted here and put back below. A
    // record number of 0 or past the last record is not restored.
    const std::uint32_t rec = info->recno();
    const int ord = info->order();
    if (bedingungSuchen(*info, b.spalte)) {
      b.text = trim(bedingungText(*info));
      if (b.text.empty()) b.gruppe = pad(feld(*info, "TEXT7"), 7).substr(0, 7);
    }
    info->setOrder(ord);
    if (rec && rec <= info->lastRec()) info->goTo(rec);
  }
  // The column's own cost centre takes precedence over whatever was found in INFO.
  if (auto k = spaltenKst(sp)) {
    b.kst = k;
    b.text.clear();
    b.gruppe.clear();
  }
  return b;
}

// True when the current row of the column totals passes the condition.
bool gilt(const Bedingung& b, table::WorkArea& sum) {
  if (b.kst) return gleich(feld(sum, "KST"), *b.kst);
  if (b.text.empty()) return true;
  // Returns false so that each failing branch can report and reject the row in one statement; only
  // the first report of a condition reaches the error list.
  auto melden = [&](const std::string& grund) {
    if (gemeldet().insert(bwaNr() + b.spalte + b.text).second)
      anhaengen(fehlerDatei(), "BWA " + bwaNr() + " Spalte " + b.spalte + ": Bedingung " + b.text + " " + grund + "\r\n");
    return false;
  };
  if (!nurZeilenfelder(b.text)) return melden("nennt mehr als die Felder der Summen");
  table::KeepArea keep;
  // The names in the condition carry no alias and resolve in the selected area, so BWASUM must be
  // selected before the evaluation.
  table::selectArea("BWASUM");
  try {
    const Value v = lang::compile(b.text)->eval();
    if (!v.isLogical()) return melden("ist nicht logisch");
    return v.logical();
  } catch (const std::exception& e) {
    return melden(std::string("fehlerhaft: ") + e.what());
  }
}

// The group of a cost centre: the first 7 characters of KEY2 of its "KO"
// record; blank without one.
std::string kstGruppe(const std::string& kst) {
  static std::map<std::string, std::string> merk;
  table::WorkArea* bed = table::areaByAlias("BEDINGINFO");
  if (!bed) bed = table::areaByAlias("INFO");
  // A blank cost centre gets a blank group. Where a column asks for a group, the total row of a
  // split account therefore drops out and just its cost-centre rows are compared.
  if (!bed || leer(kst)) return std::string(7, ' ');
  table::KeepArea keep;
  const std::uint32_t rec = bed->recno();
  const int ord = bed->order();
  bed->setOrder(1);
  const std::string g = bed->seek(Value("KO" + kstFeld(kst)), false) ? pad(feld(*bed, "KEY2"), 7).substr(0, 7) : std::string(7, ' ');
  bed->setOrder(ord);
  if (rec && rec <= bed->lastRec()) bed->goTo(rec);
  return g;
}

}  // namespace

void bedingungsFehlerVergessen() { gemeldet().clear(); }

namespace {

// Called for each account and totals row, so the parsed list is kept and built anew only when the
// text of cAusgKonten changes.
bool istAusgegrenzt(const std::string& konto) {
  static std::string zuletzt;
  static std::set<std::string> aus;
  const std::string t = varText("cAusgKonten");
  if (t != zuletzt) {
    zuletzt = t;
    aus = ausgegrenzt(t);
  }
  return aus.count(trim(konto)) > 0;
}

table::WorkArea* ziel(int target) { return table::areaByAlias(target == 0 ? "BWA" : "BWAEAUF"); }

// Writes the value field; the caller commits the record once.
void feldSetzen(table::WorkArea& a, const std::string& zr, double v) {
  // A column without a matching F field is passed over silently here, and feldWert reads such a
  // field as 0.
  const int p = a.fieldPos("F" + zr);
  if (!p) return;
  a.put(p, Value(speicherbar(v, feld(a, "SNR"), zr)));
}

double feldWert(table::WorkArea& a, const std::string& zr) {
  const int p = a.fieldPos("F" + zr);
  return p ? a.get(p).asDouble() : 0;
}

// The trailing blanks must go because the filter is used as a prefix: "1" takes the cost centres
// 100 and 150, whereas "1" followed by blanks would match neither.
std::string kstFilter() {
  const Value v = INIFind(varWert("aBWADBI"), Value("EINSTELLUNG"), "KST-FILTER-" + trim(varText("cAktBWANr")));
  return textutil::rtrim(textVon(v));
}

// Reopens the own line table as the catalogue function opens it.
table::WorkArea* eigeneZeilen(std::uint32_t rec, int ord) {
  // The two indexes must be added in this sequence, since the saved order is just a number: 1
  // means the first index added, 2 the second.
  const std::string b = basis();
  table::WorkArea* l = oeffne(b + ".DBF", "BWA", true);
  if (!l) return nullptr;
  l->orderListAdd(b + ".NTX");
  l->orderListAdd(b + "1.NTX");
  l->setOrder(ord);
  if (rec && rec <= l->lastRec()) l->goTo(rec);
  return l;
}

}  // namespace

std::vector<Zuord> zuordnungen(table::WorkArea& ze, const std::string& key) {
  std::vector<Zuord> r;
  table::KeepArea keep;
  const int ord = ze.order();
  // Without a KST2 field the start also serves as the end, which makes the range a single cost
  // centre.
  const bool mitKst2 = ze.fieldPos("KST2") > 0;
  ze.setOrder(1);
  // The fields are joined in the same sequence as the index expression, so the matching records
  // lie together and the walk can stop at the first one that differs.
  for (ze.seek(Value(key), false);
       !ze.eof() && beginntMit(feld(ze, "SNR") + feld(ze, "SPALTE") + feld(ze, "ART") + feld(ze, "KONTONR") + feld(ze, "KST"), key);
       ze.skip(1))
    r.push_back({feld(ze, "ART"), feld(ze, "KONTONR"), feld(ze, "KST"), mitKst2 ? feld(ze, "KST2") : feld(ze, "KST")});
  ze.setOrder(ord);
  return r;
}

namespace {

// Reads all references into a list first, then opens the referenced tables one after another. BWA
// is closed and reopened along the way, so a pointer to it that the caller obtained earlier must
// not be used afterwards.
double ausVerweisen(const std::string& snr, const std::string& cSpalte, const std::string& zr) {
  table::WorkArea* an = table::areaByAlias("BWAAND");
  table::WorkArea* l = table::areaByAlias("BWA");
  if (!an || !l) return 0;
  struct Verweis {
    std::string datei, snr, spalte, vz;
  };
  std::vector<Verweis> vs;
  {
    table::KeepArea keep;
    const std::string key = snr + cSpalte;
    const int ord = an->order();
    an->setOrder(1);
    for (an->seek(Value(key), false); !an->eof() && beginntMit(feld(*an, "SNR") + feld(*an, "SPALTE"), key); an->skip(1))
      vs.push_back({feld(*an, "BWA_DATEI"), feld(*an, "BWA_SNR"), feld(*an, "BWA_SPALTE"), feld(*an, "ZUORD_VZ")});
    an->setOrder(ord);
  }
  double summe = 0;
  for (const auto& v : vs) {
    const std::string pfad = referenzPfad(v.datei);
    if (pfad.empty()) {
      anhaengen(fehlerDatei(), "Zeile " + trim(snr) + ": Verweis auf " + trim(v.datei) + " ist keine BWA der Firma\r\n");
      continue;
    }
    table::WorkArea* eigene = table::areaByAlias("BWA");
    // If reopening failed after the previous reference there is no BWA area; record 0 then tells
    // eigeneZeilen to leave the position alone.
    const std::uint32_t rec = eigene ? eigene->recno() : 0;
    const int ord = eigene ? eigene->order() : 1;
    schliesse("BWA");
    table::WorkArea* zw = oeffne(pfad + ".DBF", "ZWIBWA", true);
    double wert = 0;
    if (!zw) {
      if (unbeaufsichtigt())
        BWA_Hosting_CRT("FEHLER: Datei in Benutzung " + pfad + ".DBF");
      else
        menu("DATEI IN BENUTZ");
    } else {
      // This index is the only one added here and is therefore order 1, although the same kind of
      // index is order 2 in the own line table.
      zw->orderListAdd(pfad + "1.NTX");
      zw->setOrder(1);
      if (zw->seek(Value(pad(v.snr, 5).substr(0, 5)), false)) {
        wert = feldWert(*zw, leer(cSpalte) ? zr : pad(v.spalte, 2).substr(0, 2));
        if (v.vz == "-") wert = -wert;
      }
      schliesse("ZWIBWA");
    }
    // Also needed when the referenced table could not be opened, because BWA has been closed by
    // then in either case.
    eigeneZeilen(rec, ord);
    summe += wert;
  }
  return summe;
}

}  // namespace

// The column's own cost centre wins over the evaluation's filter, and the filter over the range of
// the assignment. The first two set both ends alike and so give one key per account, whose
// cost-centre part setzen matches as a prefix.
std::vector<KontoSchluessel> gruppenSchluessel(const Zuord& z, const Lage& lage) {
  std::vector<KontoSchluessel> r;
  table::WorkArea* kto = table::areaByAlias("KTO");
  if (!kto) return r;
  const int kstLen = LaengeKST();
  std::string von, bis;
  if (lage.eigeneKst) {
    von = bis = *lage.eigeneKst;
  } else if (!lage.filter.empty()) {
    von = bis = lage.filter;
  } else {
    von = pad(z.kst, static_cast<std::size_t>(kstLen)).substr(0, kstLen);
    bis = pad(z.kst2, static_cast<std::size_t>(kstLen)).substr(0, kstLen);
    // A blank end means the start alone, not an open range.
    if (leer(bis)) bis = von;
  }
  std::vector<std::string> ksts;  // the cost centres of the range, read once
  bool ksGelesen = false;
  table::KeepArea keep;
  const std::uint32_t kRec0 = kto->recno();
  const int kOrd = kto->order();
  kto->setOrder(2);
  for (kto->seek(Value("S"), false); !kto->eof() && feld(*kto, "ART") == "S"; kto->skip(1)) {
    if (trim(feld(*kto, "BWA_GRUPPE")) != trim(z.konto)) continue;
    const std::string konto = pad(feld(*kto, "KONTONR"), 7).substr(0, 7);
    if (istAusgegrenzt(konto) || (lage.ohneGuV && feld(*kto, "B_G") == "G")) continue;
    const std::string jn = feld(*kto, "KST_JN");
    // An account without cost centres contributes its total only when no cost centre is asked for.
    // With a filter or a range it falls through to keys that carry a cost centre, for which it
    // normally has no rows.
    if (jn != "J" && leer(von) && leer(bis)) {
      r.push_back({konto, std::string(10, ' '), "N"});
    } else if (von == bis) {
      r.push_back({konto, von, jn});
    } else {
      // The code table is walked only when the first account needs a real range, and the list then
      // serves the remaining accounts.
      if (!ksGelesen) {
        ksGelesen = true;
        ksts = kostenstellen([&](const std::string& k) {
          const std::string t = pad(k, static_cast<std::size_t>(kstLen)).substr(0, kstLen);
          // Both ends are included and compared as text of equal width, not as numbers. The range
          // 100 to 200 takes 100 and 200 and leaves out 300.
          return t >= von && t <= bis;
        });
      }
      for (const auto& k : ksts) r.push_back({konto, k, jn});
    }
  }
  kto->setOrder(kOrd);
  if (kRec0 && kRec0 <= kto->lastRec()) kto->goTo(kRec0);
  return r;
}

// The branches are ordered by precedence: excluded accounts, the "G" mark, the filter, the "K"
// assignments, the breakdown, the total. The column's own cost centre is not looked at here;
// setzen applies it to the rows.
std::vector<KontoSchluessel> kontenSchluessel(const Zuord& z, const Lage& lage, bool proKst) {
  std::vector<KontoSchluessel> r;
  table::WorkArea* kto = table::areaByAlias("KTO");
  table::WorkArea* ze = table::areaByAlias("BWAZE");
  if (!kto) return r;
  const std::string konto = pad(z.konto, 7).substr(0, 7);
  if (istAusgegrenzt(konto)) return r;
  // An account not found in KTO keeps these defaults and is treated as one without cost centres,
  // so its total is taken.
  std::string jn = " ";
  bool guv = false;
  {
    table::KeepArea keep;
    const std::uint32_t rec = kto->recno();
    const int ord = kto->order();
    kto->setOrder(1);
    if (kto->seek(Value(konto), false)) {
      jn = feld(*kto, "KST_JN");
      guv = feld(*kto, "B_G") == "G";
    }
    kto->setOrder(ord);
    if (rec && rec <= kto->lastRec()) kto->goTo(rec);
  }
  if (lage.ohneGuV && guv) return r;
  // The filter replaces the "K" assignments of a split account. An account without cost centres
  // ignores it and keeps its total.
  if (!lage.filter.empty() && jn == "J") return {{konto, lage.filter, "J"}};
  const auto ks = jn == "J" && ze ? zuordnungen(*ze, lage.snr + lage.cSpalte + "K" + konto) : std::vector<Zuord>{};
  if (!ks.empty()) {
    for (const auto& k : ks) r.push_back({konto, k.kst, "J"});
  } else if (proKst && jn == "J") {
    for (const auto& k : kostenstellen([](const std::string&) { return true; })) r.push_back({konto, k, "J"});
  } else {
    r.push_back({konto, std::string(10, ' '), jn});
  }
  return r;
}

// The test function receives KEY1 as stored, while the result holds it as kstFeld shapes it. The
// position and order of INFO are restored, so callers may be using that table themselves.
std::vector<std::string> kostenstellen(const std::function<bool(const std::string&)>& passt) {
  std::vector<std::string> r;
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info) return r;
  table::KeepArea keep;
  const std::uint32_t rec = info->recno();
  const int ord = info->order();
  info->setOrder(1);
  for (info->seek(Value("KO"), false); !info->eof() && feld(*info, "ART") == "KO"; info->skip(1))
    if (passt(feld(*info, "KEY1"))) r.push_back(kstFeld(feld(*info, "KEY1")));
  info->setOrder(ord);
  if (rec && rec <= info->lastRec()) info->goTo(rec);
  return r;
}

// The condition is taken from the current record of BWASP, which must be the column named in
// lage.spalte.
void kstZeilen(const std::vector<Zuord>& zs, const Lage& lage, const std::string& buchSh,
               const std::function<void(const std::string&, const std::string&, double)>& dazu) {
  table::WorkArea* sum = table::areaByAlias("BWASUM");
  table::WorkArea* sp = table::areaByAlias("BWASP");
  if (!sum || !sp) return;
  const Bedingung b = bedingungDerSpalte(*sp);
  for (const auto& z : zs) {
    // A blank cost centre would act as an empty prefix and take every row of the column.
    if (leer(z.kst)) continue;
    if (lage.eigeneKst && trim(z.kst) != trim(*lage.eigeneKst)) continue;
    if (!lage.filter.empty() && !beginntMit(z.kst, lage.filter)) continue;
    table::KeepArea keep;
    const int ord = sum->order();
    // Order 2 sorts by column, cost centre and account, so the rows of a cost centre lie together.
    // With the trailing blanks removed, an assignment "1" also takes 100 and 150.
    sum->setOrder(2);
    const std::string kst = textutil::rtrim(z.kst);
    for (sum->seek(Value(lage.spalte + kst), false);
         !sum->eof() && feld(*sum, "SPALTE") == lage.spalte && gleich(feld(*sum, "KST"), kst); sum->skip(1)) {
      const std::string konto = feld(*sum, "KONTONR");
      if (istAusgegrenzt(konto)) continue;
      if (b.gesetzt() && !gilt(b, *sum)) continue;
      if (auto w = seitenRegel(buchSh, zahl(*sum, "SOLL"), zahl(*sum, "HABEN"))) dazu(konto, feld(*sum, "KST"), *w);
    }
    sum->setOrder(ord);
  }
}

namespace {

// z28_setz with the column's condition known.
void setzen(const std::string& schluessel, table::WorkArea& z, const std::string& kstJn, const Bedingung& b,
            const std::string& zr) {
  table::WorkArea* sum = table::areaByAlias("BWASUM");
  table::WorkArea* l = table::areaByAlias("BWA");
  if (!sum || !l || z.eof()) return;
  std::string key = schluessel;
  const bool gruppe = !leer(b.gruppe);
  // A condition has to see the single cost-centre rows, so a key with a blank cost-centre part is
  // cut to the account. For 4930 with KST = '1' the walk meets the total and the rows 100, 200 and
  // 300, and only 100 passes. Uncut, it would meet the total alone.
  if (leer(key.size() > 7 ? key.substr(7) : std::string()) && (b.gesetzt() || (gruppe && kstJn == "J")))
    key = pad(key, 7).substr(0, 7);
  // The side rule comes from the current line of BWA, even when the value goes into BWAEAUF.
  const std::string buchSh = feld(*l, "BUCH_SH");
  double dazu = 0;
  {
    table::KeepArea keep;
    const int ord = sum->order();
    sum->setOrder(1);
    const std::string k = zr + key;
    for (sum->seek(Value(k), false);
         !sum->eof() && beginntMit(feld(*sum, "SPALTE") + feld(*sum, "KONTONR") + feld(*sum, "KST"), k); sum->skip(1)) {
      // Condition and group apply to accounts with cost centres only; any other account adds its
      // rows unchecked, so its value is the same in columns with and without a condition.
      if (kstJn == "J") {
        if (b.gesetzt() && !gilt(b, *sum)) continue;
        if (gruppe && kstGruppe(feld(*sum, "KST")) != b.gruppe) continue;
      }
      if (auto w = seitenRegel(buchSh, zahl(*sum, "SOLL"), zahl(*sum, "HABEN"))) dazu += *w;
    }
    sum->setOrder(ord);
  }
  // Adds to the field instead of replacing it, so that several keys can feed one cell. The caller
  // must clear the field before the first key.
  if (dazu != 0) feldSetzen(z, zr, feldWert(z, zr) + dazu);
}

// Publishes the condition under variable names; gilt works from the structure and does not read
// them back. A cost centre of the column is written as a comparison, such as KST = '100'.
void bedingungMerken(const Bedingung& b) {
  varSetzen("cSPBeding", Value(b.kst ? "KST = '" + *b.kst + "'" : b.text));
  varSetzen("cSPBedingGruppe", Value(b.gruppe));
}

}  // namespace

// Expects BWASP and the target table on their records and the column in the variable zr. It does
// not clear the field, so calling it twice adds the totals twice.
int z28_setz(const std::string& schluessel, int target, const std::string& kstJn) {
  table::WorkArea* sp = table::areaByAlias("BWASP");
  table::WorkArea* z = ziel(target);
  if (!sp || !z || sp->eof() || z->eof()) return 0;
  const Bedingung b = bedingungDerSpalte(*sp);
  bedingungMerken(b);
  setzen(schluessel, *z, kstJn, b, pad(varText("zr"), 2).substr(0, 2));
  z->flush();
  return 0;
}

// For each column the source is chosen in steps: a reference stored for just this column, then
// assignments stored for it, then the kind of the line. cSpalte holds the column in the first two
// cases and two blanks in the third.
int z28_DefWerte() {
  table::WorkArea* l = table::areaByAlias("BWA");
  table::WorkArea* sp = table::areaByAlias("BWASP");
  table::WorkArea* ze = table::areaByAlias("BWAZE");
  table::WorkArea* an = table::areaByAlias("BWAAND");
  if (!l || !sp || l->eof()) return 0;
  const std::string filter = kstFilter();
  varSetzen("cSpalte", Value("  "));
  // An input line keeps its entered values; cSpalte has already been reset to blanks by then.
  if (feld(*l, "EINGABE") == "J") return 0;
  const std::uint32_t zeile = l->recno();
  const std::string snr = pad(feld(*l, "SNR"), 5).substr(0, 5);
  const std::string zeilenArt = feld(*l, "ART");
  const std::string datum = varText("cp_datum");
  std::map<std::string, std::vector<Zuord>> zeilenweit;  // the line's assignments for every column, by kind
  for (sp->goTop(); !sp->eof(); sp->skip(1)) {
    const std::string spalte = pad(feld(*sp, "SPALTE"), 2).substr(0, 2);
    std::string art = zeilenArt, cSpalte = "  ";
    if (an) {
      table::KeepArea keep;
      an->setOrder(1);
      if (an->seek(Value(snr + spalte), false)) {
        art = "9";
        cSpalte = spalte;
      }
    }
    std::vector<Zuord> eigene;
    if (art != "9" && ze) {
      eigene = zuordnungen(*ze, snr + spalte);
      if (!eigene.empty()) {
        // The assignments come sorted by kind, so the first one decides for the cell. "2" sorts
        // before "K", which makes the "K" records mere additions to a single-account assignment.
        art = eigene.front().art;
        cSpalte = spalte;
      }
    }
    // A locked column is left alone in any case. Other columns that are not of kind "2" are filled
    // by references only: in a sum column a reference line gets its value, while an account line
    // keeps what is there.
    if (feld(*sp, "GESPERRT") == "J" || (feld(*sp, "ART") != "2" && art != "9")) continue;
    if (art.size() != 1 || std::string("0A2789").find(art[0]) == std::string::npos) continue;
    varSetzen("cSpalte", Value(cSpalte));
    varSetzen("cArt", Value(art));
    varSetzen("zr", Value(spalte));
    const std::optional<std::string> eigeneKst = spaltenKst(*sp);
    const bool ohneGuV = feld(*sp, "D_KEINDR") == "G";
    // An earlier column may have closed and reopened BWA through a reference, so the area is
    // looked up and positioned again.
    l = table::areaByAlias("BWA");
    if (!l) return 0;
    l->goTo(zeile);
    if (art == "7" || art == "8") {
      const double w = z28_SUSA(0);
      l = table::areaByAlias("BWA");
      feldSetzen(*l, spalte, w);
    } else if (art == "9") {
      feldSetzen(*l, spalte, 0);
      const double w = ausVerweisen(snr, cSpalte, spalte);
      // ausVerweisen has replaced the area, so the old pointer must not be used for writing the
      // sum.
      l = table::areaByAlias("BWA");
      if (!l) return 0;
      l->goTo(zeile);
      feldSetzen(*l, spalte, w);
    } else {
      // setzen adds to the field, so without this a second run would double the value.
      feldSetzen(*l, spalte, 0);
      const Bedingung bed = bedingungDerSpalte(*sp);
      bedingungMerken(bed);
      std::vector<Zuord> zs;
      if (cSpalte == spalte) {
        for (const auto& z : eigene)
          if (z.art == art) zs.push_back(z);
      } else if (ze) {
        // Assignments for the whole line are the same in each column and are read once per kind.
        auto it = zeilenweit.find(art);
        if (it == zeilenweit.end()) it = zeilenweit.emplace(art, zuordnungen(*ze, snr + cSpalte + art)).first;
        zs = it->second;
      }
      const Lage lage{spalte, snr, cSpalte, filter, eigeneKst, ohneGuV};
      if (art == "0") {
        for (const auto& z : zs)
          for (const auto& k : gruppenSchluessel(z, lage)) setzen(k.konto + k.kst, *l, k.kstJn, bed, spalte);
      } else if (art == "A") {
        double dazu = 0;
        kstZeilen(zs, lage, feld(*l, "BUCH_SH"), [&](const std::string&, const std::string&, double w) { dazu += w; });
        feldSetzen(*l, spalte, dazu);
      } else if (art == "2") {
        for (const auto& z : zs)
          for (const auto& k : kontenSchluessel(z, lage, false)) setzen(k.konto + k.kst, *l, k.kstJn, bed, spalte);
      }
    }
    // The column's stamp: DD.MM.YY/HH:MM:SS.
    if (sp->fieldPos("LAUF_DAT") > 0) {
      // From 15.03.2025 the first six characters and the last two digits of the year are taken,
      // giving 15.03.25/10:00:00, which fills the 17 characters of the field. Skipped columns get
      // no stamp.
      const std::string d = pad(datum, 10);
      text(*sp, "LAUF_DAT", d.substr(0, 6) + d.substr(8, 2) + "/" + timeText());
    }
  }
  // Written to the files; the run makes them durable when it ends.
  sp->flush();
  // Leaves BWA on the line it was called for, even if the table was reopened meanwhile, so a
  // caller can go on from there.
  if (table::WorkArea* e = table::areaByAlias("BWA")) {
    e->flush();
    e->goTo(zeile);
  }
  return 0;
}

}  // namespace qx::fibu::bwa

namespace {

namespace b = qx::fibu::bwa;
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;

QX_FUNCTION(z28_DefWerte) { return Value(b::z28_DefWerte()); }
QX_FUNCTION(z28_setz) { return Value(b::z28_setz(textOr(args[0]), intOr(args[1], 0), textOr(args[2]))); }

}  // namespace
