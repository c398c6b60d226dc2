// The filing library's calls answered in process (see elster_eric.h): return
// buffers, settings, PKCS#12 certificates through OpenSSL, the transfer
// header around a data document, the schema check through libxml2, the
// version list and the tax-office lists from the shipped files.  A send
// stores the checked document for a manual upload and fails.
#include "qxfibu/ust/elster_eric.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <filesystem>
#include <system_error>

#include "platform/os/fileops.h"
#include "platform/os/path.h"

namespace qx::fibu::listen::eric {

namespace {

struct Zustand {
  std::mutex m;
  std::string elster, ablage;
  std::map<std::string, std::string> einstellungen;
  std::map<int, std::string> puffer;
  int naechsterPuffer = 1;
  std::map<int, std::string> zertifikate;  // handle -> native path
  int naechstesZertifikat = 1;
};
Zustand& z() {
  static Zustand s;
  return s;
}

std::string nativ(const std::string& windows) {
  const os::MappedPath p = os::toNativePath(windows);
  return p.ok() ? p.path : std::string();
}

bool lesen(const std::string& windows, std::string& inhalt) {
  const std::string n = nativ(windows);
  if (n.empty()) return false;
  std::ifstream in(n, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  inhalt = s.str();
  return true;
}

void setzePuffer(int puffer, const std::string& text) {
  std::lock_guard<std::mutex> l(z().m);
  auto it = z().puffer.find(puffer);
  if (it != z().puffer.end()) it->second = text;
}

// Collects libxml2's messages of one parse or check.
void sammeln(void* ctx, const xmlError* e) {
  if (!e || !ctx) return;
  std::string& t = *static_cast<std::string*>(ctx);
  std::string m = e->message ? e->message : "";
  while (!m.empty() && (m.back() == '\n' || m.back() == '\r')) m.pop_back();
  t += "Zeile " + std::to_string(e->line) + ": " + m + "\r\n";
}
void sammelnNichtKonst(void* ctx, xmlError* e) { sammeln(ctx, e); }

struct Dokument {
  xmlDocPtr doc = nullptr;
  std::string fehler;
  explicit Dokument(const std::string& text) {
    xmlSetStructuredErrorFunc(&fehler, sammelnNichtKonst);
    doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "dokument.xml", nullptr,
                        XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
  }
  ~Dokument() {
    if (doc) xmlFreeDoc(doc);
  }
};

std::string name(xmlNodePtr n) { return n && n->name ? reinterpret_cast<const char*>(n->name) : ""; }
std::string inhalt(xmlNodePtr n) {
  if (!n) return {};
  xmlChar* c = xmlNodeGetContent(n);
  std::string s = c ? reinterpret_cast<const char*>(c) : "";
  xmlFree(c);
  return s;
}
// The first element of that local name below n, depth first.
xmlNodePtr finde(xmlNodePtr n, const std::string& lokal) {
  for (xmlNodePtr c = n ? n->children : nullptr; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    if (name(c) == lokal) return c;
    if (xmlNodePtr t = finde(c, lokal)) return t;
  }
  return nullptr;
}

std::string xmlText(const std::string& s) {
  std::string r;
  for (char c : s) {
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '"': r += "&quot;"; break;
      default: r += c;
    }
  }
  return r;
}

// Opens a PKCS#12 file with its PIN: 0, or the library's code for a file
// that cannot be read or a PIN that does not open it.
int pkcs12Oeffnen(const std::string& pfad, const std::string& pin, std::string* publicKey) {
  FILE* f = std::fopen(pfad.c_str(), "rb");
  if (!f) return kZertifikatNichtLesbar;
  PKCS12* p12 = d2i_PKCS12_fp(f, nullptr);
  std::fclose(f);
  if (!p12) return kZertifikatNichtLesbar;
  int code = kOk;
  if (!PKCS12_verify_mac(p12, pin.c_str(), static_cast<int>(pin.size()))) {
    code = kPinFalsch;
  } else {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    if (!PKCS12_parse(p12, pin.c_str(), &key, &cert, nullptr) || !cert) {
      code = kZertifikatNichtLesbar;
    } else if (publicKey) {
      BIO* b = BIO_new(BIO_s_mem());
      PEM_write_bio_PUBKEY(b, X509_get0_pubkey(cert));
      char* d = nullptr;
      const long n = BIO_get_mem_data(b, &d);
      publicKey->assign(d, static_cast<std::size_t>(n));
      BIO_free(b);
    }
    EVP_PKEY_free(key);
    X509_free(cert);
  }
  PKCS12_free(p12);
  ERR_clear_error();
  return code;
}

std::string datei(const std::string& s) {
  std::string r;
  for (char c : s) r += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_');
  return r;
}

// The stored file's name: data kind, period and the filer's number.
std::string ablageName(xmlDocPtr doc, const std::string& datenArt) {
  xmlNodePtr w = xmlDocGetRootElement(doc);
  if (datenArt == "ZMDO")
    return "ZM_" + datei(inhalt(finde(w, "Jahr"))) + "_" + datei(inhalt(finde(w, "Zeitraum"))) + "_" +
           datei(inhalt(finde(w, "UStIdNr"))) + ".xml";
  return "UStVA_" + datei(inhalt(finde(w, "Jahr"))) + "_" + datei(inhalt(finde(w, "Zeitraum"))) + "_" +
         datei(inhalt(finde(w, "Steuernummer"))) + ".xml";
}

}  // namespace

void setzeOrte(const std::string& elsterOrdner, const std::string& ablageOrdner) {
  std::lock_guard<std::mutex> l(z().m);
  z().elster = elsterOrdner;
  z().ablage = ablageOrdner;
}

bool bereit() {
  std::string o;
  {
    std::lock_guard<std::mutex> l(z().m);
    o = z().elster;
  }
  return !o.empty() && os::exists(o + "XSD\\UStVA.xsd") && os::exists(o + "XSD\\ZMDO.xsd");
}

int EricEinstellungSetzen(const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> l(z().m);
  z().einstellungen[key] = value;
  return kOk;
}
std::string einstellung(const std::string& key) {
  std::lock_guard<std::mutex> l(z().m);
  auto it = z().einstellungen.find(key);
  return it == z().einstellungen.end() ? std::string() : it->second;
}

int EricRueckgabepufferErzeugen() {
  std::lock_guard<std::mutex> l(z().m);
  const int h = z().naechsterPuffer++;
  z().puffer[h] = "";
  return h;
}
std::string EricRueckgabepufferInhalt(int puffer) {
  std::lock_guard<std::mutex> l(z().m);
  auto it = z().puffer.find(puffer);
  return it == z().puffer.end() ? std::string() : it->second;
}
void EricRueckgabepufferFreigeben(int puffer) {
  std::lock_guard<std::mutex> l(z().m);
  z().puffer.erase(puffer);
}

int EricGetHandleToCertificate(int& handle, int& pinSupport, const std::string& pfad) {
  const std::string n = nativ(pfad);
  FILE* f = n.empty() ? nullptr : std::fopen(n.c_str(), "rb");
  if (!f) return kZertifikatNichtLesbar;
  PKCS12* p12 = d2i_PKCS12_fp(f, nullptr);
  std::fclose(f);
  if (!p12) {
    ERR_clear_error();
    return kZertifikatNichtLesbar;
  }
  PKCS12_free(p12);
  std::lock_guard<std::mutex> l(z().m);
  handle = z().naechstesZertifikat++;
  z().zertifikate[handle] = n;
  pinSupport = 1;
  return kOk;
}

int EricGetPublicKey(const Krypto& krypto, int puffer) {
  std::string pfad;
  {
    std::lock_guard<std::mutex> l(z().m);
    auto it = z().zertifikate.find(krypto.zertifikat);
    if (it == z().zertifikate.end()) return kZertifikatNichtLesbar;
    pfad = it->second;
  }
  std::string key;
  const int code = pkcs12Oeffnen(pfad, krypto.pin, &key);
  if (code == kOk) setzePuffer(puffer, key);
  return code;
}

int EricCloseHandleToCertificate(int handle) {
  std::lock_guard<std::mutex> l(z().m);
  z().zertifikate.erase(handle);
  return kOk;
}
int offeneZertifikate() {
  std::lock_guard<std::mutex> l(z().m);
  return static_cast<int>(z().zertifikate.size());
}

int EricCreateTH(const std::string& daten, const std::string& verfahren, const std::string& datenArt,
                 const std::string& vorgang, const char* testMerker, const std::string& herstellerId,
                 const std::string& herstellerName, const std::string& produkt, const std::string& publicKey,
                 int puffer) {
  if (verfahren.empty() || datenArt.empty() || vorgang.empty() || herstellerId.empty()) return kParameterFehler;
  if (vorgang == "send-Auth" && publicKey.empty()) return kParameterFehler;
  Dokument d(daten);
  if (!d.doc || !xmlDocGetRootElement(d.doc)) {
    setzePuffer(puffer, d.fehler);
    return kPruefFehler;
  }
  // The data document as it came (its bytes keep their code page), without
  // its declaration, inside the envelope.
  std::string nutz = daten;
  if (nutz.compare(0, 5, "<?xml") == 0) nutz.erase(0, nutz.find("?>") + 2);
  while (!nutz.empty() && (nutz.front() == '\r' || nutz.front() == '\n')) nutz.erase(0, 1);
  while (!nutz.empty() && (nutz.back() == '\r' || nutz.back() == '\n')) nutz.pop_back();
  std::string t = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\r\n"
                  "<Elster xmlns=\"http://www.elster.de/elsterxml/schema/v11\">\r\n"
                  "<TransferHeader version=\"11\">\r\n"
                  "<Verfahren>" + xmlText(verfahren) + "</Verfahren>\r\n"
                  "<DatenArt>" + xmlText(datenArt) + "</DatenArt>\r\n"
                  "<Vorgang>" + xmlText(vorgang) + "</Vorgang>\r\n";
  if (testMerker) t += "<Testmerker>" + xmlText(testMerker) + "</Testmerker>\r\n";
  t += "<HerstellerID>" + xmlText(herstellerId) + "</HerstellerID>\r\n"
       "<DatenLieferant>" + xmlText(herstellerName) + "</DatenLieferant>\r\n"
       "<Datei><Verschluesselung>CMSEncryptedData</Verschluesselung><Kompression>GZIP</Kompression>"
       "<TransportSchluessel></TransportSchluessel></Datei>\r\n"
       "<VersionClient>" + xmlText(produkt) + "</VersionClient>\r\n"
       "</TransferHeader>\r\n"
       "<DatenTeil><Nutzdatenblock>\r\n"
       "<NutzdatenHeader version=\"11\"><NutzdatenTicket>1</NutzdatenTicket>"
       "<Hersteller><ProduktName>" + xmlText(produkt) + "</ProduktName><ProduktVersion>1</ProduktVersion></Hersteller>";
  if (!publicKey.empty()) {
    // The key's base64 body without its PEM frame and line breaks.
    std::string k;
    std::istringstream zeilen(publicKey);
    for (std::string z; std::getline(zeilen, z);)
      if (z.rfind("-----", 0) != 0) k += z;
    t += "<SigUser>" + xmlText(k) + "</SigUser>";
  }
  t += "</NutzdatenHeader>\r\n<Nutzdaten>" + nutz + "</Nutzdaten>\r\n</Nutzdatenblock></DatenTeil>\r\n</Elster>\r\n";
  setzePuffer(puffer, t);
  return kOk;
}

std::string schemaPruefung(const std::string& dokument, const std::string& schemaDatei) {
  std::string fehler;
  const std::string n = nativ(schemaDatei);
  xmlSetStructuredErrorFunc(&fehler, sammelnNichtKonst);
  xmlSchemaParserCtxtPtr pc = n.empty() ? nullptr : xmlSchemaNewParserCtxt(n.c_str());
  xmlSchemaPtr schema = pc ? xmlSchemaParse(pc) : nullptr;
  if (pc) xmlSchemaFreeParserCtxt(pc);
  if (!schema) {
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    return "Schema " + schemaDatei + " nicht lesbar\r\n" + fehler;
  }
  xmlDocPtr doc = xmlReadMemory(dokument.data(), static_cast<int>(dokument.size()), "dokument.xml", nullptr,
                                XML_PARSE_NONET);
  if (doc) {
    xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidStructuredErrors(vc, sammelnNichtKonst, &fehler);
    if (xmlSchemaValidateDoc(vc, doc) != 0 && fehler.empty()) fehler = "Dokument ungueltig\r\n";
    xmlSchemaFreeValidCtxt(vc);
    xmlFreeDoc(doc);
  } else if (fehler.empty()) {
    fehler = "Dokument nicht lesbar\r\n";
  }
  xmlSchemaFree(schema);
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  return fehler;
}

int EricBearbeiteVorgang(const std::string& dokument, const std::string& datenartVersion, int flags,
                         const Druck* druck, const Krypto* krypto, const std::string* /*abrufCode*/,
                         int ergebnisPuffer, int antwortPuffer) {
  (void)druck;
  std::string elster, ablage;
  {
    std::lock_guard<std::mutex> l(z().m);
    elster = z().elster;
    ablage = z().ablage;
  }
  // The data kind's schema: "UStVA_<year>" checks against UStVA.xsd and the
  // document's year must be that year.
  std::string art = datenartVersion, jahr;
  if (const std::size_t p = datenartVersion.find('_'); p != std::string::npos) {
    art = datenartVersion.substr(0, p);
    jahr = datenartVersion.substr(p + 1);
  }
  if (art != "UStVA" && art != "ZMDO") {
    setzePuffer(ergebnisPuffer, "Datenartversion " + datenartVersion + " wird nicht unterstuetzt.");
    return kDatenartUnbekannt;
  }
  if ((flags & 2) == 0) return kParameterFehler;
  std::string fehler = schemaPruefung(dokument, elster + "XSD\\" + art + ".xsd");
  Dokument d(dokument);
  if (fehler.empty() && d.doc && !jahr.empty()) {
    const std::string j = inhalt(finde(xmlDocGetRootElement(d.doc), "Jahr"));
    if (j != jahr) fehler = "Jahr " + j + " passt nicht zur Datenartversion " + datenartVersion + "\r\n";
  }
  // A signed filing needs a certificate that the PIN opens.
  if (fehler.empty() && d.doc) {
    const std::string vorgang = inhalt(finde(xmlDocGetRootElement(d.doc), "Vorgang"));
    if (vorgang == "send-Auth") {
      if (!krypto) {
        setzePuffer(ergebnisPuffer, "Vorgang send-Auth ohne Zertifikat");
        return kParameterFehler;
      }
      std::string pfad;
      {
        std::lock_guard<std::mutex> l(z().m);
        auto it = z().zertifikate.find(krypto->zertifikat);
        if (it != z().zertifikate.end()) pfad = it->second;
      }
      if (pfad.empty()) return kZertifikatNichtLesbar;
      if (const int c = pkcs12Oeffnen(pfad, krypto->pin, nullptr); c != kOk) return c;
    }
  }
  if (!fehler.empty()) {
    setzePuffer(ergebnisPuffer, fehler);
    return kPruefFehler;
  }
  if ((flags & 4) == 0) return kOk;

  // A send: the checked document is stored for the manual upload.
  std::error_code ec;
  const std::string ziel = ablage + ablageName(d.doc, art);
  const std::string n = nativ(ziel);
  bool gespeichert = false;
  if (!n.empty()) {
    const std::string ordner = nativ(ablage.substr(0, ablage.size() - 1));
    if (!ordner.empty()) std::filesystem::create_directories(ordner, ec);
    std::ofstream out(n, std::ios::binary | std::ios::trunc);
    out << dokument;
    gespeichert = static_cast<bool>(out);
  }
  if (!gespeichert) {
    setzePuffer(antwortPuffer, "Ablage " + ablage + " nicht beschreibbar: keine Datei gespeichert.");
    return kNichtUebertragen;
  }
  setzePuffer(antwortPuffer,
              "\xDC" "bertragung an die Finanzverwaltung ist in dieser Installation nicht m\xF6glich. "
              "Datei f\xFCr den manuellen Upload: " + ziel);
  return kNichtUebertragen;
}

int EricVersion(int puffer) {
  std::string elster;
  {
    std::lock_guard<std::mutex> l(z().m);
    elster = z().elster;
  }
  std::string t = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\r\n<EricVersion>\r\n"
                  "<Bibliothek><Name>Ersatz der Steuer-Filing-Bibliothek (ohne \xDC" "bertragung)</Name>"
                  "<Version>1.0</Version></Bibliothek>\r\n";
  for (const char* s : {"UStVA", "ZMDO"}) {
    std::string x;
    std::string v = "?";
    if (lesen(elster + "XSD\\" + s + ".xsd", x)) {
      const std::size_t p = x.find("version=\"", x.find("<xs:schema"));
      if (p != std::string::npos) v = x.substr(p + 9, x.find('"', p + 9) - p - 9);
    }
    t += "<Schema><Datenart>" + std::string(s) + "</Datenart><Version>" + xmlText(v) + "</Version></Schema>\r\n";
  }
  t += "</EricVersion>\r\n";
  setzePuffer(puffer, t);
  return kOk;
}

int EricHoleFinanzamtLandNummern(int puffer) {
  std::string elster, t;
  {
    std::lock_guard<std::mutex> l(z().m);
    elster = z().elster;
  }
  if (!lesen(elster + "FINANZAEMTER\\LAENDER.XML", t)) return kKeineListe;
  setzePuffer(puffer, t);
  return kOk;
}

int EricHoleFinanzaemter(const std::string& land, int puffer) {
  std::string elster, t;
  {
    std::lock_guard<std::mutex> l(z().m);
    elster = z().elster;
  }
  for (char c : land)
    if (c < '0' || c > '9') return kParameterFehler;
  if (land.empty() || !lesen(elster + "FINANZAEMTER\\LAND" + land + ".XML", t)) return kKeineListe;
  setzePuffer(puffer, t);
  return kOk;
}

}  // namespace qx::fibu::listen::eric
