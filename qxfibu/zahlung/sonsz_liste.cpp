// The list of an SZ order's other payments, and its mail to the recipients.
// QxSepa_SonsZDruckListe asks in QxFib_SEPA_ListeSonsZ.MSK what to do and
// prints QXLISTESEPASONSZ.INI: Esc ends, F8 mails every recipient account
// its own payments, F9 mails one account (the first payment's when the
// all-accounts switch is set), any other key prints the list.  The rows come
// from QxSepa_SonsZDruckListe_NPos, the print definition's after-position
// function.
//
// The mail program (PARAMETER-SZ EXE of the company's SEPA settings) is
// started without waiting, under the clerk number SBPOS, with its arguments
// as a vector: "/P=<nnn>", "/S=QxLief_FibuEmailaufruf('<account>','<clerk>')"
// and the output file.  No text of the data passes through a shell, so an
// account, a clerk number or a path with blanks, quotes or semicolons cannot
// change what is started.
#include <cstdio>
#include <string>
#include <vector>

#include "basics/druck/lilafunktion.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/process.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"

namespace qx::fibu::sepa {

namespace {

using lang::Value;
std::string trimR(std::string_view s) { return textutil::rtrim(s); }

std::string text(const Value& v) { return v.isText() ? v.text() : std::string(); }

Value privat(const char* name) {
  Value v;
  lang::tryGetVariable(name, v);
  return v;
}

std::string definitionsDatei() { return textVar("cQXLaufwerk") + textVar("cQXVerzeichniss") + "QXLISTESEPASONSZ.INI"; }

void drucken() {
  table::selectArea("SEPASONSZ");
  LiLaDruck(Value(definitionsDatei()), Value(""));
}

// The output file of the print: Druckausgabe-Path + Druckausgabe-Datei.
std::string ausgabeDatei() {
  const Value ini = privat("aDruckINI");
  return trimR(text(INIFind(ini, Value("PARAMETER"), "Druckausgabe-Path"))) +
         trimR(text(INIFind(ini, Value("PARAMETER"), "Druckausgabe-Datei")));
}

// Starts the mail program for the account cKontoNr, not waiting for it.
void mailen(const std::string& exe, int sbpos) {
  char p[16];
  std::snprintf(p, sizeof p, "/P=%03d", sbpos % 1000);
  const std::vector<std::string> args = {
      p,
      "/S=QxLief_FibuEmailaufruf('" + trimR(textVar("cKontoNr")) + "','" + trimR(satz::publicText("cp_sbnr")) +
          "')",
      ausgabeDatei()};
  const os::ProcessResult r = os::startProgram(exe, args, false);
  if (!r.started) meldung(exe + " nicht Gefunden ! ");
}

// Positions SEPASONSZ on the first payment of the order (index 1) or of its
// account cKontoNr (index 3).
void ersteZahlung(table::WorkArea& sz, const std::string& nummer) {
  const std::string konto = textVar("cKontoNr");
  if (!trimR(konto).empty()) {
    QXSEEK("SEPASONSZ", 3, Value(nummer + pad(konto, 7)));
  } else {
    QXSEEK("SEPASONSZ", 1, Value(nummer));
  }
  table::selectArea(sz.number());
}

}  // namespace

int QxSepa_SonsZDruckListe_NPos(int nSkip) {
  table::WorkArea* sz = table::areaByAlias("SEPASONSZ");
  if (!sz) return 1;
  table::selectArea(sz->number());
  if (nSkip != 0) sz->skip(nSkip);
  const std::string konto = textVar("cKontoNr");
  const bool eines = !trimR(konto).empty();
  while (!sz->eof() && (zahl(*sz, "BETRAG") == 0 || (eines && feld(*sz, "SOLL") != konto))) sz->skip(1);
  if (sz->eof() || feld(*sz, "NUMMER") != textVar("cAuftragsnummer")) return 1;
  if (table::areaByAlias("ADR")) QXSEEK("ADR", 1, Value(feld(*sz, "SOLL")));
  table::selectArea(sz->number());
  return 0;
}

int QxSepa_SonsZDruckListe() {
  table::WorkArea* kopf = table::areaByAlias("SEPAKOPF");
  if (!kopf || kopf->eof()) {
    meldung("Kein Auftrag gew\x84hlt !");
    return 0;
  }
  const std::string nummer = feld(*kopf, "NUMMER");
  const std::string eigeneBank = feld(*kopf, "KONTONR");
  satz::KeepArea keep;
  lang::PrivateScope scope;
  lang::declarePrivate("cAuftragsnummer", Value(nummer));
  lang::declarePrivate("cFremdnr", Value());
  lang::declarePrivate("cZahlArt", Value(std::string()));
  lang::declarePrivate("cKontoNr", Value(std::string()));
  lang::declarePrivate("tfEmail", Value(false));
  lang::declarePrivate("tfAlle", Value(true));
  lang::declarePrivate("aDruckINI", INIRead(definitionsDatei()));
  const Value ini = einstellungenLesen();
  if (lang::variableExists("aSepaDBI")) lang::setVariable("aSepaDBI", ini);
  const std::string exe = trimR(text(INIFind(ini, Value("PARAMETER-SZ"), "EXE")));
  const Value sb = INIFindNum(ini, Value("PARAMETER-SZ"), "SBPOS");
  const int sbpos = sb.isNumber() ? static_cast<int>(sb.asInt()) : 0;

  // The form's buttons leave their key in nListeTaste (a form run keeps its
  // own last key): 13 print, -7 (F8) mail all, -8 (F9) mail one, 27 Esc.
  lang::declarePrivate("nListeTaste", Value(27));
  lang::setVariable("cKontoNr", Value(std::string(7, ' ')));
  if (!formular("QxFib_SEPA_ListeSonsZ.MSK")) return 0;
  const int taste = static_cast<int>(varZahl("nListeTaste"));
  if (taste == 27) return 0;
  const std::string gewaehlt = textutil::trim(textVar("cKontoNr"));
  lang::setVariable("cKontoNr", Value(gewaehlt.empty() ? std::string() : pad(gewaehlt, 7)));

  bool geoeffnet = false;
  if (textVar("cBuchArt") == "SZ" && !table::areaByAlias("SEPASONSZ")) {
    opendbf("QXSEPA_SZ", "SEPASONSZ");
    geoeffnet = true;
  }
  table::WorkArea* sz = table::areaByAlias("SEPASONSZ");
  if (!sz) {
    meldung("Keine Daten vorhanden !");
    return 0;
  }
  struct Schliessen {
    bool offen;
    ~Schliessen() {
      if (offen) closedbf("SEPASONSZ");
    }
  } schliessen{geoeffnet};

  if (taste == -7) {  // F8: every recipient account
    if (exe.empty() || !Qxfile(exe)) {
      meldung(exe + " nicht Gefunden ! ");
      return 0;
    }
    if (sbpos == 0) {
      meldung("Sachbearbeiter nicht Gefunden ! ");
      return 0;
    }
    std::string erledigt;
    sz->setOrder(3);
    QXSEEK("SEPASONSZ", 3, Value(nummer));
    table::selectArea(sz->number());
    while (!sz->eof() && feld(*sz, "NUMMER") == nummer) {
      const std::string konto = feld(*sz, "SOLL");
      // a payment of 0 is on no list: its account gets no (empty) mail
      if (konto == erledigt || zahl(*sz, "BETRAG") == 0) {
        sz->skip(1);
        continue;
      }
      erledigt = konto;
      const std::uint32_t merk = sz->recno();
      lang::setVariable("cKontoNr", Value(konto));
      lang::setVariable("tfEmail", Value(true));
      ersteZahlung(*sz, nummer);
      drucken();
      mailen(exe, sbpos);
      lang::setVariable("tfEmail", Value(false));
      ersteZahlung(*sz, nummer);
      drucken();
      sz->setOrder(3);
      sz->goTo(merk);
      sz->skip(1);
    }
    return 0;
  }

  if (taste == -8) lang::setVariable("tfEmail", Value(true));  // F9: one recipient
  QXSEEK("SEPASONSZ", 1, Value(nummer));
  if (QxSepa_SonsZDruckListe_NPos(0) != 0) {
    meldung("Keine Daten vorhanden !");
    return 0;
  }
  if (varWahr("tfEmail") && varWahr("tfAlle")) lang::setVariable("cKontoNr", Value(feld(*sz, "SOLL")));
  ersteZahlung(*sz, nummer);
  if (table::areaByAlias("BANK")) QXSEEK("BANK", 1, Value(eigeneBank));
  drucken();
  if (varWahr("tfEmail")) {
    if (!exe.empty() && sbpos != 0) {
      if (Qxfile(exe)) mailen(exe, sbpos);
      else meldung(exe + " nicht Gefunden ! ");
    }
    lang::setVariable("tfEmail", Value(false));
    ersteZahlung(*sz, nummer);
    drucken();
  }
  return 0;
}

}  // namespace qx::fibu::sepa

namespace {

QX_FUNCTION(QxSepa_SonsZDruckListe) { return qx::lang::Value(qx::fibu::sepa::QxSepa_SonsZDruckListe()); }
QX_FUNCTION(QxSepa_SonsZDruckListe_NPos) {
  return qx::lang::Value(qx::fibu::sepa::QxSepa_SonsZDruckListe_NPos(
      static_cast<int>(args.size() > 0 && args[0].isNumber() ? args[0].asInt() : 0)));
}

}  // namespace
