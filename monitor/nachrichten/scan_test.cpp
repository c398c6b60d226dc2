// The message check and scan without the window (WAIT-DEAKTIV): order and
// counts of the collected text, the next due time, the WAIT-EMAIL switch,
// the breaking-news states, reply requests, a record without its text, the
// list of read messages, the sound, and a scan racing the window's clear.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/records/memokette.h"
#include "monitor/nachrichten/nachrichten_testutil.h"
#include "platform/lang/registry.h"
#include "platform/table/workarea.h"

namespace qx::monitor::test {
namespace {

class Scan : public NachrichtenInstallation {
 protected:
  void SetUp() override {
    NachrichtenInstallation::SetUp();
    einstellungen("");
    monitorIni("");
    // The monitor thread holds the clerk's inbox open between its cycles.
    ASSERT_EQ(QxWait_OpenDBF("007"), 0);
  }
  void einstellungen(const std::string& weitere) {
    set(mon_, "aUserDBI", INIRead("[PARAMETER]\r\nWAIT-DEAKTIV=\"J\"\r\n" + weitere));
  }
  void monitorIni(const std::string& text) { QxStrfile(text, QxGetDir("QxMonitor.INI"), false); }
  Value schreibe(const std::string& text, const std::string& art = "", const std::string& zeit = "",
                 const std::string& an = "007") {
    Nachricht n;
    n.user = an;
    n.text = text;
    n.art = art;
    n.zeit = zeit;
    return QxWait_writeMsg(n);
  }
  std::string msgText() { return text(mon_, "cMsgText"); }
  long long anzahl() { return get(mon_, "nMSGAnzahl").asInt(); }
  int geloescht() {
    int n = 0;
    table::WorkArea* w = table::areaByAlias("WAIT");
    const std::uint32_t hier = w->recno();
    for (w->goTop(); !w->eof(); w->skip(1)) n += w->deleted() ? 1 : 0;
    w->goTo(hier);
    return n;
  }
};

TEST_F(Scan, DueMessagesNewestFirstAndTheNextDueTimeOfTheDay) {
  schreibe("erste");
  schreibe("spaeter", "", "15:00:00");
  Nachricht n;
  n.user = "007";
  n.text = "Zeile 1\r\nZeile 2 //x";
  n.ersteller = "011";
  n.name = "Lager";
  QxWait_writeMsg(n);
  EXPECT_EQ(QxWait_Check(), 0);
  EXPECT_EQ(msgText(),
            "Mi 16.12./08:00 011 Lager: Zeile 1\r\nZeile 2 //x\r\nMi 16.12./08:00 007 Buchhaltung: erste\r\n");
  EXPECT_EQ(anzahl(), 2);
  EXPECT_EQ(text(mon_, "cNaechsteNachricht"), "15:00:00");
  EXPECT_EQ(geloescht(), 2);
  // Nothing new, nothing due: no scan.
  uhr(14, 59, 59);
  QxWait_Check();
  EXPECT_EQ(anzahl(), 2);
  // At 15:00:00 the waiting message is shown without a new record.
  uhr(15, 0, 0);
  QxWait_Check();
  EXPECT_EQ(anzahl(), 3);
  EXPECT_EQ(msgText().substr(0, 45), "Mi 16.12./15:00 007 Buchhaltung: spaeter\r\nMi ");
  EXPECT_EQ(text(mon_, "cNaechsteNachricht"), "");
  EXPECT_EQ(geloescht(), 3);
  // Nothing is shown twice.
  EXPECT_EQ(QxWait_Scan(), "MSG Scan *keine vorhanden*");
  EXPECT_EQ(anzahl(), 3);
}

TEST_F(Scan, MessagesOfLaterDaysWaitAndTheWindowTakesAndClearsInOneStep) {
  Nachricht n;
  n.user = "007";
  n.text = "morgen";
  n.datum = "17.12.2026";
  n.zeit = "00:05";
  QxWait_writeMsg(n);
  EXPECT_EQ(QxWait_Check(), 0);
  EXPECT_EQ(msgText(), "");
  EXPECT_EQ(text(mon_, "cNaechsteNachricht"), "");
  // After midnight the check does not scan by itself (no record, nothing due
  // today known), the next new record does.
  naechsterTag(0, 10, 0);
  schreibe("neu");
  QxWait_Check();
  EXPECT_EQ(anzahl(), 2);
  EXPECT_EQ(msgText(), "Do 17.12./00:10 007 Buchhaltung: neu\r\nDo 17.12./00:05 007 Buchhaltung: morgen\r\n");
  const auto genommen = nachrichtenNehmen();
  EXPECT_EQ(genommen.second, 2);
  EXPECT_EQ(genommen.first.substr(0, 10), "Do 17.12./");
  EXPECT_EQ(msgText(), "");
  EXPECT_EQ(anzahl(), 0);
}

TEST_F(Scan, EmailMessagesAreReadUnshownWithTheSwitchAndListedAmongTheRead) {
  einstellungen("WAIT-EMAIL=\"J\"\r\n");
  schreibe("Mail gesendet", "EMAIL");
  EXPECT_EQ(QxWait_Scan(), "MSG Scan *keine vorhanden*");
  EXPECT_EQ(msgText(), "");
  EXPECT_EQ(anzahl(), 0);
  EXPECT_EQ(geloescht(), 1);
  // "EMAILX" is no "EMAIL" for the switch (compared exactly).
  schreibe("anders", "EMAILX");
  EXPECT_EQ(QxWait_Scan(), "WAIT Scan");
  EXPECT_EQ(anzahl(), 1);
}

TEST_F(Scan, BreakingNewsStatesWithoutAndWithAFunctionOfTheirOwn) {
  monitorIni("[BNEWS]\r\nNEWS={\"Achtung Update\",6,4}\r\n");
  schreibe("vorher");
  QxWait_Scan();
  QxWait_writeMsg([] {
    Nachricht n;
    n.user = "007";
    n.text = "Server um 18 Uhr aus";
    n.art = "BNEWS-NEWS";
    return n;
  }());
  EXPECT_EQ(QxWait_Scan(), "WAIT Scan");
  EXPECT_EQ(get(mon_, "nBNewsStatus").asInt(), 1);
  EXPECT_EQ(lang::eval("Array2Text(oQxMonitor:aBrNewsEinstellungen)").text(), "{\"Achtung Update\",6,4}");
  EXPECT_EQ(msgText(), std::string(74, '*') + "\r\nServer um 18 Uhr aus\r\nMi 16.12./08:00 007 Buchhaltung: vorher\r\n");
  EXPECT_EQ(anzahl(), 1) << "breaking news are not counted as messages";
  EXPECT_EQ(geloescht(), 2);
  // With a function of its own the record stays unread and sets the status
  // again in every scan, until the banners were clicked away.
  set(mon_, "tfBrNewsEigFct", Value(true));
  set(mon_, "nBNewsStatus", Value(0));
  monitorIni("[BNEWS]\r\nNEWS={\"Achtung\",1,2}\r\nFUNKTION=QxWaitTest_Geklickt := 'ja'\r\n");
  schreibe("Eilt", "BNEWS-NEWS");
  QxWait_Scan();
  EXPECT_EQ(get(mon_, "nBNewsStatus").asInt(), 1);
  EXPECT_EQ(geloescht(), 2);
  set(mon_, "nBNewsStatus", Value(0));
  table::WorkArea* w = table::areaByAlias("WAIT");
  set(mon_, "nLastRecWait", Value(0));
  QxWait_Check();
  EXPECT_EQ(get(mon_, "nBNewsStatus").asInt(), 1);
  lang::declarePublic("QxWaitTest_Geklickt", Value("nein"));
  EXPECT_EQ(QxWait_DisplayBNews(), 0);
  EXPECT_EQ(lang::eval("QxWaitTest_Geklickt").text(), "ja");
  EXPECT_EQ(get(mon_, "nBNewsStatus").asInt(), 2);
  EXPECT_EQ(lang::eval("Array2Text(oQxMonitor:aBrNewsEinstellungen)").text(), "{\"\",0,0}");
  // Status 2: the news is an ordinary message now, and read.
  nachrichtenNehmen();
  QxWait_Scan();
  EXPECT_EQ(msgText(), "Mi 16.12./08:00 007 Buchhaltung: Eilt\r\n");
  EXPECT_EQ(geloescht(), 3);
  EXPECT_EQ(w->lastRec(), 3u);
}

TEST_F(Scan, AReplyRequestGoesBackToTheSenderAndATextlessRecordShowsEmpty) {
  table::WorkArea* w = table::areaByAlias("WAIT");
  // A message of 011 with a reply request, and one whose writer stopped
  // before its text.
  w->append();
  w->put("KENNUNG", Value("r1"));
  w->put("DATNACHR", Value("20261216"));
  w->put("ZEITNACHR", Value("07:00:00"));
  w->put("DATORIG", Value("20261216"));
  w->put("ZEITORIG", Value("07:00:00"));
  w->put("ERSTELLER", Value("011"));
  w->commit();
  w->put("SNRTEXT", Value(static_cast<double>(dbtwrite(0, "DBTWAIT", "WAIT1",
                                                         "[WAIT]\r\nArt=\"SOFORT\"\r\nName=\"Lager\"\r\n"
                                                         "RANTWORT=\"gelesen?\"\r\nText='Bitte best\x84tigen'\r\n"))));
  w->unlock();
  w->append();
  w->put("KENNUNG", Value("halb"));
  w->put("DATNACHR", Value("20261216"));
  w->put("ZEITNACHR", Value("07:30:00"));
  w->put("DATORIG", Value("20261216"));
  w->put("ZEITORIG", Value("07:30:00"));
  w->put("ERSTELLER", Value("012"));
  w->unlock();
  EXPECT_EQ(QxWait_Scan(), "WAIT Scan");
  EXPECT_EQ(msgText(), "Mi 16.12./07:30 012 : \r\nMi 16.12./07:00 011 Lager: Bitte best\x84tigen\r\n");
  const std::string aussen = vonAussen("011");
  EXPECT_NE(aussen.find("|007|b'[WAIT]\\r\\nArt=\"RUECK\"\\r\\nName=\"Buchhaltung\"\\r\\nText=\\'16.12.2026 08:00  Lager 011 "
                        "gelesen?\\'"),
            std::string::npos)
      << aussen;
}

TEST_F(Scan, TheSoundWaitsAboutASecondPer100000BytesOrPlaysTheSixTones) {
  clock_.setAutoAdvance(true);
  QxStrfile(std::string(450000, 'x'), "K:\\QX5\\GROSS.WAV", false);
  QxStrfile(std::string(449999, 'x'), "K:\\QX5\\KLEIN.WAV", false);
  struct Fall {
    const char* einstellung;
    std::vector<std::string> erwartet;
  };
  const std::vector<std::string> toene = {"TON 200 3", "TON 300 9", "TON 500 6", "TON 400 3", "TON 300 6", "TON 300 6"};
  const Fall faelle[] = {
      {"WAIT-WAVAKTIV=\"J\"\r\nWAIT-WAVDATEI=\"K:\\QX5\\GROSS.WAV\"\r\n", {"WAV K:\\QX5\\GROSS.WAV", "WARTE 5"}},
      {"WAIT-WAVAKTIV=\"J\"\r\nWAIT-WAVDATEI=\"K:\\QX5\\KLEIN.WAV\"\r\n", {"WAV K:\\QX5\\KLEIN.WAV", "WARTE 4"}},
      {"WAIT-WAVAKTIV=\"J\"\r\nWAIT-WAVDATEI=\"K:\\QX5\\FEHLT.WAV\"\r\n", toene},
      {"WAIT-WAVAKTIV=\"N\"\r\nWAIT-WAVDATEI=\"K:\\QX5\\GROSS.WAV\"\r\n", toene},
  };
  for (const Fall& f : faelle) {
    einstellungen(f.einstellung);
    klangProtokoll();
    EXPECT_EQ(QxWait_Player(), 0);
    EXPECT_EQ(klangProtokoll(), f.erwartet) << f.einstellung;
  }
  einstellungen(faelle[0].einstellung);
  lang::eval("QxWait_Player(2)");
  EXPECT_EQ(klangProtokoll(), (std::vector<std::string>{"WAV K:\\QX5\\GROSS.WAV", "WARTE 2"}));
  // The tones' WAV file that a desktop plays: 8 kHz mono, the six tones long.
  QxStrfile(tonfolgeWav(), "K:\\QX5\\TOENE.WAV", false);
  EXPECT_EQ(python("import wave,sys\nw=wave.open(sys.argv[1])\nprint(w.getnchannels(),w.getframerate(),w.getnframes())",
                   native("k/QX5/TOENE.WAV")),
            "1 8000 14664\n");
}

// Without the recorder the six tones are written once as a WAV file into
// the monitor's temp folder and handed to the player (aplay; without a
// sound device it ends at once, nothing waits for it).
TEST_F(Scan, WithoutTheRecorderTheTonesAreAWavFileInTheTempFolder) {
  setPublic("cQXTemp", Value("C:\\QX5\\TEMP\\"));
  klangAufnehmen(false);
  const int r = QxWait_Player();
  klangAufnehmen(true);
  EXPECT_EQ(r, 0);
  ASSERT_TRUE(has("c/QX5/TEMP/QXWAIT_TOENE.WAV"));
  EXPECT_EQ(read("c/QX5/TEMP/QXWAIT_TOENE.WAV"), tonfolgeWav());
  EXPECT_TRUE(klangProtokoll().empty());
}

// The scan adds while the window takes and clears: every message is taken
// exactly once, none is lost or shown twice.
TEST_F(Scan, AScanRacingTheWindowLosesNoMessage) {
  constexpr int kAnzahl = 40;
  std::atomic<bool> fertig{false};
  std::string alles;
  int gezaehlt = 0;
  std::thread fenster([&] {
    while (!fertig) {
      auto [t, n] = nachrichtenNehmen();
      alles += t;
      gezaehlt += n;
    }
  });
  for (int i = 0; i < kAnzahl; ++i) {
    schreibe("Nachricht " + std::to_string(i) + ".");
    clock_.advance(10);
    QxWait_Check();
  }
  fertig = true;
  fenster.join();
  auto [rest, n] = nachrichtenNehmen();
  alles += rest;
  gezaehlt += n;
  EXPECT_EQ(gezaehlt, kAnzahl);
  for (int i = 0; i < kAnzahl; ++i) {
    const std::string s = "Nachricht " + std::to_string(i) + ".";
    const std::size_t p = alles.find(s);
    EXPECT_NE(p, std::string::npos) << s;
    EXPECT_EQ(alles.find(s, p + 1), std::string::npos) << s;
  }
}

}  // namespace
}  // namespace qx::monitor::test
