// Shows the box the game's error report should show for a message, so that
// a test can compare the two on the same display: reference_box CAPTION TEXT.
// Stays until it is closed.

#include <QApplication>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    if (argc != 3)
        return 2;
    const QString caption = QString::fromUtf8(argv[1]);
    const QString text = QString::fromUtf8(argv[2]);
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.exec();
    return 0;
}
