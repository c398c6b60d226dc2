// What the transfer runs over table and directory definitions share: the
// SQL tables of a definition with their checked columns, the statements in
// the dialect's quoting, the values of a record, and the sending of one
// statement with its failure logged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "connect/connect.h"

namespace qx::connect::intern {

struct Spalte {
  std::string name;      // quoted
  std::string echt;      // the database's own spelling
  std::string ausdruck;  // value expression (without "MD5:")
  bool md5 = false;
};

struct SqlTabelle {
  std::string name;  // as stored
  std::string kenn;  // key column as stored
  std::vector<Spalte> spalten;
};

// The statements of one table: existence query, update, insert,
// insert-or-update (MySQL) and delete, each with "?" for the values (in
// column order, the key last where a WHERE needs it).
struct Anweisungen {
  std::string exist, update, insert, insupd, del;
};
Anweisungen anweisungen(const SqlTabelle& t, bool pg);

// The values of a table's columns for the current record: each expression
// evaluated, the result from the DOS to the Windows code page and trimmed.
// False (the expression in *fehlt) when one fails or yields no text.
bool werte(const SqlTabelle& t, std::vector<std::string>& out, std::string* fehlt);

// The column check of a mapping list ({table number, column, expression}
// by table number): each table's key column and every mapped column must
// be the database's; false (the first missing one logged) otherwise.
bool spaltenPruefen(const Value& liste, OdbcSession& session, bool pg, std::vector<SqlTabelle>& tabellen);

// Sends one statement; false (logged with the server's reason) when the
// server refused it.  With rows: the statement's result rows counted.
bool senden(OdbcSession& s, const std::string& sql, const std::vector<std::string>& p, bool pg, bool loggen,
            std::uint32_t* zeilen = nullptr);

// Has the client an active directory definition of the level ("0": any)?
bool verzDefinitionen(const std::string& stufe);

bool gleichOhneCase(const std::string& a, const std::string& b);
void fehler(const std::string& t);
void protokoll(const std::string& t);
// The run's progress window (private oProgress): middle text, new phase,
// one step.
void mitte(const std::string& t);
void phase(const std::string& t, double max);
void weiter();

}  // namespace qx::connect::intern
