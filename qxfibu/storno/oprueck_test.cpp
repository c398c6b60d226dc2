// The open-item roll-back of reversed lines: an item is set up with the
// paid parts a settlement gave it, the settling line is posted through
// buchAdd, rolled back and then removed with STOR_BUCH; the item must hold
// the paid parts it had before the line, and the totals must equal those
// rebuilt from the remaining journal lines.
#include "qxfibu/storno/storno_testutil.h"

namespace qx::fibu::test {
namespace {

using OpRueck = OhneBuchungen<StornoDemo>;

struct OpFall {
  const char* name;
  const char* item;     // bItem call(s) setting up the item as the settlement left it
  const char* zeile;    // the settling line, posted with cRechNr set
  const char* funktion; // the roll-back called on it
  const char* rech;     // bZeige of RECH afterwards
  const char* altr;     // bZeige of ALTR afterwards
};

// Each settling line is taken out of exactly the paid part it went into,
// foreign parts with the home part's sign rule and whatever cp_fwr says.
TEST_F(OpRueck, EachLineComesOffItsPaidPart) {
  const OpFall faelle[] = {
      {"payment, foreign item, cp_fwr 0",
       "EVAL(bItem, \"RECH\", \"D\", \"R\", \"RE-1\", 119, 70, 0, 0, 0, \"USD\", 60, 0)",
       "cp_fwr := 0, cStSH := \" \", buchAdd(\"DZ\", \"1200\", \"10000\", 50, \"\", 0, \"Z\", \"USD\", 40)", "Buch_Zahl()",
       "20.00/0.00/0.00/0.00 20.00/0.00/0.00", "-"},
      {"negative payment: amounts by their size",
       "EVAL(bItem, \"RECH\", \"D\", \"R\", \"RE-2\", 119, 20, 0, 0, 0, \"USD\", 16, 0)",
       "cStSH := \" \", buchAdd(\"DZ\", \"10000\", \"1200\", -20, \"\", 0, \"Z\", \"USD\", -16)", "Buch_Zahl()",
       "0.00/0.00/0.00/0.00 0.00/0.00/0.00", "-"},
      {"discount", "EVAL(bItem, \"RECH\", \"D\", \"R\", \"RE-3\", 119, 100, 5, 0, 0, \"\", 0, 0)",
       "cStSH := \" \", buchAdd(\"DS\", \"8736\", \"10000\", 5, \"\", 0, \"S\", \"\", 0)", "Buch_Zahl()",
       "100.00/0.00/0.00/0.00 0.00/0.00/0.00", "-"},
      // the exchange booking of an invoice carries the difference itself ...
      {"exchange gain of an invoice", "EVAL(bItem, \"RECH\", \"D\", \"R\", \"RE-4\", 119, 100, 0, 0, -3, \"USD\", 80, 0)",
       "cStSH := \" \", buchAdd(\"DW\", \"10000\", \"2660\", -3, \"\", 0, \"K\", \"\", 0)", "Buch_Zahl()",
       "100.00/0.00/0.00/0.00 80.00/0.00/0.00", "-"},
      {"exchange loss of an invoice", "EVAL(bItem, \"RECH\", \"D\", \"R\", \"RE-5\", 119, 100, 0, 0, 3, \"USD\", 80, 0)",
       "cStSH := \" \", buchAdd(\"DQ\", \"2150\", \"10000\", 3, \"\", 0, \"K\", \"\", 0)", "Buch_Zahl()",
       "100.00/0.00/0.00/0.00 80.00/0.00/0.00", "-"},
      // ... that of another item the difference negated
      {"exchange difference of a credit note",
       "EVAL(bItem, \"RECH\", \"D\", \"G\", \"GU-6\", 50, 40, 0, 0, -3, \"USD\", 30, 0)",
       "cStSH := \" \", buchAdd(\"DQ\", \"2150\", \"10000\", 3, \"\", 0, \"K\", \"\", 0)", "Buch_Zahl()",
       "40.00/0.00/0.00/0.00 30.00/0.00/0.00", "-"},
      {"payment of an archived item",
       "EVAL(bItem, \"ALTR\", \"D\", \"R\", \"RE-7\", 119, 119, 0, 0, 0, \"\", 0, 0)",
       "cStSH := \" \", buchAdd(\"DZ\", \"1200\", \"10000\", 119, \"\", 0, \"Z\", \"\", 0)", "Buch_Zahl()",
       "0.00/0.00/0.00/0.00 0.00/0.00/0.00", "-"},
      {"credit-note offset of a payment run",
       "EVAL(bItem, \"RECH\", \"D\", \"R\", \"RE-8\", 119, 0, 0, 30, 0, \"\", 0, 0)",
       "cStSH := \" \", cBelNr := \"RE-8\", cBuchArt := \"OP \", buchAdd(\"DC\", \"\", \"\", 30, \"\", 0, "
       "\"Rg-Ausgleich KTO 10000\", \"\", 0)",
       "Buch_OPLauf()", "0.00/0.00/0.00/0.00 0.00/0.00/0.00", "-"},
      {"returned debit: the payment back, the item archived",
       "EVAL(bItem, \"RECH\", \"D\", \"R\", \"RE-9\", 119, 0, 0, 0, 0, \"USD\", 0, 0)",
       "cStSH := \" \", buchAdd(\"DH\", \"10000\", \"1200\", 119, \"\", 0, \"R\", \"USD\", 100)", "Buch_RueckZahl()", "-",
       "119.00/0.00/0.00/0.00 100.00/0.00/0.00"},
  };
  for (const OpFall& f : faelle) {
    SCOPED_TRACE(f.name);
    // the number of the item from its setup text
    const std::string item = f.item;
    const auto a = item.find("\"D\", \"") + 6;
    const std::string fart = item.substr(a, 1);
    const auto nrA = item.find('"', a + 4) + 1;
    const std::string nr = item.substr(nrA, item.find('"', nrA) - nrA);
    const std::string zeige = "\"D\", \"" + fart + "\", \"" + nr + "\", \"10000\")";
    auto r = eval({kOp, item, "cRechNr := \"" + nr + "\", " + f.zeile, f.funktion, "EVAL(bStorno)",
                   "EVAL(bZeige, \"RECH\", " + zeige, "EVAL(bZeige, \"ALTR\", " + zeige, "ALIAS()"});
    ASSERT_EQ(r.size(), 8u) << output_;
    EXPECT_EQ(r[1], ".t.") << output_;
    EXPECT_EQ(r[2], ".t.") << output_;
    EXPECT_EQ(r[3], ".t.") << output_;
    EXPECT_EQ(r[4], "0") << output_;
    EXPECT_EQ(r[5], "\"" + std::string(f.rech) + "\"") << output_;
    EXPECT_EQ(r[6], "\"" + std::string(f.altr) + "\"") << output_;
    hledgerPruefen();
  }
}

// An invoice with a payment on it stays with its booking; once the payment
// is reversed, the invoice goes, with its split lines.
TEST_F(OpRueck, InvoiceGoesOnlyWhenNothingIsPaid) {
  auto r = eval({kOp, "cRechNr := \"RE-20\", cStSH := \"H\", buchAdd(\"DR\", \"10000\", \"8400\", 119, \"3\", 19, \"R\", \"\", 0), nR := BUCH->(RECNO())",
                 "EVAL(bItem, \"RECH\", \"D\", \"R\", \"RE-20\", 119, 0, 0, 0, 0, \"\", 0, 0)",
                 "SPLIT->(DBAPPEND()), SPLIT->ART := \"D\", SPLIT->FART := \"R\", SPLIT->NUMMER := \"RE-20\", "
                 "SPLIT->ST_SCHL := \"3\", SPLIT->BETRAG := 119, SPLIT->(DBUNLOCK())",
                 "cStSH := \" \", buchAdd(\"DZ\", \"1200\", \"10000\", 50, \"\", 0, \"Z\", \"\", 0), nZ := BUCH->(RECNO()), "
                 "QXSEEK(\"RECH\", 1, EVAL(bKey, \"D\", \"R\", \"RE-20\", \"10000\")), RECH->(RLOCK()), RECH->BIS_ZAHL := 50, "
                 "RECH->(DBUNLOCK())",
                 "BUCH->(DBGOTO(nR)), Stor_Rech()", "EVAL(bZeige, \"RECH\", \"D\", \"R\", \"RE-20\", \"10000\")",
                 "BUCH->(DBGOTO(nZ)), IF(Buch_Zahl(), EVAL(bStorno), -1)",
                 "BUCH->(DBGOTO(nR)), IF(Stor_Rech(), EVAL(bStorno), -1)",
                 "EVAL(bZeige, \"RECH\", \"D\", \"R\", \"RE-20\", \"10000\")",
                 "nS := 0, SPLIT->(DBEVAL({|| nS := nS + IF(TRIM(NUMMER) == \"RE-20\", 1, 0)})), nS"});
  ASSERT_EQ(r.size(), 11u) << output_;
  EXPECT_EQ(r[5], ".f.") << output_;
  EXPECT_EQ(r[6], "\"50.00/0.00/0.00/0.00 0.00/0.00/0.00\"") << output_;
  EXPECT_EQ(r[7], "0") << output_;
  EXPECT_EQ(r[8], "0") << output_;
  EXPECT_EQ(r[9], "\"-\"") << output_;
  EXPECT_EQ(r[10], "0") << output_;
  hledgerPruefen();
}

// An item is removed only when each of its paid parts is nothing, it is in
// no payment run and not blocked: parts that add up to 0 still hold it.
TEST_F(OpRueck, StorRechRefusesAnItemWithAnythingOnIt) {
  struct OpHalt {
    const char* name;
    const char* setzen;
  };
  const OpHalt faelle[] = {
      {"parts cancelling out", "RECH->BIS_ZAHL := 5, RECH->BIS_SONS := -5"},
      {"a clearing on an over-payment", "RECH->BIS_GUT := 10"},
      {"a foreign part", "RECH->FW_BIS_ZAH := 1"},
      {"a payment run", "RECH->RSACHBE := \"001\""},
      {"blocked", "RECH->GESPERRT := \"J\""},
      {"nothing", "RECH->BIS_ZAHL := 0"},
  };
  int i = 0;
  for (const OpHalt& f : faelle) {
    SCOPED_TRACE(f.name);
    const std::string nr = "UE-" + std::to_string(++i);
    // an over-payment item made by an open-item booking: found by the voucher number
    auto r = eval({kOp, "cRechNr := \"\", cBelNr := \"" + nr +
                            "\", cStSH := \" \", buchAdd(\"DO\", \"1200\", \"10000\", 40, \"\", 0, \"U\", \"\", 0)",
                   "EVAL(bItem, \"RECH\", \"D\", \"Z\", \"" + nr + "\", 40, 0, 0, 0, 0, \"\", 0, 0)",
                   "RECH->(RLOCK()), " + std::string(f.setzen) + ", RECH->(DBUNLOCK())", "Stor_Rech()",
                   "QXSEEK(\"RECH\", 1, EVAL(bKey, \"D\", \"Z\", \"" + nr + "\", \"10000\"))"});
    ASSERT_EQ(r.size(), 6u) << output_;
    const bool frei = std::string(f.name) == "nothing";
    EXPECT_EQ(r[4], frei ? ".t." : ".f.") << output_;
    EXPECT_EQ(r[5], frei ? "\"EOF()\"" : "\"\"") << output_;
  }
}

}  // namespace
}  // namespace qx::fibu::test
