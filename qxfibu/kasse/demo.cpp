// The demo's message masks of the cash book: the question before the
// posting and the notice on a posted line, written afresh into the mask
// tables by the demo generator (QxKasseDemo).  The texts are definition
// data; the code tests only the answer "JA".
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

#include "basics/function/helpers/dateiart.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/lookup.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/kasse/stdbuch.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu {

namespace kasse {

// The run mask of the templates: year, month, document date, the number's
// switch or prefix (`breite` wide), the selection; Buchen (F6) or Abbruch.
void laufMaske(const char* name, const char* titel, const char* nummer, int breite) {
  // The title goes between the /T< and /T> marks and the caption of field 4 between single quotes,
  // because the text rows hold quoted expressions. A caption with an apostrophe would end its
  // literal early, so pass plain words. The two command rows carry their key codes as text: "=-5"
  // is F6, "=27" is Esc.
  definition::maske("E", name,
                    {{"I", "  1", std::string("/T<") + titel + "/T>", 0, 6, 10, " 14", " 70", 0},
                     {"T", "  1", "'Jahr'", 20, 1, 2, "", "", 0},
                     {"T", "  2", "'Monat'", 20, 2, 2, "", "", 0},
                     {"T", "  3", "'Belegdatum (JJJJMMTT)'", 22, 3, 2, "", "", 0},
                     {"T", "  4", std::string("'") + nummer + "'", 26, 4, 2, "", "", 0},
                     {"T", "  5", "'A = alle, M = markierte'", 26, 5, 2, "", "", 0},
                     {"M", "  1", "'Buchen'", 10, 7, 5, "=-5", "=-5", 0},
                     {"M", "  2", "'Abbruch'", 10, 7, 20, "=27", "=27", 0}});
  // Each field sits on the row of its caption, 1 to 5, in column 30. The widest caption starts in
  // column 2 and takes 26 columns, so it ends before the input begins. The names are plain
  // variables and not record fields. Only the fourth field varies in width: 1 for a J/N switch, 12
  // for a number prefix.
  definition::felder(name, {{"  1", "nJahr", 4, 1, 30, "9999"},
                            {"  2", "nMonat", 2, 2, 30, "99"},
                            {"  3", "cBelDat", 8, 3, 30, ""},
                            {"  4", "cBelnrAdd", breite, 4, 30, "@!"},
                            {"  5", "cMerker", 1, 5, 30, "@!"}});
}

}  // namespace kasse

namespace {

using kasse::laufMaske;


// Makes the head table and one line table of the recurring bookings, then fills each of them only
// while it has no records, so a second run adds nothing. The two privates hold the full paths of
// the same two files and live as long as the scope object, that is until the function returns.
void wiederDemo() {
  lang::PrivateScope scope;
  const std::string firma = lang::eval("cQXLaufwerk + cQXVerzeichniss").text();
  lang::declarePrivate("cDateiWieder", lang::Value(firma + "QXWIEDER"));
  lang::declarePrivate("cWiePos", lang::Value(firma + "QX00112000"));
  // Both definitions are looked up before anything is created. The null tests stand first in the
  // condition below, so a missing definition ends the function before a pointer is followed and
  // before a file is touched.
  const TabellenDef* kopf = tabelle("QXWIEDER");
  const TabellenDef* pos = tabelle("QXWIEDERPOS");
  if (!kopf || !pos || !kasse::tabelleUnter(*kopf, firma + "QXWIEDER")) return;
  // The definition found is const, so the lines are made from a copy whose KTRAEGER width may
  // differ. The width comes from LaengeKTraeger(); a result of zero or less gives 10 characters
  // instead.
  TabellenDef zeilen = *pos;
  for (auto& f : zeilen.felder)
    if (std::string(f.name) == "KTRAEGER") f.len = LaengeKTraeger() > 0 ? LaengeKTraeger() : 10;
  if (!kasse::tabelleUnter(zeilen, firma + "QX00112000", true)) return;
  // KENNUNG ties the head to its lines: '00112000' is also the end of the line table's file name,
  // QX00112000. Change one and the other has to follow, or the head points to no lines. LASTREC()
  // counts the records in the file, so one existing head is enough to skip the append.
  definition::befehl(
      "opendbf('QXWIEDER', 'WIEDEMO'), IF(WIEDEMO->(LASTREC()) == 0, (WIEDEMO->(DBAPPEND()), "
      "WIEDEMO->KENNUNG := '00112000', WIEDEMO->POSNR := '  1', WIEDEMO->BEZEICH := 'Fahrzeug', "
      "WIEDEMO->ZUGANG := '20240301', WIEDEMO->SACHBE := '001', WIEDEMO->(DBUNLOCK())), nil), closedbf('WIEDEMO')");
  // The block runs once for each inner array and reads it by position, counted from 1, so the
  // order of the values is fixed. The amount includes the tax: 595.00 is 500.00 plus 95.00. The
  // second line has neither tax key nor end date; PADR still hands QxNumDescend eight characters
  // for it, as it does for '20261231'.
  definition::befehl(
      "opendbf('QXWIEDERPOS', 'WIEPDEMO'), IF(WIEPDEMO->(LASTREC()) == 0, AEVAL({"
      "{'4200', '70001', 595.00, '9', 95.00, 'S', 'Kfz-Leasing', 'Transporter', '100', 'FZ-01', '20240101', '20261231'}, "
      "{'4200', '1200', 250.00, '', 0, ' ', 'Kfz-Steuer', '', '', '', '20240101', ''}}, {|a| WIEPDEMO->(DBAPPEND()), "
      "WIEPDEMO->SOLL := a[1], WIEPDEMO->HABEN := a[2], WIEPDEMO->BETRAG := a[3], WIEPDEMO->ST_SCHL := a[4], "
      "WIEPDEMO->ST_BETRAG := a[5], WIEPDEMO->ST_SH := a[6], WIEPDEMO->BUCH_TEXT := a[7], WIEPDEMO->BUCH_2TEXT := a[8], "
      "WIEPDEMO->KST := a[9], WIEPDEMO->KTRAEGER := a[10], WIEPDEMO->LZ_START := a[11], WIEPDEMO->LZ_ENDE := a[12], "
      "WIEPDEMO->LZ_DSC := QxNumDescend(PADR(a[12], 8)), WIEPDEMO->(DBUNLOCK())}), nil), closedbf('WIEPDEMO')");
  // the index is made when the head is first opened (the index run does
  // not know the heads' tables)
  QxFErase(firma + "QX00112000.NTX");
}

}  // namespace

