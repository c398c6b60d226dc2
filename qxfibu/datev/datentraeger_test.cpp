// The booking data file of the classic data carrier, written from records
// put into QXFDATEN by hand and read back by a reader in Python built from
// the layout: 256-byte blocks of at most 250 used bytes and zero fill, the
// 80-byte header record, the booking records, the totals record.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/stamm/definition/definition_testutil.h"

namespace qx::fibu::test {
namespace {

// reader FILE: "blocks=<n>|fill=ok" (every block's bytes after its last
// record zero, none used beyond 250) then one line per record as Python's
// repr of its bytes (records split at "y", the header first).
const char* kLeser = R"PY(
import sys
roh = open(sys.argv[1], 'rb').read()
if len(roh) % 256:
    raise SystemExit('FEHLER Laenge %d' % len(roh))
saetze, fuell = [], 'ok'
for i in range(0, len(roh), 256):
    block = roh[i:i + 256]
    inhalt = block.rstrip(b'\0')
    if len(inhalt) > 250 or b'\0' in inhalt:
        fuell = 'FEHLER Block %d' % (i // 256)
    rest = inhalt
    while rest:
        if rest[:2] == b'\x1d\x18':
            saetze.append(rest[:80]); rest = rest[80:]; continue
        e = rest.index(b'y') + 1
        if rest[e:e + 1] == b'z':
            e += 1
        saetze.append(rest[:e]); rest = rest[e:]
print('blocks=%d|fill=%s' % (len(roh) // 256, fuell))
for s in saetze:
    print(repr(s))
)PY";

class DatevDatentraeger : public DefinitionDemo {
 protected:
  std::vector<std::string> lies(const std::string& datei) {
    const std::filesystem::path skript = path("de.py");
    os::test::writeFile(skript.string(), kLeser);
    std::string out = os::test::shellOutput("/usr/bin/python3 '" + skript.string() + "' '" + datei + "' 2>&1");
    std::vector<std::string> zeilen;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) zeilen.push_back(l);
    return zeilen;
  }
};

// The work tables open, the run values of the file run, DNAME the folder
// DV\ of the company, and bR appending a QXFDATEN record from {field, value}
// pairs.
const std::string kLauf =
    "AEVAL({{'QXFKONTO','FKONTO'},{'QXFDATEN','DATEN'},{'QXFVORL','VORL'}}, {|t| opendbf(t[1], t[2], t[2], .T., '', .F.)}), "
    "FKONTO->(DBGOTOP(), RLOCK()), FKONTO->DNAME := cQXLaufwerk + cQXVerzeichniss + 'DV', QxDirMake(FKONTO->DNAME), "
    "DATEN->(__DBZAP()), nDatAnz := 1, cDtrNr := '001', cAnwendNr := '11', cNameKurz := 'MU', cVerwBerNr := '1234567', "
    "cMandantNr := '12345', cAbrechNr := '240001', cDatumVon := '010324', cDatumBis := '310324', cPrimaPage := '001', "
    "cPasswort := 'ABCD', nRAnzBuch := 0, nRLastBuch := 0, "
    "bR := {|a| DATEN->(DBAPPEND()), AEVAL(a, {|f| DATEN->(FIELDPUT(FIELDPOS(f[1]), f[2]))}), DATEN->(DBUNLOCK()), .T.}, .T.";

const char* kKopf =
    "b'\\x1d\\x18100111MU123456712345240001010324310324001ABCD                                y'";

// No amount: the header and the totals of twelve zeros in one block, the
// last used byte at 94; a record with amount 0 writes nothing.
TEST_F(DatevDatentraeger, WithoutAmountsOneBlockHoldsHeaderAndTotals) {
  auto r = evalM({kLauf, "EVAL(bR, {{'UMSATZ', 0}, {'VORZ', '-'}, {'KONTO', 840}, {'GKONTO', 120}}), DatevRech()",
                  "STR(nRAnzBuch, 2) + STR(nRLastBuch, 4)"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[1], "0");
  EXPECT_EQ(r[2], "\" 1  94\"");
  const auto z = lies(path("QX5/FIRMA1/DV/DE001.").string());
  ASSERT_EQ(z.size(), 3u) << (z.empty() ? "" : z[0]);
  EXPECT_EQ(z[0], "blocks=1|fill=ok");
  EXPECT_EQ(z[2], "b'x000000000000yz'");
}

// The records of the layout: the Miete booking, the receipt number's last
// six digits, the VAT id without blanks padded to 15, the delimiter bytes
// of a text turned into blanks; only minus amounts give the totals "w".
TEST_F(DatevDatentraeger, TheBookingRecordsFollowTheLayout) {
  auto r = evalM({kLauf,
                  "EVAL(bR, {{'UMSATZ', 12.5}, {'VORZ', '-'}, {'GKONTO', 120}, {'BELEGNR', 47}, {'DATUM', '1503'}, "
                  "{'KONTO', 840}, {'TEXT', 'Miete'}})",
                  "EVAL(bR, {{'UMSATZ', 100}, {'VORZ', '-'}, {'GKONTO', 1200}, {'BELEGNR', 1234567}, {'DATUM', '0103'}, "
                  "{'KONTO', 10000}, {'ID_NR', 'DE 123 456 789'}, {'TEXT', 'A' + CHR(30) + 'B' + CHR(186) + 'C'}})",
                  "DatevRech()", "STR(nRAnzBuch, 2) + STR(nRLastBuch, 4)"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[3], "0");
  const auto z = lies(path("QX5/FIRMA1/DV/DE001.").string());
  ASSERT_EQ(z.size(), 5u) << output_;
  EXPECT_EQ(z[0], "blocks=1|fill=ok");
  EXPECT_EQ(z[1], kKopf);
  EXPECT_EQ(z[2], "b'-1250a120b47d1503e840\\x1eMiete\\x1cy'");
  EXPECT_EQ(z[3], "b'-10000a1200b234567d0103e10000\\x1eA B C\\x1c\\xbaDE123456789    \\x1cy'");
  EXPECT_EQ(z[4], "b'w000000011250yz'");
  // 80 + 29 + 54 + 15 bytes used: the last byte at 177
  EXPECT_EQ(r[4], "\" 1 177\"");
}

// A record that would make a block hold more than 250 bytes begins the
// next one; the file is a whole number of blocks.
TEST_F(DatevDatentraeger, ARecordThatDoesNotFitBeginsTheNextBlock) {
  std::string f = "AEVAL(ARRAY(10), {|x, i| EVAL(bR, {{'UMSATZ', i}, {'VORZ', '+'}, {'GKONTO', 1200}, {'DATUM', '0103'}, "
                  "{'KONTO', 8400}, {'TEXT', REPLICATE('T', 20)}})}), DatevRech()";
  auto r = evalM({kLauf, f, "STR(nRAnzBuch, 2) + STR(nRLastBuch, 4)"});
  ASSERT_EQ(r.size(), 3u) << output_;
  const auto z = lies(path("QX5/FIRMA1/DV/DE001.").string());
  ASSERT_GE(z.size(), 13u) << output_;
  EXPECT_EQ(z.back(), "b'x000000005500yz'");
  // the records of 1.00 to 9.00 take 42 bytes, that of 10.00 43: the
  // header and four records fill 248 bytes of block 1, five records 210 of
  // block 2, the last record (253 would be too many) and the totals begin
  // block 3
  EXPECT_EQ(z[0], "blocks=3|fill=ok");
  EXPECT_EQ(r[2], "\" 3  57\"");
}

// A discount of more than six digits of cents is refused before the file
// is made, naming the value; an old file stays as it was.
TEST_F(DatevDatentraeger, ADiscountTooWideIsRefusedAndTheOldFileStays) {
  auto r = evalM({kLauf, "DatevRech()",
                  "EVAL(bR, {{'UMSATZ', 10}, {'SKONTO', 12345.67}, {'VORZ', '+'}, {'GKONTO', 1}, {'DATUM', '0103'}, {'KONTO', 2}}), "
                  "DatevRech()"});
  EXPECT_NE(output_.find("Data width error: SKONTO 1234567 has more than 6 places"), std::string::npos) << output_;
  const auto z = lies(path("QX5/FIRMA1/DV/DE001.").string());
  ASSERT_EQ(z.size(), 3u) << output_;
  EXPECT_EQ(z[2], "b'x000000000000yz'");
}

}  // namespace
}  // namespace qx::fibu::test
