// The customer list dot commands of the text printer: .APARTNER (the
// current customer's contact persons), .NOTIZEN (the customer's notes) and
// .DRUCK G (one text per purchase).  They read the merchandise tables the
// caller has open under the aliases KUNDE, PERS, KOND, GKAUF and ART; a list
// whose tables are not open prints nothing.  A list that breaks off at a
// page break keeps the record it reached in druck_rec; the next .APARTNER
// or .DRUCK G line of the same text goes on from there.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "basics/druck/textdruck.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/laufwerk.h"
#include "basics/function/helpers/zeilendruck.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx {

using lang::Value;

namespace {

std::string feld(table::WorkArea& a, const char* name) {
  if (a.fieldPos(name) == 0) return {};
  const Value v = a.get(name);
  if (v.isText()) return v.text();
  if (v.isNumber()) return lang::numberToText(v);
  return {};
}
double feldZahl(table::WorkArea& a, const char* name) {
  if (a.fieldPos(name) == 0) return 0;
  const Value v = a.get(name);
  if (v.isNumber()) return v.asDouble();
  return v.isText() ? std::atof(v.text().c_str()) : 0;
}
std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
std::string ltrim(std::string s) {
  s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
  return s;
}
long long ganz(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isNumber() ? v.asInt() : 0;
}
std::string textVar(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}

// Positions the list's table on its first record of the key (index order
// 1), or after the record a broken-off list reached.
void anfang(table::WorkArea& a, const std::string& schluessel) {
  table::selectArea(a.number());
  if (a.orderCount() >= 1) a.setOrder(1);
  const long long rec = ganz("druck_rec");
  if (rec == 0) {
    a.seek(Value(schluessel), false);
  } else {
    a.goTo(static_cast<std::uint32_t>(rec));
    a.skip(1);
    lang::setVariable("druck_rec", Value(0));
  }
}

// After each printed entry: the page check; at a page break the list stops
// and keeps its record.
bool abgebrochen(table::WorkArea& a) {
  memokopf();
  if (ganz("n_zz") != 0) return false;
  lang::setVariable("n_zpos", Value(-1));
  lang::setVariable("druck_rec", Value(static_cast<long long>(a.recno())));
  return true;
}

// The filter word of a ".. NUR word" line (columns 14 on, or 14 to 33).
bool nurNicht(const std::string& rd, std::size_t laenge, const std::string& text) {
  if (rd.size() < 12 || rd.compare(9, 3, "NUR") != 0) return false;
  const std::string wort = rtrim(rd.size() > 13 ? rd.substr(13, laenge) : std::string());
  return lang::upperText(text).find(wort) == std::string::npos;
}

void ansprechpartner(table::WorkArea& kunde, table::WorkArea& pers, const std::string& rd) {
  const std::string schluessel = "K" + feld(kunde, "KNR");
  anfang(pers, schluessel);
  const bool mit = rd.find("MIT") != std::string::npos;
  while (!pers.eof() && feld(pers, "ART") + feld(pers, "KNR") == schluessel) {
    char nr[16];
    std::snprintf(nr, sizeof nr, "%02lld", static_cast<long long>(feldZahl(pers, "pos")));
    std::string name =
        ltrim(rtrim(feld(pers, "titel")) + " " + rtrim(feld(pers, "name")) + " " + feld(pers, "vname"));
    name.resize(35, ' ');
    PR(std::string(nr) + " " + feld(pers, "h_f") + " " + name + " " + feld(pers, "abteilung") + " " +
       rtrim(feld(pers, "telefon")));
    if (mit) PR("    " + feld(pers, "BEMERKUNG"));
    if (abgebrochen(pers)) return;
    pers.skip(1);
  }
}

void notizen(table::WorkArea& kunde, table::WorkArea& kond, const std::string& rd) {
  const std::string schluessel = "K" + feld(kunde, "KNR");
  table::selectArea(kond.number());
  if (kond.orderCount() >= 1) kond.setOrder(1);
  kond.seek(Value(schluessel), false);
  while (!kond.eof() && feld(kond, "art") + feld(kond, "knr") == schluessel) {
    const std::string text = feld(kond, "TEXT");
    if (nurNicht(rd, std::string::npos, text)) {
      kond.skip(1);
      continue;
    }
    PR(rtrim(text));
    if (abgebrochen(kond)) return;
    kond.skip(1);
  }
}

void kaeufe(table::WorkArea& kunde, table::WorkArea& gkauf, const std::string& rd) {
  const std::string schluessel = "G" + feld(kunde, "KNR");
  const bool neu = ganz("druck_rec") == 0;
  anfang(gkauf, schluessel);
  if (neu) lang::setVariable("m_txtp", Value(QxMemoRead(SpracheDir() + "QX41G.TXT")));
  table::WorkArea* art = table::areaByAlias("ART");
  if (art && art->orderCount() >= 1) art->setOrder(1);
  while (!gkauf.eof() && feld(gkauf, "art") + feld(gkauf, "knr") == schluessel) {
    if (nurNicht(rd, 20, feld(gkauf, "text"))) {
      gkauf.skip(1);
      continue;
    }
    if (art) art->seek(gkauf.get("artnr"), false);
    // Output kind 0: the purchase text always goes to the print work file.
    mvtextd("GKAUF", "M_TXTP", "DMEMO", "PA=no PL=no");
    table::selectArea(gkauf.number());
    if (abgebrochen(gkauf)) return;
    gkauf.skip(1);
  }
}

}  // namespace

void me_pvar() {
  const std::string rd = textVar("rd_zeile");
  const bool kundeDaten = textVar("c_mdat") == "KUNDE";
  table::WorkArea* kunde = table::areaByAlias("KUNDE");
  if (!kunde) return;
  const int vorher = table::currentAreaNumber();
  if (rd.rfind(".APARTNER", 0) == 0) {
    if (!kundeDaten) return;
    if (table::WorkArea* pers = table::areaByAlias("PERS")) ansprechpartner(*kunde, *pers, rd);
  } else if (rd.rfind(".NOTIZEN", 0) == 0) {
    if (!kundeDaten) return;
    if (table::WorkArea* kond = table::areaByAlias("KOND")) notizen(*kunde, *kond, rd);
  } else if (rd.rfind(".DRUCK G", 0) == 0) {
    // The work area GKAUF stays selected afterwards.
    if (table::WorkArea* gkauf = table::areaByAlias("GKAUF")) return kaeufe(*kunde, *gkauf, rd);
  }
  if (vorher) table::selectArea(vorher);
}

QX_FUNCTION(me_pvar) {
  me_pvar();
  return Value();
}

}  // namespace qx
