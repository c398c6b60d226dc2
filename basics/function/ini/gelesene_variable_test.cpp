#include "basics/function/ini/gelesene_variable.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "basics/function/helpers/dateitest_util.h"

namespace qx {
namespace {

using lang::Value;

// A kept place answers what a search by name answers after every change of
// the variables: a private made or released above the public, the public
// released and made anew.
TEST(GeleseneVariable, AnswersAsTheSearchByNameAfterEveryChange) {
  test::PublicsKept kept({"cGelesenTest"});
  GeleseneVariable stelle;
  auto gelesen = [&]() -> std::optional<std::string> {
    Value v;
    if (!leseVariable("cGelesenTest", v, stelle)) return std::nullopt;
    return v.text();
  };
  auto gesucht = []() -> std::optional<std::string> {
    Value v;
    if (!lang::tryGetVariable("cGelesenTest", v)) return std::nullopt;
    return v.text();
  };
  EXPECT_EQ(gelesen(), std::nullopt);
  lang::declarePublic("cGelesenTest", Value("oeffentlich"));
  EXPECT_EQ(gelesen(), "oeffentlich");
  lang::setVariable("cGelesenTest", Value("neu"));
  EXPECT_EQ(gelesen(), "neu");
  {
    lang::PrivateScope scope;
    lang::declarePrivate("cgelesentest", Value("privat"));
    EXPECT_EQ(gelesen(), "privat");
    lang::setVariable("cGelesenTest", Value("privat 2"));
    EXPECT_EQ(gelesen(), gesucht());
    {
      lang::PrivateScope innen;
      lang::declarePrivate("cAndere", Value("x"));
      EXPECT_EQ(gelesen(), "privat 2");
    }
  }
  EXPECT_EQ(gelesen(), "neu");
  lang::releasePublic("cGelesenTest");
  EXPECT_EQ(gelesen(), std::nullopt);
  lang::declarePublic("cGelesenTest", Value("wieder"));
  EXPECT_EQ(gelesen(), "wieder");
  EXPECT_EQ(gelesen(), gesucht());
}

}  // namespace
}  // namespace qx
