#pragma once
// Tables of hostile and broken inputs for the programs: each row makes its input in a scratch
// folder, runs the program there and bounds its status, console, CPU time and memory.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "testSupport.h"

namespace testsupport {

// What a row hands to the program: the arguments after its name, and where its standard output
// goes (empty: captured, and searched for the message).
struct HostileRun {
  std::vector<std::string> args;
  std::string stdoutPath;
};

// The program runs in work, with its temporary folder at work/temp (made before make runs).
struct HostileRow {
  std::string name;  // letters, digits and underscores: the test's name
  std::function<HostileRun(const ScratchDir& work)> make;
  int status;
  std::string message;  // a fragment of standard output and error together
  double cpuSeconds;    // the child's CPU time (user and system) at most; it is killed at twice this
  long maxPeakKb = 0;   // the child's peak resident memory at most; 0: no bound
  std::function<void(const ScratchDir& work)> after = nullptr;  // checks of the files left, if any
  long addressSpaceKb = 0;  // the child's address space at most, so that memory runs out; 0: no limit
  long fileSizeBytes = 0;   // the child's files at most this long, so that writes fail as on a full disk; 0: no limit
  // The run's wall-clock time at most, for a fault that was a wait, which costs no CPU time; 0: only
  // kHangGuardSeconds.
  double waitSeconds = 0;
};

// CPU time of a run whose fault was a blow-up or a busy hang: far below what the fault cost, far
// above what a refusal at the start takes. A loaded machine stretches it far less than the wall
// clock. The sanitizers slow a run several times over.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kPromptSeconds = 5;
#else
constexpr double kPromptSeconds = 0.8;
#endif
// Peak memory of a run refused before its input is decoded or copied: far below what the blow-ups
// took.
constexpr long kSmallPeakKb = 100 * 1024;
// Wall-clock time of a run whose fault was a wait (on a FIFO): far above a refusal on a loaded
// machine, far below the hang guard.
constexpr double kWaitSeconds = 15;
// Wall-clock time after which every run is killed, so that a hang cannot stall the suite. As a
// row's CPU time: no bound that matters.
constexpr double kHangGuardSeconds = 60;

// Runs program on the row's input in a fresh scratch folder and checks the row.
void expectHostileRow(const std::string& program, const HostileRow& row);

// The row's name stands for the row in test names and messages.
void PrintTo(const HostileRow& row, std::ostream* os);

// The row's name, for the names of parameterised tests.
struct HostileRowName {
  template <class Info>
  std::string operator()(const Info& info) const {
    return info.param.name;
  }
};

// Makes a FIFO with mkfifo at work/name, then hands on run.
HostileRun withFifo(const ScratchDir& work, const std::string& name, HostileRun run);
// Makes a symbolic link at work/name to target, then hands on run.
HostileRun withSymlink(const ScratchDir& work, const std::string& name, const std::string& target, HostileRun run);

// An A-law copy, made by sox at work/name, of the example recording examples/words/read_eight_two.wav;
// its path.
std::string makeAlawCopy(const ScratchDir& work, const std::string& name);

}  // namespace testsupport
