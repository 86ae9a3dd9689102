/*
 * Lists a folder with opendir and readdir, then sorts the names so the order does not depend on
 * the file system.
 */
#include "folderList.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

bool folderList(const std::string& folder, std::vector<folderEntry>& entries) {
  entries.clear();
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  for (;;) {
    // errno is cleared before each readdir, so a null return can tell the end of the folder (errno
    // still 0) from a read error.
    errno = 0;
    const dirent* e = readdir(dir);
    if (e == nullptr) break;
    bool isFolder = e->d_type == DT_DIR;
    // When the file system gives no type, fstatat without following links decides, so a link to a
    // folder is not counted as one.
    if (e->d_type == DT_UNKNOWN) {
      struct stat st;
      isFolder = fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
    }
    entries.push_back({e->d_name, isFolder});
  }
  bool complete = errno == 0;
  closedir(dir);
  if (!complete) {
    entries.clear();
    return false;
  }
  // std::string orders its bytes as unsigned char.
  std::sort(entries.begin(), entries.end(), [](const folderEntry& a, const folderEntry& b) { return a.name < b.name; });
  return true;
}
