// Runs the built arctool and gp8tool as a user would.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>

#include <sys/wait.h>
#include <zlib.h>
#include <unistd.h>

#include "formats/gp8.h"
#include "platform/png/png_io.h"
#include "tools/arctool/arc_pack.h"
#include "tests/support/processes.h"
#include "tests/support/raw_archive.h"
#include "tests/support/tool_run.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Result;
using testsupport::Slurp;
using ToolRun = testsupport::ToolRun;

// The names come back upper-cased, and "twelve.bytes" uses the full 12 characters. The 70000-byte
// entry holds seeded random bytes, and "EMPTY" has zero length.
TEST_F(ToolRun, ArchiveOfAFolderRoundTrips) {
  const fs::path in = dir_ / "in";
  fs::create_directories(in);
  std::mt19937 rng(1);
  std::string binary(70000, '\0');
  // Only the low byte of each 32-bit random value is kept.
  for (char& c : binary) c = static_cast<char>(rng());
  const std::map<std::string, std::string> files = {
      {"pre.gp8", "picture"}, {"abcdefgh.txt", "text"}, {"twelve.bytes", binary}, {"EMPTY", ""}};
  for (const auto& [name, bytes] : files) Write(in / name, bytes);

  const std::string archive = (dir_ / "test.arc").string();
  Result create = Run("arctool", {"create", archive, in.string()});
  ASSERT_EQ(create.status, 0) << create.err;

  Result list = Run("arctool", {"list", archive});
  ASSERT_EQ(list.status, 0) << list.err;
  // The trailing space makes each name match only as a whole word in the listing, not as the start
  // of a longer name.
  for (const char* line : {"PRE.GP8 ", "ABCDEFGH.TXT ", "TWELVE.BYTES ", "EMPTY "}) {
    EXPECT_NE(list.out.find(line), std::string::npos) << line << " not in\n" << list.out;
  }
  EXPECT_NE(list.out.find(" 70000 "), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("4 entries"), std::string::npos) << list.out;

  Result verify = Run("arctool", {"verify", archive});
  EXPECT_EQ(verify.status, 0) << verify.err;

  const fs::path out = dir_ / "out";
  Result extract = Run("arctool", {"extract", archive, "-C", out.string()});
  ASSERT_EQ(extract.status, 0) << extract.err;
  size_t extracted = 0;
  // Counting what lands in the folder catches any extra or stray file that extract might write.
  for (const fs::directory_entry& e : fs::directory_iterator(out)) {
    (void)e;
    ++extracted;
  }
  EXPECT_EQ(extracted, files.size());
  for (const auto& [name, bytes] : files) {
    std::string stored = name;
    // Upper-casing each name gives the stored name, which is what extract writes to disk.
    for (char& c : stored) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(Slurp(out / stored), bytes) << stored;
  }

  // One entry by its lower-case name.
  const fs::path one = dir_ / "one";
  // A lower-case request must find the upper-case stored entry, and only that entry is written.
  Result named = Run("arctool", {"extract", archive, "-C", one.string(), "pre.gp8"});
  ASSERT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(Slurp(one / "PRE.GP8"), "picture");
  EXPECT_FALSE(fs::exists(one / "EMPTY"));
}

TEST_F(ToolRun, ArchiveToolRefusesBadInputClearly) {
  Write(dir_ / "thirteen.char", "x");
  const std::string archive = (dir_ / "t.arc").string();
  Result too_long = Run("arctool", {"create", archive, (dir_ / "thirteen.char").string()});
  EXPECT_EQ(too_long.status, 1);
  EXPECT_NE(too_long.err.find("at most 12"), std::string::npos) << too_long.err;
  // The refused create must not leave a partial archive behind.
  EXPECT_FALSE(fs::exists(archive));

  Write(dir_ / "a.bin", std::string(100, 'a'));
  ASSERT_EQ(Run("arctool", {"create", archive, (dir_ / "a.bin").string()}).status, 0);
  std::string bytes = Slurp(archive);
  // Dropping the last byte leaves the 100-byte entry one byte short, and both verify and extract
  // must report it.
  Write(archive, bytes.substr(0, bytes.size() - 1));  // the entry now passes the end
  Result verify = Run("arctool", {"verify", archive});
  EXPECT_EQ(verify.status, 1);
  EXPECT_NE(verify.err.find("passes the end"), std::string::npos) << verify.err;
  Result extract = Run("arctool", {"extract", archive, "-C", (dir_ / "x").string(), "A.BIN"});
  EXPECT_EQ(extract.status, 1);
  EXPECT_NE(extract.err.find("passes the end"), std::string::npos) << extract.err;

  // The first four bytes claim a count far larger than the file could hold.
  Write(dir_ / "garbage.arc", "\xff\xff\xff\x7f garbage");
  Result list = Run("arctool", {"list", (dir_ / "garbage.arc").string()});
  EXPECT_EQ(list.status, 1);
  EXPECT_NE(list.err.find("entry count"), std::string::npos) << list.err;

  Result missing = Run("arctool", {"list", (dir_ / "missing.arc").string()});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("cannot open"), std::string::npos) << missing.err;

  // An unknown command is a usage error, status 2, which sets it apart from status 1 for bad
  // input.
  EXPECT_EQ(Run("arctool", {"unpack", archive}).status, 2);
}

