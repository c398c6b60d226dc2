// The business evaluations' tables: the catalogue QXBWASYS and one
// definition per member of the QXZ28<nn> family; the templates are
// registered as tables of the company folder, so the demo makes them from
// the same fields.
#include "qxfibu/bwa/tabellen_bwa.h"

#include <cstdio>
#include <stdexcept>

#include "qxfibu/common/tabdef.h"

namespace qx::fibu::bwa {
namespace {

using F = table::FieldDef;

F c(const char* n, int len) { return {n, 'C', len, 0}; }
// Decimals default to 0: n("LG", 3) is a whole number of three places, n("BETRAG", 15, 2) an
// amount.
F n(const char* n, int len, int dec = 0) { return {n, 'N', len, dec}; }

// Copies the 15 fixed fields and appends F01 to F20, 35 fields in all. The copy matters: the
// shared list has to stay without value fields, because feldListeText() writes it out as it
// stands.
table::Structure zeilen() {
  table::Structure s = zeilenFesteFelder();
  for (int i = 1; i <= kAnfangsSpalten; ++i) {
    char b[4];
    // The leading zero gives all names up to kMaxSpalten (99) the same width, so F02 sorts before
    // F10.
    std::snprintf(b, sizeof b, "%02d", i);
    s.push_back(wertFeld(b));
  }
  return s;
}

// The lines' main index has an empty suffix and the record number as its key, right-aligned to
// five places so that record 9 sorts before record 10. The other keys are built from character
// fields: the "L" key is snr (5) plus spalte (2), seven characters, so a changed field length also
// changes the key its readers have to build.
std::vector<Mitglied> bauen() {
  return {
      {"", "BWA", "QXZ28.DBF", zeilen(), {{"", "str(recno(),5)"}, {"1", "snr"}}},
      {"S", "BWASP", "QXZ28S.DBF",
       {c("SPALTE", 2), c("BEZEICH", 20), c("ART", 1), c("VONART", 6), c("BISART", 6), c("SUMSPALTE", kAnfangsSpalten),
        c("KST", 10), n("LG", 3), n("D_LG", 3), n("NKOMMA", 1), c("GESPERRT", 1), c("D_KEINDR", 1),
        c("D_BEZEICH", 20), c("D_BEZEICH2", 20), c("ZUTEXT", 20), c("D_ZUTEXT", 20), c("LAUF_DAT", 17)},
       {}},
      {"Z", "BWAZE", "QXZ28Z.DBF",
       {c("SNR", 5), c("SPALTE", 2), c("ART", 1), c("KONTONR", 7), c("KST", 10), c("KST2", 10), c("ZUORD_VZ", 1)},
       {{"Z", "snr+spalte+art+kontonr+kst"}}},
      {"T", "BWATIT", "QXZ28T.DBF",
       {n("VONSPALTE", 2), n("BISSPALTE", 2), c("TITEL", 40), c("TITEL1", 40), c("TITEL2", 40)},
       {}},
      {"L", "BWALE", "QXZ28L.DBF", {c("SNR", 5), c("SPALTE", 2), c("TEXT", 40), n("BETRAG", 15, 2)},
       {{"L", "snr+spalte"}}},
      {"A", "BWAAND", "QXZ28A.DBF",
       {c("SNR", 5), c("SPALTE", 2), c("FIRMA_NR", 3), c("FIRMA_NAME", 10), c("BWA_NR", 2), c("BWA_NAME", 30),
        c("BWA_SNR", 5), c("BWA_BEZEIC", 40), c("BWA_DATEI", 60), c("BWA_SPALTE", 2), c("ZUORD_VZ", 1)},
       {{"A", "snr+spalte+firma_nr+bwa_nr+bwa_snr"}}},
      {"U", "", "QXZ28U.DBF",
       {c("KONTONR", 7), c("KST", 10), c("ART", 1), c("WERTE", 1), c("AUSGRENZEN", 1), c("BEZEICH", 40)},
       {{"U", "werte+kontonr+kst"}}},
  };
}

std::vector<TabellenDef> vorlagen() {
  std::vector<TabellenDef> d;
  d.push_back({"QXBWASYS", "QXZ28SYS.DBF", "BWASYS", "", false,
               {c("BWA_NAME", 40), n("LFDNR", 5), n("BEZ_NR", 1), c("UEBERSCHR", 60), c("SCHRIFT", 2),
                c("VLINIEN", 1), n("LRAND", 2), c("EAUFLIST", 1)},
               {},
               "BWA 33",
               "Catalogue of the business evaluations; the record number is the evaluation's number"});
  // The period totals of accounts and cost centres the evaluation's
  // computation writes into each period folder; the column condition's check
  // reads the company folder's one.
  d.push_back({"QXBWASUM", "QXBWASUM.DBF", "BWASUM", "cDirPeriode", false,
               {c("PERIODE", 6), c("KONTONR", 7), c("KST", 10), n("SOLL", 15, 2), n("HABEN", 15, 2)},
               {},
               "BWA 34",
               "Period totals per account and cost centre of the business evaluations"});
  // The standard templates: sections BE, their lines NR, sum members SU and
  // the accounts KT of the lines, one template per number.
  d.push_back({"QXBWA", "QXBWA.DBF", "STDBWA", "", false,
               {c("NR", 2), c("ART", 2), c("BER_NR", 5), c("BWA_NR", 5), c("SUM_NR", 5), c("TEXT", 40),
                c("SUMME_JN", 1), c("SEITE_JN", 1), c("VZ", 1), c("KONTONR", 7), c("KST", 10)},
               {{"QXBWA.NTX", "nr+art+ber_nr+bwa_nr+sum_nr+kontonr+kst"}, {"QXBWA1.NTX", "nr+art+text"}},
               "BWA 33",
               "Standard templates of the business evaluations"});
  // Takes file and fields from mitglieder(), so a field changed in bauen() reaches the template
  // too. Suffix "S" gives the name QXZ28SVORL for QXZ28S.DBF, the empty suffix QXZ28VORL for
  // QXZ28.DBF. The keys in m.indizes are not passed on.
  for (const auto& m : mitglieder()) {
    const std::string name = "QXZ28" + m.suffix + "VORL";
    d.push_back({name, m.vorlage, name, "", false, m.felder, {}, "BWA 33",
                 "Template of the member " + (m.suffix.empty() ? std::string("lines") : m.suffix) +
                     " of a business evaluation's tables"});
  }
  return d;
}

// Constructed during static initialisation. The lists vorlagen() reads are function-local statics
// built on first use, so it does not depend on the order in which other globals are initialised.
const TabellenRegistrar reg(&vorlagen);

}  // namespace

const table::Structure& zeilenFesteFelder() {
  static const table::Structure s = {c("SNR", 5),       c("ART", 1),        c("BEZEICH", 40),   c("EINGABE", 1),
                                     c("BUCH_SH", 6),   c("NULL", 1),       c("D_NULL", 1),     c("SCHRIFT", 2),
                                     c("D_SCHRIFT", 5), n("ER", 3),         n("D_ER", 3),       c("D_NSEITE", 1),
                                     c("D_KEINDR", 1),  c("D_BEZEICH", 40), c("D_BEZEICH2", 40)};
  return s;
}

// Adds no padding: the caller passes the two-digit text, "01" for F01.
table::FieldDef wertFeld(const std::string& spalte) { return {"F" + spalte, 'N', 15, 2}; }

const std::vector<Mitglied>& mitglieder() {
  static const std::vector<Mitglied> m = bauen();
  return m;
}

// Exact, case-sensitive match; "" finds the lines table. The reference points into the static list
// and stays valid.
const Mitglied& mitglied(const std::string& suffix) {
  for (const auto& m : mitglieder())
    if (m.suffix == suffix) return m;
  // An unknown suffix is a programming error, so it throws rather than returning an empty
  // definition.
  throw std::logic_error("unknown member of the business evaluation: " + suffix);
}

// The first line reads "SNR","C",5,0 and every line ends with CR LF. Value fields do not appear.
std::string feldListeText() {
  std::string s;
  for (const auto& f : zeilenFesteFelder())
    s += "\"" + f.name + "\",\"" + std::string(1, f.type) + "\"," + std::to_string(f.len) + "," +
         std::to_string(f.dec) + "\r\n";
  return s;
}

}  // namespace qx::fibu::bwa
