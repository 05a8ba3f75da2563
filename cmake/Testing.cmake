# GoogleTest and the helpers every test folder uses. The fuzz build defines the test
# executables too (outside "all", never run), so test folders may refer to their targets.
if(PELLAMOR_BUILD_TESTS OR PELLAMOR_BUILD_FUZZERS)
    if(CMAKE_CROSSCOMPILING)
        # Debian ships GoogleTest as source for other tool chains: build it with the cross compiler.
        set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
        set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
        set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
        add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
        set(PELLAMOR_GTEST_MAIN GTest::gtest_main GTest::gmock)
        if(NOT TARGET GTest::gtest_main)
            add_library(GTest::gtest_main ALIAS gtest_main)
            add_library(GTest::gmock ALIAS gmock)
        endif()
    else()
        find_package(GTest REQUIRED)
        set(PELLAMOR_GTEST_MAIN GTest::gtest_main GTest::gmock)
        include(GoogleTest)
    endif()
    enable_testing()
endif()

# pellamor_add_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>]
#                   [TIMEOUT <seconds>] [PROPERTIES <name value>...])
# One GoogleTest executable. Natively every test case is a CTest test; under Wine the whole
# executable is one CTest test, so that Wine starts once per executable: tests/gui/wine-gtest.sh
# judges it from the program's report and names its skipped tests, and a run with skipped tests
# (and no failed one) shows as skipped.
function(pellamor_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS;PROPERTIES" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set(properties TIMEOUT ${ARG_TIMEOUT} ${ARG_PROPERTIES})
    if(ARG_LABELS)
        list(APPEND properties LABELS "${ARG_LABELS}")
    endif()
    if(PELLAMOR_BUILD_TESTS)
        add_executable(${name} ${ARG_SOURCES})
    else()
        add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${PELLAMOR_GTEST_MAIN} pellamor_warnings)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    if(NOT PELLAMOR_BUILD_TESTS)
        return()
    endif()
    if(CMAKE_CROSSCOMPILING)
        add_test(NAME ${name}
            COMMAND ${PROJECT_SOURCE_DIR}/tests/gui/wine-gtest.sh --console $<TARGET_FILE:${name}>)
        set_tests_properties(${name} PROPERTIES ${properties} SKIP_RETURN_CODE 77)
    else()
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
    endif()
endfunction()

# pellamor_add_fuzzer(<name> SOURCES <files...> LIBS <targets...> [SECONDS <n>])
# A libFuzzer target, run for SECONDS (default PELLAMOR_FUZZ_SECONDS, 30: CI keeps it short, a
# local run may ask for hours) as a CTest test labelled "fuzz".
set(PELLAMOR_FUZZ_SECONDS 30 CACHE STRING "seconds each fuzz target runs under ctest")
if(PELLAMOR_BUILD_FUZZERS AND NOT TARGET fuzzers)
    add_custom_target(fuzzers)
    # The fuzz preset builds no GoogleTest tests; CTest must still see the fuzzers.
    enable_testing()
endif()
function(pellamor_add_fuzzer name)
    if(NOT PELLAMOR_BUILD_FUZZERS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "SECONDS" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_SECONDS)
        set(ARG_SECONDS ${PELLAMOR_FUZZ_SECONDS})
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} pellamor_warnings)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers ${name})
    set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
    file(MAKE_DIRECTORY ${corpus})
    add_test(NAME ${name}
        COMMAND ${name} -max_total_time=${ARG_SECONDS} -timeout=10 -rss_limit_mb=2048
                -print_final_stats=1 ${corpus})
    math(EXPR limit "${ARG_SECONDS} + 120")
    set_tests_properties(${name} PROPERTIES TIMEOUT ${limit} LABELS fuzz)
endfunction()

# One run of a window-test executable under wine64 in its own X session: the tests its filter
# selects, the Wine runner's limit and the tests' own a little inside the CTest limit, the
# screenshots in the given folder. SCREEN_DPI grows the screen to that DPI; such a run changes the
# prefix's setting, so it runs alone.
function(_pellamor_add_wine_run run target filter timeout screenshots)
    cmake_parse_arguments(ARG "" "SCREEN_DPI" "ENVIRONMENT" ${ARGN})
    math(EXPR wine_timeout "${timeout} - 20")
    math(EXPR session_timeout "${timeout} - 10")
    set(dir ${PROJECT_SOURCE_DIR}/tests/gui)
    set(session ${dir}/x-session.sh)
    set(serial FALSE)
    if(ARG_SCREEN_DPI)
        list(APPEND session --screen-dpi ${ARG_SCREEN_DPI})
        set(serial TRUE)
    endif()
    add_test(NAME ${run}
        COMMAND ${session} ${dir}/wine-gtest.sh $<TARGET_FILE:${target}> --gtest_filter=${filter})
    list(APPEND ARG_ENVIRONMENT PELLAMOR_WINE_TIMEOUT=${wine_timeout}
         PELLAMOR_TEST_TIMEOUT=${session_timeout} PELLAMOR_SCREENSHOTS=Z:${screenshots})
    set_tests_properties(${run} PROPERTIES TIMEOUT ${timeout} LABELS gui SKIP_RETURN_CODE 77
        RUN_SERIAL ${serial} ENVIRONMENT "${ARG_ENVIRONMENT}")
endfunction()

