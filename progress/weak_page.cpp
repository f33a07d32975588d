/*
 * Draws the page of a player's weak keys, kana and words from recorded answers.
 * WeakPage::setAnswers is the way in: without answers it turns the stack to a notice, otherwise it
 * fills the heat map and the four tables and then shows them. KeyboardMap keeps the statistics of
 * the keys it can draw and the range low_ to high_ that colours them; setKeys and setMeasure both
 * end in rescale, which renews the range, the spoken description and the painting. The legend is
 * text read from that range, so the page has to fetch it again after either call. Painting and
 * tooltips both place keys through keyRect, so they agree at any widget size.
 */
#include "progress/weak_page.h"

#include "progress/summary.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>

namespace {

// Ten rows are what a glance takes in; the rest wait for the next games.
constexpr size_t tableRows = 10;
// Upper limit on the keys that describe puts into words; with fewer keys on record it names them
// all.
constexpr size_t describedKeys = 5;

// A key of the drawing, in key widths from the board's top left.
struct KeyCap {
    // Compared as a whole string in capOf and statOf, so it has to be spelled exactly as keyOf
    // returns it.
    std::string key;
    double x;
    // Counted from 0 for the digits down to 4 for the space bar; every row is one key width high.
    double row;
    double width;
};

// The bottom letter row reaches furthest right: an indent of 1.25 and ten keys make 11.25, against
// 11 for the digits. A wider row in keyCaps needs a larger value here, or keyRect places its end
// outside the board.
constexpr double boardWidth = 11.25;
// Four rows of characters and one for the space bar.
constexpr double boardRows = 5.0;

// The rows stagger as on a real board; the keys whose place differs
// between the US and JIS layouts are left out.
const std::vector<KeyCap> &keyCaps()
{
    // Built once, on the first call, and constant from then on, so the pointers capOf hands out
    // stay valid.
    static const std::vector<KeyCap> caps = [] {
        const struct {
            double indent;
            const char *keys;
        } rows[] = {{0.0, "1234567890-"}, {0.5, "qwertyuiop"}, {0.75, "asdfghjkl"}, {1.25, "zxcvbnm,./"}};
        std::vector<KeyCap> out;
        for (size_t r = 0; r < std::size(rows); ++r)
            for (size_t i = 0; rows[r].keys[i] != '\0'; ++i)
                out.push_back({std::string(1, rows[r].keys[i]), rows[r].indent + static_cast<double>(i),
                               static_cast<double>(r), 1.0});
        // The space bar spans 3.25 to 9.25, below the letters in the fifth row.
        out.push_back({std::string(blankKey), 3.25, 4.0, 6.0});
        return out;
    }();
    return caps;
}

// Null means the drawing has no such key; setKeys uses that to drop statistics, keyRect to return
// an empty rectangle.
const KeyCap *capOf(const std::string &key)
{
    for (const KeyCap &cap : keyCaps())
        if (cap.key == key)
            return &cap;
    return nullptr;
}

// A grey lies off the scale from white to red, so a key without a value can't be taken for a good
// one.
const QColor noData(190, 190, 190);
const QColor hot(203, 24, 29);

// White at 0, the hot red at 1.
QColor heat(double share)
{
    // Each channel moves from 255 towards that of the hot red by the same share: 0.5 gives red
    // 229, green 140 and blue 142. The clamp keeps the channels within what QColor accepts.
    share = std::clamp(share, 0.0, 1.0);
    const auto towards = [share](int to) { return static_cast<int>(std::lround(255 + (to - 255) * share)); };
    return QColor(towards(hot.red()), towards(hot.green()), towards(hot.blue()));
}

QString text(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

// A recorded key as a player reads it.
QString keyLabel(const std::string &key)
{
    if (key == blankKey)
        return QStringLiteral("スペース");
    if (key == backspaceKey)
        return QStringLiteral("BackSpace");
    return text(key);
}

// Takes a share, not a percentage: 0.126 becomes "13%", and anything below 0.005 shows as "0%".
QString percent(double share)
{
    return QStringLiteral("%1%").arg(std::lround(share * 100));
}

QString milliseconds(const std::optional<double> &ms)
{
    return ms ? QString::number(std::lround(*ms)) : QStringLiteral("-");
}

// Each outcome has its own case and there is no default, so a compiler that checks switches can
// point out an outcome added later. A cut answer leaves the switch and takes the text at the end.
QString outcomeText(AnswerOutcome outcome)
{
    switch (outcome) {
    case AnswerOutcome::right:
        return QStringLiteral("正解");
    case AnswerOutcome::wrong:
        return QStringLiteral("誤答");
    case AnswerOutcome::timeout:
        return QStringLiteral("時間切れ");
    case AnswerOutcome::cut:
        break;
    }
    return QStringLiteral("打ち切り");
}

// The guide's keys as one text, a blank where the guide presses the space bar.
QString spelling(const std::string &target)
{
    QString out;
    for (const std::string &key : guideKeys(target))
        out += key == blankKey ? QStringLiteral(" ") : text(key);
    return out;
}

// The names are set apart by blanks, since a recorded key such as BackSpace can be longer than one
// character.
QString keysTyped(const std::vector<KeyPress> &keys)
{
    QStringList out;
    for (const KeyPress &k : keys)
        out << text(k.key);
    return out.join(' ');
}

QLabel *heading(const QString &title, QWidget *parent)
{
    auto *label = new QLabel(title, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// Starts with no rows; fill sets their number. The cells can't be edited, and a click selects the
// whole row.
QTableWidget *newTable(const QString &name, const QStringList &columns, QWidget *parent)
{
    auto *table = new QTableWidget(0, static_cast<int>(columns.size()), parent);
    table->setAccessibleName(name);
    table->setHorizontalHeaderLabels(columns);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// Rows of text; the columns named hold numbers, which line up on the right.
void fill(QTableWidget *table, const std::vector<QStringList> &rows, std::set<int> numbers = {})
{
    // Drops the cells of the previous answers but keeps the column headings, which newContent sets
    // only once.
    table->clearContents();
    table->setRowCount(static_cast<int>(rows.size()));
    // A row longer than the table loses its surplus cells, a shorter one leaves the remaining
    // cells blank.
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < rows[static_cast<size_t>(r)].size() && c < table->columnCount(); ++c) {
            auto *item = new QTableWidgetItem(rows[static_cast<size_t>(r)][c]);
            if (numbers.count(c))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes it when the contents are cleared.
            table->setItem(r, c, item);
        }
    table->resizeColumnsToContents();
}

// Shared by the key table and the kana table; the first heading is blank because newContent gives
// each table its own. The numbers passed to fill in showStats are indexes into this list.
const QStringList statColumns = {QString(), QStringLiteral("回数"), QStringLiteral("ミス"), QStringLiteral("ミス率"),
                                 QStringLiteral("平均 ms"), QStringLiteral("よく代わりに押したキー")};

// Keeps the order of the statistics and stops at tableRows. An entry without presses is passed
// over without using up a row, so later entries can still fill the table.
std::vector<QStringList> statRows(const std::vector<KeyStat> &stats)
{
    std::vector<QStringList> rows;
    for (const KeyStat &k : stats) {
        if (rows.size() == tableRows)
            break;
        if (k.presses >= 1)
            rows.push_back({keyLabel(k.key), QString::number(k.presses), QString::number(k.mistyped),
                            percent(k.rate()), milliseconds(k.meanMs()), keyLabel(k.mostlyInstead())});
    }
    return rows;
}

} // namespace

// Describes the empty board at once, so that a screen reader has a text before the first setKeys.
KeyboardMap::KeyboardMap(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("キーボードの苦手マップ"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    describe();
}

// Rewrites each key to the one it sits on, then keeps it only if the board draws it and no earlier
// entry holds that place. Of several entries for one key the first therefore stays. The order of
// the input is kept, and describe relies on it.
void KeyboardMap::setKeys(const std::vector<KeyStat> &keys)
{
    keys_.clear();
    for (KeyStat stat : keys) {
        stat.key = keyOf(stat.key);
        if (capOf(stat.key) && !statOf(stat.key))
            keys_.push_back(std::move(stat));
    }
    rescale();
}

void KeyboardMap::setMeasure(Measure measure)
{
    measure_ = measure;
    rescale();
}

// The pointer leads into keys_ and is good only until the next setKeys.
const KeyStat *KeyboardMap::statOf(const std::string &key) const
{
    for (const KeyStat &stat : keys_)
        if (stat.key == key)
            return &stat;
    return nullptr;
}

// No value means grey. That is a key with no presses, or under slowness one that was pressed but
// has no mean time.
std::optional<double> KeyboardMap::valueOf(const KeyStat &stat) const
{
    if (stat.presses == 0)
        return std::nullopt;
    return measure_ == Measure::mistypes ? std::optional<double>(stat.rate()) : stat.meanMs();
}

// Mistypes are measured from none; speed from the player's fastest key,
// which would otherwise leave the whole board pink.
void KeyboardMap::rescale()
{
    // With mean times of 120, 200 and 280 ms the range is 120 to 280, and the key at 200 gets a
    // share of 0.5. With mistype rates of 0.05 and 0.2 the range is 0 to 0.2, and the first key
    // gets 0.25. Without values both ends are 0.
    std::vector<double> values;
    for (const KeyStat &stat : keys_)
        if (const auto value = valueOf(stat))
            values.push_back(*value);
    low_ = measure_ == Measure::mistypes || values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
    high_ = values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
    // Comes after the range and the measure are set, as the description has to match the colours.
    // The update only asks for a repaint, which happens later from the event loop.
    describe();
    update();
}

QColor KeyboardMap::colourOf(const std::string &key) const
{
    const KeyStat *stat = statOf(key);
    const std::optional<double> value = stat ? valueOf(*stat) : std::nullopt;
    if (!value)
        return noData;
    // When all values are equal, as with a single timed key or no mistypes at all, the range is
    // empty. The key is then white, and there is no division by zero.
    return heat(high_ > low_ ? (*value - low_) / (high_ - low_) : 0.0);
}

QRectF KeyboardMap::keyRect(const std::string &key) const
{
    const KeyCap *cap = capOf(key);
    if (!cap)
        return QRectF();
    // The tighter of the two directions sets the key size, so keys stay square and the board is
    // centred in what is left over. At 540 by 240 both give 48 pixels; "q", at 0.5 in row 1, then
    // starts at 25.92 across and 49.92 down and is 44.16 wide, half of the 3.84 gap lying on each
    // side.
    const double unit = std::min(width() / boardWidth, height() / boardRows);
    const double left = (width() - unit * boardWidth) / 2;
    const double top = (height() - unit * boardRows) / 2;
    const double gap = unit * 0.08;
    return QRectF(left + cap->x * unit + gap / 2, top + cap->row * unit + gap / 2, cap->width * unit - gap,
                  unit - gap);
}

// Speaks of the range as rescale last left it. The cases go from special to general: nothing to
// colour, then no mistypes on any key, where white and red would both stand for 0%, then the two
// ordinary scales.
QString KeyboardMap::legend() const
{
    const bool anyValue =
        std::any_of(keys_.begin(), keys_.end(), [this](const KeyStat &stat) { return valueOf(stat).has_value(); });
    if (!anyValue)
        return QStringLiteral("まだ記録のあるキーはありません");
    if (measure_ == Measure::mistypes && high_ == 0.0)
        return QStringLiteral("ミス率：どのキーも 0%（灰色はまだ押していないキー）");
    if (measure_ == Measure::mistypes)
        return QStringLiteral("ミス率：白 0% 〜 赤 %1%（灰色はまだ押していないキー）").arg(std::lround(high_ * 100));
    return QStringLiteral("前のキーからの平均：白 %1 ms 〜 赤 %2 ms（灰色は記録のないキー）")
        .arg(std::lround(low_))
        .arg(std::lround(high_));
}

// A screen reader gets the worst keys of the colouring in words.
void KeyboardMap::describe()
{
    std::vector<const KeyStat *> worst;
    for (const KeyStat &stat : keys_)
        if (valueOf(stat))
            worst.push_back(&stat);
    // keys_ already comes with the most mistyped first, so only slowness needs sorting. The stable
    // sort leaves keys of equal time in that order. Reading the mean without a check holds because
    // valueOf let only keys with one through.
    if (measure_ == Measure::slowness)
        std::stable_sort(worst.begin(), worst.end(),
                         [](const KeyStat *a, const KeyStat *b) { return *a->meanMs() > *b->meanMs(); });
    QStringList items;
    for (size_t i = 0; i < std::min(describedKeys, worst.size()); ++i)
        items << QStringLiteral("%1 %2").arg(keyLabel(worst[i]->key),
                                            measure_ == Measure::mistypes
                                                ? percent(worst[i]->rate())
                                                : QStringLiteral("%1 ms").arg(milliseconds(worst[i]->meanMs())));
    if (items.isEmpty())
        setAccessibleDescription(QStringLiteral("まだ記録のあるキーはありません"));
    else
        setAccessibleDescription((measure_ == Measure::mistypes ? QStringLiteral("ミス率の高いキー：")
                                                                : QStringLiteral("遅いキー："))
                                 + items.join(QStringLiteral("、")));
}

QSize KeyboardMap::sizeHint() const
{
    // Exactly the board's proportions, 11.25 to 5, at 48 pixels a key, so no margin is left.
    return QSize(540, 240);
}

QSize KeyboardMap::minimumSizeHint() const
{
    // The height decides here: 150 over 5 rows gives keys of 30 pixels.
    return QSize(340, 150);
}

void KeyboardMap::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Taken from a key of normal width, so that the space bar gets the same corners as the
    // letters.
    const double radius = keyRect("q").width() / 8;
    for (const KeyCap &cap : keyCaps()) {
        const QRectF r = keyRect(cap.key);
        const QColor fill = colourOf(cap.key);
        // Set anew for each key, because the lettering below changes the pen.
        painter.setPen(QPen(QColor(110, 110, 110), 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(r, radius, radius);
        // Dark keys take white letters, so that every key stays readable.
        painter.setPen(fill.lightness() < 140 ? Qt::white : Qt::black);
        painter.drawText(r, Qt::AlignCenter, keyLabel(cap.key));
    }
}

bool KeyboardMap::event(QEvent *event)
{
    // One widget draws all the keys, so it has to find the key under the pointer itself; other
    // events go on to QWidget.
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    for (const KeyCap &cap : keyCaps())
        if (keyRect(cap.key).contains(help->pos())) {
            QToolTip::showText(help->globalPos(), tipFor(cap.key), this);
            return true;
        }
    // Between the keys or in the margin an old tip must not linger. Ignoring the event lets Qt
    // offer it to the parent widget.
    QToolTip::hideText();
    event->ignore();
    return true;
}

QString KeyboardMap::tipFor(const std::string &key) const
{
    const KeyStat *stat = statOf(key);
    if (!stat)
        return QStringLiteral("%1：まだ押していません").arg(keyLabel(key));
    // The rate and the time go in with one call, so that the percent sign within the rate is not
    // searched for place markers.
    QString tip = QStringLiteral("%1：%2 回中 %3 回ミス（%4）、平均 %5 ms")
                      .arg(keyLabel(key))
                      .arg(stat->presses)
                      .arg(stat->mistyped)
                      .arg(percent(stat->rate()), milliseconds(stat->meanMs()));
    if (!stat->mostlyInstead().empty())
        tip += QStringLiteral("、よく代わりに %1").arg(keyLabel(stat->mostlyInstead()));
    return tip;
}

WeakPage::WeakPage(QWidget *parent)
    : QWidget(parent)
    , stack_(new QStackedWidget(this))
    , empty_(new QLabel(QStringLiteral("まだ解答の記録がありません。\n\n"
                                       "この版から遊んだゲームは、出た単語ごとに打ったキーが記録され、\n"
                                       "ここに苦手なキーとかな、ミスした単語が出ます。"),
                        this))
{
    // The order of adding matters: the notice becomes page 0 and the content page 1, the index
    // setAnswers switches to. newContent also sets the remaining widget pointers, so all of them
    // are valid once the constructor is done.
    empty_->setAlignment(Qt::AlignCenter);
    stack_->addWidget(empty_);
    stack_->addWidget(newContent());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);
}

QWidget *WeakPage::newContent()
{
    auto *content = new QWidget(this);
    summary_ = new QLabel(content);
    keyboard_ = new KeyboardMap(content);
    byMistypes_ = new QRadioButton(QStringLiteral("ミス率"), content);
    // Needs no member: radio buttons with one parent exclude each other, so byMistypes_ alone
    // tells which is chosen.
    auto *bySpeed = new QRadioButton(QStringLiteral("速さ"), content);
    // Matches the map's initial measure, and is set before the signal is connected, so showMeasure
    // does not run while the page is being built.
    byMistypes_->setChecked(true);
    legend_ = new QLabel(content);
    keys_ = newTable(QStringLiteral("苦手なキー"), statColumns, content);
    keys_->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("キー")));
    kana_ = newTable(QStringLiteral("苦手なかな"), statColumns, content);
    kana_->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("かな")));
    missed_ = newTable(QStringLiteral("ミスした単語"),
                       {QStringLiteral("単語"), QStringLiteral("読み"), QStringLiteral("出た数"),
                        QStringLiteral("ミス"), QStringLiteral("最後の誤答"), QStringLiteral("正しい打ち方")},
                       content);
    // Stays blank until showLastGame puts in the time of the game.
    lastHeading_ = heading(QString(), content);
    last_ = newTable(QStringLiteral("最後のゲームの解答"),
                     {QStringLiteral("単語"), QStringLiteral("結果"), QStringLiteral("解答 ms"),
                      QStringLiteral("打ったキー")},
                     content);

