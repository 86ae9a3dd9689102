/*
 * Checks how macroClass reads model sets from text (.mac) and binary (.macb) files, sorts them by
 * name, looks names up with substitution, prepares values for decoding, reads model count files,
 * and turns malformed or cut input into fatal errors. Each check drives the loaders through run(),
 * which captures standard output and any FatalError text with source line numbers shown as '#' and
 * "Saved error log" lines removed, so whole messages can be compared. Sets come either from small
 * text built out of the k* constants or from generateMacroSet, which yields the same set in both
 * formats. The macb offsets near smallSet let one field of a binary file be overwritten, and
 * firstDifference compares loaded records bit for bit.
 */
#include "macro.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>

#include "byteOrder.h"
#include "fatalError.h"
#include "macroSetGenerator.h"
#include "macroSetInvariants.h"
#include "stringUtil.h"
#include "testSupport.h"

using namespace testsupport;

namespace {

// A fatal error's text (empty without one) and what went to standard output, with the
// "Saved error log" line dropped and source lines shown as '#'.
struct Outcome {
  // The FatalError text after withoutLineNumbers; it stays empty when the action returns normally.
  std::string error;
  // Everything printed during the action, with saved-log spans removed by withoutSavedLogLines.
  std::string out;
};

std::string withoutLineNumbers(std::string text) {
  for (size_t at = text.find("(line "); at != std::string::npos; at = text.find("(line ", at + 1)) {
    // "(line " is 6 characters, so digits starts at the first character after it, and end walks
    // over the run of decimal digits.
    size_t digits = at + 6, end = digits;
    while (end < text.size() && isdigit(static_cast<unsigned char>(text[end]))) ++end;
    if (end > digits && text.compare(end, 4, " of ") == 0) text.replace(digits, end - digits, "#");
  }
  return text;
}

// Removes each span running from "\nSaved error log at " through the next "...\n", including the
// newline in front of it, so the surrounding lines join as if the log line had never been printed.
std::string withoutSavedLogLines(std::string text) {
  const std::string start = "\nSaved error log at ", end = "...\n";
  // After an erase the following text shifts down to at, so the search resumes at the same
  // position instead of skipping past it.
  for (size_t at = text.find(start); at != std::string::npos; at = text.find(start, at)) {
    size_t close = text.find(end, at + start.size());
    // An opening with no closing "...\n" ends the loop and leaves the tail as it is; without the
    // break the same opening would be found forever.
    if (close == std::string::npos) break;
    text.erase(at, close + end.size() - at);
  }
  return text;
}

// Only FatalError is caught; any other exception leaves run. Output is collected after the try, so
// text printed before a fatal error still lands in out.
Outcome run(const std::function<void()>& action) {
  StdoutCapture capture;
  Outcome outcome;
  try {
    action();
  } catch (const FatalError& e) {
    outcome.error = withoutLineNumbers(e.what());
  }
  outcome.out = withoutSavedLogLines(capture.finish());
  return outcome;
}

// Every test logs its fatal errors into its own scratch folder.
class macroTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order of declaration, so m_env is destroyed before m_dir.
  void SetUp() override { m_env.redirectTemp(m_dir.path()); }

  // Writes bytes under name in the scratch folder and returns the full path. Reusing a name
  // overwrites the file, which the loops below rely on when they write "set.mac" or "count.txt"
  // once per case.
  std::string write(const std::string& name, const std::string& bytes) {
    std::string path = m_dir.file(name);
    writeFile(path, bytes);
    return path;
  }

  ScratchDir m_dir;
  EnvGuard m_env;
};

// One stream of width 2, and two streams of width 1 each. The <VECSIZE> line is what the text
// reader keeps in m_vecSizeLine.
const std::string kOneStreamHeader = "~o\n<STREAMINFO> 1 2\n<VECSIZE> 2 <NULLD><USER><DIAGC>\n";
const std::string kTwoStreamHeader = "~o\n<STREAMINFO> 2 1 1\n<VECSIZE> 2 <NULLD><USER><DIAGC>\n";
// One state body with no <NUMMIXES>, so it holds one mixture. The 13 after <MEAN> and <VARIANCE>
// must equal MAX_PARAM_NUM (12 is rejected in TextFormatErrors), yet only stream-width values
// follow it.
const std::string kSimpleState = "<SWEIGHTS> 1\n 1\n<MEAN> 13\n 0.1 0.2\n<VARIANCE> 13\n 1 2\n<GCONST> 3.5\n";
// A 3 by 3 block: the entry row goes to the one emitting state with 1, which stays with 0.6 and
// leaves with 0.4.
const std::string kTransp3 = "<TRANSP> 3\n 0 1 0\n 0 0.6 0.4\n 0 0 0\n";

// A model of one emitting state.
std::string oneStateModel(const std::string& name, const std::string& stateBody = kSimpleState,
                          const std::string& transp = kTransp3) {
  // The single <STATE> 2 lands in state[0]; TextGrammar shows that states are placed in the order
  // they appear, not by the number after <STATE>.
  return "~h \"" + name + "\"\n<BEGINHMM>\n<NUMSTATES> 3\n<STATE> 2\n" + stateBody + transp + "<ENDHMM>\n";
}

// Models are emitted in the order given, not sorted, so the loader's sort has work to do.
std::string macOf(const std::vector<std::string>& names) {
  std::string text = kOneStreamHeader;
  for (const std::string& name : names) text += oneStateModel(name);
  return text;
}

std::string withCrLf(std::string text) {
  strReplaceAll(text, "\n", "\r\n");
  return text;
}

// Comparing bit patterns tells -0 from 0 and treats two NaNs with the same pattern as equal, which
// == on floats does not.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// The first field in which two records differ, floats compared bit for bit; empty when none.
std::string firstDifference(const hmmModel& a, const hmmModel& b) {
  // memcmp covers the whole MODEL_NAME_SIZE buffer, including bytes after the terminator, so both
  // loaders must leave those bytes alike.
  if (memcmp(a.name, b.name, MODEL_NAME_SIZE) != 0) return "name";
  if (bits(a.logCount) != bits(b.logCount)) return "logCount";
  if (a.stateNum != b.stateNum) return "stateNum";
  // Every state slot up to MAX_STATE_NUM is checked, unused ones included, so leftover values in
  // slots past stateNum also count as differences.
  for (int s = 0; s < MAX_STATE_NUM; ++s) {
    std::string state = "state[" + std::to_string(s) + "]";
    for (int k = 0; k < MAX_STREAM_NUM; ++k) {
      std::string stream = state + ".stream[" + std::to_string(k) + "]";
      if (bits(a.state[s].streamWeight[k]) != bits(b.state[s].streamWeight[k])) return state + ".streamWeight";
      const hmmStream& x = a.state[s].stream[k];
      const hmmStream& y = b.state[s].stream[k];
      if (x.mixtureNum != y.mixtureNum) return stream + ".mixtureNum";
      // The bound is x.mixtureNum, checked equal just above. A count of 0 or a negative count
      // reads no mixture, which matters because such streams keep mixture as nullptr (see
      // Preparation and RecordLimitsInBothFormats).
      for (int m = 0; m < x.mixtureNum; ++m) {
        std::string mixture = stream + ".mixture[" + std::to_string(m) + "]";
        const hmmMixture& p = x.mixture[m];
        const hmmMixture& q = y.mixture[m];
        if (bits(p.weight) != bits(q.weight)) return mixture + ".weight";
        if (bits(p.gconst) != bits(q.gconst)) return mixture + ".gconst";
        // All MAX_PARAM_NUM entries are compared, including those past the stream width, so
        // padding must match too.
        for (int e = 0; e < MAX_PARAM_NUM; ++e) {
          if (bits(p.mean[e]) != bits(q.mean[e])) return mixture + ".mean";
          if (bits(p.var[e]) != bits(q.var[e])) return mixture + ".var";
        }
      }
    }
  }
  // The whole MAX_HMM_STATE_NUM square is compared, not only the stateNum block.
  for (int i = 0; i < MAX_HMM_STATE_NUM; ++i) {
    for (int j = 0; j < MAX_HMM_STATE_NUM; ++j) {
      if (bits(a.transp[i][j]) != bits(b.transp[i][j])) return "transp";
    }
  }
  return "";
}

