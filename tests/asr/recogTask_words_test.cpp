// The time base of the result and the node volumes, on the assessed recording of the example
// set, against its true word spans and against volumes computed with numpy.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "recogRun.h"
#include "recogTask.h"

using namespace testsupport;

namespace {

// Absolute, so these tests find the example set from any working directory. assessParam makes the
// parameter file's own paths absolute to match.
const std::string kWords = projectRoot() + "/examples/words/";

// One assessment: its result, and the frame the console reports as waveBeginFrameId, left at -1
// when that line is absent.
struct WordsRun {
  mlfClass result;
  int beginFrame = -1;
};

recogParam assessParam() {
  recogParam param;
  recogTaskClass().recogParamRead((kWords + "assess.txt").c_str(), param);
  // The set's files are named from the project's root.
  for (std::string* path : {&param.macFile, &param.modelCountFile, &param.wpaFile, &param.tnmFile, &param.qiYinFile,
                            &param.featureConfigFile, &param.phoneRank2scoreParamFile,
                            &param.scoreDiscountParamFile, &param.wavFile}) {
    // Empty keys stay empty, so an unset file does not become the bare root path.
    if (!path->empty()) *path = projectRoot() + "/" + *path;
  }
  return param;
}

// Runs assess.txt with end-point detection and pitch set by the caller, then reads the begin frame
// from the console.
WordsRun assess(int useEpd, int getPitch) {
  recogParam param = assessParam();
  param.useEpd = useEpd;
  param.getPitch = getPitch;
  WordsRun run;
  TaskRun task = runTask(param);
  run.result = task.result;
  const std::string& out = task.out;
  size_t at = out.find("waveBeginFrameId=");
  // 17 is the length of "waveBeginFrameId=", so stoi starts at the number and stops at the first
  // non-digit: "waveBeginFrameId=42\n" gives 42.
  if (at != std::string::npos) run.beginFrame = std::stoi(out.substr(at + 17));
  return run;
}

// Frame volumes of read_eight_two.wav, as printed by frame_volumes.py for the given frame size and
// hop, one number per token; callers index them by frame. A failing script fails the test but
// still returns what it printed, possibly nothing, which the callers assert against.
std::vector<double> volumesByNumpy(int size, int hop) {
  ProcessResult r = runProcess(
      {python3Path(), projectRoot() + "/tests/asr/frame_volumes.py", kWords + "read_eight_two.wav",
       std::to_string(size), std::to_string(hop)});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<double> volumes;
  std::istringstream in(r.out);
  for (double v; in >> v;) volumes.push_back(v);
  return volumes;
}

}  // namespace

class WordsTimeBase : public ::testing::TestWithParam<int> {};

