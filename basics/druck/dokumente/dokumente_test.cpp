// The document correspondence: directories, levels, template lookups, the
// numbering of new entries under a lock (two processes), renumbering, the
// delete run, the new-document action and the office bridge (LibreOffice,
// skipped where it is not installed).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <thread>

#include "basics/druck/dokumente/aktionen.h"
#include "basics/druck/dokumente/dokumente.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/catalogue/qxopen_testutil.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/memokette.h"
#include "platform/lang/eval.h"
#include "platform/lang/lang_testutil.h"
#include "platform/lang/vars.h"
#include "platform/os/process.h"

namespace qx::dokumente {
namespace {

using lang::Value;

// The catalogue in INI form: each section names a table file, its alias, its index keys and its
// field list. The widths matter to the tests. ART is 1 character and ARTKENN 10, so a partner key
// in WTEXT is 11 characters, as in "K5" followed by nine blanks. POSNR is 4 characters wide and
// right-aligned, so its text order is also its number order.
constexpr const char* kKatalog =
    "[PARAMETER]\n"
    "[QXWTEXT]\nDATEI=\"QXWTEXT.DBF\"\nALIAS=\"WTEXT\"\nPERMANENT-OFFEN=\"OFF\"\n"
    "INDEX-01={\"QXWTEXT1.NTX\",\"ART+ARTKENN+POSNR\"}\nINDEX-02={\"QXWTEXT2.NTX\",\"ART+KENNUNG\"}\n"
    "FELD-CHECK={{\"ART\",\"C\",1,0},{\"ARTKENN\",\"C\",10,0},{\"POSNR\",\"C\",4,0},{\"FART\",\"C\",2,0},"
    "{\"DATEINAME\",\"C\",40,0},{\"ZUGANG\",\"C\",8,0},{\"ZUGANG_SB\",\"C\",5,0},{\"ZULETZT\",\"C\",8,0},"
    "{\"ZULETZT_SB\",\"C\",5,0},{\"PERS1\",\"C\",4,0},{\"PERS2\",\"C\",4,0},{\"PERS1NAME\",\"C\",40,0},"
    "{\"PERS2NAME\",\"C\",40,0},{\"KENNUNG\",\"C\",10,0},{\"STUFE\",\"C\",1,0},{\"SNRTEXT\",\"N\",10,0},"
    "{\"KST\",\"C\",10,0},{\"NAME\",\"C\",60,0},{\"TITEL\",\"C\",60,0}}\n"
    "[KENN]\nDATEI=\"QXKENN.DBF\"\nALIAS=\"KENN\"\n"
    "FELD-CHECK={{\"KENNUNG\",\"C\",40,0},{\"DATUM\",\"C\",8,0},{\"SB\",\"C\",5,0},{\"ART\",\"C\",1,0},"
    "{\"DATEI\",\"C\",12,0},{\"INFO\",\"C\",60,0},{\"REF_MACRO\",\"C\",30,0},{\"DBT_ART\",\"C\",10,0}}\n"
    "[QXVERLA]\nDATEI=\"QXVERLA.DBF\"\nALIAS=\"VERLA\"\nPERMANENT-OFFEN=\"OFF\"\n"
    "INDEX-01={\"QXVERLA1.NTX\",\"KENN\"}\n"
    "FELD-CHECK={{\"KENN\",\"C\",10,0},{\"ART\",\"C\",1,0},{\"ARTKENN\",\"C\",10,0}}\n"
    "[QXSYSDAT]\nDATEI=\"QXSYSDAT.DBF\"\nALIAS=\"SYSDAT\"\nFELD-CHECK={{\"FIL_NR\",\"C\",2,0}}\n"
    "[QXWTEXT_]\nDATEI=\"QXWTEXT_.DBF\"\nALIAS=\"DBTWTEXT\"\nPERMANENT-OFFEN=\"OFF\"\n"
    "FELD-CHECK={{\"DATSVOR\",\"N\",10,0},{\"DATSZUR\",\"N\",10,0},{\"INHALT\",\"C\",64,0}}\n"
    "[QXPERS]\nDATEI=\"QXPERS.DBF\"\nALIAS=\"PERS\"\nPERMANENT-OFFEN=\"OFF\"\n"
    "INDEX-01={\"QXPERS1.NTX\",\"ART+ARTKENN+POS\"}\n"
    "FELD-CHECK={{\"ART\",\"C\",1,0},{\"ARTKENN\",\"C\",10,0},{\"POS\",\"C\",4,0},{\"NAME\",\"C\",30,0},"
    "{\"VNAME\",\"C\",20,0}}\n"
    "[QXWTLIEF]\nDATEI=\"QXWTLIEF.DBF\"\nALIAS=\"LIEF\"\nPERMANENT-OFFEN=\"OFF\"\n"
    "FELD-CHECK={{\"LNR\",\"C\",10,0},{\"SUCHKODE\",\"C\",10,0}}\n"
    "[QXIADR]\nDATEI=\"QXIADR.DBF\"\nALIAS=\"IADR\"\nPERMANENT-OFFEN=\"OFF\"\n"
    "INDEX-01={\"QXIADR1.NTX\",\"SUCHKODE\"}\nINDEX-02={\"QXIADR2.NTX\",\"NAME\"}\nINDEX-03={\"QXIADR3.NTX\",\"NUMMER\"}\n"
    "FELD-CHECK={{\"NUMMER\",\"C\",10,0},{\"NAME\",\"C\",30,0},{\"SUCHKODE\",\"C\",10,0}}\n"
    "[QXWTKUNDE]\nDATEI=\"QXWTKUNDE.DBF\"\nALIAS=\"KUNDE\"\nPERMANENT-OFFEN=\"OFF\"\n"
    "FELD-CHECK={{\"KNR\",\"C\",10,0},{\"NAME\",\"C\",30,0},{\"STRASSE\",\"C\",30,0},{\"ORT\",\"C\",30,0},"
    "{\"SUCHKODE\",\"C\",10,0},{\"EXKNR\",\"C\",10,0}}\n";

// The fixture builds a small company directory with empty tables and a template INI. A test then
// opens a PrivateScope, calls browser() to get the partner's privates and open tables, adds
// entries with eintrag() and reads the resulting numbers back with nummern().
class Dokumente : public test::KatalogTest {
 protected:
  // The order counts: the catalogue is loaded before the loop, because CreateDbf and the index
  // step read their field lists and keys from aINIQxDateien. The tables are closed at the end, so
  // a test starts with none open and opens what it needs through browser().
  void SetUp() override {
    KatalogTest::SetUp();
    std::filesystem::create_directories(tmp_ / "k/QX5/FIRMA1/DOKU");
    katalog(kKatalog);
    // These are section names of the catalogue, not file names: KENN stands here without the QX
    // that its file QXKENN.DBF carries, because INIFind looks the section up.
    for (const char* t : {"QXWTEXT", "QXWTEXT_", "QXPERS", "QXWTKUNDE", "KENN", "QXSYSDAT", "QXWTLIEF", "QXIADR", "QXVERLA"}) {
      ASSERT_TRUE(CreateDbf(std::string("QXOPEN=") + t, INIFind(publicValue("aINIQxDateien"), Value(t), "FELD-CHECK")));
      const Value idx = INIFind(publicValue("aINIQxDateien"), Value(t), "INDEX-01");
      // A table without INDEX-01, such as QXWTEXT_ or KENN, needs no orders. It has not been
      // opened yet at this point, so there is nothing to close before going on to the next name.
      if (!idx.isArray()) continue;
      int status = -1;
      // Opened without its indexes, since their files are only made below, and under the neutral
      // alias MK so that the same lines serve each table.
      opendbfOhneIndex(t, std::string_view("MK"), {}, false, false, &status);
      for (const char* n : {"INDEX-01", "INDEX-02", "INDEX-03"}) {
        const Value i = INIFind(publicValue("aINIQxDateien"), Value(t), n);
        if (i.isArray())
          table::areaByAlias("MK")->orderCreate("K:\\QX5\\FIRMA1\\" + i.arr().items[0].text(), i.arr().items[1].text(),
                                               Value(), false);
      }
      // Closed only after all of the table's orders are built. The next table is opened under the
      // same alias MK, so it has to be free again.
      table::closeArea();
    }
    // The branch number 01 becomes the start of each entry identifier; OpeningStampsTheEntry
    // relies on it when it expects "0100002".
    opendbf("QXSYSDAT");
    lang::evalCommand("SYSDAT->(DBAPPEND()), SYSDAT->FIL_NR := '01', SYSDAT->(DBUNLOCK())");
    table::closeAll();
    // Date and clerk are fixed because results contain them: opening an entry stamps ZULETZT with
    // "20250305" and ZULETZT_SB with "007", and the clerk's day table is named ZWWT007.DBF.
    setPublic("cp_datum", Value("05.03.2025"));
    setPublic("cp_sbnr", Value("007"));
    write("k/QX5/FIRMA1/QXWTEXT_K.INI", crlf(ini_));
  }
  void TearDown() override {
    lang::eval("DBCLOSEALL()");
    KatalogTest::TearDown();
  }
  // The browser's privates for partner K 5 over the template INI.
  void browser(lang::PrivateScope&, const std::string& art = "K", const std::string& kenn = "5         ") {
    // The privates land in the scope the caller has opened, so they live until that scope ends.
    // Their order matters: WText_GetPers reads p_art, and WTEXT_DefDir and the VORLAGE lookup read
    // aWText, so those two are declared first.
    lang::declarePrivate("p_art", Value(art));
    lang::declarePrivate("p_artkenn", Value(kenn));
    lang::declarePrivate("aWText", INIRead("QXWTEXT_K.INI"));
    lang::declarePrivate("cPersAlias", Value(WText_GetPers()));
    lang::declarePrivate("nPersIndex", Value(1LL));
    lang::declarePrivate("aWTEXTDIR", WTEXT_DefDir());
    lang::declarePrivate("aVorlage", INIFind(lang::getVariable("aWText"), Value("PARAMETER"), "VORLAGE"));
    lang::declarePrivate("c_mdat", Value("KUNDE"));
    lang::declarePrivate("cAktVorlage", Value(std::string()));
    // QXIADR and QXVERLA are not among the tables opened here; a test that needs them opens them
    // itself.
    opendbf("QXWTEXT");
    opendbf("QXWTEXT_");
    opendbf("QXPERS");
    opendbf("QXWTKUNDE");
    opendbf("QXSYSDAT");
    opendbf("KENN");
    opendbf("QXWTLIEF");
  }
  // Appends one entry and releases its record lock. KENNUNG, STUFE and the persons stay blank, so
  // a test that needs them has to lock the record again. A short partner key such as "5" is padded
  // by the fixed field width and equals the written-out ten characters.
  static void eintrag(const std::string& art, const std::string& kenn, const std::string& posnr,
                      const std::string& fart = " 1", const std::string& datei = "") {
    // The values travel in the private array xV, so the command text can read them without
    // quoting. The scope drops xV again on return, so it does not stay visible to the test.
    lang::PrivateScope s;
    lang::declarePrivate("xV", Value::array({Value(art), Value(kenn), Value(posnr), Value(fart), Value(datei)}));
    lang::evalCommand(
        "WTEXT->(DBAPPEND()), WTEXT->ART := xV[1], WTEXT->ARTKENN := xV[2], WTEXT->POSNR := xV[3], "
        "WTEXT->FART := xV[4], WTEXT->DATEINAME := xV[5], WTEXT->(DBUNLOCK())");
  }
  // Returns the partner's numbers in the order of ART+ARTKENN+POSNR, with their leading blanks;
  // blank numbers come first. An entry that was removed by blanking no longer matches the key,
  // which is how the tests see it as gone. The table is left on order 1 at its end, so callers
  // that go on by record number set order 0 again.
  static std::vector<std::string> nummern(const std::string& key) {
    std::vector<std::string> out;
    table::WorkArea* w = table::areaByAlias("WTEXT");
    w->setOrder(1);
    for (w->goTop(); !w->eof(); w->skip(1))
      if (feld(*w, "ART") + feld(*w, "ARTKENN") == key) out.push_back(feld(*w, "POSNR"));
    return out;
  }
  // The template INI of partner kind K. DATEI-NAME builds the file name from the entry: partner 5
  // with number 1 gives "K5_1.DOC". The second address line is empty on purpose, for the address
  // optimising test. Being a plain member, the text can be copied and given a further line before
  // NEUSORTIERUNG, which puts that line into [PARAMETER] and not into the section after it.
  std::string ini_ =
      "[PARAMETER]\nVORLAGE={\"Brief\", \"Angebot C/O\", \"Mahnung\"}\nALIAS=\"KUNDE\"\n"
      "VERZEICHNIS=\"K:\\QX5\\FIRMA1\\DOKU\"\n"
      "ADRESSE={KUNDE->NAME, \"\", KUNDE->STRASSE, KUNDE->ORT}\n"
      "DATEI-NAME=\"K\" + ALLTRIM(WTEXT->ARTKENN) + \"_\" + ALLTRIM(WTEXT->POSNR) + \".DOC\"\n"
      "DOT-VORLAGE=\"K:\\QX5\\FIRMA1\\BRIEF.FODT\"\n"
      "FELDER-INHALT=\"[FELDER]\" + CRLF + \"ADRESSE1=\" + Adr[1] + CRLF + \"ADRESSE2=\" + Adr[2] + CRLF + "
      "\"ADRESSE3=\" + Adr[3]\n"
      "NEUSORTIERUNG=\"ON\"\n"
      "[Angebot C/O]\nADRESSE-CO={\"c/o\", KUNDE->NAME}\nPERS-ANREDE=0\n";
};

// VERZEICHNIS has no closing backslash, yet both directories come out with one, so a name can
// simply be appended. The first array item is the save directory, the second the write directory.
TEST_F(Dokumente, DirectoriesWithoutTheKindWordComeFromTheTemplateIni) {
  lang::PrivateScope s;
  browser(s);
  const Value p = lang::getVariable("aWTEXTDIR");
  EXPECT_EQ(p.arr().items[0].text(), "K:\\QX5\\FIRMA1\\DOKU\\");
  EXPECT_EQ(p.arr().items[1].text(), "K:\\QX5\\FIRMA1\\DOKU\\");
  // The name arrives as stored in a fixed-width field; its trailing blanks must not get into the
  // path.
  EXPECT_EQ(WTEXT_GetDirWrite("A.DOC  "), "K:\\QX5\\FIRMA1\\DOKU\\A.DOC");
  EXPECT_FALSE(WTEXT_IfFile("A.DOC"));
  write("k/QX5/FIRMA1/DOKU/A.DOC", "x");
  EXPECT_TRUE(WTEXT_IfFile("A.DOC"));
  // Another pair: a file only in the save directory is found there.
  lang::setVariable("aWTEXTDIR", Value::array({Value("K:\\QX5\\FIRMA1\\DOKU\\"), Value("K:\\QX5\\FIRMA1\\")}));
  EXPECT_TRUE(WTEXT_IfFile("A.DOC"));
  EXPECT_EQ(WTEXT_GetWTEXTFile("A.DOC"), "K:\\QX5\\FIRMA1\\DOKU\\A.DOC");
  // The file now exists in both directories, and the write directory wins. Before this line it was
  // only in the save directory, and the lookup fell back to that one.
  write("k/QX5/FIRMA1/A.DOC", "y");
  EXPECT_EQ(WTEXT_GetWTEXTFile("A.DOC"), "K:\\QX5\\FIRMA1\\A.DOC");
  // An empty VERZEICHNIS leaves bare names.
  lang::setVariable("aWText", INIRead(crlf("[PARAMETER]\nVERZEICHNIS=\"\"\n")));
  // An empty directory must stay empty: with a backslash added, a bare name would become a path
  // from the root.
  EXPECT_EQ(WTEXT_DefDir().arr().items[0].text(), "");
}

// Checks the mapping of a stored level to its name and colour, then the filter text built from the
// level chosen in the browser.
TEST_F(Dokumente, LevelsColoursAndTheFilter) {
  lang::PrivateScope s;
  browser(s);
  lang::declarePrivate("aDokuStufe", Value::array({Value("Niedrig"), Value("Mittel"), Value("Hoch"), Value("Keine")}));
  std::vector<Value> f;
  // Levels 1 to 3 pick the colour at their own position: "1" gives 2, "2" gives 28, "3" gives 4. A
  // blank, "0" or "9" gives name 4 ("Keine") and colour 10, which does not come from this array.
  for (long long n : {2, 28, 4, 3, 8, 6, 5, 1, 9}) f.emplace_back(n);
  lang::declarePrivate("aDokuStufeFarbe", Value::array(std::move(f)));
  lang::declarePrivate("cDOKUSTUFE", Value("3"));
  lang::declarePrivate("okStufe", Value(true));
  eintrag("K", "5", "   1");
  table::WorkArea* w = table::areaByAlias("WTEXT");
  w->goTop();
  struct Fall {
    const char* stufe;
    long long name, farbe;
  } faelle[] = {{" ", 4, 10}, {"1", 1, 2}, {"2", 2, 28}, {"3", 3, 4}, {"9", 4, 10}, {"0", 4, 10}};
  for (const Fall& c : faelle) {
    // The record lock is taken for the writes and kept past the loop. The writes in the filter
    // part below still rely on it; it is released at the end of the test.
    w->rlock();
    w->put("STUFE", Value(c.stufe));
    EXPECT_EQ(lang::eval("WText_Stufe(2)").asInt(), c.name) << c.stufe;
    EXPECT_EQ(lang::eval("WText_Stufe(3)").asInt(), c.farbe) << c.stufe;
  }
  // An argument other than the name and colour selectors gives 0, not an error.
  EXPECT_EQ(lang::eval("WText_Stufe(7)").asInt(), 0);
  // With the chosen level "3", the highest, each entry may be shown, so no condition is added.
  // Level "1" below gives the comparison with STUFE.
  EXPECT_EQ(lang::eval("WText_Filter()").text(), "");
  lang::setVariable("cDOKUSTUFE", Value("1"));
  EXPECT_EQ(lang::eval("WText_Filter()").text(), ".and.WTEXT->STUFE<=cDOKUSTUFE");
  // The filter as the browser evaluates it: a blank level always passes.
  for (const auto& [stufe, sichtbar] : std::vector<std::pair<const char*, bool>>{{" ", true}, {"1", true}, {"2", false}}) {
    w->put("STUFE", Value(stufe));
    // The filter text starts with ".and." because it is appended to a condition that already
    // exists; ".T." takes that place here. A blank level passes since a blank sorts before "1",
    // while "2" <= "1" is false.
    EXPECT_EQ(lang::eval(".T." + lang::eval("WText_Filter()").text()).logical(), sichtbar) << stufe;
  }
  // With okStufe off the filter is empty although the chosen level is still "1": the switch counts
  // before the level.
  lang::setVariable("okStufe", Value(false));
  EXPECT_EQ(lang::eval("WText_Filter()").text(), "");
  w->unlock();
}

// Walks through the small lookups in one browser state. The variables p_art and cAktVorlage are
// changed between the checks, so the order of the lines matters.
TEST_F(Dokumente, LookupsSalutationAndUrl) {
  lang::PrivateScope s;
  browser(s);
  lang::setVariable("cAktVorlage", Value("Angebot C/O"));
  // PERS-ANREDE is 0 in the section: the value of PARAMETER (none) counts.
  EXPECT_EQ(lang::eval("WTIniFind('PERS-ANREDE')").text(), "");
  // ADRESSE-CO is found in the section of the current template. ALIAS is not in that section, so
  // the lookup falls back to [PARAMETER].
  EXPECT_TRUE(lang::eval("WTIniFind('ADRESSE-CO')").isArray());
  EXPECT_EQ(lang::eval("WTIniFind('ALIAS')").text(), "KUNDE");
  // All four choices are evaluated, but only the second is compared: '2' gives the kind "EX".
  EXPECT_EQ(lang::eval("{WText_DocWahl('1'), WText_DocWahl('2'), WText_DocWahl('3'), WText_DocWahl('')}").arr().items[1].text(), "EX");
  EXPECT_EQ(lang::eval("WText_GetPers()").text(), "PERS");
  // The person table follows the partner's kind: "I" has its own table IPERS, and an unknown kind
  // such as "X" falls back to PERS.
  lang::setVariable("p_art", Value("I"));
  EXPECT_EQ(lang::eval("WText_GetPers()").text(), "IPERS");
  lang::setVariable("p_art", Value("X"));
  EXPECT_EQ(lang::eval("WText_GetPers()").text(), "PERS");
  EXPECT_EQ(lang::eval("WText_GetPersIndex()").asInt(), 1);
  // The Part's example, and the characters that change a URL's meaning
  // escaped (they went to the suite as they were).
  EXPECT_EQ(ConvertToUrl("C:\\Texte\\Brief 1.doc"), "file:///C|/Texte/Brief%201.doc");
  EXPECT_EQ(ConvertToUrl("\\\\srv\\a\\100% #1?.doc"), "file://///srv/a/100%25%20%231%3F.doc");
  // The second salutation: no second person, and a person table without a
  // salutation function of its own, give no line (and no error).
  lang::setVariable("p_art", Value("K"));
  eintrag("K", "5         ", "   1");
  lang::evalCommand("PERS->(DBAPPEND()), PERS->ART := 'K', PERS->ARTKENN := '5', PERS->POS := '1', "
                    "PERS->NAME := 'Berg', PERS->VNAME := 'Eva', PERS->(DBUNLOCK())");
  lang::evalCommand("PERS->(DBAPPEND()), PERS->ART := 'K', PERS->ARTKENN := '5', PERS->POS := '2', "
                    "PERS->NAME := 'Ost', PERS->VNAME := 'Jan', PERS->(DBUNLOCK())");
  // PERS2 is blank, which means that there is no second person. Even then the call has to leave
  // PERS on the first person, as the check of PERS->POS shows.
  lang::evalCommand("WTEXT->(DBGOTOP()), WTEXT->(RLOCK()), WTEXT->PERS1 := '1', WTEXT->PERS2 := ' ', WTEXT->(DBUNLOCK())");
  EXPECT_EQ(lang::eval("banrede2()").text(), "");
  EXPECT_EQ(lang::eval("PERS->POS").text(), "1   ") << "the person table stands on the first person";
  lang::evalCommand("WTEXT->(RLOCK()), WTEXT->PERS2 := '2', WTEXT->(DBUNLOCK())");
  EXPECT_EQ(lang::eval("banrede2()").text(), "") << "PERS without a function of its own";
  EXPECT_EQ(lang::eval("PERS->POS").text(), "1   ");
}

// The counterpart of the test before: here a function PERS_anr exists, its name made of the person
// table's alias and "_anr". It is registered inside the separate process, so the tests that expect
// no such function do not find it.
TEST_F(Dokumente, TheSecondSalutationCallsThePersonTablesFunctionByName) {
  os::test::inFreshProcess([&] {
    // The person table's own salutation function: it sees PERS on the
    // second person.
    lang::test::standIn("PERS_anr", [](lang::Args&) { return Value("Sehr geehrter Herr " + trim(lang::eval("PERS->NAME").text())); });
    lang::PrivateScope s;
    browser(s);
    eintrag("K", "5         ", "   1");
    for (const auto& [pos, name] : std::vector<std::pair<const char*, const char*>>{{"1", "Berg"}, {"2", "Ost"}}) {
      // A scope for each round, so that xP and xN are declared afresh for each person.
      lang::PrivateScope p;
      lang::declarePrivate("xP", Value(pos));
      lang::declarePrivate("xN", Value(name));
      lang::evalCommand("PERS->(DBAPPEND()), PERS->ART := 'K', PERS->ARTKENN := '5', PERS->POS := xP, "
                        "PERS->NAME := xN, PERS->(DBUNLOCK())");
    }
    lang::evalCommand("WTEXT->(DBGOTOP()), WTEXT->(RLOCK()), WTEXT->PERS1 := '1', WTEXT->PERS2 := '2', WTEXT->(DBUNLOCK())");
    // The second salutation continues a sentence: the function's "Sehr geehrter Herr Ost" gets a
    // small first letter and a comma at its end. The name Ost also shows that PERS stood on the
    // second person during the call.
    EXPECT_EQ(lang::eval("banrede2()").text(), "sehr geehrter Herr Ost,");
    EXPECT_EQ(lang::eval("PERS->POS").text(), "1   ") << "back on the first person";
  });
}

// Follows an address from the template's array into Adr, with and without moving the empty lines,
// then the C/O variant and the splitting of a merge text into pairs.
TEST_F(Dokumente, TheAddressLinesAreOptimised) {
  lang::PrivateScope s;
  browser(s);
  // Variables that the actions normally declare before they fetch an address; here the test has to
  // supply them.
  lang::declarePrivate("cLadrPosNr", Value("    "));
  lang::declarePrivate("CRLF", Value("\r\n"));
  lang::evalCommand("KUNDE->(DBAPPEND()), KUNDE->NAME := 'Adler GmbH', KUNDE->STRASSE := 'Weg 1', "
                    "KUNDE->ORT := 'Bonn', KUNDE->(DBUNLOCK())");
  ASSERT_TRUE(adresseHolen("Brief"));
  adresseOptimieren();
  // ADRESSE has four lines, Adr afterwards five. The empty second line has moved down, so "Weg 1"
  // rises from place 3 to place 2 and "Bonn" to place 3. Places 4 and 5 hold one blank each, which
  // is why their sum is two blanks.
  EXPECT_EQ(lang::eval("Adr").arr().items.size(), 5u);
  EXPECT_EQ(lang::eval("{TRIM(Adr[1]), TRIM(Adr[2]), TRIM(Adr[3]), Adr[4], Adr[5], nDel}").arr().items[1].text(), "Weg 1");
  EXPECT_EQ(lang::eval("Adr[4] + Adr[5]").text(), "  ");
  // Off: the empty line stays in place 2.
  std::string aus = ini_;
  // Inserted before NEUSORTIERUNG, the switch lands in [PARAMETER]. Appended to the end of the
  // text it would belong to the section [Angebot C/O] and not count for "Brief".
  aus.insert(aus.find("NEUSORTIERUNG"), "LEERZEICHEN-OPTIMIERUNG=\"off\"\n");
  lang::setVariable("aWText", INIRead(crlf(aus)));
  ASSERT_TRUE(adresseHolen("Brief"));
  adresseOptimieren();
  EXPECT_EQ(lang::eval("Adr[2]").text(), "");
  EXPECT_EQ(lang::eval("TRIM(Adr[3])").text(), "Weg 1");
  // A C/O template takes ADRESSE-CO.
  lang::setVariable("cAktVorlage", Value("Angebot C/O"));
  // The name is passed in small letters and is still taken as a C/O template, so the test for
  // "C/O" ignores case. The section itself is found through cAktVorlage, which is why that is set
  // first.
  ASSERT_TRUE(adresseHolen("angebot c/o"));
  EXPECT_EQ(lang::eval("Adr[1]").text(), "c/o");
  // Merge pairs: from one character before FELDER; an empty value is one
  // blank; lines before FELDER assign nothing.
  const auto p = felderPaare("A=1\r\n[FELDER]\r\nX = 2 \r\nY=\r\nohne\r\nX=3");
  // Of the six lines three remain: X=2, Y with one blank, and X=3. A name that comes twice gives
  // two pairs in their original order; "ohne" has no "=" and is dropped.
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0], (std::pair<std::string, std::string>{"X", "2"}));
  EXPECT_EQ(p[1].second, " ");
  // Without the word FELDER there is no start, so even a line with "=" gives no pair.
  EXPECT_TRUE(felderPaare("A=1").empty());
}

