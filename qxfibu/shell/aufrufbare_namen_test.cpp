// The functions called by name (aufrufbare_namen.txt beside this file):
// each is registered in the demo's qxeval and in qxfwin, asked with
// ISFUNCTION as definition data would ask it.  A name dropped from either
// program fails here with its name.  A class method (Class:Method in the
// list) is reached through its class: the class function is registered in
// both programs, and the class has the method.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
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

// An entry written with the variable that holds the object while its form
// is open (oEmask:GoEdit, oProjekt:oEmask), not with a class: an object
// variable's name, "o" and an upper-case letter.
bool variabel(const std::string& klasse) {
  return klasse.size() > 1 && klasse[0] == 'o' && std::isupper(static_cast<unsigned char>(klasse[1]));
}

// The classes of the methods, each once (not the variables).
std::vector<std::string> klassen() {
  std::vector<std::string> k;
  for (const auto& [klasse, methode] : methoden())
    if (!variabel(klasse) && std::find(k.begin(), k.end(), klasse) == k.end()) k.push_back(klasse);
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
    if (variabel(klasse)) continue;  // through an open form, below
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

// The entries written with a variable are checked through a form that has
// them: the special entries' form of the balance sheet, an entry mask, is
// open while its oProjekt and oEmask (a variable, else the member of the
// form that the mask's elements reach it by) tell their classes; each of those
// classes has the entry's method or a member by that name (members such as
// oEmask:oLastFocus are read and set by name).
class AufrufbareNamenImFormular : public FibuDemo {};

TEST_F(AufrufbareNamenImFormular, TheVariablesOfAnOpenFormHaveTheirEntries) {
  std::vector<std::string> variablen;
  for (const auto& [klasse, methode] : methoden())
    if (variabel(klasse) && std::find(variablen.begin(), variablen.end(), klasse) == variablen.end())
      variablen.push_back(klasse);
  ASSERT_FALSE(variablen.empty());
  std::string klassenText = "cKlassen := ''";
  for (const std::string& v : variablen)
    klassenText += " + IIF(TYPE('" + v + "') == 'O', " + v + ":className(), IIF(ISMEMBERVAR(oProjekt, '" + v +
                   "') .AND. VALTYPE(oProjekt:" + v + ") == 'O', oProjekt:" + v + ":className(), '-')) + '|'";
  const auto r = eval({"opendbf('QXBZSON'), cBPeriode := '202412', cp_sbnr := '007', cp_datum := '15.01.2025', "
                       "cKlassen := ''",
                       "GuiTestScript({{'EVAL', \"" + klassenText + "\"}, 27}), ListeBZ_SonEingabe()", "cKlassen"});
  ASSERT_FALSE(r.empty()) << output_;
  std::string klassen = r.back();
  ASSERT_GE(klassen.size(), 2u) << output_;
  klassen = klassen.substr(1, klassen.size() - 2);
  std::map<std::string, std::string> klasseVon;
  for (const std::string& v : variablen) {
    const auto bar = klassen.find('|');
    klasseVon[v] = klassen.substr(0, bar);
    klassen = bar == std::string::npos ? std::string() : klassen.substr(bar + 1);
  }
  std::string fehlt;
  for (const auto& [variable, methode] : methoden()) {
    if (!variabel(variable)) continue;
    const lang::ClassDef* def = lang::findClass(klasseVon[variable]);
    const std::vector<std::string> mitglieder = def ? def->memberNames() : std::vector<std::string>{};
    const bool mitglied = std::any_of(mitglieder.begin(), mitglieder.end(), [&](const std::string& n) {
      return lang::namesEqual(n, methode);
    });
    if (!def || !(def->findMethod(methode) || def->findMember(methode) || mitglied))
      fehlt += variable + "(" + klasseVon[variable] + "):" + methode + " ";
  }
  EXPECT_EQ(fehlt, "") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
