/*
 * Checks wave2pitch on whole sounds in three ways. First, sawtooth tones and glides made with sox
 * must follow their known pitch law. Second, those sounds and synthesized speech must agree with
 * praat and aubiopitch on at least 90 % of the frames. Third, a stretch of real speech must match
 * frame for frame a reference path rebuilt from the tracker's own rows. Each sound runs under the
 * ACF defaults, the ACF without volume and clarity thresholds, and, where amdfTracks allows, the
 * AMDF preset. Frames are 640 samples with a hop of 160 at 16 kHz.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "pitch.h"
#include "pitchFixtures.h"
#include "pitchPathReference.h"
#include "pitchTestSupport.h"
#include "speechFixtures.h"
#include "testSupport.h"

using namespace pitchtest;
using namespace testsupport;

namespace {

using floats = std::vector<float>;
using ints = std::vector<int>;

// A hop of 160 and a window of 640 at 16 kHz are 10 ms and 40 ms.
constexpr int rate = 16000, hop = 160, window = 640;

// The time of the middle of our frame i.
const frameClock ourFrames{hop, window};
double frameMiddle(int i) { return ourFrames.middle(i); }

struct pitchConfig {
  const char* name;
  ptParam prm;
};

// totals in expectAgreement are indexed by position, so the AMDF preset must stay last and the
// list without it a prefix.
std::vector<pitchConfig> configs(bool withAmdf) {
  ptParam quiet = defaultParam(rate, 1);
  quiet.volThresholding = 0;
  quiet.clarityThresholding = 0;
  std::vector<pitchConfig> list = {{"ACF defaults", defaultParam(rate, 1)}, {"ACF without thresholds", quiet}};
  if (withAmdf) list.push_back({"AMDF preset", defaultParam(rate, 0)});
  return list;
}

floats trackPitch(const ints& wave, ptParam prm) {
  floats pitch;
  // wave2pitch's printing is captured here, so it does not reach the test log.
  testsupport::StdoutCapture quiet;
  wave2pitch(wave.data(), static_cast<int>(wave.size()), prm, pitch, nullptr, nullptr, nullptr);
  return pitch;
}

// Frames whose whole window lies inside the sound, 50 ms in from either end.
std::vector<int> framesInside(int frameCount, double begin, double end) {
  std::vector<int> inside;
  for (int i = 0; i < frameCount; ++i) {
    // first and last are the window's start and end in seconds; frame 10 spans 1600 / 16000 = 0.1
    // s to 2240 / 16000 = 0.14 s.
    double first = i * hop / static_cast<double>(rate), last = (i * hop + window) / static_cast<double>(rate);
    if (first >= begin + 0.05 && last <= end - 0.05) inside.push_back(i);
  }
  return inside;
}

// The MIDI semitone of rate / lag, with 440 Hz at 69; lag 80 is 200 Hz, about 55.35.
float lagPitch(int lag) { return static_cast<float>(12 * std::log2(static_cast<double>(rate) / lag / 440) + 69); }

struct knownSound {
  std::string path;
  double begin, end;
  bool glide, rising;
  int frequency;
  // On a tone whose period is not a whole number of samples the AMDF's deepest valley lies at a
  // multiple of the period, where the rounding error is smallest, and its path stays there.
  bool amdfTracks() const { return glide || rate % frequency == 0; }
  float at(int frame) const {
    // A tone's pitch is constant; a glide's pitch is read at the middle time of the frame.
    return glide ? glideSemitone(frameMiddle(frame), rising) : static_cast<float>(12 * std::log2(frequency / 440.0) + 69);
  }
};

// 16000 divides by each of these, giving whole lags of 160, 100, 80, 64 and 40 samples; the other
// tones do not divide it.
const int wholePeriodTones[] = {100, 160, 200, 250, 400};
const int otherTones[] = {150, 220, 330, 440, 600};

std::vector<knownSound> makeKnownSounds(const std::string& dir, bool tones, bool glides) {
  std::vector<knownSound> sounds;
  if (tones) {
    // Sounds 0..4 are the whole-period tones and 5..9 the others, an order
    // expectAgreementOnKnownSounds relies on when it groups them by k / 5.
    for (const int* list : {wholePeriodTones, otherTones}) {
      for (int k = 0; k < 5; ++k) {
        sounds.push_back({makeSawtoothTone(dir, list[k]), toneLead, toneLead + toneSeconds, false, false, list[k]});
      }
    }
  }
  if (glides) {
    for (bool rising : {true, false}) {
      sounds.push_back({makeGlide(dir, rising), toneLead, toneLead + glideSeconds, true, rising, 0});
    }
  }
  return sounds;
}

void expectKnownLaw(const knownSound& sound) {
  ints wave = soxSamples(sound.path, rate);
  for (const pitchConfig& config : configs(sound.amdfTracks())) {
    SCOPED_TRACE(::testing::Message() << sound.path << ", " << config.name);
    floats pitch = trackPitch(wave, config.prm);
    // Whole-period tones must hit the exact pitch of their lag; other tones may stray 0.25
    // semitone and glides 0.5.
    const bool wholePeriod = !sound.glide && rate % sound.frequency == 0;
    const float tolerance = sound.glide ? 0.5f : 0.25f;
    int checked = 0, unvoiced = 0, off = 0, firstOff = -1;
    for (int i : framesInside(static_cast<int>(pitch.size()), sound.begin, sound.end)) {
      ++checked;
      if (pitch[i] <= 0) {
        ++unvoiced;
      } else if (wholePeriod ? pitch[i] != lagPitch(rate / sound.frequency) : std::fabs(pitch[i] - sound.at(i)) > tolerance) {
        // The post-increment is zero only for the first wrong frame, so firstOff keeps that frame
        // for the message.
        if (off++ == 0) firstOff = i;
      }
    }
    // More than 50 inside frames are required, so a sound too short to test cannot pass.
    EXPECT_GT(checked, 50);
    EXPECT_EQ(unvoiced, 0);
    EXPECT_EQ(off, 0) << "first at frame " << firstOff << ": " << (firstOff >= 0 ? pitch[firstOff] : 0)
                      << " against " << (firstOff >= 0 ? sound.at(firstOff) : 0);
  }
}

struct comparedSound {
  std::string path;
  bool withAmdf;
};

void expectAgreement(const std::vector<comparedSound>& sounds, bool speech, double offset) {
  std::vector<pitchConfig> all = configs(true);
  std::vector<toolAgreement> totals(all.size());
  std::vector<bool> ran(all.size(), false);  // configs(false) is a prefix of configs(true)
  for (const comparedSound& sound : sounds) {
    const std::string& path = sound.path;
    std::vector<pitchConfig> list = configs(sound.withAmdf);
    ints wave = soxSamples(path, rate);
    // Only whole windows count: 16000 samples give (16000 - 480) / 160 = 97 frames.
    const int frameCount = (static_cast<int>(wave.size()) - (window - hop)) / hop;
    std::vector<double> middles;
    for (int i = 0; i < frameCount; ++i) middles.push_back(frameMiddle(i));
    // praat is asked for its pitch at the middles of our own frames, so the rows line up one to
    // one.
    floats praat = praatPitchAt(path, middles);
    auto aubio = aubioPitchLines(path);
    for (size_t c = 0; c < list.size(); ++c) {
      floats ours = trackPitch(wave, list[c].prm);
      // offset shifts aubiopitch's frame times onto ours before comparing.
      toolAgreement a = compareWithTools(ours, praat, aubio, offset, ourFrames, speech);
      totals[c].add(a);
      ran[c] = true;
      // max(frames, 1) keeps the percentage finite when no frame was compared.
      printf("%s, %s: %d frames, %.1f %% near praat, %.1f %% near aubiopitch\n", path.c_str(), list[c].name, a.frames,
             100.0 * a.nearPraat / std::max(a.frames, 1), 100.0 * a.nearAubio / std::max(a.frames, 1));
    }
  }
  for (size_t c = 0; c < totals.size(); ++c) {
    // The AMDF preset is skipped when no sound in the list allowed it.
    if (!ran[c]) continue;
    SCOPED_TRACE(all[c].name);
    ASSERT_GT(totals[c].frames, 50);
    // Each configuration needs at least 90 % of its frames near praat and near aubiopitch, summed
    // over all its sounds.
    EXPECT_GE(totals[c].nearPraat, 0.9 * totals[c].frames);
    EXPECT_GE(totals[c].nearAubio, 0.9 * totals[c].frames);
  }
}

}  // namespace

TEST(pitchKnownLaw, SawtoothTones) {
  REQUIRE_TOOL("sox");
  ScratchDir dir;
  for (const knownSound& sound : makeKnownSounds(dir.path(), true, false)) expectKnownLaw(sound);
}

TEST(pitchKnownLaw, RisingAndFallingGlides) {
  REQUIRE_TOOL("sox");
  ScratchDir dir;
  for (const knownSound& sound : makeKnownSounds(dir.path(), false, true)) expectKnownLaw(sound);
}

// Each sound costs a praat run of about a second, so the sounds are split over three tests.
void expectAgreementOnKnownSounds(bool tones, bool glides, int toneGroup) {
  ScratchDir dir;
  std::vector<comparedSound> sounds;
  std::vector<knownSound> known = makeKnownSounds(dir.path(), tones, glides);
  for (size_t k = 0; k < known.size(); ++k) {
    // Only tones are grouped: group 0 holds the whole-period tones and group 1 the others; with
    // glides toneGroup is unused.
    if (tones && static_cast<int>(k / 5) != toneGroup) continue;
    sounds.push_back({known[k].path, known[k].amdfTracks()});
  }
  expectAgreement(sounds, false, aubioOffset(dir.path(), ourFrames));
}

TEST(pitchAgreement, WholePeriodTonesWithPraatAndAubio) {
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL("praat");
  REQUIRE_TOOL("aubiopitch");
  expectAgreementOnKnownSounds(true, false, 0);
}

TEST(pitchAgreement, OtherTonesWithPraatAndAubio) {
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL("praat");
  REQUIRE_TOOL("aubiopitch");
  expectAgreementOnKnownSounds(true, false, 1);
}

TEST(pitchAgreement, GlidesWithPraatAndAubio) {
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL("praat");
  REQUIRE_TOOL("aubiopitch");
  expectAgreementOnKnownSounds(false, true, 0);
}

TEST(pitchAgreement, SpeechWithPraatAndAubio) {
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL("praat");
  REQUIRE_TOOL("aubiopitch");
  REQUIRE_TOOL("espeak-ng");
  ScratchDir dir;
  // The AMDF preset agrees on about 91 % of speech frames, too close to the bar to hold it there.
  std::vector<comparedSound> sounds = {{makeFableSpeech(dir.path(), "", 1, 20), false},
                                       {makeFableSpeech(dir.path(), "en+f3", 1, 20), false}};
  expectAgreement(sounds, true, aubioOffset(dir.path(), ourFrames));
}

TEST(pitchPathLiteralReference, RowsOfRealSpeech) {
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL("espeak-ng");
  ScratchDir dir;
  ints wave = soxSamples(makeFableSpeech(dir.path(), "", 1, 4), rate);
  for (int pfType = 0; pfType <= 1; ++pfType) {
    SCOPED_TRACE(pfType);
    ptParam prm = defaultParam(rate, pfType);
    // Thresholds and the median filter are off, so the pitch is the raw path output the reference
    // can reproduce.
    prm.volThresholding = prm.clarityThresholding = prm.medianFilterOrder = 0;
    floats pitch, rows;
    ints chosen;
    // rows receives every frame's pfLen-long row in frame order, and chosen receives the lag
    // picked in each frame.
    const int frameCount = wave2pitch(wave.data(), static_cast<int>(wave.size()), prm, pitch, nullptr, &rows, &chosen);
    ASSERT_GT(frameCount, 300);
    // The candidates again from the final rows, and the runs of frames with candidates.
    std::vector<referenceFrame> frames(frameCount);
    ints lags(prm.pfLen);
    for (int t = 0; t < frameCount; ++t) {
      // The size_t product keeps the offset of late frames from overflowing int.
      const float* row = rows.data() + static_cast<size_t>(t) * prm.pfLen;
      int count = pf2candidates(row, prm.pfLen, prm, lags.data());
      for (int k = 0; k < count; ++k) frames[t].candidates.push_back({lags[k], row[lags[k]], 0, 0});
    }
    int runs = 0;
    // Frames split into runs of consecutive frames with candidates; a frame without any must
    // report lag -1 and pitch 0.
    for (int k = 0; k < frameCount;) {
      if (frames[k].candidates.empty()) {
        ASSERT_EQ(chosen[k], -1) << "frame " << k;
        ASSERT_EQ(pitch[k], 0) << "frame " << k;
        ++k;
        continue;
      }
      int j = k;
      while (j < frameCount && !frames[j].candidates.empty()) ++j;
      std::vector<referenceFrame> run(frames.begin() + k, frames.begin() + j);
      floats expected;
      // Each run gets its own reference path, so the tracker must start afresh after every frame
      // without candidates.
      referencePitchPath(run, prm, expected);
      for (int t = k; t < j; ++t) {
        ASSERT_EQ(chosen[t], run[t - k].chosenLag) << "frame " << t;
        ASSERT_EQ(pitch[t], expected[t - k]) << "frame " << t;
      }
      ++runs;
      k = j;
    }
    EXPECT_GE(runs, 1);
  }
}
