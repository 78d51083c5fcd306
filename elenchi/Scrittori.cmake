# SPDX-License-Identifier: EUPL-1.2
# The writers of result workbooks (XLSX, ODS: minizip and zlib) and the safe output file
# every writer uses.
# Included from the folder's CMakeLists.txt (or the top level): paths are relative to
# this file.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)

add_library(quadrix_scrittori STATIC
    ${CMAKE_CURRENT_LIST_DIR}/FileSicuro.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TestoScritto.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScrittoreTabella.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScrittoreXlsx.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScrittoreOds.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZipScritto.cpp)
target_include_directories(quadrix_scrittori PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(quadrix_scrittori
    PUBLIC quadrix_base
    PRIVATE PkgConfig::MINIZIP ZLIB::ZLIB Threads::Threads)
quadrix_settings(quadrix_scrittori)
