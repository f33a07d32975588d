#pragma once

#include "game/answers.h"
#include "game/weak_keys.h"

#include <QRectF>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QRadioButton;
class QStackedWidget;
class QTableWidget;

// The keyboard as a heat map of the player's keys: white for a key never
// mistyped, deepening to red for the most mistyped (or the slowest), grey
// for a key with nothing to tell.
class KeyboardMap : public QWidget {
public:
    enum class Measure { mistypes, slowness };

    explicit KeyboardMap(QWidget *parent = nullptr);

    // The keys as keyStats gives them; capitals count as their letter's key.
    void setKeys(const std::vector<KeyStat> &keys);
    void setMeasure(Measure measure);
    Measure measure() const { return measure_; }

    // Where the key is drawn at the widget's size; empty for a key it lacks.
    QRectF keyRect(const std::string &key) const;
    // What white and the reddest key stand for, in words.
    QString legend() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    const KeyStat *statOf(const std::string &key) const;
    std::optional<double> valueOf(const KeyStat &stat) const;
    QColor colourOf(const std::string &key) const;
    QString tipFor(const std::string &key) const;
    void rescale();
    void describe();

    std::vector<KeyStat> keys_; // those on the keyboard, worst first
    Measure measure_ = Measure::mistypes;
    double low_ = 0.0;
    double high_ = 0.0;
};

// The 苦手 page: from the answers of the games, the keyboard's heat map,
// the weakest keys and kana, the missed words with their right spelling,
// and the last game answer by answer.
class WeakPage : public QWidget {
public:
    explicit WeakPage(QWidget *parent = nullptr);

    // Answers of any number of games, in the file's order; none shows a
    // word on how they come to be recorded.
    void setAnswers(const std::vector<Answer> &answers);

private:
    QWidget *newContent();
    void showMeasure();
    void showStats(const std::vector<Answer> &answers);
    void showMissed(const std::vector<Answer> &answers);
    void showLastGame(const std::vector<Answer> &answers);

    QStackedWidget *stack_;
    QLabel *empty_;
    QLabel *summary_ = nullptr;
    KeyboardMap *keyboard_ = nullptr;
    QRadioButton *byMistypes_ = nullptr;
    QLabel *legend_ = nullptr;
    QTableWidget *keys_ = nullptr;
    QTableWidget *kana_ = nullptr;
    QTableWidget *missed_ = nullptr;
    QLabel *lastHeading_ = nullptr;
    QTableWidget *last_ = nullptr;
};
