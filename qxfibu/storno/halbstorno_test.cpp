// A reversal that the removal of its journal lines would refuse (the log
// QXSTORNO.TXT not writable, the period locked) must not roll back the open
// items first: every table of the company stays byte for byte as it was
// (apart from the change dates in the table headers).  And the foreign
// totals of a line whose tax lies on the side of a foreign-currency account
// come off exactly as the posting put them on.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "qxfibu/storno/storno_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

std::string lesen(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class HalbStorno : public OhneBuchungen<StornoDemo> {
 protected:
  // Every table and index file of the company folder and its periods, the
  // change date of a table header blanked.
  std::map<std::string, std::string> tabellen() {
    std::map<std::string, std::string> m;
    for (const auto& e : fs::recursive_directory_iterator(path("QX5/FIRMA1"))) {
      if (!e.is_regular_file()) continue;
      std::string ext = e.path().extension().string();
      for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (ext != ".DBF" && ext != ".NTX" && ext != ".DBT") continue;
      std::string b = lesen(e.path());
      if (ext == ".DBF" && b.size() > 4) b[1] = b[2] = b[3] = 0;
      m[fs::relative(e.path(), path("QX5/FIRMA1")).string()] = b;
    }
    return m;
  }
  void gleich(const std::map<std::string, std::string>& vorher) {
    const auto nachher = tabellen();
    for (const auto& [name, b] : vorher) {
      auto it = nachher.find(name);
      ASSERT_NE(it, nachher.end()) << name << " is gone";
      EXPECT_TRUE(it->second == b) << name << " was changed";
    }
    EXPECT_EQ(nachher.size(), vorher.size()) << "tables made";
  }
};

// What makes the removal refuse, set before the reversal is started.
struct Sperre {
  const char* name;
  const char* setzen;
};
const Sperre kSperren[] = {
    {"the log cannot be written", "QxIsDirCreate(cQXLaufwerk + cQXVerzeichniss + \"QXSTORNO.TXT\\\")"},
    {"the period locked", "INFO->(DBSEEK(\"P0202403\"), RLOCK()), INFO->TEXT := \"J\", INFO->(DBUNLOCK())"},
};

class HalbStornoGesperrt : public HalbStorno, public ::testing::WithParamInterface<int> {};

// A split payment of an open and an archived invoice: stor_DS refuses and
// neither item is rolled back or brought back from the archive.
TEST_P(HalbStornoGesperrt, SplitPaymentReversalThatCannotRemoveItsLinesChangesNothing) {
  const std::string kSplit = kOp + ", cBuchArt := \"DS \", cSplitNr := \"START\", cStSH := \" \"";
  {
    const Sperre& s = kSperren[GetParam()];
    SCOPED_TRACE(s.name);
    auto r = eval({kSplit, "EVAL(bItem, \"RECH\", \"D\", \"R\", \"RE-1\", 102, 100, 2, 0, 0, \"\", 0, 0)",
                   "EVAL(bItem, \"ALTR\", \"D\", \"R\", \"RE-2\", 60, 60, 0, 0, 0, \"\", 0, 0)",
                   "cBelNr := \"B-1\", cRechNr := \"\", buchAdd(\"DZ\", \"1200\", \"10000\", 162, \"\", 0, \"Zahlung\", \"\", 0)",
                   "cRechNr := \"RE-1\", buchAdd(\"DA\", \"\", \"\", 100, \"\", 0, \"Zahlung KTO 10000\", \"\", 0)",
                   "buchAdd(\"DS\", \"8736\", \"10000\", 2, \"\", 0, \"Skonto\", \"\", 0)",
                   "cRechNr := \"RE-2\", buchAdd(\"DA\", \"\", \"\", 60, \"\", 0, \"Zahlung KTO 10000\", \"\", 0)",
                   s.setzen});
    ASSERT_EQ(r.size(), 8u) << output_;
    const auto vorher = tabellen();
    // the reversal form copies the booking's lines into the marker table
    r = eval({kSplit,
              "BUCH->(DBEVAL({|| ZWIBUCH->(DBAPPEND()), AEVAL({\"ART\", \"BUCH_ART\", \"SPLITNR\", \"SOLL\", \"HABEN\", "
              "\"BETRAG\", \"FW_BETRAG\", \"FW_KODE\", \"RECH_NR\", \"BEL_NR\", \"BUCH_TEXT\"}, {|f| "
              "ZWIBUCH->(FIELDPUT(FIELDPOS(f), BUCH->(FIELDGET(FIELDPOS(f)))))}), ZWIBUCH->PERIODE := "
              "STR(BUCH->(RECNO()), 6), ZWIBUCH->(DBUNLOCK())}, {|| BUCH_ART == \"DS \" .AND. BEL_NR = \"B-1\"}))",
              "ZWIBUCH->(LASTREC())", "ZWIBUCH->(DBGOTOP()), cSplitnr := ZWIBUCH->SPLITNR, stor_DS()"});
    ASSERT_EQ(r.size(), 4u) << output_;
    EXPECT_EQ(r[2], "4") << output_;
    EXPECT_EQ(r[3], "1") << output_;
    gleich(vorher);
    hledgerPruefen();
  }
}

// An invoice, a payment of an archived invoice and a credit-note offset of
// a payment run: the roll-back refuses and the reversal removes nothing.
TEST_P(HalbStornoGesperrt, ItemRollBackThatCannotRemoveItsLineChangesNothing) {
  struct Fall {
    const char* name;
    const char* buchung;  // posts the line and makes its item
    const char* rueck;    // the roll-back
  };
  const Fall faelle[] = {
      {"invoice",
       "cRechNr := \"RE-20\", cStSH := \"H\", buchAdd(\"DR\", \"10000\", \"8400\", 119, \"3\", 19, \"R\", \"\", 0), nN := BUCH->(RECNO()), "
       "EVAL(bItem, \"RECH\", \"D\", \"R\", \"RE-20\", 119, 0, 0, 0, 0, \"\", 0, 0), SPLIT->(DBAPPEND()), "
       "SPLIT->ART := \"D\", SPLIT->FART := \"R\", SPLIT->NUMMER := \"RE-20\", SPLIT->ST_SCHL := \"3\", "
       "SPLIT->BETRAG := 119, SPLIT->(DBUNLOCK())",
       "Stor_Rech()"},
      {"payment of an archived invoice",
       "cRechNr := \"RE-30\", cStSH := \" \", buchAdd(\"DZ\", \"1200\", \"10000\", 80, \"\", 0, \"Z\", \"\", 0), nN := BUCH->(RECNO()), "
       "EVAL(bItem, \"ALTR\", \"D\", \"R\", \"RE-30\", 80, 80, 0, 0, 0, \"\", 0, 0)",
       "Buch_Zahl()"},
  };
  const Sperre& s = kSperren[GetParam()];
  for (const Fall& f : faelle) {
    {
      SCOPED_TRACE(std::string(f.name) + ", " + s.name);
      auto r = eval({kOp, std::string(f.buchung) + ", nN", s.setzen});
      ASSERT_EQ(r.size(), 3u) << output_;
      const std::string n = r[1];
      const auto vorher = tabellen();
      r = eval({kOp, "BUCH->(DBGOTO(" + n + ")), IF(" + f.rueck + ", EVAL(bStorno), -1)"});
      ASSERT_EQ(r.size(), 2u) << output_;
      EXPECT_EQ(r[1], "-1") << output_;
      gleich(vorher);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(LogAndLock, HalbStornoGesperrt, ::testing::Values(0, 1));

// Adds a numeric field to a table in place (header, record length, a blank
// value in every record), as journals of older companies carry the foreign
// tax amount.
void feldAnhaengen(const fs::path& p, const char* name, int len, int dec) {
  std::string b = lesen(p);
  ASSERT_GT(b.size(), 32u);
  auto u16 = [&](std::size_t o) { return static_cast<unsigned>(static_cast<unsigned char>(b[o])) | static_cast<unsigned>(static_cast<unsigned char>(b[o + 1])) << 8; };
  auto u32 = [&](std::size_t o) { return u16(o) | u16(o + 2) << 16; };
  const unsigned n = u32(4), kopf = u16(8), satz = u16(10);
  std::size_t ende = 32;
  while (ende < kopf && b[ende] != 0x0D) ende += 32;
  ASSERT_LT(ende, kopf);
  std::string d(32, '\0');
  for (std::size_t i = 0; name[i]; ++i) d[i] = name[i];
  d[11] = 'N';
  d[16] = static_cast<char>(len);
  d[17] = static_cast<char>(dec);
  std::string neu = b.substr(0, ende) + d + b.substr(ende, kopf - ende);
  const unsigned kopfNeu = kopf + 32, satzNeu = satz + static_cast<unsigned>(len);
  neu[8] = static_cast<char>(kopfNeu & 0xFF), neu[9] = static_cast<char>(kopfNeu >> 8);
  neu[10] = static_cast<char>(satzNeu & 0xFF), neu[11] = static_cast<char>(satzNeu >> 8);
  for (unsigned i = 0; i < n; ++i) neu += b.substr(kopf + i * satz, satz) + std::string(static_cast<std::size_t>(len), ' ');
  neu += '\x1A';
  std::ofstream(p, std::ios::binary | std::ios::trunc) << neu;
}

// A foreign creditor on the tax side of its line: the posting adds the
// line's whole foreign amount to its foreign totals and the removal takes
// off exactly that, whatever foreign tax the line records.
TEST_F(HalbStorno, ForeignAccountOnTheTaxSideReturnsToItsTotals) {
  feldAnhaengen(path("QX5/FIRMA1/202403/QXBUCH.DBF"), "FW_ST_BETR", 14, 2);
  const char* kFwSummen =
      "cF := \"\", KTOSUM->(DBEVAL({|| cF := cF + TRIM(KONTONR) + \":\" + LTRIM(STR(SOLL, 14, 2)) + \"/\" + "
      "LTRIM(STR(HABEN, 14, 2)) + \"/\" + LTRIM(STR(FW_SOLL, 14, 2)) + \"/\" + LTRIM(STR(FW_HABEN, 14, 2)) + \"/\" + "
      "LTRIM(STR(BEW_ANZ)) + \";\"}, {|| SOLL <> 0 .OR. HABEN <> 0 .OR. FW_SOLL <> 0 .OR. FW_HABEN <> 0 .OR. "
      "BEW_ANZ <> 0})), cF";
  const std::string kStorno = kOp + ", bMark := {|n| ZWIBUCH->(DBAPPEND()), ZWIBUCH->PERIODE := STR(n, 6), "
                                    "ZWIBUCH->(DBUNLOCK()), ZWIBUCH->(RECNO())}";
  auto r = eval({kStorno,
                 // an earlier line of the account, which stays posted
                 "cStSH := \" \", buchAdd(\"ER\", \"3400\", \"70002\", 10, \"\", 0, \"alt\", \"USD\", 13)", kFwSummen,
                 "cStSH := \"H\", buchAdd(\"ER\", \"3400\", \"70002\", 119, \"9\", 19, \"W\", \"USD\", 150), n := "
                 "BUCH->(RECNO()), BUCH->(RLOCK()), BUCH->FW_ST_BETR := 23.95, BUCH->(DBUNLOCK()), BUCH->FW_ST_BETR",
                 kFwSummen, "EVAL(bMark, n) > 0", "ZWIBUCH->(DBGOTOP()), STOR_BUCH()", kFwSummen});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[3], "23.95") << output_;
  // the posting: the whole 150.00 on the creditor's foreign credit side
  const auto p = r[2].find("70002:"), q = r[4].find("70002:");
  ASSERT_NE(p, std::string::npos) << r[2];
  ASSERT_NE(q, std::string::npos) << r[4];
  EXPECT_NE(r[2].find("70002:0.00/10.00/0.00/13.00/1;"), std::string::npos) << r[2];
  EXPECT_NE(r[4].find("70002:0.00/110.00/0.00/163.00/2;"), std::string::npos) << r[4];
  EXPECT_EQ(r[6], "0") << output_;
  EXPECT_EQ(r[7], r[2]) << "totals after the removal\n" << output_;
  hledgerPruefen();
}

}  // namespace
}  // namespace qx::fibu::test
