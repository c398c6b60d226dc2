/*
 * Embeds an XML invoice in an existing PDF and builds the XMP metadata that describes it.
 * rechnungAnhaengen reads the XML, lets rechnungsProfil derive the conformance level from the
 * guideline ID and rechnungsArt choose the file name and schema, then has qpdfDateiEinbetten write
 * the result to a new file that anStelleVon moves over the PDF. The XMP text can be made only
 * during that write, since the title comes out of the opened PDF. Names, tool and dates appear
 * both in the XMP and in the PDF's own entries, so both are fed from the same values.
 */
#include "platform/pdf/rechnung.h"

#include <cctype>
#include <ctime>
#include <system_error>

#include "platform/os/file.h"
#include "platform/os/path.h"
#include "platform/pdf/qpdf.h"
#include "platform/text/escape.h"

namespace qx::pdf {

namespace {

// The creator and producer the file names, in its metadata and its
// document information alike.
constexpr std::string_view kWerkzeug = "QX";

// Reads the whole file into out. After false, out may already have been resized or partly filled,
// so its content counts only after true; a read shorter than the reported size is a failure too.
bool leseDatei(std::string_view windowsPath, std::string& out) {
  std::error_code ec;
  os::File f = os::File::open(windowsPath, os::Access::Read, os::Share::Shared, os::Disposition::OpenExisting, ec);
  if (!f.isOpen()) return false;
  const std::int64_t size = f.size();
  if (size < 0) return false;
  out.resize(static_cast<std::size_t>(size));
  return f.readAt(out.data(), out.size(), 0) == size;
}

std::string xmlText(std::string_view s) { return qx::text::markupEscaped(s); }

// One moment in the two spellings a PDF/A file must keep equal: the
// document information's ("D:20240229120000Z") and the XMP's.
std::string datum(std::time_t t, const char* format) {
  std::tm tm{};
  // UTC, because both formats passed in end in a literal Z.
  gmtime_r(&t, &tm);
  // The longer format gives 20 characters, as in 2024-02-29T12:00:00Z, plus the terminator.
  // strftime leaves the buffer unspecified when the text does not fit, so a longer format needs a
  // larger b.
  char b[32];
  std::strftime(b, sizeof b, format, &tm);
  return b;
}

// The XMP packet: the PDF/A-3 part and level (B), the document's title,
// tools and dates (equal to its document information, which the embedding
// sets alike), and the invoice data's file, version and level, with the
// extension schema that describes them.
std::string xmp(const RechnungsArt& art, const std::string& level, const std::string& titel,
                const std::string& xmpDatum) {
  // The fields of art go into the XML as they are, being fixed texts from rechnungsArt. titel and
  // level can come from outside, from the PDF or the caller, and are therefore escaped.
  const std::string p = art.prefix;
  // Builds one property entry of the extension schema. The names passed in below must match the
  // elements written under prefix p, so an element added there needs its entry here as well.
  auto eigenschaft = [](const char* name, const char* beschreibung) {
    return std::string("<rdf:li rdf:parseType=\"Resource\"><pdfaProperty:name>") + name +
           "</pdfaProperty:name><pdfaProperty:valueType>Text</pdfaProperty:valueType>"
           "<pdfaProperty:category>external</pdfaProperty:category><pdfaProperty:description>" +
           beschreibung + "</pdfaProperty:description></rdf:li>\n";
  };
  return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
         "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
         "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
         "<pdfaid:part>3</pdfaid:part><pdfaid:conformance>B</pdfaid:conformance>\n"
         "</rdf:Description>\n"
         "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
         "<dc:format>application/pdf</dc:format>\n"
         "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
         xmlText(titel) +
         "</rdf:li></rdf:Alt></dc:title>\n"
         "</rdf:Description>\n"
         "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
         "<xmp:CreatorTool>" + std::string(kWerkzeug) + "</xmp:CreatorTool><xmp:CreateDate>" + xmpDatum +
         "</xmp:CreateDate><xmp:ModifyDate>" + xmpDatum +
         "</xmp:ModifyDate>\n"
         "</rdf:Description>\n"
         "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
         "<pdf:Producer>" + std::string(kWerkzeug) + "</pdf:Producer>\n"
         "</rdf:Description>\n"
         "<rdf:Description rdf:about=\"\" xmlns:" +
         p + "=\"" + art.schemaUri + "\">\n<" + p + ":DocumentType>INVOICE</" + p + ":DocumentType>\n<" + p +
         ":DocumentFileName>" + art.dateiName + "</" + p + ":DocumentFileName>\n<" + p + ":Version>" + art.version +
         "</" + p + ":Version>\n<" + p + ":ConformanceLevel>" + xmlText(level) + "</" + p +
         ":ConformanceLevel>\n"
         "</rdf:Description>\n"
         "<rdf:Description rdf:about=\"\" xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\" "
         "xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\" "
         "xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">\n"
         "<pdfaExtension:schemas><rdf:Bag><rdf:li rdf:parseType=\"Resource\">\n"
         "<pdfaSchema:schema>Invoice data schema</pdfaSchema:schema>\n"
         "<pdfaSchema:namespaceURI>" +
         art.schemaUri + "</pdfaSchema:namespaceURI>\n<pdfaSchema:prefix>" + p +
         "</pdfaSchema:prefix>\n<pdfaSchema:property><rdf:Seq>\n" +
         eigenschaft("DocumentFileName", "name of the embedded XML invoice file") +
         eigenschaft("DocumentType", "INVOICE") + eigenschaft("Version", "version of the invoice data") +
         eigenschaft("ConformanceLevel", "conformance level of the invoice data") +
         "</rdf:Seq></pdfaSchema:property>\n"
         "</rdf:li></rdf:Bag></pdfaExtension:schemas>\n"
         "</rdf:Description>\n"
         "</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
}

}  // namespace

RechnungsArt rechnungsArt(std::string_view xml) {
  // The markers are searched in the whole text and the first hit decides. Data with neither marker
  // takes the last return, whatever it contains. The name chosen here serves as both the embedded
  // file's name and DocumentFileName, and its upper and lower case are part of it.
  if (xml.find("urn:ferd:CrossIndustryDocument") != std::string_view::npos)
    return {"ZUGFeRD-invoice.xml", "urn:ferd:pdfa:CrossIndustryDocument:invoice:1p0#", "zf", "1.0"};
  if (xml.find("urn:zugferd.de:2p0") != std::string_view::npos)
    return {"zugferd-invoice.xml", "urn:zugferd:pdfa:CrossIndustryDocument:invoice:2p0#", "fx", "2p0"};
  // the XRECHNUNG profile's data goes under a name of its own
  return {rechnungsProfil(xml) == "XRECHNUNG" ? "xrechnung.xml" : "factur-x.xml",
          "urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#", "fx", "1.0"};
}

std::string rechnungsProfil(std::string_view xml) {
  // The guideline's ID: the text of the first ID element after the
  // parameter's opening tag (with or without a namespace prefix).
  const std::size_t p = xml.find("GuidelineSpecifiedDocumentContextParameter");
  if (p == std::string_view::npos) return {};
  std::size_t a = p;
  for (;;) {
    a = xml.find("ID>", a);
    if (a == std::string_view::npos) return {};
    // a is at least 1 here: the search starts at the parameter's name, which does not itself begin
    // with "ID>".
    const char vor = xml[a - 1];
    // "<ID>" and "<ram:ID>" are accepted. An element whose name merely ends in ID, such as
    // "<ram:TypeID>", has a letter before the match and is passed over, as is "</ID>" with its
    // slash.
    if (vor == '<' || vor == ':') break;
    a += 3;
  }
  // a + 3 is the first character after "ID>", so "<ram:ID>urn:x</ram:ID>" gives "urn:x".
  const std::size_t b = xml.find('<', a + 3);
  if (b == std::string_view::npos) return {};
  std::string id(xml.substr(a + 3, b - a - 3));
  while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back()))) id.pop_back();
  while (!id.empty() && std::isspace(static_cast<unsigned char>(id.front()))) id.erase(0, 1);
  // The comparisons below use lower-case text, so the ID matches in any mix of cases.
  for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The endings passed in start with a colon, so they match a whole last section: an ID ending in
  // ":basicwl" does not count as ":basic".
  const auto endet = [&](std::string_view e) { return id.size() >= e.size() && id.compare(id.size() - e.size(), e.size(), e) == 0; };
  // Searched anywhere in the ID, since more text may follow the name, and tested first so that it
  // wins over the endings below.
  if (id.find("xrechnung") != std::string::npos) return "XRECHNUNG";
  if (endet(":minimum")) return "MINIMUM";
  if (endet(":basicwl")) return "BASIC WL";
  if (endet(":basic")) return "BASIC";
  if (endet(":comfort")) return "COMFORT";
  if (endet(":extended")) return "EXTENDED";
  // The plain EN 16931 ID must match as a whole, because IDs of other profiles can begin with it:
  // "urn:cen.eu:en16931:2017#conformant#urn:factur-x.eu:1p0:extended" has already returned
  // EXTENDED.
  if (endet(":en16931") || id == "urn:cen.eu:en16931:2017") return "EN 16931";
  // An unknown guideline looks the same to the caller as a missing one: rechnungAnhaengen then
  // uses the level it was given.
  return {};
}

