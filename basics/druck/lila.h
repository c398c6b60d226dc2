// The print job object LiLa (held in the public oLiLa) and the functions
// that prepare a job from its print definition: the project file, the
// prepared variable and field lists and the head and position tables.
//
// A print definition is an INI array ([PARAMETER], [KOPF], [POS], [FUSS],
// [POS-CASE], [FUSS-CASE], [DEFINITION], [EXCEL] and the sections the case
// lists name); its values are expressions, evaluated when they are read.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/classes.h"
#include "platform/lang/value.h"

namespace qx::table {
class WorkArea;
}

namespace qx::druck {

// The job object in the public oLiLa, nullptr when it holds none.
lang::ObjectRef aktuellerJob();
// The job object in oLiLa, made (LiLa:new()) when there is none yet.
lang::ObjectRef jobAnlegen();

// Readers of the definition's [PARAMETER] keys, in the ways the keys are
// read: evaluated, evaluated and upper-cased, the raw text, a number (0
// when missing or not a number).
lang::Value defWert(const lang::Value& aDef, std::string_view key);
std::string defUpper(const lang::Value& aDef, std::string_view key);
std::string defRoh(const lang::Value& aDef, std::string_view key);
double defZahl(const lang::Value& aDef, std::string_view key);
// A value read as an engine version: a number as its text without blanks.
std::string versionText(const lang::Value& v);

// The members of a LiLa object.
void liLaInit(lang::Object& o);
void liLaReset(lang::Object& o);
void liLaConfigure(lang::Object& o, const lang::Value& cINIDatei);
// The definition (file name or text) the job was configured with; empty
// after a reset.
std::string definitionQuelle(const lang::Object& o);

// The chart of accounts for a print over it: the area of the alias KTO when
// it is open, else QXKTO opened as the catalogue opens it (without its
// orders, shared and read-only; on a server company from the server) under
// that alias, with eigene set (the caller closes it).  nullptr when it
// cannot be opened.
table::WorkArea* kontenplan(bool& eigene);

}  // namespace qx::druck

namespace qx {

void LL_DateiName();
lang::Value LL_PruefDefStruktur(std::string_view section, const lang::Value& cases, bool useCases);
void LL_DateiUse();

}  // namespace qx
