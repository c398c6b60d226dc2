// The folder copies of the monitor's socket client (klient.h): files to
// the server, plain, zipped or moved, through request lists of the runner.
#include <cstdio>
#include <string>

#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/pfad.h"
#include "monitor/socket/klient.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/dir.h"

namespace qx::monitor::socket {

namespace {

using lang::args::textOr;

std::string verzeichnisTeil(const std::string& name) {
  const std::size_t cut = name.rfind('\\');
  return cut == std::string::npos ? std::string() : name.substr(0, cut + 1);
}

std::string ersetze(std::string t, const std::string& was, const std::string& wodurch) {
  for (std::size_t p = t.find(was); p != std::string::npos; p = t.find(was, p + wodurch.size()))
    t.replace(p, was.size(), wodurch);
  return t;
}

std::string jahr(int j) {
  char b[16];
  std::snprintf(b, sizeof b, "%04d", j);
  return b;
}

// One part of an entry: the year placeholders, then a quoted expression
// (a path joined with date functions) by its value.
std::string teil(std::string t, int nDatum) {
  t = ersetze(t, "JJJJ", jahr(nDatum));
  t = ersetze(t, "VJJJ", jahr(nDatum - 1));
  t = ersetze(t, "VVJJ", jahr(nDatum - 2));
  t = ersetze(t, "VVVJ", jahr(nDatum - 3));
  if (!t.empty() && t[0] == '"' && t.find('(') != std::string::npos && t.find(')') != std::string::npos) {
    Value v;
    if (QxBefehlok(t, &v) && v.isText()) t = v.text();
  }
  return t;
}

// {source name, target folder} of an entry of the copy list.
std::pair<std::string, std::string> eintrag(const Value& e, int nDatum) {
  std::string von, nach;
  if (e.isArray()) {
    von = textOr(e.arr().items.empty() ? Value() : e.arr().items[0]);
    nach = textOr(e.arr().items.size() > 1 ? e.arr().items[1] : Value());
  } else {
    von = textOr(e);
    nach = verzeichnisTeil(von);
  }
  von = teil(von, nDatum);
  nach = teil(nach, nDatum);
  if (!nach.empty()) nach = PruefBackSlash(nach);
  return {von, nach};
}

int aktuellesJahr() {
  const std::string d = lang::callFunction("DTOC", {lang::callFunction("DATE")}).text();
  return d.size() >= 4 ? std::atoi(d.substr(d.size() - 4).c_str()) : 0;
}

// The time mark HHMM of a name holding "_[HHMM]"; "" when none.
std::string zeitMarke(const std::string& name) {
  for (std::size_t p = name.find("_["); p != std::string::npos; p = name.find("_[", p + 1))
    if (p + 6 < name.size() && name[p + 6] == ']') return name.substr(p + 2, 4);
  return {};
}

}  // namespace

std::string QxMoSocket_DateiCopyFrom(ClientSocket& c, const Value& aCopyArg, const std::string& lwVon,
                                     const std::string& lwNach, const std::string& logDatei,
                                     const std::string& serverLog, const std::string& copyPara, bool loesch,
                                     const std::string& nachCopyFct) {
  const int nDatum = aktuellesJahr();
  const std::string heute = lang::callFunction("DTOC", {lang::callFunction("DATE")}).text();
  auto hhmm = [] { return lang::callFunction("TIME").text().substr(0, 5); };
  const Value aCopy = aCopyArg.isText() ? Value::array({aCopyArg}) : aCopyArg;
  long long kopiert = 0, gesamt = 0;
  double mb = 0;
  std::string logText, kopie, fehlerText;
  bool abbruch = false, neuStart = false;
  Value letzte;
  if (!logDatei.empty()) {
    logText = lang::callFunction("QxFileRead", {Value(logDatei)}).text();
    if (logText.find(heute) == std::string::npos) {
      QxFErase(logDatei);
      logText = heute + " " + hhmm() + " Start\r\n";
      QxStrfile(logText, logDatei, false);
      neuStart = true;
    }
  }
  std::string wort = "DIR_COPYFROMZIP";
  if (!copyPara.empty()) wort = textutil::rtrim(wort + " " + copyPara);
  const lang::Values eintraege = aCopy.isArray() ? aCopy.arr().items : lang::Values{};
  for (const Value& e : eintraege) {
    const auto [von, nach] = eintrag(e, nDatum);
    const Value anfrage =
        Value::array({Value(wort), Value::array({Value(von), Value(nach)}), Value(lwVon), Value(lwNach)});
    Value ret;
    Value antwort = Value::newArray();
    if (!serverLog.empty()) {
      const Value liste = Value::array(
          {Value::array({Value(neuStart ? "LOG-DATEI-DEL" : "LOG-DATEI"), Value(serverLog)}), anfrage});
      if (!QxMoSocket_Befehl(c, liste, 0, ret)) {
        abbruch = true;
        break;
      }
      ret.arr().items.erase(ret.arr().items.begin());
      neuStart = false;
      // The directory reply follows the answer to the log request.
      if (ret.arr().items.size() > 1 && ret.arr().items[1].isArray()) antwort = ret.arr().items[1];
    } else {
      if (!QxMoSocket_Befehl(c, anfrage, 0, ret)) {
        abbruch = true;
        break;
      }
      if (ret.arr().items.size() > 1 && ret.arr().items[1].isArray()) antwort = ret.arr().items[1];
    }
    letzte = antwort;
    const auto& a = antwort.arr().items;
    const std::string status = a.empty() ? std::string() : textOr(a[0]);
    if (!serverLog.empty() && a.size() > 3 && status.rfind("ok", 0) == 0) {
      Value r2;
      const Value liste = Value::array({Value::array({Value("LOG-DATEI"), Value(serverLog)}),
                                        Value::array({Value("LOG-WRITE"), Value(von + " " + textOr(a[2]) + " von " +
                                                                                textOr(a[1]) + " kopiert")})});
      if (!QxMoSocket_Befehl(c, liste, 0, r2)) {
        abbruch = true;
        break;
      }
    }
    if (a.size() > 3) {
      logText += heute + " " + hhmm() + " " + nach + " " + status + " " + textOr(a[2]) + " von " + textOr(a[1]) +
                 " kopiert\r\n";
      kopie += "\r\n" + heute + " " + hhmm() + " " + nach + textOr(a[3]) + "\r\n";
      kopiert += std::atoll(textOr(a[2]).c_str());
      gesamt += std::atoll(textOr(a[1]).c_str());
      mb += a.size() > 4 ? std::atof(textOr(a[4]).c_str()) : 0;
    }
    if (a.size() < 3 || status.rfind("ok", 0) != 0) {
      fehlerText = a.size() < 3 ? "RETURN-Wert ist kein ARRAY oder L\x84nge ist falsch !" : status;
      c.setVar("cAktVorgang", Value(fehlerText));
      lang::sleepHundredths(500);
      abbruch = true;
      break;
    }
    if (loesch) {
      // Only what this fetch took over goes on the server: the files its
      // detail lines name as fetched or as up to date here.
      const std::string dirVon = verzeichnisTeil(von);
      const std::string detail = textOr(a[3]);
      Value liste = Value::newArray();
      std::size_t start = 0;
      while (start < detail.size()) {
        std::size_t ende = detail.find("\r\n", start);
        if (ende == std::string::npos) ende = detail.size();
        const std::string zeile = detail.substr(start, ende - start);
        start = ende + 2;
        const std::size_t blank = zeile.find(' ');
        if (blank == std::string::npos) continue;
        const std::string ergebnis = zeile.substr(blank + 1);
        if (ergebnis != "ok kopiert" && ergebnis != "ok vor") continue;
        const std::string lokal = zeile.substr(0, blank);
        const std::size_t cut = lokal.rfind('\\');
        const std::string name = cut == std::string::npos ? lokal : lokal.substr(cut + 1);
        liste.arr().items.push_back(Value::array(
            {Value("FUNCT"), Value("ferase(" + Variable2Text(Value(lwVon + dirVon + name)) + ")")}));
      }
      if (!liste.arr().items.empty()) {
        lang::sleepHundredths(100);
        Value r3;
        QxMoSocket_Befehl(c, liste, 0, r3);
      }
    }
  }
  if (lang::args::intOr(c.var("nFehlerStatus")) != 0) {
    fehlerText = "ERROR: Servername " + textOr(c.var("cServerName"));
    c.setVar("cFehlerText", Value(fehlerText));
    c.setVar("tfUpdateProgress", Value(true));
  } else if (!nachCopyFct.empty()) {
    QxBefehlok(nachCopyFct);
  }
  if (abbruch && !logDatei.empty()) QxStrfile(heute + " " + hhmm() + " ABBRUCH " + fehlerText + "\r\n", logDatei, true);
  if (!logDatei.empty() && mb > 0) {
    char zahl[32];
    std::snprintf(zahl, sizeof zahl, "%.1f", mb);
    const std::string summe = "Gesamtanzahl Kopie " + std::to_string(kopiert) + " von " + std::to_string(gesamt) +
                              " Dateie(n) " + zahl + " Mb\r\n";
    QxStrfile(heute + " " + hhmm() + " " + summe + logText + kopie, logDatei, false);
    const auto& a = letzte.isArray() ? letzte.arr().items : lang::Values{};
    if (!serverLog.empty() && a.size() > 3 && textOr(a[0]).rfind("ok", 0) == 0) {
      Value r4;
      QxMoSocket_Befehl(c,
                        Value::array({Value::array({Value("LOG-DATEI"), Value(serverLog)}),
                                      Value::array({Value("LOG-WRITE"), Value("ERFOLGREICH KOPIERT" + summe)})}),
                        0, r4);
    }
  }
  return logText + kopie;
}

std::string QxMoSocket_DateiCopyTo(ClientSocket& c, const Value& aCopy, const std::string& lwVon,
                                   const std::string& lwNachArg, bool zip, bool loesch, const std::string& nachCopyFct,
                                   const Value& functArt, const std::string& functFirma) {
  const int nDatum = aktuellesJahr();
  const std::string zeit = lang::callFunction("TIME").text();
  const std::string eigeneMarke = zeit.substr(0, 2) + zeit.substr(3, 2);
  const std::string lwNach = lwNachArg.empty() ? lwVon : lwNachArg;
  const std::string wort = std::string(loesch ? "COPYLOCK" : "COPY") + (zip ? "ZIP" : "");
  long long kopiert = 0;
  std::string fehlerText;
  const lang::Values eintraege = aCopy.isArray() ? aCopy.arr().items : lang::Values{};
  for (const Value& e : eintraege) {
    const auto [von, nach] = eintrag(e, nDatum);
    const std::string dirVon = verzeichnisTeil(von);
    std::error_code ec;
    // Leftovers of moved copies that were cut off: the file gets its name
    // back, or, when the file is there again, the leftover goes.
    for (const os::DirEntry& r : os::listDirectory(lwVon + dirVon, "*.thread?", false, ec)) {
      const std::string ohne = r.name.substr(0, r.name.rfind(".thread"));
      if (Qxfile(lwVon + dirVon + ohne)) QxFErase(lwVon + dirVon + r.name);
      else QxfRename(lwVon + dirVon + r.name, lwVon + dirVon + ohne);
    }
    const std::string maske = von.substr(dirVon.size());
    Value liste = Value::newArray();
    for (const os::DirEntry& f : os::listDirectory(lwVon + dirVon, maske, false, ec)) {
      const std::string marke = zeitMarke(f.name);
      if (!marke.empty() && marke > eigeneMarke) continue;  // its time has not come yet
      liste.arr().items.push_back(
          Value::array({Value(wort), Value(lwVon + dirVon + f.name), Value(lwNach + nach + f.name)}));
    }
    if (liste.arr().items.empty()) continue;
    if (!nachCopyFct.empty()) {
      std::string text = nachCopyFct;
      if (!(functArt.isNil() || (functArt.isText() && functArt.text().empty()))) {
        const std::string art = functArt.isNumber() ? std::to_string(functArt.asInt()) : textOr(functArt);
        text = "/ART=" + art + (functFirma.empty() ? std::string() : "/FIRMA=FIRMA" + functFirma) + "/FUNCT=" +
               nachCopyFct;
      }
      liste.arr().items.push_back(Value::array({Value("FUNCT"), Value(text)}));
    }
    for (;;) {
      Value ret;
      QxMoSocket_Befehl(c, liste, 0, ret);
      auto& r = ret.arr().items;
      r.erase(r.begin());
      if (r.empty()) break;
      if (!nachCopyFct.empty() && r.size() == liste.arr().items.size()) r.pop_back();
      auto& l = liste.arr().items;
      // Done: "noFile" and every "ok..." (the zipped copies answer "ok
      // kopiert", or "ok vorh" for a file the server holds already).
      while (!r.empty() && r.front().isText() &&
             (r.front().text().rfind("ok", 0) == 0 || r.front().text() == "noFile")) {
        if (r.front().text() == "ok" || r.front().text() == "ok kopiert") ++kopiert;
        r.erase(r.begin());
        l.erase(l.begin());
      }
      if (l.empty() || !r.empty()) break;
      if (!nachCopyFct.empty() && l.size() == 1) {
        l.clear();
        break;
      }
    }
    if (!liste.arr().items.empty()) break;
  }
  if (lang::args::intOr(c.var("nFehlerStatus")) != 0) {
    fehlerText = textOr(c.var("cFehlerText"));
    Aufzeichnung(c, "DateiCopyTo: " + fehlerText);
  } else {
    Aufzeichnung(c, "DateiCopyTo: " + std::to_string(kopiert) + " Dateien Kopiert");
  }
  return std::to_string(kopiert) + " Dateien Kopiert " + fehlerText;
}

}  // namespace qx::monitor::socket

