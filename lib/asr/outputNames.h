#pragma once
#include "recogParam.h"

// Fatal when outputXmlFile names, within outputDir, one of the files the run writes there under a
// fixed name: one would overwrite the other.
void checkXmlFileNameIsFree(const recogParam& param);