    auto *measures = new QHBoxLayout;
    measures->addWidget(new QLabel(QStringLiteral("色：")));
    measures->addWidget(byMistypes_);
    measures->addWidget(bySpeed);
    measures->addSpacing(12);
    // The legend takes all the spare width, which keeps the buttons together on the left.
    measures->addWidget(legend_, 1);

    auto *grid = new QGridLayout(content);
    grid->addWidget(summary_, 0, 0, 1, 2);
    grid->addLayout(measures, 1, 0, 1, 2);
    grid->addWidget(keyboard_, 2, 0, 1, 2);
    grid->addWidget(heading(QStringLiteral("苦手なキー"), content), 3, 0);
    grid->addWidget(heading(QStringLiteral("苦手なかな"), content), 3, 1);
    grid->addWidget(keys_, 4, 0);
    grid->addWidget(kana_, 4, 1);
    grid->addWidget(heading(QStringLiteral("ミスした単語"), content), 5, 0);
    grid->addWidget(lastHeading_, 5, 1);
    grid->addWidget(missed_, 6, 0);
    grid->addWidget(last_, 6, 1);
    // Spare height is shared 2 to 3 to 3 between the keyboard and the two rows of tables; headings
    // and buttons get none.
    grid->setRowStretch(2, 2);
    grid->setRowStretch(4, 3);
    grid->setRowStretch(6, 3);

