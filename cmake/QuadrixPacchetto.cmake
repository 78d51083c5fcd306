# SPDX-License-Identifier: EUPL-1.2
# The Debian source package in debian/ (built by scripts/package.sh) must name the
# upstream contact and web address of QUADRIX_AUTORE, QUADRIX_EMAIL and QUADRIX_WEB in
# debian/copyright, and the web address in debian/control. A disagreement stops the
# configuration. The version and the release day come from debian/changelog
# (cmake/QuadrixVersione.cmake); who maintains the package (control's Maintainer, the
# changelog's signatures) is the packager's business and is not checked.

set(QUADRIX_DEBIAN ${PROJECT_SOURCE_DIR}/debian)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${QUADRIX_DEBIAN}/control ${QUADRIX_DEBIAN}/copyright)

function(quadrix_controlla_campo file campo atteso)
    file(STRINGS ${QUADRIX_DEBIAN}/${file} righe REGEX "^${campo}: ")
    if(NOT righe STREQUAL "${campo}: ${atteso}")
        message(FATAL_ERROR "debian/${file}: expected '${campo}: ${atteso}', found '${righe}'")
    endif()
endfunction()
quadrix_controlla_campo(control Homepage "${QUADRIX_WEB}")
quadrix_controlla_campo(copyright Upstream-Contact "${QUADRIX_AUTORE} <${QUADRIX_EMAIL}>")
quadrix_controlla_campo(copyright Source "${QUADRIX_WEB}")
