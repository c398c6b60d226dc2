// Prints through LiLaDruck, the version-23 driver and the engine, read back
// by independent PDF readers (pdftotext, pdfinfo).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "basics/druck/lila.h"
#include "basics/druck/lilafunktion.h"
#include "basics/druck/stapel.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateitest_util.h"
#include "basics/listlabel/binding.h"
#include "basics/listlabel/engine.h"
#include "platform/lang/eval.h"
#include "platform/os/path.h"
#include "platform/lang/vars.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"
#include "platform/os/os_testutil.h"

namespace qx {
namespace {

using lang::Value;

int anzahl(const std::string& text, const std::string& teil) {
  int n = 0;
  for (std::size_t p = 0; (p = text.find(teil, p)) != std::string::npos; p += teil.size()) ++n;
  return n;
}

constexpr const char* kLayout =
    "[QXLAYOUT]\r\nZEILEN = 12\r\nTITEL = Kontenliste\r\n"
    "[KOPF]\r\nKontenliste {FIRMA}            Seite {SEITE}\r\n.\r\n"
    "[SPALTEN]\r\nKONTO = 6\r\nNAME = 20\r\nBETRAG = 12 R\r\n"
    "[FUSS]\r\nSumme der Liste {SUMME:BETRAG:14R}\r\n";

std::string gesehenesPdf;  // the text of the last preview shown
std::string gesehenerName;  // the name it was shown under
void vorschauLesen(const std::string& pdf, const std::string& name) {
  gesehenerName = name;
  gesehenesPdf = os::test::shellOutput("pdftotext -layout '" + os::toNativePath(pdf).path + "' - 2>&1");
}

class Druck : public test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    std::filesystem::create_directories(native("c/QX5/TEMP"));
    lang::releasePublic("oLiLa");
    lang::declarePublic("cGemerkt", Value(""));
    write("k/QX5/FIRMA1/LISTE.LST", kLayout);
    positionen(25);
    gesehenesPdf.clear();
    fensterVorher_ = vorschauFenster();
    setVorschauFenster(&vorschauLesen);
  }
  void TearDown() override {
    setVorschauFenster(fensterVorher_);
    if (lang::ObjectRef o = druck::aktuellerJob()) druck::liLaReset(*o);
    table::closeAll();
    Installation::TearDown();
  }
  void positionen(int n) {
    table::closeAll();
    const std::string pfad = "K:\\QX5\\FIRMA1\\ZWIPOS.DBF";
    std::filesystem::remove(native("k/QX5/FIRMA1/ZWIPOS.DBF"));
    table::Table::create(pfad, {{"KONTO", 'C', 6, 0}, {"NAME", 'C', 20, 0}, {"BETRAG", 'N', 12, 2}});
    table::WorkArea* a = table::useArea(true, "", pfad, "VORLAGE", false);
    for (int i = 1; i <= n; ++i) {
      a->append();
      a->put(1, Value(std::to_string(1000 + i)));
      a->put(2, Value("Konto " + std::to_string(i)));
      a->put(3, Value(i * 10.5));
      a->commit();
    }
    table::closeArea();
  }
  static std::string definition(const std::string& parameter, const std::string& rest = {}) {
    return "[PARAMETER]\r\nDATEI = \"LISTE.LST\"\r\nKOPF-DATEI = \"ZWIPOS\"\r\nPOS-DATEI = \"ZWIPOS\"\r\n" + parameter +
           "[KOPF]\r\nFIRMA = \"Demo GmbH\"\r\n[POS]\r\nKONTO = llpos->KONTO\r\nNAME = llpos->NAME\r\n"
           "BETRAG = llpos->BETRAG\r\n" + rest;
  }
  static std::string alsPdf(const std::string& datei) {
    return "VORSCHAU = \"DATEI\"\r\nDRUCKAUSGABE-FORMAT = \"PDF\"\r\nDRUCKAUSGABE-DATEI = \"" + datei +
           "\"\r\nDRUCKAUSGABE-PATH = \"C:\\QX5\\TEMP\"\r\n";
  }
  std::string pdfText(const std::string& rel) { return os::test::shellOutput("pdftotext -layout '" + native(rel) + "' - 2>&1"); }
  int pdfSeiten(const std::string& rel) {
    const std::string info = os::test::shellOutput("pdfinfo '" + native(rel) + "' 2>&1");
    const std::size_t p = info.find("Pages:");
    return p == std::string::npos ? -1 : std::atoi(info.c_str() + p + 6);
  }
  VorschauFenster fensterVorher_ = nullptr;
  test::PublicsKept kept_{{"oLiLa", "cGemerkt", "cp_para", "cLiLaStapelDruck", "nLiLaStapelAnzahl"}};
};

