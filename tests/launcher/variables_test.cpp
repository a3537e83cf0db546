// The variable block: its initial state, how registers, flags and arrays
// alias its areas, the bounds of every reference, and save files.
#include <gtest/gtest.h>

#include "launcher/saves.h"
#include "launcher/variables.h"
#include "platform/machine/temporary_root.h"
#include "tests/launcher/fakes.h"

namespace launcher {
namespace {

// Fixture that builds a Variables block over an AddressSpace holding a 64-byte zeroed script
// buffer, with a fatal sink that records reports instead of stopping, so each test can read both
// the raw bytes and any errors.
class VariablesTest : public ::testing::Test {
 protected:
  // The script buffer is mapped at kScriptMemoryAddress and the block is then reset, so every test
  // starts from the state that InitialStateAndAddresses checks.
  VariablesTest() : vars_(addresses_, fatal_) {
    addresses_.Map(kScriptMemoryAddress, script_);
    vars_.Reset();
  }
  // Reads 1, 2 or 4 little-endian bytes at a byte offset of the block without going through
  // Variables' accessors, so tests check the real layout and not just that Get matches Set.
  uint32_t At(uint32_t offset, unsigned width) const { return LoadLe(vars_.bytes().data() + offset, width); }

  AddressSpace addresses_;
  // Its size matters: the out-of-range test points a 32-bit array at offset 62, so a 4-byte access
  // ends two bytes past the buffer.
  std::vector<uint8_t> script_ = std::vector<uint8_t>(64, 0);
  testing::RecordingFatal fatal_;
  // Declared after addresses_ and fatal_ so that, by member declaration order, both exist when the
  // constructor hands them to Variables.
  Variables vars_;
};

TEST_F(VariablesTest, InitialStateAndAddresses) {
  // Pairs of system-variable index and expected value after Reset; index n lives at kSys16 + 2n.
  const std::pair<uint32_t, uint32_t> sys16[] = {{0, 3232}, {1, 0},  {3, 0x0F}, {6, 0},   {7, 0},   {8, 640},
                                                 {9, 480},  {12, 0x0102}, {13, 0}, {14, 16}, {15, 16}, {16, 0},
                                                 {17, 16},  {18, 16}, {23, 0},  {24, 0}};
  for (auto [n, v] : sys16) EXPECT_EQ(At(block::kSys16 + 2 * n, 2), v) << "16-bit system variable " << n;
  // The address values designate what they name.
  EXPECT_EQ(addresses_.Resolve(At(block::kWordArray0Address, 4), 2), vars_.bytes().data() + block::kSys16);
  EXPECT_EQ(addresses_.Resolve(vars_.Sys32(kSysBlockAddress), 1), vars_.bytes().data());
  EXPECT_EQ(addresses_.Resolve(vars_.Sys32(kSysScriptAddress) + 5, 1), script_.data() + 5);
  // A 2-byte resolve at block offset 4095 needs byte 4096, one past the 4096-byte block, so the
  // whole range is refused with nullptr rather than cut short.
  EXPECT_EQ(addresses_.Resolve(vars_.Sys32(kSysBlockAddress) + 4095, 2), nullptr);  // straddles the block's end
  // Covers the 128 script-name bytes and the 2048 flags; flag numbers above 2047 reach the areas
  // that follow, as the next test shows.
  for (uint32_t i = 0; i < block::kFlags + block::kFlagCount; ++i) ASSERT_EQ(vars_.bytes()[i], 0) << i;
}

TEST_F(VariablesTest, ReferencesAliasTheContiguousAreas) {
  // Byte array 4 and 16-bit array 5 both take their base offset from 16-bit register 4. So element
  // 7 lands at 3300 + 7 = 3307 in the byte array and at 3300 + 2*7 = 3314 in the 16-bit array.
  vars_.SetReg16(4, 3300);  // base of byte array 4 and 16-bit array 5
  struct Case {
    const char* what;
    VarRef ref;
    uint32_t offset;
    unsigned width;
  };
  // Offsets follow from the bases: flags at 128 + n (3967 -> 4095), 16-bit registers at 2180 + 2n
  // (26 -> 2232), 32-bit registers at 2284 + 4n (26 -> 2388). 16-bit array 0 starts at 2232, so
  // element 26 is 2284. 32-bit array 0 starts at 2388, so element 11 is 2432 and element 210 is
  // 2388 + 840 = 3228.
  const Case cases[] = {
      {"flag 0", {VarKind::Flag, 0}, 128, 1},
      {"flag 2048 is the first byte after the flags", {VarKind::Flag, 2048}, 2176, 1},
      {"flag 3967 is the last byte", {VarKind::Flag, 3967}, 4095, 1},
      {"register S", {VarKind::Reg16, kRegS}, 2180 + 36, 2},
      {"16-bit register 26 is system variable 0", {VarKind::Reg16, 26}, 2232, 2},
      {"32-bit register 26 is 32-bit system variable 0", {VarKind::Reg32, 26}, 2388, 4},
      {"16-bit array 0 element 26 is dwA", {VarKind::WordArray, 0, 26}, 2284, 2},
      {"32-bit array 0 element 11 is the shared area", {VarKind::DwordArray, 0, 11}, 2432, 4},
      {"32-bit array 0 element 210 ends the shared area", {VarKind::DwordArray, 0, 210}, 3228, 4},
      {"byte array 4 takes register 4", {VarKind::ByteArray, 4, 7}, 3307, 1},
      {"16-bit array 5 takes register 4", {VarKind::WordArray, 5, 7}, 3314, 2},
      {"an index of -1 is the element before", {VarKind::ByteArray, 4, 0xFFFFFFFF}, 3299, 1},
  };
  for (const Case& c : cases) {
    const uint32_t value = 0xA1B2C3D4;
    ASSERT_TRUE(vars_.Set(c.ref, value)) << c.what;
    // Only the low bytes of the width survive: width 1 keeps 0xD4 and width 2 keeps 0xC3D4. Width
    // 4 is special-cased because shifting 1u by 32 is undefined.
    const uint32_t kept = c.width == 4 ? value : value & ((1u << (8 * c.width)) - 1);
    EXPECT_EQ(At(c.offset, c.width), kept) << c.what;
    EXPECT_EQ(vars_.Get(c.ref), kept) << c.what;
  }
  vars_.EstablishAddresses();  // 32-bit register 26 overwrote the block's address
  // 32-bit arrays 1-255 take the address in the 32-bit register before them.
  vars_.SetReg32(6, kScriptMemoryAddress + 8);
  ASSERT_TRUE(vars_.Set({VarKind::DwordArray, 7, 2}, 0x01020304));
  EXPECT_EQ(LoadLe(script_.data() + 16, 4), 0x01020304u);
  // The same array pointed into the block itself: element 1 lands 4 bytes past kFree.
  vars_.SetReg32(6, vars_.Sys32(kSysBlockAddress) + block::kFree);
  ASSERT_TRUE(vars_.Set({VarKind::DwordArray, 7, 1}, 0xFFFF0000));
  EXPECT_EQ(At(block::kFree + 4, 4), 0xFFFF0000u);
  EXPECT_TRUE(fatal_.reports.empty());
}

TEST_F(VariablesTest, ReferencesOutsideTheBlockAreFatalAndChangeNothing) {
  // With base 4095, byte array 1 element 1 is at 4096 and 16-bit array 2 element 0 needs bytes
  // 4095 and 4096.
  vars_.SetReg16(1, 4095);
  // 32-bit array 3 element 0 would need script bytes 62 through 65, and the buffer ends at 64.
  vars_.SetReg32(2, kScriptMemoryAddress + 62);  // 2 bytes before the end of script memory
  vars_.SetReg32(3, 0x7FFF0000);                 // nothing there
  // Each of the first five cases reaches exactly offset 4096: for example 128 + 3968, 2180 + 2*958
  // and 2388 + 4*427. Flag -129 gives 128 - 129, which wraps below offset 0.
  const std::pair<const char*, VarRef> cases[] = {
      {"flag 3968", {VarKind::Flag, 3968}},
      {"flag 65535", {VarKind::Flag, 65535}},
      {"flag -129 wraps below the block", {VarKind::Flag, 0xFFFFFF7F}},
      {"16-bit register 958", {VarKind::Reg16, 958}},
      {"32-bit register 453", {VarKind::Reg32, 453}},
      {"byte array 1 element 1", {VarKind::ByteArray, 1, 1}},
      {"16-bit array 2 straddles the end", {VarKind::WordArray, 2, 0}},
      {"16-bit array 0 element 932", {VarKind::WordArray, 0, 932}},
      {"32-bit array 0 element 427", {VarKind::DwordArray, 0, 427}},
      {"32-bit array 3 straddles the end of script memory", {VarKind::DwordArray, 3, 0}},
      {"32-bit array 4 points nowhere", {VarKind::DwordArray, 4, 0}},
      {"array number 256", {VarKind::ByteArray, 256, 0}},
  };
  // A copy taken before any refused access; the final comparison shows that no partial write
  // landed.
  const auto before = vars_.bytes();
  for (const auto& [what, ref] : cases) {
    fatal_.reports.clear();
    EXPECT_EQ(vars_.Get(ref), std::nullopt) << what;
    EXPECT_FALSE(vars_.Set(ref, 0xFFFFFFFF)) << what;
    // Reports are cleared for each case, so two reports means one from Get and one from Set.
    ASSERT_EQ(fatal_.reports.size(), 2u) << what;
    EXPECT_EQ(fatal_.reports[0].caption, "スクリプトエラー") << what;
    EXPECT_FALSE(fatal_.reports[0].text.empty()) << what;
  }
  EXPECT_EQ(vars_.bytes(), before);
  EXPECT_EQ(script_[62], 0);
}

// The name occupies the 128 bytes before flag 0; 127 characters are kept and byte 127 stays 0.
TEST_F(VariablesTest, ScriptNameIsCutTo127Bytes) {
  vars_.SetScriptName(std::string(200, 'A'));
  EXPECT_EQ(vars_.ScriptName(), std::string(127, 'A'));
  EXPECT_EQ(vars_.bytes()[127], 0);
  EXPECT_EQ(vars_.bytes()[128], 0);  // flag 0 untouched
  vars_.SetScriptName("MAIN.MES");
  EXPECT_EQ(vars_.ScriptName(), "MAIN.MES");
}

// Adds a temporary machine root whose current directory is C:\GAME, so save files named only by
// SaveFileName are looked up there, as File does.
class SaveFilesTest : public VariablesTest {
 protected:
  SaveFilesTest() {
    root_.PutFolder("C:\\GAME");
    root_.machine().paths().SetCurrentDirectory("C:\\GAME");
  }
  std::string File(uint32_t n) {
    std::string bytes;
    root_.machine().files().ReadWhole("C:\\GAME\\" + SaveFileName(n), bytes);
    return bytes;
  }

