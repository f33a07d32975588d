#pragma once

#include "game/history.h"

#include <QMainWindow>
#include <string>

class ProgressCharts;
class QComboBox;

// uchikomi-progress's window: the charts of one pace at a time, a chooser
// for the pace, and a status line that names the history.
class ProgressWindow : public QMainWindow {
public:
    ProgressWindow(History history, const QString &path, const std::string &pace, const std::string &today);

private:
    void showPace(const std::string &pace);

    History history_;
    std::string today_;
    ProgressCharts *charts_ = nullptr;
    QComboBox *chooser_ = nullptr;
};
