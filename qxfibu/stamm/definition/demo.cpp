// The demo company's code-table definitions: the stored questions, search
// lists and classic entry masks the code-table dialogs run, and the code
// records of the demo (SKR 03 tax keys, VAT-return positions).  Run by the
// demo generator (QxDefinitionenDemo()) with the mask tables' catalogue
// read; the masks are written afresh on every run, the code records only
// where they are missing (a tax key is sought by code and kind), so a clerk's
// own records stay.
#include <algorithm>
#include <string>
#include <vector>

#include "basics/function/records/satz.h"
#include "platform/lang/eval.h"
#include "platform/lang/textutil.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "qxfibu/stamm/definition/demo_masken.h"
#include "qxfibu/stamm/definition/rahmen.h"

namespace qx::fibu::definition {

void befehl(const std::string& t) { lang::evalCommand(t); }

std::string pos3(int i) {
  std::string s = std::to_string(i);
  return std::string(3 - s.size(), ' ') + s;
}
void maske(const char* art, const std::string& name, const std::vector<M>& saetze) {
  lang::PrivateScope scope;
  lang::declarePrivate("xArt", Value(std::string(art)));
  lang::declarePrivate("xName", Value(name));
  // The mask's old records go first (blanked, as the mask tables keep it).
  befehl("DEFMENU->(DBSEEK(xArt)), DEFMENU->(DBEVAL({|| DEFMENU->(RLOCK()), DEFMENU->ART := '', DEFMENU->MENU := '', "
         "DEFMENU->FART := '', DEFMENU->(DBUNLOCK())}, {|| DEFMENU->ART == xArt .AND. TRIM(DEFMENU->MENU) == xName}))");
  for (const M& m : saetze) {
    lang::declarePrivate("xF", Value(m.fart));
    lang::declarePrivate("xP", Value(m.pos));
    lang::declarePrivate("xT", Value(m.text));
    lang::declarePrivate("xE", Value(m.ein));
    lang::declarePrivate("xA", Value(m.aus));
    befehl("DEFMENU->(DBAPPEND()), DEFMENU->ART := xArt, DEFMENU->FART := xF, DEFMENU->MENU := xName, "
           "DEFMENU->SEITE := '1', DEFMENU->POS := xP, DEFMENU->TEXT := xT, DEFMENU->FLG := " + std::to_string(m.flg) +
           ", DEFMENU->X := " + std::to_string(m.x) + ", DEFMENU->Y := " + std::to_string(m.y) +
           ", DEFMENU->EINGABE := xE, DEFMENU->AUSGABE := xA, " +
           (std::string(art) == "M" ? "DEFMENU->INV_Y := " + std::to_string(m.farbe) + ", DEFMENU->INV_LG := " +
                                          std::to_string(m.farbe)
                                    : "DEFMENU->FARBE := " + std::to_string(m.farbe)) +
           ", DEFMENU->DATUM := '20261219', DEFMENU->(DBUNLOCK())");
  }
}

void felder(const std::string& name, const std::vector<E>& felder) {
  lang::PrivateScope scope;
  lang::declarePrivate("xName", Value(name));
  befehl("DEFEMASK->(DBEVAL({|| DEFEMASK->(RLOCK()), DEFEMASK->ART := '', DEFEMASK->EMASK := '', "
         "DEFEMASK->(DBUNLOCK())}, {|| DEFEMASK->ART == 'P' .AND. TRIM(DEFEMASK->EMASK) == xName}))");
  for (const E& f : felder) {
    lang::declarePrivate("xP", Value(std::string(f.pos)));
    lang::declarePrivate("xN", Value(std::string(f.name)));
    lang::declarePrivate("xB", Value(std::string(f.pict)));
    lang::declarePrivate("xU", Value(std::string(f.nach)));
    befehl("DEFEMASK->(DBAPPEND()), DEFEMASK->ART := 'P', DEFEMASK->EMASK := xName, DEFEMASK->SEITE := '1', "
           "DEFEMASK->POS := xP, DEFEMASK->NAME := xN, DEFEMASK->FLG := " + std::to_string(f.flg) +
           ", DEFEMASK->X := " + std::to_string(f.x) + ", DEFEMASK->Y := " + std::to_string(f.y) +
           ", DEFEMASK->PICT := xB, DEFEMASK->UPR_NACH := xU, DEFEMASK->NKOMMA := " + std::to_string(f.nkomma) +
           ", DEFEMASK->(DBUNLOCK())");
  }
}

// A search list over INFO of one kind with the buttons new, change and
// delete calling the action function, and Esc; a pick list (no action)
// has Enter to take the record instead.
void liste(const std::string& name, const std::string& titel, const std::string& art,
           const std::vector<Spalte>& spalten, const std::string& aktion, const std::vector<Knopf>& weitere, const std::string& bedingung) {
  const bool pflege = !aktion.empty();
  std::vector<M> s = {{"I", "  1", "/T<" + titel + "/T> /K2 /F2 Q=27" + std::string(pflege ? "" : " Q=13"), 0, 2, 6, "20",
                       "76", 0},
                      {"B", "  1", bedingung.empty() ? "ART = \"" + art + "\"" : bedingung, 0, 0, 0, "", "", 0}};
  int y = 0, n = 1;
  for (const auto& [kopf, ausdruck, b] : spalten) {
    const int breite = std::max<int>(static_cast<int>(kopf.size()), b);
    s.push_back({"T", pos3(n), "\"" + kopf + "\"", 0, 1, y, "", "", 0});
    s.push_back({"P", pos3(n), ausdruck, breite, 0, y, "", "", 0});
    y += breite + 2;
    ++n;
  }
  // A line of help above the buttons, the buttons on the last row.
  s.push_back({"T", pos3(n), pflege ? "\"Neu, \x8endern, L\x99schen; Esc: Ende\"" : "\"Enter: \x81" "bernehmen, Esc: Ende\"",
               50, 17, 1, "", "", 0});
  int by = 1;
  if (pflege) {
    s.push_back({"M", "  1", "\"Neu\"", 9, 18, by, "=28", aktion + "(28)", 0});
    s.push_back({"M", "  2", "'\x8endern'", 9, 18, by += 10, "=-1", aktion + "(-1)", 0});
    s.push_back({"M", "  3", "'L\x99schen'", 9, 18, by += 10, "=-4", aktion + "(-4)", 0});
    int m = 4;
    for (const Knopf& k : weitere) {
      s.push_back({"M", pos3(m++), "'" + k.text + "'", 12, 18, by += 10, k.taste, aktion + "(" + std::to_string(k.code) + ")", 0});
      by += 3;
    }
  } else {
    s.push_back({"M", "  1", "\"\x9a" "bernehmen\"", 12, 18, by, "=13", "=13", 0});
    by += 3;
  }
  s.push_back({"M", "  9", "\"Ende\"", 8, 18, by + 10, "=27", "=27", 0});
  maske("S", name, s);
}

// An entry mask: header, one text per field, Speichern (-9) and Abbruch (27).
void eingabe(const std::string& name, const std::string& titel, const std::vector<std::pair<std::string, E>>& f) {
  const int hoehe = static_cast<int>(f.size()) + 4;
  std::vector<M> s = {{"I", "  1", "/T<" + titel + "/T>", 0, 4, 10, pos3(4 + hoehe), " 70", 0}};
  std::vector<E> fe;
  int i = 1;
  for (const auto& [text, e] : f) {
    s.push_back({"T", pos3(i), "'" + text + "'", 20, e.x, 1, "", "", 0});
    fe.push_back(e);
    ++i;
  }
  s.push_back({"M", "  1", "'Speichern'", 10, hoehe - 2, 5, "=-9", "=-9", 0});
  s.push_back({"M", "  2", "'Abbruch'", 10, hoehe - 2, 20, "=27", "=27", 0});
  maske("E", name, s);
  felder(name, fe);
}

void frageMaske(const std::string& name, const std::string& text, const char* ja, const char* nein) {
  maske("M", name, {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
                    {"T", "  1", "'" + text + "'", 40, 1, 4, "", "", 0},
                    {"P", "  1", "'Ja'", 8, 3, 10, "J", ja, 1},
                    {"P", "  2", "'Nein'", 8, 3, 26, "N", nein, 1}});
}

namespace {

// The tax keys of the demo (SKR 03): code, kind, rate, name, B/N, discount
// account, tax account, VAT position, EU account, EU rate, DATEV key, EU mark.
struct St {
  const char *code, *art;
  double satz;
  const char *bez, *skonto, *konto, *uva, *euKonto;
  double euSatz;
  const char *datev, *eu;
};
const St kSteuer[] = {
    {"3", "M", 19, "Umsatzsteuer 19 %", "8736", "1776", "81", "", 0, "3", " "},
    {"2", "M", 7, "Umsatzsteuer 7 %", "8731", "1771", "86", "", 0, "2", " "},
    {"9", "V", 19, "Vorsteuer 19 %", "3736", "1576", "66", "", 0, "9", " "},
    {"8", "V", 7, "Vorsteuer 7 %", "3731", "1571", "66", "", 0, "8", " "},
    {"EG", "M", 0, "Steuerfreie innergemeinschaftliche Lieferung", "", "", "41", "", 0, "10", "E"},
    {"R19", "V", 0, "Reverse Charge 19 %", "", "1577", "46", "1787", 19, "94", " "},
    {"E19", "V", 0, "Innergemeinschaftlicher Erwerb 19 %", "", "1574", "89", "1774", 19, "19", "E"},
};
const std::pair<const char*, const char*> kUva[] = {
    {"81", "Steuerpflichtige Ums\x84tze 19 %"},   {"86", "Steuerpflichtige Ums\x84tze 7 %"},
    {"41", "Innergemeinschaftliche Lieferungen"}, {"89", "Innergemeinschaftliche Erwerbe 19 %"},
    {"66", "Vorsteuerbetr\x84ge"},                 {"61", "Vorsteuer aus innergemeinschaftlichem Erwerb"},
    {"46", "Leistungen nach \xf5 13b UStG"},       {"67", "Vorsteuer aus Leistungen nach \xf5 13b UStG"},
};

void codeSaetze() {
  table::WorkArea& a = info("QXDEFINITIONENDEMO");
  table::selectArea(a.number());
  for (const St& s : kSteuer) {
    if (steuerSchluesselSuchen(s.code, s.art)) {
      if (!satzlock()) continue;
    } else {
      satzadd();
    }
    a.put("ART", Value("ST"));
    a.put("KEY1", Value(std::string(s.code)));
    a.put("KEY2", Value(std::string(s.art)));
    a.put("TEXT1", Value(*zahlText(s.satz, 6, 2)));
    a.put("TEXT2", Value(std::string(s.bez)));
    a.put("TEXT3", Value("B"));
    a.put("TEXT4", Value(pad(s.skonto, 7)));
    a.put("TEXT5", Value(pad(s.konto, 7)));
    a.put("TEXT6", Value(pad(s.uva, 2)));
    a.put("TEXT7", Value(pad(s.euKonto, 7) + *zahlText(s.euSatz, 7, 2)));
    a.put("TEXT8", Value(pad(s.datev, 2) + pad(s.eu, 1) + "   " + "    "));
    a.unlock();
  }
  // The currencies USD and CHF in use, with the exchange gain and loss
  // accounts (EUR is the home currency of the system record, no code record).
  for (const char* k : {"USD", "CHF"}) {
    const std::string key = "FW" + pad(k, 3);
    const Value r = QXSEEK("INFO", 1, Value(key));
    const bool da = !(r.isText() && r.text() == kEofMarker) && teil(feld(a, "ART") + feld(a, "KEY1"), 1, 5) == key;
    if (da) satzlock();
    else satzadd();
    a.put("ART", Value("FW"));
    a.put("KEY1", Value(std::string(k)));
    if (textutil::trim(feld(a, "TEXT2")).empty()) a.put("TEXT2", Value("   1"));
    a.put("TEXT", Value("J"));
    a.put("TEXT3", Value("2660   "));
    a.put("TEXT4", Value("2150   "));
    a.unlock();
  }
  // The payment terms of the demo.
  struct Zk {
    const char *code, *key2, *text1, *text2, *text3, *text4, *text5, *text6, *text8;
  };
  const Zk kZk[] = {
      {"Z10", "", "2 % Skonto in 10 Tagen, 30 Tage netto", "  2.00  10  30", "", "", "", "", ""},
      {"N30", "", "30 Tage netto", "  0.00   0  30", "", "", "", "", ""},
      {"SOF", "", "Sofort ohne Abzug", "  0.00   0   0", "", "", "", "", ""},
      {"S01", "Sonder", "1.-15.: 25. mit 2 %, sonst 10. des Folgemonats mit 3 %", "  0.00   0  30", "", "0115250101",
       " 2.00 3.00", "", ""},
      {"LS2", "", "Basislastschrift SEPA, 30 Tage netto", "  0.00   0  30", "J", "", "", "", "2"},
      {"LB1", "", "Firmenlastschrift SEPA, 30 Tage netto", "  0.00   0  30", "J", "", "", "", "1"},
      {"FAC", "", "Factoring, 30 Tage netto", "  0.00   0  30", "", "", "", "J", ""},
  };
  for (const Zk& z : kZk) {
    const std::string key = "ZK" + pad(z.code, 3);
    const Value r = QXSEEK("INFO", 1, Value(key));
    if (!(r.isText() && r.text() == kEofMarker) && teil(feld(a, "ART") + feld(a, "KEY1"), 1, 5) == key) continue;
    satzadd();
    a.put("ART", Value("ZK"));
    a.put("KEY1", Value(std::string(z.code)));
    a.put("KEY2", Value(std::string(z.key2)));
    a.put("TEXT1", Value(std::string(z.text1)));
    a.put("TEXT2", Value(std::string(z.text2)));
    a.put("TEXT3", Value(std::string(z.text3)));
    a.put("TEXT4", Value(std::string(z.text4)));
    a.put("TEXT5", Value(std::string(z.text5)));
    a.put("TEXT6", Value(std::string(z.text6)));
    a.put("TEXT8", Value(pad(z.text8, 8)));
    a.unlock();
  }
  for (const auto& [pos, text] : kUva) {
    const std::string key = "UV" + pad(pos, 15);
    const Value r = QXSEEK("INFO", 1, Value(key));
    if (!(r.isText() && r.text() == kEofMarker) && feld(a, "ART") + feld(a, "KEY1") == key) continue;
    satzadd();
    a.put("ART", Value("UV"));
    a.put("KEY1", Value(std::string(pos)));
    a.put("TEXT1", Value(std::string(text)));
    a.unlock();
  }
}

}  // namespace

void QxDefinitionenDemo() {
  befehl("DBUSEAREA(.T., 'DBFNTX', DirDbf('QXMENU') + INIFind(aINIQxDateien, 'QXMENU', 'DATEI'), 'DEFMENU', .T.), "
         "DEFMENU->(ORDLISTADD(DirDbf('QXMENU') + 'QXMENU.NTX'))");
  befehl("DBUSEAREA(.T., 'DBFNTX', DirDbf('QXEMASK') + INIFind(aINIQxDateien, 'QXEMASK', 'DATEI'), 'DEFEMASK', .T.), "
         "DEFEMASK->(ORDLISTADD(DirDbf('QXEMASK') + 'QXEMASK.NTX'))");
  frageMaske("EINGABE RICHTIG", "Eingabe richtig ?", "J", "N");
  liste("FI DEF STEUER", "Steuerschl\x81ssel", "ST",
        {{"Kode", "LEFT(INFO->KEY1, 3)", 4}, {"Art", "LEFT(INFO->KEY2, 1)", 3}, {"Satz %", "LEFT(INFO->TEXT1, 6)", 6},
         {"Bezeichnung", "LEFT(INFO->TEXT2, 36)", 36}},
        "StDef_Wahl");
  liste("FI DEF SPRACHE", "Fremdsprachen", "FS", {{"Kode", "LEFT(INFO->KEY1, 1)", 1}, {"Sprache", "LEFT(INFO->TEXT1, 30)", 30}},
        "SpDef_Wahl");
  eingabe("FI DEF SPRACHE", "Eingabe Sprache",
          {{"Kode", {"  1", "INFO->KEY1", 1, 1, 22, "@!"}}, {"Sprache", {"  2", "INFO->TEXT1", 30, 2, 22, ""}}});
  liste("FI VERW SACH UV", "UVA-Positionen", "UV",
        {{"Position", "LEFT(INFO->KEY1, 2)", 2}, {"Bezeichnung", "LEFT(INFO->TEXT1, 40)", 40}}, "");
  liste("FI DEF FW", "Fremdw\x84hrungen", "FW",
        {{"Kode", "LEFT(INFO->KEY1, 3)", 3}, {"Aktiv", "LEFT(INFO->TEXT, 1)", 1}, {"Bezeichnung", "LEFT(INFO->TEXT1, 30)", 30},
         {"Einheit", "LEFT(INFO->TEXT2, 4)", 4}},
        "Def_FW", {{"Kurse", "=-6", -6}, {"Hausw\x84hrung", "=-8", -8}});
  eingabe("FI DEF FW", "Fremdw\x84hrung",
          {{"Kode", {"  1", "INFO->KEY1", 3, 1, 22, "@!"}},
           {"In Verwendung (J/N)", {"  2", "INFO->TEXT", 1, 2, 22, "@!"}},
           {"Bezeichnung", {"  3", "INFO->TEXT1", 30, 3, 22, ""}},
           {"Einheit", {"  4", "nFwEinheit", 4, 4, 22, ""}},
           {"Konto Kursgewinn", {"  5", "cFwGew", 7, 5, 22, ""}},
           {"Konto Kursverlust", {"  6", "cFwVerl", 7, 6, 22, ""}},
           {"Bewertung ab (JJJJMM)", {"  7", "INFO->TEXT6", 6, 7, 22, ""}}});
  liste("Z1 FW KURSE", "Kurse", "", {{"Datum", "LEFT(KURS->DATUM, 8)", 8}, {"Kurs", "STR(KURS->FW_KURS, 14, 6)", 14},
                                      {"Faktor", "STR(KURS->FW_FAKTOR, 14, 6)", 14}},
        "Def_Kurs", {}, "FW_KODE = cFw_Kode");
  eingabe("FI DEF KURS", "Kurs",
          {{"Datum (JJJJMMTT)", {"  1", "KURS->DATUM", 8, 1, 22, ""}},
           {"Kurs", {"  2", "KURS->FW_KURS", 14, 2, 22, "", "NR_Z1KURS()", 6}},
           {"Faktor", {"  3", "KURS->FW_FAKTOR", 14, 3, 22, "", "", 6}}});
  eingabe("FI DEF HAUSW", "Hausw\x84hrung", {{"Hausw\x84hrung", {"  1", "SYSDAT->FW_AKTFW", 3, 1, 22, "@!"}}});
  liste("FI DEF ZAHLK", "Zahlungskonditionen", "ZK",
        {{"Kode", "LEFT(INFO->KEY1, 3)", 4}, {"Art", "PADR(DispZahlArt(), 24)", 24},
         {"Bezeichnung", "LEFT(INFO->TEXT1, 30)", 30}},
        "Def_Zahlkode", {{"Sonder", "=-6", -6}});
  eingabe("FI DEF ZAHLK", "Zahlungskondition",
          {{"Kode", {"  1", "INFO->KEY1", 3, 1, 22, "@!"}},
           {"Bezeichnung", {"  2", "INFO->TEXT1", 40, 2, 22, ""}},
           {"Skonto %", {"  3", "nSkProz", 6, 3, 22, "", "", 2}},
           {"Skonto Tage", {"  4", "nSkTage", 4, 4, 22, ""}},
           {"Netto Tage", {"  5", "nFrist", 4, 5, 22, ""}},
           {"Bankeinzug (J/N)", {"  6", "INFO->TEXT3", 1, 6, 22, "@!"}},
           {"SEPA-Art (1/2/3)", {"  7", "cArtBankEinz", 1, 7, 22, ""}},
           {"Factoring (J/N)", {"  8", "INFO->TEXT6", 1, 8, 22, "@!"}},
           {"DATEV-Kode", {"  9", "cDatevKode", 3, 9, 22, ""}},
           {"Fremdsystem-Kode", {" 10", "cQuarnKode", 4, 10, 22, ""}}});
  eingabe("FI DEF ZAHLK SO", "Sonderkondition",
          {{"Kode", {"  1", "INFO->KEY1", 3, 1, 22, "@!"}},
           {"Bezeichnung", {"  2", "INFO->TEXT1", 40, 2, 22, ""}},
           {"Rechnung vom Tag", {"  3", "cVon", 2, 3, 22, ""}},
           {"bis Tag", {"  4", "cBis", 2, 4, 22, ""}},
           {"Regel 1: Tag", {"  5", "cZt1", 2, 5, 22, ""}},
           {"Regel 1: Monate", {"  6", "cMt1", 1, 6, 22, ""}},
           {"Regel 1: Skonto %", {"  7", "nSk1", 5, 7, 22, "", "", 2}},
           {"Regel 2: Tag", {"  8", "cZt2", 2, 8, 22, ""}},
           {"Regel 2: Monate", {"  9", "cMt2", 1, 9, 22, ""}},
           {"Regel 2: Skonto %", {" 10", "nSk2", 5, 10, 22, "", "", 2}},
           {"Netto Tage", {" 11", "nFrist", 3, 11, 22, ""}},
           {"Bankeinzug (J/N)", {" 12", "INFO->TEXT3", 1, 12, 22, "@!"}},
           {"SEPA-Art (1/2/3)", {" 13", "cArtBankEinz", 1, 13, 22, ""}}});
  frageMaske("FI DEF ZAHLK AK", "Offene Posten neu berechnen ?", "JA", "NEIN");
  befehl("DEFMENU->(DBCLOSEAREA()), DEFEMASK->(DBCLOSEAREA())");
  codeSaetze();
}

}  // namespace qx::fibu::definition

QX_FUNCTION(QxDefinitionenDemo) {
  qx::fibu::definition::QxDefinitionenDemo();
  return qx::lang::Value(true);
}
