// The source name of the FLV reader's messages in speechScorer and the library's tests.
// tagAudioDump links its own definition, which keeps this one out of its link.
#include "flvimpl.h"

const char flvSourceName[] = "lib\\flvimpl";
