// The rich-text field's files: RTF, HTML and plain text through the
// document model, byte-identical saves of unmodified documents, Word formats refused.
#include <filesystem>

#include "platform/gui/content.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/runtime.h"
#include "platform/gui/window.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"
#include "platform/text/html.h"

namespace qx::gui {
namespace {

using lang::Value;
using test::GuiTest;
using test::make;
using test::xy;

namespace fs = std::filesystem;

// Loads files into a rich-text field, edits them through its selection and checks the text,
// formatting or bytes that come back. SetUp builds one field and makes it reachable twice: as the
// private r for commands evaluated by run, and as rt for direct calls. Files live in a temporary
// directory that commands know as cDir. Saving takes one of two paths: an unmodified document
// gives back the bytes it was loaded from, an edited one is written anew from the model. Field
// text is in code page 850, so tests spell umlauts as bytes.
class RichTextFiles : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    dlg = make<Dialog>("GuiDialog", {}, xy(0, 0), xy(400, 300));
    dlg->create();
    lang::declarePrivate("oDlg", dlg->self());
    lang::declarePrivate("r", Value());
    lang::declarePrivate("cDir", Value(dir.path()));
    // The field is made inside the evaluator so that r keeps it for later commands; the next line
    // fetches the same part for C++.
    run("r := GuiRichText():new(oDlg:drawingArea):create()");
    rt = std::dynamic_pointer_cast<RichText>(partOf(run("r")));
    ASSERT_TRUE(rt);
  }
  Value run(const char* text) { return lang::evalCommand(text); }
  std::string path(const std::string& name) const { return dir / name; }
  void write(const std::string& name, const std::string& bytes) const { os::test::writeFile(path(name), bytes); }
  std::string read(const std::string& name) const { return os::test::readFile(path(name)); }
  // Counts the field's recorded notifications containing the text, one per call. The record is not
  // cleared between steps, so the number is a total for the test so far.
  int callsWith(const std::string& part) const {
    int n = 0;
    for (const std::string& c : headlessBackend().calls(rt->id)) n += c.find(part) != std::string::npos;
    return n;
  }

  // Declared first, so it is destroyed last, after the directory and both parts.
  lang::PrivateScope scope;
  os::test::TempDir dir;
  std::shared_ptr<Dialog> dlg;
  std::shared_ptr<RichText> rt;
};

// A letter as a word processor writes it, with a table the model does not keep.
const char* kLetter =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil Courier New;}}\r\n"
    "\\viewkind4\\uc1\\pard\\qc\\f0\\fs24 Rechnung \\b Nr. 7\\b0\\par\r\n"
    "\\pard{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\f1\\fs20 Gr\\'fc\\'dfe\\par\r\n"
    "\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row\r\n"
    "\\pard\\qr\\i Ende\\par\r\n}\r\n";

TEST_F(RichTextFiles, LoadsRtfIntoTheFieldsModel) {
  write("brief.rtf", kLetter);
  EXPECT_TRUE(run("r:LoadFile(cDir + '/brief.rtf')").logical());
  // The source bytes FC and DF are Windows 1252 and arrive as 81 and E1. The literal is split
  // before the e because e would be read as another hex digit. Table cells end in tabs and the row
  // in a line end.
  EXPECT_EQ(rt->text(), "Rechnung Nr. 7\r\nGr\x81\xE1" "e\r\nA\tB\t\r\nEnde\r\n");
  struct Case {
    int start, length;
    const char* member;
    Value want;
  };
  // Offsets count both characters of a line end: the first line fills 0 to 13, so the second
  // starts at 16 and "Ende" at 29. An empty Value means the selection is mixed, as 0,14 is for
  // bold: "Nr. 7" is bold, "Rechnung" is not. RTF sizes are half points, so fs24 reads as 12.
  const Case cases[] = {
      {0, 8, "SelBold", Value(false)},       {9, 5, "SelBold", Value(true)},
      {0, 14, "SelBold", Value()},           {0, 14, "SelAlignment", Value(2)},
      {0, 14, "SelFontSize", Value(12)},     {0, 14, "SelFontName", Value("Arial")},
      {16, 5, "SelFontName", Value("Courier New")}, {16, 5, "SelFontSize", Value(10)},
      {16, 5, "SelBullet", Value(true)},     {0, 14, "SelBullet", Value(false)},
      {29, 4, "SelItalic", Value(true)},     {29, 4, "SelAlignment", Value(1)},
      {0, 33, "SelFontName", Value()},
  };
  for (const Case& c : cases) {
    // Moving the selection through all these cases must leave the document unmodified, as checked
    // after the loop.
    rt->setSel(c.start, c.length);
    Value got = lang::evalCommand(std::string("r:") + c.member);
    EXPECT_EQ(dumpValue(got), dumpValue(c.want)) << c.member << " at " << c.start << "," << c.length;
  }
  EXPECT_FALSE(rt->modified());
}

