#pragma once

// Hot loops get a clone for x86-64-v3 (AVX2) beside the default one, chosen at load time. With
// -ffp-contract=off the clones compute the same bits.
#if defined(__x86_64__)
#define VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define VECTOR_CLONES
#endif
