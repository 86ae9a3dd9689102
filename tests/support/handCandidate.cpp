/*
 * Fills a fresh viterbiCandidate with history given by hand. Each closed node appends one syllable
 * entry and then its phones, and the unclosed phones follow. Lengths are checked against
 * MAX_SYL_NUM and MAX_PHONE_NUM.
 */
#include "handCandidate.h"

#include <cstring>
#include <stdexcept>

namespace testsupport {

namespace {

void appendPhone(viterbiCandidate& cand, const handPhone& phone) {
  if (cand.phoneNum == MAX_PHONE_NUM) throw std::length_error("hand-built candidate: too many phones");
  cand.phoneIndex[cand.phoneNum] = phone.position;
  cand.phoneEndFrame[cand.phoneNum] = phone.endFrame;
  cand.phoneScore[cand.phoneNum] = phone.score;
  ++cand.phoneNum;
}

}  // namespace

std::unique_ptr<viterbiCandidate> handBuiltCandidate(const std::vector<handNode>& closed,
                                                     const std::vector<handPhone>& unclosed) {
  auto cand = std::make_unique<viterbiCandidate>();
  // Bytes of 0xFF read as -1 in ints and as NaN in floats, which gives the stale look; the
  // assignments that follow reset the counters, position and score.
  std::memset(cand.get(), 0xFF, sizeof(viterbiCandidate));
  cand->state = 0;
  cand->phone = 0;
  cand->node = 0;
  cand->score = 0;
  cand->sylNum = 0;
  cand->phoneNum = 0;
  for (const handNode& node : closed) {
    if (cand->sylNum == MAX_SYL_NUM) throw std::length_error("hand-built candidate: too many nodes");
    cand->sylIndex[cand->sylNum] = node.sylIndex;
    cand->sylNode[cand->sylNum] = node.sylNode;
    cand->sylEndFrame[cand->sylNum] = node.endFrame;
    // A node's score is the score of its last phone, or 0 for a node without phones.
    cand->sylScore[cand->sylNum] = node.phones.empty() ? 0 : node.phones.back().score;
    ++cand->sylNum;
    for (const handPhone& phone : node.phones) appendPhone(*cand, phone);
  }
  for (const handPhone& phone : unclosed) appendPhone(*cand, phone);
  return cand;
}

}  // namespace testsupport
