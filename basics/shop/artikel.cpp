// Shop articles (see artikel.h).  The entry mask QXEMASK, the message menu
// QXMENU, the form runner QXPROJEKT and the finder art_finden (outside the
// system) are called by name.
#include "basics/shop/artikel.h"

#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/codepage.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/shop/bilder.h"
#include "basics/shop/kern.h"
#include "basics/shop/posnr.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::shop {

namespace {

// The value fits the field's type ("No value is converted": a value of
// another type leaves the field as it is).
bool fits(table::WorkArea& a, std::string_view field, const Value& v) {
  // A field type not listed here takes no value at all, so an unexpected column is left alone
  // rather than filled with something doubtful.
  switch (satz::fieldType(a, field)) {
    case 'C':
    case 'M':
      return v.isText();
    case 'N':
    case 'F':
      return v.isNumber();
    case 'D':
      return v.isDate();
    case 'L':
      return v.isLogical();
    default:
      return false;
  }
}

}  // namespace

Value shopSettings() {
  Value ini;
  lang::tryGetVariable("aIdaten", ini);
  return ini;
}

// Zero, a negative number or a text such as "2" in quotes gives order 1. No upper limit is checked
// here; masterFoundIn turns down an order the master does not have.
int articleIndex() {
  const Value v = INIFind(shopSettings(), Value("PARAMETER"), "ARTIKEL-INDEX");
  return v.isNumber() && v.asInt() > 0 ? static_cast<int>(v.asInt()) : 1;
}

// Does order n of the master have the article number as its key?  The
// master stays on the record found.
bool masterFoundIn(table::WorkArea& art, int n, const std::string& nummer) {
  // The order number may come straight from the settings, so it is checked before setOrder. With
  // ARTIKEL-INDEX = 3 and a master of two orders this returns false, and findMasterArticle goes on
  // to order 1.
  if (n < 1 || n > art.orderCount()) return false;
  const int before = art.setOrder(n);
  bool ok = art.seek(Value(nummer), false) && !art.eof();
  if (ok) {
    // The seek can stop on a longer key: "10" may land on "1001". Comparing the whole key turns
    // that into a miss. The key loses its padding here but nummer does not, so callers must pass
    // it without trailing blanks.
    const Value key = art.orderKeyVal();
    ok = key.isText() && textutil::rtrim(key.text()) == nummer;
  }
  // Just the order is put back, not the record: the [REPLACE] expressions read ART where this
  // search left it.
  art.setOrder(before);
  return ok;
}

bool findMasterArticle(const std::string& cArtNr, int nIndex) {
  table::WorkArea* art = table::areaByAlias("ART");
  const std::string nummer = textutil::rtrim(cArtNr);
  if (!art || nummer.empty()) return false;
  // The second search runs only after the first has failed, so ART stays on the hit of the
  // configured order. After two misses the position of ART means nothing.
  return masterFoundIn(*art, nIndex, nummer) || masterFoundIn(*art, 1, nummer);
}

void assignReplace(table::WorkArea& a, const Value& ini, std::string_view field, std::string_view key) {
  if (!hasField(a, field)) return;
  // An expression such as ART->VK gets its value at this lookup, from the record ART stands on
  // now. One settings value therefore serves many articles, provided ART is positioned before each
  // call.
  const Value v = INIFind(ini, Value("REPLACE"), key);
  if (fits(a, field, v)) a.put(field, v);
}

// The image of the master article copied into the folder of large images.
void copyMasterImage(table::WorkArea& iart, table::WorkArea& art, const Value& ini) {
  // Trailing blanks go because ARTNR is padded to its field width. The loop below then drops "/"
  // from the whole joined name, so article 12/34 leads to 1234.BLD.
  std::string nummer = textutil::rtrim(textVariable("cQXLaufwerk") + textVariable("cQXVerzeichniss") + text(art, "ARTNR"));
  std::string link;
  for (char c : nummer)
    if (c != '/') link += c;
  const std::string pfad = DOS2OEM(QxMemoRead(link + ".BLD"));
  std::optional<std::string> bild = safeBaseName(pfad);
  // Leaving here, before any write, keeps the BILDNAME that [REPLACE] has already supplied.
  if (!bild) return;
  // is_read_art and IS_AKTART declare cBild as a private before they get here, so the value ends
  // with their scope.
  lang::setVariable("cBild", Value(*bild));
  const Value dir = INIFind(ini, Value("VERZEICHNIS"), "BILD GROSS");
  const std::string ziel = (dir.isText() ? textutil::rtrim(dir.text()) : std::string()) + *bild;
  // A link file may end in a line break, which would otherwise become part of the source's file
  // name.
  std::string quelle = textutil::rtrim(pfad);
  while (!quelle.empty() && (quelle.back() == '\r' || quelle.back() == '\n')) quelle.pop_back();
  // The target is tested before each attempt, so an image already there is not overwritten and
  // counts as success without a copy.
  for (int i = 0; i < 10 && !Qxfile(ziel); ++i) QXFILECOPY(quelle, ziel);
  if (!Qxfile(ziel)) QxMsgBox(kBildNichtKopiert);
  // The name is stored even after a failed copy, so that it fits once the user has copied the file
  // by hand as the message asks.
  iart.put("BILDNAME", Value(*bild));
}

