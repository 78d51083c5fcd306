# SPDX-License-Identifier: EUPL-1.2
# Per-target settings for our own code; no global flag edits.
function(quadrix_settings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
        -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
        -Wnull-dereference -Wimplicit-fallthrough)
    if(QUADRIX_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(QUADRIX_SANITIZE)
        target_compile_options(${target} PRIVATE
            -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
    if(QUADRIX_TSAN)
        target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=thread)
    endif()
endfunction()

# Every test carries one of these ctest labels (ctest -L / -LE), so that a run can pick
# its tier: unit (the libraries, no window), companion (quadrix-cf run as a program),
# window (the windows on the offscreen platform), slow (a real client such as
# LibreOffice; run once, by its own script). The tests of quadrix_gtest and
# quadrix_qtest also carry the name of their folder under tests/ (elenchi, places, ui...),
# so that an area can be picked whatever its test programs are called.
set(QUADRIX_ETICHETTE unit companion window slow)
function(quadrix_controlla_etichetta name label)
    if(NOT label IN_LIST QUADRIX_ETICHETTE)
        message(FATAL_ERROR "${name}: label '${label}' is not one of ${QUADRIX_ETICHETTE}")
    endif()
endfunction()
# The folder's name as a label of every test of the folder (a directory property, which
# also reaches the tests that gtest_discover_tests finds).
function(quadrix_etichetta_area)
    get_filename_component(area ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    get_directory_property(etichette LABELS)
    if(NOT area IN_LIST etichette)
        set_property(DIRECTORY APPEND PROPERTY LABELS ${area})
    endif()
endfunction()

# The tests never see an installed Quadrix: $XDG_DATA_DIRS, the last place where the
# programs look for their data, is an empty folder of the build (a test that wants
# shared folders sets its own).
set(QUADRIX_XDG_VUOTA ${CMAKE_BINARY_DIR}/xdg-vuota)
file(MAKE_DIRECTORY ${QUADRIX_XDG_VUOTA})

# A GoogleTest program of one area, discovered by ctest; LABEL unit unless told.
function(quadrix_gtest name)
    cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_LABEL)
        set(ARG_LABEL unit)
    endif()
    quadrix_controlla_etichetta(${name} ${ARG_LABEL})
    quadrix_etichetta_area()
    add_executable(${name} ${ARG_SOURCES})
    quadrix_settings(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
        PROPERTIES ENVIRONMENT "QUADRIX_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
                   ENVIRONMENT_MODIFICATION "XDG_DATA_DIRS=set:${QUADRIX_XDG_VUOTA}"
                   LABELS ${ARG_LABEL})
endfunction()

# Per-target settings of our Qt code: moc, no implicit conversion of narrow strings
# or byte arrays, no connection without a context object, no narrowing in connect.
function(quadrix_qt target)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY
        QT_NO_URL_CAST_FROM_STRING QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
        QT_NO_CONTEXTLESS_CONNECT QT_NO_FOREACH)
endfunction()

# A Qt Test program, run by ctest on the offscreen platform (no display needed); LABEL
# window unless told.
function(quadrix_qtest name)
    cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_LABEL)
        set(ARG_LABEL window)
    endif()
    quadrix_controlla_etichetta(${name} ${ARG_LABEL})
    quadrix_etichetta_area()
    add_executable(${name} ${ARG_SOURCES})
    quadrix_settings(${name})
    quadrix_qt(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_DATA_DIRS=${QUADRIX_XDG_VUOTA}" TIMEOUT 120
        LABELS ${ARG_LABEL})
endfunction()
