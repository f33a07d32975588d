#pragma once

// The game's own Japanese texts as code-page-932 bytes.

namespace texts {

// The title screen lasts while key_l holds this caption; starting a game
// empties it for the rest of the run.
inline constexpr char pushReturnKey[] = "PUSH RETURN KEY !!!!!!!";

// 現在のクリア数：LV 
inline constexpr char titleClearedPrefix[] =
    "\x8C\xBB\x8D\xDD\x82\xCC\x83\x4E\x83\x8A\x83\x41\x90\x94\x81\x46LV ";
// （「h」+RETURN：ＣＧviewMode）
inline constexpr char titleGalleryHint[] =
    "\x81\x69\x81\x75h\x81\x76+RETURN\x81\x46\x82\x62\x82\x66viewMode\x81\x6A";
// 最高ＬＶ：
inline constexpr char summaryLevelLabel[] = "\x8D\xC5\x8D\x82\x82\x6B\x82\x75\x81\x46";
// ハイスコア：
inline constexpr char summaryScoreLabel[] = "\x83\x6E\x83\x43\x83\x58\x83\x52\x83\x41\x81\x46";
// まだ見れるCGはありません
inline constexpr char noPicturesYet[] =
    "\x82\xDC\x82\xBE\x8C\xA9\x82\xEA\x82\xE9" "CG" "\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// 残り５秒!!
inline constexpr char fiveSecondsLeft[] = "\x8E\x63\x82\xE8\x82\x54\x95\x62!!";

} // namespace texts
