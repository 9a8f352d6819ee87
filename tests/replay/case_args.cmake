# SPDX-License-Identifier: MIT
# The further options of a regression case: every line of ARGS_FILE (when it is
# given and exists), split as a shell would, into the list extra_args.
set(extra_args)
if(DEFINED ARGS_FILE AND EXISTS "${ARGS_FILE}")
  file(STRINGS "${ARGS_FILE}" lines)
  foreach(line IN LISTS lines)
    separate_arguments(words UNIX_COMMAND "${line}")
    list(APPEND extra_args ${words})
  endforeach()
endif()
