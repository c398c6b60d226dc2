// Invoice data embedded into a printed PDF, read back by independent tools
// (qpdf, pdfdetach, pdffonts).
#include "platform/pdf/rechnung.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/os_testutil.h"
#include "platform/pdf/pdf.h"

namespace qx::pdf {
namespace {

constexpr const char* kCii =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<rsm:CrossIndustryInvoice xmlns:rsm=\"urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100\">"
    "<rsm:ExchangedDocumentContext><ram:GuidelineSpecifiedDocumentContextParameter "
    "xmlns:ram=\"urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100\">"
    "<ram:ID>urn:cen.eu:en16931:2017#conformant#urn:factur-x.eu:1p0:extended</ram:ID>"
    "</ram:GuidelineSpecifiedDocumentContextParameter></rsm:ExchangedDocumentContext>"
    "<Rechnung>RE-4711 Gr\xC3\xB6\xC3\x9F" "e</Rechnung></rsm:CrossIndustryInvoice>\n";

class Rechnung : public ::testing::Test {
 protected:
  void SetUp() override { env_.set("QX_DRIVE_C", tmp_.path()); }
  void seite(const std::string& datei) {
    Writer w;
    Seitenformat f;
    f.titel = "Rechnung";
    ASSERT_TRUE(w.open("C:\\" + datei, f, fehler_)) << fehler_;
    w.page({"Rechnung RE-4711", "Summe 119,00"});
    ASSERT_TRUE(w.close(fehler_)) << fehler_;
  }
  void xml(const std::string& datei, const std::string& text) { std::ofstream(tmp_ / datei) << text; }
  std::string sh(const std::string& cmd) { return os::test::shellOutput(cmd + " 2>&1"); }
  os::test::TempDir tmp_;
  os::test::EnvGuard env_;
  std::string fehler_;
};

TEST_F(Rechnung, TheXmlIsTheDocumentsAlternativeFileWithItsLevelInTheMetadata) {
  seite("RE.PDF");
  xml("RE.XML", kCii);
  ASSERT_TRUE(rechnungAnhaengen("C:\\RE.PDF", "C:\\RE.XML", "extended", fehler_)) << fehler_;
  const std::string pdf = tmp_ / "RE.PDF";
  EXPECT_NE(sh("qpdf --check '" + pdf + "'").find("No syntax or stream encoding errors"), std::string::npos);
  const std::string liste = sh("qpdf --list-attachments '" + pdf + "'");
  EXPECT_NE(liste.find("factur-x.xml"), std::string::npos) << liste;
  // The attachment is the file itself, byte for byte.
  const std::string raus = tmp_ / "raus.xml";
  sh("pdfdetach -save 1 -o '" + raus + "' '" + pdf + "'");
  std::ifstream in(raus);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kCii);
  // The pages are still there.
  EXPECT_NE(sh("pdftotext '" + pdf + "' -").find("Rechnung RE-4711"), std::string::npos);
  // What archiving readers look for: the associated file with its
  // relationship, MIME type and date, the version, the invoice schema in
  // the metadata, every font embedded; the PDF/A-3 claim with its output
  // intent, and the document information saying what the XMP says.
  const std::string qdf = tmp_ / "qdf.pdf";
  sh("qpdf --qdf --object-streams=disable '" + pdf + "' '" + qdf + "'");
  std::ifstream q(qdf, std::ios::binary);
  const std::string roh((std::istreambuf_iterator<char>(q)), {});
  EXPECT_EQ(roh.rfind("%PDF-1.7", 0), 0u);
  EXPECT_NE(roh.find("/AFRelationship /Alternative"), std::string::npos);
  EXPECT_NE(roh.find("/AF ["), std::string::npos);
  EXPECT_NE(roh.find("/Subtype /text#2fxml"), std::string::npos);
  EXPECT_NE(roh.find("/ModDate (D:"), std::string::npos);
  EXPECT_NE(roh.find("<fx:ConformanceLevel>EXTENDED</fx:ConformanceLevel>"), std::string::npos);
  EXPECT_NE(roh.find("<fx:DocumentFileName>factur-x.xml</fx:DocumentFileName>"), std::string::npos);
  EXPECT_NE(roh.find("<pdfaSchema:prefix>fx</pdfaSchema:prefix>"), std::string::npos);
  EXPECT_NE(roh.find("<rdf:li xml:lang=\"x-default\">Rechnung</rdf:li>"), std::string::npos);
  EXPECT_NE(roh.find("<pdfaid:part>3</pdfaid:part><pdfaid:conformance>B</pdfaid:conformance>"), std::string::npos);
  EXPECT_NE(roh.find("/S /GTS_PDFA1"), std::string::npos);
  EXPECT_NE(roh.find("/OutputIntents ["), std::string::npos);
  EXPECT_NE(roh.find("/DestOutputProfile"), std::string::npos);
  EXPECT_NE(roh.find("/N 3"), std::string::npos);
  EXPECT_NE(roh.find("/Producer (QX)"), std::string::npos);
  EXPECT_NE(roh.find("<pdf:Producer>QX</pdf:Producer>"), std::string::npos);
  EXPECT_NE(roh.find("/Creator (QX)"), std::string::npos);
  EXPECT_NE(roh.find("/ID ["), std::string::npos);
  // The dates of the document information and of the XMP are one moment.
  const std::size_t c = roh.find("/CreationDate (D:");
  const std::size_t x = roh.find("<xmp:CreateDate>");
  ASSERT_NE(c, std::string::npos);
  ASSERT_NE(x, std::string::npos);
  const std::string d = roh.substr(c + 17, 14), xd = roh.substr(x + 16, 19);
  EXPECT_EQ(xd, d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2) + "T" + d.substr(8, 2) + ":" +
                    d.substr(10, 2) + ":" + d.substr(12, 2))
      << d << " " << xd;
  EXPECT_NE(roh.find("<xmp:ModifyDate>" + xd), std::string::npos);
  // The profile is a valid sRGB ICC profile (its header's signature).
  EXPECT_NE(roh.find("acsp"), std::string::npos);
  const std::string fonts = sh("pdffonts '" + pdf + "'");
  EXPECT_NE(fonts.find(" yes "), std::string::npos) << fonts;
  EXPECT_EQ(fonts.find(" no  "), std::string::npos) << fonts;
}