    // Fires when this button is switched on and when it is switched off, so one connection covers
    // both choices.
    connect(byMistypes_, &QRadioButton::toggled, this, [this] { showMeasure(); });
    return content;
}

void WeakPage::showMeasure()
{
    // The measure goes first, since the legend is worded from the range that setMeasure works out.
    keyboard_->setMeasure(byMistypes_->isChecked() ? KeyboardMap::Measure::mistypes
                                                   : KeyboardMap::Measure::slowness);
    legend_->setText(keyboard_->legend());
}

void WeakPage::setAnswers(const std::vector<Answer> &answers)
{
    // Returning here leaves the old tables filled but hidden, and spares showLastGame an empty
    // list, from which it could not take a first answer.
    if (answers.empty()) {
        stack_->setCurrentWidget(empty_);
        return;
    }
    // Counts the different games, as the answers of one game share the same stamp.
    std::set<std::string> games;
    for (const Answer &a : answers)
        games.insert(a.game);
    summary_->setText(QStringLiteral("%1 ゲーム・%2 語の解答から（すべての速さ）").arg(games.size()).arg(answers.size()));
    showStats(answers);
    showMissed(answers);
    showLastGame(answers);
    stack_->setCurrentIndex(1);
}

void WeakPage::showStats(const std::vector<Answer> &answers)
{
    const std::vector<KeyStat> keys = keyStats(answers);
    // The board gets all the statistics, the table below only its first rows. The legend has to be
    // read after setKeys, which changes the range.
    keyboard_->setKeys(keys);
    legend_->setText(keyboard_->legend());
    fill(keys_, statRows(keys), {1, 2, 3, 4});
    fill(kana_, statRows(kanaStats(answers)), {1, 2, 3, 4});
}

