#pragma once

#include "game/history.h"

#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

class QChart;
class QChartView;
class QLabel;

// The progress of the games of one pace: a heading with the best game and
// today's, keys a minute and accuracy game by game with the average of the
// last 10 games, and the score and level reached. Games from before keys
// were counted have no speed. Each chart tells a screen reader its figures.
class ProgressCharts : public QWidget {
public:
    explicit ProgressCharts(QWidget *parent = nullptr);

    // The games of the pace, in the history's order; today is "YYYY-MM-DD".
    void setGames(const std::vector<PlayedGame> &games, const std::string &pace, const std::string &today);

private:
    void setTexts(const std::vector<PlayedGame> &games, const std::string &pace, const std::string &today);
    void setSpeedChart(const std::vector<std::optional<double>> &speed, const std::vector<std::optional<double>> &right);
    void setScoreChart(const std::vector<std::optional<double>> &score, const std::vector<std::optional<double>> &level);
    void setChart(QChartView *view, QChart *chart);

    QLabel *heading_;
    QLabel *best_;
    QLabel *today_;
    QChartView *speed_;
    QChartView *score_;
};

// The charts of the games at this size, drawn with no window into a PNG or
// SVG file that appears whole or not at all, only where a plain file is or
// can be made. Returns what went wrong, or an empty text.
QString saveCharts(const std::vector<PlayedGame> &games, const std::string &pace, const std::string &today,
                   const QString &file, const std::string &format, QSize size);
