// The seven counts of suspicious findings that lower the utterance score.
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "fatalError.h"
#include "mlf.h"
#include "mlfRange.h"

namespace {

// Both ends are included, so begin 10 and end 12 give 3, and end = begin - 1 gives 0.
int frameCount(int begin, int end) { return end - begin + 1; }

bool isPause(const mlfNode& node) { return node.name == "sp" || node.name == "sil"; }

bool isShortPhone(const mlfPhone& phone) {
  const std::string& name = phone.name;
  const bool neverShort = name.compare(0, 2, "b+") == 0 || name.compare(0, 2, "d+") == 0 ||
                          name.compare(0, 2, "g+") == 0 || name.compare(0, 2, "h+") == 0;
  // A phone is short at 3 frames or fewer, unless its begin is negative, it starts with sil+, or
  // it is one of the b+, d+, g+ or h+ models.
  return phone.begin >= 0 && !startsWithSilPlus(name) && !neverShort && frameCount(phone.begin, phone.end) <= 3;
}

bool isOverShort(const mlfNode& node) {
  const int n = static_cast<int>(node.phone.size());
  int s = 0;
  for (const mlfPhone& phone : node.phone) s += isShortPhone(phone) ? 1 : 0;
  // For example, 2 short phones of 3 count, 1 of 2 does not, and a node with no phones counts.
  return s == n || (s > n / 2 && n >= 3);
}

bool hasOverlongPhone(const mlfNode& node) {
  for (const mlfPhone& phone : node.phone) {
    if (phone.begin >= 0 && !startsWithSilPlus(phone.name) && frameCount(phone.begin, phone.end) >= 70) return true;
  }
  return false;
}

}  // namespace

void mlfClass::computeDiscountFactors(int first, int last, bool complete) {
  checkNodeRange(first, last, m_node.size());
  m_discountOccurrence.clear();
  // The first occurrence is 1 for an incomplete utterance and 0 otherwise.
  m_discountOccurrence.push_back(complete ? 0 : 1);

  int overShort = 0;
  int overlong = 0;
  // With no scored node in the range, longest stays -1, so the ratio below is negative and adds 0.
  int shortest = INT_MAX;
  int longest = -1;
  for (int k = first; k <= last; ++k) {
    const mlfNode& node = m_node[static_cast<size_t>(k)];
    if (!isScoredNode(node)) continue;
    overShort += isOverShort(node) ? 1 : 0;
    overlong += hasOverlongPhone(node) ? 1 : 0;
    const int frames = frameCount(node.begin, node.end);
    if (frames < shortest) shortest = frames;
    if (frames > longest) longest = frames;
  }
  m_discountOccurrence.push_back(overShort);
  m_discountOccurrence.push_back(overlong);

  int longPauses = 0;
  // The first and last nodes are skipped, so leading and trailing pauses never count; a pause
  // longer than 50 frames does.
  for (int k = first + 1; k <= last - 1; ++k) {
    const mlfNode& node = m_node[static_cast<size_t>(k)];
    if (isPause(node) && frameCount(node.begin, node.end) > 50) ++longPauses;
  }
  m_discountOccurrence.push_back(longPauses);

  // The gap between the known syllable count and the scored node count, for example 12 against 10
  // gives 2.
  m_discountOccurrence.push_back(m_actualSylNum >= 0 ? std::abs(m_actualSylNum - m_scoredNodeNum) : 0);

  // 0 frames at the short end divide to infinity and count.
  m_discountOccurrence.push_back(static_cast<double>(longest) / static_cast<double>(shortest) > 4.0 ? 1 : 0);

  int minVolume = INT_MAX;
  int maxVolume = -1;
  for (int k = first; k <= last; ++k) {
    for (float v : m_node[static_cast<size_t>(k)].volume) {
      // Volumes are truncated to whole numbers for the extremes.
      const int whole = static_cast<int>(v);
      if (whole < minVolume) minVolume = whole;
      if (whole > maxVolume) maxVolume = whole;
    }
  }
  // Equal extremes divide 0 by 0: nothing is loud.
  const float range = static_cast<float>(int64_t{maxVolume} - minVolume);
  int loudSilences = 0;
  for (int k = first; k <= last; ++k) {
    const mlfNode& node = m_node[static_cast<size_t>(k)];
    if (!isPause(node) || node.volume.empty()) continue;
    int loud = 0;
    // The float quotient against the double 0.1: a tenth of the range, 0.1f, counts as loud.
    for (float v : node.volume) loud += (v - static_cast<float>(minVolume)) / range > 0.1 ? 1 : 0;
    // A pause with more than 4 loud frames adds 1, and with more than 30 it adds 2; for example,
    // 35 loud frames add 2.
    loudSilences += (loud > 4 ? 1 : 0) + (loud > 30 ? 1 : 0);
  }
  m_discountOccurrence.push_back(loudSilences);

  // Every node in the range gets weight 1, fillers included.
  for (int k = first; k <= last; ++k) m_node[static_cast<size_t>(k)].weight = 1.0f;
}
