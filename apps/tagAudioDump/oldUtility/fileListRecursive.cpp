/*
 * fileListRecursive builds a one-call fileSearch that holds the output vector and the extension by
 * reference. Its search method lists each folder, recurses into subfolders, and appends the names
 * that match to the vector.
 */
#include "fileListRecursive.h"

#include <cstdio>

#include "folderList.h"

namespace oldUtility {

namespace {

class fileSearch {
 public:
  fileSearch(std::vector<std::string>& paths, const std::string& ext)
      : m_paths(paths), m_ext(ext), m_match(!ext.empty() && ext[0] == '*' ? "." : "." + ext) {}

  void search(const std::string& folder) {
    std::vector<folderEntry> entries;
    if (!folderList(folder, entries)) {
      // This message is printed for any folder that cannot be listed, including nested ones.
      printf("No *.%s files in current directory!\n", m_ext.c_str());
      return;
    }
    std::string prefix = folder;
    if (prefix.empty() || prefix.back() != '/') prefix += '/';
    for (const folderEntry& entry : entries) {
      // Folders whose names begin with '.' are not searched but go to matches, so they can be
      // appended as paths.
      if (entry.isFolder && entry.name[0] != '.') {
        search(prefix + entry.name);
      } else if (matches(entry.name)) {
        m_paths.push_back(prefix + entry.name);
      }
    }
  }

 private:
  bool matches(const std::string& name) {
    if (m_match.size() == 1) return true;
    m_lower.assign(name);
    // Only A-Z: the bytes of Big5 names must stay as they are.
    for (char& c : m_lower) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return m_lower.find(m_match) != std::string::npos;
  }

  std::vector<std::string>& m_paths;
  // m_ext is a reference, so the object must not outlive the caller's string; here it lives only
  // for one call.
  const std::string& m_ext;
  const std::string m_match;
  std::string m_lower;  // reused for every name
};

}  // namespace

void fileListRecursive(std::vector<std::string>& paths, const std::string& folder, const std::string& ext) {
  fileSearch(paths, ext).search(folder);
}

}  // namespace oldUtility
