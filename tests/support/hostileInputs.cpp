/*
 * Runs one hostile row. The row makes its input in a fresh scratch folder, and the program then
 * runs there with its temporary folder at work/temp and with the row's time, memory and file-size
 * limits. gtest assertions check the result. withFifo and withSymlink make special files before
 * handing a run on.
 */
#include "hostileInputs.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "mediaTools.h"

namespace testsupport {

void expectHostileRow(const std::string& program, const HostileRow& row) {
  ScratchDir work;
  std::string temp = work.file("temp");
  if (mkdir(temp.c_str(), 0700) != 0) throw std::runtime_error("mkdir failed: " + temp);
  HostileRun run = row.make(work);
  // The temporary folder is redirected only after make, so make itself runs with the test's own
  // environment.
  EnvGuard env;
  env.redirectTemp(temp);
  ProcessOptions options;
  options.workDir = work.path();
  options.stdoutPath = run.stdoutPath;
  // A row without its own wait gets the hang guard; a waitSeconds of 0.5 means a wall-clock kill
  // at 0.5 s.
  options.timeoutSeconds = row.waitSeconds > 0 ? row.waitSeconds : kHangGuardSeconds;
  // Late enough that a blow-up shows in the peak memory too, soon enough that it cannot fill the machine.
  options.cpuSeconds = 2 * row.cpuSeconds;
  options.addressSpaceKb = row.addressSpaceKb;
  options.fileSizeBytes = row.fileSizeBytes;
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), run.args.begin(), run.args.end());
  ProcessResult result = runProcess(argv, options);
  std::string console = result.out + result.err;
  // ASSERT returns at once on a timeout, so the other checks and after never see a killed child.
  ASSERT_FALSE(result.timedOut) << row.name << " still ran after " << options.timeoutSeconds << " s\n" << console;
  // The CPU limit kills only at twice the bound, so a child that runs past its bound is still
  // reported here.
  EXPECT_LE(result.cpuSeconds, row.cpuSeconds) << "CPU time over its bound";
  EXPECT_EQ(result.status, row.status) << console;
  // Output and error are searched together, and an empty message matches any console.
  EXPECT_NE(console.find(row.message), std::string::npos) << "wanted: " << row.message << "\ngot:\n" << console;
  if (row.maxPeakKb > 0) {
    EXPECT_LE(result.peakKb, row.maxPeakKb) << "peak memory over its bound";
  }
  if (row.after) row.after(work);
}

void PrintTo(const HostileRow& row, std::ostream* os) { *os << row.name; }

HostileRun withFifo(const ScratchDir& work, const std::string& name, HostileRun run) {
  std::string path = work.file(name);
  if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed: " + path);
  return run;
}

HostileRun withSymlink(const ScratchDir& work, const std::string& name, const std::string& target, HostileRun run) {
  std::string path = work.file(name);
  if (symlink(target.c_str(), path.c_str()) != 0) throw std::runtime_error("symlink failed: " + path);
  return run;
}

std::string makeAlawCopy(const ScratchDir& work, const std::string& name) {
  std::string path = work.file(name);
  runOrThrow({"sox", projectRoot() + "/examples/words/read_eight_two.wav", "-e", "a-law", path});
  return path;
}

}  // namespace testsupport
