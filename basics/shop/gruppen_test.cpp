// Shop article groups: the key handler of the group list, the take-over
// from the master, and the group source that switches articles on and off.
#include "basics/shop/gruppen.h"

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/memokette.h"
#include "basics/shop/kelmoran.h"
#include "basics/shop/shop_testutil.h"
#include "platform/lang/lang_testutil.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"

namespace qx::shop::test {
namespace {

// The leading 4 goes with the alias IKAT4 declared in SetUp; nine characters of identifier follow.
constexpr const char* kElement = "4ELEMENT01";

// Stands in for the surroundings the group functions expect: a master with four articles, the
// settings in aIdaten and the privates that the lists and masks normally provide. The group source
// is opened only by the tests that call source().
class ShopGruppen : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    openShop();
    ASSERT_FALSE(opendbf("ART").empty());
    table::WorkArea& art = at("ART");
    // "10" is the beginning of "1001", so a search that matched only the start of a number would
    // show up. The EAN differs from the number, which lets an article be found by it alone.
    for (const char* nr : {"1001", "1002", "1003", "10"}) {
      ASSERT_TRUE(art.append());
      art.put("ARTNR", Value(nr));
      art.put("EAN", Value(std::string("EAN") + nr));
      art.put("ARTBEZ1", Value(std::string("Artikel ") + nr));
      // SORTE and ARTBEZ1 get different texts, so a test can tell which of them a designation was
      // taken from.
      art.put("SORTE", Value(std::string("Sorte ") + nr));
      art.put("VK", Value(4.75));
      art.put("EH", Value("Stk"));
      art.put("BILD", Value("B.JPG"));
      art.put("TECHZEICH", Value("Z.PDF"));
    }
    art.unlock();
    // Must come before any take-over, since this call declares aIdaten.
    ini("");
    lang::declarePrivate("cIKatKenn", Value(kElement));
    lang::declarePrivate("cIKatAlias", Value("IKAT4"));
    // 13 is Enter: a test starts with a last key that does not count as Esc.
    lang::declarePrivate("n_lkey", Value(13));
    lang::declarePrivate("cAgrArtNr", Value(""));
  }
  // The lines passed in stand between two fixed entries of [REPLACE], so each must end with its
  // own line break.
  void ini(const std::string& replace) {
    const std::string text = "[PARAMETER]\n[REPLACE]\nARTBEZ 1 = ART->ARTBEZ1\n" + replace +
                             "BILD GROSS = ART->BILD\nTECHZEICH = ART->TECHZEICH\n";
    // A second call in the same test replaces the settings in the private already there instead of
    // declaring it anew.
    if (lang::isPrivate("aIdaten"))
      lang::setVariable("aIdaten", INIRead(crlf(text)));
    else
      lang::declarePrivate("aIdaten", INIRead(crlf(text)));
  }
  // The group source: entries (article, sub-group), one sub-group
  // description with a long text.
  void source(const std::vector<std::pair<std::string, std::string>>& entries) {
    // Opens the tables that groupSource() opens in the running program, since these tests call the
    // switching functions directly and not through the list.
    for (const char* t : {"KDEF", "AINFO", "ABEZ", "DBTALLE"}) ASSERT_FALSE(opendbf(t).empty()) << t;
    table::WorkArea& kdef = at("KDEF");
    for (const auto& [nr, ugr] : entries) {
      ASSERT_TRUE(kdef.append());
      kdef.put("KZ", Value("S"));
      kdef.put("HL_NR", Value(nr));
      kdef.put("U_GR", Value(ugr));
    }
    kdef.unlock();
    table::WorkArea& ainfo = at("AINFO");
    ASSERT_TRUE(ainfo.append());
    ainfo.put("SCHLUESSEL", Value("U7"));
    ainfo.put("NAME", Value(std::string(60, 'N') + "Rest"));
    ainfo.put("BILDNR", Value("U7.JPG"));
    ainfo.put("TZ_NR", Value("ZEICHNUNG-LANG-7"));
    ainfo.unlock();
    const std::int64_t kette = dbtwrite(0, "DBTALLE", "AINFO U7", "Langtext\r\nder Gruppe 7");
    // The chain number is known only after dbtwrite, so the entry, already released, is locked
    // once more to take the link.
    ainfo.goTo(1);
    ASSERT_TRUE(ainfo.rlock(1));
    ainfo.put("SNRKATALOG", Value(static_cast<long long>(kette)));
    ainfo.unlock();
  }
  // The row of KDEF entry r switched.
  int toggle(std::uint32_t r) {
    at("KDEF").goTo(r);
    return is_kelmoran();
  }
  // 0 when the article is switched on under the current element, 1 when it is not.
  int present(std::uint32_t r) {
    at("KDEF").goTo(r);
    return is_VorhKelmoran();
  }
  // Counts across all elements, but for sub-group "7" only.
  std::vector<std::uint32_t> groups() { return where("IAGR", "KELMORAN", "7"); }
  double counter() {
    at("ISYS").goTop();
    return number(at("ISYS"), "LFDNR_AGR");
  }
};

