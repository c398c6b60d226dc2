// The account maintenance from the program's menu, as a clerk works it in
// qxfwin (scripts/run.sh): log in, Verwaltung / Debitoren, a new debtor
// with its address, its bank details from bank code and account number, a
// changed town; Verwaltung / Sachkonten, a new account, found again with
// the search, and its allowed cost centre.  Headless and under Qt offscreen, where the list's picture
// is checked against the model and kept with the other screenshots; an
// independent dBase reader reads what was stored.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

// Each run on the demo company afresh; the user interface as each test
// chooses it (QX_GUI), Qt offscreen.
class KontenMenue : public MenueProgramm<> {
 protected:
  int run(const std::string& script) {
    demoFirma();
    return qxfwin("GuiTestClock(36000)\n" + script + "\n");
  }
};

// Del pressed n times (empties the first n characters of a field).
std::string loeschen(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "65582, ";
  return s;
}

TEST_F(KontenMenue, ADebtorWithBankDetailsAndAnAccountWithItsCostCentreFromTheMenu) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    const std::string script =
        "GuiTestScript({\"demo\", 13, {\"MENUBAR\", \"Verwaltung\", \"Debitoren\"}, {\"CLICK\", \"Neu\"}, \"10020\", 13, "
        "\"Neu Handel GmbH\", 13, \"NEUHANDEL\", 13, \"Neu Handel GmbH\", 13, 13, \"Hauptstr. 1\", 13, \"DE\", 13, "
        "\"10115\", 13, \"Berlin\", 13, {\"CLICK\", \"Speichern\"}, "
        "65653, \"DE\", 13, \"37040044\", 13, \"0532013000\", 13, 13, 13, 13, \"Neu Handel GmbH\", 13, "
        "{\"CLICK\", \"Speichern\"}, {\"CLICK\", \"\x8endern\"}, 13, 13, 13, 13, 13, 13, 13, 13, " + loeschen(6) + "\"Potsdam\", {\"CLICK\", \"Speichern\"}, " +
        bildSchritt("DEBITOREN") + ", 27, {\"MENUBAR\", \"Verwaltung\", \"Sachkonten\"}, {\"CLICK\", \"Neu\"}, \"0490\", 13, "
        "\"Betriebsausstattung\", 13, \"BGA\", 13, \"B\", 13, \"V\", 13, \"9\", 13, 13, 13, \"J\", 13, \"N\", 13, "
        "{\"CLICK\", \"Speichern\"}, " + bildSchritt("SACHKONTEN") + ", 65657, \"0490\", 13, {\"CLICK\", \"Kostenst.\"}, {\"CLICK\", \"KST\"}, 13, {\"CLOSE\"}, {\"CLOSE\"}, {\"CLICK\", \"Ende\"}, "
        "{\"MENUBAR\", \"System\", \"Ende\"}})";
    ASSERT_EQ(run(script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    EXPECT_EQ(read("SHOT/DEBITOREN.TXT"), std::string(gui) == "qt" ? "{}" : "");
    EXPECT_EQ(read("SHOT/SACHKONTEN.TXT"), std::string(gui) == "qt" ? "{}" : "");
    const std::string skript =
        "import dbf, sys\n"
        "from stdnum import iban, bic\n"
        "def rows(n):\n"
        "    t = dbf.Table(sys.argv[1] + '/' + n, codepage='cp850'); t.open(dbf.READ_ONLY)\n"
        "    r = [rec for rec in t]; t.close(); return r\n"
        "k = [r for r in rows('QXKTO.DBF') if r.kontonr.strip() in ('10020', '0490')]\n"
        "a = [r for r in rows('QXADR.DBF') if r.kontonr.strip() == '10020']\n"
        "b = [r for r in rows('QXBANK.DBF') if r.kontonr.strip() == '10020']\n"
        "d = [r for r in rows('QXKSTDEF.DBF') if r.kontonr.strip() == '0490']\n"
        "print(sorted((r.kontonr.strip(), r.art, r.kontobez.strip()) for r in k))\n"
        "print(a[0].ort.strip(), a[0].art, b[0].iban.strip(), b[0].bic.strip(), b[0].bankname.strip(),\n"
        "      iban.is_valid(b[0].iban), bic.is_valid(b[0].bic), sep='|')\n"
        "print([(r.art, r.key.strip()) for r in d])\n";
    std::string out;
    os::test::runProgram({"/usr/bin/python3", "-c", skript, dir_ / "QX5/FIRMA1"}, out, false);
    EXPECT_EQ(out,
              "[('0490', 'S', 'Betriebsausstattung'), ('10020', 'D', 'Neu Handel GmbH')]\n"
              "Potsdam|D|DE89370400440532013000|COBADEFFXXX|Commerzbank K\xC3\xB6ln|True|True\n"
              "[('KO', '100')]\n")
        << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    if (std::string(gui) == "qt") bilderBehalten("konten", {"DEBITOREN", "SACHKONTEN"});
  }
}


// A debtor made from the menu and deleted with F5: answered "NEIN", the
// deletion question keeps it with its address; answered "JA", the account
// and its address are gone and the other debtors stay.
TEST_F(KontenMenue, ADebtorMadeAndDeletedAgainFromTheMenu) {
  env_.set("QX_GUI", "headless");
  const std::string skript =
      "import dbf, sys\n"
      "def rows(n):\n"
      "    t = dbf.Table(sys.argv[1] + '/' + n, codepage='cp850'); t.open(dbf.READ_ONLY)\n"
      "    r = [rec for rec in t if not dbf.is_deleted(rec)]; t.close(); return r\n"
      "k = [r.kontonr.strip() for r in rows('QXKTO.DBF') if r.art == 'D']\n"
      "a = [r for r in rows('QXADR.DBF') if r.kontonr.strip() == '10030']\n"
      "print('10030' in k, len(a), len(k))\n";
  std::string anzahl;
  for (const char* antwort : {"NEIN", "JA"}) {
    SCOPED_TRACE(antwort);
    const std::string script =
        "GuiTestScript({\"demo\", 13, {\"MENUBAR\", \"Verwaltung\", \"Debitoren\"}, {\"CLICK\", \"Neu\"}, \"10030\", 13, "
        "\"Kurz GmbH\", 13, \"KURZ\", 13, \"Kurz GmbH\", 13, 13, \"Weg 2\", 13, \"DE\", 13, "
        "\"10115\", 13, \"Berlin\", 13, {\"CLICK\", \"Speichern\"}, 65652, \"" + std::string(antwort) + "\", 13, 27, "
        "{\"MENUBAR\", \"System\", \"Ende\"}})";
    ASSERT_EQ(run(script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    std::string out;
    os::test::runProgram({"/usr/bin/python3", "-c", skript, dir_ / "QX5/FIRMA1"}, out, false);
    if (std::string(antwort) == "NEIN") {
      ASSERT_EQ(out.rfind("True 1 ", 0), 0u) << out << output_ << read("TEMP/QXFIBU_ERROR.LOG");
      anzahl = out.substr(7);
    } else {
      // One debtor fewer than with the kept one.
      EXPECT_EQ(out, "False 0 " + std::to_string(std::stoi(anzahl) - 1) + "\n") << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    }
  }
}

}  // namespace
}  // namespace qx::fibu::test
