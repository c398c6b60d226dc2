// The electronic filing of the VAT advance return: the dialog Elster (the
// mask "FI ELSTER" over the settings of ELSTER\INI\QXELSTER.INI and the
// clerk's QXELSTER.DBI), loading and closing the filing library, the data
// document built from the position totals aUVA and the expressions of
// QXELSTER.INI, the check and the send, and the tax-office lookup.  The
// library is this installation's stand-in (elster_eric.h): a send stores
// the checked document for a manual upload and is reported as failed.
#include "qxfibu/ust/elster.h"

#include <cmath>
#include <cstdio>

#include "basics/function/helpers/codepage.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/dateien.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/ust/elster_eric.h"
#include "qxfibu/ust/uva.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;

const std::string kCrLf = "\r\n";

// Anything that is not a number counts as 0, so an empty or text variable never stops a
// calculation here.
double zahlVon(const Value& v) { return v.isNumber() ? v.asDouble() : 0.0; }
std::string programmOrdner() { return textVar("cQXExeLaufwerk") + uvaProgrammVerzeichnis(); }

// Element n (1-based) of aUVA as {base, tax}; nullptr when missing.
Value* uvaElement(int n) {
  static Value leer;
  // The slot is fetched only once aUVA is known to exist; without it every box reads as missing.
  if (!lang::variableExists("aUVA")) return nullptr;
  Value* slot = lang::variableSlot("aUVA");
  if (!slot) return nullptr;
  Value& a = *slot;
  if (!a.isArray() || n < 1 || static_cast<std::size_t>(n) > a.arr().items.size()) return nullptr;
  Value& e = a.arr().items[n - 1];
  // An element with fewer than two entries counts as missing, which lets uva and uvaSetzen index
  // columns 1 and 2 without a check of their own.
  if (!e.isArray() || e.arr().items.size() < 2) return nullptr;
  return &e;
}
// spalte is 1 for the base and 2 for the tax; other values are not allowed. A missing box reads as
// 0, so callers cannot tell it from a box that holds 0.
double uva(int n, int spalte) {
  Value* e = uvaElement(n);
  return e ? zahlVon(e->arr().items[spalte - 1]) : 0.0;
}
// Writes into the program variable aUVA itself, because uvaElement points into it; the change
// outlasts the dialog. For a missing box nothing is written and nothing is reported.
void uvaSetzen(int n, int spalte, double wert) {
  if (Value* e = uvaElement(n)) e->arr().items[spalte - 1] = lang::numberValue(wert, 2);
}

// Prints with a fixed number of decimals and trims the padding: 12.5 with dez 2 becomes "12.50",
// with dez 0 no decimal point appears.
std::string str(double v, int dez) {
  char b[64];
  std::snprintf(b, sizeof b, "%15.*f", dez, v);
  return trim(b);
}

// The manufacturer settings of the installation ([HERSTELLER] of QXELSTER.INI).
std::string hersteller(const char* key) {
  return trim(textVon(INIFind(varWert("aElsterINI"), Value("HERSTELLER"), key)));
}

Value dbi(const char* sektion, const char* key) { return INIFind(varWert("aElsterDBI"), Value(sektion), key); }

// Library settings before a check: the log folder and the proxy when a host is set.
void einstellungen(const Value& ini) {
  eric::EricEinstellungSetzen("basis.log_dir", programmOrdner());
  auto p = [&](const char* k) { return trim(textVon(INIFind(ini, Value("PROXY"), k))); };
  // Without a host the remaining proxy entries are ignored and no proxy setting is passed on.
  if (p("HOST").empty()) return;
  eric::EricEinstellungSetzen("http.proxy_host", p("HOST"));
  if (!p("PORT").empty()) eric::EricEinstellungSetzen("http.proxy_port", p("PORT"));
  // The password is handed over only together with a user name.
  if (!p("USERNAME").empty()) {
    eric::EricEinstellungSetzen("http.proxy_username", p("USERNAME"));
    eric::EricEinstellungSetzen("http.proxy_password", p("PASSWORD"));
  }
}

// Each backslash is doubled, so C:\QX\ElsterPrint.pdf is returned as C:\\QX\\ElsterPrint.pdf. This
// form goes into the print settings; erasing and opening the file use the plain path.
std::string pdfPfad() {
  std::string p = programmOrdner() + "ElsterPrint.pdf", r;
  for (char c : p) r += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return r;
}

// Sets PASSWORT-EXACT in the loaded company settings. The result of INISet is assigned through the
// slot, so it replaces the content of aINIFirma; if that variable is missing or no array, nothing
// happens.
void passwortExakt(const Value& wert) {
  if (!lang::variableExists("aINIFirma")) return;
  Value* slot = lang::variableSlot("aINIFirma");
  if (!slot) return;
  Value& ini = *slot;
  if (ini.isArray()) ini = INISet(ini, Value("PARAMETER"), "PASSWORT-EXACT", wert);
}

}  // namespace

// The folder always starts with cQXLaufwerk and ends with a backslash, so callers append "INI\\"
// or "XML\\" directly. The variable takes precedence; the path derived from the program directory
// serves only when it does not exist.
std::string elsterOrdner() {
  const std::string ohne = lang::variableExists("cQXExeVerzeichnisOhnePROG")
                               ? textVar("cQXExeVerzeichnisOhnePROG")
                               : uvaOhnePROG(uvaProgrammVerzeichnis());
  return textVar("cQXLaufwerk") + ohne + "ELSTER\\";
}

