/*
 * Tests recogTaskClass::recogParamRead against the field lists of recogParamFields.h. Every key
 * must land in its own field, integer values must be whole numbers within int range, netType and
 * the search widths must pass their checks, and text values must fit their field widths. Each case
 * writes a parameter file into a ScratchDir and reads it in one of two ways: through readParams,
 * which starts from a record with fields already moved off their defaults, or through
 * fatalMessage, which captures the fatal error a bad file raises. Messages are compared whole,
 * with source line numbers masked where a test does not pin them.
 */
#include "recogParam.h"

#include <gtest/gtest.h>

#include <functional>

#include "fatalMessage.h"
#include "recogParamFields.h"
#include "recogTask.h"
#include "testSupport.h"

using namespace testsupport;

namespace {

// Expands one EXPECT per field of both lists; the << #field names the failing field, since the
// expanded checks otherwise look alike in the failure output.
void expectDefaults(const recogParam& p) {
#define EXPECT_EMPTY_TEXT(field) EXPECT_EQ(p.field, "") << #field;
#define EXPECT_DEFAULT_INT(field, value) EXPECT_EQ(p.field, value) << #field;
  RECOG_TEXT_FIELDS(EXPECT_EMPTY_TEXT)
  RECOG_INT_FIELDS(EXPECT_DEFAULT_INT)
#undef EXPECT_EMPTY_TEXT
#undef EXPECT_DEFAULT_INT
}

// Reads the file of the given text into a record that starts with every field set.
recogParam readParams(const ScratchDir& dir, const std::string& text) {
  writeFile(dir.file("p.txt"), text);
  recogParam p;
  // language and getPitch start away from their defaults, so a test that expects the defaults
  // after reading also requires the reader to reset the whole record first.
  p.language = "stale";
  p.getPitch = 77;
  recogTaskClass().recogParamRead(dir.file("p.txt").c_str(), p);
  return p;
}

// The fatal message, source line numbers masked, of reading a file at path of the given text; ""
// when it reads.
std::string readingMessage(const std::string& path, const std::string& text) {
  writeFile(path, text);
  recogParam p;
  // fatalMessage gives "" when the read ends without a fatal error, so an accepted file yields "".
  return withLineNumbersMasked(fatalMessage([&] { recogTaskClass().recogParamRead(path.c_str(), p); }));
}

}  // namespace

TEST(RecogParam, ConstructionGivesTheDefaults) { expectDefaults(recogParam()); }

TEST(RecogParamRead, EmptyAndCommentOnlyFilesGiveTheDefaults) {
  ScratchDir dir;
  // An empty file, a file of comments and blank lines with CRLF and leading spaces, and a line
  // with no '=' all leave the defaults: a line without a pair is skipped, whereas "=5" in
  // UnknownKeyEndsTheReadingThere is refused with an empty key.
  for (const char* text : {"", "% nothing\r\n\r\n   % else\n", "no pair here\n"}) {
    SCOPED_TRACE(text);
    expectDefaults(readParams(dir, text));
  }
}

TEST(RecogParamRead, EveryKeyFillsItsOwnField) {
  std::string text;
  int next = 100;
  // netType takes 0 or 1 only: 1 tells its field from the default.
  auto number = [](const std::string& field, int n) { return field == "netType" ? 1 : n; };
#define TEXT_LINE(field) text += std::string(#field) + " = " + #field + "\n";
// Each integer field gets a distinct number from 100 upward in list order, so a key-table row
// pointing at the wrong field shows as a mismatch; netType alone gets 1.
#define INT_LINE(field, value) text += std::string(#field) + " = " + std::to_string(number(#field, next++)) + "\n";
  RECOG_TEXT_FIELDS(TEXT_LINE)
  RECOG_INT_FIELDS(INT_LINE)
#undef TEXT_LINE
#undef INT_LINE
  ScratchDir dir;
  recogParam p = readParams(dir, text);
  // The checks replay the same sequence from 100; after the 24 integer fields, next must be 124.
  // In this order minCandidateNum = 108 is below maxCandidateNum = 109, and retryProbTh = 111 is
  // above probTh = 110, so the search-width checks accept the file.
  next = 100;
#define EXPECT_OWN_NAME(field) EXPECT_EQ(p.field, #field);
#define EXPECT_OWN_NUMBER(field, value) EXPECT_EQ(p.field, number(#field, next++)) << #field;
  RECOG_TEXT_FIELDS(EXPECT_OWN_NAME)
  RECOG_INT_FIELDS(EXPECT_OWN_NUMBER)
#undef EXPECT_OWN_NAME
#undef EXPECT_OWN_NUMBER
  EXPECT_EQ(next, 124);
}

