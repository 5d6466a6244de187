# Checks every include line under a source folder against the layers of Layers.cmake and prints
# one line per fault. The build already refuses a header a target cannot see; this also catches
# what the link lines allow but the layers do not (a layer reaching up, or into another layer's
# internal header), and a file that belongs to no layer.
#
#   cmake -DSOURCE_DIR=<folder that holds the layers, e.g. src> -P CheckLayers.cmake

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "SOURCE_DIR must name the source folder (got \"${SOURCE_DIR}\")")
endif()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(SORT files)
set(faults 0)

foreach(file IN LISTS files)
  morvella_layer_of("${file}" layer inside)
  if(NOT layer)
    message("${file}: in no layer folder")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  list(FIND MORVELLA_LAYERS ${layer} rank)
  morvella_header_visibility(${layer} "${inside}" own_visibility)
  if(NOT file MATCHES "\\.h$")
    set(own_visibility source)
  endif()

  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" included "${line}")
    # A name without a folder is the including file's neighbour or a system header.
    if(NOT included MATCHES "/")
      continue()
    endif()
    morvella_layer_of("${included}" to_layer to_inside)
    if(NOT to_layer OR to_layer STREQUAL "main")
      continue()
    endif()
    list(FIND MORVELLA_LAYERS ${to_layer} to_rank)
    morvella_header_visibility(${to_layer} "${to_inside}" visibility)
    set(fault "")
    if(to_rank GREATER rank)
      set(fault "${layer} includes ${included} of ${to_layer}, a layer above it")
    elseif(to_layer STREQUAL layer)
      if(visibility STREQUAL "internal" AND NOT own_visibility STREQUAL "internal"
         AND NOT own_visibility STREQUAL "source")
        set(fault "a public header of ${layer} includes ${included}, internal to ${layer}")
      endif()
    elseif(visibility STREQUAL "internal")
      set(fault "${layer} includes ${included}, internal to ${to_layer}")
    elseif(visibility STREQUAL "platform" AND NOT layer IN_LIST MORVELLA_PLATFORM_LAYERS)
      set(fault "${layer} includes ${included}, which only the platform layers may include")
    endif()
    if(fault)
      message("${file}: ${fault}")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) break the layers (order and internal headers: "
                      "cmake/Layers.cmake)")
endif()
