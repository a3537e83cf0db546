/*
 * These tests check that the manifest parser turns lines of MODE CDPATH SOURCE MADE-BY into
 * entries and refuses any bad line with a message that names the line number. The project's
 * built-in manifest must also parse.
 */
#include "tools/cdimage/manifest.h"

#include <gtest/gtest.h>

namespace {

TEST(Manifest, ReadsEntriesAndSkipsCommentsAndBlankLines) {
  // The parser accepts CRLF endings, tabs, runs of spaces and a last line with no newline.
  const std::string text =
      "# a comment\r\n"
      "\n"
      "program  saver/FLOWERS.SCR  bin/flowers  flowers\r\n"
      "file\t壁紙/QV01.bmp\tgenerated/cd/wallpaper/QV01.bmp\tcontent_cd";
  std::vector<cdimage::Entry> entries;
  std::string error;
  ASSERT_TRUE(cdimage::ParseManifest(text, entries, error)) << error;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_TRUE(entries[0].program);
  EXPECT_EQ(entries[0].cdPath, "saver/FLOWERS.SCR");
  EXPECT_EQ(entries[0].source, "bin/flowers");
  EXPECT_EQ(entries[0].madeBy, "flowers");
  EXPECT_EQ(entries[0].line, 3);
  EXPECT_FALSE(entries[1].program);
  EXPECT_EQ(entries[1].cdPath, "壁紙/QV01.bmp");
  EXPECT_EQ(entries[1].madeBy, "content_cd");
}

TEST(Manifest, RefusesBadLinesNamingTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"program a b", "line 1: expected MODE CDPATH SOURCE MADE-BY, found 3 fields"},
      {"file a b c d", "line 1: expected MODE CDPATH SOURCE MADE-BY, found 5 fields"},
      {"\nexe a b c", "line 2: mode \"exe\" is neither program nor file"},
      {"file /a b c", "line 1: CD path /a is absolute"},
      {"file a//b b c", "line 1: CD path a//b has an empty part"},
      {"file a/ b c", "line 1: CD path a/ has an empty part"},
      {"file ../a b c", "line 1: CD path ../a has a part \"..\""},
      {"file a\\b b c", "line 1: CD path a\\b has a backslash ('/' separates folders)"},
      {"file a ../../etc/passwd c", "line 1: source ../../etc/passwd has a part \"..\""},
      {"file saver/A.SCR x c\nfile saver/a.scr y c", "line 2: saver/a.scr is already on line 1"},
      {"file saver x c\nfile saver/A.SCR y c", "line 2: saver/A.SCR lies in a file named on line 1"},
  };
  for (const Case& c : cases) {
    std::vector<cdimage::Entry> entries;
    std::string error;
    EXPECT_FALSE(cdimage::ParseManifest(c.text, entries, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(Manifest, TheBuiltOneIsTheProjectsAndReads) {
  std::vector<cdimage::Entry> entries;
  std::string error;
  ASSERT_TRUE(cdimage::ParseManifest(cdimage::BuiltManifest(), entries, error)) << error;
  // This is only a lower bound, so adding entries to the project manifest does not break the test.
  EXPECT_GT(entries.size(), 100u);
}

}  // namespace
