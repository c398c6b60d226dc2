// The SEPA file run's pieces reached by name on the demo company: the path
// form with its check (folder, file name, trailing blanks), the chunk
// writer QxSepa_DatErst_WriteXML outside a run (created, appended,
// replaced; a missing folder reported), the text mapping by name, and the
// run's refusal without an order.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/os_testutil.h"
#include "qxfibu/buchen/buchen_testutil.h"

namespace qx::fibu::test {
namespace {

using SepaDateiForm = FibuDemoDatei;

TEST_F(SepaDateiForm, ThePathFormTakesAFolderAndAFileName) {
  struct Fall {
    const char* pfad;
    const char* ergebnis;  // the path afterwards (trimmed when refused), "|", confirmed
    const char* meldung;   // the box shown, "" none
  };
  const Fall faelle[] = {
      {"R:\\QX5\\TEMP\\SEPA.XML", "R:\\QX5\\TEMP\\SEPA.XML|.T.", ""},
      {"SEPA.XML", "SEPA.XML|.F.", "Ung\xc3\xbcltige Pfadangabe!"},
      {"R:\\QX5\\FEHLT\\SEPA.XML", "R:\\QX5\\FEHLT\\SEPA.XML|.F.", "Ung\xc3\xbcltige Pfadangabe!"},
      {"R:\\QX5\\TEMP\\", "R:\\QX5\\TEMP\\|.F.", "Ung\xc3\xbcltige Dateiangabe!"},
  };
  // OK clicked, Enter in the path as the clerk confirms it, or Enter on OK
  for (const char* ok : {"{'CLICK', 'OK'}", "13", "9, 13"})
  for (const Fall& f : faelle) {
    SCOPED_TRACE(ok);
    auto r = eval({std::string("cEMSepaXMLPfad := PADR('") + f.pfad + "', 120), lSepaPfadOk := .F., "
                   "GuiTestScript({" + ok + ", 13, 27}), QXPROJEKT('QxFib_Sepa_DatErst.MSK'), "
                   "IF(lSepaPfadOk, cEMSepaXMLPfad + '|.T.', TRIM(cEMSepaXMLPfad) + '|.F.')",
                   "GuiTestLog()"});
    ASSERT_EQ(r.size(), 2u) << output_;
    EXPECT_EQ(r[0], std::string("\"") + f.ergebnis + "\"") << f.pfad << "\n" << output_;
    if (*f.meldung) EXPECT_NE(r[1].find(f.meldung), std::string::npos) << f.pfad << "\n" << r[1];
    else EXPECT_EQ(r[1].find("ltige"), std::string::npos) << r[1];
  }
}

// A path the clerk types, confirmed with Enter, is the path checked and kept.
TEST_F(SepaDateiForm, EnterConfirmsTheTypedPath) {
  auto r = eval({"cEMSepaXMLPfad := SPACE(120), lSepaPfadOk := .F., "
                 "GuiTestScript({'R:\\QX5\\TEMP\\GETIPPT.XML', 13}), QXPROJEKT('QxFib_Sepa_DatErst.MSK'), "
                 "IF(lSepaPfadOk, cEMSepaXMLPfad + '|.T.', TRIM(cEMSepaXMLPfad) + '|.F.')"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(r[0], "\"R:\\QX5\\TEMP\\GETIPPT.XML|.T.\"") << output_;
}

// A Linux path, as README promises, is taken: the file goes where it names
// (in the Windows form of the drive that holds it).
TEST_F(SepaDateiForm, ALinuxPathIsTaken) {
  const std::string pfad = path("QX5/TEMP").string() + "/LINUX.XML";
  auto r = eval({"cEMSepaXMLPfad := SPACE(120), lSepaPfadOk := .F., GuiTestScript({'" + pfad +
                     "', 13}), QXPROJEKT('QxFib_Sepa_DatErst.MSK'), "
                     "IF(lSepaPfadOk, TRIM(cEMSepaXMLPfad) + '|.T.', TRIM(cEMSepaXMLPfad) + '|.F.')",
                 "QxSepa_DatErst_WriteXML('x', .F.)", "GuiTestLog()"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], "\"R:\\QX5\\TEMP\\LINUX.XML|.T.\"") << output_;
  EXPECT_EQ(r[2].find("ltige"), std::string::npos) << r[2];
  EXPECT_EQ(datei("QX5/TEMP/LINUX.XML"), "x");
}

TEST_F(SepaDateiForm, TheChunkWriterCreatesAppendsReplacesAndReports) {
  auto r = eval({"cEMSepaXMLPfad := 'R:\\QX5\\TEMP\\W.XML'",
                 "STR(QxSepa_DatErst_WriteXML('Gr\xc3\xbcn ', .F.)) + STR(QxSepa_DatErst_WriteXML('Stra\xc3\x9f" "e', .T.))",
                 "QxMemoRead(cEMSepaXMLPfad)",
                 "STR(QxSepa_DatErst_WriteXML('neu', .F.))",
                 "cEMSepaXMLPfad := 'R:\\QX5\\FEHLT\\W.XML', STR(QxSepa_DatErst_WriteXML('x', .F.))",
                 "QxSepa_Text2XML('Caf\xc3\xa9 & S\xc3\xb6hne' + CHR(39) + 's #1')"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[1], "\"         0         0\"") << output_;
  EXPECT_EQ(r[3], "\"         0\"");
  EXPECT_EQ(datei("QX5/TEMP/W.XML"), "neu");
  EXPECT_EQ(r[4], "\"        -1\"");
  EXPECT_FALSE(std::filesystem::exists(path("QX5/FEHLT")));
  EXPECT_EQ(r[5], "\"Cafe &amp; S\xc3\xb6hne&apos;s  1\"");
}

TEST_F(SepaDateiForm, TheFirstChunkIsUtf8AndAppendedChunksFollowIt) {
  auto r = eval({"cEMSepaXMLPfad := 'R:\\QX5\\TEMP\\U.XML', QxSepa_DatErst_WriteXML('alt alt alt', .F.), "
                 "QxSepa_DatErst_WriteXML('M\xc3\xbcller ', .F.), QxSepa_DatErst_WriteXML('\xc3\x84\xc3\x96\xc3\x9c\xc3\x9f', .T.)"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(datei("QX5/TEMP/U.XML"), "M\xc3\xbcller \xc3\x84\xc3\x96\xc3\x9c\xc3\x9f");
}

TEST_F(SepaDateiForm, TheRunWithoutAnOrderWritesNothing) {
  auto r = eval({"GuiTestScript({13}), QxSepa_DatErst()", "GuiTestLog()"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[0], "0");
  EXPECT_NE(r[1].find("Kein SEPA-Auftrag ausgew\xc3\xa4hlt!"), std::string::npos) << r[1];
}

}  // namespace
}  // namespace qx::fibu::test
