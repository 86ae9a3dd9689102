/*
 * Checks which environment variable tempFolder takes. temp wins over TEMP and over a variable
 * spelled "tEmP", and either of those wins over TMPDIR. The answer is /tmp when none has a value,
 * and an empty value counts as none.
 */
#include "tempFolder.h"

#include <gtest/gtest.h>

#include <optional>

#include "testSupport.h"

using testsupport::EnvGuard;

TEST(TempFolder, ChoiceOfVariable) {
  using V = std::optional<std::string>;
  struct Case {
    V temp, TEMP, otherSpelling, TMPDIR;
    std::string folder;
  } cases[] = {
      {"/a", {}, {}, "/t", "/a"},
      {{}, "/b", {}, "/t", "/b"},
      {"/a", "/b", {}, "/t", "/a"},
      {"/a", "/b", "/c", "/t", "/a"},
      {{}, {}, "/c", "/t", "/c"},
      {"", "/b", {}, "/t", "/b"},
      {"", "", "", "/t", "/t"},
      {{}, {}, {}, "/t", "/t"},
      {{}, {}, {}, {}, "/tmp"},
      {{}, {}, {}, "", "/tmp"},
  };
  for (const Case& c : cases) {
    EnvGuard env;
    env.redirectTemp("/unused");
    // The names are cleared before each case, so variables inherited from the test's environment
    // cannot decide the result.
    for (const char* name : {"temp", "TEMP", "TMPDIR"}) env.unset(name);
    if (c.temp) env.set("temp", *c.temp);
    if (c.TEMP) env.set("TEMP", *c.TEMP);
    if (c.otherSpelling) env.set("tEmP", *c.otherSpelling);
    if (c.TMPDIR) env.set("TMPDIR", *c.TMPDIR);
    // Unset values print as "-" so a failing row can be told apart.
    EXPECT_EQ(tempFolder(), c.folder) << c.temp.value_or("-") << " " << c.TEMP.value_or("-") << " "
                                      << c.otherSpelling.value_or("-") << " " << c.TMPDIR.value_or("-");
  }
}
