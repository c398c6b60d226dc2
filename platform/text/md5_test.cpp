// The digest against the test suite of RFC 1321 and against python3's
// hashlib over byte strings of every padding case (one or two final
// blocks) and over DOS code-page bytes.
#include "platform/text/md5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>


namespace qx::text {
namespace {

TEST(Md5, TheSuiteOfTheRfcGivesItsDigests) {
  struct Fall {
    const char* text;
    const char* digest;
  };
  const Fall faelle[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Fall& f : faelle) EXPECT_EQ(md5Hex(f.text), f.digest) << f.text;
}

// python3 reads the bytes as hexadecimal from its argument.
std::string hashlibMd5(const std::string& bytes) {
  std::string hex;
  char b[3];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02x", c);
    hex += b;
  }
  const std::string cmd =
      "/usr/bin/python3 -c 'import hashlib,sys; print(hashlib.md5(bytes.fromhex(sys.argv[1])).hexdigest())' " + hex;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "<kein python3>";
  char out[64] = {};
  const std::size_t n = std::fread(out, 1, sizeof out - 1, p);
  pclose(p);
  std::string s(out, n);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

TEST(Md5, EveryPaddingCaseAndDosBytesMatchHashlib) {
  std::vector<std::string> faelle;
  for (std::size_t len : {1u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u}) {
    std::string s;
    for (std::size_t i = 0; i < len; ++i) s += static_cast<char>((i * 37 + len) & 0xff);
    faelle.push_back(s);
  }
  // A web path with the DOS code page's umlauts (ü 0x81, ä 0x84, ß 0xE1).
  faelle.push_back("de/herren/r\x81" "cken-tr\x84ger-gro\xe1");
  for (const std::string& f : faelle) EXPECT_EQ(md5Hex(f), hashlibMd5(f)) << f.size();
}

}  // namespace
}  // namespace qx::text
