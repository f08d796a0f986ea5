#include "app/ApplicationIcon.h"

#include <QIconEngine>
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

namespace {

// MAINICON and its enlargements as Qt's own engine holds them.
QIcon WholeIcon()
{
    const QImage small = MainIcon();
    QIcon icon;
    AddImage(icon, small);
    for (const int factor : {2, 4, 8})
        AddImage(icon, Enlarged(small, factor));
    return icon;
}

// The whole icon, made afresh each time it is asked for a size and let go at once: the
// application keeps its icon for every window it may make later, and held whole it would
// keep a third of a megabyte of pixels that a window manager already has.
class EnlargedIconEngine final : public QIconEngine {
    static QList<QSize> Sizes() { return {QSize(32, 32), QSize(64, 64), QSize(128, 128), QSize(256, 256)}; }

public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        WholeIcon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return WholeIcon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // A size it has, each of which the window manager's property takes, is made alone.
        if (mode == QIcon::Normal && Sizes().contains(size))
            return QPixmap::fromImage(Enlarged(MainIcon(), size.width() / 32));
        return WholeIcon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // The toolkit asks in logical pixels from 6.8 on, in device pixels before.
        const QSize logical = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0) ? size : size / scale;
        return WholeIcon().pixmap(logical, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return Sizes(); }
    QString key() const override { return QStringLiteral("MAINICON enlarged"); }
    QIconEngine* clone() const override { return new EnlargedIconEngine; }
};

}  // namespace

QIcon ApplicationIcon()
{
    return QIcon(new EnlargedIconEngine);
}