// Follows one sub-group from nothing: the first article creates the group with a new number, the
// second finds that group and only adds its own record.
TEST_F(ShopGruppen, TheFirstArticleOfASubGroupMakesItsGroupTheSecondOnlyJoins) {
  source({{"1001", "7"}, {"1002", "7"}});
  EXPECT_EQ(toggle(1), 0);
  ASSERT_EQ(groups().size(), 1u);
  const std::uint32_t g = groups()[0];
  // The counter goes from 0 to 10 and is written with ten digits.
  EXPECT_EQ(fieldAt("IAGR", g, "AGR"), "0000000010");
  EXPECT_EQ(counter(), 10);
  EXPECT_EQ(fieldAt("IAGR", g, "IKAT_KENN"), kElement);
  EXPECT_EQ(fieldAt("IAGR", g, "ARTGRBEZ"), std::string(40, 'N')) << "the field holds what it can of 60";
  EXPECT_EQ(fieldAt("IAGR", g, "ARTGRBEZ2"), "Rest");
  EXPECT_EQ(fieldAt("IAGR", g, "ARTGRTEXT"), "Langtext\r\nder Gruppe 7");
  EXPECT_EQ(fieldAt("IAGR", g, "BILDNAME"), "U7.JPG");
  // The field takes 12 characters, so "ZEICHNUNG-LANG-7" ends after "LA".
  EXPECT_EQ(fieldAt("IAGR", g, "ZEICHNAME"), "ZEICHNUNG-LA");
  at("IAGR").goTo(g);
  EXPECT_EQ(number(at("IAGR"), "KELM_SNR"), 1);
  EXPECT_EQ(fieldAt("IAGR", g, "POSNR"), "") << "numbered by the next re-sort";
  std::vector<std::uint32_t> a = where("IART", "AGR", "0000000010");
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(fieldAt("IART", a[0], "ARTNR"), "1001");
  // The shop designation comes from SORTE here, not from ARTBEZ1 as in the take-over into a group.
  EXPECT_EQ(fieldAt("IART", a[0], "ARTBEZ"), "Sorte 1001");
  at("IART").goTo(a[0]);
  EXPECT_EQ(number(at("IART"), "VK"), 4.75);
  EXPECT_EQ(fieldAt("IART", a[0], "EH"), "Stk");
  EXPECT_EQ(fieldAt("IART", a[0], "IKAT_KENN"), kElement);
  EXPECT_EQ(present(1), 0);
  EXPECT_EQ(present(2), 1) << "the group exists but does not hold 1002";
  toggle(2);
  EXPECT_EQ(groups().size(), 1u);
  EXPECT_EQ(where("IART", "AGR", "0000000010").size(), 2u);
  // Still 10: joining an existing group draws no number.
  EXPECT_EQ(counter(), 10);
  // A lock left behind would block other users, so all three tables must be free after switching.
  EXPECT_TRUE(at("IAGR").lockList().empty());
  EXPECT_TRUE(at("IART").lockList().empty());
  EXPECT_TRUE(at("ISYS").lockList().empty());
}

TEST_F(ShopGruppen, SwitchingOffTheLastArticleRemovesTheGroupAndItsNumberStaysUsed) {
  source({{"1001", "7"}, {"1002", "7"}});
  toggle(1);
  toggle(2);
  // Entry 1 goes off while 1002 is still in the group, so the group has to stay.
  toggle(1);
  EXPECT_EQ(groups().size(), 1u) << "one of two switched off keeps the group";
  EXPECT_EQ(present(1), 1);
  toggle(2);
  EXPECT_TRUE(groups().empty());
  EXPECT_TRUE(where("IART", "ARTNR", "1002").empty());
  EXPECT_EQ(present(2), 1);
  // Switched on again, the sub-group gets a new group with number 20. The 10 went with the deleted
  // group and does not come back.
  toggle(2);
  ASSERT_EQ(groups().size(), 1u);
  EXPECT_EQ(fieldAt("IAGR", groups()[0], "AGR"), "0000000020");
}

TEST_F(ShopGruppen, TheSameSubGroupUnderAnotherElementGetsAGroupOfItsOwn) {
  source({{"1001", "7"}});
  toggle(1);
  // Only the element changes; the KDEF entry stays the same. The article that is on under the
  // first element must count as off under this one.
  lang::setVariable("cIKatKenn", Value("4ELEMENT02"));
  EXPECT_EQ(present(1), 1);
  toggle(1);
  EXPECT_EQ(groups().size(), 2u);
  EXPECT_EQ(where("IAGR", "IKAT_KENN", "4ELEMENT02").size(), 1u);
  EXPECT_EQ(present(1), 0);
}

