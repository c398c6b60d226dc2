// What the filing library's stand-in does with libxml2 and OpenSSL, in a
// library of its own (libqxeric.so beside the program), loaded at the first
// document checked or certificate opened (elster_eric.cpp), so a start that
// files nothing does not load them: documents parsed and their elements read,
// the schema check, PKCS#12 files opened with their PIN, and the
// installation's self-signed test certificate made.  Paths are native.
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
#include <filesystem>
#include <system_error>
#include <string>
#include <vector>

#include "qxfibu/ust/elster_eric.h"

namespace {

using namespace qx::fibu::listen::eric;

// Collects libxml2's messages of one parse or check.
void sammeln(void* ctx, const xmlError* e) {
  if (!e || !ctx) return;
  std::string& t = *static_cast<std::string*>(ctx);
  std::string m = e->message ? e->message : "";
  while (!m.empty() && (m.back() == '\n' || m.back() == '\r')) m.pop_back();
  t += "Zeile " + std::to_string(e->line) + ": " + m + "\r\n";
}
void sammelnNichtKonst(void* ctx, xmlError* e) { sammeln(ctx, e); }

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

}  // namespace

// Parses the document: false with libxml2's messages in `fehler` when it is
// no document with a root; else the text of the first element of each local
// name below the root ("" for one that is not there).
extern "C" __attribute__((visibility("default"))) bool qx_eric_lesen(const std::string& text,
                                                                    const std::vector<std::string>& namen,
                                                                    std::vector<std::string>& inhalte,
                                                                    std::string& fehler) {
  xmlSetStructuredErrorFunc(&fehler, sammelnNichtKonst);
  xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "dokument.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOBLANKS);
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  xmlNodePtr wurzel = doc ? xmlDocGetRootElement(doc) : nullptr;
  inhalte.clear();
  for (const std::string& n : namen) inhalte.push_back(wurzel ? inhalt(finde(wurzel, n)) : std::string());
  if (doc) xmlFreeDoc(doc);
  return wurzel != nullptr;
}

// The schema check: `fehler` empty when the document is valid, else the
// schema's complaints, one a line.  `schemaName` names the schema in them.
extern "C" __attribute__((visibility("default"))) void qx_eric_schema(const std::string& dokument,
                                                                     const std::string& schemaNativ,
                                                                     const std::string& schemaName,
                                                                     std::string& fehler) {
  fehler.clear();
  xmlSetStructuredErrorFunc(&fehler, sammelnNichtKonst);
  xmlSchemaParserCtxtPtr pc = schemaNativ.empty() ? nullptr : xmlSchemaNewParserCtxt(schemaNativ.c_str());
  xmlSchemaPtr schema = pc ? xmlSchemaParse(pc) : nullptr;
  if (pc) xmlSchemaFreeParserCtxt(pc);
  if (!schema) {
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    fehler = "Schema " + schemaName + " nicht lesbar\r\n" + fehler;
    return;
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
}

// A PKCS#12 file: without a PIN only whether it reads as one; with its PIN
// opened, its public key (PEM) in *publicKey when asked.  0, or the
// library's code for a file that cannot be read or a PIN that does not
// open it.
extern "C" __attribute__((visibility("default"))) int qx_eric_pkcs12(const std::string& pfad, const std::string* pin,
                                                                    std::string* publicKey) {
  FILE* f = std::fopen(pfad.c_str(), "rb");
  if (!f) return kZertifikatNichtLesbar;
  PKCS12* p12 = d2i_PKCS12_fp(f, nullptr);
  std::fclose(f);
  if (!p12) {
    ERR_clear_error();
    return kZertifikatNichtLesbar;
  }
  int code = kOk;
  if (!pin) {
    // readable: nothing more asked
  } else if (!PKCS12_verify_mac(p12, pin->c_str(), static_cast<int>(pin->size()))) {
    code = kPinFalsch;
  } else {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    if (!PKCS12_parse(p12, pin->c_str(), &key, &cert, nullptr) || !cert) {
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

// A self-signed key pair for ten years in a new PKCS#12 file under the PIN.
extern "C" __attribute__((visibility("default"))) void qx_eric_testzertifikat(const std::string& datei,
                                                                             const std::string& pin,
                                                                             const std::string& name) {
  EVP_PKEY* key = EVP_RSA_gen(2048);
  X509* x = X509_new();
  if (!key || !x) {
    EVP_PKEY_free(key);
    X509_free(x);
    return;
  }
  ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
  X509_gmtime_adj(X509_getm_notBefore(x), 0);
  X509_gmtime_adj(X509_getm_notAfter(x), 10L * 365 * 24 * 3600);
  X509_set_pubkey(x, key);
  X509_NAME* n = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1, 0);
  X509_set_issuer_name(x, n);
  X509_sign(x, key, EVP_sha256());
  PKCS12* p12 = PKCS12_create(pin.c_str(), "QX Fibu Test", key, x, nullptr, 0, 0, 0, 0, 0);
  if (p12) {
    // The file holds a private key: for its owner alone, whatever the
    // umask, before the key is written into it.
    if (FILE* f = std::fopen(datei.c_str(), "wb")) {
      std::error_code ec;
      std::filesystem::permissions(datei, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::replace, ec);
      if (!ec) i2d_PKCS12_fp(f, p12);
      std::fclose(f);
    }
    PKCS12_free(p12);
  }
  X509_free(x);
  EVP_PKEY_free(key);
}
