// The single-line field in a running form: typed keys give the buffers and
// stored values of each picture kind, and untouched fields keep their data.
#include "basics/masken/fields/sle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "basics/masken/fields/fields_testutil.h"
#include "platform/lang/textutil.h"

namespace qx::fields {
namespace {

using test::arr;
using test::step;

class Sle : public test::EntryFormTest {};

// The whole mask is one text: the main section first, then the field sections in the order given,
// which is also the order the tests count on in aEingabeFelder[n].
std::string maskWith(const std::string& sections) {
  return "[HAUPTMASKE]\nPOSSIZE={{100,100},{600,400}}\n" + sections;
}

// The binding goes in unquoted, as a name. Sections are joined without a separator, so every line
// passed in `extra` must end with its own newline, or the next "[RUBRIC]" would stick to it.
std::string field(const char* rubric, const char* binding, const char* extra = "") {
  return std::string("[") + rubric + "]\nOBJEKT=\"EM_SLE\"\nEINGABEFELD=" + binding + "\n" + extra;
}

// Each case opens a one-field form on a start value, types, and logs buffer and variable while the
// form is still open. The two differ by design: for the date, the typed 24122023 shows as
// "24.12.2023" and is held as "20231224"; for the number, "12,5" fills a buffer of 8 characters
// and is held as 12.5.
TEST_F(Sle, TypedKeysGiveBufferAndStoredValueByPicture) {
  struct Case {
    const char* what;
    Value start;
    const char* keys;  // extra keys: member text of a field section
    std::vector<Value> typed;
    const char* buffer;
    // Written as the log prints a value: texts with their quotes and padding, numbers bare. The
    // buffer column has no quotes, they are added in the comparison.
    const char* stored;
  } cases[] = {
      {"upper case", Value("          "), ":nFlg = 10\n:cPict = \"@!\"\n", {Value("abc")}, "ABC", "\"ABC       \""},
      {"number", lang::valueOfText("0.00"), ":nFlg = 8\n:nKomma = 2\n", {Value("12,5")}, "12,5    ", "12.5"},
      {"date", Value("20240101"), ":cPict = \"D()\"\n", {Value("24122023")}, "24.12.2023", "\"20231224\""},
      {"week", Value("202401"), ":cPict = \"KW()\"\n", {Value("122024")}, "12/2024", "\"202412\""},
      {"yes/no", Value("N"), ":cPict = \"J()\"\n", {Value(65582), Value("x"), Value("j")}, "J", "\"J\""},
      {"password", Value("        "), ":nFlg = 8\n:cPict = \"P()\"\n", {Value("geheim")}, "GEHEIM", "\"GEHEIM  \""},
      {"time number", Value(8.3), ":cPict = \"Z()\"\n", {Value("9:15")}, "9:15 ", "9.15"},
      {"time text", Value("0830"), ":cPict = \"Z()\"\n", {Value("10:45")}, "10:45", "\"1045\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lang::PrivateScope scope;
    bind("xFeld", c.start);
    // The log outlives a pass, and the checks count its entries, so it starts empty for every
    // case.
    lang::getVariable("aSeen").arr().items.clear();
    std::vector<Value> steps = c.typed;
    // Both readings have to come before the Esc, which puts the start value back into xFeld. Their
    // order fixes s[0] as the buffer and s[1] as the stored value.
    steps.push_back(seeStep("oProjekt:oEmask:aEingabeFelder[1]:editBuffer"));
    steps.push_back(seeStep("xFeld"));
    steps.push_back(Value(27));
    run(maskWith(field("FELD", "xFeld", c.keys)), steps);
    // Esc left the form: the start value is back.
    EXPECT_EQ(Variable2Text(lang::getVariable("xFeld")), Variable2Text(c.start));
    const std::vector<std::string> s = seen();
    // Stops here if a step did not run, since the next lines index both entries.
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0], "\"" + std::string(c.buffer) + "\"");
    EXPECT_EQ(s[1], c.stored);
  }
}

// An amount field with the German picture "@E": what the clerk types with
// thousands points and a decimal comma is the number, it shows as
// 1.190,00; a text that is no German amount (a decimal point) is refused
// with a message that says how to type it, the field keeps the focus and
// stores no guess.
TEST_F(Sle, GermanAmountsAreTypedAndShownWithPointsAndComma) {
  // The message boxes shown, answered at once; the other dialogs as before.
  struct Boxes : DialogHooks {
    // Filled while the object is built, so it holds the hooks in force before this object is
    // installed. Installing first would make it point to itself and the forwarding calls below
    // would never end.
    DialogHooks* before = dialogHooks();
    std::vector<std::string> texts;
    // Puts the former hooks back even when the test leaves by an exception; otherwise the
    // installed pointer would outlive this local object.
    ~Boxes() override { installDialogHooks(before); }
    void crtBoxWrite(const Value& v, int r, int c, std::string_view t, int x, int y) override {
      before->crtBoxWrite(v, r, c, t, x, y);
    }
    void crtBoxClose() override { before->crtBoxClose(); }
    // Not forwarded: the text is kept for the comparison and 1 is returned at once, so the
    // scripted form goes on without waiting for an answer.
    Value messageBox(std::string_view text, const Value&) override {
      texts.emplace_back(text);
      return Value(1);
    }
    Value inputBox(const Value& v, std::string_view l, std::string_view t) override {
      return before->inputBox(v, l, t);
    }
    Value menu(std::string_view m) override { return before->menu(m); }
    bool taskCreate(const TaskStart& t) override { return before->taskCreate(t); }
    void pause(double s) override { before->pause(s); }
    void tone(double f, double d) override { before->tone(f, d); }
  } boxes;
  installDialogHooks(&boxes);
  const char* keys = ":nFlg = 14\n:nKomma = 2\n:cPict = \"@E\"\n";
  // An accepted amount is set right-aligned in the 14 characters of nFlg: "-12.345,5" becomes "
  // -12.345,50" and is held as -12345.50. The refused "1190.00" stays left-aligned as typed, and
  // the variable reads 0.00, neither 1190 nor a hundredfold amount.
  struct Case {
    const char* typed;
    const char* buffer;
    const char* stored;
    const char* focus;
  } cases[] = {
      {"1.190,00", "      1.190,00", "1190.00", "\"B\""},
      {"1190,00", "      1.190,00", "1190.00", "\"B\""},
      {"1190", "      1.190,00", "1190.00", "\"B\""},
      {"-12.345,5", "    -12.345,50", "-12345.50", "\"B\""},
      {"1190.00", "1190.00       ", "0.00", "\"A\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    lang::PrivateScope scope;
    bind("nBetrag", lang::valueOfText("250.00"));
    bind("b", Value("b"));
    lang::getVariable("aSeen").arr().items.clear();
    boxes.texts.clear();
    // The expected focus tells the cases apart: a refused entry keeps field A, an accepted one
    // moves on to B. That is why the mask has a second field.
    const bool refused = std::string(c.focus) == "\"A\"";
    // The same step is used twice in the script: before typing it proves how the start value
    // 250.00 is shown, after Enter how the entry was reformatted.
    const Value buffer = seeStep("oProjekt:oEmask:aEingabeFelder[1]:editBuffer");
    std::vector<Value> steps = {buffer, Value(c.typed), Value(13), buffer, seeStep("nBetrag"),
                                seeStep("oProjekt:oEmask:oLastFocus:cRubrik"), Value(27)};
    run(maskWith(field("A", "nBetrag", keys) + field("B", "b")), steps);
    EXPECT_EQ(seen(),
              (std::vector<std::string>{"\"        250,00\"", "\"" + std::string(c.buffer) + "\"", c.stored, c.focus}));
    const std::vector<std::string> message = {
        "\"1190.00\" ist kein Betrag: bitte mit Komma eingeben, z. B. 1.190,00 oder 1190,00"};
    // Accepted amounts must bring up no box at all, so the list is compared with an empty one.
    EXPECT_EQ(boxes.texts, refused ? message : std::vector<std::string>{});
  }
}

// Every numeric picture of the demo masks (with the mask's length and
// decimals) takes an amount typed with the decimal comma, as the clerk
// types it on the main keys or on the number pad: the comma enters the
// decimals, the stored number is the amount typed.
TEST_F(Sle, EveryNumericPictureOfTheDemoMasksTakesTheDecimalComma) {
  // Everything is kept as text because it is pasted back into a new mask. An empty flg or komma
  // means the section had no such line.
  struct Feld {
    std::string maske, rubrik, pict, flg, komma;
  };
  std::vector<Feld> felder;
  for (const auto& e : std::filesystem::directory_iterator(std::string(QX_SOURCE_DIR) + "/demo/QX5")) {
    const std::string name = e.path().filename().string();
    // The length is tested first: for a shorter name, size() - 4 would wrap round and substr would
    // throw. The ending is compared in capitals only.
    if (name.size() < 4 || name.substr(name.size() - 4) != ".MSK") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::string zeile;
    Feld f{name, "", "", "", ""};
    // Closes the section collected in f and keeps it if it is numeric. "99999.99" qualifies, as it
    // has ".9" and only permitted characters; "9999/99" does not, because of the slash.
    auto fertig = [&] {
      // Numeric: a picture of nines with decimals, or the German amount.
      const bool zahl = f.pict == "@E" || (f.pict.find(".9") != std::string::npos &&
                                           f.pict.find_first_not_of("9.@X ") == std::string::npos);
      if (zahl) felder.push_back(f);
    };
    while (std::getline(in, zeile)) {
      // The file is read in binary mode, so the carriage return of a CR LF line end can still be
      // there and would spoil the values.
      if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
      if (!zeile.empty() && zeile[0] == '[') {
        fertig();
        // A fresh record for each section, so a picture or length cannot carry over to a following
        // section that has none. For "[PREIS]" the bracket is found at 6 and five characters are
        // taken.
        f = Feld{name, zeile.substr(1, zeile.find(']') - 1), "", "", ""};
        continue;
      }
      const std::size_t gleich = zeile.find('=');
      if (gleich == std::string::npos) continue;
      std::string key = textutil::trim(zeile.substr(0, gleich)), wert = textutil::trim(zeile.substr(gleich + 1));
      key = textutil::upperAscii(key);
      // Takes off the first and last character, the quotes: "\"@E\"" gives @E. The length test
      // keeps size() - 2 from wrapping.
      if (key == ":CPICT" && wert.size() >= 2) f.pict = wert.substr(1, wert.size() - 2);
      if (key == ":NFLG") f.flg = wert;
      if (key == ":NKOMMA") f.komma = wert;
    }
    // The last section has no header after it to close it.
    fertig();
  }
  // Without a minimum, an empty list would let the loops below pass without testing anything.
  ASSERT_GE(felder.size(), 10u);
  struct Getippt {
    std::vector<Value> keys;
    const char* stored;
  };
  // The last row sends the comma as the key code 44 between two texts instead of inside one, and
  // must still give 7.25.
  const Getippt getippt[] = {
      {{Value("100,00")}, "100.0000"},
      {{Value("119,00")}, "119.0000"},
      {{Value("12,5")}, "12.5000"},
      {{Value("7"), Value(44), Value("25")}, "7.2500"},
  };
  for (const Feld& f : felder) {
    for (const Getippt& g : getippt) {
      SCOPED_TRACE(f.maske + " " + f.rubrik + " \"" + f.pict + "\" typed " + Variable2Text(Value::array(g.keys)));
      lang::PrivateScope scope;
      bind("nBetrag", lang::valueOfText("0.00"));
      bind("b", Value("b"));
      lang::getVariable("aSeen").arr().items.clear();
      std::string keys = ":cPict = \"" + f.pict + "\"\n";
      // Written only if the demo mask has the line, so that otherwise the field works with its own
      // default, as it does in that mask.
      if (!f.flg.empty()) keys += ":nFlg = " + f.flg + "\n";
      if (!f.komma.empty()) keys += ":nKomma = " + f.komma + "\n";
      std::vector<Value> steps = g.keys;
      // Tab leaves field A for B, so the amount is read after the field has been left, not in the
      // middle of typing.
      steps.push_back(Value(9));
      // STR with four decimals brings the results of all pictures to one form: 119 reads
      // "119.0000" whether the picture has two decimals or more.
      steps.push_back(seeStep("ALLTRIM(STR(nBetrag, 20, 4))"));
      steps.push_back(Value(27));
      run(maskWith(field("A", "nBetrag", keys.c_str()) + field("B", "b")), steps);
      EXPECT_EQ(seen(), std::vector<std::string>{"\"" + std::string(g.stored) + "\""});
    }
  }
}

}  // namespace
}  // namespace qx::fields