TEST_F(Druck, ListToPdfBreaksPagesRepeatsTheHeadAndSums) {
  // 12 lines a page: head, blank, column names and rule leave 8 table lines.
  for (const std::string& quelle : {std::string("FILE"), std::string("TEXT")}) {
    std::string def = definition(alsPdf("L.PDF"));
    if (quelle == "FILE") {
      write("k/QX5/FIRMA1/LISTE.INI", def);
      def = "LISTE.INI";
    }
    std::filesystem::remove(native("c/QX5/TEMP/L.PDF"));
    LiLaDruck(Value(def), Value());
    ASSERT_TRUE(has("c/QX5/TEMP/L.PDF")) << quelle;
    EXPECT_EQ(pdfSeiten("c/QX5/TEMP/L.PDF"), 4) << quelle;
    const std::string text = pdfText("c/QX5/TEMP/L.PDF");
    EXPECT_EQ(anzahl(text, "Kontenliste Demo GmbH"), 4) << text;
    for (int s = 1; s <= 4; ++s) EXPECT_NE(text.find("Seite " + std::to_string(s)), std::string::npos) << s;
    EXPECT_EQ(anzahl(text, "BETRAG"), 4);
    EXPECT_NE(text.find("1001   Konto 1                     10.50"), std::string::npos) << text;
    EXPECT_NE(text.find("1025   Konto 25                   262.50"), std::string::npos) << text;
    EXPECT_NE(text.find("Summe der Liste       3.412,50"), std::string::npos) << text;
    // Page 2 starts with record 9.
    const std::size_t seite2 = text.find("Seite 2");
    EXPECT_LT(text.find("Konto 8 "), seite2);
    EXPECT_GT(text.find("Konto 9 "), seite2);
    // The job is reset and its tables closed; the page file is gone.
    EXPECT_TRUE(druck::aktuellerJob()->var("aLLDruck").arr().items.empty());
    EXPECT_EQ(table::areaByAlias("llpos"), nullptr);
    EXPECT_FALSE(has("c/QX5/TEMP/LISTE.LL"));
  }
}

// The page head shows its variables: a head variable whose value is a
// date prints that date as DTOC writes it, also beside a position field
// of the same name (the ageing list's DATUM), never the pattern of X the
// variable was defined with.
TEST_F(Druck, AHeadVariableHoldingADatePrintsTheDate) {
  std::filesystem::remove(native("c/QX5/TEMP/D.PDF"));
  std::string def = definition(alsPdf("D.PDF"), "FIRMA = llpos->NAME\r\n");
  def.replace(def.find("FIRMA = \"Demo GmbH\""), 19, "FIRMA = STOD(\"20240315\")");
  LiLaDruck(Value(def), Value());
  const std::string text = pdfText("c/QX5/TEMP/D.PDF");
  const std::string datum = lang::eval("DTOC(STOD('20240315'))").text();
  EXPECT_EQ(text.find("XXXXXXXXXX"), std::string::npos) << text;
  EXPECT_NE(text.find("Kontenliste " + datum), std::string::npos) << datum << "\n" << text;
}

