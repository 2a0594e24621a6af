#pragma once

#include <QObject>
#include <QString>
#include <gtest/gtest.h>

// The descendant of `root` with the object name `name`; the test fails when there is none.
template <typename Widget> Widget* childNamed(const QObject* root, const char* name)
{
    Widget* widget = root ? root->findChild<Widget*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(widget, nullptr) << "no " << name;
    return widget;
}
