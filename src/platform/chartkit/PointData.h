#pragma once

#include "platform/chartkit/PointState.h"

#include <QString>
#include <memory>

namespace chartkit {

class Tooltip;

// A value copy of a point: its state, its label (empty: none) and its tooltip (shared).
struct PointData {
    PointState state;
    QString label;
    std::shared_ptr<Tooltip> tooltip;
};

} // namespace chartkit
