// General-ledger accounts: the list (QxVerwSachkonto), the commands on its
// current account (Verw_Sach: new, change, copy, delete, positions, locks;
// the cost-centre codes go to the cost-centre lists), the callbacks of the
// mask "FI VERW SACH", and the copy of every saved account into the
// companies that share the chart.
//
// As with debtors, the account and its bank record stay locked for the
// mask, a number is free across all kinds or the save is refused, and an
// account in use keeps its number (the records are put back as they were).
#include "basics/function/ini/ini.h"
#include "platform/lang/args.h"
#include "platform/os/path.h"
#include "qxfibu/common/feldziel.h"
#include "qxfibu/stamm/konto_intern.h"

namespace qx::fibu {
int Verw_SachKst(int nPara);

namespace {

using namespace konto;

// Reads one key of section VERW from the array in aSysDatDBI: art 1 as a number, art 2 as
// upper-case text, otherwise the value as stored. Without that array the result is an empty Value,
// so callers test the type before using a number or an array.
Value einstellung(const char* key, int art) {
  Value ini;
  if (!lang::tryGetVariable("aSysDatDBI", ini) || !ini.isArray()) return {};
  if (art == 1) return INIFindNum(ini, Value("VERW"), key);
  if (art == 2) return Value(INIFindUpper(ini, Value("VERW"), key));
  return INIFind(ini, Value("VERW"), key);
}

// Only a number above zero marks this company as a receiver; a missing key, a zero or a text
// leaves editing allowed.
bool empfaengtGemeinsamenPlan() {
  const Value v = einstellung("GEM-KONTO-FIRMA", 1);
  return v.isNumber() && v.asDouble() > 0;
}

// Finds the position through the key number (7 characters), B/G letter and layout, so account 4200
// in G layout 1 is "4200   G1". The result is empty both when BZ_KTO is not open and when no
// record matches. The call moves the record pointer of BZ_KTO and leaves it on order 1.
std::string bzPosition(const std::string& nr, const std::string& bg, const std::string& layout) {
  table::WorkArea* bz = table::areaByAlias("BZ_KTO");
  if (!bz) return {};
  if (bz->order() != 1) bz->setOrder(1);
  const std::string key = pad7(nr) + pad(bg, 1) + layout;
  if (bz->seek(Value(key)) && !bz->eof() && feld(*bz, "KONTONR") + feld(*bz, "ART") + feld(*bz, "NR") == key)
    return feld(*bz, "POSITION");
  return {};
}

// The saved account into the charts of the companies in GEM-KONTO-ALLE;
// their own group locks stay.
void gemeinsamerPlan(table::WorkArea& skto) {
  const Value alle = einstellung("GEM-KONTO-ALLE", 0);
  if (!alle.isArray()) return;
  table::KeepArea keep;
  opendbf("QXFIRMA", "FIRMA", {}, false);
  table::WorkArea* firma = table::areaByAlias("FIRMA");
  const std::string nr = feld(skto, "KONTONR");
  for (const Value& e : alle.arr().items) {
    // Entries are record numbers in FIRMA, not keys. An entry that is no number counts as 0 and is
    // reported like a missing company, and the loop goes on with the next one.
    const long long n = e.isNumber() ? e.asInt() : 0;
    if (firma) firma->goTo(static_cast<std::uint32_t>(n > 0 ? n : 0));
    if (!firma || n <= 0 || firma->eof()) {
      char zahl[16];
      std::snprintf(zahl, sizeof zahl, "%10lld", n);
      meldung(std::string(zahl) + " existiert nicht in FIRMA.DBF !");
      continue;
    }
    // The company's folder: the data drive and VERZEICH (unless it names a
    // drive itself), with one trailing backslash.
    std::string dir = textutil::trim(feld(*firma, "VERZEICH"));
    if (dir.size() < 2 || dir[1] != ':') dir = satz::publicText("cQXLaufwerk") + dir;
    while (!dir.empty() && dir.back() == '\\') dir.pop_back();
    dir += "\\";
    if (opendbf("QXKTO", "GEMKTO", {}, false, dir).empty() || !table::areaByAlias("GEMKTO")) {
      meldung(os::shownPath(dir + "QXKTO.DBF") + " konnte nicht ge\x94" "ffnet werden !");
      continue;
    }
    table::WorkArea& gem = *table::areaByAlias("GEMKTO");
    table::selectArea(gem.number());
    if (gem.order() != 2) gem.setOrder(2);
    // Order 2 is ART+KONTONR, hence the "S" before the number. A changed account overwrites its
    // counterpart, and one the other company lacks gets a new record.
    if (!gem.seek(Value("S" + nr)) || gem.eof() || feld(gem, "ART") + feld(gem, "KONTONR") != "S" + nr) satzadd();
    if (satzlock()) {
      // Read before SATZCOPY overwrites the whole record and put back after it. In a record just
      // appended the field is blank, so the new account does not inherit the group lock of the
      // source.
      const Value sperre = gem.get("GRP_SPERRE");
      SATZCOPY(skto.alias());
      gem.put("GRP_SPERRE", sperre);
      gem.unlock();
    }
    closedbf("GEMKTO");
  }
  if (firma) closedbf("FIRMA");
}

bool saldovortragFehlt(table::WorkArea& skto) {
  if (einstellung("MUSSFELD-SALDOVORTRAG", 2).text() != "J") return false;
  const std::string s = feld(skto, "SVORTRAG");
  return s != "J" && s != "N";
}

// Edits the account for codes 28 (new), -2 (copy of the current one) and -1 (change). The account
// and its bank record are found or appended, locked and shown in the mask; then the typed number
// is checked and both records are saved, removed or put back. A company that receives the shared
// chart gets 0 before anything is touched; the other ways out return 6.
int bearbeiten(int nPara) {
  table::WorkArea& skto = satz::areaOf("SKTO", "VERW_SACH");
  table::WorkArea& bank = satz::areaOf("BANK", "VERW_SACH");
  if (empfaengtGemeinsamenPlan()) {
    meldung("* Gemeinsamer Kontenplan * \x8enderung nicht M\x94glich !");
    return 0;
  }
  // A copy counts as new too: it gets the new-number check, is deleted when refused and is
  // journalled with N.
  const bool neu = nPara != -1;
  table::selectArea(skto.number());
  // Stays empty except for a copy, where it holds the source number; Verw_NKtonr reads it to
  // decide whether layout positions are to be taken over.
  lang::declarePrivate("cKTOKopie", Value(std::string()));
  if (nPara == 28) {
    satzadd();
  } else if (nPara == -2) {
    if (skto.eof()) return 6;
    const std::string quelle = feld(skto, "KONTONR");
    lang::setVariable("cKTOKopie", Value(quelle));
    // KTO is a second view of the same file. It holds the source record while satzadd moves SKTO
    // to the new one, so SATZCOPY still has something to copy from.
    QXSEEK("KTO", 2, Value("S" + quelle));
    table::selectArea(skto.number());
    satzadd();
    SATZCOPY("KTO");
    skto.put("KONTONR", Value(" "));
  } else if (skto.eof() || leer(feld(skto, "KONTONR"))) {
    return 6;
  }
  const std::string alt = feld(skto, "KONTONR");
  // The mask may move SKTO, so the record number is kept and every later step returns to it first.
  const std::uint32_t nRec = skto.recno();
  // The clerk's number is read back from this variable, and the field KONTONR is written only
  // after the checks have passed.
  lang::declarePrivate("cKontoNr", Value(alt));
  lang::declarePrivate("nRec", Value(static_cast<long long>(nRec)));
  lang::declarePrivate("cBZPos", Value(bzPosition(alt, feld(skto, "B_G"), "1")));
  table::selectArea(bank.number());
  if (bank.order() != 1) bank.setOrder(1);
  // The mask needs a bank record, so one is appended if none exists. A blank number is not
  // searched, because it could hit some other blank record; new accounts and copies therefore have
  // a bank record of their own here.
  if (leer(alt) || !bank.seek(Value(pad7(alt))) || bank.eof() || feld(bank, "KONTONR") != pad7(alt)) satzadd();
  // a record another clerk holds (the wait ended with Esc): nothing is
  // changed; a record appended for the entry stays blank, as deleted
  const bool bankFrei = satzlock();
  table::selectArea(skto.number());
  skto.goTo(nRec);
  if (!bankFrei || !satzlock()) {
    bank.unlock();
    skto.unlock();
    return 6;
  }
  // Taken after both locks and before the first change, so a refused renumbering can restore
  // exactly what was there.
  Bild vorKto(skto), vorBank(bank);
  skto.put("ART", Value("S"));

  for (;;) {
    laufe("QXEMASK", {Value("FI VERW SACH"), Value("/ESC=on")});
    table::selectArea(skto.number());
    skto.goTo(nRec);
    // If the setting demands J or N, the mask reopens until one is entered. Esc gets out without
    // it only for a new account (28), not for a change or a copy.
    if (!saldovortragFehlt(skto) || (lkey() == kEsc && nPara == 28)) break;
    meldung("Saldovortrag muss mit  J  oder  N  definiert werden !");
  }
  const bool esc = lkey() == kEsc;
  const std::string roh = textutil::trim(textVar("cKontoNr"));
  const std::string nr = pad7(roh);
  skto.goTo(nRec);
  // The length is tested on the text as typed, before padding, so eight characters are refused.
  // Deleting the bank record as well is right here because for new accounts and copies it was
  // appended above. After Esc the message is left out.
  if (neu && (leer(nr) || roh.size() > 7 || nummerVergeben(skto, nr, nRec))) {
    delsatz();
    skto.unlock();
    table::selectArea(bank.number());
    delsatz();
    bank.unlock();
    if (!esc) laufe("QXMENU", {Value("FI KTO EXIST")});
    table::selectArea(skto.number());
    return 6;
  }
  if (!neu && nr != pad7(alt)) {
    // An empty reason permits the new number. Otherwise both records are restored before they are
    // unlocked, and the message comes last so that no lock is held while it is on screen.
    const std::string grund = umnummernGrund(skto, roh, alt, nRec);
    if (!grund.empty()) {
      table::selectArea(bank.number());
      vorBank.zurueck();
      bank.unlock();
      table::selectArea(skto.number());
      vorKto.zurueck();
      skto.unlock();
      meldung(grund);
      return 6;
    }
  }
  if (!neu) mitnehmen(alt, nr);
  table::selectArea(skto.number());
  skto.put("KONTONR", Value(nr));
  filialMarke(skto);
  table::selectArea(bank.number());
  // IBAN and BIC alone decide whether the bank record stays; this also clears away the blank one
  // appended for the mask.
  if (leer(feld(bank, "IBAN") + feld(bank, "BIC"))) {
    delsatz();
  } else {
    bank.put("KONTONR", Value(nr));
    bank.put("ART", Value("S"));
  }
  bank.unlock();
  table::selectArea(skto.number());
  updFibu("QXKTO.DBF", neu ? "N" : "A", nr);
  skto.unlock();
  // Comes last, so only an account that has passed its checks reaches the other companies. It
  // copies from the current record of SKTO, which must still be the saved one.
  gemeinsamerPlan(skto);
  table::selectArea(skto.number());
  return 6;
}

int befehl(int nPara) {
  table::WorkArea& skto = satz::areaOf("SKTO", "VERW_SACH");
  switch (nPara) {
    case 28:
    case -1:
    case -2: return bearbeiten(nPara);
    case -4:
      Verw_SachLoeschen(feld(skto, "KONTONR"), "SKTO");
      table::selectArea(skto.number());
      return 1;
    case -6: positionen(skto, "SKTO"); return 1;
    case -7:
      if (!nurAdmin()) return 0;
      sperreUmschalten(skto);
      return 1;
    case -8:
      if (nurAdmin()) sperreGruppen(skto, "SKTO");
      return 0;
    case -5:
    case 0:
    case 1:
    case 2:
    case 5:
    case 7:
    case 8: return Verw_SachKst(nPara);
    default: return 1;
  }
}

// Opens the tables, runs the browser and closes them again. If SKTO is already open the list is
// running, and a second call does nothing.
void liste() {
  if (table::areaByAlias("SKTO")) return;
  lang::PrivateScope scope;
  table::KeepArea keep;
  lang::setVariable("n_lkey", Value(999));
  lang::declarePrivate("cKTOArt", Value("S"));
  lang::declarePrivate("cFreitextsuche", Value(std::string()));
  // Closes the tables on every way out, including exceptions, and lets none escape from the
  // destructor, which would end the program. Being declared after scope and keep, it is destroyed
  // before them: the tables close first, then the earlier area and variables come back.
  struct Ende {
    Leihen leihen;
    ~Ende() {
      try {
        closedbf("SKTO");
        leihen.zurueck();
      } catch (...) {
      }
    }
  } ende{};
  opendbf("QXKTO", "SKTO");
  ende.leihen.oeffne("QXBANK", "BANK");
  ende.leihen.oeffne("QXBZKTO", "BZ_KTO");
  ende.leihen.oeffne("QXBZPOS", "BZ_POS");
  ende.leihen.oeffne("QXINFO", "INFO");
  ende.leihen.oeffne("QXKTO", "KTO");
  ende.leihen.oeffne("QXKSTDEF", "KSTDEF");
  if (!table::areaByAlias("SKTO")) return;
  QXSEEK("SKTO", 2, Value("S"));
  table::selectArea("SKTO");
  laufe("QXPROJEKT", {Value("QxFib_VerwSKTBrowser.MSK")});
}

// The look-ups of the mask's code fields on F7 (konto_intern.h); SKTO is
// the selected area after them.
int sachNachschlagen(const char* liste, int order, const std::string& key, const char* ziel, std::size_t von,
                     std::size_t n) {
  const int r = nachschlagen(liste, order, key, ziel, von, n);
  table::selectArea("SKTO");
  return r;
}

// A nonzero result of the look-up is passed on unchecked. Otherwise the typed key is tested: 0
// accepts it, and an empty key is allowed; 1 refuses it.
int Verw_SachSteuer() {
  table::WorkArea& skto = satz::areaOf("SKTO", "VERW_SACHSTEUER");
  // Order 2 of INFO has the first character of KEY2 after the kind, so "ST" plus the tax kind
  // narrows the list to that kind.
  if (const int r = sachNachschlagen("FI VERW SACH ST", 2, "ST" + pad(feld(skto, "STEUERART"), 1), "SKTO->STEUER", 0, 15))
    return r;
  const std::string st = textutil::trim(feld(skto, "STEUER"));
  if (st.empty()) return 0;
  // A key exists as a code record of kind ST with exactly this code.
  table::WorkArea& info = satz::areaOf("INFO", "VERW_SACHSTEUER");
  // Padding to 15 and comparing the trimmed code rule out partial hits: "E" is refused even though
  // "EG" exists.
  const bool da = QXSEEK("INFO", 1, Value("ST" + pad(st, 15))).text() != kEofMarker && feld(info, "ART") == "ST" &&
                  textutil::trim(feld(info, "KEY1")) == st;
  table::selectArea(skto.number());
  return da ? 0 : 1;
}

// For a copy, gives the new number the source's positions in layouts 1 to 9. If 4200 has positions
// in layouts 1, 2 and 3, then 4201 gets three records. Returns 0 without a copy, otherwise 3.
int Verw_NKtonr() {
  const std::string kopie = textVar("cKTOKopie");
  if (leer(kopie)) return 0;
  table::WorkArea& skto = satz::areaOf("SKTO", "VERW_NKTONR");
  table::WorkArea& bz = satz::areaOf("BZ_KTO", "VERW_NKTONR");
  const std::string bg = pad(feld(skto, "B_G"), 1);
  const std::string nr = pad7(textVar("cKontoNr"));
  for (char n = '1'; n <= '9'; ++n) {
    const std::string layout(1, n);
    const std::string pos = bzPosition(kopie, bg, layout);
    if (pos.empty()) continue;
    if (n == '1') lang::setVariable("cBZPos", Value(pos));
    table::selectArea(bz.number());
    const std::string key = nr + bg + layout;
    // bzPosition has moved BZ_KTO to the source, so the target is sought afresh. An existing
    // record for this number and layout is overwritten rather than doubled.
    if (!bz.seek(Value(key)) || bz.eof() || feld(bz, "KONTONR") + feld(bz, "ART") + feld(bz, "NR") != key) satzadd();
    if (satzlock()) {
      bz.put("KONTONR", Value(nr));
      bz.put("ART", Value(bg));
      bz.put("NR", Value(layout));
      bz.put("POSITION", Value(pos));
      bz.unlock();
    }
  }
  table::selectArea(skto.number());
  return 3;
}

// The field padded on the left with zeros to its width.
int nullen(const char* feldName, std::size_t breite) {
  table::WorkArea& skto = satz::areaOf("SKTO", "QXVERW_SACHNACHQUARN");
  std::string v = textutil::rtrim(feld(skto, feldName));
  // "123" at width 8 becomes "00000123"; an empty field becomes all zeros, and a value already at
  // full width stays as it is.
  if (v.size() < breite) v = std::string(breite - v.size(), '0') + v;
  skto.put(feldName, Value(v));
  return 0;
}

}  // namespace
}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
namespace fibu = qx::fibu;
}  // namespace

