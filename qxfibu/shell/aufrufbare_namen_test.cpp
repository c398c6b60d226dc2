// The functions called by name (aufrufbare_namen.txt beside this file):
// each is registered in the demo's qxeval and in qxfwin, asked with
// ISFUNCTION as definition data would ask it.  A name dropped from either
// program fails here with its name.  A class method (Class:Method in the
// list) is reached through its class: the class function is registered in
// both programs, and the class has the method.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

std::vector<std::string> eintraege() {
  std::ifstream in(std::string(QX_SOURCE_DIR) + "/qxfibu/shell/aufrufbare_namen.txt");
  std::vector<std::string> n;
  for (std::string zeile; std::getline(in, zeile);) {
    while (!zeile.empty() && (zeile.back() == '\r' || zeile.back() == ' ')) zeile.pop_back();
    if (!zeile.empty() && zeile[0] != '#') n.push_back(zeile);
  }
  return n;
}

// The functions of the list (the entries without a colon).
std::vector<std::string> namen() {
  std::vector<std::string> n;
  for (std::string& e : eintraege())
    if (e.find(':') == std::string::npos) n.push_back(std::move(e));
  return n;
}

// The class methods of the list, {class, method}.
std::vector<std::pair<std::string, std::string>> methoden() {
  std::vector<std::pair<std::string, std::string>> m;
  for (const std::string& e : eintraege())
    if (const auto c = e.find(':'); c != std::string::npos) m.emplace_back(e.substr(0, c), e.substr(c + 1));
  return m;
}

// The classes of the methods, each once.
std::vector<std::string> klassen() {
  std::vector<std::string> k;
  for (const auto& [klasse, methode] : methoden())
    if (std::find(k.begin(), k.end(), klasse) == k.end()) k.push_back(klasse);
  return k;
}

// Command texts that add the names not registered, each followed by a
// blank, to cFehlt; 40 names a text.
std::vector<std::string> pruefTexte(const std::vector<std::string>& n) {
  std::vector<std::string> t;
  for (std::size_t i = 0; i < n.size(); i += 40) {
    std::string s = "cFehlt := cFehlt";
    for (std::size_t j = i; j < n.size() && j < i + 40; ++j)
      s += " + IF(ISFUNCTION('" + n[j] + "'), '', '" + n[j] + " ')";
    t.push_back(s);
  }
  return t;
}

// The classes declared when the first entry mask opens (its window and its
// elements): they have no class function to ask, and their methods are
// checked through such a form.
bool mitFormular(const std::string& klasse) {
  return klasse == "MVEmask" || klasse == "QxCheckBox" || klasse == "xbpGET";
}

// The names of the list that qxeval or qxfwin must have as functions: the
// functions and the classes of the methods that have a class function.
std::vector<std::string> funktionenUndKlassen() {
  std::vector<std::string> n = namen();
  for (std::string& k : klassen())
    if (!mitFormular(k)) n.push_back(std::move(k));
  return n;
}

class AufrufbareNamen : public FibuDemo {};
class AufrufbareNamenImProgramm : public FibuProgramm {};

TEST_F(AufrufbareNamen, TheListIsRead) {
  const auto n = namen();
  EXPECT_GT(n.size(), 900u);
  for (const char* name : {"GET_VALUTA", "QxBuchRueckOp", "ROP_WAHL", "STOR_DEF", "ibantest", "iban", "StdEin", "Rate_Def", "maskdef", "mask_pget"})
    EXPECT_NE(std::find(n.begin(), n.end(), name), n.end()) << name;
}

TEST_F(AufrufbareNamen, EveryNameIsAFunctionOfQxeval) {
  std::vector<std::string> texte = {"cFehlt := ''"};
  for (std::string& t : pruefTexte(funktionenUndKlassen())) texte.push_back(std::move(t));
  texte.push_back("'<' + cFehlt + '>'");
  const auto r = eval(texte);
  ASSERT_EQ(r.size(), texte.size()) << output_;
  EXPECT_EQ(r.back(), "\"<>\"") << output_;
}

TEST_F(AufrufbareNamenImProgramm, EveryNameIsAFunctionOfQxfwin) {
  std::string schritte = "{\"EVAL\", \"cFehlt := ''\"}";
  for (const std::string& t : pruefTexte(funktionenUndKlassen())) schritte += ", {\"EVAL\", \"" + t + "\"}";
  schritte += ", {\"EVAL\", \"STRFILE('<' + cFehlt + '>', 'R:\\FEHLT.TXT')\"}";
  ASSERT_EQ(qxfwin("GuiTestClock(36000)\nGuiTestScript({\"demo\", 13, " + schritte +
                   ", {\"MENUBAR\", \"System\", \"Ende\"}})\n"),
            0)
      << output_;
  EXPECT_EQ(read("FEHLT.TXT"), "<>") << output_;
}

// The classes of the program (this test binary is linked as qxfwin is)
// have the methods the list names: a method, a class method or a member
// that is computed (an access method).
TEST(AufrufbareMethoden, EveryClassOfTheListHasItsMethods) {
  const auto m = methoden();
  EXPECT_GT(m.size(), 50u);
  std::string fehlt;
  for (const auto& [klasse, methode] : m) {
    const lang::ClassDef* def = lang::findClass(klasse);
    // A class is declared when its class function first runs, or (the
    // window of an entry mask and its elements) when its first form opens:
    // the entry mask runner is started on a mask that is not there.
    if (!def && lang::isFunction(klasse)) {
      lang::callFunction(klasse);
      def = lang::findClass(klasse);
    }
    if (!def && mitFormular(klasse)) {
      try {
        lang::callFunction("QXEMASK", {lang::Value("QXTEST FEHLT")});
      } catch (const std::exception&) {
        // no mask tables here: the class is declared before they are asked
      }
      def = lang::findClass(klasse);
    }
    const lang::ClassDef::Member* member = def ? def->findMember(methode) : nullptr;
    if (!def || !(def->findMethod(methode) || def->findClassMethod(methode) || (member && member->get)))
      fehlt += klasse + ":" + methode + " ";
  }
  EXPECT_EQ(fehlt, "");
}

}  // namespace
}  // namespace qx::fibu::test
