// Features that are not those of the models are refused before the search: the widths of the
// model streams against the vector size, the kind of a mac file against the configuration's.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "fatalMessage.h"
#include "mediaTools.h"
#include "recogRun.h"

using namespace testsupport;

namespace {

const std::string kWords = projectRoot() + "/examples/words/";
const char kWordsKindLine[] = "<VECSIZE> 39 <NULLD><MFCC_0_D_A><DIAGC>";

// The text with its first from replaced by to.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("no " + from);
  return text.replace(at, from.size(), to);
}

// The key line of the example set's configuration with one line changed, written as work/name.
std::string configKey(const ScratchDir& work, const std::string& name, const std::string& from,
                      const std::string& to) {
  writeFile(work.file(name), replaced(readFile(kWords + "words.cfg"), from, to));
  return "featureConfigFile = " + work.file(name) + "\n";
}

// Energy instead of C0: as many values of another kind.
std::string energyConfig(const ScratchDir& work) { return configKey(work, "e.cfg", "MFCC_0_D_A", "MFCC_E_D_A"); }

// 42 values of the models' kind.
std::string thirteenCepstra(const ScratchDir& work) {
  return configKey(work, "n13.cfg", "NUMCEPS = 12", "NUMCEPS = 13");
}

// 39 cepstra of a kind the front end cannot read (it computes them as of no kind).
std::string unreadableKindAtTheModelsWidth(const ScratchDir& work) {
  const std::string plp = replaced(readFile(kWords + "words.cfg"), "MFCC_0_D_A", "PLP_0_D_A");
  writeFile(work.file("plp.cfg"), replaced(plp, "NUMCEPS = 12", "NUMCEPS = 39"));
  return "featureConfigFile = " + work.file("plp.cfg") + "\n";
}

// The key line of the example set's models with another vector-size line, written as work/words.mac.
std::string modelsKey(const ScratchDir& work, const std::string& vecSizeLine) {
  writeFile(work.file("words.mac"), replaced(readFile(kWords + "words.mac"), kWordsKindLine, vecSizeLine));
  return "macFile = " + work.file("words.mac") + "\n";
}

// The key line of the example set's models as a binary file, written as work/words.macb.
std::string binaryModelsKey(const ScratchDir& work) {
  runOrThrow({python3Path(), projectRoot() + "/tests/support/mac2macb.py", kWords + "words.mac",
              work.file("words.macb")});
  return "macFile = " + work.file("words.macb") + "\n";
}

// The assessment of the example set with key lines added after its own (the later line wins).
std::vector<std::string> assessing(const ScratchDir& work, const std::string& keys) {
  writeFile(work.file("assess.txt"), readFile(kWords + "assess.txt") + keys);
  return {work.file("assess.txt")};
}

enum class Needs { nothing, python, english };

struct FitRow {
  std::string name;
  std::function<std::vector<std::string>(const ScratchDir& work)> args;
  int status;
  // Status 2: the fatal message, "{work}" standing for the scratch folder and "{english}" for the
  // shared English set. Status 0: empty.
  std::string message;
  bool exampleFeatures = false;  // status 0 on the example's features: the example's log probability
  Needs needs = Needs::nothing;
};

void PrintTo(const FitRow& row, std::ostream* os) { *os << row.name; }

// The message with its marks replaced.
std::string expanded(std::string message, const ScratchDir& work) {
  for (const auto& [mark, dir] : {std::pair<std::string, std::string>{"{work}", work.path()},
                                  std::pair<std::string, std::string>{"{english}", englishDataDir()}}) {
    for (size_t at = message.find(mark); at != std::string::npos; at = message.find(mark, at + dir.size())) {
      message.replace(at, mark.size(), dir);
    }
  }
  return message;
}

// The example's configuration written otherwise, which must give the example's features.
FitRow exampleConfigRow(const std::string& name, const std::string& from, const std::string& to) {
  return {name, [from, to](const ScratchDir& work) { return assessing(work, configKey(work, "f.cfg", from, to)); },
          0, "", true};
}

const char kModelsTake39[] = "Error: The models of \"examples/words/words.mac\" take 39 values per frame, ";
const char kModelsAre0DA[] = "Error: The models of \"examples/words/words.mac\" are of kind MFCC_0_D_A, ";

