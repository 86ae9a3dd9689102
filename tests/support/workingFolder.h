#pragma once
// Runs a scope inside a fresh scratch folder as the current folder, for code that writes files
// there ("missingWord.txt"); the previous folder is restored at the end.
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "testSupport.h"

namespace testsupport {

class ScratchWorkingFolder {
 public:
  ScratchWorkingFolder() {
    char* previous = getcwd(nullptr, 0);
    if (previous == nullptr) throw std::runtime_error("getcwd failed");
    m_previous = previous;
    free(previous);
    if (chdir(m_dir.path().c_str()) != 0) throw std::runtime_error("chdir failed");
  }
  ~ScratchWorkingFolder() {
    if (chdir(m_previous.c_str()) != 0) std::abort();
  }
  ScratchWorkingFolder(const ScratchWorkingFolder&) = delete;
  ScratchWorkingFolder& operator=(const ScratchWorkingFolder&) = delete;
  const std::string& path() const { return m_dir.path(); }
  std::string file(const std::string& name) const { return m_dir.file(name); }

 private:
  ScratchDir m_dir;
  std::string m_previous;
};

}  // namespace testsupport
