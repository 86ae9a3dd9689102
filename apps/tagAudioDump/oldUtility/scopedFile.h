#pragma once
#include <cstdio>
#include <memory>

namespace oldUtility {

// A stream closed at the end of its scope.
struct fileCloser {
  void operator()(FILE* f) const { fclose(f); }
};
using scopedFile = std::unique_ptr<FILE, fileCloser>;

}  // namespace oldUtility
