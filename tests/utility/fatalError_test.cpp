#include "fatalError.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "localTime.h"
#include "testSupport.h"

using namespace testsupport;

namespace {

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
  ~FixedClock() { setLocalTimeHook(nullptr); }
};

}  // namespace

TEST(FatalError, LogsPrintsAndThrows) {
  ScratchDir dir;
  EnvGuard env;
  env.redirectTemp(dir.path());
  FixedClock clock;
  StdoutCapture out;
  try {
    fatalError("100% sure %s");
    FAIL();
  } catch (const FatalError& e) {
    EXPECT_STREQ(e.what(), "100% sure %s");
  }
  std::string log = dir.file("error_20130625_093005.log");
  EXPECT_EQ(out.finish(), "\nSaved error log at " + log + "...\n");
  EXPECT_EQ(readFile(log), "Error: 100% sure %s\r\n");
  struct stat st;
  ASSERT_EQ(stat(log.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(FatalError, NameBuilderPadsTheYear) {
  struct tm t {};
  fixedTime(&t);
  EXPECT_EQ(errorLogName(t), "error_20130625_093005.log");
  t.tm_year = 999 - 1900;
  EXPECT_EQ(errorLogName(t), "error_ 9990625_093005.log");
}

TEST(FatalError, MissingFolderGivesNoLogButStillThrows) {
  ScratchDir dir;
  EnvGuard env;
  env.redirectTemp(dir.file("missing"));
  StdoutCapture out;
  EXPECT_THROW(fatalError("x"), FatalError);
  EXPECT_EQ(out.finish(), "");
}

TEST(FatalError, FormattedMessageIsCutAt999Bytes) {
  ScratchDir dir;
  EnvGuard env;
  env.redirectTemp(dir.path());
  StdoutCapture out;
  std::string big(1500, 'y');
  try {
    fatalErrorf("%s", big.c_str());
  } catch (const FatalError& e) {
    EXPECT_EQ(std::string(e.what()), std::string(999, 'y'));
  }
}
