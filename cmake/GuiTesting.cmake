# pellamor_add_gui_test(<name> SOURCES <files...> LIBS <targets...> [TIMEOUT <seconds>]
#                       [LABELS <labels...>] [PROPERTIES <name value>...])
# A window test executable (GoogleTest inside a toolkit application object, from
# tests/support/gui). Every run gets a private X display with a window manager through
# tests/support/gui/with-display.sh; natively every test case is a CTest test, under Wine the
# whole executable is one.
function(pellamor_add_gui_test name)
    if(NOT PELLAMOR_BUILD_TESTS OR NOT TARGET pellamor::wx)
        return()
    endif()
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS;PROPERTIES" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    if(TARGET GTest::gtest)
        set(gtest GTest::gtest GTest::gmock)
    else()
        set(gtest gtest gmock)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} pellamor_gui_test_main ${gtest}
                          pellamor_warnings)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    set(display ${PROJECT_SOURCE_DIR}/tests/support/gui/with-display.sh)
    set(properties TIMEOUT ${ARG_TIMEOUT} LABELS "gui;${ARG_LABELS}" ${ARG_PROPERTIES})
    if(CMAKE_CROSSCOMPILING)
        set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
                              "${display};${CMAKE_CROSSCOMPILING_EMULATOR}")
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES ${properties})
    else()
        # The discovery and every test case run through the wrapper.
        set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${display})
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
    endif()
endfunction()
