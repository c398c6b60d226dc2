/*
 * Builds mask pages from field, text and button records and checks place, size, class and state of
 * the controls that result. The fixture makes an area and starts its build; the tests hand records
 * to FeldAufbauen, TextAufbauen or KnopfAufbauen and read back the area's elements and its lists
 * of texts, pictures, buttons and double clicks. Controls are numbered from 1 as they are built,
 * so the order of records decides the expected numbers. Tests of loaded values or visibility call
 * erzeugen() after building. Language variables named in the records must be declared before the
 * step that evaluates them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "basics/masken/classic/bereich.h"
#include "basics/masken/classic/bereich_testutil.h"
#include "platform/gui/content.h"
#include "platform/gui/input.h"

namespace qx::classic {
namespace {

using gui::test::xy;
using lang::Value;

// A page of 23.3 rows in cells of 8 x 16 pixels.
class PageBuild : public test::MaskArea {
 protected:
  // Builds a page with a blank parameter string, so a test that needs its own parameters calls
  // neu() again and replaces this area.
  void SetUp() override {
    MaskArea::SetUp();
    neu(" ");
  }
  // A fresh area for the parameter string.
  void neu(const std::string& parameter) {
    // neu() also runs inside loops over cases. Dropping the old area makes element numbers and
    // lists start afresh, so each case can expect its field as element 1.
    if (bereich_) bereich_->destroy();
    bereich_ = gui::test::make<MaskenBereich>("MVEmask_AnzeigeBereich", fenster_->drawingArea()->self(), xy(0, 0),
                                              xy(600, 400));
    Zellen z;
    z.breite = 8;
    z.hoehe = 16;
    // The fractional row count shapes the expected positions: y counts from the bottom, and row r
    // stands at (23.3 - 2 - r) * 16. Row 2 gives 308.8, which the integer rectangle shows as 308.
    z.zeilen = 23.3;
    z.breiteSchrift = "12.Courier";
    bereich_->aufbauBeginnen("KUNDE", "1", parameter, "kunde", z);
  }
  // Here x is the row and y the column, and flg is the length in characters. A field with flg 10
  // at 2, 5 lands at 5 * 8 + 5 = 45 pixels from the left and is (10 + 1) * 8 = 88 pixels wide.
  // Members not set here keep the defaults of FeldSatz.
  static FeldSatz feldSatz(const char* name, int flg, int x, int y) {
    FeldSatz s;
    s.name = name;
    s.flg = flg;
    s.x = x;
    s.y = y;
    return s;
  }
  // Elements count from 1 in the order they were built; a linked display takes a number of its own
  // after its field.
  gui::PartRef el(int n) { return bereich_->element(n); }
  // Formats a rectangle as "x,y wxh", so one string comparison covers place and size and a failure
  // shows all four numbers.
  static std::string lage(const gui::PartRef& p) {
    const gui::Rect r = p->rect();
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
  }
};

TEST_F(PageBuild, FieldCodesGivePlaceSizeAndLook) {
  lang::declarePrivate("cName", Value("Meier"));
  // One colour code or picture clause with the control it must produce. Height follows the rows:
  // 1.3 * 16 = 20.8 gives 20 for code 99, and the 05 in the memo clause gives 5 * 16 = 80.
  struct Fall {
    int farbe;
    const char* pict;
    const char* klasse;
    const char* lage;
    bool rahmen;
  } faelle[] = {
      {0, "", "xbpGET", "45,308 88x16", true},
      {99, "", "xbpGET", "45,308 88x20", false},  // flat: 1.3 rows, no border
      {16, "", "xbpGET", "45,308 88x16", false},
      {96, "", "xbpGET", "45,308 88x16", false},
      {97, "", "xbpGET", "45,308 88x16", true},
      {0, "MEMO(05", "GuiMle", "45,308 80x80", true},
      {0, "CHECKBOX()", "QxCheckBox", "45,308 88x16", true},
  };
  for (const auto& f : faelle) {
    // A new area for each case, otherwise the element count checked below would grow with the
    // loop.
    neu(" ");
    FeldSatz s = feldSatz("cName", 10, 2, 5);
    s.farbe = f.farbe;
    s.pict = f.pict;
    bereich_->FeldAufbauen(s, " ");
    // An ASSERT, because el(1) is dereferenced right after it.
    ASSERT_EQ(bereich_->elementAnzahl(), 1) << f.farbe << f.pict;
    EXPECT_EQ(std::string(el(1)->className()), f.klasse) << f.farbe << f.pict;
    EXPECT_EQ(lage(el(1)), f.lage) << f.farbe << f.pict;
    // Border, colour and font are compared for xbpGET controls only; the rahmen value of the memo
    // and check box rows is not read.
    if (std::string(f.klasse) == "xbpGET") {
      EXPECT_EQ(el(1)->var("border").isTrue(), f.rahmen) << f.farbe;
      // Compares two conditions, so colour 3 must be present for code 97 and absent for the other
      // codes. isNumber() comes first because a field without a colour need not hold a number.
      EXPECT_EQ(el(1)->colorFG().isNumber() && el(1)->colorFG().asInt() == 3, f.farbe == 97) << f.farbe;
      EXPECT_EQ(el(1)->fontName(), f.farbe == 99 ? "12.Courier" : "") << f.farbe;
    }
    EXPECT_EQ(el(1)->rubric(), "1");
  }
}

TEST_F(PageBuild, StatusLockAndConditionDecideWhatIsBuilt) {
  lang::declarePrivate("cName", Value("Meier"));
  lang::declarePrivate("nBed", Value(1.0));
  // One combination of parameter string, status, condition and lock. With the linked display a
  // full build gives 2 elements. Lock 2 keeps both but makes the field read-only; locks 1 and 3
  // leave just the display. /SICHT makes the field read-only, while /SICHT+ leaves it editable.
  struct Fall {
    const char* parameter;
    int status;
    const char* bedingung;
    const char* sperre;
    int elemente;     // with the linked display
    bool editierbar;  // of element 1
    int abbruch;      // entries of aAbbruch
  } faelle[] = {
      {"ESC=on", 0, "", " ", 2, true, 1},
      {"ESC=on", 1, "", " ", 2, false, 0},
      {"ESC=on", 2, "", " ", 1, false, 0},  // only the linked display
      {"ESC=on", 0, "nBed", " ", 0, false, 0},  // condition 1: neither
      {"ESC=on", 3, "nBed", " ", 2, true, 1},
      {"ESC=on", 0, "", "2", 2, false, 0},
      {"ESC=on", 0, "", "1", 1, false, 0},
      {"ESC=on", 0, "", "3", 1, false, 0},
      {"/SICHT ESC=on", 0, "", " ", 2, false, 0},
      {"/SICHT+ ESC=on", 0, "", " ", 2, true, 1},
      {"", 0, "", " ", 2, true, 0},
  };
  for (const auto& f : faelle) {
    neu(f.parameter);
    FeldSatz s = feldSatz("cName", 10, 2, 5);
    s.status = f.status;
    s.upr_beding = f.bedingung;
    // A display expression in the record adds the second element, which shows whether a rule
    // removes the field alone or the pair.
    s.say_disp = "'x'";
    s.say_lg = 10;
    bereich_->FeldAufbauen(s, f.sperre);
    const std::string fall = std::string(f.parameter) + " status " + std::to_string(f.status) + " lock " + f.sperre;
    ASSERT_EQ(bereich_->elementAnzahl(), f.elemente) << fall;
    // With fewer than 2 elements, element 1 is either the linked display or absent, so its
    // editable flag would say nothing about the field.
    if (f.elemente == 2) {
      EXPECT_EQ(std::dynamic_pointer_cast<gui::Sle>(el(1))->editable, f.editierbar) << fall;
    }
    EXPECT_EQ(bereich_->EingabeFeldVorhanden, f.editierbar && f.elemente == 2) << fall;
    // Entries appear only with ESC=on and an editable field. The ASSERT also guards the access to
    // items[0] below.
    ASSERT_EQ(static_cast<int>(bereich_->aAbbruch.arr().items.size()), f.abbruch) << fall;
    if (f.abbruch) {
      // An entry holds the field name, the value the variable had when the field was built, and
      // the element number.
      const auto& e = bereich_->aAbbruch.arr().items[0].arr().items;
      EXPECT_EQ(e[0].text(), "cName");
      EXPECT_EQ(e[1].text(), "Meier");
      EXPECT_EQ(e[2].asInt(), 1);
    }
  }
}

TEST_F(PageBuild, SideButtonsAndLinkedDisplayStandBesideTheField) {
  lang::declarePrivate("cKonto", Value(""));
  FeldSatz s = feldSatz("cKonto", 10, 2, 5);
  // The mixed case is deliberate input: the lower-case f7on() must yield a button just like F8ON()
  // and F6ON().
  s.upr_vor = "f7on() + F8ON() + F6ON()";
  s.upr_nach = "0";
  s.say_disp = "'Name'";
  s.say_such = "cKonto";
  s.say_x = 3;
  s.say_y = 20;
  s.say_lg = 10;
  s.farbe = 98;
  bereich_->FeldAufbauen(s, " ");
  FeldSatz t = feldSatz("cKonto", 4, 5, 1);
  t.upr_vor = "F7ON()";
  t.status = 1;  // display only: no side buttons
  bereich_->FeldAufbauen(t, " ");
  FeldSatz u = feldSatz("cKonto", 4, 6, 1);
  u.upr_vor = "F7ON()";
  bereich_->FeldAufbauen(u, " ");

  // Three buttons from the first field, none from the display-only one and one from the last. F7,
  // F8 and F6 buttons share this one list.
  ASSERT_EQ(bereich_->aF7PushButton.arr().items.size(), 4u);
  std::vector<std::string> lagen;
  for (const Value& k : bereich_->aF7PushButton.arr().items) lagen.push_back(lage(gui::partOf(k)));
  // The first button starts just right of its field: 45 + 88 = 133, so 134. The last field starts
  // at 1 * 8 + 5 = 13 and is 5 * 8 = 40 wide, which puts its button at 54; row 6 gives 15.3 * 16 =
  // 244.8, shown as 244.
  EXPECT_EQ(lagen, (std::vector<std::string>{"134,308 12x24", "147,308 12x24", "161,308 12x24", "54,244 12x24"}));
  // The numbers stored in a field are positions in aF7PushButton, counted from 1 over the whole
  // page; 0 means the field has no such button. Element 4 therefore holds 4, not 1.
  EXPECT_EQ(ganzesMitglied(*el(1), "NrF7PushButton"), 1);
  EXPECT_EQ(ganzesMitglied(*el(1), "NrF8PushButton"), 2);
  EXPECT_EQ(ganzesMitglied(*el(1), "NrF6PushButton"), 3);
  EXPECT_EQ(ganzesMitglied(*el(3), "NrF7PushButton"), 0);
  EXPECT_EQ(ganzesMitglied(*el(4), "NrF7PushButton"), 4);
  // The linked display: element 2, flat (farbe 98), not editable.
  auto say = std::dynamic_pointer_cast<gui::Sle>(el(2));
  EXPECT_EQ(lage(say), "172,292 72x14");
  EXPECT_FALSE(say->editable);
  EXPECT_FALSE(say->var("border").isTrue());
  EXPECT_EQ(say->bufferLength(), 10);
  EXPECT_EQ(say->rubric(), "2");
}

TEST_F(PageBuild, PictureMarkersOfFields) {
  lang::declarePrivate("cKennwort", Value(""));
  FeldSatz s = feldSatz("cKennwort", 8, 1, 1);
  // P() hides the typed text, and M= stores the rest as the double-click action. The blank at the
  // end is dropped, while the blanks inside the brackets stay.
  s.pict = "P() M=Zoom( 1 ) ";
  bereich_->FeldAufbauen(s, " ");
  auto f = std::dynamic_pointer_cast<gui::Sle>(el(1));
  EXPECT_TRUE(f->unReadable);
  EXPECT_EQ(f->cargo().text(), "Zoom( 1 )");
  ASSERT_EQ(bereich_->albdblclick.arr().items.size(), 1u);
  // For a field the double-click list holds the control itself, with the action in its cargo; a
  // picture is entered as a pair of number and action instead.
  EXPECT_EQ(gui::partOf(bereich_->albdblclick.arr().items[0]), el(1));
}

TEST_F(PageBuild, TextRecordsBecomeTextsPicturesAndIndexLabels) {
  lang::declarePrivate("nHinweis", Value(-1.0));
  // One text record. The eingabe and ausgabe strings carry the markers, and the order of the rows
  // matters because text numbers are given out as the records are processed.
  struct Satz {
    const char* text;
    const char* eingabe;
    const char* ausgabe;
    int farbe, flg, x, y;
  } saetze[] = {
      {"'Kundennummer'", "", "", 0, 5, 1, 2},             // text 1, cut to 5 characters
      {"'LOGO.BMP'", "B=003 10", "M=Zeige()", 0, 20, 4, 2},  // picture: no text number
      {"'Gross'", "B=003", "", 99, 10, 8, 2},             // wide text, not a picture
      {"IIF(.T., nHinweis, 0)", "I=03 05 H=2", "", 0, 6, 9, 2},  // variable text 3, two rows
      {"STR(1)", "F=02", "F=10", 0, 4, 10, 2},            // variable text 4 with colours
      {"'{\\rtf1}'", "R=002", "M=Nichts()", 0, 30, 12, 2},   // rich text: its M= attaches to nothing
      {"'Ende'", "I=01 02", "M=Klick()", 0, 4, 14, 2},    // text 5
  };
  // Record numbers start at 101, well apart from the text numbers, so a mix-up of the two would
  // show.
  long long nr = 100;
  for (const auto& s : saetze) bereich_->TextAufbauen(MenueSatz{s.text, s.eingabe, s.ausgabe, s.flg, s.x, s.y, s.farbe, ++nr});

  const auto& texte = bereich_->aHinterGrundText.arr().items;
  // Seven records give five texts, since the picture and the rich text go to their own lists.
  ASSERT_EQ(texte.size(), 5u);
  // Takes the text number counted from 1, as the index choices use it.
  auto text = [&](int i) { return gui::partOf(texte[static_cast<std::size_t>(i - 1)]); };
  EXPECT_EQ(text(1)->captionText(), "Kunde");
  // The size comes from flg and not from the uncut text: (5 + 1) * 8 = 48 pixels.
  EXPECT_EQ(lage(text(1)), "21,324 48x16");
  EXPECT_EQ(text(1)->var("nMenuSatzNr").asInt(), 101);
  EXPECT_EQ(text(1)->var("Anzeige").text(), "'Kundennummer'");
  EXPECT_EQ(std::string(text(2)->className()), "Hintergrund");
  EXPECT_EQ(lage(text(2)), "21,212 88x24");
  EXPECT_EQ(std::string(text(3)->className()), "VarHintergrund");
  // H=2 doubles the height to 2 * 16 = 32; the width is (6 + 1) * 8 = 56.
  EXPECT_EQ(lage(text(3)), "21,196 56x32");
  // The colour marker is stored as an expression and takes effect at creation, where the colours
  // are checked further down.
  EXPECT_EQ(text(4)->var("aFarbe").arr().items[1].arr().items[0].text(), "Emask_HFarbe(\"F=02\",.t.)");

  ASSERT_EQ(bereich_->aBilder.arr().items.size(), 1u);
  // Entries 4 and 5 are place and size, with the place kept unrounded: (21.3 - 4) * 16 = 276.8.
  // The size is (20 + 1) * 8 = 168 by the 003 rows of "B=003 10", 3 * 16 = 48.
  const auto& bild = bereich_->aBilder.arr().items[0].arr().items;
  EXPECT_EQ(bild[3].text(), "'LOGO.BMP'");
  EXPECT_EQ(gui::dumpValue(bild[4]), "{21, 276.8}");
  EXPECT_EQ(gui::dumpValue(bild[5]), "{168, 48}");
  EXPECT_EQ(bild[6].asInt(), 2);  // border digit 1 + 1
  EXPECT_TRUE(bild[7].isTrue());  // title bar: "0" at character 8
  ASSERT_EQ(bereich_->aRTF.arr().items.size(), 1u);

  // Index choices name the text numbers; the picture and rich text take none.
  EXPECT_EQ(gui::dumpValue(bereich_->aIndex), "{{5, 2}, {0, 0}, {3, 5}}");
  // Double clicks: the picture by its number, text 5 with its action; the
  // rich-text area's "M=" is dropped.
  const auto& dbl = bereich_->albdblclick.arr().items;
  ASSERT_EQ(dbl.size(), 2u);
  EXPECT_EQ(gui::dumpValue(dbl[0]), "{1, \"Zeige()\"}");
  EXPECT_EQ(gui::partOf(dbl[1]), text(5));
  EXPECT_EQ(text(5)->cargo().text(), "Klick()");

  // Created: the variable text of value -1 is hidden; the colour rule applies.
  bereich_->erzeugen();
  EXPECT_FALSE(text(3)->visibleFlag());
  EXPECT_EQ(text(4)->colorFG().asInt(), 5);
  EXPECT_EQ(text(4)->colorBG().asInt(), 1);
  // A text in place of -1 must bring the hidden control back; allesAnzeigen() evaluates the
  // expression again, so no rebuild is needed.
  lang::setVariable("nHinweis", Value("Achtung"));
  bereich_->allesAnzeigen();
  EXPECT_TRUE(text(3)->visibleFlag());
  EXPECT_EQ(text(3)->captionText(), "Achtung");
}

TEST_F(PageBuild, ButtonRecordsBecomeButtons) {
  neu("/WAHL=12");
  lang::declarePrivate("nAn", Value(0.0));
  // One button record. Colour 99 gives a radio button, 98 a check button and 0 a push button; the
  // two rows that produce nothing check that they leave no gap in the button list.
  struct Satz {
    const char* text;
    const char* eingabe;
    const char* ausgabe;
    int farbe, flg;
  } saetze[] = {
      {"'Ja'", "=13", "J", 99, 4},          // radio 1: selected by /WAHL=12 as a substring
      {"'Zu kurz'", "", "", 0, 1},          // flg 1: nothing
      {"''", "", "", 0, 6},                 // empty text: nothing
      {"'Nein'", "=27", "N", 99, 4},        // radio 2: not selected
      {"'Option'", "nAn", "Opt()", 98, 6},  // check button: ticked when nAn is 0
      {"\"*\"", "=-9", "=-9", 0, 4},        // invisible push button
      {"'Speichern lang'", "=-9", "=-9", 0, 9},
  };
  long long nr = 0;
  for (const auto& s : saetze) bereich_->KnopfAufbauen(MenueSatz{s.text, s.eingabe, s.ausgabe, s.flg, 3, 10, s.farbe, ++nr});
  const auto& k = bereich_->aPushButton.arr().items;
  // Seven records less the two skipped ones.
  ASSERT_EQ(k.size(), 5u);
  // A list entry is itself an array with the control first; number i counts built buttons, not
  // records.
  auto knopf = [&](int i) { return gui::partOf(k[static_cast<std::size_t>(i - 1)].arr().items[0]); };
  EXPECT_EQ(std::string(knopf(1)->className()), "GuiRadioButton");
  EXPECT_EQ(k[0].arr().items.size(), 4u);
  EXPECT_EQ(k[0].arr().items[3].text(), "'Ja'");
  EXPECT_TRUE(std::dynamic_pointer_cast<gui::CheckBox>(knopf(1))->selection());
  EXPECT_FALSE(std::dynamic_pointer_cast<gui::CheckBox>(knopf(2))->selection());
  EXPECT_EQ(std::string(knopf(3)->className()), "GuiCheckBox");
  EXPECT_EQ(std::string(knopf(4)->className()), "PushButton");
  EXPECT_FALSE(knopf(4)->visibleFlag());
  EXPECT_EQ(knopf(5)->captionText(), "Speichern");
  // The record number still counts the skipped records: the fifth button comes from the seventh
  // record.
  EXPECT_EQ(knopf(5)->var("nMenuSatzNr").asInt(), 7);
  // Width (9 + 1) * 8 = 80, and row 3 gives 18.3 * 16 = 292.8, shown as 292.
  EXPECT_EQ(lage(knopf(5)), "91,292 80x16");

  bereich_->erzeugen();
  EXPECT_TRUE(std::dynamic_pointer_cast<gui::CheckBox>(knopf(3))->selection());
  // Buttons stand in the area's parent, at the place computed for the area.
  EXPECT_EQ(knopf(5)->parent(), bereich_->parent());
}

TEST_F(PageBuild, CreationLoadsFieldsAndKeepsStartValues) {
  neu("ESC=on");
  lang::declarePrivate("cName", Value("Meier"));
  lang::declarePrivate("nJa", Value(0.0));
  lang::declarePrivate("nBed", Value(4.0));
  bereich_->FeldAufbauen(feldSatz("cName", 10, 1, 1), " ");
  FeldSatz box = feldSatz("nJa", 1, 2, 1);
  box.pict = "CHECKBOX()";
  bereich_->FeldAufbauen(box, " ");
  FeldSatz versteckt = feldSatz("cName", 10, 3, 1);
  // Status 3 has the field built although its condition gives 4; the condition then decides
  // visibility at creation instead of suppressing the element.
  versteckt.status = 3;
  versteckt.upr_beding = "nBed";
  bereich_->FeldAufbauen(versteckt, " ");
  bereich_->erzeugen();
  auto name = std::dynamic_pointer_cast<gui::Sle>(el(1));
  EXPECT_EQ(name->status(), 1);
  EXPECT_EQ(name->editBuffer(), "Meier");
  // StartWert keeps the value loaded at creation beside the edit buffer.
  EXPECT_EQ(name->var("StartWert").text(), "Meier");
  // As with check buttons, the value 0 means ticked.
  EXPECT_TRUE(std::dynamic_pointer_cast<gui::CheckBox>(el(2))->selection());
  EXPECT_FALSE(el(3)->visibleFlag());  // its condition gives 4 at creation
  EXPECT_EQ(el(3)->var("aUPRBedingung").arr().items[1].asInt(), 4);
}

TEST_F(PageBuild, DroppedFilesRunTheDropCommandWithTheirNames) {
  neu("/DRAGDROP=cAblage := aDatei /SICHT");
  lang::declarePrivate("cAblage", Value());
  // The drop handling is set up after the parameter string is known and before the area is
  // created.
  bereich_->ablageEinrichten();
  bereich_->erzeugen();
  // A Linux name may hold both kinds of quotes: it stays a value.
  const Value dateien = Value::array({Value("C:\\TMP\\A.PDF"), Value("C:\\TMP\\it's \"b\".txt")});
  ASSERT_TRUE(gui::input::drop(bereich_, dateien));
  // The drop command runs from the event queue, so the variable is read only once the queue is
  // empty.
  gui::test::drain();
  // The command sees the names as the array aDatei. Were they pasted into the command as text, the
  // name holding both ' and " could not be quoted.
  EXPECT_EQ(gui::dumpValue(lang::getVariable("cAblage")), gui::dumpValue(dateien));
  EXPECT_EQ(gui::dumpValue(bereich_->currdata), gui::dumpValue(dateien));
}

TEST_F(PageBuild, DraggedTextOrPicturesAreNamedAndDropNoFiles) {
  neu("/DRAGDROP=cAblage := aDatei /SICHT");
  lang::declarePrivate("cAblage", Value("nichts"));
  bereich_->ablageEinrichten();
  bereich_->erzeugen();
  const Value dateien = Value::array({Value("C:\\TMP\\A.PDF")});
  // A drag offers a list of {format, data} pairs; their order is part of what is tested.
  auto paar = [](int format, Value daten) { return Value::array({Value(format), std::move(daten)}); };
  // A drag, the message it must raise and what the drop command leaves in cAblage. The last case
  // relies on following the file case: only then are there old file names that could be dropped
  // again.
  struct Fall {
    Value formate;
    const char* meldung;  // "" for none
    const char* ablage;   // what the drop command got
  } faelle[] = {
      // The first format offered decides: text before the files it may carry.
      {Value::array({paar(gui::drop::kText, Value("Hallo")), paar(gui::drop::kFiles, dateien)}), "TEXT", "nichts"},
      // Text wins over a bitmap whatever the order they are offered in.
      {Value::array({paar(gui::drop::kBitmap, Value("BILD")), paar(gui::drop::kText, Value("x"))}), "TEXT", "nichts"},
      {Value::array({paar(gui::drop::kBitmap, Value("BILD")), paar(gui::drop::kFiles, dateien)}), "BITMAP",
       "nichts"},
      {Value::array({paar(gui::drop::kMetafile, Value("EMF"))}), "METAFILE", "nichts"},
      {Value::array({paar(gui::drop::kFiles, dateien)}), "", "{\"C:\\TMP\\A.PDF\"}"},
      // Text after a file drag: the drop must not run the old files again.
      {Value::array({paar(gui::drop::kText, Value("Hallo"))}), "TEXT", "nichts"},
  };
  for (const Fall& f : faelle) {
    menues_.meldungen.clear();
    // Reset for each case, so "nichts" afterwards proves that the drop command did not run.
    lang::setVariable("cAblage", Value("nichts"));
    ASSERT_TRUE(gui::input::dragDrop(bereich_, f.formate));
    gui::test::drain();
    EXPECT_EQ(menues_.meldungen, std::string(f.meldung).empty() ? std::vector<std::string>{}
                                                                 : std::vector<std::string>{f.meldung})
        << f.meldung;
    const Value got = lang::getVariable("cAblage");
    // A file drop leaves an array, which is compared in dumped form; plain text is compared as it
    // is, because a dump would add quotes.
    EXPECT_EQ(got.isText() ? got.text() : gui::dumpValue(got), f.ablage) << f.meldung;
  }
}

TEST_F(PageBuild, PicturesAreFittedAndRichTextAreasLoaded) {
  // The rich text held in a variable is written to a temp file, so the folder has to exist before
  // creation.
  std::filesystem::create_directories(tmp_ / "c/QX5/TEMP");
  // A PNG header of 400 x 300 pixels: the layer reads format and size from it.
  std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\x0dIHDR", 8) +
                    std::string("\0\0\x01\x90\0\0\x01\x2c", 8) + std::string(5, '\0');
  write("k/QX5/FIRMA1/BILD.PNG", png);
  lang::declarePrivate("cBild", Value("K:\\QX5\\FIRMA1\\BILD.PNG"));
  lang::declarePrivate("cRtf", Value("{\\rtf1 Hallo Welt}"));
  // An area of 200 x 288 pixels: 18 rows ("B=018") of 16, flg + 1 = 25 cells of 8.
  bereich_->TextAufbauen(MenueSatz{"cBild", "B=018", "", 24, 1, 1, 0, 1});
  bereich_->TextAufbauen(MenueSatz{"cRtf", "R=003", "", 30, 1, 30, 0, 2});
  bereich_->erzeugen();
  const auto& bild = bereich_->aBilder.arr().items[0].arr().items;
  auto frame = std::dynamic_pointer_cast<gui::Dialog>(gui::partOf(bild[0]));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->captionText(), "K:\\QX5\\FIRMA1\\BILD.PNG");
  // The ratio is taken from the outer size, frame included, since the whole frame has to fit the
  // area.
  const gui::Rect aussen = frame->calcFrameRect(gui::Rect{0, 0, 400, 300});
  const Value ziel = frame->cargo();
  // Shrunk by the smaller ratio less 0.003, so it fits the 200 pixels.
  const double zoom = std::min(200.0 / aussen.w, 288.0 / aussen.h) - 0.003;
  // Items 2 and 3 of the cargo are the scaled width and height. With an outer width of exactly 400
  // the factor would be 0.5 - 0.003 = 0.497 and the width 198.8.
  EXPECT_NEAR(ziel.arr().items[2].asDouble(), aussen.w * zoom, 1e-9);
  EXPECT_NEAR(ziel.arr().items[3].asDouble(), aussen.h * zoom, 1e-9);
  EXPECT_LT(ziel.arr().items[2].asDouble(), 200);
  // The rich text from a variable goes through the area's own temp file.
  const auto& rtf = bereich_->aRTF.arr().items[0].arr().items;
  auto rt = std::dynamic_pointer_cast<gui::RichText>(gui::partOf(rtf[1]));
  ASSERT_NE(rt, nullptr);
  EXPECT_NE(rt->text().find("Hallo Welt"), std::string::npos);
  EXPECT_NE(rtf[2].text().find("QXMEMO"), std::string::npos);
}

TEST_F(PageBuild, TheEarlierPictureRoutineSizesTheFrameToThePicture) {
  // PNG headers: the layer reads format and size from them.
  auto png = [](int w, int h) {
    std::string s = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\x0dIHDR", 8);
    for (int v : {w, h})
      for (int shift : {24, 16, 8, 0}) s.push_back(static_cast<char>((v >> shift) & 0xFF));
    return s + std::string(5, '\0');
  };
  write("k/QX5/FIRMA1/GROSS.PNG", png(400, 300));
  write("k/QX5/FIRMA1/KLEIN.PNG", png(8, 8));
  auto frame = gui::test::make<gui::Dialog>("GuiDialog", fenster_->drawingArea()->self(), gui::test::xy(10, 10),
                                            gui::test::xy(120, 90));
  frame->create();
  auto ps = std::make_shared<gui::PresSpace>();
  ps->setDevice(frame->drawingArea());
  auto bmp = std::make_shared<gui::Bitmap>();
  // Outer frame size for a given picture size, calculated by the frame itself so that the expected
  // values do not depend on border widths.
  auto aussen = [&](int w, int h) {
    const gui::Rect r = frame->calcFrameRect(gui::Rect{0, 0, w, h});
    return std::pair{r.w, r.h};
  };
  // A picture file, the largest size allowed and the expected outer size. The cases share one
  // frame and one bitmap, and the last one depends on this: the missing file keeps the 16 x 16
  // left by the case before it.
  struct Fall {
    const char* datei;
    double maxW, maxH;
    std::pair<int, int> groesse;
  } faelle[] = {
      {"K:\\QX5\\FIRMA1\\GROSS.PNG", 600, 500, aussen(400, 300)},  // the frame fits the picture
      {"K:\\QX5\\FIRMA1\\GROSS.PNG", 300, 200, {300, 200}},        // bounded: the largest size
      {"K:\\QX5\\FIRMA1\\KLEIN.PNG", 600, 500, aussen(16, 16)},    // at least 16 pixels a side
      {"K:\\QX5\\FIRMA1\\FEHLT.PNG", 600, 500, aussen(16, 16)},    // no file: the size stays
  };
  for (const Fall& f : faelle) {
    // The result is true for the missing file as well, so it does not tell whether a picture was
    // loaded.
    EXPECT_TRUE(AltImageDef(*frame, ps, *bmp, f.datei, f.maxW, f.maxH)) << f.datei;
    EXPECT_EQ(frame->captionText(), f.datei);
    EXPECT_EQ(frame->rect().w, f.groesse.first) << f.datei << " " << f.maxW;
    EXPECT_EQ(frame->rect().h, f.groesse.second) << f.datei << " " << f.maxW;
    // The paint routine stretches the picture over the whole drawing area.
    frame->drawingArea()->fire(gui::Slot::Paint);
    const std::vector<gui::DrawOp> ops = frame->drawingArea()->drawOps();
    // One operation after each paint, even though the same drawing area is set up again for each
    // case: an earlier picture must not be drawn along with the new one.
    ASSERT_EQ(ops.size(), 1u) << f.datei;
    const gui::Rect flaeche = frame->drawingArea()->rect();
    EXPECT_EQ(ops[0].kind, "bitmap");
    EXPECT_EQ(ops[0].text, f.datei);
    EXPECT_EQ(ops[0].coords, (std::vector<double>{0, 0, static_cast<double>(flaeche.w), static_cast<double>(flaeche.h)}))
        << f.datei;
  }
  // Reached by name from stored expressions.
  lang::declarePrivate("oFrame", frame->self());
  lang::declarePrivate("oPS", Value(std::static_pointer_cast<lang::Object>(ps)));
  lang::declarePrivate("oBmp", Value(std::static_pointer_cast<lang::Object>(bmp)));
  // The loop left the frame at its smallest size, so the width checked next can only come from
  // this call.
  EXPECT_TRUE(lang::eval("AltImageDef(oFrame, oPS, oBmp, 'K:\\QX5\\FIRMA1\\GROSS.PNG', 600, 500)").isTrue());
  EXPECT_EQ(frame->rect().w, aussen(400, 300).first);
}

}  // namespace
}  // namespace qx::classic
