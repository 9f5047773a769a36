# Read by cpack before it packages: the package's file times are those of
# SOURCE_DATE_EPOCH where the environment sets it, else of the release.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_KELUMA_SOURCE_DATE_EPOCH})
endif()
