/*
 * Creates real folders, files and symbolic links under the root through POSIX calls, throwing
 * runtime_error when a folder or link cannot be made. random drives the same three builders from a
 * seeded Mersenne Twister, so a seed gives the same sequence of calls each time. Every builder
 * returns the tree for chaining.
 */
#include "folderTree.h"

#include <random>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "testSupport.h"

namespace testsupport {

FolderTree& FolderTree::folder(const std::string& relative) {
  // mkdir fails if the folder exists or its parent is missing, so parents must be made first.
  if (mkdir(path(relative).c_str(), 0755) != 0) throw std::runtime_error("cannot make folder " + relative);
  return *this;
}

FolderTree& FolderTree::file(const std::string& relative, const std::string& bytes) {
  writeFile(path(relative), bytes);
  return *this;
}

FolderTree& FolderTree::link(const std::string& relative, const std::string& target) {
  // The target is stored as given; a relative target resolves from the link's own folder.
  if (symlink(target.c_str(), path(relative).c_str()) != 0) throw std::runtime_error("cannot make link " + relative);
  return *this;
}

FolderTree& FolderTree::random(uint32_t seed, int folders, int entries, bool hiddenNames) {
  static const char* const kStems[] = {"a", "B", "take 1", "x[ab]", "q?", "s*", "-dash", "semi;colon",
                                       "$(touch x)", "\xA5\x5C", "\xA4\x7C", "Mixed"};
  static const char* const kExtensions[] = {"", ".wav", ".WAV", ".Wav", ".wav.bak", ".wave", ".txt", ".mp3", "."};
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
  int counter = 0;
  auto name = [&] {
    // About one name in ten gets a leading dot when hiddenNames is set; pick(10) is drawn either
    // way, so the flag does not shift later draws.
    std::string n = pick(10) == 0 && hiddenNames ? "." : "";
    n += kStems[pick(std::size(kStems))];
    // The running counter makes every name distinct, however often stems and extensions repeat.
    n += std::to_string(counter++);
    n += kExtensions[pick(std::size(kExtensions))];
    return n;
  };

  // Starts with the root as the empty path; each new folder joins the list, so later folders and
  // entries may nest inside it.
  std::vector<std::string> made = {""};
  for (int i = 0; i < folders; ++i) {
    std::string parent = made[static_cast<size_t>(pick(static_cast<int>(made.size())))];
    std::string relative = parent.empty() ? name() : parent + "/" + name();
    folder(relative);
    made.push_back(relative);
  }
  for (int i = 0; i < entries; ++i) {
    std::string parent = made[static_cast<size_t>(pick(static_cast<int>(made.size())))];
    std::string relative = parent.empty() ? name() : parent + "/" + name();
    // Of 20 draws, one each makes a link to the parent, to a folder of the tree by full path, or
    // to a missing name; the other 17 make empty files.
    switch (pick(20)) {
      case 0: link(relative, ".."); break;
      case 1: link(relative, path(made[static_cast<size_t>(pick(static_cast<int>(made.size())))])); break;
      case 2: link(relative, "missing"); break;
      default: file(relative);
    }
  }
  return *this;
}

}  // namespace testsupport
