// The document directories and the file-name repair run.  A document entry
// names its file by a bare name; the directory comes from the pair
// aWTEXTDIR = {save directory (kind WORD), write directory (kind WORDTEMP)},
// or, when the directory table has no kind WORD, the template INI's
// PARAMETER VERZEICHNIS for both.  The repair run WordDateinamen_Check
// copies files that are in neither directory from the old document folder
// into the save directory and logs the entries it cannot repair in
// QXWTEXTDATEIEN.LOG.
#include "basics/druck/dokumente/dokumente.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::dokumente {

namespace {

// The old fixed document folder of the repair run (kind letter and "\"
// follow).
constexpr std::string_view kAlterOrdner = "G:\\QX5WIN\\FIRMA1\\DOC_";

std::string paarElement(std::size_t n) {
  const Value p = var("aWTEXTDIR");
  if (!p.isArray() || p.arr().items.size() < n || !p.arr().items[n - 1].isText()) return {};
  return p.arr().items[n - 1].text();
}

}  // namespace

Value WTEXT_DefDir() {
  std::string sichern, schreiben;
  if (QxIfGetDir("WORD")) {
    sichern = QxGetDir({}, "WORD");
    schreiben = QxGetDir({}, "WORDTEMP");
  } else {
    const Value v = INIFind(var("aWText"), Value("PARAMETER"), "VERZEICHNIS");
    sichern = schreiben = PruefBackSlash(v.isText() ? v.text() : std::string());
  }
  return Value::array({Value(sichern), Value(schreiben)});
}

std::string WTEXT_GetDirWrite(std::string_view name) { return rtrim(paarElement(2) + std::string(name)); }
std::string WTEXT_GetDirSave(std::string_view name) { return rtrim(paarElement(1) + std::string(name)); }

bool WTEXT_IfFile(std::string_view name) { return Qxfile(WTEXT_GetDirWrite(name)) || Qxfile(WTEXT_GetDirSave(name)); }

std::string WTEXT_GetWTEXTFile(std::string_view name) {
  const std::string w = WTEXT_GetDirWrite(name);
  return Qxfile(w) ? w : WTEXT_GetDirSave(name);
}

// Without the directory kind WORD the pair comes from a template INI, which
// the run has none of: it then refuses to start (nothing to compare with).
long long WordDateinamen_Check() {
  lang::PrivateScope scope;
  if (!QxIfGetDir("WORD")) {
    meldung("Kein Dokumentenverzeichnis (WORD) definiert!");
    return 0;
  }
  lang::declarePrivate("aWTEXTDIR", WTEXT_DefDir());
  opendbf("QXWTEXT");
  table::selectArea(std::string_view("WTEXT"));
  table::WorkArea& w = wtext();
  w.setOrder(0);
  w.goTop();
  QxProgressStart("PROGRESS", "Word-Text Dateinamen-Pr\xfc" "fung");
  QxProgressSet(w.lastRec(), "Dateinamen - Pr\xfc" "fung");
  for (; !w.eof(); w.skip(1)) {
    QxProgressLauf();
    const std::string n = trim(feld(w, "DATEINAME"));
    if (n.empty() || WTEXT_IfFile(n)) continue;
    const std::string art = feld(w, "ART");
    const std::string alt = std::string(kAlterOrdner) + art + "\\" + n.substr(1);
    if ((art == "K" || art == "L") && Qxfile(alt)) {
      QXFILECOPY(alt, WTEXT_GetDirSave(n));
      continue;
    }
    QxStrfile(art + " " + feld(w, "ARTKENN") + " " + feld(w, "POSNR") + " - " + n + "\r\n", "QXWTEXTDATEIEN.LOG");
  }
  QxProgressENDE();
  meldung("Lauf abgeschlossen!");
  lang::callFunction("closedbf", {Value("WTEXT")});
  return 0;
}

}  // namespace qx::dokumente

namespace {

using qx::lang::Value;
namespace d = qx::dokumente;
using qx::lang::args::textOr;

QX_FUNCTION(WTEXT_DefDir) { return d::WTEXT_DefDir(); }
QX_FUNCTION(WTEXT_GetDirWrite) { return Value(d::WTEXT_GetDirWrite(textOr(args[0]))); }
QX_FUNCTION(WTEXT_GetDirSave) { return Value(d::WTEXT_GetDirSave(textOr(args[0]))); }
QX_FUNCTION(WTEXT_IfFile) { return Value(d::WTEXT_IfFile(textOr(args[0]))); }
QX_FUNCTION(WTEXT_GetWTEXTFile) { return Value(d::WTEXT_GetWTEXTFile(textOr(args[0]))); }
QX_FUNCTION(WordDateinamen_Check) { return Value(d::WordDateinamen_Check()); }

}  // namespace
