#include "app/ApplicationTitle.h"

QStringView FolderSeparators()
{
    return u"/";
}

QString ToTitleCharacterSet(const QString& path)
{
    return path;  // one character set for every name
}
