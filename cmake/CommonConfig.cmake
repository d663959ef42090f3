# Settings shared by every target of the project.
add_library(quorrin_common_config INTERFACE)
target_compile_features(quorrin_common_config INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(quorrin_common_config INTERFACE -Wall -Wextra)
if(QUORRIN_SANITIZE)
  target_compile_options(quorrin_common_config INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(quorrin_common_config INTERFACE -fsanitize=address,undefined)
endif()
if(QUORRIN_TSAN)
  if(QUORRIN_SANITIZE OR QUORRIN_FUZZ)
    message(FATAL_ERROR "QUORRIN_TSAN cannot be combined with QUORRIN_SANITIZE or QUORRIN_FUZZ")
  endif()
  target_compile_options(quorrin_common_config INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(quorrin_common_config INTERFACE -fsanitize=thread)
endif()
if(QUORRIN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUORRIN_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  # Coverage for libFuzzer in every library; only the fuzz programs link libFuzzer itself.
  target_compile_options(quorrin_common_config INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(quorrin_common_config INTERFACE -fsanitize=address,undefined)
endif()

# The version, set once in project(), as the header "Version.h" for both programs.
configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.h.in ${CMAKE_BINARY_DIR}/generated/Version.h @ONLY)
add_library(quorrin_version INTERFACE)
target_include_directories(quorrin_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
