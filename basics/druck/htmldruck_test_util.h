// The HTML print's run variables as the print driver creates them, for the
// tests of the print's parts.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "basics/function/helpers/dateitest_util.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"
#include "platform/table/workarea.h"

namespace qx::test {

using lang::Value;

inline const std::string kHtmlZe = "\r\n";

// The run variables as the print driver creates them.
class HtmlDruck : public Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    std::filesystem::create_directories(native("c/QX5/TEMP"));
    scope_ = std::make_unique<lang::PrivateScope>();
    for (const char* n : {"aWinVar", "aWinInhalt", "aHTMLTab", "aSumSeite", "aHTMLZZ", "aMemoTab", "aHTMLDruck"})
      lang::declarePrivate(n, Value::newArray());
    lang::declarePrivate("aSumZWI", Value::array(std::vector<Value>(7, Value(0LL))));
    lang::declarePrivate("cHTMLPara", Value("/START "));
    const std::pair<const char*, long long> zahlen[] = {{"nSeiMax", 60},    {"nSeiAbMax", 0}, {"nZHoehe", 20},
                                                        {"nZBreite", 6},    {"nLRand", 0},    {"nTabAbstand", 1},
                                                        {"nEleAbstand", 1}, {"nAnzErsetzte", 0},
                                                        {"nZeiZae", 0},     {"nPos", 0}};
    for (const auto& [n, v] : zahlen) lang::declarePrivate(n, Value(v));
    lang::declarePrivate("lFuss", Value(true));
  }
  void TearDown() override {
    table::closeAll();
    scope_.reset();
    Installation::TearDown();
  }
  std::vector<std::string> texte(const char* name) {
    std::vector<std::string> out;
    for (const Value& v : lang::getVariable(name).arr().items) out.push_back(v.isText() ? v.text() : "<nil>");
    return out;
  }
  const std::vector<Value>& tabellen() { return lang::getVariable("aHTMLTab").arr().items; }
  double zahl(const char* name) { return lang::getVariable(name).asDouble(); }
  void marke(const std::string& name, const std::string& inhalt) {
    lang::getVariable("aWinVar").arr().items.emplace_back(name);
    lang::getVariable("aWinInhalt").arr().items.emplace_back(inhalt);
  }
  std::unique_ptr<lang::PrivateScope> scope_;
};

// Reads each page with Python's html.parser: "ok" when every table, tr, td
// and div is closed in order, then the number of tables and the record
// numbers ("R<n>") of the page's cells, and the page's texts of the parts
// UEB1, UEB2 and FUSS.  For the first file also lxml's links.
inline constexpr const char* kHtmlLeser = R"PY(
import sys, re
from html.parser import HTMLParser
import lxml.html
class P(HTMLParser):
    def __init__(s):
        super().__init__(); s.stack=[]; s.bad=False; s.tables=0; s.text=''
    def handle_starttag(s, t, a):
        if t in ('table','tr','td','div'): s.stack.append(t)
        if t=='table': s.tables+=1
    def handle_endtag(s, t):
        if t in ('table','tr','td','div'):
            if not s.stack or s.stack[-1]!=t: s.bad=True
            else: s.stack.pop()
    def handle_data(s, d): s.text+=d
for i, f in enumerate(sys.argv[1:]):
    src=open(f, encoding='cp1252').read()
    p=P(); p.feed(src); p.close()
    recs=','.join(re.findall(r'R(\d+)', p.text))
    flags=''.join(c for c, w in (('U','Bis hier'),('V','Vortrag'),('F','Ende der Liste')) if w in p.text)
    print(('ok' if not p.bad and not p.stack else 'BAD'), p.tables, recs or '-', flags or '-', end='')
    if i==0:
        links=[a.get('href') for a in lxml.html.fromstring(src.encode('cp1252')).iter('a')]
        print(' links='+'|'.join(links), end='')
    print()
)PY";

// The readers' line per page file (the script is written to skript first).
inline std::vector<std::string> htmlSeitenLesen(const std::vector<std::string>& dateien, const std::string& skript) {
  if (dateien.empty()) return {};
  os::test::writeFile(skript, kHtmlLeser);
  std::string cmd = "/usr/bin/python3 '" + skript + "'";
  for (const std::string& f : dateien) cmd += " '" + f + "'";
  std::vector<std::string> zeilen;
  if (FILE* p = popen((cmd + " 2>&1").c_str(), "r")) {
    char buf[4096];
    while (fgets(buf, sizeof buf, p)) {
      std::string z(buf);
      while (!z.empty() && (z.back() == '\n' || z.back() == '\r')) z.pop_back();
      zeilen.push_back(z);
    }
    pclose(p);
  }
  return zeilen;
}

}  // namespace qx::test
