#pragma once
#include <string>

// The step of the speechScorer run under way, for the message when memory runs out. Each step
// names itself as it starts and the name stays until the next one starts, so it survives the
// unwinding that carries std::bad_alloc up to main.
void recogStepBegin(std::string step);
const std::string& recogStepUnderWay();