// A layout's FETT field sets its table lines bold in the PDF (and the RTF),
// its NEUESEITE field begins a new page with the line (once: a line that
// is first on its page stays where it is); the preview shows the same PDF.
TEST_F(Druck, BoldLinesAndForcedPageBreaks) {
  write("k/QX5/FIRMA1/LISTE.LST",
        "[QXLAYOUT]\r\nZEILEN = 40\r\nTITEL = Kontenliste\r\nFETT = FETT\r\nNEUESEITE = NEU\r\n"
        "[KOPF]\r\nKontenliste {FIRMA}            Seite {SEITE}\r\n.\r\n"
        "[SPALTEN]\r\nKONTO = 6\r\nNAME = 20\r\nBETRAG = 12 R\r\n");
  positionen(6);
  // bold: records 2 and 5; a new page before records 1 (first: none) and 4
  const std::string felder =
      "FETT = IIF((VAL(llpos->KONTO) - 1000) % 3 == 2, \"J\", \"N\")\r\nNEU = IIF((VAL(llpos->KONTO) - 1000) % 3 == 1, \"J\", \"N\")\r\n";
  for (const char* format : {"PDF", "RTF"}) {
    SCOPED_TRACE(format);
    const std::string datei = std::string("F.") + format;
    std::filesystem::remove(native("c/QX5/TEMP/" + datei));
    std::string def = definition(alsPdf(datei), felder);
    def.replace(def.find("FORMAT = \"PDF\""), 14, std::string("FORMAT = \"") + format + "\"");
    LiLaDruck(Value(def), Value());
    ASSERT_TRUE(has("c/QX5/TEMP/" + datei));
    if (std::string(format) == "RTF") {
      const std::string rtf = read("c/QX5/TEMP/" + datei);
      EXPECT_NE(rtf.find("{\\b 1002"), std::string::npos) << rtf;
      EXPECT_NE(rtf.find("{\\b 1005"), std::string::npos) << rtf;
      EXPECT_EQ(rtf.find("{\\b 1001"), std::string::npos) << rtf;
      EXPECT_EQ(anzahl(rtf, "\\page"), 1) << rtf;
      continue;
    }
    EXPECT_EQ(pdfSeiten("c/QX5/TEMP/F.PDF"), 2);
    const std::string text = pdfText("c/QX5/TEMP/F.PDF");
    const std::size_t seite2 = text.find("Seite 2");
    ASSERT_NE(seite2, std::string::npos) << text;
    EXPECT_LT(text.find("Konto 3 "), seite2) << text;
    EXPECT_GT(text.find("Konto 4 "), seite2) << text;
    const std::string fonts = os::test::shellOutput("pdffonts '" + native("c/QX5/TEMP/F.PDF") + "' 2>&1");
    EXPECT_NE(fonts.find("Bold"), std::string::npos) << fonts;
  }
  // Without the two keys nothing is bold and the six lines share a page.
  write("k/QX5/FIRMA1/LISTE.LST", kLayout);
  std::filesystem::remove(native("c/QX5/TEMP/O.PDF"));
  LiLaDruck(Value(definition(alsPdf("O.PDF"), felder)), Value());
  EXPECT_EQ(pdfSeiten("c/QX5/TEMP/O.PDF"), 1);
  EXPECT_EQ(os::test::shellOutput("pdffonts '" + native("c/QX5/TEMP/O.PDF") + "' 2>&1").find("Bold"), std::string::npos);
}

TEST_F(Druck, HooksAndCasesSteerTheLines) {
  // VOR POSITION: 2 skips a record (still counted), 1 ends the positions.
  const std::string hooks =
      "FUNCTION VOR POSITION = IIF(llpos->BETRAG > 100, 1, IIF(Val(llpos->KONTO) % 2 == 0, 2, .T.))\r\n";
  const std::string cases =
      "[POS-CASE]\r\nKLEIN = llpos->BETRAG < 50\r\nGROSS = .T.\r\n"
      "[KLEIN]\r\nKONTO = llpos->KONTO\r\nNAME = \"klein \" + Trim(llpos->NAME)\r\nBETRAG = llpos->BETRAG\r\n"
      "[GROSS]\r\nKONTO = llpos->KONTO\r\nNAME = \"gross \" + Trim(llpos->NAME)\r\nBETRAG = llpos->BETRAG\r\n";
  LiLaDruck(Value(definition(alsPdf("H.PDF") + hooks, cases)), Value());
  const std::string text = pdfText("c/QX5/TEMP/H.PDF");
  EXPECT_NE(text.find("klein Konto 1 "), std::string::npos) << text;
  EXPECT_NE(text.find("klein Konto 3 "), std::string::npos);
  EXPECT_NE(text.find("gross Konto 5 "), std::string::npos);
  EXPECT_NE(text.find("gross Konto 9 "), std::string::npos);
  EXPECT_EQ(text.find("Konto 2 "), std::string::npos);
  EXPECT_EQ(text.find("Konto 10"), std::string::npos);  // 105.00 > 100 ends the loop
  EXPECT_EQ(text.find("Konto 11"), std::string::npos);
  // 1 + 3 + 5 + 7 + 9 = 25 records of 10.50.
  EXPECT_NE(text.find("Summe der Liste         262,50"), std::string::npos) << text;
}

TEST_F(Druck, AnEmptyPositionTablePrintsTheHeadButNoLine) {
  positionen(0);
  LiLaDruck(Value(definition(alsPdf("E.PDF"))), Value());
  EXPECT_EQ(pdfSeiten("c/QX5/TEMP/E.PDF"), 1);
  const std::string text = pdfText("c/QX5/TEMP/E.PDF");
  EXPECT_NE(text.find("Kontenliste Demo GmbH"), std::string::npos);
  const std::size_t summe = text.find("Summe der Liste");
  ASSERT_NE(summe, std::string::npos) << text;
  const std::string zeile = text.substr(summe, text.find('\n', summe) - summe);
  EXPECT_EQ(zeile.back(), '0') << zeile;
  EXPECT_EQ(text.find("Konto"), std::string::npos) << text;
  // Nothing but head, column names, rule and the sum.
  EXPECT_EQ(text.find("0.00"), std::string::npos) << text;
}

