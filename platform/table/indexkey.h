// The key and FOR expressions stored in an index file's header.
//
// They are evaluated at every change of the table, so an index file is code
// read from a file: one placed on the share next to a table would run
// whatever its header says.  An order opened from a file is therefore
// accepted only when its expressions are plain: names of the table's fields
// (also as FIELD->name or <own alias>->name), literals, operators,
// parentheses and the runtime's pure functions (text, number and date
// functions that only compute their result, DESCEND, IIF, RECNO, DELETED).
// Anything else (another function, a variable, a macro, a block, an
// assignment, a method call, another area's alias) must be vouched for by
// the check the table catalogue installs: its order for that index file
// has exactly this key (and FOR condition).  An order that passes neither is
// refused as a damaged index, which the index run rebuilds from the
// catalogue.  Orders the program creates itself (ORDCREATE) evaluate the
// caller's own text and are not checked, nor is such a file when this
// process opens it again with the same expressions.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qx::lang {
class Value;
}

namespace qx::table {

// The key bytes of a value for an index with the given key size and decimals
// (text as is, numbers in the NTX number form, dates YYYYMMDD, logicals T/F).
// Both engines build their keys with it, so a server order sorts and seeks
// as the index file does.
std::string indexKeyBytes(const lang::Value& v, int keySize, int keyDecimals);

class Table;
struct Field;

// The places (from 0, among `fields`) of the character fields whose texts
// joined make the key, when the key expression is nothing but names of
// such fields joined by "+" (as "ART+KONTONR"); empty for any other
// expression.  Such a key is those fields' bytes one after the other, and
// its order sorts as those bytes do.
std::vector<std::size_t> characterFieldKey(std::string_view keyExpr, const std::vector<Field>& fields);

// Is the text (a key or FOR expression) plain for this table and alias?
// An empty text is plain (no FOR condition).
bool isPlainIndexExpression(std::string_view text, const Table& table, std::string_view alias);

// Accepts expressions that are not plain, for the index file at the path
// (as opened).  Empty (the default): none is accepted.
using IndexExpressionCheck =
    std::function<bool(std::string_view indexPath, std::string_view keyExpr, std::string_view forExpr)>;
void setIndexExpressionCheck(IndexExpressionCheck check);

// Notes the expressions of an index file this process has just built from
// its own texts (ORDCREATE): opening that file again with the same
// expressions needs no other check (a temporary index re-added to an order
// list).  Keyed by the path as given, without regard to case.
void trustIndexExpressions(std::string_view indexPath, std::string_view keyExpr, std::string_view forExpr);

// Throws TableError(Corruption, "damaged index (...)") for the index file
// unless both expressions are plain, were noted for that file by
// trustIndexExpressions, or the installed check accepts them.
void requireTrustedIndexExpressions(std::string_view indexPath, std::string_view keyExpr, std::string_view forExpr,
                                    const Table& table, std::string_view alias);

}  // namespace qx::table
