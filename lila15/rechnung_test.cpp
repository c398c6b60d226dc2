// The sample invoice: the second invoice's lines in the preview (read back
// by pdftotext), the column definitions by type, a table of more than ten
// columns and a column of an unknown type, the designer before the print.
#include <gtest/gtest.h>

#include <filesystem>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateitest_util.h"
#include "basics/listlabel/binding.h"
#include "lila15/lila_testutil.h"
#include "lila15/rahmen.h"
#include "lila15/rechnung.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/os/dir.h"
#include "platform/os/os_testutil.h"
#include "platform/os/path.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx {
namespace {

using lang::Value;

using Vorschau = lila::test::Vorschau;

class Rechnung : public test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    std::filesystem::create_directories(native("c/QX5/TEMP"));
    std::filesystem::create_directories(native("k/QX5/FIRMA1/MUSTER"));
    vorherOrdner_ = std::filesystem::current_path();
    std::error_code ec;
    ASSERT_TRUE(os::setCurrentDirectory("K:\\QX5\\FIRMA1\\MUSTER", ec)) << ec.message();
    table::closeAll();
    write("k/QX5/FIRMA1/MUSTER/invoice.lst",
          "[QXLAYOUT]\r\nZEILEN = 40\r\n[KOPF]\r\nRechnung {NR} an {KUNDE}\r\n[SPALTEN]\r\nARTIKEL = 20\r\n"
          "MENGE = 8R\r\nLIEFERUNG = 10\r\nGELIEFERT = 6\r\n");
    table::Table::create("INVOICE.DBF", {{"NR", 'C', 6, 0}, {"KUNDE", 'C', 20, 0}, {"DATUM", 'D', 8, 0}});
    table::Table::create("ITEMS.DBF", {{"NR", 'C', 6, 0},
                                       {"ARTIKEL", 'C', 20, 0},
                                       {"MENGE", 'N', 8, 2},
                                       {"LIEFERUNG", 'D', 8, 0},
                                       {"GELIEFERT", 'L', 1, 0}});
    fuellen("INVOICE.DBF", {{Value("R1"), Value("Adler GmbH"), Value::date(lang::textToDate("01.12.2026"))},
                            {Value("R2"), Value("Berger KG"), Value::date(lang::textToDate("15.12.2026"))}});
    const Value d = Value::date(lang::textToDate("20.12.2026"));
    fuellen("ITEMS.DBF", {{Value("R1"), Value("Schrauben"), Value(10), d, Value(true)},
                          {Value("R2"), Value("Muttern"), Value(3.5), d, Value(true)},
                          {Value("R1"), Value("N\xe4gel"), Value(1), d, Value(false)},
                          {Value("R2"), Value("D\xfc" "bel"), Value(12), d, Value(false)},
                          {Value("R2"), Value("Haken"), Value(7), d, Value(true)}});
    Vorschau::leeren();
    fensterVorher_ = vorschauFenster();
    setVorschauFenster(&Vorschau::zeigen);
    dialogs::reset();
    dialogs::setConfirmBoxesAtOnce(true);
  }
  void TearDown() override {
    lang::callFunction("LL_EngineProvider", {Value("")});
    setVorschauFenster(fensterVorher_);
    table::closeAll();
    std::error_code ec;
    std::filesystem::current_path(vorherOrdner_, ec);
    Installation::TearDown();
  }
  static void fuellen(const char* datei, const std::vector<std::vector<Value>>& zeilen) {
    table::WorkArea* a = table::useArea(true, "", datei, {}, false);
    for (const auto& z : zeilen) {
      a->append();
      for (std::size_t i = 0; i < z.size(); ++i) a->put(static_cast<int>(i) + 1, z[i]);
      a->commit();
    }
    table::closeArea();
  }
  std::filesystem::path vorherOrdner_;
  VorschauFenster fensterVorher_ = nullptr;
};

TEST_F(Rechnung, TheSecondInvoicesLinesReachThePreview) {
  lila::PrintInvoice();
  EXPECT_EQ(Vorschau::anzahl, 1);
  EXPECT_TRUE(dialogs::messageBoxes().empty());
  EXPECT_NE(Vorschau::gezeigt.find("Rechnung R2 an Berger KG"), std::string::npos) << Vorschau::gezeigt;
  for (const char* z : {"Muttern", "Haken"}) EXPECT_NE(Vorschau::gezeigt.find(z), std::string::npos) << z << Vorschau::gezeigt;
  EXPECT_NE(Vorschau::gezeigt.find("D\xc3\xbc" "bel"), std::string::npos) << Vorschau::gezeigt;
  for (const char* z : {"Schrauben", "Adler"}) EXPECT_EQ(Vorschau::gezeigt.find(z), std::string::npos) << z;
  // The logical as TRUE / FALSE, the lines in table order.
  EXPECT_NE(Vorschau::gezeigt.find("TRUE"), std::string::npos);
  EXPECT_NE(Vorschau::gezeigt.find("FALSE"), std::string::npos);
  EXPECT_LT(Vorschau::gezeigt.find("Muttern"), Vorschau::gezeigt.find("Haken"));
  // Both frames are left, the tables closed.
  EXPECT_FALSE(lila::stand(bindung::Bibliothek::Haupt).tabelle);
  EXPECT_FALSE(lila::stand(bindung::Bibliothek::Speicher).tabelle);
  EXPECT_EQ(table::currentArea(), nullptr);
}

