/*
 * Checks the packed-archive reader against archives built byte by byte. The layout is a 4-byte
 * little-endian entry count, then a 20-byte directory record per entry, then the entries' data.
 * Each record holds a 12-byte name, a 4-byte size and a 4-byte offset, each XORed with its own
 * mask. Most tests hand such bytes to PackedArchive through a MemoryFile or a FailingFile, then
 * read entries by name with ReadEntry or by position with EntryAt and ReadEntryAt. Lookups are
 * checked for case folding, unterminated 12-byte names, duplicates and misses. Opening and reading
 * are checked against counts, sizes and offsets the file cannot hold, and the packer must
 * reproduce the hand-made bytes exactly.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "formats/arc_masks.h"
#include "formats/archive.h"
#include "tools/arctool/arc_pack.h"

namespace saverhost {
namespace {

// One directory record plus its data; a name shorter than 12 bytes is zero-padded, and a longer
// one has only its first 12 bytes stored.
struct RawEntry {
  std::string name;  // stored as is (up to 12 bytes)
  std::vector<uint8_t> data;
  // When set, the directory claims these instead of the real place and size.
  std::optional<uint32_t> size, offset;
};

// Writes `v` little-endian into four bytes that must already exist at `at`; it never grows `out`.
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// An archive laid out byte by byte here, with the masks applied by hand, so
// that the reader is checked against the file format rather than against the packer.
std::vector<uint8_t> HandMadeArchive(const std::vector<RawEntry>& entries) {
  // The whole directory is zero-sized up front, so out.size() is always the place where the next
  // entry's data lands. With two entries, the first entry's data starts at 4 + 40 = 44.
  std::vector<uint8_t> out(4 + 20 * entries.size(), 0);
  Put32(out, 0, static_cast<uint32_t>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    const RawEntry& e = entries[i];
    const size_t at = 4 + 20 * i;
    for (size_t k = 0; k < 12; ++k) {
      uint8_t plain = k < e.name.size() ? static_cast<uint8_t>(e.name[k]) : 0;
      out[at + k] = plain ^ formats::kArcNameMask;
    }
    // The masks are applied to the claimed values, so an override in RawEntry is stored as plainly
    // as a real size or offset.
    Put32(out, at + 12, e.size.value_or(static_cast<uint32_t>(e.data.size())) ^ formats::kArcSizeMask);
    Put32(out, at + 16, e.offset.value_or(static_cast<uint32_t>(out.size())) ^ formats::kArcOffsetMask);
    out.insert(out.end(), e.data.begin(), e.data.end());
  }
  return out;
}

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

formats::PackedArchive Open(std::vector<uint8_t> bytes) { return formats::PackedArchive(std::make_unique<formats::MemoryFile>(std::move(bytes))); }

std::string ReadText(formats::PackedArchive& archive, std::string_view name) {
  std::vector<uint8_t> data;
  if (!archive.ReadEntry(name, data)) return "<missing>";
  return {data.begin(), data.end()};
}

// Every test built on this fixture reads the same six-entry archive, which includes a duplicate
// name and two names of 11 and 12 bytes.
class ArchiveLookup : public testing::Test {
 protected:
  formats::PackedArchive archive_ = Open(HandMadeArchive({
      {"PRE.GP8", Bytes("pre"), {}, {}},
      {"ABCDEFGHIJKL", Bytes("twelve"), {}, {}},
      {"DUP.BIN", Bytes("first"), {}, {}},
      {"ABCDEFGHIJK", Bytes("eleven"), {}, {}},
      {"DUP.BIN", Bytes("second"), {}, {}},
      {"\x83\x61.BIN", Bytes("two-byte"), {}, {}},  // the second byte of its first character is 'a'
  }));
};

// Lookups match a stored capitalised name against a request in any case, while a lower-case byte
// that follows a two-byte lead byte is kept as given.
TEST_F(ArchiveLookup, FindsEntriesByNameAsLookupsDo) {
  ASSERT_TRUE(archive_.Ready());
  ASSERT_EQ(archive_.Count(), 6u);
  struct Case {
    const char* request;
    const char* content;
  } cases[] = {
      {"pre.gp8", "pre"},              // stored in capitals, asked for in lower case
      {"PRE.GP8", "pre"},              //
      {"abcdefghijkl", "twelve"},      // a 12-byte name has no terminator
      {"ABCDEFGHIJK", "eleven"},       // a prefix of the 12-byte name is another entry
      {"ABCDEFGHIJKLM", "<missing>"},  // longer than any stored name
      {"PRE.GP", "<missing>"},         //
      {"dup.bin", "first"},            // the earlier of two equal names wins
      {"\x83\x61.bin", "two-byte"},    // a two-byte character is never upper-cased
      {"", "<missing>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    EXPECT_EQ(ReadText(archive_, c.request), c.content);
  }
}

TEST_F(ArchiveLookup, LookupsAfterAMissStillSucceed) {
  EXPECT_EQ(ReadText(archive_, "missing.gp8"), "<missing>");
  EXPECT_EQ(ReadText(archive_, "pre.gp8"), "pre");
  EXPECT_EQ(ReadText(archive_, "nothere"), "<missing>");
  EXPECT_EQ(ReadText(archive_, "abcdefghijkl"), "twelve");
}

// The 0xEE fill shows whether the reader wrote beyond the span, or wrote at all when it refused.
TEST_F(ArchiveLookup, ReadsIntoACallerBufferWithinItsCapacity) {
  std::vector<uint8_t> buffer(16, 0xEE);
  size_t size = 0;
  // Exactly the entry's size fits.
  ASSERT_TRUE(archive_.ReadEntry("abcdefghijkl", std::span(buffer).first(6), &size));
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 6), "twelve");
  EXPECT_EQ(buffer[6], 0xEE);

  // One byte less is refused before anything is written.
  std::fill(buffer.begin(), buffer.end(), 0xEE);
  std::string error;
  EXPECT_FALSE(archive_.ReadEntry("abcdefghijkl", std::span(buffer).first(5), &size, &error));
  EXPECT_NE(error.find("room"), std::string::npos) << error;
  EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0xEE; }));
}

// Equal bytes also mean the packer puts each entry's data right after the directory, in the given
// order.
TEST(Archive, PackerWritesTheSameBytesAsTheFormat) {
  std::vector<arcpack::PackEntry> entries = {{"PRE.GP8", Bytes("pre")}, {"ABCDEFGHIJKL", Bytes("twelve")}};
  std::vector<uint8_t> packed;
  std::string error;
  ASSERT_TRUE(arcpack::Pack(entries, &packed, &error)) << error;
  EXPECT_EQ(packed, HandMadeArchive({{"PRE.GP8", Bytes("pre"), {}, {}}, {"ABCDEFGHIJKL", Bytes("twelve"), {}, {}}}));
}

TEST(Archive, PackerRefusesNamesThatCannotBeStored) {
  std::vector<uint8_t> packed;
  std::string error;
  // These refused names run longer than 12 bytes, are empty, hold lower case, or hold a slash or a
  // space; an equal name twice is refused below.
  for (const char* name : {"ABCDEFGHIJKLM", "", "pre.gp8", "A/B", "TWO WORDS"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(arcpack::Pack({{name, {}}}, &packed, &error));
  }
  EXPECT_FALSE(arcpack::Pack({{"SAME", {}}, {"SAME", {}}}, &packed, &error));
}

TEST(Archive, CountZeroOpensAndEveryLookupFails) {
  formats::PackedArchive archive = Open(HandMadeArchive({}));
  ASSERT_TRUE(archive.Ready());
  EXPECT_EQ(archive.Count(), 0u);
  EXPECT_EQ(ReadText(archive, "pre.gp8"), "<missing>");
  EXPECT_EQ(ReadText(archive, ""), "<missing>");
}

// One entry needs 4 + 20 = 24 bytes, so 23 fail. For 0x0CCCCCCD, 20 × count is 0x100000004, which
// wraps to 4 in 32 bits; 4 + 4 would then exactly match the 8-byte file, so the reader must not do
// this sum in 32 bits.
TEST(Archive, RefusesACountTheFileCannotHold) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool ready;
  } cases[] = {
      {"empty file", {}, false},
      {"three bytes", {0, 0, 0}, false},
      {"count 1, 23 bytes", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
      {"count 1, 24 bytes", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
      {"count 0xFFFFFFFF", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, false},
      {"count 0x0CCCCCCD (20 × N wraps 32 bits)", {0xCD, 0xCC, 0xCC, 0x0C, 0, 0, 0, 0}, false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    formats::PackedArchive archive = Open(c.bytes);
    EXPECT_EQ(archive.Ready(), c.ready);
    if (!c.ready) {
      EXPECT_FALSE(archive.OpenError().empty());
      EXPECT_EQ(ReadText(archive, "x"), "<missing>");
    }
  }
}

TEST(Archive, RefusesEntriesPastTheEndOfTheFile) {
  // The directory ends at 104, GOOD sits at 104..107 and LONG at 107..110 in a 110-byte file.
  // LONG's claimed size of 4 reaches 111. WRAP's 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits, which
  // a wrapped sum would accept.
  std::vector<uint8_t> bytes = HandMadeArchive({
      {"GOOD", Bytes("abc"), {}, {}},
      {"LONG", Bytes("abc"), 4, {}},                       // one byte past the end
      {"FAR", {}, 1, 0xFFFFFFFFu},                         // offset past the end
      {"WRAP", {}, 0x20, 0xFFFFFFF0u},                     // offset + size wraps 32 bits
      {"HUGE", {}, 0xFFFFFFFFu, 0},                        // would allocate 4 GiB
  });
  formats::PackedArchive archive = Open(bytes);
  ASSERT_TRUE(archive.Ready());
  EXPECT_EQ(ReadText(archive, "GOOD"), "abc");
  for (const char* name : {"LONG", "FAR", "WRAP", "HUGE"}) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> owned;
    std::string error;
    EXPECT_FALSE(archive.ReadEntry(name, owned, &error));
    EXPECT_NE(error.find("passes the end"), std::string::npos) << error;
    std::vector<uint8_t> room(64);
    // The 64-byte span would hold the claimed sizes of LONG, FAR and WRAP, so only the bounds
    // check can refuse those reads.
    EXPECT_FALSE(archive.ReadEntry(name, std::span(room)));
  }
}

// A device that fails reads from some offset on, though the size says otherwise.
class FailingFile : public formats::RandomAccessFile {
 public:
  FailingFile(std::vector<uint8_t> bytes, uint64_t fail_from) : bytes_(std::move(bytes)), fail_from_(fail_from) {}
  uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(uint64_t offset, std::span<uint8_t> out) override {
    // A read fails when any byte it wants lies at or past fail_from_, while Size() still reports
    // the full length; size checks alone cannot catch the failure.
    if (offset + out.size() > fail_from_) return false;
    std::memcpy(out.data(), bytes_.data() + offset, out.size());
    return true;
  }

 private:
  std::vector<uint8_t> bytes_;
  uint64_t fail_from_;
};

TEST(Archive, AShortReadIsAFailure) {
  std::vector<uint8_t> bytes = HandMadeArchive({{"A", Bytes("first"), {}, {}}, {"B", Bytes("second"), {}, {}}});
  // The file is 55 bytes and failures start at 54. A at 44..49 reads, but B's last byte at 54
  // fails, so B is reported missing.
  formats::PackedArchive archive(std::make_unique<FailingFile>(bytes, bytes.size() - 1));
  ASSERT_TRUE(archive.Ready());
  EXPECT_EQ(ReadText(archive, "A"), "first");
  EXPECT_EQ(ReadText(archive, "B"), "<missing>");

  // A failure from byte 10 on cuts into the 44-byte header and directory, so opening itself fails.
  formats::PackedArchive unreadable_directory(std::make_unique<FailingFile>(bytes, 10));
  EXPECT_FALSE(unreadable_directory.Ready());
}

TEST(Archive, WalksTheDirectoryByIndex) {
  formats::PackedArchive archive = Open(HandMadeArchive({{"A", Bytes("1"), {}, {}}, {"a", Bytes("lower"), {}, {}}}));
  ASSERT_EQ(archive.Count(), 2u);
  // The name "a" is lower-case as stored, and a lookup for "a" is capitalised and finds "A" first.
  EXPECT_EQ(archive.EntryAt(1).Name(), "a");
  std::vector<uint8_t> data;
  // A lower-case stored name is unreachable by lookup but readable by index.
  EXPECT_EQ(ReadText(archive, "a"), "1");
  ASSERT_TRUE(archive.ReadEntryAt(1, data));
  EXPECT_EQ(std::string(data.begin(), data.end()), "lower");
  // An index past the count fails, and EntryAt gives back an empty name rather than stopping.
  EXPECT_FALSE(archive.ReadEntryAt(2, data));
  EXPECT_EQ(archive.EntryAt(2).Name(), "");
}

}  // namespace
}  // namespace saverhost
