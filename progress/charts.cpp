#include "progress/charts.h"

#include "game/files.h"
#include "progress/summary.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>
#include <optional>

namespace {

// More points than a chart is wide only cost time: past this, a point
// stands for the mean of a run of games.
constexpr size_t maxPoints = 1000;
constexpr size_t averageOf = 10;

// The plot areas' background is theirs alone, so that the tests find the
// plot area in a saved picture, and in it the averages by their colours.
const QColor plotBackground(247, 247, 240);
const QColor speedAverageColour(8, 81, 156);
const QColor accuracyAverageColour(217, 72, 1);
const QColor speedColour(158, 202, 225);
const QColor accuracyColour(253, 174, 107);
const QColor scoreColour(35, 139, 69);
const QColor levelColour(106, 81, 163);

const QString speedTitle = QStringLiteral("速さと正確さ");
const QString scoreTitle = QStringLiteral("スコアと到達レベル");

QString number(double value)
{
    return QString::number(std::lround(value));
}

// 1, 2 or 5 times a power of ten, for about `ticks` steps over `span`.
double niceStep(double span, int ticks)
{
    const double raw = std::max(span / ticks, 1.0);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0})
        if (raw <= m * power)
            return m * power;
    return 10 * power;
}

// Ticks every `step` from `anchor`. Labels are printed from doubles: "%d"
// would take a score past 2^31 for a negative one.
QValueAxis *valueAxis(const QString &title, double low, double high, double anchor, double step)
{
    auto *axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setRange(low, high);
    axis->setLabelFormat(QStringLiteral("%.0f"));
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(anchor);
    axis->setTickInterval(step);
    return axis;
}

// Ticks every `step` from 0; the top leaves room for a marker on it.
QValueAxis *boundedAxis(const QString &title, double top, double step)
{
    return valueAxis(title, 0, top * 1.06, 0, step);
}

// Games counted from 1, ticks on whole games.
QValueAxis *gamesAxis(size_t games)
{
    return valueAxis(QStringLiteral("ゲーム（古い順）"), 0.5, static_cast<double>(games) + 0.5, 1,
                     niceStep(static_cast<double>(games), 8));
}

// An axis from 0 that holds every value with a little room, its top on a
// tick of a round step.
QValueAxis *roundAxis(const QString &title, const std::vector<ChartPoint> &points, double least)
{
    double top = least;
    for (const ChartPoint &p : points)
        top = std::max(top, p.value);
    const double step = niceStep(top * 1.1, 5);
    return valueAxis(title, 0, std::ceil(top * 1.1 / step) * step, 0, step);
}

template <typename Series>
Series *series(const QString &name, const QColor &colour, const std::vector<ChartPoint> &points)
{
    auto *s = new Series;
    s->setName(name);
    s->setColor(colour);
    QList<QPointF> list;
    list.reserve(static_cast<qsizetype>(points.size()));
    for (const ChartPoint &p : points)
        list.append(QPointF(p.game, p.value));
    s->replace(list);
    return s;
}

QScatterSeries *dots(const QString &name, const QColor &colour, const std::vector<ChartPoint> &points)
{
    auto *s = series<QScatterSeries>(name, colour, points);
    s->setMarkerSize(points.size() > 200 ? 4 : 7);
    s->setBorderColor(colour);
    return s;
}

QLineSeries *line(const QString &name, const QColor &colour, const std::vector<ChartPoint> &points)
{
    auto *s = series<QLineSeries>(name, colour, points);
    QPen pen(colour, 2.5);
    s->setPen(pen);
    // A single game's average is a point, which a line alone would not show.
    s->setPointsVisible(points.size() == 1);
    return s;
}

QChart *newChart(const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setPlotAreaBackgroundBrush(plotBackground);
    chart->setPlotAreaBackgroundVisible(true);
    chart->setMargins(QMargins(6, 6, 6, 6));
    return chart;
}

void attach(QChart *chart, QAbstractSeries *s, QAbstractAxis *x, QAbstractAxis *y)
{
    chart->addSeries(s);
    s->attachAxis(x);
    s->attachAxis(y);
}

QString perGame(size_t run)
{
    return run == 1 ? QStringLiteral("1 ゲームごと") : QStringLiteral("%1 ゲームごとの平均").arg(run);
}

