/*
 * Tests fileListRecursive against one fixed tree in a scratch folder. The tree holds names with
 * shell metacharacters, a leading dash, non-UTF-8 bytes, a hidden folder, a symlink to the parent
 * and a symlink to the folder itself. The list helper runs the function while capturing standard
 * output. The expected vectors pin down several behaviours: which names match a lowercase
 * extension, that the hidden folder's contents are left out, and that the two links are listed but
 * not entered.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "fileListRecursive.h"
#include "folderTree.h"
#include "testSupport.h"

using namespace oldUtility;
using namespace testsupport;

namespace {

// SetUp builds the tree before each test, so every test starts from the same entries.
class FileListTest : public testing::Test {
 protected:
  void SetUp() override {
    FolderTree(dir.path())
        .file("a.wav.bak").file("B.WAV").file("c.wave").folder("d.wav").file("d.wav/inner.wav")
        .folder(".hidden").file(".hidden/x.wav")
        .folder("nested").folder("nested/deeper").file("nested/deeper/deep.WaV").file("nested/n.txt")
        .file("sp ace.wav").file("star*.wav").file("q?.wav").file("[ab].wav").file("$(touch x).wav")
        .file("semi;colon.wav").file("-lead.wav")
        .folder("\xA5\x5C").file("\xA5\x5C/\xA4\x7C.wav")
        .link("up.wav", "..").link("loop", ".");
  }

  // Standard output is captured around the call. When out is given, the printed text is handed
  // back. Otherwise the listing must print nothing.
  std::vector<std::string> list(const std::string& folder, const std::string& ext, std::string* out = nullptr) {
    std::vector<std::string> paths;
    StdoutCapture capture;
    fileListRecursive(paths, folder, ext);
    std::string printed = capture.finish();
    if (out != nullptr) *out = printed;
    else EXPECT_EQ(printed, "");
    return paths;
  }

  // Prefixes each name with the scratch root and a slash, giving the exact strings
  // fileListRecursive returns.
  std::vector<std::string> under(const std::vector<std::string>& names) const {
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(dir.path() + "/" + name);
    return paths;
  }

  ScratchDir dir;
};

}  // namespace

TEST_F(FileListTest, MatchesContainTheExtensionInAnyCase) {
  std::vector<std::string> expected = under({
      "$(touch x).wav", "-lead.wav", "B.WAV", "[ab].wav", "a.wav.bak", "c.wave", "d.wav/inner.wav",
      "nested/deeper/deep.WaV", "q?.wav", "semi;colon.wav", "sp ace.wav", "star*.wav", "up.wav",
      "\xA5\x5C/\xA4\x7C.wav",
  });
  EXPECT_EQ(list(dir.path(), "wav"), expected);
  // A trailing slash on the folder yields the same strings, with no doubled slash.
  EXPECT_EQ(list(dir.path() + "/", "wav"), expected);
  // An uppercase extension finds nothing, while the lowercase one found B.WAV and deep.WaV.
  EXPECT_TRUE(list(dir.path(), "WAV").empty());
  EXPECT_EQ(list(dir.path(), "wave"), under({"c.wave"}));
  // No name was run as a command.
  EXPECT_NE(access(dir.file("x").c_str(), F_OK), 0);
  EXPECT_NE(access("x", F_OK), 0);
}

TEST_F(FileListTest, AStarOrNothingListsEveryEntryOfTheSearchedFolders) {
  std::vector<std::string> expected = under({
      "$(touch x).wav", "-lead.wav", ".", "..", ".hidden", "B.WAV", "[ab].wav", "a.wav.bak", "c.wave",
      "d.wav/.", "d.wav/..", "d.wav/inner.wav", "loop",
      "nested/.", "nested/..", "nested/deeper/.", "nested/deeper/..", "nested/deeper/deep.WaV", "nested/n.txt",
      "q?.wav", "semi;colon.wav", "sp ace.wav", "star*.wav", "up.wav",
      "\xA5\x5C/.", "\xA5\x5C/..", "\xA5\x5C/\xA4\x7C.wav",
  });
  // "*", the empty extension and "*.*" each list every entry, including the "." and ".." of each
  // folder visited. The hidden folder's contents are not listed, and nothing below loop or up.wav
  // appears.
  EXPECT_EQ(list(dir.path(), "*"), expected);
  EXPECT_EQ(list(dir.path(), ""), expected);
  EXPECT_EQ(list(dir.path() + "/", "*.*"), expected);
}

TEST_F(FileListTest, AFolderThatCannotBeListed) {
  writeFile(dir.file("plain"), "");
  // A missing path, a plain file and the empty string each print the message and leave the vector
  // as it was.
  for (const std::string& folder : {dir.file("missing"), dir.file("plain"), std::string()}) {
    std::string out;
    std::vector<std::string> paths = {"kept"};
    StdoutCapture capture;
    fileListRecursive(paths, folder, "wav");
    EXPECT_EQ(capture.finish(), "No *.wav files in current directory!\n") << folder;
    EXPECT_EQ(paths, std::vector<std::string>{"kept"});
  }
  std::string out;
  // With "*" the message reads "*.*".
  list(dir.file("missing"), "*", &out);
  EXPECT_EQ(out, "No *.* files in current directory!\n");
}
