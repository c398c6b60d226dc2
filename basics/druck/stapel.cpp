/*
 * Opens and closes a print stack, whose whole state is two public variables: the name of its page
 * file and a count. The start reserves a free file name and stores it; the end hands over to the
 * driver if there is a job and a name, then empties both. An empty name means that no stack is
 * running.
 */
#include "basics/druck/stapel.h"

#include <system_error>

#include "basics/druck/lila.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"

namespace qx {

using lang::Value;

namespace {

std::string publicText(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}

void stapelLeeren() {
  // The first variable stands for both, so they have to be declared together.
  if (!lang::variableExists("cLiLaStapelDruck")) {
    lang::declarePublic("cLiLaStapelDruck", Value(""));
    lang::declarePublic("nLiLaStapelAnzahl", Value(0));
  }
  lang::setVariable("cLiLaStapelDruck", Value(""));
  lang::setVariable("nLiLaStapelAnzahl", Value(0));
}

}  // namespace

void LiLaDruckStapelStart() {
  const std::string temp = publicText("cQXTemp");
  std::string name;
  // Tries the plain name first, then the numbers 1 to 10000.
  for (int n = 0; n <= 10000 && name.empty(); ++n) {
    const std::string kandidat = "LiLaStapelDruck" + (n ? std::to_string(n) : std::string());
    std::error_code ec;
    // CreateNew fails on an existing file, so testing and reserving the name are one step.
    os::File f = os::File::open(temp + kandidat + ".LL", os::Access::ReadWrite, os::Share::Shared,
                                os::Disposition::CreateNew, ec);
    if (f.isOpen()) name = kandidat;
  }
  if (!lang::variableExists("cLiLaStapelDruck")) {
    lang::declarePublic("cLiLaStapelDruck", Value(""));
    lang::declarePublic("nLiLaStapelAnzahl", Value(0));
  }
  // Without a free name the prints show their own previews.
  lang::setVariable("cLiLaStapelDruck", Value(name));
  lang::setVariable("nLiLaStapelAnzahl", Value(0));
}

void LiLaDruckStapelEnde(const Value& cINIDatei, const Value& lDoppelt) {
  const Value datei = cINIDatei.isText() ? cINIDatei : Value("");
  const Value doppelt = lDoppelt.isLogical() ? lDoppelt : Value(false);
  if (druck::aktuellerJob() && !publicText("cLiLaStapelDruck").empty()) {
    // Every engine version runs the one driver (above this folder).
    lang::callFunction("QxLuL23_DruckStapelEndeVersion", {datei, doppelt});
  }
  // Comes after the driver call, since the name must last until the stack is shown, and also runs
  // when there was nothing to show.
  stapelLeeren();
}

QX_FUNCTION(LiLaDruckStapelStart) {
  LiLaDruckStapelStart();
  return Value();
}
QX_FUNCTION(LiLaDruckStapelEnde) {
  LiLaDruckStapelEnde(args[0], args[1]);
  return Value();
}

}  // namespace qx
