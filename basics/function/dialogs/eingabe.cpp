// The input box as a form (see eingabe.h).
#include "basics/function/dialogs/eingabe.h"
#include "basics/function/dialogs/gui_boxes.h"

#include <algorithm>
#include <string>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/dialogs/msgbox.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "platform/gui/runtime.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::dialogs {

const std::string& eingabeMaskText() {
  static const std::string text = [] {
    const char* const lines[] = {
        "QxEingabe",
        "",
        "[HAUPTMASKE]",
        "Version     = \"2016.02\"",
        "Schrift     = nSchrift",
        "PosSize     = if(nMaskenBreite>100,{{0,0},{90,13+nP_EingabeHoehe},\"/H/V\"},"
        "{{0,0},{nMaskenBreite,7+nP_EingabeHoehe},\"/H/V\"})",
        ":Title      = ctitel",
        ":maxButton       =.f.",
        ":minButton       =.f.",
        ":border          = 4",
        "ICON             = val(right(cQXFirma,1))-1",
        "",
        "FocusFarbe       = 6",
        "",
        "Sonstiges     = {{\"|yRECHTS \",1},;",
        "                 {\"|yLINKS\",1},;",
        "                 {\"|xOBEN\",0.5},;",
        "                 {\"|xUNTEN\",0.5},;",
        "                 {\"|xKOPF /VONUNTEN\",2},;",
        "                 {\"|xFUSS /VONUNTEN\",2},;",
        "                 {\"|yRRAND /VONRECHTS /A\",3},;",
        "                 {\"|y1\",nLgFeldText+2}}",
        ":VerAenderbar    = .f.",
        "Keyboard    = {if(nP_EingabeHoehe>0,xbeK_F+10,xbeK_RETURN),'{n_lkey:=0,oProjekt:Ende:=.t.}'}",
        "[EINGABEFELD]",
        "OBJEKT      = if(nP_EingabeHoehe>0,\"DEAKTIV\",\"SLE\")",
        "PosSize     = {{0,0},{0,1.1},\"/O |y1 |>yRRAND\",{0,-0.5,0,0}}",
        "EINGABEFELD = xFeld",
        ":nflg       = nFeldLaenge",
        ":nKomma     = nNachKomma",
        "Farbe-Schrift = nFarbeSchrift",
        ":cPict      = cP_Pict",
        "",
        "[EINGABEFELDMLE]",
        "OBJEKT      = if(nP_EingabeHoehe>0,\"MLEDIT\",\"DEAKTIV\")",
        "PosSize     = {{0,0},{0,0},\"|xKOPF |>xOBEN |y1 |>yRRAND\"}",
        "EINGABEFELD = xFeld",
        "",
        "[TEXT]",
        "OBJEKT      = \"STATIC\"",
        "PosSize     = {{0,0},{0,0},\"|xFUSS |>xOBEN |yLINKS |>y1\"}",
        "CAPTION     = cFeldText",
        "",
        "[FUSS]",
        "OBJEKT  = \"STATIC\"",
        "PosSize     = {{0,0},{0,0},\"|xUNTEN |>xFUSS\"}",
        "",
        "GraTabPB    = {\"/FIX /HOEHE=2\",nil,;",
        "              {'\"Abbruch\"', 12,'\"ESC\"',3,'xbeK_ESC','(n_lKey:=27,oProjekt:ende:=.t.)'},;",
        "              {'\"Ende\"',    12,'\"F10\"',3,'xbeK_F+10','(n_lKey:=-9,oProjekt:ende:=.t.)'}}",
        "",
        "",
    };
    std::string out;
    for (const char* l : lines) out += std::string(l) + "\r\n";
    return out;
  }();
  return text;
}

int eingabeWidth(int labelLength, int fieldLength, int given) {
  if (given != 0) return given;
  return std::max(40, labelLength + 2 + fieldLength + 2);
}

Value QxEingabe(Value xFeld, Value cFeldText, Value nFeldLaenge, Value nNachKomma, Value nMaskenBreite, Value cTitel,
                Value nSchrift, Value nFarbeSchrift, Value cP_Pict) {
  if (xFeld.isNil()) xFeld = Value(std::string(30, ' '));
  if (!cFeldText.isText()) cFeldText = Value("Eingabe");
  if (nFeldLaenge.isNil()) nFeldLaenge = Value(0);
  if (nNachKomma.isNil()) nNachKomma = Value(2);
  if (nMaskenBreite.isNil()) nMaskenBreite = Value(0);
  if (!cTitel.isText()) cTitel = Value("Eingabe");
  if (nSchrift.isNil()) nSchrift = Value(17);
  if (nFarbeSchrift.isNil()) nFarbeSchrift = Value(10);
  if (cP_Pict.isNil()) cP_Pict = Value("");
  long long height = 0;
  if (nFeldLaenge.isArray()) {
    const auto& it = nFeldLaenge.arr().items;
    height = it.size() > 1 && it[1].isNumber() ? it[1].asInt() : 0;
    nFeldLaenge = it.empty() ? Value(0) : it[0];
  }
  long long length = nFeldLaenge.isNumber() ? nFeldLaenge.asInt() : 0;
  if (xFeld.isNumber()) {
    if (length == 0) length = 12;
  } else if (xFeld.isText()) {
    if (length == 0) length = 30;
  } else {
    runPlainMessageBox("Falsche Variable (Num oder Char) !");
    return Value();
  }
  const int label = static_cast<int>(cFeldText.text().size());
  const int width = eingabeWidth(label, static_cast<int>(length),
                                 nMaskenBreite.isNumber() ? static_cast<int>(nMaskenBreite.asInt()) : 0);

  lang::PrivateScope scope;
  lang::declarePrivate("xFeld", xFeld);
  lang::declarePrivate("cFeldText", cFeldText);
  lang::declarePrivate("nFeldLaenge", Value(length));
  lang::declarePrivate("nNachKomma", nNachKomma);
  lang::declarePrivate("nMaskenBreite", Value(width));
  lang::declarePrivate("cTitel", cTitel);
  lang::declarePrivate("nSchrift", nSchrift);
  lang::declarePrivate("nFarbeSchrift", nFarbeSchrift);
  lang::declarePrivate("cP_Pict", cP_Pict);
  lang::declarePrivate("nLgFeldText", Value(label + 2));
  lang::declarePrivate("nP_EingabeHoehe", Value(height));
  ensureLastKeyPublic();
  ActiveWindowBack activeBack;
  gui::logShown("InputBox: " + cFeldText.text());

  const bool own = (Qxfile("QXPROJEKT_EINGABE.MSK") && Qxfile("QXPROJEKT_EINGABE_VORLAGE.MSK")) ||
                   (Qxfile("..\\PUBLIC_MSK\\QXPROJEKT_EINGABE.MSK") &&
                    Qxfile("..\\PUBLIC_MSK\\QXPROJEKT_EINGABE_VORLAGE.MSK"));
  // By name: the form runtime lives above this folder.
  BoxFormRun modal;
  lang::callFunction("QXPROJEKT", {Value(own ? std::string("QXPROJEKT_EINGABE.MSK") : eingabeMaskText())});
  return lang::getVariable("xFeld");
}

}  // namespace qx::dialogs
