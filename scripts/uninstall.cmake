# Removes what `cmake --install` put in place, as listed in the build
# folder's install_manifest.txt, and then the program's own folders (its
# documentation, its settings) once they are empty.  Shared folders such as bin and the man
# sections stay.  A file that an installed Debian package owns is left to
# dpkg: an install into /usr over the package lists the package's paths.
# Run as `cmake --build build --target uninstall`.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} does not exist (install first).")
endif()
file(STRINGS "${MANIFEST}" installed)
set(own_folders "")
find_program(DPKG_QUERY dpkg-query)
foreach(path IN LISTS installed)
  set(owner_status 1)
  if(DPKG_QUERY)
    execute_process(COMMAND ${DPKG_QUERY} -S "${path}" RESULT_VARIABLE owner_status OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(owner_status EQUAL 0)
    message(STATUS "Leaving ${path}: it belongs to an installed package (remove that with dpkg -r)")
  elseif(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(STATUS "Removing ${path}")
    file(REMOVE "${path}")
  endif()
  if(path MATCHES "^(.*/share/doc/korvel|.*/etc/korvel)(/.*)?/[^/]+$")
    list(APPEND own_folders "${CMAKE_MATCH_1}${CMAKE_MATCH_2}" "${CMAKE_MATCH_1}")
  endif()
endforeach()
# Deepest first, so that a folder is empty by the time it is reached.
list(REMOVE_DUPLICATES own_folders)
list(SORT own_folders ORDER DESCENDING)
foreach(folder IN LISTS own_folders)
  file(GLOB left "${folder}/*")
  if(IS_DIRECTORY "${folder}" AND NOT left)
    file(REMOVE_RECURSE "${folder}")
  endif()
endforeach()
