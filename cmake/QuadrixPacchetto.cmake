# SPDX-License-Identifier: EUPL-1.2
# The Debian source package in debian/ (built by scripts/package.sh) must say what this
# project says: the version and its release day come from the top entry of
# debian/changelog, whose version must be PROJECT_VERSION, and the contact and web
# addresses of QUADRIX_EMAIL and QUADRIX_WEB must be those of debian/control,
# debian/copyright and the changelog's signature. A disagreement stops the configuration,
# so that a version bump can never give a package of the old version.

set(QUADRIX_DEBIAN ${PROJECT_SOURCE_DIR}/debian)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${QUADRIX_DEBIAN}/changelog ${QUADRIX_DEBIAN}/control ${QUADRIX_DEBIAN}/copyright)

# The top entry: "quadrix (VERSION) DISTRIBUTION; urgency=..." up to its signature
# " -- NAME <EMAIL>  DAY, DD MON YYYY HH:MM:SS +ZZZZ".
file(STRINGS ${QUADRIX_DEBIAN}/changelog quadrix_righe_changelog)
list(GET quadrix_righe_changelog 0 quadrix_testata)
if(NOT quadrix_testata MATCHES "^quadrix \\(([^)]+)\\) ")
    message(FATAL_ERROR "debian/changelog: the first line is not an entry of quadrix: "
                        "${quadrix_testata}")
endif()
set(quadrix_versione_debian ${CMAKE_MATCH_1})
if(NOT quadrix_versione_debian STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "debian/changelog's top entry is version ${quadrix_versione_debian}, "
                        "the project is ${PROJECT_VERSION}: add an entry for the new version "
                        "(dch -v ${PROJECT_VERSION}) or set project(VERSION) to match.")
endif()
set(quadrix_firma)
foreach(riga IN LISTS quadrix_righe_changelog)
    if(riga MATCHES "^ -- (.+) <([^>]+)>  (.+)$")
        set(quadrix_firma ${riga})
        break()
    endif()
endforeach()
if(NOT quadrix_firma)
    message(FATAL_ERROR "debian/changelog: the top entry has no signature line")
endif()
set(quadrix_firma_nome ${CMAKE_MATCH_1})
set(quadrix_firma_email ${CMAKE_MATCH_2})
set(quadrix_firma_data ${CMAKE_MATCH_3})
if(NOT quadrix_firma_email STREQUAL QUADRIX_EMAIL OR NOT quadrix_firma_nome STREQUAL QUADRIX_AUTORE)
    message(FATAL_ERROR "debian/changelog is signed by ${quadrix_firma_nome} "
                        "<${quadrix_firma_email}>, not ${QUADRIX_AUTORE} <${QUADRIX_EMAIL}>")
endif()
# The release day, in ISO form, for the manual pages and the AppStream metadata.
execute_process(COMMAND date -u -d "${quadrix_firma_data}" +%Y-%m-%d
                OUTPUT_VARIABLE QUADRIX_DATA_RILASCIO OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE quadrix_esito_data)
if(NOT quadrix_esito_data EQUAL 0 OR NOT QUADRIX_DATA_RILASCIO MATCHES "^[0-9]+-[0-9]+-[0-9]+$")
    message(FATAL_ERROR "debian/changelog: the date '${quadrix_firma_data}' cannot be read")
endif()

# The addresses in the control file and the copyright file.
function(quadrix_controlla_campo file campo atteso)
    file(STRINGS ${QUADRIX_DEBIAN}/${file} righe REGEX "^${campo}: ")
    if(NOT righe STREQUAL "${campo}: ${atteso}")
        message(FATAL_ERROR "debian/${file}: expected '${campo}: ${atteso}', found '${righe}'")
    endif()
endfunction()
quadrix_controlla_campo(control Maintainer "${QUADRIX_AUTORE} <${QUADRIX_EMAIL}>")
quadrix_controlla_campo(control Homepage "${QUADRIX_WEB}")
quadrix_controlla_campo(copyright Upstream-Contact "${QUADRIX_AUTORE} <${QUADRIX_EMAIL}>")
quadrix_controlla_campo(copyright Source "${QUADRIX_WEB}")
