#include "settings/FailedWriteText.h"

QString FailedWriteText::of(const QString& what, const QString& path, const QString& reason)
{
    QString why = reason.trimmed();
    // The reason is a clause of the sentence, which ends it.
    while (why.endsWith(u'.'))
        why.chop(1);
    if (why.isEmpty())
        return QStringLiteral("The %1 could not be written to %2.").arg(what, path);
    return QStringLiteral("The %1 could not be written to %2: %3.").arg(what, path, why);
}
