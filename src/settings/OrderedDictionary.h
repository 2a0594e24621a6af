#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

// A property-list dictionary written with its keys in the order given (a QVariantMap sorts them).
struct OrderedDictionary {
    std::vector<std::pair<QString, QVariant>> entries;

    void insert(QString key, QVariant value) { entries.emplace_back(std::move(key), std::move(value)); }
};

Q_DECLARE_METATYPE(OrderedDictionary)
