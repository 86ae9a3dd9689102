/*
 * Tests applyArgumentOverrides, which lets the arguments after the parameter file replace
 * recogParam fields by position. Argument 2 is wavFile, followed by txtFile, useEpd, outputDir,
 * sylFile, netFile, wpaFile and getPitch, with inputLabFile at 10. Empty or absent arguments keep
 * what the file gave, whole numbers are checked, and overlong arguments are refused. fatalMessage
 * returns the message of a fatal refusal, or an empty string when there is none.
 */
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
  // argv points into all, so all must outlive the call; the trailing null matches a real argv and
  // is not counted in argc.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  return applyArgumentOverrides(static_cast<int>(all.size()), argv.data(), p);
}

// Distinct values for every field, so a test can tell which ones an override changed.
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

// language has no position and keeps its value.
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

  // With only three arguments, the later fields are left alone.
  recogParam q = fromFile();
  EXPECT_TRUE(overrideWith({"", "", "1"}, q));
  EXPECT_EQ(q.wavFile, "file.wav");
  EXPECT_EQ(q.txtFile, "file texts");
  EXPECT_EQ(q.useEpd, 1);
}

// As in the parameter file: a whole number, quoted or not, or a refusal naming the argument.
TEST(ArgumentOverrides, IntegersAreWholeNumbersOrRefused) {
  struct Case {
    const char* text;
    bool accepted;
    int value;
  } cases[] = {{" -4", true, -4}, {"\"3\"", true, 3}, {"007", true, 7}, {"2147483647", true, INT_MAX},
               {"abc", false}, {"2x", false}, {"1.5", false}, {"99999999999", false}, {"'1", false}};
  // A leading space, quotes and leading zeros are accepted, up to INT_MAX. Trailing text,
  // decimals, a value above the int range and a single quote are refused with a message naming
  // argument 9.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    recogParam p = fromFile();
    std::string message = fatalMessage([&] { overrideWith({"", "", "", "", "", "", "", c.text}, p); });
    if (c.accepted) {
      EXPECT_EQ(message, "");
      EXPECT_EQ(p.getPitch, c.value);
    } else {
      EXPECT_EQ(message, std::string("Error: command-line argument 9: getPitch = ") + c.text +
                             " is not a whole number from -2147483648 to 2147483647");
    }
  }
  // The message names the position and the field being read, here argument 4.
  recogParam p = fromFile();
  EXPECT_EQ(fatalMessage([&] { overrideWith({"", "", "1x"}, p); }),
            "Error: command-line argument 4: useEpd = 1x is not a whole number from -2147483648 to 2147483647");
}

TEST(ArgumentOverrides, OverlongArgumentsAreRefused) {
  struct Case {
    size_t position;
    std::string usageName;
  } cases[] = {{2, "wavFile"}, {4, "useEpd"}, {6, "syl"}, {10, "inputLabFile"}};
  for (const Case& c : cases) {
    // args begin at argument 2, so position p is the last of p-1 entries; position 6 is index 4.
    std::vector<std::string> args(c.position - 1);
    // useEpd takes a whole number; leading zeros make it as long as a path.
    args.back() = c.usageName == "useEpd" ? std::string(998, '0') + "1" : std::string(999, 'a');
    recogParam p;
    EXPECT_EQ(fatalMessage([&] { overrideWith(args, p); }), "") << c.usageName;
    args.back() = std::string(1000, 'a');
    // 999 characters pass and 1000 are refused; the message uses the usage name, such as syl for
    // sylFile.
    EXPECT_EQ(fatalMessage([&] { overrideWith(args, p); }),
              "Error: command-line argument " + std::to_string(c.position) + " (" + c.usageName +
                  ") too long (length=1000, max=999)");
  }
}

// The text argument has its own limit: 9999 characters pass silently, while 10000 print an error
// and return false. wavFile, before it, is already set, but useEpd, after it, keeps the file's 5,
// so the overrides stop at the refusal.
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
