# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright the Quillstead developers

cmake_minimum_required(VERSION 3.25)
# Lists the folders that include each other, however indirectly (a cycle of folders), from
# the includes of the product files, whatever the libraries link; fails when there is one.
# TABLE names the product folders (`folders`).
include(${TABLE})

# The folders that each folder's files include, with one include that shows it.
foreach(folder IN LISTS folders)
    set(edges_${folder} "")
    file(GLOB files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
    foreach(file IN LISTS files)
        file(RELATIVE_PATH relative ${ROOT} ${file})
        file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
            get_filename_component(theirs ${header} DIRECTORY)
            if(NOT theirs STREQUAL folder AND theirs IN_LIST folders
               AND NOT theirs IN_LIST edges_${folder})
                list(APPEND edges_${folder} ${theirs})
                set(example_${folder}_${theirs} "${relative} includes ${header}")
            endif()
        endforeach()
    endforeach()
endforeach()

# The folders each folder reaches through includes.
foreach(folder IN LISTS folders)
    set(reach_${folder} "")
    set(pending ${edges_${folder}})
    while(pending)
        list(POP_FRONT pending next)
        if(NOT next IN_LIST reach_${folder})
            list(APPEND reach_${folder} ${next})
            list(APPEND pending ${edges_${next}})
        endif()
    endwhile()
endforeach()

# A cycle: the folders that reach each other, with the includes between them.
set(cycles "")
set(placed "")
foreach(folder IN LISTS folders)
    if(NOT folder IN_LIST reach_${folder} OR folder IN_LIST placed)
        continue()
    endif()
    set(members ${folder})
    foreach(other IN LISTS reach_${folder})
        if(folder IN_LIST reach_${other} AND NOT other STREQUAL folder)
            list(APPEND members ${other})
        endif()
    endforeach()
    list(APPEND placed ${members})
    list(JOIN members ", " text)
    string(APPEND cycles "  ${text}\n")
    foreach(from IN LISTS members)
        foreach(to IN LISTS edges_${from})
            if(to IN_LIST members)
                string(APPEND cycles "    ${example_${from}_${to}}\n")
            endif()
        endforeach()
    endforeach()
endforeach()
if(cycles)
    message(FATAL_ERROR "Folder cycles:\n${cycles}")
endif()
message(STATUS "Folder cycles: none")
