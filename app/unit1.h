#pragma once

#include "app/canvas.h"
#include "app/controls.h"
#include "game/options.h"
#include "game/answers.h"
#include "game/history.h"
#include "game/places.h"
#include "game/records.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using TObject = QObject;
using TShiftState = Qt::KeyboardModifiers;
enum class TCloseAction { caNone, caHide };

struct Look;

// The game's one window. Its handlers hold the game's rules; they live in the
// folder of their subsystem.
class TForm1 : public QWidget {
public:
    // The options change the pace and the look; the rules stay the same.
    explicit TForm1(const Options &options = Options(), QWidget *parent = nullptr);
    ~TForm1() override;

    Timer *Timer2;
    Image *cg;
    Label *key_l;
    Timer *Timer1;
    Edit *inkey_l;
    Timer *Timer3;
    Timer *Timer4;
    Label *state_l;
    Image *bak;
    Label *start_l;
    Button *Button1;
    Button *next_b;
    Label *state_l2;
    Label *Label1;
    Button *Button2;

    // app/unit1.cpp
    void FormCreate(TObject *Sender);
    // Loads the picture into bak and shows its top-left 50x50 block magnified.
    void show_picture(const std::string &path);
    // Pending repaints done at once; in a frame tick, with the frame's own.
    void Update();
    // Where the game's files are: beside the executable, or for a system-wide
    // install in the install's data folder and the player's own.
    static Places places();

    // play/records_form.cpp
    void FormClose(TObject *Sender, TCloseAction &Action);
    void Button1Click(TObject *Sender);
    void load_data();
    void save_data();

    // play/title_keys.cpp
    void inkey_lKeyDown(TObject *Sender, uint16_t &Key, TShiftState Shift);

    // play/frame_tick.cpp
    void Timer1Timer(TObject *Sender);
    std::string pick_word();

    // play/level_clock.cpp
    void Timer4Timer(TObject *Sender);
    void Button2Click(TObject *Sender);

    // play/status_panel.cpp
    void Timer3Timer(TObject *Sender);

    // gallery/gallery.cpp
    void next_bClick(TObject *Sender);

    // play/word_aids.cpp
    // The word on offer as the player sees it: its written form where the
    // list gives it a reading.
    std::string shownWord() const;
    // play/history_form.cpp
    // Timer1's handler: the frame tick, then, outside it, what the frame
    // began or ended, and the game's line in the history when it ended.
    void runFrame();
    const AnswerRecorder &answers() const { return answers_; }
    // The word list the history names.
    std::string wordListName() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // app/unit1.cpp
    // The parts of making the window, in the order they run.
    void setUpWindow();
    void createField();
    void createStatusTexts();
    void createButtons();
    void arrangeFocus();
    void connectHandlers();
    // The title picture and level picture n, below the executable's folder.
    static std::string titlePicturePath();
    static std::string picturePath(int32_t n);

    bool shownOnce_ = false;
    // play/records_form.cpp: what the start found of the records file.
    RecordsFile recordsFile_ = RecordsFile::absent;
    // The pace, the look, and a list chosen on the command line, played in
    // place of dat/name.dat.
    const Options options_;
    // How the frames look: every drawing that a pick or a parity decides asks it.
    const Look *look_;
    // The entry of words the word on offer came from; -1 for random letters.
    int32_t offered_ = -1;

    // play/title_keys.cpp
    void startGame();
    void redrawWord();
    void judgeAnswer();

    // play/frame_tick.cpp
    // Makes its four picks; draws unless a later copy covers it.
    void shakeCopy(bool draw = true);
    void drawCentred(const std::string &text, int dx, int y);
    // Centred at y 150, moved by the banner offsets where the look moves banners.
    void drawBanner(const std::string &text, int dx, int dy);
    void newWordCase();
    void missCase(int dx, int dy);
    void coolCase(int dx, int dy);
    void nextLevelCase(int dx, int dy);
    void levelBanner(const std::string &text, int dx, int dy);
    void gameOverCase();
    void clearCase(int dx, int dy);

    // play/overlays.cpp
    void drawCurrentWord();
    void drawTypedBoxes();
    void drawCountMeter();
    // False when it ends the tick.
    bool fiveSecondWarning();
    void drawTimeBar();

    // gallery/gallery.cpp
    void openGallery();
    void showGalleryPicture(const std::string &path);

    // play/word_aids.cpp
    // The edit box converts romaji while a word in kana is on offer.
    void offerForTyping();
    // With the word: the reading over a word written in kanji, and the guide
    // under a word typed in kana.
    void drawReadingAndGuide();
    // play/history_form.cpp
    void afterFrame();
    void noteRightAnswer();
    // A game closed in play, after its records were saved.
    void recordClosedGame();
    // Appends the game's line, then its answers; a failure throws its report.
    void writeHistory(GameEnd outcome);
    // Milliseconds of the clock the answers are timed by.
    static int64_t answerNow();
    // The word on offer and the box, as answers.csv has them.
    std::string utf8(const std::string &cp932) const;
    void noteTyped(std::string_view key);
    void noteJudgment(bool right);
    // The field's accessible description: the word on offer, or the banner.
    void describeField();

    GameTally tally_;
    // The right answer judged since the last frame, counted when its banner shows.
    struct PendingRight {
        int32_t letters;
        int64_t frames;
        int32_t keys;
    };
    std::optional<PendingRight> pendingRight_;
    int64_t frames_ = 0;
    int64_t wordFirstFrame_ = 0;
    bool historyWritten_ = false;
    // Every word of the game and what became of it, written with its line.
    AnswerRecorder answers_;
    // What the field's description last told.
    int fieldKind_ = 0;
    std::string fieldWord_;
    int32_t fieldPoints_ = 0;
};

extern TForm1 *Form1;

// Lets tests run the form on files of their own.
void setPlacesForTesting(const Places &places);
// Lets tests time the answers by a clock of their own; none: the steady clock.
void setAnswerClockForTesting(std::function<int64_t()> clock);
