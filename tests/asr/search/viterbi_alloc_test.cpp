// The search allocates nothing per frame: a long search costs no more allocations than a short
// one on the same object. Counts every operator new of this program.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "searchCase.h"
#include "testSupport.h"
#include "viterbi.h"

namespace {
std::atomic<long> allocationCount{0};
}

// GCC takes free() here for a mismatch with the replaced operator new that it cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  ++allocationCount;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace testsupport;

namespace {

TEST(viterbiAllocation, LongSearchAllocatesNoMoreThanShortOne) {
  SearchCase c;
  buildLayeredCase(c, 9);
  c.features = randomFeatures(200, c.vecSize, 4);
  const int candidateNum = static_cast<int>(c.net.m_node[0].successors.size()) + 40;
  // An arena that fills, so that the warnings are printed too.
  viterbiClass v(candidateNum + 30, c.macro.m_modelNum);
  StdoutCapture quiet;
  auto allocationsOf = [&](int frameNum) {
    const long before = allocationCount;
    v.viterbiSearch(c.net, c.dict.m_pronDict, c.features.data(), c.vecSize, frameNum, candidateNum, c.macro, 8.0f, 1);
    return allocationCount - before;
  };
  allocationsOf(20);  // sizes the per-search tables
  const long shortSearch = allocationsOf(20);
  const long longSearch = allocationsOf(200);
  EXPECT_LE(longSearch, shortSearch);
  EXPECT_NE(quiet.finish().find("Arena is full"), std::string::npos);
}

}  // namespace
