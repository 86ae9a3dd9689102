/*
 * Builds a scoring case from the real English models. It loads the macro file and dictionary,
 * speaks a fixed sentence with espeak-ng, reads the recording as 16 kHz samples and turns them
 * into MFCC features. It then lays out an even alignment of the sentence's phones between two sil
 * nodes of 10 frames each. A failed espeak-ng run or a word missing from the dictionary throws
 * runtime_error.
 */
#include "englishScoring.h"

#include <stdexcept>

#include "CMel.h"
#include "dict.h"
#include "speechFixtures.h"
#include "stringUtil.h"
#include "testSupport.h"

namespace testsupport {

namespace {

const char* const kSentence = "the quick brown fox jumps over the lazy dog while seven birds sing in the garden";

}  // namespace

void makeEnglishScoringCase(EnglishScoringCase& c, const std::string& dataDir, const std::string& workDir) {
  c.models.loadMacro((dataDir + "/english-biphones.mac").c_str(), 1);
  dictClass words;
  words.wpaRead((dataDir + "/english.wpa").c_str(), "english");

  const std::string wav = workDir + "/sentence.wav";
  const ProcessResult spoken = runProcess({"espeak-ng", "-w", wav, kSentence});
  if (spoken.status != 0) throw std::runtime_error("espeak-ng failed: " + spoken.err);
  const std::vector<int> samples = soxSamples(wav, 16000);
  CMel mel;
  mel.wave2mfcc(samples.data(), 16000, 16, static_cast<int>(samples.size()), (dataDir + "/mfcc_0_d_z.cfg").c_str(),
                &c.frameNum, &c.vecSize);
  c.features.assign(mel.features(), mel.features() + static_cast<size_t>(c.frameNum) * static_cast<size_t>(c.vecSize));

  // Each word's first pronunciation; a phone's model is "phone+next", the last "+sil".
  std::vector<std::string> sentence;
  strSplit(kSentence, ' ', sentence, 0);
  std::vector<std::pair<std::string, std::vector<std::string>>> wordPhones;
  size_t phoneNum = 0;
  for (const std::string& word : sentence) {
    const int w = words.wpaSearch(word);
    if (w < 0) throw std::runtime_error("no pronunciation of " + word);
    std::vector<std::string> phones;
    strSplit(words.m_wpa[static_cast<size_t>(w)].pa[0], '_', phones, 0);
    // For example, "dh_ah" becomes "dh+ah", "ah+sil"; the last phone of every word takes "+sil",
    // not the next word's first phone.
    for (size_t i = 0; i < phones.size(); ++i) phones[i] += "+" + (i + 1 < phones.size() ? phones[i + 1] : "sil");
    phoneNum += phones.size();
    wordPhones.emplace_back(word, phones);
  }
  const int edge = 10;  // frames of each sil node
  // Requires more than 20 frames, or the speech span is empty or negative.
  const int speech = c.frameNum - 2 * edge;
  mlfNode sil;
  sil.name = "sil";
  sil.phone.resize(1);
  sil.phone[0].name = "sil";
  sil.end = edge - 1;
  sil.phone[0].end = edge - 1;
  c.nodes = {sil};
  size_t k = 0;
  for (const auto& [word, phones] : wordPhones) {
    mlfNode node;
    node.name = word;
    node.text = word;
    for (const std::string& phone : phones) {
      mlfPhone p;
      p.name = phone;
      // Phone k spans edge + speech*k/N up to edge + speech*(k+1)/N - 1, so phones tile the speech
      // without gaps. The products are taken in long long so they cannot overflow int. With speech
      // 300 and N 30, phone 0 covers frames 10..19.
      p.begin = edge + static_cast<int>(static_cast<long long>(speech) * static_cast<long long>(k) /
                                        static_cast<long long>(phoneNum));
      ++k;
      p.end = edge +
              static_cast<int>(static_cast<long long>(speech) * static_cast<long long>(k) /
                               static_cast<long long>(phoneNum)) -
              1;
      node.phone.push_back(p);
    }
    node.begin = node.phone.front().begin;
    node.end = node.phone.back().end;
    c.nodes.push_back(node);
  }
  // The same sil node is reused for the trailing one, its begin and end moved to the last edge
  // frames.
  sil.begin = sil.phone[0].begin = c.frameNum - edge;
  sil.end = sil.phone[0].end = c.frameNum - 1;
  c.nodes.push_back(sil);
}

}  // namespace testsupport
