# Installs the build tree into a scratch folder and checks what a user's machine gets:
#   cmake -DBUILD_DIR=<build> -DSOURCE_DIR=<source> -DSCRATCH=<folder> -DVERSION=<version>
#         [-DPACKAGE=ON] [-DSANITIZED=ON] -P cmake/CheckInstall.cmake
# With PACKAGE on it also builds the Debian package there and checks its dependencies and
# contents. VERSION is the project's version, which the installed documents must state.
# The validators of the desktop entry and of the desktop metadata (desktop-file-utils,
# appstream) and groff for the manual page (groff-base) are needed: tools/test.sh installs
# them.
cmake_minimum_required(VERSION 3.25)
foreach(var BUILD_DIR SCRATCH SOURCE_DIR VERSION)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

function(fail)
    message(FATAL_ERROR "install check: ${ARGN}")
endfunction()

# A path as a regular expression that matches it literally.
function(literal_regex text out)
    string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" escaped "${text}")
    set(${out} "${escaped}" PARENT_SCOPE)
endfunction()

# Fails when the program holds a string that matches the regular expression, naming the first.
function(refuse_strings program regex what)
    file(STRINGS "${program}" hits REGEX "${regex}")
    if(hits)
        list(GET hits 0 first)
        fail("${program} ${what}: ${first}")
    endif()
endfunction()

# The installed program must not name the trees it was built from, and needs no run path.
# A sanitizer build is no user's program: the sanitizers keep the full source file names
# for their reports.
function(check_program program)
    if(NOT SANITIZED)
        foreach(tree "${SOURCE_DIR}" "${BUILD_DIR}")
            get_filename_component(tree "${tree}" REALPATH)
            literal_regex("${tree}" pattern)
            refuse_strings("${program}" "${pattern}" "names the build machine's ${tree}")
        endforeach()
        # Nor a file name that climbs ("./a/b/../../../src"): such a name depends on where
        # the trees lie relative to each other, and with the build tree outside the source
        # tree it climbs out of the one into the other, past the prefix maps, to the
        # machine's path.
        refuse_strings("${program}" "^\\./.*/\\.\\./"
                       "records a file name that climbs out of its tree")
    endif()
    find_program(READELF readelf)
    if(READELF)
        execute_process(COMMAND ${READELF} -d "${program}" OUTPUT_VARIABLE dynamic
                        RESULT_VARIABLE rc)
        if(NOT rc EQUAL 0)
            fail("readelf cannot read ${program}")
        endif()
        if(dynamic MATCHES "\\((RPATH|RUNPATH)\\)[^\n]*")
            fail("${program} carries a run path: ${CMAKE_MATCH_0}")
        endif()
    endif()
endfunction()

set(installed
    bin/tenavex
    share/tenavex/tenavex-help.html
    share/applications/tenavex.desktop
    share/mime/packages/org.tenavex.Tenavex.xml
    share/icons/hicolor/scalable/apps/tenavex.svg
    share/icons/hicolor/48x48/apps/tenavex.png
    share/icons/hicolor/256x256/apps/tenavex.png
    share/metainfo/org.tenavex.Tenavex.metainfo.xml
    share/doc/tenavex/copyright
    share/man/man1/tenavex.1)

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
set(ENV{DESTDIR} "${SCRATCH}/root")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix /opt/tenavex-check
                RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT rc EQUAL 0)
    fail("cmake --install failed:\n${log}")
endif()
set(prefix "${SCRATCH}/root/opt/tenavex-check")
foreach(file IN LISTS installed)
    if(NOT EXISTS "${prefix}/${file}")
        fail("${file} is not installed")
    endif()
endforeach()
# Nothing else: no test program, library or header reaches the user.
file(GLOB_RECURSE everything RELATIVE "${prefix}" "${prefix}/*")
list(SORT everything)
set(expected ${installed})
list(SORT expected)
if(NOT everything STREQUAL expected)
    fail("the install tree holds ${everything}; expected ${expected}")
