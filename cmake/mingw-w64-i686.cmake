# The 32-bit Windows program (x86), which also runs on 64-bit Windows.
set(NASLEDNIK_MINGW_TARGET i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
