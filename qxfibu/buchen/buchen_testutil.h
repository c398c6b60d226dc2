// The posting tests' common texts: the posting variables of a booking
// function declared for period 2024/03 of the demo company, and the
// readings of the totals, cross-reference lines and journal as one text.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {

// Period 2024/03 open, the posting variables declared as a booking function does.
inline const char* kBuchen =
    "cp_sbnr := \"001\", cPeriode := \"202403\", cBuchArt := \"SA \", cBelNr := \"B-1\", cBelDat := \"20240315\", "
    "cStSH := \" \", cRechNr := \"\", cKST := \"\", cSplitNr := \"\", cKTO_disp := SPACE(7), nKTO_Summe := 0, "
    "cGKontonr := \"1200\", cSperre := \"\", OPENPERIODE(2024, 3)";

// The booking context as the booking mask declares it, period 2024/03 open.
inline const char* kBuchmaskenKontext =
    "cp_sbnr := '001', cPeriode := '202403', cSperre := '', OPENPERIODE(2024, 3), opendbf('QXKTO', 'S_KTO'), "
    "opendbf('QXKTO', 'H_KTO'), cBuchArt := 'B  ', cSoll := SPACE(7), cHaben := SPACE(7), nBetrag := 0, nFBetrag := 0, "
    "cFKode := SPACE(3), cSteuer := SPACE(3), nStBetrag := 0, cStArt := ' ', cStSH := ' ', cBelNr := SPACE(15), "
    "cBelDat := '20240315', cBuchText := SPACE(30), c2BuchText := SPACE(30), cKST := SPACE(8), cKST2 := SPACE(8), "
    "cKTraeger := SPACE(10), cFremdBelNr := SPACE(15), cUStID := '', cSplitNr := '', cRechArt := ' ', cRechFArt := ' ', "
    "cAusbuchungOP := ' ', cKontoNr := SPACE(7), cGKontonr := SPACE(7), cOPBelNr := SPACE(15), cRechNr := SPACE(15), "
    "nOPAusb := 0, nOPDiff := 0, nFWOpAusb := 0, cOpAusb := SPACE(7), cKTO_disp := SPACE(7), nKTO_Summe := 0, "
    "cBuchDatumCheck := '', nBank_F6_Buch := 0, cBankAktKontoNr := '1200', cVSoll := SPACE(7), n_lkey := 0, "
    "c_hwahl := ''";

// The accounts and amount entered as the fields do (the account work areas
// follow them, the tax side is decided), then the save; the answer as
// "field:message", "C<field>" or "N<number>".
inline std::string buchmaskeSpeichern(const std::string& soll, const std::string& haben, const std::string& betrag,
                                      const std::string& belNr, const std::string& sonst = "nil") {
  return "cSoll := PADR('" + soll + "', 7), cHaben := PADR('" + haben + "', 7), nBetrag := " + betrag +
         ", cBelNr := PADR('" + belNr + "', 15), QXSEEK('S_KTO', 1, cSoll), QXSEEK('H_KTO', 1, cHaben), "
         "defSteuer(cSoll, cHaben), " + sonst +
         ", nStBetrag := ErmSteuer(cSteuer, nBetrag), x := Buch_Save(''), IF(VALTYPE(x) == 'A', x[1] + ':' + x[2], "
         "VALTYPE(x) + IF(VALTYPE(x) == 'C', x, STR(x, 1)))";
}

// A general-ledger account ("B" balance sheet, "G" profit and loss) put in
// the chart when it lacks it (a line on an account the chart lacks is refused).
inline std::string sachKonto(const std::string& nr, const std::string& bez, const std::string& bg = "G") {
  return "IF(KTO->(DBSEEK(PADR('" + nr + "', 7))), nil, (KTO->(DBAPPEND()), KTO->ART := 'S', KTO->KONTONR := '" + nr +
         "', KTO->KONTOBEZ := '" + bez + "', KTO->B_G := '" + bg + "', KTO->KST_JN := 'N', KTO->SVORTRAG := '" +
         (bg == "B" ? "J" : "N") + "', KTO->(DBUNLOCK())))";
}

