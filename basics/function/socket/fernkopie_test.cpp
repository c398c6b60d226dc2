// Files as values of remote function calls, against a real server on
// loopback.
#include "basics/function/socket/fernkopie.h"

#include <gtest/gtest.h>

#include <string>

#include "basics/function/helpers/literal.h"
#include "basics/function/socket/kommando.h"
#include "basics/function/socket/socket_server_testutil.h"

namespace qx::socket {
namespace {

using lang::Value;

class Fernkopie : public sockettest::MitServer {
 protected:
  static Value cmd(const char* word, const std::string& payload) {
    return Value::array({Value(word), Value(payload)});
  }
};

// 256 + 5000 + 6 = 5262 bytes that would expose a transfer which stops at a zero byte, changes
// line ends or trips over quotation marks.
std::string alleBytes() {
  std::string b;
  for (int i = 0; i < 256; ++i) b += static_cast<char>(i);
  return b + std::string(5000, '\0') + "\"Ende\"";
}

TEST_F(Fernkopie, TheWriteChecksAPositiveSizeOnly) {
  struct Fall {
    const char* size;
    const char* answer;
    bool written;
  };
  // The content sent is neu plus CR and LF, 5 bytes. 0 and -4 switch the check off and 5 fits, so
  // these write; 6 and 4 differ from the length in either direction and must leave the old file
  // alone.
  for (const Fall& f : {Fall{"0", "0", true}, Fall{"-4", "0", true}, Fall{"5", "0", true},
                        Fall{"6", "ERROR: Dateigr\x94sse falsch", false}, Fall{"4", "ERROR: Dateigr\x94sse falsch", false}}) {
    write("k/QX5/CARGO/W.TXT", "alt");
    Value r;
    ASSERT_TRUE(QxSocketBefehl(
        Value::array({cmd("COPYINHALT", "neu\r\n"),
                      cmd("FUNCT", std::string("Socket_CopyWrite(\"C:\\X\",\"K:\\QX5\\CARGO\\W.TXT\",") + f.size + ")")}),
        r, false))
        << f.size;
    // Array2Text puts texts in quotes but not numbers, so this also checks the type of the answer:
    // a written file gives the number 0, a refused one a text.
    EXPECT_EQ(Array2Text(r), std::string("{\"ok\",") + (f.written ? f.answer : std::string("\"") + f.answer + "\"") + "}")
        << f.size;
    EXPECT_EQ(read("k/QX5/CARGO/W.TXT"), f.written ? "neu\r\n" : "alt") << f.size;
  }
  // Appending keeps what was there.
  Value r;
  // Builds on the last round above, which was refused and left alt in the file; hence alt+ after
  // the append. The size 1 is the length of the appended piece, not of the whole file.
  ASSERT_TRUE(QxSocketBefehl(
      Value::array({cmd("COPYINHALT", "+"), cmd("FUNCT", "Socket_CopyWrite(\"\",\"K:\\QX5\\CARGO\\W.TXT\",1,.T.)")}),
      r, false));
  EXPECT_EQ(read("k/QX5/CARGO/W.TXT"), "alt+");
}

TEST_F(Fernkopie, AFetchCarriesEveryByteAndAMissingFileGivesAnEmptyOne) {
  write("k/QX5/CARGO/BIN.DAT", alleBytes());
  ASSERT_TRUE(QxSocketCopyFrom("K:\\QX5\\CARGO\\BIN.DAT", "C:\\QX5\\TEMP\\BIN.DAT"));
  EXPECT_EQ(sha("c/QX5/TEMP/BIN.DAT"), sha("k/QX5/CARGO/BIN.DAT"));
  write("c/QX5/TEMP/LEER.DAT", "alt");
  // The server answers a missing file with an empty text, which counts as content, so the fetch
  // succeeds and alt is replaced by an empty file.
  ASSERT_TRUE(QxSocketCopyFrom("K:\\QX5\\CARGO\\FEHLT.DAT", "C:\\QX5\\TEMP\\LEER.DAT"));
  EXPECT_TRUE(has("c/QX5/TEMP/LEER.DAT"));
  EXPECT_EQ(read("c/QX5/TEMP/LEER.DAT"), "");
}

TEST_F(Fernkopie, TheServersErrorTextIsNeverWrittenAsTheFile) {
  // A path outside the server's roots is refused there; the answer is its
  // error text, which must not become the local file.
  write("c/QX5/TEMP/ZIEL.TXT", "alt");
  EXPECT_FALSE(QxSocketCopyFrom("C:\\QX5\\PROG\\QXFWIN.INI", "C:\\QX5\\TEMP\\ZIEL.TXT"));
  EXPECT_EQ(read("c/QX5/TEMP/ZIEL.TXT"), "alt");
  EXPECT_EQ(status(), 4);
  // The same error text, put into a result list by hand, checks the second way to a local file:
  // QxCopyFromWrite has to reject it as well.
  Value results = Value::array({Value(std::string(kFunctFehler))});
  EXPECT_FALSE(QxCopyFromWrite("QxCopyFrom(\"C:\\QX5\\PROG\\X\",\"C:\\QX5\\TEMP\\ZIEL.TXT\")", 1, results));
  EXPECT_EQ(read("c/QX5/TEMP/ZIEL.TXT"), "alt");
}

TEST_F(Fernkopie, TheWriterTakesTheTargetFromItsRequestText) {
  const std::string request = "qxcopyfrom(\"K:\\QX5\\CARGO\\A.TXT\",\"C:\\QX5\\TEMP\\B.TXT\")";
  struct Fall {
    Value results;
    long long nr;
  };
  // Nothing to write: the result missing, no list, or empty.
  for (const Fall& f : {Fall{Value::array({Value("x")}), 2}, Fall{Value("x"), 1}, Fall{Value::array({Value("")}), 1},
                        Fall{Value::array({Value("x")}), 0}}) {
    // The four cases fail for different reasons: number 2 in a list of one, a text instead of a
    // list, an empty result, and number 0 although counting starts at 1.
    EXPECT_FALSE(QxCopyFromWrite(request, f.nr, f.results));
    EXPECT_FALSE(has("c/QX5/TEMP/B.TXT"));
  }
  // The text is upper-cased before the name is taken off, so lower case
  // finds the target all the same.
  EXPECT_TRUE(QxCopyFromWrite(request, 2, Value::array({Value("eins"), Value("zwei")})));
  EXPECT_EQ(read("c/QX5/TEMP/B.TXT"), "zwei");
  EXPECT_TRUE(QxCopyFromWrite(request, 1, Value::array({Value("+")}), true));
  EXPECT_EQ(read("c/QX5/TEMP/B.TXT"), "zwei+");
  // Its arguments are read as literals, never run.
  lang::declarePublic("zWeg", Value("C:\\QX5\\TEMP\\C.TXT"));
  // zWeg exists and holds a usable path, so evaluating the argument would create C.TXT. A variable
  // name is no literal, so the text is not accepted as a call and nothing is written.
  EXPECT_FALSE(QxCopyFromWrite("QxCopyFrom(\"A\",zWeg)", 1, Value::array({Value("x")})));
  EXPECT_FALSE(has("c/QX5/TEMP/C.TXT"));
}

TEST_F(Fernkopie, SendingAListChecksFirstAndCountsEveryFile) {
  write("c/QX5/TEMP/EINS.DAT", alleBytes());
  write("c/QX5/TEMP/ZWEI.TXT", "");
  const Value paare = Value::array(
      {Value::array({Value("C:\\QX5\\TEMP\\EINS.DAT"), Value("K:\\QX5\\CARGO\\EINS.DAT")}),
       Value::array({Value("C:\\QX5\\TEMP\\ZWEI.TXT"), Value("K:\\QX5\\CARGO\\ZWEI.TXT")})});
  // The list becomes six requests: the check, content and write for each of the two files, then
  // Socket_Pruef(3). The empty ZWEI.TXT travels like the other file, with size 0, and must count
  // as copied for the call to return true.
  ASSERT_TRUE(QxSocketCopyTO(paare, "", Value::array({Value("Socket_Pruef(3)")}), ".T."));
  EXPECT_EQ(sha("k/QX5/CARGO/EINS.DAT"), sha("c/QX5/TEMP/EINS.DAT"));
  EXPECT_TRUE(has("k/QX5/CARGO/ZWEI.TXT"));
  EXPECT_EQ(read("k/QX5/CARGO/ZWEI.TXT"), "");
  // One name with its target.
  write("c/QX5/TEMP/DREI.TXT", "drei");
  ASSERT_TRUE(QxSocketCopyTO(Value("C:\\QX5\\TEMP\\DREI.TXT"), "K:\\QX5\\CARGO\\DREI.TXT"));
  EXPECT_EQ(read("k/QX5/CARGO/DREI.TXT"), "drei");
}

TEST_F(Fernkopie, AFileThatDoesNotArriveIsReported) {
  write("c/QX5/TEMP/EINS.TXT", "eins");
  // The second source is missing; the third's target lies outside the
  // server's roots.
  const Value paare = Value::array(
      {Value::array({Value("C:\\QX5\\TEMP\\EINS.TXT"), Value("K:\\QX5\\CARGO\\EINS.TXT")}),
       Value::array({Value("C:\\QX5\\TEMP\\FEHLT.TXT"), Value("K:\\QX5\\CARGO\\FEHLT.TXT")}),
       Value::array({Value("C:\\QX5\\TEMP\\EINS.TXT"), Value("C:\\QX5\\PROG\\EINS.TXT")})});
  // One of three pairs arrives: FEHLT.TXT is never sent because its size cannot be read, and the
  // server answers the write into PROG with its error text. The good file stays in place, as a
  // failure does not undo the copies that worked.
  EXPECT_FALSE(QxSocketCopyTO(paare, ""));
  EXPECT_EQ(status(), 4);
  EXPECT_EQ(text(), "ERROR: nicht alle Dateien kopiert ");
  EXPECT_EQ(read("k/QX5/CARGO/EINS.TXT"), "eins");
  EXPECT_FALSE(has("k/QX5/CARGO/FEHLT.TXT"));
  EXPECT_FALSE(has("c/QX5/PROG/EINS.TXT"));
  // With its only source missing and no check there is nothing to send, so no command list goes
  // out. The count of 0 selects the longer message.
  EXPECT_FALSE(QxSocketCopyTO(Value("C:\\QX5\\TEMP\\FEHLT.TXT"), "K:\\QX5\\CARGO\\F.TXT"));
  EXPECT_EQ(text(), "ERROR: nicht alle Dateien kopiert oder QXFILANZ.DBF noch vorhanden");
}

}  // namespace
}  // namespace qx::socket
