#pragma once

#include "rex/RexLoop.h"

// Reads the AIFF-based loop files: REX1 (.rex, APPL signature "REX ") and ReCycle
// documents (.rcy, APPL signature "ReCy"), both with plain big-endian PCM in SSND.
TRexLoop ReadAiffRexLoop(TRexBytes file);
