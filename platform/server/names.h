// The names a table path has on the database server: the folder of the
// path is a schema, the file's base name the table in it.  So the tables
// of two companies (two folders) never meet, and a path names the same
// server table on every machine.  (Declared apart from the session, so
// that callers comparing tables need no client headers.)
#pragma once

#include <string>
#include <string_view>

namespace qx::server {

// The schema of a table path's folder ("K:\\QX\\FIRMA1\\KUNDEN.DBF" ->
// "qx_k_qx_firma1"): letters and digits in lower case, every other run of
// characters one underscore; long folders are cut and given a hash of the
// whole, so two folders never share a schema.  A path without a folder is
// in "qx_".
std::string schemaOf(std::string_view path);
// The table of a path: its base name in upper case, without extension.
std::string tableOf(std::string_view path);

}  // namespace qx::server
