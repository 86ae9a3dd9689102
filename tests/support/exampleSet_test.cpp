// The example resource set "words": the committed files load with the project's readers, a
// search over each example recording on a net of the texts finds the spoken text at the right
// time, and the generator remakes the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "CMel.h"
#include "audioRead.h"
#include "dict.h"
#include "dictFromTexts.h"
#include "exampleSetFiles.h"
#include "exampleSetRecipe.h"
#include "fileUtil.h"
#include "macro.h"
#include "net.h"
#include "recogParam.h"
#include "stringUtil.h"
#include "testSupport.h"
#include "text.h"
#include "utteranceBuilder.h"
#include "viterbi.h"

using namespace testsupport;

namespace {

std::string committedSet() { return projectRoot() + "/" + kExampleSetFolder; }

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
  std::string text;
  for (const std::string& p : parts) text += (text.empty() ? "" : separator) + p;
  return text;
}
std::string joinedWords(const std::vector<std::string>& words) { return joined(words, " "); }
std::string joinedTexts(const std::vector<std::string>& texts) { return joined(texts, "#"); }

struct Recognition {
  std::string text;
  std::vector<double> wordEnds;  // seconds, one per word node
};

// The resources of a set folder, loaded as a run loads them.
class LoadedSet {
 public:
  explicit LoadedSet(const std::string& dir) : m_dir(dir) {
    m_macro.loadMacro(file(exampleFile::mac).c_str(), 1);
    m_macro.readModelCount(file(exampleFile::modelCount).c_str());
    m_dict.wpaRead(file(exampleFile::wpa).c_str(), "english");
  }
  std::string file(const std::string& name) const { return m_dir + "/" + name; }
  const macroClass& macro() const { return m_macro; }
  const dictClass& dict() const { return m_dict; }

  // A search with the tree net, candidate numbers and text matching of a run: "recog" among the
  // texts, "assess" of the texts joined, with sp between the words.
  Recognition recognise(const std::string& wav, const std::vector<std::string>& texts, const std::string& function) {
    recogParam param;
    param.language = "english";
    param.function = function;
    param.comparisonMode = 1;
    textClass text;
    textNormSpRead(file(exampleFile::rules), '#', text.m_textNormSp);
    const bool assess = function == "assess";
    text.txtRead(assess ? joinedWords(texts) : joinedTexts(texts));
    text.txtVsNormalize(param.language);
    text.text2sylVs4english(m_dict.m_wpa);
    if (assess) text.insertBetweenSyl("-sp-");
    pronDictCreate(m_dict, text.m_txtVsNormalized, m_macro);
    text.sylVs2treeNet(param, 0, assess ? 1 : 0, 1);
    netClass net;
    net.netVsRead(text.m_netVs, m_dict);
    int candidateNum = 4 * net.maxSuccessorNum();
    if (candidateNum < 20) candidateNum = 100;
    candidateNum = std::min(candidateNum, 1000);

    int rate = 0, bits = 0, channels = 0;
    std::vector<int> samples = wavRead(wav.c_str(), rate, bits, channels);
    CMel mel;
    int frameNum = 0, vecSize = 0;
    mel.wave2mfcc(samples.data(), rate, bits, static_cast<int>(samples.size()), file(exampleFile::featureConfig).c_str(),
                  &frameNum, &vecSize);
    auto search = std::make_unique<viterbiClass>(5 * candidateNum, m_macro.m_modelNum);
    const int n = search->viterbiSearch(net, m_dict.m_pronDict, mel.features(), vecSize, frameNum, candidateNum,
                                        m_macro, static_cast<float>(assess ? kExampleAssessBeam : kExampleRecogBeam), 1);
    const int best = findBestCandidate(search->m_candidate, n, net, m_dict.m_pronDict, m_macro);
    if (best < 0) return {};
    std::vector<int> textIndices, sylIndices;
    text.pinyin2text(best, search->m_candidate, m_dict, textIndices, sylIndices, param);
    Recognition result;
    if (!textIndices.empty()) result.text = text.m_txtVs[textIndices.front()];
    const viterbiCandidate& cand = *search->m_candidate[best];
    for (int k = 0; k < cand.sylNum; ++k) {
      const std::string& pa = m_dict.m_pronDict[cand.sylIndex[k]].word;
      if (pa != "sil" && pa != "sp") result.wordEnds.push_back((cand.sylEndFrame[k] + 1) * 0.01);
    }
    return result;
  }

 private:
  std::string m_dir;
  macroClass m_macro;
  dictClass m_dict;
};

std::vector<std::string> readmeLines(const std::string& dir) {
  std::vector<std::string> lines;
  strSplit(std::string(fileReadAll((dir + "/" + exampleFile::readme).c_str(), "r").view()), '\n', lines, 0);
  return lines;
}

// The models and their token counts, and each recording with its word spans.
bool madeFromSpeech(const std::string& name) {
  if (name == exampleFile::mac || name == exampleFile::modelCount) return true;
  std::vector<ExampleRecording> recordings = exampleRecordings();
  recordings.push_back(silenceRecording());
  recordings.push_back(confusableRecording());
  const std::string stem = name.substr(0, name.rfind('.'));
  return std::any_of(recordings.begin(), recordings.end(), [&](const ExampleRecording& r) { return r.name == stem; });
}

void expectWordEnds(const Recognition& got, const std::vector<WordSpan>& spans) {
  ASSERT_EQ(got.wordEnds.size(), spans.size());
  for (size_t k = 0; k < spans.size(); ++k) EXPECT_NEAR(got.wordEnds[k], spans[k].end, 0.12) << spans[k].word;
}