void WeakPage::showMissed(const std::vector<Answer> &answers)
{
    std::vector<QStringList> rows;
    // Unlike the key tables this one has no limit on its rows. The reading stays blank where it
    // equals the word, and a word without a wrong text on record is shown as timed out.
    for (const MissedWord &m : missedWords(answers))
        rows.push_back({text(m.word), m.target == m.word ? QString() : text(m.target), QString::number(m.offered),
                        QString::number(m.missed),
                        m.lastWrong.empty() ? QStringLiteral("（時間切れ）") : text(m.lastWrong),
                        spelling(m.target)});
    fill(missed_, rows, {2, 3});
}

void WeakPage::showLastGame(const std::vector<Answer> &answers)
{
    // Needs at least one answer, which setAnswers makes sure of. The game's stamp is the time it
    // ended, so shownTime can turn it into the heading.
    const std::vector<Answer> last = lastGames(answers, 1);
    lastHeading_->setText(QStringLiteral("最後のゲーム（%1）").arg(text(shownTime(last.front().game))));
    std::vector<QStringList> rows;
    for (const Answer &a : last)
        rows.push_back({text(a.word), outcomeText(a.outcome),
                        a.answerMs == notAnswered ? QStringLiteral("-") : QString::number(a.answerMs),
                        keysTyped(a.keys)});
    fill(last_, rows, {2});
}