// The XMP's conformance level is the profile the embedded data names,
// whatever the caller asked for (a validator compares the two): poppler's
// pdfinfo reads the metadata back.  Data without a known profile keeps the
// caller's level.
TEST_F(Rechnung, TheMetadataNamesTheProfileOfTheEmbeddedData) {
  const struct {
    const char* id;
    const char* stufe;
  } faelle[] = {
      {"urn:factur-x.eu:1p0:minimum", "MINIMUM"},
      {"urn:cen.eu:en16931:2017#compliant#urn:factur-x.eu:1p0:basicwl", "BASIC WL"},
      {"urn:cen.eu:en16931:2017#compliant#urn:factur-x.eu:1p0:basic", "BASIC"},
      {"urn:cen.eu:en16931:2017", "EN 16931"},
      {"urn:cen.eu:en16931:2017#conformant#urn:factur-x.eu:1p0:extended", "EXTENDED"},
      {"urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0", "XRECHNUNG"},
      {"urn:zugferd.de:2p0:basic", "BASIC"},
      {"urn:ferd:CrossIndustryDocument:invoice:1p0:comfort", "COMFORT"},
      {"urn:example:unbekannt", "EXTENDED"},
  };
  for (const auto& f : faelle) {
    seite("RE.PDF");
    std::string daten = kCii;
    daten.replace(daten.find("urn:cen.eu:en16931:2017#conformant"),
                  std::string("urn:cen.eu:en16931:2017#conformant#urn:factur-x.eu:1p0:extended").size(), f.id);
    xml("RE.XML", daten);
    ASSERT_TRUE(rechnungAnhaengen("C:\\RE.PDF", "C:\\RE.XML", "extended", fehler_)) << fehler_;
    const std::string meta = sh("pdfinfo -meta '" + tmp_ / "RE.PDF" + "'");
    const std::string prefix = std::string(f.id).find("ferd:") != std::string::npos ? "zf" : "fx";
    EXPECT_NE(meta.find("<" + prefix + ":ConformanceLevel>" + f.stufe + "</" + prefix + ":ConformanceLevel>"),
              std::string::npos)
        << f.id << "\n" << meta;
  }
}

