// The two jobs done on finished PDF files with libqpdf: embedding invoice
// data and joining files page by page, and the safe way their results take
// the place of a file in a shared folder (anStelleVon).  libqpdf (with GnuTLS and the
// libraries behind it) sits in a library of its own, libqxpdfqpdf.so beside
// the program, loaded at the first job, so a start that never does one
// does not load them.  Errors, also a library that cannot be loaded, come
// back as false with the reason.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qx::pdf {

// The embedded file of an associated invoice (see rechnung.h).
struct EingebetteteDatei {
  std::string inhalt;        // the file's bytes
  std::string dateiName;     // its name in the PDF
  std::string beschreibung;  // the embedded file entry's description (/Desc)
  std::string datum;         // creation and modification date (PDF date)
  std::string werkzeug;      // creator and producer of the document
};

// Writes the native PDF `quelle` with the file embedded as its associated
// file (/AF, "Alternative", text/xml) and the XMP metadata `xmp` makes of
// the document's title ("" when it has none) to the native path `ziel`,
// PDF version 1.7 at least, as a PDF/A-3 file needs it: the output intent
// GTS_PDFA1 with an sRGB profile, and the document information's creator,
// producer and dates set to the embedded file's (the XMP must say the same).
// A partly written `ziel` is left to the caller.
bool qpdfDateiEinbetten(const std::string& quelle, const std::string& ziel, const EingebetteteDatei& datei,
                        const std::function<std::string(const std::string& titel)>& xmp, std::string& error);

// Writes the pages of the native PDF files `quellen`, in order, as one PDF
// to the native path `ziel`.
bool qpdfSeitenVerbinden(const std::vector<std::string>& quellen, const std::string& ziel, std::string& error);

// A whole new file in the place of the native path `ziel`, in a folder
// others may write into: `schreiben` gets the path to write to, which names
// a new file beside `ziel` (ziel + ".qxneu", a leftover of a run broken off
// removed first) made and claimed here and held open, by its descriptor in
// /proc, so a link laid at either name never turns the writing elsewhere.
// The written file then takes the place of `ziel` in one step (a link
// found at `ziel` is replaced, not written through).  `schreiben` may still
// read `ziel`.  False with the reason when the file cannot be made, the job
// fails or the move does not go; `ziel` is then as it was and the new file
// gone.
bool anStelleVon(const std::string& ziel,
                 const std::function<bool(const std::string& pfad, std::string& error)>& schreiben,
                 std::string& error);

}  // namespace qx::pdf
