# Saving when the disk, the limits or the files stand in the way: a unit test
# of the core, and the built game closed through its window under Xvfb.

uchikomi_core_test(test_save_limits save_faults/test_save_limits.cpp)
set_tests_properties(test_save_limits PROPERTIES LABELS savefaults)

# The history's append under the same faults, and killed while it appends.
uchikomi_core_test(test_history_append save_faults/test_history_append.cpp)
set_tests_properties(test_history_append PROPERTIES LABELS savefaults)
# The same faults for the answers, which a game appends the same way.
add_test(NAME test_answers_append COMMAND uchikomi_core_tests test_history_append)
set_tests_properties(test_answers_append PROPERTIES
    LABELS savefaults TIMEOUT 300 ENVIRONMENT "UCHIKOMI_APPEND=answers")

if(UCHIKOMI_REAL_WINDOW_TESTS)
    # Draws the box the game should show, for comparison on the same display.
    add_executable(reference_box save_faults/reference_box.cpp)
    target_link_libraries(reference_box PRIVATE Qt6::Widgets)

    foreach(fault disk-full file-size file-size-summary read-only-file file-is-folder
                  read-only-folder no-dat-folder unreadable-records)
        add_test(NAME save_fault_${fault}
                 COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/save_faults/save_fault.sh
                         ${fault} ${UCHIKOMI_DIST} $<TARGET_FILE:reference_box>)
        set_tests_properties(save_fault_${fault} PROPERTIES
            LABELS "realwindow;savefaults" TIMEOUT 300 SKIP_RETURN_CODE 77)
    endforeach()

    add_test(NAME save_fault_two_games_closing
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/save_faults/two_games_closing.sh ${UCHIKOMI_DIST})
    set_tests_properties(save_fault_two_games_closing PROPERTIES
        LABELS "realwindow;savefaults" TIMEOUT 600)

    add_test(NAME save_fault_killed_while_saving
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/save_faults/killed_while_saving.sh ${UCHIKOMI_DIST})
    set_tests_properties(save_fault_killed_while_saving PROPERTIES
        LABELS "realwindow;savefaults" TIMEOUT 600)
endif()