// The count is asserted first so the loop never indexes past b's models. m_vecSizeLine is not
// compared: the macb reader leaves it empty (PythonMacbWriterAgrees).
void expectSameModels(const macroClass& a, const macroClass& b) {
  ASSERT_EQ(a.m_modelNum, b.m_modelNum);
  EXPECT_EQ(a.m_streamNum, b.m_streamNum);
  EXPECT_TRUE(std::equal(a.m_streamWidth, a.m_streamWidth + MAX_STREAM_NUM, b.m_streamWidth));
  for (int i = 0; i < a.m_modelNum; ++i) {
    EXPECT_EQ(firstDifference(a.m_model[i], b.m_model[i]), "") << "model " << i << " " << a.m_model[i].name;
  }
}

// Overwrites 4 bytes at offset with value in little-endian order. A negative value is written as
// its 32-bit two's-complement pattern through the uint32_t conversion, e.g. -1 becomes FF FF FF
// FF.
void putLeInt(std::string& bytes, size_t offset, int32_t value) {
  std::string le;
  appendLe32(le, static_cast<uint32_t>(value));
  bytes.replace(offset, 4, le);
}

void putLeFloat(std::string& bytes, size_t offset, float value) {
  std::string le;
  appendLeFloat(le, value);
  bytes.replace(offset, 4, le);
}

// Only the first occurrence is replaced. A missing pattern fails the current check but returns the
// text unchanged, so the case still runs.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// One model, one stream of width 2, one emitting state with one mixture: the macb offsets
// of its fields follow.
GeneratedMacroSet smallSet() {
  // The name carries a '+', as found in lookup names. stateNums {3} gives one emitting state and a
  // 3 by 3 transition block.
  MacroSetDescription d;
  d.names = {"a+b"};
  d.streamWidth = 2;
  d.stateNums = {3};
  return generateMacroSet(d);
}
// The fields follow one another as 4-byte values: modelNum at 0, streamNum at 4, the single width
// at 8, then the name field up to 62 (50 bytes). After it come stateNum, the stream weight at 66,
// mixtureNum, the weight at 74, 13 means from 78, 13 variances from 130 and the gconst at 182
// (kWeightAt + 4 + 52 + 52). The 3 by 3 transitions start at 186, so transp[1][1] is element 4, at
// 186 + 16.
constexpr size_t kStreamNumAt = 4, kWidthAt = 8, kNameAt = 12, kStateNumAt = 62, kMixtureNumAt = 70,
                 kWeightAt = 74, kVar0At = 130, kTransp11At = 186 + 4 * 4;

}  // namespace

// The expected order puts "Z+y" before "a+b" (uppercase ASCII sorts first). "\xA4\x40+x" comes
// last because the byte 0xA4 is above every ASCII byte when bytes compare as unsigned.
// findModelIndex must then give each name its own index and print no substitution warning.
TEST_F(macroTest, LookupFollowsUnsignedByteOrder) {
  const std::vector<std::string> scrambled = {"sp", "zh+sil", "\xA4\x40+x", "sil", "Z+y", "zh+a", "a+b"};
  std::string path = write("set.mac", macOf(scrambled));
  macroClass set;
  // The second argument is the flag PythonMacbWriterAgrees calls prepare; 1 asks for prepared
  // values.
  set.loadMacro(path.c_str(), 1);

  // The "stale" entry shows that getModelNames replaces the vector's contents rather than
  // appending to them.
  std::vector<std::string> names = {"stale"};
  set.getModelNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"Z+y", "a+b", "sil", "sp", "zh+a", "zh+sil", "\xA4\x40+x"}));
  Outcome lookups = run([&] {
    for (int i = 0; i < static_cast<int>(names.size()); ++i) EXPECT_EQ(set.findModelIndex(names[i]), i) << names[i];
  });
  EXPECT_EQ(lookups.out, "");
  EXPECT_EQ(macroSetBreach(set), "");
}

TEST_F(macroTest, OrderMatchesCByteSort) {
  REQUIRE_TOOL("sort");
  const std::vector<std::string> scrambled = {"sp", "zh+sil", "\xA4\x40+x", "sil", "Z+y", "zh+a", "a+b"};
  macroClass set;
  set.loadMacro(write("set.mac", macOf(scrambled)).c_str(), 1);
  std::vector<std::string> names;
  set.getModelNames(names);

  std::string list;
  for (const std::string& name : scrambled) list += name + "\n";
  // sort under LC_ALL=C orders lines by raw byte value, which gives an independent reference for
  // the order the loader produces.
  ProcessResult sorted = runProcess({"env", "LC_ALL=C", "sort", write("names.txt", list)});
  ASSERT_EQ(sorted.status, 0) << sorted.err;
  std::string expected;
  for (const std::string& name : names) expected += name + "\n";
  EXPECT_EQ(sorted.out, expected);
}

// The two "dup" models differ only in their first mean (0.1 and 7). After sorting, "a+b" is at 0
// and "b+c" at 1, and the dups must stay in file order at 2 and 3, so equal names keep their
// original order.
TEST_F(macroTest, EqualNamesKeepFileOrderAndEveryOrderSortsAlike) {
  std::string text = kOneStreamHeader + oneStateModel("b+c") + oneStateModel("dup") +
                     oneStateModel("dup", replaced(kSimpleState, "0.1 0.2", "7 8")) + oneStateModel("a+b");
  macroClass set;
  set.loadMacro(write("dup.mac", text).c_str(), 1);
  ASSERT_EQ(set.m_modelNum, 4);
  EXPECT_STREQ(set.m_model[2].name, "dup");
  EXPECT_EQ(set.m_model[2].state[0].stream[0].mixture[0].mean[0], 0.1f);
  EXPECT_EQ(set.m_model[3].state[0].stream[0].mixture[0].mean[0], 7.0f);

  std::vector<std::string> expected;
  // The same 60 generated names, given in ascending, descending and shuffled order, must produce
  // one identical list. That list must be sorted by std::string's <, which compares char as
  // unsigned char.
  for (NameOrder order : {NameOrder::ascending, NameOrder::descending, NameOrder::shuffled}) {
    MacroSetDescription d;
    d.modelNum = 60;
    d.streamWidth = 2;
    d.order = order;
    macroClass generated;
    generated.loadMacro(write("gen.macb", generateMacroSet(d).macb).c_str(), 1);
    EXPECT_EQ(macroSetBreach(generated), "");
    std::vector<std::string> names;
    generated.getModelNames(names);
    if (expected.empty()) expected = names;
    EXPECT_EQ(names, expected);
  }
  EXPECT_TRUE(std::is_sorted(expected.begin(), expected.end()));
}