namespace qx::fields {
namespace {

using test::arr;
using test::step;

class Fields : public test::EntryFormTest {};

// The unnamed namespace blocks of a file are one and the same namespace, so these helpers need
// other names than maskWith and field above.
std::string mask(const std::string& sections) { return "[HAUPTMASKE]\nPOSSIZE={{100,100},{600,400}}\n" + sections; }
std::string sle(const char* rubric, const char* binding, const char* extra = "") {
  return std::string("[") + rubric + "]\nOBJEKT=\"EM_SLE\"\nEINGABEFELD=" + binding + "\n" + extra;
}
// A free function outside the fixtures, hence the qualified call.
Value focusName() { return test::EntryFormTest::seeStep("oProjekt:oEmask:oLastFocus:cRubrik"); }

// Each value differs from what its field would write by itself: 12 characters in a field of 5,
// small letters under "@!", two characters in a field of 6. A store on mere passing would cut,
// capitalise or pad them.
TEST_F(Fields, FieldsTheUserOnlyPassesThroughKeepTheirBytes) {
  bind("cZeit", Value("0830"));
  bind("cLang", Value("ABCDEFGHIJKL"));
  bind("cDatum", Value("20240229"));
  bind("nBetrag", lang::valueOfText("1234.5"));
  bind("cKlein", Value("abc"));
  bind("cKurz", Value("ab"));
  const std::string m = mask(sle("T", "cZeit", ":cPict = \"Z()\"\n") + sle("L", "cLang", ":nFlg = 5\n") +
                             sle("D", "cDatum", ":cPict = \"D()\"\n") + sle("N", "nBetrag") +
                             sle("U", "cKlein", ":nFlg = 6\n:cPict = \"@!\"\n") + sle("K", "cKurz", ":nFlg = 6\n"));
  std::vector<Value> steps;
  // One Tab for each of the six fields, so the last one has been left too before the values are
  // read.
  for (int i = 0; i < 6; ++i) steps.push_back(Value(9));
  steps.push_back(seeStep("{cZeit, cLang, cDatum, nBetrag, cKlein, cKurz}"));
  steps.push_back(Value(27));
  run(m, steps);
  EXPECT_EQ(seen(), std::vector<std::string>{"{\"0830\",\"ABCDEFGHIJKL\",\"20240229\",1234.5,\"abc\",\"ab\"}"});
}

// B is not editable and C is not visible, so Enter on A must land on D. The jumps to END and HOME
// likewise have to stop at D and A.
TEST_F(Fields, FocusSkipsFieldsThatCannotTakeIt) {
  bind("a", Value("a"));
  bind("b", Value("b"));
  bind("c", Value("c"));
  bind("d", Value("d"));
  const std::string m = mask(sle("A", "a") + sle("B", "b", ":editable = .F.\n") + sle("C", "c", "VISIBLE = .F.\n") +
                             sle("D", "d"));
  run(m, {focusName(), Value(13), focusName(), Value(65574), focusName(), step("EVAL", "oProjekt:oEmask:GoEdit(NIL, 0, 'END')"),
          focusName(), step("EVAL", "oProjekt:oEmask:GoEdit(NIL, 0, 'HOME')"), focusName(), Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"\"A\"", "\"D\"", "\"A\"", "\"D\"", "\"A\""}));
}

// 0 and .F. let the focus go on to B; 2 holds it on A and turns Rot on; the text "c" goes to the
// field bound to c, and 13 reaches C as well.
TEST_F(Fields, AfterInputResultDecidesWhereTheFocusGoes) {
  struct Case {
    const char* what;
    Value result;
    const char* focus;
    bool rot;
  } cases[] = {
      {"accepted", Value(0), "\"B\"", false},
      {"wrong, silent", Value(2), "\"A\"", true},
      {"jump by binding", Value("c"), "\"C\"", false},
      {"jump by number", Value(13), "\"C\"", false},
      {"refused as false", Value(false), "\"B\"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lang::PrivateScope scope;
    lang::getVariable("aSeen").arr().items.clear();
    bind("a", Value("a"));
    bind("b", Value("b"));
    bind("c", Value("c"));
    // The mask names only the variable, so one mask text serves all the results.
    bind("xErgebnis", c.result);
    const std::string m = mask(sle("A", "a", ":UPR_NachEingabe = \"xErgebnis\"\n") + sle("B", "b") + sle("C", "c"));
    run(m, {Value(13), focusName(), seeStep("oProjekt:oEmask:aEingabeFelder[1]:Rot"), Value(27)});
    EXPECT_EQ(seen(), (std::vector<std::string>{c.focus, c.rot ? ".t." : ".f."}));
  }
}

TEST_F(Fields, AfterInputNineEndsTheForm) {
  bind("a", Value("a"));
  // No Esc in the script: the form has to end through the result 9 alone.
  run(mask(sle("A", "a", ":UPR_NachEingabe = \"9\"\n")), {Value("x"), Value(13)});
  EXPECT_EQ(lang::getVariable("a").text(), "x");  // not an abort: the typed value stays
}

TEST_F(Fields, AnErrorInAnAfterInputExpressionLeavesTheMaskListening) {
  bind("a", Value("a"));
  bind("b", Value("b"));
  // The first Enter raises an error inside the expression; the form's error
  // handling reports it, and the mask still takes keys afterwards.
  bind("lFehler", Value(true));
  // IIF evaluates only the branch it chooses, so once lFehler is false the undefined function is
  // no longer called and the same mask runs through.
  const std::string m = mask(sle("A", "a", ":UPR_NachEingabe = \"IIF(lFehler, UNDEFINIERT_XYZ(), 0)\"\n") + sle("B", "b"));
  writeMask("E.MSK", m);
  gui::driver::script(arr({Value(13)}));
  // Called directly instead of through run, because the error has to reach this check.
  EXPECT_THROW(forms::QXPROJEKT(Value("E.MSK")), lang::RuntimeError);
  // Drops whatever the broken-off form left of the script, so it cannot mix with the keys of the
  // next run.
  gui::driver::clearScript();
  lang::setVariable("lFehler", Value(false));
  run(m, {Value(13), seeStep("{oProjekt:oEmask:okStopEingabe, oProjekt:oEmask:aEingabeFelder[1]:lEvent}"), focusName(),
          Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"{.f.,.t.}", "\"B\""}));
}

TEST_F(Fields, TypingOverAMarkReplacesItInOrder) {
  bind("a", Value("123456"));
  // With insert off, typing without replacing the mark would give "abc456"; the expected "abc   "
  // shows that the marked text went first. CP_INSERT is read again afterwards because the
  // replacement must leave it as it was.
  setPublic("CP_INSERT", Value(false));
  // The whole text is marked on focus gain; "abc" typed fast replaces it.
  run(mask(sle("A", "a", ":nFlg = 6\n")), {Value("abc"), seeStep("a"), seeStep("CP_INSERT"), Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"\"abc   \"", ".f."}));
}

}  // namespace
}  // namespace qx::fields

