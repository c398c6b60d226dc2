// The demo company's fixed assets (QxAnlagenDemo, run by the demo
// generator): four depreciation types and three assets with their
// schedules in both valuations, and the masks of the types' maintenance:
// the list "FI AFA ART", its entry mask, the menu "FI BERART" of the
// calculation kinds and the message "FI AFA NO AEN".
#include <string>
#include <vector>

#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/anlagen/anlagen.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu::anlagen {
namespace {

using lang::Value;

struct Typ {
  const char *code, *methode, *rundung, *name, *jahre, *proz, *art;
};
struct Anlage {
  const char *inventar, *text, *konto, *kst, *zugang;
  double betrag;
  const char* art;
  int jahre;
  double proz;
  const char* art2;
  int jahre2;
  double proz2;
};

void typMasken() {
  using definition::E;
  using definition::M;
  definition::maskenOeffnen();
  definition::liste("FI AFA ART", "AFA-Arten", "AF",
                    {{"Art", "LEFT(INFO->KEY1, 10)", 10},
                     {"Bezeichnung", "LEFT(INFO->TEXT1, 30)", 30},
                     {"L/D", "LEFT(INFO->KEY2, 1)", 3},
                     {"Jahre", "LEFT(INFO->TEXT2, 2)", 5},
                     {"Prozent", "LEFT(INFO->TEXT3, 6)", 7},
                     {"Ber.", "LEFT(INFO->TEXT4, 1)", 4}},
                    "EIN_AFA_ART", {}, {}, true);
  definition::eingabe("FI AFA ART", "AFA-Art",
                      {{"Art", E{"  1", "INFO->KEY1", 10, 1, 24, "@!"}},
                       {"Bezeichnung", E{"  2", "INFO->TEXT1", 30, 2, 24, ""}},
                       {"Methode (L/D)", E{"  3", "INFO->KEY2", 1, 3, 24, "!"}},
                       {"Nutzungsjahre", E{"  4", "INFO->TEXT2", 2, 4, 24, "99"}},
                       {"Prozent", E{"  5", "nProz", 6, 5, 24, "999.99", "", 2}},
                       {"Berechnungsart (F7)", E{"  6", "INFO->TEXT4", 1, 6, 24, "9", "afa_NachBerArt()"}},
                       {"Runden (J/N)", E{"  7", "INFO->TEXT", 1, 7, 24, "!"}},
                       {"Restwert", E{"  8", "INFO->TEXT5", 10, 8, 24, ""}}});
  // the calculation kinds of the first and the last year
  const char* arten[] = {"1 Halbjahresregel", "2 Monate, halbe Monate nach Tag", "3 Volle Monate",
                         "4 Ganzes Jahr",     "5 Ganzes Jahr, Abgang nach Tag", "6 Ganzes Jahr, Abgang ganzes Jahr"};
  std::vector<M> s = {{"I", "  1", "''", 0, 4, 8, " 12", " 60", 0},
                      {"T", "  1", "'Berechnungsart'", 50, 1, 2, "", "", 0}};
  for (int i = 0; i < 6; ++i)
    s.push_back({"P", definition::pos3(i + 1), std::string("'") + arten[i] + "'", 34, 2 + i, 4,
                 std::string(1, arten[i][0]), std::string(1, arten[i][0]), 1});
  definition::maske("M", "FI BERART", s);
  definition::maske("M", "FI AFA NO AEN",
                    {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
                     {"T", "  1", "'Die AFA-Art wird verwendet und kann nicht ge\x84ndert werden.'", 50, 1, 2, "", "", 0},
                     {"P", "  1", "'OK'", 8, 3, 20, "O", "O", 1}});
  definition::maskenSchliessen();
}

void QxAnlagenDemo() {
  typMasken();
  afaTabellenSichern();
  lang::PrivateScope scope;
  lang::declarePrivate("aAFADBF", Value::newArray());
  lang::declarePrivate("cBilanzArt", Value("H"));
  lang::declarePrivate("cLastBilanzArt", Value("H"));
  Value liste = varWert("aAFADBF");
  for (const auto& [t, a] : {std::pair{"QXINFO", "INFO"}, {"QXSYSDAT", "SYSDAT"}, {"QXAFASYS", "AFASYS"},
                             {"QXAFA", "AFA"}, {"QXAFAJAHR", "AFAJJ"}, {"QXAFATZUGANG", "TZUGANG"}})
    ifopendbf(liste, t, a);
  table::WorkArea& afa = satz::areaOf("AFA", "QxAnlagenDemo");
  if (afa.lastRec() == 0) {
    table::WorkArea& info = satz::areaOf("INFO", "QxAnlagenDemo");
    const Typ typen[] = {{"L10", "L", "", "Linear 10 %", "10", " 10.00", "3"},
                         {"D25", "D", "", "Degressiv 25 %", "4", " 25.00", "4"},
                         {"L10R", "L", "J", "Linear 10 %, ganze Euro", "10", " 10.00", "4"},
                         {"GWG", "L", "", "Geringwertig 100 %", "1", "100.00", "4"}};
    table::selectArea(info.number());
    for (const Typ& t : typen) {
      satzadd();
      text(info, "ART", "AF");
      text(info, "KEY1", t.code);
      text(info, "KEY2", t.methode);
      text(info, "TEXT", t.rundung);
      text(info, "TEXT1", t.name);
      text(info, "TEXT2", t.jahre);
      text(info, "TEXT3", t.proz);
      text(info, "TEXT4", t.art);
      text(info, "TEXT5", "0");
      info.unlock();
    }
    const Anlage anlagen[] = {
        {"M-001", "CNC-Fr\x84smaschine", "0420", "100", "20200415", 12000.00, "L10", 10, 10, "L10", 10, 10},
        {"M-002", "Verpackungsanlage", "0420", "200", "20240102", 10000.00, "D25", 4, 25, "L10", 10, 10},
        {"F-001", "Lieferwagen", "0320", "200", "20230301", 30000.00, "L10", 10, 10, "D25", 4, 25}};
    table::WorkArea& sys = satz::areaOf("AFASYS", "QxAnlagenDemo");
    int nr = 0;
    for (const Anlage& a : anlagen) {
      table::selectArea(afa.number());
      satzadd();
      text(afa, "SNR", strZahl(++nr, 5, 0));
      text(afa, "INVENTARNR", a.inventar);
      text(afa, "BEZEICH1", a.text);
      text(afa, "KONTONR", a.konto);
      text(afa, "KST", a.kst);
      text(afa, "ZUGANG", a.zugang);
      geld(afa, "BETRAG", a.betrag);
      text(afa, "AFA_ART", a.art);
      afa.put("AFA_JAHRE", Value(static_cast<long long>(a.jahre)));
      geld(afa, "AFA_PROZ", a.proz);
      text(afa, "AFA_2ART", a.art2);
      afa.put("AFA_2JAHRE", Value(static_cast<long long>(a.jahre2)));
      geld(afa, "AFA_2PROZ", a.proz2);
      afa.unlock();
      afa_werte("LOESCH_JJ NEU", "H", "H");
      afa_werte("LOESCH_JJ NEU", "S", "H");
    }
    table::selectArea(sys.number());
    sys.goTo(1);
    satzlock();
    sys.put("LFDNR", Value(static_cast<long long>(nr)));
    sys.unlock();
  }
  Value zu = varWert("aAFADBF");
  ifclosedbfAll(zu);
}

}  // namespace
}  // namespace qx::fibu::anlagen

QX_FUNCTION(QxAnlagenDemo) {
  qx::fibu::anlagen::QxAnlagenDemo();
  return qx::lang::Value();
}
