// The tax filing library as this installation has it: the calls of the
// German tax administration's filing library (ERiC), answered in process.
// The documents are checked against the XML Schemas shipped in the
// installation's ELSTER\XSD folder (libxml2), certificates are PKCS#12
// files opened with their PIN (OpenSSL), and the tax-office lists come
// from the shipped files of ELSTER\FINANZAEMTER in the library's answer
// format.  Nothing is ever transmitted: a send checks the document again,
// stores it under a clear name in the company's ELSTERUPLOAD folder for a
// manual upload and fails with kNichtUebertragen, its answer naming the
// stored file.
#pragma once

#include <string>

namespace qx::fibu::listen::eric {

// Result codes (0: done).
constexpr int kOk = 0;
constexpr int kPruefFehler = 610001002;          // the document fails its schema
constexpr int kParameterFehler = 610001003;      // a missing or unknown argument
constexpr int kNichtUebertragen = 610101210;     // a send: stored, not transmitted
constexpr int kDatenartUnbekannt = 610301001;    // no schema for the data kind
constexpr int kKeineListe = 610301300;           // no tax-office file
constexpr int kZertifikatNichtLesbar = 610201114;
constexpr int kPinFalsch = 610201106;
constexpr int kPinGesperrt = 610201107;

// The crypto parameters as the call sites fill them.
struct Krypto {
  int version = 2;
  int zertifikat = 0;
  std::string pin;
  std::string abrufCode;
};
struct Druck {
  std::string pdfPfad;
  std::string fussText;
};

// Where the library finds its files: the installation's ELSTER folder
// (Windows path text ending in "\"), and the folder its sends store to.
void setzeOrte(const std::string& elsterOrdner, const std::string& ablageOrdner);
// True when the schemas the library checks with are there.
bool bereit();

int EricEinstellungSetzen(const std::string& key, const std::string& value);
std::string einstellung(const std::string& key);

int EricRueckgabepufferErzeugen();
std::string EricRueckgabepufferInhalt(int puffer);
void EricRueckgabepufferFreigeben(int puffer);

// The answer and result buffers of a filing step, made in that order and
// freed however the step ends.
struct PufferPaar {
  int antwort = EricRueckgabepufferErzeugen();
  int ergebnis = EricRueckgabepufferErzeugen();
  PufferPaar() = default;
  PufferPaar(const PufferPaar&) = delete;
  PufferPaar& operator=(const PufferPaar&) = delete;
  ~PufferPaar() { freigeben(); }
  // Both freed and made anew, empty, for the next call.
  void erneuern() {
    freigeben();
    antwort = EricRueckgabepufferErzeugen();
    ergebnis = EricRueckgabepufferErzeugen();
  }

 private:
  void freigeben() {
    EricRueckgabepufferFreigeben(antwort);
    EricRueckgabepufferFreigeben(ergebnis);
  }
};

int EricGetHandleToCertificate(int& handle, int& pinSupport, const std::string& pfad);
int EricGetPublicKey(const Krypto& krypto, int puffer);
int EricCloseHandleToCertificate(int handle);
// How many certificate handles are open (for the tests of the callers).
int offeneZertifikate();

// testMerker: nullptr for a real filing.
int EricCreateTH(const std::string& daten, const std::string& verfahren, const std::string& datenArt,
                 const std::string& vorgang, const char* testMerker, const std::string& herstellerId,
                 const std::string& herstellerName, const std::string& produkt, const std::string& publicKey,
                 int puffer);
// Flags 2 check, 38 check, send and print; absent structures are nullptr.
int EricBearbeiteVorgang(const std::string& dokument, const std::string& datenartVersion, int flags,
                         const Druck* druck, const Krypto* krypto, const std::string* abrufCode, int ergebnisPuffer,
                         int antwortPuffer);

int EricVersion(int puffer);
int EricHoleFinanzamtLandNummern(int puffer);
int EricHoleFinanzaemter(const std::string& land, int puffer);

// The schema check alone: "" when the document is valid, else the
// schema's complaints, one a line.
std::string schemaPruefung(const std::string& dokument, const std::string& schemaDatei);

}  // namespace qx::fibu::listen::eric
