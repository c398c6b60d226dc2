// The booking data file of the classic data carrier, written from records
// put into QXFDATEN by hand and read back by a reader in Python built from
// the layout: 256-byte blocks of at most 250 used bytes and zero fill, the
// 80-byte header record, the booking records, the totals record.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/lang/error.h"
#include "platform/os/os_testutil.h"
#include "qxfibu/datev/klassisch.h"
#include "qxfibu/stamm/definition/definition_testutil.h"

namespace qx::fibu::test {
namespace {

// reader FILE (a booking or a master data file): "blocks=<n>|fill=ok" (every block's bytes after its last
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
            n = 65 if rest[6:8] == b'13' and rest[64:65] == b'y' else 80
            saetze.append(rest[:n]); rest = rest[n:]; continue
        if rest == b'z':
            saetze.append(rest); break
        e = rest.index(b'y') + 1
        if rest[e:e + 1] == b'z':
            e += 1
        saetze.append(rest[:e]); rest = rest[e:]
print('blocks=%d|fill=%s' % (len(roh) // 256, fuell))
for s in saetze:
    print(repr(s))
)PY";

// The lines a reader script prints for a file.
class DatevLeser : public DefinitionDemo {
 protected:
  std::vector<std::string> leser(const char* name, const char* skriptText, const std::string& datei) {
    const std::filesystem::path skript = path(name);
    os::test::writeFile(skript.string(), skriptText);
    std::string out = os::test::shellOutput("/usr/bin/python3 '" + skript.string() + "' '" + datei + "' 2>&1");
    std::vector<std::string> zeilen;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) zeilen.push_back(l);
    return zeilen;
  }
};

class DatevDatentraeger : public DatevLeser {
 protected:
  std::vector<std::string> lies(const std::string& datei) { return leser("de.py", kLeser, datei); }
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

namespace qx::fibu::test {
namespace {

// reader DV01: the label record as "<carrier, blanks, consultant, name,
// restart>|files=<count>,<last>", then per control record its texts with
// the 2-byte counts read as numbers, and "ok" when the data file it names
// (DE<nnn>. beside it) has the counted blocks, its last used byte where the
// record says, and a header record of the same application number.
const char* kSteuerLeser = R"PY(
import os, struct, sys
roh = open(sys.argv[1], 'rb').read()
zahl = lambda b: struct.unpack('<h', b)[0]
if len(roh) % 64:
    raise SystemExit('FEHLER Laenge %d' % len(roh))
k = roh[:64]
if k[27:] != b' ' * 37:
    raise SystemExit('FEHLER Kennsatz %r' % k)
print('%s|files=%d,%d' % (k[:23].decode('cp850'), zahl(k[23:25]), zahl(k[25:27])))
if zahl(k[23:25]) != len(roh) // 64 - 1:
    print('FEHLER Anzahl')
for i in range(64, len(roh), 64):
    r = roh[i:i + 64]
    nr, bl, last, seite = zahl(r[1:3]), zahl(r[48:50]), zahl(r[50:52]), zahl(r[52:54])
    de = os.path.join(os.path.dirname(sys.argv[1]), 'DE%03d.' % nr)
    pruef = 'fehlt'
    if os.path.exists(de):
        d = open(de, 'rb').read()
        ende = d[-256:].rstrip(b'\0')
        pruef = 'ok' if (len(d) == bl * 256 and len(ende) - 1 == last and d[:2] == b'\x1d\x18'
                         and d[6:8] == r[3:5]) else 'FEHLER %d %d' % (len(d), len(ende) - 1)
    print('%s|%d|%s|%d|%d|%d|%s|%s' % (r[0:1].decode(), nr, r[3:48].decode('cp850'), bl, last, seite,
                                      r[54:64].decode(), pruef))
)PY";

class DatevSteuerdatei : public DatevLeser {
 protected:
  std::vector<std::string> liesDatei(const std::string& name) {
    return leser("de.py", kLeser, path("QX5/FIRMA1/DV/" + name).string());
  }
  std::vector<std::string> lies() { return leser("dv.py", kSteuerLeser, path("QX5/FIRMA1/DV/DV01.").string()); }
  bool da(const char* name) { return std::filesystem::exists(path(std::string("QX5/FIRMA1/DV/") + name)); }
};

// The work tables open as the window has them, DNAME the folder DV\ of
// the company, QXFDATEN with two bookings; bV sets a header value, bR
// appends a QXFDATEN record; cE runs the carrier and gives the dialogs
// and DATEV.
const std::string kTraeger =
    "AEVAL({{'QXFKONTO','FKONTO'},{'QXFDATEN','DATEN'},{'QXFTXT','TXT'},{'QXFVORL','VORL'}}, "
    "{|t| opendbf(t[1], t[2], t[2], .T., '', .F.)}), "
    "FKONTO->(DBGOTOP(), RLOCK()), FKONTO->DNAME := cQXLaufwerk + cQXVerzeichniss + 'DV', FKONTO->(DBUNLOCK()), "
    "QxDirMake(FKONTO->DNAME), DATEN->(__DBZAP()), "
    "bV := {|c, v| VORL->(DBGOTOP(), RLOCK()), VORL->(FIELDPUT(FIELDPOS(c), v)), VORL->(DBUNLOCK()), .T.}, "
    "bR := {|a| DATEN->(DBAPPEND()), AEVAL(a, {|f| DATEN->(FIELDPUT(FIELDPOS(f[1]), f[2]))}), DATEN->(DBUNLOCK()), .T.}, "
    "EVAL(bR, {{'UMSATZ', 12.5}, {'VORZ', '-'}, {'GKONTO', 120}, {'DATUM', '1502'}, {'KONTO', 840}}), "
    "EVAL(bR, {{'UMSATZ', 100}, {'VORZ', '+'}, {'GKONTO', 1200}, {'DATUM', '2902'}, {'KONTO', 8400}}), "
    "EVAL(bV, 'PER_MONAT', 2), EVAL(bV, 'DTRNR', '7'), EVAL(bV, 'DATEV', ' '), "
    "bE := {|a| GuiTestScript(a), DatevDatenErstellen(), Variable2Text(GuiTestLog()) + '|' + VORL->DATEV}, .T.";

// Booking data only (ART "R"), February 2024: DE001 and DV01 with one
// control record naming it, the dates 010224 to 290224, the carrier
// number padded; the header marked, "FI DATEV OK" shown.  A second run
// writes the same carrier again.
TEST_F(DatevSteuerdatei, BookingDataGiveDE001AndAControlRecordThatDescribesIt) {
  auto r = evalM({kTraeger, "EVAL(bE, {'J', 13})", "EVAL(bE, {'J', 13})"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[1], "'{\"QXMENU: FI DATEV START\",\"Datev-Datei\",\"QXMENU: FI DATEV OK\"}|J'");
  const auto z = lies();
  ASSERT_EQ(z.size(), 2u) << (z.empty() ? output_ : z[0]);
  EXPECT_EQ(z[0], "7     1234567Muster    |files=1,1");
  EXPECT_EQ(z[1], "V|1|11MU1234567123452400010000010224290224001ABCD|1|135|1|         1|ok");
  EXPECT_FALSE(da("DE002."));
}

// The kinds of files: none chosen gives DV01 with the label record alone;
// booking data chosen while QXFDATEN is empty gives "FI DATEV BUCH" and no
// file; the start refused writes nothing; master data chosen while the
// merchandise customer table cannot be opened end with a message before
// the start question.  DATEV stays as it was but for the
// first.
TEST_F(DatevSteuerdatei, NoKindOnlyTheLabelAndRefusalsWriteNothing) {
  auto r = evalM({kTraeger, "EVAL(bV, 'ART', ' '), EVAL(bE, {'J', 13})",
                  "FERASE(TRIM(FKONTO->DNAME) + '\\DV01.'), EVAL(bV, 'DATEV', ' '), EVAL(bV, 'ART', 'R'), "
                  "DATEN->(__DBZAP()), EVAL(bE, {13})",
                  "EVAL(bR, {{'UMSATZ', 1}, {'VORZ', '+'}, {'GKONTO', 1}, {'DATUM', '0102'}, {'KONTO', 2}}), "
                  "EVAL(bE, {'N'}) + STR(DATEN->(LASTREC()), 2)",
                  "FERASE(DirDbf('QXKUNDE') + 'QXKUNDE.DBF'), EVAL(bV, 'ART', 'RT'), TXT->(DBAPPEND()), "
                  "TXT->KONTO := 10000, TXT->(DBUNLOCK()), EVAL(bE, {13})"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[1], "'{\"QXMENU: FI DATEV START\",\"QXMENU: FI DATEV OK\"}|J'");
  EXPECT_EQ(r[2], "'{\"QXMENU: FI DATEV BUCH\"}| '");
  EXPECT_EQ(r[3], "'{\"QXMENU: FI DATEV START\"}|  1'");
  EXPECT_NE(r[4].find("QXKUNDE konnte nicht ge"), std::string::npos) << r[4];
  EXPECT_EQ(r[4].find("FI DATEV START"), std::string::npos) << r[4];
  EXPECT_EQ(output_.find("FI DATEV START", output_.find("|  1'")), std::string::npos) << output_;
  EXPECT_FALSE(da("DV01.")) << output_;
  EXPECT_FALSE(da("DE001."));
}

// Only the label record when no kind is chosen: both counts 0.
TEST_F(DatevSteuerdatei, WithoutKindsTheLabelCountsNoFile) {
  auto r = evalM({kTraeger, "EVAL(bV, 'ART', 'X'), EVAL(bE, {'J', 13})"});
  ASSERT_EQ(r.size(), 2u) << output_;
  const auto z = lies();
  ASSERT_EQ(z.size(), 1u) << output_;
  EXPECT_EQ(z[0], "7     1234567Muster    |files=0,0");
}

// A booking file refused (a discount too wide) or a folder that cannot be
// written: the control file of the earlier run is gone, none is written,
// the header record is not marked.
TEST_F(DatevSteuerdatei, AFailedDataFileLeavesNoControlFileAndNoMark) {
  auto r = evalM({kTraeger, "EVAL(bE, {'J', 13})",
                  "EVAL(bV, 'DATEV', ' '), DATEN->(DBGOTOP(), RLOCK()), DATEN->SKONTO := 12345.67, DATEN->(DBUNLOCK()), "
                  "EVAL(bE, {'J', 13})",
                  "VORL->DATEV + IIF(FILE(TRIM(FKONTO->DNAME) + '\\DV01.'), 'da', 'weg')",
                  "FKONTO->(RLOCK()), FKONTO->DNAME := cQXLaufwerk + cQXVerzeichniss + 'NICHTDA\\X', "
                  "DATEN->(RLOCK()), DATEN->SKONTO := 0, EVAL(bE, {'J', 13})"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_NE(output_.find("Data width error: SKONTO 1234567 has more than 6 places"), std::string::npos) << output_;
  EXPECT_EQ(r[3], "\" weg\"");
  // (the log holds the refused run's dialogs too)
  EXPECT_EQ(r[4].substr(r[4].size() - 26), "\"QXMENU: FI DATEV DOS\"}| '") << r[4];
  EXPECT_FALSE(da("DV01.")) << output_;
}

// The customers of the master data: the merchandise customer table made
// anew (its one definition) and open as KUNDE, with a customer of every field
// (second name longer than 20, PO box but no street), one without a search
// code, one with a name only; QXFTXT names them, one with account 0 and one
// a customer that is not there.
const std::string kKunden =
    "QxFibuTabelle('QXKUNDE', DirDbf('QXKUNDE'), .T.), opendbf('QXKUNDE', 'KUNDE'), "
    "bK := {|a| KUNDE->(DBAPPEND()), AEVAL(a, {|f| KUNDE->(FIELDPUT(FIELDPOS(f[1]), f[2]))}), .T.}, "
    "EVAL(bK, {{'SUCHKODE', 'MUELLER'}, {'NAME1', 'Mueller GmbH'}, {'NAME2', 'Abteilung Einkauf Nord XY'}, "
    "{'POSTFACH', 'Fach 12'}, {'PLZ', '10115'}, {'ORT', 'Berlin'}, {'BANKNAME', 'Bank'}, {'KONTONR', '123'}, "
    "{'BLZ', '10010010'}}), EVAL(bK, {{'NAME1', 'Ohne Suchkode'}}), EVAL(bK, {{'SUCHKODE', 'LEER'}, {'NAME1', 'Leer'}}), "
    "TXT->(__DBZAP()), bT := {|k, n, j| TXT->(DBAPPEND()), TXT->KNR := k, TXT->KONTO := n, TXT->NEU_JN := j, .T.}, "
    "EVAL(bT, '1', 10000, 'J'), EVAL(bT, '2', 10001, 'N'), EVAL(bT, '3', 0, 'N'), EVAL(bT, '9', 10009, 'N'), "
    "EVAL(bT, '3', 10002, 'N')";

// Both kinds: DE001 the master data, DE002 the bookings, DV01 with the
// master data's control record first (application 13, 0189 + 01); only
// the chosen customers' field records.  Then a list whose accounts all
// are skipped: the header and the end mark, the last byte at 65.
TEST_F(DatevSteuerdatei, MasterDataComeFirstAsDE001AndTheControlFileDescribesBoth) {
  auto r = evalM({kTraeger, kKunden, "EVAL(bV, 'ART', 'RT'), EVAL(bE, {'J', 13})"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[2], "'{\"QXMENU: FI DATEV START\",\"Datev-Datei\",\"QXMENU: FI DATEV OK\"}|J'");
  const auto z = lies();
  ASSERT_EQ(z.size(), 3u) << (z.empty() ? output_ : z[0]);
  EXPECT_EQ(z[0], "7     1234567Muster    |files=2,2");
  // 65 + 145 + 38 bytes in block 1; town record of the second and "z" in block 2
  EXPECT_EQ(z[1], "V|1|13MU1234567123450189010000            001ABCD|2|7|1|         1|ok");
  EXPECT_EQ(z[2].substr(0, 4), "V|2|");
  EXPECT_EQ(z[2].substr(z[2].size() - 3), "|ok");
  const auto m = liesDatei("DE001.");
  const std::vector<std::string> soll = {
      "blocks=2|fill=ok",
      "b'\\x1d\\x1817  13MU123456712345018901ABCD                                y'",
      "b't101\\x1e1\\x1cy'", "b't102\\x1e10000\\x1cy'", "b't103\\x1eMueller GmbH\\x1cy'",
      "b't203\\x1eAbteilung Einkauf No\\x1cy'", "b't108\\x1eFach 12\\x1cy'", "b't106\\x1e10115\\x1cy'",
      "b't107\\x1eBerlin\\x1cy'", "b't130\\x1eBank\\x1cy'", "b't132\\x1e123\\x1cy'",
      "b't133\\x1e10010010\\x1cy'", "b't101\\x1e2\\x1cy'", "b't102\\x1e10002\\x1cy'",
      "b't103\\x1eLeer\\x1cy'", "b't106\\x1e\\x1cy'", "b't107\\x1e\\x1cyz'"};
  EXPECT_EQ(m, soll) << output_;
  r = evalM({kTraeger, "EVAL(bV, 'ART', 'T'), opendbf('QXKUNDE', 'KUNDE'), TXT->(__DBZAP(), DBAPPEND()), TXT->KNR := '2', TXT->KONTO := 10001, TXT->(DBAPPEND()), "
             "TXT->KNR := '1', TXT->KONTO := 0, TXT->(DBUNLOCK()), EVAL(bE, {'J', 13})"});
  ASSERT_EQ(r.size(), 2u) << output_;
  const auto z2 = lies();
  ASSERT_EQ(z2.size(), 2u) << output_;
  EXPECT_EQ(z2[0], "7     1234567Muster    |files=1,1");
  EXPECT_EQ(z2[1], "V|1|13MU1234567123450189010000            001ABCD|1|65|1|         1|ok");
}

// A negative client number is refused before the start question.
TEST_F(DatevSteuerdatei, AValueWiderThanItsPlaceIsRefusedBeforeTheStart) {
  auto r = evalM({kTraeger, "VORL->(RLOCK()), VORL->MANNR := -1234, VORL->(DBUNLOCK()), EVAL(bE, {'J', 13})",
                  "Variable2Text(GuiTestLog())"});
  EXPECT_NE(output_.find("Data width error: MANNR -1234 is below 0"), std::string::npos) << output_;
  EXPECT_EQ(r.size() > 2 ? r[2] : "", "\"{}\"") << output_;
  EXPECT_FALSE(da("DV01."));
}

// A data file of more blocks than the control file's 2-byte count holds is
// refused; one of 32767 blocks passes.
TEST_F(DatevSteuerdatei, MoreThan32767BlocksAreRefused) {
  fibu::datev::Blockfolge b;
  const std::string satz(200, 'a');
  for (int i = 0; i < 32767; ++i) b.satz(satz);
  EXPECT_EQ(b.bloecke(), 32767);
  EXPECT_NO_THROW(fibu::datev::blockGrenze(b, "DE001."));
  b.satz(satz);
  EXPECT_THROW(fibu::datev::blockGrenze(b, "DE001."), lang::RuntimeError);
}

}  // namespace
}  // namespace qx::fibu::test
