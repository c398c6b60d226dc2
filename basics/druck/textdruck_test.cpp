// The dot-command text printer and the markers of its lines, in a company
// folder of its own: collected into v_dtext (DR=2, DR=3) or printed through
// a print job whose raw printer target is a file.
#include "basics/druck/textdruck.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "basics/druck/druckvariablen_test_util.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateitest_util.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx {
namespace {

using lang::Value;
using test::druckVariablen;

const std::string kZe = "\r\n";  // a line end

// Gives each test the variables and codes the printer works with, in an installation of its own. A
// test sends a memo through sammeln, which returns what was collected in v_dtext, or through
// drucken, which runs a whole print job and returns what arrived in the target file.
class MemoDruck : public test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    std::filesystem::create_directories(native("c/QX5/TEMP"));
    // Must be written before the qxdkey calls below, which read the codes from it. Only the codes
    // 7, 51, 52 and 53 are given here, so every other pr_code entry stays empty, and the tests
    // rely on that for code 54. DOS-DRUCKER names a plain file, which is how drucken can read back
    // the printer's input.
    write("k/QX5/FIRMA1/QXLLTXT.INI",
          "[STEUERZEICHEN]\r\nCODE-7 = CHR(27) + \"E\"\r\nCODE-51 = \"[F]\"\r\nCODE-52 = \"[f]\"\r\n"
          "CODE-53 = \"[U]\"\r\n[QXLILA]\r\nOUT-DATEI = cQXTemp + \"DRUCK.TXT\"\r\n"
          "DOS-DRUCKER = \"C:\\QX5\\TEMP\\ZIEL.TXT\"\r\n");
    // Public variables outlive a PrivateScope, so a label or repeat count left by an earlier test
    // would steer this one unless it is released first.
    for (const char* n : {"nVSeite", "nBSeite", "t_spanz", "me_danz"}) lang::releasePublic(n);
    scope_ = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("CP_WORK", Value::array(std::vector<Value>(10, Value(""))));
    lang::declarePrivate("pr_code", Value::array(std::vector<Value>(99, Value(""))));
    for (const char* n : {"n_sz", "n_zz", "n_dkey", "n_rand", "nm_maxzz"}) lang::declarePrivate(n, Value(0));
    lang::declarePrivate("v_dtext", Value(""));
    lang::declarePrivate("cMemo", Value(""));
    // The codes of the installation, as a print job's start reads them.
    qxdkey("D");
    qxdkey("E");
  }
  void TearDown() override {
    // Tables are closed and the private variables dropped before the base class takes the
    // installation down.
    table::closeAll();
    scope_.reset();
    for (const char* n : {"nVSeite", "nBSeite", "t_spanz", "me_danz", "t_spLG", "t_spZL", "t_spSZ", "t_spZZ"})
      lang::releasePublic(n);
    Installation::TearDown();
  }
  // The memo collected with the output kind of para (DR=2 unless it names one).
  std::string sammeln(const std::string& memo, std::string para = "DR=2") {
    lang::setVariable("cMemo", Value(memo));
    lang::setVariable("v_dtext", Value(""));
    // The line count starts at 0 for every call, because .K and .FF work from it: a count left by
    // an earlier memo would shift their places.
    lang::setVariable("n_zz", Value(0));
    // The memo is passed by the name of its variable, not as text; with DAT in the parameters the
    // same argument is a file path.
    mvtextd("KUNDE", "cMemo", "DMEMO", para);
    return lang::getVariable("v_dtext").text();
  }
  // The memo printed on page 1 of a print job; what reached the printer.
  std::string drucken(const std::string& memo, const std::string& para = "") {
    // Without this a job that prints nothing would return the output of the job before it.
    std::filesystem::remove(native("c/QX5/TEMP/ZIEL.TXT"));
    qxdkey("D");
    lang::setVariable("n_sz", Value(1));
    lang::setVariable("n_zz", Value(0));
    lang::setVariable("cMemo", Value(memo));
    mvtextd("KUNDE", "cMemo", "DMEMO", para);
    // The end step sends the work file to the target, so the result can be read only after it. A
    // missing target file is returned as an empty string, the same as an empty print.
    qxdkey("E");
    return has("c/QX5/TEMP/ZIEL.TXT") ? read("c/QX5/TEMP/ZIEL.TXT") : std::string();
  }
  // A text table under an alias: records of field TEXT.
  void textTabelle(const std::string& alias, const std::vector<std::string>& texte) {
    // The order of texte decides the record numbers, counted from 1, by which .FI and the header
    // table refer to the texts. The area stays open under its alias until TearDown closes it.
    const std::string datei = "C:\\QX5\\TEMP\\" + alias + ".DBF";
    table::createTable(datei, {{"TEXT", 'C', 120, 0}});
    table::WorkArea* a = table::useArea(true, "", datei, alias, false);
    for (const std::string& t : texte) {
      a->append();
      a->put("TEXT", Value(t));
    }
    a->commit();
  }
  std::unique_ptr<lang::PrivateScope> scope_;
};