namespace qx::fields {
namespace {

class ContextMenu : public test::EntryFormTest {};

// Each right click is followed by the answer to its menu. Choice 6 empties the buffer, stores 8
// blanks in a and leaves one undo entry; choice 7 brings "hallo" back, padded to 8 in the
// variable.
TEST_F(ContextMenu, MarkAllAndCutThenUndo) {
  bind("a", Value("hallo"));
  const std::string m = "[HAUPTMASKE]\nPOSSIZE={{100,100},{600,400}}\n[A]\nOBJEKT=\"EM_SLE\"\nEINGABEFELD=a\n:nFlg = 8\n";
  run(m, {test::step("RCLICK", "A"), test::arr({Value("MENU"), Value(6)}),
          seeStep("{oProjekt:oEmask:aEingabeFelder[1]:editBuffer, a, LEN(oProjekt:oEmask:aEingabeFelder[1]:aCTRL_Z)}"),
          test::step("RCLICK", "A"), test::arr({Value("MENU"), Value(7)}),
          seeStep("{oProjekt:oEmask:aEingabeFelder[1]:editBuffer, a}"), Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"{\"\",\"        \",1}", "{\"hallo\",\"hallo   \"}"}));
}

}  // namespace
}  // namespace qx::fields

namespace qx::fields {
namespace {

class Condition : public test::EntryFormTest {};

// True, "J" and 0 leave field B open for input; false and "Nein" make it read-only but visible; 2
// hides it as well; 3 keeps it visible and is the one case that sets EingabeGesperrt.
TEST_F(Condition, RefreshAppliesTheConditionState) {
  struct Case {
    Value condition;
    const char* seen;  // {editable, visible, EingabeGesperrt}
  } cases[] = {
      {Value(true), "{.t.,.t.,.f.}"},  {Value(false), "{.f.,.t.,.f.}"}, {Value("Nein"), "{.f.,.t.,.f.}"},
      {Value("J"), "{.t.,.t.,.f.}"},   {Value(2), "{.f.,.f.,.f.}"},     {Value(3), "{.f.,.t.,.t.}"},
      {Value(0), "{.t.,.t.,.f.}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Variable2Text(c.condition));
    lang::PrivateScope scope;
    lang::getVariable("aSeen").arr().items.clear();
    bind("a", Value("a"));
    bind("b", Value("b"));
    bind("xCond", Value(true));
    const std::string m = "[HAUPTMASKE]\nPOSSIZE={{100,100},{600,400}}\n[A]\nOBJEKT=\"EM_SLE\"\nEINGABEFELD=a\n"
                          "[B]\nOBJEKT=\"EM_SLE\"\nEINGABEFELD=b\n:UPR_Bedingung = \"xCond\"\n";
    lang::setVariable("xCond", c.condition);
    // The states are read after an explicit Refresh, from field 2, the one with the condition;
    // field A has none and can hold the focus when B cannot.
    run(m, {step("EVAL", "oProjekt:oEmask:Refresh()"),
            seeStep("{oProjekt:oEmask:aEingabeFelder[2]:editable, oProjekt:oEmask:aEingabeFelder[2]:visible,"
                    " oProjekt:oEmask:aEingabeFelder[2]:EingabeGesperrt}"),
            Value(27)});
    EXPECT_EQ(seen(), std::vector<std::string>{c.seen});
  }
}

}  // namespace
}  // namespace qx::fields
