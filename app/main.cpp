#include "app/error_report.h"
#include "app/unit1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The game takes no arguments: Qt sees none of the command line either.
    int qtArgc = argc > 0 ? 1 : 0;
    char *qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    QApplication app(qtArgc, qtArgv);
    ErrorReport::setApplicationTitle(QStringLiteral("打ち込み"));
    TForm1 form;
    form.show();
    return app.exec();
}
