// Binary files turned into a C++ source of compiled-in resources.
#include <gtest/gtest.h>

#include <sstream>

#include "tools/drawkit/embed.h"

namespace drawkit {
namespace {

TEST(EmbedSpec, ParsesKindNumberAndPath) {
  EmbeddedFile f;
  std::string path, error;
  // Only the first two colons split the spec, so the path keeps its own colon.
  ASSERT_TRUE(ParseEmbedSpec("Picture:12:/tmp/a:b.gp8", &f, &path, &error)) << error;
  EXPECT_EQ(f.kind, "Picture");
  EXPECT_EQ(f.id, 12u);
  EXPECT_EQ(path, "/tmp/a:b.gp8");
  // These are refused: too few fields, an unknown kind, an id that is not a number, a negative id,
  // an id too large for its field, an empty path and an empty id.
  for (const char* bad : {"Picture", "Picture:1", "Sound:1:x", "Picture:x:y", "Picture:-1:y", "Data:99999999999:y", "Data:1:",
                          "Data::x"}) {
    EXPECT_FALSE(ParseEmbedSpec(bad, &f, &path, &error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

TEST(ResourceSource, HoldsTheBytesAndRegistersEachFile) {
  std::vector<EmbeddedFile> files = {{"Picture", 3, "a.gp8", {0x00, 0xff, 0x10}}, {"Data", 3, "empty", {}}};
  std::ostringstream out;
  std::string error;
  ASSERT_TRUE(WriteResourceSource(out, files, &error)) << error;
  const std::string s = out.str();
  EXPECT_NE(s.find("#include \"platform/resources.h\""), std::string::npos);
  EXPECT_NE(s.find("kBytes0[3] = {\n    0x00, 0xff, 0x10,\n};"), std::string::npos) << s;
  EXPECT_NE(s.find("(platform::ResourceKind::Picture, 3u, kBytes0, 3u)"), std::string::npos);
  // An empty file: an array of one byte registered with size 0.
  EXPECT_NE(s.find("kBytes1[1]"), std::string::npos);
  EXPECT_NE(s.find("(platform::ResourceKind::Data, 3u, kBytes1, 0u)"), std::string::npos);
}

TEST(ResourceSource, RefusesDuplicatesAndUnknownKinds) {
  std::ostringstream out;
  std::string error;
  // The same kind and id given twice is refused even when the paths differ.
  EXPECT_FALSE(WriteResourceSource(out, {{"Picture", 1, "a", {}}, {"Picture", 1, "b", {}}}, &error));
  EXPECT_NE(error.find("twice"), std::string::npos);
  EXPECT_FALSE(WriteResourceSource(out, {{"Movie", 1, "a", {}}}, &error));
}

}  // namespace
}  // namespace drawkit
