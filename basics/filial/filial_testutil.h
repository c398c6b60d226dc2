// Test scaffolding of the branch exchange: a head office (branch number
// "Z") with the change journal, two counterparts (B1 number 1, B2 number 2)
// and an account table with its memo side table, all in the company folder
// of the file helpers' installation, found through a small catalogue; the
// run's variables as the exchange run declares them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/memokette.h"
#include "basics/function/records/satz.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/records/satz_testutil.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"
#include "platform/table/bulk.h"

namespace qx::test {

// SetUp builds the tables, the catalogue and the run's variables before a test, and TearDown takes
// them down again. A test starts with FILSYS selected on the record of B1; code that works on the
// current counterpart, such as IMP_PROG, takes its folders from that record.
class FilialTables : public RecordTables {
 protected:
  // SetUp uses this text twice, written out as QXOPEN.INI and parsed into aINIQxDateien, so a
  // table added here is known in both places. KTO is the one section with an index, QXKTO1.NTX on
  // KONTO.
  static constexpr const char* kKatalog =
      "[PARAMETER]\n"
      "[KENN]\nDATEI=\"QXKENN.DBF\"\nALIAS=\"KENN\"\n"
      "[QXFILANZ]\nDATEI=\"QXFILANZ.DBF\"\nALIAS=\"FILANZ\"\n"
      "[FILSYS]\nDATEI=\"QXFILSYS.DBF\"\nALIAS=\"FILSYS\"\n"
      "[FILLOG]\nDATEI=\"QXFILLOG.DBF\"\nALIAS=\"FILLOG\"\n"
      "[KTO]\nDATEI=\"QXKTO.DBF\"\nALIAS=\"KTO\"\nINDEX-01={\"QXKTO1.NTX\",\"KONTO\"}\n"
      "[DBTKTO]\nDATEI=\"QXKTO_.DBF\"\nALIAS=\"DBTKTO\"\n"
      "[QXVERT]\nDATEI=\"QXVERT.DBF\"\nALIAS=\"VERT\"\n";

  // Puts a CR before each LF, so "A\nB" becomes "A\r\nB". Pass text with bare line feeds, since a
  // text that already has CR LF would get a second CR.
  static std::string crlf(std::string s) {
    std::string out;
    for (char c : s) {
      if (c == '\n') out += '\r';
      out += c;
    }
    return out;
  }