// ---- markers and attributes ---------------------------------------------------

TEST_F(MemoDruck, MarkersOfALine) {
  druckVariablen({{"<ANREDE>", "'Herr'"}, {"<KAPUTT>", "1 + 'a'"}, {"<LEER>", ""}});
  // Three outcomes are told apart. An unknown or empty print variable puts X-Fehler-X in its place
  // and keeps the rest of the line; a failing expression, or one whose value is not a text,
  // replaces the whole line; an opening bracket without a partner is just dropped, so "a > b < c"
  // keeps both blanks around the gap.
  struct Fall {
    const char* zeile;
    int art;
    std::string gedruckt;
  } faelle[] = {
      {"vor <#'abc'#> nach", 0, "vor abc nach"},
      {"a > b < c", 0, "a > b  c"},
      {"<>", 0, ">"},
      {"<#", 0, ""},
      {"x <##> y", 0, "x #> y"},
      {"Sehr geehrter <anrede>,", 0, "Sehr geehrter Herr,"},
      {"<FEHLT> bleibt", 0, "X-Fehler-X bleibt"},
      {"<LEER> bleibt", 0, "X-Fehler-X bleibt"},
      {"Zeile <KAPUTT> weg", 0, std::string(kZeilenFehler)},
      {"Zeile <#1 + 'a'#> weg", 0, std::string(kZeilenFehler)},
      {"Zahl <#12#>", 0, std::string(kZeilenFehler)},  // not a text
      {"\xf2" "65\xf0" "07x", 0, "A\x1b" "Ex"},
      {"\xf2" "65\xf0" "07x", 2, "\xf2" "65\xf0" "07x"},
      {"\xf0" "xy", 0, "xy"},  // a code marker without digits is dropped
      {"\xf0" "00z", 0, "z"},
  };
  for (const Fall& f : faelle) EXPECT_EQ(zeileErweitern(f.zeile, f.art), f.gedruckt) << f.zeile;
  // INFO keeps its order and record.
  EXPECT_EQ(table::areaByAlias("INFO")->order(), 2);
}

