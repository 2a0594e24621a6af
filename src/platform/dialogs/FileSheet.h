#pragma once

#include <QFileDialog>
#include <QString>
#include <functional>
#include <optional>

// The file choosers of the program: window-modal sheets, opened with open() so the caller returns
// at once, and deleted once closed. Each starts in the folder of the last file chosen, or in the
// user's documents folder (home when there is none), never in the working directory.
class FileSheet {
public:
    using Chosen = std::function<void(std::optional<QString> path)>;

    // A chooser on `window` titled `title` for files matching `nameFilter`: an existing file for
    // QFileDialog::AcceptOpen, any name for QFileDialog::AcceptSave, where `defaultSuffix` (when
    // not empty) is added to a name that does not end in it, before an existing file is replaced.
    static QFileDialog* make(QWidget* window, const QString& title, QFileDialog::AcceptMode mode,
        const QString& nameFilter, const QString& defaultSuffix = {});

    // Opens `panel`; `done` gets the chosen path, or nothing when the user cancels. It runs while
    // the panel still exists, so it may read the panel's other controls.
    static void open(QFileDialog* panel, Chosen done);

    // Where the next chooser starts.
    static QString startFolder();
};
