// The scene director on the headless back end with the test's archive: the
// order of its states through a whole pass and into the next, the frames its
// speech blocks, countdowns and fades take with and without sound, scenes
// started directly, the picture taken out of the second figure's canvas,
// the second sheet let go, and archives that lack what a scene loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "tests/opening/ovt_program.h"
#include "tests/support/sanitized.h"

namespace opening {
namespace {

using ovttest::Archive;

class DirectorScenes : public OvtProgram {
 protected:
  explicit DirectorScenes(platform::CommonOptions o = {}) : OvtProgram(o) {}
};

// `sorviLoaded`: the frame in which state 715's picture had come in (its
// load runs frame steps of its own, and the countdown starts after it).
void ExpectPaceOfAPass(const std::function<uint64_t(int32_t)>& acted, uint64_t sorviLoaded) {
  for (const SpeechCase& c : kSpeeches) {
    SCOPED_TRACE("speech from " + std::to_string(c.first));
    EXPECT_EQ(acted(c.first + 1) - acted(c.first), static_cast<uint64_t>(33 + c.hold));
    EXPECT_EQ(acted(c.first + 6) - acted(c.first), static_cast<uint64_t>(c.whole));
  }
  EXPECT_EQ(acted(113) - acted(112), 20u);
  EXPECT_EQ(acted(716) - sorviLoaded, 24u);
  EXPECT_EQ(acted(1312) - acted(1311), 48u);
}

class SilentDirector : public DirectorScenes {
 protected:
  SilentDirector() : DirectorScenes(Silent()) {}
  static platform::CommonOptions Silent() {
    platform::CommonOptions o;
    o.noSound = true;
    return o;
  }
};

TEST_F(SilentDirector, APassRunsEveryStateOnceInOrderAndTheNextPassRepeatsItsPace) {
  if (testsupport::kSanitized) GTEST_SKIP() << "two whole passes are run in the release build";
  Put();
  OpeningApp& app = App({"/s"});
  ASSERT_TRUE(app.InitInstance());
  // Two passes and the start of a third: the states 1 → 100 twice.
  for (int minutes = 0; minutes < 16; ++minutes) {
    RunUntil(app, (minutes + 1) * 60000ull);
    const std::vector<Change> c = Changes();
    if (std::count_if(c.begin(), c.end(), [](const Change& x) { return x.from == 1; }) >= 2) break;
  }
  ASSERT_TRUE(app.window()->playing()) << app.failure();
  const std::vector<Change> changes = Changes();
  std::vector<int32_t> expected = {0};
  const std::vector<int32_t> pass = PassStates();
  expected.insert(expected.end(), pass.begin(), pass.end());
  expected.insert(expected.end(), pass.begin(), pass.end());
  ASSERT_GE(changes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(changes[i].from, expected[i]) << "change " << i;
    const int32_t next = i + 1 < expected.size() ? expected[i + 1] : 100;
    ASSERT_EQ(changes[i].to, next) << "change " << i;
  }
  // The second pass takes as many frames between its states as the first,
  // except where the first petals of a pass decide: the sky must be clear
  // of them before the finale (1310).
  const size_t n = pass.size();
  for (size_t i = 1; i + 1 < n; ++i) {
    if (pass[i] == 1310) continue;
    EXPECT_EQ(changes[1 + n + i].frame - changes[n + i].frame, changes[1 + i].frame - changes[i].frame)
        << "from state " << pass[i];
  }
  // The pace within the first pass.
  std::map<int32_t, uint64_t> firstPass;
  for (size_t i = 1; i <= n; ++i) firstPass[changes[i].from] = changes[i].frame;
  uint64_t sorviLoaded = 0;
  for (const std::string& line : TraceLines()) {
    if (line.ends_with(" loaded sorviimg.gp0")) {
      std::istringstream(line) >> sorviLoaded >> sorviLoaded;
      break;
    }
  }
  ExpectPaceOfAPass([&](int32_t s) { return firstPass.at(s); }, sorviLoaded);
  // The fades of the way round: out in 33 frames, in in 17.
  const std::vector<std::string> events = Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "fade out"), 2);
  EXPECT_EQ(FrameOf("faded") - FrameOf("fade in"), 17u);
}

TEST_F(DirectorScenes, WithSoundEveryBlockKeepsItsPaceAndEachVoiceIsAskedForInItsFirstState) {
  // Each block on its own, started a little before it (under the sanitizers
  // the last, the shortest).
  const struct {
    int32_t from;
    std::vector<int32_t> blocks;
  } scenes[] = {{100, {106, 201}}, {300, {303}}, {1300, {1302}}};
  for (const auto& s : scenes) {
    if (testsupport::kSanitized && s.from != 1300) continue;
    SCOPED_TRACE("scene " + std::to_string(s.from));
    Restart({});
    Put();
    CMainWnd& w = From(s.from);
    ASSERT_TRUE(StepUntilIn(w, s.blocks.back() + 7)) << w.director().state;
    ASSERT_TRUE(w.soundEnabled());
    for (int32_t first : s.blocks) {
      const SpeechCase& c = *std::find_if(std::begin(kSpeeches), std::end(kSpeeches), [&](const SpeechCase& k) { return k.first == first; });
      EXPECT_EQ(Acted(first + 1) - Acted(first), static_cast<uint64_t>(33 + c.hold));
      EXPECT_EQ(Acted(first + 6) - Acted(first), static_cast<uint64_t>(c.whole));
    }
  }
  // The voices were asked for in the steps of their blocks' first states.
  const std::vector<std::string> lines = TraceLines();
  const uint64_t frame = Acted(1302);
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [&](const std::string& l) {
                           std::istringstream in(l);
                           uint64_t ms = 0, f = 0;
                           std::string rest;
                           in >> ms >> f;
                           std::getline(in, rest);
                           return f == frame && rest == " play kuvo_1.wav";
                         }),
            lines.end());
}

