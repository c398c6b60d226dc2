// The value mappers the field lines of QxQuarn.INI call by name: they turn
// the ledger's accounts, tax keys, cost centres, payment codes, mandate
// dates and booking kinds into Quarn's codes.  Each is a lookup through
// QXSEEK, which puts the caller's work area back; a key that is not found
// reads as the blank record, so its fields are empty.  Only QxQuarn_NachAnum
// writes: one field of the current record.
//
// While a run holds a LookupMemo (the booking export does), each lookup's
// answer is kept with the record it reached: a second call with the same
// key puts the table on that record again without seeking, so the mapper
// leaves the tables as the seek would.  The tables the mappers read are
// not written while the run lasts.
//
// "Padded to n" below: trailing blanks removed, then "0" on the left up to
// n characters; a longer value stays as it is (the record writer refuses
// it when it does not fit its field).
#include <string>
#include <unordered_map>

#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/dates.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/export/quarn.h"

namespace qx::fibu::quarn {

using lang::Value;

namespace {

std::string aufgefuellt(const std::string& s, std::size_t n) {
  std::string t = textutil::rtrim(s);
  if (t.size() < n) t.insert(0, n - t.size(), '0');
  return t;
}

// A key padded with blanks to the width of its part of the index key, so
// that "1200" does not find "12000".
std::string breit(const std::string& s, std::size_t n) { return s.size() < n ? s + std::string(n - s.size(), ' ') : s; }

}  // namespace

struct LookupAntworten {
  struct Antwort {
    std::string wert;
    std::uint32_t satz;  // 0: the seek ended at the end of file
  };
  std::unordered_map<std::string, Antwort> antworten;
};

namespace {

thread_local LookupAntworten* tGemerkt = nullptr;

std::uint32_t stelle(table::WorkArea& a) { return a.eof() ? 0 : a.recno(); }

// The value of expr on the record the seek reached (blank when not found).
std::string gesucht(const char* alias, const std::string& key, const char* expr) {
  if (!tGemerkt) return textVon(QXSEEK(alias, 1, Value(key), Value(expr)));
  std::string k = alias;
  k += '\x01';
  k += key;
  k += '\x01';
  k += expr;
  if (auto it = tGemerkt->antworten.find(k); it != tGemerkt->antworten.end()) {
    if (table::WorkArea* a = table::areaByAlias(alias)) {
      if (stelle(*a) != it->second.satz) a->goTo(it->second.satz);
      return it->second.wert;
    }
  }
  std::string wert = textVon(QXSEEK(alias, 1, Value(key), Value(expr)));
  if (table::WorkArea* a = table::areaByAlias(alias)) tGemerkt->antworten.insert_or_assign(std::move(k), LookupAntworten::Antwort{wert, stelle(*a)});
  return wert;
}

std::string teil(const std::string& s, std::size_t von, std::size_t n) {
  return von - 1 < s.size() ? s.substr(von - 1, n) : std::string();
}

// The code-table record of a kind (ST, KO, ZK) for a key of KEY1.
std::string info(const char* art, const std::string& key, const char* expr) {
  return gesucht("INFO", art + breit(key, 15), expr);
}

std::string kontoArt(const std::string& konto) { return gesucht("KTO", breit(konto, 7), "KTO->ART"); }

}  // namespace

LookupMemo::LookupMemo() : alt_(tGemerkt), eigene_(new LookupAntworten) { tGemerkt = eigene_; }
LookupMemo::~LookupMemo() {
  tGemerkt = alt_;
  delete eigene_;
}

std::string QxQuarn_SollHaben(const std::string& cArt, const std::string& cSnr) {
  const bool kopf = textutil::rtrim(cSnr) == "1";
  const bool debitor = !cArt.empty() && cArt[0] == 'D';
  const bool gegen = cArt.size() > 1 && (cArt[1] == 'G' || cArt[1] == '+');
  // A debtor's line 1 is on the debit side, everyone else's on the credit
  // side; a credit note or a "+" mark turns the sides round.
  const bool soll = (debitor != gegen) == kopf;
  return soll ? "S" : "H";
}

std::string QxQuarn_Geschvorfall(const std::string& cArt) {
  static const std::pair<const char*, const char*> kFaelle[] = {
      {"D+", "901"}, {"DG", "045"}, {"D-", "910"}, {"D", "040"}, {"KG", "010"}, {"K", "001"}};
  for (const auto& [anfang, code] : kFaelle)
    if (cArt.rfind(anfang, 0) == 0) return code;
  return "";
}

Value QxQuarn_GetMandatDatum(const std::string& cDatum, int nArt) {
  if (nArt != 1 && nArt != 2) return Value("");
  const std::int32_t tag = lang::stod(cDatum);
  const std::string ende = tag == 0 ? std::string() : lang::dtos(tag + 1080);
  if (textutil::trim(ende).empty()) return nArt == 1 ? Value("") : Value(0LL);
  if (nArt == 1) return Value(ende.substr(0, 4) + "-" + ende.substr(4, 2) + "-" + ende.substr(6, 2));
  return Value(std::stoll(ende));
}

std::string QxQuarn_GetKTOWert(const std::string& cKonto, const std::string& cWert) {
  const std::string art = kontoArt(cKonto);
  if (cWert == "ART") return art == "K" ? "2" : art == "D" ? "3" : "1";
  if (cWert == "NUMMER") {
    if (art != "S") return aufgefuellt(cKonto, 10);
    const std::string quarn = textutil::rtrim(gesucht("KTO", breit(cKonto, 7), "KTO->QUARNKTO"));
    return quarn.empty() || quarn == "00000000" ? aufgefuellt(cKonto, 8) : aufgefuellt(quarn, 8);
  }
  if (cWert == "LART") {
    if (art != "S") return "";
    const std::string lart = textutil::rtrim(gesucht("KTO", breit(cKonto, 7), "KTO->QUARNLART"));
    return lart.empty() || lart == "0000" ? "" : aufgefuellt(lart, 4);
  }
  return "";
}

Value QxQuarn_GetRECHWert(const std::string& cArt, const std::string& cKey, const std::string& cWert) {
  if (cWert == "VALUTA") {
    const std::string valuta = gesucht("RECH", cArt + cKey, "RECH->VALUTA");
    return Value(leer(valuta) ? std::string("0") : valuta);
  }
  if (cWert == "FREMDNR") return Value(gesucht("RECH", cArt + cKey, "RECH->FREMDNR"));
  return Value("");
}

std::string QxQuarn_GetSteuerWert(const std::string& cSchl, const std::string& cWert) {
  if (cWert == "ART") {
    if (leer(cSchl)) return "0";
    return info("ST", cSchl, "INFO->KEY2").rfind('M', 0) == 0 ? "1" : "2";
  }
  if (cWert == "SCHL") {
    const std::string code = teil(info("ST", cSchl, "INFO->TEXT8"), 7, 4);
    return leer(code) ? cSchl : code;
  }
  return "";
}

std::string QxQuarn_GetKSTWert(const std::string& cKst, const std::string& cWert) {
  if (leer(cKst)) return "";
  const char* expr = cWert == "KST" ? "INFO->TEXT7" : cWert == "SPARTE" ? "INFO->TEXT8" : nullptr;
  if (!expr) return "";
  const std::string t = info("KO", cKst, expr);
  if (leer(t)) return "";
  return aufgefuellt(t, cWert == "KST" ? 10 : 4);
}

std::string QxQuarn_GetZKodeWert(const std::string& cArt, const std::string& cKey, const std::string& cWert) {
  const std::string zkode = gesucht("RECH", cArt.substr(0, 1) + cKey, "RECH->ZKODE");
  if (cWert == "ZKODE") {
    const std::string code = teil(info("ZK", zkode, "INFO->TEXT8"), 5, 4);
    return leer(code) ? zkode : code;
  }
  const bool bank = info("ZK", zkode, "INFO->TEXT3").rfind('J', 0) == 0;
  if (cWert == "SPERRE") return bank ? "0" : "1";
  if (cWert == "ZLW") return bank ? "001" : "";
  return "";
}

int QxQuarn_NachAnum(const std::string& cFeld, int nBreite) {
  table::WorkArea* a = table::currentArea();
  if (!a) lang::raiseError(lang::kGenNoAlias, "No work area", "QxQuarn_NachAnum", {Value(cFeld)});
  a->put(cFeld, Value(aufgefuellt(textVon(a->get(cFeld)), static_cast<std::size_t>(nBreite < 0 ? 0 : nBreite))));
  return 0;
}

}  // namespace qx::fibu::quarn