// A value a marker is replaced by is printed as it is: a customer field or
// an expression that yields "<#...#>" runs nothing, and a print variable
// that names itself stops at once.  Typed in the memo, the marker runs.
TEST_F(MemoDruck, AnInsertedValueIsTextNeverRunAgain) {
  druckVariablen({{"<SELBST>", "'<SELBST>'"}, {"<FELD>", "cFeld"}});
  const std::string datei = "C:\\QX5\\TEMP\\KUNDE.DBF";
  table::createTable(datei, {{"NAME", 'C', 21, 0}, {"UMSATZ", 'N', 10, 2}});
  table::WorkArea* k = table::useArea(true, "", datei, "KUNDE", false);
  k->append();
  // The marker is exactly 21 characters long and so fills NAME. In a narrower field it would be
  // cut, lose its "#>" and no longer prove that a complete marker from a field is left alone.
  k->put("NAME", Value("<#cGelaufen := 'ja'#>"));
  k->put("UMSATZ", Value(1234.5));
  k->commit();
  // Shows whether an inserted marker was run: it keeps "nein" until an assignment to it is carried
  // out.
  lang::declarePrivate("cGelaufen", Value("nein"));
  lang::declarePrivate("cFeld", Value("<#cGelaufen := 'ja'#>"));
  EXPECT_EQ(zeileErweitern("Name: <.001 <x", 0), "Name: <#cGelaufen := 'ja'#> x");
  const std::string umsatz = zeileErweitern("<.002", 0);
  // The number comes out padded with blanks on the left; only its German form is compared, with a
  // point for thousands and a comma for decimals.
  EXPECT_EQ(umsatz.substr(umsatz.find_first_not_of(' ')), "1.234,50");
  EXPECT_EQ(zeileErweitern("<#cFeld#>|<FELD>", 0), "<#cGelaufen := 'ja'#>|<#cGelaufen := 'ja'#>");
  EXPECT_EQ(zeileErweitern("<selbst>", 0), "<SELBST>");
  // The table has two fields, so number 99 finds none and is answered like an unknown print
  // variable.
  EXPECT_EQ(zeileErweitern("<.099", 0), "X-Fehler-X");
  EXPECT_EQ(lang::getVariable("cGelaufen").text(), "nein");
  // This has to follow the check for "nein", since here the marker is typed in the line and does
  // run. The value of the assignment is the text that gets printed.
  EXPECT_EQ(zeileErweitern("<#cGelaufen := 'ja'#>", 0), "ja");
  EXPECT_EQ(lang::getVariable("cGelaufen").text(), "ja");
}

TEST_F(MemoDruck, AttributesBecomeThePrintersCodes) {
  // The on and off codes alternate, so the third character 2 switches on again and nothing closes
  // it at the end of the text. The literal is split because "\x02a" would be read as the single
  // character 0x2A.
  EXPECT_EQ(attributeWandeln("\x02" "a\x02" "b\x02" "c", 0), "[F]a[f]b[F]c");
  // code 54 is empty: the off character simply goes
  EXPECT_EQ(attributeWandeln("\x13" "u\x13" "v", 0), "[U]uv");
  // Character 0x8D becomes a carriage return, 0x1E disappears and 0x1F is printed as a hyphen.
  EXPECT_EQ(attributeWandeln("a\x8d\nb\x1e" "c\x1f" "d", 0), "a\r\nbc-d");
  EXPECT_EQ(attributeWandeln("\x02" "a\x02", 2), "\x02" "a\x02");
  EXPECT_EQ(sammeln("\x02" "fett\x02", "DR=3"), "[F]fett[f]" + kZe);
}

// ---- the dot commands -------------------------------------------------------------

TEST_F(MemoDruck, APageBreakPrintsAFormFeedOrIsIgnoredWhenCollected) {
  // A .PA line sends the form feed followed by a line end, so the new page begins with an empty
  // line. The automatic break tested further down sends the form feed alone.
  EXPECT_EQ(drucken("A" + kZe + ".PA" + kZe + "B"), "A" + kZe + "\x0c" + kZe + "B" + kZe);
  // drucken starts at page 1, so one break leaves 2. Read it before the next drucken call, which
  // sets the page back.
  EXPECT_EQ(lang::getVariable("n_sz").asInt(), 2);
  EXPECT_EQ(sammeln("A" + kZe + ".PA" + kZe + "B"), "A" + kZe + "B" + kZe);
  // .PAGE is a page break too; .*.PA prints .PA
  EXPECT_EQ(drucken("A" + kZe + ".PAGE" + kZe + "B"), "A" + kZe + "\x0c" + kZe + "B" + kZe);
  EXPECT_EQ(drucken(".*.PA" + kZe + ".*"), ".PA" + kZe);
}

