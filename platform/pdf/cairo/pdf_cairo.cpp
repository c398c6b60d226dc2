// libqxpdfcairo.so: the pages of the PDF writer (pdf.h) laid out by pango
// and written by cairo.  The program reaches the three functions by name
// once it has loaded the library at its first PDF print, so a start that
// prints none does not load cairo, pango and the libraries behind them.
#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/pdf/pdf.h"

using qx::pdf::Balkenfeld;
using qx::pdf::Seitenformat;

namespace {

constexpr double kPunktProMm = 72.0 / 25.4;

// Writes the document's bytes; false when they could not all be written.
using Schreiben = bool (*)(void* ziel, const unsigned char* data, unsigned int length);

// A face (regular or bold) at one size, as pango sets it: the glyph and the
// advance pango gives each character the face holds.  A line of such
// characters alone is set from these, as pango would set it (the face is
// monospaced: no ligatures, no kerning), without laying it out again; a
// line with any other character (one another face must supply, a control
// character) goes through pango as a whole.
struct Zeichen {
  PangoGlyph glyph = 0;
  int breite = 0, dx = 0, dy = 0;  // advance and offsets, pango units
  bool eigen = false;              // the face holds it
};

struct Schnitt {
  double punkt = -1;
  PangoFont* font = nullptr;      // the face pango picked for a plain letter
  int grundlinie = 0, hoehe = 0;  // of a line in this face, pango units
  int leer = 0;                   // of an empty line
  std::unordered_map<gunichar, Zeichen> zeichen;

  void leeren() {
    if (font) g_object_unref(font);
    font = nullptr;
    zeichen.clear();
    punkt = -1;
    hoehe = 0;
  }
  ~Schnitt() { leeren(); }
};

struct Dokument {
  Schreiben schreiben = nullptr;
  void* ziel = nullptr;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  // One layout (with its context and face) for all pages of the document.
  PangoLayout* layout = nullptr;
  PangoFontDescription* font = nullptr;
  PangoAttrList* fettAttr = nullptr;  // a whole line in the bold face
  Seitenformat format;
  Schnitt schnitte[2];  // regular, bold
  // The glyphs of the lines drawn at once, their text and its clusters.
  std::vector<cairo_glyph_t> glyphen;
  std::vector<cairo_text_cluster_t> cluster;
  std::string text;
  int sammelSchnitt = -1;

