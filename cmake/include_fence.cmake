# The include fence: run as `cmake -DFENCE_LIST=<file> -P include_fence.cmake` before a package
# builds. FENCE_LIST sets FENCE_PACKAGE (its name), FENCE_STAMP (written when all is well),
# FENCE_REFUSED ("<library>=<header pattern>" items: outside libraries the package does not link)
# and FENCE_FILES (its sources and headers).
#
# Refused, with one line each:
#   - an include whose path climbs out of a folder ("../gameplay/x.h", "a/../../b.h") or starts at
#     the root: the compiler finds it beside the including file, past every include path;
#   - a header of an outside library the package does not link itself.
# Includes are read from lines that start with #include; one built from a macro is not checked.

include(${FENCE_LIST})
file(REMOVE ${FENCE_STAMP})

set(problems)
foreach(file ${FENCE_FILES})
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${lines})
    if(NOT line MATCHES "#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"]")
      continue()
    endif()
    set(path "${CMAKE_MATCH_2}")
    if(CMAKE_MATCH_1 STREQUAL "<")
      set(shown "<${path}>")
    else()
      set(shown "\"${path}\"")
    endif()
    if(path MATCHES "(^|/)\\.\\.(/|$)" OR path MATCHES "^/")
      list(APPEND problems "${file}: include ${shown} refused: a path out of its folder reaches past the \
packages ${FENCE_PACKAGE} links, so name a header by its package's path (\"platform/core/scene.h\")")
      continue()
    endif()
    foreach(item ${FENCE_REFUSED})
      string(FIND "${item}" "=" eq)
      string(SUBSTRING "${item}" 0 ${eq} library)
      math(EXPR from "${eq} + 1")
      string(SUBSTRING "${item}" ${from} -1 pattern)
      if(path MATCHES "${pattern}")
        list(APPEND problems "${file}: include ${shown} refused: ${FENCE_PACKAGE} does not link ${library}, \
and only the platform package that wraps it includes its headers")
        break()
      endif()
    endforeach()
  endforeach()
endforeach()

# One plain line each (an error message would be re-wrapped), then the failure.
foreach(problem ${problems})
  message(NOTICE "${problem}")
endforeach()
if(problems)
  list(LENGTH problems count)
  message(FATAL_ERROR "${FENCE_PACKAGE}: ${count} include(s) refused")
endif()
file(TOUCH ${FENCE_STAMP})
