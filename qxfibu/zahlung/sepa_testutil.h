// The SEPA order tests' common texts: the order tables opened, an order
// window's context, heads and item lines appended, and the positions and
// lines of an order read back as one text.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "qxfibu/buchen/buchen_testutil.h"

namespace qx::fibu::test {

class SepaDemo : public FibuDemoDatei {};

inline const char* kSepaTabellen =
    "cp_sbnr := '001', cp_sbname := 'Test', cp_datum := '15.03.2024', tfErstellt := .F., tfFirmaAlsKontoInh := .F., "
    "cAuftragsnummer := '24010001', nVerband := 0, nURV := 0, opendbf('QXSEPA_K', 'SEPAKOPF'), "
    "opendbf('QXSEPA_P', 'SEPAPOS'), opendbf('QXSEPA_S', 'SEPASPLIT')";
// The context of a creditor-payment window, a debit window and a credit-note window.
inline const char* kKZ = "cBuchArt := 'KZ', cOPArt := 'K', cRechFArt := 'R'";
inline const char* kLD = "cBuchArt := 'LD', cOPArt := 'D', cRechFArt := 'R'";
inline const char* kGD = "cBuchArt := 'GD', cOPArt := 'D', cRechFArt := 'G'";

// The order window's script up to the positions of a proposal: a new KZ
// order of bank 1200 over transit account 1360, its open items written to
// R:\OP.TXT, the proposal up to 31.03.2024 and its total to R:\GES.TXT.
inline const char* kAuftragMitVorschlag =
    "{'CLICK', 'Neu'}, "
    "{'EVAL', \"cEMBankKontoNr := '1200   ', cEMUmlKonto := '1360   ', cEMABDatum := '20240318'\"}, "
    "{'CLICK', 'Speichern'}, "
    "{'CLICK', 'Offene Posten'}, "
    "{'EVAL', \"aO := {}, SEPAOP->(DBEVAL({|| AADD(aO, TRIM(KONTONR) + FART + TRIM(NUMMER) + IBANDEF + "
    "LTRIM(STR(QxSepa_RDIF(), 12, 2)))})), QxStrfile(LTRIM(STR(LEN(aO))) + ':' + aO[1] + ',' + aO[2] + ',' + aO[3] + ',' + "
    "aO[4] + ',' + aO[5] + ',' + aO[6], 'R:\\OP.TXT', .F.)\"}, "
    "{'CLICK', 'Vorschlag'}, "
    "{'EVAL', \"cEMFrist := '20240331'\"}, "
    "{'CLICK', 'Vorschlag'}, "
    "{'EVAL', \"QxStrfile(LTRIM(STR(nGesBetrag, 14, 2)), 'R:\\GES.TXT', .F.)\"}, "
    "27, ";

inline std::string betragText(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", v);
  return b;
}

inline std::string kopf(const std::string& nr, const std::string& art, int zart, const std::string& abdatum,
                        const std::string& mehr = {}) {
  return "SEPAKOPF->(DBAPPEND()), SEPAKOPF->NUMMER := '" + nr + "', SEPAKOPF->ART := '" + art +
         "', SEPAKOPF->ZART := " + std::to_string(zart) + ", SEPAKOPF->ABDATUM := '" + abdatum + "'" + mehr +
         ", SEPAKOPF->(DBUNLOCK())";
}

inline std::string zeile(const std::string& nr, const std::string& art, const std::string& konto,
                         const std::string& fart, const std::string& bel, double betrag, double skonto,
                         const std::string& mehr = {}) {
  return "SEPASPLIT->(DBAPPEND()), SEPASPLIT->NUMMER := '" + nr + "', SEPASPLIT->ART := '" + art +
         "', SEPASPLIT->KONTONR := '" + konto + "', SEPASPLIT->FART := '" + fart + "', SEPASPLIT->BEL_NR := '" + bel +
         "', SEPASPLIT->BETRAG := " + betragText(betrag) + ", SEPASPLIT->SKONTO := " + betragText(skonto) + mehr +
         ", SEPASPLIT->(DBUNLOCK())";
}

// The positions of cAuftragsnummer: "POSNR account amount invoices others
// discount count IBAN BIC holder;".
// An open creditor item: kind, number, account, amount, discount, its
// discount date, due date, and further assignments.
inline std::string kreditorPosten(const char* fart, const char* nr, const char* konto, double betrag, double skonto,
                                  const char* skdat, const char* frist, const std::string& mehr = {}) {
  return std::string("RECH->(DBAPPEND()), RECH->ART := 'K', RECH->FART := '") + fart + "', RECH->NUMMER := '" + nr +
         "', RECH->KONTONR := '" + konto + "', RECH->BETRAG := " + betragText(betrag) + ", RECH->SK_BETRAG := " +
         betragText(skonto) + ", RECH->SK_DAT := '" + skdat + "', RECH->FRIST := '" + frist +
         "', RECH->ZKODE := 'Z10', RECH->ST_SCHL := '9', RECH->DATUM := '20240301', RECH->GKONTONR := '3400', "
         "RECH->PERIODE := '202403'" + mehr + ", RECH->(DBUNLOCK())";
}

// The creditor items a creditor-payment order of clerk 001 works on; the
// demo's own creditor items are set aside, so the order sees these alone.
inline std::vector<std::string> kreditorOffenePosten() {
  return {
      "RECH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| IF(ART == 'K', (RLOCK(), FIELDPUT(FIELDPOS('ART'), 'X'), DBUNLOCK()), nil)}), DBSETORDER(1))",
      "cp_sbnr := '001', cp_sbname := 'Test', cp_datum := '15.03.2024'",
      kreditorPosten("R", "ER-1", "70000", 119, 2.38, "20240320", "20240330"),
      kreditorPosten("G", "EG-1", "70000", 20, 0, "", "20240301"),
      kreditorPosten("R", "ER-2", "70001", 500, 0, "", "20240315"),
      kreditorPosten("R", "USD-1", "70002", 100, 0, "", "20240301", ", RECH->FW_KODE := 'USD', RECH->FW_BETRAG := 110"),
      kreditorPosten("R", "ER-3", "70009", 50, 0, "", "20240301"),
      kreditorPosten("R", "ER-4", "70001", 300, 0, "", "20240415"),
      kreditorPosten("R", "ER-5", "70000", 80, 0, "", "20240301"),
      // discount granted already with a first payment: not again
      kreditorPosten("R", "ER-6", "70001", 200, 4, "20240325", "20240320", ", RECH->BIS_ZAHL := 50, RECH->BIS_SKONTO := 4"),
      // ER-5 is held by another order
      "opendbf('QXSEPA_S', 'SEPASPLIT'), " + zeile("24019999", "K", "70000", "R", "ER-5", 80, 0),
  };
}

inline const char* kPositionen =
    "cP := '', SEPAPOS->(DBSETORDER(1), DBSEEK(cAuftragsnummer), DBEVAL({|| cP := cP + POSNR + ' ' + TRIM(KONTONR) + ' ' + "
    "LTRIM(STR(BETRAG, 14, 2)) + ' ' + LTRIM(STR(RBETRAG, 14, 2)) + ' ' + LTRIM(STR(GBETRAG, 14, 2)) + ' ' + "
    "LTRIM(STR(SKBETRAG, 14, 2)) + ' ' + LTRIM(STR(ANZ)) + ' ' + TRIM(IBAN) + ' ' + TRIM(BIC) + ' ' + TRIM(INHABER) + "
    "';'}, , {|| NUMMER == PADR(cAuftragsnummer, 11)})), cP";
// The mandate fields of the positions: "POSNR mandate signed last kind;".
inline const char* kMandate =
    "cP := '', SEPAPOS->(DBSETORDER(1), DBSEEK(cAuftragsnummer), DBEVAL({|| cP := cP + POSNR + ' ' + TRIM(SP_MANNR) + ' ' + "
    "SP_UDAT + ' ' + SP_LDAT + ' ' + SP_MANART + ';'}, , {|| NUMMER == PADR(cAuftragsnummer, 11)})), cP";
// The lines of cAuftragsnummer in record order: "BEL_NR POSNR SPLITNR;".
inline const char* kZeilen =
    "cS := '', SEPASPLIT->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cS := cS + IF(NUMMER == PADR(cAuftragsnummer, 11), "
    "TRIM(BEL_NR) + ' ' + POSNR + ' ' + SPLITNR + ';', '')})), cS";

// hledger over the journal lines of one period (python3-dbfread export,
// the lines without both accounts left out): "OK" when each named account's
// hledger balance equals SOLL - HABEN of its totals row of the period, else
// the differences.  The carried balance (E_SALDO) stays out, so the check
// holds beside the demo's bookings.
inline std::string sepaHledger(const std::string& firma, const std::string& periode, const std::string& konten) {
  if (!std::ifstream("/usr/bin/hledger") || !std::ifstream("/usr/bin/python3")) return "OK (no hledger)";
  const std::string skript =
      "import sys, subprocess, dbfread\n"
      "firma, per, konten, jf = sys.argv[1], sys.argv[2], sys.argv[3].split(','), sys.argv[4]\n"
      "d = firma + '/' + per + '/'\n"
      "with open(jf, 'w') as f:\n"
      "    for r in dbfread.DBF(d + 'QXBUCH.DBF', encoding='cp850'):\n"
      "        s, h = r['SOLL'].strip(), r['HABEN'].strip()\n"
      "        if not s or not h or r['BETRAG'] == 0: continue\n"
      "        f.write('2024-01-01 x\\n  k%s  %.2f\\n  k%s\\n' % (s, r['BETRAG'], h))\n"
      "out = subprocess.run(['hledger', '-f', jf, 'balance', '--flat', '-N', '-O', 'csv'], capture_output=True, text=True)\n"
      "hl = {}\n"
      "for z in out.stdout.splitlines()[1:]:\n"
      "    a, b = [x.strip('\"') for x in z.split(',', 1)]\n"
      "    hl[a[1:]] = round(float(b or 0), 2)\n"
      "sm = {r['KONTONR'].strip(): round(r['SOLL'] - r['HABEN'], 2) for r in dbfread.DBF(d + 'QXKTOSUM.DBF', encoding='cp850')}\n"
      "f = ['%s hledger %s totals %s' % (k, hl.get(k, 0), sm.get(k, 0)) for k in konten if hl.get(k, 0) != sm.get(k, 0)]\n"
      "print('OK' if not f else '; '.join(f))\n";
  os::test::TempDir t;
  { std::ofstream(t.path() + "/h.py") << skript; }
  std::string out;
  const int rc = os::test::runProgram({"/usr/bin/python3", t.path() + "/h.py", firma, periode, konten, t.path() + "/j.hledger"}, out);
  return rc == 0 ? out : "python3 " + std::to_string(rc) + ": " + out;
}

// ---- an order for the posting's kill trials

// The order 24010001 of bank 1200 over 1360, its file written: 70000's
// invoice ER-1 (100.00) with its credit note EG-1 (30.00) offset against
// it, 70001's invoice ER-2 (200.00) paid with its discount of 4.00.
inline std::vector<std::string> abbruchAuftrag() {
  return {"RECH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| IF(ART == 'K', (RLOCK(), FIELDPUT(FIELDPOS('ART'), 'X'), DBUNLOCK()), nil)}), "
          "DBSETORDER(1))",
          "cp_sbnr := '001', cp_sbname := 'Test', cp_datum := '15.03.2024'",
          kreditorPosten("R", "ER-1", "70000", 100, 0, "", "20240310"),
          kreditorPosten("G", "EG-1", "70000", 30, 0, "", "20240310"),
          kreditorPosten("R", "ER-2", "70001", 200, 4, "20240320", "20240330"),
          "GuiTestScript({{'CLICK', 'Neu'}, {'EVAL', \"cEMBankKontoNr := '1200', cEMUmlKonto := '1360', "
          "cEMABDatum := '20240318'\"}, {'CLICK', 'Speichern'}, {'CLICK', 'Offene Posten'}, "
          "{'EVAL', \"SEPAOP->(DBGOTOP()), AEVAL(ARRAY(3), {|| QxSepa_Zahlung(0), SEPAOP->(DBSKIP())})\"}, 27, "
          "{'CLICK', 'Ende'}, 27}), QxSepa('KZ')",
          "SEPAKOPF->(DBSETORDER(2), DBSEEK('24010001'), RLOCK()), SEPAKOPF->ERSTDAT := '20240318', SEPAKOPF->ABDATUM := '20240518', SEPAKOPF->(DBUNLOCK())",
          "a := INIReadDBF('QxSepa_' + cQXFirma + '.DBI'), a := INISet(a, 'PARAMETER-KZ', 'VERZ', 'R:\\QX5\\TEMP\\'), "
          "INIWriteDBF(a, 'QxSepa_' + cQXFirma + '.DBI'), QxStrfile('<xml/>', 'R:\\QX5\\TEMP\\Kreditorzahlung_24010001.XML', .F.)",
          "cS := '', SEPASPLIT->(DBSETORDER(3), DBSEEK('24010001'), DBEVAL({|| cS := cS + TRIM(BEL_NR) + '=' + "
          "LTRIM(STR(BETRAG, 14, 2)) + '/' + LTRIM(STR(SKONTO, 14, 2)) + ';'}, , {|| NUMMER == '24010001   '})), cS"};
}

inline const char* kVerbuchen = "GuiTestScript({{'CLICK', 'Verbuchen'}, {'CLICK', 'Speichern'}, 27}), QxSepa('KZ')";

// What the posting leaves: the journal lines of the three items in the
// period, their history lines, the items in the archive of settled items
// (paid/discount/credited/held) or still open, the order's place (its
// heads and positions in the archive, its archived lines), and the transit
// account's movement in the period.
inline std::vector<std::string> abbruchBefund() {
  return {"OPENPERIODE(2024, 5), cJ := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cJ := cJ + IF(TRIM(RECH_NR) $ 'ER-1 EG-1 ER-2', "
          "ART + ' ' + TRIM(SOLL) + '>' + TRIM(HABEN) + ' ' + LTRIM(STR(BETRAG, 14, 2)) + ' ' + TRIM(RECH_NR) + ' ' + "
          "TRIM(BUCH_TEXT) + '|' + TRIM(BUCH_2TEXT) + ';', '')})), cJ",
          "cZ := '', BZAHL->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cZ := cZ + IF(TRIM(NUMMER) $ 'ER-1 EG-1 ER-2', TRIM(NUMMER) + ' ' + "
          "LTRIM(STR(BETRAG, 14, 2)) + '/' + LTRIM(STR(SKONTO, 14, 2)) + '/' + LTRIM(STR(GUTSCHRIFT, 14, 2)) + ' ' + PERIODE + "
          "' ' + IF(BUCH->(DBGOTO(VAL(BZAHL->BUCHSNR)), TRIM(RECH_NR)) == TRIM(BZAHL->NUMMER), BUCH->ART, 'fremd') + ';', '')})), cZ",
          "opendbf('QXALTR', 'ALTR'), cA := '', ALTR->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cA := cA + IF(TRIM(NUMMER) $ "
          "'ER-1 EG-1 ER-2', TRIM(NUMMER) + ' ' + LTRIM(STR(BIS_ZAHL, 14, 2)) + '/' + LTRIM(STR(BIS_SKONTO, 14, 2)) + '/' + "
          "LTRIM(STR(BIS_GUT, 14, 2)) + '/' + LTRIM(STR(BIS_SEPA, 14, 2)) + ';', '')})), cR := '', RECH->(DBSETORDER(0), DBGOTOP(), "
          "DBEVAL({|| cR := cR + IF(ART == 'K', TRIM(NUMMER) + ' offen;', '')})), cA + cR",
          "opendbf('QXSEPA_K', 'SEPAKOPF'), opendbf('QXALTSE_K', 'SEPAALTK'), opendbf('QXALTSE_S', 'SEPAALTS'), cL := '', SEPAALTS->(DBGOTOP(), DBEVAL({|| cL := cL + "
          "IF(NUMMER == '24010001   ', TRIM(BEL_NR) + IF(BUCHRECNO > 0, '+', LTRIM(STR(BUCHRECNO))) + ';', '')})), "
          "nK := 0, SEPAALTK->(DBEVAL({|| nK := nK + IF(NUMMER == '24010001   ', 1, 0)})), "
          "nP := 0, opendbf('QXALTSE_P', 'SEPAALTP'), SEPAALTP->(DBEVAL({|| nP := nP + IF(NUMMER == '24010001   ', 1, 0)})), "
          "IF(SEPAKOPF->(DBSETORDER(2), DBSEEK('24010001')), 'live', 'gone') + ' ' + LTRIM(STR(nK)) + '/' + LTRIM(STR(nP)) + ' ' + cL",
          "KTOSUM->(DBSEEK('202405' + '1360   ')), LTRIM(STR(KTOSUM->SOLL - KTOSUM->HABEN, 14, 2))"};
}

// The state an uninterrupted posting leaves (see the first case).
inline const std::vector<std::string> kGanzGebucht = {
    "\"KB > 30.00 EG-1 SEPA GutAusgleich KTO 70000|24010001    0001 0001;"
    "KA > 30.00 ER-1 SEPA Rg-Ausgleich KTO 70000|24010001    0001 0002;"
    "KZ 70000>1360 70.00 ER-1 SEPA Zahlung #0002|24010001    0001 0002;"
    "KZ 70001>1360 196.00 ER-2 SEPA Zahlung #0003|24010001    0002 0003;"
    "KS 70001>3736 4.00 ER-2 Skonto|24010001    0002 0003;\"",
    "\"EG-1 0.00/0.00/30.00 202405 KB;ER-1 70.00/0.00/30.00 202405 KZ;ER-2 196.00/4.00/0.00 202405 KS;\"",
    "\"EG-1 0.00/0.00/30.00/0.00;ER-1 70.00/0.00/30.00/0.00;ER-2 196.00/4.00/0.00/0.00;\"",
    "\"gone 1/2 EG-1+;ER-1+;ER-2+;\"",
    "\"-266.00\""};

}  // namespace qx::fibu::test
