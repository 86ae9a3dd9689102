// The confusing-path check inside the recognition core, on the example set: the re-aligned node
// against a fresh search, the later steps on it, the unchanged score, and nodes from label files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "audioRead.h"
#include "confusableRuns.h"
#include "confusingPath.h"
#include "fatalMessage.h"
#include "fileSizeLimit.h"
#include "recogTask.h"
#include "testSupport.h"
#include "viterbi.h"

using namespace testsupport;

namespace {

// An assessment in dir with the sylFile sylName holding the usual paths.
std::string writeParams(const ScratchDir& dir, const std::string& wav, const std::string& sylName,
                        const std::string& extra = "") {
  writeFile(dir.file(sylName), kConfusablePaths);
  writeFile(dir.file("param.txt"), confusableParams(wav, dir.file(sylName), dir.path()) + extra);
  return dir.file("param.txt");
}

// One run through the pipeline of recogWave, keeping what the core worked with.
struct CoreRun {
  recogParam param;
  macroClass models;
  dictClass dict;
  textClass text;
  netClass net;
  std::vector<float> features;
  int frameNum = 0, vecSize = 0, beginFrame = 0, candidateNum = 0, arenaLen = 0;
  mlfClass result;
  std::string out;

  std::string fatal;  // the message of a fatal end

