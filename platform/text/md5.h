// The MD5 message digest (RFC 1321) over bytes, as 32 lower-case
// hexadecimal digits.  The shop tables carry it beside their web paths,
// computed over the path's bytes as they stand in the tables (the DOS code
// page), so no conversion happens here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qx::text {

// The 16 digest bytes of the bytes of `data`.
std::array<std::uint8_t, 16> md5Digest(std::string_view data);

// The digest as 32 lower-case hexadecimal digits.
std::string md5Hex(std::string_view data);

}  // namespace qx::text
