// qfhtmsrv -console -D<main definition> -T<rubric>.qfnd
// Makes the rubric's index anew and empty (qfupdate then fills it from the
// text file): the index file D + R + ".@00" beside the main definition and
// its count file ".#00".  The rubric's definition R + ".def" must be there.
// Exit 0 done, 1 wrong arguments, 2 no rubric definition, 3 index not made.
#include <cstdio>
#include <filesystem>
#include <string>

#include "basics/function/fulltext/engine/sqlite/qfprogramm.h"
#include "basics/function/fulltext/engine/sqlite/wrt_store.h"
#include "platform/os/cli.h"

int main(int argc, char** argv) {
  if (auto code = qx::os::answerStandardSwitch(argc, argv, "qfhtmsrv", QX_VERSION,
                                                  "qfhtmsrv -console -D<main definition> -T<rubric>.qfnd\n"
      "Makes the rubric's index anew and empty beside the main definition.\n"
      "Exit codes: 0 done, 1 wrong arguments, 2 no rubric definition, 3 index not made.\n"))
    return *code;
  using namespace qx::fulltext;
  std::string def, rubrik;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("-D", 0) == 0) def = a.substr(2);
    else if (a.rfind("-T", 0) == 0) rubrik = a.substr(2);
  }
  if (def.empty() || rubrik.empty()) {
    std::fprintf(stderr, "qfhtmsrv: -D<Definition> -T<Rubrik>.qfnd fehlt\n");
    return 1;
  }
  rubrik = ohneEndung(rubrik);
  const std::size_t cut = def.find_last_of("\\/");
  const std::string ordner = cut == std::string::npos ? std::string() : def.substr(0, cut + 1);
  if (!std::filesystem::exists(nativeOf(ordner + rubrik + ".def"))) {
    std::fprintf(stderr, "qfhtmsrv: %s.def nicht vorhanden\n", rubrik.c_str());
    return 2;
  }
  const std::string basis = nativeOf(ordner + rubrik);
  std::string err;
  auto idx = WrtIndex::build(basis + ".@00", "kennung;text", &err);
  if (!idx || !idx->setInfo("zeilen", "0") || !idx->finish(&err)) {
    std::fprintf(stderr, "qfhtmsrv: %s\n", err.c_str());
    return 3;
  }
  schreibeText(basis + ".#00", "0");
  return 0;
}