TEST_F(Rechnung, TheDataNamesItsFile) {
  const struct {
    const char* xml;
    const char* datei;
  } faelle[] = {
      {"<rsm:CrossIndustryDocument xmlns:rsm=\"urn:ferd:CrossIndustryDocument:invoice:1p0\"/>", "ZUGFeRD-invoice.xml"},
      {"<x><ram:ID>urn:zugferd.de:2p0:extended</ram:ID></x>", "zugferd-invoice.xml"},
      {kCii, "factur-x.xml"},
      {"<x><ram:GuidelineSpecifiedDocumentContextParameter><ram:ID>urn:cen.eu:en16931:2017#compliant#"
       "urn:xeinkauf.de:kosit:xrechnung_3.0</ram:ID></ram:GuidelineSpecifiedDocumentContextParameter></x>",
       "xrechnung.xml"},
  };
  for (const auto& f : faelle) EXPECT_EQ(rechnungsArt(f.xml).dateiName, f.datei) << f.xml;
}

// The XRECHNUNG profile's data is embedded as "xrechnung.xml", and the
// metadata names that file: qpdf and pdfinfo read both back.
TEST_F(Rechnung, TheXrechnungProfileIsEmbeddedUnderItsOwnName) {
  seite("RE.PDF");
  std::string daten = kCii;
  const std::string alt = "urn:cen.eu:en16931:2017#conformant#urn:factur-x.eu:1p0:extended";
  daten.replace(daten.find(alt), alt.size(), "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0");
  xml("RE.XML", daten);
  ASSERT_TRUE(rechnungAnhaengen("C:\\RE.PDF", "C:\\RE.XML", "extended", fehler_)) << fehler_;
  const std::string pdf = tmp_ / "RE.PDF";
  const std::string liste = sh("qpdf --list-attachments '" + pdf + "'");
  EXPECT_NE(liste.find("xrechnung.xml"), std::string::npos) << liste;
  EXPECT_EQ(liste.find("factur-x.xml"), std::string::npos) << liste;
  const std::string meta = sh("pdfinfo -meta '" + pdf + "'");
  EXPECT_NE(meta.find("<fx:DocumentFileName>xrechnung.xml</fx:DocumentFileName>"), std::string::npos) << meta;
  EXPECT_NE(meta.find("<fx:ConformanceLevel>XRECHNUNG</fx:ConformanceLevel>"), std::string::npos) << meta;
}

// The new file is written beside the print under a name anyone can know:
// a link laid there beforehand is not written through, the file it points
// to stays as it was and the print gets its data.
TEST_F(Rechnung, ALinkLaidAtTheNewFilesNameIsNotWrittenThrough) {
  seite("RE.PDF");
  xml("RE.XML", kCii);
  xml("KONTEN.DBF", "konten");
  std::filesystem::create_symlink(tmp_ / "KONTEN.DBF", tmp_ / "RE.PDF.qxneu");
  ASSERT_TRUE(rechnungAnhaengen("C:\\RE.PDF", "C:\\RE.XML", "extended", fehler_)) << fehler_;
  EXPECT_EQ(os::test::readFile(tmp_ / "KONTEN.DBF"), "konten");
  EXPECT_NE(sh("qpdf --list-attachments '" + tmp_ / "RE.PDF" + "'").find("factur-x.xml"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(tmp_ / "RE.PDF.qxneu"));
}

TEST_F(Rechnung, AMissingOrEmptyXmlOrABrokenPdfLeavesTheFileAsItWas) {
  seite("RE.PDF");
  const std::string vorher = sh("md5sum < '" + tmp_ / "RE.PDF" + "'");
  EXPECT_FALSE(rechnungAnhaengen("C:\\RE.PDF", "C:\\FEHLT.XML", "EXTENDED", fehler_));
  EXPECT_NE(fehler_.find("FEHLT.XML"), std::string::npos);
  xml("LEER.XML", "");
  EXPECT_FALSE(rechnungAnhaengen("C:\\RE.PDF", "C:\\LEER.XML", "EXTENDED", fehler_));
  EXPECT_EQ(sh("md5sum < '" + tmp_ / "RE.PDF" + "'"), vorher);
  xml("RE.XML", kCii);
  xml("KAPUTT.PDF", "kein PDF");
  EXPECT_FALSE(rechnungAnhaengen("C:\\KAPUTT.PDF", "C:\\RE.XML", "EXTENDED", fehler_));
  EXPECT_FALSE(fehler_.empty());
  EXPECT_FALSE(sh("ls '" + tmp_.path() + "'").find("qxneu") != std::string::npos);
}

}  // namespace
}  // namespace qx::pdf
