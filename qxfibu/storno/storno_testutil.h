// The reversal tests' common pieces: the demo company with the posting
// variables of period 2024/03, the marker table and helpers for open items,
// and the comparison of the totals with those hledger rebuilds from the
// journal lines that remain.
#pragma once

#include <string>
#include <vector>

#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"

namespace qx::fibu::test {

class StornoDemo : public FibuDemo {
 protected:
  // the accounts the reversal tests post to in the chart
  void SetUp() override {
    FibuDemo::SetUp();
    ASSERT_EQ(eval({weitereKonten() + ", .T."}).size(), 1u) << output_;
  }
  void hledgerPruefen() {
    if (!hledgerDa()) return;
    const std::string out = hledgerVergleich(path("QX5/FIRMA1").string(), "202403");
    EXPECT_EQ(out.substr(0, 3), "OK ") << out;
  }
};

// The posting variables, the marker table and the helpers:
//   bItem(area, art, fart, nummer, betrag, zahl, skonto, gut, sons, fw, fwzahl, fwsko): an item of 10000
//   bZeige(area, art, fart, nummer, konto): "zahl/skonto/gut/sons fwzahl/fwsko/fwson" or "-"
//   bStorno(): removes the line BUCH stands on, as the reversal does after the roll-back
inline const std::string kOp = std::string(kBuchen) +
                        ", cp_fwr := 1, cListSplit := \"\", openTemp(\"ZWI\", \"ZWIBUCH\", \"BUCH\") <> \"\""
                        ", bKey := {|art, fart, nr, kto| art + PADR(nr, 15) + fart + PADR(kto, 7)}"
                        ", bItem := {|a, p1, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11| DBSELECTAREA(a), DBAPPEND(), "
                        "AEVAL({{\"ART\", p1}, {\"FART\", p2}, {\"NUMMER\", p3}, {\"KONTONR\", \"10000\"}, {\"BETRAG\", p4}, "
                        "{\"BIS_ZAHL\", p5}, {\"BIS_SKONTO\", p6}, {\"BIS_GUT\", p7}, {\"BIS_SONS\", p8}, {\"FW_KODE\", p9}, "
                        "{\"FW_BIS_ZAH\", p10}, {\"FW_BIS_SKO\", p11}}, {|x| FIELDPUT(FIELDPOS(x[1]), x[2])}), DBUNLOCK(), "
                        "DBSELECTAREA(\"BUCH\"), .T.}"
                        ", bF := {|f| LTRIM(STR(FIELDGET(FIELDPOS(f)), 14, 2))}"
                        ", bZeige := {|a, p1, p2, p3, p4| IF(QXSEEK(a, 1, EVAL(bKey, p1, p2, p3, p4)) == \"EOF()\", \"-\", "
                        "(DBSELECTAREA(a), cZ := EVAL(bF, \"BIS_ZAHL\") + \"/\" + EVAL(bF, \"BIS_SKONTO\") + \"/\" + "
                        "EVAL(bF, \"BIS_GUT\") + \"/\" + EVAL(bF, \"BIS_SONS\") + \" \" + EVAL(bF, \"FW_BIS_ZAH\") + \"/\" + "
                        "EVAL(bF, \"FW_BIS_SKO\") + \"/\" + EVAL(bF, \"FW_BIS_SON\"), DBSELECTAREA(\"BUCH\"), cZ))}"
                        ", bStorno := {|| n := BUCH->(RECNO()), ZWIBUCH->(DBAPPEND()), ZWIBUCH->PERIODE := STR(n, 6), "
                        "ZWIBUCH->(DBUNLOCK()), STOR_BUCH()}";

// The reversal form's variables, the marker table with its index and the
// journal's order 1 (clerk + descending entry key), as STOR_SAY makes them.
inline const std::string kStornoForm =
    std::string(kBuchen) +
    ", cp_fwr := 1, nVonMarker := 0, nBisMarker := 0, cSach := \"001\", cSoll := SPACE(7), cHaben := SPACE(7)"
    ", bSoll := \"O\", bHaben := \"O\", nSum := 0, bSum := \"O\", cBelNr := SPACE(15), cRechNr := SPACE(15)"
    ", bBelNr := \"O\", bRechNr := \"O\", cZwiDatei := openTemp(\"QXSTOR\", \"ZWIBUCH\", \"BUCH\")"
    ", ZWIBUCH->(ORDCREATE(cZwiDatei + \".NTX\", , \"PERIODE\"))"
    ", BUCH->(ORDCREATE(cZwiDatei + \"J.NTX\", , \"SACHBE+DATUM_DSC\")), cSperre := \" \", cRechNr := \"\""
    ", cKST := \"\", cSplitNr := \"\"";

// The bookings of the reversal's kill trials: a line that stays, then the
// two to reverse, one with its tax on the credit side, one on the debit
// side (each text gives the line's record number).
inline const std::vector<std::string> stornoBuchungen = {
    "cStSH := \" \", buchAdd(\"DZ\", \"1200\", \"10000\", 7, \"\", 0, \"bleibt\", \"\", 0)",
    "cStSH := \"H\", IF(buchAdd(\"AR\", \"10000\", \"8400\", 119, \"3\", 19, \"R\", \"\", 0), "
    "LTRIM(STR(BUCH->(RECNO()))), \"-\")",
    "cStSH := \"S\", IF(buchAdd(\"ER\", \"4200\", \"70000\", 238, \"9\", 38, \"M\", \"\", 0), "
    "LTRIM(STR(BUCH->(RECNO()))), \"-\")"};

// The reversal run of the form over two journal lines: both marked, the
// reversal confirmed.
inline std::vector<std::string> stornoLauf(const std::string& a, const std::string& b) {
  return {kStornoForm, "BUCH->(DBGOTO(" + a + ")), STOR_DEF(-5)", "BUCH->(DBGOTO(" + b + ")), STOR_DEF(-5)",
          "GuiTestScript({13, 13}), STR(STOR_DEF(-7), 2)"};
}
// What a reversal run leaves, read by the texts of stornoStandTexte
// (totals, cross-reference lines, journal): their result lines, then how
// often the log holds each of the two lines and the unit file's text.
// (The cross-reference lines in record order: a kill between a record and
// its keys leaves a blanked line under its old key until the next index
// run, which changes the order of the lines, not the lines.)
inline const std::vector<std::string> stornoStandTexte = {kBuchen, kSummen,
                                                          "KTO_X->(DBSETORDER(0)), " + std::string(kQuer), kJournal};
inline std::vector<std::string> stornoStand(std::vector<std::string> r, const std::string& log,
                                            const std::string& einheit, const std::string& a, const std::string& b) {
  for (const std::string& nr : {a, b}) {
    const std::string kopf = " L\x99SCH " + std::string(5 - nr.size(), ' ') + nr + ";";
    int n = 0;
    for (std::size_t p = 0; (p = log.find(kopf, p)) != std::string::npos; ++p) ++n;
    r.push_back(nr + " logged " + std::to_string(n) + "x");
  }
  r.push_back("unit file " + einheit);
  return r;
}

}  // namespace qx::fibu::test