TEST_F(RichTextFiles, UnmodifiedSaveIsByteIdenticalAndAnEditSavesTheModel) {
  write("brief.rtf", kLetter);
  ASSERT_TRUE(run("r:LoadFile(cDir + '/brief.rtf')").logical());
  run("r:SelStart := 3, r:SelLength := 2");  // selecting is no change
  EXPECT_TRUE(run("r:SaveFile(cDir + '/kopie.rtf')").logical());
  EXPECT_EQ(read("kopie.rtf"), kLetter);
  // The table was not lost, since the original bytes were written and not the model.
  EXPECT_EQ(callsWith("dropped"), 0);

  // A formatting change without any new text is enough to send the next save through the model.
  run("r:SelStart := 0, r:SelLength := 8, r:SelUnderline := .T.");
  EXPECT_TRUE(run("r:SaveFile(cDir + '/neu.rtf')").logical());
  EXPECT_TRUE(run("r:SaveFile(cDir + '/neu2.rtf')").logical());
  EXPECT_EQ(callsWith("dropped"), 1);  // the loss of the table is logged once
  std::string saved = read("neu.rtf");
  EXPECT_NE(saved, kLetter);
  // The saved bytes are read back with the text library directly, so the check does not depend on
  // the field.
  text::ReadResult back = text::readRtf(saved, os::CodePage::Cp850);
  ASSERT_EQ(back.error, "");
  EXPECT_EQ(back.doc.plainText(), "Rechnung Nr. 7\r\nGr\x81\xE1" "e\r\nA\tB\t\r\nEnde\r\n");
  // Guards the indexing below: underlining the first eight characters must split them off into a
  // run of their own.
  ASSERT_GE(back.doc.paragraphs[0].runs.size(), 2u);
  EXPECT_EQ(back.doc.paragraphs[0].runs[0].text, "Rechnung");
  EXPECT_TRUE(back.doc.paragraphs[0].runs[0].format.underline);
  EXPECT_EQ(back.doc.paragraphs[0].align, text::kCentre);
  EXPECT_TRUE(back.doc.paragraphs[1].bullet);
  // Loading the saved file and saving it unchanged gives it back exactly.
  ASSERT_TRUE(run("r:LoadFile(cDir + '/neu.rtf')").logical());
  EXPECT_TRUE(run("r:SaveFile(cDir + '/neu3.rtf')").logical());
  // The field's own output is treated like a foreign file: loaded and unmodified, it comes back
  // byte for byte.
  EXPECT_EQ(read("neu3.rtf"), saved);
}

TEST_F(RichTextFiles, PlainTextLoadsAndSaves) {
  write("notiz.txt", "Zeile 1\r\nZeile 2");
  ASSERT_TRUE(run("r:LoadFile(cDir + '/notiz.txt')").logical());
  EXPECT_EQ(rt->text(), "Zeile 1\r\nZeile 2");
  EXPECT_EQ(run("r:GetLineStart(1)").asInt(), 9);
  // Replaces the five characters of "Zeile" and leaves the " 1" behind them.
  run("r:SelStart := 0, r:SelLength := 5, r:SelText := 'Satz'");
  EXPECT_TRUE(run("r:SaveFile(cDir + '/notiz2.txt')").logical());
  EXPECT_EQ(read("notiz2.txt"), "Satz 1\r\nZeile 2");
  // Kind 0 saves RTF whatever the name.
  EXPECT_TRUE(run("r:SaveFile(cDir + '/notiz3.txt', 0)").logical());
  // Parsing the .txt file as RTF shows that the explicit kind won over the extension.
  EXPECT_EQ(text::readRtf(read("notiz3.txt"), os::CodePage::Cp850).doc.plainText(), "Satz 1\r\nZeile 2");
}

