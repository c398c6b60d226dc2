// The attachment export over an attachment table whose contents Python's
// zipfile and base64 make: plain, Base64 with its size or trailer, zipped
// with one or two files, big files, HTML parts, the log, and names and zip
// entries that would leave the target folder.
#include "monitor/email/anhang.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "monitor/kern/monitor_testutil.h"
#include "platform/lang/registry.h"
#include "platform/table/workarea.h"

// (cases leave the trailing fields of a record at their blanks)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace qx::monitor::email::test {
namespace {

using monitor::test::MonitorInstallation;

// Python writes the Base64 text of a zip archive of the (name, bytes)
// pairs, or of plain bytes.
std::string python(const std::string& script) {
  // The script is placed between double quotes on the command line, so scripts passed in may quote
  // with single quotes only.
  std::string out = monitor::test::befehlsAusgabe("/usr/bin/python3 -c \"" + script + "\"");
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}
// The argument is the source text of a Python list of (name, bytes) pairs, pasted into the for
// loop. writestr takes entry names as given, so a case can build an archive whose entry points
// outside the target folder.
std::string zipBase64(const std::string& eintraege) {
  return python("import zipfile,io,base64,sys\nb=io.BytesIO()\nz=zipfile.ZipFile(b,'w')\nfor n,d in " + eintraege +
                ": z.writestr(n,d)\nz.close()\nsys.stdout.write(base64.b64encode(b.getvalue()).decode())");
}
// Takes a Python bytes expression, so values such as 255 never have to pass through the command
// line themselves.
std::string base64(const std::string& pyBytes) {
  return python("import base64,sys\nsys.stdout.write(base64.b64encode(" + pyBytes + ").decode())");
}

class Anhang : public MonitorInstallation {
 protected:
  void SetUp() override {
    MonitorInstallation::SetUp();
    setPublic("cp_sbnr", Value("007"));
    setPublic("cp_sbname", Value("Buchhaltung"));
    setPublic("cQXTemp", Value("C:\\QX5\\TEMP\\"));
    // BIG-DIR is written without a closing backslash and E1_AnhangExport adds none before the file
    // name, so the GROSS.BIN case also needs INIFindBS and mitLaufwerk to supply it.
    setPublic("aINIFirma", INIRead("[PARAMETER]\r\nADS=\"OFF\"\r\n[EMAIL]\r\nBIG-DIR=\"K:\\QX5\\BIG\"\r\n"));
    std::filesystem::create_directories(native("k/QX5/BIG"));
    std::filesystem::create_directories(native("k/QX5/AUS"));
    table::createTable("K:\\QX5\\ANHANG.DBF", {{"FNAME", 'C', 60, 0},
                                               {"FANHANG", 'M', 10, 0},
                                               {"FBIG", 'C', 60, 0},
                                               {"FZIP", 'C', 1, 0},
                                               {"FBASE64", 'C', 1, 0},
                                               {"FSIZE", 'N', 10, 0},
                                               {"FLOG", 'M', 10, 0}});
  }
  // An immutable file cannot be deleted, so the flag comes off before the base class tears down.
  // Doing it here also covers a test body that a failed ASSERT left early.
  void TearDown() override {
    if (!immutable_.empty()) std::system(("chattr -i " + immutable_).c_str());
    MonitorInstallation::TearDown();
  }
  // The cases fill this by position: after name and content come the big-file name, the zip flag,
  // the Base64 flag and the size.
  struct Satz {
    std::string name, inhalt, big = {}, zip = {}, b64 = {};
    double size = 0;
  };
  // Fills the table under an alias of its own and closes it again, so that a test or the export
  // can open it as ATTACH afterwards.
  void fuelle(const std::vector<Satz>& saetze) {
    table::WorkArea* a = table::useArea(true, "", "K:\\QX5\\ANHANG.DBF", "ANFUELLEN", true);
    for (const Satz& s : saetze) {
      a->append();
      a->put("FNAME", Value(s.name));
      a->put("FANHANG", Value(s.inhalt));
      a->put("FBIG", Value(s.big));
      a->put("FZIP", Value(s.zip));
      a->put("FBASE64", Value(s.b64));
      a->put("FSIZE", Value(s.size));
      a->unlock();
    }
    table::closeArea();
  }
  // ATTACH is the alias E1_AnhangExport falls back to when it is given none.
  table::WorkArea* oeffne() { return table::useArea(true, "", "K:\\QX5\\ANHANG.DBF", "ATTACH", true); }
  // The marker keeps a missing file apart from an empty one in a failed comparison.
  std::string datei(const std::string& rel) { return has(rel) ? read(rel) : std::string("<fehlt>"); }
  std::string immutable_;
};

TEST_F(Anhang, EachKindOfRecordBecomesItsFile) {
  // Ten bytes, "0123456789"; with FSIZE 7 the export cuts them to "0123456". The next value is
  // used with FSIZE 0, so there the three trailer bytes decide: ten bytes shrink to the seven of
  // "ABCDEFG".
  const std::string zehn = base64("bytes(range(48,58))");
  const std::string mitTrailer = base64("b'ABCDEFG' + bytes([255,78,255])");
  QxStrfile("grosser Inhalt", "K:\\QX5\\BIG\\B1.BIN", false);
  struct Fall {
    Satz satz;
    const char* ergebnis;  // relative to k/QX5/AUS, "" for none
    const char* inhalt;
  };
  // REPORT.PDF carries size 99 although its archive has 123 bytes: cutting a zipped record to
  // FSIZE would destroy the archive. Its single entry X.TMP must also end up under the record's
  // name. HTML-ORI-MAIL.HTML loses both prefixes, one after the other. The cases with an empty
  // result are refused for the record name, the FBIG name or the name inside the archive.
  const std::vector<Fall> faelle = {
      {{"BRIEF.TXT", "Sehr geehrte Damen"}, "BRIEF.TXT", "Sehr geehrte Damen"},
      {{"ZEHN.BIN", zehn, "", "", "J", 7}, "ZEHN.BIN", "0123456"},
      {{"TRAILER.BIN", mitTrailer, "", "", "J", 0}, "TRAILER.BIN", "ABCDEFG"},
      {{"REPORT.PDF", zipBase64("[('X.TMP', b'%PDF-1.4 Inhalt')]"), "", "J", "J", 99}, "REPORT.PDF", "%PDF-1.4 Inhalt"},
      {{"HTML-ORI-MAIL.HTML", "<html></html>"}, "MAIL.HTML", "<html></html>"},
      {{"Unterordner\\NAME.TXT", "nur der Name"}, "NAME.TXT", "nur der Name"},
      {{"GROSS.BIN", "", "B1.BIN"}, "GROSS.BIN", "grosser Inhalt"},
      {{"", "nichts"}, "", ""},
      {{"..\\..\\BOESE.TXT", "boese"}, "", ""},
      {{"C:\\BOESE.TXT", "boese"}, "", ""},
      {{"BIG.TXT", "", "..\\QXMO_DBI.DBF"}, "", ""},
      {{"ENTRY.TXT", zipBase64("[('../../BOESE.TXT', b'boese')]"), "", "J", "J"}, "", ""},
  };
  std::vector<Satz> saetze;
  for (const Fall& f : faelle) saetze.push_back(f.satz);
  fuelle(saetze);
  table::WorkArea* a = oeffne();
  a->goTop();
  for (const Fall& f : faelle) {
    // The export reads the current record, so table and case list must advance together, also
    // after a refused record.
    const std::string r = E1_AnhangExport("K:\\QX5\\AUS", false);
    EXPECT_EQ(r, *f.ergebnis ? "K:\\QX5\\AUS\\" + std::string(f.ergebnis) : "") << f.satz.name;
    if (*f.ergebnis) {
      EXPECT_EQ(datei("k/QX5/AUS/" + std::string(f.ergebnis)), f.inhalt) << f.satz.name;
    }
    a->skip(1);
  }
  // Two levels above K:\QX5\AUS is the root of K:, one level is K:\QX5, and the absolute name
  // points at the root of C:.
  EXPECT_FALSE(has("k/BOESE.TXT"));
  EXPECT_FALSE(has("k/QX5/BOESE.TXT"));
  EXPECT_FALSE(has("c/BOESE.TXT"));
  // The temporary archives are gone.
  int rest = 0;
  // Both zipped records pass through an archive in cQXTemp, which has to be deleted after a failed
  // unpacking too, as with ENTRY.TXT.
  for (const auto& e : std::filesystem::directory_iterator(native("c/QX5/TEMP")))
    rest += e.path().extension() == ".ZIP" ? 1 : 0;
  EXPECT_EQ(rest, 0);
}

TEST_F(Anhang, AnArchiveOfTwoFilesKeepsTheirNamesAndEachLoggedExportAddsOneLine) {
  fuelle({{"PAKET.ZIP", zipBase64("[('A.TXT', b'a'), ('B.TXT', b'bb')]"), "", "J", "J"}});
  table::WorkArea* a = oeffne();
  a->goTop();
  // No file PAKET.ZIP is ever written; the path only reports success. Because it is missing, the
  // export makes the folder and unpacks a second time, so unpacking must tolerate files that
  // already exist. The omitted arguments mean logging on and alias ATTACH.
  EXPECT_EQ(lang::eval("E1_AnhangExport('K:\\QX5\\AUS\\')").text(), "K:\\QX5\\AUS\\PAKET.ZIP");
  EXPECT_EQ(datei("k/QX5/AUS/A.TXT"), "a");
  EXPECT_EQ(datei("k/QX5/AUS/B.TXT"), "bb");
  EXPECT_EQ(a->get("FLOG").text(), "16.12.2026 08:00 007 Buchhaltung\r\n");
  // One minute on, so the second line reads 08:01 and shows that the log is appended to, not
  // replaced.
  clock_.advance(60000);
  lang::eval("E1_AnhangExport('K:\\QX5\\AUS', .T., 'ATTACH')");
  EXPECT_EQ(a->get("FLOG").text(), "16.12.2026 08:00 007 Buchhaltung\r\n16.12.2026 08:01 007 Buchhaltung\r\n");
}

TEST_F(Anhang, AFileThatCannotBeWrittenIsNotExported) {
  fuelle({{"GESPERRT.TXT", "x"}});
  // The target folder's place is taken by a file: nothing can be written.
  QxStrfile("kein Ordner", "K:\\QX5\\BELEGT", false);
  table::WorkArea* a = oeffne();
  a->goTop();
  EXPECT_EQ(E1_AnhangExport("K:\\QX5\\BELEGT", true), "");
  EXPECT_EQ(a->get("FLOG").text(), "") << "no log line for an export that did not happen";
  // Watch_AnhangExportAlle opens the table itself under ATTACH, so the test's own area has to go
  // first.
  table::closeAll();
  Value files;
  std::string liste, html;
  EXPECT_FALSE(Watch_AnhangExportAlle("K:\\QX5\\ANHANG.DBF", "K:\\QX5\\BELEGT", files, liste, html));
  EXPECT_TRUE(files.arr().items.empty());
}

TEST_F(Anhang, AllRecordsOfAnHtmlMailWithItsPartsInTheirOwnFolder) {
  fuelle({{"RECHNUNG.PDF", "pdf"},
          {"HTML-QXBODYTEXT.HTML", "<html><img src=logo.png></html>"},
          {"HTML-LOGO.PNG", "png"},
          {"HTML-ORI-ORIGINAL.HTML", "roh"},
          {"HTML-HEADER-INFO.TXT", "kopf"},
          {"QXEMAILINFO.INI", "[INFO]"},
          {"", "leer"},
          {"ANLAGE.TXT", "text"}});
  // The first HTML folder cannot be emptied: its file is immutable.
  std::filesystem::create_directories(native("k/QX5/AUS/HTML"));
  QxStrfile("alt", "K:\\QX5\\AUS\\HTML\\ALT.TXT", false);
  immutable_ = native("k/QX5/AUS/HTML/ALT.TXT");
  // Setting the flag can fail, depending on rights and file system. The test then expects the
  // plain HTML folder instead of HTML1.
  const bool fest = std::system(("chattr +i " + immutable_ + " 2>/dev/null").c_str()) == 0;
  if (!fest) immutable_.clear();
  Value files;
  std::string liste, html = "unveraendert";
  // Four of the eight records are skipped by name, and a skipped record does not turn the result
  // false.
  ASSERT_TRUE(Watch_AnhangExportAlle("K:\\QX5\\ANHANG.DBF", "K:\\QX5\\AUS", files, liste, html, "C:\\QX5\\TEMP\\"));
  // With the immutable file, emptying HTML leaves something behind, so the search moves on to
  // HTML1 and stops there.
  const std::string h = fest ? "K:\\QX5\\AUS\\HTML1" : "K:\\QX5\\AUS\\HTML";
  EXPECT_EQ(html, h);
  // Four files are written but three listed: the body text goes to the HTML folder without being
  // reported as an attachment.
  EXPECT_EQ(liste, "K:\\QX5\\AUS\\RECHNUNG.PDF," + h + "\\LOGO.PNG,K:\\QX5\\AUS\\ANLAGE.TXT");
  ASSERT_EQ(files.arr().items.size(), 3u);
  EXPECT_EQ(files.arr().items[1].text(), h + "\\LOGO.PNG");
  EXPECT_EQ(datei(fest ? "k/QX5/AUS/HTML1/QXBODYTEXT.HTML" : "k/QX5/AUS/HTML/QXBODYTEXT.HTML"),
            "<html><img src=logo.png></html>");
  EXPECT_FALSE(has("k/QX5/AUS/ORIGINAL.HTML"));
  EXPECT_FALSE(has("k/QX5/AUS/HEADER-INFO.TXT"));
  EXPECT_FALSE(has("k/QX5/AUS/QXEMAILINFO.INI"));
  EXPECT_EQ(table::areaByAlias("ATTACH"), nullptr);
  // The run writes no log lines.
  table::WorkArea* a = oeffne();
  for (a->goTop(); !a->eof(); a->skip(1)) EXPECT_EQ(a->get("FLOG").text(), "");
  table::closeAll();
  // A table that is not there: false, nothing listed.
  const Value r = lang::eval("aF := {'x'}, cF := 'y', Watch_AnhangExportAlle('K:\\QX5\\FEHLT.DBF', 'K:\\QX5\\AUS', , "
                             "@aF, @cF)");
  // aF and cF start filled to show that a failed call still overwrites them with empty values. The
  // gap in the call is the third argument, which the registered function does not read.
  EXPECT_TRUE(r.isLogical() && !r.logical());
  EXPECT_EQ(lang::eval("LEN(aF)").asInt(), 0);
  EXPECT_EQ(lang::eval("cF").text(), "");
}

}  // namespace
}  // namespace qx::monitor::email::test

#pragma GCC diagnostic pop
