// The demo's pieces of the cost-centre list, written afresh by the demo
// generator (QxListenKSTDemo): the selection masks "FI LISTE KST" (one
// period range), "FI LISTE KST2" (two ranges) and "FI LISTE KSTKR" (cost
// units) over the print run's selection privates, each with the company
// chooser and its display list ("FI KONSOL KST", "FI KONSOL KST2", "FI
// KONSOL KSTKR") and the progress window's menu mask "FI LISTE KST".
#include "platform/lang/registry.h"
#include "qxfibu/listen/listen_demo.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu::listen {

void QxListenKSTDemo() {
  using definition::E;
  definition::maskenOeffnen();
  const std::pair<std::string, E> konten[] = {{"Konto von", E{"  1", "cKTOVon", 7, 1, 26, ""}},
                                              {"Konto bis", E{"  2", "cKTOBis", 7, 2, 26, ""}}};
  const std::pair<std::string, E> kst[] = {{"Kostenstelle von", E{"  3", "cKSTVon", 8, 3, 26, ""}},
                                           {"Kostenstelle bis", E{"  4", "cKSTBis", 8, 4, 26, ""}}};
  // The period range, on lines 5 and 6 of every mask.
  const std::pair<std::string, E> perioden[] = {{"Perioden von (JJJJ/MM)", E{"  5", "cVPeriode", 7, 5, 26, ""}},
                                                {"Perioden bis (JJJJ/MM)", E{"  6", "cBPeriode", 7, 6, 26, ""}}};
  periodenMaske("FI LISTE KST", "Kostenstellen",
                {konten[0], konten[1], kst[0], kst[1], perioden[0], perioden[1],
                 {"Formen (A,B)", E{"  7", "cSelKForm", 20, 7, 26, ""}},
                 {"Gruppe", E{"  8", "cSelGruppe", 7, 8, 26, ""}},
                 {"Ohne Kostenstelle (J)", E{"  9", "cLeereKST", 1, 9, 26, "@!"}}},
                "KST");
  periodenMaske("FI LISTE KST2", "Kostenstellen",
                {konten[0], konten[1], kst[0], kst[1], perioden[0], perioden[1],
                 {"Vergleich von (JJJJ/MM)", E{"  7", "c2VPeriode", 7, 7, 26, ""}},
                 {"Vergleich bis (JJJJ/MM)", E{"  8", "c2BPeriode", 7, 8, 26, ""}},
                 {"Ohne Kostenstelle (J)", E{"  9", "cLeereKST", 1, 9, 26, "@!"}}},
                "KST2");
  periodenMaske("FI LISTE KSTKR", "Kostentr\x84ger",
                {konten[0], konten[1],
                 {"Kostentr\x84ger von", E{"  3", "cKRVon", 10, 3, 26, ""}},
                 {"Kostentr\x84ger bis", E{"  4", "cKRBis", 10, 4, 26, ""}},
                 perioden[0], perioden[1],
                 {"Ohne Kostentr\x84ger (J)", E{"  7", "cLeereKST", 1, 7, 26, "@!"}}},
                "KSTKR");
  fortschrittMaske("FI LISTE KST");
  definition::maskenSchliessen();
}

}  // namespace qx::fibu::listen

QX_FUNCTION(QxListenKSTDemo) {
  qx::fibu::listen::QxListenKSTDemo();
  return qx::lang::Value(true);
}
