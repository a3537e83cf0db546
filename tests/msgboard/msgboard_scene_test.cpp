// The message-board scene tick by tick: where the figures stand for texts of
// every length, the timing of a pass, the second row, the carriers, the
// layers against a fresh composition, texts that end badly, the preview, and
// a face that cannot be made.
#include <algorithm>
#include <set>
#include <vector>

#include "tests/msgboard/msgboard_fixture.h"
#include "tests/support/layers.h"

namespace msgboard::testing {
namespace {

using saverhost::kSlotFree;

// Ticks until every position of the text stands holding its sign.
bool AllStanding(MsgboardTest& t, int limit = 6000) {
  return t.TickUntil([&] { return t.scene->sequence() == kHolding; }, limit);
}

TEST_F(MsgboardTest, PositionsLineUpInOneRowOrTwo) {
  const struct {
    int w, h;
    std::string text;
    std::vector<int> centres;  // x of each position
    int secondRow;
  } cases[] = {
      {640, 480, "ABCDE", {152, 232, 312, 392, 472}, -1},
      {640, 480, "1234567", {72, 152, 232, 312, 392, 472, 552}, -1},
      {640, 480, "12345678", {72, 152, 232, 312, 392, 472, 552, 312}, 7},
      {640, 480, "ただいま、出かけています！", {72, 152, 232, 312, 392, 472, 552, 112, 192, 272, 352, 432, 512}, 7},
      {1280, 1024, "ただいま、出かけています！", {152, 232, 312, 392, 472, 552, 632, 712, 792, 872, 952, 1032, 1112}, -1},
      {640, 480, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", {72, 152, 232, 312, 392, 472, 552, 112, 192, 272, 352, 432, 512}, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " at " + std::to_string(c.w));
    Run(c.w, c.h, c.text);
    ASSERT_EQ(scene->characters(), static_cast<int>(c.centres.size()));
    EXPECT_EQ(scene->secondRowFirst(), c.secondRow);
    for (size_t k = 0; k < c.centres.size(); ++k) EXPECT_EQ(scene->position(static_cast<int>(k)).targetX, c.centres[k]) << k;
  }
}

// Seed 2050 (the sum of the fields of 2024-05-01 10:00:07): the layout's
// draw is the first, at tick 0.
TEST_F(MsgboardTest, TheRowsHeightComesFromTheSeed) {
  Run(640, 480, "ABCDE");
  for (int k = 0; k < 5; ++k) EXPECT_EQ(scene->position(k).targetY, 340);
  Run(640, 480, "12345678");
  for (int k = 0; k < 8; ++k) EXPECT_EQ(scene->position(k).targetY, k < 7 ? 168 : 376) << k;
}

// The signs stand where the positions are: the 48 x 48 square with its left
// edge 24 left of the centre and its top 8 (or 7) below it, showing the
// character's ink on the sign's face.
TEST_F(MsgboardTest, SignsStandOnTheirTargets) {
  Run(640, 480, "ABCDE");
  ASSERT_TRUE(AllStanding(*this));
  const std::vector<int> lefts = {128, 208, 288, 368, 448};
  for (int k = 0; k < 5; ++k) {
    const auto& p = scene->position(k);
    EXPECT_EQ(p.targetX - 24, lefts[k]);
    int ink = 0, top = -1;
    for (int dy : {8, 7}) {
      bool all = true;
      int n = 0;
      for (int y = 0; y < kSignSize && all; ++y)
        for (int x = 0; x < kSignSize; ++x) {
          const uint8_t v = *formats::PixelAddress(scene->backBuffer(), p.targetX - 24 + x, p.targetY + dy + y);
          if (v != kSignInk && v != kSignFace) all = false;
          n += v == kSignInk;
        }
      if (all) {
        top = dy;
        ink = n;
      }
    }
    EXPECT_TRUE(top == 8 || top == 7) << k;
    EXPECT_GT(ink, 30) << k;
  }
}

TEST_F(MsgboardTest, APassOfFiveCharactersKeepsItsTime) {
  Run(640, 480, "ABCDE");
  std::vector<long> entrances, exits;
  long allStand = -1, holdEnd = -1;
  int sequence = scene->sequence();
  std::vector<int> states(5);
  for (int k = 0; k < 5; ++k) states[k] = scene->position(k).state;
  for (long t = 1; t < 3000 && scene->sequence() != kLayout; ++t) {
    scene->Tick();
    for (int k = 0; k < 5; ++k) {
      const int s = scene->position(k).state;
      if (s != states[k] && states[k] == 0) entrances.push_back(t);
      if (s != states[k] && states[k] == kFinished && s >= 5000) exits.push_back(t);
      states[k] = s;
    }
    if (scene->sequence() != sequence) {
      if (scene->sequence() == kHolding) allStand = t;
      if (scene->sequence() == kFirstExit) holdEnd = t;
      sequence = scene->sequence();
    }
  }
  // The first entrance starts at once (its first step comes after the fade).
  ASSERT_EQ(entrances.size(), 4u);  // positions 1 .. 4
  for (size_t i = 1; i < entrances.size(); ++i) EXPECT_EQ(entrances[i] - entrances[i - 1], 44) << i;
  EXPECT_NEAR(allStand * 0.03, 16.2, 0.1);
  EXPECT_NEAR(holdEnd - allStand, 244, 2);
  ASSERT_EQ(exits.size(), 5u);
  EXPECT_NEAR(exits[0] * 0.03, 23.6, 0.1);
  for (size_t i = 1; i < exits.size(); ++i) EXPECT_EQ(exits[i] - exits[i - 1], 164) << i;
  EXPECT_EQ(scene->sequence(), kLayout);
}

TEST_F(MsgboardTest, ThirteenDifferentGirlsStandByAboutThirtySevenSeconds) {
  Run(640, 480, "ただいま、出かけています！");
  ASSERT_TRUE(AllStanding(*this));
  EXPECT_NEAR(ticks * 0.03, 37.7, 0.1);
  std::set<int> carriers;
  for (int k = 0; k < 13; ++k) carriers.insert(scene->position(k).carrier);
  EXPECT_EQ(carriers.size(), 13u);
  // The next pass chooses again.
  ASSERT_TRUE(TickUntil([&] { return scene->sequence() == kLayout; }, 5000));
  ASSERT_TRUE(TickUntil([&] { return scene->position(12).carrier >= 0; }, 5000));
  carriers.clear();
  for (int k = 0; k < 13; ++k) carriers.insert(scene->position(k).carrier);
  EXPECT_EQ(carriers.size(), 13u);
}

// The first figure of the second row waits until the last of the first has
// stood up, and starts on the first timer run after that.
TEST_F(MsgboardTest, TheSecondRowStartsOnceTheFirstStands) {
  for (const char* text : {"12345678", "ABCDEFGHIJKLM"}) {
    SCOPED_TRACE(text);
    Run(640, 480, text);
    ASSERT_EQ(scene->secondRowFirst(), 7);
    ASSERT_TRUE(TickUntil([&] { return scene->position(6).state == kFinished && scene->position(6).carrier >= 0; }, 4000));
    const long stood = ticks;
    ASSERT_TRUE(TickUntil([&] { return scene->position(7).state != 0; }, 500)) << "the eighth never starts";
    EXPECT_LE(ticks - stood, 4);
  }
}

// A whole pass with the layers compared to a fresh composition of the frames.
// How often the pass compares the layers with a fresh composition (in
// ticks): less often under the sanitizers.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kCheckScale = 4;
#else
constexpr int kCheckScale = 1;
#endif

TEST_F(MsgboardTest, LayersStayAFreshCompositionThroughAPass) {
  Run(640, 480, "ただいま、出かけています！");
  bool restarted = false;
  for (long t = 0; t < 4000 && !restarted; ++t) {
    scene->Tick();
    restarted = t > 100 && scene->sequence() == kLayout;
    if (t % (3 * kCheckScale) == 0 || restarted) {
      std::string d = testsupport::LayersDiffer(*scene);
      ASSERT_EQ(d, "") << "tick " << t << " sequence " << scene->sequence();
    }
  }
  EXPECT_TRUE(restarted);
}

// Texts that end or go on badly: counted and drawn without reading past
// their end; a character without a form leaves its sign blank.
TEST_F(MsgboardTest, TextsThatEndBadly) {
  std::string mixed = "A";
  mixed += platform::machine::sjis::FromUtf8Lossy("伝");
  mixed += "b\xb1";
  mixed += platform::machine::sjis::FromUtf8Lossy("言");
  const struct {
    std::string bytes;
    int characters;
  } cases[] = {
      {"AB\x82", 3},                             // a lone lead byte at the end
      {std::string("\x82\x20") + "C", 2},        // a lead byte with an invalid trail
      {std::string(300, 'x'), 13},               // cut to 255 bytes when read, 13 shown
      {std::string(254, 'y') + "\x93\x60", 13},  // cut inside a character by the read
      {mixed, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    MakePlatform(640, 480);
    host->machine().ini().WriteString(IniFile(), kStringSection, kMessageKey, c.bytes);
    ASSERT_TRUE(Open());
    EXPECT_EQ(scene->characters(), c.characters);
    EXPECT_TRUE(AllStanding(*this, 8000));
  }
}

TEST_F(MsgboardTest, PreviewShowsItsColoursAtOnceAndStaysInItsWindow) {
  MakePlatform(640, 480);
  ASSERT_TRUE(Open(true));
  EXPECT_FALSE(scene->display().IsPaletteFading());
  EXPECT_EQ(scene->slot(0).script.data(), kScripts[kPreviewScript].data());
  std::set<int> drawn;
  int lit = 0;
  for (int t = 0; t < 800; ++t) {
    scene->Tick();
    drawn.insert(scene->slot(0).pattern);
    // The preview erases nothing: a stray frame stays, and is found at the next look.
    if (t % 10 != 0) continue;
    for (int y = 0; y < scene->backBuffer().height; y += 2)
      for (int x = 0; x < scene->backBuffer().stride; x += 2) {
        const uint8_t v = *formats::PixelAddress(scene->backBuffer(), x, y);
        if (x >= 152 || y >= 112) {
          ASSERT_EQ(v, 1) << x << "," << y;
        }
        lit += v > 1;
      }
  }
  EXPECT_EQ(drawn.size(), static_cast<size_t>(kPreviewPatternCount));
  EXPECT_GT(lit, 1000);
}

// Without a face for the signs the saver says so and does not start.
TEST_F(MsgboardTest, NoFaceNoScene) {
  MakePlatform(640, 480);
  host->UseFontFolders({root + "/no-fonts"});
  EXPECT_FALSE(Open());
  EXPECT_EQ(scene->ready, 0);
  ASSERT_EQ(host->boxLog().size(), 1u);
  EXPECT_EQ(host->boxLog()[0].text, "指定ﾌｫﾝﾄの作成に失敗しました");
  EXPECT_EQ(host->boxLog()[0].caption, "ルナテラ伝言板");
  // The whole program ends after its box, as a saver that cannot start.
  MakePlatform(640, 480);
  host->UseFontFolders({});
  EXPECT_EQ(saverhost::SaverMain(*host, {"msgboard", "/s"}, MsgboardSaverInfo()), 1);
  EXPECT_EQ(host->boxLog().size(), 1u);
}

}  // namespace
}  // namespace msgboard::testing
