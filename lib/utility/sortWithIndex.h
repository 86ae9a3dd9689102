#pragma once
#include <vector>

// Quicksort (first element as pivot, Hoare partition) of values[first..last], carrying the
// companion indexes along. Not stable: the order of ties follows the partition steps.
void floatQuickSortWithIndex(std::vector<float>& values, int first, int last, std::vector<int>& indexes);
// Fills an empty values list from source and an empty indexes list with 0..n-1, then sorts.
void floatVecSortWithIndex(const std::vector<float>& source, std::vector<float>& values,
                           std::vector<int>& indexes);