// Keys are whole: sub-group "7" is not "77", article "10" not "1001".
TEST_F(ShopGruppen, SubGroupsAndArticlesAreMatchedWhole) {
  // Entry 1 puts 1001 into "77" first, so that a search for "7" matching only the beginning would
  // wrongly find that group.
  source({{"1001", "77"}, {"1001", "7"}, {"10", "7"}});
  toggle(1);
  EXPECT_EQ(present(2), 1);
  toggle(2);
  EXPECT_EQ(groups().size(), 1u);
  EXPECT_EQ(where("IAGR", "KELMORAN", "77").size(), 1u);
  EXPECT_EQ(present(3), 1) << "10 is not 1001";
  toggle(3);
  EXPECT_EQ(where("IART", "ARTNR", "10").size(), 1u);
  // Once in the group of "77" and once in that of "7": the same article may stand in several
  // groups.
  EXPECT_EQ(where("IART", "ARTNR", "1001").size(), 2u);
}

TEST_F(ShopGruppen, AnArticleFoundOnlyByTheSecondOrderOrNotAtAll) {
  source({{"EAN1003", "7"}, {"9999", "7"}, {"1001", "8"}});
  toggle(1);
  // No article has the number "EAN1003"; the search reaches article 1003 through its EAN. The shop
  // record keeps the number as the entry wrote it, while the designation comes from 1003.
  ASSERT_EQ(where("IART", "ARTNR", "EAN1003").size(), 1u);
  EXPECT_EQ(fieldAt("IART", where("IART", "ARTNR", "EAN1003")[0], "ARTBEZ"), "Sorte 1003");
  // The record counts are compared because an appended and blanked record would not be seen by a
  // search for values.
  const std::size_t groupsBefore = at("IAGR").lastRec(), articlesBefore = at("IART").lastRec();
  toggle(2);
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{"9999  Artikel nich gefunden"}));
  EXPECT_EQ(at("IAGR").lastRec(), groupsBefore);
  EXPECT_EQ(at("IART").lastRec(), articlesBefore);
  // A sub-group without description still gets its group.
  toggle(3);
  std::vector<std::uint32_t> g = where("IAGR", "KELMORAN", "8");
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(fieldAt("IAGR", g[0], "ARTGRBEZ"), "");
  EXPECT_EQ(fieldAt("IAGR", g[0], "ARTGRTEXT"), "");
}

// ---- the key handler and the take-over ------------------------------------------

Value maskeSpeichert(lang::Args&) {
  lang::setVariable("n_lkey", Value(-9));
  lang::setVariable("nAgrPosNr", Value(1));
  return Value();
}
Value maskeMitEsc(lang::Args&) {
  // Leaves nAgrPosNr alone, so the position proposed before the mask stays.
  lang::setVariable("n_lkey", Value(27));
  return Value();
}
// 0 is the answer yes for is_read_agrart, and 1 is no.
Value frageJa(lang::Args&) { return Value(0); }
Value frageNein(lang::Args&) { return Value(1); }

TEST_F(ShopGruppen, ANewGroupLeftWithEscUsesUpItsNumber) {
  os::test::inFreshProcess([&] {
    lang::test::standIn("QXEMASK", &maskeMitEsc);
    EXPECT_EQ(IS_GetAGR(28), 1);
    // The element key is written only after the mask was saved, so the dropped record must not
    // appear under it.
    EXPECT_EQ(where("IAGR", "IKAT_KENN", kElement).size(), 0u);
    lang::test::standIn("QXEMASK", &maskeSpeichert);
    EXPECT_EQ(IS_GetAGR(28), 1);
    std::vector<std::uint32_t> g = where("IAGR", "IKAT_KENN", kElement);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(fieldAt("IAGR", g[0], "AGR"), "0000000020") << "the first number went with the Esc";
    // The mask gave position 1, stored as "0001Y"; the re-sort has taken the mark away.
    EXPECT_EQ(fieldAt("IAGR", g[0], "POSNR"), "0001") << "re-sorted after the save";
    EXPECT_EQ(fieldAt("IAGR", g[0], "KENNUNG").size(), 20u);
    EXPECT_EQ(trimmed(at("IAGR"), "AGR"), "0000000020") << "the list goes on from the new group";
    EXPECT_TRUE(at("IAGR").lockList().empty());
  });
}