endif()
execute_process(COMMAND test -x "${prefix}/bin/tenavex" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    fail("bin/tenavex is not executable")
endif()
check_program("${prefix}/bin/tenavex")

# The program started from the installed bin folder shows its warning and finds its help
# document in the installed share/tenavex, not in the build tree. The installed program has
# no probe, so the build tree's probe program stands in for it at the same place, and goes
# again afterwards.
set(ENV{QT_QPA_PLATFORM} offscreen)
string(TIMESTAMP launch "%s")
set(ENV{TENAVEX_STARTUP_PROBE} "${launch}")
set(stand_in "${prefix}/bin/tenavex-startup-probe")
file(COPY_FILE "${BUILD_DIR}/src/app/tenavex-startup-probe" "${stand_in}")
execute_process(COMMAND "${stand_in}" RESULT_VARIABLE rc OUTPUT_VARIABLE probe
                ERROR_VARIABLE ignored TIMEOUT 60)
file(REMOVE "${stand_in}")
if(NOT rc EQUAL 0 OR NOT probe MATCHES "tenavex-startup: [^\n]* help=([^\n]*)")
    fail("the program in the installed bin folder did not start up (exit ${rc}): ${probe}")
endif()
# The installed program itself ignores the probe's variable: it reads no environment.
refuse_strings("${prefix}/bin/tenavex" "TENAVEX_STARTUP_PROBE" "carries the start-up probe")
get_filename_component(expected_help "${prefix}/share/tenavex/tenavex-help.html" REALPATH)
get_filename_component(found_help "${CMAKE_MATCH_1}" REALPATH)
if(NOT found_help STREQUAL expected_help)
    fail("the installed program finds the help document ${CMAKE_MATCH_1}, not ${expected_help}")
endif()

# The menu entry: the keys a desktop needs, and the validator's verdict where it is at hand.
file(READ "${prefix}/share/applications/tenavex.desktop" entry)
foreach(line "[Desktop Entry]" "Type=Application" "Name=Tenavex" "Exec=tenavex %f"
             "Icon=tenavex" "Categories=Education;Science;MedicalSoftware;"
             "MimeType=application/x-tenavex-lesson;")
    string(FIND "${entry}" "${line}\n" at)
    if(at EQUAL -1)
        fail("the desktop entry lacks the line ${line}")
    endif()
endforeach()
if(NOT entry MATCHES "\nComment=[^\n]+")
    fail("the desktop entry has no comment")
endif()
# The icon it names is installed, and so is the program it starts.
string(REGEX MATCH "\nIcon=([^\n]+)" ignored "${entry}")
file(GLOB icons "${prefix}/share/icons/hicolor/*/apps/${CMAKE_MATCH_1}.*")
if(NOT icons)
    fail("no icon ${CMAKE_MATCH_1} under share/icons/hicolor")
endif()
string(REGEX MATCH "\nExec=([^ \n]+)" ignored "${entry}")
if(NOT EXISTS "${prefix}/bin/${CMAKE_MATCH_1}")
    fail("the desktop entry starts ${CMAKE_MATCH_1}, which is not in bin/")
endif()
# A validator that is missing fails the check rather than skipping it.
function(find_validator var program package)
    find_program(${var} ${program})
    if(NOT ${var})
        fail("${program} is missing (Debian package ${package}; tools/test.sh installs it)")
    endif()
    set(${var} "${${var}}" PARENT_SCOPE)
endfunction()
# The lesson's type in a MIME database made from the installed tree alone: a *.tenavex file is
# application/x-tenavex-lesson.
find_validator(UPDATE_MIME update-mime-database shared-mime-info)
file(COPY "${prefix}/share/mime/packages" DESTINATION "${SCRATCH}/mime")
execute_process(COMMAND ${UPDATE_MIME} "${SCRATCH}/mime"
                RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT rc EQUAL 0)
    fail("update-mime-database: ${log}")
endif()
file(READ "${SCRATCH}/mime/globs2" globs)
if(NOT globs MATCHES "[0-9]+:application/x-tenavex-lesson:\\*\\.tenavex")
    fail("the MIME database gives *.tenavex no type application/x-tenavex-lesson")
endif()
find_validator(DESKTOP_VALIDATE desktop-file-validate desktop-file-utils)
execute_process(COMMAND ${DESKTOP_VALIDATE} "${prefix}/share/applications/tenavex.desktop"
                RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT rc EQUAL 0)
    fail("desktop-file-validate: ${log}")
endif()

# The desktop metadata: valid to appstreamcli, whose hints short of pedantic fail it too
# (--strict), without looking anything up on the network; it names the installed menu entry
# and the program's version and licences.
set(metainfo "${prefix}/share/metainfo/org.tenavex.Tenavex.metainfo.xml")
find_validator(APPSTREAMCLI appstreamcli appstream)
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --strict --explain "${metainfo}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT rc EQUAL 0)
    fail("appstreamcli validate: ${log}")
endif()
file(READ "${metainfo}" metadata)
foreach(element "<id>org.tenavex.Tenavex</id>" "<metadata_license>FSFAP</metadata_license>"
                "<project_license>GPL-3.0-or-later</project_license>"
                "<launchable type=\"desktop-id\">tenavex.desktop</launchable>")
    string(FIND "${metadata}" "${element}" at)
    if(at EQUAL -1)
        fail("the desktop metadata lacks ${element}")
    endif()
endforeach()
string(REGEX MATCH "<launchable type=\"desktop-id\">([^<]+)</launchable>" ignored "${metadata}")
if(NOT EXISTS "${prefix}/share/applications/${CMAKE_MATCH_1}")
    fail("the desktop metadata launches ${CMAKE_MATCH_1}, which is not in share/applications")
endif()
# The newest release, the first listed, is this version.
if(NOT metadata MATCHES "<release version=\"([^\"]*)\"")
    fail("the desktop metadata names no release")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    fail("the desktop metadata's newest release is ${CMAKE_MATCH_1}, not ${VERSION}")
endif()

# No placeholder of the build is left in the documents it configures.
foreach(document share/tenavex/tenavex-help.html
                 share/metainfo/org.tenavex.Tenavex.metainfo.xml share/man/man1/tenavex.1)
    file(READ "${prefix}/${document}" text)
    if(text MATCHES "@[A-Za-z_]+@")
        fail("the installed ${document} holds the placeholder ${CMAKE_MATCH_0}")
    endif()
endforeach()
# The installed help document states the version in its About topic (the section from its
# anchor to the next heading).
file(READ "${prefix}/share/tenavex/tenavex-help.html" help)
if(NOT help MATCHES "id=\"about\"(.*)")
    fail("the installed help document has no About topic")
endif()
string(FIND "${CMAKE_MATCH_1}" "<h2" end)
string(SUBSTRING "${CMAKE_MATCH_1}" 0 ${end} about)
literal_regex("${VERSION}" version_pattern)
if(NOT about MATCHES "Tenavex version ${version_pattern}[^0-9]")
    fail("the installed help document's About topic does not state version ${VERSION}")
endif()
if(NOT about MATCHES "GNU General Public License")
    fail("the installed help document's About topic does not name the licence")
endif()

# The manual page: groff reads it without a warning, it states the version, names every option
# the installed program's --help names (which needs no display), and says what the bolus
# protocols give as --help does.
set(manual "${prefix}/share/man/man1/tenavex.1")
find_validator(GROFF groff groff-base)
execute_process(COMMAND ${GROFF} -man -Tutf8 -ww -z "${manual}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT rc EQUAL 0 OR log)
    fail("groff warns about the manual page: ${log}")
endif()
file(READ "${manual}" manual_source)
if(NOT manual_source MATCHES "^\\.TH TENAVEX 1 \"[^\"]+\" \"Tenavex ${version_pattern}\"")
    fail("the manual page does not state version ${VERSION}")
endif()
execute_process(COMMAND "${prefix}/bin/tenavex" --help RESULT_VARIABLE rc OUTPUT_VARIABLE usage
                ERROR_VARIABLE log TIMEOUT 60)
if(NOT rc EQUAL 0)
    fail("the installed program's --help failed (exit ${rc}): ${log}")
endif()
# A lesson, as a file manager hands one to the installed program, made again without a window:
# its run on view's minutes.
file(WRITE "${SCRATCH}/monday.tenavex"
     "{\"format\": \"tenavex-lesson\", \"version\": 1, \"set\": {\"id\": \"marathe\"},\n"
     " \"current\": {\"set\": {\"id\": \"marathe\"}, \"log\": false, \"protocol\": \"block\",\n"
     "  \"response\": 10}, \"held\": [], \"view\": {\"fitToWindow\": true, \"axis\": \"printed\",\n"
     " \"strip\": true, \"safeColours\": false, \"zoom\": 100, \"cursor\": -1}}\n")
execute_process(COMMAND "${prefix}/bin/tenavex" --batch --lesson "${SCRATCH}/monday.tenavex" --csv -
                RESULT_VARIABLE rc OUTPUT_VARIABLE minutes ERROR_VARIABLE log TIMEOUT 60)
if(NOT rc EQUAL 0 OR NOT minutes MATCHES "^minute,plasma_mg_per_l,")
    fail("the installed program did not make a lesson's run (exit ${rc}): ${log}")
endif()
string(REGEX MATCHALL "--[a-z-]+" options "${usage}")
list(REMOVE_DUPLICATES options)
foreach(option IN LISTS options)
    string(REPLACE "-" "\\-" roff "${option}")
    string(FIND "${manual_source}" "${roff}" at)
    if(at EQUAL -1)
        fail("the manual page does not name ${option}")
    endif()
endforeach()
# Rendered on long lines, so that no sentence is broken.
execute_process(COMMAND ${GROFF} -man -Tutf8 -rLL=300n -P-cbou "${manual}"
                OUTPUT_VARIABLE manual_text)
foreach(sentence "a bolus of 0.N mg/kg with an infusion of 0.6 mg/kg/h"
                 "a bolus of 0.6 mg/kg alone")
    string(FIND "${manual_text}" "${sentence}" at)
    if(at EQUAL -1)
        fail("the manual page does not say \"${sentence}\"")
    endif()
endforeach()

# The copyright file names the licence and where Debian keeps its text.
file(READ "${prefix}/share/doc/tenavex/copyright" copyright)
foreach(text "Files: \\*\nCopyright: [^\n]+\nLicense: GPL-3\\+\n"
             "/usr/share/common-licenses/GPL-3")
    if(NOT copyright MATCHES "${text}")
        fail("the copyright file does not match ${text}")
    endif()
endforeach()

if(NOT PACKAGE)
    return()
endif()
get_filename_component(cmake_bin "${CMAKE_COMMAND}" DIRECTORY)
execute_process(COMMAND "${cmake_bin}/cpack" -G DEB -B "${SCRATCH}/package"
                        --config "${BUILD_DIR}/CPackConfig.cmake"
                RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT rc EQUAL 0)
    fail("cpack failed:\n${log}")
endif()
file(GLOB debs "${SCRATCH}/package/tenavex_*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
    fail("expected one tenavex_*.deb, found ${debs}")
endif()
execute_process(COMMAND dpkg-deb -f ${debs} Depends OUTPUT_VARIABLE depends RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    fail("dpkg-deb cannot read ${debs}")
endif()
# Every Qt library the program loads is a dependency (libQt6PrintSupport.so.6 comes from
# libqt6printsupport6), and so are the platform plugins, the fonts and CUPS's library, which
# the program opens on the first print.
execute_process(COMMAND readelf -d "${SCRATCH}/root/opt/tenavex-check/bin/tenavex"
                OUTPUT_VARIABLE dynamic)
string(REGEX MATCHALL "libQt6[A-Za-z]+\\.so\\.6" qt_libraries "${dynamic}")
set(required libc6 qt6-qpa-plugins fonts-dejavu-core libcups2)
foreach(library IN LISTS qt_libraries)
    string(REGEX REPLACE "^libQt6([A-Za-z]+)\\.so\\.6$" "libqt6\\16" package "${library}")
    string(TOLOWER "${package}" package)
    list(APPEND required ${package})
endforeach()
foreach(package IN LISTS required)
    if(NOT depends MATCHES "(^|, )${package}( |,|\n|$)")
        fail("the package does not depend on ${package}: ${depends}")
    endif()
endforeach()
execute_process(COMMAND dpkg-deb -c ${debs} OUTPUT_VARIABLE contents)
foreach(file IN LISTS installed)
    string(FIND "${contents}" "./usr/${file}" at)
    if(at EQUAL -1)
        fail("the package lacks /usr/${file}")
    endif()
endforeach()
file(REMOVE_RECURSE "${SCRATCH}/extract")
execute_process(COMMAND dpkg-deb -x ${debs} "${SCRATCH}/extract" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    fail("dpkg-deb cannot unpack ${debs}")
endif()
check_program("${SCRATCH}/extract/usr/bin/tenavex")
message(STATUS "install check: ${debs}\n  Depends: ${depends}")
