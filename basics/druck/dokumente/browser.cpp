// The document browser of one partner and its action dispatcher.
//
// QXTEXT(p_art, p_artkenn, cIniDatei) is called by name from menu codes and
// masks: it reads the template INI, declares the browser's privates (see
// dokumente.h) and runs the form qxwin_wtext.msk when the mask file exists,
// else the classic search list "WTEXT".  Their keys call upr_wtext(nKey),
// which runs wtext_funct under an error trap (unless the command line holds
// "/KEYFEHLER"); wtext_funct declares the action's privates, chooses the
// template list and the office binding and dispatches:
//
//   28 F1   new document (template list not empty)
//   -2 F3   change the entry
//   -1 F2   open the document (EX, SO, TX, or a template number with templates)
//   -5 F6   print the note (kinds whose number is 0)
//   -4 F5   delete after "LOESCHEN" answered "JA", then renumber
//   -8 F9   all documents of all partners
//
// Every action ends with WTEXT selected and its order restored; result 1.
#include "basics/druck/dokumente/aktionen.h"
#include "basics/druck/dokumente/dokumente.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::dokumente {

namespace {

constexpr std::string_view kFormular = "qxwin_wtext.msk";

bool formModus() {
  const Value f = var("lWTextFormular");
  return f.isLogical() && f.logical();
}

std::string firmaSchalter(std::string_view key) {
  return INIFindUpper(var("aINIFirma"), Value("PARAMETER"), key);
}

// Form variable 6: the binding chosen in the form.
std::string formVariable6() {
  const Value a = var("aMSKVariablen");
  if (!a.isArray() || a.arr().items.size() < 6 || !a.arr().items[5].isText()) return {};
  return trim(a.arr().items[5].text());
}
void formVariable6Setzen(const std::string& v) {
  Value a = var("aMSKVariablen");
  if (a.isArray() && a.arr().items.size() >= 6) a.arr().items[5] = Value(v);
}

std::string bindungWaehlen() {
  if (formModus()) {
    const std::string v6 = upper(formVariable6());
    const bool marke = Qxfile(text("cQXTemp") + "WINWORD.OLD");
    if ((v6.empty() || v6 == "WORD") && !marke) {
      formVariable6Setzen("WORD");
      return "WORD";
    }
    if (v6 == "OPEN" && !marke) return "OPEN";
    if ((v6.empty() || v6 == "WORD" || v6 == "OPEN") && marke) return "OLD";
    return "WORD";
  }
  const bool wordAus = firmaSchalter("WINWORD") == "OFF";
  const bool offen = firmaSchalter("OPENOFFICE") == "ON";
  if (wordAus && !offen) return "OLD";
  if (wordAus && offen) return "OPEN";
  return "WORD";
}

void vorlagenWaehlen() {
  const Value ini = var("aWText");
  Value v;
  if (formModus()) v = INIFind(ini, Value("PARAMETER"), "VORLAGE-" + formVariable6());
  if (!v.isArray() || v.arr().items.empty()) v = INIFind(ini, Value("PARAMETER"), "VORLAGE");
  setzen("aVorlage", v);
}

}  // namespace

long long vorlagenAnzahl() {
  const Value v = var("aVorlage");
  return v.isArray() ? static_cast<long long>(v.arr().items.size()) : 0;
}
std::string vorlageName(long long n) {
  const Value v = var("aVorlage");
  if (!v.isArray() || n < 1 || n > static_cast<long long>(v.arr().items.size())) return {};
  const Value& e = v.arr().items[static_cast<std::size_t>(n - 1)];
  return e.isText() ? e.text() : std::string();
}