// 40 models with three streams, state counts from 2 to 5, mixture counts up to 32 and a gconst on
// alternate mixtures, so a record that loses any field while moving shows up in firstDifference.
TEST_F(macroTest, SortMovesWholeRecords) {
  for (NameOrder order : {NameOrder::descending, NameOrder::shuffled}) {
    MacroSetDescription d;
    d.modelNum = 40;
    d.streamNum = 3;
    d.stateNums = {5, 3, 2, 4};
    d.mixtureNums = {1, 2, 3, 8, 32};
    d.gconstEveryOther = true;
    d.order = order;
    macroClass set;
    // parseMacb reads bytes held in memory; the second argument is the name used in messages.
    set.parseMacb(generateMacroSet(d).macb, "set.macb");
    std::vector<std::pair<std::string, hmmModel>> before;
    // Copies taken before sorting serve as reference records together with their names.
    for (int i = 0; i < set.m_modelNum; ++i) before.emplace_back(set.m_model[i].name, set.m_model[i]);

    // The bounds are inclusive indices: sorting only 1..n-2 must leave the first and last records
    // exactly where they were.
    set.sortModels(1, set.m_modelNum - 2);
    EXPECT_EQ(firstDifference(set.m_model[0], before.front().second), "");
    EXPECT_EQ(firstDifference(set.m_model[set.m_modelNum - 1], before.back().second), "");
    set.sortModels(0, set.m_modelNum - 1);
    // stable_sort by name keeps equal names in load order, the same rule
    // EqualNamesKeepFileOrderAndEveryOrderSortsAlike checks.
    std::stable_sort(before.begin(), before.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int i = 0; i < set.m_modelNum; ++i) {
      EXPECT_EQ(firstDifference(set.m_model[i], before[i].second), "") << i << " " << before[i].first;
    }
  }
}

// The rows show the substitution rules for a missing "L+R". The model "L+sil" is preferred
// ("zh+sil" over "zh+a"); failing that, any model with the same left part; failing that, model 0
// of the sorted set ("b+c", "a+b"). Each substitution prints one warning line. The names sil, sp,
// filler, fillerC and fillerV give -1 silently. The last row shows that a long name with high
// bytes is printed whole.
TEST_F(macroTest, Substitution) {
  struct Case {
    std::vector<std::string> models;
    std::string query;
    // -1 is what findModelIndex returns for the silent names.
    std::string found;  // the chosen model's name; empty for -1
    std::string out;
  } cases[] = {
      {{"zh+sil", "zh+a", "sil"}, "zh+ang", "zh+sil", "Warning of model substitution: zh+ang is replaced by zh+sil\n"},
      {{"zh+a", "sil"}, "zh+ang", "zh+a", "Warning of model substitution: zh+ang is replaced by zh+a\n"},
      {{"b+c", "sil"}, "zh+ang", "b+c", "Warning of model substitution: zh+ang is replaced by b+c\n"},
      {{"a+b", "zz+a"}, "zz+zz", "zz+a", "Warning of model substitution: zz+zz is replaced by zz+a\n"},
      {{"a+b", "zz+a"}, "zzz+q", "a+b", "Warning of model substitution: zzz+q is replaced by a+b\n"},
      {{"a+b", "sil", "sp"}, "sil", "sil", ""},
      {{"a+b", "sil", "sp"}, "sp", "sp", ""},
      {{"a+b"}, "sil", "", ""},
      {{"a+b"}, "sp", "", ""},
      {{"a+b"}, "filler", "", ""},
      {{"a+b"}, "fillerC", "", ""},
      {{"a+b"}, "fillerV", "", ""},
      {{"a+b"}, "zh+\xA4\x40\xA4\x40" + std::string(120, 'x'), "a+b",
       "Warning of model substitution: zh+\xA4\x40\xA4\x40" + std::string(120, 'x') + " is replaced by a+b\n"},
  };
  for (const Case& c : cases) {
    macroClass set;
    set.loadMacro(write("set.mac", macOf(c.models)).c_str(), 1);
    // -2 is neither a valid index nor -1, so a lambda that never assigned would fail both branches
    // below.
    int index = -2;
    Outcome outcome = run([&] { index = set.findModelIndex(c.query); });
    EXPECT_EQ(outcome.error, "") << c.query;
    EXPECT_EQ(outcome.out, c.out) << c.query;
    if (c.found.empty()) {
      EXPECT_EQ(index, -1) << c.query;
    } else {
      ASSERT_GE(index, 0) << c.query;
      ASSERT_LT(index, set.m_modelNum) << c.query;
      EXPECT_STREQ(set.m_model[index].name, c.found.c_str()) << c.query;
    }
  }
}

// A name without '+' cannot be substituted and is fatal.
TEST_F(macroTest, SubstitutionFailures) {
  macroClass set;
  set.loadMacro(write("set.mac", macOf({"a+b"})).c_str(), 1);
  EXPECT_EQ(run([&] { set.findModelIndex("xyz"); }).error,
            "Error in macroClass::findSubstituteModel(): Cannot find '+' sign, modelStr=xyz (line # of lib\\macro) \n");

  // With no models, a silent name still returns -1, while a substitutable name is fatal and prints
  // nothing first. Only the first message ends in " \n".
  macroClass empty;
  empty.loadMacro(write("empty.mac", kOneStreamHeader).c_str(), 1);
  EXPECT_EQ(empty.m_modelNum, 0);
  EXPECT_EQ(empty.findModelIndex("sil"), -1);
  Outcome outcome = run([&] { empty.findModelIndex("a+b"); });
  EXPECT_EQ(outcome.error,
            "Error in macroClass::findSubstituteModel(): no model to replace a+b, the model set is empty "
            "(line # of lib\\macro)");
  EXPECT_EQ(outcome.out, "");
}

// The first mixture has weight 0 and variances 0 and 4 and no <GCONST>. The second has weight 0.5,
// variances 1e31 and 1, and gconst 9. The stream weight is 0.7.
TEST_F(macroTest, Preparation) {
  std::string state =
      "<NUMMIXES> 2\n<SWEIGHTS> 1\n 0.7\n"
      "<MIXTURE> 1 0\n<MEAN> 13\n 1 2\n<VARIANCE> 13\n 0 4\n"
      "<MIXTURE> 2 0.5\n<MEAN> 13\n 3 4\n<VARIANCE> 13\n 1e31 1\n<GCONST> 9\n";
  macroClass set;
  // Loading with flag 1 prepares values: weights become natural logs, variances become
  // reciprocals, and transitions become logs.
  set.loadMacro(write("prep.mac", kOneStreamHeader + oneStateModel("a+b", state)).c_str(), 1);
  ASSERT_EQ(set.m_modelNum, 1);
  const hmmModel& model = set.m_model[0];
  const hmmStream& stream = model.state[0].stream[0];
  // The rows trace each rule. Weight 0 becomes -1e10 instead of log 0. Variance 0 is taken as
  // 1e-30, giving 1/1e-30. Variance 1e31 ends at 1e-30, not at 1e-31. Transitions 0 and 1 both end
  // at 0. 0.6 becomes log of the float 0.6 taken in double. Mean, gconst and stream weight are
  // left as read.
  struct Case {
    const char* what;
    float actual, expected;
  } cases[] = {
      {"weight 0", stream.mixture[0].weight, -1e10f},
      {"weight 0.5", stream.mixture[1].weight, static_cast<float>(std::log(0.5))},
      {"var 0", stream.mixture[0].var[0], 1.0f / 1e-30f},
      {"var 4", stream.mixture[0].var[1], 0.25f},
      {"var 1e31", stream.mixture[1].var[0], 1e-30f},
      {"var 1", stream.mixture[1].var[1], 1.0f},
      {"var beyond the width", stream.mixture[0].var[2], 0.0f},
      {"transp 0", model.transp[0][0], 0.0f},
      {"transp 1", model.transp[0][1], 0.0f},
      {"transp 0.6", model.transp[1][1], static_cast<float>(std::log(static_cast<double>(0.6f)))},
      {"transp 0.4", model.transp[1][2], static_cast<float>(std::log(static_cast<double>(0.4f)))},
      {"transp outside the block", model.transp[3][3], 0.0f},
      {"mean as read", stream.mixture[1].mean[1], 4.0f},
      {"gconst as read", stream.mixture[1].gconst, 9.0f},
      {"stream weight as read", model.state[0].streamWeight[0], 0.7f},
  };
  // Bit comparison so that a -0 or a slightly different rounding shows up as a failure.
  for (const Case& c : cases) EXPECT_EQ(bits(c.actual), bits(c.expected)) << c.what << ": " << c.actual;
  // state[1] is past the single emitting state: it has no mixtures and no allocated Gaussians.
  EXPECT_EQ(model.state[1].stream[0].mixtureNum, 0);
  EXPECT_EQ(model.state[1].stream[0].mixture, nullptr) << "an unused state holds no Gaussians";
  EXPECT_EQ(macroSetBreach(set), "");
}