  static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) {
    auto* self = static_cast<Dokument*>(closure);
    return self->schreiben(self->ziel, data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
  }
  ~Dokument() {
    if (font) pango_font_description_free(font);
    if (fettAttr) pango_attr_list_unref(fettAttr);
    for (Schnitt& s : schnitte) s.leeren();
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
  d->fettAttr = pango_attr_list_new();
  pango_attr_list_insert(d->fettAttr, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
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

namespace {

// The face of kind art (0 regular, 1 bold) at the page's size: the face
// pango picks for a plain letter, the baseline and height of its lines.
// False when pango sets even that letter in some other way.
bool schnittBereit(Dokument& d, int art) {
  Schnitt& s = d.schnitte[art];
  if (s.font) return true;
  if (s.hoehe < 0) return false;
  PangoLayout* l = d.layout;
  pango_layout_set_attributes(l, art ? d.fettAttr : nullptr);
  pango_layout_set_text(l, "M", 1);
  PangoLayoutLine* z = pango_layout_get_line_readonly(l, 0);
  if (!z || !z->runs || z->runs->next) return s.hoehe = -1, false;
  const auto* run = static_cast<PangoGlyphItem*>(z->runs->data);
  s.font = PANGO_FONT(g_object_ref(run->item->analysis.font));
  int w = 0;
  pango_layout_get_size(l, &w, &s.hoehe);
  s.grundlinie = pango_layout_get_baseline(l);
  pango_layout_set_text(l, "", 0);
  pango_layout_get_size(l, &w, &s.leer);
  return true;
}

// How pango sets character c in face s: learnt once from a layout of c alone.
const Zeichen& zeichenVon(Dokument& d, int art, gunichar c) {
  Schnitt& s = d.schnitte[art];
  auto [it, neu] = s.zeichen.try_emplace(c);
  if (!neu) return it->second;
  Zeichen& z = it->second;
  // Controls, marks and whatever the face lacks go through pango's own
  // layout of the line (fallback faces, hex boxes, shaping).
  if (c < 0x20 || (c >= 0x7f && c < 0xa0) || g_unichar_ismark(c) || g_unichar_iszerowidth(c) || c == 0xad ||
      g_unichar_type(c) == G_UNICODE_FORMAT)
    return z;
  char utf8[8];
  const int n = g_unichar_to_utf8(c, utf8);
  PangoLayout* l = d.layout;
  pango_layout_set_attributes(l, art ? d.fettAttr : nullptr);
  pango_layout_set_text(l, utf8, n);
  PangoLayoutLine* zeile = pango_layout_get_line_readonly(l, 0);
  if (!zeile || !zeile->runs || zeile->runs->next) return z;
  const auto* run = static_cast<PangoGlyphItem*>(zeile->runs->data);
  const PangoGlyphString* g = run->glyphs;
  if (run->item->analysis.font != s.font || run->item->analysis.level != 0 || g->num_glyphs != 1) return z;
  const PangoGlyphInfo& gi = g->glyphs[0];
  if (gi.glyph == PANGO_GLYPH_EMPTY || (gi.glyph & PANGO_GLYPH_UNKNOWN_FLAG)) return z;
  int w = 0, h = 0;
  pango_layout_get_size(l, &w, &h);
  if (h != s.hoehe || pango_layout_get_baseline(l) != s.grundlinie) return z;
  z.glyph = gi.glyph;
  z.breite = gi.geometry.width;
  z.dx = gi.geometry.x_offset;
  z.dy = gi.geometry.y_offset;
  z.eigen = true;
  return z;
}

// Draws the lines gathered (one call to cairo for a run of lines in one
// face: each call is a command cairo records, analyses and replays).
void zeichnen(Dokument& d) {
  if (d.glyphen.empty()) {
    d.sammelSchnitt = -1;
    return;
  }
  Schnitt& s = d.schnitte[d.sammelSchnitt];
  cairo_set_scaled_font(d.cr, pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(s.font)));
  cairo_show_text_glyphs(d.cr, d.text.data(), static_cast<int>(d.text.size()), d.glyphen.data(),
                         static_cast<int>(d.glyphen.size()), d.cluster.data(), static_cast<int>(d.cluster.size()),
                         static_cast<cairo_text_cluster_flags_t>(0));
  d.glyphen.clear();
  d.cluster.clear();
  d.text.clear();
  d.sammelSchnitt = -1;
}

// A line of face art whose top lies at (x, oben), set as pango sets it and
// gathered for drawing: its height in pango units, or -1 when the line
// must go through pango (a character the face does not hold alone).
int gesetzt(Dokument& d, int art, const std::string& line, double x, double oben) {
  if (!schnittBereit(d, art)) return -1;
  Schnitt& s = d.schnitte[art];
  if (line.empty()) return s.leer;
  if (!g_utf8_validate(line.data(), static_cast<gssize>(line.size()), nullptr)) return -1;
  if (d.sammelSchnitt != art) zeichnen(d);
  const std::size_t g0 = d.glyphen.size(), c0 = d.cluster.size();
  // pango starts a layout at cairo's current point, which cairo holds in
  // its fixed-point form
  cairo_move_to(d.cr, x, oben);
  cairo_get_current_point(d.cr, &x, &oben);
  cairo_new_path(d.cr);
  const double grund = oben + static_cast<double>(s.grundlinie) / PANGO_SCALE;
  int lauf = 0;
  for (const char* p = line.data(); p < line.data() + line.size();) {
    const char* weiter = g_utf8_next_char(p);
    const Zeichen& z = zeichenVon(d, art, g_utf8_get_char(p));
    if (!z.eigen) {
      d.glyphen.resize(g0);
      d.cluster.resize(c0);
      return -1;
    }
    cairo_glyph_t g;
    g.index = z.glyph;
    g.x = x + static_cast<double>(lauf + z.dx) / PANGO_SCALE;
    g.y = z.dy ? grund + static_cast<double>(z.dy) / PANGO_SCALE : grund;
    d.glyphen.push_back(g);
    d.cluster.push_back({static_cast<int>(weiter - p), 1});
    lauf += z.breite;
    p = weiter;
  }
  d.text += line;
  d.sammelSchnitt = art;
  return s.hoehe;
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
  for (Schnitt& s : d->schnitte)
    if (s.punkt != punkt) s.leeren(), s.punkt = punkt;
  // the top of each line, and below the last the page's foot (bar codes)
  std::vector<double> oben(lines.size() + 1, 0);
  cairo_set_source_rgb(cr, 0, 0, 0);
  double y = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    oben[i] = y;
    const int art = istFett[i] ? 1 : 0;
    if (const int h = gesetzt(*d, art, lines[i], rand, rand + y); h >= 0) {
      y += static_cast<double>(h) / PANGO_SCALE;
      continue;
    }
    zeichnen(*d);
    pango_layout_set_attributes(layout, istFett[i] ? d->fettAttr : nullptr);
    pango_layout_set_text(layout, lines[i].data(), static_cast<int>(lines[i].size()));
    cairo_move_to(cr, rand, rand + y);
    pango_cairo_show_layout(cr, layout);
    int w = 0, h = 0;
    pango_layout_get_size(layout, &w, &h);
    y += static_cast<double>(h) / PANGO_SCALE;
  }
  zeichnen(*d);
  oben[lines.size()] = y;
  pango_layout_set_attributes(layout, nullptr);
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
