// Reading a report's workbook back in tests: openpyxl (python3-openpyxl)
// gives the cells a test names, each as its value, or for a formula as the
// formula and the value the file holds for it ("=SUM(C3:C4)=150.00").
// Numbers have two decimals, texts lose their outer blanks, an empty cell
// is empty; a missing file or sheet gives the reader's error text.
#pragma once

#include <filesystem>
#include <string>

#include "platform/os/os_testutil.h"

namespace qx::fibu::test {

// The cells, comma-separated, of the first sheet or of "Sheet!A1", joined
// by "|".
inline std::string mappeZellen(const std::filesystem::path& datei, const std::string& zellen) {
  const std::filesystem::path skript = datei.parent_path() / "mappe_zellen.py";
  os::test::writeFile(skript.string(),
                      "import openpyxl, sys\n"
                      "wb = openpyxl.load_workbook(sys.argv[1]); wv = openpyxl.load_workbook(sys.argv[1], data_only=True)\n"
                      "def t(v):\n"
                      "    if v is None: return ''\n"
                      "    if isinstance(v, (int, float)) and not isinstance(v, bool): return '%.2f' % v\n"
                      "    return str(v).strip()\n"
                      "aus = []\n"
                      "for z in sys.argv[2].split(','):\n"
                      "    f, v = wb.worksheets[0], wv.worksheets[0]\n"
                      "    if '!' in z:\n"
                      "        b, z = z.split('!'); f, v = wb[b], wv[b]\n"
                      "    g = f[z].value\n"
                      "    aus.append(g + '=' + t(v[z].value) if isinstance(g, str) and g.startswith('=') else t(g))\n"
                      "print('|'.join(aus))\n");
  std::string out;
  os::test::runProgram({"/usr/bin/python3", skript.string(), datei.string(), zellen}, out);
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace qx::fibu::test
