#pragma once

#include "platform/chartkit/ChunkedArray.h"
#include "platform/chartkit/PointState.h"

#include <QString>
#include <map>
#include <memory>

namespace chartkit {
class Tooltip;
}

namespace chartkit::detail {

// The points of a line, column or bubble series: states in copy-on-write chunks, labels and
// tooltips (rare) in shared maps replaced on change. Copying is cheap.
struct PointStore {
    static constexpr std::size_t chunkSize = 4096;

    ChunkedArray<PointState> states;
    std::shared_ptr<const std::map<std::size_t, QString>> labels;
    std::shared_ptr<const std::map<std::size_t, std::shared_ptr<Tooltip>>> tooltips;
};

} // namespace chartkit::detail
