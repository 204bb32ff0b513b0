# Helpers that give every test, fuzz target and benchmark the same shape.

# The library headers nearly every file includes, parsed once per target instead of once per file.
set(QUIVENTRA_PCH_HEADERS
    <QByteArray> <QDateTime> <QList> <QObject> <QString> <QStringList> <QUrl> <QCoro/QCoroTask>
    <functional> <map> <memory> <optional> <string> <vector>)
set(QUIVENTRA_GTEST_PCH_HEADERS <functional> <memory> <optional> <string> <vector> <gtest/gtest.h> <gmock/gmock.h>)
set(QUIVENTRA_TEST_PCH_HEADERS ${QUIVENTRA_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)

# quiventra_precompile(<target> <headers...>): precompiles the headers for the target. A file that
# must not see Qt (libsecret's headers clash with Qt's `signals` macro) sets SKIP_PRECOMPILE_HEADERS.
function(quiventra_precompile target)
    target_precompile_headers(${target} PRIVATE ${ARGN})
endfunction()

# The line a test program prints after a run that skipped tests and failed none (tests/support/AllTests.h).
set(QUIVENTRA_SKIPPED_MARK "Some tests were skipped, none failed")

# quiventra_add_test(NAME <area> LABELS <labels...> SOURCES <files...> LIBS <targets...> [PCH <headers...>])
# One GoogleTest executable per area, its cases discovered into ctest; PCH adds headers to precompile.
function(quiventra_add_test)
    cmake_parse_arguments(ARG "" "NAME" "LABELS;SOURCES;LIBS;PCH" ${ARGN})
    set(target test_${ARG_NAME})
    add_executable(${target} ${ARG_SOURCES})
    # Tests of the server do not see the kit, so they get a main() without Qt; those of the kit get one
    # that ends the kit's background work before the process ends. Either marks a clean run that
    # skipped tests, which alone ctest counts as skipped (tests/support/AllTests.h).
    if(QuiventraKit IN_LIST ARG_LIBS)
        target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock quiventra_kit_test_main)
        quiventra_precompile(${target} ${QUIVENTRA_TEST_PCH_HEADERS} ${ARG_PCH})
    else()
        target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock quiventra_plain_test_main)
        quiventra_precompile(${target} ${QUIVENTRA_GTEST_PCH_HEADERS} ${ARG_PCH})
    endif()
    target_compile_definitions(${target} PRIVATE
        QUIVENTRA_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
        QUIVENTRA_BINARY_DIR="${CMAKE_BINARY_DIR}")
    gtest_discover_tests(${target}
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 300 SKIP_REGULAR_EXPRESSION "${QUIVENTRA_SKIPPED_MARK}")
endfunction()

# quiventra_add_app_test(NAME <area> SOURCES <files...> LIBS <targets...>)
# A test program of the desktop app: linked against the one built app library, with a QApplication
# under the offscreen platform as its main(), labelled "app".
function(quiventra_add_app_test)
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
    set(target test_${ARG_NAME})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE QuiventraApp ${ARG_LIBS} quiventra_app_test_main
        GTest::gtest GTest::gmock)
    quiventra_precompile(${target} ${QUIVENTRA_TEST_PCH_HEADERS} <QWidget>)
    target_compile_definitions(${target} PRIVATE
        QUIVENTRA_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
        QUIVENTRA_BINARY_DIR="${CMAKE_BINARY_DIR}")
    gtest_discover_tests(${target}
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS app TIMEOUT 300 ENVIRONMENT QT_QPA_PLATFORM=offscreen
            SKIP_REGULAR_EXPRESSION "${QUIVENTRA_SKIPPED_MARK}")
endfunction()

# quiventra_add_fuzzer(NAME <name> SOURCES <files...> LIBS <targets...> CORPUS <dir>)
# The target file defines LLVMFuzzerTestOneInput. It is always built as a replay test that feeds
# every file of the corpus through it; with QUIVENTRA_FUZZ it is also built as a libFuzzer binary.
function(quiventra_add_fuzzer)
    cmake_parse_arguments(ARG "" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
    add_executable(replay_${ARG_NAME} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp)
    target_link_libraries(replay_${ARG_NAME} PRIVATE ${ARG_LIBS})
    add_test(NAME fuzz.replay.${ARG_NAME} COMMAND replay_${ARG_NAME} ${ARG_CORPUS})
    set_tests_properties(fuzz.replay.${ARG_NAME} PROPERTIES LABELS "kit;fuzz" TIMEOUT 300)
    if(QUIVENTRA_FUZZ)
        add_executable(fuzz_${ARG_NAME} ${ARG_SOURCES})
        target_link_libraries(fuzz_${ARG_NAME} PRIVATE ${ARG_LIBS})
        target_link_options(fuzz_${ARG_NAME} PRIVATE -fsanitize=fuzzer)
    endif()
endfunction()

# quiventra_benchmark_test(<target> [<arguments>...])
# The benchmark program run once in the test run, each benchmark for the shortest time Google
# Benchmark takes (one that fixes its own iterations keeps them), so that a benchmark that crashes,
# throws or reports an error fails the run. Its figures are not judged there: they are read from a
# run by hand. Like the tests, it paints off screen and never reaches the desktop's session bus (the
# start-up benchmark then brings a bus and keyring of its own).
function(quiventra_benchmark_test target)
    string(REGEX REPLACE "^bench_" "" name ${target})
    add_test(NAME bench.${name} COMMAND ${target} --benchmark_min_time=0.001 ${ARGN})
    set_tests_properties(bench.${name} PROPERTIES LABELS bench TIMEOUT 300
        FAIL_REGULAR_EXPRESSION "ERROR OCCURRED"
        ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen;DBUS_SESSION_BUS_ADDRESS=unset:")
endfunction()

# quiventra_add_benchmark(NAME <name> SOURCES <files...> LIBS <targets...> [TEST_ARGS <arguments...>])
# TEST_ARGS: what the test run passes besides the time (quiventra_benchmark_test). As with the tests, a
# benchmark of the kit gets a main() that ends the kit's background work before the process ends
# (bench/KitBenchMain.cpp), any other Google Benchmark's own, unless its sources bring one.
function(quiventra_add_benchmark)
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS;TEST_ARGS" ${ARGN})
    add_executable(bench_${ARG_NAME} ${ARG_SOURCES})
    if(QuiventraKit IN_LIST ARG_LIBS)
        set(main quiventra_kit_bench_main)
    else()
        set(main benchmark::benchmark_main)
    endif()
    target_link_libraries(bench_${ARG_NAME} PRIVATE ${ARG_LIBS} benchmark::benchmark ${main})
    quiventra_benchmark_test(bench_${ARG_NAME} ${ARG_TEST_ARGS})
endfunction()