TEST_F(Druck, PreviewShowsTheLinesAndTheExportFunctionGetsItsFileBound) {
  // A file name with quotes and a plus cannot change what the function does.
  const std::string def =
      definition("DRUCKAUSGABE-FUNCTION = cGemerkt := cDatei\r\nDRUCKAUSGABE-FORMAT = \"TXT\"\r\n"
                 "DRUCKAUSGABE-DATEI = 'A\"+x+\".TXT'\r\nDRUCKAUSGABE-PATH = \"C:\\QX5\\TEMP\"\r\n");
  LiLaDruck(Value(def), Value());
  EXPECT_NE(gesehenesPdf.find("Kontenliste Demo GmbH"), std::string::npos) << gesehenesPdf;
  EXPECT_NE(gesehenesPdf.find("Konto 25"), std::string::npos);
  EXPECT_EQ(lang::getVariable("cGemerkt").text(), "C:\\QX5\\TEMP\\A\"+x+\".TXT");
  const std::string txt = read("c/QX5/TEMP/A\"+x+\".TXT");
  EXPECT_NE(txt.find("1013   Konto 13"), std::string::npos) << txt;
  EXPECT_EQ(anzahl(txt, "\f"), 3);
  // The preview's files are cleaned up after the window.
  EXPECT_FALSE(has("c/QX5/TEMP/LISTE.LL"));
  EXPECT_FALSE(has("c/QX5/TEMP/LISTE-VORSCHAU.PDF"));
}

TEST_F(Druck, AFailedOrUnknownExportIsReportedAndNotTakenForAPrint) {
  struct Fall {
    std::string parameter;
    std::string meldung;
  };
  const Fall faelle[] = {
      {"VORSCHAU = \"DATEI\"\r\nDRUCKAUSGABE-FORMAT = \"XPS\"\r\nDRUCKAUSGABE-DATEI = \"X.XPS\"\r\n"
       "DRUCKAUSGABE-PATH = \"C:\\QX5\\TEMP\"\r\nDRUCKAUSGABE-FUNCTION = cGemerkt := cDatei\r\n",
       "Format XPS"},
      {"VORSCHAU = \"DATEI\"\r\nDRUCKAUSGABE-FORMAT = \"PDF\"\r\nDRUCKAUSGABE-DATEI = \"X.PDF\"\r\n"
       "DRUCKAUSGABE-PATH = \"C:\\FEHLT\"\r\n",
       "C:\\FEHLT\\X.PDF"},
  };
  for (const Fall& f : faelle) {
    dialogs::reset();
    dialogs::setConfirmBoxesAtOnce(true);
    lang::setVariable("cGemerkt", Value(""));
    lang::declarePublic("nGemerkt", Value(0));
    LiLaDruck(Value(definition(f.parameter + "FUNCTION NACH DRUCK = nGemerkt := oLiLa:nRet\r\n")), Value());
    bool gemeldet = false;
    for (const auto& m : dialogs::messageBoxes()) gemeldet |= m.text.find(f.meldung) != std::string::npos;
    EXPECT_TRUE(gemeldet) << f.meldung;
    EXPECT_NE(lang::getVariable("nGemerkt").asInt(), 0) << f.meldung;
    EXPECT_EQ(lang::getVariable("cGemerkt").text(), "") << f.meldung;
    // The print's own page file is kept for another try.
    EXPECT_TRUE(has("c/QX5/TEMP/LISTE.LL")) << f.meldung;
    lang::releasePublic("nGemerkt");
  }
}

TEST_F(Druck, AMissingOrForeignProjectGetsAGeneratedLayoutAndStaysAsItWas) {
  write("k/QX5/FIRMA1/FREMD.LST", std::string("\x01\x02LL-binary", 11));
  std::string def = definition(alsPdf("G.PDF"));
  def.replace(def.find("LISTE.LST"), 9, "FREMD.LST");
  LiLaDruck(Value(def), Value());
  EXPECT_EQ(read("k/QX5/FIRMA1/FREMD.LST"), std::string("\x01\x02LL-binary", 11));
  const std::string text = pdfText("c/QX5/TEMP/G.PDF");
  EXPECT_NE(text.find("FIRMA: Demo GmbH"), std::string::npos) << text;
  EXPECT_NE(text.find("Konto 25"), std::string::npos) << text;
  EXPECT_NE(text.find("262.50"), std::string::npos) << text;
}

