// The journal (menu code "L/F"): the variant list "FI LISTE JOURN" over
// ZWIPOS, the run ListeJOURN_Druck (selection memory QXLISTEJOURNAL.DBI, the
// masks "FI LISTE JOURN" and "FI LISTE JOURN2"), the gathering of the
// selected bookings of one company into the booking copy ZWIBUCH
// (ListeJOURN_Ermitteln, with the payment code of the booking's open item),
// and the output: one or two numbered lines per booking in ZWIWERTE for the
// journal, the booking copy itself for the entry journal, printed from a
// copy of the report INI file whose kind's position section is [POS].
#include "basics/function/helpers/pfad.h"
#include "qxfibu/listen/firmenlauf.h"
#include "qxfibu/listen/journ.h"

#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "basics/druck/lilafunktion.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/ablage.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/lookup.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/listen/rahmen.h"
#include "qxfibu/listen/susa_druck.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;

// Numbers from 0 to 9 get a leading zero, 3 becomes "03" and 12 stays "12". ListeJOURN builds
// cJOURNNr with it, and ListeJOURN_Druck compares that text with "01" and "02".
std::string zweiStellen(long long n) { return (n >= 0 && n < 10 ? "0" : "") + std::to_string(n); }
// Looks the name up among the registered functions and tells the user when it is not there. Inside
// this namespace the plain name finds this function, so the test for a table file has to be
// written fibu::vorhanden.
bool vorhanden(const std::string& name) {
  if (lang::isFunction(name)) return true;
  QxMsgBox("Programmteil " + name + " nicht vorhanden");
  return false;
}
// The journal whose fields the booking copy takes: the company's journal
// template in its folder.  A company on the database server keeps its
// journals there and its folders may hold no table file: there the
// template on the server, else the journal of the list's first period
// (every period's journal is made from the template).
std::string journalVorlage() {
  const std::string vorlage = firmaVerzeichnis() + "QXBUCH.DBF";
  if (!amServer() || fibu::vorhanden(vorlage)) return vorlage;
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info) return vorlage;
  satz::KeepArea keep;
  // The walk below changes the order and record of INFO, which other code has open too, so both
  // are noted here and put back before returning.
  const std::uint32_t satz = info->recno();
  const int ordnung = info->order();
  // The template's path stays the result when no period has a journal. The caller then fails to
  // open it and reports that itself.
  std::string gefunden = vorlage;
  info->setOrder(1);
  info->seek(Value("P0" + ohneStriche(textVar("cVPeriode"))), true);
  // The walk is not limited by the list's last period: it passes over periods without a journal
  // and takes the first one found at or after cVPeriode.
  for (; !info->eof() && feld(*info, "ART") == "P0"; info->skip(1)) {
    const std::string j = periodenVerzeichnis(feld(*info, "TEXT1")) + "QXBUCH.DBF";
    if (fibu::vorhanden(j)) {
      gefunden = j;
      break;
    }
  }
  info->setOrder(ordnung);
  info->goTo(satz);
  return gefunden;
}