// Keys a second beside keys a minute: the figure typists compare.
QString speedAndAccuracy(const std::optional<double> &keysPerMinute, const std::optional<double> &right)
{
    QString text;
    if (keysPerMinute)
        text += QStringLiteral("、%1 キー/分（%2 キー/秒）")
                    .arg(number(*keysPerMinute), QString::number(*keysPerMinute / 60.0, 'f', 1));
    if (right)
        text += QStringLiteral("、正確さ %1%").arg(number(*right));
    return text;
}

// A game's or an average's figures in words, those it has.
QString figures(const std::optional<double> &keysPerMinute, const std::optional<double> &right)
{
    QStringList out;
    if (keysPerMinute)
        out << QStringLiteral("%1 キー/分").arg(number(*keysPerMinute));
    if (right)
        out << QStringLiteral("正確さ %1%").arg(number(*right));
    return out.join(QStringLiteral("、"));
}

// What a screen reader says of the speed chart: the last game and the
// average line's end, which the dots only show.
QString speedDescription(const std::vector<std::optional<double>> &speed,
                         const std::vector<std::optional<double>> &right)
{
    if (speed.empty())
        return speedTitle + QStringLiteral("：まだゲームがありません");
    QString text = speedTitle + QStringLiteral("：%1 ゲーム").arg(speed.size());
    if (const QString last = figures(speed.back(), right.back()); !last.isEmpty())
        text += QStringLiteral("、最新のゲーム ") + last;
    const QString average = figures(movingAverage(speed, averageOf).back(), movingAverage(right, averageOf).back());
    if (!average.isEmpty())
        text += QStringLiteral("、直近 %1 ゲームの平均 ").arg(averageOf) + average;
    return text;
}

QString scoreDescription(const std::vector<PlayedGame> &games)
{
    const PlayedGame *best = bestGame(games);
    if (!best)
        return scoreTitle + QStringLiteral("：まだゲームがありません");
    return scoreTitle
        + QStringLiteral("：%1 ゲーム、最新のゲーム スコア %2、レベル %3、最高スコア %4（レベル %5）")
              .arg(games.size())
              .arg(games.back().score)
              .arg(games.back().level)
              .arg(best->score)
              .arg(best->level);
}

// The family Qt names, then the generic one that every viewer has.
QString withGenericFamily(const QString &family)
{
    for (const char *generic : {"sans-serif", "serif", "monospace"})
        if (family.endsWith(QLatin1String(generic)))
            return family;
    return QStringLiteral("'%1', sans-serif").arg(family);
}

QXmlStreamAttributes withGenericFamilies(const QXmlStreamAttributes &attributes)
{
    QXmlStreamAttributes out;
    for (const QXmlStreamAttribute &a : attributes)
        out.append(a.qualifiedName().toString(), a.qualifiedName() == QLatin1String("font-family")
                                                     ? withGenericFamily(a.value().toString())
                                                     : a.value().toString());
    return out;
}

// Whether two text elements are runs of one line: all alike but where they start.
bool sameLine(const QXmlStreamAttributes &a, const QXmlStreamAttributes &b)
{
    const auto but = [](const QXmlStreamAttributes &attributes) {
        QStringList kept;
        for (const QXmlStreamAttribute &x : attributes)
            if (x.qualifiedName() != QLatin1String("x"))
                kept << x.qualifiedName().toString() + '=' + x.value().toString();
        return kept;
    };
    return but(a) == but(b);
}

