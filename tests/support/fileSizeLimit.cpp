/*
 * Sets the soft file-size limit with SIGXFSZ ignored; FileSizeLimit saves both the limit and the
 * handler first and puts them back when destroyed.
 */
#include "fileSizeLimit.h"

namespace testsupport {

void limitFileSize(rlim_t bytes) {
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit {};
  getrlimit(RLIMIT_FSIZE, &limit);
  // Only the soft limit changes; the hard limit stays as read.
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  getrlimit(RLIMIT_FSIZE, &m_saved);
  m_handler = signal(SIGXFSZ, SIG_IGN);
  limitFileSize(bytes);
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &m_saved);
  signal(SIGXFSZ, m_handler);
}

}  // namespace testsupport
