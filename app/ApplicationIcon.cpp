#include "app/ApplicationIcon.h"

#include <QPixmap>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

#include "app/resources/MAINICON.xpm"

void AddImage(QIcon& icon, QImage image)
{
    icon.addPixmap(QPixmap::fromImage(std::move(image)));
}

}  // namespace

// Read from the array compiled in, which takes none of the image readers' probing of formats
// and plugins that a file or resource would.
QImage MainIcon()
{
    return QImage(MAINICON);
}

QImage Enlarged(const QImage& image, int factor)
{
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const QImage source = image.convertToFormat(format);
    QImage large(source.width() * factor, source.height() * factor, format);
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(source.constScanLine(y));
        auto* out = reinterpret_cast<std::uint32_t*>(large.scanLine(y * factor));
        for (int x = 0; x < source.width(); ++x)
            for (int i = 0; i < factor; ++i)
                *out++ = in[x];
        for (int i = 1; i < factor; ++i)
            std::copy_n(large.constScanLine(y * factor), large.bytesPerLine(), large.scanLine(y * factor + i));
    }
    return large;
}

QIcon FirstWindowIcon()
{
    QIcon icon;
    AddImage(icon, MainIcon());
    return icon;
}

QIcon ApplicationIcon()
{
    const QImage small = MainIcon();
    QIcon icon;
    AddImage(icon, small);
    for (const int factor : {2, 4, 8})
        AddImage(icon, Enlarged(small, factor));
    return icon;
}
