/*
 * Handles the command-line arguments that follow the parameter file. printArgumentCountError
 * prints the usage listing when the argument count is out of range. applyArgumentOverrides walks
 * positions 2 to 10 through kOverrides, finds each position's parameter key and checks the
 * argument's length against that field's limit. It then assigns the argument over the value held
 * in the recogParam.
 */
#include "commandLine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "fatalError.h"

namespace {

// Line i shows the program name, through its single %s, followed by i + 1 arguments.
const char* const kUsageLines[] = {
    "Usage: %s recogParamFile\n",
    "       %s recogParamFile wavFile\n",
    "       %s recogParamFile wavFile txtFile\n",
    "       %s recogParamFile wavFile txtFile useEpd \n",
    "       %s recogParamFile wavFile txtFile useEpd outputDir\n",
    "       %s recogParamFile wavFile txtFile useEpd outputDir syl\n",
    "       %s recogParamFile wavFile txtFile useEpd outputDir syl net\n",
    "       %s recogParamFile wavFile txtFile useEpd outputDir syl net wpa\n",
    "       %s recogParamFile wavFile txtFile useEpd outputDir syl net wpa getPitch\n",
    "       %s recogParamFile wavFile txtFile useEpd outputDir syl net wpa getPitch inputLabFile\n",
};

// usageName is the name shown in messages, and key is the name recogParamFind looks up. They
// differ for syl, net and wpa.
struct argumentOverride {
  const char* usageName;
  const char* key;
};

// Positions 2 to 10 of the command line.
const argumentOverride kOverrides[] = {
    {"wavFile", "wavFile"}, {"txtFile", "txtFile"}, {"useEpd", "useEpd"},
    {"outputDir", "outputDir"}, {"syl", "sylFile"}, {"net", "netFile"},
    {"wpa", "wpaFile"}, {"getPitch", "getPitch"}, {"inputLabFile", "inputLabFile"},
};

}  // namespace

void printArgumentCountError(int argCount, const char* program, int maxArgs) {
  printf("No. of command-line arguments: %d\n", argCount);
  printf("No. of command-line arguments should within [1, %d].\n", maxArgs);
  // Capped at the table's 10 lines: a maxArgs of 12 prints 10 lines, and a maxArgs of 3 prints the
  // first 3.
  int lines = std::min(maxArgs, static_cast<int>(std::size(kUsageLines)));
  for (int i = 0; i < lines; ++i) printf(kUsageLines[i], program);
}

bool applyArgumentOverrides(int argc, char** argv, recogParam& param) {
  // Position 1 is never overridden. With argc 4 this gives last = 3, so positions 2 and 3 are
  // handled. With argc 15 it gives last = 10, and later arguments are ignored. With argc 2 or less
  // the loop does not run.
  int last = std::min(argc - 1, 1 + static_cast<int>(std::size(kOverrides)));
  for (int pos = 2; pos <= last; ++pos) {
    const argumentOverride& o = kOverrides[pos - 2];
    // Every key in kOverrides must be one that recogParamFind finds, because the result is
    // dereferenced directly.
    const recogParamKey& key = *recogParamFind(o.key);
    int length = static_cast<int>(strlen(argv[pos]));
    // The txtFile field is recognized by comparing member pointers, not by name.
    if (key.text == &recogParam::txtFile) {
      // The field's size is the limit named in the message; the longest accepted text is one less.
      if (length > MAX_TXT_FILE_LEN) {
        printf("Error: Recognizable texts (length=%d) too long! The allowable length is %d.\n", length,
               MAX_TXT_FILE_LEN + 1);
        // Returns without a fatal error, so positions before txtFile stay assigned.
        return false;
      }
    } else if (length > MAX_PARAM_TEXT_LEN) {
      // Cutting a path would open a different file.
      fatalErrorf("Error: command-line argument %d (%s) too long (length=%d, max=%d)", pos, o.usageName, length,
                  MAX_PARAM_TEXT_LEN);
    }
    // An empty argument leaves the parameter from the file unchanged. A value the field cannot
    // take, such as text for a number, ends the run.
    if (length > 0 && !recogParamAssign(param, key, argv[pos])) {
      fatalErrorf("Error: command-line argument %d: %s", pos, recogParamNotANumber(key, argv[pos]).c_str());
    }
  }
  return true;
}
