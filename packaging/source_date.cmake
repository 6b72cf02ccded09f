# The date of the source, for a package that is the same bytes from build to build: the
# time of the last commit in seconds since 1970 (SOURCE_DATE_EPOCH when the environment
# gives one; outside a git checkout, as from a source tarball, the changelog's
# modification time).
# Writes it to EPOCH_FILE, which cpack reads (cpack_options.cmake), and the changelog with
# that date in the newest entry's trailer line to CHANGELOG_OUTPUT. A file that would not
# change is left alone, so that nothing is rebuilt for it.
#
#   cmake -D SOURCE_DIR=... -D CHANGELOG=... -D CHANGELOG_OUTPUT=... -D EPOCH_FILE=...
#         -P source_date.cmake

if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch "$ENV{SOURCE_DATE_EPOCH}")
elseif(EXISTS "${SOURCE_DIR}/.git")
    # A checkout whose commit cannot be read must not fall back to a file's time, which a
    # fresh clone sets to the moment of cloning.
    find_package(Git QUIET)
    if(NOT GIT_FOUND)
        message(FATAL_ERROR "git is missing: the package's date is the last commit's")
    endif()
    execute_process(
        COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" log -1 --format=%ct
        OUTPUT_VARIABLE epoch
        ERROR_VARIABLE git_error
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT epoch MATCHES "^[0-9]+$")
        message(FATAL_ERROR "cannot read the last commit's date in ${SOURCE_DIR}: ${git_error}")
    endif()
else()
    file(TIMESTAMP "${CHANGELOG}" epoch "%s" UTC)
endif()
if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: '${epoch}'")
endif()

# string(TIMESTAMP) gives the time SOURCE_DATE_EPOCH names; the format is Debian's (RFC 5322).
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(READ "${CHANGELOG}" changelog)
string(REPLACE "@MORVEX_RELEASE_DATE@" "${date}" changelog "${changelog}")

function(write_if_changed path content)
    file(WRITE "${path}.new" "${content}")
    file(COPY_FILE "${path}.new" "${path}" ONLY_IF_DIFFERENT)
    file(REMOVE "${path}.new")
endfunction()
write_if_changed("${EPOCH_FILE}" "${epoch}\n")
write_if_changed("${CHANGELOG_OUTPUT}" "${changelog}")