TEST_F(Druck, CallsWithoutDefinitionOrWithAnotherOne) {
  dialogs::reset();
  dialogs::setConfirmBoxesAtOnce(true);
  EXPECT_TRUE(lang::eval("LiLaDruck()").isNil());
  ASSERT_FALSE(dialogs::messageBoxes().empty());
  EXPECT_EQ(dialogs::messageBoxes().back().text, "KEINE INI-Datei definiert");
  // A job left between its phases does not take over the next print.
  LiLaDruck(Value(definition(alsPdf("ALT.PDF"))), Value("/START"));
  LiLaDruck(Value(definition(alsPdf("NEU.PDF"))), Value());
  EXPECT_TRUE(has("c/QX5/TEMP/NEU.PDF"));
  EXPECT_FALSE(has("c/QX5/TEMP/ALT.PDF"));
  EXPECT_FALSE(ll23Geladen());
  // The designer is refused with its message and 0.
  dialogs::reset();
  dialogs::setConfirmBoxesAtOnce(true);
  const Value r = LiLaDruck(Value(definition(alsPdf("D.PDF"))), Value("/DESIGNER"));
  ASSERT_TRUE(r.isNumber());
  EXPECT_EQ(r.asInt(), 0);
  ASSERT_FALSE(dialogs::messageBoxes().empty());
  EXPECT_EQ(dialogs::messageBoxes().back().text.rfind("Designer kann nicht Ausgef\x81hrt werden. Fehler ", 0), 0u);
  EXPECT_FALSE(has("c/QX5/TEMP/D.PDF"));
  EXPECT_FALSE(ll23Geladen());
  // The designers of the versions 18 and 21 run the same driver: the same
  // refusal, and the engine is unloaded after them too.
  for (const char* designer : {"QxLuL_Designer", "QxLuL21_Designer"}) {
    dialogs::reset();
    dialogs::setConfirmBoxesAtOnce(true);
    const std::string def = definition(alsPdf("D.PDF"));
    LiLaDruck(Value(def), Value("/START"));
    dialogs::reset();
    dialogs::setConfirmBoxesAtOnce(true);
    EXPECT_TRUE(lang::callFunction(designer, {Value(def), Value("")}).isNil()) << designer;
    ASSERT_FALSE(dialogs::messageBoxes().empty()) << designer;
    EXPECT_EQ(dialogs::messageBoxes().back().text.rfind("Designer kann nicht Ausgef\x81hrt werden. Fehler ", 0), 0u)
        << designer;
    EXPECT_FALSE(ll23Geladen()) << designer;
  }
}

// The designer opened from a running form (whose INI errors reach the
// error handler): a head value naming what only the print holds (a total
// of the run, a table the run opens) does not end the program; the designer
// is reached and refused with its message, and the form's switch stays.
TEST_F(Druck, TheDesignerFromARunningFormTakesValuesItCannotKnow) {
  dialogs::reset();
  dialogs::setConfirmBoxesAtOnce(true);
  lang::setVariable("IniMacroAufruf", Value(true));
  const std::string def =
      definition(alsPdf("D.PDF"), "[KOPF]\r\nSUMME = aNurImDruck[81][2]\r\nNAME = NURIMDRUCK->NAME\r\n");
  const Value r = LiLaDruck(Value(def), Value("/DESIGNER"));
  EXPECT_TRUE(lang::getVariable("IniMacroAufruf").isTrue());
  lang::setVariable("IniMacroAufruf", Value(false));
  ASSERT_TRUE(r.isNumber());
  EXPECT_EQ(r.asInt(), 0);
  ASSERT_FALSE(dialogs::messageBoxes().empty());
  EXPECT_EQ(dialogs::messageBoxes().back().text.rfind("Designer kann nicht Ausgef\x81hrt werden. Fehler ", 0), 0u);
}

