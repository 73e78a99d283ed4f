# The browser build (Emscripten's CMake wrapper, from tools/web.sh): the game
# as WebAssembly with SDL's browser emulation, its run-time files packed in,
# and the page around it, all in the build folder. CORE_SOURCES holds the
# browser's platform sources already (see the top-level CMakeLists.txt).

# The run-time files, made by the asset generator of a desktop build.
set(QUAMBREL_ASSET_DIR "" CACHE PATH "Folder holding the generated run-time files")
if(NOT EXISTS "${QUAMBREL_ASSET_DIR}/font.bmp")
  message(FATAL_ERROR "QUAMBREL_ASSET_DIR must name a folder of generated run-time files")
endif()

# The game's key codes are SDL 1.2's on every build, so that bindings and the
# settings file carry over; the emulation's headers number keys their own way.
# This header, put before every source, names each key by its SDL 1.2 code,
# taken from the desktop's SDL 1.2 header.
set(SDL12_KEYSYM_HEADER /usr/include/SDL/SDL_keysym.h CACHE FILEPATH "SDL 1.2 key codes")
file(STRINGS ${SDL12_KEYSYM_HEADER} keysym_lines REGEX "^[ \t]*SDLK_[A-Za-z0-9_]+[ \t]*=[ \t]*[0-9]+")
set(keys_header "// Made by the browser build from ${SDL12_KEYSYM_HEADER}.\n#pragma once\n#include <SDL/SDL.h>\n")
foreach(line ${keysym_lines})
  string(REGEX MATCH "SDLK_[A-Za-z0-9_]+" name "${line}")
  string(REGEX MATCH "=[ \t]*[0-9]+" value "${line}")
  string(REGEX REPLACE "[= \t]" "" value "${value}")
  string(APPEND keys_header "#undef ${name}\n#define ${name} ${value}\n")
endforeach()
# Written only when it changes, so that configuring again rebuilds nothing.
file(WRITE ${CMAKE_BINARY_DIR}/sdl12_keys.h.new "${keys_header}")
configure_file(${CMAKE_BINARY_DIR}/sdl12_keys.h.new ${CMAKE_BINARY_DIR}/sdl12_keys.h COPYONLY)

# The sounds load through libsndfile and libsamplerate, as on the desktop:
# both built for the browser into this prefix (include/ and lib/), by
# tools/web.sh from Debian's source packages.
set(QUAMBREL_WEB_SOUND_PREFIX "" CACHE PATH "libsndfile and libsamplerate built with Emscripten")
if(NOT EXISTS "${QUAMBREL_WEB_SOUND_PREFIX}/include/sndfile.h" OR
   NOT EXISTS "${QUAMBREL_WEB_SOUND_PREFIX}/include/samplerate.h")
  message(FATAL_ERROR "The browser build needs libsndfile and libsamplerate built with Emscripten "
                      "in QUAMBREL_WEB_SOUND_PREFIX (include/sndfile.h, lib/libsndfile.a, ...)")
endif()

