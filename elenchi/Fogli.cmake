# SPDX-License-Identifier: EUPL-1.2
# The readers of workbooks (XLSX, ODS) and the recognition of a list's format by its
# content: libzip for the packages, expat for their XML, both streamed.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(QUADRIX_LIBZIP REQUIRED IMPORTED_TARGET GLOBAL libzip)
pkg_check_modules(QUADRIX_EXPAT REQUIRED IMPORTED_TARGET GLOBAL expat)
add_library(quadrix_fogli STATIC
    ArchivioZip.cpp ParserXml.cpp Celle.cpp Riconoscimento.cpp LettoreXlsx.cpp LettoreOds.cpp)
target_include_directories(quadrix_fogli PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(quadrix_fogli PUBLIC quadrix_base PRIVATE Threads::Threads PkgConfig::QUADRIX_LIBZIP
    PkgConfig::QUADRIX_EXPAT)
quadrix_settings(quadrix_fogli)
