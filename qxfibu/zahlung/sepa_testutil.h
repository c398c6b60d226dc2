// The SEPA order tests' common texts: the order tables opened, an order
// window's context, heads and item lines appended, and the positions and
// lines of an order read back as one text.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>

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

}  // namespace qx::fibu::test