TEST_F(ToolRun, BothToolsExplainThemselves) {
  for (const char* tool : {"arctool", "gp8tool"}) {
    Result help = Run(tool, {"--help"});
    // Help asked for succeeds on standard output, while no arguments at all fails with status 2
    // and the usage on standard error.
    EXPECT_EQ(help.status, 0) << tool;
    EXPECT_NE(help.out.find("usage:"), std::string::npos) << help.out;
    Result none = Run(tool, {});
    EXPECT_EQ(none.status, 2) << tool;
    EXPECT_NE(none.err.find("usage:"), std::string::npos) << none.err;
  }
}

TEST_F(ToolRun, IndexedPngRoundTripsThroughAPicture) {
  pngio::Image image;
  image.width = 37;
  image.height = 23;
  image.indexed = true;
  std::mt19937 rng(2);
  for (int i = 0; i < 16; ++i) {
    image.palette.push_back({static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng())});
  }
  // Every pixel is below 16, so each one names one of the 16 palette colours.
  for (uint32_t i = 0; i < image.width * image.height; ++i) image.pixels.push_back(static_cast<uint8_t>(rng() % 16));
  const std::string png = (dir_ / "in.png").string(), gp8 = (dir_ / "pic.gp8").string(),
                    back = (dir_ / "back.png").string();
  std::string error;
  ASSERT_TRUE(pngio::WriteIndexed(png, image, &error)) << error;

  // The negative y position is passed through and must show up in the info output.
  Result from = Run("gp8tool", {"frompng", png, gp8, "--x", "3", "--y", "-2"});
  ASSERT_EQ(from.status, 0) << from.err;
  Result info = Run("gp8tool", {"info", gp8});
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("position   3, -2"), std::string::npos) << info.out;
  // A width of 37 is reported with rows of 40 bytes, so rows are stored padded.
  EXPECT_NE(info.out.find("size       37 x 23 (rows of 40 bytes)"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("16 of the palette's 256 used"), std::string::npos) << info.out;

  Result to = Run("gp8tool", {"topng", gp8, back});
  ASSERT_EQ(to.status, 0) << to.err;
  pngio::Image result;
  ASSERT_TRUE(pngio::Read(back, result, &error)) << error;
  EXPECT_TRUE(result.indexed);
  EXPECT_EQ(result.width, image.width);
  EXPECT_EQ(result.height, image.height);
  EXPECT_EQ(result.pixels, image.pixels);
  // The picture always carries 256 colours. Only the first 16 must match the source, and the rest
  // are not checked.
  ASSERT_EQ(result.palette.size(), 256u);
  EXPECT_TRUE(std::equal(image.palette.begin(), image.palette.end(), result.palette.begin()));
}

