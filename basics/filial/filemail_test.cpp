// Exchange sets by mail: the archive and its job file, the hand-over's
// arguments and the reply request.
#include "basics/filial/filemail.h"

#include <gtest/gtest.h>

#include "basics/filial/filhilfe.h"
#include "basics/filial/filial_testutil.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/literal.h"
#include "platform/lang/dates.h"
#include "platform/lang/eval.h"
#include "platform/lang/lang_testutil.h"
#include "platform/lang/thread.h"

namespace qx::filial {
namespace {

using lang::Value;

// Collects the arguments of the mail hand-over as text. The list is static and outlives a single
// test, so SetUp empties it.
std::vector<std::string>& uebergaben() {
  static std::vector<std::string> u;
  return u;
}
// Takes the place of Tele_Eintrag: notes its arguments as one array literal and returns nil, so
// numbers and nil can be checked along with the texts.
Value teleStandIn(lang::Args& args) {
  std::vector<Value> a;
  for (std::size_t i = 0; i < args.size(); ++i) a.push_back(args[i]);
  uebergaben().push_back(Array2Text(Value::array(a)));
  return {};
}

// Provides branch number 3, company 01, the clerk's temp folder and the PARAMETER entries that the
// mail functions read.
class Mail : public test::FilialTables {
 protected:
  void SetUp() override {
    FilialTables::SetUp();
    dialogs::reset();
    // Message boxes confirm themselves, otherwise the box after the copy to the drive folder would
    // wait for a key.
    dialogs::setConfirmBoxesAtOnce(true);
    setPublic("cQXTemp", Value("C:\\QX5\\TEMP\\"));
    setPublic("cQXFirma", Value("01"));
    table::WorkArea& sys = *table::areaByAlias("SYSDAT");
    sys.goTo(1);
    ASSERT_TRUE(sys.rlock());
    // The field is wider than the value and reads back as "3" with two blanks, which is why
    // subject and file names below contain them.
    sys.put("FIL_NR", Value("3"));
    sys.unlock();
    definitionen("SERVER-ANWENDUNG=\"QXFIBU.EXE\"\nSERVER-LAUFWERK=\"S:\"\nEMAIL-ANTWORT-DATEI=\"K:\\ANTWORT.TXT\"\n");
    uebergaben().clear();
  }
  void TearDown() override {
    dialogs::setConfirmBoxesAtOnce(false);
    dialogs::reset();
    FilialTables::TearDown();
  }
  // An empty text stands for a log that was not written.
  std::string fehler() { return has("k/QX5/FIRMA1/QXFILERR.LOG") ? read("k/QX5/FIRMA1/QXFILERR.LOG") : ""; }
};

TEST_F(Mail, TheSetTravelsAsTransferZipWithItsJobFile) {
  os::test::inFreshProcess([&] {
    lang::test::standIn("Tele_Eintrag", &teleStandIn);
    std::filesystem::create_directories(native("k/SET"));
    // Element 0 is not handed over; 1 to 5 become arguments. Element 6, counted from 0, is the
    // drive folder, recognised by the colon as its second character.
    const Value schalter = lang::eval("{\"J\",\"an@x.de\",\"b\",\"c\",\"d\",\"e\",\"K:\\ABLAGE\"}");
    // The check for files must come before TRANSFER.INI is written, or the job file itself would
    // fill the folder.
    EXPECT_EQ(FIL_EXP_EMAIL("K:\\SET\\", "K:\\FIL\\EXP\\Z.TMP\\", schalter), 1) << "empty folder";
    EXPECT_FALSE(has("k/SET/TRANSFER.INI"));
    EXPECT_FALSE(has("c/QX5/TEMP/TRANSFER.ZIP"));
    EXPECT_TRUE(uebergaben().empty());
    std::filesystem::create_directories(native("k/ABLAGE"));
    write("k/SET/XX001.DBF", "satz");
    write("k/SET/QXFILANZ.DBF", "anzahl");
    EXPECT_EQ(FIL_EXP_EMAIL("K:\\SET\\", "K:\\FIL\\EXP\\Z.TMP\\", schalter), 0);
    const Value ini = INIRead(read("k/SET/TRANSFER.INI"));
    EXPECT_EQ(satz::valueText(INIFind(ini, Value("TRANSFER"), "VERZEICHNIS")), "K:\\FIL\\EXP\\Z.TMP\\");
    EXPECT_EQ(satz::valueText(INIFind(ini, Value("TRANSFER"), "RUN-EXE")), "QXFIBU.EXE");
    EXPECT_EQ(satz::valueText(INIFind(ini, Value("TRANSFER"), "RUN-PARA")), "/EMAIL/D=S:/F=01/P=001/S=S/2 /FILIMP/NR=3");
    EXPECT_EQ(satz::valueText(INIFind(ini, Value("TRANSFER"), "EMAIL-ANTWORT-DATEI")), "K:\\ANTWORT.TXT");
    // Lists the archive with a separate zip reader; sorting and upper case make the result
    // independent of entry order and spelling.
    const std::string liste = os::test::shellOutput(
        "/usr/bin/python3 -c \"import zipfile,sys; print(sorted(n.upper() for n in zipfile.ZipFile(sys.argv[1]).namelist()))\" '" +
        native("c/QX5/TEMP/TRANSFER.ZIP") + "'");
    // TRANSFER.INI in the list shows that the job file was written before packing.
    EXPECT_EQ(liste, "['QXFILANZ.DBF', 'TRANSFER.INI', 'XX001.DBF']\n");
    EXPECT_EQ(read("k/ABLAGE/TRANSFER.ZIP"), read("c/QX5/TEMP/TRANSFER.ZIP")) << "the copy into element 7's folder";
    ASSERT_EQ(uebergaben().size(), 1u);
    // Subject and text are the same value, the archive is passed with its full path, and the final
    // -9 tells that a drive folder was given.
    EXPECT_EQ(uebergaben()[0],
              "{\"an@x.de\",\"b\",\"c\",28,\"d\",\"TRANSFER LAPTOP3  \",\"TRANSFER LAPTOP3  \","
              "\"C:\\QX5\\TEMP\\TRANSFER.ZIP\",\"e\",nil,nil,-9}");
    ASSERT_EQ(dialogs::messageBoxes().size(), 1u);
    EXPECT_EQ(dialogs::messageBoxes()[0].text, "Transfer-Datei TRANSFER.ZIP ins Verzeichnis " + native("k/ABLAGE") + " kopiert");
    // Without a drive folder: no copy, -8.
    uebergaben().clear();
    // "ABLAGE" has no colon in second place, so it does not count as a drive folder.
    EXPECT_EQ(FIL_EXP_EMAIL("K:\\SET\\", "K:\\X\\", lang::eval("{\"J\",\"\",\"\",\"\",\"\",\"\",\"ABLAGE\"}")), 0);
    ASSERT_EQ(uebergaben().size(), 1u);
    EXPECT_EQ(uebergaben()[0].substr(uebergaben()[0].size() - 4), ",-8}");
  });
}

TEST_F(Mail, TheReplyRequestGoesToTheCheckedSenderAsALiteral) {
  // 10 h 35 min 7 s are 38107 seconds; the time text without colons gives the 103507 in the file
  // names.
  lang::VirtualClock uhr(10 * 3600 + 35 * 60 + 7);
  lang::Clock* alt = &lang::clock();
  lang::setClock(&uhr);
  write("k/QX5/FIRMA1/QXEMAIL.INI", crlf("[PARAMETER]\nSEND-VERZEICHNIS=\"K:\\MAIL\\SEND\"\nMSG-VERZEICHNIS=\"K:\\MAIL\\MSG\"\n"));
  std::filesystem::create_directories(native("k/MAIL/SEND"));
  std::filesystem::create_directories(native("k/MAIL/MSG"));
  write("k/SET/TRANSFER.INI", crlf("[TRANSFER]\nEMAIL-ANTWORT-DATEI=\"K:\\ANTWORT.TXT\"\n"));
  // Contains both sequences the reply replaces: the double slash and the apostrophe.
  write("k/ANTWORT.TXT", "Angekommen in //server/share, it's fine");
  // No sender: nothing.
  EXPECT_FALSE(IMP_EMAIL_ANTWORT("K:\\SET\\"));
  EXPECT_TRUE(std::filesystem::is_empty(native("k/MAIL/SEND")));
  // A text that is no plain address is refused and reported.
  write("k/SET/TRANSFER.EMAIL", "x@y.de\"}+Boese()+{\"");
  // The quote and brace would end the literal early, and Boese() would be evaluated along with the
  // request.
  EXPECT_FALSE(IMP_EMAIL_ANTWORT("K:\\SET\\"));
  EXPECT_TRUE(std::filesystem::is_empty(native("k/MAIL/SEND")));
  EXPECT_NE(fehler().find("Antwortadresse "), std::string::npos);
  // The line end after the address is cut off before the check, so a file ending in CR LF is
  // accepted.
  write("k/SET/TRANSFER.EMAIL", "filiale3@example.de\r\n");
  EXPECT_TRUE(IMP_EMAIL_ANTWORT("K:\\SET\\"));
  // The name is made of ELAPTOP, the padded branch number, the company and the time; request and
  // text file share it.
  EXPECT_EQ(read("k/MAIL/SEND/ELAPTOP3  _01_103507.INI"),
            "[EMAIL]\r\nEmpfaenger     = {\"filiale3@example.de\"}\r\nCC             = {}\r\n"
            "Betreff        = \"EMAIL-Transfer\"\r\n");
  // "//" has become "<\>" and the apostrophe "~".
  EXPECT_EQ(read("k/MAIL/MSG/ELAPTOP3  _01_103507.TXT"), "Angekommen in <\\>server/share, it~s fine");
  // The virtual clock is local to this test, so the old one must be back before it goes; the
  // EXPECT checks above do not leave the test early.
  lang::setClock(alt);
}

// Covers an empty name, a domain without an inner dot, a second @, and blanks, quotes, braces or
// line breaks anywhere. The plus sign passes because it stands before the @.
TEST(MailAdresse, OnlyPlainAddressesPass) {
  const struct { const char* a; bool ok; } faelle[] = {
      {"a.b@example.de", true}, {"x+y@mail.example.com", true}, {"", false}, {"@x.de", false},
      {"a@b", false}, {"a@b@c.de", false}, {"a b@c.de", false}, {"a@c.de\"", false}, {"a@c.de}", false},
      {"a@.de", false}, {"a@c.de\r\nX", false}};
  for (const auto& f : faelle) EXPECT_EQ(mailAdresseOk(f.a), f.ok) << f.a;
}

}  // namespace
}  // namespace qx::filial
