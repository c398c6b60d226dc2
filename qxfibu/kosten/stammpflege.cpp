// The hooks of the master tables' maintenance windows (see stammpflege.h).
// The group window's own steps and its member list are in gruppen.cpp.
#include "qxfibu/kosten/stammpflege.h"

#include <string>
#include <vector>

#include "basics/function/helpers/datum.h"
#include "basics/function/records/memokette.h"
#include "basics/function/records/satz.h"
#include "platform/gui/part.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/kosten/aufruf.h"

namespace qx::fibu::kosten {
namespace {

using lang::Value;

// What sets one master table's window apart from the others.
struct Stamm {
  const char* tabelle;   // data name and alias
  const char* maske;     // the entry mask of register 1
  const char* liste;     // the membership list beside it ("" none)
  const char* zuArt;     // the kind of its ZUORD records ("" the window's cp_art)
  int zuOrdnung;         // ZUORD's order for the list: 2 groups of a member, 1 members of a group
  bool neuPositionieren; // the display hook positions ZUORD before reloading the list
  const char* infoArt;   // mirrored into QXINFO under this kind ("" not mirrored)
  const char* dArt;      // command "D": the groups of the record, of this kind ("" none)
  const char* dAlias;    //   and the member table
};

const Stamm kStaemme[] = {
    {"KOART", "FI KLR KOART", "FI KLR KOART ZU", "A", 2, false, "", "A", "KoArt"},
    {"KOSTELLE", "FI KLR KOSTELLE", "FI KLR KOSTELLE", "S", 2, true, "KO", "S", "KoStelle"},
    {"KOTRAEGER", "KOSTTRAEGER", "", "", 0, false, "KR", "", ""},
    {"KOGRUPPE", "FI KLR MV GR", "FI KLR ZUORD A", "", 1, true, "", "", ""},
};

const Stamm& stamm(std::string_view tabelle) {
  for (const Stamm& s : kStaemme)
    if (textutil::upperAscii(tabelle) == s.tabelle) return s;
  return kStaemme[0];
}

bool istGruppe(const Stamm& s) { return std::string_view(s.tabelle) == "KOGRUPPE"; }

Value glied(const Value& o, std::string_view name) {
  return o.isObject() && lang::isMemberVar(o, name) ? lang::objectGet(o, name) : Value();
}

Value rufe(const Value& o, std::string_view methode, std::initializer_list<Value> args = {}) {
  const lang::ClassDef* c = o.isObject() ? o.object()->classDef() : nullptr;
  if (!c || !c->findMethod(methode)) return Value();
  lang::ArgList a(args);
  return lang::objectCall(o, methode, a.args());
}

// Element n (1 the mask area, 2 the list) of register 1's slot; nullptr
// when the window has no such slot.
Value* element(const Value& oMV, std::size_t n) {
  Value slots = glied(oMV, "oMVEmask");
  if (!slots.isArray() || slots.arr().items.empty() || !slots.arr().items[0].isArray()) return nullptr;
  auto& e = slots.arr().items[0].arr().items;
  return e.size() >= n ? &e[n - 1] : nullptr;
}

table::WorkArea& waehle(const Stamm& s) {
  table::WorkArea& a = satz::areaOf(s.tabelle, s.tabelle);
  table::selectArea(a.number());
  return a;
}

std::string zuArt(const Stamm& s) { return *s.zuArt ? std::string(s.zuArt) : varText("CP_ART").substr(0, 1); }

// ZUORD on the record's memberships, the order left set.
void zuordPositionieren(const Stamm& s) {
  const std::string nummer = feld(satz::areaOf(s.tabelle, s.tabelle), "NUMMER");
  QXSEEK("ZUORD", s.zuOrdnung, Value(zuArt(s) + nummer), Value(""), s.zuOrdnung);
}

std::string notizTitel(const Stamm& s, const std::string& nummer) { return std::string(s.tabelle) + " " + nummer; }

long long snrText(table::WorkArea& a) { return static_cast<long long>(zahl(a, "SNRTEXT")); }

// mNotizen is the register's public; a hook run before the register was
// built declares it.
void notizenSetzen(const std::string& t) {
  Value v;
  if (lang::tryGetVariable("mNotizen", v)) lang::setVariable("mNotizen", Value(t));
  else lang::declarePublic("mNotizen", Value(t));
}

void notizenLesen(const Stamm& s) { notizenSetzen(DBTRead(snrText(satz::areaOf(s.tabelle, s.tabelle)), "KODBT")); }

// Another record of the table with this number (groups: of this kind).
bool nummerDoppelt(const Stamm& s, table::WorkArea& a, const std::string& nummer) {
  const std::uint32_t hier = a.recno();
  const int ordnung = a.setOrder(0);
  bool doppelt = false;
  const std::string art = istGruppe(s) ? varText("CP_ART").substr(0, 1) : std::string();
  for (a.goTop(); !a.eof() && !doppelt; a.skip(1))
    doppelt = a.recno() != hier && textutil::rtrim(feld(a, "NUMMER")) == textutil::rtrim(nummer) &&
              (!istGruppe(s) || feld(a, "ART") == art);
  a.setOrder(ordnung);
  a.goTo(hier);
  return doppelt;
}

// The cost centre or cost unit as the ledger's code record of its kind.
void spiegeln(const Stamm& s, table::WorkArea& a) {
  const std::string nummer = feld(a, "NUMMER"), bezeich = feld(a, "BEZEICH");
  table::WorkArea& info = satz::areaOf("INFO", "NR_" + std::string(s.tabelle));
  table::selectArea(info.number());
  info.setOrder(1);
  info.seek(Value(std::string(s.infoArt) + nummer), false);
  if (info.eof()) satzadd();
  else if (!satzlock()) {
    table::selectArea(a.number());
    return;
  }
  text(info, "ART", s.infoArt);
  text(info, "KEY1", nummer);
  text(info, "TEXT1", bezeich);
  info.unlock();
  table::selectArea(a.number());
}

// The command "D" of a member window: the list of the groups of the kind,
// in which the clerk puts the record into groups and takes it out.
void gruppenDesSatzes(const Value& oMV, const Stamm& s) {
  lang::declarePrivate("cp_art", Value(std::string(s.dArt)));
  lang::declarePrivate("cp_alias", Value(std::string(s.dAlias)));
  table::WorkArea& gr = satz::areaOf("KOGRUPPE", "ZK_" + std::string(s.tabelle));
  table::selectArea(gr.number());
  for (gr.goTop(); !gr.eof() && leer(feld(gr, "NUMMER")); gr.skip(1)) {
  }
  ruf("QXSUCHE", {Value("FI KLR KOST ZU")});
  stammAnzeigen(oMV, s.tabelle);
}

// A command entry of the window: caption, trigger letters, command
// letters, row (0 the next one), column, width, height, area.
Value befehl(const char* text, const char* tasten, const Value& wahl, int zeile, int breite, int bereich) {
  return Value::array({Value(text), Value(tasten), wahl, Value(zeile), Value(0), Value(breite), Value(1),
                       Value(bereich), Value(), Value()});
}

}  // namespace

int registerEins(const Value& oMV, std::string_view tabelle) {
  const Stamm& s = stamm(tabelle);
  rufe(oMV, "TABRegisterSicht", {Value(1)});
  Value* maske = element(oMV, 1);
  if (!maske || maske->isObject()) return stammAnzeigen(oMV, tabelle);
  lang::declarePublic("mNotizen", Value(""));
  const Value tabs = glied(oMV, "TabRegister");
  const Value seite = tabs.isArray() && !tabs.arr().items.empty() ? tabs.arr().items[0] : Value();
  {
    lang::PrivateScope scope;
    lang::declarePrivate("cKLRMaske", Value(std::string(s.maske)));
    lang::declarePrivate("oKLRSeite", seite);
    *maske = lang::eval("MVEmask_AnzeigeBereich():New(cKLRMaske, '1', oKLRSeite)");
  }
  // The area takes its parent's position; on the tab page it lies at the
  // page's own origin.
  rufe(*maske, "setPos", {Value::array({Value(0), Value(0)})});
  rufe(*maske, "create");
  rufe(*maske, "disable");
  if (*s.liste) {
    zuordPositionieren(s);
    Value liste = ruf("QXSUCHE", {Value(std::string(s.liste)), Value("ZUORD"), Value("/SAY "), Value(""), seite});
    if (Value* zweites = element(oMV, 2)) *zweites = liste;
  }
  return 0;
}

int stammAnzeigen(const Value& oMV, std::string_view tabelle) {
  if (!oMV.isObject()) return 0;
  const Stamm& s = stamm(tabelle);
  const Value reg = glied(oMV, "TabAktRegister");
  if (reg.isNumber() && reg.asInt() == 1) {
    notizenLesen(s);
    if (Value* maske = element(oMV, 1)) rufe(*maske, "setData");
    if (*s.liste) {
      if (s.neuPositionieren) zuordPositionieren(s);
      if (Value* liste = element(oMV, 2)) rufe(*liste, "DatenLaden", {Value(-99LL)});
    }
  }
  const Value erlaubt = glied(oMV, "EingabeErlaubt");
  rufe(oMV, erlaubt.isLogical() && erlaubt.logical() ? "EingabeEnable" : "EingabeDisable");
  return 0;
}

namespace {

// The window's title gets the click's position while the installation's
// parameter text holds "MASKE=ON" (a help for laying out masks).
int maus(const Value& aXY, const Value& oMV) {
  gui::PartRef fenster = gui::partOf(oMV);
  if (!fenster) return 0;
  std::string titel = fenster->captionText();
  if (const auto p = titel.find(" /"); p != std::string::npos) titel.resize(p);
  if (textutil::upperAscii(varText("CP_PARA")).find("MASKE=ON") == std::string::npos) return 0;
  auto koordinate = [&](std::size_t i) {
    const Value v = aXY.isArray() && aXY.arr().items.size() > i ? aXY.arr().items[i] : Value(0);
    return textutil::rightAligned(v.isNumber() ? v.asInt() : 0, 10);
  };
  fenster->setCaption(Value(titel + " /" + koordinate(0) + "," + koordinate(1)));
  return 0;
}

int zk(const Value& oMV, const Stamm& s) {
  const std::string wahl = varText("MV_WAHL");
  if (wahl == "1" || wahl == "|") return registerEins(oMV, s.tabelle);
  if (wahl == "D" && *s.dArt) gruppenDesSatzes(oMV, s);
  return 0;
}

int ap(const Stamm& s) {
  notizenLesen(s);
  waehle(s);
  return 0;
}

int np(const Stamm& s) {
  notizenSetzen("");
  table::WorkArea& a = waehle(s);
  satzadd();
  text(a, "ZUGANG", datkurz(varText("cp_datum")));
  return 0;
}

int nr(const Stamm& s) {
  table::WorkArea& a = waehle(s);
  if (!satzlock()) return 1;
  const std::string nummer = feld(a, "NUMMER");
  // A number is the record's key everywhere (memberships, the journal, the
  // ledger's code table): a second record with it is refused before
  // anything is written.
  if (!leer(nummer) && nummerDoppelt(s, a, nummer)) {
    // A new record whose entry the clerk cancels is given up (blanked, as
    // a deleted one), so the cancel never leaves the duplicate behind.
    if (varText("MV_WAHL") == "N" && lkey() == kEsc) {
      delsatz();
      return 0;
    }
    ruf("QxMsgBox", {Value("Die Nummer " + textutil::rtrim(nummer) + " ist bereits vergeben!")});
    table::selectArea(a.number());
    return 1;
  }
  const Value notizen = varWert("mNotizen");
  const long long kette = dbtwrite(snrText(a), "KODBT", notizTitel(s, nummer), notizen.isText() ? notizen.text() : "");
  table::selectArea(a.number());
  a.put("SNRTEXT", Value(kette));
  if (const int pos = a.fieldPos("ZULETZT"); pos && a.fields()[static_cast<std::size_t>(pos - 1)].type == 'C')
    text(a, "ZULETZT", datkurz(varText("cp_datum")));
  if (istGruppe(s)) text(a, "ART", varText("CP_ART").substr(0, 1));
  if (*s.infoArt && !leer(nummer)) spiegeln(s, a);
  return 0;
}

Value befehle(const Stamm& s) {
  std::vector<Value> b = {befehl("Stammdaten", "1", Value("1"), 1, 0, 10),
                          befehl("Weiter", "Vv", Value("V"), 1, 13, 1),
                          befehl("Zur\x81" "ck", "Zz", Value("Z"), 0, 13, 1),
                          befehl("Erster", "<", Value("<"), 0, 13, 1),
                          befehl("Letzter", ">", Value(">"), 0, 13, 1)};
  if (istGruppe(s)) b.push_back(befehl("Suchen", "Xx", Value("X"), 0, 13, 1));
  b.push_back(befehl("Neu", "Nn", Value("N"), 0, 13, 1));
  b.push_back(befehl("\x8E" "ndern", "\x8E\x84", Value("\x8E"), 0, 13, 1));
  if (!istGruppe(s)) b.push_back(befehl("L\x94schen", "Ll", Value("L"), 0, 13, 1));
  if (istGruppe(s)) b.push_back(befehl("Mitglieder", "Dd", Value("D"), 0, 13, 1));
  else if (*s.dArt) b.push_back(befehl("Gruppen", "Dd", Value("D"), 0, 13, 1));
  b.push_back(befehl("Ende", "Ee", Value("E"), 0, 13, 1));
  b.push_back(befehl("Speichern", "", Value(65657), 1, 13, 0));
  b.push_back(befehl("Abbrechen", "", Value(65551), 0, 13, 0));
  return Value::array(std::move(b));
}

}  // namespace
}  // namespace qx::fibu::kosten