// The new entry goes in front of the old text, so mReport shows the latest message first.
void elsterBericht(const std::string& eintrag) { varSetzen("mReport", Value(eintrag + kCrLf + textVar("mReport"))); }

// If the answer contains the sentence about the expired certificate, that sentence alone is
// returned and the text around it is dropped. Both strings pass through OEM2DOS first, so the
// umlaut compares in the same code page.
std::string elsterAntwort(const std::string& text) {
  const std::string t = OEM2DOS(trim(text));
  const std::string satz = OEM2DOS("Das verwendete Zertifikat ist nicht mehr g\xFCltig und kann nicht mehr verwendet werden.");
  return t.find(satz) != std::string::npos ? satz : t;
}

// Gives a report text for three certificate errors. Other codes return an empty string, and
// ElsterCheck then adds nothing to the report.
std::string elsterZertifikatFehler(int code) {
  switch (code) {
    case eric::kZertifikatNichtLesbar: return "****Fehler****" + kCrLf + "Fehler beim Zugriff auf das Zertifikat.";
    case eric::kPinFalsch: return "****Fehler****" + kCrLf + "Pin-Eingabe fehlerhaft.";
    case eric::kPinGesperrt: return "****Fehler****" + kCrLf + "Pin-Eingabe gesperrt.";
    default: return {};
  }
}

bool ElsterInit(Value& hDLL) {
  // The stand-in needs no update batch and no file date: it is ready when
  // its schemas are installed.
  eric::setzeOrte(elsterOrdner(), firmaVerzeichnis() + "ELSTERUPLOAD\\");
  if (!eric::bereit()) {
    QxMsgBox("Fehler: Version Elster 27.2 oder h\x94her nicht installiert !");
    return false;
  }
  // The number 1 is just a marker: Elsterclose takes any numeric hDLL as a loaded library. On
  // failure hDLL is left as it was, and the callers store an empty value themselves.
  hDLL = Value(1);
  return true;
}

bool Elsterclose() {
  const Value h = varWert("hDLL");
  // A non-numeric hDLL means the library was not loaded or is already closed, so a second call
  // does nothing and still returns true.
  if (!h.isNumber()) return true;
  if (!trim(textVar("cZertifikatPfad")).empty())
    eric::EricCloseHandleToCertificate(static_cast<int>(zahlVon(varWert("nZertifikatToken"))));
  varSetzen("hDLL", Value());
  return true;
}

bool ElsterUVAWerte(int position, int spalte, std::string& betrag, std::string& kennzeichen) {
  double w = uva(position, spalte);
  // The test comes before the rounding, so a base of 0.40 is still reported, as "0".
  if (w == 0) return false;
  char k[8];
  std::snprintf(k, sizeof k, "%02d", position);
  kennzeichen = k;
  // The listed boxes are filed with the opposite sign. The code is always at least two digits
  // long, so within the comma-separated list it can match only a whole entry.
  if (std::string("66,61,62,67,63,64,59").find(kennzeichen) != std::string::npos) w = -w;
  betrag = spalte == 1 ? str(std::trunc(w), 0) : str(std::round(w * 100) / 100, 2);
  // Cutting -0.40 to a whole number gives a negative zero, which prints as "-0".
  if (betrag == "-0") betrag = "0";
  return true;
}

