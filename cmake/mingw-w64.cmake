# Cross-building for 64-bit Windows with Debian's mingw-w64 (the posix threads variant, which
# std::thread needs); the tests run under Wine. ICU and the PO library come from the prefix
# tools/build-mingw-deps.sh fills (QUORRIN_MINGW_PREFIX, /opt/quorrin-mingw by default).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(mingw_host x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_host}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_host}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_host}-windres)

if(DEFINED ENV{QUORRIN_MINGW_PREFIX})
  set(QUORRIN_MINGW_PREFIX $ENV{QUORRIN_MINGW_PREFIX} CACHE PATH "Windows libraries built from source")
else()
  set(QUORRIN_MINGW_PREFIX /opt/quorrin-mingw CACHE PATH "Windows libraries built from source")
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_host} ${QUORRIN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config answers for the Windows libraries (libgcrypt), never with the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${mingw_host}/lib/pkgconfig:${QUORRIN_MINGW_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# The prefix holds static libraries only; the compiler's own runtime is linked in too, so the
# programs need no DLL beside them.
set(CMAKE_CXX_FLAGS_INIT "-DU_STATIC_IMPLEMENTATION")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Wine's own notes (fixme:, err:) would mix with the tests' output.
find_program(QUORRIN_WINE NAMES wine wine64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all ${QUORRIN_WINE})

# ICU names its static libraries for Windows sicu*, which FindICU does not look for; the data
# library (only the converters) comes last on every link line, after the libraries that use it.
set(ICU_ROOT ${QUORRIN_MINGW_PREFIX})
set(ICU_UC_LIBRARY_RELEASE ${QUORRIN_MINGW_PREFIX}/lib/libsicuuc.a CACHE FILEPATH "ICU uc")
set(CMAKE_CXX_STANDARD_LIBRARIES ${QUORRIN_MINGW_PREFIX}/lib/libsicudt.a CACHE STRING
    "Libraries linked into every program")