// SKR 03 accounts the demo chart lacks that tests post to, put in the chart.
inline std::string weitereKonten() {
  return sachKonto("1210", "Bank 2", "B") + ", " + sachKonto("2400", "Forderungsverluste") + ", " +
         sachKonto("3731", "Erhaltene Skonti 7 % Vorsteuer") + ", " + sachKonto("4210", "Miete") + ", " +
         sachKonto("8731", "Gew\xc3\xa4hrte Skonti 7 % USt");
}

// Account 3400 as an EU acquisition account: input tax 1574, output tax
// 1774 at 19 % (both put in the chart when it lacks them).
inline const char* kEuErwerbKonto =
    "AEVAL({'1574', '1774'}, {|k| IF(KTO->(DBSEEK(PADR(k, 7))), nil, (KTO->(DBAPPEND()), KTO->ART := 'S', "
    "KTO->KONTONR := k, KTO->KONTOBEZ := 'EU-Steuer ' + k, KTO->B_G := 'B', KTO->(DBUNLOCK())))}), "
    "QXSEEK(\"KTO\", 1, \"3400   \"), KTO->(RLOCK()), KTO->EU_SOLL := \"1574\", KTO->EU_HABEN := \"1774\", "
    "KTO->EU_STSATZ := 19, KTO->(DBUNLOCK())";
// Every totals row as "account:debit/credit/movements;" in account order.
inline const char* kSummen =
    "cS := \"\", KTOSUM->(DBGOTOP(), DBEVAL({|| cS := cS + TRIM(KONTONR) + \":\" + LTRIM(STR(SOLL, 14, 2)) + \"/\" + "
    "LTRIM(STR(HABEN, 14, 2)) + \"/\" + LTRIM(STR(BEW_ANZ)) + \";\"})), cS";
// Every cross-reference line as "account side kind record [EU amount];" in account order.
inline const char* kQuer =
    "cX := \"\", KTO_X->(DBGOTOP(), DBEVAL({|| cX := cX + TRIM(KONTONR) + S_H + ST_JN + LTRIM(STR(SATZNR)) + "
    "IF(EUBETRAG == 0, \"\", \"=\" + LTRIM(STR(EUBETRAG, 12, 2))) + \";\"})), cX";
// Every journal line as "debit>credit amount key side tax;".
inline const char* kJournal =
    "cJ := \"\", BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cJ := cJ + TRIM(SOLL) + \">\" + TRIM(HABEN) + \" \" + LTRIM(STR(BETRAG, 14, "
    "2)) + \" \" + TRIM(ST_SCHL) + \" \" + ST_SH + \" \" + LTRIM(STR(ST_BETRAG, 14, 2)) + \";\"})), cJ";

// A tax key of the code table: its code and kind (KEY2: "M" output, "V"
// input tax), its rate (TEXT1, a gross-amount key) and tax account (TEXT5).
inline std::string steuerSchluessel(const char* code, const char* art, const char* proz, const char* konto) {
  return std::string("INFO->(DBAPPEND()), INFO->ART := 'ST', INFO->KEY1 := '") + code + "', INFO->KEY2 := '" + art +
         "', INFO->TEXT1 := '" + proz + "', INFO->TEXT2 := 'Steuer " + art + "', INFO->TEXT3 := 'B', INFO->TEXT5 := '" +
         konto + "', INFO->(DBUNLOCK())";
}

// The VAT return's computation of the period YYYYMM into its work table
// ZWIWERTE, with the EU rows of the settings.
inline std::vector<std::string> uvaErmitteln(const std::string& periode) {
  return {"ListeUVA(1), aDbi := INIRead('QXLISTEUVA.DBI'), cVPeriode := '" + periode + "', cBPeriode := '" + periode +
              "', cKTOArt := 'S', cSteuerNeu := 'J'",
          "cP := cQXTemp + 'UVATEST', CreateDBFTemp(@cP, 'ZWIWERTE', {{'KONTONR','C',7,0},{'UVA_POS','C',2,0},"
          "{'UVA_SPALTE','C',1,0},{'BETRAG','N',15,2},{'ST_ART','C',1,0},{'ST_PROZ','C',6,0},"
          "{'ST_SCHL','C',3,0},{'DIREKT','C',1,0},{'ST_BETRAG','N',12,2},{'PROZNEU','N',8,2},"
          "{'KONTOBEZ','C',30,0}}, 'uva_pos+kontonr+uva_spalte+st_art+st_schl+direkt+st_proz')",
          "ListeUVA_Ermitteln(0, 'Demo', '')",
          "ListeUVA_EUDaten(INIFind(aDbi, 'DATEN', 'EUDATEN'), -1), "
          "ListeUVA_EUDaten(INIFind(aDbi, 'DATEN', 'EUKREDIDATEN'), -1)"};
}