using qx::lang::Value;

// QxMoSocket_DateiCopyTo(aCopy, cLWVon, cLWNach, tfZip, tfLoesch,
// cNachCopyFct, nFunctArt, cFunctFirma): in a socket client task.
QX_FUNCTION(QxMoSocket_DateiCopyTo) {
  Value c;
  auto* k = qx::lang::tryGetVariable("oClientSocket", c) ? qx::monitor::socket::alsClient(c) : nullptr;
  if (!k) return Value(std::string("0 Dateien Kopiert "));
  using qx::lang::args::textOr;
  return Value(qx::monitor::socket::QxMoSocket_DateiCopyTo(
      *k, args[0], textOr(args[1]), textOr(args[2]), args[3].isLogical() ? args[3].logical() : true,
      args[4].isLogical() && args[4].logical(), textOr(args[5]), args[6], textOr(args[7])));
}

// QxMoSocket_DateiCopyFrom(aCopy, cLWVon, cLWNach, cLogDatei,
// cServerLogDatei, cCopyPara, okLoesch, cNachCopyFct): in a socket client task.
QX_FUNCTION(QxMoSocket_DateiCopyFrom) {
  Value c;
  auto* k = qx::lang::tryGetVariable("oClientSocket", c) ? qx::monitor::socket::alsClient(c) : nullptr;
  if (!k) return Value(std::string());
  using qx::lang::args::textOr;
  return Value(qx::monitor::socket::QxMoSocket_DateiCopyFrom(*k, args[0], textOr(args[1]), textOr(args[2]),
                                                             textOr(args[3]), textOr(args[4]), textOr(args[5]),
                                                             args[6].isLogical() && args[6].logical(),
                                                             textOr(args[7])));
}