// The order matters in two halves. First the tables DEFMENU and DEFEMASK are opened and the masks
// and lists written, and commands in between correct rows just written. Then both are closed and
// the demo's records are added. Those additions are guarded by a record count or a seek, so the
// function can run again without doubling them; the money flag of accounts 1000 and 1200 is simply
// set again.
void QxKasseDemo() {
  // The first .T. asks for a new work area, the last one for shared use. Since others may have the
  // table open too, a change to an existing row needs a record lock, as the DBEVAL passes further
  // down take.
  definition::befehl(
      "DBUSEAREA(.T., 'DBFNTX', DirDbf('QXMENU') + INIFind(aINIQxDateien, 'QXMENU', 'DATEI'), 'DEFMENU', .T.), "
      "DEFMENU->(ORDLISTADD(DirDbf('QXMENU') + 'QXMENU.NTX'))");
  definition::befehl(
      "DBUSEAREA(.T., 'DBFNTX', DirDbf('QXEMASK') + INIFind(aINIQxDateien, 'QXEMASK', 'DATEI'), 'DEFEMASK', .T.), "
      "DEFEMASK->(ORDLISTADD(DirDbf('QXEMASK') + 'QXEMASK.NTX'))");
  definition::frageMaske("FI KASSE BUCHEN", "Offene Kassenzeilen jetzt buchen ?", "JA", "NEIN");
  definition::maske("M", "FI KASSE VERBU",
                    {{"I", "  1", "''", 0, 8, 10, " 11", " 66", 0},
                     {"T", "  1", "'Die Kassenzeile ist bereits gebucht !'", 50, 1, 2, "", "", 0},
                     {"P", "  1", "'OK'", 8, 3, 24, "O", "OK", 1}});
  // With a second text row the button moves from row 3 to row 4. Position numbers count separately
  // for each row kind, which is why text and button can both be "  1".
  definition::maske("M", "FI KASSE SORTFE",
                    {{"I", "  1", "''", 0, 8, 6, " 12", " 74", 0},
                     {"T", "  1", "'Betrag einer gebuchten Kassenzeile weicht vom Journal ab !'", 62, 1, 2, "", "", 0},
                     {"T", "  2", "'Es wird nicht sortiert.'", 62, 2, 2, "", "", 0},
                     {"P", "  1", "'OK'", 8, 4, 30, "O", "OK", 1}});
  // a new cash account, the change of the current one
  definition::eingabe("FI KASSE NEU", "Neue Kasse",
                      {{"Kontonummer", {"  1", "cKontonr", 7, 1, 22, ""}}, {"Name", {"  2", "cKasseName", 30, 2, 22, ""}}});
  definition::liste("FI KASSE WECHS", "Kasse w\x84hlen", "",
                    {{"Konto", "KASSYS->KONTONR", 7}, {"Name", "KASSYS->NAME", 30}}, "", {}, ".T.");
  // the cash booking kinds (code records "KB") and their entry mask
  definition::liste("FI KASSE BA", "Buchungsarten Kasse", "KB",
                    {{"Art", "LEFT(INFO->KEY1, 3)", 3}, {"Text", "INFO->TEXT1", 30}, {"Gegenkonto", "LEFT(INFO->TEXT2, 7)", 7}},
                    "KASSE_BAWahl", {}, "", true);
  // The widths 3, 30 and 7 are those of the list's columns, which cut KEY1 and TEXT2 with LEFT to
  // the same lengths. Change both together, or the list hides the end of what was entered. The
  // mask works on the fields of the current INFO record and not on copies in variables.
  definition::eingabe("FI KASSE BA", "Buchungsart Kasse",
                      {{"Art", {"  1", "INFO->KEY1", 3, 1, 22, "@!"}},
                       {"Buchungstext", {"  2", "INFO->TEXT1", 30, 2, 22, ""}},
                       {"Gegenkonto", {"  3", "INFO->TEXT2", 7, 3, 22, ""}}});
  // net amount, split voucher, sort and print of the window
  definition::eingabe("FI KASSE NETTO", "Nettobetrag", {{"Netto", {"  1", "nNetto", 14, 1, 22, "99999999999.99", "", 2}}});
  definition::eingabe("FI KASSE PROZ", "Prozent des Splittbelegs",
                      {{"Prozent", {"  1", "nProz", 6, 1, 22, "999.99", "", 2}}});
  definition::eingabe("FI KASSE SPLIT", "Splittbeleg",
                      {{"Belegnummer (0 Ende)", {"  1", "cEMSPNr", 3, 1, 22, ""}},
                       {"Gesamtbetrag", {"  2", "nSPGes", 14, 2, 22, "99999999999.99", "", 2}}});
  definition::maske("E", "FI KASSE SORT",
                    {{"I", "  1", "/T<Kassenbuch sortieren/T>", 0, 6, 10, " 12", " 70", 0},
                     {"T", "  1", "'Belegnummern nach Belegdatum neu vergeben ?'", 50, 1, 2, "", "", 0},
                     {"M", "  1", "'Sortieren'", 11, 3, 5, "=-5", "=-5", 0},
                     {"M", "  2", "'Abbruch'", 10, 3, 20, "=27", "=27", 0}});
  // KASSE_DRUCK reads the chosen key back and branches on these codes: -5 prints, -3 goes to
  // Excel, -2 opens the designer, 27 leaves. They also stand in the key list it passes to QXEMASK.
  // A code changed here has to change in both places there.
  definition::maske("E", "FI KASSE DRU",
                    {{"I", "  1", "/T<Kassenbuch drucken/T>", 0, 6, 10, " 12", " 70", 0},
                     {"T", "  1", "'Kassenbuch der Kasse und Periode'", 50, 1, 2, "", "", 0},
                     {"M", "  1", "'Drucken'", 10, 3, 2, "=-5", "=-5", 0},
                     {"M", "  2", "'Excel'", 8, 3, 14, "=-3", "=-3", 0},
                     {"M", "  3", "'Designer'", 10, 3, 24, "=-2", "=-2", 0},
                     {"M", "  4", "'Abbruch'", 10, 3, 36, "=27", "=27", 0}});
  // the open-item ledger accounts and their items entered by hand
  definition::eingabe("FI OPSACH", "OP-Sachkonto",
                      {{"Kontonummer", {"  1", "INFO->KEY1", 7, 1, 22, ""}},
                       {"Fenster (I/S/H)", {"  2", "INFO->TEXT1", 1, 2, 22, "@!"}},
                       {"Automatik (S/H)", {"  3", "INFO->TEXT2", 2, 3, 22, "@!"}}});
  // Year and month go into the variables nJahr and nMonat, the other six inputs straight into the
  // OP record. Whoever stores the item has to take the period from the variables, as the record's
  // own fields here do not carry it.
  definition::eingabe("FI OPSACH 1", "Offener Posten",
                      {{"Jahr", {"  1", "nJahr", 4, 1, 22, "9999"}},
                       {"Monat", {"  2", "nMonat", 2, 2, 22, "99"}},
                       {"Soll/Haben", {"  3", "OP->S_H", 1, 3, 22, "@!"}},
                       {"Betrag", {"  4", "OP->BETRAG", 14, 4, 22, "99999999999.99", "", 2}},
                       {"Gegenkonto", {"  5", "OP->GKONTONR", 7, 5, 22, ""}},
                       {"Belegnummer", {"  6", "OP->BEL_NR", 15, 6, 22, ""}},
                       {"Belegdatum", {"  7", "OP->BEL_DAT", 8, 7, 22, ""}},
                       {"Buchungstext", {"  8", "OP->BUCH_TEXT", 30, 8, 22, ""}}});
  // Offers just two fields of the item, with the widths 30 and 15 they have in the full mask.
  // Amount, side and contra account are left out, so this mask gives no way to alter them.
  definition::eingabe("FI OPSACH TXT", "Texte des Postens",
                      {{"Buchungstext", {"  1", "OP->BUCH_TEXT", 30, 1, 22, ""}},
                       {"Belegnummer", {"  2", "OP->BEL_NR", 15, 2, 22, ""}}});
  definition::maske("M", "FI KTO NO LOESC",
                    {{"I", "  1", "''", 0, 8, 8, " 11", " 72", 0},
                     {"T", "  1", "'Das Konto hat noch offene Posten und wird nicht gel\x94scht !'", 60, 1, 2, "", "", 0},
                     {"P", "  1", "'OK'", 8, 3, 28, "O", "OK", 1}});
  // the standard booking templates: the list (the text last, where the
  // list's width cuts it), the line's mask, the run's mask and the messages
  // of the run
  definition::liste("FI STD BUCH", "Standardbuchungen", "",
                    {{"M", "STDBU->MERKER", 1}, {"Soll", "STDBU->SOLL", 7}, {"Haben", "STDBU->HABEN", 7},
                     {"Betrag", "TRANSFORM(STDBU->BETRAG, '@E 999999999.99')", 12}, {"St", "STDBU->ST_SCHL", 3},
                     {"Beleg", "STDBU->BEL_NR", 15}, {"Periode", "STDBU->PERIODE", 6}, {"Text", "STDBU->BUCH_TEXT", 30}},
                    "StdEin", {{"Markieren", "=-7", -7}, {"Buchen", "=-8", -8}}, ".T.");
  // The tax key in field 4 gets NR_StdSteuer() here. The functions for the UPR_VOR column are not
  // passed along; the command after this call writes them into the finished rows, found by
  // position. Renumbering the fields therefore means changing that command as well.
  definition::eingabe("FI STD BUCH", "Standardbuchung",
                      {{"Sollkonto", {"  1", "STDBU->SOLL", 7, 1, 22, ""}},
                       {"Habenkonto", {"  2", "STDBU->HABEN", 7, 2, 22, ""}},
                       {"Betrag", {"  3", "STDBU->BETRAG", 14, 3, 22, "99999999999.99", "", 2}},
                       {"Steuerschl\x81ssel", {"  4", "STDBU->ST_SCHL", 3, 4, 22, "@!", "NR_StdSteuer()"}},
                       {"Buchungstext", {"  5", "STDBU->BUCH_TEXT", 30, 5, 22, ""}},
                       {"Belegnummer", {"  6", "STDBU->BEL_NR", 15, 6, 22, ""}},
                       {"Kostenstelle", {"  7", "STDBU->KST", 8, 7, 22, ""}}});
  // Walks DEFEMASK and touches the input rows of this mask at positions 4 and 7: '  4' gets
  // VR_StdSteuer(), '  7' gets VR_STDKST(). The $ operator looks for a substring, so the positions
  // must keep their three characters with leading blanks; a bare digit or an empty text could
  // match by accident. It must run after the mask is written and before DEFEMASK is closed.
  definition::befehl(
      "DEFEMASK->(DBEVAL({|| DEFEMASK->(RLOCK()), DEFEMASK->UPR_VOR := IF(DEFEMASK->POS == '  4', 'VR_StdSteuer()', "
      "'VR_STDKST()'), DEFEMASK->(DBUNLOCK())}, {|| DEFEMASK->ART == 'P' .AND. TRIM(DEFEMASK->EMASK) == 'FI STD BUCH' "
      ".AND. DEFEMASK->POS $ '  4|  7'}))");
  // The fourth field is one character wide here, a J or N that says whether the voucher number
  // counts up.
  laufMaske("FI STD B-LAUF", "Standardbuchungen buchen", "Belegnummer erh\x94hen (J/N)", 1);
  definition::frageMaske("FI STD BEREITS", "Vorlagen sind in diese Periode schon gebucht. Noch einmal buchen ?", "JA",
                         "NEIN");
  // The three messages share one frame, and each text is put between single quotes, so it may hold
  // no apostrophe. The literal with "\x81" "bersprungen" is split on purpose: a hex escape takes
  // in every hex digit that follows, and b is one. The same holds before a, c, d, e, f and the
  // digits; "\x81ssel" needs no split because s is not a hex digit.
  for (const auto& [name, text] : std::initializer_list<std::pair<const char*, const char*>>{
           {"FI FALSCHE PER", "Die Periode ist nicht angelegt !"},
           {"FI FALSCHE KTO", "Das Konto ist nicht vorhanden; die Vorlage wird \x81" "bersprungen !"},
           {"FI FALSCHE ST 2", "Der Steuerschl\x81ssel passt nicht zur Steuerart der Konten !"}})
    definition::maske("M", name,
                      {{"I", "  1", "''", 0, 8, 8, " 11", " 72", 0},
                       {"T", "  1", std::string("'") + text + "'", 60, 1, 2, "", "", 0},
                       {"P", "  1", "'OK'", 8, 3, 28, "O", "OK", 1}});
  // the recurring templates: the heads' list and mask, the lines' list and
  // mask, the run's mask
  definition::liste("FI WIE", "Wiederkehrende Buchungen", "",
                    {{"Nr", "WIEKOPF->POSNR", 3}, {"Bezeichnung", "WIEKOPF->BEZEICH", 40},
                     {"Angelegt", "WIEKOPF->ZUGANG", 8}, {"SB", "WIEKOPF->SACHBE", 5}},
                    "Wie_Wahl", {{"\x99" "ffnen", "=13", 13}}, ".NOT. EMPTY(WIEKOPF->KENNUNG)");
  definition::eingabe("FI WIEDER", "Wiederkehrende Buchungen",
                      {{"Nummer", {"  1", "WIEKOPF->POSNR", 3, 1, 22, "999"}},
                       {"Bezeichnung", {"  2", "WIEKOPF->BEZEICH", 40, 2, 22, ""}}});
  // The lines are read under the alias STDBU, the one the standard templates use, while the heads
  // have WIEKOPF. So whichever line table is open as STDBU is the one shown. Each command names
  // its key twice, as "=-5" and as the number -5, and the two must agree.
  definition::liste("FI WIE BUCH", "Buchungen des Kopfes", "",
                    {{"M", "STDBU->MERKER", 1}, {"Soll", "STDBU->SOLL", 7}, {"Haben", "STDBU->HABEN", 7},
                     {"Betrag", "TRANSFORM(STDBU->BETRAG, '@E 999999999.99')", 12}, {"Text", "STDBU->BUCH_TEXT", 30},
                     {"Kostentr\x84ger", "STDBU->KTRAEGER", 10}, {"bis", "STDBU->LZ_ENDE", 8},
                     {"Beleg", "STDBU->BEL_NR", 15}, {"Periode", "STDBU->PERIODE", 6}},
                    "Wie_Ein",
                    {{"Drucken", "=-5", -5}, {"Markieren", "=-6", -6}, {"Alle markieren", "=-7", -7}, {"Buchen", "=-8", -8}},
                    "STDBU->LZ_DSC = ''");
  // The tenth position is written " 10", still three characters like "  9". The validity dates are
  // eight-character texts in the form of 20240101, and the end may stay blank, as in the demo's
  // second line.
  definition::eingabe("FI WIE BUCH", "Wiederkehrende Buchung",
                      {{"Sollkonto", {"  1", "STDBU->SOLL", 7, 1, 22, ""}},
                       {"Habenkonto", {"  2", "STDBU->HABEN", 7, 2, 22, ""}},
                       {"Betrag", {"  3", "STDBU->BETRAG", 14, 3, 22, "99999999999.99", "", 2}},
                       {"Steuerschl\x81ssel", {"  4", "STDBU->ST_SCHL", 3, 4, 22, "@!", "NR_WieSteuer()"}},
                       {"Buchungstext", {"  5", "STDBU->BUCH_TEXT", 30, 5, 22, ""}},
                       {"2. Buchungstext", {"  6", "STDBU->BUCH_2TEXT", 30, 6, 22, ""}},
                       {"Kostenstelle", {"  7", "STDBU->KST", 8, 7, 22, ""}},
                       {"Kostentr\x84ger", {"  8", "STDBU->KTRAEGER", 10, 8, 22, ""}},
                       {"G\x81ltig ab", {"  9", "STDBU->LZ_START", 8, 9, 22, ""}},
                       {"G\x81ltig bis", {" 10", "STDBU->LZ_ENDE", 8, 10, 22, ""}}});
  // The IF separates only position 4 from the rest: '  4' gets VR_WieSteuer(), while '  7' and '
  // 8', cost centre and cost unit, both get OK_WIEKST(). A position added to the filter text would
  // also get OK_WIEKST() unless the IF is extended.
  definition::befehl(
      "DEFEMASK->(DBEVAL({|| DEFEMASK->(RLOCK()), DEFEMASK->UPR_VOR := IF(DEFEMASK->POS == '  4', 'VR_WieSteuer()', "
      "'OK_WIEKST()'), DEFEMASK->(DBUNLOCK())}, {|| DEFEMASK->ART == 'P' .AND. TRIM(DEFEMASK->EMASK) == 'FI WIE BUCH' "
      ".AND. DEFEMASK->POS $ '  4|  7|  8'}))");
  // This run uses the same variable cBelnrAdd as the standard run, but as a prefix of up to 12
  // characters and not as a J/N switch. Code that reads it must know which of the two masks was
  // shown.
  laufMaske("FI WIE VERBUCH", "Wiederkehrende Buchungen buchen", "Belegnummer (Vorsatz)", 12);
  // the instalment plans: the plan's parameters and the change of one instalment
  definition::eingabe("FI RA DEF", "Ratenzahlungen",
                      {{"Umbuchungskonto", {"  1", "cBuchKonto", 7, 1, 24, ""}},
                       {"Lfd. Nr.", {"  2", "nlfdRateNr", 4, 2, 24, "9999"}},
                       {"Belegdatum (JJJJMMTT)", {"  3", "cBelegDatum", 8, 3, 24, ""}},
                       {"Ab Datum (JJJJMMTT)", {"  4", "abDatum", 8, 4, 24, ""}},
                       {"Zahlungsbedingung (F7)", {"  5", "cZKode", 3, 5, 24, "@!", "RATE_ZKODE()"}},
                       {"Anzahl Raten", {"  6", "nAnz", 2, 6, 24, "99"}},
                       {"Periode (JJJJ/MM)", {"  7", "cPeriode", 7, 7, 24, ""}}});
  // the payment terms the plan's payment-code field picks by F7
  definition::liste("FI RECH ZKODE", "Zahlungsbedingung w\x84hlen", "ZK",
                    {{"Kode", "INFO->KEY1", 3}, {"Bedingung", "INFO->TEXT1", 40}}, "");
  // Works directly on the RATE record, unlike the plan's parameters above, which are variables.
  // The due date is text of eight characters, year first.
  definition::eingabe("FI RA AEN", "Raten \x84ndern",
                      {{"Betrag", {"  1", "RATE->BETRAG", 14, 1, 22, "99999999999.99", "", 2}},
                       {"F\x84llig (JJJJMMTT)", {"  2", "RATE->FRIST", 8, 2, 22, ""}},
                       {"Text", {"  3", "RATE->INFOTEXT", 30, 3, 22, ""}}});
  // the open-item record editor: an item's fields, its terms, the write-off
  definition::eingabe("FI TOOL OP", "Offener Posten",
                      {{"Konto", {"  1", "RECH->KONTONR", 7, 1, 22, ""}},
                       {"Art (R/G/Z)", {"  2", "RECH->FART", 1, 2, 22, "@!"}},
                       {"Nummer", {"  3", "RECH->NUMMER", 15, 3, 22, ""}},
                       {"Datum (JJJJMMTT)", {"  4", "RECH->DATUM", 8, 4, 22, ""}},
                       {"Betrag", {"  5", "RECH->BETRAG", 14, 5, 22, "99999999999.99", "", 2}},
                       {"Zahlungsbedingung", {"  6", "RECH->ZKODE", 3, 6, 22, "@!", "Tool_Zkode()"}},
                       {"F\x84llig (JJJJMMTT)", {"  7", "RECH->FRIST", 8, 7, 22, ""}}});
  // These are fields of the RECH item itself. Changing them alters the terms of that one item and
  // leaves the general payment terms, the "ZK" records in INFO, as they are.
  definition::eingabe("FI RG ZKODE", "Zahlungsbedingungen",
                      {{"Skonto %", {"  1", "RECH->SK_PROZ", 6, 1, 22, "999.99", "", 2}},
                       {"Skontotage", {"  2", "RECH->SK_TAGE", 3, 2, 22, "999"}},
                       {"Valuta (JJJJMMTT)", {"  3", "RECH->VALUTA", 8, 3, 22, ""}}});
  // Here cPeriode is seven characters with a slash, such as 2024/03. The cash book and the journal
  // list use the same name for six digits, 202403, so the two forms must be kept apart by whoever
  // shows this mask.
  definition::eingabe("FI TOOL DELRECH", "Offenen Posten ausbuchen",
                      {{"Ausbuchungsdatum", {"  1", "cAusBuchDat", 8, 1, 22, ""}},
                       {"Periode (JJJJ/MM)", {"  2", "cPeriode", 7, 2, 22, ""}}});
  // the journal record editor: the period's lines, a line's fields, the
  // question before a locked period's line is changed
  definition::liste("FI TOOL BUCH", "Buchungen bearbeiten", "",
                    {{"Soll", "BUCH->SOLL", 7}, {"Haben", "BUCH->HABEN", 7}, {"Betrag", "TRANSFORM(BUCH->BETRAG, '@E 999999999.99')", 12},
                     {"St", "BUCH->ST_SCHL", 3}, {"Beleg", "BUCH->BEL_NR", 15}, {"Datum", "BUCH->BEL_DAT", 8},
                     {"Text", "BUCH->BUCH_TEXT", 30}, {"SB", "BUCH->SACHBE", 5}},
                    "Tool_BUCH",
                    {{"Suchen", "=-3", -3}, {"Periode", "=100", 100}, {"<<", "=99", 99}, {">>", "=101", 101}},
                    "BUCH->PERIODE == cPeriode");
  // Fields 1 to 7 belong to the BUCH record, but 8 and 9 are the variables cBuch2Text and
  // cKtraeger, which need loading before the mask and storing after it. The order is also relied
  // on by the editor's test: it presses Enter six times to reach the text in field 7.
  definition::eingabe("FI TOOL BUCH", "Buchung bearbeiten",
                      {{"Sollkonto", {"  1", "BUCH->SOLL", 7, 1, 22, ""}},
                       {"Habenkonto", {"  2", "BUCH->HABEN", 7, 2, 22, ""}},
                       {"Betrag", {"  3", "BUCH->BETRAG", 14, 3, 22, "99999999999.99", "", 2}},
                       {"Steuerschl\x81ssel", {"  4", "BUCH->ST_SCHL", 3, 4, 22, "@!"}},
                       {"Belegnummer", {"  5", "BUCH->BEL_NR", 15, 5, 22, ""}},
                       {"Belegdatum", {"  6", "BUCH->BEL_DAT", 8, 6, 22, ""}},
                       {"Buchungstext", {"  7", "BUCH->BUCH_TEXT", 30, 7, 22, ""}},
                       {"2. Buchungstext", {"  8", "cBuch2Text", 30, 8, 22, ""}},
                       {"Kostentr\x84ger", {"  9", "cKtraeger", 10, 9, 22, ""}}});
  // JA stands first and is what a plain Enter picks. The test for a locked period sends one Enter
  // for this question and then six more to reach the text field.
  definition::frageMaske("FI TOOL SPERRE", "Die Periode ist gesperrt. Die Buchung trotzdem \x84ndern ?", "JA", "NEIN");
  // No mask, list or DBEVAL pass may come after this line, since both aliases are gone. What
  // follows works on the ledger's own tables.
  definition::befehl("DEFMENU->(DBCLOSEAREA()), DEFEMASK->(DBCLOSEAREA())");
  // money accounts, the transit account and the templates
  definition::befehl(
      "KTO->(DBSETORDER(1)), AEVAL({'1000', '1200'}, {|k| IF(KTO->(DBSEEK(PADR(k, 7))), (KTO->(RLOCK()), "
      "KTO->GELDKONTO := 'G', KTO->(DBUNLOCK())), nil)}), IF(KTO->(DBSEEK(PADR('1360', 7))), nil, (KTO->(DBAPPEND()), "
      "KTO->ART := 'S', KTO->KONTONR := '1360', KTO->KONTOBEZ := 'Geldtransit', KTO->SUCHKODE := 'GELDTRANSIT', "
      "KTO->B_G := 'B', KTO->KST_JN := 'N', KTO->SVORTRAG := 'J', KTO->(DBUNLOCK())))");
  // The tables are made before opendbf needs them, and the three templates go in only while
  // QXSTDBU is empty. The amounts include the tax: 1190.00 holds 190.00 and 238.00 holds 38.00.
  // The tax side is 'S' with key 9 and 'H' with key 3.
  definition::befehl(
      "QxFibuTabelle('QXSTDLAUF', cQXLaufwerk + cQXVerzeichniss, .F.), "
      "QxFibuTabelle('QXSTDBU', cQXLaufwerk + cQXVerzeichniss, .F.), opendbf('QXSTDBU', 'STDBUDEMO'), "
      "IF(STDBUDEMO->(LASTREC()) == 0, AEVAL({{'4200', '1200', 1190.00, '9', 190.00, 'S', 'Miete', 'M-1'}, "
      "{'10000', '8400', 238.00, '3', 38.00, 'H', 'Wartung', 'W100'}, "
      "{'4200', '70001', 595.00, '9', 95.00, 'S', 'Leasing', 'L-17'}}, {|a| STDBUDEMO->(DBAPPEND()), "
      "STDBUDEMO->SOLL := a[1], STDBUDEMO->HABEN := a[2], STDBUDEMO->BETRAG := a[3], STDBUDEMO->ST_SCHL := a[4], "
      "STDBUDEMO->ST_BETRAG := a[5], STDBUDEMO->ST_SH := a[6], STDBUDEMO->BUCH_TEXT := a[7], STDBUDEMO->BEL_NR := a[8], "
      "STDBUDEMO->(DBUNLOCK())}), nil), closedbf('STDBUDEMO')");
  // the recurring head "Fahrzeug" with its two lines, one with a cost unit
  wiederDemo();
  // the demo's cash account
  definition::befehl(
      "QxFibuTabelle('QXKASSYS', cQXLaufwerk + cQXVerzeichniss), opendbf('QXKASSYS', 'KASSYS'), "
      "IF(KASSYS->(LASTREC()) == 0, (KASSYS->(DBAPPEND()), KASSYS->KONTONR := '1000', "
      "KASSYS->NAME := 'Hauptkasse', KASSYS->(DBUNLOCK())), nil), closedbf('KASSYS')");
  // The March cash book of cash account 1000, not posted yet: a receipt,
  // office supplies, a split voucher 003 / 003a over two expense accounts,
  // and an outlay through the open-item account 1590 with its refund (two
  // items the clerk clears after posting).
  struct Z {
    // The rows below are filled in the order of these members, so a member moved here shifts their
    // values. The texts are pasted between single quotes later and may not contain one. The sign
    // stands in vz; betrag itself stays positive.
    const char *bel, *dat, *vz;
    double betrag;
    const char *schl;
    // The tax contained in betrag, not added to it; a row without a tax key has 0.
    double steuer;
    const char *gkonto, *art, *kst, *text;
  };
  // The rows can be checked by hand: the split voucher is 59.50 + 35.70 = 95.20. Receipts are
  // 238.00 + 40.00 = 278.00, outlays 23.80 + 95.20 + 40.00 = 159.00, so the book ends 119.00 above
  // its opening balance. The two rows on 1590 cancel each other.
  const Z zeilen[] = {{"001", "20240301", "+", 238.00, "3", 38.00, "8400", "BAR", "100", "Bareinnahme Ladenverkauf"},
                      {"002", "20240304", "-", 23.80, "9", 3.80, "4930", "BUE", "100", "B\x81robedarf Papier"},
                      {"003", "20240305", "-", 59.50, "9", 9.50, "4930", "BUE", "100", "B\x81robedarf Toner"},
                      {"003a", "20240305", "-", 35.70, "9", 5.70, "4200", "", "100", "Reinigung B\x81ro"},
                      {"004", "20240312", "-", 40.00, "", 0, "1590", "", "", "Auslage Paket f\x81r Kunden"},
                      {"005", "20240314", "+", 40.00, "", 0, "1590", "", "", "Erstattung Auslage Paket"}};
  // TEXT1 of the register record names the period's directory and is read right after the seek, so
  // the record of period 2024/03 has to exist by now. The table is made there before it is opened.
  definition::befehl(
      "QXSEEK('INFO', 1, 'P0202403'), cDirPeriode := cQXLaufwerk + TRIM(INFO->TEXT1), "
      "QxFibuTabelle('QXKASBU', cDirPeriode, .F.), opendbf('QXKASBU', 'KASBUDEMO')");
  // The key is the period 202403 followed by the account padded to seven characters, '1000   '.
  // One line found for them is enough to skip all six, so a partly filled book is not completed.
  std::string befehl = "IF(KASBUDEMO->(DBSEEK('2024031000   ')), nil, (";
  for (const Z& z : zeilen) {
    char betrag[32], steuer[32];
    // Two decimals are written as in 238.00. The text becomes part of an expression in which a
    // comma separates steps, so the C locale in force must use a decimal point.
    std::snprintf(betrag, sizeof betrag, "%.2f", z.betrag);
    std::snprintf(steuer, sizeof steuer, "%.2f", z.steuer);
    // The leading std::string makes the following + join texts; two bare literals could not be
    // added. Each pass appends and unlocks one record and ends with a comma, ready for the next.
    befehl += std::string("KASBUDEMO->(DBAPPEND()), KASBUDEMO->PERIODE := '202403', KASBUDEMO->KONTONR := '1000', ") +
              "KASBUDEMO->BEL_NR := '" + z.bel + "', KASBUDEMO->BEL_DAT := '" + z.dat + "', KASBUDEMO->VZ := '" + z.vz +
              "', KASBUDEMO->BETRAG := " + betrag + ", KASBUDEMO->ST_SCHL := '" + z.schl + "', KASBUDEMO->ST_BETRAG := " +
              steuer + ", KASBUDEMO->GKONTONR := '" + z.gkonto + "', KASBUDEMO->BUCH_ART := '" + z.art +
              "', KASBUDEMO->KST := '" + z.kst + "', KASBUDEMO->BUCH_TEXT := '" + z.text +
              "', KASBUDEMO->SACHBE := '001', KASBUDEMO->EIN_DAT := '" + z.dat + "', KASBUDEMO->(DBUNLOCK()), ";
  }
  // The nil takes the place after the last row's trailing comma, which would otherwise leave the
  // list unfinished. The close stands outside the IF, so it also runs when the lines were already
  // there.
  befehl += "nil)), closedbf('KASBUDEMO')";
  definition::befehl(befehl);
}

}  // namespace qx::fibu

QX_FUNCTION(QxKasseDemo) {
  qx::fibu::QxKasseDemo();
  return qx::lang::Value();
}