TEST_F(MemoDruck, EmptyAndBlankMemos) {
  EXPECT_EQ(drucken(""), "");
  // Trailing blanks are cut but the line itself counts: three blanks print one empty line, while
  // an empty memo prints nothing at all.
  EXPECT_EQ(drucken("   "), kZe);
  EXPECT_EQ(sammeln(""), "");
}

TEST_F(MemoDruck, AFileTextLosesALastLineWithoutLineEnd) {
  write("c/QX5/TEMP/BRIEF.TXT", "eins" + kZe + "zwei" + kZe + "drei");
  lang::setVariable("v_dtext", Value(""));
  // Calls mvtextd directly, as sammeln would pass the variable cMemo. In a file a last line
  // without a line end is lost, whereas the last line of a memo is printed and gets one.
  mvtextd("KUNDE", "C:\\QX5\\TEMP\\BRIEF.TXT", "DMEMO", "DR=2 DAT");
  EXPECT_EQ(lang::getVariable("v_dtext").text(), "eins" + kZe + "zwei" + kZe);
}

TEST_F(MemoDruck, ThePageLengthBreaksAfterTheLineThatPassesIt) {
  // The break comes once the count exceeds the length: with .PL 3 the fourth line still prints,
  // then the form feed, then "5". The .PL line itself is not counted.
  EXPECT_EQ(drucken(".PL 3" + kZe + "1" + kZe + "2" + kZe + "3" + kZe + "4" + kZe + "5"),
            "1" + kZe + "2" + kZe + "3" + kZe + "4" + kZe + "\x0c" "5" + kZe);
  // With PL=no the page length is the one already in nm_maxzz, and the result equals that of .PL
  // 3. Adding PA=no switches the break off as well.
  lang::setVariable("nm_maxzz", Value(3));
  EXPECT_EQ(drucken("1" + kZe + "2" + kZe + "3" + kZe + "4" + kZe + "5", "PL=no"),
            "1" + kZe + "2" + kZe + "3" + kZe + "4" + kZe + "\x0c" "5" + kZe);
  EXPECT_EQ(drucken("1" + kZe + "2" + kZe + "3" + kZe + "4" + kZe + "5", "PL=no PA=no"),
            "1" + kZe + "2" + kZe + "3" + kZe + "4" + kZe + "5" + kZe);
  // .PL 0 means no automatic page break.
  EXPECT_EQ(drucken(".PL 0" + kZe + "1" + kZe + "2" + kZe + "3"), "1" + kZe + "2" + kZe + "3" + kZe);
  // PA=REST hands the rest back.
  lang::declarePrivate("ME_REST", Value(""));
  // With length 2 the third line passes the limit. Instead of a form feed the print stops there,
  // and the unprinted "4" is left in ME_REST with a line end added.
  EXPECT_EQ(drucken(".PL 2" + kZe + "1" + kZe + "2" + kZe + "3" + kZe + "4", "PA=REST"), "1" + kZe + "2" + kZe + "3" + kZe);
  EXPECT_EQ(lang::getVariable("ME_REST").text(), "4" + kZe);
}

TEST_F(MemoDruck, FixedPlacesAndFeeds) {
  EXPECT_EQ(sammeln("a" + kZe + ".K02 Wort" + kZe + ".K02 Nicht"), "a" + kZe + "Wort" + kZe);
  EXPECT_EQ(sammeln(".K02 Nicht"), "");
  std::string vier = "1" + kZe + "2" + kZe + "3" + kZe + "4" + kZe;
  EXPECT_EQ(sammeln(vier + ".FF 010" + kZe + "x"), vier + kZe + kZe + kZe + kZe + kZe + "x" + kZe);
  std::string zwoelf;
  for (int i = 1; i <= 12; ++i) zwoelf += std::to_string(i) + kZe;
  EXPECT_EQ(sammeln(zwoelf + ".FF 010" + kZe + "x"), zwoelf + "x" + kZe);
  // .LZ 02 adds two empty lines wherever the print stands.
  EXPECT_EQ(sammeln("a" + kZe + ".LZ 02" + kZe + "b"), "a" + kZe + kZe + kZe + "b" + kZe);
}

