// The envelope of a filing: a company name holding a control byte (a stray
// key in the master data) still gives a well-formed document, read back by
// xmllint.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/ust/elster_eric.h"

namespace qx::fibu::listen::eric {
namespace {

TEST(ElsterKopf, AControlByteInTheCompanyNameLeavesTheDocumentWellFormed) {
  PufferPaar p;
  const std::string daten = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\r\n<Anmeldungssteuern/>\r\n";
  ASSERT_EQ(EricCreateTH(daten, "ElsterAnmeldung", "UStVA", "send-NoSig", "700000004", "74931",
                         "M\xFCller\x01 & S\xF6hne\x1B <GmbH>", "QX\x02 Fibu", "", p.ergebnis),
            kOk)
      << EricRueckgabepufferInhalt(p.ergebnis);
  const std::string dokument = EricRueckgabepufferInhalt(p.ergebnis);
  os::test::TempDir dir;
  const std::string datei = dir.path() + "/elster.xml";
  std::ofstream(datei, std::ios::binary) << dokument;
  EXPECT_EQ(os::test::shellOutput("xmllint --noout '" + datei + "' 2>&1 && echo wohlgeformt"), "wohlgeformt\n")
      << dokument;
  EXPECT_NE(dokument.find("<DatenLieferant>M\xFCller &amp; S\xF6hne &lt;GmbH&gt;</DatenLieferant>"),
            std::string::npos)
      << dokument;
}

}  // namespace
}  // namespace qx::fibu::listen::eric