// Two processes append 25 entries each for the same partner at the same time. If finding the
// highest number and writing the next one were not under one file lock, both could read the same
// highest number and duplicates would appear.
TEST_F(Dokumente, TwoProcessesNumberingOnePartnerGetDistinctNumbers) {
  // In a process of its own (no threads of other tests), which then forks
  // the two clerks.
  os::test::inFreshProcess([&] {
    // Closed before the fork: a child that inherited the open file would share its file
    // description with its brother, and the locks might then not keep the two apart.
    table::closeAll();
    constexpr int kJe = 25;
    std::vector<pid_t> kinder;
    for (int k = 0; k < 2; ++k) {
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        // Each process opens the table itself (its own file description).
        opendbf("QXWTEXT");
        for (int i = 0; i < kJe; ++i) {
          // Exit code 2 means that the file lock was not granted in time. _exit is used so that
          // the child ends at once, without running the exit handlers and buffered output it
          // inherited from the test program.
          if (!nummerierterEintrag("K", "5         ")) _exit(2);
          // The new entry comes back with its record lock held; it is released before the next
          // round.
          wtext().unlock();
        }
        table::closeAll();
        _exit(0);
      }
      kinder.push_back(pid);
    }
    for (pid_t p : kinder) {
      int st = 0;
      waitpid(p, &st, 0);
      // A child that was killed by a signal or that left with code 2 fails the test here, before
      // the numbers are looked at.
      EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    }
    opendbf("QXWTEXT");
    const auto n = nummern("K5         ");
    // 2 x 25 = 50 entries: none was lost or overwritten by the other process.
    ASSERT_EQ(n.size(), 2u * kJe);
    std::set<std::string> einmal(n.begin(), n.end());
    EXPECT_EQ(einmal.size(), n.size()) << "every entry has its own number";
    EXPECT_EQ(*einmal.begin(), "   1");
    // An independent reader sees the same numbers.
    table::closeAll();
    const std::string py = os::test::shellOutput(
        "/usr/bin/python3 -c \"import dbfread,sys; r=[x['POSNR'] for x in dbfread.DBF(sys.argv[1]) if x['ART']=='K']; "
        "print(len(r), len(set(r)), min(int(x) for x in r), max(int(x) for x in r))\" '" +
        native("k/QX5/FIRMA1/QXWTEXT.DBF") + "'");
    // Fifty rows with fifty distinct numbers between 1 and 50 mean that each number from 1 to 50
    // is used once, so there is neither a duplicate nor a gap.
    EXPECT_EQ(py, "50 50 1 50\n");
  });
}

