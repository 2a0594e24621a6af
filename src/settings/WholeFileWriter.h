#pragma once

#include "settings/FileResult.h"

#include <QByteArray>
#include <QString>

// Writes whole files atomically: the target is replaced only when every byte reached the disk, and
// is left as it was otherwise. The path is followed once, as the kernel would follow it; after that
// check no call follows a link: the bytes go into a new file beside the target, which then takes
// the target's name, replacing a link planted there meanwhile instead of writing through it.
class WholeFileWriter {
public:
    static FileResult write(const QString& path, const QByteArray& bytes);

    // Called after the path was checked and before the new file is made, with the name it will
    // replace; tests plant there what another user could. Null: nothing is called.
    using AfterCheck = void (*)(const QString& target);
    static void setAfterCheck(AfterCheck call);
};
