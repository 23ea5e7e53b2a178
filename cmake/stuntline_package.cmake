# One static library per source folder, and include paths that only reach what a package links.
#
# Every package gets two include folders in the build tree, made of links into src/:
#   include/<name>/<dir>/*.h       its public headers (the folder's own headers, not its subfolders),
#                                  seen by every package that links it;
#   include/<name>-private/<dir>   the whole folder, seen only by the package itself and its tests.
# A header of a package that is not linked, or of another package's subfolder (detail/, gl/), is
# then not found and the include fails to build.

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

# stuntline_package(<name> DIR <folder under src> SOURCES <files...> [DEPS <packages...>] [LIBS <targets...>])
# Makes the target stuntline_<name>. DEPS are other packages (by name), LIBS outside libraries.
function(stuntline_package name)
  cmake_parse_arguments(PKG "" "DIR" "SOURCES;DEPS;LIBS" ${ARGN})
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

  list(TRANSFORM PKG_SOURCES PREPEND ${src_dir}/)
  if(PKG_SOURCES)
    add_library(stuntline_${name} STATIC ${PKG_SOURCES})
    target_include_directories(stuntline_${name} PUBLIC ${public_root} PRIVATE ${private_root})
    set(scope PUBLIC)
    stuntline_warnings(stuntline_${name})
  else()
    add_library(stuntline_${name} INTERFACE)
    target_include_directories(stuntline_${name} INTERFACE ${public_root})
    set(scope INTERFACE)
  endif()
  # glm's headers are outside code: keep their warnings out of ours.
  target_include_directories(stuntline_${name} SYSTEM ${scope} /usr/include/glm)
  foreach(dep ${PKG_DEPS})
    target_link_libraries(stuntline_${name} ${scope} stuntline_${dep})
  endforeach()
  if(PKG_LIBS)
    target_link_libraries(stuntline_${name} ${scope} ${PKG_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY STUNTLINE_PACKAGES ${name})
endfunction()

# A test or benchmark that looks inside a package (its subfolders included).
function(stuntline_private_access target)
  foreach(name ${ARGN})
    target_include_directories(${target} PRIVATE ${STUNTLINE_INCLUDE_ROOT}/${name}-private)
  endforeach()
endfunction()
