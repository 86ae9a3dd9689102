// Reading the feature configuration file and the kind texts.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <optional>
#include <ostream>

#include "fatalMessage.h"
#include "melTestUtil.h"

using namespace testsupport;

// GoogleTest calls this overload when an EXPECT_EQ on two melConfig values fails, so the message
// shows every field under its configuration key rather than raw object bytes.
void PrintTo(const melConfig& c, std::ostream* os) {
  *os << "{SOURCERATE " << c.sourceRate << ", ZMEANSOURCE " << c.zMeanSource << ", TARGETKIND " << c.targetKind
      << ", TARGETRATE " << c.targetRate << ", WINDOWSIZE " << c.windowSize << ", USEHAMMING " << c.useHamming
      << ", PREEMCOEF " << c.preEmph << ", USEPOWER " << c.usePower << ", NUMCHANS " << c.numChans << ", LOFREQ "
      << c.loFreq << ", HIFREQ " << c.hiFreq << ", CEPLIFTER " << c.cepLifter << ", NUMCEPS " << c.numCeps
      << ", ENORMALISE " << c.eNormalise << ", ESCALE " << c.eScale << ", DELTAWINDOW " << c.delWin
      << ", ACCWINDOW " << c.accWin << ", SILFLOOR " << c.silFloor << "}";
}

