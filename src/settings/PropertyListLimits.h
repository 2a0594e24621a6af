#pragma once

#include <QString>
#include <cstdint>

// What the property-list readers accept and the writer writes: one set of bounds, so that every
// file the writer makes reads again and every value a reader gives can be written back. Settings
// and profiles hold a few hundred values in two levels; these bounds leave ample room while
// keeping a hostile file from exhausting the stack (nesting), memory or time (values, and the size
// of the written form, counted with every repeat of a shared binary object).
struct PropertyListLimits {
    // Containers within containers, the outermost one included.
    static constexpr int maximumNesting = 512;
    // Values of every kind, containers included (dictionary keys are no values).
    static constexpr std::uint64_t maximumValues = 20000;
    // A settings file or profile, and the XML form the writer makes of what a reader gave.
    static constexpr std::int64_t maximumFileSize = 4 * 1024 * 1024;
    // Dates the XML form holds: four-digit years.
    static constexpr int earliestYear = 1;
    static constexpr int latestYear = 9999;

    // The bound a reader met, if any: a list past one is refused, or read only up to it.
    enum class Exceeded { nothing, nesting, values, size };
    // What the list does past the bound, to follow its subject: "is nested deeper than 512
    // levels", "has more than 20,000 values", "expands beyond 4 MiB". Empty for nothing.
    static QString exceededText(Exceeded exceeded);
};
