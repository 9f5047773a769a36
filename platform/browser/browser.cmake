# The browser version: the game compiled to WebAssembly with the browser
# backend, in the folder web/ of the build (index.html, page.js,
# page_audio.js, keluma.js, keluma.wasm, the sprite files packed into it,
# and the audio worklet speaker_worklet.js with its module speaker.wasm). The generators of the
# font tables and the sprite files run on the build machine: a build of
# their own, in host/.
include(ExternalProject)

set(host_dir ${CMAKE_BINARY_DIR}/host)
set(font_tables ${host_dir}/tools/fontgen/font_tables.cpp)
include(${CMAKE_SOURCE_DIR}/art/sprite_names.cmake)
set(pic_files)
foreach(sprite IN LISTS KELUMA_SPRITES)
  list(APPEND pic_files ${host_dir}/${sprite}.pic)
endforeach()

ExternalProject_Add(keluma_generators
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${host_dir}
  CMAKE_ARGS -DKELUMA_GENERATORS_ONLY=ON -DCMAKE_BUILD_TYPE=Release
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${host_dir} --target keluma_font_data keluma_art
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${font_tables} ${pic_files})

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
# The page's own files, copied beside the program whenever one changes.
set(page_files ${CMAKE_SOURCE_DIR}/platform/browser/index.html
  ${CMAKE_SOURCE_DIR}/platform/browser/page.js ${CMAKE_SOURCE_DIR}/platform/browser/page_audio.js)
add_executable(keluma shell/main.cpp)
target_link_libraries(keluma PRIVATE keluma_game keluma_browser)
keluma_warnings(keluma)
set(embedded)
foreach(pic IN LISTS pic_files)
  get_filename_component(name ${pic} NAME)
  list(APPEND embedded "SHELL:--embed-file ${pic}@/keluma/${name}")
endforeach()
target_link_options(keluma PRIVATE
  -sASYNCIFY -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_keluma_key_event,_keluma_keys_released
  -sASYNCIFY_IMPORTS=keluma_page_sleep -sASYNCIFY_STACK_SIZE=65536 -sEXPORTED_RUNTIME_METHODS=FS,ENV,addRunDependency,removeRunDependency,stackSave,stackRestore,stackAlloc
  "SHELL:--js-library ${page_imports}" ${embedded})
set_target_properties(keluma PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${web_dir}
  LINK_DEPENDS "${page_imports};${pic_files};${page_files}")
add_custom_command(TARGET keluma POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_files} ${web_dir}
  VERBATIM)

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