QX_FUNCTION(QxVerwSachkonto) {
  fibu::liste();
  return Value();
}
QX_FUNCTION(Verw_Sach) {
  // Holds the private variables declared in bearbeiten, so they last through the mask's callbacks
  // and end with the command.
  qx::lang::PrivateScope scope;
  return Value(fibu::befehl(intOr(args[0], 0)));
}
QX_FUNCTION(Verw_SachSteuer) { return Value(fibu::Verw_SachSteuer()); }
QX_FUNCTION(Verw_SachUVA) {
  qx::satz::areaOf("SKTO", "VERW_SACHUVA");
  return Value(fibu::sachNachschlagen("FI VERW SACH UV", 1, "UV", "SKTO->UVA_POS", 0, 15));
}
QX_FUNCTION(Verw_SachZuord) {
  qx::table::WorkArea& skto = qx::satz::areaOf("SKTO", "VERW_SACHZUORD");
  // In order 1 KEY1 follows the kind, so the B/G letter after "BX" limits the list to codes whose
  // KEY1 begins with it.
  return Value(fibu::sachNachschlagen("FI VERW SACH ZU", 1, "BX" + fibu::pad(fibu::feld(skto, "B_G"), 1),
                                      "SKTO->ZUORDNUNG", 1, 1));
}
QX_FUNCTION(Verw_NKtonr) { return Value(fibu::Verw_NKtonr()); }
QX_FUNCTION(QxVerw_SachNachQuarn) { return Value(fibu::nullen("QUARNKTO", 8)); }
QX_FUNCTION(QxVerw_SachNachQuarnLArt) { return Value(fibu::nullen("QUARNLART", 4)); }
