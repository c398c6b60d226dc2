// The reversal of a split payment booking: a debtor split payment ("DS ")
// is posted through buchAdd under one split number, its lines are copied
// into the marker table as the reversal form copies them, and stor_DS
// reverses it.  The items must hold what they held before the booking, the
// lines must be gone and the totals equal those rebuilt from the journal;
// a refused booking changes nothing.
#include "qxfibu/storno/storno_testutil.h"

#include "platform/lang/classes.h"
#include "platform/lang/vars.h"

namespace qx::fibu::test {
namespace {

using SplitStorno = OhneBuchungen<StornoDemo>;

// bZeile(art, soll, haben, betrag, rechnr, text): one line of the split
// booking, posted and copied into ZWIBUCH.
const std::string kSplit = kOp +
                           ", cBuchArt := \"DS \", cSplitNr := \"START\", cStSH := \" \""
                           ", bZeile := {|p1, p2, p3, p4, p5, p6| cRechNr := p5, buchAdd(p1, p2, p3, p4, \"\", 0, p6, \"\", 0), "
                           "n := BUCH->(RECNO()), ZWIBUCH->(DBAPPEND()), AEVAL({\"ART\", \"BUCH_ART\", \"SPLITNR\", \"SOLL\", "
                           "\"HABEN\", \"BETRAG\", \"FW_BETRAG\", \"FW_KODE\", \"RECH_NR\", \"BEL_NR\", \"BUCH_TEXT\"}, {|f| "
                           "ZWIBUCH->(FIELDPUT(FIELDPOS(f), BUCH->(FIELDGET(FIELDPOS(f)))))}), ZWIBUCH->PERIODE := STR(n, 6), "
                           "ZWIBUCH->(DBUNLOCK()), n}"
                           ", bReste := {|| nL := 0, BUCH->(DBEVAL({|| nL := nL + IF(SPLITNR == cSplitNr, 1, 0)})), nL}"
                           ", bMarken := {|| cM := \"\", ZWIBUCH->(DBEVAL({|| cM := cM + IF(\"*?*\" $ BUCH_TEXT, \"M\", \"-\")})), cM}";

struct SplitFall {
  const char* name;
  const char* posten;   // the items as the booking left them
  const char* zeilen;   // bZeile calls after the payment line
  const char* ergebnis; // stor_DS
  const char* rech;     // bZeige RECH of the item D/fart/nummer
  const char* altr;
  const char* reste;    // lines of the booking left in the journal
  const char* marken;   // refusal marks of the marker rows
  const char* nummer;
  const char* fart;
};

TEST_F(SplitStorno, EachLineComesOffItsItemAndTheBookingGoes) {
  const SplitFall faelle[] = {
      {"payment and discount on an open invoice", "EVAL(bItem, \"RECH\", \"D\", \"R\", \"RE-1\", 102, 100, 2, 0, 0, \"\", 0, 0)",
       "EVAL(bZeile, \"DA\", \"\", \"\", 100, \"RE-1\", \"Zahlung KTO 10000\") + "
       "EVAL(bZeile, \"DS\", \"8736\", \"10000\", 2, \"RE-1\", \"Skonto\")",
       "0", "0.00/0.00/0.00/0.00 0.00/0.00/0.00", "-", "0", "", "RE-1", "R"},
      {"the invoice settled and archived", "EVAL(bItem, \"ALTR\", \"D\", \"R\", \"RE-2\", 102, 100, 2, 0, 0, \"\", 0, 0)",
       "EVAL(bZeile, \"DA\", \"\", \"\", 100, \"RE-2\", \"Zahlung KTO 10000\") + "
       "EVAL(bZeile, \"DS\", \"8736\", \"10000\", 2, \"RE-2\", \"Skonto\")",
       "0", "0.00/0.00/0.00/0.00 0.00/0.00/0.00", "-", "0", "", "RE-2", "R"},
      {"an item found nowhere", "EVAL(bItem, \"RECH\", \"D\", \"R\", \"RE-3\", 102, 100, 0, 0, 0, \"\", 0, 0)",
       "EVAL(bZeile, \"DA\", \"\", \"\", 100, \"RE-3\", \"Zahlung KTO 10000\") + "
       "EVAL(bZeile, \"DA\", \"\", \"\", 5, \"RE-FEHLT\", \"Zahlung KTO 10000\")",
       "1", "100.00/0.00/0.00/0.00 0.00/0.00/0.00", "-", "3", "--M", "RE-3", "R"},
      {"an over-payment item made by the booking", "EVAL(bItem, \"RECH\", \"D\", \"Z\", \"B-1\", 50, 0, 0, 0, 0, \"\", 0, 0)",
       "EVAL(bZeile, \"D\" + CHR(154), \"\", \"\", 50, \"\", \"Ueberzahlung KTO 10000\")", "0", "-", "-", "0", "", "B-1",
       "Z"},
      {"an over-payment item cleared since", "EVAL(bItem, \"RECH\", \"D\", \"Z\", \"B-1\", 50, 0, 0, 10, 0, \"\", 0, 0)",
       "EVAL(bZeile, \"D\" + CHR(154), \"\", \"\", 50, \"\", \"Ueberzahlung KTO 10000\")", "1",
       "0.00/0.00/10.00/0.00 0.00/0.00/0.00", "-", "2", "--", "B-1", "Z"},
      // the rebate of -3 had added 3, the exchange gain of the invoice -1.5
      {"a rebate and an exchange gain", "EVAL(bItem, \"RECH\", \"D\", \"R\", \"RE-5\", 119, 100, 0, 0, 1.5, \"\", 0, 0)",
       "EVAL(bZeile, \"D%\", \"8736\", \"10000\", -3, \"RE-5\", \"Rabatt\") + "
       "EVAL(bZeile, \"DW\", \"10000\", \"2660\", -1.5, \"RE-5\", \"Kurs\")",
       "0", "100.00/0.00/0.00/0.00 0.00/0.00/0.00", "-", "0", "", "RE-5", "R"},
      {"a line of another kind", "EVAL(bItem, \"RECH\", \"D\", \"R\", \"RE-6\", 102, 100, 0, 0, 0, \"\", 0, 0)",
       "EVAL(bZeile, \"DA\", \"\", \"\", 100, \"RE-6\", \"Zahlung KTO 10000\") + "
       "EVAL(bZeile, \"KR\", \"10000\", \"8400\", 1, \"RE-6\", \"R\")",
       "1", "100.00/0.00/0.00/0.00 0.00/0.00/0.00", "-", "3", "---", "RE-6", "R"},
  };
  for (const SplitFall& f : faelle) {
    SCOPED_TRACE(f.name);
    const std::string zeige = "\"D\", \"" + std::string(f.fart) + "\", \"" + f.nummer + "\", \"10000\")";
    auto r = eval({kSplit, f.posten,
                   "cBelNr := \"B-1\", EVAL(bZeile, \"DZ\", \"1200\", \"10000\", 150, \"\", \"Zahlung\") > 0",
                   std::string(f.zeilen) + " > 0", "ZWIBUCH->(DBGOTOP()), stor_DS()", "EVAL(bZeige, \"RECH\", " + zeige,
                   "EVAL(bZeige, \"ALTR\", " + zeige, "EVAL(bReste)", "EVAL(bMarken)",
                   "ZWIBUCH->(EOF()) .OR. ZWIBUCH->(DELETED())"});
    ASSERT_EQ(r.size(), 10u) << output_;
    for (std::size_t i : {1u, 2u, 3u}) EXPECT_EQ(r[i], ".t.") << i << "\n" << output_;
    EXPECT_EQ(r[4], f.ergebnis) << output_;
    EXPECT_EQ(r[5], "\"" + std::string(f.rech) + "\"") << output_;
    EXPECT_EQ(r[6], "\"" + std::string(f.altr) + "\"") << output_;
    EXPECT_EQ(r[7], f.reste) << output_;
    if (*f.marken) {
      EXPECT_EQ(r[8], "\"" + std::string(f.marken) + "\"") << output_;
    }
    hledgerPruefen();
  }
}

// The split display's cells in a form's paint list: each cell handled in
// its order takes its colour from the nearest cell before it.  An entry
// holds a caption (nullptr: a number in the list, no element); colours and
// result lengths of the cells handled ("-" for an entry not handled).
using lang::Value;

struct GraFall {
  const char* name;
  std::vector<const char*> captions;
  const char* farben;  // cargo after the call, per entry, comma-separated
  const char* laengen; // Len() of the returned array, per entry
};

TEST(SplitAnzeige, CellsTakeTheirGroupsColourAndSwitchAtEachNewGroup) {
  static const lang::ClassDef& zelle = lang::ClassBuilder<>("QxTestSplitZelle").var("caption").var("cargo").build();
  static const lang::ClassDef& dialog = lang::ClassBuilder<>("QxTestSplitDialog").var("aPaint").build();
  static const lang::ClassDef& form = lang::ClassBuilder<>("QxTestSplitForm").var("HauptDialog").build();
  const GraFall faelle[] = {
      {"neutral cell, a group, the same group, the next group", {"/S", "/SA", "/SA", "/SB"}, "6,2,2,12", "2,2,2,3"},
      {"the first cell and a group after a neutral cell", {"/SA", "", "/SA", "/SB", "/S  ", "/SB"}, "2,6,2,12,6,2",
       "2,2,2,3,2,2"},
      {"other entries between the cells are passed over", {"/SA", nullptr, "Titel", "/SB", "/SB", "/SC"},
       "2,-,-,12,12,2", "2,-,-,3,2,3"},
  };
  for (const GraFall& f : faelle) {
    SCOPED_TRACE(f.name);
    lang::PrivateScope scope;
    std::vector<Value> eintraege;
    for (const char* c : f.captions) {
      if (!c) {
        eintraege.push_back(Value(7));
        continue;
      }
      Value z(zelle.instantiate());
      lang::objectSet(z, "caption", Value(c));
      eintraege.push_back(z);
    }
    Value d(dialog.instantiate()), o(form.instantiate());
    lang::objectSet(d, "aPaint", Value::array(eintraege));
    lang::objectSet(o, "HauptDialog", d);
    lang::declarePrivate("oProjekt", o);
    std::string farben, laengen;
    for (std::size_t i = 0; i < eintraege.size(); ++i) {
      if (i) farben += ",", laengen += ",";
      const std::string c = f.captions[i] ? f.captions[i] : "";
      if (!eintraege[i].isObject() || !(c.empty() || c.starts_with("/S"))) {
        farben += "-", laengen += "-";
        continue;
      }
      const Value r = lang::callFunction("Buch_GraSplit", {eintraege[i]});
      farben += std::to_string(lang::objectGet(eintraege[i], "cargo").asInt());
      laengen += std::to_string(r.arr().items.size());
      if (r.arr().items.size() == 3) {
        const Value& dritte = r.arr().items[2];
        ASSERT_TRUE(dritte.isArray());
        EXPECT_EQ(dritte.arr().items[1].arr().items[1].asDouble(), 0.7);
      }
    }
    EXPECT_EQ(farben, f.farben);
    EXPECT_EQ(laengen, f.laengen);
  }
}

// A cell of no running form, or not in its paint list, starts a group.
TEST(SplitAnzeige, ACellOutsideThePaintListStartsAGroup) {
  static const lang::ClassDef& zelle = lang::ClassBuilder<>("QxTestSplitZelle2").var("caption").var("cargo").build();
  Value z(zelle.instantiate());
  lang::objectSet(z, "caption", Value("/SB"));
  const Value r = lang::callFunction("Buch_GraSplit", {z});
  EXPECT_EQ(lang::objectGet(z, "cargo").asInt(), 2);
  EXPECT_EQ(r.arr().items.size(), 2u);
  EXPECT_EQ(r.arr().items[0].asInt(), 2);
}

}  // namespace
}  // namespace qx::fibu::test