  // coreFileSize: when not 0, the files the core writes are at most this long.
  explicit CoreRun(const std::string& paramFile, rlim_t coreFileSize = 0) {
    fatalOutcome outcome = fatalOutcomeOf([&] {
      recogTaskClass task;
      task.recogParamRead(paramFile.c_str(), param);
      int rate = 0, bits = 0, channels = 0;
      std::vector<int> samples = audioRead(param.wavFile.c_str(), rate, bits, channels);
      task.wavePreprocess(samples, rate, bits, channels, param, result);
      models.loadMacro(param.macFile.c_str(), 1);
      models.readModelCount(param.modelCountFile.c_str());
      task.dictRead(param, models, dict, text);
      task.netPrepare(param, models, dict, text, net, &candidateNum, &arenaLen);
      const int count = static_cast<int>(samples.size());
      features =
          task.wave2feature(param, samples.data(), count, rate, bits, 320, 160, &frameNum, &vecSize, &beginFrame);
      std::optional<FileSizeLimit> limit;
      if (coreFileSize > 0) limit.emplace(coreFileSize);
      task.recogCore(param, samples.data(), count, rate, bits, 320, 160, beginFrame, features.data(), vecSize,
                     frameNum, models.m_modelNum, arenaLen, candidateNum, models, dict, text, net, result);
    });
    out = outcome.out;
    fatal = outcome.message;
  }
};

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void expectSamePhone(const mlfPhone& got, const mlfPhone& want) {
  EXPECT_EQ(got.name, want.name);
  EXPECT_EQ(got.begin, want.begin);
  EXPECT_EQ(got.end, want.end);
  EXPECT_TRUE(sameBits(got.cumLogLike, want.cumLogLike)) << got.cumLogLike << " vs " << want.cumLogLike;
}

void expectSameNode(const mlfNode& got, const mlfNode& want) {
  SCOPED_TRACE(want.name);
  EXPECT_EQ(got.name, want.name);
  EXPECT_EQ(got.begin, want.begin);
  EXPECT_EQ(got.end, want.end);
  ASSERT_EQ(got.phone.size(), want.phone.size());
  for (size_t p = 0; p < got.phone.size(); ++p) expectSamePhone(got.phone[p], want.phone[p]);
}

// The main search again, on a fresh object: its list length and the reported candidate's score.
struct MainSearch {
  int listLen = 0;
  float score = 0;
};
MainSearch searchAgain(CoreRun& run) {
  auto search = std::make_unique<viterbiClass>(run.arenaLen, run.models.m_modelNum);
  MainSearch s;
  s.listLen = search->viterbiSearch(run.net, run.dict.m_pronDict, run.features.data(), run.vecSize, run.frameNum,
                                    run.candidateNum, run.models, static_cast<float>(run.param.probTh),
                                    run.param.useDescCandidateNum);
  int best = findBestCandidate(search->m_candidate, s.listLen, run.net, run.dict.m_pronDict, run.models);
  s.score = search->m_candidate[best < 0 ? 0 : best]->score;
  return s;
}

// The phone that the best candidate of a fresh search of the syllable alone over the frames begin
// to end gives, on a fresh object with the main search's list length; its frames counted as the
// node's.
mlfPhone freshAlignment(CoreRun& run, const std::string& syllable, int begin, int end) {
  const MainSearch main = searchAgain(run);
  netClass net;
  net.netVsRead(syllableNetVs(syllable), run.dict);
  auto fresh = std::make_unique<viterbiClass>(run.arenaLen, run.models.m_modelNum);
  const int listLen = fresh->viterbiSearch(net, run.dict.m_pronDict,
                                           run.features.data() + static_cast<size_t>(begin) * run.vecSize,
                                           run.vecSize, end - begin + 1, main.listLen, run.models,
                                           static_cast<float>(run.param.probTh), run.param.useDescCandidateNum);
  mlfClass alone;
  if (listLen > 0) {
    const int best = findBestCandidate(fresh->m_candidate, listLen, net, run.dict.m_pronDict, run.models);
    alone.path2mlf(*fresh->m_candidate[best < 0 ? 0 : best], net, run.dict.m_pronDict, run.models);
  }
  if (alone.m_node.empty() || alone.m_node[0].phone.size() != 1) {
    ADD_FAILURE() << "the fresh search of " << syllable << " gave no node of one phone";
    return {};
  }
  mlfPhone phone = alone.m_node[0].phone[0];
  phone.begin += begin;
  phone.end += begin;
  return phone;
}

TEST(confusingPathNetText, OneSyllableBetweenTwoNullNodes) {
  struct Row {
    std::string syllable;
    std::string node;
  };
  const Row rows[] = {{"reed", "I=2\tW=reed"},
                      // A Big5 syllable whose second byte is '\\' and one above 0x7f.
                      {"\xa5\\\xb0\xea", "I=2\tW=\xa5\\\xb0\xea"}};
  for (const Row& row : rows) {
    EXPECT_EQ(syllableNetVs(row.syllable),
              (std::vector<std::string>{"VERSION=1.0 (by recogCore())", "N=3\tL=2", "I=0\tW=!NULL", "I=1\tW=!NULL",
                                        row.node, "J=0\tS=0\tE=2", "J=1\tS=2\tE=1"}));
  }
}

TEST(confusingPathCore, ReAlignedNodeIsAFreshSearchOfTheDesignatedSyllable) {
  ScratchDir plainDir, checkedDir;
  CoreRun plain(writeParams(plainDir, confusableRecordings().redOne.wavPath, "paths.syl"));
  CoreRun checked(writeParams(checkedDir, confusableRecordings().redOne.wavPath, "paths.syl2"));
  ASSERT_EQ(plain.fatal, "");
  ASSERT_EQ(checked.fatal, "");
  ASSERT_EQ(plain.beginFrame, 0);
  ASSERT_EQ(plain.result.m_node.size(), checked.result.m_node.size());
  ASSERT_GE(plain.result.m_node.size(), 2u);
  ASSERT_EQ(plain.result.m_node[0].name, "sil");
  ASSERT_EQ(plain.result.m_node[1].name, "red");

  const mlfNode& node = checked.result.m_node[1];
  EXPECT_EQ(node.name, "reed");
  EXPECT_EQ(node.text, "read");
  EXPECT_EQ(node.begin, plain.result.m_node[1].begin);
  EXPECT_EQ(node.end, plain.result.m_node[1].end);
  ASSERT_EQ(node.phone.size(), 1u);
  EXPECT_EQ(node.phone[0].name, "reed+sil");
  EXPECT_EQ(node.phone[0].begin, node.begin);
  EXPECT_EQ(node.phone[0].end, node.end);
  for (size_t n = 0; n < plain.result.m_node.size(); ++n) {
    if (n != 1) expectSameNode(checked.result.m_node[n], plain.result.m_node[n]);
  }

  expectSamePhone(node.phone[0], freshAlignment(checked, "reed", node.begin, node.end));

  // The ranking saw the re-aligned phone: its competitors are the "+sil" models, each scored as
  // a fresh object scores it over the same frames.
  const mlfPhone& ranked = node.phone[0];
  ASSERT_FALSE(ranked.competingModelIndex.empty());
  ASSERT_EQ(ranked.competingModelIndex.size(), ranked.competingModelLogLike.size());
  EXPECT_GE(ranked.rank, 1);
  auto scorer = std::make_unique<viterbiClass>(1, checked.models.m_modelNum);
  for (size_t k = 0; k < ranked.competingModelIndex.size(); ++k) {
    const int model = ranked.competingModelIndex[k];
    const std::string name = checked.models.m_model[model].name;
    EXPECT_EQ(name.substr(name.size() - 4), "+sil");
    const float logLike = scorer->modelProb(checked.features.data(), checked.vecSize, ranked.begin, ranked.end,
                                            checked.models, model, checked.frameNum);
    EXPECT_TRUE(sameBits(ranked.competingModelLogLike[k], logLike)) << name;
  }

  // The score is the main search's, in both runs, and so is the completeness.
  const MainSearch main = searchAgain(checked);
  EXPECT_TRUE(sameBits(checked.result.m_logProb, main.score));
  EXPECT_TRUE(sameBits(plain.result.m_logProb, main.score));
  EXPECT_EQ(checked.result.m_discountOccurrence[0], plain.result.m_discountOccurrence[0]);
  EXPECT_EQ(checked.result.m_path, plain.result.m_path);
  EXPECT_EQ(readFile(checkedDir.file("confusingPath.txt")),
            "Designated: reed-sp-one\r\nIdentified: red-sp-one\r\nreed ===> red\r\n");
}

// On a label node of a short span the best candidate of the re-alignment is not the first of
// its list.
TEST(confusingPathCore, ReAlignedLabelNodeIsAFreshSearchOfTheDesignatedSyllable) {
  ScratchDir dir;
  writeFile(dir.file("path.lab"), "6600000 8000000 reed+sil -1 reed\n");
  const std::string params =
      writeParams(dir, projectRoot() + "/examples/words/read_eight_two.wav", "paths.syl2",
                  "txtFile = read eight two\ninputLabFile = " + dir.file("path.lab") + "\n");
  writeFile(dir.file("paths.syl2"), "red-eight-two\t0\nreed-eight-two\t0\n");
  CoreRun run(params);
  ASSERT_EQ(run.fatal, "");
  ASSERT_EQ(run.result.m_node.size(), 1u);
  const mlfNode& node = run.result.m_node[0];
  EXPECT_EQ(node.name, "red");
  EXPECT_EQ(node.begin, 66);
  EXPECT_EQ(node.end, 79);
  ASSERT_EQ(node.phone.size(), 1u);
  expectSamePhone(node.phone[0], freshAlignment(run, "red", node.begin, node.end));
  EXPECT_EQ(readFile(dir.file("confusingPath.txt")),
            "Designated: red-sp-eight-sp-two\r\nIdentified: reed-sp-eight-sp-two\r\nred ===> reed\r\n");
}

TEST(confusingPathCore, EndPointsShiftTheReAlignedNodeOntoTheRecording) {
  ScratchDir dir;
  CoreRun run(writeParams(dir, confusableRecordings().redOne.wavPath, "paths.syl2", "useEpd = 1\n"));
  ASSERT_EQ(run.fatal, "");
  EXPECT_GT(run.beginFrame, 0);
  const mlfNode* word = nullptr;
  for (const mlfNode& node : run.result.m_node) {
    if (!isFillerNodeName(node.name)) {
      word = &node;
      break;
    }
  }
  ASSERT_NE(word, nullptr);
  EXPECT_EQ(word->name, "reed");
  const WordSpan& red = confusableRecordings().redOne.spans.at(0);
  ASSERT_EQ(red.word, "red");
  EXPECT_NEAR(word->begin * 0.01, red.begin, 0.12);
  EXPECT_NEAR((word->end + 1) * 0.01, red.end, 0.12);
  EXPECT_EQ(readFile(dir.file("confusingPath.txt")),
            "Designated: reed-sp-one\r\nIdentified: red-sp-one\r\nreed ===> red\r\n");
}

// Label files place nodes where the search would not: empty, which is listed and kept, or
// shorter than the designated syllable's model, which is re-aligned still. A node past the
// features ends the run as the label file is read, before any re-alignment.
TEST(confusingPathCore, LabelFileNodesThatCannotBeReAlignedAreKept) {
  struct Row {
    const char* what;
    std::string label;  // times in 100 ns
    std::string warning;  // "" for none
    std::string name;
    int begin, end;
    std::string fatal;  // part of the message that ends the run later; "" when it completes
  };
  const std::string one = "4800000 15000000 one+sil -1 one\n";
  const Row rows[] = {
      {"past the features", "0 4600000 sil -1 sil\n4600000 900000000 red+sil -1 red\n", "", "", 0, 0,
       "The frames 46 to 8999 are not within the feature frames 0 to "},
      {"empty", "0 4600000 sil -1 sil\n4600000 4600000 red+sil -1 red\n" + one,
       "Warning: node 1 (red) lies outside the feature frames 0 to %d; not re-aligned.\n", "red", 46, 45, ""},
      {"two frames", "0 4600000 sil -1 sil\n4600000 4800000 red+sil -1 red\n" + one,
       "", "reed", 46, 47, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ScratchDir dir;
    writeFile(dir.file("path.lab"), row.label);
    CoreRun run(writeParams(dir, confusableRecordings().redOne.wavPath, "paths.syl2", "inputLabFile = " + dir.file("path.lab") + "\n"));
    char warning[200];
    snprintf(warning, sizeof warning, row.warning.c_str(), run.frameNum - 1);
    EXPECT_EQ(run.out.find("Warning: ") != std::string::npos, !row.warning.empty()) << run.out;
    if (!row.warning.empty()) {
      EXPECT_NE(run.out.find(warning), std::string::npos) << run.out;
    }
    if (!row.fatal.empty()) {
      EXPECT_NE(run.fatal.find(row.fatal), std::string::npos) << run.fatal;
      EXPECT_FALSE(std::filesystem::exists(dir.file("confusingPath.txt")));
      continue;
    }
    EXPECT_EQ(run.fatal, "");
    ASSERT_GE(run.result.m_node.size(), 2u);
    EXPECT_EQ(run.result.m_node[1].name, row.name);
    EXPECT_EQ(run.result.m_node[1].begin, row.begin);
    EXPECT_EQ(run.result.m_node[1].end, row.end);
    EXPECT_EQ(readFile(dir.file("confusingPath.txt")),
              "Designated: reed-sp-one\r\nIdentified: red-sp-one\r\nreed ===> red\r\n");
  }
}

// A full disk (here a file-size limit) ends the run with the file's name, before the results.
TEST(confusingPathCore, WritePastAFileSizeLimitIsFatal) {
  ScratchDir dir;
  CoreRun run(writeParams(dir, confusableRecordings().redOne.wavPath, "paths.syl2"), 10);
  EXPECT_EQ(withLineNumbersMasked(run.fatal),
            "Error in writing " + dir.file("confusingPath.txt") + " (line # of file lib\\recogTask)");
  EXPECT_FALSE(std::filesystem::exists(dir.file("output.xml")));
}

// A net file can carry a path whose designated syllable the dictionary lacks: the net reader
// ends the run at that syllable, and the report file keeps the lines written before.
TEST(confusingPathCore, DesignatedSyllableMissingFromTheDictionaryEndsTheRun) {
  ScratchDir netDir, dir;
  CoreRun first(writeParams(netDir, confusableRecordings().redOne.wavPath, "paths.syl2"));
  ASSERT_EQ(first.fatal, "");
  const std::string params = writeParams(dir, confusableRecordings().redOne.wavPath, "paths.syl2",
                                         "netFile = " + netDir.file("output.net") + "\n");
  writeFile(dir.file("paths.syl2"), "reed-two\t0\nred-one\t0\n");
  CoreRun run(params);
  EXPECT_EQ(run.fatal,
            "Error: \"two\" (nodeIndex=2) not found in the pronunciation dictionary. (line 151 of file lib\\net)\n");
  EXPECT_EQ(readFile(dir.file("confusingPath.txt")),
            "Designated: reed-sp-two\r\nIdentified: red-sp-one\r\nreed ===> red\r\ntwo ===> one\r\n");
  EXPECT_TRUE(std::filesystem::exists(dir.file("output.wpa")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("output.xml")));
}

}  // namespace