// The cases show the following: the last of two lines for a key wins; a trailing % comment is
// dropped; quotes around a number are stripped; a leading + and zeros are accepted; and INT_MAX
// fits. An empty value gives "" for a text field and 0 for an integer field, even when the
// integer's default is 1, as with usePaddedHardSp.
TEST(RecogParamRead, Values) {
  struct Case {
    std::string text;
    std::function<void(const recogParam&)> check;
  } cases[] = {
      {"probTh = 150\n", [](const recogParam& p) { EXPECT_EQ(p.probTh, 150); }},
      {"useEpd = 5\nuseEpd = 0\n", [](const recogParam& p) { EXPECT_EQ(p.useEpd, 0); }},
      {"useEpd=1 % on\n", [](const recogParam& p) { EXPECT_EQ(p.useEpd, 1); }},
      {"retryProbTh = \"2000\"\nprobTh = '300'\n", [](const recogParam& p) {
         EXPECT_EQ(p.retryProbTh, 2000);
         EXPECT_EQ(p.probTh, 300);
       }},
      {"maxCandidateNum = +007 \t% seven\n", [](const recogParam& p) { EXPECT_EQ(p.maxCandidateNum, 7); }},
      {"outputDir = out\r\noutputDir =\r\n", [](const recogParam& p) { EXPECT_EQ(p.outputDir, ""); }},
      {"usePaddedHardSp =\n", [](const recogParam& p) { EXPECT_EQ(p.usePaddedHardSp, 0); }},
      {"wavFile = a.wav\nwavFile = b.wav\n", [](const recogParam& p) { EXPECT_EQ(p.wavFile, "b.wav"); }},
      {"txtFile = \xa7\x41\xa6\x6e#\xa6\xad\xa6\x77\n",
       [](const recogParam& p) { EXPECT_EQ(p.txtFile, "\xa7\x41\xa6\x6e#\xa6\xad\xa6\x77"); }},
      {"function = Recog\n", [](const recogParam& p) { EXPECT_EQ(p.function, "Recog"); }},
      {"maxCandidateNum = 2147483647\n", [](const recogParam& p) { EXPECT_EQ(p.maxCandidateNum, INT_MAX); }},
  };
  ScratchDir dir;
  // One ScratchDir serves every case; readParams overwrites p.txt each time.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    c.check(readParams(dir, c.text));
  }
}

// Read by their leading digits, these values were other numbers (0, 1, 150, INT_MAX) without a word.
TEST(RecogParamRead, AValueThatIsNotAWholeNumberIsRefusedWithItsKeyAndLine) {
  struct Case {
    std::string lines;
    int line;
    std::string keyValue;  // as the message names them
  } cases[] = {
      {"probTh = 150.7\n", 1, "probTh = 150.7"},
      {"useEpd = 1\n% off\n\nuseEpd = yes\n", 4, "useEpd = yes"},
      {"retryProbTh = \"2000\n", 1, "retryProbTh = \"2000"},
      {"retryProbTh = \"2000'\n", 1, "retryProbTh = \"2000'"},
      {"retryProbTh = 2000 more % a comment\n", 1, "retryProbTh = 2000 more"},
      {"language = english\r\nretryProbTh = 1e12\r\n", 2, "retryProbTh = 1e12"},
      {"minCandidateNum = 2147483648\n", 1, "minCandidateNum = 2147483648"},
      {"wordPenalty = -2147483649\n", 1, "wordPenalty = -2147483649"},
      {"netType = 0.5\n", 1, "netType = 0.5"},
  };
  ScratchDir dir;
  std::string path = dir.file("p.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    EXPECT_EQ(readingMessage(path, c.lines),
              "Error in parsing " + path + ", line " + std::to_string(c.line) + ": " + c.keyValue +
                  " is not a whole number from -2147483648 to 2147483647 (line # in lib\\recogTask)");
  }
}

TEST(RecogParamRead, UnknownKeyEndsTheReadingThere) {
  ScratchDir dir;
  struct Case {
    std::string line, key;
  } cases[] = {{"macfile = a.mac", "macfile"}, {"=5", ""}, {"LANGUAGE = x", "LANGUAGE"}};
  for (const Case& c : cases) {
    std::string path = dir.file("p.txt");
    writeFile(path, "language = english\n" + c.line + "\nwavFile = w.wav\n");
    recogParam p;
    // Keys are matched case-sensitively ("macfile", "LANGUAGE"). Reading stops at the unknown key,
    // so the line before it has filled language, while wavFile on the line after stays empty.
    EXPECT_EQ(fatalMessage([&] { recogTaskClass().recogParamRead(path.c_str(), p); }),
              "Error in parsing " + path + ", unknown key = " + c.key + " (line 180 in lib\\recogTask)");
    EXPECT_EQ(p.language, "english");
    EXPECT_EQ(p.wavFile, "");
  }
}

