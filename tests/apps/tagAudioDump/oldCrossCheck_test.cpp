// The folder listing, the line count, the median, the resampling and the binary readers against
// find, grep and numpy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fileListRecursive.h"
#include "folderTree.h"
#include "oldFiles.h"
#include "oldResample.h"
#include "oldVectors.h"
#include "testSupport.h"

using namespace oldUtility;
using namespace testsupport;

namespace {

// Each piece must end in a NUL, and a trailing piece without one is dropped. For example, "a\0b\0"
// gives {"a", "b"}. The set also drops duplicates.
std::set<std::string> splitNul(const std::string& bytes) {
  std::set<std::string> parts;
  size_t start = 0;
  for (size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
    parts.insert(bytes.substr(start, end - start));
  }
  return parts;
}

// Builds find's expression over the entries below root. Directories whose names start with a dot
// are pruned, and printed only if they pass the optional name test. Other directories are entered
// without being printed. Anything else that passes the name test is printed, including symlinks,
// which plain -type d does not follow. LC_ALL=C makes the case-insensitive "*.wav*" pattern work
// on bytes, so non-UTF-8 names match too.
std::set<std::string> findPaths(const std::string& root, bool matchWav) {
  std::vector<std::string> argv = {"env", "LC_ALL=C", "find", root, "-mindepth", "1", "(", "-type", "d", "-name",
                                   ".*", "-prune"};
  if (matchWav) argv.insert(argv.end(), {"-iname", "*.wav*"});
  argv.insert(argv.end(), {"-print0", ")", "-o", "(", "!", "-type", "d"});
  if (matchWav) argv.insert(argv.end(), {"-iname", "*.wav*"});
  argv.insert(argv.end(), {"-print0", ")"});
  ProcessResult r = runProcess(argv);
  EXPECT_EQ(r.status, 0) << r.err;
  return splitNul(r.out);
}

std::set<std::string> listedPaths(const std::string& root, const std::string& ext) {
  std::vector<std::string> paths;
  StdoutCapture out;
  fileListRecursive(paths, root, ext);
  // The listing must print nothing, and turning it into a set must not shrink it.
  EXPECT_EQ(out.finish(), "");
  std::set<std::string> unique(paths.begin(), paths.end());
  EXPECT_EQ(unique.size(), paths.size()) << "a path listed twice";
  return unique;
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Runs a python3 program with numpy; its standard output.
std::string numpy(const std::string& program, const std::vector<std::string>& args = {}) {
  // The imports come before the program, and extra arguments appear as sys.argv[1] onward.
  std::vector<std::string> argv = {python3Path(), "-c", "import sys\nimport numpy as np\n" + program};
  argv.insert(argv.end(), args.begin(), args.end());
  ProcessResult r = runProcess(argv);
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

std::vector<double> parseDoubles(const std::string& text) {
  std::vector<double> values;
  std::istringstream in(text);
  std::string token;
  while (in >> token) values.push_back(strtod(token.c_str(), nullptr));
  return values;
}

std::string joined(const std::vector<double>& values) {
  std::ostringstream out;
  // Seventeen significant digits let every double make the round trip through text to the same
  // value.
  out.precision(17);
  for (double v : values) out << v << " ";
  return out.str();
}

}  // namespace

TEST(OldCrossCheck, FolderListingEqualsFind) {
  REQUIRE_TOOL("find");
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    ScratchDir dir;
    std::string root = dir.file("tree");
    FolderTree(dir.path()).folder("tree");
    // A random tree for each of four seeds, so each listing is compared on many layouts.
    FolderTree(root).random(seed, 40, 400);

    EXPECT_EQ(listedPaths(root, "wav"), findPaths(root, true)) << seed;
    std::set<std::string> all = listedPaths(root, "*");
    // find prints no "." or ".." entries, so they are removed before the comparison.
    std::erase_if(all, [](const std::string& p) { return endsWith(p, "/.") || endsWith(p, "/.."); });
    EXPECT_EQ(all, findPaths(root, false)) << seed;
  }
}

TEST(OldCrossCheck, LineCountEqualsGrep) {
  REQUIRE_TOOL("grep");
  ScratchDir dir;
  std::mt19937 rng(11);
  for (int trial = 0; trial < 30; ++trial) {
    std::string content;
    // Up to 39 lines of printable ASCII, each up to 996 characters long. Odd trials end lines with
    // CRLF.
    int lines = static_cast<int>(rng() % 40);
    bool crlf = trial % 2 == 1;
    for (int i = 0; i < lines; ++i) {
      int length = static_cast<int>(rng() % 997);
      for (int j = 0; j < length; ++j) content.push_back(static_cast<char>(' ' + rng() % 95));
      // Every third trial leaves its last line without a terminator, which grep -c "" still counts
      // as a line.
      if (i + 1 < lines || trial % 3 != 0) content += crlf ? "\r\n" : "\n";
    }
    std::string path = dir.file("random.txt");
    writeFile(path, content);
    ProcessResult r = runProcess({"env", "LC_ALL=C", "grep", "-c", "", path});
    StdoutCapture out;
    int counted = fileLineCount(path.c_str());
    EXPECT_EQ(out.finish(), "");
    EXPECT_EQ(std::to_string(counted) + "\n", r.out) << trial;
  }
}

TEST(OldCrossCheck, MedianEqualsNumpy) {
  REQUIRE_TOOL("numpy");
  std::mt19937 rng(5);
  std::string arrays;
  std::vector<std::vector<double>> inputs;
  for (int n : {1, 2, 3, 4, 7, 10, 31, 64, 101, 500}) {
    // ldexp(x, -20) scales a 32-bit draw into [0, 4096). The other fixed values make ties likely.
    std::vector<double> pool = {std::ldexp(static_cast<double>(rng()), -20), -1.25, 3.0, 1e-3, 7.5};
    std::vector<double> v(static_cast<size_t>(n));
    for (double& x : v) x = pool[rng() % pool.size()] + (rng() % 4 == 0 ? static_cast<double>(rng() % 5) : 0.0);
    inputs.push_back(v);
    arrays += joined(v) + "\n";
  }
  ScratchDir dir;
  writeFile(dir.file("arrays.txt"), arrays);
  std::vector<double> medians = parseDoubles(numpy(
      "for line in open(sys.argv[1]).read().splitlines():\n"
      "    print(repr(float(np.median(np.array([float(t) for t in line.split()])))))\n",
      {dir.file("arrays.txt")}));
  ASSERT_EQ(medians.size(), inputs.size());
  for (size_t i = 0; i < inputs.size(); ++i) {
    std::vector<double> v = inputs[i];
    // Exact equality is required. numpy averages the two middle values for an even count, so
    // vecMedian must produce the same double.
    EXPECT_EQ(vecMedian(v.data(), static_cast<int>(v.size())), medians[i]) << inputs[i].size();
  }
}

TEST(OldCrossCheck, ResampleFollowsNumpyInterp) {
  REQUIRE_TOOL("numpy");
  std::mt19937 rng(9);
  ScratchDir dir;
  for (auto [n, m] : {std::pair{2, 5}, std::pair{100, 37}, std::pair{37, 100}, std::pair{500, 499}, std::pair{1, 6}}) {
    std::vector<double> in(static_cast<size_t>(n));
    // Values spread roughly ±2.1e6 around zero.
    for (double& x : in) x = (static_cast<double>(rng()) - 2147483648.0) / 1000.0;
    writeFile(dir.file("in.txt"), joined(in));
    std::vector<double> reference = parseDoubles(numpy(
        "x = np.array([float(t) for t in open(sys.argv[1]).read().split()])\n"
        "m = int(sys.argv[2])\n"
        "n = len(x)\n"
        "p = [k * (n - 1) / (m - 1) for k in range(m)]\n"
        "print(' '.join(repr(float(v)) for v in np.interp(p, np.arange(n), x)))\n",
        {dir.file("in.txt"), std::to_string(m)}));
    std::vector<double> out(static_cast<size_t>(m));
    linearResampleDouble(in.data(), n, out.data(), m);
    double scale = 0;
    for (double x : in) scale = std::max(scale, std::abs(x));
    ASSERT_EQ(reference.size(), out.size());
    // The tolerance scales with the largest input magnitude, so it stays relative.
    for (int k = 0; k < m; ++k) EXPECT_LE(std::abs(out[k] - reference[k]), 1e-12 * scale) << n << " " << m << " " << k;
  }
}

TEST(OldCrossCheck, BinaryReadersReadWhatNumpyWrote) {
  REQUIRE_TOOL("numpy");
  ScratchDir dir;
  // numpy writes 257 little-endian int32 and 129 float64 values, with the extremes, infinities,
  // NaN, -0.0 and the smallest subnormal placed first. The doubles are printed as float.hex text,
  // so their values come back exactly.
  std::string printed = numpy(
      "rng = np.random.default_rng(3)\n"
      "i = rng.integers(-2**31, 2**31, size=257, dtype=np.int64).astype('<i4')\n"
      "i[:3] = [-2**31, 2**31 - 1, 0]\n"
      "d = rng.standard_normal(129).astype('<f8') * 1e5\n"
      "d[:6] = [np.inf, -np.inf, np.nan, -0.0, 5e-324, 1.7976931348623157e308]\n"
      "i.tofile(sys.argv[1])\n"
      "d.tofile(sys.argv[2])\n"
      "print(' '.join(str(int(v)) for v in i))\n"
      "print(' '.join(float(v).hex() for v in d))\n",
      {dir.file("i.bin"), dir.file("d.bin")});
  std::istringstream lines(printed);
  std::string intLine, doubleLine;
  std::getline(lines, intLine);
  std::getline(lines, doubleLine);
  std::vector<double> expectedInts = parseDoubles(intLine);
  std::vector<double> expectedDoubles = parseDoubles(doubleLine);
  ASSERT_EQ(expectedInts.size(), 257u);
  ASSERT_EQ(expectedDoubles.size(), 129u);

  std::vector<int> ints(257);
  intArrayRead(dir.file("i.bin").c_str(), ints.data(), 257);
  // Passing the ints through double is exact, since every int32 fits in a double's 53-bit
  // mantissa.
  for (size_t k = 0; k < ints.size(); ++k) EXPECT_EQ(ints[k], static_cast<int>(expectedInts[k])) << k;
  std::vector<double> doubles(129);
  doubleArrayReadBin(dir.file("d.bin").c_str(), doubles.data(), 129);
  for (size_t k = 0; k < doubles.size(); ++k) {
    // NaN only has to read as NaN. Every other value must match bit for bit, which also separates
    // -0.0 from 0.0.
    if (std::isnan(expectedDoubles[k])) EXPECT_TRUE(std::isnan(doubles[k])) << k;
    else EXPECT_EQ(memcmp(&doubles[k], &expectedDoubles[k], sizeof(double)), 0) << k << " " << doubles[k];
  }
}
