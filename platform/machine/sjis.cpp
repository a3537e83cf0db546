/*
 * Implements the code-page-932 helpers by walking each string one whole character at a time with
 * CharLength, so a trail byte that equals '\\' or a letter is never taken for one. It also
 * converts to and from UTF-8 through one iconv descriptor per direction and thread. Converter::Run
 * resets its descriptor, converts through a 256-byte buffer and reports how many input bytes it
 * consumed. The strict conversions turn a short count into null; the lossy ones append a
 * replacement, skip the offending input and call Run again on the rest.
 */
#include "platform/machine/sjis.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace platform::machine::sjis {
namespace {

// Folds only a-z; every other byte, including any lead or trail byte, is returned unchanged.
uint8_t Upper(uint8_t b) { return b >= 'a' && b <= 'z' ? static_cast<uint8_t>(b - 'a' + 'A') : b; }

// One conversion descriptor per direction and thread (iconv_t is not shareable).
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much as possible; returns the number of input bytes consumed
  // (== in.size() when all of it converted).
  size_t Run(std::string_view in, std::string& out) {
    // A descriptor that failed to open converts nothing, so a strict conversion of non-empty input
    // gives null and a lossy one replaces every character.
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return 0;
    // Resets the conversion state left over from the previous call on this thread's descriptor.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    char buffer[256];
    while (left > 0) {
      char* dst = buffer;
      size_t room = sizeof buffer;
      size_t r = iconv(cd_, &src, &left, &dst, &room);
      out.append(buffer, static_cast<size_t>(dst - buffer));
      // E2BIG only means the buffer is full; its contents are already appended, so the loop goes
      // on with an empty buffer. Any other error (invalid or incomplete input) stops the loop with
      // `left` still counting the bytes not consumed.
      if (r == static_cast<size_t>(-1) && errno != E2BIG) break;
    }
    // Flush any shift state (none for these encodings, but harmless).
    char* dst = buffer;
    size_t room = sizeof buffer;
    iconv(cd_, nullptr, nullptr, &dst, &room);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    return in.size() - left;
  }

 private:
  iconv_t cd_;
};

Converter& ToUtf8Converter() {
  thread_local Converter c("UTF-8", "CP932");
  return c;
}

Converter& FromUtf8Converter() {
  thread_local Converter c("CP932", "UTF-8");
  return c;
}

// Length of a UTF-8 sequence judged from its first byte; a continuation or invalid byte counts as
// 1, so the lossy conversion always moves forward.
size_t Utf8SequenceLength(uint8_t b) {
  if (b < 0x80) return 1;
  if ((b & 0xE0) == 0xC0) return 2;
  if ((b & 0xF0) == 0xE0) return 3;
  if ((b & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace

size_t CharCount(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i += CharLength(s, i)) ++n;
  return n;
}

std::string_view TruncateBytes(std::string_view s, size_t maxBytes) {
  size_t i = 0;
  while (i < s.size()) {
    size_t len = CharLength(s, i);
    // Stops before a character that would cross the limit: for "A" followed by a two-byte
    // character and maxBytes 2, i reaches 1, then 1 + 2 > 2, and the result is "A".
    if (i + len > maxBytes) break;
    i += len;
  }
  return s.substr(0, i);
}

std::string_view TruncateChars(std::string_view s, size_t maxChars) {
  size_t i = 0;
  for (size_t n = 0; i < s.size() && n < maxChars; ++n) i += CharLength(s, i);
  return s.substr(0, i);
}

std::string ToUpperAscii(std::string_view s) {
  std::string out(s);
  for (size_t i = 0; i < out.size();) {
    size_t len = CharLength(out, i);
    if (len == 1) out[i] = static_cast<char>(Upper(static_cast<uint8_t>(out[i])));
    i += len;
  }
  return out;
}

int CompareNoCase(std::string_view a, std::string_view b) {
  size_t i = 0;
  while (i < a.size() && i < b.size()) {
    // Both strings step by the character of `a`; a difference inside a
    // two-byte character is found byte by byte, which keeps the order total.
    size_t len = CharLength(a, i);
    for (size_t k = 0; k < len && i < a.size() && i < b.size(); ++k, ++i) {
      uint8_t x = static_cast<uint8_t>(a[i]);
      uint8_t y = static_cast<uint8_t>(b[i]);
      // Only one-byte characters are folded, so both bytes of a two-byte character compare raw;
      // "abc" against "ABD" meets 'C' < 'D' and gives -1.
      if (len == 1) {
        x = Upper(x);
        y = Upper(y);
      }
      if (x != y) return x < y ? -1 : 1;
    }
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool EndsWithBackslash(std::string_view s) {
  size_t last = std::string_view::npos;
  for (size_t i = 0; i < s.size(); i += CharLength(s, i)) last = i;
  return last != std::string_view::npos && CharLength(s, last) == 1 && s[last] == '\\';
}

size_t FindChar(std::string_view s, char c, size_t from) {
  size_t i = 0;
  while (i < from && i < s.size()) i += CharLength(s, i);
  for (; i < s.size(); i += CharLength(s, i)) {
    if (CharLength(s, i) == 1 && s[i] == c) return i;
  }
  return std::string_view::npos;
}

size_t FindLastChar(std::string_view s, char c) {
  size_t found = std::string_view::npos;
  for (size_t i = 0; i < s.size(); i += CharLength(s, i)) {
    if (CharLength(s, i) == 1 && s[i] == c) found = i;
  }
  return found;
}

std::optional<std::string> ToUtf8(std::string_view cp932) {
  std::string out;
  if (ToUtf8Converter().Run(cp932, out) != cp932.size()) return std::nullopt;
  return out;
}

std::optional<std::string> FromUtf8(std::string_view utf8) {
  std::string out;
  if (FromUtf8Converter().Run(utf8, out) != utf8.size()) return std::nullopt;
  return out;
}

std::string ToUtf8Lossy(std::string_view cp932) {
  std::string out;
  while (!cp932.empty()) {
    size_t done = ToUtf8Converter().Run(cp932, out);
    if (done >= cp932.size()) break;
    // This U+FFFD stands for the single byte at `done` that stopped the converter; conversion
    // resumes just after that byte.
    out += "\xEF\xBF\xBD";
    cp932.remove_prefix(done + 1);
  }
  return out;
}

std::string FromUtf8Lossy(std::string_view utf8) {
  std::string out;
  while (!utf8.empty()) {
    size_t done = FromUtf8Converter().Run(utf8, out);
    if (done >= utf8.size()) break;
    out += '?';
    size_t skip = Utf8SequenceLength(static_cast<uint8_t>(utf8[done]));
    utf8.remove_prefix(std::min(utf8.size(), done + skip));
  }
  return out;
}

}  // namespace platform::machine::sjis
