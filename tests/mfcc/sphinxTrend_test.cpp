// The cepstral trajectories follow those of sphinx_fe, an independent front end, on the same
// speech. Only trends are compared: sphinx_fe pre-emphasises across frames and shapes its
// filters and its log floor differently.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "melTestUtil.h"
#include "speechFixture.h"

using namespace testsupport;

namespace {

using sphinxTrendTest = melTest;

// Rows of 13 values (c0..c12) from sphinx_fe's text output.
std::vector<std::vector<double>> sphinxCepstra(const std::string& wavePath, const std::string& outPath) {
  // The options fix a 20 ms window at 100 frames a second, 26 filters over 0 to 8000 Hz, lifter 22
  // and 13 cepstra, with no dither, noise removal or silence removal, so both front ends analyse
  // on the same frame grid.
  ProcessResult r = runProcess({"sphinx_fe", "-i", wavePath, "-o", outPath, "-mswav", "yes", "-samprate", "16000",
                                "-nfilt", "26", "-lowerf", "0", "-upperf", "8000", "-wlen", "0.02", "-frate", "100",
                                "-nfft", "512", "-alpha", "0.975", "-lifter", "22", "-ncep", "13", "-dither", "no",
                                "-remove_noise", "no", "-remove_silence", "no", "-round_filters", "no", "-unit_area",
                                "no", "-transform", "htk", "-ofmt", "text"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::vector<double>> rows;
  std::istringstream lines(readFile(outPath));
  std::string line;
  // Each text line becomes one row of numbers; lines holding no number are dropped.
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::vector<double> row;
    double v;
    while (fields >> v) row.push_back(v);
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

// Pearson correlation of two series of equal length; a constant series makes the denominator zero.
double correlation(const std::vector<double>& a, const std::vector<double>& b) {
  const double n = static_cast<double>(a.size());
  double ma = 0, mb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    ma += a[i] / n;
    mb += b[i] / n;
  }
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) * (a[i] - ma);
    bb += (b[i] - mb) * (b[i] - mb);
  }
  return ab / std::sqrt(aa * bb);
}

TEST_F(sphinxTrendTest, CepstralTrajectoriesFollowSphinxFe) {
  REQUIRE_TOOL("espeak-ng");
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL("sphinx_fe");
  std::vector<int> samples = noisySpeech(16000);
  writeWave16(m_dir.file("speech.wav"), samples, 16000);
  std::vector<std::vector<double>> theirs = sphinxCepstra(m_dir.file("speech.wav"), m_dir.file("speech.txt"));
  melRun ours = runMel(samples, 16000, 16, config(""));

  ASSERT_GT(ours.frames, 100);
  // Frame counts may differ by one, and only the frames both runs have are compared.
  EXPECT_LE(std::abs(static_cast<int>(theirs.size()) - ours.frames), 1);
  const size_t frames = std::min(theirs.size(), static_cast<size_t>(ours.frames));
  // Our first column is c1 while each sphinx_fe row starts with c0, hence j - 1 against j; c0 is
  // left out.
  for (int j = 1; j <= 12; ++j) {
    std::vector<double> a, b;
    for (size_t t = 0; t < frames; ++t) {
      ASSERT_EQ(theirs[t].size(), 13u) << "sphinx_fe frame " << t;
      a.push_back(ours.at(static_cast<int>(t), j - 1));
      b.push_back(theirs[t][j]);
    }
    // Each of c1 to c12 must rise and fall with sphinx_fe's, with a correlation of at least 0.95.
    EXPECT_GE(correlation(a, b), 0.95) << "c" << j;
  }
}

}  // namespace
