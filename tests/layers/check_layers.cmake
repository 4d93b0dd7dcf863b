# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright the Quillstead developers

cmake_minimum_required(VERSION 3.25)
# Fails when a product file includes a header of a folder that its folder's library does
# not link (directly or through others), or a header outside the product folders. TABLE
# holds the links as the build made them: `folders`, and `below_<folder>` for each.
include(${TABLE})

set(found "")
foreach(folder IN LISTS folders)
    file(GLOB files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
    foreach(file IN LISTS files)
        file(RELATIVE_PATH relative ${ROOT} ${file})
        file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
            get_filename_component(theirs ${header} DIRECTORY)
            if(theirs STREQUAL folder OR theirs IN_LIST below_${folder})
                continue()
            endif()
            if(theirs IN_LIST folders)
                list(APPEND found "${relative} includes ${header}: ${folder} does not link ${theirs}")
            else()
                list(APPEND found "${relative} includes ${header}: not a header of a product folder")
            endif()
        endforeach()
    endforeach()
endforeach()
if(found)
    list(JOIN found "\n" text)
    message(FATAL_ERROR "Includes against the layers:\n${text}")
endif()
message(STATUS "every include follows the layers")