TEST_F(Druck, AStackJoinsItsPrintsIntoOnePreview) {
  positionen(3);
  write("c/QX5/TEMP/LiLaStapelDruck.LL", "alt");
  write("c/QX5/TEMP/LiLaStapelDruck1.LL", "alt");
  LiLaDruckStapelStart();
  EXPECT_EQ(lang::getVariable("cLiLaStapelDruck").text(), "LiLaStapelDruck2");
  // The name is reserved at once, so a second stack cannot take it.
  EXPECT_TRUE(has("c/QX5/TEMP/LiLaStapelDruck2.LL"));
  auto mitFirma = [](std::string def, const char* firma) {
    def.replace(def.find("Demo GmbH"), 9, firma);
    return def;
  };
  LiLaDruck(Value(mitFirma(definition(""), "Erste")), Value());
  LiLaDruck(Value(mitFirma(definition(alsPdf("S.PDF")), "Datei")), Value());
  LiLaDruck(Value(mitFirma(definition(""), "Zweite")), Value());
  LiLaDruck(Value(mitFirma(definition(""), "Dritte")), Value());
  EXPECT_EQ(gesehenesPdf, "");  // nothing previewed on its own
  EXPECT_EQ(lang::getVariable("nLiLaStapelAnzahl").asInt(), 2);
  EXPECT_NE(pdfText("c/QX5/TEMP/S.PDF").find("Kontenliste Datei"), std::string::npos);
  EXPECT_EQ(ll::seitenZahl("C:\\QX5\\TEMP\\LiLaStapelDruck2.LL"), 3);
  gesehenerName.clear();
  LiLaDruckStapelEnde(Value(), Value());
  // The preview (and what it saves and prints) is named after the first
  // print, not after the stack's file.
  EXPECT_EQ(gesehenerName, "LISTE.LST");
  const std::size_t a = gesehenesPdf.find("Kontenliste Erste"), b = gesehenesPdf.find("Kontenliste Zweite"),
                    c = gesehenesPdf.find("Kontenliste Dritte");
  ASSERT_NE(a, std::string::npos) << gesehenesPdf;
  ASSERT_NE(b, std::string::npos);
  ASSERT_NE(c, std::string::npos);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_EQ(gesehenesPdf.find("Kontenliste Datei"), std::string::npos);
  EXPECT_EQ(anzahl(gesehenesPdf, "\f"), 3);
  EXPECT_FALSE(has("c/QX5/TEMP/LiLaStapelDruck2.LL"));
  EXPECT_EQ(read("c/QX5/TEMP/LiLaStapelDruck1.LL"), "alt");
  EXPECT_EQ(lang::getVariable("cLiLaStapelDruck").text(), "");
  // Without a stack every print shows its own preview again.
  LiLaDruck(Value(mitFirma(definition(""), "Allein")), Value());
  EXPECT_NE(gesehenesPdf.find("Kontenliste Allein"), std::string::npos);
}

// A print to a printer goes to the system's spooler: lp is given the
// printer and the print's PDF as arguments of their own (an lp stand-in on
// PATH keeps what it was given), and the PDF goes once lp has it.  A
// spooler that refuses leaves the PDF in the print folder and says so.
TEST_F(Druck, APrintToAPrinterGoesToTheSpoolerWithItsFile) {
  positionen(3);
  const std::string bin = native("lpbin");
  std::filesystem::create_directories(bin);
  write("lpbin/lp", "#!/bin/sh\nprintf '%s\\n' \"$@\" >\"$QX_TEST_LP_ARGS\"\n"
                    "cp \"$3\" \"$QX_TEST_LP_ARGS.pdf\"\nexit \"${QX_TEST_LP_EXIT:-0}\"\n");
  std::filesystem::permissions(bin + "/lp", std::filesystem::perms::owner_all);
  env_.set("PATH", bin + ":" + std::string(std::getenv("PATH") ? std::getenv("PATH") : ""));
  env_.set("QX_TEST_LP_ARGS", native("lp.args"));
  const std::string def = definition("VORSCHAU = \"OFF\"\r\nPRINTER = \"Buero 2\"\r\n");
  dialogs::reset();
  dialogs::setConfirmBoxesAtOnce(true);
  LiLaDruck(Value(def), Value());
  const std::string args = os::test::readFile(native("lp.args"));
  ASSERT_EQ(args.rfind("-d\nBuero 2\n", 0), 0u) << args;
  const std::string pdf = args.substr(std::string("-d\nBuero 2\n").size());
  ASSERT_FALSE(pdf.empty());
  EXPECT_EQ(pdf.find(native("c/QX5/TEMP/")), 0u) << pdf;  // the print folder's file, by its Linux path
  EXPECT_EQ(pdf.substr(pdf.size() - 5), ".pdf\n") << pdf;
  EXPECT_EQ(anzahl(os::test::shellOutput("pdftotext -layout '" + native("lp.args.pdf") + "' - 2>&1"),
                   "Kontenliste Demo GmbH"), 1);
  EXPECT_FALSE(std::filesystem::exists(pdf.substr(0, pdf.size() - 1))) << "the PDF stays after lp took it";
  EXPECT_TRUE(dialogs::messageBoxes().empty());

  env_.set("QX_TEST_LP_EXIT", "1");
  LiLaDruck(Value(def), Value());
  const std::string args2 = os::test::readFile(native("lp.args"));
  const std::string pdf2 = args2.substr(args2.rfind('\n', args2.size() - 2) + 1);
  const std::string kept = pdf2.substr(0, pdf2.size() - 1);
  EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
  ASSERT_EQ(dialogs::messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs::messageBoxes()[0].text,
            "Drucker Buero 2 nicht erreichbar. Der Druck liegt als PDF unter " + kept);
}