// For partner K 5 the numbers 1, 3, 7 become 1, 2, 3 in their old order. For L 5 the blank number
// stays blank and does not count, so 2 and 5 become 1 and 2.
TEST_F(Dokumente, RenumberingClosesGapsAndSkipsBlankNumbers) {
  lang::PrivateScope s;
  browser(s);
  for (const char* p : {"   1", "   3", "   7"}) eintrag("K", "5         ", p);
  eintrag("K", "6         ", "   4");
  for (const char* p : {"    ", "   2", "   5"}) eintrag("L", "5         ", p);
  EXPECT_EQ(WText_Neusortierung(), 0);
  EXPECT_EQ(nummern("K5         "), (std::vector<std::string>{"   1", "   2", "   3"}));
  EXPECT_EQ(nummern("K6         "), (std::vector<std::string>{"   4"})) << "another partner stays";
  // Renumbering takes the partner from p_art and p_artkenn. Only the kind changes here, so the
  // next call works on L 5.
  lang::setVariable("p_art", Value("L"));
  WText_Neusortierung();
  EXPECT_EQ(nummern("L5         "), (std::vector<std::string>{"    ", "   1", "   2"}));
  // Without NEUSORTIERUNG "ON" nothing changes.
  lang::setVariable("aWText", INIRead(crlf("[PARAMETER]\nNEUSORTIERUNG=\"OFF\"\n")));
  eintrag("L", "5         ", "   9");
  WText_Neusortierung();
  // The entry 9 would have become 3 had the numbers been closed up; it keeps its 9 because the INI
  // now says OFF.
  EXPECT_EQ(nummern("L5         ").back(), "   9");
}

