# debian/changelog's version against project()'s. It is project()'s version
# itself, or that version with a local suffix: "+school1" for a school's own
# rebuild, "~bpo12+1" for a backport, which Debian orders just after (+) or
# just before (~) the plain version. Anything else is a slip that would ship
# one version under another's number.
#   naslednik_debian_version_matches(HEAD VERSION RESULT)
# HEAD is the changelog's first line; RESULT is set to TRUE or FALSE.
function(naslednik_debian_version_matches head version result)
    string(REPLACE "." "\\." pattern "${version}")
    # A native package's version has no hyphen; the suffix is one or more of
    # Debian's other version characters after its + or ~.
    if(head MATCHES "^naslednik \\(${pattern}([+~][A-Za-z0-9.+~]+)?\\) ")
        set(${result} TRUE PARENT_SCOPE)
    else()
        set(${result} FALSE PARENT_SCOPE)
    endif()
endfunction()