// The generator writes a text element for each run of one script, placed
// by Qt's own fonts: a viewer with other fonts leaves gaps between them,
// or overlaps them. Each line becomes one element from its first run's
// place, in a family list that ends in one every viewer has.
QByteArray forViewers(const QByteArray &svg)
{
    QXmlStreamReader in(svg);
    in.setNamespaceProcessing(false);
    QByteArray bytes;
    QXmlStreamWriter out(&bytes);
    std::optional<QXmlStreamAttributes> line;
    QString text, gap;
    const auto endLine = [&] {
        if (line) {
            out.writeStartElement(QStringLiteral("text"));
            out.writeAttributes(*line);
            out.writeCharacters(text);
            out.writeEndElement();
            line.reset();
        }
        out.writeCharacters(gap);
        gap.clear();
    };
    while (!in.atEnd()) {
        in.readNext();
        if (in.isStartElement() && in.qualifiedName() == QLatin1String("text")) {
            const QXmlStreamAttributes attributes = withGenericFamilies(in.attributes());
            const QString run = in.readElementText();
            if (line && sameLine(*line, attributes)) {
                text += run;
                gap.clear();
                continue;
            }
            endLine();
            line = attributes;
            text = run;
        } else if (line && in.isWhitespace()) {
            gap += in.text();
        } else {
            endLine();
            if (in.isStartElement()) {
                out.writeStartElement(in.qualifiedName().toString());
                out.writeAttributes(withGenericFamilies(in.attributes()));
            } else if (!in.hasError()) {
                out.writeCurrentToken(in);
                // The reader keeps no blank of the prolog.
                if (in.isStartDocument())
                    out.writeCharacters(QStringLiteral("\n"));
            }
        }
    }
    // What the reader cannot take stays as Qt wrote it.
    return in.hasError() ? svg : bytes;
}

} // namespace

ProgressCharts::ProgressCharts(QWidget *parent)
    : QWidget(parent)
    , heading_(new QLabel(this))
    , best_(new QLabel(this))
    , today_(new QLabel(this))
    , speed_(new QChartView(this))
    , score_(new QChartView(this))
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    QFont big = heading_->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    heading_->setFont(big);
    // The lines wrap, so that a small screen can hold the window.
    for (QLabel *label : {heading_, best_, today_})
        label->setWordWrap(true);
    for (QChartView *view : {speed_, score_})
        view->setRenderHint(QPainter::Antialiasing);
    speed_->setAccessibleName(speedTitle);
    score_->setAccessibleName(scoreTitle);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(best_);
    layout->addWidget(today_);
    layout->addWidget(speed_, 3);
    layout->addWidget(score_, 2);
}

void ProgressCharts::setChart(QChartView *view, QChart *chart)
{
    QChart *old = view->chart();
    view->setChart(chart);
    delete old;
}

void ProgressCharts::setGames(const std::vector<PlayedGame> &games, const std::string &pace,
                              const std::string &today)
{
    setTexts(games, pace, today);
    const size_t n = games.size();
    std::vector<std::optional<double>> speed(n), right(n), score(n), level(n);
    for (size_t i = 0; i < n; ++i) {
        speed[i] = keysPerMinute(games[i]);
        right[i] = accuracy(games[i]);
        score[i] = games[i].score;
        level[i] = games[i].level;
    }
    setSpeedChart(speed, right);
    setScoreChart(score, level);
    score_->setAccessibleDescription(scoreDescription(games));
}

// The heading, the best game and today's summary above the charts.
void ProgressCharts::setTexts(const std::vector<PlayedGame> &games, const std::string &pace, const std::string &today)
{
    const size_t n = games.size();
    const QString paceName = QString::fromStdString(pace);
    heading_->setText(n == 0 ? QStringLiteral("%1：まだゲームがありません").arg(paceName)
                             : QStringLiteral("%1 の成績：%2 ゲーム（%3 〜 %4）")
                                   .arg(paceName)
                                   .arg(n)
                                   .arg(QString::fromStdString(games.front().ended.substr(0, 10)),
                                        QString::fromStdString(games.back().ended.substr(0, 10))));
    if (const PlayedGame *best = bestGame(games)) {
        best_->setText(QStringLiteral("最高のゲーム：スコア %1、レベル %2（%3）、%4%5")
                           .arg(best->score)
                           .arg(best->level)
                           .arg(QString::fromLatin1(outcomeName(best->outcome)),
                                QString::fromStdString(shownTime(best->ended)),
                                speedAndAccuracy(keysPerMinute(*best), accuracy(*best))));
    } else {
        best_->clear();
    }
    const DaySummary day = summaryOfDay(games, today);
    today_->setText(day.games == 0 ? QStringLiteral("今日：まだ遊んでいません")
                                   : QStringLiteral("今日：%1 ゲーム、最高スコア %2%3")
                                         .arg(day.games)
                                         .arg(day.bestScore)
                                         .arg(speedAndAccuracy(day.keysPerMinute, day.accuracy)));
}

