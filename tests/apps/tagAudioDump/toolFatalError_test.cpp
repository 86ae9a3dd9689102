// The tool's fatal routine as its utility functions reach it.
#include <gtest/gtest.h>

#include "fileUtil.h"
#include "oldFiles.h"
#include "toolFatalError.h"
#include "toolExit.h"

using namespace oldUtility;

TEST(ToolFatalErrorDeathTest, AFileThatDoesNotOpenEndsTheProgram) {
  ToolExit e = toolExitOf([] { fileLineCount("missing.txt"); });
  EXPECT_EQ(e.out, "Cannot open file missing.txt (line 82 of file ../../../utility/utility)\n");
  ASSERT_TRUE(e.logged);
  EXPECT_EQ(e.log, "Cannot open file missing.txt (line 82 of file ../../../utility/utility)\r\n");

  // The shared functions of the utility library give the tool's text as well.
  e = toolExitOf([] { fopenOrFail(".", "r"); });
  EXPECT_EQ(e.out, "Cannot open file . (line 82 of file ../../../utility/utility)\n");
  e = toolExitOf([] { intVecWriteLines("no/such/folder.txt", {1}); });
  EXPECT_EQ(e.out, "Cannot open file no/such/folder.txt (line 82 of file ../../../utility/utility)\n");
}

TEST(ToolFatalErrorDeathTest, ErrorExitNeverFormatsItsText) {
  ToolExit e = toolExitOf([] { errorExit("100% %s"); });
  EXPECT_EQ(e.out, "100% %s\n");
  EXPECT_EQ(e.log, "100% %s\r\n");
}