// Word nodes are matched in order to the true spans at 0.01 s per frame. End frames are inclusive,
// hence end + 1.
TEST_P(WordsTimeBase, NodesLieAtTheWordsAndCarryTheVolumesOfTheirAbsoluteFrames) {
  REQUIRE_TOOL("numpy");
  const int useEpd = GetParam();
  WordsRun run = assess(useEpd, 0);
  std::vector<WordSpan> spans = readWordSpans(kWords + "read_eight_two.txt");
  std::vector<double> volumes = volumesByNumpy(320, 160);
  ASSERT_FALSE(volumes.empty());
  std::vector<double> errors, unshifted;
  size_t word = 0;
  for (const mlfNode& node : run.result.m_node) {
    // Frames at or past the last volume frame get no value.
    const int last = std::min(node.end, static_cast<int>(volumes.size()) - 1);
    std::vector<float> expected;
    for (int f = node.begin; f <= last; ++f) expected.push_back(static_cast<float>(volumes[static_cast<size_t>(f)]));
    EXPECT_EQ(node.volume, expected) << node.name;
    // Nodes without text are checked for volume only and do not advance through the spans.
    if (node.text.empty()) continue;
    ASSERT_LT(word, spans.size());
    const WordSpan& span = spans[word++];
    EXPECT_EQ(node.text, span.word);
    errors.push_back(std::abs(node.begin * 0.01 - span.begin));
    errors.push_back(std::abs((node.end + 1) * 0.01 - span.end));
    // Where the begin would lie if node frames counted from the detected start of speech rather
    // than from the start of the file.
    unshifted.push_back(std::abs((node.begin - run.beginFrame) * 0.01 - span.begin));
  }
  EXPECT_EQ(word, spans.size());
  EXPECT_LE(*std::max_element(errors.begin(), errors.end()), 0.12);
  EXPECT_LE(median(errors), 0.06);
  if (useEpd == 1) {
    // With end points, each word would then be 0.4 s or more off. So the nodes stay on the file's
    // time base and are not shifted by the begin frame.
    for (double e : unshifted) EXPECT_GE(e, 0.4);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, WordsTimeBase, ::testing::Values(0, 1),
                         [](const auto& info) { return "useEpd" + std::to_string(info.param); });

TEST(WordsVolumePitch, WholeUtteranceVolumesRepeatTheLastFrameAndPitchComesWithThem) {
  REQUIRE_TOOL("numpy");
  // Without end points the last node reaches the last feature frame, past the last 640-sample frame.
  WordsRun run = assess(0, 1);
  std::vector<double> volumes = volumesByNumpy(640, 160);
  ASSERT_FALSE(volumes.empty());
  const int lastFrame = static_cast<int>(volumes.size()) - 1;
  int voiced = 0;
  for (const mlfNode& node : run.result.m_node) {
    std::vector<float> expected;
    for (int f = node.begin; f <= node.end; ++f) {
      // Frames past lastFrame repeat its volume: with lastFrame 150, a node of frames 148 to 152
      // expects the volumes of 148, 149, 150, 150, 150.
      expected.push_back(static_cast<float>(volumes[static_cast<size_t>(std::min(f, lastFrame))]));
    }
    EXPECT_EQ(node.volume, expected) << node.name;
    EXPECT_EQ(node.pitch.size(), expected.size());
    for (const mlfPhone& phone : node.phone) {
      // Pitch comes frame by frame with the volume, for each node and each phone, whose frames are
      // inclusive at both ends.
      EXPECT_EQ(phone.volume.size(), static_cast<size_t>(phone.end - phone.begin + 1));
      EXPECT_EQ(phone.pitch.size(), phone.volume.size());
    }
    if (!node.text.empty()) {
      voiced += static_cast<int>(std::count_if(node.pitch.begin(), node.pitch.end(), [](float p) { return p > 0; }));
    }
  }
  // More than 20 frames of positive pitch in the word nodes show that pitch was computed, not just
  // sized.
  EXPECT_GT(voiced, 20);
  // Proves that the repeated-frame case is reached.
  EXPECT_GT(run.result.m_node.back().end, lastFrame);
}

// A stray blank next to a word or a pronunciation of the wpa file, or a byte-order mark before
// it, changes nothing: "read" keeps its pronunciation red, whose models the set holds.
TEST(WordsWpaFile, StrayBlanksAndAByteOrderMarkChangeNothing) {
  ScratchDir dir;
  const std::string wpa = readFile(kWords + "words.wpa");
  const std::string readEntry = "read\treed#red";
  const size_t at = wpa.find(readEntry);
  ASSERT_NE(at, std::string::npos);
  // Splices the given lines in place of the read entry, leaving the rest of the file byte for
  // byte.
  auto withReadAs = [&](const std::string& lines) {
    return wpa.substr(0, at) + lines + wpa.substr(at + readEntry.size());
  };
  struct Row {
    const char* name;
    std::string wpa;
  };
  const std::vector<Row> rows = {
      {"a blank before the TAB", withReadAs("read\treed\nread \tred")},
      {"a blank after a pronunciation", withReadAs("read\tred#reed ")},
      {"a byte-order mark", "\xEF\xBB\xBF" + wpa},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    recogParam param = assessParam();
    param.wpaFile = dir.file("words.wpa");
    writeFile(param.wpaFile, row.wpa);
    param.wavFile = kWords + "red_one.wav";
    param.txtFile = "read one";
    param.useEpd = 0;
    TaskRun run = runTask(param);
    // Each variant must raise neither warning and must still align "read one" to red-sp-one with a
    // score of 100.
    for (const char* warning : {"Warning of model substitution", "is not in byte order"}) {
      EXPECT_EQ(run.out.find(warning), std::string::npos) << run.out;
    }
    EXPECT_EQ(run.result.m_path, "red-sp-one");
    EXPECT_EQ(run.result.m_overallScore, 100.0f);
  }
}