// Builds cXMLInhalt for ElsterCheck. The values go into program variables because the entries of
// QXELSTER.INI are expressions that read them, so each variable must be set before the entry using
// it is looked up. On false, fehler holds the text for the report.
bool ElsterDatenErmitteln(std::string& fehler) {
  const bool dauer = varWahr("TFTransferDauerfrist");
  const bool test = varWahr("tfTransferTestdaten");
  const Value ini = varWert("aElsterINI");
  const std::string monat = textVar("cMonat");
  varSetzen("cElsterJahr", Value(textVar("cJahr")));
  // The month wins; the quarter is used only when cMonat is blank.
  varSetzen("cElsterMonat", Value(!trim(monat).empty() ? monat : textVar("cQuartal")));
  // The box variables, the period and the positions are emptied before the checks, so nothing from
  // an earlier run shows up in the expressions.
  varSetzen("cUVABetrag", Value(""));
  varSetzen("cUVAKennzeichen", Value(""));
  varSetzen("cElsterSendung", Value(dauer ? "Umsatzsteuersondervorauszahlung" : "Umsatzsteuervoranmeldung"));
  varSetzen("cElsterZeitraum", Value(""));
  if (!dauer) {
    // Looked up after cElsterJahr and cElsterMonat have been set. For the Dauerfrist document the
    // period stays empty.
    const Value z = INIFind(ini, Value("XML"), "XML-ZEITRAUM");
    varSetzen("cElsterZeitraum", Value(textVon(z)));
  }
  varSetzen("cElsterPositionen", Value(""));

  // These four sender fields are mandatory; telephone and e-mail may stay blank.
  for (const char* n : {"cAbsenderName", "cAbsenderStr", "cAbsenderPLZ", "cAbsenderOrt"}) {
    if (trim(textVar(n)).empty()) {
      fehler = "Absender-Adesse nicht Vollst\x84ndig !";
      return false;
    }
  }
  // Office, district and distinguishing number need at least four characters each, the check digit
  // at least one. Whether they are digits is not tested.
  if (trim(textVar("cFaNr")).size() < 4 || trim(textVar("cFaBezirksnummer")).size() < 4 ||
      trim(textVar("cFaUnterschNr")).size() < 4 || trim(textVar("cFaPrueffziffer")).empty()) {
    fehler = "Finanzamt Ordnungsnr. falsch ! Mit F4 Vervollst\x84ndigen";
    return false;
  }
  // A PIN is demanded only when a certificate is chosen; without one the document goes out
  // unsigned.
  if (!trim(textVar("cZertifikatPfad")).empty() && trim(textVar("cPinEingabe")).empty()) {
    fehler = "PIN-Eingabe unvollst\x84ndig!";
    return false;
  }

  // Box 83, the advance payment: the return's header value UVA.VBT plus 69
  // minus 39.  A return without a numeric UVA.VBT is not filed (box 83
  // would be a guess).
  if (!dauer && !test) {
    const Value vbt = lang::isFunction("UVAFeld") ? lang::callFunction("UVAFeld", {Value("UVA.VBT")}) : Value();
    if (!vbt.isNumber()) {
      fehler = "Kz 83 nicht ermittelbar: UVA.VBT in [KOPF] der QXLISTEUVA.INI fehlt oder ist keine Zahl";
      return false;
    }
    // With UVA.VBT 1000, box 69 at 50 and box 39 at 200, box 83 becomes 850. It is computed afresh
    // from the header value and not from the old box 83, so repeated checks give the same result.
    uvaSetzen(83, 2, vbt.asDouble() + uva(69, 2) - uva(39, 2));
  }

  const std::string bemessung = textVar("cBemessung");
  std::string positionen;
  // Adds one position to the document. XML-DATENPOS is looked up again on each call, after both
  // variables are set, so that its expression yields the text for this box.
  auto anhaengen = [&](const std::string& kz, const std::string& betrag) {
    varSetzen("cUVAKennzeichen", Value(kz));
    varSetzen("cUVABetrag", Value(betrag));
    positionen += textVon(INIFind(ini, Value("XML"), "XML-DATENPOS")) + kCrLf;
  };
  if (!dauer) {
    for (int n = 1; n <= 99; ++n) {
      char k[8];
      std::snprintf(k, sizeof k, "%02d", n);
      // A box whose two-digit code occurs in cBemessung is filed with its base, any other with its
      // tax. Box 5 is searched as "05".
      const int spalte = bemessung.find(k) != std::string::npos ? 1 : 2;
      std::string betrag, kz;
      if (ElsterUVAWerte(n, spalte, betrag, kz)) anhaengen(kz, betrag);
    }
    // ElsterUVAWerte skips zero amounts, but a base in box 84 needs box 85 beside it, so the zero
    // is added by hand.
    if (uva(84, 1) != 0 && uva(85, 2) == 0) anhaengen("85", "0.00");
    // Box 83 is part of the document even when it is 0; the loop above would have left it out.
    if (uva(83, 2) == 0) anhaengen("83", "0.00");
  } else {
    const double jahr = zahlVon(varWert("nDauerFristJahr")), betrag = zahlVon(varWert("nDauerFristBetrag"));
    // The year must be positive, while an amount of 0 is accepted.
    if (jahr <= 0 || betrag < 0) {
      fehler = "Dauerfristverl\x84ngerung: Betrag/Jahr fehlt !";
      return false;
    }
    char j[16];
    std::snprintf(j, sizeof j, "%4.0f", jahr);
    // The year entered for the Dauerfrist replaces the year of the return set at the top.
    varSetzen("cElsterJahr", Value(std::string(j)));
    // The amount is cut, not rounded: 1234.99 is filed as "1234".
    anhaengen("38", str(std::trunc(betrag), 0));
  }
  // Must be set before XML-STRU is evaluated below, so that the frame of the document can take in
  // the positions.
  varSetzen("cElsterPositionen", Value(positionen));

  // Test data replace the document by a sample file, and QXELSTERDATEN.XML is not written. The
  // checks of sender, office number and PIN above still apply.
  if (test) {
    const std::string datei = textVar("cQXLaufwerk") + elsterOrdner().substr(textVar("cQXLaufwerk").size()) + "XML\\" +
                              (dauer ? "QXELSTER_BEISPIEL_SVZ.XML" : "QXELSTER_BEISPIEL_UVA.XML");
    varSetzen("cXMLInhalt", Value(QxMemoRead(datei)));
    return true;
  }
  // The entry is fetched unevaluated and evaluated here as a whole, because the result is needed
  // as an array with one element per line. Any other result leaves the document empty.
  const Value zeilen = lang::eval(INIFindOhne(ini, Value("XML"), "XML-STRU"));
  std::string dok;
  if (zeilen.isArray())
    for (const Value& z : zeilen.arr().items) dok += DOS2OEM(textVon(z)) + kCrLf;
  varSetzen("cXMLInhalt", Value(dok));
  QxStrfile(dok, firmaVerzeichnis() + "QXELSTERDATEN.XML", false);
  return true;
}

