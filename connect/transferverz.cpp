// The transfer run over the directory definitions: the files that the
// compare run left in EXPORT\VERZ<nummer>\ go to the client's FTP server
// (section [FTP]: SERVERNAME, BENUTZERNAME, PASSWORT; one connection for the
// whole run) under the definition's FTP folder (TRANS FTPVERZ, which carries
// its own trailing slash) and their lower-case names; each file also gets a
// row in every SQL table the definition maps (key: the lower-case name), and
// the compare table VERGL\VERZ<nummer>.DBF takes the file's size and time.
//
// A file counts as sent only when its upload and every statement for it
// were accepted; only then is it recorded in the compare table, so the
// next compare offers a file again that did not arrive.  Each definition
// starts with a clean state: its value expressions are checked against the
// first file of its own listing, and a failure of one definition neither
// stops the next nor is forgotten by the run's result.  Files are read
// under their exact names (blanks and all).  A name that would reach
// outside the FTP folder (a folder separator, "." or "..", control
// characters) is not uploaded.  The FTP password is the sealed form of the
// settings and is neither shown nor logged.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "connect/connect.h"
#include "connect/connect_intern.h"
#include "connect/transfer_intern.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/net/ftp/ftp.h"
#include "platform/os/codepage.h"
#include "platform/os/fileops.h"
#include "platform/table/workarea.h"

