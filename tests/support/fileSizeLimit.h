#pragma once
// A full disk without a full disk: past the file-size limit (RLIMIT_FSIZE) every write to a
// regular file fails with EFBIG, while pipes and devices are not limited. SIGXFSZ is ignored,
// so that the write fails instead of ending the process.
#include <csignal>
#include <sys/resource.h>

namespace testsupport {

// For the rest of the process: a child about to run the program under test.
void limitFileSize(rlim_t bytes);

// For as long as the object lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct rlimit m_saved {};
  void (*m_handler)(int) = SIG_DFL;
};

}  // namespace testsupport
