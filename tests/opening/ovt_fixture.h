#pragma once
// A small "ovt.arc" made in the test, whose pictures can be read back from
// the screen, and the machine and headless platform ovt runs on.
//   background   pixel (x, y) one of 1–60 by a hash (it packs badly: many pieces to load),
//                colour i = (i, 200 - i, 50), colour 250 the petals'
//   petal sheet  its first 16 × 16 cell colour 250 = (255, 0, 255); every petal script draws it
//   preview      frame k filled with bitmap colour k = (4k, 0, 255)
//   music        "op3.wav": one second of PCM looping whole; voices "short.wav", "long.wav"
//   heroines     every sheet and picture the director loads, blank (colour 0) at its real size
//                with the background's colours; every script it loads, with the tracks it runs:
//                walks that end a cycle at a marker, moves that stop, loops that go on, and the
//                cells it waits for; every voice half a second long
#include <algorithm>
#include <cmath>
#include <initializer_list>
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

// A blank picture at its full size, written straight as LZSS: matches of 18
// zeros (the ring starts as zeros and stays so), then the palette as
// literals. Quick to make and to read even for the largest sheets.
inline std::vector<uint8_t> BlankGp0(int32_t w, int32_t h) {
  const size_t zeros = static_cast<size_t>(w) * h, matches = zeros / 18, groups = matches / 8;
  // Whole groups of eight matches: a flag byte of 0 and eight (0, 0x0F).
  std::vector<uint8_t> out(groups * 17, 0);
  for (size_t g = 0; g < groups; ++g)
    for (size_t k = 0; k < 8; ++k) out[g * 17 + 2 + 2 * k] = 0x0F;
  // The rest item by item: left-over matches, the last zeros, the palette.
  struct Item {
    bool literal;
    uint8_t a, b;  // a literal's byte; a match's two bytes
  };
  std::vector<Item> items;
  for (size_t k = groups * 8; k < matches; ++k) items.push_back({false, 0, 0x0F});
  size_t rest = zeros % 18;
  if (rest >= 3) items.push_back({false, 0, static_cast<uint8_t>(rest - 3)});
  for (; rest > 0 && rest < 3; --rest) items.push_back({true, 0, 0});
  for (int i = 0; i < 256; ++i)
    for (int b : {i, 200 - i, 50, 0}) items.push_back({true, static_cast<uint8_t>(b), 0});
  for (size_t g = 0; g < items.size(); g += 8) {
    uint8_t flags = 0;
    const size_t n = std::min<size_t>(8, items.size() - g);
    for (size_t k = 0; k < n; ++k)
      if (items[g + k].literal) flags = static_cast<uint8_t>(flags | 1u << k);
    out.push_back(flags);
    for (size_t k = 0; k < n; ++k) {
      out.push_back(items[g + k].a);
      if (!items[g + k].literal) out.push_back(items[g + k].b);
    }
  }
  return out;
}

// Track scripts of the heroines' stand-ins: cells drawn one a frame, then
// an ending: a cycle ends at a marker (a requested stop ends it there) and
// begins again, a move stops, a loop begins again until the director moves on.
inline std::vector<uint8_t> Cells(std::initializer_list<int> cells, std::initializer_list<uint8_t> end) {
  std::vector<uint8_t> t;
  for (int c : cells) t.push_back(static_cast<uint8_t>(formats::kAnimFirstDraw + c));
  for (uint8_t b : end) t.push_back(b);
  return t;
}
inline std::vector<uint8_t> Cycle(std::initializer_list<int> cells) { return Cells(cells, {formats::kAnimMark, formats::kAnimRestart}); }
inline std::vector<uint8_t> Once(std::initializer_list<int> cells) { return Cells(cells, {formats::kAnimStop}); }
inline std::vector<uint8_t> Loop(std::initializer_list<int> cells) { return Cells(cells, {formats::kAnimRestart}); }

