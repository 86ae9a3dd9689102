#pragma once

// Fills dst[0 .. dstLen-1] by linear interpolation of src at the positions i * srcRate / dstRate;
// the first and last samples are copied. The caller keeps the positions inside src:
// dstLen <= floor((srcLen - 1) * dstRate / srcRate) + 1. Writes nothing when srcLen or dstLen
// is below 1. When dstRate <= srcRate, dst may be src: sample i reads only positions from i on.
void linearResample(const int* src, int srcLen, int srcRate, int dstRate, int* dst, int dstLen);