// A stack printed without preview and without a printer lies in the print
// folder under its first print's name.
TEST_F(Druck, AStackPrintedLiesInThePrintFolderUnderItsFirstPrintsName) {
  positionen(3);
  write("k/QX5/FIRMA1/STAPEL.INI", "[PARAMETER]\r\nVORSCHAU = \"OFF\"\r\n");
  LiLaDruckStapelStart();
  LiLaDruck(Value(definition("")), Value());
  LiLaDruck(Value(definition("")), Value());
  dialogs::reset();
  dialogs::setConfirmBoxesAtOnce(true);
  LiLaDruckStapelEnde(Value("K:\\QX5\\FIRMA1\\STAPEL.INI"), Value(false));
  EXPECT_EQ(gesehenesPdf, "");
  ASSERT_TRUE(has("c/QX5/TEMP/LISTE-1.pdf"));
  EXPECT_EQ(anzahl(pdfText("c/QX5/TEMP/LISTE-1.pdf"), "Kontenliste Demo GmbH"), 2);
  for (const auto& e : std::filesystem::directory_iterator(native("c/QX5/TEMP")))
    EXPECT_EQ(e.path().filename().string().rfind("LiLaStapelDruck", 0), std::string::npos) << e.path();
}

// Prints of one stack exported into the same file follow each other in
// it, in print order, instead of each overwriting the one before; another
// file, the preview and a print outside the stack are untouched by that.
TEST_F(Druck, AStacksExportsIntoOneFileKeepEveryPageInPrintOrder) {
  auto mitFirma = [](std::string def, const char* firma) {
    def.replace(def.find("Demo GmbH"), 9, firma);
    return def;
  };
  struct Fall {
    const char* format;
    const char* datei;
  } faelle[] = {{"PDF", "X.PDF"}, {"TXT", "X.TXT"}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.format);
    gesehenesPdf.clear();
    std::string ausgabe = alsPdf(f.datei);
    ausgabe.replace(ausgabe.find("\"PDF\""), 5, std::string("\"") + f.format + "\"");
    const std::string x = std::string("c/QX5/TEMP/") + f.datei;
    write(x, "von vorher");
    LiLaDruckStapelStart();
    const std::string stapel = lang::getVariable("cLiLaStapelDruck").text();
    positionen(25);  // four pages
    LiLaDruck(Value(mitFirma(definition(ausgabe), "Erste")), Value());
    positionen(3);  // one page each
    LiLaDruck(Value(mitFirma(definition(alsPdf("Y.PDF")), "Andere")), Value());
    LiLaDruck(Value(mitFirma(definition(ausgabe), "Zweite")), Value());
    LiLaDruck(Value(mitFirma(definition(""), "Vorschau")), Value());
    LiLaDruck(Value(mitFirma(definition(ausgabe), "Dritte")), Value());
    const std::string text = std::string(f.format) == "PDF" ? pdfText(x) : read(x);
    if (std::string(f.format) == "PDF") {
      EXPECT_EQ(pdfSeiten(x), 6);
    }
    EXPECT_EQ(anzahl(text, "Kontenliste Erste"), 4) << text;
    const std::size_t a = text.find("Kontenliste Erste"), b = text.find("Kontenliste Zweite"),
                      c = text.find("Kontenliste Dritte");
    ASSERT_NE(b, std::string::npos) << text;
    ASSERT_NE(c, std::string::npos) << text;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_EQ(anzahl(text, "Kontenliste Zweite"), 1);
    EXPECT_EQ(text.find("Andere"), std::string::npos);
    EXPECT_EQ(text.find("Vorschau"), std::string::npos);
    EXPECT_EQ(text.find("von vorher"), std::string::npos);
    EXPECT_EQ(pdfSeiten("c/QX5/TEMP/Y.PDF"), 1);
    EXPECT_NE(pdfText("c/QX5/TEMP/Y.PDF").find("Kontenliste Andere"), std::string::npos);
    EXPECT_EQ(lang::getVariable("nLiLaStapelAnzahl").asInt(), 0);
    LiLaDruckStapelEnde(Value(), Value());
    EXPECT_NE(gesehenesPdf.find("Kontenliste Vorschau"), std::string::npos) << gesehenesPdf;
    EXPECT_EQ(gesehenesPdf.find("Kontenliste Zweite"), std::string::npos);
    // The stack leaves nothing in the temp folder.
    for (const auto& e : std::filesystem::directory_iterator(native("c/QX5/TEMP")))
      EXPECT_NE(e.path().filename().string().rfind(stapel, 0), 0u) << e.path();
    // A stack with exports only ends without a preview and frees its name.
    gesehenesPdf.clear();
    LiLaDruckStapelStart();
    EXPECT_EQ(lang::getVariable("cLiLaStapelDruck").text(), stapel);
    LiLaDruck(Value(mitFirma(definition(ausgabe), "Neu")), Value());
    LiLaDruck(Value(mitFirma(definition(ausgabe), "Neuer")), Value());
    LiLaDruckStapelEnde(Value(), Value());
    EXPECT_EQ(gesehenesPdf, "");
    EXPECT_FALSE(has("c/QX5/TEMP/" + stapel + ".LL"));
    const std::string neu = std::string(f.format) == "PDF" ? pdfText(x) : read(x);
    EXPECT_LT(neu.find("Kontenliste Neu "), neu.find("Kontenliste Neuer"));
    EXPECT_EQ(neu.find("Erste"), std::string::npos) << "a new stack does not join the last one's file";
    // Outside a stack each print writes its file anew.
    LiLaDruck(Value(mitFirma(definition(ausgabe), "Allein")), Value());
    LiLaDruck(Value(mitFirma(definition(ausgabe), "Einzeln")), Value());
    const std::string allein = std::string(f.format) == "PDF" ? pdfText(x) : read(x);
    EXPECT_NE(allein.find("Kontenliste Einzeln"), std::string::npos) << allein;
    EXPECT_EQ(allein.find("Allein"), std::string::npos) << allein;
  }
}

