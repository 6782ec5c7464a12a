# The libraries of the web build, as the targets and variables the desktop build gets from
# find_package: Bullet, SDL2 and SQLite built for WebAssembly by web/deps.sh into
# SAWLINE_WEB_DEPS, and Debian's header-only libraries through a folder of links (so that
# /usr/include, with the host's C library headers, never reaches the compiler).

set(SAWLINE_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web/deps/prefix"
    CACHE PATH "Where web/deps.sh installed the WebAssembly builds of Bullet, SDL2 and SQLite")
if(NOT EXISTS "${SAWLINE_WEB_DEPS}/done")
    message(FATAL_ERROR "no WebAssembly libraries in ${SAWLINE_WEB_DEPS}: run ./scripts/web.sh "
                        "(or web/deps.sh) first")
endif()

set(SAWLINE_WEB_HEADERS "${CMAKE_BINARY_DIR}/system-include")
file(MAKE_DIRECTORY "${SAWLINE_WEB_HEADERS}")
foreach(dir glm nlohmann stb CLI)
    if(NOT EXISTS "/usr/include/${dir}")
        message(FATAL_ERROR "/usr/include/${dir} is missing: run ./scripts/setup.sh")
    endif()
    file(CREATE_LINK "/usr/include/${dir}" "${SAWLINE_WEB_HEADERS}/${dir}" SYMBOLIC)
endforeach()

# Imported targets' include folders reach their users as -isystem.
function(sawline_web_library name)
    cmake_parse_arguments(arg "" "" "INCLUDES;LIBRARIES" ${ARGN})
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}"
        INTERFACE_LINK_LIBRARIES "${arg_LIBRARIES}")
endfunction()

sawline_web_library(glm::glm INCLUDES "${SAWLINE_WEB_HEADERS}")
sawline_web_library(nlohmann_json::nlohmann_json INCLUDES "${SAWLINE_WEB_HEADERS}")
sawline_web_library(CLI11::CLI11 INCLUDES "${SAWLINE_WEB_HEADERS}")
sawline_web_library(SQLite::SQLite3 INCLUDES "${SAWLINE_WEB_DEPS}/include"
    LIBRARIES "${SAWLINE_WEB_DEPS}/lib/libsqlite3.a")
sawline_web_library(SDL2::SDL2 INCLUDES "${SAWLINE_WEB_DEPS}/include/SDL2"
    LIBRARIES "${SAWLINE_WEB_DEPS}/lib/libSDL2.a")
# WebGL2 comes with Emscripten's own GL library, chosen at link time.
sawline_web_library(OpenGL::OpenGL)
set(BULLET_INCLUDE_DIRS "${SAWLINE_WEB_DEPS}/include/bullet")
set(BULLET_LIBRARIES "${SAWLINE_WEB_DEPS}/lib/libbullet.a")

# Every object of the game is compiled once with these and linked twice (web/CMakeLists.txt):
# exceptions on (the code throws and catches), and Emscripten's SDL 1 headers kept away.
add_compile_options(-fexceptions -sUSE_SDL=0)
add_link_options(-fexceptions -sUSE_SDL=0)
