/*
 * Runs the built epdPitch on synthetic sawtooth tones, glides and synthesized speech, and checks
 * its pitch track. Whole-period tones must print exact values, glides must stay within half a
 * semitone, and at least 90 % of frames must lie near praat's and aubiopitch's estimates.
 * trackPitch runs the program in a scratch folder and reads pitch.txt. framesInside keeps only
 * frames clear of the sound's edges, and toolsOn gathers both tools' tracks at the same frame
 * middles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "canonicalWav.h"
#include "epdPitchRun.h"
#include "pitchFixtures.h"
#include "testSupport.h"

using namespace epdpitchtest;
using namespace testsupport;

namespace {

using floats = std::vector<float>;

// Hop 320 and window 512 samples at 16 kHz, the layout that every frame time below is computed
// from.
const frameClock ourFrames{320, 512};

// The pitch file of a run, as printed and as numbers.
struct trackedPitch {
  std::vector<std::string> printed;
  floats values;
};

trackedPitch trackPitch(const std::string& wav) {
  EXPECT_TRUE(hasCanonicalHeader(wav)) << wav;
  ScratchDir dir;
  programRun run = runEpdPitch(dir.path(), {wav});
  EXPECT_EQ(run.process.status, 0) << run.process.err;
  trackedPitch p;
  p.printed = fields(run.files["pitch.txt"].value_or(""));
  for (const std::string& s : p.printed) p.values.push_back(std::stof(s));
  return p;
}

// Frames whose whole window lies inside the sound, 50 ms in from either end.
std::vector<int> framesInside(int frameCount, double begin, double end) {
  std::vector<int> inside;
  for (int i = 0; i < frameCount; ++i) {
    // Example: frame 10 covers samples 3200 to 3712, that is 0.2 s to 0.232 s.
    double first = i * ourFrames.hop / 16000.0, last = (i * ourFrames.hop + ourFrames.window) / 16000.0;
    if (first >= begin + 0.05 && last <= end - 0.05) inside.push_back(i);
  }
  return inside;
}

std::string printedLagPitch(int lag) {
  char text[32];
  // Semitones on the MIDI scale, where 440 Hz is 69; lag 80 gives 16000 / 80 = 200 Hz, printed as
  // 55.349958.
  snprintf(text, sizeof text, "%f", 69 + 12 * std::log2(16000.0 / (440.0 * lag)));
  return text;
}

struct toolTracks {
  floats praat;
  std::vector<std::pair<double, float>> aubio;
};

toolTracks toolsOn(const std::string& wav, int frameCount) {
  std::vector<double> middles;
  for (int i = 0; i < frameCount; ++i) middles.push_back(ourFrames.middle(i));
  return {praatPitchAt(wav, middles), aubioPitchLines(wav)};
}

void expectAgreement(const toolAgreement& a, int atLeastFrames) {
  // max(frames, 1) keeps the percentages defined when no frame was compared.
  printf("%d frames, %.1f %% near praat, %.1f %% near aubiopitch\n", a.frames, 100.0 * a.nearPraat / std::max(a.frames, 1),
         100.0 * a.nearAubio / std::max(a.frames, 1));
  ASSERT_GE(a.frames, atLeastFrames);
  EXPECT_GE(a.nearPraat, 0.9 * a.frames);
  EXPECT_GE(a.nearAubio, 0.9 * a.frames);
}

// Each tone costs a praat run of about a second, so the tones are split over two tests.
void expectWholePeriodTones(const std::vector<int>& frequencies) {
  ScratchDir dir;
  const double offset = aubioOffset(dir.path(), ourFrames);
  toolAgreement all;
  for (int frequency : frequencies) {
    SCOPED_TRACE(frequency);
    const std::string wav = makeSawtoothTone(dir.path(), frequency);
    trackedPitch ours = trackPitch(wav);
    // Every frequency tested divides 16000 exactly (for example 125 gives lag 128), so the integer
    // lag is the tone's true period.
    const std::string expected = printedLagPitch(16000 / frequency);
    std::vector<int> inside = framesInside(static_cast<int>(ours.printed.size()), toneLead, toneLead + toneSeconds);
    EXPECT_GT(inside.size(), 40u);
    for (int i : inside) EXPECT_EQ(ours.printed[i], expected) << "frame " << i;
    toolTracks tools = toolsOn(wav, static_cast<int>(ours.values.size()));
    all.add(compareWithTools(ours.values, tools.praat, tools.aubio, offset, ourFrames, false));
  }
  // Each tone must contribute at least 40 compared frames.
  expectAgreement(all, 40 * static_cast<int>(frequencies.size()));
}

TEST(epdPitchCrossCheck, LowWholePeriodTonesTakeTheirLagExactly) {
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL("praat");
  REQUIRE_TOOL("aubiopitch");
  EXPECT_EQ(printedLagPitch(16000 / 200), "55.349958");
  expectWholePeriodTones({100, 125, 160, 200});
}

TEST(epdPitchCrossCheck, HighWholePeriodTonesTakeTheirLagExactly) {
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL("praat");
  REQUIRE_TOOL("aubiopitch");
  expectWholePeriodTones({250, 400, 500});
}

TEST(epdPitchCrossCheck, GlidesFollowTheirLaw) {
  REQUIRE_TOOL("sox");
  ScratchDir dir;
  for (bool rising : {true, false}) {
    SCOPED_TRACE(rising ? "rising" : "falling");
    trackedPitch ours = trackPitch(makeGlide(dir.path(), rising));
    float worst = 0;
    std::vector<int> inside = framesInside(static_cast<int>(ours.values.size()), toneLead, toneLead + glideSeconds);
    EXPECT_GT(inside.size(), 80u);
    for (int i : inside) {
      // The error is taken at each frame's middle time; the largest one is printed for inspection.
      const float error = std::fabs(ours.values[i] - glideSemitone(ourFrames.middle(i), rising));
      EXPECT_LE(error, 0.5f) << "frame " << i;
      worst = std::max(worst, error);
    }
    printf("largest deviation from the glide: %.3f semitones\n", worst);
  }
}

TEST(epdPitchCrossCheck, SpeechAgreesWithPraatAndAubio) {
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL("praat");
  REQUIRE_TOOL("aubiopitch");
  REQUIRE_TOOL("espeak-ng");
  ScratchDir dir;
  const double offset = aubioOffset(dir.path(), ourFrames);
  toolAgreement all;
  for (const char* voice : {"", "en+f3"}) {
    const std::string wav = makeFableSpeech(dir.path(), voice, 1, 20);
    trackedPitch ours = trackPitch(wav);
    toolTracks tools = toolsOn(wav, static_cast<int>(ours.values.size()));
    // Frames outside the segments have pitch 0, so only frames inside them count.
    toolAgreement a = compareWithTools(ours.values, tools.praat, tools.aubio, offset, ourFrames, true);
    printf("voice '%s': ", voice);
    expectAgreement(a, 100);
    all.add(a);
  }
  // 400 is twice the sum of the per-voice minimums, so the voices together must give more than
  // each must alone.
  expectAgreement(all, 400);
}

}  // namespace