// Keys a minute and accuracy, game by game, with their moving averages.
void ProgressCharts::setSpeedChart(const std::vector<std::optional<double>> &speed,
                                   const std::vector<std::optional<double>> &right)
{
    const size_t n = speed.size();
    const size_t run = gamesAPoint(n, maxPoints);
    const std::vector<ChartPoint> speedPoints = chartPoints(speed, maxPoints);
    const std::vector<ChartPoint> speedAverage = chartPoints(movingAverage(speed, averageOf), maxPoints);
    QChart *chart = newChart(speedTitle);
    QValueAxis *x = gamesAxis(n);
    QValueAxis *perMinute = roundAxis(QStringLiteral("速さ（キー/分）"), speedPoints, 100);
    QValueAxis *percent = boundedAxis(QStringLiteral("正確さ（%）"), 100, 20);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(perMinute, Qt::AlignLeft);
    chart->addAxis(percent, Qt::AlignRight);
    attach(chart, dots(QStringLiteral("速さ（キー/分、%1）").arg(perGame(run)), speedColour, speedPoints), x,
           perMinute);
    attach(chart,
           dots(QStringLiteral("正確さ（%、%1）").arg(perGame(run)), accuracyColour, chartPoints(right, maxPoints)),
           x, percent);
    attach(chart, line(QStringLiteral("速さ（キー/分、直近 10 ゲームの平均）"), speedAverageColour, speedAverage), x,
           perMinute);
    attach(chart,
           line(QStringLiteral("正確さ（%、直近 10 ゲームの平均）"), accuracyAverageColour,
                chartPoints(movingAverage(right, averageOf), maxPoints)),
           x, percent);
    setChart(speed_, chart);
    speed_->setAccessibleDescription(speedDescription(speed, right));
}

// The score and the level reached, game by game.
void ProgressCharts::setScoreChart(const std::vector<std::optional<double>> &score,
                                   const std::vector<std::optional<double>> &level)
{
    const size_t n = score.size();
    const size_t run = gamesAPoint(n, maxPoints);
    const std::vector<ChartPoint> scorePoints = chartPoints(score, maxPoints);
    QChart *chart = newChart(scoreTitle);
    QValueAxis *x = gamesAxis(n);
    QValueAxis *points = roundAxis(QStringLiteral("スコア（点）"), scorePoints, 100);
    QValueAxis *levels = boundedAxis(QStringLiteral("到達レベル"), 10, 2);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(points, Qt::AlignLeft);
    chart->addAxis(levels, Qt::AlignRight);
    QLineSeries *scoreLine = line(QStringLiteral("スコア（点、%1）").arg(perGame(run)), scoreColour, scorePoints);
    scoreLine->setPointsVisible(scorePoints.size() <= 200);
    attach(chart, scoreLine, x, points);
    attach(chart, dots(QStringLiteral("到達レベル（%1）").arg(perGame(run)), levelColour, chartPoints(level, maxPoints)),
           x, levels);
    setChart(score_, chart);
}

QString saveCharts(const std::vector<PlayedGame> &games, const std::string &pace, const std::string &today,
                   const QString &file, const std::string &format, QSize size)
{
    ProgressCharts charts;
    charts.setGames(games, pace, today);
    charts.resize(size);
    // Never shown: a first rendering gives the widgets their sizes, and the
    // events it posts lay the charts out at those sizes.
    {
        QImage scratch(1, 1, QImage::Format_ARGB32);
        QPainter painter(&scratch);
        charts.render(&painter);
    }
    QCoreApplication::processEvents();

    // Drawn whole first, then put in place as every file of the game is: a
    // pipe, a device or a folder in its place is refused and left alone.
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    if (format == "svg") {
        QSvgGenerator svg;
        svg.setOutputDevice(&out);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(QStringLiteral("Uchikomi: %1").arg(QString::fromStdString(pace)));
        {
            QPainter painter(&svg);
            charts.render(&painter);
        }
        bytes = forViewers(bytes);
    } else {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            charts.render(&painter);
        }
        if (!image.save(&out, "PNG"))
            return QStringLiteral("the picture could not be made");
    }
    return QString::fromStdString(replaceFile(QFile::encodeName(file).toStdString(), bytes.toStdString()));
}
