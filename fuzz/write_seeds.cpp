// Writes the fuzzers' first inputs: the inputs of the reading tables,
// bitmaps of every depth and compression, and romaji typed for words in kana.
// Usage: fuzz_seeds <folder>

#include "fuzz/bitmaps.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

using namespace bitmaps;

namespace {

// From the reading-rule and records tables.
const QByteArray numbers[] = {
    "", " \t\r\n ", "12 abc\r\n345", "\r\n\r\n  7\r\n9", QByteArray("\0\x01\x1F" "5\t", 5), "+5", "007",
    "-2147483648", "2147483647", "2147483648", "-2147483649", "$FF", "$7fffFFFF", "$FFFFFFFF",
    "$000000000010", "$100000000", "$", "$1G", "-$5", "-", "+\r\n4", "--5", "1-2", "-12x", "3x\r\n50",
    "x12", "-2147483648x", "\xA0" "5", "12\x82\xA0 9", QByteArray(31, '0') + "742",
    "1234567890123456789012345678901234567890", "\x1A" "5", "7\x1A" "8", "3\r\n850\r\n", "5\n800\n",
    "-5\r\n$10\r\n", "4\r\n-12x\r\n", "4\r\n99999999999\r\n",
};

// By the reading rules only CR ends a line, with one LF right after it dropped, and byte 26 ends
// the input. So "ab\ncd\n" is one line with its LFs kept, and "ab\r\n\ncd" is "ab" and then
// "\ncd". The literals are split after \x1A because a hex escape would take the letters that
// follow as more digits.
const QByteArray wordLists[] = {
    "ab\r\ncd", "ab\rcd\r", "ab\ncd\n", "ab\r\n\ncd", "\r\n\r\rx", " a b \r\n\t", "ab\r\ncd\x1A" "ef\r\ngh",
    "\x1A" "ab\r\n", "", "\x82\xA0\x83\x5C\r\n", "word0\r\nword1\r\nword2\r\n",
};

// A word's length and its kana (indexes into the fuzzer's list: hiragana from
// ぁ, then katakana from ァ), then keys: 8 is Backspace, 13 RETURN.
const QByteArray typing[] = {
    QByteArray("\x02\x2c\x0e") + "neko\r", QByteArray("\x03\x14\x0e\x48") + "SAKURA\r",
    QByteArray("\x03\x0a\x22\x0f") + "gakkou\r", QByteArray("\x04\x09\x52\x07\x52") + "kinen\b\b\bnnen\r",
    QByteArray("\x03\x2e\x52\x48") + "honya\bnnya", QByteArray("\x03\x5d\x52\x64") + "ka-mera\r",
    "\x02\x01\x01" "tchi xtu ltsu n' xn t'i d'yu vu qwa", "\x01\x01" "kk\b\bq1@ \x01\x33",
    // On the kana layout: keys by their index in it, Backspace and RETURN.
    QByteArray("\x83\x0a\x22\x0f") + "\x12\x18\x10\x34\b\x18\r", "\x81\x01\x18\x18\b\b\x02 \x22\r",
};

// From the history's tables: lines taken and refused, whole files.
const QByteArray histories[] = {
    "ended,pace,calm,words,outcome,level,score,right,missed,letters,answer_ms\n"
    "2026-12-16T12:34:56+09:00,normal,0,name.dat,gameover,3,4120,31,7,142,1183\n",
    "2026-12-16T03:34:56Z,easy,1,\"my, \"\"own\"\" list.dat\",clear,10,99999,300,2,1500,802\n",
    "2028-02-29T23:59:59-03:30,arcade,0,\xE6\x97\xA5\xE6\x9C\xAC.txt,closed,1,0,0,0,0,\n",
    "\xEF\xBB\xBF" "ended,pace,calm,words,outcome,level,score,right,missed,letters,answer_ms\r\n"
    "\"2026-12-16T12:34:56+09:00\",\"hard\",\"0\",\"name.dat\",\"gameover\",\"3\",\"1\",\"1\",\"0\",\"3\",\"0\"\r\n",
    "2026-12-16T12:34:56+09:00,normal,0,name.dat,gameover,3,4120,31,7,142,1183\n2026-12-16T12:3",
    "2026-02-29T12:34:56+09:00,normal,0,name.dat,gameover,3,4120,31,7,142,1183\n\n\n",
    "2026-12-16T12:34:56+09:00,normal,2,name.dat,gameover,11,-5,0,7,142,1183\n",
};

// True only if the file opened and took every byte: a failed write gives -1, which matches no
// size. A file already there is emptied first.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// One header is changed from picture to picture, so each field keeps its last value until it is
// set again; the order of these steps decides what each file says.
QList<QByteArray> pictures()
{
    QList<QByteArray> out;
    for (const int bits : {1, 4, 8, 16, 24, 32})
        out << file(stripes(bits), bits);

    Header h;
    h.width = 6;
    h.height = 4;
    h.bits = 8;
    h.compression = rle8;
    // Must agree with the three palette entries below; the pixels use only indexes 0 to 2.
    h.colorsUsed = 3;
    const QByteArray three = palette(primaries().mid(0, 3));
    // Row one is three pixels of index 2, then a literal run 1 2 1 with a zero byte to make its
    // length even: six pixels, the full width. Row two is two of index 1, a jump two to the right,
    // and two of index 2. The end mark then comes with two of the four rows never written.
    out << file(h, three, QByteArray::fromHex("0302" "0003010201" "00" "0000" "0201" "00020200" "0202" "0000" "0001"));
    h.bits = 4;
    h.compression = rle4;
    // At four bits a run's byte holds two indexes taken in turn: 05 12 is 1 2 1 2 1.
    out << file(h, three, QByteArray::fromHex("0512" "0000" "0003121000" "0000" "0001"));

    // A fresh header drops the compression and colour count of the pictures above. The negative
    // height stores the rows from the top down; a row is five pixels of three bytes, 15, padded to
    // 16.
    h = Header();
    h.width = 5;
    h.height = -3;
    out << file(h, {}, QByteArray(3 * 16, '\x40'));
    h.height = 3;
    h.infoSize = 12;
    out << file(h, {}, QByteArray(3 * 16, '\x40'));
    // Sixteen bits split 5-6-5 by three masks that stand between the header and the pixels; a row
    // is 10 bytes padded to 12.
    h.infoSize = 40;
    h.bits = 16;
    h.compression = bitFields;
    QByteArray masks;
    put32(masks, 0xF800);
    put32(masks, 0x07E0);
    put32(masks, 0x001F);
    out << file(h, masks, QByteArray(3 * 12, '\x5a'));
    // This longer header has its own place for the masks, so none are put after it; five pixels of
    // four bytes need no padding.
    h.infoSize = 108;
    h.bits = 32;
    out << file(h, {}, QByteArray(3 * 20, '\x5a'));
    return out;
}

} // namespace

