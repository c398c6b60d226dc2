#include "platform/text/escape.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/os/os_testutil.h"

namespace qx::text {
namespace {

TEST(MarkupEscape, EntitiesControlBytesAndWhatStays) {
  struct Fall {
    std::string ein;
    Apostrophe apostroph;
    std::string aus;
  };
  const Fall faelle[] = {
      {"M\x81ller & S\x94hne <GmbH> \"alt\"", Apostrophe::Keep, "M\x81ller &amp; S\x94hne &lt;GmbH&gt; &quot;alt&quot;"},
      {"O'Neil", Apostrophe::Keep, "O'Neil"},
      {"O'Neil", Apostrophe::Escape, "O&#39;Neil"},
      // Tab, line feed and carriage return are XML's; the other control
      // bytes are not and go.
      {"a\tb\nc\rd", Apostrophe::Keep, "a\tb\nc\rd"},
      {std::string("A\x01" "B\x08\x0B\x0C" "C\x1B\x1F" "D") + '\0' + "E", Apostrophe::Keep, "ABCDE"},
      {"\x7F\x80\xFF", Apostrophe::Keep, "\x7F\x80\xFF"},
      {"", Apostrophe::Keep, ""},
      {"&&", Apostrophe::Keep, "&amp;&amp;"},
  };
  for (const Fall& f : faelle) EXPECT_EQ(markupEscaped(f.ein, f.apostroph), f.aus) << f.ein;
  std::string vorne = "<a>";
  appendMarkupEscaped(vorne, "x<y\x02");
  EXPECT_EQ(vorne, "<a>x&lt;y");
}

TEST(MarkupEscape, ACompanyNameWithAControlByteGivesWellFormedXml) {
  os::test::TempDir dir;
  const std::string datei = dir.path() + "/kopf.xml";
  std::string name = "Kr\xE4mer & Co. KG";
  for (int c = 0; c < 0x20; ++c) name += static_cast<char>(c);
  name += "<Ende>";
  {
    std::ofstream aus(datei, std::ios::binary);
    aus << "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\r\n<TransferHeader><DatenLieferant>"
        << markupEscaped(name) << "</DatenLieferant><Name wert=\"" << markupEscaped(name, Apostrophe::Escape)
        << "\"/></TransferHeader>\r\n";
  }
  EXPECT_EQ(os::test::shellOutput("xmllint --noout '" + datei + "' 2>&1 && echo wohlgeformt"), "wohlgeformt\n");
  // The name reads back without the dropped bytes (tab, line feed and
  // carriage return stay; the reader makes the return a line feed); xmllint
  // prints it in UTF-8.
  std::string gelesen = os::test::shellOutput("xmllint --xpath 'string(//DatenLieferant)' '" + datei + "'");
  if (!gelesen.empty() && gelesen.back() == '\n') gelesen.pop_back();
  EXPECT_EQ(gelesen, "Kr\xC3\xA4mer & Co. KG\t\n\n<Ende>");
}

// CSV fields: quoted where they hold the separator, a quote or a line
// break; formula-like texts guarded; numbers as they are.
TEST(CsvField, QuotesWhereNeededAndGuardsWhatASpreadsheetWouldRun) {
  const struct {
    const char* in;
    const char* out;
  } faelle[] = {
      {"", ""},
      {"Miete Juni", "Miete Juni"},
      {"a;b", "\"a;b\""},
      {"sagt \"ja\"", "\"sagt \"\"ja\"\"\""},
      {"zwei\r\nZeilen", "\"zwei\r\nZeilen\""},
      {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
      {"+49 30 1", "\"'+49 30 1\""},
      {"-Rabatt", "\"'-Rabatt\""},
      {"@SUMME(A1)", "\"'@SUMME(A1)\""},
      {"\t=1", "\"'\t=1\""},
      {"-1.234,56", "-1.234,56"},
      {"+5", "+5"},
      {"12,5%", "12,5%"},
      {"-", "\"'-\""},
  };
  for (const auto& f : faelle) EXPECT_EQ(csvField(f.in), f.out) << f.in;
}

}  // namespace
}  // namespace qx::text
