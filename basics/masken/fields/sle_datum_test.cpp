// A form entry field bound to a table's date field (type D) shows the date
// in the field's date form and stores a typed date as a date; a date kept
// as an 8-character text goes on as before.
#include <gtest/gtest.h>

#include "basics/masken/fields/fields_testutil.h"
#include "platform/table/workarea.h"

namespace qx::fields {
namespace {

class DateField : public test::EntryFormTest {
 protected:
  void SetUp() override {
    EntryFormTest::SetUp();
    lang::eval("DBCREATE('C:\\QX5\\TEMP\\TERMIN', {{'DATUM','D',8,0},{'TEXTDAT','C',8,0}})");
    lang::eval("DBUSEAREA(.T., , 'C:\\QX5\\TEMP\\TERMIN', 'TERMIN')");
    lang::eval("DBAPPEND(), TERMIN->DATUM := STOD('20240315'), TERMIN->TEXTDAT := '20240315'");
  }
  void TearDown() override {
    table::closeAll();
    EntryFormTest::TearDown();
  }
  static std::string mask(const char* binding, const char* extra) {
    return std::string("[HAUPTMASKE]\nPOSSIZE={{100,100},{600,400}}\n[FELD]\nOBJEKT=\"EM_SLE\"\nEINGABEFELD=") + binding +
           "\n" + extra;
  }
};

TEST_F(DateField, ShowsAndStoresTheDateOfADateFieldAndOfAnEightCharacterText) {
  struct Fall {
    const char* binding;
    const char* extra;
    const char* storedType;  // VALTYPE of the stored value
    const char* stored;      // the stored value as DTOS or text
  } faelle[] = {
      {"TERMIN->DATUM", "", "D", "20231224"},
      {"TERMIN->DATUM", ":cPict = \"D()\"\n", "D", "20231224"},
      {"TERMIN->TEXTDAT", ":cPict = \"D()\"\n", "C", "20231224"},
      {"dTermin", "", "D", "20231224"},  // a date variable likewise
  };
  bind("dTermin", Value());
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::string(f.binding) + " " + f.extra);
    lang::eval("TERMIN->DATUM := STOD('20240315'), TERMIN->TEXTDAT := '20240315', dTermin := STOD('20240315')");
    lang::getVariable("aSeen").arr().items.clear();
    const std::string held = std::string("IF(VALTYPE(") + f.binding + ") == 'D', DTOS(" + f.binding + "), " + f.binding + ")";
    run(mask(f.binding, f.extra),
        {seeStep("oProjekt:oEmask:aEingabeFelder[1]:editBuffer"), Value("24122023"), Value(13),
         seeStep("oProjekt:oEmask:aEingabeFelder[1]:editBuffer"), seeStep("VALTYPE(" + std::string(f.binding) + ")"),
         seeStep(held), Value(27)});
    EXPECT_EQ(seen(), (std::vector<std::string>{"\"15.03.2024\"", "\"24.12.2023\"",
                                                "\"" + std::string(f.storedType) + "\"", "\"" + std::string(f.stored) + "\""}));
  }
}

// The literal a field steps over by itself (a date's dot, the "/" of the
// picture 9999/99), typed by the clerk too, is taken once: "06.05.2024" is
// the 6th of May, "2024/05" is May 2024, as are the same without them.
TEST_F(DateField, TheDotsAndSlashesTypedWithTheValueAreTakenOnce) {
  struct Fall {
    const char* extra;
    const char* vorher;
    const char* getippt;
    const char* gehalten;
  } faelle[] = {
      {":cPict = \"D()\"\n", "20240315", "06.05.2024", "\"20240506\""},
      {":cPict = \"D()\"\n", "20240315", "06052024", "\"20240506\""},
      {":cPict = \"9999/99\"\n:nFlg = 7\n", "2024/03", "2024/05", "\"2024/05\""},
      {":cPict = \"9999/99\"\n:nFlg = 7\n", "2024/03", "202405", "\"2024/05\""},
      // the month first: its slash typed ahead of the picture's, the text
      // kept as typed for the program's period reader
      {":cPict = \"9999/99\"\n:nFlg = 7\n", "2024/03", "05/2024", "\"05/2024\""},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::string(f.extra) + f.getippt);
    bind("cWert", Value(std::string(f.vorher)));
    lang::getVariable("aSeen").arr().items.clear();
    run(mask("cWert", f.extra), {Value(std::string(f.getippt)), Value(13), seeStep("cWert"), Value(27)});
    EXPECT_EQ(seen(), (std::vector<std::string>{f.gehalten}));
  }
}

// A date field the clerk left as it was shown is not written back when the
// form ends: a date the first field's check set meanwhile (and then ended
// the form with 9) stays.
TEST_F(DateField, ADateLeftAsShownKeepsWhatTheFormsCheckSet) {
  bind("cCode", Value(std::string("  ")));
  bind("cTermin", Value(std::string("20240315")));
  run("[HAUPTMASKE]\nPOSSIZE={{100,100},{600,400}}\n[CODE]\nOBJEKT=\"EM_SLE\"\nEINGABEFELD=cCode\n"
      ":UPR_NachEingabe = \"(cTermin := '20240501', 9)\"\n[FELD]\nOBJEKT=\"EM_SLE\"\nEINGABEFELD=cTermin\n:cPict = \"D()\"\n",
      {Value(std::string("N3")), Value(13)});
  EXPECT_EQ(lang::eval("cTermin").text(), "20240501");
}

// An empty date shows as an empty date form and stays empty when passed.
TEST_F(DateField, AnEmptyDateStaysEmpty) {
  lang::eval("TERMIN->DATUM := CTOD('')");
  run(mask("TERMIN->DATUM", ""), {seeStep("EMPTY(oProjekt:oEmask:aEingabeFelder[1]:editBuffer) .OR. "
                                          "ALLTRIM(oProjekt:oEmask:aEingabeFelder[1]:editBuffer) == '.  .'"),
                                  Value(13), seeStep("VALTYPE(TERMIN->DATUM)"), seeStep("EMPTY(TERMIN->DATUM)"),
                                  Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{".t.", "\"D\"", ".t."}));
}

}  // namespace
}  // namespace qx::fields