// Counts and deletes by partner. The run takes the directory and the file names' handling from the
// INI it is given, removes each entry's file with the entry, and must leave partner K 6 alone.
TEST_F(Dokumente, DeleteRunRemovesFilesAndCounts) {
  lang::PrivateScope s;
  browser(s);
  // p[3] is the digit of the right-aligned number, so "   1" gives the file name K5_1.DOC.
  for (const char* p : {"   1", "   2"}) eintrag("K", "5         ", p, " 1", std::string("K5_") + p[3] + ".DOC");
  // A note without a kind or a file. It counts as an entry, and its empty file name must not stop
  // the run.
  eintrag("K", "5         ", "   3", "  ", "");
  eintrag("K", "6         ", "   1", " 1", "K6_1.DOC");
  for (const char* f : {"K5_1.DOC", "K5_2.DOC", "K6_1.DOC"}) write(std::string("k/QX5/FIRMA1/DOKU/") + f, "x");
  EXPECT_EQ(lang::eval("WTextZaehlen('K', '5')").asInt(), 3);
  // With either half of the partner key empty the count is 0, not the number of entries matching
  // the other half.
  EXPECT_EQ(lang::eval("WTextZaehlen('K', '')").asInt(), 0);
  EXPECT_EQ(lang::eval("WTextZaehlen('', '5')").asInt(), 0);
  EXPECT_EQ(lang::eval("WText_LoeschLauf('K', '5', 'QXWTEXT_K.INI')").asInt(), 0);
  EXPECT_EQ(lang::eval("WTextZaehlen('K', '5')").asInt(), 0);
  EXPECT_EQ(lang::eval("WTextZaehlen('K', '6')").asInt(), 1);
  EXPECT_FALSE(has("k/QX5/FIRMA1/DOKU/K5_1.DOC"));
  EXPECT_TRUE(has("k/QX5/FIRMA1/DOKU/K6_1.DOC"));
  // With an INI that does not exist the run also returns 0 but deletes nothing. The return value
  // therefore does not tell whether entries are gone; the count does.
  EXPECT_EQ(lang::eval("WText_LoeschLauf('K', '6', 'FEHLT.INI')").asInt(), 0);
  EXPECT_EQ(lang::eval("WTextZaehlen('K', '6')").asInt(), 1);
}

// The run works by deleting the partner's first entry and looking for the next first one. An entry
// that stays would be found again for ever, so the first refusal has to end the run.
TEST_F(Dokumente, TheDeleteRunStopsAtTheFirstEntryItMustKeep) {
  // The files go through the socket server, which is not there: the first
  // entry stays, and the run ends instead of seeking it again and again.
  std::string ini = ini_;
  ini.insert(ini.find("NEUSORTIERUNG"), "SOCKET-LOESCHEN=\"ON\"\n");
  write("k/QX5/FIRMA1/QXWTEXT_S.INI", crlf(ini));
  lang::PrivateScope s;
  browser(s);
  for (const char* p : {"   1", "   2"}) eintrag("K", "5         ", p, " 1", "A.DOC");
  // This entry could be deleted, but it comes third: the run has already ended at the first, so
  // the count stays 3.
  eintrag("K", "5         ", "   3", "SO", "S.PDF");
  EXPECT_EQ(lang::eval("WText_LoeschLauf('K', '5', 'QXWTEXT_S.INI')").asInt(), 0);
  EXPECT_EQ(lang::eval("WTextZaehlen('K', '5')").asInt(), 3) << "nothing deleted past the kept entry";
  // An entry of kind "SO" is deleted through the local path all the same.
  lang::setVariable("aWText", INIRead("QXWTEXT_S.INI"));
  table::WorkArea* w = table::areaByAlias("WTEXT");
  w->setOrder(0);
  w->goTo(3);
  // The result is 0 for a deleted entry and 1 for one that was kept. Record 3 goes and record 1
  // stays, which leaves two.
  EXPECT_EQ(WText_EintragLoeschen(), 0);
  w->goTo(1);
  EXPECT_EQ(WText_EintragLoeschen(), 1) << "a document entry is kept when the server is not reached";
  EXPECT_EQ(lang::eval("WTextZaehlen('K', '5')").asInt(), 2);
}

// The marker file holds the record number of the marked entry, right-aligned to ten characters.
// Marking something that has no file, or standing past the end, must leave the last valid marker
// as it is.
TEST_F(Dokumente, TheMarkerHoldsTheLastMarkedEntry) {
  lang::PrivateScope s;
  browser(s);
  std::filesystem::create_directories(tmp_ / "c/QX5/TEMP");
  for (int i = 0; i < 8; ++i) eintrag("K", "5", "   1", " 1", i == 7 ? "" : "A.DOC");
  table::WorkArea* w = table::areaByAlias("WTEXT");
  w->setOrder(0);
  w->goTo(7);
  EXPECT_EQ(lang::eval("WTextMarkieren()").asInt(), 0);
  EXPECT_EQ(read("c/QX5/TEMP/QXWTEXT.NUM"), "         7");
  w->goTo(8);  // a note without a file
  lang::eval("WTextMarkieren()");
  EXPECT_EQ(read("c/QX5/TEMP/QXWTEXT.NUM"), "         7");
  // One step past the last record is end of file: there is no entry to mark, and the marker must
  // not receive the number of that empty position.
  w->goBottom();
  w->skip(1);
  lang::eval("WTextMarkieren()");
  EXPECT_EQ(read("c/QX5/TEMP/QXWTEXT.NUM"), "         7");
}

}  // namespace
}  // namespace qx::dokumente