  platform::machine::TemporaryRoot root_;
  // Declared after root_ so that it is constructed from a machine that already exists; the base's
  // vars_ and fatal_ are built before either.
  ArchiveSet files_{root_.machine().files(), fatal_, ArchiveConfig{}};
  SaveFiles saves_{files_, vars_, fatal_};
};

TEST_F(SaveFilesTest, SaveAndLoadRoundTrips) {
  // Numbers are padded to four digits, and wider numbers are written in full.
  EXPECT_EQ(SaveFileName(7), "FLAG0007");
  EXPECT_EQ(SaveFileName(12345), "FLAG12345");
  vars_.SetScriptName("START.MES");
  vars_.Set({VarKind::Flag, 5}, 1);
  vars_.SetReg32(0, 0xDEADBEEF);
  ASSERT_TRUE(saves_.Save(7));
  const auto saved = vars_.bytes();
  // A save file is exactly the block's bytes, with no header.
  EXPECT_EQ(File(7), std::string(saved.begin(), saved.end()));

  // A loaded block gets the engine's addresses back, whatever the file held.
  std::string damaged = File(7);
  // Puts other values into the first 32-bit and first 16-bit system variables of a copy of the
  // save, stored as FLAG0008.
  StoreLe(reinterpret_cast<uint8_t*>(damaged.data()) + block::kSys32, 4, 0x12345678);
  StoreLe(reinterpret_cast<uint8_t*>(damaged.data()) + block::kSys16, 2, 1);
  ASSERT_TRUE(root_.Put("C:\\GAME\\FLAG0008", damaged));

  vars_.Reset();
  vars_.SetScriptName("OTHER.MES");
  // With keepName true the current name OTHER.MES stays instead of START.MES from the file. The
  // Load(7, false) below restores everything, name included, byte for byte.
  ASSERT_TRUE(saves_.Load(8, /*keepName=*/true));
  EXPECT_EQ(vars_.ScriptName(), "OTHER.MES");
  EXPECT_EQ(vars_.Reg32(0), 0xDEADBEEFu);
  EXPECT_EQ(vars_.Sys32(kSysBlockAddress), kVariableBlockAddress);
  EXPECT_EQ(vars_.Sys16(kSysFreeArea), block::kFree);
  ASSERT_TRUE(saves_.Load(7, /*keepName=*/false));
  EXPECT_EQ(vars_.bytes(), saved);
  EXPECT_TRUE(fatal_.reports.empty());
}

TEST_F(SaveFilesTest, MergingFlagsAndTheSharedArea) {
  vars_.Set({VarKind::Flag, 1}, 1);
  vars_.Set({VarKind::DwordArray, 0, 11}, 111);  // shared area, first value
  vars_.Set({VarKind::DwordArray, 0, 210}, 210);  // shared area, last value
  vars_.SetReg16(0, 5);
  ASSERT_TRUE(saves_.Save(1));
  vars_.Reset();
  vars_.Set({VarKind::Flag, 2}, 1);
  vars_.Set({VarKind::DwordArray, 0, 11}, 999);
  // Flag 1 comes from the file and flag 2 from memory; the file afterwards holds both.
  ASSERT_TRUE(saves_.MergeFlags(1));  // never clears a flag set in the file
  ASSERT_TRUE(saves_.StoreShared(1));
  const std::string file = File(1);
  EXPECT_EQ(file[block::kFlags + 1], 1);
  EXPECT_EQ(file[block::kFlags + 2], 1);
  EXPECT_EQ(LoadLe(reinterpret_cast<const uint8_t*>(file.data()) + block::kShared, 4), 999u);
  // StoreShared writes only the shared area, so 16-bit register 0 in the file stays at its saved 5
  // even though memory was reset.
  EXPECT_EQ(LoadLe(reinterpret_cast<const uint8_t*>(file.data()) + block::kReg16, 2), 5u);  // the rest stays

  vars_.Reset();
  vars_.Set({VarKind::DwordArray, 0, 10}, 10);  // just before the shared area
  ASSERT_TRUE(root_.Put("C:\\GAME\\FLAG0002", std::string(kBlockBytes, '\x01')));
  // Only elements 11 through 210 of 32-bit array 0 take the file's 0x01 bytes; element 10 and the
  // byte at kFree keep their values.
  ASSERT_TRUE(saves_.LoadShared(2));
  EXPECT_EQ(vars_.Get({VarKind::DwordArray, 0, 10}), 10u);
  EXPECT_EQ(vars_.Get({VarKind::DwordArray, 0, 11}), 0x01010101u);
  EXPECT_EQ(vars_.Get({VarKind::DwordArray, 0, 210}), 0x01010101u);
  EXPECT_EQ(vars_.bytes()[block::kFree], 0);
  EXPECT_TRUE(fatal_.reports.empty());
}

TEST_F(SaveFilesTest, DamagedOrMissingSaveFilesAreRefused) {
  // Files one byte short of the block and one byte over it are refused with the same caption; file
  // 5 does not exist and gets a different one.
  ASSERT_TRUE(root_.Put("C:\\GAME\\FLAG0003", std::string(4095, '\x01')));
  ASSERT_TRUE(root_.Put("C:\\GAME\\FLAG0004", std::string(4097, '\x01')));
  const auto before = vars_.bytes();
  const std::pair<uint32_t, const char*> cases[] = {
      {3, "ファイルサイズエラー"}, {4, "ファイルサイズエラー"}, {5, "ファイルオープンエラー"}};
  for (auto [n, caption] : cases) {
    fatal_.reports.clear();
    EXPECT_FALSE(saves_.Load(n, false)) << n;
    EXPECT_FALSE(saves_.LoadShared(n)) << n;
    ASSERT_EQ(fatal_.reports.size(), 2u) << n;
    EXPECT_EQ(fatal_.reports[0].caption, caption) << n;
  }
  EXPECT_EQ(vars_.bytes(), before);
}

}  // namespace
}  // namespace launcher
