// Moving a company's tables between DBF files and the database server.
//
// upload: a DBF table (with its DBT memos) and its NTX index files become a
// server table at the same path (the folder's schema, the base name), with
// one order per index file (named after it, its key expression from the
// file).  Every record keeps its number and deletion mark; every field is
// checked to come back from the server byte for byte (a value the server
// would store differently, such as a logical "?" or a number written with
// leading zeros, refuses the upload naming table, record and field); the
// memo fields' block numbers are kept beside their texts.  The records go
// in one server transaction; a failed upload leaves no table behind.
//
// download: a server table becomes a DBF table with a DBT memo file and one
// NTX file per order, written by the NTX engine, that outside dBase readers
// read.  The memo texts are written at the blocks the uploaded table had
// (when the text still fits there), so a round trip gives every record's
// bytes, memo block numbers included, unchanged; memo texts the server
// changed beyond their old room, or new ones, go to new blocks at the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/server/session.h"

namespace qx::server {

struct TransferResult {
  std::uint32_t records = 0;
  std::vector<std::string> orders;  // the orders' names
};

// Uploads; replace: an existing server table of that name is replaced
// (otherwise it refuses).  Throws TableError naming the table.
TransferResult upload(ServerSession& s, const std::string& dbfPath, const std::vector<std::string>& ntxPaths,
                      bool replace = false);
// Downloads the server table of serverPath into the DBF file targetDbf
// (replaced; the NTX files beside it unless withOrders is false, for a copy
// that is only read through or gets orders of its own).  Throws TableError
// naming the table.
TransferResult download(ServerSession& s, const std::string& serverPath, const std::string& targetDbf,
                        bool withOrders = true);

// Puts the server table of successorPath in the place of the table of
// path, in one server transaction: the table becomes the table of
// backupPath (a table of that name is replaced) and the successor takes
// its name, with its records, orders and count.  The three paths lie in
// one folder.  The caller keeps other sessions out of the table (it holds
// it open alone).  Throws TableError naming the table; on failure nothing
// has changed.
void exchange(ServerSession& s, const std::string& path, const std::string& successorPath,
              const std::string& backupPath);

}  // namespace qx::server