inline std::vector<uint8_t> HeroineScript(const std::map<int, std::vector<uint8_t>>& tracks) {
  formats::AnimFile anim;
  for (int c = 0; c < 80; ++c) {
    formats::AnimCell cell;
    cell.width = 4;
    cell.height = 4;
    anim.cells.push_back(cell);
  }
  for (const auto& [k, bytes] : tracks) anim.tracks[static_cast<size_t>(k)] = bytes;
  std::vector<uint8_t> out;
  EXPECT_TRUE(formats::WriteAnim(anim, &out, nullptr));
  return out;
}

// The scripts: which tracks the director runs, how each ends, and the cells it watches for.
inline std::vector<std::pair<std::string, std::vector<uint8_t>>> HeroineScripts() {
  return {
      {"doliva.a", HeroineScript({{0, Cycle({0, 1, 2, 3, 4, 5, 6, 7})},
                                  {1, Once({8, 9, 10, 11})},
                                  {2, Once({12, 13})},
                                  {3, Once({28, 29, 30, 31})},
                                  {4, Once({40, 41})},
                                  {5, Cells({70, 71, 72, 73, 70, 71, 72, 73, 70, 71, 72, 73, 74}, {1, 3})},
                                  {6, Once({42, 43})},
                                  {7, Once({44, 45})},
                                  {8, Loop({46})}})},
      {"doliva2.a", HeroineScript({{0, Once({1, 2})},
                                   {1, Loop({3, 4})},
                                   {2, Once({35, 36, 37, 38})},
                                   {3, Once({55, 56, 57, 58})},
                                   {4, Once({5, 6})},
                                   {5, Loop({7, 8})},
                                   {6, Loop({9, 10})},
                                   {7, Loop({11, 12})}})},
      {"pulka.a", HeroineScript({{0, Cycle({0, 1, 2, 3})},
                                 {1, Once({15, 16, 17, 18, 19})},
                                 {2, Once({20, 21})},
                                 {3, Once({22})},
                                 {4, Once({45, 46, 47, 48, 49, 50})},
                                 {5, Loop({51, 52})},
                                 {6, Loop({30, 31})},
                                 {7, Loop({25, 26})}})},
      {"yubo.a", HeroineScript({{0, Once({0, 1, 2, 3, 4, 5, 6, 7, 8, 9})},
                                {1, Once({10, 11, 12})},
                                {2, Once({20})},
                                {3, Once({36, 37, 38})},
                                {4, Loop({40, 41})},
                                {5, Loop({30, 31})}})},
      {"casuri.a", HeroineScript({{0, Cycle({0, 1, 2, 3})},
                                  {1, Once({8, 9, 10, 11, 12, 13})},
                                  {2, Once({14, 15, 16})},
                                  {3, Loop({20, 21})}})},
      {"casusev.a", HeroineScript({{0, Once({0, 1})},
                                   {1, Once({8, 9, 10})},
                                   {2, Loop({11, 12})},
                                   {3, Cycle({20, 21, 22, 23})},
                                   {4, Once({28, 29, 30, 31, 32, 33, 34, 35, 36})},
                                   {5, Once({37, 38, 39})},
                                   {6, Once({50, 51, 52, 53})},
                                   {7, Once({76, 77, 78, 79})},
                                   {8, Once({60, 61})},
                                   {9, Loop({62, 63})}})},
      {"sevra.a", HeroineScript({{0, Once({0, 1, 2})}, {1, Loop({3, 4})}})},
      {"quensorv.a", HeroineScript({{0, Cycle({0, 1, 2, 3})},
                                    {1, Once({8, 9, 10})},
                                    {2, Once({11})},
                                    {3, Once({20})},
                                    {4, Once({21})},
                                    {5, Loop({22, 23})},
                                    {6, Cycle({60, 61, 62, 63})},
                                    {7, Once({70, 71, 72, 73})},
                                    {8, Loop({74})},
                                    {9, Once({75})}})},
      {"quensor2.a", HeroineScript({{0, Once({3, 4, 5, 6})}, {1, Loop({7, 8})}, {2, Loop({9, 10})}, {3, Loop({11, 12})}})},
      {"besoli.a", HeroineScript({{0, Once({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})},
                                  {1, Once({20})},
                                  {2, Once({37, 38, 39, 40})},
                                  {3, Loop({41, 42})},
                                  {4, Loop({30, 31})}})},
      {"wenu.a", HeroineScript({{0, Once({0, 1, 2, 3, 4, 5, 6, 7, 8, 9})},
                                {1, Once({10})},
                                {2, Once({11})},
                                {3, Loop({12, 13})},
                                {4, Loop({14, 15})}})},
      {"eotaze.a", HeroineScript({{0, Cycle({0, 1, 2, 3})},
                                  {1, Once({4})},
                                  {2, Loop({5})},
                                  {3, Cycle({30, 31, 32, 33})},
                                  {4, Once({35, 36, 37})},
                                  {5, Once({40, 41})},
                                  {6, Once({42, 43})},
                                  {7, Once({71, 72, 73, 74})},
                                  {8, Loop({75, 76})}})},
      {"eotaze2.a", HeroineScript({{0, Loop({0})},
                                   {1, Once({1, 2})},
                                   {2, Once({3})},
                                   {3, Loop({4, 5})},
                                   {4, Loop({6, 7})},
                                   {5, Loop({8, 9})}})},
      {"kuvo.a", HeroineScript({{0, Cycle({0, 1, 2, 3})},
                                {1, Once({4})},
                                {2, Once({5, 6})},
                                {4, Once({45, 46, 47, 48})},
                                {5, Loop({10, 11})}})},
  };
}

