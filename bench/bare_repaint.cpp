// bare_repaint PERIOD_MS [PICTURE [bar]]
// The yardstick for the processor time of play: the least a Qt window does
// to show a shaken, magnified picture at the game's period. Each tick it
// stretches a 50x50 block a random few pixels past the top-left of a 500x500
// frame and asks for a repaint; the paint copies the frame to the window.
// With "bar" the picture is stretched once and stands still, and each tick
// only a bar the size of the word's time bar shrinks and changes colour: the
// least a window does that shows anything new at every tick, as the calm
// look must.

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
    BareRepaint(int period, const QImage &picture, bool barOnly)
        : barOnly_(barOnly), block_(picture.isNull() ? QImage() : picture.copy(0, 0, 50, 50).convertToFormat(QImage::Format_RGB32))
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
        if (barOnly) {
            QPainter(&frame_).drawImage(QRect(0, 0, 500, 500), block_);
            connect(&timer_, &QTimer::timeout, this, [this] {
                // 175 pixels wide, 5 fewer every two ticks, pink to blue.
                const int step = ticks_++ % 70;
                QPainter painter(&frame_);
                // The picture back under the bar, then the bar.
                painter.drawImage(bar, block_, QRect(bar.x() / 10, bar.y() / 10, 18, 1));
                painter.fillRect(QRect(bar.x(), bar.y(), 175 - step * 5 / 2, bar.height()),
                                 QColor(255 - step * 3, 0, 128 + step));
                painter.end();
                update(bar);
            });
            timer_.start(period);
            return;
        }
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
    void paintEvent(QPaintEvent *event) override
    {
        if (barOnly_)
            QPainter(this).drawImage(event->rect(), frame_, event->rect());
        else
            QPainter(this).drawImage(0, 0, frame_);
    }

private:
    // Where the game draws the word's time bar.
    static constexpr QRect bar{164, 351, 175, 10};
    bool barOnly_;
    int ticks_ = 0;
    QImage block_;
    QImage frame_{500, 500, QImage::Format_RGB32};
    QTimer timer_;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int period = argc > 1 ? std::max(1, atoi(argv[1])) : 25;
    const bool barOnly = argc > 3 && QByteArray(argv[3]) == "bar";
    BareRepaint window(period, argc > 2 ? QImage(QString::fromLocal8Bit(argv[2])) : QImage(), barOnly);
    window.show();
    return app.exec();
}