TEST_F(Rechnung, TheColumnsReachTheEngineByTheirTypes) {
  lang::callFunction("LL_EngineProvider", {Value("DOUBLE")});
  lila::PrintInvoice();
  const auto aufrufe = bindung::doppelAufrufe();
  // The date through the engine's expression: parse, evaluate into the
  // buffer by reference (255), free.
  bool parse = false, auswerten = false;
  for (const auto& a : aufrufe) {
    if (a.ordinal == 59) {
      parse = true;
      EXPECT_EQ(a.argumente.at(1).text().rfind("DateToJulian(DATE(\"", 0), 0u) << a.argumente.at(1).text();
      EXPECT_FALSE(a.argumente.at(2).isTrue());
    }
    if (a.ordinal == 63) {
      auswerten = true;
      EXPECT_EQ(a.perReferenz & 0x4u, 0x4u);
      EXPECT_EQ(a.argumente.at(3).asInt(), 255);
      EXPECT_EQ(a.argumente.at(2).text().size(), 255u);
    }
  }
  EXPECT_TRUE(parse);
  EXPECT_TRUE(auswerten);
  // The first character column twice: the bar code and its own name; the
  // print loop's lines as fields of type 0.
  int ean = 0, alteForm = 0;
  for (const auto& a : aufrufe) {
    if ((a.ordinal == 19 || a.ordinal == 23) && a.argumente.at(1).text() == "ARTICLENO_EAN128") {
      ++ean;
      EXPECT_EQ(a.argumente.at(3).asInt(), 1073741836);
    }
    if (a.ordinal == 19 && a.argumente.size() > 3 && a.argumente.at(3).isNumber() && a.argumente.at(3).asInt() == 0)
      ++alteForm;
  }
  EXPECT_GE(ean, 2);
  EXPECT_EQ(alteForm, 0);  // the double's first LlPrint answers 1035: no line is printed
  // The start: list project, invoice.lst, preview mode, box.
  for (const auto& a : aufrufe)
    if (a.ordinal == 54) {
      EXPECT_EQ(a.argumente.at(1).asInt(), 2);
      EXPECT_EQ(a.argumente.at(2).text(), "invoice.lst");
      EXPECT_EQ(a.argumente.at(3).asInt(), 512);
      EXPECT_EQ(a.argumente.at(4).asInt(), 2);
      EXPECT_EQ(a.argumente.at(6).text(), "Preview");
    }
  EXPECT_EQ(aufrufe.front().ordinal, 10);
  EXPECT_EQ(aufrufe.front().argumente.at(0).asInt(), -1);
  EXPECT_EQ(aufrufe.back().ordinal, 11);
}

TEST_F(Rechnung, DefineDataTakesEveryColumnAndAnUnknownTypeIsEmpty) {
  // Twelve columns, the last of a type the routine does not know.
  std::vector<table::FieldDef> felder;
  for (int i = 1; i <= 11; ++i) felder.push_back({"F" + std::to_string(i), 'C', 4, 0});
  felder.push_back({"X", 'C', 4, 0});
  table::Table::create("BREIT.DBF", felder);
  std::vector<Value> werte;
  for (int i = 1; i <= 12; ++i) werte.push_back(Value("w" + std::to_string(i)));
  fuellen("BREIT.DBF", {werte});
  table::useArea(true, "", "BREIT.DBF", {}, false);
  lila::Spalten s;
  for (int i = 1; i <= 12; ++i) {
    s.aField.push_back(i == 12 ? "X" : "F" + std::to_string(i));
    s.aType.push_back(i == 12 ? "Y" : "C");
  }
  lang::callFunction("LL_EngineProvider", {Value("DOUBLE")});
  lila::modulInit(bindung::Bibliothek::Haupt);
  lila::DefineData(Value(7), true, s, false);
  lila::modulExit(bindung::Bibliothek::Haupt);
  std::vector<std::pair<std::string, std::string>> definiert;
  for (const auto& a : bindung::doppelAufrufe())
    if (a.ordinal == 19) definiert.emplace_back(a.argumente.at(1).text(), a.argumente.at(2).text());
  ASSERT_EQ(definiert.size(), 13u);  // the bar code of column 1 and twelve columns
  EXPECT_EQ(definiert[0], std::make_pair(std::string("ARTICLENO_EAN128"), std::string("w1")));
  EXPECT_EQ(definiert[11], std::make_pair(std::string("F11"), std::string("w11")));
  EXPECT_EQ(definiert[12], std::make_pair(std::string("X"), std::string()));
  table::closeArea();
}