namespace qx::dokumente {
namespace {

// The new-document action (F1) with its entry mask answered by a stand-in
// (F10), through the office binding "OPEN".
class NeuesDokument : public Dokumente {
 protected:
  // Adds what the action needs beyond the base fixture: the binding switches in the company INI,
  // the bridge script in the program folder, the letter template under the name that DOT-VORLAGE
  // gives, and customers to merge.
  void SetUp() override {
    Dokumente::SetUp();
    std::filesystem::create_directories(tmp_ / "c/QX5/TEMP");
    firmaIni("[PARAMETER]\nADS=\"OFF\"\nWINWORD=\"OFF\"\nOPENOFFICE=\"ON\"\n");
    os::test::writeFile(native("c/QX5/PROG/QXUNO.PY"),
                        os::test::readFile(std::string(QX_SOURCE_DIR) + "/basics/druck/dokumente/qxuno.py"));
    write("k/QX5/FIRMA1/BRIEF.FODT", os::test::readFile(std::string(QX_SOURCE_DIR) + "/demo/QX5/FIRMA1/WTEXT_BRIEF.FODT"));
    setPublic("n_lkey", Value(0));
    opendbf("QXWTKUNDE");
    // Five customers, so that record 5 is "Kunde 5" in "Weg 5" and suits partner K 5. KNR is left
    // blank; f1() reaches the customer by record number.
    lang::evalCommand("AEVAL({1,2,3,4,5}, {|i| KUNDE->(DBAPPEND()), KUNDE->NAME := 'Kunde ' + STR(i, 1), "
                      "KUNDE->STRASSE := 'Weg ' + STR(i, 1), KUNDE->ORT := 'Bonn', KUNDE->(DBUNLOCK())})");
    table::closeAll();
  }
  // F1 for partner K 5 with the customer's record current; the entries of
  // the partner afterwards.
  void f1(const std::string& pipe) {
    // The pipe name reaches the office bridge through the environment. A name on which nothing
    // listens is how the tests get the case of a missing office.
    env_.set("QX_OFFICE_PIPE", pipe);
    // The replaced entry mask reports F10 (-9) at once, so the action goes on as if the clerk had
    // confirmed the values it proposed.
    lang::test::standIn("QXEMASK", [](lang::Args&) {
      lang::setVariable("n_lkey", Value(-9LL));
      return Value();
    });
    lang::PrivateScope s;
    browser(s);
    // The template's ADRESSE reads KUNDE->NAME, STRASSE and ORT from the current record, so the
    // customer has to be in place before the action runs.
    lang::evalCommand("KUNDE->(DBGOTO(5))");
    // Declared empty, so the action chooses the binding itself from the company INI.
    lang::declarePrivate("cAnbindung", Value(std::string()));
    lang::declarePrivate("lWTextFormular", Value(false));
    EXPECT_EQ(wtext_funct(28), 1);
  }
  static std::vector<std::string> boxen() {
    std::vector<std::string> out;
    for (const auto& m : dialogs::messageBoxes()) out.push_back(m.text);
    return out;
  }
};

// Nobody listens on this pipe. The action has already appended its entry when the bridge fails, so
// it has to take it back: one message, no entry for the partner and no file.
TEST_F(NeuesDokument, WithoutAnOfficeTheNewEntryIsRemoved) {
  os::test::inFreshProcess([&] {
    f1("qxdoku-keiner-hoert");
    EXPECT_EQ(boxen(), std::vector<std::string>{kKeinOffice});
    EXPECT_TRUE(nummern("K5         ").empty()) << "the entry is blanked";
    EXPECT_FALSE(has("k/QX5/FIRMA1/DOKU/K5_1.DOC"));
  });
}

// The bridge runs under the system's interpreter, which has the suite's
// UNO module, not under a python3 that comes first in PATH (a pyenv or
// conda one has none); QX_OFFICE_PYTHON names another.
TEST_F(NeuesDokument, TheBridgeRunsUnderTheInterpreterThatHasUno) {
  const std::string fremd = tmp_ / "fremd";
  std::filesystem::create_directories(fremd);
  // A python3 of our own that notes its arguments in the file "gerufen" and ends with 3. Whether
  // that file exists tells which interpreter was started.
  os::test::writeFile(fremd + "/python3", "#!/bin/sh\necho \"$@\" >> " + fremd + "/gerufen\nexit 3\n");
  std::filesystem::permissions(fremd + "/python3", std::filesystem::perms::owner_all);
  const char* pfad = std::getenv("PATH");
  // Placed first in PATH, where a lookup by plain name would find it. The first run must pass it
  // by.
  env_.set("PATH", fremd + ":" + (pfad ? pfad : ""));
  os::test::inFreshProcess([&] {
    f1("qxdoku-keiner-hoert");
    EXPECT_EQ(boxen(), std::vector<std::string>{kKeinOffice});
    EXPECT_FALSE(std::filesystem::exists(fremd + "/gerufen"));
  });
  // Now the same program is named explicitly and has to be used, although it cannot do the work.
  // Only the call is checked; how the action ends does not matter here.
  env_.set("QX_OFFICE_PYTHON", fremd + "/python3");
  os::test::inFreshProcess([&] {
    try {
      f1("qxdoku-keiner-hoert");
    } catch (const std::exception&) {
      // the stand-in's failure is the suite's error here
    }
    EXPECT_TRUE(std::filesystem::exists(fremd + "/gerufen"));
  });
}

// The template is missing before the action starts. The clerk gets the message about the template,
// not the one about the office, and no entry is left.
TEST_F(NeuesDokument, AMissingTemplateLeavesNoEntry) {
  std::filesystem::remove(native("k/QX5/FIRMA1/BRIEF.FODT"));
  os::test::inFreshProcess([&] {
    f1("qxdoku-keiner-hoert");
    EXPECT_EQ(boxen(), std::vector<std::string>{"Vorlage nicht vorhanden.\r\nErstellung wird abgebrochen."});
    EXPECT_TRUE(nummern("K5         ").empty());
  });
}

// The whole way with a real office: start it, wait until it answers, make a letter through "OPEN",
// one through "WORD" and a spreadsheet, stop it, and only then check the files.
TEST_F(NeuesDokument, TheOfficeSuiteMergesTheAddressIntoTheLetter) {
  if (!std::filesystem::exists("/usr/lib/libreoffice/program/soffice.bin") || !std::filesystem::exists("/usr/bin/catdoc"))
    GTEST_SKIP() << "LibreOffice (soffice) or catdoc is not installed: no office suite to merge with";
  // The suite's program folder and Debian's interpreter (with its UNO
  // module) first in PATH.
  const char* pfad = std::getenv("PATH");
  env_.set("PATH", std::string("/usr/lib/libreoffice/program:/usr/bin:") + (pfad ? pfad : ""));
  // The office runs in the process of the run alone: it is started and
  // stopped there (a program left running would hold the run's output).
  os::test::inFreshProcess([&] {
    // The process number in the pipe name keeps two test runs on one machine apart; the profile
    // lies in the test's own directory for the same reason.
    const std::string pipe = "qxdoku" + std::to_string(getpid());
    const std::string profil = tmp_ / "profil";
    const std::vector<std::string> officeArgs{"--headless", "--invisible", "--norestore", "--nologo", "--nodefault",
                                              "-env:UserInstallation=file://" + profil,
                                              "--accept=pipe,name=" + pipe + ";urp;"};
    // The profile is made first, by a start that ends once the suite is
    // initialised (at most two minutes): a new profile's first start with
    // --accept ends with 81 (the suite asks to be started again) at a
    // moment of its own, which under load came after it had answered on
    // the pipe, so the merge met an office going away (the bridge failed,
    // once killed by SIGSEGV inside the suite's UNO module).
    os::startProgram("timeout", {"120", "soffice.bin", "--headless", "--invisible", "--norestore", "--nologo",
                                 "--nodefault", "-env:UserInstallation=file://" + profil, "--terminate_after_init"},
                     true);
    pid_t office = os::startProgram("soffice.bin", officeArgs, false).pid;
    ASSERT_GT(office, 0);
    bool bereit = false, beendet = false;
    // At most 240 rounds with a pause of 250 ms, so about 60 s of waiting plus the time the checks
    // take.
    for (int i = 0; i < 240 && !bereit; ++i) {
      // Ready: the office answers on the pipe and is still the one started
      // (not one on its way out).
      int c = 0;
      // The bridge script itself is the probe: called with PRUEFEN it ends with 0 when the office
      // answers on the pipe.
      const bool antwortet =
          os::startProgram("python3", {native("c/QX5/PROG/QXUNO.PY"), pipe, "PRUEFEN"}, true).exitCode == 0;
      beendet = os::processEnded(office, &c);
      bereit = antwortet && !beendet;
      if (bereit) break;
      // Should the profile's start not have settled it, the accepting start
      // ends with 81 and is started again, as the suite's launcher does.
      if (beendet) {
        // An exit code other than 81 is no request for a restart, so waiting longer is pointless.
        // The loop ends with bereit still false, and the assertion below reports it.
        if (c != 81) break;
        office = os::startProgram("soffice.bin", officeArgs, false).pid;
        ASSERT_GT(office, 0);
        beendet = false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    if (bereit) {
      f1(pipe);
      // The streamed front() is evaluated only when the expectation fails, that is, when there is
      // at least one message; the empty list is not asked for its first item.
      EXPECT_TRUE(boxen().empty()) << boxen().front();
      EXPECT_EQ(nummern("K5         "), std::vector<std::string>{"   1"});
      // The binding "WORD" (the company's default) through the same suite.
      firmaIni("[PARAMETER]\nADS=\"OFF\"\n");
      f1(pipe);
      // A spreadsheet document: kind 2 of the kind menu, stored as .XLS.
      firmaIni("[PARAMETER]\nADS=\"OFF\"\nWORD-ERWEITERT=\"ON\"\n");
      // WORD-ERWEITERT brings up the kind menu, so the menu needs an answer as well; "2" picks the
      // spreadsheet. The third document therefore ends in .XLS although DATEI-NAME says .DOC.
      lang::test::standIn("QXMENU", [](lang::Args&) { return Value("2"); });
      f1(pipe);
      EXPECT_TRUE(boxen().empty()) << boxen().front();
      EXPECT_EQ(nummern("K5         "), (std::vector<std::string>{"   1", "   2", "   3"}));
    }
    // (an office that ended is reaped already: its number may be another's now)
    if (!beendet) {
      kill(office, SIGTERM);
      os::waitProcess(office);
    }
    // Asserted only after the office was stopped: an assertion leaves the function at once, and a
    // failure further up would have left the program running.
    ASSERT_TRUE(bereit) << "the office did not accept connections within 60 s";
    ASSERT_TRUE(has("k/QX5/FIRMA1/DOKU/K5_1.DOC"));
    const std::string t = os::test::shellOutput("catdoc '" + native("k/QX5/FIRMA1/DOKU/K5_1.DOC") + "'");
    EXPECT_NE(t.find("Kunde 5"), std::string::npos) << t;
    EXPECT_NE(t.find("Weg 5"), std::string::npos) << t;
    EXPECT_NE(t.find("Bonn"), std::string::npos) << t;
    // The second letter came through the binding "WORD" and has to hold the same merged customer.
    EXPECT_NE(os::test::shellOutput("catdoc '" + native("k/QX5/FIRMA1/DOKU/K5_2.DOC") + "'").find("Kunde 5"),
              std::string::npos);
    EXPECT_EQ(read("k/QX5/FIRMA1/DOKU/K5_3.XLS").substr(0, 4), "\xd0\xcf\x11\xe0") << "an Excel 97 workbook";
  });
}

}  // namespace
}  // namespace qx::dokumente

namespace qx::dokumente {
namespace {

// What the all-documents form saw: rows, the start row and its key.
struct Gesehen {
  // -1 rows means that the form came up without an open ZWIWTEXT, or not at all, which differs
  // from an empty list with 0 rows.
  long long zeilen = -1, start = 0;
  std::string kennung, suchkode, kdnr;
};
// One object for the process, because the replaced form function captures nothing and has no other
// way to hand over its findings. Each showing of the list overwrites all fields, so a test reads
// them right after the call.
Gesehen& gesehen() {
  static Gesehen g;
  return g;
}

class AlleDokumente : public Dokumente {
 protected:
  // An entry's partner key is the record number for customers and suppliers ("2" is BECKER, "1" is
  // LIEFER) but the field NUMMER for interested parties ("I9"). With two customers in the table,
  // key "7" has no partner.
  void SetUp() override {
    Dokumente::SetUp();
    std::filesystem::create_directories(tmp_ / "c/QX5/TEMP");
    opendbf("QXWTKUNDE");
    opendbf("QXWTLIEF");
    opendbf("QXIADR");
    lang::evalCommand("AEVAL({'ADLER', 'BECKER'}, {|c, i| KUNDE->(DBAPPEND()), KUNDE->SUCHKODE := c, "
                      "KUNDE->EXKNR := STR(10000 + i, 5), KUNDE->(DBUNLOCK())})");
    lang::evalCommand("LIEF->(DBAPPEND()), LIEF->SUCHKODE := 'LIEFER', LIEF->LNR := '70001', LIEF->(DBUNLOCK())");
    lang::evalCommand("IADR->(DBAPPEND()), IADR->SUCHKODE := 'INTER', IADR->NUMMER := 'I9', IADR->(DBUNLOCK())");
    table::closeAll();
  }
  static void standIns() {
    // (the progress window runs a form of its own: only the list counts)
    lang::test::standIn("QXPROJEKT", [](lang::Args& a) {
      // Other forms also run through QXPROJEKT; they return at once, so that they do not overwrite
      // what the list form saw.
      if (!a[0].isText() || a[0].text() != "QXWTEXT_ALLEDOKUMENTE.MSK") return Value();
      table::WorkArea* z = table::areaByAlias("ZWIWTEXT");
      Gesehen& g = gesehen();
      g.zeilen = z ? static_cast<long long>(z->lastRec()) : -1;
      g.start = z ? static_cast<long long>(z->recno()) : 0;
      g.kennung = z ? feld(*z, "KENNUNG") : "";
      g.suchkode = z ? feld(*z, "SUCHKODE") : "";
      g.kdnr = z ? feld(*z, "KD_NR") : "";
      return Value();
    });
  }
  // The entries: of customer 2, supplier 1, interested party I9, customer 7
  // (not in the table), and the kinds that are never listed.
  static void eintraege() {
    // Of these eleven entries five belong in the list: K2A, K2B, L1A, I9A and K7A. The kinds EX,
    // TX, SO, blank and " 0" are left out, and so is X2A, whose partner kind is unknown. K7A is
    // listed even though its customer is missing.
    struct E {
      const char *art, *kenn, *pos, *fart, *kennung;
    } e[] = {{"K", "2", "   1", " 1", "K2A"}, {"K", "2", "   2", " 2", "K2B"}, {"L", "1", "   1", " 1", "L1A"},
             {"I", "I9", "   1", " 3", "I9A"}, {"K", "7", "   1", " 1", "K7A"}, {"K", "2", "   3", "EX", "K2X"},
             {"K", "2", "   4", "TX", "K2T"}, {"K", "2", "   5", "SO", "K2S"}, {"K", "2", "   6", "  ", "K2N"},
             {"K", "2", "   7", " 0", "K20"}, {"X", "2", "   1", " 1", "X2A"}};
    for (const E& x : e) {
      eintrag(x.art, x.kenn, x.pos, x.fart, "A.DOC");
      lang::PrivateScope s;
      lang::declarePrivate("xK", Value(x.kennung));
      // eintrag() has released its lock, so the record just appended is visited and locked again
      // to receive its identifier.
      lang::evalCommand("WTEXT->(DBGOTO(LASTREC())), WTEXT->(RLOCK()), WTEXT->KENNUNG := xK, WTEXT->(DBUNLOCK())");
    }
  }
  // The day table's file time set to the test clock's day.
  void tagSetzen(const std::string& datei, int tag) {
    using namespace std::chrono;
    // The file's time decides whether the day table counts as today's. The file is written under
    // the machine's real date while the program runs on the test clock, so the time has to be
    // moved to the wanted day in March 2025.
    const auto t = sys_days{year{2025} / March / day(static_cast<unsigned>(tag))} + hours(9);
    std::filesystem::last_write_time(native(datei),
                                     std::filesystem::file_time_type::clock::from_sys(time_point_cast<std::filesystem::file_time_type::duration>(t)));
  }
};

// Shows the list four times: built new, topped up on the same day, built again on the next day,
// and built again because the file is damaged. The number of rows tells which way was taken.
TEST_F(AlleDokumente, TheDayTableListsTemplateDocumentsAndIsToppedUp) {
  os::test::inFreshProcess([&] {
    standIns();
    lang::eval("GuiTestClock(36000, '05.03.2025')");
    lang::PrivateScope s;
    browser(s);
    opendbf("QXIADR");
    eintraege();
    table::WorkArea* w = table::areaByAlias("WTEXT");
    // The marked entry: the supplier's (record 3).
    write("c/QX5/TEMP/QXWTEXT.NUM", "         3");
    // Record 2 and order 2 are set only so that the checks below can see that the list puts both
    // back.
    w->goTo(2);
    w->setOrder(2);
    EXPECT_EQ(lang::eval("WText_AlleDokumenteAnzeigen()").asInt(), 0);
    EXPECT_EQ(gesehen().zeilen, 5) << "K2 twice, L1, I9 and K7";
    EXPECT_EQ(gesehen().kennung, "L1A       ") << "the list opens on the marked entry";
    EXPECT_EQ(trim(gesehen().suchkode), "LIEFER");
    EXPECT_EQ(trim(gesehen().kdnr), "70001");
    EXPECT_EQ(w->recno(), 2u) << "the document table as before";
    EXPECT_EQ(w->order(), 2);
    ASSERT_TRUE(has("c/QX5/TEMP/ZWWT007.DBF"));
    // The same day: only the new entry is added; a deleted one stays.
    tagSetzen("c/QX5/TEMP/ZWWT007.DBF", 5);
    eintrag("K", "1", "   1", " 1", "B.DOC");
    lang::evalCommand("WTEXT->(DBGOTO(LASTREC())), WTEXT->(RLOCK()), WTEXT->KENNUNG := 'K1A', WTEXT->(DBUNLOCK())");
    // Blanking ART makes the entry vanish from WTEXT, but topping up only adds: the five old rows
    // stay and K1A comes as the sixth.
    lang::evalCommand("WTEXT->(DBGOTO(1)), WTEXT->(RLOCK()), WTEXT->ART := ' ', WTEXT->(DBUNLOCK())");
    std::filesystem::remove(native("c/QX5/TEMP/QXWTEXT.NUM"));
    lang::eval("WText_AlleDokumenteAnzeigen()");
    EXPECT_EQ(gesehen().zeilen, 6);
    EXPECT_EQ(gesehen().kennung, "K7A       ") << "no marker: the first row of order 1 (no search code)";
    // Another day: built again from the table (the deleted entry is gone).
    lang::eval("GuiTestClock(36000, '06.03.2025')");
    lang::eval("WText_AlleDokumenteAnzeigen()");
    EXPECT_EQ(gesehen().zeilen, 5);
    // A damaged day table of today is built again, not topped up.
    tagSetzen("c/QX5/TEMP/ZWWT007.DBF", 6);
    write("c/QX5/TEMP/ZWWT007.DBF", "kaputt");
    // Writing the damaged content has changed the file's time, so it is set to today once more.
    // Otherwise the date alone would cause the rebuilding and the damage would go untested.
    tagSetzen("c/QX5/TEMP/ZWWT007.DBF", 6);
    lang::eval("WText_AlleDokumenteAnzeigen()");
    EXPECT_EQ(gesehen().zeilen, 5);
  });
}

// The filter text grows by parts: first the condition for a non-empty row, then the search in the
// subject, then the level. It names the variables instead of holding their values, so they have to
// be visible when the filter is evaluated.
TEST_F(AlleDokumente, FilterTextAndRowColours) {
  lang::PrivateScope s;
  browser(s);
  EXPECT_EQ(lang::eval("WText_FilterAlle()").text(), ".and.!empty(zwiwtext->art)");
  // The blanks around the word and its small letters do no harm, since the filter trims and
  // uppercases it when it is evaluated.
  lang::declarePrivate("cWTextSucheBetreff", Value(" brief "));
  lang::declarePrivate("aDokuStufe", Value::array({Value("Niedrig"), Value("Mittel"), Value("Hoch"), Value("Keine")}));
  lang::declarePrivate("okStufe", Value(true));
  lang::declarePrivate("cDOKUSTUFE", Value("3"));
  EXPECT_EQ(lang::eval("WText_FilterAlle()").text(),
            ".and.!empty(zwiwtext->art).and.upper(alltrim(cWTextSucheBetreff))$UPPER(ZWIWTEXT->NAME)");
  // Level "3" added no condition above, being the highest; level "2" does.
  lang::setVariable("cDOKUSTUFE", Value("2"));
  EXPECT_NE(lang::eval("WText_FilterAlle()").text().find(".and.ZWIWTEXT->STUFE<=cDOKUSTUFE"), std::string::npos);
  // Without the browser's level variables (classic browser): colour 10.
  EXPECT_EQ(lang::eval("ZwiWText_Stufe()").asInt(), 10);
  opendbf("QXWTKUNDE");
  lang::evalCommand("KUNDE->(DBAPPEND()), KUNDE->SUCHKODE := 'ADLER', KUNDE->(DBUNLOCK())");
  eintrag("L", "1", "   1");
  eintrag("K", "7", "   1");
  eintrag("K", "1", "   1");
  lang::evalCommand("WTEXT->(DBGOTO(1))");
  // The kind, a hyphen and the search code at its full field width of ten. When the partner is not
  // found, as for customer 7 below, only "K-" remains.
  EXPECT_EQ(lang::eval("WText_Suchkode()").text(), "L-LIEFER    ");
  lang::evalCommand("WTEXT->(DBGOTO(2))");
  EXPECT_EQ(lang::eval("WText_Suchkode()").text(), "K-") << "customer 7 is not in the table";
  lang::evalCommand("WTEXT->(DBGOTO(3))");
  EXPECT_EQ(lang::eval("WText_Suchkode()").text(), "K-ADLER     ");
}

}  // namespace
}  // namespace qx::dokumente

namespace qx::dokumente {
namespace {

// Enter in the all-documents list on the entry "SRC" of customer 2: the
// copy onto customer 1, whose browser is open.
class Kopie : public AlleDokumente {
 protected:
  // Static because the replaced functions capture nothing. The start value -1 shows that the copy
  // action was not reached; the action itself gives 9 for a finished copy and 0 otherwise.
  static long long& ergebnis() {
    static long long e = -1;
    return e;
  }
  static long long& taste() {
    static long long t = 13;
    return t;
  }
  static void kopierStandIns() {
    lang::test::standIn("QXPROJEKT", [](lang::Args& a) {
      if (!a[0].isText() || a[0].text() != "QXWTEXT_ALLEDOKUMENTE.MSK") return Value();
      table::WorkArea* z = table::areaByAlias("ZWIWTEXT");
      // The row of the source is found by its identifier "SRC". The copy action is called from
      // inside the form function because the list table ZWIWTEXT is open there.
      z->setOrder(5);
      z->seek(Value("SRC"), true);
      ergebnis() = lang::eval("WTEXT_FUNCTALLE(13)").asInt();
      return Value();
    });
    lang::test::standIn("frage", [](lang::Args&) { return Value(0LL); });
    lang::test::standIn("QXEMASK", [](lang::Args&) {
      lang::setVariable("n_lkey", Value(taste()));
      return Value();
    });
  }
  // Record 1 is customer 1's own entry with number 4 and record 2 is the source of customer 2, so
  // the copy becomes record 3 and gets number 5. The tests rely on these record numbers. The list
  // is shown last, since that call runs the copy.
  void lauf(const std::string& quelle, bool dateiDa, long long t = 13) {
    kopierStandIns();
    taste() = t;
    lang::eval("GuiTestClock(36000, '05.03.2025')");
    lang::PrivateScope s;
    browser(s, "K", "1         ");
    // None of the three binding names, so the copy is tested without any office program.
    lang::declarePrivate("cAnbindung", Value("KEINE"));
    lang::declarePrivate("cLadrPosNr", Value("    "));
    lang::declarePrivate("CRLF", Value("\r\n"));
    opendbf("QXIADR");
    opendbf("QXWTKUNDE");
    eintrag("K", "1         ", "   4", " 1", "EIGEN.DOC");
    eintrag("K", "2         ", "   1", " 1", quelle);
    // Chain number 0 starts a new note and returns its number, which the source entry receives in
    // SNRTEXT.
    const long long kette = dbtwrite(0, "DBTWTEXT", "", "Notiz der Quelle");
    lang::PrivateScope s2;
    lang::declarePrivate("xN", Value(kette));
    lang::evalCommand("WTEXT->(DBGOTO(2)), WTEXT->(RLOCK()), WTEXT->KENNUNG := 'SRC', WTEXT->SNRTEXT := xN, "
                      "WTEXT->NAME := 'Angebot', WTEXT->(DBUNLOCK())");
    if (dateiDa) write("k/QX5/FIRMA1/DOKU/" + quelle, "Inhalt der Quelle");
    lang::eval("WText_AlleDokumenteAnzeigen()");
  }
  // Everything from record 3 on, in the order of the records. One item is 1 + 4 + 40 = 45
  // characters long, so a blanked entry shows up as 45 blanks.
  std::vector<std::string> neue() {
    std::vector<std::string> out;
    table::WorkArea* w = table::areaByAlias("WTEXT");
    w->setOrder(0);
    for (w->goTo(3); !w->eof(); w->skip(1)) out.push_back(feld(*w, "ART") + feld(*w, "POSNR") + feld(*w, "DATEINAME"));
    return out;
  }
};

// The copy takes the title and the file's content from the source, but the number, the partner key
// and the file name K1_5.DOC from its own entry.
TEST_F(Kopie, TheCopyGetsTheNextNumberItsOwnNoteAndTheSourceFile) {
  os::test::inFreshProcess([&] {
    lauf("K2_1.DOC", true);
    EXPECT_EQ(ergebnis(), 9);
    table::WorkArea* w = table::areaByAlias("WTEXT");
    w->setOrder(0);
    w->goTo(3);
    EXPECT_EQ(feld(*w, "ARTKENN"), "1         ");
    EXPECT_EQ(feld(*w, "POSNR"), "   5");
    EXPECT_EQ(trim(feld(*w, "NAME")), "Angebot");
    EXPECT_EQ(trim(feld(*w, "DATEINAME")), "K1_5.DOC");
    EXPECT_EQ(read("k/QX5/FIRMA1/DOKU/K1_5.DOC"), "Inhalt der Quelle");
    // The two notes are two chains: a change of the copy's leaves the source's.
    const long long kopie = w->get("SNRTEXT").asInt();
    // The copy's chain number is kept before the record changes. Were both entries to hold the
    // same number, the write to the copy's note below would change the source's note too.
    w->goTo(2);
    const long long quelle = w->get("SNRTEXT").asInt();
    ASSERT_NE(kopie, quelle);
    EXPECT_EQ(DBTRead(kopie, "DBTWTEXT"), "Notiz der Quelle");
    dbtwrite(kopie, "DBTWTEXT", "", "Geaendert");
    EXPECT_EQ(DBTRead(quelle, "DBTWTEXT"), "Notiz der Quelle");
    EXPECT_EQ(DBTRead(kopie, "DBTWTEXT"), "Geaendert");
  });
}

// The entry is appended before the source file is looked for, so the refusal has to blank it
// again. Record 3 stays in the table as an empty record.
TEST_F(Kopie, AMissingSourceFileGivesNoEntry) {
  os::test::inFreshProcess([&] {
    lauf("FEHLT.DOC", false);
    EXPECT_EQ(ergebnis(), 0);
    EXPECT_EQ(neue(), std::vector<std::string>{std::string(45, ' ')}) << "the appended record is blank";
    std::vector<std::string> b;
    for (const auto& m : dialogs::messageBoxes()) b.push_back(m.text);
    EXPECT_EQ(b.back(), "Datei " + native("k/QX5/FIRMA1/DOKU/FEHLT.DOC") + " nicht gefunden");
  });
}

// Esc (27) comes while the new entry already exists. It is blanked, and the source file is not
// copied, although it is there.
TEST_F(Kopie, EscInTheMaskLeavesABlankRecord) {
  os::test::inFreshProcess([&] {
    lauf("K2_1.DOC", true, 27);
    EXPECT_EQ(ergebnis(), 0);
    EXPECT_EQ(neue(), std::vector<std::string>{std::string(45, ' ')});
    EXPECT_FALSE(has("k/QX5/FIRMA1/DOKU/K1_5.DOC"));
  });
}

// DATEI-NAME ends in .DOC, but a copied file has to keep its own type: K2_1.docx becomes
// K1_5.DOCX. The extension is put in capitals, and its dot appears once.
TEST_F(Kopie, TheSourcesExtensionReplacesDocWithItsDot) {
  for (const auto& [quelle, name] : std::vector<std::pair<std::string, std::string>>{
           {"K2_1.docx", "K1_5.DOCX"}, {"K2_1.RTF", "K1_5.RTF"}, {"K2_1.doc", "K1_5.DOC"}}) {
    os::test::inFreshProcess([&] {
      lauf(quelle, true);
      EXPECT_EQ(ergebnis(), 9);
      table::WorkArea* w = table::areaByAlias("WTEXT");
      w->setOrder(0);
      w->goTo(3);
      EXPECT_EQ(trim(feld(*w, "DATEINAME")), name) << quelle;
      EXPECT_TRUE(has("k/QX5/FIRMA1/DOKU/" + name)) << quelle;
    });
  }
}

}  // namespace
}  // namespace qx::dokumente

namespace qx::dokumente {
namespace {

// For the actions on an existing entry. The replaced menu returns menuAntwort(), and each entry
// mask is answered with Esc while its name is noted in masken().
class Aktionen : public Dokumente {
 protected:
  static std::string& menuAntwort() {
    static std::string a;
    return a;
  }
  static std::vector<std::string>& masken() {
    static std::vector<std::string> m;
    return m;
  }
  static void standIns() {
    lang::test::standIn("QXMENU", [](lang::Args&) { return Value(menuAntwort()); });
    lang::test::standIn("QXEMASK", [](lang::Args& a) {
      masken().push_back(a[0].text());
      lang::setVariable("n_lkey", Value(27LL));
      return Value();
    });
  }
  void browserMit(lang::PrivateScope& s, const std::string& bindung) {
    // The binding follows from the company INI: with WINWORD off and no OPENOFFICE line it is
    // "OLD", without either line "WORD". cAnbindung is therefore declared empty and left to the
    // action.
    firmaIni(bindung == "OLD" ? "[PARAMETER]\nADS=\"OFF\"\nWINWORD=\"OFF\"\n" : "[PARAMETER]\nADS=\"OFF\"\n");
    browser(s);
    lang::declarePrivate("cAnbindung", Value(std::string()));
    lang::declarePrivate("lWTextFormular", Value(false));
    setPublic("n_lkey", Value(0));
  }
  static long long journalZeilen() {
    // -1 when the journal is not open; as the tests compare two counts, a closed journal would
    // show as a missing increase.
    table::WorkArea* k = table::areaByAlias("KENN");
    return k ? static_cast<long long>(k->lastRec()) : -1;
  }
};

TEST_F(Aktionen, ChangeDeleteAndPrintFollowTheEntrysKind) {
  os::test::inFreshProcess([&] {
    standIns();
    lang::PrivateScope s;
    browserMit(s, "WORD");
    eintrag("K", "5         ", "   1", "EX", "T.XLS");
    eintrag("K", "5         ", "   2", " 1", "B.DOC");
    table::WorkArea* w = table::areaByAlias("WTEXT");
    // F3 on the spreadsheet entry: the mask "WTEXT EX"; on a letter "WTEXT K";
    // Esc still writes the change journal.
    w->setOrder(0);
    w->goTo(1);
    const long long vorher = journalZeilen();
    EXPECT_EQ(upr_wtext(-2), 1);
    w->goTo(2);
    upr_wtext(-2);
    // The mask follows the entry's kind: "EX" gives "WTEXT EX", a letter gives "WTEXT " and the
    // partner's kind.
    EXPECT_EQ(masken(), (std::vector<std::string>{"WTEXT EX", "WTEXT K"}));
    EXPECT_EQ(journalZeilen(), vorher + 2);
    EXPECT_EQ(w->order(), 0) << "the order of before";
    // F5 answered other than "JA" keeps the entry; "JA" deletes and renumbers.
    menuAntwort() = "NEIN";
    w->goTo(1);
    upr_wtext(-4);
    EXPECT_EQ(nummern("K5         ").size(), 2u);
    menuAntwort() = "JA";
    // nummern() has left the table on order 1; the order is set back before going to the
    // spreadsheet's record again.
    w->setOrder(0);
    w->goTo(1);
    upr_wtext(-4);
    // Deleting also renumbers, because the INI has NEUSORTIERUNG="ON": the letter had number 2 and
    // moves up into the gap.
    EXPECT_EQ(nummern("K5         "), std::vector<std::string>{"   1"}) << "the letter renumbered to 1";
  });
}

// Three ways to end an opening: nothing started and no stamp, stamped although no program is
// started, and a message without a stamp.
TEST_F(Aktionen, OpeningStampsTheEntry) {
  os::test::inFreshProcess([&] {
    standIns();
    lang::PrivateScope s;
    browserMit(s, "OLD");
    eintrag("K", "5         ", "   1", "SO", "S.PDF");
    eintrag("K", "5         ", "   2", "EX", "T.XLS");
    eintrag("K", "5         ", "   3", " 1", "FEHLT.DOC");
    write("k/QX5/FIRMA1/DOKU/S.PDF", "x");
    write("k/QX5/FIRMA1/DOKU/T.XLS", "x");
    table::WorkArea* w = table::areaByAlias("WTEXT");
    w->setOrder(0);
    // "SO" without the start function of the program: nothing, no stamp.
    w->goTo(1);
    upr_wtext(-1);
    EXPECT_EQ(feld(*w, "ZULETZT"), std::string(8, ' '));
    // A spreadsheet under "OLD": no program, but stamped, and given an
    // identifier when it had none.
    w->goTo(2);
    upr_wtext(-1);
    w->goTo(2);
    EXPECT_EQ(feld(*w, "ZULETZT"), "20250305");
    EXPECT_EQ(trim(feld(*w, "ZULETZT_SB")), "007");
    // "01" is the branch, "00002" the digits 6 to 10 of the record number 0000000002. The rest
    // comes from the time of day and is therefore not compared.
    EXPECT_EQ(feld(*w, "KENNUNG").substr(0, 7), "0100002");
    // A missing file without the directory kind WORD: the message only.
    w->goTo(3);
    upr_wtext(-1);
    EXPECT_EQ(dialogs::messageBoxes().back().text, "Datei nicht gefunden");
    EXPECT_EQ(feld(*w, "ZULETZT"), std::string(8, ' '));
  });
}

TEST_F(Aktionen, TheFieldFileIsWrittenInTheWindowsCodePage) {
  // \x82 is e acute, \x83 a circumflex, \x81 u umlaut in code page 850.
  EXPECT_EQ(feldDateiWandeln("\x83\x81\x82\x87", false), "\xe2\xfc\x82\x87");
  // The two conversions differ in e acute and c cedilla: the French one turns \x82 and \x87 into
  // \xe9 and \xe7, the other leaves them as they are. Plain ASCII and line ends pass through both
  // unchanged.
  EXPECT_EQ(feldDateiWandeln("\x83\x81\x82\x87", true), "\xe2\xfc\xe9\xe7");
  EXPECT_EQ(feldDateiWandeln("abc=1\r\n", true), "abc=1\r\n");
}

TEST_F(Aktionen, TheFieldFileBindingWithoutItsProgramRemovesTheEntry) {
  lang::PrivateScope s;
  browser(s);
  // The binding reads its work from these privates: the field file's path, the program, the merge
  // text and the template. The program name is empty, so none can be found.
  lang::declarePrivate("cWinFeld", Value("C:\\QX5\\TEMP\\FELDER.TXT"));
  lang::declarePrivate("cRunDatei", Value(""));
  lang::declarePrivate("v_dtext", Value("NAME=M\x81ller\r\n"));
  lang::declarePrivate("cWinVorl", Value(""));
  lang::declarePrivate("cWinMacro", Value(""));
  std::filesystem::create_directories(tmp_ / "c/QX5/TEMP");
  eintrag("K", "5         ", "   1");
  table::areaByAlias("WTEXT")->goTop();
  EXPECT_FALSE(feldDateiBindung("K:\\QX5\\FIRMA1\\DOKU\\A.DOC", true));
  // Two blanks stand between the words because the empty program name is put there.
  EXPECT_EQ(dialogs::messageBoxes().back().text, "Datei  nicht gefunden");
  EXPECT_EQ(read("c/QX5/TEMP/FELDER.TXT"), "NAME=M\xfcller\r\n") << "the field file is written first";
  EXPECT_TRUE(nummern("K5         ").empty());
}

}  // namespace
}  // namespace qx::dokumente

namespace qx::dokumente {
namespace {

class Verlauf : public Dokumente {
 protected:
  // Two history rows point to the same document D1: P1 of kind W, which can be opened, and P2 of
  // kind T, which cannot. ARTKENN of the history holds the KENNUNG of the document entry.
  void SetUp() override {
    Dokumente::SetUp();
    opendbf("QXVERLA");
    opendbf("QXWTEXT");
    lang::evalCommand("VERLA->(DBAPPEND()), VERLA->KENN := 'P1', VERLA->ART := 'W', VERLA->ARTKENN := 'D1', VERLA->(DBUNLOCK())");
    lang::evalCommand("VERLA->(DBAPPEND()), VERLA->KENN := 'P2', VERLA->ART := 'T', VERLA->ARTKENN := 'D1', VERLA->(DBUNLOCK())");
    eintrag("K", "5         ", "   1", " 2", "BRIEF.DOC");
    lang::evalCommand("WTEXT->(DBGOTO(1)), WTEXT->(RLOCK()), WTEXT->KENNUNG := 'D1', WTEXT->TITEL := 'Angebot Mai', "
                      "WTEXT->(DBUNLOCK())");
    table::closeAll();
    // The program shows whether it may write the document while it runs.
    write("k/QX5/FIRMA1/ZEIGE", "#!/bin/sh\nstat -c %A \"$1\" | cut -c3 > \"$1.seen\"\n");
    // The script writes the third character of the file's mode, the owner's write permission, into
    // a file ending in ".seen": "-" while the document is read-only, "w" otherwise. It needs the
    // execute bit to be startable.
    std::filesystem::permissions(native("k/QX5/FIRMA1/ZEIGE"), std::filesystem::perms::owner_all);
    write("k/QX5/FIRMA1/DOKU/BRIEF.DOC", "x");
    // The entry's kind " 2" picks the second template, "Angebot", whose section names the script.
    // The general program in [PARAMETER] does not exist, so a lookup that missed the section would
    // start nothing.
    write("k/QX5/FIRMA1/QXWINK.INI",
          crlf("[PARAMETER]\nVORLAGE={\"Brief\", \"Angebot\"}\nEXE-AUFRUF=\"K:\\QX5\\FIRMA1\\FEHLT\"\n"
               "VERZEICHNIS=\"K:\\QX5\\FIRMA1\\DOKU\"\n[Angebot]\nEXE-AUFRUF=\"K:\\QX5\\FIRMA1\\ZEIGE\"\n"));
    // Makes the start wait for the program to end. Without the wait the write permission could
    // come back before the script has looked at it, and its file might not be there yet when the
    // test reads it.
    setPublic("cp_para", Value("WINWORD-TASK=off"));
  }
  static long long& taste() {
    static long long t = -9;
    return t;
  }
};

TEST_F(Verlauf, TheKindAndTitleColumns) {
  opendbf("QXVERLA");
  opendbf("QXWTEXT");
  table::areaByAlias("WTEXT")->setOrder(2);
  lang::evalCommand("VERLA->(DBGOTOP())");
  EXPECT_EQ(lang::eval("VerlaArt('W')").text(), "Word");
  // The kind is compared with its case: a small "w" is no known kind and gives nil.
  EXPECT_TRUE(lang::eval("VerlaArt('w')").isNil());
  // The title is 11 characters long and filled up with 29 blanks, so the column is 40 wide. A
  // missing entry gives 40 blanks below, which keeps the column in line.
  EXPECT_EQ(lang::eval("VerlaInfo('W')").text(), "Angebot Mai" + std::string(29, ' '));
  // The lookup goes into WTEXT but has to leave VERLA as the current table, since the browser
  // showing the column goes on reading there.
  EXPECT_EQ(lang::eval("ALIAS()").text(), "VERLA");
  lang::evalCommand("WTEXT->(DBGOTO(1)), WTEXT->(RLOCK()), WTEXT->KENNUNG := 'X', WTEXT->(DBUNLOCK())");
  EXPECT_EQ(lang::eval("VerlaInfo('W')").text(), std::string(40, ' ')) << "the document entry is gone";
  EXPECT_TRUE(lang::eval("VerlaInfo('T')").isNil());
}

TEST_F(Verlauf, F10OpensTheDocumentReadOnlyWithTheTemplatesProgram) {
  os::test::inFreshProcess([&] {
    // The replaced browser returns at once with the key in taste(): F10 (-9) to open the document,
    // later Esc (27).
    lang::test::standIn("QXSUCHE", [](lang::Args&) {
      lang::setVariable("n_lkey", Value(taste()));
      return Value();
    });
    setPublic("n_lkey", Value(0));
    lang::eval("QXVerla('P1')");
    std::string boxen;
    for (const auto& m : dialogs::messageBoxes()) boxen += m.text + "|";
    EXPECT_EQ(read("k/QX5/FIRMA1/DOKU/BRIEF.DOC.seen"), "-\n") << "the template section's program, read-only: " << boxen;
    // The write permission was taken away only for the time the program ran; it has to be back, or
    // the document could not be changed afterwards.
    EXPECT_EQ(std::filesystem::status(native("k/QX5/FIRMA1/DOKU/BRIEF.DOC")).permissions() &
                  std::filesystem::perms::owner_write,
              std::filesystem::perms::owner_write)
        << "writable again after the program";
    // QXVerla opened both tables itself and has to close them again.
    EXPECT_EQ(table::areaByAlias("VERLA"), nullptr);
    EXPECT_EQ(table::areaByAlias("WTEXT"), nullptr);
    // Another kind, or Esc: nothing opened.
    std::filesystem::remove(native("k/QX5/FIRMA1/DOKU/BRIEF.DOC.seen"));
    lang::eval("QXVerla('P2')");
    taste() = 27;
    lang::eval("QXVerla('P1')");
    EXPECT_FALSE(has("k/QX5/FIRMA1/DOKU/BRIEF.DOC.seen"));
    EXPECT_TRUE(dialogs::messageBoxes().empty());
  });
}

}  // namespace
}  // namespace qx::dokumente
