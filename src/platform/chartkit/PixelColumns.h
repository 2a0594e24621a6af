#pragma once

#include "platform/chartkit/ChunkedArray.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace chartkit::detail {

// Which points of a series fall in each pixel column, for X values that ascend: then every
// column's points are one run of indices, found by a search per column instead of placing every
// point. The dense painters keep these between frames, with a copy of the X values they were
// found for (a copy shares the storage, and a writer clones what a copy shares, so a changed
// value shows as changed storage).
struct PixelColumns {
    ChunkedArray<double> xs; // the X values last looked at
    bool ascending = false; // whether they ascend and are all finite

    // Takes `values` as the ones to look at; true when they are not the ones last looked at.
    bool look(const ChunkedArray<double>& values)
    {
        if (xs.sharesStorageWith(values))
            return false;
        xs = values;
        ascending = ascendingFinite(values);
        return true;
    }

    static bool ascendingFinite(const ChunkedArray<double>& values)
    {
        double previous = -INFINITY;
        for (std::size_t k = 0; k < values.chunkCount(); ++k)
            for (double v : values.chunk(k)) {
                // Also false for NaN.
                if (!(v >= previous) || !std::isfinite(v))
                    return false;
                previous = v;
            }
        return true;
    }

    // For columns first .. last (column(x) must not decrease as x grows): starts[k] is the first
    // index among lo .. hi - 1 whose column is first + k or more (hi when there is none), for
    // k = 0 .. last - first + 1, so column first + k holds indices starts[k] .. starts[k + 1] - 1.
    template <typename Column>
    static void starts(const ChunkedArray<double>& xs, std::size_t lo, std::size_t hi, long first, long last,
        Column&& column, std::vector<std::size_t>& out)
    {
        out.assign(static_cast<std::size_t>(last - first + 2), hi);
        std::size_t from = lo;
        for (long b = first; b <= last + 1; ++b) {
            // Binary search for the first index in from .. hi - 1 with column >= b.
            std::size_t a = from, z = hi;
            while (a < z) {
                const std::size_t m = a + (z - a) / 2;
                if (column(xs[m]) < b)
                    a = m + 1;
                else
                    z = m;
            }
            out[static_cast<std::size_t>(b - first)] = a;
            from = a;
        }
    }
};

} // namespace chartkit::detail
