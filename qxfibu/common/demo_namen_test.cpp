// The demo's names with their umlauts.  The tables keep them in their code
// page 850, one byte a letter, so an independent dBase reader reading with
// that code page gets "Müller" back, whole.  Where a name leaves the system
// each file follows its own character rules: the SEPA file keeps ä ö ü ß and
// is UTF-8, the DTAUS file has upper case only and spells Ä Ö Ü ß as AE OE
// UE SS, the ELSTER and EC sales list documents keep them in ISO-8859-15.
#include <gtest/gtest.h>

#include <string>

#include "basics/function/helpers/codepage.h"
#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/ust/elster.h"
#include "qxfibu/zahlung/sepa_xml.h"
#include "qxfibu/zahlung/zahlmedien.h"

namespace qx::fibu::test {
namespace {

// What the demo's tables hold, read by python3-dbfread with code page 850:
// one line per record asked for, the fields joined by "|".  Each name is
// whole, so it fits its stored field at one byte a letter.
std::string demoLesen(const std::string& firma) {
  const std::string skript =
      "import sys\n"
      "from dbfread import DBF\n"
      "d = sys.argv[1] + '/'\n"
      "def t(n): return list(DBF(d + n, encoding='cp850'))\n"
      "kto = {r['KONTONR'].strip(): r['KONTOBEZ'].strip() for r in t('QXKTO.DBF')}\n"
      "for n in ['2660', '4930', '8300', '8400', '8736', '9000', '10000', '70000']: print(n, kto[n])\n"
      "for r in t('QXADR.DBF'):\n"
      "    if r['KONTONR'].strip() in ('10000', '10001', '10002', '70000'):\n"
      "        print('|'.join(r[f].strip() for f in ('KONTONR', 'FIRMA', 'STR', 'ORT')))\n"
      "for r in t('QXBANK.DBF'):\n"
      "    if r['KONTONR'].strip() in ('1200', '10000', '10001'):\n"
      "        print('|'.join(r[f].strip() for f in ('KONTONR', 'BANKNAME', 'INHABER')))\n"
      "print([r['TEXT1'].strip() for r in t('QXINFO.DBF') if r['ART'] == 'KO' and r['KEY1'].strip() == '100'])\n";
  os::test::TempDir t;
  os::test::writeFile(t.path() + "/lies.py", skript);
  std::string out;
  os::test::runProgram({"/usr/bin/python3", t.path() + "/lies.py", firma}, out, true);
  return out;
}

TEST(DemoNamen, TheTablesHoldTheNamesWithUmlautsInTheirCodePage) {
  EXPECT_EQ(demoLesen(demoDaten(false) + "/FIRMA1"),
            "2660 Erträge aus Kursdifferenzen\n"
            "4930 Bürobedarf\n"
            "8300 Erlöse 7 % USt\n"
            "8400 Erlöse 19 % USt\n"
            "8736 Gewährte Skonti 19 % USt\n"
            "9000 Saldenvorträge Sachkonten\n"
            "10000 Müller Maschinenbau GmbH\n"
            "70000 Büro Schneider GmbH\n"
            "10000|Müller Maschinenbau GmbH|Hafenstraße 12|Hamburg\n"
            "10001|Schmidt & Partner KG|Leopoldstraße 88|München\n"
            "10002|Weber Elektro e.K.|Königsallee 5|Düsseldorf\n"
            "70000|Büro Schneider GmbH|Friedrichstraße 101|Berlin\n"
            "1200|Commerzbank Köln|Demo GmbH\n"
            "10000|Hamburger Sparkasse|Müller Maschinenbau GmbH\n"
            "10001|Stadtsparkasse München|Schmidt & Partner KG\n"
            "['Verwaltung Büro']\n");
}

// Each outlet's text of a name as stored (code page 850): the SEPA file's
// element text (UTF-8), the DTAUS field of 27 characters, and the ELSTER
// and EC sales list documents' text (their templates clean it with
// Text2XML, the document is written in the Windows code page, declared as
// ISO-8859-15, which holds these letters at the same codes).
TEST(DemoNamen, EveryOutletWritesTheNamesByItsOwnCharacterRules) {
  struct Fall {
    std::string name850;
    std::string sepaUtf8;
    std::string dtaus;
    std::string elster;
  } faelle[] = {
      {"M\x81ller Maschinenbau GmbH", "M\xC3\xBCller Maschinenbau GmbH", "MUELLER MASCHINENBAU GMBH  ",
       "M\xFCller Maschinenbau GmbH"},
      {"B\x81ro Schneider GmbH", "B\xC3\xBCro Schneider GmbH", "BUERO SCHNEIDER GMBH       ",
       "B\xFCro Schneider GmbH"},
      {"K\x94nigsallee 5", "K\xC3\xB6nigsallee 5", "KOENIGSALLEE 5             ", "K\xF6nigsallee 5"},
      {"Hafenstra\xE1" "e 12", "Hafenstra\xC3\x9F" "e 12", "HAFENSTRASSE 12            ", "Hafenstra\xDF" "e 12"},
      {"D\x81sseldorf", "D\xC3\xBCsseldorf", "DUESSELDORF                ", "D\xFCsseldorf"},
      {"\x8E" "rzte \x99" "ko \x9A" "bersee", "\xC3\x84rzte \xC3\x96ko \xC3\x9C" "bersee", "AERZTE OEKO UEBERSEE       ",
       "\xC4rzte \xD6ko \xDC" "bersee"},
      // SEPA spells & as an entity and keeps it; DTAUS has no &; ELSTER
      // puts a plus sign in its place.
      {"Schmidt & Partner KG", "Schmidt &amp; Partner KG", "SCHMIDT   PARTNER KG       ", "Schmidt + Partner KG"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.dtaus);
    EXPECT_EQ(sepaxml::ChunkUtf8(sepaxml::Text2XML(f.name850)), f.sepaUtf8);
    EXPECT_EQ(zahlmedien::DTA_Umlaute(f.name850, 27), f.dtaus);
    EXPECT_EQ(DOS2OEM(listen::Text2XML(f.name850)), f.elster);
  }
}

}  // namespace
}  // namespace qx::fibu::test
