/*
 * Tests mlfClass::computeDiscountFactors on hand-built node lists. Each row gives the nodes, an
 * inclusive node range, whether the path was complete and an actual syllable count. It expects the
 * seven counters of m_discountOccurrence, and a weight of 1 for nodes in the range and 0
 * elsewhere. Volumes are attached where a row tests loudness. A second test checks that ranges
 * outside the nodes end the run with a fatal message.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "fatalMessage.h"
#include "mlf.h"
#include "resultBuilder.h"

using namespace testsupport;
using Counts = std::vector<int>;
using Phones = std::vector<std::pair<std::string, int>>;

namespace {

// actual is the syllable count set on the result. Rows about other counters give -1, or in Plain
// the node count.
struct discountRow {
  const char* label;
  std::vector<mlfNode> nodes;
  int first;
  int last;
  bool complete;
  int actual;
  Counts occurrences;
};

// Lets gtest name a failing row by its label instead of dumping its bytes.
void PrintTo(const discountRow& r, std::ostream* os) { *os << r.label; }

// Quiet frames come first: loud(31, 9) gives 9 zeros, then 31 frames of 100, 40 in all.
std::vector<float> loud(int loudFrames, int quietFrames) {
  std::vector<float> v(static_cast<size_t>(quietFrames), 0.0f);
  v.insert(v.end(), static_cast<size_t>(loudFrames), 100.0f);
  return v;
}

mlfNode withVolume(mlfNode node, std::vector<float> volume) {
  node.volume = std::move(volume);
  return node;
}

class discountFactors : public ::testing::TestWithParam<discountRow> {};

TEST_P(discountFactors, CountsEachType) {
  const discountRow& row = GetParam();
  mlfClass result;
  result.m_node = row.nodes;
  result.m_actualSylNum = row.actual;
  // The scored-node count is filled in from isScoredNode before computeDiscountFactors runs.
  for (const mlfNode& node : result.m_node) result.m_scoredNodeNum += isScoredNode(node) ? 1 : 0;
  result.computeDiscountFactors(row.first, row.last, row.complete);
  // By the rows, the fifth counter takes an actual syllable count that differs from the number of
  // scored nodes, even where the range covers fewer: 5 for 7 words, 7 for 5, or 1 for 3 all expect
  // 2. The sixth takes words of 10 and 41 frames but not 10 and 40, and also the ZeroFrameNode
  // row. The seventh takes a loud sil: 2 for 31 loud frames of 40, 1 for 5, none for 4. An sp
  // after a loud word, or a flat volume, counts nothing.
  EXPECT_EQ(result.m_discountOccurrence, row.occurrences);
  for (int k = 0; k < static_cast<int>(result.m_node.size()); ++k) {
    // EmptyRange, with first 1 above last 0, expects every weight to be 0.
    EXPECT_EQ(result.m_node[static_cast<size_t>(k)].weight, k >= row.first && k <= row.last ? 1.0f : 0.0f) << k;
  }
}

// Scored word nodes of 10 frames in one phone, so that only the type under test counts.
mlfNode word(const std::string& name, int begin, int frames = 10) { return handNode(name, begin, {{"a", frames}}); }

// By the rows, the first counter takes an incomplete path. The second takes a node with no phones,
// with a single 2-frame phone, or with two short phones among three, but not one short phone among
// two, nor a lone 2-frame sil+a. The third takes a node with phones of 70 frames but not one of
// 69. The fourth takes an sp of 51 frames between words, but not one of 50, not a sil or sp at
// either edge, and not a 60-frame filler.
INSTANTIATE_TEST_SUITE_P(
    Table, discountFactors,
    ::testing::Values(
        discountRow{"Plain", {word("w", 0), word("v", 10)}, 0, 1, true, 2, {0, 0, 0, 0, 0, 0, 0}},
        discountRow{"Incomplete", {word("w", 0)}, 0, 0, false, -1, {1, 0, 0, 0, 0, 0, 0}},
        discountRow{"OneShortPhone", {handNode("w", 0, {{"a", 2}})}, 0, 0, true, -1, {0, 1, 0, 0, 0, 0, 0}},
        discountRow{
            "NeverShortPhone", {handNode("w", 0, {{"b+a", 2}, {"a", 9}})}, 0, 0, true, -1, {0, 0, 0, 0, 0, 0, 0}},
        discountRow{"TwoOfThreeShort",
                    {handNode("w", 0, {{"a", 2}, {"e", 3}, {"o", 9}})},
                    0,
                    0,
                    true,
                    -1,
                    {0, 1, 0, 0, 0, 0, 0}},
        discountRow{"OneOfTwoShort", {handNode("w", 0, {{"a", 2}, {"o", 9}})}, 0, 0, true, -1, {0, 0, 0, 0, 0, 0, 0}},
        discountRow{"SilPlusOnly", {handNode("w", 0, {{"sil+a", 2}})}, 0, 0, true, -1, {0, 0, 0, 0, 0, 0, 0}},
        discountRow{"NoPhones", {handNode("w", 0, 9)}, 0, 0, true, -1, {0, 1, 0, 0, 0, 0, 0}},
        discountRow{"Overlong70", {handNode("w", 0, {{"a", 70}, {"o", 70}})}, 0, 0, true, -1, {0, 0, 1, 0, 0, 0, 0}},
        discountRow{"Overlong69", {handNode("w", 0, {{"a", 69}})}, 0, 0, true, -1, {0, 0, 0, 0, 0, 0, 0}},
        discountRow{"LongSpInside",
                    {word("w", 0), handNode("sp", 10, {{"sp", 51}}), word("v", 61)},
                    0,
                    2,
                    true,
                    -1,
                    {0, 0, 0, 1, 0, 0, 0}},
        discountRow{"LongSpAtTheEdges",
                    {handNode("sil", 0, {{"sil", 51}}), word("w", 51), handNode("sp", 61, {{"sp", 60}})},
                    0,
                    2,
                    true,
                    -1,
                    {0, 0, 0, 0, 0, 0, 0}},
        discountRow{"Sp50",
                    {word("w", 0), handNode("sp", 10, {{"sp", 50}}), word("v", 60)},
                    0,
                    2,
                    true,
                    -1,
                    {0, 0, 0, 0, 0, 0, 0}},
        discountRow{"LongFiller",
                    {word("w", 0), handNode("filler", 10, {{"fil", 60}}), word("v", 70)},
                    0,
                    2,
                    true,
                    -1,
                    {0, 0, 0, 0, 0, 0, 0}},
        discountRow{
            "ActualBelow",
            {word("a", 0), word("b", 10), word("c", 20), word("d", 30), word("e", 40), word("f", 50), word("g", 60)},
            0,
            6,
            true,
            5,
            {0, 0, 0, 0, 2, 0, 0}},
        discountRow{"ActualAbove",
                    {word("a", 0), word("b", 10), word("c", 20), word("d", 30), word("e", 40)},
                    0,
                    4,
                    true,
                    7,
                    {0, 0, 0, 0, 2, 0, 0}},
        discountRow{"ActualOutsideTheRange",
                    {word("a", 0), word("b", 10), word("c", 20)},
                    0,
                    0,
                    true,
                    1,
                    {0, 0, 0, 0, 2, 0, 0}},
        discountRow{"Ratio41", {word("w", 0, 10), word("v", 10, 41)}, 0, 1, true, -1, {0, 0, 0, 0, 0, 1, 0}},
        discountRow{"Ratio40", {word("w", 0, 10), word("v", 10, 40)}, 0, 1, true, -1, {0, 0, 0, 0, 0, 0, 0}},
        discountRow{"ZeroFrameNode",
                    {handNode("w", 5, 4, {handPhone("a", 0, 9)}), word("v", 10)},
                    0,
                    1,
                    true,
                    -1,
                    {0, 0, 0, 0, 0, 1, 0}},
        discountRow{"LoudSil31",
                    {withVolume(handNode("sil", 0, {{"sil", 40}}), loud(31, 9))},
                    0,
                    0,
                    true,
                    -1,
                    {0, 0, 0, 0, 0, 0, 2}},
        discountRow{"LoudSil5",
                    {withVolume(handNode("sil", 0, {{"sil", 40}}), loud(5, 35))},
                    0,
                    0,
                    true,
                    -1,
                    {0, 0, 0, 0, 0, 0, 1}},
        discountRow{"LoudSil4",
                    {withVolume(handNode("sil", 0, {{"sil", 40}}), loud(4, 36))},
                    0,
                    0,
                    true,
                    -1,
                    {0, 0, 0, 0, 0, 0, 0}},
        // 1 of a range of 10 is 0.1f in float, above the double 0.1.
        discountRow{"LoudSilAtATenth",
                    {withVolume(word("w", 0), {0, 10}), withVolume(handNode("sil", 10, {{"sil", 6}}), {1, 1, 1, 1, 1, 0})},
                    0,
                    1,
                    true,
                    -1,
                    {0, 0, 0, 0, 0, 0, 1}},
        discountRow{"LoudnessFromTheWord",
                    {withVolume(word("w", 0), {0, 100}), withVolume(handNode("sp", 10, {{"sp", 6}}), loud(0, 6))},
                    0,
                    1,
                    true,
                    -1,
                    {0, 0, 0, 0, 0, 0, 0}},
        discountRow{
            "FlatVolume",
            {withVolume(word("w", 0), {7, 7}), withVolume(handNode("sil", 10, {{"sil", 6}}), {7, 7, 7, 7, 7, 7})},
            0,
            1,
            true,
            -1,
            {0, 0, 0, 0, 0, 0, 0}},
        discountRow{"EmptyRange", {word("w", 0), word("v", 10)}, 1, 0, false, 5, {1, 0, 0, 0, 3, 0, 0}}),
    [](const ::testing::TestParamInfo<discountRow>& info) { return std::string(info.param.label); });

// last 2 is one past the two nodes and first -1 lies before them. withLineNumbersMasked shows the
// line number as #.
TEST(discountRange, RangesOutsideTheNodesAreRefused) {
  for (auto [first, last] : {std::pair{0, 2}, std::pair{-1, 0}}) {
    mlfClass result;
    result.m_node = {word("w", 0), word("v", 10)};
    EXPECT_EQ(withLineNumbersMasked(fatalMessage([&] { result.computeDiscountFactors(first, last, true); })),
              "Error: node range " + std::to_string(first) + " to " + std::to_string(last) +
                  " lies outside the 2 nodes (line # of file lib\\mlf)");
  }
}

}  // namespace
