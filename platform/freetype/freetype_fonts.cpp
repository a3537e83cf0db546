// The font service on FreeType: faces from the IPA Gothic files, sized as
// character cells, glyphs rendered monochrome.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cctype>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/fonts.h"
#include "platform/machine/sjis.h"
#include "platform/platform.h"

namespace platform {

// One FreeType library, shared by the service and the faces it opened (a
// face may outlive the service).
struct FontService::Library {
  FT_Library ft = nullptr;
  Library() {
    if (FT_Init_FreeType(&ft) != 0) ft = nullptr;
  }
  ~Library() {
    if (ft) FT_Done_FreeType(ft);
  }
};

namespace {

// The code point of a UTF-8 sequence of one character, or nullopt.
std::optional<uint32_t> DecodeOne(std::string_view s) {
  if (s.empty()) return std::nullopt;
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  uint32_t c = p[0];
  size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0 || n != s.size()) return std::nullopt;
  if (n > 1) c &= 0x7Fu >> n;
  for (size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (p[i] & 0x3F);
  }
  return c;
}

bool ValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > s.size() || !DecodeOne(s.substr(i, n))) return false;
    i += n;
  }
  return true;
}

class FreeTypeFont final : public Font {
 public:
  FreeTypeFont(std::shared_ptr<void> library, FT_Face face) : library_(std::move(library)), face_(face) {}
  ~FreeTypeFont() override { FT_Done_Face(face_); }

  bool SetCellSize(int height, int width) override {
    if (height < 1 || height > 1024 || width < 0 || width > 1024) return false;
    // The face's ascender and descender together make the cell's height.
    const double units = static_cast<double>(face_->ascender) - face_->descender;
    if (units <= 0) return false;
    FT_Size_RequestRec req{};
    req.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
    req.height = static_cast<FT_Long>(height) * 64;
    if (FT_Request_Size(face_, &req) != 0) return false;
    stretched_ = false;
    FT_Set_Transform(face_, nullptr, nullptr);
    if (width > 0) {
      // Stretched so that the letters' and digits' average advance is `width`.
      const double pixelsPerUnit = height / units;
      const double average = AverageWidthUnits() * pixelsPerUnit;
      if (average > 0) {
        FT_Matrix m{static_cast<FT_Fixed>(std::lround(65536.0 * width / average)), 0, 0, 0x10000};
        FT_Set_Transform(face_, &m, nullptr);
        stretched_ = true;
      }
    }
    ascent_ = static_cast<int>(std::lround(face_->ascender * height / units));
    descent_ = height - ascent_;
    glyphs_.clear();
    return true;
  }
  int ascent() const override { return ascent_; }
  int descent() const override { return descent_; }

  int DrawChar(std::string_view cp932, Bitmap8 target, int x, int y, uint8_t ink) override {
    if (cp932.empty() || cp932.size() > 2) return -1;
    auto utf8 = machine::sjis::ToUtf8(cp932);
    if (!utf8) return -1;
    auto cp = DecodeOne(*utf8);
    if (!cp) return -1;
    return DrawCodePoint(*cp, target, x, y, ink);
  }

  int DrawCodePoint(uint32_t codePoint, Bitmap8 target, int x, int y, uint8_t ink) override {
    const Glyph* g = Rendered(codePoint);
    if (!g) return -1;
    const int left = x + g->left, top = y + ascent_ - g->top;
    for (int row = 0; row < g->height; ++row) {
      const int ty = top + row;
      if (ty < 0 || ty >= target.height) continue;
      const uint8_t* src = g->bits.data() + static_cast<size_t>(row) * g->width;
      uint8_t* dst = target.bits + static_cast<size_t>(ty) * target.stride;
      for (int col = std::max(0, -left); col < g->width && left + col < target.width; ++col)
        if (src[col]) dst[left + col] = ink;
    }
    return g->advance;
  }

  int Advance(uint32_t codePoint) override {
    if (!Load(codePoint, false)) return -1;
    return static_cast<int>((face_->glyph->advance.x + 32) >> 6);
  }

 private:
  // A rendered glyph: one byte a pixel, set or not, placed as FreeType
  // places it against the pen and the baseline.
  struct Glyph {
    int left = 0, top = 0, width = 0, height = 0, advance = 0;
    std::vector<uint8_t> bits;
  };
  // Glyphs are kept per size (text redraws the same few characters every
  // frame); a code point the face has no glyph for is not kept.
  static constexpr size_t kKeptGlyphs = 1024;