namespace {

constexpr int kF1 = 28, kF2 = -1, kF5 = -4, kF7 = -6, kF8 = -7, kEsc = 27;
constexpr int kGruppeNeu = 128, kGruppeAendern = 129, kGruppeLoeschen = 130, kBilder = 98;

// Expects ART on the article to be read and IART on a locked record. IART is the selected area on
// return, so a caller that needs another one must select it again.
void readArticle(const Value& ini) {
  table::WorkArea& art = area("ART");
  table::WorkArea& iart = select("IART");
  static const std::pair<const char*, const char*> kFelder[] = {
      {"ARTNR", "ARTIKELNR"}, {"VK", "VK-PREIS"},       {"ARTBEZ", "ARTBEZ 1"},     {"ARTBEZ2", "ARTBEZ 2"},
      {"ARTBEZ3", "ARTBEZ 3"}, {"ARTBEZ4", "ARTBEZ 4"}, {"ARTBEZ5", "ARTBEZ 5"},    {"ARTTEXT", "BESCHREIBUNG"},
      {"EH", "EH"},           {"BILDNAME", "BILD GROSS"}, {"ZEICHNAME", "TECHZEICH"}};
  for (const auto& [field, key] : kFelder) assignReplace(iart, ini, field, key);
  // The first check looks at the master, because the expression may read INHALT there;
  // assignReplace then checks the shop table. Both need the field.
  if (hasField(art, "INHALT")) assignReplace(iart, ini, "INHALT", "INHALT");
  // E_ARTBEZ stands for the whole second set of texts: without it none of the five is looked up.
  if (hasField(iart, "E_ARTBEZ")) {
    static const std::pair<const char*, const char*> kZweit[] = {{"E_ARTBEZ", "E_ARTBEZ 1"},
                                                                 {"E_ARTBEZ2", "E_ARTBEZ 2"},
                                                                 {"E_ARTBEZ3", "E_ARTBEZ 3"},
                                                                 {"E_ARTBEZ4", "E_ARTBEZ 4"},
                                                                 {"E_ARTTEXT", "E_BESCHREIBUNG"}};
    for (const auto& [field, key] : kZweit) assignReplace(iart, ini, field, key);
  }
  const Value kopieren = INIFind(ini, Value("PARAMETER"), "BILDER-KOPIEREN");
  // Any text beginning with J or j switches copying on. It has to come last, since it replaces the
  // BILDNAME that the field list above took from BILD GROSS.
  if (kopieren.isText() && textutil::upperAscii(kopieren.text()).rfind("J", 0) == 0) copyMasterImage(iart, art, ini);
}

void resort(bool group, const std::string& pos) {
  if (group)
    IS_AgrArtSort(pos);
  else
    IS_ArtSort(pos);
}

int newArticle(bool group) {
  const long long pos = group ? IS_AgrArtPosNr() : IS_ArtPosNr();
  // This sets the private declared by IS_GetART. The mask can change it, which is why the position
  // is read back afterwards instead of using pos.
  lang::setVariable("nArtPosNr", Value(pos));
  table::WorkArea& iart = select("IART");
  satzadd();
  // cArtNr carries the number into the mask and back. If it is blank on return, the record just
  // appended is deleted again.
  lang::declarePrivate("cArtNr", Value(text(iart, "ARTNR")));
  lang::callFunction("QXEMASK", {Value("VELKA ART")});
  // The mask may leave another area selected, and delsatz takes no area of its own.
  table::selectArea(iart.number());
  const long long saved = numberVariable("nArtPosNr");
  if (textutil::rtrim(textVariable("cArtNr")).empty()) {
    delsatz();
  } else {
    if (group)
      iart.put("AGR", Value(text(area("IAGR"), "AGR")));
    else
      iart.put("IKAT_KENN", Value(textVariable("cIKatKenn")));
    iart.put("POSNR", Value(pos4(saved) + "Y"));
    // A new article whose Kennung cannot be written is not kept.
    if (!writeRecordKennung(iart)) delsatz();
  }
  iart.runlock(iart.recno());
  resort(group, pos4(saved));
  return 6;
}

int changeArticle(bool group) {
  table::WorkArea& iart = select("IART");
  if (iart.eof() || trimmed(iart, "ARTNR").empty()) return 1;
  lang::setVariable("nArtPosNr", Value(posValue(text(iart, "POSNR"))));
  // The lock is held for as long as the mask is open; without it no editing starts.
  if (!lockCurrent(iart)) return 1;
  lang::declarePrivate("cArtNr", Value(text(iart, "ARTNR")));
  lang::callFunction("QXEMASK", {Value("VELKA ART")});
  table::selectArea(iart.number());
  const long long saved = numberVariable("nArtPosNr");
  // Blanking the number in the mask deletes the article, here without the confirmation that
  // deleteArticle asks for.
  if (textutil::rtrim(textVariable("cArtNr")).empty())
    delsatz();
  else
    iart.put("POSNR", Value(pos4(saved) + "Y"));
  iart.runlock(iart.recno());
  resort(group, pos4(saved));
  return 1;
}

int deleteArticle(bool group) {
  table::WorkArea& iart = select("IART");
  if (iart.eof() || trimmed(iart, "ARTNR").empty()) return 1;
  if (!deleteConfirmed()) return 1;
  deleteCurrent(iart);
  resort(group, "");
  return 1;
}

}  // namespace