// After loading, the order is a+b, c+d, e+f, g+h, i+j, and logCounts lists values in that order.
TEST_F(macroTest, ModelCounts) {
  macroClass set;
  set.loadMacro(write("set.mac", macOf({"i+j", "a+b", "c+d", "e+f", "g+h"})).c_str(), 1);
  auto logCounts = [&] {
    std::vector<float> values;
    for (int i = 0; i < set.m_modelNum; ++i) values.push_back(set.m_model[i].logCount);
    return values;
  };
  // "%s" is a placeholder replaced by the count file's path below.
  const std::string warning = "Warning: Mismatched model count file %s! (line # of lib\\macro)\n";
  const float ln10 = static_cast<float>(std::log(10.0));
  struct Case {
    const char* what;
    std::string file;
    std::vector<float> logCounts;
    int warnings;
  } cases[] = {
      {"counts", "% comment\n\na+b\t0\nc+d\t-3\ne+f\tabc\ng+h\t1\ni+j\t10\n", {0, 0, 0, 0, ln10}, 0},
      {"one mismatch", "a+b\t10\nzz\t10\ne+f\t10\ng+h\t10\ni+j\t10\n", {ln10, ln10, ln10, ln10, ln10}, 1},
      {"extra line", "a+b\t10\nc+d\t10\ne+f\t10\ng+h\t10\ni+j\t10\nk+l\t10\n", {ln10, ln10, ln10, ln10, ln10}, 1},
      {"line without a TAB", "a+b\t10\nc+d 10\ne+f\t10\n", {ln10, 0, ln10, 0, 0}, 1},
      {"CR LF lines", "a+b\t10\r\nc+d\t10\r\n", {ln10, ln10, 0, 0, 0}, 0},
  };
  // Each row begins from the previous row's counts. The TAB row expects 0 for g+h and i+j after
  // the preceding row set them, so every read clears all counts first.
  for (const Case& c : cases) {
    std::string path = write("count.txt", c.file);
    Outcome outcome = run([&] { set.readModelCount(path.c_str()); });
    std::string expected;
    std::string line = warning;
    strReplaceAll(line, "%s", path);
    for (int i = 0; i < c.warnings; ++i) expected += line;
    EXPECT_EQ(withoutLineNumbers(outcome.out), expected) << c.what;
    EXPECT_EQ(logCounts(), c.logCounts) << c.what;
  }
  // A read that succeeded first is followed by an empty or nonexistent path; that read prints
  // nothing and leaves every count at 0.
  for (const char* missing : {"", "/nonexistent/count.txt"}) {
    set.readModelCount(write("count.txt", "a+b\t10\n").c_str());
    Outcome outcome = run([&] { set.readModelCount(missing); });
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(logCounts(), std::vector<float>(5, 0.0f)) << missing;
  }
}

// Only the exact extensions mac, MAC, macb and MACB are accepted; a mixed-case "Mac", another
// extension or no extension is fatal. A missing file fails with a different message.
TEST_F(macroTest, ExtensionPicksTheReader) {
  GeneratedMacroSet small = smallSet();
  for (const char* name : {"set.mac", "set.MAC"}) {
    macroClass set;
    set.loadMacro(write(name, small.mac).c_str(), 1);
    EXPECT_EQ(set.m_modelNum, 1) << name;
  }
  for (const char* name : {"set.macb", "set.MACB"}) {
    macroClass set;
    set.loadMacro(write(name, small.macb).c_str(), 1);
    EXPECT_EQ(set.m_modelNum, 1) << name;
  }
  for (const char* name : {"set.Mac", "set.txt", "set"}) {
    std::string path = write(name, small.mac);
    macroClass set;
    EXPECT_EQ(run([&] { set.loadMacro(path.c_str(), 1); }).error,
              "Error in reading \"" + path +
                  "\": The only allowed extension are \"mac\" and \"macb\" (line # of lib\\macro) \n");
  }
  std::string missing = m_dir.file("missing.mac");
  macroClass set;
  EXPECT_EQ(run([&] { set.loadMacro(missing.c_str(), 1); }).error,
            "Cannot open file " + missing + " (line # of lib\\utility)");
}