std::vector<FitRow> fitRows() {
  return {
      {"EnglishSetWithoutConfiguration",
       [](const ScratchDir& work) {
         return std::vector<std::string>{englishParamFile(work.path(), "assess", "featureConfigFile =\n"),
                                         kWords + "read_eight_two.wav", "read eight two"};
       },
       2,
       "Error: The models of \"{english}/english-biphones.mac\" take 26 values per frame, the features computed "
       "with the default configuration have vecSize=39 (line # in lib\\recogTask)",
       false, Needs::english},
      {"TargetKindWithEnergy", [](const ScratchDir& work) { return assessing(work, energyConfig(work)); }, 2,
       std::string(kModelsAre0DA) +
           "the features computed with \"{work}/e.cfg\" are of kind MFCC_E_D_A (line # in lib\\recogTask)"},
      {"ThirteenCepstra", [](const ScratchDir& work) { return assessing(work, thirteenCepstra(work)); }, 2,
       std::string(kModelsTake39) +
           "the features computed with \"{work}/n13.cfg\" have vecSize=42 (line # in lib\\recogTask)"},
      {"EmptyConfigurationFile",
       [](const ScratchDir& work) {
         writeFile(work.file("empty.cfg"), "");
         return assessing(work, "featureConfigFile = " + work.file("empty.cfg") + "\n");
       },
       2,
       std::string(kModelsAre0DA) +
           "the features computed with \"{work}/empty.cfg\" are of kind MFCC_E_D_A (line # in lib\\recogTask)"},
      {"NoConfiguration", [](const ScratchDir& work) { return assessing(work, "featureConfigFile =\n"); }, 2,
       std::string(kModelsAre0DA) +
           "the features computed with the default configuration are of kind MFCC_E_D_A (line # in lib\\recogTask)"},
      {"BinaryModelsWithThirteenCepstra",
       [](const ScratchDir& work) { return assessing(work, binaryModelsKey(work) + thirteenCepstra(work)); }, 2,
       "Error: The models of \"{work}/words.macb\" take 39 values per frame, the features computed with "
       "\"{work}/n13.cfg\" have vecSize=42 (line # in lib\\recogTask)",
       false, Needs::python},
      {"BinaryModelsCarryNoKind",
       [](const ScratchDir& work) { return assessing(work, binaryModelsKey(work) + energyConfig(work)); }, 0, "",
       false, Needs::python},
      {"BinaryModelsWithTheirConfiguration",
       [](const ScratchDir& work) { return assessing(work, binaryModelsKey(work)); }, 0, "", true, Needs::python},
      {"TheExample", [](const ScratchDir& work) { return assessing(work, ""); }, 0, ""},
      {"ConfigurationQualifiersInAnotherOrder",
       [](const ScratchDir& work) { return assessing(work, configKey(work, "ad0.cfg", "MFCC_0_D_A", "MFCC_A_D_0")); },
       0, "", true},
      {"ModelQualifiersInAnotherOrder",
       [](const ScratchDir& work) {
         return assessing(work, modelsKey(work, "<VECSIZE> 39 <DIAGC><MFCC_D_0_A><NULLD>"));
       },
       0, "", true},
      {"ModelKindOtherThanTheConfiguration",
       [](const ScratchDir& work) {
         return assessing(work, modelsKey(work, "<VECSIZE> 39 <NULLD><MFCC_E_D_A><DIAGC>"));
       },
       2,
       "Error: The models of \"{work}/words.mac\" are of kind MFCC_E_D_A, the features computed with "
       "\"examples/words/words.cfg\" are of kind MFCC_D_A_0 (line # in lib\\recogTask)"},
      // Every kind the line names counts.
      {"SecondModelKindOtherThanTheConfiguration",
       [](const ScratchDir& work) {
         return assessing(work, modelsKey(work, "<VECSIZE> 39 <NULLD><MFCC_0_D_A><MFCC_0_D><DIAGC>"));
       },
       2,
       "Error: The models of \"{work}/words.mac\" are of kind MFCC_0_D, the features computed with "
       "\"examples/words/words.cfg\" are of kind MFCC_D_A_0 (line # in lib\\recogTask)"},
      // Without a kind on the line only the widths count: 39 values of another kind pass.
      {"ModelsNameNoKind",
       [](const ScratchDir& work) {
         return assessing(work, modelsKey(work, "<VECSIZE> 39 <NULLD><DIAGC>") + energyConfig(work));
       },
       0, ""},
      // A kind this front end cannot compute fits no configuration.
      {"ModelsNameAnUnknownKind",
       [](const ScratchDir& work) {
         return assessing(work, modelsKey(work, "<VECSIZE> 39 <NULLD><PLP_0_D_A><DIAGC>"));
       },
       2,
       "Error: The models of \"{work}/words.mac\" are of kind PLP_0_D_A, the features computed with "
       "\"examples/words/words.cfg\" are of kind MFCC_D_A_0 (line # in lib\\recogTask)"},
      {"ModelsNameAnUnknownKindWithTheQualifiersOfTheConfiguration",
       [](const ScratchDir& work) {
         return assessing(work, modelsKey(work, "<VECSIZE> 39 <NULLD><PLP_E_D_A><DIAGC>") + energyConfig(work));
       },
       2,
       "Error: The models of \"{work}/words.mac\" are of kind PLP_E_D_A, the features computed with "
       "\"{work}/e.cfg\" are of kind MFCC_E_D_A (line # in lib\\recogTask)"},
      {"ModelsNameAMisspeltKind",
       [](const ScratchDir& work) {
         return assessing(work, modelsKey(work, "<VECSIZE> 39 <NULLD><MFFC_0_D_A><DIAGC>"));
       },
       2,
       "Error: The models of \"{work}/words.mac\" are of kind MFFC_0_D_A, the features computed with "
       "\"examples/words/words.cfg\" are of kind MFCC_D_A_0 (line # in lib\\recogTask)"},
      // The model format's keywords are read without regard to case.
      {"ModelKindInLowerCaseOtherThanTheConfiguration",
       [](const ScratchDir& work) {
         return assessing(work, modelsKey(work, "<vecsize> 39 <nulld><mfcc_e_d_a><diagc>"));
       },
       2,
       "Error: The models of \"{work}/words.mac\" are of kind mfcc_e_d_a, the features computed with "
       "\"examples/words/words.cfg\" are of kind MFCC_D_A_0 (line # in lib\\recogTask)"},
      {"ModelKindInLowerCase",
       [](const ScratchDir& work) {
         return assessing(work, modelsKey(work, "<vecsize> 39 <nulld><mfcc_0_d_a><diagc>"));
       },
       0, "", true},
      {"ModelsNameTheFormatsOtherKeywords",
       [](const ScratchDir& work) {
         return assessing(work, modelsKey(work,
                                          "<VECSIZE> 39 <PoissonD><GAMMAD><GEND><MFCC_0_D_A><InvDiagC><FULLC>"
                                          "<LLTC><XFORMC><STREAMINFO><MSDINFO>"));
       },
       0, "", true},
      {"ModelsNameTheSetsIdentifier",
       [](const ScratchDir& work) {
         return assessing(work, modelsKey(work, "<VECSIZE> 39 <NULLD><MFCC_0_D_A><DIAGC><HMMSETID> words"));
       },
       0, "", true},
      // The global options' names and macros stand outside '<' and '>'.
      {"ModelsNameTheFormatsOtherGlobalOptions",
       [](const ScratchDir& work) {
         return assessing(work, modelsKey(work,
                                          "<VECSIZE> 39 <NULLD><MFCC_0_D_A><DIAGC><ProjSize> 13 <InputXForm> ~j "
                                          "\"front\" <parentxform> ~a \"parent\""));
       },
       0, "", true},
      // An editor's TABs and byte-order mark read like blanks and nothing.
      {"ConfigurationWithTabsAroundTheWindowSize",
       [](const ScratchDir& work) {
         return assessing(work, configKey(work, "tab.cfg", "WINDOWSIZE = ", "WINDOWSIZE\t=\t"));
       },
       0, "", true},
      {"ConfigurationWithTabsAroundEveryKey",
       [](const ScratchDir& work) {
         std::string text = readFile(kWords + "words.cfg");
         for (size_t at = text.find(" = "); at != std::string::npos; at = text.find(" = ", at)) {
           text.replace(at, 3, "\t=\t");
         }
         writeFile(work.file("tabs.cfg"), text);
         return assessing(work, "featureConfigFile = " + work.file("tabs.cfg") + "\n");
       },
       0, "", true},
      {"ConfigurationWithAByteOrderMark",
       [](const ScratchDir& work) {
         writeFile(work.file("bom.cfg"), "\xEF\xBB\xBF" + readFile(kWords + "words.cfg"));
         return assessing(work, "featureConfigFile = " + work.file("bom.cfg") + "\n");
       },
       0, "", true},
      // A kind the front end cannot read is named as written, not by the width or kind it gives.
      {"ConfigurationKindInLowerCase",
       [](const ScratchDir& work) { return assessing(work, configKey(work, "lower.cfg", "MFCC_0_D_A", "mfcc_0_d_a")); },
       2,
       "Error: The feature configuration \"{work}/lower.cfg\" names no kind the front end reads: "
       "TARGETKIND=mfcc_0_d_a (line # in lib\\recogTask)"},
      // HTK's quoted strings: the quotes are not part of the value.
      exampleConfigRow("ConfigurationKindQuoted", "MFCC_0_D_A", "\"MFCC_0_D_A\""),
      exampleConfigRow("ConfigurationPreEmphasisQuoted", "PREEMCOEF = 0.97", "PREEMCOEF = \"0.97\""),
      exampleConfigRow("ConfigurationLifterQuoted", "CEPLIFTER = 22", "CEPLIFTER = \"22\""),
      exampleConfigRow("ConfigurationWindowSizeQuoted", "WINDOWSIZE = 250000.0", "WINDOWSIZE = '250000.0'"),
      // As HTK's own configuration files write the keys of its front end.
      exampleConfigRow("ConfigurationWithTheHparmPrefix", "WINDOWSIZE = ", "HPARM: WINDOWSIZE = "),
      // Here the width fits and the kind does not.
      {"ConfigurationKindUnreadableAtTheModelsWidth",
       [](const ScratchDir& work) {
         return assessing(work, unreadableKindAtTheModelsWidth(work));
       },
       2,
       "Error: The feature configuration \"{work}/plp.cfg\" names no kind the front end reads: "
       "TARGETKIND=PLP_0_D_A (line # in lib\\recogTask)"},
      // Models that name no kind take features of any kind of their width, as before.
      {"ConfigurationKindUnreadableForModelsOfNoKind",
       [](const ScratchDir& work) {
         return assessing(work, modelsKey(work, "<VECSIZE> 39 <NULLD><DIAGC>") + unreadableKindAtTheModelsWidth(work));
       },
       0, ""},
      // _N, _C, _K and _V change nothing in the features; _Z removes the cepstral means.
      {"ConfigurationQualifierWithoutEffect",
       [](const ScratchDir& work) { return assessing(work, configKey(work, "n.cfg", "MFCC_0_D_A", "MFCC_0_D_A_N")); },
       0, "", true},
      {"ModelQualifiersWithoutEffect",
       [](const ScratchDir& work) {
         return assessing(work, modelsKey(work, "<VECSIZE> 39 <NULLD><MFCC_0_D_A_C_K_V><DIAGC>"));
       },
       0, "", true},
      {"ConfigurationWithMeanRemoval",
       [](const ScratchDir& work) { return assessing(work, configKey(work, "z.cfg", "MFCC_0_D_A", "MFCC_0_D_A_Z")); },
       2,
       std::string(kModelsAre0DA) +
           "the features computed with \"{work}/z.cfg\" are of kind MFCC_D_A_Z_0 (line # in lib\\recogTask)"},
  };
}