# pellamor_add_gui_test(<name> SOURCES ... LIBS ... [WINE <run> <filter> ...] [WINE_TIMEOUT s]
#                       [NO_WINE] [NO_ROBOTO_WINE <filter>] [NO_ROBOTO_NATIVE <filter>]
#                       [WINE_DPI <dpi> <filter> ...])
# A GoogleTest executable of window tests with its own main. Natively every test case runs in a
# fresh X session with a window manager. The Windows build runs under wine64 in one X session
# per run: by default one run "<name>_wine" of every test; WINE gives named runs instead, each
# with its GoogleTest filter (several runs share the work between CTest's jobs). wine-gtest.sh
# decides each run's result from the program's own report; a run fails when a pattern of its
# filter matches no test, and shows as skipped when it skipped tests. NO_WINE: built, not run under Wine
# (the README's table of window tests says why for each).
# On a machine without Roboto (scripts/fonts.sh): NO_ROBOTO_WINE adds the run
# "<name>_wine_no_roboto" of the tests it selects, in the Wine prefix that stands for such a
# Windows machine, with its screenshots in screenshots/no-roboto; NO_ROBOTO_NATIVE adds
# "<name>_no_roboto", the selected tests in one native X session with Roboto hidden from
# fontconfig.
# WINE_DPI adds one run "<name>_wine_dpi<dpi>" per pair: the selected tests under wine64 with
# the display at that DPI (the prefix's LogPixels, see wine-gui.sh; $PELLAMOR_TEST_DPI tells
# the tests), on a screen and desktop grown to match, screenshots in screenshots/dpi<dpi>.
# The DPI is the prefix's setting, so these runs run alone (RUN_SERIAL).
function(pellamor_add_gui_test name)
    cmake_parse_arguments(ARG "NO_WINE" "WINE_TIMEOUT;NO_ROBOTO_WINE;NO_ROBOTO_NATIVE"
                          "SOURCES;LIBS;WINE;WINE_DPI" ${ARGN})
    if(PELLAMOR_BUILD_TESTS)
        add_executable(${name} ${ARG_SOURCES})
    else()
        add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} pellamor_gui_test GTest::gmock
        pellamor_warnings)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    pellamor_test_resources(${name})
    if(NOT PELLAMOR_BUILD_TESTS)
        return()
    endif()
    if(CMAKE_CROSSCOMPILING)
        if(ARG_NO_WINE)
            return()
        endif()
        if(NOT ARG_WINE)
            set(ARG_WINE ${name}_wine *)
        endif()
        if(NOT ARG_WINE_TIMEOUT)
            set(ARG_WINE_TIMEOUT 600)
        endif()
        list(LENGTH ARG_WINE count)
        math(EXPR last "${count} - 1")
        foreach(index RANGE 0 ${last} 2)
            math(EXPR filter_index "${index} + 1")
            list(GET ARG_WINE ${index} run)
            list(GET ARG_WINE ${filter_index} filter)
            _pellamor_add_wine_run(${run} ${name} ${filter} ${ARG_WINE_TIMEOUT}
                ${PROJECT_BINARY_DIR}/screenshots)
        endforeach()
        if(ARG_NO_ROBOTO_WINE)
            _pellamor_add_wine_run(${name}_wine_no_roboto ${name} ${ARG_NO_ROBOTO_WINE}
                ${ARG_WINE_TIMEOUT} ${PROJECT_BINARY_DIR}/screenshots/no-roboto
                ENVIRONMENT PELLAMOR_WINE_FONTS=no-roboto)
        endif()
        if(ARG_WINE_DPI)
            list(LENGTH ARG_WINE_DPI count)
            math(EXPR last "${count} - 1")
            foreach(index RANGE 0 ${last} 2)
                math(EXPR filter_index "${index} + 1")
                list(GET ARG_WINE_DPI ${index} dpi)
                list(GET ARG_WINE_DPI ${filter_index} filter)
                _pellamor_add_wine_run(${name}_wine_dpi${dpi} ${name} ${filter}
                    ${ARG_WINE_TIMEOUT} ${PROJECT_BINARY_DIR}/screenshots/dpi${dpi}
                    SCREEN_DPI ${dpi} ENVIRONMENT PELLAMOR_WINE_DPI=${dpi} PELLAMOR_TEST_DPI=${dpi})
            endforeach()
        endif()
    else()
        set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
            ${PROJECT_SOURCE_DIR}/tests/gui/x-session.sh)
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
            PROPERTIES TIMEOUT 120 LABELS gui
                       ENVIRONMENT "PELLAMOR_SCREENSHOTS=${PROJECT_BINARY_DIR}/screenshots")
        if(ARG_NO_ROBOTO_NATIVE)
            add_test(NAME ${name}_no_roboto
                COMMAND ${PROJECT_SOURCE_DIR}/tests/gui/x-session.sh
                        ${PROJECT_SOURCE_DIR}/scripts/fonts.sh --without-roboto
                        $<TARGET_FILE:${name}> --gtest_filter=${ARG_NO_ROBOTO_NATIVE})
            set_tests_properties(${name}_no_roboto PROPERTIES TIMEOUT 300 LABELS gui
                ENVIRONMENT "PELLAMOR_TEST_TIMEOUT=280;PELLAMOR_SCREENSHOTS=${PROJECT_BINARY_DIR}/screenshots/no-roboto")
        endif()
    endif()
endfunction()

# The images and catalogs every window test shows, embedded as in the program.
function(pellamor_test_resources target)
    pellamor_embed_resources(${target})
endfunction()
