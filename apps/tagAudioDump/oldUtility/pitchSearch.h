#pragma once
// Matching a pitch vector (query) against a reference by stretching it over a range of ratios,
// and by shifting a vector along a longer one. A distance of 1e10 stands for none.

namespace oldUtility {

// For each of the steps ratios from lowest to highest (the lowest alone when steps is 1), the
// query stretched to L = trunc(n * ratio) values is printed ("i = <step>" and "newPitch = ..."),
// shifted by its median (method 1) or mean (method 2) difference to the reference, and compared
// with the reference's first L values: distances[step] is the bounded distance (bound
// L * boundPerValue) divided by L, shifts[step] the shift. The search stops at an L longer than
// the reference or not finite; a step with L below 1 keeps 1e10. distances needs steps values,
// shifts as many, work1 and work2 refLength each. Returns the smallest distance and its step
// (1e10 and -1 when no step was counted). Another method is fatal.
double pitchShiftSearch(const double* query, int n, const double* reference, int refLength, double lowest,
                        double highest, int steps, int method, double* distances, double* shifts, double* work1,
                        double* work2, int& bestStep, double boundPerValue);

// The same without shift, bound or printing: distances[step] is the distance of the stretched
// query to the reference divided by L. work holds refLength values.
double pitchStretchSearch(const double* query, int n, const double* reference, int refLength, double lowest,
                          double highest, int steps, int method, double* distances, double* work, int& bestStep);

// Slides the shorter of a and b along the longer one; at each position the shorter is shifted
// by the median (method 1) or mean (method 2) difference, and the smallest total distance wins
// (the first of equals). Either length 0: 1e10, with shift 1e10 and position -1, as when no
// distance is below 1e10. Another method is fatal.
double bestShiftSearch(const double* a, int na, const double* b, int nb, int method, double& bestShift,
                       int& bestPosition);

}  // namespace oldUtility
