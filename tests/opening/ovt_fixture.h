#pragma once
// A small "ovt.arc" made in the test, whose pictures can be read back from
// the screen, and the machine and headless platform ovt runs on.
//   background   pixel (x, y) one of 1–60 by a hash (it packs badly: many pieces to load),
//                colour i = (i, 200 - i, 50), colour 250 the petals'
//   petal sheet  its first 16 × 16 cell colour 250 = (255, 0, 255); every petal script draws it
//   preview      frame k filled with bitmap colour k = (4k, 0, 255)
//   music        "op3.wav": one second of PCM looping whole; voices "short.wav", "long.wav"
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formats/anim.h"
#include "formats/gp0.h"
#include "formats/ovt_archive.h"
#include "formats/wav.h"
#include "opening/ovt_app.h"
#include "platform/headless/headless_platform.h"
#include "platform/machine/temporary_root.h"
#include "puzzle/bmp.h"
#include "tools/soundkit/soundkit.h"

namespace ovttest {

inline constexpr uint8_t kPetalColour = 250;

inline uint8_t BackgroundPixel(int32_t x, int32_t y) {
  const uint32_t h = (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u);
  return static_cast<uint8_t>(1 + (h >> 7) % 60);
}
inline uint32_t BackgroundRgb(uint8_t i, int n = 1, int d = 1) {
  return uint32_t(i * n / d) << 16 | uint32_t((200 - i) * n / d) << 8 | uint32_t(50 * n / d);
}

inline std::vector<uint8_t> Gp0(int32_t w, int32_t h, const std::function<uint8_t(int32_t, int32_t)>& pixel,
                                const std::function<std::array<uint8_t, 3>(int)>& colour) {
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) pixels[static_cast<size_t>(y) * w + x] = pixel(x, y);
  std::array<uint8_t, formats::kGp0PaletteBytes> palette{};
  for (int i = 0; i < 256; ++i) {
    const std::array<uint8_t, 3> c = colour(i);
    palette[4 * i] = c[0];
    palette[4 * i + 1] = c[1];
    palette[4 * i + 2] = c[2];
  }
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(formats::EncodeGp0(pixels, w, h, palette, &out, &error)) << error;
  return out;
}

inline std::vector<uint8_t> PetalScript() {
  formats::AnimFile anim;
  formats::AnimCell cell;
  cell.width = 16;
  cell.height = 16;
  anim.cells.push_back(cell);
  anim.tracks[0] = {20, 3};
  std::vector<uint8_t> out;
  EXPECT_TRUE(formats::WriteAnim(anim, &out, nullptr));
  return out;
}

inline std::vector<uint8_t> Preview() {
  puzzle::Bitmap8 b;
  b.width = opening::kPreviewWidth;
  b.height = opening::kPreviewHeight;
  for (int i = 0; i < 256; ++i) b.colors[i] = {255, 0, static_cast<uint8_t>(4 * i), 0};
  b.rows.resize(static_cast<size_t>(b.width) * b.height);
  for (int k = 0; k < opening::kPreviewFrames; ++k) {
    const platform::Point o = opening::PreviewPicture::FrameOrigin(k);
    for (int32_t y = o.y; y < o.y + opening::kPreviewFrameHeight; ++y)
      for (int32_t x = o.x; x < o.x + opening::kPreviewFrameWidth; ++x)
        b.rows[static_cast<size_t>(b.height - 1 - y) * b.width + x] = static_cast<uint8_t>(k);
  }
  return puzzle::EncodeBitmap8(b);
}

inline std::vector<int16_t> MusicSamples() {
  std::vector<int16_t> s(22050);
  for (size_t k = 0; k < s.size(); ++k) s[k] = static_cast<int16_t>(k * 3 + 1);
  return s;
}

inline std::vector<uint8_t> VoiceWav(double seconds) {
  soundkit::Track track(static_cast<size_t>(seconds * 22050));
  for (size_t k = 0; k < track.size(); ++k) track.samples()[k] = static_cast<float>(0.4 * std::sin(k * 0.07));
  return soundkit::ImaWav(track);
}

using Entries = std::map<std::string, std::vector<uint8_t>>;

// The archive's entries, in their order.
inline const std::vector<std::pair<std::string, std::vector<uint8_t>>>& BaseEntries() {
  static const auto entries = [] {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> e;
    // As in the real archive, every picture has the colours of the others.
    e.emplace_back("opbg.gp0", Gp0(640, 480, BackgroundPixel, [](int i) {
                     return i == kPetalColour ? std::array<uint8_t, 3>{255, 0, 255}
                                              : std::array<uint8_t, 3>{static_cast<uint8_t>(i), static_cast<uint8_t>(200 - i), 50};
                   }));
    e.emplace_back("sakura.gp0", Gp0(
                                     192, 192, [](int32_t x, int32_t y) { return uint8_t(x < 16 && y < 16 ? kPetalColour : 0); },
                                     [](int i) {
                                       return i == kPetalColour ? std::array<uint8_t, 3>{255, 0, 255}
                                                                : std::array<uint8_t, 3>{0, 0, 0};
                                     }));
    for (int i = 1; i <= 26; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "sakura%02d.a", i);
      e.emplace_back(name, PetalScript());
    }
    e.emplace_back("prev.bmp", Preview());
    e.emplace_back("op3.wav", formats::WritePcmWav(MusicSamples(), 22050, formats::WavLoop{0, 22050}));
    e.emplace_back("short.wav", VoiceWav(0.5));
    e.emplace_back("long.wav", VoiceWav(4.0));
    return e;
  }();
  return entries;
}

// The archive with some entries replaced (or left out, given no bytes).
inline std::string Archive(const std::map<std::string, std::optional<std::vector<uint8_t>>>& changes = {}) {
  std::vector<formats::OvtPackEntry> entries;
  for (const auto& [name, bytes] : BaseEntries()) {
    auto it = changes.find(name);
    if (it == changes.end()) {
      entries.push_back({name, bytes});
    } else if (it->second) {
      entries.push_back({name, *it->second});
    }
  }
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(formats::PackOvtArchive(entries, &out, &error)) << error;
  return std::string(out.begin(), out.end());
}

// A machine of its own and the headless platform on it, keeping every flip.
struct Machine {
  explicit Machine(platform::CommonOptions o = {}) : p(Options(root, std::move(o))) { p.headlessSurfaces().RecordFrames(); }
  static platform::CommonOptions Options(const platform::machine::TemporaryRoot& root, platform::CommonOptions o) {
    o.headless = true;
    o.root = root.path();
    return o;
  }
  platform::machine::TemporaryRoot root;
  platform::headless::HeadlessPlatform p;
};

}  // namespace ovttest
