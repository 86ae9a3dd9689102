/*
 * Tests fatalError and fatalErrorf. A call writes "Error: <message>\r\n" to a time-stamped log in
 * the temp folder that the environment names, prints where it saved the log, and throws FatalError
 * with the message. A hook on localTimeNow pins the clock so that the log name is known in
 * advance. EnvGuard points the temp variables at scratch folders, and StdoutCapture collects the
 * printed line. The cases cover spellings of the temp variable, path length limits, names already
 * taken, message truncation and a full output device.
 */
#include "fatalError.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <unistd.h>

#include "localTime.h"
#include "standardStreams.h"
#include "testSupport.h"

using namespace testsupport;

namespace {

// Zeroes every field and then sets one fixed moment, counting tm_year from 1900 and tm_mon from 0.
// kFixedLogName is the name that errorLogName builds from this moment, and returning true reports
// a successful lookup.
bool fixedTime(struct tm* out) {
  *out = {};
  out->tm_year = 2013 - 1900;
  out->tm_mon = 5;
  out->tm_mday = 25;
  out->tm_hour = 9;
  out->tm_min = 30;
  out->tm_sec = 5;
  return true;
}

struct FixedClock {
  FixedClock() { setLocalTimeHook(fixedTime); }
  // Clearing the hook with nullptr returns later code to the real clock.
  ~FixedClock() { setLocalTimeHook(nullptr); }
};

const char kFixedLogName[] = "error_20130625_093005.log";

// The time fields in these names are fixed-width, so comparing two names as strings orders them by
// time.
std::string logNameNow() {
  struct tm now {};
  EXPECT_TRUE(localTimeNow(&now));
  return errorLogName(now);
}

// A folder (created) whose path is exactly length bytes long, nested below base.
std::string makeDirOfLength(const std::string& base, size_t length) {
  std::string path = base;
  while (path.size() < length) {
    size_t rest = length - path.size();
    // The path grows in 200-byte steps while more than 250 bytes remain, then takes the rest in
    // one step. After a 200-byte step at least 51 bytes remain, so the last name is never empty.
    // For example, a base of 100 and a length of 500 give steps of 200 and 200.
    size_t take = rest > 250 ? 200 : rest;  // a slash and take - 1 name bytes
    path += "/" + std::string(take - 1, 'd');
    EXPECT_EQ(mkdir(path.c_str(), 0700), 0) << path;
  }
  return path;
}

// The text that the call throws; "(nothing thrown)" when it returns.
template <class F>
std::string thrownText(F&& call) {
  // Only FatalError is caught, so any other exception passes through.
  try {
    call();
  } catch (const FatalError& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

}  // namespace

class FatalErrorTempSpelling : public ::testing::TestWithParam<const char*> {};

TEST_P(FatalErrorTempSpelling, LogsPrintsAndThrows) {
  ScratchDir dir, elsewhere;
  EnvGuard env;
  // redirectTemp also sets TMPDIR to elsewhere, and only the spelling under test then names dir.
  // The log must land in dir, so that spelling, in any case, wins over TMPDIR.
  env.redirectTemp(elsewhere.path());
  env.unset("temp");
  env.unset("TEMP");
  env.set(GetParam(), dir.path());
  StdoutCapture out;
  // The real clock is in use here, so the log's name must fall between the names for the moments
  // before and after the call.
  std::string before = logNameNow();
  EXPECT_EQ(thrownText([] { fatalError("x"); }), "x");
  std::string after = logNameNow();
  std::string printed = out.finish();

  std::vector<std::string> files = listDir(dir.path());
  ASSERT_EQ(files.size(), 1u);
  const std::string& name = files[0];
  EXPECT_LE(before, name);
  EXPECT_LE(name, after);
  EXPECT_EQ(printed, "\nSaved error log at " + dir.file(name) + "...\n");
  EXPECT_EQ(readFile(dir.file(name)), "Error: x\r\n");
  struct stat st;
  ASSERT_EQ(stat(dir.file(name).c_str(), &st), 0);
  // The permission bits must be exactly read and write for the owner.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(listDir(elsewhere.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(AnyCase, FatalErrorTempSpelling, ::testing::Values("temp", "TeMp"));

TEST(FatalError, MessageIsLoggedAndThrownVerbatim) {
  ScratchDir dir;
  EnvGuard env;
  env.redirectTemp(dir.path());
  FixedClock clock;
  // Reading back only the short text proves that the log is truncated rather than appended to.
  writeFile(dir.file(kFixedLogName), std::string(100, 'o'));  // an older log is replaced
  StdoutCapture out;
  // Percent signs come through untouched, so the message is never used as a format.
  EXPECT_EQ(thrownText([] { fatalError("100% sure %s"); }), "100% sure %s");
  EXPECT_EQ(out.finish(), "\nSaved error log at " + dir.file(kFixedLogName) + "...\n");
  EXPECT_EQ(readFile(dir.file(kFixedLogName)), "Error: 100% sure %s\r\n");
}

TEST(FatalError, NameBuilderPadsTheYear) {
  struct tm t {};
  fixedTime(&t);
  EXPECT_EQ(errorLogName(t), kFixedLogName);
  t.tm_year = 999 - 1900;
  // A three-digit year is padded with a blank, not a zero.
  EXPECT_EQ(errorLogName(t), "error_ 9990625_093005.log");
}

TEST(FatalError, LogPathOf999BytesIsWritten) {
  ScratchDir dir;
  // The folder's length leaves exactly room for the slash and the name, so the full log path is
  // 999 bytes.
  std::string folder = makeDirOfLength(dir.path(), 999 - 1 - strlen(kFixedLogName));
  EnvGuard env;
  env.redirectTemp(folder);
  FixedClock clock;
  StdoutCapture out;
  EXPECT_THROW(fatalError("x"), FatalError);
  std::string path = folder + "/" + kFixedLogName;
  ASSERT_EQ(path.size(), 999u);
  EXPECT_EQ(out.finish(), "\nSaved error log at " + path + "...\n");
  EXPECT_EQ(readFile(path), "Error: x\r\n");
}

TEST(FatalError, UnwritableLogGivesNoOutputButStillThrows) {
  // What is planted at the predictable name is left as it is: a FIFO would block the open, a
  // hard link would pass the truncation on to its target.
  enum class Trouble { missingFolder, path1000Bytes, symlinkAtName, hardLinkAtName, fifoAtName, folderAtName };
  for (Trouble trouble : {Trouble::missingFolder, Trouble::path1000Bytes, Trouble::symlinkAtName,
                          Trouble::hardLinkAtName, Trouble::fifoAtName, Trouble::folderAtName}) {
    // Each failure is labelled by the enum value of its case.
    SCOPED_TRACE(static_cast<int>(trouble));
    ScratchDir dir;
    std::string folder = dir.path();
    if (trouble == Trouble::missingFolder) folder = dir.file("missing");
    // At 1000 bytes the path is one byte longer than in the test above, and no log is written.
    if (trouble == Trouble::path1000Bytes) folder = makeDirOfLength(dir.path(), 1000 - 1 - strlen(kFixedLogName));
    std::string target = dir.file("target");
    // dir is the log folder except in the missingFolder and path1000Bytes cases, where the planted
    // path is never used.
    std::string planted = dir.file(kFixedLogName);
    writeFile(target, "keep");
    if (trouble == Trouble::symlinkAtName) {
      ASSERT_EQ(symlink(target.c_str(), planted.c_str()), 0);
    }
    if (trouble == Trouble::hardLinkAtName) {
      ASSERT_EQ(link(target.c_str(), planted.c_str()), 0);
    }
    if (trouble == Trouble::fifoAtName) {
      ASSERT_EQ(mkfifo(planted.c_str(), 0600), 0);
    }
    if (trouble == Trouble::folderAtName) {
      ASSERT_EQ(mkdir(planted.c_str(), 0700), 0);
    }
    EnvGuard env;
    env.redirectTemp(folder);
    FixedClock clock;
    StdoutCapture out;
    EXPECT_EQ(thrownText([] { fatalError("x"); }), "x");
    // When the log cannot be written, nothing is printed, but the message is still thrown.
    EXPECT_EQ(out.finish(), "");
    struct stat st;
    std::string log = folder + "/" + kFixedLogName;
    EXPECT_EQ(readFile(target), "keep");
    if (trouble == Trouble::missingFolder || trouble == Trouble::path1000Bytes) {
      // lstat reports a symlink itself rather than its target, and the folder must still hold
      // whatever was planted there.
      EXPECT_NE(lstat(log.c_str(), &st), 0);
    } else {
      ASSERT_EQ(lstat(log.c_str(), &st), 0);
      EXPECT_EQ(S_ISLNK(st.st_mode), trouble == Trouble::symlinkAtName);
      EXPECT_EQ(S_ISFIFO(st.st_mode), trouble == Trouble::fifoAtName);
      EXPECT_EQ(S_ISDIR(st.st_mode), trouble == Trouble::folderAtName);
    }
  }
}

TEST(FatalError, FormattedMessageIsCutAt999Bytes) {
  ScratchDir dir;
  EnvGuard env;
  env.redirectTemp(dir.path());
  StdoutCapture out;
  std::string big(1500, 'y');
  // A 1500-byte formatted message is cut to its first 999 bytes.
  EXPECT_EQ(thrownText([&] { fatalErrorf("%s", big.c_str()); }), std::string(999, 'y'));
}

// The error log's line is flushed at once. On a full device the failed flush drops it, so the
// program's closing flush has nothing left to write: the reason must be kept from this one.
TEST(FatalErrorDeathTest, LostErrorLogLineKeepsTheReason) {
  ScratchDir dir;
  EnvGuard env;
  env.redirectTemp(dir.path());
  // In the child, standard output is the full device, so fatalError's flush fails.
  // exitStatusAfterOutput must then give exit status 2 and write exactly this one line to stderr.
  EXPECT_EXIT(
      {
        stdoutToFullDevice();
        thrownText([] { fatalError("x"); });
        _exit(exitStatusAfterOutput("prog", 2, 2));
      },
      testing::ExitedWithCode(2), "^prog: cannot write to standard output: No space left on device\n$");
}