TEST_F(MemoDruck, IncludesDoNotNestAndTheirEndEndsOnlyThem) {
  // The first text tries to insert the second, which is ignored inside an insert. Its .ENDE drops
  // "nie" but lets the memo go on with "nach". Record 9 does not exist, so .FI 009 prints nothing.
  textTabelle("DMEMO", {"Baustein eins\r\n.FI 002\r\n.ENDE\r\nnie", "Baustein zwei"});
  EXPECT_EQ(sammeln("vor" + kZe + ".FI 001" + kZe + "nach" + kZe + ".FI 009" + kZe + "ende"),
            "vor" + kZe + "Baustein eins" + kZe + "nach" + kZe + "ende" + kZe);
}

TEST_F(MemoDruck, LabelsPrintSideBySide) {
  // The first .SP gives two labels across, each 10 characters wide and 3 lines high; each
  // following .SP closes a label. The row is then printed line by line with every part padded to
  // 10, so "Anna" is followed by six blanks before "Bernd".
  const std::string t = ".SP 02 10 03" + kZe + "Anna" + kZe + "Weg 1" + kZe + "Ort" + kZe + ".SP " + kZe + "Bernd" + kZe +
                        "Gasse 22" + kZe + "Stadt" + kZe + ".SP " + kZe + ".SP" + kZe;
  EXPECT_EQ(sammeln(t), "Anna      Bernd     " + kZe + "Weg 1     Gasse 22  " + kZe + "Ort       Stadt     " + kZe);
  // t_spanz is a public variable that lasts beyond the call, so it is set to 0 for the next memo
  // to start its labels afresh.
  lang::setVariable("t_spanz", Value(0));
  // More than nine lines per label: the rows that exist are printed.
  std::string lang12 = ".SP 01 03 12" + kZe;
  for (int i = 1; i <= 12; ++i) lang12 += "z" + std::to_string(i) + kZe;
  lang12 += ".SP " + kZe;
  std::string erwartet;
  for (int i = 1; i <= 9; ++i) erwartet += ("z" + std::to_string(i) + "  ").substr(0, 3) + kZe;
  EXPECT_EQ(sammeln(lang12), erwartet);
  lang::setVariable("t_spanz", Value(0));
}

TEST_F(MemoDruck, AnExpressionValueIsPrintedWithItsOwnMargin) {
  lang::declarePrivate("cWert", Value("  Zeile eins" + kZe + "Zeile zwei"));
  // Both lines come out indented by two, though only the first line of the value holds blanks. The
  // margin ends with the value: "nach" starts at the left again.
  EXPECT_EQ(sammeln("vor" + kZe + ".MI   CWERT" + kZe + "nach", "DR=3"),
            "vor" + kZe + "  Zeile eins" + kZe + "  Zeile zwei" + kZe + "nach" + kZe);
  EXPECT_EQ(sammeln(".MI 1 + 'a'"), std::string(kZeilenFehler) + kZe);
  // A value that inserts itself again stops after sixteen inserts.
  lang::declarePrivate("cSelbst", Value("x" + kZe + ".MI CSELBST"));
  const std::string selbst = sammeln(".MI CSELBST" + kZe + "Ende");
  // The error line stands where the seventeenth insert would have begun. Only the chain of inserts
  // is given up; the memo itself goes on with "Ende".
  EXPECT_EQ(selbst, [] {
    std::string s;
    for (int i = 0; i < 16; ++i) s += "x" + kZe;
    return s + std::string(kZeilenFehler) + kZe + "Ende" + kZe;
  }());
}

