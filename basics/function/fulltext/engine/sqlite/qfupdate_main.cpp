// qfupdate <rubric>.txt
// Takes the lines of the text file that the index has not taken yet, then
// every update file R + ".!upd1" .. ".!upd100" there is (deleting each one
// it took), into the rubric's index, all in one transaction: a killed run
// leaves the index as it was.  Without an index one is made.
// Exit 0 done, 1 wrong arguments, 3 index not usable.
#include <cstdio>
#include <filesystem>
#include <string>

#include "basics/function/fulltext/engine/sqlite/qfprogramm.h"
#include "basics/function/fulltext/engine/sqlite/wrt_store.h"
#include "basics/function/fulltext/engine/wrt.h"
#include "platform/os/cli.h"

namespace {

using qx::fulltext::WrtIndex;

// "<identifier>;<text>;...;": the identifier and the texts joined by blanks.
bool nimm(WrtIndex& idx, const std::string& line) {
  const std::size_t semi = line.find(';');
  const std::string kennung = line.substr(0, semi);
  std::string text = semi == std::string::npos ? std::string() : line.substr(semi + 1);
  for (char& c : text)
    if (c == ';') c = ' ';
  return idx.add(0, kennung, text);
}

}  // namespace

int main(int argc, char** argv) {
  if (auto code = qx::os::answerStandardSwitch(argc, argv, "qfupdate", QX_VERSION,
                                                  "qfupdate <rubric>.txt\n"
      "Takes the new lines of the rubric's text file and its update files into its index.\n"
      "Exit codes: 0 done, 1 wrong arguments, 3 index not usable.\n"))
    return *code;
  using namespace qx::fulltext;
  if (argc < 2) {
    std::fprintf(stderr, "qfupdate: Textdatei fehlt\n");
    return 1;
  }
  const std::string basis = nativeOf(ohneEndung(argv[1]));
  const std::string txt = nativeOf(argv[1]);
  int code = kOk;
  std::string err;
  auto idx = WrtIndex::open(basis + ".@00", &code, &err);
  if (!idx && code == kNoFile) {
    auto neu = WrtIndex::build(basis + ".@00", "kennung;text", &err);
    if (!neu || !neu->setInfo("zeilen", "0") || !neu->finish(&err)) {
      std::fprintf(stderr, "qfupdate: %s\n", err.c_str());
      return 3;
    }
    idx = std::move(neu);
  }
  if (!idx) {
    std::fprintf(stderr, "qfupdate: %s\n", err.c_str());
    return 3;
  }
  std::size_t genommen = 0;
  try {
    genommen = std::stoul("0" + idx->info("zeilen"));
  } catch (...) {
  }
  if (!idx->begin()) {
    std::fprintf(stderr, "qfupdate: %s\n", idx->lastError().c_str());
    return 3;
  }
  const std::vector<std::string> lines = zeilen(txt);
  for (std::size_t i = genommen; i < lines.size(); ++i) nimm(*idx, lines[i]);
  std::vector<std::string> genommeneDateien;
  for (int k = 1; k <= 100; ++k) {
    const std::string upd = nativeOf(ohneEndung(argv[1]) + ".!upd" + std::to_string(k));
    if (!std::filesystem::exists(upd)) continue;
    for (const std::string& l : zeilen(upd)) nimm(*idx, l);
    genommeneDateien.push_back(upd);
  }
  idx->setInfo("zeilen", std::to_string(std::max(genommen, lines.size())));
  if (!idx->commit()) {
    std::fprintf(stderr, "qfupdate: %s\n", idx->lastError().c_str());
    return 3;
  }
  for (const std::string& f : genommeneDateien) std::filesystem::remove(f);
  schreibeText(basis + ".#00", std::to_string(std::max(genommen, lines.size())));
  return 0;
}
