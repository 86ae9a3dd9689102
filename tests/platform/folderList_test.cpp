/*
 * Checks folderList against real folders built with FolderTree. A listing starts with "." and
 * "..", sorts names by unsigned byte value and lists symbolic links as plain entries. A missing
 * path, a regular file or an empty path returns false and leaves the vector empty.
 */
#include "folderList.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "folderTree.h"
#include "testSupport.h"

using namespace testsupport;

namespace {

// Folders get a trailing slash, so one string comparison checks names, kinds and order together.
std::vector<std::string> describe(const std::vector<folderEntry>& entries) {
  std::vector<std::string> lines;
  for (const folderEntry& e : entries) lines.push_back(e.name + (e.isFolder ? "/" : ""));
  return lines;
}

}  // namespace

TEST(FolderList, EntriesInUnsignedByteOrderWithLinksAsPlainEntries) {
  ScratchDir dir;
  FolderTree tree(dir.path());
  tree.folder("sub").folder(".hidden").folder("\xA5\x5C").file("b.wav").file("B.WAV").file("a b").file("~x")
      .file("\xA4\x7C.wav").link("up", "..").link("dangling", "nowhere");
  std::vector<folderEntry> entries;
  ASSERT_TRUE(folderList(dir.path(), entries));
  // In byte order 'B' (0x42) comes before 'a' (0x61), and '~' (0x7E) comes before any byte from
  // 0x80 up; "up" points at ".." yet gets no slash.
  std::vector<std::string> expected = {"./", "../", ".hidden/", "B.WAV", "a b", "b.wav", "dangling", "sub/", "up", "~x",
                                       "\xA4\x7C.wav", "\xA5\x5C/"};
  EXPECT_EQ(describe(entries), expected);

  // The same vector is refilled, not appended to, and a trailing slash on the path still lists.
  ASSERT_TRUE(folderList(dir.path() + "/sub/", entries));
  EXPECT_EQ(describe(entries), (std::vector<std::string>{"./", "../"}));
  ASSERT_TRUE(folderList(tree.path("\xA5\x5C"), entries)) << "the trail byte 0x5C is no separator";
}

TEST(FolderList, WhatCannotBeListed) {
  ScratchDir dir;
  FolderTree tree(dir.path());
  tree.file("file").folder("locked");
  chmod(tree.path("locked").c_str(), 0);
  bool lockedReadable = access(tree.path("locked").c_str(), R_OK) == 0;  // root reads anything
  // The stale entry shows that a failing call empties the vector.
  std::vector<folderEntry> entries = {{"stale", false}};
  for (const std::string& folder : {tree.path("missing"), tree.path("file"), std::string()}) {
    EXPECT_FALSE(folderList(folder, entries)) << folder;
    EXPECT_TRUE(entries.empty()) << folder;
  }
  EXPECT_EQ(folderList(tree.path("locked"), entries), lockedReadable);
  chmod(tree.path("locked").c_str(), 0755);
}
