#pragma once
// The entries of one folder, in place of the Windows find-first/find-next calls. Names are
// bytes: nothing is expanded, matched or passed to a shell.
#include <string>
#include <vector>

struct folderEntry {
  std::string name;
  bool isFolder;  // a real folder; a symbolic link never counts as one
};

// Fills entries with every entry of the folder, "." and ".." included, sorted by name as
// unsigned bytes. False (entries empty) when the folder cannot be listed: missing, not a
// folder, unreadable, or "".
bool folderList(const std::string& folder, std::vector<folderEntry>& entries);