// Returns 2 for wrong arguments, 1 if any folder or file could not be written, and 0 otherwise.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    bool ok = true;
    const auto writeAll = [&](const QString &target, const QList<QByteArray> &inputs) {
        // The call stands before "&& ok" here and in the loop, so that one failure is remembered
        // but does not stop the remaining writes.
        ok = root.mkpath(target) && ok;
        for (qsizetype i = 0; i < inputs.size(); ++i)
            ok = write(root.filePath(QStringLiteral("%1/seed-%2").arg(target).arg(i)), inputs[i]) && ok;
    };
    writeAll(QStringLiteral("records"), QList<QByteArray>(std::begin(numbers), std::end(numbers)));
    QList<QByteArray> lists(std::begin(wordLists), std::end(wordLists));
    QByteArray longList;
    // Line n holds the number n, so an entry read from the wrong line differs from the one
    // expected.
    for (int i = 1; i <= 302; ++i)
        longList += QByteArray::number(i) + "\r\n";
    lists << longList;
    writeAll(QStringLiteral("word_list"), lists);
    writeAll(QStringLiteral("history"), QList<QByteArray>(std::begin(histories), std::end(histories)));
    writeAll(QStringLiteral("picture"), pictures());
    writeAll(QStringLiteral("romaji"), QList<QByteArray>(std::begin(typing), std::end(typing)));
    if (!ok)
        std::fprintf(stderr, "fuzz_seeds: cannot write to %s\n", argv[1]);
    return ok ? 0 : 1;
}
