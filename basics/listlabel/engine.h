// The report engine of this system: jobs that take variables and fields,
// lay them out by a layout file (the project file of a print), break pages,
// and write the pages into a page file (the storage and preview file of a
// print) that is converted into PDF, text, RTF or CSV, appended to other
// page files or printed.
//
// Layout file (INI dialect, read as text, nothing evaluated):
//   [QXLAYOUT]      ZEILEN = lines per page (60), TITEL = document title
//   [KOPF]          the head lines of every page
//   [SPALTEN]       one column per line: FIELD = width [R] [U] ["head"]
//                   (R: right-aligned; U: a longer text goes on over further
//                   lines, broken at blanks, instead of being cut)
//   [FUSS]          the lines printed after the table
//   [ZEILE]         instead of columns: the lines of one position
//   [ETIKETT]       the lines of one label (label projects)
//   FETT = FIELD    (in [QXLAYOUT]) a table line whose FIELD is set ("J",
//                   "T", ".T.", "1" ...) prints bold
//   NEUESEITE = FIELD  (in [QXLAYOUT]) a table line whose FIELD is set
//                   begins a new page (unless it is the page's first)
// In the lines, {NAME} is a variable or field, {NAME:12} / {NAME:12R} the
// same padded to 12 characters, {SEITE} the page number and {SUMME:FIELD}
// the sum of a field over the table lines printed so far ({SUMME:FIELD:14R}
// padded; a format holding SH prints the sum as a balance of credit-positive
// values: its amount followed by " S" below zero, " H" above).  A line "." is an
// empty line.  A project file that is missing or not such a layout gets a
// layout generated from the names defined (the file is never written).
// RTF values (type RTF) are set as the text lines they show.  A line of
// head, footer, position lines or label that shows a value of a bar-code
// type (EAN13, EAN128) prints the bars above the line (in PDF output).
//
// Page file: "QXLL 1" and per page a line "S", then one line per printed
// line: "K" head, "T" table line (the text, then its cells, tab-separated),
// "G" a table line printed bold (as "T"), "F" footer, "E" label, "B" a line
// with a bar code (the text, then the
// code's type number, column and value, tab-separated; the bars take the
// kBalkenZeilen lines above the text in a PDF, the text shows the value),
// "Z" the bars of a bar-code cell of the table line that follows (type,
// column and value after a tab each; only a PDF shows them, above that line).
// Texts are in code page 1252, as the engine gets them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qx::ll {

inline constexpr int kOk = 0;
inline constexpr int kSeiteVoll = -998;
inline constexpr int kAbgebrochen = -99;
inline constexpr int kFehler = -1;       // a failure the engine cannot name better
inline constexpr int kUnbekannterJob = -2;
inline constexpr int kKeinDruck = -4;    // the call needs a started print

// Engine type numbers.
inline constexpr long long kTypText = 268435456;
inline constexpr long long kTypZahl = 134217728;
inline constexpr long long kTypRtf = 16777216;
inline constexpr long long kTypBild = 536870912;
inline constexpr long long kTypEan13 = 1073741824;
inline constexpr long long kTypEan128 = 1073741836;
// Lines of a page the bars of a bar code take above its text line.
inline constexpr int kBalkenZeilen = 3;

// Print modes.
inline constexpr int kDrucker = 256;
inline constexpr int kVorschau = 512;
inline constexpr int kExport = 2048;

// The engine's windows, installed by the GUI part of the engine at load
// (none headless).  The print box opens with a print that asks for one (box
// kind 2) while somebody can answer it: zeigen sets its text and bar,
// handles the clicks that came meanwhile and answers true once the clerk
// has cancelled; the box closes when the print ends or the job closes.
class DruckBox {
 public:
  virtual ~DruckBox() = default;
  virtual bool zeigen(const std::string& text, int percent) = 0;
};
// The output the clerk chooses in the print options dialog.
struct Ausgabewahl {
  enum Ziel { kZielVorschau, kZielDrucker, kZielDatei } ziel = kZielVorschau;
  std::string drucker;  // for kZielDrucker (empty: the print folder)
  std::string datei;    // for kZielDatei; its extension names the format
};
struct Fenster {
  std::unique_ptr<DruckBox> (*druckBox)(const std::string& title) = nullptr;
  // false: the clerk cancelled the print.
  bool (*optionen)(const std::string& title, Ausgabewahl& wahl) = nullptr;
};
void setFenster(const Fenster& f);
// The format a file name's extension names ("PDF" for "X.pdf"); empty when
// it names none that konvertieren writes.
std::string formatVonDatei(std::string_view file);