// Prepares a send: builds the data, opens the certificate, wraps the data in the transfer header
// and has the result checked. What ElsterSendDruck needs stays behind in cXMLInhalt,
// nZertifikatToken and tfElsterCheck. The return value is 3 on success and failure alike; the
// outcome is in tfElsterCheck.
int ElsterCheck() {
  // Cleared first, so that each early return below leaves sending locked.
  varSetzen("tfElsterCheck", Value(false));
  std::string fehler;
  if (!ElsterDatenErmitteln(fehler)) {
    elsterBericht(fehler);
    return 3;
  }
  einstellungen(varWert("aElsterDBI"));
  eric::PufferPaar puffer;
  // References, not copies: the new buffer number assigned to antwort further down has to land in
  // the pair itself.
  int& antwort = puffer.antwort;
  const int& ergebnis = puffer.ergebnis;
  varSetzen("cPublicKey", Value(""));
  const std::string pfad = trim(textVar("cZertifikatPfad"));
  const bool mitZertifikat = !pfad.empty();
  eric::Krypto krypto;
  if (mitZertifikat) {
    int handle = 0, pinSupport = 0;
    if (eric::EricGetHandleToCertificate(handle, pinSupport, pfad) != eric::kOk) {
      QxMsgBox("Zertifikat konnte nicht geladen werden!");
      return 3;
    }
    // The handle stays open after a completed check, since ElsterSendDruck signs with it; this
    // variable is how it gets there.
    varSetzen("nZertifikatToken", Value(handle));
    varSetzen("nPinEingabe", Value(pinSupport));
    krypto.zertifikat = handle;
    krypto.pin = trim(textVar("cPinEingabe"));
    krypto.abrufCode = textVar("cAbrufCode");
    const int c = eric::EricGetPublicKey(krypto, antwort);
    if (c != eric::kOk) {
      // The report is written before the handle is closed, and codes without a text of their own
      // close it silently.
      if (const std::string e = elsterZertifikatFehler(c); !e.empty()) elsterBericht(e);
      eric::EricCloseHandleToCertificate(handle);
      return 3;
    }
    varSetzen("cPublicKey", Value(eric::EricRueckgabepufferInhalt(antwort)));
    // The buffer held the public key. It is exchanged for an empty one so that the key does not
    // mix with the later answer.
    eric::EricRueckgabepufferFreigeben(antwort);
    antwort = eric::EricRueckgabepufferErzeugen();
  }
  const bool testModus = textVar("cTestModus") == "J";
  if (eric::EricCreateTH(textVar("cXMLInhalt"), "ElsterAnmeldung", "UStVA", mitZertifikat ? "send-Auth" : "send-NoSig",
                         testModus ? "700000004" : nullptr, hersteller("ID"), hersteller("NAME"),
                         hersteller("PRODUKT"), textVar("cPublicKey"), ergebnis) != eric::kOk) {
    elsterBericht("****Fehler****");
    return 3;
  }
  // From here on cXMLInhalt holds the document with its header, and this is what gets checked and
  // sent. A new check does not wrap it twice, because ElsterDatenErmitteln builds the data anew.
  varSetzen("cXMLInhalt", Value(eric::EricRueckgabepufferInhalt(ergebnis)));
  QxStrfile(textVar("cXMLInhalt"), firmaVerzeichnis() + "QXELSTERKOMPLETT.XML", false);
  // Fresh buffers for the check, as ergebnis still holds the whole document.
  puffer.erneuern();
  const std::string abruf = textVar("cAbrufCode");
  const int r = eric::EricBearbeiteVorgang(textVar("cXMLInhalt"), "UStVA_" + textVar("cJahr"), 2, nullptr,
                                           mitZertifikat ? &krypto : nullptr, mitZertifikat ? &abruf : nullptr,
                                           ergebnis, antwort);
  varSetzen("xReturn", Value(r));
  if (r == eric::kOk) {
    elsterBericht(std::string(testModus ? "Testmodus: " : "") + "Daten f\x81r den Transfer bereit gestellt.");
    // The only place that unlocks ElsterSendDruck.
    varSetzen("tfElsterCheck", Value(true));
  } else {
    const std::string a = elsterAntwort(eric::EricRueckgabepufferInhalt(ergebnis));
    varSetzen("cReturnText", Value(a));
    elsterBericht("****Fehler****" + (a.empty() ? std::string() : kCrLf + a));
  }
  return 3;
}