// Every example recording is recognised as what it says (the last one, of the assess parameter
// file, is not among the texts), and every one, the confusable "red one" too, aligns with its
// own text to the end of the net; each word ends near its true end.
void expectRecordingsRecognised(LoadedSet& set, const std::string& recordingDir) {
  const std::vector<ExampleRecording>& recordings = exampleRecordings();
  for (size_t i = 0; i < recordings.size(); ++i) {
    SCOPED_TRACE(recordings[i].name);
    const std::string stem = recordingDir + "/" + recordings[i].name;
    std::vector<WordSpan> spans = readWordSpans(stem + ".txt");
    std::vector<std::string> words;
    for (const WordSpan& s : spans) words.push_back(s.word);
    if (i + 1 < recordings.size()) {
      Recognition recognised = set.recognise(stem + ".wav", exampleRecogTexts(), "recog");
      EXPECT_EQ(recognised.text, joinedWords(words));
      expectWordEnds(recognised, spans);
    }
    Recognition aligned = set.recognise(stem + ".wav", words, "assess");
    EXPECT_EQ(aligned.text, joinedWords(words));
    expectWordEnds(aligned, spans);
  }
  SCOPED_TRACE(confusableRecording().name);
  const std::string stem = recordingDir + "/" + confusableRecording().name;
  Recognition aligned = set.recognise(stem + ".wav", {"read", "one"}, "assess");
  EXPECT_EQ(aligned.text, "read one");
  expectWordEnds(aligned, readWordSpans(stem + ".txt"));
}

TEST(ExampleSet, ModelsDictionaryAndFeaturesLoad) {
  LoadedSet set(committedSet());
  const macroClass& macro = set.macro();
  std::vector<std::string> names;
  macro.getModelNames(names);
  std::vector<std::string> expected;
  for (const std::string& p : examplePronunciations()) expected.push_back(p + "+sil");
  expected.push_back("sil");
  expected.push_back("sp");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  ASSERT_EQ(macro.m_streamNum, 3);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(macro.m_streamWidth[k], 13);
  for (int i = 0; i < macro.m_modelNum; ++i) {
    const hmmModel& m = macro.m_model[i];
    EXPECT_EQ(m.stateNum, std::string(m.name) == "sp" ? 3 : 5) << m.name;
    EXPECT_GT(m.logCount, 0) << m.name;
    for (int s = 0; s + 2 < m.stateNum; ++s) {
      for (int k = 0; k < 3; ++k) {
        const hmmMixture& g = m.state[s].stream[k].mixture[0];
        double gconst = 0;
        for (int e = 0; e < 13; ++e) gconst += std::log(2 * std::numbers::pi / g.var[e]);  // var holds inverses now
        EXPECT_NEAR(g.gconst, gconst, 1e-3 * std::fabs(gconst) + 1e-3) << m.name << " state " << s << " stream " << k;
      }
      // Stay probabilities within 0.5 .. 0.95 (logarithms after loading).
      EXPECT_GE(m.transp[s + 1][s + 1], std::log(0.5f) - 1e-6f) << m.name;
      EXPECT_LE(m.transp[s + 1][s + 1], std::log(0.95f) + 1e-6f) << m.name;
    }
  }

  const dictClass& dict = set.dict();
  ASSERT_EQ(dict.m_wpa.size(), exampleVocabulary().size());
  const int read = dict.wpaSearch("read");
  ASSERT_GE(read, 0);
  EXPECT_EQ(dict.m_wpa[read].pa, (std::vector<std::string>{"reed", "red"}));

  std::vector<int> samples(16000, 0);
  CMel mel;
  int frameNum = 0, vecSize = 0;
  mel.wave2mfcc(samples.data(), 16000, 16, 16000, set.file(exampleFile::featureConfig).c_str(), &frameNum, &vecSize);
  EXPECT_EQ(vecSize, 39);
  EXPECT_EQ(frameNum, (16000 - 400) / 160 + 1);
}

TEST(ExampleSet, EveryExampleRecordingIsRecognisedInTime) {
  LoadedSet set(committedSet());
  expectRecordingsRecognised(set, committedSet());
}

TEST(ExampleSet, GeneratorRemakesTheCommittedFiles) {
  REQUIRE_TOOL("espeak-ng");
  REQUIRE_TOOL("sox");
  ScratchDir dir;
  const std::string made = dir.file("words");
  ProcessResult r = runProcess({MAKE_EXAMPLE_SET, made});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> files = listDir(committedSet());
  EXPECT_EQ(listDir(made), files);

  // Another espeak-ng or sox speaks differently: then what the speech made need only work. The
  // rest comes from the recipe alone and is the same whatever the tools.
  const std::vector<std::string> committedReadme = readmeLines(committedSet());
  const std::vector<std::string> madeReadme = readmeLines(made);
  const bool sameTools = readmeToolVersionLines(committedReadme) == readmeToolVersionLines(madeReadme);
  if (!sameTools) std::printf("tools differ from the committed set's: comparing recognition of what the speech made\n");
  EXPECT_EQ(joined(readmeWithoutToolVersions(madeReadme), "\n"), joined(readmeWithoutToolVersions(committedReadme), "\n"));
  for (const std::string& name : files) {
    if (name == exampleFile::readme || (!sameTools && madeFromSpeech(name))) continue;
    EXPECT_TRUE(readFile(committedSet() + "/" + name) == readFile(made + "/" + name)) << name;
  }
  LoadedSet set(made);
  expectRecordingsRecognised(set, made);
}

}  // namespace