TEST_F(ToolRun, PictureToolRefusesBadInputClearly) {
  const std::string rgb = (dir_ / "rgb.png").string();
  const uint32_t pixels[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  std::string error;
  ASSERT_TRUE(pngio::WriteRgb(rgb, 2, 2, pixels, &error)) << error;
  Result from = Run("gp8tool", {"frompng", rgb, (dir_ / "x.gp8").string()});
  EXPECT_EQ(from.status, 1);
  EXPECT_NE(from.err.find("not an indexed"), std::string::npos) << from.err;

  // A picture whose pixel data is cut short.
  pngio::Image image{8, 8, true, {{1, 2, 3}}, std::vector<uint8_t>(64, 0)};
  for (size_t i = 0; i < 64; ++i) image.pixels[i] = static_cast<uint8_t>(i % 2);
  image.palette.push_back({4, 5, 6});
  const std::string png = (dir_ / "in.png").string(), gp8 = (dir_ / "pic.gp8").string();
  ASSERT_TRUE(pngio::WriteIndexed(png, image, &error)) << error;
  ASSERT_EQ(Run("gp8tool", {"frompng", png, gp8}).status, 0);
  std::string bytes = Slurp(gp8);
  // Cutting two bytes from the end shortens the pixel data, and both topng and info must report
  // it.
  Write(gp8, bytes.substr(0, bytes.size() - 2));
  for (const char* command : {"topng", "info"}) {
    Result r = command == std::string("info") ? Run("gp8tool", {command, gp8})
                                              : Run("gp8tool", {command, gp8, (dir_ / "o.png").string()});
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_NE(r.err.find("damaged picture: pixel data ends after"), std::string::npos) << r.err;
  }
  Write(gp8, "short");
  Result tiny = Run("gp8tool", {"info", gp8});
  EXPECT_EQ(tiny.status, 1);
  EXPECT_NE(tiny.err.find("shorter than its header"), std::string::npos) << tiny.err;

  // An out-of-range position is rejected as a usage error with status 2.
  EXPECT_EQ(Run("gp8tool", {"frompng", png, gp8, "--x", "40000"}).status, 2);
}

// The PNG file with its palette cut to `colours` entries (pixels may then
// name colours it does not have, which the PNG writer refuses to make).
std::string CutPalette(const std::string& png, size_t colours) {
  std::string out = png.substr(0, 8);
  // The loop walks PNG chunks after the 8-byte signature: a 4-byte big-endian length, a type, the
  // data and a 4-byte CRC, which is why it needs at least 12 bytes. It stops when fewer remain.
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = static_cast<uint8_t>(png[at]) << 24 | static_cast<uint8_t>(png[at + 1]) << 16 |
                            static_cast<uint8_t>(png[at + 2]) << 8 | static_cast<uint8_t>(png[at + 3]);
    std::string type = png.substr(at + 4, 4), data = png.substr(at + 8, length);
    if (type == "PLTE") data.resize(3 * colours);
    const std::string body = type + data;
    // The CRC over type plus data is recomputed with zlib so that a reader rejects the picture for
    // its pixels and not for a bad checksum.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    auto put32 = [&](uint32_t v) {
      for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift);
    };
    put32(static_cast<uint32_t>(data.size()));
    out += body;
    put32(static_cast<uint32_t>(crc));
    at += 12 + length;
  }
  return out;
}

