// The user message box: every user's inbox (the message table
// QXWait_<user>.DBF and its text store QxWait_<user>_.DBF), the writers that
// queue a message straight into the recipient's inbox with its due time, the
// monitor's check that shows due messages, the send dialog, breaking news
// and the message files of outside programs.
//
// Files of this folder:
//   wait.cpp     the inbox tables, QxWait_writeMsg, getMsgInfo, deleteMsg,
//                the stored form of texts and the due time of a kind
//   import.cpp   QxWait_ImportFromWatch, QxWait_ImportFromDatei (message
//                files of the scan folder and breaking-news files)
//   scan.cpp     QxWait_Check, QxWait_Scan, QXWait_Display, QxWait_Gelesene
//   klang.cpp    QxWait_Player and the sound stand-in (aplay, recorder)
//   senden.cpp   QxWait_Send, QxWait_Send_ (the send dialog)
//   bnews.cpp    QxWait_WriteBNews, QxWait_DisplayBNews
//
// The monitor's collected text cMsgText and the count nMSGAnzahl are
// changed only under nachrichtenMutex(): a scan adds under it, the message
// window takes and clears both in one step under it.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/lang/value.h"

namespace qx::monitor {

using lang::Value;

// ---- the inbox (wait.cpp) -------------------------------------------------

// -1 when the inbox cannot be made (or the user number is no file name
// part); 0 with the message table open under the alias (default WAIT) and
// its text store under "DBT" + alias, the message table selected.
int QxWait_OpenDBF(const std::string& user, const std::string& alias = "WAIT");

// The arguments of QxWait_writeMsg; empty texts take their defaults.
struct Nachricht {
  std::string kennung, user, text, art, datum, zeit;
  double wert = 0;
  std::string ersteller, name;
};
// The identification written, 1 for an empty recipient, 0 when no
// identification could be made (or the inbox not opened).
Value QxWait_writeMsg(const Nachricht& n);
// {identification, due date DD.MM.YYYY, due time}; an empty array when none.
Value QxWait_getMsgInfo(const std::string& kennung, const std::string& user);
int QxWait_deleteMsg(const std::string& kennung, const std::string& user);

// The stored form of a message text: CR LF -> "<.>", ' -> 0xEF, "//" -> "<\>"
// (in this order), and back for the readers ("<.>" -> CR LF, "<\>" -> "//").
std::string nachrichtKodieren(const std::string& text);
std::string nachrichtDekodieren(const std::string& text);
// The text block [WAIT] with Art, Name and the already stored text.
std::string textBlock(const std::string& art, const std::string& name, const std::string& gespeichert);
// Due date (YYYYMMDD) and time (HH:MM:SS) of a message of the kind given at
// the date and time: "MIN" minutes, "STD" (and with stu also "STU") hours,
// "TAG" days before; any other kind keeps both.
std::pair<std::string, std::string> faelligkeit(const std::string& art, const std::string& dat8, const std::string& zeit,
                                                double wert, bool stu = true);

// A time of day HH:MM:SS of seconds since midnight (wrapped into one day).
std::string zeitText(int sekundenSeitMitternacht);
// Today DD.MM.YYYY / YYYYMMDD by the runtime's clock, and the milliseconds
// since midnight.
std::string heuteLang();
std::string heuteKurz();
long long millisekunden();

// ---- values of message files and settings ---------------------------------

// The raw value of a key in a section's lines (keys without regard to case);
// "" when missing.
std::string rohWert(const Value& section, const std::string& key);
// A literal read as a value, never evaluated: a text in quotes or
// apostrophes gives its inside, a number its value, an array of literals the
// array; anything else is the text as it stands.
Value literalWert(const std::string& raw);
std::string literalText(const std::string& raw);

// ---- the message box (scan.cpp) --------------------------------------------

std::recursive_mutex& nachrichtenMutex();
int QxWait_Check();
std::string QxWait_Scan();
Value QXWait_Display();
int QxWait_Gelesene();
// The display line of an ordinary message.
std::string anzeigeZeile(const std::string& datorig, const std::string& zeitorig, const std::string& ersteller,
                         const std::string& name, const std::string& text);
// The message window as a task of its own: QxTaskCreate's result, the task
// object in `task`; the task's form object (nil while it has none); the two
// refresh events (elements and title) posted to the task's window.
int fensterOeffnen(Value& task);
Value taskFormular(const Value& task);
void fensterAuffrischen(const Value& task);
// Takes the collected text and count and clears both, in one step.
std::pair<std::string, int> nachrichtenNehmen();

// ---- sound (klang.cpp) -----------------------------------------------------

int QxWait_Player(const Value& nWait = {});
// The recorder: while on (headless programs, tests), the sound is not
// played; each play is noted as "WAV <file>", "TON <hz> <18ths>" or
// "WARTE <seconds>".
void klangAufnehmen(bool an);
std::vector<std::string> klangProtokoll(bool leeren = true);
// The WAV file of the six tones (PCM, 8 kHz, mono), as bytes.
std::string tonfolgeWav();

// ---- import, breaking news, send (import.cpp, bnews.cpp, senden.cpp) -------

int QxWait_ImportFromWatch(const std::string& user, const std::string& alias = "WAIT");
int QxWait_ImportFromDatei(const std::string& file);
Value QxWait_WriteBNews(const Value& recipients, const std::string& text, const Value& userNr = {},
                        const Value& userName = {});
int QxWait_DisplayBNews();
void QxWait_Send(const std::string& user = {});
int QxWait_Send_();

// The monitor's folder for temporary files (its member cTemp where the
// object has one), else the program's cQXTemp.
std::string monitorTemp();
// A folder of the settings without drive ("\QX5\EMAIL\WAIT\") on the
// data drive cQXLaufwerk; other paths stay as they are.
std::string mitLaufwerk(const std::string& path);
// The scan folder of the message files (with its closing backslash).
std::string scanOrdner();

}  // namespace qx::monitor
