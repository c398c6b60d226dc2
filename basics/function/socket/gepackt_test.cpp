// Packed transfers through a real server on loopback: this program's client
// side sends and fetches files zipped, RAR-packed (a stand-in packer) and
// plain; sha256sum compares what arrived, `unzip -t` the archives.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/filetime.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/socket/gepackt.h"
#include "platform/lang/dates.h"
#include "basics/function/socket/socket_server_testutil.h"
#include "basics/function/socket/transfer.h"
#include "basics/function/zip/filezip.h"

namespace qx::socket {
namespace {

namespace fs = std::filesystem;
using lang::Value;

class Gepackt : public sockettest::AnfrageCopy {
 protected:
  void SetUp() override {
    AnfrageCopy::SetUp();
    fs::create_directories(native("c/LOKAL"));
    startServer();
  }
  std::string content(std::size_t size, int seed) {
    std::string c(size, '\0');
    for (std::size_t i = 0; i < size; ++i) c[i] = static_cast<char>((i * 131 + seed) % 251);
    return c;
  }
  void stamp(const std::string& path, const char* time) { ASSERT_TRUE(QxFileTimeStamp(path, "03.02.2026", time)); }
  std::string fetch(const std::string& request) {
    const int s = connectAndStart();
    const std::string r = QxSocket_CopyZipFromServerFile(request, s);
    ende(s);
    return r;
  }
};

TEST_F(Gepackt, CopyZipSendsOnlyWhatTheServerLacks) {
  write("c/LOKAL/QUELLE.DBF", content(102000, 1));
  stamp("C:\\LOKAL\\QUELLE.DBF", "10:20:30");
  const std::string req = "/FVON=C:\\LOKAL\\QUELLE.DBF/FNACH=K:\\QX5\\CARGO\\QUELLE.DBF";
  int s = connectAndStart();
  std::string err;
  EXPECT_EQ(QxSocket_CopyZip(req, s, err), "ok kopiert");
  // The server unpacks after its CHECKCOPY: the next answer comes after it.
  EXPECT_EQ(QxSocket_CopyZip(req, s, err), "ok vorh");
  EXPECT_EQ(sha("k/QX5/CARGO/QUELLE.DBF"), sha("c/LOKAL/QUELLE.DBF"));
  EXPECT_EQ(QxSocket_CopyZip("/FVON=C:\\LOKAL\\FEHLT.DBF/FNACH=K:\\QX5\\CARGO\\FEHLT.DBF", s, err), "ok nicht");
  EXPECT_EQ(err, "Datei C:\\LOKAL\\FEHLT.DBF existiert nicht");
  // An archive travels as it is, after the check.
  write("c/LOKAL/SATZ.zip", "");
  std::vector<std::string> names;
  write("c/LOKAL/IN.TXT", "innen");
  ASSERT_EQ(FileZip("C:\\LOKAL\\IN.TXT", "C:\\LOKAL\\SATZ.zip"), "OK");
  EXPECT_EQ(QxSocket_CopyZip("/FVON=C:\\LOKAL\\SATZ.zip/FNACH=K:\\QX5\\CARGO\\SATZ.zip", s, err), "ok");
  ende(s);
  EXPECT_EQ(sha("k/QX5/CARGO/SATZ.zip"), sha("c/LOKAL/SATZ.zip"));
  EXPECT_EQ(os::test::shellOutput("unzip -tq '" + native("k/QX5/CARGO/SATZ.zip") + "'").substr(0, 9), "No errors");
  EXPECT_EQ(cell(1, 7).asInt(), 0);
  // No temporary archive stays on either side.
  for (auto& e : fs::directory_iterator(native("c/QX5/TEMP"))) ADD_FAILURE() << e.path();
}

TEST_F(Gepackt, FetchZippedPlainAndRarAndSkipWhatIsUpToDate) {
  write("c/QX5/PROG/rar", sockettest::kRarStandIn);
  fs::permissions(native("c/QX5/PROG/rar"), fs::perms::owner_all);
  write("k/QX5/FIRMA1/DATEN.DBF", content(3001, 2));
  stamp("K:\\QX5\\FIRMA1\\DATEN.DBF", "10:20:30");
  for (const char* zip : {"/FZIP=ON/", "/FZIP=RAR/", ""}) {
    SCOPED_TRACE(zip);
    fs::remove(native("c/LOKAL/DATEN.DBF"));
    const std::string req = std::string("/FVON=K:\\QX5\\FIRMA1\\DATEN.DBF/FNACH=C:\\LOKAL\\DATEN.DBF") + zip;
    EXPECT_EQ(fetch(req), "ok kopiert");
    EXPECT_EQ(sha("c/LOKAL/DATEN.DBF"), sha("k/QX5/FIRMA1/DATEN.DBF"));
    stamp("C:\\LOKAL\\DATEN.DBF", "10:20:39");  // 9 seconds apart: up to date
    EXPECT_EQ(fetch(req), "ok vor");
    stamp("C:\\LOKAL\\DATEN.DBF", "10:20:40");  // 10 seconds: fetched again
    EXPECT_EQ(fetch(req), "ok kopiert");
  }
  // The plain fetch gave the local file the server's time.
  EXPECT_EQ(Qxfiletime("C:\\LOKAL\\DATEN.DBF"), "10:20:30");
  EXPECT_NE(read("c/QX5/PROG/rar.args").find("a\n"), std::string::npos);
  EXPECT_EQ(fetch("/FVON=K:\\QX5\\FIRMA1\\FEHLT.DBF/FNACH=C:\\LOKAL\\FEHLT.DBF/FZIP=ON/"), "ok nicht");
  EXPECT_FALSE(has("c/LOKAL/FEHLT.DBF"));
  EXPECT_EQ(cell(1, 7).asInt(), 0);
}

TEST_F(Gepackt, AServerThatCannotPackEndsTheFetchAtOnce) {
  // No packer beside the program: the server announces a missing archive.
  write("k/QX5/FIRMA1/DATEN.DBF", "neuer Inhalt");
  write("c/LOKAL/DATEN.DBF", "alt");
  const int s = connectAndStart();
  EXPECT_EQ(QxSocket_CopyZipFromServerFile("/FVON=K:\\QX5\\FIRMA1\\DATEN.DBF/FNACH=C:\\LOKAL\\DATEN.DBF/FZIP=RAR/", s),
            "error transfer");
  // The connection still serves the next request.
  Value reply;
  EXPECT_TRUE(QxSocket_Send("FUNCT", Value("Socket_Pruef(5)"), s, "Ret", &reply));
  EXPECT_EQ(reply.asInt(), 5);
  ende(s);
  EXPECT_EQ(read("c/LOKAL/DATEN.DBF"), "alt");
}

TEST_F(Gepackt, AFetchThatLeavesTheTargetEmptyFailsAndKeepsTheOldFile) {
  write("k/QX5/FIRMA1/LEER.DBF", "");
  write("c/LOKAL/LEER.DBF", "alter Inhalt");
  for (const char* zip : {"/FZIP=ON/", ""}) {
    SCOPED_TRACE(zip);
    EXPECT_EQ(fetch(std::string("/FVON=K:\\QX5\\FIRMA1\\LEER.DBF/FNACH=C:\\LOKAL\\LEER.DBF") + zip), "error leer");
    EXPECT_EQ(read("c/LOKAL/LEER.DBF"), "alter Inhalt");
    EXPECT_FALSE(has("c/LOKAL/LEER.DBFSIC"));
  }
}

TEST_F(Gepackt, AZipEntryOfAnotherNameIsNotUnpacked) {
  write("k/QX5/FIRMA1/A.DBF", "server a");
  // The server's source has another name than the local target.
  EXPECT_EQ(fetch("/FVON=K:\\QX5\\FIRMA1\\A.DBF/FNACH=C:\\LOKAL\\B.DBF/FZIP=ON/"), "error leer");
  EXPECT_FALSE(has("c/LOKAL/A.DBF"));
  EXPECT_FALSE(has("c/LOKAL/B.DBF"));
}

TEST_F(Gepackt, DirectoryFetchTakesWhatDiffers) {
  fs::create_directories(native("k/QX5/FIRMA1/DATEN"));
  write("k/QX5/FIRMA1/DATEN/A.DBF", content(5000, 3));
  write("k/QX5/FIRMA1/DATEN/B.DBF", content(7000, 4));
  write("k/QX5/FIRMA1/DATEN/C.TXT", "not in the mask");
  write("k/QX5/FIRMA1/DATEN/D E.DBF", "a blank");
  stamp("K:\\QX5\\FIRMA1\\DATEN\\A.DBF", "10:00:00");
  stamp("K:\\QX5\\FIRMA1\\DATEN\\B.DBF", "11:00:00");
  fs::create_directories(native("c/LOKAL/DATEN"));
  write("c/LOKAL/DATEN/A.DBF", content(5000, 3));
  stamp("C:\\LOKAL\\DATEN\\A.DBF", "10:00:05");  // the same version
  int s = connectAndStart();
  Value r = QxSocket_CopyZipFromServerDir(Value("DATEN\\*.DBF"), "K:\\QX5\\FIRMA1\\", "C:\\LOKAL\\", s, "");
  ASSERT_TRUE(r.isArray());
  const auto& e = r.arr().items;
  EXPECT_EQ(e[0].text(), "ok");
  EXPECT_EQ(e[1].text(), "3");
  EXPECT_EQ(e[2].text(), "1");
  EXPECT_EQ(e[3].text(), "C:\\LOKAL\\DATEN\\B.DBF ok kopiert\r\n");
  EXPECT_EQ(e[4].text(), "0.0");
  EXPECT_EQ(sha("c/LOKAL/DATEN/B.DBF"), sha("k/QX5/FIRMA1/DATEN/B.DBF"));
  EXPECT_FALSE(has("c/LOKAL/DATEN/D E.DBF"));
  // Unchanged now: nothing to fetch; an empty folder gives the empty result.
  fs::create_directories(native("k/QX5/FIRMA1/LEER"));
  r = QxSocket_CopyZipFromServerDir(Value::array({Value("DATEN\\*.DBF"), Value("LEER\\*.*")}),
                                    "K:\\QX5\\FIRMA1\\", "C:\\LOKAL\\", s, "");
  EXPECT_EQ(Array2Text(r), "{\"ok\",\"0\",\"0\",\"\",\"0.0\"}");
  // A folder outside the roots is no listing.
  r = QxSocket_CopyZipFromServerDir(Value("PROG\\*.*"), "C:\\QX5\\", "C:\\LOKAL\\", s, "");
  EXPECT_EQ(r.arr().items[0].text(), "error Returnwert ist nicht Array");
  ende(s);
}

TEST_F(Gepackt, DirectoryFetchPacksFilesAbove50MillionBytesWithRar) {
  write("c/QX5/PROG/rar", sockettest::kRarStandIn);
  fs::permissions(native("c/QX5/PROG/rar"), fs::perms::owner_all);
  fs::create_directories(native("k/QX5/FIRMA1/GROSS"));
  for (auto [name, size] : {std::pair{"GRENZE.DBF", 50000000u}, std::pair{"DRUEBER.DBF", 50000001u}}) {
    SCOPED_TRACE(name);
    fs::remove(native("c/QX5/PROG/rar.args"));
    fs::remove_all(native("k/QX5/FIRMA1/GROSS"));
    fs::create_directories(native("k/QX5/FIRMA1/GROSS"));
    fs::resize_file((write("k/QX5/FIRMA1/GROSS/" + std::string(name), ""), native("k/QX5/FIRMA1/GROSS/" + std::string(name))),
                    size);
    const int s = connectAndStart();
    const Value r = QxSocket_CopyZipFromServerDir(Value("GROSS\\*.*"), "K:\\QX5\\FIRMA1\\", "C:\\LOKAL\\", s, "");
    ende(s);
    EXPECT_EQ(r.arr().items[0].text(), "ok");
    EXPECT_EQ(r.arr().items[2].text(), "1");
    EXPECT_EQ(fs::file_size(native("c/LOKAL/GROSS/" + std::string(name))), size);
    EXPECT_EQ(has("c/QX5/PROG/rar.args"), size > 50000000u);
  }
}

TEST_F(Gepackt, SocketDirectoryListsFilesOnlyAndTalvoreTheLastSevenDays) {
  lang::VirtualClock clock(36000, lang::julianFromYmd(2026, 2, 10));
  lang::setClock(&clock);
  fs::create_directories(native("k/QX5/FIRMA1/L/SUB"));
  write("k/QX5/FIRMA1/L/SIEBEN.DBF", "7");
  write("k/QX5/FIRMA1/L/ACHT.DBF", "8");
  ASSERT_TRUE(QxFileTimeStamp("K:\\QX5\\FIRMA1\\L\\SIEBEN.DBF", "03.02.2026", "10:00:00"));
  ASSERT_TRUE(QxFileTimeStamp("K:\\QX5\\FIRMA1\\L\\ACHT.DBF", "02.02.2026", "10:00:00"));
  auto names = [](const Value& rows) {
    std::vector<std::string> n;
    for (const Value& r : rows.arr().items) n.push_back(r.arr().items[0].text());
    std::sort(n.begin(), n.end());
    return n;
  };
  EXPECT_EQ(names(SOCKETDIRECTORY("K:\\QX5\\FIRMA1\\L\\*.*", "")), (std::vector<std::string>{"ACHT.DBF", "SIEBEN.DBF"}));
  EXPECT_EQ(names(SOCKETDIRECTORY("K:\\QX5\\FIRMA1\\L\\*.*", "/TALVORE")), (std::vector<std::string>{"SIEBEN.DBF"}));
  lang::setClock(nullptr);
}

}  // namespace
}  // namespace qx::socket
