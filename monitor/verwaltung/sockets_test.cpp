// The checks of the socket settings' editors: ports read as decimal
// numbers, lists split at commas, the form of an e-mail address.
#include "monitor/verwaltung/sockets.h"

#include <gtest/gtest.h>

namespace qx::monitor::test {
namespace {

TEST(Sockets, PortsFrom1025To65535AfterAnOptionalAddress) {
  struct Fall {
    const char* eintrag;
    bool gueltig;
  };
  for (const Fall& f : {Fall{"1024", false}, {"1025", true}, {"65535", true}, {"65536", false}, {"srv:5000", true},
                        {"127.0.0.1:4711", true}, {" 4712", true}, {"a: 5001 ", true}, {"srv:", false}, {"", false},
                        {"abc", false}, {"50 00", false}, {"0x1F90", false}, {"4711+1", false}, {"-5000", false},
                        {"a:b:5000", false}, {"999999999999", false}, {"4711\",FERASE(\"x\"),\"", false}})
    EXPECT_EQ(sockets::portGueltig(Value(f.eintrag)), f.gueltig) << f.eintrag;
  EXPECT_FALSE(sockets::portGueltig(Value(4711)));
  EXPECT_FALSE(sockets::portGueltig(Value()));
}

TEST(Sockets, ListsAreSplitAtEveryCommaKeepingTheirBlanks) {
  using L = std::vector<std::string>;
  EXPECT_EQ(sockets::kommaListe("a:5001,b:5002"), (L{"a:5001", "b:5002"}));
  EXPECT_EQ(sockets::kommaListe("a:5001, 5002"), (L{"a:5001", " 5002"}));
  EXPECT_EQ(sockets::kommaListe(""), (L{""}));
  EXPECT_EQ(sockets::kommaListe("x,"), (L{"x", ""}));
  EXPECT_EQ(sockets::kommaListe("\"a\",\"b\""), (L{"\"a\"", "\"b\""}));
}

TEST(Sockets, TheFormOfAnEmailAddress) {
  struct Fall {
    std::string adresse;
    bool gueltig;
  };
  const Fall faelle[] = {
      {"info@example.de", true},
      {"  info@example.de  ", true},
      {"@example.de", true},              // no local part needed
      {"a..b@example.de", true},          // only the at sign's neighbours are tested
      {"m\x81ller@example.de", true},     // umlaut, DOS code page
      {"m\xfcller@example.de", true},     // umlaut, Windows code page
      {"a@bc.de", true},
      {"a@b.de", false},                  // one character between at sign and last dot
      {"", false},
      {"example.de", false},
      {"a@b@example.de", false},
      {"a@examplede", false},
      {"a@example.de.", false},
      {"a@example.de-", false},
      {"a@example.de_", false},
      {"a@.example.de", false},
      {"a.@example.de", false},
      {"a-@example.de", false},
      {"a@_example.de", false},
      {"a b@example.de", false},
      {"a+b@example.de", false},
      {"a\"@example.de", false},
  };
  for (const Fall& f : faelle) EXPECT_EQ(sockets::emailGueltig(f.adresse), f.gueltig) << f.adresse;
}

}  // namespace
}  // namespace qx::monitor::test
