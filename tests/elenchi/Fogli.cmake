# SPDX-License-Identifier: EUPL-1.2
quadrix_gtest(fogli_tests
    SOURCES LettoriTest.cpp
    LIBS quadrix_fogli PkgConfig::QUADRIX_LIBZIP)

if(QUADRIX_FUZZ)
    # libFuzzer over the workbook readers; built by scripts/fuzz-fogli.sh with clang.
    find_package(ZLIB REQUIRED)
    find_package(Threads REQUIRED)
    set(QUADRIX_FOGLI_SORGENTI)
    foreach(f ArchivioZip ParserXml Celle Riconoscimento LettoreXlsx LettoreOds)
        list(APPEND QUADRIX_FOGLI_SORGENTI ${PROJECT_SOURCE_DIR}/elenchi/${f}.cpp)
    endforeach()
    foreach(formato xlsx ods)
        add_executable(${formato}_fuzz FogliFuzz.cpp ${QUADRIX_FOGLI_SORGENTI})
        target_include_directories(${formato}_fuzz PRIVATE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${formato}_fuzz PRIVATE PkgConfig::QUADRIX_LIBZIP
            PkgConfig::QUADRIX_EXPAT ZLIB::ZLIB Threads::Threads)
        target_compile_options(${formato}_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
        target_link_options(${formato}_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
        set_target_properties(${formato}_fuzz PROPERTIES
            RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
        quadrix_settings(${formato}_fuzz)
    endforeach()
    target_compile_definitions(ods_fuzz PRIVATE QX_FUZZ_ODS)
endif()