// Each row is loaded with flag 0, so the values checked are as written, not logs or reciprocals.
TEST_F(macroTest, TextGrammar) {
  using Check = std::function<void(const macroClass&)>;
  // Returns a reference into model 0, so the model must have been loaded before it is called.
  auto mixture = [](const macroClass& set, int s, int k, int m) -> const hmmMixture& {
    return set.m_model[0].state[s].stream[k].mixture[m];
  };
  // Two states, each with two streams. Only the second state's first stream has a <GCONST>, and a
  // new <STREAM>, <STATE> or <TRANSP> ends the mixture before it.
  std::string twoStatesTwoStreams =
      "~h \"m\"\n<BEGINHMM>\n<NUMSTATES> 4\n"
      "<STATE> 2\n<SWEIGHTS> 2\n 1 1\n<STREAM> 1\n<MEAN> 13\n 1\n<VARIANCE> 13\n 2\n"
      "<STREAM> 2\n<MEAN> 13\n 3\n<VARIANCE> 13\n 4\n"
      "<STATE> 3\n<SWEIGHTS> 2\n 1 1\n<STREAM> 1\n<MEAN> 13\n 5\n<VARIANCE> 13\n 6\n<GCONST> 7\n"
      "<STREAM> 2\n<MEAN> 13\n 8\n<VARIANCE> 13\n 9\n"
      "<TRANSP> 4\n 0 1 0 0\n 0 0.5 0.5 0\n 0 0 0.5 0.5\n 0 0 0 0\n<ENDHMM>\n";
  // <NUMMIXES> 4 with only two <MIXTURE> blocks. The count is kept at 4 and the unlisted mixtures
  // keep weight 0.
  std::string twoOfFour =
      "<NUMMIXES> 4\n<SWEIGHTS> 1\n 1\n"
      "<MIXTURE> 1 0.25\n<MEAN> 13\n 1 1\n<VARIANCE> 13\n 1 1\n"
      "<MIXTURE> 2 0.75\n<MEAN> 13\n 2 2\n<VARIANCE> 13\n 2 2\n";
  struct Case {
    const char* what;
    std::string text;
    Check check;
  } cases[] = {
      {"<SWEIGHTS> first: one mixture of weight 1", kOneStreamHeader + oneStateModel("a+b"),
       [&](const macroClass& set) {
         const hmmMixture& mix = mixture(set, 0, 0, 0);
         EXPECT_EQ(set.m_model[0].state[0].stream[0].mixtureNum, 1);
         EXPECT_EQ(mix.weight, 1.0f);
         EXPECT_EQ(mix.mean[1], 0.2f);
         EXPECT_EQ(mix.var[1], 2.0f);
         EXPECT_EQ(mix.gconst, 3.5f);
         EXPECT_EQ(set.m_model[0].transp[1][2], 0.4f);
         EXPECT_EQ(set.m_vecSizeLine, "<VECSIZE> 2 <NULLD><USER><DIAGC>");
       }},
      {"no <GCONST> before <STREAM>, <STATE> and <TRANSP>", kTwoStreamHeader + twoStatesTwoStreams,
       [&](const macroClass& set) {
         EXPECT_EQ(mixture(set, 0, 0, 0).mean[0], 1.0f);
         EXPECT_EQ(mixture(set, 0, 0, 0).gconst, 0.0f);
         EXPECT_EQ(mixture(set, 0, 1, 0).var[0], 4.0f);
         EXPECT_EQ(mixture(set, 1, 0, 0).gconst, 7.0f);
         EXPECT_EQ(mixture(set, 1, 1, 0).mean[0], 8.0f);
         EXPECT_EQ(set.m_model[0].transp[2][3], 0.5f);
       }},
      {"<RCLASS> before <MEAN>",
       kOneStreamHeader + oneStateModel("a+b", replaced(kSimpleState, "<MEAN>", "<RCLASS> 4\n<MEAN>")),
       [&](const macroClass& set) { EXPECT_EQ(mixture(set, 0, 0, 0).mean[1], 0.2f); }},
      {"<NUMMIXES> 4 with two mixtures, then <TRANSP>", kOneStreamHeader + oneStateModel("a+b", twoOfFour),
       [&](const macroClass& set) {
         EXPECT_EQ(set.m_model[0].state[0].stream[0].mixtureNum, 4);
         EXPECT_EQ(mixture(set, 0, 0, 0).weight, 0.25f);
         EXPECT_EQ(mixture(set, 0, 0, 1).mean[0], 2.0f);
         EXPECT_EQ(mixture(set, 0, 0, 2).weight, 0.0f);
         EXPECT_EQ(mixture(set, 0, 0, 3).weight, 0.0f);
         EXPECT_EQ(set.m_model[0].transp[1][1], 0.6f);
       }},
      {"<NUMMIXES> 4 with two mixtures, then <STATE>",
       kOneStreamHeader + "~h \"a+b\"\n<BEGINHMM>\n<NUMSTATES> 4\n<STATE> 2\n" + twoOfFour + "<STATE> 3\n" +
           kSimpleState + "<TRANSP> 4\n 0 1 0 0\n 0 0.5 0.5 0\n 0 0 0.5 0.5\n 0 0 0 0\n<ENDHMM>\n",
       [&](const macroClass& set) {
         EXPECT_EQ(mixture(set, 0, 0, 2).weight, 0.0f);
         EXPECT_EQ(mixture(set, 1, 0, 0).mean[1], 0.2f);
       }},
      {"<NUMMIXES> 4 with two mixtures, then <STREAM>",
       kTwoStreamHeader +
           "~h \"a+b\"\n<BEGINHMM>\n<NUMSTATES> 3\n<STATE> 2\n<NUMMIXES> 4 1\n<SWEIGHTS> 2\n 1 1\n<STREAM> 1\n"
           "<MIXTURE> 1 0.25\n<MEAN> 13\n 1\n<VARIANCE> 13\n 1\n<GCONST> 1\n"
           "<MIXTURE> 2 0.75\n<MEAN> 13\n 2\n<VARIANCE> 13\n 2\n<GCONST> 2\n"
           "<STREAM> 2\n<MEAN> 13\n 5\n<VARIANCE> 13\n 6\n" +
           kTransp3 + "<ENDHMM>\n",
       [&](const macroClass& set) {
         EXPECT_EQ(mixture(set, 0, 0, 1).gconst, 2.0f);
         EXPECT_EQ(mixture(set, 0, 0, 2).weight, 0.0f);
         EXPECT_EQ(mixture(set, 0, 1, 0).mean[0], 5.0f);
         EXPECT_EQ(mixture(set, 0, 1, 0).weight, 1.0f);
       }},
      {"state and mixture numbers play no part",
       kOneStreamHeader + "~h \"a+b\"\n<BEGINHMM>\n<NUMSTATES> 3\n<STATE> 9\n<NUMMIXES> 2\n<SWEIGHTS> 1\n 1\n"
                          "<MIXTURE> 7 0.4\n<MEAN> 13\n 1 1\n<VARIANCE> 13\n 1 1\n<GCONST> 1\n"
                          "<MIXTURE> 3 0.6\n<MEAN> 13\n 2 2\n<VARIANCE> 13\n 2 2\n<GCONST> 2\n" +
           kTransp3 + "<ENDHMM>\n",
       [&](const macroClass& set) {
         EXPECT_EQ(mixture(set, 0, 0, 0).weight, 0.4f);
         EXPECT_EQ(mixture(set, 0, 0, 1).weight, 0.6f);
       }},
      {"numbers in C scanner notation",
       kOneStreamHeader + oneStateModel("a+b", replaced(kSimpleState, "0.1 0.2", "+1.5 1e-50")),
       [&](const macroClass& set) {
         EXPECT_EQ(mixture(set, 0, 0, 0).mean[0], 1.5f);
         EXPECT_EQ(mixture(set, 0, 0, 0).mean[1], 0.0f);
       }},
      {"CR LF line ends", withCrLf(kOneStreamHeader + oneStateModel("a+b")),
       [&](const macroClass& set) {
         EXPECT_STREQ(set.m_model[0].name, "a+b");
         EXPECT_EQ(set.m_vecSizeLine, "<VECSIZE> 2 <NULLD><USER><DIAGC>");
       }},
      {"models are counted by ~h lines only",
       kOneStreamHeader + oneStateModel("a+b") + " " + oneStateModel("c+d"),
       [&](const macroClass& set) { EXPECT_EQ(set.m_modelNum, 1); }},
  };
  for (const Case& c : cases) {
    macroClass set;
    Outcome outcome = run([&] { set.loadMacro(write("grammar.mac", c.text).c_str(), 0); });
    ASSERT_EQ(outcome.error, "") << c.what;
    c.check(set);
  }
}

