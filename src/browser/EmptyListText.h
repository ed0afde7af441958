#pragma once

#include "browser/NodeData.h"

#include <QString>

// What the sample list says, centred, when the node selects no samples: why,
// and where to look instead.
QString EmptyListText(const TNodeData& node);
