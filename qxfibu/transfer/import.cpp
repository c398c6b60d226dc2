// The two entry points of the transfer text reader: one text of a caller
// into the table the caller selected, and the import of a transfer folder.
//
// The folder import renames each file to a working name (<name>.TRW)
// before it applies it and deletes it afterwards.  An import that is
// stopped half way (killed, power gone) leaves the working file behind; the
// next run does not apply it again (its first records are already in the
// tables) but moves it to LOG\ as <name>_nnn.SIC with a log line, so that
// it can be looked at and repeated by hand.
#include <algorithm>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/records/dbfclose.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/dir.h"
#include "platform/table/error.h"
#include "platform/table/workarea.h"
#include "qxfibu/transfer/reader.h"

namespace qx::fibu::transfer {

namespace {

std::vector<std::string> dateien(const std::string& ordner, std::string_view maske) {
  std::error_code ec;
  std::vector<std::string> namen;
  for (const os::DirEntry& e : os::listDirectory(ordner, maske, false, ec)) namen.push_back(e.name);
  return namen;
}

// The working name of a transfer file, and the transfer file of one.
std::string arbeitsName(const std::string& name) { return name.substr(0, name.size() - 4) + ".TRW"; }
std::string traName(const std::string& arbeit) { return arbeit.substr(0, arbeit.size() - 4) + ".TRA"; }

}  // namespace

int QxTransfer_ImportTextToDBF(const std::string& text, const std::string& rubrik, const std::string& alias,
                               int arbeitsbereich, const std::string& kennungFeld) {
  lang::PrivateScope scope;
  laufVariablen(false);
  LeseStand st;
  st.rubrik = rubrik;
  st.alias = alias;
  st.arbeitsbereich = arbeitsbereich;
  st.kennungFeld = kennungFeld;
  LeseArt art;
  art.ordner = publicText("cQXTemp");
  std::string t = text;
  leseText(t, st, art);
  sperrenLoesen();
  return 0;
}

int QxTransfer_Import(const std::string& ordnerArg) {
  const std::string ordner = PruefBackSlash(ordnerArg);
  lang::PrivateScope scope;
  laufVariablen();
  lang::declarePrivate("cText", Value(""));
  // files a stopped run left under their working name: not applied again
  for (const std::string& w : dateien(ordner, "*.TRW")) {
    LeseArt art;
    art.ordner = ordner;
    art.dateiName = traName(w);
    art.arbeitsName = w;
    QxTransfer_Fehler(ordner, art.dateiName, "Einlesen wurde abgebrochen, Datei nicht erneut eingelesen", false,
                      &art);
  }
  LeseStand st;
  for (const std::string& name : dateien(ordner, "*.TRA")) {
    LeseArt art;
    art.ordner = ordner;
    art.dateiName = name;
    const std::string arbeit = arbeitsName(name);
    if (QxfRename(ordner + name, ordner + arbeit) != 0) {
      QxTransfer_Fehler(ordner, "", name + ": Datei konnte nicht umbenannt werden");
      continue;
    }
    art.arbeitsName = arbeit;
    // an unattended run shows no box for a file too large: a log line
    const std::int64_t groesse = QxfileSize(ordner + arbeit);
    int status = 0;
    std::string text;
    if (groesse > kQxFileReadLimit) {
      QxTransfer_Fehler(ordner, "", name + " zu gro\xE1! Gr\x94\xE1" "e: " + std::to_string(groesse) + " (Max 500 mb)");
      status = -1;
    } else {
      text = QxFileRead(ordner + arbeit, &status);
    }
    if (status != 0) {
      QxTransfer_Fehler(ordner, name, "Datei konte nicht gelesen werden", false, &art);
      continue;
    }
    lang::setVariable("cText", Value(text));
    st.indexNr = -1;
    st.arbeitsbereich = 0;
    st.art.clear();
    st.dbtRubrik.clear();
    const std::size_t u = name.find('_');
    bool weiter = true;
    if (u != std::string::npos) {
      st.rubrik = name.substr(0, u);
      const std::size_t u2 = name.find('_', u + 1);
      st.kennung = u2 != std::string::npos ? name.substr(u + 1, u2 - u - 1)
                                           : name.substr(u + 1, name.size() >= u + 5 ? name.size() - 4 - u - 1 : 0);
      st.alias = katalogAlias(st.rubrik);
      st.kennungFeld = kennungFeldName();
      st.indexNr = indexNummer(st.rubrik, st.kennungFeld);
      st.neueRubrik = st.neueKennung = true;
      if (befehleAusfuehren(st) != 0) {
        QxTransfer_Fehler(ordner, name, st.fehler, false, &art);
        weiter = false;
      }
    } else {
      st.rubrik.clear();
      st.alias.clear();
      st.kennung.clear();
      st.kennungFeld = "KENNUNG";
      st.neueRubrik = st.neueKennung = false;
    }
    if (!weiter) continue;
    art.satzPruefung = true;
    leseText(text, st, art);
    sperrenLoesen();
    if (!art.verschoben) QxFileDelete(QxGetDir(ordner + arbeit));
  }
  sperrenLoesen();
  Value offen;
  if (lang::tryGetVariable("aImportOpenDBF", offen) && offen.isArray()) {
    ifclosedbfAll(offen);
    lang::setVariable("aImportOpenDBF", offen);
  }
  return 0;
}

}  // namespace qx::fibu::transfer

// QxTransfer_ImportTextToDBF(cText, [cRubrik], [cAlias], [nArea], [cKeyField]): 0.
QX_FUNCTION(QxTransfer_ImportTextToDBF) {
  using qx::lang::args::textOr;
  return qx::lang::Value(qx::fibu::transfer::QxTransfer_ImportTextToDBF(
      textOr(args[0]), textOr(args[1]), textOr(args[2]), args[3].isNumber() ? static_cast<int>(args[3].asInt()) : 0,
      args[4].isText() ? args[4].text() : std::string("KENNUNG")));
}
// QxTransfer_Import(cFolder): every *.TRA file of the folder applied; 0.
QX_FUNCTION(QxTransfer_Import) {
  using qx::lang::args::textOr;
  return qx::lang::Value(qx::fibu::transfer::QxTransfer_Import(textOr(args[0])));
}
