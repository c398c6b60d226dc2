/*
 * Reaches a socket server in two separate ways: over the connection, by sending a test call and
 * judging the reply, and through files, by laying an exit ticket beside each server ticket in a
 * directory. Socket_PruefReset wraps the file way for the clerk: it first proves that the
 * directory can be written, then repeats Socket_Reset until a ticket was found or the tries are
 * used up. Stat_Zusatz stands apart and follows a file name from the company INI into a second
 * INI. The functions at the end make these callable by name.
 */
#include "basics/function/socket/zuruecksetzen.h"

#include <cstdio>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/socket/kommando.h"
#include "basics/function/socket/qxsocket.h"
#include "basics/function/socket/texte.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"

namespace qx::socket {

using lang::Value;
using lang::args::textOr;

namespace {

// A variable that does not exist gives an empty text, so the ticket line is still written, with
// its blanks in place.
std::string variablenText(const char* name) {
  Value v;
  return lang::tryGetVariable(name, v) ? textOr(v) : std::string();
}

// An empty entry stays empty instead of becoming a lone backslash, which lets Socket_PruefReset
// recognise the missing setting.
std::string resetVerzeichnis() {
  const std::string dir = textutil::rtrim(socketIniText("RESET-DIR"));
  return dir.empty() ? dir : PruefBackSlash(dir);
}

}  // namespace

std::string Socket_AktivEmail(const Value& konto, const Value& empfaenger, const Value& betreff) {
  Value results;
  QxIfSocket();
  const bool ok = QxSocketBefehl(Value("Socket_pruef(.t.)"), results, false);
  // Alive means a logical true in the first element; a failed call, an empty array or a value of
  // another type counts as no answer.
  const bool lebt = ok && results.isArray() && !results.arr().items.empty() && results.arr().items[0].isLogical() &&
                    results.arr().items[0].logical();
  if (!lebt && lang::findFunction("QxEmail_SendSofort"))
    lang::callFunction("QxEmail_SendSofort", {konto, empfaenger, betreff});
  return "ok";
}

long long Socket_Reset() {
  const std::string dir = resetVerzeichnis();
  const Value listing = lang::callFunction("DIRECTORY", {Value(dir + "SOCKET*.SERVER")});
  long long n = 0;
  const std::string zeile = variablenText("cp_datum") + " " +
                            zeitHeute().substr(0, 5) + " " +
                            variablenText("cp_sbnr") + " " + variablenText("cp_sbname");
  if (listing.isArray())
    for (const Value& row : listing.arr().items) {
      if (!row.isArray() || row.arr().items.empty()) continue;
      // Upper case comes first so that rfind also meets "socket_pc2.server"; its answer is then
      // named SOCKET_PC2.EXIT.
      std::string name = textutil::upperAscii(textOr(row.arr().items[0]));
      const std::size_t p = name.rfind(".SERVER");
      if (p == std::string::npos) continue;
      // 7 is the length of ".SERVER": SOCKET_PC1.SERVER becomes SOCKET_PC1.EXIT.
      name.replace(p, 7, ".EXIT");
      QxStrfile(zeile, dir + name, false);
      ++n;
    }
  lang::sleepHundredths(200);
  return n;
}

bool Socket_PruefReset() {
  const std::string dir = resetVerzeichnis();
  if (dir.empty()) {
    QxMsgBox("Socket-Eintrag RESET-DIR fehlt !");
    return false;
  }
  const std::string probe = dir + "VERBINDUNG.OK";
  // The probe is written when absent and then looked for again; if it is still not there, the
  // directory cannot be reached.
  if (!Qxfile(probe)) QxStrfile("ok", probe, false);
  if (!Qxfile(probe)) {
    QxMsgBox("Keine VPN-Verbindung vorhanden !");
    return false;
  }
  TransferFenster fenster;
  fenster.start();
  for (int versuch = 1; versuch <= 5; ++versuch) {
    char nr[8];
    std::snprintf(nr, sizeof nr, "%2d", versuch);
    fenster.text(std::string(nr) + ". Versuch RESET Socketserver");
    if (Socket_Reset() > 0) {
      fenster.stop();
      QxMsgBox("RESET-Befehl erfolgreich abgesetzt ");
      return true;
    }
    // A try without a ticket costs two seconds inside Socket_Reset and two here, so five of them
    // take about 20 seconds.
    lang::sleepHundredths(200);
  }
  fenster.stop();
  QxMsgBox("Socketserver nicht gestartet, ADMIN anrufen !");
  return false;
}

Value Stat_Zusatz(std::string_view jahr) {
  Value firma;
  lang::tryGetVariable("aINIFirma", firma);
  // The file name stands as plain text, like the other file keys of the
  // company INI.
  const std::string datei = textutil::rtrim(INIFindOhne(firma, Value("PARAMETER"), "STAT-DATEI"));
  if (datei.empty()) return Value("");
  const Value ini = INIRead(datei);
  if (!ini.isArray() || ini.arr().items.empty()) return Value("");
  return INIFind(ini, Value("DATEI"), "ZUSATZ-" + std::string(jahr));
}

}  // namespace qx::socket

// ---- calls by name ---------------------------------------------------------

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(Socket_AktivEmail) { return Value(qx::socket::Socket_AktivEmail(args[0], args[1], args[2])); }
QX_FUNCTION(Socket_Reset) { return Value(qx::socket::Socket_Reset()); }
QX_FUNCTION(Socket_PruefReset) { return Value(qx::socket::Socket_PruefReset()); }
QX_FUNCTION(Stat_Zusatz) { return qx::socket::Stat_Zusatz(textOr(args[0])); }