// Each row breaks one tag or number and expects the exact message. "<VARIANZ> 12" reports the
// count rather than the tag, while "<MEANS> 13" reports the tag, so for <VARIANCE> the count is
// checked before the tag name.
TEST_F(macroTest, TextFormatErrors) {
  auto model = [](const std::string& from, const std::string& to) {
    return kOneStreamHeader + replaced(oneStateModel("a+b"), from, to);
  };
  // Three streams are declared, but the state gives its mean without any <STREAM>. This fails and
  // first prints the model and state it was in.
  std::string threeStreams = "~o\n<STREAMINFO> 3 1 1 1\n<VECSIZE> 3 x\n~h \"a+b\"\n<BEGINHMM>\n<NUMSTATES> 3\n"
                             "<STATE> 2\n<SWEIGHTS> 3\n 1 1 1\n<MEAN> 13\n 1\n<VARIANCE> 13\n 1\n";
  struct Case {
    std::string text;
    std::string error;
    std::string out;
  } cases[] = {
      {model("<BEGINHMM>", "<BEGIN>"), "modelId=0, str1=<BEGIN>, Cannot find \"<BEGINHMM>\" (line # of lib\\macro)", ""},
      {model("<SWEIGHTS>", "<SWEIGHT>"),
       "ERROR: fail to read <NUMMIXES> or <SWEIGHTS> at modelId = 0, stateId = 2 (line # of lib\\macro)", ""},
      {model("<SWEIGHTS> 1", "<NUMMIXES> 33\n<SWEIGHTS> 1"),
       "Error: mixtureNum=33 exceeds MAX_MIXTURE_NUM=32 (line # of lib\\macro)", ""},
      {model("<MEAN> 13", "<MEAN> 12"), "Error: MAX_PARAM_NUM = 13 != 12! (line # of lib\\macro)", ""},
      {model("<MEAN> 13", "<MEANS> 13"), "Error: Cannot find \"<MEAN>\" (line # of lib\\macro)", ""},
      {model("<VARIANCE> 13", "<VARIANZ> 12"), "Error: MAX_PARAM_NUM = 13 != 12! (line # of lib\\macro)", ""},
      {model("<VARIANCE> 13", "<VARIANZ> 13"), "Cannot find \"<VARIANCE>\" (line # of lib\\macro)", ""},
      {model("<TRANSP>", "<TRANS>"), "Error: Cannot find \"<TRANSP>\" (line # of lib\\macro)", ""},
      {model("<ENDHMM>", "<END>"), "Error: Not reading <ENDHMM>, modelId=0 (line # of lib\\macro)", ""},
      {threeStreams, "str1=<MEAN>, temp=13, Cannot find \"<STREAM>\" (line # of lib\\macro)",
       "modelId=0 (a+b), stateId=2\n"},
      {model("<NUMSTATES> 3", "<NUMSTATES> x"),
       "Error in reading \"bad.mac\": \"x\" is not a number at modelId=0 (line # of lib\\macro)", ""},
      {model("0.1 0.2", "0.1 0.2x"),
       "Error in reading \"bad.mac\": \"0.2x\" is not a number at modelId=0 (line # of lib\\macro)", ""},
      {model("<MEAN> 13", "<MEAN> +-13"),
       "Error in reading \"bad.mac\": \"+-13\" is not a number at modelId=0 (line # of lib\\macro)", ""},
      {model("~h \"a+b\"", "~h a+b"),
       "Error in reading \"bad.mac\": model name not in double quotes at modelId=0 (line # of lib\\macro)", ""},
  };
  for (const Case& c : cases) {
    macroClass set;
    // parseMac reads text held in memory; "bad.mac" appears only in messages.
    Outcome outcome = run([&] { set.parseMac(c.text, "bad.mac"); });
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_EQ(outcome.out, c.out) << c.error;
  }
}

// Each value is one that preparation would turn into NaN or infinity: a NaN stream weight, an
// infinite mean, a negative infinite variance, a NaN gconst, a negative transition or a negative
// mixture weight. Text and binary input must give the same message.
TEST_F(macroTest, ValuesThatWouldTurnIntoNaN) {
  auto mac = [](const std::string& from, const std::string& to) {
    return kOneStreamHeader + replaced(oneStateModel("a+b"), from, to);
  };
  // Overwrites one float of smallSet's macb. kWeightAt + 8 skips the weight and mean[0] to reach
  // mean[1]; kWeightAt + 108 skips 4 + 52 + 52 bytes to reach gconst.
  auto macb = [](size_t offset, float value) {
    std::string bytes = smallSet().macb;
    putLeFloat(bytes, offset, value);
    return bytes;
  };
  const std::string prefix = "Error in reading \"bad\": bad value ";
  struct Case {
    std::string mac, macb;
    std::string error;
  } cases[] = {
      {mac("<SWEIGHTS> 1\n 1", "<SWEIGHTS> 1\n nan"), macb(kStateNumAt + 4, NAN),
       prefix + "streamWeight[0]=nan at modelId=0, stateId=2 (line # of lib\\macro)"},
      {mac("0.1 0.2", "0.1 1e39"), macb(kWeightAt + 8, INFINITY),
       prefix + "stream[0].mixture[0].mean[1]=inf at modelId=0, stateId=2 (line # of lib\\macro)"},
      {mac(" 1 2\n", " -inf 2\n"), macb(kVar0At, -INFINITY),
       prefix + "stream[0].mixture[0].var[0]=-inf at modelId=0, stateId=2 (line # of lib\\macro)"},
      {mac("3.5", "NaN"), macb(kWeightAt + 108, NAN),
       prefix + "stream[0].mixture[0].gconst=nan at modelId=0, stateId=2 (line # of lib\\macro)"},
      {mac("0 0.6 0.4", "0 -0.6 0.4"), macb(kTransp11At, -0.6f),
       prefix + "transp[1][1]=-0.6 at modelId=0, stateId=1 (line # of lib\\macro)"},
  };
  for (const Case& c : cases) {
    macroClass set;
    EXPECT_EQ(run([&] { set.parseMac(c.mac, "bad"); }).error, c.error);
    EXPECT_EQ(run([&] { set.parseMacb(c.macb, "bad"); }).error, c.error);
  }
  // A negative weight needs explicit <MIXTURE> lines, since a lone mixture gets weight 1.
  std::string negativeWeight = kOneStreamHeader +
                               oneStateModel("a+b", "<NUMMIXES> 2\n<SWEIGHTS> 1\n 1\n"
                                                    "<MIXTURE> 1 -0.5\n<MEAN> 13\n 1 1\n<VARIANCE> 13\n 1 1\n"
                                                    "<MIXTURE> 2 0.5\n<MEAN> 13\n 1 1\n<VARIANCE> 13\n 1 1\n");
  macroClass set;
  EXPECT_EQ(run([&] { set.parseMac(negativeWeight, "bad"); }).error,
            prefix + "stream[0].mixture[0].weight=-0.5 at modelId=0, stateId=2 (line # of lib\\macro)");
  EXPECT_EQ(run([&] { set.parseMacb(macb(kWeightAt, -0.5f), "bad"); }).error,
            prefix + "stream[0].mixture[0].weight=-0.5 at modelId=0, stateId=2 (line # of lib\\macro)");
}

