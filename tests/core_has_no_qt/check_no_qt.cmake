# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright the Quillstead developers
# Fails when a file of a folder that the core bundles includes a Qt header. TABLE names
# those folders (`core_folders`), from the core's links.
include(${TABLE})
set(found "")
foreach(folder IN LISTS core_folders)
    file(GLOB_RECURSE files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
    foreach(file IN LISTS files)
        file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]Q")
        if(lines)
            list(APPEND found "${file}: ${lines}")
        endif()
    endforeach()
endforeach()
if(NOT core_folders)
    message(FATAL_ERROR "the layer table names no core folder")
endif()
if(found)
    message(FATAL_ERROR "Qt headers in the core:\n${found}")
endif()
message(STATUS "core has no Qt include")
