// qfclient -o<hit file> -t<rubric> -r&q1=<term>&q2=<term>...
// Searches the rubric's index for the records holding every word of every
// term ("+" stands for a blank) and writes their identifiers into the hit
// file, one a line with CR LF (an empty file: no hit).  The data folder is
// InitPath of "qfstart.ini" beside the program.
// Exit 0 done, 1 wrong arguments, 2 no index, 3 index not readable.
#include <cstdio>
#include <string>
#include <vector>

#include "basics/function/fulltext/engine/sqlite/qfprogramm.h"
#include "basics/function/fulltext/engine/sqlite/wrt_store.h"
#include "basics/function/fulltext/engine/wrt.h"
#include "platform/os/cli.h"

namespace {

// query -> "-r" { "&q" digits "=" term }
std::vector<std::string> begriffe(const std::string& query) {
  std::vector<std::string> out;
  std::size_t a = query.find('&');
  while (a != std::string::npos) {
    const std::size_t b = query.find('&', a + 1);
    std::string part = query.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
    const std::size_t eq = part.find('=');
    if (eq != std::string::npos && !part.empty() && (part[0] == 'q' || part[0] == 'Q')) {
      std::string t = part.substr(eq + 1);
      for (char& c : t)
        if (c == '+') c = ' ';
      out.push_back(t);
    }
    a = b;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (auto code = qx::os::answerStandardSwitch(argc, argv, "qfclient", QX_VERSION,
                                                  "qfclient -o<hit file> -t<rubric> -r&q1=<term>&q2=<term>...\n"
      "Searches the rubric's index for the records holding every word of every term\n"
      "(\"+\" stands for a blank) and writes their identifiers into the hit file.\n"
      "Exit codes: 0 done, 1 wrong arguments, 2 no index, 3 index not readable.\n"))
    return *code;
  using namespace qx::fulltext;
  std::string aus, rubrik, query;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("-o", 0) == 0) aus = a.substr(2);
    else if (a.rfind("-t", 0) == 0) rubrik = a.substr(2);
    else if (a.rfind("-r", 0) == 0) query = a;
  }
  if (aus.empty() || rubrik.empty()) {
    std::fprintf(stderr, "qfclient: -o<Datei> -t<Rubrik> fehlt\n");
    return 1;
  }
  std::string daten = einstellung(programmOrdner() + "qfstart.ini", "InitPath");
  if (!daten.empty() && daten.back() != '\\' && daten.back() != '/') daten += '\\';
  int code = kOk;
  std::string err;
  auto idx = WrtIndex::open(nativeOf(daten + rubrik + ".@00"), &code, &err);
  if (!idx) {
    std::fprintf(stderr, "qfclient: %s: %s\n", rubrik.c_str(), err.c_str());
    return code == kNoFile ? 2 : 3;
  }
  std::vector<WrtIndex::Hit> hits;
  if (!idx->search(begriffe(query), false, hits, &err)) {
    std::fprintf(stderr, "qfclient: %s\n", err.c_str());
    return 3;
  }
  std::string text;
  for (const WrtIndex::Hit& h : hits) text += h.kennung + "\r\n";
  return schreibeText(nativeOf(aus), text) ? 0 : 3;
}
