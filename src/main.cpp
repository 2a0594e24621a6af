#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwell"));
    QLabel window(QStringLiteral("Tarnwell"));
    window.resize(640, 400);
    window.show();
    return QApplication::exec();
}