namespace {
namespace k = qx::fibu::kosten;
using qx::lang::Value;

const k::Stamm& stammVon(const char* t) { return k::stamm(t); }

}  // namespace

#define QX_KLR_STAMM(T)                                                                    \
  QX_FUNCTION(MOUSE_##T) { return Value(k::maus(args[0], args[2])); }                      \
  QX_FUNCTION(VSAY_##T) { return Value(0); }                                               \
  QX_FUNCTION(AP_##T) { return Value(k::ap(stammVon(#T))); }                                      \
  QX_FUNCTION(NP_##T) { return Value(k::np(stammVon(#T))); }                                      \
  QX_FUNCTION(NR_##T) { return Value(k::nr(stammVon(#T))); }                                      \
  QX_FUNCTION(MVBefehle_##T) { return k::befehle(stammVon(#T)); }                                 \
  QX_FUNCTION(SAY_##T) { return Value(k::stammAnzeigen(args[0], #T)); }

QX_KLR_STAMM(KOART)
QX_KLR_STAMM(KOSTELLE)
QX_KLR_STAMM(KOTRAEGER)
QX_KLR_STAMM(KOGRUPPE)

QX_FUNCTION(ZK_KOART) { return Value(k::zk(args[0], stammVon("KOART"))); }
QX_FUNCTION(ZK_KOSTELLE) { return Value(k::zk(args[0], stammVon("KOSTELLE"))); }
QX_FUNCTION(ZK_KOTRAEGER) { return Value(k::zk(args[0], stammVon("KOTRAEGER"))); }