TEST_F(Rechnung, TheDesignerComesFirstAndNoPrintBeforeIt) {
  lang::callFunction("LL_EngineProvider", {Value("DOUBLE")});
  lila::DefineInvoiceLayout();
  const auto aufrufe = bindung::doppelAufrufe();
  std::size_t designer = aufrufe.size(), start = aufrufe.size();
  for (std::size_t i = 0; i < aufrufe.size(); ++i) {
    if (aufrufe[i].ordinal == 28 && designer == aufrufe.size()) designer = i;
    if (aufrufe[i].ordinal == 54 && start == aufrufe.size()) start = i;
  }
  ASSERT_LT(designer, aufrufe.size());
  EXPECT_EQ(aufrufe[designer].argumente.at(2).text(), "Designer");
  EXPECT_EQ(aufrufe[designer].argumente.at(4).text(), "invoice.lst");
  // The print starts only after the designer's job is closed.
  ASSERT_LT(start, aufrufe.size());
  EXPECT_GT(start, designer);
  bool geschlossen = false;
  for (std::size_t i = designer; i < start; ++i) geschlossen |= aufrufe[i].ordinal == 11;
  EXPECT_TRUE(geschlossen);
  // Both head variables (the second invoice's) and the items' fields.
  EXPECT_FALSE(lila::stand(bindung::Bibliothek::Haupt).tabelle);
}

TEST_F(Rechnung, WithoutTheEngineNothingIsPrintedAndItIsSaid) {
  lang::callFunction("LL_EngineProvider", {Value("NONE")});
  testing::internal::CaptureStdout();
  lila::PrintInvoice();
  const std::string konsole = testing::internal::GetCapturedStdout();
  EXPECT_EQ(konsole, "CMLL15.DLL cannot be loaded\nCMLS15.DLL cannot be loaded\n");
  ASSERT_EQ(dialogs::messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs::messageBoxes()[0].text, "Report-Engine nicht verf\x81gbar");
  EXPECT_EQ(Vorschau::anzahl, 0);
  EXPECT_FALSE(lila::stand(bindung::Bibliothek::Haupt).tabelle);
  EXPECT_EQ(table::currentArea(), nullptr);
}

// The demo's sample folder: INVOICE.DBF (two heads), ITEMS.DBF (five lines,
// three of the second invoice) and invoice.lst.
TEST_F(Rechnung, TheDemoSampleShowsTheSecondInvoicesThreeLines) {
  table::closeAll();
  const std::string demo = std::string(QX_BINARY_DIR) + "/demo/QX5/FIRMA1/MUSTER/";
  for (const char* d : {"INVOICE.DBF", "ITEMS.DBF", "invoice.lst"})
    std::filesystem::copy_file(demo + d, native("k/QX5/FIRMA1/MUSTER/") + d,
                               std::filesystem::copy_options::overwrite_existing);
  lila::PrintInvoice();
  ASSERT_EQ(Vorschau::anzahl, 1);
  EXPECT_NE(Vorschau::gezeigt.find("Rechnung R1002"), std::string::npos) << Vorschau::gezeigt;
  EXPECT_NE(Vorschau::gezeigt.find("Berger KG, Essen"), std::string::npos) << Vorschau::gezeigt;
  std::size_t bei = 0;
  for (const char* z : {"Schrauben M6", "Muttern M6", "Montage"}) {
    const std::size_t p = Vorschau::gezeigt.find(z);
    ASSERT_NE(p, std::string::npos) << z << Vorschau::gezeigt;
    EXPECT_GT(p, bei) << z;  // in table order
    bei = p;
  }
  for (const char* z : {"Beratung", "Fahrtkosten", "Adler"}) EXPECT_EQ(Vorschau::gezeigt.find(z), std::string::npos) << z;
  EXPECT_NE(Vorschau::gezeigt.find("500.00"), std::string::npos) << Vorschau::gezeigt;
  EXPECT_NE(Vorschau::gezeigt.find("FALSE"), std::string::npos);
}

}  // namespace
}  // namespace qx