// The sheets and pictures the director loads, at their sizes.
inline const std::vector<std::pair<std::string, platform::Size>>& HeroinePictures() {
  static const std::vector<std::pair<std::string, platform::Size>> pictures = {
      {"dolineza.gp0", {4064, 3168}}, {"pulka.gp0", {2816, 1472}},    {"yubo.gp0", {2800, 1920}},
      {"casuri.gp0", {2520, 720}},    {"casusev.gp0", {3072, 2888}},  {"sevra.gp0", {3080, 376}},
      {"quensorv.gp0", {3488, 2072}}, {"besoli.gp0", {2432, 1504}},   {"wenu.gp0", {3680, 1440}},
      {"eotazeli.gp0", {3976, 2560}}, {"kuvo.gp0", {3840, 2496}},     {"doliimg.gp0", {864, 840}},
      {"nezaimg.gp0", {864, 840}},    {"pulkaimg.gp0", {864, 840}},   {"yuboimg.gp0", {864, 840}},
      {"casurimg.gp0", {864, 840}},   {"sevraimg.gp0", {864, 840}},   {"quenimg.gp0", {864, 840}},
      {"sorviimg.gp0", {864, 840}},   {"besolimg.gp0", {864, 840}},   {"wenuimg.gp0", {864, 840}},
      {"eoimg.gp0", {864, 840}},      {"tazelimg.gp0", {864, 840}},   {"kuvoimg.gp0", {864, 840}}};
  return pictures;
}

inline const std::vector<std::string>& HeroineVoices() {
  static const std::vector<std::string> voices = {"doliva.wav", "neza.wav",   "pulka.wav", "yubo.wav",   "casuri.wav",
                                                  "sevra.wav",  "quenda_2.wav", "sorvik.wav", "besoli.wav", "wenu.wav",
                                                  "eo.wav",     "tazeli.wav", "kuvo_1.wav", "kuvo_.wav"};
  return voices;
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
    for (const auto& [name, size] : HeroinePictures()) e.emplace_back(name, BlankGp0(size.width, size.height));
    for (auto& script : HeroineScripts()) e.push_back(std::move(script));
    const std::vector<uint8_t> voice = VoiceWav(0.5);
    for (const std::string& name : HeroineVoices()) e.emplace_back(name, voice);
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
