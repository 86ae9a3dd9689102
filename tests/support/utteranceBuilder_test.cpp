/*
 * Drives buildUtterance through the external script and checks the WAV it writes by reading its
 * header fields and samples directly. The checks cover the span timings, determinism, noise and
 * silence, and a gap count that fits no word count. The last test runs a separate python helper
 * that lists the nodes of XML documents in two encodings. Tests that need espeak-ng or sox are
 * skipped when those tools are missing, or fail under REQUIRE_EXTERNAL_TOOLS.
 */
#include "utteranceBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "canonicalWav.h"
#include "sampleFiles.h"
#include "testSupport.h"

using namespace testsupport;

namespace {

constexpr int kRate = 16000;

// The bytes are read from the highest address down, so the bytes 0x80 0x3E at offset 24 give 0x3E
// * 256 + 0x80 = 16000.
unsigned littleEndian(const std::string& bytes, size_t at, int width) {
  unsigned value = 0;
  for (int i = width - 1; i >= 0; --i) value = value * 256 + static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Seconds become sample indices by truncation, so 0.6 s gives index 9600. Callers pass windows
// that are non-empty and lie inside the samples.
double rms(const std::vector<int>& samples, double begin, double end) {
  size_t from = static_cast<size_t>(begin * kRate), to = static_cast<size_t>(end * kRate);
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(samples[i]) * samples[i];
  return std::sqrt(sum / double(to - from));
}

// Two distinct gaps for three words, one per gap, so that each gap can be told apart in the spans.
UtteranceSpec threeWords() {
  UtteranceSpec spec;
  spec.words = {"seven", "two", "nine"};
  spec.lead = 0.6;
  spec.gaps = {0.3, 0.15};
  spec.tail = 0.4;
  return spec;
}

}  // namespace

TEST(UtteranceBuilder, WritesSixteenKilohertzMonoWithSpansThatHoldTheWords) {
  REQUIRE_TOOL("espeak-ng");
  REQUIRE_TOOL("sox");
  ScratchDir dir;
  Utterance u = buildUtterance(threeWords(), dir.file("u.wav"));
  EXPECT_EQ(u.spanPath, dir.file("u.txt"));

  std::string bytes = readFile(u.wavPath);
  ASSERT_TRUE(hasCanonicalHeader(u.wavPath));
  // These are fields of the 44-byte canonical header: the channel count at 22, the sample rate at
  // 24 and the bits per sample at 34. The samples start at byte 44.
  EXPECT_EQ(littleEndian(bytes, 22, 2), 1u);
  EXPECT_EQ(littleEndian(bytes, 24, 4), unsigned(kRate));
  EXPECT_EQ(littleEndian(bytes, 34, 2), 16u);
  std::vector<int> samples = s16Values(bytes.substr(44));

  ASSERT_EQ(u.spans.size(), 3u);
  EXPECT_EQ(u.spans[0].word, "seven");
  EXPECT_EQ(u.spans[2].word, "nine");
  EXPECT_DOUBLE_EQ(u.spans[0].begin, 0.6);
  EXPECT_NEAR(u.spans[1].begin - u.spans[0].end, 0.3, 1e-6);
  EXPECT_NEAR(u.spans[2].begin - u.spans[1].end, 0.15, 1e-6);
  // The tail is the file's duration minus the end of the last word.
  EXPECT_NEAR(double(samples.size()) / kRate - u.spans[2].end, 0.4, 1e-6);

  // The lead is pure noise, so its level is the floor that each word must exceed thirtyfold.
  double leadLevel = rms(samples, 0, 0.6);
  EXPECT_GT(leadLevel, 0) << "noise is mixed in";
  for (const WordSpan& s : u.spans) {
    EXPECT_GT(s.end - s.begin, 0.1) << s.word;
    EXPECT_GT(rms(samples, s.begin, s.end), 30 * leadLevel) << s.word;
    // The trim leaves no silence at a word's ends.
    EXPECT_GT(rms(samples, s.begin, s.begin + 0.02), 3 * leadLevel) << s.word;
  }
}

// Two builds from the same spec must match byte for byte. Changing only the seed alters the noise
// in the WAV but leaves the spans unchanged.
TEST(UtteranceBuilder, SameSpecGivesSameBytesAndTheSeedChangesOnlyTheNoise) {
  REQUIRE_TOOL("espeak-ng");
  REQUIRE_TOOL("sox");
  ScratchDir dir;
  UtteranceSpec spec = threeWords();
  Utterance a = buildUtterance(spec, dir.file("a.wav"));
  Utterance b = buildUtterance(spec, dir.file("b.wav"));
  spec.seed = 3;
  Utterance c = buildUtterance(spec, dir.file("c.wav"));
  EXPECT_EQ(readFile(a.wavPath), readFile(b.wavPath));
  EXPECT_EQ(readFile(a.spanPath), readFile(b.spanPath));
  EXPECT_NE(readFile(a.wavPath), readFile(c.wavPath));
  EXPECT_EQ(readFile(a.spanPath), readFile(c.spanPath));
}

TEST(UtteranceBuilder, NoNoiseLeavesDigitalSilenceAroundTheWords) {
  REQUIRE_TOOL("espeak-ng");
  REQUIRE_TOOL("sox");
  ScratchDir dir;
  UtteranceSpec spec = threeWords();
  spec.noise = 0;
  Utterance u = buildUtterance(spec, dir.file("quiet.wav"));
  std::vector<int> samples = s16Values(readFile(u.wavPath).substr(44));
  // With the noise at 0, every sample before the first word and after the last word is zero.
  EXPECT_EQ(rms(samples, 0, u.spans[0].begin), 0);
  EXPECT_EQ(rms(samples, u.spans[2].end, double(samples.size()) / kRate), 0);
}

TEST(UtteranceBuilder, WithoutWordsWritesNoiseAloneOrDigitalSilence) {
  // No words are synthesised, so only sox is needed.
  REQUIRE_TOOL("sox");
  ScratchDir dir;
  UtteranceSpec spec;
  spec.lead = 0.3;
  spec.tail = 0.2;
  Utterance noise = buildUtterance(spec, dir.file("noise.wav"));
  spec.noise = 0;
  Utterance silence = buildUtterance(spec, dir.file("silence.wav"));
  EXPECT_TRUE(noise.spans.empty());
  std::vector<int> noisy = s16Values(readFile(noise.wavPath).substr(44));
  std::vector<int> quiet = s16Values(readFile(silence.wavPath).substr(44));
  // The lead of 0.3 s and the tail of 0.2 s make 0.5 s, which at 16 kHz is 8000 samples.
  ASSERT_EQ(noisy.size(), 8000u);
  ASSERT_EQ(quiet.size(), 8000u);
  EXPECT_GT(rms(noisy, 0, 0.5), 0);
  EXPECT_EQ(rms(quiet, 0, 0.5), 0);
}

TEST(UtteranceBuilder, RefusesAGapCountThatFitsNoWordCount) {
  REQUIRE_TOOL("espeak-ng");
  REQUIRE_TOOL("sox");
  ScratchDir dir;
  UtteranceSpec spec = threeWords();
  // Three gaps for three words is neither one gap for all nor one per gap (which would be two), so
  // the script exits with a nonzero status and buildUtterance throws.
  spec.gaps = {0.1, 0.2, 0.3};
  EXPECT_THROW(buildUtterance(spec, dir.file("x.wav")), std::runtime_error);
}

TEST(XmlNodes, ListsNodesOfUtf8AndBig5Documents) {
  REQUIRE_TOOL("python3");
  ScratchDir dir;
  // The documents use CRLF line ends and tabs. The word nodes hold phone nodes that must not
  // appear in the listing.
  auto document = [](const std::string& encoding, const std::string& text) {
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\r\n<root><cm><word>\r\n"
           "\t\t<name>sil</name><interval>0 0.12</interval><text></text><timberScore>-1</timberScore>"
           "<phone><name>sil</name><interval>0 0.12</interval><timberScore>-1</timberScore></phone>\r\n"
           "\t\t<name>w1</name><interval>0.12 0.5</interval><text>" + text + "</text><timberScore>87.5</timberScore>"
           "<phone><name>p</name><interval>0.2 0.3</interval><timberScore>3</timberScore></phone>\r\n"
           "</word></cm></root>\r\n";
  };
  writeFile(dir.file("utf8.xml"), document("UTF-8", "seven"));
  // \xa7\x41 is one Big5 character (U+4F60).
  writeFile(dir.file("big5.xml"), document("big5", "\xa7\x41"));
  std::string script = projectRoot() + "/tests/support/xml_nodes.py";
  ProcessResult utf8 = runProcess({python3Path(), script, dir.file("utf8.xml")});
  ASSERT_EQ(utf8.status, 0) << utf8.err;
  // Each listed word is a tab-separated line of name, text, begin and end, then "unscored" for a
  // timberScore of -1 and "scored" for 87.5. An empty text gives an empty field.
  EXPECT_EQ(utf8.out, "sil\t\t0\t0.12\tunscored\nw1\tseven\t0.12\t0.5\tscored\n");
  ProcessResult big5 = runProcess({python3Path(), script, dir.file("big5.xml")});
  ASSERT_EQ(big5.status, 0) << big5.err;
  // The Big5 character comes out re-encoded as UTF-8.
  EXPECT_EQ(big5.out, "sil\t\t0\t0.12\tunscored\nw1\t\xe4\xbd\xa0\t0.12\t0.5\tscored\n");
}
