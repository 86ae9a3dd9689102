#include "commandLine.h"

#include <gtest/gtest.h>

#include "fatalMessage.h"
#include "testSupport.h"

using namespace testsupport;

namespace {

// Runs the overrides over "speechScorer p.txt" followed by args; returns what they return.
bool overrideWith(const std::vector<std::string>& args, recogParam& p) {
  std::vector<std::string> all = {"speechScorer", "p.txt"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  return applyArgumentOverrides(static_cast<int>(all.size()), argv.data(), p);
}

recogParam fromFile() {
  recogParam p;
  p.wavFile = "file.wav";
  p.txtFile = "file texts";
  p.useEpd = 5;
  p.outputDir = "fileOut";
  p.sylFile = "file.syl";
  p.netFile = "file.net";
  p.wpaFile = "file.wpa";
  p.getPitch = 6;
  p.inputLabFile = "file.lab";
  p.language = "english";
  return p;
}

}  // namespace

TEST(ArgumentOverrides, EachPositionLandsInItsOwnField) {
  recogParam p = fromFile();
  EXPECT_TRUE(overrideWith({"a.wav", "t1#t2", "1", "out", "a.syl", "a.net", "a.wpa", "2", "a.lab"}, p));
  EXPECT_EQ(p.wavFile, "a.wav");
  EXPECT_EQ(p.txtFile, "t1#t2");
  EXPECT_EQ(p.useEpd, 1);
  EXPECT_EQ(p.outputDir, "out");
  EXPECT_EQ(p.sylFile, "a.syl");
  EXPECT_EQ(p.netFile, "a.net");
  EXPECT_EQ(p.wpaFile, "a.wpa");
  EXPECT_EQ(p.getPitch, 2);
  EXPECT_EQ(p.inputLabFile, "a.lab");
  EXPECT_EQ(p.language, "english");
}

TEST(ArgumentOverrides, EmptyArgumentsKeepTheFileValues) {
  recogParam p = fromFile();
  EXPECT_TRUE(overrideWith({"", "", "", "", "", "", "", "", ""}, p));
  recogParam expected = fromFile();
  EXPECT_EQ(p.wavFile, expected.wavFile);
  EXPECT_EQ(p.txtFile, expected.txtFile);
  EXPECT_EQ(p.useEpd, expected.useEpd);
  EXPECT_EQ(p.outputDir, expected.outputDir);
  EXPECT_EQ(p.sylFile, expected.sylFile);
  EXPECT_EQ(p.netFile, expected.netFile);
  EXPECT_EQ(p.wpaFile, expected.wpaFile);
  EXPECT_EQ(p.getPitch, expected.getPitch);
  EXPECT_EQ(p.inputLabFile, expected.inputLabFile);

  recogParam q = fromFile();
  EXPECT_TRUE(overrideWith({"", "", "1"}, q));
  EXPECT_EQ(q.wavFile, "file.wav");
  EXPECT_EQ(q.txtFile, "file texts");
  EXPECT_EQ(q.useEpd, 1);
}

TEST(ArgumentOverrides, IntegersReadTheirLeadingNumber) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {{"abc", 0}, {"2x", 2}, {" -4", -4}, {"99999999999", INT_MAX}};
  for (const Case& c : cases) {
    recogParam p = fromFile();
    overrideWith({"", "", "", "", "", "", "", c.text}, p);
    EXPECT_EQ(p.getPitch, c.value) << c.text;
  }
}

TEST(ArgumentOverrides, OverlongArgumentsAreRefused) {
  struct Case {
    size_t position;
    std::string usageName;
  } cases[] = {{2, "wavFile"}, {4, "useEpd"}, {6, "syl"}, {10, "inputLabFile"}};
  for (const Case& c : cases) {
    std::vector<std::string> args(c.position - 1);
    args.back() = std::string(999, 'a');
    recogParam p;
    EXPECT_EQ(fatalMessage([&] { overrideWith(args, p); }), "") << c.usageName;
    args.back() = std::string(1000, 'a');
    EXPECT_EQ(fatalMessage([&] { overrideWith(args, p); }),
              "Error: command-line argument " + std::to_string(c.position) + " (" + c.usageName +
                  ") too long (length=1000, max=999)");
  }
}

TEST(ArgumentOverrides, RecognisableTextsUpTo9999Characters) {
  recogParam p = fromFile();
  StdoutCapture accepted;
  EXPECT_TRUE(overrideWith({"w.wav", std::string(9999, 't')}, p));
  EXPECT_EQ(accepted.finish(), "");
  EXPECT_EQ(p.txtFile, std::string(9999, 't'));

  recogParam q = fromFile();
  StdoutCapture refused;
  EXPECT_FALSE(overrideWith({"w.wav", std::string(10000, 't'), "1"}, q));
  EXPECT_EQ(refused.finish(), "Error: Recognizable texts (length=10000) too long! The allowable length is 10000.\n");
  EXPECT_EQ(q.wavFile, "w.wav");
  EXPECT_EQ(q.txtFile, "file texts");
  EXPECT_EQ(q.useEpd, 5);
}
