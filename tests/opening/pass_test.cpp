// The opening with the archive the build made: a pass from the first
// heroine to the way round again, watched frame by frame. No cell is cut to
// its sheet or canvas, figures stay above the screen's foot, a figure shows
// one track at a time, every cell the director waits for or reacts to comes,
// every wait ends, and the pass lasts 4½ to 6½ minutes. Under the
// sanitizers the first two heroines' scenes and the finale, started directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "formats/byte_source.h"
#include "formats/ovt_archive.h"
#include "formats/wav.h"
#include "tests/opening/ovt_program.h"
#include "tests/opening/voice_samples.h"
#include "tests/support/sanitized.h"
#include "tests/support/tool_run.h"

namespace opening {
namespace {

// A cell the director waits for or reacts to, in the state that looks for
// it (Neza's last step in 114 or in 115, which goes on with 114's walk).
struct Cue {
  int32_t state;
  bool second;
  int track, cell;
  int32_t orState = 0;
};
constexpr Cue kCues[] = {{105, false, 3, 30},  {114, true, 5, 74, 115}, {200, true, 2, 37},   {201, true, 3, 57},
                         {402, false, 1, 11},  {410, false, 3, 37},     {503, false, 2, 15},  {601, true, 5, 38},
                         {602, false, 7, 78},  {604, true, 6, 52},      {1115, false, 7, 73}, {1311, false, 4, 47}};

class OpeningPass : public OvtProgram {
 protected:
  OpeningPass() : OvtProgram(Silent()) {}
  static platform::CommonOptions Silent() {
    platform::CommonOptions o;
    o.noSound = true;
    return o;
  }
  void PutBuilt() { Put(testsupport::Slurp(testsupport::Built("ovt.arc"))); }

  // Steps frames from state `from` until the director reaches `until`
  // (having left `from`), checking every frame; the cues seen.
  std::set<int32_t> Watch(CMainWnd& w, int32_t until, int limit) {
    std::set<int32_t> cues;
    bool left = false;
    for (int i = 0; i < limit && w.playing(); ++i) {
      const Director& d = w.director();
      if (d.state != until) left = true;
      if (left && d.state == until) break;
      for (const Cue& c : kCues) {
        const OvtAnimator& a = c.second ? w.secondAnimator() : w.mainAnimator();
        if ((d.state == c.state || d.state == c.orState) && a.NextCell(c.track) == c.cell) cues.insert(c.state);
      }
      auto check = [&](const char* which, bool shown, const OvtAnimator& a, const formats::OpeningCanvas& canvas, int32_t y) {
        if (!shown) return;
        EXPECT_LE(y + canvas.height(), 480) << which << " figure below the screen in state " << d.state;
        int running = 0;
        for (int k = 0; k < static_cast<int>(formats::kAnimTracks); ++k) running += a.Stopped(k) ? 0 : 1;
        EXPECT_LE(running, 1) << which << " figure runs two tracks at once in state " << d.state;
      };
      check("main", d.mainShown || d.drawsIntoBackground, w.mainAnimator(), w.mainFigure(), d.mainY);
      check("second", d.secondShown, w.secondAnimator(), w.secondFigure(), d.secondY);
      if (HasFailure()) break;
      Sleep(42);
      w.FrameStep();
    }
    EXPECT_EQ(w.director().state, until) << "a wait that did not end";
    EXPECT_EQ(w.mainAnimator().clippedCells(), 0u);
    EXPECT_EQ(w.secondAnimator().clippedCells(), 0u);
    return cues;
  }
};

TEST_F(OpeningPass, AWholePassShowsEveryCueEndsEveryWaitAndLastsItsTime) {
  if (testsupport::kSanitized) GTEST_SKIP() << "the whole pass runs in the release build";
  PutBuilt();
  CMainWnd& w = Started({}, true);
  const std::set<int32_t> cues = Watch(w, 100, 10000);
  ASSERT_TRUE(w.playing()) << w.failure();
  for (const Cue& c : kCues) EXPECT_TRUE(cues.count(c.state)) << "no cell " << c.cell << " in state " << c.state;
  // Every state once, in order.
  const std::vector<Change> changes = Changes();
  const std::vector<int32_t> pass = PassStates();
  ASSERT_EQ(changes.size(), pass.size() + 1);
  for (size_t i = 0; i < pass.size(); ++i) EXPECT_EQ(changes[i + 1].from, pass[i]) << i;
  // From the first heroine to the fade out: 4½ to 6½ minutes.
  uint64_t startMs = 0, endMs = 0;
  for (const std::string& line : TraceLines()) {
    if (line.ends_with(" state 0 100")) startMs = std::stoull(line);
    if (line.ends_with(" state 1312 1")) endMs = std::stoull(line);
  }
  EXPECT_GE(endMs - startMs, 270000u);
  EXPECT_LE(endMs - startMs, 390000u);
  const std::vector<std::string> events = Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "play kuvo_.wav"), 1);
}

TEST_F(OpeningPass, TheFirstTwoHeroinesStartedDirectly) {
  PutBuilt();
  CMainWnd& w = Started();
  w.director().held = false;
  const std::set<int32_t> cues = Watch(w, 300, 3000);
  for (const Cue& c : kCues) {
    if (c.state < 300) {
      EXPECT_TRUE(cues.count(c.state)) << "no cell " << c.cell << " in state " << c.state;
    }
  }
}