  void SetUp() override {
    RecordTables::SetUp();
    // The publics the exchange's tests set go back as they were.
    kept_ = std::make_unique<PublicsKept>(std::vector<std::string>{
        "CP_START2", "cp_start", "oQxMonitor", "cQXTemp", "cQXFirma", "n_lkey", "cp_sprung", "cp_datum",
        "cp_sbname", "XP_Progress", "cp_altjj"});
    std::filesystem::create_directories(native("c/QX5/TEMP"));
    write("k/QX5/FIRMA1/QXOPEN.INI", crlf(kKatalog));
    setPublic("aINIQxDateien", INIRead(crlf(kKatalog)));
    // The scope has to exist before the declarations below. It is held in a member because a local
    // one would end with SetUp and take the privates with it before the test body runs.
    scope_ = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("cFilVia", lang::Value("DBFNTX"));
    lang::declarePrivate("cStufe", lang::Value("1         "));
    lang::declarePrivate("cFilPara", lang::Value(""));
    lang::declarePrivate("cQXLW", lang::Value("K:\\QX5\\FIRMA1\\"));
    lang::declarePrivate("nAnzahlFehler", lang::Value(0));
    lang::declarePrivate("cLetzteFehlerMeldung", lang::Value(""));
    lang::declarePrivate("cFilLogDatei", lang::Value("K:\\QX5\\FIRMA1\\QXFIL_EXP_B1.LOG"));
    lang::declarePrivate("cFilLogStopUhr", lang::Value(""));
    lang::declarePrivate("tfOpenBuch", lang::Value(false));
    lang::declarePrivate("tfOpenBVK", lang::Value(false));
    fill(makeTable("QXSYSDAT", {{"FIL_NR", 'C', 3, 0}}, {}, "SYSDAT"), {{lang::Value("Z")}});
    makeTable("QXKENN", kennStruktur(), {}, "KENN");
    makeTable("QXFILANZ", {{"DATEI", 'C', 12, 0}, {"ANZ_DSATZ", 'N', 9, 0}, {"ANZ_LOESCH", 'N', 9, 0},
                           {"ANZ_DBT", 'N', 9, 0}, {"GSTELLE", 'C', 10, 0}, {"DATUM", 'C', 8, 0},
                           {"SACHBE", 'C', 5, 0}, {"LOGNR", 'N', 9, 0}, {"BISDATUM", 'C', 8, 0},
                           {"QXVERSION", 'C', 20, 0}, {"FILINFO", 'C', 80, 0}, {"DATEINAME", 'C', 60, 0}},
              {}, "FILANZ");
    // The alias FILANZ must be free, because the import opens the counts table of its set under
    // that name. The file stays on disk, and filialeAnlegen later copies its structure.
    closedbfAlias("FILANZ");
    table::WorkArea& fs = makeTable("QXFILSYS", {{"GSTELLE", 'C', 10, 0}, {"GSTELLE_NR", 'C', 3, 0},
                                                 {"HIER", 'C', 10, 0}, {"EXP_WRITE", 'C', 60, 0},
                                                 {"EXP_LW", 'C', 60, 0}, {"IMP_READ", 'C', 60, 0},
                                                 {"IMP_LW", 'C', 60, 0}, {"AKTIV", 'C', 1, 0}},
                                    {}, "FILSYS");
    // Seven values for eight fields, so AKTIV stays blank. Both counterparts share the same four
    // folders; their sets are kept apart by the folder named after the code, such as B1.TMP.
    fill(fs, {{lang::Value("B1"), lang::Value("1"), lang::Value("Z"), lang::Value("\\FIL\\TRANS"),
               lang::Value("\\FIL\\EXP"), lang::Value("\\FIL\\READ"), lang::Value("\\FIL\\IMP")},
              {lang::Value("B2"), lang::Value("2"), lang::Value("Z"), lang::Value("\\FIL\\TRANS"),
               lang::Value("\\FIL\\EXP"), lang::Value("\\FIL\\READ"), lang::Value("\\FIL\\IMP")}});
    makeTable("QXFILLOG", {{"EXP_IMP", 'C', 1, 0}, {"GSTELLE", 'C', 10, 0}, {"SACHBE", 'C', 5, 0},
                           {"SB_NAME", 'C', 30, 0}, {"DATUM", 'C', 8, 0}, {"UHR", 'C', 8, 0},
                           {"BISDATUM", 'C', 8, 0}, {"ANZ_DATEI", 'N', 5, 0}, {"ANZ_DSATZ", 'N', 9, 0},
                           {"ANZ_FEHLER", 'N', 7, 0}, {"SAV_LWERK", 'C', 60, 0}, {"OK", 'C', 1, 0},
                           {"ANTW_LOGNR", 'N', 9, 0}, {"ANTW_DATUM", 'C', 8, 0}, {"ANTW_SB", 'C', 5, 0}},
              {}, "FILLOG");
    makeTable("QXKTO_", {{"DATSVOR", 'N', 10, 0}, {"DATSZUR", 'N', 10, 0}, {"INHALT", 'C', 64, 0}}, {}, "DBTKTO");
    // GEHEIMNIS begins with the name of the locked field GEHEIM. A lock list matched by mere
    // substring would treat the two alike, and the different contents x and y make that visible.
    table::WorkArea& kto = makeTable("QXKTO", {{"KONTO", 'C', 8, 0}, {"NAME", 'C', 30, 0}, {"SALDO", 'N', 12, 2},
                                               {"GEHEIM", 'C', 10, 0}, {"GEHEIMNIS", 'C', 10, 0},
                                               {"SNRTEXT", 'N', 10, 0}},
                                     {"KONTO"}, "KTO");
    fill(kto, {{lang::Value("1000"), lang::Value("Kasse"), lang::Value(12.5), lang::Value("x"), lang::Value("y"), lang::Value(0)},
               {lang::Value("1200"), lang::Value("Bank"), lang::Value(300.0), lang::Value("x"), lang::Value("y"), lang::Value(0)},
               {lang::Value("8400"), lang::Value("Erloese"), lang::Value(0.0), lang::Value("x"), lang::Value("y"), lang::Value(0)}});
    definitionen("");
    // Leaves the counterpart B1, record 1, as the current record. A test for B2 has to go to
    // record 2 itself.
    table::selectArea("FILSYS");
    table::areaByAlias("FILSYS")->goTo(1);
  }
  // Runs against the order of SetUp: the tables are closed first, then the privates end, then the
  // publics get their old values, and the base class comes last, when no work area holds a file
  // any more.
  void TearDown() override {
    table::closeAll();
    scope_.reset();
    kept_.reset();
    RecordTables::TearDown();
  }

