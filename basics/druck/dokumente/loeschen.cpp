// Deleting an entry with its file (locally, or through the socket server
// when the template INI says SOCKET-LOESCHEN "ON"), renumbering a partner's
// entries 1, 2, 3 ... (NEUSORTIERUNG "ON"), deleting every entry of one
// partner and counting a partner's entries.
#include "basics/druck/dokumente/aktionen.h"
#include "basics/druck/dokumente/dokumente.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "basics/function/socket/kommando.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::dokumente {

namespace {

std::string zahlText(long long n, int breite) {
  std::string s = std::to_string(n);
  return s.size() >= static_cast<std::size_t>(breite) ? s : std::string(breite - s.size(), ' ') + s;
}

// One delete command to the socket server; false when it failed or the path
// cannot be written as a text literal of the call text.
bool socketLoeschen(const std::string& pfad) {
  if (pfad.find('"') != std::string::npos) return false;
  Value antworten;
  return socket::QxSocketBefehl(Value::array({Value("FUNCT"), Value("QxFileDelete(\"" + pfad + "\")")}), antworten, false);
}

std::string schluessel(table::WorkArea& w, const std::string& artkenn) {
  const int breite = satz::fieldLen(w, "ARTKENN");
  std::string k = artkenn.substr(0, static_cast<std::size_t>(std::min<int>(breite, static_cast<int>(artkenn.size()))));
  if (static_cast<int>(k.size()) < breite) k += std::string(static_cast<std::size_t>(breite) - k.size(), ' ');
  return k;
}

// Opens the document table when no work area WTEXT is open; closes it again.
struct TabelleOffen {
  bool selbst = false;
  TabelleOffen() {
    if (!table::areaByAlias("WTEXT")) {
      opendbf("QXWTEXT");
      selbst = true;
    }
  }
  ~TabelleOffen() {
    if (selbst) lang::callFunction("closedbf", {Value("WTEXT")});
  }
};

}  // namespace

long long WText_EintragLoeschen() {
  table::selectArea(std::string_view("WTEXT"));
  lang::PrivateScope scope;
  lang::declarePrivate("cAktVorlage", Value(std::string()));
  table::WorkArea& w = wtext();
  const std::string fart = feld(w, "FART");
  const std::string name = trim(feld(w, "DATEINAME"));
  const bool dokument = fart == "EX" || fart == "TX" || val(fart) > 0;
  // the entry locked before its files go: a refused lock leaves both
  if (!satzlock()) return 1;
  if (WTIniFindText("SOCKET-LOESCHEN") == "ON" && dokument) {
    if (!socketLoeschen(WTEXT_GetDirWrite(name)) || !socketLoeschen(WTEXT_GetDirSave(name))) {
      w.unlock();
      return 1;
    }
  } else if (!name.empty()) {
    const std::string pfad = WTEXT_GetWTEXTFile(name);
    if (Qxfile(pfad)) QxFErase(pfad);
  }
  table::selectArea(std::string_view("WTEXT"));
  lang::callFunction("upd", {Value("QXWTEXT.DBF"), Value("L"),
                             Value("Text # " + feld(w, "POSNR") + " Kennung " + feld(w, "KENNUNG"))});
  delsatz();
  w.unlock();
  return 0;
}

long long WText_Neusortierung() {
  lang::PrivateScope scope;
  lang::declarePrivate("cAktVorlage", Value(std::string()));
  if (WTIniFindText("NEUSORTIERUNG") != "ON") return 0;
  table::selectArea(std::string_view("WTEXT"));
  table::WorkArea& w = wtext();
  const int ordnung = w.order();
  const std::uint32_t satzNr = w.recno();
  long long zaehler = 1;
  QxProgressStart("PROGRESS", "Word-Text Nummerierung aktualisieren");
  QxProgressSet(w.lastRec(), "aktuellen Kunden bearbeiten");
  w.setOrder(1);
  w.goTop();
  const std::string partner = text("p_art") + text("p_artkenn");
  const int breite = satz::fieldLen(w, "POSNR");
  w.seek(Value(partner), false);
  for (; !w.eof() && feld(w, "ART") + feld(w, "ARTKENN") == partner; w.skip(1)) {
    QxProgressLauf();
    const std::string posnr = feld(w, "POSNR");
    if (trim(posnr).empty()) continue;
    const std::string soll = zahlText(zaehler, breite);
    if (posnr != soll) {
      if (!satzlock()) break;  // the numbers after it would clash
      w.put("POSNR", Value(soll));
      w.unlock();
    }
    ++zaehler;
  }
  QxProgressENDE();
  w.setOrder(ordnung);
  w.goTo(satzNr);
  return 0;
}

long long WText_LoeschLauf(const std::string& art, const std::string& artkenn, const std::string& ini) {
  table::KeepArea keep;
  if (trim(art).empty() || trim(artkenn).empty()) return 0;
  lang::PrivateScope scope;
  lang::declarePrivate("aWText", INIRead(ini));
  const Value a = var("aWText");
  if (!a.isArray() || a.arr().items.empty()) {
    meldung("Keine INI-Datei angegeben!");
    return 0;
  }
  lang::declarePrivate("aWTEXTDIR", WTEXT_DefDir());
  lang::declarePrivate("aVorlage", INIFind(a, Value("PARAMETER"), "VORLAGE"));
  TabelleOffen offen;
  table::WorkArea& w = wtext();
  const std::string key = art + schluessel(w, artkenn);
  // An entry that stays (its files could not be deleted through the socket
  // server) would be found again by the next seek: the run stops there.
  while (QXSEEK("WTEXT", 1, Value(key), Value(""), 1).text() != kEofMarker &&
         feld(w, "ART") + feld(w, "ARTKENN") == key) {
    table::selectArea(std::string_view("WTEXT"));
    if (WText_EintragLoeschen() != 0) break;
  }
  return 0;
}

long long WTextZaehlen(const std::string& art, const std::string& artkenn) {
  table::KeepArea keep;
  if (trim(art).empty() || trim(artkenn).empty()) return 0;
  TabelleOffen offen;
  table::WorkArea& w = wtext();
  const std::string key = art + schluessel(w, artkenn);
  table::selectArea(std::string_view("WTEXT"));
  w.setOrder(1);
  long long n = 0;
  if (w.seek(Value(key), false))
    for (; !w.eof() && feld(w, "ART") + feld(w, "ARTKENN") == key; w.skip(1)) ++n;
  return n;
}

}  // namespace qx::dokumente

namespace {

using qx::lang::Value;
namespace d = qx::dokumente;
using qx::lang::args::textOr;

QX_FUNCTION(WText_EintragLoeschen) { return Value(d::WText_EintragLoeschen()); }
QX_FUNCTION(WText_Neusortierung) { return Value(d::WText_Neusortierung()); }
QX_FUNCTION(WText_LoeschLauf) { return Value(d::WText_LoeschLauf(textOr(args[0]), textOr(args[1]), textOr(args[2]))); }
QX_FUNCTION(WTextZaehlen) { return Value(d::WTextZaehlen(textOr(args[0]), textOr(args[1]))); }

}  // namespace