TEST_F(MemoDruck, HeadersAndFootersComeFromTheTextTable) {
  textTabelle("DMEMO", {"Kopf 1", "Fuss 1", "Kopf 2", "Fuss 2", "Schluss"});
  // The memo fills fr_tab itself: entries 10 and 11 name the header and footer record of page 1,
  // 12 and 13 those of later pages, 14 the closing footer. Its own value is empty and prints as an
  // empty line. Page 1 is already running by then, so "Kopf 1" is missing, and the last page ends
  // with "Schluss" in place of "Fuss 2".
  const std::string an = "<#(fr_tab[1] := 1, fr_tab[10] := 1, fr_tab[11] := 2, fr_tab[12] := 3, fr_tab[13] := 4, "
                         "fr_tab[14] := 5, '')#>";
  EXPECT_EQ(drucken(an + kZe + "A" + kZe + ".PA" + kZe + "B"),
            kZe + "A" + kZe + "Fuss 1" + kZe + "\x0c" + kZe + "Kopf 2" + kZe + "B" + kZe + "Schluss" + kZe);
  // Headers and footers are not counted on the page.
  EXPECT_EQ(lang::getVariable("n_zz").asInt(), 2);
  // FR=no suppresses the footers even though the memo still fills fr_tab.
  EXPECT_EQ(drucken(an + kZe + "A", "FR=no"), kZe + "A" + kZe);
}

// ".DAT" makes only a bare name in the temp folder, whatever path the memo
// names.
TEST_F(MemoDruck, TheAlternateOutputFileIsABareNameInTheTempFolder) {
  write("k/QX5/FIRMA1/WICHTIG.DBF", "Daten");
  // .DM writes to the file opened by .DAT and not to v_dtext. What follows the 5 is written with
  // its leading blank.
  sammeln(".DAT K:\\QX5\\FIRMA1\\WICHTIG.DBF" + kZe + ".DM 5 Hallo");
  EXPECT_EQ(read("k/QX5/FIRMA1/WICHTIG.DBF"), "Daten");
  EXPECT_EQ(read("c/QX5/TEMP/WICHTIG.DBF"), " Hallo" + kZe);
  // The name is put into upper case, and the file is created even when no .DM line writes to it.
  sammeln(".DAT protokoll.txt");
  EXPECT_TRUE(has("c/QX5/TEMP/PROTOKOLL.TXT"));
}

// ---- the customer lists ---------------------------------------------------------------

class KundenListen : public MemoDruck {
 protected:
  void SetUp() override {
    MemoDruck::SetUp();
    tabelle("KUNDE", {{"KNR", 'C', 6, 0}}, {{"000002"}, {"000001"}}, "");
    tabelle("PERS",
            {{"ART", 'C', 1, 0}, {"KNR", 'C', 6, 0}, {"POS", 'N', 2, 0}, {"H_F", 'C', 1, 0}, {"TITEL", 'C', 10, 0},
             {"NAME", 'C', 20, 0}, {"VNAME", 'C', 15, 0}, {"ABTEILUNG", 'C', 11, 0}, {"TELEFON", 'C', 15, 0},
             {"BEMERKUNG", 'C', 30, 0}},
            {{"K", "000002", "1", "F", "", "Andere", "Eva", "", "", ""},
             {"K", "000001", "1", "H", "Dr.", "Meier", "Hans", "Einkauf", "0221-1", "vormittags"},
             {"K", "000001", "2", "F", "", "Schulz", "Ute", "Buchhaltung", "0221-2", "Urlaub im Mai"},
             {"K", "000001", "12", "H", "", "Lange", "Olaf", "Lager", "0221-3 ", ""}},
            "ART+KNR");
    tabelle("KOND", {{"ART", 'C', 1, 0}, {"KNR", 'C', 6, 0}, {"TEXT", 'C', 40, 0}},
            {{"K", "000001", "Liefert nur montags"}, {"K", "000001", "Rabatt 3 %"}, {"K", "000002", "Fremd"}},
            "ART+KNR");
    // Record 2 is customer 000001; the lists follow the record on which KUNDE stands.
    table::areaByAlias("KUNDE")->goTo(2);
  }
  // All values are given as text and converted for numeric fields. A record may have fewer values
  // than the structure has fields, but never more, because s is indexed by the value's position.
  // The index is created after the records are stored; an empty schluessel creates none.
  void tabelle(const std::string& alias, const table::Structure& s, const std::vector<std::vector<std::string>>& saetze,
               const std::string& schluessel) {
    const std::string datei = "C:\\QX5\\TEMP\\" + alias + ".DBF";
    table::createTable(datei, s);
    table::WorkArea* a = table::useArea(true, "", datei, alias, false);
    for (const auto& satz : saetze) {
      a->append();
      for (std::size_t i = 0; i < satz.size(); ++i)
        a->put(static_cast<int>(i + 1), s[i].type == 'N' ? Value(std::atoll(satz[i].c_str())) : Value(satz[i]));
    }
    a->commit();
    if (!schluessel.empty()) a->orderCreate("C:\\QX5\\TEMP\\" + alias + "1", schluessel, Value(), false);
  }
};

