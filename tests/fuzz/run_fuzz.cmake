# SPDX-License-Identifier: MIT
# The short fuzz run of the test suite: from the seeds into a scratch corpus that
# starts empty every time, so the run lasts the same however often it ran before
# (scripts/fuzz.sh keeps a corpus that grows).
#   cmake -DTARGET=... -DSECONDS=20 -DSCRATCH=dir -DSEEDS=dir -DFINDINGS=dir/ -P run_fuzz.cmake
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}" "${FINDINGS}")
execute_process(
  COMMAND "${TARGET}" -max_total_time=${SECONDS} -timeout=30 -close_fd_mask=2 -print_final_stats=1
          -artifact_prefix=${FINDINGS} "${SCRATCH}" "${SEEDS}"
  RESULT_VARIABLE status)
file(REMOVE_RECURSE "${SCRATCH}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the fuzz run found a fault (exit ${status}); the input is in ${FINDINGS}: "
                      "move it to tests/fuzz/regressions/ with the fix")
endif()