// A path that cannot be mapped and a file that does not open both give an empty text. Reading in
// binary keeps the line ends as they are, so the copy written later differs only in the section
// name.
std::string dateiLesen(const std::string& pfad) {
  const os::MappedPath p = os::toNativePath(pfad);
  if (!p) return {};
  std::ifstream in(p.path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
bool dateiSchreiben(const std::string& pfad, const std::string& inhalt) {
  const os::MappedPath p = os::toNativePath(pfad);
  if (!p) return false;
  std::error_code ec;
  return os::writeFileNative(p.path, inhalt, ec);
}
// The search goes on behind the inserted text, so a replacement that contains the old text is not
// replaced again. The old text must not be empty, or the loop would find it at every position
// without end.
std::string ersetzen(std::string t, const std::string& alt, const std::string& neu) {
  for (std::size_t p = 0; (p = t.find(alt, p)) != std::string::npos; p += neu.size()) t.replace(p, alt.size(), neu);
  return t;
}

// The journal's own periods and companies that could not be read, told
// once at the end of a run.
struct JournProtokoll {
  // An entry is the company's name, or its folder when it has no name, if its code table did not
  // open. For a single period it is the name followed by the period, as in "Firma A 2024/03".
  std::vector<std::string> fehlt;
};
// ListeJOURN_Ermitteln is called by its registered name with two texts only, so the list of
// failures is shared through this one object per thread. It outlives a run, which is why
// ListeJOURN_Druck empties it before gathering.
JournProtokoll& protokoll() {
  static thread_local JournProtokoll p;
  return p;
}

Value zwiwerteStruktur() {
  return Value::array({feldDef("PERIODE", "C", 5, 0),    feldDef("POS", "C", 7, 0),        feldDef("ERFDATUM", "C", 10, 0),
                       feldDef("BELEGNR", "C", 15, 0),   feldDef("BELEGDAT", "C", 10, 0),  feldDef("KONTO", "C", 7, 0),
                       feldDef("GKONTO", "C", 7, 0),     feldDef("SOLL", "N", 15, 2),      feldDef("HABEN", "N", 15, 2),
                       feldDef("ST", "C", 3, 0),         feldDef("ST_SCHL", "C", 3, 0),    feldDef("ST_BETRAG", "N", 12, 2),
                       feldDef("BUCH_TEXT", "C", 30, 0), feldDef("BUCH_2TEXT", "C", 30, 0), feldDef("SB", "C", 5, 0)});
}

// Closes the run's tables and ends its progress display however it ends.
struct LaufEnde {
  // True only between QxProgressStart and QxProgressENDE. Whoever ends the display early must
  // reset it, or the destructor ends it a second time.
  bool fortschritt = false;
  ~LaufEnde() {
    if (fortschritt) QxProgressENDE();
    closedbf("ZWIBUCH");
    closedbf("ZWIWERTE");
  }
};

// Fills the record just appended to w from booking b, whose position it leaves alone. The first
// line shows the booking from the debit account with the amount in SOLL; the second swaps the two
// accounts and puts the amount in HABEN.
void zeileFuellen(table::WorkArea& w, table::WorkArea& b, bool zweite, bool doppelt) {
  const std::string p = feld(b, "PERIODE");
  // "202403" becomes "03/24". A period that is too short gives blanks in place of the missing
  // part, so the column keeps its five characters.
  std::string per = (p.size() >= 6 ? p.substr(4, 2) : std::string(2, ' ')) + "/" +
                    (p.size() >= 4 ? p.substr(2, 2) : std::string(2, ' '));
  const std::string stSH = feld(b, "ST_SH");
  // The line number is the record number in ZWIWERTE, set flush right in seven places. With two
  // lines per booking the first booking therefore has the numbers 1 and 2, the second 3 and 4.
  const std::string nr = std::to_string(w.recno());
  text(w, "PERIODE", per);
  text(w, "POS", std::string(nr.size() < 7 ? 7 - nr.size() : 0, ' ') + nr);
  text(w, "ERFDATUM", leer(feld(b, "EIN_DAT")) ? std::string() : datlang(feld(b, "EIN_DAT")));
  text(w, "BELEGDAT", leer(feld(b, "BEL_DAT")) ? std::string() : datlang(feld(b, "BEL_DAT")));
  text(w, "SB", feld(b, "SACHBE"));
  const double betrag = zahl(b, "BETRAG"), st = zahl(b, "ST_BETRAG");
  if (!zweite) {
    text(w, "BELEGNR", feld(b, "BEL_NR"));
    text(w, "KONTO", feld(b, "SOLL"));
    text(w, "GKONTO", feld(b, "HABEN"));
    geld(w, "SOLL", betrag);
    geld(w, "HABEN", 0);
    // With one line per booking the tax stands on it whatever its side. With two lines it goes
    // only to the side ST_SH names, "S" here and "H" in the branch below, so a total over the
    // lines counts it once.
    const bool steuer = !doppelt || stSH == "S";
    text(w, "ST", steuer ? feld(b, "ST_SCHL") : "");
    text(w, "ST_SCHL", steuer ? feld(b, "ST_SCHL") : "");
    geld(w, "ST_BETRAG", steuer ? st : 0.0);
    text(w, "BUCH_TEXT", feld(b, "BUCH_TEXT"));
    text(w, "BUCH_2TEXT", feld(b, "BUCH_2TEXT"));
  } else {
    // The second line uses the columns for what the first had no room for: the invoice number in
    // place of the voucher number, and the second booking text in place of the first.
    text(w, "BELEGNR", feld(b, "RECH_NR"));
    text(w, "KONTO", feld(b, "HABEN"));
    text(w, "GKONTO", feld(b, "SOLL"));
    geld(w, "SOLL", 0);
    geld(w, "HABEN", betrag);
    text(w, "ST", stSH == "H" ? feld(b, "ST_SCHL") : "");
    text(w, "ST_SCHL", "");
    geld(w, "ST_BETRAG", stSH == "H" ? st : 0.0);
    text(w, "BUCH_TEXT", feld(b, "BUCH_2TEXT"));
    text(w, "BUCH_2TEXT", "");
  }
}

}  // namespace

// Compares whole entries with the blanks around them removed, so "KR, DR" contains "DR" but not
// "D". Empty entries are skipped, so a blank value is never found, and an empty list contains
// nothing.
bool journEintrag(const std::string& liste, const std::string& wert) {
  const std::string w = trim(wert);
  std::size_t a = 0;
  while (a <= liste.size()) {
    std::size_t e = liste.find(',', a);
    if (e == std::string::npos) e = liste.size();
    const std::string t = trim(liste.substr(a, e - a));
    if (!t.empty() && t == w) return true;
    a = e + 1;
  }
  return false;
}

// Each condition is off while its field, or the lower limit of its range, is blank; those that are
// on must all hold. Upper limits are used as they come, so the caller has to fill a blank one
// first, as ListeJOURN_Druck does. Dates are compared as text.
bool journBuchungNehmen(const JournAuswahl& s, const JournBuchung& b) {
  if (leer(b.soll) || leer(b.haben)) return false;
  if (b.periode != s.periode) return false;
  if (!leer(s.vonDatum) && (b.einDat < s.vonDatum || b.einDat > s.bisDatum)) return false;
  if (!leer(s.vonBelDat) && (b.belDat < s.vonBelDat || b.belDat > s.bisBelDat)) return false;
  // Voucher numbers are compared as text at the full width of 15, not by their value: a range from
  // "100" to "200" also takes "1500".
  if (!leer(s.vonBelNr) && (pad(b.belNr, 15) < pad(s.vonBelNr, 15) || pad(b.belNr, 15) > pad(s.bisBelNr, 15)))
    return false;
  if (!leer(s.buchArten) && !journEintrag(s.buchArten, b.buchArt)) return false;
  // Whole entries of the clerk list: "01,05" takes clerk 05, not 0 or 1.
  if (!leer(s.sachb) && !journEintrag(s.sachb, b.sachbe)) return false;
  // The selection works as a beginning: "12" takes cost centre "1234". With trailing blanks, as in
  // "12  ", it takes only "12", which the padded comparison brings to the same width.
  if (!leer(s.kst) && b.kst.compare(0, s.kst.size(), s.kst) != 0 && pad(b.kst, s.kst.size()) != s.kst) return false;
  // One side within the range is enough: with 1200 to 1299 a booking of 1200 against 8400 is
  // taken, and so is 8400 against 1200.
  if (!leer(s.ktoVon)) {
    const std::string v = pad(s.ktoVon, 7), bis = pad(s.ktoBis, 7);
    const std::string so = pad(b.soll, 7), ha = pad(b.haben, 7);
    if (!((so >= v && so <= bis) || (ha >= v && ha <= bis))) return false;
  }
  return true;
}

// Finds the payment code of the open item a booking belongs to, first in ZWIRECH, then in ZWIALTR,
// and gives three blanks when there is none. It moves the record and may change the order of these
// two areas.
std::string ListeJourn_zkode(const std::string& cArt, const std::string& cRechNr) {
  const std::string art = pad(cArt, 2);
  if (!journEintrag("KR,KG,DR,DG,DU,DY,KU,KY", art)) return "   ";
  std::string k = art;
  // The second letter U is looked up as R and Y as G. For kind "DU" and number "4711" the key is
  // "D", then "4711" padded to the field's width, then "R".
  if (k[1] == 'U') k[1] = 'R';
  if (k[1] == 'Y') k[1] = 'G';
  for (const char* alias : {"ZWIRECH", "ZWIALTR"}) {
    table::WorkArea* a = table::areaByAlias(alias);
    if (!a) continue;
    // The key of the open items' first order: kind, number padded to the
    // open items' own width, then the debit/credit kind.
    const int pos = a->fieldPos("NUMMER");
    const std::size_t breite = pos ? static_cast<std::size_t>(a->structure()[pos - 1].len) : 15;
    if (a->order() != 1) a->setOrder(1);
    if (a->seek(Value(k.substr(0, 1) + pad(trim(cRechNr), breite) + k.substr(1, 1)), false))
      return pad(feld(*a, "ZKODE"), 3);
  }
  return "   ";
}

// Appends the company's selected bookings to ZWIBUCH, which the caller must have created; without
// it nothing is done. The selection comes from the caller's privates, not from arguments. The
// result is 0 in every case, and failures are found only in protokoll().
int ListeJOURN_Ermitteln(const std::string& cName, const std::string& cDir) {
  const std::string lw = textVar("cQXLaufwerk");
  std::string dir = cDir;
  if (dir.empty()) dir = lw + textVar("cQXVerzeichniss");
  if (!(dir.size() > 1 && dir[1] == ':') && dir.rfind("\\\\", 0) != 0) dir = lw + dir;
  table::WorkArea* kopie = table::areaByAlias("ZWIBUCH");
  if (!kopie) return 0;
  // Stands before the first table is opened, so every way out, an exception included, closes what
  // is open by then. It also selects ZWIBUCH again for the next company or the output.
  struct Schliessen {
    ~Schliessen() {
      CLOSEPERIODE();
      for (const char* a : {"ZWIRECH", "ZWIALTR", "ZWIKTO", "ZWIINFO"}) closedbf(a);
      table::selectArea("ZWIBUCH");
    }
  } schliessen;
  // The results of these three calls are not tested, because the run can do without the tables:
  // without open items the payment code stays blank, and without the chart the progress text lacks
  // the account.
  opendbf("QXRECH", "ZWIRECH", {}, true, dir);
  opendbf("QXALTR", "ZWIALTR", {}, true, dir);
  opendbf("QXKTO", "ZWIKTO", {}, true, dir);
  // The code table holds the period register, so without it there is nothing to walk through. The
  // company is noted and the run goes on with the next one.
  if (opendbf("QXINFO", "ZWIINFO", {}, true, dir).empty() || !table::areaByAlias("ZWIINFO")) {
    protokoll().fehlt.push_back(trim(cName).empty() ? dir : trim(cName));
    return 0;
  }
  table::WorkArea& info = *table::areaByAlias("ZWIINFO");
  table::WorkArea* kto = table::areaByAlias("ZWIKTO");
  info.setOrder(1);

  JournAuswahl s;
  s.ktoVon = textVar("cKTOVon");
  s.ktoBis = textVar("cKTOBis");
  s.vonDatum = textVar("cVonDatum");
  s.bisDatum = textVar("cBisDatum");
  s.vonBelDat = textVar("cVonBelDat");
  s.bisBelDat = textVar("cBisBelDat");
  s.vonBelNr = textVar("cVonBelNr");
  s.bisBelNr = textVar("cBisBelNr");
  s.sachb = textVar("cSachb");
  s.buchArten = textVar("cBuchArten");
  s.kst = textVar("cKST");
  const std::string bP = textVar("cBPeriode");

  lang::PrivateScope scope;
  // Declared private here so that the setVariable calls in the walk change these two and not
  // variables of the same name further up the call chain.
  lang::declarePrivate("cPeriode", Value(""));
  lang::declarePrivate("cDirPeriode", Value(""));
  // cVPeriode and cBPeriode must already be in the form YYYYMM. ListeJOURN_Druck removes the "/"
  // before it calls this function.
  info.seek(Value("P0" + textVar("cVPeriode")), true);
  while (!info.eof() && feld(info, "ART").rfind("P0", 0) == 0) {
    const std::string periode = feld(info, "KEY1").substr(0, 6);
    if (periode > bP) break;
    const std::uint32_t satz = info.recno();
    lang::setVariable("cPeriode", Value(periode));
    lang::setVariable("cDirPeriode", Value(lw + trim(feld(info, "TEXT1"))));
    s.periode = periode;
    // A period that does not open, or opens without its journal, is noted, and the walk carries
    // on, so one bad period does not cost the company its others.
    if (OPEN3PERIODE() != 0 || !table::areaByAlias("BUCH")) {
      protokoll().fehlt.push_back((trim(cName).empty() ? "" : trim(cName) + " ") + periode.substr(0, 4) + "/" +
                                  periode.substr(4, 2));
    } else {
      table::WorkArea& b = *table::areaByAlias("BUCH");
      // Order 0 reads the journal in record order. Without the sort in ListeJOURN_Druck the
      // bookings are therefore printed as stored, company by company and period by period.
      b.setOrder(0);
      b.goTop();
      QxProgressSet(b.lastRec(), trim(cName) + " Periode " + periode.substr(0, 4) + "/" + periode.substr(4, 2) +
                                     " Konto " + (kto && !kto->eof() ? feld(*kto, "KONTONR") : std::string()) +
                                     " wird bearbeitet. ");
      // The copy's fields paired once per period with the journal's fields
      // of the same name (what SATZCOPY pairs on every record).
      std::vector<std::pair<int, int>> paare;
      // Field positions count from 1, and 0 means the journal has no such field, so that field of
      // the copy gets no pair. The pairs are made anew for each period because its journal may be
      // laid out differently.
      for (int i = 1; i <= kopie->fieldCount(); ++i)
        if (const int q = b.fieldPos(kopie->fieldName(i))) paare.emplace_back(i, q);
      for (; !b.eof(); b.skip(1)) {
        QxProgressLauf();
        // The values are assigned by position, so their order must match the members of
        // JournBuchung exactly.
        const JournBuchung j{feld(b, "SOLL"),    feld(b, "HABEN"),    feld(b, "PERIODE"), feld(b, "EIN_DAT"),
                             feld(b, "BEL_DAT"), feld(b, "BEL_NR"),   feld(b, "BUCH_ART"), feld(b, "SACHBE"),
                             feld(b, "KST")};
        if (!journBuchungNehmen(s, j)) continue;
        table::selectArea(kopie->number());
        kopie->append();
        for (const auto& [ziel, quelle] : paare) kopie->put(ziel, b.get(quelle));
        // Written after the paired fields, so the code looked up here also prevails over a ZKODE
        // field the journal itself might have.
        text(*kopie, "ZKODE", ListeJourn_zkode(feld(b, "ART"), feld(b, "RECH_NR")));
        kopie->unlock();
      }
    }
    CLOSEPERIODE();
    // The entry is found again by its record number before the step forward, so the walk does not
    // depend on where opening and closing the period left the table.
    info.goTo(satz);
    info.skip(1);
  }
  return 0;
}

// Runs the list from mask to print: remembered selection, mask, storing the selection, booking
// copy, gathering, sorting, lines, report. It expects the caller to have set cJOURNNr and
// nJOURNWahl.
int ListeJOURN_Druck() {
  const std::string nr = textVar("cJOURNNr");
  const long long key = static_cast<long long>(varZahl("nJOURNWahl"));
  // The length test is needed because find also reports an empty text and a single "1" as
  // contained. Any number other than "01" and "02" leads to the entry journal.
  const bool journal = std::string("01,02").find(nr) != std::string::npos && nr.size() == 2;
  const Value dbi = INIRead("QXLISTEJOURNAL.DBI");
  const std::string defText = dateiLesen(firmaVerzeichnis() + "QXLISTEJOURNAL.INI");
  auto wert = [&](const char* k) { return textVon(INIFind(dbi, Value("WERTE"), k)); };

  lang::PrivateScope scope;
  Value konso = INIFind(dbi, Value("WERTE"), "KONSOLDIERT");
  if (!konso.isArray()) konso = Value::newArray();
  lang::declarePrivate("aKonsoldiert", konso);
  lang::declarePrivate("oKonsoldiert", Value());
  // These privates are what the mask edits and what ListeJOURN_Ermitteln later reads by name. They
  // start as blanks at full field width, and a condition left blank does not restrict the list.
  lang::declarePrivate("cKTOVon", Value(std::string(7, ' ')));
  lang::declarePrivate("cKTOBis", Value(std::string(7, ' ')));
  lang::declarePrivate("cVPeriode", Value(wert("PERIODE-VON")));
  lang::declarePrivate("cBPeriode", Value(wert("PERIODE-BIS")));
  for (const char* d : {"cVonDatum", "cBisDatum", "cVonBelDat", "cBisBelDat"}) lang::declarePrivate(d, Value(std::string(8, ' ')));
  lang::declarePrivate("cVonBelNr", Value(std::string(15, ' ')));
  lang::declarePrivate("cBisBelNr", Value(std::string(15, ' ')));
  lang::declarePrivate("cSachb", Value(std::string(50, ' ')));
  lang::declarePrivate("cBuchArten", Value(std::string(50, ' ')));
  lang::declarePrivate("nSortierung", Value(1));
  lang::declarePrivate("cKST", Value(std::string(static_cast<std::size_t>(std::max(1, LaengeKST())), ' ')));
  lang::declarePrivate("nStartSumme", Value(0));
  lang::declarePrivate("cDoppelZeilig", Value(wert("DOPPELZEILIG")));

  if (trim(textVar("cVPeriode")).empty()) lang::setVariable("cVPeriode", Value(listenPeriode()));
  if (trim(textVar("cBPeriode")).empty()) lang::setVariable("cBPeriode", Value(textVar("cVPeriode")));
  if (trim(textVar("cDoppelZeilig")).empty()) lang::setVariable("cDoppelZeilig", Value("N"));

  if (!vorhanden("QXEMASK")) return 0;
  if (journal) lang::callFunction("QXEMASK", {Value("FI LISTE JOURN"), Value("/ESC=on /T<Journal/T>")});
  else lang::callFunction("QXEMASK", {Value("FI LISTE JOURN2"), Value("/ESC=on /T<Erfassungsjournall/T>")});
  // Key 27 is Esc. Leaving here stores no selection, creates no table and starts no progress
  // display.
  if (lkey() == 27) return 0;

  // A lower limit entered alone means just that one value, so it is copied to the upper limit.
  // Without this the blank upper limit would exclude every booking, since blanks sort before
  // digits.
  if (!leer(textVar("cKTOVon")) && leer(textVar("cKTOBis"))) lang::setVariable("cKTOBis", Value(textVar("cKTOVon")));
  if (!leer(textVar("cVonDatum")) && leer(textVar("cBisDatum"))) lang::setVariable("cBisDatum", Value(textVar("cVonDatum")));
  if (!leer(textVar("cVonBelDat")) && leer(textVar("cBisBelDat")))
    lang::setVariable("cBisBelDat", Value(textVar("cVonBelDat")));
  if (leer(textVar("cBisBelNr"))) lang::setVariable("cBisBelNr", Value(textVar("cVonBelNr")));

  // Created before the tables, so each return below closes ZWIBUCH and ZWIWERTE and ends a
  // progress display still running.
  LaufEnde ende;
  QxProgressStart("FI LISTE JOURN", "Journal/Erfassungsjornal");
  ende.fortschritt = true;

  // Only the companies, the two periods and the two-line choice are remembered. Accounts, dates,
  // voucher numbers, clerks, booking kinds and cost centre start blank again on the next run.
  Value memo = dbi, a;
  lang::tryGetVariable("aKonsoldiert", a);
  INISet(memo, Value("WERTE"), "KONSOLDIERT", a.isArray() ? a : Value::newArray());
  INISet(memo, Value("WERTE"), "PERIODE-VON", Value(textVar("cVPeriode")));
  INISet(memo, Value("WERTE"), "PERIODE-BIS", Value(textVar("cBPeriode")));
  INISet(memo, Value("WERTE"), "DOPPELZEILIG", Value(textVar("cDoppelZeilig")));
  INIWrite(memo, "QXLISTEJOURNAL.DBI");
  // Done after storing, so the file keeps the mask's form "2024/03" while the search in the
  // register gets "202403".
  lang::setVariable("cVPeriode", Value(ohneStriche(textVar("cVPeriode"))));
  lang::setVariable("cBPeriode", Value(ohneStriche(textVar("cBPeriode"))));

  // The booking copy: the company journal's fields and the payment code.
  Value struktur = Value::newArray();
  {
    // The journal is opened only to read its structure. The guard restores the selected area, and
    // a failure to open leaves b null instead of ending the run.
    table::KeepArea keep;
    table::WorkArea* b = nullptr;
    try {
      b = table::useArea(true, amServer() ? periodenEngine() : std::string(), journalVorlage(), "JOURNFELDER", true,
                         true);
    } catch (const lang::RuntimeError&) {
      b = nullptr;
    }
    if (b) {
      for (const table::FieldDef& f : b->structure())
        struktur.arr().items.push_back(feldDef(f.name.c_str(), std::string(1, f.type).c_str(), f.len, f.dec));
      closedbf("JOURNFELDER");
    }
  }
  struktur.arr().items.push_back(feldDef("ZKODE", "C", 3, 0));
  std::string kopieDatei = textVar("cQXTemp") + "ZWIBUCH";
  // Fewer than two fields means that only ZKODE is there because the journal's structure could not
  // be read. This case and a temporary table that cannot be created end with the same message.
  if (struktur.arr().items.size() < 2 || CreateDBFTemp(kopieDatei, std::string("ZWIBUCH"), struktur) != 0) {
    QxProgressENDE();
    ende.fortschritt = false;
    QxMsgBox(verzeichnisNichtBenutzbar(textVar("cQXTemp")));
    return 0;
  }
  table::WorkArea& kopie = *table::areaByAlias("ZWIBUCH");
  // An opening sum becomes a record of its own before any booking. Its period and dates stay
  // blank, so it also comes first when the copy is sorted.
  const double start = varZahl("nStartSumme");
  if (start != 0) {
    kopie.append();
    text(kopie, "BUCH_TEXT", "Anfang");
    geld(kopie, "BETRAG", start);
    kopie.unlock();
  }

  protokoll().fehlt.clear();
  if (!vorhanden("ListeJOURN_Ermitteln")) return 0;
  if (a.isArray() && !a.arr().items.empty()) {
    // Each company adds to the same booking copy, so the list printed later runs over all of them
    // together.
    for (const KonsoFirma& f : susaKonsoFirmen(a))
      lang::callFunction("ListeJOURN_Ermitteln", {Value(f.name), Value(f.verzeich)});
  } else {
    // With no companies chosen the current one is taken: the empty folder makes
    // ListeJOURN_Ermitteln use cQXLaufwerk and cQXVerzeichniss.
    std::string name;
    if (table::WorkArea* sys = table::areaByAlias("SYSDAT")) name = trim(feld(*sys, "FIRMA_NAME"));
    lang::callFunction("ListeJOURN_Ermitteln", {Value(name), Value("")});
  }

  // Output: the order, the lines, the print definition of the kind.
  table::selectArea("ZWIBUCH");
  // Sorts by period, entry date and entry time, which mixes the bookings of several companies. It
  // has to come before the lines are made, because they are numbered in the order read here.
  if (varZahl("nSortierung") == 1) kopie.orderCreate(textVar("cQXTemp") + "JOURNAL", "periode+ein_dat+ein_uhr", Value(), false);
  kopie.goTop();
  std::string def = defText;
  if (journal) {
    std::string zwiDatei = textVar("cQXTemp") + "JOURNAL";
    if (CreateDBFTemp(zwiDatei, std::string("ZWIWERTE"), zwiwerteStruktur()) != 0) {
      QxProgressENDE();
      ende.fortschritt = false;
      closedbf("ZWIBUCH");
      QxMsgBox(verzeichnisNichtBenutzbar(textVar("cQXTemp")));
      return 0;
    }
    table::WorkArea& w = *table::areaByAlias("ZWIWERTE");
    const bool doppelt = textVar("cDoppelZeilig").rfind("J", 0) == 0;
    QxProgressSet(kopie.lastRec(), "Sortierlauf");
    for (kopie.goTop(); !kopie.eof(); kopie.skip(1)) {
      QxProgressLauf();
      w.append();
      zeileFuellen(w, kopie, false, doppelt);
      if (doppelt) {
        w.append();
        zeileFuellen(w, kopie, true, doppelt);
      }
    }
    w.unlock();
    // Only the section of the chosen kind gets the name [POS]; the other keeps its own. The change
    // is made in the text read at the start, so the company's INI file stays as it is.
    def = ersetzen(def, "[POS-JOURNAL]", "[POS]");
    table::selectArea("ZWIWERTE");
    w.goTop();
  } else {
    kopie.goTop();
    def = ersetzen(def, "[POS-ERFASSUNGSJOURNAL]", "[POS]");
  }
  QxProgressENDE();
  ende.fortschritt = false;
  const std::string kopieDef = textVar("cQXTemp") + "QXLISTEJOURNAL.INI";
  dateiSchreiben(kopieDef, def);
  // Key -3 prints with the Excel switch; the other key that leads here from ListeJOURN, -5, prints
  // without switches.
  if (key == -3) LiLaDruck(Value(kopieDef), Value("/START /EXCEL"));
  else LiLaDruck(Value(kopieDef), Value(""));

  // Told after the print, so the list still comes out with what could be read and the user learns
  // which companies and periods are absent from it.
  if (!protokoll().fehlt.empty()) {
    std::string t;
    for (std::size_t i = 0; i < protokoll().fehlt.size(); ++i) t += (i ? ", " : "") + protokoll().fehlt[i];
    QxMsgBox("Nicht lesbar und uebergangen: " + t + ".");
  }
  return 0;
}

}  // namespace qx::fibu::listen

