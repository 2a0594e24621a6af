/*
 * Gives each bound a reader can meet the phrase shown to the user; the static_asserts make a
 * change to a bound fail to compile until the matching phrase changes too.
 */
#include "settings/PropertyListLimits.h"

// The texts name the bounds as a user reads them.
static_assert(PropertyListLimits::maximumNesting == 512);
static_assert(PropertyListLimits::maximumValues == 20000);
static_assert(PropertyListLimits::maximumFileSize == 4 * 1024 * 1024);

QString PropertyListLimits::exceededText(Exceeded exceeded)
{
    switch (exceeded) {
    case Exceeded::nesting:
        return QStringLiteral("is nested deeper than 512 levels");
    case Exceeded::values:
        return QStringLiteral("has more than 20,000 values");
    case Exceeded::size:
        return QStringLiteral("expands beyond 4 MiB");
    case Exceeded::nothing:
        break;
    }
    return {};
}
