// The page file of the engine: page count, appending and conversion.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include "basics/function/helpers/dateiart.h"
#include "basics/listlabel/engine.h"
#include "platform/lang/format.h"
#include "platform/os/codepage.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "platform/pdf/pdf.h"
#include "platform/pdf/rechnung.h"
#include "platform/text/escape.h"

namespace qx::ll {

namespace {

// Reads, counts, joins and converts page files, the line-based text files that hold a print's
// pages. They open with this signature, a line "S" begins a page, and the lines after it are a
// kind letter, a blank, text and tab-led cells. lese builds the pages in memory for konvertieren,
// while seitenZahl and anhaengen only count them and share a cache of counts keyed by native path.
// A second table maps page files to print names. Each table has its own mutex, which is held for
// every access.
constexpr std::string_view kKopf = "QXLL 1\n";

// The kind letter steers the output: G is set bold in PDF and RTF, T, G and H give CSV rows, and B
// and Z carry bar code data in their cells. Z lines are never printed as text.
struct Zeile {
  char art;
  std::string text;
  std::vector<std::string> zellen;
};
using Seite = std::vector<Zeile>;

// Reads the pages of a page file; false when the file is none.
bool lese(std::string_view file, std::vector<Seite>& seiten) {
  // The pages read before a bad line stay in seiten, so the caller may use them only after a true
  // result.
  std::string roh;
  if (!ReadWholeFile(file, roh) || roh.compare(0, kKopf.size(), kKopf) != 0) return false;
  std::size_t pos = kKopf.size();
  while (pos < roh.size()) {
    std::size_t e = roh.find('\n', pos);
    if (e == std::string::npos) e = roh.size();
    const std::string_view l(roh.data() + pos, e - pos);
    pos = e + 1;
    if (l == "S") {
      seiten.emplace_back();
      continue;
    }
    if (l.size() < 2 || seiten.empty()) return false;
    Zeile z{l[0], {}, {}};
    std::string_view rest = l.substr(2);
    const std::size_t tab = rest.find('\t');
    z.text = std::string(rest.substr(0, tab));
    // Each pass cuts up to the next tab and takes what follows as a cell: "T ab\tx\ty" gives the
    // text "ab" and the cells "x" and "y". A tab at the line's end gives one last empty cell.
    while (tab != std::string_view::npos && !rest.empty()) {
      const std::size_t start = rest.find('\t');
      if (start == std::string_view::npos) break;
      rest = rest.substr(start + 1);
      z.zellen.emplace_back(rest.substr(0, rest.find('\t')));
    }
    seiten.back().push_back(std::move(z));
  }
  return true;
}

// The pages of a page file's text counted as lese reads them (a line "S"
// begins a page, every other line is kind letter, blank, text and comes
// after a page began); -1 when the text is no page file.
int zaehle(std::string_view roh) {
  if (roh.compare(0, kKopf.size(), kKopf) != 0) return -1;
  int n = 0;
  std::size_t pos = kKopf.size();
  while (pos < roh.size()) {
    // Searches in place without building lines, which keeps the count cheap for large files. "S",
    // "T a", "S" after the signature gives 2, and the signature alone gives 0, not -1.
    const void* nl = std::memchr(roh.data() + pos, '\n', roh.size() - pos);
    const std::size_t e = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - roh.data()) : roh.size();
    const std::size_t laenge = e - pos;
    if (laenge == 1 && roh[pos] == 'S') ++n;
    else if (laenge < 2 || n == 0) return -1;
    pos = e + 1;
  }
  return n;
}

// The page counts of the files counted or appended to last, with the file's
// size and time stamp then: a stack that grows print by print is not read
// whole again for every print it takes.  A file of another size or time
// stamp is read anew (a stack is written by the prints of its own run
// alone, so a change that kept both is none).
struct Stand {
  std::uintmax_t size = 0;
  std::filesystem::file_time_type zeit{};
  bool operator==(const Stand& o) const { return size == o.size && zeit == o.zeit; }
};
// On false the contents of s must not be used, since the size may be set already when reading the
// time stamp fails.
bool standVon(const std::string& native, Stand& s) {
  std::error_code ec;
  std::filesystem::directory_entry e(native, ec);
  if (ec || !e.is_regular_file(ec)) return false;
  s.size = e.file_size(ec);
  if (ec) return false;
  s.zeit = e.last_write_time(ec);
  return !ec;
}
struct Gezaehlt {
  Stand stand;
  int seiten = 0;
};
std::mutex gZaehlMutex;
std::map<std::string, Gezaehlt>& gezaehlt() {
  static std::map<std::string, Gezaehlt> m;
  return m;
}
// Takes gZaehlMutex itself, and the mutex is not recursive, so a caller must have released it
// before.
void merke(const std::string& native, const Stand& stand, int seiten) {
  std::lock_guard lock(gZaehlMutex);
  auto& m = gezaehlt();
  // Bounds the table to 64 files: a 65th path empties it first, while an update of a known path
  // does not. Losing entries only costs a new count.
  if (m.size() >= 64 && !m.count(native)) m.clear();
  m[native] = {stand, seiten};
}

// Replaces an existing target's content. The flush belongs to the success test, so true means the
// flush was accepted as well.
bool schreibeDatei(std::string_view target, const std::string& text, std::string& error) {
  std::error_code ec;
  os::File f = os::File::open(target, os::Access::ReadWrite, os::Share::Exclusive, os::Disposition::CreateAlways, ec);
  if (!f.isOpen()) {
    error = ec.message();
    return false;
  }
  if (f.writeAt(text.data(), text.size(), 0) != static_cast<std::int64_t>(text.size()) || !f.flush()) {
    error = "write failed";
    return false;
  }
  return true;
}

std::string rtfText(std::string_view s) {
  std::string out;
  static const char* hex = "0123456789abcdef";
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    // Backslash and braces are RTF syntax and need a leading backslash. Control and non-ASCII
    // bytes become two hex digits, so byte 0xE4 is written as \'e4.
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += c;
    } else if (u >= 128 || u < 32) {
      out += "\\'";
      out += hex[u >> 4];
      out += hex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// The path is cut off before the last dot is sought, so a dot in a folder name does no harm.
// Project "C:\a\bon.v1.lst" with folder "C:\t" gives "C:\t\BON.V1.LL". Projects that differ only
// in folder or extension share one page file.
std::string seitenDatei(std::string_view project, std::string_view folder) {
  std::string n(project);
  if (const std::size_t bs = n.find_last_of("\\/"); bs != std::string::npos) n = n.substr(bs + 1);
  if (const std::size_t dot = n.rfind('.'); dot != std::string::npos) n = n.substr(0, dot);
  std::string dir(folder);
  if (!dir.empty() && dir.back() != '\\') dir += '\\';
  return dir + lang::upperText(n) + ".LL";
}

namespace {

std::mutex gNamenMutex;
std::map<std::string, std::string>& druckNamen() {
  static std::map<std::string, std::string> m;
  return m;
}

}  // namespace

// The key is the upper-cased path, so the case of the letters does not matter, but the path must
// otherwise be spelled alike in all three functions. A second call replaces the name.
void setDruckName(std::string_view pageFile, std::string_view name) {
  std::lock_guard lock(gNamenMutex);
  druckNamen()[lang::upperText(pageFile)] = std::string(name);
}

// Returns a copy made under the lock. An empty result stands for an unknown file as well as for an
// empty name.
std::string druckName(std::string_view pageFile) {
  std::lock_guard lock(gNamenMutex);
  const auto it = druckNamen().find(lang::upperText(pageFile));
  return it == druckNamen().end() ? std::string() : it->second;
}

void vergissDruckName(std::string_view pageFile) {
  std::lock_guard lock(gNamenMutex);
  druckNamen().erase(lang::upperText(pageFile));
}

int seitenZahl(std::string_view file) {
  const std::string native = os::toNativePath(file).path;
  Stand vorher;
  const bool bekannt = standVon(native, vorher);
  if (bekannt) {
    std::lock_guard lock(gZaehlMutex);
    const auto it = gezaehlt().find(native);
    // The stored count holds only while size and time stamp both equal those just read.
    if (it != gezaehlt().end() && it->second.stand == vorher) return it->second.seiten;
  }
  std::string roh;
  if (!ReadWholeFile(file, roh)) return -1;
  const int n = zaehle(roh);
  // Remembered only when the file did not change while it was read.
  Stand nachher;
  if (n >= 0 && bekannt && standVon(native, nachher) && nachher == vorher && roh.size() == vorher.size)
    merke(native, vorher, n);
  return n;
}

// Returns the number of pages added, 0 for a source with the signature alone, or -1 on failure.
// The source is read and checked before the target is opened, so a bad source does not create a
// target.
int anhaengen(std::string_view target, std::string_view source) {
  std::string quelle;
  if (!ReadWholeFile(source, quelle) || quelle.compare(0, kKopf.size(), kKopf) != 0) return -1;
  std::error_code ec;
  os::File f = os::File::open(target, os::Access::ReadWrite, os::Share::Exclusive, os::Disposition::OpenAlways, ec);
  if (!f.isOpen()) return -1;
  std::int64_t size = f.size();
  // A new or empty target gets its signature first. Any other target must already begin with it,
  // or it is left untouched.
  if (size == 0) {
    if (f.writeAt(kKopf.data(), kKopf.size(), 0) != static_cast<std::int64_t>(kKopf.size())) return -1;
    size = static_cast<std::int64_t>(kKopf.size());
  } else {
    std::string kopf(kKopf.size(), '\0');
    if (f.readAt(kopf.data(), kopf.size(), 0) != static_cast<std::int64_t>(kopf.size()) || kopf != kKopf) return -1;
  }
  // The source's signature is left out, as a second one in the middle would be read as a page
  // line.
  const std::string_view teil = std::string_view(quelle).substr(kKopf.size());
  // The count the target had before, when it is known for its state now.
  const std::string native = os::toNativePath(target).path;
  // -1 means unknown. In that case the pages are still appended, but no count is remembered, and
  // seitenZahl later reads the file.
  int bisher = -1;
  Stand stand;
  if (standVon(native, stand)) {
    std::lock_guard lock(gZaehlMutex);
    const auto it = gezaehlt().find(native);
    if (it != gezaehlt().end() && it->second.stand == stand) bisher = it->second.seiten;
  }
  // A stack is a work file of the temp folder like the page files it
  // joins: its writes need not wait for the disk.
  if (f.writeAt(teil.data(), teil.size(), size) != static_cast<std::int64_t>(teil.size())) {
    // Cuts off a partly written tail, so that the target ends again where its earlier pages ended.
    f.truncate(size);
    return -1;
  }
  int n = 0;
  // "S\n" counts only at the start of a line: in "T GAS\n" the letter before the S is no line
  // break, so it is text.
  for (std::size_t p = 0; (p = teil.find("S\n", p)) != std::string_view::npos; p += 2)
    if (p == 0 || teil[p - 1] == '\n') ++n;
  // A source that reads as a page file adds its pages to the known count.
  const int quelleSeiten = zaehle(quelle);
  // A target that held just the signature has no pages, so its count is known without an entry in
  // the table.
  if (size == static_cast<std::int64_t>(kKopf.size()) && bisher < 0) bisher = 0;
  // The sum is stored only if both ways of counting the source agree and the file has exactly the
  // expected size. Otherwise a wrong count could be served until the file changes.
  if (bisher >= 0 && quelleSeiten == n && standVon(native, stand) &&
      stand.size == static_cast<std::uintmax_t>(size) + teil.size())
    merke(native, stand, bisher + n);
  return n;
}

// "pdf;Export.PageIndexRange=2-4" gives PDF, 2 and 4. Without a range the result is 1 and 0, and
// konvertieren takes a last page of 0 as the end of the print.
void formatText(std::string_view text, std::string& format, int& from, int& to) {
  const std::size_t semi = text.find(';');
  format = lang::upperText(text.substr(0, semi));
  while (!format.empty() && format.back() == ' ') format.pop_back();
  while (!format.empty() && format.front() == ' ') format.erase(0, 1);
  from = 1;
  to = 0;
  if (semi == std::string_view::npos) return;
  const std::string rest = lang::upperText(text.substr(semi + 1));
  const std::size_t p = rest.find("EXPORT.PAGEINDEXRANGE=");
  if (p == std::string::npos) return;
  // 22 is the length of the key with its equals sign. atoi stops at the dash, so "2-4" gives 2
  // here, and a start below 1 is raised to 1.
  const std::string r = rest.substr(p + 22);
  from = std::max(1, std::atoi(r.c_str()));
  if (const std::size_t dash = r.find('-'); dash != std::string::npos) to = std::atoi(r.c_str() + dash + 1);
}

// Ignores case but does not trim, so blanks around the name must be gone already, as formatText
// leaves it.
bool formatBekannt(std::string_view format) {
  const std::string f = lang::upperText(format);
  return f == "PDF" || f == "TXT" || f == "RTF" || f == "CSV" || f == "LL";
}

// Format and source are checked before the target is touched, so an unknown format or unreadable
// source leaves an existing target as it was. On kFehler the reason is in error.
int konvertieren(std::string_view source, std::string_view target, std::string_view formatName, int from, int to,
                 std::string& error) {
  const std::string format = lang::upperText(formatName);
  if (!formatBekannt(format)) {
    error = "Format " + format + " wird nicht unterst\x81tzt";
    return kFehler;
  }
  std::vector<Seite> seiten;
  if (!lese(source, seiten)) {
    error = "Druckdatei " + std::string(source) + " fehlt oder ist besch\x84" "digt";
    return kFehler;
  }
  const int last = static_cast<int>(seiten.size());
  // With 5 pages, to = 0 or 9 ends at page 5. A start of 7 leaves an empty range, and the page
  // loops then do not run.
  const int bis = to <= 0 || to > last ? last : to;
  const int von = std::max(1, from);
  if (format == "PDF") {
    pdf::Writer w;
    pdf::Seitenformat f;
    if (!w.open(target, f, error)) return kFehler;
    for (int s = von; s <= bis; ++s) {
      std::vector<std::string> zeilen;
      std::vector<std::size_t> fett;  // the bold lines among them
      std::vector<pdf::Balkenfeld> balken, offen;  // offen: the bars of the next table line
      // Reads cells 0 to 2 as type number, column and value, so the caller must have checked for
      // at least three cells.
      auto balkenfeld = [](const Zeile& z) {
        pdf::Balkenfeld b;
        b.spalte = std::atoi(z.zellen[1].c_str());
        b.zeilen = kBalkenZeilen;
        const std::string wert = os::cp1252ToUtf8(z.zellen[2]);
        b.code = std::atoll(z.zellen[0].c_str()) == kTypEan13 ? pdf::ean13(wert) : pdf::gs1_128(wert);
        return b;
      };
      // The bars take kBalkenZeilen blank lines above the line they belong to.
      auto ueber = [&](std::vector<pdf::Balkenfeld> bs) {
        for (pdf::Balkenfeld& b : bs) {
          // The line index is taken before the blank lines are added: with 4 lines on the page the
          // bars start at index 4 and the text follows at 4 + kBalkenZeilen. All bars passed in
          // one call share these blank lines.
          b.zeile = zeilen.size();
          balken.push_back(std::move(b));
        }
        for (int i = 0; i < kBalkenZeilen; ++i) zeilen.emplace_back();
      };
      for (const Zeile& z : seiten[static_cast<std::size_t>(s - 1)]) {
        if (z.art == 'Z') {
          // Z lines only collect bars, so several in a row end up side by side above the next
          // printed line. The list is made anew for each page, so bars do not carry over to the
          // next one.
          if (z.zellen.size() >= 3) offen.push_back(balkenfeld(z));
          continue;
        }
        if (z.art == 'B' && z.zellen.size() >= 3) ueber({balkenfeld(z)});
        else if (!offen.empty()) ueber(std::move(offen));
        offen.clear();
        // Must come before the push_back below, while the size is still the index of the line
        // about to be added.
        if (z.art == 'G') fett.push_back(zeilen.size());
        zeilen.push_back(os::cp1252ToUtf8(z.text));
      }
      w.page(zeilen, balken, fett);
    }
    // An empty range still gives a PDF with one blank page.
    if (von > bis) w.page({});
    if (!w.close(error)) return kFehler;
    std::string xml, stufe;
    // The invoice data goes into the finished file, so the writer has to be closed first. If
    // embedding fails, the result is kFehler although the PDF has been written.
    if (rechnungZu(source, xml, stufe) && !pdf::rechnungAnhaengen(target, xml, stufe, error)) {
      error = "Rechnungsdaten " + xml + " nicht eingebettet: " + error;
      return kFehler;
    }
    return kOk;
  }
  std::string out;
  if (format == "LL") {
    out = kKopf;
    for (int s = von; s <= bis; ++s) {
      out += "S\n";
      for (const Zeile& z : seiten[static_cast<std::size_t>(s - 1)]) {
        out += z.art;
        out += ' ';
        out += z.text;
        // Each cell is led by a tab, even an empty one, so lese gets back the same number of
        // cells.
        for (const std::string& c : z.zellen) out += '\t' + c;
        out += '\n';
      }
    }
  } else if (format == "TXT") {
    for (int s = von; s <= bis; ++s) {
      // The form feed stands between pages only, not before the first or after the last.
      if (s > von) out += '\f';
      for (const Zeile& z : seiten[static_cast<std::size_t>(s - 1)])
        if (z.art != 'Z') out += z.text + "\r\n";
    }
  } else if (format == "RTF") {
    // The code page named here decides how the hex bytes from rtfText are read, so the two belong
    // together. The group opened here is closed after the last page.
    out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern Courier New;}}\\f0\\fs18\n";
    for (int s = von; s <= bis; ++s) {
      if (s > von) out += "\\page\n";
      for (const Zeile& z : seiten[static_cast<std::size_t>(s - 1)])
        if (z.art == 'G') out += "{\\b " + rtfText(z.text) + "}\\par\n";
        else if (z.art != 'Z') out += rtfText(z.text) + "\\par\n";
    }
    out += "}\n";
  } else if (format == "CSV") {
    bool kopf = false;
    for (int s = von; s <= bis; ++s) {
      for (const Zeile& z : seiten[static_cast<std::size_t>(s - 1)]) {
        // Headings repeated on later pages are dropped once any row is out: H, T, H, T becomes H,
        // T, T.
        if (z.art == 'H' && kopf) continue;
        if (z.art != 'T' && z.art != 'G' && z.art != 'H') continue;
        kopf = true;
        std::string l;
        // The separator goes before every cell but the first, so "a" and "b" give "a;b". A line
        // without cells gives an empty row.
        for (std::size_t i = 0; i < z.zellen.size(); ++i) l += (i ? ";" : "") + text::csvField(z.zellen[i]);
        out += l + "\r\n";
      }
    }
  }
  return schreibeDatei(target, out, error) ? kOk : kFehler;
}

}  // namespace qx::ll
