// The directory copies against a real server on loopback.
#include "basics/function/socket/verzeichnis.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "basics/function/helpers/filetime.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/socket/socket_server_testutil.h"

namespace qx::socket {
namespace {

namespace fs = std::filesystem;
using lang::Value;

// Each row is one element, the year to use and the wanted path. For 2024, VVVJ becomes 2021, three
// years back.
TEST(KopierElement, YearsAndComputedPaths) {
  lang::PrivateScope scope;
  // The computed element below reads cTeil by name, so it has to exist as a variable before
  // kopierElement evaluates the text.
  lang::declarePrivate("cTeil", Value("X"));
  struct Fall {
    const char* element;
    int year;
    const char* want;
  };
  // The rows pin the edge cases: two placeholders side by side are both replaced, and a year below
  // 1000 is padded to four digits (999 gives 0999). The computed row joins "D\", the X of cTeil
  // and STR(3,1) to D\X3.
  for (const Fall& f : {Fall{"A\\UMS_JJJJ.DBF", 2024, "A\\UMS_2024.DBF"}, Fall{"VVVJ\\*.*", 2024, "2021\\*.*"},
                        Fall{"JJJJ_VJJJ_VVJJ_VVVJ", 2024, "2024_2023_2022_2021"}, Fall{"JJJJJJJJ", 2024, "20242024"},
                        Fall{"JJJJ", 999, "0999"}, Fall{"\"D\\\"+cTeil+STR(3,1)", 2024, "D\\X3"},
                        // A leading quote without a call stays as it is.
                        Fall{"\"D\\JJJJ", 2024, "\"D\\2024"}}) {
    EXPECT_EQ(kopierElement(f.element, f.year), f.want) << f.element;
  }
}

// LwTausch takes drive and folder from variables, so every row sets cQXVerzeichniss anew before
// the call. Lower case is raised before the search, FIRMA1 is replaced wherever it occurs, and a
// folder of FIRMA2 keeps its number.
TEST(KopierElement, OtherCompanysFolder) {
  lang::PrivateScope scope;
  lang::declarePrivate("cQXLaufwerk", Value("K:"));
  struct Fall {
    const char* dir;
    const char* firma;
    const char* want;
  };
  for (const Fall& f : {Fall{"\\qx5\\firma1\\", "3", "K:\\QX5\\FIRMA3\\"}, Fall{"\\QX5\\FIRMA1\\FIRMA1\\", "12", "K:\\QX5\\FIRMA12\\FIRMA12\\"},
                        Fall{"\\daten\\firma2\\", "3", "K:\\DATEN\\FIRMA2\\"}}) {
    lang::declarePrivate("cQXVerzeichniss", Value(f.dir));
    EXPECT_EQ(LwTausch(f.firma), f.want) << f.dir;
  }
}

class Verzeichnis : public sockettest::MitServer {
 protected:
  // A log's lines with their leading date and time replaced by "T".
  static std::string ohneZeit(const std::string& log) {
    // Only a stamp at the start of a line is replaced, and $1 puts back the line break that the
    // pattern consumed. What remains can be compared as fixed text whatever the time of the run.
    return std::regex_replace(log, std::regex(R"((^|\n)\d\d\.\d\d\.\d{4} \d\d:\d\d )"), "$1T ");
  }
};

TEST_F(Verzeichnis, FetchingFoldersWritesBothLogs) {
  fs::create_directories(native("k/QX5/FIRMA1/D"));
  // The 200000 bytes make the total show as 0.2 Mb; with B.DBF's single byte alone it would round
  // to 0.0.
  write("k/QX5/FIRMA1/D/A.DBF", std::string(200000, 'a'));
  write("k/QX5/FIRMA1/D/B.DBF", "b");
  write("k/QX5/CARGO/SERVER.LOG", "alt\r\n");
  write("c/QX5/TEMP/COPY.LOG", "gestern\r\n");
  // The file was written just now, so it has to be dated back for the fetch to take it as a log of
  // an earlier day and drop "gestern".
  ASSERT_TRUE(QxFileTimeStamp("C:\\QX5\\TEMP\\COPY.LOG", "01.01.2020", "10:00:00"));
  // The server has no folder E. Its element counts as 0 of 0 and is logged as ok, so the run goes
  // on to the total.
  const Value list = Value::array({Value("D\\*.DBF"), Value("E\\*.DBF")});
  EXPECT_EQ(SocketDateiCopyFrom(list, "K:\\QX5\\FIRMA1\\", "C:\\QX5\\TEMP\\", "C:\\QX5\\TEMP\\COPY.LOG",
                                "K:\\QX5\\CARGO\\SERVER.LOG", ""),
            "");
  EXPECT_EQ(sha("c/QX5/TEMP/D/A.DBF"), sha("k/QX5/FIRMA1/D/A.DBF"));
  EXPECT_EQ(read("c/QX5/TEMP/D/B.DBF"), "b");
  // A log of an earlier day starts anew, here and on the server.
  EXPECT_EQ(ohneZeit(read("c/QX5/TEMP/COPY.LOG")),
            "T Start\r\n"
            "T D\\*.DBF ok 2 von 2 Byte 0.2 kopiert\r\n"
            "T E\\*.DBF ok 0 von 0 Byte 0.0 kopiert\r\n"
            "T Gesamtanzahl Kopie 2 von 2 Dateie(n) 0.2 Mb\r\n");
  // The server's log has its newest entry on top: the total comes first, then E, then D, although
  // D was fetched before E.
  EXPECT_EQ(ohneZeit(read("k/QX5/CARGO/SERVER.LOG")),
            "T ERFOLGREICH KOPIERTGesamtanzahl Kopie 2 von 2 Dateie(n) 0.2 Mb\r\n\r\n"
            "T E\\*.DBF 0 von 0 kopiert\r\n"
            "T D\\*.DBF 2 von 2 kopiert\r\n");

  // Again on the same day: both logs go on, nothing travels, and a run that
  // copied no megabyte writes no success line on the server.
  SocketDateiCopyFrom(list, "K:\\QX5\\FIRMA1\\", "C:\\QX5\\TEMP\\", "C:\\QX5\\TEMP\\COPY.LOG",
                      "K:\\QX5\\CARGO\\SERVER.LOG", "");
  // The first run's total followed directly by a second Start shows that the local log was
  // appended to. D now reads 0 of 2 because both files are already here.
  const std::string local = ohneZeit(read("c/QX5/TEMP/COPY.LOG"));
  EXPECT_NE(local.find("T Gesamtanzahl Kopie 2 von 2 Dateie(n) 0.2 Mb\r\nT Start\r\nT D\\*.DBF ok 0 von 2 Byte 0.0 kopiert"),
            std::string::npos)
      << local;
  const std::string server = ohneZeit(read("k/QX5/CARGO/SERVER.LOG"));
  // rfind with position 0 tests the beginning of the text. The second run's two lines stand on top
  // and the first run's success line follows them at once, so the second run added none.
  EXPECT_EQ(server.rfind("T E\\*.DBF 0 von 0 kopiert\r\nT D\\*.DBF 0 von 2 kopiert\r\nT ERFOLGREICH", 0), 0u) << server;
}

TEST_F(Verzeichnis, AServerThatDoesNotAnswerEndsTheRunWithItsName) {
  int e = 0;
  // Port 0 lets the system choose a free port. Closing the listener again leaves a number on which
  // nobody answers, so the connection fails without relying on a fixed port.
  const int l = net::listenTcp("", 0, e);
  const int closedPort = net::localPort(l);
  net::closeSocket(l);
  object()->setVar("nPort", Value(closedPort));
  // The client's five connection tries wait between them: on a clock of
  // its own the test does not.
  lang::VirtualClock clock(36000, lang::julianFromYmd(2026, 12, 16));
  clock.setAutoAdvance(true);
  lang::setClock(&clock);
  // Declared after clock and therefore destroyed before it: the global clock pointer is reset
  // while the object it points to still exists, also when the test is left early.
  struct Zurueck {
    ~Zurueck() { lang::setClock(nullptr); }
  } zurueck;
  // The return value is "" even for a failed run; the failure shows only in the log and in
  // cFehlerText.
  EXPECT_EQ(SocketDateiCopyFrom(Value("D\\*.DBF"), "K:\\QX5\\FIRMA1\\", "C:\\QX5\\TEMP\\", "C:\\QX5\\TEMP\\COPY.LOG"),
            "");
  EXPECT_EQ(ohneZeit(read("c/QX5/TEMP/COPY.LOG")),
            "T Start\r\nT ABBRUCH ERROR: Servername 127.0.0.1\r\n"
            "T Gesamtanzahl Kopie 0 von 0 Dateie(n) 0.0 Mb\r\n");
  EXPECT_EQ(object()->var("cFehlerText").text(), "ERROR: Servername 127.0.0.1");
  // Nothing to send: no client call, and the last call's status still
  // stands in the message.
  EXPECT_EQ(SocketDateiCopyTo(Value::array({Value("OUT\\*.*")}), "C:\\QX5\\TEMP\\", "K:\\QX5\\CARGO\\"),
            "0 Dateien Kopiert ERROR: Servername 127.0.0.1");
  // Only the status is cleared and cFehlerText is not touched here. With status 0 the message
  // after the count stays empty.
  object()->setVar("nFehlerStatus", Value(0));
  EXPECT_EQ(SocketDateiCopyTo(Value::array({Value("OUT\\*.*")}), "C:\\QX5\\TEMP\\", "K:\\QX5\\CARGO\\"),
            "0 Dateien Kopiert ");
}

// The first pass sends packed and deletes the sources, the second sends plain and keeps them,
// since zip is passed for both switches.
TEST_F(Verzeichnis, SendingFilesPlainOrPackedAndDeletingTheSources) {
  for (bool zip : {true, false}) {
    // Emptying the target between the passes keeps the second from succeeding on files the first
    // one sent. The two contents of X1.TXT serve the same end.
    fs::remove_all(native("k/QX5/CARGO/OUT"));
    fs::create_directories(native("k/QX5/CARGO/OUT"));
    fs::create_directories(native("c/QX5/TEMP/OUT"));
    write("c/QX5/TEMP/OUT/X1.TXT", zip ? "eins zip" : "eins");
    write("c/QX5/TEMP/OUT/X2.TXT", std::string(7000, 'z'));
    write("c/QX5/TEMP/OUT/Y.TXT", "bleibt");
    EXPECT_EQ(SocketDateiCopyTo(Value::array({Value("OUT\\X*.TXT")}), "C:\\QX5\\TEMP\\", "K:\\QX5\\CARGO\\", zip, zip),
              "2 Dateien Kopiert ");
    EXPECT_EQ(read("k/QX5/CARGO/OUT/X1.TXT"), zip ? "eins zip" : "eins");
    EXPECT_EQ(read("k/QX5/CARGO/OUT/X2.TXT"), std::string(7000, 'z'));
    EXPECT_FALSE(has("k/QX5/CARGO/OUT/Y.TXT"));
    // X1.TXT must be gone here after the deleting pass and still be there after the other. Y.TXT
    // does not match the mask and stays in both.
    EXPECT_EQ(has("c/QX5/TEMP/OUT/X1.TXT"), !zip);
    EXPECT_TRUE(has("c/QX5/TEMP/OUT/Y.TXT"));
  }
  EXPECT_EQ(SocketDateiCopyTo(Value::newArray(), "C:\\QX5\\TEMP\\", "K:\\QX5\\CARGO\\"), "0 Dateien Kopiert ");
}

// A file on the server may go only when the copy here equals it, not merely because its name
// matches the mask.
TEST_F(Verzeichnis, TheDeletingFetchRemovesOnlyWhatIsNowHereTheSame) {
  fs::create_directories(native("k/QX5/FIRMA1/D"));
  write("k/QX5/FIRMA1/D/A.DBF", "a");
  write("k/QX5/FIRMA1/D/B.DBF", "bb");
  // A name with a blank is never fetched; the copy here differs from the
  // server's and must not cost the server its file.
  write("k/QX5/FIRMA1/D/X Y.DBF", "server");
  fs::create_directories(native("c/QX5/TEMP/D"));
  write("c/QX5/TEMP/D/X Y.DBF", "hier");
  // The unpacked variant has no server side: refused, nothing touched.
  EXPECT_EQ(SocketDateiCopyFromDelete(Value::array({Value("D\\*.DBF")}), "K:\\QX5\\FIRMA1\\", "C:\\QX5\\TEMP\\",
                                      false, true),
            "0 Dateien Kopiert ERROR: DIR_COPYFROM ohne ZIP wird vom Server nicht unterst\x81tzt");
  EXPECT_TRUE(has("k/QX5/FIRMA1/D/A.DBF"));
  EXPECT_FALSE(has("c/QX5/TEMP/D/A.DBF"));

  // The count is 1 although two files arrive: the list has one element, and that is one packed
  // fetch.
  EXPECT_EQ(SocketDateiCopyFromDelete(Value::array({Value("D\\*.DBF")}), "K:\\QX5\\FIRMA1\\", "C:\\QX5\\TEMP\\",
                                      true, true),
            "1 Dateien Kopiert ");
  EXPECT_EQ(read("c/QX5/TEMP/D/A.DBF"), "a");
  EXPECT_EQ(read("c/QX5/TEMP/D/B.DBF"), "bb");
  EXPECT_FALSE(has("k/QX5/FIRMA1/D/A.DBF"));
  EXPECT_FALSE(has("k/QX5/FIRMA1/D/B.DBF"));
  // The server's file has 6 bytes and the one here 4, so they differ in size and both keep their
  // content.
  EXPECT_EQ(read("k/QX5/FIRMA1/D/X Y.DBF"), "server");
  EXPECT_EQ(read("c/QX5/TEMP/D/X Y.DBF"), "hier");
}

TEST_F(Verzeichnis, TheFileNamesOfAMaskAndTheSubfolders) {
  lang::PrivateScope scope;
  fs::create_directories(native("c/QX5/TEMP/G/SUB"));
  write("c/QX5/TEMP/G/A.TXT", "a");
  write("c/QX5/TEMP/G/B.DBF", "b");
  // getdir puts the folder listing into the caller's aSubDir, so the variable has to be declared
  // before the call.
  lang::declarePrivate("aSubDir", Value());
  EXPECT_EQ(Array2Text(getdir("C:\\QX5\\TEMP\\G\\*.TXT")), "{\"A.TXT\"}");
  // Emptied again so that the listing checked below can only come from the second call.
  lang::declarePrivate("aSubDir", Value());
  // The mask is the bare folder here, because getdir appends "\*.*" for the subfolder listing and
  // SUB lies directly in G.
  getdir("C:\\QX5\\TEMP\\G");
  const Value sub = lang::getVariable("aSubDir");
  ASSERT_TRUE(sub.isArray());
  bool ordner = false;
  // In a listing row, item 0 is the name and item 4 the attributes, where a D marks a folder.
  // ordner stays false if SUB is not listed at all.
  for (const Value& r : sub.arr().items)
    if (r.arr().items[0].text() == "SUB") ordner = r.arr().items[4].text().find('D') != std::string::npos;
  EXPECT_TRUE(ordner) << Array2Text(sub);
}

}  // namespace
}  // namespace qx::socket
