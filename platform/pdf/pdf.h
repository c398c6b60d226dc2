// The PDF writer of printed pages.  A page is a list of text lines (UTF-8),
// set in a monospaced face so that columns padded with blanks stay in line;
// pages are written as they come (a long print never sits in memory as a
// whole).  Cairo writes the document through a stream into the file, so it
// works with or without a display.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pdf/balken.h"

namespace qx::pdf {

// A bar code on a page: drawn over the lines zeile .. zeile + zeilen - 1
// (blank lines of the page), starting at the character column spalte.
struct Balkenfeld {
  std::size_t zeile = 0;
  int spalte = 0;
  int zeilen = 3;
  Balkencode code;
};

struct Seitenformat {
  double breiteMm = 210, hoeheMm = 297;  // A4 portrait
  double randMm = 15;
  double schriftPunkt = 9;               // the face's size
  std::string schrift = "DejaVu Sans Mono";
  std::string titel;                      // document title
};

class Writer {
 public:
  Writer();
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Creates the file (a Windows path text); false and the reason on failure.
  bool open(std::string_view windowsPath, const Seitenformat& format, std::string& error);
  // Adds one page.  Lines longer than the page are set smaller to fit.
  void page(const std::vector<std::string>& utf8Lines);
  // The same with bar codes drawn over blank lines, and the lines whose
  // numbers fett lists set in the bold face.
  void page(const std::vector<std::string>& utf8Lines, const std::vector<Balkenfeld>& balken,
            const std::vector<std::size_t>& fett = {});
  // Finishes the document; false when it could not be written completely.
  bool close(std::string& error);
  int pages() const { return pages_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int pages_ = 0;
};

}  // namespace qx::pdf