TEST_F(OpeningPass, TheFinaleStartedDirectlyDrawsInsideTheSky) {
  PutBuilt();
  CMainWnd& w = Started();
  w.director().held = false;
  w.director().state = 1300;
  const std::set<int32_t> cues = Watch(w, 100, 3000);
  EXPECT_TRUE(cues.count(1311)) << "no cell 47 in the finale";
}

// With sound: every voice starts in the step that asks for it (within one
// refill tick of 50 ms) and plays whole, and the music never stops.
class SoundedPass : public OvtProgram {};

TEST_F(SoundedPass, VoicesStartAtTheirPlayLinesAndPlayWholeOverMusicThatNeverStops) {
  if (testsupport::kSanitized) GTEST_SKIP() << "the whole pass runs in the release build";
  const std::string archive = testsupport::Slurp(testsupport::Built("ovt.arc"));
  Put(archive);
  // The voices' lengths and samples, from the archive itself.
  std::map<std::string, uint32_t> lengthMs;
  std::map<std::string, std::vector<int16_t>> samples;
  {
    formats::OvtArchive reader(std::make_unique<formats::MemoryFile>(std::vector<uint8_t>(archive.begin(), archive.end())));
    ASSERT_TRUE(reader.Ready());
    for (const formats::OvtEntry& e : reader.Entries()) {
      const std::string name(e.Name());
      if (!name.ends_with(".wav") || name == "op3.wav") continue;
      std::vector<uint8_t> bytes;
      ASSERT_TRUE(reader.Read(e, bytes));
      formats::WavInfo info;
      ASSERT_TRUE(formats::WalkWav(bytes, &info, nullptr)) << name;
      ASSERT_TRUE(info.fact_samples.has_value()) << name;
      lengthMs[name] = static_cast<uint32_t>(*info.fact_samples * 1000ull / 22050);
      samples[name] = ovttest::DecodedSamples(bytes, info);
      samples[name].resize(std::min<size_t>(samples[name].size(), *info.fact_samples));
    }
  }
  P().headlessSound().KeepBufferRecords();
  CMainWnd& w = Started({}, true);
  ASSERT_TRUE(StepUntilIn(w, 1, 10000));
  ASSERT_TRUE(StepUntilIn(w, 100, 200));
  const std::vector<std::string> sound = P().headlessSound().LogLines();
  // "MS play 2 loop" and "MS stop 2" for the voice buffer; the music is buffer 1.
  std::vector<std::pair<uint32_t, std::string>> plays, stops;
  for (const std::string& l : sound) {
    std::istringstream in(l);
    uint32_t ms = 0;
    std::string what, buffer;
    in >> ms >> what >> buffer;
    if (buffer == "1") {
      EXPECT_NE(what, "stop") << "the music stopped: " << l;
    }
    if (buffer == "2" && (what == "play" || what == "stop")) (what == "play" ? plays : stops).emplace_back(ms, l);
  }
  // What the voice buffer played, 16-bit mono.
  const std::vector<uint8_t> bytes = P().headlessSound().BufferRecord(2);
  std::vector<int16_t> heard(bytes.size() / 2);
  for (size_t i = 0; i < heard.size(); ++i) heard[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  size_t heardAt = 0;
  size_t voices = 0;
  for (const std::string& line : TraceLines()) {
    const size_t at = line.find(" play ");
    if (at == std::string::npos || line.ends_with("op3.wav")) continue;
    const std::string name = line.substr(at + 6);
    const uint32_t asked = static_cast<uint32_t>(std::stoul(line));
    SCOPED_TRACE(name);
    ++voices;
    auto play = std::find_if(plays.begin(), plays.end(), [&](const auto& p) { return p.first >= asked; });
    ASSERT_NE(play, plays.end());
    EXPECT_LE(play->first - asked, 50u);
    auto stop = std::find_if(stops.begin(), stops.end(), [&](const auto& p) { return p.first > play->first; });
    ASSERT_NE(stop, stops.end());
    // Whole: it stops once its last sample has played, a refill tick later at most.
    EXPECT_GE(stop->first - play->first, lengthMs.at(name));
    EXPECT_LE(stop->first - play->first, lengthMs.at(name) + 100);
    // The voice's own samples, whole and in the order asked for; the buffer
    // plays nothing else but silence between two voices.
    const std::vector<int16_t>& want = samples.at(name);
    ASSERT_FALSE(want.empty());
    const auto found = std::search(heard.begin() + static_cast<ptrdiff_t>(heardAt), heard.end(), want.begin(), want.end());
    ASSERT_NE(found, heard.end()) << "the voice buffer never played the whole voice";
    const size_t start = static_cast<size_t>(found - heard.begin());
    EXPECT_TRUE(std::all_of(heard.begin() + static_cast<ptrdiff_t>(heardAt), found, [](int16_t v) { return v == 0; }))
        << (start - heardAt) << " samples before the voice are not silence";
    heardAt = start + want.size();
  }
  EXPECT_TRUE(std::all_of(heard.begin() + static_cast<ptrdiff_t>(heardAt), heard.end(), [](int16_t v) { return v == 0; }))
      << "the voice buffer played more after the last voice";
  EXPECT_EQ(voices, 14u);
  // Each voice ends before its block: the blocks keep the pace they have without sound.
  for (const SpeechCase& c : kSpeeches) {
    EXPECT_EQ(Acted(c.first + 6) - Acted(c.first), static_cast<uint64_t>(c.whole)) << "speech from " << c.first;
  }
}

}  // namespace
}  // namespace opening