int IS_GetART(int nKey) {
  // The privates declared below, including cArtNr in the handlers, vanish with this scope on every
  // return.
  lang::PrivateScope scope;
  lang::declarePrivate("nArtPosNr", Value(0));
  switch (nKey) {
    case kF1:
      return newArticle(false);
    case kGruppeNeu:
      return newArticle(true);
    case kF2:
      return changeArticle(false);
    case kGruppeAendern:
      return changeArticle(true);
    case kF5:
      return deleteArticle(false);
    case kGruppeLoeschen:
      return deleteArticle(true);
    case kF8: {
      table::WorkArea& iart = select("IART");
      if (iart.eof() || !lockCurrent(iart)) return 1;
      lang::callFunction("QXPROJEKT", {Value("QXVELKA_KEYWORD_EINGABE.MSK")});
      iart.runlock(iart.recno());
      return 1;
    }
    case kBilder: {
      table::WorkArea* ibild = table::areaByAlias("IBILD");
      if (!ibild) return 0;
      const std::string kennung = text(area("IART"), "KENNUNG");
      // The image form can read the article's Kennung from this private; the seek below places
      // IBILD on the first record with it.
      lang::declarePrivate("cKennung", Value(kennung));
      table::selectArea(ibild->number());
      ibild->setOrder(1);
      ibild->goTop();
      ibild->seek(Value(kennung), false);
      lang::callFunction("QXPROJEKT", {Value("QXVELKA_BILDER.MSK")});
      return 1;
    }
    default:
      return 1;
  }
}

int is_nr_art() {
  const int nIndex = articleIndex();
  if (lastKey() == kF7 && lang::isFunction("art_finden")) {
    lang::callFunction("art_finden", {Value(textVariable("cArtNr")), Value(1)});
    // After Esc the typed number stands; otherwise the number of the record ART is on replaces it.
    if (lastKey() != kEsc)
      if (table::WorkArea* art = table::areaByAlias("ART")) lang::setVariable("cArtNr", Value(text(*art, "ARTNR")));
  }
  const std::string nummer = textutil::rtrim(textVariable("cArtNr"));
  if (nummer.empty()) {
    select("IART");
    return 9;
  }
  if (!findMasterArticle(nummer, nIndex)) return 1;
  // Confirming an unchanged number must not overwrite texts edited by hand, so the master is read
  // only when the number differs from the stored one.
  if (nummer != trimmed(area("IART"), "ARTNR")) is_read_art();
  // The steps above can leave IART selected; the catalogue level named by cIKatAlias becomes
  // current again.
  if (table::WorkArea* level = table::areaByAlias(textVariable("cIKatAlias"))) table::selectArea(level->number());
  return 3;
}