TEST(RecogParamRead, NetTypeIsATreeOrASausageNet) {
  struct Case {
    const char* value;
    bool accepted;
  } cases[] = {{"0", true}, {"1", true}, {"2", false}, {"5", false}, {"-1", false}};
  ScratchDir dir;
  std::string path = dir.file("p.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    writeFile(path, std::string("netType = ") + c.value + "\n");
    recogParam p;
    std::string message =
        withLineNumbersMasked(fatalMessage([&] { recogTaskClass().recogParamRead(path.c_str(), p); }));
    // 0 and 1 are kept as read; any other value, negative included, is refused by name.
    if (c.accepted) {
      EXPECT_EQ(message, "");
      EXPECT_EQ(p.netType, std::stoi(c.value));
    } else {
      EXPECT_EQ(message, "Error in parsing " + path + ", netType = " + c.value +
                             " is neither 0 (tree net) nor 1 (sausage net) (line # in lib\\recogTask)");
    }
  }
}

TEST(RecogParamRead, SearchWidthsThatCannotWorkAreRefusedByName) {
  struct Case {
    const char* lines;
    const char* error;  // after "Error in parsing FILE, "; nullptr: accepted
  } cases[] = {
      {"probTh = -1\n", "probTh = -1 is negative"},
      {"probTh = 0\n", nullptr},
      {"maxCandidateNum = 1000\nminCandidateNum = -3\n", "minCandidateNum = -3 is negative"},
      {"probTh = 300\nretryProbTh = -600\n", "retryProbTh = -600 is negative"},
      {"retryMinCandidateNum = -1\nmaxCandidateNum = 1000\n", "retryMinCandidateNum = -1 is negative"},
      // The order of the keys does not matter.
      {"minCandidateNum = 1001\nmaxCandidateNum = 1000\n", "minCandidateNum = 1001 is above maxCandidateNum = 1000"},
      {"maxCandidateNum = 1000\nminCandidateNum = 1001\n", "minCandidateNum = 1001 is above maxCandidateNum = 1000"},
      {"minCandidateNum = 5\n", "minCandidateNum = 5 is above maxCandidateNum = 0"},
      {"minCandidateNum = 1000\nmaxCandidateNum = 1000\n", nullptr},
      // Left out, the minimum leaves a run with any maxCandidateNum to the search, as before.
      {"maxCandidateNum = -5\n", nullptr},
      {"probTh = 300\nretryProbTh = 300\n", "retryProbTh = 300 is not above probTh = 300"},
      {"retryProbTh = 200\nprobTh = 300\n", "retryProbTh = 200 is not above probTh = 300"},
      {"probTh = 300\nretryProbTh = 301\n", nullptr},
      {"probTh = 300\nretryProbTh = 0\n", nullptr},
      // The retry's minimum is capped by maxCandidateNum like the first one, not refused.
      {"maxCandidateNum = 100\nretryMinCandidateNum = 5000\nretryProbTh = 2000\n", nullptr},
  };
  // Per the cases, the min/max and retry/first comparisons are made after the whole file is read,
  // so key order does not matter. A retryProbTh of 0 is not held to be above probTh, and a
  // retryMinCandidateNum above maxCandidateNum is accepted.
  ScratchDir dir;
  std::string path = dir.file("p.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const std::string message = readingMessage(path, c.lines);
    const std::string expected =
        c.error == nullptr ? "" : "Error in parsing " + path + ", " + c.error + " (line # in lib\\recogTask)";
    EXPECT_EQ(message, expected);
  }
}

TEST(RecogParamRead, ValuesUpToTheFieldWidth) {
  struct Case {
    const char* key;
    size_t length;
    int max;
    bool fits;
  } cases[] = {
      {"wavFile", 999, 999, true}, {"wavFile", 1000, 999, false}, {"language", 1000, 999, false},
      {"txtFile", 9999, 9999, true}, {"txtFile", 10000, 9999, false},
  };
  ScratchDir dir;
  std::string path = dir.file("p.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.length));
    // The value is a run of 'v' of the case's length. wavFile and language take up to 999
    // characters and txtFile up to 9999; one more is refused. This message carries no source line,
    // so it is compared unmasked.
    std::string value(c.length, 'v');
    writeFile(path, std::string(c.key) + " = " + value + "\n");
    recogParam p;
    std::string message = fatalMessage([&] { recogTaskClass().recogParamRead(path.c_str(), p); });
    if (c.fits) {
      EXPECT_EQ(message, "");
      EXPECT_EQ(std::string(c.key) == "txtFile" ? p.txtFile : p.wavFile, value);
    } else {
      EXPECT_EQ(message, "Error in parsing " + path + ", value of key " + c.key + " too long (length=" +
                             std::to_string(c.length) + ", max=" + std::to_string(c.max) + ")");
    }
  }
}

TEST(RecogParamRead, MissingFileLeavesTheRecordUntouched) {
  ScratchDir dir;
  recogParam p;
  p.wavFile = "kept";
  p.useEpd = 3;
  std::string path = dir.file("missing.txt");
  // The open failure ends the read before any field is touched, so the values set beforehand
  // survive.
  EXPECT_EQ(fatalMessage([&] { recogTaskClass().recogParamRead(path.c_str(), p); }),
            "Cannot open file " + path + " (line 100 of lib\\utility)");
  EXPECT_EQ(p.wavFile, "kept");
  EXPECT_EQ(p.useEpd, 3);
}
