// Workbook files (XLSX) read through libzip and libxml2 and written by
// libxlsxwriter, in a library of their own (libqxxlsx.so beside the
// program), loaded at the first workbook file (mappe.cpp), so a start that
// opens none does not load these libraries and libcrypto and ICU behind them.
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "basics/function/spreadsheet/mappe.h"
#include "platform/os/codepage.h"

namespace qx::spreadsheet {

namespace {

// The unpacked bytes of one archive entry. da turns true only once they have been read, so a
// caller can tell an empty part (da true, empty string) from one it did not get.
std::string zipEintrag(zip_t* z, const std::string& name, bool& da) {
  da = false;
  zip_stat_t st;
  if (zip_stat(z, name.c_str(), 0, &st) != 0) return {};
  zip_file_t* f = zip_fopen(z, name.c_str(), 0);
  if (!f) return {};
  std::string out(static_cast<std::size_t>(st.size), '\0');
  const zip_int64_t n = zip_fread(f, out.data(), st.size);
  zip_fclose(f);
  if (n < 0) return {};
  // zip_stat gives the unpacked size, which zip_fread may fall short of; cutting to n keeps the
  // filler zeros out of the text.
  out.resize(static_cast<std::size_t>(n));
  da = true;
  return out;
}

// A part of the workbook as a document, or nullptr with the reason in
// fehler.  A workbook's parts never declare a document type: one that does
// (entities that expand a few bytes into gigabytes, or reach outside) is
// refused, and libxml2 keeps its own bounds on what one document may take.
xmlDocPtr xmlLesen(const std::string& text, const std::string& teil, std::string& fehler) {
  // Tested on the raw text before parsing, since entities can be expanded during the parse. The
  // message bytes are code page 1252 (\xE4 is ä), like the other texts handed on from here.
  if (text.find("<!DOCTYPE") != std::string::npos || text.find("<!ENTITY") != std::string::npos) {
    fehler = teil + " erkl\xE4rt eine DTD oder Entities: abgelehnt";
    return nullptr;
  }
  // The parser takes an int length, hence the cap. No recovery option is given, so malformed XML
  // yields nullptr and not half a tree; XML_PARSE_NONET keeps the parser off the network.
  xmlDocPtr d = xmlReadMemory(text.data(), static_cast<int>(std::min<std::size_t>(text.size(), INT32_MAX)), nullptr,
                              nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  // (the test above cannot see a declaration in another encoding)
  if (d && (d->intSubset || d->extSubset)) {
    xmlFreeDoc(d);
    fehler = teil + " erkl\xE4rt eine DTD oder Entities: abgelehnt";
    return nullptr;
  }
  // A document without a root element counts as unreadable too, so callers may use
  // xmlDocGetRootElement(d)->children without testing the root.
  if (!d || !xmlDocGetRootElement(d)) {
    if (d) xmlFreeDoc(d);
    fehler = teil + " ist kein lesbares XML";
    return nullptr;
  }
  // The caller owns the document and frees it with xmlFreeDoc. Nodes die with it, so whatever is
  // needed later has to be copied out first.
  return d;
}

// The value of an attribute as UTF-8. A missing attribute and an empty one both give an empty
// string. A prefixed name is not found by xmlGetProp, which compares local names: for "r:id" the
// loop looks for "id" and so finds the value whatever prefix the file binds to that namespace.
std::string attr(xmlNodePtr n, const char* name) {
  xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
  if (!v) {
    // Namespaced attributes (r:id): look by local name.
    for (xmlAttrPtr a = n->properties; a; a = a->next)
      if (std::strcmp(reinterpret_cast<const char*>(a->name), std::strchr(name, ':') ? std::strchr(name, ':') + 1 : name) == 0 &&
          a->children)
        return reinterpret_cast<const char*>(a->children->content);
    return {};
  }
  // libxml2 allocates the value for the caller, so it is copied before xmlFree.
  std::string s(reinterpret_cast<const char*>(v));
  xmlFree(v);
  return s;
}

// Compares the local name only, so a part that writes its elements with a prefix (x:row) matches
// as well. The type test comes first because text and comment nodes sit among the children too.
bool ist(xmlNodePtr n, const char* name) {
  return n->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(n->name), name) == 0;
}

// All text below the node with its entities resolved, so &amp; arrives as &. xmlNodeGetContent
// returns an allocated copy, or null, which becomes an empty string.
std::string inhalt(xmlNodePtr n) {
  xmlChar* c = xmlNodeGetContent(n);
  std::string s = c ? reinterpret_cast<const char*>(c) : "";
  if (c) xmlFree(c);
  return s;
}

// The text of a shared or inline string: its <t> runs joined.
std::string stringText(xmlNodePtr si) {
  // Plain strings hold one <t>, formatted ones several <r> runs: <r><t>Ab</t></r><r><t>c</t></r>
  // gives "Abc". Other children, such as phonetic hints, add nothing. The result is still UTF-8.
  std::string s;
  for (xmlNodePtr c = si->children; c; c = c->next) {
    if (ist(c, "t")) s += inhalt(c);
    else if (ist(c, "r"))
      for (xmlNodePtr t = c->children; t; t = t->next)
        if (ist(t, "t")) s += inhalt(t);
  }
  return s;
}

// The number formats every workbook has without naming them (their ids);
// the date of id 14 follows the reader's locale, here the German one.
std::map<int, std::string> eingebauteFormate() {
  // Ids not listed here, 0 (general) among them, find no code unless the file names one, and their
  // cells stay without a number format.
  return {{1, "0"},         {2, "0.00"},        {3, "#,##0"},         {4, "#,##0.00"},   {9, "0%"},
          {10, "0.00%"},    {11, "0.00E+00"},   {14, "dd.mm.yyyy"},   {15, "d-mmm-yy"},  {16, "d-mmm"},
          {17, "mmm-yy"},   {18, "h:mm AM/PM"}, {19, "h:mm:ss AM/PM"}, {20, "h:mm"},     {21, "h:mm:ss"},
          {22, "dd.mm.yyyy h:mm"}, {45, "mm:ss"}, {46, "[h]:mm:ss"},  {47, "mm:ss.0"},   {49, "@"}};
}

}  // namespace

// Fills m from the file at nativ. Shared strings, styles and relationships are read before the
// sheets because cells and sheets refer to them by index or id. On false, fehler holds the reason
// and m may already contain names and some of the sheets, so it must not be used. C linkage keeps
// the symbol name plain for the lookup at run time.
extern "C" __attribute__((visibility("default"))) bool qx_xlsx_laden(Mappe& m, const std::string& nativ,
                                                                    std::string& fehler) {
  int err = 0;
  zip_t* z = zip_open(nativ.c_str(), ZIP_RDONLY, &err);
  if (!z) {
    fehler = "keine Arbeitsmappe";
    return false;
  }
  // A part that is there but cannot be read fails the whole workbook:
  // nothing is handed on with cells or formats missing.
  const auto abbrechen = [&] {
    // Later steps return through here so the archive is closed on failure. The XML documents are
    // not its concern: none may be open when it is called.
    zip_close(z);
    return false;
  };
  bool da;
  std::vector<std::string> geteilt;
  {
    const std::string s = zipEintrag(z, "xl/sharedStrings.xml", da);
    // The part may be absent, for instance when the workbook has no texts or keeps them inline;
    // the list then stays empty.
    if (da) {
      xmlDocPtr d = xmlLesen(s, "xl/sharedStrings.xml", fehler);
      if (!d) return abbrechen();
      // Cells name a string by its position, so each <si> takes one place, even when its text is
      // empty.
      for (xmlNodePtr n = xmlDocGetRootElement(d)->children; n; n = n->next)
        if (ist(n, "si")) geteilt.push_back(os::utf8ToCp1252(stringText(n)));
      xmlFreeDoc(d);
    }
  }
  // The number format of each cell style (the cell's "s"), in German notation;
  // empty for the general format.
  std::vector<std::string> stilFormat;
  {
    const std::string s = zipEintrag(z, "xl/styles.xml", da);
    xmlDocPtr d = da ? xmlLesen(s, "xl/styles.xml", fehler) : nullptr;
    if (da && !d) return abbrechen();
    if (d) {
      // The file's own codes go over the built-in ones under the same id. This relies on <numFmts>
      // standing before <cellXfs>, the order the format prescribes, because each style is resolved
      // as it is met.
      std::map<int, std::string> codes = eingebauteFormate();
      for (xmlNodePtr n = xmlDocGetRootElement(d)->children; n; n = n->next) {
        if (ist(n, "numFmts"))
          for (xmlNodePtr f = n->children; f; f = f->next)
            if (ist(f, "numFmt")) codes[std::atoi(attr(f, "numFmtId").c_str())] = attr(f, "formatCode");
        if (ist(n, "cellXfs"))
          for (xmlNodePtr x = n->children; x; x = x->next) {
            if (!ist(x, "xf")) continue;
            auto it = codes.find(std::atoi(attr(x, "numFmtId").c_str()));
            const std::string code = it == codes.end() ? std::string() : os::utf8ToCp1252(it->second);
            // One entry per <xf>, also for general ones, since a cell's "s" is the position in
            // this list. An <xf> with numFmtId 4 finds "#,##0.00" and stores its German form;
            // numFmtId 0 stores an empty string.
            stilFormat.push_back(code.empty() || code == "General" ? std::string() : zahlenformatDeutsch(code));
          }
      }
      xmlFreeDoc(d);
    }
  }
  std::map<std::string, std::string> ziele;  // relationship id -> part
  {
    const std::string s = zipEintrag(z, "xl/_rels/workbook.xml.rels", da);
    xmlDocPtr d = da ? xmlLesen(s, "xl/_rels/workbook.xml.rels", fehler) : nullptr;
    if (da && !d) return abbrechen();
    if (d) {
      for (xmlNodePtr n = xmlDocGetRootElement(d)->children; n; n = n->next)
        if (ist(n, "Relationship")) {
          // Targets are relative to xl/ unless they begin with a slash: "worksheets/sheet1.xml"
          // and "/xl/worksheets/sheet1.xml" both become "xl/worksheets/sheet1.xml", the form
          // zipEintrag looks up, without a leading slash.
          std::string t = attr(n, "Target");
          if (!t.empty() && t[0] == '/') t.erase(0, 1);
          else t = "xl/" + t;
          ziele[attr(n, "Id")] = t;
        }
      xmlFreeDoc(d);
    }
  }
  const std::string wbText = zipEintrag(z, "xl/workbook.xml", da);
  xmlDocPtr wb = da ? xmlLesen(wbText, "xl/workbook.xml", fehler) : nullptr;
  // The one part that has to be there. If it is present but unreadable, the reason given by
  // xmlLesen is kept.
  if (!wb) {
    if (!da) fehler = "keine Arbeitsmappe";
    return abbrechen();
  }
  // Sheet name (code page 1252) and part, in the order of the tabs. That order must survive, as
  // localSheetId counts by it.
  std::vector<std::pair<std::string, std::string>> blaetter;
  for (xmlNodePtr n = xmlDocGetRootElement(wb)->children; n; n = n->next) {
    if (ist(n, "sheets"))
      for (xmlNodePtr s = n->children; s; s = s->next)
        if (ist(s, "sheet")) blaetter.emplace_back(os::utf8ToCp1252(attr(s, "name")), ziele[attr(s, "r:id")]);
    // The defined names; localSheetId counts the sheets from 0.
    if (ist(n, "definedNames"))
      for (xmlNodePtr d = n->children; d; d = d->next) {
        if (!ist(d, "definedName")) continue;
        Name name;
        name.name = os::utf8ToCp1252(attr(d, "name"));
        const std::string lokal = attr(d, "localSheetId");
        // Set only when the attribute is there; atoi of an empty string would give 0 and tie a
        // workbook-wide name to the first sheet.
        if (!lokal.empty()) name.blatt = std::atoi(lokal.c_str());
        name.bezug = os::utf8ToCp1252(inhalt(d));
        if (!name.name.empty() && !name.bezug.empty()) m.namen.push_back(std::move(name));
      }
  }
  xmlFreeDoc(wb);
  for (const auto& [name, teil] : blaetter) {
    // The sheet is created before its part is looked up, so one without a part remains as an empty
    // sheet and the positions of those after it do not shift.
    Blatt& b = m.neuesBlatt(name);
    // Kept per sheet because formats are stored in the sheet: the same cell style can have a
    // different index in each.
    std::map<std::size_t, int> stilIndex;  // cell style -> index into the sheet's formats
    const std::string s = zipEintrag(z, teil, da);
    xmlDocPtr d = da ? xmlLesen(s, teil, fehler) : nullptr;
    if (da && !d) return abbrechen();
    if (!d) continue;
    for (xmlNodePtr n = xmlDocGetRootElement(d)->children; n; n = n->next) {
      if (ist(n, "sheetViews")) {
        for (xmlNodePtr v = n->children; v; v = v->next)
          if (ist(v, "sheetView"))
            for (xmlNodePtr p = v->children; p; p = p->next)
              if (ist(p, "pane") && attr(p, "state") == "frozen") {
                b.fixSpalte = std::atoi(attr(p, "xSplit").c_str());
                b.fixZeile = std::atoi(attr(p, "ySplit").c_str());
              }
      }
      if (!ist(n, "sheetData")) continue;
      for (xmlNodePtr r = n->children; r; r = r->next) {
        if (!ist(r, "row")) continue;
        for (xmlNodePtr c = r->children; c; c = c->next) {
          if (!ist(c, "c")) continue;
          Bezug ref;
          // A cell is placed by its own reference (such as "B7"), not by counting, since files
          // leave out empty cells. One without a readable reference is passed over.
          if (!bezugLesen(attr(c, "r"), ref)) continue;
          const std::string t = attr(c, "t");
          std::string v, f;
          // Tells an empty <v/> from no value at all, which the string v alone cannot.
          bool hatV = false;
          for (xmlNodePtr k = c->children; k; k = k->next) {
            if (ist(k, "v")) v = inhalt(k), hatV = true;
            else if (ist(k, "f")) f = inhalt(k);
            else if (ist(k, "is")) v = stringText(k), hatV = true;
          }
          Zelle& zelle = b.zelleSchreiben(ref.row1, ref.col1);
          // A formula is tested before the type, because with <f> present "t" describes only the
          // stored result. That result is kept beside the formula text: as formelWert for "str",
          // otherwise as a number. The file writes formulas without the leading "=".
          if (!f.empty()) {
            zelle.art = Zelle::Art::Formel;
            zelle.text = "=" + os::utf8ToCp1252(f);
            if (t == "str") zelle.formelText = true, zelle.formelWert = os::utf8ToCp1252(v);
            else zelle.zahl = std::strtod(v.c_str(), nullptr);
          } else if (!hatV) {
            continue;
          } else if (t == "s") {
            // "t" of "s" makes the value a position in the shared strings. A position past the
            // list gives an empty text, and a negative one turns into a huge unsigned number and
            // ends the same way.
            const std::size_t i = static_cast<std::size_t>(std::atol(v.c_str()));
            zelle.art = Zelle::Art::Text;
            zelle.text = i < geteilt.size() ? geteilt[i] : std::string();
          } else if (t == "inlineStr" || t == "str") {
            zelle.art = Zelle::Art::Text;
            zelle.text = os::utf8ToCp1252(v);
          } else if (t == "b") {
            zelle.art = Zelle::Art::Logisch;
            zelle.zahl = v == "1" ? 1 : 0;
          } else if (t == "e") {
            zelle.art = Zelle::Art::Text;
            // Error values such as #DIV/0! are kept as text. They are plain ASCII and need no
            // conversion.
            zelle.text = v;
          } else {
            zelle.art = Zelle::Art::Zahl;
            zelle.zahl = std::strtod(v.c_str(), nullptr);
          }
          // Empty texts become empty cells, whether they came from an empty string or from a
          // position outside the list.
          if (zelle.art == Zelle::Art::Text && zelle.text.empty()) zelle.art = Zelle::Art::Leer;
          const std::string stil = attr(c, "s");
          const std::size_t si = static_cast<std::size_t>(std::atol(stil.c_str()));
          // The test for an empty "s" is needed because atol would read it as 0 and give the cell
          // the first style.
          if (!stil.empty() && si < stilFormat.size() && !stilFormat[si].empty()) {
            // The index for a new style is the size before the push, thus the place where
            // push_back puts it. With no formats yet, the first cell of style 5 gets index 0 and
            // adds the format; the next cell of style 5 finds index 0 and adds nothing.
            auto [it, neu] = stilIndex.emplace(si, static_cast<int>(b.formate.size()));
            if (neu) {
              Format f;
              f.numberFormat = stilFormat[si];
              b.formate.push_back(f);
            }
            zelle.format = it->second;
          }
        }
      }
    }
    xmlFreeDoc(d);
  }
  zip_close(z);
  if (m.blaetter.empty()) {
    fehler = "keine Arbeitsmappe";
    return false;
  }
  // names of sheets the file does not have are dropped, as the spreadsheet program does
  std::erase_if(m.namen, [&](const Name& n) { return n.blatt >= static_cast<int>(m.blaetter.size()); });
  // Set only at the end, when the whole workbook has been read.
  m.ooxml = true;
  return true;
}

// ---- writing ----------------------------------------------------------------------

namespace {

// The spreadsheet's 56 standard colours (colour index 1 to 56) as RGB.
const std::uint32_t kPalette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

// A direct colour wins over a palette index. It has red in the low byte, the file red in the high
// one, so the outer bytes change places: 0x336699 becomes 0x996633. Index 3 gives kPalette[2],
// 0xFF0000. An index outside 1 to 56 yields no colour, and the caller then leaves the default.
std::optional<std::uint32_t> farbe(const std::optional<int>& index, const std::optional<long>& bgr) {
  if (bgr) {
    const auto v = static_cast<std::uint32_t>(*bgr);
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
  }
  if (index && *index >= 1 && *index <= 56) return kPalette[*index - 1];
  return std::nullopt;
}

// Turns a merged cell, row or column format into one of the file's. The workbook owns the returned
// format, so the cache is valid for this one workbook and only until it is closed.
lxw_format* lxwFormat(lxw_workbook* wb, const Format& f, std::map<std::string, lxw_format*>& cache) {
  // One file format per distinct combination.
  std::string key;
  // The bar is written for unset fields too, so values cannot slide into a neighbour's place: bold
  // alone starts "1||", italic alone "|1|". A field added to the format has to be added here as
  // well, or formats differing only in it would share one entry.
  auto k = [&](const auto& o) {
    if (o) {
      if constexpr (std::is_same_v<std::decay_t<decltype(*o)>, std::string>) key += *o;
      else key += std::to_string(*o);
    }
    key += '|';
  };
  k(f.bold), k(f.italic), k(f.underline), k(f.wrap), k(f.size), k(f.font), k(f.numberFormat), k(f.colorIndex),
      k(f.fillIndex), k(f.hAlign), k(f.vAlign), k(f.color), k(f.fill);
  for (const auto& r : f.rand) k(r.lineStyle), k(r.weight), k(r.colorIndex);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  lxw_format* x = workbook_add_format(wb);
  if (f.bold.value_or(false)) format_set_bold(x);
  if (f.italic.value_or(false)) format_set_italic(x);
  if (f.underline.value_or(false)) format_set_underline(x, LXW_UNDERLINE_SINGLE);
  if (f.wrap.value_or(false)) format_set_text_wrap(x);
  if (f.size) format_set_font_size(x, *f.size);
  if (f.font) format_set_font_name(x, os::cp1252ToUtf8(*f.font).c_str());
  // The model keeps number formats in German notation, the file in English.
  if (f.numberFormat) format_set_num_format(x, os::cp1252ToUtf8(zahlenformatEnglisch(*f.numberFormat)).c_str());
  if (auto c = farbe(f.colorIndex, f.color)) format_set_font_color(x, *c);
  if (auto c = farbe(f.fillIndex, f.fill)) {
    format_set_pattern(x, LXW_PATTERN_SOLID);
    format_set_bg_color(x, *c);
  }
  // Horizontal alignment comes in two sets of codes: -4108 or 3 centres, -4152 or 4 goes right,
  // -4131 or 2 left, and anything else sets none. format_set_align keeps horizontal and vertical
  // apart, so the vertical call below does not undo this one.
  if (f.hAlign) {
    const int a = *f.hAlign;
    format_set_align(x, a == -4108 || a == 3 ? LXW_ALIGN_CENTER : a == -4152 || a == 4 ? LXW_ALIGN_RIGHT
                        : a == -4131 || a == 2 ? LXW_ALIGN_LEFT : LXW_ALIGN_NONE);
  }
  if (f.vAlign) {
    const int a = *f.vAlign;
    format_set_align(x, a == -4108 ? LXW_ALIGN_VERTICAL_CENTER : a == -4160 ? LXW_ALIGN_VERTICAL_TOP
                                                                           : LXW_ALIGN_VERTICAL_BOTTOM);
  }
  // The four edges in the order of rand: left, top, bottom, right. The function choices below
  // depend on that order.
  for (int e = 0; e < 4; ++e) {
    const auto& r = f.rand[e];
    if (!r.lineStyle && !r.weight) continue;
    // One of the two may be missing: a weight of 4 alone means line style 1 and gives a thick
    // line; a line style of 1 alone means weight 2 and gives a thin one.
    const int ls = r.lineStyle.value_or(1), w = r.weight.value_or(2);
    uint8_t stil = LXW_BORDER_NONE;
    // -4142 and 0 leave the edge without a line. For dashed, dotted and double lines the weight is
    // ignored; only the remaining styles choose their thickness by it.
    if (ls != -4142 && ls != 0) {
      if (ls == -4115) stil = LXW_BORDER_DASHED;
      else if (ls == -4118) stil = LXW_BORDER_DOTTED;
      else if (ls == -4119) stil = LXW_BORDER_DOUBLE;
      else stil = w == 1 ? LXW_BORDER_HAIR : w == -4138 || w == 3 ? LXW_BORDER_MEDIUM : w == 4 ? LXW_BORDER_THICK : LXW_BORDER_THIN;
    }
    (e == 0 ? format_set_left : e == 1 ? format_set_top : e == 2 ? format_set_bottom : format_set_right)(x, stil);
    // Reached only for edges with a line style or weight; a colour alone draws no border.
    if (auto c = farbe(r.colorIndex, std::nullopt))
      (e == 0 ? format_set_left_color : e == 1 ? format_set_top_color : e == 2 ? format_set_bottom_color
                                                                            : format_set_right_color)(x, *c);
  }
  cache[key] = x;
  return x;
}

// Maps the model's chart codes to the writer's types. Several codes share one type (4, 65 and
// -4101 are all line charts), and a code not listed becomes a column chart, so there is always a
// type to create.
uint8_t diagrammTyp(int typ, bool& gestapelt) {
  gestapelt = false;
  switch (typ) {
    case 4: case 65: case -4101: return LXW_CHART_LINE;
    case 5: case -4102: case 69: case 70: return LXW_CHART_PIE;
    case -4120: return LXW_CHART_DOUGHNUT;
    case 57: case 60: return LXW_CHART_BAR;
    case 58: gestapelt = true; return LXW_CHART_BAR_STACKED;
    case 59: return LXW_CHART_BAR_STACKED_PERCENT;
    case 52: return LXW_CHART_COLUMN_STACKED;
    case 53: return LXW_CHART_COLUMN_STACKED_PERCENT;
    case 1: case 76: return LXW_CHART_AREA;
    case -4169: return LXW_CHART_SCATTER;
    case -4151: return LXW_CHART_RADAR;
    default: return LXW_CHART_COLUMN;
  }
}

// An absolute range in UTF-8, without the leading "=", which callers add. The sheet comes from
// blatt, not from z. Sheet Tom's with row1 2, col1 1, row2 5 and no col2 gives 'Tom''s'!$A$2:$A$5:
// the quote is doubled, and a missing end repeats the start.
std::string absolut(const std::string& blatt, const Bezug& z) {
  std::string n = blatt;
  std::string q = "'";
  for (char c : n) {
    if (c == '\'') q += '\'';
    q += c;
  }
  q += "'";
  return os::cp1252ToUtf8(q) + "!$" + spaltenBuchstaben(z.col1) + "$" + std::to_string(z.row1) + ":$" +
         spaltenBuchstaben(z.col2 ? z.col2 : z.col1) + "$" + std::to_string(z.row2 ? z.row2 : z.row1);
}

// Builds a chart that belongs to the workbook but is not placed yet; diagrammSchreiben or the
// chart sheet branch does that. Without series of its own the chart is cut up from the source
// range d.quelle, otherwise each listed series is written by itself.
lxw_chart* diagrammNeu(lxw_workbook* wb, Mappe& m, const Diagramm& d) {
  bool gestapelt;
  lxw_chart* ch = workbook_add_chart(wb, diagrammTyp(d.typ, gestapelt));
  if (!ch) return nullptr;
  if (d.reihen.empty()) {
    Bezug q;
    Blatt* b = m.blatt(d.datenBlatt);
    if (!b || !bezugLesen(d.quelle, q)) return ch;
    // A source range without an end runs to the sheet's row or column count.
    const int r2 = q.row2 ? q.row2 : b->zeilenAnzahl(), c2 = q.col2 ? q.col2 : b->spaltenAnzahl();
    // Series in columns: the first column gives the categories when it holds
    // texts, the first row the names when it holds texts.
    auto istText = [](const Zelle* z) {
      return z && (z->art == Zelle::Art::Text || (z->art == Zelle::Art::Formel && z->formelText));
    };
    // Judged one row below the corner, since the corner may be a heading or empty. A single column
    // is never taken as categories, or no values would be left.
    const bool kategorien = c2 > q.col1 && istText(b->zelle(q.row1 + 1, q.col1));
    // Judged by the last column, for the same reason. With A1:C5 and texts in A2 and C1, erste is
    // 2, the series are B2:B5 and C2:C5, the categories A2:A5 and the names B1 and C1.
    const bool namen = r2 > q.row1 && istText(b->zelle(q.row1, c2));
    const int erste = q.row1 + (namen ? 1 : 0);
    for (int c = q.col1 + (kategorien ? 1 : 0); c <= c2; ++c) {
      Bezug w{b->name, erste, c, r2, c};
      const std::string werte = "=" + absolut(b->name, w);
      const std::string kat = "=" + absolut(b->name, Bezug{b->name, erste, q.col1, r2, q.col1});
      lxw_chart_series* s = chart_add_series(ch, kategorien ? kat.c_str() : nullptr, werte.c_str());
      if (namen) {
        const std::string n = absolut(b->name, Bezug{b->name, q.row1, c, q.row1, c});
        chart_series_set_name(s, ("=" + n).c_str());
      }
      if (d.beschriftung) chart_series_set_labels(s);
    }
  } else {
    for (const auto& r : d.reihen) {
      Bezug w, k;
      // A series whose values cannot be read as a range is left out; the others still go in.
      if (!bezugLesen(r.werte, w)) continue;
      // Values without a sheet name refer to the chart's data sheet, categories without one to the
      // sheet of their values.
      const std::string blatt = w.blatt.empty() ? d.datenBlatt : w.blatt;
      const std::string werte = "=" + absolut(blatt, w);
      const bool mitKat = !r.kategorien.empty() && bezugLesen(r.kategorien, k);
      const std::string kat = mitKat ? "=" + absolut(k.blatt.empty() ? blatt : k.blatt, k) : std::string();
      lxw_chart_series* s = chart_add_series(ch, mitKat ? kat.c_str() : nullptr, werte.c_str());
      if (!r.name.empty()) chart_series_set_name(s, os::cp1252ToUtf8(r.name).c_str());
      // The series is written without fill and line and not left out, so that in a stacked chart
      // it still takes up its room and the others keep their position.
      if (r.unsichtbar) {
        lxw_chart_fill keine{};
        keine.none = LXW_TRUE;
        lxw_chart_line linie{};
        linie.none = LXW_TRUE;
        chart_series_set_fill(s, &keine);
        chart_series_set_line(s, &linie);
      } else if (auto c = farbe(r.farbe >= 0 ? std::optional<int>(r.farbe) : std::nullopt, std::nullopt)) {
        lxw_chart_fill f{};
        f.color = *c;
        chart_series_set_fill(s, &f);
      }
    }
  }
  if (d.hatTitel) chart_title_set_name(ch, os::cp1252ToUtf8(d.titel).c_str());
  else chart_title_off(ch);
  if (!d.hatLegende || d.legendeGeloescht) chart_legend_set_position(ch, LXW_CHART_LEGEND_NONE);
  else chart_legend_set_position(ch, d.legendePos == -4107 ? LXW_CHART_LEGEND_BOTTOM : d.legendePos == -4160
                                                                                     ? LXW_CHART_LEGEND_TOP
                                                                                     : LXW_CHART_LEGEND_RIGHT);
  // The value axis: the horizontal one of a bar chart.
  const uint8_t art = ch->type;
  const bool waagrecht = art == LXW_CHART_BAR || art == LXW_CHART_BAR_STACKED || art == LXW_CHART_BAR_STACKED_PERCENT;
  lxw_chart_axis* werteAchse = waagrecht ? ch->x_axis : ch->y_axis;
  // Pie and doughnut charts have no axes to scale.
  const bool ohneAchsen = art == LXW_CHART_PIE || art == LXW_CHART_DOUGHNUT;
  // A unit of 0 leaves the spacing automatic. The minimum needs its flag hatMinimum, because 0 is
  // a meaningful minimum.
  if (d.hauptEinheit > 0 && werteAchse && !ohneAchsen) chart_axis_set_major_unit(werteAchse, d.hauptEinheit);
  if (d.hatMinimum && werteAchse && !ohneAchsen) chart_axis_set_min(werteAchse, d.minimum);
  return ch;
}

void diagrammSchreiben(lxw_workbook* wb, lxw_worksheet* ws, Mappe& m, const Diagramm& d, int nummer) {
  lxw_chart* ch = diagrammNeu(wb, m, d);
  if (!ch) return;
  lxw_chart_options o{};
  o.x_offset = 10;
  // All charts are anchored at C2 (row 1, column 2 counted from 0). Each further one lies 20
  // pixels lower, at 10, 30, 50, so that they do not hide each other completely.
  o.y_offset = 10 + 20 * nummer;
  worksheet_insert_chart_opt(ws, 1, static_cast<lxw_col_t>(std::max(2, 0)), ch, &o);
}

// A defined name.  Of the built-in names the print area and the print
// titles go on (the titles unless the sheet's page setup now sets its own);
// the filter's hidden name goes with a filter this layer does not keep.
void namenSchreiben(lxw_workbook* wb, const Mappe& m, const Name& n) {
  // rfind with position 0 tests for the prefix only. Names without it are the user's own and go on
  // unchanged.
  if (n.name.rfind("_xlnm.", 0) == 0) {
    const bool titel = n.name == "_xlnm.Print_Titles";
    // A print area or print title belongs to a sheet; one without is dropped.
    if (n.blatt < 0 || (n.name != "_xlnm.Print_Area" && !titel)) return;
    // worksheet_repeat_rows writes this built-in name itself, and a second one for the same sheet
    // would clash with it.
    if (titel && m.blaetter[static_cast<std::size_t>(n.blatt)]->seite.printTitleRows) return;
  }
  std::string name = os::cp1252ToUtf8(n.name);
  // the writer takes the sheet between quotes as it stands (no doubled quote)
  if (n.blatt >= 0) name = "'" + os::cp1252ToUtf8(m.blaetter[static_cast<std::size_t>(n.blatt)]->name.substr(0, 31)) + "'!" + name;
  workbook_define_name(wb, name.c_str(), ("=" + os::cp1252ToUtf8(n.bezug)).c_str());
}

}  // namespace

// Writes the whole model to nativ: first all sheets are added, then each is filled, then come the
// names and the active sheet, and closing the workbook produces the file.
extern "C" __attribute__((visibility("default"))) bool qx_xlsx_speichern(Mappe& m, const std::string& nativ,
                                                                        std::string& fehler) {
  // Comes first because each formula is written together with its result, and the fitted widths
  // are measured on shown texts.
  berechnen(m);
  // Each row goes to the file's sheet part as soon as the next begins (the
  // cells are written row after row): the writer holds one row, not the
  // whole sheet, and the texts stand in their cells.
  lxw_workbook_options optionen{};
  optionen.constant_memory = LXW_TRUE;
  lxw_workbook* wb = workbook_new_opt(nativ.c_str(), &optionen);
  if (!wb) {
    fehler = "nicht schreibbar";
    return false;
  }
  std::map<std::string, lxw_format*> cache;
  // The worksheets to fill. Chart sheets are not in it, so positions here can differ from those in
  // m.blaetter.
  std::vector<std::pair<lxw_worksheet*, Blatt*>> blaetter;
  for (auto& bp : m.blaetter) {
    Blatt& b = *bp;
    // A chart sheet holds exactly one chart; with none or several the sheet is written as an
    // ordinary worksheet.
    if (b.diagrammBlatt && b.diagramme.size() == 1) {  // a chart sheet
      // Sheet names may have 31 characters. The cut is made in code page 1252, where a character
      // is one byte; after the conversion it could split a UTF-8 sequence.
      lxw_chartsheet* cs = workbook_add_chartsheet(wb, os::cp1252ToUtf8(b.name.substr(0, 31)).c_str());
      if (cs) {
        lxw_chart* ch = diagrammNeu(wb, m, *b.diagramme.front());
        if (ch) chartsheet_set_chart(cs, ch);
      }
      continue;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, os::cp1252ToUtf8(b.name.substr(0, 31)).c_str());
    // The writer refuses names that are invalid or already taken. With nullptr it picks a name
    // itself, and the sheet's contents are kept.
    if (!ws) ws = workbook_add_worksheet(wb, nullptr);
    blaetter.emplace_back(ws, &b);
  }
  for (auto& [ws, bp] : blaetter) {
    Blatt& b = *bp;
    // The columns fitted to their contents and their longest shown texts.
    std::vector<bool> anpassen;
    for (const auto& [col, an] : b.autoBreite)
      if (an && col >= 1 && col <= 16384) {
        // Only as long as the last fitted column: columns 2 and 4 give false, true, false, true.
        // Columns beyond 16384, the most a sheet can have, are left out.
        if (anpassen.size() < static_cast<std::size_t>(col)) anpassen.resize(static_cast<std::size_t>(col), false);
        anpassen[static_cast<std::size_t>(col - 1)] = true;
      }
    std::vector<std::size_t> laengen(anpassen.size(), 0);
    for (const auto& [col, idx] : b.spaltenFormat) {
      lxw_format* x = lxwFormat(wb, b.formate[static_cast<std::size_t>(idx)], cache);
      // Width and format go in one call, because worksheet_set_column replaces both settings of
      // the column.
      const auto w = b.breiten.count(col) ? b.breiten[col] : LXW_DEF_COL_WIDTH;
      worksheet_set_column(ws, static_cast<lxw_col_t>(col - 1), static_cast<lxw_col_t>(col - 1), w, x);
    }
    std::string utf8;  // a text cell's UTF-8 form, where it is not ASCII
    for (int r = 1; r <= b.zeilenAnzahl(); ++r) {
      const auto& zeile = b.zeilen[static_cast<std::size_t>(r - 1)];
      const lxw_row_t lr = static_cast<lxw_row_t>(r - 1);
      auto zf = b.zeilenFormat.find(r);
      // Height and row format have to be set before the next row begins: in constant memory mode a
      // finished row has left memory and can no longer be changed.
      if (zf != b.zeilenFormat.end() || b.hoehen.count(r))
        worksheet_set_row(ws, lr, b.hoehen.count(r) ? b.hoehen[r] : LXW_DEF_ROW_HEIGHT,
                          zf != b.zeilenFormat.end() ? lxwFormat(wb, b.formate[static_cast<std::size_t>(zf->second)], cache)
                                                     : nullptr);
      for (int c = 1; c <= static_cast<int>(zeile.size()); ++c) {
        const Zelle& z = zeile[static_cast<std::size_t>(c - 1)];
        const lxw_col_t lc = static_cast<lxw_col_t>(c - 1);
        // The cell's own format over its row's and column's (most cells
        // have none of them).
        Format f;
        // In the file a cell with a format of its own takes nothing from its column or row, so the
        // three are merged here and written as one: the column first, the row over it, the cell's
        // own last.
        auto sf = b.spaltenFormat.empty() ? b.spaltenFormat.end() : b.spaltenFormat.find(c);
        if (sf != b.spaltenFormat.end()) f.ueber(b.formate[static_cast<std::size_t>(sf->second)]);
        if (zf != b.zeilenFormat.end()) f.ueber(b.formate[static_cast<std::size_t>(zf->second)]);
        if (z.format >= 0) f.ueber(b.formate[static_cast<std::size_t>(z.format)]);
        const bool formatiert = sf != b.spaltenFormat.end() || zf != b.zeilenFormat.end() || z.format >= 0;
        // Cells without any setting get no format, which saves building a cache key for each of
        // them.
        lxw_format* x = !formatiert || f.leer() ? nullptr : lxwFormat(wb, f, cache);
        // The shown text's width only where the column is fitted to it.
        const bool breite = c <= static_cast<int>(anpassen.size()) && anpassen[static_cast<std::size_t>(c - 1)];
        std::size_t len = 0;
        switch (z.art) {
          case Zelle::Art::Leer: {
            // An empty cell is written only where its format shows (a fill,
            // a border or a font: text typed into it later takes the font).
            bool sichtbar = f.fill || f.fillIndex || f.bold || f.italic || f.underline || f.size || f.font ||
                            f.color || f.colorIndex;
            // An edge counts as soon as it has a weight or a line style other than -4142. A number
            // format or alignment alone does not make an empty cell worth writing.
            for (const auto& r : f.rand) sichtbar = sichtbar || (r.lineStyle && *r.lineStyle != -4142) || r.weight;
            if (x && sichtbar) worksheet_write_blank(ws, lr, lc, x);
            break;
          }
          case Zelle::Art::Text: {
            // (most texts are plain ASCII, the same in UTF-8: written as they stand)
            const char* u = z.text.c_str();
            len = z.text.size();
            if (!nurAscii(z.text)) {
              utf8 = os::cp1252ToUtf8(z.text);
              u = utf8.c_str();
              len = utf8.size();
            }
            worksheet_write_string(ws, lr, lc, u, x);
            break;
          }
          case Zelle::Art::Zahl:
            worksheet_write_number(ws, lr, lc, z.zahl, x);
            if (breite) len = zellText(b, r, c).size();
            break;
          case Zelle::Art::Logisch:
            worksheet_write_boolean(ws, lr, lc, z.zahl != 0, x);
            len = 5;
            break;
          case Zelle::Art::Formel: {
            // The file stores formulas with English function names and commas, whatever language
            // the program shows. The computed result goes along, so readers that do not calculate
            // still have a value to show.
            const std::string en = os::cp1252ToUtf8(formelEnglisch(z.text));
            if (z.formelText) {
              worksheet_write_formula_str(ws, lr, lc, en.c_str(), x, os::cp1252ToUtf8(z.formelWert).c_str());
            } else {
              worksheet_write_formula_num(ws, lr, lc, en.c_str(), x, z.zahl);
            }
            if (breite) len = zellText(b, r, c).size();
            break;
          }
        }
        if (breite) laengen[static_cast<std::size_t>(c - 1)] = std::max(laengen[static_cast<std::size_t>(c - 1)], len);
      }
    }
    // Columns with a format already got their width above; a second call with nullptr would take
    // the format away again.
    for (const auto& [col, w] : b.breiten)
      if (!b.spaltenFormat.count(col))
        worksheet_set_column(ws, static_cast<lxw_col_t>(col - 1), static_cast<lxw_col_t>(col - 1), w, nullptr);
    // Runs after the rows, when the longest texts are known, and after the fixed widths, so that a
    // fitted column overrides them.
    for (const auto& [col, an] : b.autoBreite) {
      if (!an) continue;
      const std::size_t l = col >= 1 && static_cast<std::size_t>(col) <= laengen.size() ? laengen[static_cast<std::size_t>(col - 1)] : 0;
      // Two characters of margin, within 4 to 100: a longest text of 10 gives 12, an empty column
      // 4, a text of 150 characters 100.
      const double w = std::clamp<double>(static_cast<double>(l) + 2, 4, 100);
      // The column format is passed again, since this call replaces the one made before the rows.
      lxw_format* x = b.spaltenFormat.count(col)
                          ? lxwFormat(wb, b.formate[static_cast<std::size_t>(b.spaltenFormat[col])], cache)
                          : nullptr;
      worksheet_set_column(ws, static_cast<lxw_col_t>(col - 1), static_cast<lxw_col_t>(col - 1), w, x);
    }
    // The counts are also the position of the first cell that scrolls, counted from 0: fixZeile 1
    // and fixSpalte 0 keep the first row in place.
    if (b.fixZeile || b.fixSpalte)
      worksheet_freeze_panes(ws, static_cast<lxw_row_t>(b.fixZeile), static_cast<lxw_col_t>(b.fixSpalte));
    if (!b.nullwerte) worksheet_hide_zero(ws);
    const Seite& s = b.seite;
    if (s.orientation) (*s.orientation == 2 ? worksheet_set_landscape : worksheet_set_portrait)(ws);
    if (s.paperSize) worksheet_set_paper(ws, static_cast<uint8_t>(*s.paperSize));
    // The model measures margins in points, the writer in inches: 36 becomes 0.5. One call sets
    // all four, so once any is given the missing ones are filled with 51 points at the sides and
    // 54 at top and bottom.
    if (s.left || s.right || s.top || s.bottom)
      worksheet_set_margins(ws, s.left.value_or(51) / 72.0, s.right.value_or(51) / 72.0, s.top.value_or(54) / 72.0,
                            s.bottom.value_or(54) / 72.0);
    // Joins the three sections with their codes: left "A" and right "B" give "&LA&RB". Codes
    // inside the texts pass through unchanged.
    auto kopf = [](const std::optional<std::string>& l, const std::optional<std::string>& c,
                   const std::optional<std::string>& r) {
      std::string t;
      if (l) t += "&L" + os::cp1252ToUtf8(*l);
      if (c) t += "&C" + os::cp1252ToUtf8(*c);
      if (r) t += "&R" + os::cp1252ToUtf8(*r);
      return t;
    };
    const std::string k = kopf(s.leftHeader, s.centerHeader, s.rightHeader);
    if (!k.empty()) worksheet_set_header(ws, k.c_str());
    const std::string fu = kopf(s.leftFooter, s.centerFooter, s.rightFooter);
    if (!fu.empty()) worksheet_set_footer(ws, fu.c_str());
    if (s.zoom) worksheet_set_print_scale(ws, static_cast<uint16_t>(*s.zoom));
    // Has to follow the print scale, as setting a scale turns fitting off in the writer. With only
    // fitWide given, the height is 0, meaning as many pages as needed; with only fitTall, the
    // width is one page.
    if (s.fitWide || s.fitTall)
      worksheet_fit_to_pages(ws, static_cast<uint16_t>(s.fitWide.value_or(1)), static_cast<uint16_t>(s.fitTall.value_or(0)));
    if (s.printTitleRows) {
      Bezug t;
      if (bezugLesen(*s.printTitleRows, t))
        worksheet_repeat_rows(ws, static_cast<lxw_row_t>(t.row1 - 1), static_cast<lxw_row_t>((t.row2 ? t.row2 : t.row1) - 1));
    }
    int n = 0;
    for (const auto& d : b.diagramme) diagrammSchreiben(wb, ws, m, *d, n++);
  }
  // After all sheets have been added, because the writer looks up the sheet of a local name.
  for (const Name& n : m.namen) namenSchreiben(wb, m, n);
  if (m.aktiv >= 0 && static_cast<std::size_t>(m.aktiv) < m.blaetter.size())
    for (auto& [ws, bp] : blaetter)
      if (bp == m.blaetter[static_cast<std::size_t>(m.aktiv)].get()) worksheet_activate(ws);
  // The file is put together only here, so a path that cannot be written shows up in this result.
  // The call also frees the workbook with its sheets, formats and charts, on failure too; no
  // pointer from cache or blaetter may be used afterwards.
  const lxw_error e = workbook_close(wb);
  if (e != LXW_NO_ERROR) {
    fehler = lxw_strerror(e);
    return false;
  }
  return true;
}

}  // namespace qx::spreadsheet
