# uchikomi-progress: its plain parts and the built program with no display,
# its window on the offscreen platform; then, in a real window, a game
# played to "GAMEOVER!!" and shown by it.

add_executable(test_progress test_progress.cpp)
target_link_libraries(test_progress PRIVATE uchikomi_progress_plain uchikomi_words_check Qt6::Test Qt6::Gui)
target_compile_definitions(test_progress PRIVATE
    UCHIKOMI_PROGRESS="$<TARGET_FILE:uchikomi-progress>" UCHIKOMI_VERSION="${PROJECT_VERSION}")
add_dependencies(test_progress uchikomi-progress)
add_test(NAME test_progress COMMAND test_progress)
set_tests_properties(test_progress PROPERTIES TIMEOUT 300)

add_executable(test_progress_window test_progress_window.cpp)
target_link_libraries(test_progress_window PRIVATE uchikomi_progress_window Qt6::Test)
add_test(NAME test_progress_window COMMAND test_progress_window)
set_tests_properties(test_progress_window PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;DBUS_SESSION_BUS_ADDRESS=disabled:" TIMEOUT 300)

if(UCHIKOMI_REAL_WINDOW_TESTS)
    add_test(NAME real_progress_after_game_over
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/real_window/progress_after_game_over.sh ${UCHIKOMI_DIST})
    set_tests_properties(real_progress_after_game_over PROPERTIES LABELS realwindow TIMEOUT 300)
endif()
