// libqxpdfcairo.so: the pages of the PDF writer (pdf.h) laid out by pango
// and written by cairo.  The program reaches the three functions by name
// once it has loaded the library at its first PDF print, so a start that
// prints none does not load cairo, pango and the libraries behind them.
#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/pdf/pdf.h"

using qx::pdf::Balkenfeld;
using qx::pdf::Seitenformat;

namespace {

constexpr double kPunktProMm = 72.0 / 25.4;

// Writes the document's bytes; false when they could not all be written.
using Schreiben = bool (*)(void* ziel, const unsigned char* data, unsigned int length);

struct Dokument {
  Schreiben schreiben = nullptr;
  void* ziel = nullptr;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  // One layout (with its context and face) for all pages of the document.
  PangoLayout* layout = nullptr;
  PangoFontDescription* font = nullptr;
  Seitenformat format;

  static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) {
    auto* self = static_cast<Dokument*>(closure);
    return self->schreiben(self->ziel, data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
  }
  ~Dokument() {
    if (font) pango_font_description_free(font);
    if (layout) g_object_unref(layout);
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
  }
};

}  // namespace

// A new document written through schreiben(ziel, ...); nullptr and the
// reason when cairo cannot make it.
extern "C" __attribute__((visibility("default"))) void* qx_pdf_cairo_oeffnen(const Seitenformat& format,
                                                                            Schreiben schreiben, void* ziel,
                                                                            std::string& error) {
  auto* d = new Dokument;
  d->schreiben = schreiben;
  d->ziel = ziel;
  d->format = format;
  d->surface = cairo_pdf_surface_create_for_stream(&Dokument::write, d, format.breiteMm * kPunktProMm,
                                                   format.hoeheMm * kPunktProMm);
  if (cairo_surface_status(d->surface) != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(cairo_surface_status(d->surface));
    delete d;
    return nullptr;
  }
  if (!format.titel.empty()) cairo_pdf_surface_set_metadata(d->surface, CAIRO_PDF_METADATA_TITLE, format.titel.c_str());
  cairo_pdf_surface_set_metadata(d->surface, CAIRO_PDF_METADATA_CREATOR, "QX");
  d->cr = cairo_create(d->surface);
  d->layout = pango_cairo_create_layout(d->cr);
  d->font = pango_font_description_from_string(format.schrift.c_str());
  return d;
}

// The page's face at size punkt, measured: the width of its widest line
// and the height of one line.  The face is monospaced (pdf.h), so the line
// of the most characters is the widest; a page is measured by two lines of
// one paragraph each, not laid out whole.
namespace {

struct Mass {
  double breite = 0, zeile = 0;
};

Mass messen(Dokument& d, double punkt, const std::string& breiteste) {
  pango_font_description_set_size(d.font, static_cast<int>(punkt * PANGO_SCALE));
  pango_layout_set_font_description(d.layout, d.font);
  pango_layout_set_attributes(d.layout, nullptr);
  Mass m;
  int w = 0, h = 0;
  pango_layout_set_text(d.layout, breiteste.data(), static_cast<int>(breiteste.size()));
  pango_layout_get_size(d.layout, &w, &h);
  m.breite = static_cast<double>(w) / PANGO_SCALE;
  pango_layout_set_text(d.layout, "", 0);
  pango_layout_get_size(d.layout, &w, &h);
  m.zeile = static_cast<double>(h) / PANGO_SCALE;
  return m;
}

}  // namespace

