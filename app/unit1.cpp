#include "app/unit1.h"

#include "app/error_report.h"
#include "app/text.h"
#include "game/game_state.h"
#include "game/places.h"
#include "game/records.h"
#include "game/texts.h"
#include "play/look.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdlib>
#include <optional>

TForm1 *Form1 = nullptr;

static std::optional<Places> placesOverride;

void setPlacesForTesting(const Places &places)
{
    placesOverride = places;
}

// Qt gives the folder of the executable's real path, links resolved.
Places TForm1::places()
{
    if (placesOverride)
        return *placesOverride;
    // Before the application object exists (main reads a chosen word list
    // first) Qt cannot say; the kernel's link to the program leads there too.
    const QString folder = QCoreApplication::instance()
        ? QCoreApplication::applicationDirPath()
        : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    const QString data = QDir::cleanPath(folder + QLatin1Char('/') + QLatin1String(installedDataFromExecutable));
    return placesOfGameIn(QFile::encodeName(folder).toStdString(), QFile::encodeName(data).toStdString(),
                          std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

// The faces the form asks for are not installed here; these are their
// nearest kin with the kana and kanji the game shows.
static void substituteJapaneseFaces()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QFont::insertSubstitutions(gothicFace, {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    QFont::insertSubstitutions(minchoFace, {QStringLiteral("IPAPMincho"), QStringLiteral("IPAMincho")});
}

static QFont gameFont(const QString &face, int pixels, bool bold, bool italic)
{
    QFont font(face);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

static void setPaletteColour(QWidget *w, QPalette::ColorRole role, TColor c)
{
    QPalette p = w->palette();
    p.setColor(role, QColor::fromRgb(0xff000000u | c));
    w->setPalette(p);
}

TForm1::TForm1(const Options &options, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , options_(options)
    , look_(options.calm ? &calmLook : &gameLook)
{
    Form1 = this;
    setUpWindow();
    // Created in the form's order, which is also the painting order.
    createField();
    createStatusTexts();
    createButtons();
    arrangeFocus();
    connectHandlers();
    ErrorReport::runHandler([this] { FormCreate(this); });
}

void TForm1::setUpWindow()
{
    substituteJapaneseFaces();

    QString caption = QStringLiteral("打ち込み Uchikomi ― タイピングゲーム  制作：Uchikomi 開発チーム");
    // A pace that is not the default is named, so the player can see it.
    if (std::string_view(options_.pace->name) != defaultPace.name)
        caption += QStringLiteral(" ― ") + QString::fromLatin1(options_.pace->name);
    setWindowTitle(caption);
    setFixedSize(502, 502);
    setAutoFillBackground(true);
    setPaletteColour(this, QPalette::Window, clSilver);
    setFont(gameFont(gothicFace, 12, false, false));
    centreOnScreen(this);
}

void TForm1::createField()
{
    Timer2 = new Timer(this, 10, true);
    cg = new Image(this);
    cg->setAccessibleName(QStringLiteral("play-field"));
    cg->setGeometry(0, 0, 500, 500);

    key_l = new Label(this, Label::Sizing::Fixed);
    key_l->setGeometry(156, 164, 193, 17);
    key_l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    key_l->setWordWrap(true);
    key_l->setFont(gameFont(gothicFace, 16, true, false));
    key_l->setFontColor(clAqua);
    key_l->setCaption(texts::pushReturnKey);

    Timer1 = new Timer(this, 10, false);

    inkey_l = new Edit(this);
    inkey_l->setAccessibleName(QStringLiteral("answer"));
    // While frames run, each reaches the screen once: the caret blinks with them.
    inkey_l->holdBlinksWhile([this] { return Timer1->ticking(); });
    inkey_l->setGeometry(164, 316, 173, 35);
    inkey_l->setFrame(false);
    // Without a frame the box fills itself with its navy: the field under it
    // need not be painted, nor the box again when the field changes.
    inkey_l->setAttribute(Qt::WA_OpaquePaintEvent);
    inkey_l->setFont(gameFont(minchoFace, 29, true, true));
    setPaletteColour(inkey_l, QPalette::Base, clNavy);
    setPaletteColour(inkey_l, QPalette::Text, clSilver);
    // The word's time bar lies right under the box, down to y 361: an input
    // method's candidates would hide it.
    inkey_l->setCandidatesBelow(361);

    Timer3 = new Timer(this, 10, true);
    Timer4 = new Timer(this, 1000, false);
    for (Timer *timer : {Timer1, Timer2, Timer3, Timer4})
        timer->setShortestPeriod(options_.pace->period);
    // The status panel ticks at the frames' period: in step with them, a
    // frame and the panel's colours are painted together.
    Timer3->tickAfter(Timer1);
}

void TForm1::createStatusTexts()
{
    const std::string title = "Uchikomi";
    state_l = new Label(this, Label::Sizing::GrowRight);
    state_l->move(0, 0);
    state_l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    state_l->setFont(gameFont(gothicFace, 24, true, true));
    state_l->setFontColor(clBlue);
    state_l->setCaption(title);
    state_l->hide();

    bak = new Image(this);
    bak->setGeometry(504, 92, 21, 25);

    start_l = new Label(this, Label::Sizing::Fixed);
    start_l->setGeometry(104, 204, 293, 33);
    start_l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    start_l->setFont(gameFont(gothicFace, 16, true, true));
    start_l->setFontColor(clWhite);
    start_l->setCaption("start_l");

    state_l2 = new Label(this, Label::Sizing::GrowLeft);
    state_l2->setAlignment(Qt::AlignRight | Qt::AlignTop);
    state_l2->setFont(gameFont(gothicFace, 24, true, true));
    state_l2->setFontColor(clBlue);
    state_l2->anchorRight(495, 32);
    state_l2->setCaption(title);
    state_l2->hide();
    if (look_->statusHaloWidth > 0)
        for (Label *status : {state_l, state_l2})
            status->setHalo(look_->statusHalo, look_->statusHaloWidth);

    Label1 = new Label(this, Label::Sizing::GrowRight);
    Label1->move(512, 180);
    Label1->setAutoFillBackground(true);
    setPaletteColour(Label1, QPalette::Window, rgb(255, 40, 255));
    Label1->setCaption("Label1");
}

void TForm1::createButtons()
{
    Button1 = new Button(this, QStringLiteral("Button1"));
    Button1->setGeometry(504, 128, 21, 33);
    Button1->setFocusPolicy(Qt::ClickFocus);
    Button1->setUnseen();

    next_b = new Button(this, QStringLiteral("ＮＥＸＴ　ＣＧ"));
    next_b->setGeometry(384, 460, 105, 29);
    next_b->setFont(gameFont(gothicFace, 12, true, true));
    next_b->setFocusPolicy(Qt::StrongFocus);
    next_b->hide();

    Button2 = new Button(this, QStringLiteral("Button2"));
    Button2->setGeometry(512, 204, 21, 29);
    Button2->setFocusPolicy(Qt::ClickFocus);
    Button2->setUnseen();

    Button1->setNeighbours(Button2, next_b);
    next_b->setNeighbours(Button1, Button2);
    Button2->setNeighbours(next_b, Button1);
}

void TForm1::arrangeFocus()
{
    // The edit box and the buttons are windows of their own: always on top.
    inkey_l->raise();
    Button1->raise();
    next_b->raise();
    Button2->raise();
    setTabOrder(inkey_l, Button1);
    setTabOrder(Button1, next_b);
    setTabOrder(next_b, Button2);
    inkey_l->setFocus();
}

void TForm1::connectHandlers()
{
    inkey_l->setKeyDownHandler([this](uint16_t &key, Qt::KeyboardModifiers shift) {
        inkey_lKeyDown(inkey_l, key, shift);
    });
    inkey_l->setKeyTypedHandler([this](std::string_view key) { noteTyped(key); });
    inkey_l->setStyle(options_.input == Input::kana ? romaji::Style::kana : options_.spelling);
    next_b->setClickHandler([this] { next_bClick(next_b); });
    Button1->setClickHandler([this] { Button1Click(Button1); });
    Button2->setClickHandler([this] { Button2Click(Button2); });
    Timer1->setHandler([this] { runFrame(); });
    Timer3->setHandler([this] { Timer3Timer(Timer3); });
    Timer4->setHandler([this] { Timer4Timer(Timer4); });
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::FormCreate(TObject *)
{
    randomGen.seed = millisecondsSinceUtcMidnight();
    load_data();

    Canvas &canvas = cg->canvas();
    canvas.setBrushColor(clBlack);
    canvas.setPenColor(clBlack);
    canvas.rectangle(0, 0, 500, 500);

    show_picture(titlePicturePath());

    start_l->setCaption(texts::titleClearedPrefix + decimal(my.clear_lv) + "\r" + texts::titleGalleryHint);
}

std::string TForm1::titlePicturePath()
{
    return joinPath(places().assets, "\\cg\\title.bmp");
}

std::string TForm1::picturePath(int32_t n)
{
    return joinPath(places().assets, "\\cg\\" + decimal(n) + ".bmp");
}

void TForm1::show_picture(const std::string &path)
{
    bak->picture().loadFromFile(path);
    cg->canvas().copyRect({0, 0, 500, 500}, bak->picture().image(), {0, 0, 50, 50});
}

// What waits to be painted is painted now, and the event loop has nothing
// left of it to paint again. In a frame tick the frame's own paint follows
// within the tick, and in a key handler the box's echo follows as the key
// ends: what is drawn now reaches the screen with them, in one hand-over to
// the X server.
void TForm1::Update()
{
    if (cg->held())
        return;
    cg->commit();
    if (!inkey_l->inKeyDown())
        QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
}

// The frame is known once the window exists: centre again by its real size.
void TForm1::showEvent(QShowEvent *event)
{
    if (!shownOnce_) {
        shownOnce_ = true;
        centreOnScreen(this);
    }
    QWidget::showEvent(event);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    TCloseAction action = TCloseAction::caHide;
    bool closed = false;
    ErrorReport::runHandler([&] {
        FormClose(this, action);
        closed = true;
    });
    if (closed && action != TCloseAction::caNone)
        event->accept();
    else
        event->ignore();
}
