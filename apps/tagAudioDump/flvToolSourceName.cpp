// The source name of the FLV reader's messages in tagAudioDump.
#include "flvimpl.h"

const char flvSourceName[] = "../flvimpl";
