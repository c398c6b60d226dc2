// The letter head of a debtor letter while its address (ADR) is current:
// the accounting contact person of the merchandise program's customer
// (defperson), the attention line, the department line and the salutation.
// Without the merchandise tables the texts are the neutral ones.
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;

// The salutation pers_anr gives when the tables are missing or no accounting contact is found.
constexpr const char* kNeutral = "Sehr geehrte Damen und Herren";

bool buchhaltung(table::WorkArea& pers) {
  // Compares the start only, ignoring case: "buchhaltung " and "Buchhaltung/Kasse" match, "Buchh"
  // does not.
  return textutil::upperAscii(trim(feld(pers, "ABTEILUNG"))).rfind("BUCHHALTUNG", 0) == 0;
}

// DINFO's text of the form of address of the current contact person.
std::string anredeText(table::WorkArea& dinfo, table::WorkArea& pers) {
  const int alt = dinfo.order();
  dinfo.setOrder(1);
  std::string t;
  // TEXT has two parts: the first 30 characters hold the address form ("Frau"), the rest the
  // salutation ("Sehr geehrte Frau"). pers_zhd uses the first and pers_anr the second.
  if (dinfo.seek(Value("A" + feld(pers, "H_F")), false)) t = feld(dinfo, "TEXT");
  dinfo.setOrder(alt);
  return t;
}

}  // namespace

// Leaves PERS on the contact for the callers to read. 1 means a table is missing; 0 also covers a
// customer without such a contact, which shows as PERS at its end.
int defperson() {
  table::KeepArea keep;
  table::WorkArea* kunde = table::areaByAlias("KUNDE");
  table::WorkArea* pers = table::areaByAlias("PERS");
  table::WorkArea* dinfo = table::areaByAlias("DINFO");
  table::WorkArea* adr = table::areaByAlias("ADR");
  if (!kunde || !pers || !dinfo) return 1;
  const std::string konto = adr && !adr->eof() ? feld(*adr, "KONTONR") : std::string();
  // If PERS already stands on an accounting contact of this account's customer, it stays there, so
  // the letter functions called one after another agree on the person without seeking again.
  if (!leer(konto) && !kunde->eof() && feld(*kunde, "FIBU_KONTO") == konto && !pers->eof() &&
      feld(*pers, "KNR") == feld(*kunde, "KNR") && buchhaltung(*pers))
    return 0;
  kunde->setOrder(4);
  pers->setOrder(1);
  if (kunde->seek(Value(konto), false)) {
    const std::string knr = feld(*kunde, "KNR");
    if (pers->seek(Value("K" + knr), false)) {
      // Walks the customer's contacts in index order and stops on the first accounting one.
      for (; !pers->eof() && feld(*pers, "ART") == "K" && feld(*pers, "KNR") == knr; pers->skip(1))
        if (buchhaltung(*pers)) return 0;
    }
  }
  // A key meant to find nothing moves PERS to its end, so no other customer's contact is left
  // current.
  pers->seek(Value("xxx"), false);
  return 0;
}

std::string pers_zhd() {
  if (defperson() != 0) return {};
  table::WorkArea& pers = satz::areaOf("PERS", "PERS_ZHD");
  table::WorkArea& dinfo = satz::areaOf("DINFO", "PERS_ZHD");
  const std::string titel = trim(feld(pers, "TITEL"));
  // ltrim drops the blank left in front when title and first name are both empty.
  const std::string name = textutil::ltrim((titel.empty() ? std::string() : titel + " ") + trim(feld(pers, "VNAME")) +
                                           " " + trim(feld(pers, "NAME")));
  // pers_anr sets c_pers too, so it holds the name or the salutation, depending on which ran last.
  lang::setVariable("c_pers", Value(name));
  return trim(anredeText(dinfo, pers).substr(0, 30)) + " " + name;
}

std::string pers_abt() {
  if (defperson() != 0) return {};
  table::WorkArea& pers = satz::areaOf("PERS", "PERS_ABT");
  const std::string abt = feld(pers, "ABTEILUNG");
  return leer(abt) ? std::string() : "Abt.: " + abt;
}

std::string pers_anr() {
  if (defperson() != 0) return kNeutral;
  table::WorkArea& pers = satz::areaOf("PERS", "PERS_ANR");
  table::WorkArea& dinfo = satz::areaOf("DINFO", "PERS_ANR");
  const std::string titel = feld(pers, "TITEL");
  std::string form;
  // "Prof." is tested first, so "Prof. Dr." is shortened to "Prof. "; a title with neither, such
  // as "Dipl.-Kfm.", is kept whole.
  if (titel.find("Prof.") != std::string::npos) form = "Prof. ";
  else if (titel.find("Dr.") != std::string::npos) form = "Dr. ";
  else if (!trim(titel).empty()) form = trim(titel) + " ";
  std::string c = form + trim(feld(pers, "NAME"));
  if (pers.eof()) {
    c = kNeutral;
  } else {
    const std::string t = anredeText(dinfo, pers);
    // The size test keeps substr from throwing on a short text. "Sehr geehrte Frau" and "Prof.
    // Berg" give "Sehr geehrte Frau Prof. Berg".
    c = trim(t.size() > 30 ? t.substr(30) : std::string()) + " " + trim(c);
  }
  lang::setVariable("c_pers", Value(c));
  return c;
}

}  // namespace qx::fibu::listen

namespace {
using qx::lang::Value;
namespace listen = qx::fibu::listen;
QX_FUNCTION(defperson) { return Value(listen::defperson()); }
QX_FUNCTION(pers_zhd) { return Value(listen::pers_zhd()); }
QX_FUNCTION(pers_abt) { return Value(listen::pers_abt()); }
QX_FUNCTION(pers_anr) { return Value(listen::pers_anr()); }
}  // namespace
