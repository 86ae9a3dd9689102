#pragma once
// Builds trees of folders, files and symbolic links under a root folder. Paths are relative to
// the root and taken as bytes.
#include <cstdint>
#include <string>

namespace testsupport {

class FolderTree {
 public:
  explicit FolderTree(std::string root) : m_root(std::move(root)) {}
  const std::string& root() const { return m_root; }
  std::string path(const std::string& relative) const { return m_root + "/" + relative; }

  FolderTree& folder(const std::string& relative);
  FolderTree& file(const std::string& relative, const std::string& bytes = "");
  FolderTree& link(const std::string& relative, const std::string& target);

  // `folders` nested folders and `entries` files and symbolic links spread over them, with names
  // that vary in case, extensions (".wav", ".WAV", ".wav.bak", ".wave", ...), spaces, shell
  // characters, Big5 bytes and, when hiddenNames is set, leading dots. Links point at a parent,
  // at a folder of the tree or nowhere. The same arguments give the same tree.
  FolderTree& random(uint32_t seed, int folders, int entries, bool hiddenNames = true);

 private:
  std::string m_root;
};

}  // namespace testsupport