namespace {

using configTest = melTest;

// One file text and the edits that turn a default melConfig into what reading it should give; the
// test compares whole structures, so any field a row does not touch must keep its default.
struct readerCase {
  const char* name;
  std::string bytes;
  std::function<void(melConfig&)> expect;  // changes to the defaults
};

// Expectation for bytes that must leave every field at its default.
const auto unchanged = [](melConfig&) {};

std::vector<readerCase> readerCases() {
  // Rows cover value syntax, quoting, prefixes, line ends and line layout; several rely on blanks
  // and TABs inside a line being dropped, e.g. "MFCC _0 _D" reads as MFCC_0_D.
  return {
      {"kind and cepstra at their defaults", "TARGETKIND = MFCC_E_D_A\nNUMCEPS = 12\n", unchanged},
      {"ENORMALISE F switches off", "ENORMALISE = F\n", [](melConfig& c) { c.eNormalise = false; }},
      {"ENORMALISE false is no value", "ENORMALISE = false\n", unchanged},
      {"ENORMALISE 0 is no value", "ENORMALISE = 0\n", unchanged},
      {"USEHAMMING FALSE switches off", "USEHAMMING = FALSE\n", [](melConfig& c) { c.useHamming = false; }},
      {"ZMEANSOURCE TRUE switches on", "ZMEANSOURCE = TRUE\n", [](melConfig& c) { c.zMeanSource = true; }},
      {"ZMEANSOURCE 1 is no value", "ZMEANSOURCE = 1\n", unchanged},
      {"USEPOWER T switches on", "USEPOWER = T\n", [](melConfig& c) { c.usePower = true; }},
      {"USEPOWER F cannot switch off", "USEPOWER = T\nUSEPOWER = F\n", [](melConfig& c) { c.usePower = true; }},
      {"int keys truncate", "NUMCEPS=13.9\nDELTAWINDOW = -3.7\n",
       [](melConfig& c) {
         // Fractions are cut toward zero: 13.9 gives 13 and -3.7 gives -3, not -4.
         c.numCeps = 13;
         c.delWin = -3;
       }},
      {"int keys saturate", "NUMCHANS = 1e12\nCEPLIFTER = -1e12\n",
       [](melConfig& c) {
         // 1e12 lies outside int, so the integer keys clamp to the int limits instead of wrapping.
         c.numChans = INT_MAX;
         c.cepLifter = INT_MIN;
       }},
      {"non-numbers read as 0", "ACCWINDOW = abc\nESCALE = x1\n",
       [](melConfig& c) {
         // Neither "abc" nor "x1" starts with a number, so both fields become 0 rather than
         // keeping their defaults.
         c.accWin = 0;
         c.eScale = 0;
       }},
      {"numbers end where atof stops", "SILFLOOR = 42dB\n", [](melConfig& c) { c.silFloor = 42; }},
      {"PREEMCOEF 0", "PREEMCOEF = 0\n", [](melConfig& c) { c.preEmph = 0; }},
      {"TABs read like blanks", "NUMCEPS\t=\t5\nTARGETKIND =\tMFCC_0\t_D\t\n",
       [](melConfig& c) {
         // "MFCC_0\t_D\t" loses its TABs and reads as MFCC_0_D, and the TABs around = separate
         // like blanks.
         c.numCeps = 5;
         c.targetKind = KIND_MFCC | KIND_0 | KIND_D;
       }},
      {"a byte-order mark before the first key", "\xEF\xBB\xBFTARGETKIND = MFCC_0_D\nNUMCEPS = 5\n",
       [](melConfig& c) {
         // A mark at the very start of the file is skipped; the next row shows that one further on
         // stays part of its key, so NUMCEPS there keeps its default.
         c.targetKind = KIND_MFCC | KIND_0 | KIND_D;
         c.numCeps = 5;
       }},
      {"a byte-order mark after the start joins its key", "NUMCHANS = 20\n\xEF\xBB\xBFNUMCEPS = 5\n",
       [](melConfig& c) { c.numChans = 20; }},
      {"keys are case-sensitive", "numceps = 5\n", unchanged},
      {"quoted numbers read as the numbers", "PREEMCOEF = \"0.97\"\nCEPLIFTER = '18'\nWINDOWSIZE = \" 250000.0 \"\n",
       [](melConfig& c) {
         // Quotes are stripped together with the blanks inside them, so " 250000.0 " reads as
         // 250000.
         c.preEmph = 0.97f;
         c.cepLifter = 18;
         c.windowSize = 250000;
       }},
      {"quoted kind and switches", "TARGETKIND = \"MFCC_0_D\"\nENORMALISE = 'F'\n",
       [](melConfig& c) {
         c.targetKind = KIND_MFCC | KIND_0 | KIND_D;
         c.eNormalise = false;
       }},
      {"an empty quoted value is no value", "NUMCEPS = \"\"\n", unchanged},
      {"the HPARM module prefix", "HPARM: WINDOWSIZE = 250000.0\nHPARM:NUMCEPS=5\n",
       [](melConfig& c) {
         // The HPARM: prefix is accepted with and without a blank after the colon; the next row
         // shows that lower-case hparm: and other module names are not.
         c.windowSize = 250000;
         c.numCeps = 5;
       }},
      {"other modules' keys and prefixes in lower case", "HWAVE: WINDOWSIZE = 1\nhparm: NUMCEPS = 5\n", unchanged},
      {"a key alone and a key without value", "HIFREQ\nHIFREQ=\nLOFREQ = \n", unchanged},
      {"empty and blank lines", "\n   \n\nNUMCHANS = 20\n\n", [](melConfig& c) { c.numChans = 20; }},
      {"no comment syntax", "#NUMCHANS = 20\n% NUMCEPS = 5\n", unchanged},
      {"a run of = is one separator", "NUMCHANS == 20\n", [](melConfig& c) { c.numChans = 20; }},
      {"a further = ends the value", "NUMCHANS = 20 = 30\n", [](melConfig& c) { c.numChans = 20; }},
      {"a line starting with = has no key", "=NUMCHANS=20\n", unchanged},
      {"the later line wins", "NUMCHANS = 20\nNUMCHANS = 24\n", [](melConfig& c) { c.numChans = 24; }},
      {"a 200-byte line is one line", "SILFLOOR = " + std::string(187, '0') + "60\n",
       [](melConfig& c) { c.silFloor = 60; }},
      {"49 bytes then a key stay one line", std::string(49, 'X') + "NUMCEPS=5\n", unchanged},
      {"blanks inside a value are dropped", "TARGETKIND = MFCC _0 _D\n",
       [](melConfig& c) { c.targetKind = KIND_MFCC | KIND_0 | KIND_D; }},
      {"TARGETKIND without value", "TARGETKIND =\n", unchanged},
      {"source kind and format change nothing", "SOURCEKIND = WAVEFORM\nSOURCEFORMAT = WAV\n", unchanged},
      {"CR LF line ends", "ENORMALISE = F\r\nUSEPOWER = T\r\nTARGETKIND = MFCC_E_D\r\n",
       [](melConfig& c) {
         // The CR before each LF is dropped; in the next row a second CR stays in the value, so
         // "MFCC_E\r" names no kind and gives KIND_ANON.
         c.eNormalise = false;
         c.usePower = true;
         c.targetKind = KIND_MFCC | KIND_E | KIND_D;
       }},
      {"a lone CR stays in the value", "TARGETKIND = MFCC_E\r\r\n", [](melConfig& c) { c.targetKind = KIND_ANON; }},
      {"every key, last line without LF",
       "SOURCERATE = 1250\nZMEANSOURCE = T\nTARGETKIND = MFCC_0_D_Z\nTARGETRATE = 50000\nWINDOWSIZE = 250000.0\n"
       "USEHAMMING = F\nPREEMCOEF = 0.97\nUSEPOWER = TRUE\nNUMCHANS = 20\nLOFREQ = 300\nHIFREQ = 3400\n"
       "CEPLIFTER = 0\nNUMCEPS = 8\nENORMALISE = FALSE\nESCALE = 1.5\nDELTAWINDOW = 3\nACCWINDOW = 1\nSILFLOOR = 40",
       [](melConfig& c) {
         // The braced values follow melConfig's field order, which is also the key order of this
         // row's text and of PrintTo.
         c = {1250, true, KIND_MFCC | KIND_0 | KIND_D | KIND_Z, 50000, 250000, false, 0.97f, true, 20, 300, 3400, 0,
              8, false, 1.5f, 3, 1, 40};
       }},
  };
}

TEST_F(configTest, EachLineSetsTheFieldsOfItsKey) {
  // Each row gets a fresh CMel and its own file, so nothing read for an earlier row carries over.
  for (const readerCase& row : readerCases()) {
    SCOPED_TRACE(row.name);
    CMel mel;
    mel.readConfig(config(row.bytes).c_str());
    // The default melConfig is the starting point that row.expect edits.
    melConfig expected;
    row.expect(expected);
    EXPECT_EQ(mel.config(), expected);
  }
}

TEST_F(configTest, EachKeyTheFrontEndDoesNotReadIsNamedWithItsLine) {
  // Keys are named as the line spells them without blanks, so "# features" is warned as
  // "#features" and "HWAVE: SOURCEFORMAT" as "HWAVE:SOURCEFORMAT"; blank lines, a key with no
  // value and a line starting with = draw no warning.
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> keys;  // warned of, as "key (line n"
  } rows[] = {
      {"every key read", "TARGETKIND = MFCC_0_D\nHPARM: NUMCEPS = 5\nSOURCEKIND = WAVEFORM\nSOURCEFORMAT = WAV\n\n  \n"
       "HIFREQ\nLOFREQ =\n=NUMCHANS=20\n", {}},
      {"misspelt and lower-case keys", "NUMCEPS = 12\nwindowsize = 250000.0\nNUMCHAN = 20\n",
       {"windowsize\" (line 2", "NUMCHAN\" (line 3"}},
      {"keys HTK has that the front end does not", "SAVECOMPRESSED = T\nSAVEWITHCRC = T\nNATURALREADORDER = T\n",
       {"SAVECOMPRESSED\" (line 1", "SAVEWITHCRC\" (line 2", "NATURALREADORDER\" (line 3"}},
      {"another module's key", "HWAVE: SOURCEFORMAT = WAV\nHPARM: ENORMALISE = F\n", {"HWAVE:SOURCEFORMAT\" (line 1"}},
      {"a comment line and a key after a mark", "# features\n\xEF\xBB\xBFNUMCEPS = 5\n",
       {"#features\" (line 1", "\xEF\xBB\xBFNUMCEPS\" (line 2"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = config(row.bytes);
    std::string expected;
    for (const std::string& key : row.keys) {
      expected += "Warning: The front end does not read the key \"" + key + " of " + path + ")\n";
    }
    CMel mel;
    StdoutCapture out;
    mel.readConfig(path.c_str());
    EXPECT_EQ(out.finish(), expected);
    // The same file read again with the second argument false must print nothing at all.
    StdoutCapture quiet;
    mel.readConfig(path.c_str(), false);
    EXPECT_EQ(quiet.finish(), "");
  }
}

// Read without its quote, such a value would be another one (a number 0, a kind that runs) without
// a word: the key and the value are named as written. Keys the front end does not read stay warnings.
TEST_F(configTest, AnUnbalancedQuoteIsRefusedByKeyValueAndLine) {
  // A quote counts only at either end of the value: 0"97 reads, while 22' and a value opened with
  // " but closed with ' are refused.
  const struct {
    std::string bytes;
    const char* refused;  // after "): "; nullptr: read
  } rows[] = {
      {"PREEMCOEF = \"0.97\n", "PREEMCOEF=\"0.97 has an unbalanced quote (line 1)"},
      {"NUMCEPS = 12\nPREEMCOEF = \"0.97'\n", "PREEMCOEF=\"0.97' has an unbalanced quote (line 2)"},
      {"TARGETKIND = \"MFCC_0_D_A'\n", "TARGETKIND=\"MFCC_0_D_A' has an unbalanced quote (line 1)"},
      {"HPARM: CEPLIFTER = 22'\n", "HPARM:CEPLIFTER=22' has an unbalanced quote (line 1)"},
      {"ENORMALISE = \"\n", "ENORMALISE=\" has an unbalanced quote (line 1)"},
      {"SOURCEFORMAT = 'WAV\n", "SOURCEFORMAT='WAV has an unbalanced quote (line 1)"},
      {"PREEMCOEF = \"0.97\"\nTARGETKIND = 'MFCC_0_D_A'\n", nullptr},
      {"PREEMCOEF = 0\"97\n", nullptr},
      {"HWAVE: SOURCEFORMAT = 'WAV\nWINDOWSIZ = \"1\n", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.bytes);
    const std::string path = config(row.bytes);
    CMel mel;
    // The expected text joins the path, the row's reason and " (lib\CMel)"; rows read without
    // error expect "".
    EXPECT_EQ(fatalMessage([&] { mel.readConfig(path.c_str(), false); }),
              row.refused == nullptr ? ""
                                     : "Invalid feature configuration (" + path + "): " + row.refused + " (lib\\CMel)");
  }
}

// 1e50 and -1e50 overflow float and read as plus and minus infinity; NaN never compares equal, so
// hiFreq is checked with isnan.
TEST_F(configTest, FloatsBeyondTheFloatRangeBecomeInfinite) {
  CMel mel;
  mel.readConfig(config("SOURCERATE = 1e50\nLOFREQ = -1e50\nHIFREQ = nan\n").c_str());
  EXPECT_EQ(mel.config().sourceRate, INFINITY);
  EXPECT_EQ(mel.config().loFreq, -INFINITY);
  EXPECT_TRUE(std::isnan(mel.config().hiFreq));
}

// A second readConfig edits the values left by the first instead of resetting them: NUMCHANS 20
// stays, and ENORMALISE = T does not turn back on the switch the first file turned off, just as
// USEPOWER = F could not turn one off in the reader rows.
TEST_F(configTest, ASecondReadingStartsFromTheFirst) {
  CMel mel;
  mel.readConfig(config("NUMCHANS = 20\nENORMALISE = F\n").c_str());
  mel.readConfig(config("NUMCEPS = 8\nENORMALISE = T\n").c_str());
  melConfig expected;
  expected.numChans = 20;
  expected.eNormalise = false;
  expected.numCeps = 8;
  EXPECT_EQ(mel.config(), expected);
}

// A path that does not exist prints one line, with a blank before its newline, and leaves every
// default.
TEST_F(configTest, AMissingFileIsReportedAndChangesNothing) {
  const std::string path = m_dir.file("absent.cfg");
  CMel mel;
  StdoutCapture out;
  mel.readConfig(path.c_str());
  EXPECT_EQ(out.finish(), "Can't open config file " + path + " \n");
  EXPECT_EQ(mel.config(), melConfig{});
}

TEST_F(configTest, TheModelSetsConfigurationReads) {
  const std::string data = englishDataDir();
  // The model set's folder is optional, so without it the test is skipped rather than failed.
  if (data.empty()) GTEST_SKIP() << "no English data folder";
  CMel mel;
  StdoutCapture out;
  mel.readConfig((data + "/mfcc_0_d_z.cfg").c_str());
  EXPECT_EQ(out.finish(), "");  // no key it does not read
  melConfig expected;
  expected.targetKind = KIND_MFCC | KIND_0 | KIND_D | KIND_Z;
  expected.windowSize = 250000;
  expected.preEmph = 0.97f;
  EXPECT_EQ(mel.config(), expected);
  // MFCC_0_D_Z with the default 12 cepstra has 12 + 1 static values, doubled by the deltas: 26.
  EXPECT_EQ(featureLayoutOf(mel.config()).vecSize, 26);
  // As an editor may leave it: a byte-order mark, and TABs around the window size.
  std::string edited = "\xEF\xBB\xBF" + readFile(data + "/mfcc_0_d_z.cfg");
  // 13 is the length of "WINDOWSIZE = ", replaced by the same key with TABs around the =.
  edited.replace(edited.find("WINDOWSIZE = "), 13, "WINDOWSIZE\t=\t");
  CMel editedMel;
  editedMel.readConfig(config(edited).c_str());
  EXPECT_EQ(editedMel.config(), expected);
}

TEST_F(configTest, TheExampleConfigurationIsReadWhole) {
  CMel mel;
  StdoutCapture out;
  // The example shipped with the project must read without any warning.
  mel.readConfig((projectRoot() + "/examples/words/words.cfg").c_str());
  EXPECT_EQ(out.finish(), "");
  EXPECT_EQ(mel.config().windowSize, 250000);
}

TEST_F(configTest, TheKindTextIsKeptAsRead) {
  CMel mel;
  // Before any reading the kind text is empty.
  EXPECT_EQ(mel.targetKindText(), "");
  // The kept text keeps its case but loses its TAB, while the lower-case kind names no kind, so
  // targetKind is KIND_ANON.
  mel.readConfig(config("TARGETKIND = mfcc_0\t_d_a\nNUMCEPS = 5\n").c_str());
  EXPECT_EQ(mel.targetKindText(), "mfcc_0_d_a");
  EXPECT_EQ(mel.config().targetKind, KIND_ANON);
}

// Joins times copies of piece; times 0 or less gives "".
std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// A kind text, the kind str2parmKind must give for it, and the vector size that kind leads to.
struct kindCase {
  std::string text;
  parmKind kind;
  int vecSize;  // with the default 12 cepstra
};

TEST(parmKindTest, KindTextsGiveKindsAndVectorSizes) {
  // Sizes grow from 12 cepstra: E and 0 add one each, D doubles and A with D triples, so
  // MFCC_E_D_A gives 13 × 3 = 39 and MFCC_E_0_D_A 14 × 3 = 42, while MFCC_A stays 12; unknown
  // qualifiers such as X are ignored, and an unknown or missing base gives KIND_ANON and 12.
  const kindCase cases[] = {
      {"MFCC_E_D_A", 838, 39},
      {"MFCC_D_E_A", 838, 39},
      {"MFCC_0_D", 0x2106, 26},
      {"MFCC_X_E", KIND_MFCC | KIND_E, 13},
      {"PLP_E", KIND_ANON, 12},
      {"LPDELCEP", 259, 24},
      {"", KIND_ANON, 12},
      {"_E", KIND_ANON, 12},
      {"MFCC_E_N", 0xC6, 13},
      {"MFCC_E", KIND_MFCC | KIND_E, 13},
      {"MFCC_E_D", KIND_MFCC | KIND_E | KIND_D, 26},
      {"MFCC_0_D_A", KIND_MFCC | KIND_0 | KIND_D | KIND_A, 39},
      {"MFCC", KIND_MFCC, 12},
      {"FBANK_Z_K_C_V_N", 7 | KIND_Z | KIND_K | KIND_C | KIND_V | KIND_N, 12},
      {"MFCC_E_0_D_A", KIND_MFCC | KIND_E | KIND_0 | KIND_D | KIND_A, 42},
      {"MFCC_A", KIND_MFCC | KIND_A, 12},
      // Only the first 255 characters count: the cut leaves a trailing '_' and no base name.
      {"MFCC" + repeated("_E", 200), KIND_ANON, 12},
  };
  for (const kindCase& row : cases) {
    // Only 20 characters go into the trace, which keeps the 404-character row readable.
    SCOPED_TRACE(row.text.substr(0, 20));
    EXPECT_EQ(str2parmKind(row.text), row.kind);
    CMel mel;
    // setTargetKind must agree with str2parmKind and store the kind in the configuration.
    mel.setTargetKind(row.text);
    EXPECT_EQ(mel.config().targetKind, row.kind);
    EXPECT_EQ(featureLayoutOf(mel.config()).vecSize, row.vecSize);
  }
}

struct kindNameCase {
  std::string text;
  std::optional<parmKind> kind;  // none: the text names no kind
  std::string name;              // of the kind, as printed
};

TEST(parmKindTest, OnlyKnownBaseNamesNameAKindWhichPrintsItsQualifiersInBitOrder) {
  // Qualifiers print in one fixed order whatever their order in the text, so MFCC_0_D_A and
  // MFCC_A_0_D both print MFCC_D_A_0; unknown qualifiers vanish from the printed name.
  const kindNameCase cases[] = {
      {"MFCC_0_D_A", KIND_MFCC | KIND_0 | KIND_D | KIND_A, "MFCC_D_A_0"},
      {"MFCC_A_0_D", KIND_MFCC | KIND_0 | KIND_D | KIND_A, "MFCC_D_A_0"},
      {"MFCC_E_D_A", 838, "MFCC_E_D_A"},
      {"USER_V_0_K_Z_C_A_D_N_E", 9 | 0x7fc0, "USER_E_N_D_A_C_Z_K_0_V"},
      {"LPDELCEP", 259, "LPCEPSTRA_D"},
      {"MFCC_X_E", KIND_MFCC | KIND_E, "MFCC_E"},
      {"ANON", KIND_ANON, "ANON"},
      {"WAVEFORM", 0, "WAVEFORM"},
      {"NULLD", std::nullopt, ""},
      {"DIAGC", std::nullopt, ""},
      {"PLP_E", std::nullopt, ""},
      {"mfcc_0_d_a", std::nullopt, ""},
      {"", std::nullopt, ""},
  };
  for (const kindNameCase& row : cases) {
    SCOPED_TRACE(row.text);
    // parmKindOf gives no value for a text naming no kind, where str2parmKind falls back to
    // KIND_ANON; lower case names no kind here.
    EXPECT_EQ(parmKindOf(row.text), row.kind);
    EXPECT_EQ(str2parmKind(row.text), row.kind.value_or(KIND_ANON));
    if (row.kind) {
      EXPECT_EQ(parmKind2str(*row.kind), row.name);
    }
  }
  // Base codes past the table name no base kind: 12 is the first of them.
  EXPECT_EQ(parmKind2str(12 | KIND_E), "ANON_E");
  // A larger base code past the table prints as ANON as well.
  EXPECT_EQ(parmKind2str(0x3f | KIND_E), "ANON_E");
}

TEST(parmKindTest, ModelFilesNameKindsInAnyCase) {
  const struct {
    const char* text;
    std::optional<parmKind> kind;
  } cases[] = {
      {"mfcc_0_d_a", KIND_MFCC | KIND_0 | KIND_D | KIND_A},
      {"Mfcc_E_d_A", 838},
      {"lpdelcep", 259},
      {"plp_e", std::nullopt},
      {"nulld", std::nullopt},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.text);
    // Unlike parmKindOf, letter case is ignored in base name and qualifiers, but unknown base
    // names still give no kind.
    EXPECT_EQ(parmKindOfAnyCase(row.text), row.kind);
  }
}

}  // namespace
