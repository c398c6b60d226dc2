// One mail built and sent by SMTP (QxEmail:SMTPSend) and its helpers: the
// encoded subject, the XHTML form of a plain text, the related pictures of
// an HTML body.
//
// Recipients: To and CC addresses are taken once per mail (the same text
// twice counts once); BCC addresses go only into the envelope, never into
// a header.  Every address goes as UTF-8 with its domain in the IDNA
// (ASCII) form; one whose local part is not ASCII goes only to a server
// that offers SMTPUTF8.  Every address put into the mail adds to the pass's count
// (the private nAnzSend of the send run); beyond the account's limit the
// mail waits (result 2).
#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/xpath.h>
#include <idn2.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/html.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/rights/passwort.h"
#include "monitor/email/client/mime.h"
#include "monitor/email/client/smtp.h"
#include "monitor/email/email.h"
#include "monitor/email/senden.h"
#include "monitor/kern/texte.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/codepage.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"

namespace qx::monitor::email {

namespace {

std::string nativ(const std::string& windowsPath) {
  const os::MappedPath p = os::toNativePath(windowsPath);
  return p.ok() ? p.path : std::string();
}

bool lesenGanz(const std::string& windowsPath, std::string& out) {
  std::ifstream in(nativ(windowsPath), std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

std::vector<std::string> liste(const Value& v) {
  std::vector<std::string> r;
  if (v.isText()) r.push_back(v.text());
  if (v.isArray())
    for (const Value& e : v.arr().items) r.push_back(e.isText() ? e.text() : std::string());
  return r;
}

bool istGegeben(const Value& v) { return v.isText() || v.isArray(); }

void ersetzen(std::string& t, std::string_view von, std::string_view nach) {
  for (std::size_t p = t.find(von); p != std::string::npos; p = t.find(von, p + nach.size())) t.replace(p, von.size(), nach);
}

// The pass's recipient count: the private nAnzSend of the send run, or a
// count of this mail alone.
struct Zaehler {
  double n = 0;
  bool privat = false;
  Zaehler() {
    Value v;
    privat = lang::tryGetVariable("nAnzSend", v) && v.isNumber();
    if (privat) n = v.asDouble();
  }
  void plus() {
    ++n;
    if (privat) lang::setVariable("nAnzSend", Value(n));
  }
};

std::string passwortAusAnfrage(std::string pw) {
  if (pw.rfind("..\\", 0) == 0) pw = texte::rtrim(qxkonvert(pw.substr(3), 0));
  if (pw.rfind(".\\", 0) == 0) pw = texte::rtrim(qxkonvert(pw.substr(2), 0));
  return pw;
}

void pause25() { lang::sleepHundredths(versandPause()); }

}  // namespace

int& versandPauseWert() {
  static int hundertstel = 250;
  return hundertstel;
}
int versandPause() { return versandPauseWert(); }

namespace {

// An encoded word may be at most 75 characters long: a longer text goes as
// several words of at most 42 bytes each, which readers join without the
// blank between them.  A UTF-8 text is cut between characters only.
std::string kodierteWorte(const std::string& text, const char* charset, bool utf8) {
  std::string r;
  std::size_t at = 0;
  do {
    std::size_t n = std::min<std::size_t>(42, text.size() - at);
    if (utf8)
      while (n > 0 && at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) --n;
    if (!r.empty()) r += " ";
    r += std::string("=?") + charset + "?B?" + mime::toBase64(text.substr(at, n)) + "?=";
    at += n;
  } while (at < text.size());
  return r;
}

}  // namespace

std::string EncodeHeaderBase64(const std::string& text) { return kodierteWorte(text, "iso-8859-1", false); }

std::string getHtml(const std::string& text) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n"
         "  <head></head>  <body>" +
         TXT2HTML(text, true) + "  </body></html>";
}

std::string htmlMitBildern(const std::string& htmlDir, Value& anhaenge, std::vector<mime::Inhalt>& bilder) {
  const std::string dir = PruefBackSlash(htmlDir);
  const std::string file = nativ(dir + "QXBODYTEXT.HTML");
  htmlDocPtr doc = htmlReadFile(file.c_str(), nullptr, HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
  if (!doc) return {};
  xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
  xmlXPathObjectPtr res = ctx ? xmlXPathEvalExpression(BAD_CAST "//img", ctx) : nullptr;
  if (res && res->nodesetval)
    for (int i = 0; i < res->nodesetval->nodeNr; ++i) {
      xmlNodePtr img = res->nodesetval->nodeTab[i];
      xmlChar* src = xmlGetProp(img, BAD_CAST "src");
      if (!src) continue;
      const std::string pfad = dir + reinterpret_cast<const char*>(src);
      xmlFree(src);
      auto c = mime::Inhalt::ausDatei(nativ(pfad));
      if (!c) continue;
      const std::string id = c->uniqueString();
      xmlSetProp(img, BAD_CAST "src", BAD_CAST("cid:" + id).c_str());
      c->setHeaderValue("Content-ID", "<" + id + ">");
      bilder.push_back(std::move(*c));
      // A picture of the body is not sent a second time as attachment.
      if (anhaenge.isArray()) {
        auto& items = anhaenge.arr().items;
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [&](const Value& a) { return a.isText() && lang::upperText(a.text()) == lang::upperText(pfad); }),
                    items.end());
      }
    }
  if (res) xmlXPathFreeObject(res);
  if (ctx) xmlXPathFreeContext(ctx);
  xmlChar* out = nullptr;
  int len = 0;
  htmlDocDumpMemory(doc, &out, &len);
  std::string html = out ? std::string(reinterpret_cast<const char*>(out), static_cast<std::size_t>(len)) : std::string();
  xmlFree(out);
  xmlFreeDoc(doc);
  return html;
}

namespace {
bool nurAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// What is wrong with one label of a domain in its ASCII form (empty when
// nothing): at most 63 octets, no hyphen at either end, and an A-label
// ("xn--...") must be one IDNA 2008 makes: it decodes, and the decoded
// name encodes back to the same label.  Letters compare in any case.
std::string labelFehler(const std::string& label) {
  if (label.empty()) return "leeres Label";
  if (label.size() > 63) return "Label " + label.substr(0, 20) + "... l\x84nger als 63 Zeichen";
  if (label.front() == '-' || label.back() == '-') return "Label " + label + " mit Bindestrich am Rand";
  if (label.size() < 4 || lang::upperText(label.substr(0, 4)) != "XN--") return {};
  char* unicode = nullptr;
  const int rc = idn2_to_unicode_8z8z(label.c_str(), &unicode, 0);
  std::string zurueck;
  if (rc == IDN2_OK && unicode && *unicode) {
    char* ascii = nullptr;
    if (idn2_to_ascii_8z(unicode, &ascii, IDN2_NONTRANSITIONAL) == IDN2_OK && ascii) zurueck = ascii;
    idn2_free(ascii);
  }
  idn2_free(unicode);
  if (zurueck.empty() || lang::upperText(zurueck) != lang::upperText(label)) return "Label " + label + " ist kein A-Label";
  return {};
}

// The first fault of a domain's labels (empty when none); an address
// literal ("[192.0.2.1]") has no labels.
std::string domainFehler(const std::string& domain) {
  if (!domain.empty() && domain.front() == '[') return {};
  for (std::size_t von = 0;;) {
    const std::size_t punkt = domain.find('.', von);
    const std::string f = labelFehler(domain.substr(von, punkt == std::string::npos ? std::string::npos : punkt - von));
    if (!f.empty() || punkt == std::string::npos) return f;
    von = punkt + 1;
  }
}
}  // namespace

bool versandAdresse(const std::string& text850, std::string& aus, bool& utf8Lokal, std::string& fehler) {
  const std::string u = os::cp850ToUtf8(text850);
  const std::size_t lt = u.rfind('<'), gt = u.rfind('>');
  const bool klammer = lt != std::string::npos && gt != std::string::npos && gt > lt;
  std::string adresse = klammer ? u.substr(lt + 1, gt - lt - 1) : u;
  const std::size_t at = adresse.rfind('@');
  if (at == std::string::npos) {
    aus = u;
    return true;
  }
  const std::string lokal = adresse.substr(0, at);
  std::string domain = adresse.substr(at + 1);
  if (!nurAscii(domain)) {
    // the trailing blanks of a field are no part of the name
    std::size_t ende = domain.find_last_not_of(" \t");
    const std::string rest = ende == std::string::npos ? domain : domain.substr(ende + 1);
    domain = ende == std::string::npos ? std::string() : domain.substr(0, ende + 1);
    char* ascii = nullptr;
    const int rc = idn2_to_ascii_8z(domain.c_str(), &ascii, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
    if (rc != IDN2_OK || !ascii) {
      fehler = "Adresse " + text850 + ": Domain ung\x81ltig (" + idn2_strerror(rc) + ")";
      idn2_free(ascii);
      return false;
    }
    domain = std::string(ascii) + rest;
    idn2_free(ascii);
  }
  {
    // Every label checked in the form the server gets, so that no name a
    // resolver cannot take goes to the server.
    const std::size_t ende = domain.find_last_not_of(" \t");
    const std::string f = domainFehler(ende == std::string::npos ? std::string() : domain.substr(0, ende + 1));
    if (!f.empty()) {
      fehler = "Adresse " + text850 + ": Domain ung\x81ltig (" + f + ")";
      return false;
    }
  }
  if (!nurAscii(lokal)) utf8Lokal = true;
  adresse = lokal + "@" + domain;
  aus = klammer ? u.substr(0, lt + 1) + adresse + u.substr(gt) : adresse;
  return true;
}

int SMTPSend(const Value& o, const SendDaten& d, Value& anhaenge) {
  const std::string kopie = d.text;
  const std::string konto = text(o, "cTextKonto");
  const std::string htmlDir = d.htmlDir;
  const std::string bodyFile = htmlDir.empty() ? std::string() : PruefBackSlash(htmlDir) + "QXBODYTEXT.HTML";
  std::int64_t total = bodyFile.empty() ? 0 : std::max<std::int64_t>(0, os::fileSize(bodyFile));
  const Value smtp = get(o, "aSMTPDaten");
  auto smtpText = [&](std::size_t i) {
    return smtp.isArray() && smtp.arr().items.size() > i && smtp.arr().items[i].isText() ? smtp.arr().items[i].text()
                                                                                         : std::string();
  };
  const std::vector<std::string> an = liste(d.empfaenger);
  if (smtpText(0).empty() || d.sender.empty() || !istGegeben(d.empfaenger)) {
    Aufzeichnung(o, konto + " Betreff/Empf\x84nger oder Text fehlt", 4);
    return 1;
  }
  const std::vector<std::string> dateien = liste(anhaenge);
  for (const std::string& a : dateien) total += std::max<std::int64_t>(0, os::fileSize(a));
  const double grenze = zahl(o, "nEinstellungenEmailGroesse");
  if (grenze > 0 && static_cast<double>(total) > grenze) {
    Aufzeichnung(o, konto + " Email zu gross", 4, false);
    return 1;
  }
  // The request's texts are in the system's code page (850); the mail
  // carries them as UTF-8 and says so: the body's charset, the subject's
  // encoded words, the sender's name and the attachments' names.
  // every address as the mail carries it (a domain without an IDNA form
  // refuses the mail); a local part beyond ASCII needs SMTPUTF8
  bool utf8Lokal = false;
  std::string adressFehler;
  std::vector<std::string> utf8Adressen;  // those that need it, for the log
  auto umsetzen = [&](const std::string& a) {
    std::string aus;
    bool lokal = false;
    if (!versandAdresse(a, aus, lokal, adressFehler) && adressFehler.empty()) adressFehler = "Adresse " + a;
    if (lokal) utf8Adressen.push_back(a);
    utf8Lokal = utf8Lokal || lokal;
    return aus;
  };
  const std::string absender = umsetzen(d.sender);
  std::string body = d.text;
  ersetzen(body, "\n", "\r\n");
  ersetzen(body, "\r\r\n", "\r\n");
  mime::Nachricht m(mime::Inhalt::quotedPrintable(os::cp850ToUtf8(body), "text/plain; charset=utf-8"));
  if (d.senderName.empty() || !wahr(o, "tfEinstellungenSBNamen"))
    m.setFrom(absender);
  else
    m.setFrom(os::cp850ToUtf8(texte::trim(d.senderName)), absender);
  m.setSubject(kodierteWorte(os::cp850ToUtf8(d.betreff), "utf-8", true));
  if (bodyFile.empty() || !os::exists(bodyFile)) {
    m.attachAlternative(mime::Inhalt::quotedPrintable(os::cp850ToUtf8(getHtml(kopie)), "text/html; charset=utf-8"));
  } else {
    std::vector<mime::Inhalt> bilder;
    const std::string html = htmlMitBildern(htmlDir, anhaenge, bilder);
    const std::string gross = lang::upperText(html);
    const bool utf8 = gross.find("ENCODING=\"UTF-8\"") != std::string::npos || gross.find("ENCODING=\"UTF8\"") != std::string::npos;
    mime::Inhalt h = mime::Inhalt::quotedPrintable(html, utf8 ? "text/html; charset=\"UTF-8\"" : "text/html");
    for (mime::Inhalt& b : bilder) h.attachRelated(std::move(b));
    m.attachAlternative(std::move(h));
  }
  Zaehler count;
  std::vector<std::string> genommen;
  auto nehmen = [&](const std::string& a) {
    const std::string t = texte::trim(a);
    if (t.empty() || t.rfind("<>", 0) == 0) return false;
    if (std::find(genommen.begin(), genommen.end(), t) != genommen.end()) return false;
    genommen.push_back(t);
    count.plus();
    return true;
  };
  for (const std::string& a : an)
    if (nehmen(a)) m.addRecipient(umsetzen(a));
  for (const std::string& a : liste(d.cc))
    if (nehmen(a)) m.addHeader("CC", umsetzen(a));
  std::vector<std::string> bcc;
  if (d.bcc.isText() && !texte::trim(d.bcc.text()).empty()) {
    if (d.bcc.text().find(';') != std::string::npos) {
      const Value teile = StringToArray(d.bcc.text());
      for (const Value& e : teile.arr().items) bcc.push_back(e.text());
    } else {
      bcc.push_back(d.bcc.text());
    }
  } else if (d.bcc.isArray()) {
    bcc = liste(d.bcc);
  }
  for (const std::string& a : bcc) {
    const std::string n = mime::normalisedAddress(a);
    if (n.empty()) continue;
    m.addHeader("BCC", umsetzen(n));
    count.plus();
  }
  const std::string eigenesBcc = mime::normalisedAddress(text(o, "cEinstellungenEmailBCC"));
  if (!eigenesBcc.empty()) {
    m.addHeader("BCC", umsetzen(eigenesBcc));
    count.plus();
  }
  if (d.lesebest.rfind('J', 0) == 0) m.addHeader("Disposition-Notification-To", absender);
  if (!adressFehler.empty()) {
    Aufzeichnung(o, konto + " " + adressFehler, 4, false);
    return 1;
  }
  m.addHeader("Date", INetDate());
  for (const Value& a : anhaenge.isArray() ? anhaenge.arr().items : std::vector<Value>{}) {
    const std::string pfad = a.isText() ? a.text() : std::string();
    const std::string name = pfad.substr(pfad.rfind('\\') == std::string::npos ? 0 : pfad.rfind('\\') + 1);
    std::string bytes;
    if (!lesenGanz(pfad, bytes)) {
      Aufzeichnung(o, konto + " Attachment " + name + " konnte nicht verarbeitet werden", 4, false);
      return 1;
    }
    mime::Inhalt c = mime::Inhalt::nachName(std::move(bytes), name);
    c.dateiname = os::cp850ToUtf8(name);
    m.attachMixed(std::move(c));
    pause25();
  }
  const std::string passwort = passwortAusAnfrage(d.passwort);
  if (count.n > zahl(o, "nEinstellungenSendMaxAnz")) {
    Aufzeichnung(o, konto + "Senden Abgebrochen -> maximale Anzahl pro Senden erreicht", 5, false);
    return 2;
  }
  Aufzeichnung(o, konto + "Verbindung herstellen", 5, false);
  const double port = smtp.arr().items.size() > 3 && smtp.arr().items[3].isNumber() ? smtp.arr().items[3].asDouble() : 0;
  // The protocol lines go to the server log, which is written only when
  // switched on; without it the client makes none.
  smtp::LogWriter protokoll;
  if (wahr(o, "tfLogServerAktiv")) protokoll = [o](const std::string& line) { write(o, line); };
  smtp::Client client(smtpText(0), port > 0 ? static_cast<int>(port) : 0, std::move(protokoll));
  client.setProgressBlock([o](double done, double all) {
    set(o, "nSizeVerarbeitet", Value(done));
    set(o, "nSizeZuVerarbeiten", Value(all));
    refreshProgress(o);
  });
  client.setTls(kontoTls(o, "SMTP-TLS"));
  client.setSmtpUtf8(utf8Lokal);
  const std::string user = smtpText(1), kontoPw = smtpText(2);
  if (!user.empty() || !kontoPw.empty()) client.setLogin(user, passwort.empty() ? kontoPw : passwort);
  // One session: the connection and the login come first, and a failure
  // of them is reported before anything of the mail went out.
  const smtp::Client::Ergebnis r = client.send(m);
  if (r == smtp::Client::Ergebnis::NichtAngemeldet) {
    Aufzeichnung(o, konto + " Anmeldung Fehlgeschlagen: " + client.lastError(), 4, false);
    return 1;
  }
  const bool gesendet = r == smtp::Client::Ergebnis::Gesendet;
  if (gesendet) {
    Aufzeichnung(o, konto + "E-Mail versendet --> Verbindung getrennt", 5, false);
    Aufzeichnung(o, konto + (an.empty() ? std::string() : an[0]) + " " + d.betreff + " von " + d.sender, 3);
  } else if (client.lastError() == smtp::Client::kOhneSmtpUtf8) {
    // an address with letters beyond ASCII before its "@" cannot be
    // written any other way: the mail is not sent
    std::string liste;
    for (const std::string& a : utf8Adressen) liste += (liste.empty() ? "" : ", ") + texte::trim(a);
    Aufzeichnung(o, konto + "Versandfehler --> ABBRUCH Adresse " + liste +
                        ": der Server bietet kein SMTPUTF8 f\x81r Umlaute vor dem @", 4, false);
  } else {
    Aufzeichnung(o, konto + "Versandfehler --> ABBRUCH " + client.lastError(), 4, false);
  }
  pause25();
  return gesendet ? 0 : 1;
}

}  // namespace qx::monitor::email

namespace em = qx::monitor::email;
using qx::lang::Value;
using qx::lang::args::textOr;

QX_FUNCTION(EncodeHeaderBase64) { return Value(em::EncodeHeaderBase64(textOr(args[0]))); }
QX_FUNCTION(getHtml) { return Value(em::getHtml(textOr(args[0]))); }
QX_FUNCTION(TOBASE64) { return Value(qx::monitor::email::mime::toBase64(textOr(args[0]))); }
QX_FUNCTION(FROMBASE64) { return Value(qx::monitor::email::mime::fromBase64(textOr(args[0]))); }
QX_FUNCTION(FROMQP) { return Value(qx::monitor::email::mime::fromQuotedPrintable(textOr(args[0]))); }
