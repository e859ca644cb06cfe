# The 64-bit Windows program (x64).
set(NASLEDNIK_MINGW_TARGET x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
