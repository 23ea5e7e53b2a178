# One static library per source folder, and include paths that only reach what a package links.
#
# Every package gets two include folders in the build tree, made of links into src/:
#   include/<name>/<dir>/*.h       its public headers (the folder's own headers, not its subfolders),
#                                  seen by every package that links it;
#   include/<name>-private/<dir>   the whole folder, seen only by the package itself and its tests.
# A header of a package that is not linked, or of another package's subfolder (detail/, gl/), is
# then not found and the include fails to build. Packages link each other, and outside libraries,
# PRIVATE unless their public headers expose them (PUBLIC_DEPS, PUBLIC_LIBS), so what a package
# links reaches no further than it has to.
#
# Two kinds of include get past any include path, and the include fence (include_fence.cmake) refuses
# them before a package compiles: a relative path out of the folder ("../gameplay/x.h"), which the
# compiler resolves beside the including file, and the headers of an outside library the package
# does not link itself, which sit in /usr/include for everyone (<SDL2/SDL.h>, <sqlite3.h>).

set(STUNTLINE_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)

# Our own code builds warning-free; outside headers come in as system includes. Warnings become
# errors only where asked (the presets and CI), never in a build someone configures by hand.
option(STUNTLINE_WERROR "Treat warnings as errors" OFF)
function(stuntline_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  # GCC 12 at -O3 warns that std::string's own concatenation may overlap (GCC bug 105329):
  # a false positive in the standard library, not in our code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(STUNTLINE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Outside libraries whose headers only their users may include: a name, the targets that link it,
# and what its include paths look like.
set(STUNTLINE_OUTSIDE_LIBRARIES SDL2 Bullet SQLite curl)
set(STUNTLINE_OUTSIDE_SDL2_TARGETS PkgConfig::SDL2 PkgConfig::SDL2MIXER)
set(STUNTLINE_OUTSIDE_SDL2_HEADERS "^(SDL2/|SDL\\.h$|SDL_)")
set(STUNTLINE_OUTSIDE_Bullet_TARGETS PkgConfig::BULLET)
set(STUNTLINE_OUTSIDE_Bullet_HEADERS "^(bullet/|bt[A-Z]|LinearMath/|BulletCollision/|BulletDynamics/|BulletSoftBody/|Bullet3)")
set(STUNTLINE_OUTSIDE_SQLite_TARGETS SQLite::SQLite3)
set(STUNTLINE_OUTSIDE_SQLite_HEADERS "^sqlite3")
set(STUNTLINE_OUTSIDE_curl_TARGETS CURL::libcurl stuntline_curl_headers)
set(STUNTLINE_OUTSIDE_curl_HEADERS "^curl/")

# The outside libraries a target linking `libs` may not include, as "<name>=<header pattern>" items.
function(stuntline_refused_outside out)
  set(refused)
  foreach(lib ${STUNTLINE_OUTSIDE_LIBRARIES})
    set(linked FALSE)
    foreach(t ${STUNTLINE_OUTSIDE_${lib}_TARGETS})
      if(t IN_LIST ARGN)
        set(linked TRUE)
      endif()
    endforeach()
    if(NOT linked)
      list(APPEND refused "${lib}=${STUNTLINE_OUTSIDE_${lib}_HEADERS}")
    endif()
  endforeach()
  set(${out} "${refused}" PARENT_SCOPE)
endfunction()

# stuntline_include_fence(<target> <package> REFUSED <items...> FILES <files...>)
# Scans `files` (of `package`) before `target` builds, and fails the build on a refused include.
function(stuntline_include_fence target package)
  cmake_parse_arguments(FENCE "" "" "REFUSED;FILES" ${ARGN})
  set(fence_dir ${CMAKE_BINARY_DIR}/include_fence)
  set(fence_list ${fence_dir}/${target}.cmake)
  set(fence_stamp ${fence_dir}/${target}.ok)
  # Bracket arguments: the patterns hold backslashes and the lists semicolons.
  set(listing "set(FENCE_PACKAGE [==[${package}]==])\nset(FENCE_STAMP [==[${fence_stamp}]==])\n")
  string(APPEND listing "set(FENCE_REFUSED [==[${FENCE_REFUSED}]==])\nset(FENCE_FILES [==[${FENCE_FILES}]==])\n")
  file(CONFIGURE OUTPUT ${fence_list} CONTENT "${listing}")
  add_custom_command(OUTPUT ${fence_stamp}
    COMMAND ${CMAKE_COMMAND} -DFENCE_LIST=${fence_list} -P ${STUNTLINE_INCLUDE_FENCE_SCRIPT}
    DEPENDS ${FENCE_FILES} ${fence_list} ${STUNTLINE_INCLUDE_FENCE_SCRIPT}
    COMMENT "Checking the includes of ${package}" VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${fence_stamp})
  add_dependencies(${target} ${target}_includes)
endfunction()
set(STUNTLINE_INCLUDE_FENCE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/include_fence.cmake)

# stuntline_package(<name> DIR <folder under src> SOURCES <files...> [DEPS <packages...>]
#                   [PUBLIC_DEPS <packages...>] [LIBS <targets...>] [PUBLIC_LIBS <targets...>])
# Makes the target stuntline_<name>. DEPS are other packages (by name), LIBS outside libraries;
# the PUBLIC_ ones are those the package's public headers include, and reach its users too.
function(stuntline_package name)
  cmake_parse_arguments(PKG "" "DIR" "SOURCES;DEPS;PUBLIC_DEPS;LIBS;PUBLIC_LIBS" ${ARGN})
  set(src_dir ${CMAKE_SOURCE_DIR}/src/${PKG_DIR})
  set(public_root ${STUNTLINE_INCLUDE_ROOT}/${name})
  set(private_root ${STUNTLINE_INCLUDE_ROOT}/${name}-private)

  file(REMOVE_RECURSE ${public_root})
  file(MAKE_DIRECTORY ${public_root}/${PKG_DIR})
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${src_dir} ${src_dir}/*.h)
  foreach(h ${headers})
    file(CREATE_LINK ${src_dir}/${h} ${public_root}/${PKG_DIR}/${h} SYMBOLIC)
  endforeach()
  get_filename_component(private_parent ${private_root}/${PKG_DIR} DIRECTORY)
  file(MAKE_DIRECTORY ${private_parent})
  file(CREATE_LINK ${src_dir} ${private_root}/${PKG_DIR} SYMBOLIC)

  # What the fence scans: the sources and every header of the folder, not those of a package that
  # lives in a subfolder of its own.
  file(GLOB_RECURSE own_headers CONFIGURE_DEPENDS RELATIVE ${src_dir} ${src_dir}/*.h)
  file(GLOB_RECURSE nested CONFIGURE_DEPENDS RELATIVE ${src_dir} ${src_dir}/*/CMakeLists.txt)
  foreach(n ${nested})
    get_filename_component(nested_dir ${n} DIRECTORY)
    list(FILTER own_headers EXCLUDE REGEX "^${nested_dir}/")
  endforeach()
  list(TRANSFORM own_headers PREPEND ${src_dir}/)
  list(TRANSFORM PKG_SOURCES PREPEND ${src_dir}/)

  if(PKG_SOURCES)
    add_library(stuntline_${name} STATIC ${PKG_SOURCES})
    target_include_directories(stuntline_${name} PUBLIC ${public_root} PRIVATE ${private_root})
    set(private_scope PRIVATE)
    set(public_scope PUBLIC)
    stuntline_warnings(stuntline_${name})
  else()
    add_library(stuntline_${name} INTERFACE)
    target_include_directories(stuntline_${name} INTERFACE ${public_root})
    set(private_scope INTERFACE)
    set(public_scope INTERFACE)
  endif()
  # glm's headers are outside code: keep their warnings out of ours. The web build has its own copy
  # among the system headers of its prefix, and never the desktop's.
  if(NOT EMSCRIPTEN)
    target_include_directories(stuntline_${name} SYSTEM ${public_scope} /usr/include/glm)
  endif()
  foreach(dep ${PKG_DEPS})
    target_link_libraries(stuntline_${name} ${private_scope} stuntline_${dep})
  endforeach()
  foreach(dep ${PKG_PUBLIC_DEPS})
    target_link_libraries(stuntline_${name} ${public_scope} stuntline_${dep})
  endforeach()
  if(PKG_LIBS)
    target_link_libraries(stuntline_${name} ${private_scope} ${PKG_LIBS})
  endif()
  if(PKG_PUBLIC_LIBS)
    target_link_libraries(stuntline_${name} ${public_scope} ${PKG_PUBLIC_LIBS})
  endif()

  stuntline_refused_outside(refused ${PKG_LIBS} ${PKG_PUBLIC_LIBS})
  set_property(TARGET stuntline_${name} PROPERTY STUNTLINE_REFUSED_OUTSIDE "${refused}")
  stuntline_include_fence(stuntline_${name} ${name} REFUSED ${refused} FILES ${PKG_SOURCES} ${own_headers})
  set_property(GLOBAL APPEND PROPERTY STUNTLINE_PACKAGES ${name})
endfunction()

# A test or benchmark that looks inside a package (its subfolders included).
function(stuntline_private_access target)
  foreach(name ${ARGN})
    target_include_directories(${target} PRIVATE ${STUNTLINE_INCLUDE_ROOT}/${name}-private)
  endforeach()
endfunction()
