# The browser build (emcmake cmake -S . -B build-web): the same sources, compiled to WebAssembly against
# the libraries scripts/web-deps.sh built from Debian's sources into KR_WEB_PREFIX. Included by the top
# CMakeLists.txt in place of its native find_package lines. Web requests go through the browser's fetch
# (src/engine/web/) instead of libcurl; scenarios run without the local web server, which needs sockets.
set(KR_WEB_PREFIX "$ENV{HOME}/.cache/kennelrun-web/prefix" CACHE PATH "Where scripts/web-deps.sh installed the libraries")
set(KR_WEB_THREADS -pthread)
add_compile_options(${KR_WEB_THREADS})
# clang 14 names its own coroutine lookup deprecated; the <coroutine> shim in web/include is what uses it.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# It also takes a routine that starts its own next run (StartRoutine(Glow()) in Glow) for endless
# recursion; the native build keeps the warning for real recursion.
add_compile_options(-Wno-infinite-recursion)
add_link_options(${KR_WEB_THREADS})

# kr_web_import(TARGET LIBS... [INCLUDES dir...]): an imported target over static libraries of the prefix.
function(kr_web_import target)
  cmake_parse_arguments(ARG "" "" "LIBS;INCLUDES" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(lib ${ARG_LIBS})
    if(NOT EXISTS "${KR_WEB_PREFIX}/lib/${lib}")
      message(FATAL_ERROR "${KR_WEB_PREFIX}/lib/${lib} is missing: run scripts/web-deps.sh (./test or ./play --web do)")
    endif()
    list(APPEND libs "${KR_WEB_PREFIX}/lib/${lib}")
  endforeach()
  set(includes "${KR_WEB_PREFIX}/include")
  foreach(dir ${ARG_INCLUDES})
    list(APPEND includes "${KR_WEB_PREFIX}/include/${dir}")
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}" INTERFACE_INCLUDE_DIRECTORIES "${includes}")
endfunction()

kr_web_import(ZLIB::ZLIB LIBS libz.a)
kr_web_import(SQLite::SQLite3 LIBS libsqlite3.a)
kr_web_import(PkgConfig::SDL2 LIBS libSDL2.a INCLUDES SDL2)
kr_web_import(PkgConfig::SDL2_MIXER LIBS libSDL2_mixer.a INCLUDES SDL2)
kr_web_import(PkgConfig::BULLET LIBS libBulletDynamics.a libBulletCollision.a libLinearMath.a INCLUDES bullet)
kr_web_import(PkgConfig::SPNG LIBS libspng_static.a libz.a)
kr_web_import(PkgConfig::TURBOJPEG LIBS libturbojpeg.a)
# Header-only on the host: nlohmann/json and stb, seen through folders holding only them (not /usr/include).
set(KR_WEB_HOST_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${KR_WEB_HOST_HEADERS}")
foreach(dir nlohmann stb)
  if(NOT EXISTS "${KR_WEB_HOST_HEADERS}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${KR_WEB_HOST_HEADERS}/${dir}" SYMBOLIC)
  endif()
endforeach()
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/web/include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${KR_WEB_HOST_HEADERS}")
# Given by emscripten itself: threads, WebGL 2 behind the GLES 3 and EGL headers; nothing to link here.
foreach(target Threads::Threads PkgConfig::GLESV2 PkgConfig::EGL CURL::libcurl PkgConfig::HTTPLIB)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
endforeach()

add_subdirectory(src)

# What stands in for the native-only sources: fetch for libcurl, no local server for httplib.
function(kr_web_swap target native)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources EXCLUDE REGEX "${native}")
  set_target_properties(${target} PROPERTIES SOURCES "${sources}")
endfunction()
kr_web_swap(kr_io "/engine/io/curl_web\\.cpp$")
kr_web_swap(kr_scenario "/scenario/local_server\\.cpp$")
target_sources(kr_scenario PRIVATE ${CMAKE_SOURCE_DIR}/web/local_server_browser.cpp)
file(GLOB KR_WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/engine/web/*.cpp)
target_sources(kr_io PRIVATE ${KR_WEB_SOURCES})

# The page: kennelrun.js, .wasm and .data (the font) beside the shell's index.html, manifest, service
# worker and icons, in build-web/site/.
set(KR_SITE "${CMAKE_BINARY_DIR}/site")
set(KR_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set_target_properties(kennelrun PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KR_SITE}" SUFFIX ".js")
target_link_options(kennelrun PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
  -sALLOW_MEMORY_GROWTH=1 -Wno-pthreads-mem-growth -sINITIAL_MEMORY=134217728 -sMAXIMUM_MEMORY=1073741824
  # What SDL2's audio calls from emscripten's library (a file: CMake would escape the names' $).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library_funcs.json"
  -sPTHREAD_POOL_SIZE=24 -sFETCH=1 -lidbfs.js -sEXIT_RUNTIME=1
  -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,ENV,addRunDependency,removeRunDependency -sMODULARIZE=0 -sENVIRONMENT=web,worker
  "--preload-file=${KR_FONT}@${KR_FONT}")
file(GLOB KR_SHELL_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/shell/*)
add_custom_target(kr_site ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory "${KR_SITE}"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${KR_SHELL_FILES} "${KR_SITE}/"
  DEPENDS ${KR_SHELL_FILES})
