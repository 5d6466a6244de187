# Shared build helpers: warnings, sanitizers, tests and benchmarks.

if(MORVELLA_BUILD_TESTS)
  include(GoogleTest)
endif()

macro(morvella_add_subdirectory_if_present dir)
  if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
    add_subdirectory(${dir})
  endif()
endmacro()

# Where the app's bundle (images, audio, fonts) is: generated into build/resources unless
# MORVELLA_RESOURCE_DIR points at an earlier build's.
if(MORVELLA_RESOURCE_DIR)
  set(MORVELLA_RESOURCES "${MORVELLA_RESOURCE_DIR}")
else()
  set(MORVELLA_RESOURCES "${CMAKE_BINARY_DIR}/resources")
endif()

set(MORVELLA_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wconversion -Wsign-conversion -Wno-sign-conversion)

# Every target of our own code goes through this: warnings, and the sanitizers when asked for.
# Build tools (tools/) do not take the sanitizers: they only make resources.
function(morvella_target target)
  cmake_parse_arguments(ARG "TOOL" "" "" ${ARGN})
  target_compile_options(${target} PRIVATE ${MORVELLA_WARNINGS})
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

# morvella_test(NAME name LABEL label SOURCES ... LIBS ...)
# One GoogleTest executable, registered with CTest under one label. Each test gets its own
# temporary XDG folders from the shared fixture (tests/support).
function(morvella_test)
  cmake_parse_arguments(ARG "" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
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
  gtest_discover_tests(${ARG_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT})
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