// Sends the document left by the last successful ElsterCheck without rebuilding it, so changes
// made in the mask since then are not in it. Returns 0 when no valid check exists, otherwise 3,
// whatever the outcome.
int ElsterSendDruck() {
  if (!varWahr("tfElsterCheck")) {
    QxMsgBox("Zuerst Elster-Check aufrufen oder Fehler vorhanden !");
    return 0;
  }
  // An old print file is removed first; otherwise the test after the send could open the PDF of an
  // earlier return.
  QxFErase(programmOrdner() + "ElsterPrint.pdf");
  eric::Druck druck{pdfPfad(), ""};
  // These two buffers are released by hand at the end, so no return may be added in between
  // without freeing them.
  const int antwort = eric::EricRueckgabepufferErzeugen(), ergebnis = eric::EricRueckgabepufferErzeugen();
  varSetzen("cReturnText", Value(""));
  const bool mitZertifikat = !trim(textVar("cZertifikatPfad")).empty();
  eric::Krypto krypto;
  krypto.zertifikat = static_cast<int>(zahlVon(varWert("nZertifikatToken")));
  krypto.pin = trim(textVar("cPinEingabe"));
  krypto.abrufCode = textVar("cAbrufCode");
  const std::string abruf = textVar("cAbrufCode");
  // Print settings, key data and retrieval code are passed only with a certificate; without one
  // all three are null.
  const int r = eric::EricBearbeiteVorgang(textVar("cXMLInhalt"), "UStVA_" + textVar("cJahr"), 38,
                                           mitZertifikat ? &druck : nullptr, mitZertifikat ? &krypto : nullptr,
                                           mitZertifikat ? &abruf : nullptr, ergebnis, antwort);
  varSetzen("xReturn", Value(r));
  if (r == eric::kOk) {
    elsterBericht(std::string(textVar("cTestModus") == "J" ? "Testmodus: " : "") + "Daten erfolgreich transferiert");
    if (Qxfile(programmOrdner() + "ElsterPrint.pdf")) QxRunStart(programmOrdner() + "ElsterPrint.pdf");
  } else {
    // The error text is taken from antwort here, whereas ElsterCheck reads it from ergebnis.
    const std::string a = elsterAntwort(eric::EricRueckgabepufferInhalt(antwort));
    varSetzen("cReturnText", Value(a));
    elsterBericht("****Fehler****" + kCrLf + "Code " + std::to_string(r) + " " + (a.empty() ? "" : kCrLf + a));
    // A failed send uses up the check: the clerk has to run ElsterCheck again, which also opens a
    // new certificate handle.
    varSetzen("tfElsterCheck", Value(false));
  }
  eric::EricRueckgabepufferFreigeben(antwort);
  eric::EricRueckgabepufferFreigeben(ergebnis);
  // Closes the handle that ElsterCheck opened, after success and failure alike.
  if (mitZertifikat) eric::EricCloseHandleToCertificate(krypto.zertifikat);
  return 3;
}

// Turns the library's XML answer into an array of {number, name}. The function name contained in
// the text decides which number tag is read; a text with neither name gives an empty array. It
// works line by line, so number and name must stand on separate lines, the number first. A
// BuFaNummer line with 2801 followed by a Name line with Musterstadt gives {"2801",
// "Musterstadt"}.
Value ElsterTabFill(const std::string& text) {
  Value liste = Value::newArray();
  const bool laender = text.find("EricHoleFinanzamtLandNummern") != std::string::npos;
  if (!laender && text.find("EricHoleFinanzaemter") == std::string::npos) return liste;
  const std::string tag = laender ? "FinanzamtLandNummer" : "BuFaNummer";
  auto ohne = [](std::string s, const std::string& was) {
    // Removes every occurrence; was must not be empty, or the loop would not end.
    for (std::size_t p; (p = s.find(was)) != std::string::npos;) s.erase(p, was.size());
    return s;
  };
  std::string rest = text, nummer;
  // Only lines closed by CR LF are read; a remainder without one is ignored.
  for (std::size_t p; (p = rest.find(kCrLf)) != std::string::npos;) {
    const std::string zeile = rest.substr(0, p);
    rest = rest.substr(p + 2);
    if (zeile.find("<" + tag + ">") != std::string::npos) {
      nummer = trim(ohne(ohne(ohne(zeile, "<" + tag + ">"), "</" + tag + ">"), "\t"));
      if (laender) {
        // State numbers are reduced to their digits; office numbers are kept as they stand.
        std::string z;
        for (char c : nummer)
          if (c >= '0' && c <= '9') z += c;
        nummer = z;
      }
    } else if (zeile.find("<Name>") != std::string::npos) {
      const std::string name = trim(ohne(ohne(ohne(zeile, "<Name>"), "</Name>"), "\t"));
      // The entry is added when the name arrives, with the number remembered from the line before
      // it.
      liste.arr().items.push_back(Value::array({Value(OEM2DOS(nummer)), Value(OEM2DOS(name))}));
    }
  }
  return liste;
}

// Makes text fit for XML by replacement rather than by entities: & becomes +, quotes and angle
// brackets are dropped. A & B "C" becomes A + B C.
std::string Text2XML(const std::string& text) {
  std::string r;
  for (char c : text) {
    if (c == '&') r += '+';
    else if (c != '\'' && c != '"' && c != '<' && c != '>') r += c;
  }
  return r;
}

namespace {

// One step of the tax-office lookup: the list shown over kto's records as
// row numbers; the chosen entry or 0.
std::size_t auswahl(const std::string& liste, const Value& fa) {
  table::WorkArea* kto = table::areaByAlias("KTO");
  if (!kto || !lang::isFunction("QXSUCHE")) return 0;
  table::selectArea(kto->number());
  // Order 0 is the natural record order, so the record number of the chosen row equals its
  // position in the list.
  kto->setOrder(0);
  kto->goTop();
  lang::callFunction("QXSUCHE", {Value(liste), Value("KTO")});
  if (lkey() == 27) return 0;
  const std::size_t n = static_cast<std::size_t>(kto->recno());
  // KTO can have more records than the list has entries; a row beyond the list counts as no
  // choice.
  return fa.isArray() && n >= 1 && n <= fa.arr().items.size() ? n : 0;
}

// n must be a non-zero result of auswahl for the same list, since it is not checked again.
std::string nummerVon(const Value& fa, std::size_t n) { return textVon(fa.arr().items[n - 1].arr().items[0]); }

}  // namespace

