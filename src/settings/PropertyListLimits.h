#pragma once

#include <cstdint>

// What the property-list readers accept. Settings and profiles hold a few hundred values in two
// levels; these bounds leave ample room while keeping a hostile file from exhausting the stack
// (nesting) or memory (values, counted with every repeat of a shared binary object).
struct PropertyListLimits {
    static constexpr int maximumNesting = 512;
    static constexpr std::uint64_t maximumValues = 20000;
};
