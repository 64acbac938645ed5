# Helpers that give every Zelvora target the same flags, include root and precompiled header.
#
#   zelvora_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
#   zelvora_executable(<name> SOURCES ... [DEPS ...] [OUTPUT_NAME <file>])
#   zelvora_test(<name> SOURCES ... [DEPS ...] [LABELS ...] [NO_MAIN])
#   zelvora_benchmark(<name> SOURCES ... [DEPS ...])
#
# Headers are included from the project root: #include "PinCore/PinID.hpp".

add_library(zelvora_flags INTERFACE)
target_compile_options(zelvora_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Werror
  # Only g++ knows this form of the warning; clang (the fuzz preset) rejects it.
  $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
  # g++ 12 reports these falsely inside the standard library at higher optimisation levels.
  $<$<CXX_COMPILER_ID:GNU>:-Wno-error=maybe-uninitialized -Wno-error=stringop-overflow
                           -Wno-error=array-bounds -Wno-error=restrict -Wno-error=free-nonheap-object>
  $<$<CXX_COMPILER_ID:Clang>:-Wno-error=unused-private-field>)
target_include_directories(zelvora_flags INTERFACE ${PROJECT_SOURCE_DIR})
# asio 1.22 recognises C++20 coroutines under clang only through the old coroutines TS macro; say
# so explicitly so that the runtime's awaitables exist in the clang (fuzz) build too.
target_compile_definitions(zelvora_flags INTERFACE $<$<CXX_COMPILER_ID:Clang>:ASIO_HAS_CO_AWAIT=1>)

# One precompiled header for the whole preset: the standard library and the heavy third-party
# headers. Targets reuse it, so it is compiled once.
if(ZELVORA_USE_PCH)
  add_library(zelvora_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
  target_link_libraries(zelvora_pch PRIVATE zelvora_flags nlohmann_json::nlohmann_json tl::expected)
  target_precompile_headers(zelvora_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.hpp)
endif()

function(_zelvora_common target)
  target_link_libraries(${target} PRIVATE zelvora_flags)
  if(ZELVORA_USE_PCH)
    target_link_libraries(${target} PRIVATE nlohmann_json::nlohmann_json tl::expected)
    target_precompile_headers(${target} REUSE_FROM zelvora_pch)
  endif()
endfunction()

function(zelvora_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  _zelvora_common(${name})
endfunction()

function(zelvora_executable name)
  cmake_parse_arguments(ARG "" "OUTPUT_NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  if(ARG_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME})
  endif()
  # Both programs land in one folder so that each can find the other beside itself.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  _zelvora_common(${name})
endfunction()

# Tests labelled "threaded" also run under ThreadSanitizer; target threaded_tests builds them.
# Tests labelled "webengine" start the web engine and run only from the webengine preset's build;
# target webengine_tests builds them.
if(ZELVORA_BUILD_TESTS)
  add_custom_target(threaded_tests)
  add_custom_target(webengine_tests)
endif()

function(zelvora_test name)
  if(NOT ZELVORA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "NO_MAIN" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  if(ZELVORA_THREADED_TESTS_ONLY AND NOT "threaded" IN_LIST ARG_LABELS)
    return()
  endif()
  if("webengine" IN_LIST ARG_LABELS AND NOT ZELVORA_WEBENGINE_TESTS)
    return()
  endif()
  if(ZELVORA_WEBENGINE_TESTS_ONLY AND NOT "webengine" IN_LIST ARG_LABELS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock)
  if(NOT ARG_NO_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  _zelvora_common(${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  # The labels are set on the discovered tests by a script of our own that ctest reads after the
  # discovery's: the discovery's properties cannot carry a list (several labels) through.
  if(ARG_LABELS)
    set(labelScript "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
    file(WRITE "${labelScript}"
      "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labelScript}")
  endif()
  if("threaded" IN_LIST ARG_LABELS)
    add_dependencies(threaded_tests ${name})
  endif()
  if("webengine" IN_LIST ARG_LABELS)
    add_dependencies(webengine_tests ${name})
  endif()
endfunction()

function(zelvora_benchmark name)
  if(NOT ZELVORA_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  _zelvora_common(${name})
endfunction()
