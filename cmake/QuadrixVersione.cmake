# SPDX-License-Identifier: EUPL-1.2
# The version and its release day, read before project() from the top entry of
# debian/changelog, the one place where a new version is written:
#   "quadrix (VERSION) DISTRIBUTION; urgency=..." up to its signature line
#   " -- NAME <EMAIL>  DAY, DD MON YYYY HH:MM:SS +ZZZZ".
# Whoever signed the entry does not matter: a distribution's maintainer, a backporter or
# an office's own packager may add entries and rebuild. The upstream contact is set in
# CMakeLists.txt, not taken from here.
#
# Sets QUADRIX_VERSIONE_DEBIAN (the entry's version as it is, e.g. 1:0.1.1-1~bpo12+1),
# QUADRIX_VERSIONE (what the programs, the manual pages and the metadata report: the
# leading numbers of the upstream version, e.g. 0.1.1, given to project()) and
# QUADRIX_DATA_RILASCIO (the entry's day, YYYY-MM-DD).

set(quadrix_changelog ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog)
set_property(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${quadrix_changelog})
file(STRINGS ${quadrix_changelog} quadrix_righe_changelog)
list(GET quadrix_righe_changelog 0 quadrix_testata)
if(NOT quadrix_testata MATCHES "^quadrix \\(([^) ]+)\\) ")
    message(FATAL_ERROR "debian/changelog: the first line is not an entry of quadrix: "
                        "${quadrix_testata}")
endif()
set(QUADRIX_VERSIONE_DEBIAN ${CMAKE_MATCH_1})

# Debian's [EPOCH:]UPSTREAM[-REVISION]; of the upstream part, the numbers before any
# suffix of a rebuild (0.1.1+office1, 0.1.1~bpo12+1).
string(REGEX REPLACE "^[0-9]+:" "" quadrix_a_monte "${QUADRIX_VERSIONE_DEBIAN}")
string(REGEX REPLACE "-[^-]*$" "" quadrix_a_monte "${quadrix_a_monte}")
if(NOT quadrix_a_monte MATCHES "^([0-9]+(\\.[0-9]+)?(\\.[0-9]+)?(\\.[0-9]+)?)([~+.].*)?$")
    message(FATAL_ERROR "debian/changelog: version ${QUADRIX_VERSIONE_DEBIAN} does not start "
                        "with the numbers of an upstream version (such as 0.1.1)")
endif()
set(QUADRIX_VERSIONE ${CMAKE_MATCH_1})

# The release day, in ISO form, from the top entry's signature line.
set(quadrix_firma_data)
foreach(riga IN LISTS quadrix_righe_changelog)
    if(riga MATCHES "^ -- .*>  (.+)$")
        set(quadrix_firma_data ${CMAKE_MATCH_1})
        break()
    endif()
endforeach()
if(NOT quadrix_firma_data)
    message(FATAL_ERROR "debian/changelog: the top entry has no signature line")
endif()
execute_process(COMMAND date -u -d "${quadrix_firma_data}" +%Y-%m-%d
                OUTPUT_VARIABLE QUADRIX_DATA_RILASCIO OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE quadrix_esito_data)
if(NOT quadrix_esito_data EQUAL 0 OR NOT QUADRIX_DATA_RILASCIO MATCHES "^[0-9]+-[0-9]+-[0-9]+$")
    message(FATAL_ERROR "debian/changelog: the date '${quadrix_firma_data}' cannot be read")
endif()
