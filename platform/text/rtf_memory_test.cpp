// What reading a large RTF file costs in memory: each paragraph's runs made
// once, in a vector of their exact number, and at the peak little more than
// the document itself, also for files of many tiny runs (the worst case: a
// run per few bytes).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/text/rtf.h"

namespace qx::text {
namespace {

using os::CodePage;

// A file of `bytes` or a little more, alternating plain and bold letters:
// two runs every nine bytes.
[[maybe_unused]] std::string tinyRuns(std::size_t bytes) {
  std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}";
  while (rtf.size() < bytes) rtf += "a\\b b\\b0 ";
  return rtf + "}";
}

TEST(RtfMemory, RunsAreMadeOnceInVectorsOfTheirExactSizeAndGroupsJoin) {
  std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}";
  for (int i = 0; i < 1000; ++i) rtf += "a\\b b\\b0 {x}{y}";  // x and y join the plain run after them
  rtf += "\\par ";
  for (int i = 0; i < 3000; ++i) rtf += "p\\par ";
  rtf += "}";
  ReadResult r = readRtf(rtf, CodePage::Cp850);
  ASSERT_TRUE(r.error.empty()) << r.error;
  ASSERT_EQ(r.doc.paragraphs.size(), 3002u);
  const Paragraph& first = r.doc.paragraphs[0];
  ASSERT_EQ(first.runs.size(), 2001u);  // "a", then "b" and "xya" a thousand times (the last "xy")
  EXPECT_EQ(first.runs[0].text, "a");
  EXPECT_EQ(first.runs[1].text, "b");
  EXPECT_TRUE(first.runs[1].format.bold);
  EXPECT_EQ(first.runs[2].text, "xya");
  EXPECT_FALSE(first.runs[2].format.bold);
  EXPECT_EQ(first.runs.capacity(), first.runs.size());
  EXPECT_EQ(r.doc.paragraphs[1].runs.size(), 1u);
  EXPECT_EQ(r.doc.paragraphs[1].runs.capacity(), 1u);
}

#if !defined(__SANITIZE_ADDRESS__)
// The peak resident size a read adds, in a child process of its own (the
// peak of this process would carry what earlier tests used).
long peakGrowthKb(const std::string& rtf, std::size_t& runs) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    ReadResult r = readRtf(rtf, CodePage::Cp850);
    ::getrusage(RUSAGE_SELF, &after);
    long out[2] = {after.ru_maxrss - before.ru_maxrss, static_cast<long>(r.doc.paragraphs[0].runs.size())};
    if (::write(fds[1], out, sizeof out) != sizeof out) ::_exit(2);
    ::_exit(0);
  }
  ::close(fds[1]);
  long in[2] = {-1, 0};
  if (::read(fds[0], in, sizeof in) != sizeof in) in[0] = -1;
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  runs = static_cast<std::size_t>(in[1]);
  return in[0];
}

TEST(RtfMemory, AFileOfTinyRunsTakesLittleMoreThanItsDocument) {
  const std::string rtf = tinyRuns(8u << 20);
  std::size_t runs = 0;
  const long kb = peakGrowthKb(rtf, runs);
  ASSERT_GT(kb, 0);
  EXPECT_EQ(runs, 2 * ((rtf.size() - 33) / 9));
  // Each run of the model is a Run (its text and format, 72 bytes here):
  // the document is about 16 times the file.  Reading adds its compact
  // working copy (a fifth of that); a reader that held the runs twice, or
  // grew their vector by copying, took 40 times the file and more.
  const double perFileByte = kb * 1024.0 / static_cast<double>(rtf.size());
  const double documentPerFileByte = static_cast<double>(runs * sizeof(text::Run)) / static_cast<double>(rtf.size());
  EXPECT_LT(perFileByte, documentPerFileByte * 1.4) << kb << " KiB for " << rtf.size() << " bytes";
}
#endif

}  // namespace
}  // namespace qx::text
