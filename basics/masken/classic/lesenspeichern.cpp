/*
 * Carries one field's value between its source and the edit text. LesenSpeichern checks the
 * special lock first, then hands over to lesen or speichern, which choose the conversion by the
 * source's type and the picture. Apart from text files, storing ends in qxreplace, which evaluates
 * an assignment built from the target's name. A read leaves its masked state in the DatenLink and
 * the next store relies on it, so both calls need the same link object.
 */
#include "basics/masken/classic/lesenspeichern.h"

#include <algorithm>
#include <ctime>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/rights/rechte_services.h"
#include "basics/function/rights/sperren.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::classic {

using lang::Value;

namespace {

bool enthaelt(std::string_view s, std::string_view teil) { return s.find(teil) != std::string_view::npos; }

// Gives exactly n bytes: "Lehmann" with 4 becomes "Lehm", "ab" with 4 gets two blanks. A negative
// n counts as 0, since the cast would otherwise turn it into a huge length.
std::string aufLaenge(std::string s, int n) {
  s.resize(static_cast<size_t>(std::max(n, 0)), ' ');
  return s;
}

std::string text(const Value& v) { return v.isText() ? v.text() : std::string(); }

// The asterisks of a special lock when one hides the field now, else "".
std::string sonderSperreSterne(const MaskenDaten& m, const DatenLink& l) {
  if (!m.sonderSperre) return {};
  const std::string maske(textutil::trim(m.cEingabeMaske));
  const int nr = Passw_NrSonderSperre("E", "P", maske);
  if (nr <= 0) return {};
  // For mask KUNDEN and lock number 1 the entry asked for is "KUNDEN [S1]". A blank answer means
  // that the field is free.
  const std::string sperre = Passw_Sperre("E", "P", maske + " [S" + std::to_string(nr) + "]", Value(m.cSeite),
                                          Value(textutil::upperAscii(l.cMacro)));
  if (textutil::trim(sperre).empty()) return {};
  return std::string(static_cast<size_t>(std::max(l.nFlg, 0)), '*');
}

// `art` brings its own trailing blank. Callers set this before they evaluate the source, so the
// variable already names the field if the evaluation fails.
void setzeMeldung(std::string_view art, const MaskenDaten& m, const DatenLink& l) {
  lang::setVariable("CP_EMASK_ERRORSYSMELDUNGEN", Value(std::string(art) + m.cEingabeMaske + " " + l.cMacro));
}

// clerk number, name, DD.MM.YYYY, HH:MM:SS, source
void fehlerLogSchreiben(const DatenLink& l) {
  Value nr, name;
  lang::tryGetVariable("cp_sbnr", nr);
  lang::tryGetVariable("cp_sbname", name);
  const std::time_t jetzt = std::time(nullptr);
  std::tm t{};
  localtime_r(&jetzt, &t);
  char zeit[32];
  std::strftime(zeit, sizeof zeit, "%d.%m.%Y %H:%M:%S", &t);
  // A missing or nil clerk variable becomes an empty text, so the line is still written.
  const std::string nrText = nr.isNumber() ? lang::numberToTrimmedText(nr) : text(nr);
  strfile(nrText + " " + text(name) + " " + zeit + " " + l.cMacro + "\r\n", "QXEMASK_FEHLER.LOG", true);
}

// The maintenance window shows a record without changing or adding one.
bool speichernVerweigert(const MaskenDaten& m) {
  // Without a filled text in MV_WAHL nothing is refused. With "S" the store is refused, with "N"
  // it goes through.
  if (!m.okMV) return false;
  Value wahl;
  if (!lang::tryGetVariable("MV_WAHL", wahl) || !wahl.isText() || wahl.text().empty()) return false;
  // The unsigned type matters: as a signed char the byte 142 would be negative and match none of
  // the codes below.
  const unsigned char c = static_cast<unsigned char>(wahl.text()[0]);
  // Ä and ä in code page 850 (142, 132) and in 1252 (196, 228)
  return !(c == 'N' || c == 'n' || c == 142 || c == 132 || c == 196 || c == 228);
}

Value lesen(const MaskenDaten& m, const DatenLink& l) {
  setzeMeldung("Lesen ", m, l);
  const Value wert = lang::eval(l.cMacro);
  // Numbers are handled before the markers, so a picture such as "@!" has no effect on them. 12.5
  // with length 10 and 2 decimals gives "12.50" behind five blanks.
  if (wert.isNumber()) return Value(lang::formatNumber(wert.asDouble(), l.nFlg, l.nNachKomma));
  if (enthaelt(l.cPict, "D()")) return Value(datlang(text(wert)));
  if (enthaelt(l.cPict, "KW()")) return Value(KWLang(text(wert)));
  if (enthaelt(l.cPict, "M()")) return Value(QxMemoRead(text(wert)));
  return Value(textutil::rtrim(text(wert)));
}

Value speichern(const MaskenDaten& m, const DatenLink& l, Value xPuffer) {
  if (speichernVerweigert(m)) {
    fehlerLogSchreiben(l);
    return Value();
  }
  setzeMeldung("Schreiben ", m, l);
  const Value cAlias(m.cAlias);
  // The type of the source decides here, not that of the buffer, which arrives as edit text.
  if (lang::typeOf(l.cMacro).starts_with('N')) {
    std::string s = text(xPuffer);
    std::replace(s.begin(), s.end(), ',', '.');
    std::replace(s.begin(), s.end(), ':', '.');
    if (s.starts_with('*')) std::replace(s.begin(), s.end(), '*', '9');
    xPuffer = lang::valueOfText(s);
    qxreplace(l.cMacro, xPuffer, cAlias);
  } else if (enthaelt(l.cPict, "D()")) {
    xPuffer = Value(datkurz(text(xPuffer)));
    qxreplace(l.cMacro, xPuffer, cAlias);
  } else if (enthaelt(l.cPict, "KW()")) {
    xPuffer = Value(KWKurz(text(xPuffer)));
    qxreplace(l.cMacro, xPuffer, cAlias);
  } else if (enthaelt(l.cPict, "M()")) {
    // The source holds the file's name; the text goes to that file and the field itself keeps its
    // value.
    QxMemoWrite(text(xPuffer), text(lang::eval(l.cMacro)));
  } else if (enthaelt(l.cPict, "MEMO(")) {
    qxreplace(l.cMacro, xPuffer, cAlias);
  } else {
    std::string s = text(xPuffer);
    if (enthaelt(l.cPict, "@!")) s = lang::upperText(s);
    // Only the copy is changed. "klein" with "@!" and length 10 is stored as "KLEIN" plus five
    // blanks, while the caller gets "klein" back.
    qxreplace(l.cMacro, Value(aufLaenge(std::move(s), l.nFlg)), cAlias);
  }
  return xPuffer;
}

// The write of qxreplace with its three privates declared.
void schreiben(std::string_view cWert) {
  const auto pfeil = cWert.find("->");
  if (pfeil != std::string_view::npos) {
    const std::string alias(textutil::trim(cWert.substr(0, pfeil)));
    if (enthaelt(alias, "(")) return;
    const table::WorkArea* area = table::areaByAlias(alias);
    // A missing work area raises the evaluator's own error for the alias.
    if (!area) lang::eval(cWert);
    // At end of file there is no record to write to, so the call ends without an error.
    if (area && area->eof()) return;
    // The command names the private xPuffer instead of containing the value, so quotes in a text
    // cannot break the assignment.
    lang::evalCommand(std::string(cWert) + " := xPuffer");
    return;
  }
  // Only a plain name can be assigned to; a call such as UPPER(cText) is passed over silently.
  if (enthaelt(cWert, "(")) return;
  const std::string typ = lang::typeOf(cWert);
  // A date variable has type "D" and stays as it is.
  if (typ != "N" && typ != "C" && typ != "M") return;
  lang::evalCommand(std::string(cWert) + " := xPuffer");
}

}  // namespace

