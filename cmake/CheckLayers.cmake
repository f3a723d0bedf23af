# SPDX-License-Identifier: GPL-2.0-or-later
# Reads every #include "folder/file" of the sources under SOURCE_DIR and fails
# when a file of one layer includes a file of a later layer or of a front end.
#
#   cmake -DSOURCE_DIR=src -DLAYERS=report,media,... -DFRONT_ENDS=app
#         -P CheckLayers.cmake
#
# LAYERS lists the layer folders bottom to top; FRONT_ENDS are the folders
# above every layer. A front end may lie inside a layer's folder
# (batch/gui): a file belongs to the deepest listed folder that holds it.
cmake_minimum_required(VERSION 3.25)

foreach(required SOURCE_DIR LAYERS)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "CheckLayers.cmake needs -D${required}=...")
  endif()
endforeach()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
string(REPLACE "," ";" layers "${LAYERS}")
string(REPLACE "," ";" front_ends "${FRONT_ENDS}")
list(APPEND layers ${front_ends})
list(LENGTH layers front_end_rank)
list(LENGTH front_ends front_end_count)
math(EXPR front_end_rank "${front_end_rank} - ${front_end_count}")

# The rank of a folder in the order; front ends share the rank above every
# layer, since they may include one another's files as well as any layer's.
function(folder_rank folder out)
  list(FIND layers "${folder}" rank)
  if(rank GREATER_EQUAL front_end_rank)
    set(rank ${front_end_rank})
  endif()
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

# The deepest listed folder that holds the path, or its first folder name
# when no listed folder does.
function(owning_folder path out)
  set(owner "")
  foreach(folder IN LISTS layers)
    string(LENGTH "${folder}/" prefix_length)
    string(SUBSTRING "${path}" 0 ${prefix_length} prefix)
    string(LENGTH "${owner}" owner_length)
    if(prefix STREQUAL "${folder}/" AND prefix_length GREATER owner_length)
      set(owner "${folder}")
    endif()
  endforeach()
  if(owner STREQUAL "")
    string(REGEX REPLACE "/.*" "" owner "${path}")
  endif()
  set(${out} "${owner}" PARENT_SCOPE)
endfunction()

set(faults "")
foreach(folder IN LISTS layers)
  folder_rank(${folder} own_rank)
  file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
    "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    owning_folder("${source}" source_folder)
    if(NOT source_folder STREQUAL folder)
      continue()  # a front end inside this layer's folder, checked as such
    endif()
    file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
      owning_folder("${included}" included_folder)
      folder_rank(${included_folder} included_rank)
      if(included_rank LESS 0 OR included_rank LESS_EQUAL own_rank)
        continue()
      endif()
      string(APPEND faults "  ${source} includes ${included}\n")
    endforeach()
  endforeach()
endforeach()

if(faults)
  string(REPLACE ";" " < " order "${layers}")
  message(FATAL_ERROR "Includes that run up the layer order (${order}):\n${faults}")
endif()
message(STATUS "Every include follows the layer order")
