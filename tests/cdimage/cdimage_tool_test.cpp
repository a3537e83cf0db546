// The cdimage tool on a small build folder of its own: what it lays, leaves
// out, replaces and removes, what check reports, and how it refuses usage.
#include <sys/stat.h>

#include "tests/support/host_files.h"
#include "tests/support/tool_run.h"

namespace {

namespace fs = std::filesystem;

using testsupport::Result;
using testsupport::Slurp;

// Each test builds its own folder. SetUp lays a build folder holding bin/prog and gen/a.txt but
// not gen/b.txt, so the manifest's third entry stays unbuilt until a test writes its source.
class CdImageTool : public testsupport::ToolRun {
 protected:
  void SetUp() override {
    ToolRun::SetUp();
    manifest_ = dir_ / "manifest.txt";
    out_ = dir_ / "cd";
    fs::create_directories(dir_ / "build/bin");
    fs::create_directories(dir_ / "build/gen");
    Write(dir_ / "build/bin/prog", "#!/bin/sh\necho prog\n");
    Write(dir_ / "build/gen/a.txt", "wallpaper a");
    // The three entries cover a program, a file under a non-ASCII folder name and a file whose
    // source does not exist yet. The last field is what check quotes as the maker of a missing
    // entry.
    Write(manifest_,
          "# the test's CD\n"
          "program saver/PROG.SCR bin/prog prog\n"
          "file    壁紙/A.TXT      gen/a.txt gen_target\n"
          "file    later/B.TXT     gen/b.txt b_maker\n");
  }
  // Sources are looked up under build/ because of --from, so bin/prog means build/bin/prog.
  Result Make() {
    return Run("cdimage", {"make", manifest_.string(), out_.string(), "--from", (dir_ / "build").string()});
  }
  // Extra options go after the manifest, so Check({"--all"}) runs "check OUTDIR --manifest FILE
  // --all".
  Result Check(std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"check", out_.string(), "--manifest", manifest_.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return Run("cdimage", args);
  }

  fs::path manifest_, out_;
};

TEST_F(CdImageTool, LaysWhatIsBuiltAndCheckNamesWhatIsNot) {
  Result r = Make();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Slurp(out_ / "saver/PROG.SCR"), "#!/bin/sh\necho prog\n");
  // A program entry is expected to be laid with mode 0555 (read and run), and a file entry with
  // mode 0444 (read only).
  EXPECT_EQ(testsupport::FileMode(out_ / "saver/PROG.SCR"), 0555u);
  EXPECT_EQ(Slurp(out_ / "壁紙/A.TXT"), "wallpaper a");
  EXPECT_EQ(testsupport::FileMode(out_ / "壁紙/A.TXT"), 0444u);
  // A source that is not built yet does not make make fail; it only leaves the entry and its
  // folder out.
  EXPECT_FALSE(fs::exists(out_ / "later"));

  r = Check();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "missing: later/B.TXT (made by b_maker)\ncdimage: 2 of 3 entries present\n");
  // Without --all, an entry that is not built is reported but check still exits 0. With --all the
  // same gap makes it exit 1.
  EXPECT_EQ(Check({"--all"}).status, 1);

  Write(dir_ / "build/gen/b.txt", "built now");
  ASSERT_EQ(Make().status, 0);
  r = Check({"--all"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "cdimage: 3 of 3 entries present\n");
}

TEST_F(CdImageTool, MakeAgainReplacesChangedFilesAndRemovesStrayOnes) {
  ASSERT_EQ(Make().status, 0);
  Write(dir_ / "build/gen/a.txt", "wallpaper a, drawn again");
  fs::create_directories(out_ / "old/deeper");
  Write(out_ / "old/deeper/x.bin", "from an older manifest");
  Write(out_ / "stray.txt", "stray");
  const Result r = Make();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Slurp(out_ / "壁紙/A.TXT"), "wallpaper a, drawn again");
  EXPECT_EQ(testsupport::FileMode(out_ / "壁紙/A.TXT"), 0444u);
  EXPECT_FALSE(fs::exists(out_ / "stray.txt"));
  EXPECT_FALSE(fs::exists(out_ / "old"));
  EXPECT_TRUE(fs::exists(out_ / "saver/PROG.SCR"));
  // a.txt changed, so 1 copied; PROG.SCR is unchanged and is not counted; b.txt is still absent,
  // so 1 not built yet; stray.txt and the old tree make up the 2 removed.
  EXPECT_NE(r.out.find("(1 copied, 1 not built yet, 2 removed)"), std::string::npos) << r.out;
}

TEST_F(CdImageTool, CheckFailsOnAFileWithTheWrongMode) {
  ASSERT_EQ(Make().status, 0);
  // With mode 0444 the program entry no longer matches its expected 0555, and check prints both
  // modes in octal.
  ASSERT_EQ(chmod((out_ / "saver/PROG.SCR").c_str(), 0444), 0);  // a program that cannot run
  const Result r = Check();
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("wrong mode: saver/PROG.SCR is 444, not 555"), std::string::npos) << r.out;
}

// Every usage error must exit with status 2 and give its reason on stderr, while --help exits 0
// with usage on stdout.
TEST_F(CdImageTool, WrongUsageExitsTwoWithAReason) {
  // A manifest line with only two fields, which make must refuse with the file name and line
  // number.
  Write(dir_ / "bad.txt", "file a\n");
  const std::string m = manifest_.string(), o = out_.string(), bad = (dir_ / "bad.txt").string();
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{}, "no command given"},
      {{"burn"}, "unknown command burn"},
      {{"make", m}, "make needs MANIFEST and OUTDIR"},
      {{"make", bad, o}, "bad.txt: line 1: expected MODE CDPATH SOURCE MADE-BY, found 2 fields"},
      {{"make", (dir_ / "none.txt").string(), o}, "cannot read the manifest"},
      {{"make", m, o, "--from"}, "--from needs a folder"},
      {{"make", m, o, "--from", (dir_ / "nowhere").string()}, "no build folder"},
      {{"make", m, o, "--fast"}, "make: unknown option --fast"},
      {{"check"}, "check needs one folder"},
      {{"check", (dir_ / "nowhere").string()}, "no folder"},
      {{"check", o, "--manifest"}, "--manifest needs a file"},
      {{"check", o, "--every"}, "check: unknown option --every"},
  };
  for (const Case& c : cases) {
    const Result r = Run("cdimage", c.args);
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  // --help still wins when it comes after a command that is missing its arguments.
  const Result help = Run("cdimage", {"make", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: cdimage COMMAND"), std::string::npos);
}

}  // namespace
