/*
 * Passes pages to a drawing library found by name at run time and stores the bytes it sends back.
 * Writer::open looks up the library's functions, creates the file and starts a document, page
 * hands over lines, and close lets the library finish before the file is closed. The library calls
 * Impl::write with the Impl pointer it got at open, so the Impl must keep its address while a
 * document is open. A non-null dokument marks that state; without it page does nothing and close
 * returns false.
 */
#include "platform/pdf/pdf.h"

#include <system_error>

#include "platform/lang/library_function.h"
#include "platform/os/file.h"

namespace qx::pdf {

namespace {

// The pages are laid out and written by cairo and pango in a library of
// their own, loaded at the first document (cairo/pdf_cairo.cpp).
constexpr const char* kBibliothek = "QXPDFCAIRO";

using Schreiben = bool (*)(void*, const unsigned char*, unsigned int);
using Oeffnen = void* (*)(const Seitenformat&, Schreiben, void*, std::string&);
using Seite = void (*)(void*, const std::vector<std::string>&, const std::vector<Balkenfeld>&,
                       const std::vector<std::size_t>&);
using Schliessen = bool (*)(void*, std::string&);

}  // namespace

struct Writer::Impl {
  os::File file;
  std::int64_t offset = 0;
  bool writeFailed = false;
  void* dokument = nullptr;  // the library's document while one is open
  Seite seite = nullptr;
  Schliessen schliessen = nullptr;

  static bool write(void* closure, const unsigned char* data, unsigned int length) {
    auto* self = static_cast<Impl*>(closure);
    const std::int64_t n = self->file.writeAt(data, length, self->offset);
    if (n != static_cast<std::int64_t>(length)) {
      self->writeFailed = true;
      return false;
    }
    // Chunks go end to end: after chunks of 4096 and 100 bytes the offset is 4196. A short write
    // leaves it unmoved and sets writeFailed for close to find.
    self->offset += n;
    return true;
  }
};

Writer::Writer() : impl_(std::make_unique<Impl>()) {}

Writer::~Writer() {
  std::string ignored;
  // The reason is lost here, so a caller who must know whether the file is complete calls close
  // itself.
  if (impl_->dokument) close(ignored);
}

bool Writer::open(std::string_view windowsPath, const Seitenformat& format, std::string& error) {
  // The lookups come before the file is opened, as CreateAlways would empty an existing file even
  // if the library then turned out to be missing.
  auto oeffnen = reinterpret_cast<Oeffnen>(lang::libraryFunction(kBibliothek, "qx_pdf_cairo_oeffnen", &error));
  impl_->seite = reinterpret_cast<Seite>(lang::libraryFunction(kBibliothek, "qx_pdf_cairo_seite", &error));
  impl_->schliessen = reinterpret_cast<Schliessen>(lang::libraryFunction(kBibliothek, "qx_pdf_cairo_schliessen", &error));
  if (!oeffnen || !impl_->seite || !impl_->schliessen) return false;
  std::error_code ec;
  impl_->file = os::File::open(windowsPath, os::Access::ReadWrite, os::Share::Exclusive,
                               os::Disposition::CreateAlways, ec);
  if (!impl_->file.isOpen()) {
    error = ec.message();
    return false;
  }
  impl_->offset = 0;
  impl_->writeFailed = false;
  impl_->dokument = oeffnen(format, &Impl::write, impl_.get(), error);
  if (!impl_->dokument) return false;
  pages_ = 0;
  return true;
}

void Writer::page(const std::vector<std::string>& lines) { page(lines, {}); }

void Writer::page(const std::vector<std::string>& lines, const std::vector<Balkenfeld>& balken,
                  const std::vector<std::size_t>& fett) {
  if (!impl_->dokument) return;
  impl_->seite(impl_->dokument, lines, balken, fett);
  ++pages_;
}

bool Writer::close(std::string& error) {
  if (!impl_->dokument) return false;
  std::string reason;
  const bool finished = impl_->schliessen(impl_->dokument, reason);
  impl_->dokument = nullptr;
  // writeFailed is read after schliessen, because finishing the document can still send bytes
  // through Impl::write.
  const bool ok = finished && !impl_->writeFailed && impl_->file.flush();
  if (!ok) error = impl_->writeFailed ? "write failed" : reason;
  impl_->file.close();
  return ok;
}

}  // namespace qx::pdf
