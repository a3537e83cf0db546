/*
 * Converts between UTF-8 strings and code points, decoding byte by byte and encoding each code
 * point in one to four bytes.
 */
#include "platform/utf8.h"

namespace platform {

std::vector<uint32_t> DecodeUtf8(const std::string& s) {
  std::vector<uint32_t> out;
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    uint32_t c = *p++;
    // The lead byte gives the count of continuation bytes; a continuation byte or 0xF8–0xFF in the
    // lead position gets -1.
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) continue;  // a stray byte
    // Keeps the lead's payload bits: C3 A9 gives 0x03 here, then (0x03 << 6) | 0x29 = 0xE9.
    if (extra > 0) c &= 0x3Fu >> extra;
    bool ok = end - p >= extra;
    for (int i = 0; ok && i < extra; ++i) {
      if ((p[i] & 0xC0) != 0x80) ok = false;
      else c = (c << 6) | (p[i] & 0x3F);
    }
    // On a short or broken sequence only the lead is dropped; the bytes after it are examined
    // again.
    if (!ok) continue;
    p += extra;
    // Control characters (a pasted line break, a tab) have no place in a line.
    if (c >= 0x20 && c != 0x7F) out.push_back(c);
  }
  return out;
}

std::string EncodeUtf8(const std::vector<uint32_t>& cps) {
  std::string out;
  for (uint32_t c : cps) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace platform
