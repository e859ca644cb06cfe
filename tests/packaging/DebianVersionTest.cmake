# Which first lines of debian/changelog the configure takes for project()'s
# version 1.0.0.0: the version itself or with a local suffix, and nothing
# else. A row is the line, then yes or no.
#   cmake -DMODULES=<cmake folder> -P DebianVersionTest.cmake
list(APPEND CMAKE_MODULE_PATH ${MODULES})
include(DebianVersion)
# (No "; urgency=..." in the rows: the semicolon separates a CMake list.)
set(rows
    "naslednik (1.0.0.0) unstable|yes"
    "naslednik (1.0.0.0+school1) unstable|yes"
    "naslednik (1.0.0.0~bpo12+1) bookworm-backports|yes"
    "naslednik (1.0.0.0+deb12u1) bookworm|yes"
    "naslednik (1.0.0.0+) unstable|no"
    "naslednik (1.0.0.0-1) unstable|no"
    "naslednik (1.0.0.1) unstable|no"
    "naslednik (1.0.0) unstable|no"
    "naslednik (1.0.0.00) unstable|no"
    "naslednik (1x0x0x0) unstable|no"
    "naslednik (2:1.0.0.0) unstable|no"
    "naslednik (1.0.0.0+school 1) unstable|no"
    "other (1.0.0.0) unstable|no")
set(failed 0)
foreach(row IN LISTS rows)
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 head)
    list(GET row 1 want)
    naslednik_debian_version_matches("${head}" 1.0.0.0 ok)
    if(ok)
        set(got yes)
    else()
        set(got no)
    endif()
    if(got STREQUAL want)
        message(STATUS "ok      ${head}: ${got}")
    else()
        message(STATUS "FAILED  ${head}: taken ${got}, should be ${want}")
        math(EXPR failed "${failed} + 1")
    endif()
endforeach()
if(failed)
    message(FATAL_ERROR "${failed} changelog lines judged wrongly")
endif()
