// Opening a document (F2): the file is looked for in the write and the save
// directory; when it is in neither and the installation has the directory
// kind WORD, the socket server copies it from the save into the write
// directory.  Then it opens by the entry's kind and the binding and the
// entry is stamped with the date and clerk of its last use.
#include <chrono>
#include <thread>

#include "basics/druck/dokumente/aktionen.h"
#include "basics/druck/dokumente/dokumente.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/records/satz.h"
#include "basics/function/socket/kommando.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::dokumente {

namespace {

// A text argument of a call text sent to the socket server; a path holding
// a double quote cannot be written so and is not sent.
bool literal(const std::string& s, std::string& out) {
  if (s.find('"') != std::string::npos) return false;
  out = "\"" + s + "\"";
  return true;
}

bool holen(const std::string& name) {
  std::string von, nach;
  if (!literal(WTEXT_GetDirSave(name), von) || !literal(WTEXT_GetDirWrite(name), nach)) return false;
  Value antworten;
  const Value befehl = Value::array({Value("FUNCT"), Value("QxFileCopy(" + von + "," + nach + ")")});
  if (!socket::QxSocketBefehl(befehl, antworten, false)) {
    meldung("Keine Verbindung zum Socket!");
    return false;
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const bool ok = antworten.isArray() && !antworten.arr().items.empty() && antworten.arr().items[0].isLogical() &&
                  antworten.arr().items[0].logical();
  if (!ok || !WTEXT_IfFile(name)) {
    meldung("Datei nicht gefunden");
    return false;
  }
  return true;
}

}  // namespace

long long WText_DokumentOeffnen() {
  table::WorkArea& w = wtext();
  const std::string name = trim(feld(w, "DATEINAME"));
  if (!WTEXT_IfFile(name)) {
    if (!QxIfGetDir("WORD")) {
      meldung("Datei nicht gefunden");
      return 1;
    }
    if (!holen(name)) return 1;
  }
  lang::setVariable("cWinDoc", Value(WTEXT_GetWTEXTFile(name)));
  const std::string fart = feld(w, "FART");
  if (fart == "SO") {
    if (lang::isFunction("QxRunStart")) lang::callFunction("QxRunStart", {var("cWinDoc"), Value(true)});
    return 1;
  }
  if (fart == "TX") {
    zeigen(text("cWinDoc"));
    haken("QXDoku_Text");
  } else if (fart == "EX") {
    if (!tabelleOeffnen()) return 1;
    haken("QXDoku_Excel");
  } else {
    if (!textDokumentOeffnen()) return 1;
    haken("QXDoku_Word");
  }
  table::selectArea(std::string_view("WTEXT"));
  if (!satzlock()) return 1;
  w.put("ZULETZT", lang::callFunction("datkurz", {var("cp_datum")}));
  w.put("ZULETZT_SB", var("cp_sbnr"));
  if (trim(feld(w, "KENNUNG")).empty()) w.put("KENNUNG", Value(kennung(w.recno())));
  w.unlock();
  return 1;
}

}  // namespace qx::dokumente

