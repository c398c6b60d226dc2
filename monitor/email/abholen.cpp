// The fetch run (mode GET): the new mail of a POP3 account into the IN
// folder as received mail sets, recorded in the account's id table, old
// mail deleted on the server, then handed over to the read-in command.
//
// Against lost or duplicated mail: a mail is recorded only after its set is
// written (a set that fails is removed and the mail stays on the server);
// deletions are recorded only after QUIT has confirmed them; the header
// record (count and size of the mailbox) is stored only after a complete
// pass, so mail left by MAX-IMPORT, a missing message or a broken link is
// looked at again in the next run.
#include <algorithm>
#include <cstdio>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/html.h"
#include "basics/function/helpers/pfad.h"
#include "monitor/email/client/mime.h"
#include "monitor/email/client/pop3.h"
#include "monitor/email/eingang.h"
#include "monitor/email/email.h"
#include "monitor/email/senden.h"
#include "monitor/email/transfer.h"
#include "monitor/kern/monitor.h"
#include "monitor/kern/texte.h"
#include "platform/lang/dates.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/os/codepage.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/table/workarea.h"

namespace qx::monitor::email {

namespace {

std::string nr(long long n) { return std::to_string(n); }

std::string rechts(long long n, int breite) {
  char b[32];
  std::snprintf(b, sizeof b, "%*lld", breite, n);
  return b;
}

bool enthaelt(const std::string& s, std::string_view p) { return s.find(p) != std::string::npos; }

std::string klein(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Stores a part's content as a side file of the mail.
void speichern(EmpfangeneMail& m, const std::string& in, const std::string& stem, const std::string& name,
               const std::string& inhalt) {
  const std::size_t grenze =
      m.anhangGrenze > 0 ? m.anhangGrenze : static_cast<std::size_t>(pop3::Client::kStandardGrenze);
  if (m.zuViel || m.anhaenge.size() >= kMaxAnhaenge || m.anhangBytes + inhalt.size() > grenze) {
    m.zuViel = true;
    return;
  }
  m.anhangBytes += inhalt.size();
  int n = static_cast<int>(m.anhaenge.size());
  const std::string stored = QXMAIL_FCREATE(n, in, stem, name, inhalt);
  m.anhaenge.emplace_back(name, stored);
}

// A UTF-8 part in the Windows code page, which holds the euro sign, the
// dashes and the typographic quotes.  False in `ganz` when a character the
// code page has not (or a byte that is no UTF-8) could not be kept.
std::string ausUtf8(const std::string& t, bool& ganz) {
  std::string r = os::utf8ToCp1252(t);
  ganz = os::cp1252ToUtf8(r) == t;
  return r;
}

// An HTML part in the Windows code page: what the code page has not stays
// as a character reference, so nothing is lost.
std::string htmlAusUtf8(const std::string& t) {
  std::string r;
  r.reserve(t.size());
  for (std::size_t p = 0; p < t.size();) {
    const std::size_t von = p;
    const char32_t c = os::decodeUtf8(t, p);
    if (p == von) ++p;
    if (c < 0x80) {
      r += static_cast<char>(c);
    } else if (os::hasCharacter(os::CodePage::Cp1252, c)) {
      r += static_cast<char>(os::fromUnicode(os::CodePage::Cp1252, c));
    } else {
      r += "&#" + std::to_string(static_cast<unsigned long>(c)) + ";";
    }
  }
  return r;
}

bool istUtf8(const std::string& typ) { return enthaelt(typ, "utf-8") || enthaelt(typ, "utf8"); }

void ersetzen(std::string& t, std::string_view von, std::string_view nach) {
  for (std::size_t p = t.find(von); p != std::string::npos; p = t.find(von, p + nach.size())) t.replace(p, von.size(), nach);
}

std::string ohneSpitze(std::string id) {
  std::erase(id, '<');
  std::erase(id, '>');
  return id;
}

// The subject as the HTML text's title.
void htmlTitel(EmpfangeneMail& m) {
  if (m.html.empty()) return;
  const std::string t = TXT2HTML(m.betreff, true, false);
  const std::string k = klein(m.html);
  if (enthaelt(m.html, "<head></head>")) {
    ersetzen(m.html, "<head></head>", "<head><title>" + t + "</title></head>");
  } else if (!enthaelt(k, "<head>") && !enthaelt(k, "<html>")) {
    const bool body = enthaelt(k, "<body");
    m.html = "<html><head><title>" + t + "</title></head>" + (body ? "" : "<body>") + m.html + (body ? "" : "</body>") + "</html>";
  } else if (!enthaelt(k, "<title>")) {
    ersetzen(m.html, "</head>", "<title>" + t + "</title></head>");
  }
}


// The HTML text's references to related images point to their stored files.
void bilderVerweisen(EmpfangeneMail& m, const std::vector<std::pair<std::string, std::string>>& bilder) {
  if (m.html.empty()) return;
  for (const auto& [datei, id] : bilder) {
    if (id.empty()) continue;
    if (enthaelt(m.html, "src=cid:" + id))
      ersetzen(m.html, "src=cid:" + id, "src=\"" + datei + "\"");
    else
      ersetzen(m.html, "cid:" + id, datei);
  }
}

// A forwarded mail: the address of its author (the first "Von:" line that
// carries one) becomes the recipient list.
void weitergeleitet(EmpfangeneMail& m) {
  if (m.text.empty()) return;
  std::size_t von = 0;
  while (von < m.text.size()) {
    std::size_t bis = m.text.find('\r', von);
    std::string zeile = m.text.substr(von, bis == std::string::npos ? std::string::npos : bis + 1 - von);
    von = bis == std::string::npos ? m.text.size() : bis + (bis + 1 < m.text.size() && m.text[bis + 1] == '\n' ? 2 : 1);
    const std::string gross = lang::upperText(zeile);
    if (!enthaelt(gross, "VON:")) continue;
    std::string marke, schluss;
    if (enthaelt(gross, "MAILTO:")) {
      marke = "MAILTO:";
      schluss = "]";
    } else if (enthaelt(gross, "<")) {
      marke = "<";
      schluss = ">";
    } else {
      continue;
    }
    zeile = zeile.substr(gross.find(marke));
    for (std::size_t p = lang::upperText(zeile).find(marke); p != std::string::npos; p = lang::upperText(zeile).find(marke))
      zeile.erase(p, marke.size());
    const auto e = zeile.find(schluss);
    zeile = e == std::string::npos ? std::string() : zeile.substr(0, e + 1);
    const std::string a = ExtrEmailAdr(zeile);
    if (!a.empty()) m.empfaenger = a;
    return;
  }
}

// The check mails of the outside watch program, from accepted senders only:
// a check mail is answered by a request pair in OUT; the answer to one this
// system sent deletes its check file, which must be a bare name in the
// account's check folder (the MSG folder), never a path the mail chooses.
void checkMail(const Value& o, EmpfangeneMail& m) {
  if (!enthaelt(m.betreff, "QXWATCH-CheckMail") || !enthaelt(m.text, "[EMAIL]") || !enthaelt(m.text, "Check-Datei"))
    return;
  if (!transferAbsenderZugelassen(o, ExtrEmailAdr(m.sender))) return;
  const std::string prefix = text(o, "cTextKonto");
  if (enthaelt(m.betreff, "Return")) {
    std::string datei = texte::trim(INIWatchFind(iniAbschnitt(m.text, "EMAIL"), "EMAIL", "CHECK-DATEI"));
    if (datei.size() >= 2 && datei.front() == '\'' && datei.back() == '\'') datei = datei.substr(1, datei.size() - 2);
    if (datei.empty()) return;
    if (!checkDateiZulaessig(datei)) {
      Aufzeichnung(o, prefix + "Check-Datei " + datei + " ist kein Dateiname im Check-Verzeichnis", 4);
      return;
    }
    QxFErase(checkVerzeichnis(o) + datei);
    return;
  }
  ersetzen(m.text, "QXWATCH-CheckMail", "QXWATCH-CheckMail-Return");
  std::string zeit = jetzt().substr(0, 8);
  std::erase(zeit, ':');
  const std::string n = PruefBackSlash(text(o, "cEmailOutDir")) + "E" + zeit;
  QxStrfile(m.text, n + ".INI", false);
  QxStrfile("QXWATCH\r\n" + m.text, n + ".TXT", false);
}


// The notice stored as the text of a mail whose content cannot be taken.
const char* const kFehlerHinweis =
    "QXMONITOR-Meldung:\r\n\r\nDiese E-Mail konnte nicht verarbeitet werden. E-Mail wird \xfc" "bersprungen!\r\n\r\n"
    "Die E-Mail bleibt im Postfach vorhanden!";

// Removes the records of deleted mail when no other task or instance has
// the id table open; otherwise nothing is packed.
void packen(const std::string& base) {
  try {
    table::WorkArea* a = table::useArea(true, "", base + ".DBF", "ID", false);
    if (!a) return;
    a->pack();
    QxFErase(base + ".NTX");
    a->orderCreate(base + ".NTX", "KEY", Value(), false);
    table::closeArea();
  } catch (const std::exception&) {
    if (table::areaByAlias("ID")) {
      table::selectArea("ID");
      table::closeArea();
    }
  }
}

}  // namespace

void getMimeContent(EmpfangeneMail& m, const std::vector<mime::Teil>& teile, const std::string& in,
                    const std::string& stem, std::vector<std::pair<std::string, std::string>>& bilder) {
  for (const mime::Teil& t : teile) {
    if (m.zuViel) return;
    const std::string typ = klein(t.typ), kopf = klein(t.typKopf);
    if (t.multipart) {
      getMimeContent(m, t.teile, in, stem, bilder);
      continue;
    }
    if (t.hatName) {
      const std::string gross = lang::upperText(t.dateiname);
      if (gross.rfind("MESSAGE.TXT", 0) == 0 && enthaelt(kopf, "message/rfc822")) {
        m.text.clear();
        m.html.clear();
        getMimeContent(m, mime::lesen(t.inhalt).teile, in, stem, bilder);
      } else if (enthaelt(kopf, "message/rfc822") && t.inhalt.size() < 10000) {
        m.html += "<hr>\r\n";
        m.text += "\r\n---------------------\r\n";
        getMimeContent(m, mime::lesen(t.inhalt).teile, in, stem, bilder);
      } else {
        // The library gives the name decoded, as UTF-8.
        const std::string name = QxInet_OhneSonderZeichen(os::utf8ToCp1252(t.dateiname));
        if (enthaelt(kopf, "image/") || enthaelt(kopf, "application/octet-stream"))
          bilder.emplace_back(name, ohneSpitze(t.contentId));
        speichern(m, in, stem, name, t.inhalt);
      }
      continue;
    }
    if (enthaelt(typ, "application/pdf")) {
      const std::string name = QxInet_DateinamenErmitteln(t.typ);
      speichern(m, in, stem, name, t.inhalt);
    } else if (enthaelt(typ, "text/calendar")) {
      speichern(m, in, stem, "TERMIN-" + nr(static_cast<long long>(m.anhaenge.size())) + ".ICS", t.inhalt);
    } else if (enthaelt(kopf, "image/") || enthaelt(kopf, "application/octet-stream")) {
      const std::string id = ohneSpitze(t.contentId);
      std::string ext;
      if (enthaelt(kopf, "image/")) {
        for (const char* e : {"gif", "jpg", "jpeg", "png"})
          if (enthaelt(kopf, std::string("image/") + e)) {
            ext = std::string(".") + e;
            break;
          }
      }
      const std::string name = QxInet_OhneSonderZeichen(id) + ext;
      bilder.emplace_back(name, id);
      speichern(m, in, stem, name, t.inhalt);
    } else if (enthaelt(kopf, "message/rfc822")) {
      if (t.inhalt.size() < 10000) {
        speichern(m, in, stem, "MESSAGE-" + nr(static_cast<long long>(t.inhalt.size())) + ".TXT", t.inhalt);
      } else {
        if (!m.html.empty()) m.html += "\r\n<hr>\r\n";
        if (!m.text.empty()) m.text += "\r\n---------------------\r\n";
        getMimeContent(m, mime::lesen(t.inhalt).teile, in, stem, bilder);
      }
    } else if (enthaelt(typ, "text/html")) {
      if (istUtf8(typ)) {
        std::string h = t.inhalt;
        ersetzen(h, "charset=utf-8", "charset=iso-8859-1");
        ersetzen(h, "charset=utf8", "charset=iso-8859-1");
        m.html += htmlAusUtf8(h);
        m.utf8 = true;
      } else {
        m.html += t.inhalt;
      }
    } else if (enthaelt(typ, "text/plain")) {
      if (!istUtf8(typ)) {
        m.text += t.inhalt;
        continue;
      }
      bool ganz = true;
      m.text += ausUtf8(t.inhalt, ganz);
      m.utf8 = true;
      if (!ganz) {
        // Characters the code page cannot hold: the text says so, and the
        // original goes beside it.
        const std::string name = "TEXT-UTF8-" + nr(static_cast<long long>(m.anhaenge.size()) + 1) + ".TXT";
        m.text += "\r\n[Zeichen ohne Entsprechung in der Codepage als \"?\": Originaltext in " + name + "]\r\n";
        speichern(m, in, stem, name, t.inhalt);
      }
    }
  }
}

int holeEmails_(const Value& o, bool uebergeben) {
  const std::string konto = text(o, "cKontoName");
  std::string arbeit = text(o, "cTemp") + texte::rtrim(konto);
  std::replace(arbeit.begin(), arbeit.end(), ' ', '_');
  arbeit = PruefBackSlash(arbeit + "_E_");
  const std::string in = text(o, "cEmailInDir");
  const std::string base = idBasis(in, konto);
  set(o, "cTextKonto", Value("QxMo_EmailGet: " + konto + " (" + nr(static_cast<long long>(zahl(o, "nThreadNr"))) + ") "));
  const std::string prefix = text(o, "cTextKonto");
  const Value pop = get(o, "aPOP3Daten");
  auto popText = [&](std::size_t i) {
    return pop.isArray() && pop.arr().items.size() > i && pop.arr().items[i].isText() ? pop.arr().items[i].text() : std::string();
  };
  auto popZahl = [&](std::size_t i) {
    return pop.isArray() && pop.arr().items.size() > i && pop.arr().items[i].isNumber() ? pop.arr().items[i].asDouble() : 0.0;
  };
  if (popText(0).empty() || popText(1).empty() || popText(2).empty()) {
    Aufzeichnung(o, prefix + "Server/User oder Passwort fehlt", 4);
    return 0;
  }
  if (in.empty() || text(o, "cEmailOutDir").empty()) {
    Aufzeichnung(o, prefix + "Email-Verzeichnisse nicht definiert!", 4);
    return 0;
  }
  // One fetch of a mailbox at a time, across threads and program instances:
  // a byte-range lock on the lock file beside its id table.  A second fetch
  // says so and leaves the mailbox to the first.
  std::error_code ec;
  os::File postfach =
      os::File::open(base + ".LCK", os::Access::ReadWrite, os::Share::Shared, os::Disposition::OpenAlways, ec);
  if (!postfach.isOpen() || !postfach.lock(0, 1, os::LockKind::Write, false)) {
    email::write(o, ":ENDE: " + konto + " Postfach wird bereits abgeholt", true);
    Aufzeichnung(o, prefix + "Postfach wird bereits abgeholt", 1);
    return 0;
  }
  // A fetch that was killed left sets without their received mail file;
  // its mails were not recorded and are fetched again.
  if (const int weg = entferneUnvollstaendige(in))
    Aufzeichnung(o, prefix + std::to_string(weg) + " unvollst\x84ndige Email(s) im Eingang entfernt", 4);
  email::write(o, konto + " Verbindung mit POP3-Server " + popText(0) + " herstellen", true);
  pop3::Client client(popText(0), static_cast<int>(popZahl(3)), popText(1), popText(2),
                      [o](const std::string& l) { email::write(o, l); });
  client.setTimeOut(static_cast<long>(popZahl(4)));
  client.setTls(kontoTls(o, "POP3-TLS"));
  // What one message may bring: EMAIL-GROESSE when set, else the client's
  // default; a server that sends more (or a line without end) is cut off.
  const double maxGroesse = zahl(o, "nEinstellungenEmailGroesse");
  client.setLimits(maxGroesse > 0 ? static_cast<long long>(maxGroesse) : 0, 0);
  client.setProgressBlock([o](double done, double all) {
    set(o, "nSizeVerarbeitet", Value(done));
    set(o, "nSizeZuVerarbeiten", Value(all));
    refreshProgress(o);
  });
  if (!client.connect()) {
    // A refused login is told as such: the clerk has a password to mend,
    // no connection.
    const std::string was = client.anmeldungAbgelehnt() ? "Anmeldung abgelehnt!" : "Verbindung kann nicht aufgebaut werden!";
    email::write(o, ":ENDE: " + konto + " " + was, true);
    Aufzeichnung(o, prefix + was + " " + client.lastErrorText(), 4);
    return 0;
  }
  auto ids = client.getMessageIdentifier();
  const bool listeZuGross = client.tooLarge();
  const auto sizes = client.getMessageSize();
  if (listeZuGross || client.tooLarge()) {
    client.disconnect();
    email::write(o, ":ENDE: " + konto + " Liste der E-Mail's zu gro\xe1", true);
    Aufzeichnung(o, prefix + "Liste der Emails nicht gelesen: " + client.lastErrorText(), 4);
    return 0;
  }
  if (ids.empty()) {
    client.disconnect();
    email::write(o, ":ENDE: " + konto + "--> keine E-Mail's vorhanden", true);
    leseEmailsEin(o, uebergeben);
    Aufzeichnung(o, prefix + "Keine Emails vorhanden", 1);
    return 0;
  }
  long long anzahl = static_cast<long long>(ids.size());
  long long gesamt = client.getTotalMessageSize();
  table::WorkArea* id = idTabelleOeffnen(base);
  if (!id) {
    client.disconnect();
    Aufzeichnung(o, prefix + "ID-Tabelle " + base + ".DBF ist nicht zu \x94" "ffnen", 4);
    return 0;
  }
  auto schliessen = [&] {
    if (table::areaByAlias("ID")) {
      table::selectArea("ID");
      table::closeArea();
    }
  };
  long long altAnzahl = -1, altGroesse = -1;
  {
    const Value k = id->get("KEY");
    zaehlLesen(k.isText() ? k.text() : std::string(), altAnzahl, altGroesse);
  }
  if (altAnzahl == anzahl && altGroesse == gesamt) {
    email::write(o, ":ENDE: " + konto + "--> keine neuen E-Mail's vorhanden", true);
    client.disconnect();
    schliessen();
    leseEmailsEin(o, uebergeben);
    Aufzeichnung(o, prefix + "Keine neuen Emails vorhanden", 1);
    return 0;
  }
  email::write(o, konto + " pr\x81" "fe E-Mail's ", true);
  set(o, "nAnzZuVerarbeiten", Value(0));
  std::vector<std::pair<int, std::string>> loeschListe;
  const double loeschAlter = zahl(o, "nEinstellungenEmailLoeschen");
  std::vector<bool> neu(ids.size(), false);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (id->seek(Value(ids[i].second.substr(0, 100)))) {
      const Value d = id->get("DATUM");
      const std::int32_t datum = lang::stod(d.isText() ? d.text() : std::string());
      const long long alter = lang::today() - datum;
      if (alter < 300 && alter >= loeschAlter) {
        // A message deleted before that the server still lists: the
        // repeats are counted up to 9 and logged.
        const Value gv = id->get("GELOESCHT");
        const std::string g = gv.isText() ? texte::trim(gv.text()) : std::string();
        if (g == "J" || (g.size() == 1 && g[0] >= '1' && g[0] <= '8')) {
          const std::string neu = std::string(1, g == "J" ? '1' : static_cast<char>(g[0] + 1));
          id->rlock();
          id->put("GELOESCHT", Value(neu));
          id->unlock();
          QxStrfile(neu + "  " + lang::dateToText(lang::today()) + " " + jetzt().substr(0, 8) + " MAIL-DATUM " +
                        lang::dateToText(datum) + " ID " + ids[i].second + "\r\n",
                    base + ".INFO", true);
        }
        loeschListe.push_back(ids[i]);
      }
    } else {
      neu[i] = true;
      set(o, "nAnzZuVerarbeiten", Value(zahl(o, "nAnzZuVerarbeiten") + 1));
      if (i < sizes.size())
        set(o, "nSizeZuVerarbeiten", Value(zahl(o, "nSizeZuVerarbeiten") + static_cast<double>(sizes[i].second)));
    }
  }
  id->goTo(1);
  const long long neue = static_cast<long long>(zahl(o, "nAnzZuVerarbeiten"));
  if (neue == 0) {
    email::write(o, ":ENDE: " + konto + "Verbindung hergestellt --> keine neuen E-Mail's vorhanden (Alte " + nr(anzahl) + ")", true);
    client.disconnect();
    schliessen();
    leseEmailsEin(o, uebergeben);
    Aufzeichnung(o, prefix + "Keine neuen Emails vorhanden (" + nr(anzahl) + " Alte)", 1);
    return 0;
  }
  QxDirMake(arbeit);
  set(o, "cProgressCaption", Value("Empfang " + konto));
  email::write(o, konto + " " + nr(neue) + " E-Mail's werden geholt", true);
  email::write(o, ":TOTALSIZE:" + rechts(gesamt, 12) + rechts(static_cast<long long>(zahl(o, "nSizeZuVerarbeiten")), 12));
  bool vollstaendig = true;
  const double maxImport = zahl(o, "nEinstellungenMaxImport");
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const Value s = aufgabenSlot();
    if (s.isArray() && s.arr().items[0].isTrue()) {
      brecheTaskAb(o);
      client.disconnect();
      schliessen();
      return 0;
    }
    if (!neu[i]) continue;
    const long long aktuell = static_cast<long long>(zahl(o, "nAktuelleEmail")) + 1;
    set(o, "nAktuelleEmail", Value(static_cast<double>(aktuell)));
    if (maxImport > 0 && aktuell > maxImport) {
      vollstaendig = false;
      break;
    }
    const long long groesse = i < sizes.size() ? sizes[i].second : 0;
    if (maxGroesse > 0 && static_cast<double>(groesse) > maxGroesse) {
      Aufzeichnung(o, prefix + " Email gr\x94\xe1" "er als Maximalgr\x94\xe1" "e: " + nr(groesse) + " (" + nr(aktuell) + "/" +
                          nr(neue) + ")", 4);
      vollstaendig = false;
      continue;
    }
    email::write(o, konto + " Mail " + nr(aktuell) + " von " + nr(neue) + " wird geholt", true);
    refreshProgress(o, true);
    if (i < sizes.size())
      email::write(o, ":SIZE:" + rechts(groesse, 12) + "  " + konto + " " + nr(aktuell) + " von " + nr(neue));
    std::string raw;
    if (!client.getMessage(ids[i].first, raw)) {
      if (client.tooLarge()) {
        // Refused, not stored: it stays on the server (and is logged in
        // every run, as one over EMAIL-GROESSE by its listed size).
        Aufzeichnung(o, prefix + " Email nicht geholt (" + nr(aktuell) + "/" + nr(neue) + ", ID " + ids[i].second +
                            "), bleibt auf dem Server: " + client.lastErrorText(), 4);
        vollstaendig = false;
        continue;
      }
      if (client.GetLastError() != 0) email::write(o, ":ENDE: " + konto + " Verbindungs Abbruch!", true);
      vollstaendig = false;
      break;
    }
    const mime::Empfangen msg = mime::lesen(raw);
    EmpfangeneMail m;
    const std::string fehlerLog = text(o, "cLogDir") + "EMAILFEHLER.LOG";
    if (!msg.ok || msg.teile.empty()) {
      // A mail whose content cannot be taken (not parsed, or no MIME part at
      // all) is stored once with a notice; after that it is passed over (it
      // stays on the server).
      if (QxMemoRead(fehlerLog).find(ids[i].second + "\r\n") != std::string::npos) continue;
      m.text = kFehlerHinweis;
      QxStrfile(ids[i].second + "\r\n", fehlerLog, true);
    }
    m.kennung = ids[i].second;
    m.betreff = msg.betreff;
    m.kopfzeilen = msg.kopf;
    // The addresses as the subject: UTF-8 (an address may be, RFC 6532)
    // into the Windows code page; what it cannot hold goes beside.
    std::string adressenOriginal;
    auto adressen = [&](const char* was, const std::string& roh) {
      bool ganz = true;
      const std::string original = mime::kopfText(roh);
      std::string r = ausUtf8(original, ganz);
      if (!ganz) adressenOriginal += std::string(was) + ": " + original + "\r\n";
      return r;
    };
    m.sender = adressen("Von", msg.von);
    std::string wert;
    auto liste = [](const std::string& w) {
      const std::string a = EMailEmpfaengerAuslesen(w);
      return a.substr(std::min<std::size_t>(1, a.size()));
    };
    if (msg.header("TO", wert)) m.empfaenger = adressen("An", liste(wert));
    if (msg.header("CC", wert)) m.cc = adressen("CC", liste(wert));
    m.lesebest = msg.header("Disposition-Notification-To", wert) && enthaelt(wert, "@") ? "J" : "N";
    m.datum = msg.header("DATE", wert) ? wert : lang::dateToText(lang::today()) + " " + jetzt().substr(0, 5);
    const std::string stem = mailStamm(in);
    std::vector<std::pair<std::string, std::string>> bilder;
    // Its side files together may come to what one message may bring.
    m.anhangGrenze = static_cast<std::size_t>(maxGroesse > 0 ? maxGroesse : static_cast<double>(pop3::Client::kStandardGrenze));
    if (m.text.empty()) getMimeContent(m, msg.teile, in, stem, bilder);
    if (m.zuViel) {
      // Refused as a message over the size: nothing of it is kept here, it
      // stays on the server and is logged in every run.
      entferneSet(in, stem);
      Aufzeichnung(o, prefix + " Email nicht geholt (" + nr(aktuell) + "/" + nr(neue) + ", ID " + ids[i].second +
                          "), bleibt auf dem Server: mehr als " + nr(static_cast<long long>(kMaxAnhaenge)) +
                          " Anh\x84nge oder " + nr(static_cast<long long>(m.anhangGrenze)) + " Bytes in Anh\x84ngen",
                  4);
      vollstaendig = false;
      continue;
    }
    bilderVerweisen(m, bilder);
    if (m.text.empty() && !m.html.empty()) {
      m.text = m.html;
      for (const char* br : {"<br>", "<br/>", "<br />"})
        for (std::size_t p = m.text.find(br); p != std::string::npos; p = m.text.find(br, p + 2))
          m.text.replace(p, std::string(br).size(), "\r\n");
    }
    {
      // Every encoded word decoded by the charset it declares (the mail
      // library knows them all), a plain subject read as UTF-8 when it is
      // that, else as the Windows code page; then into the Windows code
      // page, what it cannot hold as "?": the text says so, as for a body,
      // and the original subject goes beside it.
      const std::string original = mime::kopfText(m.betreff);
      bool ganz = true;
      m.betreff = ausUtf8(original, ganz);
      if (!ganz) {
        const std::string name = "BETREFF-UTF8-" + nr(static_cast<long long>(m.anhaenge.size()) + 1) + ".TXT";
        m.text += "\r\n[Zeichen des Betreffs ohne Entsprechung in der Codepage als \"?\": Originalbetreff in " + name +
                  "]\r\n";
        speichern(m, in, stem, name, original);
      }
      if (!adressenOriginal.empty()) {
        const std::string name = "ADRESSEN-UTF8-" + nr(static_cast<long long>(m.anhaenge.size()) + 1) + ".TXT";
        m.text += "\r\n[Zeichen der Adressen ohne Entsprechung in der Codepage als \"?\": Originaladressen in " + name +
                  "]\r\n";
        speichern(m, in, stem, name, adressenOriginal);
      }
    }
    if (wahr(o, "tfEinstellungenOutlook")) weitergeleitet(m);
    for (std::size_t p = m.betreff.find("//"); p != std::string::npos; p = m.betreff.find("//", p + 1)) m.betreff.replace(p, 2, "/");
    // Both quotes in a subject: the single ones become double, so the
    // subject can be stored as a literal in single quotes.
    if (enthaelt(m.betreff, "\"") && enthaelt(m.betreff, "'")) std::replace(m.betreff.begin(), m.betreff.end(), '\'', '"');
    htmlTitel(m);
    if (m.empfaenger.empty()) m.empfaenger = QXSee_String(m.text, "TO: ");
    if (m.sender.empty()) m.sender = QXSee_String(m.text, "FROM: ", "VON:");
    checkMail(o, m);
    const auto cut = m.text.find("\r\n[Attachment saved to");
    if (cut != std::string::npos) m.text.resize(cut);
    // A transfer mail places its files (and may put warnings in front of
    // the text) before the text is stored.
    const StartAnfrage start = Transfer(o, m.anhaenge, m.betreff, m.text, in, arbeit, false, m.sender);
    if (!schreibeSet(o, m, stem, base)) {
      // The mail stays on the server and is fetched again next time.
      Aufzeichnung(o, prefix + " Mail " + nr(aktuell) + " nicht gespeichert: " + in + "E" + stem, 4);
      vollstaendig = false;
      continue;
    }
    Aufzeichnung(o, prefix + m.sender + " Anhang" + rechts(static_cast<long long>(m.anhaenge.size()), 3) + " " + m.betreff, 2);
    table::selectArea("ID");
    mailErfassen(*id, m.kennung, ids[i].first);
    if (!start.leer()) starteTransferProgramm(o, start);
  }
  // Deletions: asked for now, recorded once QUIT has confirmed them.
  std::vector<std::size_t> geloescht;
  for (std::size_t k = 0; k < loeschListe.size(); ++k)
    if (client.deleteMessage(loeschListe[k].first)) geloescht.push_back(k);
  const bool quit = client.disconnect();
  table::selectArea("ID");
  if (quit) {
    for (std::size_t k : geloescht) {
      const auto& e = loeschListe[k];
      if (!id->seek(Value(e.second.substr(0, 100)))) continue;
      --anzahl;
      for (const auto& sz : sizes)
        if (sz.first == e.first) gesamt -= sz.second;
      id->rlock();
      // A repeat keeps its count.
      const Value g = id->get("GELOESCHT");
      if (!g.isText() || g.text().empty() || !std::isdigit(static_cast<unsigned char>(g.text()[0])))
        id->put("GELOESCHT", Value("J"));
      id->put("LFDNR", Value(rechts(static_cast<long long>(k + 1), 6)));
      id->deleteRecord();
      id->unlock();
      Aufzeichnung(o, prefix + " Mail " + nr(static_cast<long long>(k + 1)) + " von " +
                          nr(static_cast<long long>(loeschListe.size())) + " gel\x94scht", 5);
    }
  }
  if (vollstaendig && quit) {
    id->goTo(1);
    id->rlock();
    id->put("KEY", Value(zaehlText(anzahl, gesamt)));
    id->put("DATUM", Value(lang::dtos(lang::today())));
    id->unlock();
  }
  id->commit();
  schliessen();
  packen(base);
  email::write(o, ":ENDE: " + konto + "Verbindung getrennt", true);
  Aufzeichnung(o, prefix + "QxEmailGet: " + nr(static_cast<long long>(zahl(o, "nAktuelleEmail"))) + " Email's empfangen", 1);
  leseEmailsEin(o, uebergeben);
  resetProgress(o);
  return 0;
}

int holeEmails(const Value& o, bool uebergeben) {
  jeZugang(o, "aPOP3Daten", [&] { holeEmails_(o, uebergeben); });
  return 0;
}

}  // namespace qx::monitor::email
