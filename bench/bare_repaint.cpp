// bare_repaint PERIOD_MS [PICTURE]
// The yardstick for the processor time of play: the least a Qt window does
// to show a shaken, magnified picture at the game's period. Each tick it
// stretches a 50x50 block a random few pixels past the top-left of a 500x500
// frame and asks for a repaint; the paint copies the frame to the window.

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace {

class BareRepaint : public QWidget {
public:
    BareRepaint(int period, const QImage &picture)
        : block_(picture.isNull() ? QImage() : picture.copy(0, 0, 50, 50).convertToFormat(QImage::Format_RGB32))
    {
        if (block_.isNull()) {
            block_ = QImage(50, 50, QImage::Format_RGB32);
            for (int y = 0; y < 50; ++y)
                for (int x = 0; x < 50; ++x)
                    block_.setPixel(x, y, qRgb(x * 5, y * 5, (x + y) * 2));
        }
        frame_.fill(Qt::black);
        setWindowTitle(QStringLiteral("bare repaint loop"));
        setFixedSize(502, 502);
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const int a = QRandomGenerator::global()->bounded(10);
            QPainter painter(&frame_);
            painter.drawImage(QRect(-a, -a, 500 + a, 500 + a), block_);
            painter.end();
            update();
        });
        timer_.start(period);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).drawImage(0, 0, frame_); }

private:
    QImage block_;
    QImage frame_{500, 500, QImage::Format_RGB32};
    QTimer timer_;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int period = argc > 1 ? std::max(1, atoi(argv[1])) : 25;
    BareRepaint window(period, argc > 2 ? QImage(QString::fromLocal8Bit(argv[2])) : QImage());
    window.show();
    return app.exec();
}
