/*
 * Builds the title in steps: convert the path's characters, take the file name, cut it, then fix
 * its case.
 */
#include "app/ApplicationTitle.h"

#include <algorithm>

QString FileNameOf(const QString& path, QStringView separators)
{
    qsizetype last = -1;
    for (const QChar separator : separators)
        last = std::max(last, path.lastIndexOf(separator));
    return path.mid(last + 1);
}

QString TitleFromPath(const QString& path, QStringView separators)
{
    QString name = FileNameOf(path, separators);
    const qsizetype stop = name.indexOf(u'.');
    if (stop >= 0)
        name.truncate(stop);
    // A name such as ".bin" is cut to nothing, and at(0) below needs a character.
    if (name.isEmpty())
        return name;
    // A surrogate pair counts as one first character.
    const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(first) + name.mid(first).toLower();
}

QString ApplicationTitle(const QString& executablePath)
{
    return TitleFromPath(ToTitleCharacterSet(executablePath), FolderSeparators());
}