// Each table of a booking (cross-reference lines, journal, totals) as
// "<alias> <live records> <live records found through order 1> ...;", of
// the records that hold values (a blank one, its append killed before
// them, gets its keys with its values): the numbers of a table are equal
// when none of its orders is short of it.
inline std::string ordnungenText() {
  struct T {
    const char* alias;
    int ordnungen, danach;  // its orders, and the one it is left on
    const char* gefuellt;   // a record holding values
  };
  std::string e = "cO := \"\"";
  for (const T& t : {T{"KTO_X", 2, 1, "!EMPTY(KONTONR)"}, T{"BUCH", 2, 0, "!EMPTY(SOLL)"},
                     T{"KTOSUM", 1, 1, "!EMPTY(KONTONR)"}}) {
    const std::string a = t.alias, wenn = std::string(", {|| ") + t.gefuellt + "}";
    e += ", nA := 0, " + a + "->(DBSETORDER(0), DBEVAL({|| nA := nA + 1}" + wenn + ")), cO := cO + \"" + a +
         "\" + STR(nA)";
    for (int o = 1; o <= t.ordnungen; ++o)
      e += ", nK := 0, " + a + "->(DBSETORDER(" + std::to_string(o) + "), DBGOTOP(), DBEVAL({|| nK := nK + 1}" + wenn +
           ")), cO := cO + STR(nK)";
    e += ", " + a + "->(DBSETORDER(" + std::to_string(t.danach) + ")), cO := cO + \";\"";
  }
  return e + ", cO";
}
inline const std::string kOrdnungen = ordnungenText();

// The live blank records of the booking's tables (cross-reference lines,
// journal, totals): "<alias> <count>;" of each table that has any.  A
// booking leaves none, so "" when a kill left every record whole or gone;
// a run that blanks records (the reversal) leaves as many as without a
// kill.
inline std::string leereSaetzeText() {
  struct T {
    const char* alias;
    int danach;
    const char* leer;
  };
  std::string e = "cL := \"\"";
  for (const T& t : {T{"KTO_X", 1, "EMPTY(KONTONR) .AND. SATZNR == 0"},
                     T{"BUCH", 0, "EMPTY(SOLL) .AND. EMPTY(HABEN) .AND. BETRAG == 0"},
                     T{"KTOSUM", 1, "EMPTY(PERIODE) .AND. EMPTY(KONTONR)"}}) {
    const std::string a = t.alias;
    e += ", nL := 0, " + a + "->(DBSETORDER(0), DBEVAL({|| nL := nL + 1}, {|| !DELETED() .AND. " + t.leer +
         "}), DBSETORDER(" + std::to_string(t.danach) + ")), cL := cL + IF(nL > 0, \"" + a +
         "\" + STR(nL) + \";\", \"\")";
  }
  return e + ", cL";
}
inline const std::string kLeereSaetze = leereSaetzeText();

// "" when every order of kOrdnungen's reading finds every record of its
// table, else the reading.
inline std::string ordnungenKurz(const std::string& lesung) {
  std::string text = lesung;
  if (text.size() >= 2 && text.front() == '"') text = text.substr(1, text.size() - 2);
  std::size_t von = 0;
  for (std::size_t bis; (bis = text.find(';', von)) != std::string::npos; von = bis + 1) {
    std::istringstream in(text.substr(von, bis - von));
    std::string name;
    long erste = -1, n = 0;
    in >> name >> erste;
    while (in >> n)
      if (n != erste) return lesung;
  }
  return von == 0 ? lesung : "";
}

