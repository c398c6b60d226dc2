// The reader of the classic mask records over small QXMENU and QXEMASK tables.
#include "basics/masken/menues/maskensatz.h"

#include "basics/masken/menues/menues_testutil.h"
#include "platform/lang/error.h"
#include "platform/lang/vars.h"

namespace qx::menues::test {
namespace {

// Cases that read records use this fixture, whose MENU and EMASK tables they fill with menu(...)
// and emask(...). The cases on keys and codes are plain TESTs, since those functions touch no
// table.
class MaskensatzTest : public MaskenTabellen {
 protected:
  // The texts of the records read, joined by "|".
  static std::string texte(const std::vector<MenuSatz>& v) {
    std::string out;
    // Text fields come back padded with blanks, hence rtrim. No records give "", which the cases
    // for a missing kind or mask compare with.
    for (const MenuSatz& s : v) out += (out.empty() ? "" : "|") + textutil::rtrim(s.text);
    return out;
  }
};

// Both sides of the name rule: short names grow to 15 characters, and the 20-character one is cut
// right after "LANGER".
TEST(MaskensatzSchluessel, NamesArePaddedOrCutAndThePageDefaultsToOne) {
  EXPECT_EQ(MaskenName("FRAGE JN"), "FRAGE JN       ");
  EXPECT_EQ(MaskenName("EIN SEHR LANGER NAME"), "EIN SEHR LANGER");
  EXPECT_EQ(MaskenName(""), std::string(15, ' '));
  EXPECT_EQ(MaskenSeite(""), "1");
  EXPECT_EQ(MaskenSeite("2"), "2");
  // An empty page adds "1", whereas nullopt in the next line ends the key after the 15-character
  // name, so it fits any page.
  EXPECT_EQ(MenuSchluessel("M", "P", "FRAGE JN", ""), "MPFRAGE JN       1");
  EXPECT_EQ(MenuSchluessel("S", "I", "KUNDE", std::nullopt), "SIKUNDE          ");
  EXPECT_EQ(EmaskSchluessel("KUNDE"), "PKUNDE          1");
  EXPECT_EQ(EmaskSchluessel("KUNDE", "3"), "PKUNDE          3");
}

// The rows around the group each differ from "MPFRAGE JN       1" in one part of the key: name
// shorter or longer, page, kind or type. A comparison that missed one of these parts would let a
// foreign text into the result.
TEST_F(MaskensatzTest, ReadsOneKindOfOneMaskAndPageInIndexOrder) {
  // Appended out of order; neighbours in the key space around the group.
  menu({.fart = "P", .menu = "FRAGE JN", .pos = "  2", .text = "'Nein'"});
  menu({.fart = "P", .menu = "FRAGE", .pos = "  1", .text = "'Kurzname'"});
  menu({.fart = "P", .menu = "FRAGE JN", .pos = "  1", .text = "'Ja'"});
  menu({.fart = "P", .menu = "FRAGE JN", .seite = "2", .pos = "  1", .text = "'Seite 2'"});
  menu({.fart = "T", .menu = "FRAGE JN", .pos = "  1", .text = "cMenuTxt"});
  menu({.fart = "P", .menu = "FRAGE JNX", .pos = "  1", .text = "'Andere'"});
  menu({.art = "E", .fart = "P", .menu = "FRAGE JN", .pos = "  1", .text = "'Maske E'"});
  // Right-aligned, " 10" sorts behind "  2"; written without padding, "10" would sort before "2".
  menu({.fart = "P", .menu = "FRAGE JN", .pos = " 10", .text = "'Zehn'"});

  EXPECT_EQ(texte(MenuSaetze("M", "P", "FRAGE JN")), "'Ja'|'Nein'|'Zehn'");
  EXPECT_EQ(texte(MenuSaetze("M", "P", "FRAGE JN", "2")), "'Seite 2'");
  EXPECT_EQ(texte(MenuSaetze("M", "T", "FRAGE JN")), "cMenuTxt");
  EXPECT_EQ(texte(MenuSaetze("M", "P", "FRAGE")), "'Kurzname'");
  EXPECT_EQ(texte(MenuSaetze("M", "F", "FRAGE JN")), "") << "a missing kind yields nothing";
  EXPECT_EQ(texte(MenuSaetze("M", "P", "GIBTESNICHT")), "");
}

// The caller's padding or overlength must not matter, since MaskenName brings both to 15
// characters. Letter case does matter: "kurz" misses "KURZ".
TEST_F(MaskensatzTest, TheNameIsFoundHoweverItIsPaddedOrCut) {
  menu({.fart = "P", .menu = "EIN SEHR LANGER", .text = "'lang'"});
  menu({.fart = "P", .menu = "KURZ", .text = "'kurz'"});
  struct Case {
    const char* name;
    const char* texte;
  } cases[] = {
      {"KURZ", "'kurz'"},
      {"KURZ      ", "'kurz'"},
      {"KURZ" "                      ", "'kurz'"},
      {"EIN SEHR LANGER NAME", "'lang'"},
      {"EIN SEHR LANGER", "'lang'"},
      {"kurz", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(texte(MenuSaetze("M", "P", c.name)), c.texte) << c.name;
}

TEST_F(MaskensatzTest, RecordFieldsAndTheHeaderRectangle) {
  menu({.fart = "I", .menu = "MELDUNG", .text = "/LB Q=27", .eingabe = " 12", .ausgabe = " 60", .x = 5, .y = 8,
        .datum = "20260101"});
  menu({.fart = "P", .menu = "MELDUNG", .pos = "  1", .text = "'Ja'", .eingabe = "J", .ausgabe = "=13", .flg = 8,
        .x = 3, .y = 4, .farbe = 7, .invY = 1, .invLg = 1});
  const std::optional<MenuSatz> kopf = MenuKopf("M", "MELDUNG");
  ASSERT_TRUE(kopf);
  EXPECT_EQ(kopf->datum, "20260101");
  const MaskenRechteck r = Rechteck(*kopf);
  EXPECT_EQ(r.oben, 5);
  EXPECT_EQ(r.links, 8);
  EXPECT_EQ(r.unten, 12);
  EXPECT_EQ(r.rechts, 60);
  EXPECT_FALSE(MenuKopf("M", "MELDUNG", "2"));
  EXPECT_FALSE(MenuKopf("E", "MELDUNG"));

  const std::vector<MenuSatz> k = MenuSaetze("M", "P", "MELDUNG");
  ASSERT_EQ(k.size(), 1u);
  // The button was appended after the header, so its physical record number is 2 although it is
  // the first of its group.
  EXPECT_EQ(k[0].satzNr, 2u);
  EXPECT_EQ(k[0].eingabe.substr(0, 1), "J");
  // The stored value is handed on undecoded; turning "=13" into a character is the work of
  // KnopfWert.
  EXPECT_EQ(textutil::rtrim(k[0].ausgabe), "=13");
  EXPECT_EQ(k[0].flg, 8);
  EXPECT_EQ(k[0].x, 3);
  EXPECT_EQ(k[0].y, 4);
  EXPECT_EQ(k[0].farbe, 7);
  EXPECT_EQ(k[0].invY, 1);
  EXPECT_EQ(k[0].invLg, 1);
  EXPECT_EQ(k[0].pos, "  1");
}

TEST_F(MaskensatzTest, PagelessReadsTakeTheFirstPageFound) {
  // Page 1 has no header here, so the pageless key "SIKUNDSU" plus blanks first meets page 2 and
  // stops before page 3.
  menu({.art = "S", .fart = "I", .menu = "KUNDSU", .seite = "2", .text = "/T<Zwei/T>"});
  menu({.art = "S", .fart = "I", .menu = "KUNDSU", .seite = "3", .text = "/T<Drei/T>"});
  menu({.art = "S", .fart = "B", .menu = "KUNDSU", .seite = "1", .text = "KUNDE->NAME = cSuche"});
  const std::optional<MenuSatz> kopf = MenuErsterSatz("S", "I", "KUNDSU");
  ASSERT_TRUE(kopf);
  EXPECT_EQ(textutil::rtrim(kopf->text), "/T<Zwei/T>");
  EXPECT_EQ(kopf->seite, "2");
  ASSERT_TRUE(MenuErsterSatz("S", "B", "KUNDSU"));
  EXPECT_FALSE(MenuErsterSatz("S", "I", "KUNDS")) << "a shorter name is another mask";
  EXPECT_FALSE(MenuKopf("S", "KUNDSU")) << "with a page named, only that page";
}

TEST_F(MaskensatzTest, TheCallersAreaAndMenusOrderArePutBack) {
  // Record order and the text order both differ from the key order.
  menu({.fart = "P", .menu = "M1", .pos = "  2", .text = "'a'"});
  // By key "'z'" comes first (POS 1); by record number and by text "'a'" does. A walk in the wrong
  // order would therefore show as "'a'|'z'".
  menu({.fart = "P", .menu = "M1", .pos = "  1", .text = "'z'"});
  // Becomes order 2 of MENU, beside the key order 1, so there is an order to return to that the
  // walk does not use.
  lang::eval("MENU->(ORDCREATE('C:\\QX5\\PROG\\QXMENUT', , 'TEXT'))");
  lang::eval("DBCREATE('C:\\QX5\\PROG\\ANDERE', {{'F','C',1,0}})");
  lang::eval("DBUSEAREA(.T., , 'C:\\QX5\\PROG\\ANDERE', 'ANDERE')");
  // 0 is plain record order, 2 the text order; from both the walk has to switch to 1 and back.
  for (int order : {0, 2}) {
    lang::eval("MENU->(ORDSETFOCUS(" + std::to_string(order) + "))");
    lang::eval("DBSELECTAREA('ANDERE')");
    EXPECT_EQ(texte(MenuSaetze("M", "P", "M1")), "'z'|'a'") << order;
    EXPECT_EQ(lang::eval("ALIAS()").text(), "ANDERE");
    EXPECT_EQ(lang::eval("MENU->(INDEXORD())").asInt(), order);
  }
  lang::eval("ANDERE->(DBCLOSEAREA())");
}

TEST_F(MaskensatzTest, TheBodyRunsOnTheRecordAndMayMoveTheArea) {
  for (const char* p : {"  1", "  2", "  3"}) menu({.fart = "P", .menu = "WANDER", .pos = p, .text = p});
  // The last record by key, where DBGOBOTTOM in the body lands. If the walk skipped from there it
  // would reach the end of the file, and `gesehen` would hold "1" alone.
  menu({.fart = "P", .menu = "ZZZ", .pos = "  1", .text = "'danach'"});
  std::vector<std::string> gesehen;
  JederMenuSatz("M", "P", "WANDER", "1", [&](const MenuSatz& s) {
    // The area stands on the record being read.
    EXPECT_EQ(lang::eval("ALIAS()").text(), "MENU");
    EXPECT_EQ(lang::eval("RECNO()").asInt(), static_cast<long long>(s.satzNr));
    gesehen.push_back(textutil::trim(lang::eval("MENU->POS").text()));
    // An element's expression that moves MENU or selects another area.
    lang::eval("MENU->(DBGOBOTTOM())");
    // Leaves MENU unselected, so the ALIAS() check of the next round passes only if the walk
    // selects it again.
    lang::eval("DBSELECTAREA('EMASK')");
  });
  EXPECT_EQ(gesehen, (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(MaskensatzTest, TextsAndValuesFollowTheLanguage) {
  const qx::test::PublicsKept kept({"CP_FREMDSPRACHE"});
  // The first record carries both translations. Those of the value sit in eingabe1 and eingabe2,
  // although the value itself is in ausgabe: language 1 turns "J" into "Y".
  menu({.fart = "P", .menu = "SPRACHE", .pos = "  1", .text = "'Ja'", .text1 = "'Yes'", .text2 = "'Oui'",
        .eingabe1 = "Y", .eingabe2 = "O", .ausgabe = "J"});
  // No translations at all, so for languages 1 and 2 the stored text and value have to remain.
  menu({.fart = "P", .menu = "SPRACHE", .pos = "  2", .text = "'Nein'", .ausgabe = "N"});
  struct Case {
    int sprache;
    const char* text1;
    const char* wert1;
    const char* text2;
    const char* wert2;
  } cases[] = {
      {0, "'Ja'", "J", "'Nein'", "N"},
      {1, "'Yes'", "Y", "'Nein'", "N"},
      {2, "'Oui'", "O", "'Nein'", "N"},
  };
  for (const Case& c : cases) {
    // Set before the read, because texts are resolved while the record is read; records already
    // collected keep their language.
    setPublic("CP_FREMDSPRACHE", Value(c.sprache));
    const std::vector<MenuSatz> v = MenuSaetze("M", "P", "SPRACHE");
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(textutil::rtrim(v[0].textSprache), c.text1) << c.sprache;
    EXPECT_EQ(textutil::rtrim(v[0].ausgabeSprache), c.wert1) << c.sprache;
    EXPECT_EQ(textutil::rtrim(v[1].textSprache), c.text2) << c.sprache << ": empty text1/text2 keep text";
    EXPECT_EQ(textutil::rtrim(v[1].ausgabeSprache), c.wert2) << c.sprache;
    EXPECT_EQ(textutil::rtrim(v[0].text), "'Ja'") << "the stored text stays";
  }
}

TEST_F(MaskensatzTest, FieldRecordsOfAnEntryMask) {
  emask({.emask = "KUNDE", .pos = "  2", .name = "KUNDE->NAME", .pict = "@!", .flg = 30, .x = 2, .y = 10,
         .status = 3, .uprBeding = "nFrei", .sayDisp = "ORT->NAME", .sayAlias = "ORT", .saySuch = "KUNDE->PLZ",
         .sayNtx = 1, .sayX = 2, .sayY = 45, .sayLg = 20});
  emask({.emask = "KUNDE", .pos = "  1", .name = "KUNDE->KONTO", .flg = 6, .nkomma = 0, .uprVor = "F7ON()"});
  emask({.emask = "KUNDE", .seite = "2", .pos = "  1", .name = "KUNDE->MEMO"});
  // "KUNDEN" begins with "KUNDE"; the blanks in the key keep it out, which together with the page
  // leaves a size of 2.
  emask({.emask = "KUNDEN", .pos = "  1", .name = "ANDERS"});
  const std::vector<EmaskSatz> f = EmaskSaetze("KUNDE");
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(textutil::rtrim(f[0].name), "KUNDE->KONTO");
  EXPECT_EQ(textutil::rtrim(f[0].uprVor), "F7ON()");
  EXPECT_EQ(textutil::rtrim(f[1].name), "KUNDE->NAME");
  EXPECT_EQ(f[1].art, "P");
  EXPECT_EQ(f[1].emask, "KUNDE          ");
  EXPECT_EQ(textutil::rtrim(f[1].pict), "@!");
  EXPECT_EQ(f[1].flg, 30);
  EXPECT_EQ(f[1].status, 3);
  EXPECT_EQ(textutil::rtrim(f[1].uprBeding), "nFrei");
  EXPECT_EQ(textutil::rtrim(f[1].sayDisp), "ORT->NAME");
  EXPECT_EQ(textutil::rtrim(f[1].sayAlias), "ORT");
  EXPECT_EQ(f[1].sayNtx, 1);
  EXPECT_EQ(f[1].sayY, 45);
  EXPECT_EQ(f[1].sayLg, 20);
  EXPECT_EQ(EmaskSaetze("KUNDE", "2").size(), 1u);
}

TEST_F(MaskensatzTest, AMissingTableIsTheErrorOfAMissingAlias) {
  // With the table closed the alias is unknown, and the read has to end in an error rather than an
  // empty vector, which would look like a mask without buttons.
  lang::eval("MENU->(DBCLOSEAREA())");
  try {
    MenuSaetze("M", "P", "FRAGE JN");
    FAIL() << "no error";
  } catch (const lang::RuntimeError& e) {
    EXPECT_EQ(e.info()->genCode, lang::kGenNoAlias);
  }
}

TEST(MaskensatzCodes, RolesOfTheRecordKindsPerMaskType) {
  // Covers the ways to Unbekannt as well: an empty type ("" with "I"), an unknown type ("X") and a
  // known type with a kind it does not have ("E" with "P", "S" with "W").
  struct Case {
    const char* art;
    const char* fart;
    SatzRolle rolle;
  } cases[] = {
      {"M", "I", SatzRolle::Kopf},         {"E", "I", SatzRolle::Kopf},       {"S", "I", SatzRolle::Kopf},
      {"D", "I", SatzRolle::Kopf},         {"M", "F", SatzRolle::Static},     {"M", "T", SatzRolle::Text},
      {"M", "P", SatzRolle::Knopf},        {"M", "M", SatzRolle::NichtGelesen}, {"M", "W", SatzRolle::Funktion},
      {"E", "T", SatzRolle::Text},         {"E", "M", SatzRolle::Knopf},      {"E", "N", SatzRolle::Funktion},
      {"E", "R", SatzRolle::Funktion},     {"E", "P", SatzRolle::Unbekannt},  {"E", "F", SatzRolle::Unbekannt},
      {"S", "T", SatzRolle::Text},         {"S", "P", SatzRolle::Zeilenteil}, {"S", "M", SatzRolle::Knopf},
      {"S", "B", SatzRolle::Bedingung},    {"S", "R", SatzRolle::Funktion},   {"S", "W", SatzRolle::Unbekannt},
      {"D", "P", SatzRolle::Anzeigefeld},  {"D", "T", SatzRolle::Unbekannt},  {"T", "T", SatzRolle::Designertext},
      {"X", "I", SatzRolle::Unbekannt},    {"", "I", SatzRolle::Unbekannt},
  };
  for (const Case& c : cases) EXPECT_EQ(Rolle(c.art, c.fart), c.rolle) << c.art << c.fart;
  EXPECT_EQ(GezeichneteArten("M"), "PTMF");
  EXPECT_EQ(GezeichneteArten("D"), "P");
  EXPECT_EQ(FunktionsArten("S"), "VNRB");
  EXPECT_EQ(FunktionsArten("X"), "");
}

TEST(MaskensatzCodes, ButtonValues) {
  // The literals with \xF2 are split in two, since a hex escape would otherwise swallow the digits
  // that follow.
  struct Case {
    std::string wert;
    // std::string instead of const char*, because "=" has to give one zero byte, which a C string
    // could not tell from an empty text.
    std::string ergebnis;
  } cases[] = {
      {"=27", "\x1b"},
      {"=13  ", "\r"},
      {"\xF2" "13", "\r"},
      {"=", std::string(1, '\0')},
      {"J", "J"},
      {"  Ja  ", "Ja"},
      {"", ""},
      {"A=B", "A=B"},
      {"=1234", "\x7b"},  // only three digits count: 123
  };
  for (const Case& c : cases) EXPECT_EQ(KnopfWert(c.wert), c.ergebnis) << c.wert;
}

TEST(MaskensatzCodes, MenuKeyTexts) {
  // Rows with 'j' show that the pressed key is upper-cased and the text is not. "\xF2-9" stands
  // against -9 and -1 to check that the number behind the mark has to match.
  struct Case {
    const char* text;
    long long taste;
    bool trifft;
  } cases[] = {
      {"JA", 'j', true},      {"JA", 'J', true},     {"ja", 'j', false}, {"N", 'j', false},
      {"\xF2-9", -9, true},   {"\xF2-9", -1, false}, {"\xF2" "13", 13, true}, {"\xF2" "1", 13, false},
      {"", 13, false},        {"\xF2" "27", 27, true},
  };
  for (const Case& c : cases) EXPECT_EQ(MenuTasteTrifft(c.text, c.taste), c.trifft) << c.text << " " << c.taste;
}

TEST(MaskensatzCodes, DisplayCodes) {
  // 60 contains a 6 but does not end in it, so no flag is set; 106 ends in 6 and sets two, no
  // border and flat, like 6, 16 and 26.
  struct Case {
    double farbe;
    bool gross, fest, ohneRahmen, flach;
  } cases[] = {
      {0, false, false, false, false},  {99, true, false, false, false}, {97, false, true, false, false},
      {98, false, false, false, true},  {6, false, false, true, true},   {16, false, false, true, true},
      {26, false, false, true, true},   {60, false, false, false, false}, {106, false, false, true, true},
  };
  for (const Case& c : cases) {
    const FeldDarstellung d = FeldCodes(c.farbe);
    EXPECT_EQ(d.gross, c.gross) << c.farbe;
    EXPECT_EQ(d.festeFarbe, c.fest) << c.farbe;
    EXPECT_EQ(d.ohneRahmen, c.ohneRahmen) << c.farbe;
    EXPECT_EQ(d.anzeigeFlach, c.flach) << c.farbe;
  }
  EXPECT_EQ(EmKnopfArt(99), KnopfArt::Radio);
  EXPECT_EQ(EmKnopfArt(98), KnopfArt::Check);
  EXPECT_EQ(EmKnopfArt(0), KnopfArt::Push);
  // An empty optional compares unequal to a pair, so this checks presence and value together.
  EXPECT_EQ(StFarben(99), std::make_pair(3, 15));
  EXPECT_EQ(StFarben(98), std::make_pair(3, 0));
  EXPECT_FALSE(StFarben(97));
  EXPECT_TRUE(SmRechtsklick(89));
  EXPECT_FALSE(SmRechtsklick(88));
}

TEST(MaskensatzCodes, TextRecordsOfEntryMasks) {
  // Builds a record without a table. textSprache has to be filled by hand, as the language lookup
  // belongs to reading, and EtTextArt searches textSprache for "(".
  auto satz = [](double farbe, std::string eingabe, std::string text, std::string ausgabe = "") {
    MenuSatz s;
    s.farbe = farbe;
    s.eingabe = std::move(eingabe);
    s.ausgabe = std::move(ausgabe);
    s.text = s.textSprache = std::move(text);
    return s;
  };
  struct Case {
    MenuSatz satz;
    TextArt art;
  } cases[] = {
      {satz(99, "B=003 0", "'x.bmp'"), TextArt::GrosserText},
      {satz(0, "B=003 0", "'x.bmp'"), TextArt::Bild},
      {satz(0, "R=003", "cQuelle"), TextArt::RichText},
      {satz(0, "", "DTOC(DATE())"), TextArt::VariablerText},
      {satz(0, "F=03", "'Name'"), TextArt::Text},
  };
  for (const Case& c : cases) EXPECT_EQ(EtTextArt(c.satz), c.art) << c.satz.eingabe << c.satz.text;

  EXPECT_EQ(TextCode(satz(0, "F=03 M=Zeige(", "", "1) "), "M="), "Zeige(1)") << "M= runs on into ausgabe";
  EXPECT_EQ(TextCode(satz(0, "", "", "H=1.5"), "H="), "1.5");
  EXPECT_FALSE(TextCode(satz(0, "F=03", "", "F=05"), "M="));
  const std::optional<IndexEintrag> i = IndexCode(satz(0, "I=02 03", "'Name'"));
  ASSERT_TRUE(i);
  EXPECT_EQ(i->nummer, 2);
  EXPECT_EQ(i->order, 3);
  // Entry 0 is not an entry, and in the next line a text without "I=" at the start is no index
  // record at all.
  EXPECT_FALSE(IndexCode(satz(0, "I=00 03", "'Name'")));
  EXPECT_FALSE(IndexCode(satz(0, "F=02", "'Name'")));
}

}  // namespace
}  // namespace qx::menues::test
