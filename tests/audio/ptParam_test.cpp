/*
 * Checks ptParamSet, which fills a ptParam from presets for a sample rate and pitch-function type
 * and then from an optional key=value file. It also checks ptParamRead, which parses that file.
 * Records are compared through fieldsOf, which turns every field into text under its name so that
 * a mismatch names the field. commonDefaults and withPath build the expected records row by row.
 * setQuietly also requires that nothing is printed, and withoutLineNumber masks the line in fatal
 * messages where it varies.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "pitch.h"
#include "fatalMessage.h"
#include "pitchTestSupport.h"
#include "testSupport.h"

using namespace pitchtest;
using testsupport::fatalMessage;
using testsupport::ScratchDir;
using testsupport::StdoutCapture;
using testsupport::writeFile;

namespace {

using namedFields = std::vector<std::pair<std::string, std::string>>;

template <class T>
std::string text(T value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// Every field by name, so that a mismatch names the field.
namedFields fieldsOf(const ptParam& p) {
  return {{"fs", text(p.fs)},
          {"nbits", text(p.nbits)},
          {"pfType", text(p.pfType)},
          {"frameSize", text(p.frameSize)},
          {"overlap", text(p.overlap)},
          {"pfLen", text(p.pfLen)},
          {"ppcNum", text(p.ppcNum)},
          {"minPitch", text(p.minPitch)},
          {"maxPitch", text(p.maxPitch)},
          {"pitchRangeMax", text(p.pitchRangeMax)},
          {"pitchDiffMax", text(p.pitchDiffMax)},
          {"maxMedianPitchDiff", text(p.maxMedianPitchDiff)},
          {"dpMethod", text(p.dpMethod)},
          {"dpPosDiffOrder", text(p.dpPosDiffOrder)},
          {"dpUseLocalOptim", text(p.dpUseLocalOptim)},
          {"pfWeight", text(p.pfWeight)},
          {"indexDiffWeight", text(p.indexDiffWeight)},
          {"volThresholding", text(p.volThresholding)},
          {"clarityThresholding", text(p.clarityThresholding)},
          {"clarityRatio", text(p.clarityRatio)},
          {"medianFilterOrder", text(p.medianFilterOrder)},
          {"cutLeadingTrailingZero", text(p.cutLeadingTrailingZero)},
          {"minLag", text(p.minLag)},
          {"maxLag", text(p.maxLag)},
          {"pfTypeIsAcf", text(p.pfTypeIsAcf)}};
}

// Fields are paired by position, which matches on both sides because fieldsOf lists them in one
// fixed order.
void expectFields(const ptParam& actual, const ptParam& expected) {
  namedFields a = fieldsOf(actual), e = fieldsOf(expected);
  for (size_t k = 0; k < a.size(); ++k) EXPECT_EQ(a[k].second, e[k].second) << "field " << a[k].first;
}

// The record with the common defaults; rows change what differs.
ptParam commonDefaults(int fs, int nbits, int pfType, int frameSize, int overlap) {
  // The record is value-initialised, so fields not set below, such as minLag, maxLag and
  // cutLeadingTrailingZero, are 0.
  ptParam p{};
  p.fs = fs;
  p.nbits = nbits;
  p.pfType = pfType;
  p.frameSize = frameSize;
  p.overlap = overlap;
  // pfLen is half the frame: 354 at 11025 Hz gives the 177 checked separately below.
  p.pfLen = frameSize / 2;
  p.ppcNum = 10;
  p.minPitch = 30;
  p.maxPitch = 84;
  p.pitchRangeMax = 24;
  p.pitchDiffMax = 5;
  p.maxMedianPitchDiff = 20;
  p.dpMethod = p.dpPosDiffOrder = p.dpUseLocalOptim = 1;
  p.pfWeight = p.indexDiffWeight = 1;
  p.volThresholding = p.clarityThresholding = 1;
  p.clarityRatio = 0.6f;
  p.medianFilterOrder = 5;
  p.pfTypeIsAcf = pfType == 1 ? 1 : 0;
  return p;
}

ptParam withPath(ptParam p, float pfWeight, float indexDiffWeight, int dpMethod, int order, int localOptim) {
  p.pfWeight = pfWeight;
  p.indexDiffWeight = indexDiffWeight;
  p.dpMethod = dpMethod;
  p.dpPosDiffOrder = order;
  p.dpUseLocalOptim = localOptim;
  return p;
}

ptParam setQuietly(int fs, int nbits, int pfType, const std::string& file) {
  ptParam prm;
  // StdoutCapture collects what ptParamSet prints until finish. Any output, such as the
  // short-frame warning, fails the row.
  StdoutCapture out;
  ptParamSet(prm, fs, nbits, pfType, file.c_str());
  EXPECT_EQ(out.finish(), "") << "fs " << fs;
  return prm;
}

}  // namespace

TEST(ptParamSet, DefaultsByRateAndType) {
  struct row {
    int fs, nbits, pfType;
    ptParam expected;
  };
  // Only three rows carry their own path settings; the rest keep the common ones.
  const row rows[] = {
      {16000, 16, 1, withPath(commonDefaults(16000, 16, 1, 640, 480), 1, 6, 1, 2, 0)},
      {8000, 16, 0, commonDefaults(8000, 16, 0, 256, 0)},
      {16000, 16, 0, withPath(commonDefaults(16000, 16, 0, 640, 480), 12800, 700, 2, 2, 1)},
      {8000, 8, 1, withPath(commonDefaults(8000, 8, 1, 256, 0), 4, 388, 2, 1, 1)},
      {11025, 16, 1, commonDefaults(11025, 16, 1, 354, 0)},
      {22050, 16, 1, commonDefaults(22050, 16, 1, 706, 0)},
      {44100, 16, 0, commonDefaults(44100, 16, 0, 1412, 0)},
      {32000, 16, 1, commonDefaults(32000, 16, 1, 1024, 0)},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.fs);
    expectFields(setQuietly(r.fs, r.nbits, r.pfType, ""), r.expected);
  }
  EXPECT_EQ(setQuietly(11025, 16, 1, "").pfLen, 177);
}

TEST(ptParamSet, UnknownTypeIsFatal) {
  std::string message = fatalMessage([] {
    ptParam prm;
    ptParamSet(prm, 16000, 16, 2, nullptr);
  });
  EXPECT_EQ(message, "Unknown pfType=2 (line 395 in lib\\audio)!\n");
}

TEST(ptParamRead, EveryKeySetsItsOwnField) {
  ScratchDir dir;
  std::string file = dir.file("pt.txt");
  // Each key gets a distinct value, so a key written into the wrong field shows up. The file's
  // fs=11 does not push frameSize=1000 over the one-second bound, which uses the rate passed in.
  writeFile(file,
            "fs=11\nnbits=12\npfType=13\nframeSize=1000\noverlap=15\npfLen=16\nppcNum=17\n"
            "minPitch=18.5\nmaxPitch=19.5\npitchRangeMax=20.5\npitchDiffMax=21.5\n"
            "maxMedianPitchDiff=22.5\ndpMethod=23\ndpPosDiffOrder=24\ndpUseLocalOptim=25.75\n"
            "pfWeight=26.5\nindexDiffWeight=27.5\nvolThresholding=28\nclarityThresholding=29\n"
            "clarityRatio=0.25\nmedianFilterOrder=31\ncutLeadingTrailingZero=32\n");
  // dpUseLocalOptim=25.75 is read as 25, and minLag and maxLag stay 0. pfTypeIsAcf stays 1 from
  // the pfType argument, although the file sets pfType=13.
  ptParam expected{11, 12, 13, 1000, 15, 16, 17, 18.5f, 19.5f, 20.5f, 21.5f, 22.5f, 23, 24, 25,
                   26.5f, 27.5f, 28, 29, 0.25f, 31, 32, 0, 0, 1};
  expectFields(setQuietly(16000, 16, 1, file), expected);
}

TEST(ptParamRead, ValueConversions) {
  struct row {
    const char* line;
    int ptParam::*intField;
    float ptParam::*floatField;
    double expected;
  };
  // Integer fields truncate toward zero, saturate at INT_MIN and INT_MAX, read nan or text as 0,
  // and ignore what follows the number. Float fields skip spaces, stop at a % comment and accept
  // exponents.
  const row rows[] = {
      {"dpUseLocalOptim=0.9", &ptParam::dpUseLocalOptim, nullptr, 0},
      {"dpUseLocalOptim=-2.7", &ptParam::dpUseLocalOptim, nullptr, -2},
      {"dpUseLocalOptim=1e30", &ptParam::dpUseLocalOptim, nullptr, INT_MAX},
      {"dpUseLocalOptim=-1e30", &ptParam::dpUseLocalOptim, nullptr, INT_MIN},
      {"dpUseLocalOptim=nan", &ptParam::dpUseLocalOptim, nullptr, 0},
      {"dpUseLocalOptim=3 apples", &ptParam::dpUseLocalOptim, nullptr, 3},
      {"medianFilterOrder=99999999999", &ptParam::medianFilterOrder, nullptr, INT_MAX},
      {"medianFilterOrder=7.9", &ptParam::medianFilterOrder, nullptr, 7},
      {"medianFilterOrder=abc", &ptParam::medianFilterOrder, nullptr, 0},
      {"minPitch=abc", nullptr, &ptParam::minPitch, 0},
      {"minPitch=  42.25  % comment", nullptr, &ptParam::minPitch, 42.25},
      {"clarityRatio=7.5e-1", nullptr, &ptParam::clarityRatio, 0.75},
  };
  ScratchDir dir;
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    std::string file = dir.file("pt.txt");
    writeFile(file, std::string(r.line) + "\n");
    // Every row starts from fresh defaults and rewrites the same file, so nothing carries over
    // between rows.
    ptParam prm = defaultParam(16000, 1);
    ptParamRead(file.c_str(), prm);
    double actual = r.intField != nullptr ? static_cast<double>(prm.*(r.intField))
                                           : static_cast<double>(prm.*(r.floatField));
    EXPECT_EQ(actual, r.expected);
  }
}

TEST(ptParamRead, TypeFromTheFileKeepsThePresets) {
  ScratchDir dir;
  writeFile(dir.file("pt.txt"), "pfType=0\n");
  // Presets follow the pfType argument 1. The file's pfType=0 changes only that field and nothing
  // derived from it, pfTypeIsAcf included.
  ptParam prm = setQuietly(16000, 16, 1, dir.file("pt.txt"));
  ptParam expected = defaultParam(16000, 1);
  expected.pfType = 0;
  expectFields(prm, expected);
}

TEST(ptParamRead, UnknownKeysAreFatalAfterTheEarlierPairs) {
  ScratchDir dir;
  // Names are matched exactly, so ppcnum fails, and derived fields such as minLag and pfTypeIsAcf
  // are not keys. Pairs are applied as they are read. The ppcNum=3 before the bad key sticks, and
  // the ppcNum=5 after it is never reached.
  for (const char* key : {"ppcnum", "useVolThreshold", "useClarityThreshold", "minLag", "pfTypeIsAcf"}) {
    SCOPED_TRACE(key);
    std::string file = dir.file("pt.txt");
    writeFile(file, std::string("ppcNum=3\n") + key + "=4\nppcNum=5\n");
    ptParam prm = defaultParam(16000, 1);
    std::string message = fatalMessage([&] { ptParamRead(file.c_str(), prm); });
    EXPECT_EQ(message,
              "Error in parsing " + file + ", unknown key = " + key + " (line 94 in lib\\audio)");
    EXPECT_EQ(prm.ppcNum, 3);
  }
}

TEST(ptParamRead, LaterPairWinsAndLineEndsDoNotMatter) {
  ScratchDir dir;
  // Text after % is ignored, the last maxPitch wins, and a CRLF file reads the same as an LF one.
  writeFile(dir.file("lf.txt"), "pfWeight=2\nmaxPitch=70 % later\nmaxPitch=71.5\n");
  writeFile(dir.file("crlf.txt"), "pfWeight=2\r\nmaxPitch=70 % later\r\nmaxPitch=71.5\r\n");
  ptParam lf = setQuietly(16000, 16, 1, dir.file("lf.txt"));
  ptParam crlf = setQuietly(16000, 16, 1, dir.file("crlf.txt"));
  EXPECT_EQ(lf.maxPitch, 71.5f);
  EXPECT_EQ(lf.pfWeight, 2.0f);
  expectFields(crlf, lf);
}

TEST(ptParamRead, MissingFileOrFolderLeavesTheDefaults) {
  ScratchDir dir;
  // A missing file and a path that is a directory both leave the defaults and print nothing.
  for (const std::string& name : {dir.file("absent.txt"), dir.path()}) {
    expectFields(setQuietly(16000, 16, 1, name), defaultParam(16000, 1));
  }
}

TEST(ptParamSet, ShortFrameWarning) {
  struct row {
    const char* file;
    const char* printed;
  };
  // At 16000 Hz, 320 samples are 20 ms and 500 are 31.25 ms, both below 32 ms. 512 samples are
  // exactly 32 ms and pass.
  const row rows[] = {
      {"frameSize=320\n",
       "Warning: frameSize too small! (frameSize=320, frameDuration=20 ms < minFrameDuration=32 ms)\n"},
      {"frameSize=500\n",
       "Warning: frameSize too small! (frameSize=500, frameDuration=31.25 ms < minFrameDuration=32 ms)\n"},
      {"frameSize=512\n", ""},
  };
  ScratchDir dir;
  for (const row& r : rows) {
    writeFile(dir.file("pt.txt"), r.file);
    ptParam prm;
    StdoutCapture out;
    ptParamSet(prm, 16000, 16, 1, dir.file("pt.txt").c_str());
    EXPECT_EQ(out.finish(), r.printed);
    EXPECT_EQ(prm.overlap, 480) << "the warning changes nothing";
  }
}

TEST(ptParamSet, FramesAndPitchFunctionsAboveOneSecondAreFatal) {
  struct row {
    int fs;
    const char* file;
    const char* rule;  // "" where the record is taken
  };
  // A frame or pitch-function length of exactly fs samples is accepted, and one more sample is
  // fatal. When both are too long, frameSize is the one reported.
  const row rows[] = {
      {16000, "frameSize=16000\n", ""},
      {16000, "pfLen=16000\n", ""},
      {16000, "frameSize=16001\n", "frameSize=16001 must not be above one second (16000 samples at 16000 Hz)"},
      {16000, "pfLen=10000000\n", "pfLen=10000000 must not be above one second (16000 samples at 16000 Hz)"},
      {8000, "frameSize=8001\npfLen=8001\n", "frameSize=8001 must not be above one second (8000 samples at 8000 Hz)"},
      // The file's rate does not move the bound: the wave to be tracked keeps its own.
      {16000, "fs=1000000\npfLen=16001\n", "pfLen=16001 must not be above one second (16000 samples at 16000 Hz)"},
  };
  ScratchDir dir;
  for (const row& r : rows) {
    SCOPED_TRACE(r.file);
    writeFile(dir.file("pt.txt"), r.file);
    ptParam prm;
    std::string message = fatalMessage([&] { ptParamSet(prm, r.fs, 16, 1, dir.file("pt.txt").c_str()); });
    if (*r.rule == '\0') {
      EXPECT_EQ(message, "");
    } else {
      EXPECT_EQ(withoutLineNumber(message),
                std::string("Invalid pitch parameters: ") + r.rule + " (line N of file lib\\audio)");
    }
  }
}
