# Copies the game's data beside the executable. cg/ and name.dat follow the
# sources; my.dat holds the player's records and is copied only when absent.
file(MAKE_DIRECTORY ${DST}/dat ${DST}/cg)
file(GLOB pictures ${SRC}/cg/*.bmp)
file(COPY ${pictures} DESTINATION ${DST}/cg)
file(COPY ${SRC}/dat/name.dat DESTINATION ${DST}/dat)
if(NOT EXISTS ${DST}/dat/my.dat)
    file(COPY ${SRC}/dat/my.dat DESTINATION ${DST}/dat)
endif()