// The demo company, with the whole text of a file under its root (the
// notes a form's script leaves in R:\QX5\TEMP read back).
class FibuDemoDatei : public FibuDemo {
 protected:
  std::string datei(const std::string& rel) {
    std::ifstream in(path(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

// A script step that notes the text of an expression, evaluated in the
// waiting form, in R:\QX5\TEMP\<name>.  The step stands in double quotes,
// so the expression quotes its texts with single quotes.
inline std::string notizSchritt(const std::string& name, const std::string& ausdruck) {
  return "{\"EVAL\", \"QxStrfile((" + ausdruck + "), 'R:\\QX5\\TEMP\\" + name + "', .F.)\"}, ";
}
// The same step in single quotes, for expressions quoting with double quotes.
inline std::string notizSchrittEinfach(const std::string& name, const std::string& ausdruck) {
  return "{'EVAL', 'QxStrfile((" + ausdruck + "), \"R:\\QX5\\TEMP\\" + name + "\", .F.)'}, ";
}

// What a series of kill trials found (killVersuche).
struct KillErgebnis {
  int ganz = 0, keine = 0;  // runs whose work stood whole / not at all
  bool durch = false;       // a run got through
};
// What the killed runs of a series are to leave: some whole and some
// nothing (the kills came before, inside and after the work's writes; a
// recovery finishes or takes back what was cut), nothing (the work is one
// server transaction committed after the last write killed: only the run
// that got through has it), or the work whole (every kill comes after that
// commit).
enum class KillFolge { Beides, Nichts, Ganz };
// Runs `texte` killed before its n-th write (the kill-trial variable
// `variable`, e.g. QX_TEST_KILL_AT_WRITE), n = 1, 2, ... below `bis`,
// until a run gets through, with `zuruecksetzen()` putting the company back
// before each run; after each, `ganz()` checks the state the next program
// finds and tells whether the run's work stands whole (else it checks that
// none of it stands).  Stops at the first failure.
template <class Z, class F>
KillErgebnis killVersucheMit(const std::string& variable, Z&& zuruecksetzen, const std::vector<std::string>& texte, int bis,
                             F&& ganz, KillFolge folge = KillFolge::Beides) {
  KillErgebnis e;
  for (int n = 1; n < bis && !e.durch; ++n) {
    SCOPED_TRACE("killed at " + variable + "=" + std::to_string(n));
    zuruecksetzen();
    std::string out;
    const int rc = qxeval(texte, out, {.umgebung = {variable + "=" + std::to_string(n)}});
    if (rc != 137) {
      EXPECT_EQ(rc, 0) << out;
      e.durch = true;
    }
    ++(ganz() ? e.ganz : e.keine);
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_TRUE(e.durch);
  switch (folge) {
    case KillFolge::Beides:  // the kills came before, inside and after the work's writes
      EXPECT_GT(e.ganz, 1);
      EXPECT_GT(e.keine, 0);
      break;
    case KillFolge::Nichts:
      EXPECT_EQ(e.ganz, 1) << "a killed run left the work";
      EXPECT_GT(e.keine, 1);
      break;
    case KillFolge::Ganz:
      EXPECT_GT(e.ganz, 1);
      EXPECT_EQ(e.keine, 0) << "a killed run left nothing";
      break;
  }
  return e;
}
// The same killed before file writes (QX_TEST_KILL_AT_WRITE), with the
// folder `ordner` put back from `vorlage` before each run.
template <class F>
KillErgebnis killVersuche(const std::filesystem::path& ordner, const std::filesystem::path& vorlage,
                          const std::vector<std::string>& texte, int bis, F&& ganz) {
  return killVersucheMit(
      "QX_TEST_KILL_AT_WRITE",
      [&] {
        std::filesystem::remove_all(ordner);
        std::filesystem::copy(vorlage, ordner, std::filesystem::copy_options::recursive);
      },
      texte, bis, std::forward<F>(ganz));
}

// The ";"-ended items of a quoted text (as a result line shows it) in order.
inline std::vector<std::string> sortiert(const std::string& t) {
  std::vector<std::string> v;
  std::size_t a = 1;
  for (std::size_t p = t.find(';'); p != std::string::npos; a = p + 1, p = t.find(';', a)) v.push_back(t.substr(a, p - a));
  std::sort(v.begin(), v.end());
  return v;
}

inline std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace qx::fibu::test