class FeatureFit : public ::testing::TestWithParam<FitRow> {};

}  // namespace

TEST_P(FeatureFit, FeaturesOfOtherModelsAreRefusedBeforeTheSearch) {
  const FitRow& row = GetParam();
  if (row.needs == Needs::english && englishDataDir().empty()) GTEST_SKIP() << "no ../shared/data/english";
  if (row.needs == Needs::python) REQUIRE_TOOL(python3Path());
  ScratchDir work;
  InProjectRoot root;
  ScorerRun run = runScorer(row.args(work));
  EXPECT_EQ(run.status, row.status) << run.out;
  const std::string out = withLineNumbersMasked(run.out);
  if (row.status != 0) {
    EXPECT_NE(out.find(expanded(row.message, work) + "\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Viterbi search"), std::string::npos);
    return;
  }
  EXPECT_EQ(out.find("Error"), std::string::npos) << out;
  if (row.exampleFeatures) {
    ScratchDir exampleWork;
    const ScorerRun example = runScorer(assessing(exampleWork, ""));
    EXPECT_EQ(reportValue(run.out, kLogProbLabel), reportValue(example.out, kLogProbLabel));
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, FeatureFit, ::testing::ValuesIn(fitRows()),
                         [](const auto& info) { return info.param.name; });

// A misspelt key leaves its field at the default: the run says so once, with the line.
TEST(FeatureConfiguration, AKeyTheFrontEndDoesNotReadIsNamedOnceInARun) {
  ScratchDir work;
  InProjectRoot root;
  const ScorerRun run = runScorer(assessing(work, configKey(work, "lower.cfg", "WINDOWSIZE", "windowsize")));
  EXPECT_EQ(run.status, 0) << run.out;
  const std::string warning =
      "Warning: The front end does not read the key \"windowsize\" (line 3 of " + work.file("lower.cfg") + ")\n";
  const size_t at = run.out.find(warning);
  ASSERT_NE(at, std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Warning: The front end", at + 1), std::string::npos) << run.out;
}
