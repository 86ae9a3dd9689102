#include "speechScorer.h"

#include <exception>
#include <iostream>
#include <new>

#include "commandLine.h"
#include "fatalError.h"
#include "mlf.h"
#include "recogParam.h"
#include "recogStep.h"
#include "recogTask.h"
#include "report.h"
#include "standardStreams.h"

namespace {

constexpr int kStatusUsage = 1;
constexpr int kStatusFatal = 2;
constexpr int kStatusTextTooLong = -1;

}  // namespace

int runSpeechScorer(int argc, char** argv, int maxArgs) {
  int argCount = argc - 1;
  if (argCount < 1 || argCount > maxArgs) {
    printArgumentCountError(argCount, argc > 0 ? argv[0] : "speechScorer", maxArgs);
    return kStatusUsage;
  }
  recogTaskClass task;
  recogParam param;
  mlfClass result;
  try {
    recogStepBegin(std::string("reading the parameter file ") + argv[1]);
    task.recogParamRead(argv[1], param);
    if (!applyArgumentOverrides(argc, argv, param)) return kStatusTextTooLong;
    task.recogWaveFile(param, result);
  } catch (const FatalError& e) {
    result.m_errorMessage = e.what();
    result.m_error = 1;
  } catch (const std::bad_alloc&) {
    // What ran out was freed on the way here, so the message can still be printed.
    std::cout << "Error: out of memory while " << recogStepUnderWay() << '\n';
    flushStandardOutput();
    return kStatusFatal;
  } catch (const std::exception& e) {
    std::cout << "Error: " << e.what() << '\n';
    flushStandardOutput();
    return kStatusFatal;
  }
  // A fatal error is a failure: it ends with its own status, not with the success of a report.
  if (result.m_error > 0) {
    // Not through std::endl: a failed flush must keep its reason for the closing message.
    std::cout << result.m_errorMessage << '\n';
    flushStandardOutput();
    return kStatusFatal;
  }
  printReport(result);
  return 0;
}
