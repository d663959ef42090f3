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
