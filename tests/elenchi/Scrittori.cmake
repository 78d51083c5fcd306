# SPDX-License-Identifier: EUPL-1.2
# The tests of the result writers and of the safe output file. The written files are read
# back with libzip and expat, independently of the code that writes them.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
find_package(EXPAT REQUIRED)

quadrix_gtest(elenchi_scrittori_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ScrittoriTest.cpp
    LIBS quadrix_scrittori PkgConfig::LIBZIP EXPAT::EXPAT)

# LibreOffice as the real client: converts what the writers make to CSV and compares the
# values. Skips where soffice is missing; scripts/libreoffice-test.sh makes it required.
quadrix_gtest(elenchi_libreoffice_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/LibreOfficeTest.cpp
    LIBS quadrix_scrittori PkgConfig::LIBZIP)
