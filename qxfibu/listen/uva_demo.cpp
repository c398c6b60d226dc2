// The demo's classic masks of the VAT advance return, written afresh into
// the mask tables by the demo generator (QxListeUVADemo): the selection mask
// "FI LISTE UVA" (period range, booked-only mark, the company chooser), the
// progress window's menu mask of the same name, and the settings mask
// "FI LISTE UVA EI" (tax office, company address, tax-number parts, both EU
// tables, the empty positions and the tax recomputation switch).
#include "platform/lang/registry.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu::listen {

namespace {

using definition::E;
using definition::M;
using definition::pos3;

// The settings mask: labels left, fields beside them; the EU tables as
// rows of four cells.
void einstellungsMaske() {
  const std::string name = "FI LISTE UVA EI";
  std::vector<M> s = {{"I", "  1", "/T<Umsatzsteuer-Voranmeldung Einstellungen/T>", 0, 1, 1, " 27", " 88", 0}};
  std::vector<E> f;
  static std::vector<std::string> namen;  // the field records keep pointers
  namen.clear();
  namen.reserve(80);
  int t = 1, n = 1;
  auto text = [&](const std::string& x, int zeile, int spalte) {
    s.push_back({"T", pos3(t++), "'" + x + "'", static_cast<int>(x.size()) + 1, zeile, spalte, "", "", 0});
  };
  auto feld = [&](const std::string& var, int breite, int zeile, int spalte, const char* pict = "") {
    namen.push_back(var);
    f.push_back({nullptr, nullptr, breite, zeile, spalte, pict});
    ++n;
  };
  for (int i = 1; i <= 7; ++i) {
    text("Finanzamt " + std::to_string(i), i, 1);
    feld("aFinanzamt[" + std::to_string(i) + "]", 30, i, 14);
    text("Adresse " + std::to_string(i), i, 46);
    feld("aFirmaAdr[" + std::to_string(i) + "]", 30, i, 56);
  }
  text("Finanzamt-Nr", 8, 1);
  feld("cFinanzAmtNr", 4, 8, 14);
  text("Bezirk", 8, 20);
  feld("cBEZIRKNR", 3, 8, 27);
  text("Unter-Nr", 8, 32);
  feld("cUNTERNR", 4, 8, 41);
  text("Pruefziffer", 8, 47);
  feld("cPZIFFER", 1, 8, 59);
  text("EU-Erwerb: Text / Pos / Satz / Gegenpos", 9, 1);
  text("13b: Text / Pos / Satz / Gegenpos", 15, 1);
  for (int i = 1; i <= 5; ++i) {
    const std::string r = std::to_string(i);
    for (const auto& [tab, zeile] : {std::pair<std::string, int>{"aEUDaten", 9 + i}, {"aEUKrediDaten", 15 + i}}) {
      feld(tab + "[" + r + "][1]", 25, zeile, 1);
      feld(tab + "[" + r + "][2]", 2, zeile, 28, "99");
      feld(tab + "[" + r + "][3]", 5, zeile, 32, "99.99");
      feld(tab + "[" + r + "][4]", 2, zeile, 39, "99");
    }
  }
  text("Leere Positionen", 21, 1);
  feld("cLeereUVAPos", 30, 21, 20);
  text("Steuer neu (J/N)", 22, 1);
  feld("cSteuerNeu", 1, 22, 20, "@!");
  static std::vector<std::string> positionen;
  positionen.clear();
  for (int i = 1; i < n; ++i) positionen.push_back(pos3(i));
  for (std::size_t i = 0; i < f.size(); ++i) {
    f[i].pos = positionen[i].c_str();
    f[i].name = namen[i].c_str();
  }
  s.push_back({"M", "  1", "'Speichern'", 10, 24, 5, "=-9", "=-9", 0});
  s.push_back({"M", "  2", "'Abbruch'", 10, 24, 20, "=27", "=27", 0});
  definition::maske("E", name, s);
  definition::felder(name, f);
}

}  // namespace

void QxListeUVADemo() {
  definition::maskenOeffnen();
  definition::eingabe("FI LISTE UVA", "Umsatzsteuer-Voranmeldung",
                      {{"Perioden von (JJJJ/MM)", E{"  1", "cVPeriode", 7, 1, 26, ""}},
                       {"Perioden bis (JJJJ/MM)", E{"  2", "cBPeriode", 7, 2, 26, ""}},
                       {"Nur bebuchte (J/N)", E{"  3", "cBeBucht", 1, 3, 26, "@!"}}});
  definition::maske("M", "FI LISTE UVA",
                    {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
                     {"F", "  1", "aQxProgress[1][6]", 46, 1, 2, "", "", 0},
                     {"F", "  2", "''", 46, 2, 2, "PRO", "", 0}});
  definition::befehl("DEFMENU->(DBAPPEND()), DEFMENU->ART := 'E', DEFMENU->FART := 'M', DEFMENU->MENU := "
                     "'FI LISTE UVA', DEFMENU->SEITE := '1', DEFMENU->POS := '  3', DEFMENU->TEXT := \"'Firmen'\", "
                     "DEFMENU->FLG := 10, DEFMENU->X := 5, DEFMENU->Y := 35, DEFMENU->EINGABE := '=-6', "
                     "DEFMENU->AUSGABE := 'Konsoldiert(2)', DEFMENU->FARBE := 0, DEFMENU->DATUM := '20261219', "
                     "DEFMENU->(DBUNLOCK())");
  einstellungsMaske();
  definition::maskenSchliessen();
}

}  // namespace qx::fibu::listen

QX_FUNCTION(QxListeUVADemo) {
  qx::fibu::listen::QxListeUVADemo();
  return qx::lang::Value(true);
}