namespace {

using qx::lang::Value;
namespace listen = qx::fibu::listen;

QX_FUNCTION(QxListeJOURNAL) {
  qx::lang::PrivateScope scope;
  const Value ini = qx::INIRead(qx::fibu::firmaVerzeichnis() + "QXLISTEJOURNAL.INI");
  qx::lang::declarePrivate("aJOURNINI", ini);
  qx::lang::declarePrivate("nMax", Value(0));
  Value tabellen = Value::newArray();
  qx::ifopendbf(tabellen, "QXFIRMA", "FIRMA");
  // Holds a reference to tabellen and must therefore be declared after it. It closes the tables
  // opened above and any open period, however the form ends.
  struct Rueckgabe {
    Value& t;
    ~Rueckgabe() {
      qx::ifclosedbfAll(t);
      qx::fibu::CLOSEPERIODE();
    }
  } rueckgabe{tabellen};
  listen::variantenFormular(ini, "JOURN-", 10, "QXListeJOURNAL.INI  fehlt/falsch", [] {
    if (listen::vorhanden("QXSUCHE")) qx::lang::callFunction("QXSUCHE", {Value("FI LISTE JOURN"), Value("ZWIPOS")});
  });
  return Value(0);
}

QX_FUNCTION(ListeJOURN) {
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("nJOURNWahl", args[0]);
  qx::table::WorkArea* z = qx::table::areaByAlias("ZWIPOS");
  // The record number in ZWIPOS serves as the variant's number, so the order of the variants there
  // decides which list is printed. Without a current record the number is "00".
  qx::lang::declarePrivate("cJOURNNr",
                           Value(listen::zweiStellen(z && !z->eof() ? static_cast<long long>(z->recno()) : 0)));
  const long long key = args[0].isNumber() ? args[0].asInt() : 0;
  // Key -2 opens the designer on the company's own INI file, not on the temporary copy used for
  // printing. Keys other than -2, -3 and -5, and an argument that is not a number, do nothing.
  if (key == -2) qx::LiLaDruck(Value(qx::fibu::firmaVerzeichnis() + "QXListeJOURNAL.INI"), Value("/DESIGNER"));
  else if (key == -3 || key == -5) listen::ListeJOURN_Druck();
  return Value(0);
}

QX_FUNCTION(ListeJOURN_Druck) { return Value(listen::ListeJOURN_Druck()); }
// This registered form is the one ListeJOURN_Druck calls by name, with the company's name first
// and its folder second.
QX_FUNCTION(ListeJOURN_Ermitteln) {
  using qx::lang::args::textOr;
  return Value(listen::ListeJOURN_Ermitteln(textOr(args[0]), textOr(args[1])));
}
QX_FUNCTION(ListeJourn_zkode) {
  using qx::lang::args::textOr;
  return Value(listen::ListeJourn_zkode(textOr(args[0]), textOr(args[1])));
}

}  // namespace