// Pairs of text and binary files that differ from smallSet in one field, checking the ranges each
// reader accepts: streams 1 to 3, widths 1 to 13, states 2 to 5 in text, mixtures up to 32, and
// names shorter than MODEL_NAME_SIZE.
TEST_F(macroTest, RecordLimitsInBothFormats) {
  const GeneratedMacroSet small = smallSet();
  auto mac = [&](const std::string& from, const std::string& to) { return replaced(small.mac, from, to); };
  auto macb = [&](size_t offset, int value) {
    std::string bytes = small.macb;
    putLeInt(bytes, offset, value);
    return bytes;
  };
  // The state's only mixture taken out of both files, its count set to mixtureNum.
  auto macWithout = [&](int mixtureNum) {
    // <NUMMIXES> goes before <SWEIGHTS>, and everything from <MEAN> up to <TRANSP> is cut, leaving
    // no Gaussian data.
    std::string text = mac("<SWEIGHTS>", "<NUMMIXES> " + std::to_string(mixtureNum) + "\n<SWEIGHTS>");
    size_t from = text.find("<MEAN>");
    return text.erase(from, text.find("<TRANSP>") - from);
  };
  auto macbWithout = [&](int mixtureNum) {
    // Removes weight, gconst and 13 means and 13 variances: 4 * 28 = 112 bytes from offset 74 up
    // to the transitions at 186.
    return macb(kMixtureNumAt, mixtureNum).erase(kWeightAt, 4 * (2 + 2 * MAX_PARAM_NUM));
  };
  // A macb state count below 3 leaves the state's bytes to the transition block and the rest
  // unread; the block's first float is set to 0.25.
  auto macbStates = [&](int stateNum) {
    // The stream-weight slot right after stateNum is where such a count's transition floats begin.
    std::string bytes = macb(kStateNumAt, stateNum);
    putLeFloat(bytes, kStateNumAt + 4, 0.25f);
    return bytes;
  };
  std::string longName(MODEL_NAME_SIZE, 'n');
  std::string macbLongName = small.macb;
  macbLongName.replace(kNameAt, MODEL_NAME_SIZE, longName);
  const std::string prefix = "Error in reading \"bad\": ";
  using Check = std::function<void(const hmmModel&)>;
  // With fewer than 3 states no emitting state is read. Only transp[0][0] may hold a value (the
  // 0.25 from macbStates, for a count of 1), and everything else stays 0.
  auto states = [](int stateNum, float transp00) {
    return [=](const hmmModel& model) {
      EXPECT_EQ(model.stateNum, stateNum);
      for (int i = 0; i < MAX_HMM_STATE_NUM; ++i) {
        for (int j = 0; j < MAX_HMM_STATE_NUM; ++j) {
          EXPECT_EQ(model.transp[i][j], i == 0 && j == 0 ? transp00 : 0.0f) << i << " " << j;
        }
      }
      EXPECT_EQ(model.state[0].stream[0].mixtureNum, 0);
    };
  };
  // For a count of 0 or below, the stream keeps that count, allocates nothing, and the transitions
  // are read as written (entry to state 2 is 1).
  auto mixtures = [](int mixtureNum) {
    return [=](const hmmModel& model) {
      EXPECT_EQ(model.stateNum, 3);
      EXPECT_EQ(model.state[0].stream[0].mixtureNum, mixtureNum);
      EXPECT_EQ(model.state[0].stream[0].mixture, nullptr) << "a stream without Gaussians holds none";
      EXPECT_EQ(model.transp[0][1], 1.0f);
    };
  };
  struct Case {
    std::string mac, macb;
    std::string error;      // "" where the file is read
    std::string macbError = "";  // where macb differs from mac
    Check check = nullptr;       // of the model read
  } cases[] = {
      {mac("<STREAMINFO> 1 2", "<STREAMINFO> 0 2"), macb(kStreamNumAt, 0),
       prefix + "streamNum=0 outside [1, 3] (line # of lib\\macro)"},
      {mac("<STREAMINFO> 1 2", "<STREAMINFO> 4 2"), macb(kStreamNumAt, 4),
       prefix + "streamNum=4 outside [1, 3] (line # of lib\\macro)"},
      {mac("<STREAMINFO> 1 2", "<STREAMINFO> 1 0"), macb(kWidthAt, 0),
       prefix + "streamWidth[0]=0 outside [1, 13] (line # of lib\\macro)"},
      {mac("<STREAMINFO> 1 2", "<STREAMINFO> 1 14"), macb(kWidthAt, 14),
       prefix + "streamWidth[0]=14 outside [1, 13] (line # of lib\\macro)"},
      {mac("<NUMSTATES> 3", "<NUMSTATES> 1"), macbStates(1),
       prefix + "stateNum=1 outside [2, 5] at modelId=0 (line # of lib\\macro)", "", states(1, 0.25f)},
      {mac("<NUMSTATES> 3", "<NUMSTATES> 0"), macbStates(0),
       prefix + "stateNum=0 outside [2, 5] at modelId=0 (line # of lib\\macro)", "", states(0, 0.0f)},
      // A negative count still takes its square of transition floats, and stores none.
      {mac("<NUMSTATES> 3", "<NUMSTATES> -5"), macbStates(-5),
       prefix + "stateNum=-5 outside [2, 5] at modelId=0 (line # of lib\\macro)", "", states(-5, 0.0f)},
      {mac("<NUMSTATES> 3", "<NUMSTATES> 6"), macb(kStateNumAt, 6),
       prefix + "stateNum=6 outside [2, 5] at modelId=0 (line # of lib\\macro)",
       prefix + "stateNum=6 outside [-5, 5] at modelId=0 (line # of lib\\macro)"},
      // Beyond -5 the square of the count would not fit the 5 by 5 transition block.
      {mac("<NUMSTATES> 3", "<NUMSTATES> -6"), macb(kStateNumAt, -6),
       prefix + "stateNum=-6 outside [2, 5] at modelId=0 (line # of lib\\macro)",
       prefix + "stateNum=-6 outside [-5, 5] at modelId=0 (line # of lib\\macro)"},
      {macWithout(0), macbWithout(0), "", "", mixtures(0)},
      {macWithout(-3), macbWithout(-3), "", "", mixtures(-3)},
      {mac("<SWEIGHTS>", "<NUMMIXES> 33\n<SWEIGHTS>"), macb(kMixtureNumAt, 33),
       "Error: mixtureNum=33 exceeds MAX_MIXTURE_NUM=32 (line # of lib\\macro)"},
      {mac("a+b", longName), macbLongName,
       prefix + "model name \"" + longName + "\" longer than 49 bytes at modelId=0 (line # of lib\\macro)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("row " + std::to_string(&c - cases));
    macroClass fromMac, fromMacb;
    // Unless a row gives its own binary message, the binary file must fail like the text. A row
    // with a check means the binary file loads, so its binary error is empty.
    const std::string macbError = c.macbError.empty() && !c.check ? c.error : c.macbError;
    EXPECT_EQ(run([&] { fromMac.parseMac(c.mac, "bad"); }).error, c.error);
    EXPECT_EQ(run([&] { fromMacb.parseMacb(c.macb, "bad"); }).error, macbError);
    // The two formats are compared only when the text file loaded, so both hold one model.
    if (c.error.empty()) expectSameModels(fromMac, fromMacb);
    if (macbError.empty()) {
      ASSERT_EQ(fromMacb.m_modelNum, 1);
      c.check(fromMacb.m_model[0]);
      EXPECT_EQ(macroSetBreach(fromMacb), "");
    }
  }

  macroClass set;
  // A negative model count is rejected up front. A huge count only runs out of bytes after model
  // 0, so the message names modelId=1.
  EXPECT_EQ(run([&] { set.parseMacb(macb(0, -1), "bad"); }).error,
            prefix + "modelNum=-1 is negative (line # of lib\\macro)");
  EXPECT_EQ(run([&] { set.parseMacb(macb(0, 1 << 30), "bad"); }).error,
            prefix + "unexpected end of file at modelId=1 (line # of lib\\macro)");
  // A name of MODEL_NAME_SIZE - 1 bytes fits with its terminator and is accepted in both formats.
  std::string name49(MODEL_NAME_SIZE - 1, 'n');
  set.parseMac(mac("a+b", name49), "good");
  EXPECT_EQ(set.m_model[0].name, name49);
  std::string macb49 = small.macb;
  // Only the first 49 bytes of the name field are overwritten, so its last byte stays as
  // generated.
  macb49.replace(kNameAt, name49.size(), name49);
  set.parseMacb(macb49, "good");
  EXPECT_EQ(set.m_model[0].name, name49);
}

// A set whose cuts fall in every construct: two streams, one or two mixtures, <GCONST>
// present and absent, one and two emitting states.
GeneratedMacroSet cutSet() {
  // Three models with two streams each, one or two emitting states, one or two mixtures and
  // alternating <GCONST>, so cuts land inside every kind of field.
  MacroSetDescription d;
  d.names = {"b+c", "a+b", "c+sil"};
  d.streamNum = 2;
  d.streamWidth = 2;
  d.stateNums = {3, 4};
  d.mixtureNums = {1, 2, 2};
  d.gconstEveryOther = true;
  return generateMacroSet(d);
}

// Each cut from 0 bytes up to one byte short of the whole file must fail with "unexpected end of
// file". The modelId named must never go down as the cut grows, and it must reach 2, the last of
// the three models.
TEST_F(macroTest, EveryCutOfAMacbEndsEarly) {
  const std::string macb = cutSet().macb;
  const std::string early = "Error in reading \"cut\": unexpected end of file at modelId=";
  int lastModelId = 0;
  std::vector<std::string> errors;
  // run is used only for its capture of standard output; its outcome is discarded and the errors
  // are checked after it.
  run([&] {
    for (size_t length = 0; length < macb.size(); ++length) {
      macroClass set;
      try {
        set.parseMacb(std::string_view(macb).substr(0, length), "cut");
        errors.push_back("loaded");
      } catch (const FatalError& e) {
        errors.push_back(withoutLineNumbers(e.what()));
      }
    }
  });
  for (size_t length = 0; length < errors.size(); ++length) {
    const std::string& error = errors[length];
    ASSERT_TRUE(error.starts_with(early) && error.ends_with(" (line # of lib\\macro)")) << length << ": " << error;
    // stoi reads the digits after the prefix and stops at the space before "(line".
    int modelId = std::stoi(error.substr(early.size()));
    EXPECT_GE(modelId, lastModelId) << length;
    lastModelId = modelId;
  }
  EXPECT_EQ(lastModelId, 2);
}

// Bytes after the last model are not read; a count below the models stored reads the first ones.
TEST_F(macroTest, MacbBytesAfterTheLastModelAreIgnored) {
  // Three bytes after the only model are ignored, and the result equals the plain load.
  const GeneratedMacroSet small = smallSet();
  macroClass whole, trailing, fewer;
  whole.parseMacb(small.macb, "good");
  EXPECT_EQ(run([&] { trailing.parseMacb(small.macb + "xyz", "good"); }).error, "");
  expectSameModels(whole, trailing);
  const GeneratedMacroSet three = cutSet();
  macroClass all;
  all.parseMacb(three.macb, "good");
  std::string bytes = three.macb;
  // modelNum sits at offset 0; setting it to 2 over three stored models reads the first two, which
  // match the full load record for record.
  putLeInt(bytes, 0, 2);
  EXPECT_EQ(run([&] { fewer.parseMacb(bytes, "good"); }).error, "");
  ASSERT_EQ(fewer.m_modelNum, 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(firstDifference(fewer.m_model[i], all.m_model[i]), "") << i;
}

// A cut that leaves whole models only is a smaller valid file; any other cut ends early,
// inside the first model that it leaves incomplete.
TEST_F(macroTest, EveryCutOfAMacInsideAModelEndsEarly) {
  // Cuts run from the '~' of the first "~h" to one byte before the end of the last "<ENDHMM>". For
  // example, a cut ending in "\n~" holds no "\n~h" and loads 0 models, a cut ending inside
  // "<ENDHM" fails at that model's index, and a cut ending exactly after "<ENDHMM>" loads the
  // models seen so far.
  const std::string mac = cutSet().mac;
  size_t first = mac.find("\n~h") + 1;
  size_t last = mac.rfind("<ENDHMM>") + std::string("<ENDHMM>").size();
  auto occurrences = [](std::string_view text, std::string_view what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  std::vector<std::string> failures;
  run([&] {
    for (size_t length = first; length < last; ++length) {
      std::string_view cut = std::string_view(mac).substr(0, length);
      // Complete models are counted by "<ENDHMM>" and started models by "\n~h". They are equal
      // only when the cut leaves no model half-written.
      int whole = occurrences(cut, "<ENDHMM>");
      int counted = occurrences(cut, "\n~h");
      std::string expected =
          counted == whole ? "loaded " + std::to_string(whole)
                           : "Error in reading \"cut\": unexpected end of file at modelId=" + std::to_string(whole) +
                                 " (line # of lib\\macro)";
      std::string actual;
      macroClass set;
      try {
        set.parseMac(cut, "cut");
        actual = "loaded " + std::to_string(set.m_modelNum);
      } catch (const FatalError& e) {
        actual = withoutLineNumbers(e.what());
      }
      if (actual != expected) failures.push_back(std::to_string(length) + ": " + actual + " / " + expected);
    }
  });
  EXPECT_EQ(failures, std::vector<std::string>{});
}

// The Python converter must write a macb byte-identical to the generator's for the same text. The
// set has three streams, a high-byte name, up to 8 mixtures and alternating <GCONST>.
TEST_F(macroTest, PythonMacbWriterAgrees) {
  REQUIRE_TOOL(python3Path());
  MacroSetDescription d;
  d.names = {"zh+sil", "a+b", "sil", "\xA4\x40+x", "k+ae", "sp"};
  d.streamNum = 3;
  d.stateNums = {5, 3};
  d.mixtureNums = {1, 2, 3, 8, 1, 1, 1};
  d.gconstEveryOther = true;
  d.seed = 7;
  GeneratedMacroSet generated = generateMacroSet(d);
  std::string macPath = write("set.mac", generated.mac);
  std::string macbPath = m_dir.file("python.macb");
  ProcessResult converted =
      runProcess({python3Path(), projectRoot() + "/tests/support/mac2macb.py", macPath, macbPath});
  ASSERT_EQ(converted.status, 0) << converted.err;
  EXPECT_TRUE(readFile(macbPath) == generated.macb);

  // Both readers must give identical records with and without preparation. Only the text reader
  // keeps the <VECSIZE> line.
  for (int prepare : {0, 1}) {
    macroClass fromText, fromBinary;
    fromText.loadMacro(macPath.c_str(), prepare);
    fromBinary.loadMacro(macbPath.c_str(), prepare);
    expectSameModels(fromText, fromBinary);
    EXPECT_EQ(fromText.m_modelNum, 6);
    EXPECT_EQ(fromText.m_vecSizeLine, "<VECSIZE> 39 <NULLD><MFCC_0_D_A><DIAGC>");
    EXPECT_EQ(fromBinary.m_vecSizeLine, "");
    if (prepare) {
      EXPECT_EQ(macroSetBreach(fromBinary), "");
    }
  }
}

// Loads a real set when englishDataDir finds one and is skipped otherwise.
TEST_F(macroTest, RealEnglishModelSet) {
  std::string dir = englishDataDir();
  if (dir.empty()) GTEST_SKIP() << "no ../shared/data/english";
  macroClass set;
  set.loadMacro((dir + "/english-biphones.mac").c_str(), 1);
  EXPECT_EQ(set.m_modelNum, 2072);
  EXPECT_EQ(set.m_streamNum, 2);
  EXPECT_EQ(set.m_streamWidth[0], 13);
  EXPECT_EQ(set.m_streamWidth[1], 13);
  EXPECT_EQ(set.m_vecSizeLine, "<VECSIZE> 26 <NULLD><MFCC_0_D_Z><DIAGC>");
  EXPECT_EQ(macroSetBreach(set), "");

  Outcome lookups = run([&] {
    int own = set.findModelIndex("k+ae");
    ASSERT_GE(own, 0);
    EXPECT_STREQ(set.m_model[own].name, "k+ae");
    // "k+zz" is missing, so the "L+sil" rule picks "k+sil" and prints one warning, as in
    // Substitution.
    int substitute = set.findModelIndex("k+zz");
    ASSERT_GE(substitute, 0);
    EXPECT_STREQ(set.m_model[substitute].name, "k+sil");
  });
  EXPECT_EQ(lookups.out, "Warning of model substitution: k+zz is replaced by k+sil\n");
}