  // One structure for the journals of both sites, so that extracts pass between them field by
  // field. IMPORTIERT must stay a character field, since the import sets and tests its mark only
  // where the type is C.
  static table::Structure kennStruktur() {
    return {{"KENNUNG", 'C', 40, 0}, {"DATUM", 'C', 8, 0},     {"SB", 'C', 5, 0},
            {"ART", 'C', 1, 0},      {"DATEI", 'C', 12, 0},    {"INFO", 'C', 60, 0},
            {"REF_MACRO", 'C', 30, 0}, {"DBT_ART", 'C', 10, 0}, {"SNR", 'N', 7, 0},
            {"IMPORTIERT", 'C', 1, 0}};
  }

  // Closing works on the current area, hence the selection first. An alias that is not open is
  // passed over, and the area selected before is not brought back.
  static void closedbfAlias(const std::string& alias) {
    if (table::WorkArea* a = table::areaByAlias(alias)) {
      table::selectArea(a->number());
      table::closeArea();
    }
  }

  // The definitions: PARAMETER with the extra lines, then the account
  // section: the lines given for it (the first line of a key wins), then
  // journal export, memo pair, one field left out; then further sections.
  void definitionen(const std::string& parameter, const std::string& konten = "", const std::string& weitere = "") {
    // Each argument is pasted in as whole lines and must end in a line feed, or it runs into the
    // next line. For instance konten "ART=\"2\"\n" stands before the fixed ART="1" and so wins,
    // which turns the section into kind 2 with its comparison pass.
    const std::string text = "[PARAMETER]\n" + parameter +
                             "[KONTEN]\n" + konten +
                             "ART=\"1\"\nDATEI=\"QXKTO.DBF\"\nALIAS=\"KTO\"\nINDEX-NR=1\n"
                             "DBT={{\"SNRTEXT\",\"DBTKTO\"}}\nFELD-GESPERRT=\"GEHEIM\"\n" + weitere;
    lang::declarePrivate("aFilDaten", INIRead(crlf(text)));
  }

  // A journal entry of the central journal.
  void eintrag(const std::string& kennung, const std::string& art, const std::string& datum = "20261217",
               const std::string& datei = "QXKTO.DBF", const std::string& ref = "", const std::string& dbtArt = "") {
    table::WorkArea& k = *table::areaByAlias("KENN");
    // SNR and IMPORTIERT are not written, so the entry starts without a record number and without
    // an import mark. A failed ASSERT leaves this helper only, and the calling test goes on.
    ASSERT_TRUE(k.append());
    k.put("KENNUNG", lang::Value(kennung));
    k.put("DATUM", lang::Value(datum));
    k.put("ART", lang::Value(art));
    k.put("DATEI", lang::Value(datei));
    k.put("REF_MACRO", lang::Value(ref));
    k.put("DBT_ART", lang::Value(dbtArt));
    k.put("SB", lang::Value("007"));
    k.unlock();
  }

