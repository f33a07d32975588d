#include "progress/window.h"

#include "app/options.h"
#include "progress/charts.h"
#include "progress/summary.h"

#include <QComboBox>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

ProgressWindow::ProgressWindow(History history, const QString &path, const std::string &pace,
                               const std::string &today)
    : history_(std::move(history))
    , today_(today)
{
    setWindowTitle(QStringLiteral("成績 ― 打ち込み Uchikomi"));
    resize(960, 720);

    QString status = QStringLiteral("履歴：%1").arg(path);
    if (history_.skipped > 0)
        status += QStringLiteral("　読めなかった %1 行は除いています").arg(history_.skipped);
    statusBar()->showMessage(status);

    if (history_.games.empty()) {
        auto *empty = new QLabel(QStringLiteral("まだ記録がありません。\n\n"
                                                "ゲームを最後まで遊ぶか、遊んでいる途中でウィンドウを閉じると、\n"
                                                "そのゲームがここに記録されます。"),
                                 this);
        empty->setAlignment(Qt::AlignCenter);
        setCentralWidget(empty);
        return;
    }

    // Each pace is a game of its own: the chooser offers those played.
    auto *bar = addToolBar(QStringLiteral("速さ"));
    bar->setMovable(false);
    bar->addWidget(new QLabel(QStringLiteral(" 速さ： "), bar));
    chooser_ = new QComboBox(bar);
    for (const Pace &p : paces) {
        const size_t n = countAt(history_.games, p.name);
        if (n > 0)
            chooser_->addItem(QStringLiteral("%1（%2 ゲーム）").arg(QString::fromLatin1(p.name)).arg(n),
                              QString::fromLatin1(p.name));
    }
    bar->addWidget(chooser_);

    charts_ = new ProgressCharts(this);
    setCentralWidget(charts_);
    const int at = std::max(0, chooser_->findData(QString::fromStdString(pace)));
    chooser_->setCurrentIndex(at);
    showPace(chooser_->itemData(at).toString().toStdString());
    connect(chooser_, &QComboBox::currentIndexChanged, this,
            [this](int index) { showPace(chooser_->itemData(index).toString().toStdString()); });
}

void ProgressWindow::showPace(const std::string &pace)
{
    charts_->setGames(gamesAt(history_.games, pace), pace, today_);
}
