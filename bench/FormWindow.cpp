// The main window's form description alone, linked with Qt only: the same widgets, geometry,
// fonts and colours as the program's window, without the program's start-up around them. The
// yardstick between a minimal Qt window and the program. Given image files, it also takes
// them as its window icon, as the program takes its own: the first one as it is, the others
// at their sizes (the cost of the icon alone).
// Usage: form_window [ICON [LARGER_ICON...]]
#include "ui_Cel_Farh.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QIcon>
#include <QImageReader>

#include <cmath>

namespace {

// The fonts and the light palette that the program's window gives the form.
void SetPixelFont(QWidget* control, int pixels, bool bold)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    control->setFont(font);
}

// A caption wider than its box is narrowed by letter spacing, as in the program's window.
void FitCaption(QLabel* label)
{
    const QString caption = label->text();
    const qreal excess = QFontMetricsF(label->font()).horizontalAdvance(caption) - label->width();
    if (excess <= 0 || caption.size() < 2)
        return;
    QFont font = label->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, -std::ceil(excess / qreal(caption.size() - 1) * 20) / 20);
    label->setFont(font);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList icons = QApplication::arguments().mid(1);
    if (!icons.isEmpty()) {
        QIcon icon(icons.first());
        for (const QString& file : icons.mid(1))
            icon.addFile(file, QImageReader(file).size());
        QApplication::setWindowIcon(icon);
    }
    QWidget window;
    Ui::TForm1 form;
    form.setupUi(&window);
    for (QWidget* control : std::initializer_list<QWidget*>{form.Label4, form.Label5, form.Label2, form.Label3,
                                                            form.Label6, form.Edit1, form.Edit3})
        SetPixelFont(control, 19, true);
    SetPixelFont(form.Button1, 16, true);
    SetPixelFont(form.Button2, 19, false);
    const QColor face(0xF0, 0xF0, 0xF0);
    window.setPalette(QPalette(face, face));
    for (QLabel* label : {form.Label4, form.Label5, form.Label2, form.Label3, form.Label6})
        FitCaption(label);
    window.setWindowTitle(QStringLiteral("FORM"));
    window.show();
    return QApplication::exec();
}