// Two lists in a row: first the state, then the offices of that state. aFa holds the list on
// display and is overwritten for the second step. Cancelling either list leaves cFaNr as it was.
int ElsterFinanzAmt() {
  // Takes over the buffer and frees it on both paths, which is why a new one is created before the
  // second query.
  auto holen = [](int code, int puffer, std::string& text) {
    if (code != eric::kOk) {
      elsterBericht("****Fehler****" + std::to_string(code));
      eric::EricRueckgabepufferFreigeben(puffer);
      return false;
    }
    text = eric::EricRueckgabepufferInhalt(puffer);
    eric::EricRueckgabepufferFreigeben(puffer);
    return true;
  };
  int p = eric::EricRueckgabepufferErzeugen();
  std::string t;
  if (!holen(eric::EricHoleFinanzamtLandNummern(p), p, t)) return 3;
  varSetzen("aFa", ElsterTabFill(trim(t)));
  std::size_t n = auswahl("FI ELSTER", varWert("aFa"));
  if (n == 0) return 3;
  varSetzen("cNr", Value(nummerVon(varWert("aFa"), n)));
  p = eric::EricRueckgabepufferErzeugen();
  if (!holen(eric::EricHoleFinanzaemter(textVar("cNr"), p), p, t)) return 3;
  varSetzen("aFa", ElsterTabFill(trim(t)));
  n = auswahl("FI ELSTER 2", varWert("aFa"));
  if (n == 0) return 3;
  varSetzen("cFaNr", Value(nummerVon(varWert("aFa"), n)));
  return 3;
}

// The version answer is written to a file and opened with the program registered for it; the
// buffer is freed whether or not the query worked.
int ElsterVersion() {
  const int p = eric::EricRueckgabepufferErzeugen();
  if (eric::EricVersion(p) != eric::kOk) {
    QxMsgBox("Funktion nicht ausf\x81hrbar!");
  } else {
    const std::string datei = firmaVerzeichnis() + "QXELSTERVERSION.XML";
    QxStrfile(eric::EricRueckgabepufferInhalt(p), datei, false);
    QxRunStart(datei);
  }
  eric::EricRueckgabepufferFreigeben(p);
  return 0;
}

// Choices 1 and 3 select the UVA, 2 and 4 the Dauerfrist; 3 and 4 use test data. Any other answer,
// including a cancelled menu, keeps the present setting.
int ElsterDauerFrist() {
  const Value a = lang::isFunction("QXMENU") ? lang::callFunction("QXMENU", {Value("FI ELSTER")}) : Value();
  const std::string k = trim(textVon(a));
  auto art = [](bool uva, bool dauer, bool test) {
    varSetzen("TFTransferUVA", Value(uva));
    varSetzen("TFTransferDauerfrist", Value(dauer));
    varSetzen("tfTransferTestdaten", Value(test));
    // Test data force the test mode. Going back to real data does not switch it off again; that
    // takes ElsterTestModus.
    if (test) varSetzen("cTestModus", Value("J"));
  };
  if (k == "1") art(true, false, false);
  else if (k == "2") art(false, true, false);
  else if (k == "3") art(true, false, true);
  else if (k == "4") art(false, true, true);
  return 3;
}

// Toggles the test mode between "J" and blank, except with test data, where it is held at "J".
int ElsterTestModus() {
  if (varWahr("tfTransferTestdaten")) {
    varSetzen("cTestModus", Value("J"));
    QxMsgBox("Sendung von Testdaten nur im Testmodus!");
  } else {
    varSetzen("cTestModus", Value(textVar("cTestModus") == "J" ? " " : "J"));
  }
  return 3;
}

std::string ElsterTestModusText() {
  std::string t;
  if (varWahr("tfTransferTestdaten")) t = "Testdaten / ";
  if (textVar("cTestModus") == "J") {
    if (t.empty()) t = "       ";
    t += "Testmodus";
  }
  return t;
}

std::string ElsterDatenTransfer() {
  if (varWahr("TFTransferUVA")) return "        UVA-Daten";
  if (varWahr("TFTransferDauerfrist")) return " Dauerfristverl\x84ngerung";
  return "";
}

int ElsterZertifikatWahl() {
  const Value ms = varWert("ms_button");
  // The file dialog opens only for this key or mouse button; for anything else the call returns 0
  // and changes nothing.
  if (lkey() != -6 && !(ms.isNumber() && ms.asInt() == 3)) return 0;
  const Value r = lang::isFunction("FileBrowser_Open")
                      ? lang::callFunction("FileBrowser_Open", {Value("*.PFX"), Value("Elster-Zertifikat w\x84hlen")})
                      : Value();
  std::string pfad;
  if (r.isText()) pfad = r.text();
  else if (r.isArray() && r.arr().items.size() == 1) pfad = textVon(r.arr().items[0]);
  if (!trim(pfad).empty()) {
    varSetzen("cZertifikatPfad", Value(pfad));
    return 3;
  }
  QxMsgBox("Bitte nur das Zertifikat ausw\x84hlen!");
  return 0;
}

// Evaluates the right-hand side of each line in the section and joins the results without a
// separator.
std::string ElsterINIDaten(const std::string& sektion) {
  const Value zeilen = INIFindAlle(varWert("aElsterINI"), sektion);
  std::string t;
  if (zeilen.isArray())
    for (const Value& z : zeilen.arr().items) t += textVon(lang::eval(INIWertRechts(textVon(z))));
  return t;
}