  // The records of a table file as rows of trimmed field texts, in record
  // order (opened read-only in a work area of its own).
  std::vector<std::vector<std::string>> rows(const std::string& path, const std::vector<std::string>& fields) {
    // Brings back the caller's selected area when the function returns, so a look at a table in
    // the middle of a test does not disturb the position of the exchange.
    table::KeepArea keep;
    std::vector<std::vector<std::string>> out;
    table::WorkArea* a = table::useArea(true, "DBFNTX", path, "ZZLESEN", true, true);
    // A file that cannot be opened gives an empty list, just as an empty table does. A test
    // expecting no rows should therefore check by other means that the file exists.
    if (!a) return out;
    for (std::uint32_t r = 1; r <= a->lastRec(); ++r) {
      a->goTo(r);
      std::vector<std::string> row;
      for (const auto& f : fields) row.push_back(trimmed(satz::valueText(a->get(f))));
      out.push_back(row);
    }
    table::closeArea();
    return out;
  }

  // A memo text for an account, its chain's head in SNRTEXT.
  void memo(const std::string& konto, const std::string& text) {
    table::WorkArea& kto = *table::areaByAlias("KTO");
    // The seek also moves KTO to the account, and the put below relies on that position. "EOF()"
    // is the text returned when the key is not found.
    ASSERT_NE(QXSEEK("KTO", 1, lang::Value(konto)).text(), "EOF()");
    // Head 0 means there is no chain yet, so a new one is begun. Its head goes into SNRTEXT
    // afterwards, under a record lock.
    const std::int64_t n = dbtwrite(0, "DBTKTO", "", text);
    ASSERT_TRUE(kto.rlock());
    kto.put("SNRTEXT", lang::Value::integer(n));
    kto.unlock();
  }

  // The texts of the message boxes shown since the last dialogs::reset().
  static std::vector<std::string> boxen() {
    std::vector<std::string> out;
    for (const auto& b : dialogs::messageBoxes()) out.push_back(b.text);
    return out;
  }

  // A field of the current record of an alias, trimmed.
  std::string feld(const char* alias, const char* f) {
    // The alias must be open, as the area is used without a test for null.
    return trimmed(satz::valueText(table::areaByAlias(alias)->get(f)));
  }

  // The working folder of a set for B1: the EXP_LW folder of FILSYS, then the counterpart's code
  // with .TMP. setNative names a file in the same folder as a path of the host system, so the two
  // must be changed together.
  static std::string setDir() { return "K:\\FIL\\EXP\\B1.TMP\\"; }
  std::string setNative(const std::string& f) const { return native("k/FIL/EXP/B1.TMP/" + f); }

  // Owned by the fixture so that they last through the test body. TearDown resets them by hand,
  // privates before publics, instead of leaving it to the order of the members.
  std::unique_ptr<lang::PrivateScope> scope_;
  std::unique_ptr<PublicsKept> kept_;
};

// Two sites of one machine: the head office in K:\QX5\FIRMA1 and the branch
// B1 in K:\QX5\FILIALE1, each with its own tables, counterpart and log.
class ZweiStellen : public FilialTables {
 protected:
  using Rows = std::vector<std::vector<std::string>>;
  using Value = lang::Value;
  // The closing backslash is part of the value, since file names are appended directly: zentrale()
  // + "QXKTO" is K:\QX5\FIRMA1\QXKTO.
  static std::string zentrale() { return "K:\\QX5\\FIRMA1\\"; }
  static std::string filiale() { return "K:\\QX5\\FILIALE1\\"; }

  // The tables of a site, opened shared (the account table on its key).
  void oeffnen(const std::string& dir) {
    // Both sites use the same aliases, so the tables of one must be closed before those of the
    // other can be opened. This is also how a test changes sides.
    table::closeAll();
    for (auto [file, alias] : std::vector<std::pair<std::string, std::string>>{
             {"QXSYSDAT", "SYSDAT"}, {"QXKENN", "KENN"}, {"QXFILSYS", "FILSYS"}, {"QXFILLOG", "FILLOG"},
             {"QXKTO_", "DBTKTO"}, {"QXKTO", "KTO"}}) {
      table::WorkArea* a = table::useArea(true, "DBFNTX", dir + file, alias, true);
      ASSERT_NE(a, nullptr) << file;
      if (alias == "KTO") {
        // Adds an existing index and does not build one, so QXKTO1.NTX must already be in the
        // folder. Seeks by account number go through order 1.
        a->orderListAdd(dir + "QXKTO1.NTX");
        a->setOrder(1);
      }
    }
    lang::setVariable("cQXLW", Value(dir));
    setPublic("cQXVerzeichniss", Value(dir.substr(2)));
    table::areaByAlias("FILSYS")->goTo(1);
    table::selectArea("FILSYS");
  }