TEST_F(ShopGruppen, DeletingAGroupTakesItsArticlesAndOnlyWithANumber) {
  const std::uint32_t g = group("0000000010", kElement, 1);
  const std::uint32_t other = group("0000000020", kElement, 2);
  article("A", "", "0000000010", 1);
  article("B", "", "0000000010", 2);
  const std::uint32_t kept = article("C", "", "0000000020", 1);
  // Article D hangs directly on the element and has an empty group number, just like the group
  // without number below. Deleting that group must not reach it.
  const std::uint32_t own = article("D", kElement, "", 1);
  const std::uint32_t blank = group("", kElement, 3);
  at("IAGR").goTo(blank);
  IS_GetAGR(-4);
  EXPECT_TRUE(dialogs::menuMasks().empty()) << "no question for a group without number";
  at("IAGR").goTo(g);
  // The first answer refuses, which must leave the group as it was; only the second run deletes.
  dialogs::scriptMenuAnswer(Value("NEIN"));
  IS_GetAGR(-4);
  EXPECT_EQ(fieldAt("IAGR", g, "AGR"), "0000000010");
  at("IAGR").goTo(g);
  dialogs::scriptMenuAnswer(Value("JA"));
  IS_GetAGR(-4);
  EXPECT_EQ(fieldAt("IAGR", g, "AGR"), "");
  EXPECT_TRUE(where("IART", "AGR", "0000000010").empty());
  EXPECT_EQ(fieldAt("IART", kept, "ARTNR"), "C");
  EXPECT_EQ(fieldAt("IART", own, "ARTNR"), "D");
  // This group was at position 2 and moves up to 1 once the first is gone.
  EXPECT_EQ(fieldAt("IAGR", other, "POSNR"), "0001") << "the gap closed";
}

TEST_F(ShopGruppen, TheTakeOverFoldsTheDesignationIntoTheDescriptionOnYes) {
  // Empty and filled lines alternate, so the result shows that an empty line leaves no blank line
  // in the description.
  ini("ARTBEZ 2 = ''\nARTBEZ 3 = 'B'\nARTBEZ 4 = ''\nARTBEZ 5 = 'F'\nBESCHREIBUNG = 'D'\n");
  const std::uint32_t g = group("0000000010", kElement, 1);
  table::WorkArea& iagr = at("IAGR");
  iagr.goTo(g);
  // is_read_agrart writes into the record without locking it, so the test has to hold the lock as
  // the mask's caller does.
  ASSERT_TRUE(iagr.rlock(g));
  // An old fifth line, to show that yes empties the lines instead of leaving them.
  iagr.put("ARTGRBEZ5", Value("alt5"));
  lang::setVariable("cAgrArtNr", Value("1002"));
  os::test::inFreshProcess([&] {
    lang::test::standIn("frage", &frageJa);
    is_read_agrart();
    EXPECT_EQ(trimmed(iagr, "ARTGRBEZ"), "Artikel 1002");
    EXPECT_EQ(trimmed(iagr, "ARTGRBEZ5"), "");
    EXPECT_EQ(text(iagr, "ARTGRTEXT"), "B\r\nD");
    EXPECT_EQ(trimmed(iagr, "BILDNAME"), "B.JPG");
    EXPECT_EQ(trimmed(iagr, "ZEICHNAME"), "Z.PDF");
  });
  os::test::inFreshProcess([&] {
    lang::test::standIn("frage", &frageNein);
    is_read_agrart();
    // After no, each line goes into its own field and the description is "D" alone.
    EXPECT_EQ(trimmed(iagr, "ARTGRBEZ3"), "B");
    EXPECT_EQ(trimmed(iagr, "ARTGRBEZ5"), "F");
    EXPECT_EQ(text(iagr, "ARTGRTEXT"), "D");
  });
}

// {number typed, check result}: an empty number is accepted without an
// article, a number not in the master refused, a found one taken over.
TEST_F(ShopGruppen, TheArticleNumberOfAGroupIsCheckedAndTakenEveryTime) {
  const std::uint32_t g = group("0000000010", kElement, 1);
  table::WorkArea& iagr = at("IAGR");
  iagr.goTo(g);
  ASSERT_TRUE(iagr.rlock(g));
  os::test::inFreshProcess([&] {
    lang::test::standIn("frage", &frageNein);
    // "100" begins three of the master's numbers but is none itself, so it must be refused. The
    // loop ends with "1001" still in cAgrArtNr, which the repeated check below relies on.
    for (const auto& [nr, result] : std::vector<std::pair<std::string, int>>{{"", 0}, {"100", 1}, {"1001", 3}}) {
      lang::setVariable("cAgrArtNr", Value(nr));
      EXPECT_EQ(is_nr_agr(), result) << nr;
    }
    EXPECT_EQ(trimmed(iagr, "ARTGRBEZ"), "Artikel 1001");
    // A change by hand does not survive the next check of the same number.
    iagr.put("ARTGRBEZ", Value("von Hand"));
    EXPECT_EQ(is_nr_agr(), 3);
    EXPECT_EQ(trimmed(iagr, "ARTGRBEZ"), "Artikel 1001") << "taken again though the number is unchanged";
  });
}

}  // namespace
}  // namespace qx::shop::test