// Runs the whole dialog. The private variables declared here are the shared state of the other
// functions, which the mask calls while it is open, so they must exist before QXEMASK starts.
// Afterwards the report is written, the library closed and, unless Esc was pressed, the clerk's
// settings saved.
int Elster() {
  lang::PrivateScope scope;
  const Value firma = varWert("aINIFirma");
  const Value exakt = firma.isArray() ? INIFind(firma, Value("PARAMETER"), "PASSWORT-EXACT") : Value("");
  const Value ini = INIRead(elsterOrdner() + "INI\\QXELSTER.INI");
  if (!ini.isArray() || ini.arr().items.empty()) {
    QxMsgBox("Elster-INI nicht vorhanden!");
    return 0;
  }
  lang::declarePrivate("aElsterINI", ini);
  const Value d = INIRead("QXELSTER.DBI");
  // A missing settings file becomes an empty array, so the lookups and the later INISet have an
  // array to work on.
  lang::declarePrivate("aElsterDBI", d.isArray() ? d : Value::newArray());
  lang::declarePrivate("hDLL", Value());
  {
    Value h;
    // A failed load does not end the dialog; it opens with tfElsterModul false and a report saying
    // that the module is not ready.
    const bool ok = ElsterInit(h);
    lang::setVariable("hDLL", ok ? h : Value());
    lang::declarePrivate("tfElsterModul", Value(ok));
  }
  auto d2 = [&](const char* s, const char* k) { return Value(textVon(dbi(s, k))); };
  lang::declarePrivate("cAbsenderName", d2("ABSENDER", "NAME"));
  lang::declarePrivate("cAbsenderStr", d2("ABSENDER", "STR"));
  lang::declarePrivate("cAbsenderPLZ", d2("ABSENDER", "PLZ"));
  lang::declarePrivate("cAbsenderOrt", d2("ABSENDER", "ORT"));
  lang::declarePrivate("cAbsenderTel", d2("ABSENDER", "TEL"));
  lang::declarePrivate("cAbsenderEMAIL", d2("ABSENDER", "EMAIL"));
  lang::declarePrivate("cFaNr", d2("FINANZAMT", "NR"));
  lang::declarePrivate("cFaBezirksnummer", d2("FINANZAMT", "BEZIRK"));
  lang::declarePrivate("cFaUnterschNr", d2("FINANZAMT", "UNTERSCHNR"));
  lang::declarePrivate("cFaPrueffziffer", d2("FINANZAMT", "PRUEFFZIFFER"));
  lang::declarePrivate("cZertifikatPfad", d2("ELSTER", "ZERTIFIKAT"));
  lang::declarePrivate("TFTransferUVA", Value(true));
  lang::declarePrivate("TFTransferDauerfrist", Value(false));
  lang::declarePrivate("tfTransferTestdaten", Value(false));
  // Each dialog starts in test mode; a real transfer has to be switched on by the clerk.
  lang::declarePrivate("cTestModus", Value("J"));
  lang::declarePrivate("nDauerFristJahr", Value(0));
  lang::declarePrivate("nDauerFristBetrag", Value(0));
  // The PIN is neither read from the settings nor saved with them, so it is entered anew in each
  // dialog.
  lang::declarePrivate("cPinEingabe", Value(std::string(20, ' ')));
  lang::declarePrivate("cAbrufCode", Value(""));
  lang::declarePrivate("cBemessung", Value(textVon(INIFind(ini, Value("PARAMETER"), "BEMESSUNG"))));
  lang::declarePrivate("tfElsterCheck", Value(false));
  // The literal is split after \x9A because the following b and e are hex digits and would be read
  // as part of the escape.
  lang::declarePrivate("mReport", Value(std::string("\x9A") + "bertragungs-Modul " +
                                        (varWahr("tfElsterModul") ? "" : "nicht ") + "bereit !" + kCrLf));
  lang::declarePrivate("cXMLInhalt", Value(""));
  lang::declarePrivate("cPublicKey", Value(""));
  lang::declarePrivate("nZertifikatToken", Value(0));
  lang::declarePrivate("nPinEingabe", Value(0));
  lang::declarePrivate("cReturnText", Value(""));
  lang::declarePrivate("xReturn", Value(0));

  // From 2007 on, 51 is part of 35/36 and 97 of 95/98.
  if (textVar("cJahr") >= "2007") {
    // A base of 100 in box 35 and 40 in box 51 gives 140 in box 35. Clearing 51 and 97 afterwards
    // is essential: aUVA is changed in place, and a second opening of the dialog would otherwise
    // add them again.
    uvaSetzen(35, 1, uva(35, 1) + uva(51, 1));
    uvaSetzen(36, 2, uva(36, 2) + uva(51, 2));
    uvaSetzen(95, 1, uva(95, 1) + uva(97, 1));
    uvaSetzen(98, 2, uva(98, 2) + uva(97, 2));
    for (int n : {51, 97}) {
      uvaSetzen(n, 1, 0);
      uvaSetzen(n, 2, 0);
    }
  }
  // Without a saved office number all four parts are taken from the company's variables together,
  // so that parts of two different numbers are not mixed.
  if (trim(textVar("cFaNr")).empty()) {
    lang::setVariable("cFaNr", Value(textVar("cFinanzAmtNr")));
    lang::setVariable("cFaBezirksnummer", Value(textVar("cBEZIRKNR")));
    lang::setVariable("cFaUnterschNr", Value(textVar("cUNTERNR")));
    lang::setVariable("cFaPrueffziffer", Value(textVar("cPZIFFER")));
  }

  lang::setVariable("n_lkey", Value(0));
  passwortExakt(Value("ON"));
  // Puts the former PASSWORT-EXACT back when the function is left, also by an exception.
  struct Zurueck {
    Value e;
    ~Zurueck() { passwortExakt(e); }
  } zurueck{exakt};
  if (lang::isFunction("QXEMASK"))
    lang::callFunction("QXEMASK", {Value("FI ELSTER"),
                                   Value("/ESC=on /T<Daten\x81" "bertragung Online per Elster-TeleModul + Druck/T>")});
  // Read directly after the mask, before later calls can change the last key.
  const bool esc = lkey() == 27;

  QxStrfile(varText("cp_datum") + " " + kCrLf + textVar("mReport"), firmaVerzeichnis() + "QXELSTERREPORT.DAT", false);
  // Has to run while hDLL, the certificate path and the token are still declared.
  Elsterclose();
  if (!esc) {
    // Starts from the settings as loaded, so sections that the mask does not show, such as PROXY,
    // are kept. The keys must match those read at the start.
    Value s = varWert("aElsterDBI");
    auto p = [&](const char* sek, const char* k, const char* v) { s = INISet(s, Value(sek), k, Value(textVar(v))); };
    p("ABSENDER", "NAME", "cAbsenderName");
    p("ABSENDER", "STR", "cAbsenderStr");
    p("ABSENDER", "PLZ", "cAbsenderPLZ");
    p("ABSENDER", "ORT", "cAbsenderOrt");
    p("ABSENDER", "TEL", "cAbsenderTel");
    p("ABSENDER", "EMAIL", "cAbsenderEMAIL");
    p("FINANZAMT", "NR", "cFaNr");
    p("FINANZAMT", "BEZIRK", "cFaBezirksnummer");
    p("FINANZAMT", "UNTERSCHNR", "cFaUnterschNr");
    p("FINANZAMT", "PRUEFFZIFFER", "cFaPrueffziffer");
    p("ELSTER", "ZERTIFIKAT", "cZertifikatPfad");
    INIWrite(s, "QXELSTER.DBI");
  }
  return 0;
}

}  // namespace qx::fibu::listen

