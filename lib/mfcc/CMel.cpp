/*
 * Turns one utterance of integer samples into an MFCC feature matrix that the object keeps.
 * wave2mfcc reads the configuration and rescales 8-bit samples to the 16-bit scale. It then hands
 * the samples to analyse, which checks the geometry, sizes the matrix, builds the tables and fills
 * one row per frame through frame2mfcc. Whole-utterance passes follow: energy normalisation,
 * deltas, accelerations and cepstral mean removal. buildTables must run before frame2mfcc, because
 * every frame reuses its FFT work array m_fbank.x, m_chans, the window and the DCT table.
 */
#include "CMel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "featureMatrix.h"
#include "melGeometry.h"
#include "melTables.h"
#include "textFile.h"

void CMel::wave2mfcc(const int* samples, int sampleRate, int bitsPerSample, int sampleCount, const char* configPath,
                     int* numFrames, int* vecSize) {
  if (FILE* probe = fileOpen(configPath, "r")) {
    fclose(probe);
  } else {
    // The probe only reports a missing file. readConfig then reports it too and keeps the current
    // configuration, so the analysis still runs.
    printf("Cannot open %s (line %d, file %s)\n", configPath, 129, "lib\\CMel");
  }
  std::vector<int> unsigned8;
  if (bitsPerSample == 8) {
    // A negative sampleCount gives an empty buffer. For example, 0 becomes -32768 and 255 becomes
    // 32512, the signed 16-bit scale.
    unsigned8.resize(std::max(sampleCount, 0));
    // 64-bit so that a value outside 0..255 wraps instead of overflowing.
    for (size_t i = 0; i < unsigned8.size(); ++i) unsigned8[i] = static_cast<int>((int64_t{samples[i]} - 128) * 256);
  }
  readConfig(configPath);
  // With any other width neither call runs, so the out-parameters repeat the previous analysis's
  // sizes (0 on a new object).
  if (bitsPerSample == 16) analyse(samples, sampleCount, sampleRate, configPath);
  if (bitsPerSample == 8) analyse(unsigned8.data(), sampleCount, sampleRate, configPath);
  *numFrames = m_numFrames;
  *vecSize = m_vecSize;
}

void CMel::analyse(const int* samples, int sampleCount, int sampleRate, const char* configPath) {
  const melGeometry g = melGeometryCheck(m_config, sampleRate, configPath);
  const featureLayout& layout = g.layout;
  m_sampPeriod = g.sampPeriod;
  m_frameSize = g.frameSize;
  m_frameShift = g.frameShift;
  m_vecSize = layout.vecSize;
  // For example, at 16 kHz the sample period is 625, so 200000 gives 320 samples and 100000 gives
  // 160. Then 16000 samples give (16000 - 320) / 160 + 1 = 99 frames, and the last frame ends
  // within the samples.
  m_numFrames = sampleCount >= m_frameSize ? (sampleCount - m_frameSize) / m_frameShift + 1 : 0;
  m_features.assign(static_cast<size_t>(m_numFrames) * m_vecSize, 0.0f);
  // A clip shorter than one frame leaves an empty matrix and builds no tables.
  if (m_numFrames == 0) return;

  buildTables(layout);
  float* rows = m_features.data();
  for (int t = 0; t < m_numFrames; ++t) {
    frame2mfcc(samples + static_cast<size_t>(t) * m_frameShift, layout, rows + static_cast<size_t>(t) * m_vecSize);
  }
  if (layout.energyColumn >= 0 && m_config.eNormalise) {
    normEnergy(rows, m_numFrames, m_vecSize, layout.energyColumn, m_config.silFloor, m_config.eScale);
  }
  const int base = layout.baseSize;
  // Deltas are taken after energy normalisation, so the delta energy follows the normalised value.
  // Accelerations are the deltas of the delta columns, so they need those columns filled first.
  if (layout.deltas) addRegression(rows, m_numFrames, m_vecSize, 0, base, base, m_config.delWin);
  if (layout.accs) addRegression(rows, m_numFrames, m_vecSize, base, base, 2 * base, m_config.accWin);
  // Only c1..cK are centred; C0, the energy and the regression columns keep their values.
  if (m_config.targetKind & KIND_Z) subtractColumnMeans(rows, m_numFrames, m_vecSize, 0, layout.numCeps);
}

