// Shop images (see bilder.h).  The file dialog FileBrowser_Save (the
// accounting program's), the form runner QXPROJEKT and nr_cartnr (outside
// the system) are called by name when the program has them.
#include "basics/shop/bilder.h"

#include <mutex>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "basics/shop/kern.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::shop {

namespace {

// Resolves shop image names to folders named in the settings, reports whether a field's file
// exists, and copies a newly chosen file into place. is_scandir is the shared lookup: is_pruefBild
// uses its message, is_Art_Bild the folder it leaves behind. Both turn a number from 1 to 6 into
// alias, field and folder key through a table of their own. nr_iartbild handles the keys of the
// image form and works on the open tables directly. The folder last chosen from is shared state
// behind a mutex; the functions at the end pass the script's arguments on.
constexpr int kF1 = 28, kF5 = -4, kF7 = -6, kEsc = 27;

struct Feld {
  const char* alias;
  const char* field;
  const char* key;
};
// is_pruefBild's numbering and is_Art_Bild's differ.
constexpr Feld kPruef[] = {{"IART", "THUMBNAIL", "BILD KLEIN"}, {"IART", "BILDNAME", "BILD GROSS"},
                           {"IART", "ZEICHNAME", "TECHZEICH"},  {"IAGR", "THUMBNAIL", "BILD KLEIN"},
                           {"IAGR", "BILDNAME", "BILD GROSS"},  {"IAGR", "ZEICHNAME", "TECHZEICH"}};
// Number 1 is the large image here but the small one in kPruef, where the large image is 2, so a
// number taken from one function must not be handed to the other.
constexpr Feld kWahl[] = {{"IART", "BILDNAME", "BILD GROSS"}, {"IART", "ZEICHNAME", "TECHZEICH"},
                          {"IART", "THUMBNAIL", "BILD KLEIN"}, {"IAGR", "BILDNAME", "BILD GROSS"},
                          {"IAGR", "ZEICHNAME", "TECHZEICH"},  {"IAGR", "THUMBNAIL", "BILD KLEIN"}};

// The folder of the last chosen file, for the program's lifetime.
std::mutex gFolderMutex;
// A single blank until a file is chosen; is_Art_Bild trims it, so the first dialog gets the bare
// pattern "*.*".
std::string gFolder = " ";

std::string folderText(const Value& v) { return v.isText() ? textutil::rtrim(v.text()) : std::string(); }

}  // namespace

std::optional<std::string> safeBaseName(std::string_view path) {
  std::string p = textutil::rtrim(path);
  while (!p.empty() && (p.back() == '\r' || p.back() == '\n')) p.pop_back();
  const std::size_t cut = p.find_last_of("\\/");
  std::string name = cut == std::string::npos ? p : p.substr(cut + 1);
  // The second trim catches blanks that stood before a line end: "A.JPG \r\n" loses its line end
  // in the loop above and its blank here.
  name = textutil::rtrim(name);
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  return name;
}

std::string is_scandir(std::string_view cDatei, std::string_view cKey, std::string& cVerzeichnis) {
  // Returns before cVerzeichnis is touched, so an empty name leaves the caller's folder as it was.
  if (textutil::rtrim(cDatei).empty()) return {};
  Value ini;
  lang::tryGetVariable("aIdaten", ini);
  const Value x = INIFind(ini, Value("VERZEICHNIS"), cKey);
  if (x.isArray()) {
    for (const Value& e : x.arr().items) {
      cVerzeichnis = folderText(e);
      // The first hit ends the search with cVerzeichnis on that folder. With {A, B} and the file
      // in B, A is tried first and B is left in cVerzeichnis.
      if (Qxfile(PruefBackSlash(cVerzeichnis) + std::string(cDatei))) return {};
    }
    return std::string(kDateiFehlt);
  }
  cVerzeichnis = folderText(x);
  return Qxfile(PruefBackSlash(cVerzeichnis) + std::string(cDatei)) ? std::string() : std::string(kDateiFehlt);
}

std::string is_pruefBild(int nArt) {
  if (nArt < 1 || nArt > 6) return {};
  const Feld& f = kPruef[nArt - 1];
  table::WorkArea* a = table::areaByAlias(f.alias);
  // A table that is not open or stands at end of file gives the same empty text as a file that was
  // found.
  if (!a || a->eof()) return {};
  std::string dir;
  return is_scandir(trimmed(*a, f.field), f.key, dir);
}

