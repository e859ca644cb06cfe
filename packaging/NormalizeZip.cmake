# Run by cpack once the portable zip is made (CPACK_POST_BUILD_SCRIPTS).
# CMake's archive writer puts the builder's user and group ids into every
# member (Info-ZIP's Unix extra field), so a school's IT account and a
# developer's would make two zips of one commit; Debian's strip-nondeterminism
# sets them to 0, and every time to the packages' time.
find_program(STRIP_NONDETERMINISM strip-nondeterminism REQUIRED)
foreach(zip IN LISTS CPACK_PACKAGE_FILES)
    execute_process(
        COMMAND ${STRIP_NONDETERMINISM} --type zip --timestamp $ENV{SOURCE_DATE_EPOCH} ${zip}
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "strip-nondeterminism could not normalize ${zip}")
    endif()
endforeach()