bool rechnungAnhaengen(std::string_view pdfPath, std::string_view xmlPath, std::string_view conformanceLevel,
                       std::string& error) {
  std::string xml;
  if (!leseDatei(xmlPath, xml) || xml.empty()) {
    error = "Rechnungsdaten " + std::string(xmlPath) + " nicht lesbar";
    return false;
  }
  // The level is the data's own profile; the caller's only for data that names none.
  std::string level = rechnungsProfil(xml);
  if (level.empty()) {
    level = conformanceLevel;
    // Brings the caller's level to the spelling rechnungsProfil returns, so "basic wl" becomes
    // "BASIC WL".
    for (char& c : level) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  const RechnungsArt art = rechnungsArt(xml);
  // The libqpdf jobs and anStelleVon take native paths, while leseDatei above takes the Windows
  // path as it came.
  const std::string pdf = os::toNativePath(pdfPath).path;
  // The clock is read once: two readings could fall in different seconds and make the XMP and the
  // document information disagree.
  const std::time_t jetzt = std::time(nullptr);
  const std::string xmpDatum = datum(jetzt, "%Y-%m-%dT%H:%M:%SZ");
  const EingebetteteDatei datei{xml, art.dateiName, "Rechnungsdaten (" + level + ")",
                                datum(jetzt, "D:%Y%m%d%H%M%SZ"), std::string(kWerkzeug)};
  // The print lies in a folder others may write into: the file with the
  // data takes its place the safe way.
  return anStelleVon(
      pdf,
      [&](const std::string& pfad, std::string& fehler) {
        // pdf is the source here and also the file to be replaced. That works because the output
        // goes to pfad, and pdf keeps its old content until this call has returned true.
        return qpdfDateiEinbetten(pdf, pfad, datei,
                                  [&](const std::string& titel) { return xmp(art, level, titel, xmpDatum); }, fehler);
      },
      error);
}

}  // namespace qx::pdf
