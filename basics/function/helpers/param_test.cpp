#include "basics/function/helpers/param.h"

#include <gtest/gtest.h>

#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx {
namespace {

using lang::Value;

struct WertFall {
  const char* params;
  const char* key;
  const char* ends;
  const char* value;
  const char* rest;  // the parameter string afterwards
};

TEST(GetParameterWert, ReadsAndConsumesSwitches) {
  const WertFall cases[] = {
      {"/D=K/S=B/1 /P=5", "/s=", "/", "B", "/D=K/1 /P=5"},
      {"/D=K/S=B/1 /P=5", "/P=", "/", "5", "/D=K/S=B/1 "},
      {"/D=K/S=B/1 /P=5", "/X=", "/", "", "/D=K/S=B/1 /P=5"},
      {"/P=12 /S=X", "/P=", "/", "12 ", "/S=X"},
      {"/A=/B=1", "/A=", "/", "", "/A=/B=1"},
      {"/A=", "/A=", "/", "", "/A="},
      {"/P=1/S=2/P=3", "/P=", "/", "1", "/S=2/P=3"},  // the first occurrence counts
      {"/P=1/S=2", "/P=", "/", "1", "/S=2"},
      {"/S=2", "/S=", "/", "2", ""},
      {"/SRR-ABC DEF", "/SRR-", " ", "ABC", " DEF"},
      {"/FARBE=rot/x", "/farbe=", "/", "rot", "/x"},  // value keeps its case
  };
  for (const auto& c : cases) {
    std::string params = c.params;
    EXPECT_EQ(GetParameterWert(params, c.key, c.ends), c.value) << c.params << " " << c.key;
    EXPECT_EQ(params, c.rest) << c.params << " " << c.key;
    EXPECT_EQ(GetParameterWertVon(c.params, c.key, c.ends), c.value);
  }
}

TEST(GetParameterWert, ByReferenceThroughTheRegistry) {
  Value params("/P=1/S=2");
  Value key("/P=");
  Value* slots[] = {&params, &key};
  lang::Args args(slots, 2, 1u);  // first argument by reference
  EXPECT_EQ(lang::callFunction("GETPARAMETERWERT", args).text(), "1");
  EXPECT_EQ(params.text(), "/S=2");

  Value empty("/A=/B=1"), keyA("/A=");
  Value* slots2[] = {&empty, &keyA};
  lang::Args args2(slots2, 2, 1u);
  EXPECT_EQ(lang::callFunction("GetParameterWert", args2).text(), "");
  EXPECT_EQ(empty.text(), "/A=/B=1");

  // By value the caller's text stays as it was.
  Value byValue("/P=1/S=2");
  Value* slots3[] = {&byValue, &key};
  lang::Args args3(slots3, 2, 0u);
  EXPECT_EQ(lang::callFunction("GetParameterWert", args3).text(), "1");
  EXPECT_EQ(byValue.text(), "/P=1/S=2");
}

TEST(GetParameterTab, SplitsListValues) {
  struct Fall {
    const char* params;
    const char* key;
    const char* end;
    const char* sep;
    std::vector<std::string> items;  // empty: the text "" is expected
  };
  const Fall cases[] = {
      {"/L=a,b,,c/X=1", "/L=", "/", ",", {"a", "b", "", "c"}},
      {"/L=a,b,", "/L=", "/", ",", {"a", "b"}},
      {"/l=,a", "/L=", "/", ",", {"", "a"}},
      {"/L=a;;b;;c/X", "/L=", "/X", ";;", {"a", "b", "c"}},
      {"/L= a , b ", "/L=", "/", ",", {" a ", " b "}},
  };
  for (const auto& c : cases) {
    const Value v = GetParameterTab(c.params, c.key, c.end, c.sep);
    ASSERT_TRUE(v.isArray()) << c.params;
    std::vector<std::string> got;
    for (const Value& e : v.arr().items) got.push_back(e.text());
    EXPECT_EQ(got, c.items) << c.params;
  }
  for (const char* params : {"/L=/X=1", "/X=1", "/L="}) {
    const Value v = GetParameterTab(params, "/L=");
    ASSERT_TRUE(v.isText()) << params;
    EXPECT_EQ(v.text(), "");
  }
}

TEST(WeitereStartParameter, TakesOverTheInheritedSwitches) {
  struct Fall {
    const char* start;
    const char* result;
  };
  const Fall cases[] = {
      {"/P=7/tclient=0305/GRUPPE=A", "/tclient=03/GRUPPE=A"},
      {"", ""},
      {"/GRUPPE=/FILIALE=", ""},
      {"/TEMP=D:\\ALT\\/ZENTRALE/ADM/FILIALE=12", "/TEMP=K:\\TMP\\/ZENTRALE/ADM/FILIALE=12"},
      {"/filiale=3/adm/zentrale/temp=x/gruppe=B/TCLIENT=99", "/TCLIENT=99/GRUPPE=B/TEMP=K:\\TMP\\/ZENTRALE/ADM/FILIALE=3"},
  };
  for (const auto& c : cases) EXPECT_EQ(WeitereStartParameter(c.start, "K:\\TMP\\"), c.result) << c.start;
}

TEST(WeitereStartParameter, ReadsTheRunningInstance) {
  lang::PrivateScope scope;
  lang::declarePrivate("CP_START", Value("/TEMP=X:\\/GRUPPE=B/ADM"));
  lang::declarePrivate("cQXTemp", Value("C:\\TEMP\\QX\\"));
  EXPECT_EQ(lang::callFunction("WeitereStartParameter", {}).text(), "/GRUPPE=B/TEMP=C:\\TEMP\\QX\\/ADM");
}

}  // namespace
}  // namespace qx