// Faults of the tools' input and output: each is refused with a message that
// names what is wrong, and no file is left half written or written through a
// link in the folder an archive is taken out into.
TEST_F(ToolRun, FaultsAreNamedAndLeaveNothingHalfDone) {
  std::string error;
  const std::string d = dir_.string();
  // A one-colour indexed picture and a picture of it.
  pngio::Image one{4, 2, true, {{9, 9, 9}}, std::vector<uint8_t>(8, 0)};
  ASSERT_TRUE(pngio::WriteIndexed(d + "/one.png", one, &error)) << error;
  ASSERT_EQ(Run("gp8tool", {"frompng", d + "/one.png", d + "/one.gp8"}).status, 0);
  const std::string picture = Slurp(dir_ / "one.gp8");
  struct Case {
    std::string what;
    std::function<void()> make;
    std::string command;  // for the shell, in the test's folder
    int status;
    const char* says;  // a part of standard error
    std::function<bool()> after = nullptr;
  };
  // An archive of `file` taken out into a folder where `file` is a link to a
  // file outside: the link is replaced, the file outside stays.
  auto overALink = [&](const char* create, const char* extract, const std::string& file, const std::string& archive) {
    // The plain archive stores "HELLO.TXT" upper-case, while the ovt variant keeps "hello.txt" as
    // given, so the link must carry the name extract will write.
    const fs::path folder = dir_ / (std::string(extract) + "-out"), victim = dir_ / (std::string(extract) + "-victim");
    return Case{std::string(extract) + " over a link to a file outside",
                [=, this] {
                  Write(dir_ / file, "hello");
                  Write(victim, "victim");
                  fs::create_directories(folder);
                  fs::create_symlink(victim, folder / file);
                  ASSERT_EQ(Run("arctool", {create, d + "/" + archive, d + "/" + file}).status, 0);
                },
                "arctool " + std::string(extract) + " " + archive + " -C " + folder.string(), 0, "",
                [=, this] {
                  return Slurp(victim) == "victim" && !fs::is_symlink(folder / file) && Slurp(folder / file) == "hello";
                }};
  };
  const Case cases[] = {
      overALink("create", "extract", "HELLO.TXT", "good.arc"),
      overALink("ovt-create", "ovt-extract", "hello.txt", "ovt.arc"),
      {"verify: names extract refuses",
       [&] { Write(dir_ / "evil.arc", testsupport::BuildArchive({{"../../EVIL", "x"}, {"..", "y"}})); },
       "arctool verify evil.arc", 1, "entry #1 ..: cannot store \"..\": not a file name; extract refuses it"},
      {"verify: the other name",
       [&] { Write(dir_ / "evil.arc", testsupport::BuildArchive({{"../../EVIL", "x"}})); }, "arctool verify evil.arc",
       1, "names are printable ASCII without spaces or slashes; extract refuses it"},
      {"puzzle archive of one file twice", [&] { Write(dir_ / "X.bmp", "x"); },
       "arctool puzzle-create t.arc X.bmp X.bmp", 1, "X.bmp is given twice"},
      {"a pixel past the palette",
       [&] {
         pngio::Image bad = one;
         bad.palette.resize(256);
         // Index 5 in a 4-wide image is x 1, y 1. The palette is widened to 256 so the PNG writer
         // accepts colour 200, and CutPalette then trims it to 1.
         bad.pixels[5] = 200;
         ASSERT_TRUE(pngio::WriteIndexed(d + "/bad.png", bad, &error)) << error;
         Write(dir_ / "bad1.png", CutPalette(Slurp(dir_ / "bad.png"), 1));
       },
       "gp8tool frompng bad1.png out.gp8", 1, "bad1.png: the pixel at 1, 1 is colour 200, but the palette has 1 colours",
       [&] { return !fs::exists(dir_ / "out.gp8"); }},
      {"bytes after the picture", [&] { Write(dir_ / "tail.gp8", picture + std::string(100000, '\x55')); },
       "gp8tool info tail.gp8", 1, "100000 bytes follow the end of the pixel stream"},
      {"a picture no pixel wide",
       [&] {
         std::string zero = picture;
         // The expected message "0 x 2" shows these two bytes hold the width. Keeping only
         // kGp8PixelsOffset bytes leaves just the header.
         zero[4] = zero[5] = 0;
         Write(dir_ / "zero.gp8", zero.substr(0, formats::kGp8PixelsOffset));
         // An existing output file that must survive the refused conversion.
         Write(dir_ / "OUT.png", "keep");
       },
       "gp8tool topng zero.gp8 OUT.png", 1, "zero.gp8: the picture is 0 x 2 pixels",
       [&] { return Slurp(dir_ / "OUT.png") == "keep"; }},
      {"a PNG cut inside its pixels",
       [&] {
         const std::string png = Slurp(dir_ / "one.png");
         Write(dir_ / "cut.png", png.substr(0, png.size() - 20));
       },
       "gp8tool frompng cut.png out.gp8", 1, "cut.png: ", [&] { return !fs::exists(dir_ / "out.gp8"); }},
      {"a picture to a full disk", nullptr, "gp8tool topng one.gp8 /dev/full", 1,
       "cannot write /dev/full: No space left on device"},
      {"an archive to a full disk", [&] { Write(dir_ / "A.BIN", "a"); }, "arctool create /dev/full A.BIN", 1,
       "cannot write /dev/full: No space left on device"},
      {"a listing to a full disk", nullptr, "arctool list good.arc > /dev/full", 1, "cannot write standard output"},
      {"a description to a full disk", nullptr, "gp8tool info one.gp8 > /dev/full", 1,
       "cannot write standard output"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.make) c.make();
    testsupport::CommandResult r =
        testsupport::RunCommand("cd " + testsupport::Quoted(d) + " && " + (bin_ / "").string() + c.command);
    EXPECT_EQ(r.status, c.status) << r.err;
    // The link cases expect an empty message, which any standard error output contains.
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    if (c.after) {
      EXPECT_TRUE(c.after());
    }
  }
}

}  // namespace
