// The transfer run over the table definitions: the differences that the
// compare run left in EXPORT\ (the list <stamm>.KENN and the copies
// <datei>) go to the client's SQL tables as DELETE, INSERT and UPDATE
// statements, and the compare table VERGL\<datei> takes over the state
// sent.
//
// A record counts as sent only when every statement for it was accepted:
// then its compare record is written (or, for a deletion, blanked).  A
// refused statement, a failed existence query or a value expression that
// fails for the record leaves the compare record as it was, so the next
// compare finds the record again; the reason goes to QXCO_FEHLER and the
// run's result is 1.  Each record's statements come before its compare
// record, so a run broken off anywhere leaves every record either sent
// (and recorded) or to be sent again; sending again is harmless, since new
// and changed records go by existence query (or insert-or-update).
//
// Names of tables and columns are the database's own (checked against its
// schema before anything is sent) and quoted in the dialect's form; values
// go as bound parameters.  The insert-or-update statement is MySQL's; a
// PostgreSQL client sends new records by existence query.
#include <string>
#include <vector>

#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/zahltext.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "connect/connect.h"
#include "connect/connect_intern.h"
#include "connect/transfer_intern.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/codepage.h"
#include "platform/os/fileops.h"
#include "platform/table/workarea.h"

namespace qx::connect {

using intern::textVar;
using intern::feldText;
using intern::sekunden;
using namespace intern;

namespace intern {

void fehler(const std::string& t) { QxCo_LogEintrag("QXCO_FEHLER", t); }
void protokoll(const std::string& t) { QxCo_LogEintrag("QXCO_PROTOKOLL", t); }

void mitte(const std::string& t) {
  Value p;
  if (lang::tryGetVariable("oProgress", p))
    if (auto pr = progressOf(p)) pr->cTextMittel = Value(t);
}

void phase(const std::string& t, double max) {
  Value p;
  if (lang::tryGetVariable("oProgress", p))
    if (auto pr = progressOf(p)) pr->wechsel(Value(max), Value(t), true, Value());
}

void weiter() {
  Value p;
  if (lang::tryGetVariable("oProgress", p))
    if (auto pr = progressOf(p)) pr->weiter(1);
}

Anweisungen anweisungen(const SqlTabelle& t, bool pg) {
  Anweisungen a;
  const std::string T = sqlName(t.name, pg), K = sqlName(t.kenn, pg);
  std::string liste, werte, zuweisungen;
  for (const Spalte& s : t.spalten) {
    const std::string w = s.md5 ? "md5(?)" : "?";
    liste += (liste.empty() ? "" : ",") + s.name;
    werte += (werte.empty() ? "" : ",") + w;
    zuweisungen += (zuweisungen.empty() ? "" : ",") + s.name + "=" + w;
  }
  a.exist = "SELECT " + K + " FROM " + T + " WHERE " + K + "=?;";
  a.update = "UPDATE " + T + " SET " + zuweisungen + " WHERE " + K + "=?;";
  a.insert = "INSERT INTO " + T + " (" + liste + ") VALUES (" + werte + ");";
  a.insupd = "INSERT INTO " + T + " (" + liste + ") VALUES (" + werte + ") ON DUPLICATE KEY UPDATE " + zuweisungen + ";";
  a.del = "DELETE FROM " + T + " WHERE " + K + "=?;";
  return a;
}

// The values of a table's columns for the current EXPORT record: each
// expression evaluated, the result from the DOS to the Windows code page
// (a character the Windows code page lacks, like the box drawing, as "?",
// never as another character; the import reads back the same way) and
// trimmed.  False (the expression in *fehlt) when one fails or yields
// no text.
bool werte(const SqlTabelle& t, std::vector<std::string>& out, std::string* fehlt) {
  out.clear();
  for (const Spalte& s : t.spalten) {
    Value r;
    if (!QxBefehlok(s.ausdruck, &r) || !r.isText()) {
      if (fehlt) *fehlt = s.ausdruck;
      return false;
    }
    lang::setVariable("cRet", r);
    out.push_back(textutil::trim(os::cp850ToCp1252(r.text())));
  }
  return true;
}

bool gleichOhneCase(const std::string& a, const std::string& b) {
  return textutil::upperAscii(a) == textutil::upperAscii(b);
}

// Sends one statement; false (logged with the server's reason) when the
// server refused it.  With rows: the statement's result rows counted.
bool senden(OdbcSession& s, const std::string& sql, const std::vector<std::string>& p, bool pg, bool loggen,
            std::uint32_t* zeilen) {
  if (loggen && shopDebug()) protokoll(mitWerten(sql, p, pg));
  table::WorkArea* a = nullptr;
  const odbc::Status st = zeilen ? s.executeStatement(sql, p, {}, &a) : s.executeCommand(sql, p);
  if (a) {
    if (zeilen) *zeilen = a->lastRec();
    table::selectArea(a->number());
    table::closeArea();
  }
  if (!st.ok) fehler("Transfer: " + mitWerten(sql, p, pg) + " abgelehnt: " + st.message);
  return st.ok;
}


bool spaltenPruefen(const Value& liste, OdbcSession& session, bool pg, std::vector<SqlTabelle>& tabellen) {
  tabellen.clear();
  phase("Felder pr\x81" "fen", static_cast<double>(liste.arr().items.size()));
  std::string letzte = "\x01";
  std::vector<std::string> spalten;
  for (const Value& eintrag : liste.arr().items) {
    weiter();
    const std::string nr = eintrag.arr().items[0].text();
    const std::string spalte = eintrag.arr().items[1].text();
    std::string ausdruck = eintrag.arr().items[2].text();
    if (nr != letzte) {
      letzte = nr;
      SqlTabelle t;
      if (QXSEEK("COSQLK", 1, Value(nr)).text() != kEofMarker) {
        table::WorkArea* sq = table::areaByAlias("COSQLK");
        t.name = textutil::rtrim(feldText(sq, "TABELLE"));
        t.kenn = textutil::rtrim(feldText(sq, "KENNFELD"));
      }
      spalten = t.name.empty() ? std::vector<std::string>{} : sqlSpalten(session, t.name, pg);
      bool kennDa = false;
      for (const std::string& c : spalten) kennDa = kennDa || gleichOhneCase(c, t.kenn);
      if (!kennDa) {
        fehler("Transfer: " + t.name + " " + t.kenn + " definiert, aber nicht mehr vorhanden!");
        return false;
      }
      tabellen.push_back(t);
    }
    std::string echt;
    for (const std::string& c : spalten)
      if (gleichOhneCase(c, spalte)) echt = c;
    if (echt.empty()) {
      fehler("Transfer: " + tabellen.back().name + " " + spalte + " definiert, aber nicht mehr vorhanden!");
      return false;
    }
    Spalte s;
    s.name = sqlName(echt, pg);
    s.echt = echt;
    s.md5 = ausdruck.rfind("MD5:", 0) == 0;
    s.ausdruck = s.md5 ? ausdruck.substr(4) : ausdruck;
    tabellen.back().spalten.push_back(s);
  }
  return true;
}

}  // namespace intern

int QxCo_LaufTransferDBFs() {
  const std::string verz = textVar("cMandantVerz");
  const std::string stufe = textVar("cStufe");
  table::WorkArea* k = table::areaByAlias("COKOPF");
  if (!k || !table::areaByAlias("COSQLK")) return 0;
  lang::PrivateScope scope;
  lang::declarePrivate("cQXKennFeld", Value(""));
  lang::declarePrivate("cSQLKennFeld", Value(""));
  lang::declarePrivate("cRet", Value(""));
  lang::declarePrivate("oSession", Value());
  const bool pg = postgresMandant(lang::getVariable("aMandantINI"));
  int ergebnis = 0;
  table::selectArea(k->number());
  QXSEEK("COKOPF", 1, Value("EDBF "), Value(""), 1);
  for (; !k->eof() && feldText(k, "ART") == "DBF " && feldText(k, "EXPIMP") == "E";
       table::selectArea(k->number()), k->skip(1)) {
    if (feldText(k, "INAKTIV") == "J") continue;
    if (stufe != "0" && stufe != feldText(k, "STUFE")) continue;
    Value n = lang::getVariable("nDateien");
    lang::setVariable("nDateien", Value(static_cast<long long>(n.isNumber() ? n.asDouble() : 0) + 1));
    protokoll("Transfer : " + textutil::rtrim(feldText(k, "NAME")));
    // Without a session this and the following table definitions stay
    // unsent: the run says so (the reason is in the error log).
    if (QxCo_SQLConnect() == 1) {
      ergebnis = 1;
      break;
    }
    auto session = sessionOf(lang::getVariable("oSession"));
    const long long start = sekunden();
    const std::string nummer = feldText(k, "NUMMER");
    const std::string dateiname = textutil::rtrim(feldText(k, "DATEINAME"));
    const std::string stamm = dateiname.size() > 4 ? dateiname.substr(0, dateiname.size() - 4) : dateiname;
    mitte("DBF: " + textutil::rtrim(feldText(k, "NAME")));
    auto schliessen = [&] {
      for (const char* a : {"COKENN", "EXPORT", "VERGL"}) closedbf(a);
      QxCo_LaufTransferSQLDisconnect();
    };
    const std::string exp = verz + "EXPORT\\" + dateiname;
    if (!os::exists(exp)) {
      fehler("Transfer: Export Datei " + dateiname + " nicht vorhanden!");
      schliessen();
      continue;
    }
    table::WorkArea* e = table::useArea(true, "DBFNTX", exp, "EXPORT", true);
    e->orderCreate(verz + "EXPORT\\" + stamm + ".NTX", "KENNUNG", Value(), false);
    if (!os::exists(verz + "EXPORT\\" + stamm + ".KENN")) {
      fehler("Transfer: Kenn-Datei zu " + dateiname + " nicht vorhanden!");
      schliessen();
      continue;
    }
    table::WorkArea* kenn = table::useArea(true, "DBFNTX", verz + "EXPORT\\" + stamm + ".KENN", "COKENN", true);
    const std::string kennFeld = textutil::rtrim(feldText(k, "KENNFELD"));
    lang::setVariable("cQXKennFeld", Value(kennFeld));
    if (kennFeld.empty() || e->fieldPos(kennFeld) == 0) {
      fehler("Transfer: Kenn-Feld " + kennFeld + " in " + dateiname + " nicht vorhanden!");
      schliessen();
      continue;
    }
    if (feldText(k, "EXP_NURTRA") == "J") {
      if (QxCo_OpenVerglDBF(dateiname, e->structure()) == -1) {
        schliessen();
        continue;
      }
    } else if (os::exists(verz + "VERGL\\" + dateiname)) {
      table::useArea(true, "DBFNTX", verz + "VERGL\\" + dateiname, "VERGL", true);
    }
    table::WorkArea* v = table::areaByAlias("VERGL");
    if (!v) {
      fehler("Transfer: Vergleichsdatei " + dateiname + " nicht vorhanden!");
      schliessen();
      continue;
    }
    v->orderCreate(verz + "VERGL\\" + stamm + ".NTX", "KENNUNG", Value(), false);

    // Column check: every mapped column and each table's key column must
    // be a column the database has.
    const Value liste = QxCo_ErmittleSQLFelder(nummer, true);
    std::vector<SqlTabelle> tabellen;
    bool ok = spaltenPruefen(liste, *session, pg, tabellen);
    // The value expressions checked against the first record of EXPORT.
    if (ok) {
      phase("Tabellen vorbereiten", static_cast<double>(liste.arr().items.size()));
      e->setOrder(1);
      e->goTop();
      table::selectArea(e->number());
      for (const SqlTabelle& t : tabellen) {
        std::vector<std::string> w;
        std::string fehlt;
        lang::setVariable("cSQLKennFeld", Value(t.kenn));
        if (!werte(t, w, &fehlt)) {
          fehler("Transfer: Wert " + fehlt + " f\x81r " + t.name + " ung\x81ltig!");
          ok = false;
          break;
        }
      }
    }
    if (!ok) {
      schliessen();
      continue;
    }
    std::vector<Anweisungen> st;
    for (const SqlTabelle& t : tabellen) st.push_back(anweisungen(t, pg));
    const bool noDel = feldText(k, "EXP_NODEL") == "J";
    const bool noIns = feldText(k, "EXP_NOINS") == "J";
    const bool insUpd = feldText(k, "EXP_INSUPD") == "J" && !pg;
    const int kennPos = e->fieldPos(kennFeld);
    const int vKennPos = v->fieldPos(kennFeld);

    // Deletions.
    phase("Transfer - L\x94schen", kenn->lastRec());
    for (kenn->goTop(); !kenn->eof(); kenn->skip(1)) {
      if (feldText(kenn, "ART") != "L") continue;
      if (!v->seek(kenn->get(std::string_view("KENNUNG")), false)) continue;
      const std::string schluessel = vKennPos > 0 && v->get(vKennPos).isText() ? textutil::rtrim(v->get(vKennPos).text()) : "";
      bool gesendet = true;
      if (!schluessel.empty() && !noDel)
        for (std::size_t i = 0; i < tabellen.size() && gesendet; ++i) {
          lang::setVariable("cSQLKennFeld", Value(tabellen[i].kenn));
          gesendet = senden(*session, st[i].del, {schluessel}, pg, true);
        }
      if (!gesendet) {
        ergebnis = 1;
        continue;
      }
      table::selectArea(v->number());
      if (!satzlock()) {
        ergebnis = 1;
        continue;
      }
      delsatz();
      v->unlock();
    }

    // New and changed records.
    phase("Transfer - Neuanlage / \x8endern", kenn->lastRec());
    for (kenn->goTop(); !kenn->eof(); kenn->skip(1)) {
      weiter();
      const std::string art = feldText(kenn, "ART");
      if (art != "N" && art != "A") continue;
      const Value kennung = kenn->get(std::string_view("KENNUNG"));
      if (!e->seek(kennung, false)) continue;
      table::selectArea(e->number());
      const std::string schluessel = e->get(kennPos).isText() ? textutil::rtrim(e->get(kennPos).text()) : "";
      bool gesendet = true;
      for (std::size_t i = 0; i < tabellen.size() && gesendet; ++i) {
        const SqlTabelle& t = tabellen[i];
        lang::setVariable("cSQLKennFeld", Value(t.kenn));
        std::vector<std::string> w;
        std::string fehlt;
        table::selectArea(e->number());
        if (!werte(t, w, &fehlt)) {
          fehler("Transfer: Wert " + fehlt + " f\x81r " + t.name + " bei " + textutil::rtrim(kennung.text()) + " ung\x81ltig!");
          gesendet = false;
          break;
        }
        if (insUpd && art == "N") {
          std::vector<std::string> p = w;
          p.insert(p.end(), w.begin(), w.end());
          gesendet = senden(*session, st[i].insupd, p, pg, false);
          continue;
        }
        std::uint32_t zeilen = 0;
        if (!senden(*session, st[i].exist, {schluessel}, pg, true, &zeilen)) {
          gesendet = false;
          break;
        }
        if (zeilen > 0) {
          std::vector<std::string> p = w;
          p.push_back(schluessel);
          gesendet = senden(*session, st[i].update, p, pg, true);
        } else if (!noIns) {
          gesendet = senden(*session, st[i].insert, w, pg, true);
        }
      }
      if (!gesendet) {
        ergebnis = 1;
        continue;
      }
      // The compare table takes over the state sent.
      table::selectArea(v->number());
      if (v->seek(kennung, false)) {
        if (!satzlock()) {
          ergebnis = 1;
          continue;
        }
      } else {
        satzadd();
      }
      for (int f = 1; f <= e->fieldCount(); ++f)
        if (const int z = v->fieldPos(e->fieldName(f)); z > 0) v->put(z, e->get(f));
      v->unlock();
    }
    closedbf("ZWIDAT");
    protokoll("; " + std::to_string(kenn->lastRec()) + " Datens\x84tze in " + std::to_string(sekunden() - start) + " Sek.");
    schliessen();
  }
  table::selectArea(k->number());
  return ergebnis;
}

int QxCo_LaufTransfer(bool ohnePruefung, std::string_view stufe) {
  const long long start = sekunden();
  lang::PrivateScope scope;
  lang::declarePrivate("nDateien", Value(0));
  lang::declarePrivate("cStufe", Value(std::string(stufe)));
  if (!ohnePruefung && !pruefeMandant()) return 1;
  protokoll("Transfer gestartet");
  lang::declarePrivate("cMandantVerz", Value(mandantVerz()));
  Value progress = NewQxProgress("Export - Transfer", "Start", "2014.1");
  if (auto p = progressOf(progress)) p->start(miniMaskText());
  lang::declarePrivate("oProgress", progress);
  int ergebnis = QxCo_LaufTransferDBFs();
  // Then the directory definitions' upload.
  // A file not uploaded counts as a failure of the run like a record not
  // sent; a client without directory definitions is not failed by its
  // missing FTP settings (the line in the error log says it all the same).
  const bool verzDa = verzDefinitionen(std::string(stufe));
  if (QxCo_LaufTransferVerz() == 1 && verzDa) ergebnis = 1;
  if (auto p = progressOf(progress)) p->ende();
  protokoll("Transfer beendet: " + StrTrim(lang::getVariable("nDateien")) + " Datenbanken und Verzeichnisse in " +
            std::to_string(sekunden() - start) + " Sek.");
  return ergebnis;
}

}  // namespace qx::connect

namespace {
using qx::lang::Value;
QX_FUNCTION(QxCo_LaufTransfer) {
  const bool ohne = args.size() == 0 || !args[0].isLogical() || args[0].isTrue();
  const std::string stufe = args.size() > 1 && args[1].isText() ? args[1].text() : std::string("0");
  return Value(static_cast<long long>(qx::connect::QxCo_LaufTransfer(ohne, stufe)));
}
QX_FUNCTION(QxCo_LaufTransferDBFs) { return Value(static_cast<long long>(qx::connect::QxCo_LaufTransferDBFs())); }
}  // namespace