  // The branch: its own account table (1000 with an old name, 4711 still
  // there, 1200 missing) and the head office as its counterpart.
  void filialeAnlegen() {
    table::closeAll();
    std::filesystem::create_directories(native("k/QX5/FILIALE1"));
    auto make = [&](const std::string& file, const table::Structure& s) {
      table::createTable(filiale() + file, s);
    };
    make("QXSYSDAT", {{"FIL_NR", 'C', 3, 0}});
    make("QXKENN", kennStruktur());
    {
      // The head office's files serve as patterns under the spare alias ALT. Just the structure is
      // copied, no records, so the sites agree in their fields while the branch starts empty.
      table::WorkArea* w = table::useArea(true, "DBFNTX", dataPath("QXFILSYS"), "ALT", true);
      table::copyStructure(*w, filiale() + "QXFILSYS");
      table::closeArea();
      w = table::useArea(true, "DBFNTX", dataPath("QXFILLOG"), "ALT", true);
      table::copyStructure(*w, filiale() + "QXFILLOG");
      table::closeArea();
      w = table::useArea(true, "DBFNTX", dataPath("QXFILANZ"), "ALT", true);
      table::copyStructure(*w, filiale() + "QXFILANZ");
      table::closeArea();
      w = table::useArea(true, "DBFNTX", dataPath("QXKTO_"), "ALT", true);
      table::copyStructure(*w, filiale() + "QXKTO_");
      table::closeArea();
      w = table::useArea(true, "DBFNTX", dataPath("QXKTO"), "ALT", true);
      table::copyStructure(*w, filiale() + "QXKTO");
      table::closeArea();
    }
    table::WorkArea* k = table::useArea(true, "DBFNTX", filiale() + "QXKTO", "KTO", true);
    // The word "hier" in GEHEIM and GEHEIMNIS differs from the head office's x and y, so after an
    // import a test can tell a field left alone from one that was overwritten.
    fill(*k, {{Value("1000"), Value("Alte Kasse"), Value(1.0), Value("hier"), Value("hier"), Value(0)},
              {Value("4711"), Value("Weg"), Value(2.0), Value("hier"), Value("hier"), Value(0)}});
    // Built after the fill so that both accounts get their keys, and before oeffnen, which expects
    // the index file.
    k->orderCreate(filiale() + "QXKTO1.NTX", "KONTO", {}, false);
    table::closeAll();
    oeffnen(filiale());
    fill(*table::areaByAlias("SYSDAT"), {{Value("1")}});
    // The counterpart seen from the other side. IMP_READ is \FIL\TRANS, the folder the head office
    // has as EXP_WRITE for B1, so a set sent there is found here. The branch's own working folders
    // lie under \FIL1.
    fill(*table::areaByAlias("FILSYS"), {{Value("Z"), Value("Z"), Value("B1"), Value("\\FIL1\\TRANS"),
                                          Value("\\FIL1\\EXP"), Value("\\FIL\\TRANS"), Value("\\FIL1\\IMP")}});
    // oeffnen went to record 1 while the table was still empty, so the position is set again now
    // that the record exists.
    table::areaByAlias("FILSYS")->goTo(1);
  }

  Rows konten(const std::string& dir) { return rows(dir + "QXKTO.DBF", {"KONTO", "NAME", "SALDO", "GEHEIM"}); }
  Rows log(const std::string& dir) {
    return rows(dir + "QXFILLOG.DBF", {"EXP_IMP", "GSTELLE", "OK", "ANTW_LOGNR", "ANTW_DATUM"});
  }
  // The error files of both sites.
  std::string fehler() {
    // Head office first, then branch. A missing file adds nothing, so an empty result means that
    // neither site has logged an error.
    std::string out;
    for (const char* f : {"k/QX5/FIRMA1/QXFILERR.LOG", "k/QX5/FILIALE1/QXFILERR.LOG"})
      if (has(f)) out += read(f);
    return out;
  }

};

}  // namespace qx::test
