# Read by cpack before it packs. With SOURCE_DATE_EPOCH set, cpack gives every file, folder
# and archive member of the package that time, so that two packages of one commit are the
# same bytes: the source's date that the build wrote (source_date.cmake), unless the
# environment sets one.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    if(NOT EXISTS "${CPACK_MORVEX_EPOCH_FILE}")
        message(FATAL_ERROR "${CPACK_MORVEX_EPOCH_FILE} is missing: build the project first")
    endif()
    file(STRINGS "${CPACK_MORVEX_EPOCH_FILE}" epoch)
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
