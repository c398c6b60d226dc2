// The filing library's calls answered in process (see elster_eric.h): return
// buffers, settings, PKCS#12 certificates through OpenSSL, the transfer
// header around a data document, the schema check through libxml2, the
// version list and the tax-office lists from the shipped files.  A send
// stores the checked document for a manual upload and fails.  libxml2 and
// OpenSSL are reached through a library of their own, loaded at the first
// document or certificate (eric/eric_xml.cpp).
#include "qxfibu/ust/elster_eric.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/lang/library_function.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "platform/text/escape.h"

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

// The library with libxml2 and OpenSSL (eric/eric_xml.cpp): its function
// `name`, nullptr when it cannot be loaded.
template <class F>
F ericFunktion(const char* name) {
  return reinterpret_cast<F>(lang::libraryFunction("QXERIC", name));
}

// A data document parsed: `da` when it has a root element, and the text of
// the first element below the root of each name asked for.
struct Dokument {
  bool da = false;
  std::string fehler;
  std::vector<std::string> inhalte;
  Dokument(const std::string& text, const std::vector<std::string>& namen) {
    using Lesen = bool (*)(const std::string&, const std::vector<std::string>&, std::vector<std::string>&,
                           std::string&);
    if (auto lesen = ericFunktion<Lesen>("qx_eric_lesen")) da = lesen(text, namen, inhalte, fehler);
    else fehler = "Bibliothek QXERIC nicht ladbar\r\n";
    inhalte.resize(namen.size());
  }
};

std::string xmlText(const std::string& s) { return qx::text::markupEscaped(s); }

// Opens a PKCS#12 file (native path) with its PIN: 0, or the library's code
// for a file that cannot be read or a PIN that does not open it; without a
// PIN only whether the file reads as one.
int pkcs12Oeffnen(const std::string& pfad, const std::string* pin, std::string* publicKey) {
  using Oeffnen = int (*)(const std::string&, const std::string*, std::string*);
  auto oeffnen = ericFunktion<Oeffnen>("qx_eric_pkcs12");
  return oeffnen ? oeffnen(pfad, pin, publicKey) : kZertifikatNichtLesbar;
}

std::string datei(const std::string& s) {
  std::string r;
  for (char c : s) r += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_');
  return r;
}

// The elements a filing step reads from its document: the year, period and
// filer's numbers that name a stored file, and the step (Vorgang).
const std::vector<std::string> kAblageElemente = {"Jahr", "Zeitraum", "UStIdNr", "Steuernummer", "Vorgang"};
// The stored file's name: data kind, period and the filer's number.
std::string ablageName(const Dokument& d, const std::string& datenArt) {
  const std::vector<std::string>& e = d.inhalte;
  return (datenArt == "ZMDO" ? "ZM_" : "UStVA_") + datei(e[0]) + "_" + datei(e[1]) + "_" +
         datei(datenArt == "ZMDO" ? e[2] : e[3]) + ".xml";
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
  if (n.empty()) return kZertifikatNichtLesbar;
  if (const int c = pkcs12Oeffnen(n, nullptr, nullptr); c != kOk) return c;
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
  const int code = pkcs12Oeffnen(pfad, &krypto.pin, &key);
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
  Dokument d(daten, {});
  if (!d.da) {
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
  using Schema = void (*)(const std::string&, const std::string&, const std::string&, std::string&);
  auto pruefen = ericFunktion<Schema>("qx_eric_schema");
  if (!pruefen) return "Schema " + schemaDatei + " nicht pruefbar: Bibliothek QXERIC nicht ladbar\r\n";
  std::string fehler;
  pruefen(dokument, nativ(schemaDatei), schemaDatei, fehler);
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
  const Dokument d(dokument, kAblageElemente);
  if (fehler.empty() && d.da && !jahr.empty()) {
    const std::string& j = d.inhalte[0];
    if (j != jahr) fehler = "Jahr " + j + " passt nicht zur Datenartversion " + datenartVersion + "\r\n";
  }
  // A signed filing needs a certificate that the PIN opens.
  if (fehler.empty() && d.da) {
    const std::string& vorgang = d.inhalte[4];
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
      if (const int c = pkcs12Oeffnen(pfad, &krypto->pin, nullptr); c != kOk) return c;
    }
  }
  if (!fehler.empty()) {
    setzePuffer(ergebnisPuffer, fehler);
    return kPruefFehler;
  }
  if ((flags & 4) == 0) return kOk;

  // A send: the checked document is stored for the manual upload.
  std::error_code ec;
  const std::string ziel = ablage + ablageName(d, art);
  const std::string n = nativ(ziel);
  const std::string ordner = nativ(ablage.substr(0, ablage.size() - 1));
  bool gespeichert = false;
  if (!n.empty()) {
    if (!ordner.empty()) os::makeDirectoriesNative(ordner, ec);
    gespeichert = os::writeFileNative(n, dokument, ec);
  }
  // the clerk is told the files by their real paths
  if (!gespeichert) {
    setzePuffer(antwortPuffer,
                "Ablage " + (ordner.empty() ? ablage : ordner) + " nicht beschreibbar: keine Datei gespeichert.");
    return kNichtUebertragen;
  }
  setzePuffer(antwortPuffer,
              "\xDC" "bertragung an die Finanzverwaltung ist in dieser Installation nicht m\xF6glich. "
              "Datei f\xFCr den manuellen Upload: " + n);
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
