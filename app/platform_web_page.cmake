# Lays out the browser build's page beside the linked game (cmake -P, run by
# platform_web.cmake after every link): the page, its manifests and icons, its
# catalogues, and the service worker that keeps them for play without a
# network. Every file is named with one build mark, a hash of all the built
# files, so that the worker keeps each build apart from the next.
#   cmake -DWEB_DIR=... -DSOURCE_DIR=... -DICON_DIR=... [-DTEXTS_DIR=...] -P platform_web_page.cmake
# TEXTS_DIR holds the manifests (quambrel.webmanifest, quambrel-CODE.webmanifest)
# and the page's catalogues (po/CODE.po) made by platform_web_texts.js;
# without it, those already in WEB_DIR are taken as they are.
foreach(name WEB_DIR SOURCE_DIR ICON_DIR)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "platform_web_page.cmake needs ${name}")
  endif()
endforeach()

set(page_template ${SOURCE_DIR}/app/platform_web.html)
set(worker_template ${SOURCE_DIR}/app/platform_web_worker.js)
set(game_files quambrel.js quambrel.wasm quambrel.data)
set(icons quambrel-192.png quambrel-512.png)

# Copied only when changed, so that a build that changes nothing serves the
# browser the same files.
function(copy_if_different from to)
  execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${from} ${to} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot copy ${from} to ${to}")
  endif()
endfunction()

foreach(icon ${icons})
  copy_if_different(${ICON_DIR}/${icon} ${WEB_DIR}/${icon})
endforeach()
if(DEFINED TEXTS_DIR)
  file(GLOB made_texts RELATIVE ${TEXTS_DIR} ${TEXTS_DIR}/*.webmanifest ${TEXTS_DIR}/po/*.po)
  file(MAKE_DIRECTORY ${WEB_DIR}/po)
  foreach(name ${made_texts})
    copy_if_different(${TEXTS_DIR}/${name} ${WEB_DIR}/${name})
  endforeach()
endif()
file(GLOB manifests RELATIVE ${WEB_DIR} ${WEB_DIR}/quambrel*.webmanifest)
file(GLOB page_catalogues RELATIVE ${WEB_DIR} ${WEB_DIR}/po/*.po)
# The pictures the manifest shows in a phone's install dialog, and the
# software-centre listing's beside them (see QUAMBREL_PUBLIC_URL). Neither
# the page nor the worker asks for them: a player downloads none.
file(GLOB screenshots ${SOURCE_DIR}/docs/screenshots/*.png)
file(MAKE_DIRECTORY ${WEB_DIR}/screenshots)
foreach(picture ${screenshots})
  get_filename_component(name ${picture} NAME)
  copy_if_different(${picture} ${WEB_DIR}/screenshots/${name})
endforeach()

# The mark: the hash of every built file's hash and of the templates'.
set(all_hashes "")
foreach(file ${game_files} ${icons} ${manifests} ${page_catalogues})
  file(SHA256 ${WEB_DIR}/${file} hash)
  string(APPEND all_hashes "${file} ${hash}\n")
endforeach()
foreach(file ${page_template} ${worker_template})
  file(SHA256 ${file} hash)
  string(APPEND all_hashes "${hash}\n")
endforeach()
string(SHA256 build "${all_hashes}")
string(SUBSTRING ${build} 0 16 build)

file(READ ${page_template} page)
string(REPLACE "@QUAMBREL_BUILD@" ${build} page "${page}")
file(WRITE ${WEB_DIR}/index.html.new "${page}")
copy_if_different(${WEB_DIR}/index.html.new ${WEB_DIR}/index.html)
file(REMOVE ${WEB_DIR}/index.html.new)

# The files the worker keeps, by the names the page asks for them, with the
# hash each must have.
set(kept "")
foreach(file index.html ${manifests} ${icons} ${game_files} ${page_catalogues})
  file(SHA256 ${WEB_DIR}/${file} hash)
  set(name ${file})
  list(FIND game_files ${file} is_game_file)
  list(FIND page_catalogues ${file} is_catalogue)
  if(NOT is_game_file EQUAL -1 OR NOT is_catalogue EQUAL -1)
    set(name "${file}?build=${build}")
  endif()
  string(APPEND kept "  ['${name}', '${hash}'],\n")
endforeach()
file(READ ${worker_template} worker)
string(REPLACE "@QUAMBREL_BUILD@" ${build} worker "${worker}")
string(REPLACE "  // @QUAMBREL_FILES@\n" "${kept}" worker "${worker}")
file(WRITE ${WEB_DIR}/service-worker.js.new "${worker}")
copy_if_different(${WEB_DIR}/service-worker.js.new ${WEB_DIR}/service-worker.js)
file(REMOVE ${WEB_DIR}/service-worker.js.new)
