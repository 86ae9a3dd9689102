#pragma once
// Benchmarks of the tool's older utility functions: the folder listing against find over a tree
// of about 50000 entries, the pitch searches and the hole removal.
#include <map>
#include <string>

// Builds the folder tree under cacheDir once.
void prepareOldUtilityCases(const std::string& cacheDir);

// Prints the time of the folder listing over the time of find (the goal is at most 2), from the
// seconds per iteration of each benchmark by name.
void printFindRatio(const std::map<std::string, double>& seconds);
