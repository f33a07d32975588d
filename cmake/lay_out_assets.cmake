# Copies the game's data beside the executable. cg/, name.dat and the word
# sources in words/ follow the sources; my.dat holds the player's records and
# is copied only when absent.
file(MAKE_DIRECTORY ${DST}/dat ${DST}/cg ${DST}/words)
file(GLOB pictures ${SRC}/cg/*.bmp)
file(COPY ${pictures} DESTINATION ${DST}/cg)
file(COPY ${SRC}/dat/name.dat DESTINATION ${DST}/dat)
# The player turns one of these into dat/name.dat with uchikomi-words.
file(GLOB word_sources ${SRC}/words/*.txt)
file(COPY ${word_sources} DESTINATION ${DST}/words)
if(NOT EXISTS ${DST}/dat/my.dat)
    file(COPY ${SRC}/dat/my.dat DESTINATION ${DST}/dat)
endif()
