# The desktop entry, the metainfo and the icons as shipped, and the install for
# one user with the game started through its launcher. Packaging is no matter
# for the sanitizer build: these run in the plain one only.
if(UCHIKOMI_SANITIZE)
    return()
endif()

foreach(check desktop metainfo icons)
    add_test(NAME install_${check}_files
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install/packaging_checks.sh ${check})
    set_tests_properties(install_${check}_files PROPERTIES LABELS install TIMEOUT 120)
endforeach()

if(UCHIKOMI_REAL_WINDOW_TESTS)
    # The words tool is defined after the tests: ask at generation time.
    add_test(NAME install_and_launch
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install/install_and_launch.sh
                     ${UCHIKOMI_DIST} $<TARGET_EXISTS:uchikomi-words>)
    set_tests_properties(install_and_launch PROPERTIES LABELS "install;realwindow" TIMEOUT 300)
endif()
