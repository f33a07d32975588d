// The yardstick for start-up and memory: a Qt window with one label and
// nothing else, the same size as the game's.

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("打ち込み"));
    label.setWindowTitle(QStringLiteral("bare window"));
    label.setAlignment(Qt::AlignCenter);
    label.setFixedSize(502, 502);
    label.show();
    return app.exec();
}
