#pragma once

#include "rex/RexLoop.h"

// Reads a REX2 container (.rx2): nested CAT chunks holding HEAD, CREI, GLOB, SINF,
// SLCE and the compressed audio in SDAT.
TRexLoop ReadRex2Loop(TRexBytes file);