Value LesenSpeichern(const MaskenDaten& maske, DatenLink& link, int nInOut, const Value& xPuffer) {
  std::string sterne = sonderSperreSterne(maske, link);
  if (nInOut == 0) {
    // Set on every read, so a later read without the lock frees the field for storing again.
    link.zuletztMaskiert = !sterne.empty();
    if (link.zuletztMaskiert) return Value(std::move(sterne));
    return lesen(maske, link);
  }
  // Covers a lock that came into force after an unmasked read: the source stays untouched.
  if (!sterne.empty()) return Value(std::move(sterne));
  // The edit text still holds the asterisks of the last read.
  if (link.zuletztMaskiert) return Value(std::string(static_cast<size_t>(std::max(link.nFlg, 0)), '*'));
  return speichern(maske, link, xPuffer);
}

void qxreplace(std::string_view cWert, const Value& xPuffer, const Value& cAlias) {
  // Must come before the declarations: the scope releases the three privates on return and also
  // when the write throws.
  lang::PrivateScope scope;
  lang::declarePrivate("cWert", Value(std::string(cWert)));
  lang::declarePrivate("xPuffer", xPuffer);
  lang::declarePrivate("cAlias", cAlias);
  schreiben(cWert);
}

// A BREAK raised during the write is swallowed as well; other exceptions still reach the caller.
void qxReplacePruef(std::string_view cWert, const Value& xPuffer, const Value& cAlias) {
  try {
    qxreplace(cWert, xPuffer, cAlias);
  } catch (const lang::RuntimeError&) {
  } catch (const lang::BreakSignal&) {
  }
}

// Missing arguments count as nil. The result is nil in every case, so a script cannot tell whether
// the target was written.
QX_FUNCTION(qxreplace) {
  qxreplace(lang::args::optText("qxreplace", args, 0), args.size() > 1 ? args[1] : Value(), args.size() > 2 ? args[2] : Value());
  return Value();
}

QX_FUNCTION(qxReplacePruef) {
  qxReplacePruef(lang::args::optText("qxReplacePruef", args, 0), args.size() > 1 ? args[1] : Value(),
                 args.size() > 2 ? args[2] : Value());
  return Value();
}

}  // namespace qx::classic
