# SPDX-License-Identifier: MIT
# Finishes the browser build's page folder (cmake -P, after the program, the
# page's files and the icons are in it):
#   cmake -DPAGE=DIR -DSOURCE=DIR -DCOPY_LICENCES=SCRIPT -DTERSER=PROGRAM -DBROTLI=PROGRAM -DGZIP=PROGRAM
#         -P web_page.cmake
# - web_page.js and glidebox.js minified (terser), the page's scripts also
#   inside index.html;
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

# The page's own scripts inside index.html, at the end of its body (where,
# like the deferred scripts they were, they run once the elements are there):
# on a slow line their bytes then come while the program's files, whose
# requests start from the page's head, still wait for their first byte, a
# tenth of a second sooner on Slow 3G. The files stay beside it for anything
# that asks for them.
file(READ "${PAGE}/index.html" page)
foreach(script web_page.js web_recording.js)
  set(tag "<script src=\"${script}\" defer></script>\n")
  string(FIND "${page}" "${tag}" at)
  file(READ "${PAGE}/${script}" code)
  string(TOLOWER "${code}" lower)
  string(FIND "${lower}" "</script" closing)
  if(at EQUAL -1 OR NOT closing EQUAL -1)
    message(FATAL_ERROR "cannot put ${script} into index.html")
  endif()
  string(REPLACE "${tag}" "" page "${page}")
  string(REPLACE "</body>" "<script>${code}</script>\n</body>" page "${page}")
endforeach()
file(WRITE "${PAGE}/index.html" "${page}")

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
set(kept index.html glidebox.js glidebox.wasm manifest.webmanifest icon.svg icon-192.png icon-512.png)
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
