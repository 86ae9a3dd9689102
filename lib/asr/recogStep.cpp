/*
 * A function-local static string, made on first use, holds the step name that both functions
 * share.
 */
#include "recogStep.h"

#include <utility>

namespace {

std::string& stepUnderWay() {
  static std::string step;
  return step;
}

}  // namespace

void recogStepBegin(std::string step) { stepUnderWay() = std::move(step); }

const std::string& recogStepUnderWay() { return stepUnderWay(); }
