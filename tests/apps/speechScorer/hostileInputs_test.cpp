// speechScorer on hostile and broken inputs: each row ends with its status and message in time.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "fatalError.h"
#include "flvBuilder.h"
#include "hostileInputs.h"
#include "riffBuilder.h"
#include "wellFormedParams.h"

using namespace testsupport;

namespace {

const std::string kScorer = SPEECH_SCORER_PROGRAM;

const char kTooLongTail[] = " s, at most 3600 s (57600000 samples at 16000 Hz) allowed";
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

// A 16-bit 16000 Hz WAVE file of dataBytes bytes of silence that take no room on disk.
HostileRun withSparseWave(const ScratchDir& work, uint16_t channels, uint32_t dataBytes) {
  makeSparse(work.file("a.wav"),
             riffForm(riffChunk("fmt ", fmtBody(1, channels, 16000, 16)) + "data" + le32(dataBytes),
                      4 + 26 + 8 + dataBytes),
             46 + static_cast<uintmax_t>(dataBytes));
  return withRecording(work, "a.wav");
}

// A 16000 Hz recording that passes the preparation, so that the run goes on to the models.
HostileRun withGoodRecording(const ScratchDir& work) {
  std::string data;
  for (int i = 0; i < 8000; ++i) data += le16(static_cast<uint16_t>(i % 2 ? -3000 : 3000));
  writeFile(work.file("hum.wav"), waveFile(1, 1, 16000, 16, data));
  return withRecording(work, "hum.wav");
}

// An FLV file a.flv: the tags of head, then count tags of 16 Nellymoser blocks at 5500 Hz,
// written one at a time so that the test holds no more than one.
HostileRun withFlvRepeating(const ScratchDir& work, FlvBuilder head, int count) {
  const std::string start = head.audio(0x62, std::string(64 * 16, '\0')).bytes();
  const size_t tagBytes = 11 + 1 + 64 * 16 + 4;  // header, flags, blocks, previous tag size
  std::ofstream out(work.file("a.flv"), std::ios::binary);
  out.write(start.data(), static_cast<std::streamsize>(start.size()));
  for (int k = 1; k < count; ++k) {
    out.write(start.data() + start.size() - tagBytes, static_cast<std::streamsize>(tagBytes));
  }
  return withRecording(work, "a.flv");
}

// A pam file of the example set's word models, in byte order.
const char kWordsPam[] = "eight eight+sil\nreed reed+sil\nsil sil\nsp sp\ntwo two+sil\n";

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
// The assessment of the example set "words" with its paths made absolute and the given keys set
// anew, as work/assess.txt; with an output folder work/out.
HostileRun assessing(const ScratchDir& work, const std::map<std::string, std::string>& keys,
                     std::vector<std::string> laterArgs = {}) {
  std::istringstream lines(readFile(projectRoot() + "/examples/words/assess.txt"));
  std::string params;
  for (std::string line; std::getline(lines, line);) {
    if (keys.count(line.substr(0, line.find(" = "))) != 0) continue;
    for (size_t at = line.find("examples/"); at != std::string::npos; at = line.find("examples/", at + 1)) {
      line.insert(at, projectRoot() + "/");
      at += projectRoot().size() + 1;
    }
    params += line + "\n";
  }
  for (const auto& [key, value] : keys) params += key + " = " + value + "\n";
  writeFile(work.file("assess.txt"), params);
  mkdir(work.file("out").c_str(), 0700);
  std::vector<std::string> args = {"assess.txt", "", "", "", "out"};
  args.insert(args.end(), laterArgs.begin(), laterArgs.end());
  return {args, ""};
}

// The assessment with a label file of the given lines as its last argument.
HostileRun assessingLabels(const ScratchDir& work, const std::string& lines) {
  writeFile(work.file("path.lab"), lines);
  return assessing(work, {}, {"", "", "", "", "path.lab"});
}

// The assessment with pitch, its ptParamFile holding the given lines.
HostileRun assessingPitch(const ScratchDir& work, const std::string& lines) {
  writeFile(work.file("pt.txt"), lines);
  return assessing(work, {{"getPitch", "1"}, {"ptParamFile", "pt.txt"}});
}

// Refused before any result was written.
void noXmlResult(const ScratchDir& work) { EXPECT_FALSE(std::filesystem::exists(work.file("out/output.xml"))); }
// Went through to its result.
void xmlResult(const ScratchDir& work) { EXPECT_TRUE(std::filesystem::exists(work.file("out/output.xml"))); }

// Refused before any output was written.
void noOutputs(const ScratchDir& work) { EXPECT_TRUE(std::filesystem::is_empty(work.file("out"))); }

// Refused before any output was written, with the error log of a fatal error.
void noOutputsButTheErrorLog(const ScratchDir& work) {
  noOutputs(work);
  EXPECT_EQ(listDir(work.file("temp")).size(), 1u);
}

// Ended at the XML result, before the results written after it.
void noResultAfterXml(const ScratchDir& work) {
  EXPECT_FALSE(std::filesystem::exists(work.file("out/score.txt")));
  EXPECT_FALSE(std::filesystem::exists(work.file("out/recogResult.txt")));
}

// A full disk, for the assessment: its files at most fileSizeBytes long, so that the first output
// longer than that fails (the example's outputs, in the order written: output.nt 16 bytes,
// output.syl 35, output.dic 74, output.net 451, output.netb 168, output.wpa 37, output.xml some 15000).
HostileRow fullDiskRow(const std::string& name, long fileSizeBytes, const std::string& message,
                       std::function<void(const ScratchDir&)> after) {
  return {name, [](const ScratchDir& work) { return assessing(work, {}); }, 2, message, kPromptSeconds, 0,
          std::move(after), 0, fileSizeBytes};
}

// The assessment with the example's feature configuration and the given lines after its own (the
// later line wins), as f.cfg.
HostileRun assessingConfig(const ScratchDir& work, const std::string& lines) {
  writeFile(work.file("f.cfg"), readFile(projectRoot() + "/examples/words/words.cfg") + lines);
  return assessing(work, {{"featureConfigFile", "f.cfg"}});
}

// The example assessment with the pam file kWordsPam as dicFile and the given keys, refused before
// the models load with message (no other file is read before).
HostileRow pamLanguageRow(const std::string& name, std::map<std::string, std::string> keys,
                          const std::string& message) {
  keys["dicFile"] = "d.pam";
  return {name,
          [keys](const ScratchDir& work) {
            writeFile(work.file("d.pam"), kWordsPam);
            return assessing(work, keys);
          },
          2, message, kPromptSeconds, 0, noOutputsButTheErrorLog};
}

const HostileRow kRows[] = {
    {"MissingRecording", [](const ScratchDir& work) { return withRecording(work, "a.wav"); }, 2,
     "Can't open wave file a.wav (line 24 in lib\\audioFile)", kHangGuardSeconds},
    // 32 KB declaring 1 Hz would be 256 million samples at 16000 Hz.
    {"OneHertzWave", [](const ScratchDir& work) { return withWave(work, 1, 16000); }, 2,
     std::string("Recording a.wav too long: 16000.000") + kTooLongTail, kPromptSeconds, kSmallPeakKb},
    {"ThreeHertzWave", [](const ScratchDir& work) { return withWave(work, 3, 100000); }, 2,
     std::string("Recording a.wav too long: 33333.333") + kTooLongTail, kPromptSeconds, kSmallPeakKb},
    // Stereo halves the instants: 7200 s of 16000 Hz stereo data is 7200 s long, not 14400 s.
    {"LongWaveFile", [](const ScratchDir& work) { return withSparseWave(work, 2, 7200u * 16000u * 2u * 2u); },
     2, std::string("Recording a.wav too long: 7200.000") + kTooLongTail, kPromptSeconds, kSmallPeakKb},
    {"LongRawFile",
     [](const ScratchDir& work) {
       makeSparse(work.file("a.raw"), "", 2 * (57600000ull + 16000));
       return withRecording(work, "a.raw");
     },
     2, std::string("Recording a.raw too long: 3601.000") + kTooLongTail, kPromptSeconds, kSmallPeakKb},
    // Five hours at 5500 Hz: 24,170 tags of 16 Nellymoser blocks, judged before any is decoded.
    // The tag is written over and over, so that the test holds no more than one.
    {"LongFlvFile", [](const ScratchDir& work) { return withFlvRepeating(work, FlvBuilder(), 24170); }, 2,
     std::string("Recording a.flv too long: 18000.058") + kTooLongTail, kPromptSeconds, kSmallPeakKb},
    // The rate of the length check is the first audio tag's: no rate here, whatever follows, so the
    // stream is refused as it is walked. 3630 s at 5500 Hz after it.
    {"FlvFileOpeningWithOtherAudio",
     [](const ScratchDir& work) { return withFlvRepeating(work, FlvBuilder().audio(0x2E, "mp3"), 4875); }, 255,
     "stream is not Nellymoser", kPromptSeconds},
    {"FifoRecording",
     [](const ScratchDir& work) { return withFifo(work, "a.wav", withRecording(work, "a.wav")); },
     2, "Can't open wave file a.wav (line 24 in lib\\audioFile)", kPromptSeconds, 0, nullptr, 0, 0, kWaitSeconds},
    {"FifoRawRecording",
     [](const ScratchDir& work) { return withFifo(work, "a.raw", withRecording(work, "a.raw")); },
     2, "Cannot open file a.raw (line 100 of lib\\utility)", kPromptSeconds, 0, nullptr, 0, 0, kWaitSeconds},
    {"FifoFlvRecording",
     [](const ScratchDir& work) { return withFifo(work, "a.flv", withRecording(work, "a.flv")); },
     2, "No audio samples in FLV file a.flv", kPromptSeconds, 0, nullptr, 0, 0, kWaitSeconds},
    {"ZeroThroughWavLink",
     [](const ScratchDir& work) { return withSymlink(work, "z.wav", "/dev/zero", withRecording(work, "z.wav")); },
     2, "Can't open wave file z.wav (line 24 in lib\\audioFile)", kPromptSeconds, kSmallPeakKb},
    {"FifoParameterFile",
     [](const ScratchDir& work) { return withFifo(work, "p.txt", HostileRun{{"p.txt"}, ""}); },
     2, "Cannot open file p.txt (line 100 of lib\\utility)", kPromptSeconds, 0, nullptr, 0, 0, kWaitSeconds},
    {"UrandomParameterFile", [](const ScratchDir&) { return HostileRun{{"/dev/urandom"}, ""}; }, 2,
     "Cannot open file /dev/urandom (line 100 of lib\\utility)", kPromptSeconds, kSmallPeakKb},
    {"ZeroParameterFile",
     [](const ScratchDir& work) { return withSymlink(work, "p.txt", "/dev/zero", HostileRun{{"p.txt"}, ""}); },
     2, "Cannot open file p.txt (line 100 of lib\\utility)", kPromptSeconds, kSmallPeakKb},
    {"FifoModelFile",
     [](const ScratchDir& work) { return withFifo(work, "models.mac", withGoodRecording(work)); },
     2, "Cannot open file models.mac (line 100 of lib\\utility)", kPromptSeconds, 0, nullptr, 0, 0, kWaitSeconds},
    // The error log's name is predictable: what is planted there blocks nothing and is not
    // written through.
    {"FifoAtErrorLogName", [](const ScratchDir& work) { return withPlantedLogs(work, plantFifo); }, 2,
     "Can't open wave file a.wav (line 24 in lib\\audioFile)", kPromptSeconds, 0, nullptr, 0, 0, kWaitSeconds},
    {"HardLinkAtErrorLogName", [](const ScratchDir& work) { return withPlantedLogs(work, plantHardLink); }, 2,
     "Can't open wave file a.wav (line 24 in lib\\audioFile)", kHangGuardSeconds, 0, expectVictimKept},
    {"SymlinkAtErrorLogName", [](const ScratchDir& work) { return withPlantedLogs(work, plantSymlink); }, 2,
     "Can't open wave file a.wav (line 24 in lib\\audioFile)", kHangGuardSeconds, 0, expectVictimKept},
    {"AlawRecordingMadeBySox",
     [](const ScratchDir& work) { return withRecording(work, makeAlawCopy(work, "alaw.wav")); }, 2,
     "alaw.wav: format tag 6 (0x0006), PCM (1) or mu-law (7) needed", kHangGuardSeconds},
    {"LabelFileWithAFarSpEnd",
     [](const ScratchDir& work) { return assessingLabels(work, "0 300000 sil -1 sil\n300000 99999999999 sp -1 sp\n"); },
     2, "Error: The frames 3 to 999998 are not within the feature frames 0 to 250 in the label file \"path.lab\": "
        "\"300000 99999999999 sp -1 sp\"",
     kPromptSeconds, 0, noXmlResult},
    {"LabelFileWithASilEndOf1e14",
     [](const ScratchDir& work) { return assessingLabels(work, "0 100000000000000 sil -1 sil\n"); }, 2,
     "Error: The frames 0 to 999999999 are not within the feature frames 0 to 250", kPromptSeconds, 0, noXmlResult},
    {"PtParamFileWithFrameSizeIntMin",
     [](const ScratchDir& work) { return assessingPitch(work, "frameSize = -2147483648\n"); }, 2,
     "Invalid pitch parameters: overlap=480 must be below frameSize=-2147483648", kHangGuardSeconds, 0, noXmlResult},
    {"PtParamFileWithOverlapIntMin",
     [](const ScratchDir& work) { return assessingPitch(work, "overlap = -2147483648\n"); }, 2,
     "Invalid pitch parameters: overlap=-2147483648 must be at least 0", kHangGuardSeconds, 0, noXmlResult},
    {"PtParamFileWithFrameSizeMinusOne",
     [](const ScratchDir& work) { return assessingPitch(work, "frameSize = -1\n"); }, 2,
     "Invalid pitch parameters: overlap=480 must be below frameSize=-1", kHangGuardSeconds, 0, noXmlResult},
    // Limits on label files, pitch parameters, text normalisation and memory.
    {"LabelFileWithPhonesBackwards",
     [](const ScratchDir& work) {
       return assessingLabels(work, "6600000 10500000 eight+sil -1 reed\n0 6500000 reed+sil -1\n"
                                    "17500000 20500000 two+sil -1 two\n");
     },
     2, "Error: The start time 0 is before the start time 6600000 of the phone before in the label file "
        "\"path.lab\": \"0 6500000 reed+sil -1\"",
     kPromptSeconds, kSmallPeakKb, noXmlResult},
    {"LabelFileWithAPhoneEndingBeforeItBegins",
     [](const ScratchDir& work) {
       return assessingLabels(work, "0 6500000 reed+sil -1 reed\n10500000 6600000 eight+sil -1 eight\n");
     },
     2, "Error: The end time 6600000 is before the start time 10500000 in the label file \"path.lab\": "
        "\"10500000 6600000 eight+sil -1 eight\"",
     kPromptSeconds, kSmallPeakKb, noXmlResult},
    {"LabelFileWithAnEmptyPhone",
     [](const ScratchDir& work) {
       return assessingLabels(work, "0 6500000 reed+sil -1 reed\n6500000 6500000 sp -1 sp\n"
                                    "6600000 10500000 eight+sil -1 eight\n17500000 20500000 two+sil -1 two\n");
     },
     0, "Done!", kHangGuardSeconds, 0, xmlResult},
    {"EmptyLabelFile", [](const ScratchDir& work) { return assessingLabels(work, ""); }, 2,
     "Error: The label file \"path.lab\" holds no phone of one frame or more", kPromptSeconds, 0, noXmlResult},
    {"LabelFileOfCommentsOnly", [](const ScratchDir& work) { return assessingLabels(work, "% no phone\n%\n"); }, 2,
     "Error: The label file \"path.lab\" holds no phone of one frame or more", kPromptSeconds, 0, noXmlResult},
    {"LabelFileOfEmptyPhonesOnly",
     [](const ScratchDir& work) { return assessingLabels(work, "0 0 sil -1 sil\n0 0 eight+sil -1 eight\n"); }, 2,
     "Error: The label file \"path.lab\" holds no phone of one frame or more", kPromptSeconds, 0, noXmlResult},
    {"PtParamFileWithPfLen1e7",
     [](const ScratchDir& work) { return assessingPitch(work, "pfLen = 10000000\n"); }, 2,
     "Invalid pitch parameters: pfLen=10000000 must not be above one second (16000 samples at 16000 Hz)",
     kPromptSeconds, kSmallPeakKb, noXmlResult},
    {"PtParamFileWithFrameSizeAboveOneSecond",
     [](const ScratchDir& work) { return assessingPitch(work, "frameSize = 16001\n"); }, 2,
     "Invalid pitch parameters: frameSize=16001 must not be above one second (16000 samples at 16000 Hz)",
     kPromptSeconds, kSmallPeakKb, noXmlResult},
    {"PtParamFileWithFrameSizeOfOneSecond",
     [](const ScratchDir& work) { return assessingPitch(work, "frameSize = 16000\n"); }, 0, "Done!",
     kHangGuardSeconds, 0, xmlResult},
    {"TnmFileDoublingTheText40Times",
     [](const ScratchDir& work) {
       std::string rules;
       for (int i = 0; i < 40; ++i) rules += "e#ee#g\n";
       writeFile(work.file("t.tnm"), rules);
       return assessing(work, {{"tnmFile", "t.tnm"}});
     },
     2, "Error: The normalization rule \"e#ee#g\" would make a text of 1048588 bytes, beyond the limit of 1048576 "
        "bytes (1 MiB).",
     kPromptSeconds, kSmallPeakKb, noXmlResult},
#if !defined(__SANITIZE_ADDRESS__)
    // The address sanitizer reserves terabytes of address space at start and ends on a failed
    // allocation itself: no such row there. 3276.8 s of samples, below the hour a recording may last.
    {"OutOfMemory", [](const ScratchDir& work) { return withSparseWave(work, 1, 100u << 20); }, 2,
     "Error: out of memory while reading the recording a.wav", kPromptSeconds, 0, nullptr, 100 * 1024},
    // The message is written without a flush of its own, so that the reason of a lost standard
    // output is the one kept.
    {"OutOfMemoryWithStdoutToDevFull",
     [](const ScratchDir& work) {
       HostileRun run = withSparseWave(work, 1, 100u << 20);
       run.stdoutPath = "/dev/full";
       return run;
     },
     2, "speechScorer: cannot write to standard output: No space left on device", kPromptSeconds, 0, nullptr,
     100 * 1024},
    // The second search's arena of 5000 slots (some 248 MB) cannot be had, though the first search
    // of this recording reaches the end of the net and would never take it: refused before the search.
    {"SecondSearchArenaOutOfReach",
     [](const ScratchDir& work) {
       return assessing(work, {{"retryProbTh", "2000"}, {"retryMinCandidateNum", "1000"}});
     },
     2, "Error: cannot allocate the candidate arena of 5000 slots (248.1 MB) (line ", kPromptSeconds, 0,
     noXmlResult, 200 * 1024},
#endif
    {"MissingFeatureConfigFile",
     [](const ScratchDir& work) { return assessing(work, {{"featureConfigFile", "missing.cfg"}}); }, 2,
     "Cannot open file missing.cfg (line 100 of lib\\utility)", kHangGuardSeconds, 0, noXmlResult},
    {"StdoutToDevFull",
     [](const ScratchDir& work) {
       HostileRun run = assessing(work, {});
       run.stdoutPath = "/dev/full";
       return run;
     },
     // The progress lines are flushed as the run goes: the first failure is theirs, and its reason is kept.
     2, "speechScorer: cannot write to standard output: No space left on device", kHangGuardSeconds, 0,
     // The run itself went through.
     [](const ScratchDir& work) { EXPECT_TRUE(std::filesystem::exists(work.file("out/output.xml"))); }},
    // A fatal error before any progress line was flushed: the first failure is the error log's line.
    {"FatalErrorWithStdoutToDevFull",
     [](const ScratchDir& work) {
       HostileRun run = withRecording(work, "a.wav");
       run.stdoutPath = "/dev/full";
       return run;
     },
     2, "speechScorer: cannot write to standard output: No space left on device", kPromptSeconds, 0,
     [](const ScratchDir& work) { EXPECT_EQ(listDir(work.file("temp")).size(), 1u); }},
    // Without an error log the first failure is the message's own line.
    {"FatalErrorWithoutErrorLogWithStdoutToDevFull",
     [](const ScratchDir& work) {
       std::filesystem::remove(work.file("temp"));
       HostileRun run = withRecording(work, "a.wav");
       run.stdoutPath = "/dev/full";
       return run;
     },
     2, "speechScorer: cannot write to standard output: No space left on device", kPromptSeconds, 0,
     [](const ScratchDir& work) { EXPECT_FALSE(std::filesystem::exists(work.file("temp"))); }},
    // Any netType but the two nets would list no paths for the tree net and fail only after the models loaded.
    {"NetType2", [](const ScratchDir& work) { return assessing(work, {{"netType", "2"}}); }, 2,
     "Error in parsing assess.txt, netType = 2 is neither 0 (tree net) nor 1 (sausage net) (line ", kPromptSeconds,
     kSmallPeakKb, noOutputsButTheErrorLog},
    // A wpa or pam dictionary out of byte order, as a locale's collation may leave it, is sorted in memory:
    // each of its words is found.
    {"WpaFileOutOfOrder",
     [](const ScratchDir& work) {
       writeFile(work.file("w.wpa"), "two\ttwo\nread\treed#red\neight\teight\n");
       return assessing(work, {{"wpaFile", "w.wpa"}});
     },
     0, "Warning: w.wpa is not in byte order: \"read\" after \"two\"", kHangGuardSeconds, 0, xmlResult},
    {"WpaStringOutOfOrder",
     [](const ScratchDir& work) { return assessing(work, {}, {"", "", "two two@read reed#red@eight eight"}); }, 0,
     "Warning: two two@read reed#red@eight eight is not in byte order: \"read\" after \"two\"", kHangGuardSeconds,
     0, xmlResult},
    {"PamFileOutOfOrder",
     [](const ScratchDir& work) {
       writeFile(work.file("d.pam"), "two two+sil\nreed reed+sil\neight eight+sil\nsil sil\nsp sp\n");
       writeFile(work.file("d.syl"), "reed-eight-two\t0\n");
       return assessing(work, {{"language", "taiwanese"}, {"dicFile", "d.pam"}}, {"d.syl"});
     },
     0, "Warning: d.pam is not in byte order: \"reed\" after \"two\"", kHangGuardSeconds, 0, xmlResult},
    // As an editor may save the parameter file: the mark does not join the first key.
    {"ParameterFileWithAByteOrderMark",
     [](const ScratchDir& work) {
       HostileRun run = assessing(work, {});
       writeFile(work.file("assess.txt"), "\xEF\xBB\xBF" "function = assess\n" + readFile(work.file("assess.txt")));
       return run;
     },
     0, "Done!", kHangGuardSeconds, 0, xmlResult},
    // A file key that the language's run needs, or a language that no run knows, is named before the
    // models load.
    {"TaiwaneseRunWithoutDicFile",
     [](const ScratchDir& work) {
       writeFile(work.file("d.syl"), "reed-eight-two\t0\n");
       return assessing(work, {{"language", "taiwanese"}}, {"d.syl"});
     },
     2,
     "Error: recogParam.dicFile is not specified, but language = taiwanese reads its pronunciations from it! (line ",
     kPromptSeconds, 0, noOutputsButTheErrorLog},
    pamLanguageRow("TaiwaneseRunWithoutSylFile", {{"language", "taiwanese"}},
                   "Error: recogParam.sylFile is not specified, but language = taiwanese lists no paths from the "
                   "texts! (line "),
    pamLanguageRow("ChineseRunWithoutPyTableFile", {{"language", "chinese"}},
                   "Error: recogParam.pyTableFile is not specified, but language = chinese reads its pinyin table "
                   "from it! (line "),
    pamLanguageRow("ChineseRunWithoutWpaFile", {{"language", "chinese"}, {"pyTableFile", "py.txt"}, {"wpaFile", ""}},
                   "Error: recogParam.wpaFile is not specified, but language = chinese lists the paths of the texts "
                   "from it (or give sylFile)! (line "),
    // A tree net read from netFile is matched with the paths listed from the texts all the same.
    pamLanguageRow("ChineseRunWithATreeNetFileWithoutWpaFile",
                   {{"language", "chinese"}, {"pyTableFile", "py.txt"}, {"wpaFile", ""}, {"netFile", "tree.net"},
                    {"netType", "0"}},
                   "Error: recogParam.wpaFile is not specified, but language = chinese lists the paths of the texts "
                   "from it (or give sylFile)! (line "),
    pamLanguageRow("UnknownLanguageWithoutSylFile", {{"language", "English"}},
                   "Error: recogParam.language = \"English\" is none of chinese, english, japanese and taiwanese, "
                   "and lists no paths from the texts without sylFile! (line "),
    // Such a language reads its pam file and takes its paths from sylFile, as Taiwanese does.
    {"UnknownLanguageWithSylFile",
     [](const ScratchDir& work) {
       writeFile(work.file("d.pam"), kWordsPam);
       writeFile(work.file("d.syl"), "reed-eight-two\t0\n");
       return assessing(work, {{"language", "french"}, {"dicFile", "d.pam"}}, {"d.syl"});
     },
     0, "Done!", kHangGuardSeconds, 0, xmlResult},
    // An XML result named as another output of the run would overwrite it or be overwritten.
    {"XmlResultNamedScoreTxt", [](const ScratchDir& work) { return assessing(work, {{"outputXmlFile", "score.txt"}}); },
     2, "Error: outputXmlFile \"score.txt\" names \"out/score.txt\", which the run writes itself", kPromptSeconds, 0,
     noOutputs},
    {"XmlResultNamedDotSlashRecogResult",
     [](const ScratchDir& work) { return assessing(work, {{"outputXmlFile", "./recogResult.txt"}}); }, 2,
     "Error: outputXmlFile \"./recogResult.txt\" names \"out/recogResult.txt\", which the run writes itself",
     kPromptSeconds, 0, noOutputs},
    {"XmlResultNamedOutputNetb",
     [](const ScratchDir& work) { return assessing(work, {{"outputXmlFile", "output.netb"}}); }, 2,
     "Error: outputXmlFile \"output.netb\" names \"out/output.netb\", which the run writes itself", kPromptSeconds,
     0, noOutputs},
    {"XmlResultNamedOutputDicInAFolderWrittenWithDotAndDotDot",
     [](const ScratchDir& work) {
       HostileRun run = assessing(work, {{"outputXmlFile", "output.dic"}});
       mkdir(work.file("out/sub").c_str(), 0700);
       run.args[4] = "out/./sub/..";
       return run;
     },
     2, "Error: outputXmlFile \"output.dic\" names \"out/./sub/../output.dic\", which the run writes itself",
     kPromptSeconds, 0,
     [](const ScratchDir& work) {
       EXPECT_EQ(listDir(work.file("out")), std::vector<std::string>{"sub"});
       EXPECT_TRUE(std::filesystem::is_empty(work.file("out/sub")));
     }},
    {"XmlResultNamedScoreTxtInASubfolder",
     [](const ScratchDir& work) {
       HostileRun run = assessing(work, {{"outputXmlFile", "sub/score.txt"}});
       mkdir(work.file("out/sub").c_str(), 0700);
       return run;
     },
     0, "Done!", kHangGuardSeconds, 0,
     [](const ScratchDir& work) {
       EXPECT_NE(readFile(work.file("out/sub/score.txt")).find("<?xml"), std::string::npos);
       EXPECT_TRUE(std::filesystem::exists(work.file("out/score.txt")));
     }},
    {"XmlResultNamedFreely",
     [](const ScratchDir& work) { return assessing(work, {{"outputXmlFile", "result.xml"}}); }, 0, "Done!",
     kHangGuardSeconds, 0,
     [](const ScratchDir& work) { EXPECT_TRUE(std::filesystem::exists(work.file("out/result.xml"))); }},
    // A full disk ends the run at the output that does not fit, with the file's name.
    fullDiskRow("FullDiskAtTheTextLines", 8, "Error in writing out/output.nt (line ", noXmlResult),
    fullDiskRow("FullDiskAtTheDictionary", 48, "Error in writing out/output.dic (line ", noXmlResult),
    fullDiskRow("FullDiskAtTheNetText", 200, "Error in writing out/output.net (line ", noXmlResult),
    fullDiskRow("FullDiskAtTheXmlResult", 4096, "Error: cannot write out/output.xml (line ", noResultAfterXml),
    // A filter band without a spectral line gives every recording the same features. At 16000 Hz
    // with 400-sample frames the lines are 2 to 256, 31.25 Hz apart.
    {"FilterBandUpTo1Hz", [](const ScratchDir& work) { return assessingConfig(work, "HIFREQ = 1\n"); }, 2,
     "Error: The filter band of \"f.cfg\" holds no FFT line: LOFREQ=-1 Hz, HIFREQ=1 Hz (line ", kPromptSeconds, 0,
     noXmlResult},
    {"FilterBandUpTo0Hz", [](const ScratchDir& work) { return assessingConfig(work, "HIFREQ = 0\n"); }, 2,
     "Error: The filter band of \"f.cfg\" holds no FFT line: LOFREQ=-1 Hz, HIFREQ=0 Hz (line ", kPromptSeconds, 0,
     noXmlResult},
    {"FilterBandFromHalfTheRate", [](const ScratchDir& work) { return assessingConfig(work, "LOFREQ = 8000\n"); }, 2,
     "Error: The filter band of \"f.cfg\" holds no FFT line: LOFREQ=8000 Hz, HIFREQ=-1 Hz (line ", kPromptSeconds,
     0, noXmlResult},
    {"FilterBandFrom1e30Hz", [](const ScratchDir& work) { return assessingConfig(work, "LOFREQ = 1e30\n"); }, 2,
     "Error: The filter band of \"f.cfg\" holds no FFT line: LOFREQ=1e+30 Hz, HIFREQ=-1 Hz (line ", kPromptSeconds,
     0, noXmlResult},
    {"FilterBandFromAboveItsTop",
     [](const ScratchDir& work) { return assessingConfig(work, "LOFREQ = 5000\nHIFREQ = 1000\n"); }, 2,
     "Error: The filter band of \"f.cfg\" holds no FFT line: LOFREQ=5000 Hz, HIFREQ=1000 Hz (line ", kPromptSeconds,
     0, noXmlResult},
    // 7960 Hz rounds to line 257, 7950 Hz to line 256, the top one; 47 Hz rounds to line 2, the lowest.
    {"FilterBandFrom7960Hz", [](const ScratchDir& work) { return assessingConfig(work, "LOFREQ = 7960\n"); }, 2,
     "Error: The filter band of \"f.cfg\" holds no FFT line: LOFREQ=7960 Hz, HIFREQ=-1 Hz (line ", kPromptSeconds,
     0, noXmlResult},
    {"FilterBandOfTheTopLine", [](const ScratchDir& work) { return assessingConfig(work, "LOFREQ = 7950\n"); }, 0,
     "Done!", kHangGuardSeconds, 0, xmlResult},
    {"FilterBandOfTheLowestLine", [](const ScratchDir& work) { return assessingConfig(work, "HIFREQ = 47\n"); }, 0,
     "Done!", kHangGuardSeconds, 0, xmlResult},
    // The band follows the recording's own rate, not SOURCERATE: read at SOURCERATE's 32000 Hz the
    // band from 7960 Hz would hold lines, read at its 8000 Hz the band from 4000 Hz would hold none.
    {"FilterBandFrom7960HzWhateverTheSourceRate",
     [](const ScratchDir& work) { return assessingConfig(work, "SOURCERATE = 312.5\nLOFREQ = 7960\n"); }, 2,
     "Error: The filter band of \"f.cfg\" holds no FFT line: LOFREQ=7960 Hz, HIFREQ=-1 Hz (line ", kPromptSeconds,
     0, noXmlResult},
    {"FilterBandFrom4000HzWhateverTheSourceRate",
     [](const ScratchDir& work) { return assessingConfig(work, "SOURCERATE = 1250\nLOFREQ = 4000\n"); }, 0, "Done!",
     kHangGuardSeconds, 0, xmlResult},
};

class SpeechScorerHostileInputs : public ::testing::TestWithParam<HostileRow> {};

}  // namespace

TEST_P(SpeechScorerHostileInputs, EndsWithItsStatusAndMessageInTime) { expectHostileRow(kScorer, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Rows, SpeechScorerHostileInputs, ::testing::ValuesIn(kRows), HostileRowName());
