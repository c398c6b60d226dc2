// Shared pieces of the classic windows: see menues_intern.h.
#include "basics/masken/menues/menues_intern.h"

#include "basics/function/catalogue/katalog.h"
#include "basics/function/catalogue/qxads.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/ini/inimenu.h"
#include "platform/lang/error.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::menues {

using lang::Value;

namespace {
// i counts from zero, so the header's element 3 is index 2. A setting that is no array, is too
// short or holds no number at that place gives dflt.
double zahlElement(const Value& a, std::size_t i, double dflt) {
  if (!a.isArray() || a.arr().items.size() <= i || !a.arr().items[i].isNumber()) return dflt;
  return a.arr().items[i].asDouble();
}
}  // namespace

Zelle ZelleVon(std::string_view art, std::string_view maske) {
  const Value z = INIMENU(art, maske, "");
  // Starts with the defaults, so a missing setting leaves an empty font and a cell 8 wide and 16
  // high. Each element is checked by itself: a bad font does not discard a valid height.
  Zelle c;
  if (z.isArray() && !z.arr().items.empty() && z.arr().items[0].isText()) c.font = z.arr().items[0].text();
  c.ch = zahlElement(z, 2, 16);
  c.cw = zahlElement(z, 3, 8);
  return c;
}

Value MitSchrift(const Value& aPP, const std::string& font) {
  // The elements go into a new array, because appending the font to aPP itself could change the
  // caller's parameters.
  Value pp = Value::newArray();
  if (aPP.isArray())
    for (const Value& e : aPP.arr().items) pp.arr().items.push_back(e);
  if (!font.empty()) pp.arr().items.push_back(Value::array({Value(15), Value(font)}));
  return pp;
}

std::string CaptionAusdruck(std::string_view text, double flg) {
  // The text is placed unevaluated inside the expression. With text "NAME  " and flg 12 the result
  // is "substr( (NAME),1,12)".
  return "substr( (" + textutil::trim(text) + "),1," + lang::numberToText(Value(flg), 2, 0) + ")";
}

Value Paar(double a, double b) { return Value::array({Value(a), Value(b)}); }

std::shared_ptr<gui::Part> NeuesTeil(std::string_view klasse, const Value& eltern, double x, double y, double w,
                                     double h, const Value& pp, const Value& sichtbar) {
  std::shared_ptr<gui::Part> p = gui::newOf<gui::Part>(klasse);
  if (!p) lang::raiseError(lang::kGenUnsupported, "GUI class missing", std::string(klasse));
  // The order is the one init expects: parent, owner (nil here), position, size, presentation
  // parameters, visibility.
  lang::ArgList a{eltern, Value(), Paar(x, y), Paar(w, h), pp, sichtbar};
  p->init(a.args());
  return p;
}

EigeneBereiche::~EigeneBereiche() {
  // An alias whose area is already gone is skipped, so one noted twice does no harm. keep_ is
  // declared before aliase_ and is therefore destroyed after this loop, when the closing is done.
  for (const std::string& alias : aliase_)
    if (table::selectArea(std::string_view(alias))) table::closeArea();
}

table::WorkArea& EigeneBereiche::oeffne(const std::string& datei, const char* alias, const std::string& index,
                                        std::string_view operation, std::optional<bool> shared) {
  if (table::selectArea(std::string_view(alias))) table::closeArea();
  table::WorkArea* a = table::useArea(true, "", datei, alias, shared);
  if (!a) lang::raiseError(lang::kGenOpen, "Table is in use", std::string(operation), {Value(datei)});
  // Noted before the index is added, so the destructor also closes the area if orderListAdd raises
  // an error.
  aliase_.emplace_back(alias);
  if (!index.empty()) a->orderListAdd(index);
  return *a;
}

// alias must differ from the alias of quelle, since an area already open under it is closed before
// the new one is opened.
table::WorkArea& EigeneBereiche::zweiterBereich(table::WorkArea& quelle, std::string_view eintrag, const char* alias,
                                                std::string_view operation) {
  // Only a table with neither a catalogue entry nor a server is opened as a file. An existing
  // entry takes precedence even when quelle itself is a local table.
  if (KatalogEintrag(eintrag).empty() && !quelle.server())
    return oeffne(quelle.table().path(), alias, quelle.orderBag(1), operation, true);
  return vomServer(KatalogEintrag(eintrag).empty() ? std::string_view() : eintrag, quelle.path(),
                   quelle.orderCount() > 0 ? quelle.orderBag(1) : std::string(), alias, operation);
}

table::WorkArea& EigeneBereiche::imOrdner(const std::string& dir, const std::string& datei, const char* alias,
                                          const std::string& index, std::string_view operation) {
  const std::string eintrag = katalog::eintragDerDatei(dir, datei);
  // dir is simply put in front of both names, so it must end with its backslash. The local branch
  // leaves sharing to the thread's setting, unlike zweiterBereich, which asks for shared.
  if (!katalog::serverTabelle(eintrag, dir, datei)) return oeffne(dir + datei, alias, dir + index, operation);
  return vomServer(eintrag, dir + datei, dir + index, alias, operation);
}

table::WorkArea& EigeneBereiche::vomServer(std::string_view eintrag, const std::string& pfad, const std::string& index,
                                           const char* alias, std::string_view operation) {
  if (table::selectArea(std::string_view(alias))) table::closeArea();
  table::WorkArea* a = nullptr;
  // With an entry, opendbf does the opening; pfad then serves just the error report and index is
  // not used. Without one, both are needed.
  if (!eintrag.empty()) {
    const bool offen = !opendbf(eintrag, alias, alias, false, {}, true).empty();
    a = table::areaByAlias(alias);
    if (a && !offen) {  // opened without its index: of no use here
      table::selectArea(a->number());
      table::closeArea();
      // Clearing the pointer sends this case to the common error below instead of returning a
      // closed area.
      a = nullptr;
    }
  } else {
    auto ads = xpAds();
    auto session = ads ? ads::sessionOf(ads->oSession) : nullptr;
    if (!session) lang::raiseError(lang::kGenOpen, "No server session", std::string(operation), {Value(pfad)});
    a = ads::openThrough(*session, true, pfad, alias, true, false);
    if (a && !index.empty()) a->orderListAdd(index);
  }
  if (!a) lang::raiseError(lang::kGenOpen, "Table cannot be opened", std::string(operation), {Value(pfad)});
  aliase_.emplace_back(alias);
  return *a;
}

Value VariableOderNil(const char* name) {
  Value v;
  return lang::tryGetVariable(name, v) ? v : Value();
}

}  // namespace qx::menues
