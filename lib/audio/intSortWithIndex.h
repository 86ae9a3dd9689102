#pragma once

// Sorts values[left..right] ascending in place (first element as pivot), applying every
// exchange to index as well; the order of ties follows the exchanges.
void quickSortWithIndex(int* values, int left, int right, int* index);
// Copies the n values into sorted, fills index with 0 .. n-1 and sorts both by value;
// values itself is left unchanged.
void sortWithIndex(const int* values, int n, int* sorted, int* index);
