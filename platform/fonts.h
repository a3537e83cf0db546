#pragma once
// Fonts: a face opened by its name, sized in pixels, and single characters
// drawn 1-bit into 8-bit pictures. One implementation (FreeType, with the
// IPA Gothic faces standing for the collection's Japanese faces) serves every
// back end; programs reach it as platform.fonts().
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// An 8-bit picture to draw into: `height` rows of `width` pixels, top-down,
// `stride` bytes apart.
struct Bitmap8 {
  uint8_t* bits = nullptr;
  int width = 0, height = 0, stride = 0;
};

class Font {
 public:
  virtual ~Font() = default;

  // Sizes the face as a character cell: `height` pixels from the top of the
  // cell to its bottom (ascent + descent), `width` the average character
  // width (0: as the face is drawn at that height). False for sizes below 1
  // or above 1024, or when the face cannot take the size.
  virtual bool SetCellSize(int height, int width = 0) = 0;
  virtual int ascent() const = 0;
  virtual int descent() const = 0;

  // Draws one character with the top-left of its cell at (x, y) (the baseline
  // lies ascent() below y): `ink` where the glyph is set, nothing elsewhere,
  // clipped to the picture. Returns the pen's advance in pixels, or -1 when
  // there is nothing to draw for it (then nothing is drawn).
  //   DrawChar: one character of code page 932, one or two bytes; one that
  //             has no code-page-932 form (a lone lead byte, an invalid trail)
  //             gives -1.
  //   DrawCodePoint: a Unicode code point; a face without its glyph gives -1.
  virtual int DrawChar(std::string_view cp932, Bitmap8 target, int x, int y, uint8_t ink) = 0;
  virtual int DrawCodePoint(uint32_t codePoint, Bitmap8 target, int x, int y, uint8_t ink) = 0;
  // The advance of a code point, -1 when the face has no glyph for it.
  virtual int Advance(uint32_t codePoint) = 0;
};

class FontService {
 public:
  // The folders of the system's fonts searched by default.
  static std::vector<std::string> SystemFolders();
  explicit FontService(std::vector<std::string> folders = SystemFolders());
  ~FontService();
  FontService(const FontService&) = delete;
  FontService& operator=(const FontService&) = delete;

  // The file a face name stands for: "ＭＳ Ｐゴシック" and the proportional
  // IPA names give the proportional face "ipagp.ttf"; "ＭＳ ゴシック", the
  // IPA Gothic names and every name not known give "ipag.ttf". The name may
  // be in code page 932 (as programs store it) or in UTF-8.
  static std::string FileFor(std::string_view faceName);

  // The face for a name, from the first of the folders that holds its file
  // (a name never gives a path of its own). Null when no file can be loaded.
  std::unique_ptr<Font> Open(std::string_view faceName);

  const std::vector<std::string>& folders() const { return folders_; }

 private:
  struct Library;
  std::vector<std::string> folders_;
  std::shared_ptr<Library> library_;
};

}  // namespace platform