void CMel::buildTables(const featureLayout& layout) {
  m_hamming = hammingWindow(m_frameSize);
  m_lifter = lifterWeights(m_config.cepLifter, layout.numCeps);
  m_fbank = fbankCreate(m_frameSize, m_sampPeriod, m_config);
  m_dct = dctTable(layout.numCeps, m_config.numChans);
  m_chans.assign(m_config.numChans + 1, 0.0f);
  m_fft = realFft(m_fbank.fftN);
}

void CMel::frame2mfcc(const int* samples, const featureLayout& layout, float* row) {
  const int n = m_frameSize;
  float* x = m_fbank.x.data();
  for (int j = 0; j < n; ++j) x[j] = static_cast<float>(samples[j]);
  // The mean is removed before the energy sum, so the energy measures the frame without its
  // offset.
  if (m_config.zMeanSource) {
    float sum = 0.0f;
    for (int j = 0; j < n; ++j) sum += x[j];
    const float mean = sum / static_cast<float>(n);
    for (int j = 0; j < n; ++j) x[j] -= mean;
  }
  // The energy of the frame before pre-emphasis and window.
  float energy = 0.0f;
  for (int j = 0; j < n; ++j) energy += x[j] * x[j];
  const float k = m_config.preEmph;
  if (k > 0.0f) {
    // The loop runs backwards so that each x[j - 1] is still the unfiltered sample. x[0] is then
    // treated as if the sample before it were equal to itself.
    for (int j = n - 1; j > 0; --j) x[j] -= k * x[j - 1];
    x[0] *= 1.0f - k;
  }
  if (m_config.useHamming) {
    for (int j = 0; j < n; ++j) x[j] *= m_hamming[j];
  }
  // The padding from frameSize to fftN must be zeroed again, because the in-place transform of the
  // previous frame overwrote it.
  std::fill(x + n, x + m_fbank.fftN, 0.0f);
  m_fft.transform(x);

  const int M = m_config.numChans;
  float* chans = m_chans.data();
  std::fill(chans, chans + M + 1, 0.0f);
  fbankAccumulate(m_fbank, chans);
  // The floor of 1 keeps every log at or above 0 and an empty channel away from log(0).
  for (int m = 1; m <= M; ++m) chans[m] = std::log(std::max(chans[m], 1.0f));

  const int K = layout.numCeps;
  // For example, with M = 26 this is sqrt(2 / 26), about 0.277.
  const float norm = static_cast<float>(std::sqrt(2.0 / M));
  // Channel by channel over a table of channel rows, so that the sums over the cepstra run side by side.
  std::fill(row, row + K, 0.0f);
  for (int m = 1; m <= M; ++m) {
    const float f = chans[m];
    const float* cosines = m_dct.data() + static_cast<size_t>(m - 1) * K;
    for (int j = 0; j < K; ++j) row[j] += f * cosines[j];
  }
  // Cepstrum c(j+1) sits in column j, and the lifter table is indexed from 1, hence j + 1.
  for (int j = 0; j < K; ++j) row[j] = row[j] * norm * m_lifter[j + 1];
  if (layout.c0Column >= 0) {
    float sum = 0.0f;
    for (int m = 1; m <= M; ++m) sum += chans[m];
    // C0 is the zeroth DCT term, with every cosine equal to 1, and it is not liftered.
    row[layout.c0Column] = norm * sum;
  }
  if (layout.energyColumn >= 0) {
    // Only an all-zero frame has an energy this small in float.
    row[layout.energyColumn] = energy < 2.45e-308 ? -1.0e10f : std::log(energy);
  }
}