TEST_F(DirectorScenes, TheFinaleDrawsIntoTheBackgroundAndTheNextPassLoadsItAgain) {
  Put();
  CMainWnd& w = From(1300);
  ASSERT_TRUE(StepUntilIn(w, 1311)) << w.director().state;
  EXPECT_TRUE(w.director().drawsIntoBackground);
  EXPECT_EQ(w.mainAnimator().destination(), &w.background());
  EXPECT_FALSE(w.director().mainShown);
  ASSERT_TRUE(StepUntilIn(w, 1));
  EXPECT_FALSE(w.director().drawsIntoBackground);
  ASSERT_TRUE(StepUntilIn(w, 101));
  // Round again: the background loaded anew, the first sheet's figure canvas drawn into.
  EXPECT_EQ(w.mainAnimator().destination(), &w.mainFigure());
  EXPECT_EQ(w.background().At(17, 300), ovttest::BackgroundPixel(17, 300));
  const std::vector<std::string> events = Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "play kuvo_.wav"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "play op3.wav"), 1);  // the music is never started again
  EXPECT_EQ(std::count(events.begin(), events.end(), "load opbg.gp0"), 2);
  EXPECT_EQ(Acted(1312) - Acted(1311), 48u);
  EXPECT_EQ(FrameOf("faded") - FrameOf("fade in"), 17u);
}

TEST_F(DirectorScenes, ThePickUpClearsOnlyWhatLiesInsideTheSecondCanvas) {
  const struct {
    int32_t w, h;
    int32_t clearedW, clearedH;  // of the 24 x 24 from column 198, row 348
  } cases[] = {{280, 376, 24, 24}, {208, 360, 10, 12}, {190, 300, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Restart({});
    Put();
    // The scene's sheets loaded, then straight past the first heroine's words.
    CMainWnd& w = From(500);
    ASSERT_TRUE(StepUntilIn(w, 501));
    w.director().state = 509;
    ASSERT_TRUE(StepUntilIn(w, 602));
    formats::OpeningCanvas& second = w.secondFigure();
    ASSERT_TRUE(second.Resize(c.w, c.h));
    std::fill(second.Buffer().begin(), second.Buffer().end(), uint8_t{9});
    ASSERT_TRUE(StepUntilLeft(w, 602));
    for (int32_t y = 0; y < c.h; ++y)
      for (int32_t x = 0; x < c.w; ++x) {
        const bool cleared = x >= 198 && x < 198 + c.clearedW && y >= 348 && y < 348 + c.clearedH;
        ASSERT_EQ(second.At(x, y), cleared ? 0 : 9) << x << "," << y;
      }
    // Nothing past the canvas's own pixels.
    const auto rest = second.Buffer().subspan(second.PixelCount());
    EXPECT_TRUE(std::all_of(rest.begin(), rest.end(), [](uint8_t v) { return v == 9; }));
  }
}

TEST_F(DirectorScenes, TheFreedSecondSheetIsLetGoByItsAnimator) {
  Put();
  CMainWnd& w = From(500);
  ASSERT_TRUE(StepUntilIn(w, 501));
  ASSERT_NE(w.secondSheet(), nullptr);
  EXPECT_EQ(w.secondAnimator().source(), w.secondSheet());
  // Straight to the last heroine of the scene: she walks off, the sheet goes.
  w.director().state = 613;
  ASSERT_TRUE(StepUntilIn(w, 700));
  EXPECT_EQ(w.secondSheet(), nullptr);
  EXPECT_EQ(w.secondAnimator().source(), nullptr);
  // A track run now draws nothing and reads nothing freed.
  w.secondAnimator().StartTrack(0);
  w.secondAnimator().Step();
  ASSERT_TRUE(StepUntilIn(w, 701));
  EXPECT_EQ(w.secondAnimator().source(), &w.sheet());
}

TEST_F(DirectorScenes, WhatAScenesLoadsIsMissingOrBrokenTheBoxEndsIt) {
  const struct {
    int32_t from;
    const char* entry;
    bool broken;  // present but not a script
  } cases[] = {{100, "dolineza.gp0", false}, {100, "nezaimg.gp0", false}, {300, "pulka.a", true},
               {500, "casusev.gp0", false},  {1100, "eotaze2.a", false},  {1300, "kuvo.a", true}};
  for (const auto& c : cases) {
    if (testsupport::kSanitized && c.from != 100 && c.from != 1300) continue;
    SCOPED_TRACE(c.entry);
    Restart({});
    Put(Archive({{c.entry, c.broken ? std::optional<std::vector<uint8_t>>(std::vector<uint8_t>(7, 1)) : std::nullopt}}));
    CMainWnd& w = From(c.from);
    StepUntilIn(w, -1, 3000);
    EXPECT_FALSE(w.playing());
    ASSERT_EQ(P().boxLog().size(), 1u);
    EXPECT_EQ(P().boxLog()[0].text, std::string("ovt.arc が壊れています\n") + c.entry);
  }
}

}  // namespace
}  // namespace opening