// One page (Writer::page).  Lines longer (or a page taller) than the room
// between the margins set the whole page smaller until it fits.  Each line
// is laid out alone: a layout of the whole page counts its characters from
// the page's start again at every line, which made a page's cost grow with
// the square of its lines.
extern "C" __attribute__((visibility("default"))) void qx_pdf_cairo_seite(void* dokument,
                                                                         const std::vector<std::string>& lines,
                                                                         const std::vector<Balkenfeld>& balken,
                                                                         const std::vector<std::size_t>& fett) {
  auto* d = static_cast<Dokument*>(dokument);
  cairo_t* cr = d->cr;
  const Seitenformat& f = d->format;
  const double rand = f.randMm * kPunktProMm;
  const double breite = f.breiteMm * kPunktProMm - 2 * rand;
  const double hoehe = f.hoeheMm * kPunktProMm - 2 * rand;
  PangoLayout* layout = d->layout;
  std::size_t breitesteZeile = 0;
  glong breitesteZeichen = -1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const glong n = g_utf8_strlen(lines[i].data(), static_cast<gssize>(lines[i].size()));
    if (n > breitesteZeichen) breitesteZeichen = n, breitesteZeile = i;
  }
  static const std::string kLeer;
  const std::string& breiteste = lines.empty() ? kLeer : lines[breitesteZeile];
  const double zeilen = static_cast<double>(std::max<std::size_t>(lines.size(), 1));
  double punkt = f.schriftPunkt;
  for (int versuch = 0; versuch < 8; ++versuch) {
    const Mass m = messen(*d, punkt, breiteste);
    const double sw = m.breite, sh = m.zeile * zeilen;
    if ((sw <= breite && sh <= hoehe) || punkt < 4) break;
    punkt *= std::min(breite / std::max(sw, 1.0), hoehe / std::max(sh, 1.0)) * 0.98;
  }
  PangoFontDescription* font = d->font;
  std::vector<bool> istFett(lines.size(), false);
  for (std::size_t z : fett)
    if (z < lines.size()) istFett[z] = true;
  PangoAttrList* fettAttr = pango_attr_list_new();
  pango_attr_list_insert(fettAttr, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
  // the top of each line, and below the last the page's foot (bar codes)
  std::vector<double> oben(lines.size() + 1, 0);
  cairo_set_source_rgb(cr, 0, 0, 0);
  double y = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    oben[i] = y;
    pango_layout_set_attributes(layout, istFett[i] ? fettAttr : nullptr);
    pango_layout_set_text(layout, lines[i].data(), static_cast<int>(lines[i].size()));
    cairo_move_to(cr, rand, rand + y);
    pango_cairo_show_layout(cr, layout);
    int w = 0, h = 0;
    pango_layout_get_size(layout, &w, &h);
    y += static_cast<double>(h) / PANGO_SCALE;
  }
  oben[lines.size()] = y;
  pango_layout_set_attributes(layout, nullptr);
  pango_attr_list_unref(fettAttr);
  if (!balken.empty()) {
    PangoFontMetrics* m = pango_context_get_metrics(pango_layout_get_context(layout), font, nullptr);
    const double zeichen = static_cast<double>(pango_font_metrics_get_approximate_digit_width(m)) / PANGO_SCALE;
    pango_font_metrics_unref(m);
    // 0.33 mm a module, the nominal width of both codes.
    const double modul = 0.33 * kPunktProMm;
    auto zeilenOben = [&](std::size_t z) { return oben[std::min(z, lines.size())]; };
    for (const Balkenfeld& b : balken) {
      if (b.code.module.empty() || b.zeilen < 1) continue;
      const double obenB = rand + zeilenOben(b.zeile);
      const double unten = rand + zeilenOben(b.zeile + static_cast<std::size_t>(b.zeilen));
      double x = rand + b.spalte * zeichen + b.code.ruheLinks * modul;
      for (std::size_t i = 0; i < b.code.module.size(); ++i) {
        const double w = b.code.module[i] * modul;
        if (i % 2 == 0) cairo_rectangle(cr, x, obenB, w, std::max(1.0, unten - obenB - 1));
        x += w;
      }
      cairo_fill(cr);
    }
  }
  cairo_show_page(cr);
}

// Finishes the document and frees it; false when cairo could not finish
// it.  error: cairo's word on how it ended.
extern "C" __attribute__((visibility("default"))) bool qx_pdf_cairo_schliessen(void* dokument, std::string& error) {
  auto* d = static_cast<Dokument*>(dokument);
  cairo_surface_finish(d->surface);
  const cairo_status_t st = cairo_surface_status(d->surface);
  error = cairo_status_to_string(st);
  delete d;
  return st == CAIRO_STATUS_SUCCESS;
}
