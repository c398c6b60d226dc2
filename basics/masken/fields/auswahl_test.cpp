// Check boxes and radio buttons in a running form: keys mark, the mark is
// stored by the value's type and the SET expressions, groups stay exclusive.
#include <gtest/gtest.h>

#include "basics/masken/fields/fields_testutil.h"

namespace qx::fields {
namespace {

class Choice : public test::EntryFormTest {};

std::string section(const char* rubric, const char* kind, const char* binding, const char* extra = "") {
  return std::string("[") + rubric + "]\nOBJEKT=\"EM_" + kind + "\"\n" +
         (binding[0] ? std::string("EINGABEFELD=") + binding + "\n" : std::string()) + "CAPTION=\"" + rubric + "\"\n" +
         extra;
}

TEST_F(Choice, KeysMarkAndStoreByTypeAndSet) {
  bind("cJN", Value("N"));
  bind("nZahl", Value(1));
  bind("cListe", Value("B"));
  bind("nWahl", Value(1));
  const std::string m = "[HAUPTMASKE]\nPOSSIZE={{100,100},{600,400}}\n" + section("JN", "CHECKBOX", "cJN") +
                        section("ZAHL", "CHECKBOX", "nZahl") + section("LISTE", "CHECKBOX", "cListe", "SET = \"=$A\"\n") +
                        "[GRUPPE]\nOBJEKT=\"DIALOG\"\n" + section("R1", "RADIOBUTTON", "nWahl", "SET = 1\n") +
                        section("R2", "RADIOBUTTON", "", "SET = 2\n");
  run(m, {Value(32), Value(9), Value("n"), Value(9), Value("j"), Value(9),
          seeStep("{cJN, nZahl, cListe, oProjekt:oEmask:aEingabeFelder[4]:getData()}"), Value(9), Value(32),
          seeStep("{nWahl, oProjekt:oEmask:aEingabeFelder[4]:getData(), oProjekt:oEmask:aEingabeFelder[5]:getData()}"),
          Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"{\"J\",0,\"BA\",.t.}", "{2,.f.,.t.}"}));
}

}  // namespace
}  // namespace qx::fields

namespace qx::fields {
namespace {

class MultiLine : public test::EntryFormTest {};

TEST_F(MultiLine, DownLeavesOnlyFromTheLastLineAndStoresTheText) {
  bind("cText", Value("Text"));
  bind("b", Value("b"));
  const std::string m = "[HAUPTMASKE]\nPOSSIZE={{100,100},{600,400}}\n[M]\nOBJEKT=\"EM_MLE\"\nEINGABEFELD=cText\n"
                        "POSSIZE={{1,1},{30,3}}\n[S]\nOBJEKT=\"EM_SLE\"\nEINGABEFELD=b\n";
  run(m, {Value(65576), seeStep("{oProjekt:oEmask:oLastFocus:cRubrik, cText}"), Value("ab"), Value(65576),
          seeStep("{oProjekt:oEmask:oLastFocus:cRubrik, cText}"), Value(27)});
  // The first Down after entering stays (and stores the unchanged text: no
  // write); after typing, Down on the last line leaves with the text stored.
  EXPECT_EQ(seen(), (std::vector<std::string>{"{\"M\",\"Text\"}", "{\"S\",\"abText\"}"}));
}

}  // namespace
}  // namespace qx::fields