std::string breit(std::string s, std::size_t n) {
  // Pads with blanks, but also cuts a longer text to n.
  s.resize(n, ' ');
  return s;
}
// A contact person's line: position, h_f, the name block of 35, the
// department, the telephone.
std::string person(const char* pos, const char* hf, const char* name, const char* abt, const char* tel) {
  return std::string(pos) + " " + hf + " " + breit(name, 35) + " " + breit(abt, 11) + " " + tel;
}
// Title, name and first name are joined by single blanks. An empty title leaves no gap, as the
// next two show, and the position is printed with two digits.
const std::string kMeier = person("01", "H", "Dr. Meier Hans", "Einkauf", "0221-1");
const std::string kSchulz = person("02", "F", "Schulz Ute", "Buchhaltung", "0221-2");
const std::string kLange = person("12", "H", "Lange Olaf", "Lager", "0221-3");

TEST_F(KundenListen, ContactPersonsOfTheCurrentCustomer) {
  EXPECT_EQ(drucken(".APARTNER"), kMeier + kZe + kSchulz + kZe + kLange + kZe);
  // "mit" adds a second line per person: four blanks and the remark in 30 characters. A person
  // without a remark still gets that line, as 34 blanks. The command is accepted in lower case.
  EXPECT_EQ(drucken(".apartner mit"), kMeier + kZe + "    " + breit("vormittags", 30) + kZe + kSchulz + kZe + "    " +
                                          breit("Urlaub im Mai", 30) + kZe + kLange + kZe + std::string(34, ' ') + kZe);
  // Another kind of data prints no contact persons.
  lang::setVariable("cMemo", Value(".APARTNER"));
  // Written out because drucken always passes "KUNDE". The target file still holds the list of the
  // job before, so finding it empty proves that this job replaced it.
  qxdkey("D");
  lang::setVariable("n_sz", Value(1));
  mvtextd("ADR", "cMemo", "DMEMO", "");
  qxdkey("E");
  EXPECT_EQ(read("c/QX5/TEMP/ZIEL.TXT"), "");
}

// A page break after the second contact person stops the list; the next
// .APARTNER line of the text prints the third.
TEST_F(KundenListen, AListBrokenOffAtAPageBreakGoesOnAtTheNextCommand) {
  // With length 3, K1, K2 and Meier fill the page and Schulz is the fourth line that triggers the
  // break. The place in the list is kept across "Zwischen", so Lange is neither lost nor are the
  // first two repeated.
  EXPECT_EQ(drucken(".PL 3" + kZe + "K1" + kZe + "K2" + kZe + ".APARTNER" + kZe + "Zwischen" + kZe + ".APARTNER"),
            "K1" + kZe + "K2" + kZe + kMeier + kZe + kSchulz + kZe + "\x0c" + "Zwischen" + kZe + kLange + kZe);
}

TEST_F(KundenListen, NotesFilteredByAWord) {
  EXPECT_EQ(drucken(".NOTIZEN"), "Liefert nur montags" + kZe + "Rabatt 3 %" + kZe);
  // The word matches regardless of case: RABATT finds "Rabatt 3 %".
  EXPECT_EQ(drucken(".NOTIZEN NUR RABATT"), "Rabatt 3 %" + kZe);
  EXPECT_EQ(drucken(".NOTIZEN NUR NIEMAND"), "");
  // Without the customer table the commands print nothing.
  table::selectArea("KUNDE");
  // Closes the area selected just before, so KUNDE has to be selected first.
  table::closeArea();
  EXPECT_EQ(drucken(".NOTIZEN" + kZe + "x"), "x" + kZe);
}

