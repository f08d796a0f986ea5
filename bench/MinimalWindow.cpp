// The smallest Qt Widgets window with the program's kinds of controls, two line edits and two
// buttons, in the toolkit's own fonts and colours: the yardstick for start-up, memory and idle
// use.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    QLineEdit input(&window);
    input.setGeometry(24, 40, 200, 28);
    QLineEdit output(&window);
    output.setGeometry(24, 120, 436, 28);
    QPushButton count(QStringLiteral("OK"), &window);
    count.setGeometry(248, 40, 100, 28);
    QPushButton close(QStringLiteral("X"), &window);
    close.setGeometry(360, 240, 100, 28);
    window.setWindowTitle(QStringLiteral("MINIMAL"));
    window.resize(484, 299);
    window.show();
    return QApplication::exec();
}
