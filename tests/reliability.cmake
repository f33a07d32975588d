# Broken and hostile input files: bad level pictures through the real game.
uchikomi_test(test_bad_pictures)
