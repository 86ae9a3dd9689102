#pragma once

// The candidates kept per frame and the arena length of the search, from the largest successor
// count of the net; keyword mode (comparisonMode 3) keeps more. The number is raised to
// minCandidateNum, then capped by maxCandidateNum; a negative maxCandidateNum counts as 0; an
// arena of more than INT_MAX slots is fatal.
void candidateNumbers(int maxSuccessorNum, int minCandidateNum, int maxCandidateNum, int comparisonMode,
                      int* candidateNum, int* arenaLen);
