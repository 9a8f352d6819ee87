# SPDX-License-Identifier: MIT
# The files the command-line tests give the programs, made fresh in DIR: what
# is no recording (an empty file, a header alone, a folder, a named pipe
# nobody writes to, a symbolic link, a huge sparse file), a recording with a
# UTF-8 byte-order mark, and a recording to play.
#   cmake -DDIR=dir -DRECORDING=file -P make_inputs.cmake
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}/folder")
file(WRITE "${DIR}/empty.script" "")
file(WRITE "${DIR}/header_only.script"
  "# A game of glidebox recorded by glidebox 1.0 on Qt 6.4.2 (xcb).\n"
  "# Replay it with glidebox-replay --script FILE, check it with glidebox-replay --verify FILE.\n")
file(READ "${RECORDING}" recording)
string(ASCII 239 187 191 bom)  # EF BB BF
file(WRITE "${DIR}/utf8_bom.script" "${bom}${recording}")
file(COPY_FILE "${RECORDING}" "${DIR}/played.script")
file(CREATE_LINK "${DIR}/played.script" "${DIR}/link.script" SYMBOLIC)
execute_process(COMMAND mkfifo "${DIR}/fifo" RESULT_VARIABLE fifo)
execute_process(COMMAND truncate -s 2G "${DIR}/sparse.script" RESULT_VARIABLE sparse)
if(NOT fifo EQUAL 0 OR NOT sparse EQUAL 0)
  message(FATAL_ERROR "mkfifo or truncate failed")
endif()
