# The numerical core includes no window header and no Qt header outside Qt Core:
#   cmake -DSOURCES=<file naming the core's sources> -DSOURCE_DIR=<src folder>
#         -DQT_INCLUDE_DIR=<folder of the Qt module folders> -P cmake/CheckCoreIncludes.cmake
# SOURCES names one file a line, absolute or relative to SOURCE_DIR: the build writes the
# core library's own list of sources, so that every file compiled into the core is checked,
# whatever folder it lies in. Includes are resolved from the file's own folder where the
# header lies there, else from SOURCE_DIR. A header found below SOURCE_DIR must itself be one
# of the core's sources (and so checked too): any other is a window header, or a header no
# check reaches. Which Qt module a header belongs to is read from the Qt include folder
# (QtGui/QImage, QtWidgets/qwidget.h): a Qt header that QtCore does not hold is refused.
# Prints each offending include and fails.
#
# The same check holds a library that sits on the core, the renderers:
#   -DLIBRARY=render -DINCLUDABLE=<file naming the core's sources> -DQT_MODULES=QtCore,QtGui
# LIBRARY names the library checked in the findings (core by default); a header named in
# INCLUDABLE (the core's sources) may be included without being checked again; QT_MODULES are
# the Qt modules whose headers are allowed, separated by commas (QtCore by default).
cmake_minimum_required(VERSION 3.25)
foreach(var SOURCES SOURCE_DIR QT_INCLUDE_DIR)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()
if(NOT DEFINED LIBRARY)
    set(LIBRARY core)
endif()
if(NOT DEFINED QT_MODULES)
    set(QT_MODULES QtCore)
endif()
string(REPLACE "," ";" QT_MODULES "${QT_MODULES}")
# "Qt Core", "Qt Core or Qt Gui", as the findings name the modules allowed.
set(allowed_modules)
foreach(module IN LISTS QT_MODULES)
    string(REGEX REPLACE "^Qt" "Qt " shown_module "${module}")
    list(APPEND allowed_modules "${shown_module}")
endforeach()
list(JOIN allowed_modules " or " allowed_modules)
set(source_kind "${LIBRARY}")
if(DEFINED INCLUDABLE)
    set(source_kind "${LIBRARY} or core")
endif()
if(NOT EXISTS "${QT_INCLUDE_DIR}/QtCore/QString")
    message(FATAL_ERROR "${QT_INCLUDE_DIR} holds no Qt module folders")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

# The path as the findings name it: below SOURCE_DIR relative to it, else whole.
function(shown_path path out)
    file(RELATIVE_PATH relative "${SOURCE_DIR}" "${path}")
    if(relative MATCHES "^\\.\\./")
        set(relative "${path}")
    endif()
    set(${out} "${relative}" PARENT_SCOPE)
endfunction()

# The Qt module folders that hold the header (QImage, QtGui/QImage, qimage.h), empty when
# it is not a Qt header.
function(qt_modules header out)
    set(modules)
    set(module)
    if(header MATCHES "^(Qt[A-Za-z]+)/")
        set(module ${CMAKE_MATCH_1})
    endif()
    if(module AND IS_DIRECTORY "${QT_INCLUDE_DIR}/${module}")
        list(APPEND modules ${module})
    else()
        file(GLOB found RELATIVE "${QT_INCLUDE_DIR}" "${QT_INCLUDE_DIR}/Qt*/${header}")
        foreach(path IN LISTS found)
            string(REGEX REPLACE "/.*" "" module "${path}")
            list(APPEND modules ${module})
        endforeach()
    endif()
    set(${out} ${modules} PARENT_SCOPE)
endfunction()

# The files a list names, as absolute paths.
function(read_sources list out)
    file(STRINGS "${list}" listed)
    set(paths)
    foreach(entry IN LISTS listed)
        if(entry STREQUAL "")
            continue()
        endif()
        get_filename_component(path "${entry}" ABSOLUTE BASE_DIR "${SOURCE_DIR}")
        if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
            message(FATAL_ERROR "${list} names ${entry}, which is not a file")
        endif()
        list(APPEND paths "${path}")
    endforeach()
    list(REMOVE_DUPLICATES paths)
    if(NOT paths)
        message(FATAL_ERROR "${list} names no source")
    endif()
    set(${out} ${paths} PARENT_SCOPE)
endfunction()

# The library's sources, in the order of the paths the findings show, and the headers of the
# library below it that they may include.
read_sources("${SOURCES}" sources)
set(includable ${sources})
if(DEFINED INCLUDABLE)
    read_sources("${INCLUDABLE}" below)
    list(APPEND includable ${below})
endif()
set(order)
foreach(path IN LISTS sources)
    shown_path("${path}" shown)
    list(APPEND order "${shown}|${path}")
endforeach()
list(SORT order)

set(findings)
foreach(entry IN LISTS order)
    string(REGEX REPLACE "\\|.*" "" source "${entry}")
    string(REGEX REPLACE "^[^|]*\\|" "" path "${entry}")
    get_filename_component(folder "${path}" DIRECTORY)
    file(STRINGS "${path}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" header
                             "${line}")
        set(target)
        if(EXISTS "${folder}/${header}")
            get_filename_component(target "${folder}/${header}" ABSOLUTE)
        elseif(EXISTS "${SOURCE_DIR}/${header}")
            get_filename_component(target "${SOURCE_DIR}/${header}" ABSOLUTE)
        endif()
        if(target)
            file(RELATIVE_PATH relative "${SOURCE_DIR}" "${target}")
            if(NOT relative MATCHES "^\\.\\./")
                if(NOT target IN_LIST includable)
                    list(APPEND findings
                         "${source}: ${header} (not a ${source_kind} source, ${relative})")
                endif()
                continue()
            endif()
        endif()
        qt_modules("${header}" modules)
        set(allowed FALSE)
        foreach(module IN LISTS QT_MODULES)
            if(module IN_LIST modules)
                set(allowed TRUE)
            endif()
        endforeach()
        if(modules AND NOT allowed)
            list(JOIN modules ", " names)
            list(APPEND findings "${source}: ${header} (${names}, not ${allowed_modules})")
        endif()
    endforeach()
endforeach()

if(findings)
    list(LENGTH findings count)
    list(JOIN findings "\n  " text)
    message(FATAL_ERROR "${LIBRARY} files include window headers (${count}):\n  ${text}")
endif()
list(LENGTH sources count)
message(STATUS "${LIBRARY} includes: ${count} ${LIBRARY} sources, none reaches the windows")
