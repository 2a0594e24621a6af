#pragma once

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

// The descendant of `root` with the object name `name`; the test fails when there is none.
template <typename Widget> Widget* childNamed(const QObject* root, const char* name)
{
    Widget* widget = root ? root->findChild<Widget*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(widget, nullptr) << "no " << name;
    return widget;
}

// The shown top-level window of type `Dialog` (a message box, a sheet), or null.
template <class Dialog> Dialog* shownDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// The labels of `box` that hold `text`: for each, whether it shows the text as plain text.
inline std::vector<bool> plainLabelsHolding(QMessageBox* box, const QString& text)
{
    std::vector<bool> plain;
    for (QLabel* label : box->findChildren<QLabel*>()) {
        if (label->text().contains(text))
            plain.push_back(label->textFormat() == Qt::PlainText);
    }
    return plain;
}