int jobOpen();
int jobClose(int job);
int setOption(int job, int option, long long value);
long long getOption(int job, int option);
int setOptionString(int job, int option, std::string_view text);
int defineVariableStart(int job);
int defineFieldStart(int job);
int defineVariable(int job, std::string_view name, std::string_view contents, long long type);
int defineField(int job, std::string_view name, std::string_view contents, long long type);
int setPrinterDefaultsDir(int job, std::string_view folder);
int setPrinter(int job, std::string_view printer);
int setExportParameter(int job, std::string_view format, std::string_view key, std::string_view value);
int printWithBoxStart(int job, int kind, std::string_view project, int mode, int box, std::string_view title);
int printSetOptionString(int job, int index, std::string_view text);
int previewSetTempPath(int job, std::string_view folder);
int isUsed(int job, std::string_view name);
int print(int job);
int printFields(int job);
int printFieldsEnd(int job);
int printEnd(int job, int emptyPages);
int currentPage(int job);
long long printGetOption(int job, int option);
int printSetOption(int job, int option, long long value);
int setBoxText(int job, std::string_view text, int percent);
// The print options dialog: the clerk's choice becomes the output of the
// started print (preview, printer or a file); kAbgebrochen when the clerk
// cancels, and every later print call of the job answers kAbgebrochen.
// Without a dialog (headless) the print keeps its preview.
int optionsDialog(int job, std::string_view title);
// Whether the print of the job ended as a preview (false after a print
// that went to the printer or into a file; true for an unknown job).
bool alsVorschau(int job);

// Prints pages from..to of a page file: through the spooler (lp) to the
// printer named, or as a PDF in the print folder (QX_PRINT_DIR, else the
// temp folder) when none is named; the clerk is told where it lies.
int drucken(std::string_view pageFile, std::string_view printer, std::string_view title, int from, int to);

// The page file of a project in a folder: folder + project base name
// without folder and extension + ".LL".
std::string seitenDatei(std::string_view project, std::string_view folder);
// The name the prints in a page file go by in the preview and in the print
// folder, for a page file whose own name says nothing of them (a stack of
// prints is named after the project of its first print): empty when none
// was given, and the page file's own name serves.
void setDruckName(std::string_view pageFile, std::string_view name);
std::string druckName(std::string_view pageFile);
void vergissDruckName(std::string_view pageFile);
// Pages in a page file; -1 when it is none.
int seitenZahl(std::string_view file);
// Appends the pages of source to target (target made when missing); the
// number of pages appended, -1 on failure.
int anhaengen(std::string_view target, std::string_view source);
// Converts pages from..to (1-based, to 0 = the last) of a page file into
// the target in the format "PDF", "TXT", "RTF", "CSV" or "LL" (a PDF with
// the page file's invoice data attached).  0 on success, else kFehler and
// the reason.
int konvertieren(std::string_view source, std::string_view target, std::string_view format, int from, int to,
                 std::string& error);
// "PDF; Export.PageIndexRange=1-5" -> format "PDF", from 1, to 5.
void formatText(std::string_view text, std::string& format, int& from, int& to);
// The formats konvertieren writes.
bool formatBekannt(std::string_view format);
// The invoice data (XML file and conformance level) a PDF made from the page
// file carries: that of the PDF export that wrote it; false when none.
bool rechnungZu(std::string_view pageFile, std::string& xml, std::string& level);

}  // namespace qx::ll
