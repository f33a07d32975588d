#pragma once

#include "game/answers.h"
#include "game/history.h"

#include <QMainWindow>
#include <string>
#include <vector>

class ProgressCharts;
class QComboBox;
class QToolBar;
class WeakPage;

// The window's first size: the size wanted, within nine tenths of the room
// the screen has at its scale, so that no edge of it opens out of sight.
QSize openingSize(QSize wanted, QSize available);

// uchikomi-progress's window: the charts of one pace and one word list at a
// time, the keys and words the player is weak at, choosers for the pace and
// the list, and a status line that names the history.
class ProgressWindow : public QMainWindow {
public:
    // answers are those of dat/answers.csv; words is the list shown first,
    // every list with an empty name.
    ProgressWindow(History history, std::vector<Answer> answers, const QString &path, const std::string &pace,
                   const std::string &words, const std::string &today);

private:
    void addPaceChooser(QToolBar *bar, const std::string &pace);
    void addListChooser(QToolBar *bar, const std::string &words);
    std::string chosen(const QComboBox *chooser) const;
    void showCharts();
    void showList();

    History history_;
    std::vector<Answer> answers_;
    std::string today_;
    QComboBox *paces_ = nullptr;
    QComboBox *lists_ = nullptr;
    ProgressCharts *charts_ = nullptr;
    WeakPage *weak_ = nullptr;
};