// The page count of a stack that grows print by print is remembered, yet
// every other change of the file is seen: a rewrite of the same size (its
// time stamp another), a foreign append, a file that is no page file.
TEST_F(Druck, PageCountsFollowEveryChangeOfTheFile) {
  const std::string stapel = "C:\\QX5\\TEMP\\ST.LL", druck = "C:\\QX5\\TEMP\\D.LL";
  write("c/QX5/TEMP/D.LL", "QXLL 1\nS\nT a\nS\nT b\n");
  write("c/QX5/TEMP/ST.LL", "");
  EXPECT_EQ(ll::seitenZahl(stapel), -1);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(ll::anhaengen(stapel, druck), 2);
    EXPECT_EQ(ll::seitenZahl(stapel), 2 * i);
  }
  const std::string voll = read("c/QX5/TEMP/ST.LL");
  // The same size, one page less ("S" made a text line).
  const auto zeit = std::filesystem::last_write_time(native("c/QX5/TEMP/ST.LL")) + std::chrono::hours(1);
  std::string anders = voll;
  anders.replace(anders.find("S\nT b"), 5, "T xyz");
  ASSERT_EQ(anders.size(), voll.size());
  write("c/QX5/TEMP/ST.LL", anders);
  std::filesystem::last_write_time(native("c/QX5/TEMP/ST.LL"), zeit);
  EXPECT_EQ(ll::seitenZahl(stapel), 5);
  // Appended by someone else; then made into no page file at all.
  write("c/QX5/TEMP/ST.LL", anders + "S\nT c\n");
  EXPECT_EQ(ll::seitenZahl(stapel), 6);
  EXPECT_EQ(ll::anhaengen(stapel, druck), 2);
  EXPECT_EQ(ll::seitenZahl(stapel), 8);
  write("c/QX5/TEMP/ST.LL", anders + "x\n");
  EXPECT_EQ(ll::seitenZahl(stapel), -1);
  write("c/QX5/TEMP/ST.LL", "QXLL 1\nT vor der ersten Seite\nS\n");
  EXPECT_EQ(ll::seitenZahl(stapel), -1);
  write("c/QX5/TEMP/ST.LL", "QXLL 1\nS\nS\n\nS\n");
  EXPECT_EQ(ll::seitenZahl(stapel), -1) << "an empty line is no line of a page";
  write("c/QX5/TEMP/ST.LL", "QXLL 1\nS\nS\nT z");
  EXPECT_EQ(ll::seitenZahl(stapel), 2);
}

}  // namespace
}  // namespace qx
