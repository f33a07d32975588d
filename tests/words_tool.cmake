# uchikomi-words: the built tool run on tables of lists, and the checks behind it.
if(TARGET uchikomi_core AND EXISTS ${PROJECT_SOURCE_DIR}/tools/CMakeLists.txt)
    add_executable(test_words_tool test_words_tool.cpp)
    target_link_libraries(test_words_tool PRIVATE uchikomi_words_check Qt6::Test)
    target_compile_definitions(test_words_tool PRIVATE
        UCHIKOMI_WORDS_TOOL="${UCHIKOMI_DIST}/uchikomi-words"
        UCHIKOMI_VERSION="${PROJECT_VERSION}"
        UCHIKOMI_ASSETS="${PROJECT_SOURCE_DIR}/assets"
        UCHIKOMI_DIST_DIR="${UCHIKOMI_DIST}")
    # The word sources are checked as laid out in the game's folder too.
    target_precompile_headers(test_words_tool REUSE_FROM uchikomi_core_test_prefix)
    add_dependencies(test_words_tool uchikomi-words dist_assets)
    add_test(NAME test_words_tool COMMAND test_words_tool)
    set_tests_properties(test_words_tool PROPERTIES TIMEOUT 300)
endif()

# uchikomi-words --read, with MeCab's dictionary as the set-up installs it.
if(TARGET uchikomi_core AND EXISTS ${PROJECT_SOURCE_DIR}/tools/CMakeLists.txt)
    add_executable(test_reading_words test_reading_words.cpp)
    target_link_libraries(test_reading_words PRIVATE uchikomi_words_read Qt6::Test)
    target_compile_definitions(test_reading_words PRIVATE
        UCHIKOMI_WORDS_TOOL="${UCHIKOMI_DIST}/uchikomi-words"
        UCHIKOMI_ASSETS="${PROJECT_SOURCE_DIR}/assets"
        UCHIKOMI_TEST_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures")
    target_precompile_headers(test_reading_words REUSE_FROM uchikomi_core_test_prefix)
    add_dependencies(test_reading_words uchikomi-words)
    add_test(NAME test_reading_words COMMAND test_reading_words)
    set_tests_properties(test_reading_words PROPERTIES TIMEOUT 120)
endif()
