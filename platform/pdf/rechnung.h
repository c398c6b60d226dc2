// Invoice data (ZUGFeRD / Factur-X XML) embedded into a printed PDF: the XML
// becomes the document's associated file (catalog /AF, relationship
// "Alternative", MIME type text/xml, modification date), and the document's
// XMP metadata names the file, the data's version and its conformance level
// in the invoice-data schema with that schema's extension description.  The
// document declares PDF/A-3 level B, as an e-invoice must: the XMP names the
// part, the catalog carries the output intent (sRGB, the colours the pages
// are drawn in), and the document information agrees with the XMP.
#pragma once

#include <string>
#include <string_view>

namespace qx::pdf {

// The file name and XMP schema the data's own namespace asks for:
// ZUGFeRD 1.0 (CrossIndustryDocument), ZUGFeRD 2.0 (GuidelineID
// urn:zugferd.de:2p0) or else Factur-X / ZUGFeRD 2.1 and later, whose
// XRECHNUNG profile is "xrechnung.xml" (every other "factur-x.xml").
struct RechnungsArt {
  std::string dateiName, schemaUri, prefix, version;
};
RechnungsArt rechnungsArt(std::string_view xml);

// The conformance level of the data's own profile, as the XMP names it
// (the ID of its GuidelineSpecifiedDocumentContextParameter): "MINIMUM",
// "BASIC WL", "BASIC", "COMFORT", "EN 16931", "EXTENDED" or "XRECHNUNG";
// "" when the data names no profile this knows.
std::string rechnungsProfil(std::string_view xml);

// Embeds the XML file into the PDF (both Windows path texts), the PDF
// rewritten in place through a file beside it.  The XMP's conformance
// level is the data's own profile; only for data that names none it is
// conformanceLevel, upper-cased ("EXTENDED").  False and the reason on
// failure, the PDF then unchanged.
bool rechnungAnhaengen(std::string_view pdfPath, std::string_view xmlPath, std::string_view conformanceLevel,
                       std::string& error);

}  // namespace qx::pdf