namespace {
namespace qn = qx::fibu::quarn;
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;
QX_FUNCTION(QxQuarn_SollHaben) { return Value(qn::QxQuarn_SollHaben(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(QxQuarn_Geschvorfall) { return Value(qn::QxQuarn_Geschvorfall(textOr(args[0]))); }
QX_FUNCTION(QxQuarn_GetMandatDatum) { return qn::QxQuarn_GetMandatDatum(textOr(args[0]), intOr(args[1])); }
QX_FUNCTION(QxQuarn_GetKTOWert) { return Value(qn::QxQuarn_GetKTOWert(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(QxQuarn_GetRECHWert) {
  return qn::QxQuarn_GetRECHWert(textOr(args[0]), textOr(args[1]), textOr(args[2]));
}
QX_FUNCTION(QxQuarn_GetSteuerWert) { return Value(qn::QxQuarn_GetSteuerWert(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(QxQuarn_GetKSTWert) { return Value(qn::QxQuarn_GetKSTWert(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(QxQuarn_GetZKodeWert) {
  return Value(qn::QxQuarn_GetZKodeWert(textOr(args[0]), textOr(args[1]), textOr(args[2])));
}
QX_FUNCTION(QxQuarn_NachAnum) { return Value(static_cast<long long>(qn::QxQuarn_NachAnum(textOr(args[0]), intOr(args[1])))); }
}  // namespace