int is_Art_Bild(int nArt) {
  if (nArt < 1 || nArt > 6 || !lang::isFunction("FileBrowser_Save")) return 0;
  const Feld& f = kWahl[nArt - 1];
  std::string folder;
  {
    // The lock covers the copy of the text and is released before the dialog opens, so no other
    // thread waits while the user chooses.
    std::lock_guard lk(gFolderMutex);
    folder = gFolder;
  }
  const Value chosen =
      lang::callFunction("FileBrowser_Save", {Value(textutil::rtrim(folder) + "*.*"), Value("Bild w\x84hlen")});
  const std::string path = chosen.isText() ? textutil::rtrim(chosen.text()) : std::string();
  const std::size_t cut = path.find_last_of("\\/");
  {
    std::lock_guard lk(gFolderMutex);
    // The separator is kept, so "K:\BILDER\A.JPG" stores "K:\BILDER\" and the next pattern is
    // "K:\BILDER\*.*". A result without a separator empties the stored folder.
    gFolder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    folder = gFolder;
  }
  std::optional<std::string> name = safeBaseName(path);
  if (!name || !Qxfile(folder + *name)) return 0;
  table::WorkArea* a = table::areaByAlias(f.alias);
  if (!a || a->eof()) return 0;
  lang::PrivateScope scope;
  lang::declarePrivate("cDir", Value(""));
  std::string dir;
  // Called for its side effect: when no folder holds a file "xxxx", dir ends up as the last folder
  // listed for the kind, which becomes the copy target.
  is_scandir("xxxx", f.key, dir);
  lang::setVariable("cDir", Value(dir));
  a->put(f.field, Value(*name));
  QXFILECOPY(folder + *name, PruefBackSlash(dir) + *name);
  return 3;
}

int nr_iartbild(int nKey) {
  if (nKey == kF1) {
    table::WorkArea* art = table::areaByAlias("ART");
    table::WorkArea* bilder = table::areaByAlias("ARTBILD");
    table::WorkArea* ibild = table::areaByAlias("IBILD");
    if (!art || !bilder || !ibild) return 1;
    lang::PrivateScope scope;
    lang::declarePrivate("cArtNr", Value(text(*art, "ARTNR")));
    table::selectArea(bilder->number());
    bilder->setOrder(1);
    bilder->goTop();
    bilder->seek(Value(text(*art, "ARTNR")), false);
    lang::callFunction("QXPROJEKT", {Value("QXVELKA_BILDAUSWAHL.MSK")});
    // The form leaves ARTBILD on the chosen record; Esc or end of file means there is nothing to
    // take over, and this is tested before a record is appended.
    if (lastKey() == kEsc || bilder->eof()) return 1;
    // satzadd appends to the selected area, so IBILD must be selected first.
    table::selectArea(ibild->number());
    satzadd();
    ibild->put("KENNUNG", Value(textVariable("cKennung")));
    ibild->put("DATEINAME", Value(text(*bilder, "DATEINAME")));
    ibild->unlock();
    return 1;
  }
  if (nKey == kF5) {
    table::WorkArea* ibild = table::areaByAlias("IBILD");
    if (!ibild || ibild->eof()) return 1;
    if (deleteConfirmed("J")) deleteCurrent(*ibild);
    return 1;
  }
  if (nKey == kF7) {
    if (!lang::isFunction("nr_cartnr")) return 1;
    const Value r = lang::callFunction("nr_cartnr", {});
    lang::setVariable("nReturn", r);
    // A result that is not a number counts as 0, which reloads the list and returns 0; a result of
    // 1 returns 0 without reloading.
    const long long n = r.isNumber() ? r.asInt() : 0;
    if (n == 1) return 0;
    lang::eval("oProjekt:aBrowser[1]:DatenLaden('RESET', 1)");
    if (lang::isFunction("SetAppFocus")) lang::eval("SetAppFocus(oProjekt:aBrowser[1]:oDialog)");
    return static_cast<int>(n);
  }
  return 1;
}

}  // namespace qx::shop

namespace {

using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;

QX_FUNCTION(is_scandir) {
  // Starts with the caller's value, so that an empty file name writes the same folder back to a
  // by-reference argument.
  std::string dir = textOr(args[2]);
  std::string r = qx::shop::is_scandir(textOr(args[0]), textOr(args[1]), dir);
  if (args.isByRef(2)) args.ref(2) = Value(dir);
  return Value(r);
}
QX_FUNCTION(is_pruefBild) { return Value(qx::shop::is_pruefBild(intOr(args[0]))); }
QX_FUNCTION(is_Art_Bild) { return Value(qx::shop::is_Art_Bild(intOr(args[0]))); }
QX_FUNCTION(nr_iartbild) { return Value(qx::shop::nr_iartbild(intOr(args[0]))); }

}  // namespace