void QXTEXT(const std::string& pArt, const std::string& pArtkenn, const std::string& cIniDatei) {
  const bool formular = Qxfile(std::string(kFormular));
  lang::PrivateScope scope;
  lang::declarePrivate("p_art", Value(pArt));
  lang::declarePrivate("p_artkenn", Value(pArtkenn));
  lang::declarePrivate("lWTextFormular", Value(formular));
  lang::declarePrivate("cAnbindung", Value(std::string()));
  lang::declarePrivate("aWText", INIRead(cIniDatei));
  lang::declarePrivate("cPersAlias", Value(WText_GetPers()));
  lang::declarePrivate("nPersIndex", Value(static_cast<long long>(WText_GetPersIndex())));
  lang::declarePrivate("cWTArt", Value(pArt));
  lang::declarePrivate("cWTArtKenn", Value(pArtkenn));
  lang::declarePrivate("aWTEXTDIR", WTEXT_DefDir());
  lang::declarePrivate("aVorlage", Value());
  lang::declarePrivate("c_mdat", Value());
  const std::string ini = text("cQXLaufwerk") + text("cQXVerzeichniss") + cIniDatei;
  if (cIniDatei.empty() || !Qxfile(ini)) {
    meldung(ini + " nicht gefunden");
    return;
  }
  lang::setVariable("aVorlage", INIFind(var("aWText"), Value("PARAMETER"), "VORLAGE"));
  lang::setVariable("c_mdat", INIFind(var("aWText"), Value("PARAMETER"), "ALIAS"));
  opendbf("QXWTEXT_");
  opendbf("QXWTEXT");
  if (formular) {
    lang::declarePrivate("aDokuStufe", Value::array({Value("Niedrig"), Value("Mittel"), Value("Hoch"), Value("Keine")}));
    std::vector<Value> farben;
    for (long long f : {2, 28, 4, 3, 8, 6, 5, 1, 9}) farben.emplace_back(f);
    lang::declarePrivate("aDokuStufeFarbe", Value::array(std::move(farben)));
    lang::declarePrivate("cDOKUSTUFE", Value("3"));
    lang::declarePrivate("cDokStufe", Value(" "));
    lang::declarePrivate("okStufe", Value(lang::typeOf("WTEXT->STUFE") == "C"));
    if (table::areaByAlias("PW")) {
      if (lang::typeOf("PW->DOKU_STUFE") == "C") {
        const Value s = QXSEEK("PW", 1, var("CP_SBNR"), Value("PW->DOKU_STUFE"));
        if (s.isText() && s.text() != kEofMarker && !trim(s.text()).empty()) lang::setVariable("cDOKUSTUFE", s);
      }
      if (lang::typeOf("PW->DOK_STUFE") == "C") {
        const Value s = QXSEEK("PW", 1, var("CP_SBNR"), Value("PW->DOK_STUFE"));
        if (s.isText() && s.text() != kEofMarker) lang::setVariable("cDokStufe", s);
      }
    }
    lang::callFunction("QXPROJEKT", {Value(std::string(kFormular))});
  } else {
    QXSEEK("WTEXT", 1, Value(pArt + pArtkenn));
    table::selectArea(std::string_view("WTEXT"));
    lang::callFunction("QXSUCHE", {Value("WTEXT"), Value("WTEXT")});
  }
  lang::callFunction("closedbf", {Value("WTEXT")});
  lang::callFunction("closedbf", {Value("DBTWTEXT")});
}

long long wtext_funct(long long taste) {
  lang::PrivateScope scope;
  lang::declarePrivate("MVS_ein", Value(taste));
  for (const char* n : {"cWinMemo", "Adr", "cWinDoc", "cWinVorl", "nVorlNr", "cTempFile"}) lang::declarePrivate(n, Value());
  lang::declarePrivate("cLadrPosNr", Value(std::string(4, ' ')));
  vorlagenWaehlen();
  lang::setVariable("cAnbindung", Value(bindungWaehlen()));
  lang::declarePrivate("CRLF", Value(std::string("\r\n")));
  table::selectArea(std::string_view("WTEXT"));
  table::WorkArea& w = wtext();
  const int letzteOrdnung = w.order();
  w.setOrder(1);
  struct Zurueck {
    int ordnung;
    ~Zurueck() {
      table::selectArea(std::string_view("WTEXT"));
      if (table::WorkArea* a = table::areaByAlias("WTEXT")) a->setOrder(ordnung);
    }
  } zurueck{letzteOrdnung};

  const std::string fart = feld(w, "FART");
  const bool sonder = fart == "EX" || fart == "SO" || fart == "TX";
  if (taste == 28 && vorlagenAnzahl() > 0) {
    neuesDokument();
  } else if (taste == -2) {
    eintragAendern();
  } else if (taste == -1 && !w.eof() && (sonder || (val(fart) > 0 && vorlagenAnzahl() > 0))) {
    WText_DokumentOeffnen();
  } else if (taste == -5 && !w.eof() && val(fart) == 0) {
    notizDrucken();
  } else if (taste == -4 && !w.eof()) {
    const Value a = lang::callFunction("QXMENU", {Value("LOESCHEN")});
    if (a.isText() && trim(a.text()) == "JA") {
      WText_EintragLoeschen();
      WText_Neusortierung();
    }
  } else if (taste == -8) {
    if (lang::isFunction("WText_AlleDokumenteAnzeigen")) lang::callFunction("WText_AlleDokumenteAnzeigen", {});
  }
  return 1;
}

long long upr_wtext(long long taste) {
  if (text("CP_START").find("/KEYFEHLER") != std::string::npos) {
    wtext_funct(taste);
    return 1;
  }
  QxBefehlok("wtext_funct(" + std::to_string(taste) + ")");
  return 1;
}

}  // namespace qx::dokumente

namespace {

using qx::lang::Value;
namespace d = qx::dokumente;
using qx::lang::args::textOr;

long long zahl(const Value& v) { return v.isNumber() ? v.asInt() : 0; }

QX_FUNCTION(QXTEXT) {
  d::QXTEXT(textOr(args[0]), textOr(args[1]), textOr(args[2]));
  return Value();
}
QX_FUNCTION(upr_wtext) { return Value(d::upr_wtext(zahl(args[0]))); }
QX_FUNCTION(wtext_funct) { return Value(d::wtext_funct(zahl(args[0]))); }

}  // namespace
