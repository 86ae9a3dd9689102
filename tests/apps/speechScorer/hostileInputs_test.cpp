// speechScorer on hostile and broken inputs: each row ends with its status and message in time.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <unistd.h>

#include "fatalError.h"
#include "hostileInputs.h"
#include "riffBuilder.h"
#include "wellFormedParams.h"

using namespace testsupport;

namespace {

const std::string kScorer = SPEECH_SCORER_PROGRAM;

const char kTooLongTail[] = " s, at most 3600 s (57600000 samples at 16000 Hz) allowed";
constexpr long kSmallPeakKb = 100 * 1024;

// The parameter file p.txt and the recording, named on the command line.
HostileRun withRecording(const ScratchDir& work, const std::string& recording) {
  writeFile(work.file("p.txt"), kWellFormedParams);
  return {{"p.txt", recording}, ""};
}

// A mono 16-bit WAVE file of count silent samples at rate.
HostileRun withWave(const ScratchDir& work, uint32_t rate, size_t count) {
  writeFile(work.file("a.wav"), waveFile(1, 1, rate, 16, std::string(2 * count, '\0')));
  return withRecording(work, "a.wav");
}

// A file of the given size whose content reads as zeros and takes no room on disk.
void makeSparse(const std::string& path, const std::string& head, uintmax_t size) {
  writeFile(path, head);
  std::filesystem::resize_file(path, size);
}

// A 16000 Hz recording that passes the preparation, so that the run goes on to the models.
HostileRun withGoodRecording(const ScratchDir& work) {
  std::string data;
  for (int i = 0; i < 8000; ++i) data += le16(static_cast<uint16_t>(i % 2 ? -3000 : 3000));
  writeFile(work.file("hum.wav"), waveFile(1, 1, 16000, 16, data));
  return withRecording(work, "hum.wav");
}

// The names the error log of a run starting now can take, a few seconds either side.
std::vector<std::string> errorLogNamesAroundNow() {
  std::vector<std::string> names;
  time_t now = time(nullptr);
  for (time_t t = now - 2; t <= now + 5; ++t) {
    struct tm local {};
    localtime_r(&t, &local);
    names.push_back(errorLogName(local));
  }
  return names;
}

// A failing run (its recording is missing) with something planted at every error-log name,
// beside the file victim.txt that a link may point at.
using planter = void (*)(const std::string& victim, const std::string& path);
HostileRun withPlantedLogs(const ScratchDir& work, planter plant) {
  writeFile(work.file("victim.txt"), "keep\n");
  for (const std::string& name : errorLogNamesAroundNow()) plant(work.file("victim.txt"), work.file("temp/" + name));
  return withRecording(work, "a.wav");
}

void plantFifo(const std::string&, const std::string& path) { mkfifo(path.c_str(), 0600); }
void plantHardLink(const std::string& victim, const std::string& path) { link(victim.c_str(), path.c_str()); }
void plantSymlink(const std::string& victim, const std::string& path) { symlink(victim.c_str(), path.c_str()); }

void expectVictimKept(const ScratchDir& work) { EXPECT_EQ(readFile(work.file("victim.txt")), "keep\n"); }

const HostileRow kRows[] = {
    {"MissingRecording", [](const ScratchDir& work) { return withRecording(work, "a.wav"); }, 2,
     "Can't open wave file a.wav (line 24 in lib\\audioFile)", kHangGuardSeconds},
    // 32 KB declaring 1 Hz would be 256 million samples at 16000 Hz.
    {"OneHertzWave", [](const ScratchDir& work) { return withWave(work, 1, 16000); }, 2,
     std::string("Recording a.wav too long: 16000.000") + kTooLongTail, kPromptSeconds, kSmallPeakKb},
    {"ThreeHertzWave", [](const ScratchDir& work) { return withWave(work, 3, 100000); }, 2,
     std::string("Recording a.wav too long: 33333.333") + kTooLongTail, kPromptSeconds, kSmallPeakKb},
    // Stereo halves the instants: 7200 s of 16000 Hz stereo data is 7200 s long, not 14400 s.
    {"LongWaveFile",
     [](const ScratchDir& work) {
       uint32_t dataBytes = 7200u * 16000u * 2u * 2u;
       makeSparse(work.file("a.wav"),
                  riffForm(riffChunk("fmt ", fmtBody(1, 2, 16000, 16)) + "data" + le32(dataBytes),
                           4 + 26 + 8 + dataBytes),
                  46 + static_cast<uintmax_t>(dataBytes));
       return withRecording(work, "a.wav");
     },
     2, std::string("Recording a.wav too long: 7200.000") + kTooLongTail, kPromptSeconds, kSmallPeakKb},
    {"LongRawFile",
     [](const ScratchDir& work) {
       makeSparse(work.file("a.raw"), "", 2 * (57600000ull + 16000));
       return withRecording(work, "a.raw");
     },
     2, std::string("Recording a.raw too long: 3601.000") + kTooLongTail, kPromptSeconds, kSmallPeakKb},
    {"FifoRecording",
     [](const ScratchDir& work) { return withFifo(work, "a.wav", withRecording(work, "a.wav")); },
     2, "Can't open wave file a.wav (line 24 in lib\\audioFile)", kPromptSeconds},
    {"FifoRawRecording",
     [](const ScratchDir& work) { return withFifo(work, "a.raw", withRecording(work, "a.raw")); },
     2, "Cannot open file a.raw (line 100 of lib\\utility)", kPromptSeconds},
    {"FifoFlvRecording",
     [](const ScratchDir& work) { return withFifo(work, "a.flv", withRecording(work, "a.flv")); },
     2, "No audio samples in FLV file a.flv", kPromptSeconds},
    {"ZeroThroughWavLink",
     [](const ScratchDir& work) { return withSymlink(work, "z.wav", "/dev/zero", withRecording(work, "z.wav")); },
     2, "Can't open wave file z.wav (line 24 in lib\\audioFile)", kPromptSeconds, kSmallPeakKb},
    {"FifoParameterFile",
     [](const ScratchDir& work) { return withFifo(work, "p.txt", HostileRun{{"p.txt"}, ""}); },
     2, "Cannot open file p.txt (line 100 of lib\\utility)", kPromptSeconds},
    {"UrandomParameterFile", [](const ScratchDir&) { return HostileRun{{"/dev/urandom"}, ""}; }, 2,
     "Cannot open file /dev/urandom (line 100 of lib\\utility)", kPromptSeconds, kSmallPeakKb},
    {"ZeroParameterFile",
     [](const ScratchDir& work) { return withSymlink(work, "p.txt", "/dev/zero", HostileRun{{"p.txt"}, ""}); },
     2, "Cannot open file p.txt (line 100 of lib\\utility)", kPromptSeconds, kSmallPeakKb},
    {"FifoModelFile",
     [](const ScratchDir& work) { return withFifo(work, "models.mac", withGoodRecording(work)); },
     2, "Cannot open file models.mac (line 100 of lib\\utility)", kPromptSeconds},
    // The error log's name is predictable: what is planted there blocks nothing and is not
    // written through.
    {"FifoAtErrorLogName", [](const ScratchDir& work) { return withPlantedLogs(work, plantFifo); }, 2,
     "Can't open wave file a.wav (line 24 in lib\\audioFile)", kPromptSeconds},
    {"HardLinkAtErrorLogName", [](const ScratchDir& work) { return withPlantedLogs(work, plantHardLink); }, 2,
     "Can't open wave file a.wav (line 24 in lib\\audioFile)", kHangGuardSeconds, 0, expectVictimKept},
    {"SymlinkAtErrorLogName", [](const ScratchDir& work) { return withPlantedLogs(work, plantSymlink); }, 2,
     "Can't open wave file a.wav (line 24 in lib\\audioFile)", kHangGuardSeconds, 0, expectVictimKept},
};

class SpeechScorerHostileInputs : public ::testing::TestWithParam<HostileRow> {};

}  // namespace

TEST_P(SpeechScorerHostileInputs, EndsWithItsStatusAndMessageInTime) { expectHostileRow(kScorer, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Rows, SpeechScorerHostileInputs, ::testing::ValuesIn(kRows), HostileRowName());
