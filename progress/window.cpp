/*
 * Builds a main window over a loaded history and shows charts and weak keys in two tabs, filtered
 * by two combo boxes. Each combo item carries a bare name as its data, and refreshes read that
 * back through chosen() instead of parsing the label, which also holds a game count. A change of
 * pace refreshes the charts alone, while a change of list refreshes both tabs. With no games the
 * constructor returns early, and the choosers and pages stay null.
 */
#include "progress/window.h"

#include "game/options.h"
#include "progress/charts.h"
#include "progress/summary.h"
#include "progress/weak_page.h"
#include "progress/weak_report.h"

#include <QComboBox>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

namespace {

QComboBox *chooserOn(QToolBar *bar, const QString &name)
{
    bar->addWidget(new QLabel(QStringLiteral(" %1： ").arg(name), bar));
    auto *chooser = new QComboBox(bar);
    chooser->setAccessibleName(name);
    bar->addWidget(chooser);
    return chooser;
}

void choose(QComboBox *chooser, const std::string &data)
{
    // findData gives -1 for a name that is not offered, such as a pace without games; the max
    // turns that into the first item.
    chooser->setCurrentIndex(std::max(0, chooser->findData(QString::fromStdString(data))));
}

} // namespace

QSize openingSize(QSize wanted, QSize available)
{
    // Width and height are limited separately: 960x720 wanted on 1000x700 available opens at
    // 900x630.
    return wanted.boundedTo(available * 0.9);
}

ProgressWindow::ProgressWindow(History history, std::vector<Answer> answers, const QString &path,
                               const std::string &pace, const std::string &words, const std::string &today)
    : history_(std::move(history))
    , answers_(std::move(answers))
    , today_(today)
{
    setWindowTitle(QStringLiteral("成績 ― 打ち込み Uchikomi"));
    resize(openingSize(QSize(960, 720), screen()->availableGeometry().size()));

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
        // No signal is connected yet, so nothing can reach the null choosers and pages.
        return;
    }

    auto *bar = addToolBar(QStringLiteral("選ぶ"));
    bar->setMovable(false);
    addPaceChooser(bar, pace);
    addListChooser(bar, words);

    auto *tabs = new QTabWidget(this);
    charts_ = new ProgressCharts(tabs);
    weak_ = new WeakPage(tabs);
    tabs->addTab(charts_, QStringLiteral("成績"));
    tabs->addTab(weak_, QStringLiteral("苦手"));
    setCentralWidget(tabs);
    // Fills both tabs once by hand. The connections come after it because adding the first item to
    // a combo box already changes its index, and a handler run then would meet pages not yet made.
    showList();
    connect(paces_, &QComboBox::currentIndexChanged, this, [this] { showCharts(); });
    connect(lists_, &QComboBox::currentIndexChanged, this, [this] { showList(); });
}

// Each pace is a game of its own: the chooser offers those played.
void ProgressWindow::addPaceChooser(QToolBar *bar, const std::string &pace)
{
    paces_ = chooserOn(bar, QStringLiteral("速さ"));
    for (const Pace &p : paces) {
        const size_t n = countAt(history_.games, p.name);
        if (n > 0)
            paces_->addItem(QStringLiteral("%1（%2 ゲーム）").arg(QString::fromLatin1(p.name)).arg(n),
                            QString::fromLatin1(p.name));
    }
    choose(paces_, pace);
}

// An empty name stands for every list, so a game of a list with no name
// is found under すべて alone.
void ProgressWindow::addListChooser(QToolBar *bar, const std::string &words)
{
    lists_ = chooserOn(bar, QStringLiteral("単語リスト"));
    // Added first, so it is also where choose() lands when the wanted list was never played.
    lists_->addItem(QStringLiteral("すべて（%1 ゲーム）").arg(history_.games.size()), QString());
    for (const std::string &name : listsPlayed(history_.games))
        if (!name.empty())
            lists_->addItem(QStringLiteral("%1（%2 ゲーム）")
                                .arg(QString::fromStdString(name))
                                .arg(gamesOfList(history_.games, name).size()),
                            QString::fromStdString(name));
    choose(lists_, words);
}

std::string ProgressWindow::chosen(const QComboBox *chooser) const
{
    return chooser->currentData().toString().toStdString();
}

void ProgressWindow::showCharts()
{
    const std::string pace = chosen(paces_);
    // Narrows by list first, then by pace, so the charts get only games matching both choosers.
    charts_->setGames(gamesAt(gamesOfList(history_.games, chosen(lists_)), pace), pace, today_);
}

// The weak keys of a list gather every pace: a key is as hard at any speed,
// and one pace alone has few answers.
void ProgressWindow::showList()
{
    showCharts();
    weak_->setAnswers(answersOfList(answers_, history_.games, chosen(lists_)));
}
