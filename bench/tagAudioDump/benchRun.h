#pragma once
#include <string>
#include <vector>

// Runs the command with its standard output in outPath (or inherited when empty); its exit
// status, -1 when it did not run or did not exit.
int run(const std::vector<std::string>& argv, const std::string& outPath = "");
