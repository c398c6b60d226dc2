// The database server's client library (libpq) loaded when the program
// first talks to a server, not at its start: libpq brings about a dozen
// libraries of its own (Kerberos, LDAP, SASL, TLS), whose loading and
// binding a program that never reaches a server paid at every start.
//
// The base library defines the client functions the server engine calls;
// each looks its namesake up in libpq.so.5 at its first call and goes on
// there.  With these defined here, the link keeps no reference to libpq
// (the program links with --as-needed).  The signatures are libpq's own
// (its header is included), so the two cannot part.  (libpq's calls of
// its own functions may come through here too; they go on to it alike.)
//
// libpq missing: a connection is not made (PQconnectdbParams gives null,
// as libpq itself does when it cannot even start one, and the engine
// refuses the server), and the loader's reason is written once to
// standard error.  No other function can be reached without a connection.
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/os/library.h"

namespace {

constexpr const char* kLibpq = "libpq.so.5";

bool geladen() {
  static bool ok = false;
  static std::once_flag einmal;
  std::call_once(einmal, [] {
    std::string warum;
    ok = qx::os::loadSharedLibrary(kLibpq, &warum);
    if (!ok) std::fprintf(stderr, "%s\n", warum.c_str());
  });
  return ok;
}

// The function of libpq by name; a missing one ends the program with its
// name (only a libpq older than the engine's lacks one).
void* funktion(const char* name) {
  void* f = geladen() ? qx::os::loadedSymbol(kLibpq, name) : nullptr;
  if (!f) {
    std::fprintf(stderr, "%s: %s not found\n", kLibpq, name);
    std::abort();
  }
  return f;
}

}  // namespace

// The function of libpq behind the one defined here (resolved once).
#define QX_PQ(name) \
  static const auto libpq = reinterpret_cast<decltype(&name)>(funktion(#name))

extern "C" {

PGconn* PQconnectdbParams(const char* const* keywords, const char* const* values, int expand_dbname) {
  if (!geladen()) return nullptr;
  QX_PQ(PQconnectdbParams);
  return libpq(keywords, values, expand_dbname);
}
void PQfinish(PGconn* conn) {
  QX_PQ(PQfinish);
  libpq(conn);
}
ConnStatusType PQstatus(const PGconn* conn) {
  if (!conn) return CONNECTION_BAD;
  QX_PQ(PQstatus);
  return libpq(conn);
}
PGTransactionStatusType PQtransactionStatus(const PGconn* conn) {
  if (!conn) return PQTRANS_UNKNOWN;
  QX_PQ(PQtransactionStatus);
  return libpq(conn);
}
char* PQerrorMessage(const PGconn* conn) {
  QX_PQ(PQerrorMessage);
  return libpq(conn);
}
int PQsocket(const PGconn* conn) {
  QX_PQ(PQsocket);
  return libpq(conn);
}
int PQbackendPID(const PGconn* conn) {
  QX_PQ(PQbackendPID);
  return libpq(conn);
}
int PQsslInUse(PGconn* conn) {
  QX_PQ(PQsslInUse);
  return libpq(conn);
}
PGresult* PQexec(PGconn* conn, const char* query) {
  QX_PQ(PQexec);
  return libpq(conn, query);
}
PGresult* PQexecParams(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                       const char* const* paramValues, const int* paramLengths, const int* paramFormats,
                       int resultFormat) {
  QX_PQ(PQexecParams);
  return libpq(conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat);
}
PGresult* PQprepare(PGconn* conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes) {
  QX_PQ(PQprepare);
  return libpq(conn, stmtName, query, nParams, paramTypes);
}
int PQsendQuery(PGconn* conn, const char* query) {
  QX_PQ(PQsendQuery);
  return libpq(conn, query);
}
int PQsendQueryParams(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                      const char* const* paramValues, const int* paramLengths, const int* paramFormats,
                      int resultFormat) {
  QX_PQ(PQsendQueryParams);
  return libpq(conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat);
}
int PQsendPrepare(PGconn* conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes) {
  QX_PQ(PQsendPrepare);
  return libpq(conn, stmtName, query, nParams, paramTypes);
}
int PQsendQueryPrepared(PGconn* conn, const char* stmtName, int nParams, const char* const* paramValues,
                        const int* paramLengths, const int* paramFormats, int resultFormat) {
  QX_PQ(PQsendQueryPrepared);
  return libpq(conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat);
}
int PQenterPipelineMode(PGconn* conn) {
  QX_PQ(PQenterPipelineMode);
  return libpq(conn);
}
int PQexitPipelineMode(PGconn* conn) {
  QX_PQ(PQexitPipelineMode);
  return libpq(conn);
}
int PQpipelineSync(PGconn* conn) {
  QX_PQ(PQpipelineSync);
  return libpq(conn);
}
PGresult* PQgetResult(PGconn* conn) {
  QX_PQ(PQgetResult);
  return libpq(conn);
}
int PQisBusy(PGconn* conn) {
  QX_PQ(PQisBusy);
  return libpq(conn);
}
int PQconsumeInput(PGconn* conn) {
  QX_PQ(PQconsumeInput);
  return libpq(conn);
}
int PQsendFlushRequest(PGconn* conn) {
  QX_PQ(PQsendFlushRequest);
  return libpq(conn);
}
int PQflush(PGconn* conn) {
  QX_PQ(PQflush);
  return libpq(conn);
}
int PQputCopyData(PGconn* conn, const char* buffer, int nbytes) {
  QX_PQ(PQputCopyData);
  return libpq(conn, buffer, nbytes);
}
int PQputCopyEnd(PGconn* conn, const char* errormsg) {
  QX_PQ(PQputCopyEnd);
  return libpq(conn, errormsg);
}
ExecStatusType PQresultStatus(const PGresult* res) {
  QX_PQ(PQresultStatus);
  return libpq(res);
}
char* PQresultErrorMessage(const PGresult* res) {
  QX_PQ(PQresultErrorMessage);
  return libpq(res);
}
char* PQresultErrorField(const PGresult* res, int fieldcode) {
  QX_PQ(PQresultErrorField);
  return libpq(res, fieldcode);
}
int PQntuples(const PGresult* res) {
  QX_PQ(PQntuples);
  return libpq(res);
}
int PQnfields(const PGresult* res) {
  QX_PQ(PQnfields);
  return libpq(res);
}
char* PQcmdStatus(PGresult* res) {
  QX_PQ(PQcmdStatus);
  return libpq(res);
}
char* PQcmdTuples(PGresult* res) {
  QX_PQ(PQcmdTuples);
  return libpq(res);
}
char* PQgetvalue(const PGresult* res, int tup_num, int field_num) {
  QX_PQ(PQgetvalue);
  return libpq(res, tup_num, field_num);
}
int PQgetlength(const PGresult* res, int tup_num, int field_num) {
  QX_PQ(PQgetlength);
  return libpq(res, tup_num, field_num);
}
int PQgetisnull(const PGresult* res, int tup_num, int field_num) {
  QX_PQ(PQgetisnull);
  return libpq(res, tup_num, field_num);
}
void PQclear(PGresult* res) {
  QX_PQ(PQclear);
  libpq(res);
}
char* PQescapeLiteral(PGconn* conn, const char* str, size_t len) {
  QX_PQ(PQescapeLiteral);
  return libpq(conn, str, len);
}
void PQfreemem(void* ptr) {
  QX_PQ(PQfreemem);
  libpq(ptr);
}

}  // extern "C"
