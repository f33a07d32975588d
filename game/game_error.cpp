/*
 * Maps system error numbers to the game's result codes, and those codes to the text a player sees.
 * ioCodeFromErrno gives the number; the IoError constructor keeps it and has ioErrorMessage make
 * what() from it. A code without a case there, such as fileNotOpen, shows as its number, 103.
 */
#include "game/game_error.h"

#include <cerrno>

IoError::IoError(int code)
    : GameError(ioErrorMessage(code))
    , code_(code)
{
}

std::string ioErrorMessage(int code)
{
    // The literals are code page 932 bytes spelled as escapes; the comment at each case gives the
    // same text readably and must change with it.
    switch (code) {
    case fileNotFound: // ﾌｧｲﾙが見つかりません
        return "\xCC\xA7\xB2\xD9\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
    case invalidFileName: // 不正なﾌｧｲﾙ名です
        return "\x95\x73\x90\xB3\x82\xC8\xCC\xA7\xB2\xD9\x96\xBC\x82\xC5\x82\xB7";
    case tooManyOpenFiles: // ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます
        return "\xB5\xB0\xCC\xDF\xDD\x82\xB5\x82\xBD\xCC\xA7\xB2\xD9\x82\xAA\x91\xBD\x82\xB7\x82\xAC\x82\xDC\x82\xB7";
    case accessDenied: // ﾌｧｲﾙへのｱｸｾｽが拒否されました
        return "\xCC\xA7\xB2\xD9\x82\xD6\x82\xCC\xB1\xB8\xBE\xBD\x82\xAA\x8B\x91\x94\xDB\x82\xB3\x82\xEA\x82\xDC\x82\xB5\x82\xBD";
    case readPastEnd: // ﾌｧｲﾙの末尾以降を読み込みました
        return "\xCC\xA7\xB2\xD9\x82\xCC\x96\x96\x94\xF6\x88\xC8\x8D\x7E\x82\xF0\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xDC\x82\xB5\x82\xBD";
    case diskFull: // ﾃﾞｨｽｸがいっぱいです
        return "\xC3\xDE\xA8\xBD\xB8\x82\xAA\x82\xA2\x82\xC1\x82\xCF\x82\xA2\x82\xC5\x82\xB7";
    case invalidNumber: // 入力値が数値ではありません
        return "\x93\xFC\x97\xCD\x92\x6C\x82\xAA\x90\x94\x92\x6C\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
    }
    // I/O ｴﾗｰ (%d)
    return "I/O \xB4\xD7\xB0 (" + std::to_string(code) + ")";
}

int ioCodeFromErrno(int err)
{
    switch (err) {
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return invalidFileName;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
        return accessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    // The 1000 keeps system numbers apart from the game's codes: on Linux EIO is 5 and becomes
    // 1005, where a bare 5 would read as accessDenied.
    default:
        // Beyond the codes the game names; shown as "I/O ｴﾗｰ (%d)".
        return 1000 + err;
    }
}
