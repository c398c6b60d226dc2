// MD5 after RFC 1321: 64-byte blocks, four rounds of sixteen steps, the
// message padded with 0x80, zeros and its bit length (little endian).
#include "platform/text/md5.h"

#include <cstring>

namespace qx::text {
namespace {

// One row per round, its four amounts repeated four times. All lie between 4 and 23, within what
// rotl can take.
constexpr std::uint32_t kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                      5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                      4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                      6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// The sine table T[i] = floor(abs(sin(i + 1)) * 2^32).
constexpr std::uint32_t kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Needs n from 1 to 31; with 0 the right shift would be by 32, which is undefined for a 32-bit
// value.
inline std::uint32_t rotl(std::uint32_t x, std::uint32_t n) { return (x << n) | (x >> (32 - n)); }

void block(std::uint32_t h[4], const unsigned char* p) {
  std::uint32_t m[16];
  // Assembling words byte by byte gives the same result on any host: 01 02 03 04 becomes
  // 0x04030201. The casts keep the shift by 24 out of signed int.
  for (int i = 0; i < 16; ++i)
    m[i] = std::uint32_t(p[4 * i]) | std::uint32_t(p[4 * i + 1]) << 8 | std::uint32_t(p[4 * i + 2]) << 16 |
           std::uint32_t(p[4 * i + 3]) << 24;
  std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
  for (int i = 0; i < 64; ++i) {
    std::uint32_t f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      // Steps 16, 17 and 18 take words 1, 6 and 11. As 5, 3 and 7 are odd, each of these rounds
      // uses every word exactly once.
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    // The order matters: d is saved before it is overwritten, and the new b is computed while a
    // still holds its old value.
    const std::uint32_t t = d;
    d = c;
    c = b;
    b = b + rotl(a + f + kT[i] + m[g], kShift[i]);
    a = t;
  }
  // Adds this block's result to the incoming state, wrapping modulo 2^32; the next block continues
  // from it, so blocks must be fed in order.
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
}

}  // namespace

std::array<std::uint8_t, 16> md5Digest(std::string_view data) {
  std::uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  std::size_t n = data.size();
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) block(h, p + i);
  // The tail, the 0x80 byte, zeros and the length in bits: one or two blocks.
  unsigned char tail[128] = {};
  const std::size_t rest = n - i;
  // An empty view may carry a null pointer, which memcpy must not be given even for zero bytes.
  if (rest) std::memcpy(tail, p + i, rest);
  tail[rest] = 0x80;
  // The 0x80 byte and the length need nine bytes: a rest of 55 just fills one block, 56 needs a
  // second.
  const std::size_t len = rest < 56 ? 64 : 128;
  // Widened before multiplying, so the bit count does not overflow where size_t has 32 bits.
  const std::uint64_t bits = static_cast<std::uint64_t>(n) * 8;
  for (int k = 0; k < 8; ++k) tail[len - 8 + k] = static_cast<unsigned char>(bits >> (8 * k));
  block(h, tail);
  if (len == 128) block(h, tail + 64);
  std::array<std::uint8_t, 16> out{};
  // Each word goes out lowest byte first: 0xd98c1dd4 gives d4 1d 8c d9, the start of the empty
  // message's digest.
  for (int w = 0; w < 4; ++w)
    for (int k = 0; k < 4; ++k) out[4 * w + k] = static_cast<std::uint8_t>(h[w] >> (8 * k));
  return out;
}

std::string md5Hex(std::string_view data) {
  static const char* const kDigits = "0123456789abcdef";
  const auto d = md5Digest(data);
  std::string s(32, '0');
  for (int i = 0; i < 16; ++i) {
    // High half first, so the byte 0xd4 reads "d4".
    s[2 * i] = kDigits[d[i] >> 4];
    s[2 * i + 1] = kDigits[d[i] & 15];
  }
  return s;
}

}  // namespace qx::text