set(WEB_COMPILE_FLAGS -include ${CMAKE_BINARY_DIR}/sdl12_keys.h)
add_library(quambrel_core STATIC ${CORE_SOURCES})
target_include_directories(quambrel_core PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(quambrel_core PUBLIC ${WEB_COMPILE_FLAGS})
target_include_directories(quambrel_core PRIVATE ${QUAMBREL_WEB_SOUND_PREFIX}/include)
target_link_libraries(quambrel_core PUBLIC ${QUAMBREL_WEB_SOUND_PREFIX}/lib/libsndfile.a
                      ${QUAMBREL_WEB_SOUND_PREFIX}/lib/libsamplerate.a)

set(ASSET_NAMES
  font.bmp texture/1.tga texture/2.tga texture/3.tga quambrel.bmp
  lightnin.wav points.wav levelup.wav warning.wav collide.wav glyphs.txt)
list(TRANSFORM ASSET_NAMES PREPEND ${QUAMBREL_ASSET_DIR}/ OUTPUT_VARIABLE ASSET_FILES)
# The backdrops and the glyphs packed by the same generator for a smaller
# download (NAME.packed); the page unpacks them as it starts.
set(QUAMBREL_WEB_DATA_DIR "${QUAMBREL_ASSET_DIR}/../web-data" CACHE PATH
    "Folder holding the generator's packed pictures for the browser, bg.bmp.packed ...")
foreach(name bgtitle.bmp bg.bmp glyphs.bmp)
  list(APPEND ASSET_NAMES ${name}.packed)
  list(APPEND ASSET_FILES ${QUAMBREL_WEB_DATA_DIR}/${name}.packed)
endforeach()

# The catalogues as the game reads them, without the translators' comments;
# the page's own catalogues and its manifest in every language beside them
# (platform_web_texts.js).
find_program(QUAMBREL_NODE node NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(GLOB WEB_CATALOGUES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/*.po)
set(WEB_TEXTS_DIR ${CMAKE_BINARY_DIR}/texts)
set(web_texts ${WEB_TEXTS_DIR}/page/quambrel.webmanifest)
foreach(po ${WEB_CATALOGUES})
  get_filename_component(name ${po} NAME)
  get_filename_component(code ${po} NAME_WE)
  list(APPEND ASSET_NAMES po/${name})
  list(APPEND ASSET_FILES ${WEB_TEXTS_DIR}/data/po/${name})
  list(APPEND web_texts ${WEB_TEXTS_DIR}/data/po/${name} ${WEB_TEXTS_DIR}/page/po/${name}
       ${WEB_TEXTS_DIR}/page/quambrel-${code}.webmanifest)
endforeach()
# The script rewrites a file only when it changes, so that the game is linked
# again only then; the stamp tells the build that it ran.
set(web_texts_stamp ${WEB_TEXTS_DIR}/made.stamp)
add_custom_command(OUTPUT ${web_texts_stamp} BYPRODUCTS ${web_texts}
  COMMAND ${QUAMBREL_NODE} ${CMAKE_SOURCE_DIR}/app/platform_web_texts.js ${CMAKE_SOURCE_DIR}/po
          ${CMAKE_SOURCE_DIR}/app/platform_web.webmanifest ${WEB_TEXTS_DIR}
          ${CMAKE_SOURCE_DIR}/app/platform_web.html ${CMAKE_SOURCE_DIR}/app/platform_web.js
  COMMAND ${CMAKE_COMMAND} -E touch ${web_texts_stamp}
  DEPENDS ${WEB_CATALOGUES} ${CMAKE_SOURCE_DIR}/app/platform_web_texts.js
          ${CMAKE_SOURCE_DIR}/app/platform_web.webmanifest ${CMAKE_SOURCE_DIR}/app/platform_web.html
          ${CMAKE_SOURCE_DIR}/app/platform_web.js
  COMMENT "Making the browser's catalogues and manifests"
  VERBATIM)
add_custom_target(web_texts DEPENDS ${web_texts_stamp})

# Packed into the data folder of an installed game, found from the folder
# platform_web.cpp names as the executable's; the game starts elsewhere.
set(WEB_DATA_DIR /usr/share/games/quambrel)
set(PRELOAD_FLAGS)
foreach(name file IN ZIP_LISTS ASSET_NAMES ASSET_FILES)
  list(APPEND PRELOAD_FLAGS "SHELL:--preload-file ${file}@${WEB_DATA_DIR}/${name}")
endforeach()

add_executable(quambrel app/main.cpp)
target_compile_definitions(quambrel PRIVATE QUAMBREL_VERSION="${PROJECT_VERSION}")
target_link_libraries(quambrel PRIVATE quambrel_core)
target_link_options(quambrel PRIVATE
  -sASYNCIFY
  "SHELL:-sASYNCIFY_IMPORTS=['web_wait_animation_frame','web_load_user_folder','web_hold_if_stopped']"
  -sLEGACY_GL_EMULATION -sGL_FFP_ONLY
  -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=64MB
  -sFORCE_FILESYSTEM -lidbfs.js
  "SHELL:-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency']"
  --pre-js ${CMAKE_SOURCE_DIR}/app/platform_web.js
  ${PRELOAD_FLAGS})
set_property(TARGET quambrel APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/app/platform_web.js)
add_dependencies(quambrel web_texts)
foreach(file ${ASSET_FILES})
  set_property(TARGET quambrel APPEND PROPERTY LINK_DEPENDS ${file})
endforeach()
set_target_properties(quambrel PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The page, its manifest and icons, and the service worker that keeps them
# for play without a network, all named with a mark of this build. The icons
# are the asset generator's, beside the desktop ones.
set(QUAMBREL_WEB_ICON_DIR "${QUAMBREL_ASSET_DIR}/../icons/web" CACHE PATH
    "Folder holding the page's generated icons, quambrel-192.png and quambrel-512.png")
set(WEB_PAGE_FILES index.html service-worker.js quambrel.webmanifest quambrel-192.png quambrel-512.png)
foreach(po ${WEB_CATALOGUES})
  get_filename_component(code ${po} NAME_WE)
  list(APPEND WEB_PAGE_FILES quambrel-${code}.webmanifest po/${code}.po)
endforeach()
list(TRANSFORM WEB_PAGE_FILES PREPEND ${CMAKE_BINARY_DIR}/ OUTPUT_VARIABLE web_page_outputs)
file(GLOB WEB_SCREENSHOTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/screenshots/*.png)
add_custom_command(OUTPUT ${web_page_outputs}
  COMMAND ${CMAKE_COMMAND} -DWEB_DIR=${CMAKE_BINARY_DIR} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
          -DICON_DIR=${QUAMBREL_WEB_ICON_DIR} -DTEXTS_DIR=${WEB_TEXTS_DIR}/page -P ${CMAKE_SOURCE_DIR}/app/platform_web_page.cmake
  DEPENDS quambrel ${CMAKE_SOURCE_DIR}/app/platform_web_page.cmake ${CMAKE_SOURCE_DIR}/app/platform_web.html
          ${CMAKE_SOURCE_DIR}/app/platform_web_worker.js ${web_texts_stamp}
          ${QUAMBREL_WEB_ICON_DIR}/quambrel-192.png ${QUAMBREL_WEB_ICON_DIR}/quambrel-512.png
          ${WEB_SCREENSHOTS}
  COMMENT "Laying out the page and its service worker"
  VERBATIM)
add_custom_target(web_page ALL DEPENDS ${web_page_outputs})
add_dependencies(web_page web_texts)
