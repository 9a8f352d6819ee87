# SPDX-License-Identifier: MIT
# Finishes the browser build's page folder (cmake -P, after the program, the
# page's files and the icons are in it):
#   cmake -DPAGE=DIR -DSOURCE=DIR -DCOPY_LICENCES=SCRIPT -DTERSER=PROGRAM -DBROTLI=PROGRAM -DGZIP=PROGRAM
#         -P web_page.cmake
# - web_page.js and glidebox.js minified (terser);
# - the licence texts the page links (LICENSE.txt, licences/);
# - service_worker.js from SOURCE/service_worker.js, its cache named after the
#   build: the SHA-256 of every file it keeps, so that any change makes a new one;
# - NAME.br and NAME.gz beside every file, for servers that send them as they
#   are (scripts/serve-web.sh); the files themselves stay for any other server.
foreach(variable PAGE SOURCE COPY_LICENCES TERSER BROTLI GZIP)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "web_page.cmake needs -D${variable}=...")
  endif()
endforeach()

# The page's script and the program's minified: their own names kept (the
# page and the program call each other by them), everything inside shortened.
# (Debian's terser finds its node modules only under /usr/share/nodejs.)
foreach(script web_page.js web_recording.js glidebox.js glidebox-recorded.js)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env NODE_PATH=/usr/share/nodejs "${TERSER}" "${PAGE}/${script}"
                          --compress --mangle --output "${PAGE}/${script}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "terser failed on ${script}")
  endif()
endforeach()

file(GLOB_RECURSE old LIST_DIRECTORIES false "${PAGE}/*.br" "${PAGE}/*.gz")
if(old)
  file(REMOVE ${old})
endif()
execute_process(COMMAND bash "${COPY_LICENCES}" web "${PAGE}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "copying the licence texts failed")
endif()

# What a reload without the network needs.
# (The game with its recorded games, glidebox-recorded.js and .wasm, is kept
# once a load has fetched it.)
set(kept index.html web_page.js web_recording.js glidebox.js glidebox.wasm manifest.webmanifest icon.svg icon-192.png
         icon-512.png)
set(hashes "")
set(names "\"./\"")
foreach(name ${kept})
  if(NOT EXISTS "${PAGE}/${name}")
    message(FATAL_ERROR "the page lacks ${name}")
  endif()
  file(SHA256 "${PAGE}/${name}" hash)
  string(APPEND hashes "${name} ${hash}\n")
  string(APPEND names ", \"${name}\"")
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING "${build}" 0 16 GLIDEBOX_BUILD)
set(GLIDEBOX_FILES "${names}")
configure_file("${SOURCE}/service_worker.js" "${PAGE}/service_worker.js" @ONLY)

file(GLOB_RECURSE files LIST_DIRECTORIES false "${PAGE}/*")
foreach(file ${files})
  execute_process(COMMAND "${BROTLI}" --best --force --keep --output=${file}.br ${file} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "brotli failed on ${file}")
  endif()
  execute_process(COMMAND "${GZIP}" --best --no-name --force --keep ${file} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip failed on ${file}")
  endif()
endforeach()