TEST_F(RichTextFiles, HtmlLoadsWithFormattingAndSavesAsHtml) {
  write("brief.htm",
        "<html><head><title>Brief</title></head><body>\n<p align=center>Sehr <b>geehrte</b> Damen &amp; Herren,</p>\n"
        "<ul><li>Gr\xC3\xBC\xC3\x9F" "e</li></ul></body></html>\n");
  ASSERT_TRUE(run("r:LoadFile(cDir + '/brief.htm')").logical());
  // The title is not part of the text, the entity becomes a plain ampersand, and the UTF-8 letters
  // become code page 850. The last paragraph gets no line end.
  EXPECT_EQ(rt->text(), "Sehr geehrte Damen & Herren,\r\nGr\x81\xE1" "e");
  run("r:SelStart := 5, r:SelLength := 7");
  EXPECT_TRUE(run("r:SelBold").logical());
  EXPECT_EQ(run("r:SelAlignment").asInt(), text::kCentre);
  // The first paragraph has 28 characters and a line end, so 32 lies inside the second. An empty
  // selection still answers for the paragraph it stands in.
  run("r:SelStart := 32, r:SelLength := 0");
  EXPECT_TRUE(run("r:SelBullet").logical());
  // Unmodified: the same bytes; edited: the model as HTML, read back the same.
  EXPECT_TRUE(run("r:SaveFile(cDir + '/kopie.htm')").logical());
  EXPECT_EQ(read("kopie.htm"), read("brief.htm"));
  run("r:SelStart := 0, r:SelLength := 4, r:SelText := 'Liebe'");
  // The extension is matched without regard to case.
  EXPECT_TRUE(run("r:SaveFile(cDir + '/neu.HTML')").logical());
  text::Document back = text::readHtml(read("neu.HTML"), os::CodePage::Cp850);
  EXPECT_EQ(back.plainText(), "Liebe geehrte Damen & Herren,\r\nGr\x81\xE1" "e");
  ASSERT_GE(back.paragraphs[0].runs.size(), 2u);
  // Run 0 is the plain "Liebe ", so the bold "geehrte" has to be run 1.
  EXPECT_TRUE(back.paragraphs[0].runs[1].format.bold);
  EXPECT_TRUE(back.paragraphs[1].bullet);
  // A page that is no HTML at all still loads as its text.
  write("kaputt.html", "<p <b>>&#;<<<");
  EXPECT_TRUE(run("r:LoadFile(cDir + '/kaputt.html')").logical());
}

TEST_F(RichTextFiles, HtmlGoesThroughTheBackendsConverterWhenSet) {
  // Collects what each hook was given, in order, so the test can see both the calls and their
  // encoding.
  std::vector<std::string> seen;
  HtmlConverter c;
  c.read = [&](const std::string& utf8) {
    seen.push_back("read " + utf8);
    return text::fromPlainText("vom Konverter");
  };
  c.write = [&](const text::Document& d) {
    seen.push_back("write " + d.plainText());
    return std::string("<p>geschrieben</p>");
  };
  setHtmlConverter(c);
  write("a.html", "<p>Gr\xFC\xDF" "e</p>");  // Windows 1252 reaches the converter as UTF-8
  bool loaded = run("r:LoadFile(cDir + '/a.html')").logical();
  // The edit matters: an unmodified document would be saved from its original bytes and never
  // reach the write hook.
  run("r:SelStart := 0, r:SelLength := 3, r:SelText := 'Vom'");
  bool saved = run("r:SaveFile(cDir + '/b.html')").logical();
  // Taken out before the checks, because the hooks refer to local variables and a failed ASSERT
  // would leave the test early with them still installed.
  setHtmlConverter({});
  EXPECT_TRUE(loaded && saved);
  EXPECT_EQ(rt->text(), "Vom Konverter");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "read <p>Gr\xC3\xBC\xC3\x9F" "e</p>");
  EXPECT_EQ(seen[1], "write Vom Konverter");
  // What the write hook returns becomes the file's content as it is.
  EXPECT_EQ(read("b.html"), "<p>geschrieben</p>");
}

TEST_F(RichTextFiles, LineBreaksAndHalfPointSizesSurviveAnEdit) {
  write("zeilen.rtf", "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs21 eins\\line zwei\\par drei}");
  ASSERT_TRUE(run("r:LoadFile(cDir + '/zeilen.rtf')").logical());
  // A line break inside a paragraph is a lone LF, while a paragraph ends in CR LF.
  EXPECT_EQ(rt->text(), "eins\nzwei\r\ndrei");
  // Character 6 is the w of "zwei": the lone LF at 4 starts a new line although the paragraph goes
  // on.
  EXPECT_EQ(run("r:GetLineFromChar(6)").asInt(), 1);
  rt->setSel(0, 4);
  // fs21 is 21 half points, so the size is 10.5 and must not be rounded to a whole point.
  EXPECT_DOUBLE_EQ(run("r:SelFontSize").asDouble(), 10.5);
  run("r:SelBold := .T.");
  ASSERT_TRUE(run("r:SaveFile(cDir + '/neu.rtf')").logical());
  text::ReadResult back = text::readRtf(read("neu.rtf"), os::CodePage::Cp850);
  // Two paragraphs, not three: the break was written as a break and not turned into a paragraph
  // end.
  ASSERT_EQ(back.doc.paragraphs.size(), 2u);
  EXPECT_EQ(back.doc.paragraphs[0].text(), "eins\nzwei");
  EXPECT_EQ(back.doc.paragraphs[0].runs[0].format.halfPoints, 21);

  write("unix.txt", "a\nb\n");
  ASSERT_TRUE(run("r:LoadFile(cDir + '/unix.txt')").logical());
  run("r:SelStart := 0, r:SelLength := 1, r:SelText := 'c'");
  ASSERT_TRUE(run("r:SaveFile(cDir + '/unix2.txt')").logical());
  // The edited file keeps its LF line ends and does not gain CRs.
  EXPECT_EQ(read("unix2.txt"), "c\nb\n");
}

