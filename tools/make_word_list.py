#!/usr/bin/env python3
"""Writes the word list assets/dat/name.dat.

One word a line in code page 932, CR LF after every line, no BOM.  The game
limits a word's length in bytes to the level + 4 (5 at level 1, 14 at level
10) and, for the rare long bonus word, the level + 6, so the list needs short
words for the first level and enough words at every length up to 16.  Only
the first 300 lines are ever drawn, so the list stays at 300 words or fewer.

Most words are plain lowercase ASCII so the game can be played without an
input method; the Japanese words are typed through one.

Usage: make_word_list.py [output-file]   (default: assets/dat/name.dat)
"""

import os
import re
import sys

ENCODING = "cp932"
MAX_WORDS = 300
MAX_BYTES = 16

# English, romaji and Japanese, each by length; the file keeps this order.
WORDS = """
go up on ok no hi
cat dog sun sea sky key red tea fox owl pen egg ice
fish moon star tree wind rain snow fire book game bird frog rice ship
apple lemon tiger river ocean cloud light train piano music water house
japan panda
banana orange flower forest island rocket castle monkey rabbit typing planet
summer winter autumn dragon
morning evening rainbow dolphin penguin lantern firefly samurai origami
picture holiday blossom thunder library journey
keyboard mountain elephant sunshine umbrella computer festival sandwich
treasure dinosaur question squirrel airplane kangaroo painting
butterfly chocolate fireworks adventure beautiful pineapple crocodile
spaceship waterfall moonlight snowflake submarine wonderful
watermelon strawberry typewriter lighthouse basketball friendship helicopter
motorcycle underwater skyscraper earthquake chopsticks
imagination electricity hummingbird celebration calligraphy marshmallow
temperature caterpillar independent grandfather grandmother
construction refrigerator neighborhood kaleidoscope thunderstorm
intelligence photographer encyclopedia breathtaking hippopotamus
kindergarten
constellation international communication extraordinary entertainment
understanding environmental revolutionary investigation accommodation
semiconductor unforgettable
responsibility characteristic photosynthesis mountaineering multiplication
transportation accomplishment administration correspondence thermodynamics
congratulations electromagnetic professionalism
misunderstanding responsibilities

inu umi
tofu miso udon neko sora kaze
sushi ninja manga anime ramen hoshi tsuki haiku
sakura tanuki kimono oishii sensei kawaii hanabi daruma momiji
fujisan onigiri tempura karaoke matsuri kotatsu ohanami
arigatou tanabata takoyaki hiragana katakana sukiyaki
yoroshiku sayounara furoshiki tomodachi
konnichiwa shinkansen omotenashi shabushabu
itadakimasu okonomiyaki natsuyasumi
gochisousama otsukaresama irasshaimase
ohayougozaimasu

ねこ いぬ そら うみ やま はな ほし つき ゆき 東京 大阪 京都 日本
花火
さくら すいか りんご みかん うさぎ きつね たぬき かえる カメラ
テレビ ピアノ パンダ コアラ ケーキ 富士山 新幹線 北海道 図書館
自転車 天の川
ラーメン おにぎり ひまわり てぶくろ あさがお ロケット おまつり
おはよう たこやき 花火大会
ありがとう こんにちは さようなら キーボード プログラム かぶとむし
ゆきだるま おめでとう かたつむり こんばんは
チョコレート いただきます ごちそうさま ハンバーガー しんかんせん
とうもろこし おつかれさま チューリップ スパゲッティ サンドイッチ
ホットケーキ ヘリコプター エレベーター オーケストラ おこのみやき
アイスクリーム コンピューター プラネタリウム インターネット
ショートケーキ
クリスマスツリー
"""

ASCII_WORD = re.compile(r"[a-z]+\Z")
# hiragana, katakana with the long-vowel mark, and kanji
JAPANESE_WORD = re.compile(r"[\u3041-\u3096\u30a1-\u30fa\u30fc\u4e00-\u9fff]+\Z")


def byte_length(word):
    return len(word.encode(ENCODING))


def check(words):
    """Raise ValueError when the list would play badly or not at all."""
    if not words or len(words) > MAX_WORDS:
        raise ValueError("%d words, want 1..%d" % (len(words), MAX_WORDS))
    seen = set()
    for w in words:
        if w in seen:
            raise ValueError("duplicate word %r" % w)
        seen.add(w)
        if not (ASCII_WORD.match(w) or JAPANESE_WORD.match(w)):
            raise ValueError("untypable word %r" % w)
        if byte_length(w) > MAX_BYTES:
            raise ValueError("word %r is over %d bytes" % (w, MAX_BYTES))
    # level 1 draws only words of up to 5 bytes
    if sum(1 for w in words if byte_length(w) <= 5) < 20:
        raise ValueError("too few words for level 1")
    # every level must bring new words within its limit
    for length in range(2, 15):
        if sum(1 for w in words if byte_length(w) == length) < 5:
            raise ValueError("too few words of %d bytes" % length)
    ascii_share = sum(1 for w in words if ASCII_WORD.match(w)) / len(words)
    if ascii_share < 0.7:
        raise ValueError("only %.0f%% ASCII words" % (ascii_share * 100))


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out = argv[1] if len(argv) > 1 else os.path.join(here, "..", "assets",
                                                     "dat", "name.dat")
    words = WORDS.split()
    check(words)
    data = b"".join(w.encode(ENCODING) + b"\r\n" for w in words)
    with open(out, "wb") as f:
        f.write(data)
    counts = {}
    for w in words:
        counts[byte_length(w)] = counts.get(byte_length(w), 0) + 1
    ascii_words = sum(1 for w in words if ASCII_WORD.match(w))
    print("%s: %d words, %d ASCII" % (out, len(words), ascii_words))
    print("bytes:", " ".join("%d:%d" % (n, counts.get(n, 0))
                             for n in range(1, MAX_BYTES + 1)))


if __name__ == "__main__":
    main(sys.argv)
