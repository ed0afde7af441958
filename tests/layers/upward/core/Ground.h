#pragma once

// The ground floor reaching up: the layer check must refuse this.
#include "app/Top.h"