namespace qx::connect {

using namespace intern;

namespace {

std::string ftpWert(const Value& ini, const char* key) {
  const Value v = INIFind(ini, Value("FTP"), key);
  return textutil::rtrim(v.isText() ? v.text() : std::string());
}

// The listing's names are in the Windows code page: lower-cased by its
// letters (the runtime's LOWER knows the DOS code page's, which turns
// "\xD6l" into "\xA1l").
std::string klein(const std::string& t) { return os::toLower(os::CodePage::Cp1252, t); }
std::string gross(const std::string& t) { return lang::callFunction("UPPER", {Value(t)}).text(); }

// The whole file; up to three reads 2 seconds apart while it is empty
// (a file still being written by the compare's copy).
std::string inhalt(const std::string& pfad) {
  std::string text;
  for (int versuch = 0; versuch < 3; ++versuch) {
    text.clear();
    if (ReadWholeFile(pfad, text) && !text.empty()) return text;
    std::this_thread::sleep_for(std::chrono::seconds(2));
  }
  return {};
}

}  // namespace

namespace intern {

bool verzDefinitionen(const std::string& stufe) {
  table::WorkArea* k = table::areaByAlias("COKOPF");
  if (!k) return false;
  const int vorher = table::currentAreaNumber();
  const std::uint32_t satz = k->recno();
  table::selectArea(k->number());
  bool da = false;
  QXSEEK("COKOPF", 1, Value("EVERZ"), Value(""), 1);
  for (; !da && !k->eof() && feldText(k, "ART") == "VERZ" && feldText(k, "EXPIMP") == "E"; k->skip(1))
    da = feldText(k, "INAKTIV") != "J" && (stufe == "0" || stufe == feldText(k, "STUFE"));
  k->goTo(satz);
  table::selectArea(vorher);
  return da;
}

}  // namespace intern

int QxCo_LaufTransferVerz() {
  const std::string verz = textVar("cMandantVerz");
  const std::string stufe = textVar("cStufe");
  table::WorkArea* k = table::areaByAlias("COKOPF");
  if (!k || !table::areaByAlias("COSQLK")) return 0;
  const int vorher = table::currentAreaNumber();
  lang::PrivateScope scope;
  lang::declarePrivate("aFtpDateien", Value::newArray());
  lang::declarePrivate("ax", Value(1));
  lang::declarePrivate("cSQLKennFeld", Value(""));
  lang::declarePrivate("cRet", Value(""));
  lang::declarePrivate("oSession", Value());
  Value ini;
  lang::tryGetVariable("aMandantINI", ini);
  const bool pg = postgresMandant(ini);

  std::string passwort;
  passwortKlar(ftpWert(ini, "PASSWORT"), passwort);
  net::FtpClient ftp(ftpWert(ini, "SERVERNAME"), ftpWert(ini, "BENUTZERNAME"), passwort);
  for (char& c : passwort) c = '\0';
  // FTPS: [FTP] TLS (STARTTLS, TLS or AUS; empty: by port) and the CA file
  // TLS-CA-DATEI of an office's own server.
  ftp.setTls(net::tlsAusEinstellung(ftpWert(ini, "TLS"), ftpWert(ini, "TLS-CA-DATEI")));
  if (ftpWert(ini, "SERVERNAME").empty() || !ftp.connect()) {
    fehler("Transfer " + feldText(k, "NAME") + ": FTP-Verbindung fehlgeschlagen!");
    // The client's reason on the same line (it holds no password).
    if (!ftp.lastError().empty()) fehler("; " + ftp.lastError());
    table::selectArea(vorher);
    return 1;
  }

  int ergebnis = 0;
  table::selectArea(k->number());
  QXSEEK("COKOPF", 1, Value("EVERZ"), Value(""), 1);
  for (; !k->eof() && feldText(k, "ART") == "VERZ" && feldText(k, "EXPIMP") == "E";
       table::selectArea(k->number()), k->skip(1)) {
    weiter();
    if (feldText(k, "INAKTIV") == "J") continue;
    if (stufe != "0" && stufe != feldText(k, "STUFE")) continue;
    const std::string name = feldText(k, "NAME");
    mitte("VERZ: " + textutil::rtrim(name));
    Value n = lang::getVariable("nDateien");
    lang::setVariable("nDateien", Value(static_cast<long long>(n.isNumber() ? n.asDouble() : 0) + 1));
    const Value defIni = INIRead(feldText(k, "INI"));
    const std::string ftpVerz = [&] {
      const Value v = INIFind(defIni, Value("TRANS"), "FTPVERZ");
      return textutil::rtrim(v.isText() ? v.text() : std::string());
    }();
    if (ftpVerz.empty()) {
      fehler("Transfer " + name + ": FTP-Verzeichnis nicht definiert!");
      continue;
    }
    const std::string quelle = [&] {
      const Value v = INIFind(defIni, Value("VERGL"), "VERZ");
      return PruefBackSlash(textutil::rtrim(v.isText() ? v.text() : std::string()));
    }();
    const std::string nummer = feldText(k, "NUMMER");
    const std::string exportVerz = verz + "EXPORT\\VERZ" + nummer + "\\";
    if (!os::isDirectory(exportVerz)) {
      fehler("Transfer " + name + ": Export-Verzeichnis nicht vorhanden!");
      continue;
    }
    const std::string tabelle = verz + "VERGL\\VERZ" + nummer + ".DBF";
    if (!os::exists(tabelle)) {
      // The compare run makes it; without it nothing could be recorded.
      fehler("Transfer " + name + ": Vergleichsdatei VERZ" + nummer + ".DBF nicht vorhanden!");
      continue;
    }
    table::WorkArea* vergl = table::useArea(true, "DBFNTX", tabelle, "VERGL", true);
    vergl->orderCreate(verz + "VERGL\\VERZ" + nummer + ".NTX", "upper(name)", Value(), false);
    auto schliessen = [&] {
      QxCo_LaufTransferSQLDisconnect();
      closedbf("VERGL");
    };
    const Value liste = QxCo_ErmittleSQLFelder(nummer, false);
    std::vector<SqlTabelle> tabellen;
    std::shared_ptr<OdbcSession> session;
    if (!liste.arr().items.empty()) {
      // A definition that maps SQL tables needs the session; one without
      // only uploads.
      if (QxCo_SQLConnect() == 1) {
        ergebnis = 1;
        schliessen();
        continue;
      }
      session = sessionOf(lang::getVariable("oSession"));
      if (!spaltenPruefen(liste, *session, pg, tabellen)) {
        schliessen();
        continue;
      }
    }
    // The listing of the export folder: ordinary files only.
    Value dateien = lang::callFunction("DIRECTORY", {Value(exportVerz + "*.*"), Value("")});
    if (!dateien.isArray()) dateien = Value::newArray();
    lang::setVariable("aFtpDateien", dateien);
    lang::setVariable("ax", Value(1));

    // Each table's statements, its key column last; the value expressions
    // checked against the first file of this listing.
    phase("Tabellen vorbereiten", static_cast<double>(liste.arr().items.size()));
    std::vector<SqlTabelle> mitKenn;
    std::vector<Anweisungen> st;
    bool ok = true;
    for (SqlTabelle t : tabellen) {
      weiter();
      lang::setVariable("cSQLKennFeld", Value(t.kenn));
      // The key column takes the file's name; a mapping of its own for it
      // would set it twice.
      std::erase_if(t.spalten, [&](const Spalte& s) { return gleichOhneCase(s.echt, t.kenn); });
      std::vector<std::string> w;
      std::string fehlt;
      if (!werte(t, w, &fehlt)) {
        fehler("Transfer: Wert " + fehlt + " f\x81r " + t.name + " ung\x81ltig!");
        ok = false;
        break;
      }
      SqlTabelle k2 = t;
      k2.spalten.push_back(Spalte{sqlName(t.kenn, pg), t.kenn, "", false});
      st.push_back(anweisungen(k2, pg));
      mitKenn.push_back(std::move(t));
    }
    if (!ok) {
      schliessen();
      continue;
    }

    bool unvollstaendig = false;
    const auto& eintraege = dateien.arr().items;
    phase("Transfer", static_cast<double>(eintraege.size()));
    for (std::size_t i = 0; i < eintraege.size(); ++i) {
      weiter();
      lang::setVariable("ax", Value(static_cast<long long>(i + 1)));
      const auto& x = eintraege[i].arr().items;
      const std::string datei = x.empty() || !x[0].isText() ? std::string() : x[0].text();
      if (datei.empty()) continue;
      bool gesendet = true;
      // Upload.
      // The listing's names are the Windows code page's; the FTP server
      // names its files in UTF-8.
      const std::string remote = os::cp1252ToUtf8(ftpVerz + klein(datei));
      const std::string text = einfacherName(datei) ? inhalt(exportVerz + datei) : std::string();
      if (text.empty() || !ftp.put(remote, text)) {
        gesendet = false;
        fehler("Transfer " + name + ": Datei " + datei + " nicht hochgeladen!");
        if (!text.empty() && !ftp.lastError().empty()) fehler("; " + ftp.lastError());
      }
      // The rows of the SQL tables, the file's name as key: already in the
      // Windows code page the values go in.
      const std::string schluessel = textutil::trim(klein(datei));
      for (std::size_t t = 0; t < mitKenn.size(); ++t) {
        lang::setVariable("cSQLKennFeld", Value(mitKenn[t].kenn));
        std::vector<std::string> w;
        std::string fehlt;
        if (!werte(mitKenn[t], w, &fehlt)) {
          fehler("Transfer: Wert " + fehlt + " f\x81r " + mitKenn[t].name + " bei " + datei + " ung\x81ltig!");
          gesendet = false;
          continue;
        }
        w.push_back(schluessel);
        std::uint32_t zeilen = 0;
        if (!senden(*session, st[t].exist, {schluessel}, pg, true, &zeilen)) {
          gesendet = false;
          continue;
        }
        if (zeilen > 0) {
          w.push_back(schluessel);
          gesendet = senden(*session, st[t].update, w, pg, true) && gesendet;
        } else {
          gesendet = senden(*session, st[t].insert, w, pg, true) && gesendet;
        }
      }
      if (!gesendet) {
        unvollstaendig = true;
        continue;
      }
      // Only a file sent whole is recorded, and only while its source is
      // still there.
      if (!os::exists(quelle + datei)) continue;
      table::selectArea(vergl->number());
      if (vergl->seek(Value(gross(datei)), false)) {
        if (!satzlock()) continue;
      } else {
        satzadd();
      }
      vergl->put("NAME", Value(gross(datei)));
      vergl->put("GROESSE", x.size() > 1 ? x[1] : Value(0));
      vergl->put("AENDDAT", Value(x.size() > 2 ? lang::callFunction("DTOS", {x[2]}).text() : std::string()));
      vergl->put("AENDZEIT", x.size() > 3 && x[3].isText() ? x[3] : Value(""));
      vergl->unlock();
    }
    if (unvollstaendig) {
      fehler("Transfer " + name + ": Transfer unvollst\x84ndig!");
      ergebnis = 1;
    }
    schliessen();
  }
  ftp.disconnect();
  table::selectArea(vorher);
  return ergebnis;
}

}  // namespace qx::connect

namespace {
using qx::lang::Value;
QX_FUNCTION(QxCo_LaufTransferVerz) { return Value(static_cast<long long>(qx::connect::QxCo_LaufTransferVerz())); }
}  // namespace