  const Glyph* Rendered(uint32_t codePoint) {
    if (auto it = glyphs_.find(codePoint); it != glyphs_.end()) return &it->second;
    if (!Load(codePoint, true)) return nullptr;
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& b = slot->bitmap;
    Glyph g;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(b.width);
    g.height = static_cast<int>(b.rows);
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.bits.resize(static_cast<size_t>(g.width) * g.height);
    for (unsigned row = 0; row < b.rows; ++row) {
      const unsigned char* src = b.buffer + static_cast<ptrdiff_t>(row) * b.pitch;
      for (unsigned col = 0; col < b.width; ++col)
        g.bits[static_cast<size_t>(row) * b.width + col] =
            b.pixel_mode == FT_PIXEL_MODE_MONO ? (src[col >> 3] & (0x80 >> (col & 7))) != 0 : src[col] >= 128;
    }
    if (glyphs_.size() >= kKeptGlyphs) glyphs_.clear();
    return &glyphs_.emplace(codePoint, std::move(g)).first->second;
  }

  bool Load(uint32_t codePoint, bool render) {
    if (!face_->size || ascent_ + descent_ == 0) return false;
    const FT_UInt index = FT_Get_Char_Index(face_, codePoint);
    if (index == 0) return false;
    // Embedded bitmaps cannot be stretched.
    FT_Int32 flags = FT_LOAD_TARGET_MONO | (render ? FT_LOAD_RENDER : 0) | (stretched_ ? FT_LOAD_NO_BITMAP : 0);
    return FT_Load_Glyph(face_, index, flags) == 0 && (!render || face_->glyph->format == FT_GLYPH_FORMAT_BITMAP);
  }

  // The face's average advance of the ASCII letters and digits, in font units.
  double AverageWidthUnits() {
    double sum = 0;
    int n = 0;
    for (uint32_t c = 0x30; c < 0x7B; ++c) {
      FT_UInt index = FT_Get_Char_Index(face_, c);
      if (!index || FT_Load_Glyph(face_, index, FT_LOAD_NO_SCALE) != 0) continue;
      sum += face_->glyph->advance.x;
      ++n;
    }
    return n ? sum / n : 0;
  }

  std::shared_ptr<void> library_;  // the FreeType library, kept until the face is done
  FT_Face face_;
  int ascent_ = 0, descent_ = 0;
  bool stretched_ = false;
  std::unordered_map<uint32_t, Glyph> glyphs_;
};

}  // namespace

std::vector<std::string> FontService::SystemFolders() {
  return {"/usr/share/fonts/opentype/ipafont-gothic", "/usr/share/fonts/truetype/ipafont-gothic",
          "/usr/local/share/fonts/opentype/ipafont-gothic", "/usr/local/share/fonts"};
}

FontService::FontService(std::vector<std::string> folders)
    : folders_(std::move(folders)), library_(std::make_shared<Library>()) {}

FontService::~FontService() = default;

std::string FontService::FileFor(std::string_view faceName) {
  std::string name(faceName);
  if (!ValidUtf8(name)) name = machine::sjis::ToUtf8(name).value_or("");
  // Compared without spaces of either width, full-width letters as ASCII,
  // letters in lower case.
  std::string key;
  for (size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    const size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
    uint32_t cp = DecodeOne(std::string_view(name).substr(i, n)).value_or(0);
    if (cp >= 0xFF01 && cp <= 0xFF5E) cp -= 0xFEE0;  // full-width forms of ASCII
    if (cp == ' ' || cp == 0x3000) {
      // skipped
    } else if (cp < 0x80) {
      key += static_cast<char>(std::tolower(static_cast<int>(cp)));
    } else {
      key += name.substr(i, n);
    }
    i += n;
  }
  for (const char* proportional : {"mspゴシック", "mspgothic", "ipapゴシック", "ipapgothic"})
    if (key == proportional) return "ipagp.ttf";
  return "ipag.ttf";
}

std::unique_ptr<Font> FontService::Open(std::string_view faceName) {
  if (!library_->ft) return nullptr;
  const std::string file = FileFor(faceName);
  for (const std::string& folder : folders_) {
    const std::filesystem::path path = std::filesystem::path(folder) / file;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) continue;
    FT_Face face = nullptr;
    if (FT_New_Face(library_->ft, path.c_str(), 0, &face) != 0) continue;
    if (!face->charmap || !FT_IS_SCALABLE(face)) {
      FT_Done_Face(face);
      continue;
    }
    return std::make_unique<FreeTypeFont>(library_, face);
  }
  return nullptr;
}

// Platform::fonts(): made on first use, from the system's folders.
FontService& Platform::fonts() {
  if (!fonts_) fonts_ = std::make_shared<FontService>(fontFolders_ ? *fontFolders_ : FontService::SystemFolders());
  return *fonts_;
}

void Platform::UseFontFolders(std::vector<std::string> folders) {
  fontFolders_ = std::move(folders);
  fonts_.reset();
}

}  // namespace platform
