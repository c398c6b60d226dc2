// The DBF file format: header, field descriptors and field values.
//
// Layout of a DBF file:
//   32-byte header   version, last update (YY-1900, MM, DD), record count
//                    (uint32 LE), header length and record length (uint16 LE)
//   n x 32 bytes     field descriptors: name (11 bytes, NUL padded), type,
//                    offset of the field in the record (uint32 LE), length,
//                    decimals
//   0x0D             end of the descriptors (a Visual FoxPro table has 263
//                    more bytes before the data; the header length covers them)
//   records          one flag byte (' ' or '*' = deleted) and the fields
//   0x1A             end-of-file marker
// The header's record count is the authority: bytes beyond the last counted
// record (a record half written when a process died) are ignored.
//
// This file holds no file access; everything here works on byte buffers.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/value.h"

namespace qx::table {

// The two table forms the engines write.
//   DBase3:  version 0x03, or 0x83 with memo fields (DBT memo file); engine "DBFNTX"
//   FoxPro:  version 0x03, or 0xF5 with memo fields (FPT memo file); engine "FOXNTX"
// Visual FoxPro tables (0x30, 0x31) are read as FoxPro tables.
enum class Flavor { DBase3, FoxPro };

struct FieldDef {
  std::string name;  // up to 10 characters, upper case
  char type = 'C';   // C, N, F, D, L, M
  int len = 0;
  int dec = 0;
};
using Structure = std::vector<FieldDef>;

struct Field : FieldDef {
  int offset = 0;  // of the field's first byte in the record (the flag byte is 0)
  // The count of decimals (0 to 3) of a number field (N, F) of 8 to 16
  // places that ends 16 bytes or more into its record, whose written form
  // fieldNumber reads from one load; -1 for every other field; -2 while
  // not classified (a field put together by hand: fieldNumber then looks
  // at type, places and offset each time).  Set by noteReadForm where a
  // header is made or read, so that a scan decides the way once per field,
  // not once per record.
  int oneLoadDec = -2;
};

// Sets f.oneLoadDec from its type, places, decimals and offset.
inline void noteReadForm(Field& f) {
  const bool number = f.type == 'N' || f.type == 'F';
  f.oneLoadDec = number && f.len >= 8 && f.len <= 16 && f.dec >= 0 && f.dec <= 3 && f.dec < f.len &&
                         f.offset + f.len >= 16
                     ? f.dec
                     : -1;
}

struct Header {
  std::uint8_t version = 0x03;
  Flavor flavor = Flavor::DBase3;
  int year = 0, month = 0, day = 0;  // last update
  std::uint32_t recCount = 0;
  std::uint16_t headerLen = 0;
  std::uint16_t recordLen = 0;
  std::vector<Field> fields;
  bool hasMemo() const;
};

inline constexpr std::size_t kHeaderFixed = 32;
inline constexpr std::size_t kDescriptorSize = 32;
// FoxPro writers may put a backlink area (the database container's path)
// between the terminator and the first record; its length is fixed.
inline constexpr std::size_t kFoxProBacklink = 263;
inline constexpr char kDeletedFlag = '*';
inline constexpr char kLiveFlag = ' ';
inline constexpr std::uint8_t kEofMarker = 0x1A;

// Checks a structure for creation and returns it normalised (names upper
// case, fixed lengths of D/L/M filled in).  Throws TableError(Argument).
Structure normaliseStructure(const Structure& s, Flavor flavor);

// Header of a new, empty table with this (normalised) structure.
Header makeHeader(const Structure& s, Flavor flavor, int year, int month, int day);

// The header bytes (fixed part, descriptors, terminator; headerLen bytes).
std::string encodeHeader(const Header& h);

// Reads a header from the first bytes of a file.  `bytes` may be the whole
// file or at least its header; fileSize is the file's real size.  Throws
// TableError(Corruption) with a reason when the header is not valid (its
// length must end at the terminator, or at a FoxPro backlink area after it)
// or the counted records do not fit in the file.
Header decodeHeader(const std::uint8_t* bytes, std::size_t available, std::int64_t fileSize,
                    const std::string& fileName);

// Writes the record count and the update date into the 32-byte fixed part.
void patchCount(std::uint8_t* fixed32, std::uint32_t recCount, int year, int month, int day);

// The number a numeric field's text stands for: blanks around it, then what
// strtod reads; a text with anything else (the asterisks of an overflow,
// garbage) reads as zero, and so does a value out of range.  decodeField
// gives the same double faster for the texts the engine writes.
double numberText(const char* p, int len);
// Is d, read from field f by the general way, an integer value (a whole
// number below 10^15 of a field without decimals) rather than a number?
inline bool wholeValue(const Field& f, double d) { return f.dec == 0 && std::fabs(d) < 1e15 && d == std::floor(d); }

// Field values.  Memo fields are not handled here (see Table): their record
// bytes hold the memo block number, read by memoBlock and written by putMemoBlock.
lang::Value decodeField(const Field& f, const char* record);
// Throws TableError(DataType) when the value does not suit the field.  Numbers
// too wide for the field are stored as asterisks, as dBase programs do.
void encodeField(const Field& f, char* record, const lang::Value& v);
// A blank field (as in a record appended blank).
void blankField(const Field& f, char* record);

std::uint32_t memoBlock(const Field& f, const char* record);
void putMemoBlock(const Field& f, char* record, std::uint32_t block);

// Number text of a numeric field: right aligned, `dec` decimals, rounded half
// away from zero; asterisks when it does not fit.
std::string formatNumber(double v, int len, int dec);

}  // namespace qx::table
