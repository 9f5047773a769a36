# The browser version: the game compiled to WebAssembly with the browser
# backend, in the folder web/ of the build (index.html, the page's scripts
# joined into page.js, keluma.js, keluma.wasm, the audio worklet
# speaker_worklet.js with its module speaker.wasm, the manifest, the icons
# and the service worker), the sprite files packed into it. The generators
# of the font tables, the sprite files and the icon run on the build
# machine: a build of their own, in host/, under the same warning rules.
include(ExternalProject)

set(host_dir ${CMAKE_BINARY_DIR}/host)
set(font_tables ${host_dir}/tools/fontgen/font_tables.cpp)
set(spritegen ${host_dir}/tools/spritegen/keluma_spritegen)
include(${CMAKE_SOURCE_DIR}/art/sprite_names.cmake)
set(pic_files)
foreach(sprite IN LISTS KELUMA_SPRITES)
  list(APPEND pic_files ${host_dir}/${sprite}.pic)
endforeach()

ExternalProject_Add(keluma_generators
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${host_dir}
  CMAKE_ARGS -DKELUMA_GENERATORS_ONLY=ON -DCMAKE_BUILD_TYPE=Release -DKELUMA_WERROR=${KELUMA_WERROR}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${host_dir} --target keluma_font_data keluma_art
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${font_tables} ${pic_files} ${spritegen})

# Emscripten's optimiser needs the JavaScript parser that Debian keeps
# outside the default module path of Node.
if(NOT DEFINED ENV{NODE_PATH} AND EXISTS /usr/share/nodejs/acorn)
  set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
endif()

add_compile_options(-fexceptions)
add_link_options(-fexceptions)

add_library(keluma_font_data STATIC ${font_tables})
target_include_directories(keluma_font_data PRIVATE ${CMAKE_SOURCE_DIR})
add_dependencies(keluma_font_data keluma_generators)

keluma_machine_library()

file(GLOB KELUMA_BROWSER_SOURCES CONFIGURE_DEPENDS platform/browser/*.cpp)
list(APPEND KELUMA_BROWSER_SOURCES platform/host/environment/backend_for_page.cpp
                                   platform/host/environment/settings_reading.cpp)
add_library(keluma_browser STATIC ${KELUMA_BROWSER_SOURCES})
target_link_libraries(keluma_browser PUBLIC keluma_platform)
keluma_warnings(keluma_browser)

keluma_game_library()

set(web_dir ${CMAKE_BINARY_DIR}/web)
set(page_imports ${CMAKE_SOURCE_DIR}/platform/browser/page_imports.js)
add_executable(keluma shell/main.cpp)
target_link_libraries(keluma PRIVATE keluma_game keluma_browser)
keluma_warnings(keluma)
set(embedded)
foreach(pic IN LISTS pic_files)
  get_filename_component(name ${pic} NAME)
  list(APPEND embedded "SHELL:--embed-file ${pic}@/keluma/${name}")
endforeach()
target_link_options(keluma PRIVATE
  -sASYNCIFY -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sMODULARIZE=1
  -sEXPORT_NAME=createKeluma
  -sEXPORTED_FUNCTIONS=_main,_keluma_key_event,_keluma_text_typed,_keluma_typable,_keluma_keys_released
  -sASYNCIFY_IMPORTS=keluma_page_sleep,keluma_page_paint -sASYNCIFY_STACK_SIZE=65536 -sEXPORTED_RUNTIME_METHODS=FS,ENV,addRunDependency,removeRunDependency,stackSave,stackRestore,stackAlloc
  "SHELL:--js-library ${page_imports}" ${embedded})
set_target_properties(keluma PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${web_dir}
  LINK_DEPENDS "${page_imports};${pic_files}")

# The loudspeaker for the page's audio worklet: the renderer in a module of
# its own, without the program's runtime, which the worklet instantiates.
set(worklet_dir ${CMAKE_SOURCE_DIR}/platform/browser/speaker_worklet)
add_executable(keluma_speaker ${worklet_dir}/speaker_stream_exports.cpp
  ${worklet_dir}/speaker_stream.cpp ${CMAKE_SOURCE_DIR}/platform/machine/square_wave.cpp
  ${CMAKE_SOURCE_DIR}/platform/machine/speaker.cpp)
target_include_directories(keluma_speaker PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(keluma_speaker PRIVATE -fno-exceptions)
target_link_options(keluma_speaker PRIVATE -fno-exceptions --no-entry -sSTANDALONE_WASM)
keluma_warnings(keluma_speaker)
set_target_properties(keluma_speaker PROPERTIES
  OUTPUT_NAME speaker SUFFIX .wasm RUNTIME_OUTPUT_DIRECTORY ${web_dir}
  LINK_DEPENDS ${worklet_dir}/speaker_worklet.js)
add_custom_command(TARGET keluma_speaker POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${worklet_dir}/speaker_worklet.js ${web_dir}
  VERBATIM)
add_dependencies(keluma keluma_speaker)

# The page around the program (its scripts joined into one page.js), its
# icons drawn from the pug, and the service worker that keeps them all, its
# version a hash of them.
set(page_scripts page_audio.js page.js page_storage.js page_controls.js page_touch.js
                 page_fullscreen.js page_fit.js page_offline.js)
set(page_copied index.html keluma.webmanifest)
set(page_icons icon-192.png icon-512.png)
set(page_files index.html page.js keluma.webmanifest ${page_icons} keluma.js keluma.wasm
               speaker_worklet.js speaker.wasm)
set(page_source_dir ${CMAKE_SOURCE_DIR}/platform/browser)
list(TRANSFORM page_scripts PREPEND ${page_source_dir}/ OUTPUT_VARIABLE page_script_paths)
list(TRANSFORM page_copied PREPEND ${page_source_dir}/ OUTPUT_VARIABLE page_copied_paths)
list(TRANSFORM page_files PREPEND ${web_dir}/ OUTPUT_VARIABLE page_outputs)
list(REMOVE_ITEM page_outputs ${web_dir}/keluma.js ${web_dir}/keluma.wasm
            ${web_dir}/speaker_worklet.js ${web_dir}/speaker.wasm)
string(REPLACE ";" "," page_script_list "${page_script_paths}")
string(REPLACE ";" "," page_file_list "${page_files}")
set(service_worker_template ${page_source_dir}/service_worker.js.in)
set(page_folder_script ${page_source_dir}/page_folder.cmake)
add_custom_command(
  OUTPUT ${web_dir}/service_worker.js ${page_outputs}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_copied_paths} ${web_dir}
  COMMAND ${spritegen} icon ${web_dir}/icon-192.png 192 ${host_dir}/mops.pic
  COMMAND ${spritegen} icon ${web_dir}/icon-512.png 512 ${host_dir}/mops.pic
  COMMAND ${CMAKE_COMMAND} -DWEB_DIR=${web_dir} -DSCRIPTS=${page_script_list} -DFILES=${page_file_list}
          -DTEMPLATE=${service_worker_template} -P ${page_folder_script}
  DEPENDS ${page_script_paths} ${page_copied_paths} ${service_worker_template} ${page_folder_script}
          keluma keluma_speaker ${host_dir}/mops.pic
  COMMENT "The page, its icons and its service worker"
  VERBATIM)
add_custom_target(keluma_page ALL DEPENDS ${web_dir}/service_worker.js)
