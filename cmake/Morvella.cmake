# Shared build helpers: warnings, sanitizers, tests and benchmarks.

if(MORVELLA_BUILD_TESTS)
  include(GoogleTest)
endif()

macro(morvella_add_subdirectory_if_present dir)
  if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
    add_subdirectory(${dir})
  endif()
endmacro()

include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

# morvella_layer(target layer): the library of one layer exposes only the layer's public headers,
# under the include paths they have in src/ ("platform/store/Store.h"), so an include of a layer
# the target does not link, or of another layer's internal header, fails to compile. Each layer
# gets trees of symbolic links under build/layers/<layer>/: `public` for its includers, `own` (the
# whole folder) for the layer itself, and `platform` for its platform-only headers, which the
# target <target>_platform hands to the platform layers that link it.
function(morvella_layer target layer)
  set(folder "${MORVELLA_LAYER_FOLDER_${layer}}")
  set(source "${CMAKE_SOURCE_DIR}/src/${folder}")
  set(root "${CMAKE_BINARY_DIR}/layers/${layer}")
  # Made afresh on every configure, so a header that was removed or became internal is gone.
  file(REMOVE_RECURSE "${root}")
  get_filename_component(parent "${root}/own/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  file(CREATE_LINK "${source}" "${root}/own/${folder}" SYMBOLIC)
  target_include_directories(${target} PRIVATE "${root}/own")

  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE "${source}" "${source}/*.h")
  set(platform_headers)
  foreach(header IN LISTS headers)
    morvella_header_visibility(${layer} "${header}" visibility)
    if(visibility STREQUAL "internal")
      continue()
    endif()
    if(visibility STREQUAL "platform")
      list(APPEND platform_headers "${header}")
    endif()
    set(link "${root}/${visibility}/${folder}/${header}")
    get_filename_component(parent "${link}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${source}/${header}" "${link}" SYMBOLIC)
  endforeach()
  file(MAKE_DIRECTORY "${root}/public")
  target_include_directories(${target} PUBLIC "${root}/public")
  if(platform_headers)
    add_library(${target}_platform INTERFACE)
    target_include_directories(${target}_platform INTERFACE "${root}/platform")
    target_link_libraries(${target}_platform INTERFACE ${target})
  endif()
endfunction()

# morvella_layer_internals(target layer): a test or benchmark of `layer` sees its internal headers.
function(morvella_layer_internals target layer)
  target_include_directories(${target} PRIVATE "${CMAKE_BINARY_DIR}/layers/${layer}/own")
endfunction()

# Where the app's bundle (images, audio, fonts) is: generated into build/resources unless
# MORVELLA_RESOURCE_DIR points at an earlier build's.
if(MORVELLA_RESOURCE_DIR)
  set(MORVELLA_RESOURCES "${MORVELLA_RESOURCE_DIR}")
else()
  set(MORVELLA_RESOURCES "${CMAKE_BINARY_DIR}/resources")
endif()

set(MORVELLA_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wconversion -Wsign-conversion)

# Every target of our own code goes through this: warnings, and the sanitizers when asked for.
# Build tools (tools/) do not take the sanitizers: they only make resources.
function(morvella_target target)
  cmake_parse_arguments(ARG "TOOL" "" "" ${ARGN})
  target_compile_options(${target} PRIVATE ${MORVELLA_WARNINGS})
  if(MORVELLA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(MORVELLA_SANITIZE AND NOT ARG_TOOL)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined
                           -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(MORVELLA_SANITIZE_THREADS AND NOT ARG_TOOL)
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=thread)
  endif()
endfunction()

# morvella_test(NAME name LABEL label SOURCES ... LIBS ... [TIMEOUT seconds] [RESOURCE_LOCK lock])
# One GoogleTest executable, registered with CTest under one label. Each test gets its own
# temporary XDG folders from the shared fixture (tests/support). Tests that name the same
# RESOURCE_LOCK never run at the same time.
function(morvella_test)
  cmake_parse_arguments(ARG "" "NAME;LABEL;TIMEOUT;RESOURCE_LOCK" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  morvella_target(${ARG_NAME})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} morvella_test_support GTest::gtest
                        GTest::gmock)
  target_compile_definitions(${ARG_NAME} PRIVATE
    MORVELLA_TEST_RESOURCES="${MORVELLA_RESOURCES}"
    MORVELLA_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  # Each test case runs in a process of its own, so the app's shared instances start fresh.
  set(lock)
  if(ARG_RESOURCE_LOCK)
    set(lock RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  gtest_discover_tests(${ARG_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT} ${lock})
endfunction()

# morvella_bench(NAME name SOURCES ... LIBS ...): a benchmark program, run by the `bench` target.
function(morvella_bench)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  morvella_target(${ARG_NAME})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS})
  target_compile_definitions(${ARG_NAME} PRIVATE
    MORVELLA_TEST_RESOURCES="${MORVELLA_RESOURCES}"
    MORVELLA_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set_property(GLOBAL APPEND PROPERTY MORVELLA_BENCHMARKS ${ARG_NAME})
endfunction()

# The sanitized build runs the app and its tests on the resources of an earlier build; the app finds
# its bundle beside its binary, so link it there.
if(MORVELLA_RESOURCE_DIR AND NOT EXISTS "${CMAKE_BINARY_DIR}/resources")
  file(CREATE_LINK "${MORVELLA_RESOURCE_DIR}" "${CMAKE_BINARY_DIR}/resources" SYMBOLIC)
endif()
