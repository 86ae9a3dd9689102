#pragma once
#include <vector>

// 0.54 - 0.46 cos(2 pi j / (n - 1)) for j = 0..n-1; n at least 2.
std::vector<float> hammingWindow(int n);

// Entry j (1..numCeps) is 1 + (L / 2) sin(pi j / L), or 1 when L <= 0; entry 0 is unused.
std::vector<float> lifterWeights(int cepLifter, int numCeps);

// Row m-1 (channels m = 1..M) holds cos(j pi / M (m - 0.5)) for the cepstra j = 1..numCeps.
std::vector<float> dctTable(int numCeps, int numChans);