void is_read_art() {
  lang::PrivateScope scope;
  lang::declarePrivate("cBild", Value(""));
  if (!findMasterArticle(textVariable("cArtNr"), articleIndex())) return;
  readArticle(shopSettings());
}

int IS_AKTART() {
  table::WorkArea* art = table::areaByAlias("ART");
  // With an empty master every shop article would count as unknown and be deleted by the loop
  // below.
  if (!art || art->lastRec() == 0) {
    QxMsgBox(kStammFehlt);
    return 0;
  }
  // An article list open around the call gets its area back afterwards.
  table::WorkArea* before = table::areaByAlias("IART");
  const bool wasOpen = before != nullptr;
  const std::uint32_t beforeRec = before ? before->recno() : 0;
  const int beforeOrder = before ? before->order() : 0;
  lang::PrivateScope scope;
  const Value ini = INIRead("QXI_SHOP.INI");
  // articleIndex reads its setting through this private, so it has to be declared before the loop.
  lang::declarePrivate("aIdaten", ini);
  lang::declarePrivate("cArtNr", Value(""));
  lang::declarePrivate("cBild", Value(""));
  long long taken = 0, deleted = 0;
  if (!opendbf("QXI_ART").empty()) {
    table::WorkArea& iart = select("IART");
    // Without an order the walk goes by record number, so writing ARTNR cannot move a record ahead
    // or behind.
    iart.setOrder(0);
    const std::uint32_t n = iart.lastRec();
    for (std::uint32_t r = 1; r <= n; ++r) {
      iart.goTo(r);
      const std::string nummer = trimmed(iart, "ARTNR");
      if (nummer.empty()) continue;  // a blank record
      // Order 2 protects an article from deletion, but taking it over needs the configured order
      // or order 1. A number found in order 2 alone can thus stay unchanged and appear in neither
      // count.
      const bool known = masterFoundIn(*art, 1, nummer) || masterFoundIn(*art, 2, nummer);
      table::selectArea(iart.number());
      // A record that cannot be locked is passed over and not counted.
      if (!lockCurrent(iart)) continue;
      if (!known) {
        delsatz();
        ++deleted;
      } else {
        lang::setVariable("cArtNr", Value(nummer));
        if (findMasterArticle(nummer, articleIndex())) {
          readArticle(ini);
          ++taken;
        }
      }
      iart.runlock(r);
    }
    closedbf("IART");
  }
  // The area was closed after the walk, so the caller's order and record are set again on a fresh
  // opening.
  if (wasOpen && !opendbf("QXI_ART").empty()) {
    table::WorkArea& iart = area("IART");
    iart.setOrder(beforeOrder);
    iart.goTo(beforeRec);
  }
  // The literal is split after \x81 because "b" is a hex digit and would be read as part of the
  // escape.
  QxMsgBox("Shop-Artikel abgeglichen: " + std::to_string(taken) + " \x81" "bernommen, " + std::to_string(deleted) +
           " gel\x94scht.");
  return 0;
}

std::string is_dispbes(int nZeile) {
  table::WorkArea* iart = table::areaByAlias("IART");
  if (!iart || iart->eof()) return {};
  const Value line = lang::callFunction("MEMOLINE", {iart->get("ARTTEXT"), Value(79), Value(nZeile)});
  return line.isText() ? line.text() : std::string();
}

}  // namespace qx::shop

namespace {

using qx::lang::Value;
using qx::lang::args::intOr;

QX_FUNCTION(IS_GetART) { return Value(qx::shop::IS_GetART(intOr(args[0]))); }
QX_FUNCTION(is_nr_art) { return Value(qx::shop::is_nr_art()); }
QX_FUNCTION(is_read_art) {
  // A number that is not found is not reported: the caller gets an empty Value either way.
  qx::shop::is_read_art();
  return Value();
}
QX_FUNCTION(IS_AKTART) { return Value(qx::shop::IS_AKTART()); }
QX_FUNCTION(is_dispbes) { return Value(qx::shop::is_dispbes(intOr(args[0]))); }

}  // namespace