namespace {

using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;
namespace listen = qx::fibu::listen;

QX_FUNCTION(Elster) { return Value(listen::Elster()); }
QX_FUNCTION(ElsterInit) {
  Value h;
  const bool ok = listen::ElsterInit(h);
  // The caller's variable receives the marker on success and an empty value on failure, so it can
  // be tested afterwards.
  if (args.isByRef(0)) args.ref(0) = ok ? h : Value();
  return Value(ok);
}
QX_FUNCTION(Elsterclose) { return Value(listen::Elsterclose()); }
QX_FUNCTION(ElsterVersion) { return Value(listen::ElsterVersion()); }
QX_FUNCTION(ElsterCheck) { return Value(listen::ElsterCheck()); }
QX_FUNCTION(ElsterSendDruck) { return Value(listen::ElsterSendDruck()); }
QX_FUNCTION(ElsterFinanzAmt) { return Value(listen::ElsterFinanzAmt()); }
QX_FUNCTION(ElsterTabFill) { return listen::ElsterTabFill(textOr(args[0])); }
QX_FUNCTION(ElsterDauerFrist) { return Value(listen::ElsterDauerFrist()); }
QX_FUNCTION(ElsterTestModus) { return Value(listen::ElsterTestModus()); }
QX_FUNCTION(ElsterTestModusText) { return Value(listen::ElsterTestModusText()); }
QX_FUNCTION(ElsterDatenTransfer) { return Value(listen::ElsterDatenTransfer()); }
QX_FUNCTION(EHGFarbe) {
  Value t;
  // The variable exists only while the dialog runs; outside it, or without test data, the colour
  // is "01".
  qx::lang::tryGetVariable("tfTransferTestdaten", t);
  return Value(t.isLogical() && t.isTrue() ? "06" : "01");
}
QX_FUNCTION(ElsterZertifikatWahl) { return Value(listen::ElsterZertifikatWahl()); }
QX_FUNCTION(ElsterINIDaten) { return Value(listen::ElsterINIDaten(textOr(args[0]))); }
QX_FUNCTION(ElsterDatenErmitteln) {
  std::string f;
  const bool ok = listen::ElsterDatenErmitteln(f);
  // The error text goes back by reference and is empty on success.
  if (args.isByRef(0)) args.ref(0) = Value(f);
  return Value(ok);
}
QX_FUNCTION(ElsterUVAWerte) {
  std::string b, k;
  // A missing position becomes 0, which matches no box and gives false; a missing column means the
  // tax.
  const bool ok = listen::ElsterUVAWerte(static_cast<int>(intOr(args[0], 0)), static_cast<int>(intOr(args[1], 2)), b, k);
  // Amount and code are handed back only on success; otherwise the caller's variables keep their
  // old content.
  if (ok && args.isByRef(2)) args.ref(2) = Value(b);
  if (ok && args.isByRef(3)) args.ref(3) = Value(k);
  return Value(ok);
}
QX_FUNCTION(Text2XML) { return Value(listen::Text2XML(textOr(args[0]))); }

}  // namespace
