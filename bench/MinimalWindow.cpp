// The smallest Qt Widgets window program: the yardstick for start-up, memory and idle use.
#include <QApplication>
#include <QLineEdit>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLineEdit window;
    window.setWindowTitle(QStringLiteral("MINIMAL"));
    window.resize(484, 299);
    window.show();
    return QApplication::exec();
}
