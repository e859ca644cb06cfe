# Run at every build: writes what the Windows packages' signing depends on
# (the certificate's and password file's paths and contents, the time-stamp
# service) to OUT, and touches OUT only when that changed. The signed program
# file and the installer depend on OUT, so setting, changing or removing the
# certificate signs them again, or leaves them unsigned, whatever was built.
#   cmake -DOUT=FILE -P SignSettings.cmake
set(settings "")
foreach(name NASLEDNIK_SIGN_PKCS12 NASLEDNIK_SIGN_PASSWORD_FILE NASLEDNIK_SIGN_TIMESTAMP_URL)
    set(value "$ENV{${name}}")
    string(APPEND settings "${name}=${value}\n")
    if(value AND NOT name STREQUAL NASLEDNIK_SIGN_TIMESTAMP_URL)
        if(EXISTS "${value}" AND NOT IS_DIRECTORY "${value}")
            file(SHA256 "${value}" digest)
        else()
            # Signing says what is wrong with it.
            set(digest missing)
        endif()
        string(APPEND settings "${name}_SHA256=${digest}\n")
    endif()
endforeach()
set(old "")
if(EXISTS "${OUT}")
    file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL settings)
    file(WRITE "${OUT}" "${settings}")
endif()
