#pragma once
// Standard output goes to /dev/null for the life of the object, while the code measured prints
// its warnings and progress lines.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

class quietStdout {
 public:
  quietStdout() : m_saved(dup(1)) {
    fflush(stdout);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
  }
  ~quietStdout() {
    fflush(stdout);
    dup2(m_saved, 1);
    close(m_saved);
  }
  quietStdout(const quietStdout&) = delete;
  quietStdout& operator=(const quietStdout&) = delete;

 private:
  int m_saved;
};
