// Writes the example resource set "words" into a folder: models trained on espeak-ng speech,
// the dictionary and parameter files, and example recordings. The same tools give the same bytes.
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CMel.h"
#include "audioRead.h"
#include "exampleSetFiles.h"
#include "exampleSetRecipe.h"
#include "macWriter.h"
#include "modelTraining.h"
#include "testSupport.h"
#include "utteranceBuilder.h"

using namespace testsupport;

namespace {

// Every recording must have this rate.
constexpr int kRate = 16000;

struct FeatureMatrix {
  std::vector<float> rows;
  int frameNum = 0;
  int vecSize = 0;
  // The stretch points into rows, so it stays valid only while this matrix is neither moved nor
  // freed.
  FeatureStretch stretch(int first, int count) const {
    return {rows.data() + static_cast<long>(first) * vecSize, count, vecSize};
  }
};

FeatureMatrix features(const std::string& wav, const std::string& config) {
  int rate = 0, bits = 0, channels = 0;
  std::vector<int> samples = wavRead(wav.c_str(), rate, bits, channels);
  // Anything other than 16 kHz, 16-bit mono is rejected before feature extraction.
  if (rate != kRate || bits != 16 || channels != 1) throw std::runtime_error(wav + " is not 16 kHz 16-bit mono");
  CMel mel;
  FeatureMatrix m;
  mel.wave2mfcc(samples.data(), rate, bits, static_cast<int>(samples.size()), config.c_str(), &m.frameNum, &m.vecSize);
  // The rows are copied out so they outlive mel.
  m.rows.assign(mel.features(), mel.features() + static_cast<long>(m.frameNum) * m.vecSize);
  return m;
}

// Rounds seconds to the nearest sample index; for example, 1.25 s gives 20000.
long sampleAt(double seconds) { return std::lround(seconds * kRate); }

// Token frames of every pronunciation, and the noise stretches, of the training recordings.
struct TrainingData {
  std::vector<FeatureMatrix> matrices;  // kept alive for the stretches
  std::map<std::string, std::vector<FeatureStretch>> tokens;
  std::vector<FeatureStretch> noise;
};

// Noise rows keep this far from words, so that neither their window nor their deltas reach speech.
constexpr long kNoiseMargin = 720;

// Only frames whose window centre falls in [begin, end) are taken. An empty range, such as when
// margins overlap a short gap, adds nothing.
void addStretch(std::vector<FeatureStretch>& to, const FeatureMatrix& m, long begin, long end) {
  RowRange r = rowsCentredIn(begin, end, m.frameNum);
  if (r.count > 0) to.push_back(m.stretch(r.first, r.count));
}

TrainingData collectTraining(const std::string& work, const std::string& config) {
  TrainingData data;
  std::vector<UtteranceSpec> specs = trainingUtterances();
  specs.push_back(noiseUtterance());
  // Reserving up front keeps emplace_back from reallocating, which would leave the stretches
  // already taken pointing at moved rows.
  data.matrices.reserve(specs.size());
  for (size_t i = 0; i < specs.size(); ++i) {
    Utterance u = buildUtterance(specs[i], work + "/train" + std::to_string(i) + ".wav");
    const FeatureMatrix& m = data.matrices.emplace_back(features(u.wavPath, config));
    // silenceBegin marks where the gap before the next word starts.
    long silenceBegin = 0;
    for (const WordSpan& span : u.spans) {
      // Each gap before a word is trimmed by the margin at both ends.
      addStretch(data.noise, m, silenceBegin + kNoiseMargin, sampleAt(span.begin) - kNoiseMargin);
      addStretch(data.tokens[span.word], m, sampleAt(span.begin), sampleAt(span.end));
      silenceBegin = sampleAt(span.end);
    }
    // With no words, the whole recording counts as noise from sample 0.
    if (!u.spans.empty()) silenceBegin += kNoiseMargin;
    // The end lies past the last frame's centre. With 100 frames it is 16400, and the last centre,
    // 16040, is included.
    addStretch(data.noise, m, silenceBegin, static_cast<long>(m.frameNum) * 160 + 400);
  }
  return data;
}

std::vector<TrainedModel> trainModels(const TrainingData& data) {
  std::vector<FeatureStretch> whole;
  for (const FeatureMatrix& m : data.matrices) whole.push_back(m.stretch(0, m.frameNum));
  // The variance floor is 1% of the variance over every row of every training recording, noise
  // included.
  std::vector<double> floor = featureVariance(whole);
  for (double& v : floor) v *= 0.01;
  // std::map keeps the names in byte order, and writeMac writes the models in the order given.
  std::map<std::string, TrainedModel> byName;  // byte order of the names
  for (const std::string& p : examplePronunciations()) {
    auto found = data.tokens.find(p);
    if (found == data.tokens.end()) throw std::runtime_error("no training token of " + p);
    // Each pronunciation gets a 3-state model named with "+sil".
    byName[p + "+sil"] = trainModel(p + "+sil", 3, found->second, floor);
  }
  byName["sil"] = trainModel("sil", 3, data.noise, floor);
  // sp has one state and is trained on the same noise as sil.
  byName["sp"] = trainModel("sp", 1, data.noise, floor);
  std::vector<TrainedModel> models;
  for (auto& [name, model] : byName) models.push_back(std::move(model));
  return models;
}

void writeRecording(const std::string& dir, const ExampleRecording& r, bool keepSpans) {
  Utterance u = buildUtterance(r.spec, dir + "/" + r.name + ".wav");
  // Only recordings built with keepSpans false have their span file removed.
  if (!keepSpans) std::filesystem::remove(u.spanPath);
}

std::string firstLine(const std::vector<std::string>& argv) {
  ProcessResult r = runProcess(argv);
  if (r.status != 0) throw std::runtime_error(argv[0] + " failed");
  // If no newline is found, find returns npos and the whole output is returned.
  return r.out.substr(0, r.out.find('\n'));
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

void makeSet(const std::string& dir) {
  std::filesystem::create_directories(dir);
  const std::string work = dir + "/.training";
  // Leftover training files from an earlier run are removed first.
  std::filesystem::remove_all(work);
  std::filesystem::create_directories(work);

  writeFeatureConfig(dir);
  // The feature configuration must be written before collectTraining reads it.
  const std::vector<TrainedModel> models = trainModels(collectTraining(work, dir + "/" + exampleFile::featureConfig));
  writeMac(dir + "/" + exampleFile::mac, models, exampleStreamWidths(), kExampleFeatureKind);
  writeModelCounts(dir, models);
  writeWpa(dir);
  writeRules(dir);
  writeQiYin(dir);
  writeScoreParams(dir);
  writeRecogTexts(dir);

  const std::vector<ExampleRecording>& recordings = exampleRecordings();
  for (const ExampleRecording& r : recordings) writeRecording(dir, r, true);
  writeRecording(dir, silenceRecording(), false);
  writeRecording(dir, confusableRecording(), true);
  writeConfusablePaths(dir);
  // The parameter files name the first and last recordings and the space-joined words of the last
  // one.
  writeParamFiles(dir, recordings.front().name + ".wav", recordings.back().name + ".wav",
                  joined(recordings.back().spec.words));
  // The first line of each tool's version output goes into the readme.
  writeReadme(dir, {firstLine({"espeak-ng", "--version"}), firstLine({"sox", "--version"})});
  // The work folder is removed only on success; after a throw it stays behind.
  std::filesystem::remove_all(work);
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument, the target folder, is required.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_example_set <folder>\n");
    return 1;
  }
  try {
    makeSet(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_example_set: %s\n", e.what());
    return 1;
  }
  return 0;
}
