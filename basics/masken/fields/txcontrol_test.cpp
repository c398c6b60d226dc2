// The rich-text entry element: its file names and formats, the saved page,
// and the element in running forms (load, save on leaving, memory texts,
// the Enter rule).
#include "basics/masken/fields/txcontrol.h"

#include <gtest/gtest.h>

#include "basics/masken/fields/fields_testutil.h"

namespace qx::fields {
namespace {

using test::arr;
using test::step;

TEST(TxControlFiles, FormatFollowsTheExtension) {
  // The mixed spellings check that case does not matter, and "C:\A.B\ohne" that a dot in a folder
  // name is not taken for an extension.
  struct Case {
    const char* name;
    int format;
  } cases[] = {{"C:\\A\\brief.rtf", 5}, {"brief.HTM", 4}, {"x.html", 4}, {"x.doc", 9}, {"x.docx", 13},
               {"x.DocM", 13},       {"x.txt", 1},      {"C:\\A.B\\ohne", 1}};
  for (const Case& c : cases) EXPECT_EQ(txFormat(c.name), c.format) << c.name;
}

TEST(TxControlFiles, FolderAndExtensionAreUpperCased) {
  EXPECT_EQ(txFileName("c:\\daten\\brief.htm"), "C:\\DATEN\\brief.HTM");
  // The folder has a dot and the name has none: only the folder may change, and "Brief" must keep
  // its lower-case letters.
  EXPECT_EQ(txFileName("c:\\daten.v2\\Brief"), "C:\\DATEN.V2\\Brief");
  EXPECT_EQ(txFileName("brief.docx"), "brief.DOCX");
}

TEST(TxControlFiles, SavedPageRefersToPicturesRelativelyOnAWhitePage) {
  // The page holds one picture in the document's folder and one outside it, a tab between them,
  // and a margin after the colour, so each replacement has something to change and something to
  // leave alone.
  const std::string page =
      "<body style=\"font-family:'Arial';font-size:12pt;background-color:#000000;margin:0\">"
      "<img src=\"file:///C:/DATEN/00001.jpg\">\t<img src=\"file:///C:/ANDERS/x.jpg\"></body>";
  // The folder is passed in lower case although the page refers to it in capitals; the match
  // depends on txHtmlAfterSave converting it.
  EXPECT_EQ(txHtmlAfterSave(page, "c:\\daten\\"),
            "<body style=\"font-family:'Arial';font-size:12pt;background-color:#ffffff;margin:0\">"
            "<img src=\"00001.jpg\">&nbsp;&nbsp;&nbsp;&nbsp;<img src=\"file:///C:/ANDERS/x.jpg\"></body>");
}

class TxControlForm : public test::EntryFormTest {
 protected:
  static std::string mask(const std::string& keys) {
    std::string m = "[HAUPTMASKE]\nPOSSIZE={{100,100},{600,400}}\n";
    // The text element T is listed first, which makes it aEingabeFelder[1] and the field that
    // receives the first keys. B exists so that a click on it can take the focus away and trigger
    // the save.
    return m + "[T]\nOBJEKT=\"EM_TXCONTROL\"\nPOSSIZE={{1,1},{40,10}}\n" + keys +
           "[B]\nOBJEKT=\"EM_SLE\"\nEINGABEFELD=cB\n:nFlg=5\n";
  }
  static constexpr const char* kText = "oProjekt:oEmask:aEingabeFelder[1]:GetData()";
};

TEST_F(TxControlForm, FileIsLoadedAndSavedWhenTheControlIsLeft) {
  write("c/QX5/TEMP/brief.htm", "<html><body><p>Hallo</p></body></html>");
  bind("cDatei", Value("c:\\qx5\\temp\\brief.htm"));
  bind("cB", Value("     "));
  // X is typed in front of the loaded text, the click on B makes the control lose the focus, and
  // the last look tries the three ways to find the element: without an argument, by a lower-case
  // rubric, and by one that does not exist.
  run(mask("EINGABEFELD=cDatei\n"),
      {seeStep(kText), Value("X"), step("CLICK", "B"), seeStep(kText),
       seeStep("{EmaskTxControl_GetControlObj():cRubrik, EmaskTxControl_GetControlObj('t'):cRubrik,"
               " EmaskTxControl_GetControlObj('x')}"),
       Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"\"Hallo\"", "\"XHallo\"", "{\"T\",\"T\",nil}"}));
  const std::string page = read("c/QX5/TEMP/brief.htm");
  EXPECT_NE(page.find("XHallo"), std::string::npos) << page;
  // The plain text lies beside the page under the same name, with its extension in capitals.
  EXPECT_EQ(read("c/QX5/TEMP/brief.TXT"), "XHallo");
}

TEST_F(TxControlForm, MemoryTextAndTheEnterRule) {
  struct Case {
    const char* what;
    const char* keys;
    Value typed;
    // The expected values are the codes of the first two characters of cLoadText and then the rest
    // without CR and LF. After Enter the second code is 90, the Z of "Zeile", which shows that a
    // single character was inserted.
    const char* text;
  } cases[] = {
      {"Enter makes a line break in the paragraph", "", Value(13), "{11,90,\"Zeile\"}"},
      {"Shift+Enter gives LF CR", "", Value(131085), "{10,13,\"Zeile\"}"},
      {"the control's own Enter", ":lWordReturn=.t.\n", Value(13), "{13,10,\"Zeile\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The scope ends with each round and takes its bindings with it, and aSeen is emptied, so no
    // case sees the results of the one before.
    lang::PrivateScope scope;
    lang::getVariable("aSeen").arr().items.clear();
    // The CR LF at the end makes the element treat the value as text in memory; without it "Zeile"
    // would be taken as a file name.
    bind("cText", Value("Zeile\r\n"));
    bind("cB", Value("     "));
    run(mask(std::string("EINGABEFELD=cText\n:nLoadTextArt=1\n") + c.keys),
        {c.typed, step("CLICK", "B"),
         seeStep("{ASC(oProjekt:oEmask:aEingabeFelder[1]:cLoadText), ASC(SUBSTR(oProjekt:oEmask:aEingabeFelder[1]:cLoadText, 2)),"
                 " ALLTRIM(STRTRAN(STRTRAN(SUBSTR(oProjekt:oEmask:aEingabeFelder[1]:cLoadText, 2), CHR(13), ''), CHR(10), ''))}"),
         Value(27)});
    EXPECT_EQ(seen(), std::vector<std::string>{c.text});
  }
}

TEST_F(TxControlForm, LockedElementSavesNothingAndWordFilesAreRefused) {
  write("c/QX5/TEMP/alt.htm", "<p>Alt</p>");
  bind("cDatei", Value("C:\\QX5\\TEMP\\alt.htm"));
  bind("cB", Value("     "));
  run(mask("EINGABEFELD=cDatei\n:EingabeGesperrt=.t.\n"), {Value("X"), step("CLICK", "B"), Value(27)});
  // The comparison is with the exact original: a save would have added the typed X and written the
  // page anew.
  EXPECT_EQ(read("c/QX5/TEMP/alt.htm"), "<p>Alt</p>");

  lang::PrivateScope scope;
  bind("cDatei", Value("C:\\QX5\\TEMP\\neu.docx"));
  bind("cB", Value("     "));
  // The document does not exist beforehand, so the element starts empty, and leaving it after
  // typing X must not create the file.
  run(mask("EINGABEFELD=cDatei\n"), {Value("X"), step("CLICK", "B"), Value(27)});
  EXPECT_FALSE(has("c/QX5/TEMP/neu.docx"));
}

// The application's link function: notes what a link click handed over.
Value linkSeen(lang::Args& a) {
  lang::getVariable("aSeen").arr().items.push_back(Value::array({a[0], a[1]}));
  return Value();
}
// The initialiser runs before main, so the function is registered when the first form starts; the
// comma expression only supplies a value for the constant.
const bool kLinkRegistered = (lang::registerFunction("QxTxControl_Link", linkSeen, "QXTEST"), true);

// A link click reaches the main window as a command naming the rubric and
// the link; a zoom of the control goes back into the variable named.
TEST_F(TxControlForm, LinkClicksGoToTheMainWindowAndTheZoomIsKept) {
  bind("cText", Value("Zeile\r\n"));
  bind("cB", Value("     "));
  bind("nZoom", Value(80));
  const std::string ctl = "oProjekt:oEmask:aEingabeFelder[1]:oTXControl";
  // The second link number contains a bracket and a call. It has to arrive as the text "1)+QUIT(",
  // which shows that it was passed as a literal and not evaluated.
  run(mask("EINGABEFELD=cText\n:ZoomFaktor=\"nZoom\"\n"),
      {seeStep(ctl + ":ZoomFactor"), step("EVAL", ("EVAL(" + ctl + ":FieldLinkClicked, 3, nil, 'http://x')").c_str()),
       step("EVAL", ("EVAL(" + ctl + ":FieldLinkClicked, \"1)+QUIT(\", nil, 'y')").c_str()),
       step("EVAL", (ctl + ":ZoomFactor := 150").c_str()), step("EVAL", ("EVAL(" + ctl + ":Zoomed)").c_str()), seeStep("nZoom"), Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"80", "{\"T\",3}", "{\"T\",\"1)+QUIT(\"}", "150"}));
}

// The strips: the status strip below the text, the buttons above it (none
// in mode 1); a button formats the marked text unless the element is locked.
TEST_F(TxControlForm, ButtonStripFormatsTheMarkedText) {
  // The entries are the cargo length, the positions of both strips, then bold, size and text of
  // the marking. Two presses of GROESSER take the size from 10 to 12; the locked case keeps 10 and
  // no bold; mode 1 has no strip, hence two cargo entries and nil for the rest.
  struct Case {
    const char* keys;
    const char* seen;
  } cases[] = {
      // the text keeps its characters: 180 high, minus both strips, is 135
      {"", "{3,{0,0},{0,135},.t.,12,\"Zeile\"}"},
      {":EingabeGesperrt=.t.\n", "{3,{0,0},{0,135},.f.,10,\"Zeile\"}"},
      {":nModus=1\n", "{2,{0,0},nil,nil,nil,nil}"},
  };
  const std::string t = "oProjekt:oEmask:aEingabeFelder[1]";
  const std::string ctl = t + ":oTXControl";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    lang::PrivateScope scope;
    lang::getVariable("aSeen").arr().items.clear();
    bind("cText", Value("Zeile\r\n"));
    bind("cB", Value("     "));
    const std::string bar = t + ":oTXButtonBar";
    // In mode 1 there is no button strip to send a message to, so the clicks are made only if the
    // member holds an object.
    const std::string click = "IIF(VALTYPE(" + bar + ") == 'O', (" + bar + ":itemSelected('FETT'), " + bar +
                              ":itemSelected('GROESSER'), " + bar + ":itemSelected('GROESSER')), nil)";
    // Start 0 and length 5 mark exactly "Zeile", so the formatting has a marking to work on and
    // the text read back can be compared.
    run(mask(std::string("EINGABEFELD=cText\n") + c.keys),
        {step("EVAL", (ctl + ":SelStart := 0, " + ctl + ":SelLength := 5").c_str()), step("EVAL", click.c_str()),
         seeStep("{LEN(" + ctl + ":cargo), " + t + ":oTXStatusBar:currentPos(), IIF(VALTYPE(" + bar + ") == 'O', " + bar +
                 ":currentPos(), nil), IIF(VALTYPE(" + bar + ") == 'O', " + ctl + ":SelBold, nil), IIF(VALTYPE(" + bar +
                 ") == 'O', " + ctl + ":SelFontSize, nil), IIF(VALTYPE(" + bar + ") == 'O', " + ctl + ":SelText, nil)}"),
         Value(27)});
    EXPECT_EQ(seen(), std::vector<std::string>{c.seen});
  }
}

}  // namespace
}  // namespace qx::fields