TEST_F(RichTextFiles, WordFormatsAreRefusedAndNothingIsWritten) {
  write("alt.doc", "not really a Word file");
  run("r:text := 'Inhalt'");
  for (const char* name : {"alt.doc", "neu.docx", "NEU.DOCX"}) {
    std::string file = path(name);
    // Noted beforehand because alt.doc exists and the other two do not; a refused save may change
    // neither.
    bool existed = fs::exists(file);
    EXPECT_FALSE(rt->loadFile(file)) << name;
    EXPECT_FALSE(rt->saveFile(file)) << name;
    EXPECT_EQ(fs::exists(file), existed) << name;
  }
  // Existence alone would not show an overwritten file, so the content is compared too.
  EXPECT_EQ(read("alt.doc"), "not really a Word file");
  EXPECT_EQ(rt->text(), "Inhalt");
  std::vector<std::string> shown = takeShownLog();
  // Three names, each refused once for loading and once for saving, give six messages.
  EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                          [](const std::string& s) { return s.find("Word documents cannot") != std::string::npos; }),
            6);
}

TEST_F(RichTextFiles, MalformedRtfLoadsTheTextItCouldReadOrFails) {
  // Both groups are left open at the end of the file. The text read up to there is kept, and the
  // load succeeds with one logged error.
  write("kaputt.rtf", "{\\rtf1\\ansi Anfang {\\b fett");
  EXPECT_TRUE(run("r:LoadFile(cDir + '/kaputt.rtf')").logical());
  EXPECT_EQ(rt->text(), "Anfang fett");
  EXPECT_EQ(callsWith("loadFile error"), 1);
  // What was read in part is saved as a whole file, not the broken bytes.
  EXPECT_TRUE(run("r:SaveFile(cDir + '/heil.rtf')").logical());
  text::ReadResult back = text::readRtf(read("heil.rtf"), os::CodePage::Cp850);
  EXPECT_EQ(back.error, "");
  EXPECT_EQ(back.doc.plainText(), "Anfang fett");

  // Thousands of opened groups and no text: here the load fails, and the field keeps what it held.
  write("leer.rtf", "{\\rtf1" + std::string(5000, '{'));
  EXPECT_FALSE(run("r:LoadFile(cDir + '/leer.rtf')").logical());
  EXPECT_EQ(rt->text(), "Anfang fett");  // unchanged
  EXPECT_FALSE(run("r:LoadFile(cDir + '/fehlt.rtf')").logical());
}

TEST_F(RichTextFiles, DocumentKeepsEmptyParagraphsFormatting) {
  text::Document d;
  text::CharFormat bold;
  bold.bold = true;
  // A new Document already has one paragraph, so the first is filled in place and the others are
  // appended.
  d.paragraphs[0].runs.push_back({"Titel", bold});
  d.paragraphs[0].align = text::kCentre;
  d.paragraphs.emplace_back();
  d.paragraphs.back().align = text::kRight;
  d.paragraphs.back().bullet = true;
  d.paragraphs.emplace_back();
  d.paragraphs.back().runs.push_back({"Text", text::CharFormat{}});
  rt->setDocument(d);
  // The empty paragraph shows as two line ends in a row.
  EXPECT_EQ(rt->text(), "Titel\r\n\r\nText");
  text::Document got = rt->document();
  ASSERT_EQ(got.paragraphs.size(), 3u);
  EXPECT_EQ(got.paragraphs[0].align, text::kCentre);
  EXPECT_TRUE(got.paragraphs[0].runs[0].format.bold);
  // With no runs to carry it, this formatting can survive only on the paragraph itself.
  EXPECT_EQ(got.paragraphs[1].align, text::kRight);
  EXPECT_TRUE(got.paragraphs[1].bullet);
  EXPECT_FALSE(got.paragraphs[2].bullet);
  // Comparing the written RTF also covers whatever the writer puts out beyond the properties
  // checked above.
  EXPECT_EQ(text::writeRtf(got, os::CodePage::Cp850), text::writeRtf(d, os::CodePage::Cp850));
}

}  // namespace
}  // namespace qx::gui