// The registered names, as definition data and other deliverables call them.
TEST_F(MemoDruck, TheFunctionsAnswerByName) {
  lang::setVariable("cMemo", Value("a <#'b'#>" + kZe + "\x02" "c\x02"));
  lang::setVariable("v_dtext", Value(""));
  lang::eval("mvtextd('KUNDE', 'cMemo', 'DMEMO', 'DR=3')");
  EXPECT_EQ(lang::getVariable("v_dtext").text(), "a b" + kZe + "[F]c[f]" + kZe);
  // By name the function takes no arguments: it reads the line and the output kind from these two
  // variables and writes the result back into c_zeile.
  lang::declarePrivate("c_zeile", Value("x <#'y'#> z"));
  lang::declarePrivate("nDrArt", Value(0));
  EXPECT_TRUE(lang::eval("LOAD_MVTEXTD()").logical());
  EXPECT_EQ(lang::getVariable("c_zeile").text(), "x y z");
  lang::declarePrivate("c_say", Value("'+'"));
  // The marker in "1<#'+'#>2" starts at character 2, counted from 1. zeilemacro puts the value of
  // c_say in its place and leaves the rest of the line.
  lang::declarePrivate("n_st", Value(2));
  lang::setVariable("c_zeile", Value("1<#'+'#>2"));
  lang::eval("zeilemacro()");
  EXPECT_EQ(lang::getVariable("c_zeile").text(), "1+2");
  // The line is now "1+2" without a marker; a failing expression still replaces all of it with the
  // error line.
  lang::setVariable("c_say", Value("1 + 'a'"));
  lang::eval("zeilemacro()");
  EXPECT_EQ(lang::getVariable("c_zeile").text(), std::string(kZeilenFehler));
  lang::declarePrivate("me_text", Value("\x02" "f\x02"));
  EXPECT_TRUE(lang::eval("mvtdef()").logical());
  EXPECT_EQ(lang::getVariable("me_text").text(), "[F]f[f]");
}

// .EL prints the whole text again while repeats are left (here two asked
// before), each run from page 1 without automatic page breaks; .PAUSE asks
// when printing, not when collecting.
TEST_F(MemoDruck, LabelRepeatsAndThePause) {
  // Two repeats asked for mean three runs in all, the first one included, and the counter ends at
  // 0.
  lang::declarePublic("me_danz", Value(2));
  EXPECT_EQ(drucken("Etikett" + kZe + ".EL"), "Etikett" + kZe + "Etikett" + kZe + "Etikett" + kZe);
  EXPECT_EQ(lang::getVariable("me_danz").asInt(), 0);
  EXPECT_EQ(lang::getVariable("nm_maxzz").asInt(), 1);
  dialogs::reset();
  dialogs::setConfirmBoxesAtOnce(true);
  EXPECT_EQ(sammeln("a" + kZe + ".PAUSE" + kZe + "b"), "a" + kZe + "b" + kZe);
  // Has to be checked before the printing run below, which is the one that adds a box.
  EXPECT_TRUE(dialogs::menuMasks().empty());
  drucken("a" + kZe + ".PAUSE" + kZe + "b");
  // Stops the test here if there is no box, since the next line reads the first entry.
  ASSERT_EQ(dialogs::menuMasks().size(), 1u);
  EXPECT_EQ(dialogs::menuMasks()[0], "PRINT PAUSE");
}

TEST_F(MemoDruck, ACancelledPrintReturnsAtOnce) {
  // -999 in n_dkey marks the print as cancelled; mvtextd then leaves before it collects a single
  // line.
  lang::setVariable("n_dkey", Value(-999));
  EXPECT_EQ(sammeln("a"), "");
}

}  // namespace
}  // namespace qx
