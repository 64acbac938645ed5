# Third-party packages, all from Debian (see scripts/setup).
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(tl-expected REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(PkgConfig REQUIRED)

# Standalone asio is header-only and ships no CMake package.
find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)
add_library(zelvora_asio INTERFACE)
target_include_directories(zelvora_asio SYSTEM INTERFACE ${ASIO_INCLUDE_DIR})
target_compile_definitions(zelvora_asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)
target_link_libraries(zelvora_asio INTERFACE Threads::Threads)

find_package(ICU COMPONENTS uc i18n data)
find_package(PNG)
find_package(TIFF)
pkg_check_modules(LIBZIP IMPORTED_TARGET libzip)
pkg_check_modules(TESSERACT IMPORTED_TARGET tesseract lept)

if(ZELVORA_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  # Draws text for the text-recognition tests.
  find_package(Freetype REQUIRED)
elseif(ZELVORA_BUILD_BENCHMARKS)
  # The test environments (the manual clock, the headless interface) that benchmarks run on report
  # what goes wrong through GoogleTest.
  find_package(GTest REQUIRED)
endif()
if(ZELVORA_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()
