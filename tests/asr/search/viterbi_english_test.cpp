// The search with the real English models on features of spoken "one two three four": among
// orderings of the four words, the spoken one wins, and its words follow each other in time
// inside the speech.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CMel.h"
#include "dict.h"
#include "macro.h"
#include "searchNets.h"
#include "speechFixtures.h"
#include "stringUtil.h"
#include "testSupport.h"
#include "viterbi.h"

using namespace testsupport;

namespace {

// Pronunciation entry of an English word: its first wpa pronunciation, each phone mapped to the
// right-context model "phone+next", the last to "phone+sil".
pronDictEntry englishEntry(const dictClass& dict, const macroClass& macro, const std::string& word) {
  const int w = dict.wpaSearch(word);
  EXPECT_GE(w, 0) << word;
  std::vector<std::string> phones;
  strSplit(dict.m_wpa[static_cast<size_t>(w)].pa[0], '_', phones, 0);
  pronDictEntry entry{word, {}};
  for (size_t i = 0; i < phones.size(); ++i) {
    const std::string next = i + 1 < phones.size() ? phones[i + 1] : "sil";
    entry.modelIndex.push_back(macro.findModelIndex(phones[i] + "+" + next));
  }
  return entry;
}

TEST(viterbiEnglish, SpokenWordOrderWinsWithWordsInTime) {
  const std::string data = englishDataDir();
  if (data.empty()) GTEST_SKIP() << "no ../shared/data/english";
  REQUIRE_TOOL("espeak-ng");
  REQUIRE_TOOL("sox");

  macroClass macro;
  macro.loadMacro((data + "/english-biphones.mac").c_str(), 1);
  dictClass words;
  words.wpaRead((data + "/english.wpa").c_str(), "english");
  dictClass dict;
  const std::vector<std::string> vocabulary = {"one", "two", "three", "four"};
  for (const std::string& word : vocabulary) dict.m_pronDict.push_back(englishEntry(words, macro, word));
  dict.m_pronDict.push_back({"sil", {macro.findModelIndex("sil")}});
  const int sil = 4;

  // start -> sil -> one of three orderings of the words -> sil -> end.
  const std::vector<std::vector<int>> orderings = {{3, 2, 1, 0}, {0, 1, 2, 3}, {0, 2, 1, 3}};
  NetDescription net{{-1, -1, sil, sil}, {{0, 2}, {3, 1}}, {}};
  for (const std::vector<int>& order : orderings) {
    int previous = 2;
    for (int word : order) {
      const int node = static_cast<int>(net.sylIndex.size());
      net.sylIndex.push_back(word);
      net.links.push_back({previous, node});
      previous = node;
    }
    net.links.push_back({previous, 3});
  }
  netClass searchNet;
  buildNet(searchNet, net, dict);

  ScratchDir dir;
  const SpeechRecording recording = makeSpeechRecording(dir.path());
  const std::vector<int> samples = soxSamples(recording.path, 16000);
  CMel mel;
  int frameNum = 0;
  int vecSize = 0;
  mel.wave2mfcc(samples.data(), 16000, 16, static_cast<int>(samples.size()), (data + "/mfcc_0_d_z.cfg").c_str(),
                &frameNum, &vecSize);
  ASSERT_GT(frameNum, 100);

  viterbiClass search(2500, macro.m_modelNum);
  const int n = search.viterbiSearch(searchNet, dict.m_pronDict, mel.features(), vecSize, frameNum, 500, macro,
                                     300.0f, 0);
  const int best = findBestCandidate(search.m_candidate, n, searchNet, dict.m_pronDict, macro);
  ASSERT_GE(best, 0) << "no candidate reached the end of the net";
  const viterbiCandidate& cand = *search.m_candidate[best];

  std::vector<int> spoken;
  std::vector<int> endFrames;
  for (int k = 0; k < cand.sylNum; ++k) {
    if (cand.sylIndex[k] == sil) continue;
    spoken.push_back(cand.sylIndex[k]);
    endFrames.push_back(cand.sylEndFrame[k]);
  }
  EXPECT_EQ(spoken, orderings[1]);
  // The words end in order, inside the speech (100 frames a second).
  ASSERT_EQ(endFrames.size(), 4u);
  EXPECT_GT(endFrames[0], static_cast<int>(recording.speechBegin * 100));
  for (size_t k = 1; k < endFrames.size(); ++k) EXPECT_GT(endFrames[k], endFrames[k - 1]);
  EXPECT_LE(endFrames.back(), static_cast<int>(recording.speechEnd * 100) + 10);
}

}  // namespace
